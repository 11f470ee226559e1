/*
 * Answers geometric questions about bodies, faces and edges that are named by ID. A query turns
 * its IDs into kernel objects through the model instance, asks the native kernel, and gives back
 * plain values or lists of IDs. Face and edge handles are released when the query ends, while
 * looked-up bodies are only borrowed. Properties, check levels and boxes are kept per body and
 * positive pair answers per pair of IDs; state stamps tell whether they still hold, and the
 * BodyHasBeen notices drop them. Model-wide tests first gather bodies through the operations
 * manager, and the surface mesh queries hand theirs to an analyser session.
 */
#include "geometrycore/GeomInterrogationManager.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/PartAttributes.h"
#include "geometrycore/GeometryAnalyzerLink.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "ventari/ProgressMonitor.h"

namespace {

// Releases the face and edge handles of a query when it ends.
template <class T>
struct Released {
    // Owned: the destructor gives the handle back once. Null is allowed and stands for an entity
    // that was not found.
    T* handle;
    explicit Released(T* h) : handle(h) {}
    // Copying is ruled out because two owners would release the same handle twice.
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    ~Released()
    {
        if (handle)
            handle->Release();
    }
    T* get() const { return handle; }
    // Explicit, so that the wrapper works in a condition or with && but does not turn into a
    // number by accident.
    explicit operator bool() const { return handle != nullptr; }
};

// The list form of the same ownership. The vector is public so that kernel calls can fill it
// directly; whatever is in it when the query returns, on early returns too, is released. Null
// entries are allowed, since FindFaces puts one in for a missing face.
template <class T>
struct ReleasedList {
    std::vector<T*> handles;
    ReleasedList() = default;
    ReleasedList(const ReleasedList&) = delete;
    ReleasedList& operator=(const ReleasedList&) = delete;
    ~ReleasedList()
    {
        for (T* h : handles)
            if (h)
                h->Release();
    }
};

// Reads the IDs while the handles are still held. It adds to the end of the output and does not
// clear it, so results of several calls pile up in one list. Null handles are not allowed here.
template <class T>
void AppendIDs(const std::vector<T*>& handles, std::vector<BasicID>& out)
{
    for (T* h : handles)
        out.push_back(h->GetID());
}

// Visibility is the absence of the kInvisible bit; other flags have no influence. The part must
// not be null.
bool IsVisiblePart(const IPart* part)
{
    return (part->GetFlags() & CPartAttributes::kInvisible) == 0;
}

} // namespace

// Kernel and instance are expected to be non-null: many queries call through them with no further
// test. The utility functions may be null, in which case GetUtilityFunctions asks the geometry
// manager. Validation options begin at the defaults, so GetValidationStatus has something to give
// before the first SetValidationStatus.
CGeomInterrogationManager::CGeomInterrogationManager(INativeKernel* kernel, IModelInstance* instance,
                                                     ISolidraUtilityFunctions* utilities)
    : m_im(kernel), m_mgrInstance(instance), m_utilFuncs(utilities)
{
    TAV_ASSERT_TEXT(m_im, "m_im");
    TAV_ASSERT_TEXT(m_mgrInstance, "m_mgrInstance");
    m_validationStatus.m_options = GetDefaultValidationOptions();
}

CGeomInterrogationManager::~CGeomInterrogationManager()
{
    m_pairResults.clear();
    m_bodyCaches.clear();
}

// ---- lookups ---------------------------------------------------------------------

IBody* CGeomInterrogationManager::FindBody(BasicID id) const
{
    // Returns null without an assertion for an invalid or unknown ID, so the caller decides
    // whether a miss is an error. The body stays with the model: queries here do not release what
    // this returns.
    return m_mgrInstance && id != id::invalidID ? m_mgrInstance->GetPartBody(id) : nullptr;
}

// The caller owns the returned handle and has to release it, which is why results go into Released
// or ReleasedList. A miss raises the assertion here and gives null; code that accepts missing
// faces asks the instance directly instead.
IEditableFace* CGeomInterrogationManager::FindFace(BasicID id) const
{
    IEditableFace* face = m_mgrInstance ? m_mgrInstance->FindFace(id) : nullptr;
    TAV_ASSERT_TEXT(face, "!\"Face with id not found!\"");
    return face;
}

// Same ownership and same miss handling as FindFace: the handle must be released, and an unknown
// ID asserts and gives null.
IEditableEdge* CGeomInterrogationManager::FindEdge(BasicID id) const
{
    IEditableEdge* edge = m_mgrInstance ? m_mgrInstance->FindEdge(id) : nullptr;
    TAV_ASSERT_TEXT(edge, "!\"Edge with id not found!\"");
    return edge;
}

// Declares the body in the calling function and returns the fallback from that function on a miss.
// It expands to several statements, so it must stand in a block of its own and not as the single
// statement of an if. The fallback is evaluated only on a miss.
#define FIND_BODY_OR(id, body, fallback)                                    \
    IBody* body = FindBody(id);                                             \
    if (!body) {                                                            \
        TAV_ASSERT_TEXT(false, "!\"Body with id not found!\"");             \
        return fallback;                                                    \
    }

// The wrapper is declared in the calling function and therefore keeps the handle until that
// function returns. No assertion is needed here, as FindFace has already raised it. With two uses
// in a row, a miss on the second face still releases the first.
#define FIND_FACE_OR(id, face, fallback)                                    \
    Released<IEditableFace> face(FindFace(id));                             \
    if (!face)                                                              \
        return fallback;

#define FIND_EDGE_OR(id, edge, fallback)                                    \
    Released<IEditableEdge> edge(FindEdge(id));                             \
    if (!edge)                                                              \
        return fallback;

// Both links can be absent, and callers have to cope with null. The second assertion is skipped
// when the manager itself is missing, so one cause is reported once.
IOperationsManager* CGeomInterrogationManager::GetOperationsManager() const
{
    IGeometryCoreManager* geomMgr = m_mgrInstance ? m_mgrInstance->GetManager() : nullptr;
    TAV_ASSERT_TEXT(geomMgr, "geomMgr");
    IOperationsManager* ops = geomMgr ? geomMgr->GetGeomOperationsManagerImpl() : nullptr;
    TAV_ASSERT_TEXT(!geomMgr || ops, "geomOperManager");
    return ops;
}

// Gives an empty list when there is no operations manager, which the callers see as a model
// without parts.
std::vector<IPart*> CGeomInterrogationManager::TopLevelParts() const
{
    std::vector<IPart*> parts;
    if (IOperationsManager* ops = GetOperationsManager())
        ops->GetParts(parts, false);
    return parts;
}

// Starts from the part IDs of the operations manager and drops those without a body, so the result
// holds no null and can be shorter than the ID list. Visibility and kind are not looked at, unlike
// in CollectPartBodies.
std::vector<IBody*> CGeomInterrogationManager::AllBodies() const
{
    std::vector<IBody*> bodies;
    IOperationsManager* ops = GetOperationsManager();
    if (!ops)
        return bodies;
    std::vector<int> partIDs;
    ops->GetPartIDs(partIDs);
    for (int id : partIDs)
        if (IBody* body = FindBody(id))
            bodies.push_back(body);
    return bodies;
}

