#pragma once
// NarrowTrianglePincher: removes narrow triangles (slivers) from the model
// mesh of a stitched model. Every triangle whose smallest angle is at most
// the angle threshold (5 degrees, or NarrowTriangleAngleThreshold read once
// per process) and that has a feature edge among its two longer edges offers
// its shortest edge for collapse; the collapses run cheapest first (the cost
// weighs the target's distance from the mover's edges by their lengths) and
// are refused when they would turn a triangle by more than 120 degrees, move
// a protected vertex (on an open, shared or creased edge, or between bodies)
// off its feature line, or not improve the triangle quality. Passes repeat
// (at most 100) until no triangle is worse than 15 degrees or nothing changes.
#include <map>
#include <set>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_refptr.h"

class SdrModel;
class SdrEdge;
class SdrTriangle;
class SdrVertex;
class SdrFacet;
class SdrVertexReplacer;

class NarrowTrianglePincher {
public:
    explicit NarrowTrianglePincher(SdrModel* model) : mModel(model) {}

    bool PinchNarrowTriangles();
    void ProtectVertices();
    void Reset();
    bool ClassifyTriangle(SdrTriangle* t);
    bool IsFeatureEdge(SdrEdge* g) const;
    void AddCollapseCandidates(SdrEdge* g);
    void TryCollapse(SdrVertex* mover, SdrVertex* target, SdrEdge* g);
    bool CollapseCost(SdrVertex* mover, SdrVertex* target, SdrEdge* g, double& cost, double& largest) const;
    bool ProtectedMayMove(SdrVertex* mover, SdrVertex* target) const;
    bool WouldFold(SdrVertex* mover, SdrVertex* target, SdrEdge* g) const;
    bool Decimate();
    bool ReclassifyAround(SdrVertex* v);
    bool PromoteSecondaries();

    // Histogram of the smallest angles of the current pass: at most 2, 5, 10,
    // 15 degrees, and larger.
    const int* Histogram() const { return mHistogram; }
    int CandidateCount() const { return static_cast<int>(mCandidates.size()); }
    bool IsProtected(SdrVertex* v) const { return mProtected.count(v) != 0; }

private:
    // The vertices are held: a candidate may outlive a vertex's place in the mesh.
    struct Candidate {
        bsm::refptr<bsm_point> mover;
        bsm::refptr<bsm_point> target;
        int hash;
    };
    SdrModel* mModel;
    std::multimap<double, Candidate> mCandidates;
    std::set<SdrTriangle*> mUnselected, mPrimary, mSecondary;
    std::set<SdrVertex*> mProtected;
    int mHistogram[5] = {0, 0, 0, 0, 0};
};

// Pinches the model mesh's narrow triangles; true.
bool SdrPinchNarrowTriangles(SdrModel* model);
// The process-wide angle threshold of the pinching, in degrees.
void SdrSetAngleThreshold(double degrees);
double SdrGetAngleThreshold();
// The pre-existing-triangle callback of the pinching: never cancels, never refuses.
bool SdrNoCancelPreexistingTriangle(SdrVertexReplacer* replacer, SdrTriangle* existing, SdrVertex* a, SdrVertex* b,
                                    SdrVertex* c, SdrFacet* facet, bool& refuse);
// The vertex replacement's quality rule: with on, the gains of the smallest
// and the largest angle together must not be negative.
void SdrSetCombinedAngleRule(bool on);
// The ends of the longest side of p, q, r and the opposite point.
void SdrOrderByLongestSide(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrVertex*& apex, SdrVertex*& first,
                           SdrVertex*& second);
