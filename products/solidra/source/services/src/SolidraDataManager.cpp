/*
 * Holds the editor's selection and a cache of what the model contains: the part IDs, a drawing and
 * a property server per cached part, and property servers made on demand for other objects.
 * Selection methods edit the ID lists and then bring the marks on the drawings in line with them.
 * ApplyCommandInfo updates cache and selection after a command or its undo, while RebuildAll does
 * it from scratch. The selection can be recorded in a command as entity IDs, and RestoreSelection
 * turns such IDs back into a selection.
 */
#include "solidra/CSDrawing.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/SolidraDataManager.h"

#include "SelectionListEdits.h"

#include <algorithm>
#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "desktop/IDesign.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Variables.h"
#include "geometrycore/PolylineOperation.h"
#include "geomkernel/PolylineParameters.h"
#include "solidra/CSProperty.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/ReferenceCommands.h"
#include "solidra/ReferenceProperties.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/OperationProperties.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"
#include "ventari/Command.h"

using solidra_selection::AddUnique;

namespace {
// std::remove just moves the kept IDs forward, in their order; the erase cuts off the leftover
// tail.
void Remove(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// The entity's single ID, or the invalid ID.
int SingleID(const CEntityID& id)
{
    const auto* single = dynamic_cast<const CSingleEntityID*>(&id);
    return single ? single->GetID() : id::invalidID;
}
} // namespace

bool CSolidraDataManager::RebuildAll()
{
    // The ID lists are emptied first because AddKnownPart and the inserts below merge into what is
    // there; IDs of vanished objects would otherwise stay.
    m_parts.clear();
    m_planes.clear();
    m_points.clear();
    m_coordinateSystems.clear();
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, true);
    for (IPart* p : parts)
        AddKnownPart(p->GetID());
    m_PartDrawings.clear();
    // This map holds plain pointers into m_PartDrawings, so the two have to be emptied together.
    m_drawingOfPart.clear();
    m_PartProperties.clear();
    std::vector<IPart*> topLevel;
    // Drawings and property servers are made for the parts of this second list, while m_parts also
    // holds those found by the first call.
    m_hub->GetAllParts(topLevel, false);
    for (IPart* p : topLevel)
        AddPartToCache(p->GetID());
    std::vector<IPlane3DDefinition*> planes;
    m_hub->GetPlanes(planes);
    for (IPlane3DDefinition* p : planes)
        m_planes.insert(int(p->GetID()));
    std::vector<IPoint3DDefinition*> points;
    m_hub->GetPoints(points);
    for (IPoint3DDefinition* p : points)
        m_points.insert(int(p->GetID()));
    std::vector<ICoordinateSystem*> systems;
    m_hub->GetAllCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems)
        m_coordinateSystems.insert(cs->GetID());
    // Selected objects the model no longer has leave the selection.
    std::erase_if(m_SelectedParts, [&](int id) { return !m_hub->GetPart(id, true); });
    // The drawings are new and carry no marks yet, so the selection is marked on them again.
    SyncSelectionMarks();
    SyncReferenceDrawings({});
    return true;
}

// Selected parts without a body do not count here, but the region part does. Selected segments and
// history parts are not looked at.
bool CSolidraDataManager::HasSelection() const
{
    return CountSelectedParts(true, false) > 0 || !m_SelectedFaces.empty() || !m_SelectedEdges.empty() ||
           !m_SelectedVertices.empty() || !m_SelectedOperations.empty() || !m_SelectedCoordinateSystems.empty() ||
           !m_SelectedPlanes.empty() || !m_SelectedPoints.empty() || !m_SelectedEntityLists.empty();
}

int CSolidraDataManager::CountSelectedParts(bool includeRegion, bool includeWithoutBody) const
{
    // With both kinds included the list's size is the answer without any lookup. Otherwise IDs the
    // hub does not find are left out. With region part 1, part 4 and a bodiless part 5 selected,
    // (true, false) gives 2 and (false, false) gives 1.
    if (includeRegion && includeWithoutBody)
        return int(m_SelectedParts.size());
    const int region = m_hub->GetRegionPartID();
    int count = 0;
    for (int id : m_SelectedParts) {
        IHistoryPart* part = m_hub->GetPart(id, false);
        if (!part || (!includeWithoutBody && !part->GetCurrentBody()) || (!includeRegion && id == region))
            continue;
        ++count;
    }
    return count;
}