// Missing bodies raise one assertion, with the caller's text, and are then left out. The result
// may therefore be shorter than the ID list, and positions in the two need not match: IDs 4, 5, 6
// without a body for 5 give the bodies of 4 and 6.
std::vector<IBody*> CGeomInterrogationManager::CollectBodies(const std::vector<BasicID>& ids,
                                                             const char* assertText) const
{
    std::vector<IBody*> bodies;
    for (BasicID id : ids)
        if (IBody* body = FindBody(id))
            bodies.push_back(body);
    TAV_ASSERT_TEXT(ids.size() == bodies.size(), assertText);
    return bodies;
}

// The mask has two groups of bits, visibility and kind, and a body must match one bit in each.
// kSolids | kVisible takes visible solids; kSolids alone takes nothing, because no visibility bit
// is set. The output is emptied first, and the return value is its new size.
int CGeomInterrogationManager::CollectPartBodies(const std::vector<IPart*>& parts, int mask,
                                                 std::vector<IBody*>& out) const
{
    out.clear();
    for (IPart* part : parts) {
        const bool visible = IsVisiblePart(part);
        // The part's own ID is used to find its body; a part without one is passed over.
        IBody* body = FindBody(part->GetID());
        if (!body)
            continue;
        const int kind = body->GetKind();
        const bool shown = ((mask & kVisible) && visible) || ((mask & kHidden) && !visible);
        const bool kindWanted = ((mask & kWires) && kind == IBody::kWire) ||
                                ((mask & kSheets) && kind == IBody::kSheet) || ((mask & kSolids) && kind == IBody::kSolid);
        if (shown && kindWanted)
            out.push_back(body);
    }
    return static_cast<int>(out.size());
}

// Narrows the caller's parts to visible solids. Unknown IDs assert, while hidden parts, sheets and
// wires drop out silently, so the result can be empty even for a full ID list; the callers test
// for that before asking the kernel.
std::vector<IBody*> CGeomInterrogationManager::CandidateSolids(const std::vector<BasicID>& partIDs) const
{
    std::vector<IPart*> parts;
    if (IOperationsManager* ops = GetOperationsManager()) {
        for (BasicID id : partIDs) {
            IPart* part = ops->GetPart(id, false);
            TAV_ASSERT_TEXT(part, "iPart");
            if (part)
                parts.push_back(part);
        }
    }
    std::vector<IBody*> candidates;
    CollectPartBodies(parts, kSolids | kVisible, candidates);
    return candidates;
}

// Keeps one entry per ID, null for a missing face, so the caller can see that something was
// missing and has to test for null before passing the list on. List is a template argument because
// it only needs a member called handles.
template <class List>
void CGeomInterrogationManager::FindFaces(const CFaceIdlist& ids, List& handles) const
{
    for (BasicID id : ids)
        handles.handles.push_back(FindFace(id));
}

// ---- validation status and body caches ---------------------------------------------

void CGeomInterrogationManager::SetValidationStatus(const ValidationOptions& options, bool status)
{
    m_validationStatus.m_options = options;
    m_validationStatus.m_status = status;
}

// Returns the status together with the options it was set for. The options are written even when
// the status is false.
bool CGeomInterrogationManager::GetValidationStatus(ValidationOptions& options) const
{
    options = m_validationStatus.m_options;
    return m_validationStatus.m_status;
}

// Only the status is withdrawn; the options last set are kept.
void CGeomInterrogationManager::ResetValidationStatus()
{
    m_validationStatus.m_status = false;
}

// A new body has no kept answers yet, so only the validation status of the model is affected.
void CGeomInterrogationManager::BodyHasBeenCreated(BasicID)
{
    ResetValidationStatus();
}

// The cache entry is removed whole, since the ID no longer stands for a body; an edit only resets
// it.
void CGeomInterrogationManager::BodyHasBeenDeleted(BasicID id)
{
    ForgetPairResults(id);
    EraseBodyCache(id);
}

// Everything derived from the old shape goes: the validation status, pair answers with this body
// on either side, and its cache entry. The stamps would also reveal the change at the next lookup,
// but this drops the answers at once.
void CGeomInterrogationManager::BodyHasBeenEdited(BasicID id)
{
    ResetValidationStatus();
    ForgetPairResults(id);
    ResetBodyCache(id);
}

// Puts the entry back to its defaults except for the check level, which has to be read before the
// assignment overwrites it. The body pointer becomes null, which IsCacheCurrent takes as an entry
// with nothing stale in it.
void CGeomInterrogationManager::ResetEntry(BodyCache& cache)
{
    const CheckLevel level = cache.m_check.m_checkLevel;
    cache = BodyCache{};
    cache.m_check.m_checkLevel = level;
}

// An entry holds for one body object in one state. The pointer catches an ID that now leads to
// another body, the stamp catches a change of the same body. An entry with a null body has just
// been made or reset and counts as current.
bool CGeomInterrogationManager::IsCacheCurrent(const BodyCache& cache, const IBody* body) const
{
    return cache.m_body == nullptr || (cache.m_body == body && cache.m_stamp == body->GetStateStamp());
}

// Finds or makes the entry, empties it if it is out of date, and ties it to the body's present
// state. With a kept stamp of 7 and a body now at 8, the old answers are dropped and the entry
// carries 8. The body must not be null. Callers may trust the valid flags only after this call.
CGeomInterrogationManager::BodyCache& CGeomInterrogationManager::GetBodyCache(BasicID id, const IBody* body)
{
    auto [it, inserted] = m_bodyCaches.try_emplace(id);
    BodyCache& cache = it->second;
    if (!inserted && !IsCacheCurrent(cache, body))
        ResetEntry(cache);
    cache.m_body = body;
    cache.m_stamp = body->GetStateStamp();
    return cache;
}

// A plain lookup that neither creates an entry nor compares stamps. Whoever uses the result has to
// test it with IsCacheCurrent before relying on it.
const CGeomInterrogationManager::BodyCache* CGeomInterrogationManager::FindBodyCache(BasicID id) const
{
    auto it = m_bodyCaches.find(id);
    return it == m_bodyCaches.end() ? nullptr : &it->second;
}

void CGeomInterrogationManager::ResetBodyCache(BasicID id)
{
    auto it = m_bodyCaches.find(id);
    if (it != m_bodyCaches.end())
        ResetEntry(it->second);
}

void CGeomInterrogationManager::EraseBodyCache(BasicID id)
{
    m_bodyCaches.erase(id);
}

// Both outputs are zeroed first, so a missing body gives 0 and 0 along with false. A kept valid
// result is returned without asking the kernel.
bool CGeomInterrogationManager::BodyProperties(BasicID id, double& volume, double& area)
{
    volume = area = 0;
    IBody* body = FindBody(id);
    if (!body) {
        TAV_ASSERT_TEXT(false, "body");
        return false;
    }
    BodyCache& cache = GetBodyCache(id, body);
    if (cache.m_properties.m_valid) {
        volume = cache.m_properties.m_volume;
        area = cache.m_properties.m_area;
        return true;
    }
    const bool ok = m_im->BodyProperties(body, volume, area);
    // The kernel's success goes in as the valid flag, so a failed computation is not served later
    // and the next call tries again.
    cache.m_properties = BodyPropertiesCache{volume, area, ok};
    return ok;
}

