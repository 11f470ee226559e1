// What a deletion takes with it: the affected objects sorted by kind, the
// one message that names them, the planes of a deleted coordinate system,
// and the clean-up of the entity lists afterwards.
#include <set>
#include <vector>

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/ReferenceOperations.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
// Posts one catalog-7 message with one text argument; without a message
// manager (no desktop) nothing is posted.
void PostText(int severity, int id, int group, const AString& text)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(severity, kGeometryMessageCatalog, id, group, 6);
    message.AddArg(text);
    mm->AddMessage(message);
}

// "title" followed by the names joined by ", "; empty for no name.
AString NamesSection(const wchar_t* title, const std::vector<AString>& names)
{
    AString text;
    // The title goes in front of the first name only: "\nPoints: " with P1 and P2 gives "\nPoints:
    // P1, P2".
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? AString(L", ") : AString(title)) + names[i];
    return text;
}

// The names of the IDs that the map holds, in ascending ID order, leaving out
// `skipID`; an ID the map does not hold is skipped.
template <class Map>
std::vector<AString> NamesOf(const Map& map, const std::set<int>& ids, int skipID = id::invalidID)
{
    std::vector<AString> names;
    for (int id : ids) {
        // Tested before the lookup, so the skipped ID does not have to be in the map.
        if (id == skipID)
            continue;
        const auto it = map.find(id);
        TAV_ASSERT_TEXT(it != map.end() && it->second, "object in its map");
        if (it != map.end() && it->second)
            names.push_back(it->second->GetName());
    }
    return names;
}
} // namespace

// Tells which map an object belongs to and under which ID. For a geometry operation the ID is that
// of its part, not its own. Returns false for null or for an object whose ID is not in the
// expected map. An object of another type gives true with kind "other" and an invalid ID, so
// callers must look at the kind as well.
bool CGeomOperationsManager::GetObjectKindAndID(CGeometryDependencyObject* object, int& id, int& kind) const
{
    kind = kObjectKindOther;
    id = id::invalidID;
    if (!object)
        return false;
    if (dynamic_cast<CGeometryOperation*>(object)) {
        IPart* part = object->GetReferencePart();
        TAV_ASSERT_TEXT(part, "iPart");
        if (!part)
            return false;
        const int partID = part->GetID();
        TAV_ASSERT_TEXT(partID != id::invalidID, "partID != id::invalidID");
        // Top-level parts are tried first. If neither map has the ID, the outputs keep their
        // initial "other" and invalid values.
        if (m_parts.count(partID))
            kind = kObjectKindPart;
        else if (m_operandParts.count(partID))
            kind = kObjectKindOperandPart;
        else {
            TAV_ASSERT_TEXT(false, "ERROR: PartID not in either parts or operand parts map");
            return false;
        }
        id = partID;
        return true;
    }
    // Shared ending for points, planes and coordinate systems, which are known by their own ID.
    // The outputs are written only once the object is confirmed to be in its map.
    auto known = [&](bool inMap, int objectKind, const char* idText, const char* mapText) {
        const int objectID = object->GetID();
        TAV_ASSERT_TEXT(objectID != id::invalidID, idText);
        TAV_ASSERT_TEXT(inMap, mapText);
        if (!inMap)
            return false;
        kind = objectKind;
        id = objectID;
        return true;
    };
    if (dynamic_cast<CPointOperation*>(object))
        return known(m_points.count(object->GetID()) > 0, kObjectKindPoint, "pointID != id::invalidID",
                     "ERROR: pointID not in points map");
    if (dynamic_cast<CPlaneOperation*>(object))
        return known(m_planes.count(object->GetID()) > 0, kObjectKindPlane, "planeID != id::invalidID",
                     " ERROR: planeID not in planes map");
    if (dynamic_cast<CCoordinateSystem*>(object))
        return known(m_coordinateSystems.count(object->GetID()) > 0, kObjectKindCoordinateSystem,
                     "csID != id::invalidID", "ERROR: csID not in cs map");
    return true;
}

