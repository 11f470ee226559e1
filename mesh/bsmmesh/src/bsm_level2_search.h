#pragma once
// The near-pair searches of the level-2 mesh check (bsm_basic.cpp): a grid
// that hands out the pairs of segments passing near a common cell, and one
// that hands a triangle the points lying near its plane, so that the exact
// tests run on near pairs only instead of on everything in a box around
// each entity. The grids only narrow the search: they may hand out more
// than the exact tests accept, never less.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bsmmesh/bsm_point.h"

namespace bsm_level2 {

// Cubic cells of one side over a box, numbered along the axes in the order
// axis[0], axis[1], axis[2]; a position outside falls in the nearest cell.
struct CellGrid {
    static constexpr int64_t kMaxCellsPerAxis = int64_t{1} << 20;
    int axis[3] = {0, 1, 2};
    double lo[3] = {0, 0, 0}; // by grid axis
    double side = 1.0;
    int64_t count[3] = {1, 1, 1};

    // Cells of the given side over [boxLo, boxHi] (larger cells where a side
    // would need more than kMaxCellsPerAxis); with longestFirst the grid's
    // first axis is the box's longest.
    void Set(const double boxLo[3], const double boxHi[3], double cellSide, bool longestFirst = false);
    // The cell along grid axis k of a coordinate on that axis.
    int64_t Index(int k, double x) const;
    // The low end of cell c along grid axis k, minus pad; -inf for the first
    // cell, which also holds everything below.
    double CellLo(int k, int64_t c, double pad) const;
    double CellHi(int k, int64_t c, double pad) const;
    double Coord(const bsm_pos& p, int k) const { return p[axis[k]]; }
    double Coord(const bsm_vec& d, int k) const { return d[axis[k]]; }
    uint64_t Key(const int64_t c[3]) const
    {
        return static_cast<uint64_t>((c[0] * count[1] + c[1]) * count[2] + c[2]);
    }
    uint64_t KeyOf(const bsm_pos& p) const
    {
        const int64_t c[3] = {Index(0, Coord(p, 0)), Index(1, Coord(p, 1)), Index(2, Coord(p, 2))};
        return Key(c);
    }
};

// The box of finite positions (lo > hi on every axis when there is none).
void FiniteBox(const std::vector<const bsm_pos*>& positions, double lo[3], double hi[3]);

// The side of cells for `items` segments of median length `typical` and mean
// length across the axes `meanSpan` (|dx| + |dy| + |dz|) over the box: the
// median length where that is short (a surface mesh), else the side that
// balances the cells a long segment meets against the segments a cell
// holds. The box's flat axes (thinner than a cell) do not count.
double SegmentCellSide(const double lo[3], const double hi[3], size_t items, double typical, double meanSpan);

// The side of cells for `items` points over the box: about one point a cell
// where they fill it, never more than `typical` (the median segment length).
double PointCellSide(const double lo[3], const double hi[3], size_t items, double typical);

// Segments (finite ends) in the cells they pass within `pad` of. The cells
// are visited one slab of the grid's first axis at a time, so that only one
// slab's registrations are held at once.
class SegmentGrid {
public:
    void Build(std::vector<std::pair<const bsm_pos*, const bsm_pos*>> segments, double pad);

    // Calls fn(i, j, cell) with i < j for every pair of segments that both
    // pass within the pad of one cell, whose lines come within the pad of
    // each other and that have no end in common (an end is a position of
    // its own, not its place), once for each such cell, until fn answers
    // false. Around a point that many segments share, nearly every pair of
    // its cell has that end in common.
    template <class Fn>
    void ForPairs(Fn&& fn);

    // The pairs of segments without an end in common that share a cell,
    // counted once for each cell they share, up to the first count above
    // `limit`: about the pairs ForPairs weighs.
    uint64_t CellPairs(uint64_t limit);

