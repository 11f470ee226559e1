// The factory's Options menu, its hot-key menus, its command target and
// its tables of user-defined-primitive commands and toolbars.
#include <iterator>

#include "desktop/IDesktop.h"
#include "geomkernel/IUserDefinedPrimitiveDLLManager.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "lumenta/Editor3D.h"
#include "mfc/Afx.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/MenuItems.h"
#include "solidra/ModelerOptionsLink.h"
#include "solidra/ModuleDesktop.h"
#include "solidra/SolidraFactory.h"
#include "solidra/SheetDialogIDs.h"
#include "solidra/SolidraOptionsDlg.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraViews.h"
#include "winsys/Window.h"

namespace {

// A function-local static is made at first use, whatever order the program's other statics start
// in. The reference lets SetModelerOptionsOpener and OpenModelerOptions work on the same object.
ModelerOptionsOpener& OptionsOpener()
{
    static ModelerOptionsOpener opener;
    return opener;
}

constexpr UINT kEditMenuResource = 25184, kSelectionHelperMenu = 25307, kViewMenuResource = 25205,
               kClipPlaneMenu = 25329, kImportMenu = 19288;
constexpr int kEditMenuType = 1, kViewMenuType = 2, kDrawMenuType = 4, kModelerMenuType = 5, kOptionsMenuType = 8;
constexpr DWORD kFloatAlignTop = 0x2000;

// An initializer_list points at an array it does not own. The arrays live as long as
// kHotKeyPrefixes because its rows are initialised in place; a row built in a function and
// returned would point at a dead array.
struct HotKeyPrefix {
    int menuType;
    const wchar_t* prefix;
    std::initializer_list<int> commands;
};
// Read on its own, an item lacks the name of its sub-menu, and the prefix gives it back: 47033 is
// just "&Offset" in the Modeler resource and gets "Coordinate System Create Relative CS ". Within
// one menu type a command stands in one row; a second row would prefix it twice.
const HotKeyPrefix kHotKeyPrefixes[] = {
    {kEditMenuType, L"Select ", {47105, 47102, 47101, 47106, 47411, 47410, 47104, 47100, 47098, 47436, 47435, 47103,
                                47269, 47270, 47271, 47272, 47273, 47274}},
    {kEditMenuType, L"Arrange ", {47021, 47023, 47020, 47022}},
    {kEditMenuType, L"Duplicate ", {47068, 47067, 47069}},
    {kViewMenuType, L"Coordinate System ", {47431, 47432, 47433}},
    {kViewMenuType, L"Coordinate System Triad ", {47427, 47428, 47430}},
    {kDrawMenuType, L"Arc ", {47045, 47048}},
    {kDrawMenuType, L"Sweep ", {47115, 47117, 47116}},
    {kDrawMenuType, L"Insert Segment Before ", {47143, 47142, 47140, 47141}},
    {kDrawMenuType, L"Insert Segment After ", {47139, 47138, 47136, 47137}},
    {kModelerMenuType, L"Movement Mode ", {47246, 47251, 47250, 47247, 47248, 47249}},
    {kModelerMenuType, L"New Object Type ", {47087, 47088}},
    {kModelerMenuType, L"Grid Plane ", {47076, 47078, 47077}},
    {kModelerMenuType, L"Coordinate System Create Relative CS ", {47033, 47034, 47032}},
    {kModelerMenuType, L"Coordinate System Create ", {47031}},
    {kModelerMenuType, L"Coordinate System ", {47030}},
    {kModelerMenuType, L"Create ", {47042, 47040}},
    {kModelerMenuType, L"Move Faces ", {47110, 47111}},
    {kModelerMenuType, L"Measure ", {47407, 47441, 47442, 47443}},
    {kModelerMenuType, L"Show Analysis Dialog ", {47371, 47372, 47373, 47374}},
};

// Inserts the items of the resource at the top of the menu's first pop-up.
void InsertAtTop(CMenu& menu, UINT resource)
{
    if (winsys::Menu* first = FirstSubMenu(menu)) {
        int position = 0;
        InsertMenuItemsIntoBaseMenu(*first, position, resource);
    }
}

// Inserts the view library's own items of the hot-key list at the top of
// the menu's first pop-up.
void InsertHotKeyBaseItems(CMenu& menu, int type)
{
    // A scratch menu for the library's list. It ends with this call, so its items are inserted
    // while it still exists.
    CMenu base;
    winsys::Menu* first = FirstSubMenu(menu);
    if (!first || !CEditor3D::GetMenuForHotKey(type, base, false))
        return;
    if (const winsys::Menu* items = FirstSubMenu(base)) {
        int position = 0;
        InsertMenuItems(*first, position, *items);
    }
}

// Whether a helper object of the desktop says the View list has the "View
// Context" item: the first helper that is a modeller hot-key helper and
// answers yes.
bool HotKeyHelpersOfferViewContext()
{
    IDesktop* desktop = GetModuleDesktop();
    if (!desktop)
        return false;
    for (IHotkeyHelperObject* object : desktop->GetHotkeyHelpers()) {
        TAV_ASSERT_TEXT(object, "iq");
        if (!object)
            continue;
        // The cast finds helpers whose class derives from the interface; the others are asked by
        // interface id. The static_cast checks nothing, so a helper must answer that id with a
        // pointer to ISolidraHotkeyHelper itself.
        auto* helper = dynamic_cast<ISolidraHotkeyHelper*>(object);
        if (!helper)
            helper = static_cast<ISolidraHotkeyHelper*>(object->QueryHotkeyInterface(kSolidraHotkeyHelperInterface));
        if (helper && helper->OffersViewContext())
            return true;
    }
    return false;
}

IToolbarService* Toolbars()
{
    IDesktop* desktop = GetModuleDesktop();
    return desktop ? desktop->GetToolbarService() : nullptr;
}

AString UDPGroupText()
{
    // The switch makes the string come from this module's resources. The text is also the group
    // name with which toolbars are created, filled and removed, so those calls must take it from
    // here.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxLoadString(IDS_UDP_TOOLBAR);
}

} // namespace

