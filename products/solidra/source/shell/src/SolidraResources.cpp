#include "solidra/SolidraResources.h"

#include <memory>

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
    winsys::AcceleratorTable table = EntryAccelerators();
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

std::unique_ptr<winsys::ModuleResources> Make()
{
    auto r = std::make_unique<winsys::ModuleResources>(L"Solidra", reinterpret_cast<const void*>(&GetSolidraResources));
    r->AddString(IDS_EDITOR_NAME, L"Modeler");
    r->AddString(IDS_UDP_TOOLBAR, L"User Defined Primitivies");
    const wchar_t* const movement[] = {L"3D", L"In Plane", L"Out Of Plane", L"Along X Axis", L"Along Y Axis",
                                       L"Along Z Axis"};
    for (int i = 0; i < 6; ++i)
        r->AddString(IDS_FIRST_MOVEMENT_MODE + i, movement[i]);
    const wchar_t* const planes[] = {L"XY", L"YZ", L"ZX"};
    for (int i = 0; i < 3; ++i)
        r->AddString(IDS_FIRST_PLANE_NAME + i, planes[i]);
    r->AddAccelerators(IDR_ENTRY_ACCELERATORS, EntryAccelerators());
    r->AddAccelerators(IDR_MODELER_ACCELERATORS, ModelerAccelerators());
    r->AddCustom(L"REGISTRY", IDR_SOLIDRADLL_REGISTRY, kFactoryRegistryScript);
    r->AddCustom(L"REGISTRY", IDR_SOLIDRACOMINTERFACE_REGISTRY, kScriptingRegistryScript);
    r->AddCustom(L"REGISTRY", IDR_APPID_REGISTRY, kAppIDRegistryScript);
    r->AddDialog(IDD_TRANSPARENCY, TransparencyDialog());
    // The toolbar images (their pixels come with the display).
    for (int id = 25002; id <= 25062; ++id)
        r->AddBitmap(id);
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
    for (const auto& [id, text] : tree)
        r->AddString(id, text);
    for (int id = 25108; id <= 25178; ++id)
        r->AddIcon(id);
    for (int id : {25281, 25282, 25283, 25289, 25290, 25313, 25321, 25327, 25332, 25334, IDI_CUSTOM_GEOMETRY_OPERATION})
        r->AddIcon(id);
    return r;
}

} // namespace

HINSTANCE GetSolidraResources()
{
    // Made once and kept while the module is loaded: window-system handles
    // refer to it (they go with the module, as a library's resources do).
    static const std::unique_ptr<winsys::ModuleResources> resources = Make();
    return resources.get();
}
