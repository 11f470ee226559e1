/*
 * Runs a custom geometry operation on copies of the bodies it touches and puts the results into
 * the model only once the run has succeeded. Run drives the steps: collect the entities by ID,
 * preview, turn the edited parts into native-body parts, collect again, clone, point the entities
 * at the clones, run the kernel, then create, delete and replace parts. The collected bodies,
 * faces, edges and vertices feed both kernel calls. The clones belong to m_copies until they are
 * dropped or handed to an operation.
 */
#include "geometrycore/CustomGeometryOperationHelper.h"

#include <algorithm>

#include "brixel/INativeKernel.h"
#include "geomkernel/CustomGeometryOperationParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"

namespace {
// Clears every ID that more than one of the entities carries.
template <class Handle>
void ClearRepeatedIDs(std::vector<Handle>& entities)
{
    // All uses are counted before any ID is cleared, so every carrier of a shared ID loses it, the
    // first one included: 7, 7, 9 becomes invalid, invalid, 9.
    std::map<id::ID, int> uses;
    for (const Handle& e : entities)
        ++uses[e->GetID()];
    for (const Handle& e : entities)
        if (e->GetID() != id::invalidID && uses[e->GetID()] > 1)
            e->SetID(id::invalidID);
}

// The two overloads let RawList treat plain body pointers and handles alike. The lists own
// nothing, so the maps they are built from must stay unchanged while the kernel uses them.
IBody* RawPointer(IBody* body)
{
    return body;
}

template <class T>
T* RawPointer(const BrixelRef<T>& handle)
{
    return handle.get();
}

// The entries in ID order, as the kernel takes them.
template <class Raw, class Entry>
std::vector<Raw*> RawList(const std::map<int, Entry>& entries)
{
    std::vector<Raw*> list;
    for (const auto& [id, entry] : entries)
        list.push_back(RawPointer(entry));
    return list;
}
} // namespace

CustomGeometryOperationHelper::~CustomGeometryOperationHelper()
{
    // The handles go first because after RemapEntitiesToClones they refer to faces, edges and
    // vertices of the copies dropped next.
    ReleaseCollected();
    DropCopies();
}

void CustomGeometryOperationHelper::ReleaseCollected()
{
    m_partBodies.clear();
    m_faces.clear();
    m_edges.clear();
    m_vertices.clear();
}

void CustomGeometryOperationHelper::DropCopies()
{
    for (auto& [partID, copy] : m_copies)
        DropBody(copy);
    m_copies.clear();
}

// Needs a started operation on the geometry manager. A failure after the edited parts were
// converted does not take the conversion back here; copies still held at that point are dropped by
// the destructor.
bool CustomGeometryOperationHelper::Run(const CustomOperationPosition& position,
                                        const CCustomGeometryOperationParameters* parameters)
{
    IGeometryCoreManager* geomMgr = m_oprnsMgr ? m_oprnsMgr->GetGeometryManager() : nullptr;
    TAV_ASSERT_TEXT(geomMgr && geomMgr->IsStartOperationCalled(), "geomMgr->IsStartOperationCalled() == true");
    if (!geomMgr || !parameters)
        return false;
    m_main = geomMgr->GetMainInstance();
    m_kernel = geomMgr->GetMainKernel();
    if (!m_main || !m_kernel)
        return false;

    CollectEntities(*parameters);
    std::vector<id::ID> consumedPartIDs;
    int unused = 0;
    // The preview sees the model's own bodies. The edited parts it names decide what is converted
    // and cloned, and RunOnClones holds the real run to the same set.
    if (!m_kernel->PreviewCustomGeometryOperation(m_editedPartIDs, consumedPartIDs, unused,
                                                  RawList<IBody>(m_partBodies), RawList<IFace>(m_faces),
                                                  RawList<IEdge>(m_edges), RawList<IVertex>(m_vertices), parameters))
        return false;

    // Each edited part becomes a native-body part (its history purged); the
    // operations manager reports a part that cannot.
    for (id::ID partID : m_editedPartIDs)
        if (!m_oprnsMgr->GetNativeBodyOperationForEdit(static_cast<int>(partID), true))
            return false;
    // Purging replaced bodies and handles: collect again, then copy.
    ReleaseCollected();
    CollectEntities(*parameters);
    // A consumed part that is also edited is not copied again: a second clone would overwrite the
    // first in m_copies, and nobody would drop that one. Edited 3, 5 and consumed 5, 8 give 3, 5,
    // 8.
    std::vector<id::ID> copied = m_editedPartIDs;
    for (id::ID partID : consumedPartIDs)
        if (std::find(copied.begin(), copied.end(), partID) == copied.end())
            copied.push_back(partID);
    if (!CopyBodiesOfParts(copied) || !RemapEntitiesToClones())
        return false;

    std::vector<IBody*> newBodies;
    std::vector<id::ID> deletedPartIDs;
    const bool ran = RunOnClones(position, *parameters, newBodies, deletedPartIDs);
    // Released before the loop below drops copies that these handles may refer to.
    ReleaseCollected();
    // The copies of consumed parts have served; those of edited parts stay
    // for the replacement.
    for (id::ID partID : consumedPartIDs) {
        if (std::find(m_editedPartIDs.begin(), m_editedPartIDs.end(), partID) != m_editedPartIDs.end())
            continue;
        auto it = m_copies.find(static_cast<int>(partID));
        if (it != m_copies.end()) {
            DropBody(it->second);
            m_copies.erase(it);
        }
    }
    // The run can fail after the kernel has made new bodies, for example when the edited parts
    // differ from the preview. No part holds those bodies yet, so they are dropped here.
    if (!ran) {
        for (IBody* body : newBodies)
            DropBody(body);
        return false;
    }
    ClearDuplicateIDs();
    CreatePartsFromBodies(newBodies);
    // The consumed parts go first: the edited bodies carry their entities'
    // IDs on, and the index takes each ID only once.
    DeleteParts(deletedPartIDs);
    ReplaceEditedBodies();
    m_oprnsMgr->UpdateAllObjectsList(true);
    m_main->ResetModelBoundingBox();
    return true;
}

