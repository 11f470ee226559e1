/*
 * Keeps the user's selection as separate vectors of IDs, one per kind of entity, and answers
 * queries from them. Edits change these lists, and the marks on the drawings are derived from them
 * afterwards, so a direct edit of a list needs a following sync. Larger edits open a
 * SelectionChange first, and NotifySelectionChanged stays silent while the m_selectionChanges
 * count is above zero. Commands record the selection before and after they run, and
 * AdoptNewSelection compares such a record with the lists and goes through RestoreSelection and
 * SelectEntities only when they differ.
 */
#include "solidra/CSDrawing.h"
#include "solidra/IDataManagerCommands.h"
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
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/ReferenceProperties.h"
#include "solidra/OperationProperties.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"
#include "ventari/Command.h"

using solidra_selection::AddUnique;

namespace {
// The entity's single ID, or the invalid ID.
int SingleID(const CEntityID& id)
{
    // The pointer form of the cast yields null for an ID object of another class, where the
    // reference form would throw.
    const auto* single = dynamic_cast<const CSingleEntityID*>(&id);
    return single ? single->GetID() : id::invalidID;
}
} // namespace

bool CSolidraDataManager::HasSelection() const
{
    // A selected part without a current body does not count here, while the region part does.
    // Selected history parts and segments are not consulted, so a selection of segments alone
    // answers false.
    return CountSelectedParts(true, false) > 0 || !m_SelectedFaces.empty() || !m_SelectedEdges.empty() ||
           !m_SelectedVertices.empty() || !m_SelectedOperations.empty() || !m_SelectedCoordinateSystems.empty() ||
           !m_SelectedPlanes.empty() || !m_SelectedPoints.empty() || !m_SelectedEntityLists.empty();
}

int CSolidraDataManager::CountSelectedParts(bool includeRegion, bool includeWithoutBody) const
{
    // With both flags set the plain size is returned, which also counts IDs that the hub finds no
    // part for; the loop below skips those. Example: with parts 3, 7 and 9 selected, 7 without a
    // body and 9 the region part with one, the count is 3 for (true, true), 2 for (true, false)
    // and 1 for (false, false).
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
    // IDs without a part are skipped, so the names can be fewer than the selected IDs and must not
    // be matched to them by index.
    for (int id : m_SelectedParts)
        if (IHistoryPart* part = m_hub->GetPart(id))
            names.push_back(part->GetName());
    return names;
}

void CSolidraDataManager::GetSelectedParts(std::vector<IPart*>& out, bool includeWithoutBody) const
{
    // The result is replaced, not extended, and the region part is not filtered out, unlike in
    // CountSelectedParts.
    out.clear();
    for (int id : m_SelectedParts)
        if (IHistoryPart* part = m_hub->GetPart(id, false))
            if (includeWithoutBody || part->GetCurrentBody())
                out.push_back(part);
}

void CSolidraDataManager::GetSelection(CEntityIDList& out) const
{
    // Entities are appended without clearing the output first. They come grouped by kind, so the
    // order of selection survives only within a kind. Coordinate systems, operations, history
    // parts and segments are not handed out.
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
// Copies the selected IDs except those whose owning body is the region part. The two flags choose
// the owner lookup: faces first, then edges, and vertices when both are false. The output is
// cleared before the input is read, so the two must not be the same vector.
void EntitiesOutsideRegion(const std::vector<int>& selected, std::vector<int>& out, bool all, int region,
                           CSolidraManager* hub, bool faces, bool edges)
{
    IGeometryManagerInstance* main = hub->GetGeometryManager() ? hub->GetGeometryManager()->GetMainInstance() : nullptr;
    out.clear();
    for (int id : selected) {
        // Without a main instance or a region part nothing can be filtered and the whole list is
        // copied. The test for an invalid region also keeps an owner lookup that yields the
        // invalid ID from matching a region that does not exist.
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
    // Only bodies and faces are taken; other kinds are passed over. The IDs go straight into the
    // lists, without the region and body options that SelectEntities hands to SelectPart, and the
    // sync after the loop brings the drawings into line.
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
        // An empty list together with the replace flag makes both calls below act as a clear.
        if (!m_SelectedHistoryParts.empty())
            SelectHistoryParts(CEntityIDList(), true);
        if (!m_SelectedSegments.empty())
            SelectSegments({}, true);
    }
    CGeometryManager* manager = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = manager ? manager->GetMainInstance() : nullptr;
    bool references = false;
    for (const CEntityID* entity : list) {
        // An entity that no longer exists is dropped before its owner is looked up.
        if (existingOnly && !m_hub->EntityExists(*entity))
            continue;
        const int id = SingleID(*entity);
        switch (entity->GetType()) {
        case kEntityIDBody: SelectPart(id, includeRegion, includeWithoutBody); break;
        // Faces, edges and vertices are selected together with the body that owns them. Without a
        // main instance the invalid ID is passed as the owner.
        case kEntityIDFace: SelectFace(main ? main->GetBodyIDOfFace(id) : id::invalidID, id); break;
        case kEntityIDEdge: SelectEdge(main ? main->GetBodyIDOfEdge(id) : id::invalidID, id); break;
        case kEntityIDVertex: SelectVertex(main ? main->GetBodyIDOfVertex(id) : id::invalidID, id); break;
        // AddUnique has to run for every entity, which |= ensures; a short-circuiting || would
        // stop adding after the first success. Example: planes 4 and 4 and then point 9 give true,
        // false, true, and the flag ends up true with one plane and one point added.
        case kEntityIDPlane: references |= AddUnique(m_SelectedPlanes, id); break;
        case kEntityIDPoint: references |= AddUnique(m_SelectedPoints, id); break;
        case kEntityIDEntityList: AddUnique(m_SelectedEntityLists, id); break;
        default: break;
        }
    }
    // Planes and points went into their lists directly, so their drawings are marked here, once
    // for the whole batch and only if something was really added.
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
        case kEntityIDEntityList:
            // Erasing an ID that is not listed changes nothing, yet the members of the entity list
            // are deselected in either case.
            std::erase(m_SelectedEntityLists, id);
            DeselectEntityListMembers(id);
            break;
        default: break;
        }
    }
}

