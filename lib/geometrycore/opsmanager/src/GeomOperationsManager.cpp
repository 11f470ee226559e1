/*
 * Holds a model's parts, planes, points, coordinate systems and entity lists, finds them by ID or
 * name, and makes their results again after edits. Changes to the maps, histories and dependency
 * graph go through delta states that are applied and then given to the undo manager or, without
 * one, dropped. OperationEdit marks what depends on a changed object, and GenerateAllDerivedData
 * later makes what an instance lacks: parts, then the region, coordinate systems, planes and
 * points. To avoid walking a large model each time, notes and look-up caches are kept between
 * passes; they are checked before use, and a full walk replaces them when they are in doubt.
 */
#include "geometrycore/GeomOperationsManager.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomObjectEditedAction.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/OperationDeltaStates.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/RegenerationProgress.h"
#include "geometrycore/PartRecorder.h"
#include "geomkernel/DesktopMessageManager.h"
#include "halvane/Diagnostics.h"
#include "halvane/Expression.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

#include <unordered_map>
#include <unordered_set>

// A run of edits, one after the other, with no change to the parts or their
// histories in between. An edit flags the objects it reaches, notes the parts
// whose last body operation it flagged and then clears the flags of every
// reference object. Only an edit sets those flags, so once the first edit of
// the run has cleared them everywhere, what a later edit finds flagged is
// what it reached itself: the run answers that from the nodes it reached,
// instead of walking every part once per edit.
struct CGeomOperationsManager::EditRun {
    bool cleared = false; // the first edit of the run has cleared every flag
    // Filled from CollectReferenceObjects, so the operations of the parts are in it too, next to
    // planes, points and coordinate systems.
    std::unordered_set<const CGeometryDependencyObject*> references;
    // The parts of the model by their last body operation.
    std::unordered_map<const CGeometryDependencyObject*, std::pair<int, CPart*>> partsByLastOperation;
};

namespace {
// The edited names and those of every variable of the set whose value refers
// to one of them, directly or through other variables ("h = 2*w" changes
// with w). A name in a value refers to the variable of exactly that name, so
// the values' names are taken as they stand, without resolving each one
// among all the variables.
std::vector<AString> WithDependentVariables(const std::vector<AString>& names, const VariableValues& values)
{
    // Maps a name to the variables whose values mention it. A variable that mentions itself gets
    // no entry for that, as it would only lead back to itself.
    std::unordered_map<std::wstring, std::vector<AString>> dependents;
    for (const VariableValues::Entry& entry : values) {
        const std::shared_ptr<const Expression> expression = entry.variable ? entry.value.GetExpression() : nullptr;
        if (!expression)
            continue;
        for (const AString& used : expression->GetLabels())
            if (used != entry.variable->GetName())
                dependents[used].push_back(entry.variable->GetName());
    }
    std::vector<AString> all;
    std::unordered_set<std::wstring> seen;
    // Used as a stack and therefore filled in reverse, which makes the names come out in the order
    // given. With w edited, h = 2*w and d = h+1, the result is w, h, d.
    std::vector<AString> pending(names.rbegin(), names.rend());
    while (!pending.empty()) {
        const AString name = std::move(pending.back());
        pending.pop_back();
        // Each name is taken once. This also ends the loop when variables refer to each other in a
        // circle.
        if (!seen.insert(name).second)
            continue;
        all.push_back(name);
        if (auto it = dependents.find(name); it != dependents.end())
            pending.insert(pending.end(), it->second.rbegin(), it->second.rend());
    }
    return all;
}

// The body the instance holds for the part (its last body operation's),
// as the instance's own look-up by part id finds it, without finding the
// part again.
IBody* BodyOf(const IModelInstance& instance, const CPart* part)
{
    const CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    return last ? instance.LookupBody(last->GetID()) : nullptr;
}

// Runs the edit action and keeps the nodes it reached.
class ReachedNodes : public DependencyAction {
public:
    explicit ReachedNodes(DependencyAction& action) : m_action(action) {}
    bool Execute(DependencyObject* node) override
    {
        // Noted before the wrapped action runs, so a node counts as reached whatever the action
        // answers for it.
        m_nodes.push_back(node);
        return m_action.Execute(node);
    }
    const std::vector<DependencyObject*>& Nodes() const { return m_nodes; }

private:
    DependencyAction& m_action;
    std::vector<DependencyObject*> m_nodes;
};
} // namespace

// Sets up the name server and the ID ranges, then the objects a model has from the start. The
// ranges must be in place before the first FetchNextUniqueID.
CGeomOperationsManager::CGeomOperationsManager(IGeometryCoreManager* manager) : m_geomManager(manager)
{
    m_nameServer.SetCharsToAllow(false, true, true, true);
    m_nameServer.SetMaxNameLength(60);
    m_nameServer.AllowASCIICharsOnly();
    m_nameServer.SetKeyWordList({L"background", L"bounding_box"});

    RangeMap ranges;
    SetManagerIDRanges(ranges);
    InitializeIDRanges(ranges);
    // Five model IDs are drawn and given to nothing, so no object made later can get them.
    for (int i = 0; i < 5; ++i)
        FetchNextUniqueID(0);

    // The global system has a fixed ID instead of a drawn one, because other code finds it by that
    // ID: KeepCurrentCoordinateSystemValid falls back on it. It is also the current system until
    // another is set.
    auto* global = new CGlobalCSOperation(kGlobalCSID, this);
    global->SetNameNoUndo(L"Global");
    m_coordinateSystems[kGlobalCSID] = global;
    m_currentCS = global;
    CreateDefaultPlanes(global);

    // UpdateAllObjectsList finds this list by its fixed ID and keeps it filled with the model
    // parts that are not invisible.
    auto* allObjects = new CGeometryEntityListOperation(kAllObjectsListID, this, 8);
    CGeometryEntityListParameters objects(m_geomManager, 3);
    allObjects->SetParametersNoUndo(objects);
    allObjects->SetName(L"AllObjects");
    m_entityLists[kAllObjectsListID] = allObjects;

    m_isStartBackGroundFaceIDAllocated = false;
    TAV_ASSERT_TEXT(!m_isStartBackGroundFaceIDAllocated, "!m_isStartBackGroundFaceIDAllocated");
    // The first background ID is remembered as the start face ID, and the five drawn after it are
    // kept from later use.
    m_startBackGroundFaceID = FetchNextUniqueID(1);
    m_isStartBackGroundFaceIDAllocated = true;
    for (int i = 0; i < 5; ++i)
        FetchNextUniqueID(1);
}

// The manager owns the objects in its maps. Anything that takes an object out of a map must
// therefore see to its deletion, as the delta states do for undo.
CGeomOperationsManager::~CGeomOperationsManager()
{
    DeleteAllParts(m_operandParts);
    DeleteAllParts(m_parts);
    DeleteAllPlanes();
    DeleteAllPoints();
    DeleteAllCoordinateSystems();
    DeleteAllEntityLists();
    m_regionIdentity.reset();
}

// The key is the range number passed to FetchNextUniqueID: 0 for model objects, 1 for the
// background. HasIDsForCommand counts what is left against kModelRangeLast, so a changed end of
// range 0 has to be changed there too.
void CGeomOperationsManager::SetManagerIDRanges(RangeMap& ranges)
{
    ranges.clear();
    ranges[0] = {id::initialID, kModelRangeLast};
    ranges[1] = {kBackgroundRangeFirst, kBackgroundRangeLast};
}

