#include "StitchClearEdges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrVertex.h"
#include "StitcherInternal.h"

namespace {

// Beyond this many new or changed vertices, every edge is forgotten rather
// than compared with each of them.
constexpr std::size_t kMostChangedVertices = 64;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

bool StitchClearEdges::VertexRecord::SameAs(const VertexRecord& other) const
{
    return id == other.id && globalId == other.globalId && orphan == other.orphan &&
           std::memcmp(at, other.at, sizeof at) == 0;
}

StitchClearEdges::VertexRecord StitchClearEdges::RecordOf(SdrVertex* v)
{
    VertexRecord r;
    r.id = v->GetId();
    SdrVertex* g = stitch::GlobalOf(v);
    r.globalId = g ? g->GetId() : -1;
    for (int k = 0; k < 3; ++k)
        r.at[k] = (*v)[k];
    r.orphan = stitch::IsOrphan(v);
    return r;
}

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
    if (!SameBits(tolSqr, mTolSqr) || !SameBits(pad, mPad) || excused < mExcused)
        mEdges.Clear();
    mTolSqr = tolSqr;
    mPad = pad;
    mExcused = excused;
    ++mPass;
    mChanged.clear();
    mChangedEnds.clear();
    mTooMany = false;
}

// Every vertex against its record: new or changed ones are gathered.
void StitchClearEdges::Visit(SdrVertex* v)
{
    VertexRecord r = RecordOf(v);
    r.seen = mPass;
    auto [stored, added] = mVertices.TryEmplace(v, r);
    if (!added) {
        if (stored->SameAs(r)) {
            stored->seen = mPass;
            return;
        }
        *stored = r;
    }
    mGrid.reset();
    if (mChanged.size() >= 3 * kMostChangedVertices) {
        mTooMany = true;
    } else {
        mChanged.insert(mChanged.end(), r.at, r.at + 3);
        mChangedEnds.push_back(v);
    }
}

// Records of vertices gone are dropped; edges ending at a vertex new,
// changed or gone, or whose box may hold a new or changed one, are forgotten.
void StitchClearEdges::EndUpdate()
{
    mVertices.EraseIf([this](SdrVertex* v, const VertexRecord& r) {
        if (r.seen == mPass)
            return false;
        mGrid.reset();
        mChangedEnds.push_back(v);
        return true;
    });
    if (mTooMany) {
        mEdges.Clear();
        return;
    }
    if (mChangedEnds.empty() || mEdges.Empty())
        return;
    std::sort(mChangedEnds.begin(), mChangedEnds.end());
    mEdges.EraseIf([this](SdrEdge*, const EdgeRecord& r) {
        if (std::binary_search(mChangedEnds.begin(), mChangedEnds.end(), r.from) ||
            std::binary_search(mChangedEnds.begin(), mChangedEnds.end(), r.to))
            return true;
        // Both ends are vertices as they were when the edge was noted.
        bool near = false;
        for (std::size_t i = 0; i < mChanged.size() && !near; i += 3)
            near = BoxMayHold(*r.from, *r.to, &mChanged[i]);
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

const StitchVertexGrid& StitchClearEdges::VertexGrid(SdrMesh& mesh)
{
    if (!mGrid) {
        mGrid.emplace(mesh);
        ++mGridsBuilt;
    }
    return *mGrid;
}
