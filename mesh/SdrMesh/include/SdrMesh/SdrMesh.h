#pragma once
// SdrMesh: the mesh container of the model mesher. A bsm_mesh whose factories
// make the model entities (SdrVertex, SdrEdge, SdrTriangle, SdrFacet) and whose
// issue and unissue hooks keep the model-side bookkeeping in step with every
// change: the owner stamp of each entity, the vertices' edge lists, the edges'
// coedges, the vertices' element pointers and the edge octree. Up to six client
// callbacks hear of every issued and unissued vertex, edge and triangle.
//
// The edge octree registers every edge at the leaves of the mesh's point octree
// that its segment passes through; the intersection collectors use it to find,
// near a query, the vertices on triangles (pie), the edges through triangles
// (tei) and the crossing edges (eei). Tolerances of the collectors are squared
// distances: tolSqr (coincidence) and catchSqr (near misses still reported).
//
// The editing algorithms of the library are members too: edge point insertion,
// vertex replacement, Delaunay cavity insertion (their work lists are shared by
// the whole library: one operation at a time in a process).
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "SdrMesh/SdrBase.h"
#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrEdgeList.h"
#include "SdrMesh/SdrFacet.h"
#include "SdrMesh/SdrIntersection.h"
#include "SdrMesh/SdrStack.h"
#include "SdrMesh/SdrTopology.h"
#include "SdrMesh/SdrTriangle.h"
#include "SdrMesh/SdrVertex.h"
#include "bsmmesh/bsm_mesh.h"
#include "containers/prefetch.h"
#include "containers/simple_hash.h"
#include "halvane/Geometry3D.h"

class SdrMesh;
class SdrKnownClear;
using SdrPointNode = OctNode<bsm_point*, 8>;

// The circumsphere of a triangle: squared radius -1 means none. The element id
// of the triangle it was computed for keeps a cache entry from ever answering
// for another triangle that later lives at the same address.
struct SdrSphere {
    double centre[3] = {0.0, 0.0, 0.0};
    double radiusSqr = -1.0;
    int32_t hashValue = 0;
    int32_t elementId = -1;
};

// A segment (from, from + d) and a margin: the leaves a walk keeps.
struct SdrLeafSegment {
    SdrLeafSegment(const bsm_pos& start, const bsm_vec& direction, double pad)
        : from{start.x(), start.y(), start.z()}, d{direction.x(), direction.y(), direction.z()}, margin(pad)
    {
    }

    // Whether the segment from + t d, t in [-0.002, 1.002], meets the cell
    // widened by the margin on every side: a cell that fails it holds no
    // leaf that EdgeOctNodeIntersection accepts with a tolerance below the
    // margin (every leaf it accepts holds a point of the segment, t in
    // [-0.001, 1.001], within the tolerance of its box), nor any point
    // within the margin of the segment.
    bool MayMeet(const SdrPointNode* n) const
    {
        const double lo[3] = {n->xmin, n->ymin, n->zmin};
        const double hi[3] = {n->xmax, n->ymax, n->zmax};
        double t0 = -0.002, t1 = 1.002;
        // Plain comparisons rather than calls: this runs for every cell a
        // walk along an edge meets.
        for (int k = 0; k < 3; ++k) {
            const double a = (hi[k] < lo[k] ? hi[k] : lo[k]) - margin;
            const double b = (lo[k] < hi[k] ? hi[k] : lo[k]) + margin;
            if (d[k] == 0.0) {
                if (from[k] < a || from[k] > b)
                    return false;
                continue;
            }
            const double ta = (a - from[k]) / d[k], tb = (b - from[k]) / d[k];
            const double enter = tb < ta ? tb : ta, leave = tb < ta ? ta : tb;
            t0 = t0 < enter ? enter : t0;
            t1 = leave < t1 ? leave : t1;
            if (!(t0 <= t1))
                return false;
        }
        return true;
    }

    double from[3];
    double d[3];
    double margin = 0.0;
};

