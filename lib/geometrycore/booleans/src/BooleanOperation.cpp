/*
 * Runs the five booleans through one shared sequence, with the kernel call left to each kind.
 * EvaluateWithParameters turns part IDs into operation IDs once; from then on MakeBodyAndIdentity
 * works from those stored IDs alone, so a regeneration or a reloaded file takes the same path.
 * Each tool goes through ApplyKernelBoolean, which edits the blank in place and fills the ID
 * records, and ResolveResultIDs then settles the IDs before the next tool is combined.
 * FinishResult and the identity run once, after the last tool. A failed step gives up the blank
 * and yields null.
 */
#include "geometrycore/BooleanOperation.h"

#include <algorithm>
#include <map>
#include <set>

#include "brixel/IBody.h"
#include "brixel/IDAssignments.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/BooleanOperationIdentity.h"
#include "geometrycore/EntityIDRepair.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Gives up a body that will not be handed on. Detaching comes first because the pointer must not
// be used after the release. Null is accepted and does nothing.
void DropBooleanBody(IBody* body)
{
    if (!body)
        return;
    body->DetachBody();
    body->ReleaseBody();
}

// Works for face and edge records alike, since both offer GetAssignments as pairs of entity and
// ID. A null entity asserts and is skipped, so the remaining pairs are still applied.
template <class Record>
void ApplyAssignedIDs(const Record& record)
{
    for (const auto& [entity, id] : record.GetAssignments()) {
        TAV_ASSERT_TEXT(entity, "editEntity");
        if (entity)
            entity->SetID(id);
    }
}

// An ID found in the set is replaced by id::invalidID; other entities keep theirs. The set comes
// from CollectToolIDs, which leaves out invalidID, so entities without an ID never match.
template <class Handle>
void ClearToolIDs(std::vector<Handle>& entities, const std::set<id::ID>& ids)
{
    for (auto& e : entities)
        if (ids.count(e->GetID()))
            e->SetID(id::invalidID);
}

// Adds to the set without emptying it, so the caller can gather faces, edges and vertices into one
// set by calling it in turn.
template <class Handle>
void CollectToolIDs(const std::vector<Handle>& entities, std::set<id::ID>& ids)
{
    for (const auto& e : entities)
        if (e->GetID() != id::invalidID)
            ids.insert(e->GetID());
}

} // namespace

// The blank ID stays invalid and the tool list empty until the first evaluation or a read fills
// them. Both of those assert that the tool list is still empty.
CBooleanOperation::CBooleanOperation(long id, int operationType, CGeomOperationsManager* oprnsMgr,
                                     CCoordinateSystem* referenceCS)
    : CConstructionObjectsOperation(id, operationType, oprnsMgr, referenceCS, kOperationKind),
      m_blankOperationID(id::invalidID)
{
}

CBooleanParameters* CBooleanOperation::GetBooleanParameters() const
{
    return dynamic_cast<CBooleanParameters*>(m_oprnParams.get());
}

// Passed to each kernel call of the booleans. The value comes from the operation's own parameters,
// and is -1 while there are none.
int CBooleanOperation::KernelVersion() const
{
    return m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
}

