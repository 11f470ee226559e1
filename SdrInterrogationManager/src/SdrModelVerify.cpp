// SdrModel: verification of the model at its levels, the body-mesh error
// callback, the edge tolerance and the link and coplanarity checks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SdrInterrogationManager/SdrModel.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

// Checks that a model's bodies, links and surface mesh agree with each other, and remembers the
// last success so that an unchanged model is not checked twice. VerifyModel runs the common
// checks, then branches on whether stitching is done: a stitched model has its single mesh tested,
// an unstitched one its body meshes and links. Body meshes report suspected errors through
// ReportBodyMeshErrors, which counts only those its tolerance tests do not excuse. The remembered
// result, the body error counter and the intersection lists are file-level state shared by all
// models, and SdrResetVerificationState clears them.
struct LastVerification {
    bool valid = false;
    int changeCount = 0;
    bool level2 = false;
} g_last;

// The callback signature has no room for caller data, so AllBodyMeshesAreOK passes the verbosity
// in, and gets the error count back, through this object. It must be set before the bodies are
// checked.
struct BodyVerificationState {
    int verbosity = 0;
    int errors = 0;
} g_bodyState;

// Filled by CountIntersections in the level 2 check of a stitched model, and kept afterwards so
// that the list accessors at the end can hand them out.
SdrStack<SdrPieRecord> g_pie;
SdrStack<SdrEeiRecord> g_eei;
SdrStack<SdrTeiRecord> g_tei;

// Number of records printed per error kind. The environment is read once, on the first call, so
// later changes to it have no effect. Unset, unreadable, zero or negative values give 50.
int OutputLimit()
{
    static const int limit = [] {
        const char* env = std::getenv("DebugOutputLimitNerr");
        int v = 0;
        if (env && std::sscanf(env, "%d", &v) == 1 && v > 0)
            return v;
        return 50;
    }();
    return limit;
}

// The text is passed on as the format string, so it must not contain percent conversions. Messages
// with values call TavDebug directly.
void Summary(int verbosity, const wchar_t* text)
{
    if (verbosity >= 1) {
        TavDebug(L"SdrIM", 2, text);
        std::fflush(stdout);
    }
}

int Id(const bsm_point* p) { return p ? p->id : -1; }

double MinDSqrOf(const SdrModel* m) { return m->GetMinD() > 0.0 ? m->GetMinDSqr() : bsm::MinDSqr; }
double ModelStitchMinD(const SdrModel* m) { return m->GetStitchMinD() > 0.0 ? m->GetStitchMinD() : bsm::MinD; }
double ModelStitchMinDSqr(const SdrModel* m)
{
    return m->GetStitchMinD() > 0.0 ? m->GetStitchMinDSqr() : bsm::MinDSqr;
}

// Face ids of the triangles around the vertex (over all its edges), each once.
std::string FacesOfVertex(SdrVertex* v)
{
    // A face is reached through several edges and triangles of the vertex, and the visit mark
    // keeps it from being listed again. A new mark is needed for each call, or faces listed by an
    // earlier call would be left out.
    SdrNewVisitMark();
    std::string text;
    char buf[32];
    auto addFacet = [&](SdrFacet* f) {
        if (!f)
            return;
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
            if (!c->mFace) {
                // A cofacet without a face is logged and passed over, because the next lines read
                // the face's id.
                TavDebug(L"SdrIM", 2, L" What? Ft %d, cof %d has null face %d?\n", f->GetId(), c->GetId(), -1);
                continue;
            }
            if (SdrIsVisited(c->mFace))
                continue;
            SdrSetVisited(c->mFace);
            std::snprintf(buf, sizeof buf, " %12d ", c->mFace->GetId());
            text += buf;
        }
    };
    if (!v)
        return text;
    for (SdrEdge* e : v->mEdges)
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t))
            addFacet(t->GetFacet());
    return text;
}

} // namespace

// Besides emptying the lists, this drops the remembered success, so the next VerifyModel runs its
// checks even if the change count is the same.
void SdrResetVerificationState()
{
    g_last = LastVerification();
    g_bodyState = BodyVerificationState();
    g_pie.Release();
    g_eei.Release();
    g_tei.Release();
}

