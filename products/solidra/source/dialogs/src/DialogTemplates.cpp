/*
 * Builds the module's dialog templates in code and registers each one under its resource id. A
 * builder lists its controls as id, kind, text, rectangle and style, then passes them to Make,
 * which adds the end buttons, or to Page, which adds none. Small helpers return the controls of
 * one row, and Rows joins such rows into one list. Rectangles are given as left, top, right and
 * bottom, not as width and height, and positions are fixed by hand, so moving a row means checking
 * what lies below it. A control with id 0 is one that cannot be looked up by an id of its own.
 */
#include <initializer_list>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "solidra/DialogResourceIDs.h"
#include "winsys/Resources.h"
#include "winsys/WinTypes.h"

namespace dialogtemplates {

std::vector<winsys::DialogControlTemplate> OkCancelAt(int top, int width)
{
    using winsys::ControlKind;
    // Both buttons are 60 wide and stand 15 from the middle. For a width of 320 the middle is 160,
    // so OK spans 85 to 145 and Cancel 175 to 235. Below a width of 150 the left edge of OK would
    // be negative.
    const int middle = width / 2;
    return {{IDOK, ControlKind::kButton, L"OK", {middle - 75, top, middle - 15, top + 22}, 0},
            {IDCANCEL, ControlKind::kButton, L"Cancel", {middle + 15, top, middle + 75, top + 22}, 0}};
}

winsys::DialogTemplate Page(const wchar_t* caption, winsys::Rect rect,
                            std::vector<winsys::DialogControlTemplate> controls)
{
    winsys::DialogTemplate d;
    d.caption = caption;
    d.rect = rect;
    // The list is taken by value and moved into the template, so a caller that passes a temporary
    // or moves its own list avoids a copy; the order of the controls is kept.
    d.controls = std::move(controls);
    return d;
}

winsys::DialogTemplate Make(const wchar_t* caption, winsys::Rect rect,
                            std::vector<winsys::DialogControlTemplate> controls, EndButtons buttons)
{
    winsys::DialogTemplate d = Page(caption, rect, std::move(controls));
    // The rectangle's bottom and right edges stand in for height and width, which holds because
    // the templates here start at 0,0. For {0, 0, 260, 90} the buttons run from 58 to 80 and leave
    // 10 below them, so the other controls should end at or above 58.
    const int top = rect.bottom - 32;
    if (buttons == EndButtons::kClose) {
        // This variant is set from the right edge instead of the middle: in a dialog 260 wide it
        // spans 185 to 250, leaving a margin of 10.
        d.controls.push_back({IDCANCEL, winsys::ControlKind::kButton, L"Close",
                              {rect.right - 75, top, rect.right - 10, top + 22}, 0});
        return d;
    }
    for (winsys::DialogControlTemplate& c : OkCancelAt(top, rect.right))
        d.controls.push_back(c);
    return d;
}

} // namespace dialogtemplates

