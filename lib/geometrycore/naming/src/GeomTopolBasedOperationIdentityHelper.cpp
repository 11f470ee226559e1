/*
 * Keeps, for each face, edge and vertex an operation made, a serial number, an ID and a
 * description of its geometry. The serial is the entity's position among the body's entities
 * without ID, so recording, matching and stamping must see the body before its new entities get
 * IDs; stamping comes last. When a body is rebuilt, the current entries are described anew and
 * compared with older ones, and the IDs follow the geometry instead of the position. Faces are
 * handled before edges, since an edge's description includes the IDs of its faces.
 * CarryOverMatchedIDs accepts partial matches, while the Translate methods change the IDs of a
 * kind only if all its entries match.
 */
#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/TolerantPointIndex.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "halvane/Message.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Used with factor 1.0 when a record is checked against a body or refreshed from it, and as the
// modelling tolerance when there is no kernel.
constexpr double kVerifyTolerance = 1e-6;
constexpr wchar_t kDebugTag[] = L"TopologicalNaming";
constexpr int kDebugLevel = 4;

using Helper = GeomTopolBasedOperationIdentityHelper;
// Legacy serial number -> the current serial numbers that matched it.
using SerialMatches = std::map<int, std::set<int>>;

// The entities of the body that carry no ID, in the body's order (only those
// get a handle: an operation names what it made, not the whole body).
std::vector<FaceHandle> NewFaces(const IBody& body)
{
    // The list shrinks as IDs are set: of four new faces, once the first two have IDs, the third
    // comes back at position 0. Take the list once and keep it for the whole loop.
    std::vector<FaceHandle> faces;
    body.GetFaceHandlesWithoutID(faces);
    return faces;
}

std::vector<EdgeHandle> NewEdges(const IBody& body)
{
    std::vector<EdgeHandle> edges;
    body.GetEdgeHandlesWithoutID(edges);
    return edges;
}

std::vector<VertexHandle> NewVertices(const IBody& body)
{
    std::vector<VertexHandle> vertices;
    body.GetVertexHandlesWithoutID(vertices);
    return vertices;
}

double ModelingTolerance(const INativeKernel* kernel)
{
    return kernel ? kernel->GetModelingTolerance() : kVerifyTolerance;
}

// The texts of one kind's translation.
struct KindTexts {
    // The wide texts go to the debug trace with one int argument, so each must keep exactly one
    // %d. The narrow ones are assertion texts.
    const wchar_t* translating;
    const wchar_t* indexed;
    const wchar_t* before;
    const wchar_t* after;
    const char* bodySize;
    const char* legacySize;
    const char* bodyIter;
};
const KindTexts kFaceTexts = {L"Translating %d faces\n",
                              L"Num Indexed Members in face map is %d\n",
                              L"Num serialNum matches before nsqr %d\n",
                              L"Num serialNum matches after nsqr %d\n",
                              "m_newFaceIDs.size() == serialNumNewFaces",
                              "m_newFaceIDs.size() == legacyNewFaceIDs.size()",
                              "bodyNewFacesIter != bodyNewFaces.end()"};
const KindTexts kEdgeTexts = {L"Translating %d edges\n",
                              L"Num Indexed Members in edge map is %d\n",
                              L"Num serialNum matches before nsqr %d for edge translation\n",
                              L"Num serialNum matches after nsqr %d for edge translation\n",
                              "m_newEdgeIDs.size() == serialNumNewEdges",
                              "m_newEdgeIDs.size() == legacyNewEdgeIDs.size()",
                              "bodyNewEdgesIter != bodyNewEdges.end()"};
const KindTexts kVertexTexts = {L"Translating %d vertices\n",
                                L"Num Indexed Members in vertex map is %d\n",
                                L"Num serialNum matches before nsqr %d for vertex translation\n",
                                L"Num serialNum matches after nsqr %d for vertex translation\n",
                                "m_newVertexIDs.size() == serialNumNewVertices",
                                "m_newVertexIDs.size() == legacyNewVertexIDs.size()",
                                "bodyNewVerticesIter != bodyNewVertices.end()"};

// Gives each current entry the legacy entry it matched. Nothing changes
// unless every legacy serial matched exactly one current serial and no
// current serial was matched twice (two entries would otherwise share an ID
// while a third kept a stale one).
template <class Map>
bool ApplyMatches(Map& current, const Map& legacy, const SerialMatches& matches)
{
    // Holds the current serials already taken. If legacy 0 and legacy 1 both matched current 2,
    // the second insert fails and nothing is translated. The size test also refuses an empty set,
    // which the face pass can leave behind when it withdraws a match.
    std::set<int> targets;
    for (const auto& [legacySerial, serials] : matches) {
        if (serials.size() != 1 || !targets.insert(*serials.begin()).second) {
            TavDebug(kDebugTag, kDebugLevel, L"Found %d matches, not translating\n", static_cast<int>(serials.size()));
            TAV_ASSERT_TEXT(false, "matchingNewSerialNums.size() == 1");
            return false;
        }
    }
    // The first loop has only checked, so a refusal leaves the current entries untouched.
    bool identity = true;
    for (const auto& [legacySerial, serials] : matches)
        identity = identity && *serials.begin() == legacySerial;
    if (identity)
        return true;
    // The whole entry is copied, description included. With legacy 0 (ID 11) matched to current 1
    // and legacy 1 (ID 12) to current 0, current 0 ends with 12 and current 1 with 11. This needs
    // `legacy` to be a separate map: in a shared one the second copy would read an entry already
    // overwritten.
    for (const auto& [legacySerial, serials] : matches) {
        auto to = current.find(*serials.begin());
        auto from = legacy.find(legacySerial);
        TAV_ASSERT_TEXT(to != current.end() && from != legacy.end(), "currIter != end && legacyIter != end");
        if (to != current.end() && from != legacy.end())
            to->second = from->second;
    }
    return true;
}