bool CGeomInterrogationManager::CheckBody(BasicID id, CheckLevel level, PointerWrapper<CheckLevel> failedLevel)
{
    // Set before the lookups, so that the output has a defined value also when the body is missing
    // or the kept result answers.
    failedLevel.Set(70);
    IBody* body = FindBody(id);
    if (!body) {
        TAV_ASSERT_TEXT(false, "iBody");
        return false;
    }
    BodyCache& cache = GetBodyCache(id, body);
    // A pass at a level covers the lower ones: after a pass at 30 a request for 20 is answered
    // here, while one for 40 runs the check.
    if (cache.m_check.m_checked && cache.m_check.m_checkLevel >= level)
        return true;
    const bool passed = body->Check(level, failedLevel.get());
    // A failure is stored as not checked, so the next request runs the check again and can report
    // the failing level afresh.
    cache.m_check = BodyCheckStatus{level, passed};
    return passed;
}

// The entry keeps one box, either exact or approximate, and answers only a request of the same
// sort. An exact request replaces a kept approximate box.
bool CGeomInterrogationManager::GetBodyBoundingBox(BasicID id, CPos3D& low, CPos3D& high, bool exact)
{
    IBody* body = FindBody(id);
    if (!body) {
        TAV_ASSERT_TEXT(false, "iBody");
        return false;
    }
    BodyCache& cache = GetBodyCache(id, body);
    BodyBoundingBoxCache& box = cache.m_box;
    // The outputs are filled before the tests, so the early return needs no further copy; the
    // kernel calls below overwrite them.
    low = box.m_low;
    high = box.m_high;
    if (box.m_valid && box.m_exact == exact)
        return true;
    if (box.m_valid && box.m_exact) {
        // An approximate box is asked while an exact one is kept: the kept
        // box stays.
        TAV_ASSERT_TEXT(exact == false, "exact == false");
        return m_im->GetBodyBoundingBox(body, low, high, false);
    }
    const bool ok = m_im->GetBodyBoundingBox(body, low, high, exact);
    // Stored with the sort of box asked for and the kernel's success as its valid flag; after a
    // failure the next call asks the kernel again.
    box = BodyBoundingBoxCache{low, high, exact, ok};
    return ok;
}

// Joins the boxes of the single bodies, asking the kernel directly and leaving the cache alone.
// Missing bodies and failed boxes are skipped, so true means that at least one box went in. If
// none did, low and high keep the caller's values.
bool CGeomInterrogationManager::GetBoundingBoxOfBodies(const std::vector<BasicID>& ids, CPos3D& low, CPos3D& high,
                                                       bool exact)
{
    CBox3D all;
    bool any = false;
    for (IBody* body : CollectBodies(ids, "givenBodies.size() == vIBodies.size()")) {
        CPos3D a, b;
        if (m_im->GetBodyBoundingBox(body, a, b, exact)) {
            all.Expand(CBox3D(a, b));
            any = true;
        }
    }
    if (any) {
        low = all.Min();
        high = all.Max();
    }
    return any;
}

// ---- pair answers -------------------------------------------------------------------

bool CGeomInterrogationManager::LookUpPairResult(BasicID a, BasicID b, IBody* bodyA, IBody* bodyB) const
{
    // Stamps are compared side by side, so the bodies must be given in the order of the stored
    // key.
    auto holds = [](const PairResult& r, IBody* first, IBody* second) {
        return r.firstStamp == first->GetStateStamp() && r.secondStamp == second->GetStateStamp();
    };
    // The pair may have been stored in either order, hence the second lookup with the bodies
    // swapped as well. An answer stored for (3, 8) is found for (8, 3). If either body has changed
    // since, the entry does not count.
    auto it = m_pairResults.find({a, b});
    if (it != m_pairResults.end() && holds(it->second, bodyA, bodyB))
        return true;
    it = m_pairResults.find({b, a});
    return it != m_pairResults.end() && holds(it->second, bodyB, bodyA);
}

void CGeomInterrogationManager::StorePairResult(BasicID a, BasicID b, IBody* bodyA, IBody* bodyB)
{
    // Keeps the state of both bodies in the same order as the key; an older entry for the pair is
    // overwritten.
    m_pairResults[{a, b}] = PairResult{bodyA->GetStateStamp(), bodyB->GetStateStamp()};
}

// The ID can be on either side of a key, so the whole map is walked. Erasing invalidates the
// iterator, and the loop goes on from the one that erase returns.
void CGeomInterrogationManager::ForgetPairResults(BasicID id)
{
    for (auto it = m_pairResults.begin(); it != m_pairResults.end();) {
        if (it->first.first == id || it->first.second == id)
            it = m_pairResults.erase(it);
        else
            ++it;
    }
}

// Runs a kernel test on two bodies, given as a member function pointer, and remembers a positive
// answer. Negative answers are not kept, so they are worked out again on the next call. A missing
// body gives false without an assertion.
bool CGeomInterrogationManager::PairQuery(BasicID a, BasicID b, bool (INativeKernel::*query)(IBody*, IBody*))
{
    IBody* bodyA = FindBody(a);
    IBody* bodyB = FindBody(b);
    if (!bodyA || !bodyB)
        return false;
    if (LookUpPairResult(a, b, bodyA, bodyB))
        return true;
    const bool answer = (m_im->*query)(bodyA, bodyB);
    if (answer)
        StorePairResult(a, b, bodyA, bodyB);
    return answer;
}

bool CGeomInterrogationManager::DoBodiesIntersect(BasicID a, BasicID b)
{
    return PairQuery(a, b, &INativeKernel::DoBodiesIntersect);
}

bool CGeomInterrogationManager::DoSheetsOverlap(BasicID a, BasicID b)
{
    return PairQuery(a, b, &INativeKernel::DoSheetsOverlap);
}

// ---- kernel-wide ----------------------------------------------------------------------

void CGeomInterrogationManager::GetNativeKernelModelingTolerances(double& tolerance, double& relativeTolerance,
                                                                  double& angularTolerance)
{
    tolerance = m_im ? m_im->GetModelingTolerance() : 0;
    const double extent = m_im ? m_im->GetMaximumModelExtent() : 0;
    // The tolerance as a share of the largest model extent: 0.001 with an extent of 1000 gives
    // 0.000001. An extent of 0, also the value used without a kernel, gives 0 and avoids the
    // division.
    relativeTolerance = extent > 0 ? tolerance / extent : 0;
    angularTolerance = m_im ? m_im->GetAngularTolerance() : 0;
}

int CGeomInterrogationManager::GetNativeKernelState()
{
    return m_im ? m_im->GetKernelState() : 0;
}

// ---- single entities -------------------------------------------------------------------

int CGeomInterrogationManager::WhereInBody(BasicID id, const CPos3D& point)
{
    // A missing body is answered like a point outside it, so the result alone does not tell the
    // two apart.
    FIND_BODY_OR(id, body, INativeKernel::kPointOutside)
    return m_im->WhereInBody(body, point);
}

int CGeomInterrogationManager::WhereInFace(BasicID id, const CPos3D& point, double tolerance)
{
    FIND_FACE_OR(id, face, INativeKernel::kPointOutside)
    return m_im->WhereInFace(face.get(), point, tolerance);
}

int CGeomInterrogationManager::WhereInEdge(BasicID id, const CPos3D& point)
{
    FIND_EDGE_OR(id, edge, INativeKernel::kPointOutside)
    return m_im->WhereInEdge(edge.get(), point);
}

CPos3D CGeomInterrogationManager::ClosestPointOnPlanarFace(BasicID id, const CPos3D& point)
{
    // Stays a default point when the face is missing. The return value has no failure mark; only
    // the assertion in FindFace reports the miss.
    CPos3D closest;
    FIND_FACE_OR(id, face, closest)
    m_im->ClosestPointOnPlanarFace(closest, face.get(), point);
    return closest;
}

