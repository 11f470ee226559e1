/*
 * Tests, changes and grows the selection of parts, faces, edges and vertices, and highlights parts
 * and faces. Picks go through the editor if there is one, otherwise straight to the manager's own
 * selection. The methods that grow the selection first read the kernel's topology into a list of
 * ids and only then pass these to PickEntity, because each pick can change the selection they
 * started from. Where marks are taken off the drawings, that comes after the picks, which would
 * set them again.
 */
#include "solidra/SolidraDataManager.h"

#include "SelectionListEdits.h"

#include <algorithm>
#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {

// An entity that is not a single one gives -1, which the callers pass on to their lookups like any
// other id.
int EntityNumber(const CEntityID& entity)
{
    const auto* single = dynamic_cast<const CSingleEntityID*>(&entity);
    return single ? single->GetID() : -1;
}

bool InSelection(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The order is fixed: SelectConnected uses the values 0, 1 and 2 as indexes into its arrays of
// faces, edges and vertices, and receives its target as a plain int.
enum Kind { kFaceKind, kEdgeKind, kVertexKind };

std::unique_ptr<CEntityID> MakeEntity(Kind kind, int id)
{
    switch (kind) {
    case kFaceKind: return std::make_unique<CFaceEntityID>(id);
    case kEdgeKind: return std::make_unique<CEdgeEntityID>(id);
    default: return std::make_unique<CVertexEntityID>(id);
    }
}

// Wraps the raw pointers from the kernel's getters in handles, so that the references end with the
// returned vector. Callers wrap a list even when they need only its size. In a range-for directly
// over the result, the temporary vector lives as long as the loop.
template <class Raw>
std::vector<BrixelRef<Raw>> Own(const std::vector<Raw*>& raw)
{
    std::vector<BrixelRef<Raw>> owned;
    for (Raw* r : raw)
        owned.emplace_back(r);
    return owned;
}

// The entities reached from each start: `next` appends the ids joined to
// an id and answers false for one the kernel does not know (left out).
template <class Next>
std::vector<int> GrowChain(const std::vector<int>& starts, Next next)
{
    std::vector<int> chain;
    for (int start : starts) {
        std::vector<int> todo = {start};
        while (!todo.empty()) {
            const int id = todo.back();
            todo.pop_back();
            std::vector<int> joined;
            if (InSelection(chain, id) || !next(id, joined))
                continue;
            chain.push_back(id);
            for (int j : joined)
                if (!InSelection(chain, j))
                    todo.push_back(j);
        }
    }
    return chain;
}

// The neighbours of one kernel entity, by the target kind.
void FaceNeighbours(const IFace& face, Kind target, std::vector<int>& out)
{
    std::vector<EdgeHandle> edges;
    face.GetEdgeHandles(edges);
    if (target == kEdgeKind) {
        for (const EdgeHandle& e : edges)
            out.push_back(e->GetID());
    } else if (target == kVertexKind) {
        std::vector<VertexHandle> vertices;
        face.GetVertexHandles(vertices);
        for (const VertexHandle& v : vertices)
            out.push_back(v->GetID());
    } else {
        // Each edge also reports the face itself, which is left out. A neighbour that shares two
        // edges is listed twice; the repeat does no harm, as PickEntity passes over what is
        // already selected.
        for (const EdgeHandle& e : edges) {
            std::vector<IEditableFace*> raw;
            e->GetFaces(raw);
            for (const FaceHandle& f : Own(raw))
                if (f->GetID() != face.GetID())
                    out.push_back(f->GetID());
        }
    }
}

void EdgeNeighbours(const IEdge& edge, Kind target, std::vector<int>& out)
{
    std::vector<IEditableVertex*> rawVertices;
    edge.GetVertices(rawVertices);
    // Wrapped before the target is looked at, so the references are let go on the face path too,
    // which does not use the vertices.
    const std::vector<VertexHandle> vertices = Own(rawVertices);
    if (target == kVertexKind) {
        for (const VertexHandle& v : vertices)
            out.push_back(v->GetID());
    } else if (target == kFaceKind) {
        std::vector<IEditableFace*> raw;
        edge.GetFaces(raw);
        for (const FaceHandle& f : Own(raw))
            out.push_back(f->GetID());
    } else {
        for (const VertexHandle& v : vertices) {
            std::vector<IEditableEdge*> raw;
            v->GetEdges(raw);
            for (const EdgeHandle& e : Own(raw))
                if (e->GetID() != edge.GetID())
                    out.push_back(e->GetID());
        }
    }
}

// Everything is reached through the edges at the vertex, so repeats are normal: at the corner of a
// box three edges give two faces each, six entries for three faces.
void VertexNeighbours(const IVertex& vertex, Kind target, std::vector<int>& out)
{
    std::vector<IEditableEdge*> rawEdges;
    vertex.GetEdges(rawEdges);
    const std::vector<EdgeHandle> edges = Own(rawEdges);
    for (const EdgeHandle& e : edges) {
        if (target == kEdgeKind) {
            out.push_back(e->GetID());
        } else if (target == kFaceKind) {
            std::vector<IEditableFace*> raw;
            e->GetFaces(raw);
            for (const FaceHandle& f : Own(raw))
                out.push_back(f->GetID());
        } else {
            std::vector<IEditableVertex*> raw;
            e->GetVertices(raw);
            for (const VertexHandle& v : Own(raw))
                if (v->GetID() != vertex.GetID())
                    out.push_back(v->GetID());
        }
    }
}

} // namespace

