// Selections derived from the current one: all faces or edges of the parts
// it touches, the edges of its faces, the members of its entity lists, the
// parts that use given variables and the faces on its planes.
#include "solidra/SolidraDataManager.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "desktop/IDesign.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Variables.h"
#include "solidra/ISolidra.h"
#include "solidra/ReferenceRecords.h"
#include "solidra/SolidraManager.h"

#include "SelectionListEdits.h"

using solidra_selection::AddUnique;

namespace {
// The part's current body, or null for an unknown part or one without.
IBody* CurrentBodyOf(CSolidraManager* hub, int partID)
{
    IHistoryPart* part = hub->GetPart(partID, false);
    return part ? part->GetCurrentBody() : nullptr;
}

// Null when the hub, its geometry manager or the main instance is missing, so callers need a
// single test before they look up entities.
IGeometryManagerInstance* MainInstance(CSolidraManager* hub)
{
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    return geometry ? geometry->GetMainInstance() : nullptr;
}
} // namespace

// Callers build the whole list first, since what was selected before is not kept. An empty list is
// allowed: SelectAllOfTouchedParts passes one to start from nothing.
void CSolidraDataManager::ReplaceSelection(const CEntityIDList& list)
{
    // The editor's Select replaces the selection with mode 1 and no add flag.
    if (ISolidra* editor = m_hub->GetDesignContext())
        editor->Select(list, 1, false);
    else
        SelectEntities(list, true, true, false, true);
}

// The selection stores just the face ID; bodyID serves to find the drawing that shows the face.
// Without such a drawing the face is still selected.
void CSolidraDataManager::SelectFace(int bodyID, int faceID)
{
    // Made before the first edit and alive until return, so it spans the early exit as well. These
    // objects nest: SelectFacesOnPlanes holds one while SelectFace and SelectPlanes make their
    // own.
    const SelectionChange change(*this);
    // A face that is already selected ends the call here, so its drawing is not told twice.
    if (!AddUnique(m_SelectedFaces, faceID))
        return;
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->AddSelectedFace(faceID);
}

// Repeated IDs are stored once. With replace set, an empty list clears the plane selection, which
// SelectFacesOnPlanes relies on. The argument must not be m_SelectedPlanes itself in that case,
// because the clear would empty it before it is read.
void CSolidraDataManager::SelectPlanes(const std::vector<int>& planeIDs, bool replace)
{
    const SelectionChange change(*this);
    if (replace)
        m_SelectedPlanes.clear();
    for (int id : planeIDs)
        AddUnique(m_SelectedPlanes, id);
    MarkSelectedReferenceDrawings();
}

// Adds to the selection and leaves what is there. The part ID doubles as the body ID when the
// drawing is looked up. A part without a current body changes nothing.
void CSolidraDataManager::SelectAllFacesOfPart(int partID)
{
    const SelectionChange change(*this);
    IBody* body = CurrentBodyOf(m_hub, partID);
    if (!body)
        return;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces)
        AddUnique(m_SelectedFaces, int(face->GetID()));
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->SelectAllFaces();
}

void CSolidraDataManager::SelectAllEdgesOfPart(int partID)
{
    const SelectionChange change(*this);
    IBody* body = CurrentBodyOf(m_hub, partID);
    if (!body)
        return;
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    std::vector<int> ids;
    for (const EdgeHandle& edge : edges) {
        // ids takes every edge of the body, also those selected earlier, while AddUnique keeps
        // m_SelectedEdges free of repeats.
        ids.push_back(int(edge->GetID()));
        AddUnique(m_SelectedEdges, ids.back());
    }
    // The part's own edges only: the drawing marks what it is given.
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->AddSelectedEdges(ids);
}

