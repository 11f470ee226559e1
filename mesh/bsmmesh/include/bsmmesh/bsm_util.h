#pragma once
// bsm_util: the geometric utilities of the mesher on surface meshes:
// building and splitting elements, copying, extruding and mapping meshes,
// queries, marks and STL output, loop edges, polygon imprint, removal of the
// elements on one side of polygons, mesh on mesh, bodies of rotation and
// spheres, caps and sweeps, extrusion and walls, flattening, local
// refinement, orientation, and diagnostics.
//
// The object holds one optional progress client of its owner; the long
// operations ask it whether to stop (IsInterrupted) and answer false when it
// says so. Callers make it on the stack, usually without a client.
//
// "Preserved flag" below means a segment's preserved flag A; the operations
// here only ever set it. Element marks are the elements' visit flags.
#include <cstdio>
#include <deque>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "bsmmesh/bsm_facet_loops.h"
#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_refptr.h"
#include "halvane/AString.h"

class IProgressMonitor;
class bsm_element;
class bsm_facet;
class bsm_lineseg;
class bsm_mesh;
class bsm_polygon;
class bsm_rectangle;
class bsm_triangle;

// A path between two points: PointAt(p, q, t) is the point at parameter t.
class bsm_line_func {
public:
    virtual bsm_pos PointAt(const bsm_pos& p, const bsm_pos& q, double t) const = 0;

protected:
    ~bsm_line_func() = default;
};

// The straight path: p + t (q - p).
class bsm_line_func_linear : public bsm_line_func {
public:
    bsm_pos PointAt(const bsm_pos& p, const bsm_pos& q, double t) const override { return p + (q - p) * t; }
};

// A request of the loop-point walk: the mesh points of the boundary between
// pA and pC, going round in the direction that passes pB; each position lies
// within `tolerance` of a boundary edge.
struct bsm_loop_point_triple {
    CPos3D_T<double> pA;
    CPos3D_T<double> pB;
    CPos3D_T<double> pC;
    double tolerance = 0.0;
};
// The two end points of a loop edge; a position at a loop point has the
// edge (that point, that point).
using bsm_loop_edge = std::pair<bsm_point*, bsm_point*>;

// A body of rotation about an axis parallel to z: rings of the radii at the
// heights (a zero first or last radius closes that end with an apex fan),
// nseg segments round the axis at (cx, cy) from the start angle (degrees).
struct bsm_rotation_body {
    bsm_mesh* mesh = nullptr;
    std::vector<double> z;
    std::vector<double> r;
    int nseg = 0;
    double cx = 0.0, cy = 0.0;
    double startAngleDeg = 0.0;
};
// A level of an interval subdivision and whether it is a break (a layer boundary).
using bsm_level_entry = std::pair<double, bool>;

// A region around a point: the triangles touching the sphere of the radius
// about the centre whose longest segments are at most length are broken; a
// positive limit bounds the element count.
struct bsm_sphere_request {
    bsm_mesh* mesh = nullptr;
    bsm_pos centre;
    double radius = 0.0;
    double length = 0.0;
    int limit = 0;
};

class bsm_util {
public:
    explicit bsm_util(IProgressMonitor* client = nullptr) : m_client(client) {}

    // True when a progress client is held and it asks to stop.
    bool IsInterrupted() const;

