// The hub's model look-ups and history-tree grouping.
#include <map>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "desktop/IDesign.h"
#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/OperationCommandTable.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/NameServer.h"
#include "solidra/IGeometryEditorUIManager.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/PositionRecords.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
// Names in the order of the part-name server.
struct NameOrder {
    // The maps below treat two names as one key when neither sorts before the other here, so this
    // comparison settles which names count as duplicates as well as their order.
    bool operator()(const AString& a, const AString& b) const { return TarvexNameServerCompare()(a, b); }
};

// Turns model objects into their IDs in name order. The name and ID readers come in as callables
// because the object types passed here (planes, points, coordinate systems, entity lists) are
// handled through different interfaces.
template <class Object, class Name, class Id>
void SortedIDs(const std::vector<Object*>& objects, Name name, Id id, std::vector<int>& ids)
{
    // The map does the sorting, and it keeps one entry per name. If objects with IDs 7 and 9 have
    // equal names, the second assignment overwrites the first and only 9 comes out.
    std::map<AString, int, NameOrder> byName;
    for (Object* o : objects)
        byName[name(o)] = int(id(o));
    // The output is replaced, not extended, so the public ID getters built on this template
    // discard whatever the caller's list held. GetAllPartIDs differs: it appends.
    ids.clear();
    for (const auto& [n, i] : byName)
        ids.push_back(i);
}

// Relation bits of a point query that mean "on the entity".
constexpr int kOnFaceBits = 2 | 4 | 8;
// Narrower than the face mask: a relation value of 8 counts as a hit for a face (8 & 14 = 8) but
// not for an edge (8 & 6 = 0).
constexpr int kOnEdgeBits = 2 | 4;
// Passed to the face query only; the edge query takes no tolerance argument.
constexpr double kFacePointTolerance = 1e-6;
} // namespace

// The script name of an operation type (the first column of its row of the command table).
AString ScriptNameOfOperationType(int type)
{
    // Both ends of the range are checked before the type is used as a row index. Types from
    // kCommandRowAssignMaterial upward, and negative ones, give an empty name instead of a table
    // read.
    return type >= 0 && type < kCommandRowAssignMaterial ? OperationCommandCell(type, kCommandColumnScriptName)
                                                         : AString();
}

// Lets callers go from the hub's manager pointer to the operations in one step and test a single
// result: null comes back both when there is no manager and when the manager hands out none. It
// has external linkage because SolidraManagerQueries.cpp declares and calls it too, so a change of
// signature must be made in both places.
CGeomOperationsManager* OperationsOf(CGeometryManager* manager)
{
    return manager ? manager->GetGeomOperationsManager() : nullptr;
}

// Counts by collecting the list, with operands left out, so the number agrees with the lists that
// GetAllParts(parts, false) gives elsewhere in the hub.
int CSolidraManager::GetPartCount() const
{
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    return int(parts.size());
}

// Without an operations manager the list stays as the caller passed it. Callers here rely on that:
// they start with an empty vector and simply loop over nothing when no model is present.
void CSolidraManager::GetAllParts(std::vector<IPart*>& parts, bool withOperands) const
{
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager))
        operations->GetParts(parts, withOperands);
}

void CSolidraManager::GetAllPartIDs(std::vector<int>& ids) const
{
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    for (IPart* p : parts)
        ids.push_back(p->GetID());
}

IHistoryPart* CSolidraManager::GetPart(int id, bool operand) const
{
    return GetPartForEdit(id, operand);
}

// An ordinary part wins over an operand with the same ID. With operand set, the operand search
// runs only after the first search has found nothing, so passing true widens the search and never
// hides an ordinary part.
CPart* CSolidraManager::GetPartForEdit(int id, bool operand) const
{
    // The parts are the manager's own: found as such, they need no cast.
    CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager);
    if (!operations)
        return nullptr;
    CPart* part = operations->FindPart(id, false);
    return part || !operand ? part : operations->FindPart(id, true);
}

