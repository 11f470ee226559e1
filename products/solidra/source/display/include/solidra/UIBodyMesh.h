#pragma once
// UIBodyMesh: the display mesh of one evaluated body: the kernel's faceted
// mesh (nodes on faces, edges and vertices; triangles by face) and, for
// every model edge, the mesh nodes on it in order along the edge. The
// drawing builds the outline polylines, the picking polylines and those of
// selected edges from the ordered lists.
//
// Use: make an empty mesh, let the body facet itself into it through a
// CBasicBodyMeshFactory, call BuildEdgeNodesMap once, then read it.
#include <map>
#include <vector>

#include "geomkernel/BasicBodyMesh.h"
#include "geomkernel/PolylineList.h"

class UIBodyMesh : public CBasicBodyMesh {
public:
    using EdgeNodesMap = std::map<int, std::vector<CBasicMeshNode*>>;

    UIBodyMesh() = default;
    ~UIBodyMesh() override { mEdgeNodesMap.clear(); }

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
    EdgeNodesMap mEdgeNodesMap;
};
