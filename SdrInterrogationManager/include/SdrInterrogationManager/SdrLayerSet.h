#pragma once
// SdrLayerSet: one group of parallel planar facets of a model, as the layered
// facet detection leaves it in the model: the group's frame (normal w first,
// then u and v), the face ids of its facets' cofacets in ascending position
// along w (duplicates kept), each face's position along w (that of its last
// facet visited) and the gap threshold of the detection.
#include <map>
#include <vector>

#include "bsmmesh/bsm_point.h"

class SdrFacet;

struct SdrLayerSet {
    std::vector<int> faceIds;
    bsm_vec w{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
    std::map<int, double> faceW;
    double gapThreshold = 0.0;

    // Appends the face id of each cofacet of the facet and records w for it.
    void AddFacetFaces(SdrFacet* facet, double wValue);
};