// Gives the squared tolerance for an edge: it begins at start, shrinks to fit the thinnest
// triangle on the edge, and is raised to floor if it falls below. An edge with no triangles
// returns start unchanged, since the floor is applied only inside the triangle loop.
double SdrEdgeToleranceSquared(SdrEdge* edge, bool log, double start, double floor)
{
    double result = start;
    auto consider = [&](SdrEdge* e, bool own) {
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            bsm_point* o = t->GetOppositePoint(e);
            if (!o)
                continue;
            double mu = 0.0;
            bsm_pos foot = e->ProjectPoint(*o, mu);
            // 0.0625 is one quarter squared, so the tolerance is at most a quarter of the
            // triangle's height over this edge. With the opposite point 2 away the squared
            // distance is 4 and d is 0.25; a start of 1 drops to 0.25, and a floor of 0.5 would
            // then lift it to 0.5.
            double d = (*o - foot).LengthSquared() * 0.0625;
            if (d < result) {
                if (log)
                    TavDebug(L"SdrIM", 2, L"GM::GETS             Edge [%d %d] tolsqr reduced from %le to %le %lf\n",
                             Id(e->From), Id(e->To), result, d, floor > 0 ? d / floor : 0.0);
                result = d;
            }
            if (result < floor) {
                if (own && log)
                    TavDebug(L"SdrIM", 2, L"GM::GETS             What? Tol %le less than mind? %le Ratio %lf. reset it\n",
                             result, floor, floor > 0 ? result / floor : 0.0);
                result = floor;
            }
        }
    };
    SdrLink<SdrEdge>* link = edge->mLink;
    // When the edge is the target of its link, the triangles of the linked member edges are
    // measured instead of its own. Otherwise the edge itself is measured, and only then is a reset
    // to the floor logged.
    if (link && link->mTarget == edge) {
        for (SdrEdge* be : link->mMembers)
            consider(be, false);
    } else {
        consider(edge, true);
    }
    return result;
}

// Tells whether two edges reported as crossing are in fact clear of each other. t is a squared
// distance, since it is compared with d and with LengthSquared. False means a real intersection,
// which ReportBodyMeshErrors counts.
bool SdrEdgesAreApart(SdrEdge* e1, SdrEdge* e2, double t, bool log)
{
    bsm_pos x;
    double mu = 0.0, d = 0.0;
    e1->Intersect(*e2, x, mu, d, false);
    // Too great a distance, or a parameter outside 0 to 1, settles it early. With t = 0.01, a d of
    // 0.04 already means apart.
    if (d >= t || mu < 0.0 || mu > 1.0)
        return true;
    double nu = 0.0;
    bsm_pos foot = e1->ProjectPoint(x, nu);
    // m lies halfway between x and its projection on e1. If m is within tolerance of an end of e2,
    // the edges merely touch there and count as apart; the same holds when the projection falls
    // beyond an end of e1, which nu shows.
    bsm_pos m((x.x() + foot.x()) * 0.5, (x.y() + foot.y()) * 0.5, (x.z() + foot.z()) * 0.5);
    if ((m - *e2->From).LengthSquared() < t || (m - *e2->To).LengthSquared() < t || nu < 0.0 || nu > 1.0)
        return true;
    if (log)
        TavDebug(L"SdrIM", 2, L"      dsqr= %le, ratio %lf, mu= %le\n", d, t > 0 ? d / t : 0.0, mu);
    return false;
}

