#pragma once
// The detection of thin parallel layers in a model: all planar facets of all
// bodies (a facet's planarity state, else the curvature its face gave it, else
// decided within the stitch distance when first needed) are grouped by their normal direction (either orientation); within a
// group, every pair of large facets (at least 5 % of the largest face of the
// model's tight box) facing each other across a gap between the stitch
// tolerance and the gap threshold (1 % of the box's largest extent) adds
// min(mean edge length) / gap x min(area) to a total; the total over the box
// face area is the gap metric. SdrModel::DetectLayerFacets compares it with the
// threshold (500, or GapMetricSelectionThreshold) and, above it, marks the
// model for classic stitching. Every group leaves an SdrLayerSet in the model.
//
// The stack collector (CollectAllStacks) cuts each group into stacks of
// facets overlapping in the group's plane at increasing distance; with
// ReportSets it is an operation that stands ready for callers, the pipeline
// does not use it.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bsmmesh/bsm_point.h"

class SdrModel;
class SdrFacet;

// The order of facets by their normal: parallel normals (either orientation,
// components within 1e-6) are equivalent; others compare their canonical
// normals (the largest component made positive) component by component.
struct SdrFacetNormalLess {
    bool operator()(SdrFacet* a, SdrFacet* b) const;
};
// A normal with the sign that makes its deciding component positive.
bsm_vec SdrCanonicalNormal(const bsm_vec& n);

// A stack of facets overlapping in the group's plane.
struct FacetStack {
    std::vector<SdrFacet*> facets;
    std::vector<double> wLocations;
    bsm_vec uvMin{0, 0, 0}, uvMax{0, 0, 0};
    double wMin = 0.0, wMax = 0.0;
    int nw = 0;
    // Appends w unless an entry lies within tol of it.
    void AddWLocation(double w, double tol);
};

// One group of parallel facets with its frame.
class ParallelFacetStacker {
public:
    bool ChooseUVFrame(double tol);
    bool SortFacets();
    bool CollectStacks();
    bool CollectOneStack(FacetStack& stack);
    bool HasSubstantialOverlap(const bsm_vec& boxMin, const bsm_vec& boxMax, const bsm_vec& facetMin,
                               const bsm_vec& facetMax) const;
    static bool ExpandBox(bsm_vec& boxMin, bsm_vec& boxMax, const bsm_vec& facetMin, const bsm_vec& facetMax);
    bool LogStacks() const;

    bool verbose = false;
    double wSlackRatio = 0.05;
    double overlapRatio = 0.75;
    int minWLocations = 4;
    double tolSquared = 0.0, tol = 0.0;
    std::vector<SdrFacet*> facets;
    bsm_vec u{-10, -10, -10}, v{-10, -10, -10}, w{-10, -10, -10};
    bsm_pos origin{0, 0, 0};
    std::map<SdrFacet*, bsm_vec> uvwMin, uvwMax;
    std::multimap<double, SdrFacet*> byW;
    std::vector<FacetStack> stacks;
    bsm_vec boxMin{0, 0, 0}, boxMax{0, 0, 0};
    double firstW = 0.0, lastW = 0.0;
};

class ParallelLayerDetector {
public:
    explicit ParallelLayerDetector(SdrModel* model);
    ~ParallelLayerDetector();
    ParallelLayerDetector(const ParallelLayerDetector&) = delete;
    ParallelLayerDetector& operator=(const ParallelLayerDetector&) = delete;

    void Detect();
    void ComputeGapThreshold();
    void ComputeGapMetric();
    bool VerifyGroups();
    void CollectAllStacks();
    bool ReportSets(unsigned minFacets);
    void SetGroups(std::vector<std::unique_ptr<ParallelFacetStacker>> list);

    SdrModel* model;
    bool verbose = false;
    double parallelTol = 1e-6;
    std::multiset<SdrFacet*, SdrFacetNormalLess> byNormal;
    std::vector<std::unique_ptr<ParallelFacetStacker>> groups;
    std::map<SdrFacet*, double> meanEdgeLength;
    double gapThreshold = 0.0;
    double boxFaceArea = 0.0;
    double gapMetric = 0.0;
};

// The process-wide threshold of the gap metric (500 until
// GapMetricSelectionThreshold sets it); SdrResetLayerDetectionState puts it back.
double SdrGapMetricThreshold();
void SdrResetLayerDetectionState();
