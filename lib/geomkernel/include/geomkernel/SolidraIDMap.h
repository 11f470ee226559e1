#pragma once
// CSolidraIDMap: the ID map that carries a renumbering of the model's IDs
// (paste, copy, import, re-evaluation) to every record that stores IDs: old
// to new part, face, edge, vertex and operation IDs, one old edge to the
// several new edges it became, old to new part and coordinate-system names,
// and the transforms of new parts' local coordinate systems.
#include <map>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "solidrautils/ISolidraIDMap.h"

class IBody;

class CSolidraIDMap final : public ISolidraIDMap {
public:
    // mapUnmappedToSelf: what a lookup answers for an ID the map does not
    // hold: the ID itself when true, id::invalidID when false.
    explicit CSolidraIDMap(bool mapUnmappedToSelf = false);
    CSolidraIDMap(const CSolidraIDMap&) = default;
    CSolidraIDMap& operator=(const CSolidraIDMap&) = default;
    ~CSolidraIDMap() = default;

    // ---- ISolidraIDMap ----
    // Takes copies of the other's part, face, edge, one-to-many edge, vertex,
    // operation and part-name maps (not the coordinate-system names, the
    // local transforms or the flag).
    void Assign(const ISolidraIDMap& other) override;
    // Writes the other's entries of the same maps into this one.
    void Merge(const ISolidraIDMap& other) override;
    int MapPartID(int oldID) const override;
    int MapFaceID(int oldID) const override;
    int MapEdgeID(int oldID) const override;
    int MapVertexID(int oldID) const override;
    int MapOperationID(int oldID) const override;
    int MapEntityID(int id, int kind) const override;
    AString MapPartName(const AString& oldName) const override;
    AString MapCoordinateSystemName(const AString& oldName) const override;
    // Copies the stored transform. For an ID never added the assertion is
    // reported once, a default transform is stored for it and given out
    // (the answer is then false).
    bool GetLocalCSTransform(int newPartID, CTransf3D& transform) const override;
    bool HasOneToManyMap(int kind) const override;
    bool GetOneToManyIDs(std::vector<int>& newIDs, int oldEdgeID) const override;

    // ---- builders (a key already present reports an assertion and is overwritten) ----
    void AddPartID(int oldID, int newID);
    void AddFaceID(int oldID, int newID);
    void AddEdgeID(int oldID, int newID);
    void AddVertexID(int oldID, int newID);
    // AddFaceID, AddEdgeID or AddVertexID by entity kind (kFace, kEdge, kVertex).
    void AddEntityID(int kind, int oldID, int newID);
    void AddOperationID(int oldID, int newID);
    void AddPartName(const AString& oldName, const AString& newName);
    void AddCoordinateSystemName(const AString& oldName, const AString& newName);
    void AddLocalCSTransform(int newPartID, const CTransf3D& transform);
    // Nothing for an empty vector.
    void AddEdgeIDOneToMany(int oldEdgeID, const std::vector<int>& newEdgeIDs);

    void SetFaceIDMap(const std::map<int, int>& map);
    void SetEdgeIDMap(const std::map<int, int>& map);
    void SetVertexIDMap(const std::map<int, int>& map);

    // Maps the old body's part ID and its faces, edges and vertices, pairwise
    // by position in the kernel's order, onto the new body's. The two bodies
    // must have the same topology.
    void AddBodyMapping(const IBody* oldBody, const IBody* newBody);
    // Makes every part, face, edge, vertex and operation entry map its old ID
    // to itself; answers the largest old ID met (id::invalidID for none).
    int KeepOriginalIDs();

    bool MapsUnmappedToSelf() const { return m_mapUnmappedToSelf; }
    const std::map<int, int>& GetPartIDMap() const { return m_partIDMap; }
    const std::map<int, int>& GetFaceIDMap() const { return m_faceIDMap; }
    const std::map<int, int>& GetEdgeIDMap() const { return m_edgeIDMap; }
    const std::map<int, int>& GetVertexIDMap() const { return m_vertexIDMap; }
    const std::map<int, int>& GetOperationIDMap() const { return m_operationIDMap; }

private:
    int Lookup(const std::map<int, int>& map, int oldID) const;

    std::map<int, int> m_partIDMap;
    std::map<int, int> m_faceIDMap;
    std::map<int, int> m_edgeIDMap;
    std::map<int, int> m_vertexIDMap;
    std::map<int, int> m_operationIDMap;
    std::map<int, std::vector<int>> m_edgeIDOne2ManyMap;
    std::map<AString, AString> m_partNameMap;
    std::map<AString, AString> m_coordinateSystemNameMap;
    // A lookup of a missing transform stores the default one, hence mutable.
    mutable std::map<int, CTransf3D> m_localCSTransformMap;
    bool m_mapUnmappedToSelf;
};

// Reports the assertion "oldTop == newTop" when the two bodies' topologies
// differ; true in every case.
bool AssertTopologyMatch(const IBody* oldBody, const IBody* newBody);
