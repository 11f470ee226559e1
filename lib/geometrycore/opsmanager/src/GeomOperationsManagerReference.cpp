// Planes, points and entity lists of the operations manager: creation with
// undo, the three planes of every coordinate system, look-ups and their
// evaluation in an instance.
#include <set>
#include <type_traits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "geometrycore/RegenerationProgress.h"
#include "halvane/Message.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Works for maps that hold pointers: an unknown ID gives null, so callers test the result. It uses
// find and not operator[], which would insert a null entry that the loops over these maps would
// then dereference.
template <class Map>
typename Map::mapped_type Lookup(const Map& map, int id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// The base (0, 0, 0) and the normal of plane type 0 XY, 1 YZ, 2 ZX.
void SetDefaultPlane(CPlaneParameters& params, int type, int unit)
{
    // The plane type is the row index and is not checked, so it must be 0, 1 or 2. Type 2 takes
    // the row (0, 1, 0), the normal of the ZX plane.
    static const double normals[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    const Value zero(0.0, unit);
    params.SetValues(zero, zero, zero, Value(Units::ConvertToSI(normals[type][0], unit), unit),
                     Value(Units::ConvertToSI(normals[type][1], unit), unit),
                     Value(Units::ConvertToSI(normals[type][2], unit), unit));
}

// Walks the map in ascending ID order, so when two objects share a name the lowest ID wins. It
// compares with operator==, while the IsPlaneNameUnused and IsPointNameUnused tests use
// CompareNoCase; do not assume that the two agree on letter case.
template <class Definition, class Getter>
int IDByName(const std::map<int, Definition*>& map, const AString& name, Getter getName)
{
    for (const auto& [id, object] : map)
        if (getName(object) == name)
            return id;
    return id::invalidID;
}
} // namespace

// ---- look-ups ----

CPlane3DDefinition* CGeomOperationsManager::FindPlane(int id) const
{
    return Lookup(m_planes, id);
}

CPoint3DDefinition* CGeomOperationsManager::FindPoint(int id) const
{
    return Lookup(m_points, id);
}

IPlane3DDefinition* CGeomOperationsManager::GetPlane(int id) const
{
    return FindPlane(id);
}

IPoint3DDefinition* CGeomOperationsManager::GetPoint(int id) const
{
    return FindPoint(id);
}

CGeometryEntityListOperation* CGeomOperationsManager::GetEntityList(int id) const
{
    return Lookup(m_entityLists, id);
}

void CGeomOperationsManager::GetPlaneIDs(std::vector<int>& ids) const
{
    // IDs are appended in ascending order and the vector is not cleared first. The planes of
    // coordinate systems are in the same map, so their IDs come along too.
    for (const auto& [id, plane] : m_planes)
        ids.push_back(id);
}

void CGeomOperationsManager::GetPointIDs(std::vector<int>& ids) const
{
    for (const auto& [id, point] : m_points)
        ids.push_back(id);
}

void CGeomOperationsManager::GetEntityLists(std::vector<IGeometryEntityListOperation*>& lists, int kind) const
{
    TAV_ASSERT_TEXT(kind == 4 || kind == 3 || kind == 0, "eType == ISolidraIDMap::kObject || eType == ISolidraIDMap::kFace");
    // Kind 4 takes the lists of both entity types; any other value has to equal the list's entity
    // type. Results are appended to what the vector already holds.
    for (const auto& [id, list] : m_entityLists)
        if (kind == 4 || list->GetEntityType() == kind)
            lists.push_back(list);
}

bool CGeomOperationsManager::IsPlaneNameUnused(const AString& name) const
{
    // Upper and lower case count as equal, so an existing "plane1" makes "Plane1" used. Planes of
    // coordinate systems block a name just as planes made by CreatePlane do.
    for (const auto& [id, plane] : m_planes)
        if (plane->GetName().CompareNoCase(name) == 0)
            return false;
    return true;
}

bool CGeomOperationsManager::IsPointNameUnused(const AString& name) const
{
    for (const auto& [id, point] : m_points)
        if (point->GetName().CompareNoCase(name) == 0)
            return false;
    return true;
}

int CGeomOperationsManager::GetPlaneIDByName(const AString& name) const
{
    return IDByName(m_planes, name, [](const CPlane3DDefinition* p) { return p->GetName(); });
}

int CGeomOperationsManager::GetPointIDByName(const AString& name) const
{
    return IDByName(m_points, name, [](const CPoint3DDefinition* p) { return p->GetName(); });
}

int CGeomOperationsManager::GetEntityListIDByName(const AString& name, int kind) const
{
    TAV_ASSERT_TEXT(kind == ISolidraIDMap::kObject || kind == ISolidraIDMap::kFace,
                    "eType == ISolidraIDMap::kObject || eType == ISolidraIDMap::kFace");
    // The kind has to match as well as the name, so a face list and an object list with the same
    // name are told apart. Here 4 is no wildcard as it is in GetEntityLists.
    for (const auto& [id, list] : m_entityLists)
        if (list->GetEntityType() == kind && list->GetName() == name)
            return id;
    return id::invalidID;
}

AString CGeomOperationsManager::GetPlaneName(int planeID) const
{
    const CPlane3DDefinition* plane = FindPlane(planeID);
    // An unknown ID gives an empty name, which looks the same as an object whose name is empty.
    // Use FindPlane where the difference matters.
    return plane ? plane->GetName() : AString();
}

AString CGeomOperationsManager::GetPointName(int pointID) const
{
    const CPoint3DDefinition* point = FindPoint(pointID);
    return point ? point->GetName() : AString();
}

namespace {
template <class Definition>
void CollectDefinitionVariables(std::map<AString, Variable*>& variables, const Definition* definition)
{
    // Cleared before the early return, so a caller that reuses its map does not keep the variables
    // of an earlier object when this one is unknown or has no operation.
    variables.clear();
    if (!definition || !definition->GetReferenceOperation())
        return;
    // The set removes repeats by pointer; the result is keyed by name, so it holds one entry for
    // each name.
    std::set<Variable*> found;
    CGeometryDependencyObject::CollectReferencedVariables(definition->GetReferenceOperation(), found, true);
    for (Variable* variable : found)
        variables[variable->GetName()] = variable;
}
} // namespace

void CGeomOperationsManager::CollectPlaneDependencies(std::map<AString, Variable*>& variables, int planeID) const
{
    CollectDefinitionVariables(variables, FindPlane(planeID));
}

void CGeomOperationsManager::CollectPointDependencies(std::map<AString, Variable*>& variables, int pointID) const
{
    CollectDefinitionVariables(variables, FindPoint(pointID));
}

// ---- the planes of coordinate systems ----

bool CGeomOperationsManager::AssignDefaultPlaneIDs(CCoordinateSystem* cs) const
{
    if (!cs)
        return false;
    // The global system's planes sit just below the invalid ID; every other
    // system's follow its own ID. A stored ID too close to the end of the
    // model range leaves no room for the three planes: the system gets none
    // (the reader refuses it).
    if (cs->IsGlobal()) {
        // The three planes take invalidID - 3, - 2 and - 1 for types 0, 1 and 2, so the last one
        // still stays clear of invalidID itself.
        cs->SetFirstPlaneID(id::invalidID - 3);
        return true;
    }
    // Computed in long long so that the additions cannot overflow an int when the stored ID is
    // very large. A system with ID 100 gets planes 101, 102 and 103, and passes when 103 is not
    // above kModelRangeLast.
    const long long first = static_cast<long long>(cs->GetID()) + 1;
    const bool fits = first > id::initialID && first + 2 <= kModelRangeLast;
    TAV_ASSERT_TEXT(fits, "coordinateSystemID + 3 <= kModelRangeLast");
    cs->SetFirstPlaneID(fits ? static_cast<int>(first) : id::invalidID);
    return fits;
}

void CGeomOperationsManager::CreateDefaultPlanes(CCoordinateSystem* cs)
{
    // The IDs come from the system's own ID and none is fetched. Neither the undo manager nor the
    // command info hears of these planes, which suits the reading of stored systems, where
    // DoDataExchange calls this.
    if (!AssignDefaultPlaneIDs(cs))
        return;
    const int first = cs->GetFirstPlaneID();
    IGeometryCoreManager* mgr = m_geomManager;
    const int unit = mgr ? mgr->GetModelUnits() : Units::kMillimeter;
    for (int type = 0; type < 3; ++type) {
        const int planeID = first + type;
        // A plane already held under this ID is deleted and replaced, so a second call for the
        // same system does not leak. Pointers to the earlier definitions must not be used after
        // this call.
        if (auto it = m_planes.find(planeID); it != m_planes.end()) {
            delete it->second;
            m_planes.erase(it);
        }
        auto* operation = new CCSPlaneOperation(planeID, this, cs, 8);
        CPlaneParameters params(mgr, unit);
        SetDefaultPlane(params, type, unit);
        operation->EvaluateNow(&params, false);
        m_planes[planeID] = new CCSPlane3DDefinition(operation, this, cs, type);
    }
}

// Makes the planes of a system as part of a command, with undo, where CreateDefaultPlanes makes
// them silently. These planes are not stored: after a read they are rebuilt from the system's ID +
// 1. The IDs fetched here must therefore follow the system's own, so nothing may fetch an ID
// between the system and this call. System 50 needs planes 51, 52 and 53.
void CGeomOperationsManager::CreatePlanesForCoordinateSystem(CCoordinateSystem* cs)
{
    TAV_ASSERT_TEXT(cs, "0");
    if (!cs)
        return;
    const bool global = cs->IsGlobal();
    const int first = global ? id::invalidID - 3 : static_cast<int>(FetchNextUniqueID(0));
    // Only the first fetched ID is kept; these two calls use up the next ones, which the loop
    // reaches as first + 1 and first + 2. This relies on the server handing out consecutive IDs.
    if (!global) {
        FetchNextUniqueID(0);
        FetchNextUniqueID(0);
    }
    cs->SetFirstPlaneID(first);
    const int unit = m_geomManager ? m_geomManager->GetModelUnits() : Units::kMillimeter;
    for (int type = 0; type < 3; ++type) {
        CPlaneParameters params(m_geomManager, unit);
        SetDefaultPlane(params, type, unit);
        auto* operation = new CPlaneOperation(first + type, this, cs, 8);
        if (!operation->EvaluateNow(&params, true)) {
            delete operation;
            return;
        }
        auto* definition = new CCSPlane3DDefinition(operation, this, cs, type);
        // The global system's planes go straight into the map, with no undo step and no entry in
        // the command info, so undoing a command cannot take them away.
        if (global) {
            m_planes[first + type] = definition;
            continue;
        }
        if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
            info->AddInfoType(2);
            info->AddInfoSubType(16);
            info->AddNewOperationID(first + type);
            info->AddNewPlaneID(first + type);
        }
        // Apply is what puts the plane into the map; there is no separate insertion. The undo
        // manager receives a delta that has been applied already. Without an undo manager the
        // delta is dropped and the plane stays.
        auto delta = std::make_unique<CPlaneMapDeltaState>(m_planes, false);
        delta->RecordItem(first + type, definition, true);
        delta->Apply();
        if (IUndoManager* undo = UndoManager())
            undo->AddDeltaState(std::move(delta));
        else
            delta.reset();
    }
}

