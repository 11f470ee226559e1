#include "solidra/CSDrawing.h"

#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "lumenta/GfxProbe.h"
#include "lumenta/ViewContext.h"
#include "solidra/SolidraManager.h"

CCSDrawing::CCSDrawing(int csID, CSolidraManager* hub) : m_csID(csID), m_hub(hub)
{
    RefreshName();
}

CCSDrawing::~CCSDrawing() = default;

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
    if (!instance && geometry)
        instance = geometry->GetMainInstance();
    CTransf3D t;
    if (!instance || !instance->GetCoordinateSystemTransformCopy(m_csID, t))
        return false;
    m_symbol.SetOrigin(CPos3D(t(0, 3), t(1, 3), t(2, 3)));
    m_symbol.SetRotation(CUnitVector3D(t(0, 0), t(0, 1), t(0, 2)), CUnitVector3D(t(1, 0), t(1, 1), t(1, 2)));
    m_placed = true;
    return true;
}

bool CCSDrawing::DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque)
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (opaque && device && geometry && geometry->GetCoordinateSystem(m_csID) &&
        UpdateSymbol(context ? context->GetDesignInstance() : nullptr))
        m_symbol.RefreshTo(device);
    return true;
}

void CCSDrawing::GetPickingData(lumenta::GfxProbe& probe) const
{
    if (!m_placed)
        return;
    const CPos3D& o = m_symbol.GetOrigin();
    const float origin[3] = {float(o.x()), float(o.y()), float(o.z())};
    probe.Vertex(m_csID, m_csID, origin);
}
