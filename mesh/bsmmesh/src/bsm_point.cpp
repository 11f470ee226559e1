/*
 * Gives every point a number of its own on top of its coordinates. Each constructor draws a new
 * hash_value from bsm::NextPointId, so a copied point has the same position but a different
 * identity. The arithmetic helpers return their results as new points and so draw numbers too.
 * ComparePointPairs sorts by the ids, not by position.
 */
#include "bsmmesh/bsm_point.h"

#include <cmath>

#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"

bsm_point::bsm_point() : hash_value(bsm::NextPointId()) {}

bsm_point::bsm_point(double px, double py, double pz) : CPos3D_T<double>(px, py, pz), hash_value(bsm::NextPointId()) {}

// The base is default-constructed rather than copied, so its state does not pass to the copy.
bsm_point::bsm_point(const bsm_point& other)
    : bsm_base(), CPos3D_T<double>(other.x(), other.y(), other.z()), hash_value(bsm::NextPointId())
{
}

bsm_point::bsm_point(const CPos3D_T<double>& position) : CPos3D_T<double>(position), hash_value(bsm::NextPointId()) {}

// Draws no new number, unlike the copy constructor.
bsm_point& bsm_point::operator=(const bsm_point& other)
{
    CopyCoordinates(other);
    return *this;
}

bsm_point::~bsm_point() = default;

void bsm_point::CopyUserData(const bsm_point*) {}

double bsm_point::Length() const { return std::sqrt(Dot(*this)); }

void bsm_point::LogPosition(const wchar_t* label, const bsm_point* p)
{
    if (!p) {
        TavDebug(L"bsmmesh", 2, L"%ls (null point)\n", label ? label : L"");
        return;
    }
    TavDebug(L"bsmmesh", 2, L"%ls %d (%.12le %.12le %.12le)\n", label ? label : L"", p->id, p->x(), p->y(), p->z());
}

bsm_point PointAdd(const bsm_pos& p, const bsm_pos& q) { return bsm_point(p.x() + q.x(), p.y() + q.y(), p.z() + q.z()); }

bsm_point PointSubtract(const bsm_pos& q, const bsm_pos& r) { return bsm_point(q.x() - r.x(), q.y() - r.y(), q.z() - r.z()); }

bsm_point PointScale(double f, const bsm_pos& p) { return bsm_point(f * p.x(), f * p.y(), f * p.z()); }

bsm_point PointDivide(const bsm_pos& p, double d) { return bsm_point(p.x() / d, p.y() / d, p.z() / d); }

bsm_point CrossProduct3(double ax, double ay, double az, double bx, double by, double bz)
{
    return bsm_point(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
}

bsm_point CrossProduct(const bsm_pos& a, const bsm_pos& b)
{
    return CrossProduct3(a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
}

// The test is made per axis and is strict: points that differ by 0.9 zerotol on all three axes
// coincide, though they are about 1.56 zerotol apart.
bool PointsCoincide(const bsm_pos& p, const bsm_pos& q)
{
    return std::fabs(p.x() - q.x()) < bsm::zerotol && std::fabs(p.y() - q.y()) < bsm::zerotol &&
           std::fabs(p.z() - q.z()) < bsm::zerotol;
}

// Subtracts as unsigned because the signed difference can overflow: 2000000000 and -2000000000
// give 4000000000.
uint32_t AbsDifference(int32_t a, int32_t b)
{
    return a >= b ? static_cast<uint32_t>(a) - static_cast<uint32_t>(b)
                  : static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
}

bool ComparePointPairs(const bsm_point_pair& a, const bsm_point_pair& b)
{
    // A pair equals its own reversal, so neither sorts before the other.
    if ((a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first))
        return false;
    uint32_t sa = static_cast<uint32_t>(a.first->id) + static_cast<uint32_t>(a.second->id);
    uint32_t sb = static_cast<uint32_t>(b.first->id) + static_cast<uint32_t>(b.second->id);
    if (sa != sb)
        return sa < sb;
    // Equal sums are split by the difference: ids (1,4) and (2,3) both add up to 5, but differ by
    // 3 and 1, so (2,3) comes first. For non-negative ids, sum and difference together fix both
    // ids.
    uint32_t da = AbsDifference(a.first->id, a.second->id);
    uint32_t db = AbsDifference(b.first->id, b.second->id);
    if (da != db)
        return da < db;
    RaiseMeshError1002("bsm point pair tie breaker problem. Unequal points with equal hash values", "bsm_point",
                       188);
}
