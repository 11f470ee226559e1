/*
 * Cuts a part's body at a plane of a reference coordinate system and keeps one half or both. The
 * split-to operation holds the plane, the side and the source part in its parameters, and the
 * other two look it up by ID. The split edit cuts the source part's body; when both sides are
 * wanted it first caches a clone in the evaluation context under the split-from operation's ID.
 * The split-from operation cuts the positive half out of that clone, so it has to be evaluated
 * after the split edit.
 */
#include "geometrycore/SplitOperation.h"

#include <map>

#include "brixel/IBody.h"
#include "geomkernel/GeometryMessageIds.h"
#include "solidrautils/ISolidraIDMap.h"
#include "brixel/IDAssignments.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
// The body cut at the plane of the split in the split's coordinate system,
// keeping the negative half when asked; null when nothing is left (the body
// is then gone).
IBody* Cut(INativeKernel* kernel, IBody* body, const CTransf3D& cs, int plane, bool keepNegative, int version,
           CFaceIDAssignments* faces, CEdgeIDAssignments* edges)
{
    // MakeToolPart gets the plane only as a number, without a transform, so the body is first
    // moved into the split's coordinate system. The result goes back with the same transform.
    kernel->TransformBody(body, cs.Inverse(), version);
    IBody* result = geomfuncs::MakeToolPart(kernel, body, plane, keepNegative, faces, edges, version);
    if (!result) {
        DropLeftoverBody(body);
        return nullptr;
    }
    kernel->TransformBody(result, cs, version);
    return result;
}

// When ok comes back false the returned transform is just the default one and must not be used;
// both callers drop their body in that case.
CTransf3D SplitFrame(const CSplitToOperation* splitTo, IModelInstance* instance, bool& ok)
{
    CTransf3D transform;
    const ICoordinateSystem* cs = splitTo ? splitTo->GetReferenceCoordinateSystemConst() : nullptr;
    TAV_ASSERT_TEXT(cs, "refCS");
    ok = cs && instance && instance->GetCoordinateSystemTransformCopy(cs->GetID(), transform);
    return transform;
}
} // namespace

// ---- split-to ----

CSplitToOperation::CSplitToOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CParameterOperation(kOperationKind, id, kSplit, oprnsMgr, referenceCS)
{
}

COperationParameter* CSplitToOperation::CreateParameters()
{
    return new CSplitToParameters(GetGeometryManager(), id::invalidID);
}

CSplitToParameters* CSplitToOperation::GetSplitParameters() const
{
    auto* params = dynamic_cast<CSplitToParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "splitToParams");
    return params;
}

// ---- split edit ----

CSplitEditOperation::CSplitEditOperation(long id, IOperationsManager* oprnsMgr, long splitToID, long splitFromID)
    : CGeometryOperation(kOperationKind, id, kSplitEdit, oprnsMgr, nullptr), m_splitFromOperationID(splitFromID),
      m_splitToOperationID(splitToID)
{
}

COperationParameter* CSplitEditOperation::CreateParameters()
{
    return new CSplitFromParameters(GetGeometryManager());
}

// The object is looked up by ID on each call and no pointer is kept, so ApplyIDMap has just the
// number to change.
CSplitToOperation* CSplitEditOperation::GetSplitToOperation() const
{
    CGeometryDependencyObject* object =
        m_oprnsMgr ? m_oprnsMgr->FindDependencyObject(static_cast<int>(m_splitToOperationID)) : nullptr;
    auto* splitTo = dynamic_cast<CSplitToOperation*>(object);
    TAV_ASSERT_TEXT(splitTo, "splitToOper");
    return splitTo;
}

// An unset split-from is an ordinary state, so it gives null without an assert, unlike the
// split-to lookup above.
CGeometryDependencyObject* CSplitEditOperation::GetSplitFromOperation() const
{
    if (m_splitFromOperationID == id::invalidID || !m_oprnsMgr)
        return nullptr;
    return m_oprnsMgr->FindDependencyObject(static_cast<int>(m_splitFromOperationID));
}

CSplitToParameters* CSplitEditOperation::GetSplitToParameters() const
{
    CSplitToOperation* splitTo = GetSplitToOperation();
    return splitTo ? splitTo->GetSplitParameters() : nullptr;
}

// The source part comes from the split-to's parameters; the ones passed in are merely handed to
// the base class. The parent's ID has to be set first, because MakeBody fetches the body to cut by
// it.
IBody* CSplitEditOperation::GetBaseBody(const COperationParameter* parameters, COperationEvaluationContext* context)
{
    CSplitToParameters* split = GetSplitToParameters();
    IHistoryPart* part = split && m_oprnsMgr ? m_oprnsMgr->FindPart(split->GetSourcePartID(), false) : nullptr;
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    if (!last)
        return nullptr;
    m_parentOperationID = last->GetID();
    return CGeometryOperation::EvaluateWithParameters(parameters, context);
}

COperationIdentity* CSplitEditOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CSplitEditOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

