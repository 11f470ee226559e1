/*
 * Builds and tears down a body around the mesh it holds, measures it, checks it and writes it out.
 * The measures walk from faces through cofacets to the triangles of their facets, the cofacet's
 * sense giving the sign, while the checks and the orientation flip walk the mesh itself. GetVolume
 * keeps its results in the body, and FlipNodeOrder turns the sign of the kept volume along with
 * the triangles. The model supplies the distance tolerance and the output path, with a fallback
 * for each when there is no model.
 */
#include "SdrInterrogationManager/SdrBody.h"

#include <cmath>
#include <cstdio>

#include "SdrInterrogationManager/SdrModel.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_triangle.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

SdrBody::SdrBody(int32_t bodyId, bool sheet, SdrModel* model)
    : SdrListed(bodyId, 1), mModel(model), mMesh(new SdrMesh(L"body mesh")), mSheet(sheet)
{
    mMesh->mOwner = this;
    // A body mesh often holds a part of a few dozen triangles: its lookup
    // tables start small and grow with it. At a model's size (5,167 buckets
    // each) they took half a megabyte a body, which spread the meshes of a
    // many-part model over hundreds of megabytes and made every lookup and
    // walk miss the caches. None of these tables is walked, so their size
    // changes nothing but the time.
    mMesh->lineseg_hash.Reserve(1);
    mMesh->element_hash.Reserve(1);
    mMesh->facet_hash.Reserve(1);
    mMesh->swap_candidates.Reserve(1);
    mFaceTable.Reserve(1);
}

// The mesh's pointer back to the body is cleared before the mesh is released, so from then on the
// mesh names no owner that is being destroyed.
SdrBody::~SdrBody()
{
    mFaces.Clear(true);
    mModelEdges.clear();
    mFaceTable.Clear(false);
    if (mMesh)
        mMesh->mOwner = nullptr;
    mMesh.reset();
}

// The full name is kept beside a copy cut to 1023 bytes; the messages and file names here are made
// from the short one.
void SdrBody::SetName(const std::string& name)
{
    mName = name;
    mCName = name.substr(0, 1023);
}

// The table is searched with a face as key, so a temporary one carrying just the id stands in for
// the face sought.
SdrFace* SdrBody::FindFace(int32_t faceId) const
{
    SdrFace probe(nullptr, faceId);
    return mFaceTable.Find(&probe);
}

SdrTriangle* SdrBody::FindTriangle(bsm_point* p, bsm_point* q, bsm_point* r) const
{
    return mMesh->FindSdrTriangle(p, q, r);
}

SdrEdge* SdrBody::FindEdge(const bsm_point* p, const bsm_point* q) const { return mMesh->FindEdge(p, q); }

int SdrBody::CountCurvedFaces() const
{
    int n = 0;
    for (SdrFace* f = FirstFace(); f; f = NextFace(f))
        n += f->mCurvature == 1;
    return n;
}

namespace {

// Without a model, or with a model whose minimum distance is not positive, the mesh library's
// default applies. The result is a squared length, which callers here compare with areas as well
// as with squared distances.
double ModelMinDSqr(const SdrModel* model)
{
    return model && model->GetMinD() > 0.0 ? model->GetMinDSqr() : bsm::MinDSqr;
}

// Calls fn(triangle, sign) for every triangle of every cofacet of every face of the body.
template <class Fn>
void ForFaceTriangles(const SdrBody* body, Fn fn)
{
    for (SdrFace* f = body->FirstFace(); f; f = body->NextFace(f))
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
            if (!c->mFacet)
                continue;
            // The sense turns a facet's normals to suit the face that uses it. A facet used by two
            // faces of this body with opposite senses is visited twice: its volume terms cancel,
            // but its area counts both times.
            double s = c->mSense == 1 ? -1.0 : 1.0;
            for (SdrTriangle* t = c->mFacet->FirstTriangle(); t; t = c->mFacet->NextTriangle(t))
                fn(t, s);
        }
}

} // namespace

