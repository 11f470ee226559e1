// Removing operations from the middle of part histories with undo: the
// removed operation's children are re-linked to the operation before it,
// the parts it had consumed return to the top level, and a split's edit
// takes the split before it along.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CloneOperation.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferencedOperationsDeltaState.h"
#include "geometrycore/SplitOperation.h"
#include "halvane/Diagnostics.h"

namespace {
// The position of the operation in the part's history from the second one
// on; 0 when it is not there.
size_t PositionAfterFirst(const CPart* part, const CGeometryDependencyObject* operation)
{
    size_t index = 0;
    for (const CGeometryDependencyObject* op : part->GetOperationList()) {
        if (index > 0 && op == operation)
            return index;
        ++index;
    }
    return 0;
}

// Every object that depends on the operation, transitively, in ID order.
std::vector<CGeometryDependencyObject*> Descendants(CGeometryDependencyObject* operation)
{
    std::set<CGeometryDependencyObject*> found;
    std::vector<DependencyObject*> stack(operation->GetChildren().begin(), operation->GetChildren().end());
    while (!stack.empty()) {
        DependencyObject* node = stack.back();
        stack.pop_back();
        auto* child = dynamic_cast<CGeometryDependencyObject*>(node);
        TAV_ASSERT_TEXT(child, "childObj");
        if (!child || !found.insert(child).second)
            continue;
        stack.insert(stack.end(), child->GetChildren().begin(), child->GetChildren().end());
    }
    std::vector<CGeometryDependencyObject*> ordered(found.begin(), found.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const CGeometryDependencyObject* a, const CGeometryDependencyObject* b) {
                  return a->GetID() < b->GetID();
              });
    return ordered;
}

// The IDs of the face coordinate systems the holder operation carries.
std::vector<int> FaceCSsOfHolder(const CGeometryDependencyObject* operation)
{
    std::vector<int> ids;
    if (!dynamic_cast<const CFaceCSHolderOperation*>(operation))
        return ids;
    for (DependencyObject* child : operation->GetChildren())
        if (auto* faceCS = dynamic_cast<CFaceCSOperation*>(child))
            ids.push_back(static_cast<int>(faceCS->GetID()));
    return ids;
}

// The From operations of the duplicates placed by the operation (their To
// operation holds the placement). A plain clone's From needs nothing of its
// To: it copies what comes before it.
std::vector<CGeometryDependencyObject*> DuplicatesPlacedBy(const CGeometryDependencyObject* operation)
{
    std::vector<CGeometryDependencyObject*> copies;
    for (DependencyObject* child : operation->GetChildren())
        if (auto* from = dynamic_cast<CCloneFromOperation*>(child);
            from && from->GetPlaceHolderOpnId() == operation->GetID() &&
            from->GetOperationType() != IGeometryOperationKinds::kCloneFrom)
            copies.push_back(from);
    return copies;
}
} // namespace

bool CGeomOperationsManager::DeleteOperations(const CDeleteOperationParameters& parameters)
{
    for (const auto& [partID, operationIDs] : parameters.GetPartOperations()) {
        CPart* part = FindPart(partID, false);
        if (!part)
            part = FindPart(partID, true);
        if (!part)
            continue;
        for (int operationID : operationIDs) {
            if (part->GetOperationList().size() <= 1)
                break;
            CGeometryDependencyObject* operation = nullptr;
            for (CGeometryDependencyObject* op : part->GetOperationList())
                if (op->GetID() == operationID)
                    operation = op;
            const size_t index = operation ? PositionAfterFirst(part, operation) : 0;
            if (index == 0)
                continue;
            // The split's edit goes with the split it belongs to, and the
            // part holding the other half (its body is cut from the edit's
            // input) goes whole, with what was built on it.
            auto* splitEdit = dynamic_cast<CSplitEditOperation*>(operation);
            CGeometryDependencyObject* related = splitEdit ? splitEdit->GetSplitToOperation() : nullptr;
            if (CGeometryDependencyObject* other = splitEdit ? splitEdit->GetSplitFromOperation() : nullptr)
                DeleteWithDependents(other, false);
            RemoveOperationFromPart(operation, part, PositionAfterFirst(part, operation));
            if (splitEdit) {
                TAV_ASSERT_TEXT(related, "akinGeomDepObj");
                if (related)
                    RemoveOperationByObject(related);
            }
        }
    }
    RegenerateInstance(m_geomManager->GetMainInstance(), true);
    UpdateAllObjectsList(true);
    PurgeEmptyEntityLists();
    return true;
}

