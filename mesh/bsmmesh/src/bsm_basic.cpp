#include "bsmmesh/bsm_basic.h"

#include <algorithm>
#include <cstdarg>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_triangle.h"
#include "bsm_level2_search.h"
#include "bsm_shared_helpers.h"
#include "containers/pointer_map.h"
#include "halvane/Diagnostics.h"

namespace bsm_basic {

namespace {

bool InBox(const bsm_pos& p, const double lo[3], const double hi[3])
{
    return p.x() >= lo[0] && p.x() <= hi[0] && p.y() >= lo[1] && p.y() <= hi[1] && p.z() >= lo[2] && p.z() <= hi[2];
}

struct Counter {
    int errors = 0;
    int verbosity = 0;
    bool stopAtFirst = false; // nothing but the answer is wanted
    bool Done() const { return stopAtFirst && errors > 0; }
    void Error(const wchar_t* format, ...)
    {
        ++errors;
        if (verbosity < 1)
            return;
        va_list args;
        va_start(args, format);
        TavDebugV(L"BsmMesh", 2, format, args);
        va_end(args);
    }
};


// Whether the element has the segment among its edges (a triangle's slots
// read without a virtual call).
bool UsesLineSeg(const bsm_element* e, const bsm_lineseg* s)
{
    if (!e->IsTriangle())
        return e->IndexOfLineSeg(s) >= 0;
    return static_cast<const bsm_triangle*>(e)->bsm_triangle::IndexOfLineSeg(s) >= 0;
}

void CheckSegments(bsm_mesh* mesh, Counter& c)
{
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        if (!s->From || !s->To) {
            c.Error(L"edge %d has a null vertex\n", s->id);
            continue;
        }
        if (s->NumElements() == 0)
            c.Error(L"Edge %d (%d , %d) has no bsm_triangles\n", s->id, PointId(s->From), PointId(s->To));
        for (bsm_element* e : s->elements) {
            if (!e)
                continue;
            if (!UsesLineSeg(e, s))
                c.Error(L"Edge %d (%d , %d) has a tri that does not point back\n", s->id, PointId(s->From), PointId(s->To));
        }
        if (mesh->FindLineSeg(s->From, s->To, false) != s)
            c.Error(L"Edge %d (%d %d) not  found in hash table\n", s->id, PointId(s->From), PointId(s->To));
    }
}

// Whether a point is in the mesh's point tree, remembering every point found
// there: a point is a node of several elements, and the point list asks
// again, while a verification changes nothing in between. A point the tree
// does not hold is never remembered, so each element that uses it still
// finds it missing.
class PointTreeMemo {
public:
    explicit PointTreeMemo(const bsm_mesh* mesh) : mMesh(mesh) { mFound.Reserve(mesh->point_list.size()); }
    bool InTree(bsm_point* p)
    {
        if (mFound.Find(p))
            return true;
        if (!mMesh->IsPointInTree(p))
            return false;
        mFound.Set(p, p);
        return true;
    }

private:
    const bsm_mesh* mMesh;
    pointer_map<bsm_point, bsm_point> mFound;
};

// The nodes and edges of an element as the checks read them: a triangle's
// from its slots, any other element's through its virtual accessors.
struct TriangleSlots {
    static constexpr int kNext[3] = {1, 2, 0};
    const bsm_triangle* t;
    int Count() const { return 3; }
    int Next(int i) const { return kNext[i]; }
    bsm_point* Point(int i) const { return t->P[i]; }
    bsm_lineseg* LineSeg(int i) const { return t->E[i]; }
};

struct ElementSlots {
    const bsm_element* e;
    int n;
    int Count() const { return n; }
    int Next(int i) const { return (i + 1) % n; }
    bsm_point* Point(int i) const { return e->GetPoint(static_cast<unsigned>(i)); }
    bsm_lineseg* LineSeg(int i) const { return e->GetLineSeg(static_cast<unsigned>(i)); }
};

template <class Slots>
void CheckElement(bsm_mesh* mesh, Counter& c, PointTreeMemo& inTree, bsm_element* e, const Slots& slots)
{
    const int n = slots.Count();
    bool nodesOk = true;
    for (int i = 0; i < n; ++i) {
        bsm_point* p = slots.Point(i);
        if (!p) {
            c.Error(L"bsm_triangle has a null point as vertex\n");
            nodesOk = false;
            continue;
        }
        if (p->id < 0)
            c.Error(L"Element %d has a vertex with id<0\n", e->id);
        if (mesh->point_tree && !inTree.InTree(p))
            c.Error(L"Point not in mesh tree\n");
    }
    if (!nodesOk)
        return;
    for (int i = 0; i < n; ++i) {
        bsm_lineseg* s = slots.LineSeg(i);
        if (!s) {
            c.Error(L"Element has null edge\n");
            continue;
        }
        if (!s->JoinsPoints(slots.Point(i), slots.Point(slots.Next(i))))
            c.Error(L"Line segment %d does not match points of the element.\n", i);
        if (std::find(s->elements.begin(), s->elements.end(), e) == s->elements.end())
            c.Error(L"edge %d not connected to element.\n", i);
        if (mesh->check_element_order && s->NumElements() == 2) {
            bsm_element* other = s->OtherElement(e);
            if (other && other->LineSegSense(s) == e->LineSegSense(s))
                c.Error(L"order problems %d\n", i);
        }
    }
    bsm_element* found = n == 3 ? mesh->FindTriangle(slots.Point(0), slots.Point(1), slots.Point(2))
                                : mesh->FindRectangle(slots.Point(0), slots.Point(1), slots.Point(2), slots.Point(3));
    if (found != e)
        c.Error(L"Element %d not found in its table\n", e->id);
    if (!e->facet)
        c.Error(L"Element %d has no bsm_facet\n", e->id);
    else if (!e->has_facet_pos)
        c.Error(L"Element %d has bsm_facet %d but bsm_facet does not have element\n", e->id, e->facet->id);
}

void CheckElements(bsm_mesh* mesh, Counter& c, PointTreeMemo& inTree)
{
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e)) {
        if (e->IsTriangle())
            CheckElement(mesh, c, inTree, e, TriangleSlots{static_cast<const bsm_triangle*>(e)});
        else
            CheckElement(mesh, c, inTree, e, ElementSlots{e, e->NumPoints()});
    }
    for (auto& f : mesh->facet_list)
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            if (e->facet != f.get())
                c.Error(L"bsm_facet %d has element %d. But element does not point back\n", f->id, e->id);
}

