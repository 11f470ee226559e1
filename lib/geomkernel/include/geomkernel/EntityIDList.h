#pragma once
// CEntityIDList: the set of entity IDs a selection stands for (parts, faces,
// edges, vertices, planes, points, entity lists). It owns copies of the IDs
// it holds, keeps them unique and in insertion order, knows their common
// kind (the list type), converts itself to and from script arguments and the
// block functions "Objects", "Faces", "Edges", "Vertices" and "ObjObjInts",
// and renumbers its IDs through an ID map.
#include <list>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"
#include "solidrautils/EntityID.h"

class IGeometryManager;
class ISolidraIDMap;

class CEntityIDList {
public:
    using Container = std::list<CEntityID*>;
    using iterator = Container::iterator;
    using const_iterator = Container::const_iterator;

    CEntityIDList() = default;
    CEntityIDList(const CEntityIDList& other);
    CEntityIDList& operator=(const CEntityIDList& other);
    virtual ~CEntityIDList();

    // 12 ("Error") when empty, the common type code, or 8 ("Hybrid").
    virtual int GetType() const { return m_type; }
    virtual CEntityIDList* Clone() const;
    virtual void CopyFrom(const CEntityIDList& other);
    // Same IDs, in any order.
    virtual bool IsEqual(const CEntityIDList& other) const;
    virtual void Assign(const CEntityIDList& other) { CopyFrom(other); }
    // True when every ID of the other list is in this one.
    virtual bool ContainsAll(const CEntityIDList& other) const;
    virtual void AddScriptArguments(std::vector<ScriptArgInfo>& args) const;

    int GetCount() const { return static_cast<int>(m_ids.size()); }
    const Container& GetIDs() const { return m_ids; }
    const_iterator begin() const { return m_ids.begin(); }
    const_iterator end() const { return m_ids.end(); }

    // Stores a clone; false (nothing changes) when an equal ID is in the list.
    bool Add(const CEntityID& id);
    void AddAll(const CEntityIDList& other);
    bool AddBody(int id);
    bool AddFace(int id);
    bool AddEdge(int id);
    bool AddVertex(int id);
    bool AddPlane(int id);
    bool AddPoint(int id);
    bool AddEntitylist(int id);

    iterator Find(const CEntityID& id);
    const_iterator Find(const CEntityID& id) const;
    const_iterator FindBody(int id) const;
    const_iterator FindFace(int id) const;
    const_iterator FindEdge(int id) const;
    const_iterator FindPlane(int id) const;
    const_iterator FindPoint(int id) const;
    const_iterator FindEntitylist(int id) const;
    bool Contains(const CEntityID& id) const { return Find(id) != m_ids.end(); }
    bool ContainsBody(int id) const;
    bool ContainsFace(int id) const;
    bool ContainsEdge(int id) const;
    bool ContainsVertex(int id) const;
    bool ContainsPlane(int id) const;
    bool ContainsPoint(int id) const;
    bool ContainsEntitylist(int id) const;
    // The part IDs of the list's body entities, in list order.
    std::vector<int> GetBodyIDs() const;

    bool Remove(const CEntityID& id);
    bool RemoveBody(int id);
    bool RemoveFace(int id);
    bool RemoveEdge(int id);
    bool RemoveVertex(int id);
    bool RemovePlane(int id);
    bool RemovePoint(int id);
    bool RemoveEntitylist(int id);
    void Clear();
    void UpdateType();

    // Renumbers every ID; IDs that become equal to an earlier one are dropped,
    // so that the list stays free of duplicates.
    void RemapIDs(const ISolidraIDMap& map);
    // Renumbers after an operation re-issued the geometry's IDs; an edge that
    // split is replaced by its pieces.
    void RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped);
    // Scripts send "Face", "Edge", "Vertex" with (part ID, ID) and "Body"
    // with (part ID); false at the first argument that cannot be taken.
    bool SetFromScriptArguments(const std::vector<ScriptArgInfo>& args);
    // The block functions; byName stores parts by name. ReadBlock answers
    // true when some entry did not resolve to a valid ID.
    bool ReadBlock(const io::CBlock& block, bool byName, IGeometryManager* manager);
    bool WriteBlock(io::CBlock& block, bool byName, IGeometryManager* manager) const;
    void GetNames(std::vector<AString>& names, IGeometryManager* manager) const;

private:
    Container m_ids;
    int m_type = kEntityIDError;
};
