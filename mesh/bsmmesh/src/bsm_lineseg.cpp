/*
 * Answers geometric and adjacency questions about a mesh segment held as two end points and a list
 * of the elements using it. Lengths, products, projections and intersections are worked out from
 * the ends' current positions; the length alone is kept between calls. Intersect solves for the
 * crossing of two lines and hands nearly parallel ones to IntersectParallel, and the two share one
 * set of result codes. The remaining methods keep the element list and read facet borders from it.
 */
#include "bsmmesh/bsm_lineseg.h"

#include <algorithm>
#include <cmath>

#include "bsmmesh/bsm_element.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

bsm_lineseg::bsm_lineseg() { bsm_lineseg::ResetCachedValues(); }

bsm_lineseg::bsm_lineseg(bsm_point* from, bsm_point* to) : From(from), To(to) { bsm_lineseg::ResetCachedValues(); }

// A new field, or another type for the element list, stops the build here unless the size stays at
// 80 bytes.
static_assert(sizeof(bsm_lineseg) == 80, "a segment keeps its two elements in the room of two pointers");

// The copy takes the cached length as it stands and lists the same elements as the source.
bsm_lineseg::bsm_lineseg(const bsm_lineseg& other)
    : bsm_base(other), preserved_a(other.preserved_a), preserved_b(other.preserved_b), From(other.From), To(other.To),
      elements(other.elements), length(other.length)
{
}

bsm_lineseg::~bsm_lineseg() = default;

void bsm_lineseg::ResetCachedValues()
{
    // Negative means not yet computed, so that a true length of 0 can be cached. Call this after
    // an end moves or is replaced, or GetLength goes on returning the old length.
    length = -1.0;
    preserved_a = 0;
    preserved_b = 0;
}

void bsm_lineseg::CopyUserData(const bsm_lineseg*) {}

double bsm_lineseg::LengthSquared() const
{
    if (!From || !To)
        return 0.0;
    return From->SqrDistanceTo(*To);
}

double bsm_lineseg::GetLength()
{
    if (length < 0.0)
        length = std::sqrt(LengthSquared());
    return length;
}

bsm_point* bsm_lineseg::OtherEnd(const bsm_point* p) const
{
    // Without this test a null p would match an unset end and return the opposite one.
    if (!p)
        return nullptr;
    if (p == From)
        return To;
    if (p == To)
        return From;
    return nullptr;
}

// Ends are compared by pointer, so two points at the same place are not common. Where both ends
// are shared, From is returned.
bsm_point* bsm_lineseg::CommonPoint(const bsm_lineseg* other) const
{
    if (!other)
        return nullptr;
    if (From && (From == other->From || From == other->To))
        return From;
    if (To && (To == other->From || To == other->To))
        return To;
    return nullptr;
}

double bsm_lineseg::Dot(const bsm_lineseg& other) const { return Direction().Dot(other.Direction()); }

double bsm_lineseg::DotDirection(double x, double y, double z) const { return Direction().Dot(bsm_vec(x, y, z)); }

bsm_vec bsm_lineseg::CrossDirection(const bsm_lineseg& other) const { return Direction().Cross(other.Direction()); }

bsm_vec bsm_lineseg::CrossVector(double x, double y, double z) const { return Direction().Cross(bsm_vec(x, y, z)); }

// Uses p as a vector from the origin, not from the segment's start.
bsm_vec bsm_lineseg::CrossPoint(const bsm_pos& p) const { return Direction().Cross(ToVec(p)); }

// The direction turned a quarter counterclockwise in XY with z dropped: (3, 4, 7) gives (-4, 3,
// 0). A segment along z gives the zero vector.
bsm_vec bsm_lineseg::PerpendicularXY() const
{
    bsm_vec d = Direction();
    return bsm_vec(-d.y(), d.x(), 0.0);
}

// Minima go in box[0..2], maxima in box[3..5]. Both ends must be set.
void bsm_lineseg::GetBox(double box[6]) const
{
    for (int i = 0; i < 3; ++i) {
        box[i] = std::fmin((*From)[i], (*To)[i]);
        box[i + 3] = std::fmax((*From)[i], (*To)[i]);
    }
}

// Projects on the unbounded line: mu is 0 at From, 1 at To and is not clamped. From (0,0,0) to
// (4,0,0), the point (6,3,0) gives mu = 24 / 16 = 1.5. The ends must differ, since the squared
// length is the divisor.
bsm_pos bsm_lineseg::ProjectPoint(const bsm_pos& p, double& mu) const
{
    bsm_vec d = *To - *From;
    mu = (p - *From).Dot(d) / d.Dot(d);
    return *From + d * mu;
}

