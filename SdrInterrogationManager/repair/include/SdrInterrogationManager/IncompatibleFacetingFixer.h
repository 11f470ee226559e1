#pragma once
// IncompatibleFacetingFixer: stitches two faces of different bodies whose
// triangulations cross (one facet each) by local operations in their body
// meshes, keeping the meshes close to Delaunay:
// 1. close vertices of facet1 and body2 are aligned (re-linked and moved onto
//    one model vertex);
// 2. each facet receives the vertices of the other facet that lie on it
//    (on a facet-boundary edge, or inside) and the crossing points of the two
//    facets' boundary edges;
// 3. crossings of interior edges left within the stitch distance are removed
//    by swapping the diagonal of one of the two quadrilaterals, at most ten
//    passes; the repair succeeds when no strict crossing remains.
//
// The class also carries refinement tools for one facet against a reference
// surface (a snapshot of the facet's triangles): dented edges, long edges and
// badly shaped triangles are split at the nearest point of the reference.
//
// The record lists, the crossing lists, the reference lists and the swap
// direction are process-wide (one fixer at a time); ResetWorkLists gives them
// back to their start. Failures are answered by the results and logged
// ("SdrIM", level 2); two impossible states (a degenerate triangle in the
// containment test, an edge of neither body) throw a cmu_text_error.
#include <vector>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_refptr.h"

class SdrFace;
class SdrFacet;
class SdrBody;
class SdrModel;
class SdrVertex;
class SdrEdge;
class SdrTriangle;

class IncompatibleFacetingFixer {
public:
    // A point to insert into a facet: where it stands (the source vertex's
    // position, or a crossing point), where the containment test put it, its
    // source vertex (none for a crossing point), the facets it comes from and
    // goes to, and whether it lies on a boundary edge of the target (1) or
    // inside it (0).
    struct CommonVertex {
        bsm_pos position{-1e30, -1e30, -1e30};
        bsm_pos insertAt{-1e30, -1e30, -1e30};
        bsm::refptr<bsm_point> source;
        SdrFacet* sourceFacet = nullptr;
        SdrFacet* targetFacet = nullptr;
        int onEdge = 0;
    };
    // The element of a facet that takes a point: a triangle or one of its
    // edges (edge set), and the location on it.
    struct Location {
        SdrTriangle* triangle = nullptr;
        SdrEdge* edge = nullptr;
        bsm_pos point;
    };
    // A crossing of an edge of facet1 (p1-p2) and an edge of body2 (q1-q2).
    struct Crossing {
        bsm::refptr<bsm_point> p1, p2, q1, q2;
        bsm_pos point;
        double tolSqr = 0.0;
        double dsqr = 0.0;
    };
    // The lists of crossings by whether each edge is a facet boundary.
    enum CrossingList { kBoundaryBoundary, kBoundaryInterior, kInteriorBoundary, kInteriorInterior };

    IncompatibleFacetingFixer(SdrFace* face1, SdrFace* face2, SdrModel* model);
    // Empties the record, pair, crossing and selection lists (their storage
    // kept): no list holds a vertex past the fixer's life. The reference
    // lists stay for the next fixer.
    ~IncompatibleFacetingFixer();
    IncompatibleFacetingFixer(const IncompatibleFacetingFixer&) = delete;
    IncompatibleFacetingFixer& operator=(const IncompatibleFacetingFixer&) = delete;

    // ---- The repair ----
    bool FixIncompatibleFaces();
    // tol1 = tol2 = 2 x the larger maximum deviation of the two facets.
    void SetTolerances();
    bool AlignCloseVerts();
    bool CollectAndInsertCommonVertices();
    void CollectCommonVertices();
    void CollectPreservedEdgeIntersections();
    void InsertCommonVertices();
    bool FindContainingElement(SdrFacet* facet, const bsm_pos& position, Location& found);
    bool TriangleContainsPoint(SdrTriangle* t, const bsm_pos& point, Location& found);
    SdrEdge* FindEdgeForInsertion(SdrFacet* facet, const CommonVertex& record);
    SdrEdge* EdgeContainingInsertionPoint(SdrTriangle* t, const bsm_pos& position) const;

    // ---- Crossings and quad swaps ----
    void CollectIntersections(bool preserved, bool verbose, int pass, int& strict);
    // Collects the crossings and swaps one edge of each (unless reportOnly).
    bool SwapQuads(bool reportOnly, int pass, int& strict);
    SdrEdge* ChooseEdgeToSwap(SdrEdge* e1, SdrEdge* e2);
    static bool IsLocallyDelaunay(SdrEdge* edge);
    bool CrossingInsideFacet(SdrEdge* edge, SdrFacet* facet, const bsm_pos& point);

