/*
 * Builds the module's resources in memory: menus, accelerators, strings, dialogs, registry
 * scripts, bitmap and icon ids. The first call of GetSolidraResources runs Make, which passes one
 * ModuleResources object through the Add functions; later calls return the same object as the
 * module's instance handle. Menus are written as nested MenuEntry lists, which MakePopup turns
 * into window-system menus level by level. Nothing here carries out a command: numeric ids are the
 * link to the code that loads a resource or handles an item. Many command ids stand in several
 * menus and again in the string table, so changing one means changing it in each place.
 */
#include "solidra/SolidraResources.h"

#include <memory>
#include <vector>

#include "solidra/AnalysisDialogIDs.h"
#include "solidra/SheetDialogIDs.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SelectionModeDlgs.h"
#include "solidra/SolidraResourceIDs.h"

namespace {

// The ProgIDs and class of the module's editor factory.
const char kFactoryRegistryScript[] = R"(HKCR
{
    TarvexPlandor.Solidra.1 = s 'solidradll Class'
    {
        CLSID = s '{4ABE3974-A6C4-11D4-815F-00104B2A74E1}'
    }
    TarvexPlandor.Solidra = s 'solidradll Class'
    {
        CLSID = s '{4ABE3974-A6C4-11D4-815F-00104B2A74E1}'
        CurVer = s 'TarvexPlandor.Solidra.1'
    }
    NoRemove CLSID
    {
        ForceRemove {4ABE3974-A6C4-11D4-815F-00104B2A74E1} = s 'solidradll Class'
        {
            ProgID = s 'TarvexPlandor.Solidra.1'
            VersionIndependentProgID = s 'TarvexPlandor.Solidra'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            'TypeLib' = s '{4ABE3963-A6C4-11D4-815F-00104B2A74E1}'
        }
    }
}
)";

// The scripting object's class (no code registers it).
const char kScriptingRegistryScript[] = R"(HKCR
{
    Solidra.SolidraComInterface.1 = s 'SolidraComInterface Class'
    {
        CLSID = s '{9A536559-B77E-41C3-A638-9A7C11CF0CFB}'
    }
    Solidra.SolidraComInterface = s 'SolidraComInterface Class'
    {
        CLSID = s '{9A536559-B77E-41C3-A638-9A7C11CF0CFB}'
        CurVer = s 'Solidra.SolidraComInterface.1'
    }
    NoRemove CLSID
    {
        ForceRemove {9A536559-B77E-41C3-A638-9A7C11CF0CFB} = s 'SolidraComInterface Class'
        {
            ProgID = s 'Solidra.SolidraComInterface.1'
            VersionIndependentProgID = s 'Solidra.SolidraComInterface'
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            'TypeLib' = s '{4ABE3963-A6C4-11D4-815F-00104B2A74E1}'
        }
    }
}
)";

// The module's application id (no code registers it).
const char kAppIDRegistryScript[] = R"(HKCR
{
    NoRemove AppID
    {
        {4ABE3972-A6C4-11D4-815F-00104B2A74E1} = s 'Solidra'
        'Solidra.DLL'
        {
            val AppID = s '{4ABE3972-A6C4-11D4-815F-00104B2A74E1}'
        }
    }
}
)";