void CheckPoints(bsm_mesh* mesh, Counter& c, bool allowFreePoints, PointTreeMemo& inTree)
{
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (mesh->point_tree && !inTree.InTree(p))
            c.Error(L"Point %d not in mesh tree\n", p->id);
        if (p->elem_link) {
            if (p->elem_link->IndexOfPoint(p) < 0)
                c.Error(L"Point(%d) is connected to element(%d), but element is not connected to point ???\n", p->id,
                        p->elem_link->id);
        } else if (!allowFreePoints) {
            c.Error(L"Point %d(%lf,%lf,%lf) is not connected to any element ???\n", p->id, p->x(), p->y(), p->z());
        }
    }
}

template <class Fn>
void ForPointsInBox(bsm_mesh* mesh, const double lo[3], const double hi[3], Fn fn)
{
    if (mesh->point_tree) {
        bsm_point_tree_iterator it = mesh->NewPointTreeIterator();
        mesh->CollectPointsInBox(it, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        for (bsm_point** slot = it.Current(); slot; slot = it.Advance())
            fn(*slot);
        return;
    }
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p))
        if (InBox(*p, lo, hi))
            fn(p);
}

// The padded box of an element.
void ElementBox(bsm_element* e, double pad, double lo[3], double hi[3])
{
    for (int k = 0; k < 3; ++k) {
        lo[k] = 1e300;
        hi[k] = -1e300;
    }
    for (int i = 0; i < e->NumPoints(); ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], (*e->GetPoint(static_cast<unsigned>(i)))[k] - pad);
            hi[k] = std::fmax(hi[k], (*e->GetPoint(static_cast<unsigned>(i)))[k] + pad);
        }
}

// What the level-2 searches share: the points that the box searches see
// (the point tree's, else every point), and whether the near-pair grids may
// stand in for those searches: every point seen is finite and no coordinate
// is so large that the exact tests could overflow, so that only entities
// within the tolerances of each other can give a finding.
struct NearSearch {
    static constexpr double kMaxCoordinate = 1e50;
    std::vector<bsm_point*> seen; // sorted
    bool grids = true;
    double lo[3], hi[3];
    double pad = 0.0;  // the searches' pad, with room for rounding
    double typical = 0.0; // the median segment length