// Two routes to the same kind of answer: without operands the operations manager looks the name up
// itself, while the operand case scans the full list and takes the first exact match. A missing
// model also ends in the scan, which then has nothing to visit and returns null. A non-null result
// therefore shows that the operations manager exists, and callers use it that way.
IHistoryPart* CSolidraManager::FindPartByName(const AString& name, bool operand) const
{
    // The model's parts in their ID order, read where they are kept.
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager); operations && !operand)
        return operations->FindPartNamed(name);
    std::vector<IPart*> parts;
    GetAllParts(parts, operand);
    for (IPart* p : parts)
        if (p->GetName() == name)
            return dynamic_cast<IHistoryPart*>(p);
    return nullptr;
}

void CSolidraManager::GetPlanes(std::vector<IPlane3DDefinition*>& planes) const
{
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager))
        operations->GetPlanes(planes);
}

void CSolidraManager::GetPoints(std::vector<IPoint3DDefinition*>& points) const
{
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager))
        operations->GetPoints(points);
}

void CSolidraManager::GetAllCoordinateSystems(std::vector<ICoordinateSystem*>& systems) const
{
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager))
        operations->GetCoordinateSystems(systems);
}

ICoordinateSystem* CSolidraManager::FindCoordinateSystemByName(const AString& name) const
{
    std::vector<ICoordinateSystem*> systems;
    GetAllCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems)
        if (cs->GetName() == name)
            return cs;
    return nullptr;
}

// Asks for the lists with the same argument, 4, as GetEntityListIDsSortedByName. Keep the two
// calls alike, or a list could be offered by one and not be found by the other.
IGeometryEntityListOperation* CSolidraManager::FindEntityListByName(const AString& name) const
{
    std::vector<IGeometryEntityListOperation*> lists;
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager))
        operations->GetEntityLists(lists, 4);
    for (IGeometryEntityListOperation* list : lists)
        if (list->GetName() == name)
            return list;
    return nullptr;
}

void CSolidraManager::GetPlaneIDsSortedByName(std::vector<int>& ids) const
{
    std::vector<IPlane3DDefinition*> planes;
    GetPlanes(planes);
    SortedIDs(planes, [](IPlane3DDefinition* p) { return p->GetName(); }, [](IPlane3DDefinition* p) { return p->GetID(); },
              ids);
}

void CSolidraManager::GetPointIDsSortedByName(std::vector<int>& ids) const
{
    std::vector<IPoint3DDefinition*> points;
    GetPoints(points);
    SortedIDs(points, [](IPoint3DDefinition* p) { return p->GetName(); }, [](IPoint3DDefinition* p) { return p->GetID(); },
              ids);
}

void CSolidraManager::GetCoordinateSystemIDsSortedByName(std::vector<int>& ids) const
{
    std::vector<ICoordinateSystem*> systems;
    GetAllCoordinateSystems(systems);
    SortedIDs(systems, [](ICoordinateSystem* c) { return c->GetName(); }, [](ICoordinateSystem* c) { return c->GetID(); },
              ids);
}

void CSolidraManager::GetEntityListIDsSortedByName(std::vector<int>& ids) const
{
    std::vector<IGeometryEntityListOperation*> lists;
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager))
        operations->GetEntityLists(lists, 4);
    SortedIDs(lists, [](IGeometryEntityListOperation* l) { return l->GetName(); },
              [](IGeometryEntityListOperation* l) { return l->GetID(); }, ids);
}

// Answers for single-entity IDs only; any other ID class is false, as is a model without a main
// instance. Faces, edges and vertices are looked up in the main instance, while bodies go through
// the part list, where operands do not count as existing.
bool CSolidraManager::EntityExists(const CEntityID& id) const
{
    const auto* single = dynamic_cast<const CSingleEntityID*>(&id);
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    if (!single || !main)
        return false;
    const int n = single->GetID();
    switch (id.GetType()) {
    case kEntityIDBody:
        return GetPart(n, false) != nullptr;
    case kEntityIDFace:
        return FaceHandle(main->FindFace(n)).get() != nullptr;
    case kEntityIDEdge:
        return EdgeHandle(main->FindEdge(n)).get() != nullptr;
    case kEntityIDVertex:
        return VertexHandle(main->FindVertex(n)).get() != nullptr;
    case kEntityIDPlane:
        return PlaneExists(n);
    case kEntityIDPoint:
        return PointExists(n);
    case kEntityIDEntityList:
        // A non-null main instance was required above, which already proves that
        // m_pGeometryManager is set here.
        return OperationsOf(m_pGeometryManager)->GetEntityList(n) != nullptr;
    default:
        return false;
    }
}

