// bsm_initial_mesher: making crossing input polygons share vertices, removing
// the super hull, and tying every closed polygon to the facets it encloses.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <typeinfo>

#include "bsm_id_pairs.h"
#include "bsm_shared_helpers.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {


// The crossing positions that the intersection callback collects.
std::vector<bsm_pos> g_crossings;

void CollectInputCrossing(bsm_mesh*, int kind, bsm_element*, bsm_lineseg* a, bsm_lineseg* b, bsm_point* point)
{
    if (kind != 1 || !a || !b || !point)
        return;
    if (a->NumElements() != 0 || b->NumElements() != 0)
        return;
    if (!a->ContainsPointInside(*point) || !b->ContainsPointInside(*point))
        return;
    g_crossings.push_back(*point);
}

// fmin and fmax as the C library gives them (the smaller or larger of two
// values; a NaN loses to a number), without the call.
inline double MinOf(double a, double b) { return (a < b || b != b) ? a : b; }
inline double MaxOf(double a, double b) { return (a > b || b != b) ? a : b; }

// Whether two bare sides (polygon sides between mesh points: the segments
// without elements the snapping issues, or would issue) may cross as the
// level-2 verification reports and CollectInputCrossing keeps a crossing:
// every pair of them whose boxes meet within MinD is tested as the
// verification tests it (the longer one, or of two as long the one with the
// smaller id, intersected with the other; no shared end; a proper crossing
// strictly inside both). False means the verification's crossings would give
// the callback none; true, that it has to run.
//
// The pairs are found through square cells of about twice the sides' mean
// extent (polygon sides lie along curves: cells sized to the sides, not to
// the area, hold a few each): a side is entered in every cell its box meets,
// the entries are grouped by cell, and two sides whose boxes meet are tested
// once, in the cell of the lower corner of where they meet (a cell both are
// entered in). A side whose box meets many cells is tested against every
// side instead.
bool MayHaveCrossings(const std::vector<bsm_initial_mesher::BareSide>& sides)
{
    struct Box {
        double lo[3], hi[3];
    };
    const size_t n = sides.size();
    if (n < 2)
        return false;
    std::unique_ptr<Box[]> boxes(new Box[n]);
    // Two sides that cross within MinD have points within MinD of each
    // other; twice that covers the rounding of the crossing's parameters.
    const double pad = 2.0 * bsm::MinD;
    double all[4] = {0, 0, 0, 0}; // the boxes' box in x and y
    double extents = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const bsm_pos& a = *sides[i].from;
        const bsm_pos& b = *sides[i].to;
        Box& box = boxes[i];
        const double ax = a.x(), ay = a.y(), az = a.z(), bx = b.x(), by = b.y(), bz = b.z();
        box.lo[0] = MinOf(ax, bx) - pad, box.hi[0] = MaxOf(ax, bx) + pad;
        box.lo[1] = MinOf(ay, by) - pad, box.hi[1] = MaxOf(ay, by) + pad;
        box.lo[2] = MinOf(az, bz) - pad, box.hi[2] = MaxOf(az, bz) + pad;
        if (i == 0) {
            all[0] = box.lo[0], all[1] = box.lo[1], all[2] = box.hi[0], all[3] = box.hi[1];
        } else {
            all[0] = MinOf(all[0], box.lo[0]), all[1] = MinOf(all[1], box.lo[1]);
            all[2] = MaxOf(all[2], box.hi[0]), all[3] = MaxOf(all[3], box.hi[1]);
        }
        extents += MaxOf(box.hi[0] - box.lo[0], box.hi[1] - box.lo[1]);
    }
    auto boxesMeet = [&boxes](size_t i, size_t j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        return !(b.lo[0] > a.hi[0] || b.hi[0] < a.lo[0] || b.lo[1] > a.hi[1] || b.hi[1] < a.lo[1] ||
                 b.lo[2] > a.hi[2] || b.hi[2] < a.lo[2]);
    };
    // Two sides whose boxes meet.
    auto crossWhereBoxesMeet = [&](size_t i, size_t j) {
        const bsm_initial_mesher::BareSide* outer = &sides[i];
        const bsm_initial_mesher::BareSide* inner = &sides[j];
        if (inner->from == outer->from || inner->from == outer->to || inner->to == outer->from ||
            inner->to == outer->to)
            return false;
        const double lo = outer->from->SqrDistanceTo(*outer->to), li = inner->from->SqrDistanceTo(*inner->to);
        if (li > lo || (li == lo && inner->id < outer->id))
            std::swap(outer, inner);
        const bsm_lineseg o(outer->from, outer->to), in(inner->from, inner->to);
        bsm_pos x;
        double mu = 0.0, dsqr = 0.0;
        return o.Intersect(in, x, mu, dsqr, false) == 4 && bsm::zerotol < mu && mu < 1.0 - bsm::zerotol &&
               o.ContainsPointInside(x) && in.ContainsPointInside(x);
    };
    auto mayCross = [&](size_t i, size_t j) { return boxesMeet(i, j) && crossWhereBoxesMeet(i, j); };
    // The cell side: twice the mean extent, and no more than 2^30 cells
    // along either axis (nor a zero or undefined side).
    const double width = all[2] - all[0], height = all[3] - all[1];
    double side = 2.0 * extents / static_cast<double>(n);
    const double span = MaxOf(width, height);
    if (!(side > 0.0) || !(span / side < 1073741824.0))
        side = span > 0.0 ? span / 1073741824.0 : 1.0;
    if (!(side > 0.0))
        side = 1.0;
    const double scale = 1.0 / side;
    // The scaled offset clamped to [0, 2^30], a NaN to 2^30: a minimum and
    // a maximum as MinOf and MaxOf give them here, without their NaN tests.
    auto cell = [scale](double v, double lo) {
        const double t = (v - lo) * scale;
        const double below = t < 1073741824.0 ? t : 1073741824.0;
        return static_cast<uint32_t>(below > 0.0 ? below : 0.0);
    };
    constexpr uint64_t kManyCells = 64;
    // A large side's range starts at kLarge.
    constexpr uint32_t kLarge = UINT32_MAX;
    // A cell's key: y above x (both at most 2^30).
    auto cellOf = [](uint32_t x, uint32_t y) { return uint64_t(y) << 31 | x; };
    // The entries grouped by a hash of their cell, sides in order within a
    // group (a group may hold more than one cell; only entries of one cell
    // make pairs): the groups are counted as the sides' cell ranges are
    // found, then the entries placed.
    struct Entry {
        uint64_t cell;
        uint32_t side;
    };
    int bits = 1;
    while (bits < 40 && (size_t(1) << bits) < 2 * n)
        ++bits;
    const size_t groups = size_t(1) << bits;
    auto groupOf = [bits](uint64_t c) { return static_cast<size_t>((c * 0x9E3779B97F4A7C15ull) >> (64 - bits)); };
    std::vector<uint32_t> groupEnd(groups + 1, 0); // the groups' ends, once placed
    std::unique_ptr<std::array<uint32_t, 4>[]> range(new std::array<uint32_t, 4>[n]); // x0, x1, y0, y1
    std::vector<uint32_t> large;
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        const Box& b = boxes[i];
        auto& r = range[i];
        r = {cell(b.lo[0], all[0]), cell(b.hi[0], all[0]), cell(b.lo[1], all[1]), cell(b.hi[1], all[1])};
        const uint64_t cells = uint64_t(r[1] - r[0] + 1) * (r[3] - r[2] + 1);
        if (cells > kManyCells) {
            r[0] = kLarge;
            large.push_back(static_cast<uint32_t>(i));
            continue;
        }
        count += cells;
        for (uint32_t y = r[2]; y <= r[3]; ++y)
            for (uint32_t x = r[0]; x <= r[1]; ++x)
                ++groupEnd[groupOf(cellOf(x, y)) + 1];
    }
    auto isLarge = [&range](size_t i) { return range[i][0] == kLarge; };
    for (size_t g = 1; g <= groups; ++g)
        groupEnd[g] += groupEnd[g - 1];
    std::unique_ptr<Entry[]> entries(new Entry[count]);
    for (size_t i = 0; i < n; ++i) {
        const auto& r = range[i];
        if (r[0] == kLarge)
            continue;
        const auto side = static_cast<uint32_t>(i);
        for (uint32_t y = r[2]; y <= r[3]; ++y)
            for (uint32_t x = r[0]; x <= r[1]; ++x) {
                const uint64_t c = cellOf(x, y);
                entries[groupEnd[groupOf(c)]++] = {c, side};
            }
    }
    for (size_t g = 0, begin = 0; g < groups; begin = groupEnd[g], ++g) {
        const size_t stop = groupEnd[g];
        for (size_t u = begin; u + 1 < stop; ++u)
            for (size_t v = u + 1; v < stop; ++v) {
                if (entries[u].cell != entries[v].cell)
                    continue;
                const uint32_t i = entries[u].side, j = entries[v].side;
                // Sides with a shared end (neighbours along a loop: most
                // pairs of a cell) never cross; most other pairs of a cell
                // have boxes apart; of the rest, the pair is tested in the
                // cell of the lower corner of where the two boxes meet.
                const bsm_initial_mesher::BareSide& a = sides[i];
                const bsm_initial_mesher::BareSide& b = sides[j];
                if (a.from == b.from || a.from == b.to || a.to == b.from || a.to == b.to || !boxesMeet(i, j))
                    continue;
                const uint64_t corner = cellOf(std::max(range[i][0], range[j][0]), std::max(range[i][2], range[j][2]));
                if (corner == entries[u].cell && crossWhereBoxesMeet(i, j))
                    return true;
            }
    }
    for (size_t k = 0; k < large.size(); ++k)
        for (size_t j = 0; j < n; ++j)
            if (j != large[k] && (!isLarge(j) || j > large[k]) && mayCross(large[k], j))
                return true;
    return false;
}

