#include "qtdesktop/PropertySheet.h"

#include <algorithm>

#include "desktop/DesignObjects.h"
#include "desktop/IDesignEditor.h"
#include "halvane/Variables.h"
#include "lumenta/Editor.h"
#include "ventari/PropChangeCommand.h"

namespace qtdesktop {

void PropertySheet::BeginUpdate(IPropOwner* owner)
{
    // A fill starts empty: the tabs and servers of the last fill go.
    m_tabs.clear();
    m_searchFlags.clear();
    m_owner = owner;
}

void PropertySheet::AddTab(const DocumentPropertyTab& tab)
{
    if (!HasTab(tab.type)) {
        m_tabs.push_back(std::make_unique<PropTab>(tab.type, tab.name));
        m_searchFlags.push_back(tab.variableSearchFlags);
    }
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
    m_searchFlags.clear();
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

PropertySheet::RowChange PropertySheet::TextsChange(std::vector<AString> texts)
{
    return [texts = std::move(texts)](Property& row, AString& error) { return SetPropertyFromTexts(row, texts, error); };
}

bool PropertySheet::EditRow(size_t tab, const AString& name, const std::vector<AString>& texts, AString& error)
{
    return ApplyEdits({RowEdit{tab, name, TextsChange(texts)}}, error);
}

std::unique_ptr<Property> PropertySheet::FindRow(size_t tab, const AString& name) const
{
    if (tab >= m_tabs.size())
        return nullptr;
    for (IPropServer* server : m_tabs[tab]->GetPropServers()) {
        PropList rows;
        server->GetProps(rows, nullptr, server->GetPropType(), 0);
        if (const Property* row = rows.FindProp(name))
            return row->Clone();
    }
    return nullptr;
}

bool PropertySheet::MakeServerEdits(const std::vector<RowEdit>& edits, std::vector<ServerEdit>& out,
                                    AString& error) const
{
    for (const RowEdit& edit : edits) {
        if (edit.tab >= m_tabs.size()) {
            error = L"Nothing is shown in the property window";
            return false;
        }
        // A typed value reads among the design's variables, as the tab searches them.
        VariableNameSpace variables(true, true, 0);
        if (m_design)
            m_design->FillVariableNameSpace(variables, false);
        variables.SetVariableSearchFlags(m_searchFlags[edit.tab]);
        bool shown = false;
        for (IPropServer* server : m_tabs[edit.tab]->GetPropServers()) {
            PropList rows;
            server->GetProps(rows, nullptr, server->GetPropType(), 0);
            const Property* current = rows.FindProp(edit.name);
            if (!current)
                continue;
            shown = true;
            std::unique_ptr<Property> row = current->Clone();
            if (!edit.change(*row, error))
                return false;
            std::vector<std::unique_ptr<Property>> changed;
            changed.push_back(std::move(row));
            PropChangeList changes;
            if (!PropChangeCommand::MakeChangeList(*server, std::move(changed), changes, error))
                return false;
            const AString name = server->GetName();
            auto same = std::find_if(out.begin(), out.end(), [&](const ServerEdit& e) {
                return e.server == name && e.tabType == server->GetPropType();
            });
            if (same == out.end())
                same = out.insert(out.end(), ServerEdit{name, server->GetPropType(), server->GetTabName(), {}});
            for (auto& change : changes)
                same->changes.push_back(std::move(change));
        }
        if (!shown) {
            error = L"No object shown has the row " + edit.name;
            return false;
        }
    }
    return true;
}

bool PropertySheet::CheckEdit(const RowEdit& edit, AString& error) const
{
    std::vector<ServerEdit> edits;
    return MakeServerEdits({edit}, edits, error);
}

bool PropertySheet::ApplyEdits(const std::vector<RowEdit>& edits, AString& error)
{
    IDesignEditor* designEditor = m_design ? m_design->GetDesignEditor() : nullptr;
    IEditor* editor = designEditor ? designEditor->GetEditorInterface() : nullptr;
    IDesignEditorInstance* instance = m_design ? m_design->GetMainEditorInstance() : nullptr;
    error.clear();
    if (!editor || !instance) {
        error = L"Nothing is shown in the property window";
        return false;
    }
    std::vector<ServerEdit> serverEdits;
    if (!MakeServerEdits(edits, serverEdits, error))
        return false;
    const PropServerResolver resolver = [editor](const AString& server) { return editor->GetObjectByName(server); };
    for (ServerEdit& edit : serverEdits) {
        const AString rows = [&] {
            AString names;
            for (const auto& change : edit.changes) {
                if (!names.empty())
                    names += L", ";
                names += change.property->PropertyName();
            }
            return names;
        }();
        if (!m_design->ExecuteCommand(new PropChangeCommand(instance->GetProject(), instance, editor, resolver,
                                                            edit.server, edit.tabType, edit.tabName,
                                                            std::move(edit.changes)))) {
            error = L"The change of " + rows + L" was refused (" + edit.server + L")";
            return false;
        }
    }
    return true;
}

} // namespace qtdesktop