// The plane fetched is thrown away; only the success of the fetch matters. PointExists works the
// same way with a position.
bool CSolidraManager::PlaneExists(int planeID) const
{
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    CPlane3D plane;
    return main && main->GetPlane3D(planeID, plane);
}

bool CSolidraManager::PointExists(int pointID) const
{
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    CPos3D point;
    return main && main->GetPointPosition(pointID, point);
}

// The position is written only on success, so a caller's earlier value survives a false return.
bool CSolidraManager::GetVertexPosition(int vertexID, CPos3D& position) const
{
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    VertexHandle vertex(main ? main->FindVertex(vertexID) : nullptr);
    if (!vertex)
        return false;
    position = vertex->GetPosition();
    return true;
}

// False covers an unknown face, a curved face and a failed centre computation alike.
bool CSolidraManager::GetPlanarFaceCenter(int faceID, CPos3D& center) const
{
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    FaceHandle face(main ? main->FindFace(faceID) : nullptr);
    if (!face || !face->IsPlanar())
        return false;
    return face->GetCenter(center);
}

// The count is tested before the face is looked up: an empty selection must not reach
// faces.front(), and two or more faces are refused even if all of them are planar. m_pDataServices
// has to be set before this is called.
bool CSolidraManager::IsSinglePlanarFaceSelected() const
{
    std::vector<int> faces;
    m_pDataServices->GetSelectedFaces(faces, true);
    if (faces.size() != 1)
        return false;
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    FaceHandle face(main ? main->FindFace(faces.front()) : nullptr);
    return face && face->IsPlanar();
}

namespace {
// The first face (edge) of the named part's body whose point relation to the
// record's position has one of the bits; the invalid ID when none.
template <class Handle, class Collect, class Relate>
int EntityAtPosition(const CSolidraManager& hub, const CNamePositionData& data, int bits, Collect collect,
                     Relate relate)
{
    // The record's coordinates go through the hub's ValueToLength before the query.
    // GetBodyNamesAtPosition converts in the same way, so one record means one point in both.
    const CPositionData& at = data.GetPosition();
    const CPos3D point(hub.ValueToLength(at.GetXPosition()), hub.ValueToLength(at.GetYPosition()),
                       hub.ValueToLength(at.GetZPosition()));
    auto* part = dynamic_cast<CPart*>(hub.FindPartByName(data.GetBodyName(), false));
    if (!part)
        return id::invalidID;
    // With a design instance, the body is requested for that instance's variable values; without
    // one, a null pointer is passed in place of an empty set of values.
    VariableValues values;
    IDesignInstance* instance = data.GetDesignInstance();
    if (instance)
        instance->GetVariableValues(values);
    IBody* body = part->GetBody(instance ? &values : nullptr);
    // The geometry manager is used without a test because a part was found above, and
    // FindPartByName finds none when there is no manager.
    IInterrogationManager* im = hub.GetGeometryManager()->GetInterrogationManager(nullptr);
    if (!body || !im)
        return id::invalidID;
    // The first hit in the body's own order is returned. A point on an edge shared by two faces
    // can satisfy both, and then the order of the handles decides which ID the caller sees.
    std::vector<Handle> entities;
    collect(*body, entities);
    for (const Handle& entity : entities)
        if (relate(*im, entity->GetID(), point) & bits)
            return entity->GetID();
    return id::invalidID;
}
} // namespace

int CSolidraManager::GetFaceIDAtPosition(const CNamePositionData& data) const
{
    return EntityAtPosition<FaceHandle>(
        *this, data, kOnFaceBits, [](const IBody& body, std::vector<FaceHandle>& out) { body.GetFaceHandles(out); },
        [](IInterrogationManager& im, int id, const CPos3D& p) { return im.WhereInFace(id, p, kFacePointTolerance); });
}

