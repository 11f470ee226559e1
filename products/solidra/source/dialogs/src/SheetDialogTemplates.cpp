/*
 * Describes option, clip plane, healing, feature removal and property pages as lists of controls,
 * and registers them together with a few strings. AddSheetDialogResources is the entry point and
 * calls each layout function once. Controls are placed by left, top, right and bottom, with
 * CheckRow and RemovalRow supplying the repeated shapes. Group boxes surround their controls by
 * position alone, so moving a row means checking its frame too. Starting values, enabled states
 * and reactions to clicks are not part of these layouts.
 */
#include <vector>

#include "DialogTemplateBuilder.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/ObjectPropertiesPage.h"
#include "solidra/SheetDialogIDs.h"
#include "winsys/Resources.h"
#include "winsys/WinTypes.h"

namespace {

using winsys::ControlKind;
using SheetControl = winsys::DialogControlTemplate;


// A check box on a row of its own at `top`, from `left` to the page's right part.
SheetControl CheckRow(int id, const wchar_t* text, int top, int left = 14)
{
    // The right edge stays at 330, so a larger left narrows the row instead of shifting it. The
    // default of 14 suits rows inside a group box that starts at 6; rows outside a box pass 8, or
    // 150 to stand beside a caption.
    return {id, ControlKind::kCheckBox, text, {left, top, 330, top + 16}, 0};
}

// The five clone rows are 18 apart and end at 90 + 16 = 106, inside the frame's 112. A sixth at
// 108 would end at 124 and cross into the next frame, which begins at 118.
winsys::DialogTemplate OperationOptionsPage()
{
    // The group boxes share ID 0 and so cannot be addressed one by one; a control whose state is
    // read or set needs an ID of its own.
    return dialogtemplates::Page(L"Operation", {0, 0, 340, 300},
                    {{0, ControlKind::kGroupBox, L"Clone", {6, 4, 334, 112}, 0},
                     CheckRow(IDC_OPT_CLONE_UNITE, L"Clone tool objects before uniting", 18),
                     CheckRow(IDC_OPT_CLONE_SUBTRACT, L"Clone tool objects before subtracting", 36),
                     CheckRow(IDC_OPT_CLONE_INTERSECT, L"Clone tool objects before intersecting", 54),
                     CheckRow(IDC_OPT_CLONE_IMPRINT, L"Clone tool objects before imprinting", 72),
                     CheckRow(IDC_OPT_CLONE_PROJECT, L"Clone tool objects before projecting", 90),
                     {0, ControlKind::kGroupBox, L"Coordinate System", {6, 118, 334, 146}, 0},
                     CheckRow(IDC_OPT_FACE_CS, L"Automatically switch to face coordinate system", 130),
                     {0, ControlKind::kGroupBox, L"Polyline", {6, 152, 334, 198}, 0},
                     CheckRow(IDC_OPT_COVER_LINES, L"Automatically cover closed polylines", 164),
                     CheckRow(IDC_OPT_IMPRINT_WRAPPED, L"Automatically imprint wrapped sheets ", 180),
                     CheckRow(IDC_OPT_SELECT_LAST_CMD, L"Select last command on object select", 208, 8),
                     CheckRow(IDC_OPT_EXPAND_TREE, L"Expand history tree on object select", 228, 8)});
}

// Captions start at 8 and their fields at 150, so a caption that needs more than 142 units would
// run under its field.
winsys::DialogTemplate DisplayOptionsPage()
{
    // CBS_DROPDOWNLIST allows a choice from the list but no typed text. The transparency slider
    // and the edit field beside it are separate controls that nothing here links, so keeping them
    // in step is left to code that handles the page. Opaque and Transparent are placed under the
    // slider's left and right ends, which fixes the direction the user expects.
    return dialogtemplates::Page(
        L"Display", {0, 0, 340, 300},
        {{0, ControlKind::kStatic, L"Default color:", {8, 10, 150, 26}, 0},
         {IDC_OPT_COLOR_LIST, ControlKind::kComboBox, L"", {150, 8, 270, 28}, CBS_DROPDOWNLIST},
         {IDC_OPT_COLOR_BUTTON, ControlKind::kButton, L"", {276, 8, 330, 28}, 0},
         {0, ControlKind::kStatic, L"Default view render mode:", {8, 38, 150, 54}, 0},
         {IDC_OPT_RENDER_MODE, ControlKind::kComboBox, L"", {150, 36, 330, 56}, CBS_DROPDOWNLIST},
         {0, ControlKind::kStatic, L"Default transparency:", {8, 66, 150, 82}, 0},
         {IDC_OPT_TRANSPARENCY_SLIDER, ControlKind::kSlider, L"", {150, 64, 270, 84}, 0},
         {IDC_OPT_TRANSPARENCY, ControlKind::kEdit, L"", {276, 64, 330, 84}, 0},
         {0, ControlKind::kStatic, L"Opaque", {150, 86, 200, 100}, 0},
         {0, ControlKind::kStatic, L"Transparent", {210, 86, 270, 100}, 0},
         CheckRow(IDC_OPT_SHOW_ORIENTATION, L"Show orientation of selected objects", 108, 8),
         CheckRow(IDC_OPT_SHOW_OPERATION_CS, L"Show coordinate system of selected operations", 126, 8),
         CheckRow(IDC_OPT_DYNAMIC_HIGHLIGHT, L"Highlight selection dynamically", 144, 8),
         CheckRow(IDC_OPT_UV_ISOLINES, L"Display UV Isolines", 162, 8),
         {0, ControlKind::kStatic, L"Default tree layout:", {8, 184, 150, 200}, 0},
         CheckRow(IDC_OPT_GROUP_BY_MATERIAL, L"Group objects by material", 184, 150),
         {0, ControlKind::kGroupBox, L"History operations visualization", {6, 208, 334, 264}, 0},
         CheckRow(IDC_OPT_VISUALIZE_HISTORY, L"Visualize history of objects", 222),
         {0, ControlKind::kStatic, L"(Visualization is updated on subsequent history playback)", {14, 242, 330, 258}, 0}});
}

// The six snap boxes stand in two rows of three, at 14, 120 and 230. They repeat the captions of
// the Snap Mode dialog but have IDs of their own, so kSnapBoxes cannot be used to read or set
// them.
winsys::DialogTemplate SnapOptionsPage()
{
    // IDC_OPT_MOUSE_SPIN is a slider only 16 wide that starts at 170, exactly where the pixel
    // field ends, so the two look like one control. Neither a range nor a link to the field is
    // given here. Point and Dialog are the two values of one choice.
    return dialogtemplates::Page(L"Drawing", {0, 0, 340, 300},
                    {{0, ControlKind::kGroupBox, L"Snap Mode", {6, 4, 334, 84}, 0},
                     {IDC_OPT_SNAP_GRID, ControlKind::kCheckBox, L"Grid", {14, 18, 110, 34}, 0},
                     {IDC_OPT_SNAP_VERTEX, ControlKind::kCheckBox, L"Vertex", {120, 18, 220, 34}, 0},
                     {IDC_OPT_SNAP_EDGE_CENTER, ControlKind::kCheckBox, L"Edge Center", {230, 18, 330, 34}, 0},
                     {IDC_OPT_SNAP_FACE_CENTER, ControlKind::kCheckBox, L"Face Center", {14, 40, 110, 56}, 0},
                     {IDC_OPT_SNAP_QUADRANT, ControlKind::kCheckBox, L"Quadrant", {120, 40, 220, 56}, 0},
                     {IDC_OPT_SNAP_ARC_CENTER, ControlKind::kCheckBox, L"Arc Center", {230, 40, 330, 56}, 0},
                     {0, ControlKind::kStatic, L"Mouse Sensitivity:", {8, 96, 120, 112}, 0},
                     {IDC_OPT_MOUSE_PIXELS, ControlKind::kEdit, L"", {120, 94, 170, 114}, 0},
                     {IDC_OPT_MOUSE_SPIN, ControlKind::kSlider, L"Spin1", {170, 94, 186, 114}, 0},
                     {0, ControlKind::kStatic, L"pixels", {192, 96, 250, 112}, 0},
                     CheckRow(IDC_OPT_SHOW_MEASURE, L"Show measure dialog", 124, 8),
                     {0, ControlKind::kGroupBox, L"Operation Data Entry Mode", {6, 148, 334, 210}, 0},
                     {IDC_OPT_POINT_ENTRY, ControlKind::kRadioButton, L"Point", {14, 162, 110, 178}, 0},
                     {IDC_OPT_DIALOG_ENTRY, ControlKind::kRadioButton, L"Dialog", {120, 162, 220, 178}, 0},
                     {0, ControlKind::kStatic, L"Use F3/F4 to switch between point and dialog entry mode ",
                      {14, 186, 330, 202}, 0},
                     CheckRow(IDC_OPT_EDIT_PROPERTY, L"Edit properties of new primitives", 220, 8)});
}

// The custom control gets its headings through its text, separated by tabs: four tabs make five
// columns. Adding or moving a column changes this string, and any code that addresses cells by
// column number must follow.
winsys::DialogTemplate ClipPlanePage()
{
    // The grid's five columns: name, enabled, cap, handle, flipped.
    return dialogtemplates::Page(L"Plane", {0, 0, 340, 200},
                    {{IDC_CLIP_GRID, ControlKind::kCustom, L"Name\tOn\tCap\tHandle\tFlip", {6, 6, 334, 160}, 0},
                     {IDC_CLIP_ADD, ControlKind::kButton, L"Add", {6, 168, 86, 190}, 0},
                     {IDC_CLIP_DELETE, ControlKind::kButton, L"Delete", {96, 168, 176, 190}, 0},
                     {IDC_CLIP_RESET, ControlKind::kButton, L"Reset", {186, 168, 266, 190}, 0}});
}

// The radius slider runs to 330 because no field follows it, while the transparency slider stops
// at 250 to leave room for the edit field from 256 to 330.
winsys::DialogTemplate ClipOptionsPage()
{
    return dialogtemplates::Page(L"Options", {0, 0, 340, 200},
                    {CheckRow(IDC_CLIP_FORCE_OPAQUE, L"Force opaque for unclipped portion", 8, 8),
                     CheckRow(IDC_CLIP_DISABLE_WHEN_DRAWING, L"Disable clip plane when drawing a new clip plane", 28, 8),
                     {0, ControlKind::kStatic, L"Plane handle color:", {8, 52, 140, 68}, 0},
                     {IDC_CLIP_HANDLE_COLOR, ControlKind::kButton, L"", {140, 50, 200, 70}, 0},
                     {0, ControlKind::kStatic, L"Plane handle radius:", {8, 80, 140, 96}, 0},
                     {IDC_CLIP_HANDLE_RADIUS, ControlKind::kSlider, L"", {140, 78, 330, 98}, 0},
                     {IDC_CLIP_SAVE_DEFAULT, ControlKind::kButton, L"Save as Default", {8, 110, 140, 132}, 0},
                     CheckRow(IDC_CLIP_SHOW_CLIPPED, L"Show clipped portion", 142, 8),
                     {0, ControlKind::kStatic, L"Transparency", {8, 162, 90, 178}, 0},
                     {IDC_CLIP_TRANSPARENCY_SLIDER, ControlKind::kSlider, L"", {90, 160, 250, 180}, 0},
                     {IDC_CLIP_TRANSPARENCY, ControlKind::kEdit, L"", {256, 160, 330, 180}, 0}});
}

// A modeless window closed by "Close"; its sheet fills it above the button.
winsys::DialogTemplate ClipPlanesWindow()
{
    // Close carries IDOK, so a click arrives as the OK command and not as one of its own. The two
    // clip pages are 340 by 200 and fit the 360 by 290 area above the button.
    return dialogtemplates::Page(L"Cutplanes", {0, 0, 360, 320},
                    {{IDOK, ControlKind::kButton, L"Close", {280, 290, 350, 312}, 0}});
}

// Holds two sets of radio buttons: the heal type at the top, and Curves, Surfaces and Both lower
// down. Their entries carry no group style, so code that keeps one button per set checked has to
// tell the sets apart by ID.
winsys::DialogTemplate HealingOptionsPage()
{
    // The empty statics 19416 to 19419 stand to the right of four edit fields. Their text has to
    // be set at run time, which is why they have IDs and not 0. The Manual Heal Options frame, 62
    // to 330, encloses the three frames from 78 to 324, so making one of those taller moves
    // everything below it and the outer frame as well.
    return dialogtemplates::Page(L"Healing Options", {0, 0, 380, 340},
                    {
        {19426, ControlKind::kGroupBox, L"Heal Type", {10, 8, 370, 56}, 0},
        {IDC_HO_AUTO, ControlKind::kRadioButton, L"Auto Heal", {20, 26, 120, 44}, 0},
        {IDC_HO_MANUAL, ControlKind::kRadioButton, L"Manual Heal", {130, 26, 240, 44}, 0},
        {IDC_HO_NONE, ControlKind::kRadioButton, L"No Healing", {250, 26, 360, 44}, 0},
        {0, ControlKind::kGroupBox, L"Manual Heal Options", {10, 62, 370, 330}, 0},
        {0, ControlKind::kGroupBox, L"Tolerant Stitching", {20, 78, 360, 150}, 0},
        {IDC_HO_STITCH, ControlKind::kCheckBox, L"Perform Tolerant Stitching", {30, 94, 250, 112}, 0},
        {0, ControlKind::kStatic, L"Stitch Tolerance", {30, 118, 150, 136}, 0},
        {IDC_HO_STITCH_TOL, ControlKind::kEdit, L"", {156, 116, 240, 136}, 0},
        {19416, ControlKind::kStatic, L"", {246, 118, 290, 136}, 0},
        {IDC_HO_STOP, ControlKind::kCheckBox, L"Stop After First Error", {30, 140, 250, 150}, 0},
        {0, ControlKind::kGroupBox, L"Geometry Simplification", {20, 156, 360, 262}, 0},
        {IDC_HO_SIMPLIFY, ControlKind::kCheckBox, L"Perform Geometry Simplification", {30, 172, 250, 190}, 0},
        {0, ControlKind::kStatic, L"Simplification Tolerance", {30, 196, 150, 214}, 0},
        {IDC_HO_SIMPLIFY_TOL, ControlKind::kEdit, L"", {156, 194, 240, 214}, 0},
        {19417, ControlKind::kStatic, L"", {246, 196, 290, 214}, 0},
        {0, ControlKind::kStatic, L"Maximum Generated Radius", {30, 218, 150, 236}, 0},
        {IDC_HO_MAX_RADIUS, ControlKind::kEdit, L"", {156, 216, 240, 236}, 0},
        {19418, ControlKind::kStatic, L"", {246, 218, 290, 236}, 0},
        {IDC_HO_CURVES, ControlKind::kRadioButton, L"Curves", {30, 240, 110, 258}, 0},
        {IDC_HO_SURFACES, ControlKind::kRadioButton, L"Surfaces", {120, 240, 200, 258}, 0},
        {IDC_HO_BOTH, ControlKind::kRadioButton, L"Both", {210, 240, 290, 258}, 0},
        {0, ControlKind::kGroupBox, L"Tighten Gaps", {20, 268, 360, 324}, 0},
        {IDC_HO_TIGHTEN, ControlKind::kCheckBox, L"Perform Tighten Gaps", {30, 284, 250, 302}, 0},
        {0, ControlKind::kStatic, L"Tighten Gaps Within", {30, 304, 150, 322}, 0},
        {IDC_HO_TIGHTEN_WIDTH, ControlKind::kEdit, L"", {156, 302, 240, 322}, 0},
        {19419, ControlKind::kStatic, L"", {246, 304, 290, 322}, 0}});
}

// A check box with its value and unit on one row.
std::vector<SheetControl> RemovalRow(int box, const wchar_t* text, int edit, int unit, int top)
{
    // The order of box, edit field and unit is a rule: FeatureRemovalPage finds the unit as the
    // last of the three. The edit field is 20 high, so rows must be at least that far apart;
    // neighbouring rows there use 22. The unit starts without text.
    return {{box, ControlKind::kCheckBox, text, {20, top, 210, top + 18}, 0},
            {edit, ControlKind::kEdit, L"", {216, top, 300, top + 20}, 0},
            {unit, ControlKind::kStatic, L"", {306, top + 2, 370, top + 18}, 0}};
}

winsys::DialogTemplate FeatureRemovalPage()
{
    std::vector<SheetControl> c = {{0, ControlKind::kGroupBox, L"Feature Removal", {10, 4, 370, 84}, 0}};
    // Appends the three entries of a row in order. It works on c by reference, so rows and single
    // push_back calls can be mixed, and the order of the statements is the order of the controls.
    const auto add = [&c](std::vector<SheetControl> row) { c.insert(c.end(), row.begin(), row.end()); };
    add(RemovalRow(IDC_FR_HOLES, L"Remove Holes. Maximum Radius", IDC_FR_HOLE_RADIUS, IDC_FR_HOLE_UNIT, 18));
    add(RemovalRow(IDC_FR_CHAMFERS, L"Remove Chamfers. Maximum Width", IDC_FR_CHAMFER_WIDTH, IDC_FR_CHAMFER_UNIT, 40));
    add(RemovalRow(IDC_FR_BLENDS, L"Remove Blends. Maximum Radius", IDC_FR_BLEND_RADIUS, IDC_FR_BLEND_UNIT, 62));
    c.push_back({0, ControlKind::kGroupBox, L"Remove Small Entities", {10, 90, 370, 226}, 0});
    add(RemovalRow(IDC_FR_SMALL_EDGES, L"Small Edges. Length Less Than", IDC_FR_EDGE_LENGTH, IDC_FR_EDGE_UNIT, 104));
    add(RemovalRow(IDC_FR_SMALL_FACES, L"Small Faces. Area Less Than", IDC_FR_FACE_AREA, IDC_FR_AREA_UNIT, 126));
    c.push_back({IDC_FR_SLIVER_FACES, ControlKind::kCheckBox, L"Sliver Faces ", {20, 148, 210, 166}, 0});
    c.push_back({0, ControlKind::kGroupBox, L"Sliver Face Width Less Than", {20, 168, 360, 222}, 0});
    // The two radio buttons offer alternative limits: a fraction of the bounding box or a width.
    // Because of the fixed "1 /" before the field, the user enters the denominator, so 100 stands
    // for 1/100 and code that reads the field must divide.
    c.push_back({IDC_FR_BOX_RADIO, ControlKind::kRadioButton, L"Object Bounding Box \nScale Factor", {30, 180, 190, 198}, 0});
    c.push_back({0, ControlKind::kStatic, L"1 /", {196, 182, 214, 198}, 0});
    c.push_back({IDC_FR_SCALE_FACTOR, ControlKind::kEdit, L"", {216, 180, 300, 200}, 0});
    c.push_back({IDC_FR_WIDTH_RADIO, ControlKind::kRadioButton, L"Sliver Edge Width", {30, 200, 190, 218}, 0});
    c.push_back({IDC_FR_SLIVER_WIDTH, ControlKind::kEdit, L"", {216, 200, 300, 220}, 0});
    c.push_back({IDC_FR_WIDTH_UNIT, ControlKind::kStatic, L"", {306, 202, 350, 218}, 0});
    c.push_back({0, ControlKind::kGroupBox, L"Control Object Properties Change", {10, 232, 370, 290}, 0});
    // The unit ID is 0 in these two rows because their text is a fixed sign set below and needs no
    // lookup at run time.
    add(RemovalRow(IDC_FR_AREA_CHANGE, L"Allowable Change In Surface Area", IDC_FR_AREA_PERCENT, 0, 246));
    add(RemovalRow(IDC_FR_VOLUME_CHANGE, L"Allowable Change In Volume", IDC_FR_VOLUME_PERCENT, 0, 268));
    // The list holds 32 entries at this point. The area row takes indexes 26 to 28 and the volume
    // row 29 to 31, so size - 4 = 28 and size - 1 = 31 are the two units. A control appended after
    // these rows, or a change in the number of entries RemovalRow returns, would shift the
    // positions and put the percent sign on the wrong control.
    c[c.size() - 4].text = L"%";
    c[c.size() - 1].text = L"%";
    return dialogtemplates::Page(L"Feature Removal Options", {0, 0, 380, 340}, c);
}

winsys::DialogTemplate ObjectPropertiesPageTemplate()
{
    // One edit field fills the page with a margin of 6: 380 - 6 = 374 and 340 - 6 = 334. Its ID
    // comes from the page class, so class and layout share one definition.
    return dialogtemplates::Page(L"Properties", {0, 0, 380, 340},
                    {{CObjectPropertiesPage::kTextControl, ControlKind::kEdit, L"", {6, 6, 374, 334}, 0}});
}

} // namespace