    // ---- Element building and splitting ----
    // Issues the element on the facet and sets the preserved flag of its edge
    // i for each true fi; the element or null.
    bsm_triangle* IssueTriangleWithFlags(bsm_mesh& mesh, bsm_point* p, bsm_point* q, bsm_point* r, bsm_facet* facet,
                                         bool f0, bool f1, bool f2);
    bsm_rectangle* IssueRectangleWithFlags(bsm_mesh& mesh, bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s,
                                           bsm_facet* facet, bool f0, bool f1, bool f2, bool f3);
    // The same at positions: points within MinD of a mesh point reuse it.
    // True when the element was issued.
    bool IssueTriangleAt(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r, bsm_facet* facet,
                         bool f0, bool f1, bool f2);
    bool IssueRectangleAt(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r, const bsm_pos& s,
                          bsm_facet* facet, bool f0, bool f1, bool f2, bool f3);
    bool IssueTriangleAtUnflagged(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r,
                                  bsm_facet* facet);
    // Issues on the facet a copy of the element moved by v with its point
    // order reversed, each segment keeping the preserved flag A of the
    // segment it copies. True when the element was issued.
    bool IssueMovedReversed(bsm_mesh& mesh, const bsm_element& e, const bsm_vec& v, bsm_facet* facet);
    // A new facet (type 2, no name) with the quadrilateral as two triangles
    // along its shorter diagonal, or one triangle when a, b or c meets its
    // successor within MinD. True.
    bool AddQuadAsTriangles(bsm_mesh& mesh, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d);
    // Splits through a reflex corner, else as AddQuadAsTriangles. True.
    bool AddQuad(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r, const bsm_pos& s);
    // Splits the element at the position: code 1 (inside) into three (four)
    // triangles, code 3 + i (on edge i) into two (three) and the neighbour
    // across that edge likewise, with the same new point; the halves of a
    // protected edge are preserved. Other codes change nothing (an assertion).
    bool InsertPointInTriangle(bsm_mesh& mesh, bsm_triangle* t, const bsm_pos& x, int code);
    bool InsertPointInRectangle(bsm_mesh& mesh, bsm_rectangle* r, const bsm_pos& x, int code);
    // The element of the segment (whose From is a and To is b) along which the
    // segment runs with the given orientation (0 along, 1 against); null
    // (logged) when there is no single one.
    bsm_element* GetElementOnEdge(bsm_lineseg* seg, bsm_point* a, bsm_point* b, int orientation);
    bsm_element* GetElementAlongEdge(bsm_lineseg* seg, bsm_point* a, bsm_point* b);
    bsm_element* GetElementAgainstEdge(bsm_lineseg* seg, bsm_point* a, bsm_point* b);
    // When the elements share an edge that both run the same way, flips e1 and
    // counts it. True when they share an edge.
    bool AlignOrientation(bsm_element* e1, bsm_element* e2, int& counter);
    // The first neighbour across an edge of exactly two elements whose mark is set.
    bsm_element* FindMarkedNeighbour(bsm_element* e);
    // The element of the segment that lies in a plane parallel to x-y to the
    // left (right) of the direction from -> to; null when none or ambiguous.
    bsm_element* GetLeftElementOfEdge(bsm_lineseg* seg, const bsm_pos& from, const bsm_pos& to);
    bsm_element* GetRightElementOfEdge(bsm_lineseg* seg, const bsm_pos& from, const bsm_pos& to);
    // The segment's elements whose mark word is the mesh's current stamp.
    int CountStampedElements(bsm_lineseg* seg, bsm_mesh& mesh);

    // ---- Copying and extruding meshes ----
    // Facets of the source with elements, in order, each copied with a new id
    // (type, name, user data), and their elements on points of the target
    // (reusing points within MinD) with preserved flag A. False at an element
    // of another kind.
    bool CopyMeshInto(bsm_mesh& source, bsm_mesh& target);
    // The same moved by the offset, carrying both preserved flags; elements
    // the target refuses are left out. False at an element of neither three
    // nor four nodes.
    bool CopyMeshWithOffset(bsm_mesh& source, const bsm_vec& offset, bsm_mesh& target);
    // Adds to the mesh its copy moved by v (node order reversed) and a wall of
    // two triangles (a facet each) on every preserved or facet-boundary
    // segment.
    bool ExtrudeMesh(bsm_mesh& mesh, const bsm_vec& v);
    // Maps the source into the target through the polygon's plane frame
    // (origin at its first point, x along its first edge, z along its normal
    // by its turning sense, y = z x x): the target's box is widened by the
    // mapped corners of the source's box, one facet (type 2, no name) per
    // source facet with elements, and each element's first three nodes
    // mapped as a triangle with the preserved flags A of its first three
    // edges. False when the polygon has no plane frame.
    bool TransformMesh(bsm_mesh& source, bsm_mesh& target, const bsm_polygon& polygon);
    // The triangles of the list issued again on one new facet. True.
    bool IssueTriangleList(bsm_mesh& mesh, const std::vector<bsm_triangle*>& list);