void SetModelerOptionsOpener(ModelerOptionsOpener opener)
{
    // Replaces the opener set before. After an empty one, OpenModelerOptions runs the module's own
    // sheet again.
    OptionsOpener() = std::move(opener);
}

void OpenModelerOptions(const AString& caption)
{
    if (OptionsOpener())
        OptionsOpener()(caption);
    else
        RunModelerOptionsSheet();
}

// ---- the command target ----

BEGIN_MESSAGE_MAP(CSolidraFactoryCmdTarget, CCmdTarget)
ON_COMMAND(CSolidraFactoryCmdTarget::kModelerOptionsCommand, OnModelerOptions)
END_MESSAGE_MAP()

void CSolidraFactoryCmdTarget::OnModelerOptions()
{
    ++m_requests;
    AString caption;
    {
        // The inner block ends the state switch before OpenModelerOptions runs, so an installed
        // opener sees its caller's module state and not this module's.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        caption = AfxLoadString(IDS_MODELER_OPTIONS);
    }
    OpenModelerOptions(caption);
}

// ---- menus ----

bool CSolidraFactory::GetMenu(int type, CMenu*& menu, std::vector<CCmdTarget*>& targets)
{
    CMenu* base = nullptr;
    // The base class is asked for every type, but its menu is used for the Options type alone. For
    // other types the answer is false and `menu` stays as the caller set it.
    Editor3DFactory::GetMenu(type, base, targets);
    if (type != kOptionsMenuType)
        return false;
    // Built at the first successful call and kept, so the host's items are merged in once; merging
    // at each call would repeat them.
    if (!m_optionsMenu.m_hMenu) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (!m_optionsMenu.LoadMenu(IDR_OPTIONS_MENU))
            return false;
        // The host's items come first, "&Modeler Options..." last.
        if (winsys::Menu* first = FirstSubMenu(m_optionsMenu); first && base && base->m_hMenu)
            if (const winsys::Menu* items = base->m_hMenu->GetItemCount() ? base->m_hMenu->GetSubMenu(0) : nullptr) {
                int position = 0;
                InsertMenuItems(*first, position, *items);
            }
    }
    // Both pointers lead to members of the factory: they hold while the factory lives, and the
    // caller must not delete them.
    menu = &m_optionsMenu;
    targets.push_back(&m_commandTarget);
    return true;
}

// Changes items that are already there, so GetHotKeyMenu calls it after the insertions; an item
// added later would keep its short text.
void CSolidraFactory::PrefixHotKeyItems(CMenu& menu, int type)
{
    if (!menu.m_hMenu)
        return;
    for (const HotKeyPrefix& row : kHotKeyPrefixes)
        if (row.menuType == type)
            for (int command : row.commands)
                PrefixMenuItemText(*menu.m_hMenu, command, row.prefix);
}