// Meant to run once per operation, as the two assertions state. Each lookup that fails returns
// null before any member is changed.
IBody* CBooleanOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    TAV_ASSERT_TEXT(m_blankOperationID == id::invalidID, "m_blankOperationID == id::invalidID");
    TAV_ASSERT_TEXT(m_toolOperationIDs.empty(), "m_toolOperationIDs.empty() == true");
    const auto* booleanParams = dynamic_cast<const CBooleanParameters*>(parameters);
    if (!booleanParams || !m_oprnsMgr)
        return nullptr;
    CPart* blank = m_oprnsMgr->FindPart(booleanParams->GetBlankPartID(), false);
    TAV_ASSERT_TEXT(blank, "editedPart");
    if (!blank)
        return nullptr;
    // The operation is fixed here, not the part: later evaluations fetch the body by this
    // operation's ID and do not ask the part again for its newest one.
    CGeometryDependencyObject* blankOperation = blank->GetLastBodyOperation();
    TAV_ASSERT_TEXT(blankOperation, "editedPartLastOper");
    if (!blankOperation)
        return nullptr;
    // Collected in a local list so that a missing tool part leaves the members untouched. The
    // order of GetToolParts is kept, and it is the order in which the tools are later combined.
    std::vector<int> tools;
    for (int toolID : booleanParams->GetToolParts()) {
        CPart* tool = m_oprnsMgr->FindPart(toolID, false);
        TAV_ASSERT_TEXT(tool, "toolPart");
        if (!tool)
            return nullptr;
        CGeometryDependencyObject* toolOperation = tool->GetLastBodyOperation();
        TAV_ASSERT_TEXT(toolOperation, "toolOper");
        if (!toolOperation)
            return nullptr;
        tools.push_back(toolOperation->GetID());
    }
    // Both members must be set before the base evaluates, because MakeBodyAndIdentity finds its
    // input bodies through them.
    m_blankOperationID = blankOperation->GetID();
    m_toolOperationIDs = std::move(tools);
    return CGeometryOperation::EvaluateWithParameters(parameters);
}

// The stored operation IDs are references to other operations, so they have to follow a
// renumbering; otherwise the next evaluation would look up bodies under old IDs. Tools are mapped
// in place, which keeps their order.
void CBooleanOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CConstructionObjectsOperation::ApplyIDMap(map);
    m_blankOperationID = map.MapOperationID(m_blankOperationID);
    for (int& id : m_toolOperationIDs)
        id = map.MapOperationID(id);
}

// The identity starts empty, which is why a body is not expected here. MakeBodyAndIdentity fills
// it through ApplyAfterEvaluation once the result exists.
COperationIdentity* CBooleanOperation::MakeIdentity(IBody* body)
{
    TAV_ASSERT_TEXT(body == nullptr, "body == 0");
    return new CBooleanOperationIdentity(m_oprnsMgr);
}

// A suppressed boolean passes the blank's body through unchanged. The tool operations are not
// consulted, so no tool body is fetched or consumed. Without an instance the result is null.
IBody* CBooleanOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    CGeometryManagerInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(m_blankOperationID) : nullptr;
}

// The order matters: repeated IDs are cleared first and the records applied last. If a face split
// in two and both halves carry ID 12, both are cleared, and a record naming one half can then give
// it 12 again. Applied the other way round, that assignment could be wiped as a repeat.
void CBooleanOperation::ResolveResultIDs(IBody* blank, const CFaceIDAssignments& faceIDs,
                                         const CEdgeIDAssignments& edgeIDs)
{
    std::vector<FaceHandle> faces;
    blank->GetFaceHandles(faces);
    ClearRepeatedIDs(faces);
    std::vector<EdgeHandle> edges;
    blank->GetEdgeHandles(edges);
    ClearRepeatedIDs(edges);
    ApplyAssignedIDs(faceIDs);
    ApplyAssignedIDs(edgeIDs);
}

IBody* CBooleanOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                              COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    // Made before the blank is looked up, so the caller holds an identity even when the evaluation
    // returns null.
    identity.reset(MakeIdentity(nullptr));
    CGeometryManagerInstance* instance = context.GetInstance();
    IBody* blank = instance ? instance->GetBodyChecked(m_blankOperationID) : nullptr;
    TAV_ASSERT_TEXT(blank, "blankBody");
    if (!blank)
        return nullptr;
    // After a kernel failure the loop goes on, only to fetch and release the remaining tools. With
    // three tools and a failure at the second, the first has been combined, the second is detached
    // and released, the third is fetched, detached and released without a kernel call, and then
    // the blank is dropped.
    bool ok = true;
    for (int toolOperation : m_toolOperationIDs) {
        IBody* tool = instance->GetBodyChecked(toolOperation);
        TAV_ASSERT_TEXT(tool, "toolBody");
        if (!tool) {
            // The blank was already fetched for this evaluation and will not be returned, so it
            // has to be given up here.
            DropBooleanBody(blank);
            return nullptr;
        }
        // Fresh records for each tool, so one step's assignments are not applied again after the
        // next step.
        CFaceIDAssignments faceIDs;
        CEdgeIDAssignments edgeIDs;
        if (ok) {
            ok = ApplyKernelBoolean(context, tool, blank, faceIDs, edgeIDs);
            if (ok)
                ResolveResultIDs(blank, faceIDs, edgeIDs);
            else
                tool->DetachBody();
        } else {
            tool->DetachBody();
        }
        // Reached once for each fetched tool, whether it was combined, failed or was skipped, so
        // the kernel steps must not release the tool themselves.
        tool->ReleaseBody();
    }
    if (!ok) {
        DropBooleanBody(blank);
        return nullptr;
    }
    // Comes before the identity, so that new faces and edges are numbered on the finished body. It
    // also runs when there are no tools.
    FinishResult(blank, context);
    if (identity)
        identity->ApplyAfterEvaluation(blank);
    return blank;
}

