// Deleting from the end of part histories with undo: the tail of a history
// from a position on, a whole history before it is replaced, and the last
// operation of parts (removed as any operation is, see the operation removal).
// Also the ID server moved past IDs kept from a paste.
#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferencedOperationsDeltaState.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
void PostHistoryDeletionMessage(int severity, int id, int group, const AString* argument)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(severity, kGeometryMessageCatalog, id, group);
    if (argument)
        message.AddArg(*argument);
    mm->AddMessage(message);
}

// The removal of every parent edge of the object, last parent first, so that
// undo (which replays in reverse) restores the parents in their order.
void RecordParentRemoval(DependencyObject* object, CDependencyGraphDeltaState& graph)
{
    const auto& parents = object->GetParents();
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        TAV_ASSERT_TEXT(*it, "parent");
        if (*it)
            graph.AddEdge(object, *it, false);
    }
}
// The parent edges go, then the operations leave the history; the undo
// manager takes both records in that order. Without one, the removed
// operations go with the record.
void CommitHistoryRemoval(IUndoManager* undo, std::unique_ptr<CDependencyGraphDeltaState> graph,
                          std::unique_ptr<CPartOperationsDeltaState> list)
{
    graph->Apply();
    list->Apply();
    if (undo) {
        undo->AddDeltaState(std::move(graph));
        undo->AddDeltaState(std::move(list));
    }
}
} // namespace

void CGeomOperationsManager::RecordHistoryRemoval(CPart* part, size_t start, CDependencyGraphDeltaState& graph,
                                                  CPartOperationsDeltaState& list)
{
    std::vector<size_t> positions;
    for (size_t i = start; i < part->GetOperationList().size(); ++i)
        positions.push_back(i);
    RecordHistoryRemoval(part, positions, graph, list);
}

void CGeomOperationsManager::RecordHistoryRemoval(CPart* part, const std::vector<size_t>& positions,
                                                  CDependencyGraphDeltaState& graph, CPartOperationsDeltaState& list)
{
    CGeometryTarvexCommandInfo* info = CommandInfo();
    IModelInstance* main = m_geomManager->GetMainInstance();
    const auto& operations = part->GetOperationList();
    std::vector<CGeometryDependencyObject*> history(operations.begin(), operations.end());
    for (auto at = positions.rbegin(); at != positions.rend(); ++at) {
        const size_t i = *at;
        if (i >= history.size())
            continue;
        CGeometryDependencyObject* operation = history[i];
        TAV_ASSERT_TEXT(operation, "pChild");
        if (!operation)
            continue;
        RecordParentRemoval(operation, graph);
        if (main)
            main->ForgetObject(operation->GetID());
        if (info)
            info->AddDeletedOperationID(operation->GetID());
        list.RecordOperation(operation, i, false);
    }
}

void CGeomOperationsManager::DeletePartOperationsFromIndex(CPart* part, bool operand, size_t start)
{
    const size_t total = part ? part->GetOperationList().size() : 0;
    TAV_ASSERT_TEXT(start != 0, "nStartDeleteFromIndex");
    TAV_ASSERT_TEXT(start < total, "nStartDeleteFromIndex < nTotalPartOps");
    std::vector<size_t> positions;
    for (size_t i = start; i < total; ++i)
        positions.push_back(i);
    DeletePartOperationsAt(part, operand, positions);
}

void CGeomOperationsManager::DeletePartOperationsAt(CPart* part, bool operand, const std::vector<size_t>& positions)
{
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    TAV_ASSERT_TEXT(m_geomManager->GetMainInstance(), "mgrInst");
    IUndoManager* undo = UndoManager();
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    const size_t total = part ? part->GetOperationList().size() : 0;
    // The creating operation is never removed here: that deletes the part.
    if (!part || positions.empty() || positions.front() == 0 || positions.back() >= total)
        return;
    auto graph = std::make_unique<CDependencyGraphDeltaState>();
    auto list = std::make_unique<CPartOperationsDeltaState>(part, part->GetOperationListForEdit(), false);
    RecordHistoryRemoval(part, positions, *graph, *list);
    if (info && !info->IsDeletedElement(part->GetID())) {
        info->AddInfoType(operand ? 2 : 1);
        info->AddInfoSubType(4);
        info->AddEditedElement(part->GetID());
    }
    CommitHistoryRemoval(undo, std::move(graph), std::move(list));
}

void CGeomOperationsManager::DeleteOperationsOfPart(int partID, const std::vector<CGeometryDependencyObject*>& operations)
{
    bool operand = false;
    CPart* part = FindPart(partID, false);
    if (!part) {
        part = FindPart(partID, true);
        operand = part != nullptr;
    }
    TAV_ASSERT_TEXT(part, "part");
    if (!part)
        return;
    // The listed operations go, and so does the rest of the history from the
    // first listed one with a body on: every later body rests on it. A listed
    // operation without a body before that (a duplicate's To operation, a
    // face coordinate system's holder) is not on the line of bodies: it goes
    // alone, and what follows it, built on the body before it, stays.
    std::vector<size_t> positions;
    bool fromHereOn = false;
    size_t index = 0;
    for (CGeometryDependencyObject* op : part->GetOperationList()) {
        const bool listed = std::find(operations.begin(), operations.end(), op) != operations.end();
        fromHereOn = fromHereOn || (listed && op->HasBody());
        if (listed || fromHereOn)
            positions.push_back(index);
        ++index;
    }
    TAV_ASSERT_TEXT(!positions.empty(), "nStartDeleteFromIndex < nTotalPartOps");
    TAV_ASSERT_TEXT(positions.empty() || positions.front() != 0, "nStartDeleteFromIndex != 0");
    if (positions.empty() || positions.front() == 0)
        return;
    DeletePartOperationsAt(part, operand, positions);
}