// The frame of one kind's translation: `firstPass` records the matches it
// finds by index; legacy entries left without a match are then tried against
// every current entry not matched yet by `pairMatches` (current serial, its
// position among the body's new entities, legacy entry).
template <class Map, class FirstPass, class PairMatches>
bool TranslateKind(Map& current, const Map& legacy, size_t numBodyEntities, const KindTexts& texts,
                   FirstPass firstPass, PairMatches pairMatches)
{
    TavDebug(kDebugTag, kDebugLevel, texts.translating, static_cast<int>(legacy.size()));
    TAV_ASSERT_TEXT(current.size() == numBodyEntities, texts.bodySize);
    SerialMatches matches;
    std::set<int> matched;
    firstPass(matches, matched);
    TAV_ASSERT_TEXT(current.size() == legacy.size(), texts.legacySize);
    TavDebug(kDebugTag, kDebugLevel, texts.before, static_cast<int>(matches.size()));
    // The keys of `matches` are legacy serials, so its size is the number of legacy entries that
    // found something, not the number of pairs.
    if (matches.size() != current.size()) {
        for (const auto& [legacySerial, legacyEntry] : legacy) {
            if (matches.count(legacySerial))
                continue;
            size_t position = 0;
            for (const auto& [serial, entry] : current) {
                // Counted before the skip below: the position indexes the body's list and must
                // advance for entries that are already matched too.
                const size_t at = position++;
                if (matched.count(serial))
                    continue;
                if (at >= numBodyEntities) {
                    TAV_ASSERT_TEXT(false, texts.bodyIter);
                    return false;
                }
                if (pairMatches(entry, at, legacyEntry)) {
                    // The loop goes on after a hit. A legacy entry that fits two free entries
                    // collects both, and ApplyMatches then refuses it, rather than the first one
                    // winning by its position.
                    matches[legacySerial].insert(serial);
                    matched.insert(serial);
                }
            }
        }
    }
    TavDebug(kDebugTag, kDebugLevel, texts.after, static_cast<int>(matches.size()));
    // One entry without a partner stops the whole kind, because a partial translation would mix
    // old and new IDs.
    if (matches.size() != current.size()) {
        TAV_ASSERT_TEXT(false, "numMatches == m_newIDs.size()");
        return false;
    }
    return ApplyMatches(current, legacy, matches);
}

void WriteSerialAndID(io::CBlock& block, int serial, int id)
{
    block.Add(L"NormalizedSerialNum", serial);
    block.Add(L"ID", id);
}

// The entry blocks of one list; an item that is not a block is passed over.
// Each entry reads its serial number and ID and then the rest through
// `readRest`, which answers the entry's status; an entry without serial
// number or ID, or whose rest reports any status, is skipped.
template <class Map, class ReadRest>
io::ReadError ReadList(const io::CBlock& parent, const AString& listName, Map& map, ReadRest readRest)
{
    // Cleared before the search, so a missing list leaves an empty map and not the former entries.
    map.clear();
    const io::CBlock* list = parent.FindBlock(listName);
    TAV_ASSERT_TEXT(list, "newEntitiesBlock");
    if (!list)
        return io::kKeyNotFound;
    io::CReadError status;
    for (const io::CBlock_item& item : *list) {
        const io::CBlock* entryBlock = item.GetIfBlock();
        if (!entryBlock) {
            TAV_ASSERT_TEXT(false, "entryBlock");
            continue;
        }
        // The parent is const, so the exchange and `readRest` work on a copy of the entry.
        io::CBlock entry = *entryBlock;
        int serial = -1, id = id::invalidID;
        const bool hasSerial = io::DoDataExchange(entry, true, L"NormalizedSerialNum", serial) == io::kNoError;
        const bool hasID = io::DoDataExchange(entry, true, L"ID", id) == io::kNoError;
        TAV_ASSERT_TEXT(hasSerial && hasID, "serialNum and ID");
        if (!hasSerial || !hasID)
            continue;
        typename Map::mapped_type value;
        value.id = id;
        const io::ReadError rest = readRest(entry, value);
        if (rest != io::kNoError) {
            // The entry is dropped but the loop continues, so the map holds the readable entries
            // while the status tells that something was lost.
            status += rest;
            continue;
        }
        // A repeated serial number raises the assertion, and then the later entry replaces the
        // earlier one.
        TAV_ASSERT_TEXT(map.find(serial) == map.end(), "serial number read once");
        map[serial] = value;
    }
    return status;
}
} // namespace

void GeomTopolBasedOperationIdentityHelper::Assign(const GeomTopolBasedOperationIdentityHelper& other)
{
    if (this == &other)
        return;
    m_newFaceIDs = other.m_newFaceIDs;
    m_newEdgeIDs = other.m_newEdgeIDs;
    m_newVertexIDs = other.m_newVertexIDs;
}

// ---- numbering ----

