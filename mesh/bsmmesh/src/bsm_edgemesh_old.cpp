// Edge meshing, older path: the same boundary list, corners and normal
// points, but the rectangles replace the triangles of a few fixed local
// configurations (Cases 0, 1 and 2).
#include <cmath>

#include "bsmmesh/MeshProgressClient.h"
#include "bsmmesh/bsm_edgemesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {


// Squared diagonals within 1e-10 (no right-angle test on this path).
bool IsRectangleOld(const bsm_pos* p, const bsm_pos* p1, const bsm_pos* pn, const bsm_pos* p1n)
{
    if (!p || !p1 || !pn || !p1n)
        return false;
    // Squared lengths are compared with an absolute tolerance. For p = (0,0), p1 = (1,0), pn =
    // (0,0.5) and p1n = (1,0.5) both diagonals square to 1.25; lowering p1n to (1,0.4) gives 1.16
    // against 1.25 and fails.
    if (std::fabs((*p - *p1n).LengthSquared() - (*p1 - *pn).LengthSquared()) > 1e-10) {
        TavDebug(L"", 2, L"Not a rectangle???\n");
        return false;
    }
    return true;
}

double TriangleArea2(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c) { return (b - a).Cross(c - a).Length(); }

// Inserts a corner refinement point on the edge corner-n itself.
void InsertCornerPointOld(EdgeMeshRun& run, bsm_point* corner, bsm_point* n, const bsm_pos& x, int which)
{
    bsm_lineseg* edge = run.mesh->FindLineSeg(corner, n, false);
    if (!edge)
        return;
    // x has to lie on the edge to the direct neighbour; unlike InsertCornerPoint, this path does
    // not search further along the side.
    if (!edge->ContainsPointInside(x)) {
        TavDebug(L"", 2, L"Point (%lf,%lf) does not lie on (%lf,%lf) - (%lf,%lf)", x.x(), x.y(), corner->x(),
                 corner->y(), n->x(), n->y());
        TavDebug(L"", 2, L" ->Skipping insertion ....\n");
        return;
    }
    bsm_point* near = run.NearestInTree(x);
    // The corner itself is in the tree and counts as near, so points closer to it than 0.999 *
    // ielt are dropped. At 120 degrees the reach is about 0.58 * ielt and no point is inserted.
    if (!near || bsm_edgemeshing::TooClose(x, *near, 0.999 * run.ielt))
        return;
    bsm_point* p = bsm_edgemeshing::InsertBoundaryPoint(run, x, edge);
    if (!p)
        return;
    TavDebug(L"", 2, which == 1 ? L"The new point1 is %d(%.10lf,%.10lf)\n" : L"The new point2 is %d(%.10lf,%.10lf)\n",
             p->id, p->x(), p->y());
    TavDebug(L"", 2, L"Its neighbours are %d and %d\n", run.Info(p).first, run.Info(p).second);
    run.AddToTree(p);
}

} // namespace

bool EdgeMeshOlderPath(bsm_mesh* mesh, double ielt, bsm_facet* facet)
{
    EdgeMeshRun run(mesh, ielt, facet);
    // With this off, the run's destructor removes no points, so a normal point that ends up in no
    // rectangle stays in the mesh.
    run.unissueOrphans = false;
    return bsm_edgemeshing::RunStages(run, bsm_preproc::CollectNormalPoints, bsm_preproc::InsertNormalPoints,
                                      bsm_preproc::ConvertTrianglesToRectangles,
                                      L"CollectNormalPoints returns false\n");
}

