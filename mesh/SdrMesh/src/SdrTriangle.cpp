/*
 * Extends the plain triangle with optional curved mid-points, a link to its facet, and queries on
 * the order of its corners. The mid-points are allocated only when set, and flipping or copying
 * the triangle keeps them matched to its sides. The free functions at the end measure triangles by
 * their altitude to decide when one is degenerate.
 */
#include "SdrMesh/SdrTriangle.h"

#include <cmath>
#include <utility>

#include "SdrMesh/SdrFacet.h"
#include "SdrMesh/SdrTopology.h"
#include "SdrMesh/SdrVertex.h"
#include "bsmmesh/bsm_tolerance.h"

SdrTriangle::SdrTriangle(SdrVertex* p0, SdrVertex* p1, SdrVertex* p2, int32_t entityId)
    : bsm_triangle(p0, p1, p2), SdrBase(entityId, 2)
{
}

// The mid-points are copied into storage of their own, so changing one triangle's curve leaves the
// other alone.
SdrTriangle::SdrTriangle(const SdrTriangle& other)
    : bsm_triangle(other), SdrBase(other), mLink(other.mLink),
      mMid(other.mMid ? std::make_unique<std::array<CPos3D, 3>>(*other.mMid) : nullptr)
{
}

SdrTriangle::~SdrTriangle() = default;

bool SdrTriangle::FlipOrientation()
{
    bsm_triangle::FlipOrientation();
    // The flip exchanges edges 1 and 2 (stored first and second).
    if (mMid)
        std::swap((*mMid)[0], (*mMid)[1]);
    return true;
}

// Falls back to the origin for a bad index or a triangle without mid-points, so the value alone
// does not show that a mid-point exists.
const CPos3D& SdrTriangle::Mid(int i) const
{
    static const CPos3D origin(0, 0, 0);
    return mMid && i >= 0 && i < 3 ? (*mMid)[static_cast<size_t>(i)] : origin;
}

void SdrTriangle::SetMids(const CPos3D& mid0, const CPos3D& mid1, const CPos3D& mid2)
{
    if (!mMid)
        mMid = std::make_unique<std::array<CPos3D, 3>>();
    *mMid = {mid0, mid1, mid2};
}

SdrVertex* SdrTriangle::GetVertex(int i) const { return i >= 0 && i < 3 ? SdrAsVertex(P[i]) : nullptr; }

// Returns 0 when p to q runs with the triangle's corner order, 1 when it runs against it, and 2
// when they are not a side. For corners A, B, C, the pair C, A gives 0 and A, C gives 1.
int SdrTriangle::EdgeOrder(const bsm_point* p, const bsm_point* q) const
{
    for (int i = 0; i < 3; ++i) {
        const bsm_point* a = P[i];
        const bsm_point* b = P[(i + 1) % 3];
        if (a == p && b == q)
            return 0;
        if (a == q && b == p)
            return 1;
    }
    return 2;
}

int SdrTriangle::EdgeSense(const bsm_lineseg* edge) const
{
    if (!edge || IndexOfLineSeg(edge) < 0)
        return 2;
    return EdgeOrder(edge->From, edge->To);
}

int SdrTriangle::CompareNodeOrder(const bsm_point* p, const bsm_point* q, const bsm_point* r) const
{
    // Starts at the place of p, so rotations are equal: for A, B, C the order B, C, A gives 0 and
    // B, A, C gives 1.
    int i = IndexOfPoint(p);
    if (i < 0)
        return 2;
    if (P[(i + 1) % 3] == q && P[(i + 2) % 3] == r)
        return 0;
    if (P[(i + 2) % 3] == q && P[(i + 1) % 3] == r)
        return 1;
    return 2;
}

SdrFacet* SdrTriangle::GetFacet() const { return SdrDownCast<SdrFacet>(facet); }

void SdrTriangle::SetFacet(SdrFacet* f) { facet = f; }

// Meant for triangles that have mid-points; without them all three would be the origin.
// SetMaxDevOfFacets checks HasMid first.
CSecondOrderTriangle3D SdrTriangle::GetSecondOrderTriangle() const
{
    CSecondOrderTriangle3D t(*P[0], *P[1], *P[2]);
    t.SetEdgeMidPoints(Mid(0), Mid(1), Mid(2));
    return t;
}

CBox3D SdrTriangle::GetBox(double pad) const
{
    CBox3D b(*P[0], *P[1]);
    b.Expand(*P[2]);
    b.AddPadding(pad);
    return b;
}

SdrCofacet* SdrTriangle::FindCofacet(const SdrFace* face) const
{
    SdrFacet* f = GetFacet();
    if (!f)
        return nullptr;
    for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
        if (c->mFace == face)
            return c;
    return nullptr;
}

double SdrTriangle::ComputeMinAltitude()
{
    double longest = 0.0;
    for (int i = 0; i < 3; ++i)
        longest = std::fmax(longest, (*P[(i + 1) % 3] - *P[i]).LengthSquared());
    // The smallest altitude stands on the longest side: sides 3, 4, 5 have area 6 and give 12 / 5
    // = 2.4. Coincident corners give 0 without dividing.
    return longest > 0.0 ? 2.0 * GetArea() / std::sqrt(longest) : 0.0;
}

double SdrTriangleTwiceMinAltitude(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r)
{
    double longest = std::fmax((q - p).LengthSquared(), std::fmax((r - q).LengthSquared(), (p - r).LengthSquared()));
    if (longest <= 0.0)
        return 0.0;
    // The cross product's length is already twice the area, so the result is twice the altitude:
    // 4.8 for sides 3, 4, 5.
    return 2.0 * (q - p).Cross(r - p).Length() / std::sqrt(longest);
}

// Judges by altitude, not area, so a long thin sliver counts as degenerate however long it is. The
// limit on the altitude itself is half of MinD.
bool SdrIsZeroAreaTriangle(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r)
{
    return SdrTriangleTwiceMinAltitude(p, q, r) < bsm::MinD;
}

// The limit applies to the squared length, which allows the length to be off by about 5e-9.
bool SdrIsUnitVector(const bsm_vec& v) { return std::fabs(v.Dot(v) - 1.0) < 1e-8; }