void CSolidraDataManager::SelectPartList(const std::vector<int>& partIDs)
{
    const SelectionChange change(*this);
    // Only the parts are replaced; selected faces, edges and the other kinds stay. Repeats keep
    // their first place, so 5, 2, 5 becomes 5, 2.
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
        // Parts that are not history parts are left out even when hidden ones are wanted. The IDs
        // are appended without a duplicate test, so the list stays unique only as long as
        // GetAllParts names each part once.
        if (part && (includeHidden || part->IsVisible()))
            m_SelectedParts.push_back(part->GetID());
    }
    SyncSelectionMarks();
}

void CSolidraDataManager::SelectSegments(const std::vector<std::pair<int, int>>& segments, bool replace)
{
    if (replace)
        m_SelectedSegments.clear();
    for (const auto& [operationID, index] : segments) {
        // Indices are stored unsigned, so a negative one has to be dropped before the cast; -1
        // would otherwise turn into the largest unsigned value.
        if (index < 0)
            continue;
        const std::pair<int, unsigned> entry(operationID, unsigned(index));
        if (std::find(m_SelectedSegments.begin(), m_SelectedSegments.end(), entry) == m_SelectedSegments.end())
            m_SelectedSegments.push_back(entry);
    }
    // The views get the complete list of selected segments, not just the ones added by this call.
    if (ISolidraGUIServices* gui = m_hub ? m_hub->GetGUIServices() : nullptr)
        gui->ShowSegmentPreviews(GetSelectedSegmentPairs(), replace);
}

std::vector<std::pair<int, int>> CSolidraDataManager::GetSelectedSegmentPairs() const
{
    std::vector<std::pair<int, int>> pairs;
    // An index stored by SelectSegments came from a non-negative int, so casting it back gives the
    // same value.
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
    // A new list of IDs has to be added here to be cleared with the rest. The segments are cleared
    // separately because they are pairs and their vector has another type.
    for (auto* list : {&m_SelectedParts, &m_SelectedFaces, &m_SelectedEdges, &m_SelectedVertices,
                       &m_SelectedCoordinateSystems, &m_SelectedPlanes, &m_SelectedPoints, &m_SelectedEntityLists})
        list->clear();
    m_SelectedSegments.clear();
    if (ISolidraGUIServices* gui = m_hub ? m_hub->GetGUIServices() : nullptr)
        gui->ClearSegmentPreviews();
    // With the lists now empty, this sync only takes marks away, so it must come after the
    // clearing.
    SyncSelectionMarks();
}

void CSolidraDataManager::NotifySelectionChanged()
{
    // Nothing is remembered about a call held back here, so the document learns of the change only
    // from a later call made once the count is back at zero.
    if (m_selectionChanges > 0)
        return;
    ISolidra* editor = m_hub ? m_hub->GetDesignContext() : nullptr;
    ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr;
    if (!doc)
        return;
    doc->ShowMeasureData(false);
    doc->OnModelSelectionChanged();
    // The property window follows every change of the selection: a click, an
    // area, the tree, Select All, undo and redo, a script.
    doc->ShowSelectionProperties();
}

void CSolidraDataManager::RecordSelection(TarvexCommand* command, bool before) const
{
    if (!command)
        return;
    IEditor* editor = m_hub->GetEditor();
    // One lambda serves both directions, so the old and the new selection are recorded by the same
    // rules and can be compared entity by entity.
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
        // A null entity stands for the empty selection, so the command still holds an entry for
        // it.
        record(nullptr);
        return;
    }
    IDesignEditorInstance* editorInstance = command->GetDesignEditorInstance();
    IDesignInstance* instance = editorInstance ? editorInstance->GetDesignInstance() : nullptr;
    // Parts are tested for a body in the command's own design instance, or with a null instance if
    // it has none; faces, edges and vertices are recorded untested. The ID objects are created for
    // the command, and no pointer to them is kept here. AdoptNewSelection builds its comparison by
    // similar rules, so a kind added here has to be added there too.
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

