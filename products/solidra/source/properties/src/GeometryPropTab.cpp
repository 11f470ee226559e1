#include "solidra/GeometryPropTab.h"

#include "solidra/SolidraPropEditor.h"
#include "ventari/PropChangeCommand.h"
#include "winsys/WinTypes.h"

CGeometryPropTab::CGeometryPropTab(CSolidraPropertyDlg* dialog, int tabType, const AString& name)
    : PropTab(tabType, name), m_dialog(dialog)
{
}

CGeometryPropTab::~CGeometryPropTab() = default;

Variable* CGeometryPropTab::AddLocalVariable(const AString& name, const Value& value)
{
    m_localVariables.push_back(std::make_unique<Variable>(name, value));
    // Added last: found before a design variable of the same name.
    m_names.AddVariable(m_localVariables.back().get());
    return m_localVariables.back().get();
}

bool CGeometryPropTab::PreTranslateKeyDown(int key)
{
    if (key == VK_F3 && m_dialog)
        return m_dialog->PreTranslateKeyDown(key);
    return false;
}

bool CGeometryPropTab::EditRow(const AString& name, const std::vector<AString>& texts, AString& error)
{
    const auto edit = [&] {
        // Every change is made before the first goes in: a text that does
        // not read leaves each server as it was.
        std::vector<std::pair<IPropServer*, PropChangeList>> edits;
        for (IPropServer* server : GetPropServers()) {
            PropChangeList changes;
            bool shown = false;
            if (!PropChangeCommand::MakeChangeListFromTexts(*server, name, texts, changes, shown, error))
                return false;
            if (shown)
                edits.emplace_back(server, std::move(changes));
        }
        if (edits.empty()) {
            error = L"No row " + name + L" in the tab " + GetTitle();
            return false;
        }
        bool changed = true;
        for (auto& [server, changes] : edits)
            changed = server->SetProps(changes, nullptr, GetTabType()) && changed;
        if (!changed)
            error = L"The change of " + name + L" was refused";
        return changed;
    };
    if (m_dialog)
        return m_dialog->RunWithTabNames(edit);
    VariableNameSpace::InForce names(m_names);
    return edit();
}
