/*
 * Takes the chosen faces or edges off the parent's body and shares the resulting bodies out to the
 * operations that head the new parts. The To side does all the kernel work and caches each piece
 * in the evaluation context under the ID of one From operation; the From side only picks up the
 * body stored under its own ID, so the To operation has to be evaluated first. The two sides are
 * linked by IDs alone, a list on the To side and a single ID on the From side, and both are
 * remapped and stored. The position in the list pairs a chosen entity with its From operation.
 */
#include "geometrycore/DetachOperations.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/FaceAndEdgeEditOperations.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/SeparateOperations.h"
#include "geometrycore/StitchOperation.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Keeps the order of the handles, on which the pairing of pieces with From operations rests. The
// pointers are borrowed, so the handle list has to outlive the kernel call that uses them.
template <class Raw, class Handle>
std::vector<Raw*> DetachedRaw(const std::vector<Handle>& handles)
{
    std::vector<Raw*> raw;
    for (const Handle& h : handles)
        raw.push_back(h.get());
    return raw;
}
} // namespace

CDetachToOperation::CDetachToOperation(long id, int operationType, IOperationsManager* oprnsMgr)
    : CLocalOperation(id, operationType, oprnsMgr, nullptr)
{
}

void CDetachToOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CLocalOperation::ApplyIDMap(map);
    // Each ID is mapped in place and keeps its index, so the pairing with the chosen faces or
    // edges survives the renumbering.
    for (int& id : m_detachFromOpnIDs)
        id = map.MapOperationID(id);
}

bool CDetachToOperation::ReevaluateFromPartBody(COperationEvaluationContext& context)
{
    // The body registered under this operation's ID is dropped and the answer is false in every
    // case; pieces are made in MakeBody alone.
    DropRegisteredBody(context, static_cast<int>(GetID()));
    return false;
}

void CDetachToOperation::NotifyChildren(IBody* body, COperationEvaluationContext& context)
{
    // The From operations take their bodies from the cache, not from this body.
    const int fromType = DetachesFaces() ? kDetachFacesFrom : kDetachEdgesFrom;
    const ObjectList children = GetChildren();
    for (DependencyObject* child : children) {
        auto* object = dynamic_cast<CGeometryDependencyObject*>(child);
        if (!object)
            continue;
        // Being in the list decides whether a child is skipped; its type is only asserted. Other
        // children of this operation are still told of the new body.
        if (std::find(m_detachFromOpnIDs.begin(), m_detachFromOpnIDs.end(), static_cast<int>(object->GetID())) !=
            m_detachFromOpnIDs.end()) {
            TAV_ASSERT_TEXT(object->GetOperationType() == fromType, "geomObj->GetOperationType() == fromType");
            continue;
        }
        object->OnParentChanged(this, body, context);
    }
}

// Meant to be called once, with a list that isn't empty. The order has to be that of the chosen
// faces or edges, since MakeBody pairs the two lists by index.
void CDetachToOperation::SetDetachFromOperationIDs(const std::vector<int>& ids)
{
    TAV_ASSERT_TEXT(m_detachFromOpnIDs.empty(), "m_detachFacesFromOpnIDs.empty() == true");
    TAV_ASSERT_TEXT(!ids.empty(), "detachFacesFromOpnIDs.size() > 0");
    m_detachFromOpnIDs = ids;
}

