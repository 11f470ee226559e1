#pragma once
// SdrFeatureRemover: small-feature removal on a body mesh or the model mesh.
// Short edges are collapsed, cheapest first, by replacing one end vertex (the
// mover) by the other (the target) through vertex replacement. An edge is
// short when it is no longer than the defeature length of its facets (set by
// the repair code); the cost is how far the surface would move. Candidates
// made stale by an earlier collapse nearby are recognised by the
// neighbourhood hash of their edge and dropped.
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrWork.h"

struct SdrCollapseCandidate {
    double unused = -1.0;
    double cost = 0.0;
    SdrVertex* mover = nullptr;
    SdrVertex* target = nullptr;
    int32_t hash = 0;
    bool operator<(const SdrCollapseCandidate& o) const { return cost < o.cost; }
};
using SdrCandidateSet = std::multiset<SdrCollapseCandidate>;

// The error sums of a vertex: a symmetric 3x3 matrix (xx, xy, xz, yy, yz, zz),
// a linear term and a constant. Adding a plane of unit normal n through p with
// weight w adds w n n^T, -w (n . p) n and w (n . p)^2, so that evaluating at P
// (P^T A P + 2 P . b + c) gives the weighted squared distances to the planes.
struct SdrVertexQuadric {
    double a[6] = {0, 0, 0, 0, 0, 0};
    double b[3] = {0, 0, 0};
    double c = 0.0;
    void Add(const bsm_vec& n, const bsm_pos& p, double w);
    double Evaluate(const bsm_pos& p) const;
};

// A deviation measure: (vertex, position, out total weight, out weighted sum)
// -> the largest squared deviation.
using SdrDeviationFn = double (*)(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum);
double SurfaceDeviation(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum);
double BoundaryDeviation(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum);
double DefaultDeviation(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum);
// The library-wide client deviation callback (null by default); returns the
// previous one.
SdrDeviationFn SetDeviationCallback(SdrDeviationFn fn);
// The client callback when set, else the boundary or the surface measure.
double SdrProjectToSurface(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum,
                           bool boundary);

class SdrFeatureRemover {
public:
    explicit SdrFeatureRemover(SdrMesh* mesh);

    bool Run(bool releaseOrphans);
    bool RemoveSmallEdges(bool releaseOrphans);
    bool AnalyzeIncidentEdge(SdrCandidateSet& candidates, SdrEdge* edge, bool trace);
    bool UpdateCollapseCandidates(SdrVertex* target, SdrCandidateSet& candidates, bool trace);
    bool IsEdgeRemovable(SdrEdge* edge, SdrVertex* mover, SdrVertex* target, int& mustImprove, bool trace);
    double EdgeDefeatureLength(SdrEdge* edge, double& halfDeviation, double& defeatureLength) const;
    double VertexDefeatureLength(SdrVertex* v) const;
    bool TouchesSheetFacet(SdrVertex* v) const;
    bool EdgeTouchesSheetFacet(SdrEdge* edge, bool trace) const;
    static bool IsOnBoxFace(const SdrVertex* v, const bsm_mesh* mesh);
    // Whether a facet of the mesh gives a positive defeature length or
    // deviation: without one no edge is removable.
    bool AnyFacetAllowsRemoval() const;

    // ---- Not used by Run ----
    int CollectTrianglesByAngle();
    int SplitCapTriangles();
    void BuildVertexQuadrics();
    double AccumulatePlaneFit(SdrVertex* v, double& a, double& b, double& c, double& d) const;
    static void SelfTestLeastSquares(FILE* out, double a, double b, double c, double x, double y, const char* label);

    // ---- Settings ----
    SdrCreateFn mCreate = nullptr;
    SdrApproveFn mApprove = nullptr;
    SdrCancelFn mCancel = nullptr;
    void (*mMoved)(SdrVertex* mover, SdrVertex* target) = nullptr;
    bool mCheckPreexisting = false;
    bool mCheckNonManifold = false;
    double mTolSqr = -1.0;
    double mCallerValue1 = -1.0;
    double mCallerValue2 = -1.0;
    double mMaxLengthSqr = -1.0;
    bool mUseMaxLength = false;

    std::map<int32_t, SdrVertexQuadric> mQuadrics;
    SdrMesh* mMesh;
    SdrMeshOwner* mBody;
    // The triangles CollectTrianglesByAngle found, by their vertices.
    std::vector<SdrNewTriangle> mCaps;
};

// Divides the row by its largest magnitude (no change for a zero row).
void ScaleRow(double* row, int n);
// Every coordinate in [min, max).
bool PointInBoxHalfOpen(double x, double y, double z, double xmin, double ymin, double zmin, double xmax, double ymax,
                        double zmax);
// Strict overlap on every axis.
bool BoxesOverlap(double ax0, double ay0, double az0, double ax1, double ay1, double az1, double bx0, double by0,
                  double bz0, double bx1, double by1, double bz1);
// The environment switches of the remover back to unread.
void SdrResetFeatureRemoverSwitches();
