// Repair of the errors that model analysis finds: incompatibly faceted face
// pairs (small hand-made pairs and boxes faceted by the real kernel), a sliver
// in a self-intersecting face, the driver's switches and its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "../../mesh/ProcessStateReset.h"
#include "../ModelFixture.h"
#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/FacePairStitcher.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrModelRepair.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SheetFixture.h"
#include "StitcherTestSupport.h"
#include "threadlib/cmu_text_error.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::BodyPtr;
using stitchtest::LogCapture;
using stitchtest::Raw;

using sheettest::AddSheet;
using sheettest::Area;
using sheettest::DiagonalSquare;
using sheettest::ModelTriangles;
using sheettest::P;

// Two coplanar faces of different bodies over the same square, one split by
// the other diagonal: the crossing diagonals are swapped into one.
TEST(FacePairStitcher, CrossingDiagonalsAreSwappedIntoOne)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 3}, {1, 2, 3}});
    ASSERT_NE(ModelTriangles(f1->GetBody()), ModelTriangles(f2->GetBody()));
    LogCapture log;
    FacePairStitcher s(f1, f2, &m);
    EXPECT_TRUE(s.TransformAndStitch());
    EXPECT_EQ(ModelTriangles(f1->GetBody()), ModelTriangles(f2->GetBody()));
    EXPECT_DOUBLE_EQ(Area(f2->GetBody()), 4.0);
    EXPECT_TRUE(log.Contains("TAS::CBF TriIntersectionCounts: 90deg 0,  0 0 0   0 0 0 0  4 0deg"));
}

// A vertex of one face in the middle of the other face's diagonal (a hanging
// node of the pair) is inserted into that diagonal: both faces end with the
// same four triangles.
TEST(FacePairStitcher, HangingNodeIsInsertedIntoTheOtherFacesEdge)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}},
                           {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    LogCapture log;
    FacePairStitcher s(f1, f2, &m);
    s.TransformAndStitch();
    EXPECT_EQ(ModelTriangles(f1->GetBody()), ModelTriangles(f2->GetBody()));
    EXPECT_EQ(f1->GetBody()->NumTriangles(), 4);
    EXPECT_DOUBLE_EQ(Area(f1->GetBody()), 4.0);
    EXPECT_TRUE(f1->GetBody()->BodyMeshIsOK(false, false, 0, false));
    EXPECT_TRUE(log.Contains("TAS::BECP Pass 0 Found 1 UpE with BPT"));
}

// Vertices along a long diagonal that one triangle spans alone are each found
// once (also where the edge's search pieces meet) and inserted into it.
TEST(HangingNodes, EveryNodeOfALongEdgeIsFoundOnceAndInserted)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    const int n = 200;
    std::vector<P> pts{{-8, -8, 0}, {8, -8, 0}, {-8, 8, 0}};
    std::vector<std::array<int, 3>> tris{{0, 1, 3 + n - 2}};
    for (int k = 1; k < n; ++k) {
        const double t = -8.0 + 16.0 * k / n;
        pts.push_back({t, t, 0});
    }
    pts.push_back({8, 8, 0});
    tris[0][2] = static_cast<int>(pts.size()) - 1;
    // The chain of diagonal points, fanned to the corner above it.
    for (int k = 0; k < n; ++k) {
        const int a = k == 0 ? 0 : 2 + k, b = k + 1 == n ? static_cast<int>(pts.size()) - 1 : 3 + k;
        tris.push_back({a, b, 2});
    }
    SdrFace* face = AddSheet(m, 1, pts, tris);
    SdrBody* body = face->GetBody();
    std::vector<SdrHangingNode> list;
    CollectHangingNodes(body->GetMesh(), list, 1e-12, 1e-12);
    std::set<SdrVertex*> found;
    for (const SdrHangingNode& h : list)
        found.insert(h.point);
    EXPECT_EQ(list.size(), static_cast<size_t>(n - 1));
    EXPECT_EQ(found.size(), static_cast<size_t>(n - 1));
    EXPECT_TRUE(SdrFixHangingNodes(body, 1e-12, 1e-12));
    EXPECT_EQ(body->NumTriangles(), 2 * n);
    EXPECT_NEAR(Area(body), 256.0, 1e-9);
    CollectHangingNodes(body->GetMesh(), list, 1e-12, 1e-12);
    EXPECT_TRUE(list.empty());
}

