#include "bsm_level2_search.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>

namespace bsm_level2 {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The extents of the box, longest first.
void SortedExtents(const double lo[3], const double hi[3], double e[3])
{
    for (int k = 0; k < 3; ++k)
        e[k] = hi[k] > lo[k] ? hi[k] - lo[k] : 0.0;
    std::sort(e, e + 3, [](double a, double b) { return a > b; });
}

double Sane(double side, double fallback) { return side > 0 && std::isfinite(side) ? side : fallback; }

// The side `volumeSide` where the box is no thinner than that on any axis,
// else the side that gives each of n items about one cell over the box's
// plane or line; never more than `typical`.
double FitSide(const double lo[3], const double hi[3], double n, double volumeSide, double typical)
{
    double e[3];
    SortedExtents(lo, hi, e);
    // A flat box has no volume to share out (a side of 0 would pass the
    // thickness test and leave one cell for everything).
    double side = volumeSide;
    if (!(side > 0) || !(e[2] >= side)) {
        side = std::sqrt(e[0] * e[1] / n);
        if (!(side > 0) || !(e[1] >= side))
            side = e[0] / n;
    }
    if (typical > 0 && typical < side)
        side = typical;
    return Sane(side, e[0]);
}

double Volume(const double lo[3], const double hi[3])
{
    double e[3];
    SortedExtents(lo, hi, e);
    return e[0] * e[1] * e[2];
}

} // namespace

void CellGrid::Set(const double boxLo[3], const double boxHi[3], double cellSide, bool longestFirst)
{
    double extent[3];
    for (int k = 0; k < 3; ++k)
        extent[k] = boxHi[k] > boxLo[k] ? boxHi[k] - boxLo[k] : 0.0;
    std::iota(axis, axis + 3, 0);
    if (longestFirst)
        std::stable_sort(axis, axis + 3, [&](int a, int b) { return extent[a] > extent[b]; });
    double s = Sane(cellSide, 1.0);
    for (double e : extent)
        s = std::max(s, e / static_cast<double>(kMaxCellsPerAxis - 1));
    side = s;
    for (int k = 0; k < 3; ++k) {
        lo[k] = boxHi[axis[k]] >= boxLo[axis[k]] ? boxLo[axis[k]] : 0.0;
        count[k] = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(extent[axis[k]] / side)), 1, kMaxCellsPerAxis);
    }
}

int64_t CellGrid::Index(int k, double x) const
{
    const double at = std::floor((x - lo[k]) / side);
    if (!(at > 0))
        return 0;
    if (at >= static_cast<double>(count[k] - 1))
        return count[k] - 1;
    return static_cast<int64_t>(at);
}

double CellGrid::CellLo(int k, int64_t c, double pad) const
{
    return c <= 0 ? -kInf : lo[k] + static_cast<double>(c) * side - pad;
}

double CellGrid::CellHi(int k, int64_t c, double pad) const
{
    return c >= count[k] - 1 ? kInf : lo[k] + static_cast<double>(c + 1) * side + pad;
}

void FiniteBox(const std::vector<const bsm_pos*>& positions, double lo[3], double hi[3])
{
    for (int k = 0; k < 3; ++k) {
        lo[k] = kInf;
        hi[k] = -kInf;
    }
    for (const bsm_pos* p : positions)
        if (std::isfinite(p->x()) && std::isfinite(p->y()) && std::isfinite(p->z()))
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], (*p)[k]);
                hi[k] = std::max(hi[k], (*p)[k]);
            }
}


double SegmentCellSide(const double lo[3], const double hi[3], size_t items, double typical, double meanSpan)
{
    if (!(hi[0] > lo[0] || hi[1] > lo[1] || hi[2] > lo[2]))
        return 1.0;
    const double n = static_cast<double>(std::max<size_t>(items, 1));
    // Spread through a volume, a cell of side h holds n span h^2 / V
    // segments and a segment meets span / h cells: the two balance at
    // sqrt(V / (n span)). A pair costs less than a registration (its lines
    // are compared before anything else), hence larger cells.
    constexpr double kLongCells = 3.0;
    const double span = std::max(meanSpan, 1e-300);
    return FitSide(lo, hi, n, kLongCells * std::sqrt(Volume(lo, hi) / (n * span)), typical);
}

