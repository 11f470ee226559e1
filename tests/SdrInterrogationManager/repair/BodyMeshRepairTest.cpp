// The repair of body meshes before stitching: its switches, a clean body mesh
// left as it is, and nodes found on their opposite edges.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "../../mesh/ProcessStateReset.h"
#include "../ModelFixture.h"
#include "SdrInterrogationManager/BodyMeshRepair.h"
#include "StitcherTestSupport.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;

// The boxes span x 0..1 and 2..3, so a gap of one unit keeps them from touching and the repair
// finds nothing to join or insert.
struct TwoBoxes {
    SdrModel model;
    TwoBoxes()
    {
        modeltest::SetUpModel(model);
        modeltest::AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false);
        modeltest::AddBox(model, 2, CPos3D(2, 0, 0), CPos3D(3, 1, 1), 11, false);
    }
    // Adds up the change counters of both body meshes, so one number taken before and after the
    // repair covers the whole model.
    int Changes() const
    {
        int n = 0;
        for (SdrBody* b = model.FirstBody(); b; b = model.NextBody(b))
            n += b->GetMesh()->change_count;
        return n;
    }
};

TEST(BodyMeshRepair, CleanBodiesAreLeftAsTheyAreAndTheStacksReleased)
{
    TwoBoxes m;
    const int before = m.Changes();
    LogCapture log;
    EXPECT_TRUE(m.model.RepairBodyMeshes());
    EXPECT_EQ(m.Changes(), before);
    EXPECT_TRUE(log.Contains("Special Point Insertion Allowed in stitch. Repair body meshes"));
    EXPECT_FALSE(log.Contains("BMR::FTPOEC"));
    EXPECT_FALSE(log.Contains("FTPOEC actually changed something"));
    // The stacks are reached through the class, not an object, so whatever they hold outlives a
    // repair. Capacity is checked rather than Count because the memory must be given back too, not
    // just the records dropped.
    EXPECT_EQ(BodyMeshRepair::EeiStack().Capacity(), 0);
    EXPECT_EQ(BodyMeshRepair::PieStack().Capacity(), 0);
    EXPECT_EQ(BodyMeshRepair::Current(), nullptr);
}

TEST(BodyMeshRepair, SwitchesThatLeaveTheBodiesAlone)
{
    {
        // Each block builds its own model, so the flag switched off here does not reach the second
        // case.
        TwoBoxes m;
        m.model.SplPtsAllowed = false;
        LogCapture log;
        EXPECT_TRUE(m.model.RepairBodyMeshes());
        EXPECT_TRUE(log.Contains("Special Point Insertion disallowed in stitch. Don't repair body meshes"));
        EXPECT_FALSE(log.Contains("Synchronized Defeaturing"));
    }
    {
        TwoBoxes m;
        ScopedEnv skip("SkipBodyMeshRepair", "");
        LogCapture log;
        EXPECT_TRUE(m.model.RepairBodyMeshes());
        // The model has two bodies but the message appears once: the switch is reported per call,
        // not per body.
        EXPECT_EQ(log.Count("Env SkipBodyMeshRepair Skips body mesh repair."), 1);
        // Skipping the repair still goes through the clearing of the shared stacks.
        EXPECT_TRUE(log.Contains("BMR::CS   All stacks are Cleared and shrunk"));
    }
}

// A node within the stitch distance of the line of its opposite edge is found
// (and inserted into that edge); one farther off is left alone, close to the
// distance as far from it.
TEST(BodyMeshRepair, NodesOnTheirOppositeEdgeAreFoundUpToTheStitchDistance)
{
    struct Case {
        double height; // of the apex over the base, in stitch distances
        bool found;
    };
    // 0.99 and 1.01 bracket the limit closely, so a wrong factor or a comparison of a plain with a
    // squared distance would show.
    for (const Case c : {Case{0.5, true}, Case{0.99, true}, Case{1.01, false}, Case{10.0, false}}) {
        SCOPED_TRACE(c.height);
        SdrModel model;
        modeltest::SetUpModel(model);
        // The model hands out the squared distance, so the root is taken before scaling: a height
        // of 0.5 puts the apex half a stitch distance above the base.
        const double h = c.height * std::sqrt(model.GetStitchMinDSqr());
        SdrBody* body = SdrModelMaker::CreateBody(1, true, &model);
        SdrFace* face = SdrModelMaker::CreateFace(1, body);
        SdrFacet* facet = SdrModelMaker::CreateBodyFacet(body, -1);
        SdrModelMaker::CreateCofacet(face, facet, 0);
        SdrVertex* a = SdrModelMaker::GetBodyVertex(0, 0, 0, body);
        SdrVertex* b = SdrModelMaker::GetBodyVertex(2, 0, 0, body);
        // At x = 1 the apex stands over the middle of the base (0..2), so its nearest point lies
        // inside the edge and its distance from the line is exactly h.
        SdrVertex* apex = SdrModelMaker::GetBodyVertex(1, h, 0, body);
        ASSERT_NE(SdrModelMaker::IssueBodyTriangle(a, b, apex, facet, body), nullptr);
        LogCapture log;
        EXPECT_TRUE(model.RepairBodyMeshes());
        // The expected text is built from the ids the vertices really got, base ends first and
        // then the apex, so it does not depend on how ids are handed out.
        EXPECT_EQ(log.Contains("BMR::FTPOEC [" + std::to_string(a->id) + " " + std::to_string(b->id) + "] has " +
                               std::to_string(apex->id)),
                  c.found);
        // Nothing else is found (a node that cannot go in is found by each pass).
        EXPECT_EQ(log.Count("BMR::FTPOEC [") > 0, c.found);
    }
}