// Sorts objects into one ID set per kind. The sets are added to, not cleared. Since operations
// answer with their part's ID, three operations of part 5 leave a single 5 in the set.
void CGeomOperationsManager::ClassifyObjectsByKind(const std::set<CGeometryDependencyObject*>& objects,
                                                   std::set<int>& parts, std::set<int>& operandParts,
                                                   std::set<int>& points, std::set<int>& planes,
                                                   std::set<int>& coordinateSystems) const
{
    for (CGeometryDependencyObject* object : objects) {
        int id = id::invalidID;
        int kind = kObjectKindOther;
        if (!GetObjectKindAndID(object, id, kind))
            continue;
        switch (kind) {
        case kObjectKindPart:
            parts.insert(id);
            break;
        case kObjectKindOperandPart:
            operandParts.insert(id);
            break;
        case kObjectKindPoint:
            points.insert(id);
            break;
        case kObjectKindPlane:
            planes.insert(id);
            break;
        case kObjectKindCoordinateSystem:
            coordinateSystems.insert(id);
            break;
        // Objects of kind "other" arrive here with a true result and are left out of the sets.
        default:
            break;
        }
    }
}

// Has no parameter for operand parts, so these go without being named. If nothing else goes with
// them, the text stays empty and no message is posted.
void CGeomOperationsManager::ReportDeletedDependents(const std::set<int>& parts, const std::set<int>& points,
                                                     const std::set<int>& planes,
                                                     const std::set<int>& coordinateSystems) const
{
    const AString text = NamesSection(L"\nParts: ", NamesOf(m_parts, parts)) +
                         NamesSection(L"\nCoordinate Systems: ", NamesOf(m_coordinateSystems, coordinateSystems)) +
                         NamesSection(L"\nPoints: ", NamesOf(m_points, points)) +
                         NamesSection(L"\nPlanes: ", NamesOf(m_planes, planes));
    if (!text.empty())
        PostText(0, kMsgDependentObjects, 120051, text);
}

// Names what goes along with the deleted object. It must run before the deletion, since names are
// looked up in the maps and the current system is still read.
void CGeomOperationsManager::ReportAffectedElements(int deletedID, const std::set<int>& parts,
                                                    const std::set<int>& operandParts, const std::set<int>& points,
                                                    const std::set<int>& planes,
                                                    const std::set<int>& coordinateSystems)
{
    // A total of one means that nothing goes along, so there is nothing to report. One part and
    // one point make two and are reported.
    if (parts.size() + operandParts.size() + points.size() + planes.size() + coordinateSystems.size() < 2)
        return;
    AString text;
    // The header stands even when the deleted part was the only one.
    if (!parts.empty())
        text += AString(L"\nParts: ") + NamesSection(L"", NamesOf(m_parts, parts, deletedID));
    text += NamesSection(L"\nOperand Parts: ", NamesOf(m_operandParts, operandParts));
    text += NamesSection(L"\nPoints: ", NamesOf(m_points, points));
    text += NamesSection(L"\nPlanes: ", NamesOf(m_planes, planes));
    // A single system gets no section. With two or more, the deleted one is left out and the
    // others are named.
    if (coordinateSystems.size() >= 2) {
        text += AString(L"\nCoordinate Systems: ") +
                NamesSection(L"", NamesOf(m_coordinateSystems, coordinateSystems, deletedID));
        // Done while the current system still exists, as its ID is needed for the test. The case
        // of a single system is covered by the deletion itself.
        if (m_currentCS && coordinateSystems.count(m_currentCS->GetID()))
            SetCurrentCoordinateSystem(kGlobalCSID);
    }
    PostText(0, kMsgDependentObjects, 120051, text);
}

// Must be called before the system leaves its map, because the plane IDs are derived from it.
void CGeomOperationsManager::DeleteCoordinateSystemPlanes(int csID)
{
    TAV_ASSERT_TEXT(UndoManager(), "m_undoMgr");
    TAV_ASSERT_TEXT(CommandInfo(), "cmdInfo");
    CCoordinateSystem* cs = FindCoordinateSystem(csID);
    TAV_ASSERT_TEXT(cs, "coordinateSystemDefn");
    if (!cs)
        return;
    for (int i = 0; i < 3; ++i) {
        // The three planes have consecutive IDs: a first ID of 100 gives 100, 101 and 102.
        const int planeID = cs->GetFirstPlaneID() + i;
        TAV_ASSERT_TEXT(FindPlane(planeID), "pDef");
        RemovePlaneRecord(planeID);
    }
}

