/*
 * Merges two facets of a body, or reworks one when both pointers are equal, by resolving the
 * places where their triangles touch or cross. The triangles are copied into a private local mesh,
 * where the repair steps work in passes: count the defects, insert points, cut or swap edges, then
 * count again. The defect records come through stacks shared with BodyMeshRepair, which a nested
 * count refills. Afterwards the local triangles are sorted by the old facet that covers them, the
 * old facets are taken out of the body, and the result is issued into facets chosen by face set.
 * The sorting must precede the removal because it queries the old facets.
 */
#include "SdrInterrogationManager/FacetMerger.h"

#include <algorithm>
#include <cmath>

#include "SdrInterrogationManager/BodyMeshRepair.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherInternal.h"
#include "halvane/Diagnostics.h"

namespace {

// A repair loop sees its success only in the count at the top of the next pass, so with 10 passes
// at most nine can make changes before the tenth has to find nothing left.
constexpr int kEdgePointPasses = 10;
constexpr int kPasses = 20;

// The cast relies on the mesh's points being SdrVertex objects. The result is the corner of t that
// does not lie on e.
SdrVertex* Opposite(SdrTriangle* t, SdrEdge* e) { return static_cast<SdrVertex*>(t->GetOppositePoint(e)); }

// Half the length of the cross product, so the result is never negative, whatever the winding:
// (0,0,0), (1,0,0), (0,1,0) gives 0.5 in either order. SwapKeepsArea depends on this lack of sign.
double Area(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c) { return 0.5 * (b - a).Cross(c - a).Length(); }

} // namespace

// mTol is a squared distance, so it may only be compared with squared lengths. The two facets may
// be the same object, and later steps test for that.
FacetMerger::FacetMerger(SdrFacet* facet1, SdrFacet* facet2, SdrBody* body)
    : mTol(body->GetModel()->GetMinDSqr()), mBody(body), mFacet1(facet1), mFacet2(facet2),
      mLocal(std::make_unique<SdrMesh>(AString(L"facet_merger_mesh")))
{
    SdrMesh* modelMesh = body->GetModel()->GetMesh();
    const double* b = modelMesh->box;
    // The model's box is passed on with entries 0, 2 and 4 first, then 1, 3 and 5; copying it
    // straight through would mix up the axes.
    mLocal->SetBoundingBox(b[0], b[2], b[4], b[1], b[3], b[5]);
    mLocal->ClearCallbacks();
    TavDebug(L"SdrIM", 2, L"  FM::FM no longer sets BMR::EC as callback fn\n");
    mLocal->mesh_flag = 0;
}

// Defined here, where SdrMesh is a complete type, because the unique_ptr has to delete it.
FacetMerger::~FacetMerger() = default;

// The file name is the body's name with the suffix appended directly: body "b1" and suffix "_x"
// give "b1_x". The suffix must not be null, since a std::string is built from it.
bool FacetMerger::SaveMesh(const char* suffix)
{
    const std::string name = mBody->GetCName() + std::string(suffix);
    mLocal->WriteMshFile(AString(name.c_str()), AString(L"mesh"), false, 1, false);
    TavDebug(L"SdrIM", 2, L"  FM::SM Mesh saved in name %s in msh format\n", name.c_str());
    return true;
}

// Refills the shared stacks from the local mesh and returns edge-edge plus point-in-element
// records; the third stack is filled but not counted. Anything still needed from an earlier count
// must be copied out first, because the stacks are emptied here.
int FacetMerger::CountIntersections()
{
    auto& pie = BodyMeshRepair::PieStack();
    auto& eei = BodyMeshRepair::EeiStack();
    auto& tei = BodyMeshRepair::TeiStack();
    pie.Empty();
    eei.Empty();
    tei.Empty();
    mLocal->CountIntersections(pie, eei, tei, 1e-16, 1e-16);
    TavDebug(L"SdrIM", 2, L"    BMR::CIOM on fmm Neei= %d; Npie= %d\n", eei.Count(), pie.Count());
    return eei.Count() + pie.Count();
}

// Tells how many of the two triangles that a swap of e would create are already in the mesh, from
// 0 to 2. An edge with fewer than two triangles cannot be swapped and gives 0.
int FacetMerger::CountSwappedTriangles(SdrEdge* e)
{
    SdrTriangle* t1 = e->FirstTriangle();
    SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
    if (!t2)
        return 0;
    SdrVertex* a = Opposite(t1, e);
    SdrVertex* b = Opposite(t2, e);
    return (mLocal->FindSdrTriangle(e->From, a, b) ? 1 : 0) + (mLocal->FindSdrTriangle(e->To, a, b) ? 1 : 0);
}

// True when an end of one segment lies inside the other, or when Intersect reports code 4, the
// same code InsertEdgeEdgeIntersection demands of a real crossing. The const_casts are there
// because bsm_lineseg takes non-const points.
bool FacetMerger::SegmentsTouch(const bsm_point* a, const bsm_point* b, const bsm_point* c, const bsm_point* d)
{
    bsm_lineseg s1(const_cast<bsm_point*>(a), const_cast<bsm_point*>(b));
    bsm_lineseg s2(const_cast<bsm_point*>(c), const_cast<bsm_point*>(d));
    if (s1.ContainsPointInside(*c) || s1.ContainsPointInside(*d) || s2.ContainsPointInside(*a) ||
        s2.ContainsPointInside(*b))
        return true;
    bsm_pos x;
    double mu = 0.0, dsqr = 0.0;
    return s1.Intersect(s2, x, mu, dsqr, false) == 4;
}

