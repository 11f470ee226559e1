// bsm_util: the neighbour dump, the triangle self-test and the level-2 error
// macro of mesh verification.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

namespace {

bsm_pos RandomPosition() { return bsm_pos(bsm_util::RandomUnit(0), bsm_util::RandomUnit(0), bsm_util::RandomUnit(0)); }

void LogCorners(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& s)
{
    TavDebug(L"", 2, L"\t P1 (%lf %lf %lf) \n", a.x(), a.y(), a.z());
    TavDebug(L"", 2, L"\t P2 (%lf %lf %lf) \n", b.x(), b.y(), b.z());
    TavDebug(L"", 2, L"\t P3 (%lf %lf %lf) \n", c.x(), c.y(), c.z());
    TavDebug(L"", 2, L"\t ps (%lf %lf %lf) \n", s.x(), s.y(), s.z());
}

void PlineVertex(FILE* f, const bsm_pos& p) { std::fprintf(f, "  AddVert [ %.12le, %.12le, %.12le]\n", p.x(), p.y(), p.z()); }

} // namespace

// Null stands both for no element at these points and for an element of another kind; the kind is
// tested before the downcast, which checks nothing itself.
bsm_rectangle* bsm_mesh::FindRectangleElement(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s) const
{
    bsm_element* e = FindRectangle(p, q, r, s);
    return e && e->IsRectangle() ? static_cast<bsm_rectangle*>(e) : nullptr;
}

void bsm_util::DumpNeighbours(bsm_element* t, int e)
{
    if (!t || !t->IsTriangle())
        return;
    bsm_element* n = t->GetNeighbour(static_cast<unsigned>(e));
    if (!n)
        return;
    // The output below reads three corners from each element, so a four-cornered neighbour is
    // reported and left out.
    if (n->IsRectangle()) {
        TavDebug(L"", 2, L"Cant handle rectangles yet\n");
        return;
    }
    bsm_lineseg* s = t->GetLineSeg(static_cast<unsigned>(e));
    TavDebug(L"", 2, L" t[%d] =(%d %d %d) E=(%d %d) nei=[%d] (%d %d %d)\n", t->id, Id(t->GetPoint(0)),
             Id(t->GetPoint(1)), Id(t->GetPoint(2)), Id(s ? s->From : nullptr), Id(s ? s->To : nullptr), n->id,
             Id(n->GetPoint(0)), Id(n->GetPoint(1)), Id(n->GetPoint(2)));
    // Both elements share these labels: the first three positions logged belong to t, the next
    // three to its neighbour.
    const wchar_t* labels[3] = {L" t[0]", L" t[1]", L" t[2]"};
    for (bsm_element* x : {t, n})
        for (unsigned i = 0; i < 3; ++i)
            bsm_point::LogPosition(labels[i], x->GetPoint(i));
    TavDebug(L"", 2, L"t[%d] facet %d\n", t->id, Id(t->facet));
    TavDebug(L"", 2, L"n[%d] facet %d\n", n->id, Id(n->facet));
}

// Works from the side lengths alone; the self-test compares GetArea with it. Sides 3, 4 and 5 give
// s = 6 and v = 6 * 3 * 2 * 1 = 36, so the area is 6.
double bsm_util::TriangleAreaHeron(const bsm_pos& p1, const bsm_pos& p2, const bsm_pos& p3)
{
    double a = std::sqrt(Sqr(p2 - p1)), b = std::sqrt(Sqr(p3 - p2)), c = std::sqrt(Sqr(p1 - p3));
    double s = (a + b + c) / 2.0;
    double v = s * (s - a) * (s - b) * (s - c);
    // Rounding can push v just below zero for a nearly flat triangle; without the clamp the root
    // would be NaN.
    return std::sqrt(v > 0.0 ? v : 0.0);
}

// Returns 1 inside, 2 outside, 3 to 5 on the edge p1-p2, p2-p3 or p3-p1, and 6 to 8 at p1, p2 or
// p3. With corners (0,0), (4,0), (0,4) the whole area is 8: x = (1,1) gives parts 2 + 4 + 2 and
// code 1, x = (2,0) gives 0 + 4 + 4 and code 3, x = (5,5) gives 10 + 12 + 10 and code 2.
int bsm_util::PointInTriangleByAreas(const bsm_point* p1, const bsm_point* p2, const bsm_point* p3,
                                     const bsm_point* x)
{
    const double m = bsm::MinDSqr;
    // Corners are tested first because two part areas vanish there, and the point would otherwise
    // pass for one on an edge.
    if (Sqr(*x - *p1) < m)
        return 6;
    if (Sqr(*x - *p2) < m)
        return 7;
    if (Sqr(*x - *p3) < m)
        return 8;
    double A = TriangleArea(*p1, *p2, *p3);
    double A1 = TriangleArea(*p1, *p2, *x), A2 = TriangleArea(*x, *p2, *p3), A3 = TriangleArea(*p1, *x, *p3);
    // Outside the triangle or off its plane the parts add up to more than the whole. This must
    // precede the edge tests, since a point on the extension of an edge also has a zero part.
    if (std::fabs(A - (A1 + A2 + A3)) > m)
        return 2;
    if (A1 < m)
        return 3;
    if (A2 < m)
        return 4;
    if (A3 < m)
        return 5;
    return 1;
}

