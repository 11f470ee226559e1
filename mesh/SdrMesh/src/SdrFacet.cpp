/*
 * Derives the geometry of one facet from its triangles and compares facets by plane and by the
 * faces they lie on. The triangle walk supplies the area, the perimeter and the best triangle for
 * a normal. ComputeNormal keeps its result in mNormal together with mPlaneOffset, and the plane
 * tests depend on that pair belonging together. The cofacet methods walk one list of face and
 * sense pairs and change nothing.
 */
#include "SdrMesh/SdrFacet.h"

#include <algorithm>
#include <cstdio>
#include <cmath>

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrTopology.h"
#include "SdrMesh/SdrTriangle.h"
#include "halvane/Diagnostics.h"

SdrFacet::SdrFacet(int32_t facetId) : bsm_facet(facetId, -1, AString(), 2), SdrBase(facetId, 1) {}

SdrFacet::~SdrFacet()
{
    mLoops.Clear(false);
    mCofacets.Clear(false);
}

SdrTriangle* SdrFacet::FirstTriangle() const
{
    bsm_element* e = FirstElement();
    return SdrDownCast<SdrTriangle>(e);
}

// A null current yields null, so the walk ends there and does not start again at the first
// triangle.
SdrTriangle* SdrFacet::NextTriangle(const SdrTriangle* current) const
{
    bsm_element* e = current ? NextElement(current) : nullptr;
    return SdrDownCast<SdrTriangle>(e);
}

SdrCofacet* SdrFacet::FirstCofacet() const { return mCofacets.FirstAs<SdrCofacet>(); }

SdrCofacet* SdrFacet::NextCofacet(const SdrCofacet* current) const { return mCofacets.NextAs<SdrCofacet>(current); }

SdrLoop* SdrFacet::FirstLoop() const { return mLoops.FirstAs<SdrLoop>(); }

SdrLoop* SdrFacet::NextLoop(const SdrLoop* current) const { return mLoops.NextAs<SdrLoop>(current); }

// Counts how often the edge is used by this facet: null elements and elements of other facets add
// nothing, and a null edge gives 0.
int SdrFacet::CountEdgeTriangles(const SdrEdge* edge) const
{
    int n = 0;
    if (edge)
        for (const bsm_element* e : edge->elements)
            n += e && e->facet == this;
    return n;
}

// An edge reaches the perimeter only if it is preserved or on the facet's boundary. It is added
// from each triangle that holds it, so a preserved edge between two triangles of this facet counts
// twice.
void SdrFacet::ComputeAreaAndEdgeLength()
{
    double a = 0.0, p = 0.0;
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t)) {
        a += t->GetArea();
        // The edges from the triangle's slots (GetLineSeg's answers).
        for (bsm_lineseg* s : t->E)
            if (s && s->IsPreservedOrFacetBoundary())
                p += s->GetLength();
    }
    mAreaSum = a;
    mPerimeter = p;
    // With few or no counted edges p * p can be below 4 * a, and the clamp keeps the root real. A
    // unit square has a = 1 and p = 4, so disc is about 3.46 and the shape values are 4, 0.54 and
    // 1.87.
    double disc = std::sqrt(std::fmax(0.0, p * p - 4.0 * a));
    mShape[0] = a > 0.0 ? p * p / (4.0 * a) : 0.0;
    mShape[1] = p - disc;
    mShape[2] = (p + disc) * 0.25;
}

void SdrFacet::RecomputeAreaAndEdgeLength()
{
    mPerimeter = 0.0;
    ComputeAreaAndEdgeLength();
}

// A unit mNormal is returned at once, so vertices moved later do not change the answer until
// mNormal is reset. Otherwise the normal comes from the largest triangle, where rounding matters
// least. Without triangles mNormal is returned as it stands.
bsm_vec SdrFacet::ComputeNormal()
{
    if (SdrIsUnitVector(mNormal))
        return mNormal;
    SdrTriangle* best = nullptr;
    double bestArea = -1.0;
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t)) {
        double a = t->GetArea();
        if (a > bestArea) {
            bestArea = a;
            best = t;
        }
    }
    if (!best)
        return mNormal;
    const bsm_pos& n0 = *best->P[0];
    const bsm_pos& n1 = *best->P[1];
    const bsm_pos& n2 = *best->P[2];
    bsm_vec u = n1 - n0;
    bsm_vec w = n2 - n0;
    bsm_vec c = u.Cross(w);
    // The quotient is the squared sine of the angle between the two edges, so 1e-6 asks for a sine
    // above 0.001. A zero-length edge gives 0/0, which fails the comparison and leads to the
    // second corner.
    bool good = c.LengthSquared() / (u.LengthSquared() * w.LengthSquared()) > 1e-6;
    if (!good) {
        w = n2 - n1;
        c = u.Cross(w);
        good = c.LengthSquared() / (w.LengthSquared() * u.LengthSquared()) > 1e-6;
    }
    double len = c.Length();
    if (good) {
        mNormal = c / len;
        mPlaneOffset = mNormal.Dot(ToVec(n0));
        bsm_vec ux = u / u.Length();
        mAxis1 = mNormal.Cross(ux);
        mAxis2 = ux;
        return mNormal;
    }
    // A sliver that failed both corners still supplies a normal and an offset if its cross product
    // is not zero, but the two axes keep their former values.
    if (len > 0.0 && c.LengthSquared() < 10.0) {
        mNormal = c / len;
        mPlaneOffset = mNormal.Dot(ToVec(n0));
    }
    return mNormal;
}