// An edge is protected when it is preserved, bounds a facet, or is the crease of a fold. Protected
// edges are not swapped; they can still be cut by inserting a point.
bool FacetMerger::IsProtectedEdge(SdrEdge* e)
{
    if (e->IsPreservedOrFacetBoundary())
        return true;
    // Both triangles are used without a null check, so this relies on the test above having
    // returned for an edge that lacks a second one.
    SdrTriangle* t1 = e->FirstTriangle();
    SdrTriangle* t2 = e->NextTriangle(t1);
    SdrVertex* a = Opposite(t1, e);
    SdrVertex* b = Opposite(t2, e);
    // In a flat, unfolded pair the opposite sides of the quadrilateral stay apart. With from
    // (0,0), to (1,0), a (0.8,1) and b (0.2,1), both triangles lie on the same side of the edge,
    // and from-a meets to-b at (0.5,0.625), which marks a fold. Exchanging a and b makes the
    // second test find it instead.
    if (SegmentsTouch(e->From, a, e->To, b)) {
        TavDebug(L"SdrIM", 2, L"  FM::RFE Ed [%d %d] tp [%d %d] folded edge A\n", e->From->id, e->To->id, a->id, b->id);
        return true;
    }
    if (SegmentsTouch(e->From, b, e->To, a)) {
        TavDebug(L"SdrIM", 2, L"  FM::RFE Ed [%d %d] tp [%d %d] folded edge B\n", e->From->id, e->To->id, a->id, b->id);
        return true;
    }
    return false;
}

// Runs the repair on the local mesh first and rewrites the body last. Points are dealt with before
// crossings, because the crossing steps expect a mesh without points inside elements and call back
// to the point step when they find one.
bool FacetMerger::MergeFacets()
{
    auto firstFace = [](SdrFacet* f) {
        SdrCofacet* c = f ? f->FirstCofacet() : nullptr;
        return c && c->mFace ? c->mFace->GetId() : -1;
    };
    TavDebug(L"SdrIM", 2, L"      FM::MT Merge Facets %d and %d. Faces (%d and %d)\n", SdrIdOf(mFacet1),
             SdrIdOf(mFacet2), firstFace(mFacet1), firstFace(mFacet2));
    if (!TransferTrianglesToLocalMesh())
        TavDebug(L"SdrIM", 2, L"    Error in transfering triangles from facets to local mesh\n");
    TavDebug(L"SdrIM", 2, L"      FM::MT FacetMergerMesh has %d pts and %d triangles.\n",
             static_cast<int>(mLocal->point_list.size()), mLocal->num_triangles);
    // Protected edges are skipped in this step. A point on one of them is picked up by
    // ResolveElementContainingPoints, whose edge test does not look at protection.
    bool ok = ResolveEdgeContainingPoints(true);
    if (ok && !ResolveElementContainingPoints()) {
        TavDebug(L"SdrIM", 2, L"      FM::MT Error in fixing elements containing points\n");
        return false;
    }
    // Crossings between two protected edges go first: neither edge may be swapped, so cutting both
    // at the crossing is the way left to resolve them.
    ok = ok && ResolveEdgeEdgeIntersectionsByPointInsertion(true);
    if (!ok) {
        TavDebug(L"SdrIM", 2, L"      FM::MT Error in fixing pedges containing points.\n");
        return false;
    }
    // Failure here is not fatal. Crossings that no swap could remove are cut by the call below,
    // which takes unprotected edges as well.
    if (!ResolveEdgeEdgeIntersectionsBySwap())
        TavDebug(L"SdrIM", 2, L"      FM::MT Error in fixing pedges containing points.\n");
    if (!ResolveEdgeEdgeIntersectionsByPointInsertion(false)) {
        TavDebug(L"SdrIM", 2, L"    FM::MT Error in fixing pedges containing points.\n");
        return false;
    }
    // The body's triangles are touched from here on only, so the false returns above leave its old
    // facets in place.
    TransferTrianglesToNewFacets();
    if (!mBody->BodyMeshIsOK(false, false, 0, false))
        TavDebug(L"SdrIM", 2, L"    FM::MT At this point, level one checks fail on the body\n");
    return true;
}

// Loads both facets into one local facet, mLone, which also receives the triangles made during
// repair. Equal facets are loaded once, or each triangle would be issued twice.
bool FacetMerger::TransferTrianglesToLocalMesh()
{
    mLone = SdrAsFacet(mLocal->IssueFacet(2, AString(L""), -1, -1));
    if (!mLone) {
        TavDebug(L"SdrIM", 2, L"  FM::TTFFTLM lone ranger is null??\n");
        return false;
    }
    bool ok = TransferTrianglesFromFacet(mFacet1);
    if (mFacet2 != mFacet1)
        ok = TransferTrianglesFromFacet(mFacet2) && ok;
    return ok;
}

// Local vertices are looked up by position, so the copied triangles refer to the local mesh and
// not to the body. The first null corner or refused triangle ends the copy, and triangles issued
// up to then stay in the local mesh.
bool FacetMerger::TransferTrianglesFromFacet(SdrFacet* facet)
{
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        SdrVertex* f[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
        if (!f[0] || !f[1] || !f[2]) {
            TavDebug(L"SdrIM", 2, L"  FM::TTFF f0 f1 f2 null verts? %d %d %d\n", SdrIdOf(f[0]), SdrIdOf(f[1]),
                     SdrIdOf(f[2]));
            return false;
        }
        SdrVertex* v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = mLocal->GetVertexAt(*f[i]);
        if (!v[0] || !v[1] || !v[2]) {
            TavDebug(L"SdrIM", 2, L"  FM::TTFF null verts?\n");
            return false;
        }
        if (!mLocal->IssueTriangleChecked(v[0], v[1], v[2], mLone)) {
            TavDebug(L"SdrIM", 2, L"  FM::TTFF vtri null\n");
            return false;
        }
    }
    return true;
}

