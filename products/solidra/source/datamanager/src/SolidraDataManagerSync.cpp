// The data manager's mirror of the model: the property servers of parts,
// operations, coordinate systems, planes, points, entity lists and polyline
// segments, the reference drawings, the full rebuild after a design was
// read, and the rebuild of viewing and picking data.
#include "solidra/SolidraDataManager.h"

#include "SelectionListEdits.h"

#include <algorithm>
#include <cmath>

#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/Part.h"
#include "geometrycore/PolylineOperation.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/PolylineParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "lumenta/Editor3D.h"
#include "solidra/CSDrawing.h"
#include "solidra/CSProperty.h"
#include "solidra/GUIInputManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/IDataManagerCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/OperationProperties.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/ReferenceProperties.h"
#include "solidra/SolidraManager.h"

namespace {
// The show options handed to the editor's AddDrawing as its last argument. Reference drawings are
// added with kShowShown; for parts, RebuildAll picks one of the two from the part's flags.
constexpr int kShowShown = 1;
constexpr int kShowInvisible = 2;
// A single bit to mask out of a part's flags, not a value to compare with: flags 0x12 masked with
// 0x10 leave 0x10, so the drawing is added as kShowInvisible, while flags 0x02 leave 0 and give
// kShowShown.
constexpr int kInvisibleFlag = 0x10;
constexpr int kWireBody = 1;
constexpr int kMsgWireFacetingTolerance = 273;
// GetEntityLists: lists of every kind.
constexpr int kAllEntityListKinds = 4;

// One flag for the process: a nested rebuild of any design answers false.
bool g_updatingUIData = false;

// Unlinks and deletes the first element whose key matches; false when none does.
template <class T, class Key>
bool EraseFirst(std::vector<std::unique_ptr<T>>& list, Key key)
{
    // The key is a predicate on the object itself, not on its unique_ptr, so the lists must hold
    // no null entries.
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return key(*p); });
    if (at == list.end())
        return false;
    // Erasing the unique_ptr deletes the object here, so a raw pointer or lookup entry for it must
    // be dropped beforehand. The order of the remaining elements is kept, and a second match would
    // stay.
    list.erase(at);
    return true;
}

// Linear search used to keep servers unique in the lists that have no lookup map beside them. An
// empty list answers false.
template <class T, class Key>
bool Holds(const std::vector<std::unique_ptr<T>>& list, Key key)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return key(*p); });
}

// Walks hub, geometry manager and operations manager, and gives null as soon as one of them is
// absent, so callers need one test only.
CGeomOperationsManager* OperationsOf(CSolidraManager* hub)
{
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return manager ? manager->GetGeomOperationsManager() : nullptr;
}

// A null part, or one that is no CPart, has flags 0 and therefore counts as visible in RebuildAll.
int PartFlags(IPart* part)
{
    auto* history = dynamic_cast<CPart*>(part);
    return history ? history->GetFlags() : 0;
}
} // namespace

// ---- operation servers ----

void CSolidraDataManager::AddOperationProperty(IGeometryOperation* operation)
{
    // Can be called repeatedly for the same operation: the server is made once, while the segment
    // servers of a polyline are compared with its parameters on each call.
    if (!operation)
        return;
    // m_OperationProperties owns the server and m_operationPropertyOf finds it by operation ID.
    // When CreateOperationProperty gives null, neither gets an entry, so the next call tries
    // again.
    if (!m_operationPropertyOf.count(operation->GetID())) {
        if (std::unique_ptr<COperationProperty> made = CreateOperationProperty(operation, m_hub)) {
            // The raw pointer is taken before the move below empties `made`. It stays valid when
            // the vector grows, because only the unique_ptrs move and not the servers.
            m_operationPropertyOf.emplace(operation->GetID(), made.get());
            m_OperationProperties.push_back(std::move(made));
        }
    }
    // The type is asked first: the cast across the interfaces costs more.
    auto* polyline = operation->GetOperationType() == IGeometryOperationKinds::kPolyline
                         ? dynamic_cast<IPolylineOperation*>(operation)
                         : nullptr;
    if (polyline) {
        // Remembered even when no server was made. AddOperationProperties uses this set to tell
        // which operations it must visit again although they have a server.
        m_polylineOperations.insert(operation->GetID());
        SyncSegmentProperties(polyline);
    }
}

