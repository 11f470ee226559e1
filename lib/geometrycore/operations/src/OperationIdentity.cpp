/*
 * Gives the body an operation makes, and its faces, edges and vertices, IDs that can be stored and
 * stamped on again. ApplyAfterEvaluation records topology counts, entity names and the number of
 * bare entities; AllocateIDs then draws the numbers, and ApplyToBody puts them on the body and
 * removes the names. Named entities keep one ID per name in a map, while unnamed ones share a run
 * kept as a start and a count, so their IDs depend on the order in which the body lists them.
 * DoDataExchange writes and reads the same state, and ApplyReassignedIDs moves it to another ID
 * server.
 */
#include "geometrycore/OperationIdentity.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "brixel/IBody.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"

// The topology counts of a body, read here because the shared record reads
// them only when its own library was built with the kernel interface.
CBodyTopology TopologyOf(const IBody* body)
{
    // A null body gives a record of zeros, so ApplyAfterEvaluation can also be called when no body
    // was made.
    if (!body)
        return CBodyTopology(0, 0, 0, 0, 0, 0, 0, 0);
    int lumps = 0, wires = 0, shells = 0, faces = 0, loops = 0, edges = 0, coedges = 0, vertices = 0;
    // The kernel reports wires second and edges before coedges, while CBodyTopology takes wires
    // fourth and coedges before edges, so the two argument lists differ on purpose.
    body->GetTopologyCounts(lumps, wires, shells, faces, loops, edges, coedges, vertices);
    return CBodyTopology(lumps, shells, faces, wires, loops, coedges, edges, vertices);
}

// Takes a run of consecutive IDs: the first is fetched and the server is then moved past the last.
// With count 5 and a fetched ID of 100 the run is 100 to 104, and AdvancePastID gets 104.
void ReserveIDs(int count, TarvexRangedIDServerManager& server, long& first)
{
    // Set before the early return, so a kind without entities ends with invalidID as its start,
    // which is what AssertValidity(true) expects for a count of zero.
    first = id::invalidID;
    if (count <= 0)
        return;
    // One step however many: a count read from a pasted block may be huge.
    first = server.FetchNextUniqueID(0);
    // The last ID is computed in long long and clamped to the largest id::ID, so a huge count
    // cannot wrap round to a low number. A count of 1 needs no advance, as the fetch has already
    // taken that ID.
    if (count > 1 && first != id::invalidID)
        server.AdvancePastID(static_cast<id::ID>(std::min<long long>(static_cast<long long>(first) + count - 1,
                                                                      std::numeric_limits<id::ID>::max())),
                             0);
}

// The server is kept as a bare pointer that copies of this object share, so it must outlive their
// use of it.
COperationIdentity::COperationIdentity(TarvexRangedIDServerManager* idServer) : m_idServer(idServer)
{
    TAV_ASSERT_TEXT(m_idServer, "m_idServer");
    ReadUndoableFromStorage();
}

// The stamping state, m_stampUndo and m_stampingChangedBody, is left out because it belongs to a
// call in progress on the source object.
COperationIdentity::COperationIdentity(const COperationIdentity& other)
    : MUndoableObject(other), io::CStreamio_block_object(other), m_idServer(other.m_idServer),
      m_topology(other.m_topology), m_bodyID(other.m_bodyID), m_startUnnamedFaceID(other.m_startUnnamedFaceID),
      m_startUnnamedEdgeID(other.m_startUnnamedEdgeID), m_startUnnamedVertexID(other.m_startUnnamedVertexID),
      m_faceNameToIDMap(other.m_faceNameToIDMap), m_edgeNameToIDMap(other.m_edgeNameToIDMap),
      m_vertexNameToIDMap(other.m_vertexNameToIDMap), m_numOfUnnamedFaces(other.m_numOfUnnamedFaces),
      m_numOfUnnamedEdges(other.m_numOfUnnamedEdges), m_numOfUnnamedVertices(other.m_numOfUnnamedVertices)
{
    ReadUndoableFromStorage();
}

