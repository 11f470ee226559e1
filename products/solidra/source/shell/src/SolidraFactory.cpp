#include "solidra/SolidraFactory.h"

#include <memory>

#include "desktop/IDesktop.h"
#include "geomkernel/DesktopMessageManager.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "solidra/CustomGeometryOperationRegistry.h"
#include "solidra/ModuleDesktop.h"
#include "solidra/SolidraApp.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraResources.h"
#include "solidra/SolidraUtilityFunctions.h"
#include "solidra/SolidraViews.h"
#include "ventari/Accelerators.h"
#include "winsys/DebugOutput.h"

const CLSID CLSID_SolidraDll = MakeGUID(L"{4ABE3974-A6C4-11D4-815F-00104B2A74E1}");
const IID IID_IUnusedSolidraDll = MakeGUID(L"{4ABE3973-A6C4-11D4-815F-00104B2A74E1}");
const GUID LIBID_Solidra = MakeGUID(L"{4ABE3963-A6C4-11D4-815F-00104B2A74E1}");
const IID SolidraFactoryIIDs[2] = {MakeGUID(L"{6E95B8F0-BCBF-11D4-A3C0-00010235134F}"),
                                   MakeGUID(L"{8BC9E5C1-17F4-11D3-9591-0000C0DB3E0F}")};

namespace {

// ---- button tables ----
constexpr int kEnabled = kToolbarButtonEnabled;
#define SOLIDRA_BUTTON(command, image) {command, image, kEnabled, 0}
#define SOLIDRA_SEPARATOR {-1, -1, kEnabled, 0}
#define SOLIDRA_COMBO(command) {command, kToolbarComboImage, 0, 0}
#define SOLIDRA_END {0, 0, 0, 0}

const ToolBarIDs kDrawWire[] = {SOLIDRA_BUTTON(47056, 25029), SOLIDRA_BUTTON(47064, 25039),
                                SOLIDRA_BUTTON(47045, 25005), SOLIDRA_BUTTON(47048, 25009),
                                SOLIDRA_BUTTON(47053, 25017), SOLIDRA_END};
const ToolBarIDs kDrawSheet3D[] = {SOLIDRA_BUTTON(47061, 25031), SOLIDRA_BUTTON(47049, 25010),
                                   SOLIDRA_BUTTON(47059, 25027), SOLIDRA_BUTTON(47052, 25016),
                                   SOLIDRA_BUTTON(47054, 25018), SOLIDRA_END};
const ToolBarIDs kDrawSheet2D[] = {SOLIDRA_BUTTON(47061, 25031), SOLIDRA_BUTTON(47049, 25010),
                                   SOLIDRA_BUTTON(47059, 25027), SOLIDRA_BUTTON(47052, 25016), SOLIDRA_END};
const ToolBarIDs kDrawSolid[] = {SOLIDRA_BUTTON(47047, 25007), SOLIDRA_BUTTON(47051, 25012),
                                 SOLIDRA_BUTTON(47060, 25028), SOLIDRA_BUTTON(47050, 25011),
                                 SOLIDRA_BUTTON(47062, 25037), SOLIDRA_BUTTON(47065, 25043),
                                 SOLIDRA_BUTTON(47055, 25020), SOLIDRA_BUTTON(47063, 25038),
                                 SOLIDRA_BUTTON(47046, 25006), SOLIDRA_END};
const ToolBarIDs kDraw3D[] = {SOLIDRA_BUTTON(47378, 25061), SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47058, 25026),
                              SOLIDRA_BUTTON(47057, 25048), SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47013),
                              SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47012), SOLIDRA_END};
const ToolBarIDs kDraw2D[] = {SOLIDRA_BUTTON(47378, 25061), SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47058, 25026),
                              SOLIDRA_BUTTON(47057, 25048), SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47398), SOLIDRA_END};
const ToolBarIDs kBoolean[] = {SOLIDRA_BUTTON(47028, 25044), SOLIDRA_BUTTON(47027, 25042),
                               SOLIDRA_BUTTON(47025, 25021), SOLIDRA_BUTTON(47026, 25040),
                               SOLIDRA_BUTTON(47473, 25333), SOLIDRA_END};
