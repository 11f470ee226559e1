/*
 * Cuts a part's body with a coordinate plane and, when both sides are wanted, makes the two halves
 * from separate copies of the same body. The split-to operation only carries the parameters and
 * the coordinate system; the split edit and the split-from read them from it at evaluation, so
 * both halves follow one set of values. The split edit uses up its parent's body, so a copy for
 * the split-from is cached in the context beforehand, and the split edit has to be evaluated
 * first. During creation the split-to cannot yet be found by ID, and a temporary pointer takes the
 * place of the lookup.
 */
#include "geometrycore/SplitOperation.h"

#include <cmath>
#include <set>

#include "brixel/IBody.h"
#include "brixel/IDAssignments.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/BodyEntities.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationDeltaStates.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/SplitEditOperationIdentity.h"
#include "geometrycore/SplitFromOperationIdentity.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
// The axis normal to the split plane: XY z, YZ x, ZX y.
int NormalAxis(int plane)
{
    // Any value other than 0 and 1 is treated as ZX, axis 1.
    return plane == 0 ? 2 : plane == 1 ? 0 : 1;
}

double Coordinate(const CPos3D& p, int axis)
{
    return axis == 0 ? p.x() : axis == 1 ? p.y() : p.z();
}

// Cuts the body in the split-to operation's frame: moved into it, the half
// on the other side of the plane subtracted, moved back. The maps receive
// what the cut changed. False when nothing is left or the frame is missing.
bool CutInFrame(CSplitToOperation* splitTo, COperationEvaluationContext& context, IBody* body, bool keepNegative,
                CFaceIDAssignments* faces, CEdgeIDAssignments* edges,
                const std::function<void(IBody*, const CTransf3D&)>& beforeMoveBack = {})
{
    CSplitToParameters* p = splitTo ? splitTo->GetParameters() : nullptr;
    CGeometryManagerInstance* instance = context.GetInstance();
    INativeKernel* kernel = context.GetNativeKernel();
    CCoordinateSystem* cs = splitTo ? splitTo->GetReferenceCS() : nullptr;
    TAV_ASSERT_TEXT(cs, "refCS");
    // Checked before the body is touched, so a failure here or at the transform below leaves it
    // where it was.
    if (!p || !instance || !kernel || !cs)
        return false;
    CTransf3D transform;
    if (!instance->GetCoordinateSystemTransformCopy(cs->GetID(), transform))
        return false;
    const int version = p->GetKernelVersion();
    // In the frame the split plane passes through the origin. With a frame shifted by 10 along z,
    // a vertex at z = 12 comes to z = 2, on the positive side of XY, and returns to 12 at the end.
    // All kernel steps use the version held in the parameters.
    kernel->TransformBody(body, transform.Inverse(), version);
    // On failure the body is not moved back, so it is of no further use to the caller; both
    // callers release it.
    if (!geomfuncs::MakeToolPart(kernel, body, p->GetSplitPlane(), keepNegative, faces, edges, version))
        return false;
    // Runs while the body is still in the frame, where a test against the plane is a plain
    // comparison of one coordinate with zero.
    if (beforeMoveBack)
        beforeMoveBack(body, transform);
    kernel->TransformBody(body, transform, version);
    return true;
}

// Collects both the ID assigned to each entity and the ID it carries at the moment, so it must run
// before IDs are cleared on the body. The invalid ID is taken out, so that entities without an ID
// do not count as changed.
template <class Assignments>
std::set<id::ID> IDsOf(const Assignments& assignments)
{
    std::set<id::ID> ids;
    for (const auto& [entity, id] : assignments.GetAssignments()) {
        ids.insert(id);
        ids.insert(entity->GetID());
    }
    ids.erase(id::invalidID);
    return ids;
}
} // namespace

// ---- split-to ----

CSplitToOperation::CSplitToOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CParameterOperation(kOperationKind, id, kSplit, oprnsMgr, referenceCS)
{
}

COperationParameter* CSplitToOperation::CreateParameters()
{
    return new CSplitToParameters(GetGeometryManager(), id::invalidID);
}

CSplitToParameters* CSplitToOperation::GetParameters() const
{
    // Null when the parameters are missing or of another type; callers have to check.
    return dynamic_cast<CSplitToParameters*>(m_oprnParams.get());
}

bool CSplitToOperation::SetParameters(const CSplitToParameters& parameters)
{
    return ReplaceParameters(parameters);
}

// ---- split edit ----

CSplitEditOperation::CSplitEditOperation(long id, CGeomOperationsManager* oprnsMgr, long splitToID, long splitFromID,
                                         CCoordinateSystem* referenceCS)
    : CGeometryOperation(kOperationKind, id, kSplitEdit, oprnsMgr, referenceCS),
      m_splitFromOperationID(splitFromID),
      m_splitToOperationID(splitToID)
{
}

