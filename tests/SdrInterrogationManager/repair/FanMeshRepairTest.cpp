// Fan-mesh repair on small folded sheets: a face in the plane z = 0 meets a
// face in the plane y = 0 along the protected edge (0,0,0)-(4,0,0); the thin
// triangles next to that edge are the fans.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../../mesh/ProcessStateReset.h"
#include "../ModelFixture.h"
#include "SdrInterrogationManager/FanMeshRepair.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;

struct Pt {
    double x, y, z;
};

// A body of two faces: the flat face's triangles over the given points
// (points 0 and 1 are the ends of the shared edge, O and E), and one triangle
// (O, E, apex) on the upright face.
struct FoldedSheet {
    SdrModel model;
    SdrBody* body = nullptr;
    SdrFacet* flat = nullptr;
    SdrFacet* upright = nullptr;

    FoldedSheet(const std::vector<Pt>& pts, const std::vector<std::array<int, 3>>& tris, Pt uprightApex,
                int planarity = 2)
    {
        modeltest::SetUpModel(model);
        body = SdrModelMaker::CreateBody(1, true, &model);
        SdrFace* f1 = SdrModelMaker::CreateFace(11, body);
        SdrFace* f2 = SdrModelMaker::CreateFace(12, body);
        flat = SdrModelMaker::CreateBodyFacet(body, -1);
        upright = SdrModelMaker::CreateBodyFacet(body, -1);
        SdrModelMaker::CreateCofacet(f1, flat, 0);
        SdrModelMaker::CreateCofacet(f2, upright, 0);
        flat->mPlanarity = upright->mPlanarity = planarity;
        std::vector<SdrVertex*> v;
        for (const Pt& p : pts)
            v.push_back(SdrModelMaker::GetBodyVertex(p.x, p.y, p.z, body));
        for (const auto& t : tris)
            EXPECT_NE(SdrModelMaker::IssueBodyTriangle(v[t[0]], v[t[1]], v[t[2]], flat, body), nullptr);
        SdrVertex* b = SdrModelMaker::GetBodyVertex(uprightApex.x, uprightApex.y, uprightApex.z, body);
        EXPECT_NE(SdrModelMaker::IssueBodyTriangle(v[0], v[1], b, upright, body), nullptr);
    }

    // Model vertices on the open edge between O and E, by x.
    std::vector<double> PointsOnEdge() const
    {
        std::vector<double> xs;
        for (SdrVertex* g = model.GetMesh()->FirstVertex(); g; g = model.GetMesh()->NextVertex(g))
            if (std::abs(g->y()) < 1e-12 && std::abs(g->z()) < 1e-12 && g->x() > 1e-9 && g->x() < 4 - 1e-9)
                xs.push_back(g->x());
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    static double Area(SdrFacet* f)
    {
        double a = 0.0;
        for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t)) {
            const bsm_vec n = (*t->GetVertex(1) - *t->GetVertex(0)).Cross(*t->GetVertex(2) - *t->GetVertex(0));
            a += 0.5 * n.Length();
        }
        return a;
    }
    // Every edge has one triangle (the rim) or two, and the pairs run in
    // opposite directions: the sheet is still one conforming surface.
    bool Conforming() const
    {
        for (SdrEdge* e = body->FirstEdge(); e; e = body->NextEdge(e)) {
            if (e->NumTriangles() == 0 || e->NumTriangles() > 2)
                return false;
            if (e->NumTriangles() == 2) {
                SdrTriangle* t1 = e->FirstTriangle();
                if (t1->EdgeSense(e) == e->NextTriangle(t1)->EdgeSense(e))
                    return false;
            }
        }
        return true;
    }
};

// The flat face: O, E, apex A, the outer corners, and thin vertices X1, X3 next
// to the edge (only in the three-vertex fan).
FoldedSheet ThreeVertexFan(int planarity = 2)
{
    //            0: O      1: E      2: A           3: X1          4: X3          5: Q0       6: Q1
    return FoldedSheet({{0, 0, 0}, {4, 0, 0}, {2, -0.1, 0}, {1, -0.2, 0}, {3, -0.2, 0}, {0, -3, 0}, {4, -3, 0}},
                       {{0, 2, 1}, {0, 3, 2}, {2, 4, 1}, {0, 5, 3}, {3, 5, 6}, {3, 4, 2}, {3, 6, 4}, {4, 6, 1}},
                       {2, 0, 4}, planarity);
}