// One node of the edge octree: the point-octree node and the edges registered there.
struct SdrEdgeOctNodeEntry {
    SdrPointNode* node = nullptr;
    SdrEdgeList edges;
};
struct SdrEdgeOctNodeEntryTraits {
    static int32_t Key(const SdrEdgeOctNodeEntry* e)
    {
        auto v = reinterpret_cast<uintptr_t>(e->node) >> 4;
        return static_cast<int32_t>(static_cast<uint32_t>(v ^ (v >> 32)));
    }
    static bool Equal(const SdrEdgeOctNodeEntry* a, const SdrEdgeOctNodeEntry* b) { return a->node == b->node; }
};
using SdrEdgeOctree = simple_hash<SdrEdgeOctNodeEntry, SdrEdgeOctNodeEntryTraits>;

using SdrTriangleCallback = bool (*)(SdrTriangle*);
using SdrEdgeCallback = bool (*)(SdrEdge*);
using SdrVertexCallback = bool (*)(SdrVertex*);

// The argument of SdrMesh::ReplaceVertex.
class SdrVertexReplacer;
using SdrApproveFn = bool (*)(SdrVertexReplacer* replacer);
using SdrCancelFn = bool (*)(SdrVertexReplacer* replacer, SdrTriangle* existing, SdrVertex* v0, SdrVertex* v1,
                             SdrVertex* v2, SdrFacet* facet, bool& abort);
using SdrCreateFn = bool (*)(SdrVertexReplacer* replacer, SdrVertex* v0, SdrVertex* v1, SdrVertex* v2,
                             SdrFacet* facet, bool& failed);
struct SdrReplaceVertexRequest {
    SdrVertex* moveVertex = nullptr;
    SdrVertex* snapVertex = nullptr;
    bool unissueNow = false;
    double tolSqr = 0.0;
    double stitchTolSqr = 0.0;
    bool print = false;
    int mustImproveQuality = 0;
    SdrApproveFn approve = nullptr;
    SdrCancelFn cancel = nullptr;
    SdrCreateFn create = nullptr;
    bool checkPreexisting = false;
    bool checkNonManifold = false;
};

// What SdrMesh::ReleaseEntities does with the links of a mesh whose entities
// go while their links stay. Every entity of the mesh, released or left by a
// stop, leaves the member list of the link it is on, its link field cleared
// (a released entity that is its link's target leaves the target empty first,
// as without them).
struct SdrReleaseLinks {
    // Before it leaves, an edge flagged preserved (preserved_a) flags the
    // link's target so.
    bool passPreserved = false;
    // Counts (adds to) the vertices that left a link.
    std::size_t verticesLeft = 0;
};

class SdrMesh : public bsm_mesh, public SdrMeshOwner {
public:
    explicit SdrMesh(const AString& meshName);
    ~SdrMesh() override;

    // ---- Factories and hooks of bsm_mesh ----
    bsm_point* NewPoint(double x, double y, double z) override;
    bsm_lineseg* NewLineSeg(bsm_point* p, bsm_point* q) override;
    bsm_triangle* NewTriangle(bsm_point* p, bsm_point* q, bsm_point* r) override;
    bsm_facet* NewFacet(int32_t facetId, int32_t type, const AString& facetName, int32_t object2did) override;
    void OnUnissuePoint(bsm_point* p) override;
    void OnUnissueLineSeg(bsm_lineseg* seg) override;
    void OnUnissueElement(bsm_element* e) override;
    void OnIssuePoint(bsm_point* p) override;
    // A waiting edge octree is brought up to date before a point moves: the
    // leaves split meanwhile pass their edges down where they ran.
    void OnMovingPoint(bsm_point* p) override;
    void OnIssueLineSeg(bsm_lineseg* seg) override;
    void OnIssueElement(bsm_element* e) override;

    // ---- Owner, callbacks, tolerances ----
    SdrMeshOwner* GetOwner() const { return mOwner; }
    void SetSwapTolerance(double tol)
    {
        mSwapTol = tol;
        mSwapTolSqr = tol * tol;
    }
    void ClearCallbacks();

    // ---- Entity walks as model entities ----
    SdrVertex* FirstVertex() const;
    SdrVertex* NextVertex(const SdrVertex* v) const;
    SdrEdge* FirstEdge() const;
    SdrEdge* NextEdge(const SdrEdge* e) const;
    SdrTriangle* FirstTriangle() const;
    SdrTriangle* NextTriangle(const SdrTriangle* t) const;
    SdrFacet* FirstFacet() const;
    SdrFacet* NextFacet(const SdrFacet* f) const;
    SdrEdge* FindEdge(const bsm_point* p, const bsm_point* q) const;
    SdrTriangle* FindSdrTriangle(bsm_point* p, bsm_point* q, bsm_point* r) const;