// Callers use this after a failed insertion or swap to decide whether to go on: a mesh that still
// verifies lets the pass continue, a broken one ends the repair. The check is repeated with a
// different second argument only after it has failed, and that second result is not used.
bool FacetMerger::VerifyLocalMesh(const char* failText)
{
    if (mLocal->VerifyMesh(false, 0, true))
        return true;
    mLocal->VerifyMesh(false, 2, true);
    TavDebug(L"SdrIM", 2, L"%hs", failText);
    return false;
}

// Inserting p into e creates a new edge from p to the opposite corner of each adjacent triangle.
// If an end of e lies closer than tol to such an edge, the cut would leave a needle-thin triangle,
// so it is refused. For e from (0,0) to (10,0) and opposite corner (5,3), p = (5,0) gives a
// squared distance of 25 to both ends. Note that tol is squared too.
bool FacetMerger::CutLocationIsSafe(const bsm_pos& p, SdrEdge* e, double tol, bool verbose)
{
    for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
        SdrVertex* c = Opposite(t, e);
        const bsm_pos pc = *c;
        for (int end = 0; end < 2; ++end) {
            const bsm_point* v = end == 0 ? e->From : e->To;
            double mu = 0.0, d = 0.0;
            stitch::Foot(pc, p, *v, mu, d);
            if (d < tol) {
                if (verbose) {
                    TavDebug(L"SdrIM", 2,
                             end == 0 ? L"    [tp %d,cp] too close to fr %d\n" : L"    [tp %d,cp] too close to to %d\n",
                             c->id, v->id);
                    TavDebug(L"SdrIM", 2, L"      fdsqr= %le r= %le mu= %le\n", d, tol > 0 ? d / tol : 0.0, mu);
                }
                return false;
            }
            if (verbose)
                TavDebug(L"SdrIM", 2,
                         end == 0 ? L"    [tp %d,cp] OK dist to fr %d\n" : L"    [tp %d,cp] OK close to to %d\n", c->id,
                         v->id);
        }
    }
    return true;
}

// Replaces each triangle on e by two that meet at p, so neighbours on both sides of the edge are
// split together and no gap opens between them.
bool FacetMerger::InsertPointOnEdge(SdrVertex* p, SdrEdge* e)
{
    if (!CutLocationIsSafe(*p, e, mTol, false)) {
        // Repeated just to log which corner was too close; the mesh has not been changed yet at
        // this point.
        CutLocationIsSafe(*p, e, mTol, true);
        return false;
    }
    SdrVertex* from = e->GetFromVertex();
    SdrVertex* to = e->GetToVertex();
    const bool preserved = e->IsPreserved();
    // Collected before any change, because issuing and unissuing triangles would alter the list
    // being walked.
    std::vector<SdrTriangle*> old;
    for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t))
        old.push_back(t);
    for (SdrTriangle* t : old) {
        SdrVertex* c = Opposite(t, e);
        // The winding of the old triangle is kept. A triangle (from, to, c) becomes (from, p, c)
        // and (c, p, to); one that runs the edge backwards, (to, from, c), becomes (c, p, from)
        // and (to, p, c).
        const bool forward = t->EdgeSense(e) == 0;
        SdrVertex* a[2][3] = {{from, p, c}, {c, p, to}};
        SdrVertex* r[2][3] = {{c, p, from}, {to, p, c}};
        for (auto& tri : forward ? a : r)
            if (!mLocal->FindSdrTriangle(tri[0], tri[1], tri[2]))
                mLocal->IssueTriangleChecked(tri[0], tri[1], tri[2], mLone);
    }
    SdrEdge* a = mLocal->FindEdge(from, p);
    SdrEdge* b = mLocal->FindEdge(to, p);
    if (!a || !b) {
        TavDebug(L"SdrIM", 2, L"  pieces not created??\n");
        return false;
    }
    // Both halves inherit the marks, otherwise cutting a preserved edge would make its pieces open
    // to swapping and removal.
    if (preserved) {
        a->preserved_a = b->preserved_a = e->preserved_a;
        a->preserved_b = b->preserved_b = e->preserved_b;
    }
    // Unissued last, since e is still read above and may vanish together with its last triangle.
    for (SdrTriangle* t : old)
        mLocal->UnissueTriangle(t);
    return true;
}

// Compares squared distance with mTol, strictly: with mTol = 1e-6, points less than 0.001 apart
// are too close, and a squared distance of exactly 1e-6 passes.
bool FacetMerger::TooCloseToVertex(const bsm_pos& p, SdrVertex* v)
{
    const double d = (p - *v).LengthSquared();
    if (!(d < mTol))
        return false;
    TavDebug(L"SdrIM", 2, L"  How can it be? cutloc too close to end. why was it missed?\n");
    SdrVertex::LogPosition("    EndVertex", v);
    TavDebug(L"SdrIM", 2, L"    cutloc setcurpos [%le, %le, %le] dsqr=%ld ratio= %le\n", p.x(), p.y(), p.z(),
             static_cast<long>(d), mTol > 0 ? d / mTol : 0.0);
    return true;
}