// Copies the same members as the copy constructor, so a new member that belongs to the identity
// has to be added in both places. An object of another type trips the assertion and leaves this
// one unchanged.
void COperationIdentity::Assign(const MUndoableObject& other)
{
    auto* o = dynamic_cast<const COperationIdentity*>(&other);
    TAV_ASSERT_TEXT(o, "operIden");
    if (!o)
        return;
    m_idServer = o->m_idServer;
    m_topology = o->m_topology;
    m_bodyID = o->m_bodyID;
    m_startUnnamedFaceID = o->m_startUnnamedFaceID;
    m_startUnnamedEdgeID = o->m_startUnnamedEdgeID;
    m_startUnnamedVertexID = o->m_startUnnamedVertexID;
    m_faceNameToIDMap = o->m_faceNameToIDMap;
    m_edgeNameToIDMap = o->m_edgeNameToIDMap;
    m_vertexNameToIDMap = o->m_vertexNameToIDMap;
    m_numOfUnnamedFaces = o->m_numOfUnnamedFaces;
    m_numOfUnnamedEdges = o->m_numOfUnnamedEdges;
    m_numOfUnnamedVertices = o->m_numOfUnnamedVertices;
}

namespace {
// Enters the names without IDs; AllocateIDs asserts that they are still invalid when it numbers
// them. IDs the map held before are lost.
void NamesToMap(const std::set<AString>& names, COperationIdentity::NameMap& map)
{
    map.clear();
    for (const AString& n : names)
        map[n] = id::invalidID;
}
} // namespace

// Must run before AllocateIDs and on an identity without IDs or counts: AssertValidity(false)
// checks the former and InitializeFromBody the latter. The names come from the identity's own name
// getters, the counts from the body.
void COperationIdentity::ApplyAfterEvaluation(IBody* body)
{
    AssertValidity(false);
    m_topology = TopologyOf(body);
    std::set<AString> names;
    GetFaceNames(names);
    NamesToMap(names, m_faceNameToIDMap);
    GetEdgeNames(names);
    NamesToMap(names, m_edgeNameToIDMap);
    GetVertexNames(names);
    NamesToMap(names, m_vertexNameToIDMap);
    InitializeFromBody(body);
}

// A null body leaves the three counts at invalidCount, and IsConsistent then rejects the identity.
// A second call after a successful count trips the assertion.
void COperationIdentity::InitializeFromBody(IBody* body)
{
    TAV_ASSERT_TEXT(m_numOfUnnamedFaces == invalidCount && m_numOfUnnamedEdges == invalidCount &&
                        m_numOfUnnamedVertices == invalidCount,
                    "m_numOfUnnamedFaces == invalidCount");
    if (!body)
        return;
    // Entities with neither a name nor an ID, counted by the body itself.
    body->CountBareEntities(m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices);
}

// This version has no helper to give: it asserts, and a caller that gets past the assertion
// receives null.
OperationIdentityTranslationHelper* COperationIdentity::GetTranslationHelper()
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

const OperationIdentityTranslationHelper* COperationIdentity::GetTranslationHelperConst() const
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

// Two equal identities give false, since the unnamed face counts have to differ. The topology can
// still match: of 8 faces in both bodies, 6 may be unnamed in one and 8 in the other because two
// faces carried names. The name maps are not compared.
bool COperationIdentity::DiffersOnlyInUnnamedFaces(const COperationIdentity& other) const
{
    return m_topology.IsEqual(other.m_topology) && m_numOfUnnamedEdges == other.m_numOfUnnamedEdges &&
           m_numOfUnnamedVertices == other.m_numOfUnnamedVertices &&
           IsPrimitiveIdentity() == other.IsPrimitiveIdentity() && m_numOfUnnamedFaces != other.m_numOfUnnamedFaces;
}