// Takes the operation out of the lookup map, the polyline set and the owning list. An unknown ID
// changes nothing.
void CSolidraDataManager::RemoveOperationProperty(int operationID)
{
    const auto found = m_operationPropertyOf.find(operationID);
    if (found == m_operationPropertyOf.end())
        return;
    // The pointer is copied first, since erasing the map entry invalidates `found`. The server is
    // deleted last, so the map never holds a pointer to a deleted one.
    const COperationProperty* server = found->second;
    m_operationPropertyOf.erase(found);
    m_polylineOperations.erase(operationID);
    EraseFirst(m_OperationProperties, [&](const COperationProperty& p) { return &p == server; });
}

void CSolidraDataManager::AddOperationProperties(const std::vector<int>& operationIDs)
{
    CGeomOperationsManager* operations = OperationsOf(m_hub);
    if (!operations)
        return;
    for (int id : operationIDs) {
        // The look-up walks every part: an operation with its server (other
        // than a polyline, whose segments may have changed) needs none.
        if (m_operationPropertyOf.count(id) && !m_polylineOperations.count(id))
            continue;
        // An ID the model does not know gives null and is passed over, and the rest of the list is
        // still handled.
        if (IGeometryOperation* operation = operations->GetOperation(id))
            AddOperationProperty(operation);
    }
}

void CSolidraDataManager::RemoveOperationProperties(const std::vector<int>& operationIDs)
{
    for (int id : operationIDs)
        RemoveOperationProperty(id);
}

// The manager keeps ownership. The pointer holds only until RemoveOperationProperty or
// DeleteOperationProperties deletes the server.
COperationProperty* CSolidraDataManager::FindOperationProperty(int operationID) const
{
    const auto found = m_operationPropertyOf.find(operationID);
    return found == m_operationPropertyOf.end() ? nullptr : found->second;
}

// ---- part servers and histories ----

void CSolidraDataManager::AddPartProperty(int partID)
{
    // One server per part. RegisterHistory relies on this check when a rebuild comes across a part
    // that is already registered.
    if (FindPartProperty(partID))
        return;
    m_PartProperties.push_back(std::make_unique<CPartProperty>(m_hub, partID));
    m_partPropertyOf.emplace(partID, m_PartProperties.back().get());
}

// Works like RemoveOperationProperty: the map entry goes before the server it points to. The
// servers of the part's operations are left in place.
void CSolidraDataManager::RemovePartProperty(int partID)
{
    const auto found = m_partPropertyOf.find(partID);
    if (found == m_partPropertyOf.end())
        return;
    const CPartProperty* server = found->second;
    m_partPropertyOf.erase(found);
    EraseFirst(m_PartProperties, [&](const CPartProperty& p) { return &p == server; });
}

// Entry point of the history walk, and the step by which it recurses: RegisterHistory calls back
// here for each consumed part. A null part, or one that is no CPart, is skipped silently.
void CSolidraDataManager::RegisterPartOperations(IPart* part, bool addPartProperty, bool ownHistory,
                                                 IGeometryOperation* cloneOperation)
{
    if (auto* history = dynamic_cast<CPart*>(part))
        RegisterHistory(*history, addPartProperty, ownHistory, cloneOperation);
}

