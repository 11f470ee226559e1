/*
 * Builds the menus, combo box name lists and drawing order of the 3D and 2D editors. A menu getter
 * loads a base resource into the caller's CMenu and then merges further menu resources into it, at
 * places found by command ID or sub-menu title. The 3D and 2D classes share the helpers in the
 * anonymous namespaces and differ in the resources they merge. Merging is best effort: a missing
 * anchor or resource leaves out its items, and the draw, modeler and context getters still return
 * true.
 */
#include "solidra/GeometryEditorUIManager.h"

#include "desktop/IDesktop.h"
#include "mfc/Menu.h"
#include "solidra/DrawingSorter.h"
#include "solidra/IDocumentInteraction.h"
#include "solidra/MenuItems.h"

namespace {

// Menu resources of the module.
constexpr UINT kDrawMenu = 25181, kModelerMenu = 25188, kEditContextMenu = 25183, kRubberbandMenu = 25199;
constexpr UINT kDrawLines = 25294, kDraw2D = 25293, kDrawSolids = 25295, kDraw2DSheets = 25308;
// kSortingMenu and kSheetMenu2D have two uses, loaded as menus of their own and merged into the
// modeler menu, so editing either resource changes both places.
constexpr UINT kSortingMenu = 25194, kSheetMenu3D = 25203, kSheetMenu2D = 25292, kMovementMenu = 25299,
               kPlaneMenu = 25302, kFaces3DMenu = 25304, kBlendMenu = 25306, kSelection3DMenu = 25307,
               kSelection2DMenu = 25305, kSelectionContext3D = 25202, kSelectionContext2D = 25303;
// Command IDs that serve as anchors: items are placed relative to them, so removing one from a
// base resource silently drops the items hung on it.
constexpr int kAssignMaterial = 47024, kSnapMode = 47090, kUpgradeVersion = 47456, kNextBehind = 47104;

// Loads the menu; its first sub-menu, or null.
winsys::Menu* Load(CMenu& menu, UINT id)
{
    return menu.LoadMenu(id) ? FirstSubMenu(menu) : nullptr;
}

// Inserts the items of menu resource id at the command's index plus offset. With the command at
// index 5, offset 0 inserts in front of it, -1 starts at index 4 and 2 starts at index 7. If
// given, after receives the index behind the last inserted item; it stays untouched when the base
// is null or the command is missing, which callers detect by presetting it to -1.
void InsertAt(winsys::Menu* base, int commandID, int offset, UINT id, int* after = nullptr)
{
    if (!base)
        return;
    const int at = FindMenuPosWithID(*base, commandID);
    if (at < 0)
        return;
    int position = at + offset;
    InsertMenuItemsIntoBaseMenu(*base, position, id);
    if (after)
        *after = position;
}

// Appends, so names already in the list stay in front.
void AddNames(std::vector<AString>& names, std::initializer_list<const wchar_t*> texts)
{
    names.insert(names.end(), texts.begin(), texts.end());
}

} // namespace

// A command ID of 0 stands for no combo box and gives null, as does a missing toolbar service.
winsys::Window* IGeometryEditorUIManager::Combo(IToolbarService* toolbars, int commandID)
{
    return toolbars && commandID ? toolbars->GetComboBox(commandID) : nullptr;
}

void IGeometryEditorUIManager::InitSelectionMode(IDocumentInteraction& state) const
{
    state.SetMultiSelectionTypes(GetInitialSelectionMask());
}

// ---- 3D ----

bool CGeometryEditor3DUIManager::GetSheetGroupMenu(CMenu& menu) const
{
    return menu.LoadMenu(kSheetMenu3D);
}

bool CGeometryEditor3DUIManager::GetObjectGroupMenu(CMenu& menu) const
{
    return menu.LoadMenu(kSortingMenu);
}