    const CellGrid& Grid() const { return mGrid; }

private:
    // The (cell, segment) registrations of slab s, cells numbered across the
    // slab (the grid's key less the slab's first key).
    void CollectSlab(int64_t s);
    // Calls fn(cell, begin, end) for the registrations [begin, end) of
    // mEntries of each cell that holds any, slab by slab, until fn answers
    // false.
    template <class Fn>
    void ForCellRuns(Fn&& fn);
    void Register(uint32_t index, int64_t slab);
    bool ShareEnd(uint32_t i, uint32_t j) const
    {
        const auto& [a, b] = mEnds[i];
        const auto& [c, d] = mEnds[j];
        return a == c || a == d || b == c || b == d;
    }
    // Segments i and j are surely farther apart than the pad: their lines
    // are, or (for lines nearly parallel, where the lines' distance says
    // little) segment j keeps farther than the pad from the line of i, its
    // distance from that line changing by at most its length times the sine
    // of their angle.
    bool LinesApart(uint32_t i, uint32_t j) const
    {
        const bsm_vec c = mD[i].Cross(mD[j]);
        const bsm_vec w = mA[i] - mA[j];
        const double scale = mLength[i] * mLength[j];
        if (std::abs(w.Dot(c)) > mPad * (c.Length() + 1e-12 * scale) + 1e-12 * w.Length() * scale)
            return true;
        if (!(mLength[i] > 0.0))
            return false;
        const double far = w.Cross(mD[i]).Length() / mLength[i];
        const double drift = c.Length() / mLength[i];
        return far - drift > mPad + 1e-12 * (w.Length() + mLength[i] + mLength[j]);
    }

    CellGrid mGrid;
    double mPad = 0.0;
    std::vector<std::pair<const bsm_pos*, const bsm_pos*>> mEnds;
    std::vector<bsm_pos> mA;       // the segments' first ends
    std::vector<bsm_vec> mD;       // and their directions
    std::vector<double> mLength;
    std::vector<uint32_t> mByFirstSlab;       // segments by the first slab they meet
    std::vector<int64_t> mFirstSlab, mLastSlab;
    std::vector<uint32_t> mActive;            // the segments meeting the current slab
    std::vector<std::pair<uint64_t, uint32_t>> mEntries;
};

template <class Fn>
void SegmentGrid::ForCellRuns(Fn&& fn)
{
    const uint64_t slabCells = static_cast<uint64_t>(mGrid.count[1] * mGrid.count[2]);
    size_t next = 0;
    mActive.clear();
    for (int64_t s = 0; s < mGrid.count[0]; ++s) {
        if (mActive.empty()) {
            if (next == mByFirstSlab.size())
                return;
            s = std::max(s, mFirstSlab[mByFirstSlab[next]]);
        }
        std::erase_if(mActive, [&](uint32_t i) { return mLastSlab[i] < s; });
        for (; next < mByFirstSlab.size() && mFirstSlab[mByFirstSlab[next]] <= s; ++next)
            mActive.push_back(mByFirstSlab[next]);
        CollectSlab(s);
        const uint64_t base = static_cast<uint64_t>(s) * slabCells;
        for (size_t r = 0; r < mEntries.size();) {
            size_t end = r + 1;
            while (end < mEntries.size() && mEntries[end].first == mEntries[r].first)
                ++end;
            if (!fn(base + mEntries[r].first, r, end))
                return;
            r = end;
        }
    }
}

template <class Fn>
void SegmentGrid::ForPairs(Fn&& fn)
{
    ForCellRuns([&](uint64_t cell, size_t r, size_t end) {
        for (size_t a = r; a < end; ++a)
            for (size_t b = a + 1; b < end; ++b) {
                const uint32_t i = mEntries[a].second, j = mEntries[b].second;
                if (!ShareEnd(i, j) && !LinesApart(i, j) && !fn(i, j, cell))
                    return false;
            }
        return true;
    });
}

// Points in cells: a table of every cell where the cells are about as many
// as the points, else an open-addressed index of the cells that hold any.
class PointGrid {
public:
    void Build(const std::vector<bsm_point*>& points, const double lo[3], const double hi[3], double side);

