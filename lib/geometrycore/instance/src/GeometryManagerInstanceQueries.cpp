// The read queries of a model instance: bodies, planes, points and
// transforms on demand, box parts, bounding boxes, the minimum feature size
// and the conversions between points and positions on entities.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/PolylineList.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/AString.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {
// Answers null, after an assertion, when there is no manager or it has no operations manager, so
// callers test the result before they use it.
IOperationsManager* OperationsOf(const IGeometryCoreManager* mgr)
{
    IOperationsManager* ops = mgr ? mgr->GetGeomOperationsManagerImpl() : nullptr;
    TAV_ASSERT_TEXT(ops, "oprnsMgr");
    return ops;
}

// Looks each ID up in the cache; the missing ones are evaluated by the
// operations manager in this instance and looked up again.
template <class T, class Lookup, class Update>
bool GetOnDemand(const std::vector<int>& ids, std::map<int, T>& out, Lookup lookup, Update update,
                 const char* invalidText, const char* foundText)
{
    // The IDs are split first so that the missing ones reach the update in one call: for IDs 3, 7
    // and 9 with 7 cached, 7 is copied at once and a single update gets 3 and 9.
    std::vector<int> missing;
    for (int id : ids) {
        TAV_ASSERT_TEXT(id != id::invalidID, invalidText);
        if (const T* found = lookup(id))
            out[id] = *found;
        else
            missing.push_back(id);
    }
    // With everything cached the update is not called, so the query evaluates nothing.
    if (missing.empty())
        return true;
    const bool ret = update(missing);
    TAV_ASSERT_TEXT(ret == true, "ret == true");
    // The update puts its results into the caches, not into out, hence the second lookup. An ID
    // that still has no object is asserted and left out while the answer stays true, so callers
    // tell what was found from the keys of the map.
    for (int id : missing) {
        const T* found = lookup(id);
        TAV_ASSERT_TEXT(found, foundText);
        if (found)
            out[id] = *found;
    }
    return true;
}

// Every ID the operations manager lists of a kind, through the kind's query.
template <class T, class ListIDs, class Query>
void GetAllOf(const IGeometryCoreManager* mgr, std::map<int, T>& out, const char* emptyText, ListIDs listIDs,
              Query query)
{
    // The map has to come in empty because the query only adds or overwrites entries; older ones
    // would stay mixed with the result.
    TAV_ASSERT_TEXT(out.empty(), emptyText);
    IOperationsManager* ops = OperationsOf(mgr);
    if (!ops)
        return;
    std::vector<int> ids;
    (ops->*listIDs)(ids);
    query(ids, out);
}

// The cached object of the ID, or null ("found" asserts a null entry).
template <class T>
const T* Cached(const std::map<int, std::unique_ptr<T>>& cache, int id, const char* foundText)
{
    auto it = cache.find(id);
    if (it == cache.end())
        return nullptr;
    TAV_ASSERT_TEXT(it->second, foundText);
    // The cache keeps ownership, so the pointer holds only as long as the entry does. To the
    // caller a null entry looks like a missing one, and GetOnDemand would therefore have it
    // evaluated again.
    return it->second.get();
}

CPos3D FromSI(const CPos3D& p, int unit)
{
    return CPos3D(Units::ConvertFromSI(p.x(), unit), Units::ConvertFromSI(p.y(), unit),
                  Units::ConvertFromSI(p.z(), unit));
}
} // namespace

// ---- bodies ----

double CGeometryManagerInstance::GetMaximumModelExtent() const
{
    // Without a kernel the extent is 0, so a caller that divides by it or uses it as a limit has
    // to expect that value.
    return m_nativeKernel ? m_nativeKernel->GetMaximumModelExtent() : 0;
}

IInterrogationManager* CGeometryManagerInstance::GetInterrogationManagerInterface() const
{
    // The instance keeps ownership of the manager; callers must not delete it.
    return m_interrogationManager.get();
}

// IDs without a body are left out and the answer is true all the same, so a caller has to look for
// its ID in the map.
bool CGeometryManagerInstance::GetBodies(const std::vector<int>& partIDs, std::map<int, IBody*>& bodies) const
{
    // Called for its assertion only; the bodies themselves come from GetBody.
    OperationsOf(m_mainMgr);
    for (int id : partIDs) {
        TAV_ASSERT_TEXT(id != id::invalidID, "bodyID != id::invalidID");
        if (IBody* body = GetBody(id))
            bodies[id] = body;
    }
    return true;
}

