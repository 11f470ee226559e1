#pragma once
// Resource ids of the command dialogs: their templates and controls.

// Boolean (subtract and imprint).
inline constexpr int IDD_BOOLEAN = 25099;
inline constexpr int IDC_BLANK_LIST = 19155;
inline constexpr int IDC_TOOL_LIST = 19156;
inline constexpr int IDC_BLANK_TO_TOOL = 19092;
inline constexpr int IDC_TOOL_TO_BLANK = 19091;
inline constexpr int IDC_BLANK_PATTERN = 19158;
inline constexpr int IDC_TOOL_PATTERN = 19159;
inline constexpr int IDC_TOOL_LABEL = 19160;
inline constexpr int IDC_ARROW_LABEL = 19161;
inline constexpr int IDC_CLONE_TOOLS = 19182;

// Split and section: the plane radios, the side radios, the objects radios.
inline constexpr int IDD_SPLIT = 25098;
inline constexpr int IDD_SECTION = 25090;
inline constexpr int IDC_PLANE_XY = 19121;
inline constexpr int IDC_PLANE_YZ = 19122;
inline constexpr int IDC_PLANE_XZ = 19119;
inline constexpr int IDC_SIDE_POSITIVE = 19123;
inline constexpr int IDC_SIDE_NEGATIVE = 19124;
inline constexpr int IDC_SIDE_BOTH = 19120;
inline constexpr int IDC_SPLIT_ENTIRE = 19371;
inline constexpr int IDC_SPLIT_CROSSING = 19372;

// Face and edge distances: a length edit beside its unit combo box.
inline constexpr int IDD_MOVE_FACES = 25083;
inline constexpr int IDD_OFFSET = 25085;
inline constexpr int IDD_CHAMFER = 25108;
inline constexpr int IDD_FILLET = 19279;
inline constexpr int IDC_DISTANCE_EDIT = 19131;
inline constexpr int IDC_LENGTH_UNITS = 19185;
inline constexpr int IDC_CHAMFER_EDIT = 19366;
inline constexpr int IDC_RADIUS_EDIT = 19164;
inline constexpr int IDC_SETBACK_EDIT = 19365;
inline constexpr int IDC_SETBACK_UNITS = 19364;

// Rotate and scale.
inline constexpr int IDD_ROTATE = 25088;
inline constexpr int IDD_SCALE = 25089;
inline constexpr int IDC_AXIS_X = 19081;
inline constexpr int IDC_AXIS_Y = 19082;
inline constexpr int IDC_AXIS_Z = 19083;
inline constexpr int IDC_ANGLE_VALUE = 19085;
inline constexpr int IDC_ANGLE_UNITS = 19185;
inline constexpr int IDC_SCALE_X = 19090;
inline constexpr int IDC_SCALE_Y = 19091;
inline constexpr int IDC_SCALE_Z = 19092;

// Selection by name.
inline constexpr int IDD_SELECT_OBJECT = 25094;
inline constexpr int IDC_OBJECT_LIST = 19197;
inline constexpr int IDC_NAME_PATTERN = 19198;
inline constexpr int IDC_SELECT_MENU = 19375;
inline constexpr int IDD_SELECT_FACE = 25093;
inline constexpr int IDC_FACE_LIST = 19199;
inline constexpr int IDD_SELECT_CS = 25067;
inline constexpr int IDC_CS_LIST = 19052;
inline constexpr int IDD_SELECT_FACE_CS = 25091;
inline constexpr int IDC_FACE_CS_LIST = 19104;
inline constexpr int IDD_SELECT_ENTITY_LIST = 25092;
inline constexpr int IDC_ENTITY_LIST_LIST = 19162;

