#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SdrMesh/SdrIntersectionScreen.h"
#include "SdrMesh/SdrMesh.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "SdrTestSupport.h"

namespace {

// A 6 x 6 grid in z = 0 with random triangles and segments through and
// around it, vertices just off its triangles (near a side, near the plane),
// an edge across the whole mesh and a zero-area triangle.
struct CrowdedMesh {
    SdrMesh mesh{L"crowded"};
    std::mt19937 rng;
    explicit CrowdedMesh(unsigned seed) : rng(seed)
    {
        mesh.SetBoundingBox(-2, -2, -2, 8, 8, 2);
        sdrtest::MakeGrid(mesh, 6, 6);
        SdrFacet* f = SdrAsFacet(mesh.IssueFacet(3, L"loose", 0, -1));
        std::uniform_real_distribution<double> u(0.0, 6.0), s(-0.8, 0.8), z(-0.6, 0.6);
        std::uniform_real_distribution<double> tiny(-2e-6, 2e-6);
        for (int i = 0; i < 30; ++i) {
            const double x = u(rng), y = u(rng), h = z(rng);
            SdrVertex* a = V(x, y, h);
            const double bz = s(rng), by = s(rng), bx = s(rng);
            SdrVertex* b = V(x + bx, y + by, h + bz);
            const double cz = s(rng), cy = s(rng), cx = s(rng);
            SdrVertex* c = V(x + cx, y + cy, h + cz);
            mesh.IssueTriangle(a, b, c, f);
        }
        for (int i = 0; i < 30; ++i) {
            const double x = u(rng), y = u(rng);
            const double z1 = z(rng), dy = s(rng), dx = s(rng);
            SdrVertex* end = V(x + dx, y + dy, z1);
            mesh.IssueLineSeg(V(x, y, z(rng)), end);
        }
        // Vertices within the catch distance of the grid, on and off its sides.
        for (int i = 0; i < 20; ++i) {
            const double x = i % 2 ? std::floor(u(rng)) + 0.5 : u(rng), y = std::floor(u(rng)) + tiny(rng);
            SdrVertex* end = V(x + 0.1, y + 0.3, 0.4);
            mesh.IssueLineSeg(V(x, y, tiny(rng)), end);
        }
        mesh.IssueLineSeg(V(-1, -1, 0.05), V(7, 7, -0.05));
        mesh.IssueTriangle(V(1.25, 3.5, 0.1), V(1.5, 3.5, 0.1), V(1.75, 3.5, 0.1), f);
    }
    SdrVertex* V(double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); }
};

// Elements just touching, just apart and a little farther apart, at gaps
// from a fraction of the point tolerance to well past the screen's own
// margin: above and beside a 3 x 3 grid in z = 0, steep and shallow segments
// ending over its triangles, over its corners and beyond its border, segments
// along and across its edges in and above its plane, and a sliver triangle
// with a very sharp corner among segments.
struct NearMissMesh {
    SdrMesh mesh{L"near"};
    explicit NearMissMesh(double scale)
    {
        mesh.SetBoundingBox(-2 * scale, -2 * scale, -2 * scale, 5 * scale, 5 * scale, 2 * scale);
        sdrtest::Grid g = sdrtest::MakeGrid(mesh, 3, 3);
        for (int j = 0; j <= 3; ++j)
            for (int i = 0; i <= 3; ++i)
                mesh.MovePoint(g.At(i, j), i * scale, j * scale, 0, true);
        SdrFacet* f = SdrAsFacet(mesh.IssueFacet(3, L"loose", 0, -1));
        const double d = bsm::MinD;
        int k = 0;
        for (double gap : {0.0, 0.5 * d, d, 2 * d, 5 * d, 1e-7, 1e-6, 1e-5, 1e-3}) {
            const double o = 0.013 * ++k; // keeps the elements of each gap apart
            auto seg = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
                mesh.IssueLineSeg(V(x0 * scale, y0 * scale, z0 * scale), V(x1 * scale, y1 * scale, z1 * scale));
            };
            const double h = gap / scale;
            seg(0.3 + o, 0.4, h, 0.5 + o, 0.2, 0.7);        // steep, ending over a triangle
            seg(1.0 + o, 1.1, h, 1.9 + o, 1.2, h + 1e-4);  // shallow, over a triangle
            seg(2.0, 1.0 + o, h, 2.4, 1.6 + o, 0.5);        // ending over a grid corner's line
            seg(-h, 0.5 + o, 0.0, -0.6, 0.5 + o, 0.4);      // rising beyond the border
            seg(0.2 + o, -h, 0.0, 0.8 + o, -h, 0.0);        // along a border edge, in the plane
            seg(1.2 + o, 2.0, h, 1.7 + o, 2.0, h);          // along an edge, above it
            seg(2.5, 0.1 + o, h, 2.5, 0.9 + o, h);          // across edges, above them
            seg(0.1, 3.0 + h, 0.0, 0.5 + o, 3.0 + h, 0.3);  // beyond the top border, rising
            // A sliver whose sharpest corner points at a segment end.
            mesh.IssueTriangle(V((3.5 + o) * scale, 1.0 * scale, 0.5 * scale),
                               V((4.5 + o) * scale, 1.0 * scale, 0.5 * scale),
                               V((4.5 + o) * scale, (1.0 + 2e-5) * scale, 0.5 * scale), f);
            seg(3.5 + o - h, 1.0, 0.5, 3.0 + o, 1.2, 0.6);
            seg(3.5 + o - h, 1.0 + 1e-6, 0.5 + h, 3.0 + o, 0.8, 0.5);
        }
    }
    SdrVertex* V(double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); }
};