namespace {
// Destroys the objects of a model map and empties it. Each object unlinks
// itself from the dependency graph when destroyed, so the maps may go in
// any order.
template <class Map>
void DestroyAll(Map& map)
{
    for (auto& [id, object] : map)
        delete object;
    map.clear();
}
} // namespace

void CGeomOperationsManager::DeleteAllParts(std::map<int, CPart*>& parts)
{
    DestroyAll(parts);
}

void CGeomOperationsManager::DeleteAllPlanes()
{
    DestroyAll(m_planes);
}

void CGeomOperationsManager::DeleteAllPoints()
{
    DestroyAll(m_points);
}

void CGeomOperationsManager::DeleteAllCoordinateSystems()
{
    // Cleared first so that the current system never points to a deleted object.
    m_currentCS = nullptr;
    DestroyAll(m_coordinateSystems);
}

void CGeomOperationsManager::DeleteAllEntityLists()
{
    DestroyAll(m_entityLists);
}

// Null without a geometry manager, as with UndoManager. Callers test both results before they
// record anything.
CGeometryTarvexCommandInfo* CGeomOperationsManager::CommandInfo() const
{
    return m_geomManager ? m_geomManager->GetStateChangeInfo() : nullptr;
}

IUndoManager* CGeomOperationsManager::UndoManager() const
{
    return m_geomManager ? m_geomManager->GetUndoManager() : nullptr;
}

// ---- look-ups ----

void CGeomOperationsManager::GetParts(std::vector<IPart*>& parts, bool withOperands) const
{
    // Merged in a map so that top-level and operand parts come out together in ID order. The
    // result is appended to what the caller's list already holds.
    std::map<int, CPart*> all = m_parts;
    if (withOperands)
        all.insert(m_operandParts.begin(), m_operandParts.end());
    for (auto& [id, part] : all)
        parts.push_back(part);
}

IPart* CGeomOperationsManager::GetPart(int partID, bool withOperands) const
{
    // A top-level part is preferred; operand parts are searched only on request and only when no
    // top-level part has the ID.
    CPart* part = FindPart(partID, false);
    return part || !withOperands ? part : FindPart(partID, true);
}

IGeometryOperation* CGeomOperationsManager::GetOperation(int id) const
{
    return FindDependencyObject(id);
}

void CGeomOperationsManager::GetPlanes(std::vector<IPlane3DDefinition*>& planes) const
{
    for (const auto& [id, plane] : m_planes)
        planes.push_back(plane);
}

void CGeomOperationsManager::GetPoints(std::vector<IPoint3DDefinition*>& points) const
{
    for (const auto& [id, point] : m_points)
        points.push_back(point);
}

void CGeomOperationsManager::GetCoordinateSystems(std::vector<ICoordinateSystem*>& systems) const
{
    for (const auto& [id, cs] : m_coordinateSystems)
        systems.push_back(cs);
}

CPart* CGeomOperationsManager::FindPart(int partID, bool operand) const
{
    const auto& map = operand ? m_operandParts : m_parts;
    auto it = map.find(partID);
    return it == map.end() ? nullptr : it->second;
}

CCoordinateSystem* CGeomOperationsManager::FindCoordinateSystem(int id) const
{
    auto it = m_coordinateSystems.find(id);
    return it == m_coordinateSystems.end() ? nullptr : it->second;
}

ICoordinateSystem* CGeomOperationsManager::GetCoordinateSystem(int id) const
{
    return FindCoordinateSystem(id);
}

// Searches top-level parts, operand parts, planes, points and coordinate systems in this order,
// and the first match wins. For a plane or point the answer is its reference operation, which is
// the object that stands in the dependency graph.
CGeometryDependencyObject* CGeomOperationsManager::FindDependencyObject(int id) const
{
    if (CGeometryDependencyObject* op = FindOperationInParts(id, m_parts))
        return op;
    if (CGeometryDependencyObject* op = FindOperationInParts(id, m_operandParts))
        return op;
    if (CGeometryDependencyObject* plane = FindPlaneOperationByID(id, m_planes))
        return plane;
    if (CPoint3DDefinition* point = FindPoint(id))
        return point->GetReferenceOperation();
    return FindCoordinateSystemByID(id, m_coordinateSystems);
}

// Looks for the operation in the histories of the given parts. m_partIDsByOperation is only a hint
// as to where to start: the noted part may have been deleted, may belong to the other map or may
// have lost the operation.
CGeometryDependencyObject* CGeomOperationsManager::FindOperationInParts(int id,
                                                                       const std::map<int, CPart*>& parts) const
{
    auto inPart = [id](const CPart* part) -> CGeometryDependencyObject* {
        for (CGeometryDependencyObject* op : part->GetOperationList()) {
            TAV_ASSERT_TEXT(op, "oper");
            if (op && op->GetID() == id)
                return op;
        }
        return nullptr;
    };
    // The operation is looked for again in the noted part, so an outdated hint costs time but
    // cannot give a wrong answer. The full search below then replaces it.
    if (auto known = m_partIDsByOperation.find(id); known != m_partIDsByOperation.end())
        if (auto it = parts.find(known->second); it != parts.end() && it->second)
            if (CGeometryDependencyObject* op = inPart(it->second))
                return op;
    // The newest parts first: an operation looked for is most often one just made.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        TAV_ASSERT_TEXT(it->second, "part");
        if (!it->second)
            continue;
        if (CGeometryDependencyObject* op = inPart(it->second)) {
            m_partIDsByOperation[id] = it->first;
            return op;
        }
    }
    // A miss is not remembered, so asking for an ID that no part has walks every history each
    // time.
    return nullptr;
}

CGeometryDependencyObject* CGeomOperationsManager::FindPlaneOperationByID(
    int id, const std::map<int, CPlane3DDefinition*>& planes)
{
    auto it = planes.find(id);
    return it == planes.end() || !it->second ? nullptr : it->second->GetReferenceOperation();
}

CGeometryDependencyObject* CGeomOperationsManager::FindCoordinateSystemByID(
    int id, const std::map<int, CCoordinateSystem*>& systems)
{
    auto it = systems.find(id);
    return it == systems.end() ? nullptr : it->second;
}

void CGeomOperationsManager::GetPartIDs(std::vector<int>& ids) const
{
    for (const auto& [id, part] : m_parts)
        ids.push_back(id);
}

void CGeomOperationsManager::GetCoordinateSystemIDs(std::vector<int>& ids) const
{
    for (const auto& [id, cs] : m_coordinateSystems)
        ids.push_back(id);
}

void CGeomOperationsManager::CollectReferenceObjects(std::vector<CGeometryDependencyObject*>& objects) const
{
    // Sized once: the list of a large model would otherwise grow through
    // many reallocations of an ever larger block.
    size_t count = objects.size() + m_planes.size() + m_points.size() + m_coordinateSystems.size();
    // The count is an upper bound: planes of coordinate systems, objects without a reference
    // operation and the global system are counted but left out below.
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [pid, part] : *map)
            count += part->GetOperationList().size();
    objects.reserve(count);
    // Appends without clearing. The same operations stand here for top-level and operand parts
    // alike, so edits and variable look-ups reach operands as well.
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [pid, part] : *map)
            for (CGeometryDependencyObject* op : part->GetOperationList())
                objects.push_back(op);
    // The planes of coordinate systems go with their coordinate systems.
    for (const auto& [id, plane] : m_planes)
        if (!plane->IsCSPlane() && plane->GetReferenceOperation())
            objects.push_back(plane->GetReferenceOperation());
    for (const auto& [id, point] : m_points)
        if (point->GetReferenceOperation())
            objects.push_back(point->GetReferenceOperation());
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!cs->IsGlobal())
            objects.push_back(cs);
}