io::ReadError CBooleanOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CConstructionObjectsOperation::DoDataExchange(block, reading, context);
    // The block stores a long while the member is an int, so the value passes through a local and
    // is copied back only when reading.
    long blankID = m_blankOperationID;
    err += io::DoDataExchange(block, reading, L"BlankOperation", blankID);
    int count = static_cast<int>(m_toolOperationIDs.size());
    err += io::DoDataExchange(block, reading, L"NumToolOperations", count);
    if (!reading) {
        io::CBlock_func& tools = block.AddFunction(L"ToolOperations");
        for (int id : m_toolOperationIDs)
            tools.AddUnnamed(static_cast<long>(id));
    } else {
        m_blankOperationID = static_cast<int>(blankID);
        TAV_ASSERT_TEXT(m_toolOperationIDs.empty(), "m_toolOperationIDs.empty() == true");
        m_toolOperationIDs.clear();
        // The list holds what the block stores, never more than the count
        // says: a damaged count neither allocates nor reads past the stored
        // arguments, and a mismatch is a read error.
        const io::CBlock_func* tools = block.FindNextFunction(L"ToolOperations");
        const size_t present = tools ? tools->UnnamedCount() : 0;
        // A negative count gives 0, so it is never cast to a huge unsigned size. A count of 5 with
        // 3 stored arguments reads 3; a count of 2 with 3 stored reads 2.
        const size_t wanted = count > 0 ? std::min(static_cast<size_t>(count), present) : 0;
        for (size_t i = 0; i < wanted; ++i) {
            long id = 0;
            // An unreadable argument is recorded as an error and left out, so the list can end up
            // shorter than the wanted number.
            if (!tools->QueryUnamedValue(i, id)) {
                err += io::kBadValue;
                continue;
            }
            m_toolOperationIDs.push_back(static_cast<int>(id));
        }
        // Catches what the clamping above hides: count 5 with 3 present reads three IDs and still
        // reports a bad value. A missing function counts as 0 present, which matches only a count
        // of 0.
        if (count < 0 || static_cast<size_t>(count) != present)
            err += io::kBadValue;
    }
    RecordError(err);
    return err;
}

// ---- unite ----

CUniteOperation::CUniteOperation(long id, CGeomOperationsManager* oprnsMgr)
    : CBooleanOperation(id, kUnite, oprnsMgr, nullptr)
{
}

// The defaults name no part: the ID is invalid until real parameters replace them. The units come
// from the geometry manager, with 90 as the fallback when there is none. The other booleans build
// their defaults the same way.
COperationParameter* CUniteOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CUniteParameters(mgr, mgr ? mgr->GetModelUnits() : 90, false, id::invalidID);
}

CUniteParameters* CUniteOperation::GetParameterValues() const
{
    return GetParametersAs<CUniteParameters>("unitePrms");
}

// The kernel changes the blank in place and writes the IDs it assigns into the two records; the
// caller applies them. A missing kernel counts as a failed step.
bool CUniteOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                         CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs)
{
    INativeKernel* kernel = context.GetNativeKernel();
    const bool ok = kernel && kernel->UniteBodies(tool, blank, &faceIDs, &edgeIDs, KernelVersion());
    TAV_ASSERT_TEXT(ok, "0");
    return ok;
}

