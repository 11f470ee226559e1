#pragma once
// bsm::PlanarDelaunay: a Delaunay triangulation of points in a plane of
// constant z, built apart from any mesh in flat arrays (vertex indices and
// neighbour links, no entities and no hashes), so that a mesh can take the
// finished triangles in one pass (bsm_mesh::IssueTriangulation).
//
// It starts from a convex start polygon given as triangles (the initial
// mesher's super hull) and inserts one point at a time: a walk from the last
// triangle finds the one that holds the point, the point splits it into three
// and edge flips restore the empty-circle property. The orientation and
// in-circle tests are filtered: a sign the floating-point error could change
// counts as undecided. Insertion is refused, leaving the triangulation as it
// was, where the mesh's own insertion would not make three plain triangles:
// the point lies on or within the mesh tolerances of an edge or a vertex, an
// edge of its triangle is shorter than the tolerances allow, or the walk
// cannot decide; the caller inserts such points through the mesh. A flip is
// left undone where the in-circle test cannot decide or where the mesh's swap
// test would refuse it (a point within MinD of the old or the new diagonal).
//
// Triangles are counter-clockwise; edge i joins node i and node i+1 (mod 3),
// as in bsm_triangle, and across[i] is the triangle on its other side or -1.
#include <cstdint>
#include <span>
#include <vector>

#include "bsmmesh/bsm_point.h"
#include "containers/page_memory.h"

namespace bsm {

class PlanarDelaunay {
public:
    struct Triangle {
        int32_t node[3];
        int32_t across[3];
    };
    // The triangles, in huge pages once they are many (see Reserve); they
    // copy into a plain vector.
    struct TriangleArray : std::vector<Triangle, page_memory::HugePageAllocator<Triangle>> {
        using std::vector<Triangle, page_memory::HugePageAllocator<Triangle>>::vector;
        operator std::vector<Triangle>() const { return std::vector<Triangle>(begin(), end()); }
    };

    // The start triangulation: its vertices and counter-clockwise triangles
    // with their neighbour links. The vertices are numbered 0, 1, ... in order.
    PlanarDelaunay(const std::vector<bsm_pos>& vertices, const std::vector<Triangle>& triangles);

    // Inserts a point; its vertex number, or -1 when refused (nothing changed).
    // A point strictly inside a triangle with a node within MinD of the line
    // from another node to it (a sliver the mesh would refuse to split) is
    // still taken when `allowSlivers` is set: it is the last try for a point
    // after all others are in, and the flips that follow (by the in-circle
    // test alone) remove the slivers. With `near`, the walk that finds p's
    // triangle starts from the triangle *near when that is a triangle
    // (else from the last insertion's), and a refusal leaves in *near the
    // triangle the walk ended in: a point tried again later walks from
    // there.
    int32_t Insert(const bsm_pos& p, bool allowSlivers = false, int32_t* near = nullptr);

    // Makes room for that many more points. Large arrays ask for huge pages:
    // a build writes them once, in order, and would otherwise take a page
    // fault for every 4 KiB of fresh memory.
    void Reserve(size_t points);

    // No vertex lies clearly inside the circle of a triangle at vertex v
    // across the edge opposite v (a flip the mesh's tolerances held back
    // leaves one that does).
    bool IsDelaunayAround(int32_t v) const;
    // No triangle at vertex v has a node within MinD of the edge opposite it
    // (strictly between the edge's ends): a sliver that a point taken as a
    // last try can leave, which the mesh would see as a node on an edge of
    // the triangle next to it.
    bool IsFreeOfSliversAround(int32_t v) const;

    int32_t NumVertices() const { return static_cast<int32_t>(m_points.size()); }
    const TriangleArray& Triangles() const { return m_triangles; }
    // The vertices' positions, by vertex number.
    std::span<const bsm_pos> Vertices() const { return {m_points.data(), m_points.size()}; }

private:
    // The triangle that holds p strictly inside (-1 when the walk leaves the
    // start polygon, cannot decide or exceeds its step limit), with the
    // filtered orientation of p against its three edges.
    int32_t Locate(const bsm_pos& p, int (&sides)[3], int32_t start) const;
    // Restores the empty-circle property around the new vertex v, starting
    // from the edges opposite it given by the first `count` entries of the
    // stack (triangle, edge).
    void Legalize(int32_t v, size_t count);
    void Relink(int32_t t, int32_t from, int32_t to);
    // The triangles at vertex v, found round it from the triangle of the
    // last insertion; false (the caller scans all triangles) when that
    // triangle does not hold v or the links round v do not close up.
    bool StarOf(int32_t v, std::vector<int32_t>& star) const;
    // The triangles at v by StarOf, else all triangles (of which the
    // caller keeps those at v).
    std::vector<int32_t> TrianglesToScanFor(int32_t v) const;
    // Splits edge e of triangle t and the triangle across it at p.
    int32_t SplitEdge(int32_t t, int e, const bsm_pos& p);

    std::vector<bsm_pos, page_memory::HugePageAllocator<bsm_pos>> m_points;
    TriangleArray m_triangles;
    int32_t m_last = 0;
    // Set while a point goes in as a last try: its flips ignore the mesh's
    // tolerances, so that the slivers it made go.
    bool m_allowSlivers = false;
    mutable uint32_t m_rng = 12345u;
    // The edges still to test, as (triangle, edge); its size is its
    // capacity (Legalize grows it), never less than four.
    std::vector<std::pair<int32_t, int32_t>> m_stack;
};

// Filtered orientation of c against the line a->b in the x-y plane: +1 left,
// -1 right, 0 on the line or undecided within the floating-point error.
int Orient2dFiltered(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c);
// Filtered in-circle test of d against the counter-clockwise triangle a b c in
// the x-y plane: +1 inside, -1 outside, 0 on the circle or undecided.
int InCircleFiltered(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d);

} // namespace bsm