    NearSearch(bsm_mesh* mesh, bool useGrids) : grids(useGrids)
    {
        const double all[2][3] = {{-DBL_MAX, -DBL_MAX, -DBL_MAX}, {DBL_MAX, DBL_MAX, DBL_MAX}};
        ForPointsInBox(mesh, all[0], all[1], [&](bsm_point* p) { seen.push_back(p); });
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        std::vector<const bsm_pos*> positions;
        positions.reserve(seen.size());
        double largest = 0.0;
        for (const bsm_point* p : seen) {
            positions.push_back(p);
            for (int k = 0; k < 3; ++k)
                largest = std::fmax(largest, std::fabs((*p)[k]));
            grids = grids && std::isfinite(p->x()) && std::isfinite(p->y()) && std::isfinite(p->z());
        }
        std::vector<double> lengths;
        for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
            if (!s->From || !s->To)
                continue;
            lengths.push_back(std::sqrt(s->LengthSquared()));
            for (const bsm_point* p : {s->From, s->To})
                for (int k = 0; k < 3; ++k)
                    largest = std::fmax(largest, std::fabs((*p)[k]));
            grids = grids && std::isfinite(s->From->x() + s->From->y() + s->From->z() + s->To->x() +
                                           s->To->y() + s->To->z());
        }
        grids = grids && largest <= kMaxCoordinate;
        bsm_level2::FiniteBox(positions, lo, hi);
        if (!lengths.empty()) {
            auto mid = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
            std::nth_element(lengths.begin(), mid, lengths.end());
            typical = *mid;
        }
        pad = 1000.0 * bsm::MinD + 1e-12 * largest;
    }

    bool Seen(const bsm_point* p) const { return std::binary_search(seen.begin(), seen.end(), p); }
};

// The point against an element that does not use it.
void CheckPointInElement(bsm_mesh* mesh, Counter& c, bsm_element* e, bsm_point* p)
{
    if (e->IndexOfPoint(p) >= 0)
        return;
    int code;
    if (e->IsTriangle()) {
        code = PointInTriangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2), p, false);
        if (code == 2)
            return;
        c.Error(L"Tri %d (%d %d %d) contains pt %d (code %d)\n", e->id, PointId(e->GetPoint(0)),
                PointId(e->GetPoint(1)), PointId(e->GetPoint(2)), p->id, code);
        if (code >= 6)
            return;
    } else {
        code = PointInRectangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2), e->GetPoint(3), p);
        if (code == 2)
            return;
        c.Error(L"Rect %d contains pt %d (code %d)\n", e->id, p->id, code);
        if (code >= 7)
            return;
    }
    if (mesh->verify_callback)
        mesh->verify_callback(mesh, 0, e, nullptr, nullptr, p);
}

// A triangle whose point test answers 2 (outside) for every point farther
// than MinD from its plane: its nodes are apart and finite.
bool PlaneDecides(bsm_element* e)
{
    if (!e->IsTriangle())
        return false;
    const bsm_point* p[3] = {e->GetPoint(0), e->GetPoint(1), e->GetPoint(2)};
    for (int i = 0; i < 3; ++i) {
        const bsm_point* q = p[(i + 1) % 3];
        if (!p[i] || !q || p[i] == q || !(Sqr(*p[i] - *q) >= bsm::MinDSqr))
            return false;
    }
    return true;
}

