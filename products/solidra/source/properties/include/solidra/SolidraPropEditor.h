#pragma once
// The property dialog of dialog-mode creation and the editor that servers
// and tabs talk to.
//
// CSolidraPropertyDlg: a sheet of property tabs (page i belongs to tab i)
// with OK and Cancel, titled by the text it was made with. OK asks the
// dialog-mode object to commit (its Commit callback); when that refuses,
// the dialog stays open; otherwise it closes and the drawing mode ends
// (its End callback, cancelled false). Cancel closes it and ends the mode
// with cancelled true. GetPropTab(29) stands for the first page and answers
// null; GetProps collects the rows of every tab but those of type 6, each
// name once. F3 pressed anywhere in the dialog (its tabs hand the key on)
// switches to point entry (its PointEntry callback). OK runs the commit
// with the names of the tabs in force, as the dialog's texts were read.
// It is its tabs' property sheet (IPropSheet): the editor, design and
// desktop it works for, change commands that are undoable exactly when the
// dialog is (never in dialog mode, whose record is not in the model yet),
// the changes made through it, and the servers it lets go of.
//
// CSolidraPropEditor: one per document. It owns nothing but the dialog it
// makes (CreateDialog) and frees (DestroyDialog); without a dialog or a tab
// of the type, adding a server asserts ("m_pDialog", "propTab") and answers
// false.
#include <functional>
#include <memory>
#include <vector>

#include "ventari/PropSheet.h"
#include "ventari/PropTab.h"

class ISolidra;

class CSolidraPropertyDlg : public IPropSheet {
public:
    // What the dialog-mode object does at OK (true: the command ran) and when the mode ends.
    struct DialogMode {
        std::function<bool()> commit;
        std::function<void(bool cancelled)> end;
        std::function<void()> pointEntry = {};
        // The editor the dialog works for (its document, design and desktop).
        ISolidra* editor = nullptr;
    };
    static constexpr int kFirstPage = 29;
    static constexpr int kLeftOutTab = 6;

    CSolidraPropertyDlg(const AString& title, DialogMode mode, bool notUndoable);
    ~CSolidraPropertyDlg() override;
    CSolidraPropertyDlg(const CSolidraPropertyDlg&) = delete;
    CSolidraPropertyDlg& operator=(const CSolidraPropertyDlg&) = delete;

    const AString& GetTitle() const { return m_title; }
    // Appends the tab (asserting when one of its type is there already); the only tab becomes active.
    void AddPropTab(std::unique_ptr<PropTab> tab);

    // ---- IPropSheet ----
    bool IsUndoable() const override { return !m_notUndoable; }
    IPropOwner* GetPropOwner() override;
    IDesktop* GetDesktop() override;
    IDesignEditor* GetEditorContext() override;
    IDesignEditorInstance* GetDesignEditorInstance() override;
    IEditor* GetEditor() override;
    AString GetName() const override { return L"CSolidraPropertyDlg"; }
    // The first tab of the type; null for kFirstPage and missing types.
    PropTab* GetPropTab(int tabType) const override;
    std::unique_ptr<TarvexCommand> CreateChangeCommand(IPropServer& server, int tabType,
                                                       PropChangeList changes) override;
    // Takes the server off every tab; deletes it when it lets the sheet.
    void ReleasePropServer(IPropServer* server) override;
    void GetProps(PropList& list) const override;
    // A variable of the design, or of its project ("$" names).
    bool DoesVariableExist(const AString& name) const override;
    void SetSheetFlag(bool flag) override { m_sheetFlag = flag; }
    bool GetSheetFlag() const override { return m_sheetFlag; }
    size_t GetPropTabs(std::vector<PropTab*>& tabs) const override;
    PropChangeManager& GetPropChangeManager() override { return m_changes; }

    size_t GetPageCount() const { return m_tabs.size(); }
    // The page of the first tab of the type, -1 when none.
    int GetPageOf(int tabType) const;
    int GetActivePage() const { return m_activePage; }
    void ActivatePage(int page);
    bool HasWindow() const { return m_hasWindow; }
    bool IsVisible() const { return m_visible; }
    // Makes the window (once) and shows it.
    void Show();
    void OnOK();
    void OnCancel();
    // Hides the window; the run goes on.
    void Hide() { m_visible = false; }
    // A key pressed in the dialog or one of its tabs; true when it was taken (F3).
    bool PreTranslateKeyDown(int key);
    // Runs `run` with the names of every tab in force (CGeometryPropTab).
    bool RunWithTabNames(const std::function<bool()>& run) const;

private:
    AString m_title;
    DialogMode m_mode;
    std::vector<std::unique_ptr<PropTab>> m_tabs;
    bool m_notUndoable;
    bool m_sheetFlag = false;
    PropChangeManager m_changes;
    bool m_hasWindow = false;
    bool m_visible = false;
    int m_activePage = -1;
};

class CSolidraPropEditor : public IPropEditor {
public:
    ~CSolidraPropEditor() override;
    // ---- IPropEditor ----
    bool AddPropServer(IPropServer* server, int tabType) override;

    bool HasPropTab(int tabType) const { return m_pDialog && m_pDialog->GetPropTab(tabType); }
    void AddPropTab(std::unique_ptr<PropTab> tab);
    bool IsUndoable() const { return m_pDialog && m_pDialog->IsUndoable(); }
    // Shows the dialog on the page of the type (29: the first page) and the row (0 or more) of that tab.
    bool ShowPropTab(int tabType, int row);
    bool IsDialogVisible() const { return m_pDialog && m_pDialog->IsVisible(); }
    void HideDialog()
    {
        if (m_pDialog)
            m_pDialog->Hide();
    }
    // A new dialog unless one is kept; one whose window was never made is replaced.
    void CreateDialog(const AString& title, CSolidraPropertyDlg::DialogMode mode, bool notUndoable);
    void DestroyDialog() { m_pDialog.reset(); }
    CSolidraPropertyDlg* GetDialog() const { return m_pDialog.get(); }

private:
    std::unique_ptr<CSolidraPropertyDlg> m_pDialog;
};