// ---- creation ----

template <class Definition>
void CGeomOperationsManager::InsertWithUndo(std::map<int, Definition*>& map, int id, Definition* definition)
{
    // The insertion happens through Apply, and the applied delta then passes to the undo manager
    // if there is one. Both callers assert beforehand that the ID is not in the map yet.
    auto delta = std::make_unique<CModelMapDeltaState<Definition>>(map, false);
    delta->RecordItem(id, definition, true);
    delta->Apply();
    if (IUndoManager* undo = UndoManager())
        undo->AddDeltaState(std::move(delta));
    else
        delta.reset();
}

// Shared by CreatePlane and CreatePoint. The caller supplies the evaluation because the two
// operations take different arguments for it. A returned object is named, in its map and tied to
// the current coordinate system; null means that nothing was added to the map.
template <class Definition, class Operation, class Evaluate>
Definition* CGeomOperationsManager::CreateReferenceObject(std::map<int, Definition*>& map, const wchar_t* baseName,
                                                          Evaluate evaluate)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    // The refusals come before the ID is fetched, so a command turned away here uses up no ID.
    if (!HasIDsForCommand())
        return nullptr;
    CCoordinateSystem* cs = m_currentCS;
    TAV_ASSERT_TEXT(cs, "cs");
    if (!cs || !m_geomManager->GetMainInstance())
        return nullptr;
    const int id = static_cast<int>(FetchNextUniqueID(0));
    auto* operation = new Operation(id, this, cs, 8);
    if (!evaluate(*operation)) {
        // The failed evaluation ran under this ID, so the main instance is told to forget it
        // before the operation goes. The fetched ID is not given back, which leaves a gap in the
        // numbering.
        m_geomManager->GetMainInstance()->ForgetObject(id);
        delete operation;
        return nullptr;
    }
    TAV_ASSERT_TEXT(map.find(id) == map.end(), "map.find(id) == map.end()");
    if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
        info->AddInfoType(2);
        info->AddInfoSubType(16);
        info->AddNewOperationID(id);
        if constexpr (std::is_same_v<Definition, CPlane3DDefinition>)
            info->AddNewPlaneID(id);
        else
            info->AddNewPointID(id);
    }
    auto* definition = new Definition(operation, this);
    definition->GetAttributes().SetName(m_nameServer.GetUniqueName(baseName));
    // The old name is empty because the object is new. The name has to be set on the definition
    // first, since the new name is read back from it.
    SetNameWithUndo(AString(), definition->GetName());
    InsertWithUndo(map, id, definition);
    // The link between the operation and its coordinate system is a delta of its own, separate
    // from the map entry, so that undo covers both. Code that adds a further kind of reference
    // object needs both deltas.
    auto graph = std::make_unique<CDependencyGraphDeltaState>();
    graph->AddEdge(operation, cs, true);
    graph->Apply();
    if (IUndoManager* undo = UndoManager())
        undo->AddDeltaState(std::move(graph));
    return definition;
}

