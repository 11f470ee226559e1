/*
 * Holds an ordered list of reference-counted points and answers questions about its closure,
 * orientation and plane. The editing methods keep open_end1 and open_end2 in step with the list;
 * both are null while the ends meet within MinD. ComputeLocalFrame builds the axes on demand and
 * caches them under frame_valid, and the coordinate conversions read that cache. Some methods copy
 * the points they take in and others share them, which decides whether a later move shows in both
 * polygons.
 */
#include "bsmmesh/bsm_polygon.h"

#include <algorithm>
#include <cmath>

#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {
int32_t g_serial = 0;

bsm::refptr<bsm_point> Copy(const bsm_pos& p) { return bsm::refptr<bsm_point>(new bsm_point(p.x(), p.y(), p.z())); }
} // namespace

// The next polygon gets serial 1 again, so polygons made before and after a reset can carry the
// same serial.
void ResetPolygonSerials() { g_serial = 0; }

bsm_polygon::bsm_polygon() : serial(++g_serial) {}

bsm_polygon::bsm_polygon(const std::vector<const bsm_point*>& source) : serial(++g_serial)
{
    for (const bsm_point* p : source)
        if (p)
            points.push_back(Copy(*p));
    UpdateOpenEnds();
}

// Copies the points, so the two polygons can be moved apart. The axes are taken over for
// LocalToGlobal, which reads them unchecked, while clearing frame_valid makes the next
// ComputeLocalFrame derive them from the new points.
bsm_polygon::bsm_polygon(const bsm_polygon& other) : bsm_base(), serial(++g_serial)
{
    for (const auto& p : other.points)
        points.push_back(Copy(*p));
    UpdateOpenEnds();
    TakeFrame(other);
    frame_valid = false;
}

// Empties these containers in a fixed order while points still exists; points itself goes
// afterwards with the other members.
bsm_polygon::~bsm_polygon()
{
    facets.clear();
    mesh_points.clear();
    mesh_edges.clear();
    mesh_sides.clear();
    recovery_roots.clear();
    present_sides.clear();
}

// Computes the frame of the other polygon first if needed, which fills its cache despite the const
// reference. The frame_valid of this polygon is left for the callers to settle.
void bsm_polygon::TakeFrame(const bsm_polygon& other)
{
    if (!other.frame_valid) {
        bsm_vec x, y, z;
        const_cast<bsm_polygon&>(other).ComputeLocalFrame(x, y, z);
    }
    axis_x = other.axis_x;
    axis_y = other.axis_y;
    axis_z = other.axis_z;
}

bool bsm_polygon::AddPoint(const bsm_pos* p)
{
    if (!p)
        return false;
    points.push_back(Copy(*p));
    UpdateOpenEnds();
    return true;
}

void bsm_polygon::AddPoints(const std::vector<bsm_pos>& list)
{
    points.reserve(points.size() + list.size() + 1);
    for (const bsm_pos& p : list)
        points.push_back(Copy(p));
    UpdateOpenEnds();
}

bool bsm_polygon::PrependPoint(const bsm_pos* p)
{
    if (!p)
        return false;
    points.insert(points.begin(), Copy(*p));
    UpdateOpenEnds();
    return true;
}

// Shares the other polygon's point objects instead of copying them.
bool bsm_polygon::AppendPoints(const bsm_polygon* other)
{
    if (!other)
        return false;
    // The temporary list lets a polygon be appended to itself; a vector must not insert a range of
    // its own elements.
    std::vector<bsm::refptr<bsm_point>> add = other->points;
    points.insert(points.end(), add.begin(), add.end());
    if (!points.empty())
        UpdateOpenEnds();
    return true;
}

bool bsm_polygon::PrependPoints(const bsm_polygon* other)
{
    if (!other)
        return false;
    std::vector<bsm::refptr<bsm_point>> add = other->points;
    points.insert(points.begin(), add.begin(), add.end());
    if (!points.empty())
        UpdateOpenEnds();
    return true;
}

// Removes by identity, not position, and takes out every entry that holds p. If this list had the
// last reference, p is destroyed and the caller must not use it again.
bool bsm_polygon::RemovePoint(const bsm_point* p)
{
    if (!p)
        return false;
    points.erase(std::remove_if(points.begin(), points.end(), [p](const auto& x) { return x.get() == p; }),
                 points.end());
    open_end1 = FirstPoint();
    open_end2 = LastPoint();
    return true;
}

bool bsm_polygon::AssignPoints(const std::vector<bsm::refptr<bsm_point>>& list)
{
    if (list.empty())
        return false;
    points = list;
    UpdateOpenEnds();
    frame_valid = false;
    return true;
}