// A fan of slivers on one edge whose far corners lie on one line: the edge
// of each from the fan's corner holds the far corners of all the shorter
// ones, n(n-1)/2 hanging nodes, whose fixing would make the square of the
// triangles (an STL file of 2000 such took minutes). Up to four nodes a
// triangle, or 10,000, they are fixed; beyond that nothing is split and the
// fix answers false.
TEST(HangingNodes, AFixThatWouldSquareTheTrianglesIsNotStarted)
{
    for (const int n : {20, 200}) {
        SCOPED_TRACE(n);
        SdrModel m;
        modeltest::SetUpModel(m);
        std::vector<P> pts{{0, 0, 0}, {8, 0, 0}};
        std::vector<std::array<int, 3>> tris;
        for (int k = 1; k <= n; ++k) {
            pts.push_back({8, 0.02 * k, 0});
            tris.push_back({0, 1, k + 1});
        }
        SdrBody* body = AddSheet(m, 1, pts, tris)->GetBody();
        std::vector<SdrHangingNode> list;
        CollectHangingNodes(body->GetMesh(), list, 1e-12, 1e-12);
        EXPECT_EQ(list.size(), static_cast<size_t>(n * (n - 1) / 2));
        const bool fixable = n * (n - 1) / 2 <= 10000;
        EXPECT_EQ(SdrFixHangingNodes(body, 1e-12, 1e-12), fixable);
        if (fixable) {
            CollectHangingNodes(body->GetMesh(), list, 1e-12, 1e-12);
            EXPECT_TRUE(list.empty());
        } else {
            EXPECT_EQ(body->NumTriangles(), n);
        }
    }
}

// A long edge slanted across all three axes: the vertices within the
// tolerance of it are found, each once, and none of those just beyond the
// tolerance or on its line past its ends.
TEST(HangingNodes, OnlyNodesWithinTheToleranceOfASlantedEdgeAreFound)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    // The edge (-8,-8,-8)-(8,8,8) of one triangle; small triangles across it,
    // each in a plane square to it, with one corner near its line.
    std::vector<P> pts{{-8, -8, -8}, {8, 8, 8}, {8, -8, 0}};
    std::vector<std::array<int, 3>> tris{{0, 1, 2}};
    const double w[3] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0}; // square to the edge
    std::set<std::array<double, 3>> near;
    auto crossing = [&](double t, double off) {
        const int i = static_cast<int>(pts.size());
        const P p{t + off * w[0], t + off * w[1], t + off * w[2]};
        pts.push_back(p);
        pts.push_back({p.x + 0.2, p.y - 0.2, p.z});
        pts.push_back({p.x + 0.1, p.y + 0.1, p.z - 0.2});
        tris.push_back({i, i + 1, i + 2});
        return p;
    };
    const int n = 60;
    for (int k = 0; k < n; ++k) {
        const double t = -8.0 + 16.0 * (k + 0.5) / n;
        const P p = crossing(t, k % 3 == 0 ? 3e-6 : 3e-7); // every third one beyond the tolerance
        if (k % 3 != 0)
            near.insert({p.x, p.y, p.z});
    }
    crossing(-8.5, 0.0); // on the line, past either end
    crossing(8.5, 0.0);
    SdrBody* body = AddSheet(m, 1, pts, tris)->GetBody();
    std::vector<SdrHangingNode> list;
    CollectHangingNodes(body->GetMesh(), list, 1e-12, 1e-12);
    std::set<std::array<double, 3>> found;
    for (const SdrHangingNode& h : list) {
        EXPECT_EQ(std::min(h.from->x(), h.to->x()), -8.0);
        EXPECT_EQ(std::max(h.from->x(), h.to->x()), 8.0);
        found.insert({h.point->x(), h.point->y(), h.point->z()});
    }
    EXPECT_EQ(list.size(), near.size());
    EXPECT_EQ(found, near);
}