CPos3D CGeomInterrogationManager::ClosestPointOnTrueFace(BasicID id, const CPos3D& point)
{
    CPos3D closest;
    FIND_FACE_OR(id, face, closest)
    m_im->ClosestPointOnTrueFace(closest, face.get(), point);
    return closest;
}

CPos3D CGeomInterrogationManager::ClosestPointOnTrueEdge(BasicID id, const CPos3D& point)
{
    CPos3D closest;
    FIND_EDGE_OR(id, edge, closest)
    m_im->ClosestPointOnTrueEdge(closest, edge.get(), point);
    return closest;
}

CPos3D CGeomInterrogationManager::ClosestPointOnLinearEdge(BasicID id, const CPos3D& point)
{
    CPos3D closest;
    FIND_EDGE_OR(id, edge, closest)
    m_im->ClosestPointOnLinearEdge(closest, edge.get(), point);
    return closest;
}

bool CGeomInterrogationManager::IsSheetBody(BasicID id)
{
    FIND_BODY_OR(id, body, false)
    return m_im->IsSheetBody(body);
}

bool CGeomInterrogationManager::IsPlanarFace(BasicID id)
{
    FIND_FACE_OR(id, face, false)
    return m_im->IsPlanarFace(face.get());
}

bool CGeomInterrogationManager::LineSpansFace(BasicID id, const CPos3D& start, const CPos3D& end)
{
    FIND_FACE_OR(id, face, false)
    return m_im->LineSpansFace(face.get(), start, end);
}

// A missing body leaves all outputs as the caller passed them. The results are not cached, in
// contrast to BodyProperties.
bool CGeomInterrogationManager::BodyMassProperties(BasicID id, double& volume, CPos3D& centroid, CMatrix3x3& inertia,
                                                   double* smallestMoment, CUnitVector3D* smallestAxis)
{
    IBody* body = FindBody(id);
    if (!body) {
        TAV_ASSERT_TEXT(false, "body");
        return false;
    }
    return m_im->BodyMassProperties(body, volume, centroid, inertia, smallestMoment, smallestAxis);
}

bool CGeomInterrogationManager::FaceAreaPropertiesForBody(BasicID id, double& minArea, double& maxArea,
                                                          BasicID& minFace, BasicID& maxFace)
{
    FIND_BODY_OR(id, body, false)
    return m_im->FaceAreaPropertiesForBody(body, minArea, maxArea, minFace, maxFace);
}

bool CGeomInterrogationManager::EdgeLengthPropertiesForBody(BasicID id, double& minLength, double& maxLength,
                                                            BasicID& minEdge, BasicID& maxEdge)
{
    FIND_BODY_OR(id, body, false)
    return m_im->EdgeLengthPropertiesForBody(body, minLength, maxLength, minEdge, maxEdge);
}

bool CGeomInterrogationManager::FaceProperties(BasicID id, double& area, double& perimeter, bool& planar,
                                               CVec3D& normal)
{
    FIND_FACE_OR(id, face, false)
    return m_im->FaceProperties(face.get(), area, perimeter, planar, normal);
}

bool CGeomInterrogationManager::EdgeProperties(BasicID id, bool& straight, double& length)
{
    FIND_EDGE_OR(id, edge, false)
    return m_im->EdgeProperties(edge.get(), straight, length);
}

bool CGeomInterrogationManager::GetFaceCenterOfPlanarFace(BasicID id, CPos3D& center)
{
    FIND_FACE_OR(id, face, false)
    return m_im->GetFaceCenterOfPlanarFace(face.get(), center);
}

bool CGeomInterrogationManager::GetFaceUVBound(BasicID id, double& uMin, double& uMax, double& vMin, double& vMax)
{
    FIND_FACE_OR(id, face, false)
    return m_im->GetFaceUVBound(face.get(), uMin, uMax, vMin, vMax);
}

bool CGeomInterrogationManager::Get3DCoordinateByUVOnFace(BasicID id, double u, double v, CPos3D& point)
{
    FIND_FACE_OR(id, face, false)
    return m_im->Get3DCoordinateByUVOnFace(face.get(), u, v, point);
}

bool CGeomInterrogationManager::Get3DCoordinateByTOnEdge(BasicID id, double t, CPos3D& point)
{
    FIND_EDGE_OR(id, edge, false)
    return m_im->Get3DCoordinateByTOnEdge(edge.get(), t, point);
}

bool CGeomInterrogationManager::GetEdgeIntetvalBound(BasicID id, double& tMin, double& tMax)
{
    FIND_EDGE_OR(id, edge, false)
    return m_im->GetEdgeIntervalBound(edge.get(), tMin, tMax);
}

bool CGeomInterrogationManager::IsPlaneIntersectBody(const CPlane3D& plane, BasicID id)
{
    FIND_BODY_OR(id, body, false)
    return m_im->IsPlaneIntersectBody(plane, body);
}

bool CGeomInterrogationManager::GetAllEdgesOfFace(BasicID id, CEdgeIdlist& out)
{
    FIND_FACE_OR(id, face, false)
    ReleasedList<IEditableEdge> edges;
    const bool ok = m_im->GetAllEdgesOfFace(face.get(), edges.handles);
    // The IDs are copied out before the list releases the edges at the end of the function. They
    // are added whether or not the kernel reports success, so the caller has to look at the return
    // value.
    AppendIDs(edges.handles, out);
    return ok;
}

bool CGeomInterrogationManager::GetAllFacesOfBody(BasicID id, CFaceIdlist& out)
{
    // A missing body gives false quietly here, with no assertion.
    IBody* body = FindBody(id);
    if (!body)
        return false;
    ReleasedList<IEditableFace> faces;
    const bool ok = m_im->GetAllFacesOfBody(body, faces.handles);
    AppendIDs(faces.handles, out);
    return ok;
}

// The faces come from the edge itself and not from a kernel query. True only means that the edge
// exists; the list may have gained nothing.
bool CGeomInterrogationManager::GetAdjacentEntitiesOfEdge(BasicID id, std::vector<BasicID>& out)
{
    FIND_EDGE_OR(id, edge, false)
    ReleasedList<IEditableFace> faces;
    edge.get()->GetFaces(faces.handles);
    AppendIDs(faces.handles, out);
    return true;
}

int CGeomInterrogationManager::GetEdgeType(BasicID id)
{
    TAV_ASSERT_TEXT(false, "0");
    FIND_EDGE_OR(id, edge, 0)
    return m_im->GetEdgeType(edge.get());
}

int CGeomInterrogationManager::GetFaceType(BasicID id)
{
    TAV_ASSERT_TEXT(false, "0");
    // 1 stands for a planar face; 0 covers both a face that is not planar and a missing one.
    return IsPlanarFace(id) ? 1 : 0;
}

bool CGeomInterrogationManager::GetFaceBoundingBox(BasicID id, CPos3D& low, CPos3D& high, bool exact)
{
    FIND_FACE_OR(id, face, false)
    return m_im->GetFaceBoundingBox(face.get(), low, high, exact);
}

bool CGeomInterrogationManager::GetEdgeBoundingBox(BasicID id, CPos3D& low, CPos3D& high, bool exact)
{
    FIND_EDGE_OR(id, edge, false)
    return m_im->GetEdgeBoundingBox(edge.get(), low, high, exact);
}

// ---- two entities --------------------------------------------------------------------

