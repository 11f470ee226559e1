/*
 * Translates old part, face, edge, vertex and operation IDs, as well as names, into new ones,
 * using a separate table for each kind. Tables are filled entry by entry through the Add methods,
 * whole through the Set methods, or from a pair of matching bodies through AddBodyMapping. Lookups
 * of unknown IDs return either the ID itself or invalidID, as chosen at construction, while
 * unknown names come back unchanged. Edges have a second table for one edge that became several,
 * which MapEdgeID does not consult.
 */
#include "geomkernel/SolidraIDMap.h"

#include "geomkernel/BodyTopology.h"
#include "geomkernel/KernelAccess.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"

namespace {

template <class Key, class Val>
void AddEntry(std::map<Key, Val>& map, const Key& key, const Val& value, const char* assertText)
{
    // A repeated key asserts, but the new value still replaces the old one: adding 3 to 10 and
    // then 3 to 20 leaves 20.
    auto iter = map.find(key);
    TAV_ASSERT_TEXT(iter == map.end(), assertText);
    map[key] = value;
}

#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
// Pairs old and new entities by position; old entities without an ID are skipped.
template <class Handle>
void MapEntities(const std::vector<Handle>& oldEntities, const std::vector<Handle>& newEntities,
                 std::map<int, int>& oldNewMap)
{
    // Pairing by position is meaningful only if both bodies list their entities in the same order.
    // If the lengths differ, the loop stops at the shorter list and the rest stay unmapped.
    TAV_ASSERT(oldEntities.size() == newEntities.size());
    for (size_t i = 0; i < oldEntities.size() && i < newEntities.size(); ++i) {
        const auto& oldEnt = oldEntities[i];
        if (oldEnt->GetID() == id::invalidID)
            continue;
        // Calls for several bodies fill the same table, so an old ID that occurs in two of them
        // asserts here and then takes the later mapping.
        TAV_ASSERT(oldNewMap.find(oldEnt->GetID()) == oldNewMap.end());
        oldNewMap[oldEnt->GetID()] = newEntities[i]->GetID();
    }
}
#endif

} // namespace

CSolidraIDMap::CSolidraIDMap(bool mapUnmappedToSelf) : m_mapUnmappedToSelf(mapUnmappedToSelf) {}

void CSolidraIDMap::Assign(const ISolidraIDMap& other)
{
    // The private tables can be reached only through the concrete class, so another implementation
    // of the interface asserts and leaves this map as it was. The m_mapUnmappedToSelf setting is
    // not taken over.
    const auto* map = dynamic_cast<const CSolidraIDMap*>(&other);
    if (!map) {
        TAV_ASSERT_TEXT(false, "0");
        return;
    }
    if (map == this)
        return;
    m_partIDMap = map->m_partIDMap;
    m_faceIDMap = map->m_faceIDMap;
    m_edgeIDMap = map->m_edgeIDMap;
    m_edgeIDOne2ManyMap = map->m_edgeIDOne2ManyMap;
    m_vertexIDMap = map->m_vertexIDMap;
    m_operationIDMap = map->m_operationIDMap;
    m_partNameMap = map->m_partNameMap;
}

void CSolidraIDMap::Merge(const ISolidraIDMap& other)
{
    const auto* map = dynamic_cast<const CSolidraIDMap*>(&other);
    if (!map) {
        TAV_ASSERT_TEXT(false, "0");
        return;
    }
    if (map == this)
        return;
    // The other map wins on a shared key, without an assert: 3 to 10 here and 3 to 20 there gives
    // 20. One-to-many lists are replaced as a whole, not joined. The lambda is generic because the
    // tables have different types.
    auto mergeInto = [](auto& mine, const auto& theirs) {
        for (const auto& [key, value] : theirs)
            mine[key] = value;
    };
    mergeInto(m_partIDMap, map->m_partIDMap);
    mergeInto(m_faceIDMap, map->m_faceIDMap);
    mergeInto(m_edgeIDMap, map->m_edgeIDMap);
    mergeInto(m_edgeIDOne2ManyMap, map->m_edgeIDOne2ManyMap);
    mergeInto(m_vertexIDMap, map->m_vertexIDMap);
    mergeInto(m_operationIDMap, map->m_operationIDMap);
    mergeInto(m_partNameMap, map->m_partNameMap);
}

