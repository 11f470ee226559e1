#pragma once
// bsm_wire_bond: a named chain of segments that the mesh carries beside its
// elements. The wire makes its own segments and never issues them; the points
// belong to the mesh. (The core part: chain building, lookup and copying.)
#include <list>
#include <vector>

#include "bsmmesh/bsm_lineseg.h"
#include "halvane/AString.h"

class bsm_mesh;
class bsm_triangle;

class bsm_wire_bond : public bsm_base {
public:
    // An empty name becomes "unnamed".
    explicit bsm_wire_bond(const AString& wireName);
    bsm_wire_bond(const bsm_wire_bond&) = delete;
    bsm_wire_bond& operator=(const bsm_wire_bond&) = delete;
    ~bsm_wire_bond() override;

    // Virtual operations in slot order.
    virtual bool SetStartPoint(bsm_point* p);
    virtual bsm_lineseg* NewLineSeg(bsm_point* p, bsm_point* q);
    virtual bsm_lineseg* FindLineSeg(const bsm_point* p, const bsm_point* q) const;
    virtual bool CopyFrom(bsm_mesh* mesh, const bsm_wire_bond* source, const bsm_vec& offset, bool issue);
    virtual bool CopyFromUnshifted(bsm_mesh* mesh, const bsm_wire_bond* source, bool issue);
    // A crossing of the wire's segment with a triangle of the mesh (code and
    // parameter mu of IntersectTriangleSegment): strictly inside the segment
    // a crossing inside the triangle or on one of its sides becomes a mesh
    // point (appended to the list, and a refinement point), one at a corner
    // appends the corner's point; at an end of the segment a crossing inside
    // or on a side makes the nearest point within MinD a refinement point.
    virtual bool AddFacetCrossing(bsm_mesh* mesh, bsm_triangle* triangle, bsm_lineseg* segment,
                                  const bsm_pos& point, double mu, int code, std::vector<bsm_point*>& list);

    bsm_point* FirstPoint() const;
    bsm_point* LastPoint() const;
    bsm_lineseg* LastLineSeg() const { return segments.empty() ? nullptr : segments.back().get(); }
    bool IsClosed() const;
    bool AddPoint(bsm_point* p);
    // Splits the segment that begins at a into a->p and p->(its old end).
    bool InsertPoint(bsm_point* p, bsm_point* a);
    bool GetBoundingBox(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;

    AString name;
    bsm_point* start_point = nullptr;
    std::list<bsm::refptr<bsm_lineseg>> segments;
    bool flag = false;
};
