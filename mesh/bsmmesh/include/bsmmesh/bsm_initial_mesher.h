#pragma once
// bsm_initial_mesher: builds the first triangle mesh of a set of planar input
// polygons (closed loops or open polylines, all in one plane z = const) in a
// bsm_mesh. Every polygon point becomes a mesh point and every polygon edge a
// chain of preserved mesh edges; the mesh is then cut into facets along them.
//
// The builder works inside a large auxiliary pair of triangles, the super hull,
// which it makes first and removes at the end. Its stages: input repair of
// crossing polygons (FixInputPolygons), point insertion in a repeatable
// shuffled order with deferral of points that cannot be placed yet, edge
// recovery by swapping and by point addition, polygon checks, super-hull
// removal, the split of the mesh into facets and the tie of facets to polygons.
//
// One builder per job, made on the stack by its caller; the mesh survives it.
// Process-wide state (the shuffle generator, the recovery-edge id counter, the
// input-intersection list): two builders must not run at the same time.
//
// Tolerances: MinD and MinDSqr of the mesher; the builder's manufacturing
// tolerance (ratio x MinD; -1 = not set). Two points match (IsSamePoint) when
// their squared distance is at most MinDSqr or at most the manufacturing
// tolerance squared.
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <span>
#include <unordered_map>
#include <vector>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/recovery_edge.h"
#include "containers/page_memory.h"
#include "containers/pointer_map.h"
#include "containers/small_vector.h"

// The progress of one initial meshing job, reported to the mesh's client.
struct MesherProgress {
    MeshProgressClient* client = nullptr;
    int stage = 0;
    int lastSent = 0;
    static const wchar_t* const kStageNames[7];
    static const int kStageStart[7];
    void SetStage(int s);
    void SetPercent(int percent);
    bool IsAborted() const;
};

// The recovery edges laid on one preserved mesh segment (an unordered pair).
struct EdgeMapper {
    bsm_point* a = nullptr;
    bsm_point* b = nullptr;
    small_vector<recovery_edge*, 1> edges; // most segments carry one edge
};

class bsm_initial_mesher {
public:
    using PointCallback = bool (*)(int pointId, double& x, double& y, double& z);
    using Segment = std::pair<bsm_pos, bsm_pos>;

    explicit bsm_initial_mesher(bsm_mesh* mesh);
    ~bsm_initial_mesher();
    bsm_initial_mesher(const bsm_initial_mesher&) = delete;
    bsm_initial_mesher& operator=(const bsm_initial_mesher&) = delete;

    // ---- State and input (builder state) ----
    bsm_mesh* GetMesh() const { return m_mesh; }
    void SetManufTolRatio(double ratio);
    // Sets the manufacturing tolerance from the ratio and the current MinD now
    // (for a builder that only walks the points of an existing mesh).
    void ApplyManufTolRatio()
    {
        m_manufTol = m_manufTolRatio * bsm::MinD;
        m_manufTolSqr = m_manufTol * m_manufTol;
    }
    double GetManufTolRatio() const { return m_manufTolRatio; }
    double GetManufTol() const { return m_manufTol; }
    double GetManufTolSqr() const { return m_manufTolSqr; }
    bool IsSamePoint(const bsm_pos& a, const bsm_pos& b) const;
    bsm_polygon* NewPolygon(const std::vector<bsm_pos>& points, bool ignored, bool close);
    bsm_polygon* DefinePolygon(int n, const int* ids, PointCallback callback);
    // A free point to be inserted before the polygons (a "via point"); refused
    // once the box is set.
    bool AddViaPoint(const bsm_pos& p);
    int NumPolygons() const { return static_cast<int>(m_polygons.size()); }
    bsm_polygon* GetPolygon(int i) const { return m_polygons[static_cast<size_t>(i)].get(); }
    void PrintErrors() const;
    void SetVerboseMatching(bool on) { m_verboseMatching = on; }
    bool GetVerboseMatching() const { return m_verboseMatching; }
    void SetExcuseSelfIntersection(bool on) { m_excuseSelfIntersection = on; }
    bool IsMeshMade() const { return m_meshMade; }
    bool IsBoxSet() const { return m_boxSet; }
    double GetStartTime() const { return m_startTime; }
    double GetEdgePreservationTime() const { return m_edgePreservationTime; }
    double GetTotalTime() const { return m_totalTime; }
    void DeleteUnusedLineSegs();
    static bool CompareByMaxEdgeLength(bsm_element* a, bsm_element* b);
    static bool CompareByArea(bsm_element* a, bsm_element* b);