// The most work the near checks do before they give up on a mesh whose
// entities crowd together by the hundreds (a stack of slivers a hair
// apart, far closer than the search's pad): points weighed against
// elements, pairs of segments sharing cells and, of those, pairs whose
// lines come near. The meshes the mesher and the importers make take up to
// 200,000 weighings, 3.4 million pairs sharing cells and 620,000 near
// pairs, about 300, 300 and 220 an entity at most. A mesh beyond a limit
// is not taken as verified.
uint64_t WeighingLimit(size_t elements) { return std::max<uint64_t>(500'000, 256 * uint64_t{elements}); }
uint64_t CellPairLimit(size_t segments) { return std::max<uint64_t>(2'000'000, 512 * uint64_t{segments}); }
uint64_t NearPairLimit(size_t segments) { return std::max<uint64_t>(1'000'000, 256 * uint64_t{segments}); }

void CheckPointsInElements(bsm_mesh* mesh, Counter& c, const NearSearch& near)
{
    const uint64_t limit = WeighingLimit(mesh->element_list.size());
    uint64_t weighed = 0;
    const double pad = 1000.0 * bsm::MinD;
    bsm_level2::PointGrid grid;
    if (near.grids)
        grid.Build(near.seen, near.lo, near.hi,
                   bsm_level2::PointCellSide(near.lo, near.hi, near.seen.size(), near.typical));
    for (bsm_element* e = mesh->FirstElement(); e && !c.Done(); e = mesh->NextElement(e)) {
        if (weighed > limit) {
            c.Error(L"Points too crowded to check against the elements: more than %llu pairs weighed\n",
                    static_cast<unsigned long long>(limit));
            return;
        }
        double lo[3], hi[3];
        ElementBox(e, pad, lo, hi);
        auto check = [&](bsm_point* p) {
            ++weighed;
            CheckPointInElement(mesh, c, e, p);
        };
        if (near.grids && PlaneDecides(e)) {
            const bsm_vec n = (*e->GetPoint(1) - *e->GetPoint(0)).Cross(*e->GetPoint(2) - *e->GetPoint(0));
            // Looking at the cells of a wide sliver's plane may cost more
            // than the box search.
            if (n.LengthSquared() > 0 && grid.Columns(lo, hi, n) <= near.seen.size()) {
                // Farther than MinD from the plane, the point is outside.
                const bsm_pos& origin = *e->GetPoint(0);
                const double reach = near.pad * n.Length();
                grid.ForNearPlane(lo, hi, origin, n, near.pad, [&](bsm_point* p, const bsm_pos& at) {
                    if (std::fabs((at - origin).Dot(n)) <= reach && InBox(at, lo, hi))
                        check(p);
                });
                continue;
            }
        }
        ForPointsInBox(mesh, lo, hi, check);
    }
}

// Outer and inner cross properly away from their ends; the crossing point is
// set. The inner segment is no longer than the outer one.
bool Crosses(bsm_lineseg* outer, bsm_lineseg* inner, bsm_pos& x, double& mu)
{
    if (inner->From == outer->From || inner->From == outer->To || inner->To == outer->From ||
        inner->To == outer->To)
        return false;
    double dsqr = 0.0;
    return outer->Intersect(*inner, x, mu, dsqr, false) == 4 && bsm::zerotol < mu && mu < 1.0 - bsm::zerotol;
}

void ReportCrossing(bsm_mesh* mesh, Counter& c, bsm_lineseg* outer, bsm_lineseg* inner, const bsm_pos& x, double mu)
{
    c.Error(L"Outer %d (%d %d)<->Inner %d (%d %d) res= %d; mu=%20.16le\n", outer->id, PointId(outer->From),
            PointId(outer->To), inner->id, PointId(inner->From), PointId(inner->To), 4, mu);
    if (mesh->verify_callback) {
        bsm_point crossing(x);
        mesh->verify_callback(mesh, 1, nullptr, outer, inner, &crossing);
    }
}

// Each pair once, the longer (on equal lengths the one of the lower id) as
// the outer segment, the inner one found by its From end: the segments
// whose From end lies in the box around the outer segment.
void CheckCrossingSegmentsInBoxes(bsm_mesh* mesh, Counter& c)
{
    std::unordered_map<const bsm_point*, std::vector<bsm_lineseg*>> onPoint;
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        onPoint[s->From].push_back(s);
        onPoint[s->To].push_back(s);
    }
    const double pad = 1000.0 * bsm::MinD;
    for (bsm_lineseg* outer = mesh->FirstLineSeg(); outer && !c.Done(); outer = mesh->NextLineSeg(outer)) {
        // A segment no longer than the outer one that crosses it has both ends
        // within 1.5 lengths of the outer segment's middle.
        double len = std::sqrt(outer->LengthSquared());
        double half = 1.5 * len + pad;
        bsm_pos mid = *outer->From + (*outer->To - *outer->From) * 0.5;
        double lo[3] = {mid.x() - half, mid.y() - half, mid.z() - half};
        double hi[3] = {mid.x() + half, mid.y() + half, mid.z() + half};
        ForPointsInBox(mesh, lo, hi, [&](bsm_point* m) {
            auto it = onPoint.find(m);
            if (it == onPoint.end())
                return;
            for (bsm_lineseg* inner : it->second) {
                if (inner == outer || inner->From != m) // each inner segment once, from its From end
                    continue;
                if (inner->From == outer->From || inner->From == outer->To || inner->To == outer->From ||
                    inner->To == outer->To)
                    continue; // a common end: no crossing away from the ends
                double innerLen = inner->LengthSquared();
                if (innerLen > outer->LengthSquared() ||
                    (innerLen == outer->LengthSquared() && inner->id < outer->id))
                    continue;
                bsm_pos x;
                double mu = 0.0;
                if (Crosses(outer, inner, x, mu))
                    ReportCrossing(mesh, c, outer, inner, x, mu);
            }
        });
    }
}

// The same pairs from the segment grid: a crossing pair passes within MinD
// of the crossing point on the outer segment, so both are in that point's
// cell, where the pair is taken (it may share other cells as well).
void CheckCrossingSegments(bsm_mesh* mesh, Counter& c, const NearSearch& near)
{
    if (!near.grids) {
        CheckCrossingSegmentsInBoxes(mesh, c);
        return;
    }
    std::vector<bsm_lineseg*> segments;
    std::vector<std::pair<const bsm_pos*, const bsm_pos*>> ends;
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s))
        if (s->From && s->To) {
            segments.push_back(s);
            ends.emplace_back(s->From, s->To);
        }
    bsm_level2::SegmentGrid grid;
    grid.Build(std::move(ends), near.pad);
    // Segments crowded into cells by the hundreds would be paired for minutes.
    const uint64_t limit = CellPairLimit(segments.size());
    if (grid.CellPairs(limit) > limit) {
        c.Error(L"Segments too crowded to check for crossings: more than %llu pairs share cells\n",
                static_cast<unsigned long long>(limit));
        return;
    }
    auto tryPair = [&](bsm_lineseg* outer, bsm_lineseg* inner, uint64_t cell) {
        bsm_pos x;
        double mu = 0.0;
        if (near.Seen(inner->From) && Crosses(outer, inner, x, mu) && grid.Grid().KeyOf(x) == cell)
            ReportCrossing(mesh, c, outer, inner, x, mu);
    };
    const uint64_t nearLimit = NearPairLimit(segments.size());
    uint64_t nearPairs = 0;
    grid.ForPairs([&](uint32_t i, uint32_t j, uint64_t cell) {
        if (++nearPairs > nearLimit) {
            c.Error(L"Segments too crowded to check for crossings: more than %llu near pairs\n",
                    static_cast<unsigned long long>(nearLimit));
            return false;
        }
        bsm_lineseg* a = segments[i];
        bsm_lineseg* b = segments[j];
        const double la = a->LengthSquared(), lb = b->LengthSquared();
        if (lb < la || (lb == la && b->id >= a->id))
            tryPair(a, b, cell);
        if (la < lb || (la == lb && a->id >= b->id))
            tryPair(b, a, cell);
        return !c.Done();
    });
}

