#include "SdrMesh/SdrIntersectionScreen.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrTriangle.h"
#include "SdrMesh/SdrVertex.h"
#include "bsmmesh/bsm_tolerance.h"

namespace {

// The collectors' padding: the base, or the catch distance when larger.
double ScreenPad(double base, double catchSqr) { return catchSqr > base * base ? std::sqrt(catchSqr) : base; }

// An edge filed in more cells than this is looked at by every search instead.
constexpr long long kMaxCellsPerEdge = 64;

// Whether the intervals [a0, a1] and [b0, b1] (either end first) lie apart by
// more than room.
bool IntervalsApart(double a0, double a1, double b0, double b1, double room)
{
    return std::min(b0, b1) - std::max(a0, a1) > room || std::min(a0, a1) - std::max(b0, b1) > room;
}

// The distance beyond which the collectors cannot record an element pair:
// every record needs the two within the point tolerance or the larger of the
// tolerances, widened by the tests' relative slack (the segment extended by a
// fraction of its length, the triangle's sides by a fraction of its
// altitudes) and by rounding, with a wide margin on each. reach is the
// larger tolerance (ToleranceReach), lengths the elements' lengths added and
// magnitude their largest coordinate.
double ApartDistance(double reach, double lengths, double magnitude)
{
    return 4.0 * (bsm::MinD + reach) + 1e-6 * lengths + 1e-9 * magnitude;
}

double ToleranceReach(double tolSqr, double catchSqr) { return std::sqrt(std::max({tolSqr, catchSqr, 0.0})); }

double Magnitude(const bsm_pos& p) { return std::max({std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z())}); }

// The edge-edge collector records only where a point of one segment lies
// within the catch distance of a point of the other: two segments that an
// axis holds farther apart (their projections on it) give nothing. The axes:
// their common normal first (between the edges of a mesh it parts most pairs
// at once), the normal of each line within the lines' common plane, the lines
// themselves, and for parallel lines the normal from one to the other.
// Positions are taken from p1. lengths and magnitude are those of
// ApartDistance for the two segments.
bool SegmentsAreApart(const bsm_pos& p1, const bsm_pos& p2, const bsm_pos& q1, const bsm_pos& q2, double reach,
                      double lengths, double magnitude)
{
    const bsm_vec v1 = p2 - p1, v2 = q2 - q1, b0 = q1 - p1, b1 = q2 - p1;
    const double gap = ApartDistance(reach, lengths, magnitude);
    auto apartAlong = [&](const bsm_vec& u) {
        return IntervalsApart(0.0, v1.Dot(u), b0.Dot(u), b1.Dot(u), gap * std::sqrt(u.Dot(u)));
    };
    const bsm_vec n = v1.Cross(v2);
    return apartAlong(n) || apartAlong(v1.Cross(n)) || apartAlong(v2.Cross(n)) || apartAlong(v1) ||
           apartAlong(v2) || apartAlong(v1.Cross(b0.Cross(v1)));
}

