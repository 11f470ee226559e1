#pragma once
// The intersection screen of the model mesh, kept from one collection of the
// stitcher to the next. Building a screen files every edge of the mesh; the
// collections of crossing edges and of edges through triangles often follow
// each other with no change to the mesh in between, and then the screen
// already built answers exactly as a new one would. The cache records, for
// every edge in the mesh's order, the edge and its two ends, and for every
// point in the mesh's order, the point and its coordinates: a screen is
// reused only when the mesh, the tolerances and that record are all the same
// as when it was built. The ends of the edges are points of the mesh, so their
// coordinates are those recorded; the walk over the edges reads the edges
// only, the one over the points each point once, far less than filing the
// edges again. The walk over the edges is passed over while the mesh's counts
// of changes to its lists stand where they stood when the record was built
// or last matched (issuing or unissuing an edge or point moves one, as does
// any other change to the order of the lists, and an issued edge keeps its
// ends): the edges are then those recorded. Points can move without either
// count moving, so their coordinates are always compared.
//
// While the screen is kept, the cache also remembers the edges whose search
// for crossing edges (with the screen's tolerances) found nothing: on the
// same edges at the same places, searching them again finds nothing again,
// so a later collection passes over them. What a search finds depends only
// on the mesh's edges and the tolerances, and a new screen forgets them. It
// remembers likewise the triangles (their corners in the order searched)
// whose search for points and edges through them found nothing. The model
// verification's intersection count, run on the same mesh with the same
// point tolerance and a catch distance no larger, passes over both: the
// collectors' records only grow with the catch distance.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "SdrInterrogationManager/StitchKeySet.h"
#include "SdrMesh/SdrIntersectionScreen.h"

class SdrMesh;
class SdrEdge;
class SdrVertex;
class bsm_point;

class StitchScreenCache : public SdrKnownClear {
public:
    StitchScreenCache();
    ~StitchScreenCache() override;
    StitchScreenCache(const StitchScreenCache&) = delete;
    StitchScreenCache& operator=(const StitchScreenCache&) = delete;

    // A screen of the mesh as it is now, with these tolerances: the one kept
    // when nothing it depends on has changed, else a new one. Valid until the
    // next call or until the mesh changes.
    SdrIntersectionScreen& Screen(SdrMesh& mesh, double tolSqr, double catchSqr);
    // Whether the crossing-edge search of this edge found nothing on the mesh
    // the current screen describes; and noting that it did.
    bool CrossesNothing(const SdrEdge* edge) const { return mCrossesNothing.Contains({edge}); }
    void NoteCrossesNothing(const SdrEdge* edge) { mCrossesNothing.Insert({edge}); }
    // The edges, in the mesh's order, that were not found clear by the last
    // collection that walked every edge of the mesh this screen describes
    // (null when there was none since the screen was built): a later walk
    // over every edge with this screen passes over every other edge, so it
    // need visit these only.
    const std::vector<SdrEdge*>* EdgesNotClear() const { return mNotClearValid ? &mNotClear : nullptr; }
    void SetEdgesNotClear(std::vector<SdrEdge*>&& edges)
    {
        mNotClear = std::move(edges);
        mNotClearValid = true;
    }
    // Noting that the search of the triangle (corners in this order) for
    // points on it and edges through it found nothing, with the screen's
    // tolerances, on the mesh the current screen describes.
    void NoteTriangleClear(const SdrVertex* t0, const SdrVertex* t1, const SdrVertex* t2)
    {
        mClearTriangles.Insert({t0, t1, t2});
    }
    // An empty set for a collection to name the triangles it searched, with
    // room for this many (and as many noted clear), in the room the last
    // collection took.
    StitchCornerSet& SearchedTriangles(std::size_t triangles)
    {
        mSearched.Clear();
        mSearched.Reserve(triangles);
        mClearTriangles.Reserve(triangles);
        return mSearched;
    }

    // What the searches above found nothing for, for an intersection count
    // on the mesh the kept screen was built on, unchanged, with its point
    // tolerance and a catch distance no larger than its own.
    bool Describes(SdrMesh& mesh, double tolSqr, double catchSqr) override;
    bool TriangleIsClear(const SdrVertex* t0, const SdrVertex* t1, const SdrVertex* t2) const override
    {
        return mClearTriangles.Contains({t0, t1, t2});
    }
    bool EdgeIsClear(const SdrEdge* edge) const override { return CrossesNothing(edge); }

    // How many screens were built and how many reused since construction.
    int Built() const { return mBuilt; }
    int Reused() const { return mReused; }

private:
    struct EdgeRecord {
        SdrEdge* edge;
        bsm_point* from;
        bsm_point* to;
    };
    struct PointRecord {
        bsm_point* point;
        double at[3];
    };
    bool Matches(SdrMesh& mesh) const;
    bool EdgesMatch(SdrMesh& mesh) const;

    std::unique_ptr<SdrIntersectionScreen> mScreen;
    SdrMesh* mMesh = nullptr;
    double mTolSqr = 0.0, mCatchSqr = 0.0;
    std::vector<EdgeRecord> mEdges;
    // The mesh's counts of list changes when the edge record last matched.
    mutable int32_t mEdgesAtChange = 0, mEdgesAtOrder = 0;
    std::vector<PointRecord> mPoints;
    // Every edge had both ends in a point list when the record was made (an
    // edge of the mesh has them in the mesh's): otherwise the record is
    // never matched.
    bool mEndsListed = false;
    StitchEdgeSet mCrossesNothing;
    std::vector<SdrEdge*> mNotClear;
    bool mNotClearValid = false;
    StitchCornerSet mClearTriangles;
    StitchCornerSet mSearched;
    int mBuilt = 0, mReused = 0;
};
