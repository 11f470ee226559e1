#include "qtdesktop/PropertySheet.h"

#include "desktop/DesignObjects.h"
#include "desktop/IDesignEditor.h"
#include "lumenta/Editor.h"
#include "ventari/PropChangeCommand.h"

namespace qtdesktop {

void PropertySheet::BeginUpdate(IPropOwner* owner)
{
    // A fill starts empty: the tabs and servers of the last fill go.
    m_tabs.clear();
    m_owner = owner;
}

void PropertySheet::AddTab(const DocumentPropertyTab& tab)
{
    if (!HasTab(tab.type))
        m_tabs.push_back(std::make_unique<PropTab>(tab.type, tab.name));
}

void PropertySheet::RefreshOwnerTabs()
{
    if (m_changed)
        m_changed();
}

bool PropertySheet::AddPropServer(IPropServer* server, int tabType)
{
    PropTab* tab = FindTab(tabType);
    return tab && tab->AddPropServer(server);
}

void PropertySheet::SetDesign(CDesign* design)
{
    m_design = design;
    m_tabs.clear();
    m_owner = nullptr;
}

PropTab* PropertySheet::FindTab(int type) const
{
    for (const auto& tab : m_tabs)
        if (tab->GetTabType() == type)
            return tab.get();
    return nullptr;
}

int PropertySheet::FindTabNamed(const AString& title) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]->GetTitle() == title)
            return int(i);
    return -1;
}

PropList PropertySheet::GetRows(size_t tab) const
{
    PropList rows;
    if (tab < m_tabs.size())
        m_tabs[tab]->GetProps(rows);
    return rows;
}

bool PropertySheet::EditRow(size_t tab, const AString& name, const std::vector<AString>& texts, AString& error)
{
    IDesignEditor* designEditor = m_design ? m_design->GetDesignEditor() : nullptr;
    IEditor* editor = designEditor ? designEditor->GetEditorInterface() : nullptr;
    IDesignEditorInstance* instance = m_design ? m_design->GetMainEditorInstance() : nullptr;
    if (tab >= m_tabs.size() || !editor || !instance) {
        error = L"Nothing is shown in the property window";
        return false;
    }
    // Each server's change, kept by the server's name: the servers may go
    // with the first command.
    struct ServerEdit {
        AString server;
        int tabType = 0;
        AString tabName;
        PropChangeList changes;
    };
    std::vector<ServerEdit> edits;
    for (IPropServer* server : m_tabs[tab]->GetPropServers()) {
        ServerEdit edit{server->GetName(), server->GetPropType(), server->GetTabName(), {}};
        bool shown = false;
        if (!PropChangeCommand::MakeChangeListFromTexts(*server, name, texts, edit.changes, shown, error))
            return false;
        if (shown)
            edits.push_back(std::move(edit));
    }
    if (edits.empty()) {
        error = L"No object shown has the row " + name;
        return false;
    }
    const PropServerResolver resolver = [editor](const AString& server) { return editor->GetObjectByName(server); };
    for (ServerEdit& edit : edits)
        if (!m_design->ExecuteCommand(new PropChangeCommand(instance->GetProject(), instance, editor, resolver,
                                                            edit.server, edit.tabType, edit.tabName,
                                                            std::move(edit.changes)))) {
            error = L"The change of " + name + L" was refused (" + edit.server + L")";
            return false;
        }
    return true;
}

} // namespace qtdesktop