// Types other than these four count as not selected.
bool CSolidraDataManager::IsEntitySelected(const CEntityID& entity) const
{
    const int id = EntityNumber(entity);
    switch (entity.GetType()) {
    case kEntityIDBody: return InSelection(m_SelectedParts, id);
    case kEntityIDFace: return InSelection(m_SelectedFaces, id);
    case kEntityIDEdge: return InSelection(m_SelectedEdges, id);
    case kEntityIDVertex: return InSelection(m_SelectedVertices, id);
    default: return false;
    }
}

// Tells whether the entity became selected by this call. One that is already selected gives false,
// whether toggle takes it out or it stays, and replace is not looked at in that case. With both
// flags false the call can only add.
bool CSolidraDataManager::PickEntity(const CEntityID& entity, bool replace, bool toggle)
{
    if (IsEntitySelected(entity)) {
        if (toggle)
            RequestDeselect(entity);
        return false;
    }
    CEntityIDList list;
    list.Add(entity);
    // The editor's Select replaces the selection with mode 1 and no add flag.
    if (ISolidra* editor = m_hub->GetDesignContext())
        editor->Select(list, replace ? 1 : 0, false);
    else
        SelectEntities(list, replace, true, false, true);
    // Read back from the selection lists rather than assumed, since the call above may not have
    // taken the entity.
    return IsEntitySelected(entity);
}

void CSolidraDataManager::PickCoordinateSystem(int csID, bool replace)
{
    const SelectionChange change(*this);
    if (replace)
        ClearSelection();
    solidra_selection::AddUnique(m_SelectedCoordinateSystems, csID);
    // Adding nothing through the editor has the document bring its trees,
    // status text and views up to date; the systems just chosen stay.
    if (ISolidra* editor = m_hub->GetDesignContext()) {
        // Set around this one call only; left standing, it would carry over to later selections.
        m_keepCoordinateSystems = true;
        editor->Select(CEntityIDList(), 0, false);
        m_keepCoordinateSystems = false;
    } else {
        SyncSelectionMarks();
    }
}

void CSolidraDataManager::RequestDeselect(const CEntityID& entity)
{
    CEntityIDList list;
    list.Add(entity);
    if (ISolidra* editor = m_hub->GetDesignContext())
        editor->RemoveFromSelection(list);
    else
        DeselectEntities(list);
}

// An empty list with the replacing mode 1 leaves nothing selected, and the document takes part in
// the change.
void CSolidraDataManager::ClearSelectionThroughDocument()
{
    if (ISolidra* editor = m_hub->GetDesignContext())
        editor->Select(CEntityIDList(), 1, false);
    else
        ClearSelection();
}

// Goes from the face to its body in the main instance, then to that body's drawing, which gives
// the area for the design asked for. Without a drawing the answer is -1, which no real area can
// be.
double CSolidraDataManager::GetPartFaceArea(int faceID, IDesignInstance* design) const
{
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    CSolidraDrawing* drawing = main ? FindDrawing(main->GetBodyIDOfFace(faceID)) : nullptr;
    return drawing ? drawing->GetFaceArea(design, faceID) : -1;
}

