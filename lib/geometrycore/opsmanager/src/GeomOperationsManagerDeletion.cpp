// Deleting parts, planes, points and coordinate systems with everything
// built on them, with undo.
#include <map>
#include <set>
#include <vector>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyActions.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
// Deletes geometry objects and records each removal for undo. Planes and points are refused while
// something is built on them; parts and coordinate systems take their dependents along. For those,
// the dependency graph is walked into sets of IDs, the names are reported, DeleteCollectedObjects
// removes the records, and the histories of remaining parts are cut. Entity lists and bodies are
// refreshed last. Removals are delta records that are applied first and then handed to the undo
// manager, if there is one.
void PostMessage(int severity, int id, int group, const AString* argument = nullptr)
{
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(severity, kGeometryMessageCatalog, id, group, 6);
        if (argument)
            message.AddArg(*argument);
        mm->AddMessage(message);
    }
}

// Takes ownership of a record that has already been applied. Without an undo manager the record is
// destroyed on return, so callers finish with the removed object before they call this.
template <class Record>
void Hand(IUndoManager* undo, std::unique_ptr<Record> record)
{
    if (undo)
        undo->AddDeltaState(std::move(record));
}
} // namespace

// Removes only the edges from the object up to its parents. Edges from its children are left
// alone, so callers either check that there are no children or remove the dependents as well.
void CGeomOperationsManager::CutFromParents(CGeometryDependencyObject* object)
{
    auto graph = std::make_unique<CDependencyGraphDeltaState>();
    // Last parent first: undo replays in reverse and restores the parents in their order.
    const auto& parents = object->GetParents();
    // For parents A, B, C the edges are recorded as C, B, A; replayed in reverse, they come back
    // as A, B, C.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it)
        graph->AddEdge(object, *it, false);
    // Applying after the loop leaves the parent list unchanged while it is being walked. It also
    // has to come before the move below, which empties the pointer.
    graph->Apply();
    Hand(UndoManager(), std::move(graph));
    if (IModelInstance* main = m_geomManager->GetMainInstance())
        main->ForgetObject(object->GetID());
    if (CGeometryTarvexCommandInfo* info = CommandInfo())
        info->AddDeletedOperationID(object->GetID());
}

// Removes a whole part: its operations leave the graph first, then the part leaves its map. An
// unknown ID is ignored without a message.
void CGeomOperationsManager::DeletePartRecord(int partID, bool operand)
{
    CPart* part = FindPart(partID, operand);
    if (!part)
        return;
    for (CGeometryDependencyObject* op : part->GetOperationList())
        CutFromParents(op);
    // A reference, not a copy: the delta has to change the manager's own map.
    auto& map = operand ? m_operandParts : m_parts;
    auto delta = std::make_unique<CPartMapDeltaState>(map, false);
    delta->RecordItem(partID, part, false);
    delta->Apply();
    // The part is already out of the map here, but the local record is still held. The name must
    // be read before that record is given up at the end.
    SetNameWithUndo(part->GetName(), AString());
    if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
        info->AddDeletedElement(partID);
        info->AddInfoSubType(8);
    }
    if (IUndoManager* undo = UndoManager())
        undo->AddDeltaState(std::move(delta));
    else
        delta.reset(); // applied: the part, out of the model, goes with the record
}

// Removes one system and its planes, without looking for other dependents; DeleteCoordinateSystem
// is the entry that collects those. The global system is refused.
void CGeomOperationsManager::DeleteCoordinateSystemWithUndo(int csID)
{
    CCoordinateSystem* cs = FindCoordinateSystem(csID);
    if (csID == kGlobalCSID) {
        PostMessage(1, kMsgGlobalCoordinateSystemKept, 120052);
        return;
    }
    if (!cs) {
        PostMessage(1, kMsgNoSuchCoordinateSystem, 120044);
        return;
    }
    // Has to run while the system is still in its map, because the planes are found by looking the
    // system up again by ID.
    DeleteCoordinateSystemPlanes(csID);
    // The current system must not point to one that is about to go, so the global one takes over.
    if (m_currentCS == cs)
        m_currentCS = FindCoordinateSystem(kGlobalCSID);
    SetNameWithUndo(cs->GetName(), AString());
    if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
        info->AddInfoType(2);
        info->AddInfoSubType(8);
        info->AddDeletedCoordinateSystemID(csID);
    }
    CutFromParents(cs);
    auto delta = std::make_unique<CCoordinateSystemMapDeltaState>(m_coordinateSystems, false);
    delta->RecordItem(csID, cs, false);
    delta->Apply();
    Hand(UndoManager(), std::move(delta));
    // A part placed in the system it was (a face system of a deleted part)
    // falls back to the global one.
    ResetInvalidPartCoordinateSystems(false);
}