// Both polygons hold the same point objects afterwards, so moving a point of one moves it in the
// other.
bool bsm_polygon::SharePoints(const bsm_polygon* other)
{
    if (!other || other->NumPoints() < 1)
        return false;
    points = other->points;
    UpdateOpenEnds();
    TakeFrame(*other);
    return true;
}

bsm_polygon& bsm_polygon::operator=(const bsm_polygon& other)
{
    // An empty source leaves this polygon unchanged instead of clearing it.
    if (other.points.empty() || &other == this)
        return *this;
    while (!points.empty())
        RemovePoint(points.front().get());
    for (const auto& p : other.points)
        points.push_back(Copy(*p));
    TakeFrame(other);
    UpdateOpenEnds();
    return *this;
}

// Unlike the assignment operator, this derives the frame from the copied points rather than taking
// it over.
bool bsm_polygon::CopyFrom(const bsm_polygon* other)
{
    if (!other || other == this || other->points.empty())
        return false;
    points.clear();
    for (const auto& p : other->points)
        points.push_back(Copy(*p));
    UpdateOpenEnds();
    frame_valid = false;
    bsm_vec x, y, z;
    ComputeLocalFrame(x, y, z);
    return true;
}

void bsm_polygon::Reverse()
{
    std::reverse(points.begin(), points.end());
    // Swapping is enough: a closed polygon has two null ends, and an open one just exchanges them.
    std::swap(open_end1, open_end2);
}

// Moves the point objects themselves, so polygons that share them move too. The axes are
// directions, which a shift does not change.
void bsm_polygon::Translate(const bsm_vec& v)
{
    for (auto& p : points)
        p->SetXYZ(p->x() + v.x(), p->y() + v.y(), p->z() + v.z());
}

bsm_point* bsm_polygon::GetPoint(int i) const
{
    if (i < 0 || i >= NumPoints())
        return nullptr;
    return points[static_cast<size_t>(i)].get();
}

// Searches from the front, so a point listed twice is followed from its first entry, and the last
// entry has no successor. Walking a polygon this way takes quadratic time.
bsm_point* bsm_polygon::NextPoint(const bsm_point* p) const
{
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i].get() == p)
            return points[i + 1].get();
    return nullptr;
}

bsm_point* bsm_polygon::FirstMeshPoint() const
{
    return mesh_points_valid && !mesh_points.empty() ? mesh_points.front() : nullptr;
}

// The mesh points are readable only while mesh_points_valid is set; otherwise the answer is null.
bsm_point* bsm_polygon::NextMeshPoint(const bsm_point* p) const
{
    if (!mesh_points_valid)
        return nullptr;
    for (size_t i = 0; i + 1 < mesh_points.size(); ++i)
        if (mesh_points[i] == p)
            return mesh_points[i + 1];
    return nullptr;
}

bsm_point* bsm_polygon::GetMeshPoint(int i) const
{
    if (!mesh_points_valid || i < 0 || i >= static_cast<int>(mesh_points.size()))
        return nullptr;
    return mesh_points[static_cast<size_t>(i)];
}

void bsm_polygon::UpdateOpenEnds()
{
    // A single point is its own first and last, at distance zero, so it has no open ends either.
    if (points.empty() || FirstPoint()->SqrDistanceTo(*LastPoint()) < bsm::MinDSqr) {
        open_end1 = open_end2 = nullptr;
        return;
    }
    open_end1 = FirstPoint();
    open_end2 = LastPoint();
}

// Four entries are the least for a closed ring: a triangle plus its repeated first point.
bool bsm_polygon::IsUsable() const { return NumPoints() >= 4 && IsClosed() && !failed && !failed_recovery; }

// For a closed ring the sum is twice the signed area in x and y: the counter-clockwise unit square
// gives 2. Areas up to the tolerance count as flat, and so does a list of fewer than two points.
bool bsm_polygon::IsClockwiseOrFlat() const
{
    double s = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        s += (points[i + 1]->y() - points[i]->y()) * (points[i + 1]->x() + points[i]->x());
    return s <= bsm::MinDSqr;
}

// Also sums twice the signed area, but against zero, so a tiny positive area passes here that
// IsClockwiseOrFlat calls flat.
bool bsm_polygon::IsPositivelyOriented() const
{
    double s = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        s += points[i]->x() * points[i + 1]->y() - points[i + 1]->x() * points[i]->y();
    return s > 0.0;
}