    // ---- The driver and its stages ----
    bool SetBoxSize(double x0, double y0, double z0, double x1, double y1, double z1);
    bool MakeInitialMesh(bool swapOnly, bool checkPolygons);
    bool InsertPointsWithMode(bool swapOnly);
    bool AddPolygonPoints(const std::vector<Segment>& segments, bool onlyExisting, bool swapOnly);
    bool SetSuperHullPoints(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d);
    bool FindMinMax(double box[6]) const;
    // False, with error 1330 in the mesh's error list, when a polygon or via
    // point is not a finite position within bsm::kMaxInputCoordinate: such
    // input is refused before anything is built.
    bool CheckInputCoordinates();
    bool SetupSuperHullBox();
    bool MakeSuperHull();
    bool InsertPoints(bool fixInput);
    bool SetupPointList(std::vector<bsm::refptr<bsm_point>>& list);
    bool PreprocessPointList();
    // Inserts the via points and the polygon points into the super hull in
    // one pass: their Delaunay triangulation is built apart in flat arrays
    // and issued into the mesh at once. When the flat build refuses a point
    // (on or near an edge or a node within the tolerances), every point goes
    // in one by one through PreprocessPointList and InsertPointsInList
    // instead. Used when the mesh holds only the super hull; false when
    // insertion fails.
    bool InsertPointsInBulk(std::vector<bsm::refptr<bsm_point>>& list);
    bool CanInsertInBulk() const;
    // The outside of the polygons that RemoveSuperHull would take away,
    // worked out on the records of a flat triangulation before they are
    // issued: the records it would unissue, and every node's element link
    // (a record, or -1) once it has. Possible when every polygon side is an
    // edge of the records and keeps an element, each polygon visits a mesh
    // point once, and nothing listens to the mesh or can stop the build;
    // false otherwise.
    // With it, the regions of the records that stay between the polygon
    // sides as SplitFacetByPreservedEdges would flood them (the records in
    // the floods' order, where each region ends) and the box of the last
    // one's facet (flatOfId: the nodes' flat indices by id from
    // m_snappedIdBase; positions: their positions by flat index, or empty).
    struct OutsidePlan {
        std::vector<uint8_t> leftOut;
        std::vector<int32_t> link;
        std::vector<int32_t> regionOrder;
        std::vector<size_t> regionEnds;
        double lastBox[6] = {};
    };
    bool PlanOutside(std::span<const bsm_mesh::TriangleRecord> records,
                     const std::vector<std::array<int32_t, 3>>& recordNodes, const std::vector<bsm_point*>& nodes,
                     std::span<const int32_t> flatOfId, std::span<const bsm_pos> positions, OutsidePlan& plan);
    // On by default; off, every point goes in one by one (for comparisons).
    void SetBulkInsertion(bool on) { m_bulkInsertion = on; }
    bool SetupPedgesList();
    bool PreserveEdgesInList();
    bool CollectPolygonPointsFromMesh();
    bool CalculateVectorAreaAndPerimeter();
    // Where every side of every polygon is a segment of the mesh already
    // (as right after the flat build, most often), SetupPedgesList makes no
    // recovery edge: each polygon's present_sides stand for its recovery
    // edges (noted), PreserveEdgesInList preserves them as recovery by swap
    // would find them (preserved), and the collection of the polygons' mesh
    // points and their areas take them from there.
    enum class PresentSides : uint8_t { None, Noted, Preserved };
    PresentSides m_presentSides = PresentSides::None;
    void PreservePresentSides();
    // The recovery edges of the present sides, in their order: pending
    // (after the edges pending, or ahead of them), or, for sides preserved,
    // laid on their segments as their recovery would have left them.
    enum class RootsGo : uint8_t { Last, First, Laid };
    void MakeRecoveryRoots(RootsGo where);
    bool SplitFacetByPreservedEdges();