// Numbers the body first, then the named entities of each kind, then the unnamed runs. If the
// server counts up from 100, a primitive with 2 named and 4 unnamed faces gets 100 for the body,
// 101 and 102 for the names and 103 to 106 for the rest. Without a server nothing is allocated.
void COperationIdentity::AllocateIDs()
{
    AssertValidity(false);
    if (!m_idServer)
        return;
    if (IsPrimitiveIdentity())
        m_bodyID = m_idServer->FetchNextUniqueID(0);
    for (NameMap* map : {&m_faceNameToIDMap, &m_edgeNameToIDMap, &m_vertexNameToIDMap}) {
        long first = id::invalidID;
        ReserveIDs(static_cast<int>(map->size()), *m_idServer, first);
        // The names are numbered in the map's iteration order. For an empty map this is invalidID,
        // but then the loop does not run.
        long next = first;
        for (auto& [name, id] : *map) {
            TAV_ASSERT_TEXT(id == id::invalidID, "(*fiter).second == id::invalidID");
            id = next++;
        }
    }
    ReserveIDs(m_numOfUnnamedFaces, *m_idServer, m_startUnnamedFaceID);
    ReserveIDs(m_numOfUnnamedEdges, *m_idServer, m_startUnnamedEdgeID);
    ReserveIDs(m_numOfUnnamedVertices, *m_idServer, m_startUnnamedVertexID);
}

// Kind is 0 for faces, 1 for edges and 2 for vertices. Runs are appended to what the caller's
// vector already holds. Names with IDs 101 and 102 plus 4 unnamed entities from 103 give {101, 1},
// {102, 1} and {103, 4}; entries without an ID are left out.
void COperationIdentity::CollectIDRuns(int kind, std::vector<IDRun>& runs) const
{
    const NameMap* maps[3] = {&m_faceNameToIDMap, &m_edgeNameToIDMap, &m_vertexNameToIDMap};
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    if (kind < 0 || kind > 2)
        return;
    for (const auto& [name, id] : *maps[kind])
        if (id != id::invalidID)
            runs.push_back({id, 1});
    if (counts[kind] > 0 && starts[kind] != id::invalidID)
        runs.push_back({starts[kind], counts[kind]});
}

// True when unnamed entities were counted but no run has been reserved for them. The range test on
// kind comes before the array accesses, so an unknown kind gives false.
bool COperationIdentity::LacksUnnamedStart(int kind) const
{
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    return kind >= 0 && kind <= 2 && counts[kind] > 0 && starts[kind] == id::invalidID;
}