// The error callback of the body meshes during AllBodyMeshesAreOK.
void ReportBodyMeshErrors(bsm_mesh* mesh, int kind, bsm_element* element, bsm_lineseg* edge1, bsm_lineseg* edge2,
                          bsm_point* point)
{
    // A mesh that is not an SdrMesh or has no body owner leaves body and model null. The report
    // still works then, with an empty name and the default tolerances.
    auto* sm = dynamic_cast<SdrMesh*>(mesh);
    SdrBody* body = sm ? SdrOwnerAsBody(sm->mOwner) : nullptr;
    SdrModel* model = body ? body->GetModel() : nullptr;
    const char* name = body ? body->GetCName() : "";
    if (kind == 0) {
        auto* t = element ? SdrAsTriangle(element) : nullptr;
        if (!t) {
            TavDebug(L"SdrIM", 2, L"NULL tri in ReportBodyMeshErrors? ZeroAreaCase?\n");
            return;
        }
        if (!point) {
            TavDebug(L"SdrIM", 2, L"NULL vpt in ReportBodyMeshErrors? ZeroAreaCase?\n");
            return;
        }
        // A point that is a corner of the triangle itself is no error. It is logged as excused and
        // not counted, which lets AllBodyMeshesAreOK accept the body later.
        if (t->IndexOfPoint(point) >= 0) {
            TavDebug(L"SdrIM", 2, L"  EXCUSED Body %d PIE %d in [%d %d %d] %s\n", SdrIdOf(body), point->id,
                     Id(t->P[0]), Id(t->P[1]), Id(t->P[2]), name);
            return;
        }
        // Counting does not depend on the verbosity, because the count decides the result of
        // AllBodyMeshesAreOK; only the messages can be silenced.
        ++g_bodyState.errors;
        if (g_bodyState.verbosity >= 1) {
            TavDebug(L"SdrIM", 2, L"  %d: Body %d PIE %d in [%d %d %d] %s\n", g_bodyState.errors, SdrIdOf(body),
                     point->id, Id(t->P[0]), Id(t->P[1]), Id(t->P[2]), name);
            if (SdrFacet* f = t->GetFacet())
                TavDebug(L"SdrIM", 2, L"    Faces of the triangle: %s\n", f->FaceIdsText().c_str());
            TavDebug(L"SdrIM", 2, L"    Faces of Vert %d are:[ %s ]\n", point->id,
                     FacesOfVertex(SdrAsVertex(point)).c_str());
        }
        return;
    }
    if (kind == 1) {
        SdrEdge* a = edge1 ? SdrAsEdge(edge1) : nullptr;
        SdrEdge* b = edge2 ? SdrAsEdge(edge2) : nullptr;
        if (!a || !b) {
            TavDebug(L"SdrIM", 2, L"NULL edge pointer in ReportBodyMeshError? %d %d\n", edge1 ? edge1->id : -1,
                     edge2 ? edge2->id : -1);
            return;
        }
        // The tolerance starts at the stitch distance and may not shrink below the minimum
        // distance, both squared. Without a model both are the bsm default.
        double start = model ? ModelStitchMinDSqr(model) : bsm::MinDSqr;
        double floor = model ? MinDSqrOf(model) : bsm::MinDSqr;
        // The stricter of the two edge tolerances decides, so a thin triangle beside either edge
        // lowers it for the pair.
        double t = std::min(SdrEdgeToleranceSquared(a, true, start, floor), SdrEdgeToleranceSquared(b, true, start, floor));
        // A pair that is apart by this tolerance is excused: it returns before the counter,
        // leaving the mesh's own complaint without a counted error.
        if (SdrEdgesAreApart(a, b, t, false))
            return;
        ++g_bodyState.errors;
        if (g_bodyState.verbosity >= 1)
            TavDebug(L"SdrIM", 2, L"  %d: Body %d EEI [%d %d] vs [%d %d] %s\n", g_bodyState.errors, SdrIdOf(body),
                     Id(a->From), Id(a->To), Id(b->From), Id(b->To), name);
        return;
    }
    // Other kinds are logged when verbosity allows, but do not raise the error count.
    if (g_bodyState.verbosity >= 1)
        TavDebug(L"SdrIM", 2, L"  Unrecognized error from body mesh\n");
}

namespace {

// What CheckPlanarFacetCoplanarity leaves behind besides its answer: every
// facet's box, and its normal and plane offset where none was kept.
void UpdateFacetBoxesAndNormals(SdrMesh& mesh)
{
    // VerifyModel runs this in place of CheckPlanarFacetCoplanarity when the log is off. Both must
    // leave the facets in the same state, so a new side effect in one has to be added to the
    // other, or results would depend on logging.
    for (SdrFacet* f = mesh.FirstFacet(); f; f = mesh.NextFacet(f)) {
        f->ComputeBoundingBox();
        f->ComputeNormal();
    }
}

// The checks of a stitched model: (level 2) the edge octree and the
// intersections of the model mesh, then the model mesh itself. True when one
// of them failed.
bool StitchedModelHasErrors(SdrModel& model, bool level2, int verbosity, bool skipVertexConnections)
{
    bool errors = false;
    Summary(verbosity, L"  Loops check Coedges Check Global mesh check skipped in SdrModel::VerifyModel()\n");
    SdrMesh* mesh = model.mMesh.get();
    // The octree and intersection checks run only at level 2; the mesh check further down runs at
    // both levels.
    if (level2) {
        if (!mesh->CheckEdgeOctree(false)) {
            Summary(verbosity, L"  VONS fails. non leaf octnode has edges or edges have no refs\n");
            errors = true;
        }
        double tol = SdrGetBsmMinDSqr();
        // The three lists are filled here and the total decides the result. Details are printed
        // only above verbosity 1, but errors is set at any verbosity.
        int total = mesh->CountIntersections(g_pie, g_eei, g_tei, tol, tol, model.mKnownClear);
        if (total > 0) {
            if (verbosity >= 1)
                TavDebug(L"SdrIM", 2, L" SdrM::VM Found %d errors (%d pie, %d eei, %d tei) in the model\n", total,
                         g_pie.Count(), g_eei.Count(), g_tei.Count());
            if (verbosity > 1)
                SdrModel::ReportIntersectionDetails(g_pie, g_eei, g_tei, &model);
            errors = true;
        }
    }
    // This must be set before VerifyMesh runs. It is not restored here, so the mesh keeps the
    // setting afterwards.
    mesh->check_element_order = false;
    if (bsm_basic::VerifyMesh(mesh, false, verbosity, skipVertexConnections)) {
        Summary(verbosity, L"Verified the model mesh using bsm_mesh::VerifyMesh() level2. It is OK\n");
    } else {
        if (verbosity >= 1)
            TavDebug(L"SdrIM", 2, L"  The surface mesh fails VerifyMesh() level2=%d\n", level2 ? 1 : 0);
        errors = true;
    }
    return errors;
}

// The checks of a model not yet stitched: quads and planar faces (errors
// ignored), the body meshes, the vertex links and the edge links. True when
// one that counts failed.
bool UnstitchedModelHasErrors(SdrModel& model, bool level2, int verbosity, bool strict, bool skipVertexDistances,
                              bool skipVertexConnections)
{
    bool errors = false;
    // These two checks only produce log messages. The three after them decide the result, and each
    // runs even if an earlier one failed, so that one pass reports the problems of all of them.
    if (!model.CheckSwappableQuads())
        Summary(verbosity, L"  Some swappable quads are non planar. Error Ignored\n");
    if (!model.CheckPlanarFaceCoplanarity())
        Summary(verbosity, L"  All facets of planar faces are not coplanar. Error ignored.\n");
    if (!model.AllBodyMeshesAreOK(level2, strict, verbosity)) {
        Summary(verbosity, L"  All body meshes do not pass the test\n");
        errors = true;
    }
    if (!model.CheckVertexLinks(skipVertexDistances, skipVertexConnections)) {
        Summary(verbosity, L"  Vertex Links are not ok\n");
        errors = true;
    }
    // The fixed 2 makes CheckEdgeLinks log in full, whatever verbosity the caller asked for.
    if (!model.CheckEdgeLinks(2)) {
        Summary(verbosity, L"  Edge Links are not ok\n");
        errors = true;
    }
    return errors;
}

} // namespace

