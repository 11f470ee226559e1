#pragma once
// PropertySheet: the desktop's property window as the document fills it
// (no widgets here; PropertyPane shows it). The document begins a fill,
// adds its tabs (one per kind: "Attribute", "Command", ...) and the
// property servers of the selection to them, then asks for the tabs to be
// shown again. An edit of a row becomes the host's property-change command
// on the design, one per server of the tab that shows the row, so that each
// edit is an undo step and a recorded "ChangeProperty" line.
//
// The servers belong to the module and may go with any command: the sheet
// keeps them only from one fill to the next, and the window has the
// document fill it again after every command.
#include <functional>
#include <memory>
#include <vector>

#include "desktop/IPropertyWindow.h"
#include "halvane/AString.h"
#include "ventari/PropList.h"
#include "ventari/PropTab.h"

class CDesign;

namespace qtdesktop {

class PropertySheet : public IDocumentPropertyWindow, public IPropEditor {
public:
    // ---- IDocumentPropertyWindow ----
    void BeginUpdate(IPropOwner* owner) override;
    bool IsOwner(IPropOwner* owner) const override { return owner && owner == m_owner; }
    void SetOwner(IPropOwner* owner) override { m_owner = owner; }
    bool HasTab(int type) const override { return FindTab(type) != nullptr; }
    void AddTab(const DocumentPropertyTab& tab) override;
    IPropEditor* GetEditor() override { return this; }
    void RefreshOwnerTabs() override;
    // The window is no dialog: it runs nothing.
    bool Run(int page, int item) override { return false; }

    // ---- IPropEditor ----
    bool AddPropServer(IPropServer* server, int tabType) override;

    // The design whose servers fill the sheet (null: none; the sheet is emptied).
    void SetDesign(CDesign* design);
    // Called when the tabs are to be shown again.
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    size_t GetTabCount() const { return m_tabs.size(); }
    const AString& GetTabName(size_t tab) const { return m_tabs[tab]->GetTitle(); }
    // The rows of the tab as its servers give them now.
    PropList GetRows(size_t tab) const;
    // The tab of the title, or -1.
    int FindTabNamed(const AString& title) const;

    // Edits a row of a tab from its texts (one per field: three for a point;
    // "1"/"0" for a check box; the choice's text for a menu) as the host's
    // property-change command; false, with the reason and nothing changed,
    // for a row the tab lacks, a read-only row, a text that does not read
    // or a change the servers refuse.
    bool EditRow(size_t tab, const AString& name, const std::vector<AString>& texts, AString& error);

    // How an edit changes a copy of the row a server shows: false, with the
    // reason, when it cannot (an empty reason: the user cancelled).
    using RowChange = std::function<bool(Property& row, AString& error)>;
    struct RowEdit {
        size_t tab = 0;
        AString name;
        RowChange change;
    };
    // The edits as one command per server that shows an edited row, every
    // change made ready before the first command runs (a command may take
    // the servers shown); false, with the reason and nothing changed, when
    // one of them cannot be made. A reason left empty: an edit was cancelled.
    bool ApplyEdits(const std::vector<RowEdit>& edits, AString& error);
    // Whether the edit reads for the servers of the tab (nothing changes).
    bool CheckEdit(const RowEdit& edit, AString& error) const;
    // The row of that name as the first server of the tab that shows it gives it (null: none).
    std::unique_ptr<Property> FindRow(size_t tab, const AString& name) const;
    // The edit of a row to the texts typed into its fields.
    static RowChange TextsChange(std::vector<AString> texts);

private:
    PropTab* FindTab(int type) const;
    // Each server's change, kept by the server's name: the servers may go with the first command.
    struct ServerEdit {
        AString server;
        int tabType = 0;
        AString tabName;
        PropChangeList changes;
    };
    bool MakeServerEdits(const std::vector<RowEdit>& edits, std::vector<ServerEdit>& out, AString& error) const;

    IPropOwner* m_owner = nullptr;
    CDesign* m_design = nullptr;
    std::vector<std::unique_ptr<PropTab>> m_tabs;
    // The variable search flags of each tab.
    std::vector<int> m_searchFlags;
    std::function<void()> m_changed;
};

} // namespace qtdesktop