// Opposite normals count as coplanar. For the plane z = 5 seen from both sides, x is -1 and the
// offsets are 5 and -5, so the last test gets |-5 - (-1 * 5)| = 0. Both ComputeNormal calls must
// come before the offsets are read.
bool SdrFacet::IsCoplanarWith(SdrFacet* other, double angleTol, double distanceTol)
{
    if (!other)
        return false;
    bsm_vec n = ComputeNormal();
    double x = other->ComputeNormal().Dot(n);
    if (std::fabs(1.0 - std::fabs(x)) > angleTol)
        return false;
    return std::fabs(other->mPlaneOffset - x * mPlaneOffset) <= distanceTol;
}

bool SdrFacet::IsPointOnPlane(const bsm_vec& v, double tol)
{
    return std::fabs(ComputeNormal().Dot(v) - mPlaneOffset) <= tol;
}

// The first cofacet on the face decides. The value 2 means that no cofacet lies on it.
int SdrFacet::GetSenseOnFace(const SdrFace* face) const
{
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c))
        if (c->mFace == face)
            return c->mSense;
    return 2;
}

bool SdrFacet::HasCofacet(const SdrFace* face, int sense) const
{
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c))
        if (c->mFace == face && c->mSense == sense)
            return true;
    return false;
}

// The test runs one way: other may have further cofacets, and a facet without cofacets matches any
// non-null other.
bool SdrFacet::CofacetsMatch(const SdrFacet* other, const SdrFace* skipped) const
{
    if (!other)
        return false;
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c)) {
        if (skipped && c->mFace == skipped)
            continue;
        if (!other->HasCofacet(c->mFace, c->mSense))
            return false;
    }
    return true;
}

// The counts must agree first. A cofacet without a face takes part in the count but is not looked
// up.
bool SdrFacet::MatchesFaceSet(const std::vector<SdrFace*>& faces) const
{
    if (static_cast<size_t>(CofacetCount()) != faces.size())
        return false;
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c))
        if (c->mFace && std::find(faces.begin(), faces.end(), c->mFace) == faces.end())
            return false;
    return true;
}

// Faults are counted rather than ending the loop, so that one call reports each bad edge and
// vertex. A facet without triangles is planar.
bool SdrFacet::IsPlanar(double tol)
{
    bsm_vec n = ComputeNormal();
    CBox3D b = GetBox();
    int faults = 0;
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t)) {
        for (int k = 0; k < 3; ++k) {
            const bsm_point* a = t->P[k];
            const bsm_point* next = t->P[(k + 1) % 3];
            // The dot product is the height difference between the edge's ends, measured along the
            // normal.
            double e = std::fabs((*a - *next).Dot(n));
            if (e > tol) {
                ++faults;
                TavDebug(L"SdrIM", 3, L"  FacetId: %d Edge not on plane of facet. Ratio= %le\n", GetId(), e / tol);
            }
            double d = std::fabs(n.Dot(ToVec(*a)) - mPlaneOffset);
            if (d > tol) {
                ++faults;
                TavDebug(L"SdrIM", 3, L"  FacetId: %d vertex not on plane of facet. Ratio= %le\n", GetId(), d / tol);
            }
            if (!b.Contains(*a, tol)) {
                ++faults;
                TavDebug(L"SdrIM", 2, L"  Pt %d not in box of facet %d, dotp= %le, dotp/mind= %le\n", a->id, GetId(),
                         d, d / tol);
                TavDebug(L"SdrIM", 2, L"    VV= [%.12le %.12le %.12le]\n", a->x(), a->y(), a->z());
                TavDebug(L"SdrIM", 2, L"    L = [%.12le %.12le %.12le]\n", b.Min().x(), b.Min().y(), b.Min().z());
                TavDebug(L"SdrIM", 2, L"    H = [%.12le %.12le %.12le]\n", b.Max().x(), b.Max().y(), b.Max().z());
            }
        }
    }
    return faults == 0;
}

// Each id has a blank on both sides, so ids 12 and 7 give " 12  7 ".
std::string SdrFacet::FaceIdsText() const
{
    std::string text;
    char buf[32];
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c)) {
        std::snprintf(buf, sizeof buf, " %d ", SdrIdOf(c->mFace));
        text += buf;
    }
    return text;
}

void SdrFacet::CollectCofacets(std::vector<SdrCofacet*>& list) const
{
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c))
        list.push_back(c);
}

void SdrFacet::AddUniqueId(int value)
{
    if (std::find(mIds.begin(), mIds.end(), value) == mIds.end())
        mIds.push_back(value);
}

// The array holds a minimum and maximum pair for each axis. If a pair is inverted, the box is
// returned without any point added.
CBox3D SdrFacet::GetBox() const
{
    CBox3D b;
    if (box[0] > box[1] || box[2] > box[3] || box[4] > box[5])
        return b;
    b.Expand(CPos3D(box[0], box[2], box[4]));
    b.Expand(CPos3D(box[1], box[3], box[5]));
    return b;
}

// This value is cached under area_valid and is separate from mAreaSum, which
// ComputeAreaAndEdgeLength fills.
double SdrFacet::GetArea(bool recompute)
{
    if (!area_valid || recompute)
        ComputeArea();
    return area;
}