// The keys that both accelerator tables share. With FVIRTKEY the letter is a virtual key code,
// which equals the capital letter; a small 'c' would be the code of a number pad key, so letters
// have to be written as capitals.
winsys::AcceleratorTable EntryAccelerators()
{
    return winsys::AcceleratorTable({
        {FVIRTKEY, VK_F4, ID_DIALOG_ENTRY_MODE},
        {FVIRTKEY, VK_F3, ID_POINT_ENTRY_MODE},
        {FVIRTKEY, VK_DELETE, ID_EDIT_DELETE},
        {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
        {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
        {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    });
}

winsys::AcceleratorTable ModelerAccelerators()
{
    // Starts from its own copy of the entry table, so the keys appended below do not reach the
    // table registered as IDR_ENTRY_ACCELERATORS.
    winsys::AcceleratorTable table = EntryAccelerators();
    // The modifier flags keep keys with the same letter apart: Ctrl+A selects all visible and
    // Ctrl+Shift+A deselects, plain V picks vertices while the entry table's Ctrl+V pastes. The
    // plain letters become commands wherever this table is applied, so it does not suit a window
    // in which the user types text.
    for (const winsys::Accelerator& a : std::initializer_list<winsys::Accelerator>{
             {FVIRTKEY | FCONTROL | FSHIFT, 'A', ID_DESELECT_ALL},
             {FVIRTKEY, VK_F7, ID_SMOOTH_SHADED},
             {FVIRTKEY, VK_F6, ID_WIRE_FRAME},
             {FVIRTKEY | FCONTROL, 'A', ID_SELECT_ALL_VISIBLE},
             {FVIRTKEY, 'E', ID_SELECT_EDGES},
             {FVIRTKEY, 'F', ID_SELECT_FACES},
             {FVIRTKEY, 'M', ID_MULTI_SELECTION},
             {FVIRTKEY, 'O', ID_SELECT_OBJECTS},
             {FVIRTKEY, 'V', ID_SELECT_VERTICES},
             {FVIRTKEY, 'B', ID_NEXT_BEHIND},
         })
        table.Append(a);
    return table;
}

winsys::DialogTemplate TransparencyDialog()
{
    using winsys::ControlKind;
    // Rectangles give left, top, right and bottom, not a width and height: the slider runs from 10
    // to 210 in a dialog 220 wide, which leaves a margin of 10 on both sides. The two end labels
    // share id 0 and so cannot be told apart by id.
    winsys::DialogTemplate d;
    d.caption = L"Set Transparency";
    d.rect = {0, 0, 220, 96};
    d.controls = {
        {IDC_TRANSPARENCY_SLIDER, ControlKind::kSlider, L"", {10, 10, 210, 34}, 0},
        {0, ControlKind::kStatic, L"Opaque", {10, 36, 70, 50}, 0},
        {0, ControlKind::kStatic, L"Transparent", {140, 36, 210, 50}, 0},
        {IDC_TRANSPARENCY_EDIT, ControlKind::kEdit, L"", {80, 36, 130, 54}, 0},
        {IDOK, ControlKind::kButton, L"OK", {40, 64, 100, 86}, 0},
        {IDCANCEL, ControlKind::kButton, L"Cancel", {120, 64, 180, 86}, 0},
    };
    return d;
}

// A menu resource: one pop-up holding the items.
struct MenuEntry {
    int id; // 0: separator; -1: a pop-up of `items`
    // Points at a string literal and is not owned. For a separator MakePopup ignores it and passes
    // an empty text.
    const wchar_t* text;
    // A vector of the type being defined is allowed since C++17 and lets pop-ups nest to any
    // depth. MakePopup reads it for a negative id alone; items given to a plain command would be
    // dropped without notice.
    std::vector<MenuEntry> items;
};

// Builds one level of a menu in list order and calls itself for each nested pop-up. The caller
// owns the result and hands it on to the menu above. For example {-1, L"&Arc", {47045, 47048}}
// becomes an "&Arc" item that owns a second menu with two commands.
std::unique_ptr<winsys::Menu> MakePopup(const std::vector<MenuEntry>& entries)
{
    auto popup = std::make_unique<winsys::Menu>();
    for (const MenuEntry& e : entries) {
        // Zero is tested first, then negative, and what is left is a command. Pop-ups are added
        // with id 0, so a search by command id cannot find one; they are reached by position.
        if (e.id == 0)
            popup->AppendItem(MF_SEPARATOR, 0, L"");
        else if (e.id < 0)
            popup->AppendItem(MF_POPUP, 0, e.text, MakePopup(e.items));
        else
            popup->AppendItem(MF_STRING, e.id, e.text);
    }
    return popup;
}

// Wraps the entries in one outer pop-up, because the code that merges menus takes the items of a
// resource's first sub-menu. Entries placed directly in the menu would not be found that way. The
// name labels the outer pop-up and does not travel with the merged items.
void AddContextMenu(winsys::ModuleResources& r, int id, const wchar_t* name, const std::vector<MenuEntry>& entries)
{
    winsys::Menu menu;
    menu.AppendItem(MF_POPUP, 0, name, MakePopup(entries));
    // The menu is moved into the resources, which own it from here on.
    r.AddMenu(id, std::move(menu));
}

// Pop-ups that more than one menu holds.
MenuEntry ArrangePopup()
{
    // Returned by value, so the Edit menu and the history tree's Edit pop-up each build a menu of
    // their own from one list. The hot-key table of the factory names commands by id: an item
    // added here gets no "Arrange " prefix there until its id is added to that row.
    return {-1,
            L"A&rrange",
            {{47021, L"&Move", {}}, {47023, L"&Rotate", {}}, {47020, L"M&irror", {}}, {47072, L"&Scale", {}}}};
}

MenuEntry DuplicatePopup()
{
    // "&Mirror" here is 47069, which is not the "M&irror" 47020 of the Arrange pop-up. In the
    // hot-key list the prefixes "Duplicate " and "Arrange " tell the two apart.
    return {-1, L"D&uplicate", {{47068, L"Along &Line", {}}, {47067, L"Around &Axis...", {}}, {47069, L"&Mirror", {}}}};
}

MenuEntry BooleanPopup()
{
    // Shared by the Modeler menu and the history tree's Edit pop-up. "Imprint &Projection" is a
    // pop-up inside this one and has no command of its own; its two entries, 47477 and 47478,
    // carry the commands.
    return {-1,
            L"&Boolean",
            {{47028, L"&Unite", {}},
             {47027, L"&Subtract...", {}},
             {47025, L"&Intersect", {}},
             {47473, L"Im&print...", {}},
             {-1, L"Imprint &Projection", {{47477, L"Along &Normal", {}}, {47478, L"Along &Direction...", {}}}},
             {47026, L"&Split...", {}},
             {47112, L"S&ection...", {}},
             {0, L"", {}},
             {47113, L"&Separate Bodies", {}}}};
}

MenuEntry SweepPopup()
{
    // The ids do not follow the order of display: Vector is 47117 and stands before Path, 47116.
    // Code that needs one of them has to go by the id, not by the position.
    return {-1,
            L"S&weep",
            {{47115, L"Around &Axis...", {}}, {47117, L"Along &Vector", {}}, {47116, L"Along &Path...", {}}}};
}

MenuEntry SurfacePopup()
{
    // Shared by the Modeler menu and the history tree's Edit pop-up, so a change shows in both.
    return {-1,
            L"&Surface",
            {{47459, L"Move &Edges...", {}},
             {47022, L"&Offset...", {}},
             {47457, L"&Stitch Sheets...", {}},
             {47108, L"&Connect", {}},
             {47471, L"&Wrap Sheet", {}}}};
}

// The design window's Draw menu: the base pop-up (25181) and the solids
// merged into it (25295).
void AddDrawMenus(winsys::ModuleResources& r)
{
    // The plug-in primitives go above "&Update Menu" in the sub-menu.
    AddContextMenu(r, 25181, L"&Draw",
                   {{0, L"", {}},
                    {47058, L"&Point", {}},
                    {47057, L"&Plane", {}},
                    {47378, L"&Region", {}},
                    {0, L"", {}},
                    {-1, L"&User Defined Primitive", {{0, L"", {}}, {47066, L"&Update Menu", {}}}}});
    // The curve items. The separator at the end divides them from whatever follows when they are
    // inserted above other items.
    AddContextMenu(r, 25294, L"Draw",
                   {{47056, L"&Line", {}},
                    {47064, L"&Spline", {}},
                    {-1, L"&Arc", {{47045, L"&3 Point", {}}, {47048, L"&Center Point", {}}}},
                    {47053, L"&Equation Based Curve", {}},
                    {0, L"", {}}});
    // The flat shapes together with "&Equation Based Surface", closed by a separator like the
    // curves.
    AddContextMenu(r, 25293, L"Draw 2D",
                   {{47061, L"&Rectangle", {}},
                    {47052, L"&Ellipse", {}},
                    {47049, L"&Circle", {}},
                    {47059, L"&Regular Polygon", {}},
                    {47054, L"&Equation Based Surface", {}},
                    {0, L"", {}}});
    // The same list as 25293 without "&Equation Based Surface" (47054). A shape added to one
    // usually has to be added to the other.
    AddContextMenu(r, 25308, L"Draw 2D",
                   {{47061, L"&Rectangle", {}},
                    {47052, L"&Ellipse", {}},
                    {47049, L"&Circle", {}},
                    {47059, L"&Regular Polygon", {}},
                    {0, L"", {}}});
    // No separator at the end: the base pop-up 25181 begins with one, so solids placed above its
    // items are already divided from "&Point". A separator here as well would give two in a row.
    AddContextMenu(r, 25295, L"Draw",
                   {{47047, L"&Box", {}},
                    {47051, L"&Cylinder", {}},
                    {47060, L"&Regular Polyhedron", {}},
                    {47050, L"&Cone", {}},
                    {47062, L"&Sphere", {}},
                    {47065, L"&Torus", {}},
                    {47055, L"&Helix", {}},
                    {47063, L"&Spiral", {}},
                    {47046, L"&Bondwire", {}}});
}

// The design window's Edit and View menus, the items the editor modes add
// to them and to the Modeler menu, the Import item and the factory's
// Options menu.
void AddEditorMenus(winsys::ModuleResources& r)
{
    // The text after the tab is a label and makes no key work; keys come from the accelerator
    // tables, so both have to be changed together. The factory also loads this resource for its
    // Edit hot-key list, where the items of the Select, Arrange and Duplicate pop-ups take the
    // prefixes of its table.
    AddContextMenu(r, 25184, L"&Edit",
                   {{57634, L"&Copy\tCtrl+C", {}},
                    {57637, L"&Paste\tCtrl+V", {}},
                    {47393, L"Import From Clipboard", {}},
                    {57632, L"&Delete\tDel", {}},
                    {0, L"", {}},
                    {-1,
                     L"Selec&t",
                     {{47105, L"&Objects\tO", {}},
                      {47102, L"&Faces\tF", {}},
                      {47101, L"&Edges\tE", {}},
                      {47106, L"&Vertices\tV", {}},
                      {47411, L"&Multi\tM", {}},
                      {47410, L"Multi Mode &Settings...", {}},
                      {0, L"", {}},
                      {47104, L"Next &Behind\tB", {}},
                      {0, L"", {}},
                      {47100, L"&By Name...", {}},
                      {47479, L"By &Variable...", {}},
                      {47461, L"Select by &Area Filter...", {}}}},
                    {47097, L"Select &All", {}},
                    {47099, L"Select All &Visible\tCtrl+A", {}},
                    {47044, L"&Deselect All\tCtrl+Shift+A", {}},
                    {0, L"", {}},
                    ArrangePopup(),
                    DuplicatePopup(),
                    {0, L"", {}},
                    {47071, L"&Properties...", {}}});
    // The common tail of the two helper lists. Its first entry is a separator, which divides it
    // from the items that stand before it in either list.
    const std::vector<MenuEntry> topological = {{0, L"", {}},
                                                {47269, L"Select Connected Ve&rtices", {}},
                                                {47270, L"Select Connected E&dges", {}},
                                                {47271, L"Select Connected Fa&ces", {}},
                                                {47272, L"Selec&t Edge Chain", {}},
                                                {47273, L"Select Face Chai&n", {}},
                                                {47274, L"Select &Sheet Edges", {}}};
    // The 3D list has two items that the 2D list lacks, "All &Object Faces" (47098) and "Faces On
    // &Plane" (47103). With the seven entries of the tail it comes to 11 entries, the 2D list to
    // 9.
    std::vector<MenuEntry> helpers3D = {{47098, L"All &Object Faces", {}},
                                        {47436, L"All O&bject Edges", {}},
                                        {47435, L"All &Face Edges", {}},
                                        {47103, L"Faces On &Plane", {}}};
    std::vector<MenuEntry> helpers2D = {{47436, L"All O&bject Edges", {}}, {47435, L"All &Face Edges", {}}};
    helpers3D.insert(helpers3D.end(), topological.begin(), topological.end());
    helpers2D.insert(helpers2D.end(), topological.begin(), topological.end());
    // The factory puts this list at the top of its Edit hot-key menu, so each command in it also
    // needs its id in the "Select " row of the prefix table.
    AddContextMenu(r, 25307, L"Selection", helpers3D);
    AddContextMenu(r, 25305, L"Selection", helpers2D);
    // "&Auto" is marked in the resource; the view's update handlers set the marks at run time.
    std::unique_ptr<winsys::Menu> viewItems = MakePopup({{47095, L"&Smooth Shaded\tF7", {}},
                    {47096, L"&Wire Frame\tF6", {}},
                    {47380, L"Shade Mode", {}},
                    {0, L"", {}},
                    {-1, L"&Coordinate System", {{47431, L"&Large", {}}, {47432, L"&Small", {}}, {47433, L"&Hide", {}}}},
                    {-1,
                     L"Coordinate System &Triad",
                     {{47427, L"&Auto", {}}, {47428, L"&Show", {}}, {47430, L"&Hide", {}}}},
                    {0, L"", {}},
                    {47123, L"Grid Visible", {}},
                    {47408, L"Hints", {}},
                    {0, L"", {}},
                    {47073, L"Fit &Selection", {}},
                    {47074, L"Fit Selection In &All Views", {}},
                    {47460, L"&Measure Dialog", {}},
                    {0, L"", {}},
                    {47601, L"&Animate Variable", {}},
                    {47602, L"S&top Animation", {}}});
    // MenuEntry has no field for flags, so the mark is set on the finished pop-up, and the View
    // menu is put together by hand instead of through AddContextMenu. It has to happen before the
    // move below, which leaves viewItems null. The command sits one level down, in the Triad
    // pop-up.
    viewItems->SetCommandFlag(47427, MF_CHECKED, true);
    winsys::Menu view;
    view.AppendItem(MF_POPUP, 0, L"&View", std::move(viewItems));
    r.AddMenu(25205, std::move(view));
    AddContextMenu(r, 25329, L"ClipPlane",
                   {{0, L"", {}}, {47468, L"Clip &Plane...", {}}, {47470, L"Add Clip Plane", {}}});
    // A resource for one item, so that it can be merged like the others: the factory inserts it
    // last into the Modeler hot-key list, which puts it on top.
    AddContextMenu(r, 19288, L"Import", {{47385, L"&Import...", {}}});
    // Two levels are needed here. Merging takes what lies inside the outer "Movement" pop-up, so
    // "&Movement Mode" arrives as a sub-menu and not as six loose items. The ids do not follow the
    // display order (In Plane is 47251, Out of Plane 47250, Along X 47247), so a mode cannot be
    // worked out from its position.
    AddContextMenu(r, 25299, L"Movement",
                   {{-1,
                     L"&Movement Mode",
                     {{47246, L"&3D", {}},
                      {47251, L"&In Plane", {}},
                      {47250, L"&Out of Plane", {}},
                      {47247, L"Along &X Axis", {}},
                      {47248, L"Along &Y Axis", {}},
                      {47249, L"Along &Z Axis", {}}}}});
    // Nested like the movement modes, so that the sub-menu itself is merged. YZ is 47078 and XZ is
    // 47077: the second item has the third id.
    AddContextMenu(r, 25302, L"Plane",
                   {{-1, L"Grid &Plane", {{47076, L"&XY", {}}, {47078, L"&YZ", {}}, {47077, L"X&Z", {}}}}});
    // The leading separator divides these items from those above when they are added below others.
    // "Move &Faces" is a sub-menu, the rest are plain commands.
    AddContextMenu(r, 25304, L"3D Faces",
                   {{0, L"", {}},
                    {-1, L"Move &Faces", {{47110, L"Along &Normal...", {}}, {47111, L"Along &Vector", {}}}},
                    {47392, L"S&weep Faces Along Normal", {}},
                    {47391, L"&Thicken Sheet...", {}},
                    {47109, L"&Detach Faces", {}},
                    {47114, L"&Uncover Faces", {}}});
    AddContextMenu(r, 25306, L"Blend", {{0, L"", {}}, {47375, L"&Fillet", {}}, {47377, L"C&hamfer", {}}});
    AddContextMenu(r, 25292, L"Sheet", {{47394, L"&Group Objects By Material", {}}});
    // The factory loads this twice into separate menus: for the Options menu, where the host's
    // items go above this one, and for the Options hot-key list, which stays as it is here. Both
    // use the first pop-up, so the item has to stay inside it.
    AddContextMenu(r, IDR_OPTIONS_MENU, L"Options", {{47252, L"&Modeler Options...", {}}});
}

// The design window's Modeler menu (25188); the editor mode's UI policy
// inserts its movement, plane, sorting and face items into it.
void AddModelerMenu(winsys::ModuleResources& r)
{
    // The nesting matches the prefixes of the factory's hot-key table: "&Offset" (47033) lies
    // under Coordinate System, Create, Relative CS, and its prefix there is "Coordinate System
    // Create Relative CS ". An item moved to another pop-up keeps the old prefix until that table
    // is changed too.
    AddContextMenu(r, 25188, L"&Modeler",
                   {BooleanPopup(),
                    SweepPopup(),
                    SurfacePopup(),
                    {-1,
                     L"&Coordinate System",
                     {{-1,
                       L"&Create",
                       {{-1,
                         L"&Relative CS",
                         {{47033, L"&Offset", {}}, {47034, L"&Rotated", {}}, {47032, L"&Both", {}}}},
                        {47031, L"&Face CS", {}}}},
                      {47035, L"&Set Working CS...", {}},
                      {47030, L"&Edit...", {}}}},
                    {-1,
                     L"&List",
                     {{-1, L"&Create", {{47042, L"&Object List", {}}, {47040, L"&Face List", {}}}},
                      {47070, L"&Reassign...", {}}}},
                    {-1, L"New &Object Type", {{47087, L"&Model", {}}, {47088, L"&Non Model", {}}}},
                    {-1,
                     L"Mea&sure",
                     {{47407, L"&Position", {}}, {47441, L"&Edge", {}}, {47442, L"&Face", {}}, {47443, L"&Object", {}}}},
                    {0, L"", {}},
                    {47024, L"&Assign Material...", {}},
                    {0, L"", {}},
                    {47267, L"&Purge History", {}},
                    {47075, L"&Generate History", {}},
                    {47456, L"Upg&rade Version", {}},
                    {0, L"", {}},
                    {47090, L"&Snap Mode...", {}},
                    {47119, L"&Grid Settings...", {}},
                    {47092, L"&Units...", {}},
                    {0, L"", {}},
                    {47018, L"Analyze &Objects...", {}},
                    {47275, L"Analyze Surface &Mesh...", {}},
                    {47019, L"Analyze &InterObject Misalignment", {}},
                    {-1,
                     L"Show Analysis Dialog",
                     {{47371, L"&Objects...", {}},
                      {47372, L"&InterObject Misalignment...", {}},
                      {47373, L"&Surface Mesh...", {}},
                      {47374, L"&Last Simulation Mesh...", {}}}},
                    {47000, L"&Heal...", {}},
                    {47450, L"&Validation Settings", {}},
                    {47444, L"Curved Object Visuali&zation...", {}},
                    {0, L"", {}},
                    {47456, L"Upg&rade Version", {}}});
}

// The custom geometry operation's item, which the editor appends to the
// Modeler menu when the custom operations are enabled.
void AddCustomOperationMenu(winsys::ModuleResources& r)
{
    // The item lies directly in the menu, without the outer pop-up that AddContextMenu would add,
    // since it is appended as it is. Code that looks for a first sub-menu finds none in this
    // resource.
    winsys::Menu menu;
    menu.AppendItem(MF_STRING, 47388, L"&Custom Geometry Operation");
    r.AddMenu(25284, std::move(menu));
}

// The history tree's context menus.
void AddHistoryTreeMenus(winsys::ModuleResources& r)
{
    // The resources here are pieces: many hold one item, so that a context menu can be put
    // together from those that fit the selection. Each is wrapped in a named pop-up like the
    // larger ones.
    AddContextMenu(r, 25319, L"UpgradeContext", {{47456, L"Upg&rade Version", {}}});
    AddContextMenu(r, 25198, L"PropertiesContext", {{47071, L"&Properties...", {}}});
    // The ids give no rule for going from the active view to all views: Fit is 47363 and 47364,
    // Hide 47362 and 47365, Show 47360 and 47361. Code that needs the other one of a pair has to
    // name it.
    AddContextMenu(r, 19255, L"ViewContext",
                   {{-1,
                     L"&View",
                     {{47363, L"&Fit In Active View", {}},
                      {47362, L"&Hide In Active View", {}},
                      {47360, L"&Show In Active View", {}},
                      {0, L"", {}},
                      {47364, L"Fit &In All Views", {}},
                      {47365, L"Hide In All &Views", {}},
                      {47361, L"Show In &All Views", {}}}}});
    // Two levels: the "&Edit" sub-menu, and beside it a separator and "&Assign Material...". The
    // five shared pop-ups are built afresh here, so this menu and the window's menus do not share
    // any menu objects.
    AddContextMenu(r, 25183, L"EditContext",
                   {{-1,
                     L"&Edit",
                     {{57634, L"&Copy\tCtrl+C", {}},
                      {57637, L"&Paste\tCtrl+V", {}},
                      {57632, L"&Delete\tDel", {}},
                      {47071, L"&Properties...", {}},
                      {0, L"", {}},
                      ArrangePopup(),
                      DuplicatePopup(),
                      SurfacePopup(),
                      BooleanPopup(),
                      SweepPopup(),
                      {47043, L"&Delete Last Operation", {}}}},
                    {0, L"", {}},
                    {47024, L"&Assign Material...", {}}});
    AddContextMenu(r, 25179, L"Copy", {{57634, L"&Copy\tCtrl+C", {}}});
    // A piece that is nothing but a separator, so that a division between two other pieces can be
    // added by resource id like any item.
    AddContextMenu(r, 25211, L"Separator", {{0, L"", {}}});
    AddContextMenu(r, 25192, L"MaterialContext", {{47121, L"&Properties...", {}}});
    AddContextMenu(r, 25180, L"DeletePolyline", {{47016, L"&Delete Start Point", {}}, {47015, L"&Delete End Point", {}}});
    // The two pop-ups have the same four texts and differ by id alone: each "Before" command is 4
    // above its "After" partner, as Straight with 47143 and 47139. The hot-key table gives them
    // the prefixes "Insert Segment Before " and "Insert Segment After ", without which the two
    // sets would read alike.
    AddContextMenu(r, 25186, L"EditPolyline",
                   {{-1,
                     L"&Insert Segment Before",
                     {{47143, L"&Straight", {}}, {47142, L"&Spline", {}}, {47140, L"&3 Point Arc", {}},
                      {47141, L"&Center Point Arc", {}}}},
                    {-1,
                     L"&Insert Segment After",
                     {{47139, L"&Straight", {}}, {47138, L"&Spline", {}}, {47136, L"&3 Point Arc", {}},
                      {47137, L"&Center Point Arc", {}}}}});
    // Both commands also stand in other menus, with another letter underlined; the mnemonic has to
    // be unique within one pop-up, not across the module.
    AddContextMenu(r, 25196, L"Plane", {{47103, L"&Faces On Plane", {}}, {47470, L"&Add Clip Plane", {}}});
    AddContextMenu(r, 19282, L"List", {{47379, L"Select Assignment", {}}});
    AddContextMenu(r, 25189, L"HistoryTree", {{47125, L"&Expand All", {}}, {47124, L"&Collapse All", {}}});
    AddContextMenu(r, 25317, L"HistoryTreeSelect", {{47455, L"&Select All", {}}});
    AddContextMenu(r, 25194, L"Sorting", {{47080, L"&Group Objects By Material", {}}});
    AddContextMenu(r, 25203, L"Sheet", {{47079, L"&Group &Sheets By Assignment", {}}});
}

// The pieces of the 3D view's context menu.
void AddViewContextMenus(winsys::ModuleResources& r)
{
    // Ends with a separator, as the Measure piece does, so it is meant to stand above further
    // items.
    AddContextMenu(r, 25320, L"MeasureDialog", {{47460, L"&Measure Dialog", {}}, {0, L"", {}}});
    AddContextMenu(r, 25190, L"Measure",
                   {{-1,
                     L"&Measure",
                     {{47407, L"&Position", {}}, {47441, L"&Edge", {}}, {47442, L"&Face", {}}, {47443, L"&Object", {}}}},
                    {0, L"", {}}});
    AddContextMenu(r, 25329, L"ClipPlane", {{0, L"", {}}, {47468, L"Clip &Plane...", {}}, {47470, L"Add Clip Plane", {}}});
    // This piece and the next two hold one command each. Close Polyline (47255) and Done (47256)
    // come again in the PolyLine piece below, with the same ids, so one handler serves both
    // places.
    AddContextMenu(r, 25200, L"EscapeDrawMode", {{47029, L"&Escape Draw Mode\tESC", {}}});
    AddContextMenu(r, 25185, L"ClosePolyline", {{47255, L"&Close Polyline", {}}});
    AddContextMenu(r, 25187, L"Done", {{47256, L"&Done", {}}});
    AddContextMenu(r, 25197, L"PolyLine",
                   {{-1,
                     L"&Edge Type",
                     {{47259, L"&Straight", {}}, {47253, L"&3 Point Arc", {}}, {47258, L"&Spline", {}},
                      {47254, L"&Center Point Arc", {}}}},
                    {47255, L"&Close Polyline", {}},
                    {47256, L"&Done", {}},
                    {47260, L"&Undo Previous Segment", {}},
                    {47257, L"&Redo Previous Segment", {}},
                    {0, L"", {}}});
}

// The status-bar texts (after "\n" the tooltips) of the view's commands,
// and the coordinate bar's field sizes, selectors and labels.
void AddCommandStrings(winsys::ModuleResources& r)
{
    // The key is the command's own id, because MFC looks up the status text and the tooltip under
    // the id of the item. Entries without "\n", such as 47408, have a status text and no tooltip.
    // A command missing here still works but shows no text.
    const std::pair<int, const wchar_t*> strings[] = {
        {47029, L"Cancel drawing\nCancel drawing"},
        {47089, L"Set current point as reference point."},
        {47091, L"Switch to status bar for point entry"},
        {47095, L"Draw all objects in the current view using smooth shading\nSmooth Shaded"},
        {47096, L"Draw all objects in the current view in wire frame mode\nWire Frame"},
        {47103, L"Select faces on the selected planes\nSelect faces on plane"},
        {47104, L"Select next behind\nSelect next behind"},
        {47119, L"Modify the grid settings in the current view\nGrid Settings"},
        {47123, L"Toggle grid visibility\nToggle grid visibility"},
        {47269, L"Select connected vertices\nSelect connected vertices"},
        {47270, L"Select connected edges\nSelect connected edges"},
        {47271, L"Select connected faces\nSelect connected faces"},
        {47272, L"Select Edge Chain\nSelect Edge Chain"},
        {47273, L"Select Face Chain\nSelect Face Chain"},
        {47274, L"Select edges of sheet portions of objects\nSelect sheet edges of objects"},
        {47380, L"Toggle between shade and wireframe\nShade or Wireframe"},
        {47408, L"Toggle hint text"},
        {47427, L"Show triad automatically at the lower right corner\nAutomatically Show Triad"},
        {47428, L"Show triad at the lower right corner\nShow Triad"},
        {47430, L"Hide triad\nHide Triad"},
        {47431, L"Show large coordinate system\nShow Large Coordinate System"},
        {47432, L"Show small coordinate system\nShow Small Coordinate System"},
        {47433, L"Hide coordinate system\nHide Coordinate System"},
        {47470, L"Add selected faces or planes as clip planes\nAdd selection as clip plane"},
        {47001, L"Remove the selected bad edges of the parts\nRemove Edges"},
        {47002, L"Remove the selected bad faces of the parts\nRemove Faces"},
        {47004, L"Align the selected faces\nAlign Faces"},
        {47261, L"Snap to the centres of arcs\nSnap To Arc Center"},
        {47262, L"Snap to the centres of edges\nSnap To Edge Center"},
        {47263, L"Snap to the centres of faces\nSnap To Face Center"},
        {47264, L"Snap to the grid\nSnap To Grid"},
        {47265, L"Snap to the quadrant points of edges\nSnap To Quadrant"},
        {47266, L"Snap to vertices\nSnap To Vertex"},
        {47419, L"Take faces into the multiple selection\nMulti Select Faces"},
        {47420, L"Take edges into the multiple selection\nMulti Select Edges"},
        {47421, L"Take objects into the multiple selection\nMulti Select Objects"},
        {47422, L"Take vertices into the multiple selection\nMulti Select Vertices"},
        {47127, L"9999.9999"},
        {47128, L"9999.9999"},
        {47129, L"9999.9999"},
        {47130, L"Coordinate System"},
        {47131, L"Input absolute value or relative to the reference point\nInput"},
        {47132, L"X:"},
        {47133, L"Y:"},
        {47134, L"Z:"},
        {57727, L"Ctrl-Click to change reference position."},
        {57728, L"Hold 'X','Y', or 'Z' key to constrain relative movement."},
        {57729, L"Use context menu to choose In Plane movement."},
    };
    for (const auto& [id, text] : strings)
        r.AddString(id, text);
}

// Fills one object and hands over its ownership. Nothing called from here may call
// GetSolidraResources: its static is still being initialised at that time, and entering it again
// is undefined. That is why the Add functions take the object as a parameter.
std::unique_ptr<winsys::ModuleResources> Make()
{
    // The address of the function is passed, not its result: this line does not call it.
    auto r = std::make_unique<winsys::ModuleResources>(L"Solidra", reinterpret_cast<const void*>(&GetSolidraResources));
    r->AddString(IDS_EDITOR_NAME, L"Modeler");
    r->AddString(IDS_UDP_TOOLBAR, L"User Defined Primitivies");
    r->AddString(IDS_UDP_MENU, L"&User Defined Primitive");
    AddCommandStrings(*r);
    // The position in the array is the offset from IDS_FIRST_MOVEMENT_MODE: "In Plane" is at +1
    // and "Along Z Axis" at +5. The order follows the Movement Mode menu. Six ids in a row have to
    // stay free for them, and a new name needs a higher loop bound too.
    const wchar_t* const movement[] = {L"3D", L"In Plane", L"Out Of Plane", L"Along X Axis", L"Along Y Axis",
                                       L"Along Z Axis"};
    for (int i = 0; i < 6; ++i)
        r->AddString(IDS_FIRST_MOVEMENT_MODE + i, movement[i]);
    // Stored at offsets 0 to 2 in the order of the Grid Plane menu. The third plane reads "ZX"
    // here and "X&Z" in the menu.
    const wchar_t* const planes[] = {L"XY", L"YZ", L"ZX"};
    for (int i = 0; i < 3; ++i)
        r->AddString(IDS_FIRST_PLANE_NAME + i, planes[i]);
    // Stored in the same way, from "Object" at +0 to "Multi" at +4. Reordering the array would
    // change the name that each offset gives without any compile error.
    const wchar_t* const selectionTypes[] = {L"Object", L"Face", L"Edge", L"Vertex", L"Multi"};
    for (int i = 0; i < 5; ++i)
        r->AddString(IDS_FIRST_SELECTION_TYPE + i, selectionTypes[i]);
    // Two separate tables: the modeler's holds the entry keys as well, so a window needs one of
    // them and not both.
    r->AddAccelerators(IDR_ENTRY_ACCELERATORS, EntryAccelerators());
    r->AddAccelerators(IDR_MODELER_ACCELERATORS, ModelerAccelerators());
    // "REGISTRY" is the resource type under which ATL's registrar looks for scripts. It puts the
    // module's path in place of %MODULE% when it runs one, so the text is stored here unchanged.
    r->AddCustom(L"REGISTRY", IDR_SOLIDRADLL_REGISTRY, kFactoryRegistryScript);
    r->AddCustom(L"REGISTRY", IDR_SOLIDRACOMINTERFACE_REGISTRY, kScriptingRegistryScript);
    r->AddCustom(L"REGISTRY", IDR_APPID_REGISTRY, kAppIDRegistryScript);
    r->AddDialog(IDD_TRANSPARENCY, TransparencyDialog());
    // These four add their dialogs and other resources to the same object, so their ids must not
    // collide with ids of the same type given here.
    AddCommandDialogTemplates(*r);
    AddSelectionModeDialogTemplates(*r);
    AddAnalysisDialogTemplates(*r);
    AddSheetDialogResources(*r);
    // The toolbar images (their pixels come with the display).
    for (int id = 25002; id <= 25062; ++id)
        r->AddBitmap(id);
    // 25292 to 25295 and 25308 are menu ids as well. That is no clash: a resource is found by its
    // type and its id together, so a bitmap and a menu may share a number.
    for (int id : {25273, 25274, 25275, 25276, 25277, 25278, 25279, 25280, 25292, 25293, 25294, 25295, 25308, 25309,
                   25310, 25323, 25330, 25331, 25333})
        r->AddBitmap(id);
    // The history tree: folder and group labels, item icons (their pixels
    // come with the display).
    const std::pair<int, const wchar_t*> tree[] = {
        {IDS_TREE_UNCLASSIFIED, L"Unclassified"}, {IDS_TREE_SOLIDS, L"Solids"},
        {IDS_TREE_SHEETS, L"Sheets"},             {IDS_TREE_LINES, L"Lines"},
        {IDS_TREE_COORDINATE_SYSTEMS, L"Coordinate Systems"}, {IDS_TREE_PLANES, L"Planes"},
        {IDS_TREE_POINTS, L"Points"},             {IDS_TREE_LISTS, L"Lists"},
        {IDS_TREE_NOT_ASSIGNED, L"Not Assigned"}, {IDS_TREE_NON_MODEL, L"Non Model"}};
    // The tree's labels are stored one by one under named ids, so unlike the mode and plane names
    // their order in the table has no meaning.
    for (const auto& [id, text] : tree)
        r->AddString(id, text);
    AddHistoryTreeMenus(*r);
    AddViewContextMenus(*r);
    AddDrawMenus(*r);
    AddModelerMenu(*r);
    AddEditorMenus(*r);
    AddCustomOperationMenu(*r);
    // The upper bound belongs to the range: 25108 to 25178 makes 71 icons. The loop below adds
    // those whose ids lie outside it.
    for (int id = 25108; id <= 25178; ++id)
        r->AddIcon(id);
    for (int id : {25281, 25282, 25283, 25289, 25290, 25313, 25321, 25327, 25332, 25334, IDI_CUSTOM_GEOMETRY_OPERATION})
        r->AddIcon(id);
    return r;
}

} // namespace

// The handle is simply the address of the ModuleResources object. The static keeps the ownership,
// so callers must not free it, and each call returns the same value. The module's entry code
// stores it as the current resource handle, which is where loads of strings and menus look under
// this module's state.
HINSTANCE GetSolidraResources()
{
    // Made once and kept while the module is loaded: window-system handles
    // refer to it (they go with the module, as a library's resources do).
    static const std::unique_ptr<winsys::ModuleResources> resources = Make();
    return resources.get();
}