std::vector<AString> CSolidraDataManager::GetSelectedPartNames() const
{
    std::vector<AString> names;
    // IDs without a part are skipped, so there can be fewer names than selected IDs and positions
    // need not match.
    for (int id : m_SelectedParts)
        if (IHistoryPart* part = m_hub->GetPart(id))
            names.push_back(part->GetName());
    return names;
}

void CSolidraDataManager::GetSelectedParts(std::vector<IPart*>& out, bool includeWithoutBody) const
{
    out.clear();
    for (int id : m_SelectedParts)
        if (IHistoryPart* part = m_hub->GetPart(id, false))
            if (includeWithoutBody || part->GetCurrentBody())
                out.push_back(part);
}

// Appends to the list without clearing it, unlike GetSelectedParts. Selected operations, segments,
// history parts and coordinate systems are not added.
void CSolidraDataManager::GetSelection(CEntityIDList& out) const
{
    for (int id : m_SelectedParts)
        out.AddBody(id);
    for (int id : m_SelectedFaces)
        out.AddFace(id);
    for (int id : m_SelectedEdges)
        out.AddEdge(id);
    for (int id : m_SelectedVertices)
        out.AddVertex(id);
    for (int id : m_SelectedPlanes)
        out.AddPlane(id);
    for (int id : m_SelectedPoints)
        out.AddPoint(id);
    for (int id : m_SelectedEntityLists)
        out.AddEntitylist(id);
}

namespace {
// Copies the selected IDs, leaving out those owned by the region part unless all is set. With
// neither faces nor edges set the IDs are taken as vertices. The output is cleared before the
// input is read, so the two must be different vectors.
void EntitiesOutsideRegion(const std::vector<int>& selected, std::vector<int>& out, bool all, int region,
                           CSolidraManager* hub, bool faces, bool edges)
{
    IGeometryManagerInstance* main = hub->GetGeometryManager() ? hub->GetGeometryManager()->GetMainInstance() : nullptr;
    out.clear();
    for (int id : selected) {
        // Without a geometry instance or a region part there is nothing to filter by, and the
        // whole list is copied.
        if (!all && main && region != id::invalidID) {
            const int owner = faces ? main->GetBodyIDOfFace(id) : edges ? main->GetBodyIDOfEdge(id)
                                                                        : main->GetBodyIDOfVertex(id);
            if (owner == region)
                continue;
        }
        out.push_back(id);
    }
}
} // namespace

void CSolidraDataManager::GetSelectedFaces(std::vector<int>& out, bool all) const
{
    EntitiesOutsideRegion(m_SelectedFaces, out, all, m_hub->GetRegionPartID(), m_hub, true, false);
}

void CSolidraDataManager::GetSelectedEdges(std::vector<int>& out, bool all) const
{
    EntitiesOutsideRegion(m_SelectedEdges, out, all, m_hub->GetRegionPartID(), m_hub, false, true);
}

void CSolidraDataManager::GetSelectedVertices(std::vector<int>& out, bool all) const
{
    EntitiesOutsideRegion(m_SelectedVertices, out, all, m_hub->GetRegionPartID(), m_hub, false, false);
}

void CSolidraDataManager::AddEntitiesToSelection(const CEntityIDList& list, bool clear)
{
    const SelectionChange change(*this);
    if (clear)
        ClearSelection();
    // Bodies and faces are taken up and other kinds passed over. IDs go in without asking whether
    // the object exists; SelectEntities can check that.
    for (const auto& entity : list) {
        const int id = SingleID(*entity);
        if (entity->GetType() == kEntityIDBody)
            AddUnique(m_SelectedParts, id);
        else if (entity->GetType() == kEntityIDFace)
            AddUnique(m_SelectedFaces, id);
    }
    SyncSelectionMarks();
}

