#pragma once
// bsm_mesh_cross_section: cuts a triangle mesh with a plane. It inserts mesh
// points where the plane crosses protected (preserved or facet-boundary)
// edges, follows the section line through the facets, joins the points into
// section polygons appended to the caller's list, marks the section edges
// preserved and, unless its mode says otherwise, removes the elements on the
// negative side of the plane.
//
// Mode 1 reverses the normal, mode 2 removes nothing, any other value keeps
// the normal and removes. The caller runs the steps in order and gives up at
// the first failure; after InsertCrossingPoints it runs the others only when
// a crossing point was found.
#include <list>
#include <memory>
#include <vector>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"

using bsm_polygon_list = std::list<bsm::refptr<bsm_polygon>>;

class bsm_mesh_cross_section {
public:
    bsm_mesh_cross_section(bsm_mesh* mesh, const bsm_pos& normal, const bsm_pos& planePoint, bsm_polygon_list* polygons,
                           int mode);
    ~bsm_mesh_cross_section();
    bsm_mesh_cross_section(const bsm_mesh_cross_section&) = delete;
    bsm_mesh_cross_section& operator=(const bsm_mesh_cross_section&) = delete;

    // ---- The steps ----
    bool InsertCrossingPoints();
    bool InsertInteriorCrossingPoints();
    bool BuildPolygon();
    bool PreserveSectionEdges();
    bool RemoveNegativeSide();
    // The same steps under the names the mesh-cutting utility uses.
    bool CollectElementsAroundPoints() { return InsertInteriorCrossingPoints(); }
    bool CollectCrossedLineSegs() { return PreserveSectionEdges(); }
    bool CollectCrossedElements() { return RemoveNegativeSide(); }

    // ---- Queries ----
    // The crossing of the segment with the plane (an end on the plane counts);
    // null for a segment in the plane or on one side. Owned by the caller.
    std::unique_ptr<bsm_point> SegmentPlaneCrossing(const bsm_lineseg& segment) const;
    bool BoxCrossesPlane(const bsm_facet* facet) const;
    // 1, 0 or -1 within the zero tolerance.
    int SideOfPlane(const bsm_pos& x) const;
    double SignedDistance(const bsm_pos& x) const;
    int NumCrossingPoints() const { return static_cast<int>(m_crossings.size()); }
    int NumSectionPoints() const { return static_cast<int>(m_sectionPoints.size()); }
    const std::vector<bsm::refptr<bsm_point>>& SectionPoints() const { return m_sectionPoints; }

private:
    bsm_point* Nearest(const bsm_pos& p) const;

    bsm_mesh* m_mesh;
    bsm_point m_normal;
    bsm_point m_planePoint;
    int m_mode;
    bsm_polygon_list* m_polygons;
    std::vector<bsm::refptr<bsm_lineseg>> m_crossedSegments;
    std::vector<std::unique_ptr<bsm_point>> m_crossings;
    std::vector<bsm::refptr<bsm_point>> m_sectionPoints;
    std::vector<bsm::refptr<bsm_lineseg>> m_sectionEdges;
};

// Appends a copy of the point unless one of the list lies closer than MinD; true.
bool AddSectionPoint(std::vector<bsm::refptr<bsm_point>>& list, const bsm_pos& point);
// The edge 0 or 1 of the triangle that is protected subtends less than 5 (or
// more than 175) degrees at the point.
bool IsNarrowAtPreservedEdge(const bsm_pos& p, bsm_element* t);