// Runs once on the whole result rather than per tool. It passes no ID records, so whatever it
// changes is left to the identity, which is applied right after it.
bool CUniteOperation::FinishResult(IBody* result, COperationEvaluationContext& context)
{
    if (INativeKernel* kernel = context.GetNativeKernel())
        kernel->UniteAllBodies(result, KernelVersion());
    return true;
}

// ---- subtract ----

CSubtractOperation::CSubtractOperation(long id, CGeomOperationsManager* oprnsMgr)
    : CBooleanOperation(id, kSubstract, oprnsMgr, nullptr)
{
}

COperationParameter* CSubtractOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CSubtractParameters(mgr, mgr ? mgr->GetModelUnits() : 90, false, id::invalidID);
}

CSubtractParameters* CSubtractOperation::GetParameterValues() const
{
    return GetParametersAs<CSubtractParameters>("subtractPrms");
}

bool CSubtractOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                            CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs)
{
    TAV_ASSERT_TEXT(blank, "blankBody");
    TAV_ASSERT_TEXT(tool, "toolBody");
    if (!blank || !tool)
        return false;
    // Kind 3 is a solid and kind 2 a sheet. This case counts as success, because returning false
    // would make the caller drop the blank and lose the whole result.
    if (blank->GetKind() == 3 && tool->GetKind() == 2) {
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(0, 7, 239);
            CGeometryManager* mgr = GetGeometryManager();
            // The blank body's ID is used as the part ID, both for the name in the text and for
            // the entity the message acts on. Without a geometry manager the name is empty.
            message.AddArg(mgr ? mgr->GetPartName(static_cast<int>(blank->GetID())) : AString());
            SetMessageActionEntityID(message, static_cast<int>(blank->GetID()));
            mm->AddMessage(message);
        }
        // No kernel call takes the tool here, so it is detached by hand; the caller then releases
        // it as usual.
        tool->DetachBody();
        return true;
    }
    // Gathered before the kernel call, while the tool still has its own faces, edges and vertices.
    // One set serves all three kinds, so an ID carried by a tool face is also cleared from a
    // result edge or vertex.
    std::set<id::ID> toolIDs;
    {
        std::vector<FaceHandle> faces;
        tool->GetFaceHandles(faces);
        CollectToolIDs(faces, toolIDs);
        std::vector<EdgeHandle> edges;
        tool->GetEdgeHandles(edges);
        CollectToolIDs(edges, toolIDs);
        std::vector<VertexHandle> vertices;
        tool->GetVertexHandles(vertices);
        CollectToolIDs(vertices, toolIDs);
    }
    blank->Refresh();
    INativeKernel* kernel = context.GetNativeKernel();
    const bool ok = kernel && kernel->SubtractBodies(tool, blank, &faceIDs, &edgeIDs, KernelVersion());
    TAV_ASSERT_TEXT(ok, "0");
    if (!ok)
        return false;
    // Lists are fetched anew because the subtraction has changed the blank's topology. Clearing
    // happens before the caller applies the records, so an ID a record assigns survives even if
    // the tool carried it too.
    std::vector<FaceHandle> faces;
    blank->GetFaceHandles(faces);
    ClearToolIDs(faces, toolIDs);
    std::vector<EdgeHandle> edges;
    blank->GetEdgeHandles(edges);
    ClearToolIDs(edges, toolIDs);
    std::vector<VertexHandle> vertices;
    blank->GetVertexHandles(vertices);
    ClearToolIDs(vertices, toolIDs);
    blank->Refresh();
    return true;
}

// ---- intersect ----

CIntersectOperation::CIntersectOperation(long id, CGeomOperationsManager* oprnsMgr)
    : CBooleanOperation(id, kIntersect, oprnsMgr, nullptr)
{
}

COperationParameter* CIntersectOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CIntersectParameters(mgr, mgr ? mgr->GetModelUnits() : 90, false, id::invalidID);
}

CIntersectParameters* CIntersectOperation::GetParameterValues() const
{
    return GetParametersAs<CIntersectParameters>("intersectPrms");
}

