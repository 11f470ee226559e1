/*
 * Combines one blank body with a list of tool bodies and returns the blank, changed in place, as
 * the result. EvaluateWithParameters turns the part IDs of a parameter record into the IDs of the
 * operations that last made those parts' bodies; these operation IDs are what is stored, remapped
 * and used for lookup later. MakeBodyAndIdentity takes the bodies from the instance, calls the
 * derived kind's ApplyKernelBoolean once per tool and settles the face and edge IDs after each
 * one. FinishResult then runs once on the whole result. When a tool is missing or its boolean
 * fails, the bodies taken so far are registered with the instance again.
 */
#include "geometrycore/BooleanOperation.h"

#include <set>
#include <utility>
#include <vector>

#include "brixel/IBody.h"
#include "geomkernel/GeometryMessageIds.h"
#include "solidrautils/ISolidraIDMap.h"
#include "brixel/IDAssignments.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"


CBooleanOperation::CBooleanOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                     CCoordinateSystem* referenceCS)
    : CConstructionObjectsOperation(id, operationType, oprnsMgr, referenceCS, kOperationKind)
{
}

// The version comes from this operation's own parameters, so the kernel is asked to work as the
// operation was stored; -1 is passed when there are no parameters.
int CBooleanOperation::KernelVersion() const
{
    return m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
}

// Needs a fresh operation: tool IDs are appended, so IDs left from an earlier call would stay in
// the list and be applied again. The IDs have to be in place before the base class evaluates,
// because MakeBodyAndIdentity works from them and does not look at the part IDs. A null return for
// an unresolved tool leaves the blank's ID and the earlier tools' IDs set.
IBody* CBooleanOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    TAV_ASSERT_TEXT(m_blankOperationID == id::invalidID, "m_blankOperationID == id::invalidID");
    TAV_ASSERT_TEXT(m_toolOperationIDs.empty(), "m_toolOperationIDs.empty() == true");
    const auto* record = dynamic_cast<const CBooleanParameters*>(parameters);
    if (!record || !m_oprnsMgr)
        return nullptr;
    IHistoryPart* blank = m_oprnsMgr->FindPart(record->GetBlankPartID(), false);
    TAV_ASSERT_TEXT(blank, "editedPart");
    CGeometryDependencyObject* blankOp = blank ? blank->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(!blank || blankOp, "editedPartLastOper");
    if (!blankOp)
        return nullptr;
    // The operation is pinned here. Later operations on the same part do not change which body
    // this boolean starts from.
    m_blankOperationID = blankOp->GetID();
    for (int toolID : record->GetToolParts()) {
        IHistoryPart* tool = m_oprnsMgr->FindPart(toolID, false);
        TAV_ASSERT_TEXT(tool, "toolPart");
        CGeometryDependencyObject* toolOp = tool ? tool->GetLastBodyOperation() : nullptr;
        TAV_ASSERT_TEXT(!tool || toolOp, "toolOper");
        if (!toolOp)
            return nullptr;
        m_toolOperationIDs.push_back(toolOp->GetID());
    }
    return CGeometryOperation::EvaluateWithParameters(parameters);
}

// The identity starts empty because it is made before there is a final body; MakeBodyAndIdentity
// fills it through ApplyAfterEvaluation at its end.
COperationIdentity* CBooleanOperation::MakeIdentity(IBody* body)
{
    TAV_ASSERT_TEXT(!body, "body == 0");
    return new CBooleanOperationIdentity(m_oprnsMgr);
}

// A suppressed boolean hands on the blank's body as it is. The tools are not fetched, so they stay
// with the instance.
IBody* CBooleanOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(static_cast<int>(m_blankOperationID)) : nullptr;
}

// The order matters: repeated IDs are cleared first and the kernel's assignments are written
// afterwards, so the clearing cannot wipe an ID just assigned. If two faces both carry 12 and the
// kernel assigns 40 to one of them, both lose 12 and that one ends with 40.
void CBooleanOperation::ResolveResultIDs(IBody* body, const CFaceIDAssignments& faces,
                                         const CEdgeIDAssignments& edges)
{
    Geom3dAlgorithms::ClearDuplicateEntityIDs(body, false);
    for (const auto& [face, id] : faces.GetAssignments())
        face->SetID(id);
    for (const auto& [edge, id] : edges.GetAssignments())
        edge->SetID(id);
}

