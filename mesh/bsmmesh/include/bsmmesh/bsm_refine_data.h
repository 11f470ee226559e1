#pragma once
// bsm_refine_data: one pending refinement point of a mesh: a position and,
// optionally, the facet in which it must be inserted (null: any facet).
// Reference counted; the mesh's refinement list holds one reference while the
// point is pending.
#include "bsmmesh/bsm_facet.h"
#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_refptr.h"

class bsm_refine_data : public bsm::MRefCount {
public:
    bsm_refine_data(double px, double py, double pz, bsm_facet* f) : x(px), y(py), z(pz), facet(f) {}
    bsm_point GetPosition() const { return bsm_point(x, y, z); }

    double x, y, z;
    bsm::refptr<bsm_facet> facet;
};