bool CGeometryEditor3DUIManager::GetDrawMenu(CMenu& menu) const
{
    if (winsys::Menu* draw = Load(menu, kDrawMenu)) {
        // The insert advances position by reference, so the resources follow one another in the
        // listed order at the top of the menu: if the first brings 4 items, the second starts at
        // index 4.
        int position = 0;
        for (UINT id : {kDrawLines, kDraw2D, kDrawSolids})
            InsertMenuItemsIntoBaseMenu(*draw, position, id);
    }
    return true;
}

bool CGeometryEditor3DUIManager::GetModelerMenu(CMenu& menu) const
{
    winsys::Menu* modeler = Load(menu, kModelerMenu);
    if (!modeler)
        return true;
    InsertAt(modeler, kAssignMaterial, -1, kSortingMenu);
    // Stays -1 if the snap command is not found, and then the plane items are left out too;
    // otherwise they go directly behind the movement items.
    int after = -1;
    InsertAt(modeler, kSnapMode, 0, kMovementMenu, &after);
    if (after >= 0)
        InsertMenuItemsIntoBaseMenu(*modeler, after, kPlaneMenu);
    // The title is compared exactly, including the ampersand of its mnemonic.
    if (winsys::Menu* surface = FindSubMenuTitled(*modeler, L"&Surface")) {
        int end = int(surface->GetItemCount());
        InsertMenuItemsIntoBaseMenu(*surface, end, kFaces3DMenu);
    }
    InsertAt(modeler, kUpgradeVersion, 2, kBlendMenu);
    return true;
}

bool CGeometryEditor3DUIManager::GetEditContextMenu(CMenu& menu) const
{
    if (winsys::Menu* context = Load(menu, kEditContextMenu))
        if (winsys::Menu* edit = FindSubMenuTitled(*context, L"&Edit"))
            if (winsys::Menu* surface = FindSubMenuTitled(*edit, L"&Surface")) {
                int end = int(surface->GetItemCount());
                InsertMenuItemsIntoBaseMenu(*surface, end, kFaces3DMenu);
            }
    return true;
}

bool CGeometryEditor3DUIManager::GetSelectionContextMenu(CMenu& menu) const
{
    menu.LoadMenu(kSelectionContext3D);
    return true;
}

bool CGeometryEditor3DUIManager::GetOperationContextMenu(CMenu& menu) const
{
    int after = -1;
    InsertAt(Load(menu, kRubberbandMenu), kSnapMode, 0, kMovementMenu, &after);
    // A value of 0 or more proves that Load returned a sub-menu, so FirstSubMenu cannot be null
    // here.
    if (after >= 0)
        InsertMenuItemsIntoBaseMenu(*FirstSubMenu(menu), after, kPlaneMenu);
    return true;
}

namespace {
bool AddSelectionItems(CMenu& menu, UINT items)
{
    // The anchor may sit in a nested sub-menu, so its holder is searched for first; the items then
    // go right behind the anchor in that same sub-menu.
    winsys::Menu* first = FirstSubMenu(menu);
    winsys::Menu* holder = first ? FindMenuContainingID(*first, kNextBehind) : nullptr;
    if (!holder)
        return false;
    int position = FindMenuPosWithID(*holder, kNextBehind) + 1;
    InsertMenuItemsIntoBaseMenu(*holder, position, items);
    return true;
}
} // namespace

bool CGeometryEditor3DUIManager::AddEditMenuItems(CMenu& menu) const
{
    return AddSelectionItems(menu, kSelection3DMenu);
}

void CGeometryEditor3DUIManager::GetMovementModeNames(std::vector<AString>& names) const
{
    AddNames(names, {L"3D", L"In Plane", L"Out of Plane", L"Along X Axis", L"Along Y Axis", L"Along Z Axis"});
}

void CGeometryEditor3DUIManager::GetDrawingPlaneNames(std::vector<AString>& names) const
{
    AddNames(names, {L"XY", L"YZ", L"ZX"});
}

// ---- 2D ----

bool CGeometryEditor2DUIManager::GetSheetGroupMenu(CMenu& menu) const
{
    return menu.LoadMenu(kSheetMenu2D);
}

