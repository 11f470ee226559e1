// SdrModel: consistency checks of a stitched model: cracked and wrongly
// oriented edges, conflicting faces of different bodies, the intersections
// the model mesh still holds as error records, facet loops and the coedges of
// preserved edges, and the intersection-clearing debugging aids.
#include <algorithm>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrMesh/SdrWork.h"
#include "halvane/Diagnostics.h"

namespace {


// The checks walk the model mesh or the bodies' faces, log what they find and mostly answer with a
// bool. VerifyCrackedEdges picks its method by whether stitching is done, and faces are compared
// by the facets they share. ReportModelMeshIntersections turns the global pie, eei and tei lists
// into error records on the model, while the clearing functions at the end flag entries of the pie
// and eei lists. Several functions share one global visit mark, so a helper that starts a new mark
// ends the marking its caller was relying on.
CPos3D Pos(const bsm_pos& p) { return CPos3D(p.x(), p.y(), p.z()); }

// The faces of the facet's cofacets, each once per visit mark.
void AddFacesOfFacet(SdrModelMeshIntersection* record, int list, SdrFacet* f)
{
    if (!f)
        return;
    // The caller starts the visit mark, so that one mark can span several facets: a face reached
    // from two triangles of an edge then goes into the list once. Starting a mark in here would
    // bring the duplicates back.
    for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
        if (c->mFace && !SdrIsVisited(c->mFace)) {
            SdrSetVisited(c->mFace);
            record->AddFace(list, c->mFace);
        }
}

std::string FacetListText(const std::vector<SdrFacet*>& list)
{
    // Each entry is the facet id with its element count in parentheses, so facet 12 with 4
    // elements gives " 12(4)". Facets with 0 elements are listed too, though SdrFacesConflict does
    // not count them, so the list can be longer than the number logged beside it.
    std::string text;
    char buffer[64];
    for (SdrFacet* f : list) {
        std::snprintf(buffer, sizeof buffer, " %d(%d)", f->id, f->NumElements());
        text += buffer;
    }
    return text;
}

} // namespace

// ---- Cracked edges ----

namespace {

// Before stitching: every model edge links to its body edges, and each of
// those has two triangles on a solid and one on a sheet (bodies without
// surface and the exempt body aside).
bool BodyEdgesAreWhole(SdrMesh* mesh, const SdrBody* exempt)
{
    // A missing link or a wrong count fails the check but the walk goes on, so that one call logs
    // all the gaps.
    bool ok = true;
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e)) {
        SdrLink<SdrEdge>* link = e->GetLink();
        if (!link) {
            TavDebug(L"SdrIM", 2, L"  GM:VCE Stitch no done. no elink for [%d %d]\n", SdrPointId(e->From), SdrPointId(e->To));
            ok = false;
            continue;
        }
        for (int i = 0; i < link->GetCount(); ++i) {
            SdrEdge* be = link->Get(i);
            // Two triangles pass on a sheet as well, as an edge inside the sheet has one on each
            // side; other counts are judged below by the kind of body.
            int n = be ? be->NumElements() : 0;
            if (!be || n == 2)
                continue;
            SdrBody* body = SdrGetOwnerBody(be);
            if (!body || body == exempt || body->HasNoSurface())
                continue;
            if (!body->IsSheet()) {
                TavDebug(L"SdrIM", 2, L"  GM:VCE Why GE [%d %d] BE [%d %d] has %d tri? on solid\n", SdrPointId(e->From),
                         SdrPointId(e->To), SdrPointId(be->From), SdrPointId(be->To), n);
                ok = false;
            } else if (n != 1) {
                TavDebug(L"SdrIM", 2, L"  GM:VCE Why GE [%d %d] BE [%d %d] has %d tri? on sheet\n", SdrPointId(e->From),
                         SdrPointId(e->To), SdrPointId(be->From), SdrPointId(be->To), n);
                ok = false;
            }
        }
    }
    return ok;
}

