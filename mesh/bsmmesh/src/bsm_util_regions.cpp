// bsm_util: removing the elements on one side of polygons, and making the
// element orientation consistent across a mesh.
#include <deque>
#include <vector>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"

namespace {

// The sign of the polygon's area sum in the x-y plane.
bool PositivelyOriented(const bsm_polygon& poly)
{
    double sum = 0.0;
    const int n = poly.NumPoints();
    for (int i = 0; i < n; ++i) {
        const bsm_point* a = poly.GetPoint(i);
        const bsm_point* b = poly.GetPoint((i + 1) % n);
        sum += a->x() * b->y() - b->x() * a->y();
    }
    return sum > 0.0;
}

bool IsBarrier(const bsm_lineseg* s, bool barrierMode)
{
    return barrierMode ? s->preserved_a != 0 : s->IsPreservedOrFacetBoundary();
}

// Sets (or clears) the mark of every element the flood reaches from the seed
// without crossing a barrier.
bool Flood(bsm_element* seed, bool barrierMode, uint8_t to)
{
    if (!seed || seed->visit == to)
        return true;
    seed->visit = to;
    std::vector<bsm_element*> list{seed};
    for (size_t k = 0; k < list.size(); ++k) {
        bsm_element* e = list[k];
        TAV_ASSERT_TEXT(e != nullptr, "elem != 0");
        for (int i = 0; i < e->NumLineSegs(); ++i) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!s || IsBarrier(s, barrierMode))
                continue;
            for (bsm_element* next : s->elements) {
                TAV_ASSERT_TEXT(next != nullptr, "next_elem != 0");
                if (next && next != e && next->visit != to) {
                    next->visit = to;
                    list.push_back(next);
                }
            }
        }
    }
    return true;
}

} // namespace

bool bsm_util::FloodSetElementFlags(bsm_mesh& mesh, bsm_element* seed, bool barrierMode)
{
    (void)mesh;
    return Flood(seed, barrierMode, 1);
}

bool bsm_util::FloodClearElementFlags(bsm_mesh& mesh, bsm_element* seed, bool barrierMode)
{
    (void)mesh;
    return Flood(seed, barrierMode, 0);
}

bool bsm_util::FloodFromPolygons(bsm_mesh& mesh, const std::vector<bsm_polygon*>& polygons, bool barrierMode,
                                 bool positive)
{
    for (bsm_polygon* poly : polygons) {
        TAV_ASSERT_TEXT(poly != nullptr, "poly != 0");
        if (!poly)
            continue;
        if (poly->NumPoints() < 2)
            return false;
        if (!poly->IsUsable() || PositivelyOriented(*poly) != positive)
            continue;
        for (int i = 0; i + 1 < poly->NumPoints(); ++i) {
            bsm_point* c = mesh.FindNearestPoint(poly->GetPoint(i));
            bsm_point* d = mesh.FindNearestPoint(poly->GetPoint(i + 1));
            bsm_lineseg* s = c && d ? mesh.FindLineSeg(c, d, false) : nullptr;
            if (!s)
                continue;
            if (positive)
                FloodSetElementFlags(mesh, GetRightElementOfEdge(s, *c, *d), barrierMode);
            else
                FloodClearElementFlags(mesh, GetLeftElementOfEdge(s, *c, *d), barrierMode);
        }
    }
    return true;
}

bool bsm_util::RemoveElementsOutsidePositivePolygons(bsm_mesh& mesh, const std::vector<bsm_polygon*>& polygons,
                                                     bool barrierMode)
{
    ClearElementMarks(mesh);
    if (!FloodFromPolygons(mesh, polygons, barrierMode, true))
        return false;
    return UnissueMarkedElements(mesh);
}

bool bsm_util::RemoveElementsInsideNegativePolygons(bsm_mesh& mesh, const std::vector<bsm_polygon*>& polygons,
                                                    bool barrierMode)
{
    SetElementMarks(mesh);
    if (!FloodFromPolygons(mesh, polygons, barrierMode, false))
        return false;
    return UnissueMarkedElements(mesh);
}

bool bsm_util::OrientFromNeighbours(std::deque<bsm_element*> list)
{
    while (!list.empty()) {
        bsm_element* p = list.front();
        list.pop_front();
        if (!p->visit) {
            if (bsm_element* s = FindMarkedNeighbour(p)) {
                int flips = 0;
                if (!AlignOrientation(p, s, flips))
                    TavDebug(L"bsmmesh", 2, L" error in setting node order\n");
                p->visit = 1;
            }
        }
        if (!p->visit)
            continue; // nothing settled it: it hands nothing on (no endless exchange)
        for (int i = 0; i < p->NumLineSegs(); ++i) {
            bsm_lineseg* seg = p->GetLineSeg(static_cast<unsigned>(i));
            if (!seg || seg->NumElements() != 2)
                continue;
            bsm_element* other = seg->OtherElement(p);
            if (other && !other->visit)
                list.push_back(other);
        }
    }
    return true;
}

bool bsm_util::SetNeighbourOrders(bsm_mesh& mesh)
{
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        if (e->visit || !FindMarkedNeighbour(e))
            continue;
        if (!OrientFromNeighbours({e}))
            TavDebug(L"bsmmesh", 2, L" error in setting neighbour orders\n");
    }
    int unsettled = 0;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        unsettled += e->visit == 0;
    return unsettled == 0;
}