// Types 1, 2, 4 and 5 rebuild their own slot of m_hotKeyMenus at each call, so a pointer handed
// out earlier for that type then shows the new content.
bool CSolidraFactory::GetHotKeyMenu(int type, std::vector<CMenu*>& menus)
{
    static const CGeometryEditor3DUIManager kModeler3D;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A menu resource with the library's items and then another resource's at its top.
    const auto loaded = [&](CMenu& menu, UINT resource, UINT atTop) {
        // Dropping the old menu keeps the insertions from piling up, and LoadMenu needs a CMenu
        // with nothing attached.
        menu.DestroyMenu();
        if (!menu.LoadMenu(resource))
            return false;
        // Both insertions start at position 0, so the later one ends on top: the Edit list reads
        // kSelectionHelperMenu, the library's items, then kEditMenuResource.
        InsertHotKeyBaseItems(menu, type);
        InsertAtTop(menu, atTop);
        return true;
    };
    // The constant true lets a case chain this after loaded(): when the load fails, && skips it
    // and nothing is listed.
    const auto listed = [&](CMenu& menu) {
        PrefixHotKeyItems(menu, type);
        menus.push_back(&menu);
        return true;
    };
    switch (type) {
    case kEditMenuType:
        return loaded(m_hotKeyMenus[0], kEditMenuResource, kSelectionHelperMenu) && listed(m_hotKeyMenus[0]);
    case kViewMenuType: {
        CMenu& menu = m_hotKeyMenus[1];
        if (!loaded(menu, kViewMenuResource, kClipPlaneMenu))
            return false;
        // The helpers are asked at each call because the menu is new each time.
        if (winsys::Menu* first = FirstSubMenu(menu); first && HotKeyHelpersOfferViewContext())
            first->AppendItem(MF_STRING, int(solidra_view_cmd::kViewContext), L"View Context");
        return listed(menu);
    }
    case kDrawMenuType: {
        CMenu& menu = m_hotKeyMenus[2];
        menu.DestroyMenu();
        // The menu is listed whether or not GetDrawMenu succeeds; the return value alone carries
        // its answer.
        const bool built = kModeler3D.GetDrawMenu(menu);
        InsertHotKeyBaseItems(menu, type);
        listed(menu);
        return built;
    }
    case kModelerMenuType: {
        CMenu& menu = m_hotKeyMenus[3];
        menu.DestroyMenu();
        kModeler3D.GetModelerMenu(menu);
        InsertHotKeyBaseItems(menu, type);
        InsertAtTop(menu, kImportMenu);
        return listed(menu);
    }
    case kOptionsMenuType: {
        // Nothing is inserted here, so one load is enough. This is not m_optionsMenu and does not
        // hold the host's items.
        CMenu& menu = m_hotKeyMenus[4];
        if (!menu.m_hMenu && !menu.LoadMenu(IDR_OPTIONS_MENU))
            return false;
        menus.push_back(&menu);
        return true;
    }
    default:
        return false;
    }
}

bool CSolidraFactory::GetHotKeyMenu(int type, CMenu*& menu)
{
    std::vector<CMenu*> menus;
    if (!GetHotKeyMenu(type, menus) || menus.empty())
        return false;
    menu = menus.front();
    return true;
}

// ---- user-defined primitives ----

int CSolidraFactory::AssignUDPCommandId(int libraryKind, const AString& path)
{
    // One primitive keeps one id, however many editors show it.
    for (const auto& [id, command] : m_udpCommands)
        if (command.libraryKind == libraryKind && command.path == path)
            return id;
    // The counter only climbs, so the id of a purged command is not given to another primitive.
    // Once it has passed kLastUDPCommand, each new primitive gets -1.
    const int id = m_nextUDPCommand++;
    if (id > kLastUDPCommand)
        return -1;
    m_udpCommands[id] = {libraryKind, path};
    return id;
}

bool CSolidraFactory::FindUDPCommand(int commandID, int& libraryKind, AString& path) const
{
    const auto found = m_udpCommands.find(commandID);
    if (found == m_udpCommands.end())
        return false;
    libraryKind = found->second.libraryKind;
    path = found->second.path;
    return true;
}

void CSolidraFactory::PurgeUDPCommands(IUserDefinedPrimitiveDLLManager& manager)
{
    // erase returns the next valid iterator; stepping from the erased one would be undefined.
    // Toolbar buttons are not touched here: RebuildUDPToolbar drops those.
    for (auto it = m_udpCommands.begin(); it != m_udpCommands.end();)
        it = manager.IsUDPLoadable(it->second.libraryKind, it->second.path) ? std::next(it) : m_udpCommands.erase(it);
}