// Splits t into (q0, q1, p), (q1, q2, p) and (q2, q0, p), which keep t's winding. The point has to
// be strictly inside; on an edge, one of the three would have no area. ResolvePointInElement sorts
// that case out beforehand.
bool FacetMerger::SplitElementAtPoint(SdrVertex* p, SdrTriangle* t)
{
    SdrVertex* q[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
    SdrTriangle* made[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        SdrVertex* a = q[i];
        SdrVertex* b = q[(i + 1) % 3];
        made[i] = mLocal->FindSdrTriangle(a, b, p);
        if (!made[i])
            made[i] = mLocal->IssueTriangleChecked(a, b, p, mLone);
        if (!made[i])
            TavDebug(L"SdrIM", 2, L"      tri not created?? %d %d %d\n", a->id, b->id, p->id);
    }
    mLocal->UnissueTriangle(t);
    // The corners may still link to the triangle just unissued, so each link is set to one of the
    // new ones.
    for (SdrTriangle* m : made)
        if (m)
            for (int i = 0; i < 3; ++i)
                m->GetVertex(i)->elem_link = m;
    return true;
}

// The order of the tests matters: a point near a corner is refused, a point on an edge splits the
// triangles on both sides of it, and only what remains is treated as interior.
bool FacetMerger::ResolvePointInElement(SdrVertex* p, SdrTriangle* t)
{
    for (int i = 0; i < 3; ++i)
        if (TooCloseToVertex(*p, t->GetVertex(i))) {
            TavDebug(L"SdrIM", 2, L"  Too close to vert %d\n", i);
            return false;
        }
    for (unsigned i = 0; i < 3; ++i) {
        SdrEdge* e = SdrAsEdge(t->GetLineSeg(i));
        if (e && e->ContainsPointInside(*p)) {
            TavDebug(L"SdrIM", 2, L"    Pt %d is on edge [%d %d]\n", p->id, e->From->id, e->To->id);
            return InsertPointOnEdge(p, e);
        }
    }
    return SplitElementAtPoint(p, t);
}

// Returns true when no point lies on an edge it may cut, even if point records remain; those
// belong to ResolveElementContainingPoints. It returns false when a pass changes nothing, when a
// failed insertion leaves a mesh that does not verify, or when the passes run out.
bool FacetMerger::ResolveEdgeContainingPoints(bool protectedSkipped)
{
    auto& pie = BodyMeshRepair::PieStack();
    for (int pass = 0; pass < kEdgePointPasses; ++pass) {
        const int32_t before = mLocal->change_count;
        CountIntersections();
        TavDebug(L"SdrIM", 2, L"      FM::RECP Pass %d; Pedgesonly= %d; Npie= %d; Neei= %d\n", pass,
                 protectedSkipped ? 1 : 0, pie.Count(), BodyMeshRepair::EeiStack().Count());
        if (pie.IsEmpty())
            return true;
        bool found = false;
        // The records hold vertices of the local mesh; an insertion changes
        // edges and triangles only, so the vertices stay valid.
        const std::vector<SdrPieRecord> records(&pie[0], &pie[0] + pie.Count());
        for (size_t k = 0; k < records.size(); ++k) {
            const SdrPieRecord& r = records[k];
            SdrVertex* v[3] = {r.vertex0, r.vertex1, r.vertex2};
            for (int i = 0; i < 3; ++i) {
                // Looked up afresh for each record, because an earlier insertion in this pass may
                // have removed the edge. The next pass counts again and finds what is still wrong.
                SdrEdge* e = mLocal->FindEdge(v[i], v[(i + 1) % 3]);
                if (!e || (protectedSkipped && IsProtectedEdge(e)) || !e->ContainsPointInside(*r.point))
                    continue;
                // Set even if the insertion then fails, so that a failure is not taken for having
                // nothing to do.
                found = true;
                if (InsertPointOnEdge(r.point, e)) {
                    TavDebug(L"SdrIM", 2, L"      FM::RECP pt %d --> ed [%d %d] ipie= %d\n", r.point->id, v[i]->id,
                             v[(i + 1) % 3]->id, static_cast<int>(k));
                } else {
                    TavDebug(L"SdrIM", 2, L"    FM::RECP Error in inserting edge point\n");
                    if (!VerifyLocalMesh("      FM::RECP level 1 checks fail too!\n"))
                        return false;
                    TavDebug(L"SdrIM", 2, L"      FM::RECP But level 1 checks pass\n");
                }
                // One cut per record is enough: it replaces the triangle that the record
                // describes.
                break;
            }
        }
        if (!found)
            return true;
        // A pass that found work but changed nothing would find the same work again, so further
        // passes are pointless.
        if (mLocal->change_count == before) {
            TavDebug(L"SdrIM", 2, L"      FM::RECP Pass %d; Mesh has not changed.\n", pass);
            return false;
        }
    }
    return false;
}

// Succeeds only when a count shows no point records at all, unlike ResolveEdgeContainingPoints.
// The crossing steps also call it, and it then overwrites the shared stacks they refer to.
bool FacetMerger::ResolveElementContainingPoints()
{
    auto& pie = BodyMeshRepair::PieStack();
    for (int pass = 0; pass < kPasses; ++pass) {
        const int32_t before = mLocal->change_count;
        CountIntersections();
        TavDebug(L"SdrIM", 2, L"      FM::RElCP Pass %d; Npie= %d; Neei= %d\n", pass, pie.Count(),
                 BodyMeshRepair::EeiStack().Count());
        if (pie.IsEmpty())
            return true;
        const std::vector<SdrPieRecord> records(&pie[0], &pie[0] + pie.Count());
        for (size_t k = 0; k < records.size(); ++k) {
            const SdrPieRecord& r = records[k];
            // Null when an earlier record in this pass already split the triangle. If the point
            // now sits in one of the pieces, the next count reports it with new corners.
            SdrTriangle* t = mLocal->FindSdrTriangle(r.vertex0, r.vertex1, r.vertex2);
            if (!t)
                continue;
            if (ResolvePointInElement(r.point, t)) {
                if (mVerbose)
                    TavDebug(L"SdrIM", 2, L"        FM::RElCP ipie= %d. Tri [%d %d %d] <-- %d\n", static_cast<int>(k),
                             r.vertex0->id, r.vertex1->id, r.vertex2->id, r.point->id);
            } else {
                TavDebug(L"SdrIM", 2, L"      FM::RElCP error in inserting pt into element\n");
                if (!VerifyLocalMesh("    first level checks fail.\n"))
                    return false;
                TavDebug(L"SdrIM", 2, L"    first level checks are ok\n");
            }
        }
        if (mLocal->change_count == before) {
            TavDebug(L"SdrIM", 2, L"          FM::RElCP Pass %d; Mesh has not changed.\n", pass);
            return false;
        }
    }
    return false;
}

// The crossing will be inserted into both edges, so it has to keep clear of all four ends and pass
// the cut test for the triangles around each edge.
bool FacetMerger::IntersectionCutIsSafe(SdrEdge* e1, SdrEdge* e2, const bsm_pos& x, bool verbose)
{
    for (SdrVertex* v : {e1->GetFromVertex(), e1->GetToVertex(), e2->GetFromVertex(), e2->GetToVertex()})
        if (TooCloseToVertex(x, v)) {
            if (verbose)
                TavDebug(L"SdrIM", 2, L"    cutloc too close to p1 %d\n", v->id);
            return false;
        }
    return CutLocationIsSafe(x, e2, mTol, verbose) && CutLocationIsSafe(x, e1, mTol, verbose);
}

// Cuts both edges at their crossing so that they share a vertex there. The gap between them (dsqr,
// squared) must not exceed mTol, and the intersection code must be 4.
bool FacetMerger::InsertEdgeEdgeIntersection(SdrEdge* e1, SdrEdge* e2)
{
    bsm_pos x;
    double mu = 0.0, dsqr = 0.0;
    const int code = e1->Intersect(*e2, x, mu, dsqr, false);
    if (dsqr > mTol) {
        TavDebug(L"SdrIM", 2, L"      Why was this intersection recorded in the first place? dsqr>tolsqr\n");
        return false;
    }
    if (code != 4) {
        TavDebug(L"SdrIM", 2, L"      Why was this intersection recorded in the first place? !intersecting lines\n");
        return false;
    }
    if (!IntersectionCutIsSafe(e1, e2, x, false)) {
        TavDebug(L"SdrIM", 2, L"      FM::REEI Uninsertable intersection\n");
        IntersectionCutIsSafe(e1, e2, x, true);
        return false;
    }
    SdrVertex* v = mLocal->GetVertexAt(x);
    if (!v)
        return false;
    // The ends are saved because splitting e1 unissues its triangles. If e2 is a side of one of
    // them, the pointer e2 may no longer be valid, so the edge is looked up again by its ends.
    SdrVertex* e2From = e2->GetFromVertex();
    SdrVertex* e2To = e2->GetToVertex();
    TavDebug(L"SdrIM", 2, L"      [%d %d] X [%d %d] <-- %d\n", e1->From->id, e1->To->id, e2From->id, e2To->id, v->id);
    if (!InsertPointOnEdge(v, e1)) {
        TavDebug(L"SdrIM", 2, L"  Error in inserting the point into ed1\n");
        return false;
    }
    SdrEdge* again = mLocal->FindEdge(e2From, e2To);
    // With e2 gone there is nothing left to cut, so this counts as success.
    if (!again) {
        TavDebug(L"SdrIM", 2, L"  Ed2 has disappeared!!!\n");
        return true;
    }
    if (!InsertPointOnEdge(v, again)) {
        TavDebug(L"SdrIM", 2, L"  Error in inserting the point into ed2\n");
        return false;
    }
    return true;
}

// With protectedOnly, a pair is cut only if both its edges are protected, and the other pairs are
// left for swapping. Without it, each recorded pair whose edges still exist is cut.
bool FacetMerger::ResolveEdgeEdgeIntersectionsByPointInsertion(bool protectedOnly)
{
    auto& pie = BodyMeshRepair::PieStack();
    auto& eei = BodyMeshRepair::EeiStack();
    for (int pass = 0; pass < kPasses; ++pass) {
        const int32_t before = mLocal->change_count;
        CountIntersections();
        TavDebug(L"SdrIM", 2, L"      FM::REEIBPI Pass %d; Pedgesonly= %d; Npie= %d; Neei= %d\n", pass,
                 protectedOnly ? 1 : 0, pie.Count(), eei.Count());
        if (!pie.IsEmpty()) {
            TavDebug(L"SdrIM", 2, L"        FM::REEIBPI Npie >0. Hanlde it now\n");
            if (!ResolveElementContainingPoints()) {
                TavDebug(L"SdrIM", 2, L"        FM::REEIBPI Error handling npie>0 case.\n");
                return false;
            }
            TavDebug(L"SdrIM", 2, L"        FM::REEIBPI Npie >0. Hanlded\n");
            // The nested call has refilled the stacks, so the crossings must be counted again
            // before they are read. This uses up one pass.
            continue;
        }
        if (eei.IsEmpty())
            return true;
        // Copied, because the records must outlive any later refill of the shared stack.
        const std::vector<SdrEeiRecord> records(&eei[0], &eei[0] + eei.Count());
        bool handled = false;
        for (const SdrEeiRecord& r : records) {
            SdrEdge* e1 = mLocal->FindEdge(r.vertex1, r.vertex2);
            SdrEdge* e2 = mLocal->FindEdge(r.from, r.to);
            if (!e1 || !e2 || (protectedOnly && !(IsProtectedEdge(e1) && IsProtectedEdge(e2))))
                continue;
            handled = true;
            if (!InsertEdgeEdgeIntersection(e1, e2)) {
                TavDebug(L"SdrIM", 2, L"      FM::REEIBPI Error in inserting intersection\n");
                if (!VerifyLocalMesh("      And level 1 verification fails!!\n"))
                    return false;
                TavDebug(L"SdrIM", 2, L"      But level 1 verification passess!!\n");
            }
        }
        // Crossings may remain here, but none that this call is meant to handle, so it is a
        // success.
        if (!handled) {
            TavDebug(L"SdrIM", 2, L"      FM::REEIBPI no EEI had to be repaired pass=%d\n", pass);
            return true;
        }
        if (mLocal->change_count == before) {
            TavDebug(L"SdrIM", 2, L"      FM::REEIBPI Pass %d; Mesh has not changed.\n", pass);
            return false;
        }
    }
    return false;
}

// Prefers to remove the edge that is not protected, then the longer one. Squared lengths 9 and 4
// pick the first edge. Lengths within mTol count as equal, and the edge with the smallest vertex
// id wins: between [3 8] and [5 2] it is the second, because 2 < 3. This keeps the choice
// independent of rounding noise.
SdrEdge* FacetMerger::ChooseEdgeToSwap(SdrEdge* e1, SdrEdge* e2, int& reason)
{
    const bool p1 = IsProtectedEdge(e1), p2 = IsProtectedEdge(e2);
    // Null tells the caller to leave the pair alone.
    if (p1 && p2) {
        reason = 0;
        return nullptr;
    }
    if (p1 || p2) {
        reason = 1;
        return p1 ? e2 : e1;
    }
    const double l1 = e1->LengthSquared(), l2 = e2->LengthSquared();
    if (l1 - l2 > mTol) {
        reason = 4;
        return e1;
    }
    if (l2 - l1 > mTol) {
        reason = 4;
        return e2;
    }
    reason = 5;
    const int m1 = std::min(e1->From->id, e1->To->id), m2 = std::min(e2->From->id, e2->To->id);
    return m2 < m1 ? e2 : e1;
}

// A swap is valid only if the two triangles form a convex quadrilateral, which shows in the area.
// For from (0,0), to (2,0), a (1,1), b (1,-1), the area is 2 before and after. With a (3,1) and b
// (3,-1) it would grow from 2 to 4, so the swap is refused.
bool FacetMerger::SwapKeepsArea(SdrEdge* e)
{
    SdrTriangle* t1 = e->FirstTriangle();
    SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
    if (!t2)
        return false;
    SdrVertex* a = Opposite(t1, e);
    SdrVertex* b = Opposite(t2, e);
    const double s = Area(*t1->GetVertex(0), *t1->GetVertex(1), *t1->GetVertex(2)) +
                     Area(*t2->GetVertex(0), *t2->GetVertex(1), *t2->GetVertex(2));
    // Refuses a pair without area, which would otherwise lead to a division by zero below.
    if (s <= 0.0)
        return false;
    return std::abs(Area(*a, *b, *e->From) + Area(*a, *b, *e->To) - s) / s <= 1e-12;
}

// An edge is removed by unissuing the triangles that use it. A missing edge counts as success, and
// a preserved one is refused.
bool FacetMerger::RemoveEdge(SdrVertex* from, SdrVertex* to)
{
    SdrEdge* e = mLocal->FindEdge(from, to);
    if (!e)
        return true;
    if (e->IsPreserved()) {
        TavDebug(L"SdrIM", 2, L"  FM::RE Cant remove explicitly preserved edges!\n");
        return false;
    }
    const int n = e->NumTriangles();
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        // The edge is fetched again each time, since unissuing a triangle can change its triangle
        // list or remove the edge itself.
        SdrEdge* still = mLocal->FindEdge(from, to);
        SdrTriangle* t = still ? still->FirstTriangle() : nullptr;
        if (!t || !mLocal->UnissueTriangle(t)) {
            TavDebug(L"SdrIM", 2, L"  FM::RE Error in unissue\n");
            ok = false;
            break;
        }
    }
    return ok;
}