FoldedSheet OneApex(double apexX)
{
    return FoldedSheet({{0, 0, 0}, {4, 0, 0}, {apexX, -0.1, 0}, {0, -3, 0}, {4, -3, 0}},
                       {{0, 2, 1}, {0, 3, 2}, {2, 3, 4}, {2, 4, 1}}, {2, 0, 4});
}

TEST(FanMeshRepair, WithoutTheSwitchNothingRuns)
{
    FoldedSheet m = ThreeVertexFan();
    const int before = m.model.GetChangeCount();
    LogCapture log;
    EXPECT_TRUE(m.model.FixFanMesh());
    EXPECT_EQ(m.model.GetChangeCount(), before);
    EXPECT_TRUE(log.Contains("Env DoFixFanMesh NOT set. Fan mesh not fixed"));
    EXPECT_FALSE(log.Contains("fmr::"));
}

// Three fan vertices (the apex and two thin neighbours) give three new model
// vertices at 1/4, 1/2 and 3/4; both faces are split there, the flat face's
// fan is swapped into shorter edges, and the areas stay.
TEST(FanMeshRepair, ThreeVertexFanGetsThreeEvenlySpacedPoints)
{
    ScopedEnv on("DoFixFanMesh", "");
    FoldedSheet m = ThreeVertexFan();
    const double flatArea = FoldedSheet::Area(m.flat), uprightArea = FoldedSheet::Area(m.upright);
    SdrEdge* shared = m.model.GetMesh()->FirstEdge();
    while (shared && !(std::abs(shared->GetLength() - 4.0) < 1e-12 && std::abs(shared->From->y()) < 1e-12 &&
                       std::abs(shared->To->y()) < 1e-12))
        shared = m.model.GetMesh()->NextEdge(shared);
    ASSERT_NE(shared, nullptr);
    {
        FanMeshRepair probe(&m.model);
        EXPECT_TRUE(probe.IsFanEdge(shared));
        EXPECT_EQ(probe.CollectFans(shared), 3);
    }
    LogCapture log;
    EXPECT_TRUE(m.model.FixFanMesh());
    const std::vector<double> xs = m.PointsOnEdge();
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 1.0, 1e-12);
    EXPECT_NEAR(xs[1], 2.0, 1e-12);
    EXPECT_NEAR(xs[2], 3.0, 1e-12);
    EXPECT_EQ(m.upright->NumElements(), 4);
    EXPECT_NEAR(FoldedSheet::Area(m.flat), flatArea, 1e-12);
    EXPECT_NEAR(FoldedSheet::Area(m.upright), uprightArea, 1e-12);
    EXPECT_TRUE(m.Conforming());
    EXPECT_TRUE(m.body->BodyMeshIsOK(false, false, 0, false));
    // The long thin edge from O to the apex was swapped out for X1 - (1,0,0).
    SdrVertex* o = m.body->GetMesh()->FindPointAt(0, 0, 0) ? SdrAsVertex(m.body->GetMesh()->FindPointAt(0, 0, 0))
                                                             : nullptr;
    SdrVertex* a = SdrAsVertex(m.body->GetMesh()->FindPointAt(2, -0.1, 0));
    ASSERT_TRUE(o && a);
    EXPECT_EQ(m.body->FindEdge(o, a), nullptr);
    EXPECT_TRUE(log.Contains("fmr::FFM      Added 3 pts to fix fan mesh"));
    EXPECT_TRUE(log.Contains("Break out in 1 pass"));
    EXPECT_TRUE(log.Contains("fmr::SAIMTT            Not Classified yet?"));
}

