#pragma once
// FacetMerger: repairs two overlapping facets of one body mesh (coplanar
// coincident facets, or one facet that crosses itself when both are the same)
// through a private mesh. The triangles of both facets are copied into the
// local mesh "facet_merger_mesh", which is made conforming there: points on
// edges and inside triangles are inserted, crossing edges are cut at their
// crossing (protected ones) or swapped out (the longer one). The result goes
// back into the body sorted onto new body facets: triangles inside only the
// first old facet (its faces), only the second, or both (the union of faces).
//
// Every pass loop is bounded (10 or 20 passes) and ends as soon as a pass
// changes nothing. The body is changed only when the local mesh became
// conforming; a false result before that leaves the body mesh untouched.
#include <memory>
#include <vector>

#include "bsmmesh/bsm_point.h"

class SdrBody;
class SdrEdge;
class SdrFace;
class SdrFacet;
class SdrMesh;
class SdrTriangle;
class SdrVertex;

class FacetMerger {
public:
    FacetMerger(SdrFacet* facet1, SdrFacet* facet2, SdrBody* body);
    ~FacetMerger();
    FacetMerger(const FacetMerger&) = delete;
    FacetMerger& operator=(const FacetMerger&) = delete;

    bool MergeFacets();
    // Writes the local mesh as "<body name><suffix>.msh"; true.
    bool SaveMesh(const char* suffix);
    int CountIntersections();
    int CountSwappedTriangles(SdrEdge* edge);

    bool TransferTrianglesToLocalMesh();
    bool TransferTrianglesFromFacet(SdrFacet* facet);
    bool ResolveEdgeContainingPoints(bool protectedSkipped);
    bool ResolveElementContainingPoints();
    bool ResolveEdgeEdgeIntersectionsByPointInsertion(bool protectedOnly);
    bool ResolveEdgeEdgeIntersectionsBySwap();
    bool InsertPointOnEdge(SdrVertex* point, SdrEdge* edge);
    bool CutLocationIsSafe(const bsm_pos& point, SdrEdge* edge, double tol, bool verbose);
    bool ResolvePointInElement(SdrVertex* point, SdrTriangle* t);
    bool SplitElementAtPoint(SdrVertex* point, SdrTriangle* t);
    bool InsertEdgeEdgeIntersection(SdrEdge* e1, SdrEdge* e2);
    bool IntersectionCutIsSafe(SdrEdge* e1, SdrEdge* e2, const bsm_pos& x, bool verbose);
    SdrEdge* ChooseEdgeToSwap(SdrEdge* e1, SdrEdge* e2, int& reason);
    bool SwapKeepsArea(SdrEdge* e);
    bool SwapOut(SdrEdge* e);
    bool RemoveEdge(SdrVertex* from, SdrVertex* to);
    bool IsProtectedEdge(SdrEdge* e);
    static bool SegmentsTouch(const bsm_point* a, const bsm_point* b, const bsm_point* c, const bsm_point* d);
    bool TransferTrianglesToNewFacets();

    SdrMesh* LocalMesh() const { return mLocal.get(); }

private:
    void ClassifyLocalTriangles();
    void CollectFaceSets();
    void UnIssueOldFacets();
    bool TooCloseToVertex(const bsm_pos& p, SdrVertex* v);
    bool VerifyLocalMesh(const char* failText);
    SdrFacet* MoveExistingTriangle(SdrTriangle* existing, const std::vector<SdrFace*>& extra);

    std::vector<SdrFace*> mFaces1, mFaces2, mFacesBoth;
    double mTol;
    SdrBody* mBody;
    SdrFacet* mFacet1;
    SdrFacet* mFacet2;
    SdrFacet* mLone = nullptr;
    SdrFacet* mNew1 = nullptr;
    SdrFacet* mNew2 = nullptr;
    SdrFacet* mNewBoth = nullptr;
    std::unique_ptr<SdrMesh> mLocal;
    bool mVerbose = true;
};
