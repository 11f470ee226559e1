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
    SdrVertex* gf = stitch::GlobalOf(SdrAsVertex(e->From));
    SdrVertex* gt = stitch::GlobalOf(SdrAsVertex(e->To));
    r.fromId = gf ? gf->GetId() : -1;
    r.toId = gt ? gt->GetId() : -1;
    for (int k = 0; k < 3; ++k) {
        r.at[k] = e->From ? (*e->From)[k] : 0.0;
        r.at[3 + k] = e->To ? (*e->To)[k] : 0.0;
    }
    r.ownTarget = !(e->mLink && e->mLink->mTarget != e);
    return r;
}

bool StitchClearEdges::BoxMayHold(const EdgeRecord& e, const double p[3]) const
{
    for (int k = 0; k < 3; ++k) {
        const double lo = std::min(e.at[k], e.at[3 + k]) - mPad, hi = std::max(e.at[k], e.at[3 + k]) + mPad;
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
    if (!SameBits(tolSqr, mTolSqr) || !SameBits(pad, mPad) || excused < mExcused)
        mEdges.clear();
    mTolSqr = tolSqr;
    mPad = pad;
    mExcused = excused;
    // Every vertex against its record: new or changed ones are gathered,
    // records of vertices gone are dropped.
    ++mPass;
    mChanged.clear();
    bool tooMany = false;
    for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p)) {
        SdrVertex* v = SdrAsVertex(p);
        if (!v)
            continue;
        VertexRecord r = RecordOf(v);
        r.seen = mPass;
        auto [it, added] = mVertices.try_emplace(v, r);
        if (!added) {
            if (it->second.SameAs(r)) {
                it->second.seen = mPass;
                continue;
            }
            it->second = r;
        }
        mGrid.reset();
        if (mChanged.size() >= 3 * kMostChangedVertices)
            tooMany = true;
        else
            mChanged.insert(mChanged.end(), r.at, r.at + 3);
    }
    for (auto it = mVertices.begin(); it != mVertices.end();) {
        if (it->second.seen == mPass) {
            ++it;
            continue;
        }
        it = mVertices.erase(it);
        mGrid.reset();
    }
    if (tooMany) {
        mEdges.clear();
        return;
    }
    if (mChanged.empty() || mEdges.empty())
        return;
    for (auto it = mEdges.begin(); it != mEdges.end();) {
        bool near = false;
        for (std::size_t i = 0; i < mChanged.size() && !near; i += 3)
            near = BoxMayHold(it->second, &mChanged[i]);
        it = near ? mEdges.erase(it) : std::next(it);
    }
}

bool StitchClearEdges::FoundNothing(SdrEdge* edge) const
{
    auto it = mEdges.find(edge);
    if (it == mEdges.end())
        return false;
    // Field by field, the cheap ones first: what RecordOf(edge) would give.
    const EdgeRecord& r = it->second;
    if (r.from != edge->From || r.to != edge->To || !edge->From || !edge->To ||
        r.ownTarget != !(edge->mLink && edge->mLink->mTarget != edge))
        return false;
    const double at[6] = {(*edge->From)[0], (*edge->From)[1], (*edge->From)[2],
                          (*edge->To)[0],   (*edge->To)[1],   (*edge->To)[2]};
    if (std::memcmp(at, r.at, sizeof at) != 0)
        return false;
    SdrVertex* gf = stitch::GlobalOf(SdrAsVertex(edge->From));
    SdrVertex* gt = stitch::GlobalOf(SdrAsVertex(edge->To));
    return r.fromId == (gf ? gf->GetId() : -1) && r.toId == (gt ? gt->GetId() : -1);
}

void StitchClearEdges::NoteFoundNothing(SdrEdge* edge) { mEdges[edge] = RecordOf(edge); }

const StitchVertexGrid& StitchClearEdges::VertexGrid(SdrMesh& mesh)
{
    if (!mGrid) {
        mGrid.emplace(mesh);
        ++mGridsBuilt;
    }
    return *mGrid;
}