bool CGeomOperationsManager::IsOperationActive(CGeometryDependencyObject* object) const
{
    TAV_ASSERT_TEXT(object, "geomObj");
    if (!object)
        return false;
    // Only a body-making operation of a top-level part that no later
    // operation builds on holds a body worth keeping after a regeneration:
    // the bodies of earlier steps, of consumed parts and of reference
    // objects are made again from it when asked.
    if (!object->HasBody() || !FindPart(static_cast<int>(object->GetParentPartID()), false))
        return false;
    // An object that has a body but is no CGeometryOperation cannot be asked for dependent
    // operations and counts as inactive.
    auto* operation = dynamic_cast<CGeometryOperation*>(object);
    return operation && !operation->HasDependentOperations();
}

// ---- names ----

bool CGeomOperationsManager::IsPartNameUnused(const AString& name) const
{
    // Letter case is ignored and operand parts count too, so this is stricter than FindPartNamed,
    // which compares with == among the top-level parts only.
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *map)
            if (part->GetName().CompareNoCase(name) == 0)
                return false;
    return true;
}

bool CGeomOperationsManager::IsCoordinateSystemNameUnused(const AString& name) const
{
    for (const auto& [id, cs] : m_coordinateSystems)
        if (cs->GetName().CompareNoCase(name) == 0)
            return false;
    return true;
}

int CGeomOperationsManager::GetPartIDByName(const AString& name) const
{
    const CPart* part = FindPartNamed(name);
    return part ? part->GetID() : id::invalidID;
}

// Compares with == and looks only at top-level parts. m_partIDsByName saves the walk for names
// asked for again.
CPart* CGeomOperationsManager::FindPartNamed(const AString& name) const
{
    // The noted ID counts only while its part exists and still bears the name, so renaming or
    // deleting a part need not touch the cache.
    if (auto known = m_partIDsByName.find(name); known != m_partIDsByName.end())
        if (auto it = m_parts.find(known->second); it != m_parts.end() && it->second->GetName() == name)
            return it->second;
    // From the highest ID down, so that among parts of one name a fresh search finds the one with
    // the highest ID. A miss leaves no entry.
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it)
        if (it->second->GetName() == name) {
            m_partIDsByName[name] = it->first;
            return it->second;
        }
    return nullptr;
}

// Unlike the look-up of parts by name, this ignores letter case, and the lowest matching ID is the
// answer.
int CGeomOperationsManager::GetCoordinateSystemIDByName(const AString& name) const
{
    for (const auto& [id, cs] : m_coordinateSystems)
        if (cs->GetName().CompareNoCase(name) == 0)
            return id;
    return id::invalidID;
}

// The delta makes the change itself through RedoIt, so undo later reverses exactly the step taken
// here. Without an undo manager or a command the change stays and cannot be undone. An empty old
// name stands for an object that had no name so far.
void CGeomOperationsManager::SetNameWithUndo(const AString& oldName, const AString& newName)
{
    auto delta = std::make_unique<CNameDeltaState>(&m_nameServer, false);
    delta->Set(newName, oldName);
    delta->RedoIt();
    if (IUndoManager* undo = UndoManager(); undo && CommandInfo())
        undo->AddDeltaState(std::move(delta));
}

// ---- coordinate systems ----

ICoordinateSystem* CGeomOperationsManager::GetCurrentCoordinateSystem() const
{
    return m_currentCS;
}

int CGeomOperationsManager::GetCurrentCoordinateSystemID() const
{
    TAV_ASSERT_TEXT(m_currentCS, "m_currentCS");
    return m_currentCS ? m_currentCS->GetID() : id::invalidID;
}

// An unknown ID leaves the current system as it was.
bool CGeomOperationsManager::SetCurrentCoordinateSystem(int id)
{
    CCoordinateSystem* cs = FindCoordinateSystem(id);
    TAV_ASSERT_TEXT(cs, "ics");
    if (!cs)
        return false;
    m_currentCS = cs;
    return true;
}

// Meant for use after systems may have left the map, for example through undo. The answer false
// tells the caller that the current system is now the global one.
bool CGeomOperationsManager::KeepCurrentCoordinateSystemValid()
{
    // Only addresses are compared, so m_currentCS is not followed even when the object it names is
    // gone.
    for (const auto& [id, cs] : m_coordinateSystems)
        if (cs == m_currentCS)
            return true;
    m_currentCS = FindCoordinateSystem(kGlobalCSID);
    return false;
}

// Makes a coordinate system relative to the current one. Null is returned when IDs are short, no
// command is running or the parameters are refused; in those cases neither the map nor the graph
// has been touched.
ICoordinateSystem* CGeomOperationsManager::CreateRelativeCS(const CRelativeCSParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    // Asked before the first ID is drawn, so a command that is turned away has changed nothing.
    if (!HasIDsForCommand())
        return nullptr;
    CGeometryTarvexCommandInfo* info = CommandInfo();
    if (!info)
        return nullptr;
    const id::ID id = FetchNextUniqueID(0);
    auto* cs = new CRelativeCSOperation(id, this, m_currentCS);
    // A refused system is in no map and no graph yet. What has to go is anything the instance
    // keeps under its ID, and then the object itself.
    if (!cs->TakeCSParametersFrom(&parameters)) {
        if (IModelInstance* main = m_geomManager->GetMainInstance())
            main->ForgetObject(id);
        delete cs;
        return nullptr;
    }
    AString name;
    name = m_nameServer.GetUniqueName(L"RelativeCS");
    // The name is held in two places, the object's attributes and the name server. The second
    // change goes through a record of its own, so that undo frees the name again.
    cs->GetAttributes().SetName(name);
    SetNameWithUndo(AString(), name);

    // Apply is what puts the system into m_coordinateSystems; nothing else here inserts it.
    auto mapDelta = std::make_unique<CCoordinateSystemMapDeltaState>(m_coordinateSystems, false);
    mapDelta->RecordItem(id, cs, true);
    mapDelta->Apply();
    // The edge makes the new system depend on the current one, so that an edit of the current
    // system reaches it.
    auto graphDelta = std::make_unique<CDependencyGraphDeltaState>();
    if (m_currentCS)
        graphDelta->AddEdge(cs, m_currentCS, true);
    graphDelta->Apply();
    info->AddNewCoordinateSystemID(id);
    info->AddNewOperationID(id);
    info->AddInfoType(2);
    // Both records have been applied by now; the undo manager only takes them over so that they
    // can be reversed.
    if (IUndoManager* undo = UndoManager()) {
        undo->AddDeltaState(std::move(mapDelta));
        undo->AddDeltaState(std::move(graphDelta));
    } else {
        // Without an undo manager the records are applied and dropped; the
        // map keeps the new system.
        mapDelta.reset();
    }
    return cs;
}