// The triangles on a model edge and the bodies of their facets' faces, each once.
void TrianglesAndBodiesOn(SdrEdge* e, std::vector<SdrTriangle*>& around, std::vector<SdrBody*>& bodies)
{
    around.clear();
    for (bsm_element* x : e->elements)
        if (SdrTriangle* t = SdrAsTriangle(x))
            around.push_back(t);
    bodies.clear();
    for (SdrTriangle* t : around)
        if (SdrFacet* f = t->GetFacet())
            for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
                if (c->mFace && std::find(bodies.begin(), bodies.end(), c->mFace->GetBody()) == bodies.end())
                    bodies.push_back(c->mFace->GetBody());
}

// kTooManyTriangles means more than two matches in one body, kCracked too few for the kind of
// body, and kMisordered two that do not run opposite ways. A sheet with one or two matches is
// kWhole.
enum class BodyEdgeState { kWhole, kTooManyTriangles, kCracked, kMisordered };

// One body's side of a stitched model edge: a solid needs two of the
// triangles around it, oriented opposite ways through their cofacets' senses;
// a sheet needs one.
BodyEdgeState CheckBodyOnEdge(SdrEdge* e, SdrBody* body, const std::vector<SdrTriangle*>& around)
{
    const bool sheet = body && body->IsSheet();
    SdrTriangle *o = nullptr, *t2 = nullptr;
    int senseO = 2, senseT = 2, matched = 0;
    bool tooMany = false;
    for (SdrTriangle* t : around) {
        SdrFacet* f = t->GetFacet();
        // Matches are counted per cofacet, not per triangle: a triangle whose facet has two
        // cofacets in this body fills both places, o and t2.
        for (SdrCofacet* c = f ? f->FirstCofacet() : nullptr; c; c = f->NextCofacet(c)) {
            if (!c->mFace || c->mFace->GetBody() != body)
                continue;
            ++matched;
            if (!o) {
                o = t;
                senseO = c->mSense;
            } else if (!t2) {
                t2 = t;
                senseT = c->mSense;
            } else {
                tooMany = true;
            }
        }
    }
    if (tooMany)
        return BodyEdgeState::kTooManyTriangles;
    if (!o || (!sheet && !t2)) {
        TavDebug(L"SdrIM", 2,
                 L"  Error: less than 2 tris on this edge. Cracked Edge %d [%d %d] On body %d is sheet? %d\n",
                 e->GetId(), SdrPointId(e->From), SdrPointId(e->To), SdrIdOf(body), sheet ? 1 : 0);
        return BodyEdgeState::kCracked;
    }
    // For a sheet one or two matches are enough, and the orientation is not compared.
    if (!t2 || sheet || matched != 2)
        return BodyEdgeState::kWhole;
    if (senseO == 2 || senseT == 2)
        return BodyEdgeState::kMisordered;
    // Each triangle's direction along the edge is flipped when its cofacet sense is 1; in a whole
    // solid the two results differ, so a + b is 1. Directions 1 and 1 with senses 0 and 1 give a =
    // 1 and b = 0, which is whole. Directions 1 and 1 with senses 0 and 0 give a sum of 2, which
    // is misordered.
    int a = o->EdgeSense(e) == 1 ? 1 : 0;
    int b = t2->EdgeSense(e) == 1 ? 1 : 0;
    if (senseO == 1)
        a = 1 - a;
    if (senseT == 1)
        b = 1 - b;
    return a + b != 1 ? BodyEdgeState::kMisordered : BodyEdgeState::kWhole;
}

} // namespace

// Before stitching, the links to the bodies' own edges are tested; afterwards the triangles around
// each model edge are tested once for each body that meets there. One bad edge makes the answer
// false, but the loop still finishes so that the counts are complete.
bool SdrModel::VerifyCrackedEdges()
{
    if (!stitching_is_done)
        return BodyEdgesAreWhole(mMesh.get(), mExemptBody);
    bool ok = true;
    int cracked = 0, misordered = 0;
    std::vector<SdrTriangle*> around;
    std::vector<SdrBody*> bodies;
    for (SdrEdge* e = mMesh->FirstEdge(); e; e = mMesh->NextEdge(e)) {
        TrianglesAndBodiesOn(e, around, bodies);
        for (SdrBody* body : bodies) {
            const BodyEdgeState state = CheckBodyOnEdge(e, body, around);
            if (state != BodyEdgeState::kWhole)
                ok = false;
            cracked += state == BodyEdgeState::kCracked ? 1 : 0;
            misordered += state == BodyEdgeState::kMisordered ? 1 : 0;
        }
    }
    // Edges with too many triangles make the result false but are in neither count, so false can
    // come back without this summary line.
    if (cracked || misordered)
        TavDebug(L"SdrIM", 2, L"  Found %d cracked edges and %d incorrect orders\n", cracked, misordered);
    return ok;
}

