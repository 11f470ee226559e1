#include "StitchClearTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SdrMesh/SdrVertex.h"
#include "StitcherInternal.h"
#include "bsmmesh/bsm_tolerance.h"

namespace {

bool SamePlace(const SdrVertex* a, const SdrVertex* b)
{
    const double x[3] = {(*a)[0], (*a)[1], (*a)[2]}, y[3] = {(*b)[0], (*b)[1], (*b)[2]};
    return std::memcmp(x, y, sizeof x) == 0;
}

} // namespace

void StitchClearTriangles::BeginUpdate(double reachSqr, double pad)
{
    if (!stitch::SameBits(reachSqr, mReachSqr) || !stitch::SameBits(pad, mPad))
        mTriangles.Clear();
    mReachSqr = reachSqr;
    mPad = pad;
    mVertices.Begin();
}

bool StitchClearTriangles::MayReach(SdrVertex* const g[3], const double p[3]) const
{
    // The clearance measures reach past the corners' box by twice the reach,
    // twice the in-triangle test's slack over the box's extent and a
    // billionth of the extent and of the coordinates; the search box by the
    // padding. Both are taken with wide margins; a place that is not finite
    // may reach anything.
    double lo[3], hi[3], extent = 0.0, magnitude = 0.0;
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min({(*g[0])[k], (*g[1])[k], (*g[2])[k]});
        hi[k] = std::max({(*g[0])[k], (*g[1])[k], (*g[2])[k]});
        extent += hi[k] - lo[k];
        magnitude = std::max({magnitude, std::fabs(lo[k]), std::fabs(hi[k]), std::fabs(p[k])});
    }
    const double margin = mPad + 4.0 * std::sqrt(std::max(mReachSqr, 0.0)) + (4.0 * bsm::zerotol + 1e-8) * extent +
                          1e-8 * magnitude;
    for (int k = 0; k < 3; ++k)
        if (p[k] < lo[k] - margin || p[k] > hi[k] + margin)
            return !std::isfinite(margin);
    return true;
}

// Triangles with a global vertex new, changed or gone, or within whose reach
// a new or changed vertex lies, are forgotten.
void StitchClearTriangles::EndUpdate()
{
    mVertices.End();
    const std::vector<double>& places = mVertices.ChangedPlaces();
    mVertices.Forget(mTriangles, [&](const TriangleRecord& r) {
        for (SdrVertex* g : r.g)
            if (mVertices.Changed(g))
                return true;
        // The global vertices are as they were when the triangle was noted.
        for (std::size_t i = 0; i < places.size(); i += 3)
            if (MayReach(r.g, &places[i]))
                return true;
        return false;
    });
}

bool StitchClearTriangles::FoundNothing(const SdrTriangle* t, SdrVertex* const v[3], SdrVertex* const g[3],
                                        const SdrBody* body) const
{
    const TriangleRecord* found = mTriangles.Find(t);
    if (!found)
        return false;
    const TriangleRecord& r = *found;
    for (int k = 0; k < 3; ++k)
        if (r.v[k] != v[k] || r.g[k] != g[k])
            return false;
    // The global vertices stand where they stood (one that changed took the
    // record with it), so body vertices at their places stand there too.
    return r.body == body && SamePlace(v[0], g[0]) && SamePlace(v[1], g[1]) && SamePlace(v[2], g[2]);
}

bool StitchClearTriangles::NoteFoundNothing(SdrTriangle* t, SdrVertex* const v[3], SdrVertex* const g[3],
                                            SdrBody* body)
{
    // A global vertex a body vertex links to is in the model mesh (a link
    // keeps no target that left its mesh); with a body vertex on its link,
    // the sweep that made the update met it.
    bool kept = t && body;
    for (int k = 0; k < 3 && kept; ++k)
        kept = v[k] && g[k] && g[k] != v[k] && g[k]->has_list_pos && !stitch::IsOrphan(g[k]) &&
               SamePlace(v[k], g[k]);
    if (!kept) {
        if (t)
            mTriangles.Erase(t);
        return false;
    }
    TriangleRecord r;
    for (int k = 0; k < 3; ++k) {
        r.v[k] = v[k];
        r.g[k] = g[k];
    }
    r.body = body;
    mTriangles.Assign(t, r);
    return true;
}