void GeomTopolBasedOperationIdentityHelper::RecordNewEntities(const IBody* body, int numNewFaces, long firstFaceID,
                                                              int numNewEdges, long firstEdgeID, int numNewVertices,
                                                              long firstVertexID)
{
    // The body decides how many entries are made; the counts passed in are only compared with the
    // result. IDs run on from the first ID by serial: with firstFaceID 100, three new faces get
    // 100, 101 and 102. A null body leaves the previous record in place.
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    m_newFaceIDs.clear();
    m_newEdgeIDs.clear();
    m_newVertexIDs.clear();

    int serial = 0;
    for (auto& f : NewFaces(*body)) {
        m_newFaceIDs[serial] = FaceEntry{static_cast<int>(firstFaceID + serial), FaceGeometryTopology(*f)};
        ++serial;
    }
    TAV_ASSERT_TEXT(static_cast<int>(m_newFaceIDs.size()) == numNewFaces, "m_newFaceIDs.size() == numNewFaces");

    serial = 0;
    for (auto& e : NewEdges(*body)) {
        // No face translation is given here, unlike in TranslateAll, so the edge is described with
        // its faces as they stand on the body before StampNewIDs.
        m_newEdgeIDs[serial] = EdgeEntry{static_cast<int>(firstEdgeID + serial), EdgeGeometryTopology(*e)};
        ++serial;
    }
    TAV_ASSERT_TEXT(static_cast<int>(m_newEdgeIDs.size()) == numNewEdges, "m_newEdgeIDs.size() == numNewEdges");

    serial = 0;
    for (auto& v : NewVertices(*body)) {
        m_newVertexIDs[serial] = VertexEntry{static_cast<int>(firstVertexID + serial), v->GetPosition()};
        ++serial;
    }
    TAV_ASSERT_TEXT(static_cast<int>(m_newVertexIDs.size()) == numNewVertices,
                    "m_newVertexIDs.size() == numNewVertices");
}

// Pairs the body's new entities with the entries by serial number alone, without comparing
// geometry. If the body was rebuilt in another order, ReapplyToNewBody has to run first to move
// the IDs to the right serials.
void GeomTopolBasedOperationIdentityHelper::StampNewIDs(IBody* body, int numNewFaces, int numNewEdges,
                                                        int numNewVertices, bool refresh,
                                                        const std::function<void()>& beforeChange)
{
    // The owner keeps its state for undo before the first descriptor changes.
    const auto changing = [&beforeChange] {
        // This runs before each descriptor that changes, so one call may invoke the callback many
        // times, and the callback must bear that. An empty function is allowed.
        if (beforeChange)
            beforeChange();
    };
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    // Faces first: the edges' refreshed descriptors then carry the face IDs.
    int serial = 0;
    // NewFaces returns a complete list before the loop starts, so setting IDs inside the loop does
    // not shift the positions of the faces that follow.
    for (auto& f : NewFaces(*body)) {
        auto it = m_newFaceIDs.find(serial);
        TAV_ASSERT_TEXT(it != m_newFaceIDs.end(),
                        "m_newFaceIDs.find(currNewFaceNormalizedSerialNum) != m_newFaceIDs.end()");
        if (it != m_newFaceIDs.end()) {
            f->SetID(it->second.id);
            // A descriptor is kept while the body still fits it: the same
            // geometry rebuilt by another chain of operations differs in the
            // last digits, and the stored design must not.
            if (refresh) {
                FaceGeometryTopology now(*f);
                if (!it->second.descriptor.Equals(now, kVerifyTolerance, 1.0)) {
                    // Must precede the assignment: afterwards the old descriptor is gone and could
                    // no longer be kept for undo.
                    changing();
                    it->second.descriptor = std::move(now);
                }
            }
        }
        // Advances also for a face without an entry, which stays without ID; otherwise the faces
        // after it would take their neighbours' IDs.
        ++serial;
    }
    TAV_ASSERT_TEXT(serial == numNewFaces, "currNewFaceNormalizedSerialNum == numNewFaces");

    serial = 0;
    // Fetched after the face loop, so that the descriptors built below see faces that already have
    // their IDs.
    for (auto& e : NewEdges(*body)) {
        auto it = m_newEdgeIDs.find(serial);
        TAV_ASSERT_TEXT(it != m_newEdgeIDs.end(),
                        "m_newEdgeIDs.find(currNewEdgeNormalizedSerialNum) != m_newEdgeIDs.end()");
        if (it != m_newEdgeIDs.end()) {
            e->SetID(it->second.id);
            if (refresh) {
                EdgeGeometryTopology now(*e);
                if (!it->second.descriptor.MatchesOrdered(e.get(), now, kVerifyTolerance, 1.0, true)) {
                    changing();
                    it->second.descriptor = std::move(now);
                }
            }
        }
        ++serial;
    }
    TAV_ASSERT_TEXT(serial == numNewEdges, "currNewEdgeNormalizedSerialNum == numNewEdges");

    serial = 0;
    for (auto& v : NewVertices(*body)) {
        auto it = m_newVertexIDs.find(serial);
        TAV_ASSERT_TEXT(it != m_newVertexIDs.end(),
                        "m_newVertexIDs.find(currNewVertexNormalizedSerialNum) != m_newVertexIDs.end()");
        if (it != m_newVertexIDs.end()) {
            v->SetID(it->second.id);
            // A vertex that moved by 5e-7 keeps its stored position, since that is within 1e-6;
            // one that moved by 2e-6 gets the new one.
            if (refresh && !ArePointsCoincident(it->second.position, v->GetPosition(), kVerifyTolerance)) {
                changing();
                it->second.position = v->GetPosition();
            }
        }
        ++serial;
    }
    TAV_ASSERT_TEXT(serial == numNewVertices, "currNewVertexNormalizedSerialNum == numNewVertices");
}

