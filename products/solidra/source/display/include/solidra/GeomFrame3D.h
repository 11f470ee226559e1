#pragma once
// CGeomFrame3D: one animation frame of a part drawing, the part as it is in
// one variation of the design. It holds the drawing's cache of that
// variation (mesh, polylines, display lists, clip-plane caps) for the design
// instance of the animating view, and draws it through the drawing, so a
// frame looks exactly like the part drawn with the design at those values.
// The view owns the frame; Release ends its display lists (the destructor
// does so when the view did not). A drawing that goes before its frames
// releases them itself (OwnerGone), and they draw nothing from then on.
#include <utility>

#include "lumenta/Frame3D.h"
#include "solidra/SolidraDrawing.h"

class CGeomFrame3D : public IFrame3D {
public:
    // `inModelerPlane`: whether the frame's body is drawn in the modeller
    // type in force when the frame was made.
    CGeomFrame3D(CSolidraDrawing* owner, IDesignInstance* design, CSolidraDrawing::DesignCache cache,
                 bool inModelerPlane)
        : m_owner(owner), m_design(design), m_cache(std::move(cache)), m_inModelerPlane(inModelerPlane)
    {
    }
    ~CGeomFrame3D() override { Release(); }
    CGeomFrame3D(const CGeomFrame3D&) = delete;
    CGeomFrame3D& operator=(const CGeomFrame3D&) = delete;

    bool Draw(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    void Release() override;
    // Called by the owner drawing as it goes: the frame is released and
    // forgets it.
    void OwnerGone();
    bool IsInModelerPlane() const { return m_inModelerPlane; }
    // The frame's plane class (0 a planar sheet in the XY plane, 1 in the
    // XZ plane, 2 anything else) and its body's area (-1: none known), as
    // they were when the frame was made: what a 2D view sorts frames by.
    int GetState() const { return m_cache.planeClass.value_or(2); }
    double GetSortValue() const;

private:
    CSolidraDrawing* m_owner;
    IDesignInstance* m_design;
    CSolidraDrawing::DesignCache m_cache;
    bool m_inModelerPlane;
    bool m_released = false;
};