bool bsm_polygon::ComputeLocalFrame(bsm_vec& x, bsm_vec& y, bsm_vec& z)
{
    if (points.size() < 3)
        return false;
    if (!frame_valid) {
        // The longest segment sets the x direction; among equals the first wins.
        bsm_vec d(0, 0, 0);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            bsm_vec m = *points[i + 1] - *points[i];
            if (m.LengthSquared() > d.LengthSquared())
                d = m;
        }
        // The second direction is the longest segment not parallel to the first. If all segments
        // are in line it stays zero and the test on axis_z below fails.
        bsm_vec o(0, 0, 0);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            bsm_vec m = *points[i + 1] - *points[i];
            if (m.LengthSquared() > o.LengthSquared() && m.Cross(d).LengthSquared() > bsm::MinDSqr)
                o = m;
        }
        axis_x = d.LengthSquared() > 0 ? d / d.Length() : d;
        // The side z points to depends on the segments chosen, not only on the winding. The
        // counter-clockwise ring (0,1) (0,0) (4,0) (4,1) (0,1) picks d = (4,0) and o = (0,-1), so
        // z points down.
        axis_z = d.Cross(o);
        if (axis_z.LengthSquared() < bsm::MinDSqr)
            return false;
        axis_z = axis_z / axis_z.Length();
        axis_y = axis_z.Cross(axis_x);
        frame_valid = true;
    }
    x = axis_x;
    y = axis_y;
    z = axis_z;
    return true;
}

// Projects onto the axes without moving the origin, so this is a pure rotation. The call is made
// to fill the cached axes; x, y and z are not used.
bsm_point bsm_polygon::GlobalToLocal(const bsm_pos& p)
{
    bsm_vec x, y, z;
    ComputeLocalFrame(x, y, z);
    bsm_vec v = ToVec(p);
    return bsm_point(v.Dot(axis_x), v.Dot(axis_y), v.Dot(axis_z));
}

// Undoes GlobalToLocal but computes no frame itself, so the axes must have been set before.
bsm_point bsm_polygon::LocalToGlobal(const bsm_pos& q) const
{
    bsm_vec v = axis_x * q.x() + axis_y * q.y() + axis_z * q.z();
    return bsm_point(v.x(), v.y(), v.z());
}

void bsm_polygon::SetVectorArea(const bsm_pos& v) { vector_area = std::make_unique<bsm_point>(v.x(), v.y(), v.z()); }

bool TransformPolygonToLocal(bsm_polygon* a, bsm_polygon* b)
{
    if (!a || !b || b->NumPoints() < 3)
        return false;
    for (auto& p : a->points) {
        TAV_ASSERT_TEXT(p.get() != nullptr, "pt != 0");
        if (!p)
            continue;
        // The first conversion caches the frame before a point has moved, so a may be b itself or
        // share its points.
        bsm_point local = b->GlobalToLocal(*p);
        p->SetXYZ(local.x(), local.y(), local.z());
    }
    return true;
}

bool IsTooCloseToNearestPoint(const bsm_pos& p, const bsm_pos& q, double distance)
{
    TavDebug(L"", 3, L"Nearest point to (%lf,%lf) is mesh point(%lf,%lf)\n", p.x(), p.y(), q.x(), q.y());
    double d = (q - p).LengthSquared();
    // Coinciding points are reported as not too close, leaving them to the caller.
    if (d < bsm::MinDSqr) {
        TavDebug(L"", 3, L"It is the same point, will be caught later\n");
        return false;
    }
    if (d < distance * distance) {
        TavDebug(L"", 3, L"Points too close\n");
        return true;
    }
    TavDebug(L"", 3, L"Points ok to co-exist\n");
    return false;
}

// Compares only the squared diagonals p-p1n and p1-pn, so the corners should already form a
// parallelogram: an isosceles trapezoid has equal diagonals too. Sides 3 and 4 give 25 for both.
bool IsRectangle(const bsm_pos& p, const bsm_pos& p1, const bsm_pos& pn, const bsm_pos& p1n)
{
    double d1 = (p1n - p).LengthSquared();
    double d2 = (pn - p1).LengthSquared();
    TavDebug(L"", 3, L"Diagonals %.10lf and %.10lf\n", d1, d2);
    if (std::fabs(d1 - d2) > 1e-10) {
        TavDebug(L"", 3, L"Not a rectangle???\n");
        return false;
    }
    return true;
}

int CeilRatio(double a, double b)
{
    // A ratio below one gives 0, not the 1 that rounding up would: 2 and 5 give 0, while 5 and 2
    // give 3.
    if (a < b)
        return 0;
    return static_cast<int>(std::ceil(a / b));
}