int CSolidraManager::GetEdgeIDAtPosition(const CNamePositionData& data) const
{
    return EntityAtPosition<EdgeHandle>(
        *this, data, kOnEdgeBits, [](const IBody& body, std::vector<EdgeHandle>& out) { body.GetEdgeHandles(out); },
        [](IInterrogationManager& im, int id, const CPos3D& p) { return im.WhereInEdge(id, p); });
}

// Names are appended, and the result looks at the whole list, so it tells about this point only if
// the caller passes an empty vector. Bodies whose ID belongs to no ordinary part, such as
// operands, are passed over.
bool CSolidraManager::GetBodyNamesAtPosition(const CPositionData& data, std::vector<AString>& names) const
{
    const CPos3D point(ValueToLength(data.GetXPosition()), ValueToLength(data.GetYPosition()),
                       ValueToLength(data.GetZPosition()));
    IInterrogationManager* im = m_pGeometryManager ? m_pGeometryManager->GetInterrogationManager(nullptr) : nullptr;
    if (!im)
        return false;
    std::list<BasicID> bodies;
    im->BodyContainingPt(point, bodies);
    for (BasicID id : bodies)
        if (IHistoryPart* part = GetPart(id, false))
            names.push_back(part->GetName());
    return !names.empty();
}

// The instance is used only for the assertion that its design has exactly one; what comes back is
// the main model instance whatever was passed. If the model has no main instance, the result is
// null once past the assertion.
IGeometryManagerInstance* CSolidraManager::GetGeometryManagerInstance(IDesignInstance* instance) const
{
    if (instance) {
        IDesign* design = instance->GetDesign();
        TAV_ASSERT_TEXT(design && design->GetNumberOfInstances() == 1, "des->GetNumberOfInstances() == 1");
    }
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    TAV_ASSERT_TEXT(main, "managerInst");
    return main;
}

// Gives the body of the main instance and takes no account of the design instance passed. For the
// body under given variable values, use GetBodyOfVariation, which picks the model instance by
// those values.
IBody* CSolidraManager::GetBody(IDesignInstance* instance, int partID) const
{
    IGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    return main ? main->GetBody(partID) : nullptr;
}

IBody* CSolidraManager::GetBodyOfVariation(const VariableValues* variation, int partID) const
{
    IGeometryManagerInstance* instance = m_pGeometryManager ? m_pGeometryManager->GetInstanceInterface(variation) : nullptr;
    return instance ? instance->GetBody(partID) : nullptr;
}

IDesignEditorInstance* CSolidraManager::GetActiveDesignEditorInstance() const
{
    // The editor knows which of its instances the active view shows.
    return m_pEditorInterface ? m_pEditorInterface->GetActiveDesignEditorInstance() : nullptr;
}

// Leaves the values as they were when there is no editor, no active view instance or no design
// instance behind it.
void CSolidraManager::GetActiveVariableValues(VariableValues& values) const
{
    if (IDesignEditorInstance* active = GetActiveDesignEditorInstance())
        if (IDesignInstance* instance = active->GetDesignInstance())
            instance->GetVariableValues(values);
}

// ---- history-tree grouping ----

void CSolidraManager::SortPartsByName(std::vector<IHistoryPart*>& parts) const
{
    // Sorting goes through a map keyed by name, so the list can come back shorter: of parts with
    // equal names, the last one in the input remains. The pointers are read before the list is
    // cleared and refilled. Entries must not be null, since each is asked for its name.
    std::map<AString, IHistoryPart*, NameOrder> byName;
    for (IHistoryPart* p : parts)
        byName[p->GetName()] = p;
    parts.clear();
    for (const auto& [name, p] : byName)
        parts.push_back(p);
}

// Adds the sheet parts to the caller's list and then sorts the whole list, entries that were
// already there included. The result says whether this call added a sheet: with two parts on entry
// and none found, the size is still 2 and the answer is false, with the list left unsorted.
bool CSolidraManager::GetSheetParts(std::vector<IHistoryPart*>& parts) const
{
    std::vector<IPart*> all;
    GetAllParts(all, false);
    const size_t before = parts.size();
    for (IPart* p : all)
        if (IBody* body = p->GetCurrentBody(); body && body->GetKind() == IBody::kSheet)
            parts.push_back(dynamic_cast<IHistoryPart*>(p));
    if (parts.size() == before)
        return false;
    SortPartsByName(parts);
    return true;
}