void GeomTopolBasedOperationIdentityHelper::InitFromStartIDs(int numNewFaces, long firstFaceID, int numNewEdges,
                                                             long firstEdgeID, int numNewVertices, long firstVertexID)
{
    // Builds a record from the ranges alone, for stored data that has none. The maps must be
    // empty, as entries already there with higher serials would remain. Two edges from firstEdgeID
    // 40 become serial 0 with ID 40 and serial 1 with ID 41.
    TAV_ASSERT_TEXT(m_newFaceIDs.empty(), "m_newFaceIDs.size() == 0");
    TAV_ASSERT_TEXT(m_newEdgeIDs.empty(), "m_newEdgeIDs.size() == 0");
    TAV_ASSERT_TEXT(m_newVertexIDs.empty(), "m_newVertexIDs.size() == 0");
    for (int k = 0; k < numNewFaces; ++k)
        m_newFaceIDs[k] = FaceEntry{static_cast<int>(firstFaceID + k), FaceGeometryTopology()};
    for (int k = 0; k < numNewEdges; ++k)
        m_newEdgeIDs[k] = EdgeEntry{static_cast<int>(firstEdgeID + k), EdgeGeometryTopology()};
    // The origin is only a placeholder, like the empty descriptors above. StampNewIDs with refresh
    // on replaces it by the vertex's real position.
    for (int k = 0; k < numNewVertices; ++k)
        m_newVertexIDs[k] = VertexEntry{static_cast<int>(firstVertexID + k), CPos3D(0.0, 0.0, 0.0)};
    // A negative count makes no entries, hence the comparison with at least zero.
    TAV_ASSERT_TEXT(static_cast<int>(m_newFaceIDs.size()) == std::max(numNewFaces, 0),
                    "m_newFaceIDs.size() == numNewFaces");
    TAV_ASSERT_TEXT(static_cast<int>(m_newEdgeIDs.size()) == std::max(numNewEdges, 0),
                    "m_newEdgeIDs.size() == numNewEdges");
    TAV_ASSERT_TEXT(static_cast<int>(m_newVertexIDs.size()) == std::max(numNewVertices, 0),
                    "m_newVertexIDs.size() == numNewVertices");
}

// Changes the IDs of the entries and leaves serial numbers untouched, so the pairing with a body's
// order stays valid.
void GeomTopolBasedOperationIdentityHelper::MapStoredIDs(const ISolidraIDMap& map)
{
    for (auto& [serial, entry] : m_newFaceIDs)
        entry.id = map.MapFaceID(entry.id);
    for (auto& [serial, entry] : m_newEdgeIDs)
        entry.id = map.MapEdgeID(entry.id);
    for (auto& [serial, entry] : m_newVertexIDs)
        entry.id = map.MapVertexID(entry.id);
}

void GeomTopolBasedOperationIdentityHelper::ReassignIDsOutsideRanges(const std::array<long, 3>& starts,
                                                                     const std::array<int, 3>& counts,
                                                                     ISolidraIDMap& map,
                                                                     TarvexRangedIDServerManager& idSource) const
{
    // The interface is cast to the concrete map because the new pairs are entered through the
    // latter's Add methods. For another implementation nothing is reassigned.
    auto* cmap = dynamic_cast<CSolidraIDMap*>(&map);
    TAV_ASSERT_TEXT(cmap, "cReassignedIDs");
    if (!cmap)
        return;
    // The range includes its start and excludes its end: with start 100 and count 3, IDs 100 to
    // 102 are inside and 103 is outside. IDs outside come about when CarryOverMatchedIDs restores
    // an ID from an earlier range.
    auto outside = [&](int kind, int id) { return id < starts[kind] || id >= starts[kind] + counts[kind]; };
    // Only the map is filled here; the entries keep their old IDs, which is why the method can be
    // const. MapStoredIDs is what applies a map to them.
    for (const auto& [serial, entry] : m_newFaceIDs)
        if (outside(0, entry.id))
            cmap->AddFaceID(entry.id, idSource.FetchNextUniqueID(0));
    for (const auto& [serial, entry] : m_newEdgeIDs)
        if (outside(1, entry.id))
            cmap->AddEdgeID(entry.id, idSource.FetchNextUniqueID(0));
    for (const auto& [serial, entry] : m_newVertexIDs)
        if (outside(2, entry.id))
            cmap->AddVertexID(entry.id, idSource.FetchNextUniqueID(0));
}

// Checks the IDs themselves first, then the geometry of those entities that the operation's body
// in the main instance still has. Without a body, only the IDs are checked.
bool GeomTopolBasedOperationIdentityHelper::VerifyIDs(const CGeometryOperation* operation) const
{
    TAV_ASSERT_TEXT(operation, "oper");
    if (!operation)
        return false;
    IGeometryCoreManager* mgr = operation->GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    TAV_ASSERT_TEXT(main, "geomInstance");
    if (!main)
        return false;
    const IBody* body = main->LookupBody(operation->GetID());
    // Lookup by ID over all entities of the body, not just those without ID, since this check is
    // for a body that has been stamped.
    std::map<int, FaceHandle> faces;
    std::map<int, EdgeHandle> edges;
    std::map<int, VertexHandle> vertices;
    if (body) {
        std::vector<FaceHandle> f;
        body->GetFaceHandles(f);
        for (auto& h : f)
            faces.emplace(h->GetID(), h);
        std::vector<EdgeHandle> e;
        body->GetEdgeHandles(e);
        for (auto& h : e)
            edges.emplace(h->GetID(), h);
        std::vector<VertexHandle> v;
        body->GetVertexHandles(v);
        for (auto& h : v)
            vertices.emplace(h->GetID(), h);
    }
    std::set<int> seen;
    // One set serves the three kinds, so an ID must be unique across them: a face and an edge that
    // both have ID 7 fail. The invalid ID fails even on its first use.
    auto fresh = [&seen](int id) { return id != id::invalidID && seen.insert(id).second; };
    for (const auto& [serial, entry] : m_newFaceIDs) {
        if (!fresh(entry.id))
            return false;
        auto it = faces.find(entry.id);
        // An ID that the body lacks is no failure; only an entity that is present and differs from
        // its description is.
        if (it != faces.end() &&
            !entry.descriptor.Equals(FaceGeometryTopology(*it->second), kVerifyTolerance, 1.0))
            return false;
    }
    for (const auto& [serial, entry] : m_newEdgeIDs) {
        if (!fresh(entry.id))
            return false;
        auto it = edges.find(entry.id);
        if (it != edges.end() && !entry.descriptor.MatchesOrdered(it->second.get(), EdgeGeometryTopology(*it->second),
                                                                  kVerifyTolerance, 1.0, false))
            return false;
    }
    for (const auto& [serial, entry] : m_newVertexIDs) {
        if (!fresh(entry.id))
            return false;
        auto it = vertices.find(entry.id);
        if (it != vertices.end() && !ArePointsCoincident(it->second->GetPosition(), entry.position, kVerifyTolerance))
            return false;
    }
    return true;
}

