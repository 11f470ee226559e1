/*
 * Fixes the compile-time numbers by which the page classes and the resource set-up refer to the
 * same templates, controls, strings and commands. A template number must differ from every other
 * template in its module, while a control number is looked up inside one dialog and need only be
 * unique there. Pages therefore reuse control numbers: 19360 stands for four different controls
 * below. A handler must know which page it serves before it interprets a number, and two constants
 * of equal value cannot be case labels in one switch.
 */
#pragma once
// Templates, control IDs and texts of the dialogs made of property pages:
// the modeller options, the clip planes and the healing options' feature
// removal page.

// ---- "Modeler Options" ----
inline constexpr int IDS_MODELER_OPTIONS = 47448;
inline constexpr int IDD_DISPLAY_OPTIONS = 25068;
inline constexpr int IDD_OPERATION_OPTIONS = 25086;
// One above IDD_SNAP_MODE (25095), the separate dialog that has the same six snap boxes; the two
// templates must keep different numbers.
inline constexpr int IDD_SNAP_OPTIONS = 25096;
// "Operation"
inline constexpr int IDC_OPT_CLONE_UNITE = 19132;
inline constexpr int IDC_OPT_CLONE_SUBTRACT = 19133;
inline constexpr int IDC_OPT_CLONE_INTERSECT = 19134;
inline constexpr int IDC_OPT_CLONE_IMPRINT = 19135;
inline constexpr int IDC_OPT_CLONE_PROJECT = 19137;
inline constexpr int IDC_OPT_FACE_CS = 19136;
inline constexpr int IDC_OPT_COVER_LINES = 19153;
inline constexpr int IDC_OPT_IMPRINT_WRAPPED = 19154;
inline constexpr int IDC_OPT_SELECT_LAST_CMD = 19388;
inline constexpr int IDC_OPT_EXPAND_TREE = 19389;
// "Display"
inline constexpr int IDC_OPT_COLOR_BUTTON = 19011;
inline constexpr int IDC_OPT_COLOR_LIST = 19099;
// Same number as IDC_OPT_CLONE_PROJECT on the "Operation" page, so these two controls can never
// share a template.
inline constexpr int IDC_OPT_RENDER_MODE = 19137;
inline constexpr int IDC_OPT_TRANSPARENCY_SLIDER = 19058;
inline constexpr int IDC_OPT_TRANSPARENCY = 19204;
inline constexpr int IDC_OPT_SHOW_ORIENTATION = 19173;
inline constexpr int IDC_OPT_SHOW_OPERATION_CS = 19479;
inline constexpr int IDC_OPT_DYNAMIC_HIGHLIGHT = 19179;
inline constexpr int IDC_OPT_UV_ISOLINES = 19452;
inline constexpr int IDC_OPT_GROUP_BY_MATERIAL = 19202;
inline constexpr int IDC_OPT_VISUALIZE_HISTORY = 19360;
// "Drawing"
inline constexpr int IDC_OPT_SNAP_GRID = 19033;
inline constexpr int IDC_OPT_SNAP_VERTEX = 19035;
inline constexpr int IDC_OPT_SNAP_EDGE_CENTER = 19044;
inline constexpr int IDC_OPT_SNAP_FACE_CENTER = 19045;
inline constexpr int IDC_OPT_SNAP_QUADRANT = 19047;
inline constexpr int IDC_OPT_SNAP_ARC_CENTER = 19048;
inline constexpr int IDC_OPT_MOUSE_PIXELS = 19018;
inline constexpr int IDC_OPT_MOUSE_SPIN = 19178;
inline constexpr int IDC_OPT_SHOW_MEASURE = 19180;
inline constexpr int IDC_OPT_POINT_ENTRY = 19369;
inline constexpr int IDC_OPT_DIALOG_ENTRY = 19370;
inline constexpr int IDC_OPT_EDIT_PROPERTY = 19360;