// The non-model flag, bit 1 of the flags, is tested before the material, so a non-model part that
// has a material still goes to the non-model group. Flags of 5 give 5 & 1 = 1 and land there;
// flags of 4 go on to the material.
AString CSolidraManager::GetPartGroupName(const IHistoryPart& part) const
{
    if (part.GetFlags() & 1)
        return kHistoryTreeGroupNames[kHistoryGroupNonModel];
    const AString material = part.GetMaterialName();
    return material.empty() ? kHistoryTreeGroupNames[kHistoryGroupNotAssigned] : material;
}

// An empty ID list means all parts, not none. Given IDs that match no ordinary part are dropped.
// The groups found are appended to the caller's list, and no group is ever added empty.
void CSolidraManager::GetMaterialGroups(std::vector<std::vector<IHistoryPart*>>& groups, const std::vector<int>& ids,
                                        const VariableValues* variation) const
{
    std::vector<IHistoryPart*> parts;
    if (ids.empty()) {
        std::vector<IPart*> all;
        GetAllParts(all, false);
        for (IPart* p : all)
            parts.push_back(dynamic_cast<IHistoryPart*>(p));
    } else {
        for (int id : ids)
            if (IHistoryPart* p = GetPart(id, false))
                parts.push_back(p);
    }
    // Whether solids or sheets carry materials is the current editor's choice. Without an editor
    // UI manager nothing carries one, so no groups result.
    IGeometryEditorUIManager* ui = GetCurrentEditorUIManager();
    std::multimap<AString, IHistoryPart*, NameOrder> byGroup;
    for (IHistoryPart* p : parts) {
        int kind = 0;
        // Drops null entries, which the cast above can produce, before the ID is read, and also
        // parts whose body kind cannot be told.
        if (!p || !m_pDataServices->GetBodyKind(p->GetID(), nullptr, kind))
            continue;
        const bool carries =
            ui && ((kind == IBody::kSolid && ui->DoSolidsCarryMaterials()) || (kind == IBody::kSheet && ui->DoSheetsCarryMaterials()));
        if (carries)
            byGroup.emplace(GetPartGroupName(*p), p);
    }
    // Moves one named group out of the multimap. The erase comes last on purpose: in the loop
    // below, the name passed is a reference to a key inside the multimap, and it must not be used
    // once that entry is gone.
    const auto takeGroup = [&](const AString& name) {
        std::vector<IHistoryPart*> group;
        auto range = byGroup.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            group.push_back(it->second);
        if (group.empty())
            return;
        SortPartsByName(group);
        groups.push_back(std::move(group));
        byGroup.erase(range.first, range.second);
    };
    // The two standard groups are taken first so that they lead the list. What remains follows in
    // name order, and since each call removes the group it took, the loop ends when the multimap
    // is empty.
    takeGroup(kHistoryTreeGroupNames[kHistoryGroupNotAssigned]);
    takeGroup(kHistoryTreeGroupNames[kHistoryGroupNonModel]);
    while (!byGroup.empty())
        takeGroup(byGroup.begin()->first);
}

// The cast is made once and its result kept, a null one included. A different m_pDesign is noticed
// here only after m_emDesignFound has been set back to false.
IEMDesign* CSolidraManager::GetEMDesign() const
{
    if (!m_emDesignFound) {
        m_pEMDesign = dynamic_cast<IEMDesign*>(m_pDesign);
        m_emDesignFound = true;
    }
    return m_pEMDesign;
}

