// Templates of the analysis options, the healing options and the "Model
// Analysis" window.
#include "DialogTemplateBuilder.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/DialogResourceIDs.h"
#include "winsys/Resources.h"
#include "winsys/WinTypes.h"

namespace {

using winsys::ControlKind;
using AnalysisControl = winsys::DialogControlTemplate;
using dialogtemplates::EndButtons;
using dialogtemplates::Page;

// A check box, the edit of its value and the value's unit, on one row.
void AddCheckedValueRow(std::vector<AnalysisControl>& c, int top, int check, const wchar_t* text, int edit, int unit)
{
    // Check box and edit share their top, but the edit is 20 high against 18, so rows must lie
    // more than 20 apart. With 24, as used below, a row at 56 ends at 76 and the next one starts
    // at 80.
    c.push_back({check, ControlKind::kCheckBox, text, {20, top, 230, top + 18}, 0});
    c.push_back({edit, ControlKind::kEdit, L"", {236, top, 310, top + 20}, 0});
    // A unit id of 0 makes a row without a unit label. The label starts empty, since the unit is
    // known only when the page opens on a model.
    if (unit)
        c.push_back({unit, ControlKind::kStatic, L"", {316, top, 360, top + 18}, 0});
}

winsys::DialogTemplate AnalysisOptionsPageTemplate()
{
    // The coordinates are those of the page, not of the group boxes: a box only draws a frame
    // round controls that are its siblings. Whoever moves a group must move its rows too.
    std::vector<AnalysisControl> c = {
        {IDC_AO_ENTITY_CHECK, ControlKind::kCheckBox, L"Perform Entity Check Errors. Check Level", {10, 10, 250, 28}, 0},
        {IDC_AO_LEVEL, ControlKind::kComboBox, L"", {256, 10, 360, 30}, CBS_DROPDOWNLIST},
        {0, ControlKind::kGroupBox, L"Detect Feature", {10, 38, 370, 128}, 0}};
    // Three rows 24 apart fill the "Detect Feature" frame: the last edit runs from 104 to 124 and
    // the frame ends at 128, so another row needs a taller frame and everything below it moved
    // down.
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
    // This frame lies inside the "Detect Small Entities" frame (222 to 284 within 136 to 290) and
    // holds the two ways to give the sliver width, one radio button each.
    c.push_back({0, ControlKind::kGroupBox, L"Sliver Face Width Less Than", {30, 222, 360, 284}, 0});
    c.push_back({IDC_AO_BOX_RADIO, ControlKind::kRadioButton, L"Object Bounding Box \nScale Factor", {40, 238, 220, 256}, 0});
    // The edit after this label holds the divisor, not the factor itself: 1250 in it reads as 1 /
    // 1250 of the object's bounding box.
    c.push_back({0, ControlKind::kStatic, L"1 /", {224, 238, 240, 256}, 0});
    c.push_back({IDC_AO_SCALE_FACTOR, ControlKind::kEdit, L"", {244, 236, 310, 256}, 0});
    c.push_back({IDC_AO_WIDTH_RADIO, ControlKind::kRadioButton, L"Sliver Edge Width", {40, 260, 220, 278}, 0});
    c.push_back({IDC_AO_SLIVER_WIDTH, ControlKind::kEdit, L"", {244, 258, 310, 278}, 0});
    c.push_back({IDC_AO_WIDTH_UNIT, ControlKind::kStatic, L"", {316, 260, 356, 278}, 0});
    // The controls end at 290 in a page 300 high. The vector is moved into the template, so
    // nothing may be added to it after this line.
    return Page(L"Analysis Options", {0, 0, 380, 300}, std::move(c));
}

// The frame of the analysis options: its pages (the options and the
// properties) lie above the buttons.
winsys::DialogTemplate AnalyzeOptionsTemplate()
{
    // The control list is empty because the dialog creates its sheet at run time. With a client
    // area 420 high, CreateSheetAboveButtons leaves 376 for the sheet, which has to hold the 300
    // of the options page and the tab strip.
    return dialogtemplates::Make(L"Analysis Options", {0, 0, 400, 420}, {});
}

// The frame of the healing options: its pages (SheetDialogTemplates.cpp) lie above the buttons.
winsys::DialogTemplate HealingOptionsTemplate()
{
    // It is 40 higher than the frame of the analysis options, which leaves the sheet up to 416
    // above the same strip of 44 for the buttons.
    return dialogtemplates::Make(L"Healing Options", {0, 0, 400, 460}, {});
}

winsys::DialogTemplate MeshAnalysisOptionsTemplate()
{
    // The second check box, the edit and the unit label form one row: the edit starts two units
    // higher than the texts so that its taller box lines up with them. The unit label is empty
    // until the dialog fills it.
    return dialogtemplates::Make(L"Surface Mesh Analysis Options", {0, 0, 330, 110},
                          {{IDC_MO_PAIRS, ControlKind::kCheckBox, L"Perform Object Pairs Analysis", {10, 10, 310, 28}, 0},
                           {IDC_MO_IGNORE, ControlKind::kCheckBox, L"Ignore Objects Seperated by greater than",
                            {10, 34, 230, 52}, 0},
                           {IDC_MO_SEPARATION, ControlKind::kEdit, L"", {236, 32, 290, 52}, 0},
                           {IDC_MO_UNIT, ControlKind::kStatic, L"", {294, 34, 326, 52}, 0}});
}

// The window: the sheet of its pages over the placeholder, "Auto zoom to
// selection" and "Close" below it.
winsys::DialogTemplate ModelAnalysisTemplate()
{
    // The placeholder covers the full width down to 376, which is the window's height of 420 less
    // the 44 that CreateSheetAboveButtons keeps free. The check box at 390 lies in that free
    // strip; a change to one of these numbers calls for a change to the others.
    return dialogtemplates::Make(
        L"Model Analysis", {0, 0, 600, 420},
        {{IDC_MA_SHEET_PLACE, ControlKind::kStatic, L"", {0, 0, 600, 376}, 0},
         {IDC_MA_AUTO_ZOOM, ControlKind::kCheckBox, L"Auto zoom to selection", {10, 390, 200, 408}, 0}},
        EndButtons::kClose);
}

winsys::DialogTemplate GeometryAnalysisPageTemplate()
{
    // The findings grid and the log edit have the same rectangle, so only one of them may be
    // visible at a time; the check box at the lower right is there to choose. The text of a grid
    // holds its column titles, separated by tabs.
    return Page(
        L"Objects", {0, 0, 570, 300},
        {{IDC_MA_OBJECTS, ControlKind::kGrid, L"Object\tStatus", {10, 8, 200, 250}, 0},
         {IDC_MA_FINDINGS, ControlKind::kGrid, L"Finding\tEntity\tDetail", {210, 8, 560, 250}, 0},
         {IDC_MA_LOG, ControlKind::kEdit, L"", {210, 8, 560, 250}, 0},
         {IDC_MA_PERFORM, ControlKind::kButton, L"Perform", {10, 258, 80, 280}, 0},
         {IDC_MA_ACTIONS, ControlKind::kComboBox, L"", {86, 258, 300, 278}, CBS_DROPDOWNLIST},
         {IDC_MA_DELETE, ControlKind::kButton, L"Delete", {310, 258, 380, 280}, 0},
         {IDC_MA_LOG_CHECK, ControlKind::kCheckBox, L"Display Object Healing Log", {390, 260, 560, 278}, 0}});
}

// The face groups with their buttons, or (with the log box) the analysed
// sets with the log of the chosen one, in the same place.
winsys::DialogTemplate ContactAnalysisPageTemplate()
{
    // The grid of contacts covers 10 to 560, and the list of sets (10 to 200) with its log (210 to
    // 560) covers the same area. The two labels overlap as well, so a label has to be shown and
    // hidden together with the controls under it. The check box lies outside that area and stays
    // usable in both views.
    return Page(
        L"Objects Misalignment", {0, 0, 570, 300},
        {{IDC_MA_CONTACTS_LABEL, ControlKind::kStatic, L"Alignable Faces", {10, 8, 200, 24}, 0},
         {IDC_MA_CONTACTS, ControlKind::kGrid, L"Object Set\tFaces", {10, 26, 560, 250}, 0},
         {IDC_MA_ALIGN, ControlKind::kButton, L"Align Faces", {10, 258, 110, 280}, 0},
         {IDC_MA_CLEAR_CONTACTS, ControlKind::kButton, L"Clear All Analysis Data", {120, 258, 300, 280}, 0},
         {IDC_MA_SET_LOG_CHECK, ControlKind::kCheckBox, L"Display Log For Object Set", {310, 260, 560, 278}, 0},
         {IDC_MA_OBJECT_SETS_LABEL, ControlKind::kStatic, L"Analyzed Object Sets", {10, 8, 200, 24}, 0},
         {IDC_MA_OBJECT_SETS, ControlKind::kListBox, L"", {10, 26, 200, 250}, 0},
         {IDC_MA_SET_LOG, ControlKind::kEdit, L"", {210, 26, 560, 250}, 0}});
}

winsys::DialogTemplate MeshAnalysisPageTemplate()
{
    // The two radio buttons choose whether single objects or pairs are listed in the left grid. On
    // the right the error grid and the log share one rectangle, as on the other pages, and must be
    // shown in turn.
    return Page(
        L"Surface Mesh (Single/Pairs)", {0, 0, 570, 300},
        {{19358, ControlKind::kStatic, L"Display results for", {10, 8, 140, 24}, 0},
         {IDC_MA_MESH_INDIVIDUAL, ControlKind::kRadioButton, L"Individual Objects", {150, 8, 290, 24}, 0},
         {IDC_MA_MESH_PAIRS, ControlKind::kRadioButton, L"Object Pairs", {300, 8, 420, 24}, 0},
         {IDC_MA_MESH_OBJECTS, ControlKind::kGrid, L"Object\tLast Analysis Status", {10, 30, 250, 250}, 0},
         {IDC_MA_MESH_ERRORS, ControlKind::kGrid, L"Error Type\tError Detail", {260, 30, 560, 250}, 0},
         {IDC_MA_MESH_LOG, ControlKind::kEdit, L"", {260, 30, 560, 250}, 0},
         {IDC_MA_MESH_LOG_CHECK, ControlKind::kCheckBox, L"Display Mesh Analysis log", {10, 260, 250, 278}, 0}});
}

winsys::DialogTemplate LastMeshPageTemplate()
{
    // Three controls share the whole upper area: the error grid, the log, and a static text for a
    // status to show in place of both. The page must keep two of them hidden at any time, or they
    // draw over each other.
    return Page(
        L"Last Simulation Mesh", {0, 0, 570, 300},
        {{IDC_MA_LAST_MESH_ERRORS, ControlKind::kGrid, L"Error Type\tError Detail", {10, 8, 560, 250}, 0},
         {IDC_MA_LAST_MESH_LOG, ControlKind::kEdit, L"", {10, 8, 560, 250}, 0},
         {IDC_MA_LAST_MESH_STATUS, ControlKind::kStatic, L"", {10, 8, 560, 250}, 0},
         {IDC_MA_LAST_MESH_LOG_CHECK, ControlKind::kCheckBox, L"Display Mesh Error Log", {10, 260, 250, 278}, 0}});
}

} // namespace