    // ---- Input point insertion with deferral ----
    void ShufflePointList(std::vector<bsm::refptr<bsm_point>>& list);
    static int RandomIndex(int a, int b, bool reseed);
    bool InsertPointsInList(std::vector<bsm::refptr<bsm_point>>& list);
    bsm_point* InsertPointWithDeferral(bsm_point* point, bool& fatal);
    bool DeferPoint(bsm_point* point, bsm_triangle* t);
    bool DeferPointWithTriangles(bsm_point* point, const std::vector<bsm_element*>& triangles);
    bool InsertDeferredPoints();

    // ---- Input checking and self-intersection clean-up ----
    bool CheckPolygons();
    bool CheckForNonManifoldAndSelfIntersectingPolygons();
    bool CleanSelfIntersections(bsm_polygon* polygon);
    bool CleanPointPairs(std::vector<bsm_point*>& list);
    bool CheckInputSelfIntersections();
    bool RemovePolygonHangingEdges();
    bool RemoveNullEdges(bsm_polygon* polygon, int& removed);
    bool RemoveP1P2P1TypeSIL(bsm_polygon* polygon, int& removed);
    bool RemoveHangingSegments(bsm_polygon* polygon, int& removed);
    // True when the closed polygon's points lie at distinct mesh points (but
    // for its closing point): the three removals would change nothing.
    bool IsCleanLoop(bsm_polygon* polygon);
    bool IsDegenerateLoop(const bsm_polygon* polygon) const;
    static double LoopArea(const std::vector<bsm_point*>& points, bool trace);
    static double LoopArea(const std::vector<bsm::refptr<bsm_point>>& points);
    bsm_point* LocateRefPoint(const bsm_point& p);
    // The mesh point an input point was snapped to or located at while the
    // input points are inserted (see InsertPoints), or null when there is
    // none or it no longer lies exactly there.
    bsm_point* LocatedBefore(const bsm_pos& p) const;
    // For an input point: the mesh point its snap gave it while that one
    // still lies exactly there (the point NearestMeshPoint would find), else
    // null.
    bsm_point* LocatedInput(const bsm_point& p) const;
    // Asks for the memory LocatedInput(p) reads after p itself: the mesh
    // point of p's snap, or (slotOnly) the slot that names it.
    void FetchLocatedInput(const bsm_point& p, bool slotOnly) const;

    // ---- Edge recovery ----
    bool RecoverEdges(bool& definite);
    bool PreserveEdgesBySwap(bool& fatal, std::vector<bsm::refptr<recovery_edge>>& recovered);
    bool RecoverOneEdgeBySwap(bsm_point* pa, bsm_point* pb, bool& noRetry, bool& split, recovery_edge* edge,
                              std::vector<bsm::refptr<recovery_edge>>& recovered);
    bsm_lineseg* GetEdgeIntersectingTheEdge(bsm_point* pa, bsm_point* pb, bsm_triangle*& triangle,
                                            bsm_point*& vertex, bsm_pos& crossing, recovery_edge* edge);
    // The edges that cross the segment pa-pb strictly, walking from pa to
    // pb, as point pairs. False (with nothing collected) when the walk meets
    // a preserved edge or a mesh point on the segment, which recovery by
    // swapping alone cannot pass.
    bool CollectCrossingEdges(bsm_point* pa, bsm_point* pb, recovery_edge* edge,
                              std::vector<std::pair<bsm_point*, bsm_point*>>& crossing);
    // Recovers pa-pb by swapping every edge that crosses it, taking them in
    // turn: an edge whose quad is not convex waits until the swaps around it
    // have made it so, which for edges that only cross the segment always
    // comes. Adds no point. False when the crossing edges cannot all be
    // swapped (a preserved edge, a point on the segment, a degenerate quad).
    bool RecoverEdgeByFlips(bsm_point* pa, bsm_point* pb, recovery_edge* edge);
    // Swaps an edge for edge recovery (no quality test) and notes the edges
    // of its quad, where the constrained Delaunay property is restored later.
    bool RecoverySwap(bsm_lineseg* s);
    bool PreserveEdgesByPtInsertion(bool& fatal, std::vector<bsm::refptr<recovery_edge>>& recovered,
                                    std::vector<bsm::refptr<bsm_lineseg>>& tough);
    bsm_point* FindAndInsertBreakPoint(recovery_edge* edge, bsm_lineseg*& crossed);
    bool BreakToughEdges(std::vector<bsm::refptr<bsm_lineseg>>& tough);
    bool VerifyPointsBetweenPoints(const std::vector<bsm::refptr<recovery_edge>>& list);
    bool SplitRecoveryEdge(recovery_edge* edge, bsm_point* point, bool preservedMode,
                           std::vector<bsm::refptr<recovery_edge>>* list);
    bool ResplitRecoveryEdge(recovery_edge* edge);
    bool GetPointsOnLine(bsm_point* pa, bsm_point* pb, std::vector<bsm_point*>& out);
    bool NewGetPointsBetweenPoints(bsm_point* pa, bsm_point* pb, std::vector<bsm_point*>& out);
    bool SortPointsByMu(std::vector<bsm_point*>& points, const bsm_lineseg& seg) const;
    bool CollectVerticesOnLine(bsm_point* pa, bsm_point* pb, std::vector<bsm_point*>& out);
    bool IsPointOnSegment(const bsm_lineseg& seg, const bsm_pos& p, bsm_pos& foot, double& mu) const;
    EdgeMapper* GetMapper(bsm_point* a, bsm_point* b, bool create);
    // Lays the edge on the segment between a and b (its mapper's edges).
    void LayOnSegment(bsm_point* a, bsm_point* b, recovery_edge* edge);
    int NumPending() const { return static_cast<int>(m_pending.size()); }