    // ---- Queries, marks, STL output and list refinement ----
    bool ClearElementMarks(bsm_mesh& mesh);
    bool SetElementMarks(bsm_mesh& mesh);
    // Unissues every marked element (the successor taken before each removal).
    bool UnissueMarkedElements(bsm_mesh& mesh);
    // Clears preserved flag A of every segment.
    bool ClearPreservedFlags(bsm_mesh& mesh);
    // An element with a node whose z differs from its node 0's by more than MinD.
    bool HasNonFlatElement(bsm_mesh& mesh);
    // The mean of the points and the mean unit normal of the triangles (each
    // turned to agree with the first one). Both outputs must start at the
    // origin: the sums start from their values.
    bool GetMeanNormalAndPoint(bsm_mesh& mesh, bsm_point& meanPoint, bsm_point& meanNormal);
    // The mesh as ASCII STL on an open file: "solid <name>", one facet per
    // triangle (two per rectangle), "endsolid <name>". False for a null file
    // or when the first line cannot be written. The file stays open.
    bool WriteStlFile(bsm_mesh& mesh, FILE* f);
    // Breaks the triangles given as point triples (BreakTriangle) until the
    // element count passes a positive limit; logs a summary. True.
    bool RefineTriangleList(bsm_mesh& mesh, const std::vector<bsm_point*>& list, int limit);
    // One of the element's first three nodes in the box (bounds included), or
    // strictly closer to the centre than the radius.
    static bool ElementTouchesBox(const bsm_element* e, const bsm_pos& low, const bsm_pos& high);
    static bool ElementTouchesSphere(const bsm_element* e, const bsm_pos& centre, double radius);
    static bool PointInBox(const bsm_pos& p, double xmin, double ymin, double zmin, double xmax, double ymax,
                           double zmax, double tolerance);
    // Bounds xmin, ymin, zmin, xmax, ymax, zmax widened to hold the point;
    // true when any changed.
    static bool ExtendBounds(const bsm_pos& p, double bounds[6]);
    static void SphericalToCartesian(const bsm_pos& centre, double r, double thetaDeg, double phiDeg, double& x,
                                     double& y, double& z);
    // Cuts the mesh with the plane through planePoint with the normal (a
    // bsm_mesh_cross_section with the polygon list and the mode) and runs its
    // stages in order, stopping at the first failure: true for an empty mesh
    // and when no point crosses the plane.
    bool CutCrossSection(bsm_mesh& mesh, const bsm_pos& normal, const bsm_pos& planePoint,
                         std::list<bsm::refptr<bsm_polygon>>* polygons, int mode);
    // The initial mesher's AddPolygonPoints for the polygon's segments (each
    // point to the next) on the mesh; the manufacturing tolerance ratio is
    // set when positive.
    bool AddPolygonPointsWithMesher(bsm_mesh& mesh, const bsm_polygon& polygon, double ratio, bool onlyExisting,
                                    bool swapOnly);

    // ---- Loop edges and points between loop points ----
    // The boundary loops of a set of facets (segments with exactly one
    // element in the set that are preserved or on a facet boundary, directed
    // as that element runs). False, with nothing appended, when they do not
    // form loops.
    bool CollectFacetBoundaryLoops(bsm_mesh& mesh, const std::vector<bsm_facet*>& facets, bsm_loop_list& loops);
    // The loop edge of one loop nearest to the position within
    // maxDistanceSquared (its foot inside the edge), or the loop point within
    // MinD. The outputs carry over from loop to loop (best < 0: none yet).
    void FindNearestLoopEdge(const bsm_pos& position, double maxDistanceSquared, const bsm_loop& loop,
                             bsm_point*& first, bsm_point*& second, const bsm_loop*& foundLoop,
                             double& bestDistanceSquared);
    // k + mu for a position on the k-th loop edge (p, q), or the index of the
    // loop point p when q is p; `node` is the index of its first point.
    bool LoopParameter(const bsm_pos& position, bsm_point* p, bsm_point* q, const bsm_loop& loop, double& parameter,
                       size_t& node);
    // The loop points from pA's side to pC's side through pB (a whole ring
    // when pA and pC meet). Inconsistent requests throw their message text
    // (a character string).
    bool GetPointsBetweenLoopPoints(const bsm_loop& loop, const bsm_pos& pA, const bsm_pos& pB, const bsm_pos& pC,
                                    const bsm_loop_edge& edgeA, const bsm_loop_edge& edgeB,
                                    const bsm_loop_edge& edgeC, std::vector<bsm_point*>& result);
    bool FindLoopEdges(const bsm_loop_point_triple& request, const bsm_loop_list& loops, bsm_mesh& mesh,
                       std::vector<bsm_point*>& result);
    // Every request served into its result list (the list of lists grows to
    // the number of requests); the AND of the answers.
    bool GetPointsBetweenLoopPointsForAll(bsm_mesh& mesh, const std::vector<bsm_facet*>& facets,
                                          const std::vector<bsm_loop_point_triple>& requests,
                                          std::vector<std::vector<bsm_point*>>& results);