int CGeomInterrogationManager::FindBodyContactRelationship(BasicID a, BasicID b)
{
    FIND_BODY_OR(a, first, INativeKernel::kBodiesApart)
    FIND_BODY_OR(b, second, INativeKernel::kBodiesApart)
    return m_im->FindBodyContactRelationship(first, second);
}

double CGeomInterrogationManager::GetBodyClearance(BasicID a, BasicID b)
{
    // A negative value marks a missing body, since a clearance is a distance. The same mark is
    // used by the face and edge versions below.
    FIND_BODY_OR(a, first, -1.0)
    FIND_BODY_OR(b, second, -1.0)
    return m_im->GetBodyClearance(first, second);
}

double CGeomInterrogationManager::GetFaceClearance(BasicID a, BasicID b)
{
    FIND_FACE_OR(a, first, -1.0)
    FIND_FACE_OR(b, second, -1.0)
    return m_im->GetFaceClearance(first.get(), second.get());
}

double CGeomInterrogationManager::GetEdgeClearance(BasicID a, BasicID b)
{
    FIND_EDGE_OR(a, first, -1.0)
    FIND_EDGE_OR(b, second, -1.0)
    return m_im->GetEdgeClearance(first.get(), second.get());
}

// Edge first, face second. Both IDs have the same type, so the compiler does not notice a swap;
// the lookup of the wrong kind then decides the outcome.
double CGeomInterrogationManager::GetEdgeFaceClearance(BasicID edgeID, BasicID faceID)
{
    FIND_EDGE_OR(edgeID, edge, -1.0)
    FIND_FACE_OR(faceID, face, -1.0)
    return m_im->GetEdgeFaceClearance(edge.get(), face.get());
}

bool CGeomInterrogationManager::AreFacesTouching(BasicID a, BasicID b)
{
    FIND_FACE_OR(a, first, false)
    FIND_FACE_OR(b, second, false)
    return m_im->AreFacesTouching(first.get(), second.get());
}

// The kernel call takes the container first and the candidate second. GetContainedBodies and
// GetContainingBodies keep to this order too, with the roles of the searched bodies reversed.
bool CGeomInterrogationManager::DoesBody1ContainsBody2(BasicID container, BasicID candidate)
{
    FIND_BODY_OR(container, first, false)
    FIND_BODY_OR(candidate, second, false)
    return m_im->GetContainedBodies(first, second);
}

bool CGeomInterrogationManager::DoesFace1ContainsFace2(BasicID a, BasicID b)
{
    // Invalid IDs are turned away before any lookup, so they raise one assertion here and not one
    // per face.
    if (a == id::invalidID || b == id::invalidID) {
        TAV_ASSERT_TEXT(false, "false");
        return false;
    }
    FIND_FACE_OR(a, first, false)
    FIND_FACE_OR(b, second, false)
    return m_im->DoesFace1ContainsFace2(first.get(), second.get());
}

bool CGeomInterrogationManager::AreBodiesConnectedInAValidManner(BasicID a, BasicID b)
{
    if (a == id::invalidID || b == id::invalidID) {
        TAV_ASSERT_TEXT(false, "false");
        return false;
    }
    IBody* first = FindBody(a);
    TAV_ASSERT_TEXT(first, "body1");
    IBody* second = FindBody(b);
    TAV_ASSERT_TEXT(second, "body2");
    // The kernel is reached only when both bodies exist; the two assertions above say which one is
    // missing.
    return first && second && m_im->AreBodiesConnectedInAValidManner(first, second);
}

bool CGeomInterrogationManager::DoFaceOverlaping(BasicID a, BasicID b, double tolerance)
{
    // A face overlaps itself; the kernel is not asked.
    if (a == b)
        return true;
    Released<IEditableFace> first(FindFace(a));
    TAV_ASSERT_TEXT(first, "f1");
    Released<IEditableFace> second(FindFace(b));
    TAV_ASSERT_TEXT(second, "f2");
    return first && second && m_im->DoFaceOverlaping(first.get(), second.get(), tolerance);
}

// Both faces are looked up before either is tested. The wrappers release the one that was found if
// the other is missing.
bool CGeomInterrogationManager::FindEdgesOfFace1OnFace2(BasicID a, BasicID b, CEdgeIdlist& out1, CEdgeIdlist& out2,
                                                        double tolerance)
{
    Released<IEditableFace> first(FindFace(a));
    Released<IEditableFace> second(FindFace(b));
    if (!first || !second) {
        TAV_ASSERT_TEXT(false, "f2&&f1");
        return false;
    }
    // Two lists, one per output, each released on its own; the IDs are added to the caller's lists
    // without clearing them.
    ReleasedList<IEditableEdge> edges1, edges2;
    const bool ok = m_im->FindEdgesOfFace1OnFace2(first.get(), second.get(), edges1.handles, edges2.handles, tolerance);
    AppendIDs(edges1.handles, out1);
    AppendIDs(edges2.handles, out2);
    return ok;
}

// ---- lists ------------------------------------------------------------------------------

int CGeomInterrogationManager::FindPointContainmentRelationshipWithGivenSolids(const std::vector<BasicID>& solids,
                                                                               const CPos3D& point)
{
    // Unknown IDs are dropped after an assertion, so the answer covers only the bodies that were
    // found.
    return m_im->FindPointContainmentRelationshipWithGivenSolids(
        CollectBodies(solids, "givenBodies.size() == vIBodies.size()"), point);
}

bool CGeomInterrogationManager::DoBodiesFormSingleLump(const std::vector<BasicID>& ids, std::vector<BasicID>& out)
{
    return m_im->DoBodiesFormSingleLump(CollectBodies(ids, "theBodies.size() == vIBodies.size()"), out);
}

bool CGeomInterrogationManager::GetBodiesContainedInsideBoundingBodies(std::vector<BasicID>& out,
                                                                       const std::vector<BasicID>& bodies,
                                                                       const std::vector<BasicID>& boundingBodies)
{
    const char* text = "givenBodies.size() == vIBodies.size()";
    return m_im->GetBodiesContainedInsideBoundingBodies(out, CollectBodies(bodies, text),
                                                        CollectBodies(boundingBodies, text));
}

bool CGeomInterrogationManager::ValidateMovingBodies(std::vector<BasicID>& out, const std::vector<BasicID>& moving,
                                                     const std::vector<BasicID>& obstacles,
                                                     const std::vector<BasicID>& others, const MotionParameters& motion)
{
    const char* text = "givenBodies.size() == vIBodies.size()";
    return m_im->ValidateMovingBodies(out, CollectBodies(moving, text), CollectBodies(obstacles, text),
                                      CollectBodies(others, text), motion);
}

bool CGeomInterrogationManager::GroupBodiesWRTSeparatorBodies(std::vector<BasicID>& group1,
                                                              std::vector<BasicID>& group2,
                                                              const std::vector<BasicID>& bodies,
                                                              const std::vector<BasicID>& separators)
{
    const char* text = "givenBodies.size() == vIBodies.size()";
    return m_im->GroupBodiesWRTSeparatorBodies(group1, group2, CollectBodies(bodies, text),
                                               CollectBodies(separators, text));
}