// Returns true when no check that counts has failed. Coplanarity findings are only logged. After a
// failure the remaining checks still run, so the log covers more than the first problem.
bool SdrModel::VerifyModel(bool level2, int verbosity, bool strict, bool skipVertexDistances,
                           bool skipVertexConnections)
{
    // The remembered success is reused only for the same change count and the same level2 value; a
    // level 1 success does not answer a level 2 request, nor the other way round. The verbosity,
    // strict and skip arguments take no part in the comparison.
    if (g_last.valid && g_last.changeCount == GetChangeCount() && g_last.level2 == level2) {
        Summary(verbosity, L"No change to model since the last successful model verification\n");
        return true;
    }
    bool errors = false;
    // The coplanarity of the facets only feeds the debug log: with the log
    // off, each facet's box and normal are brought up to date as the check
    // would, without its walk over every triangle.
    if (!TavDebugEnabled(L"SdrIM", 2) && !TavDebugEnabled(L"SdrIM", 3))
        UpdateFacetBoxesAndNormals(*mMesh);
    else if (!CheckPlanarFacetCoplanarity())
        Summary(verbosity, L"  All triangles of all the planar facet are not coplanar. Error ignored\n");
    if (!CheckFaceFacetSymmetry()) {
        Summary(verbosity, L"  Face-Facet connections are not symmetric\n");
        errors = true;
    }
    // Body meshes and links are examined only before stitching is done; afterwards only the model
    // mesh is.
    if (stitching_is_done ? StitchedModelHasErrors(*this, level2, verbosity, skipVertexConnections)
                          : UnstitchedModelHasErrors(*this, level2, verbosity, strict, skipVertexDistances,
                                                     skipVertexConnections))
        errors = true;
    if (!errors) {
        if (verbosity >= 1)
            TavDebug(L"SdrIM", 2, L"  NoErrors found in model verification. level2= %d\n", level2 ? 1 : 0);
        g_last.valid = true;
        // The count is read after the checks, so that a change made while they ran is included. A
        // failed run does not reach this point and leaves the earlier record alone.
        g_last.changeCount = GetChangeCount();
        g_last.level2 = level2;
        return true;
    }
    if (verbosity >= 1)
        TavDebug(L"SdrIM", 2, L"  Errors found in model verification. level2 = %d\n", level2 ? 1 : 0);
    return false;
}