double PointCellSide(const double lo[3], const double hi[3], size_t items, double typical)
{
    if (!(hi[0] > lo[0] || hi[1] > lo[1] || hi[2] > lo[2]))
        return 1.0;
    const double n = static_cast<double>(std::max<size_t>(items, 1));
    return FitSide(lo, hi, n, std::cbrt(Volume(lo, hi) / n), typical);
}

void SegmentGrid::Build(std::vector<std::pair<const bsm_pos*, const bsm_pos*>> segments, double pad)
{
    mPad = pad;
    std::vector<const bsm_pos*> ends;
    ends.reserve(2 * segments.size());
    mA.clear();
    mD.clear();
    mLength.clear();
    double span = 0.0;
    for (const auto& [a, b] : segments) {
        ends.push_back(a);
        ends.push_back(b);
        mA.push_back(*a);
        mD.push_back(*b - *a);
        mLength.push_back(mD.back().Length());
        span += std::abs(mD.back().x()) + std::abs(mD.back().y()) + std::abs(mD.back().z());
    }
    std::vector<double> lengths = mLength;
    double lo[3], hi[3];
    FiniteBox(ends, lo, hi);
    double typical = 0.0;
    if (!lengths.empty()) {
        auto mid = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
        std::nth_element(lengths.begin(), mid, lengths.end());
        typical = *mid;
        span /= static_cast<double>(lengths.size());
    }
    const size_t n = segments.size();
    // Cells narrower than the pad would take a segment into the square of
    // the pad's cells across (a tube of millions where the box is vast and
    // the segments short); which pairs are found does not depend on the side.
    mGrid.Set(lo, hi, std::max(SegmentCellSide(lo, hi, n, typical, span), 2.0 * pad), true);
    mFirstSlab.resize(n);
    mLastSlab.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = mGrid.Coord(mA[i], 0), b = a + mGrid.Coord(mD[i], 0);
        mFirstSlab[i] = mGrid.Index(0, std::min(a, b) - pad);
        mLastSlab[i] = mGrid.Index(0, std::max(a, b) + pad);
    }
    mByFirstSlab.resize(n);
    std::iota(mByFirstSlab.begin(), mByFirstSlab.end(), 0u);
    std::stable_sort(mByFirstSlab.begin(), mByFirstSlab.end(),
                     [&](uint32_t x, uint32_t y) { return mFirstSlab[x] < mFirstSlab[y]; });
    mEnds = std::move(segments);
}

uint64_t SegmentGrid::CellPairs(uint64_t limit)
{
    uint64_t pairs = 0;
    std::vector<const bsm_pos*> ends;
    ForCellRuns([&](uint64_t, size_t r, size_t end) {
        const uint64_t k = end - r;
        uint64_t cell = k * (k - 1) / 2;
        // Less the pairs with an end in common (a pair with both counts twice).
        ends.clear();
        for (size_t e = r; e < end; ++e) {
            ends.push_back(mEnds[mEntries[e].second].first);
            ends.push_back(mEnds[mEntries[e].second].second);
        }
        std::sort(ends.begin(), ends.end());
        for (size_t a = 0; a < ends.size();) {
            size_t b = a + 1;
            while (b < ends.size() && ends[b] == ends[a])
                ++b;
            const uint64_t same = b - a;
            cell -= std::min(cell, same * (same - 1) / 2);
            a = b;
        }
        pairs += cell;
        return pairs <= limit;
    });
    return pairs;
}

void SegmentGrid::CollectSlab(int64_t s)
{
    mEntries.clear();
    for (uint32_t i : mActive)
        Register(i, s);
    std::sort(mEntries.begin(), mEntries.end());
}