// The tools work one after another on the same blank. With blank 20 and tools 21 and 22, the body
// of 21 changes the body of 20, the IDs are settled, and 22 then meets that changed body. The
// pointer returned is the blank's own.
IBody* CBooleanOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                              COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    IModelInstance* instance = context.GetInstance();
    IBody* blank = instance ? instance->GetBodyChecked(static_cast<int>(m_blankOperationID)) : nullptr;
    TAV_ASSERT_TEXT(blank, "blankBody");
    if (!blank)
        return nullptr;
    // The tools taken, held until the end: a boolean that fails gives the
    // instance back every body it took (what the kernel changed of them
    // before it failed comes back with the kernel journal when the command
    // is taken back).
    std::vector<std::pair<int, IBody*>> tools;
    // The list is captured by reference and read at the time of the call. If the second of three
    // tools fails in the kernel, the blank and two tools go back; the third was not taken yet.
    const auto giveBack = [&] {
        instance->RegisterBody(static_cast<int>(m_blankOperationID), blank, false);
        for (const auto& [operationID, tool] : tools)
            instance->RegisterBody(operationID, tool, false);
    };
    // Starts as true so that an empty tool list is no failure: the blank then goes straight to
    // FinishResult and gets its identity.
    bool success = true;
    for (long toolID : m_toolOperationIDs) {
        IBody* tool = instance->GetBodyChecked(static_cast<int>(toolID));
        TAV_ASSERT_TEXT(tool, "toolBody");
        if (!tool) {
            giveBack();
            return nullptr;
        }
        // Recorded before the kernel is called, so that the tool whose boolean fails is given back
        // too.
        tools.emplace_back(static_cast<int>(toolID), tool);
        // New lists for each tool, so that ResolveResultIDs writes just what this boolean assigned
        // and no entry of an earlier tool is applied a second time.
        CFaceIDAssignments faces;
        CEdgeIDAssignments edges;
        success = ApplyKernelBoolean(context, tool, blank, faces, edges);
        if (!success)
            break;
        ResolveResultIDs(blank, faces, edges);
    }
    if (!success) {
        giveBack();
        return nullptr;
    }
    // The tools are released only once the whole list has succeeded. Released inside the loop, an
    // earlier tool could not be given back when a later one fails.
    for (const auto& [operationID, tool] : tools)
        tool->ReleaseBody();
    FinishResult(blank, context);
    // A union then merges the body's overlapping lumps, which can split an
    // edge in two: the pieces carry its ID, and no entity keeps a repeated one.
    Geom3dAlgorithms::ClearDuplicateEntityIDs(blank, false);
    // Comes last, so that the identity is taken from the IDs that remain after the final clearing.
    identity->ApplyAfterEvaluation(blank);
    return blank;
}

// The IDs are replaced in place, which keeps the order of the tools. An ID left out here would
// make the later body lookup use a number from before the mapping.
void CBooleanOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_blankOperationID = map.MapOperationID(static_cast<int>(m_blankOperationID));
    for (long& id : m_toolOperationIDs)
        id = map.MapOperationID(static_cast<int>(id));
}

// The tool count is stored beside the list and serves as a check when reading. A count of 3 with 2
// stored IDs keeps 2 and reports kPartlyRead; a count of 2 with 3 stored keeps the first 2 and
// reports the same. A missing list, or an item that is no function, gives no tools and
// kKeyNotFound.
io::ReadError CBooleanOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"BlankOperation", m_blankOperationID);
    int count = static_cast<int>(m_toolOperationIDs.size());
    err += io::DoDataExchange(block, reading, L"NumToolOperations", count);
    if (reading) {
        TAV_ASSERT_TEXT(m_toolOperationIDs.empty(), "m_toolOperationIDs.empty() == true");
        m_toolOperationIDs.clear();
        const io::CBlock_item* item = block.Find(L"ToolOperations");
        const io::CBlock_func* tools = item ? item->GetIfFunction() : nullptr;
        // The list holds what the function gives, never more than stored.
        const int stored = tools ? static_cast<int>(tools->UnnamedCount()) : 0;
        for (int i = 0; i < std::min(count, stored); ++i) {
            long id = 0;
            tools->QueryUnamedValue(static_cast<size_t>(i), id);
            m_toolOperationIDs.push_back(id);
        }
        if (!tools)
            err += io::kKeyNotFound;
        // A count that disagrees with the stored list is reported; the
        // operation keeps the IDs that are there.
        else if (count != stored)
            err += io::kPartlyRead;
    } else {
        io::CBlock_func& tools = block.AddFunction(L"ToolOperations");
        for (long id : m_toolOperationIDs)
            tools.AddUnnamed(id);
    }
    // The base class's result is already part of err, so the status is cleared and then recorded
    // once for the whole exchange.
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- kinds ----