void CGeometryManagerInstance::GetAllBodies(std::map<int, IBody*>& bodies) const
{
    TAV_ASSERT_TEXT(bodies.empty(), "bodies.empty() == true");
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    if (!ops)
        return;
    std::vector<int> ids;
    ops->GetPartIDs(ids);
    GetBodies(ids, bodies);
}

// The detour through a map keyed by part ID means that bodies are appended in increasing ID order,
// whatever order the operations manager lists them in. The list is not cleared first.
void CGeometryManagerInstance::GetBodiesInSet(std::vector<IBody*>& bodies) const
{
    std::map<int, IBody*> all;
    GetAllBodies(all);
    for (const auto& [id, body] : all) {
        TAV_ASSERT_TEXT(body, "foundBody");
        if (body)
            bodies.push_back(body);
    }
}

void CGeometryManagerInstance::GetFaceIDsOfBody(std::vector<int>& faceIDs, int partID) const
{
    // Clearing comes before the body lookup, so a part without a body gives an empty list and not
    // the caller's old content.
    faceIDs.clear();
    IBody* body = GetBody(partID);
    if (!body)
        return;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        faceIDs.push_back(f->GetID());
}

bool CGeometryManagerInstance::GetPolylineList(int operationID, CPolylinelist& polylines) const
{
    auto it = m_polylines.find(operationID);
    // Both a body entry and a polyline entry must exist for the operation; otherwise the caller's
    // list stays as it was.
    if (!m_bodies.Find(operationID) || it == m_polylines.end() || !it->second)
        return false;
    // The lines are copied, so the cached ones stay with the instance. A null entry becomes an
    // empty polyline instead of being skipped, which keeps the count and order of the cached list.
    for (const CPolyline* line : *it->second)
        polylines.push_back(line ? new CPolyline(*line) : new CPolyline);
    return true;
}

void CGeometryManagerInstance::GetPartMaterialName(AString& name, int partID) const
{
    // An empty name is the answer for a part that is not found.
    name.clear();
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    if (IHistoryPart* part = ops ? ops->FindPart(partID, false) : nullptr)
        name = part->GetMaterialName();
}

// ---- planes, points and transforms on demand ----

const CPlane3D* CGeometryManagerInstance::GetPlane(int planeID) const
{
    return Cached(m_planes, planeID, "foundPlane");
}

// Looks in the cache only and evaluates nothing; on false the caller's plane is unchanged.
// GetPlanes is the query that evaluates missing planes.
bool CGeometryManagerInstance::GetPlane3D(int planeID, CPlane3D& plane) const
{
    const CPlane3D* found = GetPlane(planeID);
    if (!found)
        return false;
    plane = *found;
    return true;
}

bool CGeometryManagerInstance::GetPlanes(const std::vector<int>& ids, std::map<int, CPlane3D>& planes) const
{
    // A null operations manager does not end the query: the update then answers false, and planes
    // already cached are still delivered.
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    // The query is const for its callers, but evaluating missing planes fills the caches of this
    // instance, so the update needs a non-const pointer.
    auto* self = const_cast<CGeometryManagerInstance*>(this);
    return GetOnDemand<CPlane3D>(
        ids, planes, [this](int id) { return GetPlane(id); },
        [&](const std::vector<int>& missing) { return ops && ops->UpdatePlanes(missing, self, false); },
        "planeID != id::invalidID", "foundPlane");
}

void CGeometryManagerInstance::GetAllPlanes(std::map<int, CPlane3D>& planes) const
{
    GetAllOf(m_mainMgr, planes, "planes.empty() == true", &IOperationsManager::GetPlaneIDs,
             [this](const std::vector<int>& ids, std::map<int, CPlane3D>& out) { GetPlanes(ids, out); });
}

const CPos3D* CGeometryManagerInstance::GetPoint(int pointID) const
{
    return Cached(m_points, pointID, "foundPoint");
}

bool CGeometryManagerInstance::GetPointPosition(int pointID, CPos3D& point) const
{
    // Searches the map directly instead of calling GetPoint, so a point held without a position
    // answers false without raising an assertion.
    auto it = m_points.find(pointID);
    if (it == m_points.end() || !it->second)
        return false;
    point = *it->second;
    return true;
}