void CSolidraDataManager::SelectEntities(const CEntityIDList& list, bool replace, bool includeRegion,
                                         bool includeWithoutBody, bool existingOnly)
{
    const SelectionChange change(*this);
    if (replace) {
        ClearSelection();
    } else {
        // Added to, the selection keeps its parts, entities, planes, points,
        // entity lists and operations only.
        if (!m_SelectedCoordinateSystems.empty() && !m_keepCoordinateSystems)
            ClearSelectedCoordinateSystems();
        if (!m_SelectedHistoryParts.empty())
            SelectHistoryParts(CEntityIDList(), true);
        if (!m_SelectedSegments.empty())
            SelectSegments({}, true);
    }
    // The instance is fetched once for the whole list; it tells which body owns a face, edge or
    // vertex. Without it the owner is passed as the invalid ID.
    CGeometryManager* manager = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = manager ? manager->GetMainInstance() : nullptr;
    bool references = false;
    for (const CEntityID* entity : list) {
        // Checked before the ID is used, so entities gone from the model are skipped one by one
        // and the rest are still selected.
        if (existingOnly && !m_hub->EntityExists(*entity))
            continue;
        const int id = SingleID(*entity);
        switch (entity->GetType()) {
        case kEntityIDBody: SelectPart(id, includeRegion, includeWithoutBody); break;
        case kEntityIDFace: SelectFace(main ? main->GetBodyIDOfFace(id) : id::invalidID, id); break;
        case kEntityIDEdge: SelectEdge(main ? main->GetBodyIDOfEdge(id) : id::invalidID, id); break;
        case kEntityIDVertex: SelectVertex(main ? main->GetBodyIDOfVertex(id) : id::invalidID, id); break;
        // AddUnique tells whether the ID was new. Planes and points already selected leave the
        // flag unset, and the drawings are then marked once after the loop at most.
        case kEntityIDPlane: references |= AddUnique(m_SelectedPlanes, id); break;
        case kEntityIDPoint: references |= AddUnique(m_SelectedPoints, id); break;
        case kEntityIDEntityList: AddUnique(m_SelectedEntityLists, id); break;
        default: break;
        }
    }
    if (references)
        MarkSelectedReferenceDrawings();
}

void CSolidraDataManager::DeselectEntities(const CEntityIDList& list)
{
    const SelectionChange change(*this);
    CGeometryManager* manager = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = manager ? manager->GetMainInstance() : nullptr;
    for (const auto& entity : list) {
        const int id = SingleID(*entity);
        switch (entity->GetType()) {
        case kEntityIDBody: DeselectPart(id); break;
        case kEntityIDFace: DeselectFace(main ? main->GetBodyIDOfFace(id) : id::invalidID, id); break;
        case kEntityIDEdge: DeselectEdge(main ? main->GetBodyIDOfEdge(id) : id::invalidID, id); break;
        case kEntityIDVertex: DeselectVertex(main ? main->GetBodyIDOfVertex(id) : id::invalidID, id); break;
        case kEntityIDPlane: DeselectPlane(id); break;
        case kEntityIDPoint: DeselectPoint(id); break;
        // Deselecting an entity list also deselects its members; taking the ID out of
        // m_SelectedEntityLists alone would leave them selected.
        case kEntityIDEntityList:
            std::erase(m_SelectedEntityLists, id);
            DeselectEntityListMembers(id);
            break;
        default: break;
        }
    }
}

// Replaces the selected parts and leaves the other kinds of selection alone. Repeated IDs keep
// their first place: 4, 2, 4 selects 4, 2. The argument must not be m_SelectedParts itself, which
// is emptied before it is read.
void CSolidraDataManager::SelectPartList(const std::vector<int>& partIDs)
{
    const SelectionChange change(*this);
    m_SelectedParts.clear();
    for (int id : partIDs)
        AddUnique(m_SelectedParts, id);
    SyncSelectionMarks();
}

