// Purging the history of parts: each purged part keeps its body as one
// native-body operation; what was built on the purged histories goes.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "brixel/INativeKernel.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/PrimitiveOperation.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Geometry3D.h"
#include "halvane/Units.h"

// Inverts the plane and point tables, so that a dependency object met in the graph can be turned
// back into the ID of the plane or point it defines. Planes that belong to a coordinate system are
// left out, because they are not reported or deleted on their own, and so are entries without a
// reference operation. The maps are added to, not cleared.
void CGeomOperationsManager::MapReferenceOperations(std::map<const DependencyObject*, int>& planeOf,
                                                    std::map<const DependencyObject*, int>& pointOf) const
{
    for (const auto& [id, plane] : m_planes)
        if (!plane->IsCSPlane() && plane->GetReferenceOperation())
            planeOf[plane->GetReferenceOperation()] = id;
    for (const auto& [id, point] : m_points)
        if (point->GetReferenceOperation())
            pointOf[point->GetReferenceOperation()] = id;
}

// Works out what a purge would take with it, without changing the model. The preview text and the
// purge itself both start from this method, which keeps the announced effects and the real ones
// the same.
void CGeomOperationsManager::CollectPurgeEffects(const std::vector<int>& partIDs, PurgeEffects& effects) const
{
    // Everything that depends on the listed parts' last body operations.
    std::set<const DependencyObject*> affected;
    // The walk uses its own stack instead of recursion, so long histories do not deepen the call
    // stack. An object is pushed only when its insertion into the set succeeds. If A has children
    // B and C and both lead to D, D is pushed once, and a cycle would also end.
    std::vector<const DependencyObject*> stack;
    for (int id : partIDs) {
        // Unknown IDs and parts without a last body operation are skipped, and an ID listed twice
        // adds nothing the second time.
        const CPart* part = FindPart(id, false);
        CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
        if (last && affected.insert(last).second)
            stack.push_back(last);
    }
    while (!stack.empty()) {
        const DependencyObject* object = stack.back();
        stack.pop_back();
        for (const DependencyObject* child : object->GetChildren())
            if (affected.insert(child).second)
                stack.push_back(child);
    }
    // These maps must be at hand before sorting, since a reference operation is recognised here by
    // its address.
    std::map<const DependencyObject*, int> planeOf, pointOf;
    MapReferenceOperations(planeOf, pointOf);
    IModelInstance* main = m_geomManager->GetMainInstance();
    for (const DependencyObject* object : affected) {
        if (auto* geomObj = dynamic_cast<const CGeometryDependencyObject*>(object))
            effects.affected.insert(const_cast<CGeometryDependencyObject*>(geomObj));
        // The order of the tests matters: the last branch accepts any geometry dependency object,
        // so coordinate systems and the operations behind planes and points have to be picked out
        // first. The global system can be reached but is not marked for deletion.
        if (auto* cs = dynamic_cast<const CCoordinateSystem*>(object)) {
            if (!cs->IsGlobal())
                effects.systems.insert(cs->GetID());
        } else if (auto it = planeOf.find(object); it != planeOf.end()) {
            effects.planes.insert(it->second);
        } else if (auto it2 = pointOf.find(object); it2 != pointOf.end()) {
            effects.points.insert(it2->second);
        } else if (auto* op = dynamic_cast<const CGeometryDependencyObject*>(object)) {
            // The listed parts pass through here too, by way of their own last operation. A live
            // part with a body in the main instance is purged and one without is invalid, even if
            // it was asked for by ID. Without a main instance, live parts all count as invalid.
            const int partID = static_cast<int>(op->GetParentPartID());
            if (FindPart(partID, false))
                (main && main->GetPartBody(partID) ? effects.purged : effects.invalid).insert(partID);
            else if (FindPart(partID, true))
                effects.operands.insert(partID);
        }
    }
    // The message lines, names in ID order.
    auto line = [&effects](const wchar_t* title, const std::vector<AString>& names) {
        // An empty group gives no line, so neither the preview nor the posted messages carry a
        // title with nothing after it.
        if (names.empty())
            return;
        AString text = title;
        for (size_t i = 0; i < names.size(); ++i)
            text += (i ? L", " : L"") + names[i];
        effects.lines.push_back(text);
    };
    std::vector<AString> names;
    // Parts the caller asked for are left out of this line, as only the additional ones are news.
    // With 3 requested and {3, 8} purged, only the name of 8 is listed.
    for (int id : effects.purged)
        if (std::find(partIDs.begin(), partIDs.end(), id) == partIDs.end())
            names.push_back(FindPart(id, false)->GetName());
    line(L"The following parts will also be purged: ", names);
    names.clear();
    for (int id : effects.invalid)
        names.push_back(FindPart(id, false)->GetName());
    line(L"The following invalid parts will be deleted: ", names);
    names.clear();
    for (int id : effects.systems)
        names.push_back(FindCoordinateSystem(id)->GetName());
    line(L"The following coordinate systems will be deleted: ", names);
    names.clear();
    for (int id : effects.points)
        names.push_back(FindPoint(id)->GetName());
    line(L"The following points will be deleted: ", names);
    names.clear();
    for (int id : effects.planes)
        names.push_back(FindPlane(id)->GetName());
    line(L"The following planes will be deleted: ", names);
}