bool CGeometryManagerInstance::GetPoints(const std::vector<int>& ids, std::map<int, CPos3D>& points) const
{
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    auto* self = const_cast<CGeometryManagerInstance*>(this);
    // A point held without a position (its evaluation failed) counts as found.
    auto lookup = [this](int id) -> const CPos3D* {
        auto it = m_points.find(id);
        return it == m_points.end() ? nullptr : it->second.get();
    };
    // Drops the points held without a position before GetOnDemand sees them, since it would take
    // their null lookup for a missing entry and evaluate them again. With 4 cached, 5 held without
    // a position and 6 unknown, 4 and 6 go on and 5 is simply absent from the result.
    std::vector<int> present;
    for (int id : ids)
        if (!HasCachedPoint(id) || lookup(id))
            present.push_back(id);
    return GetOnDemand<CPos3D>(
        present, points, lookup,
        [&](const std::vector<int>& missing) { return ops && ops->UpdatePoints(missing, self, false); },
        "pointID != id::invalidID", "foundPoint");
}

void CGeometryManagerInstance::GetAllPoints(std::map<int, CPos3D>& points) const
{
    GetAllOf(m_mainMgr, points, "points.empty() == true", &IOperationsManager::GetPointIDs,
             [this](const std::vector<int>& ids, std::map<int, CPos3D>& out) { GetPoints(ids, out); });
}

const CTransf3D* CGeometryManagerInstance::GetCoordinateSystemTransform(int csID) const
{
    // A missing ID is asserted here, so this lookup suits callers that count on the transform
    // being there. FindCoordinateSystemTransform answers null for a missing ID without an
    // assertion.
    auto it = m_csTransforms.find(csID);
    TAV_ASSERT_TEXT(it != m_csTransforms.end(), "foundCoordinateSystem");
    if (it == m_csTransforms.end())
        return nullptr;
    TAV_ASSERT_TEXT(it->second, "foundCoordinateSystem");
    return it->second.get();
}

const CTransf3D* CGeometryManagerInstance::FindCoordinateSystemTransform(int csID) const
{
    return Cached(m_csTransforms, csID, "foundCoordinateSystem");
}

bool CGeometryManagerInstance::GetCoordinateSystems(const std::vector<int>& ids,
                                                    std::map<int, CTransf3D>& transforms) const
{
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    auto* self = const_cast<CGeometryManagerInstance*>(this);
    return GetOnDemand<CTransf3D>(
        ids, transforms, [this](int id) { return FindCSTransform(id); },
        [&](const std::vector<int>& missing) { return ops && ops->UpdateCoordinateSystems(missing, self, false); },
        "coordinateSystemID != id::invalidID", "foundCoordinateSystem");
}

void CGeometryManagerInstance::GetAllCoordinateSystems(std::map<int, CTransf3D>& transforms) const
{
    GetAllOf(m_mainMgr, transforms, "coordinateSystems.empty() == true", &IOperationsManager::GetCoordinateSystemIDs,
             [this](const std::vector<int>& ids, std::map<int, CTransf3D>& out) { GetCoordinateSystems(ids, out); });
}

// ---- box parts ----

bool CGeometryManagerInstance::IsBoxPart(int partID) const
{
    TAV_ASSERT_TEXT(partID != 0, "partID");
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    IHistoryPart* part = ops ? ops->FindPart(partID, false) : nullptr;
    if (!part)
        return false;
    const auto& history = part->GetOperationList();
    // The box must be the only operation: a part made of a box and one further operation has a
    // history of size 2 and is no box part, whatever its shape.
    return history.size() == 1 && history.front()->GetOperationType() == IGeometryOperationKinds::kBox;
}

// Tests the first operation only, so a box with later operations is listed here although IsBoxPart
// rejects it. False means that the list is empty, be it for want of an operations manager or of
// such parts.
bool CGeometryManagerInstance::GetBoxPartIDs(std::vector<int>& ids) const
{
    ids.clear();
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    if (!ops)
        return false;
    std::vector<int> partIDs;
    ops->GetPartIDs(partIDs);
    for (int id : partIDs) {
        const auto& history = ops->FindPart(id)->GetOperationList();
        if (history.empty() || history.front()->GetOperationType() != IGeometryOperationKinds::kBox)
            continue;
        // Boxes drawn in a coordinate system other than the global one are left out, as are those
        // without a reference system.
        const CCoordinateSystem* cs = history.front()->GetReferenceCS();
        if (cs && cs->GetID() == IOperationsManager::kGlobalCSID)
            ids.push_back(id);
    }
    return !ids.empty();
}

