#pragma once
// bsm_triangle: the triangular element. Edge i joins node i and node (i+1) mod 3.
#include "bsmmesh/bsm_element.h"

class bsm_triangle : public bsm_element {
public:
    bsm_triangle(bsm_point* p, bsm_point* q, bsm_point* r);
    explicit bsm_triangle(bsm_point* const points[3]);
    // Copies nodes, edges, normal, area, angle measures and facet; the copy
    // is not issued.
    bsm_triangle(const bsm_triangle& other);
    ~bsm_triangle() override;

    bsm_point* GetPoint(unsigned i) const override { return i < 3 ? P[i] : nullptr; }
    bsm_lineseg* GetLineSeg(unsigned i) const override { return i < 3 ? E[i] : nullptr; }
    bsm_element* GetNeighbourAcross(const bsm_lineseg* seg) const override;
    bsm_element* GetNeighbour(unsigned i) const override;
    int NumPoints() const override { return 3; }
    int NumLineSegs() const override { return 3; }
    // The neighbour across an edge is always read from the edge's element
    // list (GetNeighbour): a triangle keeps no neighbour slots, and setting
    // one changes nothing.
    void SetNeighbour(unsigned i, bsm_element* e) override;
    bool FlipOrientation() override;
    int IndexOfPoint(const bsm_point* p) const override;
    int IndexOfLineSeg(const bsm_lineseg* seg) const override;
    bsm_pos Centroid() const override;
    int FindLineSegIndex(const bsm_lineseg* seg) const override;
    int EdgeIndexOfPoints(const bsm_point* p, const bsm_point* q) const override;
    int LineSegSense(const bsm_lineseg* seg) const override;
    bool IsSameAs(const bsm_element* other) const override;
    int32_t HashValue() const override;
    // The hash value of a triangle on these nodes (a missing node adds 0).
    static int32_t HashOfNodes(const bsm_point* p, const bsm_point* q, const bsm_point* r)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(p ? p->hash_value : 0) +
                                    static_cast<uint32_t>(q ? q->hash_value : 0) +
                                    static_cast<uint32_t>(r ? r->hash_value : 0));
    }
    // The element hash's tag of a triangle on these nodes.
    static uint32_t TagOfNodes(const bsm_point* p, const bsm_point* q, const bsm_point* r)
    {
        return HashTagShare(p) ^ HashTagShare(q) ^ HashTagShare(r);
    }
    bool Equals(const bsm_element* other) const override { return IsSameAs(other); }
    bool IsValid() const override;
    double GetArea() override;
    double MaxEdgeLengthSquared() const override;
    bsm_vec GetNormal() override;
    bool ContainsPoint(const bsm_pos& p) const override;
    void SetLineSeg(unsigned i, bsm_lineseg* seg) override;
    void ComputeNormalAndArea() override;
    void ComputeArea() override;
    // Angle measures := -1.
    void ResetCachedValues() override;

    // The edge opposite node i (E1, E2, E0 for i = 0, 1, 2).
    bsm_lineseg* OppositeLineSeg(unsigned i) const;
    bsm_point* GetOppositePoint(const bsm_lineseg* seg) const;
    bsm_point* GetOppositePointOfEdge(const bsm_point* p, const bsm_point* q) const;
    // Interior angle at node i in radians (needs the edges).
    double AngleAt(unsigned i) const;
    double AngleAtPoint(const bsm_point* p) const;
    bool SortLineSegsByLength(bsm_lineseg*& longest, bsm_lineseg*& middle, bsm_lineseg*& shortest) const;
    // Squared cosines of the smallest, middle and largest angle (the last
    // negated when the triangle is obtuse), taken from the nodes as they
    // stand now: later reads give these measures until the next take.
    void ComputeAngleMeasures();
    // Measure i (0 smallest, 1 middle, 2 largest) as last taken, or -1 when
    // none has been taken since the triangle was made or reset.
    double AngleMeasure(unsigned i) const;
    bool HasAngleMeasures() const { return angles_taken; }
    // The measures ComputeAngleMeasures gives a triangle on nodes a, b, c.
    static void AngleMeasuresOf(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, double measures[3]);
    double SmallestAngleMeasure();
    double LargestAngleMeasure();
    bool HasNodes(const bsm_point* p, const bsm_point* q, const bsm_point* r) const;
    int LocatePoint(const bsm_pos& p, bool verbose) const;
    bsm_pos ProjectOntoPlane(const bsm_pos& x) const;
    int IntersectTriangleSegment(const bsm_lineseg& seg, bsm_pos& point, double& t) const;

    // Nodes and edges follow the element: a triangle is 128 bytes, two cache
    // lines. It keeps no normal and no angle measures: both are worked out
    // from the nodes in the order they had when first taken (the element's
    // flags say whether a flip came since), so that every read gives the
    // value a kept copy would hold.
    bsm_point* P[3];
    bsm_lineseg* E[3] = {nullptr, nullptr, nullptr};

private:
    // The nodes in the order they had when the normal or the measures were
    // taken: a flip since then exchanged the first two.
    void NodesAsTaken(bool flipped, const bsm_point*& a, const bsm_point*& b) const
    {
        a = flipped ? P[1] : P[0];
        b = flipped ? P[0] : P[1];
    }
};