// Makes two objects: a holder operation in the part's history, which takes the caller's
// parameters, and the coordinate system itself, which knows the holder by its ID.
ICoordinateSystem* CGeomOperationsManager::CreateFaceCS(const CFaceCSParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return nullptr;
    CGeometryTarvexCommandInfo* info = CommandInfo();
    if (!info)
        return nullptr;
    CPart* part = FindPart(parameters.GetPartID(), false);
    if (!part) {
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(1, kGeometryMessageCatalog, kMsgPartNotFound, 120040);
            message.AddArg(L"Face Coordinate System");
            message.AddArg(AString::Format(L"%d", parameters.GetPartID()));
            mm->AddMessage(message);
        }
        return nullptr;
    }
    // A refusal of the parameters deletes the holder while it is in no history. The IDs drawn here
    // are not given back.
    const id::ID holderID = FetchNextUniqueID(0);
    const id::ID csID = FetchNextUniqueID(0);
    auto* holder = new CFaceCSHolderOperation(holderID, this);
    bool ret = holder->TakeParametersFrom(&parameters);
    TAV_ASSERT_TEXT(ret == true, "ret == true");
    if (!ret) {
        delete holder;
        return nullptr;
    }
    // The holder enters the history before the system is made, so that holderID can be found in
    // the part when the system takes its parameters.
    ret = AddOperationToPart(holder, part->GetID(), nullptr, nullptr, nullptr);
    TAV_ASSERT_TEXT(ret == true, "ret == true");

    auto* cs = new CFaceCSOperation(csID, this, holderID);
    CFaceCSFromParameters from(m_geomManager, m_geomManager->GetModelUnits());
    if (!cs->TakeCSParametersFrom(&from)) {
        // The holder stays in the part's history (undone with the bracket).
        if (IModelInstance* main = m_geomManager->GetMainInstance())
            main->ForgetObject(csID);
        delete cs;
        return nullptr;
    }
    CGeometryDependencyObject* lastBody = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(lastBody, "lastBodyOper");
    cs->SetParentPart(part);
    const AString name = m_nameServer.GetUniqueName(L"FaceCS");
    cs->GetAttributes().SetName(name);
    SetNameWithUndo(AString(), name);

    TAV_ASSERT_TEXT(m_coordinateSystems.find(csID) == m_coordinateSystems.end(),
                    "m_coordinateSystems.find(coordinateSystemID) == m_coordinateSystems.end()");
    info->AddInfoType(2);
    info->AddInfoSubType(16);
    info->AddNewOperationID(csID);
    info->AddNewCoordinateSystemID(csID);
    auto mapDelta = std::make_unique<CCoordinateSystemMapDeltaState>(m_coordinateSystems, false);
    mapDelta->RecordItem(csID, cs, true);
    mapDelta->Apply();
    // The system depends on the part's last body operation as well as on the holder, so that a
    // change to the body and a change to the parameters both reach it.
    auto graphDelta = std::make_unique<CDependencyGraphDeltaState>();
    if (lastBody)
        graphDelta->AddEdge(cs, lastBody, true);
    graphDelta->AddEdge(cs, holder, true);
    graphDelta->Apply();
    if (IUndoManager* undo = UndoManager()) {
        undo->AddDeltaState(std::move(mapDelta));
        undo->AddDeltaState(std::move(graphDelta));
    } else {
        mapDelta.reset();
    }
    return cs;
}

// ---- creation ----

bool CGeomOperationsManager::AddOperationToPart(CGeometryDependencyObject* operation, int partID,
                                                CGeometryDependencyObject* parent,
                                                CGeometryDependencyObject* parent2,
                                                CGeometryDependencyObject* parent3)
{
    // Precondition: a third parent comes only together with the first, since a third parent alone
    // opens no graph record.
    TAV_ASSERT_TEXT(!parent3 || parent, "parentOper");
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "part");
    if (!part || !operation)
        return false;
    // From here on nothing can fail. The operation knows its part before the history and the graph
    // do.
    operation->SetParentPart(part);
    auto listDelta = std::make_unique<CPartOperationsDeltaState>(part, part->GetOperationListForEdit(), false);
    // The present size of the list is the position behind its last entry, so the operation goes to
    // the end of the history: with three operations it is recorded at 3.
    listDelta->RecordOperation(operation, part->GetOperationList().size(), true);
    listDelta->Apply();
    std::unique_ptr<CDependencyGraphDeltaState> graphDelta;
    if (parent || parent2) {
        graphDelta = std::make_unique<CDependencyGraphDeltaState>();
        if (parent2)
            graphDelta->AddEdge(operation, parent2, true);
        if (parent)
            graphDelta->AddEdge(operation, parent, true);
        if (parent3)
            graphDelta->AddEdge(operation, parent3, true);
        graphDelta->Apply();
    }
    if (CGeometryTarvexCommandInfo* info = CommandInfo()) {
        info->AddInfoType(2);
        info->AddInfoSubType(16);
        info->AddInfoSubType(4);
        info->AddNewOperationID(operation->GetID());
        // Only an operation with a body changes the shape of the part, so only then is the part
        // itself reported as edited.
        if (operation->HasBody()) {
            info->AddInfoType(1);
            info->AddInfoSubType(4);
            info->AddEditedElement(partID);
        }
    }
    if (IUndoManager* undo = UndoManager()) {
        undo->AddDeltaState(std::move(listDelta));
        if (graphDelta)
            undo->AddDeltaState(std::move(graphDelta));
    } else {
        // Applied and dropped: the record deletes nothing that stays in the history.
        listDelta.reset();
    }
    return true;
}


CPart* CGeomOperationsManager::NewPart(CGeometryDependencyObject* operation, int flags)
{
    // While recording, parts record their attribute changes.
    if (GetReplayRecordingLevel() != 0)
        return new CPartRecorder(operation, this, flags);
    return new CPart(operation, this, flags);
}

// Makes a top-level part around an operation. The part goes into the map under the operation's
// body ID, which must not be taken, and is returned in newPart, which must be null on entry.
void CGeomOperationsManager::AddPartWithUndo(CGeometryDependencyObject* operation, CGeometryDependencyObject* parent1,
                                             CPart*& newPart, CGeometryDependencyObject* parent2, int flags,
                                             bool refreshAllObjects)
{
    auto* bodyOp = dynamic_cast<CGeometryOperation*>(operation);
    const int partID = bodyOp ? static_cast<int>(bodyOp->GetBodyID()) : id::invalidID;
    TAV_ASSERT_TEXT(m_parts.find(partID) == m_parts.end(), "m_parts.find(partID) == m_parts.end()");
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    // With -1 the user interface decides the flags; without one they become 0.
    if (flags == -1) {
        IGeometryUIManager* ui = m_geomManager->GetUIManager();
        flags = ui && ui->GetNewPartsModelFlag() ? 1 : 0;
    }
    if (info) {
        // Bit 0 of the flags picks the info type: 0 gives type 1, and 1 gives type 2.
        info->AddInfoType((flags & 1) + 1);
        info->AddInfoSubType(16);
        info->AddNewElement(partID);
        info->AddNewOperationID(operation->GetID());
    }
    TAV_ASSERT_TEXT(newPart == nullptr, "affectedPart == NULL");
    IUndoManager* undo = UndoManager();
    newPart = NewPart(operation, flags);
    operation->SetParentPart(newPart);

    auto mapDelta = std::make_unique<CPartMapDeltaState>(m_parts, false);
    mapDelta->RecordItem(partID, newPart, true);
    mapDelta->Apply();
    std::unique_ptr<CDependencyGraphDeltaState> graphDelta;
    // A part with no parents gets no graph record, so undo has only the map entry to reverse.
    if (parent1 || parent2) {
        graphDelta = std::make_unique<CDependencyGraphDeltaState>();
        if (parent1)
            graphDelta->AddEdge(operation, parent1, true);
        if (parent2)
            graphDelta->AddEdge(operation, parent2, true);
        graphDelta->Apply();
    }
    if (undo) {
        undo->AddDeltaState(std::move(mapDelta));
        if (graphDelta)
            undo->AddDeltaState(std::move(graphDelta));
    } else {
        mapDelta.reset(); // applied: the record deletes nothing that stays in the map
    }
    // Notified only now that the part is in the map and its edges are in the graph, so that
    // whoever looks it up by ID finds it complete.
    m_geomManager->NotifyPartChanged(16, newPart);
    UpdateRegionPart(m_geomManager->GetMainInstance(), true);
    // With false the list of all objects stays as it is until the next UpdateAllObjectsList.
    if (refreshAllObjects)
        UpdateAllObjectsList(true);
}