// One apex: above the middle it gets the midpoint and no swaps; far to one
// side (the midpoint sees it and an end at more than 120 degrees) the edge is
// left alone.
TEST(FanMeshRepair, SingleApexFans)
{
    ScopedEnv on("DoFixFanMesh", "");
    {
        FoldedSheet m = OneApex(2.0);
        EXPECT_TRUE(m.model.FixFanMesh());
        EXPECT_EQ(m.PointsOnEdge(), std::vector<double>{2.0});
        EXPECT_EQ(m.flat->NumElements(), 5);
        EXPECT_EQ(m.upright->NumElements(), 2);
        EXPECT_TRUE(m.Conforming());
    }
    {
        FoldedSheet m = OneApex(0.5);
        const int triangles = m.body->NumTriangles();
        EXPECT_TRUE(m.model.FixFanMesh());
        EXPECT_TRUE(m.PointsOnEdge().empty());
        EXPECT_EQ(m.body->NumTriangles(), triangles);
    }
}

// A model vertex of another body within the stitch distance of a planned
// point cancels the whole edge.
TEST(FanMeshRepair, PlannedPointNearAModelVertexCancelsTheEdge)
{
    ScopedEnv on("DoFixFanMesh", "");
    FoldedSheet m = ThreeVertexFan();
    ASSERT_NEAR(m.model.GetStitchMinD(), 1e-4, 1e-12);
    SdrBody* other = SdrModelMaker::CreateBody(2, true, &m.model);
    SdrFacet* f = SdrModelMaker::CreateBodyFacet(other, -1);
    SdrModelMaker::CreateCofacet(SdrModelMaker::CreateFace(21, other), f, 0);
    SdrVertex* near = SdrModelMaker::GetBodyVertex(2, 5e-5, 5e-5, other);
    SdrModelMaker::IssueBodyTriangle(near, SdrModelMaker::GetBodyVertex(2, 1, 5, other),
                                     SdrModelMaker::GetBodyVertex(2, -1, 5, other), f, other);
    const int triangles = m.body->NumTriangles();
    EXPECT_TRUE(m.model.FixFanMesh());
    EXPECT_EQ(m.body->NumTriangles(), triangles);
    EXPECT_TRUE(m.PointsOnEdge().empty());
}

// The swap test inside a fan: a new diagonal that crosses the edge is always
// allowed; one that does not is refused on a planar facet and allowed on a
// curved one unless the angles at an end add up to (nearly) 180 degrees; an
// end inside the new diagonal or an existing triangle on it refuses.
TEST(FanMeshRepair, SpecialSwapTest)
{
    SdrModel model;
    modeltest::SetUpModel(model);
    SdrBody* body = SdrModelMaker::CreateBody(1, true, &model);
    SdrFacet* f = SdrModelMaker::CreateBodyFacet(body, -1);
    SdrModelMaker::CreateCofacet(SdrModelMaker::CreateFace(1, body), f, 0);
    auto V = [&](double x, double y, double z) { return SdrModelMaker::GetBodyVertex(x, y, z, body); };
    SdrVertex* p = V(0, 0, 0);
    SdrVertex* q = V(2, 0, 0);
    struct Case {
        const char* what;
        CPos3D a, b;
        bool planar, allowed;
    } cases[] = {
        {"crossing", {1, 1, 0}, {1, -1, 0}, true, true},
        {"not crossing, planar", {3, 1, 0}, {3, -1, 0.5}, true, false},
        {"not crossing, curved", {3, 1, 0}, {3, -1, 0.5}, false, true},
        {"end inside the new diagonal", {-1, 0, 0}, {3, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SdrVertex* a = V(c.a.x(), c.a.y(), c.a.z());
        SdrVertex* b = V(c.b.x(), c.b.y(), c.b.z());
        EXPECT_EQ(SpecialSwapAllowed(p, q, a, b, c.planar), c.allowed) << c.what;
    }
    SdrVertex* a = V(1, 1, 0);
    SdrVertex* b = V(1, -1, 0);
    SdrModelMaker::IssueBodyTriangle(a, b, p, f, body);
    LogCapture log;
    EXPECT_FALSE(SpecialSwapAllowed(p, q, a, b, false));
    EXPECT_TRUE(log.Contains("Tri [q1,q2,p1] exists. Disallow"));
}

} // namespace
