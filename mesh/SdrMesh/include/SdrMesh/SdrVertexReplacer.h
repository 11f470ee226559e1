#pragma once
// SdrVertexReplacer: the check and the change of one vertex replacement in an
// SdrMesh. The move vertex leaves the mesh; the snap vertex takes its place in
// every triangle around it. Triangles that already hold the snap vertex
// disappear, the others are made again with the snap vertex. The check runs
// first: the caller's approval, a fold test on the dihedral angles, the
// intersections the new triangles and edges would make (less those the old
// ones already had, when asked), and optionally a test that the worst angles
// improve.
//
// The working set (the move and snap vertices, the tolerances, the lists of
// deleted, cancelled, kept and new triangles, new edges, non-manifold edges
// and hit records) is shared by every replacer: one replacement at a time in
// a process. The lists keep their storage between replacements.
#include <vector>

#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrWork.h"

class SdrVertexReplacer {
public:
    SdrVertexReplacer(SdrMesh* mesh, SdrVertex* moveVertex, SdrVertex* snapVertex);

    void SetPrint(bool on) { mPrint = on; }
    void SetCheckPreexisting(bool on) { mCheckPreexisting = on; }
    void SetCheckNonManifold(bool on) { mCheckNonManifold = on; }
    SdrApproveFn SetApprove(SdrApproveFn fn);
    SdrCancelFn SetCancel(SdrCancelFn fn);
    SdrCreateFn SetCreate(SdrCreateFn fn);
    SdrVertex* GetMoveVertex() const;
    SdrVertex* GetSnapVertex() const;
    int NumAffectedVertices() const;
    SdrVertex* GetAffectedVertex(int i) const;
    bool CreateTriangle(SdrVertex* v0, SdrVertex* v1, SdrVertex* v2, SdrFacet* facet, bool& failed);
    SdrMesh* GetMesh() const { return mMesh; }
    bool IsAborted() const { return mAbort; }

    void Prepare();
    bool IsMoveValid(double tolSqr, double stitchTolSqr, int mustImprove);
    // Runs the check and, when it passes, the replacement (the steps of
    // SdrMesh::ReplaceVertex after the replacer is built).
    bool Replace(bool unissueNow);
    static void ResetLists(bool release);
    void LogDecision(bool verbose) const;

    // ---- Steps, public for the tests and the editing code built on them ----
    void CollectTriangles();
    void CollectOldNonManifoldEdges();
    void CollectNewEdges();
    bool CheckFolds();
    bool CheckEdgeFold(SdrEdge* edge, double& worst);
    bool CheckNewEdgeFold(SdrEdge* oldEdge, double& worstOld, double& worstNew);
    bool QualityImproves() const;
    bool CheckNonManifoldEdges();
    void DropCancelledTriangleHits();

    static bool DefaultApprove(SdrVertexReplacer* replacer);
    static bool DefaultCancelDuplicate(SdrVertexReplacer* replacer, SdrTriangle* existing, SdrVertex* v0,
                                       SdrVertex* v1, SdrVertex* v2, SdrFacet* facet, bool& abort);
    static bool DefaultCreateTriangle(SdrVertexReplacer* replacer, SdrVertex* v0, SdrVertex* v1, SdrVertex* v2,
                                      SdrFacet* facet, bool& failed);

    // The shared working set.
    struct Work {
        SdrVertex* move = nullptr;
        SdrVertex* snap = nullptr;
        double tolSqr = -1.0;
        double stitchTolSqr = -1.0;
        SdrStack<SdrTriangle*> deleted;
        SdrStack<SdrTriangle*> cancelled;
        SdrStack<SdrTriangle*> kept;
        SdrStack<SdrVertex*> affected;
        SdrStack<SdrNewTriangle> newTriangles;
        SdrStack<SdrEdgeEnds> newEdges;
        SdrStack<SdrEdgeEnds> oldNonManifold;
        SdrStack<SdrEdgeEnds> newNonManifold;
        SdrStack<SdrPieRecord> pie;
        SdrStack<SdrTeiRecord> tei;
        SdrStack<SdrEeiRecord> eei;
        int replacements = 0;
        int insertChecks = 0;
        int foldRejections = 0;
    };
    static Work& Shared();

private:
    // The vertex with the move vertex replaced by the snap vertex.
    SdrVertex* Replaced(SdrVertex* v) const;
    void FilterTriangleHits();
    void FilterEdgeHits();

    SdrMesh* mMesh;
    SdrApproveFn mApprove;
    SdrCancelFn mCancel;
    SdrCreateFn mCreate;
    bool mPrint = false;
    bool mAbort = false;
    bool mCheckPreexisting = false;
    bool mCheckNonManifold = false;
};

// Angle measures of a triangle from its corners: the squared cosine of the
// angle opposite the shortest edge (smallest angle), and of the angle
// opposite the longest edge, negated when that angle is obtuse.
void SdrAngleMeasures(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, double& smallest, double& largest);
// The angle (degrees) of a signed squared cosine; 60 outside -1..1.
double SdrAngleFromSignedCosSqr(double x);
// The benefit of an angle measure in the angle-benefit table; raises mesher
// error 1002 (thrown) for a measure on a breakpoint or outside -1..1.
double SdrAngleBenefit(double x);
// The cosine between the normals of the triangle pair on the edge from-to
// with far vertices r and s: 1 flat, -1 folded onto itself.
double SdrNormalCosine(const bsm_pos& from, const bsm_pos& to, const bsm_pos& r, const bsm_pos& s);
// The library-wide angle-benefit switch of the quality test (off at start).
bool GetAngleBenefitMode();
void SetAngleBenefitMode(bool on);