// ---- Faces in conflict ----

bool SdrFacesConflict(SdrFace* a, SdrFace* b, SdrModel*, bool verbose)
{
    if (verbose)
        TavDebug(L"SdrIM", 2, L"  Checking faces %d and %d\n", SdrIdOf(a), SdrIdOf(b));
    std::vector<SdrFacet*> shared, onlyA, onlyB;
    // The first mark covers the facets of b and sorts those of a into shared and onlyA; the second
    // covers the shared ones and picks out what is left of b. The mark is global, so a caller's
    // own marking does not survive this call.
    SdrNewVisitMark();
    for (SdrCofacet* c = b->FirstCofacet(); c; c = b->NextCofacet(c))
        SdrSetVisited(c->mFacet);
    int nShared = 0, nA = 0, nB = 0;
    for (SdrCofacet* c = a->FirstCofacet(); c; c = a->NextCofacet(c)) {
        if (!c->mFacet)
            continue;
        bool inB = SdrIsVisited(c->mFacet);
        (inB ? shared : onlyA).push_back(c->mFacet);
        // Only facets with elements count, so an empty facet cannot make a conflict.
        if (c->mFacet->NumElements() > 0)
            ++(inB ? nShared : nA);
    }
    SdrNewVisitMark();
    for (SdrFacet* f : shared)
        SdrSetVisited(f);
    for (SdrCofacet* c = b->FirstCofacet(); c; c = b->NextCofacet(c))
        if (c->mFacet && !SdrIsVisited(c->mFacet)) {
            onlyB.push_back(c->mFacet);
            if (c->mFacet->NumElements() > 0)
                ++nB;
        }
    if (verbose) {
        TavDebug(L"SdrIM", 2, L"    %3d facets in A and B       : [ %s ]\n", nShared, FacetListText(shared).c_str());
        TavDebug(L"SdrIM", 2, L"    %3d facets in A but not in B: [ %s ]\n", nA, FacetListText(onlyA).c_str());
        TavDebug(L"SdrIM", 2, L"    %3d facets in B but not in A: [ %s ]\n", nB, FacetListText(onlyB).c_str());
    }
    // False is the conflict: the faces share a facet and each also has one of its own. With a on
    // facets 1, 2, 3 and b on 3, 4, all with elements, the counts are 1, 2 and 1, which gives
    // false. With a on 1, 2 and b on 1, 2, 3, nA is 0 and the result is true, as it is for equal
    // or disjoint faces.
    return !(nShared >= 1 && nA >= 1 && nB >= 1);
}

bool SdrModel::CheckFaceFaceIntersections()
{
    TavDebug(L"SdrIM", 2, L"Checking for face-face intersections\n");
    // Each pair of bodies is taken once, since b starts after a, and faces of the same body are
    // not compared with each other. A conflict is reported and the search goes on to the next
    // pair.
    for (SdrBody* a = FirstBody(); a; a = NextBody(a))
        for (SdrFace* fa = a->FirstFace(); fa; fa = a->NextFace(fa))
            for (SdrBody* b = NextBody(a); b; b = NextBody(b))
                for (SdrFace* fb = b->FirstFace(); fb; fb = b->NextFace(fb))
                    if (!SdrFacesConflict(fa, fb, this, false)) {
                        TavDebug(L"SdrIM", 1, L"  Faces %d (of body %s) and %d (of body %s) intersect.\n",
                                 fa->GetId(), a->GetCName(), fb->GetId(), b->GetCName());
                        SdrReportFacetingIntersection(fa, fb);
                    }
    TavDebug(L"SdrIM", 2, L"face-face intersections check passes.\n");
    return true;
}

// ---- Intersections as error records ----