// Combines two answers: whether each body mesh passed, and how many errors the callback counted. A
// body may fail its mesh check while its errors were excused, and the result is then still true.
bool SdrModel::AllBodyMeshesAreOK(bool level2, bool strict, int verbosity)
{
    g_bodyState.verbosity = verbosity;
    g_bodyState.errors = 0;
    bool result = true;
    std::vector<SdrBody*> failing;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        // Must be installed before BodyMeshIsOK, or the body's errors would not reach the counter.
        // The callback stays set on the mesh after this method returns.
        b->GetMesh()->verify_callback = &ReportBodyMeshErrors;
        // The exempt body is checked too, but never strictly.
        bool bodyStrict = strict && b != mExemptBody;
        if (!b->BodyMeshIsOK(level2, bodyStrict, 0, false)) {
            result = false;
            if (mReportMalformedBodies)
                failing.push_back(b);
        }
    }
    // This condition is the exact opposite of the next one, so an old malformed-body message is
    // either withdrawn or a new one is raised. With 3 counted errors but all bodies passing, for
    // example, the old message is cleared.
    if ((g_bodyState.errors == 0 || result) && mReportMalformedBodies)
        ClearErrorReporters(kSdrMsgMalformedBodies);
    if (g_bodyState.errors > 0 && !result) {
        if (mReportMalformedBodies) {
            TavDebug(L"SdrIM", 2, L"   Calling SetIllegalBodyMeshesErrorMessageCode()\n");
            SetIllegalBodyMeshesErrorMessageAndCode(failing);
        } else {
            TavDebug(L"SdrIM", 2, L"   Not Calling SetIllegalBodyMeshesErrorMessageCode()\n");
        }
    }
    // No counted error means that the callback found nothing to hold against the failing bodies,
    // so the failure is turned into success.
    if (g_bodyState.errors == 0 && !result) {
        TavDebug(L"SdrIM", 2, L"   all errors are excused here. return ok\n");
        return true;
    }
    TavDebug(L"SdrIM", 2, L"   Returning from AllBodyMeshesAreOK()\n");
    return result;
}

// Queues a single user message naming the failing bodies; the list is expected to hold at least
// one.
void SdrModel::SetIllegalBodyMeshesErrorMessageAndCode(const std::vector<SdrBody*>& bodies)
{
    TavDebug(L"SdrIM", 2, L"  Entered SetIllegalBodyMeshesErrorMessageAndCode()\n");
    std::string text = bodies.size() == 1 ? "SdrMesher error: Possibly malformed body :"
                                          : "SdrMesher error: Possibly malformed bodies :";
    for (SdrBody* b : bodies) {
        std::string piece = " " + b->GetName();
        // Keeps the text within 511 characters. A name that does not fit is left out, but shorter
        // ones after it may still go in: at 500 characters a piece of 20 is skipped, while one of
        // 8 brings the text to 508.
        if (text.size() + piece.size() > 511)
            continue;
        text += piece;
    }
    auto* r = new cmu_error_reporter;
    r->SetErrorNumber(kSdrMsgMalformedBodies);
    r->AddArg(text.c_str());
    // The reporter is handed over to the pending list and is not deleted here.
    AddPendingErrorReporter(r);
}

// Looks at the triangles within a single facet, whereas CheckPlanarFaceCoplanarity compares the
// facets of a face. The loop goes on after the first failure because each facet's box must be
// brought up to date.
bool SdrModel::CheckPlanarFacetCoplanarity()
{
    bool ok = true;
    const double tol = 100.0 * ModelStitchMinD(this);
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f)) {
        f->ComputeBoundingBox();
        if (!f->IsPlanar(tol))
            ok = false;
    }
    return ok;
}

// Takes the first usable facet normal of each face as its reference plane and compares the later
// facets with it. The result depends only on this comparison; the three facet counters serve the
// log.
bool SdrModel::CheckPlanarFaceCoplanarity()
{
    bool ok = true;
    int nFaces = 0, nc = 0, ngp = 0, nbp = 0;
    const double tol = 100.0 * ModelStitchMinD(this);
    const double stitch = ModelStitchMinD(this);
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        for (SdrFace* face = b->FirstFace(); face; face = b->NextFace(face)) {
            ++nFaces;
            // A vector no unit normal can equal marks "no reference yet": its squared length is
            // 30000, far above the 1.001 tested below.
            bsm_vec reference(100, 100, 100);
            double referenceOffset = 1e30;
            for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c)) {
                SdrFacet* f = c->mFacet;
                if (!f) {
                    TavDebug(L"SdrIM", 2, L"    what? null facet???");
                    continue;
                }
                if (f->mPlanarity == 1) {
                    ++nc;
                    continue;
                }
                // A facet that is not planar in itself is only counted as nbp; it does not make
                // the result false, and its normal is still compared.
                if (f->IsPlanar(tol))
                    ++ngp;
                else
                    ++nbp;
                bsm_vec n = f->ComputeNormal();
                // A normal longer than a unit vector is not usable, so such a facet neither
                // becomes the reference nor is compared.
                if (n.LengthSquared() > 1.001)
                    continue;
                if (reference.LengthSquared() > 1.001) {
                    reference = n;
                    // The offset is read after ComputeNormal, which may be what fills it in.
                    referenceOffset = f->mPlaneOffset;
                    continue;
                }
                double v = reference.Dot(n);
                // Normals may point in opposite ways, so the size of v is tested and its sign
                // corrects the offset. With reference (0,0,1) at offset 5 and a facet (0,0,-1) at
                // offset -5, v is -1 and 5 - (-1)(-5) is 0: the same plane.
                if (std::fabs(1.0 - std::fabs(v)) > GetStitchZeroTolerance() ||
                    std::fabs(referenceOffset - v * f->mPlaneOffset) > stitch)
                    ok = false;
            }
        }
    if (ok)
        TavDebug(L"SdrIM", 2, L"    Verified %d faces for coplanarity. Nc= %d; Ngp= %d; Nbp= %d\n", nFaces, nc, ngp, nbp);
    else
        TavDebug(L"SdrIM", 2, L"    errors found  in %d faces for coplanarity. Nc= %d; Ngp= %d; Nbp= %d\n", nFaces, nc,
                 ngp, nbp);
    std::fflush(stdout);
    return ok;
}