bool CGeometryManagerInstance::GetBoxPartExtent(int partID, CBox3D& box) const
{
    TAV_ASSERT_TEXT(partID != 0, "boxID");
    // Once this test has passed, the history holds nothing but the box, so its parameters describe
    // the whole part.
    if (!IsBoxPart(partID))
        return false;
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    IHistoryPart* part = ops ? ops->FindPart(partID, false) : nullptr;
    auto* box0 = part ? dynamic_cast<CBoxOperation*>(part->GetLastBodyOperation()) : nullptr;
    CBoxParameters* params = box0 ? box0->GetParameters() : nullptr;
    if (!params)
        return false;
    // m_mainMgr needs no test of its own here: the parameters were reached through its operations
    // manager, so it cannot be null.
    const double x = m_mainMgr->ConvertToModelUnits(params->GetXPosition());
    const double y = m_mainMgr->ConvertToModelUnits(params->GetYPosition());
    const double z = m_mainMgr->ConvertToModelUnits(params->GetZPosition());
    const double sx = m_mainMgr->ConvertToModelUnits(params->GetXSize());
    const double sy = m_mainMgr->ConvertToModelUnits(params->GetYSize());
    const double sz = m_mainMgr->ConvertToModelUnits(params->GetZSize());
    // The second corner is the position plus the sizes: position (1, 2, 3) with sizes (10, 20, 30)
    // gives the corners (1, 2, 3) and (11, 22, 33).
    box = CBox3D(CPos3D(x, y, z), CPos3D(x + sx, y + sy, z + sz));
    return true;
}

// ---- bounding boxes and feature size ----

void CGeometryManagerInstance::WalkModelBox(CBox3D& box, bool includeHidden, bool includeRegion, bool exact) const
{
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    std::vector<IBody*> bodies;
    GetBodiesInSet(bodies);
    bool first = true;
    for (IBody* body : bodies) {
        const int id = body->GetID();
        if (ops && ops->IsRegionPart(id) && !includeRegion)
            continue;
        if (!includeHidden) {
            // A body whose part cannot be found counts as hidden.
            IHistoryPart* part = ops ? ops->FindPart(id, false) : nullptr;
            if (!part || !part->IsVisible())
                continue;
        }
        CPos3D low, high;
        if (!m_interrogationManager || !m_interrogationManager->GetBodyBoundingBox(id, low, high, exact))
            continue;
        // The first body replaces what the caller's box held and later ones only widen it;
        // expanding from the start would draw the old content in. Boxes (0,0,0)-(1,1,1) and
        // (5,0,0)-(6,2,1) join to (0,0,0)-(6,2,1). If no body contributes, the box is left
        // unchanged.
        if (first) {
            box = CBox3D(low, high);
            first = false;
        } else {
            box.Expand(low);
            box.Expand(high);
        }
    }
}

void CGeometryManagerInstance::GetModelBoundingBox(CBox3D& box, bool includeHidden) const
{
    // Region parts count here, whereas GetModelBoundingBoxCached leaves them out together with the
    // hidden parts.
    WalkModelBox(box, includeHidden, true, false);
}

void CGeometryManagerInstance::GetModelBoundingBoxCached(CBox3D& box, bool exact)
{
    // The walk runs only while the flag is false, so a change to the bodies shows in the answer
    // only after the flag has been reset.
    if (!m_modelBoxValid) {
        m_modelBoxValid = true;
        WalkModelBox(m_modelBox, false, false, exact);
    }
    box = m_modelBox;
}

void CGeometryManagerInstance::ComputeModelBoundingBox(CBox3D& box, int csID) const
{
    // A cleared box is the answer for every early exit below and for a failed box query, so
    // callers can tell it from a result.
    box.Clear();
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    if (!ops || !ops->FindCoordinateSystem(csID))
        return;
    std::vector<IBody*> bodies;
    GetBodiesInSet(bodies);
    std::vector<int> ids;
    for (IBody* body : bodies) {
        const int id = body->GetID();
        IHistoryPart* part = ops->FindPart(id, false);
        // The same choice as WalkModelBox makes without hidden and region parts, but gathered as
        // IDs because the box is asked for all bodies at once.
        if (!ops->IsRegionPart(id) && part && part->IsVisible())
            ids.push_back(id);
    }
    CTransf3D transform;
    if (!GetCoordinateSystemTransformCopy(csID, transform))
        return;
    CPos3D low, high;
    // The transform goes into the query so that the bodies are measured along the axes of that
    // coordinate system. Turning a finished global box into a rotated system would give a looser
    // one.
    if (m_interrogationManager && m_interrogationManager->GetBoundingBoxOfBodies(ids, transform, low, high))
        box = CBox3D(low, high);
}

