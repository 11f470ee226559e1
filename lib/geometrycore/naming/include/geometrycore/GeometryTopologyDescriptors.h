#pragma once
// Descriptors of the new faces and edges of a body: small values that record
// what an entity looked like when its identity recorded it, so that a later
// body's entity can be recognised as the same one even when the kernel lists
// the entities in another order. A face keeps its counts of loops, edges,
// coedges and vertices, its area, its mid-parameter point and its vertices;
// an edge keeps the IDs of its adjacent faces, its vertices and its midpoint.
// Vertices with their own tolerances (TolerantVertex) are the shared records
// of the geometry kernel library.
//
// Every comparison takes a tolerance and a factor: 1e-6 with factor 1.0 to
// check an unchanged body, the kernel's modelling tolerance with factor 2.0
// to match after a change. Two areas are alike when they differ by strictly
// less than 5% of their sum (so two zero areas never are). Points coincide
// within t when their distance is at most t.
#include <set>
#include <utility>
#include <vector>

#include "brixel/IFace.h"
#include "geomkernel/GeometryFunctions.h"
#include "halvane/Block.h"
#include "halvane/Geometry3D.h"
#include "halvane/ReadError.h"

class IEdge;

// Faces (new handles the translation owns) with the IDs that edges adjacent
// to them are to record in place of the faces' own IDs; used while the IDs of
// a body's new faces are being carried over and are not stamped yet.
class FaceIDTranslation {
public:
    FaceIDTranslation() = default;
    FaceIDTranslation(const FaceIDTranslation&) = delete;
    FaceIDTranslation& operator=(const FaceIDTranslation&) = delete;
    // Keeps a duplicate of the face.
    void Add(const IFace& face, int id);
    // The ID given for the face (the first entry that is the same kernel
    // face), or the face's own ID.
    int IDOf(const IFace& face) const;
    size_t size() const { return m_entries.size(); }

private:
    std::vector<std::pair<FaceHandle, int>> m_entries;
};

struct FaceTopology {
    int numLoops = 0;
    int numEdges = 0;
    int numCoedges = 0;
    int numVertices = 0;

    // The counts of a kernel face.
    static FaceTopology Of(const IFace& face);
    bool Equals(const FaceTopology& other) const { return *this == other; }
    bool operator==(const FaceTopology&) const = default;
};

struct FaceGeometry {
    double area = 0.0;
    CPos3D uvMidPoint{0.0, 0.0, 0.0};
    geomfuncs::TolerantVertexList vertices;

    // The area, mid-parameter point and vertices of a kernel face.
    static FaceGeometry Of(const IFace& face);
    // Areas alike, mid points coincident within tol x factor, vertices matching.
    bool Equals(const FaceGeometry& other, double tol, double factor) const;
    // Areas alike; then true when the mid points coincide or the other's mid
    // point lies inside `face` (this descriptor's kernel face); false when it
    // is not even on the face's surface; else the vertices decide.
    bool Matches(const IFace& face, const FaceGeometry& other, double tol, double factor) const;
    // Areas alike; then the mid points, else the vertices decide.
    bool MatchesWithoutFace(const FaceGeometry& other, double tol, double factor) const;
    // Same number of vertices, and each of this descriptor's vertices
    // coincides with one of the other's (within factor x the largest of tol
    // and both vertices' tolerances; one of the other's may serve several).
    bool VerticesMatch(const geomfuncs::TolerantVertexList& other, double tol, double factor) const;
    bool AreaAlike(const FaceGeometry& other) const;
};

class FaceGeometryTopology {
public:
    FaceGeometryTopology() = default;
    // The descriptor of a kernel face.
    explicit FaceGeometryTopology(const IFace& face);

    bool Equals(const FaceGeometryTopology& other, double tol, double factor) const;
    bool Matches(const IFace& face, const FaceGeometryTopology& other, double tol, double factor) const;
    bool MatchesWithoutFace(const FaceGeometryTopology& other, double tol, double factor) const;
    // The first vertex with its tolerance; false when the face has none.
    bool GetFirstVertex(geomfuncs::TolerantVertex& vertex) const;

    // Into the descriptor's own block: "FaceTopol"(loops, edges, coedges,
    // vertices), then the block "FaceGeometry" ("Area", "FcUVMid"(x, y, z),
    // "FcTolVts").
    void Write(io::CBlock& block) const;
    // From the descriptor's own block; also takes the counts from a
    // sub-block "FaceTopology" or as the keys "NumLoops", "NumEdges",
    // "NumCoedges", "NumVertices", the mid point as "FaceUVMidX/Y/Z" and the
    // vertices from "FaceVerticesWithTols". A missing "FaceGeometry" reads as
    // kPartlyRead and leaves the geometry empty.
    io::ReadError Read(const io::CBlock& block);

    FaceTopology topology;
    FaceGeometry geometry;
};

class EdgeGeometryTopology {
public:
    EdgeGeometryTopology() = default;
    // The descriptor of a kernel edge; with a translation, adjacent faces
    // that it lists are recorded under the IDs it gives them.
    explicit EdgeGeometryTopology(const IEdge& edge, const FaceIDTranslation* translation = nullptr);

    // The midpoint of a descriptor that has none.
    static const CPos3D& GetUnsetPoint();

    // Same faces, vertices coinciding in any order, midpoints alike.
    bool Matches(const IEdge* edge, const EdgeGeometryTopology& other, double tol, double factor) const;
    // Same faces, vertex k coinciding with the other's vertex k (within
    // factor x tol with `fixedTolerance`, else within factor x the largest of
    // tol and both vertices' tolerances), midpoints alike.
    bool MatchesOrdered(const IEdge* edge, const EdgeGeometryTopology& other, double tol, double factor,
                        bool fixedTolerance) const;

    // Straight into the owner's block: "EdgeFaces"(IDs ascending), the block
    // "EdTolVts", "EdgeMidPoint"(x, y, z).
    void Write(io::CBlock& block) const;
    // Without "EdgeFaces" kKeyNotFound and no faces; without "EdTolVts" no
    // vertices; without "EdgeMidPoint" the unset midpoint.
    io::ReadError Read(const io::CBlock& block);

    std::set<int> faceIDs;
    CPos3D midPoint = GetUnsetPoint();
    geomfuncs::TolerantVertexList vertices;

private:
    // Midpoints within tol (tolerance alone), either one unset, no edge
    // given, or the other's midpoint on the edge within tol.
    bool MidPointsAlike(const IEdge* edge, const EdgeGeometryTopology& other, double tol) const;
};