// Deletes a single plane, or posts the reason and returns false with nothing changed. All checks
// come before the first change.
bool CGeomOperationsManager::DeletePlane(int planeID)
{
    TAV_ASSERT_TEXT(m_geomManager->GetMainInstance(), "mgrInst");
    CPlane3DDefinition* plane = FindPlane(planeID);
    if (!plane) {
        PostMessage(1, kMsgInvalidPlane, 120048);
        return false;
    }
    const AString name = plane->GetName();
    // The planes of a coordinate system go only with it.
    if (plane->IsCSPlane()) {
        PostMessage(1, kMsgPlaneOfCoordinateSystem, 120070, &name);
        return false;
    }
    // A plane that other objects are built on stays.
    CGeometryDependencyObject* operation = plane->GetReferenceOperation();
    TAV_ASSERT_TEXT(operation, "planeOprn");
    // Children of the reference operation are what is built on the plane. A plane without such an
    // operation passes this test.
    if (operation && !operation->GetChildren().empty()) {
        PostMessage(1, kMsgPlaneInUse, 120049, &name);
        return false;
    }
    RemovePlaneRecord(planeID);
    return true;
}

// Follows DeletePlane, without the test for planes owned by a coordinate system.
bool CGeomOperationsManager::DeletePoint(int pointID)
{
    TAV_ASSERT_TEXT(m_geomManager->GetMainInstance(), "mgrInst");
    CPoint3DDefinition* point = FindPoint(pointID);
    if (!point) {
        PostMessage(1, kMsgNoSuchPoint, 120046);
        return false;
    }
    CGeometryDependencyObject* operation = point->GetReferenceOperation();
    TAV_ASSERT_TEXT(operation, "pointOprn");
    if (operation && !operation->GetChildren().empty()) {
        const AString name = point->GetName();
        PostMessage(1, kMsgPointInUse, 120047, &name);
        return false;
    }
    RemovePointRecord(pointID);
    return true;
}

// Removes the plane without asking who uses it, so the caller must have checked or be deleting the
// users too. A missing plane is ignored.
void CGeomOperationsManager::RemovePlaneRecord(int planeID)
{
    CPlane3DDefinition* plane = FindPlane(planeID);
    if (!plane)
        return;
    // A plane owned by a coordinate system skips the name and graph steps; only its record and its
    // ID are dropped.
    if (!plane->IsCSPlane()) {
        SetNameWithUndo(plane->GetName(), AString());
        if (plane->GetReferenceOperation())
            CutFromParents(plane->GetReferenceOperation());
    }
    if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
        info->AddInfoType(2);
        info->AddInfoSubType(8);
        info->AddDeletedPlaneID(planeID);
    }
    if (IModelInstance* main = m_geomManager->GetMainInstance())
        main->ForgetObject(planeID);
    auto delta = std::make_unique<CPlaneMapDeltaState>(m_planes, false);
    delta->RecordItem(planeID, plane, false);
    delta->Apply();
    Hand(UndoManager(), std::move(delta));
}

