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
    auto it = m_catalogTexts.find({message.GetCatalog(), message.GetMessageID()});
    if (it == m_catalogTexts.end()) {
        AString text = AString::Format(L"%d/%d", message.GetCatalog(), message.GetMessageID());
        for (int i = 0; i < message.GetArgCount(); ++i) {
            text += (i == 0) ? L": " : L", ";
            text += message.GetArg(i);
        }
        return text;
    }
    // Put the arguments in place of "{n}"; other braces stay as they are.
    const AString& pattern = it->second;
    AString out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'{') {
            size_t j = i + 1;
            int n = 0;
            bool digits = false;
            while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9' && n < 1000) {
                n = n * 10 + (pattern[j] - L'0');
                digits = true;
                ++j;
            }
            if (digits && j < pattern.size() && pattern[j] == L'}') {
                out += message.GetArg(n);
                i = j;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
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
    m_catalogTexts[{catalog, messageID}] = text;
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