// Same contract as the unite: the blank is edited in place, the records are filled for the caller,
// and false makes the caller drop the blank.
bool CIntersectOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                             CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs)
{
    INativeKernel* kernel = context.GetNativeKernel();
    const bool ok = kernel && kernel->IntersectBodies(tool, blank, &faceIDs, &edgeIDs, KernelVersion());
    TAV_ASSERT_TEXT(ok, "0");
    return ok;
}

// ---- imprint ----

CImprintOperation::CImprintOperation(long id, CGeomOperationsManager* oprnsMgr)
    : CBooleanOperation(id, kImprint, oprnsMgr, nullptr)
{
}

COperationParameter* CImprintOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CImprintParameters(mgr, mgr ? mgr->GetModelUnits() : 90, false, id::invalidID);
}

CImprintParameters* CImprintOperation::GetParameterValues() const
{
    return GetParametersAs<CImprintParameters>("imprintPrms");
}

// Only a missing kernel asserts here; an imprint the kernel refuses is reported through the return
// value alone.
bool CImprintOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                           CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs)
{
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    return kernel && kernel->ImprintBodies(tool, blank, &faceIDs, &edgeIDs, KernelVersion());
}

// ---- imprint by projection ----

CProjectOperation::CProjectOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CBooleanOperation(id, kImprintProjection, oprnsMgr, referenceCS)
{
}

COperationParameter* CProjectOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CProjectParameters(mgr, mgr ? mgr->GetModelUnits() : 90, false, id::invalidID, false);
}

CProjectParameters* CProjectOperation::GetParameterValues() const
{
    return GetParametersAs<CProjectParameters>("imprintPrms");
}

// Goes through the shared replacement, so the stored blank and tool operation IDs are not looked
// up again here.
bool CProjectOperation::SetParameterValues(const CProjectParameters& parameters)
{
    return ReplaceParameters(parameters);
}

// The record parameters stay unnamed because the projection call returns no assignments. The
// caller therefore applies empty records and only clears repeated IDs; new faces and edges get
// theirs from the identity.
bool CProjectOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                           CFaceIDAssignments&, CEdgeIDAssignments&)
{
    INativeKernel* kernel = context.GetNativeKernel();
    CGeometryManager* mgr = GetGeometryManager();
    CGeometryManagerInstance* instance = context.GetInstance();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    TAV_ASSERT_TEXT(mgr, "mainMgr");
    TAV_ASSERT_TEXT(instance, "mgrInst");
    CProjectParameters* params = GetParameterValues();
    if (!kernel || !mgr || !instance || !params)
        return false;
    VariableValues defaults;
    // Not named again below: it works by being in scope while the direction and distance are
    // converted, so it has to be declared before them. The defaults are used when the context does
    // not ask for the instance's values.
    VariableValuesContext values(context.UsesInstanceValues() ? instance->GetVariableValues() : defaults);
    Value dx, dy, dz;
    params->GetDirection(dx, dy, dz);
    CVec3D direction(mgr->ConvertToModelUnits(dx), mgr->ConvertToModelUnits(dy), mgr->ConvertToModelUnits(dz));
    const double distance = mgr->ConvertToModelUnits(params->GetDistance());
    // Scales to unit length, so the entered size has no effect: (0, 3, 4) has length 5 and becomes
    // (0, 0.6, 0.8). A zero vector is left as it is, which avoids dividing by zero.
    if (direction.Length() > 0)
        direction = direction * (1.0 / direction.Length());
    const CTransf3D* transform = m_referenceCS ? instance->FindCSTransform(m_referenceCS->GetID()) : nullptr;
    TAV_ASSERT_TEXT(transform, "transf1");
    // The direction is given in the reference coordinate system and is turned into the instance's
    // frame here. It is scaled to unit length again because a transform may change a vector's
    // length. The distance is not transformed.
    if (transform) {
        direction = transform->TransformVector(direction);
        if (direction.Length() > 0)
            direction = direction * (1.0 / direction.Length());
    }
    return kernel->ImprintProjection(tool, blank, params->GetNormalProjection(), direction, distance,
                                     KernelVersion());
}