// The triangle-segment test of the collector cannot record a segment that
// lies wholly beyond one side of the triangle: past the plane through that
// side upright on the triangle, farther than twice the point tolerance (so no
// corner of the triangle lies on the segment and no end of it on a side, and
// the point where it meets the plane is not near the triangle), and outside by
// the test's own measure at both ends (so the meeting point, between them, is
// outside too). A segment the test would take as lying in the plane is left to
// it. The measures are worked out as the test works them out, with margins.
struct TriangleSides {
    bsm_pos p[3];
    bsm_vec n, side[3];
    double area2 = 0.0, length[3] = {0, 0, 0}, nLength = 0.0;
    // For the separating axes: the normals of the sides within the plane,
    // the interval of the corners on each (taken from p[0]) and its length,
    // the longest side, the largest coordinate and whether a corner is very
    // sharp (the plane normal and the side-segment axes are then not used:
    // the collector's inside test reaches past the sides there by far more
    // than its slack along them).
    bsm_vec inward[3];
    double inLo[3] = {0, 0, 0}, inHi[3] = {0, 0, 0}, inLength[3] = {0, 0, 0};
    double longest = 0.0, magnitude = 0.0;
    bool sharp = true;
    TriangleSides(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c) : p{a, b, c}
    {
        n = (b - a).Cross(c - a);
        area2 = n.Dot(n);
        nLength = std::sqrt(area2);
        for (int k = 0; k < 3; ++k) {
            side[k] = p[(k + 1) % 3] - p[k];
            length[k] = std::sqrt(side[k].Dot(side[k]));
            longest = std::max(longest, length[k]);
            magnitude = std::max(magnitude, Magnitude(p[k]));
        }
        const bsm_vec c2 = p[2] - p[0];
        for (int k = 0; k < 3; ++k) {
            inward[k] = n.Cross(side[k]);
            const double x1 = side[0].Dot(inward[k]), x2 = c2.Dot(inward[k]);
            inLo[k] = std::min({0.0, x1, x2});
            inHi[k] = std::max({0.0, x1, x2});
            inLength[k] = std::sqrt(inward[k].Dot(inward[k]));
        }
        sharp = !(nLength >= 1e-4 * longest * longest);
    }
    bool SegmentIsBeyondASide(const bsm_pos& from, const bsm_pos& to) const
    {
        if (!(area2 > bsm::MinDSqr * bsm::MinDSqr))
            return false;
        const bsm_vec d = to - from;
        const double dd = d.Dot(d);
        if (!(dd > 0.0) || !(std::fabs(d.Dot(n) / dd) > bsm::MinD * (1.0 + 1e-6)))
            return false;
        for (int k = 0; k < 3; ++k) {
            if (!(length[k] > 0.0))
                continue;
            const double scale = 1e-12 * (std::fabs(from.x()) + std::fabs(from.y()) + std::fabs(from.z()) +
                                          std::fabs(to.x()) + std::fabs(to.y()) + std::fabs(to.z()) +
                                          std::fabs(p[k].x()) + std::fabs(p[k].y()) + std::fabs(p[k].z()));
            const double clear = 2.0 * bsm::MinD + scale;
            const double outside = 2.0 * bsm::zerotol + 1e-12;
            bool beyond = true;
            for (const bsm_pos* x : {&from, &to}) {
                const double dot = n.Dot(side[k].Cross(*x - p[k])) / area2;
                const double wall = dot * nLength / length[k];
                if (!(dot < -outside && wall < -clear)) {
                    beyond = false;
                    break;
                }
            }
            if (beyond)
                return true;
        }
        return false;
    }
    // Whether an axis holds the segment (or the point, from == to) farther
    // from the triangle than the collectors can record: no record then. The
    // axes are the normals of the sides within the plane, the plane's normal
    // and the cross products of the sides with the segment, whose length and
    // largest coordinate are given.
    bool IsApart(const bsm_pos& from, const bsm_pos& to, double reach, double segLength, double segLargest) const
    {
        const bsm_vec d = to - from, e0 = from - p[0], e1 = to - p[0];
        const double dd = d.Dot(d);
        const double gap = ApartDistance(reach, segLength + longest, std::max(magnitude, segLargest));
        for (int k = 0; k < 3; ++k)
            if (IntervalsApart(inLo[k], inHi[k], e0.Dot(inward[k]), e1.Dot(inward[k]), gap * inLength[k]))
                return true;
        if (sharp)
            return false;
        if (IntervalsApart(0.0, 0.0, e0.Dot(n), e1.Dot(n), gap * nLength))
            return true;
        if (!(dd > 0.0))
            return false;
        const bsm_vec c2 = p[2] - p[0];
        for (int k = 0; k < 3; ++k) {
            const bsm_vec u = side[k].Cross(d);
            const double x1 = side[0].Dot(u), x2 = c2.Dot(u);
            if (IntervalsApart(std::min(0.0, std::min(x1, x2)), std::max(0.0, std::max(x1, x2)), e0.Dot(u), e1.Dot(u),
                               gap * std::sqrt(u.Dot(u))))
                return true;
        }
        return false;
    }
};

} // namespace