// The bare segments of the mesh (the polygon sides the snapping issued), in
// list order, for MayHaveCrossings.
bool MayHaveInputCrossings(bsm_mesh* mesh)
{
    std::vector<bsm_initial_mesher::BareSide> sides;
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s))
        if (s->NumElements() == 0 && s->From && s->To)
            sides.push_back({s->From, s->To, s->id});
    return MayHaveCrossings(sides);
}

} // namespace

bool bsm_initial_mesher::FixInputPolygons()
{
    if (std::getenv("SkipFixInputPolygons")) {
        TavDebug(L"BsmMesh", 2, L"  Env Skips Fixing input polygons\n");
        return true;
    }
    CheckPolygons();
    // The snapping's segments (the polygon sides between mesh points, which
    // hold no element) serve only to find crossings of the input, and
    // without crossings they leave again unseen at the end of the repair. A
    // plain mesh that nobody listens to keeps them back: their crossings are
    // looked for among the sides themselves, and only where two may cross
    // are they issued, as the snapping would have issued them (the same
    // segments, ids and order: no segment is issued in between).
    m_keepSides = typeid(*m_mesh) == typeid(bsm_mesh) && !m_mesh->HasBulletinBoard();
    m_keptSides.clear();
    SnapPolygonsToMesh(false);
    const bool kept = m_keepSides;
    m_keepSides = false;
    m_progress.SetPercent(5);
    if (m_progress.IsAborted())
        return IssueKeptSides() && false;
    SetManufTolRatio(1.0);
    bool noCrossings = false;
    if (kept) {
        std::vector<BareSide> sides;
        for (bsm_lineseg* s = m_mesh->FirstLineSeg(); s; s = m_mesh->NextLineSeg(s))
            if (s->NumElements() == 0 && s->From && s->To)
                sides.push_back({s->From, s->To, s->id});
        int32_t id = bsm::NextLineSegId();
        for (const auto& [a, b] : m_keptSides)
            sides.push_back({a, b, id++});
        noCrossings = !MayHaveCrossings(sides);
        if (noCrossings)
            TavDebug(L"BsmMesh", 2, L"    Added 0 pts. Found 0 Xsections\n");
        else
            IssueKeptSides();
    }
    if (!noCrossings && FindInputIntersections(true) > 0) {
        m_progress.SetPercent(10);
        InsertMeshPointsOnPolygonEdges();
        DeleteUnusedLineSegs();
        SnapPolygonsToMesh(true);
        FindInputIntersections(false);
    } else {
        m_progress.SetPercent(10);
        TavDebug(L"BsmMesh", 2, L"  No intersections detected. No changes needed.\n");
    }
    if (m_progress.IsAborted())
        return IssueKeptSides() && false;
    m_progress.SetPercent(15);
    RemovePolygonHangingEdges();
    if (!CheckInputSelfIntersections() || m_progress.IsAborted())
        return IssueKeptSides() && false;
    m_progress.SetPercent(25);
    g_crossings.clear();
    DeleteUnusedLineSegs();
    RetireKeptSides();
    m_progress.SetPercent(30);
    return !m_polygons.empty();
}

