#include "bsmmesh/bsm_polygon.h"

#include "bsmmesh/bsm_tolerance.h"

bsm_polygon::bsm_polygon() = default;

bsm_polygon::bsm_polygon(const std::vector<const bsm_point*>& source)
{
    for (const bsm_point* p : source)
        if (p)
            points.emplace_back(new bsm_point(p->x(), p->y(), p->z()));
    UpdateOpenEnds();
}

bsm_polygon::bsm_polygon(const bsm_polygon& other) : bsm_base()
{
    for (const auto& p : other.points)
        points.emplace_back(new bsm_point(p->x(), p->y(), p->z()));
    UpdateOpenEnds();
}

bsm_polygon::~bsm_polygon() = default;

bool bsm_polygon::AddPoint(const bsm_pos* p)
{
    if (!p)
        return false;
    points.emplace_back(new bsm_point(p->x(), p->y(), p->z()));
    UpdateOpenEnds();
    return true;
}

bsm_point* bsm_polygon::GetPoint(int i) const
{
    if (i < 0 || i >= NumPoints())
        return nullptr;
    return points[static_cast<size_t>(i)].get();
}

void bsm_polygon::UpdateOpenEnds()
{
    if (points.empty() || FirstPoint()->SqrDistanceTo(*LastPoint()) < bsm::MinDSqr) {
        open_end1 = open_end2 = nullptr;
        return;
    }
    open_end1 = FirstPoint();
    open_end2 = LastPoint();
}

bool bsm_polygon::IsUsable() const { return NumPoints() >= 4 && !failed && !failed_recovery; }

void bsm_polygon::SetVectorArea(const bsm_pos& v) { vector_area = std::make_unique<bsm_point>(v.x(), v.y(), v.z()); }
