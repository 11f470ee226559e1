#pragma once
// EdgeStitcher: turns a model whose bodies carry their own body meshes, linked
// to shared model (global) vertices and edges, into one conforming model mesh.
//
// The entry SdrModel::MergeBodyMeshesAndCreateTheGlobalMesh repairs the body
// meshes, then runs up to eight "RIP" passes: global vertices on global edges
// break those edges in every body (edges containing points), global vertices
// inside body triangles are inserted into them (triangles containing points),
// crossing global edges are swapped out of the way or cut at the crossing, and
// global edges that pierce body triangles are cut where they cross. When the
// meshes conform (or the passes are spent) the model mesh gets one triangle per
// distinct triple of global vertices, grouped into facets by the faces and
// senses they belong to; the body meshes are cleared (unless kept), the model
// is verified and its mesh processed.
//
// While special points are not allowed (the model's SplPtsAllowed is off) no
// new vertex may be made: intersections that would need one are recorded in
// the model's excused locations and skipped from then on.
//
// The stitcher object lives for one run on the caller's stack; its listeners
// (through the model maker) record the global edges and body triangles that a
// step changed, so that the next collection looks at those only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrIntersection.h"
#include "SdrMesh/SdrStack.h"

class StitchScreenCache;
class StitchClearEdges;
class StitchClearTriangles;

// A global edge and a global vertex that lies on it.
struct SdrEdgeBreakRecord {
    SdrVertex* from = nullptr;
    SdrVertex* to = nullptr;
    SdrVertex* point = nullptr;
};

// A body triangle (its three vertices in node order, its body) and a global
// vertex in it: contact 1 inside, 3/4/5 on its edge 0-1, 1-2, 2-0.
struct SdrTrianglePointRecord {
    SdrVertex* v[3] = {nullptr, nullptr, nullptr};
    SdrBody* body = nullptr;
    SdrVertex* point = nullptr;
    int contact = 0;
};

// A folded edge of a body mesh: its ends, the two third points (t1-From
// crosses t2-To) and the crossing.
struct SdrFoldedEdgeRecord {
    SdrVertex* from = nullptr;
    SdrVertex* to = nullptr;
    SdrVertex* t1 = nullptr;
    SdrVertex* t2 = nullptr;
    CPos3D crossing;
};

// What an empty collection of edges holding break points leaves for the
// next one (EdgeStitcher::CollectEdgesWithBreakPoints).
struct SdrEmptyEdgePointCollection {
    int changeCount = 0;
    int listOrder = 0;
    unsigned long linksCut = 0;
    std::size_t excused = 0, points = 0, edges = 0;
    // Every edge walked, the preserved ones only searched: the edges it left
    // not known clear, in the mesh's order (the next collection of every
    // edge walks those only).
    bool walkedAllForPreserved = false;
    std::vector<SdrEdge*> notKnownClear;
    // Whether the model's mesh still stands as it did when the collection
    // ended.
    bool Stands(const SdrModel& model) const;
};

class EdgeStitcher {
public:
    explicit EdgeStitcher(SdrModel* model);
    ~EdgeStitcher();
    EdgeStitcher(const EdgeStitcher&) = delete;
    EdgeStitcher& operator=(const EdgeStitcher&) = delete;

    SdrModel* GetModel() const { return model; }

    // ---- Passes ----
    bool RunRipPass(int pass);
    bool ClassifyGlobalEdges();
    void MarkGlobalEdgePreserved(SdrEdge* globalEdge);
    static bool IsPreservedGlobalEdge(SdrEdge* globalEdge);
    // The same for a model edge, answered from its own flag while the mesh
    // is as the last classification left it: that flagged every model edge
    // with a body edge preserved or on a facet boundary.
    bool IsPreservedModelEdge(SdrEdge* globalEdge) const;

