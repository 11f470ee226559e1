#pragma once
// Messages for the host's message window: a message is identified by its
// catalog and id (the texts live in the host's catalog) and carries indexed
// text arguments, a context code (the group) and an optional action that lets
// the message window select model entities.
#include <cstddef>
#include <vector>

#include "halvane/AString.h"
#include "halvane/MessageCatalog.h"

class IProject;
class IDesignEditorInstance;
class IEditor;

// Texts passed where a message takes optional extra texts.
struct MessageManagerStrings {
    static inline const AString kNullStr{};
};

// Severities used by callers.
enum TarvexMessageSeverity { kMessageInfo = 0, kMessageError = 1, kMessageWarning = 2 };

// Indexed text arguments of a message (argument 0 first).
class ArgumentManager {
public:
    virtual ~ArgumentManager() = default;
    // Sets argument `index` (from 0); a negative index appends. Missing
    // arguments below the index become empty texts; an existing one is replaced.
    void AddArg(const AString& text, int index = -1);
    void AddArg(const wchar_t* text, int index = -1) { AddArg(AString(text), index); }
    // Integer arguments are kept as their decimal text.
    void AddArg(int value, int index = -1);
    void AddArg(double value, int index = -1);   // "%.15g"
    int GetArgCount() const { return static_cast<int>(m_args.size()); }
    // The argument's text; empty for an index that is not set.
    AString GetArg(int index) const;
    const std::vector<AString>& GetArgs() const { return m_args; }
    void ClearArgs() { m_args.clear(); }
private:
    std::vector<AString> m_args;
};

class TarvexMessage : public ArgumentManager {
public:
    TarvexMessage() = default;
    // (severity, catalog, message id, context code, entity kind (callers pass 6),
    //  two extra texts, flag, second flag).
    TarvexMessage(int severity, int catalog, int messageID, int context = -1, int entityKind = 6,
                  const AString& text1 = MessageManagerStrings::kNullStr,
                  const AString& text2 = MessageManagerStrings::kNullStr,
                  bool flag = false, bool flag2 = true);
    ~TarvexMessage() override = default;

    int GetSeverity() const { return m_severity; }
    void SetSeverity(int s) { m_severity = s; }
    int GetCatalog() const { return m_catalog; }
    int GetMessageID() const { return m_messageID; }
    // The context code (message group); -1 for none.
    int GetContext() const { return m_context; }
    int GetGroup() const { return m_context; }
    int GetEntityKind() const { return m_entityKind; }
    const AString& GetText1() const { return m_text1; }
    const AString& GetText2() const { return m_text2; }
    bool GetFlag() const { return m_flag; }
    bool GetFlag2() const { return m_flag2; }

    // The action that the message window runs when the user picks the message.
    void SetHasAction(bool has) { m_hasAction = has; }
    bool HasAction() const { return m_hasAction; }
    void SetMessageElementType(int type) { m_elementType = type; }
    int GetMessageElementType() const { return m_elementType; }
    void SetActionParam1(const AString& p) { m_actionParam1 = p; }
    const AString& GetActionParam1() const { return m_actionParam1; }
    void SetActionParam2(const AString& p) { m_actionParam2 = p; }
    const AString& GetActionParam2() const { return m_actionParam2; }

    bool IsSame(int catalog, int messageID) const { return m_catalog == catalog && m_messageID == messageID; }

private:
    int m_severity = 0;
    int m_catalog = 0;
    int m_messageID = 0;
    int m_context = -1;
    int m_entityKind = 6;
    AString m_text1;
    AString m_text2;
    bool m_flag = false;
    bool m_flag2 = true;
    bool m_hasAction = false;
    int m_elementType = 0;
    AString m_actionParam1;
    AString m_actionParam2;
};

// A message that also names the host objects it concerns (none may be set).
class DesktopMessage : public TarvexMessage {
public:
    DesktopMessage() = default;
    DesktopMessage(int severity, int catalog, int messageID, int context,
                   IProject* project, IDesignEditorInstance* instance, IEditor* editor,
                   const AString& moduleName, int entityKind = 6,
                   const AString& text1 = MessageManagerStrings::kNullStr,
                   const AString& text2 = MessageManagerStrings::kNullStr, bool flag = false);
    IProject* GetProject() const { return m_project; }
    IDesignEditorInstance* GetDesignEditorInstance() const { return m_instance; }
    IEditor* GetEditor() const { return m_editor; }
    const AString& GetModuleName() const { return m_moduleName; }
private:
    IProject* m_project = nullptr;
    IDesignEditorInstance* m_instance = nullptr;
    IEditor* m_editor = nullptr;
    AString m_moduleName;
};

// The host's message manager: posts messages to the message window and
// formats them into text.
class IMessageManager {
public:
    virtual ~IMessageManager() = default;
    // Posts (queues) a copy of the message.
    virtual void AddMessage(const TarvexMessage& message) = 0;
    // The message's text: the catalog text with the arguments put in.
    virtual AString FormatMessageText(const TarvexMessage& message) const = 0;
    // Number of queued messages.
    virtual size_t GetMessageCount() const = 0;
    // Drops every queued message.
    virtual void ClearMessages() = 0;
    // Takes the queued messages out (the queue becomes empty) ...
    virtual std::vector<TarvexMessage> SaveQueue() = 0;
    // ... and puts a saved queue back in place of the current one.
    virtual void RestoreQueue(std::vector<TarvexMessage> saved) = 0;
};

// Keeps the message queue of a manager as it was: messages posted while the
// restorer lives are dropped when it goes. A null manager is allowed.
class MessageQueueRestorer {
public:
    explicit MessageQueueRestorer(IMessageManager* manager);
    ~MessageQueueRestorer();
    MessageQueueRestorer(const MessageQueueRestorer&) = delete;
    MessageQueueRestorer& operator=(const MessageQueueRestorer&) = delete;
private:
    IMessageManager* m_manager;
    std::vector<TarvexMessage> m_saved;
};

// A message manager that records every message in order; the queue is the
// list of recorded messages. Tests use it as their oracle.
class CRecordingMessageManager : public IMessageManager {
public:
    void AddMessage(const TarvexMessage& message) override;
    AString FormatMessageText(const TarvexMessage& message) const override;
    size_t GetMessageCount() const override { return m_messages.size(); }
    void ClearMessages() override { m_messages.clear(); }
    std::vector<TarvexMessage> SaveQueue() override;
    void RestoreQueue(std::vector<TarvexMessage> saved) override;

    // Catalog texts for FormatMessageText (see CMessageCatalog).
    void SetCatalogText(int catalog, int messageID, const AString& text);

    // The queued messages in posting order.
    const std::vector<TarvexMessage>& Messages() const { return m_messages; }
    // Every message ever posted, including those a restorer dropped.
    const std::vector<TarvexMessage>& AllPosted() const { return m_allPosted; }
    // Number of queued messages with this catalog and id.
    int Count(int catalog, int messageID) const;
    // The first queued message with this catalog and id, or null.
    const TarvexMessage* Find(int catalog, int messageID) const;
    // Clears the queue and the log.
    void Reset();

private:
    std::vector<TarvexMessage> m_messages;
    std::vector<TarvexMessage> m_allPosted;
    CMessageCatalog m_catalog;
};