// Faces that cross at 90 degrees are refused before anything changes.
TEST(FacePairStitcher, SteepCrossingIsRefusedUnchanged)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{1, 0, -1}, {1, 2, -1}, {1, 2, 1}, {1, 0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    const int before = m.GetChangeCount();
    LogCapture log;
    FacePairStitcher s(f1, f2, &m);
    EXPECT_FALSE(s.TransformAndStitch());
    EXPECT_EQ(m.GetChangeCount(), before);
    EXPECT_TRUE(log.Contains("30 degree or larger intersections found. Cant Fix it"));
    EXPECT_FALSE(FacePairStitcher(f2, nullptr, &m).TransformAndStitch());
}

// Deviation and edge lengths of a face; a face without cofacets has -1 for both.
TEST(FacePairStitcher, FaceMeasures)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    SdrFace* f = DiagonalSquare(m, 1);
    EXPECT_DOUBLE_EQ(FacePairStitcher::MinEdgeLengthSquared(f), 4.0);
    EXPECT_DOUBLE_EQ(FacePairStitcher::MaxDeviationOfFace(f, &m), 0.0);
    f->FirstCofacet()->mFacet->SetMaxDeviation(0.01);
    EXPECT_DOUBLE_EQ(FacePairStitcher::MaxDeviationOfFace(f, &m), 0.01 + 10 * m.GetStitchMinD());
    SdrFace* bare = SdrModelMaker::CreateFace(99, f->GetBody());
    EXPECT_EQ(FacePairStitcher::MaxDeviationOfFace(bare, &m), -1.0);
    EXPECT_EQ(FacePairStitcher::MinEdgeLengthSquared(bare), -1.0);
}

// AcpTolRatio: a value above 0 replaces 0.1; 0, negative or unreadable keeps it.
TEST(FacePairStitcher, AlignmentRatio)
{
    struct Case {
        const char* value;
        double ratio;
    } cases[] = {{"0.2", 0.2}, {"0", 0.1}, {"-1", 0.1}, {"abc", 0.1}, {nullptr, 0.1}};
    for (const Case& c : cases) {
        SdrStitcher().acpTolRatioSqr.reset();
        SdrStitcher().acpTolRatio = 0.1;
        std::optional<ScopedEnv> env;
        if (c.value)
            env.emplace("AcpTolRatio", c.value);
        EXPECT_NEAR(SdrGetAcpTolRatioSqr(), c.ratio * c.ratio, 1e-15) << (c.value ? c.value : "unset");
    }
}

// A sheet with a zero-area sliver (B, A, M) whose apex M lies on the edge AB:
// the self-intersecting face repair inserts M into AB; the sliver goes and
// the area stays.
SdrFace* SliverSheet(SdrModel& m)
{
    //                   A          B          C          D          M          E
    return AddSheet(m, 1, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {1, -1, 0}},
                    {{0, 1, 2}, {0, 2, 3}, {1, 0, 4}, {0, 5, 4}, {4, 5, 1}});
}

// A folded edge: the edge p1-p2 has the triangles (p1, p2, q1) and
// (p2, p1, q2); q1-q2 is an edge too, spanned by the flat triangle
// (q1, q2, p1) with p1 on it. The special swap leaves (q1, q2, p2) and drops p1.
TEST(FacePairStitcher, FoldedEdgeIsSwappedAway)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    //                           p1         p2         q1         q2         r
    SdrFace* f = AddSheet(m, 1, {{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, {1, -1, 0}},
                          {{0, 1, 2}, {1, 0, 3}, {2, 3, 0}, {3, 2, 4}});
    SdrBody* body = f->GetBody();
    LogCapture log;
    FacePairStitcher s(f, nullptr, &m);
    EXPECT_TRUE(s.StitchOverlappingFaceEdges());
    EXPECT_EQ(body->NumTriangles(), 2);
    EXPECT_DOUBLE_EQ(Area(body), 2.0);
    EXPECT_EQ(body->GetMesh()->point_list.size(), 4u);
    EXPECT_TRUE(log.Contains("TAS::SOFE pass 0 NFE= 1"));
    EXPECT_TRUE(log.Contains("UnIssued Orphan Vert"));
    EXPECT_TRUE(log.Contains("TAS::SOFE pass 1 NFE= 0"));
    EXPECT_TRUE(body->BodyMeshIsOK(false, false, 0, false));
}