// Replaces the IDs of one kind even where they are valid, unlike ReissueRanges, which keeps valid
// named ones. The old numbers are not reported, so a caller that needs them must collect them
// first, for example with CollectIDRuns. The body itself is not stamped here.
void COperationIdentity::RenumberKind(int kind)
{
    NameMap* maps[3] = {&m_faceNameToIDMap, &m_edgeNameToIDMap, &m_vertexNameToIDMap};
    long* starts[3] = {&m_startUnnamedFaceID, &m_startUnnamedEdgeID, &m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    if (!m_idServer || kind < 0 || kind > 2)
        return;
    for (auto& [name, id] : *maps[kind])
        ReserveIDs(1, *m_idServer, id);
    ReserveIDs(counts[kind], *m_idServer, *starts[kind]);
}

// Named entities that have an ID keep it and the others get one each, while the unnamed entities
// get a new run in any case. With A = 101 and B invalid, A stays 101 and B is fetched anew.
void COperationIdentity::ReissueRanges()
{
    if (!m_idServer)
        return;
    for (NameMap* map : {&m_faceNameToIDMap, &m_edgeNameToIDMap, &m_vertexNameToIDMap})
        for (auto& [name, id] : *map)
            if (id == id::invalidID)
                ReserveIDs(1, *m_idServer, id);
    ReserveUnnamedRanges(*m_idServer);
}

// Draws from the server passed in and leaves m_idServer as it is. The final check covers the body
// ID too, so a primitive must already have one when this is called.
void COperationIdentity::ReserveUnnamedRanges(TarvexRangedIDServerManager& server)
{
    ReserveIDs(m_numOfUnnamedFaces, server, m_startUnnamedFaceID);
    ReserveIDs(m_numOfUnnamedEdges, server, m_startUnnamedEdgeID);
    ReserveIDs(m_numOfUnnamedVertices, server, m_startUnnamedVertexID);
    AssertValidity(true);
}

// The undo manager is remembered just for the stamping, where BeforeDescriptorChange picks it up,
// and is forgotten afterwards so that a later change cannot use a stale pointer.
void COperationIdentity::ApplyToBody(IBody* body, bool isMainInstance, IUndoManager* undo)
{
    if (!body)
        return;
    m_stampUndo = undo;
    StampNewIDs(body, isMainInstance);
    m_stampUndo = nullptr;
    // StampEntities finds the IDs of named entities through their kernel names, so the names have
    // to stay until the stamping is over.
    ClearNames(body);
}

// Stamps a body whose entities may no longer match the recorded names and counts. The flag turns
// off the validity check and the count assertions for this one call and is reset afterwards.
void COperationIdentity::ApplyToChangedBody(IBody* body, bool isMainInstance)
{
    m_stampingChangedBody = true;
    ApplyToBody(body, isMainInstance);
    m_stampingChangedBody = false;
}

// Saves this object for undo before its first change during a stamping. Clearing the pointer makes
// further calls in the same stamping do nothing, so the object is added once.
void COperationIdentity::BeforeDescriptorChange()
{
    if (m_stampUndo)
        m_stampUndo->AddObjectToUndo(this);
    m_stampUndo = nullptr;
}

void COperationIdentity::ApplyNamesAndIDs(IBody* body)
{
    // A changed body is stamped without this check, since its identity need not satisfy the rules
    // for a freshly allocated one.
    if (!m_stampingChangedBody)
        AssertValidity(true);
    StampBodyID(body);
    StampFaceIDs(body);
    StampEdgeIDs(body);
    StampVertexIDs(body);
}

namespace {
// An entity with a kernel name gets the ID its name has in the map; then
// each entity still without an ID gets the next of start, start + 1, ...
void StampEntities(IBody* body, IBody::EntityKind kind, const COperationIdentity::NameMap& map, long start,
                   int count, bool fits)
{
    std::vector<id::ID> ids;
    std::vector<std::pair<int, AString>> names;
    body->GetEntityIDs(kind, ids, names);
    // The position is an index into ids, so both come from the same GetEntityIDs call. A name the
    // map does not know writes invalidID, even over an ID the entity had, and the entity is then
    // numbered with the unnamed ones.
    for (const auto& [position, name] : names) {
        auto it = map.find(name);
        const long id = it == map.end() ? id::invalidID : it->second;
        TAV_ASSERT_TEXT(!fits || id != -1, "id != -1");
        ids[static_cast<size_t>(position)] = static_cast<id::ID>(id);
    }
    TAV_ASSERT_TEXT(!fits || names.size() == map.size(), "numNamedIDsAssigned == map.size()");
    // k advances just for entities that lack an ID, so the run is used without gaps. With four
    // bare faces, the second named with ID 101, and a start of 103, the result is 103, 101, 104,
    // 105.
    int k = 0;
    for (id::ID& id : ids)
        if (id == id::invalidID)
            id = static_cast<id::ID>(start + k++);
    // A negative count is treated as zero here, because ReserveIDs reserves nothing for it either.
    TAV_ASSERT_TEXT(!fits || k == std::max(count, 0), "numFaceIDsAssigned == GetNumOfUnnamedFaces()");
    body->SetEntityIDs(kind, ids);
}
} // namespace

// For other identities m_bodyID is invalidID, and writing it would replace the ID the body already
// carries.
void COperationIdentity::StampBodyID(IBody* body) const
{
    if (IsPrimitiveIdentity())
        body->SetID(static_cast<id::ID>(m_bodyID));
}

// The last argument is the fits flag: for a changed body it is false, which silences the checks
// that names and counts match the body. Edges and vertices are stamped in the same way.
void COperationIdentity::StampFaceIDs(IBody* body) const
{
    StampEntities(body, IBody::kFaces, m_faceNameToIDMap, m_startUnnamedFaceID, m_numOfUnnamedFaces, !m_stampingChangedBody);
}

void COperationIdentity::StampEdgeIDs(IBody* body) const
{
    StampEntities(body, IBody::kEdges, m_edgeNameToIDMap, m_startUnnamedEdgeID, m_numOfUnnamedEdges, !m_stampingChangedBody);
}

void COperationIdentity::StampVertexIDs(IBody* body) const
{
    StampEntities(body, IBody::kVertices, m_vertexNameToIDMap, m_startUnnamedVertexID, m_numOfUnnamedVertices, !m_stampingChangedBody);
}

// The test up front saves building three handle lists for a body without names.
void COperationIdentity::ClearNames(IBody* body)
{
    if (!body->HasEntityNames())
        return;
    AString name;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        if (f->GetName(name))
            f->ClearName();
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges)
        if (e->GetName(name))
            e->ClearName();
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (auto& v : vertices)
        if (v->GetName(name))
            v->ClearName();
}