// A flat diamond (0,0) (2,0) (1,1) (1,-1): triangle (a, b, c) on facet 1 and
// (b, a, d) on facet 2 (or both on facet 1), d raised by `lift`.
struct Diamond {
    SdrModel model;
    SdrBody* body = nullptr;
    SdrFacet* f1 = nullptr;
    SdrFacet* f2 = nullptr;
    SdrVertex *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    explicit Diamond(bool twoFacets, double lift = 0)
    {
        modeltest::SetUpModel(model);
        body = SdrModelMaker::CreateBody(1, false, &model);
        // Both facets are made even when twoFacets is false; f2 then exists but has no triangles.
        for (int face = 1; face <= 2; ++face) {
            SdrFace* fa = SdrModelMaker::CreateFace(face, body);
            SdrFacet* ft = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
            SdrModelMaker::CreateCofacet(fa, ft, 0);
            // The coincidence test depends on this class: with 2 instead of 0, even facets in one
            // plane are refused.
            ft->mPlanarity = 0;
            (face == 1 ? f1 : f2) = ft;
        }
        a = SdrModelMaker::GetBodyVertex(0, 0, 0, body);
        b = SdrModelMaker::GetBodyVertex(2, 0, 0, body);
        c = SdrModelMaker::GetBodyVertex(1, 1, 0, body);
        d = SdrModelMaker::GetBodyVertex(1, -1, lift, body);
        SdrModelMaker::IssueBodyTriangle(a, b, c, f1, body);
        // The shared edge runs b to a here and a to b in the first triangle, so with no lift both
        // normals point to +z.
        SdrModelMaker::IssueBodyTriangle(b, a, d, twoFacets ? f2 : f1, body);
    }
    int Triangles(SdrFacet* f) const
    {
        int n = 0;
        for (bsm_element* x = f->FirstElement(); x; x = f->NextElement(x))
            ++n;
        return n;
    }
};

TEST(BodyMeshRepairFacets, CoplanarNeighbourFacetsAreMergedOthersKept)
{
    // A lift of 0.5 tilts the second triangle about the edge a-b by about 27 degrees, while 0
    // leaves both in one plane.
    for (double lift : {0.0, 0.5}) {
        SCOPED_TRACE(lift);
        Diamond m(true, lift);
        BodyMeshRepair repair(m.body);
        LogCapture log;
        // Asked before the merge, because merging takes the triangles away from f2.
        EXPECT_EQ(repair.AreCoplanarCoincident(m.f1, m.f2), lift == 0);
        // The result is true whether or not anything was merged, so the triangle counts below tell
        // the two cases apart.
        EXPECT_TRUE(repair.MergeCoplanarNeighbourFacets());
        EXPECT_EQ(m.Triangles(m.f1), lift == 0 ? 2 : 1);
        EXPECT_EQ(m.Triangles(m.f2), lift == 0 ? 0 : 1);
        EXPECT_TRUE(log.Contains(lift == 0 ? "Total of 1 facets have no triangles" : "Total of 0 facets have no"));
    }
    // A curved (or unclassified) facet is never coincident.
    Diamond m(true);
    m.f2->mPlanarity = 2;
    BodyMeshRepair repair(m.body);
    EXPECT_FALSE(repair.AreCoplanarCoincident(m.f1, m.f2));
}