// A nonzero seed restarts the process-wide rand sequence before drawing; zero takes the next value
// of the current one.
double bsm_util::RandomUnit(unsigned seed)
{
    if (seed != 0)
        std::srand(seed);
    // The run-time generator's own maximum (32767 on some systems, far more
    // here), so that the value stays in [0, 1].
    return std::rand() / static_cast<double>(RAND_MAX);
}

// The first draw picks the kind of point: r up to 5 gives a corner, 6 to 15 a point on an edge, 16
// to 39 a point in the triangle, and the rest a point anywhere in the parallelogram spanned at p1.
// A draw of exactly 1.0 makes c or m equal 3, which the last branch of each choice absorbs.
bsm_point bsm_util::RandomTestPoint(const bsm_pos& p1, const bsm_pos& p2, const bsm_pos& p3)
{
    long r = std::lround(100.0 * RandomUnit(0));
    if (r <= 5) {
        int c = static_cast<int>(3.0 * RandomUnit(0));
        return bsm_point(c == 0 ? p1 : (c == 1 ? p2 : p3));
    }
    if (r <= 15) {
        int m = static_cast<int>(3.0 * RandomUnit(0));
        double t = RandomUnit(0);
        const bsm_pos& a = m == 0 ? p2 : (m == 1 ? p3 : p1);
        const bsm_pos& b = m == 0 ? p1 : (m == 1 ? p2 : p3);
        return bsm_point(b + (a - b) * t);
    }
    double h = RandomUnit(0);
    double l = RandomUnit(0);
    // Scaling l keeps l + h at or below 1, which is the triangle's half of the parallelogram: h =
    // 0.5 and l = 0.8 become 0.5 and 0.4. Unscaled they add up to 1.3, which lies outside.
    if (r <= 39)
        l *= 1.0 - h;
    return bsm_point(p1 + (p2 - p1) * l + (p3 - p1) * h);
}

// Runs three random series of n cases (normal and area, projection, point location) and returns
// the sum of their failures. One triangle can count twice in the first series, so the result can
// exceed the number of cases. Nothing is seeded here, so the cases depend on the state of rand at
// entry.
int bsm_util::TriangleGeometrySelfTest()
{
    const int n = 1000;
    int total = 0;
    int failed = 0;
    for (int i = 0; i < n; ++i) {
        bsm_point a(RandomPosition()), b(RandomPosition()), c(RandomPosition());
        bsm_triangle t(&a, &b, &c);
        bsm_vec normal = t.GetNormal();
        double mag = Sqr(normal);
        if (std::fabs(mag - 1.0) > bsm::zerotol) {
            TavDebug(L"", 2, L"mag != 1.0 %16.8le\n", mag);
            ++failed;
        }
        double d1 = normal.Dot(a - b), d2 = normal.Dot(b - c), d3 = normal.Dot(c - a);
        if (std::fabs(d1) > bsm::MinD || std::fabs(d2) > bsm::MinD || std::fabs(d3) > bsm::MinD)
            TavDebug(L"", 2, L"dot p != 0; %16.8le, %16.8le, %16.8le\n", d1, d2, d3);
        double area = t.GetArea(), heron = TriangleAreaHeron(a, b, c);
        if (std::fabs(area - heron) > bsm::MinDSqr) {
            TavDebug(L"", 2, L"Areas do not match %16.8le %16.8le\n", area, heron);
            ++failed;
        }
    }
    TavDebug(L"", 2, L" ntest= %d; nfailed= %d\n", n, failed);
    total += failed;

    failed = 0;
    for (int i = 0; i < n; ++i) {
        bsm_point a(RandomPosition()), b(RandomPosition()), c(RandomPosition());
        bsm_triangle t(&a, &b, &c);
        // Both factors range from 0 to 2, so s often lies outside the triangle but stays in its
        // plane. Moving it by at most 1 along the normal and projecting back must return s.
        double u = 2.0 * (1.0 - RandomUnit(0)), v = 2.0 * (1.0 - RandomUnit(0));
        bsm_pos s = a + (b - a) * u + (c - a) * v;
        bsm_vec normal = t.GetNormal();
        bsm_pos moved = s + normal * (2.0 * (RandomUnit(0) - 0.5));
        bsm_pos g = t.ProjectOntoPlane(moved);
        double d = Sqr(g - s);
        if (d > bsm::MinDSqr) {
            TavDebug(L"", 2, L" Projection wrong.\n");
            LogCorners(a, b, c, s);
            TavDebug(L"", 2, L"\t pg (%lf %lf %lf) \n", g.x(), g.y(), g.z());
            TavDebug(L"", 2, L"\t d^2(%lf)         \n", d);
            ++failed;
        }
    }
    TavDebug(L"", 2, L"projection tests %d; failed %d\n", n, failed);
    total += failed;

    failed = 0;
    int hits[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        bsm_point a(RandomPosition()), b(RandomPosition()), c(RandomPosition());
        bsm_point x = RandomTestPoint(a, b, c);
        int rer = PointInTriangle(&a, &b, &c, &x, false);
        int cor = PointInTriangleByAreas(&a, &b, &c, &x);
        if (rer >= 0 && rer <= 8)
            ++hits[rer];
        if (rer != cor) {
            TavDebug(L"", 2, L"tri test wrong. rer=%d; cor= %d\n", rer, cor);
            LogCorners(a, b, c, x);
            ++failed;
        }
    }
    TavDebug(L"", 2, L"pt in or out test for tri %d; failed %d\n", n, failed);
    TavDebug(L"", 2, L"hit distribution:");
    for (int h : hits)
        TavDebug(L"", 2, L"%d ", h);
    TavDebug(L"", 2, L"\n");
    return total + failed;
}