// All or nothing: the first missing sheet ends the query with false before the kernel is asked.
// The queries above, which use CollectBodies, go on with the bodies that are left.
bool CGeomInterrogationManager::FindLineSheetsIntersections(std::vector<LINE>& pieces, bool& crosses,
                                                            const LINE& line, const std::vector<BasicID>& sheets)
{
    std::vector<IBody*> bodies;
    for (BasicID id : sheets) {
        IBody* body = FindBody(id);
        if (!body) {
            TAV_ASSERT_TEXT(false, "sheetBody");
            return false;
        }
        bodies.push_back(body);
    }
    return m_im->FindLineSheetsIntersections(pieces, crosses, line, bodies);
}

bool CGeomInterrogationManager::AreEdgesConnected(const std::vector<BasicID>& edges, PointerWrapper<bool> closed,
                                                  PointerWrapper<bool> simple)
{
    // Owns the edges found so far, so an early return on a missing one releases them.
    ReleasedList<IEditableEdge> handles;
    for (BasicID id : edges) {
        IEditableEdge* edge = FindEdge(id);
        if (!edge) {
            TAV_ASSERT_TEXT(false, "iEdge");
            return false;
        }
        handles.handles.push_back(edge);
    }
    // The kernel takes base class pointers. A vector of derived pointers does not convert to one
    // of base pointers, so a new vector is built element by element; the handles stay with the
    // owning list.
    return m_im->AreEdgesConnected(std::vector<IEdge*>(handles.handles.begin(), handles.handles.end()), closed,
                                   simple);
}

bool CGeomInterrogationManager::AllFacesAreCoplanar(const CFaceIdlist& ids)
{
    // An empty list asserts and then counts as coplanar, as there is no face to contradict it.
    if (ids.empty()) {
        TAV_ASSERT_TEXT(false, "!\"Empty face list!\"");
        return true;
    }
    ReleasedList<IEditableFace> faces;
    FindFaces(ids, faces);
    // A face that is not there cannot be coplanar with the others.
    for (IEditableFace* f : faces.handles)
        if (!f)
            return false;
    return m_im->AllFacesAreCoplanar(std::vector<IFace*>(faces.handles.begin(), faces.handles.end()));
}

// An empty list raises the assertion but still goes to the kernel, which then gives the answer.
// One missing face makes the result false.
bool CGeomInterrogationManager::AllFacesAreContiguous(const CFaceIdlist& ids)
{
    TAV_ASSERT_TEXT(!ids.empty(), "!\"Empty face list!\"");
    ReleasedList<IEditableFace> faces;
    FindFaces(ids, faces);
    for (IEditableFace* f : faces.handles)
        if (!f)
            return false;
    return m_im->AllFacesAreContiguous(std::vector<IFace*>(faces.handles.begin(), faces.handles.end()));
}

bool CGeomInterrogationManager::AreFacesIdentical(const CFaceIdlist& first, const CFaceIdlist& second,
                                                  const CTransf3D& transform)
{
    // IDs without a face are left out of the lists.
    ReleasedList<IEditableFace> faces1, faces2;
    // Asks the instance and not FindFace, so a missing face raises no assertion. The handles are
    // owned all the same and go into the releasing list.
    for (BasicID id : first)
        if (IEditableFace* f = m_mgrInstance->FindFace(id))
            faces1.handles.push_back(f);
    for (BasicID id : second)
        if (IEditableFace* f = m_mgrInstance->FindFace(id))
            faces2.handles.push_back(f);
    return m_im->AreFacesIdentical(std::vector<IFace*>(faces1.handles.begin(), faces1.handles.end()),
                                   std::vector<IFace*>(faces2.handles.begin(), faces2.handles.end()), transform);
}

bool CGeomInterrogationManager::ArePlanarFacesSymmetricalAboutLine(const CFaceIdlist& ids, const CPos3D& start,
                                                                   const CPos3D& end)
{
    ReleasedList<IEditableFace> faces;
    // Missing faces are left out here too, so the kernel judges only the faces that exist.
    for (BasicID id : ids)
        if (IEditableFace* f = m_mgrInstance->FindFace(id))
            faces.handles.push_back(f);
    return m_im->ArePlanarFacesSymmetricalAboutLine(std::vector<IFace*>(faces.handles.begin(), faces.handles.end()),
                                                    start, end);
}

// ---- model-wide tests ---------------------------------------------------------------------

void CGeomInterrogationManager::BodyContainingPt(const CPos3D& point, std::list<BasicID>& out)
{
    // Bodies of hidden parts are tested as well, since AllBodies does not look at visibility. IDs
    // are added to the caller's list, which is not cleared.
    for (IBody* body : AllBodies())
        if (m_im->IsPointInBody(point, body))
            out.push_back(body->GetID());
}

// Tests the body as container against the bodies of the whole model, one kernel call per body. The
// return value tells whether anything was added; false also covers a missing body.
bool CGeomInterrogationManager::GetContainedBodies(BasicID id, std::list<BasicID>& out)
{
    IBody* body = FindBody(id);
    if (!body)
        return false;
    bool any = false;
    for (IBody* other : AllBodies()) {
        if (m_im->GetContainedBodies(body, other)) {
            out.push_back(other->GetID());
            any = true;
        }
    }
    return any;
}

bool CGeomInterrogationManager::GetContactBodies(BasicID id, std::list<BasicID>& out)
{
    IBody* body = FindBody(id);
    if (!body)
        return false;
    // Gathered once, because the kernel gets the full list along with each single pair.
    const std::vector<IBody*> all = AllBodies();
    bool any = false;
    for (IBody* other : all) {
        if (m_im->GetContactBodies(body, other, all)) {
            out.push_back(other->GetID());
            any = true;
        }
    }
    return any;
}

// The remaining bodies of the model are passed too, as the kernel takes them into the
// relationship. A missing body counts as no containment, without an assertion.
int CGeomInterrogationManager::FindBodyContainmentRelationship(BasicID a, BasicID b)
{
    IBody* first = FindBody(a);
    IBody* second = FindBody(b);
    if (!first || !second)
        return INativeKernel::kNoContainment;
    return m_im->FindBodyContainmentRelationship(first, second, AllBodies());
}

bool CGeomInterrogationManager::GetCoincidentSolidObjectFaces(BasicID id, CFaceIdlist& out)
{
    IBody* body = FindBody(id);
    if (!body)
        return false;
    ReleasedList<IEditableFace> faces;
    const bool ok = m_im->GetCoincidentSolidObjectFaces(body, AllBodies(), faces.handles);
    // Must come before the function ends, as the handles are released then.
    AppendIDs(faces.handles, out);
    return ok;
}

// The body searched for must belong to a visible part, and only visible solids are tried as
// containers. In the kernel call the candidate is the container and comes first.
bool CGeomInterrogationManager::GetContainingBodies(BasicID id, std::list<BasicID>& out)
{
    IOperationsManager* ops = GetOperationsManager();
    IPart* part = ops ? ops->GetPart(id, false) : nullptr;
    IBody* body = FindBody(id);
    if (!part || !body || !IsVisiblePart(part))
        return false;
    std::vector<IBody*> candidates;
    CollectPartBodies(TopLevelParts(), kSolids | kVisible, candidates);
    bool any = false;
    for (IBody* candidate : candidates) {
        if (m_im->GetContainingBodies(candidate, body)) {
            out.push_back(candidate->GetID());
            any = true;
        }
    }
    return any;
}

// Only the visible solids among the given parts count. With none left, or with a missing face, the
// answer is false and the kernel is not asked.
bool CGeomInterrogationManager::IsFaceOnBoundaryOfGivenSolids(const std::vector<BasicID>& solids, BasicID faceID)
{
    const std::vector<IBody*> candidates = CandidateSolids(solids);
    Released<IEditableFace> face(FindFace(faceID));
    if (candidates.empty() || !face)
        return false;
    return m_im->IsFaceOnBoundaryOfGivenSolids(face.get(), candidates);
}