bool bsm_lineseg::ContainsPointInside(const bsm_pos& p) const { return bsm_segment_interior(*From, *To).Contains(p); }

// Returns 3 with an end of one segment that lies inside the other, else 2 with the distance
// between the lines. Only the 2 case writes mu and dsqr.
int bsm_lineseg::IntersectParallel(const bsm_lineseg& other, bsm_pos& point, double& mu, double& dsqr) const
{
    if (ContainsPointInside(*other.From)) {
        point = *other.From;
        return 3;
    }
    if (ContainsPointInside(*other.To)) {
        point = *other.To;
        return 3;
    }
    if (other.ContainsPointInside(*From)) {
        point = *From;
        return 3;
    }
    if (other.ContainsPointInside(*To)) {
        point = *To;
        return 3;
    }
    point = ProjectPoint(*other.From, mu);
    bsm_vec off = point - *other.From;
    dsqr = off.Dot(off);
    return 2;
}

namespace {
void LogPos(const wchar_t* label, const bsm_pos& p)
{
    TavDebug(L"bsm", 2, L"\t %ls  (%lg %lg %lg)\n", label, p.x(), p.y(), p.z());
}
} // namespace

// Solves p1 + mu V1 = q1 + nu V2 by projecting it on V1 and on a second vector T. Returns 4 for a
// crossing inside both segments, 5 for none or one at an end, and 2 or 3 for parallel lines.
int bsm_lineseg::Intersect(const bsm_lineseg& other, bsm_pos& point, double& mu, double& dsqr, bool verbose) const
{
    const bsm_pos& p1 = *From;
    const bsm_pos& p2 = *To;
    const bsm_pos& q1 = *other.From;
    const bsm_pos& q2 = *other.To;
    bsm_vec V1 = p2 - p1, V2 = q2 - q1, w = p1 - q1;
    if (verbose) {
        TavDebug(L"bsm", 2, L"Line Intersection Details:\n");
        LogPos(L"p1", p1);
        LogPos(L"p2", p2);
        LogPos(L"q1", q1);
        LogPos(L"q2", q2);
        TavDebug(L"bsm", 2, L"\t V1  (%lg %lg %lg)\n", V1.x(), V1.y(), V1.z());
        TavDebug(L"bsm", 2, L"\t V2  (%lg %lg %lg)\n", V2.x(), V2.y(), V2.z());
    }
    const double zero = bsm::zerotol;
    double a11 = V1.Dot(V1);
    double a12 = -V2.Dot(V1);
    double b1 = -w.Dot(V1);

    // Second row: projection on a trial vector that keeps the system well
    // conditioned.
    const bsm_vec candidates[5] = {V2, bsm_vec(V2.y(), V2.x(), V2.z()), bsm_vec(0.0, V2.y(), V2.z()),
                                   bsm_vec(V2.x(), 0.0, V2.z()), bsm_vec(V2.x(), V2.y(), 0.0)};
    double a21 = 0.0, a22 = 0.0;
    double c = 0.0;
    bsm_vec T;
    bool accepted = false;
    for (const bsm_vec& cand : candidates) {
        double tv = cand.Dot(V1);
        // The squared sine of the angle between the trial vector and V1; near 0 the two rows say
        // almost the same.
        double e = 1.0 - tv * tv / (a11 * cand.Dot(cand));
        if (std::fabs(c) > std::fabs(e)) {
            c = e;
            continue;
        }
        a21 = V1.Dot(cand);
        a22 = -V2.Dot(cand);
        if (std::fabs(e) >= 10000.0 * zero || std::fabs(e) <= zero || std::fabs(a11 * a22 - a12 * a21) > zero) {
            T = cand;
            accepted = true;
            break;
        }
        c = e;
    }
    if (!accepted) {
        // The coefficients must be formed again here, as they still belong to a rejected trial.
        T = bsm_vec(V2.z(), V2.x(), V2.y());
        a21 = V1.Dot(T);
        a22 = -V2.Dot(T);
    }
    double b2 = -w.Dot(T);
    if (verbose) {
        TavDebug(L"bsm", 2, L"\t Eqn |%lg %lg| | mu | = | %lg |\n", a11, a12, b1);
        TavDebug(L"bsm", 2, L"\t     |%lg %lg| | nu | = | %lg |\n", a21, a22, b2);
    }

    double det = a11 * a22 - a21 * a12;
    double tol = bsm::MinDSqr * std::fmax(a11, std::fabs(a22));
    if (verbose)
        TavDebug(L"bsm", 2, L"\t det= %lg tol= %lg\n", det, tol);
    if (std::fabs(det) < tol) {
        if (verbose)
            TavDebug(L"bsm", 2, L"\tParallel lines\n");
        return IntersectParallel(other, point, mu, dsqr);
    }
    // Cramer's rule. With V1 = (4,0,0), V2 = (0,2,0), w = (-1,1,0) and T = V2, det is -64, mu =
    // -16 / -64 = 0.25 and nu = -32 / -64 = 0.5.
    mu = (a22 * b1 - a12 * b2) / det;
    double nu = (a11 * b2 - b1 * a21) / det;
    bsm_pos I = p1 + V1 * mu;
    bsm_pos J = q1 + V2 * nu;
    point = I;
    bsm_vec ij = I - J;
    dsqr = ij.Dot(ij);
    if (verbose) {
        LogPos(L"I ", I);
        LogPos(L"J ", J);
        TavDebug(L"bsm", 2, L"\t Mu = %20.15lg ; nu= %20.15lg\n", mu, nu);
        TavDebug(L"bsm", 2, L"\t dsqr= %20.15lg; 0 = %20.15lg\n", dsqr, bsm::MinDSqr);
    }
    if (dsqr > bsm::MinDSqr || mu < 0.0 || mu > 1.0 || nu < 0.0 || nu > 1.0)
        return 5;
    // mu is relative to the length, so nearness to an end is tested again as a distance.
    bsm_vec d1 = p1 - I, d2 = p2 - I;
    if (d1.Dot(d1) < bsm::MinDSqr) {
        if (verbose)
            TavDebug(L"bsm", 2, L"\tClose enough to p1 %le\n", d1.Dot(d1));
        return 5;
    }
    if (d2.Dot(d2) < bsm::MinDSqr) {
        if (verbose)
            TavDebug(L"bsm", 2, L"\tClose enough to p2  %le\n", d2.Dot(d2));
        return 5;
    }
    bsm_vec e1 = q1 - I, e2 = q2 - I;
    if (verbose)
        TavDebug(L"bsm", 2, L"\t d1= %20.15lg; d2= %20.15lg;\n", e1.Dot(e1), e2.Dot(e2));
    if (e1.Dot(e1) >= bsm::MinDSqr && e2.Dot(e2) >= bsm::MinDSqr)
        return 4;
    return 5;
}