bool bsm_initial_mesher::IssueKeptSides()
{
    for (const auto& [a, b] : m_keptSides)
        if (!m_mesh->IssueLineSeg(a, b))
            TavDebug(L"BsmMesh", 1, L"      Lineseg is NULL? [%d %d]\n", a->id, b->id);
    m_keptSides.clear();
    return true;
}

void bsm_initial_mesher::RetireKeptSides()
{
    // Each kept side stands for a segment issued by the snapping and
    // unissued as unused: it took an id and changed the mesh twice.
    for (size_t i = 0; i < m_keptSides.size(); ++i)
        bsm::TakeLineSegId();
    m_mesh->change_count += 2 * static_cast<int32_t>(m_keptSides.size());
    m_keptSides.clear();
}

bool bsm_initial_mesher::SnapPolygonsToMesh(bool verbose)
{
    // The sides kept back so far, by their ends' ids (each side once, as the
    // mesh's segment hash would hold it).
    bsm_id_pair_map keptPairs;
    size_t points = 0;
    for (const auto& poly : m_polygons)
        points += poly->points.size();
    m_snappedById.clear();
    m_snappedById.reserve(points);
    m_snappedIdBase = bsm::NextPointId();
    // A side is new when it ends at the point issued for this input point,
    // or starts at the one issued for the input point before and does not
    // go back along the side before (the only side that point has). The
    // pairs are made from the sides kept so far only when another side
    // comes: most input has none (the closing side of a loop starts at
    // the point issued for the one before).
    const size_t keptBefore = m_keptSides.size();
    bool pairsMade = false;
    auto keep = [&](bsm_point* a, bsm_point* b, bool isNew) {
        if (!pairsMade) {
            if (isNew) {
                m_keptSides.emplace_back(a, b);
                return;
            }
            pairsMade = true;
            keptPairs.Reserve(points);
            for (size_t i = keptBefore; i < m_keptSides.size(); ++i)
                keptPairs.Insert(m_keptSides[i].first->id, m_keptSides[i].second->id);
        }
        if (keptPairs.Insert(a->id, b->id))
            m_keptSides.emplace_back(a, b);
    };
    // Each polygon point's search starts from the leaf of the one before
    // (the next point along the polygon lies close by).
    TreeSearch search;
    for (auto& poly : m_polygons) {
        bool wasClosed = poly->IsClosed();
        bsm_point* previous = nullptr;
        bsm_point* beforePrevious = nullptr;
        bool previousIssued = false;
        int k = 0;
        const auto& pts = poly->points;
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i + 8 < pts.size())
                m_located.Prefetch(pts[i + 8].get());
            const auto& p = pts[i];
            ++k;
            bsm_point* q = MatchingMeshPoint(*p, search);
            bool issuedNow = false;
            if (!q || !IsSamePoint(*q, *p)) {
                if (verbose)
                    TavDebug(L"BsmMesh", 1, L"  %d::%d [%le %le %le] Why no snap??\n", poly->Serial(), k, p->x(),
                             p->y(), p->z());
                // Nothing lies within the matching distance, which is at
                // least MinD: the reuse search would find nothing either.
                // The point goes into the leaf the search ended in, and
                // the next search starts there.
                q = m_mesh->IssueSearchedPoint(p->x(), p->y(), p->z(), search.leaf, search.searched);
                issuedNow = q != nullptr;
            }
            if (!q) {
                TavDebug(L"BsmMesh", 1, L"  %d::%d NULL??\n", poly->Serial(), k);
                continue;
            }
            p->SetXYZ(q->x(), q->y(), q->z());
            p->id = -q->id;
            // A point issued by this snapping is found again by its id (see
            // LocatedInput); only one snapped to a point there before is
            // noted by its address.
            if (q->id >= m_snappedIdBase) {
                const auto at = static_cast<size_t>(q->id - m_snappedIdBase);
                if (at >= m_snappedById.size())
                    m_snappedById.resize(std::max(at + 1, 2 * m_snappedById.size()), nullptr);
                m_snappedById[at] = q;
            } else {
                m_located.Set(p.get(), q);
            }
            // While the sides are kept back no segment is issued: a point
            // issued by this snapping has none.
            if (previous && previous != q &&
                ((m_keepSides && (q->id >= m_snappedIdBase || previous->id >= m_snappedIdBase)) ||
                 !m_mesh->FindLineSeg(previous, q, false))) {
                if (m_keepSides)
                    keep(previous, q, issuedNow || (previousIssued && q != beforePrevious));
                else if (!m_mesh->IssueLineSeg(previous, q))
                    TavDebug(L"BsmMesh", 1, L"      Lineseg is NULL? [%d %d]\n", previous->id, q->id);
            }
            if (previous != q) {
                beforePrevious = previous;
                previousIssued = issuedNow;
            }
            previous = q;
        }
        poly->UpdateOpenEnds();
        if (wasClosed && !poly->IsClosed()) {
            TavDebug(L"BsmMesh", 1, L" Polygon %d: Snapping opened it. Closing it explicitly.\n", poly->Serial());
            bsm_pos first = *poly->FirstPoint();
            int firstId = poly->FirstPoint()->id;
            poly->AddPoint(&first);
            poly->LastPoint()->id = firstId;
        }
    }
    return true;
}