// Makes the operation servers for a part and, through the operations' parent parts, for the parts
// it was built from. Nothing records which parts were visited, so a part consumed twice is walked
// twice; the checks in AddOperationProperty keep its servers from being doubled.
void CSolidraDataManager::RegisterHistory(CPart& part, bool addPartProperty, bool ownHistory,
                                          IGeometryOperation* cloneOperation)
{
    if (addPartProperty)
        AddPartProperty(part.GetID());
    std::vector<IGeometryOperation*> operations;
    if (ownHistory) {
        part.GetOperations(operations);
    } else {
        // Without its own history the part is read only as far as `cloneOperation`, which is
        // therefore required in this branch. The part server asked for above has already been
        // added when this returns early.
        TAV_ASSERT_TEXT(cloneOperation, "cloneOper");
        if (!cloneOperation)
            return;
        // Consumed parts are reached through any body operation, not only clone-like ones.
        part.GetHistoryUsedByOperation(cloneOperation, operations);
    }
    // One vector serves all operations of this level and is cleared for each. The recursive calls
    // have their own, so the loop over `parents` is not disturbed by them.
    std::vector<IPart*> parents;
    for (IGeometryOperation* operation : operations) {
        // AddOperationProperty also brings the segment servers of a polyline in step.
        AddOperationProperty(operation);
        // Operations without a body operation consume no parts, so the walk does not go deeper at
        // them.
        IGeometryBodyOperation* body = operation->GetBodyOperation();
        if (!body)
            continue;
        parents.clear();
        body->CollectParentParts(parents);
        // A consumed part's whole history counts; otherwise as far as this operation saw it.
        for (IPart* parent : parents)
            if (parent)
                RegisterPartOperations(parent, false, body->CanSuppress(parent->GetID()), operation);
    }
}

// ---- reference servers ----

void CSolidraDataManager::AddCSProperty(int csID)
{
    // Duplicates are refused by ID. Coordinate systems have no lookup map, so this is a search
    // through the list.
    if (Holds(m_CSProperties, [&](const CCSProperty& p) { return p.GetCSID() == csID; }))
        return;
    CGeometryManager* manager = m_hub->GetGeometryManager();
    ICoordinateSystem* cs = manager ? manager->GetCoordinateSystem(csID) : nullptr;
    // Nothing is stored when the model has no such coordinate system or CreateCSProperty makes no
    // server for it. A later call with the same ID then tries again.
    std::unique_ptr<CCSProperty> server = cs ? CreateCSProperty(csID, m_hub) : nullptr;
    if (!server)
        return;
    // A face coordinate system's server edits the history of its face's part up to it.
    if (auto* faceCS = dynamic_cast<IFaceCSOperation*>(cs->GetOperation())) {
        // A face coordinate system without parameters gives the invalid ID, which then goes
        // through the same look-ups as a real one.
        const int partID = faceCS->GetParameters() ? faceCS->GetParameters()->GetPartID() : id::invalidID;
        IPart* part = m_hub->GetPart(partID);
        // Whether the hub itself finds the part decides if it gets a part server. A part found
        // only through the operations manager below gets servers for its operations but none for
        // itself.
        const bool known = part != nullptr;
        if (!part)
            if (CGeomOperationsManager* operations = OperationsOf(m_hub))
                part = operations->GetPart(partID, true);
        TAV_ASSERT_TEXT(part, "iPart");
        // The history is read up to the coordinate system's own operation: `false` means not the
        // whole history, and the last argument is the operation at which to stop.
        if (part)
            RegisterPartOperations(part, known, false, cs->GetOperation());
    }
    m_CSProperties.push_back(std::move(server));
}

void CSolidraDataManager::AddPlaneProperty(int planeID)
{
    // The existence check makes this callable for each plane on every rebuild without a second
    // server. Points and entity lists below follow the same pattern.
    if (!Holds(m_PlaneProperties, [&](const CPlaneProperty& p) { return p.GetObjectID() == planeID; }))
        m_PlaneProperties.push_back(std::make_unique<CPlaneProperty>(planeID, m_hub));
}

void CSolidraDataManager::AddPointProperty(int pointID)
{
    if (!Holds(m_PointProperties, [&](const CPointOperationProperty& p) { return p.GetObjectID() == pointID; }))
        m_PointProperties.push_back(std::make_unique<CPointOperationProperty>(pointID, m_hub));
}

void CSolidraDataManager::AddEntityListProperty(int listID)
{
    if (!Holds(m_EntityListProperties, [&](const CEntityListProperty& p) { return p.GetObjectID() == listID; }))
        m_EntityListProperties.push_back(std::make_unique<CEntityListProperty>(listID, m_hub));
}