COperationParameter* CSplitEditOperation::CreateParameters()
{
    // These parameters only satisfy the base class; the plane and the side to keep are read from
    // the split-to operation through GetParameterValues.
    return new CSplitFromParameters(GetGeometryManager());
}

void CSplitEditOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // All three links are held only here. One left unmapped would tie the operation to the old
    // split-to, split-from or parent.
    m_splitFromOperationID = map.MapOperationID(static_cast<int>(m_splitFromOperationID));
    m_splitToOperationID = map.MapOperationID(static_cast<int>(m_splitToOperationID));
    m_parentOperationID = map.MapOperationID(static_cast<int>(m_parentOperationID));
}

CSplitToOperation* CSplitEditOperation::GetSplitToOperation() const
{
    // Set only while GetBaseBody runs. It takes precedence because the ID lookup would not find an
    // operation that is still being created.
    if (m_creatingSplitTo)
        return m_creatingSplitTo;
    CGeometryDependencyObject* object = m_oprnsMgr->FindDependencyObject(static_cast<int>(m_splitToOperationID));
    TAV_ASSERT_TEXT(object, "depObj");
    auto* splitTo = dynamic_cast<CSplitToOperation*>(object);
    TAV_ASSERT_TEXT(splitTo, "splitToOper");
    return splitTo;
}

CGeometryOperation* CSplitEditOperation::GetSplitFromOperation() const
{
    // A one-sided split has no split-from, so null is an ordinary answer here and is not asserted.
    if (m_splitFromOperationID == id::invalidID)
        return nullptr;
    return dynamic_cast<CGeometryOperation*>(
        m_oprnsMgr->FindDependencyObject(static_cast<int>(m_splitFromOperationID)));
}

CSplitToParameters* CSplitEditOperation::GetParameterValues() const
{
    CSplitToOperation* splitTo = GetSplitToOperation();
    CSplitToParameters* parameters = splitTo ? splitTo->GetParameters() : nullptr;
    TAV_ASSERT_TEXT(parameters, "splitToParams");
    return parameters;
}

bool CSplitEditOperation::SetParameterValues(const CSplitToParameters& parameters)
{
    CSplitToOperation* splitTo = GetSplitToOperation();
    return splitTo && splitTo->SetParameters(parameters);
}

COperationIdentity* CSplitEditOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CSplitEditOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CSplitEditOperation::GetBaseBody(const COperationParameter* parameters, COperationEvaluationContext& context,
                                        CSplitToOperation* splitTo)
{
    // Has to come before GetParameterValues, which reaches the parameters through this pointer.
    m_creatingSplitTo = splitTo;
    // Clears the pointer on every way out, the early return included, so that later calls go by ID
    // and no stale pointer remains.
    struct Reset {
        CSplitToOperation*& pointer;
        ~Reset() { pointer = nullptr; }
    } reset{m_creatingSplitTo};
    CSplitToParameters* p = GetParameterValues();
    CPart* part = p ? m_oprnsMgr->FindPart(p->GetSourcePartID(), false) : nullptr;
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    if (!last)
        return nullptr;
    // Set before evaluating, because MakeBody takes the body registered under this ID.
    m_parentOperationID = last->GetID();
    return EvaluateWithParameters(parameters, &context);
}

IBody* CSplitEditOperation::MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                                     COperationEvaluationContext& context)
{
    CSplitToParameters* p = GetParameterValues();
    CPart* part = p ? m_oprnsMgr->FindPart(p->GetSourcePartID(), false) : nullptr;
    TAV_ASSERT_TEXT(part, "editedPart");
    if (!part)
        return nullptr;
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    // Only looked up, not taken: MakeBody fetches the same body again further down.
    IBody* source = context.GetInstance() ? context.GetInstance()->LookupBody(static_cast<int>(m_parentOperationID))
                                          : nullptr;
    if (!kernel || !source)
        return nullptr;
    // The copy must be made before the cut, because a successful MakeBody releases the source. It
    // is cached under the split-from's ID, where that operation looks for it. One-sided splits
    // cache nothing.
    if (p->GetWhichSide() == CSplitToParameters::kBothSides) {
        IBody* copy = kernel->CloneBody(source, 0, -1);
        TAV_ASSERT_TEXT(copy, "clonedBody");
        if (copy)
            context.CacheBody(static_cast<int>(m_splitFromOperationID), copy, id::invalidID);
    }
    IBody* body = MakeBodyAndIdentity(identity, context);
    if (body)
        return body;
    // Reported only when the cut gave no body. The earlier returns, for a missing part, kernel or
    // source, add no message.
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(2, 7, 194, -1, 6);
        message.AddArg(part->GetName());
        SetMessageActionEntityID(message, part->GetID());
        mm->AddMessage(message);
    }
    return nullptr;
}