    // The columns (cells across the plane's steepest axis) that
    // ForNearPlane would look at over [lo, hi] for a plane of normal n.
    uint64_t Columns(const double lo[3], const double hi[3], const bsm_vec& n) const;

    // Calls fn(point, position) for the points of the cells inside [lo, hi]
    // that the plane through `origin` with normal `n` passes within `tol`
    // of, each point once.
    template <class Fn>
    void ForNearPlane(const double lo[3], const double hi[3], const bsm_pos& origin, const bsm_vec& n, double tol,
                      Fn&& fn) const;

private:
    // The first and end positions in mPoints of a cell's points (equal when empty).
    void Cell(uint64_t key, uint32_t& first, uint32_t& end) const;
    static int Steepest(const bsm_vec& n);

    CellGrid mGrid;
    bool mDense = false;
    std::vector<bsm_point*> mPoints; // by cell
    std::vector<bsm_pos> mPos;       // their positions
    std::vector<uint32_t> mStart;    // dense: the first point of each cell, and the end
    std::vector<uint64_t> mKeys;     // sparse: index places, cell key or kFree
    std::vector<uint32_t> mFirst, mEnd;
    static constexpr uint64_t kFree = UINT64_MAX;
};

inline void PointGrid::Cell(uint64_t key, uint32_t& first, uint32_t& end) const
{
    if (mDense) {
        first = mStart[key];
        end = mStart[key + 1];
        return;
    }
    const size_t mask = mKeys.size() - 1;
    for (size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;; at = (at + 1) & mask) {
        if (mKeys[at] == key) {
            first = mFirst[at];
            end = mEnd[at];
            return;
        }
        if (mKeys[at] == kFree) {
            first = end = 0;
            return;
        }
    }
}

template <class Fn>
void PointGrid::ForNearPlane(const double lo[3], const double hi[3], const bsm_pos& origin, const bsm_vec& n,
                             double tol, Fn&& fn) const
{
    if (mPoints.empty())
        return;
    const int w = Steepest(n);
    if (!(std::abs(n[w]) > 0))
        return;
    const int u = (w + 1) % 3, v = (w + 2) % 3;
    const double su = -n[u] / n[w], sv = -n[v] / n[w];
    // The plane's height over a column may be off by tol / cos(angle to w).
    const double reach = tol * n.Length() / std::abs(n[w]);
    int64_t c0[3], c1[3];
    for (int k = 0; k < 3; ++k) {
        c0[k] = mGrid.Index(k, lo[k]);
        c1[k] = mGrid.Index(k, hi[k]);
    }
    int64_t c[3];
    for (c[u] = c0[u]; c[u] <= c1[u]; ++c[u]) {
        const double ua = mGrid.lo[u] + static_cast<double>(c[u]) * mGrid.side - origin[u];
        const double ub = ua + mGrid.side;
        for (c[v] = c0[v]; c[v] <= c1[v]; ++c[v]) {
            const double va = mGrid.lo[v] + static_cast<double>(c[v]) * mGrid.side - origin[v];
            const double vb = va + mGrid.side;
            const double h0 = origin[w] + std::min(su * ua, su * ub) + std::min(sv * va, sv * vb) - reach;
            const double h1 = origin[w] + std::max(su * ua, su * ub) + std::max(sv * va, sv * vb) + reach;
            if (h1 < lo[w] || h0 > hi[w])
                continue;
            const int64_t w0 = std::max(c0[w], mGrid.Index(w, h0)), w1 = std::min(c1[w], mGrid.Index(w, h1));
            for (c[w] = w0; c[w] <= w1; ++c[w]) {
                uint32_t first = 0, end = 0;
                Cell(mGrid.Key(c), first, end);
                for (uint32_t i = first; i < end; ++i)
                    fn(mPoints[i], mPos[i]);
            }
        }
    }
}

} // namespace bsm_level2