// Replaces the diagonal from-to of the two triangles by a-b. The new triangles are issued before
// the old ones go, so the early return for n1 leaves the old pair untouched.
bool FacetMerger::SwapOut(SdrEdge* e)
{
    SdrTriangle* t1 = e->FirstTriangle();
    SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
    if (!t1 || !t2) {
        TavDebug(L"SdrIM", 2, L"      FM::SO error! ftri= %d stri= %d. null unexpected\n", SdrIdOf(t1), SdrIdOf(t2));
        return false;
    }
    SdrVertex* from = e->GetFromVertex();
    SdrVertex* to = e->GetToVertex();
    SdrVertex* a = Opposite(t1, e);
    SdrVertex* b = Opposite(t2, e);
    if (mVerbose)
        TavDebug(L"SdrIM", 2, L"        FM:: SwapOut [%d %d]; Connect [%d %d]\n", from->id, to->id, a->id, b->id);
    // Keeps the outer sides running the same way. If t1 is (from, to, a) and t2 is (to, from, b),
    // the new pair is (to, a, b) and (from, b, a); in the opposite case both are reversed.
    const bool forward = t1->EdgeSense(e) == 0;
    SdrTriangle* n1 = mLocal->FindSdrTriangle(to, a, b);
    if (!n1)
        n1 = forward ? mLocal->IssueTriangleChecked(to, a, b, mLone) : mLocal->IssueTriangleChecked(a, to, b, mLone);
    if (!n1) {
        TavDebug(L"SdrIM", 2, L"      FM::SO why new1 is null??\n");
        return false;
    }
    SdrTriangle* n2 = mLocal->FindSdrTriangle(from, a, b);
    if (!n2)
        n2 = forward ? mLocal->IssueTriangleChecked(from, b, a, mLone)
                     : mLocal->IssueTriangleChecked(from, a, b, mLone);
    if (!n2)
        return false;
    RemoveEdge(from, to);
    // The four corners may still link to triangles removed with the old edge, so they are pointed
    // at the new ones.
    for (SdrTriangle* n : {n1, n2})
        for (int i = 0; i < 3; ++i)
            n->GetVertex(i)->elem_link = n;
    const wchar_t* missing[4] = {L"      FM::SO   fr ftp not connected?\n", L"      FM::SO   to ftp not connected?\n",
                                 L"      FM::SO   fr stp not connected?\n", L"      FM::SO   to stp not connected?\n"};
    SdrVertex* ends[4][2] = {{from, a}, {to, a}, {from, b}, {to, b}};
    for (int i = 0; i < 4; ++i)
        if (!mLocal->FindEdge(ends[i][0], ends[i][1]))
            TavDebug(L"SdrIM", 2, missing[i]);
    return true;
}