// Drops the IDs of objects that no longer exist from one list. A list with nothing left is not
// deleted here; its ID goes to the caller through emptied. Returns false without parameters or a
// main instance, or when the new parameters are refused.
bool CGeomOperationsManager::FilterEntityList(CGeometryEntityListOperation* list, std::vector<int>& emptied)
{
    CGeometryEntityListParameters* params = list ? list->GetParameters() : nullptr;
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (!params || !main)
        return false;
    const int kind = params->GetEntityType();
    std::vector<int> existing;
    size_t missing = 0;
    for (int id : params->GetEntityIDs()) {
        bool exists = false;
        switch (kind) {
        // The instance answers new references, given back at once.
        case 0:
            // The handle takes over the reference and releases it at the end of the statement. A
            // bare null test would leak one reference per ID.
            exists = static_cast<bool>(FaceHandle(main->FindFace(id)));
            break;
        case 1:
            exists = static_cast<bool>(EdgeHandle(main->FindEdge(id)));
            break;
        case 2:
            exists = static_cast<bool>(VertexHandle(main->FindVertex(id)));
            break;
        case 3:
            // Only top-level parts count as existing, so a part that has become an operand part
            // drops out of object lists.
            exists = FindPart(id, false) != nullptr;
            break;
        default:
            continue; // neither existing nor missing
        }
        if (exists)
            existing.push_back(id);
        else
            ++missing;
    }
    if (existing.empty()) {
        emptied.push_back(list->GetID());
        return true;
    }
    // With nothing missing the list is left untouched, which avoids setting parameters that would
    // be the same.
    if (missing == 0)
        return true;
    // Rebuilt in the original order: a list of 4, 7, 9 whose 7 is gone becomes 4, 9.
    CGeometryEntityListParameters kept(m_geomManager, kind);
    for (int id : existing)
        kept.AddEntity(id);
    return list->SetParameters(&kept);
}

// Works in two passes: all lists are filtered first, and the emptied ones are deleted afterwards
// by ID. It belongs after a deletion, when the maps no longer hold the deleted objects.
void CGeomOperationsManager::PurgeEmptyEntityLists()
{
    std::vector<int> emptied;
    // A copy of the keys: the filter changes lists, never the map.
    std::vector<CGeometryEntityListOperation*> lists;
    // The built-in list is left out, as it is maintained separately by UpdateAllObjectsList.
    for (const auto& [id, list] : m_entityLists)
        if (id != kAllObjectsListID && list)
            lists.push_back(list);
    for (CGeometryEntityListOperation* list : lists)
        FilterEntityList(list, emptied);
    if (emptied.empty())
        return;
    AString text(L"Lists: ");
    // A flag instead of the loop position, because an ID without a list is skipped and must not
    // leave a leading comma.
    bool first = true;
    for (int id : emptied) {
        CGeometryEntityListOperation* list = GetEntityList(id);
        TAV_ASSERT_TEXT(list, "entityOper");
        if (!list)
            continue;
        if (!first)
            text += L",";
        // The name has to be read before the deletion, after which the list may be gone.
        text += list->GetName();
        first = false;
        DeleteEntityList(id);
    }
    PostText(1, kMsgDependentObjects, -1, text);
}

// Removes one list with undo. Returns false, with nothing changed, for an unknown ID, the built-in
// list or a list with children.
bool CGeomOperationsManager::DeleteEntityList(int listID)
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    TAV_ASSERT_TEXT(main, "mgrInst");
    const auto it = m_entityLists.find(listID);
    if (it == m_entityLists.end())
        return false;
    CGeometryEntityListOperation* list = it->second;
    TAV_ASSERT_TEXT(list, "entityListOper");
    // The built-in list, and a list that other objects are built on, stay.
    if (!list || listID == kAllObjectsListID || !list->GetChildren().empty())
        return false;
    // Read up front, while the list is certain to exist; it selects the report further down.
    const int kind = list->GetEntityType();
    SetNameWithUndo(list->GetName(), AString());
    if (main)
        main->ForgetObject(listID);
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info) {
        info->AddInfoType(2);
        info->AddInfoSubType(8);
        info->AddDeletedOperationID(listID);
        // Face lists (0) and object lists (3) are also reported under their own kind. Edge and
        // vertex lists are reported only as deleted operations.
        if (kind == 0)
            info->AddDeletedFaceListID(listID);
        else if (kind == 3)
            info->AddDeletedObjectListID(listID);
    }
    auto delta = std::make_unique<CGeometryEntityListDeltaState>(m_entityLists, false);
    delta->RecordItem(listID, list, false);
    // Applied before the record is handed over, because the move leaves the local pointer empty.
    delta->Apply();
    if (IUndoManager* undo = UndoManager())
        undo->AddDeltaState(std::move(delta));
    else
        delta.reset(); // applied: the list, out of the model, goes with the record
    return true;
}