const ToolBarIDs kArrange[] = {SOLIDRA_BUTTON(47021, 25024), SOLIDRA_BUTTON(47023, 25036),
                               SOLIDRA_BUTTON(47020, 25023), SOLIDRA_END};
const ToolBarIDs kDuplicate[] = {SOLIDRA_BUTTON(47068, 25014), SOLIDRA_BUTTON(47067, 25013),
                                 SOLIDRA_BUTTON(47069, 25015), SOLIDRA_END};
const ToolBarIDs kBlend[] = {SOLIDRA_BUTTON(47375, 25279), SOLIDRA_BUTTON(47377, 25280), SOLIDRA_END};
const ToolBarIDs kMaterial3D[] = {SOLIDRA_BUTTON(47024, 25022), SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47010),
                                  SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47011), SOLIDRA_END};
const ToolBarIDs kMaterial2D[] = {SOLIDRA_BUTTON(47024, 25022), SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47399),
                                  SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47401), SOLIDRA_END};
const ToolBarIDs kSelectionMode3D[] = {SOLIDRA_BUTTON(47100, 25002), SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47014),
                                       SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47421, 25292), SOLIDRA_BUTTON(47419, 25293),
                                       SOLIDRA_BUTTON(47420, 25294), SOLIDRA_BUTTON(47422, 25295), SOLIDRA_SEPARATOR,
                                       SOLIDRA_BUTTON(47461, 25323), SOLIDRA_END};
const ToolBarIDs kSelectionMode2D[] = {SOLIDRA_BUTTON(47100, 25002), SOLIDRA_SEPARATOR, SOLIDRA_COMBO(47397),
                                       SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47421, 25292), SOLIDRA_BUTTON(47419, 25293),
                                       SOLIDRA_BUTTON(47420, 25294), SOLIDRA_BUTTON(47422, 25295), SOLIDRA_SEPARATOR,
                                       SOLIDRA_BUTTON(47461, 25323), SOLIDRA_END};
const ToolBarIDs kSelectionHelper3D[] = {SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47269, 25273), SOLIDRA_BUTTON(47270, 25274),
                                         SOLIDRA_BUTTON(47271, 25275), SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47273, 25276),
                                         SOLIDRA_BUTTON(47272, 25277), SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47274, 25278),
                                         SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47098, 25308), SOLIDRA_BUTTON(47436, 25309),
                                         SOLIDRA_BUTTON(47435, 25310), SOLIDRA_END};
const ToolBarIDs kSelectionHelper2D[] = {SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47269, 25273), SOLIDRA_BUTTON(47270, 25274),
                                         SOLIDRA_BUTTON(47271, 25275), SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47273, 25276),
                                         SOLIDRA_BUTTON(47272, 25277), SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47274, 25278),
                                         SOLIDRA_SEPARATOR, SOLIDRA_BUTTON(47436, 25309), SOLIDRA_BUTTON(47435, 25310),
                                         SOLIDRA_END};
const ToolBarIDs kSnapMode[] = {SOLIDRA_BUTTON(47264, 25052), SOLIDRA_BUTTON(47266, 25054),
                                SOLIDRA_BUTTON(47262, 25050), SOLIDRA_BUTTON(47263, 25051),
                                SOLIDRA_BUTTON(47265, 25053), SOLIDRA_BUTTON(47261, 25049), SOLIDRA_END};
const ToolBarIDs kGrid[] = {SOLIDRA_BUTTON(47123, 25045), SOLIDRA_BUTTON(47380, 25062), SOLIDRA_END};
const ToolBarIDs kClipPlane[] = {SOLIDRA_BUTTON(47468, 25330), SOLIDRA_BUTTON(47470, 25331), SOLIDRA_END};
const ToolBarIDs kCoordinateSystem[] = {SOLIDRA_BUTTON(47033, 25025), SOLIDRA_BUTTON(47034, 25035),
                                        SOLIDRA_BUTTON(47032, 25030), SOLIDRA_BUTTON(47031, 25019), SOLIDRA_END};