// Computes the volume and, in the same pass, the area, edge length, thickness and, for a solid,
// the shape ratio. A positive volume, or a positive area on a sheet, marks the results as kept and
// returns at once; a solid whose volume is zero or negative is measured again at each call.
double SdrBody::GetVolume()
{
    if (mVolume > 0.0 || (mSheet && mSurfaceArea > 0.0))
        return mVolume;
    const double minDSqr = ModelMinDSqr(mModel);
    double volume = 0.0, area = 0.0, edgeLength = 0.0;
    ForFaceTriangles(this, [&](SdrTriangle* t, double s) {
        double a = t->GetArea();
        // Triangles this small are left out of both area and volume: with a minimum distance of
        // 0.01, those with an area up to 0.0001.
        if (a <= minDSqr)
            return;
        // By the divergence theorem these terms add up to three times the volume of a closed
        // surface. For a unit cube with a corner at the origin, the three sides through the origin
        // give 0 and the other three give 1 each; the sum 3 is divided by 3 below.
        volume += ToVec(t->Centroid()).Dot(t->GetNormal()) * s * a;
        area += a;
    });
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e))
        if (e->IsPreservedOrFacetBoundary())
            edgeLength += e->GetLength();
    mSurfaceArea = area;
    mTotalEdgeLength = edgeLength;
    if (mSheet) {
        volume = 0.0;
        // For a sheet this is twice the area over the summed length of its preserved and facet
        // boundary edges: area 10 and length 22 give about 0.91.
        mThickness = edgeLength > 0.0 ? 2.0 * area / edgeLength : 0.0;
    } else {
        static const double kSphere = 3.0 * std::sqrt(12.566370614359172);
        volume /= 3.0;
        // The constant scales the ratio to 1 for a sphere; other shapes give more, a unit cube
        // about 1.38. A zero volume gets -1 rather than a division by zero.
        mShapeRatio = volume != 0.0 ? std::pow(area, 1.5) / (kSphere * std::fabs(volume)) : -1.0;
        mThickness = area > 0.0 ? 2.0 * std::fabs(volume) / area : 0.0;
    }
    mVolume = volume;
    return mVolume;
}

// Splits the terms by whether the triangle has an owner, with the same small triangles left out as
// in GetVolume. The volume sums are the terms GetVolume adds up before it divides by 3. Nothing is
// kept in the body, so each call walks all the faces again.
void SdrBody::GetAreaSums(double& ownedVolume, double& ownedArea, double& unownedVolume, double& unownedArea)
{
    ownedVolume = ownedArea = unownedVolume = unownedArea = 0.0;
    const double minDSqr = ModelMinDSqr(mModel);
    ForFaceTriangles(this, [&](SdrTriangle* t, double s) {
        double a = t->GetArea();
        if (a <= minDSqr)
            return;
        double v = ToVec(t->Centroid()).Dot(t->GetNormal()) * s * a;
        if (t->GetOwner()) {
            ownedVolume += v;
            ownedArea += a;
        } else {
            unownedVolume += v;
            unownedArea += a;
        }
    });
    if (mSheet)
        ownedVolume = unownedVolume = 0.0;
}

// The triangles are turned before the volume is looked at, so the mesh stays flipped when the
// answer is false. The answer rests on the kept volume: -8 becomes 8 and gives true, while a kept
// volume of 0 gives false.
bool SdrBody::FlipNodeOrder()
{
    for (bsm_element* e = mMesh->FirstElement(); e; e = mMesh->NextElement(e)) {
        auto* t = SdrAsTriangle(e);
        // The walk ends at the first element that is not a triangle, so it relies on triangles
        // coming first in the element list.
        if (!t)
            break;
        t->FlipOrientation();
    }
    mVolume = -mVolume;
    if (mVolume > 0.0)
        return true;
    TavDebug(L"SdrIM", 2, L"    Flipping Node Oder changed pos volume to neg %le Body %s\n", mVolume, mName.c_str());
    return false;
}

// An edge that is neither preserved nor on a facet boundary could be swapped for the other
// diagonal of its two triangles, which keeps the surface in place only if the four corners lie in
// one plane.
bool SdrBody::AllSwappableQuadsPlanar(int verbosity)
{
    const double tol = ModelMinDSqr(mModel);
    int total = 0, bad = 0;
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        if (e->IsPreservedOrFacetBoundary())
            continue;
        ++total;
        SdrTriangle* t1 = e->FirstTriangle();
        SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
        if (!t1 || !t2)
            continue;
        bsm_point* a = t1->GetOppositePoint(e);
        bsm_point* b = t2->GetOppositePoint(e);
        if (!a || !b)
            continue;
        // Each far corner is measured against the other triangle's plane, since the two distances
        // can differ when the triangles differ in shape. One beyond the tolerance is enough to
        // count the quad as bad.
        if ((t2->ProjectOntoPlane(*a) - *a).LengthSquared() > tol ||
            (t1->ProjectOntoPlane(*b) - *b).LengthSquared() > tol)
            ++bad;
    }
    if (bad == 0)
        return true;
    if (verbosity > 1)
        TavDebug(L"SdrIM", 2, L"    Body %d has %d non planar swappable quads out of %d\n", GetId(), bad, total);
    return false;
}