int bsm_initial_mesher::FindInputIntersections(bool addPoints)
{
    g_crossings.clear();
    // The verification of a whole mesh is only needed where two bare
    // segments cross; input without crossings (most input) is told apart
    // by a sweep over the segments' boxes.
    if (!MayHaveInputCrossings(m_mesh)) {
        TavDebug(L"BsmMesh", 2, L"    Added 0 pts. Found 0 Xsections\n");
        return 0;
    }
    bsm_verify_fn saved = m_mesh->verify_callback;
    m_mesh->verify_callback = &CollectInputCrossing;
    bsm_basic::VerifyMesh(m_mesh, true, 0, true);
    m_mesh->verify_callback = saved;
    int added = 0;
    if (addPoints)
        for (const bsm_pos& x : g_crossings) {
            size_t before = m_mesh->point_list.size();
            if (m_mesh->IssuePoint(x.x(), x.y(), x.z(), true, false) && m_mesh->point_list.size() > before)
                ++added;
        }
    TavDebug(L"BsmMesh", 2, L"    Added %d pts. Found %d Xsections\n", added, static_cast<int>(g_crossings.size()));
    int issued = addPoints ? static_cast<int>(g_crossings.size()) : 0;
    g_crossings.clear();
    return issued;
}

bool bsm_initial_mesher::InsertMeshPointsOnPolygonEdges()
{
    for (auto& poly : m_polygons)
        for (size_t i = 0; i + 1 < poly->points.size(); ++i) {
            bsm_point* a = poly->points[i].get();
            bsm_point* b = poly->points[i + 1].get();
            if (a != b)
                InsertMeshPointsOnPolygonEdge(a, b, poly.get(), i);
        }
    return true;
}

bool bsm_initial_mesher::InsertMeshPointsOnPolygonEdge(bsm_point* from, bsm_point* to, bsm_polygon* polygon,
                                                       size_t index)
{
    if ((*to - *from).LengthSquared() < bsm::MinDSqr)
        return true;
    const double pad = 10.0 * bsm::MinD;
    bsm_point_tree_iterator it = m_mesh->NewPointTreeIterator();
    m_mesh->CollectPointsInBox(it, std::fmin(from->x(), to->x()) - pad, std::fmin(from->y(), to->y()) - pad,
                               std::fmin(from->z(), to->z()) - pad, std::fmax(from->x(), to->x()) + pad,
                               std::fmax(from->y(), to->y()) + pad, std::fmax(from->z(), to->z()) + pad);
    bsm_lineseg edge(from, to);
    std::vector<bsm_point*> found;
    for (bsm_point** slot = it.Current(); slot; slot = it.Advance())
        found.push_back(*slot);
    for (bsm_point* b : found) {
        if ((*b - *from).LengthSquared() <= bsm::MinDSqr || (*b - *to).LengthSquared() <= bsm::MinDSqr)
            continue;
        double mu = 0.0;
        bsm_pos foot = edge.ProjectPoint(*b, mu);
        if (mu < 0.0 || mu > 1.0 || (foot - *from).LengthSquared() <= bsm::MinDSqr || (foot - *to).LengthSquared() <= bsm::MinDSqr)
            continue;
        if (!IsSamePoint(*b, foot))
            continue;
        // Insert a copy after `from`, before the first following entry at least as far from it.
        double d = (*b - *from).LengthSquared();
        size_t at = index + 1;
        while (at < polygon->points.size() && polygon->points[at].get() != to &&
               (*polygon->points[at] - *from).LengthSquared() < d)
            ++at;
        auto* copy = new bsm_point(*b);
        copy->id = -b->id;
        polygon->points.insert(polygon->points.begin() + static_cast<long>(at), bsm::refptr<bsm_point>(copy));
    }
    return true;
}

