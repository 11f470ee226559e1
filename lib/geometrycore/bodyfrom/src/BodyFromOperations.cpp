/*
 * Makes new parts from single faces or edges of a source part, using one To operation that holds
 * the entity list and From operations that each take one entry of it. GetSourceBody follows the To
 * operation to the source part and remembers its last body operation. MakeBodyAndIdentityAgain
 * then caches a clone of that operation's body in the context, and MakeBody fetches the clone,
 * lets the subclass's MakeFromCopy build the new body from it and drops the clone. The two steps
 * have to use the same cache key: this operation's ID with m_lastPartOperationID.
 */
#include "geometrycore/BodyFromOperations.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/BodyFromEdgeFromOperationIdentity.h"
#include "geometrycore/BodyFromFaceFromOperationIdentity.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/SweepFaceAlongNormalFromOperationIdentity.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/DataExchange.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Message `id` of catalog 7 naming the entity ID.
void PostMissingEntity(int messageID, int entityID)
{
    // Without a message manager nothing is posted and the caller goes on. The ID may be
    // id::invalidID, which is what callers pass when the index lies outside the list.
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(1, kGeometryMessageCatalog, messageID);
        message.AddArg(AString::Format(L"%d", entityID));
        mm->AddMessage(message);
    }
}

// The entry of the list at the index; id::invalidID outside it.
int EntryAt(const std::vector<int>& list, int index)
{
    // The sign is tested before the cast, since -1 cast to size_t would become a huge number. With
    // the list {12, 40}, index 1 gives 40, while 2 and -1 give id::invalidID.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                  : id::invalidID;
}

// Returns the first match as a pointer borrowed from its handle, so the list has to outlive the
// use of the result. The null at the end is cast to the type the loop returns, because `auto*`
// needs one type for both returns; front() is not evaluated there, so an empty list is fine.
template <class Handle, class List>
auto* FindByID(const List& handles, int id)
{
    for (const Handle& h : handles)
        if (h->GetID() == id)
            return h.get();
    return static_cast<decltype(handles.front().get())>(nullptr);
}

} // namespace

// ---- To operations ----

CBodyFromFaceToOperation::CBodyFromFaceToOperation(long id, IOperationsManager* oprnsMgr, int operationType)
    : CBodyFromEntityToOperation(id, oprnsMgr, operationType, "bodyFromFaceToPrms")
{
}

// Deriving from the face operation lets FindFace accept this class as well; only the operation
// type and the parameters differ.
CSweepFaceAlongNormalToOperation::CSweepFaceAlongNormalToOperation(long id, IOperationsManager* oprnsMgr)
    : CBodyFromFaceToOperation(id, oprnsMgr, IGeometryOperationKinds::kSweepFaceAlongNormal)
{
}

// These parameters are read in two ways: FindFace takes the face list through the inherited
// GetParameterValues, and MakeFromCopy takes the length through GetSweepParameterValues. The
// object made here has to serve both.
COperationParameter* CSweepFaceAlongNormalToOperation::CreateParameters()
{
    return new CSweepFaceAlongNormalToParameters(GetGeometryManager(), id::invalidID, Units::kNoUnits);
}

CSweepFaceAlongNormalToParameters* CSweepFaceAlongNormalToOperation::GetSweepParameterValues() const
{
    return GetParametersAs<CSweepFaceAlongNormalToParameters>("sweepFaceAlongNormalToPrms");
}

CBodyFromEdgeToOperation::CBodyFromEdgeToOperation(long id, IOperationsManager* oprnsMgr)
    : CBodyFromEntityToOperation(id, oprnsMgr, IGeometryOperationKinds::kBodyFromEdge, "bodyFromEdgeToPrms")
{
}

// ---- the From side ----

CBodyFromEntityOperation::CBodyFromEntityOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                                   long toOperationID)
    : CGeometryOperation(kOperationKind, id, operationType, oprnsMgr, nullptr), m_toOperationID(toOperationID)
{
}