// Groups operations under the part they refer to, in ascending operation ID within a part. Objects
// outside part histories are passed over.
void CGeomOperationsManager::CollectOperationsByPart(
    const std::set<CGeometryDependencyObject*>& objects,
    std::map<int, std::vector<CGeometryDependencyObject*>>& byPart) const
{
    std::vector<CGeometryDependencyObject*> ordered;
    for (CGeometryDependencyObject* object : objects) {
        TAV_ASSERT_TEXT(object, "geomObj");
        if (object)
            ordered.push_back(object);
    }
    // The input set is ordered by address, which can differ from run to run. Sorting by ID makes
    // the resulting order repeatable.
    std::sort(ordered.begin(), ordered.end(),
              [](const CGeometryDependencyObject* a, const CGeometryDependencyObject* b) {
                  return a->GetID() < b->GetID();
              });
    for (CGeometryDependencyObject* object : ordered) {
        if (!object->BelongsToPartHistory())
            continue;
        const IPart* part = object->GetReferencePart();
        TAV_ASSERT_TEXT(part, "refPart");
        if (part)
            byPart[part->GetID()].push_back(object);
    }
}

// Appends the preview to the text, one line per kind of effect and a newline after each. What the
// text already holds stays, and nothing is added if there are no further effects.
void CGeomOperationsManager::GetPurgeHistoryMessage(AString& text, const std::vector<int>& partIDs) const
{
    PurgeEffects effects;
    CollectPurgeEffects(partIDs, effects);
    for (const AString& line : effects.lines)
        text += line + L"\n";
}