    // ---- Swap test and mesh-wide edge classification ----
    static int SdrSwapOneEdge(bsm_lineseg* seg, bool ignored, bsm_mesh* mesh, bool log);
    static bool CanSwapEdge(bsm_lineseg* seg, double tolSqr, SdrMesh* mesh);
    bool ProtectNonPlanarEdges(int& swappable, int& resets, double tolSqr, bool reset);
    bool MarkCreaseEdges(int& smooth, int& creases, double angleDegrees, bool reset);
    bool RebuildPointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax, double minD);
    bool ReplacePointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax, double minD);
    void UnissueOrphanVertices(bool scanAll);
    // Takes every triangle, edge and vertex out of the mesh as the one-by-one
    // removals would: triangles in list order, each with the edges it leaves
    // bare, then the edges left, then the vertices, with the same end state
    // of what remains (facets, vertex edge lists, node triangles, links'
    // targets, the point octree, counts). Where every entity is freed as it
    // leaves, the triangles go first and then the edges, none trimmed from
    // the lists of the others. It
    // leaves out the per-entity hooks and notices, so it runs only on a mesh
    // nobody listens to: no callbacks, no edge octree kept, no watcher of
    // removals, and with no rectangles. False, with nothing taken out, when
    // the mesh does not qualify. The facets stay. With `links`, the entities
    // are also taken off the links that outlive the mesh as they are reached
    // (see SdrReleaseLinks): the caller needs no walk of its own over them.
    bool ReleaseEntities(SdrReleaseLinks* links = nullptr);
    // Takes every entity of the mesh off the link it is on, as
    // SdrReleaseLinks says, leaving the entities in the mesh.
    void LeaveLinks(SdrReleaseLinks& links);
    // Unissues every facet, in list order, each after `deleteCofacet` has
    // taken its cofacets (as unissuing them one by one by id would), when
    // each is an empty facet its id finds and the facet hash holds just
    // them: the hash is emptied whole. False, with nothing done, otherwise.
    bool ReleaseEmptyFacets(bool (*deleteCofacet)(SdrCofacet*));
    // Keeps the edge octree in step when bsm_mesh::MovePoint moved a vertex:
    // its edges are registered again at their new places.
    void OnVertexMoved(SdrVertex* v);

    // ---- Services for the repair code ----
    // Issues (or reuses) a vertex at the position; its point id becomes its entity id.
    SdrVertex* GetVertexAt(const bsm_pos& position);
    // Throws when two of the vertices are the same.
    SdrTriangle* IssueTriangleChecked(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet);

    // ---- Edge octree ----
    // While the edge octree waits, the edges issued (or registered again)
    // are only listed, and the leaves that points split keep their edges,
    // until something reads the octree: the reader finds it brought up to
    // date first, the leaves that split passing their edges down, then the
    // listed edges registered in their order. Each leaf then holds the edges
    // it would have held, in the same order: registration appends, a split
    // passes a leaf's edges down in order, and the edges listed came after
    // every edge registered before. A phase that issues and unissues many
    // edges without reading the octree (the stitch's passes) registers only
    // the edges that are still there when it is read; a registered edge that
    // leaves comes off its nodes then too (never, when the octree is cleared
    // first). Off by default; turning it off brings the octree up to date.
    void SetEdgeOctreeWaits(bool wait);
    bool EdgeOctreeWaits() const { return mEdgeOctreeWaits; }
    // Registers what waits (nothing when nothing does).
    void BringEdgeOctreeUpToDate()
    {
        if (mEdgeOctreeBehind)
            CatchUpEdgeOctree();
    }
    bool AddEdgeToOctree(SdrEdge* edge, bool add, bool nested);
    SdrEdgeOctNodeEntry* GetOctreeEntry(SdrPointNode* node, bool create, bool log);
    bool StackEdgesOfNonLeafNodes(SdrPointNode* node, bool log);
    bool RemoveEdgeFromNodeAndAncestors(SdrPointNode* node, SdrEdge* edge, bool log);
    bool CheckEdgeOctree(bool detail);
    void ForgetUnissuedEdge(SdrEdge* edge);
    bool CollectEdgesInBox(const CBox3D& box, SdrStack<SdrEdge*>& out);
    void ClearIntersectionData();
    // The leaves of the point octree that meet the box, depth first.
    // With a segment, only the leaves whose cells the segment may meet
    // (within the margin) are collected.
    void CollectLeaves(const CBox3D& box, std::vector<SdrPointNode*>& leaves,
                       const SdrLeafSegment* segment = nullptr) const;

    // ---- Intersection collectors ----
    bool CollectPointInElement(SdrVertex* p, SdrVertex* t0, SdrVertex* t1, SdrVertex* t2,
                               SdrStack<SdrPieRecord>& pie, double tolSqr, double catchSqr);
    bool CollectTriangleEdgeIntersections(SdrEdge* edge, SdrVertex* t0, SdrVertex* t1, SdrVertex* t2,
                                          SdrStack<SdrTeiRecord>& tei, double tolSqr, double catchSqr, bool trace);
    int CollectTriangleIntersections(SdrVertex* t0, SdrVertex* t1, SdrVertex* t2, SdrStack<SdrPieRecord>& pie,
                                     SdrStack<SdrTeiRecord>& tei, double tolSqr, double catchSqr, bool trace);
    int CollectAllTriangleIntersections(SdrStack<SdrPieRecord>& pie, SdrStack<SdrTeiRecord>& tei, double tolSqr,
                                        double catchSqr);
    bool CollectSegmentTriangleIntersections(SdrVertex* v1, SdrVertex* v2, SdrStack<SdrTeiRecord>& tei,
                                             double tolSqr, double catchSqr, bool trace);
    bool EdgeEdgeIntersectionDetails(SdrEdge* edge, SdrVertex* v1, SdrVertex* v2, SdrStack<SdrEeiRecord>& eei,
                                     double tolSqr, double catchSqr);
    int CollectSegmentEdgeIntersections(SdrVertex* v1, SdrVertex* v2, SdrStack<SdrEeiRecord>& eei, double tolSqr,
                                        double catchSqr, bool trace);
    int CollectEdgeEdgeIntersections(SdrStack<SdrEeiRecord>& eei, double tolSqr, double catchSqr, bool trace);
    int CountIntersections(SdrStack<SdrPieRecord>& pie, SdrStack<SdrEeiRecord>& eei, SdrStack<SdrTeiRecord>& tei,
                           double tolSqr, double catchSqr);
    // The same count passing over what `known` (when it describes this mesh
    // with these tolerances) says earlier searches found nothing for.
    int CountIntersections(SdrStack<SdrPieRecord>& pie, SdrStack<SdrEeiRecord>& eei, SdrStack<SdrTeiRecord>& tei,
                           double tolSqr, double catchSqr, SdrKnownClear* known);
    int CollectIntersections(const std::vector<SdrTriangle*>& triangles, SdrStack<SdrPieRecord>& pie,
                             SdrStack<SdrEeiRecord>& eei, SdrStack<SdrTeiRecord>& tei, double tolSqr,
                             double catchSqr);
    int CollectSegmentListEdgeIntersections(const std::vector<SdrEdge*>& segments, SdrStack<SdrEeiRecord>& eei,
                                            double tolSqr, double catchSqr);

    // ---- Vertex replacement ----
    bool ReplaceVertex(const SdrReplaceVertexRequest& request);
    bool InsertVertexAt(SdrVertex* vertex, const bsm_pos& position, double tolSqr, double stitchTolSqr, bool print,
                        int mustImprove);
    void DetachTriangleFromVertices(SdrTriangle* t);
    // Takes the triangle out, after moving the element pointers of its vertices.
    bool UnissueTriangle(SdrTriangle* t);
    // Takes out the triangle a holder's first field points to (null: false).
    bool UnissueReferencedTriangle(SdrTriangle* const* holder);
    static void ResetWorkLists(bool release);
    void LogReplacementDecision(bool verbose);

    // ---- Edge point insertion ----
    static bool InsertEdgePoint(SdrMesh* mesh, SdrVertex* point, SdrEdge* edge, double tolSqr, bool swapAfter,
                                bool trace);
    static void ClearInsertionLists();

    // ---- Delaunay cavity insertion ----
    bool DelaunayInsertInTriangle(const bsm_pos& position, SdrEdge* edge, SdrTriangle* start, bool testRun,
                                  bool print);
    bool DelaunayInsertOnEdge(const bsm_pos& position, SdrEdge* edge, bool testRun);
    void ClearDelaunayData();

    // ---- Fields ----
    double mSwapTol = 0.0;
    double mSwapTolSqr = 0.0;
    SdrStack<SdrEdge*> mPendingEdges;
    // The node each pending edge was moved off (the same index).
    SdrStack<SdrPointNode*> mPendingNodes;
    bool mKeepEdgeOctree = true;
    SdrEdgeOctree mEdgeOctree;
    // The leaves the edge octree has taken an edge into so far: a few per
    // edge on a surface mesh, the square root of the mesh's size per edge
    // on a soup of long edges.
    uint64_t mEdgeRegistrations = 0;
    SdrMeshOwner* mOwner = nullptr;
    SdrTriangleCallback mOnIssueTriangle = nullptr;
    SdrTriangleCallback mOnUnissueTriangle = nullptr;
    SdrEdgeCallback mOnIssueEdge = nullptr;
    SdrEdgeCallback mOnUnissueEdge = nullptr;
    SdrVertexCallback mOnIssueVertex = nullptr;
    SdrVertexCallback mOnUnissueVertex = nullptr;
    SdrStack<SdrVertex*> mOrphanVertices;
    std::map<const SdrTriangle*, SdrSphere> mSphereCache;
    int mSphereCacheStamp = 0;

    // Calls fn once for every edge held by a leaf that meets the box (a fresh
    // visit mark keeps an edge held by several leaves from coming twice).
    template <class Fn>
    void ForEachEdgeInBox(const CBox3D& box, Fn fn)
    {
        BringEdgeOctreeUpToDate();
        SdrNewVisitMark();
        // The leaf list reuses the mesh's buffer; a walk started inside fn
        // finds the buffer taken and makes its own.
        std::vector<SdrPointNode*> leaves = std::move(mLeafBuffer);
        leaves.clear();
        CollectLeaves(box, leaves);
        for (SdrPointNode* leaf : leaves) {
            SdrEdgeOctNodeEntry* entry = GetOctreeEntry(leaf, false, false);
            if (!entry)
                continue;
            entry->edges.ForEach([&fn](SdrEdge* e) {
                if (SdrIsVisited(e))
                    return;
                SdrSetVisited(e);
                fn(e);
            });
        }
        mLeafBuffer = std::move(leaves);
    }

