#pragma once
// Control access shared by the analysis dialogs: check states, enabling,
// texts and numbers of the dialog's controls by ID (a missing control reads
// as unchecked and empty).
#include <string>
#include <vector>

#include "halvane/AString.h"

class CDialog;
class CPropertySheet;
class CSolidraManager;
namespace winsys {
class Window;
}
class FeatureTolerances;

namespace analysiscontrols {

// The feature sizes that accepted options give each part selected now,
// kept by the design's object-analysis manager.
void RecordFeatureTolerancesOfSelection(CSolidraManager* hub, const FeatureTolerances& tolerances);

bool IsChecked(CDialog& dialog, int id);
void SetChecked(CDialog& dialog, int id, bool on);
void Enable(CDialog& dialog, int id, bool on);
std::wstring TextOf(CDialog& dialog, int id);
void SetText(CDialog& dialog, int id, const AString& text);
// The number the whole text gives (blanks after it allowed); false for a
// text that is no number.
bool ParseNumber(const std::wstring& text, double& value);

// The window of the dialog's control; null when it has none.
winsys::Window* Control(CDialog& dialog, int id);
// The part's name, empty when the design no longer has it.
AString PartNameOf(CSolidraManager* hub, int partID);
// What the ID is in the main instance: 1 face, 2 edge, 3 vertex, 0 a
// part's body, 4 nothing of the model.
int ClassifyEntity(CSolidraManager* hub, int id);
// The IDs, each by `format`, between `separator`s.
AString JoinedIDs(const std::vector<int>& ids, const wchar_t* format, const wchar_t* separator);
// The IDs of the parts with a body the design has selected.
std::vector<int> SelectedPartIDs(CSolidraManager* hub);
// The sheet made as a child of the dialog, over its client area above the
// buttons along its bottom; false when it could not be made.
bool CreateSheetAboveButtons(CDialog& dialog, CPropertySheet& sheet);
// The log edit in the list's place while the check box is set; whether it is.
bool ShowLogInstead(CDialog& dialog, int check, int log, int list);
// The keys (row data) of the grid's selected rows, in row order; null grid: none.
std::vector<long> SelectedRowKeys(const winsys::Window* grid);

// The entries of `rows` whose indices the grid's selected rows keep as
// their keys, in row order (keys outside `rows` skipped).
template <class Row>
std::vector<const Row*> SelectedRowsOf(const winsys::Window* grid, const std::vector<Row>& rows)
{
    std::vector<const Row*> selected;
    for (long key : SelectedRowKeys(grid))
        if (key >= 0 && size_t(key) < rows.size())
            selected.push_back(&rows[size_t(key)]);
    return selected;
}

} // namespace analysiscontrols