// Spheres over the edges as diameters: crossing surfaces count; nested
// (a short edge at the middle of a long one), disjoint or touching do not;
// equal edges with the same midpoint do (the factor is above 4).
TEST(FacePairStitcher, EdgesMightIntersect)
{
    SdrModel m;
    modeltest::SetUpModel(m);
    SdrBody* body = SdrModelMaker::CreateBody(1, true, &m);
    auto E = [&](P a, P b) {
        return SdrModelMaker::GetOrIssueBodyEdge(SdrModelMaker::GetBodyVertex(a.x, a.y, a.z, body),
                                                 SdrModelMaker::GetBodyVertex(b.x, b.y, b.z, body), body);
    };
    SdrEdge* longEdge = E({0, 0, 0}, {4, 0, 0});
    struct Case {
        P a, b;
        bool expected;
    } cases[] = {{{1.9, 0.1, 0}, {2.1, -0.1, 0}, false},
                 {{2, -2, 0}, {2, 2, 0}, true},
                 {{3, 1, 0}, {5, 1, 0}, true},
                 {{6, 0, 0}, {8, 0, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(EdgesMightIntersect(longEdge, E(c.a, c.b)), c.expected) << c.a.x << " " << c.a.y;
}

class ModelRepair : public stitchtest::FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        modeltest::SetUpModel(*im.GetModel());
        im.GetModel()->SetWorkingFolder(scratch.Dir());
    }
    SdrModel& M() { return *im.GetModel(); }
};

TEST_F(ModelRepair, SliverOfASelfIntersectingFaceIsRemoved)
{
    SdrFace* face = SliverSheet(M());
    auto* record = new SdrSelfIntersectingFace;
    record->SetFace(face);
    M().AppendError(record);
    ScopedEnv skip("SkipIncompatibleFaceting", "");
    LogCapture log;
    EXPECT_TRUE(im.FixModelAnalysisErrors({}));
    SdrBody* body = face->GetBody();
    EXPECT_EQ(body->NumTriangles(), 5);
    EXPECT_DOUBLE_EQ(Area(body), 5.0);
    EXPECT_TRUE(body->BodyMeshIsOK(false, false, 0, false));
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t))
        EXPECT_GT(t->GetArea(), 0.1);
    EXPECT_TRUE(log.Contains("1:Fix SelfIntersectingFace f1= 10,  bd=1"));
    EXPECT_TRUE(log.Contains("TAS::RECTP pass 0 nectp= 1"));
    EXPECT_TRUE(log.Contains("TAS::RECTP pass 1 nectp= 0"));
}

TEST_F(ModelRepair, PreconditionsAndSwitches)
{
    {
        LogCapture log;
        im.geom_kernel = nullptr;
        EXPECT_FALSE(im.FixModelAnalysisErrors({}));
        EXPECT_TRUE(log.Contains("No geomkernel available to fix errors"));
        im.geom_kernel = kernel.get();
    }
    {
        LogCapture log;
        im.fixAnalysisErrors = false;
        EXPECT_FALSE(im.FixModelAnalysisErrors({}));
        EXPECT_TRUE(log.Contains("Fix Model Analysis Errors Flag is FALSE. Skipped"));
        im.fixAnalysisErrors = true;
    }
    im.fcc = nullptr;
    EXPECT_THROW(im.FixModelAnalysisErrors({}), cmu_text_error);
    im.fcc = &settings;
    {
        // Nothing to repair: the stage is posted and the model verified.
        LogCapture log;
        EXPECT_TRUE(im.FixModelAnalysisErrors({}));
        EXPECT_TRUE(log.Contains("Model Has No Errors after fixing Model Repair"));
    }
    {
        SdrStitcher().skipIncompatibleFaceting.reset();
        SdrStitcher().skipSelfIntersectingFace.reset();
        ScopedEnv a("SkipIncompatibleFaceting", ""), b("SkipSelfIntersectingFace", "");
        LogCapture log;
        EXPECT_FALSE(im.FixModelAnalysisErrors({}));
        EXPECT_FALSE(log.Contains("Model Has"));
    }
}