namespace {
// Gives each current entry whose candidates are exactly one previous entry,
// which no other current entry names, the ID of that previous entry.
// `candidates` (current entry, its position among the body's new entities)
// answers the previous serial numbers it matches.
template <class Map, class Candidates>
void TakeUniqueMatches(Map& current, const Map& previous, Candidates candidates)
{
    // The candidates of every entry are gathered before any ID is given, because uniqueness has to
    // hold from both sides. If current 0 and current 1 both name previous 3, then 3 is named twice
    // and neither takes its ID. An entry without a unique partner keeps the ID it has.
    std::map<int, std::vector<int>> byCurrent;
    std::map<int, int> timesNamed;
    size_t position = 0;
    for (const auto& [serial, entry] : current) {
        // The position equals the entry's place in serial order, which is also the order of the
        // body's list the caller indexes with it.
        std::vector<int> found = candidates(entry, position++);
        for (int p : found)
            ++timesNamed[p];
        byCurrent[serial] = std::move(found);
    }
    for (const auto& [serial, found] : byCurrent)
        if (found.size() == 1 && timesNamed[found.front()] == 1)
            current[serial].id = previous.at(found.front()).id;
}
} // namespace

void GeomTopolBasedOperationIdentityHelper::CarryOverMatchedIDs(const GeomTopolBasedOperationIdentityHelper& previous,
                                                                const IBody* body, double tolerance)
{
    // The record must describe this body already, and the body must still be unstamped, since the
    // entries are paired with its new entities by position. If a count differs the pairing would
    // be wrong, so nothing is carried over.
    if (!body || &previous == this)
        return;
    const std::vector<FaceHandle> faces = NewFaces(*body);
    const std::vector<EdgeHandle> edges = NewEdges(*body);
    const std::vector<VertexHandle> vertices = NewVertices(*body);
    if (faces.size() != m_newFaceIDs.size() || edges.size() != m_newEdgeIDs.size() ||
        vertices.size() != m_newVertexIDs.size())
        return;

    // Faces: those filed under the same first vertex first, every previous
    // face for a face that finds none there.
    TolerantPointIndex<int> faceIndex(tolerance, kMatchFactor);
    // Faces that have no first vertex are not filed. They are reached by the search over all
    // previous faces below.
    for (const auto& [serial, entry] : previous.m_newFaceIDs) {
        geomfuncs::TolerantVertex first;
        if (entry.descriptor.GetFirstVertex(first))
            faceIndex.Insert(first.first, first.second, serial);
    }
    TakeUniqueMatches(m_newFaceIDs, previous.m_newFaceIDs, [&](const FaceEntry& entry, size_t at) {
        std::vector<int> found;
        auto matches = [&](int p) {
            return entry.descriptor.Matches(*faces[at], previous.m_newFaceIDs.at(p).descriptor, tolerance,
                                            kMatchFactor);
        };
        geomfuncs::TolerantVertex first;
        if (entry.descriptor.GetFirstVertex(first))
            for (const int* p : faceIndex.Find(first.first, first.second))
                if (matches(*p))
                    found.push_back(*p);
        // Taken also when the face has a first vertex but no candidate there fits, for instance
        // because the rebuilt face starts at another vertex.
        if (found.empty())
            for (const auto& [p, previousEntry] : previous.m_newFaceIDs)
                if (matches(p))
                    found.push_back(p);
        return found;
    });

    // Edges, described with the IDs their faces now have, against the
    // previous edges of the same faces.
    FaceIDTranslation translation;
    // This has to follow the face matching, which may just have changed entry.id. Edges can be
    // found below only under the face IDs that the previous record used.
    size_t k = 0;
    for (const auto& [serial, entry] : m_newFaceIDs)
        translation.Add(*faces[k++], entry.id);
    std::map<std::set<int>, std::vector<int>> edgeIndex;
    // Filed under the complete set of face IDs. An edge once between faces 11 and 12 is not found
    // if its second face now has ID 31, because the key {11, 31} has no bucket, and the edge keeps
    // its new ID.
    for (const auto& [serial, entry] : previous.m_newEdgeIDs)
        edgeIndex[entry.descriptor.faceIDs].push_back(serial);
    TakeUniqueMatches(m_newEdgeIDs, previous.m_newEdgeIDs, [&](const EdgeEntry&, size_t at) {
        std::vector<int> found;
        // Described afresh instead of using the recorded entry, whose face IDs were taken without
        // the translation.
        const EdgeGeometryTopology now(*edges[at], &translation);
        auto bucket = edgeIndex.find(now.faceIDs);
        if (bucket != edgeIndex.end())
            for (int p : bucket->second)
                if (now.Matches(edges[at].get(), previous.m_newEdgeIDs.at(p).descriptor, tolerance, kMatchFactor))
                    found.push_back(p);
        return found;
    });

    TolerantPointIndex<int> vertexIndex(tolerance, kMatchFactor);
    for (const auto& [serial, entry] : previous.m_newVertexIDs)
        vertexIndex.Insert(entry.position, tolerance, serial);
    TakeUniqueMatches(m_newVertexIDs, previous.m_newVertexIDs, [&](const VertexEntry& entry, size_t at) {
        std::vector<int> found;
        // Position alone decides for vertices. The vertex's own tolerance widens the search if it
        // exceeds the general one, and two previous vertices within reach leave the match
        // ambiguous, so no ID is taken.
        for (const int* p : vertexIndex.Find(entry.position, vertices[at]->GetTolerance()))
            found.push_back(*p);
        return found;
    });
}

