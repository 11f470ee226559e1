#pragma once

// Small helpers shared by the sources of the mesh core (private to them).

#include "bsmmesh/bsm_base.h"
#include <vector>

#include "bsmmesh/bsm_point.h"

// The squared length of a vector.
inline double Sqr(const bsm_vec& v) { return v.Dot(v); }

// An entity's id for log lines, -1 for none.
inline int Id(const bsm_base* b) { return b ? b->id : -1; }

// Twice the vector area of the closed polygon through the positions
// (Newell's formula): its normal by the polygon's turning sense.
inline bsm_vec NewellNormal(const std::vector<bsm_pos>& points)
{
    bsm_vec normal(0, 0, 0);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const bsm_pos& a = points[i];
        const bsm_pos& b = points[(i + 1) % n];
        normal = normal + bsm_vec((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                                  (a.x() - b.x()) * (a.y() + b.y()));
    }
    return normal;
}