TEST(BodyMeshRepairFacets, QuadPlanarityOfAnEdge)
{
    Diamond flat(false), raised(false, 0.1), split(true);
    EXPECT_FALSE(BodyMeshRepair::IsQuadNonPlanar(flat.body->FindEdge(flat.a, flat.b), 1e-6));
    EXPECT_TRUE(BodyMeshRepair::IsQuadNonPlanar(raised.body->FindEdge(raised.a, raised.b), 1e-6));
    // With d raised by 0.1, a tolerance equal to the lift still counts as planar.
    EXPECT_FALSE(BodyMeshRepair::IsQuadNonPlanar(raised.body->FindEdge(raised.a, raised.b), 0.1));
    // The four points are flat here, but the two triangles lie on different facets, which alone
    // makes the edge count as non-planar.
    EXPECT_TRUE(BodyMeshRepair::IsQuadNonPlanar(split.body->FindEdge(split.a, split.b), 1e-6));
    EXPECT_TRUE(BodyMeshRepair::IsQuadNonPlanar(flat.body->FindEdge(flat.a, flat.c), 1e-6)); // one triangle
}

TEST(BodyMeshRepairFacets, TrianglesOfAnEdgeGoWithTheirLoneVertices)
{
    Diamond m(false);
    BodyMeshRepair repair(m.body);
    SdrTriangle* t = m.body->FindTriangle(m.a, m.b, m.c);
    ASSERT_NE(t, nullptr);
    LogCapture log;
    EXPECT_TRUE(repair.RemoveTriangle(t));
    EXPECT_TRUE(log.Contains("  BMR Removed Triangle ["));
    EXPECT_EQ(m.body->NumTriangles(), 1);
    EXPECT_EQ(m.body->GetMesh()->point_list.size(), 3u); // c went with its last edge
    // Edge a-b outlives the first removal because (b, a, d) still uses it. Taking that last
    // triangle away leaves a, b and d without edges, so the point list ends empty.
    EXPECT_TRUE(repair.UnIssueTri(m.body->FindEdge(m.a, m.b)));
    EXPECT_EQ(m.body->NumTriangles(), 0);
    EXPECT_EQ(m.body->GetMesh()->point_list.size(), 0u);
    EXPECT_TRUE(log.Contains("got isolated. Remove it"));
}

TEST(BodyMeshRepairFacets, ConflictingFacetsAndTheErrorCollector)
{
    Diamond m(false);
    BodyMeshRepair repair(m.body);
    // The stacks are shared by the whole process; records left from an earlier repair would
    // otherwise be read by the check below.
    BodyMeshRepair::ClearStacks();
    SdrFacet *f1 = nullptr, *f2 = nullptr;
    EXPECT_FALSE(repair.CheckCoplanarFacets(f1, f2));
    // Starts as false so that the true expected below can only come from the call.
    bool skipped = false;
    LogCapture log;
    EXPECT_FALSE(repair.CheckAndMergeConflictingFacets(skipped));
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(log.Contains("  BMR::CCFM BodyMeshRepair Skipped!"));
    // A clean body has nothing troublesome: nothing is removed.
    EXPECT_TRUE(repair.RemoveTroublesomeElements(nullptr, nullptr));
    EXPECT_EQ(m.body->NumTriangles(), 2);

    // The collector records what the finders report.
    BodyMeshRepair::ClearStacks();
    // The counter runs on across tests, so only the difference is compared.
    const int calls = BodyMeshRepairErrorCollectorCalls();
    SdrEdge* ab = m.body->FindEdge(m.a, m.b);
    SdrEdge* ac = m.body->FindEdge(m.a, m.c);
    EXPECT_EQ(BodyMeshRepairErrorCollector(nullptr, 0, m.body->FindTriangle(m.a, m.b, m.c), nullptr, nullptr, m.d), 1);
    EXPECT_EQ(BodyMeshRepairErrorCollector(nullptr, 1, nullptr, ab, ac, nullptr), 1);
    // A code other than 0 or 1 is handed back unchanged. It still counts as a call, but adds no
    // record: both stacks hold one entry below.
    EXPECT_EQ(BodyMeshRepairErrorCollector(nullptr, 7, nullptr, nullptr, nullptr, nullptr), 7);
    EXPECT_EQ(BodyMeshRepairErrorCollectorCalls(), calls + 3);
    // Asserted, not just expected, because the next line indexes the first record.
    ASSERT_EQ(BodyMeshRepair::PieStack().Count(), 1);
    EXPECT_EQ(BodyMeshRepair::PieStack()[0].point, m.d);
    ASSERT_EQ(BodyMeshRepair::EeiStack().Count(), 1);
    // Two edges of one facet: a facet that meets itself.
    EXPECT_TRUE(repair.CheckCoplanarFacets(f1, f2));
    EXPECT_EQ(f1, m.f1);
    EXPECT_EQ(f2, m.f1);
    // Two records were collected, yet the list holds a single pair.
    EXPECT_EQ(BodyMeshRepair::FacetPairList().Count(), 1);
    BodyMeshRepair::ClearStacks();
    EXPECT_EQ(BodyMeshRepair::FacetPairList().Count(), 0);
}

} // namespace