// The count (which screens the triangles and edges) records exactly what the
// collectors record when run on every triangle and edge, in the same order.
// Returns the number of records.
int ExpectTheCountRecordsWhatTheCollectorsRecord(SdrMesh& mesh, double tol, double catchTol)
{
    SdrStack<SdrPieRecord> pie, pieAll;
    SdrStack<SdrEeiRecord> eei, eeiAll;
    SdrStack<SdrTeiRecord> tei, teiAll;
    const int n = mesh.CountIntersections(pie, eei, tei, tol, catchTol);
    mesh.CollectAllTriangleIntersections(pieAll, teiAll, tol, catchTol);
    mesh.CollectEdgeEdgeIntersections(eeiAll, tol, catchTol, false);
    EXPECT_EQ(n, pieAll.Count() + eeiAll.Count() + teiAll.Count());
    EXPECT_EQ(pie.Count(), pieAll.Count());
    EXPECT_EQ(tei.Count(), teiAll.Count());
    EXPECT_EQ(eei.Count(), eeiAll.Count());
    if (pie.Count() != pieAll.Count() || tei.Count() != teiAll.Count() || eei.Count() != eeiAll.Count())
        return n;
    for (int i = 0; i < pie.Count(); ++i) {
        EXPECT_EQ(pie[i].point, pieAll[i].point);
        EXPECT_EQ(pie[i].vertex0, pieAll[i].vertex0);
        EXPECT_EQ(pie[i].vertex2, pieAll[i].vertex2);
    }
    for (int i = 0; i < tei.Count(); ++i) {
        EXPECT_EQ(tei[i].from, teiAll[i].from);
        EXPECT_EQ(tei[i].to, teiAll[i].to);
        EXPECT_EQ(tei[i].vertex1, teiAll[i].vertex1);
        EXPECT_EQ(tei[i].kind, teiAll[i].kind);
        EXPECT_EQ(tei[i].position, teiAll[i].position);
    }
    for (int i = 0; i < eei.Count(); ++i) {
        EXPECT_EQ(eei[i].vertex1, eeiAll[i].vertex1);
        EXPECT_EQ(eei[i].from, eeiAll[i].from);
        EXPECT_EQ(eei[i].to, eeiAll[i].to);
        EXPECT_EQ(eei[i].position, eeiAll[i].position);
    }
    return n;
}

const struct {
    double tol, catchTol;
} kTolerances[] = {{1e-12, 1e-6}, {0.0, 0.0}, {1e-10, 1e-10}, {1e-6, 1e-2}, {1e-16, 1e-16}};

TEST(SdrIntersectionScreen, TheCountRecordsWhatTheCollectorsRecordOnEverything)
{
    int records = 0;
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (const auto& t : kTolerances) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " tol " << t.tol << " catch " << t.catchTol);
            CrowdedMesh m(seed);
            records += ExpectTheCountRecordsWhatTheCollectorsRecord(m.mesh, t.tol, t.catchTol);
        }
    // The scenes are crowded enough to give records of every kind.
    EXPECT_GT(records, 100);
}

// The same at the edge of contact, at the unit scale and far from it.
TEST(SdrIntersectionScreen, TheCountRecordsWhatTheCollectorsRecordNearContact)
{
    int records = 0;
    for (double scale : {1.0, 1e-3, 1e3})
        for (const auto& t : kTolerances) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " tol " << t.tol << " catch " << t.catchTol);
            NearMissMesh m(scale);
            records += ExpectTheCountRecordsWhatTheCollectorsRecord(m.mesh, t.tol, t.catchTol);
        }
    EXPECT_GT(records, 100);
}

