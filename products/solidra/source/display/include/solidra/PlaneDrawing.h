#pragma once
// CPlaneDrawing: a plane of the model in the 3D views: a square in the
// plane's colour about its root, with an arrow along its normal, sized in
// pixels so that it keeps its size under zoom. It keeps the plane's id and
// looks the plane up when the frame is dirty; a plane that is gone draws
// nothing. Drawn in the opaque pass only.
#include <array>

#include "halvane/Geometry3D.h"
#include "solidra/ReferenceDrawing3D.h"

class CSolidraManager;
class IDesignInstance;
class vis_ColorMap;
class vis_Face;
class vis_Glyph;
class vis_VisContext;
namespace lumenta {
class GfxProbe;
}

class CPlaneDrawing : public CReferenceDrawing3D {
public:
    // Pixels from the root to the square's sides.
    static constexpr int kHalfSizePixels = 24;

    CPlaneDrawing(int planeID, CSolidraManager* hub);
    ~CPlaneDrawing() override;
    CPlaneDrawing(const CPlaneDrawing&) = delete;
    CPlaneDrawing& operator=(const CPlaneDrawing&) = delete;

    int GetPlaneID() const { return m_planeID; }
    // The plane changed: the next draw reads it again.
    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    // Reads the plane of the design instance: its frame (origin at the
    // root, axes in the plane) and colour; false when the plane is gone.
    bool UpdateFrame(IDesignInstance* design);
    const CPos3D& GetOrigin() const { return m_origin; }
    const CVec3D& GetXAxis() const { return m_u; }
    const CVec3D& GetYAxis() const { return m_v; }
    // The square for picking, the plane's id as part and face: sized for
    // the device when one is given, else as last drawn (nothing before).
    void GetPickingData(lumenta::GfxProbe& probe, IDraw3DDevice* device = nullptr) const;

    bool DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    bool GetBoundingBox(double low[3], double high[3]) override;
    AString GetName() override;

private:
    void DrawGlyphs(IDraw3DDevice* device, double h);
    // The square's corners in model coordinates for a half-size h.
    std::array<std::array<float, 3>, 4> Corners(double h) const;

    int m_planeID;
    CSolidraManager* m_hub;
    vis_VisContext* m_vc;
    vis_ColorMap* m_cm;
    vis_Glyph* m_glyph;
    vis_Face* m_face;
    bool m_dirty = true;
    CPos3D m_origin{0, 0, 0};
    CVec3D m_u{1, 0, 0}, m_v{0, 1, 0}, m_n{0, 0, 1};
    short m_color[3] = {0, 0, 0};
    double m_arrowUnit = 0.02;
    std::array<std::array<float, 3>, 4> m_corners{};
    bool m_drawn = false;
};