// Opens the file on the first call that needs it and keeps the handle in the shared verification
// state, so later callers append to the same stream. Mode "w" discards an earlier run's file.
// After a failed open the handle stays null and the next call tries again.
FILE* bsm_util::OpenLevel2ErrorMacro()
{
    bsm::VerifyState& state = bsm::Verification();
    if (!state.macro) {
        state.macro = std::fopen("bsm_level2_errors.mac", "w");
        if (state.macro)
            TavDebug(L"BsmMesh", 2, L"All level 2 errors will be written to file bsm_level2_errors.mac\n");
    }
    return state.macro;
}

// Writes the triangle in red and, in green, one triangle for each side joined to p. The shared
// counter keeps the names distinct: with triangle 7, point 12 and counter 0 they are tcp_t_7_0,
// tcp_7_p1_12_1, tcp_7_p2_12_2 and tcp_7_p3_12_3, and the counter ends at 4.
void bsm_util::WriteErrorPlines(bsm_triangle* t, bsm_point* p)
{
    FILE* f = OpenLevel2ErrorMacro();
    if (!f || !t || !p)
        return;
    int& n = bsm::Verification().polylines;
    const bsm_point *a = t->P[0], *b = t->P[1], *c = t->P[2];
    std::fprintf(f, "EditPline \"tcp_t_%d_%d\"\n", t->id, n++);
    for (const bsm_point* v : {a, b, c})
        PlineVertex(f, *v);
    std::fprintf(f, "  ClosePline\n  NewObjColor 255 0 0 \nEndPline 1\n");
    const bsm_point* sides[3][2] = {{a, b}, {b, c}, {c, a}};
    const char* ends[3] = {"  ClosePline\n  NewObjColor 0 255 0 \nEndPline 1\n",
                           "  ClosePline\n  NewObjColor 0 255 0 \nEndPline 1 \n",
                           "  ClosePline\n  NewObjColor 0 255 0 \nEndPline 1\n"};
    for (int k = 0; k < 3; ++k) {
        std::fprintf(f, "EditPline \"tcp_%d_p%d_%d_%d\"\n", t->id, k + 1, p->id, n++);
        PlineVertex(f, *sides[k][0]);
        PlineVertex(f, *sides[k][1]);
        PlineVertex(f, *p);
        std::fputs(ends[k], f);
    }
    // Flushing after each report keeps it on disk even if the process ends abnormally later.
    std::fflush(f);
}

void bsm_util::WriteEdgePline(bsm_lineseg* inner, bsm_lineseg* outer)
{
    FILE* f = OpenLevel2ErrorMacro();
    if (!f || !inner || !outer)
        return;
    int& n = bsm::Verification().polylines;
    std::fprintf(f, "EditPline \"exe_%d_%d_%d\"\n", Id(inner->From), Id(inner->To), n++);
    for (const bsm_point* v : {inner->From, inner->To, outer->From, outer->To})
        PlineVertex(f, *v);
    std::fprintf(f, "  ClosePline\n  NewObjColor 0 0 255\nEndPline 1\n");
    std::fflush(f);
}
