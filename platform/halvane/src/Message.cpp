#include "halvane/Message.h"

#include <algorithm>

void ArgumentManager::AddArg(const AString& text, int index)
{
    if (index < 0) {
        m_args.push_back(text);
        return;
    }
    const size_t i = static_cast<size_t>(index);
    if (i >= m_args.size())
        m_args.resize(i + 1);
    m_args[i] = text;
}

void ArgumentManager::AddArg(int value, int index)
{
    AddArg(AString::Format(L"%d", value), index);
}

void ArgumentManager::AddArg(double value, int index)
{
    AddArg(AString::Format(L"%.15g", value), index);
}

AString ArgumentManager::GetArg(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_args.size())
        return AString();
    return m_args[static_cast<size_t>(index)];
}

TarvexMessage::TarvexMessage(int severity, int catalog, int messageID, int context, int entityKind,
                             const AString& text1, const AString& text2, bool flag, bool flag2)
    : m_severity(severity), m_catalog(catalog), m_messageID(messageID), m_context(context),
      m_entityKind(entityKind), m_text1(text1), m_text2(text2), m_flag(flag), m_flag2(flag2)
{
}

DesktopMessage::DesktopMessage(int severity, int catalog, int messageID, int context, IProject* project,
                               IDesignEditorInstance* instance, IEditor* editor, const AString& moduleName,
                               int entityKind, const AString& text1, const AString& text2, bool flag)
    : TarvexMessage(severity, catalog, messageID, context, entityKind, text1, text2, flag),
      m_project(project), m_instance(instance), m_editor(editor), m_moduleName(moduleName)
{
}

MessageQueueRestorer::MessageQueueRestorer(IMessageManager* manager) : m_manager(manager)
{
    if (m_manager)
        m_saved = m_manager->SaveQueue();
}

MessageQueueRestorer::~MessageQueueRestorer()
{
    if (m_manager)
        m_manager->RestoreQueue(std::move(m_saved));
}

void CRecordingMessageManager::AddMessage(const TarvexMessage& message)
{
    m_messages.push_back(message);
    m_allPosted.push_back(message);
}

AString CRecordingMessageManager::FormatMessageText(const TarvexMessage& message) const
{
    return m_catalog.Format(message);
}

std::vector<TarvexMessage> CRecordingMessageManager::SaveQueue()
{
    std::vector<TarvexMessage> saved;
    saved.swap(m_messages);
    return saved;
}

void CRecordingMessageManager::RestoreQueue(std::vector<TarvexMessage> saved)
{
    m_messages = std::move(saved);
}

void CRecordingMessageManager::SetCatalogText(int catalog, int messageID, const AString& text)
{
    m_catalog.SetText(catalog, messageID, text);
}

int CRecordingMessageManager::Count(int catalog, int messageID) const
{
    return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(), [&](const TarvexMessage& m) {
        return m.IsSame(catalog, messageID);
    }));
}

const TarvexMessage* CRecordingMessageManager::Find(int catalog, int messageID) const
{
    for (const TarvexMessage& m : m_messages)
        if (m.IsSame(catalog, messageID))
            return &m;
    return nullptr;
}

void CRecordingMessageManager::Reset()
{
    m_messages.clear();
    m_allPosted.clear();
}