private:
    // The parts of ReleaseEntities: the triangle at the front of the list with
    // the edges it leaves bare, an edge, and the vertices after them. With
    // wholeHashes the entities are not taken out of the hashes one by one.
    // With `links`, each entity leaves its link first.
    struct ReleaseScope {
        bool wholeHashes = false;
        // Every vertex is freed at the end: the edges leave no vertex edge
        // lists.
        bool verticesGo = false;
        // The vertices at the front of the list already out of the point
        // octree.
        std::size_t verticesOutOfTree = 0;
    };
    // True when every listed triangle and edge is freed as it leaves its list
    // and each would leave plainly: a triangle held by its list and facet
    // alone, with listed edges; an edge of two ends without coedges.
    bool AllTrianglesAndEdgesGoPlainly() const;
    // Where they do and every vertex goes after them: the triangles, then
    // the edges, each leaving its link, its facet and its list only.
    void ReleaseAllTrianglesAndEdges(SdrReleaseLinks* links);
    void ReleaseFrontTriangle(SdrTriangle* t, const ReleaseScope& scope, SdrReleaseLinks* links);
    bool ReleaseEdge(bsm_lineseg* s, const ReleaseScope& scope, SdrReleaseLinks* links);
    // Takes the vertices ReleaseVertices would take out of the point octree
    // out of it now; how many. allFreed: all of them, and each is freed as
    // it leaves the list.
    std::size_t TakeVerticesOutOfTree(bool& allFreed);
    void ReleaseVertices(std::size_t outOfTree, SdrReleaseLinks* links);
    std::vector<SdrPointNode*> mLeafBuffer;
    void RegisterPendingEdges(double pad);
    // Registers the edge, with this padding, at the leaves below `top` (below
    // the root when null) that its segment meets.
    void RegisterEdge(SdrEdge* edge, SdrPointNode* top, double pad);
    // The padding an edge is registered with now.
    static double EdgeOctreePad();
    // What the octree waits for: the edges to register, in their order (null
    // where one left the mesh meanwhile), whether a point was filed since,
    // and the padding they are all registered with.
    bool mEdgeOctreeWaits = false;
    bool mEdgeOctreeBehind = false;
    bool mSplitsWaiting = false;
    double mWaitingPad = -1.0;
    std::vector<SdrEdge*> mWaitingEdges;
    // The registered edges that left while the octree waits, in their order,
    // with the boxes they were registered in: taken off when it is read.
    struct WaitingRemoval {
        const SdrEdge* edge;
        CBox3D box;
    };
    std::vector<WaitingRemoval> mWaitingRemovals;
    void ApplyWaitingRemovals();
    void RemoveFromOctree(const SdrEdge* edge, const CBox3D& box);
    void CatchUpEdgeOctree();
    // Notes that the octree falls behind now; what waited under another
    // padding is registered first.
    void FallBehind();
    void DropWaitingEdge(SdrEdge* edge);
    void UnregisterEdge(SdrEdge* edge);
    void RestackAfterPointFiled(bsm_point* p);
    std::unique_ptr<cmu_event_watcher> mMoveWatcher;
    void CollectLeavesBelow(SdrPointNode* node, const double b[6], std::vector<SdrPointNode*>& leaves,
                            const SdrLeafSegment* segment) const;
};