// Sweeps around an axis and along a path.
inline constexpr int IDD_SWEEP_AXIS = 25100;
inline constexpr int IDD_SWEEP_PATH = 25101;
inline constexpr int IDC_SWEEP_AXIS_X = 19112;
inline constexpr int IDC_SWEEP_AXIS_Y = 19113;
inline constexpr int IDC_SWEEP_AXIS_Z = 19108;
inline constexpr int IDC_SWEEP_ANGLE = 19109;
inline constexpr int IDC_SWEEP_ANGLE_UNITS = 19189;
inline constexpr int IDC_DRAFT_ANGLE = 19111;
inline constexpr int IDC_DRAFT_ANGLE_UNITS = 19190;
inline constexpr int IDC_DRAFT_TYPE = 19130;
inline constexpr int IDC_SWEEP_SEGMENTS = 19173;
inline constexpr int IDC_TWIST_ANGLE = 19118;
inline constexpr int IDC_TWIST_ANGLE_UNITS = 19190;
inline constexpr int IDC_PATH_DRAFT_UNITS = 19191;
// Sweep along a vector: the draft angle (with its history) beside its unit
// list, and the draft type.
inline constexpr int IDD_SWEEP_VECTOR = 25102;
inline constexpr int IDC_SWEEP_VECTOR_DRAFT = 19085;
inline constexpr int IDC_SWEEP_VECTOR_DRAFT_UNITS = 19185;

// Grid spacing.
inline constexpr int IDD_GRID_SPACING = 25075;
inline constexpr int IDC_GRID_CARTESIAN = 19019;
inline constexpr int IDC_GRID_POLAR = 19020;
inline constexpr int IDC_GRID_DOT = 19031;
inline constexpr int IDC_GRID_LINE = 19032;
inline constexpr int IDC_GRID_AUTO = 19017;
inline constexpr int IDC_GRID_DENSITY = 19018;
inline constexpr int IDC_GRID_DX_LABEL = 19026;
inline constexpr int IDC_GRID_DY_LABEL = 19027;
inline constexpr int IDC_GRID_DZ_LABEL = 19028;
inline constexpr int IDC_GRID_DX = 19021;
inline constexpr int IDC_GRID_DY = 19022;
inline constexpr int IDC_GRID_DZ = 19023;
inline constexpr int IDC_GRID_DR_LABEL = 19029;
inline constexpr int IDC_GRID_DTHETA_LABEL = 19030;
inline constexpr int IDC_GRID_DR = 19024;
inline constexpr int IDC_GRID_DTHETA = 19025;
inline constexpr int IDC_GRID_VISIBLE = 19106;
inline constexpr int IDC_GRID_SAVE_DEFAULT = 19183;

// The measure window: the read-only text of the results and "Close" (id 1).
inline constexpr int IDD_MEASURE_DATA = 25296;
inline constexpr int IDC_MEASURE_TEXT = 19442;

// Model units.
inline constexpr int IDD_MODEL_UNITS = 25105;
inline constexpr int IDC_UNITS_COMBO = 19128;
inline constexpr int IDC_RESCALE = 19127;

// Create line, segment count, duplicates along a line and around an axis
// (the axis radios and the angle fields are the rotate dialog's ids).
inline constexpr int IDD_CREATE_LINE = 25066;
inline constexpr int IDC_CREATE_LINE_TEXT = 19080;
inline constexpr int IDD_NUM_SEGMENT = 25084;
inline constexpr int IDC_SEGMENT_COUNT = 19151;
inline constexpr int IDC_SEGMENT_SPIN = 19152;
inline constexpr int IDD_DUP_LINE = 25070;
inline constexpr int IDD_DUP_AXIS = 25069;
inline constexpr int IDC_DUP_TOTAL = 19086;
inline constexpr int IDC_DUP_SPIN = 19087;
inline constexpr int IDC_DUP_ATTACH = 19360;

// Helix and spiral (the pitch and the spiral's radius change take the
// unit list 19185; the helix's segments per turn are the segment count's ids).
inline constexpr int IDD_HELIX = 25078;
inline constexpr int IDD_SPIRAL = 25097;
inline constexpr int IDC_RIGHT_HAND = 19064;
inline constexpr int IDC_LEFT_HAND = 19065;
inline constexpr int IDC_HELIX_PITCH = 19068;
inline constexpr int IDC_HELIX_PITCH_UNITS = 19185;
inline constexpr int IDC_HELIX_TURNS = 19074;
inline constexpr int IDC_HELIX_TURNS_UNITS = 19195;
inline constexpr int IDC_HELIX_RADIUS_CHANGE = 19076;
inline constexpr int IDC_HELIX_RADIUS_UNITS = 19196;
inline constexpr int IDC_SPIRAL_RADIUS_CHANGE = 19181;