// What an earlier search with a larger catch distance found nothing for, a
// search with the same point tolerance and a smaller catch distance finds
// nothing for either (the verification passes over such triangles and
// edges): element by element, the records only grow with the catch distance.
TEST(SdrIntersectionScreen, RecordsOnlyGrowWithTheCatchDistance)
{
    int grew = 0;
    for (double scale : {1.0, 1e-3, 1e3})
        for (double tol : {1e-16, 1e-12}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " tol " << tol);
            NearMissMesh m(scale);
            std::vector<int> last;
            for (double catchTol : {tol, 1e-12, 1e-10, 1e-8, 1e-6}) {
                if (catchTol < tol)
                    continue;
                std::vector<int> counts;
                SdrStack<SdrPieRecord> pie;
                SdrStack<SdrTeiRecord> tei;
                SdrStack<SdrEeiRecord> eei;
                for (SdrTriangle* t = m.mesh.FirstTriangle(); t; t = m.mesh.NextTriangle(t)) {
                    pie.Empty();
                    tei.Empty();
                    m.mesh.CollectTriangleIntersections(t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), pie, tei,
                                                        tol, catchTol, false);
                    counts.push_back(pie.Count() + tei.Count());
                }
                for (SdrEdge* e = m.mesh.FirstEdge(); e; e = m.mesh.NextEdge(e)) {
                    eei.Empty();
                    m.mesh.CollectSegmentEdgeIntersections(e->GetFromVertex(), e->GetToVertex(), eei, tol, catchTol,
                                                           false);
                    counts.push_back(eei.Count());
                }
                for (size_t i = 0; i < last.size(); ++i) {
                    EXPECT_FALSE(last[i] > 0 && counts[i] == 0) << "element " << i << " catch " << catchTol;
                    grew += last[i] == 0 && counts[i] > 0;
                }
                last = counts;
            }
        }
    // The gaps lie between the catch distances: elements clear at one are not at the next.
    EXPECT_GT(grew, 10);
}

// Screening every edge's pairs at once answers for each edge what the screen
// answers edge by edge, and an edge it clears gets no record from the
// collector, in crowded scenes and at the edge of contact.
TEST(SdrIntersectionScreen, ScreeningEveryEdgeAtOnceAnswersAsEdgeByEdge)
{
    int cleared = 0, kept = 0;
    auto expectSameAnswers = [&](SdrMesh& mesh, double tol, double catchTol) {
        SdrIntersectionScreen plain(mesh, tol, catchTol), all(mesh, tol, catchTol);
        all.ScreenEveryEdge();
        for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e)) {
            const bool may = all.EdgeMayIntersect(e);
            EXPECT_EQ(may, plain.EdgeMayIntersect(e));
            SdrStack<SdrEeiRecord> eei;
            mesh.CollectSegmentEdgeIntersections(e->GetFromVertex(), e->GetToVertex(), eei, tol, catchTol, false);
            EXPECT_TRUE(may || eei.Count() == 0);
            (may ? kept : cleared) += 1;
        }
    };
    for (const auto& t : kTolerances) {
        SCOPED_TRACE(testing::Message() << "tol " << t.tol << " catch " << t.catchTol);
        for (unsigned seed = 1; seed <= 2; ++seed) {
            CrowdedMesh m(seed);
            expectSameAnswers(m.mesh, t.tol, t.catchTol);
        }
        for (double scale : {1.0, 1e-3, 1e3}) {
            NearMissMesh m(scale);
            expectSameAnswers(m.mesh, t.tol, t.catchTol);
        }
    }
    EXPECT_GT(cleared, 100);
    EXPECT_GT(kept, 100);
}

// A segment that leaves the plane of a triangle at a point beyond it, and
// whose shadow in the plane reaches a corner of the triangle, is cleared by
// the screen's own tests, without the collector's triangle-segment test.
TEST(SdrIntersectionScreen, ASegmentRisingBesideACornerIsClearedWithoutTheCollector)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(-1, -1, -1, 3, 3, 1);
    auto v = [&](double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); };
    SdrFacet* f = SdrAsFacet(mesh.IssueFacet(3, L"f", 0, -1));
    SdrVertex *a = v(1, 0.75, 0.25), *b = v(1, 0.25, 0.25), *c = v(0, 0.25, 0.25);
    mesh.IssueTriangle(a, b, c, f);
    mesh.IssueLineSeg(v(0, 0.75, 0.25), v(1, 0.75, 0.75));
    SdrIntersectionScreen screen(mesh, 1e-16, 1e-16);
    const long before = IntersectTriangleSegmentCount();
    EXPECT_FALSE(screen.TriangleMayIntersect(a, b, c));
    EXPECT_EQ(IntersectTriangleSegmentCount(), before);
}

TEST(SdrIntersectionScreen, ItLetsThroughWhatItCannotJudge)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(-1, -1, -1, 3, 3, 1);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 2, 2);
    SdrIntersectionScreen screen(mesh, 1e-12, 1e-6);
    ASSERT_TRUE(screen.Usable());
    // A clean grid: nothing can be recorded for its triangles and edges.
    EXPECT_FALSE(screen.TriangleMayIntersect(g.At(0, 0), g.At(1, 0), g.At(1, 1)));
    EXPECT_FALSE(screen.EdgeMayIntersect(mesh.FindEdge(g.At(0, 0), g.At(1, 0))));
    // A zero-area triangle always gets its record, and a missing corner is
    // left to the collectors.
    EXPECT_TRUE(screen.TriangleMayIntersect(g.At(0, 0), g.At(1, 0), g.At(2, 0)));
    EXPECT_TRUE(screen.TriangleMayIntersect(g.At(0, 0), nullptr, g.At(1, 1)));
    // Tolerances that are not numbers leave the screen unused.
    SdrIntersectionScreen unusable(mesh, std::nan(""), 1e-6);
    EXPECT_FALSE(unusable.Usable());
    EXPECT_TRUE(unusable.TriangleMayIntersect(g.At(0, 0), g.At(1, 0), g.At(1, 1)));
}

} // namespace
