#pragma once
// Window-system input for a design's 3D view in the tests, and where model
// points fall in its window.
#include <array>
#include <cmath>

#include "drellix/Rasterizer.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraViews.h"
#include "winsys/Events.h"
#include "winsys/Window.h"

namespace viewtest {

// A mouse event of the kind at the client position (y down).
inline bool SendMouse(CSolidraView& view, winsys::EventKind kind, int x, int y, int button = 0,
                      unsigned modifiers = 0)
{
    winsys::Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.key = button;
    e.modifiers = modifiers;
    e.target = view.GetSafeHwnd();
    return winsys::EventQueue::Dispatch(e);
}

// The window position (y up from the bottom) of a model point in the view.
inline std::array<double, 2> WindowPointOf(CSolidraView& view, const CPos3D& point)
{
    int w = 0, h = 0;
    view.GetViewSize(w, h);
    drellix::Rasterizer raster(w, h, 1);
    CDraw3DDevice device(&raster);
    view.GetCamera().Apply(*device.GetDrawFun(), w, h);
    double window[3] = {};
    device.WorldToWindow(point, window);
    return {window[0], window[1]};
}

// The design instance's window, opened and activated, looking down on the
// XY plane around the centre with the half height in model units; null when
// no window with a 3D view opened.
inline CSolidraView* OpenTopViewWindow(CSolidraEditor& editor, IDesignInstance* instance, const CPos3D& centre,
                                       double halfHeight)
{
    auto* frame = dynamic_cast<CSolidraChildFrame*>(editor.OpenWindow(instance, false));
    if (!frame || !frame->Get3DView())
        return nullptr;
    frame->ActivateFrame();
    frame->OnMDIActivate(true);
    CSolidraView* view = frame->Get3DView();
    view->ShowStandardView(BasicDocBased3DView::kTopView);
    view->GetCamera().SetCentre({centre.x(), centre.y(), centre.z()});
    view->GetCamera().SetHalfHeight(halfHeight);
    return view;
}

// A cursor move to a model point and a left click there, as events on the view.
inline void ClickModelPoint(CSolidraView& view, const CPos3D& point, unsigned modifiers = 0)
{
    int w = 0, h = 0;
    view.GetViewSize(w, h);
    const std::array<double, 2> at = WindowPointOf(view, point);
    const int x = int(std::lround(at[0])), y = h - 1 - int(std::lround(at[1]));
    SendMouse(view, winsys::EventKind::kMouseMove, x, y, 0, modifiers);
    SendMouse(view, winsys::EventKind::kButtonDown, x, y, 1, modifiers);
    SendMouse(view, winsys::EventKind::kButtonUp, x, y, 1, modifiers);
}

} // namespace viewtest