    // ---- Input repair and super-hull removal ----
    // A polygon side between two mesh points (a segment without elements)
    // and the id its segment has or takes.
    struct BareSide {
        bsm_point* from;
        bsm_point* to;
        int32_t id;
    };
    bool FixInputPolygons();
    bool SnapPolygonsToMesh(bool verbose);
    int FindInputIntersections(bool addPoints);
    bool InsertMeshPointsOnPolygonEdges();
    bool InsertMeshPointsOnPolygonEdge(bsm_point* from, bsm_point* to, bsm_polygon* polygon, size_t index);
    bool RemoveSuperHull(bool force);
    bool LinkPolygonsToFacets();
    void SortPolygonsByArea();
    bool IsBoxPolygonPresent() const;
    static bool SegmentsCross(const bsm_lineseg& seg, const bsm_pos& p, const bsm_pos& q);
    void DrainSwapCandidates(std::vector<bsm::refptr<bsm_lineseg>>& list);
    void ClearPolygonMeshPoints();
    // The facets along a polygon: for each mesh edge along each of its
    // edges that no facet found so far holds, the selector's element gives
    // its facet (with oneFacet, the first one ends the call). False when the
    // mesh edges of a polygon edge cannot be found or no facet is found.
    struct TieFacetsRequest {
        bsm_polygon* polygon = nullptr;
        std::vector<bsm_facet*> facets; // out
        std::function<bsm_element*(bsm_lineseg* seg, const bsm_pos& a, const bsm_pos& b, double manufTol)> selector;
        bool oneFacet = false;
        bool debug = false;
    };
    bool TieFacetsToPolygon(TieFacetsRequest& request);
    // The chain of mesh segments from the mesh point at a to the one at b,
    // walking the preserved and facet-boundary segments that stay within
    // sqrt(10) manufacturing tolerances of a-b. True for a and b at one point.
    bool GetMeshEdgesOfPolygonEdge(const bsm_pos& a, const bsm_pos& b, std::vector<bsm_lineseg*>& segments,
                                   bool debug);
    // The next point from p toward q along a preserved or facet-boundary
    // segment (q itself when it is a neighbour), the best aligned with p-q;
    // null when none qualifies.
    bsm_point* GetPointOnTheEdge(bsm_point* p, bsm_point* q);
    // A default selector: the segment's only element, else the element that
    // runs the segment the way a-b runs (the dot of the unit directions at
    // least tol), else null.
    static bsm_element* SelectElementBySide(bsm_lineseg* seg, const bsm_pos& a, const bsm_pos& b, double tol);

