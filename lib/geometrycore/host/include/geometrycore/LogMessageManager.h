#pragma once
// CLogMessageManager: the desktop's message manager for a host without a
// message window. Every message posted is written at once to a host log as
// one line, "<severity>: <text>" (severity "error", "warning" or "info"), and
// kept in the queue that the message manager's operations work on. The text
// is the catalog text with the arguments put in; a message without one (the
// texts live in the desktop's catalog) reads "<catalog>/<id>: <arguments>",
// e.g. "error: 7/156: background". A message taken back out of the queue by a
// queue restorer stays in the log.
#include <utility>
#include <vector>

#include "halvane/Message.h"
#include "halvane/MessageCatalog.h"

class CHostLog;

class CLogMessageManager : public IMessageManager {
public:
    // Writes to `log`, which must outlive the manager.
    explicit CLogMessageManager(CHostLog& log) : m_log(log) {}

    void AddMessage(const TarvexMessage& message) override;
    AString FormatMessageText(const TarvexMessage& message) const override { return m_catalog.Format(message); }
    size_t GetMessageCount() const override { return m_messages.size(); }
    void ClearMessages() override { m_messages.clear(); }
    std::vector<TarvexMessage> SaveQueue() override;
    void RestoreQueue(std::vector<TarvexMessage> saved) override { m_messages = std::move(saved); }

    // Gives a message a text of its own (see CMessageCatalog).
    void SetCatalogText(int catalog, int messageID, const AString& text) { m_catalog.SetText(catalog, messageID, text); }
    // The queued messages in posting order.
    const std::vector<TarvexMessage>& Messages() const { return m_messages; }
    // The word written before a message of the severity.
    static AString SeverityWord(int severity);

private:
    CHostLog& m_log;
    CMessageCatalog m_catalog;
    std::vector<TarvexMessage> m_messages;
};