// A point within the tolerance of either end, or of the segment's interior.
bool SdrPointOnSeg(const bsm_lineseg* seg, const bsm_pos& point, double tolSqr, bool log);
// The foot of the point on the line p-q is within catchSqr and strictly inside.
bool SdrPointNearSegment(const SdrVertex* p, const SdrVertex* q, const bsm_pos& point, double tolSqr,
                         double catchSqr);
bool SdrVerticesCoincide(const SdrVertex* p, const SdrVertex* q, double tolSqr, double catchSqr, const char* label,
                         bool log);
bool EdgeOctNodeIntersection(const SdrPointNode* node, const bsm_pos& from, const bsm_pos& to, const bsm_vec& d,
                             double tol);
// The library-wide intersection trace switch (off).
void SdrSetIntersectionTrace(bool on);
// The process-wide state of the mesh library and of the model mesh library
// (entity counters, trace switch) back to its start values.
void SdrResetMeshProcessState();
// The segment of a mesh between two points as an SdrEdge, or null.
SdrEdge* SdrFindEdge(const bsm_mesh* mesh, const bsm_point* p, const bsm_point* q);
SdrVertex* SdrFirstVertex(const bsm_mesh* mesh);
SdrVertex* SdrNextVertex(const bsm_mesh* mesh, const SdrVertex* v);