// Takes over the other identity's topology and counts but keeps the body ID and the starts of the
// unnamed runs. If a count rises from zero, its start is still invalid, which LacksUnnamedStart
// reports.
void COperationIdentity::CopyIdentityFrom(const COperationIdentity& other)
{
    m_topology = other.m_topology;
    m_numOfUnnamedFaces = other.m_numOfUnnamedFaces;
    m_numOfUnnamedEdges = other.m_numOfUnnamedEdges;
    m_numOfUnnamedVertices = other.m_numOfUnnamedVertices;
    auto take = [](NameMap& mine, const NameMap& theirs) {
        // Maps of equal size are left alone, even if their names differ; the comparison is by
        // number of entries, as in IsEquivalent.
        if (mine.size() == theirs.size())
            return;
        // The other map decides which names exist, and known names keep their present ID. Mine {A
        // = 101, B = 102} and theirs {A = 7, C = 9, D = 12} give {A = 101, C = 9, D = 12}: B is
        // dropped, and C and D bring their own IDs.
        NameMap merged = theirs;
        for (auto& [name, id] : merged) {
            auto it = mine.find(name);
            if (it != mine.end())
                id = it->second;
        }
        mine = merged;
    };
    take(m_faceNameToIDMap, other.m_faceNameToIDMap);
    take(m_edgeNameToIDMap, other.m_edgeNameToIDMap);
    take(m_vertexNameToIDMap, other.m_vertexNameToIDMap);
}

// The counterpart of CopyIdentityFrom: it takes the named IDs, and the body ID of a primitive, but
// leaves topology, counts and unnamed starts untouched.
void COperationIdentity::TakeMaps(const COperationIdentity& other)
{
    if (IsPrimitiveIdentity())
        m_bodyID = other.m_bodyID;
    m_faceNameToIDMap = other.m_faceNameToIDMap;
    m_edgeNameToIDMap = other.m_edgeNameToIDMap;
    m_vertexNameToIDMap = other.m_vertexNameToIDMap;
}

// Compares the shape of two identities, not their IDs or the names themselves. An identity
// therefore stays equivalent to its copy after AllocateIDs has numbered one of them.
bool COperationIdentity::IsEquivalent(const COperationIdentity& other) const
{
    return m_topology.IsEqual(other.m_topology) && m_numOfUnnamedFaces == other.m_numOfUnnamedFaces &&
           m_numOfUnnamedEdges == other.m_numOfUnnamedEdges &&
           m_numOfUnnamedVertices == other.m_numOfUnnamedVertices &&
           IsPrimitiveIdentity() == other.IsPrimitiveIdentity() &&
           m_faceNameToIDMap.size() == other.m_faceNameToIDMap.size() &&
           m_edgeNameToIDMap.size() == other.m_edgeNameToIDMap.size() &&
           m_vertexNameToIDMap.size() == other.m_vertexNameToIDMap.size();
}