// Null is returned both when something needed is missing and when the cut gives no body, but only
// the second case posts a message to the user.
IBody* CSplitEditOperation::MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                                     COperationEvaluationContext& context)
{
    CSplitToParameters* split = GetSplitToParameters();
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!split || !main || !kernel)
        return nullptr;
    if (split->GetWhichSide() == CSplitToParameters::kBothSides) {
        IBody* source = main->GetCachedBody(static_cast<int>(m_parentOperationID));
        // Cloned ahead of the cut, while the source is still whole. Only kBothSides needs this
        // second body.
        IBody* copy = source ? kernel->CloneBody(source, 0, -1) : nullptr;
        TAV_ASSERT_TEXT(copy, "clonedBody");
        // Stored under the split-from operation's ID with an invalid second ID, which is the pair
        // CSplitFromOperation::MakeBodyAndIdentity asks for.
        if (copy)
            context.CacheBody(static_cast<int>(m_splitFromOperationID), copy, id::invalidID);
    }
    IBody* body = MakeBodyAndIdentity(identity, context);
    if (!body) {
        // The operations manager needs no test here, since split was itself found through it.
        IHistoryPart* part = m_oprnsMgr->FindPart(split->GetSourcePartID(), false);
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(2, kGeometryMessageCatalog, kMsgSplitEditGaveNoBody, -1, 6);
            message.AddArg(part ? part->GetName() : AString());
            message.SetHasAction(true);
            message.SetMessageElementType(2);
            message.SetActionParam1(AString::Format(L"%d", split->GetSourcePartID()));
            mm->AddMessage(message);
        }
    }
    return body;
}

IBody* CSplitEditOperation::MakeBody(COperationEvaluationContext& context)
{
    CSplitToOperation* splitTo = GetSplitToOperation();
    CSplitToParameters* split = splitTo ? splitTo->GetSplitParameters() : nullptr;
    IModelInstance* instance = context.GetInstance();
    INativeKernel* kernel = context.GetNativeKernel();
    if (!split || !instance || !kernel)
        return nullptr;
    IBody* body = instance->GetBodyChecked(static_cast<int>(m_parentOperationID));
    TAV_ASSERT_TEXT(body, "splitBody");
    if (!body)
        return nullptr;
    bool ok = false;
    const CTransf3D cs = SplitFrame(splitTo, instance, ok);
    TAV_ASSERT_TEXT(ok, "ok");
    // The body has already been taken from the instance at this point, so it is dropped before
    // leaving.
    if (!ok) {
        DropBody(body);
        return nullptr;
    }
    // Both sides counts as negative here: this operation keeps the negative half and the
    // split-from passes false to get the positive one. Only kPositiveOnly makes this operation
    // keep the positive half.
    const bool keepNegative = split->GetWhichSide() != CSplitToParameters::kPositiveOnly;
    body = Cut(kernel, body, cs, split->GetSplitPlane(), keepNegative, split->GetKernelVersion(), nullptr, nullptr);
    // No assignment lists were passed to the cut, so the half keeps the IDs it came with, less the
    // repeated ones.
    if (body)
        Geom3dAlgorithms::ClearDuplicateEntityIDs(body, false);
    return body;
}

// With the split suppressed the source body goes on uncut.
IBody* CSplitEditOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(static_cast<int>(m_parentOperationID)) : nullptr;
}

void CSplitEditOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // The list holds addresses so that the loop writes the members themselves and not copies.
    for (long* id : {&m_splitFromOperationID, &m_splitToOperationID, &m_parentOperationID})
        *id = map.MapOperationID(static_cast<int>(*id));
}

io::ReadError CSplitEditOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"SplitFromOperation", m_splitFromOperationID);
    err += io::DoDataExchange(block, reading, L"SplitToOperation", m_splitToOperationID);
    err += io::DoDataExchange(block, reading, L"ParentOperation", m_parentOperationID);
    // These two IDs are required, in both directions of the exchange. The split-from ID is left
    // out of the checks because it may be unset.
    TAV_ASSERT_TEXT(m_splitToOperationID != id::invalidID, "m_splitToOperationID != id::invalidID");
    TAV_ASSERT_TEXT(m_parentOperationID != id::invalidID, "m_parentOperationID != id::invalidID");
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- split-from ----

CSplitFromOperation::CSplitFromOperation(long id, IOperationsManager* oprnsMgr, long splitToID)
    : CGeometryOperation(kOperationKind, id, kSplitFrom, oprnsMgr, nullptr), m_splitToOpnId(splitToID)
{
}

COperationParameter* CSplitFromOperation::CreateParameters()
{
    return new CSplitFromParameters(GetGeometryManager());
}

// Not the way to a body for this operation: MakeBodyAndIdentity makes it, where the cut's ID
// assignments are at hand.
IBody* CSplitFromOperation::MakeBody(COperationEvaluationContext&)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

COperationIdentity* CSplitFromOperation::MakeIdentity(IBody* body)
{
    TAV_ASSERT_TEXT(!body, "body == 0");
    return new CSplitFromOperationIdentity(m_oprnsMgr);
}