void CSolidraDataManager::SelectAllParts(bool includeHidden)
{
    const SelectionChange change(*this);
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    m_SelectedParts.clear();
    for (IPart* p : parts) {
        auto* part = dynamic_cast<IHistoryPart*>(p);
        // No check for duplicates is made here: the list was just emptied, and the loop relies on
        // the hub giving each part once.
        if (part && (includeHidden || part->IsVisible()))
            m_SelectedParts.push_back(part->GetID());
    }
    SyncSelectionMarks();
}

// Adds segments as pairs of operation ID and index, each pair once. An empty list with replace set
// clears the segment selection, which is how SelectEntities uses it.
void CSolidraDataManager::SelectSegments(const std::vector<std::pair<int, int>>& segments, bool replace)
{
    if (replace)
        m_SelectedSegments.clear();
    for (const auto& [operationID, index] : segments) {
        // Negative indices have to go before the cast: -1 as a 32-bit unsigned would become
        // 4294967295 and be stored as a segment.
        if (index < 0)
            continue;
        const std::pair<int, unsigned> entry(operationID, unsigned(index));
        if (std::find(m_SelectedSegments.begin(), m_SelectedSegments.end(), entry) == m_SelectedSegments.end())
            m_SelectedSegments.push_back(entry);
    }
    // The views get the complete selection, not just the segments added by this call.
    if (CSolidraGUIManager* gui = m_hub ? m_hub->GetGUIManager() : nullptr)
        gui->ShowSegmentPreviews(GetSelectedSegmentPairs(), replace);
}

std::vector<std::pair<int, int>> CSolidraDataManager::GetSelectedSegmentPairs() const
{
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [operationID, index] : m_SelectedSegments)
        pairs.emplace_back(operationID, int(index));
    return pairs;
}

void CSolidraDataManager::ClearSelection()
{
    const SelectionChange change(*this);
    // The views' previews follow the operations and history parts.
    if (!m_SelectedOperations.empty())
        ClearSelectedOperations();
    if (!m_SelectedHistoryParts.empty())
        SelectHistoryParts(CEntityIDList(), true);
    // These lists have no previews of their own to take down, so clearing them is enough; the
    // marks on the drawings go with the sync at the end.
    for (auto* list : {&m_SelectedParts, &m_SelectedFaces, &m_SelectedEdges, &m_SelectedVertices,
                       &m_SelectedCoordinateSystems, &m_SelectedPlanes, &m_SelectedPoints, &m_SelectedEntityLists})
        list->clear();
    m_SelectedSegments.clear();
    if (CSolidraGUIManager* gui = m_hub ? m_hub->GetGUIManager() : nullptr)
        gui->ClearSegmentPreviews();
    // Comes after the lists are empty, since the sync marks whatever they still hold.
    SyncSelectionMarks();
}

void CSolidraDataManager::NotifySelectionChanged()
{
    // While m_selectionChanges is above zero the document is not told, so a batch of edits does
    // not send a notice for each step.
    if (m_selectionChanges > 0)
        return;
    ISolidra* editor = m_hub ? m_hub->GetDesignContext() : nullptr;
    ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr;
    if (!doc)
        return;
    doc->ShowMeasureData(false);
    doc->OnModelSelectionChanged();
}

// Writes the selection into the command as its old or new one, depending on before. A null command
// is ignored. RestoreSelection is the way back from such entity IDs.
void CSolidraDataManager::RecordSelection(TarvexCommand* command, bool before) const
{
    if (!command)
        return;
    IEditor* editor = m_hub->GetEditor();
    const auto record = [&](MUndoableObject* entity) {
        if (before)
            command->AddOldSelection(editor, entity);
        else
            command->AddNewSelection(editor, entity);
    };
    // Only parts, faces, edges and vertices are recorded; none is an empty selection.
    if (CountSelectedParts(true, false) + m_SelectedFaces.size() + m_SelectedEdges.size() +
            m_SelectedVertices.size() ==
        0) {
        // A null entity stands for the empty selection. RestoreSelection skips nulls, so a list
        // holding just this one leads to an empty selection.
        record(nullptr);
        return;
    }
    IDesignEditorInstance* editorInstance = command->GetDesignEditorInstance();
    IDesignInstance* instance = editorInstance ? editorInstance->GetDesignInstance() : nullptr;
    // A part is recorded only if it has a body in the command's own design instance, which may
    // differ from the current body that the count above went by.
    for (int id : m_SelectedParts)
        if (m_hub->GetBody(instance, id))
            record(new CBodyEntityID(id));
    for (int id : m_SelectedFaces)
        record(new CFaceEntityID(id));
    for (int id : m_SelectedEdges)
        record(new CEdgeEntityID(id));
    for (int id : m_SelectedVertices)
        record(new CVertexEntityID(id));
}