bool bsm_preproc::CollectNormalPoints(EdgeMeshRun& run)
{
    using namespace bsm_edgemeshing;
    bsm_mesh* mesh = run.mesh;
    if (!BuildBoundaryPointList(run) || !BuildPointTree(run))
        return false;
    // Corners, with the refinement points of convex corners at once.
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        // Copied, as the insertions below relink this point's record. Points added by them sit
        // inside a straight edge, so the collinear test skips them if the loop meets them.
        const EdgeMeshPointInfo info = run.Info(p);
        if (!info.HasTwoNeighbours())
            continue;
        if (run.Aborted())
            return false;
        bsm_point* n1 = run.Point(info.first);
        bsm_point* n2 = run.Point(info.second);
        if (!n1 || !n2 || bsm_lineseg(n1, n2).ContainsPointInside(*p))
            continue;
        TavDebug(L"", 2, L"\n%d(%.10lf,%.10lf) is angled between %d(%.10lf,%.10lf) and %d(%.10lf,%.10lf)\n", p->id,
                 p->x(), p->y(), n1->id, n1->x(), n1->y(), n2->id, n2->x(), n2->y());
        std::vector<bsm_element*> around;
        if (!mesh->GetConnectedElemList(around, p)) {
            TavDebug(L"BsmMesh", 2, L"GetConnectedElemList failed ???\n");
            // Left unmarked, the point gets no normal later either: it is neither collinear nor
            // concave when PlaceNormalPointsAt looks at it.
            continue;
        }
        double theta = 0.0;
        for (bsm_element* e : around)
            if (e->IsTriangle())
                theta += static_cast<bsm_triangle*>(e)->AngleAtPoint(p);
        MarkCorner(run, p, theta, L"");
        if (run.Info(p).concave)
            continue;
        double reach = run.Info(p).reach;
        bsm_pos x1 = *p + (*n1 - *p) * (reach / (*n1 - *p).Length());
        bsm_pos x2 = *p + (*n2 - *p) * (reach / (*n2 - *p).Length());
        KeepCornerPointsAway(*p, *n1, *n2, theta, run.ielt, x1, x2);
        // Both points must lie inside their own edges, otherwise neither is inserted.
        if (!bsm_lineseg(p, n1).ContainsPointInside(x1) || !bsm_lineseg(p, n2).ContainsPointInside(x2))
            continue;
        InsertCornerPointOld(run, p, n1, x1, 1);
        InsertCornerPointOld(run, p, n2, x2, 2);
    }
    // Needs the reach of each corner and the refinement points, so it cannot move into the loop
    // above.
    if (!CheckBetweenCorners(run))
        return false;
    // Normal points (convex corners have insert-normal cleared).
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (run.Aborted())
            return false;
        run.first[p->id] = nullptr;
        const EdgeMeshPointInfo info = run.Info(p);
        if (!info.HasTwoNeighbours() || !info.insertNormal)
            continue;
        bsm_point* n1 = run.Point(info.first);
        bsm_point* n2 = run.Point(info.second);
        if (!n1 || !n2)
            continue;
        PlaceNormalPointsAt(run, p, n1, n2, L"");
    }
    return true;
}

bsm_point* bsm_preproc::GetNormalPoint(EdgeMeshRun& run, bsm_point* n, bsm_point* p)
{
    return bsm_edgemeshing::GetNormalPoint(run, n, p);
}

namespace {

// Offers one candidate (steps 1 to 3 of the older insertion); false ends the
// whole insertion.
bool OfferCandidate(EdgeMeshRun& run, bsm_point* p, EdgeMeshNormalMap& map)
{
    bsm_mesh* mesh = run.mesh;
    auto it = map.find(p->id);
    if (it == map.end() || !it->second)
        return true;
    bsm_point* x = it->second;
    if (x->id >= 0)
        return true; // already a mesh point
    TavDebug(L"", 2, L"Trying to insert %d(%lf,%lf)", p->id, x->x(), x->y());
    bsm_element* d = mesh->FindElementContaining(*x);
    if (!d) {
        TavDebug(L"", 2, L"Could not find triangle containing this point, skipping\n");
        // The candidate keeps its negative id in the map; the conversion tests for that and passes
        // over the pair.
        return true;
    }
    bool skip = p->elem_link && d->facet != p->elem_link->facet;
    for (unsigned i = 0; i < 2 && !skip && d->IsTriangle(); ++i) {
        if (run.Aborted())
            return false;
        bsm_lineseg* s = d->GetLineSeg(i);
        if (!s || !s->IsPreservedOrFacetBoundary())
            continue;
        // With a2 = |u| |v| sin(phi), where u and v run from x to the segment's ends, the quotient
        // is the squared sine of the angle phi under which x sees the segment. The limit amounts
        // to about 5 degrees off a straight line. For the segment (0,0)-(2,0), x = (1,0.02) gives
        // about 0.0016 and is skipped, while x = (1,0.1) gives about 0.039 and is kept.
        double a2 = TriangleArea2(*s->From, *s->To, *x); // twice the area
        double denominator = (*s->From - *x).LengthSquared() * (*s->To - *x).LengthSquared();
        if (denominator > 0.0 && a2 * a2 / denominator < 0.00759612349389597)
            skip = true;
    }
    if (skip) {
        it->second = nullptr;
        return true;
    }
    bsm_point* q = mesh->InsertPoint(*x, d, true, nullptr);
    if (q) {
        run.Track(q);
        if ((*q - *x).LengthSquared() > bsm::MinD) {
            TavDebug(L"", 2, L"Normal point inserted in a different location (%lf,%lf) ???\n", q->x(), q->y());
            it->second = nullptr;
            return true;
        }
        it->second = q;
        TavDebug(L"", 2, L" -> success\n");
        return true;
    }
    TavDebug(L"", 2, L" -> Failed. ");
    // When the insertion is refused, a mesh point already at this place is used instead. Without
    // such a point the false result ends the stage, unlike the other rejections, which only lose
    // this candidate.
    bsm_point* near = mesh->FindNearestPoint(x);
    if (near && (*near - *x).LengthSquared() < bsm::MinD) {
        TavDebug(L"", 2, L"But found duplicate point %d\n", near->id);
        it->second = near;
        return true;
    }
    TavDebug(L"", 2, L"Error inserting normal point\n");
    it->second = nullptr;
    return false;
}

} // namespace