// Removing an ID without a server does nothing. The same holds for planes and points below.
void CSolidraDataManager::RemoveCSProperty(int csID)
{
    EraseFirst(m_CSProperties, [&](const CCSProperty& p) { return p.GetCSID() == csID; });
}

void CSolidraDataManager::RemovePlaneProperty(int planeID)
{
    EraseFirst(m_PlaneProperties, [&](const CPlaneProperty& p) { return p.GetObjectID() == planeID; });
}

void CSolidraDataManager::RemovePointProperty(int pointID)
{
    EraseFirst(m_PointProperties, [&](const CPointOperationProperty& p) { return p.GetObjectID() == pointID; });
}

// Gives the IDs that have a server here and a list in the model. Without an operations manager the
// set is empty, whatever servers exist.
std::set<int> CSolidraDataManager::GetKnownEntityLists() const
{
    // A list's server stays when an undo takes the list away; the model decides.
    std::set<int> ids;
    CGeomOperationsManager* operations = OperationsOf(m_hub);
    for (const auto& p : m_EntityListProperties)
        if (operations && operations->GetEntityList(p->GetObjectID()))
            ids.insert(p->GetObjectID());
    return ids;
}

// Searches coordinate systems, planes, points and entity lists in that order and returns the first
// match, or null. The server stays owned by its list, so the pointer ends with the matching Remove
// or Delete call.
IPropServer* CSolidraDataManager::GetReferencePropertyServer(int objectID) const
{
    for (const auto& p : m_CSProperties)
        if (p->GetCSID() == objectID)
            return p.get();
    for (const auto& p : m_PlaneProperties)
        if (p->GetObjectID() == objectID)
            return p.get();
    for (const auto& p : m_PointProperties)
        if (p->GetObjectID() == objectID)
            return p.get();
    for (const auto& p : m_EntityListProperties)
        if (p->GetObjectID() == objectID)
            return p.get();
    return nullptr;
}

// ---- segment servers ----

void CSolidraDataManager::SyncSegmentProperties(IPolylineOperation* polyline)
{
    // Brings the number of segment servers in line with the polyline's segments. It relies on the
    // servers of one operation having the indices 0 to n-1 without gaps, which adding and removing
    // at the end preserves.
    if (!polyline)
        return;
    const int operationID = polyline->GetID();
    const auto count = std::count_if(m_SegmentProperties.begin(), m_SegmentProperties.end(),
                                     [&](const auto& p) { return p->GetOperationID() == operationID; });
    const int n = int(count);
    // A polyline without parameters counts as having no segments, so all its segment servers are
    // removed.
    const int s = polyline->GetParameters() ? polyline->GetParameters()->GetNumSegments() : 0;
    // At most one of the two loops runs. With n = 5 servers and s = 3 segments, this one removes
    // indices 4 and 3; with n = 2 and s = 4, the next one adds indices 2 and 3.
    for (int index = n - 1; index >= s; --index)
        RemoveSegmentProperty(operationID, unsigned(index));
    for (int index = n; index < s; ++index)
        m_SegmentProperties.push_back(std::make_unique<CPolylineSegmentProperty>(polyline, unsigned(index), m_hub));
}

void CSolidraDataManager::RemoveSegmentProperty(int operationID, unsigned segmentIndex)
{
    // Operation ID and index together identify a segment server, as the list mixes the segments of
    // all polylines.
    EraseFirst(m_SegmentProperties, [&](const CPolylineSegmentProperty& p) {
        return p.GetOperationID() == operationID && p.GetSegmentIndex() == segmentIndex;
    });
}

// Null when the polyline has no server for that index, for instance after SyncSegmentProperties
// has shortened it.
CPolylineSegmentProperty* CSolidraDataManager::GetSegmentPropertyServer(int operationID, unsigned segmentIndex) const
{
    for (const auto& p : m_SegmentProperties)
        if (p->GetOperationID() == operationID && p->GetSegmentIndex() == segmentIndex)
            return p.get();
    return nullptr;
}

// ---- drawings ----

