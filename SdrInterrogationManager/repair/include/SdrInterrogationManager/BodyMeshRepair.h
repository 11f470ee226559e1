#pragma once
// BodyMeshRepair: the repair of one body mesh before the edge stitcher merges
// the body meshes (SdrModel::RepairBodyMeshes runs it on every body). The
// repair finds triangles whose vertex opposite an edge lies on that edge
// (within the stitch tolerance) and inserts the vertex into the edge, in at
// most five passes.
//
// One repairer at a time is the current one (from construction to
// destruction); repairers do not nest. The work stacks are shared by all
// repairers for the whole process: counts reuse their slots, ClearStacks
// releases them.
#include "SdrMesh/SdrIntersection.h"
#include "SdrMesh/SdrStack.h"

class SdrBody;
class SdrEdge;
class SdrFacet;
class SdrMesh;
class SdrTriangle;
class SdrVertex;
class bsm_element;

class BodyMeshRepair {
public:
    explicit BodyMeshRepair(SdrBody* body);
    ~BodyMeshRepair();
    BodyMeshRepair(const BodyMeshRepair&) = delete;
    BodyMeshRepair& operator=(const BodyMeshRepair&) = delete;

    // Runs FixTriPointsOnEdges and logs when the body mesh changed. True.
    bool RepairBodyMesh();
    // Inserts every vertex that lies on an edge of its own triangle into that
    // edge; at most five passes, ending at the first that finds none. True.
    bool FixTriPointsOnEdges();
    // The edge-edge plus point-in-element intersections of the body mesh.
    int CountIntersections();

    // ---- Heavier repairs (offered; the driver does not call them) ----
    // The conflicting facet pairs of the edge-edge records (FacetPairList):
    // a facet that intersects itself first, else the last coincident pair.
    // False when there is none.
    bool CheckCoplanarFacets(SdrFacet*& facet1, SdrFacet*& facet2);
    // Merges the pair CheckCoplanarFacets finds with the facet merger; false
    // (skipped set) when there is none, true also when the merge fails.
    bool CheckAndMergeConflictingFacets(bool& skipped);
    // Removes the triangles in intersections (on the two facets, or anywhere
    // with facet1 null), up to three times; false when some still remain.
    bool RemoveTroublesomeElements(SdrFacet* facet1, SdrFacet* facet2);
    // Unissues the triangle; its vertices left without edges go too.
    bool RemoveTriangle(SdrTriangle* t);
    // Unissues every triangle of the edge; true when the edge is gone.
    bool UnIssueTri(SdrEdge* edge);
    // Moves the triangles of each coplanar coincident neighbour facet onto
    // the facet beside it (the emptied facets stay). True.
    bool MergeCoplanarNeighbourFacets();
    // Whether two planar facets lie in one plane within the stitch tolerance.
    bool AreCoplanarCoincident(SdrFacet* f, SdrFacet* g);
    // Whether the two triangles of the edge form a non-planar quadrilateral:
    // the second's far vertex farther than sqrt(tolSqr) from the first's
    // plane; true also without two triangles on one facet.
    static bool IsQuadNonPlanar(SdrEdge* edge, double tolSqr);

    SdrBody* GetBody() const { return mBody; }
    // The repairer between construction and destruction; null otherwise.
    static BodyMeshRepair* Current();

    // ---- The shared work stacks ----
    static SdrStack<SdrPieRecord>& PieStack();
    static SdrStack<SdrEeiRecord>& EeiStack();
    static SdrStack<SdrTeiRecord>& TeiStack();
    struct FacetPair {
        SdrFacet* first = nullptr;
        SdrFacet* second = nullptr;
    };
    static SdrStack<FacetPair>& FacetPairList();
    // Empties the point and edge stacks and the facet pairs and frees their
    // slots; the triangle-edge stack keeps its slots.
    static void ClearStacks();

private:
    SdrBody* mBody;
    SdrMesh* mMesh;
};

// The intersection finders' error callback: kind 0 records a point in an
// element on the point stack, kind 1 an edge-edge record (answer 1); other
// kinds are answered as they came. The first argument is not used.
int BodyMeshRepairErrorCollector(void* context, int kind, bsm_element* element, SdrEdge* edge1, SdrEdge* edge2,
                                 SdrVertex* point);
// The collector's calls so far.
int BodyMeshRepairErrorCollectorCalls();
