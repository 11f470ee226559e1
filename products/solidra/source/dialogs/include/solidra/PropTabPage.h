#pragma once
// CPropTabPage: a page of a property sheet that shows the rows of one
// property tab, a line per row: the row's name, then its fields: three
// edits for a point (x, y, z), a push button for a button row (the
// button's text; a click runs the row's own chooser, such as the file
// dialog of a file name), a drop-down list for a choice, a check box, or an
// edit. A read-only row shows its fields disabled. The page keeps the rows
// as they were shown and hands back the rows the user changed, set from
// what was typed and chosen.
#include <memory>
#include <vector>

#include "mfc/PropertySheet.h"

class Property;
class PropTab;

class CPropTabPage : public CPropertyPage {
public:
    static constexpr int kFirstRowID = 1000;
    static constexpr int kIDsPerRow = 4;
    // The tab is not owned; the page's caption is its template's.
    CPropTabPage(UINT templateID, PropTab& tab);
    ~CPropTabPage() override;

    static int LabelID(int row) { return kFirstRowID + row * kIDsPerRow; }
    // Field 0 is the only field of a row, or a point's x; 1 and 2 its y and z.
    static int FieldID(int row, int field) { return LabelID(row) + 1 + field; }

    PropTab& GetTab() const { return m_tab; }
    // Reads the tab's rows anew and shows them (when the page has a window).
    void Refresh();
    int GetRowCount() const { return int(m_rows.size()); }
    // The row as the page shows it (a button row with what its chooser chose).
    const Property* GetRow(int row) const;
    int FindRow(const AString& name) const;
    // Whether the user changed the row's fields or took a choice of its button.
    bool IsRowEdited(int row) const;
    // Copies of the rows whose fields differ from what they showed (or whose
    // button took a choice), set from their fields; false with
    // the reason, and nothing handed back, for a text that does not read in
    // the names in force.
    bool GetEditedRows(std::vector<std::unique_ptr<Property>>& rows, AString& error) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void MakeControls();
    int FieldCount(int row) const;
    winsys::Window* Field(int row, int field) const;
    void OnButtonRow(int row);

    PropTab& m_tab;
    std::vector<std::unique_ptr<Property>> m_rows;
    std::vector<bool> m_edited;
    std::vector<std::unique_ptr<winsys::Window>> m_controls;
    bool m_filling = false;
};
