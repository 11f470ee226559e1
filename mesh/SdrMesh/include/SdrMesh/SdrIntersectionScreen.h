// A screen for the whole-mesh intersection count: it answers, for one
// triangle or one edge of the mesh at a time, whether the intersection
// collectors could find anything for it, so that the count runs them only
// where they may. Its edges come from a uniform grid of the mesh's edge boxes
// built once, sized by the number of edges, rather than from the octree
// leaves that a collector's search walks.
//
// Contract: when the screen answers false for a triangle (or an edge), the
// collector run on it with the same tolerances records nothing. The screen
// runs the collectors' own tests on every vertex and edge within the
// collectors' reach, except those that cannot record: an edge or vertex the
// element shares, while the tolerance is positive, and one that an axis
// holds apart from the element by more than any test can reach (every record
// needs the two within the tolerances, give or take the tests' relative
// slack; the screen's margin is many times that). So a true answer means a
// test recorded something, or the element is a zero-area triangle, or the
// screen cannot tell (an edge without ends or with an end that is no vertex,
// a coordinate that is not finite: the screen is then not usable).
// The collectors then run on that element as before, in the same order, so
// what is recorded and its order are those of a count without the screen.
// The mesh must not change while the screen is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdrMesh/SdrIntersection.h"
#include "SdrMesh/SdrStack.h"

class SdrMesh;
class SdrEdge;
class SdrVertex;
class bsm_point;

// Lays a uniform grid over the box [lo, hi] from its lower corner: cells
// start `cell` wide and grow by half until the grid has at most maxCells
// cells (at most 4097 along an axis). Answers the cell size; origin and dims
// receive the grid's corner and its cells along each axis.
double SdrFitUniformGrid(const double lo[3], const double hi[3], double cell, long long maxCells, double origin[3],
                         int dims[3]);

// Visits the entries of the cells lo..hi (inclusive, per axis) of a uniform
// grid of `dims` cells whose cell (x, y, z), numbered (x * dims[1] + y) *
// dims[2] + z, holds the entries cellStart[c] up to cellStart[c + 1]: calls
// fn(j) for each, and answers true at the first that answers true.
template <class Fn>
bool SdrAnyInGridCells(const int lo[3], const int hi[3], const int dims[3], const std::vector<int>& cellStart,
                       Fn&& fn)
{
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) {
                const size_t c = static_cast<size_t>((x * dims[1] + y) * dims[2] + z);
                for (int j = cellStart[c]; j < cellStart[c + 1]; ++j)
                    if (fn(j))
                        return true;
            }
    return false;
}

// What earlier searches of a mesh found nothing for, handed to the whole-mesh
// intersection count so that it passes over those triangles and edges. The
// collectors' records only grow with the catch distance (a point or a
// crossing is recorded within it, and their boxes grow with it) and the
// point tolerance is the same: a triangle (its corners in this order) or an
// edge that gave no record then gives none now, as long as the mesh's edges,
// their ends and the ends' places are as they were.
class SdrKnownClear {
public:
    virtual ~SdrKnownClear() = default;
    // Whether the answers below hold for the mesh as it is now, searched
    // with this point tolerance and this catch distance.
    virtual bool Describes(SdrMesh& mesh, double tolSqr, double catchSqr) = 0;
    virtual bool TriangleIsClear(const SdrVertex* t0, const SdrVertex* t1, const SdrVertex* t2) const = 0;
    virtual bool EdgeIsClear(const SdrEdge* edge) const = 0;
};

class SdrIntersectionScreen {
public:
    SdrIntersectionScreen(SdrMesh& mesh, double tolSqr, double catchSqr);