// ---- edits and regeneration ----

void CGeomOperationsManager::OperationEdit(CGeometryDependencyObject* edited, bool regenerate)
{
    // The steps depend on their order: the edit sets flags on what it reaches, the flags show
    // which parts to notify, and only then are they cleared. Without regeneration the results stay
    // missing until a later pass.
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info)
        info->AddInfoSubType(4);
    CGeomObjectEditedAction edit(1);
    ReachedNodes action(edit);
    DependencyObject::ExecuteAction(edited, action);
    CheckIntrinsicVariableUse(edited);
    // Shared by both ways below, so that a part is reported the same whether it was found by the
    // index or by the walk.
    auto notify = [&](int id, CPart* part) {
        m_geomManager->NotifyPartChanged(4, part);
        if (info) {
            if (!info->IsEditedElement(id))
                info->AddEditedElement(id);
            info->AddInfoType(part->IsModel() ? 1 : 2);
        }
    };
    if (m_editRun && m_editRun->cleared) {
        // Only the reached nodes carry flags (see EditRun); the parts are
        // notified in the order of their IDs, as the walk over them would.
        std::vector<std::pair<int, CPart*>> parts;
        for (DependencyObject* node : action.Nodes()) {
            auto* object = dynamic_cast<CGeometryDependencyObject*>(node);
            if (!object || !(object->GetFlags() & kGeometryFlagEdited))
                continue;
            auto found = m_editRun->partsByLastOperation.find(object);
            if (found != m_editRun->partsByLastOperation.end())
                parts.push_back(found->second);
        }
        // The pairs sort by ID first. Removing repeats keeps a part from being notified twice when
        // the edit came to the same node more than once.
        std::sort(parts.begin(), parts.end());
        parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
        for (const auto& [id, part] : parts)
            notify(id, part);
        // Clears only flags of objects the full walk would have cleared; a reached node outside
        // that set, such as the global system, keeps its own.
        for (DependencyObject* node : action.Nodes()) {
            auto* object = dynamic_cast<CGeometryDependencyObject*>(node);
            if (object && m_editRun->references.count(object))
                object->SetFlags(object->GetFlags() & ~0x300L);
        }
        FinishOperationEdit(regenerate);
        return;
    }
    // Taken outside a run and by the first edit of a run. A part counts as touched when its last
    // body operation was reached.
    for (const auto& [id, part] : m_parts) {
        CGeometryDependencyObject* last = part->GetLastBodyOperation();
        if (last && (last->GetFlags() & kGeometryFlagEdited))
            notify(id, part);
    }
    // Flags are cleared on every object, not just on those reached, because flags left behind
    // would make the next edit notify parts it never touched.
    std::vector<CGeometryDependencyObject*> objects;
    CollectReferenceObjects(objects);
    for (CGeometryDependencyObject* object : objects)
        object->SetFlags(object->GetFlags() & ~0x300L);
    // Set after the clearing, since the short way above is right only when no flag is left from
    // before.
    if (m_editRun)
        m_editRun->cleared = true;
    FinishOperationEdit(regenerate);
}

// With regenerate false a caller can edit many objects and regenerate once at the end, as
// RegenerateAfterUnitChange does.
void CGeomOperationsManager::FinishOperationEdit(bool regenerate)
{
    if (!regenerate)
        return;
    // The object list and the entity lists follow the regeneration, because only then is it
    // settled which parts and which of their members exist.
    RegenerateInstance(m_geomManager->GetMainInstance(), true);
    const bool valid = AssertValidState();
    TAV_ASSERT_TEXT(valid, "AssertValidState() == true");
    UpdateAllObjectsList(true);
    // Members the edit took away (faces, edges, vertices) leave their lists.
    PurgeEmptyEntityLists();
}

// Only records the parameter change of each object; unlike ConvertObjectsForUnitChange it forgets
// no results and regenerates nothing. A factor of 1 or an empty list counts as done and leaves no
// trace in the command info.
bool CGeomOperationsManager::RescaleObjectsForUnitChange(int oldUnit, int newUnit, bool scale,
                                                         const std::vector<CGeometryDependencyObject*>& objects,
                                                         double factor)
{
    TAV_ASSERT_TEXT(factor > 0, "scale > 0");
    if (factor == 1.0)
        return true;
    TAV_ASSERT_TEXT(m_geomManager->GetMainInstance(), "mgrInst");
    TAV_ASSERT_TEXT(UndoManager(), "undoMgr");
    if (objects.empty())
        return true;
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info) {
        info->AddInfoType(1);
        info->AddInfoSubType(2);
    }
    for (CGeometryDependencyObject* object : objects)
        object->RecordParameterChange(oldUnit, newUnit, true, factor);
    return true;
}

// Records the changed parameters, drops the results made from the old ones and regenerates once at
// the end. A factor of 1 or an empty list counts as done without any of this.
bool CGeomOperationsManager::ConvertObjectsForUnitChange(int oldUnit, int newUnit, bool scale,
                                                         const std::vector<CGeometryDependencyObject*>& objects,
                                                         double factor)
{
    TAV_ASSERT_TEXT(factor > 0, "scale > 0");
    if (factor == 1.0)
        return true;
    IModelInstance* main = m_geomManager->GetMainInstance();
    TAV_ASSERT_TEXT(main, "mgrInst");
    TAV_ASSERT_TEXT(UndoManager(), "undoMgr");
    if (objects.empty())
        return true;
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info) {
        info->AddInfoType(2);
        info->AddInfoSubType(4);
    }
    for (CGeometryDependencyObject* object : objects) {
        // The result is forgotten after the parameters have changed. Without that the instance
        // would still hold it, and the regeneration, which makes only what is missing, would pass
        // the object by.
        object->RecordParameterChange(oldUnit, newUnit, false, factor);
        if (main)
            main->ForgetObject(object->GetID());
        if (info)
            info->AddChangedOperationID(object->GetID());
    }
    // Every top-level part is reported as edited, whether or not one of its operations was in the
    // list.
    for (const auto& [id, part] : m_parts) {
        if (info && !info->IsEditedElement(id))
            info->AddEditedElement(id);
        m_geomManager->NotifyPartChanged(4, part);
    }
    RegenerateInstance(main, true);
    return true;
}