// Clears crossings without adding vertices. True means a count found none; pairs that cannot be
// swapped stay in the mesh, and the function ends with false so that MergeFacets moves on to
// cutting them.
bool FacetMerger::ResolveEdgeEdgeIntersectionsBySwap()
{
    auto& pie = BodyMeshRepair::PieStack();
    auto& eei = BodyMeshRepair::EeiStack();
    for (int pass = 0; pass < kPasses; ++pass) {
        const int32_t before = mLocal->change_count;
        CountIntersections();
        TavDebug(L"SdrIM", 2, L"      FM::REEIBS Pass %d; Npie= %d; Neei= %d\n", pass, pie.Count(), eei.Count());
        if (!pie.IsEmpty()) {
            TavDebug(L"SdrIM", 2, L"      FM::REEIBS Pass %d; PIE errors unexpected here! Fix it\n", pass);
            if (!ResolveElementContainingPoints()) {
                TavDebug(L"SdrIM", 2, L"      FM::REEIBS Error in handling Npie>0 case.\n");
                return false;
            }
            TavDebug(L"SdrIM", 2, L"      FM::REEIBS unexpected npie>0 case handled.\n");
            continue;
        }
        if (eei.IsEmpty())
            return true;
        const std::vector<SdrEeiRecord> records(&eei[0], &eei[0] + eei.Count());
        for (const SdrEeiRecord& r : records) {
            SdrEdge* e1 = mLocal->FindEdge(r.vertex1, r.vertex2);
            SdrEdge* e2 = mLocal->FindEdge(r.from, r.to);
            if (!e1 || !e2)
                continue;
            int reason = 0;
            SdrEdge* e = ChooseEdgeToSwap(e1, e2, reason);
            // Skipped pairs have either two protected edges or a swap that would change the
            // covered area.
            if (!e || !SwapKeepsArea(e))
                continue;
            if (!SwapOut(e)) {
                TavDebug(L"SdrIM", 2, L"      FM::REEIBS Swap Failed!\n");
                if (!VerifyLocalMesh("        FM::REEIBS And first order verifcation fails too\n"))
                    return false;
                TavDebug(L"SdrIM", 2, L"        FM::REEIBS But first order verifcation passes\n");
            }
            if (mLocal->change_count == before) {
                TavDebug(L"SdrIM", 2, L"      FM::REEIBS Pass %d; Mesh has not changed. Return false\n", pass);
                return false;
            }
        }
    }
    return false;
}

