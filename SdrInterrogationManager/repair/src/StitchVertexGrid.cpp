#include "StitchVertexGrid.h"

#include <algorithm>
#include <cmath>

#include "SdrMesh/SdrIntersectionScreen.h"
#include "SdrMesh/SdrMesh.h"

StitchVertexGrid::StitchVertexGrid(SdrMesh& mesh)
{
    std::vector<SdrVertex*> vertices;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p)) {
        SdrVertex* v = SdrAsVertex(p);
        if (!v)
            continue;
        for (int k = 0; k < 3; ++k) {
            const double c = (*v)[k];
            if (!std::isfinite(c))
                return;
            lo[k] = vertices.empty() ? c : std::min(lo[k], c);
            hi[k] = vertices.empty() ? c : std::max(hi[k], c);
        }
        vertices.push_back(v);
    }
    mUsable = true;
    if (vertices.empty())
        return;
    // Cells of about the volume per vertex (an axis without extent counts
    // as a tenth of the largest one), at most about twice as many cells as
    // vertices.
    const auto n = static_cast<double>(vertices.size());
    const double largest = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 1e-300});
    double volume = 1.0;
    for (int k = 0; k < 3; ++k)
        volume *= std::max(hi[k] - lo[k], 0.1 * largest);
    mCell = SdrFitUniformGrid(lo, hi, std::max(std::cbrt(volume / n), 1e-300), 2 * static_cast<long long>(n) + 64,
                              mOrigin, mDims);
    const size_t cells = static_cast<size_t>(mDims[0]) * static_cast<size_t>(mDims[1]) * static_cast<size_t>(mDims[2]);
    std::vector<int> cellOf(vertices.size());
    mCellStart.assign(cells + 1, 0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<int>(std::min(((*vertices[i])[k] - mOrigin[k]) / mCell, mDims[k] - 1.0));
        cellOf[i] = (c[0] * mDims[1] + c[1]) * mDims[2] + c[2];
        ++mCellStart[static_cast<size_t>(cellOf[i]) + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        mCellStart[c + 1] += mCellStart[c];
    mEntries.resize(vertices.size());
    std::vector<int> fill(mCellStart.begin(), mCellStart.end() - 1);
    for (size_t i = 0; i < vertices.size(); ++i) {
        SdrVertex* v = vertices[i];
        mEntries[static_cast<size_t>(fill[static_cast<size_t>(cellOf[i])]++)] = {bsm_pos((*v)[0], (*v)[1], (*v)[2]), v};
    }
}

bool StitchVertexGrid::CellRange(const double lo[3], const double hi[3], int a[3], int b[3]) const
{
    if (mEntries.empty())
        return false;
    for (int k = 0; k < 3; ++k) {
        // A vertex is filed by the same division, which keeps the order of
        // the coordinates: the cells from the box's lower corner's to its
        // upper corner's hold every vertex inside it (vertices beyond the
        // last cell are filed in it).
        const double s = (lo[k] - mOrigin[k]) / mCell, t = (hi[k] - mOrigin[k]) / mCell;
        if (t < 0.0)
            return false;
        a[k] = s <= 0.0 ? 0 : static_cast<int>(std::min(s, mDims[k] - 1.0));
        b[k] = static_cast<int>(std::min(t, mDims[k] - 1.0));
    }
    return true;
}
