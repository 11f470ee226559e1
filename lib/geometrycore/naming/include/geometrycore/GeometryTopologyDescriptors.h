#pragma once
// Descriptors of the new faces and edges of a body: small values that record
// what an entity looked like when its identity recorded it, so that a later
// body's entity can be recognised as the same one. A face keeps its counts of
// loops, edges, coedges and vertices, its area, its mid-parameter point and
// its vertices; an edge keeps the IDs of its adjacent faces, its vertices and
// its midpoint. Vertices with their own tolerances (TolerantVertex) are the
// shared records of the geometry kernel library.
#include <set>

#include "geomkernel/GeometryFunctions.h"
#include "halvane/Block.h"
#include "halvane/Geometry3D.h"
#include "halvane/ReadError.h"

class IFace;
class IEdge;

struct FaceTopology {
    int numLoops = 0;
    int numEdges = 0;
    int numCoedges = 0;
    int numVertices = 0;
    bool operator==(const FaceTopology&) const = default;
};

struct FaceGeometry {
    double area = 0.0;
    CPos3D uvMidPoint{0.0, 0.0, 0.0};
    geomfuncs::TolerantVertexList vertices;
};

class FaceGeometryTopology {
public:
    FaceGeometryTopology() = default;
    // The descriptor of a kernel face.
    explicit FaceGeometryTopology(const IFace& face);

    // Into the descriptor's own block: "FaceTopol"(loops, edges, coedges,
    // vertices), then the block "FaceGeometry" ("Area", "FcUVMid"(x, y, z),
    // "FcTolVts").
    void Write(io::CBlock& block) const;
    // From the descriptor's own block; also takes the counts as the keys
    // "NumLoops", "NumEdges", "NumCoedges", "NumVertices". A missing
    // "FaceGeometry" reads as kPartlyRead and leaves the geometry empty.
    io::ReadError Read(const io::CBlock& block);

    FaceTopology topology;
    FaceGeometry geometry;
};

class EdgeGeometryTopology {
public:
    EdgeGeometryTopology() = default;
    // The descriptor of a kernel edge.
    explicit EdgeGeometryTopology(const IEdge& edge);

    // The midpoint of a descriptor that has none.
    static const CPos3D& GetUnsetPoint();

    // Straight into the owner's block: "EdgeFaces"(IDs ascending), the block
    // "EdTolVts", "EdgeMidPoint"(x, y, z).
    void Write(io::CBlock& block) const;
    // Without "EdgeFaces" kKeyNotFound and no faces; without "EdTolVts" no
    // vertices; without "EdgeMidPoint" the unset midpoint.
    io::ReadError Read(const io::CBlock& block);

    std::set<int> faceIDs;
    CPos3D midPoint = GetUnsetPoint();
    geomfuncs::TolerantVertexList vertices;
};
