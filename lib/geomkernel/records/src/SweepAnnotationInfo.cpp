/*
 * Remembers which IDs generated a face, edge or vertex, and holds the outcome of a stitch. A
 * lookup tries the stored annotations first; if asked to compute, it merges the IDs of adjacent
 * entities and stores the result for later lookups. The inner lookups pass compute as false, so
 * faces and edges cannot call each other without end, and the result depends on what is already
 * stored. The maps own their entity handles and release them in the destructor. StitchResult gives
 * up its bodies and face clusters in Clear.
 */
#include "geomkernel/SweepAnnotationInfo.h"

#include <set>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"

namespace {

template <class Map, class Entity>
bool FindCached(const Map& map, const Entity* entity, std::vector<int>& ids)
{
    for (const auto& [handle, annotation] : map) {
        // Walks the whole map because a different handle may stand for the same entity, which
        // IsSame detects and a lookup by handle would not.
        if (handle->IsSame(entity)) {
            ids = annotation.second;
            return true;
        }
    }
    return false;
}

template <class Map>
void RenumberAll(Map& map, const std::map<int, int>& combined)
{
    for (auto& [handle, annotation] : map)
        for (int& id : annotation.second) {
            auto it = combined.find(id);
            if (it != combined.end())
                id = it->second;
        }
}

} // namespace

SweepAnnotationInfo::~SweepAnnotationInfo()
{
    for (auto& [face, annotation] : m_faceAnnotations)
        face->Release();
    for (auto& [edge, annotation] : m_edgeAnnotations)
        edge->Release();
    for (auto& [vertex, annotation] : m_vertexAnnotations)
        vertex->Release();
}

bool SweepAnnotationInfo::FindFaceGeneratorIDs(const IFace* face, std::vector<int>& ids, bool compute)
{
    if (!face)
        return false;
    if (FindCached(m_faceAnnotations, face, ids))
        return true;
    // An entity with a valid ID of its own is not derived from its neighbours, even when compute
    // is set.
    if (!compute || face->GetID() != id::invalidID)
        return false;
    std::set<int> generators;
    std::vector<EdgeHandle> edges;
    face->GetEdgeHandles(edges);
    for (const EdgeHandle& edge : edges) {
        std::vector<int> edgeIDs;
        // Stored generators of an edge take precedence over its own ID. Edges with stored {7, 4},
        // stored {4} and a plain ID 9 give 4, 7, 9: the set removes duplicates and sorts.
        if (FindEdgeGeneratorIDs(edge.get(), edgeIDs, false) && !edgeIDs.empty())
            generators.insert(edgeIDs.begin(), edgeIDs.end());
        else if (edge->GetID() != id::invalidID)
            generators.insert(edge->GetID());
    }
    // Pass ids empty: this appends, whereas a cache hit replaces the content, and the whole vector
    // is then stored as the annotation.
    ids.insert(ids.end(), generators.begin(), generators.end());
    if (ids.empty())
        return false;
    // The map keeps a clone that the destructor releases, so the face passed in remains the
    // caller's.
    const auto insertVerifier = m_faceAnnotations.emplace(face->Clone(), Annotation(kFaceFromEdges, ids));
    TAV_ASSERT(insertVerifier.second);
    return true;
}

bool SweepAnnotationInfo::FindEdgeGeneratorIDs(const IEdge* edge, std::vector<int>& ids, bool compute)
{
    if (!edge)
        return false;
    if (FindCached(m_edgeAnnotations, edge, ids))
        return true;
    if (!compute || edge->GetID() != id::invalidID)
        return false;
    std::set<int> generators;
    std::vector<IEditableFace*> faces;
    edge->GetFaces(faces);
    for (IEditableFace* f : faces) {
        std::vector<int> faceIDs;
        // Just stored annotations of the faces count here; there is no fallback to a face's own ID
        // as there is for edges in FindFaceGeneratorIDs.
        if (FindFaceGeneratorIDs(f, faceIDs, false))
            generators.insert(faceIDs.begin(), faceIDs.end());
        // GetFaces hands out handles that must be released, whether or not the face contributed
        // IDs.
        f->Release();
    }
    ids.insert(ids.end(), generators.begin(), generators.end());
    if (ids.empty())
        return false;
    const auto insertVerifier = m_edgeAnnotations.emplace(edge->Clone(), Annotation(kEdgeFromFaces, ids));
    TAV_ASSERT(insertVerifier.second);
    return true;
}

