// Operations appended to existing parts: booleans and transforms.
#include <algorithm>
#include <memory>
#include <type_traits>

#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/BooleanOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/TransformOperation.h"
#include "halvane/Diagnostics.h"

// Changes existing parts by adding one operation to the end of a part's history, either a boolean
// that uses up other parts or a transform of the part alone. The public methods choose the
// operation type and hand over to ApplyBoolean or ApplyTransform. These evaluate the operation
// first; only a success reaches AppendOperationToPart, which records the changes to history,
// dependency graph and part map for undo. A failure goes to DiscardFailedOperation, which also
// makes the input bodies again. Booleans that keep their originals work on clones of the tools,
// removed again if the boolean fails.
bool CGeomOperationsManager::AppendOperationToPart(CGeometryDependencyObject* operation, int partID,
                                                   const std::vector<int>& consumed, CCoordinateSystem* cs,
                                                   CGeometryDependencyObject* extraParent)
{
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "editedPart");
    if (!part || !operation)
        return false;
    // One model part among the inputs is enough: a non-model part united with a model tool is
    // reported as type 1, and type 2 is left for when none of them is a model part.
    bool model = part->IsModel();
    for (int id : consumed) {
        CPart* other = FindPart(id, false);
        TAV_ASSERT_TEXT(other, "parentPart");
        model = model || (other && other->IsModel());
    }
    if (info) {
        info->AddInfoType(model ? 1 : 2);
        info->AddInfoSubType(4);
        info->AddInfoSubType(8);
        info->AddInfoSubType(16);
        info->AddEditedElement(partID);
        info->AddNewOperationID(operation->GetID());
    }
    m_geomManager->NotifyPartChanged(4, part);
    // Must be read before the history changes: afterwards the new operation could itself be the
    // last one with a body and would become its own parent.
    CGeometryDependencyObject* tip = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(tip, "editedPartLastOper");
    operation->SetParentPart(part);
    auto listDelta = std::make_unique<CPartOperationsDeltaState>(part, part->GetOperationListForEdit(), false);
    // The current size is the position just past the end: in a history of three operations the new
    // one gets index 3.
    listDelta->RecordOperation(operation, part->GetOperationList().size(), true);
    auto graphDelta = std::make_unique<CDependencyGraphDeltaState>();
    // Parents are recorded in a fixed order: the coordinate system, the part's own tip, the tips
    // of the consumed parts as listed, then the extra parent.
    if (cs)
        graphDelta->AddEdge(operation, cs, true);
    // The consumed parts move to the operand parts: the record owns none of them.
    auto mapDelta = std::make_unique<CPartMapDeltaState>(m_parts, false, false, &m_operandParts);
    if (tip)
        graphDelta->AddEdge(operation, tip, true);
    for (int id : consumed) {
        CPart* other = FindPart(id, false);
        if (!other)
            continue;
        if (info)
            info->AddDeletedElement(id);
        other->SetMaterialName(AString());
        m_geomManager->NotifyPartChanged(8, other);
        CGeometryDependencyObject* otherTip = other->GetLastBodyOperation();
        TAV_ASSERT_TEXT(otherTip, "parentLastBodyOper");
        if (otherTip)
            graphDelta->AddEdge(operation, otherTip, true);
        // The part is not destroyed: it leaves the top level and lives on among the operand parts,
        // where FindPart finds it when asked for operands.
        mapDelta->RecordItem(id, other, false);
    }
    if (extraParent)
        graphDelta->AddEdge(operation, extraParent, true);
    // History, graph and part map change only from here on. The loop above relies on this, since
    // it still looks up the consumed parts at the top level. The undo manager gets the records in
    // the same order as they are applied, so that replaying them in reverse returns the parts
    // first and takes the operation out last.
    listDelta->Apply();
    graphDelta->Apply();
    mapDelta->Apply();
    IUndoManager* undo = UndoManager();
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    if (undo) {
        undo->AddDeltaState(std::move(listDelta));
        undo->AddDeltaState(std::move(graphDelta));
        undo->AddDeltaState(std::move(mapDelta));
    } else {
        // Applied and dropped: nothing they recorded leaves the model.
        listDelta.reset();
        mapDelta.reset();
    }
    UpdateRegionPart(m_geomManager->GetMainInstance(), true);
    UpdateAllObjectsList(true);
    return true;
}

// Takes over the operation, which the caller must not use afterwards. It is meant for one that was
// evaluated but never appended, since no history entry or graph edge is removed here.
void CGeomOperationsManager::DiscardFailedOperation(CGeometryDependencyObject* operation)
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (main)
        main->ForgetObject(operation->GetID());
    delete operation;
    // The inputs gave up their bodies to the failed evaluation: they are made again.
    if (main)
        RegenerateInstance(main, false);
}

namespace {
// A boolean of the kind; the projection also takes its reference system.
template <class Operation>
Operation* NewBoolean(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* cs)
{
    // Chosen at compile time, and the other branch is not instantiated, so a type without the
    // three-argument constructor still compiles. For such a type cs is ignored here.
    if constexpr (std::is_constructible_v<Operation, long, CGeomOperationsManager*, CCoordinateSystem*>)
        return new Operation(id, oprnsMgr, cs);
    else
        return new Operation(id, oprnsMgr);
}
} // namespace