    // ---- Refinement of one facet against a reference surface ----
    // A triangle copy: the three nodes of a triangle and its facet.
    struct TriangleCopy {
        bsm::refptr<bsm_point> nodes[3];
        SdrFacet* facet = nullptr;
    };
    using Reference = std::vector<TriangleCopy>;
    static bool CopyFacetTriangles(SdrFacet* facet, Reference& list);
    static bsm_pos NearestReferencePoint(const bsm_pos& point, const Reference& list);
    bool IsDentedEdge(SdrEdge* edge, const Reference& list, double& maxDevSq, SdrEdge*& selected) const;
    bool HasDentedEdge(SdrTriangle* t, const Reference& list, double& maxDevSq, SdrEdge*& selected) const;
    int CountDentedEdges(SdrFacet* facet, const Reference& list, SdrEdge*& selected, double& maxDevSq) const;
    bool FacetsHaveDentedEdges() const;
    bool RefineDentedEdges(SdrFacet* facet, const Reference& list, int passes);
    bool InsertRefinementPoint(SdrFacet* facet, const Reference& list, const bsm_pos& position);
    bool RefineLongEdges(SdrFacet* facet, const Reference& list, int passes, bool boundaryOnly);
    bool RefineDentedAndLongEdges(SdrFacet* facet, const Reference& list);
    bool CollectTrianglesToRefine(SdrFacet* facet, const Reference& list, double& maxDevSq, bool quitWithoutDents);
    bool RefineSelectedTriangles(SdrFacet* facet, const Reference& list, int maxHops);
    bool RefineFacet(SdrFacet* facet, const Reference& list);
    SdrEdge* EdgeAbovePoint(const bsm_pos& point, SdrTriangle* t) const;
    bool PointOnFacet(const bsm_pos& position, SdrFacet* facet, bool& onBoundaryEdge, bsm_pos& point);
    bool EdgeOnOtherBody(SdrEdge* edge) const;

    static SdrEdge* LongestTriangleEdge(SdrTriangle* t);
    static SdrEdge* LongestFacetEdge(SdrFacet* facet, SdrTriangle*& triangle, double& ratio);
    static bool HasGoodAngles(SdrTriangle* t);
    static SdrEdge* FindEdgeToBreak(SdrTriangle* t, int maxHops);
    static bool FacetNeedsRefinement(SdrFacet* facet);

    // ---- Process-wide lists ----
    static std::vector<CommonVertex>& EdgeRecords();
    static std::vector<CommonVertex>& InteriorRecords();
    static std::vector<Crossing>& Crossings(CrossingList which);
    static Reference& ReferenceList(int facetIndex);
    static Reference& SelectedTriangles();
    // Empties every list; with release their storage is given back and the
    // swap direction starts again (forwards first).
    static void ResetWorkLists(bool release);

    SdrFacet* Facet1() const { return mFacet1; }
    SdrFacet* Facet2() const { return mFacet2; }
    double Tolerance() const { return mTol1; }

private:
    bool IsCommonEdge(SdrEdge* edge) const;
    bool IsSharedWith(SdrVertex* v, SdrBody* other) const;
    SdrBody* OwnerOf(SdrFacet* facet) const;
    SdrTriangle* TriangleForInsertion(SdrFacet* facet, const bsm_pos& position);
    bool IsDuplicate(const CommonVertex& record, SdrBody* target) const;
    // A body vertex of the target body for the record (sharing the source's model vertex).
    SdrVertex* BodyVertexFor(const CommonVertex& record, SdrBody* target) const;
    // Inserts a point on a facet-boundary edge (true) or into the triangle.
    bool InsertOnEdge(SdrEdge* edge, SdrBody* body, const bsm_pos& position);
    bool InsertInTriangle(SdrTriangle* t, SdrBody* body, const bsm_pos& position);
    void CollectCommonVerticesOnto(SdrFacet* from, SdrFacet* onto, int& edgeCount, int& interiorCount);

    SdrFace* mFace1;
    SdrFace* mFace2;
    SdrModel* mModel;
    SdrFacet* mFacet1 = nullptr;
    SdrFacet* mFacet2 = nullptr;
    SdrBody* mBody1 = nullptr;
    SdrBody* mBody2 = nullptr;
    double mTol1 = 0.0, mTolSq1 = 0.0;
    double mTol2 = 0.0, mTolSq2 = 0.0;
};
