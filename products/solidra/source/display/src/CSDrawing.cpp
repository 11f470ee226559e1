/*
 * Shows one coordinate system as an axis symbol and offers it for picking. The system is held by
 * its ID and looked up through the hub at each use, so a null hub or an ID that finds nothing
 * leaves nothing to draw. An opaque pass copies origin and axes from the evaluated transform into
 * the symbol, then colours it and refreshes it to the device. Picking reads the symbol as it was
 * last placed.
 */
#include "solidra/CSDrawing.h"

#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/GfxProbe.h"
#include "lumenta/ViewContext.h"
#include "solidra/SolidraManager.h"

CCSDrawing::CCSDrawing(int csID, CSolidraManager* hub) : m_csID(csID), m_hub(hub)
{
    RefreshName();
}

CCSDrawing::~CCSDrawing() = default;

// When the system can't be found the symbol keeps the name it had.
void CCSDrawing::RefreshName()
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (ICoordinateSystem* cs = geometry ? geometry->GetCoordinateSystem(m_csID) : nullptr)
        m_symbol.SetName(cs->GetName());
}

bool CCSDrawing::UpdateSymbol(IDesignInstance* design)
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    IGeometryManagerInstance* instance = m_hub && design ? m_hub->GetGeometryManagerInstance(design) : nullptr;
    // Without a design, or without an instance for it, the transform comes from the main instance.
    if (!instance && geometry)
        instance = geometry->GetMainInstance();
    CTransf3D t;
    if (!instance || !instance->GetCoordinateSystemTransformCopy(m_csID, t))
        return false;
    m_symbol.SetOrigin(CPos3D(t(0, 3), t(1, 3), t(2, 3)));
    // The transform keeps the system's axes as its columns, the origin as
    // its last one.
    m_symbol.SetRotation(CUnitVector3D(t(0, 0), t(1, 0), t(2, 0)), CUnitVector3D(t(0, 1), t(1, 1), t(2, 1)));
    // Set only after a transform was read: GetPickingData relies on it to know that the symbol's
    // origin and axes hold real values.
    m_placed = true;
    return true;
}

bool CCSDrawing::DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque)
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (opaque && device && geometry && geometry->GetCoordinateSystem(m_csID) &&
        UpdateSymbol(context ? context->GetDesignInstance() : nullptr)) {
        std::optional<std::array<float, 3>> color;
        // Otherwise an empty colour is passed on, which also takes back the highlight colour of an
        // earlier pass.
        if (IsSelected() || IsHighlighted()) {
            color.emplace();
            ShownColor(0, 0, 0, color->data());
        }
        m_symbol.SetColor(color);
        m_symbol.RefreshTo(device);
    }
    return true;
}

void CCSDrawing::GetPickingData(lumenta::GfxProbe& probe, IDraw3DDevice* device) const
{
    if (!m_placed)
        return;
    const CPos3D& o = m_symbol.GetOrigin();
    const float origin[3] = {float(o.x()), float(o.y()), float(o.z())};
    // The origin needs no device, so it can be picked even when the axis length below can't be
    // worked out.
    probe.Vertex(m_csID, m_csID, origin);
    double window[3];
    CPos3D aside;
    if (!device || !device->WorldToWindow(o, window) ||
        !device->WindowToWorld(window[0] + CCSSymbol::kPixels, window[1], window[2], aside))
        return;
    // A point kPixels to the side at the same window depth, taken back to the model, gives the
    // axis length in model units at the current zoom.
    const double length = o.DistanceTo(aside);
    for (const CUnitVector3D* axis : {&m_symbol.GetXAxis(), &m_symbol.GetYAxis(), &m_symbol.GetZAxis()}) {
        const CPos3D end = o + axis->Vec() * length;
        probe.Edge(m_csID, m_csID, {origin[0], origin[1], origin[2], float(end.x()), float(end.y()), float(end.z())});
    }
}
