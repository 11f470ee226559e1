#pragma once
// Small records and helpers that the editing algorithms of the model mesh
// library share: planned triangles, edges by their ends, the triangles on an
// edge.
#include <vector>

#include "SdrMesh/SdrFacet.h"
#include "SdrMesh/SdrTriangle.h"
#include "SdrMesh/SdrVertex.h"

// A triangle to be made: three vertices in node order and its facet.
struct SdrNewTriangle {
    SdrVertex* v[3] = {nullptr, nullptr, nullptr};
    SdrFacet* facet = nullptr;
};

// An edge by its two ends (not issued).
struct SdrEdgeEnds {
    SdrVertex* from = nullptr;
    SdrVertex* to = nullptr;
    bool Joins(const SdrVertex* a, const SdrVertex* b) const
    {
        return (from == a && to == b) || (from == b && to == a);
    }
    bool operator==(const SdrEdgeEnds& o) const { return from == o.from && to == o.to; }
};

// The model triangles that use the edge, in the edge's order.
inline std::vector<SdrTriangle*> SdrTrianglesOn(const bsm_lineseg* e)
{
    std::vector<SdrTriangle*> out;
    for (bsm_element* x : e->elements)
        if (SdrTriangle* t = SdrAsTriangle(x))
            out.push_back(t);
    return out;
}

// The point's id, -1 for null (for the traces).
inline int SdrPointId(const bsm_point* p) { return p ? p->id : -1; }