double SdrFitUniformGrid(const double lo[3], const double hi[3], double cell, long long maxCells, double origin[3],
                         int dims[3])
{
    for (;;) {
        long long cells = 1;
        for (int k = 0; k < 3; ++k) {
            origin[k] = lo[k];
            dims[k] = static_cast<int>(std::min((hi[k] - lo[k]) / cell, 4096.0)) + 1;
            cells *= dims[k];
        }
        if (cells <= maxCells)
            return cell;
        cell *= 1.5;
    }
}

SdrIntersectionScreen::SdrIntersectionScreen(SdrMesh& mesh, double tolSqr, double catchSqr)
    : mMesh(mesh), mTolSqr(tolSqr), mCatchSqr(catchSqr), mTolReach(ToleranceReach(tolSqr, catchSqr))
{
    if (!std::isfinite(tolSqr) || !std::isfinite(catchSqr))
        return;
    mTriangleGrow = GrowthOf(ScreenPad(1000.0 * bsm::MinD, catchSqr));
    mEdgeGrow = GrowthOf(ScreenPad(10.0 * bsm::MinD, catchSqr));
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, lengths = 0.0;
    // Room for every edge: the model mesh may have edges and no triangles yet.
    mEdges.reserve(static_cast<size_t>(std::max({mesh.lineseg_hash.Count(), 2 * mesh.num_triangles, 8})));
    mFiled.reserve(mEdges.capacity());
    mExtent.reserve(mEdges.capacity());
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e)) {
        SdrVertex* from = e->GetFromVertex();
        SdrVertex* to = e->GetToVertex();
        if (!from || !to)
            return;
        Box b;
        for (int k = 0; k < 3; ++k) {
            const double p = (*e->From)[k], q = (*e->To)[k];
            if (!std::isfinite(p) || !std::isfinite(q))
                return;
            b.lo[k] = std::min(p, q);
            b.hi[k] = std::max(p, q);
            lengths += b.hi[k] - b.lo[k];
            lo[k] = mFiled.empty() ? b.lo[k] : std::min(lo[k], b.lo[k]);
            hi[k] = mFiled.empty() ? b.hi[k] : std::max(hi[k], b.hi[k]);
        }
        mEdges.push_back(e);
        mFiled.push_back({b, {from, to}});
        const bsm_vec d = *e->To - *e->From;
        mExtent.push_back({std::sqrt(d.Dot(d)), std::max(Magnitude(*e->From), Magnitude(*e->To))});
    }
    const auto n = static_cast<double>(mEdges.size());
    mStamp.assign(mEdges.size(), 0);
    mUsable = true;
    if (mEdges.empty())
        return;
    // Cells of about the volume per edge, and not smaller than an edge's
    // mean extent along an axis, so that an edge meets few cells.
    const double mean = std::max(lengths / (3.0 * n), 1e-300);
    double volume = 1.0;
    for (int k = 0; k < 3; ++k)
        volume *= std::max(hi[k] - lo[k], mean);
    mCell = SdrFitUniformGrid(lo, hi, std::max(std::cbrt(volume / n), mean), 4 * static_cast<long long>(n) + 64,
                              mOrigin, mDims);
    const int cells = mDims[0] * mDims[1] * mDims[2];
    mCellStart.assign(static_cast<size_t>(cells) + 1, 0);
    // Each edge's cells, worked out once for both passes; an edge spanning
    // too many is marked by an empty range and listed apart.
    struct Range {
        int lo[3], hi[3];
    };
    std::vector<Range> ranges(mEdges.size());
    auto forEachCell = [&](const Range& r, auto&& fn) {
        for (int x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int z = r.lo[2]; z <= r.hi[2]; ++z)
                    fn((x * mDims[1] + y) * mDims[2] + z);
    };
    for (int i = 0; i < static_cast<int>(mEdges.size()); ++i) {
        Range& r = ranges[static_cast<size_t>(i)];
        CellRange(mFiled[static_cast<size_t>(i)].box, r.lo, r.hi);
        const long long span = static_cast<long long>(r.hi[0] - r.lo[0] + 1) * (r.hi[1] - r.lo[1] + 1) *
                               static_cast<long long>(r.hi[2] - r.lo[2] + 1);
        if (span > kMaxCellsPerEdge) {
            mLarge.push_back(i);
            r.hi[0] = r.lo[0] - 1;
            continue;
        }
        forEachCell(r, [&](int c) { ++mCellStart[static_cast<size_t>(c) + 1]; });
    }
    for (int c = 0; c < cells; ++c)
        mCellStart[static_cast<size_t>(c) + 1] += mCellStart[static_cast<size_t>(c)];
    mCellEdges.resize(static_cast<size_t>(mCellStart[static_cast<size_t>(cells)]));
    std::vector<int> fill(mCellStart.begin(), mCellStart.end() - 1);
    for (int i = 0; i < static_cast<int>(mEdges.size()); ++i)
        forEachCell(ranges[static_cast<size_t>(i)],
                    [&](int c) { mCellEdges[static_cast<size_t>(fill[static_cast<size_t>(c)]++)] = i; });
}