IPlane3DDefinition* CGeomOperationsManager::CreatePlane(const CPlaneParameters& parameters)
{
    // EvaluateNow answers with a pointer, and null means failure; the comparison turns that into
    // the bool that CreateReferenceObject expects.
    return CreateReferenceObject<CPlane3DDefinition, CPlaneOperation>(
        m_planes, L"Plane", [&](CPlaneOperation& op) { return op.EvaluateNow(&parameters, true) != nullptr; });
}

IPoint3DDefinition* CGeomOperationsManager::CreatePoint(const CPointParameters& parameters)
{
    return CreateReferenceObject<CPoint3DDefinition, CPointOperation>(
        m_points, L"Point", [&](CPointOperation& op) { return op.EvaluateNow(&parameters) != nullptr; });
}

IGeometryEntityListOperation* CGeomOperationsManager::CreateEntityList(const CGeometryEntityListParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    // Unlike a plane or a point, a list needs no coordinate system or main instance, and nothing
    // is evaluated. A failure therefore only has to delete the operation.
    if (!HasIDsForCommand())
        return nullptr;
    const int id = static_cast<int>(FetchNextUniqueID(0));
    auto* list = new CGeometryEntityListOperation(id, this, 8);
    if (!list->TakeParametersFrom(&parameters)) {
        delete list;
        return nullptr;
    }
    TAV_ASSERT_TEXT(m_entityLists.find(id) == m_entityLists.end(),
                    "m_geomtryEntityLists.find(entityListID) == m_geomtryEntityLists.end()");
    if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
        info->AddInfoType(2);
        info->AddInfoSubType(16);
        info->AddNewOperationID(id);
        // Entity type 0 is a list of faces; any other type is entered and named as an object list.
        if (list->GetEntityType() == 0)
            info->AddNewFaceListID(id);
        else
            info->AddNewObjectListID(id);
    }
    const AString name = m_nameServer.GetUniqueName(list->GetEntityType() == 0 ? L"FaceList" : L"ObjectList");
    list->GetAttributes().SetName(name);
    SetNameWithUndo(AString(), name);
    // The map holds the operation itself, with no definition around it as for planes and points,
    // so the returned pointer and the map entry are the same object.
    InsertWithUndo(m_entityLists, id, list);
    return list;
}