// Starts from the first operation of each history, from which an edit reaches what depends on it.
// A part with an empty history has nothing to edit and is passed over.
void CGeomOperationsManager::RegenerateAfterUnitChange()
{
    // Operand parts change size too: their bodies are made again, and with
    // them those of the parts that consume them.
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *map)
            if (CGeometryDependencyObject* first =
                    part->GetOperationList().empty() ? nullptr : part->GetOperationList().front())
                OperationEdit(first, false);
    // None of these edits regenerates. The results are made once, after everything that changed
    // size has been marked.
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!cs->IsGlobal())
            OperationEdit(cs, false);
    RegenerateInstance(m_geomManager->GetMainInstance(), true);
}

// Makes again what depends on edited variables. The main instance goes through OperationEdit, so
// that flags, notifications and command info are kept up; any other instance merely forgets the
// results concerned. No instance or no edited name means nothing to do.
void CGeomOperationsManager::RegenerateForVariableValues(IModelInstance* instance,
                                                         const std::vector<AString>& edited, bool renumber)
{
    if (!instance || edited.empty())
        return;
    std::vector<CGeometryDependencyObject*> objects;
    CollectReferenceObjects(objects);
    std::vector<CGeometryDependencyObject*> users;
    std::vector<AString> names;
    {
        // The names in the parameters resolve through the instance's own
        // values, whatever name spaces the caller has in force.
        VariableValuesContext values(instance->GetVariableValues());
        // The edited names are widened before objects are searched: with h = 2*w, an edit of w
        // must also find an object whose parameters mention only h.
        names = WithDependentVariables(edited, instance->GetVariableValues());
        const std::unordered_set<std::wstring> changed(names.begin(), names.end());
        for (CGeometryDependencyObject* object : objects)
            if (CGeometryDependencyObject::RefersToVariableNamed(object, changed))
                users.push_back(object);
    }
    if (instance == m_geomManager->GetMainInstance()) {
        {
            // Set up again because the first context has ended with its block, and the materials'
            // variables are evaluated next.
            VariableValuesContext values(instance->GetVariableValues());
            MarkPartsUsingChangedVariables(names, CommandInfo());
        }
        // The edit marks each user and its dependants, drops their results
        // and records the parts it touched. The edits run one after the
        // other on an unchanged model: they share one index of it.
        auto run = std::make_unique<EditRun>();
        run->references.insert(objects.begin(), objects.end());
        // Parts without a last body operation stay out of the index; the walk in OperationEdit
        // would pass them by as well.
        for (const auto& [id, part] : m_parts)
            if (CGeometryDependencyObject* last = part->GetLastBodyOperation())
                run->partsByLastOperation.emplace(last, std::make_pair(id, part));
        m_editRun = std::move(run);
        // Ends the run on every way out of the block, exceptions included. An index that outlived
        // it would point to parts and operations that may have changed since.
        struct EndRun {
            std::unique_ptr<EditRun>& run;
            ~EndRun() { run.reset(); }
        } endRun{m_editRun};
        // Regenerating between these edits would break the run, which needs an unchanged model, so
        // the call at the end does it for all of them.
        for (CGeometryDependencyObject* user : users)
            OperationEdit(user, false);
    } else {
        // Whatever is built on a user goes with it: a part is made again
        // only when its last body operation has no body (a covered sheet's
        // cover, say, uses no variable itself).
        std::unordered_set<DependencyObject*> forgotten;
        // An object built on several users turns up once for each of them; the set sees to it that
        // it is forgotten only once.
        for (CGeometryDependencyObject* user : users)
            for (DependencyObject* node : user->CollectRelatives(DependencyObject::kDescendants))
                if (auto* object = dynamic_cast<CGeometryDependencyObject*>(node);
                    object && forgotten.insert(node).second)
                    instance->ForgetObject(object->GetID());
    }
    RegenerateInstance(instance, renumber);
}

// Reports parts whose material depends on a changed variable. This does not need any of the part's
// operations to refer to the variable, so the edits of the users alone could miss such a part.
void CGeomOperationsManager::MarkPartsUsingChangedVariables(const std::vector<AString>& names,
                                                            CGeometryTarvexCommandInfo* info) const
{
    if (!info)
        return;
    for (const auto& [id, part] : m_parts) {
        std::vector<Variable*> variables;
        part->EvaluateMaterialVariables(variables);
        // The names include dependent variables, so a material that uses h is found when w was
        // edited and h = 2*w.
        for (const Variable* variable : variables)
            if (variable && std::find(names.begin(), names.end(), variable->GetName()) != names.end()) {
                info->AddEditedElement(id);
                info->AddInfoSubType(2);
            }
    }
}

// Makes only what the instance has no result for. Whatever is to be made again must have been
// edited or forgotten before this call.
void CGeomOperationsManager::RegenerateInstance(IModelInstance* instance, bool renumber)
{
    if (!instance)
        return;
    COperationEvaluationContext context(instance, renumber, false, true, true);
    GenerateAllDerivedData(context);
}

// Finds top-level parts whose body is missing or no longer alive in the kernel and regenerates if
// there are any. The result tells whether something was lost, not whether it could be made again.
// The region is left out, since GenerateAllDerivedData looks after it separately.
bool CGeomOperationsManager::RemakeLostBodies()
{
    IModelInstance* main = m_geomManager ? m_geomManager->GetMainInstance() : nullptr;
    if (!main)
        return false;
    bool lost = false;
    for (const auto& [id, part] : m_parts) {
        const CGeometryDependencyObject* last = part->GetLastBodyOperation();
        if (!last || IsRegionPart(id))
            continue;
        IBody* body = main->LookupBody(last->GetID());
        // A body that is no IEditableBody cannot be asked whether it is alive and counts as
        // present.
        const auto* kernelBody = dynamic_cast<const IEditableBody*>(body);
        if (body && (!kernelBody || kernelBody->IsAlive()))
            continue;
        // A dead body has to leave the cache. Otherwise LookupBody would still find it, and the
        // pass would take the part for complete.
        if (body)
            main->RemoveCachedObject(last->GetID(), true);
        lost = true;
    }
    if (lost) {
        // Makes PartsWithoutBody walk over all parts instead of relying on its notes, which need
        // not mention these losses.
        m_partPass.unknown = true;
        RegenerateInstance(main, false);
    }
    return lost;
}

// Brings everything derived up to date in order of dependence: the results, then the region around
// the parts, then the lists that name parts and their members. withUndo also decides whether the
// regeneration may renumber.
void CGeomOperationsManager::UpdateAllDerivedData(IGeometryManagerInstance* instance, bool withUndo)
{
    auto* mgrInst = dynamic_cast<IModelInstance*>(instance);
    TAV_ASSERT_TEXT(mgrInst, "mgrInst");
    if (!mgrInst)
        return;
    RegenerateInstance(mgrInst, withUndo);
    UpdateRegionPart(mgrInst, withUndo);
    UpdateAllObjectsList(withUndo);
    PurgeEmptyEntityLists();
}