// Assigns each local triangle by its centroid: inside both old facets, or one of them. For squares
// spanning x from 0 to 1 and from 0.5 to 1.5, a centroid at x = 0.7 goes to mNewBoth and one at
// 0.2 to mNew1. It must run while the old facets still hold their triangles.
void FacetMerger::ClassifyLocalTriangles()
{
    mNew1 = SdrAsFacet(mLocal->IssueFacet(2, AString(L""), -1, -1));
    mNew2 = SdrAsFacet(mLocal->IssueFacet(2, AString(L""), -1, -1));
    mNewBoth = SdrAsFacet(mLocal->IssueFacet(2, AString(L""), -1, -1));
    std::vector<SdrTriangle*> all;
    for (SdrTriangle* t = mLocal->FirstTriangle(); t; t = mLocal->NextTriangle(t))
        all.push_back(t);
    for (SdrTriangle* t : all) {
        if (mFacet1 == mFacet2) {
            SdrModelMaker::MoveTriangleToFacet(t, mNew1);
            continue;
        }
        const bsm_pos c = t->Centroid();
        const bool in1 = mFacet1->FindElementContaining(c) != nullptr;
        const bool in2 = mFacet2->FindElementContaining(c) != nullptr;
        if (in1 && in2)
            SdrModelMaker::MoveTriangleToFacet(t, mNewBoth);
        else if (in1)
            SdrModelMaker::MoveTriangleToFacet(t, mNew1);
        else if (in2)
            SdrModelMaker::MoveTriangleToFacet(t, mNew2);
        else
            TavDebug(L"SdrIM", 2, L"  FM::CTTBT no old facet contains this triangle!\n");
    }
}