bool CGeometryEditor2DUIManager::GetDrawMenu(CMenu& menu) const
{
    if (winsys::Menu* draw = Load(menu, kDrawMenu)) {
        int position = 0;
        for (UINT id : {kDrawLines, kDraw2DSheets})
            InsertMenuItemsIntoBaseMenu(*draw, position, id);
    }
    return true;
}

bool CGeometryEditor2DUIManager::GetModelerMenu(CMenu& menu) const
{
    winsys::Menu* modeler = Load(menu, kModelerMenu);
    if (!modeler)
        return true;
    // Unlike the 3D version, this adds no plane or surface items.
    InsertAt(modeler, kAssignMaterial, -1, kSheetMenu2D);
    InsertAt(modeler, kSnapMode, 0, kMovementMenu);
    InsertAt(modeler, kUpgradeVersion, 2, kBlendMenu);
    return true;
}

bool CGeometryEditor2DUIManager::GetEditContextMenu(CMenu& menu) const
{
    menu.LoadMenu(kEditContextMenu);
    return true;
}

bool CGeometryEditor2DUIManager::GetSelectionContextMenu(CMenu& menu) const
{
    menu.LoadMenu(kSelectionContext2D);
    return true;
}

bool CGeometryEditor2DUIManager::GetOperationContextMenu(CMenu& menu) const
{
    InsertAt(Load(menu, kRubberbandMenu), kSnapMode, 0, kMovementMenu);
    return true;
}

bool CGeometryEditor2DUIManager::AddEditMenuItems(CMenu& menu) const
{
    return AddSelectionItems(menu, kSelection2DMenu);
}

void CGeometryEditor2DUIManager::Sort(std::vector<IDrawing3D*>& drawings, const DrawingSortView& view, bool xyFirst)
{
    DrawingSorter sorter(view.instance, view.hub);
    // While animating, drawings for which frameOf supplies a state and sort value are sorted by
    // those; the rest go in as still drawings.
    if (view.animating && view.frameOf) {
        std::vector<IDrawing3D*> still;
        std::vector<DrawingSorter::Frame> frames;
        for (IDrawing3D* drawing : drawings) {
            DrawingSorter::Frame frame{drawing};
            if (view.frameOf(drawing, frame.state, frame.sortValue))
                frames.push_back(frame);
            else
                still.push_back(drawing);
        }
        sorter.SortWithOrder(still, frames);
    } else {
        sorter.Sort(drawings);
    }
    std::vector<IDrawing3D*> state0, state1, other, nonPart;
    sorter.GetState0Drawings(state0);
    sorter.GetState1Drawings(state1);
    sorter.GetOtherStateDrawings(other);
    sorter.GetNonPartDrawings(nonPart);
    // The list is rebuilt purely from the four groups, so a drawing the sorter reports in none of
    // them drops out. With xyFirst false the order is state 1, state 0, other, non-part.
    drawings.clear();
    for (const std::vector<IDrawing3D*>* group : {xyFirst ? &state0 : &state1, xyFirst ? &state1 : &state0, &other, &nonPart})
        drawings.insert(drawings.end(), group->begin(), group->end());
}

void CGeometryEditor2DXYUIManager::GetMovementModeNames(std::vector<AString>& names) const
{
    AddNames(names, {L"In Plane", L"Along X Axis", L"Along Y Axis"});
}

void CGeometryEditor2DXYUIManager::GetDrawingPlaneNames(std::vector<AString>& names) const
{
    AddNames(names, {L"XY"});
}

void CGeometryEditor2DXZUIManager::GetMovementModeNames(std::vector<AString>& names) const
{
    AddNames(names, {L"In Plane", L"Along X Axis", L"Along Z Axis"});
}

void CGeometryEditor2DXZUIManager::GetDrawingPlaneNames(std::vector<AString>& names) const
{
    AddNames(names, {L"ZX"});
}