// Takes the cached clone, cuts it in the split's coordinate system, clears the IDs of what the cut
// made or changed, moves the half back and only then fills the identity. The caller's identity is
// set from the start, so it exists, still empty, even when null is returned.
IBody* CSplitFromOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                                COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    auto* splitTo = dynamic_cast<CSplitToOperation*>(
        m_oprnsMgr ? m_oprnsMgr->FindDependencyObject(static_cast<int>(m_splitToOpnId)) : nullptr);
    TAV_ASSERT_TEXT(splitTo, "splitToOper");
    CSplitToParameters* split = splitTo ? splitTo->GetSplitParameters() : nullptr;
    IModelInstance* instance = context.GetInstance();
    INativeKernel* kernel = context.GetNativeKernel();
    if (!split || !instance || !kernel)
        return nullptr;
    TAV_ASSERT_TEXT(split->GetWhichSide() == CSplitToParameters::kBothSides,
                    "sidesToKeep == CSplitToParameters::kBoth");
    if (!context.IsEvaluated(GetID(), id::invalidID))
        return nullptr;
    // This is the clone left by the split edit. Without it there is nothing to cut and the
    // operation gives no body.
    IBody* body = context.GetCachedBody(GetID(), id::invalidID);
    if (!body)
        return nullptr;
    bool ok = false;
    const CTransf3D cs = SplitFrame(splitTo, instance, ok);
    if (!ok) {
        DropBody(body);
        return nullptr;
    }
    // The positive half of a copy of the source: what the cut changed, and
    // what lies on the plane, is new to this body.
    CFaceIDAssignments faces;
    CEdgeIDAssignments edges;
    const int version = split->GetKernelVersion();
    // The body stays in the split's coordinate system until the IDs are settled, because the test
    // for faces on the plane compares coordinates with zero and holds only there.
    kernel->TransformBody(body, cs.Inverse(), version);
    IBody* half = geomfuncs::MakeToolPart(kernel, body, split->GetSplitPlane(), false, &faces, &edges, version);
    if (!half) {
        DropLeftoverBody(body);
        return nullptr;
    }
    const double tol = GetGeometryManager()->GetModelingTolerance();
    // Picks the coordinate that is constant on the plane: plane 0 gives index 2, plane 1 gives
    // index 0, and other values give index 1.
    const int axis = split->GetSplitPlane() == 0 ? 2 : split->GetSplitPlane() == 1 ? 0 : 1;
    std::vector<FaceHandle> all;
    half->GetFaceHandles(all);
    bool onPlane = false;
    for (auto& face : all) {
        CPos3D low, high;
        // A planar face lies on the cut when both ends of its box are within the tolerance of zero
        // on that axis. With a tolerance of 0.001, a box from -0.0002 to 0.0003 passes, while one
        // from 0 to 5 fails at its high end.
        if (!face->IsPlanar() || !face->GetBoundingBox(low, high) || std::fabs(low[axis]) > tol ||
            std::fabs(high[axis]) > tol)
            continue;
        onPlane = true;
        std::vector<EdgeHandle> faceEdges;
        std::vector<VertexHandle> faceVertices;
        face->GetEdgeHandles(faceEdges);
        face->GetVertexHandles(faceVertices);
        // The edges and vertices around the cut face lie on the plane as well, so they lose their
        // IDs together with it.
        for (auto& e : faceEdges)
            e->SetID(id::invalidID);
        for (auto& v : faceVertices)
            v->SetID(id::invalidID);
        face->SetID(id::invalidID);
    }
    // With no face found on the plane, the new entities cannot be picked out by position, so the
    // reset is applied to the half as a whole.
    if (!onPlane)
        geomfuncs::ResetEntityIDs(half, true);
    // An assignment is used here only as a sign that the cut touched the face: the ID is cleared
    // and the assigned one is not written, the opposite of what a boolean does with its lists.
    for (auto& face : all)
        if (faces.FindID(face.get()) != id::invalidID)
            face->SetID(id::invalidID);
    std::vector<EdgeHandle> allEdges;
    half->GetEdgeHandles(allEdges);
    for (auto& edge : allEdges)
        if (edges.FindID(edge.get()) != id::invalidID)
            edge->SetID(id::invalidID);
    // Moved back before the identity is filled, so that the identity sees the half in its final
    // place.
    kernel->TransformBody(half, cs, version);
    identity->ApplyAfterEvaluation(half);
    return half;
}

void CSplitFromOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_splitToOpnId = map.MapOperationID(static_cast<int>(m_splitToOpnId));
}

io::ReadError CSplitFromOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"SplitToOpnId", m_splitToOpnId);
    // The plane, the side and the version come from the split-to, so without its ID this operation
    // cannot be evaluated. The user is told and kBadValue is added to the errors already
    // collected.
    if (m_splitToOpnId == id::invalidID) {
        TAV_ASSERT_TEXT(false, "m_splitToOpnId != id::invalidID");
        if (IMessageManager* mm = GetDesktopMessageManager())
            mm->AddMessage(TarvexMessage(4, kGeometryMessageCatalog, kMsgSplitWithoutSplitTo, -1, 6));
        err += io::kBadValue;
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}
