#pragma once
// A 3D view for the drawing tests: it looks down on the XY plane, model
// (x, y) in mm from -10 to 10 fills its 200 by 200 pixel window, so a
// millimetre is 10 pixels and window (100, 100) is the origin; the grid has
// 1 mm spacing. It draws into the software rasteriser, whose picture the
// tests compare.
#include <cmath>
#include <cstdint>
#include <vector>

#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "solidra/GUIOperationView.h"

class GridTestView : public CGUIOperationView {
public:
    static constexpr int kSide = 200;

    explicit GridTestView(CSolidraManager* hub) : CGUIOperationView(hub), m_raster(kSide, kSide, 1), m_fun(&m_raster)
    {
        m_fun.ProjOrthographic(-10, 10, -10, 10, -100, 100);
        m_fun.Viewport(0, 0, kSide, kSide);
        const float background[3] = {0.2f, 0.3f, 0.4f};
        m_fun.BackColor(background);
        SetBackgroundColor(background);
        m_fun.Clear();
        SetDrawFun(&m_fun);
        SetGridSpacing(1, 1, 1);
    }
    std::vector<uint32_t> Image()
    {
        m_raster.Finish();
        return m_raster.Colors();
    }
    // The window coordinate of a model coordinate in mm.
    static int Px(double mm) { return int(std::lround((mm + 10) * 10)); }

    drellix::Rasterizer m_raster;
    vgl_DrawFun m_fun;
};