// Once the parent's body is taken, each path either returns it or drops it. For chosen faces {12,
// 15} and From IDs {40, 41}, the first piece is cached under 40 and the second under 41, and the
// body without those faces is returned.
IBody* CDetachToOperation::MakeBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(instance && kernel, "mgrInst && nativeKernel");
    IBody* body = TakeParentBody(context);
    TAV_ASSERT_TEXT(body, "body");
    // At most one cast succeeds. Parameters that are missing or of the other kind leave ids null,
    // which the check below turns into a failure.
    const auto* faceParams = dynamic_cast<const CDetachFacesToParameters*>(m_oprnParams.get());
    const auto* edgeParams = dynamic_cast<const CDetachEdgesToParameters*>(m_oprnParams.get());
    const std::vector<int>* ids = DetachesFaces() ? (faceParams ? &faceParams->GetFacesToDetach() : nullptr)
                                                  : (edgeParams ? &edgeParams->GetEdgesToDetach() : nullptr);
    // A count of chosen entities other than the From operations' never indexes past either list.
    if (!body || !kernel || !ids || ids->size() != m_detachFromOpnIDs.size()) {
        TAV_ASSERT_TEXT(!ids || ids->size() == m_detachFromOpnIDs.size(),
                        "allEdgeIDs.size() == m_detachEdgesFromOpnIDs.size()");
        DropOperationBody(body);
        return nullptr;
    }
    // m_oprnParams can't be null here, because ids points into it.
    const int version = m_oprnParams->GetKernelVersion();
    std::vector<IBody*> pieces;
    bool detached = false;
    if (DetachesFaces()) {
        std::vector<FaceHandle> faces;
        // One face that can't be found fails the whole operation; the kernel hasn't been called
        // yet, so there are no pieces to drop.
        if (!PickFacesByID(*body, *ids, faces)) {
            DropOperationBody(body);
            PostLocalOperationError(kMsgFaceNotOnBody);
            return nullptr;
        }
        detached = kernel->DetachFaces(DetachedRaw<IFace>(faces), pieces, version);
    } else {
        std::vector<EdgeHandle> edges;
        if (!PickEdgesByID(*body, *ids, edges)) {
            DropOperationBody(body);
            // The message is built here because it carries the part name and the command name.
            // Without a geometry manager the part name is empty, and without a message manager
            // nothing is posted; the result is null either way.
            if (IMessageManager* mm = GetDesktopMessageManager()) {
                TarvexMessage message(1, kGeometryMessageCatalog, kMsgEdgeNotOnBody);
                IGeometryCoreManager* mgr = GetGeometryManager();
                message.AddArg(mgr ? mgr->GetPartName(edgeParams->GetPartID()) : AString());
                message.AddArg(GetCommandName());
                mm->AddMessage(message);
            }
            return nullptr;
        }
        detached = kernel->DetachEdges(DetachedRaw<IEdge>(edges), pieces, version);
    }
    // The handles went with their lists, before the body can go.
    if (!detached || pieces.size() != m_detachFromOpnIDs.size()) {
        for (IBody* piece : pieces)
            DropOperationBody(piece);
        DropOperationBody(body);
        return nullptr;
    }
    // The cache key is the From operation's ID, the same one its own MakeBody asks for.
    for (size_t i = 0; i < pieces.size(); ++i)
        context.CacheBody(m_detachFromOpnIDs[i], pieces[i], id::invalidID);
    return body;
}

io::ReadError CDetachToOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CLocalOperation::DoDataExchange(block, reading, context);
    // The stored name depends on the operation type, which the constructor has fixed before any
    // reading starts.
    err += io::DoDataExchange(block, reading, DetachesFaces() ? L"DetachFacesFromOpnIDs" : L"DetachEdgesFromOpnIDs",
                              m_detachFromOpnIDs);
    TAV_ASSERT_TEXT(!m_detachFromOpnIDs.empty(), "!m_detachFromOpnIDs.empty()");
    // The status is cleared first, so that what gets recorded is the merged error of the base
    // class and the ID list.
    ClearReadStatus();
    RecordError(err);
    return err;
}

CDetachFacesToOperation::CDetachFacesToOperation(long id, IOperationsManager* oprnsMgr)
    : CDetachToOperation(id, kDetachFaces, oprnsMgr)
{
}

COperationParameter* CDetachFacesToOperation::CreateParameters()
{
    return new CDetachFacesToParameters(GetGeometryManager(), id::invalidID);
}