// Null after the last element and also for one not listed, so a loop that removes e must fetch its
// successor first.
bsm_element* bsm_lineseg::NextElement(const bsm_element* e) const
{
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i] == e)
            return i + 1 < elements.size() ? elements[i + 1] : nullptr;
    return nullptr;
}

bsm_element* bsm_lineseg::OtherElement(const bsm_element* e) const
{
    if (!e || elements.size() != 2)
        return nullptr;
    if (elements[0] == e)
        return elements[1];
    if (elements[1] == e)
        return elements[0];
    return nullptr;
}

bool bsm_lineseg::UsesElement(const bsm_element* e) const
{
    return e && std::find(elements.begin(), elements.end(), e) != elements.end();
}

// True means that e is listed afterwards, not that it was added.
bool bsm_lineseg::AddElement(bsm_element* e)
{
    if (!e)
        return false;
    if (!UsesElement(e))
        elements.push_back(e);
    return true;
}

bool bsm_lineseg::RemoveElement(const bsm_element* e)
{
    if (!e)
        return false;
    auto it = std::find(elements.begin(), elements.end(), e);
    if (it == elements.end())
        return false;
    elements.erase(it);
    return true;
}

// True for a segment without elements.
bool bsm_lineseg::AllElementsOnFacet(const bsm_facet* f) const
{
    for (bsm_element* e : elements)
        if (e->facet != f)
            return false;
    return true;
}

bool bsm_lineseg::IsFacetBoundary() const
{
    // A segment with one element, none or more than two counts as boundary whatever the facets.
    if (elements.size() != 2)
        return true;
    return elements[0]->facet != elements[1]->facet;
}

// Strict, so equal lengths compare false both ways, as a sort's ordering requires; it puts the
// longest first.
bool LineSegLongerThan(const bsm_lineseg* a, const bsm_lineseg* b)
{
    return b->LengthSquared() < a->LengthSquared();
}