void SdrModel::RecordFailedInsertion(const CPos3D& point, const CPos3D& from, const CPos3D& to,
                                     const CPos3D* corners, const std::vector<SdrFacet*>& facets)
{
    using R = SdrModelMeshIntersection;
    // No second record is made when point, from and to match a known one of type 0. Corners and
    // facets are not compared, and the same segment given from its other end counts as new.
    for (SdrError* e = FirstError(); e; e = NextError(e)) {
        const auto* known = e->GetErrorKind() == R::kKind ? static_cast<const R*>(e) : nullptr;
        if (known && known->GetType() == 0 && known->GetPoint(R::kPoint) == point &&
            known->GetPoint(R::kEdge1Start) == from && known->GetPoint(R::kEdge1End) == to)
            return;
    }
    auto* r = new R();
    r->SetType(0);
    r->SetPoint(R::kPoint, point);
    r->SetPoint(R::kEdge1Start, from);
    r->SetPoint(R::kEdge1End, to);
    // A null corners leaves the triangle points unset; otherwise it must hold three positions. The
    // offsets rely on the triangle constants being consecutive from kTri1.
    if (corners)
        for (int i = 0; i < 3; ++i)
            r->SetPoint(R::kTri1 + i, corners[i]);
    for (int list : {R::kEdge1Faces, R::kTriangleFaces}) {
        // Each list needs its own mark: with one mark for both, the faces added to the first list
        // would be skipped for the second and leave it empty.
        SdrNewVisitMark();
        for (SdrFacet* f : facets)
            AddFacesOfFacet(r, list, f);
    }
    AppendError(r);
}