bool bsm_preproc::InsertNormalPoints(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (run.Aborted())
            return false;
        if (!OfferCandidate(run, p, run.first) || !OfferCandidate(run, p, run.second))
            return false;
    }
    return true;
}

namespace {

// kSkip leaves the pair's triangles as they are and the conversion goes on; kFail stops it.
// Failure may come after some elements were already swapped, so the tests that can skip are made
// before anything is issued.
enum class Outcome { kSkip, kDone, kFail };

// One boundary edge P-P1 with its normal points pn and p1n, the corners of the rectangle to be
// built. T is the triangle now on that edge and supplies the facet for the new elements.
struct Pair {
    EdgeMeshRun& run;
    bsm_point *P, *P1, *pn, *p1n;
    bsm_triangle* T;
    int orientation;
    // Area that a triangle on P-P1 must exceed to have its apex clear of the rectangle. With
    // |P-P1| = 2 and ielt = 1 it is 1.2; a triangle on that edge has an area equal to its height,
    // so the apex must be more than 1.2 from the edge, beyond the rectangle's top at 1.
    double bound;

    bsm_mesh* mesh() const { return run.mesh; }
    bsm_element* Tri(bsm_point* a, bsm_point* b, bsm_point* c) const { return mesh()->FindTriangle(a, b, c); }

    bool IssueRect(const wchar_t* first, const wchar_t* second)
    {
        // The two orders run round the same four corners in opposite senses; orientation picks the
        // one that matches the replaced triangle.
        bsm_rectangle* r = orientation == 0 ? mesh()->IssueRectangle(P, P1, p1n, pn, T->facet)
                                            : mesh()->IssueRectangle(P1, P, pn, p1n, T->facet);
        if (!r) {
            TavDebug(L"", 2, orientation == 0 ? first : second);
            return false;
        }
        // The sides of a rectangle are preserved, as on the newer path, so
        // that the mesh passes verification.
        for (unsigned i = 0; i < 4; ++i)
            if (bsm_lineseg* s = r->GetLineSeg(i))
                s->preserved_a = 1;
        return true;
    }
    // The triangle (a, b, c) for orientation 0, else (c, b, a) read as the
    // reversed order given.
    bool IssueTri(bsm_point* a, bsm_point* b, bsm_point* c, bsm_point* ra, bsm_point* rb, bsm_point* rc,
                  const wchar_t* error)
    {
        bsm_triangle* t = orientation == 0 ? mesh()->IssueTriangle(a, b, c, T->facet)
                                           : mesh()->IssueTriangle(ra, rb, rc, T->facet);
        if (!t)
            TavDebug(L"", 2, error);
        return t != nullptr;
    }
    bool Unissue(bsm_element* e, const wchar_t* error)
    {
        if (e && mesh()->UnissueElement(e))
            return true;
        TavDebug(L"", 2, error);
        return false;
    }