// Kind 0 selects faces, any other value edges. The touched parts are gathered in a set, so a part
// reached through several entities is handled once: part 7 selected together with two of its faces
// gives {7}. Selected vertices contribute their part for kind 0 only.
void CSolidraDataManager::SelectAllOfTouchedParts(int kind)
{
    const SelectionChange change(*this);
    IGeometryManagerInstance* main = MainInstance(m_hub);
    std::set<int> parts;
    for (int id : m_SelectedParts)
        if (m_hub->GetBody(nullptr, id))
            parts.insert(id);
    // A lookup that finds no body yields invalidID, which must not enter the set as if it were a
    // part.
    const auto owner = [&](int body) {
        if (body != id::invalidID)
            parts.insert(body);
    };
    if (main) {
        for (int id : m_SelectedFaces)
            owner(main->GetBodyIDOfFace(id));
        for (int id : m_SelectedEdges)
            owner(main->GetBodyIDOfEdge(id));
        if (kind == 0)
            for (int id : m_SelectedVertices)
                owner(main->GetBodyIDOfVertex(id));
    }
    // The owners have to be known by now: this call discards the face, edge and vertex selections
    // they were read from. The loop below then only adds, part by part in ascending ID order.
    ReplaceSelection(CEntityIDList());
    for (int id : parts) {
        if (kind == 0)
            SelectAllFacesOfPart(id);
        else
            SelectAllEdgesOfPart(id);
    }
}

void CSolidraDataManager::SelectAllObjectFaces()
{
    SelectAllOfTouchedParts(0);
}

void CSolidraDataManager::SelectAllObjectEdges()
{
    SelectAllOfTouchedParts(1);
}

// Trades the selected faces for their edges. Without a main instance the selection stays as it is;
// with one it is replaced even if no edge was found.
void CSolidraDataManager::SelectAllFaceEdges()
{
    const SelectionChange change(*this);
    IGeometryManagerInstance* main = MainInstance(m_hub);
    if (!main)
        return;
    // Body ID to its edges, in the order the faces give them.
    std::map<int, std::vector<int>> edgesOfBody;
    for (int faceID : m_SelectedFaces) {
        const FaceHandle face(main->FindFace(faceID));
        if (!face)
            continue;
        std::vector<int>& edges = edgesOfBody[main->GetBodyIDOfFace(faceID)];
        std::vector<IEditableEdge*> found;
        face->GetEdges(found);
        // GetEdges hands out raw pointers that each hold a reference, so every edge is released
        // here, after its ID has been read.
        for (IEditableEdge* edge : found) {
            edges.push_back(int(edge->GetID()));
            edge->Release();
        }
    }
    // One list through the editor: an edge that two faces share is selected
    // once, so that one deselection takes it out again.
    CEntityIDList list;
    for (const auto& [body, edges] : edgesOfBody)
        for (int id : edges)
            list.AddEdge(id);
    ReplaceSelection(list);
}

// Replaces the selected lists by the faces and objects they contain. Unknown lists and lists of
// another entity type add nothing, yet the selection is still replaced. Only a missing operations
// manager leaves it untouched.
void CSolidraDataManager::SelectEntityListMembers()
{
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    if (!operations)
        return;
    CEntityIDList members;
    // A copy: the selection is replaced below.
    const std::vector<int> lists = m_SelectedEntityLists;
    for (int listID : lists) {
        IGeometryEntityListOperation* list = operations->GetEntityList(listID);
        const CGeometryEntityListParameters* parameters = list ? list->GetParameters() : nullptr;
        if (!parameters)
            continue;
        const int kind = parameters->GetEntityType();
        for (int id : parameters->GetEntityIDs()) {
            if (kind == CEntityListData::kFace)
                members.AddFace(id);
            else if (kind == CEntityListData::kObject)
                members.AddBody(id);
        }
    }
    ReplaceSelection(members);
}