void CSolidraDataManager::RecordOldSelection(TarvexCommand* command) const
{
    RecordSelection(command, true);
}

void CSolidraDataManager::RecordNewSelection(TarvexCommand* command) const
{
    RecordSelection(command, false);
}

// With an instance the body is asked for under that instance's variable values, and without one no
// values are passed. On false, when there is no part or no body, kind is left untouched.
bool CSolidraDataManager::GetBodyKind(int partID, IDesignInstance* instance, int& kind) const
{
    auto* part = dynamic_cast<CPart*>(m_hub->GetPart(partID, true));
    VariableValues values;
    if (instance)
        instance->GetVariableValues(values);
    IBody* body = part ? part->GetBody(instance ? &values : nullptr) : nullptr;
    if (!body)
        return false;
    kind = body->GetKind();
    return true;
}

bool CSolidraDataManager::UpdateUI(bool full)
{
    RebuildAll();
    return true;
}

// Brings cache, selection and drawings up to date after a command or its undo. If a command
// created part 8 and deleted part 5, running it takes 5 out of selection and cache and adds 8; its
// undo takes 8 out and adds 5 back. Returns whether the command listed any created, deleted or
// edited elements.
bool CSolidraDataManager::ApplyCommandInfo(const CGeometryTarvexCommandInfo& info, bool isUndo)
{
    const SelectionChange change(*this);
    // The record's own lists, read in place: nothing here changes the record.
    const std::vector<int>& created = info.GetNewElements();
    const std::vector<int>& deleted = info.GetDeletedElements();
    // What leaves the model: the deleted parts, or on undo the created ones.
    for (int id : isUndo ? created : deleted)
        Remove(m_SelectedParts, id);
    bool changed = OnPartsDeleted(deleted, isUndo);
    // The call stands before the ||, because the other way round a deletion would short-circuit it
    // and the created parts would miss the cache.
    changed = OnPartsCreated(created, isUndo) || changed;
    changed |= !info.GetEditedElements().empty();
    // The reference drawings take their marks when they are synced.
    SyncPartSelectionMarks();
    SyncReferenceDrawings(info.GetEditedElements());
    // The views snap to the parts as they are now.
    if (changed && m_hub && m_hub->GetGUIManager())
        m_hub->GetGUIManager()->ResetSnap();
    return changed;
}

CSolidraDataManager::CSolidraDataManager(CSolidraManager* hub) : m_hub(hub) {}

CSolidraDataManager::~CSolidraDataManager() = default;

// Keeps m_parts ascending and free of duplicates, which the binary searches here and in
// RemovePartFromCache depend on. IDs larger than the last are simply appended. Adding 7 to 2, 5, 9
// puts it before 9; adding 5 changes nothing.
void CSolidraDataManager::AddKnownPart(int partID)
{
    if (m_parts.empty() || m_parts.back() < partID) {
        m_parts.push_back(partID);
        return;
    }
    const auto at = std::lower_bound(m_parts.begin(), m_parts.end(), partID);
    // The position can be read without an end check: the last ID is not smaller than partID here,
    // so lower_bound finds an element.
    if (*at != partID)
        m_parts.insert(at, partID);
}

