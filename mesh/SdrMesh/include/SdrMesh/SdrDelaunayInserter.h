#pragma once
// SdrDelaunayInserter: Delaunay cavity insertion of one point into an SdrMesh.
// The triangles of one facet whose circumspheres contain the point form a
// cavity, which is refilled with a fan from its boundary edges to the new
// vertex. A prediction computes the triangles to delete and to make and
// leaves the mesh alone; the implementation applies them after checking that
// the mesh has changed at most once since. On an edge, one prediction runs per
// facet that the edge borders.
//
// Circumspheres may be cached per triangle (environment switch
// UseSphereDataMap); an entry answers only for the triangle it was computed
// for (its element id and hash value must match), so a triangle made later at
// the address of a removed one never gets a stale sphere.
//
// The lists are shared by the whole library: one insertion at a time.
#include <vector>

#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrWork.h"

class SdrDelaunayInserter {
public:
    SdrDelaunayInserter(SdrMesh* mesh, const bsm_pos& position, SdrTriangle* start, SdrEdge* edge, bool testRun);

    void SetPrint(bool on) { mPrint = on; }
    void SetEdgeSphereFallback(bool on) { mEdgeSphereFallback = on; }

    // ---- Predictions and their implementation ----
    static bool PredictInsertInTriangle(SdrMesh* mesh, const bsm_pos& position, SdrEdge* edge, SdrTriangle* start,
                                        bool testRun, bool print);
    static bool InsertOnEdge(SdrMesh* mesh, const bsm_pos& position, SdrEdge* edge, bool testRun);
    static bool ImplementPredictedChanges(SdrMesh* mesh, const bsm_pos& position);
    static bool CreateNewTriangles(SdrMesh* mesh, const bsm_pos& position, bool print);

    // ---- One facet ----
    bool InsertPoint();
    bool CollectCavity();
    bool CollectCavityEdges();
    bool ValidateCavity();
    bool ExportChanges();
    static bool CancelDuplicateTriangles();

    // ---- Spheres and angles ----
    static SdrSphere GetSphere(SdrMesh* mesh, SdrTriangle* t, bool store);
    static void ForgetSphere(SdrMesh* mesh, SdrTriangle* t);
    static SdrSphere ComputeSphere(SdrTriangle* t, double tolerance);
    bool PointInSphere(SdrTriangle* t, bool print) const;
    bool PointInEdgeSphere(SdrTriangle* t, bool print) const;
    static double NormalAngle(const bsm_lineseg* edge, SdrTriangle* t1, SdrTriangle* t2);

    // ---- Small operations ----
    static SdrTriangle* OtherTriangle(SdrTriangle* t, const bsm_lineseg* edge);
    static SdrTriangle* MarkedTriangleOfEdge(const bsm_lineseg* edge);
    static bool SameFacet(const SdrTriangle* a, const SdrTriangle* b);
    static int InstanceCount();
    static void ClearLists();

    struct Shared {
        std::vector<SdrTriangle*> search;
        std::vector<SdrTriangle*> cavity;
        std::vector<SdrEdgeEnds> cavityEdges;
        std::vector<SdrFacet*> edgeFacets;
        int instances = 0;
        std::vector<SdrTriangle*> predictedDeleted;
        std::vector<SdrNewTriangle> predictedNew;
    };
    static Shared& Lists();

private:
    bool mEdgeSphereFallback = false;
    bool mTestRun;
    SdrEdge* mEdge;
    SdrMesh* mMesh;
    SdrTriangle* mStart;
    SdrFacet* mFacet;
    SdrVertex mVertex;
    bool mPrint = false;
};

// The segment a-b contains p strictly inside (within MinD of the line).
bool SegmentContainsPoint(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p);
// The environment switches of cavity insertion back to unread.
void SdrResetDelaunaySwitches();