// One matching name is enough for a part to be selected. The result is the number of entries in
// the new selection; with no match it is 0 and the old selection is gone all the same.
int CSolidraDataManager::SelectPartsByVariables(const std::vector<AString>& names)
{
    // The parts' expressions name the design's and the project's variables.
    VariableNameSpace variables(true, true, 0);
    if (IDesign* design = m_hub->GetDesign())
        design->FillVariableNameSpace(variables, true);
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    CEntityIDList found;
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        if (!part)
            continue;
        std::vector<Variable*> used;
        part->GetReferencedVariables(used, false);
        part->EvaluateMaterialVariables(used);
        // The list of used variables may hold null entries, hence the test before GetName.
        const bool uses = std::any_of(used.begin(), used.end(), [&](const Variable* v) {
            return v && std::find(names.begin(), names.end(), v->GetName()) != names.end();
        });
        if (uses)
            found.AddBody(part->GetID());
    }
    ReplaceSelection(found);
    return int(found.GetCount());
}

// Works in two passes: first collect faces whose point is near a selected plane, then keep those
// whose normal is parallel to a plane's. Returns true if a face passed, even one that was selected
// before. The early return leaves the plane selection alone; a full run clears it.
bool CSolidraDataManager::SelectFacesOnPlanes(IDesignInstance* design)
{
    const SelectionChange change(*this);
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (!operations || !main)
        return false;
    // One tolerance serves two tests: a distance in the first pass and the deviation of a cosine
    // from 1 in the second. For small angles 1 - cos(a) is about a*a/2, so t = 0.000001 would
    // admit about 0.0014 radians.
    const double t = geometry->GetModelingTolerance();
    struct OnPlane {
        CPos3D root;
        CVec3D normal;
    };
    std::vector<OnPlane> planes;
    for (int planeID : m_SelectedPlanes) {
        IPlane3DDefinition* plane = operations->GetPlane(planeID);
        if (!plane)
            continue;
        double r[3], n[3];
        plane->GetRoot(r);
        plane->GetNormal(n);
        const CVec3D normal(n[0], n[1], n[2]);
        // Unit length makes the dot product below a true distance, and a zero normal is dropped
        // before it can divide. Root (0,0,5) with normal (0,0,2) is stored as (0,0,1); point
        // (3,4,7) then lies at distance 2.
        if (normal.Length() > 0)
            planes.push_back({CPos3D(r[0], r[1], r[2]), normal / normal.Length()});
    }
    // Candidates: the planar faces whose point lies on some selected plane.
    std::vector<std::pair<int, CPos3D>> candidates;
    std::vector<IPart*> parts;
    operations->GetParts(parts, false);
    // Without usable planes the loop runs over an empty vector, which spares fetching face points
    // for every part.
    for (IPart* part : planes.empty() ? std::vector<IPart*>() : parts) {
        std::map<int, CPos3D> points;
        GetPartFacePoints(part->GetID(), points, design);
        // The lambda takes point through an init capture because C++17 does not let a lambda
        // capture a structured binding directly.
        for (const auto& [faceID, point] : points)
            if (std::any_of(planes.begin(), planes.end(), [&, &point = point](const OnPlane& plane) {
                    return std::abs((point - plane.root).Dot(plane.normal)) < t;
                }))
                candidates.emplace_back(faceID, point);
    }
    bool selected = false;
    for (const auto& [faceID, point] : candidates) {
        const FaceHandle face(main->FindFace(faceID));
        CVec3D normal;
        // A face that is not found, has no normal at its point or gives a zero normal is skipped,
        // which also protects the division below.
        if (!face || !face->GetNormalAtPoint(point, normal) || normal.Length() <= 0)
            continue;
        normal = normal / normal.Length();
        for (const OnPlane& plane : planes) {
            const double d = plane.normal.Dot(normal);
            // Both directions count, since a face may point against the plane's normal. Normals
            // (0,0,1) and (0,0,-1) give d = -1 and pass the second test; (0,0,1) and (1,0,0) give
            // 0 and fail both for any t up to 1.
            if (std::abs(d - 1) < t || std::abs(d + 1) < t) {
                SelectFace(main->GetBodyIDOfFace(faceID), faceID);
                selected = true;
                break;
            }
        }
    }
    // Done last, because the planes were read from m_SelectedPlanes above. An empty list with
    // replace set clears them.
    SelectPlanes({}, true);
    return selected;
}