const ToolBarIDs kHealing[] = {SOLIDRA_BUTTON(47004, 25004), SOLIDRA_BUTTON(47002, 25033),
                               SOLIDRA_BUTTON(47001, 25032), SOLIDRA_END};

struct ToolbarRow {
    const wchar_t* suffix;       // after the owner title: " Draw Wire"
    const wchar_t* attachSuffix; // null: the same
    const ToolBarIDs* buttons;
    bool shown;
};

const ToolbarRow k3DToolbars[] = {
    {L" Draw Wire", nullptr, kDrawWire, true},
    {L" Draw Sheet", nullptr, kDrawSheet3D, true},
    {L" Draw Solid", nullptr, kDrawSolid, true},
    {L" Draw", nullptr, kDraw3D, true},
    {L" Boolean", nullptr, kBoolean, true},
    {L" Arrange", nullptr, kArrange, true},
    {L" Blend", nullptr, kBlend, true},
    {L" Duplicate", nullptr, kDuplicate, true},
    {L" Material", nullptr, kMaterial3D, true},
    {L" Selection Mode", L" Selection", kSelectionMode3D, false},
    {L" Selection Helper", nullptr, kSelectionHelper3D, false},
    {L" Snap Mode", L" Snap", kSnapMode, false},
    {L" Grid", nullptr, kGrid, false},
    {L" Clip Plane", nullptr, kClipPlane, true},
    {L" Coordinate System", nullptr, kCoordinateSystem, true},
    {L" Healing", nullptr, kHealing, false},
};

const ToolbarRow k2DToolbars[] = {
    {L" Draw Wire", nullptr, kDrawWire, true},
    {L" Draw Sheet", nullptr, kDrawSheet2D, true},
    {L" Draw", nullptr, kDraw2D, true},
    {L" Boolean", nullptr, kBoolean, true},
    {L" Arrange", nullptr, kArrange, true},
    {L" Duplicate", nullptr, kDuplicate, true},
    {L" Material", nullptr, kMaterial2D, true},
    {L" Selection Mode", L" Selection", kSelectionMode2D, false},
    {L" Selection Helper", nullptr, kSelectionHelper2D, false},
    {L" Snap Mode", L" Snap", kSnapMode, false},
    {L" Grid", nullptr, kGrid, false},
    {L" Clip Plane", nullptr, kClipPlane, true},
    {L" Coordinate System", nullptr, kCoordinateSystem, true},
    {L" Healing", nullptr, kHealing, false},
};

struct ComboRow {
    int commandID;
    int width;
};
const ComboRow kCombos[] = {{47010, 100}, {47011, 100}, {47012, 80}, {47013, 50}, {47014, 100},
                            {47399, 100}, {47401, 100}, {47397, 80}, {47398, 80}};
constexpr int kComboMinimumHeight = 40;
constexpr int kComboDropHeight = 200;
constexpr UINT kComboStyle = 515;

template <size_t N>
void CreateAndAttach(IToolbarService& toolbars, const AString& owner, const ToolbarRow (&rows)[N], const void* resources)
{
    for (const ToolbarRow& row : rows)
        toolbars.CreateToolbar(owner + row.suffix, row.buttons, owner, resources, row.shown);
    for (const ToolbarRow& row : rows)
        toolbars.AttachToolbar(owner, owner + (row.attachSuffix ? row.attachSuffix : row.suffix), row.buttons);
}