void AddAnalysisDialogTemplates(winsys::ModuleResources& resources)
{
    // Each template is stored under the id that its dialog or page class passes to its base class;
    // CAnalysisOptionsPage, for one, is built with IDD_ANALYSIS_OPTIONS_PAGE. The registration
    // therefore has to happen before such a dialog is opened, and a new template needs its own
    // line here.
    resources.AddDialog(IDD_ANALYZE_OPTIONS, AnalyzeOptionsTemplate());
    resources.AddDialog(IDD_HEALING_OPTIONS, HealingOptionsTemplate());
    resources.AddDialog(IDD_ANALYSIS_OPTIONS_PAGE, AnalysisOptionsPageTemplate());
    resources.AddDialog(IDD_MODEL_ANALYSIS, ModelAnalysisTemplate());
    resources.AddDialog(IDD_GEOMETRY_ANALYSIS_PAGE, GeometryAnalysisPageTemplate());
    resources.AddDialog(IDD_CONTACT_ANALYSIS_PAGE, ContactAnalysisPageTemplate());
    resources.AddDialog(IDD_MESH_ANALYSIS_PAGE, MeshAnalysisPageTemplate());
    resources.AddDialog(IDD_LAST_MESH_PAGE, LastMeshPageTemplate());
    resources.AddDialog(IDD_MESH_ANALYSIS_OPTIONS, MeshAnalysisOptionsTemplate());
}
