#pragma once
// A uniform grid of the vertices of a mesh, for the stitcher's collections
// that search the point octree once per edge or triangle: it tells quickly
// which vertices lie near a box, so that a search that can find nothing is
// passed over. The cells are sized by the number of vertices. Built at the
// start of a collection; the mesh must not change while it is in use.
//
// Each entry holds a copy of its vertex's place beside the vertex, so that
// the tests on the place read the grid's cells in turn rather than every
// vertex in reach (and its link) scattered over the mesh: a search reads a
// vertex itself only for one its place leaves near.
#include <cmath>
#include <type_traits>
#include <vector>

#include "SdrMesh/SdrIntersectionScreen.h"
#include "bsmmesh/bsm_point.h"

class SdrMesh;
class SdrVertex;

class StitchVertexGrid {
public:
    explicit StitchVertexGrid(SdrMesh& mesh);

    // False when a vertex has a coordinate that is not finite: the grid then
    // cannot tell, and every vertex counts as near.
    bool Usable() const { return mUsable; }

    // True when fn(vertex, place) (or fn(vertex)) answers true for some
    // vertex of a cell that meets the box lo-hi (every vertex inside the box
    // is among them); stops there. The place is the vertex's, as it was when
    // the grid was built. True also when the grid cannot tell (not usable, a
    // box that is not finite).
    template <class Fn>
    bool AnyNear(const double lo[3], const double hi[3], Fn&& fn) const
    {
        if (!mUsable)
            return true;
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(lo[k]) || !std::isfinite(hi[k]))
                return true;
        int a[3], b[3];
        if (!CellRange(lo, hi, a, b))
            return false;
        return SdrAnyInGridCells(a, b, mDims, mCellStart, [&](int j) {
            const Entry& entry = mEntries[static_cast<size_t>(j)];
            if constexpr (std::is_invocable_v<Fn&, SdrVertex*, const bsm_pos&>)
                return fn(entry.vertex, entry.at);
            else
                return fn(entry.vertex);
        });
    }

private:
    // The cells that the box meets; false when it misses the grid.
    bool CellRange(const double lo[3], const double hi[3], int a[3], int b[3]) const;

    bool mUsable = false;
    double mOrigin[3] = {0, 0, 0};
    double mCell = 1.0;
    int mDims[3] = {1, 1, 1};
    std::vector<int> mCellStart;
    struct Entry {
        bsm_pos at;
        SdrVertex* vertex;
    };
    // The vertices with their places, cell by cell.
    std::vector<Entry> mEntries;
};
