#pragma once

// Small helpers shared by the sources of the mesh core (private to them).

#include "bsmmesh/bsm_base.h"
#include <vector>

#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_triangle.h"
#include "containers/prefetch.h"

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

// Asks for the lines of a point that hold its mark, id, position and list
// flag (two lines at most).
inline void FetchPointLines(const bsm_point* p)
{
    containers::FetchLine(&p->mark);
    containers::FetchLine(&p->has_list_pos);
}

// Asks for every line a triangle's bytes meet (or those of as many bytes of
// another element); a pool block need not start a line.
inline void FetchElementLines(const bsm_element* e)
{
    const char* at = reinterpret_cast<const char*>(e);
    for (size_t line = 0; line < sizeof(bsm_triangle); line += 64)
        containers::FetchLine(at + line);
    containers::FetchLine(at + sizeof(bsm_triangle) - 1);
}

// Asks for the lines of a segment that hold its ends and its elements.
inline void FetchSegmentLines(const bsm_lineseg* s)
{
    containers::FetchLine(&s->From);
    containers::FetchLine(reinterpret_cast<const char*>(&s->elements) + sizeof(s->elements) - 1);
}

// Before step i of a flood over elements (a breadth-first queue, elementOf(j)
// its element j): asks for the element of step i + 12, the segments of the
// element of step i + 8 and the elements beside them (whose marks and facets
// the step reads) of step i + 4, so that the steps of a large flood, which
// meet their elements and segments far apart in memory, overlap their waits
// for it.
template <class ElementOf>
inline void FetchFloodAhead(size_t i, size_t n, ElementOf&& elementOf)
{
    if (i + 12 < n)
        FetchElementLines(elementOf(i + 12));
    if (i + 8 < n) {
        const bsm_element* e = elementOf(i + 8);
        if (e->IsTriangle())
            for (const bsm_lineseg* s : static_cast<const bsm_triangle*>(e)->E)
                if (s)
                    FetchSegmentLines(s);
    }
    if (i + 4 < n) {
        const bsm_element* e = elementOf(i + 4);
        if (e->IsTriangle())
            for (const bsm_lineseg* s : static_cast<const bsm_triangle*>(e)->E)
                if (s)
                    for (const bsm_element* o : s->elements)
                        containers::FetchLine(o);
    }
}