COperationParameter* CUniteOperation::CreateParameters()
{
    // Without a manager the record is still made, with kNoUnits as its units; its ID argument
    // starts out invalid.
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CUniteParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, false, id::invalidID);
}

// A false result goes straight to MakeBodyAndIdentity, which stops at this tool and gives the
// bodies back.
bool CUniteOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                         CFaceIDAssignments& faces, CEdgeIDAssignments& edges)
{
    INativeKernel* kernel = context.GetNativeKernel();
    // A union the kernel refuses fails the evaluation; it is no fault.
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    return kernel && kernel->UniteBodies(tool, blank, &faces, &edges, KernelVersion());
}

// Works on the result of the whole tool list, so lumps that came from different tools can be
// merged with each other. The kernel test matters for an empty list, where ApplyKernelBoolean has
// not already required a kernel.
void CUniteOperation::FinishResult(IBody* body, COperationEvaluationContext& context)
{
    if (INativeKernel* kernel = context.GetNativeKernel())
        kernel->UniteAllBodies(body, KernelVersion());
}

COperationParameter* CSubtractOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CSubtractParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, false, id::invalidID);
}

// Besides subtracting, this strips the tool's IDs from the result. If the tool carries 5 and 6 and
// the cut blank has faces 1, 2 and 6, they become 1, 2 and invalid. The caller's ResolveResultIDs
// runs afterwards and can still give the third face an assigned ID.
bool CSubtractOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                            CFaceIDAssignments& faces, CEdgeIDAssignments& edges)
{
    TAV_ASSERT_TEXT(blank, "blankBody");
    TAV_ASSERT_TEXT(tool, "toolBody");
    INativeKernel* kernel = context.GetNativeKernel();
    if (!blank || !tool || !kernel)
        return false;
    // A sheet encloses no volume to take from a solid, so this tool is skipped with a message. The
    // answer is true so that the remaining tools are still applied; both assignment lists stay
    // empty, and the caller then just clears repeated IDs.
    if (blank->GetKind() == IBody::kSolid && tool->GetKind() == IBody::kSheet) {
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(0, kGeometryMessageCatalog, kMsgSheetToolIgnored, -1, 6);
            IGeometryCoreManager* mgr = GetGeometryManager();
            message.AddArg(mgr ? mgr->GetPartName(blank->GetID()) : AString());
            message.SetHasAction(true);
            message.SetMessageElementType(2);
            message.SetActionParam1(AString::Format(L"%d", blank->GetID()));
            mm->AddMessage(message);
        }
        tool->DetachBody();
        return true;
    }
    // The IDs the tool carries; nothing of the result keeps one of them. The
    // IDs are read and written by kind at once, without a handle per entity
    // of the (possibly large) result.
    std::set<id::ID> toolIDs;
    std::vector<id::ID> ids;
    std::vector<std::pair<int, AString>> names;
    constexpr IBody::EntityKind kinds[] = {IBody::kFaces, IBody::kEdges, IBody::kVertices};
    // Gathered before the subtraction, while the tool is still whole.
    for (IBody::EntityKind kind : kinds) {
        tool->GetEntityIDs(kind, ids, names);
        toolIDs.insert(ids.begin(), ids.end());
    }
    // Entities without an ID put the invalid one into the set. Left there, it would match each
    // blank entity that has no ID and force a write that changes nothing.
    toolIDs.erase(id::invalidID);
    blank->Refresh();
    // A tool that takes the whole blank (an edit made the two bodies alike)
    // leaves nothing: a user's case, the evaluation fails with the kernel's
    // message, not a fault.
    if (!kernel->SubtractBodies(tool, blank, &faces, &edges, KernelVersion()))
        return false;
    for (IBody::EntityKind kind : kinds) {
        blank->GetEntityIDs(kind, ids, names);
        bool cleared = false;
        // Matching is by value against one set for the three kinds, so a blank edge is cleared
        // even if the tool used that ID on a face. Entries are overwritten and not erased, because
        // SetEntityIDs gets the list back in the order it was read.
        for (id::ID& id : ids)
            if (toolIDs.count(id)) {
                id = id::invalidID;
                cleared = true;
            }
        if (cleared)
            blank->SetEntityIDs(kind, ids);
    }
    blank->Refresh();
    return true;
}