// Looks the operation up by ID at each call and keeps no pointer. Null means that the ID is unset,
// the manager is missing or the operation is not found; each caller has to handle it.
CGeometryDependencyObject* CBodyFromEntityOperation::FindToOperation() const
{
    TAV_ASSERT_TEXT(m_toOperationID != id::invalidID, "m_bodyFromFaceToOperationID != id::invalidID");
    CGeometryDependencyObject* to = m_oprnsMgr && m_toOperationID != id::invalidID
                                        ? m_oprnsMgr->FindDependencyObject(static_cast<int>(m_toOperationID))
                                        : nullptr;
    TAV_ASSERT_TEXT(to, "depObj");
    return to;
}

IBody* CBodyFromEntityOperation::GetSourceBody(const COperationParameter* parameters)
{
    TAV_ASSERT_TEXT(m_lastPartOperationID == id::invalidID, "m_lastPartOperationID == id::invalidID");
    CGeometryDependencyObject* to = FindToOperation();
    // The source part is not stored in this operation: its ID comes from the To operation's
    // parameters.
    auto* toParams = to ? dynamic_cast<const CLocalOperationParameters*>(to->GetParameterRecord()) : nullptr;
    IHistoryPart* source = toParams && m_oprnsMgr ? m_oprnsMgr->FindPart(toParams->GetPartID(), false) : nullptr;
    TAV_ASSERT_TEXT(source, "sourcePart");
    CGeometryDependencyObject* last = source ? source->GetLastBodyOperation() : nullptr;
    // Fires only when the part was found but has no body operation, so a missing part is not
    // reported a second time.
    TAV_ASSERT_TEXT(!source || last, "sourceLastOper");
    if (!last)
        return nullptr;
    // Has to be set before the evaluation, because MakeBodyAndIdentityAgain finds the source body
    // by this ID. It is also stored with the operation, so it stays fixed after this first
    // evaluation.
    m_lastPartOperationID = last->GetID();
    return EvaluateWithParameters(parameters);
}

IBody* CBodyFromEntityOperation::MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                                          COperationEvaluationContext& context)
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    // The source body is taken from the main instance, not from the instance of the context.
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    IBody* body = main && m_lastPartOperationID != id::invalidID
                      ? main->GetCachedBody(static_cast<int>(m_lastPartOperationID))
                      : nullptr;
    TAV_ASSERT_TEXT(body, "body");
    INativeKernel* kernel = context.GetNativeKernel();
    if (body && kernel) {
        // The clone is what MakeBody later consumes and drops, so the source part keeps its own
        // body. When cloning fails nothing is cached here.
        if (IBody* copy = kernel->CloneBody(body, 0, -1))
            context.CacheBody(GetID(), copy, static_cast<int>(m_lastPartOperationID));
    }
    return MakeBodyAndIdentity(identity, context);
}

IBody* CBodyFromEntityOperation::MakeBody(COperationEvaluationContext& context)
{
    const int key = static_cast<int>(m_lastPartOperationID);
    // The cached body is fetched only if the context has this operation evaluated under the same
    // key, the pair MakeBodyAndIdentityAgain used. Otherwise there is nothing to cut from and the
    // result is null.
    IBody* copy = context.IsEvaluated(GetID(), key) ? context.GetCachedBody(GetID(), key) : nullptr;
    TAV_ASSERT_TEXT(copy, "body");
    if (!copy)
        return nullptr;
    // Handles to the clone's faces or edges are local to MakeFromCopy, so they are gone before the
    // clone is dropped. The drop happens whether or not a body was made; `made` must therefore not
    // depend on the clone.
    IBody* made = MakeFromCopy(copy, EntityIndex(), context);
    DropLeftoverBody(copy);
    return made;
}

void CBodyFromEntityOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // Both IDs refer to other operations and have to follow the map, or the list and the source
    // body would be looked up under the old numbers.
    for (long* id : {&m_toOperationID, &m_lastPartOperationID})
        *id = map.MapOperationID(static_cast<int>(*id));
}