// An ID here must be the one its dialog or page class uses, as nothing else ties a layout to its
// code. Related pages have equal sizes: 340 by 300 for the three modeler option pages, 340 by 200
// for the two clip pages, and 380 by 340 for healing, feature removal and properties. A page that
// outgrows its neighbours should be resized together with them.
void AddSheetDialogResources(winsys::ModuleResources& resources)
{
    resources.AddString(IDS_MODELER_OPTIONS, L"Modeler Options");
    resources.AddDialog(IDD_OPERATION_OPTIONS, OperationOptionsPage());
    resources.AddDialog(IDD_DISPLAY_OPTIONS, DisplayOptionsPage());
    resources.AddDialog(IDD_SNAP_OPTIONS, SnapOptionsPage());
    resources.AddString(IDS_CLIP_PLANES_TITLE, L"Clip Planes");
    resources.AddString(IDS_SELECT_FACE_OR_PLANE, L"Please select a face or cut plane.");
    resources.AddString(IDS_SELECT_CLIP_PLANE, L"Please select a clip plane in table.");
    resources.AddDialog(IDD_CLIP_PLANE_PAGE, ClipPlanePage());
    resources.AddDialog(IDD_CLIP_OPTIONS_PAGE, ClipOptionsPage());
    resources.AddDialog(IDD_CLIP_PLANES, ClipPlanesWindow());
    resources.AddDialog(IDD_HEALING_OPTIONS_PAGE, HealingOptionsPage());
    resources.AddDialog(IDD_FEATURE_REMOVAL_PAGE, FeatureRemovalPage());
    // The template ID is a constant of the page class, like the ID of the text control inside the
    // layout.
    resources.AddDialog(CObjectPropertiesPage::kTemplate, ObjectPropertiesPageTemplate());
}