IBody* CSplitEditOperation::MakeBody(COperationEvaluationContext& context)
{
    CSplitToParameters* p = GetParameterValues();
    CGeometryManagerInstance* instance = context.GetInstance();
    const int parentID = static_cast<int>(m_parentOperationID);
    // The lookup guards the checked access, so a parent without a body ends in the assertion and
    // null below.
    IBody* body = p && instance && instance->LookupBody(parentID) ? instance->GetBodyChecked(parentID) : nullptr;
    TAV_ASSERT_TEXT(body, "splitBody");
    if (!body)
        return nullptr;
    // Both and NegativeOnly keep the negative half here; with Both, the positive half is the
    // split-from's task.
    const bool keepNegative = p->GetWhichSide() != CSplitToParameters::kPositiveOnly;
    CFaceIDAssignments faces;
    CEdgeIDAssignments edges;
    // The cut works on a copy: a cut that leaves nothing empties its body,
    // and the parent's body must then stay with the parent as it was.
    INativeKernel* kernel = context.GetNativeKernel();
    IBody* cut = kernel ? kernel->CloneBody(body, 0, -1) : nullptr;
    if (!cut || !CutInFrame(GetSplitToOperation(), context, cut, keepNegative, &faces, &edges)) {
        if (cut) {
            cut->DetachBody();
            cut->ReleaseBody();
        }
        // Puts the uncut body back under the parent's ID, so a failed split leaves the parent with
        // its body.
        instance->RegisterBody(parentID, body, false);
        return nullptr;
    }
    // The cut succeeded, so the copy takes over and the parent's body is given up. Detaching comes
    // before releasing, as on the failure path.
    body->DetachBody();
    body->ReleaseBody();
    body = cut;
    // One face cut into two pieces can leave the same ID on both. Duplicates must be gone before
    // the identity numbers the entities.
    ClearDuplicateEntityIDs(*body);
    return body;
}

IBody* CSplitEditOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    CGeometryManagerInstance* instance = context.GetInstance();
    const int parentID = static_cast<int>(m_parentOperationID);
    // Passes on the parent's body uncut. The split-from gives no body when suppressed, so after a
    // split of both sides the whole body is back in this part.
    return instance && instance->LookupBody(parentID) ? instance->GetBodyChecked(parentID) : nullptr;
}

bool CSplitEditOperation::SetSuppressed(bool suppress, bool regenerate)
{
    const bool done = CGeometryOperation::SetSuppressed(suppress, regenerate);
    CGeometryOperation* splitFrom = GetSplitFromOperation();
    // The split-from follows only once this operation has changed its own state; with no
    // split-from, the own result is the answer.
    if (!done || !splitFrom)
        return done;
    return splitFrom->SetSuppressed(suppress, regenerate);
}

io::ReadError CSplitEditOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"SplitFromOperation", m_splitFromOperationID);
    err += io::DoDataExchange(block, reading, L"SplitToOperation", m_splitToOperationID);
    err += io::DoDataExchange(block, reading, L"ParentOperation", m_parentOperationID);
    // The split-to and the parent must be known in stored data. The split-from is not checked,
    // since it is invalid for a one-sided split.
    TAV_ASSERT_TEXT(m_splitToOperationID != id::invalidID, "m_splitToOperationID != id::invalidID");
    TAV_ASSERT_TEXT(m_parentOperationID != id::invalidID, "m_parentOperationID != id::invalidID");
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- split-from ----

CSplitFromOperation::CSplitFromOperation(long id, CGeomOperationsManager* oprnsMgr, long splitToID)
    : CGeometryOperation(kOperationKind, id, kSplitFrom, oprnsMgr, nullptr), m_splitToOpnId(splitToID)
{
}

COperationParameter* CSplitFromOperation::CreateParameters()
{
    return new CSplitFromParameters(GetGeometryManager());
}

void CSplitFromOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_splitToOpnId = map.MapOperationID(static_cast<int>(m_splitToOpnId));
}

CSplitToOperation* CSplitFromOperation::FindSplitTo() const
{
    if (m_creatingSplitTo)
        return m_creatingSplitTo;
    // May be null; MakeBodyAndIdentity asserts and handles that case.
    return dynamic_cast<CSplitToOperation*>(m_oprnsMgr->FindDependencyObject(static_cast<int>(m_splitToOpnId)));
}

IBody* CSplitFromOperation::EvaluateFrom(COperationEvaluationContext& context, CSplitToOperation* splitTo)
{
    // Held only for this evaluation. Afterwards the split-to is found by its ID.
    m_creatingSplitTo = splitTo;
    CSplitFromParameters parameters(GetGeometryManager());
    IBody* body = EvaluateWithParameters(&parameters, &context);
    m_creatingSplitTo = nullptr;
    return body;
}