    // ---- Elements on one side of polygons (planar meshes) ----
    // Floods from the elements right of the edges of usable, positively
    // oriented polygons and unissues what the floods reach (the elements
    // outside); the other removes all but what floods from the left of
    // negatively oriented polygons reach. A flood stops at a segment with
    // preserved flag A (barrierMode) or at any preserved or facet-boundary
    // segment. False, before anything is unissued, for a polygon of fewer
    // than two points.
    bool RemoveElementsOutsidePositivePolygons(bsm_mesh& mesh, const std::vector<bsm_polygon*>& polygons,
                                               bool barrierMode);
    bool RemoveElementsInsideNegativePolygons(bsm_mesh& mesh, const std::vector<bsm_polygon*>& polygons,
                                             bool barrierMode);
    bool FloodSetElementFlags(bsm_mesh& mesh, bsm_element* seed, bool barrierMode);
    bool FloodClearElementFlags(bsm_mesh& mesh, bsm_element* seed, bool barrierMode);

    // ---- Consistent orientation ----
    // Spreads the orientation of the marked elements across interior
    // segments, reversing elements that disagree with the neighbour they are
    // reached from. True when every element ends marked.
    bool SetNeighbourOrders(bsm_mesh& mesh);
    bool OrientFromNeighbours(std::deque<bsm_element*> list);

    // ---- Bodies of rotation and spheres ----
    // The rings, bands (two triangles per quadrilateral, a facet each) and
    // apex fans; the ring segments preserved. False (logged, tag "bsm_util")
    // for bad input before anything is issued, or when an element cannot be
    // issued (what was issued stays).
    bool MeshThisBodyOfRotation(const bsm_rotation_body& body);
    // The sphere in quadrilaterals (a facet each) from the polar angle b in
    // steps of c and the azimuth d in steps of e (degrees; steps at most 90).
    bool MeshSphere(bsm_mesh& mesh, const bsm_pos& centre, double radius, double b, double c, double d, double e);

    // ---- Extrusion, ruled surfaces and walls ----
    // The levels of [lo, hi]: lo, the given levels inside (breaks), hi, each
    // span divided into parts no longer than step (when step > MinD). The
    // number of entries appended.
    static int SubdivideInterval(double lo, double hi, const std::vector<double>& levels, double step,
                                 std::vector<bsm_level_entry>& entries);
    // Adds the mesh moved by p (node order reversed) and walls on its
    // boundary segments (and, withPreserved, its preserved ones): one
    // rectangle per wall, or one per layer between the given z levels.
    bool ExtrudePlanarMesh(bsm_mesh& mesh, const bsm_vec& p, bool withPreserved, const std::vector<double>& levels);
    // The surface between two horizontal polylines of as many points, on one
    // new facet (returned through facetOut): cells along each segment
    // (divisionCounts) and across (by size or the levels), whole rectangles
    // where allowed and the polylines stand straight above each other.
    bool MeshRuledSurface(bsm_mesh& mesh, const bsm_polygon& poly1, const bsm_polygon& poly2,
                          const std::vector<double>& levels, const std::vector<int>& divisionCounts, double size,
                          bsm_facet*& facetOut, bool quadsAllowed, const bsm_line_func& line);
    // Merges the facets of coplanar rectangles across segments parallel to
    // the direction.
    bool MergeFacetsAcrossParallelEdges(bsm_mesh& mesh, const bsm_vec& direction);

    // ---- Flattening ----
    // Moves every point onto the mean plane of the mesh when none moves
    // farther than MinD x maxDistanceFactor and no triangle flips, tilts or
    // changes its area by more than areaTolerance (relative); else nothing
    // moves and the answer is false.
    bool MoveMeshToSurface(bsm_mesh& mesh, double maxDistanceFactor, double areaTolerance);
    // The largest distance of a point from the plane (-1 without points); the
    // projections go into the map and widen the box.
    double ProjectPointsToPlane(bsm_mesh& mesh, const bsm_pos& planePoint, const bsm_vec& unitNormal,
                                std::map<bsm_point*, bsm_point>& map, double box[6]);
    bool VerifyProjectedTriangles(bsm_mesh& mesh, const std::map<bsm_point*, bsm_point>& map, double areaTolerance,
                                  const bsm_vec& unitNormal);