void CGeomOperationsManager::PurgeHistory(const std::vector<int>& partIDs)
{
    // Tested before anything is touched, since the steps below fetch new IDs.
    if (!HasIDsForCommand())
        return;
    PurgeEffects effects;
    // Has to run on the untouched model: later steps take the dependency links apart, and the
    // message lines need the names of objects that will be gone when they are posted.
    CollectPurgeEffects(partIDs, effects);
    IModelInstance* main = m_geomManager->GetMainInstance();
    TAV_ASSERT_TEXT(main, "mgrInst");
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    if (!kernel)
        return;
    CCoordinateSystem* global = FindCoordinateSystem(kGlobalCSID);

    // Every affected operation belongs to a part that is purged or deleted
    // whole; any other would be cut from its part's history below.
    std::map<int, std::vector<CGeometryDependencyObject*>> extraOperations;
    // If part 5 is purged and operations 12 and 15 refer to it, the entry 5 with {12, 15} is
    // dropped here, because the whole history of part 5 is replaced anyway. What remains is handed
    // to DeleteOperationsOfParts.
    CollectOperationsByPart(effects.affected, extraOperations);
    for (const std::set<int>* whole : {&effects.purged, &effects.invalid, &effects.operands})
        for (int id : *whole)
            extraOperations.erase(id);
    TAV_ASSERT_TEXT(extraOperations.empty(), "allExtraOpsToDeleteMap.size() == 0");

    // Purged parts standing in a system that goes get a new one in its place.
    std::map<int, int> replacedSystems;
    // Keyed by the old system, so two purged parts standing in system 9 share a single
    // replacement. The invalid ID is a placeholder until the replacement is made.
    for (int id : effects.purged) {
        const int csID = FindPart(id, false)->GetPartCoordinateSystemID();
        if (effects.systems.count(csID))
            replacedSystems[csID] = id::invalidID;
    }
    // All bodies are cloned before the first history is removed, because the loop below takes the
    // originals out of the instance.
    std::map<int, IBody*> clones;
    for (int id : effects.purged)
        if (IBody* body = main->GetPartBody(id))
            clones[id] = kernel->CloneBody(body, 1, -1);
    // The transform is read while the old system still exists. If it cannot be read or no new
    // system results, the parts fall back to the global one. The binding is a reference, so the
    // assignment lands in the map.
    for (auto& [csID, replacement] : replacedSystems) {
        CTransf3D transform;
        replacement = main->GetCoordinateSystemTransformCopy(csID, transform)
                          ? CreateRelativeCSFromTransform(transform)
                          : id::invalidID;
        TAV_ASSERT_TEXT(replacement != id::invalidID, "0");
        if (replacement == id::invalidID)
            replacement = kGlobalCSID;
    }

    // Either of these may be null, and the purge then goes ahead without undo states or command
    // info.
    IUndoManager* undo = UndoManager();
    CGeometryTarvexCommandInfo* info = CommandInfo();
    for (auto& [id, clone] : clones) {
        CPart* part = FindPart(id, false);
        TAV_ASSERT_TEXT(clone && part, "cloneBody");
        if (!clone || !part)
            continue;
        // The old operations' bodies leave the instance before the new body,
        // which carries the same IDs, enters it; the new operation takes the
        // part while the part still answers its ID.
        for (CGeometryDependencyObject* op : part->GetOperationList())
            main->ForgetObject(op->GetID());
        auto* native = new CNativeBodyOperation(FetchNextUniqueID(0), this, global);
        native->SetParentPart(part);
        CNativeBodyParameters parameters(m_geomManager, L"PurgedPart");
        const bool adopted = native->AdoptBody(parameters, clone, false) != nullptr;
        TAV_ASSERT_TEXT(adopted, "0");
        RemoveWholeHistory(id, part);
        // Built after RemoveWholeHistory, so this state starts from the list which that call left
        // behind and adds the new operation to it.
        auto list = std::make_unique<CPartOperationsDeltaState>(part, part->GetOperationListForEdit(), false);
        list->RecordOperation(native, 0, true);
        list->Apply();
        auto graph = std::make_unique<CDependencyGraphDeltaState>();
        graph->AddEdge(native, global, true);
        graph->Apply();
        if (info) {
            info->AddInfoType(2);
            info->AddNewOperationID(static_cast<int>(native->GetID()));
        }
        // Both states have already been applied by now, so handing them over only makes the step
        // undoable. The pointers are empty afterwards.
        if (undo) {
            undo->AddDeltaState(std::move(list));
            undo->AddDeltaState(std::move(graph));
        }
        m_geomManager->NotifyPartChanged(4, part);
        DropBody(clone);
        // The reference points into the map, so clearing it leaves no pointer to the body just
        // given back.
        clone = nullptr;
        // The part moves to the replacement before the old system is deleted further down, so it
        // does not refer to a system that is gone.
        if (auto it = replacedSystems.find(part->GetPartCoordinateSystemID()); it != replacedSystems.end()) {
            part->SetPartCoordinateSystemID(it->second);
            if (info) {
                info->AddInfoType(part->IsModel() ? 1 : 2);
                info->AddInfoSubType(4);
                info->AddEditedElement(id);
            }
        }
    }
    // Runs after the purged parts have their new operation and system, so what is deleted here no
    // longer carries them.
    DeleteCollectedObjects({}, effects.operands, effects.points, effects.planes, effects.systems);
    // Looked up again because an earlier deletion may already have removed the part.
    for (int id : effects.invalid)
        if (FindPart(id, false))
            DeletePartRecord(id, false);
    DeleteOperationsOfParts(extraOperations);
    for (const AString& line : effects.lines)
        PostGeometryMessage(0, kMsgHistoryPurged, -1, {line});
    // The parts the purged histories had consumed serve nothing now.
    DeleteUnreferencedOperandParts();
    if (!effects.purged.empty() || !effects.invalid.empty() || !extraOperations.empty())
        UpdateAllObjectsList(true);
    UpdateRegionPart(main, true);
}