// An entity that is not found raises an assert and is left out, so the kernel can get fewer
// entities than the parameters name. The maps are keyed by ID, so a repeated ID gives one entry.
void CustomGeometryOperationHelper::CollectEntities(const CCustomGeometryOperationParameters& parameters)
{
    for (int partID : parameters.GetPartIDs()) {
        IBody* body = m_main->GetPartBody(partID);
        TAV_ASSERT_TEXT(body, "currPartBody");
        if (body)
            m_partBodies[partID] = body;
    }
    for (int faceID : parameters.GetFaceIDs()) {
        FaceHandle face(m_main->FindFace(faceID));
        TAV_ASSERT_TEXT(face, "currFace");
        if (face)
            m_faces[faceID] = std::move(face);
    }
    for (int edgeID : parameters.GetEdgeIDs()) {
        EdgeHandle edge(m_main->FindEdge(edgeID));
        TAV_ASSERT_TEXT(edge, "currEdge");
        if (edge)
            m_edges[edgeID] = std::move(edge);
    }
    for (int vertexID : parameters.GetVertexIDs()) {
        VertexHandle vertex(m_main->FindVertex(vertexID));
        TAV_ASSERT_TEXT(vertex, "currVertex");
        if (vertex)
            m_vertices[vertexID] = std::move(vertex);
    }
}

// Stops at the first part without a body or clone. The copies made until then stay in m_copies and
// are dropped with it.
bool CustomGeometryOperationHelper::CopyBodiesOfParts(const std::vector<id::ID>& partIDs)
{
    for (id::ID partID : partIDs) {
        IBody* body = m_main->GetPartBody(static_cast<int>(partID));
        TAV_ASSERT_TEXT(body, "body");
        IBody* copy = body ? m_kernel->CloneBody(body, 1, -1) : nullptr;
        if (!copy)
            return false;
        m_copies[static_cast<int>(partID)] = copy;
    }
    return true;
}

// Finds each entity again in the clone under its old ID, so it relies on clones keeping the IDs of
// faces, edges and vertices. Entities of parts that were not copied keep their handles to the
// original body.
bool CustomGeometryOperationHelper::RemapEntitiesToClones()
{
    for (auto& [partID, body] : m_partBodies) {
        auto it = m_copies.find(partID);
        if (it != m_copies.end())
            body = it->second;
    }
    auto copyOf = [this](id::ID bodyID) -> IBody* {
        auto it = m_copies.find(static_cast<int>(bodyID));
        return it == m_copies.end() ? nullptr : it->second;
    };
    // A miss does not end the loops; it is remembered and reported once for all three kinds.
    bool found = true;
    for (auto& [faceID, face] : m_faces)
        if (IBody* copy = copyOf(face->GetBodyID())) {
            face = FaceHandle(m_main->FindFaceInBody(faceID, copy));
            found = found && face;
        }
    for (auto& [edgeID, edge] : m_edges)
        if (IBody* copy = copyOf(edge->GetBodyID())) {
            edge = EdgeHandle(m_main->FindEdgeInBody(edgeID, copy));
            found = found && edge;
        }
    for (auto& [vertexID, vertex] : m_vertices)
        if (IBody* copy = copyOf(vertex->GetBodyID())) {
            vertex = VertexHandle(m_main->FindVertexInBody(vertexID, copy));
            found = found && vertex;
        }
    TAV_ASSERT_TEXT(found, "0");
    return found;
}