// Bond wires.
inline constexpr int IDD_BONDWIRE = 25064;
inline constexpr int IDC_WIRE_TYPE = 19099;
inline constexpr int IDC_WIRE_PICTURE_4POINT = 19163;
inline constexpr int IDC_WIRE_PICTURE_5POINT = 19173;
inline constexpr int IDC_WIRE_PICTURE_LOW = 19174;
inline constexpr int IDC_WIRE_FACETS = 19169;
inline constexpr int IDC_WIRE_FACETS_SPIN = 19170;
inline constexpr int IDC_WIRE_DIAMETER = 19192;
inline constexpr int IDC_WIRE_DIAMETER_UNITS = 19184;
inline constexpr int IDC_WIRE_H1 = 19194;
inline constexpr int IDC_WIRE_H1_UNITS = 19185;
inline constexpr int IDC_WIRE_H2 = 19195;
inline constexpr int IDC_WIRE_H2_UNITS = 19186;
inline constexpr int IDC_WIRE_ALPHA = 19196;
inline constexpr int IDC_WIRE_ALPHA_UNITS = 19187;
inline constexpr int IDC_WIRE_BETA = 19197;
inline constexpr int IDC_WIRE_BETA_UNITS = 19188;
inline constexpr int IDC_WIRE_ALPHA_LABEL = 19171;
inline constexpr int IDC_WIRE_BETA_LABEL = 19172;
// Custom geometry operations: the chooser and the parameter values.
inline constexpr int IDD_CUSTOM_GEOMETRY_OPERATION_SELECT = 25285;
inline constexpr int IDC_CUSTOM_OPERATION_LABEL = 19377;
inline constexpr int IDC_CUSTOM_OPERATION_COMBO = 19376;
inline constexpr int IDD_CUSTOM_GEOMETRY_OPERATION_VALUES = 25286;
inline constexpr int IDC_CUSTOM_OPERATION_GRID = 19378;

// The equation-based curve.
inline constexpr int IDD_EQUATION_CURVE = 25072;
inline constexpr int IDC_EQ_X = 19274;
inline constexpr int IDC_EQ_Y = 19265;
inline constexpr int IDC_EQ_Z = 19250;
inline constexpr int IDC_EQ_T_START = 19268;
inline constexpr int IDC_EQ_T_END = 19246;
inline constexpr int IDC_EQ_POINTS = 19248;
// The "..." buttons beside the X, Y and Z fields (curve and surface).
inline constexpr int IDC_EQ_X_EDIT = 19261;
inline constexpr int IDC_EQ_Y_EDIT = 19262;
inline constexpr int IDC_EQ_Z_EDIT = 19263;

// The equation-based surface (the expression fields are the curve's ids;
// the point counts are hidden).
inline constexpr int IDD_EQUATION_SURFACE = 25073;
inline constexpr int IDC_EQ_U_START = 19252;
inline constexpr int IDC_EQ_U_END = 19253;
inline constexpr int IDC_EQ_U_POINTS = 19254;
inline constexpr int IDC_EQ_V_START = 19270;
inline constexpr int IDC_EQ_V_END = 19271;
inline constexpr int IDC_EQ_V_POINTS = 19249;

// The equation editor.
inline constexpr int IDD_EDIT_EQUATION = 25071;
inline constexpr int IDC_EQUATION_LABEL = 19256;
inline constexpr int IDC_EQUATION_TEXT = 19255;
inline constexpr int IDC_INSERT_FUNCTION = 19257;
inline constexpr int IDC_FUNCTION_LIST = 19258;
inline constexpr int IDC_INSERT_OPERATOR = 19259;
inline constexpr int IDC_OPERATOR_LIST = 19260;
inline constexpr int IDC_INSERT_QUANTITY = 19272;
inline constexpr int IDC_QUANTITY_LIST = 19273;

// Imprint projection along a direction: the distance is IDC_DISTANCE_EDIT
// beside IDC_LENGTH_UNITS.
inline constexpr int IDD_PROJECT = 25329;

// Thicken sheets and sweep faces along their normals: a length with its
// history beside a unit combo box.
inline constexpr int IDD_THICKEN_SHEET = 25287;
inline constexpr int IDD_SWEEP_FACES_NORMAL = 25291;
inline constexpr int IDC_SWEEP_LENGTH = 19382;
inline constexpr int IDC_THICKEN_UNITS = 19380;
inline constexpr int IDC_THICKEN_BOTH_SIDES = 19381;
inline constexpr int IDC_THICKEN_LABEL = 19383;