// Fills the gaps of one instance. What already has a result is not evaluated, so a second call
// right after a successful one finds little to do.
void CGeomOperationsManager::GenerateAllDerivedData(COperationEvaluationContext& context)
{
    TavProfileScope profile(L"CGeomOperationsManager::GenerateAllDerivedData");
    IModelInstance* instance = context.GetInstance();
    if (!instance)
        return;
    // While this object lives, names in parameters resolve through this instance's variables, not
    // through those of another instance.
    VariableValuesContext values(instance->GetVariableValues());
    context.SetUseInstanceValues(false);
    // The region follows the other parts: it is made after them.
    const std::vector<int> parts = PartsWithoutBody(*instance);
    const bool ret = UpdateParts(parts, context, true);
    TAV_ASSERT_TEXT(ret == true, "ret == true");
    // What the next pass over this instance starts from: the parts still
    // without a body (those that failed).
    m_partPass.bodiless.clear();
    // The bodies are checked again because UpdateParts returns true even when a single part
    // failed. Parts noted here are tried again in the next pass although nothing else reports
    // them.
    for (int id : parts)
        if (auto it = m_parts.find(id); it != m_parts.end() && !BodyOf(*instance, it->second))
            m_partPass.bodiless.push_back(id);
    // The bounding box is reset before the region is made, so that a box from before the parts
    // were updated is not used for it. The region is made only when it has no body.
    if (HasRegion() && !instance->GetPartBody(GetRegionPartID())) {
        instance->ResetModelBoundingBox();
        UpdateParts({GetRegionPartID()}, context, false);
    }
    // The remaining kinds are gathered the same way, by asking the instance what it lacks.
    // Coordinate systems go before planes and points, since a plane can belong to a coordinate
    // system.
    std::vector<int> systems;
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!instance->FindCSTransform(id))
            systems.push_back(id);
    UpdateCoordinateSystems(systems, instance, context.AllowsRenumbering());
    std::vector<int> planes;
    for (const auto& [id, plane] : m_planes)
        if (!instance->GetPlane(id))
            planes.push_back(id);
    UpdatePlanes(planes, instance, context.AllowsRenumbering());
    std::vector<int> points;
    for (const auto& [id, point] : m_points)
        if (!instance->HasCachedPoint(id))
            points.push_back(id);
    UpdatePoints(points, instance, context.AllowsRenumbering());
}

// Takes what a change of the part map put in and took out. Both kinds are noted, since an added
// part may need a body and a removed one has to leave the list of all objects. The manager comes
// from the part itself, and a part without one is skipped.
void NotePartsMoved(const std::map<int, CPart*>& inserted, const std::map<int, CPart*>& removed)
{
    for (const auto* items : {&inserted, &removed})
        for (const auto& [id, part] : *items)
            if (CGeomOperationsManager* ops = part ? part->GetOperationsManager() : nullptr)
                ops->NotePartChanged(id);
}

// Undo can give the part another last body operation. The part is told after the list has changed,
// so that it is noted with its new history; without this the next pass could overlook it.
void CPartOperationsDeltaState::UndoIt()
{
    ListDeltaState::UndoIt();
    if (m_part)
        m_part->NoteHistoryChanged();
}

// The same holds when the step is repeated: first the list changes, then the part is told.
void CPartOperationsDeltaState::RedoIt()
{
    ListDeltaState::RedoIt();
    if (m_part)
        m_part->NoteHistoryChanged();
}

// Leaves a note that a part came, went or got another history. An invalid ID stands for a change
// that cannot be tied to one part and makes the next passes walk over all of them.
void CGeomOperationsManager::NotePartChanged(int partID)
{
    // Beyond this many a walk over every part is as quick.
    constexpr size_t kMostNoted = 4096;
    // Once the state is unknown further notes are pointless, so the list is emptied and stays
    // empty until a pass resets it.
    auto note = [partID](bool& unknown, std::vector<int>& changed) {
        if (unknown)
            return;
        // Up to 4096 notes are kept; the next one turns the state to unknown instead. Repeats
        // count as well, as the passes remove them only later.
        if (partID == id::invalidID || changed.size() >= kMostNoted) {
            unknown = true;
            changed.clear();
            return;
        }
        changed.push_back(partID);
    };
    // Each pass has its own notes because each uses them up at its own time: PartsWithoutBody
    // takes the first list, RefreshAllObjects the second.
    note(m_partPass.unknown, m_partPass.changedParts);
    note(m_objectsPass.unknown, m_objectsPass.changedParts);
}

std::vector<int> CGeomOperationsManager::PartsWithoutBody(IModelInstance& instance)
{
    // A part can be without a body only when it was after the last pass,
    // when its last body operation's entry let go of its body, or when its
    // history or its place changed; an ID change of any operation makes
    // the record of the parts by operation ID unsure.
    PartPass& pass = m_partPass;
    std::vector<int> lost;
    // Taken in every pass, even if the full walk follows, so that the instance starts collecting
    // afresh for the next one.
    const bool listed = instance.TakeLostBodies(lost);
    // The notes serve only if the instance could list its losses, no note went missing, the last
    // pass was over this same instance and no operation ID has changed since. The bound keeps the
    // index small, because entries of former last operations stay in it: with 100 parts it may
    // hold 1224 entries before it is built anew.
    const bool known = listed && !pass.unknown && pass.instance == instance.GetSerial() &&
                       pass.idChanges == CBasicDependencyObject::GetIDChangeCount() &&
                       pass.partsByLastOperation.size() <= 2 * m_parts.size() + 1024;
    // The notes are used up on both ways: the full walk covers them anyway, and the short way
    // works on this copy. Changes noted from here on belong to the next pass.
    std::vector<int> changed;
    changed.swap(pass.changedParts);
    pass.unknown = false;
    pass.instance = instance.GetSerial();
    pass.idChanges = CBasicDependencyObject::GetIDChangeCount();

    std::vector<int> parts;
    if (!known) {
        // The full walk also builds the index anew, which rids it of entries for former last
        // operations and deleted parts.
        pass.partsByLastOperation.clear();
        for (const auto& [id, part] : m_parts) {
            const CGeometryDependencyObject* last = part->GetLastBodyOperation();
            if (last)
                pass.partsByLastOperation.emplace(last->GetID(), id);
            if (!(last && instance.LookupBody(last->GetID())) && !IsRegionPart(id))
                parts.push_back(id);
        }
        m_lastPartChecks = m_parts.size();
        return parts;
    }
    // Candidates are parts that failed in the last pass, parts noted as changed and parts whose
    // last body operation lost its body. One too many does no harm, because each is checked below.
    std::vector<int> candidates = pass.bodiless;
    for (int id : changed) {
        candidates.push_back(id);
        auto it = m_parts.find(id);
        const CGeometryDependencyObject* last = it != m_parts.end() ? it->second->GetLastBodyOperation() : nullptr;
        if (!last)
            continue;
        // One operation ID can have entries for several parts. The pair is added only when it is
        // not there yet, so that a part changed many times does not fill the index.
        auto [first, end] = pass.partsByLastOperation.equal_range(last->GetID());
        if (std::none_of(first, end, [id](const auto& entry) { return entry.second == id; }))
            pass.partsByLastOperation.emplace(last->GetID(), id);
    }
    // A lost body of an operation that never was the last of a part has no entry and adds no
    // candidate, as it does not leave a part without its body.
    for (int operationID : lost) {
        auto [first, end] = pass.partsByLastOperation.equal_range(operationID);
        for (auto it = first; it != end; ++it)
            candidates.push_back(it->second);
    }
    // A part can be a candidate for several reasons. Sorting removes the repeats and gives the
    // same ID order as the full walk.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    m_lastPartChecks = candidates.size();
    // The final check asks the model as it is now: a candidate may have been deleted or may have
    // its body, and the region is made elsewhere.
    for (int id : candidates) {
        auto it = m_parts.find(id);
        if (it != m_parts.end() && !BodyOf(instance, it->second) && !IsRegionPart(id))
            parts.push_back(id);
    }
    return parts;
}

