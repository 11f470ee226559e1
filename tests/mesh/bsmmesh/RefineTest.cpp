#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../ProcessStateReset.h"
#include "MeshTestUtil.h"
#include "StlFixture.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_refine.h"
#include "bsmmesh/bsm_tolerance.h"
#include "ventari/IProgressMonitor.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double TotalArea(bsm_mesh& mesh)
{
    double a = 0.0;
    for (auto& e : mesh.element_list)
        a += e->GetArea();
    return a;
}

// Smallest angle in degrees over the triangles the quality refinement may
// break (the longest and middle edges not both protected).
double SmallestRefinableAngle(bsm_mesh& mesh)
{
    double worst = 180.0;
    for (auto& ref : mesh.element_list) {
        auto* t = static_cast<bsm_triangle*>(ref.get());
        bsm_lineseg *l, *m, *s;
        t->SortLineSegsByLength(l, m, s);
        if (l->IsPreservedOrFacetBoundary() && m->IsPreservedOrFacetBoundary())
            continue;
        worst = std::fmin(worst, std::acos(std::sqrt(t->SmallestAngleMeasure())) * 180.0 / kPi);
    }
    return worst;
}

// Every element is valid, each segment has one or two elements, no triangle
// folds over its neighbour and the area is what it was.
void ExpectSoundMesh(bsm_mesh& mesh, double area)
{
    for (auto& e : mesh.element_list) {
        ASSERT_TRUE(e->IsValid());
        for (int i = 0; i < 3; ++i) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            ASSERT_NE(s, nullptr);
            ASSERT_GE(s->NumElements(), 1);
            ASSERT_LE(s->NumElements(), 2);
            if (bsm_element* n = s->OtherElement(e.get())) {
                EXPECT_NE(e->LineSegSense(s), n->LineSegSense(s)) << "orientation disagrees across an edge";
            }
        }
    }
    EXPECT_NEAR(TotalArea(mesh), area, 1e-9 * area);
    EXPECT_TRUE(mesh.VerifyMesh(true, 1, false));
}

// A planar region of uneven triangles: a fan of thin triangles around a point
// near one side of a rectangle, the boundary of the rectangle preserved.
void MakeFan(bsm_mesh& mesh, int n)
{
    mesh.SetBoundingBox(-1, -1, 0, 11, 3, 0);
    bsm_facet* f = mesh.IssueFacet(2, L"fan", 0, -1);
    bsm_point* c = mesh.IssuePoint(5, 0.3, 0, true, false);
    std::vector<bsm_point*> rim;
    for (int i = 0; i <= n; ++i)
        rim.push_back(mesh.IssuePoint(10.0 * i / n, 2.0, 0, true, false));
    bsm_point* br = mesh.IssuePoint(10, 0, 0, true, false);
    bsm_point* bl = mesh.IssuePoint(0, 0, 0, true, false);
    for (int i = 0; i < n; ++i)
        mesh.IssueTriangle(c, rim[static_cast<size_t>(i + 1)], rim[static_cast<size_t>(i)], f);
    mesh.IssueTriangle(c, br, rim.back(), f);
    mesh.IssueTriangle(c, bl, br, f);
    mesh.IssueTriangle(c, rim.front(), bl, f);
}

// Real meshes: closed shells and an open part, each planar region a facet
// (so that refinement does not swap across folds of the surface).
TEST(Refine, UniformityOnRealMeshesAndAClosedSurface)
{
    for (const char* file : {"shape.stl", "sh1.stl", "sh2.stl"}) {
        bsm::ResetProcessState();
        bsm_mesh mesh(L"stl", -1);
        ASSERT_GT(meshtest::LoadStl(mesh, meshtest::ReadStlTriangles(meshtest::SampleStl(file)), true), 0) << file;
        double area = TotalArea(mesh);
        size_t before = mesh.element_list.size();
        double ratio = mesh.MaxMeanEdgeLengthRatio();
        ASSERT_GT(ratio, 3.0) << file;
        EXPECT_TRUE(mesh.RefineForUniformity(3.0, 0)) << file;
        EXPECT_LT(mesh.MaxMeanEdgeLengthRatio(), 3.0) << file;
        EXPECT_GT(mesh.element_list.size(), before);
        ExpectSoundMesh(mesh, area);
    }
}

TEST(Refine, UniformityStopsAtOnceBelowTheTargetAndAtTheGrowthLimit)
{
    bsm_mesh mesh(L"fan", -1);
    MakeFan(mesh, 12);
    double ratio = mesh.MaxMeanEdgeLengthRatio();
    size_t before = mesh.element_list.size();
    EXPECT_TRUE(mesh.RefineForUniformity(ratio + 0.01, 0));
    EXPECT_EQ(mesh.element_list.size(), before);

    meshtest::LogCapture log({L""});
    EXPECT_TRUE(mesh.RefineForUniformity(1.05, 60));
    EXPECT_GT(mesh.element_list.size(), 60u);
    EXPECT_TRUE(log.Has(L"Growth limit has been reached\n"));

    bsm_mesh rect(L"r", -1);
    meshtest::MakeUnitRectangle(rect);
    EXPECT_FALSE(rect.RefineForUniformity(1.0, 0));
    EXPECT_FALSE(rect.RefineForQuality(30, 10, 0));
    EXPECT_EQ(rect.element_list.size(), 1u);
}