    Outcome Case0(bsm_point* o);
    Outcome Case1And2(bsm_point* o);
};

Outcome Pair::Case0(bsm_point* /*o*/)
{
    TavDebug(L"", 2, L"Ok p_n or p1_n: Case 0\n");
    // The rectangle may be cut by either diagonal. With P-p1n the halves are (P, P1, p1n) and (P,
    // pn, p1n), with P1-pn they are (P, P1, pn) and (P1, pn, p1n).
    bsm_element *A = Tri(P, P1, p1n), *E = nullptr, *F = nullptr, *U = nullptr;
    bsm_point* G = nullptr;
    if (A) {
        E = Tri(P, pn, p1n);
        if (!E) {
            // Here the upper half is not one triangle but part of F = (P, p1n, G) and U = (P, pn,
            // G), with G beyond the top side. The rectangle and the triangle (pn, G, p1n) cover
            // the same region as A, F and U.
            bsm_lineseg* across = mesh()->FindLineSeg(P, p1n, false);
            F = across ? T->GetNeighbourAcross(across) : nullptr;
            if (F && F->IsTriangle())
                G = static_cast<bsm_triangle*>(F)->GetOppositePoint(across);
            U = G ? Tri(P, pn, G) : nullptr;
            if (!G || !U || TriangleArea2(*P, *P1, *G) / 2 <= bound) {
                TavDebug(L"", 2, L"Cannot rectangulate the triangulation 2\n");
                return Outcome::kSkip;
            }
            E = F;
        }
    } else {
        A = Tri(P, P1, pn);
        E = Tri(P1, pn, p1n);
        if (!A || !E) {
            TavDebug(L"", 2, L"Cannot rectangulate the triangulation 1: Case 0\n");
            return Outcome::kSkip;
        }
    }
    bsm_lineseg direction(P, P1);
    orientation = A->LineSegSense(&direction);
    // The references keep the old elements valid while their replacements are issued and the old
    // ones are then removed one by one.
    bsm::refptr<bsm_element> holdA(A), holdE(E), holdU(U);
    if (!IssueRect(L"Error issuing rectangle 1: Case 0\n", L"Error issuing rectangle 2: Case 0\n"))
        return Outcome::kFail;
    if (G && U && !IssueTri(pn, G, p1n, p1n, G, pn, L"Error issuing special case triangle: Case 0\n"))
        return Outcome::kFail;
    if (!Unissue(A, L"Error unissuing triangle 1: Case 0\n") || !Unissue(E, L"Error unissuing triangle 2: Case 0\n"))
        return Outcome::kFail;
    if (U && !Unissue(U, L"Error unissuing triangle 3: Case 0\n"))
        return Outcome::kFail;
    return Outcome::kDone;
}

Outcome Pair::Case1And2(bsm_point* o)
{
    if (T->GetArea() <= bound) {
        TavDebug(L"", 2, L"There is another point inside the rectangle region\n");
        return Outcome::kSkip;
    }
    bsm_element* T1 = Tri(P, pn, o);
    bsm_element* T2 = Tri(P1, p1n, o);
    bsm::refptr<bsm_element> holdT(T), hold1(T1), hold2(T2);
    // The rectangle and (pn, p1n, o) replace T, T1 and T2. For P = (0,0), P1 = (2,0), ielt = 1 and
    // o = (1,3) the areas agree: 3 + 0.5 + 0.5 before, 2 + 2 after.
    if (T1 && T2) {
        if (!IssueRect(L"Error issuing special case rectangle: Case 1\n",
                       L"Error issuing special case rectangle: Case 1\n") ||
            !IssueTri(pn, p1n, o, p1n, pn, o, L"Error issuing special case triangle: Case 1\n") ||
            !Unissue(T1, L"Error unissuing special case triangle 1: Case 1\n") ||
            !Unissue(T2, L"Error unissuing special case triangle 2: Case 1\n") ||
            !Unissue(T, L"Error unissuing special case triangle 3: Case 1\n"))
            return Outcome::kFail;
        return Outcome::kDone;
    }
    if (!T1 && !T2)
        return Outcome::kSkip;
    // Case 2: one of the two side triangles is missing.
    bsm_lineseg* across = T2 ? mesh()->FindLineSeg(P, o, false) : mesh()->FindLineSeg(P1, o, false);
    bsm_element* I = across ? T->GetNeighbourAcross(across) : nullptr;
    bsm_point* G = I && I->IsTriangle() ? static_cast<bsm_triangle*>(I)->GetOppositePoint(across) : nullptr;
    bsm_element* V = G ? (T2 ? Tri(P, pn, G) : Tri(P1, p1n, G)) : nullptr;
    if (!G || !I || !V || TriangleArea2(*P, *P1, *G) / 2 <= bound)
        return Outcome::kSkip;
    // The apexes L and K: swapped when p_n-o crosses p1_n-G, unless the other
    // pairing crosses too, in which case the pair is skipped before anything
    // is issued.
    auto crosses = [](bsm_point* a, bsm_point* b, bsm_point* c, bsm_point* d) {
        bsm_lineseg s(a, b), t(c, d);
        bsm_pos x;
        double mu = 0, dsqr = 0;
        return s.Intersect(t, x, mu, dsqr, false) == 4;
    };
    bsm_point *L = o, *K = G;
    if (crosses(pn, o, p1n, G)) {
        if (crosses(pn, G, p1n, o))
            return Outcome::kSkip;
        L = G;
        K = o;
    }
    // Four triangles become a rectangle and two triangles: (pn, p1n, L) on its top and (L, side,
    // K) beside it. side is whichever of pn and p1n already has a segment to K, looked up before
    // issuing so that new segments cannot alter the answer.
    bool viaPn = mesh()->FindLineSeg(pn, K, false) != nullptr;
    bool viaP1n = !viaPn && mesh()->FindLineSeg(p1n, K, false) != nullptr;
    if (!viaPn && !viaP1n) {
        TavDebug(L"", 2, L"Confusion finding triangles: Case 2\n");
        return Outcome::kFail;
    }
    bsm::refptr<bsm_element> holdI(I), holdV(V);
    if (!IssueRect(L"Error issuing special case rectangle 2\n", L"Error issuing special case rectangle 2\n") ||
        !IssueTri(pn, p1n, L, p1n, pn, L, L"Error issuing special case triangle 1: Case 2\n"))
        return Outcome::kFail;
    bsm_point* side = viaPn ? pn : p1n;
    if (!IssueTri(L, side, K, K, side, L, L"Error issuing special case triangle 2: Case 2\n"))
        return Outcome::kFail;
    if (!Unissue(T1 ? T1 : T2, T1 ? L"Error unissuing special case triangle 1a: Case 2\n"
                                  : L"Error unissuing special case triangle 2a: Case 2\n") ||
        !Unissue(I, L"Error unissuing special case triangle 3a: Case 2\n") ||
        !Unissue(V, L"Error unissuing special case triangle 4a: Case 2\n") ||
        !Unissue(T, L"Error unissuing special case triangle 5a: Case 2\n"))
        return Outcome::kFail;
    return Outcome::kDone;
}

} // namespace

