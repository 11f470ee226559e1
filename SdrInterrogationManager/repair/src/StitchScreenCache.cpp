/*
 * Keeps one intersection screen for a mesh together with the edges, ends and point places it was
 * built from, in list order. Screen hands the kept one back while mesh, tolerances and record all
 * agree; otherwise it drops the screen with everything noted beside it and records the mesh
 * afresh.
 */
#include "SdrInterrogationManager/StitchScreenCache.h"

#include <cstring>

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrIntersectionScreen.h"
#include "SdrMesh/SdrMesh.h"

StitchScreenCache::StitchScreenCache() = default;
StitchScreenCache::~StitchScreenCache() = default;

bool StitchScreenCache::EdgesMatch(SdrMesh& mesh) const
{
    // The mesh's counts of changes to its lists have not moved since the
    // record was last found to match: the edges are the ones recorded.
    if (mesh.change_count == mEdgesAtChange && mesh.list_order_count == mEdgesAtOrder)
        return true;
    // Moved counts alone do not prove a difference, so the lists are walked; a full match stores
    // the new counts and the next call returns early.
    size_t i = 0;
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e), ++i) {
        if (i >= mEdges.size())
            return false;
        const EdgeRecord& r = mEdges[i];
        if (r.edge != e || r.from != e->From || r.to != e->To)
            return false;
    }
    // Catches a mesh that lost edges at its tail: with 5 recorded and 4 met, i stops at 4.
    if (i != mEdges.size())
        return false;
    mEdgesAtChange = mesh.change_count;
    mEdgesAtOrder = mesh.list_order_count;
    return true;
}

bool StitchScreenCache::Matches(SdrMesh& mesh) const
{
    // An end that is null or outside the point list would escape the point comparison below, so
    // such a mesh never matches and Screen rebuilds on each call.
    if (!mEndsListed)
        return false;
    if (!EdgesMatch(mesh))
        return false;
    // Coordinates compared bit for bit: a screen built on them files the same.
    size_t i = 0;
    for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p), ++i) {
        if (i >= mPoints.size())
            return false;
        const PointRecord& r = mPoints[i];
        const double at[3] = {(*p)[0], (*p)[1], (*p)[2]};
        // By bits, 0.0 and -0.0 differ, while a NaN equals its own copy.
        if (r.point != p || std::memcmp(at, r.at, sizeof at) != 0)
            return false;
    }
    return i == mPoints.size();
}

// Looser than Screen: one built with catchSqr 4.0 describes a request for 1.0, yet Screen would
// rebuild for it.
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
    // A rebuild destroys the old screen, so references returned by earlier calls dangle from here
    // on.
    mScreen.reset();
    mCrossesNothing.Clear();
    mNotClear.clear();
    mNotClearValid = false;
    mClearTriangles.Clear();
    mEdges.clear();
    mPoints.clear();
    mEndsListed = true;
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e)) {
        mEdges.push_back({e, e->From, e->To});
        mEndsListed = mEndsListed && e->From && e->To && e->From->has_list_pos && e->To->has_list_pos;
    }
    mCrossesNothing.Reserve(mEdges.size());
    mEdgesAtChange = mesh.change_count;
    mEdgesAtOrder = mesh.list_order_count;
    for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p))
        mPoints.push_back({p, {(*p)[0], (*p)[1], (*p)[2]}});
    mScreen = std::make_unique<SdrIntersectionScreen>(mesh, tolSqr, catchSqr);
    mMesh = &mesh;
    mTolSqr = tolSqr;
    mCatchSqr = catchSqr;
    ++mBuilt;
    return *mScreen;
}