int CSolidraIDMap::Lookup(const std::map<int, int>& map, int oldID) const
{
    auto it = map.find(oldID);
    if (it != map.end())
        return it->second;
    // With the single entry 4 to 9, looking up 4 gives 9. Looking up 5 gives 5 if unmapped IDs map
    // to themselves, otherwise invalidID.
    return m_mapUnmappedToSelf ? oldID : id::invalidID;
}

int CSolidraIDMap::MapPartID(int oldID) const { return Lookup(m_partIDMap, oldID); }
int CSolidraIDMap::MapFaceID(int oldID) const { return Lookup(m_faceIDMap, oldID); }
int CSolidraIDMap::MapEdgeID(int oldID) const { return Lookup(m_edgeIDMap, oldID); }
int CSolidraIDMap::MapVertexID(int oldID) const { return Lookup(m_vertexIDMap, oldID); }
int CSolidraIDMap::MapOperationID(int oldID) const { return Lookup(m_operationIDMap, oldID); }

int CSolidraIDMap::MapEntityID(int id, int kind) const
{
    switch (kind) {
    case kFace: return MapFaceID(id);
    case kEdge: return MapEdgeID(id);
    case kVertex: return MapVertexID(id);
    default:
        TAV_ASSERT_TEXT(false, "0");
        // An unknown kind has no table to search, so it is answered like an ID that was not found.
        return m_mapUnmappedToSelf ? id : id::invalidID;
    }
}

AString CSolidraIDMap::MapPartName(const AString& oldName) const
{
    auto it = m_partNameMap.find(oldName);
    // The m_mapUnmappedToSelf setting plays no part for names.
    return it != m_partNameMap.end() ? it->second : oldName;
}

AString CSolidraIDMap::MapCoordinateSystemName(const AString& oldName) const
{
    auto it = m_coordinateSystemNameMap.find(oldName);
    return it != m_coordinateSystemNameMap.end() ? it->second : oldName;
}

bool CSolidraIDMap::GetLocalCSTransform(int newPartID, CTransf3D& transform) const
{
    auto it = m_localCSTransformMap.find(newPartID);
    const bool found = it != m_localCSTransformMap.end();
    TAV_ASSERT_TEXT(found, "m_localCSTransformMap.find(newID) != m_localCSTransformMap.end()");
    // On a miss a default transform is stored under this ID, so that the output is filled in
    // either case; the return value tells whether an entry was there beforehand.
    if (!found)
        it = m_localCSTransformMap.emplace(newPartID, CTransf3D()).first;
    transform = it->second;
    return found;
}

bool CSolidraIDMap::HasOneToManyMap(int kind) const
{
    // Edges are the one kind with a one-to-many table, so other kinds give false whatever has been
    // added.
    return kind == kEdge && !m_edgeIDOne2ManyMap.empty();
}

bool CSolidraIDMap::GetOneToManyIDs(std::vector<int>& newIDs, int oldEdgeID) const
{
    auto it = m_edgeIDOne2ManyMap.find(oldEdgeID);
    // On a miss newIDs is left untouched, so a caller must look at the result before using the
    // list.
    if (it == m_edgeIDOne2ManyMap.end())
        return false;
    newIDs = it->second;
    return true;
}

void CSolidraIDMap::AddPartID(int oldID, int newID) { AddEntry(m_partIDMap, oldID, newID, "iter == m_partIDMap.end()"); }
void CSolidraIDMap::AddFaceID(int oldID, int newID) { AddEntry(m_faceIDMap, oldID, newID, "iter == m_faceIDMap.end()"); }
void CSolidraIDMap::AddEdgeID(int oldID, int newID) { AddEntry(m_edgeIDMap, oldID, newID, "iter == m_edgeIDMap.end()"); }
void CSolidraIDMap::AddVertexID(int oldID, int newID)
{
    AddEntry(m_vertexIDMap, oldID, newID, "iter == m_vertexIDMap.end()");
}
void CSolidraIDMap::AddEntityID(int kind, int oldID, int newID)
{
    if (kind == kFace)
        AddFaceID(oldID, newID);
    else if (kind == kEdge)
        AddEdgeID(oldID, newID);
    else if (kind == kVertex)
        AddVertexID(oldID, newID);
    else
        TAV_ASSERT_TEXT(false, "kind");
}
void CSolidraIDMap::AddOperationID(int oldID, int newID)
{
    AddEntry(m_operationIDMap, oldID, newID, "iter == m_operationIDMap.end()");
}
void CSolidraIDMap::AddPartName(const AString& oldName, const AString& newName)
{
    AddEntry(m_partNameMap, oldName, newName, "iter == m_partNameMap.end()");
}
void CSolidraIDMap::AddCoordinateSystemName(const AString& oldName, const AString& newName)
{
    AddEntry(m_coordinateSystemNameMap, oldName, newName, "iter == m_coordinateSystemNameMap.end()");
}
void CSolidraIDMap::AddLocalCSTransform(int newPartID, const CTransf3D& transform)
{
    AddEntry(m_localCSTransformMap, newPartID, transform, "iter == m_localCSTransformMap.end()");
}
void CSolidraIDMap::AddEdgeIDOneToMany(int oldEdgeID, const std::vector<int>& newEdgeIDs)
{
    // Empty lists are not stored, so an entry added here gives GetOneToManyIDs at least one new ID
    // to return.
    if (newEdgeIDs.empty())
        return;
    AddEntry(m_edgeIDOne2ManyMap, oldEdgeID, newEdgeIDs, "iter == m_edgeIDOne2ManyMap.end()");
}