    // ---- Local refinement and points along a line ----
    // Breaks the triangles on each segment of the list (pairs of points) until
    // it is shorter than the length (at most 15 breaks a segment). True.
    bool RefineEdgeList(bsm_mesh& mesh, const std::vector<bsm_point*>& list, double length, int limit);
    // Breaks, pass by pass (50 passes), the triangles of the region grown
    // from the one holding the centre whose longest segment is at most the
    // length, until the element count passes the limit (0 or less: the
    // quality refinement's default, max(500 x elements, 2000)). False when
    // the centre lies in no triangle.
    bool RefineNearPoint(const bsm_sphere_request& request);
    bool RefineNearBox(bsm_mesh& mesh, const bsm_pos& low, const bsm_pos& high, double length, int limit);
    // The next mesh point after `point` along a straight segment with one end
    // at `point`: a neighbour that is the other end or lies inside the segment.
    bsm_point* NextMeshPointAlongSegment(bsm_point* point, bsm_mesh& mesh, const bsm_lineseg& segment);
    // The mesh points from p to q along the former segment p-q: the chain of
    // the true-midpoint record when the mesh keeps one, else the points the
    // initial mesher finds between them (which records the command). An
    // inconsistent chain raises error 1002.
    bool GetPointsOnLine(bsm_mesh& mesh, bsm_point* p, bsm_point* q, std::vector<bsm_point*>& out);

    // ---- Polygons against the mesh ----
    // Imprints the polygon into the mesh: each of its points becomes a mesh
    // point (an element or an edge holding it is split; a point within MinD
    // is reused), and each of its edges a chain of mesh segments (the edges
    // the polygon edge crosses are split where it crosses them). With
    // impneeded the mesh points along the polygon go into outPolygon.
    // mftolratio > 0 sets the manufacturing tolerance ratio; closed joins the
    // last point to the first. Recorded as a "B_IMPRINT" block. False when a
    // point lies off the mesh or an edge cannot be followed; what was
    // inserted before stays.
    bool ImprintPolygon(bsm_mesh& mesh, const bsm_polygon& polygon, bsm_polygon& outPolygon, double mftolratio,
                        bool impneeded, bool closed, int insertionMode);
    // Appends to `out` the mesh points along the polygon: for each edge the
    // mesh points at its ends (each within MinD of its polygon point and used
    // by an element) and those along a straight walk between them where no
    // mesh segment joins them, then the polygon's last point. False (with
    // what was appended kept) when a point is missing or the walk is stuck.
    bool CollectMeshPointsOnPolygon(bsm_mesh& mesh, const bsm_polygon& polygon, bsm_polygon& out);
    // Sets the preserved flag A (and B when asked) of the mesh segment along
    // each polygon edge; false at the first edge without one.
    bool PreservePolygonEdges(bsm_mesh& mesh, const bsm_polygon& polygon, bool alsoFlagB);
    // True when some polygon edge has no mesh segment between the mesh points
    // nearest to its ends.
    bool HasMissingPolygonEdge(bsm_mesh& mesh, const bsm_polygon& polygon);

    // ---- One mesh against another ----
    // A source position x stands at x + p in the target for the first two and
    // at x - p for the last two. Points that coincide with a target point
    // neither overlap nor are inserted.
    // True when a source point falls inside or on an edge of a target element.
    bool DoesMeshOverlapMesh(bsm_mesh& target, bsm_mesh& source, const bsm_pos& p);
    // Inserts each such point into the first target element that holds it;
    // true when every insertion succeeded.
    bool InsertPointsOfMeshIntoMesh(bsm_mesh& target, bsm_mesh& source, const bsm_pos& p);
    // Imprints the source's preserved and boundary segments (at x - p) into
    // a target that lies in a plane of constant z: a segment whose ends are
    // both within `tolerance` of target points is left out; one with an end
    // off the target's elements is left out, or with partialEdges only its
    // end on them is imprinted. False for a target that is not flat in z or
    // when an imprint fails.
    bool ImprintBoundaryEdgesOfMesh(bsm_mesh& target, const bsm_pos& p, bsm_mesh& source, bool partialEdges,
                                    double tolerance);
    // Preserves (flags A and B) the target segments along the source's
    // preserved and boundary segments (every segment with allEdges) whose ends
    // are target points. False only when interrupted.
    bool PreserveEdgesOfMesh(bsm_mesh& target, const bsm_pos& p, bsm_mesh& source, bool allEdges);

