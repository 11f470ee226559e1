/*
 * Gives the model-analysis dialogs, their property pages and their controls the numbers by which
 * templates and dialog code refer to the same item. The IDD constants name templates and the IDC
 * constants name controls. A control number has meaning only together with its dialog, because
 * several numbers occur again in another dialog or page. The function declared at the end adds the
 * templates to a module's resources, so it has to run before a dialog is made from them there.
 */
#pragma once
// Templates and control IDs of the model-analysis dialogs: the analysis
// options, the healing options and the "Model Analysis" window, and of
// their property pages.

// ---- "Analysis Options": the dialog and its options page ----
inline constexpr int IDD_ANALYZE_OPTIONS = 25063;
// The options page is a template of its own beside the dialog, so its controls are looked up in
// the page.
inline constexpr int IDD_ANALYSIS_OPTIONS_PAGE = 25298;
inline constexpr int IDC_AO_ENTITY_CHECK = 19360;
inline constexpr int IDC_AO_LEVEL = 19388;
inline constexpr int IDC_AO_HOLES = 19389;
inline constexpr int IDC_AO_CHAMFERS = 19390;
inline constexpr int IDC_AO_BLENDS = 19391;
inline constexpr int IDC_AO_HOLE_RADIUS = 19392;
inline constexpr int IDC_AO_CHAMFER_WIDTH = 19393;
inline constexpr int IDC_AO_BLEND_RADIUS = 19394;
// The numbers follow no order that code could count on: this check is 19310 and the length that
// follows it 19308. Address each control by its constant, never by an offset or a range.
inline constexpr int IDC_AO_SMALL_EDGES = 19310;
inline constexpr int IDC_AO_EDGE_LENGTH = 19308;
inline constexpr int IDC_AO_SMALL_FACES = 19311;
inline constexpr int IDC_AO_FACE_AREA = 19309;
inline constexpr int IDC_AO_SLIVER_FACES = 1010;
inline constexpr int IDC_AO_BOX_RADIO = 19312;
inline constexpr int IDC_AO_SCALE_FACTOR = 19307;
inline constexpr int IDC_AO_WIDTH_RADIO = 19289;
inline constexpr int IDC_AO_SLIVER_WIDTH = 19306;
inline constexpr int IDC_AO_WIDTH_UNIT = 19280;
inline constexpr int IDC_AO_EDGE_UNIT = 19281;
inline constexpr int IDC_AO_AREA_UNIT = 19282;
inline constexpr int IDC_AO_CHAMFER_UNIT = 19284;
inline constexpr int IDC_AO_HOLE_UNIT = 19285;
inline constexpr int IDC_AO_BLEND_UNIT = 19421;

// ---- "Model Analysis": the window, with its pages on a sheet ----
inline constexpr int IDD_MODEL_ANALYSIS = 25076;
inline constexpr int IDC_MA_SHEET_PLACE = 19238;
// Same number as IDC_AO_EDGE_UNIT, which belongs to another dialog. A new control needs a number
// that is free within its own template.
inline constexpr int IDC_MA_AUTO_ZOOM = 19281;
// "Objects"
inline constexpr int IDD_GEOMETRY_ANALYSIS_PAGE = 25074;
inline constexpr int IDC_MA_OBJECTS = 19282;
// Shares 19283 with IDC_MA_MESH_ERRORS on a different page of the same window, so a search must
// start from the page and not from the window.
inline constexpr int IDC_MA_FINDINGS = 19283;
inline constexpr int IDC_MA_PERFORM = 19341;
inline constexpr int IDC_MA_ACTIONS = 19322;
inline constexpr int IDC_MA_DELETE = 19262;
inline constexpr int IDC_MA_LOG_CHECK = 19335;
inline constexpr int IDC_MA_LOG = 19340;
// "Objects Misalignment"
inline constexpr int IDD_CONTACT_ANALYSIS_PAGE = 25065;
inline constexpr int IDC_MA_CONTACTS = 19235;
inline constexpr int IDC_MA_CONTACTS_LABEL = 19357;
inline constexpr int IDC_MA_ALIGN = 19236;
inline constexpr int IDC_MA_CLEAR_CONTACTS = 19316;
inline constexpr int IDC_MA_SET_LOG_CHECK = 19330;
inline constexpr int IDC_MA_OBJECT_SETS = 19155;
inline constexpr int IDC_MA_OBJECT_SETS_LABEL = 19356;
inline constexpr int IDC_MA_SET_LOG = 19339;

// ---- "Healing Options" ----
inline constexpr int IDD_HEALING_OPTIONS = 25077;
inline constexpr int IDC_HO_AUTO = 19423;
inline constexpr int IDC_HO_MANUAL = 19424;
inline constexpr int IDC_HO_NONE = 19425;
inline constexpr int IDC_HO_STITCH = 19408;
inline constexpr int IDC_HO_STITCH_TOL = 19415;
inline constexpr int IDC_HO_STOP = 19409;
inline constexpr int IDC_HO_SIMPLIFY = 19410;
inline constexpr int IDC_HO_SIMPLIFY_TOL = 19404;
inline constexpr int IDC_HO_MAX_RADIUS = 19405;
inline constexpr int IDC_HO_CURVES = 19411;
inline constexpr int IDC_HO_SURFACES = 19412;
inline constexpr int IDC_HO_BOTH = 19413;
inline constexpr int IDC_HO_TIGHTEN = 19414;
inline constexpr int IDC_HO_TIGHTEN_WIDTH = 19406;

// ---- "Surface Mesh Analysis Options" ----
inline constexpr int IDD_MESH_ANALYSIS_OPTIONS = 19363;
inline constexpr int IDC_MO_PAIRS = 19347;
inline constexpr int IDC_MO_IGNORE = 19348;
inline constexpr int IDC_MO_SEPARATION = 19349;
inline constexpr int IDC_MO_UNIT = 19355;

// ---- "Surface Mesh (Single/Pairs)" ----
inline constexpr int IDD_MESH_ANALYSIS_PAGE = 19359;
inline constexpr int IDC_MA_MESH_INDIVIDUAL = 19325;
inline constexpr int IDC_MA_MESH_PAIRS = 19326;
inline constexpr int IDC_MA_MESH_OBJECTS = 19329;
inline constexpr int IDC_MA_MESH_ERRORS = 19283;
inline constexpr int IDC_MA_MESH_LOG_CHECK = 19328;
inline constexpr int IDC_MA_MESH_LOG = 19336;
// ---- "Last Simulation Mesh" ----
inline constexpr int IDD_LAST_MESH_PAGE = 19360;
inline constexpr int IDC_MA_LAST_MESH_ERRORS = 19354;
// Equal to IDD_MESH_ANALYSIS_PAGE. This does not clash, as one numbers a control and the other a
// template.
inline constexpr int IDC_MA_LAST_MESH_STATUS = 19359;
inline constexpr int IDC_MA_LAST_MESH_LOG_CHECK = 19331;
inline constexpr int IDC_MA_LAST_MESH_LOG = 19337;

namespace winsys {
// The forward declaration is enough because the function below takes the resources by reference;
// callers need the full type to have an object to pass.
class ModuleResources;
}
// Adds the templates of these dialogs to the module's resources.
void AddAnalysisDialogTemplates(winsys::ModuleResources& resources);