// Gives the whole identity new IDs from idSource and enters each old and new pair in the map, so
// that references held elsewhere can follow. The identity must have been allocated before; the
// assertion in the named loop checks this.
void COperationIdentity::ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    // The old body ID and starts are saved first, since the calls below overwrite them before the
    // pairs are entered.
    const long oldBody = m_bodyID;
    const long oldStarts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    // With a map of another class the IDs are still renewed, but no pairs are entered.
    auto* cmap = dynamic_cast<CSolidraIDMap*>(&map);
    TAV_ASSERT_TEXT(cmap, "cReassignedIDs");
    if (IsPrimitiveIdentity()) {
        m_bodyID = idSource.FetchNextUniqueID(0);
        if (cmap)
            cmap->AddPartID(static_cast<int>(oldBody), static_cast<int>(m_bodyID));
    }
    long firstNamed[3];
    NameMap* maps[3] = {&m_faceNameToIDMap, &m_edgeNameToIDMap, &m_vertexNameToIDMap};
    for (int k = 0; k < 3; ++k)
        ReserveIDs(static_cast<int>(maps[k]->size()), idSource, firstNamed[k]);
    ReserveIDs(m_numOfUnnamedFaces, idSource, m_startUnnamedFaceID);
    ReserveIDs(m_numOfUnnamedEdges, idSource, m_startUnnamedEdgeID);
    ReserveIDs(m_numOfUnnamedVertices, idSource, m_startUnnamedVertexID);
    for (int k = 0; k < 3; ++k) {
        long next = firstNamed[k];
        for (auto& [name, id] : *maps[k]) {
            TAV_ASSERT_TEXT(id != id::invalidID, "oldID != id::invalidID");
            // The index k doubles as the entity kind, so the arrays must keep the order faces,
            // edges, vertices. The pair has to be entered before id is overwritten.
            if (cmap)
                cmap->AddEntityID(k, static_cast<int>(id), static_cast<int>(next));
            id = next++;
        }
    }
    const long newStarts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    // The unnamed runs are paired number by number: a start of 103 with count 4, moved to 503,
    // gives 103 to 503 up to 106 to 506.
    for (int k = 0; cmap && k < 3; ++k) {
        for (int i = 0; i < counts[k]; ++i) {
            cmap->AddEntityID(k, static_cast<int>(oldStarts[k] + i), static_cast<int>(newStarts[k] + i));
        }
    }
    // Later allocations have to come from the server that issued these IDs, or the numbers could
    // collide.
    m_idServer = &idSource;
    AssertValidity(true);
}

// Reports by its result what AssertValidity merely asserts, and goes further: it also looks for
// overlapping IDs across the three kinds and compares the topology with the body in the main
// instance.
bool COperationIdentity::IsConsistent(const CGeometryOperation* operation) const
{
    TAV_ASSERT_TEXT(operation, "oper");
    if (!operation)
        return false;
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    // Each entry is a closed range of first and last ID; a start of 103 with count 4 becomes (103,
    // 106), and a named entity a range of one.
    std::vector<std::pair<long, long>> ranges;
    for (int k = 0; k < 3; ++k) {
        if (counts[k] == invalidCount)
            return false;
        if (counts[k] > 0 && starts[k] == id::invalidID)
            return false;
        if (counts[k] > 0)
            ranges.emplace_back(starts[k], starts[k] + counts[k] - 1);
    }
    std::set<long> named;
    for (const NameMap* map : {&m_faceNameToIDMap, &m_edgeNameToIDMap, &m_vertexNameToIDMap}) {
        for (const auto& [name, id] : *map) {
            if (name.empty() || id == id::invalidID || !named.insert(id).second)
                return false;
            ranges.emplace_back(id, id);
        }
    }
    // Once sorted by first ID, comparing neighbours is enough to find an overlap. (103, 106)
    // followed by (106, 106) fails because 106 is not above the previous end.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first <= ranges[i - 1].second)
            return false;
    // The front entry has the lowest ID after sorting, so this one test covers the others.
    if (!ranges.empty() && ranges.front().first < 0)
        return false;
    IGeometryCoreManager* mgr = operation->GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    TAV_ASSERT_TEXT(main, "geomInstance");
    IBody* body = main ? main->LookupBody(operation->GetID()) : nullptr;
    // Without a body in the main instance there is nothing to compare, and the identity passes on
    // its IDs alone.
    if (body) {
        if (!m_topology.IsEqual(TopologyOf(body)))
            return false;
    }
    return true;
}

