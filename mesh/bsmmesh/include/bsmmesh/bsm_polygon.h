#pragma once
// bsm_polygon: an input polygon of the initial mesher, as far as the mesh core
// uses it: its points (owned copies; a closed polygon repeats its first point),
// its open ends, two failure flags and the vector area the mesher stores.
#include <memory>
#include <vector>

#include "bsmmesh/bsm_point.h"

class bsm_polygon : public bsm_base {
public:
    bsm_polygon();
    explicit bsm_polygon(const std::vector<const bsm_point*>& points);
    bsm_polygon(const bsm_polygon& other);
    bsm_polygon& operator=(const bsm_polygon&) = delete;
    ~bsm_polygon() override;

    // Appends a copy of the point's position; false for null.
    bool AddPoint(const bsm_pos* p);
    int NumPoints() const { return static_cast<int>(points.size()); }
    bsm_point* GetPoint(int i) const;
    bsm_point* FirstPoint() const { return points.empty() ? nullptr : points.front().get(); }
    bsm_point* LastPoint() const { return points.empty() ? nullptr : points.back().get(); }
    // Open ends: the first and last point while they are MinD or more apart,
    // both null for a closed (or empty) polygon.
    void UpdateOpenEnds();
    bool IsClosed() const { return !open_end1 && !open_end2; }
    // At least four points and neither failure flag set.
    bool IsUsable() const;

    void SetVectorArea(const bsm_pos& v);
    bool HasVectorArea() const { return vector_area != nullptr; }
    const bsm_point* GetVectorArea() const { return vector_area.get(); }

    std::vector<bsm::refptr<bsm_point>> points;
    bsm_point* open_end1 = nullptr;
    bsm_point* open_end2 = nullptr;
    bool failed = false;
    bool failed_recovery = false;

private:
    std::unique_ptr<bsm_point> vector_area;
};