bool bsm_initial_mesher::RemoveSuperHull(bool force)
{
    if (!m_superHull && !force) {
        TavDebug(L"BsmMesh", 1, L"Why remove super hull that was not added by init_mesh?\n");
        return false;
    }
    if (!m_corners[0]) {
        TavDebug(L"BsmMesh", 2, L"suph points null? Find them\n");
        const double* b = m_mesh->box;
        m_corners[0] = m_mesh->FindPointAt(b[0], b[2], b[4]);
        m_corners[1] = m_mesh->FindPointAt(b[0], b[3], b[4]);
        m_corners[2] = m_mesh->FindPointAt(b[1], b[3], b[4]);
        m_corners[3] = m_mesh->FindPointAt(b[1], b[2], b[4]);
    }
    // The inside region known before (see PlanOutside) holds if the mesh has
    // not changed since; it is told again after the corners go.
    const bool insideKnown = m_insideRegions.known && m_outsideLeftOut && m_mesh->change_count == m_insideRegions.changeCount;
    m_insideRegions.known = false;
    if (m_outsideLeftOut) {
        // The outside was never made (see PlanOutside): its flood's stamp.
        m_outsideLeftOut = false;
        m_mesh->NewVisitStamp();
    } else {
        bsm_element* seed = nullptr;
        for (bsm_point* c : m_corners)
            if (c && c->elem_link) {
                seed = c->elem_link;
                break;
            }
        if (!seed) {
            TavDebug(L"BsmMesh", 1, L"No triangle connected to any of the super-hull points ? Quiting.\n");
            return false;
        }
        // The flood marks with the mesh's visit stamp: only the elements it
        // reaches are touched, not the whole mesh.
        m_mesh->NewVisitStamp();
        std::vector<bsm::refptr<bsm_element>> flood{seed};
        m_mesh->MarkVisited(seed);
        // The segments of the removed elements, in the flood's order (taken as
        // the flood meets them): a node that loses its element link takes an
        // element that remains on one of them (around a node of the planar
        // triangulation the elements are joined edge to edge).
        std::vector<bsm::refptr<bsm_lineseg>> sides;
        for (size_t i = 0; i < flood.size(); ++i) {
            FetchFloodAhead(i, flood.size(), [&flood](size_t j) { return flood[j].get(); });
            bsm_element* e = flood[i].get();
            for (int k = 0; k < e->NumLineSegs(); ++k) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(k));
                if (!s)
                    continue;
                sides.emplace_back(s);
                if (s->IsPreservedOrFacetBoundary())
                    continue;
                bsm_element* o = s->OtherElement(e);
                if (o && !m_mesh->IsVisited(o)) {
                    m_mesh->MarkVisited(o);
                    flood.emplace_back(o);
                }
            }
        }
        {
            std::vector<bsm_element*> outside;
            outside.reserve(flood.size());
            for (auto& e : flood)
                outside.push_back(e.get());
            m_mesh->UnissueElements(outside);
        }
        flood.clear();
        for (const auto& s : sides)
            if (bsm_element* e = s->FirstElement())
                for (bsm_point* p : {s->From, s->To})
                    if (!p->elem_link)
                        p->elem_link = e;
        sides.clear();
    }
    std::vector<bsm_point*> lonely;
    bool onlyCorners = true;
    for (bsm_point* p = m_mesh->FirstPoint(); p; p = m_mesh->NextPoint(p))
        if (!p->elem_link) {
            lonely.push_back(p);
            if (std::find(std::begin(m_corners), std::end(m_corners), p) == std::end(m_corners))
                onlyCorners = false;
        }
    // A hull corner has segments only through the hull's elements, which
    // left with them; any other lonely point may keep bare input segments,
    // which go with it (one pass over the segments serves every such point).
    if (!onlyCorners) {
        for (bsm_lineseg* s = m_mesh->FirstLineSeg(); s;) {
            bsm_lineseg* next = m_mesh->NextLineSeg(s);
            if (s->NumElements() == 0 && (!s->From->elem_link || !s->To->elem_link))
                m_mesh->UnissueLineSeg(s);
            s = next;
        }
    }
    for (bsm_point* p : lonely)
        m_mesh->UnissuePoint(p);
    for (bsm_point*& c : m_corners)
        c = nullptr;
    if (insideKnown) {
        m_insideRegions.known = true;
        m_insideRegions.changeCount = m_mesh->change_count;
    }
    return true;
}