// An unknown name asserts and gives invalidID. A known name that has not been numbered yet gives
// the same value, so the result does not tell the two apart.
long COperationIdentity::GetFaceIDByName(const AString& name) const
{
    auto it = m_faceNameToIDMap.find(name);
    TAV_ASSERT_TEXT(it != m_faceNameToIDMap.end(), "0");
    return it == m_faceNameToIDMap.end() ? id::invalidID : it->second;
}

long COperationIdentity::GetEdgeIDByName(const AString& name) const
{
    auto it = m_edgeNameToIDMap.find(name);
    TAV_ASSERT_TEXT(it != m_edgeNameToIDMap.end(), "0");
    return it == m_edgeNameToIDMap.end() ? id::invalidID : it->second;
}

long COperationIdentity::GetVertexIDByName(const AString& name) const
{
    auto it = m_vertexNameToIDMap.find(name);
    TAV_ASSERT_TEXT(it != m_vertexNameToIDMap.end(), "0");
    return it == m_vertexNameToIDMap.end() ? id::invalidID : it->second;
}

// The flag says whether IDs have been allocated: false demands that none is set, true that they
// fit the counts. The result is true either way, so a caller that must react to a bad state needs
// IsConsistent.
bool COperationIdentity::AssertValidity(bool evaluated) const
{
    TAV_ASSERT_TEXT(m_idServer, "m_idServer");
    if (!evaluated) {
        TAV_ASSERT_TEXT(m_bodyID == id::invalidID && m_startUnnamedFaceID == id::invalidID &&
                            m_startUnnamedEdgeID == id::invalidID && m_startUnnamedVertexID == id::invalidID,
                        "AssertValidity(false)");
    } else {
        // Comparing the two conditions for equality catches both a missing ID and one that should
        // not be there.
        TAV_ASSERT_TEXT((m_bodyID != id::invalidID) == IsPrimitiveIdentity(), "bodyID valid for primitives only");
        TAV_ASSERT_TEXT((m_startUnnamedFaceID != id::invalidID) == (m_numOfUnnamedFaces > 0), "startFaceID");
        TAV_ASSERT_TEXT((m_startUnnamedEdgeID != id::invalidID) == (m_numOfUnnamedEdges > 0), "startEdgeID");
        TAV_ASSERT_TEXT((m_startUnnamedVertexID != id::invalidID) == (m_numOfUnnamedVertices > 0), "startVertexID");
    }
    return true;
}

// ---- block ----

namespace {
io::ReadError ExchangeNameMap(io::CBlock& block, bool reading, const AString& key, COperationIdentity::NameMap& map)
{
    if (!reading) {
        // The function is added for an empty map too, so an absent key on reading differs from a
        // map without entries.
        io::CBlock_func& func = block.AddFunction(key);
        for (const auto& [name, id] : map)
            func.AddNamed(name, static_cast<long long>(id));
        return io::kNoError;
    }
    const io::CBlock_func* func = block.FindFunction(key);
    // Returns before the map is cleared, so a missing key leaves its contents as they were.
    if (!func)
        return io::kKeyNotFound;
    map.clear();
    io::ReadError result = io::kNoError;
    for (const io::CBlock_item& arg : func->Arguments()) {
        id::ID id = 0;
        // An entry without a name or with an unreadable ID is skipped and the rest are still read;
        // kPartlyRead tells the caller that something was dropped.
        if (arg.Name().empty() || !arg.IsInteger() || arg.Get(id) != io::kNoError) {
            result = io::kPartlyRead;
            continue;
        }
        map[arg.Name()] = id;
    }
    return result;
}
} // namespace