void CSolidraDataManager::AddPartDrawing(std::unique_ptr<CSolidraDrawing> drawing, bool refresh, int showOption)
{
    if (!drawing || FindDrawing(drawing->GetPartIDDirect()) == drawing.get())
        return;
    // The drawing gets the addresses of the manager's own mark set and listener, before the editor
    // learns of it. All part drawings thus share one set of marks.
    drawing->SetMarkedParts(&m_markedParts);
    drawing->SetListener(&m_partListener);
    // The part ID is read while `drawing` still owns the object. If the part already had an entry,
    // look-ups now lead to the newer drawing.
    m_drawingOfPart[drawing->GetPartIDDirect()] = drawing.get();
    m_PartDrawings.push_back(std::move(drawing));
    // `drawing` is empty after the move, hence the access through back(). Without a 3D editor the
    // drawing is still kept in the list and the map.
    if (CEditor3D* editor = Editor3D())
        editor->AddDrawing(m_PartDrawings.back().get(), nullptr, refresh, showOption);
}

CEditor3D* CSolidraDataManager::Editor3D() const
{
    // The cross cast is made once per editor, not per drawing.
    IEditor* editor = m_hub ? m_hub->GetEditor() : nullptr;
    // The last editor seen is compared by address and the cast repeated only when it differs. The
    // result is null both for no editor and for one that is no CEditor3D, so callers test it.
    if (editor != m_editorSeen) {
        m_editorSeen = editor;
        m_editor3D = dynamic_cast<CEditor3D*>(editor);
    }
    return m_editor3D;
}

void CSolidraDataManager::RemovePartDrawing(CSolidraDrawing* drawing, bool refresh)
{
    // Compares addresses only, so a null or unknown pointer is turned away before it is
    // dereferenced. `at` is used again at the end, which means that nothing called in between may
    // change m_PartDrawings.
    const auto at = std::find_if(m_PartDrawings.begin(), m_PartDrawings.end(),
                                 [&](const auto& d) { return d.get() == drawing; });
    if (at == m_PartDrawings.end())
        return;
    // Listeners are told while the drawing is still mapped and alive.
    drawing->NotifyListeners();
    const auto mapped = m_drawingOfPart.find(drawing->GetPartIDDirect());
    // The map entry is dropped only when it leads to this very drawing; an entry for another
    // drawing of the same part stays.
    if (mapped != m_drawingOfPart.end() && mapped->second == drawing)
        m_drawingOfPart.erase(mapped);
    m_markedParts.erase(drawing->GetPartIDDirect());
    // The editor must let go of the drawing before the erase below deletes it.
    if (CEditor3D* editor = Editor3D())
        editor->RemoveDrawing(drawing, nullptr, refresh);
    m_PartDrawings.erase(at);
}

// Finds the drawing by address and deletes it from the list. The editor is not told here or in the
// plane and point versions below.
void CSolidraDataManager::RemoveCSDrawing(CCSDrawing* drawing)
{
    EraseFirst(m_CSDrawings, [&](const CCSDrawing& d) { return &d == drawing; });
}

void CSolidraDataManager::RemovePlaneDrawing(CPlaneDrawing* drawing)
{
    EraseFirst(m_PlaneDrawings, [&](const CPlaneDrawing& d) { return &d == drawing; });
}

void CSolidraDataManager::RemovePointDrawing(CPointDrawing* drawing)
{
    EraseFirst(m_PointDrawings, [&](const CPointDrawing& d) { return &d == drawing; });
}

void CSolidraDataManager::CreateCSDrawing(int csID)
{
    auto drawing = std::make_unique<CCSDrawing>(csID, m_hub);
    // The selection state is set before the drawing is shown, so that it first appears in the
    // right state. This method does not look for an existing drawing; RebuildAll checks that
    // before calling.
    drawing->Select(solidra_selection::IsListed(m_SelectedCoordinateSystems, csID));
    // The editor is given the raw pointer before the list takes ownership. The move does not
    // change the object's address.
    ShowReferenceDrawing(drawing.get());
    m_CSDrawings.push_back(std::move(drawing));
}