    // ---- Output files ----
    // The first loop of every facet, smallest facet first, each closed by its
    // first point. loopMode non-zero keeps the loop collection quiet; the
    // excluded facet is counted but not written; pairs (when given) gets
    // (facet id, loop count) per facet; renumber gives the facets the ids
    // 2, 3, ... in that order.
    bool WriteNonOverlappingLoops(const std::string& fileName, int loopMode = 0, const bsm_facet* excluded = nullptr,
                                  std::vector<std::pair<int, int>>* pairs = nullptr, bool renumber = false);
    bool WriteOutLoops(const std::string& baseName) const;
    bool WritePolygonFacetMap(const std::string& path) const;
    // "new.loops": the input points, those within manuf_tol of an earlier one
    // in x or y snapped onto it (the points are changed in place).
    bool WriteNewLoops();
    // The whole mesh into "partially_recovered.msh" (block "mesh").
    bool WritePartiallyRecovered();
    bool WritePolygonsSm2(const std::string& baseName) const;
    bool WriteLoopsInBox(const std::string& path, const double box[4], const std::vector<bsm_pos>& vertices) const;
    // The folder into which the builder writes its own files (the invalid-input
    // file); empty for the current folder.
    void SetOutputFolder(const std::string& folder) { m_outputFolder = folder; }
    std::string InvalidInputFileName() const;

private:
    friend struct InitialMesherAccess;
    std::string OutputPath(const std::string& name) const;
    void OpenInvalidInputFile();
    void CloseInvalidInputFile();
    void RecordInputLoops();
    // The mesh point nearest to p. It is looked for among the points that
    // match p first (a search of the cells within the matching distance),
    // then in the whole mesh: the nearest point either way, unless two lie at
    // exactly the same distance.
    bsm_point* NearestMeshPoint(const bsm_pos& p) const;
    // The mesh point nearest to p when it matches p (IsSamePoint), else
    // null; only the cells within the matching distance are searched. For
    // the callers that use a nearest point only when it matches.
    bsm_point* MatchingMeshPoint(const bsm_pos& p) const;
    // Where a point octree search of MatchingMeshPoint starts and what it
    // found out, for a new point issued at p right after it (see
    // bsm_mesh::IssueSearchedPoint).
    struct TreeSearch {
        bsm_point_tree::Node* near = nullptr; // a node near p, or null (given)
        bsm_point_tree::Node* leaf = nullptr; // p's leaf (null: not searched)
        double searched = 0.0;                // the reach when nothing was found
        // The reach worked out for the tolerances of the search before.
        double reach = 0.0, minDSqr = -1.0, manufTolSqr = -1.0;
    };
    bsm_point* MatchingMeshPoint(const bsm_pos& p, TreeSearch& search) const;
    // NearestMeshPoint for a point of this builder's mesh (the ends of the
    // recovery edges): a point still issued is its own nearest point (any
    // other lies at least MinD away); one no longer issued is searched for.
    // An input point finds its snap's mesh point first (LocatedInput).
    bsm_point* NearestMeshPoint(const bsm_point* p) const;
    // Locates a via point from the last inserted one and inserts it.
    bool InsertViaPoint(const bsm_pos& v);
    // Where the location of the next input point starts: the element of the
    // point inserted last (null before the first).
    bsm_element* NearElement() const;
    bool WalkChainOfSegments(bsm_point* pa, bsm_point* pb, const std::vector<bsm_point*>& candidates,
                             bool farthestFirst, std::vector<bsm_point*>& out);
    int32_t NextRecoveryEdgeId();
    // True when the facet is provably one region of the split: see the source.
    bool IsOneRegionInsideOnePolygon(const bsm_facet* facet) const;
    // Drops the emptied facet from the polygons and the mesh.
    bool RetireSplitFacet(bsm_facet* old);