void CheckUnpreservedEdges(bsm_mesh* mesh, Counter& c)
{
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        if (s->IsPreservedOrFacetBoundary())
            continue;
        bsm_element* a = s->FirstElement();
        bsm_element* b = s->SecondElement();
        if (!a->IsTriangle() || !b->IsTriangle()) {
            c.Error(L"Unpreserved edge [%d %d] is not bounded by a triangle ?\n", PointId(s->From), PointId(s->To));
            continue;
        }
        bsm_point* q = static_cast<bsm_triangle*>(b)->GetOppositePoint(s);
        bsm_pos f = ProjectPointOntoPlane(*a->GetPoint(0), *a->GetPoint(1), *a->GetPoint(2), *q);
        if ((f - *q).LengthSquared() > bsm::MinDSqr) {
            c.Error(L"Neighbouring elements of unpreserved edge [%d %d] are not coplanar\n", PointId(s->From), PointId(s->To));
            if (mesh->verify_callback)
                mesh->verify_callback(mesh, 2, nullptr, s, nullptr, nullptr);
        }
    }
}

} // namespace

bool VerifyMesh(bsm_mesh* mesh, bool level2, int verbosity, bool allowFreePoints, NearPairs search)
{
    if (!mesh)
        return false;
    Counter c;
    c.verbosity = verbosity;
    // Quiet and unwatched, the first error decides the answer.
    c.stopAtFirst = verbosity < 1 && !mesh->verify_callback;
    CheckSegments(mesh, c);
    PointTreeMemo inTree(mesh);
    CheckElements(mesh, c, inTree);
    CheckPoints(mesh, c, allowFreePoints, inTree);
    if (static_cast<int>(mesh->element_list.size()) != mesh->element_hash.Count())
        c.Error(L"elemlist and elemtable have different lengths (%d %d)\n", static_cast<int>(mesh->element_list.size()),
                mesh->element_hash.Count());
    if (static_cast<int>(mesh->lineseg_list.size()) != mesh->lineseg_hash.Count())
        c.Error(L"edgelist and edgetable have different lengths (%d %d)\n", static_cast<int>(mesh->lineseg_list.size()),
                mesh->lineseg_hash.Count());
    if (level2 && !c.Done()) {
        const NearSearch near(mesh, search == NearPairs::Grids);
        CheckPointsInElements(mesh, c, near);
        if (!c.Done())
            CheckCrossingSegments(mesh, c, near);
        if (mesh->extra_level2_check && !c.Done())
            CheckUnpreservedEdges(mesh, c);
    }
    if (verbosity >= 1)
        TavDebug(L"BsmMesh", 2, L"Verify mesh \"%ls\"(%d pts, %d elems), level %d check, N_Errors= %d, %ls.\n",
                 mesh->name.c_str(), static_cast<int>(mesh->point_list.size()),
                 static_cast<int>(mesh->element_list.size()), level2 ? 2 : 1, c.errors, c.errors ? L"NOT OK" : L"OK");
    return c.errors == 0;
}

