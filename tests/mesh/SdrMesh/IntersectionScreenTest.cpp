#include <gtest/gtest.h>

#include <random>

#include "SdrMesh/SdrIntersectionScreen.h"
#include "SdrMesh/SdrMesh.h"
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
            SdrVertex* b = V(x + s(rng), y + s(rng), h + s(rng));
            SdrVertex* c = V(x + s(rng), y + s(rng), h + s(rng));
            mesh.IssueTriangle(a, b, c, f);
        }
        for (int i = 0; i < 30; ++i) {
            const double x = u(rng), y = u(rng);
            mesh.IssueLineSeg(V(x, y, z(rng)), V(x + s(rng), y + s(rng), z(rng)));
        }
        // Vertices within the catch distance of the grid, on and off its sides.
        for (int i = 0; i < 20; ++i) {
            const double x = i % 2 ? std::floor(u(rng)) + 0.5 : u(rng), y = std::floor(u(rng)) + tiny(rng);
            mesh.IssueLineSeg(V(x, y, tiny(rng)), V(x + 0.1, y + 0.3, 0.4));
        }
        mesh.IssueLineSeg(V(-1, -1, 0.05), V(7, 7, -0.05));
        mesh.IssueTriangle(V(1.25, 3.5, 0.1), V(1.5, 3.5, 0.1), V(1.75, 3.5, 0.1), f);
    }
    SdrVertex* V(double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); }
};

// The count (which screens the triangles and edges) records exactly what the
// collectors record when run on every triangle and edge, in the same order.
TEST(SdrIntersectionScreen, TheCountRecordsWhatTheCollectorsRecordOnEverything)
{
    const struct {
        double tol, catchTol;
    } tolerances[] = {{1e-12, 1e-6}, {0.0, 0.0}, {1e-10, 1e-10}, {1e-6, 1e-2}};
    int records = 0;
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (const auto& t : tolerances) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " tol " << t.tol << " catch " << t.catchTol);
            CrowdedMesh m(seed);
            SdrStack<SdrPieRecord> pie, pieAll;
            SdrStack<SdrEeiRecord> eei, eeiAll;
            SdrStack<SdrTeiRecord> tei, teiAll;
            const int n = m.mesh.CountIntersections(pie, eei, tei, t.tol, t.catchTol);
            m.mesh.CollectAllTriangleIntersections(pieAll, teiAll, t.tol, t.catchTol);
            m.mesh.CollectEdgeEdgeIntersections(eeiAll, t.tol, t.catchTol, false);
            EXPECT_EQ(n, pieAll.Count() + eeiAll.Count() + teiAll.Count());
            ASSERT_EQ(pie.Count(), pieAll.Count());
            ASSERT_EQ(tei.Count(), teiAll.Count());
            ASSERT_EQ(eei.Count(), eeiAll.Count());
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
            records += n;
        }
    // The scenes are crowded enough to give records of every kind.
    EXPECT_GT(records, 100);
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