namespace {
// The faces of the pairs as kernel handles, flags at `start`; missing faces
// are left out of the list given to the kernel.
struct FacePairs {
    // Owns the handles; the list below refers to the same faces and releases nothing, so both have
    // to live together.
    ReleasedList<IEditableFace> handles;
    FaceFlagList list;
    // For each entry of the list, its index in the caller's vector. The three vectors grow
    // together and stay equally long.
    std::vector<size_t> positions;
};
} // namespace

// Writes its answers into the flags of the caller's pairs. They are set to false first, so faces
// that are missing, or all faces when no candidate solid is left, read as not on the boundary.
void CGeomInterrogationManager::AreFacesOnBoundaryOfGivenSolids(const std::vector<BasicID>& solids,
                                                                std::vector<std::pair<BasicID, bool>>& faces)
{
    const std::vector<IBody*> candidates = CandidateSolids(solids);
    FacePairs work;
    for (size_t i = 0; i < faces.size(); ++i) {
        faces[i].second = false;
        IEditableFace* face = FindFace(faces[i].first);
        TAV_ASSERT_TEXT(face, "iFace");
        if (!face)
            continue;
        work.handles.handles.push_back(face);
        work.list.emplace_back(face, false);
        work.positions.push_back(i);
    }
    TAV_ASSERT_TEXT(work.list.size() == faces.size(), "numOfGivenFaces == numOfValidFaces");
    if (candidates.empty() || work.list.empty())
        return;
    m_im->AreFacesOnBoundaryOfGivenSolids(work.list, candidates);
    // Carries the flags back to their own pairs. If the second of three faces is missing,
    // positions holds 0 and 2, and the second kernel flag goes to the third pair.
    for (size_t k = 0; k < work.list.size(); ++k)
        faces[work.positions[k]].second = work.list[k].second;
}

// Works like AreFacesOnBoundaryOfGivenSolids but starts the flags at true, so missing faces and
// calls without a candidate solid end as true. The flag is also passed to the kernel as true. The
// kernel call takes its two lists in the opposite order.
void CGeomInterrogationManager::ClassifyFacesAgainstGivenSolids(std::vector<std::pair<BasicID, bool>>& faces,
                                                                const std::vector<BasicID>& solids)
{
    const std::vector<IBody*> candidates = CandidateSolids(solids);
    FacePairs work;
    for (size_t i = 0; i < faces.size(); ++i) {
        faces[i].second = true;
        IEditableFace* face = FindFace(faces[i].first);
        TAV_ASSERT_TEXT(face, "iFace");
        if (!face)
            continue;
        work.handles.handles.push_back(face);
        work.list.emplace_back(face, true);
        work.positions.push_back(i);
    }
    TAV_ASSERT_TEXT(work.list.size() == faces.size(), "numOfGivenFaces == numOfValidFaces");
    if (candidates.empty() || work.list.empty())
        return;
    m_im->ClassifyFacesAgainstGivenSolids(candidates, work.list);
    for (size_t k = 0; k < work.list.size(); ++k)
        faces[work.positions[k]].second = work.list[k].second;
}

bool CGeomInterrogationManager::IsSheetOnBoundary(BasicID sheetID)
{
    std::vector<IBody*> candidates;
    for (IPart* part : TopLevelParts()) {
        // The sheet's own part is left out, so that it is not tested against itself; hidden parts
        // do not count either.
        if (!IsVisiblePart(part) || part->GetID() == sheetID)
            continue;
        IBody* body = FindBody(part->GetID());
        // Takes each body that is not a sheet, which is wider than the kSolids mask used by the
        // other tests: wires get in as well.
        if (body && !body->IsSheet())
            candidates.push_back(body);
    }
    if (candidates.empty())
        return false;
    IBody* sheet = FindBody(sheetID);
    if (!sheet) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    return m_im->IsSheetOnBoundary(sheet, candidates, m_mgrInstance->GetModelingTolerance(), 1e-10);
}

// True for a planar face that lies on the boundary of the model's visible solids. Planarity is
// tested first because it needs just one face, while the boundary test goes through the
// candidates.
bool CGeomInterrogationManager::IsFaceCoplanarWithBoundary(BasicID faceID)
{
    std::vector<IBody*> candidates;
    CollectPartBodies(TopLevelParts(), kSolids | kVisible, candidates);
    Released<IEditableFace> face(FindFace(faceID));
    if (candidates.empty() || !face)
        return false;
    // The IDs of the bodies are handed on as part IDs and looked up again by CandidateSolids. This
    // relies on a body carrying the ID of its part.
    std::vector<BasicID> ids;
    for (IBody* b : candidates)
        ids.push_back(b->GetID());
    if (!IsPlanarFace(faceID))
        return false;
    return IsFaceOnBoundaryOfGivenSolids(ids, faceID);
}

// Tells whether a one-face planar sheet equals one of the faces cut from the solid by the sheet's
// plane. The model is left alone: the cut is made with a new block and a copy of the solid. Wrong
// kinds of body and sheets with several faces assert and give false; a face without a plane gives
// false quietly.
bool CGeomInterrogationManager::IsSheetObjectACrosssection(BasicID sheetID, BasicID solidID)
{
    IOperationsManager* ops = GetOperationsManager();
    IBody* sheet = ops && ops->GetPart(sheetID, false) ? FindBody(sheetID) : nullptr;
    IBody* solid = ops && ops->GetPart(solidID, false) ? FindBody(solidID) : nullptr;
    if (!sheet || sheet->GetKind() != IBody::kSheet || !solid || solid->GetKind() != IBody::kSolid) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    ReleasedList<IEditableFace> sheetFaces;
    sheet->GetFaces(sheetFaces.handles);
    if (sheetFaces.handles.size() != 1) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    IEditableFace* face = sheetFaces.handles.front();
    CPos3D root;
    CVec3D normal;
    if (!face || !face->GetPlane(root, normal))
        return false;
    // The section of the solid by the sheet's plane: a planar sheet larger
    // than the solid, placed on the plane and intersected with a copy of the solid.
    CPos3D low, high;
    if (!m_im->GetBodyBoundingBox(solid, low, high, false))
        return false;
    // Four times the box diagonal plus one. A box from (0, 0, 0) to (3, 4, 12) has a diagonal of
    // 13 and gives 53. The added 1 keeps the size above zero for a box of no extent.
    const double size = 4 * (high - low).Length() + 1;
    const CUnitVector3D n(normal);
    // The helper axis must not be parallel to the normal, or the cross product would vanish and
    // give no direction. X is used unless the normal is close to it: (0, 0, 1) takes X, (1, 0, 0)
    // takes Y. The product's length then stays above about 0.43.
    const CVec3D helper = std::fabs(n.x()) < 0.9 ? CVec3D(1, 0, 0) : CVec3D(0, 1, 0);
    const CVec3D u = CUnitVector3D(n.Vec().Cross(helper)).Vec();
    // Unit length and at right angles to both, since n and u are perpendicular unit vectors; u, v
    // and n form a right-handed frame. For n = (0, 0, 1), u is (0, 1, 0) and v is (-1, 0, 0).
    const CVec3D v = n.Vec().Cross(u);
    // The middle of the solid's box dropped onto the sheet's plane, so the cutter lies near the
    // solid even when the plane's root point is far away.
    const CPos3D centre = CPlane3D(root, normal).Project(CBox3D(low, high).Center());
    const CTransf3D frame = CTransf3D::coordinate_transf(centre, u, v);
    IBody* cutter = m_im->MakeBlock(size, size, 0, -1);
    // The intersection consumes its first body, so the solid of the model must not be passed
    // itself.
    IBody* copy = m_im->CloneBody(solid, -1, -1);
    bool matched = false;
    if (cutter && copy && m_im->TransformBody(cutter, frame, -1)) {
        IBody* section = m_im->IntersectBodies(copy, cutter, nullptr, nullptr, -1);
        if (section) {
            ReleasedList<IEditableFace> pieces;
            section->GetFaces(pieces.handles);
            for (IEditableFace* piece : pieces.handles) {
                // The transform is the identity: sheet and piece must coincide where they are. The
                // first match settles the answer.
                if (m_im->AreFacesIdentical({face}, {piece}, CTransf3D())) {
                    matched = true;
                    break;
                }
            }
            // The copy was consumed (detached) by the intersection.
            copy->ReleaseBody();
            // Keeps the clean-up loop from detaching and releasing the copy a second time.
            copy = nullptr;
        }
    }
    // Reached on success and failure alike. Drops the cutter if it was made, and the copy unless
    // the branch above has already released it.
    for (IBody* b : {cutter, copy}) {
        if (b) {
            b->DetachBody();
            b->ReleaseBody();
        }
    }
    return matched;
}