bool bsm_preproc::ConvertTrianglesToRectangles(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    bool failed = false;
    run.ForEachBoundaryPair([&](bsm_point* p, int32_t neighbour) {
        bsm_point* P1 = run.Point(neighbour);
        if (!P1)
            return true;
        TavDebug(L"", 2, L"\nProcessing %d(%lf,%lf), nbhr=%d(%lf,%lf)\n", p->id, p->x(), p->y(), P1->id, P1->x(),
                 P1->y());
        bsm_point* pn = bsm_edgemeshing::LookupNormalPoint(run.first, p->id);
        bsm_point* p1n = bsm_edgemeshing::LookupNormalPoint(run.first, neighbour);
        if (!pn || !p1n || pn->id < 0 || p1n->id < 0)
            return true;
        if (!IsRectangleOld(p, P1, pn, p1n)) {
            // A concave corner has two normal points, one for each adjacent edge. If the first
            // does not square up with P1, the second is tried.
            bsm_point* cn = run.Info(p).concave ? bsm_edgemeshing::LookupNormalPoint(run.second, p->id) : nullptr;
            if (!cn || cn->id < 0 || !IsRectangleOld(p, P1, cn, p1n))
                return true;
            pn = cn;
        }
        bsm_lineseg* base = mesh->FindLineSeg(p, P1, false);
        bsm_element* first = base ? base->FirstElement() : nullptr;
        // An edge whose pair was already converted now borders a rectangle, so a second offer of
        // it ends here.
        if (!first || !first->IsTriangle())
            return true;
        if (!mesh->FindLineSeg(p, pn, false)) {
            TavDebug(L"", 2, L"Skipping cos lineseg(p,p_n) does not exist\n");
            return true;
        }
        if (!mesh->FindLineSeg(P1, p1n, false)) {
            TavDebug(L"", 2, L"Skipping cos lineseg(p1,p1_n) does not exist\n");
            return true;
        }
        auto* T = static_cast<bsm_triangle*>(first);
        bsm_point* o = T->GetOppositePoint(base);
        bsm_lineseg direction(p, P1);
        Pair pair{run, p, P1, pn, p1n, T, T->LineSegSense(&direction), 0.6 * (*p - *P1).Length() * run.ielt};
        // The apex decides the case: a triangle already ending at pn or p1n is half of the
        // rectangle, otherwise the apex lies elsewhere and the surplus area has to be filled with
        // new triangles.
        Outcome outcome = (o == pn || o == p1n) ? pair.Case0(o) : pair.Case1And2(o);
        failed = outcome == Outcome::kFail;
        return !failed;
    });
    return !failed && !run.Aborted();
}