// Fills two lists of group name and part ID pairs: all parts with an assignment, and those among
// them that are in ids. Both are appended to, and both stay untouched if the design is not an
// IEMDesign.
void CSolidraManager::GetPartsByAssignment(std::vector<std::pair<AString, int>>& all,
                                           std::vector<std::pair<AString, int>>& listed,
                                           const std::vector<int>& ids) const
{
    auto* design = dynamic_cast<IEMDesign*>(m_pDesign);
    if (!design)
        return;
    const std::multimap<AString, int> assignments = design->GetAssignmentGroups();
    // Steps from one distinct name to the next. With entries A:1, A:4, B:2, the first pass handles
    // both A entries and upper_bound("A") then lands on B:2, so no group is handled twice.
    for (auto it = assignments.begin(); it != assignments.end(); it = assignments.upper_bound(it->first)) {
        const AString& name = it->first;
        std::vector<IHistoryPart*> assigned, inList;
        auto range = assignments.equal_range(name);
        for (auto e = range.first; e != range.second; ++e)
            if (IHistoryPart* part = GetPart(e->second, false)) {
                assigned.push_back(part);
                if (std::find(ids.begin(), ids.end(), e->second) != ids.end())
                    inList.push_back(part);
            }
        SortPartsByName(assigned);
        SortPartsByName(inList);
        for (IHistoryPart* p : inList)
            listed.emplace_back(name, p->GetID());
        for (IHistoryPart* p : assigned)
            all.emplace_back(name, p->GetID());
    }
}

namespace {
// The 1-based position of the operation among those of its command in the
// history of the part that holds it (the parts a body operation takes are
// searched in turn, each counted on its own); -1. The holder's name goes to
// `holder`.
int SearchPart(const CPart& part, const IGeometryOperation* sought, const AString& command, AString& holder,
               int depth)
{
    // Bounds the descent through parent parts, so that a very long or circular chain ends as not
    // found.
    if (depth > 64)
        return -1;
    std::vector<IGeometryOperation*> operations;
    part.GetOperations(operations);
    int count = 0;
    for (IGeometryOperation* op : operations) {
        // Counting comes before the identity test, which makes the result 1-based and includes the
        // sought operation itself. For a history of box, move, box, the second box gives 2.
        if (ScriptNameOfOperationType(op->GetOperationType()) == command)
            ++count;
        if (op == sought) {
            holder = part.GetName();
            return count;
        }
        if (auto* body = dynamic_cast<IGeometryBodyOperation*>(op)) {
            std::vector<IPart*> parents;
            body->CollectParentParts(parents);
            for (IPart* parent : parents)
                if (auto* p = dynamic_cast<const CPart*>(parent)) {
                    // The parents are searched at the point where their body operation stands,
                    // before the later operations of this part. The nested call starts its own
                    // count, so this part's count neither affects the result nor is affected by
                    // it.
                    const int found = SearchPart(*p, sought, command, holder, depth + 1);
                    if (found != -1)
                        return found;
                }
        }
    }
    return -1;
}
} // namespace

// Searches the ordinary parts first, then the parts that face coordinate systems refer to, which
// may be operands. The ordinal counts operations with the same script name within the part named
// in partName. A failed search clears partName; a null operation returns -1 before touching it.
int CSolidraManager::GetOperationOrdinal(const IGeometryOperation* operation, AString& partName) const
{
    if (!operation)
        return -1;
    const AString command = ScriptNameOfOperationType(operation->GetOperationType());
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    for (IPart* p : parts)
        if (auto* part = dynamic_cast<const CPart*>(p)) {
            const int found = SearchPart(*part, operation, command, partName, 0);
            if (found != -1)
                return found;
        }
    std::vector<ICoordinateSystem*> systems;
    GetAllCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems) {
        auto* faceCS = dynamic_cast<const IFaceCSOperation*>(cs->GetOperationConst());
        if (!faceCS || !faceCS->GetParameters())
            continue;
        // The coordinate system names its part by ID only, so the part has to be looked up; if it
        // is gone, the search goes on with the next system.
        const int partID = faceCS->GetParameters()->GetPartID();
        auto* part = dynamic_cast<const CPart*>(GetPart(partID, false));
        if (!part)
            part = dynamic_cast<const CPart*>(GetPart(partID, true));
        if (!part)
            continue;
        const int found = SearchPart(*part, operation, command, partName, 0);
        if (found != -1)
            return found;
    }
    partName.clear();
    return -1;
}
