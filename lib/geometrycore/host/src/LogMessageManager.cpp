/*
 * Writes each message to the host log at once and also queues it until SaveQueue hands the queue
 * to its caller.
 */
#include "geometrycore/LogMessageManager.h"

#include "geometrycore/HostLog.h"

void CLogMessageManager::AddMessage(const TarvexMessage& message)
{
    m_messages.push_back(message);
    m_log.Write(SeverityWord(message.GetSeverity()), FormatMessageText(message));
}

std::vector<TarvexMessage> CLogMessageManager::SaveQueue()
{
    std::vector<TarvexMessage> saved;
    // The swap empties the queue, so a message is returned by one call only.
    saved.swap(m_messages);
    return saved;
}

AString CLogMessageManager::SeverityWord(int severity)
{
    switch (severity) {
    case kMessageError: return L"error";
    case kMessageWarning: return L"warning";
    case kMessageInfo: return L"info";
    default: return L"message";
    }
}