bool SdrIntersectionScreen::CellRange(const Box& box, int lo[3], int hi[3]) const
{
    for (int k = 0; k < 3; ++k) {
        const double a = (box.lo[k] - mOrigin[k]) / mCell, b = (box.hi[k] - mOrigin[k]) / mCell;
        if (!(b >= 0.0) || !(a < mDims[k]))
            return false;
        lo[k] = a <= 0.0 ? 0 : static_cast<int>(std::min(a, mDims[k] - 1.0));
        hi[k] = static_cast<int>(std::min(b, mDims[k] - 1.0));
    }
    return true;
}

template <bool kAfterOnly, class Fn>
void SdrIntersectionScreen::ForEachEdgeNear(const Box& box, Fn&& fn, int after)
{
    if (++mCurrentStamp == 0) {
        std::fill(mStamp.begin(), mStamp.end(), 0);
        mCurrentStamp = 1;
    }
    // The visitors are inlined into the cell walk: nearly every edge a search
    // meets is passed over after a few comparisons, and a call for each would
    // cost as much as those.
    auto visit = [&](int i) __attribute__((always_inline)) {
        std::uint32_t& s = mStamp[static_cast<size_t>(i)];
        if (s == mCurrentStamp)
            return false;
        s = mCurrentStamp;
        return fn(i);
    };
    for (int i : mLarge)
        if ((!kAfterOnly || i > after) && visit(i))
            return;
    int a[3], b[3];
    if (mCellStart.empty() || !CellRange(box, a, b))
        return;
    if constexpr (kAfterOnly) {
        // A cell lists its edges by index, and the walks that take the edges
        // after an index come in increasing index order: each cell's first
        // entry after the index only moves on, kept in mAfterStart.
        for (int x = a[0]; x <= b[0]; ++x)
            for (int y = a[1]; y <= b[1]; ++y)
                for (int z = a[2]; z <= b[2]; ++z) {
                    const size_t c = static_cast<size_t>((x * mDims[1] + y) * mDims[2] + z);
                    int& first = mAfterStart[c];
                    const int end = mCellStart[c + 1];
                    while (first < end && mCellEdges[static_cast<size_t>(first)] <= after)
                        ++first;
                    for (int j = first; j < end; ++j)
                        if (visit(mCellEdges[static_cast<size_t>(j)]))
                            return;
                }
    } else {
        SdrAnyInGridCells(a, b, mDims, mCellStart, [&](int j) __attribute__((always_inline)) {
            return visit(mCellEdges[static_cast<size_t>(j)]);
        });
    }
}

bool SdrIntersectionScreen::Meets(const Box& e, const Box& box)
{
    for (int k = 0; k < 3; ++k)
        if (e.hi[k] < box.lo[k] || e.lo[k] > box.hi[k])
            return false;
    return true;
}

bool SdrIntersectionScreen::Holds(const Box& box, const SdrVertex* v)
{
    for (int k = 0; k < 3; ++k)
        if ((*v)[k] < box.lo[k] || (*v)[k] > box.hi[k])
            return false;
    return true;
}

double SdrIntersectionScreen::GrowthOf(double pad) const
{
    const double reach = std::max({pad, std::sqrt(std::max(mTolSqr, 0.0)), std::sqrt(std::max(mCatchSqr, 0.0))});
    // A margin over the collectors' own reach keeps rounding on the safe side.
    return (pad + reach) * (1.0 + 1e-9);
}

