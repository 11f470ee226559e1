/*
 * Keeps a view's clip planes as a list of drawings that it creates and deletes itself. Planes are
 * made from selected faces and planes or read from a stored block, and adding, removing,
 * resetting, flipping or dragging one is passed on both to the view context and to the design. The
 * view context gets a fresh copy of the enabled definitions on every update, so any change to the
 * list, a definition or the clipping switch has to end in such an update. Mouse moves make one
 * drawing active, and it then takes the moves, the press and the release for as long as it stays
 * hovered.
 */
#include "solidra/SolidraClipPlaneManager.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "drellix/vgl_IActor.h"
#include "desktop/IDesign.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/KeyWords.h"
#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "drellix/vgl_DrawFun.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/ClipPlaneDrawing.h"
#include "solidra/IClipPlaneView.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PlaneHelpers.h"
#include "solidra/SolidraClipPlaneOptions.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"

namespace {

const AString kClipPlaneBaseName = L"ClipPlane";

// A null view or a view without a manager gives null, so callers test only the result.
CGeometryManager* ClipGeometryOf(const IClipPlaneView* viewManager)
{
    CSolidraManager* hub = viewManager ? viewManager->GetManager() : nullptr;
    return hub ? hub->GetGeometryManager() : nullptr;
}

// The geometry's operations manager serves as the ID server only if it is of that type; otherwise
// the cast gives null, and AddClipPlane then adds nothing.
TarvexRangedIDServerManager* ClipIDServerOf(const IClipPlaneView* viewManager)
{
    CGeometryManager* geometry = ClipGeometryOf(viewManager);
    return geometry ? dynamic_cast<TarvexRangedIDServerManager*>(geometry->GetGeomOperationsManager()) : nullptr;
}

bool ClipIDListed(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// The view is held by plain pointer and may be null; the methods test it before use. The options
// load themselves from the registry as they are built, but the view context hears of them only at
// the first update.
CSolidraClipPlaneManager::CSolidraClipPlaneManager(IClipPlaneView* viewManager)
    : m_viewManager(viewManager),
      m_options(std::make_unique<CSolidraClipPlaneOptions>(CSolidraPreferences::kSection))
{
}

CSolidraClipPlaneManager::~CSolidraClipPlaneManager()
{
    // Removal still notifies the design and updates the view context through m_viewManager, so the
    // view has to outlive this object.
    RemoveAllPlanes();
}

// Overwrites the caller's definition with a new id, a numbered name and the cap, handle and
// enabled flags switched on; only the geometry is the caller's. Without an ID server it returns
// null and leaves the definition as it was. The returned drawing still belongs to the manager.
CClipPlaneDrawing* CSolidraClipPlaneManager::AddClipPlane(CClipPlane3DDefinition& definition)
{
    TarvexRangedIDServerManager* ids = ClipIDServerOf(m_viewManager);
    if (!ids)
        return nullptr;
    definition.SetPlaneID(ids->FetchNextUniqueID(0));
    definition.SetName(GetUniqueName(kClipPlaneBaseName, kAlwaysNumber));
    definition.SetEnabled(true);
    definition.SetShowCap(true);
    definition.SetShowHandle(true);
    auto* drawing = new CClipPlaneDrawing(definition, this);
    NotifyDesign(drawing->GetDefinition(), kPlaneAdded);
    m_drawings.push_back(drawing);
    UpdateViewContext();
    return drawing;
}

// Returns how many planes were really added, faces first and then selected planes. A face without
// a usable point or normal, or a plane id that finds no plane, is passed over without stopping the
// rest.
int CSolidraClipPlaneManager::AddClipPlaneAtSelection()
{
    CSolidraManager* hub = m_viewManager ? m_viewManager->GetManager() : nullptr;
    CGeometryManager* geometry = ClipGeometryOf(m_viewManager);
    ISolidraDataServices* data = hub ? hub->GetDataServices() : nullptr;
    if (!geometry || !data)
        return 0;
    int added = 0;
    ForEachSelectedPlanarFace([&](const IFace& face) {
        CPos3D p;
        CVec3D n;
        if (!PickPlanePointOnFace(face, p) || !face.GetNormalAtPoint(p, n))
            return;
        // The clip plane takes the face's normal reversed: a face normal of (0, 0, 1) gives (0, 0,
        // -1). Selected planes are reversed in the same way below.
        CClipPlane3DDefinition definition;
        definition.SetPlane(p.x(), p.y(), p.z(), -n.x(), -n.y(), -n.z(), true);
        added += AddClipPlane(definition) != nullptr;
    });
    CGeomOperationsManager* operations = geometry->GetGeomOperationsManager();
    // The ids are held in a vector of their own, so the loop is not upset if adding a plane alters
    // the selection.
    const std::vector<int> planes = data->GetSelectedPlanes();
    for (int planeID : planes) {
        IPlane3DDefinition* plane = operations ? operations->GetPlane(planeID) : nullptr;
        if (!plane)
            continue;
        double r[3], n[3];
        plane->GetRoot(r);
        plane->GetNormal(n);
        CClipPlane3DDefinition definition;
        definition.SetRoot(CPos3D(r[0], r[1], r[2]), true);
        definition.SetNormal(CVec3D(-n[0], -n[1], -n[2]), true);
        added += AddClipPlane(definition) != nullptr;
    }
    return added;
}

bool CSolidraClipPlaneManager::SelectionGivesClipPlanes() const
{
    CSolidraManager* hub = m_viewManager ? m_viewManager->GetManager() : nullptr;
    ISolidraDataServices* data = hub ? hub->GetDataServices() : nullptr;
    if (!data)
        return false;
    // One selected plane is enough, but faces count only if all of them are planar. The empty
    // function makes the call a mere test. A planar and a curved face together give false here,
    // although AddClipPlaneAtSelection would still try the planar one.
    return !data->GetSelectedPlanes().empty() || ForEachSelectedPlanarFace({});
}

// Calls the function for each planar face and skips the others. The result is true only if at
// least one face is selected and every one was found and is planar, so an empty selection gives
// false. The face handle lasts for one turn of the loop, so the function should not keep the
// reference.
bool CSolidraClipPlaneManager::ForEachSelectedPlanarFace(const std::function<void(const IFace& face)>& planar) const
{
    CSolidraManager* hub = m_viewManager ? m_viewManager->GetManager() : nullptr;
    CGeometryManager* geometry = ClipGeometryOf(m_viewManager);
    ISolidraDataServices* data = hub ? hub->GetDataServices() : nullptr;
    CGeometryManagerInstance* instance = geometry ? geometry->GetMainInstance() : nullptr;
    if (!data || !instance)
        return false;
    std::vector<int> faces;
    data->GetSelectedFaces(faces, true);
    bool allPlanar = !faces.empty();
    for (int faceID : faces) {
        const FaceHandle face(instance->FindFace(faceID));
        if (!face || !face->IsPlanar()) {
            allPlanar = false;
            continue;
        }
        if (planar)
            planar(*face);
    }
    return allPlanar;
}

// Prefers the face's centre, so that the handle sits in the middle of the face. If the centre is
// out of view, it takes the point of the face closest to where the view's middle line meets the
// face's plane. The point is written only when the result is true.
bool CSolidraClipPlaneManager::PickPlanePointOnFace(const IFace& face, CPos3D& point) const
{
    CPos3D p;
    CVec3D n;
    if (!face.GetCenter(p) || !face.GetNormalAtPoint(p, n))
        return false;
    IDraw3DDevice* device = m_viewManager ? m_viewManager->GetDrawDevice() : nullptr;
    if (!device)
        return false;
    // The device with the view's camera as it is now.
    m_viewManager->PrepareOperationView();
    double w[3];
    int vx, vy, width, height;
    device->GetViewport(vx, vy, width, height);
    // The comparisons are strict, so a centre on the very border counts as out of view. In a
    // viewport of 800 by 600, a centre at (900, 300) fails and the line through (400, 300) is used
    // instead.
    if (device->WorldToWindow(CPos3D(float(p.x()), float(p.y()), float(p.z())), w) && 0 < w[0] && w[0] < width &&
        0 < w[1] && w[1] < height) {
        point = p;
        return true;
    }
    // The window's middle at depths 0 and 1 gives two points of the line of sight. There is no
    // result if that line does not meet the face's plane.
    CPos3D nearPoint, farPoint, q;
    CGeometryManager* geometry = ClipGeometryOf(m_viewManager);
    if (!geometry || !device->WindowToWorld(width / 2.0, height / 2.0, 0, nearPoint) ||
        !device->WindowToWorld(width / 2.0, height / 2.0, 1, farPoint) ||
        !IntersectLineWithPlane(p, n, nearPoint, farPoint, geometry->GetModelingTolerance(), q))
        return false;
    CPos3D closest;
    double u, v;
    if (!face.GetClosestPoint(q, closest, u, v))
        return false;
    // A point on the boundary is accepted, since only kOutside is refused. The test below stands
    // apart from the assertion, so an outside point is refused even where the assertion does not
    // stop the program.
    const bool onFace = face.ClassifyPoint(closest) != IFace::kOutside;
    TAV_ASSERT(onFace);
    if (!onFace)
        return false;
    point = closest;
    return true;
}

// Clears the active pointer first, or the next mouse event would use a deleted drawing. The entry
// in m_drawings is left to the caller.
void CSolidraClipPlaneManager::DeleteDrawing(CClipPlaneDrawing* drawing)
{
    if (m_activeDrawing == drawing)
        m_activeDrawing = nullptr;
    delete drawing;
}

void CSolidraClipPlaneManager::RemovePlanes(const std::vector<int>& ids)
{
    size_t removed = 0;
    for (auto it = m_drawings.begin(); it != m_drawings.end();) {
        CClipPlaneDrawing* drawing = *it;
        if (ClipIDListed(ids, drawing->GetDefinition()->GetPlaneID())) {
            // The design is told while the drawing still exists, because the definition is reached
            // through it. The entry then leaves the list before the drawing is deleted.
            NotifyDesign(drawing->GetDefinition(), kPlaneRemoved);
            it = m_drawings.erase(it);
            DeleteDrawing(drawing);
            ++removed;
        } else {
            ++it;
        }
        // Stops once as many planes are gone as ids were given, so two ids end the walk at the
        // second removal. An unknown or repeated id only makes the walk run to the end of the
        // list.
        if (removed >= ids.size())
            break;
    }
    UpdateViewContext();
}

// Ids that match no plane are ignored. The design is told of each plane reset, while the view
// context is updated once, after the last.
void CSolidraClipPlaneManager::ResetPlanes(const std::vector<int>& ids)
{
    for (CClipPlaneDrawing* drawing : m_drawings)
        if (ClipIDListed(ids, drawing->GetDefinition()->GetPlaneID())) {
            drawing->ResetToOriginal();
            NotifyDesign(drawing->GetDefinition(), kPlaneChanged);
        }
    UpdateViewContext();
}

void CSolidraClipPlaneManager::FlipPlanes(const std::vector<int>& ids)
{
    for (CClipPlaneDrawing* drawing : m_drawings)
        if (ClipIDListed(ids, drawing->GetDefinition()->GetPlaneID())) {
            // The flip comes before the notice, so the design sees the definition already turned.
            drawing->Flip();
            NotifyDesign(drawing->GetDefinition(), kPlaneChanged);
        }
    UpdateViewContext();
}

void CSolidraClipPlaneManager::RemoveAllPlanes()
{
    for (CClipPlaneDrawing* drawing : m_drawings) {
        NotifyDesign(drawing->GetDefinition(), kPlaneRemoved);
        DeleteDrawing(drawing);
    }
    // The list is emptied before the update, which would otherwise read the drawings just deleted.
    m_drawings.clear();
    UpdateViewContext();
}

// Null only drops the active drawing. Otherwise the drawing is marked hovered, without which the
// next mouse move would drop it again, and its actor's move function is set with the drawing as
// its data.
void CSolidraClipPlaneManager::SetActiveDrawing(CClipPlaneDrawing* drawing)
{
    m_activeDrawing = drawing;
    if (drawing) {
        drawing->MarkHovered();
        vgl_IActorSetFunction(drawing->GetActor(), VGL_IACTOR_FUN_MOVE, ClipPlaneActorCallback, drawing);
    }
}

CClipPlaneDrawing* CSolidraClipPlaneManager::GetDrawing(int planeID) const
{
    for (CClipPlaneDrawing* drawing : m_drawings)
        if (drawing->GetDefinition()->GetPlaneID() == planeID)
            return drawing;
    return nullptr;
}

CClipPlane3DDefinition* CSolidraClipPlaneManager::GetDefinition(int planeID) const
{
    CClipPlaneDrawing* drawing = GetDrawing(planeID);
    return drawing ? drawing->GetDefinition() : nullptr;
}

// Appends to the vector and returns its whole size, so a vector already holding two entries gives
// 5 for three planes. The pointers lead into the manager's drawings and should not be kept past a
// removal.
int CSolidraClipPlaneManager::GetAllDefinitions(std::vector<CClipPlane3DDefinition*>& out) const
{
    for (CClipPlaneDrawing* drawing : m_drawings)
        out.push_back(drawing->GetDefinition());
    return int(out.size());
}

int CSolidraClipPlaneManager::GetEnabledDefinitions(std::vector<CClipPlane3DDefinition*>& out) const
{
    for (CClipPlaneDrawing* drawing : m_drawings)
        if (drawing->GetDefinition()->IsEnabled())
            out.push_back(drawing->GetDefinition());
    return int(out.size());
}

// Appends as well, so the result is the number of enabled drawings only for a vector that starts
// empty, as OnViewMouseMove and DrawHandles pass it.
int CSolidraClipPlaneManager::GetEnabledDrawings(std::vector<CClipPlaneDrawing*>& out) const
{
    for (CClipPlaneDrawing* drawing : m_drawings)
        if (drawing->GetDefinition()->IsEnabled())
            out.push_back(drawing);
    return int(out.size());
}

// The planes and their enabled flags stay as they are, so switching clipping on again brings back
// the same set.
void CSolidraClipPlaneManager::SetClippingInForce(bool on)
{
    m_clippingInForce = on;
    UpdateViewContext();
}

// Builds the whole list anew each time instead of tracking changes. The context gets copies, so a
// later edit of a definition does not reach it without another call.
void CSolidraClipPlaneManager::UpdateViewContext() const
{
    ISolidraViewContext* context = m_viewManager ? m_viewManager->GetViewContext() : nullptr;
    if (!context)
        return;
    std::vector<CClipPlane3DDefinition> planes;
    if (m_clippingInForce)
        for (CClipPlaneDrawing* drawing : m_drawings)
            if (drawing->GetDefinition()->IsEnabled())
                planes.push_back(*drawing->GetDefinition());
    // With clipping off this sends an empty list rather than skipping the call, so the planes sent
    // earlier are replaced. The opaque option likewise counts only while clipping is in force.
    context->SetClipPlanes(std::move(planes));
    context->SetForceOpaqueForUnclipped(m_clippingInForce && m_options->GetForceOpaqueForUnclipped());
}

// Interim is true for the moves of a drag and false for its end, so the design can tell them
// apart. A null drawing still updates the view context.
void CSolidraClipPlaneManager::OnPlaneChanged(CClipPlaneDrawing* drawing, bool interim)
{
    UpdateViewContext();
    if (drawing)
        NotifyDesign(drawing->GetDefinition(), kPlaneChanged, interim);
}

void CSolidraClipPlaneManager::CollectNames(std::vector<AString>& names) const
{
    for (CClipPlaneDrawing* drawing : m_drawings)
        names.push_back(drawing->GetDefinition()->GetName());
}

void CSolidraClipPlaneManager::NotifyDesign(const IClipPlane3DDefinition* definition, int code, bool interim) const
{
    CSolidraManager* hub = m_viewManager ? m_viewManager->GetManager() : nullptr;
    TAV_ASSERT(hub);
    // A design that is not an IEMDesign, or no design at all, is not told.
    if (auto* design = hub ? dynamic_cast<IEMDesign*>(hub->GetDesign()) : nullptr)
        design->OnClipPlaneChanged(definition, code, interim);
}

// Writes one block with the options first and then the planes in list order, which ReadBlock
// keeps. Whether clipping is in force is not stored.
void CSolidraClipPlaneManager::WriteBlock(io::CBlock& viewData) const
{
    io::CBlock planes(kClipClipPlanes);
    m_options->WriteBlock(planes.AddBlock(kClipClipPlaneOptions));
    for (CClipPlaneDrawing* drawing : m_drawings)
        drawing->GetDefinition()->WriteBlock(planes.AddBlock(kClipPlaneDefinition));
    viewData.AddBlock(std::move(planes));
}

// Adds the stored planes to those already present and does not notify the design. Without the clip
// planes block nothing changes.
void CSolidraClipPlaneManager::ReadBlock(const io::CBlock& viewData)
{
    const io::CBlock* planes = viewData.FindBlock(kClipClipPlanes);
    if (!planes)
        return;
    TarvexRangedIDServerManager* ids = ClipIDServerOf(m_viewManager);
    for (const io::CBlock_item& item : *planes) {
        const io::CBlock* block = item.GetIfBlock();
        if (!block)
            continue;
        if (block->Name() == kClipClipPlaneOptions) {
            m_options->ReadBlock(*block);
            continue;
        }
        if (block->Name() != kClipPlaneDefinition)
            continue;
        CClipPlane3DDefinition definition;
        definition.ReadBlock(*block);
        // A stored id must be one the model's ID server has handed out and
        // no other plane of the view holds, or it could later name a part,
        // or a reset of one plane would reset another.
        const int id = definition.GetPlaneID();
        // With a next id of 120, a stored 57 is kept if it lies in range 0 and is not held by
        // another plane, while 130 gets a fresh id. Without an ID server any positive id passes.
        const id::ID next = ids ? ids->GetNextUniqueID(0) : id::invalidID;
        const bool handedOut = id != id::invalidID && id > 0 && (!ids || next == id::invalidID || id < next) &&
                               (!ids || ids->FindRangeOf(id) == 0);
        // GetDrawing also finds the planes read earlier in this loop, so of two blocks with the
        // same id the second is renumbered. With no ID server to give a new id, such a plane is
        // left out.
        if (!handedOut || GetDrawing(id)) {
            if (!ids)
                continue;
            definition.SetPlaneID(ids->FetchNextUniqueID(0));
        }
        // The name is checked before the drawing joins the list, so CollectNames does not yet give
        // the plane's own name.
        const AString name = definition.GetName();
        if (!IsNameValid(name) || !IsNameUnique(name))
            definition.SetName(GetUniqueName(kClipPlaneBaseName, kAlwaysNumber));
        m_drawings.push_back(new CClipPlaneDrawing(definition, this));
    }
    UpdateViewContext();
}

// ---- the view's mouse and paint ---------------------------------------------------------

bool CSolidraClipPlaneManager::OnViewMouseMove(unsigned flags, int x, int y)
{
    // The pointer position goes to the draw target before any early return, so it is passed on
    // even when no plane is picked.
    IDraw3DDevice* device = m_viewManager ? m_viewManager->GetDrawDevice() : nullptr;
    if (device && device->GetDrawFun() && device->GetDrawFun()->Target())
        device->GetDrawFun()->Target()->SetPointer(x, y, flags & 1 ? 1 : 0);
    if (!m_activeDrawing) {
        std::vector<CClipPlaneDrawing*> enabled;
        CSolidraManager* hub = m_viewManager ? m_viewManager->GetManager() : nullptr;
        ISolidraGUIServices* gui = hub ? hub->GetGUIServices() : nullptr;
        if (!m_clippingInForce || !gui || !device || GetEnabledDrawings(enabled) == 0)
            return false;
        const CClipPlane3DDefinition* found = gui->PickClipPlaneHandle(
            device, nullptr, m_viewManager->GetViewContext(), x, y, m_options->GetPlaneRadius());
        // The picker gives a definition, which is matched by id to a drawing of this manager. A
        // plane whose handle is hidden does not become active.
        CClipPlaneDrawing* drawing = found ? GetDrawing(found->GetPlaneID()) : nullptr;
        if (!drawing || !drawing->GetDefinition()->GetShowHandle())
            return false;
        SetActiveDrawing(drawing);
        return true;
    }
    // A drawing that has lost its hover is dropped, and this move picks no other; the next one
    // can.
    if (!m_activeDrawing->IsHovered()) {
        SetActiveDrawing(nullptr);
        return true;
    }
    CClipPlaneDrawing* drawing = m_activeDrawing;
    drawing->OnMouseMove(flags, x, y);
    // The drawing has already taken the move, so the view context copies the new position at each
    // step of the drag.
    if (flags & 1)
        OnPlaneChanged(drawing, true);
    return true;
}

// Starts a drag only on a drawing that an earlier move made active and that is still hovered.
// False means the press was not used here.
bool CSolidraClipPlaneManager::OnViewLButtonDown(unsigned, int x, int y)
{
    if (!m_activeDrawing)
        return false;
    if (!m_activeDrawing->IsHovered()) {
        SetActiveDrawing(nullptr);
        return false;
    }
    m_activeDrawing->BeginDrag(x, y);
    return true;
}

bool CSolidraClipPlaneManager::OnViewLButtonUp(unsigned, int x, int y)
{
    if (!m_activeDrawing || !m_activeDrawing->IsHovered())
        return false;
    CClipPlaneDrawing* drawing = m_activeDrawing;
    // The drag ends before the notice, so the context and the design get the final position, this
    // time not as interim.
    drawing->EndDrag(x, y);
    OnPlaneChanged(drawing, false);
    return true;
}

void CSolidraClipPlaneManager::DrawHandles(IDraw3DDevice* device, ILumentaContext* context)
{
    // No handles are drawn while clipping is off, in step with OnViewMouseMove, which picks none
    // then.
    if (!m_clippingInForce || !device)
        return;
    std::vector<CClipPlaneDrawing*> enabled;
    GetEnabledDrawings(enabled);
    for (CClipPlaneDrawing* drawing : enabled)
        drawing->Draw(device, context, 0);
}
