#pragma once
// CGeomFrame3D: one animation frame of a part drawing, the part as it is in
// one variation of the design. It holds the drawing's cache of that
// variation (mesh, polylines, display lists, clip-plane caps) for the design
// instance of the animating view, and draws it through the drawing, so a
// frame looks exactly like the part drawn with the design at those values.
// The view owns the frame; Release ends its display lists (the destructor
// does so when the view did not).
#include <utility>

#include "lumenta/Frame3D.h"
#include "solidra/SolidraDrawing.h"

class CGeomFrame3D : public IFrame3D {
public:
    CGeomFrame3D(CSolidraDrawing* owner, IDesignInstance* design, CSolidraDrawing::DesignCache cache)
        : m_owner(owner), m_design(design), m_cache(std::move(cache))
    {
    }
    ~CGeomFrame3D() override { Release(); }
    CGeomFrame3D(const CGeomFrame3D&) = delete;
    CGeomFrame3D& operator=(const CGeomFrame3D&) = delete;

    bool Draw(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    void Release() override;

private:
    CSolidraDrawing* m_owner;
    IDesignInstance* m_design;
    CSolidraDrawing::DesignCache m_cache;
    bool m_released = false;
};