void CSolidraDataManager::CreatePlaneDrawing(int planeID)
{
    auto drawing = std::make_unique<CPlaneDrawing>(planeID, m_hub);
    // Marked dirty before it is selected and handed to the editor.
    drawing->MarkDirty();
    drawing->Select(IsPlaneSelected(planeID));
    ShowReferenceDrawing(drawing.get());
    m_PlaneDrawings.push_back(std::move(drawing));
}

void CSolidraDataManager::CreatePointDrawing(int pointID)
{
    auto drawing = std::make_unique<CPointDrawing>(pointID, m_hub);
    // Called before the selection is set and the drawing is shown; point drawings alone have this
    // step here.
    drawing->OnCreated();
    drawing->Select(IsPointSelected(pointID));
    ShowReferenceDrawing(drawing.get());
    m_PointDrawings.push_back(std::move(drawing));
}

void CSolidraDataManager::ShowReferenceDrawing(IDrawing3D* drawing)
{
    // Added without a refresh, so that creating many reference drawings in a row does not ask for
    // one each time.
    if (CEditor3D* editor = Editor3D())
        editor->AddDrawing(drawing, nullptr, false, kShowShown);
}

void CSolidraDataManager::HideReferenceDrawing(IDrawing3D* drawing)
{
    // Removed with a refresh, unlike the adding above. Ownership is untouched: the drawing remains
    // in its list until that is cleared or the entry erased.
    if (CEditor3D* editor = Editor3D())
        editor->RemoveDrawing(drawing, nullptr, true);
}

void CSolidraDataManager::ReplaceDrawing(IDrawing3D* oldDrawing, IDrawing3D* newDrawing, bool refresh)
{
    // Exchanges the drawings in the editor only. The manager's lists and maps keep what they had,
    // so the caller looks after the ownership of both.
    if (CEditor3D* editor = Editor3D(); editor && oldDrawing && newDrawing)
        editor->ReplaceDrawing(oldDrawing, newDrawing, nullptr, refresh);
}

// ---- the full rebuild ----

bool CSolidraDataManager::RebuildAll()
{
    // Adds what the model has and this manager lacks: servers, drawings and entity lists. It can
    // be repeated, because each step first checks for an existing entry. Servers and drawings of
    // objects that have left the model are not removed here.
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    for (IPart* part : parts) {
        // Parts listed by the hub get a part server and their whole history, so no clone operation
        // is needed.
        RegisterPartOperations(part, true, true, nullptr);
        // A part that has its drawing keeps it (a second rebuild makes no twin).
        if (!FindDrawing(part->GetID()))
            AddPartDrawing(std::make_unique<CSolidraDrawing>(part->GetID(), m_hub, dynamic_cast<CPart*>(part)),
                           false, PartFlags(part) & kInvisibleFlag ? kShowInvisible : kShowShown);
    }
    std::vector<IPlane3DDefinition*> planes;
    m_hub->GetPlanes(planes);
    for (IPlane3DDefinition* plane : planes) {
        AddPlaneProperty(int(plane->GetID()));
        if (!FindPlaneDrawing(int(plane->GetID())))
            CreatePlaneDrawing(int(plane->GetID()));
    }
    std::vector<IPoint3DDefinition*> points;
    m_hub->GetPoints(points);
    for (IPoint3DDefinition* point : points) {
        AddPointProperty(int(point->GetID()));
        if (!FindPointDrawing(int(point->GetID())))
            CreatePointDrawing(int(point->GetID()));
    }
    std::vector<ICoordinateSystem*> systems;
    m_hub->GetAllCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems) {
        AddCSProperty(cs->GetID());
        if (!FindCSDrawing(cs->GetID()))
            CreateCSDrawing(cs->GetID());
    }
    // The hub registers the entity lists before a design's geometry is read;
    // those read with it are registered here.
    if (CGeomOperationsManager* operations = OperationsOf(m_hub)) {
        std::vector<IGeometryEntityListOperation*> lists;
        operations->GetEntityLists(lists, kAllEntityListKinds);
        for (IGeometryEntityListOperation* list : lists)
            AddEntityListProperty(list->GetID());
    }
    // Selected parts the model no longer has leave the selection.
    std::erase_if(m_SelectedParts, [&](int id) { return !m_hub->GetPart(id, true); });
    SyncSelectionMarks();
    return true;
}