void RegisterBuiltInOperations()
{
    struct Row {
        const wchar_t* name;
        std::vector<std::pair<const wchar_t*, double>> values;
        std::vector<const wchar_t*> positions;
    };
    const Row rows[] = {
        {L"UncoverFaces", {}, {}},
        {L"ProjectAlongDirection", {{L"Distance", 1.0}}, {L"First point for direction", L"Second point for direction"}},
        {L"Project", {}, {}},
        {L"EmbedWiresInBodyFaces", {}, {}},
        {L"MakeBodyFacesSpline", {}, {}},
        {L"SimplifyGeometry", {{L"Tolerance", 1e-6}}, {}},
        {L"Box", {{L"Length", 1.0}, {L"Width", 1.0}, {L"Height", 1.0}}, {L"box position"}},
    };
    for (const Row& row : rows) {
        // Registered once per process; a later desktop finds them there.
        if (CustomGeometryOperationRegistry::Contains(row.name))
            continue;
        CCustomGeomOpDefinition definition(row.name);
        for (const auto& [name, value] : row.values)
            definition.AddValue(name, value);
        for (const wchar_t* name : row.positions)
            definition.AddPosition(name, CPos3D(0, 0, 0));
        CustomGeometryOperationRegistry::Register(definition);
    }
}

} // namespace

CSolidraFactory::CSolidraFactory()
    : Editor3DFactory(1, 0, RUNTIME_CLASS(CSolidraDoc), RUNTIME_CLASS(CSolidraView), RUNTIME_CLASS(CSolidraChildFrame))
{
}

CSolidraFactory::~CSolidraFactory()
{
    winsys::OutputDebugString(L"SolidraFactory destructor called\n");
    for (CMenu& menu : m_hotKeyMenus)
        menu.DestroyMenu();
    m_optionsMenu.DestroyMenu();
    // Accelerators and utility functions of a factory never uninitialised.
    winsys::DestroyAcceleratorTable(m_hModelerAccelerators);
    winsys::DestroyAcceleratorTable(m_hEntryAccelerators);
    winsys::DestroyAcceleratorTable(m_hMergedAccelerators);
    delete m_pUtilityFunctions;
}

void* CSolidraFactory::InternalQueryInterface(REFIID iid)
{
    if (iid == IID_IUnknown || iid == IID_IUnusedSolidraDll)
        return static_cast<IUnusedSolidraDll*>(this);
    return nullptr;
}

double CSolidraFactory::GetDefaultTransparency()
{
    return CSolidraPreferences::GetInstance().GetTransparency();
}

AString CSolidraFactory::GetEditorTypeName()
{
    return L"solidraeditor";
}

IEditor* CSolidraFactory::NewEditor(IDesign* design)
{
    CSolidraEditor* editor = new (std::nothrow) CSolidraEditor(design, this);
    return editor ? static_cast<IEditor*>(editor) : nullptr;
}

void CSolidraFactory::LoadModelerAccelerators()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    winsys::DestroyAcceleratorTable(m_hModelerAccelerators);
    winsys::DestroyAcceleratorTable(m_hEntryAccelerators);
    m_hModelerAccelerators = winsys::LoadAccelerators(AfxGetResourceHandle(), IDR_MODELER_ACCELERATORS);
    m_hEntryAccelerators = winsys::LoadAccelerators(AfxGetResourceHandle(), IDR_ENTRY_ACCELERATORS);
    AddBaseAccelerator(m_hModelerAccelerators);
    AddBaseAccelerator(m_hEntryAccelerators);
}

bool CSolidraFactory::InitializeFactory(IDesktop* desktop)
{
    SetModuleDesktop(desktop);
    ITarvexApplication* application = desktop ? desktop->GetTarvexApplication() : nullptr;
    SetDesktopMessageManager(application ? application->GetMessageManager() : nullptr);
    if (desktop)
        GetSolidraApp().SetRegistryKeyFromText(desktop->GetRegistryKeyText());
    Editor3DFactory::InitializeFactory(desktop);
    Units::InitializeUnits(application);
    Value::InitializeValues(application);
    CSolidraPreferences::GetInstance().Attach(desktop);
    LoadModelerAccelerators();
    delete m_pUtilityFunctions;
    m_pUtilityFunctions = new (std::nothrow) CSolidraUtilityFunctions(desktop);
    RegisterBuiltInOperations();
    if (IToolbarService* toolbars = desktop ? desktop->GetToolbarService() : nullptr) {
        for (const ComboRow& combo : kCombos)
            toolbars->AddComboBox(combo.commandID, combo.width, kComboMinimumHeight, kComboDropHeight, kComboStyle);
        CreateToolbars(*toolbars);
    }
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    winsys::DestroyAcceleratorTable(m_hMergedAccelerators);
    m_hMergedAccelerators = winsys::LoadAccelerators(AfxGetResourceHandle(), IDR_MODELER_ACCELERATORS);
    AddBaseAccelerator(m_hMergedAccelerators);
    HACCEL entry = winsys::LoadAccelerators(AfxGetResourceHandle(), IDR_ENTRY_ACCELERATORS);
    Ventari::AppendAccelerators(m_hMergedAccelerators, entry);
    winsys::DestroyAcceleratorTable(entry);
    return true;
}

