/*
 * Keeps a property dialog made of tabs, and the editor object that creates, fills and shows it.
 * Servers are added to a tab of an existing dialog, so CreateDialog and AddPropTab have to come
 * before AddPropServer. The dialog reaches its host through the editor and the callbacks in its
 * DialogMode: OK runs commit and then end, while Cancel runs only end. Without an editor in the
 * mode, the host lookups return null.
 */
#include "solidra/SolidraPropEditor.h"

#include "desktop/IDesign.h"
#include "desktop/IDesignEditor.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "solidra/GeometryPropTab.h"
#include "solidra/ISolidra.h"
#include "ventari/PropChangeCommand.h"
#include "winsys/WinTypes.h"

CSolidraPropertyDlg::CSolidraPropertyDlg(const AString& title, DialogMode mode, bool notUndoable)
    : m_title(title), m_mode(std::move(mode)), m_notUndoable(notUndoable)
{
}

CSolidraPropertyDlg::~CSolidraPropertyDlg()
{
    // The tabs are detached while they and the change list still exist; the changes are reset only
    // afterwards.
    for (auto& tab : m_tabs)
        tab->Detach();
    m_changes.ResetAll();
}

IPropOwner* CSolidraPropertyDlg::GetPropOwner()
{
    return m_mode.editor ? m_mode.editor->GetDocPropOwner() : nullptr;
}

IDesktop* CSolidraPropertyDlg::GetDesktop()
{
    return m_mode.editor ? m_mode.editor->GetDesktop() : nullptr;
}

IDesignEditor* CSolidraPropertyDlg::GetEditorContext()
{
    return m_mode.editor ? m_mode.editor->GetDesignEditor() : nullptr;
}

IDesignEditorInstance* CSolidraPropertyDlg::GetDesignEditorInstance()
{
    return m_mode.editor ? m_mode.editor->GetActiveDesignEditorInstance() : nullptr;
}

IEditor* CSolidraPropertyDlg::GetEditor()
{
    return m_mode.editor ? m_mode.editor->GetEditor() : nullptr;
}

// The lookup passed to the command holds the server's address and a copy of its name, so the
// server must still exist whenever the command resolves it. Any other name resolves to null. The
// change list is moved into the command.
std::unique_ptr<TarvexCommand> CSolidraPropertyDlg::CreateChangeCommand(IPropServer& server, int tabType,
                                                                        PropChangeList changes)
{
    IDesignEditorInstance* instance = GetDesignEditorInstance();
    IProject* project = instance ? instance->GetProject() : nullptr;
    // The command finds the server it was made for by its name.
    IPropServer* target = &server;
    const AString name = server.GetName();
    auto command = std::make_unique<PropChangeCommand>(
        project, instance, GetEditor(),
        [target, name](const AString& wanted) { return wanted == name ? target : nullptr; }, name, tabType,
        server.GetTabName(), std::move(changes));
    command->SetIsUndoable(IsUndoable());
    return command;
}

void CSolidraPropertyDlg::ReleasePropServer(IPropServer* server)
{
    if (!server)
        return;
    // The tabs and the pending changes must let go of the server before the delete below, or they
    // would be left with a dangling pointer.
    for (auto& tab : m_tabs)
        tab->RemovePropServer(server);
    m_changes.Forget(server);
    // A server the sheet may not delete belongs to whoever made it.
    if (server->SheetMayDelete())
        delete server;
}

// Collects the design's variables into a temporary name space and looks the name up there. Without
// a design the answer is false.
bool CSolidraPropertyDlg::DoesVariableExist(const AString& name) const
{
    IDesignEditor* context = m_mode.editor ? m_mode.editor->GetDesignEditor() : nullptr;
    IDesign* design = context ? context->GetDesign() : nullptr;
    TAV_ASSERT_TEXT(design, "!\"Shouldn't get here in PropSheet::DoesVariableExist.\"");
    if (!design)
        return false;
    VariableNameSpace names(VariableNameSpace::Held{}, false, false, 0);
    design->FillVariableNameSpace(names, true);
    return names.FindLocal(name) != nullptr;
}

// Puts the dialog's tabs ahead of whatever the caller's vector already holds and returns the
// combined size: two tabs and one earlier entry give 3. The dialog keeps ownership of its tabs.
size_t CSolidraPropertyDlg::GetPropTabs(std::vector<PropTab*>& tabs) const
{
    std::vector<PropTab*> mine;
    for (const auto& tab : m_tabs)
        mine.push_back(tab.get());
    tabs.insert(tabs.begin(), mine.begin(), mine.end());
    return tabs.size();
}

void CSolidraPropertyDlg::AddPropTab(std::unique_ptr<PropTab> tab)
{
    if (!tab)
        return;
    // Lookups by type stop at the first match, so a second tab of the same type would be out of
    // reach of GetPropTab and GetPageOf.
    TAV_ASSERT_TEXT(GetPropTab(tab->GetTabType()) == nullptr, "GetPropTab(propTab->GetTabType()) == 0");
    m_tabs.push_back(std::move(tab));
    if (m_tabs.size() == 1)
        ActivatePage(0);
}