// Entities other than bodies and faces are passed over. A face needs the main instance to find its
// body, whereas parts are highlighted without one.
void CSolidraDataManager::HighlightEntities(const CEntityIDList& list, bool clearFirst)
{
    if (clearFirst)
        ClearFaceHighlights();
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    for (const CEntityID* entity : list) {
        if (entity->GetType() == kEntityIDBody)
            HighlightPart(EntityNumber(*entity));
        else if (entity->GetType() == kEntityIDFace && main)
            HighlightFace(main->GetBodyIDOfFace(EntityNumber(*entity)), EntityNumber(*entity));
    }
}

void CSolidraDataManager::UnhighlightEntities(const CEntityIDList& list)
{
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    for (const CEntityID* entity : list) {
        if (entity->GetType() == kEntityIDBody)
            UnhighlightPart(EntityNumber(*entity));
        else if (entity->GetType() == kEntityIDFace && main)
            UnhighlightFace(main->GetBodyIDOfFace(EntityNumber(*entity)), EntityNumber(*entity));
    }
}

void CSolidraDataManager::HighlightPart(int partID)
{
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->Highlight();
}

void CSolidraDataManager::UnhighlightPart(int partID)
{
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->Unhighlight();
}

void CSolidraDataManager::HighlightFace(int bodyID, int faceID)
{
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->AddHighlightedFace(faceID);
}

void CSolidraDataManager::UnhighlightFace(int bodyID, int faceID)
{
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->RemoveHighlightedFace(faceID);
}

// Takes off the highlight of whole parts as well as that of single faces, on every part drawing.
void CSolidraDataManager::ClearFaceHighlights()
{
    for (const auto& drawing : m_PartDrawings) {
        drawing->ClearHighlightedFaces();
        drawing->Unhighlight();
    }
}

// Runs in three steps: collect the neighbours of all selected faces, edges and vertices, pick
// them, then take the marks of the starting entities off the drawing.
void CSolidraDataManager::SelectConnected(int targetKind)
{
    const SelectionChange change(*this);
    const Kind target = Kind(targetKind);
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (!main)
        return;
    std::vector<int> found;
    CSolidraDrawing* marks = nullptr;
    std::vector<std::pair<int, int>> unmark; // kind, id
    const std::vector<int>* selected[3] = {&m_SelectedFaces, &m_SelectedEdges, &m_SelectedVertices};
    // Copies: picking below changes the selection vectors.
    const std::vector<int> ids[3] = {*selected[0], *selected[1], *selected[2]};
    for (int k = kFaceKind; k <= kVertexKind; ++k) {
        for (int id : ids[k]) {
            if (k == kFaceKind) {
                if (const FaceHandle face{main->FindFace(id)})
                    FaceNeighbours(*face, target, found);
            } else if (k == kEdgeKind) {
                if (const EdgeHandle edge{main->FindEdge(id)})
                    EdgeNeighbours(*edge, target, found);
            } else if (const VertexHandle vertex{main->FindVertex(id)}) {
                VertexNeighbours(*vertex, target, found);
            }
            // A start that is itself of the target kind keeps its mark; only those of the other
            // kinds are noted for unmarking.
            if (k == int(target))
                continue;
            if (!marks) {
                const int body = k == kFaceKind   ? main->GetBodyIDOfFace(id)
                                 : k == kEdgeKind ? main->GetBodyIDOfEdge(id)
                                                  : main->GetBodyIDOfVertex(id);
                marks = FindDrawing(body);
            }
            // Nothing is noted until a drawing is found, so the last loop can use marks without a
            // null test.
            if (marks)
                unmark.emplace_back(k, id);
        }
    }
    // Toggle has to be false: found may hold an id several times, and with toggling the second
    // pick would deselect what the first selected.
    for (int id : found)
        PickEntity(*MakeEntity(target, id), false, false);
    // After the picks, which mark the drawings anew from the selection.
    for (const auto& [k, id] : unmark) {
        // Only the marks on the drawing go; the selection lists are not touched here.
        if (k == kFaceKind)
            marks->RemoveSelectedFace(id);
        else if (k == kEdgeKind)
            marks->RemoveSelectedEdge(id);
        else
            marks->RemoveSelectedVertex(id);
    }
}

void CSolidraDataManager::SelectConnectedVertices()
{
    SelectConnected(kVertexKind);
}

void CSolidraDataManager::SelectConnectedEdges()
{
    SelectConnected(kEdgeKind);
}

void CSolidraDataManager::SelectConnectedFaces()
{
    SelectConnected(kFaceKind);
}