bool bsm_initial_mesher::LinkPolygonsToFacets()
{
    m_mesh->NewVisitStamp();
    bool ok = true;
    int facetsWithElements = -1;
    std::vector<bsm_element*> flood;
    // The segments collected with the polygons' mesh points are all still in
    // the mesh while none has left its segment hash since (the removal of
    // the outside and the split into facets take elements, and seldom a
    // segment): side i of a polygon is its mesh_sides[i] where that joins
    // the side's points, and is looked up only where it does not.
    const bool sidesKnown = m_meshSidesKnown && m_meshSidesRemovals == m_mesh->lineseg_hash.Removals();
    std::vector<std::pair<bsm_lineseg*, bsm_point*>> sides; // and the side's start
    for (auto& poly : m_polygons) {
        if (!poly->IsClosed())
            continue;
        for (auto& f : m_mesh->facet_list)
            f->mark = 0;
        const bsm_point* va = poly->GetVectorArea();
        bsm_vec n = va && (ToVec(*va)).LengthSquared() > 0 ? ToVec(*va) / ToVec(*va).Length() : bsm_vec(0, 0, 1);
        const auto& pts = poly->mesh_points;
        const std::vector<bsm_lineseg*>* known = sidesKnown ? &poly->mesh_sides : nullptr;
        sides.clear();
        sides.reserve(pts.size());
        bool missing = false;
        auto side = [&pts](size_t j) { return std::pair(pts[j], pts[(j + 1) % pts.size()]); };
        // The known segments lie in the mesh's order, not the polygon's: each
        // is asked for eight sides ahead.
        constexpr size_t kKnownAhead = 8;
        for (size_t i = 0; i < pts.size() && pts.size() > 1; ++i) {
            if (known && i + kKnownAhead < known->size() && (*known)[i + kKnownAhead])
                FetchSegmentLines((*known)[i + kKnownAhead]);
            bsm_point* a = pts[i];
            bsm_point* b = pts[i + 1 < pts.size() ? i + 1 : 0];
            bsm_lineseg* s = known && i < known->size() ? (*known)[i] : nullptr;
            if (!s || !s->JoinsPoints(a, b)) {
                if (!known)
                    m_mesh->PrefetchLineSegsAhead(i, pts.size(), side);
                s = m_mesh->FindLineSeg(a, b, false);
            }
            if (!s) {
                if (!m_excuseSelfIntersection) {
                    TavDebug(L"BsmMesh", 2, L"Polygon %d may have been split, cant handle this case\n", poly->Serial());
                    m_mesh->AddError(1300, AString::Format(L"Polygon %d may have been split. \n"
                                                           L"(%.20lf,%.20lf,%.20lf)                                   "
                                                           L"-(%.20lf,%.20lf,%.20lf) is not joined.\n",
                                                           poly->Serial(), a->x(), a->y(), a->z(), b->x(), b->y(),
                                                           b->z()));
                    missing = true;
                }
                continue;
            }
            if (!s->IsPreserved()) {
                TavDebug(L"BsmMesh", 1, L"Line seg (%d,%d) still not explcitly preserved ???\n", a->id, b->id);
                if (!m_excuseSelfIntersection)
                    return false;
            }
            m_mesh->MarkVisited(s);
            sides.emplace_back(s, a);
        }
        if (missing)
            return false;
        if (sides.empty()) {
            TavDebug(L"BsmMesh", 2, L"Cannot handle split polygons case\n");
            m_mesh->AddError(1300, L"Polygon may have been split, cant handle this case\n");
            return false;
        }
        // Walking the polygon, the inside lies to the left of its edges. The
        // first side with an element on its inside seeds the flood (a side of
        // an excused self-crossing loop may have its inside on the right).
        bsm_element* seed = nullptr;
        for (size_t k = 0; k < sides.size() && !seed; ++k) {
            auto [side, E] = sides[k];
            for (bsm_element* e : side->elements) {
                bsm_point* g = e->IsTriangle() ? static_cast<bsm_triangle*>(e)->GetOppositePoint(side) : nullptr;
                if (!g)
                    continue;
                bsm_point* F = side->OtherEnd(E);
                bsm_vec c = (*F - *E).Cross(*g - *F);
                if (c.LengthSquared() > 0 && (c / c.Length()).Dot(n) > 0) {
                    seed = e;
                    break;
                }
            }
        }
        if (!seed) {
            m_mesh->AddError(1300, AString::Format(L"Polygon %d encloses no element of the mesh.\n", poly->Serial()));
            ok = false;
            continue;
        }
        // With one facet in the mesh, the flood could only find the seed's.
        if (seed->facet && m_mesh->facet_list.size() == 1 && m_mesh->facet_list.front().get() == seed->facet) {
            poly->facets.push_back(seed->facet);
            seed->facet->mark = 1;
            if (std::find(seed->facet->polygons.begin(), seed->facet->polygons.end(), poly.get()) ==
                seed->facet->polygons.end())
                seed->facet->polygons.push_back(poly.get());
            poly->facets_linked = true;
            m_mesh->NewVisitStamp();
            continue;
        }
        // Once the flood has met every facet that holds elements, the rest
        // of it could add none: it stops there (the list keeps its order).
        if (facetsWithElements < 0) {
            facetsWithElements = 0;
            for (auto& f : m_mesh->facet_list)
                facetsWithElements += f->FirstElement() != nullptr;
        }
        flood.assign(1, seed);
        m_mesh->MarkVisited(seed);
        int met = 0;
        auto reach = [&](bsm_element* e, bsm_lineseg* s) {
            if (!s || m_mesh->IsVisited(s))
                return;
            bsm_element* o = s->OtherElement(e);
            if (o && !m_mesh->IsVisited(o)) {
                m_mesh->MarkVisited(o);
                flood.push_back(o);
            }
        };
        for (size_t i = 0; i < flood.size() && met < facetsWithElements; ++i) {
            FetchFloodAhead(i, flood.size(), [&flood](size_t j) { return flood[j]; });
            bsm_element* e = flood[i];
            if (e->facet && !e->facet->mark) {
                e->facet->mark = 1;
                poly->facets.push_back(e->facet);
                ++met;
            }
            if (e->IsTriangle()) {
                for (bsm_lineseg* s : static_cast<const bsm_triangle*>(e)->E)
                    reach(e, s);
            } else {
                for (int k = 0; k < e->NumLineSegs(); ++k)
                    reach(e, e->GetLineSeg(static_cast<unsigned>(k)));
            }
        }
        for (bsm_facet* f : poly->facets)
            if (std::find(f->polygons.begin(), f->polygons.end(), poly.get()) == f->polygons.end())
                f->polygons.push_back(poly.get());
        poly->facets_linked = true;
        m_mesh->NewVisitStamp();
    }
    for (auto& f : m_mesh->facet_list)
        if (!f->polygons.empty() && !f->PlaceSmallestPolygonAhead()) {
            TavDebug(L"BsmMesh", 2, L"Failing in PlaceSmallestPolygonAhead.\n");
            return false;
        }
    return ok;
}