// ---- matching ----

void GeomTopolBasedOperationIdentityHelper::ReapplyToNewBody(IBody* body, INativeKernel* kernel)
{
    // The copies serve twice: as the older side of the comparison, because TranslateAll overwrites
    // the descriptions of the current entries, and as the state to return to for a kind that
    // fails.
    const FaceMap faces = m_newFaceIDs;
    const EdgeMap edges = m_newEdgeIDs;
    const VertexMap vertices = m_newVertexIDs;
    const int failed = TranslateAll(faces, edges, vertices, body, kernel);
    if (failed == 0)
        return;
    if (IMessageManager* mm = GetDesktopMessageManager())
        mm->AddMessage(TarvexMessage(1, kGeometryMessageCatalog, kMessageNotReapplied));
    // Each kind is restored by its own bit, so translated faces stay even if the edges could not
    // be matched. Restoring brings back the old descriptions along with the IDs.
    if (failed & kFacesFailed)
        m_newFaceIDs = faces;
    if (failed & kEdgesFailed)
        m_newEdgeIDs = edges;
    if (failed & kVerticesFailed)
        m_newVertexIDs = vertices;
}

bool GeomTopolBasedOperationIdentityHelper::TranslateFrom(const OperationIdentityTranslationHelper& legacy,
                                                          IBody* body, INativeKernel* kernel)
{
    const auto* older = dynamic_cast<const GeomTopolBasedOperationIdentityHelper*>(&legacy);
    TAV_ASSERT_TEXT(older, "geomTopolBasedOperIDLegacyHelper");
    if (!older)
        return false;
    // Translating a record from itself needs a copy, because the descriptions are overwritten
    // before they are compared.
    if (older == this) {
        const GeomTopolBasedOperationIdentityHelper copy(*this);
        return TranslateAll(copy.m_newFaceIDs, copy.m_newEdgeIDs, copy.m_newVertexIDs, body, kernel) == 0;
    }
    // True needs all three kinds. Unlike ReapplyToNewBody, nothing is put back on failure: the
    // descriptions may already be those of the body, and a kind that matched keeps its
    // translation.
    return TranslateAll(older->m_newFaceIDs, older->m_newEdgeIDs, older->m_newVertexIDs, body, kernel) == 0;
}

// Answers a set of bits, one per kind that failed, with 0 for full success. The legacy maps must
// not be this record's own maps, since the entries are rewritten here before the matching reads
// the legacy side.
int GeomTopolBasedOperationIdentityHelper::TranslateAll(const FaceMap& legacyFaces, const EdgeMap& legacyEdges,
                                                        const VertexMap& legacyVertices, IBody* body,
                                                        INativeKernel* kernel)
{
    constexpr int kAll = kFacesFailed | kEdgesFailed | kVerticesFailed;
    TAV_ASSERT_TEXT(body, "body");
    // Matching is one to one, so unequal counts rule it out before anything is changed.
    if (!body || m_newFaceIDs.size() != legacyFaces.size() || m_newEdgeIDs.size() != legacyEdges.size() ||
        m_newVertexIDs.size() != legacyVertices.size())
        return kAll;

    // The current entries describe the body's new faces as they are now.
    const std::vector<FaceHandle> faces = NewFaces(*body);
    if (faces.size() != m_newFaceIDs.size()) {
        TAV_ASSERT_TEXT(false, "m_newFaceIDs.size() == currNewFaceNormalizedSerialNum");
        return kAll;
    }
    size_t k = 0;
    // Pairs the k-th entry with the k-th new face. Gaps in the serial numbers do no harm, since
    // order and not value decides.
    for (auto& [serial, entry] : m_newFaceIDs)
        entry.descriptor = FaceGeometryTopology(*faces[k++]);

    // A failure here does not end the work; edges and vertices are still tried and report for
    // themselves.
    int failed = TranslateFaces(legacyFaces, body, kernel) ? 0 : kFacesFailed;

    // Edges record their faces under the IDs the faces are about to get.
    FaceIDTranslation translation;
    k = 0;
    // After a successful face translation entry.id is the legacy ID. Edges described with it can
    // be compared with legacy edges, whose face IDs are of the same numbering.
    for (const auto& [serial, entry] : m_newFaceIDs)
        translation.Add(*faces[k++], entry.id);

    // Only the edges without ID are new, whatever the body's edge count: an
    // edge that carries an ID belongs to another operation.
    const std::vector<EdgeHandle> edges = NewEdges(*body);
    if (edges.size() != m_newEdgeIDs.size()) {
        TAV_ASSERT_TEXT(false, "m_newEdgeIDs.size() == currNewEdgeNormalizedSerialNum");
        // The vertices are reported as failed along with the edges, because this return skips
        // their translation.
        return kEdgesFailed | kVerticesFailed;
    }
    k = 0;
    for (auto& [serial, entry] : m_newEdgeIDs)
        entry.descriptor = EdgeGeometryTopology(*edges[k++], &translation);
    if (!TranslateEdges(legacyEdges, body, kernel))
        failed |= kEdgesFailed;

    const std::vector<VertexHandle> vertices = NewVertices(*body);
    if (vertices.size() != m_newVertexIDs.size()) {
        TAV_ASSERT_TEXT(false, "m_newVertexIDs.size() == currNewVertexNormalizedSerialNum");
        return kVerticesFailed;
    }
    k = 0;
    // Positions are renewed just before matching, so TranslateVertices compares the body's present
    // points with the legacy ones.
    for (auto& [serial, entry] : m_newVertexIDs)
        entry.position = vertices[k++]->GetPosition();
    if (!TranslateVertices(legacyVertices, body, kernel))
        failed |= kVerticesFailed;
    return failed;
}