bool SetNeighbourOrders(bsm_mesh* mesh)
{
    auto interiorOther = [](bsm_element* e, bsm_lineseg* s) -> bsm_element* {
        return s && s->NumElements() == 2 ? s->OtherElement(e) : nullptr;
    };
    // Orients o like its visited neighbour p across s and marks it visited.
    auto orientLike = [](bsm_element* o, bsm_element* p, bsm_lineseg* s) {
        if (o->LineSegSense(s) == p->LineSegSense(s))
            o->FlipOrientation();
        o->visit = 1;
    };
    // Breadth-first from every visited element: each element is oriented and
    // queued once, when first reached, so the spread is linear in the mesh.
    std::deque<bsm_element*> queue;
    for (bsm_element* start = mesh->FirstElement(); start; start = mesh->NextElement(start)) {
        if (!start->visit)
            continue;
        queue.push_back(start);
        while (!queue.empty()) {
            bsm_element* p = queue.front();
            queue.pop_front();
            for (int i = 0; i < p->NumLineSegs(); ++i) {
                bsm_lineseg* s = p->GetLineSeg(static_cast<unsigned>(i));
                bsm_element* o = interiorOther(p, s);
                if (o && !o->visit) {
                    orientLike(o, p, s);
                    queue.push_back(o);
                }
            }
        }
    }
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e))
        if (!e->visit)
            return false;
    return true;
}

bool WriteStlFile(bsm_mesh* mesh, FILE* file)
{
    if (!file || !mesh)
        return false;
    std::string name(mesh->name.begin(), mesh->name.end());
    for (char& ch : name)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
            ch = '_';
    if (std::fprintf(file, "solid %s\n", name.c_str()) < 0)
        return false;
    auto facet = [file](const bsm_pos& a, const bsm_pos& b, const bsm_pos& c) {
        bsm_vec n = (b - a).Cross(c - a);
        double len = n.Length();
        if (len > 0.0)
            n = n / len;
        std::fprintf(file, "  facet normal %.21le %.21le %.21le\n", n.x(), n.y(), n.z());
        std::fprintf(file, "  outer loop\n");
        for (const bsm_pos* p : {&a, &b, &c})
            std::fprintf(file, "    vertex %.21le %.21le %.21le\n", p->x(), p->y(), p->z());
        std::fprintf(file, "  endloop\n");
        std::fprintf(file, "  endfacet\n");
    };
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e)) {
        facet(*e->GetPoint(0), *e->GetPoint(1), *e->GetPoint(2));
        if (e->IsRectangle())
            facet(*e->GetPoint(0), *e->GetPoint(2), *e->GetPoint(3));
    }
    return std::fprintf(file, "endsolid %s\n", name.c_str()) >= 0;
}

} // namespace bsm_basic