// Evaluates the parts one by one and goes on after a failure, which is reported to the user by
// message. The return value therefore says nothing about single parts; whoever needs to know must
// look for their bodies.
bool CGeomOperationsManager::UpdateParts(const std::vector<int>& partIDs, COperationEvaluationContext& context,
                                         bool cleanUp)
{
    CRegenerationProgress progress(m_geomManager->GetProgressMonitor(), L"Updating Parts...", partIDs.size());
    for (int id : partIDs) {
        TAV_ASSERT_TEXT(id != id::invalidID, "bodyID != id::invalidID");
        CPart* part = FindPart(id, false);
        TAV_ASSERT_TEXT(part, "prt");
        if (!part)
            continue;
        CGeometryDependencyObject* last = part->GetLastBodyOperation();
        // Only the last body operation is asked for. A part that has none counts as failed and
        // gets the same message.
        const bool ok = last && CGeometryDependencyObject::EvaluateDependencyObject(last, context);
        if (ok)
            part->NotifyChanged(7);
        progress.Step();
        if (!ok) {
            if (IMessageManager* mm = GetDesktopMessageManager()) {
                TarvexMessage message(1, kGeometryMessageCatalog, kMsgPartRegenerationFailed, -1, 6);
                message.AddArg(part->GetName());
                message.SetHasAction(true);
                message.SetMessageElementType(2);
                message.SetActionParam1(AString::Format(L"%d", id));
                mm->AddMessage(message);
            }
        }
    }
    progress.Finish();
    // Done once for the whole batch, after the last part. The separate call for the region passes
    // false and skips it.
    if (cleanUp && context.GetInstance())
        context.GetInstance()->RegenerateAllParts(context);
    return true;
}

// Like UpdateParts, reports a failed system and goes on with the next. The global system is
// skipped, as it is not evaluated here.
bool CGeomOperationsManager::UpdateCoordinateSystems(const std::vector<int>& ids, IModelInstance* instance,
                                                     bool renumber)
{
    if (!instance)
        return true;
    COperationEvaluationContext context(instance, renumber, false, true, true);
    CRegenerationProgress progress(m_geomManager->GetProgressMonitor(), L"Updating CoordinateSystems...", ids.size());
    for (int id : ids) {
        CCoordinateSystem* cs = FindCoordinateSystem(id);
        TAV_ASSERT_TEXT(cs, "coordinateSystemOper");
        if (!cs || cs->IsGlobal())
            continue;
        // A coordinate system whose evaluation needs itself (a damaged design
        // can hide such a loop from the graph, through an operation's
        // reference system) is not evaluated again from within: it fails.
        const bool entered = m_coordinateSystemsInEvaluation.insert(id).second;
        const bool ok = entered && CGeometryDependencyObject::EvaluateDependencyObject(cs, context);
        // Only the call that entered the ID takes it out. An inner call that found it there must
        // leave it, or the outer evaluation would lose its guard.
        if (entered)
            m_coordinateSystemsInEvaluation.erase(id);
        progress.Step();
        // A system met again during its own evaluation arrives here as a failure too and gets the
        // same message.
        if (!ok) {
            if (IMessageManager* mm = GetDesktopMessageManager()) {
                TarvexMessage message(1, kGeometryMessageCatalog, kMsgCoordinateSystemEvaluationFailed, -1, 6);
                message.AddArg(cs->GetName());
                mm->AddMessage(message);
            }
        }
    }
    return true;
}

// Brings m_allObjects up to date, either by a walk over all parts or by checking only the noted
// ones. The list stays in ascending ID order both ways.
void CGeomOperationsManager::RefreshAllObjects()
{
    auto listed = [](const CPart* part) {
        return part->IsModel() && !(part->GetFlags() & CPartAttributes::kInvisible);
    };
    // The list changes only where a part came into the top-level parts, left
    // them, or had its model or visibility bit turned (counted apart).
    ObjectsPass& pass = m_objectsPass;
    const unsigned long long flagChanges = CPartAttributes::GetModelFlagChangeCount();
    std::vector<int> changed;
    changed.swap(pass.changedParts);
    // The count of flag changes does not say which part was concerned, so any difference calls for
    // the full walk.
    const bool known = !pass.unknown && pass.flagChanges == flagChanges;
    pass.unknown = false;
    pass.flagChanges = flagChanges;
    if (!known) {
        m_allObjects.clear();
        for (const auto& [id, part] : m_parts)
            if (listed(part))
                m_allObjects.push_back(id);
        m_lastObjectChecks = m_parts.size();
        return;
    }
    // One check per part is enough, however often it was noted, because only its present state
    // counts.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    m_lastObjectChecks = changed.size();
    // The binary search needs m_allObjects in ID order. With 3, 7, 9 listed, a note for the
    // deleted part 7 leaves 3, 9, and one for the new part 8 then gives 3, 8, 9.
    for (int id : changed) {
        auto it = m_parts.find(id);
        const bool in = it != m_parts.end() && listed(it->second);
        auto at = std::lower_bound(m_allObjects.begin(), m_allObjects.end(), id);
        const bool was = at != m_allObjects.end() && *at == id;
        if (in && !was)
            m_allObjects.insert(at, id);
        else if (!in && was)
            m_allObjects.erase(at);
    }
}

// Copies the refreshed IDs into the entity list under kAllObjectsListID. When they are the same as
// before it returns early, so that a command that changed no part leaves no undo entry for the
// list.
void CGeomOperationsManager::UpdateAllObjectsList(bool withUndo)
{
    RefreshAllObjects();
    CGeometryEntityListOperation* list = GetEntityList(kAllObjectsListID);
    if (!list || !list->GetParameters() || list->GetParameters()->GetEntityIDs() == m_allObjects)
        return;
    CGeometryEntityListParameters objects(m_geomManager, 3);
    objects.SetEntityIDs(m_allObjects);
    // The old parameters go to the undo manager before they are replaced below, while they still
    // hold the previous IDs.
    if (IUndoManager* undo = withUndo ? UndoManager() : nullptr; undo && CommandInfo())
        undo->AddObjectToUndo(list->GetParameters());
    list->SetParametersNoUndo(objects);
}

void CGeomOperationsManager::UpdateAllPartBodyAttributes()
{
    for (const auto& [id, part] : m_parts)
        part->NotifyChanged(7);
}

// Asked before a command draws its first ID, so that it stops with a message and an unchanged
// model instead of running out halfway through. The next ID is only looked at here, not used up.
bool CGeomOperationsManager::HasIDsForCommand()
{
    // An exhausted range answers id::invalidID as its next ID.
    const id::ID next = GetNextUniqueID(0);
    // Both ends count, hence the 1: when the next ID is the last of the range, one is left. The
    // wider type keeps the sum from overflowing near the top of the range.
    const long long left = next == id::invalidID ? 0 : static_cast<long long>(kModelRangeLast) - next + 1;
    if (left >= kIDReserveForCommand)
        return true;
    PostGeometryMessage(1, kMsgModelIDsUsedUp, -1, {AString::Format(L"%lld", left)});
    return false;
}