IBody* CSplitFromOperation::MakeBody(COperationEvaluationContext&)
{
    // The work is done in MakeBodyAndIdentity, which does not call this: IDs have to be cleared in
    // the middle of the cut, before the identity sees the body.
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

COperationIdentity* CSplitFromOperation::MakeIdentity(IBody* body)
{
    // Made empty on purpose; the identity is applied to the body only after the cut.
    TAV_ASSERT_TEXT(!body, "body == 0");
    return new CSplitFromOperationIdentity(m_oprnsMgr);
}

IBody* CSplitFromOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                                COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    CSplitToOperation* splitTo = FindSplitTo();
    TAV_ASSERT_TEXT(splitTo, "splitToOper");
    CSplitToParameters* p = splitTo ? splitTo->GetParameters() : nullptr;
    // The split edit caches a copy only for both sides, so after a change to one side nothing is
    // found and this part has no body. The identity has been created by then all the same.
    if (!p || !context.IsEvaluated(GetID(), id::invalidID))
        return nullptr;
    TAV_ASSERT_TEXT(p->GetWhichSide() == CSplitToParameters::kBothSides,
                    "sidesToKeep == CSplitToParameters::kBoth");
    // The copy belongs to this operation from here on, so a failed cut has to release it.
    IBody* body = context.GetCachedBody(GetID(), id::invalidID);
    if (!body)
        return nullptr;
    CFaceIDAssignments faces;
    CEdgeIDAssignments edges;
    CGeometryManager* mgr = GetGeometryManager();
    const double tolerance = mgr ? mgr->GetModelingTolerance() : 1e-6;
    const int axis = NormalAxis(p->GetSplitPlane());
    // In the split frame: what lies on the plane is shared with the split
    // edit's half or new, and what the cut changed continues into it.
    auto clearShared = [&](IBody* half, const CTransf3D&) {
        // Both sets are taken before any ID is cleared, since they read the IDs the entities still
        // carry. The cut has filled the maps by the time this runs.
        const std::set<id::ID> changedFaces = IDsOf(faces);
        const std::set<id::ID> changedEdges = IDsOf(edges);
        BodyEntities entities(*half);
        bool faceOnPlane = false;
        for (auto& f : entities.faces) {
            CPos3D low, high;
            f->GetBoundingBox(low, high);
            // A face lies in the plane when its box is flat against zero along the normal. From 0
            // to 0 it does; a side wall from 0 to 5 only touches the plane. The loop goes on after
            // a hit, because it also clears the IDs of changed faces.
            faceOnPlane = faceOnPlane || (std::abs(Coordinate(low, axis)) <= tolerance &&
                                          std::abs(Coordinate(high, axis)) <= tolerance);
            if (changedFaces.count(f->GetID()))
                f->SetID(id::invalidID);
        }
        // Without a face in the plane there is no section to select by, so the whole half is
        // handed to ResetEntityIDs and the tests by position are skipped.
        if (!faceOnPlane) {
            geomfuncs::ResetEntityIDs(half, true);
            return;
        }
        for (auto& e : entities.edges) {
            CPos3D low, high;
            e->GetBoundingBox(low, high);
            // Only the positive half is left, so a low end at or below the tolerance means the
            // edge touches the plane. An edge from 0 to 5 loses its ID, as the other half may hold
            // the rest of it; an untouched edge from 2 to 5 keeps its ID.
            if (changedEdges.count(e->GetID()) || Coordinate(low, axis) <= tolerance)
                e->SetID(id::invalidID);
        }
        for (auto& v : entities.vertices)
            if (Coordinate(v->GetPosition(), axis) <= tolerance)
                v->SetID(id::invalidID);
    };
    // Always keeps the positive half, the counterpart of what the split edit keeps for both sides.
    if (!CutInFrame(splitTo, context, body, false, &faces, &edges, clearShared)) {
        body->DetachBody();
        body->ReleaseBody();
        return nullptr;
    }
    // Applied after the move back, so the identity sees the final positions, and after the
    // clearing, so entities without an ID can be told from those that kept theirs.
    identity->ApplyAfterEvaluation(body);
    return body;
}

io::ReadError CSplitFromOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"SplitToOpnId", m_splitToOpnId);
    // A split-from cannot find its plane without this link, so an invalid ID is reported to the
    // user and also added to the returned error.
    if (m_splitToOpnId == id::invalidID) {
        TAV_ASSERT_TEXT(false, "m_splitToOpnId != id::invalidID");
        if (IMessageManager* mm = GetDesktopMessageManager())
            mm->AddMessage(TarvexMessage(4, 7, 106, -1, 6));
        err += io::kBadValue;
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}