bool GeomTopolBasedOperationIdentityHelper::TranslateFaces(const FaceMap& legacy, IBody* body, INativeKernel* kernel)
{
    if (!body)
        return false;
    const double mtol = ModelingTolerance(kernel);
    const std::vector<FaceHandle> bodyNewFaces = NewFaces(*body);
    struct Element {
        const FaceGeometryTopology* descriptor;
        int legacySerial;
    };
    auto firstPass = [&](SerialMatches& matches, std::set<int>& matched) {
        // Legacy faces filed under their first vertex; faces without vertices
        // are left to the pairwise pass.
        TolerantPointIndex<Element> index(mtol, kMatchFactor);
        for (const auto& [serial, entry] : legacy) {
            geomfuncs::TolerantVertex first;
            if (entry.descriptor.GetFirstVertex(first))
                index.Insert(first.first, first.second, Element{&entry.descriptor, serial});
        }
        TavDebug(kDebugTag, kDebugLevel, kFaceTexts.indexed, static_cast<int>(index.size()));
        size_t position = 0;
        for (const auto& [serial, entry] : m_newFaceIDs) {
            // Stops before indexing past the body's list; the matches found so far stay noted, and
            // the pairwise pass applies the same limit.
            if (position >= bodyNewFaces.size()) {
                TAV_ASSERT_TEXT(false, kFaceTexts.bodyIter);
                return;
            }
            const IFace& face = *bodyNewFaces[position++];
            geomfuncs::TolerantVertex first;
            // The position has already been advanced, so skipping this face does not shift the
            // ones after it.
            if (!entry.descriptor.GetFirstVertex(first))
                continue;
            // The last legacy face accepted for this current face, against which a further
            // candidate is weighed.
            const Element* previous = nullptr;
            for (const Element* element : index.Find(first.first, first.second)) {
                if (!entry.descriptor.Matches(face, *element->descriptor, mtol, kMatchFactor))
                    continue;
                if (previous) {
                    // Of two candidates the one whose descriptor is equal wins;
                    // else the one of the same serial number.
                    const bool m = entry.descriptor.Equals(*element->descriptor, mtol, kMatchFactor);
                    const bool q = entry.descriptor.Equals(*previous->descriptor, mtol, kMatchFactor);
                    // Exactly one equal descriptor settles the choice: the earlier candidate
                    // stays, or its match is withdrawn in favour of the new one. If both or
                    // neither are equal, the serial numbers decide. Take current 2 with legacy 0
                    // and legacy 2, neither equal: 0 is noted first, then withdrawn when 2 comes
                    // up, and matches[2] receives 2.
                    if (q && !m)
                        continue;
                    if (!q && m) {
                        matches[previous->legacySerial].erase(serial);
                    } else if (serial == previous->legacySerial) {
                        continue;
                    } else if (serial == element->legacySerial) {
                        matches[previous->legacySerial].erase(serial);
                    } else {
                        // Both matches remain noted here. The current serial then appears under
                        // two legacy serials, which ApplyMatches refuses, so no face gets a
                        // guessed ID.
                        TAV_ASSERT_TEXT(false, "!\"Face id migration failed due to multiple matches!\"");
                    }
                }
                previous = element;
                matches[element->legacySerial].insert(serial);
                matched.insert(serial);
            }
        }
    };
    auto pairMatches = [&](const FaceEntry& entry, size_t at, const FaceEntry& legacyEntry) {
        // Needs no common first vertex, so this pass can also match faces without vertices, at the
        // cost of comparing the remaining pairs.
        return entry.descriptor.Matches(*bodyNewFaces[at], legacyEntry.descriptor, mtol, kMatchFactor);
    };
    return TranslateKind(m_newFaceIDs, legacy, bodyNewFaces.size(), kFaceTexts, firstPass, pairMatches);
}