// Returns a working copy that the caller owns. When originals are kept, its tools are replaced by
// clones in the same order: tools 5 and 8 might become 21 and 22. The blank part is not cloned.
// Null means that the copy or one of the clones could not be made.
std::unique_ptr<CBooleanParameters> CGeomOperationsManager::PrepareBooleanParameters(
    const CBooleanParameters& parameters)
{
    std::unique_ptr<CBooleanParameters> copy(dynamic_cast<CBooleanParameters*>(parameters.CreateCopy()));
    TAV_ASSERT_TEXT(copy, "copy");
    if (!copy || !copy->GetKeepOriginals())
        return copy;
    copy->ClearToolParts();
    for (int toolID : parameters.GetToolParts()) {
        CPart* clone = ClonePart(toolID);
        TAV_ASSERT_TEXT(clone, "iclonedPart");
        // The copy's tool list was emptied before the loop, so it now holds exactly the clones
        // made so far. The failed ClonePart has already removed its own To operation.
        if (!clone) {
            // No boolean without all its tools: the clones made so far go.
            RemoveBooleanToolClones(parameters, copy->GetToolParts());
            return nullptr;
        }
        copy->AddToolPart(clone->GetID());
    }
    return copy;
}

void CGeomOperationsManager::RemoveBooleanToolClones(const CBooleanParameters& parameters,
                                                     const std::vector<int>& clones)
{
    // The clone parts go first, then the clone-to operations that end their
    // tools' histories: the model is as it was before the cloning.
    for (int cloneID : clones)
        DeletePartWithUndo(cloneID, false);
    // Clones match the first tools one for one. If tools are 5, 8 and 9 and only two clones exist,
    // just 5 and 8 lose their last operation. That operation must still be the clone-to, so
    // nothing may be appended to the tools in between.
    const std::vector<int>& tools = parameters.GetToolParts();
    DeleteLastOperation(std::vector<int>(tools.begin(), tools.begin() + std::min(clones.size(), tools.size())));
}

template <class Operation, class Parameters>
bool CGeomOperationsManager::ApplyBoolean(const Parameters& parameters, CCoordinateSystem* cs)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    if (!CommandInfo() || !m_geomManager->GetMainInstance())
        return false;
    // The operation consumes the tools of a working copy: with "KeepOriginals"
    // those are clones, and the tool parts named stay in the model.
    std::unique_ptr<CBooleanParameters> prepared = PrepareBooleanParameters(parameters);
    // Also covers a null result from the preparation. The pointer only borrows: prepared owns the
    // object until the method returns.
    auto* copy = dynamic_cast<Parameters*>(prepared.get());
    if (!copy)
        return false;
    auto* operation = NewBoolean<Operation>(FetchNextUniqueID(0), this, cs);
    if (!operation->EvaluateWithParameters(copy)) {
        DiscardFailedOperation(operation);
        // A boolean that fails changes nothing: clones made for it go again.
        if (copy->GetKeepOriginals())
            RemoveBooleanToolClones(parameters, copy->GetToolParts());
        return false;
    }
    // The blank part is the one edited and keeps its ID, while the tools of the working copy,
    // clones or originals, are consumed.
    const bool ok = AppendOperationToPart(operation, copy->GetBlankPartID(), copy->GetToolParts(), cs, nullptr);
    TAV_ASSERT_TEXT(ok, "ret == true");
    return ok;
}

bool CGeomOperationsManager::Unite(const CUniteParameters& parameters)
{
    return ApplyBoolean<CUniteOperation>(parameters);
}

bool CGeomOperationsManager::Subtract(const CSubtractParameters& parameters)
{
    return ApplyBoolean<CSubtractOperation>(parameters);
}

bool CGeomOperationsManager::Intersect(const CIntersectParameters& parameters)
{
    return ApplyBoolean<CIntersectOperation>(parameters);
}

bool CGeomOperationsManager::Imprint(const CImprintParameters& parameters)
{
    return ApplyBoolean<CImprintOperation>(parameters);
}

bool CGeomOperationsManager::ImprintProjection(const CProjectParameters& parameters)
{
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    // Tested before ApplyBoolean because the projection is built with this system and then depends
    // on it in the graph.
    if (!m_currentCS)
        return false;
    return ApplyBoolean<CProjectOperation>(parameters, m_currentCS);
}

// Transforms a part in place, relative to the current coordinate system. The conditions are tested
// before an ID is fetched, so a refused transform changes nothing.
template <class Operation, class Parameters>
bool CGeomOperationsManager::ApplyTransform(const Parameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    CPart* part = FindPart(parameters.GetPartID(), false);
    TAV_ASSERT_TEXT(part, "part");
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    if (!part || !part->GetLastBodyOperation() || !m_currentCS || !CommandInfo())
        return false;
    auto* operation = new Operation(FetchNextUniqueID(0), this, m_currentCS);
    if (!operation->EvaluateWithParameters(&parameters)) {
        DiscardFailedOperation(operation);
        return false;
    }
    // With nothing consumed, the parents are just the coordinate system and the part's previous
    // last body operation.
    const bool ok = AppendOperationToPart(operation, part->GetID(), {}, m_currentCS, nullptr);
    TAV_ASSERT_TEXT(ok, "bSuccess");
    return ok;
}

bool CGeomOperationsManager::Move(const CTranslateParameters& parameters)
{
    return ApplyTransform<CTranslateOperation>(parameters);
}

bool CGeomOperationsManager::Rotate(const CRotateParameters& parameters)
{
    return ApplyTransform<CRotateOperation>(parameters);
}

bool CGeomOperationsManager::Scale(const CScaleParameters& parameters)
{
    return ApplyTransform<CScaleOperation>(parameters);
}

// Mirrors the part itself, whereas DuplicateMirror makes the mirrored body a new part.
bool CGeomOperationsManager::Mirror(const CMirrorParameters& parameters)
{
    return ApplyTransform<CMirrorOperation>(parameters);
}