bool CSolidraDataManager::GetBodyKind(int partID, IDesignInstance* instance, int& kind) const
{
    auto* part = dynamic_cast<CPart*>(m_hub->GetPart(partID, true));
    VariableValues values;
    // With an instance the body is requested for that instance's variable values; without one,
    // null is passed in their place.
    if (instance)
        instance->GetVariableValues(values);
    IBody* body = part ? part->GetBody(instance ? &values : nullptr) : nullptr;
    // The output is left untouched on failure, so callers must test the result before reading the
    // kind.
    if (!body)
        return false;
    kind = body->GetKind();
    return true;
}

// The listener captures this object's address, so it must not be called after the manager is gone,
// and a copy of it would still refer to the original manager.
CSolidraDataManager::CSolidraDataManager(CSolidraManager* hub) : m_hub(hub)
{
    // A drawing whose picking data go takes its part out of every view's probe.
    m_partListener = [this](int partID) {
        if (ISolidraGUIServices* gui = m_hub ? m_hub->GetGUIServices() : nullptr)
            gui->MarkPartInProbes(partID);
    };
}

CSolidraDrawing* CSolidraDataManager::FindDrawing(int partID) const
{
    // Looking up with find adds no entry for an unknown part; null means that the part has no
    // drawing here.
    const auto found = m_drawingOfPart.find(partID);
    return found == m_drawingOfPart.end() ? nullptr : found->second;
}

CPartProperty* CSolidraDataManager::FindPartProperty(int partID) const
{
    const auto found = m_partPropertyOf.find(partID);
    return found == m_partPropertyOf.end() ? nullptr : found->second;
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
    // The swap empties m_markedParts before new marks are given, so the set can collect afresh.
    // Example: with 4 and 6 marked and only 6 selected, both drawings are cleared and 6 is then
    // marked again. Clearing must come first, or it would wipe the new marks.
    marked.swap(m_markedParts);
    for (int id : marked)
        if (CSolidraDrawing* d = FindDrawing(id); d && d->HasSelectionMarks())
            d->ClearSelection();
    for (int id : m_SelectedParts)
        if (CSolidraDrawing* d = FindDrawing(id))
            d->Select();
    IGeometryManagerInstance* main = m_hub->GetGeometryManager() ? m_hub->GetGeometryManager()->GetMainInstance()
                                                                  : nullptr;
    // Parts are marked before this return because they need no owner lookup. Faces, edges and
    // vertices do: the ID of the owning body is the key under which the part's drawing is found.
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

bool CSolidraDataManager::AdoptNewSelection(const std::vector<const MUndoableObject*>& objects)
{
    // The command's selection after it, against what it would record of the
    // selection as it stands: when they hold the same entities the command
    // kept the selection, and the planes, points and systems selected with
    // it (which no record holds) stay.
    std::vector<std::pair<int, int>> recorded;
    // A null object, as recorded for an empty selection, fails the cast and adds nothing, so it
    // equals a current selection without parts, faces, edges or vertices. Pairing the type with
    // the ID keeps face 7 and edge 7 apart.
    for (const MUndoableObject* object : objects)
        if (const auto* entity = dynamic_cast<const CSingleEntityID*>(object))
            recorded.emplace_back(entity->GetType(), entity->GetID());
    std::vector<std::pair<int, int>> current;
    // Parts without a body are left out because RecordSelection does not record them either;
    // otherwise one such part would make equal selections look different.
    for (int id : m_SelectedParts)
        if (m_hub->GetBody(nullptr, id))
            current.emplace_back(int(kEntityIDBody), id);
    for (int id : m_SelectedFaces)
        current.emplace_back(int(kEntityIDFace), id);
    for (int id : m_SelectedEdges)
        current.emplace_back(int(kEntityIDEdge), id);
    for (int id : m_SelectedVertices)
        current.emplace_back(int(kEntityIDVertex), id);
    // Sorting and removing repeats turns both vectors into sets, so the order of selection does
    // not matter: face 7, body 3 equals body 3, face 7. The sort has to come first, since
    // std::unique removes only neighbouring repeats.
    std::sort(recorded.begin(), recorded.end());
    std::sort(current.begin(), current.end());
    recorded.erase(std::unique(recorded.begin(), recorded.end()), recorded.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    if (recorded == current)
        return false;
    // True tells the caller that the selection was replaced, which also drops the planes, points
    // and systems selected until now.
    RestoreSelection(objects);
    return true;
}

void CSolidraDataManager::RestoreSelection(const std::vector<const MUndoableObject*>& objects)
{
    CEntityIDList list;
    // Null objects are skipped. If nothing remains, the empty list still clears the selection,
    // because it is passed on with the replace flag set.
    for (const MUndoableObject* object : objects)
        if (const auto* entity = dynamic_cast<const CEntityID*>(object))
            list.Add(*entity);
    // As the editor's Select: the region part counts, parts without a body
    // and entities gone since do not.
    SelectEntities(list, true, true, false, true);
}