// ---- "Clip Planes" ----
inline constexpr int IDS_CLIP_PLANES_TITLE = 25277;
inline constexpr int IDS_SELECT_FACE_OR_PLANE = 25279;
inline constexpr int IDS_SELECT_CLIP_PLANE = 25280;
inline constexpr int IDD_CLIP_PLANE_PAGE = 25325;
inline constexpr int IDD_CLIP_OPTIONS_PAGE = 25327;
inline constexpr int IDD_CLIP_PLANES = 25328;
inline constexpr int IDR_ADD_CLIP_PLANE_MENU = 25337;
// Above 32767, so it must stay unsigned when held in 16 bits: as a signed short, 47480 would read
// as -18056 and match nothing.
inline constexpr int ID_CLIP_PLANE_SPECIFY = 47480;
inline constexpr int ID_CLIP_PLANE_USE_SELECTION = 47481;
// The plane page
inline constexpr int IDC_CLIP_GRID = 19479;
inline constexpr int IDC_CLIP_ADD = 19481;
inline constexpr int IDC_CLIP_DELETE = 19482;
inline constexpr int IDC_CLIP_RESET = 19493;
// The options page
inline constexpr int IDC_CLIP_HANDLE_COLOR = 19011;
inline constexpr int IDC_CLIP_TRANSPARENCY = 19204;
inline constexpr int IDC_CLIP_FORCE_OPAQUE = 19485;
inline constexpr int IDC_CLIP_DISABLE_WHEN_DRAWING = 19492;
inline constexpr int IDC_CLIP_HANDLE_RADIUS = 19494;
inline constexpr int IDC_CLIP_SAVE_DEFAULT = 19491;
inline constexpr int IDC_CLIP_SHOW_CLIPPED = 19360;
// Differs from the slider on the "Display" page (19058), although the transparency text field is
// 19204 on both, so code shared by the pages needs the slider's number passed in.
inline constexpr int IDC_CLIP_TRANSPARENCY_SLIDER = 19483;

// ---- the pages of "Healing Options" ----
inline constexpr int IDD_HEALING_OPTIONS_PAGE = 25299;
inline constexpr int IDD_FEATURE_REMOVAL_PAGE = 25300;
// A switch and its value field have no fixed distance: holes 19395 and 19397, but blends 19400 and
// 19399. Pair them by name, not by arithmetic.
inline constexpr int IDC_FR_HOLES = 19395;
inline constexpr int IDC_FR_HOLE_RADIUS = 19397;
inline constexpr int IDC_FR_CHAMFERS = 19396;
inline constexpr int IDC_FR_CHAMFER_WIDTH = 19398;
inline constexpr int IDC_FR_BLENDS = 19400;
inline constexpr int IDC_FR_BLEND_RADIUS = 19399;
inline constexpr int IDC_FR_SMALL_EDGES = 19401;
inline constexpr int IDC_FR_EDGE_LENGTH = 19409;
inline constexpr int IDC_FR_SMALL_FACES = 19402;
inline constexpr int IDC_FR_FACE_AREA = 19403;
inline constexpr int IDC_FR_SLIVER_FACES = 1010;
inline constexpr int IDC_FR_BOX_RADIO = 19404;
inline constexpr int IDC_FR_SCALE_FACTOR = 19406;
inline constexpr int IDC_FR_WIDTH_RADIO = 19405;
inline constexpr int IDC_FR_SLIVER_WIDTH = 19407;
inline constexpr int IDC_FR_AREA_CHANGE = 19360;
inline constexpr int IDC_FR_AREA_PERCENT = 19408;
inline constexpr int IDC_FR_VOLUME_CHANGE = 19361;
inline constexpr int IDC_FR_VOLUME_PERCENT = 19410;
// The unit numbers follow neither the order of the value fields nor an unbroken run (19283 is not
// used here), so do not loop over them.
inline constexpr int IDC_FR_WIDTH_UNIT = 19280;
inline constexpr int IDC_FR_EDGE_UNIT = 19281;
inline constexpr int IDC_FR_AREA_UNIT = 19282;
inline constexpr int IDC_FR_HOLE_UNIT = 19284;
inline constexpr int IDC_FR_CHAMFER_UNIT = 19285;
inline constexpr int IDC_FR_BLEND_UNIT = 19286;

namespace winsys {
// A declaration is enough because the function below only takes a reference; code that calls its
// members needs the full class.
class ModuleResources;
}
// Adds the templates and texts of these dialogs to the module's resources.
void AddSheetDialogResources(winsys::ModuleResources& resources);