// Row by row across the slab, the cells along the grid's last axis that the
// part of the segment within the row (both widened by the pad) spans.
void SegmentGrid::Register(uint32_t index, int64_t slab)
{
    double A[3], D[3];
    for (int k = 0; k < 3; ++k) {
        A[k] = mGrid.Coord(mA[index], k);
        D[k] = mGrid.Coord(mD[index], k);
    }
    // Narrows [t0, t1] to the part of the segment whose coordinate k lies in
    // cell c widened by the pad; false when nothing is left.
    auto clip = [&](int k, int64_t c, double& t0, double& t1) {
        const double x0 = mGrid.CellLo(k, c, mPad), x1 = mGrid.CellHi(k, c, mPad);
        if (D[k] == 0.0)
            return A[k] >= x0 && A[k] <= x1;
        double ta = (x0 - A[k]) / D[k], tb = (x1 - A[k]) / D[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    };
    auto range = [&](int k, double t0, double t1, int64_t& c0, int64_t& c1) {
        const double p0 = A[k] + t0 * D[k], p1 = A[k] + t1 * D[k];
        c0 = mGrid.Index(k, std::min(p0, p1) - mPad);
        c1 = mGrid.Index(k, std::max(p0, p1) + mPad);
    };
    double s0 = 0.0, s1 = 1.0;
    if (!clip(0, slab, s0, s1))
        return;
    int64_t r0 = 0, r1 = 0;
    range(1, s0, s1, r0, r1);
    for (int64_t r = r0; r <= r1; ++r) {
        double t0 = s0, t1 = s1;
        if (!clip(1, r, t0, t1))
            continue;
        int64_t z0 = 0, z1 = 0;
        range(2, t0, t1, z0, z1);
        for (int64_t z = z0; z <= z1; ++z)
            mEntries.emplace_back(static_cast<uint64_t>(r * mGrid.count[2] + z), index);
    }
}

void PointGrid::Build(const std::vector<bsm_point*>& points, const double lo[3], const double hi[3], double side)
{
    mGrid.Set(lo, hi, side);
    std::vector<std::pair<uint64_t, bsm_point*>> keyed;
    keyed.reserve(points.size());
    for (bsm_point* p : points)
        keyed.emplace_back(mGrid.KeyOf(*p), p);
    // Stable: the points of a cell keep the order they were given in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    mPoints.resize(keyed.size());
    mPos.resize(keyed.size());
    size_t cells = 0;
    for (size_t i = 0; i < keyed.size(); ++i) {
        mPoints[i] = keyed[i].second;
        mPos[i] = *keyed[i].second;
        cells += i == 0 || keyed[i].first != keyed[i - 1].first;
    }
    const double all = static_cast<double>(mGrid.count[0]) * static_cast<double>(mGrid.count[1]) *
                       static_cast<double>(mGrid.count[2]);
    mDense = all <= 4.0 * static_cast<double>(keyed.size()) + 64.0;
    if (mDense) {
        const size_t total = static_cast<size_t>(all);
        mStart.assign(total + 1, 0);
        for (const auto& k : keyed)
            ++mStart[k.first + 1];
        for (size_t i = 0; i < total; ++i)
            mStart[i + 1] += mStart[i];
        return;
    }
    const size_t places = std::bit_ceil(std::max<size_t>(2 * cells, 16));
    mKeys.assign(places, kFree);
    mFirst.assign(places, 0);
    mEnd.assign(places, 0);
    for (size_t i = 0; i < keyed.size();) {
        size_t j = i;
        while (j < keyed.size() && keyed[j].first == keyed[i].first)
            ++j;
        size_t at = static_cast<size_t>((keyed[i].first * 0x9E3779B97F4A7C15ull) >> 20) & (places - 1);
        while (mKeys[at] != kFree)
            at = (at + 1) & (places - 1);
        mKeys[at] = keyed[i].first;
        mFirst[at] = static_cast<uint32_t>(i);
        mEnd[at] = static_cast<uint32_t>(j);
        i = j;
    }
}

int PointGrid::Steepest(const bsm_vec& n)
{
    int w = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(n[k]) > std::abs(n[w]))
            w = k;
    return w;
}

uint64_t PointGrid::Columns(const double lo[3], const double hi[3], const bsm_vec& n) const
{
    const int w = Steepest(n);
    uint64_t columns = 1;
    for (int k : {(w + 1) % 3, (w + 2) % 3})
        columns *= static_cast<uint64_t>(mGrid.Index(k, hi[k]) - mGrid.Index(k, lo[k]) + 1);
    return columns;
}

} // namespace bsm_level2