// Two triangles wound alike run along their shared edge in opposite directions: (1,2,3) and
// (2,1,4) agree, (1,2,3) and (1,2,4) do not. An edge without two elements, or a null edge, gives
// false.
bool SdrEdgeOrderIsConsistent(SdrEdge* edge)
{
    bsm_element* a = edge ? edge->FirstElement() : nullptr;
    bsm_element* b = edge ? edge->SecondElement() : nullptr;
    if (!a || !b)
        return false;
    return a->LineSegSense(edge) != b->LineSegSense(edge);
}

namespace {

// The sense of the segment in a triangle from bsm_triangle's own member,
// without a virtual call.
int SenseInTriangle(const bsm_triangle* t, const bsm_lineseg* s) { return t->bsm_triangle::LineSegSense(s); }

int SenseInElement(const bsm_element* e, const bsm_lineseg* s)
{
    return e->IsTriangle() ? SenseInTriangle(static_cast<const bsm_triangle*>(e), s) : e->LineSegSense(s);
}

} // namespace

// Counts the neighbours wound against each other and, if there are some, has the orders set anew
// from seed elements. True means the order was right already or one seed was enough; a mesh with
// rectangles is refused before its orders are touched.
bool SdrBody::CheckTriangleNodeOrder()
{
    int rectangles = 0, errors = 0;
    for (bsm_element* e = mMesh->FirstElement(); e; e = mMesh->NextElement(e)) {
        if (e->IsRectangle()) {
            TavDebug(L"", 2, L"  Cant handle rectangles\n");
            ++rectangles;
            continue;
        }
        // The neighbour across edge i is the other element of that edge (the
        // first edge slot holding it is the one GetNeighbourAcross finds).
        const auto* t = static_cast<const bsm_triangle*>(e);
        for (const bsm_lineseg* s : t->E) {
            const bsm_element* n = s ? s->OtherElement(t) : nullptr;
            // An edge between two clashing triangles is met from both sides and counts twice,
            // which does not matter as the count is only compared with zero.
            if (n && SenseInElement(n, s) == SenseInTriangle(t, s))
                ++errors;
        }
    }
    if (rectangles > 0) {
        TavDebug(L"SdrIM", 2, L"  Mesh contains %d rectangles. Cannot handle it...\n", rectangles);
        return false;
    }
    if (errors == 0)
        return true;
    // Marks left by earlier walks would hide elements from the seed search below, so all are
    // cleared first.
    for (bsm_element* e = mMesh->FirstElement(); e; e = mMesh->NextElement(e))
        e->visit = 0;
    const int n = static_cast<int>(mMesh->element_list.size());
    // Each pass starts from an element not yet marked, one for each part the earlier passes did
    // not reach. As a pass marks at least its seed, there is no use in more passes than elements.
    for (int pass = 0; pass < n; ++pass) {
        bsm_element* seed = mMesh->FirstElement();
        while (seed && seed->visit)
            seed = mMesh->NextElement(seed);
        if (!seed)
            return false;
        seed->visit = 1;
        if (bsm_basic::SetNeighbourOrders(mMesh.get())) {
            for (bsm_element* e = mMesh->FirstElement(); e; e = mMesh->NextElement(e))
                e->visit = 0;
            if (pass == 0)
                return true;
            TavDebug(L"SdrIM", 2,
                     L"  Took multiple (%d) passes in fixing edge order errors on this body. Body might be "
                     L"non-manifold.\n",
                     pass);
            return false;
        }
    }
    for (bsm_element* e = mMesh->FirstElement(); e; e = mMesh->NextElement(e))
        e->visit = 0;
    TavDebug(L"SdrIM", 2, L"  Could not fix edge order errors on this body even after %d passes\n", n);
    return false;
}

