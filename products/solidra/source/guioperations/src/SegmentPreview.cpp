/*
 * Draws an outline preview of chosen polyline segments. Each is stored as an operation ID and a
 * segment index and looked up again at every Draw, so entries that no longer resolve are left out.
 * Draw records the strokes into a display list and hands that to the device. The one rubber band
 * is shared by the segments and given each polyline's transform in turn.
 */
#include "solidra/SegmentPreview.h"

#include "brixel/ICurve.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/PolylineOperation.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/PolylineSegment.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/OperationPreview.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/RubberBand.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
double ModelingToleranceOf(CSolidraManager* hub)
{
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    return geometry ? geometry->GetModelingTolerance() : 0.0;
}
} // namespace

CSegmentPreview::CSegmentPreview(CSolidraManager* hub)
    : m_rubberBand(std::make_unique<CRubberBand>(ModelingToleranceOf(hub))), m_hub(hub)
{
}

CSegmentPreview::~CSegmentPreview() = default;

void CSegmentPreview::SetSegments(const std::vector<Segment>& segments, bool clear)
{
    // Without clear, the new segments are added to those already held.
    if (clear)
        Clear();
    for (const Segment& segment : segments)
        AddSegment(segment);
}

void CSegmentPreview::Draw(IDraw3DDevice* device)
{
    if (IsEmpty() || !device || !device->GetDrawFun())
        return;
    vgl_DrawFun* recorder = vgl_DrawFunBegin();
    vgl_DList* list = vgl_DListBegin();
    vgl_DListDrawFun(list, recorder);
    DrawSegments(*recorder);
    // The list is handed over while it and the recorder are still open, after the strokes are in
    // it. Both are then ended in the reverse order of their start.
    DrawPreviewOutlineList(*device, list);
    vgl_DListEnd(list);
    vgl_DrawFunEnd(recorder);
}

void CSegmentPreview::DrawSegments(vgl_DrawFun& fun)
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (!data)
        return;
    for (const auto& [operationID, index] : m_segments) {
        // Must come before the cast to unsigned, which would turn -1 into a huge index.
        if (index < 0)
            continue;
        CPolylineSegmentProperty* server = data->GetSegmentPropertyServer(operationID, unsigned(index));
        IPolylineOperation* polyline = server ? server->GetPolylineOperation() : nullptr;
        CPolylineParameters* parameters = polyline ? polyline->GetParameters() : nullptr;
        if (!parameters)
            continue;
        const std::vector<CPolylineSegment*>& segments = parameters->GetSegments();
        if (size_t(index) < segments.size() && segments[size_t(index)])
            DrawSegment(fun, *polyline, *segments[size_t(index)]);
    }
}

void CSegmentPreview::DrawSegment(vgl_DrawFun& fun, IPolylineOperation& polyline, CPolylineSegment& segment)
{
    ICoordinateSystem* cs = polyline.GetReferenceCoordinateSystem();
    const CTransf3D* transform = cs ? cs->GetTransform() : nullptr;
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (!transform || !geometry)
        return;
    std::vector<ICurve*> curves;
    segment.BuildCurve(curves, geometry);
    // Polylines can have different coordinate systems, so the transform is set again for each
    // segment before its curves are drawn.
    m_rubberBand->SetTransform(*transform);
    m_rubberBand->DrawPolylines(fun, curves);
    // DrawPolylines doesn't release the curves it is given, so that is done here once they are
    // drawn.
    for (ICurve* curve : curves)
        if (curve)
            curve->Release();
}