// Stitch sheets: the largest gap closed, "Auto" or a number, in model units.
inline constexpr int IDD_STITCH = 25318;
inline constexpr int IDC_STITCH_TOLERANCE = 19454;
inline constexpr int IDC_STITCH_UNIT = 19456;

// The region: the layout radios, "Save as default", and the padding rows
// (the first of six ids of each column; row r adds r).
inline constexpr int IDD_REGION = 19280;
inline constexpr int IDC_REGION_ALL = 19361;
inline constexpr int IDC_REGION_EACH = 19362;
inline constexpr int IDC_REGION_SAVE_DEFAULT = 19360;
inline constexpr int IDC_REGION_NAME = 19400;
inline constexpr int IDC_REGION_TYPE = 19410;
inline constexpr int IDC_REGION_VALUE = 19420;
inline constexpr int IDC_REGION_UNITS = 19430;

// Model validation settings.
inline constexpr int IDD_VALIDATION_OPTIONS = 25306;
inline constexpr int IDC_IGNORE_UNCLASSIFIED = 19360;
inline constexpr int IDC_CHECK_LEVEL = 19451;
inline constexpr int IDC_VALIDATION_SAVE_DEFAULT = 19448;
inline constexpr int IDC_VALIDATION_RESTORE_DEFAULTS = 19449;

// Curved object visualization (faceting) options.
inline constexpr int IDD_FACETING_OPTIONS = 25304;
inline constexpr int IDC_FACETING_IGNORE = 19427;
inline constexpr int IDC_FACETING_RELATIVE = 19428;
inline constexpr int IDC_FACETING_ABSOLUTE = 19429;
inline constexpr int IDC_FACETING_LENGTH_UNIT = 19431;
inline constexpr int IDC_FACETING_SURFACE = 19435;
inline constexpr int IDC_FACETING_NORMAL = 19436;
inline constexpr int IDC_FACETING_ANGLE_UNIT = 19437;
inline constexpr int IDC_FACETING_APPLY = 19438;
inline constexpr int IDC_FACETING_SAVE_DEFAULT = 19440;
inline constexpr int IDC_FACETING_RESTORE_DEFAULTS = 19441;

// The kernel file version of an export.
inline constexpr int IDD_VERSION = 25061;
inline constexpr int IDC_VERSION_LABEL = 19154;
inline constexpr int IDC_VERSION_LIST = 19099;

// The import file dialog: the file names and types, the import options.
inline constexpr int IDD_IMPORT_FILE = 25080;
inline constexpr int IDC_IMPORT_FILE_NAME = 1152;
inline constexpr int IDC_IMPORT_FILE_TYPE = 1136;
inline constexpr int IDC_IMPORT_HEAL = 20183;
inline constexpr int IDC_IMPORT_HEAL_AUTO = 19285;
inline constexpr int IDC_IMPORT_HEAL_MANUAL = 19286;
inline constexpr int IDC_IMPORT_RESOLUTION = 19443;
inline constexpr int IDC_IMPORT_RESOLUTION_LABEL = 19444;
inline constexpr int IDC_IMPORT_CHECK_MODEL = 20184;
inline constexpr int IDC_IMPORT_STITCH_LABEL = 19453;
inline constexpr int IDC_IMPORT_STITCH = 19454;
inline constexpr int IDC_IMPORT_STITCH_UNIT = 19455;
inline constexpr int IDC_IMPORT_FREE_SURFACES = 20185;

// The parameters of a new user-defined primitive: the grid and the plug-in's description.
inline constexpr int IDD_UDP_PROPERTY = 25305;
inline constexpr int IDD_UDP_INFO_PAGE = 25104;
inline constexpr int IDD_UDP_PARAMETERS_PAGE = 25107;
inline constexpr int IDC_UDP_INFO_NAME = 19275;
inline constexpr int IDC_UDP_INFO_COMPANY = 19276;
inline constexpr int IDC_UDP_INFO_VERSION = 19277;
inline constexpr int IDC_UDP_INFO_DATE = 19278;
inline constexpr int IDC_UDP_INFO_PURPOSE = 19279;

namespace winsys {
class ModuleResources;
}
// Enters the command dialogs' templates into the module's resources.
void AddCommandDialogTemplates(winsys::ModuleResources& resources);
