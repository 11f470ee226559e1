// The 3D view's context menu. The view library makes the menu with its
// "&View" pop-up; the view puts the modeller's items around it, in the
// order below, each piece taken from the module's menu resources.
#include <algorithm>
#include <cwctype>
#include <memory>

#include "desktop/IDesign.h"
#include "halvane/Diagnostics.h"
#include "mfc/Afx.h"
#include "mfc/Menu.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/PolylineGUIOperation.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraView3DContext.h"
#include "solidra/SolidraViews.h"

namespace {

// Resource ids of the menu pieces. They are loaded by InsertViewMenuResource and are not commands
// themselves; the command ids that get a check mark are in the two groups further down.
constexpr UINT kViewMenuMeasureDialog = 25320, kViewMenuMeasure = 25190, kViewMenuClipPlanes = 25329,
               kViewMenuEscape = 25200, kViewMenuPolyline = 25197, kViewMenuSeparator = 25211;
constexpr int kViewMenuMeasureMode = 30;
constexpr int kViewMenuFree = 47246, kViewMenuInPlane = 47251, kViewMenuOutOfPlane = 47250;
constexpr int kViewMenuStraight = 47259, kViewMenuThreePointArc = 47253, kViewMenuSpline = 47258;
// Menu texts are compared over at most this many characters.
constexpr size_t kViewMenuTextLimit = 1024;

bool SameMenuText(const std::wstring& a, const std::wstring& b)
{
    // Both lengths are clipped before they are compared, so two texts that agree in their first
    // 1024 characters count as equal however they go on. Case is ignored one character at a time
    // through towlower, which follows the C locale.
    const size_t n = std::min(a.size(), kViewMenuTextLimit), m = std::min(b.size(), kViewMenuTextLimit);
    if (n != m)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// Inserts the items of the first pop-up of the menu `source` at `position`
// of `base`; the position moves past them.
void InsertViewMenuItems(winsys::Menu& base, size_t& position, const winsys::Menu* source)
{
    // A null source, an empty menu and a first item that is not a pop-up all end here, leaving
    // both the base menu and the position as they were.
    const winsys::Menu* items = source && source->GetItemCount() > 0 ? source->GetSubMenu(0) : nullptr;
    if (!items)
        return;
    // A position past the end becomes an append: 9 in a menu of four items turns into 4, and three
    // inserted items then land at 4, 5 and 6.
    position = std::min(position, base.GetItemCount());
    for (size_t i = 0; i < items->GetItemCount(); ++i) {
        const winsys::Menu::Item& item = items->GetItem(i);
        // A nested pop-up is copied into a new Menu rather than handed over, so the source menu
        // keeps its own when it goes.
        base.InsertItem(position++, item.flags, item.id, item.text,
                        item.popup ? std::make_unique<winsys::Menu>(*item.popup) : nullptr);
    }
}

// The position is taken by value here, so the caller's own value does not move. A resource that
// does not load leaves the base menu unchanged.
void InsertViewMenuResource(winsys::Menu& base, size_t position, UINT id)
{
    CMenu source;
    if (source.LoadMenu(id))
        InsertViewMenuItems(base, position, source.GetSafeHmenu());
}

// What a UI policy loaded into `menu` goes into the context menu.
void InsertPolicyMenu(winsys::Menu& base, size_t position, CMenu& menu)
{
    InsertViewMenuItems(base, position, menu.GetSafeHmenu());
}

} // namespace

bool CSolidraView::AppendViewContextItem(winsys::Menu& menu, IDesign* design)
{
    auto* em = dynamic_cast<IEMDesign*>(design);
    if (!em || !em->OffersViewContext())
        return false;
    // The separator is added after the tests above, so a design that offers no view context leaves
    // no stray line at the end of the pop-up.
    menu.AppendItem(MF_SEPARATOR, 0, L"");
    menu.AppendItem(MF_STRING, int(solidra_view_cmd::kViewContext), em->GetViewContextText());
    return true;
}

void CSolidraView::OnSetViewContext()
{
    IDesignInstance* instance = GetDesignInstance();
    // The cast gives null both without a design instance and for a design that is not an
    // IEMDesign, so each later use tests the pointer again.
    auto* em = dynamic_cast<IEMDesign*>(instance ? instance->GetDesign() : nullptr);
    TAV_ASSERT_TEXT(em, "emdesign");
    // A view without a context asks the design for one before the edit.
    if (em && !GetViewContext()->GetObjectTransformationContext())
        GetViewContext()->RefreshObjectTransformationContext(false);
    if (em && em->EditViewContext(instance)) {
        UpdateViewContext(true);
        Invalidate();
    }
}

// Pieces put at position 0 stack upwards: the one inserted last ends on top. An idle view reads
// selection, measure, the library's items, edit, separator piece; a flagged operation can read
// escape, polyline, operation, measure, library's items. Moving one of these insertions changes
// the visible order.
void CSolidraView::UpdateContextMenu(CMenu& menu)
{
    // Resources are looked up in the current module state, so this must come before the first
    // LoadMenu or the pieces would be searched for in the calling module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    winsys::Menu* root = menu.GetSafeHmenu();
    CSolidraManager* hub = GetManager();
    if (!root || !hub)
        return;
    CSolidraGUIManager* gui = hub->GetGUIManager();
    IGeometryEditorUIManager* ui = hub->GetCurrentEditorUIManager();
    if (ui)
        ui->AdjustViewContextMenu(menu);
    // The pop-up is remembered by pointer, not by index, because the insertions at 0 below shift
    // the index of every root item.
    winsys::Menu* view = nullptr;
    for (size_t i = 0; i < root->GetItemCount() && !view; ++i)
        if (root->GetItem(i).popup && SameMenuText(root->GetItem(i).text, L"&View"))
            view = root->GetSubMenu(i);

    // Three cases come out of these two flags: idle, an operation reported by the call with false,
    // and one reported just by the call with true. The last gets the measure piece and the clip
    // planes, but neither the idle nor the operation items.
    const bool flagged = gui && gui->IsInGUIOperation(false);
    const bool running = flagged || (gui && gui->IsInGUIOperation(true));
    const int mode = gui ? int(gui->GetDrawMode()) : 0;
    InsertViewMenuResource(*root, 0, running && mode != kViewMenuMeasureMode ? kViewMenuMeasureDialog
                                                                              : kViewMenuMeasure);
    if (!running) {
        if (ui) {
            CMenu selection, edit;
            if (ui->GetSelectionContextMenu(selection))
                InsertPolicyMenu(*root, 0, selection);
            if (ui->GetEditContextMenu(edit))
                InsertPolicyMenu(*root, root->GetItemCount(), edit);
        }
        InsertViewMenuResource(*root, root->GetItemCount(), kViewMenuSeparator);
        if (view && GetDesignInstance())
            AppendViewContextItem(*view, GetDesignInstance()->GetDesign());
    } else if (flagged) {
        CMenu operation;
        if (ui && ui->GetOperationContextMenu(operation)) {
            InsertPolicyMenu(*root, 0, operation);
            const int state = gui->GetMovementModeState();
            // State 0 checks the free item, 1 to 3 the in-plane item and 4 upwards the
            // out-of-plane item. The mark is set after the policy menu is inserted, since the item
            // has to be in the menu to be checked.
            root->SetCommandFlag(state == 0 ? kViewMenuFree : state <= 3 ? kViewMenuInPlane : kViewMenuOutOfPlane,
                                 MF_CHECKED, true);
        }
        if (gui->IsPolylineMode()) {
            InsertViewMenuResource(*root, 0, kViewMenuPolyline);
            // The first operation with a segment type of 0 or more decides; later ones are still
            // visited but change nothing. Type 1, for example, checks the three-point arc, while
            // -1 or 3 checks no item.
            int type = -1;
            gui->ForEachPolylineOperation([&type](CPolylineGUIOperation& polyline) {
                if (type < 0)
                    type = polyline.GetSegmentType();
            });
            const int marked[] = {kViewMenuStraight, kViewMenuThreePointArc, kViewMenuSpline};
            if (type >= 0 && type < 3)
                root->SetCommandFlag(marked[type], MF_CHECKED, true);
        }
        ISolidraDoc* doc = GetSolidraDoc();
        if (doc && doc->GetDragMode() == ISolidraDoc::kSelectDragMode && mode != kViewMenuMeasureMode)
            InsertViewMenuResource(*root, 0, kViewMenuEscape);
    }
    if (view) {
        // The text must match exactly here, case included. The loop stops after the insertion, so
        // the piece goes in once and the changed item count is not walked over.
        for (size_t i = 0; i < view->GetItemCount(); ++i)
            if (view->GetItem(i).text == L"Zoom &Out") {
                InsertViewMenuResource(*view, i + 1, kViewMenuClipPlanes);
                break;
            }
    }
}