// Goes through all bodies even after one has failed. VerifyModel's unstitched branch only logs the
// outcome.
bool SdrModel::CheckSwappableQuads()
{
    bool ok = true;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        if (!b->AllSwappableQuadsPlanar(0))
            ok = false;
    return ok;
}

// Follows the pointers in both directions: from a face to its cofacets and back, and from each
// cofacet to its facet, whose own list must contain it. A cofacet without a facet is accepted.
bool SdrModel::CheckFaceFacetSymmetry()
{
    bool ok = true;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        for (SdrFace* face = b->FirstFace(); face; face = b->NextFace(face))
            for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c)) {
                if (c->mFace != face) {
                    TavDebug(L"SdrIM", 2, L"  Cofacet %d in face %d does not point back\n", c->GetId(), face->GetId());
                    ok = false;
                }
                SdrFacet* f = c->mFacet;
                if (!f)
                    continue;
                bool found = false;
                for (SdrCofacet* d = f->FirstCofacet(); d; d = f->NextCofacet(d)) {
                    // The walk ends once c is found. c needs no back-pointer test, because f was
                    // taken from c->mFacet; the cofacets ahead of it in the list are tested below.
                    if (d == c) {
                        found = true;
                        break;
                    }
                    if (d->mFacet != f) {
                        TavDebug(L"SdrIM", 2, L"  Cofacet %d in facet %d does not point back\n", d->GetId(),
                                 f->GetId());
                        ok = false;
                    }
                }
                if (!found) {
                    TavDebug(L"SdrIM", 2,
                             L"  Cofacet %d points to facet %d, but coflist  of facet %d does not contain the cof\n",
                             c->GetId(), f->GetId(), f->GetId());
                    ok = false;
                }
            }
    return ok;
}

// Each vertex of the model mesh needs a link that points back to it, members that name the same
// link, and at least one edge. The two flags drop only the distance test and the test for an empty
// link.
bool SdrModel::CheckVertexLinks(bool skipDistances, bool skipConnections)
{
    bool ok = true;
    const double tolSqr = ModelStitchMinDSqr(this);
    const double mindSqr = MinDSqrOf(this);
    for (SdrVertex* gv = mMesh->FirstVertex(); gv; gv = mMesh->NextVertex(gv)) {
        SdrLink<SdrVertex>* link = gv->mLink;
        if (!link) {
            TavDebug(L"SdrIM", 2, L"  gv= %d; vlink is null!\n", gv->GetId());
            ok = false;
            // Everything below reads the link, so the other tests cannot be made for this vertex.
            continue;
        }
        if (link->mTarget != gv) {
            TavDebug(L"SdrIM", 2, L"  gv= %d; vlink= %d; backlink not ok\n", gv->GetId(), link->GetId());
            ok = false;
        }
        if (!skipConnections && link->GetCount() == 0) {
            TavDebug(L"SdrIM", 2, L"  gv= %d; vlink= %d; vlink has no bodymesh connections\n", gv->GetId(),
                     link->GetId());
            ok = false;
        }
        for (SdrVertex* bv : link->mMembers) {
            if (bv->mLink != link) {
                TavDebug(L"SdrIM", 2, L"  gv= %d; vlink= %d; bv= %d; bv's link= %d???\n", gv->GetId(), link->GetId(),
                         bv->GetId(), SdrIdOf(bv->mLink));
                ok = false;
            }
            double d = (*gv - *bv).LengthSquared();
            // Both sides are squared: with a stitch distance of 0.01 the limit is 0.0001, and a
            // body vertex 0.02 away gives 0.0004 and fails.
            if (!skipDistances && d > tolSqr) {
                TavDebug(L"SdrIM", 2, L"  gv= %d; bv= %d; dsqr= %le dsqr/tolsqr= %le\n", gv->GetId(), bv->GetId(), d,
                         d / mindSqr);
                ok = false;
            }
        }
        if (gv->GetEdgeCount() == 0) {
            TavDebug(L"SdrIM", 2, L"  gv= %d; Number of Edges on this vert= %d How come?\n", gv->GetId(), 0);
            ok = false;
        }
    }
    return ok;
}