void bsm_initial_mesher::SortPolygonsByArea()
{
    for (size_t i = 0; i < m_polygons.size(); ++i)
        for (size_t j = i + 1; j < m_polygons.size(); ++j)
            if (std::fabs(LoopArea(m_polygons[j]->points)) > std::fabs(LoopArea(m_polygons[i]->points)))
                std::swap(m_polygons[i], m_polygons[j]);
}

bool bsm_initial_mesher::IsBoxPolygonPresent() const
{
    auto atCorner = [this](const bsm_point* p) {
        return (std::fabs(p->x() - m_box[0]) < bsm::MinD || std::fabs(p->x() - m_box[3]) < bsm::MinD) &&
               (std::fabs(p->y() - m_box[1]) < bsm::MinD || std::fabs(p->y() - m_box[4]) < bsm::MinD);
    };
    for (const auto& poly : m_polygons) {
        int n = poly->NumPoints();
        bool shape = n == 4 || (n == 5 && (*poly->FirstPoint() - *poly->LastPoint()).LengthSquared() < bsm::MinDSqr);
        if (!shape)
            continue;
        bool all = true;
        for (const auto& p : poly->points)
            all = all && atCorner(p.get());
        if (all)
            return true;
    }
    return false;
}

bool bsm_initial_mesher::SegmentsCross(const bsm_lineseg& seg, const bsm_pos& p, const bsm_pos& q)
{
    bsm_point a(p), b(q);
    bsm_lineseg other(&a, &b);
    bsm_pos x;
    double mu = 0.0, d = 0.0;
    return seg.Intersect(other, x, mu, d, false) == 4;
}

void bsm_initial_mesher::DrainSwapCandidates(std::vector<bsm::refptr<bsm_lineseg>>& list)
{
    while (bsm_lineseg* c = m_mesh->FirstSwapCandidate()) {
        list.emplace_back(new bsm_lineseg(c->From, c->To));
        m_mesh->RemoveSwapCandidate(c->From, c->To);
    }
}

void bsm_initial_mesher::ClearPolygonMeshPoints()
{
    for (auto& poly : m_polygons)
        poly->mesh_points.clear();
}

bool bsm_initial_mesher::TieFacetsToPolygon(TieFacetsRequest& request)
{
    ++m_tieCalls;
    if (request.debug)
        TavDebug(L"BsmMesh", 2, L"Tie facets to polygon CC= %d\n", m_tieCalls);
    if (!request.polygon || !request.selector)
        return false;
    std::set<bsm_facet*> marked;
    bool ok = true;
    const auto& pts = request.polygon->points;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (IsSamePoint(*pts[i], *pts[i + 1]))
            continue;
        std::vector<bsm_lineseg*> segments;
        if (!GetMeshEdgesOfPolygonEdge(*pts[i], *pts[i + 1], segments, request.debug)) {
            TavDebug(L"BsmMesh", 1, L"  error in getting mesh edges.Call again with debugCC=%d\n", m_tieCalls);
            segments.clear();
            GetMeshEdgesOfPolygonEdge(*pts[i], *pts[i + 1], segments, true);
            ok = false;
            continue;
        }
        for (bsm_lineseg* seg : segments) {
            bool held = false;
            for (bsm_element* e : seg->elements)
                held = held || marked.count(e->facet) != 0;
            if (held)
                continue;
            bsm_element* e = request.selector(seg, *pts[i], *pts[i + 1], m_manufTol);
            if (!e || !e->facet) {
                if (request.debug)
                    TavDebug(L"BsmMesh", 2, L"      user selects no element!\n");
                continue;
            }
            request.facets.push_back(e->facet);
            marked.insert(e->facet);
            if (request.debug)
                TavDebug(L"BsmMesh", 2, L"    Mesh Edge %d [%d %d] Selects elem %d, facet %d\n", seg->id,
                         seg->From->id, seg->To->id, e->id, e->facet->id);
            if (request.oneFacet)
                return true;
        }
    }
    if (request.facets.empty()) {
        TavDebug(L"BsmMesh", 1, L" what no facets are found??\n");
        ok = false;
    }
    return ok;
}