void CSolidraDataManager::AddPartToCache(int partID)
{
    AddKnownPart(partID);
    CPart* part = m_hub->GetPartForEdit(partID, false);
    // The ID is known by now even if no drawing follows. An existing drawing is kept, so adding a
    // part twice does not make a second drawing or property server.
    if (!part || FindDrawing(partID))
        return;
    m_PartDrawings.push_back(std::make_unique<CSolidraDrawing>(partID, m_hub, part));
    // Each drawing is given the shared set of marked parts, from which SyncPartSelectionMarks
    // learns which drawings to visit.
    m_PartDrawings.back()->SetMarkedParts(&m_markedParts);
    // The plain pointer stays good when the vector grows, since only the unique_ptr moves and not
    // the drawing it owns.
    m_drawingOfPart.emplace(partID, m_PartDrawings.back().get());
    m_PartProperties.push_back(std::make_unique<CPartProperty>(m_hub, partID));
}

void CSolidraDataManager::RemovePartFromCache(int partID)
{
    if (const auto at = std::lower_bound(m_parts.begin(), m_parts.end(), partID);
        at != m_parts.end() && *at == partID)
        m_parts.erase(at);
    // A part's drawing and property server are made and dropped together,
    // so they stand at the same place in their lists. The drawing is found
    // by its address (the list itself is read, not every drawing), and the
    // server beside it is checked before any walk through the servers.
    const auto drawing = m_drawingOfPart.find(partID);
    if (drawing != m_drawingOfPart.end()) {
        const auto at = std::find_if(m_PartDrawings.begin(), m_PartDrawings.end(),
                                     [&](const auto& d) { return d.get() == drawing->second; });
        // The map entry can go now, but not earlier: the search above compares addresses through
        // its iterator.
        m_drawingOfPart.erase(drawing);
        if (at != m_PartDrawings.end()) {
            // The index is taken before the erase, which invalidates the iterator. If drawing 2
            // goes, the server to drop is also at place 2, because the server list has not been
            // shortened yet.
            const auto index = at - m_PartDrawings.begin();
            m_PartDrawings.erase(at);
            if (index < std::ssize(m_PartProperties) && m_PartProperties[index]->GetPartID() == partID) {
                m_PartProperties.erase(m_PartProperties.begin() + index);
                return;
            }
        }
    }
    // Reached when the part had no drawing or the server at that place belongs to another part;
    // then the list is searched by ID.
    std::erase_if(m_PartProperties, [&](const auto& p) { return p->GetPartID() == partID; });
}

// Undoing a creation removes the parts, and OnPartsDeleted is the mirror image. The result tells
// whether any IDs were given, not whether the cache changed.
bool CSolidraDataManager::OnPartsCreated(const std::vector<int>& partIDs, bool isUndo)
{
    for (int id : partIDs) {
        if (isUndo)
            RemovePartFromCache(id);
        else
            AddPartToCache(id);
    }
    return !partIDs.empty();
}

bool CSolidraDataManager::OnPartsDeleted(const std::vector<int>& partIDs, bool isUndo)
{
    for (int id : partIDs) {
        if (isUndo)
            AddPartToCache(id);
        else
            RemovePartFromCache(id);
    }
    return !partIDs.empty();
}

CSolidraDrawing* CSolidraDataManager::FindDrawing(int partID) const
{
    const auto found = m_drawingOfPart.find(partID);
    return found == m_drawingOfPart.end() ? nullptr : found->second;
}

CPartProperty* CSolidraDataManager::FindPartProperty(int partID) const
{
    for (const auto& p : m_PartProperties)
        if (p->GetPartID() == partID)
            return p.get();
    return nullptr;
}

// Makes a fresh server on each call to learn the object's present kind, but keeps the cached one
// if the kind is the same, so callers get the same pointer again. When the ID is no longer a
// coordinate system, plane, point or entity list, the cached server is dropped and null returned.
IPropServer* CSolidraDataManager::GetReferencePropertyServer(int objectID) const
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    std::unique_ptr<IPropServer> made;
    if (!operations)
        return nullptr;
    if (operations->GetCoordinateSystem(objectID))
        made = CreateCSProperty(objectID, m_hub);
    else if (operations->GetPlane(objectID))
        made = std::make_unique<CPlaneProperty>(objectID, m_hub);
    else if (operations->GetPoint(objectID))
        made = std::make_unique<CPointOperationProperty>(objectID, m_hub);
    else if (operations->GetEntityList(objectID))
        made = std::make_unique<CEntityListProperty>(objectID, m_hub);
    if (!made) {
        m_referenceProperties.erase(objectID);
        return nullptr;
    }
    auto& server = m_referenceProperties[objectID];
    // An id can come back as another kind of object (undo, then a new one): the kind decides.
    if (!server || server->GetPropType() != made->GetPropType())
        server = std::move(made);
    return server.get();
}

