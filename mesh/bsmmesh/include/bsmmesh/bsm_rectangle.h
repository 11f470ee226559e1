#pragma once
// bsm_rectangle: the quadrilateral element p, q, r, s. Edge i runs from node i
// to node (i+1) mod 4. Its area and normal are those of the parallelogram
// spanned at p by its edges to q and to s.
#include "bsmmesh/bsm_element.h"

// Point against quadrilateral: 0 degenerate, 1 inside, 2 outside, 3 to 6 on
// edges p-q, q-r, r-s, s-p, 7 to 10 at corners p, q, r, s.
int PointInRectangle(const bsm_pos* p, const bsm_pos* q, const bsm_pos* r, const bsm_pos* s, const bsm_pos* x);

class bsm_rectangle : public bsm_element {
public:
    bsm_rectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s);
    explicit bsm_rectangle(bsm_point* const points[4]);
    bsm_rectangle(const bsm_rectangle& other);
    // Detaches itself from each of its edges that still lists it.
    ~bsm_rectangle() override;

    bsm_point* GetPoint(unsigned i) const override { return i < 4 ? P[i] : nullptr; }
    bsm_lineseg* GetLineSeg(unsigned i) const override { return i < 4 ? E[i] : nullptr; }
    bsm_element* GetNeighbourAcross(const bsm_lineseg* seg) const override;
    bsm_element* GetNeighbour(unsigned i) const override;
    int NumPoints() const override { return 4; }
    int NumLineSegs() const override { return 4; }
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
    bool Equals(const bsm_element* other) const override { return IsSameAs(other); }
    bool IsValid() const override;
    double GetArea() override;
    bsm_vec GetNormal() override;
    bool ContainsPoint(const bsm_pos& p) const override;
    void SetLineSeg(unsigned i, bsm_lineseg* seg) override;
    void ComputeNormalAndArea() override;
    void ComputeArea() override;
    void ResetCachedValues() override;
    // PointInRectangle of the four nodes in order and the position.
    int LocatePoint(const bsm_pos& x) const { return PointInRectangle(P[0], P[1], P[2], P[3], &x); }

    bsm_point* P[4];
    bsm_lineseg* E[4] = {nullptr, nullptr, nullptr, nullptr};
    bsm_element* N[4] = {nullptr, nullptr, nullptr, nullptr};
    // The normal once taken (zero until then), turned by each flip.
    bsm_vec normal{0.0, 0.0, 0.0};
};

double ParallelogramArea(const bsm_pos& p, const bsm_pos& q, const bsm_pos& s);