bool SdrModel::ReportModelMeshIntersections()
{
    int made = 0, skipped = 0;
    // The count is tested before it is raised, so 51 records pass: with 60 usable entries, 51 are
    // recorded and 9 counted as skipped. The three lists share this limit in the order pie, eei,
    // tei. The call must stay last in each condition, or entries dropped for other reasons would
    // use up the allowance.
    auto allowed = [&]() {
        if (made > 50) {
            ++skipped;
            return false;
        }
        ++made;
        return true;
    };
    auto facesOfEdge = [](SdrModelMeshIntersection* r, int list, SdrEdge* e) {
        SdrNewVisitMark();
        for (SdrTriangle* t : SdrTrianglesOn(e))
            AddFacesOfFacet(r, list, t->GetFacet());
    };
    SdrStack<SdrPieRecord>& pie = SdrModelPieList();
    for (int i = 0; i < pie.Count(); ++i) {
        const SdrPieRecord& p = pie[i];
        if (!p.point || !p.vertex0 || !p.vertex1 || !p.vertex2 || !allowed())
            continue;
        auto* r = new SdrModelMeshIntersection();
        r->SetType(0);
        r->SetPoint(SdrModelMeshIntersection::kPoint, Pos(*p.point));
        r->SetPoint(SdrModelMeshIntersection::kTri1, Pos(*p.vertex0));
        r->SetPoint(SdrModelMeshIntersection::kTri2, Pos(*p.vertex1));
        r->SetPoint(SdrModelMeshIntersection::kTri3, Pos(*p.vertex2));
        SdrNewVisitMark();
        for (SdrEdge* e : p.point->mEdges)
            for (SdrTriangle* t : SdrTrianglesOn(e))
                AddFacesOfFacet(r, SdrModelMeshIntersection::kPointFaces, t->GetFacet());
        SdrNewVisitMark();
        // The triangle may not be found in the mesh; the record is then still made, with its
        // corner positions but no triangle faces.
        if (SdrTriangle* t = mMesh->FindSdrTriangle(p.vertex0, p.vertex1, p.vertex2))
            AddFacesOfFacet(r, SdrModelMeshIntersection::kTriangleFaces, t->GetFacet());
        AppendError(r);
    }
    SdrStack<SdrEeiRecord>& eei = SdrModelEeiList();
    for (int i = 0; i < eei.Count(); ++i) {
        const SdrEeiRecord& p = eei[i];
        // An entry is used only if both edges are found in the mesh; otherwise it is passed over
        // without being counted as skipped.
        SdrEdge* e1 = mMesh->FindEdge(p.vertex1, p.vertex2);
        SdrEdge* e2 = mMesh->FindEdge(p.from, p.to);
        if (!e1 || !e2 || !allowed())
            continue;
        auto* r = new SdrModelMeshIntersection();
        // In this method the type tells which points are set: 0 the point and a triangle, 1 an
        // edge and a triangle, 2 two edges.
        r->SetType(2);
        r->SetPoint(SdrModelMeshIntersection::kEdge1Start, Pos(*p.vertex1));
        r->SetPoint(SdrModelMeshIntersection::kEdge1End, Pos(*p.vertex2));
        r->SetPoint(SdrModelMeshIntersection::kEdge2Start, Pos(*p.from));
        r->SetPoint(SdrModelMeshIntersection::kEdge2End, Pos(*p.to));
        facesOfEdge(r, SdrModelMeshIntersection::kEdge1Faces, e1);
        facesOfEdge(r, SdrModelMeshIntersection::kEdge2Faces, e2);
        AppendError(r);
    }
    SdrStack<SdrTeiRecord>& tei = SdrModelTeiList();
    for (int i = 0; i < tei.Count(); ++i) {
        const SdrTeiRecord& p = tei[i];
        if (!p.from || !p.to)
            continue;
        if (!p.vertex0 || !p.vertex1 || !p.vertex2) {
            TavDebug(L"SdrIM", 2, L"    NULL pointers in tei stack? [%d %d %d]\n", SdrPointId(p.vertex0), SdrPointId(p.vertex1),
                     SdrPointId(p.vertex2));
            continue;
        }
        SdrEdge* e = mMesh->FindEdge(p.from, p.to);
        SdrTriangle* t = mMesh->FindSdrTriangle(p.vertex0, p.vertex1, p.vertex2);
        if (!e || !t || !allowed())
            continue;
        auto* r = new SdrModelMeshIntersection();
        r->SetType(1);
        r->SetPoint(SdrModelMeshIntersection::kEdge1Start, Pos(*p.from));
        r->SetPoint(SdrModelMeshIntersection::kEdge1End, Pos(*p.to));
        r->SetPoint(SdrModelMeshIntersection::kTri1, Pos(*p.vertex0));
        r->SetPoint(SdrModelMeshIntersection::kTri2, Pos(*p.vertex1));
        r->SetPoint(SdrModelMeshIntersection::kTri3, Pos(*p.vertex2));
        facesOfEdge(r, SdrModelMeshIntersection::kEdge1Faces, e);
        SdrNewVisitMark();
        AddFacesOfFacet(r, SdrModelMeshIntersection::kTriangleFaces, t->GetFacet());
        AppendError(r);
    }
    // One closing record carries the number left out, which shows that the error list is not
    // complete.
    if (skipped > 0) {
        auto* r = new SdrTooManyIntersections();
        r->SetCount(skipped);
        AppendError(r);
    }
    return true;
}

// ---- Loops and coedges (debugging) ----

bool SdrModel::CheckFacetLoops()
{
    bool ok = true;
    int loops = 0;
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f)) {
        if (f->GetId() != f->id)
            TavDebug(L"SdrIM", 2, L"  Facet sdrid= %d bsm id= %d\n", f->GetId(), f->id);
        if (!f->FirstLoop()) {
            TavDebug(L"SdrIM", 2, L"  Facet %d has illegal number of loops %d\n", f->id, 0);
            ok = false;
        }
        for (SdrLoop* l = f->FirstLoop(); l; l = f->NextLoop(l)) {
            ++loops;
            if (l->mFacet != f) {
                TavDebug(L"SdrIM", 2, L"  Loop %d in facet %d does not point back\n", l->GetId(), f->id);
                ok = false;
            }
            std::vector<SdrCoedge*> coedges;
            for (SdrCoedge* c = l->mCoedges.FirstAs<SdrCoedge>(); c; c = l->mCoedges.NextAs<SdrCoedge>(c))
                coedges.push_back(c);
            if (coedges.empty()) {
                TavDebug(L"SdrIM", 2, L"  Loop %d has illegal number of coedges %d\n", l->GetId(), 0);
                ok = false;
                continue;
            }
            for (size_t i = 0; i < coedges.size(); ++i) {
                SdrCoedge* c = coedges[i];
                // This is the previous coedge, wrapping at the start: with 4 coedges, index 0
                // looks back to 3 and index 1 to 0. Adding the size first keeps the unsigned value
                // from going below zero. A lone coedge is compared with itself, so it must start
                // and end at the same vertex.
                SdrCoedge* p = coedges[(i + coedges.size() - 1) % coedges.size()];
                if (c->StartVertex() != p->EndVertex()) {
                    TavDebug(L"SdrIM", 2, L"  Loop %d; Facet %d; Coe %d; Pcoe %d; v1= %d v2= %d\n", l->GetId(), f->id,
                             c->GetId(), p->GetId(), SdrPointId(c->StartVertex()), SdrPointId(p->EndVertex()));
                    ok = false;
                }
            }
        }
    }
    if (ok)
        TavDebug(L"SdrIM", 2, L"    Verified %d Loops\n", loops);
    return ok;
}