// ---- evaluation ----

template <class Definition, class OnFailure>
void CGeomOperationsManager::UpdateReferenceObjects(const std::vector<int>& ids, IModelInstance* instance,
                                                   bool renumber, const wchar_t* text, OnFailure onFailure)
{
    if (!instance)
        return;
    // One context serves all the IDs, so the instance and the renumber choice are the same for
    // each object of the call.
    COperationEvaluationContext context(instance, renumber, false, true, true);
    CRegenerationProgress progress(m_geomManager->GetProgressMonitor(), text, ids.size());
    for (int id : ids) {
        Definition* object = nullptr;
        if constexpr (std::is_same_v<Definition, CPlane3DDefinition>)
            object = FindPlane(id);
        else
            object = FindPoint(id);
        TAV_ASSERT_TEXT(object, "objectDef");
        // An unknown ID is asserted and then skipped, and an object without an operation does not
        // count as failed. Both still take a progress step, because the total was set to
        // ids.size().
        const bool failed = object && object->GetReferenceOperation() &&
                            !CGeometryDependencyObject::EvaluateDependencyObject(object->GetReferenceOperation(), context);
        progress.Step();
        if (failed)
            onFailure(*object);
    }
}

bool CGeomOperationsManager::UpdatePlanes(const std::vector<int>& ids, IModelInstance* instance,
                                          bool renumber)
{
    // A plane that fails is named in a message and the remaining planes are still evaluated. The
    // method returns true either way, so a caller cannot learn of failures from the result.
    UpdateReferenceObjects<CPlane3DDefinition>(ids, instance, renumber, L"Updating Planes...",
                                               [](const CPlane3DDefinition& plane) {
                                                   if (IMessageManager* mm = GetDesktopMessageManager()) {
                                                       TarvexMessage message(1, kGeometryMessageCatalog, kMsgPlaneEvaluationFailed, -1, 6);
                                                       message.AddArg(plane.GetName());
                                                       mm->AddMessage(message);
                                                   }
                                               });
    return true;
}

bool CGeomOperationsManager::UpdatePoints(const std::vector<int>& ids, IModelInstance* instance,
                                          bool renumber)
{
    // The callback for failures is empty: a point that cannot be evaluated gives no message from
    // here, and the points after it are still evaluated.
    UpdateReferenceObjects<CPoint3DDefinition>(ids, instance, renumber, L"Updating Points...",
                                               [](const CPoint3DDefinition&) {});
    return true;
}