void CSolidraDataManager::SelectEdgeChain()
{
    const SelectionChange change(*this);
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (!main)
        return;
    const std::vector<int> chain = GrowChain(m_SelectedEdges, [main](int id, std::vector<int>& joined) {
        const EdgeHandle edge(main->FindEdge(id));
        if (!edge)
            return false;
        std::vector<IEditableVertex*> rawVertices;
        edge->GetVertices(rawVertices);
        for (const VertexHandle& v : Own(rawVertices)) {
            std::vector<IEditableEdge*> rawEdges;
            v->GetEdges(rawEdges);
            const std::vector<EdgeHandle> atVertex = Own(rawEdges);
            // The chain runs on only where exactly two edges meet. From one side of a rectangular
            // sheet it takes all four; from an edge of a box it goes nowhere, as three edges meet
            // at each corner. The edge itself is among the two, and GrowChain drops it.
            if (atVertex.size() == 2)
                for (const EdgeHandle& e : atVertex)
                    joined.push_back(e->GetID());
        }
        return true;
    });
    for (int id : chain)
        PickEntity(CEdgeEntityID(id), false, false);
}

namespace {
// Two faces meet smoothly along the edge when their normals at its
// midpoint agree within a degree (either way round, for sheets).
bool MeetSmoothly(const IFace& a, const IFace& b, const IEdge& edge)
{
    // About 0.99985, the cosine of one degree, worked out once.
    static const double kSmoothCosine = std::cos(3.141592653589793 / 180);
    CPos3D mid;
    CVec3D na, nb;
    // If the midpoint or either normal cannot be had, the faces count as not smooth and the chain
    // stops at this edge.
    if (!edge.GetPointAtParameter(0.5, mid) || !a.GetNormalAtPoint(mid, na) || !b.GetNormalAtPoint(mid, nb))
        return false;
    const double lengths = na.Length() * nb.Length();
    // Comparing with the product of the lengths spares scaling the normals to length 1. For (0, 0,
    // 2) and (0, 0, -3) the dot product is -6, its absolute value 6 and the product 6, so they
    // agree; at a right angle the dot product is 0 and they do not. A normal of zero length never
    // passes.
    return lengths > 0 && std::abs(na.Dot(nb)) >= kSmoothCosine * lengths;
}
} // namespace

// Spreads from the selected faces across every edge where the next face continues smoothly. The
// top of a plain box stays alone, while a face with tangent fillets takes them in and goes on to
// the faces beyond.
void CSolidraDataManager::SelectFaceChain()
{
    const SelectionChange change(*this);
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (!main)
        return;
    const std::vector<int> chain = GrowChain(m_SelectedFaces, [main](int id, std::vector<int>& joined) {
        const FaceHandle face(main->FindFace(id));
        if (!face)
            return false;
        std::vector<EdgeHandle> edges;
        face->GetEdgeHandles(edges);
        for (const EdgeHandle& edge : edges) {
            std::vector<IEditableFace*> raw;
            edge->GetFaces(raw);
            for (const FaceHandle& other : Own(raw))
                if (other->GetID() != id && MeetSmoothly(*face, *other, *edge))
                    joined.push_back(other->GetID());
        }
        return true;
    });
    for (int id : chain)
        PickEntity(CFaceEntityID(id), false, false);
}

void CSolidraDataManager::SelectSheetEdges()
{
    const SelectionChange change(*this);
    std::vector<int> edges;
    std::vector<CSolidraDrawing*> unmark;
    for (int partID : std::vector<int>(m_SelectedParts)) {
        IHistoryPart* part = m_hub->GetPart(partID);
        IBody* body = part ? part->GetCurrentBody() : nullptr;
        if (!body)
            continue;
        std::vector<EdgeHandle> all;
        body->GetEdgeHandles(all);
        for (const EdgeHandle& e : all) {
            std::vector<IEditableFace*> raw;
            e->GetFaces(raw);
            // An edge with a single face is a free border: a flat rectangular sheet gives its four
            // sides, a closed box none.
            if (Own(raw).size() == 1)
                edges.push_back(e->GetID());
        }
        // Noted for taking off the part's mark once the edges are picked. A part without a body
        // was skipped above and keeps its mark.
        if (CSolidraDrawing* drawing = FindDrawing(partID))
            unmark.push_back(drawing);
    }
    for (int id : edges)
        PickEntity(CEdgeEntityID(id), false, false);
    // After the picks, which mark the drawings anew from the selection.
    for (CSolidraDrawing* drawing : unmark)
        drawing->Deselect();
}