io::ReadError CBodyFromEntityOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    TAV_ASSERT_TEXT(reading || m_toOperationID != id::invalidID, "m_toOperationID != id::invalidID");
    // The key comes from the subclass, so each kind of operation stores its link under a name of
    // its own. A changed key would no longer match data already written.
    err += io::DoDataExchange(block, reading, ToOperationKey(), m_toOperationID);
    err += io::DoDataExchange(block, reading, L"SourceOperationID", m_lastPartOperationID);
    // A From operation cannot find its list without the To operation, so a read that leaves this
    // ID unset counts as a bad value. SourceOperationID has no such check.
    if (reading && m_toOperationID == id::invalidID) {
        TAV_ASSERT_TEXT(false, "m_toOperationID != id::invalidID");
        err += io::kBadValue;
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- body from face ----

CBodyFromFaceFromOperation::CBodyFromFaceFromOperation(long id, IOperationsManager* oprnsMgr, long toOperationID,
                                                       int operationType)
    : CBodyFromEntityOperation(id, operationType, oprnsMgr, toOperationID)
{
}

COperationParameter* CBodyFromFaceFromOperation::CreateParameters()
{
    return new CBodyFromFaceFromParameters(GetGeometryManager(), -1);
}

// The identity is applied at once when a body is given; with null it is only created. The caller
// owns the result.
COperationIdentity* CBodyFromFaceFromOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CBodyFromFaceFromOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

int CBodyFromFaceFromOperation::EntityIndex() const
{
    auto* params = dynamic_cast<const CDetachFacesFromParameters*>(GetParameterRecord());
    // The -1 for parameters of another class lies outside any list, so EntryAt turns it into
    // id::invalidID and no body is made.
    return params ? params->GetWhichFace() : -1;
}

IFace* CBodyFromFaceFromOperation::FindFace(IBody* copy, int index, std::vector<FaceHandle>& faces, int& version) const
{
    auto* to = dynamic_cast<CBodyFromFaceToOperation*>(FindToOperation());
    // Fires only for an operation of the wrong class; FindToOperation has already asserted when
    // there is none.
    TAV_ASSERT_TEXT(!FindToOperation() || to, "pBodyFromFaceToOprn");
    CBodyFromFaceToParameters* params = to ? to->GetParameterValues() : nullptr;
    if (!params)
        return nullptr;
    // Set only once the parameters are found, so callers start `version` with a value of their
    // own, -1.
    version = params->GetKernelVersion();
    const int faceID = EntryAt(params->GetFacesToDetach(), index);
    copy->GetFaceHandles(faces);
    // id::invalidID is not searched for, so a face that itself reported that ID could not be
    // picked by mistake. The message below is posted in this case too.
    IFace* face = faceID == id::invalidID ? nullptr : FindByID<FaceHandle>(faces, faceID);
    if (!face)
        PostMissingEntity(kMsgBodyFromFaceMissing, faceID);
    return face;
}

// Uses the kernel version from the To operation's parameters, which FindFace passes back. `faces`
// is declared here so that the handles keep the face alive during the kernel call.
IBody* CBodyFromFaceFromOperation::MakeFromCopy(IBody* copy, int index, COperationEvaluationContext& context)
{
    int version = -1;
    std::vector<FaceHandle> faces;
    IFace* face = FindFace(copy, index, faces, version);
    INativeKernel* kernel = context.GetNativeKernel();
    IBody* sheet = nullptr;
    // The pointer is set back to null on failure, so whatever the kernel may have written there is
    // not returned as a body.
    if (face && kernel && !kernel->MakeBodyFromFaces({face}, sheet, 1, version))
        sheet = nullptr;
    // The sheet is a part of its own: the source's IDs stay with the source.
    geomfuncs::ResetEntityIDs(sheet, true);
    return sheet;
}

// ---- sweep face along normal ----

CSweepFaceAlongNormalFromOperation::CSweepFaceAlongNormalFromOperation(long id, IOperationsManager* oprnsMgr,
                                                                       long toOperationID)
    : CBodyFromFaceFromOperation(id, oprnsMgr, toOperationID, IGeometryOperationKinds::kSweepFaceAlongNormalFrom)
{
}

COperationParameter* CSweepFaceAlongNormalFromOperation::CreateParameters()
{
    return new CSweepFaceAlongNormalFromParameters(GetGeometryManager(), -1);
}

// Needed although the base class has the same steps, because the identity has to be of this
// operation's own class.
COperationIdentity* CSweepFaceAlongNormalFromOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CSweepFaceAlongNormalFromOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CSweepFaceAlongNormalFromOperation::MakeFromCopy(IBody* copy, int index, COperationEvaluationContext& context)
{
    // Requires the sweep's own To operation, since a plain face list carries no length.
    auto* to = dynamic_cast<CSweepFaceAlongNormalToOperation*>(FindToOperation());
    TAV_ASSERT_TEXT(to, "pSweepFaceAlongNormalToOprn");
    CSweepFaceAlongNormalToParameters* params = to ? to->GetSweepParameterValues() : nullptr;
    IGeometryCoreManager* mgr = GetGeometryManager();
    INativeKernel* kernel = context.GetNativeKernel();
    if (!params || !mgr || !kernel)
        return nullptr;
    // The length may name design variables: the values of the instance
    // being evaluated.
    VariableValuesContext values(context.EvaluationValues());
    // Converted while `values` is in force, as a length given by variables would otherwise be read
    // without this instance's values.
    const double length = mgr->ConvertToModelUnits(params->GetLengthOfSweep());
    int version = -1;
    std::vector<FaceHandle> faces;
    IFace* face = FindFace(copy, index, faces, version);
    IBody* sheet = nullptr;
    // Success needs both a true result and a sheet, because the thickening below works on that
    // pointer.
    if (!face || !kernel->MakeBodyFromFaces({face}, sheet, 0, version) || !sheet)
        return nullptr;
    // The sheet is thickened in place, so `sheet` is the finished body afterwards. On failure it
    // belongs to no part yet and has to be dropped here; MakeBody drops only the clone.
    if (!kernel->ThickenSheet(sheet, length, false, version)) {
        DropLeftoverBody(sheet);
        return nullptr;
    }
    // Done after the thickening, so that it covers the whole finished body, including the entities
    // the thickening added.
    geomfuncs::ResetEntityIDs(sheet, true);
    return sheet;
}

// ---- body from edge ----

CBodyFromEdgeFromOperation::CBodyFromEdgeFromOperation(long id, IOperationsManager* oprnsMgr, long toOperationID)
    : CBodyFromEntityOperation(id, IGeometryOperationKinds::kBodyFromEdgeFrom, oprnsMgr, toOperationID)
{
}

COperationParameter* CBodyFromEdgeFromOperation::CreateParameters()
{
    return new CBodyFromEdgeFromParameters(GetGeometryManager(), -1);
}

COperationIdentity* CBodyFromEdgeFromOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CBodyFromEdgeFromOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

int CBodyFromEdgeFromOperation::EntityIndex() const
{
    auto* params = dynamic_cast<const CDetachEdgesFromParameters*>(GetParameterRecord());
    // As for faces, -1 means that there is no usable index and leads to no body.
    return params ? params->GetWhichEdge() : -1;
}

IBody* CBodyFromEdgeFromOperation::MakeFromCopy(IBody* copy, int index, COperationEvaluationContext& context)
{
    auto* to = dynamic_cast<CBodyFromEdgeToOperation*>(FindToOperation());
    TAV_ASSERT_TEXT(to, "pBodyFromEdgeToOprn");
    CBodyFromEdgeToParameters* params = to ? to->GetParameterValues() : nullptr;
    // The kernel version for the wire comes from this operation's own parameters, while the list
    // comes from the To operation; the face operations take both from the To operation.
    const COperationParameter* own = GetParameterRecord();
    INativeKernel* kernel = context.GetNativeKernel();
    if (!params || !kernel)
        return nullptr;
    const int edgeID = EntryAt(params->GetEdges(), index);
    std::vector<EdgeHandle> edges;
    copy->GetEdgeHandles(edges);
    // The edge is borrowed from `edges`, which has to stay in scope until the wire is made. With
    // the list {5, 8} and index 0 the edge with ID 5 is looked for in the clone.
    IEdge* edge = edgeID == id::invalidID ? nullptr : FindByID<EdgeHandle>(edges, edgeID);
    // Reached both when the clone has lost the edge and when the index is outside the list; in the
    // second case the message names id::invalidID.
    if (!edge) {
        PostMissingEntity(kMsgBodyFromEdgeMissing, edgeID);
        return nullptr;
    }
    IBody* wire = nullptr;
    // A true result without a wire counts as a failure too, so the ID reset below always has a
    // body to work on.
    if (!kernel->MakeWireFromEdge(wire, edge, own ? own->GetKernelVersion() : -1) || !wire)
        return nullptr;
    // The identity numbers everything of the wire.
    geomfuncs::ResetEntityIDs(wire, true);
    return wire;
}
