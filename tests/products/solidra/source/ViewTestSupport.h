#pragma once
// Window-system input for a design's 3D view in the tests, and where model
// points fall in its window.
#include <array>

#include "drellix/Rasterizer.h"
#include "lumenta/Draw3DDevice.h"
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

} // namespace viewtest
