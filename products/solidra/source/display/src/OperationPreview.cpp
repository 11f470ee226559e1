/*
 * Collects entities and operations and draws their outlines as a black preview over the scene.
 * Entities are kept by ID and operations by pointer, each at most once and in the order added.
 * Every draw gathers all outlines into one polyline list, records it into a temporary display
 * list, replays that on the device and ends it. Nothing is cached between draws, so changes to the
 * selection or the geometry show at the next one.
 */
#include "solidra/OperationPreview.h"

#include <algorithm>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/IGeometryOperation.h"
#include "geomkernel/PolylineList.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/Render.h"
#include "solidra/SolidraManager.h"

COperationPreview::COperationPreview(CSolidraManager* hub) : m_hub(hub) {}

COperationPreview::~COperationPreview() = default;

void COperationPreview::AddEntity(int id)
{
    if (std::find(m_entities.begin(), m_entities.end(), id) == m_entities.end())
        m_entities.push_back(id);
}

// Only the pointer is stored, and it is used again at each draw, so an operation has to be cleared
// from here before it is destroyed. Null is ignored.
void COperationPreview::AddObject(IGeometryOperation* operation)
{
    if (operation && std::find(m_operations.begin(), m_operations.end(), operation) == m_operations.end())
        m_operations.push_back(operation);
}

// With clear set the new IDs replace the old ones; otherwise they join them. Duplicates are
// dropped by AddEntity either way.
void COperationPreview::AddEntities(const std::vector<int>& ids, bool clear)
{
    if (clear)
        m_entities.clear();
    for (int id : ids)
        AddEntity(id);
}

void COperationPreview::AddObjects(const std::vector<IGeometryOperation*>& operations, bool clear)
{
    if (clear)
        m_operations.clear();
    for (IGeometryOperation* operation : operations)
        AddObject(operation);
}

void COperationPreview::RemoveEntity(int id)
{
    auto found = std::find(m_entities.begin(), m_entities.end(), id);
    // One erase is enough, because AddEntity never lets an ID in twice. An unknown ID is ignored.
    if (found != m_entities.end())
        m_entities.erase(found);
}

void COperationPreview::RemoveEntities(const std::vector<int>& ids)
{
    for (int id : ids)
        RemoveEntity(id);
}

void COperationPreview::Clear()
{
    m_entities.clear();
    m_operations.clear();
}

void DrawPreviewOutlineList(IDraw3DDevice& device, vgl_DList* list)
{
    vgl_DrawFun* df = device.GetDrawFun();
    if (!df || !list)
        return;
    // The list's attributes stay with the draw function after the replay:
    // they are put back, so that the preview changes nothing drawn later.
    float color[3] = {0, 0, 0};
    // These values are what gets put back when the draw function has no target to read the present
    // ones from.
    int lineStyle = VGL_LINESTYLE_SOLID, lineWidth = 1;
    if (const drellix::DrawTarget* target = df->Target()) {
        std::copy(target->State().Color(), target->State().Color() + 3, color);
        lineStyle = target->State().LineStyle();
        lineWidth = target->State().LineWidth();
    }
    int depthWriting = 0;
    df->GetMode(VGL_ZBUFFERWRITEMODE, &depthWriting);
    if (depthWriting)
        df->SetMode(VGL_ZBUFFERMODE, 0);
    static const float kPreviewBlack[3] = {0, 0, 0};
    // The list's own attributes are overridden before the replay, so the outline comes out black,
    // solid and two wide whatever was recorded.
    list->SetColor(1, kPreviewBlack);
    list->SetLineStyle(1, VGL_LINESTYLE_SOLID);
    list->SetLineWidth(1, 2);
    device.DrawObject(list, IDraw3DDevice::kDisplayListObject);
    if (depthWriting)
        df->SetMode(VGL_ZBUFFERMODE, 1);
    df->Color(color);
    df->LineStyle(lineStyle);
    df->LineWidth(lineWidth);
}

void COperationPreview::Draw(IDraw3DDevice* device)
{
    // The draw function is checked before the list is made, so no outlines are gathered that could
    // not be drawn.
    if (IsEmpty() || !device || !device->GetDrawFun())
        return;
    vgl_DList* list = vgl_DListBegin();
    BuildPreviewList(list);
    DrawPreviewOutlineList(*device, list);
    vgl_DListEnd(list);
}

void COperationPreview::BuildPreviewList(vgl_DList* list)
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    IGeometryManagerInstance* instance = geometry ? geometry->GetInstanceInterface(nullptr) : nullptr;
    // The list then stays empty, and Draw still replays and ends it as usual.
    if (!instance)
        return;
    CPolylinelist combined;
    CGeomOperationsManager* operations = geometry->GetGeomOperationsManager();
    for (int id : m_entities) {
        // Success means the ID had an outline of its own, which is now in the combined list. Only
        // a failure goes on to try the ID as a part.
        if (instance->GetPolylineList(id, combined))
            continue;
        // A part's outline is that of the operation that made its body.
        CPart* part = operations ? operations->FindPart(id) : nullptr;
        // The cast gives null when the last body operation is not an IGeometryOperation; the
        // entity then adds nothing to the preview.
        auto* last = part ? dynamic_cast<IGeometryOperation*>(part->GetLastBodyOperation()) : nullptr;
        if (last)
            instance->GetPolylineList(last->GetID(), combined);
    }
    for (IGeometryOperation* operation : m_operations)
        instance->GetPolylineList(operation->GetID(), combined);
    CRender().DrawPolylines(list, combined);
}
