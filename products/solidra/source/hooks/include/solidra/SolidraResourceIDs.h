#pragma once
// Resource ids of the module: accelerator tables, menus, strings, registry
// scripts, dialog templates and their controls, toolbar images.

// Accelerator tables.
inline constexpr int IDR_MODELER_ACCELERATORS = 25201;
inline constexpr int IDR_ENTRY_ACCELERATORS = 25182;
// Menus.
inline constexpr int IDR_OPTIONS_MENU = 25195;
// Strings.
inline constexpr int IDS_EDITOR_NAME = 25226;           // "Modeler"
inline constexpr int IDS_UDP_TOOLBAR = 25264;           // "User Defined Primitivies"
inline constexpr int IDS_UDP_MENU = 25262;              // "&User Defined Primitive"
inline constexpr int IDS_FIRST_MOVEMENT_MODE = 25305;   // 25305 to 25310
inline constexpr int IDS_FIRST_PLANE_NAME = 25311;      // 25311 to 25313
inline constexpr int IDS_FIRST_SELECTION_TYPE = 47411;  // 47411 to 47415: object, face, edge, vertex, multi
// Registry scripts (resource type "REGISTRY").
inline constexpr int IDR_SOLIDRADLL_REGISTRY = 25207;
inline constexpr int IDR_SOLIDRACOMINTERFACE_REGISTRY = 25206;
inline constexpr int IDR_APPID_REGISTRY = 25178;
// Dialog templates and their controls.
inline constexpr int IDD_TRANSPARENCY = 25103;
inline constexpr int IDC_TRANSPARENCY_SLIDER = 19058;
inline constexpr int IDC_TRANSPARENCY_EDIT = 19204;

// Command ids of the accelerators.
inline constexpr int ID_POINT_ENTRY_MODE = 47383;
inline constexpr int ID_DIALOG_ENTRY_MODE = 47384;
inline constexpr int ID_DESELECT_ALL = 47044;
inline constexpr int ID_SMOOTH_SHADED = 47095;
inline constexpr int ID_WIRE_FRAME = 47096;
inline constexpr int ID_SELECT_ALL_VISIBLE = 47099;
inline constexpr int ID_SELECT_EDGES = 47101;
inline constexpr int ID_SELECT_FACES = 47102;
inline constexpr int ID_NEXT_BEHIND = 47104;
inline constexpr int ID_SELECT_OBJECTS = 47105;
inline constexpr int ID_SELECT_VERTICES = 47106;
inline constexpr int ID_MULTI_SELECTION = 47411;
inline constexpr int ID_EDIT_DELETE = 57632;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;

// Toolbar combo boxes.
inline constexpr int ID_COMBO_MATERIAL_3D = 47010;
inline constexpr int ID_COMBO_MODEL_TYPE_3D = 47011;
inline constexpr int ID_COMBO_MOVEMENT_MODE_3D = 47012;
inline constexpr int ID_COMBO_PLANE_3D = 47013;
inline constexpr int ID_COMBO_SELECTION_MODE_3D = 47014;
inline constexpr int ID_COMBO_MATERIAL_2D = 47399;
inline constexpr int ID_COMBO_MODEL_TYPE_2D = 47401;
inline constexpr int ID_COMBO_SELECTION_MODE_2D = 47397;
inline constexpr int ID_COMBO_MOVEMENT_MODE_2D = 47398;

// The history tree's folder and group labels.
inline constexpr int IDS_TREE_UNCLASSIFIED = 25237;
inline constexpr int IDS_TREE_SOLIDS = 25245;
inline constexpr int IDS_TREE_SHEETS = 25252;
inline constexpr int IDS_TREE_LINES = 25239;
inline constexpr int IDS_TREE_COORDINATE_SYSTEMS = 25216;
inline constexpr int IDS_TREE_PLANES = 25247;
inline constexpr int IDS_TREE_POINTS = 25248;
inline constexpr int IDS_TREE_LISTS = 25227;
inline constexpr int IDS_TREE_NOT_ASSIGNED = 25244;
inline constexpr int IDS_TREE_NON_MODEL = 25243;
// The icon of the custom geometry operation in the history tree.
inline constexpr int IDI_CUSTOM_GEOMETRY_OPERATION = 25336;
