#include "SdrInterrogationManager/StitchScreenCache.h"

#include <cstring>

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrIntersectionScreen.h"
#include "SdrMesh/SdrMesh.h"

StitchScreenCache::StitchScreenCache() = default;
StitchScreenCache::~StitchScreenCache() = default;

bool StitchScreenCache::EdgeRecord::operator==(const EdgeRecord& other) const
{
    // Coordinates compared bit for bit: a screen built on them files the same.
    return edge == other.edge && from == other.from && to == other.to && std::memcmp(at, other.at, sizeof at) == 0;
}

StitchScreenCache::EdgeRecord StitchScreenCache::RecordOf(SdrEdge* edge)
{
    EdgeRecord r{edge, edge->From, edge->To, {0, 0, 0, 0, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        r.at[k] = edge->From ? (*edge->From)[k] : 0.0;
        r.at[3 + k] = edge->To ? (*edge->To)[k] : 0.0;
    }
    return r;
}

bool StitchScreenCache::Matches(SdrMesh& mesh) const
{
    // Field by field, the cheap ones first: what RecordOf(e) == mEdges[i] tells.
    size_t i = 0;
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e), ++i) {
        if (i >= mEdges.size())
            return false;
        const EdgeRecord& r = mEdges[i];
        if (r.edge != e || r.from != e->From || r.to != e->To)
            return false;
        double at[6] = {0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            at[k] = e->From ? (*e->From)[k] : 0.0;
            at[3 + k] = e->To ? (*e->To)[k] : 0.0;
        }
        if (std::memcmp(at, r.at, sizeof at) != 0)
            return false;
    }
    return i == mEdges.size();
}

bool StitchScreenCache::Describes(SdrMesh& mesh, double tolSqr, double catchSqr)
{
    // The same point tolerance bit for bit; a catch distance no larger.
    return mScreen && mMesh == &mesh && std::memcmp(&tolSqr, &mTolSqr, sizeof tolSqr) == 0 && catchSqr <= mCatchSqr &&
           Matches(mesh);
}

SdrIntersectionScreen& StitchScreenCache::Screen(SdrMesh& mesh, double tolSqr, double catchSqr)
{
    const bool sameTolerances = std::memcmp(&tolSqr, &mTolSqr, sizeof tolSqr) == 0 &&
                                std::memcmp(&catchSqr, &mCatchSqr, sizeof catchSqr) == 0;
    if (mScreen && mMesh == &mesh && sameTolerances && Matches(mesh)) {
        ++mReused;
        return *mScreen;
    }
    mScreen.reset();
    mCrossesNothing.clear();
    mClearTriangles.clear();
    mEdges.clear();
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e))
        mEdges.push_back(RecordOf(e));
    mScreen = std::make_unique<SdrIntersectionScreen>(mesh, tolSqr, catchSqr);
    mMesh = &mesh;
    mTolSqr = tolSqr;
    mCatchSqr = catchSqr;
    ++mBuilt;
    return *mScreen;
}