// The unchecked counterpart of DeletePoint, also used for points that go along with another
// object.
void CGeomOperationsManager::RemovePointRecord(int pointID)
{
    CPoint3DDefinition* point = FindPoint(pointID);
    if (!point)
        return;
    SetNameWithUndo(point->GetName(), AString());
    if (point->GetReferenceOperation())
        CutFromParents(point->GetReferenceOperation());
    if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
        info->AddInfoType(2);
        info->AddInfoSubType(8);
        info->AddDeletedPointID(pointID);
    }
    if (IModelInstance* main = m_geomManager->GetMainInstance())
        main->ForgetObject(pointID);
    auto delta = std::make_unique<CPointMapDeltaState>(m_points, false);
    delta->RecordItem(pointID, point, false);
    delta->Apply();
    Hand(UndoManager(), std::move(delta));
}

// Systems come last, and each takes its three planes with it. Parts and operand parts are separate
// sets because they live in separate maps.
void CGeomOperationsManager::DeleteCollectedObjects(const std::set<int>& parts, const std::set<int>& operandParts,
                                                    const std::set<int>& points, const std::set<int>& planes,
                                                    const std::set<int>& coordinateSystems)
{
    for (int id : parts)
        DeletePartRecord(id, false);
    for (int id : operandParts)
        DeletePartRecord(id, true);
    // What goes along with a deleted object goes whatever else is built on it.
    for (int id : points)
        RemovePointRecord(id);
    for (int id : planes)
        RemovePlaneRecord(id);
    for (int id : coordinateSystems)
        DeleteCoordinateSystemWithUndo(id);
}

// Groups operations by part and drops the parts that go entirely. With operations of parts 3 and 5
// and 5 in the deleted set, only the entry for 3 remains.
void CGeomOperationsManager::CollectOperationsOfRemainingParts(
    const std::set<CGeometryDependencyObject*>& objects, const std::set<int>& parts,
    const std::set<int>& operandParts, std::map<int, std::vector<CGeometryDependencyObject*>>& byPart) const
{
    CollectOperationsByPart(objects, byPart);
    EraseKeysFromMap(parts, byPart);
    EraseKeysFromMap(operandParts, byPart);
}

// Deletes what depends on the object. With keepObject the object is taken out of the collected
// operations, so that it is not cut from its part's history. Returns false only for a null object.
bool CGeomOperationsManager::DeleteWithDependents(CGeometryDependencyObject* object, bool keepObject)
{
    if (!object)
        return false;
    CDeleteDependentElementsAction action(1);
    DependencyObject::ExecuteAction(object, action);
    std::set<CGeometryDependencyObject*> visited;
    std::set<int> parts, operands, points, planes, systems;
    action.GetResults(visited, parts, operands, points, planes, systems);
    if (keepObject) {
        TAV_ASSERT_TEXT(!parts.count(static_cast<int>(object->GetParentPartID())),
                        "AssertOperationPartNotInSet(pGeomDepObj,allEffectedParts)");
        TAV_ASSERT_TEXT(visited.count(object), "itselfIter != allEffectedOprn.end()");
        visited.erase(object);
    }
    // Operations of parts that stay are cut from their histories, from the
    // first one affected to the end: nothing is left resting on what goes.
    std::map<int, std::vector<CGeometryDependencyObject*>> cut;
    // The visited set holds plain pointers, so the grouping must be done before anything is
    // deleted.
    CollectOperationsOfRemainingParts(visited, parts, operands, cut);
    // Named while they are still in their maps.
    ReportAffectedElements(object->GetID(), parts, operands, points, planes, systems);
    DeleteCollectedObjects(parts, operands, points, planes, systems);
    DeleteOperationsOfParts(cut);
    // The lists are refreshed once the maps have their final content; otherwise they would be
    // checked against objects about to go.
    UpdateAllObjectsList(true);
    PurgeEmptyEntityLists();
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (main)
        main->ResetModelBoundingBox();
    // A part cut back to an earlier operation takes that operation's body.
    if (main && !cut.empty())
        RegenerateInstance(main, true);
    return true;
}

void CGeomOperationsManager::EraseKeysFromMap(const std::set<int>& partIDs,
                                              std::map<int, std::vector<CGeometryDependencyObject*>>& operations)
{
    for (int id : partIDs)
        operations.erase(id);
}