// A step of a walk over a mesh list onto `next` (null at the end of the
// list): asks for the entity after it, so that the wait for the next entity
// of a long walk overlaps the work on this one (the entities of a mesh made
// in pieces lie apart in memory), and gives `next` as a T.
template <class T, class B>
inline T* SdrStepOnto(B* next)
{
    if (!next)
        return nullptr;
    containers::FetchLine(next->list_links.next.get());
    return SdrDownCast<T>(next);
}

// The walks of the mesh's vertices, edges and triangles, inline as the
// mesh's own walks are.
inline SdrVertex* SdrMesh::FirstVertex() const { return SdrAsVertex(FirstPoint()); }
inline SdrVertex* SdrMesh::NextVertex(const SdrVertex* v) const
{
    return SdrStepOnto<SdrVertex>(v ? NextPoint(v) : nullptr);
}
inline SdrEdge* SdrMesh::FirstEdge() const { return SdrAsEdge(FirstLineSeg()); }
inline SdrEdge* SdrMesh::NextEdge(const SdrEdge* e) const
{
    return SdrStepOnto<SdrEdge>(e ? NextLineSeg(e) : nullptr);
}
inline SdrTriangle* SdrMesh::FirstTriangle() const
{
    bsm_element* e = FirstElement();
    return e ? SdrAsTriangle(e) : nullptr;
}
inline SdrTriangle* SdrMesh::NextTriangle(const SdrTriangle* t) const
{
    return SdrStepOnto<SdrTriangle>(t ? NextElement(t) : nullptr);
}
