#pragma once
// bsm_polygon: the closed or open loop of points that the initial mesh builder
// triangulates, and the section polygons of the plane cross sections.
//
// Points are shared, reference-counted bsm_point objects; a closed polygon
// repeats its first point as its last. The polygon is closed when it is empty
// or its first and last points lie closer than MinD; otherwise its first and
// last points are its open ends. It carries an orthonormal frame of its plane
// (X along its longest edge, Z its unit normal, Y = Z x X; the frame passes
// through the global origin), a serial id from a process-wide counter, and the
// slots the initial mesh builder fills: recovery-edge roots, the mesh edges and
// mesh points that realise it, the facets it bounds and its vector area.
#include <memory>
#include <vector>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/recovery_edge.h"

class bsm_facet;

class bsm_polygon : public bsm_base {
public:
    bsm_polygon();
    // New copies (coordinates only) of the points.
    explicit bsm_polygon(const std::vector<const bsm_point*>& points);
    // New copies of the other's points; its frame (computed on it when needed).
    bsm_polygon(const bsm_polygon& other);
    ~bsm_polygon() override;

    // ---- Editing (a null argument gives false) ----
    bool AddPoint(const bsm_pos* p);
    // Copies of the positions appended in order (as AddPoint each), with
    // room for one more point.
    void AddPoints(const std::vector<bsm_pos>& list);
    bool PrependPoint(const bsm_pos* p);
    // Shared, not copied.
    bool AppendPoints(const bsm_polygon* other);
    bool PrependPoints(const bsm_polygon* other);
    // Removes every occurrence; the open ends become the first and last point
    // without a closure test.
    bool RemovePoint(const bsm_point* p);
    bool AssignPoints(const std::vector<bsm::refptr<bsm_point>>& list);
    bool SharePoints(const bsm_polygon* other);
    bsm_polygon& operator=(const bsm_polygon& other);
    void Reverse();
    void Translate(const bsm_vec& v);
    void UpdateOpenEnds();
    // Replaces the points by copies of the other's and recomputes the frame.
    bool CopyFrom(const bsm_polygon* other);

    // ---- Queries ----
    int NumPoints() const { return static_cast<int>(points.size()); }
    bsm_point* GetPoint(int i) const;
    bsm_point* FirstPoint() const { return points.empty() ? nullptr : points.front().get(); }
    bsm_point* LastPoint() const { return points.empty() ? nullptr : points.back().get(); }
    bsm_point* NextPoint(const bsm_point* p) const;
    bsm_point* FirstMeshPoint() const;
    bsm_point* NextMeshPoint(const bsm_point* p) const;
    // The i-th mesh point (0-based) or null.
    bsm_point* GetMeshPoint(int i) const;
    bool IsClosed() const { return !open_end1 && !open_end2; }
    // At least four points, closed, and neither failure flag set.
    bool IsUsable() const;
    // Twice the signed xy area is at most MinDSqr.
    bool IsClockwiseOrFlat() const;
    bool IsPositivelyOriented() const;

    // ---- Local frame ----
    bool ComputeLocalFrame(bsm_vec& x, bsm_vec& y, bsm_vec& z);
    bsm_point GlobalToLocal(const bsm_pos& p);
    bsm_point LocalToGlobal(const bsm_pos& q) const;
    bool IsFrameValid() const { return frame_valid; }

    void SetVectorArea(const bsm_pos& v);
    bool HasVectorArea() const { return vector_area != nullptr; }
    const bsm_point* GetVectorArea() const { return vector_area.get(); }
    int32_t Serial() const { return serial; }

    std::vector<bsm::refptr<bsm_point>> points;
    bsm_vec axis_x{0, 0, 0};
    bsm_vec axis_y{0, 0, 0};
    bsm_vec axis_z{0, 0, 0};
    bool frame_valid = false;
    bsm_point* open_end1 = nullptr;
    bsm_point* open_end2 = nullptr;
    int32_t serial;
    std::vector<bsm::refptr<recovery_edge>> recovery_roots;
    // The sides between the mesh points of consecutive input points, each
    // with the segment joining them, while every such side of every polygon
    // is a segment of the mesh (no recovery edge is made then).
    struct PresentSide {
        bsm_point* from;
        bsm_point* to;
        bsm_lineseg* segment;
    };
    std::vector<PresentSide> present_sides;
    std::vector<recovery_edge*> mesh_edges;
    // The mesh's segment of each of mesh_edges as they were collected (a
    // hint: trusted only while the mesh has not changed since).
    std::vector<bsm_lineseg*> mesh_sides;
    bool mesh_points_valid = false;
    bool facets_linked = false;
    // The number of points the loop had when its points were last found
    // located at distinct mesh points (-1: not known).
    int clean_loop_points = -1;
    std::vector<bsm_point*> mesh_points;
    std::vector<bsm_facet*> facets;
    bool failed = false;
    bool failed_recovery = false;

private:
    void TakeFrame(const bsm_polygon& other);
    std::unique_ptr<bsm_point> vector_area;
};

// Maps the points of a into b's frame, in place; false when b has fewer than 3 points.
bool TransformPolygonToLocal(bsm_polygon* a, bsm_polygon* b);
// True when q is at least MinD but less than `distance` from p.
bool IsTooCloseToNearestPoint(const bsm_pos& p, const bsm_pos& q, double distance);
// True when the squared diagonals p-p1n and p1-pn differ by at most 1e-10.
bool IsRectangle(const bsm_pos& p, const bsm_pos& p1, const bsm_pos& pn, const bsm_pos& p1n);
// 0 when a < b, else the ceiling of a / b.
int CeilRatio(double a, double b);
// The next serial id of the polygons (process-wide; the first polygon gets 1).
void ResetPolygonSerials();