// Takes the shortest bounding box side among the visible solid bodies and scales it by a ratio: a
// single box of 2 x 3 x 4 with the default ratio gives 2 * 1e-8 = 2e-8.
double CGeometryManagerInstance::GetMinimumFeatureSize() const
{
    double ratio = 1e-8;
    if (const char* text = std::getenv("MM_MinMaxRatio")) {
        const AString value = AString::FromUtf8(text);
        // Text that is not a number leaves the default ratio in place.
        if (value.IsNumber())
            ratio = std::strtod(text, nullptr);
    }
    IOperationsManager* ops = OperationsOf(m_mainMgr);
    // The largest double stands for "no solid measured yet" and is tested again after the loop.
    double least = std::numeric_limits<double>::max();
    CBox3D leastBox;
    if (ops) {
        std::vector<int> partIDs;
        ops->GetPartIDs(partIDs);
        for (int id : partIDs) {
            const IHistoryPart* part = ops->FindPart(id);
            IBody* body = part->IsVisible() ? part->GetCurrentBody() : nullptr;
            if (!body || body->GetBodyKind() != IBody::kSolid)
                continue;
            CPos3D low, high;
            if (!m_interrogationManager || !m_interrogationManager->GetBodyBoundingBox(id, low, high, false))
                continue;
            const CVec3D d = high - low;
            const double side = std::min({d.x(), d.y(), d.z()});
            // The whole box is kept along with its shortest side, because a nearly flat one needs
            // its longest side further down. Among equal sides the first body wins.
            if (side < least) {
                least = side;
                leastBox = CBox3D(low, high);
            }
        }
    }
    // Without a usable solid a fixed size is answered, and the ratio does not enter into it.
    if (least == std::numeric_limits<double>::max() || least < 0)
        return 1e-8;
    // A side this short would make the result all but zero, so the longest side of the same box
    // takes its place: 0 x 5 x 10 gives 10 * 1e-8 = 1e-7 instead of 0.
    if (least < 1e-6) {
        const CVec3D d = leastBox.Diagonal();
        least = std::max({d.x(), d.y(), d.z()});
    }
    return least * ratio;
}

// ---- entities of parts ----

IEditableFace* CGeometryManagerInstance::FindFaceOfPart(int faceID, int partID) const
{
    return FindFaceInBody(faceID, GetBody(partID));
}

IEditableEdge* CGeometryManagerInstance::FindEdgeOfPart(int edgeID, int partID) const
{
    return FindEdgeInBody(edgeID, GetBody(partID));
}

IEditableFace* CGeometryManagerInstance::FindCandidateFace(int faceID) const
{
    if (faceID == id::invalidID)
        return nullptr;
    // The ID alone does not say where the face lies, so its body is looked up first; a face
    // without a body answers null, which EvaluatePosition skips.
    const int partID = GetBodyIDOfFace(faceID);
    return partID == id::invalidID ? nullptr : FindFaceOfPart(faceID, partID);
}

// ---- from a point to a position ----

bool CGeometryManagerInstance::AttachToEdge(CGeometryPosition& position, IEdge* edge, const CPos3D& point) const
{
    // The kernel is used untested, so callers check m_nativeKernel beforehand, as both evaluation
    // methods do. On false the position is unchanged.
    if (!edge || !m_nativeKernel->IsPointOnEdge(point, edge))
        return false;
    // The midpoint is tested first because it also has a parameter on the edge and would otherwise
    // be stored as an ordinary kOnEdge point.
    if (edge->IsMidPoint(point)) {
        position.SetAttached(edge->GetID(), CGeometryPosition::kEdgeCenter, 0, 0);
    } else {
        double t = 0;
        edge->GetParameterAtPoint(point, t);
        position.SetAttached(edge->GetID(), CGeometryPosition::kOnEdge, t, 0);
    }
    return true;
}

