#pragma once
// FacePairStitcher: makes the triangulations of two faces (face2 may be
// absent) conform where they meet, in the body meshes of their bodies.
//
// TransformAndStitch refuses pairs whose triangles cross at more than 60
// degrees, collapses edges shorter than the faces' deviation, then repeats (at
// most 15 passes): re-link unshared vertices of face2 that lie close to
// vertices of face1 onto face1's model vertices; else break edges and
// triangles at points of the other face that lie on them and remove crossing
// edges by swaps or by inserting their crossing point; and ends with
// ResolveEdgesContainingThirdPoints, which inserts a triangle's vertex into
// the triangle's own edge when it lies on it (self-intersecting faces and
// bodies use that step alone).
//
// The work lists are process-wide (one stitcher at a time): the constructor
// empties them, EmptyWorkLists resets their counts. All failures are answered
// by the boolean results; the meshes keep the changes made before.
#include <vector>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_refptr.h"

class SdrFace;
class SdrBody;
class SdrModel;
class SdrVertex;
class SdrEdge;

class FacePairStitcher {
public:
    FacePairStitcher(SdrFace* face1, SdrFace* face2, SdrModel* model);
    FacePairStitcher(const FacePairStitcher&) = delete;
    FacePairStitcher& operator=(const FacePairStitcher&) = delete;

    bool TransformAndStitch();
    bool ResolveEdgesContainingThirdPoints();
    bool StitchMeshes();
    bool AlignClosePoints();
    bool CheckCrossingAngles();
    bool RemoveTinyEdges(SdrFace* face);
    bool CollectUnsharedPoints();
    bool BreakEdgesContainingPoints(bool preservedOnly);
    bool BreakTrianglesContainingPoints();
    bool ResolveIntersectingEdges(bool preservedOnly);
    // Folds: an interior edge (p1, p2) whose opposite vertices q1, q2 are
    // joined by an edge, with the triangle (q1, q2, p1) spanning the fold and
    // p1 on q1-q2. The three triangles become one, (q1, q2, p2). At most ten
    // passes; false when a pass changes nothing.
    bool StitchOverlappingFaceEdges();
    bool CollectFoldedEdges();
    bool SwapFoldedEdges();
    int FoldedEdgeCount() const;
    // Replaces the mover by the target in every triangle of the mover's edges.
    bool CollapseVertex(SdrVertex* mover, SdrVertex* target, SdrBody* body);

    // The largest maximum deviation of the face's facets (-1 without
    // cofacets), widened by 10 x the stitch distance when above it.
    static double MaxDeviationOfFace(const SdrFace* face, const SdrModel* model);
    // The smallest squared triangle-edge length of the face; -1 without triangles.
    static double MinEdgeLengthSquared(const SdrFace* face);
    // Empties the process-wide work lists (their storage is kept).
    static void EmptyWorkLists();
    // EmptyWorkLists; with release the storage is given back too.
    static void ResetWorkLists(bool release);

    double Deviation1() const { return mDev1; }
    double Deviation2() const { return mDev2; }

private:
    struct EdgeRecord {
        bsm::refptr<bsm_point> from, to, point;
        double value = 0.0;
    };
    struct TriangleRecord {
        bsm::refptr<bsm_point> a, b, c, point;
    };
    struct CrossingRecord {
        bsm::refptr<bsm_point> p1, p2, q1, q2;
        double dsqr = 0.0;
    };
    bool IsShared(SdrVertex* v) const;
    double DevSqOfBody(const SdrBody* body) const;
    void CollectEdges(SdrFace* face, bool preservedOnly, std::vector<SdrEdge*>& out) const;
    // The edges of face1 and face2 into the work lists E1 and E2.
    void CollectEdgeLists(bool preservedOnly) const;
    bool PointProjectsOntoEdge(SdrVertex* point, SdrVertex* from, SdrVertex* to) const;
    bool PointProjectsOntoTriangle(SdrVertex* point, SdrVertex* a, SdrVertex* b, SdrVertex* c) const;
    bool EdgesIntersect(SdrEdge* e1, SdrEdge* e2, double& d) const;
    void CollectEdgeIntersections(bool preservedOnly, std::vector<CrossingRecord>& out);
    bool InsertEdgeIntersections(bool preservedOnly, const std::vector<CrossingRecord>& records);
    bool InsertPointIntoEdge(SdrEdge* edge, const bsm_pos& point);

    SdrFace* mFace1;
    SdrFace* mFace2;
    SdrModel* mModel;
    double mDev1 = -1.0, mDev2 = -1.0;
    double mDevSq1 = 0.0, mDevSq2 = 0.0;
    double mMinLenSq1 = -1.0, mMinLenSq2 = -1.0;
    double mAcpTolSq = 0.0;
};

class SdrTriangle;
class SdrFacet;

// The special swap of a fold: the edge's two triangles and T = (p1, q1, q2)
// become T with p1 replaced by p2, when T runs against (q1, p1, q2) (sense 0)
// or (q2, p1, q1) (other senses) in reversed order; else nothing changes.
bool PerformSpecialSwap(SdrEdge* edge, SdrVertex* p1, SdrVertex* p2, SdrVertex* q1, SdrVertex* q2, int sense,
                        SdrTriangle* t);
// Whether the body has a triangle on its vertices of the model vertices of a, b, c.
bool TriangleExistsOnBody(SdrBody* body, SdrVertex* a, SdrVertex* b, SdrVertex* c);
// Whether the body has (q1, q2, From) or (q1, q2, To) for the edge's opposite vertices.
bool OppositeTriangleExistsOnBody(SdrEdge* edge, SdrBody* body);
// Whether a triangle of one of the vertex's edges lies on the facet.
bool VertexTouchesFacet(SdrVertex* vertex, SdrFacet* facet);
// Whether the spheres with the edges as diameters have crossing surfaces.
bool EdgesMightIntersect(SdrEdge* e1, SdrEdge* e2);

// The alignment ratio squared: AcpTolRatio when it reads as a number above 0,
// else 0.1; read and fixed at the first call of the process.
double SdrGetAcpTolRatioSqr();
