#pragma once
// CGeometryPropTab: a tab of the dialog-mode property dialog ("Command" or
// "Attribute"). It keeps the names that texts typed into it may use: the
// design's variables, filled in when the tab is registered, and variables
// of its own (local ones the host adds). Its name space is held, not in
// force: the dialog puts it in force while it reads a typed text or runs
// the record's command, so another design's expressions never see it.
//
// Keys pressed while one of its rows has the focus reach the tab first: F3
// goes to the dialog (the switch to point entry) and is taken; every other
// key is the tab's own (none is taken here).
#include <memory>
#include <vector>

#include "halvane/Variables.h"
#include "ventari/PropTab.h"

class CSolidraPropertyDlg;

class CGeometryPropTab : public PropTab {
public:
    // The dialog is not owned; null for a tab outside a dialog.
    CGeometryPropTab(CSolidraPropertyDlg* dialog, int tabType, const AString& name);
    ~CGeometryPropTab() override;
    CGeometryPropTab(const CGeometryPropTab&) = delete;
    CGeometryPropTab& operator=(const CGeometryPropTab&) = delete;

    VariableNameSpace& GetVariableNameSpace() { return m_names; }
    // A variable of the tab's own (owned by the tab), found before the design's of that name.
    Variable* AddLocalVariable(const AString& name, const Value& value);
    // True when the key was taken.
    bool PreTranslateKeyDown(int key);
    // The row of that name, in every server of the tab that shows it,
    // set from the texts typed into its fields (three for a point, one
    // otherwise) read with the tab's names in force, then handed to the
    // server. False with the reason, and nothing changed, for a text that
    // does not read (an unknown name, a wrong unit kind) or a row no
    // server shows.
    bool EditRow(const AString& name, const std::vector<AString>& texts, AString& error);

private:
    // Hands the changes to the server through the dialog's change command.
    bool Apply(IPropServer& server, PropChangeList changes);

    CSolidraPropertyDlg* m_dialog;
    VariableNameSpace m_names{VariableNameSpace::Held{}, true, true, 0};
    std::vector<std::unique_ptr<Variable>> m_localVariables;
};
