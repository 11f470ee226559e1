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
#include <vector>

#include "bsmmesh/bsm_point.h"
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
    bool SplitElementAt(bsm_mesh& mesh, bsm_element* e, const bsm_pos& x, int code, const char* notInside);

    IProgressMonitor* m_client;
};