bool CGeomOperationsManager::RemoveOperationByObject(CGeometryDependencyObject* object)
{
    TAV_ASSERT_TEXT(object, "geomDepObj");
    if (!object)
        return false;
    auto* part = dynamic_cast<CPart*>(object->GetReferencePart());
    TAV_ASSERT_TEXT(part, "part");
    if (!part)
        return false;
    const size_t index = PositionAfterFirst(part, object);
    return index != 0 && RemoveOperationFromPart(object, part, index);
}

bool CGeomOperationsManager::RemoveOperationFromPart(CGeometryDependencyObject* operation, CPart* part, size_t index)
{
    TAV_ASSERT_TEXT(operation, "geomDepObj");
    TAV_ASSERT_TEXT(part, "part");
    TAV_ASSERT_TEXT(index != 0, "operIndex != 0");
    IModelInstance* main = m_geomManager->GetMainInstance();
    TAV_ASSERT_TEXT(main, "mgrInst");
    if (!operation || !part || index == 0 || index >= part->GetOperationList().size())
        return false;
    // A face coordinate system reads its face from its holder: it goes with
    // it, with what was built in it (kept, it would name a missing holder).
    for (int csID : FaceCSsOfHolder(operation))
        if (FindCoordinateSystem(csID))
            CGeomOperationsManager::DeleteCoordinateSystem(csID);
    // A duplicate reads its placement from its To operation: it goes with it.
    const std::vector<CGeometryDependencyObject*> duplicates = DuplicatesPlacedBy(operation);
    for (CGeometryDependencyObject* from : duplicates)
        DeleteWithDependents(from, false);
    // The parts the duplicates had consumed go too when nothing else needs them.
    if (!duplicates.empty())
        DeleteUnreferencedOperandParts();
    bool model = part->IsModel();
    if (main)
        main->ForgetObject(operation->GetID());
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info) {
        info->AddInfoSubType(4);
        info->AddInfoSubType(16);
        info->AddEditedElement(part->GetID());
        info->AddDeletedOperationID(operation->GetID());
    }
    m_geomManager->NotifyPartChanged(4, part);

    auto list = std::make_unique<CPartOperationsDeltaState>(part, part->GetOperationListForEdit(), false);
    list->RecordOperation(operation, index, false);

    // The operation leaves its parents; the one before it in this part's
    // history takes its children.
    auto graph = std::make_unique<CDependencyGraphDeltaState>();
    std::vector<CPart*> consumed;
    const auto parents = operation->GetParents();
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        auto* parent = dynamic_cast<CGeometryDependencyObject*>(*it);
        TAV_ASSERT_TEXT(parent, "parentObj");
        graph->AddEdge(operation, *it, false);
        if (!parent || !dynamic_cast<CGeometryOperation*>(parent) || parent->GetParentPartID() == part->GetID())
            continue;
        if (CPart* other = FindPart(static_cast<int>(parent->GetParentPartID()), true);
            other && std::find(consumed.begin(), consumed.end(), other) == consumed.end())
            consumed.insert(consumed.begin(), other);
    }
    const std::vector<CGeometryDependencyObject*> descendants = Descendants(operation);
    std::unique_ptr<CReferencedOperationsDeltaState> references =
        RelinkChildrenToPreviousOperation(part, operation, index, *graph);
    for (CGeometryDependencyObject* descendant : descendants) {
        if (main)
            main->ForgetObject(descendant->GetID());
        descendant->AddToCommandInfo(info);
        if (auto* owner = dynamic_cast<CPart*>(descendant->GetReferencePart())) {
            m_geomManager->NotifyPartChanged(4, owner);
            if (info)
                info->AddEditedElement(owner->GetID());
            model = model || owner->IsModel();
        }
    }

    // The parts the operation had consumed return to the top level.
    std::unique_ptr<CPartMapDeltaState> restore;
    if (!consumed.empty()) {
        restore = std::make_unique<CPartMapDeltaState>(m_parts, false, false, &m_operandParts);
        for (CPart* other : consumed) {
            if (info)
                info->AddNewElement(other->GetID());
            m_geomManager->NotifyPartChanged(16, other);
            restore->RecordItem(other->GetID(), other, true);
            model = model || other->IsModel();
        }
    }
    if (info)
        info->AddInfoType(model ? 1 : 2);

    IUndoManager* undo = UndoManager();
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    list->Apply();
    graph->Apply();
    if (references)
        references->Apply();
    if (restore)
        restore->Apply();
    EnsureUniqueRestoredPartNames(consumed);
    if (!undo) {
        // The history record owns the removed operation: it goes with the
        // record, after the operation's last use.
        DeleteWithDependents(operation, true);
        return true;
    }
    undo->AddDeltaState(std::move(list));
    undo->AddDeltaState(std::move(graph));
    if (references)
        undo->AddDeltaState(std::move(references));
    if (restore)
        undo->AddDeltaState(std::move(restore));
    DeleteWithDependents(operation, true);
    return true;
}
