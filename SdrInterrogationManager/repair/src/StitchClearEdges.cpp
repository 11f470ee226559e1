#include "StitchClearEdges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrVertex.h"
#include "StitcherInternal.h"

StitchClearEdges::EdgeRecord StitchClearEdges::RecordOf(SdrEdge* e)
{
    EdgeRecord r;
    r.from = e->From;
    r.to = e->To;
    r.ownTarget = !(e->mLink && e->mLink->mTarget != e);
    return r;
}

bool StitchClearEdges::BoxMayHold(const bsm_point& a, const bsm_point& b, const double p[3]) const
{
    for (int k = 0; k < 3; ++k) {
        const double lo = std::min(a[k], b[k]) - mPad, hi = std::max(a[k], b[k]) + mPad;
        // A margin far above rounding keeps the answer on the safe side.
        const double slack = 1e-9 * (std::fabs(lo) + std::fabs(hi) + mPad) + 1e-300;
        if (!(p[k] >= lo - slack && p[k] <= hi + slack) && std::isfinite(p[k]) && std::isfinite(lo) &&
            std::isfinite(hi))
            return false;
    }
    return true;
}

void StitchClearEdges::Update(SdrMesh& mesh, double tolSqr, double pad, std::size_t excused)
{
    BeginUpdate(tolSqr, pad, excused);
    for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p))
        if (SdrVertex* v = SdrAsVertex(p))
            Visit(v);
    EndUpdate();
}

void StitchClearEdges::BeginUpdate(double tolSqr, double pad, std::size_t excused)
{
    if (!stitch::SameBits(tolSqr, mTolSqr) || !stitch::SameBits(pad, mPad) || excused < mExcused)
        mEdges.Clear();
    mTolSqr = tolSqr;
    mPad = pad;
    mExcused = excused;
    mVertices.Begin();
}

// Edges ending at a vertex new, changed or gone, or whose box may hold a new
// or changed one, are forgotten.
void StitchClearEdges::EndUpdate()
{
    mVertices.End();
    const std::vector<double>& places = mVertices.ChangedPlaces();
    mVertices.Forget(mEdges, [&](const EdgeRecord& r) {
        if (mVertices.Changed(r.from) || mVertices.Changed(r.to))
            return true;
        // Both ends are vertices as they were when the edge was noted.
        bool near = false;
        for (std::size_t i = 0; i < places.size() && !near; i += 3)
            near = BoxMayHold(*r.from, *r.to, &places[i]);
        return near;
    });
}

bool StitchClearEdges::FoundNothing(SdrEdge* edge) const
{
    const EdgeRecord* found = mEdges.Find(edge);
    if (!found)
        return false;
    // The ends' places and model numbers are those of the record: an end
    // that changed since, or went, took the record with it at an Update
    // (the ends were in the point list when the edge was noted).
    const EdgeRecord& r = *found;
    return r.from == edge->From && r.to == edge->To && edge->From && edge->To &&
           r.ownTarget == !(edge->mLink && edge->mLink->mTarget != edge);
}

bool StitchClearEdges::NoteFoundNothing(SdrEdge* edge)
{
    const auto listed = [](bsm_point* p) { return p && p->has_list_pos && SdrAsVertex(p); };
    if (listed(edge->From) && listed(edge->To)) {
        mEdges.Assign(edge, RecordOf(edge));
        return true;
    }
    mEdges.Erase(edge);
    return false;
}