    // False when the screen could not be built (it then answers true).
    bool Usable() const { return mUsable; }
    bool TriangleMayIntersect(SdrVertex* t0, SdrVertex* t1, SdrVertex* t2);
    bool EdgeMayIntersect(SdrEdge* edge);
    // Screens every edge against the others at once, each pair once (from its
    // lower-numbered edge, whose reach finds the other wherever the other's
    // could record it): afterwards EdgeMayIntersect answers false at once for
    // an edge that no pair holds close, and works out the others as before.
    // Pays when most edges are to be asked; left undone (the answers are
    // worked out edge by edge) without a positive point tolerance.
    void ScreenEveryEdge();

private:
    struct Box {
        double lo[3], hi[3];
    };
    // An edge as filed: its box and its ends, read once when the screen is
    // built (the mesh does not change while it is in use). One cache line each: a search
    // passes over nearly every edge it meets after reading the box.
    struct alignas(64) Filed {
        Box box;
        SdrVertex* ends[2];
    };
    // The length and the largest coordinate of a filed edge, read only for
    // the few edges that the box and the ends do not pass over.
    struct Extent {
        double length, largest;
    };
    // A searched edge: its ends, its reach (a box that is all finite or
    // not), and its share of the distance that holds two edges apart.
    struct EdgeReach {
        const SdrVertex *v1 = nullptr, *v2 = nullptr;
        Box box;
        bool finite = true, sharedCannotRecord = false;
        double tolReach = 0.0, length = 0.0, largest = 0.0;
    };
    // Calls fn(edge index) once for every edge whose grid cells meet the box
    // (with kAfterOnly, every such edge after the index `after`, which must
    // not go down from one walk to the next while mAfterStart is kept).
    template <bool kAfterOnly, class Fn>
    void ForEachEdgeNear(const Box& box, Fn&& fn, int after = -1);
    EdgeReach ReachOfEdge(SdrVertex* v1, SdrVertex* v2) const;
    // The same for the filed edge i, from what was filed.
    EdgeReach ReachOfFiled(int i) const;
    // Whether the edge-edge collector cannot record the filed edge i against
    // the searched edge: it shares an end (while the tolerance is positive),
    // lies off the reach or an axis holds the two apart.
    bool PairCannotRecord(const EdgeReach& s, int i) const;
    static bool Meets(const Box& edge, const Box& box);
    static bool Holds(const Box& box, const SdrVertex* v);
    // How far the collectors reach around the points' box: pad, then the
    // larger of pad and the tolerances, and a little more.
    double GrowthOf(double pad) const;
    // The points' box grown by grow (a GrowthOf), with a margin for rounding.
    template <std::size_t N>
    Box ReachOf(const SdrVertex* const (&points)[N], double grow) const;
    bool CellRange(const Box& box, int lo[3], int hi[3]) const;

    SdrMesh& mMesh;
    double mTolSqr, mCatchSqr;
    // The larger tolerance, the searched element's share of the distance
    // that holds two elements apart.
    double mTolReach;
    // The growth of the reach around a triangle and around an edge, worked
    // out once for the screen's tolerances.
    double mTriangleGrow = 0.0, mEdgeGrow = 0.0;
    bool mUsable = false;
    std::vector<SdrEdge*> mEdges;
    std::vector<Filed> mFiled;
    std::vector<Extent> mExtent;
    std::vector<std::uint32_t> mStamp;
    std::uint32_t mCurrentStamp = 0;
    double mOrigin[3] = {0, 0, 0};
    double mCell = 1.0;
    int mDims[3] = {1, 1, 1};
    std::vector<int> mCellStart;
    std::vector<int> mCellEdges;
    // Edges spanning too many cells to file: every search looks at them.
    std::vector<int> mLarge;
    // After ScreenEveryEdge: the edges some pair holds close, in address order.
    bool mEveryEdgeScreened = false;
    std::vector<SdrEdge*> mEdgesNearOthers;
    // During ScreenEveryEdge: each cell's first entry after the edge walking.
    std::vector<int> mAfterStart;
    SdrStack<SdrPieRecord> mPie;
    SdrStack<SdrTeiRecord> mTei;
    SdrStack<SdrEeiRecord> mEei;
};