COperationParameter* CIntersectOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CIntersectParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, false, id::invalidID);
}

// Further tools narrow the result: with two tools the blank ends as the space common to the three
// bodies.
bool CIntersectOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                             CFaceIDAssignments& faces, CEdgeIDAssignments& edges)
{
    INativeKernel* kernel = context.GetNativeKernel();
    // Bodies that give no result (disjoint ones for an intersection) are a
    // user's case, not a fault: the evaluation fails with the kernel's message.
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    return kernel && kernel->IntersectBodies(tool, blank, &faces, &edges, KernelVersion());
}

COperationParameter* CImprintOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CImprintParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, false, id::invalidID);
}

CImprintParameters* CImprintOperation::GetParameterValues() const
{
    return GetParametersAs<CImprintParameters>("imprintPrms");
}

// Unlike the subtraction, nothing here strips the tool's IDs. The IDs of the result rest on the
// kernel's assignments and on the clearing of duplicates in ResolveResultIDs.
bool CImprintOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                           CFaceIDAssignments& faces, CEdgeIDAssignments& edges)
{
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    return kernel && kernel->ImprintBodies(tool, blank, &faces, &edges, KernelVersion());
}

COperationParameter* CProjectOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CProjectParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, false, id::invalidID, false);
}

CProjectParameters* CProjectOperation::GetParameterValues() const
{
    return GetParametersAs<CProjectParameters>("imprintPrms");
}

bool CProjectOperation::SetParameterValues(const CProjectParameters& parameters)
{
    return ReplaceParameters(parameters);
}

// The assignment lists are left unfilled because ImprintProjection is not given them, so
// ResolveResultIDs has only repeated IDs to clear afterwards.
bool CProjectOperation::ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                           CFaceIDAssignments&, CEdgeIDAssignments&)
{
    INativeKernel* kernel = context.GetNativeKernel();
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* instance = context.GetInstance();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    TAV_ASSERT_TEXT(mgr, "mainMgr");
    TAV_ASSERT_TEXT(instance, "mgrInst");
    CProjectParameters* params = GetParameterValues();
    if (!kernel || !mgr || !instance || !params)
        return false;
    const VariableValues defaults;
    // Not used by name below: it takes effect by being alive, so it has to stand before the
    // parameters are read and converted.
    VariableValuesContext values(context.UsesInstanceValues() ? instance->GetVariableValues() : defaults);
    Value dx, dy, dz;
    params->GetDirection(dx, dy, dz);
    CVec3D direction(mgr->ConvertToModelUnits(dx), mgr->ConvertToModelUnits(dy), mgr->ConvertToModelUnits(dz));
    const double distance = mgr->ConvertToModelUnits(params->GetDistance());
    // The test avoids a division by zero; a zero vector is passed on as zero. A direction of (0,
    // 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    if (direction.Length() > 0)
        direction = direction * (1.0 / direction.Length());
    // The direction is given in the reference coordinate system; without its
    // transform in the instance it is taken as it stands.
    const ICoordinateSystem* cs = GetReferenceCoordinateSystemConst();
    const CTransf3D* transform = cs ? instance->FindCSTransform(cs->GetID()) : nullptr;
    TAV_ASSERT_TEXT(transform, "transf1");
    if (transform) {
        // Normalised again because a transform that scales would change the length. Only the
        // direction goes through the transform; the distance stays as converted to model units.
        direction = transform->TransformVector(direction);
        if (direction.Length() > 0)
            direction = direction * (1.0 / direction.Length());
    }
    return kernel->ImprintProjection(tool, blank, params->GetNormalProjection(), direction, distance,
                                     KernelVersion());
}