// For each preserved or boundary edge the bodies on its coedges are split by whether the coedge
// and cofacet senses agree. A solid must appear once on each side, while a sheet may appear on one
// side alone. For example, solid 3 on both sides cancels out, sheet 5 on one side is dropped, and
// solid 7 on one side fails the edge.
bool SdrModel::CheckPreservedEdgeCoedges()
{
    bool ok = true;
    int verified = 0;
    for (SdrEdge* e = mMesh->FirstEdge(); e; e = mMesh->NextEdge(e)) {
        if (!e->IsPreservedOrFacetBoundary())
            continue;
        if (!e->FirstCoedge()) {
            TavDebug(L"SdrIM", 2, L"   Edges not connected to any body found.\n");
            ok = false;
            continue;
        }
        std::vector<SdrBody*> positive, negative;
        for (SdrCoedge* c = e->FirstCoedge(); c; c = e->NextCoedge(c)) {
            SdrFacet* f = c->mLoop ? c->mLoop->mFacet : nullptr;
            for (SdrCofacet* cf = f ? f->FirstCofacet() : nullptr; cf; cf = f->NextCofacet(cf))
                if (cf->mFace)
                    (c->mSense == cf->mSense ? positive : negative).push_back(cf->mFace->GetBody());
        }
        bool edgeOk = true;
        // This has to run before the pairing, which removes entries. Comparing with the first
        // position logs a repeated body once per list: in 3, 5, 3 the entry at index 0 is reported
        // and the one at index 2 is not.
        for (auto* list : {&positive, &negative})
            for (size_t i = 0; i < list->size(); ++i)
                if (std::count(list->begin(), list->end(), (*list)[i]) > 1 &&
                    std::find(list->begin(), list->end(), (*list)[i]) - list->begin() == static_cast<long>(i)) {
                    TavDebug(L"SdrIM", 2, L"    body %d found multiple times!\n", SdrIdOf((*list)[i]));
                    edgeOk = false;
                }
        // A match removes one entry from each list, and erase hands back the next position, so the
        // iterator is advanced only when nothing was erased.
        for (auto it = positive.begin(); it != positive.end();) {
            auto match = std::find(negative.begin(), negative.end(), *it);
            if (match != negative.end()) {
                negative.erase(match);
                it = positive.erase(it);
            } else {
                ++it;
            }
        }
        auto isSheet = [](SdrBody* b) { return b && b->IsSheet(); };
        positive.erase(std::remove_if(positive.begin(), positive.end(), isSheet), positive.end());
        negative.erase(std::remove_if(negative.begin(), negative.end(), isSheet), negative.end());
        if (!positive.empty() || !negative.empty()) {
            TavDebug(L"SdrIM", 2, L"    Edge %d [%d %d] has %d pbody and %d nbody\n", e->GetId(), SdrPointId(e->From),
                     SdrPointId(e->To), static_cast<int>(positive.size()), static_cast<int>(negative.size()));
            for (SdrBody* b : positive)
                TavDebug(L"SdrIM", 2, L"      pbody %d\n", SdrIdOf(b));
            for (SdrBody* b : negative)
                TavDebug(L"SdrIM", 2, L"      nbody %d\n", SdrIdOf(b));
            edgeOk = false;
        }
        if (edgeOk)
            ++verified;
        ok = ok && edgeOk;
    }
    if (ok)
        TavDebug(L"SdrIM", 2, L"    Verified %d preserved edges for coedge order\n", verified);
    return ok;
}