// Builds the union without duplicates, facet 1's faces first: {A, B} and {B, C} give {A, B, C}.
// Like the classification, it reads the old facets and so must come before UnIssueOldFacets.
void FacetMerger::CollectFaceSets()
{
    SdrModelMaker::CollectFacesOfFacet(mFacet1, mFaces1);
    mFacesBoth = mFaces1;
    if (mFacet2 == mFacet1)
        return;
    SdrModelMaker::CollectFacesOfFacet(mFacet2, mFaces2);
    for (SdrFace* f : mFaces2)
        if (std::find(mFacesBoth.begin(), mFacesBoth.end(), f) == mFacesBoth.end())
            mFacesBoth.push_back(f);
}

void FacetMerger::UnIssueOldFacets()
{
    std::vector<SdrFacet*> old{mFacet1};
    if (mFacet2 != mFacet1)
        old.push_back(mFacet2);
    for (SdrFacet* f : old) {
        // A refused unissue leaves its triangle: the walk goes on with the
        // next one instead of trying the same triangle again.
        std::vector<SdrTriangle*> triangles;
        for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t))
            triangles.push_back(t);
        for (SdrTriangle* t : triangles)
            if (!SdrModelMaker::UnIssueBodyTriangle(t, mBody))
                TavDebug(L"SdrIM", 2, L"  FM::TTFLMTBM Error in UnIssuing tri\n");
        // A facet that still holds triangles after a refusal is kept, as those triangles still
        // refer to it.
        if (f->NumElements() == 0)
            SdrModelMaker::UnIssueBodyFacet(f, mBody);
    }
}

// The triangle is shared by its present faces and the extra ones, so it moves to the facet for the
// union of both sets. When no such facet can be had, it stays where it is and null is returned.
SdrFacet* FacetMerger::MoveExistingTriangle(SdrTriangle* existing, const std::vector<SdrFace*>& extra)
{
    std::vector<SdrFace*> faces;
    SdrModelMaker::CollectFacesOfFacet(existing->GetFacet(), faces);
    for (SdrFace* f : extra)
        if (std::find(faces.begin(), faces.end(), f) == faces.end())
            faces.push_back(f);
    SdrFacet* target = SdrModelMaker::GetOrCreateBodyFacet(mBody, faces);
    if (target)
        SdrModelMaker::MoveTriangleToFacet(existing, target);
    return target;
}

// The first three calls must keep this order: the first two read the old facets that the third one
// empties. The target facets are fetched after that, so they are not among those being removed.
bool FacetMerger::TransferTrianglesToNewFacets()
{
    ClassifyLocalTriangles();
    CollectFaceSets();
    UnIssueOldFacets();
    SdrFacet* g1 = SdrModelMaker::GetOrCreateBodyFacet(mBody, mFaces1);
    if (!g1)
        TavDebug(L"SdrIM", 2, L"  FM::TTFLMTBM why newft1 is null\n");
    SdrFacet* g2 = nullptr;
    SdrFacet* gBoth = nullptr;
    // The old facets may have been unissued by now, so the pointers are compared here but not
    // followed.
    if (mFacet1 == mFacet2) {
        TavDebug(L"SdrIM", 2, L"    FM::CTTBT Newft1 %d gets %d tris,\n", SdrIdOf(g1), mNew1->NumElements());
    } else {
        g2 = SdrModelMaker::GetOrCreateBodyFacet(mBody, mFaces2);
        gBoth = SdrModelMaker::GetOrCreateBodyFacet(mBody, mFacesBoth);
        TavDebug(L"SdrIM", 2,
                 L"    FM::CTTBT Newft1 %d gets %d tris, newft2 %d gets %d, NewCommonFacet %d gets %d tri\n",
                 SdrIdOf(g1), mNew1->NumElements(), SdrIdOf(g2), mNew2->NumElements(), SdrIdOf(gBoth),
                 mNewBoth->NumElements());
    }
    for (SdrTriangle* t = mLocal->FirstTriangle(); t; t = mLocal->NextTriangle(t)) {
        SdrVertex* v[3];
        for (int i = 0; i < 3; ++i) {
            const SdrVertex* p = t->GetVertex(i);
            // Local vertices do not belong to the body, so each corner is matched to a body vertex
            // by its coordinates.
            v[i] = SdrModelMaker::GetBodyVertex(p->x(), p->y(), p->z(), mBody, false);
        }
        if (!v[0] || !v[1] || !v[2])
            continue;
        SdrFacet* local = t->GetFacet();
        SdrFacet* target = local == mNew1 ? g1 : local == mNew2 ? g2 : local == mNewBoth ? gBoth : nullptr;
        const std::vector<SdrFace*>* extra =
            local == mNew1 ? &mFaces1 : local == mNew2 ? &mFaces2 : local == mNewBoth ? &mFacesBoth : nullptr;
        // A triangle with these corners may still exist in another facet of the body. Issuing it
        // again would duplicate it, so the existing one takes on the additional faces instead.
        if (SdrTriangle* existing = mBody->FindTriangle(v[0], v[1], v[2])) {
            TavDebug(L"SdrIM", 2, L"  FM::TTFLMTBM tri [%d %d %d] is in facet %d. tri moved\n", v[0]->id, v[1]->id,
                     v[2]->id, SdrIdOf(existing->GetFacet()));
            if (extra)
                MoveExistingTriangle(existing, *extra);
            continue;
        }
        if (target)
            SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], target, mBody);
    }
    return true;
}