    // ---- Sweeps ----
    // Carries the profile along the path segment from p with vector d onto
    // the mitre plane at p + d that halves the turn towards the next segment
    // d2 (zero at the last segment). False for a zero d, an empty profile, a
    // path that turns back, or a profile that crosses the plane.
    bool ProjectPolygonOntoMitrePlane(const bsm_polygon& profile, const bsm_pos& p, const bsm_vec& d,
                                      const bsm_vec& d2, bsm_polygon& outProfile);
    // Sweeps the profile along the path: a band of triangles per path segment,
    // each quadrilateral on a facet of its own; outEndProfile holds the last
    // profile; with capStart and capEnd the ends are closed by caps.
    bool SweepPolygonAlongPath(bsm_mesh& mesh, const bsm_polygon& profile, const bsm_polygon& path,
                               bsm_polygon& outEndProfile, bool capStart, bool capEnd);
    // Sweeps each polygon without caps along its own vector.
    bool ExtrudeTwoPolygons(bsm_mesh& mesh, const bsm_polygon& polygonA, const bsm_polygon& polygonB,
                            const bsm_vec& vectorA, const bsm_vec& vectorB, bsm_polygon& outA, bsm_polygon& outB);
    // Meshes the planar polygon (closed or not: its last edge returns to the
    // first point) as a cap of triangles between its own points, on a new
    // facet. False for fewer than three distinct points, a polygon that is
    // not simple and planar, or one that leaves no ear to cut.
    bool MeshPolygonCap(bsm_mesh& mesh, const bsm_polygon& polygon);

    // ---- Diagnostics ----
    // Logs the triangle, its neighbour across its edge e and their points and
    // facets (rectangle neighbours are not handled).
    void DumpNeighbours(bsm_element* t, int e);
    // Three runs of 1000 random triangles checking normals and areas,
    // projection onto the plane and point location against independent
    // formulas; the results are logged. Returns the number of failures.
    int TriangleGeometrySelfTest();
    static double TriangleAreaHeron(const bsm_pos& p1, const bsm_pos& p2, const bsm_pos& p3);
    // The codes of PointInTriangle by the route of areas.
    static int PointInTriangleByAreas(const bsm_point* p1, const bsm_point* p2, const bsm_point* p3,
                                      const bsm_point* x);
    static bsm_point RandomTestPoint(const bsm_pos& p1, const bsm_pos& p2, const bsm_pos& p3);
    // A non-zero seed reseeds the run-time generator; the next value in [0, 1].
    static double RandomUnit(unsigned seed);
    // The level-2 error macro "bsm_level2_errors.mac" in the current folder,
    // opened on first use and kept for the rest of the process (or until the
    // process state is reset). Null when it cannot be created.
    static FILE* OpenLevel2ErrorMacro();
    // The polylines of a point in or on a triangle, and of two crossing segments.
    void WriteErrorPlines(bsm_triangle* t, bsm_point* p);
    void WriteEdgePline(bsm_lineseg* inner, bsm_lineseg* outer);

private:
    bsm_element* SideElement(bsm_lineseg* seg, const bsm_pos& from, const bsm_pos& to, bool left);
    bool ContinueAcross(bsm_mesh& mesh, bsm_lineseg* seg, bsm_element* neighbour, const bsm_pos& x);
    // Makes the position a mesh point (reused within MinD); null when no
    // element holds it.
    bsm_point* ImprintPoint(bsm_mesh& mesh, const bsm_pos& x);
    // Splits the edges that the straight line from a to b crosses until a
    // chain of mesh segments joins them; false when stuck.
    bool ImprintEdge(bsm_mesh& mesh, bsm_point* a, bsm_point* b);
    bool SplitElementAt(bsm_mesh& mesh, bsm_element* e, const bsm_pos& x, int code, const char* notInside);
    template <class Touches>
    bool RefineRegion(bsm_mesh& mesh, const bsm_pos& centre, double L, int limit, Touches touches);
    bool FloodFromPolygons(bsm_mesh& mesh, const std::vector<bsm_polygon*>& polygons, bool barrierMode,
                           bool positive);

    IProgressMonitor* m_client;
};
