/*
 * Small helpers shared by the analysis dialogs: they read and write controls by id, parse numbers,
 * and turn the current selection and entity ids into names, codes and lists. The control helpers
 * go through one lookup that gives null for a missing control, and a null then reads as unchecked
 * or empty text, or makes a write do nothing. The helpers that start from the hub test the hub and
 * the manager they need in the same way and give an empty or "none" result. Nothing is kept here
 * between calls; the only lasting write is to the analysis manager's table of feature tolerances.
 */
#include "solidra/AnalysisControls.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include <vector>

#include "brixel/IFace.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geomkernel/HealingOptions.h"
#include "mfc/Dialog.h"
#include "mfc/PropertySheet.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace analysiscontrols {
namespace {
winsys::Window* AnalysisControlOf(CDialog& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control ? control->GetSafeHwnd() : nullptr;
}
} // namespace

// Only BST_CHECKED counts: a missing control and a box in the indeterminate state both read as
// false.
bool IsChecked(CDialog& dialog, int id)
{
    winsys::Window* control = AnalysisControlOf(dialog, id);
    return control && control->GetCheck() == BST_CHECKED;
}

void SetChecked(CDialog& dialog, int id, bool on)
{
    if (winsys::Window* control = AnalysisControlOf(dialog, id))
        control->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(CDialog& dialog, int id, bool on)
{
    if (winsys::Window* control = AnalysisControlOf(dialog, id))
        control->SetEnabled(on);
}

std::wstring TextOf(CDialog& dialog, int id)
{
    winsys::Window* control = AnalysisControlOf(dialog, id);
    return control ? control->GetText() : std::wstring();
}

void SetText(CDialog& dialog, int id, const AString& text)
{
    if (winsys::Window* control = AnalysisControlOf(dialog, id))
        control->SetText(text.c_str());
}

bool ParseNumber(const std::wstring& text, double& value)
{
    // The whole text must be a number apart from spaces around it: "12.5 " gives 12.5, while
    // "12mm" and an empty text are refused. The value is written even on refusal ("12mm" leaves 12
    // in it), so callers must test the result first. The decimal sign is that of the C locale in
    // force.
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    while (end && *end && std::iswspace(*end))
        ++end;
    return end && end != text.c_str() && !*end;
}

void RecordFeatureTolerancesOfSelection(CSolidraManager* hub, const FeatureTolerances& tolerances)
{
    if (!hub)
        return;
    std::vector<IPart*> selected;
    if (CSolidraDataManager* data = hub->GetDataManager())
        data->GetSelectedParts(selected, true);
    // Entries are keyed by part id, so a second run on the same part replaces its tolerances, and
    // parts outside the selection keep theirs.
    if (CObjectAnalysisDataManager* analysis = hub->GetObjectAnalysisManager())
        for (IPart* part : selected)
            analysis->m_featureTolerances[part->GetID()] = tolerances;
}

winsys::Window* Control(CDialog& dialog, int id)
{
    return AnalysisControlOf(dialog, id);
}

AString PartNameOf(CSolidraManager* hub, int partID)
{
    // The part is looked up first, so an id that no longer names a part gives an empty name.
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    if (!geometry || !geometry->GetGeomOperationsManager()->GetPart(partID, false))
        return AString();
    return geometry->GetPartName(partID);
}

// Gives 1 for a face, 2 for an edge, 3 for a vertex, 0 for a part that has a body, and 4 for
// everything else, including a missing hub or main instance. Callers must not take 0 for "nothing
// found".
int ClassifyEntity(CSolidraManager* hub, int id)
{
    CGeometryManagerInstance* main =
        hub && hub->GetGeometryManager() ? hub->GetGeometryManager()->GetMainInstance() : nullptr;
    if (!main)
        return 4;
    if (main->GetBodyIDOfFace(id) != id::invalidID)
        return 1;
    if (main->GetBodyIDOfEdge(id) != id::invalidID)
        return 2;
    if (main->GetBodyIDOfVertex(id) != id::invalidID)
        return 3;
    return main->GetPartBody(id) ? 0 : 4;
}

AString JoinedIDs(const std::vector<int>& ids, const wchar_t* format, const wchar_t* separator)
{
    // The format must take exactly one int. Ids 3 and 7 with "%d" and ", " give "3, 7"; the
    // separator goes before each id but the first, so an empty list gives an empty text.
    AString text;
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? AString(separator) : AString()) + AString::Format(format, ids[i]);
    return text;
}

std::vector<int> SelectedPartIDs(CSolidraManager* hub)
{
    std::vector<int> ids;
    std::vector<IPart*> parts;
    if (CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr)
        data->GetSelectedParts(parts, false);
    for (IPart* part : parts)
        ids.push_back(part->GetID());
    return ids;
}

bool CreateSheetAboveButtons(CDialog& dialog, CPropertySheet& sheet)
{
    if (!sheet.Create(&dialog))
        return false;
    // The sheet is moved to the top left corner, widened to the client area if it is narrower, and
    // cut so that 44 units stay free below it for the buttons. In a client area 420 high it can be
    // at most 376 high; a lower sheet keeps its height.
    winsys::Rect client;
    dialog.GetClientRect(client);
    const winsys::Rect r = sheet.GetSafeHwnd()->GetRect();
    sheet.GetSafeHwnd()->SetRect({0, 0, std::max(r.Width(), client.Width()), std::min(r.Height(), client.Height() - 44)});
    return true;
}

bool ShowLogInstead(CDialog& dialog, int check, int log, int list)
{
    // Exactly one of the two is shown, as they may lie in the same place. The result tells the
    // caller which one it has to fill: true for the log.
    const bool on = IsChecked(dialog, check);
    if (winsys::Window* edit = Control(dialog, log))
        edit->SetVisible(on);
    if (winsys::Window* rows = Control(dialog, list))
        rows->SetVisible(!on);
    return on;
}

std::vector<long> SelectedRowKeys(const winsys::Window* grid)
{
    // The keys are the data stored with the rows, not the row positions, so they still fit after
    // the grid is filled again in another order.
    std::vector<long> keys;
    if (grid)
        for (int row : grid->GetSelectedItems())
            keys.push_back(grid->GetRowData(row));
    return keys;
}

} // namespace analysiscontrols