void CGeomOperationsManager::DeleteOperationsOfParts(
    const std::map<int, std::vector<CGeometryDependencyObject*>>& operations)
{
    for (const auto& [partID, ops] : operations)
        DeleteOperationsOfPart(partID, ops);
}

void CGeomOperationsManager::RemoveWholeHistory(int partID, CPart* part)
{
    TAV_ASSERT_TEXT(part, "part");
    if (!part)
        return;
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    TAV_ASSERT_TEXT(m_geomManager->GetMainInstance(), "mgrInst");
    const bool hadOperations = !part->GetOperationList().empty();
    auto graph = std::make_unique<CDependencyGraphDeltaState>();
    auto list = std::make_unique<CPartOperationsDeltaState>(part, part->GetOperationListForEdit(), false);
    RecordHistoryRemoval(part, 0, *graph, *list);
    if (info) {
        if (hadOperations)
            info->AddInfoType(part->IsModel() ? 1 : 2);
        info->AddInfoSubType(4);
        info->AddEditedElement(partID);
    }
    m_geomManager->NotifyPartChanged(4, part);
    IUndoManager* undo = UndoManager();
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    CommitHistoryRemoval(undo, std::move(graph), std::move(list));
}

void CGeomOperationsManager::EnsureUniqueRestoredPartNames(const std::vector<CPart*>& restored)
{
    std::set<AString> names;
    for (const auto& [id, part] : m_parts)
        if (std::find(restored.begin(), restored.end(), part) == restored.end())
            names.insert(part->GetName().ToLower());
    for (CPart* part : restored) {
        if (names.insert(part->GetName().ToLower()).second)
            continue;
        const AString unique = m_nameServer.GetUniqueName(L"part");
        part->SetName(unique);
        names.insert(unique.ToLower());
    }
}

std::unique_ptr<CReferencedOperationsDeltaState> CGeomOperationsManager::RelinkChildrenToPreviousOperation(
    CPart* part, CGeometryDependencyObject* removed, size_t index, CDependencyGraphDeltaState& graph)
{
    // The previous operation is the removed one's parent among this part's
    // geometry operations ...
    CGeometryDependencyObject* previous = nullptr;
    for (DependencyObject* parent : removed->GetParents()) {
        auto* op = dynamic_cast<CGeometryOperation*>(parent);
        if (op && op->GetParentPartID() == part->GetID()) {
            previous = op;
            break;
        }
    }
    // ... or, for an operation appended without parent links (a clone-to
    // operation), the one before it in the history.
    const auto& history = part->GetOperationList();
    if (!previous && index > 0 && index < history.size())
        previous = *std::next(history.begin(), static_cast<std::ptrdiff_t>(index - 1));
    const DependencyObject::ObjectList children = removed->GetChildren();
    if (!previous || children.empty())
        return nullptr;
    auto references =
        std::make_unique<CReferencedOperationsDeltaState>(removed->GetID(), previous->GetID(), false);
    for (DependencyObject* child : children) {
        auto* element = dynamic_cast<CGeometryDependencyObject*>(child);
        TAV_ASSERT_TEXT(element, "childObj");
        if (!element)
            continue;
        graph.AddEdge(element, removed, false);
        if (!element->HasParent(previous))
            graph.AddEdge(element, previous, true);
        references->AddReferringElement(element);
    }
    return references;
}

bool CGeomOperationsManager::DeleteLastOperation(const std::vector<int>& partIDs)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    // The last operation of each part is removed as any other operation is:
    // what was built on it moves to the one before, the parts it consumed
    // return to the top level.
    CDeleteOperationParameters parameters(m_geomManager);
    for (int partID : std::set<int>(partIDs.begin(), partIDs.end())) {
        CPart* part = FindPart(partID, false);
        TAV_ASSERT_TEXT(part, "part");
        if (!part)
            continue;
        const auto& history = part->GetOperationList();
        if (history.size() <= 1) {
            PostHistoryDeletionMessage(1, kMsgOnlyOperationKept, -1, nullptr);
            continue;
        }
        parameters.AddOperation(partID, history.back()->GetID());
    }
    return DeleteOperations(parameters);
}

// ---- IDs kept from a paste ----

bool CGeomOperationsManager::AdvanceIDsPastIDMap(const CSolidraIDMap& map)
{
    long long largest = id::invalidID;
    for (const auto* ids : {&map.GetPartIDMap(), &map.GetFaceIDMap(), &map.GetEdgeIDMap(), &map.GetVertexIDMap(),
                            &map.GetOperationIDMap()})
        for (const auto& [oldID, newID] : *ids)
            largest = std::max<long long>(largest, newID);
    if (largest == id::invalidID || largest < GetNextUniqueID(0))
        return true;
    if (FindRangeOf(static_cast<id::ID>(largest)) != 0)
        return false;
    return AdvancePastID(static_cast<id::ID>(largest), 0);
}
