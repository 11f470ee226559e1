#include "solidra/GeometryPropTab.h"

#include "desktop/IDesign.h"
#include "desktop/IDesignEditor.h"
#include "solidra/SolidraPropEditor.h"
#include "ventari/Property.h"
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

bool CGeometryPropTab::Apply(IPropServer& server, PropChangeList changes)
{
    if (!m_dialog)
        return server.SetProps(changes, nullptr, GetTabType());
    // The edit is a change command of the sheet: one undo step of the
    // design when the sheet is undoable; in the dialog of a new object,
    // whose record is not in the model yet, the command runs on its own
    // and enters neither the undo steps nor the script.
    std::unique_ptr<TarvexCommand> command = m_dialog->CreateChangeCommand(server, GetTabType(), std::move(changes));
    auto* change = dynamic_cast<PropChangeCommand*>(command.get());
    if (!change)
        return false;
    const PropChangeList& made = change->GetChanges();
    PropChangeList record;
    for (const PropChange& c : made)
        record.push_back({c.property ? c.property->Clone() : nullptr, c.flags});
    bool applied = false;
    if (m_dialog->IsUndoable()) {
        IDesignEditor* context = m_dialog->GetEditorContext();
        IDesign* design = context ? context->GetDesign() : nullptr;
        applied = design && design->ExecuteCommand(command.release());
    } else {
        command->SetPhase(TarvexCommand::Phase::kDo);
        applied = command->DoIt();
    }
    if (applied)
        m_dialog->GetPropChangeManager().Add(server, GetTabType(), record);
    return applied;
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
            changed = Apply(*server, std::move(changes)) && changed;
        if (!changed)
            error = L"The change of " + name + L" was refused";
        return changed;
    };
    if (m_dialog)
        return m_dialog->RunWithTabNames(edit);
    VariableNameSpace::InForce names(m_names);
    return edit();
}