    // ---- Points on edges and in triangles ----
    bool ResolveEdgesContainingPoints(bool preservedOnly);
    int CollectEdgesWithBreakPoints(bool preservedOnly);
    bool HandleEdgesWithBreakPoints();
    bool BreakEdge(SdrEdge* globalEdge, SdrVertex* vertex, bool verbose);
    bool BreakEdgeAtPosition(SdrEdge* globalEdge, const bsm_pos& position, SdrVertex*& vertex, bool verbose);
    bool ResolveTrianglesContainingPoints(bool verbose, bool strict);
    int CollectTrianglesContainingPoints(bool verbose, bool strict);
    bool HandleTrianglesContainingPoints(bool verbose);
    bool GlobalEdgeContainsPoint(SdrEdge* globalEdge, SdrVertex* vertex, double tolSqr, bool verbose);
    bool BodyEdgeContainsPoint(SdrEdge* bodyEdge, const bsm_pos& position, SdrVertex* vertex, bool strict,
                               bool verbose);
    bool GlobalEdgeCanTakePoint(SdrEdge* globalEdge, const bsm_pos& position, SdrVertex* vertex, bool strict,
                                bool verbose);
    bool PointOnGlobalTrianglePlane(SdrVertex* g0, SdrVertex* g1, SdrVertex* g2, SdrVertex* vertex, int& code);
    bool BodyTriangleContainsPoint(SdrTriangle* t, const bsm_pos& position, bool strict, bool verbose);
    bool VerifyAfterFailedInsertion(int level, const char* label);
    // Break-point alignment checks (offered; no pass calls them). A vertex is
    // aligned with a position within the strict tolerance; beyond the stitch
    // tolerance it is not, and in between it is not either, with a log line
    // saying whether the vertex could move there.
    bool BreakPointAlignedWithPosition(SdrVertex* vertex, const bsm_pos& position);
    // Aligned with an end of the edge, or with its foot strictly inside it.
    bool BreakPointAlignedWithEdge(SdrEdge* edge, SdrVertex* vertex);
    // Aligned with a corner, or with its foot on the triangle's plane inside
    // the triangle or on an edge; also true (left alone) for a foot farther
    // than the stitch tolerance or outside the triangle.
    bool BreakPointAlignedWithTriangle(SdrTriangle* t, SdrVertex* vertex);

    // ---- Crossing edges and edges through triangles ----
    bool ResolveIntersectingEdges(bool preserved, bool markErrors);
    int CollectEdgeIntersections(bool preserved);
    bool DropEdgeIntersection(const SdrEeiRecord& record, bool preserved, bool keepLoose);
    bool SwapOutCrossingPairs(bool verbose);
    bool SwapOutEdge(SdrEdge* globalEdge);
    bool CanSwapBodyEdge(SdrEdge* bodyEdge);
    bool EdgeEdgeIntersection(SdrEdge* e1, SdrEdge* e2, bsm_pos& position, double tolSqr, bool verbose);
    bool SegmentsIntersect(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r, const bsm_pos& s, bsm_pos& position,
                           double tolSqr);
    bool GlobalEdgesCross(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrVertex* s);
    SdrEdge* LowerBodyEdge(SdrEdge* e1, SdrEdge* e2, SdrEdge*& other);
    bool BreakCrossingEdges(bool preserved, bool& allClear);
    bool ResolveEdgeCrossingTriangles(bool preserved, bool& allClear);
    bool CollectTriangleEdgeIntersections(bool preserved, bool& allClear, bool markErrors);
    void FilterTriangleEdgeIntersections(bool preserved);
    bool DropTriangleEdgeIntersection(const SdrTeiRecord& record, bool preserved);
    bool BodyTriangleOfCornersContainsPoint(SdrVertex* g0, SdrVertex* g1, SdrVertex* g2, const bsm_pos& position,
                                            bool strict, bool verbose);
    void UpdateSelfIntersectionErrors();
    void UpdateIncompatibleFacetingErrors();
    bool RemoveErrorFreeTriangles();
    void CollectAllIntersections();

    // ---- Global triangles ----
    // The model triangles of the body triangles, on no facet yet.
    bool CreateGlobalTrianglesOfBodies();

    // ---- Folded edges ----
    bool FixFoldedEdges();
    bool FixFoldedEdgesOfBody(SdrBody* body);
    bool FindFoldedEdges(SdrBody* body);
    bool HandleFoldedEdges(SdrBody* body);

    // ---- State (see the class comment) ----
    SdrModel* model;
    bool insertCrossings = false;
    bool keepLoosePairs = true;
    bool tryToSwapUnpreserved = true;
    bool deadlockJustSeen = false;
    int deadlockCount = 0;
    bool swapLowEdge = false;
    bool lockedForDebugging = false;
    int teiFilterCounts[4] = {0, 0, 0, 0};
    int eeiCountOfLastUnpreserved = 100;
    int teiCountOfLastCollection = 100;
    int changeAtLastTeiCollection = 0;
    int changeAtLastUnpreserved = 0;
    int eeiCountOfLastCollection = 100;
    int currentPass = 0;
    // The change count when the last classification of the model edges
    // ended (-1 before the first).
    int classifiedAtChange = -1;
    std::vector<SdrFoldedEdgeRecord> foldedEdges;
    std::vector<SdrEdgeBreakRecord> edgesWithBreakPoints;
    SdrStack<SdrEeiRecord> edgeEdge;
    std::vector<SdrTrianglePointRecord> trianglesWithPoints;
    SdrStack<SdrTeiRecord> triangleEdge;
    SdrStack<SdrPieRecord> pointInElement;