namespace {

using dialogtemplates::Make;
using dialogtemplates::Page;
using dialogtemplates::OkCancelAt;
using winsys::ControlKind;
using Control = winsys::DialogControlTemplate;

// The columns of a row of a value beside its unit combo box: the label from
// the left margin to the value's left edge, the value, a gap, the units.
struct ValueColumns {
    int valueLeft;
    int valueRight;
    // The unit box starts 6 to the right of valueRight, so this must be larger than valueRight + 6
    // for the box to have any width.
    int unitsRight;
};

// A labelled value (an edit, or the edit of a combo box) and its unit combo
// box (a list: a unit is chosen, not typed) on one row whose controls start
// at `top`.
std::vector<Control> ValueRow(const wchar_t* label, int top, int value, int units, ValueColumns at,
                              ControlKind valueKind = ControlKind::kEdit)
{
    // The order label, value, units is relied on by ThickenSheetTemplate, which changes the first
    // entry. With top 38 and kNarrowValue the label spans 10 to 100, the value 100 to 180 and the
    // units 186 to 250. The label is 16 high and starts 2 lower, which centres it on the boxes of
    // height 20.
    return {{0, ControlKind::kStatic, label, {10, top + 2, at.valueLeft, top + 18}, 0},
            {value, valueKind, L"", {at.valueLeft, top, at.valueRight, top + 20}, 0},
            {units, ControlKind::kComboBox, L"", {at.valueRight + 6, top, at.unitsRight, top + 20}, CBS_DROPDOWNLIST}};
}

// Joins rows of controls into one list.
std::vector<Control> Rows(std::initializer_list<std::vector<Control>> rows)
{
    // Rows are appended in the order given. The elements of an initializer_list are const, so the
    // controls are copied, not moved.
    std::vector<Control> all;
    for (const std::vector<Control>& row : rows)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

// Made for dialogs 260 wide: the units end at 250 and leave a right margin of 10.
constexpr ValueColumns kNarrowValue = {100, 180, 250};
// Made for a dialog 300 wide, with 10 more for the label and for the value than in kNarrowValue.
constexpr ValueColumns kWideValue = {110, 200, 290};

winsys::DialogTemplate BooleanTemplate()
{
    // The two lists mirror each other, 10 to 140 and 180 to 310, and the arrow buttons fill the
    // gap between them. The "-" and "Tool Parts" labels have ids and so can be changed at run
    // time, while "Blank Parts" is fixed. Both lists allow several entries to be selected, so a
    // whole group can be moved at once.
    return Make(L"Subtract", {0, 0, 320, 260},
                {{0, ControlKind::kStatic, L"Blank Parts", {10, 8, 140, 22}, 0},
                 {IDC_ARROW_LABEL, ControlKind::kStatic, L"-", {150, 8, 170, 22}, 0},
                 {IDC_TOOL_LABEL, ControlKind::kStatic, L"Tool Parts", {180, 8, 310, 22}, 0},
                 {IDC_BLANK_LIST, ControlKind::kListBox, L"", {10, 24, 140, 160}, LBS_EXTENDEDSEL},
                 {IDC_TOOL_LIST, ControlKind::kListBox, L"", {180, 24, 310, 160}, LBS_EXTENDEDSEL},
                 {IDC_BLANK_TO_TOOL, ControlKind::kButton, L"-->", {145, 64, 175, 86}, 0},
                 {IDC_TOOL_TO_BLANK, ControlKind::kButton, L"<--", {145, 96, 175, 118}, 0},
                 {IDC_BLANK_PATTERN, ControlKind::kEdit, L"", {10, 166, 140, 186}, 0},
                 {IDC_TOOL_PATTERN, ControlKind::kEdit, L"", {180, 166, 310, 186}, 0},
                 {IDC_CLONE_TOOLS, ControlKind::kCheckBox, L"Clone tool objects before operation",
                  {10, 194, 310, 212}, 0}});
}

// Shared by the Split and Section dialogs, which therefore read the plane from the same three ids
// and differ here in the label alone. The row is fixed at 10 to 26, so it has to be the first one,
// and it needs a width of at least 260.
std::vector<Control> PlaneRadios(const wchar_t* label)
{
    return {{0, ControlKind::kStatic, label, {10, 10, 110, 26}, 0},
            {IDC_PLANE_XY, ControlKind::kRadioButton, L"XY", {110, 10, 160, 26}, 0},
            {IDC_PLANE_YZ, ControlKind::kRadioButton, L"YZ", {160, 10, 210, 26}, 0},
            {IDC_PLANE_XZ, ControlKind::kRadioButton, L"XZ", {210, 10, 260, 26}, 0}};
}

winsys::DialogTemplate SplitTemplate()
{
    // The plane, the side to keep and the objects to split are three independent choices. The
    // template tells them apart by id and position alone, as the radio buttons carry no style that
    // marks a group.
    std::vector<Control> c = PlaneRadios(L"Split plane:");
    for (const Control& more : std::initializer_list<Control>{
             {0, ControlKind::kStatic, L"Keep fragments:", {10, 36, 110, 52}, 0},
             {IDC_SIDE_POSITIVE, ControlKind::kRadioButton, L"Positive side", {110, 36, 210, 52}, 0},
             {IDC_SIDE_NEGATIVE, ControlKind::kRadioButton, L"Negative side", {110, 54, 210, 70}, 0},
             {IDC_SIDE_BOTH, ControlKind::kRadioButton, L"Both", {110, 72, 210, 88}, 0},
             {0, ControlKind::kStatic, L"Split objects:", {10, 98, 110, 114}, 0},
             {IDC_SPLIT_ENTIRE, ControlKind::kRadioButton, L"Split entire selection", {110, 98, 330, 114}, 0},
             {IDC_SPLIT_CROSSING, ControlKind::kRadioButton, L"Split objects crossing split plane",
              {110, 116, 330, 132}, 0}})
        c.push_back(more);
    // The last radio button ends at 132 and the end buttons start at 180 - 32 = 148, so a further
    // option at the spacing of 18 would run into them.
    return Make(L"Split", {0, 0, 340, 180}, c);
}

// The caller chooses the id of the edit, but the unit box is IDC_LENGTH_UNITS in each of these
// dialogs, so code that handles the units can be the same for all of them. The single row ends at
// 30, well above the end buttons at 58.
winsys::DialogTemplate LengthTemplate(const wchar_t* caption, int edit, const wchar_t* label)
{
    return Make(caption, {0, 0, 260, 90}, ValueRow(label, 10, edit, IDC_LENGTH_UNITS, kNarrowValue));
}

winsys::DialogTemplate ChamferTemplate()
{
    // The setback row is added after Make, so the height stays at 90 and the row follows the end
    // buttons in the list. It spans 38 to 58 and just touches the buttons, which start at 58. Its
    // styles do not hide it, so that is left to the code that runs the dialog.
    winsys::DialogTemplate d = LengthTemplate(L"Chamfer Properties", IDC_CHAMFER_EDIT, L"Chamfer value:");
    // The setback row of the template stays hidden for the chamfer.
    for (const Control& hidden : ValueRow(L"Setback distance:", 38, IDC_SETBACK_EDIT, IDC_SETBACK_UNITS, kNarrowValue))
        d.controls.push_back(hidden);
    return d;
}

winsys::DialogTemplate FilletTemplate()
{
    // The height is 90 + 28, one row more than LengthTemplate, which moves the end buttons down to
    // 86 and leaves the setback row, ending at 58, in clear space.
    return Make(L"Fillet Properties", {0, 0, 260, 118},
                Rows({ValueRow(L"Fillet Radius:", 10, IDC_RADIUS_EDIT, IDC_LENGTH_UNITS, kNarrowValue),
                      ValueRow(L"Setback distance:", 38, IDC_SETBACK_EDIT, IDC_SETBACK_UNITS, kNarrowValue)}));
}

winsys::DialogTemplate UnitsTemplate()
{
    // The list style keeps the user to the units offered; a name cannot be typed in.
    return Make(L"Set Model Units", {0, 0, 240, 110},
                {{0, ControlKind::kStatic, L"Select units:", {10, 12, 90, 28}, 0},
                 {IDC_UNITS_COMBO, ControlKind::kComboBox, L"", {90, 10, 230, 30}, CBS_DROPDOWNLIST},
                 {IDC_RESCALE, ControlKind::kCheckBox, L"Rescale to new units", {10, 40, 230, 56}, 0}});
}

winsys::DialogTemplate RotateTemplate()
{
    // The axis row has the same ids and places as AxisRadios(10), so a change to one of them
    // should be matched in the other. The angle is a combo box without the list style, so a value
    // can be typed as well as picked.
    return Make(L"Rotate", {0, 0, 280, 100},
                Rows({{{0, ControlKind::kStatic, L"Axis:", {10, 12, 60, 28}, 0},
                       {IDC_AXIS_X, ControlKind::kRadioButton, L"X", {60, 10, 100, 28}, 0},
                       {IDC_AXIS_Y, ControlKind::kRadioButton, L"Y", {100, 10, 140, 28}, 0},
                       {IDC_AXIS_Z, ControlKind::kRadioButton, L"Z", {140, 10, 180, 28}, 0}},
                      ValueRow(L"Angle:", 38, IDC_ANGLE_VALUE, IDC_ANGLE_UNITS, {60, 180, 270},
                               ControlKind::kComboBox)}));
}

winsys::DialogTemplate ScaleTemplate()
{
    std::vector<Control> c;
    const wchar_t* const labels[] = {L"Scale factor for X:", L"Scale factor for Y:", L"Scale factor for Z:"};
    // The ids must stay in the same order as the labels, since both arrays are read with one
    // index.
    const int combos[] = {IDC_SCALE_X, IDC_SCALE_Y, IDC_SCALE_Z};
    // Rows are 28 apart, a box of 20 and a gap of 8. The last one, with i = 2, has its combo box
    // at 66 to 86, above the end buttons at 98.
    for (int i = 0; i < 3; ++i) {
        c.push_back({0, ControlKind::kStatic, labels[i], {10, 12 + 28 * i, 130, 28 + 28 * i}, 0});
        c.push_back({combos[i], ControlKind::kComboBox, L"", {130, 10 + 28 * i, 270, 30 + 28 * i}, 0});
    }
    return Make(L"Scale", {0, 0, 280, 130}, c);
}

winsys::DialogTemplate SelectObjectTemplate()
{
    // The "Select" button beside the pattern has an id of its own and is separate from OK, which
    // Make adds below it with its usual text.
    return Make(L"Select Object", {0, 0, 240, 300},
                {{IDC_OBJECT_LIST, ControlKind::kListBox, L"", {10, 10, 230, 200}, LBS_EXTENDEDSEL},
                 {IDC_NAME_PATTERN, ControlKind::kEdit, L"", {10, 210, 160, 230}, 0},
                 {IDC_SELECT_MENU, ControlKind::kButton, L"Select", {166, 210, 230, 230}, 0}});
}

winsys::DialogTemplate SelectFaceTemplate()
{
    // The object list has no selection style and takes one entry, while the face list takes
    // several: the user picks one object and then any number of its faces.
    return Make(L"Select Face", {0, 0, 300, 260},
                {{0, ControlKind::kStatic, L"Object name:", {10, 10, 140, 26}, 0},
                 {IDC_OBJECT_LIST, ControlKind::kListBox, L"", {10, 28, 140, 210}, 0},
                 {0, ControlKind::kStatic, L"Face ID:", {160, 10, 290, 26}, 0},
                 {IDC_FACE_LIST, ControlKind::kListBox, L"", {160, 28, 290, 210}, LBS_EXTENDEDSEL}});
}

// A dialog whose OK button reads "Select".
winsys::DialogTemplate WithSelectButton(winsys::DialogTemplate d)
{
    // Has to run on a finished template, because the OK button exists only after Make has added
    // it. The id stays IDOK, so the button is still handled as OK and just its text differs.
    for (Control& c : d.controls)
        if (c.id == IDOK)
            c.text = L"Select";
    return d;
}

winsys::DialogTemplate SelectCSTemplate()
{
    // The list has no extended selection style, so one coordinate system can be chosen at a time.
    return WithSelectButton(Make(L"Select Coordinate System", {0, 0, 260, 240},
                                 {{IDC_CS_LIST, ControlKind::kListBox, L"", {10, 10, 250, 190}, 0}}));
}

winsys::DialogTemplate SelectFaceCSTemplate()
{
    // Unlike SelectCSTemplate this dialog keeps the plain OK text, and its list starts at 28
    // instead of 10 to make room for the prompt.
    return Make(L"Select CS", {0, 0, 260, 240},
                {{0, ControlKind::kStatic, L"Select one of the face coordinate systems:", {10, 10, 250, 26}, 0},
                 {IDC_FACE_CS_LIST, ControlKind::kListBox, L"", {10, 28, 250, 190}, 0}});
}

winsys::DialogTemplate SelectEntityListTemplate()
{
    // Several entity lists can be selected at once here, unlike in the coordinate system dialogs
    // of the same size.
    return WithSelectButton(
        Make(L"Reassign Entity List", {0, 0, 260, 240},
             {{IDC_ENTITY_LIST_LIST, ControlKind::kListBox, L"", {10, 10, 250, 190}, LBS_EXTENDEDSEL}}));
}

winsys::DialogTemplate SweepAxisTemplate()
{
    // The axis buttons have ids of their own, not the IDC_AXIS ids of the Rotate dialog, so code
    // written for one set does not find the other. The five rows start at 10, 38, 66, 94 and 122;
    // the last ends at 142, above the end buttons at 178. The segments label is wider than the
    // column, so its edit starts at 130 instead of 110.
    return Make(L"Sweep Around Axis", {0, 0, 300, 210},
                Rows({{{0, ControlKind::kStatic, L"Sweep axis:", {10, 12, 110, 28}, 0},
                       {IDC_SWEEP_AXIS_X, ControlKind::kRadioButton, L"X", {110, 10, 150, 28}, 0},
                       {IDC_SWEEP_AXIS_Y, ControlKind::kRadioButton, L"Y", {150, 10, 190, 28}, 0},
                       {IDC_SWEEP_AXIS_Z, ControlKind::kRadioButton, L"Z", {190, 10, 230, 28}, 0}},
                      ValueRow(L"Angle of sweep:", 38, IDC_SWEEP_ANGLE, IDC_SWEEP_ANGLE_UNITS, kWideValue),
                      ValueRow(L"Draft angle:", 66, IDC_DRAFT_ANGLE, IDC_DRAFT_ANGLE_UNITS, kWideValue),
                      {{0, ControlKind::kStatic, L"Draft type:", {10, 96, 110, 112}, 0},
                       {IDC_DRAFT_TYPE, ControlKind::kComboBox, L"", {110, 94, 200, 114}, CBS_DROPDOWNLIST},
                       {0, ControlKind::kStatic, L"Number of segments:", {10, 124, 130, 140}, 0},
                       {IDC_SWEEP_SEGMENTS, ControlKind::kEdit, L"", {130, 122, 200, 142}, 0}}}));
}

winsys::DialogTemplate SweepVectorTemplate()
{
    // The draft angle is an editable combo box here, whereas the axis and path dialogs use a plain
    // edit, so the control has to be read as a combo box. It also has an id of its own, but the
    // draft type shares IDC_DRAFT_TYPE with the other two.
    return Make(L"Sweep along vector", {0, 0, 280, 110},
                Rows({ValueRow(L"Draft angle:", 10, IDC_SWEEP_VECTOR_DRAFT, IDC_SWEEP_VECTOR_DRAFT_UNITS,
                               {100, 180, 270}, ControlKind::kComboBox),
                      {{0, ControlKind::kStatic, L"Draft type:", {10, 40, 100, 56}, 0},
                       {IDC_DRAFT_TYPE, ControlKind::kComboBox, L"", {100, 38, 180, 58}, CBS_DROPDOWNLIST}}}));
}

winsys::DialogTemplate SweepPathTemplate()
{
    // The draft angle uses the same id as in the axis dialog but its unit box does not: it is
    // IDC_PATH_DRAFT_UNITS here and IDC_DRAFT_ANGLE_UNITS there. Shared code must not assume that
    // the two ids go together.
    return Make(L"Sweep along path", {0, 0, 280, 150},
                Rows({ValueRow(L"Angle of twist:", 10, IDC_TWIST_ANGLE, IDC_TWIST_ANGLE_UNITS, {100, 180, 270}),
                      ValueRow(L"Draft angle:", 38, IDC_DRAFT_ANGLE, IDC_PATH_DRAFT_UNITS, {100, 180, 270}),
                      {{0, ControlKind::kStatic, L"Draft type:", {10, 68, 100, 84}, 0},
                       {IDC_DRAFT_TYPE, ControlKind::kComboBox, L"", {100, 66, 180, 86}, CBS_DROPDOWNLIST}}}));
}

winsys::DialogTemplate GridSpacingTemplate()
{
    // The two group boxes are frames drawn around controls that are appended further down. They
    // span 76 to 170, and the spacing rows have to stay inside those limits.
    std::vector<Control> c = {
        {0, ControlKind::kStatic, L"Grid type:", {10, 10, 80, 26}, 0},
        {IDC_GRID_CARTESIAN, ControlKind::kRadioButton, L"Cartesian", {80, 10, 160, 26}, 0},
        {IDC_GRID_POLAR, ControlKind::kRadioButton, L"Polar", {160, 10, 240, 26}, 0},
        {0, ControlKind::kStatic, L"Grid style:", {10, 30, 80, 46}, 0},
        {IDC_GRID_DOT, ControlKind::kRadioButton, L"Dot", {80, 30, 160, 46}, 0},
        {IDC_GRID_LINE, ControlKind::kRadioButton, L"Line", {160, 30, 240, 46}, 0},
        {IDC_GRID_AUTO, ControlKind::kCheckBox, L"Auto adjust density to:", {10, 52, 170, 68}, 0},
        {IDC_GRID_DENSITY, ControlKind::kEdit, L"", {170, 50, 220, 70}, 0},
        {0, ControlKind::kStatic, L"pixels", {226, 52, 270, 68}, 0},
        {0, ControlKind::kGroupBox, L"Cartesian", {10, 76, 150, 170}, 0},
        {0, ControlKind::kGroupBox, L"Polar", {160, 76, 300, 170}, 0},
        {IDC_GRID_VISIBLE, ControlKind::kCheckBox, L"Grid Visible", {10, 176, 150, 192}, 0},
        {IDC_GRID_SAVE_DEFAULT, ControlKind::kButton, L"Save As Default", {170, 174, 300, 196}, 0}};
    // These labels have ids, unlike most labels in the file, so they can be enabled or disabled
    // together with their edits. The three arrays share one index and must keep the same order.
    const int labels[] = {IDC_GRID_DX_LABEL, IDC_GRID_DY_LABEL, IDC_GRID_DZ_LABEL};
    const int edits[] = {IDC_GRID_DX, IDC_GRID_DY, IDC_GRID_DZ};
    const wchar_t* const names[] = {L"dX:", L"dY:", L"dZ:"};
    // Rows are 26 apart inside the Cartesian frame. For i = 2 the edit spans 142 to 162, which
    // leaves 8 above the frame's lower edge at 170.
    for (int i = 0; i < 3; ++i) {
        c.push_back({labels[i], ControlKind::kStatic, names[i], {20, 92 + 26 * i, 50, 108 + 26 * i}, 0});
        c.push_back({edits[i], ControlKind::kEdit, L"", {50, 90 + 26 * i, 140, 110 + 26 * i}, 0});
    }
    // The polar rows use the heights of the first two Cartesian rows, 90 and 116, so both frames
    // line up across the dialog.
    c.push_back({IDC_GRID_DR_LABEL, ControlKind::kStatic, L"dR:", {170, 92, 220, 108}, 0});
    c.push_back({IDC_GRID_DR, ControlKind::kEdit, L"", {220, 90, 290, 110}, 0});
    c.push_back({IDC_GRID_DTHETA_LABEL, ControlKind::kStatic, L"dTheta:", {170, 118, 220, 134}, 0});
    c.push_back({IDC_GRID_DTHETA, ControlKind::kEdit, L"", {220, 116, 290, 136}, 0});
    return Make(L"Grid Spacing", {0, 0, 310, 240}, c);
}

// The measure window: the results fill it above "Close".
winsys::DialogTemplate MeasureDataTemplate()
{
    // Page is used because the one button sits in the middle and is IDOK despite its text, whereas
    // Make would place an IDCANCEL button at the right. The text box is read-only and multiline,
    // so results can be copied but not changed.
    return Page(L"Measure Data", {0, 0, 320, 240},
                    {{IDC_MEASURE_TEXT, ControlKind::kEdit, L"", {8, 8, 312, 198}, ES_MULTILINE | ES_READONLY},
                     {IDOK, ControlKind::kButton, L"Close", {130, 208, 190, 230}, 0}});
}

winsys::DialogTemplate CreateLineTemplate()
{
    // The text is blank here because its wording comes at run time: ShowDialog in the dialog
    // manager passes it to the dialog before each show. Cancel is the sole button, centred on 170
    // in a width of 340.
    return Page(L"Create Line", {0, 0, 340, 110},
                    {{IDC_CREATE_LINE_TEXT, ControlKind::kStatic, L"", {10, 10, 330, 64}, 0},
                     {IDCANCEL, ControlKind::kButton, L"Cancel", {140, 76, 200, 98}, 0}});
}

// A count typed in an edit beside its spinner.
std::vector<Control> CountRow(const wchar_t* label, int top, int edit, int spin)
{
    // The spinner is described with the slider kind and starts at 200, exactly where the edit
    // ends, so the two look like one control. Moving the edit means moving the spinner too.
    return {{0, ControlKind::kStatic, label, {10, top + 2, 140, top + 18}, 0},
            {edit, ControlKind::kEdit, L"", {140, top, 200, top + 20}, 0},
            {spin, ControlKind::kSlider, L"Spin1", {200, top, 216, top + 20}, 0}};
}

// Shown by both duplicate dialogs through AttachRows, so a change of wording reaches both of them.
const wchar_t* const kAttachNote =
    L"NOTE:  When 'Attach to Original Object' is selected, face/edge assignments (e.g. boundaries/excitations) on "
    L"duplicates will be lost, to ensure model consistency, when 'Total Number' is edited.";

std::vector<Control> AttachRows(int top)
{
    // The rows take up 80 from `top`, most of it for the wrapped note. From 40 they end at 120,
    // from 94 at 174; a longer note needs a taller box and a taller dialog in both places.
    return {{IDC_DUP_ATTACH, ControlKind::kCheckBox, L"Attach To Original Object:", {10, top, 270, top + 16}, 0},
            {0, ControlKind::kStatic, kAttachNote, {10, top + 20, 270, top + 80}, 0}};
}

std::vector<Control> AxisRadios(int top)
{
    // The row ends at 180 and is 18 high. The ids are those of the Rotate dialog, so one routine
    // can read the axis in both.
    return {{0, ControlKind::kStatic, L"Axis:", {10, top + 2, 60, top + 18}, 0},
            {IDC_AXIS_X, ControlKind::kRadioButton, L"X", {60, top, 100, top + 18}, 0},
            {IDC_AXIS_Y, ControlKind::kRadioButton, L"Y", {100, top, 140, top + 18}, 0},
            {IDC_AXIS_Z, ControlKind::kRadioButton, L"Z", {140, top, 180, top + 18}, 0}};
}

// Fixed at 10 to 28, so it serves as the first row of the Helix and Spiral dialogs, whose next row
// starts at 38.
std::vector<Control> TurnRadios()
{
    return {{0, ControlKind::kStatic, L"Turn Direction:", {10, 12, 110, 28}, 0},
            {IDC_RIGHT_HAND, ControlKind::kRadioButton, L"Right hand", {110, 10, 190, 28}, 0},
            {IDC_LEFT_HAND, ControlKind::kRadioButton, L"Left hand", {190, 10, 270, 28}, 0}};
}

// The label column runs to 150 so that "Radius Change Per Turn:" fits, and the units end 10 short
// of the dialog width of 310.
constexpr ValueColumns kHelixValue = {150, 230, 300};

winsys::DialogTemplate HelixTemplate()
{
    // The turns have a unit box like the lengths, since ValueRow always adds one. The segment row
    // ends at 142 and the end buttons start at 158, so its place stays empty while the row is
    // hidden.
    std::vector<Control> c =
        Rows({TurnRadios(),
              ValueRow(L"Pitch:", 38, IDC_HELIX_PITCH, IDC_HELIX_PITCH_UNITS, kHelixValue, ControlKind::kComboBox),
              ValueRow(L"Turns:", 66, IDC_HELIX_TURNS, IDC_HELIX_TURNS_UNITS, kHelixValue, ControlKind::kComboBox),
              ValueRow(L"Radius Change Per Turn:", 94, IDC_HELIX_RADIUS_CHANGE, IDC_HELIX_RADIUS_UNITS, kHelixValue,
                       ControlKind::kComboBox),
              // The segments per turn: live, but hidden by the dialog (no label).
              {{IDC_SEGMENT_COUNT, ControlKind::kEdit, L"", {150, 122, 230, 142}, 0},
               {IDC_SEGMENT_SPIN, ControlKind::kSlider, L"Spin1", {230, 122, 246, 142}, 0}}});
    return Make(L"Helix", {0, 0, 310, 190}, c);
}

winsys::DialogTemplate SpiralTemplate()
{
    // The units of the radius change use IDC_HELIX_PITCH_UNITS, not the id that the Helix dialog
    // gives to its own radius units. The turns and the hand buttons have the same ids in both
    // dialogs.
    return Make(L"Spiral", {0, 0, 310, 160},
                Rows({TurnRadios(),
                      ValueRow(L"Radius Change:", 38, IDC_SPIRAL_RADIUS_CHANGE, IDC_HELIX_PITCH_UNITS, kHelixValue,
                               ControlKind::kComboBox),
                      ValueRow(L"Turns:", 66, IDC_HELIX_TURNS, IDC_HELIX_TURNS_UNITS, kHelixValue,
                               ControlKind::kComboBox)}));
}

// The units end at 260, which leaves 10 in the dialog width of 270 and lines up with the right
// edge of the type box and the pictures.
constexpr ValueColumns kWireValue = {90, 190, 260};

winsys::DialogTemplate BondwireTemplate()
{
    // The three pictures lie in the same rectangle, so showing the one for the chosen type means
    // hiding the other two. The value rows start at 168 and follow every 28, ending with beta at
    // 280 to 300.
    std::vector<Control> c = Rows(
        {{{0, ControlKind::kStatic, L"Type:", {10, 12, 90, 28}, 0},
          {IDC_WIRE_TYPE, ControlKind::kComboBox, L"", {90, 10, 260, 30}, CBS_DROPDOWNLIST},
          {IDC_WIRE_PICTURE_4POINT, ControlKind::kStatic, L"", {10, 40, 260, 130}, 0},
          {IDC_WIRE_PICTURE_5POINT, ControlKind::kStatic, L"", {10, 40, 260, 130}, 0},
          {IDC_WIRE_PICTURE_LOW, ControlKind::kStatic, L"", {10, 40, 260, 130}, 0}},
         {{0, ControlKind::kStatic, L"No. of Facets:", {10, 142, 90, 158}, 0},
          {IDC_WIRE_FACETS, ControlKind::kEdit, L"", {90, 140, 170, 160}, 0},
          {IDC_WIRE_FACETS_SPIN, ControlKind::kSlider, L"Spin1", {170, 140, 186, 160}, 0}},
         ValueRow(L"diameter:", 168, IDC_WIRE_DIAMETER, IDC_WIRE_DIAMETER_UNITS, kWireValue, ControlKind::kComboBox),
         ValueRow(L"h1:", 196, IDC_WIRE_H1, IDC_WIRE_H1_UNITS, kWireValue, ControlKind::kComboBox),
         ValueRow(L"h2:", 224, IDC_WIRE_H2, IDC_WIRE_H2_UNITS, kWireValue, ControlKind::kComboBox),
         ValueRow(L"alpha:", 252, IDC_WIRE_ALPHA, IDC_WIRE_ALPHA_UNITS, kWireValue, ControlKind::kComboBox),
         ValueRow(L"beta:", 280, IDC_WIRE_BETA, IDC_WIRE_BETA_UNITS, kWireValue, ControlKind::kComboBox)});
    // The angle rows' labels have ids of their own: the dialog disables them.
    for (Control& control : c) {
        // ValueRow gives its labels id 0, so these two are found by their text. The text must
        // match the labels passed above exactly: if one is reworded in a single place, its id
        // stays 0 and the dialog can no longer reach it.
        if (control.kind == ControlKind::kStatic && control.text == L"alpha:")
            control.id = IDC_WIRE_ALPHA_LABEL;
        if (control.kind == ControlKind::kStatic && control.text == L"beta:")
            control.id = IDC_WIRE_BETA_LABEL;
    }
    return Make(L"Bondwires", {0, 0, 270, 350}, c);
}

// The X, Y and Z rows of the equation dialogs: a label, a combo box and a
// "..." button that opens the equation editor.
std::vector<Control> ExpressionRows(const wchar_t* const (&labels)[3])
{
    // The parameter is a reference to an array of exactly three labels, so a list of another
    // length does not compile. Rows start at 10, 38 and 66, and the equation dialogs continue at
    // 94, the next step of 28.
    std::vector<Control> c;
    const int combos[] = {IDC_EQ_X, IDC_EQ_Y, IDC_EQ_Z};
    const int buttons[] = {IDC_EQ_X_EDIT, IDC_EQ_Y_EDIT, IDC_EQ_Z_EDIT};
    for (int i = 0; i < 3; ++i) {
        const int top = 10 + 28 * i;
        c.push_back({0, ControlKind::kStatic, labels[i], {10, top + 2, 80, top + 18}, 0});
        c.push_back({combos[i], ControlKind::kComboBox, L"", {80, top, 270, top + 20}, 0});
        // The button takes the index of its combo box, so the ids in both arrays must stay in X,
        // Y, Z order for each "..." to edit the expression beside it.
        c.push_back({buttons[i], ControlKind::kButton, L"...", {276, top, 306, top + 20}, 0});
    }
    return c;
}

winsys::DialogTemplate EquationCurveTemplate()
{
    // The parameter name _t in these labels is the variable that the user writes in the
    // expressions, and the range rows below name it in the same way.
    const wchar_t* const expressions[] = {L"X(_t) = ", L"Y(_t) = ", L"Z(_t) = "};
    std::vector<Control> c = ExpressionRows(expressions);
    const wchar_t* const labels[] = {L"Start _t: ", L"End _t:", L"Points:"};
    const int combos[] = {IDC_EQ_T_START, IDC_EQ_T_END, IDC_EQ_POINTS};
    // Continues the spacing of the expression rows. The last row, for the points, spans 150 to 170
    // and the end buttons start at 188.
    for (int i = 0; i < 3; ++i) {
        const int top = 94 + 28 * i;
        c.push_back({0, ControlKind::kStatic, labels[i], {10, top + 2, 80, top + 18}, 0});
        c.push_back({combos[i], ControlKind::kComboBox, L"", {80, top, 270, top + 20}, 0});
    }
    return Make(L"Equation Based Curve", {0, 0, 320, 220}, c);
}

winsys::DialogTemplate EquationSurfaceTemplate()
{
    const wchar_t* const expressions[] = {L"X(_u, _v) = ", L"Y(_u, _v) = ", L"Z(_u, _v) = "};
    std::vector<Control> c = ExpressionRows(expressions);
    // Two columns of range rows: u on the left, v on the right.
    const wchar_t* const labels[] = {L"Start _u: ", L"End _u:", L"_u Points:", L"Start _v: ", L"End _v:", L"_v Points:"};
    const int combos[] = {IDC_EQ_U_START, IDC_EQ_U_END, IDC_EQ_U_POINTS, IDC_EQ_V_START, IDC_EQ_V_END, IDC_EQ_V_POINTS};
    // The first three entries fill the left column and the last three the right one, with i % 3
    // choosing the row. For i = 4 the left edge is 165 and the top 122, so "End _v:" stands beside
    // "End _u:". Reordering the labels requires the same change in the ids.
    for (int i = 0; i < 6; ++i) {
        const int left = i < 3 ? 10 : 165;
        const int top = 94 + 28 * (i % 3);
        c.push_back({0, ControlKind::kStatic, labels[i], {left, top + 2, left + 65, top + 18}, 0});
        c.push_back({combos[i], ControlKind::kComboBox, L"", {left + 65, top, left + 145, top + 20}, 0});
    }
    return Make(L"Equation Based Surface", {0, 0, 320, 220}, c);
}

winsys::DialogTemplate EditEquationTemplate()
{
    // Each insert button shares its row with the list that it draws from, at 62, 90 and 118. The
    // lists cannot be typed into, so only an offered function, operator or quantity can be
    // inserted, while the equation itself is free text.
    return Make(L"Edit Equation", {0, 0, 300, 190},
                {{IDC_EQUATION_LABEL, ControlKind::kStatic, L"Equation:", {10, 10, 290, 26}, 0},
                 {IDC_EQUATION_TEXT, ControlKind::kEdit, L"", {10, 30, 290, 50}, 0},
                 {IDC_INSERT_FUNCTION, ControlKind::kButton, L"Insert Function", {10, 62, 140, 84}, 0},
                 {IDC_FUNCTION_LIST, ControlKind::kComboBox, L"", {150, 62, 290, 84}, CBS_DROPDOWNLIST},
                 {IDC_INSERT_OPERATOR, ControlKind::kButton, L"Insert Operator", {10, 90, 140, 112}, 0},
                 {IDC_OPERATOR_LIST, ControlKind::kComboBox, L"", {150, 90, 290, 112}, CBS_DROPDOWNLIST},
                 {IDC_INSERT_QUANTITY, ControlKind::kButton, L"Insert Quantity", {10, 118, 140, 140}, 0},
                 {IDC_QUANTITY_LIST, ControlKind::kComboBox, L"", {150, 118, 290, 140}, CBS_DROPDOWNLIST}});
}

winsys::DialogTemplate ProjectTemplate()
{
    // The short label allows a column of its own: the value starts at 80 and is 100 wide. The
    // distance has the same id as in the Offset and Move Faces dialogs.
    return Make(L"Project along direction", {0, 0, 280, 90},
                ValueRow(L"Distance:", 10, IDC_DISTANCE_EDIT, IDC_LENGTH_UNITS, {80, 180, 270}));
}

winsys::DialogTemplate ThickenSheetTemplate()
{
    std::vector<Control> c = ValueRow(L"Thickness:", 10, IDC_SWEEP_LENGTH, IDC_THICKEN_UNITS, kNarrowValue,
                                      ControlKind::kComboBox);
    // The first control of a value row is its label, so this gives the thickness label an id in
    // place of 0. It would hit another control if ValueRow returned them in a different order.
    c.front().id = IDC_THICKEN_LABEL;
    c.push_back({IDC_THICKEN_BOTH_SIDES, ControlKind::kCheckBox, L"Both Sides", {10, 40, 250, 56}, 0});
    return Make(L"Thicken Sheet", {0, 0, 260, 110}, c);
}

winsys::DialogTemplate StitchTemplate()
{
    // The unit is a label with an id, not a box: the user cannot choose it, but the dialog can
    // replace the "mm" set here.
    return Make(L"Stitch", {0, 0, 280, 90},
                {{0, ControlKind::kStatic, L"Maximum Stitch Tolerance:", {10, 12, 160, 28}, 0},
                 {IDC_STITCH_TOLERANCE, ControlKind::kComboBox, L"", {160, 10, 230, 30}, 0},
                 {IDC_STITCH_UNIT, ControlKind::kStatic, L"mm", {236, 12, 276, 28}, 0}});
}

winsys::DialogTemplate RegionTemplate()
{
    std::vector<Control> c = {
        {IDC_REGION_ALL, ControlKind::kRadioButton, L"Pad all directions similarly", {10, 10, 300, 26}, 0},
        {IDC_REGION_EACH, ControlKind::kRadioButton, L"Pad individual directions", {10, 30, 300, 46}, 0},
        {0, ControlKind::kStatic, L"Padding Data:", {10, 54, 300, 70}, 0}};
    // The padding rows: direction, type, value, unit.
    for (int row = 0; row < 6; ++row) {
        // Ids are formed as a base plus the row number, so each of the four bases needs six
        // consecutive ids that nothing else uses. Row 5, for example, has its type box at
        // IDC_REGION_TYPE + 5 and spans 204 to 224, just above the check box at 236.
        const int top = 74 + 26 * row;
        c.push_back({IDC_REGION_NAME + row, ControlKind::kStatic, L"", {10, top + 2, 50, top + 18}, 0});
        c.push_back({IDC_REGION_TYPE + row, ControlKind::kComboBox, L"", {50, top, 170, top + 20}, CBS_DROPDOWNLIST});
        c.push_back({IDC_REGION_VALUE + row, ControlKind::kEdit, L"", {176, top, 246, top + 20}, 0});
        c.push_back({IDC_REGION_UNITS + row, ControlKind::kComboBox, L"", {252, top, 310, top + 20}, CBS_DROPDOWNLIST});
    }
    c.push_back({IDC_REGION_SAVE_DEFAULT, ControlKind::kCheckBox, L"Save as default", {10, 236, 300, 252}, 0});
    return Make(L"Region", {0, 0, 320, 300}, c);
}

winsys::DialogTemplate ValidationOptionsTemplate()
{
    // The unnamed group box is a frame around all the settings, from 4 to 104, and leaves the end
    // buttons at 118 outside it.
    return Make(L"Model Validation Settings", {0, 0, 300, 150},
                {{0, ControlKind::kGroupBox, L"", {6, 4, 294, 104}, 0},
                 {IDC_IGNORE_UNCLASSIFIED, ControlKind::kCheckBox, L"Ignore Unclassified Objects", {14, 12, 280, 28}, 0},
                 {0, ControlKind::kStatic, L"Entity Check Level : ", {14, 40, 130, 56}, 0},
                 {IDC_CHECK_LEVEL, ControlKind::kComboBox, L"", {130, 38, 280, 58}, CBS_DROPDOWNLIST},
                 {IDC_VALIDATION_SAVE_DEFAULT, ControlKind::kButton, L"Save As Default", {14, 70, 140, 92}, 0},
                 {IDC_VALIDATION_RESTORE_DEFAULTS, ControlKind::kButton, L"Restore Defaults", {150, 70, 280, 92}, 0}});
}

// A modeless window closed by "Close" (the cancel button).
winsys::DialogTemplate FacetingOptionsTemplate()
{
    // Filled in directly because the buttons at the bottom are Apply and Close, a pair that Make
    // does not offer. Apply has an id of its own instead of IDOK, so pressing it does not run the
    // standard OK handling that ends a dialog.
    winsys::DialogTemplate d;
    d.caption = L"Curved Object Visualization";
    d.rect = {0, 0, 320, 230};
    // One combo box serves both the relative and the absolute deviation: it spans 46 to 66,
    // halfway between the two radio buttons at 36 and 56. What its number means therefore depends
    // on which button is set.
    d.controls = {
        {0, ControlKind::kGroupBox, L"Maximum Deviation", {6, 4, 314, 100}, 0},
        {IDC_FACETING_IGNORE, ControlKind::kRadioButton, L"Ignore", {14, 16, 300, 32}, 0},
        {IDC_FACETING_RELATIVE, ControlKind::kRadioButton, L"Relative Deviation", {14, 36, 160, 52}, 0},
        {IDC_FACETING_ABSOLUTE, ControlKind::kRadioButton, L"Absolute Deviation", {14, 56, 160, 72}, 0},
        {IDC_FACETING_SURFACE, ControlKind::kComboBox, L"", {164, 46, 260, 66}, 0},
        {IDC_FACETING_LENGTH_UNIT, ControlKind::kStatic, L"mm", {266, 48, 306, 64}, 0},
        {0, ControlKind::kGroupBox, L"Maximum Normal Deviation", {6, 106, 314, 146}, 0},
        {IDC_FACETING_NORMAL, ControlKind::kComboBox, L"", {164, 118, 260, 138}, 0},
        {IDC_FACETING_ANGLE_UNIT, ControlKind::kStatic, L"deg", {266, 120, 306, 136}, 0},
        {IDC_FACETING_SAVE_DEFAULT, ControlKind::kButton, L"Save As Default", {14, 156, 150, 178}, 0},
        {IDC_FACETING_RESTORE_DEFAULTS, ControlKind::kButton, L"Restore Defaults", {164, 156, 306, 178}, 0},
        {IDC_FACETING_APPLY, ControlKind::kButton, L"Apply", {90, 196, 150, 218}, 0},
        {IDCANCEL, ControlKind::kButton, L"Close", {170, 196, 230, 218}, 0}};
    return d;
}

winsys::DialogTemplate ImportFileTemplate()
{
    // The "Check Model" box and the label of the resolution length start at the same point, 10,96,
    // so just one of them can be shown legibly at a time and the dialog has to hide the other. The
    // remaining rows end at 168, above the end buttons at 208.
    return Make(L"Import File", {0, 0, 420, 240},
                {{0, ControlKind::kStatic, L"File name:", {10, 12, 90, 28}, 0},
                 {IDC_IMPORT_FILE_NAME, ControlKind::kEdit, L"", {90, 10, 410, 30}, 0},
                 {0, ControlKind::kStatic, L"Files of type:", {10, 40, 90, 56}, 0},
                 {IDC_IMPORT_FILE_TYPE, ControlKind::kComboBox, L"", {90, 38, 410, 58}, CBS_DROPDOWNLIST},
                 {IDC_IMPORT_HEAL, ControlKind::kCheckBox, L"Heal Imported Objects", {10, 70, 200, 86}, 0},
                 {IDC_IMPORT_HEAL_AUTO, ControlKind::kRadioButton, L"Auto", {210, 70, 280, 86}, 0},
                 {IDC_IMPORT_HEAL_MANUAL, ControlKind::kRadioButton, L"Manual", {290, 70, 370, 86}, 0},
                 {IDC_IMPORT_CHECK_MODEL, ControlKind::kCheckBox, L"Check Model", {10, 96, 200, 112}, 0},
                 {IDC_IMPORT_RESOLUTION_LABEL, ControlKind::kStatic, L"Model Resolution Length in Model Units:",
                  {10, 96, 250, 112}, 0},
                 {IDC_IMPORT_RESOLUTION, ControlKind::kComboBox, L"", {260, 94, 410, 114}, 0},
                 {IDC_IMPORT_STITCH_LABEL, ControlKind::kStatic, L"Stitch Tolerance: ", {10, 124, 120, 140}, 0},
                 {IDC_IMPORT_STITCH, ControlKind::kComboBox, L"", {120, 122, 300, 142}, 0},
                 {IDC_IMPORT_STITCH_UNIT, ControlKind::kStatic, L"Model Unit", {310, 124, 410, 140}, 0},
                 {IDC_IMPORT_FREE_SURFACES, ControlKind::kCheckBox, L"Import Free Surfaces", {10, 152, 200, 168}, 0}});
}

winsys::DialogTemplate DupAxisTemplate()
{
    // The axis and angle rows match those of the Rotate dialog in ids and places. The count row
    // and the attach rows follow; the note ends at 174 and the end buttons start at 188, which is
    // the reason for the height of 220.
    return Make(L"Duplicate Around Axis", {0, 0, 280, 220},
                Rows({AxisRadios(10),
                      ValueRow(L"Angle:", 38, IDC_ANGLE_VALUE, IDC_ANGLE_UNITS, {60, 180, 270}, ControlKind::kComboBox),
                      CountRow(L"Total number:", 66, IDC_DUP_TOTAL, IDC_DUP_SPIN), AttachRows(94)}));
}

winsys::DialogTemplate CustomOperationSelectTemplate()
{
    // The list is empty in the template and has to be filled at run time. Its caption is the same
    // as that of the values dialog, so the two are told apart by resource id, not by title.
    return Make(L"Custom Geometry Operation", {0, 0, 270, 150},
                {{IDC_CUSTOM_OPERATION_LABEL, ControlKind::kStatic, L"Select Custom Geometry Operation to perform",
                  {10, 10, 260, 26}, 0},
                 {IDC_CUSTOM_OPERATION_COMBO, ControlKind::kComboBox, L"", {10, 34, 260, 56}, CBS_DROPDOWNLIST}});
}

winsys::DialogTemplate CustomOperationValuesTemplate()
{
    // The grid's two columns are titled "Parameter" and "Value".
    return Make(L"Custom Geometry Operation", {0, 0, 345, 190},
                {{IDC_CUSTOM_OPERATION_GRID, ControlKind::kCustom, L"Parameter\tValue", {10, 10, 335, 150}, 0}});
}

} // namespace

// The dialog around the property sheet (made when it opens) and the sheet's two pages.
winsys::DialogTemplate UserDefinedPrimitiveTemplate()
{
    // Holds no controls besides OK and Cancel, which start at 213 - 32 = 181; the area above them
    // is left for the property sheet. The function is outside the unnamed namespace, so other
    // sources can link to it.
    return Make(L"Dialog", {0, 0, 393, 213}, {});
}

namespace {
winsys::DialogTemplate UserDefinedPrimitiveInfoTemplate()
{
    std::vector<Control> controls;
    // Pairs the id of each value field with the text of the label before it. The label itself gets
    // id 0, as it does not change.
    const std::pair<int, const wchar_t*> info[] = {{IDC_UDP_INFO_NAME, L"Name:"},
                                                   {IDC_UDP_INFO_COMPANY, L"Company:"},
                                                   {IDC_UDP_INFO_VERSION, L"Version:"},
                                                   {IDC_UDP_INFO_DATE, L"Date:"}};
    // Runs down the page in steps of 20. After the four entries it stands at 90, so the "Purpose:"
    // label spans 90 to 106 and its text box starts at 108. The box always ends at 162, so each
    // entry added above makes it 20 shorter.
    int top = 10;
    for (const auto& [id, label] : info) {
        controls.push_back({0, ControlKind::kStatic, label, {10, top, 70, top + 16}, 0});
        // The word "Static" is a filler that stays visible until the page sets the real value.
        controls.push_back({id, ControlKind::kStatic, L"Static", {70, top, 228, top + 16}, 0});
        top += 20;
    }
    controls.push_back({0, ControlKind::kStatic, L"Purpose:", {10, top, 228, top + 16}, 0});
    controls.push_back({IDC_UDP_INFO_PURPOSE, ControlKind::kEdit, L"", {10, top + 18, 228, 162},
                        ES_MULTILINE | ES_READONLY});
    return Page(L"Info", {0, 0, 238, 172}, std::move(controls));
}
} // namespace

// A dialog can be created by its id only after this has run on the module's resources. A new
// dialog needs a builder and a line here, with the same id that its class passes to CDialog.
// Templates made of one or two rows are built in the call itself.
void AddCommandDialogTemplates(winsys::ModuleResources& resources)
{
    resources.AddDialog(IDD_UDP_PROPERTY, UserDefinedPrimitiveTemplate());
    resources.AddDialog(IDD_UDP_INFO_PAGE, UserDefinedPrimitiveInfoTemplate());
    // Has the size of the Info page, so both fit the same sheet, and starts without controls.
    resources.AddDialog(IDD_UDP_PARAMETERS_PAGE, Page(L"Parameters", {0, 0, 238, 172}, {}));
    resources.AddDialog(IDD_BOOLEAN, BooleanTemplate());
    resources.AddDialog(IDD_SPLIT, SplitTemplate());
    // The plane row is the whole content, so a height of 80 is enough: it ends at 26 and the end
    // buttons start at 48.
    resources.AddDialog(IDD_SECTION, Make(L"Section", {0, 0, 280, 80}, PlaneRadios(L"Section Plane:")));
    // This dialog and the next use the same ids for the distance and its units, and differ in
    // caption and resource id alone.
    resources.AddDialog(IDD_OFFSET, LengthTemplate(L"Offset", IDC_DISTANCE_EDIT, L"Distance:"));
    resources.AddDialog(IDD_MOVE_FACES, LengthTemplate(L"Move faces along normal", IDC_DISTANCE_EDIT, L"Distance:"));
    resources.AddDialog(IDD_CHAMFER, ChamferTemplate());
    resources.AddDialog(IDD_FILLET, FilletTemplate());
    resources.AddDialog(IDD_MODEL_UNITS, UnitsTemplate());
    resources.AddDialog(IDD_ROTATE, RotateTemplate());
    resources.AddDialog(IDD_SCALE, ScaleTemplate());
    resources.AddDialog(IDD_SELECT_OBJECT, SelectObjectTemplate());
    resources.AddDialog(IDD_SELECT_FACE, SelectFaceTemplate());
    resources.AddDialog(IDD_SELECT_CS, SelectCSTemplate());
    resources.AddDialog(IDD_SELECT_FACE_CS, SelectFaceCSTemplate());
    resources.AddDialog(IDD_SELECT_ENTITY_LIST, SelectEntityListTemplate());
    resources.AddDialog(IDD_SWEEP_AXIS, SweepAxisTemplate());
    resources.AddDialog(IDD_SWEEP_PATH, SweepPathTemplate());
    resources.AddDialog(IDD_SWEEP_VECTOR, SweepVectorTemplate());
    resources.AddDialog(IDD_GRID_SPACING, GridSpacingTemplate());
    resources.AddDialog(IDD_MEASURE_DATA, MeasureDataTemplate());
    resources.AddDialog(IDD_CREATE_LINE, CreateLineTemplate());
    resources.AddDialog(IDD_NUM_SEGMENT, Make(L"Segment number", {0, 0, 280, 80},
                                              CountRow(L"Number of segments:", 10, IDC_SEGMENT_COUNT, IDC_SEGMENT_SPIN)));
    // The count row ends at 30 and the attach rows run from 40 to 120, which leaves clear space
    // above the end buttons at 158.
    resources.AddDialog(IDD_DUP_LINE, Make(L"Duplicate along line", {0, 0, 280, 190},
                                           Rows({CountRow(L"Total number:", 10, IDC_DUP_TOTAL, IDC_DUP_SPIN),
                                                 AttachRows(40)})));
    resources.AddDialog(IDD_DUP_AXIS, DupAxisTemplate());
    resources.AddDialog(IDD_HELIX, HelixTemplate());
    resources.AddDialog(IDD_SPIRAL, SpiralTemplate());
    resources.AddDialog(IDD_BONDWIRE, BondwireTemplate());
    resources.AddDialog(IDD_CUSTOM_GEOMETRY_OPERATION_SELECT, CustomOperationSelectTemplate());
    resources.AddDialog(IDD_CUSTOM_GEOMETRY_OPERATION_VALUES, CustomOperationValuesTemplate());
    resources.AddDialog(IDD_EQUATION_CURVE, EquationCurveTemplate());
    resources.AddDialog(IDD_EQUATION_SURFACE, EquationSurfaceTemplate());
    resources.AddDialog(IDD_EDIT_EQUATION, EditEquationTemplate());
    resources.AddDialog(IDD_PROJECT, ProjectTemplate());
    resources.AddDialog(IDD_THICKEN_SHEET, ThickenSheetTemplate());
    // The length has the same id as the thickness in the Thicken Sheet dialog, but the units do
    // not: they are IDC_LENGTH_UNITS here and IDC_THICKEN_UNITS there.
    resources.AddDialog(IDD_SWEEP_FACES_NORMAL,
                        Make(L"Sweep faces along normal", {0, 0, 260, 90},
                             ValueRow(L"Length of Sweep:", 10, IDC_SWEEP_LENGTH, IDC_LENGTH_UNITS, kNarrowValue,
                                      ControlKind::kComboBox)));
    resources.AddDialog(IDD_STITCH, StitchTemplate());
    resources.AddDialog(IDD_REGION, RegionTemplate());
    resources.AddDialog(IDD_VALIDATION_OPTIONS, ValidationOptionsTemplate());
    resources.AddDialog(IDD_FACETING_OPTIONS, FacetingOptionsTemplate());
    resources.AddDialog(IDD_IMPORT_FILE, ImportFileTemplate());
    // The label has an id so that its text can be replaced when the dialog is used, and the list
    // style limits the choice to the versions offered.
    resources.AddDialog(IDD_VERSION, Make(L"Select Version", {0, 0, 240, 90},
                                          {{IDC_VERSION_LABEL, ControlKind::kStatic, L"ACIS version", {10, 12, 120, 28}, 0},
                                           {IDC_VERSION_LIST, ControlKind::kComboBox, L"", {120, 10, 230, 30}, CBS_DROPDOWNLIST}}));
}