// Works in two passes: from each model edge to its linked body edges, then from each body edge
// back to its model edge. The second finds body edges that point to a link which does not list
// them, which the first cannot see.
bool SdrModel::CheckEdgeLinks(int verbosity)
{
    bool ok = true;
    // Sets the result to false even when verbosity 0 suppresses the message, so the answer does
    // not depend on logging.
    auto error = [&](const wchar_t* format, auto... args) {
        ok = false;
        if (verbosity > 0)
            TavDebug(L"SdrIM", 2, format, args...);
    };
    for (SdrEdge* ge = mMesh->FirstEdge(); ge; ge = mMesh->NextEdge(ge)) {
        SdrLink<SdrEdge>* link = ge->mLink;
        int a = Id(ge->From), b = Id(ge->To);
        if (!link) {
            error(L"  ge= [%d %d]; elink is null!\n", a, b);
            continue;
        }
        if (link->mTarget != ge)
            error(L"  ge= [%d %d]; elink= %d; backlink not ok\n", a, b, link->GetId());
        if (link->GetCount() == 0)
            error(L"  ge= [%d %d]; elink= %d; elink has no bodymesh connections\n", a, b, link->GetId());
        int preserved = 0, unpreserved = 0;
        for (size_t i = 0; i < link->mMembers.size(); ++i) {
            SdrEdge* be = link->mMembers[i];
            // Searches only the members before position i, so the first occurrence passes and a
            // repeat is logged. A repeat does not make the result false.
            if (std::find(link->mMembers.begin(), link->mMembers.begin() + static_cast<long>(i), be) !=
                link->mMembers.begin() + static_cast<long>(i))
                TavDebug(L"SdrIM", 2, L"  Duplicate entries! elink= %d be= %d\n", link->GetId(), be->GetId());
            if (be->mLink != link)
                error(L"  ge= [%d %d]; elink= %d; be= [%d %d]; be's link= %d???\n", a, b, link->GetId(), Id(be->From),
                      Id(be->To), SdrIdOf(be->mLink));
            SdrVertex* f = be->GetFromVertex();
            SdrVertex* t = be->GetToVertex();
            // The ends of the body edge are translated through their vertex links into model
            // vertices, and the model edge must join those two. A missing vertex or link gives a
            // null end, printed as -1.
            bsm_point* gf = f && f->mLink ? f->mLink->mTarget : nullptr;
            bsm_point* gt = t && t->mLink ? t->mLink->mTarget : nullptr;
            if (!ge->JoinsPoints(gf, gt))
                error(L"  ge= [%d %d]; be=%d; ends dont match [%d %d] [%d %d]\n", a, b, be->GetId(), a, b, Id(gf),
                      Id(gt));
            (be->IsPreserved() ? preserved : unpreserved)++;
        }
        // A mix of preserved and unpreserved body edges on one model edge is only noted, not
        // treated as an error.
        if (preserved > 0 && unpreserved > 0 && verbosity > 1)
            TavDebug(L"SdrIM", 2, L"  ge=  [%d %d] ge_epf=%d; npe= %d; nunpe=%d\n", a, b, ge->preserved_a, preserved,
                     unpreserved);
    }
    for (SdrBody* body = FirstBody(); body; body = NextBody(body))
        for (SdrEdge* be = body->FirstEdge(); be; be = body->NextEdge(be)) {
            SdrLink<SdrEdge>* link = be->mLink;
            SdrEdge* ge = link ? link->mTarget : nullptr;
            if (!ge) {
                error(L"  Elink has null global entity. DELETED WILD PTR\n");
                continue;
            }
            if (ge->mLink != link)
                error(L"  Body %d; EdPtr %d [%d %d] elink= %d ged's elink= %d Mismatch\n", body->GetId(), be->GetId(),
                      Id(be->From), Id(be->To), link->GetId(), SdrIdOf(ge->mLink));
            SdrVertex* f = be->GetFromVertex();
            SdrVertex* t = be->GetToVertex();
            bsm_point* gf = f && f->mLink ? f->mLink->mTarget : nullptr;
            bsm_point* gt = t && t->mLink ? t->mLink->mTarget : nullptr;
            // The lookup by end points must return this very edge. A different edge between the
            // same two vertices fails as well.
            if (mMesh->FindLineSeg(gf, gt, false) != ge)
                error(L"    gv= [%d %d] But ged= [%d %d] elinkptr= %d ERROR\n", Id(gf), Id(gt), Id(ge->From),
                      Id(ge->To), link->GetId());
            if (!link->Contains(be)) {
                // Set directly instead of through error, because this message needs verbosity
                // above 1 and not just above 0.
                ok = false;
                if (verbosity > 1)
                    TavDebug(L"SdrIM", 2, L"  Body %d; EdPtr %d [%d %d] elink does not have bed\n", body->GetId(),
                             be->GetId(), Id(be->From), Id(be->To));
            }
        }
    return ok;
}