void CSolidraIDMap::SetFaceIDMap(const std::map<int, int>& map)
{
    // The table is replaced, not merged, so earlier AddFaceID entries are lost. The address test
    // avoids copying the table onto itself.
    if (&map != &m_faceIDMap)
        m_faceIDMap = map;
}
void CSolidraIDMap::SetEdgeIDMap(const std::map<int, int>& map)
{
    if (&map != &m_edgeIDMap)
        m_edgeIDMap = map;
}
void CSolidraIDMap::SetVertexIDMap(const std::map<int, int>& map)
{
    if (&map != &m_vertexIDMap)
        m_vertexIDMap = map;
}

int CSolidraIDMap::KeepOriginalIDs()
{
    // Starting from invalidID means that this is also the result when the five tables are empty.
    int largest = id::invalidID;
    for (std::map<int, int>* map : {&m_partIDMap, &m_faceIDMap, &m_edgeIDMap, &m_vertexIDMap, &m_operationIDMap}) {
        for (auto& [oldID, newID] : *map) {
            // Entries 2 to 50 and 7 to 60 become 2 to 2 and 7 to 7, with 7 as the larger old ID.
            // One-to-many edges, names and transforms are not reset.
            newID = oldID;
            if (oldID > largest)
                largest = oldID;
        }
    }
    return largest;
}

bool AssertTopologyMatch(const IBody* oldBody, const IBody* newBody)
{
    CBodyTopology oldTop;
    CBodyTopology newTop;
    oldTop.ReadFromBody(oldBody);
    newTop.ReadFromBody(newBody);
    TAV_ASSERT_TEXT(oldTop == newTop, "oldTop == newTop");
    // A mismatch is reported by the assert above, not by the result; returning a bool lets the
    // call stand as the condition of another assert.
    return true;
}

void CSolidraIDMap::AddBodyMapping(const IBody* oldBody, const IBody* newBody)
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    if (!oldBody || !newBody) {
        TAV_ASSERT_TEXT(false, "::AssertTopologyMatch(oldBody, newBody)");
        return;
    }
    // The comparison reads the topology of both bodies just to assert on it, so that work is
    // skipped while asserts are being ignored.
    if (!IgnoreAllAsserts_G)
        TAV_ASSERT_TEXT(::AssertTopologyMatch(oldBody, newBody), "::AssertTopologyMatch(oldBody, newBody)");

    // A body without an ID adds no part entry, but its faces, edges and vertices are still mapped
    // below.
    if (oldBody->GetID() != id::invalidID) {
        TAV_ASSERT(m_partIDMap.find(oldBody->GetID()) == m_partIDMap.end());
        m_partIDMap[oldBody->GetID()] = newBody->GetID();
    }
    std::vector<FaceHandle> oldFaces, newFaces;
    oldBody->GetFaceHandles(oldFaces);
    newBody->GetFaceHandles(newFaces);
    MapEntities(oldFaces, newFaces, m_faceIDMap);
    std::vector<EdgeHandle> oldEdges, newEdges;
    oldBody->GetEdgeHandles(oldEdges);
    newBody->GetEdgeHandles(newEdges);
    MapEntities(oldEdges, newEdges, m_edgeIDMap);
    std::vector<VertexHandle> oldVertices, newVertices;
    oldBody->GetVertexHandles(oldVertices);
    newBody->GetVertexHandles(newVertices);
    MapEntities(oldVertices, newVertices, m_vertexIDMap);
#else
    TAV_ASSERT_TEXT(false, "0");
#endif
}