TEST(Refine, QualityBringsEveryRefinableTriangleToTheAngle)
{
    bsm_mesh fan(L"fan", -1);
    MakeFan(fan, 24);
    for (bsm_lineseg* s = fan.FirstLineSeg(); s; s = fan.NextLineSeg(s))
        if (s->IsFacetBoundary())
            s->preserved_a = 1;
    double area = TotalArea(fan);
    ASSERT_LT(SmallestRefinableAngle(fan), 10.0);
    EXPECT_TRUE(fan.RefineForQuality(25.0, 10.0, 0));
    EXPECT_GE(SmallestRefinableAngle(fan), 25.0);
    ExpectSoundMesh(fan, area);

    // Real meshes with slivers on their planar faces (each with the MinD of
    // its own box).
    for (const char* file : {"shape.stl", "sh1.stl"}) {
        bsm::ResetProcessState();
        bsm_mesh part(L"part", -1);
        ASSERT_GT(meshtest::LoadStl(part, meshtest::ReadStlTriangles(meshtest::SampleStl(file)), true), 0);
        area = TotalArea(part);
        double cos2 = std::pow(std::cos(15.0 * kPi / 180), 2);
        std::vector<std::unique_ptr<bsm_triangle>> bad;
        CollectBadTriangles(part, bad, cos2, 10.0, nullptr);
        ASSERT_GT(bad.size(), 20u) << file;
        EXPECT_TRUE(part.RefineForQuality(15.0, 10.0, 0)) << file;
        bad.clear();
        CollectBadTriangles(part, bad, cos2, 10.0, nullptr);
        EXPECT_EQ(bad.size(), 0u) << file;
        ExpectSoundMesh(part, area);
    }
}

// The bands of pieces for a protected edge, by the angle opposite it.
// A progress monitor sees the messages and can stop the refinement.
TEST(Refine, ProgressMonitorReportsAndAborts)
{
    struct Monitor : IProgressMonitor {
        std::vector<AString> major;
        int progressCalls = 0;
        bool abort = false;
        void SetMajorMessage(const AString& t) override { major.push_back(t); }
        void SetProgress(int) override { ++progressCalls; }
        bool CheckForAbort() override { return abort; }
    } monitor;
    bsm_mesh mesh(L"fan", -1);
    MakeFan(mesh, 12);
    mesh.SetProgressMonitor(&monitor);
    EXPECT_TRUE(mesh.RefineForUniformity(2.0, 0));
    ASSERT_FALSE(monitor.major.empty());
    EXPECT_EQ(monitor.major.front(), L"Refining for uniformity. Target MaxEdgeLen/MeanEdgeLen= 2.000000\n");
    EXPECT_GT(monitor.progressCalls, 0);
    monitor.abort = true;
    size_t before = mesh.element_list.size();
    EXPECT_FALSE(mesh.RefineForUniformity(1.01, 0));
    EXPECT_TRUE(mesh.RefineForQuality(40.0, 10.0, 0)); // an abort ends quality refinement with true
    EXPECT_EQ(mesh.element_list.size(), before);
}

TEST(Refine, PiecesOfAProtectedEdgeByTheOppositeAngle)
{
    struct Case {
        double angleDeg;
        int pieces;
    };
    const Case cases[] = {{90, 2}, {120, 2}, {121, 3}, {134.9, 3}, {135, 4}, {150, 5}, {164.9, 5}, {165, 6}, {175, 6}};
    for (const Case& c : cases) {
        bsm_mesh mesh(L"m", -1);
        mesh.SetBoundingBox(-2, -1, 0, 2, 2, 0);
        // Apex above the middle of the edge (-1, 0)-(1, 0) with the given angle.
        double h = 1.0 / std::tan(c.angleDeg * kPi / 360.0);
        auto* a = mesh.IssuePoint(-1, 0, 0, true, false);
        auto* b = mesh.IssuePoint(1, 0, 0, true, false);
        auto* o = mesh.IssuePoint(0, h, 0, true, false);
        mesh.IssueTriangle(a, b, o, mesh.IssueFacet(2, L"f", 0, -1));
        EXPECT_EQ(PiecesForProtectedEdge(mesh.FindLineSeg(a, b)), c.pieces) << c.angleDeg;
    }
}