PropTab* CSolidraPropertyDlg::GetPropTab(int tabType) const
{
    // kFirstPage is a request for page 0, which ShowPropTab handles itself, and not a type to
    // search for.
    if (tabType == kFirstPage)
        return nullptr;
    for (const auto& tab : m_tabs)
        if (tab->GetTabType() == tabType)
            return tab.get();
    return nullptr;
}

int CSolidraPropertyDlg::GetPageOf(int tabType) const
{
    for (size_t page = 0; page < m_tabs.size(); ++page)
        if (m_tabs[page]->GetTabType() == tabType)
            return int(page);
    return -1;
}

void CSolidraPropertyDlg::ActivatePage(int page)
{
    if (page < 0 || size_t(page) >= m_tabs.size())
        return;
    // A negative m_activePage means there is no page to switch off. The old page goes inactive
    // before the new one becomes active; activating the current page again switches it off and on.
    if (m_activePage >= 0)
        m_tabs[size_t(m_activePage)]->SetActive(false);
    m_activePage = page;
    m_tabs[size_t(page)]->SetActive(true);
}

void CSolidraPropertyDlg::GetProps(PropList& list) const
{
    for (const auto& tab : m_tabs) {
        if (tab->GetTabType() == kLeftOutTab)
            continue;
        // Rows are gathered per tab first, so that a property offered by more than one tab can be
        // merged without a duplicate.
        PropList rows(1);
        tab->GetProps(rows);
        list.AppendPropsNoDuplicates(rows);
    }
}

void CSolidraPropertyDlg::Show()
{
    m_hasWindow = true;
    m_visible = true;
}

bool CSolidraPropertyDlg::PreTranslateKeyDown(int key)
{
    if (key != VK_F3)
        return false;
    // F3 counts as handled even when no point entry callback is set.
    if (m_mode.pointEntry)
        m_mode.pointEntry();
    return true;
}

// The InForce objects sit in a local vector, so the names of the geometry tabs hold until run has
// returned and are released on leaving. Tabs of another class contribute no names.
bool CSolidraPropertyDlg::RunWithTabNames(const std::function<bool()>& run) const
{
    std::vector<std::unique_ptr<VariableNameSpace::InForce>> names;
    std::vector<PropTab*> tabs;
    GetPropTabs(tabs);
    for (PropTab* tab : tabs)
        if (auto* geometryTab = dynamic_cast<CGeometryPropTab*>(tab))
            names.push_back(std::make_unique<VariableNameSpace::InForce>(geometryTab->GetVariableNameSpace()));
    return run();
}

// A commit that returns false leaves the dialog visible and the mode running. With no commit
// callback, OK goes straight to ending the mode.
void CSolidraPropertyDlg::OnOK()
{
    // The command is made and run with the names in force; the mode ends
    // (and this dialog goes) only after they are out of force again.
    if (m_mode.commit && !RunWithTabNames(m_mode.commit))
        return;
    m_visible = false;
    // This call can destroy the dialog, so no member may be used after it.
    if (m_mode.end)
        m_mode.end(false);
}

void CSolidraPropertyDlg::OnCancel()
{
    m_visible = false;
    if (m_mode.end)
        m_mode.end(true);
}

CSolidraPropEditor::~CSolidraPropEditor() = default;

bool CSolidraPropEditor::AddPropServer(IPropServer* server, int tabType)
{
    TAV_ASSERT_TEXT(m_pDialog, "m_pDialog");
    if (!m_pDialog)
        return false;
    PropTab* tab = m_pDialog->GetPropTab(tabType);
    TAV_ASSERT_TEXT(tab, "propTab");
    return tab && tab->AddPropServer(server);
}

void CSolidraPropEditor::AddPropTab(std::unique_ptr<PropTab> tab)
{
    if (m_pDialog)
        m_pDialog->AddPropTab(std::move(tab));
}

// Returns true whenever a dialog exists, even if no tab has the wanted type; the active page then
// stays as it was. A negative row leaves the row selection alone.
bool CSolidraPropEditor::ShowPropTab(int tabType, int row)
{
    if (!m_pDialog)
        return false;
    m_pDialog->Show();
    if (tabType == CSolidraPropertyDlg::kFirstPage) {
        m_pDialog->ActivatePage(0);
        return true;
    }
    const int page = m_pDialog->GetPageOf(tabType);
    if (page >= 0) {
        m_pDialog->ActivatePage(page);
        if (row >= 0)
            m_pDialog->GetPropTab(tabType)->SelectRow(row);
    }
    return true;
}

// A dialog that has been shown is kept, and the new title, mode and undo setting are then ignored.
// One that was never shown is thrown away and replaced.
void CSolidraPropEditor::CreateDialog(const AString& title, CSolidraPropertyDlg::DialogMode mode, bool notUndoable)
{
    if (m_pDialog && !m_pDialog->HasWindow())
        m_pDialog.reset();
    if (!m_pDialog)
        m_pDialog = std::make_unique<CSolidraPropertyDlg>(title, std::move(mode), notUndoable);
}
