#pragma once
// MaterialDialog: the material chooser of a project ("Assign Material...",
// the material rows of the property window). It lists the project's
// materials with what the host's library knows of each (relative
// permittivity, loss tangent, conductivity), the starting one selected; OK
// (or a double click) chooses the selected one.
#include <vector>

#include <QDialog>

#include "halvane/AString.h"

class CMaterialDatabase;
class QTableWidget;

namespace qtdesktop {

class MaterialDialog : public QDialog {
public:
    MaterialDialog(const std::vector<AString>& names, const AString& start, QWidget* parent);
    QTableWidget* GetTable() const { return m_table; }
    // The selected material ("" when none is).
    AString GetChosen() const;
    // Selects the material of that name; false when it is not listed.
    bool Select(const AString& name);

    // Makes the dialog the project's chooser: each choice runs it modally over `parent`.
    static void InstallAsChooser(CMaterialDatabase& materials, QWidget* parent);

private:
    QTableWidget* m_table = nullptr;
};

} // namespace qtdesktop
