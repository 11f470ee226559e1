#pragma once
// The services of the host desktop, each a model that tells its observers
// of every change (a desktop window shows them later; tests watch them):
//   CMessageWindow   the message window: every message posted, its text
//                    from the desktop's catalog of message texts;
//   CProgressWindow  the progress of the operations that run, with the
//                    user's abort;
//   CToolbarService  toolbars, their button tables, owners and attachments,
//                    the toolbar combo boxes;
//   CStatusBar       the prompt text and the panes editors add;
//   CPropertyManager who fills the property window.
#include <map>
#include <memory>
#include <vector>

#include "desktop/IDesktop.h"
#include "halvane/Message.h"
#include "halvane/MessageCatalog.h"
#include "winsys/Model.h"
#include "winsys/Window.h"

class CMessageWindow : public IMessageManager, public winsys::CModel {
public:
    // Knows the texts of the desktop's and the geometry module's messages
    // (desktop/MessageTexts.h).
    CMessageWindow();
    void AddMessage(const TarvexMessage& message) override;
    AString FormatMessageText(const TarvexMessage& message) const override;
    size_t GetMessageCount() const override { return m_messages.size(); }
    void ClearMessages() override;
    std::vector<TarvexMessage> SaveQueue() override;
    void RestoreQueue(std::vector<TarvexMessage> saved) override;

    // The text of a catalog message (its arguments as %1, %2, ...).
    void SetCatalogText(int catalog, int messageID, const AString& text) { m_catalog.SetText(catalog, messageID, text); }
    const std::vector<TarvexMessage>& Messages() const { return m_messages; }
    // Every message posted, also those a queue restorer dropped.
    const std::vector<TarvexMessage>& AllPosted() const { return m_allPosted; }
    int Count(int catalog, int messageID) const;

private:
    std::vector<TarvexMessage> m_messages;
    std::vector<TarvexMessage> m_allPosted;
    CMessageCatalog m_catalog;
};

class CProgressWindow : public IProgressDisplay, public winsys::CModel {
public:
    // An open monitor; its title is the monitor's own (GetTitle).
    struct Entry {
        CProgressMonitor* monitor = nullptr;
    };
    void OnMonitorOpened(CProgressMonitor& monitor, const AString& title) override;
    void OnMonitorChanged(CProgressMonitor& monitor) override;
    void OnMonitorClosed(CProgressMonitor& monitor) override;
    bool IsAbortRequested(CProgressMonitor& monitor) override;

    // The monitors open now, oldest first.
    const std::vector<Entry>& GetOpenMonitors() const { return m_open; }
    // The user asks the operation that runs to stop (the next check sees it).
    void RequestAbort() { m_abortRequested = true; }
    int GetChangeCount() const { return m_changes; }

private:
    std::vector<Entry> m_open;
    bool m_abortRequested = false;
    int m_changes = 0;
};

class CToolbarService : public IToolbarService, public winsys::CModel {
public:
    struct Toolbar {
        AString name;
        AString owner;
        std::vector<ToolBarIDs> buttons; // without the closing entry
        const void* resources = nullptr;
        bool shownByDefault = false;
    };
    struct Attachment {
        AString owner;
        AString name;
        std::vector<ToolBarIDs> buttons;
    };
    struct ComboBox {
        int width = 0;
        int minimumHeight = 0;
        int dropHeight = 0;
        UINT style = 0;
        std::unique_ptr<winsys::Window> control;
    };

    bool AddComboBox(int commandID, int width, int minimumHeight, int dropHeight, UINT style) override;
    winsys::Window* GetComboBox(int commandID) override;
    bool CreateToolbar(const AString& name, const ToolBarIDs* buttons, const AString& ownerTitle, const void* resources,
                       bool shownByDefault) override;
    bool AttachToolbar(const AString& ownerTitle, const AString& name, const ToolBarIDs* buttons) override;
    bool DeclareUserDefinedPrimitiveToolbar(const AString& ownerTitle, const AString& name) override;
    winsys::Window* CreateUserDefinedPrimitiveToolbar(const AString& groupText, const AString& ownerTitle) override;
    bool RemoveUserDefinedPrimitiveToolbar(const AString& groupText, const AString& ownerTitle) override;
    bool AddUserDefinedPrimitiveButton(const AString& groupText, const AString& ownerTitle, int commandID) override;
    bool FloatToolbar(winsys::Window* bar, int left, int top, DWORD style) override;
    bool RegisterCommandImage(int commandID, const AString& imageFile, const AString& toolTip,
                              const AString& statusText) override;

    // A user-defined-primitive toolbar as made: its group text, its control
    // bar (a window whose rectangle is its place) and its buttons' commands.
    struct UserDefinedPrimitiveToolbar {
        AString groupText;
        std::unique_ptr<winsys::Window> bar;
        std::vector<int> commands;
        bool floating = false;
        DWORD floatStyle = 0;
    };
    struct CommandImage {
        AString file;
        AString toolTip;
        AString statusText;
    };
    // The title's user-defined-primitive toolbar, or null while it has none.
    const UserDefinedPrimitiveToolbar* FindUserDefinedPrimitiveToolbar(const AString& ownerTitle) const;
    const std::map<int, CommandImage>& GetCommandImages() const { return m_commandImages; }
    // Refuses (or accepts again) every image registration, as a host that cannot read the file does.
    void SetRefuseCommandImages(bool refuse) { m_refuseImages = refuse; }

    const std::vector<Toolbar>& GetToolbars() const { return m_toolbars; }
    const std::vector<Attachment>& GetAttachments() const { return m_attachments; }
    const std::map<int, ComboBox>& GetComboBoxes() const { return m_combos; }
    // The user-defined-primitive toolbar name of each owner.
    const std::map<AString, AString>& GetUserDefinedPrimitiveToolbars() const { return m_udpToolbars; }
    std::vector<const Toolbar*> GetToolbarsOf(const AString& owner) const;

private:
    std::vector<Toolbar> m_toolbars;
    std::vector<Attachment> m_attachments;
    std::map<int, ComboBox> m_combos;
    std::map<AString, AString> m_udpToolbars;
    std::map<AString, UserDefinedPrimitiveToolbar> m_udpBars;
    std::map<int, CommandImage> m_commandImages;
    bool m_refuseImages = false;
};

class CStatusBar : public IStatusBar, public winsys::CModel {
public:
    void SetPromptText(const AString& text) override;
    AString GetPromptText() override { return m_prompt; }
    void SetPanes(const std::vector<Pane>& panes) override;
    bool SetPane(const Pane& pane) override;
    void RemovePanes() override;
    const std::vector<Pane>& GetPanes() const { return m_panes; }

private:
    AString m_prompt;
    std::vector<Pane> m_panes;
};

class CPropertyManager : public IPropertyManager, public winsys::CModel {
public:
    void RegisterPropOwner(IPropOwner* owner) override;
    void UnregisterPropOwner(IPropOwner* owner) override;
    bool IsCurrentOwner(IPropOwner* owner) override { return owner && owner == m_current; }
    bool AreTabsShown() override { return m_current != nullptr; }
    // Makes a registered owner the current one (null: none).
    bool SetCurrentOwner(IPropOwner* owner);
    const std::vector<IPropOwner*>& GetOwners() const { return m_owners; }

private:
    std::vector<IPropOwner*> m_owners;
    IPropOwner* m_current = nullptr;
};