// Removes operand parts that no longer serve a top-level part, together with their dependents.
// Returns true also when there was nothing to remove.
bool CGeomOperationsManager::DeleteUnreferencedOperandParts()
{
    std::set<int> parts, operands, points, planes, systems;
    std::set<CGeometryDependencyObject*> visited;
    for (const auto& [id, part] : m_operandParts) {
        // Both walks start at the first operation, and front() on an empty list is undefined.
        if (part->GetOperationList().empty())
            continue;
        CReferenceToTopLevelPartAction reach(1);
        // The walk stops at the first element that serves a top-level part.
        if (!DependencyObject::ExecuteAction(part->GetOperationList().front(), reach))
            continue;
        CDeleteDependentElementsAction action(1);
        DependencyObject::ExecuteAction(part->GetOperationList().front(), action);
        action.GetResults(visited, parts, operands, points, planes, systems);
    }
    // Stops before the list updates and the regeneration when no operand part qualified.
    if (parts.empty() && operands.empty() && points.empty() && planes.empty() && systems.empty())
        return true;
    std::map<int, std::vector<CGeometryDependencyObject*>> cut;
    CollectOperationsOfRemainingParts(visited, parts, operands, cut);
    // One report for all of them, named while they are still in their maps.
    ReportDeletedDependents(parts, points, planes, systems);
    DeleteCollectedObjects(parts, operands, points, planes, systems);
    DeleteOperationsOfParts(cut);
    UpdateAllObjectsList(true);
    PurgeEmptyEntityLists();
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (main)
        main->ResetModelBoundingBox();
    if (main && !cut.empty())
        RegenerateInstance(main, true);
    return true;
}

bool CGeomOperationsManager::DeletePart(int partID)
{
    return DeletePartWithUndo(partID, true);
}

// With regenerate false the final regeneration is left out, but the clean-up of operand parts may
// still regenerate if it cuts the history of a remaining part.
bool CGeomOperationsManager::DeletePartWithUndo(int partID, bool regenerate)
{
    CPart* part = FindPart(partID, false);
    if (!part) {
        PostMessage(1, kMsgNoSuchPart, 120050);
        return false;
    }
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info) {
        info->AddInfoType(part->IsModel() ? 1 : 2);
        info->AddInfoSubType(8);
        info->AddDeletedElement(partID);
    }
    m_geomManager->NotifyPartChanged(8, part);
    // The part becomes an operand part first; it goes when nothing needs it.
    auto delta = std::make_unique<CPartMapDeltaState>(m_parts, false, false, &m_operandParts);
    delta->RecordItem(partID, part, false);
    delta->Apply();
    Hand(UndoManager(), std::move(delta));
    // Must follow the move, since only the operand map is searched. If the part is still needed,
    // it stays there.
    DeleteUnreferencedOperandParts();
    // The clean-up can return early without updating anything, yet the part has left the top-level
    // map, so the update is done here in any case.
    if (regenerate) {
        IModelInstance* main = m_geomManager->GetMainInstance();
        TAV_ASSERT_TEXT(main, "mgrInst");
        RegenerateInstance(main, true);
        UpdateAllObjectsList(true);
    }
    return true;
}

// Deletes a system with everything that depends on it. The global system and unknown IDs are
// refused with a message.
bool CGeomOperationsManager::DeleteCoordinateSystem(int csID)
{
    TAV_ASSERT_TEXT(m_geomManager->GetMainInstance(), "mgrInst");
    if (csID == kGlobalCSID) {
        PostMessage(1, kMsgGlobalCoordinateSystemKept, 120052);
        return false;
    }
    CCoordinateSystem* cs = FindCoordinateSystem(csID);
    if (m_currentCS == cs)
        m_currentCS = FindCoordinateSystem(kGlobalCSID);
    if (!cs) {
        PostMessage(1, kMsgNoSuchCoordinateSystem, 120044);
        return false;
    }
    // The pointer is not used after this call, because the system may be gone by then.
    DeleteWithDependents(cs, false);
    DeleteUnreferencedOperandParts();
    ResetInvalidPartCoordinateSystems(false);
    return true;
}
