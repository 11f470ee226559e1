#pragma once
// SdrModelFeatureRemover: small details of a stitched model removed on the
// body meshes while every model vertex keeps standing for its body vertices.
// - AlignBodyVertices moves body vertices that sit away from their model
//   vertex onto it, cheapest first (at most five passes, until a pass changes
//   nothing);
// - DecimateGlobalEdges collapses short model edges by moving, in every body
//   mesh, the body vertices of one end onto those of the other, cheapest
//   first; a collapse is a candidate only while the largest distance a body
//   surface moves stays within the smallest defeature length of the bodies
//   (a length compared with a length).
// The cost of moving a body vertex is the weighted squared deviation of its
// surface (its edges for a sheet body); the cost of a collapse is the sum over
// the body edges of the model edge. Candidates whose vertices have left their
// mesh are passed over. Messages go to the debug log ("SdrIM", level 2).
#include <map>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_refptr.h"

class SdrModel;
class SdrVertex;
class SdrEdge;

class SdrModelFeatureRemover {
public:
    explicit SdrModelFeatureRemover(SdrModel* model) : mModel(model) {}

    bool AlignBodyVertices();
    bool CollectUnalignedBodyVertices();
    bool AlignCandidates();

    bool DecimateGlobalEdges();
    int CollectGlobalEdgeCandidates();
    bool CollapseGlobalEdges(int pass);
    // The cost of moving the body vertices of R onto those of K along the
    // model edge (-1 without a link); weight, the smallest defeature length of
    // the bodies and the largest squared distance moved come out too.
    double GlobalEdgeCost(SdrEdge* edge, SdrVertex* remove, SdrVertex* keep, double& weight, double& smallest,
                          double& largest);
    bool CanCollapseInBodies(SdrEdge* edge, SdrVertex* remove, SdrVertex* keep);
    // Replaces, in every body mesh, the body vertex of R by that of K; throws
    // when a replacement fails.
    bool DecimateAllBodyEdges(SdrEdge* edge, SdrVertex* remove, SdrVertex* keep);
    int UnissuePendingVertices();

    int CandidateCount() const { return static_cast<int>(mCandidates.size()); }
    // Adds a candidate (for the walks above and for tests).
    void AddCandidate(double cost, SdrVertex* move, SdrVertex* onto);

private:
    struct Record {
        bsm::refptr<bsm_point> move, onto;
    };
    // The cheapest candidate (equal costs in insertion order), taken out; false when none.
    bool TakeCheapest(double& cost, Record& record);

    SdrModel* mModel;
    std::multimap<double, Record> mCandidates;
};

// Aligns the body vertices of the model with their model vertices; the
// model-edge decimation is not run. Always true.
bool SdrDecimateSmallDetails(SdrModel* model);