TEST(Refine, BadTriangleRules)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, 0, 11, 11, 0);
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    // Right triangle with legs 10 and 10 * tan(20 deg): smallest angle 20 degrees.
    double leg = 10.0 * std::tan(20.0 * kPi / 180.0);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(10, 0, 0, true, false);
    auto* c = mesh.IssuePoint(10, leg, 0, true, false);
    auto* t = mesh.IssueTriangle(a, b, c, f);
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        s->preserved_a = 0;
    // All edges of a lone triangle are facet boundaries: never bad.
    bsm_bad_triangle_counts counts;
    double at20 = std::pow(std::cos(20.0 * kPi / 180.0), 2);
    EXPECT_FALSE(IsBadTriangle(t, nullptr, at20, 10.0, counts));
    EXPECT_EQ(counts.allProtected, 1);

    // Give it neighbours on the longest and shortest edges so that only its
    // middle edge is a boundary.
    auto* d = mesh.IssuePoint(3, 8, 0, true, false);
    auto* e = mesh.IssuePoint(11, 1, 0, true, false);
    mesh.IssueTriangle(a, c, d, f);
    mesh.IssueTriangle(b, e, c, f);
    counts = bsm_bad_triangle_counts();
    double just = std::pow(std::cos(20.0 * kPi / 180.0 + 1e-9), 2); // bound a hair above 20 degrees
    EXPECT_TRUE(IsBadTriangle(t, nullptr, just, 10.0, counts)) << "smallest angle at the bound is bad";
    EXPECT_FALSE(IsBadTriangle(t, nullptr, std::pow(std::cos(19.0 * kPi / 180.0), 2), 10.0, counts));
    EXPECT_EQ(counts.good, 1);
    EXPECT_FALSE(IsBadTriangle(t, f, just, 10.0, counts)); // on the skipped facet
    // Altitude 2 x area / longest = about 3.4: not above MinD x ratio for a huge ratio.
    EXPECT_FALSE(IsBadTriangle(t, nullptr, just, 1e9, counts));
    EXPECT_EQ(counts.smallAltitude, 1);
    // Longest and middle protected: never bad.
    mesh.FindLineSeg(a, c)->preserved_a = 1;
    EXPECT_FALSE(IsBadTriangle(t, nullptr, just, 10.0, counts));
    EXPECT_EQ(counts.twoProtected, 1);
}

TEST(Refine, ListBreakingSkipsGoneTrianglesAndFailuresEndPasses)
{
    bsm_mesh mesh(L"fan", -1);
    MakeFan(mesh, 8);
    bsm_point* x = mesh.FirstPoint(); // the fan's centre and two points of its rim that no triangle joins
    bsm_point* y = mesh.NextPoint(x);
    bsm_point* z = mesh.NextPoint(mesh.NextPoint(y));
    bsm_triangle gone(x, y, z);
    std::vector<bsm_triangle*> list{&gone};
    meshtest::LogCapture log({L""});
    EXPECT_TRUE(mesh.BreakTriangleList(list, 0, true));
    EXPECT_TRUE(log.Has(L"Finished refining the given list of tris. nadptri=1 nadptri_used=1 nfail=0 nsucc=0 "
                        L"nskipped=1 nelem=11 limit=0. ListUsage= 100.000000 percent.\n"));

    // Every edge locked: each break fails without changing the mesh.
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        s->preserved_b = 1;
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        if (!s->IsFacetBoundary())
            s->preserved_b = 0, s->preserved_a = 0;
    // Lock the longest edges of the thin triangles only.
    for (auto& e : mesh.element_list) {
        bsm_lineseg *l, *m, *s;
        static_cast<bsm_triangle*>(e.get())->SortLineSegsByLength(l, m, s);
        l->preserved_b = 1;
    }
    int count = mesh.change_count;
    EXPECT_FALSE(mesh.RefineForQuality(25, 10, 0));
    EXPECT_EQ(mesh.change_count, count);
    std::vector<bsm_facet*> facets{mesh.facet_list.front().get()};
    EXPECT_FALSE(mesh.RefineFacetForQuality(facets[0], 25, 10, 0));
    EXPECT_TRUE(mesh.RefineFacetListForQuality(facets, 25, 10, 0));
    EXPECT_EQ(mesh.change_count, count);
}

TEST(Refine, RecordsItsLine)
{
    meshtest::ScratchDir dir;
    meshtest::ScopedEnv env("BSMMESH_RECORD", "ref");
    bsm_mesh mesh(L"fan", -1);
    MakeFan(mesh, 6);
    mesh.RefineForUniformity(2.5, 0);
    mesh.skip_outer_facet = true;
    mesh.RefineForQuality(20, 0, 500);
    std::ifstream in("ref_1.loops");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("COMMAND_refine uniformity 2.5 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("COMMAND_refine quality 20 0 1 500\n"), std::string::npos) << text;
}

} // namespace