// Two incompatible pairs with UseTASRepair: the first (crossing at 90
// degrees) fails, the second is still repaired; the call answers false and
// counts one repaired pair. Self-intersecting bodies are off by default.
TEST_F(ModelRepair, AFailedPairDoesNotStopTheNext)
{
    ScopedEnv tas("UseTASRepair", "");
    SdrFace* a1 = DiagonalSquare(M(), 1);
    SdrFace* a2 = AddSheet(M(), 2, {{1, 0, -1}, {1, 2, -1}, {1, 2, 1}, {1, 0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    SdrFace* b1 = AddSheet(M(), 3, {{5, 0, 0}, {7, 0, 0}, {7, 2, 0}, {5, 2, 0}}, {{0, 1, 2}, {0, 2, 3}});
    SdrFace* b2 = AddSheet(M(), 4, {{5, 0, 0}, {7, 0, 0}, {7, 2, 0}, {5, 2, 0}}, {{0, 1, 3}, {1, 2, 3}});
    for (auto [f, g] : {std::pair{a1, a2}, std::pair{b1, b2}}) {
        auto* r = new SdrIncompatibleFaceting;
        r->SetFaces(f, g);
        M().AppendError(r);
    }
    auto* body = new SdrSelfIntersectingBody;
    body->SetFaces(b1, b1);
    M().AppendError(body);
    LogCapture log;
    EXPECT_FALSE(im.FixModelAnalysisErrors({}));
    EXPECT_EQ(M().repairedFacePairCount, 1);
    EXPECT_EQ(ModelTriangles(b1->GetBody()), ModelTriangles(b2->GetBody()));
    EXPECT_TRUE(log.Contains("Failed to Transform and stitch F 10 of B 1 with F 20 of B 2"));
    EXPECT_TRUE(log.Contains("2:FBWIF F 30 of B 3 with F 40 of B 4 NCof= 1 1"));
    EXPECT_FALSE(log.Contains("Fix SelfIntersectingBody"));
}

// The face-level settings of refaceting: the first level that sets a value,
// with the aspect ratio limited to (0, 3].
TEST_F(ModelRepair, TightenedFaceSettings)
{
    SdrFace* face = DiagonalSquare(M(), 1);
    struct Case {
        double modelAR, bodyAR, faceAR, expected;
    } cases[] = {{10, 5, -1, 3}, {2, -1, -1, 2}, {0, 0, 0, 3}, {10, 5, 1.5, 1.5}};
    for (const Case& c : cases) {
        settings = {};
        settings.modelLevel.AR = c.modelAR;
        settings.modelLevel.ND = 15;
        settings.entities[1] = {c.bodyAR, -1, 0.01, 1};
        if (c.faceAR >= 0)
            settings.entities[10] = {c.faceAR, -1, -1, 10};
        SdrModelRepair::TightenFaceFaceting(face, face->GetBody(), im);
        double ar = 0, nd = 0, sd = 0;
        im.GetFacetingSettings(10, ar, nd, sd);
        EXPECT_EQ(ar, c.expected);
        EXPECT_EQ(nd, 15);
        EXPECT_EQ(sd, 0.01);
    }
}

// Refaceting on the real kernel: two touching boxes are faceted; a recorded
// incompatible pair makes both bodies refaceted with aspect ratio 3 on the two
// faces, each body listed once; the volumes stay.
TEST_F(ModelRepair, RefacetingOfKernelBodies)
{
    settings.modelLevel.AR = 10;
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    bodies.push_back(kernel.Box(CPos3D(1, 0, 0), CPos3D(2, 3, 2), 2, 200));
    im.fixAnalysisErrors = false;
    im.use_irreg_union_in_ftm = false;
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
    SdrBody* b1 = M().FindBody(1);
    SdrBody* b2 = M().FindBody(2);
    ASSERT_TRUE(b1 && b2);
    const double v1 = b1->GetVolume(), v2 = b2->GetVolume();
    for (SdrFace* f1 = b1->FirstFace(); f1; f1 = b1->NextFace(f1)) {
        auto* r = new SdrIncompatibleFaceting;
        r->SetFaces(f1, b2->FirstFace());
        M().AppendError(r);
    }
    LogCapture log;
    EXPECT_TRUE(SdrModelRepair::RefacetIncompatiblyFacetedBodies(im, Raw(bodies)));
    EXPECT_EQ(log.Count("th body to be refaceted"), 2);
    EXPECT_GT(b1->NumTriangles(), 0);
    EXPECT_GT(b2->NumTriangles(), 0);
    b1->mVolume = b2->mVolume = -1.0;
    EXPECT_NEAR(b1->GetVolume(), v1, 1e-9);
    EXPECT_NEAR(b2->GetVolume(), v2, 1e-9);
    double ar = 0, nd = 0, sd = 0;
    im.GetFacetingSettings(b2->FirstFace()->GetId(), ar, nd, sd);
    EXPECT_EQ(ar, 3);
    EXPECT_TRUE(b1->BodyMeshIsOK(false, false, 0, false));
    EXPECT_TRUE(b2->BodyMeshIsOK(false, false, 0, false));
    {
        // With SkipRefaceting nothing is touched.
        SdrStitcher().skipRefaceting.reset();
        ScopedEnv skip("SkipRefaceting", "");
        const int before = M().GetChangeCount();
        EXPECT_TRUE(SdrModelRepair::RefacetIncompatiblyFacetedBodies(im, Raw(bodies)));
        EXPECT_EQ(M().GetChangeCount(), before);
    }
}

// The pipeline on the real kernel: two cylinders of one radius whose axes lie
// 0.0005 apart overlap over half their height, so their curved side faces
// are faceted incompatibly; the analysis records the pairs, the repair
// refacets both bodies and stitches each pair with the incompatible-faceting
// fixer, the model verifies without errors afterwards and the bodies keep
// their volumes.
TEST_F(ModelRepair, CoincidentCylindersAreRepairedInThePipeline)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Cylinder(CPos3D(0, 0, 0), 1.0, 2.0, 1, 100));
    bodies.push_back(kernel.Cylinder(CPos3D(0.0005, 0, 1), 1.0, 2.0, 2, 200));
    im.use_irreg_union_in_ftm = false;
    LogCapture log;
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), true));
    EXPECT_TRUE(log.Contains(":FBWIF F "));
    EXPECT_TRUE(log.Contains("RIFB  Refacet Incompatibly Faceted Bodies"));
    // The pairs are stitched by the incompatible-faceting fixer, none failing.
    EXPECT_TRUE(log.Contains("SFPBD::FIF  Faces"));
    EXPECT_FALSE(log.Contains("Failed Stitch Face Pair By Delanay"));
    EXPECT_TRUE(log.Contains("Model Has No Errors after fixing Model Repair"));
    for (int id : {1, 2}) {
        SdrBody* b = M().FindBody(id);
        ASSERT_NE(b, nullptr);
        b->mVolume = -1;
        // Within the faceting's own error (a 48-gon holds 0.3 % less).
        EXPECT_NEAR(b->GetVolume(), 2 * M_PI, 0.01 * 2 * M_PI) << id;
        EXPECT_TRUE(b->BodyMeshIsOK(false, false, 0, false)) << id;
    }
}

} // namespace