    // What the collections found nothing for on the model mesh, for the
    // model verification (null when no screen was kept).
    SdrKnownClear* KnownClear();

private:
    int ChangeCount() const;
    // The intersection screen of the model mesh, kept between collections
    // while the mesh's edges stay as they were.
    StitchScreenCache& Screens();
    std::unique_ptr<StitchScreenCache> screens;
    // The edges whose search for vertices on them found nothing, kept
    // between collections while nothing near them changes.
    StitchClearEdges& ClearEdges();
    std::unique_ptr<StitchClearEdges> clearEdges;
    // The body triangles the vertex grid passed over in the search for
    // vertices in them, kept between collections while nothing near them
    // changes.
    StitchClearTriangles& ClearTriangles();
    std::unique_ptr<StitchClearTriangles> clearTriangles;
    // A collection of edges holding break points that found none, as the
    // mesh stood when it ended. The edge-point stage of a RIP pass makes the
    // next collection before anything touches the mesh (an empty collection
    // ends a cycle, or the preserved edges' turn): that collection takes it
    // and passes over what it already answers. RunRipPass drops it around
    // the stage, so no other step's changes (a vertex moved) meet it.
    std::optional<SdrEmptyEdgePointCollection> lastEmptyCollection;
};

// ---- Entries and steps around the stitcher ----
bool SdrBuildGlobalMesh(SdrModel* model);
// With checkNodeOrder, the triangle node order of each body mesh but the
// exempt body's is checked first (SdrBody::CheckTriangleNodeOrder).
bool SdrCreateGlobalTriangles(EdgeStitcher& stitcher, bool checkNodeOrder = false);
// The bytes the model mesh made from the bodies' meshes is expected to take:
// its triangles, edges and vertices with their links (the size of a bulk
// scope around its making).
std::size_t SdrModelMeshBytes(SdrModel* model);
bool SdrClearBodyMeshes(SdrModel* model);
// The measures of one body and its facets taken before the passes.
void SdrPrepareBodyForStitch(SdrBody* body);
// Every body's measures (unless bodiesPrepared says each body has had
// SdrPrepareBodyForStitch), then the body summary.
bool SdrPrepareBodiesForStitch(SdrModel* model, bool bodiesPrepared = false);
void SdrPrintBodySummary(SdrModel* model, const char* label, bool print);
void CountBodyEdgesAndAngles(SdrBody* body, int edgeCounts[4], int triangleCounts[4]);
void CheckFacetForAttention(SdrFacet* facet, SdrModel* model, SdrBody* body, bool print);
void SdrLogExcusedIntersections(SdrModel* model, const char* label);

// ---- Listeners and the change lists they fill ----
SdrEdgeListener SdrSetEdgeListener(SdrEdgeListener listener);
SdrTriangleListener SdrSetTriangleListener(SdrTriangleListener listener);
SdrVertexListener SdrSetVertexListener(SdrVertexListener listener);
bool SdrHasEdgeListener();
bool SdrHasTriangleListener();
bool SdrHasVertexListener();
void SdrClearListeners();
void RecordChangedEdge(SdrEdge* edge);
void RecordChangedTriangle(SdrTriangle* triangle, SdrBody* body);
void ResetChangedEdgesToAll(SdrModel* model);
void ClearChangedEdges();
void ResetChangedTrianglesToAll(SdrModel* model);
void ClearChangedTriangles();

// ---- Hanging nodes of one body mesh ----
struct SdrHangingNode {
    SdrVertex* from = nullptr;
    SdrVertex* to = nullptr;
    SdrVertex* point = nullptr;
};
// Splits the body's triangles at the vertices that lie on their edges, in
// up to ten passes; false when a split fails, or when the passes would
// split at more nodes than four a triangle of the body (10,000 at least):
// then the pass that would go beyond splits nothing. So many come only of
// degenerate input (a fan of slivers whose every edge holds the corners of
// all the others), whose fixing would make the square of its triangles.
bool SdrFixHangingNodes(SdrBody* body, double tolSqr1, double tolSqr2);
// The hanging nodes of the mesh, by edge; the search stops after the edge
// that takes the list beyond `limit` nodes.
void CollectHangingNodes(SdrMesh* mesh, std::vector<SdrHangingNode>& list, double tolSqr1, double tolSqr2,
                         size_t limit = SIZE_MAX);
bool SplitTrianglesAtHangingNodes(SdrMesh* mesh, std::vector<SdrHangingNode>& list);