bool bsm_initial_mesher::GetMeshEdgesOfPolygonEdge(const bsm_pos& a, const bsm_pos& b,
                                                   std::vector<bsm_lineseg*>& segments, bool debug)
{
    auto near = [this](const bsm_pos& p) {
        bsm_point* q = NearestMeshPoint(p);
        return q && (*q - p).LengthSquared() <= bsm::MinDSqr ? q : nullptr;
    };
    bsm_point* from = near(a);
    bsm_point* to = near(b);
    if (!from || !to) {
        TavDebug(L"BsmMesh", 2, L"    error in input poly=[%le %le] mesh=[%d %d]\n", a.x(), b.x(), from ? from->id : -1,
                 to ? to->id : -1);
        return false;
    }
    if (from == to) {
        if (debug)
            TavDebug(L"BsmMesh", 2, L"    trivial input polygon edge ignored\n");
        return true;
    }
    const size_t limit = m_mesh->lineseg_list.size();
    for (bsm_point* at = from;;) {
        if (bsm_lineseg* closing = m_mesh->FindLineSeg(at, to, false)) {
            segments.push_back(closing);
            if (debug)
                TavDebug(L"BsmMesh", 2, L"  found the closing edge! %d [%d %d]\n", closing->id, at->id, to->id);
            return true;
        }
        bsm_point* next = GetPointOnTheEdge(at, to);
        if (!next) {
            TavDebug(L"BsmMesh", 2, L"  error failed to find the point.\n");
            return false;
        }
        bsm_lineseg* seg = m_mesh->FindLineSeg(at, next, false);
        if (!seg) {
            TavDebug(L"BsmMesh", 2, L" what! edge does not exist!?!?!?\n");
            return false;
        }
        segments.push_back(seg);
        if (debug)
            TavDebug(L"BsmMesh", 2, L"  Found meshpt %d. Added lseg %d [%d %d]\n", next->id, seg->id, at->id, next->id);
        if (segments.size() > limit) {
            TavDebug(L"BsmMesh", 1, L"Endless loop detected. Bistable?\n");
            return false;
        }
        at = next;
    }
}

bsm_point* bsm_initial_mesher::GetPointOnTheEdge(bsm_point* p, bsm_point* q)
{
    if (!p || !q)
        return nullptr;
    const bsm_vec line = *q - *p;
    const double length = line.Length();
    if (!(length > 0.0))
        return nullptr;
    const bsm_vec along = line / length;
    std::vector<bsm_element*> around;
    m_mesh->GetConnectedElemList(around, p);
    bsm_point* best = nullptr;
    double bestAlign = -1.0, bestDistSqr = 0.0;
    for (bsm_element* e : around)
        for (int i = 0; i < e->NumPoints(); ++i) {
            bsm_point* g = e->GetPoint(static_cast<unsigned>(i));
            if (g == p)
                continue;
            if (g == q)
                return q;
            bsm_lineseg* seg = m_mesh->FindLineSeg(p, g, false);
            if (!seg || !seg->IsPreservedOrFacetBoundary())
                continue;
            const double mu = (*g - *p).Dot(along) / length;
            if (mu < 0.0 || mu > 1.0)
                continue;
            const bsm_pos foot = *p + line * mu;
            const double distSqr = (*g - foot).LengthSquared();
            if (distSqr > 10.0 * m_manufTolSqr)
                continue;
            const bsm_vec toG = *g - *p;
            const double align = std::fabs(toG.Dot(along)) / toG.Length();
            if (!best || align >= bestAlign) {
                best = g;
                bestAlign = align;
                bestDistSqr = distSqr;
            }
        }
    if (best && bestDistSqr > m_manufTolSqr)
        TavDebug(L"BsmMesh", 1, L"    Cascading snaps point through %lf, %lf*manuf_tolsqr\n", std::sqrt(bestDistSqr),
                 m_manufTolSqr > 0.0 ? bestDistSqr / m_manufTolSqr : 0.0);
    else if (best)
        TavDebug(L"BsmMesh", 2, L"GPOTE: point %d toward %d\n", best->id, q->id);
    return best;
}

bsm_element* bsm_initial_mesher::SelectElementBySide(bsm_lineseg* seg, const bsm_pos& a, const bsm_pos& b, double tol)
{
    if (!seg || seg->elements.empty())
        return nullptr;
    if (seg->elements.size() == 1)
        return seg->elements.front();
    const bsm_vec wanted = b - a;
    const double wantedLength = wanted.Length();
    const double segLength = (*seg->To - *seg->From).Length();
    if (!(wantedLength > 0.0) || !(segLength > 0.0))
        return nullptr;
    for (bsm_element* e : seg->elements) {
        // The way the element runs the segment: From then To in its order, or back.
        const int k = e->IndexOfPoint(seg->From);
        if (k < 0)
            continue;
        const bool forward = e->GetPoint(static_cast<unsigned>((k + 1) % e->NumPoints())) == seg->To;
        const bsm_vec runs = forward ? *seg->To - *seg->From : *seg->From - *seg->To;
        if (runs.Dot(wanted) / (segLength * wantedLength) >= tol)
            return e;
    }
    return nullptr;
}
