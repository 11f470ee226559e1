// The 3D view's drawings of the model's planes, points and coordinate
// systems: which of the data manager's drawings it shows, drawing them after
// the parts, and finding the one under a click.
#include <algorithm>
#include <map>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/GfxProbe.h"
#include "solidra/CSDrawing.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViews.h"
#include "solidrautils/EntityIDWords.h"

namespace {
// The pixels around a click within which a point or an axis is hit.
constexpr int kReferencePickPixels = 6;
} // namespace

void CSolidraView::GetShownReferenceDrawings(std::vector<CReferenceDrawing3D*>& drawings)
{
    drawings.clear();
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    if (!data || !operations)
        return;
    data->MarkSelectedReferenceDrawings();
    for (const auto& plane : data->GetPlaneDrawings()) {
        IPlane3DDefinition* definition = operations->GetPlane(plane->GetPlaneID());
        if (definition && (!definition->IsCSPlane() || plane->IsSelected()))
            drawings.push_back(plane.get());
    }
    for (const auto& point : data->GetPointDrawings())
        drawings.push_back(point.get());
    if (!m_showCS)
        return;
    const int working = hub->GetWorkingCS();
    for (const auto& cs : data->GetCSDrawings())
        if (cs->GetCSID() != working)
            drawings.push_back(cs.get());
}

void CSolidraView::DrawReferenceDrawings(IDraw3DDevice* device)
{
    ILumentaContext* context = GetDrawContext();
    if (!context)
        return;
    std::vector<CReferenceDrawing3D*> drawings;
    GetShownReferenceDrawings(drawings);
    // Symbols show their colours as they are, unlit.
    vgl_DrawFun* df = device->GetDrawFun();
    df->SetMode(VGL_LIGHTMODE, 0);
    for (CReferenceDrawing3D* drawing : drawings)
        drawing->Draw(device, context, 0);
    df->SetMode(VGL_LIGHTMODE, 1);
}

std::optional<ReferencePick> CSolidraView::PickReferenceDrawing(IDraw3DDevice* device, int x, int y)
{
    if (!device)
        return std::nullopt;
    std::vector<CReferenceDrawing3D*> drawings;
    GetShownReferenceDrawings(drawings);
    if (drawings.empty())
        return std::nullopt;
    // A few entities: a probe of their own, made afresh for the device's
    // camera, keeps their ids apart from the parts'.
    lumenta::GfxProbe probe;
    probe.Open(0, std::max(kReferencePickPixels, CSolidraPreferences::GetInstance().GetMousePixels()));
    std::map<int, std::pair<int, CReferenceDrawing3D*>> kinds;
    for (CReferenceDrawing3D* drawing : drawings) {
        if (auto* plane = dynamic_cast<CPlaneDrawing*>(drawing)) {
            plane->GetPickingData(probe, device);
            kinds[plane->GetPlaneID()] = {kEntityIDPlane, drawing};
        } else if (auto* point = dynamic_cast<CPointDrawing*>(drawing)) {
            point->GetPickingData(probe);
            kinds[point->GetPointID()] = {kEntityIDPoint, drawing};
        } else if (auto* cs = dynamic_cast<CCSDrawing*>(drawing)) {
            cs->GetPickingData(probe, device);
            kinds[cs->GetCSID()] = {ReferencePick::kCoordinateSystem, drawing};
        }
    }
    std::vector<lumenta::ProbeInfo> hits;
    if (!probe.Probing(device, x, y, hits))
        return std::nullopt;
    // Points and axes before the planes they lie on or in front of: they
    // are small and drawn over the squares.
    const lumenta::ProbeInfo* best = nullptr;
    for (const lumenta::ProbeInfo& hit : hits) {
        const bool small = hit.kind != lumenta::ProbeInfo::kFace;
        const bool bestSmall = best && best->kind != lumenta::ProbeInfo::kFace;
        if (!best || (small && !bestSmall) || (small == bestSmall && hit.depth < best->depth))
            best = &hit;
    }
    const auto kind = best ? kinds.find(best->BodyID()) : kinds.end();
    if (kind == kinds.end())
        return std::nullopt;
    return ReferencePick{kind->second.first, best->BodyID(), best->depth, kind->second.second};
}