CDetachFacesToParameters* CDetachFacesToOperation::GetParameterValues() const
{
    // Null when there are no parameters yet or they are of another class.
    return dynamic_cast<CDetachFacesToParameters*>(m_oprnParams.get());
}

CDetachEdgesToOperation::CDetachEdgesToOperation(long id, IOperationsManager* oprnsMgr)
    : CDetachToOperation(id, kDetachEdges, oprnsMgr)
{
}

COperationParameter* CDetachEdgesToOperation::CreateParameters()
{
    return new CDetachEdgesToParameters(GetGeometryManager(), id::invalidID);
}

CDetachEdgesToParameters* CDetachEdgesToOperation::GetParameterValues() const
{
    return dynamic_cast<CDetachEdgesToParameters*>(m_oprnParams.get());
}

CDetachFromOperation::CDetachFromOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                           long detachToID)
    : CGeometryOperation(kOperationKind, id, operationType, oprnsMgr, nullptr), m_detachToOperationID(detachToID)
{
}

void CDetachFromOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // The link back to the To operation has to go through the same map as that operation's own ID,
    // or GetDetachToParameters would look up the old number.
    m_detachToOperationID = map.MapOperationID(static_cast<int>(m_detachToOperationID));
}

COperationParameter* CDetachFromOperation::CreateParameters()
{
    // Any type other than kDetachFacesFrom gets the edge parameters; the two derived classes pass
    // only the two From types.
    if (GetOperationType() == kDetachFacesFrom)
        return new CDetachFacesFromParameters(GetGeometryManager(), -1);
    return new CDetachEdgesFromParameters(GetGeometryManager(), -1);
}

IBody* CDetachFromOperation::MakeBody(COperationEvaluationContext& context)
{
    return TakeHandedOverBody(context, static_cast<int>(GetID()));
}

COperationIdentity* CDetachFromOperation::MakeIdentity(IBody* body)
{
    COperationIdentity* identity = nullptr;
    if (GetOperationType() == kDetachFacesFrom)
        identity = new CDetachFacesFromOperationIdentity(m_oprnsMgr);
    else
        identity = new CDetachEdgesFromOperationIdentity(m_oprnsMgr);
    // Without a body the identity is still made and returned, but nothing is applied to it.
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

io::ReadError CDetachFromOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"DetachToOpnId", m_detachToOperationID);
    ClearReadStatus();
    RecordError(err);
    return err;
}

CDetachFacesFromOperation::CDetachFacesFromOperation(long id, IOperationsManager* oprnsMgr, long detachToID)
    : CDetachFromOperation(id, kDetachFacesFrom, oprnsMgr, detachToID)
{
}

CDetachFacesToParameters* CDetachFacesFromOperation::GetDetachToParameters() const
{
    // No manager, an unknown ID and an operation of another class all end in null, so callers have
    // to check the result.
    auto* to = dynamic_cast<CDetachFacesToOperation*>(
        m_oprnsMgr ? m_oprnsMgr->FindDependencyObject(static_cast<int>(GetDetachToOperationID())) : nullptr);
    TAV_ASSERT_TEXT(to, "detachFacesToOper");
    return to ? to->GetParameterValues() : nullptr;
}

CDetachEdgesFromOperation::CDetachEdgesFromOperation(long id, IOperationsManager* oprnsMgr, long detachToID)
    : CDetachFromOperation(id, kDetachEdgesFrom, oprnsMgr, detachToID)
{
}

CDetachEdgesToParameters* CDetachEdgesFromOperation::GetDetachToParameters() const
{
    // The cast accepts only the edge operation; the ID of a face-detaching operation gives null
    // here.
    auto* to = dynamic_cast<CDetachEdgesToOperation*>(
        m_oprnsMgr ? m_oprnsMgr->FindDependencyObject(static_cast<int>(GetDetachToOperationID())) : nullptr);
    TAV_ASSERT_TEXT(to, "detachEdgesToOper");
    return to ? to->GetParameterValues() : nullptr;
}
