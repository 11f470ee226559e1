/*
 * Applies enable, disable, flip and reset requests for a list of clip plane IDs, then repaints the
 * view. The planes belong to the clip plane manager reached through the view's manager; without
 * one, a request does nothing and causes no repaint.
 */
#include "solidra/ClipPlaneDrawing.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"

namespace {
CSolidraClipPlaneManager* ClipPlanesOfView(const CSolidraView& view)
{
    CSolidraViewManager* manager = view.GetViewManager();
    return manager ? manager->GetClipPlaneManager() : nullptr;
}

void SwitchClipPlanes(CSolidraView& view, const std::vector<int>& planeIDs, bool on)
{
    CSolidraClipPlaneManager* clips = ClipPlanesOfView(view);
    if (!clips)
        return;
    // Unknown IDs and planes already in the wanted state are skipped, so the manager hears only of
    // real changes. Enabling {3, 3} with plane 3 off reports it once, as the second pass finds it
    // on.
    for (int id : planeIDs)
        if (CClipPlaneDrawing* drawing = clips->GetDrawing(id); drawing && drawing->GetDefinition()->IsEnabled() != on) {
            drawing->GetDefinition()->SetEnabled(on);
            clips->OnPlaneChanged(drawing, false);
        }
    view.Invalidate(TRUE);
}
} // namespace

void CSolidraView::EnableClipPlanes(const std::vector<int>& planeIDs)
{
    SwitchClipPlanes(*this, planeIDs, true);
}

void CSolidraView::DisableClipPlanes(const std::vector<int>& planeIDs)
{
    SwitchClipPlanes(*this, planeIDs, false);
}

void CSolidraView::FlipClipPlanes(const std::vector<int>& planeIDs)
{
    if (CSolidraClipPlaneManager* clips = ClipPlanesOfView(*this)) {
        clips->FlipPlanes(planeIDs);
        Invalidate(TRUE);
    }
}

void CSolidraView::ResetClipPlanes(const std::vector<int>& planeIDs)
{
    if (CSolidraClipPlaneManager* clips = ClipPlanesOfView(*this)) {
        clips->ResetPlanes(planeIDs);
        Invalidate(TRUE);
    }
}