bool CustomGeometryOperationHelper::RunOnClones(const CustomOperationPosition& position,
                                                const CCustomGeometryOperationParameters& parameters,
                                                std::vector<IBody*>& newBodies, std::vector<id::ID>& deletedPartIDs)
{
    std::vector<id::ID> editedPartIDs;
    const bool ran = m_kernel->RunCustomGeometryOperation(
        position.point, newBodies, editedPartIDs, deletedPartIDs, RawList<IBody>(m_partBodies),
        RawList<IFace>(m_faces), RawList<IEdge>(m_edges), RawList<IVertex>(m_vertices), &parameters);
    TAV_ASSERT_TEXT(ran, "0");
    if (!ran)
        return false;
    // The run must edit the parts of the preview: anything else would have
    // changed a body that is no copy.
    std::vector<id::ID> expected = m_editedPartIDs;
    // Sorted and freed of repeats, the lists compare as sets: 5, 3, 5 matches 3, 5. Sorting a copy
    // leaves the order of m_editedPartIDs alone.
    std::sort(expected.begin(), expected.end());
    std::sort(editedPartIDs.begin(), editedPartIDs.end());
    editedPartIDs.erase(std::unique(editedPartIDs.begin(), editedPartIDs.end()), editedPartIDs.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    const bool same = editedPartIDs == expected;
    TAV_ASSERT_TEXT(same, "EditedBodiesSameFromPreviewAndRealOp(clonedEditedBodies,editedBodies)");
    return same;
}

// Works on each edited clone by itself and on faces and edges apart, so an ID counts as repeated
// only among the faces, or among the edges, of one body.
void CustomGeometryOperationHelper::ClearDuplicateIDs()
{
    for (id::ID partID : m_editedPartIDs) {
        auto it = m_copies.find(static_cast<int>(partID));
        if (it == m_copies.end())
            continue;
        std::vector<FaceHandle> faces;
        it->second->GetFaceHandles(faces);
        ClearRepeatedIDs(faces);
        std::vector<EdgeHandle> edges;
        it->second->GetEdgeHandles(edges);
        ClearRepeatedIDs(edges);
    }
}

void CustomGeometryOperationHelper::CreatePartsFromBodies(const std::vector<IBody*>& newBodies)
{
    CCoordinateSystem* cs = m_oprnsMgr->GetCurrentCS();
    TAV_ASSERT_TEXT(cs, "cs");
    IGeometryCoreManager* geomMgr = m_oprnsMgr->GetGeometryManager();
    for (IBody* body : newBodies) {
        if (!body)
            continue;
        CNativeBodyParameters parameters(geomMgr, L"CustomGeomOpCreatedPart");
        auto* operation = new CNativeBodyOperation(m_oprnsMgr->FetchNextUniqueID(0), m_oprnsMgr, cs);
        if (operation->AdoptBody(parameters, body, true)) {
            // AddPartWithUndo expects null here and stores the new part in it.
            CPart* part = nullptr;
            m_oprnsMgr->AddPartWithUndo(operation, cs, part, nullptr, 0);
            TAV_ASSERT_TEXT(part, "newPart");
            if (part) {
                part->SetPartCoordinateSystemID(CGeomOperationsManager::kGlobalCSID);
                AString name;
                m_oprnsMgr->GetUniqueName(name, L"CustomGeomOpPart");
                part->SetName(name);
            }
        } else {
            TAV_ASSERT_TEXT(false, "0");
            // The ID is read from the operation, so the instance has to forget it before the
            // operation is deleted.
            m_main->ForgetObject(operation->GetID());
            delete operation;
        }
        // Dropped whether or not the operation adopted it, so the caller must not use the entries
        // of newBodies after this call.
        DropBody(body);
    }
}

// Run has already dropped the copies of parts that were only consumed, so those left in m_copies
// belong to edited parts.
void CustomGeometryOperationHelper::ReplaceEditedBodies()
{
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        const int partID = it->first;
        CNativeBodyOperation* operation = m_oprnsMgr->GetNativeBodyOperationForEdit(partID, false);
        TAV_ASSERT_TEXT(operation, "0");
        if (operation) {
            operation->SetBodyWithUndo(it->second); // the record owns the copy now
            m_oprnsMgr->FinishNativeBodyEdit(operation, partID);
        } else {
            DropBody(it->second);
        }
        // The entry goes without another drop: its body now belongs to the undo record or is gone.
        // Left in the map, it would be dropped a second time by DropCopies.
        it = m_copies.erase(it);
    }
}

void CustomGeometryOperationHelper::DeleteParts(const std::vector<id::ID>& partIDs)
{
    for (id::ID partID : partIDs)
        m_oprnsMgr->DeletePart(static_cast<int>(partID));
}