// Logs the three lists one after another, each cut off separately at the output limit. The model
// may be null: edges are then named as null and triangles reported as missing, but the ids are
// still printed.
void SdrModel::ReportIntersectionDetails(const SdrStack<SdrPieRecord>& pie, const SdrStack<SdrEeiRecord>& eei,
                                         const SdrStack<SdrTeiRecord>& tei, SdrModel* model)
{
    const int limit = OutputLimit();
    SdrMesh* mesh = model ? model->GetMesh() : nullptr;
    auto edgeKind = [mesh](bsm_point* a, bsm_point* b) -> const wchar_t* {
        SdrEdge* e = mesh ? mesh->FindEdge(a, b) : nullptr;
        if (!e)
            return L"null edge";
        // The facet boundary is asked first, so an edge that is both on a boundary and preserved
        // is named as the former.
        if (e->IsFacetBoundary())
            return L"ImplPres Edge";
        return e->IsPreserved() ? L"Pres Edge" : L"UnPres Edge";
    };
    TavDebug(L"SdrIM", 2, L"  PIE Errors: %d\n", pie.Count());
    for (int i = 0; i < pie.Count(); ++i) {
        // With 60 records and a limit of 50, indices 0 to 49 are printed and the line at 50
        // reports 10 skipped.
        if (i >= limit) {
            TavDebug(L"SdrIM", 2, L"    %d: Too many errors, skipping %d PIE errors\n", i, pie.Count() - limit);
            break;
        }
        const SdrPieRecord& r = pie[i];
        TavDebug(L"SdrIM", 2, L"    %d: Pt %d in elem [%d %d %d]\n", i, Id(r.point), Id(r.vertex0), Id(r.vertex1),
                 Id(r.vertex2));
        SdrTriangle* t = mesh ? mesh->FindSdrTriangle(r.vertex0, r.vertex1, r.vertex2) : nullptr;
        // The triangle is looked up again by its corners, and both it and its facet must exist
        // before the face ids can be read.
        if (!t || !t->GetFacet())
            TavDebug(L"SdrIM", 2, L"      What? model tri missing?");
        else
            TavDebug(L"SdrIM", 2, L"      Faces of tri: %s\n", t->GetFacet()->FaceIdsText().c_str());
        TavDebug(L"SdrIM", 2, L"      Faces of Vert %d are:[ %s ]\n", Id(r.point), FacesOfVertex(r.point).c_str());
    }
    TavDebug(L"SdrIM", 2, L"  EEI Errors: %d\n", eei.Count());
    for (int i = 0; i < eei.Count(); ++i) {
        if (i >= limit) {
            TavDebug(L"SdrIM", 2, L"    %d: Too many errors, skipping %d EEI errors\n", i, eei.Count() - limit);
            break;
        }
        const SdrEeiRecord& r = eei[i];
        TavDebug(L"SdrIM", 2, L"    %d: %ls [%d %d] Cuts %ls [%d %d]\n", i, edgeKind(r.vertex1, r.vertex2),
                 Id(r.vertex1), Id(r.vertex2), edgeKind(r.from, r.to), Id(r.from), Id(r.to));
    }
    TavDebug(L"SdrIM", 2, L"  TEI Errors: %d\n", tei.Count());
    for (int i = 0; i < tei.Count(); ++i) {
        if (i >= limit) {
            TavDebug(L"SdrIM", 2, L"    %d: Too many errors, skipping %d TEI errors\n", i, tei.Count() - limit);
            break;
        }
        const SdrTeiRecord& r = tei[i];
        // A record without a from point describes a triangle of zero area rather than an edge
        // cutting a triangle, so only the corners are printed.
        if (!r.from)
            TavDebug(L"SdrIM", 2, L"    %d: Zero Area Triangle [%d %d %d]\n", i, Id(r.vertex0), Id(r.vertex1),
                     Id(r.vertex2));
        else
            TavDebug(L"SdrIM", 2, L"    %d: %ls [%d %d] Cuts [%d %d %d]\n", i,
                     mesh && mesh->FindEdge(r.from, r.to) ? L"Edge" : L"NullEdge", Id(r.from), Id(r.to),
                     Id(r.vertex0), Id(r.vertex1), Id(r.vertex2));
    }
}

// The intersection lists of the last verification, for the consistency checks.
SdrStack<SdrPieRecord>& SdrModelPieList() { return g_pie; }
// Like the other two accessors, this returns the live list and not a copy, so a caller's changes
// persist and SdrResetVerificationState releases what the caller sees.
SdrStack<SdrEeiRecord>& SdrModelEeiList() { return g_eei; }
SdrStack<SdrTeiRecord>& SdrModelTeiList() { return g_tei; }