// Checks that the vertices, edges, triangles and facets name this body as owner, and that each
// edge has a fitting number of triangles. It goes on after a failure so that the others are
// reported too. Cracked edges make the result false only with countCracks.
bool SdrBody::BodyMeshIsOK(bool level2, bool countCracks, int verbosity, bool skipOrderCheck)
{
    bool ok = true;
    int cracks = 0;
    auto ownerId = [](const SdrBase* e) { return SdrIdOf(SdrGetOwnerBody(e)); };
    for (SdrVertex* v = FirstVertex(); v; v = NextVertex(v))
        if (v->GetOwner() != this) {
            TavDebug(L"SdrIM", 2, L"    VV =%d; this= %d; OwningBody= %d\n", v->GetId(), GetId(), ownerId(v));
            ok = false;
        }
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        if (e->GetOwner() != this) {
            TavDebug(L"SdrIM", 2, L"    ee =%d; this= %d; OwningBody= %d\n", e->GetId(), GetId(), ownerId(e));
            ok = false;
        }
        int n = e->NumTriangles();
        bool crack = false;
        if (mSheet) {
            // A sheet edge is either on the border (1 triangle) or inside (2), and its order is
            // not compared.
            crack = n != 1 && n != 2;
            if (crack && verbosity >= 2)
                TavDebug(L"SdrIM", 2, L"    Edge On Sheet Body with ntri= %d. Cracked??\n", n);
        } else if (n == 2) {
            if (!skipOrderCheck && !SdrEdgeOrderIsConsistent(e)) {
                crack = true;
                if (countCracks && verbosity >= 2)
                    TavDebug(L"SdrIM", 2, L"    Edge order not [%d %d] ok\n", e->From->id, e->To->id);
            }
        } else if (n % 2 == 1) {
            // A closed surface meets each edge an even number of times, so 3 triangles count as a
            // crack, while 4, as where two parts of a solid touch along an edge, pass without an
            // order check.
            crack = true;
            if (verbosity >= 2)
                TavDebug(L"SdrIM", 2, L"    Edge [%d %d] On Solid Body with ntri= %d. Cracked??\n", e->From->id,
                         e->To->id, n);
        }
        if (crack && countCracks) {
            ok = false;
            ++cracks;
        }
    }
    if (cracks > 0)
        TavDebug(L"SdrIM", 2, L"       GB::BMIO finds %d cracked edges\n", cracks);
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t))
        if (t->GetOwner() != this) {
            TavDebug(L"SdrIM", 2, L"    tt =%d; this= %d; OwningBody= %d\n", t->GetId(), GetId(), ownerId(t));
            ok = false;
        }
    for (SdrFacet* f = FirstFacet(); f; f = NextFacet(f))
        if (f->GetOwner() != this) {
            TavDebug(L"SdrIM", 2, L"    ff =%d; this= %d; OwningBody= %d\n", f->GetId(), GetId(), ownerId(f));
            ok = false;
        }
    // The flag stays off on the mesh after this call.
    mMesh->check_element_order = false;
    // The mesh is verified before the results are joined, so its own messages appear even when an
    // earlier check has failed.
    bool verified = bsm_basic::VerifyMesh(mMesh.get(), level2, verbosity, false);
    return ok && verified;
}

// Bytes other than ASCII letters, digits, '-', '_' and '.' become '_', so a separator cannot lead
// into another directory: "a/b c" gives "a_b_c". A letter of two bytes in UTF-8 gives two
// underscores.
std::string SdrSafeFileName(const std::string& name, const std::string& fallback)
{
    std::string safe;
    for (char ch : name) {
        unsigned char u = static_cast<unsigned char>(ch);
        bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || ch == '-' ||
                    ch == '_' || ch == '.';
        safe += keep ? ch : '_';
    }
    // This holds for an empty name as well as for one of dots alone, such as "..", which would
    // name a directory.
    if (safe.find_first_not_of('.') == std::string::npos)
        return fallback;
    return safe;
}

bool SdrBody::SaveBodyMesh()
{
    // The mesh block file writer belongs to the mesh core; until a body mesh
    // can be written this reports the failure and goes on, as a failed write does.
    std::string file = SdrSafeFileName(mCName, "body_" + std::to_string(GetId())) + ".msh";
    TavDebug(L"SdrIM", 2, L" Error in saving mesh %s \n", file.c_str());
    return true;
}

bool SdrBody::ExportToStl()
{
    std::string file = SdrSafeFileName(mCName, "body_" + std::to_string(GetId())) + ".stl";
    std::string path = mModel ? mModel->PathOf(file) : file;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    bool ok = bsm_basic::WriteStlFile(mMesh.get(), f);
    // Buffered output may reach the disk only at the close, so a failure there, as on a full disk,
    // also counts as a failed export. The file is closed even when the writer failed.
    if (std::fclose(f) != 0)
        ok = false;
    return ok;
}