// ---- viewing and picking data ----

bool CSolidraDataManager::UpdateUI(bool full)
{
    // The rebuild comes first because UpdateUIData renders the drawings in m_PartDrawings, and new
    // parts get theirs only in RebuildAll. The answer is that of the rebuild step; a refusal by
    // UpdateUIData does not show in it.
    const bool result = full ? RebuildAll() : true;
    UpdateUIData(GetDesignInstance());
    return result;
}

bool CSolidraDataManager::UpdateUIData(IDesignInstance* design)
{
    TAV_ASSERT_TEXT(design, "iDesign");
    // Turns away a call that arrives while another is still rendering, before the guard is made;
    // otherwise the inner guard would clear the flag of the outer call.
    if (g_updatingUIData)
        return false;
    // Clears the flag on every way out, including the early return below and an exception from a
    // drawing.
    struct Guard {
        Guard() { g_updatingUIData = true; }
        ~Guard() { g_updatingUIData = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard;
    CGeometryUIManager* ui = m_hub->GetUIManager();
    // A running geometry operation owns the monitor: its end rebuilds.
    if (!ui || ui->GetProgressMonitor())
        return false;
    CProgressMonitor* monitor = ui->CreateProgressMonitor2(false);
    monitor->SetMajorMessage(L"Update UI data");
    monitor->SetMinorMessage(L"Initialize viewing and picking data...");
    // Taken once before the loop. With no drawings it is 0, but the loop body that divides by it
    // then never runs.
    const unsigned total = unsigned(m_PartDrawings.size());
    unsigned count = 0;
    bool meshingWire = false;
    for (const auto& drawing : m_PartDrawings) {
        int kind = 0;
        // The cache is asked before Render, because rendering may fill it. Only a wire body
        // without a cached mesh for this design sets the flag, and one is enough.
        if (GetBodyKind(drawing->GetPartIDDirect(), design, kind) && kind == kWireBody &&
            !drawing->IsMeshCached(design))
            meshingWire = true;
        drawing->Render(design);
        ++count;
        // Whole percent, rounded down: with 3 drawings the values are 33, 66 and 100.
        monitor->SetProgress(int(count * 100 / total));
        // An abort leaves the loop and not the method, so that EndOperation is still reached. The
        // drawings after this one are not rendered.
        if (monitor->CheckForAbort())
            break;
    }
    TavDebug(L"Solidra", 1, L"Total Number of Drawings = %d\n", int(count));
    FacetingTolerances faceting;
    CGUIInputManager* inputs = m_hub->GetGUIInputManager();
    // The order matters: GetLastFacetingInput fills `faceting` before its values are read. A
    // surface tolerance of 0 with a normal tolerance of 0.5 gives the warning; 0 with 1.0, or 0.01
    // with 0.5, does not. It is added once per call, however many wire bodies there are.
    if (meshingWire && inputs && inputs->GetLastFacetingInput(faceting) && std::abs(faceting.surfaceTol) < 1e-6 &&
        faceting.normalTol < 1.0) {
        TarvexMessage message(kMessageWarning, kGeometryMessageCatalog, kMsgWireFacetingTolerance, -1);
        if (IMessageManager* messages = GetDesktopMessageManager())
            messages->AddMessage(message);
    }
    if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
        gui->CloseProbesOf(design);
    // Counterpart of CreateProgressMonitor2 above. A monitor left in place would make later calls
    // return false at the GetProgressMonitor check.
    ui->EndOperation();
    m_UIDataOutOfDate = false;
    return true;
}

void CSolidraDataManager::RefreshAllDrawings()
{
    // Notifies the listeners and refreshes the symbols without rendering, so m_UIDataOutOfDate
    // keeps its value.
    for (const auto& drawing : m_PartDrawings) {
        drawing->NotifyListeners();
        drawing->RefreshCSSymbol();
    }
    if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
        gui->PurgeProbes();
}

// ---- part-drawing queries ----

void CSolidraDataManager::AppendPartPolylines(int partID, CPolylinelist& polylines, IDesignInstance* design) const
{
    // A part without a drawing adds nothing, and `polylines` keeps what it already held.
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->AppendEdgePolylines(design, polylines);
}

void CSolidraDataManager::GetPartEdgePoints(int partID, std::map<int, CPos3D>& points, IDesignInstance* design) const
{
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->GetEdgePoints(design, points);
}

double CSolidraDataManager::GetPartFaceArea(int partID, int faceID, IDesignInstance* design) const
{
    CSolidraDrawing* drawing = FindDrawing(partID);
    // -1 stands for a part without a drawing, so callers must test for it before adding areas up.
    return drawing ? drawing->GetFaceArea(design, faceID) : -1;
}

// Overrides the transparency in the drawings only; selected parts without a drawing are passed
// over.
void CSolidraDataManager::PreviewSelectionTransparency(double transparency)
{
    for (int id : m_SelectedParts)
        if (CSolidraDrawing* drawing = FindDrawing(id))
            drawing->SetTransparencyOverride(true, transparency);
}

void CSolidraDataManager::ClearTransparencyPreview()
{
    // Reaches the parts selected now, so it has to run before the selection changes if it is to
    // undo a preview on the same parts.
    for (int id : m_SelectedParts)
        if (CSolidraDrawing* drawing = FindDrawing(id))
            drawing->ClearTransparencyOverride();
}

// ---- the destructor's steps ----

void CSolidraDataManager::DeleteOperationProperties()
{
    // The map holds raw pointers into the list and is emptied first, so that no look-up can meet a
    // deleted server. Part servers and part drawings are handled in the same order.
    m_operationPropertyOf.clear();
    m_polylineOperations.clear();
    m_OperationProperties.clear();
}

void CSolidraDataManager::DeletePartProperties()
{
    m_partPropertyOf.clear();
    m_PartProperties.clear();
}
void CSolidraDataManager::DeleteCSProperties() { m_CSProperties.clear(); }
void CSolidraDataManager::DeletePlaneProperties() { m_PlaneProperties.clear(); }
void CSolidraDataManager::DeleteEntityListProperties() { m_EntityListProperties.clear(); }
void CSolidraDataManager::DeletePointProperties() { m_PointProperties.clear(); }
void CSolidraDataManager::DeleteSegmentProperties() { m_SegmentProperties.clear(); }

void CSolidraDataManager::DeletePartDrawings()
{
    m_drawingOfPart.clear();
    m_PartDrawings.clear();
}

void CSolidraDataManager::DeleteCSDrawings()
{
    // Each drawing is taken off the editor while it still exists, and only then is the list
    // cleared. Planes and points do the same.
    for (const auto& drawing : m_CSDrawings)
        HideReferenceDrawing(drawing.get());
    m_CSDrawings.clear();
}

void CSolidraDataManager::DeletePlaneDrawings()
{
    for (const auto& drawing : m_PlaneDrawings)
        HideReferenceDrawing(drawing.get());
    m_PlaneDrawings.clear();
}

void CSolidraDataManager::DeletePointDrawings()
{
    for (const auto& drawing : m_PointDrawings)
        HideReferenceDrawing(drawing.get());
    m_PointDrawings.clear();
}

CSolidraDataManager::~CSolidraDataManager()
{
    // Selections go first, then the servers, then the drawings. Since this happens in the body,
    // the mark set and listener whose addresses the part drawings received still exist when those
    // are deleted. Hiding the reference drawings asks the hub for its editor, so a hub that is set
    // must still be alive here.
    for (auto* list : {&m_SelectedParts, &m_SelectedFaces, &m_SelectedEdges, &m_SelectedVertices})
        list->clear();
    DeleteOperationProperties();
    DeletePartProperties();
    DeleteCSProperties();
    DeletePlaneProperties();
    DeleteEntityListProperties();
    DeletePointProperties();
    DeleteSegmentProperties();
    DeletePartDrawings();
    DeleteCSDrawings();
    DeletePlaneDrawings();
    DeletePointDrawings();
}