// ---- Analyser queries ----

ISolidraUtilityFunctions* CGeomInterrogationManager::GetUtilityFunctions() const
{
    // The functions given at construction win; the geometry manager's are the fallback. Null is
    // possible when neither exists.
    if (m_utilFuncs)
        return m_utilFuncs;
    IGeometryCoreManager* manager = m_mgrInstance ? m_mgrInstance->GetManager() : nullptr;
    return manager ? manager->GetUtilityFunctions() : nullptr;
}

namespace {
// The bodies of the parts in order (a part without a body gives none), then the extra body.
std::vector<IBody*> BodiesOf(CGeomInterrogationManager& im, const std::vector<int>& partIDs, IBody* extra)
{
    // A part ID given twice puts its body in twice, as nothing is filtered here.
    std::vector<IBody*> bodies;
    for (int id : partIDs)
        if (IBody* b = im.FindBody(id))
            bodies.push_back(b);
    if (extra)
        bodies.push_back(extra);
    return bodies;
}
} // namespace

// Makes one session for one query; the callers let it go when they return. Null means that no
// maker is installed or that the maker gave none. The input carries this manager itself, so the
// session must not outlive it.
std::unique_ptr<IGeometryAnalyzer> CGeomInterrogationManager::MakeAnalyzer(std::vector<IBody*> bodies,
                                                                          ISolidraUtilityFunctions* utilities,
                                                                          AnalyzerSettingsSource* settings)
{
    GeometryAnalyzerMaker maker = GetGeometryAnalyzerMaker();
    if (!maker)
        return nullptr;
    return maker(GeometryAnalyzerInput{std::move(bodies), m_im, m_mgrInstance, utilities, this, settings});
}

// The return value is 0 on each path, so the outcome has to be read from the pairs. Without an
// analyser they stay as they were.
int CGeomInterrogationManager::CollectFacesToAlignFromText(const std::vector<int>& partIDs,
                                                           std::vector<FaceAlignmentPair>& pairs, AString errorText)
{
    if (auto analyzer = MakeAnalyzer(BodiesOf(*this, partIDs, nullptr), GetUtilityFunctions(), nullptr))
        analyzer->CollectFacesToAlignFromText(pairs, std::move(errorText));
    return 0;
}

// Without utility functions it returns 0 before anything is touched, the last run status included.
// Otherwise the result is the length of the whole pair list, which is not cleared here, so entries
// already in it count too.
int CGeomInterrogationManager::RunSurfaceMeshAnalysis(const std::vector<int>& partIDs, IBody* extraBody,
                                                      std::vector<FaceAlignmentPair>& pairs, AString& errorText,
                                                      CProgressMonitor* monitor, AnalyzerSettingsSource* settings)
{
    ISolidraUtilityFunctions* utilities = GetUtilityFunctions();
    TAV_ASSERT_TEXT(utilities, "m_utilFuncs");
    if (!utilities)
        return 0;
    auto analyzer = MakeAnalyzer(BodiesOf(*this, partIDs, extraBody), utilities, settings);
    if (!analyzer) {
        errorText = kNoGeometryAnalyzerText;
        // Replaces the status of an earlier run, which would otherwise look like the outcome of
        // this one.
        m_lastRun = SdrAnalyzerRunStatus();
        return static_cast<int>(pairs.size());
    }
    // A failed run shows as the list it left; the run's status tells why.
    analyzer->FindFacesToAlign(pairs, errorText, monitor);
    // Has to be read while the session exists, as it goes at the end of the function.
    m_lastRun = analyzer->GetLastRunStatus();
    return static_cast<int>(pairs.size());
}

// Returns 1 once utility functions are there, even if no analyser is installed or the run fails,
// and 0 without them. Success has to be judged from the error text and the last run status.
int CGeomInterrogationManager::RunSurfaceMeshAnalysisOfParts(const std::vector<int>& partIDs, IBody* extraBody,
                                                             SdrErrorTextsByKind& texts, AString& errorText,
                                                             CProgressMonitor* monitor,
                                                             AnalyzerSettingsSource* settings)
{
    ISolidraUtilityFunctions* utilities = GetUtilityFunctions();
    TAV_ASSERT_TEXT(utilities, "m_utilFuncs");
    if (!utilities)
        return 0;
    AString progress = L"Processing ";
    for (size_t i = 0; i < partIDs.size(); ++i)
        if (IBody* b = FindBody(partIDs[i])) {
            if (i > 0)
                progress += L", ";
            progress += b->GetName();
        }
    // The monitor is optional for this message; the same pointer is passed on to the analyser.
    if (monitor)
        monitor->SetMinorMessage(progress);
    auto analyzer = MakeAnalyzer(BodiesOf(*this, partIDs, extraBody), utilities, settings);
    if (!analyzer) {
        errorText = kNoGeometryAnalyzerText;
        m_lastRun = SdrAnalyzerRunStatus();
        return 1;
    }
    // A failed run shows as the texts it left; the run's status tells why.
    analyzer->AnalyzeBodies(texts, errorText, monitor);
    m_lastRun = analyzer->GetLastRunStatus();
    return 1;
}

int CGeomInterrogationManager::ReadModelAnalysisResults(SdrErrorTextsByKind& texts, AString& errorText,
                                                        const AString& errorFile)
{
    // Takes the bodies that the instance gives for its set, not a list of part IDs. Without an
    // instance the list stays empty and the analyser is still asked.
    std::vector<IBody*> bodies;
    if (m_mgrInstance)
        m_mgrInstance->GetBodiesInSet(bodies);
    auto analyzer = MakeAnalyzer(std::move(bodies), GetUtilityFunctions(), nullptr);
    if (!analyzer) {
        errorText = kNoGeometryAnalyzerText;
        // The code of this method for a missing analyser. Other values come straight from
        // CollectErrorTexts, and the last run status is left alone because no run takes place.
        return 2;
    }
    return analyzer->CollectErrorTexts(texts, errorText, errorFile);
}