bool CGeometryManagerInstance::EvaluatePositionWithProbe(CGeometryPosition& position, const CPos3D& pointIn,
                                                         const std::vector<int>& faceIDs, GfxProbe* probe,
                                                         int flags, bool pointInSI) const
{
    constexpr int kProbedEdges = 0x40;
    // Without a probe, or without its bit in the flags, there is no step to fit in between and one
    // call handles all flags.
    if (!probe || !(flags & kProbedEdges))
        return EvaluatePositionWithValues(position, pointIn, faceIDs, 0, flags, pointInSI);
    // Vertices and face edges come before the probed edges, arc centres and
    // faces after them.
    if (EvaluatePositionWithValues(position, pointIn, faceIDs, 0, flags & 0x16, pointInSI))
        return true;
    TAV_ASSERT_TEXT(m_nativeKernel, "0");
    if (!m_nativeKernel)
        return false;
    const int unit = m_mainMgr ? m_mainMgr->GetModelUnits() : Units::kMillimeter;
    // Only the probe and the edge test use the converted point. The EvaluatePositionWithValues
    // calls get pointIn with its unit flag, so handing them this one would convert it twice.
    const CPos3D point = pointInSI ? FromSI(pointIn, unit) : pointIn;
    std::vector<ProbeInfo> hits;
    probe->Interrogate(1, point, m_modelingTolerance, hits);
    for (const ProbeInfo& hit : hits)
        for (int id : hit.entityIDs) {
            if (id == id::invalidID)
                continue;
            // An ID that belongs to no edge of a body is passed over, so the other entities a
            // probe reports do no harm.
            const int partID = GetBodyIDOfEdge(id);
            if (partID == id::invalidID)
                continue;
            EdgeHandle edge(FindEdgeOfPart(id, partID));
            if (AttachToEdge(position, edge.get(), point))
                return true;
        }
    // The flags are split around the probe: 0xDE runs as 0x16 first, then the probed edges for
    // 0x40, then 0x88 here.
    return EvaluatePositionWithValues(position, pointIn, faceIDs, 0, flags & 0x88, pointInSI);
}

bool CGeometryManagerInstance::EvaluatePosition(CGeometryPosition& position, const CPos3D& point,
                                                const std::vector<int>& faceIDs, const std::vector<int>& edgeIDs,
                                                int flags) const
{
    TAV_ASSERT_TEXT(m_nativeKernel, "0");
    if (!m_nativeKernel)
        return false;
    // Vertices of wire bodies and arc centres as the newer attachment finds
    // them, without its fallback to an absolute position.
    auto attachWithoutFallback = [&](int only) {
        // A failed attempt may still have written to the position, so it is put back before the
        // search goes on.
        const CGeometryPosition before = position;
        if (EvaluatePositionWithValues(position, point, faceIDs, 0, only, false))
            return true;
        position = before;
        return false;
    };
    // Only a call without any flags starts with this attempt; other callers go straight to the
    // faces.
    if (flags == 0 && attachWithoutFallback(0x10))
        return true;
    // For each face the order is vertices, edges, then the face itself, from the most to the least
    // specific: a corner point also lies on edges and on the face and would otherwise lose its
    // vertex. The first face that matches ends the search.
    for (int faceID : faceIDs) {
        FaceHandle face(FindCandidateFace(faceID));
        if (!face)
            continue;
        std::vector<VertexHandle> vertices;
        face->GetVertexHandles(vertices);
        for (auto& v : vertices)
            if (v->IsAtPoint(point)) {
                position.SetAttached(v->GetID(), CGeometryPosition::kOnVertex, 0, 0);
                return true;
            }
        std::vector<EdgeHandle> edges;
        face->GetEdgeHandles(edges);
        for (auto& e : edges)
            if (AttachToEdge(position, e.get(), point))
                return true;
        if (m_nativeKernel->IsPointOnFace(point, face.get())) {
            // The centre comes before the parameters for the same reason as the midpoint in
            // AttachToEdge.
            if (face->IsCenterPoint(point)) {
                position.SetAttached(face->GetID(), CGeometryPosition::kFaceCenter, 0, 0);
            } else {
                double u = 0, v = 0;
                face->GetParametersAtPoint(point, u, v);
                position.SetAttached(face->GetID(), CGeometryPosition::kOnFace, u, v);
            }
            return true;
        }
    }
    // Edges given by ID are tried after all faces, so they matter for points that none of the
    // faces claimed.
    for (int edgeID : edgeIDs) {
        const int partID = GetBodyIDOfEdge(edgeID);
        if (partID == id::invalidID)
            continue;
        EdgeHandle edge(FindEdgeOfPart(edgeID, partID));
        if (AttachToEdge(position, edge.get(), point))
            return true;
    }
    // The last resort, and only on request: with 0x80 set that bit alone is passed on, and without
    // it the answer is false.
    return (flags & 0x80) && attachWithoutFallback(0x80);
}
