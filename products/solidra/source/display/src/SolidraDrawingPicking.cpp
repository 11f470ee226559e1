/*
 * Feeds a pick probe the geometry of one part for a given design: face triangles, edge polylines
 * and vertex positions, all under the part's ID. Each kind is sent independently, so one that is
 * absent does not hold back the others.
 */
#include "lumenta/GfxProbe.h"
#include "solidra/SolidraDrawing.h"

#include "halvane/Ids.h"
#include "halvane/Diagnostics.h"

void CSolidraDrawing::GetPickingData(IDesignInstance* design, lumenta::GfxProbe& probe, const CTransf3D* shownWith)
{
    if (!DoesBodyExistForDesign(design) || HasNullBody(design))
        return;
    TAV_ASSERT_TEXT(m_PartID != id::invalidID, "m_PartID != id::invalidID");
    // Geometry already in the probe under this ID ends the call, so repeated calls do not send it
    // twice.
    if (probe.IsThereAnyGeometryCorrespondingToPart(m_PartID))
        return;
    if (const UIBodyMesh* mesh = GetBodyMesh(design))
        m_render.SendTrianglesToProbe(probe, m_PartID, mesh->GetFaceTrianglesMap(), shownWith);
    auto edges = Cache().edgePolylines.find(design);
    if (edges != Cache().edgePolylines.end())
        m_render.SendEdgesToProbe(probe, m_PartID, edges->second, shownWith);
    auto vertices = Cache().vertexPositions.find(design);
    if (vertices != Cache().vertexPositions.end())
        m_render.SendVerticesToProbe(probe, m_PartID, vertices->second, shownWith);
}