bool SweepAnnotationInfo::FindVertexGeneratorIDs(const IVertex* vertex, std::vector<int>& ids, bool compute)
{
    if (!vertex)
        return false;
    if (FindCached(m_vertexAnnotations, vertex, ids))
        return true;
    if (!compute || vertex->GetID() != id::invalidID)
        return false;
    std::set<int> generators;
    std::vector<IEditableEdge*> edges;
    vertex->GetEdges(edges);
    for (IEditableEdge* e : edges) {
        std::vector<int> edgeIDs;
        if (FindEdgeGeneratorIDs(e, edgeIDs, false))
            generators.insert(edgeIDs.begin(), edgeIDs.end());
        // Released on each pass, after its IDs have been copied into the set.
        e->Release();
    }
    ids.insert(ids.end(), generators.begin(), generators.end());
    if (ids.empty())
        return false;
    const auto insertVerifier = m_vertexAnnotations.emplace(vertex->Clone(), Annotation(kVertexFromEdges, ids));
    TAV_ASSERT(insertVerifier.second);
    return true;
}

// Takes over the face handle. If the map already has that key, the first annotation stays and the
// handle is released here, so the caller must not release it in either case.
void SweepAnnotationInfo::AddFaceAnnotation(IEditableFace* face, int kind, const std::vector<int>& ids)
{
    if (!m_faceAnnotations.emplace(face, Annotation(kind, ids)).second)
        face->Release();
}

void SweepAnnotationInfo::AddEdgeAnnotation(IEditableEdge* edge, int kind, const std::vector<int>& ids)
{
    if (!m_edgeAnnotations.emplace(edge, Annotation(kind, ids)).second)
        edge->Release();
}

void SweepAnnotationInfo::AddVertexAnnotation(IEditableVertex* vertex, int kind, const std::vector<int>& ids)
{
    if (!m_vertexAnnotations.emplace(vertex, Annotation(kind, ids)).second)
        vertex->Release();
}

void SweepAnnotationInfo::SetLegacyMaps(const std::map<int, int>& legacyFaceIDMap,
                                        const std::map<int, int>& legacyEdgeIDMap,
                                        const std::map<int, int>& legacyVertexIDMap)
{
    std::map<int, int> legacyIDMap(legacyFaceIDMap);
    legacyIDMap.insert(legacyEdgeIDMap.begin(), legacyEdgeIDMap.end());
    legacyIDMap.insert(legacyVertexIDMap.begin(), legacyVertexIDMap.end());
    // insert keeps an existing entry, so an old ID present in two maps would keep its face
    // mapping. The assertion expects no such overlap: maps of 2, 3 and 1 entries must combine to
    // 6.
    TAV_ASSERT(legacyIDMap.size() == legacyFaceIDMap.size() + legacyEdgeIDMap.size() + legacyVertexIDMap.size());
    // Each ID is looked up once: a new ID that is also an old one is not mapped again.
    RenumberAll(m_faceAnnotations, legacyIDMap);
    RenumberAll(m_edgeAnnotations, legacyIDMap);
    RenumberAll(m_vertexAnnotations, legacyIDMap);
}

// ---- StitchResult

void StitchResult::GetAllBodies(std::vector<IBody*>& bodies) const
{
    // Replaces the caller's list. The pointers are not cloned and are still released by Clear.
    bodies = firstBodies;
    bodies.insert(bodies.end(), secondBodies.begin(), secondBodies.end());
}

bool StitchResult::GetSingleBody(IEditableBody*& body) const
{
    // Both lists count together, so one body in each is already too many. In that case the output
    // pointer is left alone, while a body that is not editable sets it to null.
    if (firstBodies.size() + secondBodies.size() != 1)
        return false;
    IBody* only = firstBodies.empty() ? secondBodies.front() : firstBodies.front();
    body = dynamic_cast<IEditableBody*>(only);
    return body != nullptr;
}

void StitchResult::AddCoincidentFaceCluster(const std::vector<IFace*>& faces)
{
    auto* cluster = new FaceList();
    for (const IFace* f : faces)
        if (f)
            cluster->Append(f->Clone());
    // Added even if all faces were null, so cluster indexes follow the order of the calls.
    m_coincidentFaceClusters.push_back(cluster);
}

bool StitchResult::GetCoincidentFaceCluster(int index, std::vector<IFace*>& faces) const
{
    const bool inRange = index >= 0 && index < static_cast<int>(m_coincidentFaceClusters.size());
    TAV_ASSERT_TEXT(inRange, "index >= 0 && index < m_coincidentFaceClusters.size()");
    if (!inRange || !m_coincidentFaceClusters[index])
        return false;
    // Appends clones, which the caller has to release; the cluster keeps its own.
    for (const IFace* f : *m_coincidentFaceClusters[index])
        faces.push_back(f->Clone());
    return true;
}

void StitchResult::Clear(bool deleteBodies)
{
    for (std::vector<IBody*>* list : {&firstBodies, &secondBodies})
        for (IBody* body : *list) {
            if (!body)
                continue;
            // Detaching has to come before the release, after which the body must no longer be
            // used through this pointer.
            if (deleteBodies)
                body->DetachBody();
            body->ReleaseBody();
        }
    for (FaceList* cluster : m_coincidentFaceClusters)
        delete cluster;
    // Emptying the lists keeps a second Clear from releasing the same pointers again.
    m_coincidentFaceClusters.clear();
    firstBodies.clear();
    secondBodies.clear();
}