template <std::size_t N>
SdrIntersectionScreen::Box SdrIntersectionScreen::ReachOf(const SdrVertex* const (&points)[N], double grow) const
{
    // The corner count is fixed, so the loops unroll and the box stays in
    // registers.
    Box b;
    for (int k = 0; k < 3; ++k) {
        double lo = (*points[0])[k], hi = lo;
        for (std::size_t i = 1; i < N; ++i) {
            lo = std::min(lo, (*points[i])[k]);
            hi = std::max(hi, (*points[i])[k]);
        }
        const double slack = grow + 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
        b.lo[k] = lo - slack;
        b.hi[k] = hi + slack;
    }
    return b;
}

bool SdrIntersectionScreen::TriangleMayIntersect(SdrVertex* t0, SdrVertex* t1, SdrVertex* t2)
{
    if (!mUsable || !t0 || !t1 || !t2 || SdrIsZeroAreaTriangle(*t0, *t1, *t2))
        return true;
    const Box reach = ReachOf({t0, t1, t2}, mTriangleGrow);
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(reach.lo[k]) || !std::isfinite(reach.hi[k]))
            return true;
    const bool sharedCannotRecord = mTolSqr > 0.0;
    const TriangleSides sides(*t0, *t1, *t2);
    const double tolReach = mTolReach;
    auto own = [&](const SdrVertex* v) { return v == t0 || v == t1 || v == t2; };
    bool found = false;
    SdrNewVisitMark();
    // The visit mark is read once and again after each collector run, which
    // may start a mark of its own.
    std::uint32_t mark = SdrCurrentVisitMark();
    auto PointMayRecord = [&](SdrVertex* v) {
        if (v->mMark == mark)
            return false;
        v->mMark = mark;
        if (!Holds(reach, v) || sides.IsApart(*v, *v, tolReach, 0.0, Magnitude(*v)))
            return false;
        mPie.Empty();
        mMesh.CollectPointInElement(v, t0, t1, t2, mPie, mTolSqr, mCatchSqr);
        mark = SdrCurrentVisitMark();
        return mPie.Count() > 0;
    };
    ForEachEdgeNear<false>(reach, [&](int i) __attribute__((always_inline)) {
        const Filed& f = mFiled[static_cast<size_t>(i)];
        SdrVertex* const* ends = f.ends;
        // An edge at a corner of the triangle meets the reach at that corner.
        const bool own0 = own(ends[0]), own1 = own(ends[1]);
        if (!own0 && !own1 && !Meets(f.box, reach))
            return false;
        // A corner of the triangle is no point on it; the other ends are
        // looked at once each.
        if ((!own0 && PointMayRecord(ends[0])) || (!own1 && PointMayRecord(ends[1]))) {
            found = true;
            return true;
        }
        // An edge at a corner of the triangle meets it at that corner, which
        // the collector passes over.
        if (sharedCannotRecord && (own0 || own1))
            return false;
        const Extent& x = mExtent[static_cast<size_t>(i)];
        if (sides.IsApart(*ends[0], *ends[1], tolReach, x.length, x.largest) ||
            sides.SegmentIsBeyondASide(*ends[0], *ends[1]))
            return false;
        mTei.Empty();
        mMesh.CollectTriangleEdgeIntersections(mEdges[static_cast<size_t>(i)], t0, t1, t2, mTei, mTolSqr, mCatchSqr,
                                               false);
        mark = SdrCurrentVisitMark();
        found = mTei.Count() > 0;
        return found;
    });
    return found;
}

SdrIntersectionScreen::EdgeReach SdrIntersectionScreen::ReachOfEdge(SdrVertex* v1, SdrVertex* v2) const
{
    EdgeReach s;
    s.v1 = v1;
    s.v2 = v2;
    s.box = ReachOf({v1, v2}, mEdgeGrow);
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(s.box.lo[k]) || !std::isfinite(s.box.hi[k]))
            s.finite = false;
    s.sharedCannotRecord = mTolSqr > 0.0;
    s.tolReach = mTolReach;
    const bsm_vec d = *v2 - *v1;
    s.length = std::sqrt(d.Dot(d));
    s.largest = std::max(Magnitude(*v1), Magnitude(*v2));
    return s;
}