std::vector<CSolidraFactory::UDPButton> CSolidraFactory::GetUDPButtons(const AString& editorTitle) const
{
    std::vector<UDPButton> buttons;
    for (const auto& [title, button] : m_udpButtons)
        if (title.EqualsNoCase(editorTitle))
            buttons.push_back(button);
    return buttons;
}

winsys::Window* CSolidraFactory::GetUDPToolbar(const AString& editorTitle) const
{
    // Null means that no toolbar was made for the title, or that its creation failed and left a
    // null entry.
    const auto found = m_udpToolbars.find(editorTitle);
    return found == m_udpToolbars.end() ? nullptr : found->second;
}

// False means that the image file is missing or the editor already has this primitive. True also
// covers the cases where no button could be made, so it does not prove that there is one.
bool CSolidraFactory::AddUDPToolbarButton(const AString& imageFile, const AString& toolTip, int libraryKind,
                                          const AString& path, IDesignInstance*, const AString& editorTitle)
{
    if (!LongFileName(imageFile).Exists())
        return false;
    for (const UDPButton& button : GetUDPButtons(editorTitle))
        if (button.libraryKind == libraryKind && button.primitivePath == path)
            return false;
    const AString group = UDPGroupText();
    const int id = AssignUDPCommandId(libraryKind, path);
    IToolbarService* toolbars = Toolbars();
    // An id past the range names no command: no button gets it.
    if (!toolbars || id < 0 || !toolbars->RegisterCommandImage(id, imageFile, toolTip, toolTip))
        return true;
    // The reference points into the map, so the new toolbar is stored by the assignment. After a
    // failed creation the entry stays null and the next call tries again.
    winsys::Window*& bar = m_udpToolbars[editorTitle];
    if (!bar)
        bar = toolbars->CreateUserDefinedPrimitiveToolbar(group, editorTitle);
    // Recorded once the service has taken the button; otherwise the duplicate test above would
    // block another try.
    if (bar && toolbars->AddUserDefinedPrimitiveButton(group, editorTitle, id))
        m_udpButtons.emplace(editorTitle, UDPButton{imageFile, path, libraryKind, toolTip});
    return true;
}

void CSolidraFactory::RebuildUDPToolbar(IUserDefinedPrimitiveDLLManager& manager, const AString& editorTitle)
{
    winsys::Window* bar = GetUDPToolbar(editorTitle);
    IToolbarService* toolbars = Toolbars();
    if (!bar || !toolbars)
        return;
    // Read before the removal, because the window is gone afterwards.
    const winsys::Rect place = bar->GetRect();
    const AString group = UDPGroupText();
    toolbars->RemoveUserDefinedPrimitiveToolbar(group, editorTitle);
    // The removed toolbar is gone: a later button makes the toolbar anew.
    m_udpToolbars.erase(editorTitle);
    // Buttons of other editors stay untested. This editor's buttons need both a loadable primitive
    // and an existing image file.
    for (auto it = m_udpButtons.begin(); it != m_udpButtons.end();) {
        const bool keep = !it->first.EqualsNoCase(editorTitle) ||
                          (manager.IsUDPLoadable(it->second.libraryKind, it->second.primitivePath) &&
                           LongFileName(it->second.imageFile).Exists());
        it = keep ? std::next(it) : m_udpButtons.erase(it);
    }
    const std::vector<UDPButton> buttons = GetUDPButtons(editorTitle);
    if (buttons.empty())
        return;
    winsys::Window* rebuilt = toolbars->CreateUserDefinedPrimitiveToolbar(group, editorTitle);
    if (!rebuilt)
        return;
    for (const UDPButton& button : buttons) {
        // A command still in the table keeps its id; a purged one gets a new id, so the image is
        // registered again.
        const int id = AssignUDPCommandId(button.libraryKind, button.primitivePath);
        if (id >= 0 && toolbars->RegisterCommandImage(id, button.imageFile, button.toolTip, button.toolTip))
            toolbars->AddUserDefinedPrimitiveButton(group, editorTitle, id);
    }
    m_udpToolbars[editorTitle] = rebuilt;
    // Only the old top left corner is used; the old size is not passed on.
    toolbars->FloatToolbar(rebuilt, place.left, place.top, kFloatAlignTop);
}