CPolylineSegmentProperty* CSolidraDataManager::GetSegmentPropertyServer(int operationID, unsigned segmentIndex) const
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    auto* polyline = manager ? dynamic_cast<IPolylineOperation*>(manager->GetGeomOperationsManager()->GetOperation(operationID))
                             : nullptr;
    const std::pair<int, unsigned> key(operationID, segmentIndex);
    // The segment count can shrink when the polyline is edited, so the index is checked on each
    // call: with 3 segments the valid ones are 0 to 2. A server for a segment that is gone is
    // dropped, and pointers to it become invalid.
    if (!polyline || !polyline->GetParameters() || segmentIndex >= unsigned(polyline->GetParameters()->GetNumSegments())) {
        m_segmentProperties.erase(key);
        return nullptr;
    }
    auto& server = m_segmentProperties[key];
    if (!server)
        server = std::make_unique<CPolylineSegmentProperty>(polyline, segmentIndex, m_hub);
    return server.get();
}

// Servers are made at the first request and reused. Once the operation is gone its server is
// destroyed, so a pointer from an earlier call must not be kept across model changes.
COperationProperty* CSolidraDataManager::FindOperationProperty(int operationID) const
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    IGeometryOperation* operation =
        manager ? manager->GetGeomOperationsManager()->GetOperation(operationID) : nullptr;
    if (!operation) {
        m_operationProperties.erase(operationID);
        return nullptr;
    }
    auto& server = m_operationProperties[operationID];
    if (!server)
        server = CreateOperationProperty(operation, m_hub);
    return server.get();
}

void CSolidraDataManager::SyncSelectionMarks()
{
    MarkSelectedReferenceDrawings();
    SyncPartSelectionMarks();
}

void CSolidraDataManager::SyncPartSelectionMarks()
{
    // Only the drawings that took a mark since the last sync are visited.
    std::set<int> marked;
    // The swap empties the shared set and leaves the old IDs in a local one. Drawings marked below
    // can enter themselves again without disturbing this loop.
    marked.swap(m_markedParts);
    for (int id : marked)
        if (CSolidraDrawing* d = FindDrawing(id); d && d->HasSelectionMarks())
            d->ClearSelection();
    for (int id : m_SelectedParts)
        if (CSolidraDrawing* d = FindDrawing(id))
            d->Select();
    IGeometryManagerInstance* main = m_hub->GetGeometryManager() ? m_hub->GetGeometryManager()->GetMainInstance()
                                                                  : nullptr;
    // Faces, edges and vertices are marked on the drawing of the body that owns them. Without the
    // instance the owner is unknown, and just the selected parts are marked.
    if (!main)
        return;
    for (int id : m_SelectedFaces)
        if (CSolidraDrawing* d = FindDrawing(main->GetBodyIDOfFace(id)))
            d->AddSelectedFace(id);
    for (int id : m_SelectedEdges)
        if (CSolidraDrawing* d = FindDrawing(main->GetBodyIDOfEdge(id)))
            d->AddSelectedEdge(id);
    for (int id : m_SelectedVertices)
        if (CSolidraDrawing* d = FindDrawing(main->GetBodyIDOfVertex(id)))
            d->AddSelectedVertex(id);
}

// Replaces the selection by the entity IDs among the objects. Nulls and objects of other classes
// are skipped, so a list without any entity ID clears the selection.
void CSolidraDataManager::RestoreSelection(const std::vector<const MUndoableObject*>& objects)
{
    CEntityIDList list;
    for (const MUndoableObject* object : objects)
        if (const auto* entity = dynamic_cast<const CEntityID*>(object))
            list.Add(*entity);
    // As the editor's Select: the region part counts, parts without a body
    // and entities gone since do not.
    SelectEntities(list, true, true, false, true);
}
