#pragma once
// UIBodyMesh: the display mesh of one evaluated body: the kernel's faceted
// mesh (nodes on faces, edges and vertices; triangles by face) and, for
// every model edge, the mesh nodes on it in order along the edge. The
// drawing builds the outline polylines, the picking polylines and those of
// selected edges from the ordered lists.
//
// Use: make an empty mesh, let the body facet itself into it through its
// StorageFactory (or any CBasicBodyMeshFactory), call BuildEdgeNodesMap
// once, then read it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "geomkernel/BasicBodyMesh.h"
#include "geomkernel/PolylineList.h"

class UIBodyMesh : public CBasicBodyMesh {
public:
    using EdgeNodesMap = std::map<int, std::vector<CBasicMeshNode*>>;

    UIBodyMesh() = default;
    // Frees the nodes and triangles in the mesh's own storage with it, the
    // others one by one.
    ~UIBodyMesh() override;

    // Makes the mesh's nodes and triangles in storage the mesh owns: a few
    // large blocks laid out in the order the kernel makes them, freed with
    // the mesh, instead of one heap block per node and triangle (a display
    // mesh is made and dropped whole at each change of its body). Valid
    // while the mesh lives; the objects it makes may be added to that mesh
    // only.
    class StorageFactory : public CBasicBodyMeshFactory {
    public:
        explicit StorageFactory(UIBodyMesh& mesh) : m_mesh(mesh) {}
        void CreateTriangles(std::vector<CBasicMeshTriangle*>& triangles, int n) override;
        CBasicMeshTriangle* CreateTriangle() override;
        CBasicMeshNodeOnVertex* CreateNodeOnVertex(int vertexID, double x, double y, double z) override;
        CBasicMeshNodeOnEdge* CreateNodeOnEdge(int edgeID, double x, double y, double z) override;
        CBasicMeshNodeOnFace* CreateNodeOnFace(int faceID, double x, double y, double z) override;

    private:
        UIBodyMesh& m_mesh;
    };

    // Orders the nodes of every edge: the vertex node of smaller parameter,
    // the interior nodes by increasing parameter, the vertex node of larger
    // parameter; an edge with one vertex node starts and ends at it; an edge
    // with interior nodes and no vertex node is left open.
    void BuildEdgeNodesMap();
    // Appends the edge's node positions to the points; false (points as
    // they were) for an edge without an entry.
    bool GetEdgePolyline(CPolyline& points, int edgeID) const;
    // Appends one new polyline per edge, in ascending edge ID.
    void GetEdgePolylines(CPolylinelist& polylines) const;
    const EdgeNodesMap& GetEdgeNodesMap() const { return mEdgeNodesMap; }
    const std::vector<CBasicMeshNode*>& GetGlobalNodes() const { return GetNodes(); }
    const std::vector<CBasicMeshTriangle*>& GetGlobalTriangles() const { return GetTriangles(); }
    const CBasicMeshTriangle* GetGlobalTriangle(unsigned num) const;

private:
    // Room for objects of the given bytes, from the current block or a new
    // one; blocks are never cleared.
    void* Allocate(size_t bytes)
    {
        bytes = (bytes + kStorageAlignment - 1) & ~(kStorageAlignment - 1);
        if (size_t(m_end - m_next) < bytes)
            NewBlock(bytes);
        void* at = m_next;
        m_next += bytes;
        return at;
    }
    void NewBlock(size_t bytes);
    // Whether the object lies in one of the blocks; `hint` is the block
    // that held the last one asked about (objects come in block order).
    bool InStorage(const void* object, size_t& hint) const
    {
        return (hint < m_blocks.size() && InBlock(object, m_blocks[hint])) || FindBlock(object, hint);
    }
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        size_t size = 0;
    };
    static bool InBlock(const void* object, const Block& block)
    {
        return reinterpret_cast<uintptr_t>(object) - reinterpret_cast<uintptr_t>(block.bytes.get()) < block.size;
    }
    bool FindBlock(const void* object, size_t& hint) const;

    static constexpr size_t kStorageAlignment = alignof(std::max_align_t);
    std::vector<Block> m_blocks;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    EdgeNodesMap mEdgeNodesMap;
};