// ---- Intersection clearing (debugging) ----

namespace {
// These count the clear calls that found an entry since the last reset; clearing the same entry
// twice counts twice.
int g_clearedPie = 0;
int g_clearedEei = 0;
} // namespace

void SdrResetClearedIntersectionCounts()
{
    // Only the counters go back to 0. The flag in each list entry keeps its value, and that is
    // what SdrReportUnclearedIntersections looks at.
    g_clearedPie = 0;
    g_clearedEei = 0;
}

bool SdrClearPieRecord(bsm_point* point, bsm_element* triangle)
{
    SdrStack<SdrPieRecord>& pie = SdrModelPieList();
    for (int i = 0; i < pie.Count(); ++i) {
        SdrPieRecord& r = pie[i];
        if (r.point != point || !triangle)
            continue;
        bool all = true;
        // The corners may come in any order, as only their presence in the triangle is tested.
        for (SdrVertex* v : {r.vertex0, r.vertex1, r.vertex2})
            all = all && triangle->IndexOfPoint(v) >= 0;
        if (all) {
            ++r.flag;
            ++g_clearedPie;
            return true;
        }
    }
    TavDebug(L"SdrIM", 2, L"  PtInElement pt= %d Elem [%d %d %d]\n", SdrPointId(point), triangle ? SdrPointId(triangle->GetPoint(0)) : -1,
             triangle ? SdrPointId(triangle->GetPoint(1)) : -1, triangle ? SdrPointId(triangle->GetPoint(2)) : -1);
    return false;
}

bool SdrClearEeiRecord(bsm_lineseg* edge1, bsm_lineseg* edge2)
{
    SdrStack<SdrEeiRecord>& eei = SdrModelEeiList();
    for (int i = 0; i < eei.Count() && edge1 && edge2; ++i) {
        SdrEeiRecord& r = eei[i];
        // The first edge is compared only with vertex1 and vertex2, and the second only with from
        // and to, so the order of the arguments matters.
        if (edge1->JoinsPoints(r.vertex1, r.vertex2) && edge2->JoinsPoints(r.from, r.to)) {
            ++r.flag;
            ++g_clearedEei;
            return true;
        }
    }
    TavDebug(L"SdrIM", 2, L"  EdgeEdgeIntersection. [%d %d] v [%d %d]\n", edge1 ? SdrPointId(edge1->From) : -1,
             edge1 ? SdrPointId(edge1->To) : -1, edge2 ? SdrPointId(edge2->From) : -1, edge2 ? SdrPointId(edge2->To) : -1);
    return false;
}

void SdrClearModelIntersection(bsm_mesh*, int kind, bsm_element* element, bsm_lineseg* edge1, bsm_lineseg* edge2,
                               bsm_point* point)
{
    // Kind 0 is the pie list and 1 the eei list; other kinds are ignored. These numbers are not
    // the types of SdrModelMeshIntersection, where an eei entry gives type 2.
    if (kind == 0)
        SdrClearPieRecord(point, element);
    else if (kind == 1)
        SdrClearEeiRecord(edge1, edge2);
}

void SdrReportUnclearedIntersections()
{
    TavDebug(L"SdrIM", 2, L"  Cleared %d pie and %d eei\n", g_clearedPie, g_clearedEei);
    // A flag of 0 means that no clear call has matched the entry. The tei list is not looked at
    // here.
    SdrStack<SdrEeiRecord>& eei = SdrModelEeiList();
    for (int i = 0; i < eei.Count(); ++i)
        if (eei[i].flag == 0)
            TavDebug(L"SdrIM", 2, L"  PUEIS Uncleared eei error\n");
    SdrStack<SdrPieRecord>& pie = SdrModelPieList();
    for (int i = 0; i < pie.Count(); ++i)
        if (pie[i].flag == 0)
            TavDebug(L"SdrIM", 2, L"  PUEIS Uncleared pie error\n");
}