bool GeomTopolBasedOperationIdentityHelper::TranslateEdges(const EdgeMap& legacy, IBody* body, INativeKernel* kernel)
{
    if (!body)
        return false;
    const double mtol = ModelingTolerance(kernel);
    const std::vector<EdgeHandle> bodyNewEdges = NewEdges(*body);
    // An edge is filed under the first two IDs of its faces (the invalid ID
    // for each one missing), smaller first.
    auto keyOf = [](const EdgeGeometryTopology& d) {
        auto it = d.faceIDs.begin();
        const int a = it != d.faceIDs.end() ? *it++ : id::invalidID;
        const int b = it != d.faceIDs.end() ? *it : id::invalidID;
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    auto firstPass = [&](SerialMatches& matches, std::set<int>& matched) {
        std::map<std::pair<int, int>, std::vector<std::pair<const EdgeGeometryTopology*, int>>> index;
        for (const auto& [serial, entry] : legacy)
            index[keyOf(entry.descriptor)].emplace_back(&entry.descriptor, serial);
        // This counts the distinct face pairs, not the edges: two edges between the same two faces
        // count once.
        TavDebug(kDebugTag, kDebugLevel, kEdgeTexts.indexed, static_cast<int>(index.size()));
        size_t position = 0;
        for (const auto& [serial, entry] : m_newEdgeIDs) {
            if (position >= bodyNewEdges.size()) {
                TAV_ASSERT_TEXT(false, kEdgeTexts.bodyIter);
                return;
            }
            const IEdge* edge = bodyNewEdges[position++].get();
            auto bucket = index.find(keyOf(entry.descriptor));
            // No legacy edge lies between these faces. The edge stays unmatched and is left to the
            // pairwise pass.
            if (bucket == index.end())
                continue;
            // Unlike for faces, no candidate is preferred. An edge that fits two legacy edges is
            // noted under both, and ApplyMatches then refuses the translation.
            for (const auto& [descriptor, legacySerial] : bucket->second)
                if (entry.descriptor.MatchesOrdered(edge, *descriptor, mtol, kMatchFactor, true)) {
                    matches[legacySerial].insert(serial);
                    matched.insert(serial);
                }
        }
    };
    auto pairMatches = [&](const EdgeEntry& entry, size_t at, const EdgeEntry& legacyEntry) {
        // The face key plays no part here, so legacy edges filed under other faces are compared as
        // well, and with Matches in place of the ordered comparison.
        return entry.descriptor.Matches(bodyNewEdges[at].get(), legacyEntry.descriptor, mtol, kMatchFactor);
    };
    return TranslateKind(m_newEdgeIDs, legacy, bodyNewEdges.size(), kEdgeTexts, firstPass, pairMatches);
}

bool GeomTopolBasedOperationIdentityHelper::TranslateVertices(const VertexMap& legacy, IBody* body,
                                                              INativeKernel* kernel)
{
    if (!body)
        return false;
    const double mtol = ModelingTolerance(kernel);
    const std::vector<VertexHandle> bodyNewVertices = NewVertices(*body);
    auto firstPass = [&](SerialMatches& matches, std::set<int>& matched) {
        TolerantPointIndex<int> index(mtol, kMatchFactor);
        // Each legacy vertex is filed with the modelling tolerance, because the record stores a
        // position but no tolerance of its own.
        for (const auto& [serial, entry] : legacy)
            index.Insert(entry.position, mtol, serial);
        TavDebug(kDebugTag, kDebugLevel, kVertexTexts.indexed, static_cast<int>(index.size()));
        for (const auto& [serial, entry] : m_newVertexIDs)
            for (const int* legacySerial : index.Find(entry.position, mtol)) {
                matches[*legacySerial].insert(serial);
                matched.insert(serial);
            }
    };
    auto pairMatches = [&](const VertexEntry& entry, size_t at, const VertexEntry& legacyEntry) {
        // This pass can reach further than the first, which uses only the modelling tolerance.
        // With mtol 1e-6 and a vertex tolerance of 1e-5, the permitted distance is ten times as
        // large.
        const double t = kMatchFactor * std::max(mtol, bodyNewVertices[at]->GetTolerance());
        return ArePointsCoincident(legacyEntry.position, entry.position, t);
    };
    return TranslateKind(m_newVertexIDs, legacy, bodyNewVertices.size(), kVertexTexts, firstPass, pairMatches);
}

// ---- block ----

bool GeomTopolBasedOperationIdentityHelper::Write(io::CBlock& block) const
{
    // The three lists are written even when empty, because ReadList answers kKeyNotFound for a
    // missing one. Block and key names here must agree with those in Read.
    io::CBlock& faces = block.AddBlock(L"NewFaces");
    for (const auto& [serial, entry] : m_newFaceIDs) {
        io::CBlock& face = faces.AddBlock(L"Face");
        WriteSerialAndID(face, serial, entry.id);
        entry.descriptor.Write(face.AddBlock(L"FaceGeomTopol"));
    }
    io::CBlock& edges = block.AddBlock(L"NewEdges");
    for (const auto& [serial, entry] : m_newEdgeIDs) {
        io::CBlock& edge = edges.AddBlock(L"Edge");
        WriteSerialAndID(edge, serial, entry.id);
        // The edge's description goes straight into the entry's block beside the serial number and
        // ID, whereas a face has a sub-block for it. Read expects the same difference.
        entry.descriptor.Write(edge);
    }
    io::CBlock& vertices = block.AddBlock(L"NewVertices");
    for (const auto& [serial, entry] : m_newVertexIDs) {
        io::CBlock& vertex = vertices.AddBlock(L"Vertex");
        WriteSerialAndID(vertex, serial, entry.id);
        // The coordinates have no names, so their order x, y, z is the format; Read takes them by
        // index 0, 1 and 2.
        io::CBlock_func& pos = vertex.AddFunction(L"VtPos");
        pos.AddUnnamed(geomfuncs::StoredMeasure(entry.position.x()));
        pos.AddUnnamed(geomfuncs::StoredMeasure(entry.position.y()));
        pos.AddUnnamed(geomfuncs::StoredMeasure(entry.position.z()));
    }
    return true;
}

// Replaces the whole record. The lists are read independently and their statuses added up, so a
// missing edge list still leaves faces and vertices read.
io::ReadError GeomTopolBasedOperationIdentityHelper::Read(const io::CBlock& block)
{
    io::CReadError status;
    status += ReadList(block, L"NewFaces", m_newFaceIDs, [](io::CBlock& entry, FaceEntry& value) {
        const io::CBlock* descriptor = entry.FindBlock(L"FaceGeomTopol");
        TAV_ASSERT_TEXT(descriptor, "FaceGeomTopol");
        // Without a description the face could not be matched later, so this status makes ReadList
        // skip the entry.
        return descriptor ? value.descriptor.Read(*descriptor) : io::kKeyNotFound;
    });
    status += ReadList(block, L"NewEdges", m_newEdgeIDs,
                       [](io::CBlock& entry, EdgeEntry& value) { return value.descriptor.Read(entry); });
    status += ReadList(block, L"NewVertices", m_newVertexIDs, [](io::CBlock& entry, VertexEntry& value) {
        if (const io::CBlock_func* pos = entry.FindFunction(L"VtPos")) {
            double xyz[3] = {0.0, 0.0, 0.0};
            // With fewer than three values the vertex is skipped as a whole; a position is never
            // made from partial coordinates.
            for (size_t i = 0; i < 3; ++i)
                if (!pos->QueryUnamedValue(i, xyz[i]))
                    return io::kPartlyRead;
            value.position = CPos3D(xyz[0], xyz[1], xyz[2]);
            return io::kNoError;
        }
        // Older form: one key per coordinate.
        return geomfuncs::ExchangePosition(entry, true, value.position, L"VertexPosX", L"VertexPosY",
                                           L"VertexPosZ");
    });
    return status;
}