void CSolidraFactory::CreateToolbars(IToolbarService& toolbars)
{
    const void* resources = GetSolidraResources();
    CreateAndAttach(toolbars, m_title, k3DToolbars, resources);
    CreateAndAttach(toolbars, m_title2D, k2DToolbars, resources);
    const AString visibility = m_title2D + L" Visibility";
    const AString interaction = m_title2D + L" View Interaction";
    toolbars.CreateToolbar(visibility, ToolbarHelper::GetVisibilityToolbarButtons(), m_title2D, resources, true);
    toolbars.CreateToolbar(interaction, ToolbarHelper::Get3DInteractionToolbarButtons(), m_title2D, resources, true);
    toolbars.AttachToolbar(m_title2D, visibility, ToolbarHelper::GetVisibilityToolbarButtons());
    toolbars.AttachToolbar(m_title2D, interaction, ToolbarHelper::Get3DInteractionToolbarButtons());
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const AString udpToolbar = AfxLoadString(IDS_UDP_TOOLBAR);
    toolbars.DeclareUserDefinedPrimitiveToolbar(m_title, udpToolbar);
    toolbars.DeclareUserDefinedPrimitiveToolbar(m_title2D, udpToolbar);
}

void CSolidraFactory::UninitializeFactory()
{
    winsys::OutputDebugString(L"CSolidraFactory UninitializeFactory called\n");
    Editor3DFactory::UninitializeFactory();
    winsys::DestroyAcceleratorTable(m_hModelerAccelerators);
    winsys::DestroyAcceleratorTable(m_hEntryAccelerators);
    winsys::DestroyAcceleratorTable(m_hMergedAccelerators);
    m_hModelerAccelerators = m_hEntryAccelerators = m_hMergedAccelerators = nullptr;
    CSolidraPreferences::DeleteInstance();
    delete m_pUtilityFunctions;
    m_pUtilityFunctions = nullptr;
    // The user-defined-primitive toolbars were the desktop's.
    m_udpToolbars.clear();
    m_udpButtons.clear();
    // The desktop goes after it uninitialised its factories: nothing may reach it then.
    if (IDesktop* desktop = GetModuleDesktop()) {
        ITarvexApplication* application = desktop->GetTarvexApplication();
        if (application && GetDesktopMessageManager() == application->GetMessageManager())
            SetDesktopMessageManager(nullptr);
        SetModuleDesktop(nullptr);
    }
}

winsys::Window* CSolidraFactory::GetToolbarCombo(int commandID) const
{
    IDesktop* desktop = GetModuleDesktop();
    IToolbarService* toolbars = desktop ? desktop->GetToolbarService() : nullptr;
    return toolbars ? toolbars->GetComboBox(commandID) : nullptr;
}

IDispatch* CSolidraFactory::CreateScriptingObject(ISolidra* editor, IDesignEditorInstance* instance)
{
    auto* own = dynamic_cast<CSolidraEditor*>(editor);
    CSolidraComInterface* object = nullptr;
    if (!own || FAILED(CSolidraComInterface::CreateInstance(&object)))
        return nullptr;
    object->Init(own, instance);
    object->AddRef();
    return object;
}

void CSolidraFactory::DetachScriptingObjects(ISolidra* editor)
{
    // Called from the editor's destructor: its pointer is only compared.
    CSolidraComInterface::DetachEditor(static_cast<CSolidraEditor*>(editor));
}
