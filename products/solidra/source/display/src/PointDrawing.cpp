/*
 * Draws a reference point and gives its position for picking and for the bounding box. The point
 * is held by ID and looked up through the hub each time, so its present position, colour and name
 * are used. The display list is recorded anew at every opaque pass and belongs to this object,
 * which ends it on rebuilding and on destruction.
 */
#include "solidra/PointDrawing.h"

#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/GfxProbe.h"
#include "solidra/SolidraManager.h"

CPointDrawing::CPointDrawing(int pointID, CSolidraManager* hub) : m_pointID(pointID), m_hub(hub) {}

CPointDrawing::~CPointDrawing()
{
    if (m_list)
        vgl_DListEnd(m_list);
}

// Null when a link of the chain is missing or no point has this ID; the callers check for it.
IPoint3DDefinition* CPointDrawing::FindPoint() const
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    return operations ? operations->GetPoint(m_pointID) : nullptr;
}

AString CPointDrawing::GetName()
{
    IPoint3DDefinition* point = FindPoint();
    return point ? point->GetName() : AString();
}

void CPointDrawing::RebuildList()
{
    IPoint3DDefinition* point = FindPoint();
    CPos3D at;
    if (!point || !point->GetPosition(at))
        return;
    // The old list is ended before its pointer is overwritten, or it would be lost.
    if (m_list)
        vgl_DListEnd(m_list);
    m_list = vgl_DListBegin();
    vgl_DrawFun* df = vgl_DrawFunBegin();
    // Ties the temporary draw function to the list, so that the colour and the point below are
    // recorded there and not drawn at once.
    vgl_DListDrawFun(m_list, df);
    short red = 0, green = 0, blue = 0;
    point->GetColor(red, green, blue);
    float color[3];
    ShownColor(red, green, blue, color);
    const drellix::Point3 position[1] = {{float(at.x()), float(at.y()), float(at.z())}};
    df->Color(color);
    df->PolyPoint(1, position);
    vgl_DrawFunEnd(df);
}

bool CPointDrawing::DrawPass(IDraw3DDevice* device, ILumentaContext*, bool opaque)
{
    if (!opaque)
        return true;
    RebuildList();
    if (!m_list || !device)
        return true;
    // The size is not part of the recorded list, so it has to be set on the device's draw function
    // before the replay.
    device->GetDrawFun()->PointSize(8);
    return device->DrawObject(m_list, IDraw3DDevice::kDisplayListObject);
}

void CPointDrawing::GetPickingData(lumenta::GfxProbe& probe) const
{
    IPoint3DDefinition* point = FindPoint();
    CPos3D at;
    if (!point || !point->GetPosition(at))
        return;
    const float position[3] = {float(at.x()), float(at.y()), float(at.z())};
    probe.Vertex(m_pointID, m_pointID, position);
}

// A point without a position returns false and leaves low and high untouched; otherwise both are
// the point itself.
bool CPointDrawing::GetBoundingBox(double low[3], double high[3])
{
    IPoint3DDefinition* point = FindPoint();
    CPos3D at;
    if (!point || !point->GetPosition(at))
        return false;
    low[0] = high[0] = at.x();
    low[1] = high[1] = at.y();
    low[2] = high[2] = at.z();
    return true;
}