    std::vector<bsm::refptr<bsm_point>> m_deferred;
    std::vector<bsm::refptr<bsm_element>> m_tough;
    bsm_mesh* m_mesh;
    bool m_boxSet = false;
    double m_box[6] = {1, 1, 1, -1, -1, -1};
    double m_manufTolRatio = 1.0;
    double m_manufTol = -1.0;
    double m_manufTolSqr = -1.0;
    int m_tieCalls = 0;
    std::vector<bsm::refptr<bsm_polygon>> m_polygons;
    bool m_meshMade = false;
    // In huge pages once large: filled one point at a time, a large input
    // would fault on every 4 KiB of each larger block it moves to.
    std::vector<bsm_pos, page_memory::HugePageAllocator<bsm_pos>> m_viaPoints;
    bool m_superHull = false;
    // Set while the elements outside the polygons have just been removed
    // from the super hull's corners (the split into facets may then rely on
    // it).
    bool m_outsideRemoved = false;
    // The outside was left out when the triangulation was issued: the
    // removal of the super hull has only its corners to take.
    bool m_outsideLeftOut = false;
    // Set by MakeInitialMesh while it inserts the points: the removal of the
    // super hull follows (only then may the outside be left out).
    bool m_outsideRemovalFollows = false;
    // The regions of the inside between the polygon sides (see
    // PlanOutside), their elements in the floods' order, as long as the
    // mesh's change count stays at changeCount: the split into facets then
    // floods nothing.
    struct InsideRegions {
        bool known = false;
        int32_t changeCount = 0;
        std::vector<bsm_element*> order;
        std::vector<size_t> ends;
        double lastBox[6] = {};
    } m_insideRegions;
    bsm_point* m_corners[4] = {nullptr, nullptr, nullptr, nullptr};
    bsm_facet* m_hullFacet = nullptr;
    bsm::refptr<bsm_point> m_lastInserted;
    // Point pairs of the edges that recovery swaps have made or bordered.
    std::vector<std::pair<bsm_point*, bsm_point*>> m_swappedByRecovery;
    std::deque<bsm::refptr<recovery_edge>> m_pending;
    bool m_swapOnly = false;
    bool m_checkPolygons = true;
    bool m_bulkInsertion = true;
    bool m_excuseSelfIntersection = false;
    bool m_verboseMatching = false;
    double m_startTime = 0.0;
    double m_totalTime = 0.0;
    double m_timeToEdgePreservation = 0.0;
    double m_edgePreservationTime = 0.0;
    double m_swapTime = 0.0;
    double m_insertionTime = 0.0;
    std::unordered_map<uint64_t, EdgeMapper> m_mappers;
    // The edges laid on segments before any mapper was asked for, in the
    // order they were laid: most recoveries never look a mapper up, and the
    // mappers are made from these only when one is (see GetMapper).
    struct LaidEdge {
        uint64_t key; // the pair's key, taken when the edge was laid
        bsm_point* a;
        bsm_point* b;
        recovery_edge* edge;
    };
    std::vector<LaidEdge> m_laidEdges;
    bool m_mappersMade = false;
    void MakeMappers();
    // Input points (by address) and the mesh points they were snapped to or
    // located at, while the input points are inserted: the repair, the
    // insertion and the recovery edges' set-up locate each point several
    // times (see LocatedBefore). A point snapped to a mesh point the snapping
    // issued is found by its id instead (see LocatedInput).
    pointer_map<bsm_pos, bsm_point> m_located;
    // The mesh's change count when RemovePolygonHangingEdges found the clean
    // loops (their clean_loop_points), valid while it stays.
    int32_t m_cleanLoopsChange = 0;
    bool m_cleanLoopsKnown = false;
    // The mesh's change count when the polygons' mesh_sides were collected,
    // and the count of segments gone from its segment hash then (while that
    // stands, each of them is still in the mesh).
    int32_t m_meshSidesChange = 0;
    uint64_t m_meshSidesRemovals = 0;
    bool m_meshSidesKnown = false;
    // The mesh points the snap gave the input points, by id from
    // m_snappedIdBase (an input point takes its mesh point's id negated), for
    // the same time: the passes over the polygons read them in the order
    // they were issued instead of looking each up (see LocatedInput).
    std::vector<bsm_point*> m_snappedById;
    int32_t m_snappedIdBase = 0;
    // The sides the snapping has kept back instead of issuing them, in the
    // order it met them (see FixInputPolygons), while m_keepSides holds.
    bool m_keepSides = false;
    std::vector<std::pair<bsm_point*, bsm_point*>> m_keptSides;
    bool IssueKeptSides();
    void RetireKeptSides();
    MesherProgress m_progress;
    FILE* m_invalidInput = nullptr;
    std::string m_outputFolder;
};
