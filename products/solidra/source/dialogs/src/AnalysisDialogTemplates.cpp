// Templates of the analysis options, the healing options and the "Model
// Analysis" window.
#include "DialogTemplateBuilder.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ObjectPropertiesPage.h"
#include "winsys/Resources.h"

namespace {

using winsys::ControlKind;
using AnalysisControl = winsys::DialogControlTemplate;
using dialogtemplates::EndButtons;

// A check box, the edit of its value and the value's unit, on one row.
void AddCheckedValueRow(std::vector<AnalysisControl>& c, int top, int check, const wchar_t* text, int edit, int unit)
{
    c.push_back({check, ControlKind::kCheckBox, text, {20, top, 230, top + 18}, 0});
    c.push_back({edit, ControlKind::kEdit, L"", {236, top, 310, top + 20}, 0});
    if (unit)
        c.push_back({unit, ControlKind::kStatic, L"", {316, top, 360, top + 18}, 0});
}

winsys::DialogTemplate AnalyzeOptionsTemplate()
{
    std::vector<AnalysisControl> c = {
        {IDC_AO_ENTITY_CHECK, ControlKind::kCheckBox, L"Perform Entity Check Errors. Check Level", {10, 10, 250, 28}, 0},
        {IDC_AO_LEVEL, ControlKind::kComboBox, L"", {256, 10, 360, 30}, 0},
        {0, ControlKind::kGroupBox, L"Detect Feature", {10, 38, 370, 128}, 0}};
    AddCheckedValueRow(c, 56, IDC_AO_HOLES, L"Detect Holes. Maximum Radius", IDC_AO_HOLE_RADIUS, IDC_AO_HOLE_UNIT);
    AddCheckedValueRow(c, 80, IDC_AO_CHAMFERS, L"Detect Chamfers. Maximum Width", IDC_AO_CHAMFER_WIDTH,
                       IDC_AO_CHAMFER_UNIT);
    AddCheckedValueRow(c, 104, IDC_AO_BLENDS, L"Detect Blends. Maximum Radius", IDC_AO_BLEND_RADIUS,
                       IDC_AO_BLEND_UNIT);
    c.push_back({0, ControlKind::kGroupBox, L"Detect Small Entities", {10, 136, 370, 290}, 0});
    AddCheckedValueRow(c, 154, IDC_AO_SMALL_EDGES, L"Small Edges. Length Less Than", IDC_AO_EDGE_LENGTH,
                       IDC_AO_EDGE_UNIT);
    AddCheckedValueRow(c, 178, IDC_AO_SMALL_FACES, L"Small Faces. Area Less Than", IDC_AO_FACE_AREA,
                       IDC_AO_AREA_UNIT);
    c.push_back({IDC_AO_SLIVER_FACES, ControlKind::kCheckBox, L"Sliver Faces ", {20, 202, 230, 220}, 0});
    c.push_back({0, ControlKind::kGroupBox, L"Sliver Face Width Less Than", {30, 222, 360, 284}, 0});
    c.push_back({IDC_AO_BOX_RADIO, ControlKind::kRadioButton, L"Object Bounding Box \nScale Factor", {40, 238, 220, 256}, 0});
    c.push_back({0, ControlKind::kStatic, L"1 /", {224, 238, 240, 256}, 0});
    c.push_back({IDC_AO_SCALE_FACTOR, ControlKind::kEdit, L"", {244, 236, 310, 256}, 0});
    c.push_back({IDC_AO_WIDTH_RADIO, ControlKind::kRadioButton, L"Sliver Edge Width", {40, 260, 220, 278}, 0});
    c.push_back({IDC_AO_SLIVER_WIDTH, ControlKind::kEdit, L"", {244, 258, 310, 278}, 0});
    c.push_back({IDC_AO_WIDTH_UNIT, ControlKind::kStatic, L"", {316, 260, 356, 278}, 0});
    c.push_back({CObjectPropertiesPage::kTextControl, ControlKind::kEdit, L"", {380, 10, 640, 290}, 0});
    return dialogtemplates::Make(L"Analysis Options", {0, 0, 650, 340}, c);
}

// The frame of the healing options: its pages (SheetDialogTemplates.cpp) lie above the buttons.
winsys::DialogTemplate HealingOptionsTemplate()
{
    return dialogtemplates::Make(L"Healing Options", {0, 0, 400, 460}, {});
}

winsys::DialogTemplate MeshAnalysisOptionsTemplate()
{
    return dialogtemplates::Make(L"Surface Mesh Analysis Options", {0, 0, 330, 110},
                          {{IDC_MO_PAIRS, ControlKind::kCheckBox, L"Perform Object Pairs Analysis", {10, 10, 310, 28}, 0},
                           {IDC_MO_IGNORE, ControlKind::kCheckBox, L"Ignore Objects Seperated by greater than",
                            {10, 34, 230, 52}, 0},
                           {IDC_MO_SEPARATION, ControlKind::kEdit, L"", {236, 32, 290, 52}, 0},
                           {IDC_MO_UNIT, ControlKind::kStatic, L"", {294, 34, 326, 52}, 0}});
}

winsys::DialogTemplate ModelAnalysisTemplate()
{
    std::vector<AnalysisControl> c = {
        {0, ControlKind::kStatic, L"Objects", {10, 8, 200, 24}, 0},
        {IDC_MA_OBJECTS, ControlKind::kListBox, L"", {10, 26, 200, 250}, 0},
        {IDC_MA_FINDINGS, ControlKind::kListBox, L"", {210, 26, 560, 250}, 0},
        {IDC_MA_LOG, ControlKind::kEdit, L"", {210, 26, 560, 250}, 0},
        {IDC_MA_PERFORM, ControlKind::kButton, L"Perform", {10, 256, 80, 278}, 0},
        {IDC_MA_ACTIONS, ControlKind::kComboBox, L"", {86, 256, 300, 276}, 0},
        {IDC_MA_DELETE, ControlKind::kButton, L"Delete", {310, 256, 380, 278}, 0},
        {IDC_MA_LOG_CHECK, ControlKind::kCheckBox, L"Display Object Healing Log", {390, 258, 560, 276}, 0},
        {19357, ControlKind::kStatic, L"Alignable Faces", {10, 288, 200, 304}, 0},
        {IDC_MA_CONTACTS, ControlKind::kListBox, L"", {10, 306, 560, 420}, 0},
        {IDC_MA_ALIGN, ControlKind::kButton, L"Align Faces", {10, 426, 110, 448}, 0},
        {IDC_MA_CLEAR_CONTACTS, ControlKind::kButton, L"Clear All Analysis Data", {120, 426, 300, 448}, 0},
        {19358, ControlKind::kStatic, L"Display results for", {10, 458, 140, 474}, 0},
        {IDC_MA_MESH_INDIVIDUAL, ControlKind::kRadioButton, L"Individual Objects", {150, 458, 290, 474}, 0},
        {IDC_MA_MESH_PAIRS, ControlKind::kRadioButton, L"Object Pairs", {300, 458, 420, 474}, 0},
        {IDC_MA_MESH_OBJECTS, ControlKind::kListBox, L"", {10, 478, 250, 600}, 0},
        {IDC_MA_MESH_ERRORS, ControlKind::kListBox, L"", {260, 478, 560, 600}, 0},
        {IDC_MA_MESH_LOG, ControlKind::kEdit, L"", {260, 478, 560, 600}, 0},
        {IDC_MA_MESH_LOG_CHECK, ControlKind::kCheckBox, L"Display Mesh Analysis log", {10, 604, 250, 622}, 0},
        {0, ControlKind::kStatic, L"Last Simulation Mesh", {10, 628, 250, 644}, 0},
        {IDC_MA_LAST_MESH_ERRORS, ControlKind::kListBox, L"", {10, 646, 560, 730}, 0},
        {IDC_MA_LAST_MESH_STATUS, ControlKind::kStatic, L"", {10, 646, 560, 730}, 0},
        {IDC_MA_AUTO_ZOOM, ControlKind::kCheckBox, L"Auto zoom to selection", {10, 738, 200, 756}, 0}};
    return dialogtemplates::Make(L"Model Analysis", {0, 0, 570, 800}, c, EndButtons::kClose);
}

} // namespace

void AddAnalysisDialogTemplates(winsys::ModuleResources& resources)
{
    resources.AddDialog(IDD_ANALYZE_OPTIONS, AnalyzeOptionsTemplate());
    resources.AddDialog(IDD_HEALING_OPTIONS, HealingOptionsTemplate());
    resources.AddDialog(IDD_MODEL_ANALYSIS, ModelAnalysisTemplate());
    resources.AddDialog(IDD_MESH_ANALYSIS_OPTIONS, MeshAnalysisOptionsTemplate());
}