SdrIntersectionScreen::EdgeReach SdrIntersectionScreen::ReachOfFiled(int i) const
{
    // The filed box is the ends' box as ReachOf works it out, and the extent
    // holds the length and the largest coordinate.
    const Filed& f = mFiled[static_cast<size_t>(i)];
    const Extent& x = mExtent[static_cast<size_t>(i)];
    EdgeReach s;
    s.v1 = f.ends[0];
    s.v2 = f.ends[1];
    s.box = f.box;
    for (int k = 0; k < 3; ++k) {
        const double slack = mEdgeGrow + 1e-12 * std::max(std::fabs(s.box.lo[k]), std::fabs(s.box.hi[k]));
        s.box.lo[k] -= slack;
        s.box.hi[k] += slack;
        if (!std::isfinite(s.box.lo[k]) || !std::isfinite(s.box.hi[k]))
            s.finite = false;
    }
    s.sharedCannotRecord = mTolSqr > 0.0;
    s.tolReach = mTolReach;
    s.length = x.length;
    s.largest = x.largest;
    return s;
}

inline bool SdrIntersectionScreen::PairCannotRecord(const EdgeReach& s, int i) const
{
    const Filed& f = mFiled[static_cast<size_t>(i)];
    const SdrVertex* a = f.ends[0];
    const SdrVertex* b = f.ends[1];
    if (s.sharedCannotRecord && (a == s.v1 || a == s.v2 || b == s.v1 || b == s.v2))
        return true;
    if (!Meets(f.box, s.box))
        return true;
    const Extent& x = mExtent[static_cast<size_t>(i)];
    return SegmentsAreApart(*s.v1, *s.v2, *a, *b, s.tolReach, s.length + x.length, std::max(s.largest, x.largest));
}

void SdrIntersectionScreen::ScreenEveryEdge()
{
    // Without a positive tolerance an edge may record against itself, which
    // the walks from the lower-numbered edge of each pair never look at.
    if (!mUsable || mEveryEdgeScreened || !(mTolSqr > 0.0))
        return;
    std::vector<char> near(mEdges.size(), 0);
    mAfterStart.assign(mCellStart.begin(), mCellStart.end());
    for (int i = 0; i < static_cast<int>(mEdges.size()); ++i) {
        const EdgeReach s = ReachOfFiled(i);
        if (!s.finite)
            return;
        ForEachEdgeNear<true>(
            s.box,
            [&](int j) __attribute__((always_inline)) {
                if (!PairCannotRecord(s, j))
                    near[static_cast<size_t>(i)] = near[static_cast<size_t>(j)] = 1;
                return false;
            },
            i);
    }
    for (size_t i = 0; i < mEdges.size(); ++i)
        if (near[i])
            mEdgesNearOthers.push_back(mEdges[i]);
    std::sort(mEdgesNearOthers.begin(), mEdgesNearOthers.end(), std::less<>());
    mEveryEdgeScreened = true;
    mAfterStart = {};
}

bool SdrIntersectionScreen::EdgeMayIntersect(SdrEdge* edge)
{
    SdrVertex* v1 = edge ? edge->GetFromVertex() : nullptr;
    SdrVertex* v2 = edge ? edge->GetToVertex() : nullptr;
    if (!mUsable || !v1 || !v2)
        return true;
    if (mEveryEdgeScreened &&
        !std::binary_search(mEdgesNearOthers.begin(), mEdgesNearOthers.end(), edge, std::less<>()))
        return false;
    const EdgeReach s = ReachOfEdge(v1, v2);
    if (!s.finite)
        return true;
    bool found = false;
    ForEachEdgeNear<false>(s.box, [&](int i) __attribute__((always_inline)) {
        if (PairCannotRecord(s, i))
            return false;
        mEei.Empty();
        mMesh.EdgeEdgeIntersectionDetails(mEdges[static_cast<size_t>(i)], v1, v2, mEei, mTolSqr, mCatchSqr);
        found = mEei.Count() > 0;
        return found;
    });
    return found;
}
