/*
 * Feeds the pick view's highlighting with outlines, vertex positions, owning body IDs and a
 * colour. CSolidraPickView hands itself and the hub to its highlight host, so questions about
 * device, context and visibility come back to the view while geometry questions go to the hub. A
 * face or edge is resolved in two steps: the main geometry instance maps its ID to a body ID, and
 * the data manager finds the drawing for that body. A null hub is tolerated and gives null, false,
 * -1 or no lines.
 */
#include "solidra/SolidraPickView.h"

#include <cmath>

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"

namespace {

IGeometryManagerInstance* HighlightMainInstance(CSolidraManager* hub)
{
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    return geometry ? geometry->GetMainInstance() : nullptr;
}

CSolidraDrawing* HighlightDrawingOf(CSolidraManager* hub, int partID)
{
    return hub && hub->GetDataManager() ? hub->GetDataManager()->FindDrawing(partID) : nullptr;
}

} // namespace

IDraw3DDevice* CSolidraViewHighlightHost::GetDrawDevice()
{
    return m_view->GetDrawDevice();
}

IDesignInstance* CSolidraViewHighlightHost::GetViewDesign()
{
    ISolidraViewContext* context = m_view->GetViewContext();
    return context ? context->GetDesignInstance() : nullptr;
}

ILumentaContext* CSolidraViewHighlightHost::GetViewContext()
{
    return m_view->GetViewContext();
}

bool CSolidraViewHighlightHost::IsPartShown(int partID)
{
    return m_view->IsPartVisible(partID);
}

void CSolidraViewHighlightHost::GetPartOutline(int partID, IDesignInstance* design, CPolylinelist& lines)
{
    if (CSolidraDrawing* drawing = HighlightDrawingOf(m_hub, partID))
        drawing->GetPolylines(design, lines, false);
}

// Collects one polyline per edge of the face, all taken from the drawing of the body that owns it.
// The single test on the handle also covers a missing geometry instance or drawing, and then the
// list stays as it was.
void CSolidraViewHighlightHost::GetFaceOutline(int faceID, IDesignInstance* design, CPolylinelist& lines)
{
    IGeometryManagerInstance* main = HighlightMainInstance(m_hub);
    CSolidraDrawing* drawing = main ? HighlightDrawingOf(m_hub, main->GetBodyIDOfFace(faceID)) : nullptr;
    const FaceHandle face(main && drawing ? main->FindFace(faceID) : nullptr);
    if (!face)
        return;
    std::vector<EdgeHandle> edges;
    face->GetEdgeHandles(edges);
    for (const EdgeHandle& edge : edges) {
        auto line = std::make_unique<CPolyline>();
        drawing->GetEdgePolyline(edge->GetID(), design, *line);
        // An empty polyline is freed by its unique_ptr and adds no entry; otherwise release()
        // gives up ownership, and the list is responsible for the pointer.
        if (!line->empty())
            lines.push_back(line.release());
    }
}

void CSolidraViewHighlightHost::GetEdgePolyline(int edgeID, CPolyline& line)
{
    IGeometryManagerInstance* main = HighlightMainInstance(m_hub);
    if (CSolidraDrawing* drawing = main ? HighlightDrawingOf(m_hub, main->GetBodyIDOfEdge(edgeID)) : nullptr)
        drawing->GetEdgePolyline(edgeID, GetViewDesign(), line);
}

bool CSolidraViewHighlightHost::GetVertexPosition(int vertexID, CPos3D& position)
{
    return m_hub && m_hub->GetVertexPosition(vertexID, position);
}

int CSolidraViewHighlightHost::GetBodyIDOf(int entityType, int entityID)
{
    IGeometryManagerInstance* main = HighlightMainInstance(m_hub);
    if (!main)
        return -1;
    switch (entityType) {
    case kEntityIDFace: return main->GetBodyIDOfFace(entityID);
    case kEntityIDEdge: return main->GetBodyIDOfEdge(entityID);
    case kEntityIDVertex: return main->GetBodyIDOfVertex(entityID);
    default: return -1;
    }
}

void CSolidraViewHighlightHost::GetHighlightXorColor(int, float color[3])
{
    const CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    const CSolidraPreferences::Color h = preferences.GetHighlightColor(), w = preferences.GetPartWireColor();
    const float high[3] = {h.red, h.green, h.blue}, wire[3] = {w.red, w.green, w.blue};
    // XORing the result with the wire colour gives the highlight colour back, to 8-bit precision.
    // With highlight 1.0 and wire 0.5, 255 ^ 127 is 128, stored as about 0.502; 128 ^ 127 is 255
    // again.
    for (int k = 0; k < 3; ++k)
        color[k] = float((int(std::trunc(255 * high[k])) ^ int(std::trunc(255 * wire[k]))) & 0xFF) / 255.0f;
}

CSolidraPickView::CSolidraPickView(CSolidraManager* hub, IDraw3DDevice* device, ISolidraViewContext* context)
    : m_hub(hub), m_device(device), m_context(context), m_host(hub, this), m_highlight(&m_host)
{
}

bool CSolidraPickView::IsPartVisible(int partID)
{
    CSolidraDrawing* drawing = HighlightDrawingOf(m_hub, partID);
    return drawing && drawing->IsVisible();
}

void CSolidraPickView::SetHighlight(const CEntityIDList& entities)
{
    // With dynamic highlighting off, or any clip plane in the context, the call returns before
    // m_highlight is touched, so an earlier highlight stays as it was.
    if (!CSolidraPreferences::GetInstance().GetDynamicHighlighting())
        return;
    if (m_context && !m_context->GetClipPlanes().empty())
        return;
    m_highlight.SetHighlighted(entities);
}