// The topology is exchanged first because its counts serve as defaults for the unnamed counts when
// reading. A block without Topology or StartVertexID is rejected as a bad value; in the second
// case the topology and the earlier IDs may already have been overwritten.
io::ReadError COperationIdentity::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err;
    if (reading) {
        const io::CBlock* topology = block.FindBlock(L"Topology");
        if (!topology) {
            RecordError(io::kBadValue);
            return io::kBadValue;
        }
        // FindBlock gives a const block while the exchange works on a mutable one, so reading goes
        // through a copy.
        io::CBlock copy = *topology;
        err += m_topology.DoDataExchange(copy, true);
    } else {
        io::CBlock& topology = block.AddBlock(L"Topology");
        err += m_topology.DoDataExchange(topology, false);
    }
    err += io::DoDataExchangeID(block, reading, L"BodyID", m_bodyID);
    err += io::DoDataExchangeID(block, reading, L"StartFaceID", m_startUnnamedFaceID);
    err += io::DoDataExchangeID(block, reading, L"StartEdgeID", m_startUnnamedEdgeID);
    const io::ReadError vertexStatus = io::DoDataExchangeID(block, reading, L"StartVertexID", m_startUnnamedVertexID);
    if (reading && vertexStatus == io::kKeyNotFound) {
        RecordError(io::kBadValue);
        return io::kBadValue;
    }
    err += vertexStatus;
    if (reading) {
        // Blocks of older versions have no counts: every entity was unnamed then.
        m_numOfUnnamedFaces = m_topology.GetNumFaces();
        m_numOfUnnamedEdges = m_topology.GetNumEdges();
        m_numOfUnnamedVertices = m_topology.GetNumVertices();
        // After an earlier error the topology counts stay in place. The results of these reads are
        // not added to err, so a block without the keys does not fail.
        if (err.IsOk()) {
            io::DoDataExchange(block, true, L"NumNewFaces", m_numOfUnnamedFaces);
            io::DoDataExchange(block, true, L"NumNewEdges", m_numOfUnnamedEdges);
            io::DoDataExchange(block, true, L"NumNewVertices", m_numOfUnnamedVertices);
        }
        // Gathered apart from err, because the sum of three missing keys marks an older block. If
        // just one or two maps are missing, the sum differs and counts as an error.
        io::CReadError maps;
        maps += ExchangeNameMap(block, true, L"FaceNameAndIDMap", m_faceNameToIDMap);
        maps += ExchangeNameMap(block, true, L"EdgeNameAndIDMap", m_edgeNameToIDMap);
        maps += ExchangeNameMap(block, true, L"VertexNameAndIDMap", m_vertexNameToIDMap);
        // All three absent (older blocks) is no error.
        if (maps.GetError() != 3 * io::kKeyNotFound)
            err += maps;
    } else {
        err += io::DoDataExchange(block, false, L"NumNewFaces", m_numOfUnnamedFaces);
        err += io::DoDataExchange(block, false, L"NumNewEdges", m_numOfUnnamedEdges);
        err += io::DoDataExchange(block, false, L"NumNewVertices", m_numOfUnnamedVertices);
        err += ExchangeNameMap(block, false, L"FaceNameAndIDMap", m_faceNameToIDMap);
        err += ExchangeNameMap(block, false, L"EdgeNameAndIDMap", m_edgeNameToIDMap);
        err += ExchangeNameMap(block, false, L"VertexNameAndIDMap", m_vertexNameToIDMap);
    }
    // Cleared first, so the recorded status is that of this exchange and not mixed with an earlier
    // one.
    ClearReadStatus();
    RecordError(err);
    return err;
}
