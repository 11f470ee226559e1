/*
 * Marks a geometry position with a red point, resolved anew at each draw against the main
 * instance. Nothing is kept between draws: the display list is recorded, replayed and ended within
 * the one call.
 */
#include "solidra/PositionDrawing.h"

#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/SolidraManager.h"

CPositionDrawing::CPositionDrawing(const CGeometryPosition& position, CSolidraManager* hub)
    : m_position(position), m_hub(hub)
{
}

CPositionDrawing::~CPositionDrawing() = default;

bool CPositionDrawing::Draw(IDraw3DDevice* device)
{
    if (!device)
        return false;
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    IGeometryManagerInstance* instance = geometry ? geometry->GetMainInstance() : nullptr;
    CPos3D at;
    // A position that can't be resolved is drawn at the default point, and whatever the failed
    // call may have left in the variable is dropped.
    if (instance && !instance->ResolvePositionEntity(at, m_position, false))
        at = CPos3D();
    vgl_DList* list = vgl_DListBegin();
    vgl_DrawFun* df = vgl_DrawFunBegin();
    vgl_DListDrawFun(list, df);
    static const float kPositionRed[3] = {1, 0, 0};
    const drellix::Point3 point[1] = {{float(at.x()), float(at.y()), float(at.z())}};
    df->Color(kPositionRed);
    df->PolyPoint(1, point);
    // Recording ends here, before the device replays the list.
    vgl_DrawFunEnd(df);
    device->GetDrawFun()->PointSize(8);
    // The result is kept so that the list can be ended before returning, whether or not the replay
    // succeeded.
    const bool drawn = device->DrawObject(list, IDraw3DDevice::kDisplayListObject);
    vgl_DListEnd(list);
    return drawn;
}
