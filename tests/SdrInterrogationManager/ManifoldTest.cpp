// The manifold check of a planar body's model edges with its non-manifold
// vertex records and user message 108, the numbering of the model mesh and
// the repair of element orientation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../mesh/ProcessStateReset.h"
#include "ModelFixture.h"
#include "bsmmesh/bsm_basic.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

using modeltest::Env;
using modeltest::SetUpModel;
using Chains = std::vector<SdrModelEdgeChain>;

// One row of the table. Each chain is an edge number with its segments, and a segment is a pair of
// keys into the fixture's points. Empty recordedHits means that no record may exist, which is not
// the same as manifold: the row without edges fails and still records nothing.
struct ManifoldCase {
    const char* name;
    Chains edges;
    bool manifold;
    std::vector<int> recordedHits; // the hit counts of the recorded vertices
};

std::vector<ManifoldCase> Cases()
{
    // A point's hits are the segments that end at it. In the T-junction, {1,2}, {2,3} and {2,4}
    // meet at point 2, hence the recorded 3. In the open chain, points 1 and 4 have one hit each
    // and pass as the start of the first segment and the end of the last. In the fifth row the
    // first segment is {2,3}, so the single hit at point 1 is recorded, while point 4 still ends
    // the last segment.
    return {
        {"closed loop", {{1, {{1, 2}, {2, 3}}}, {2, {{3, 4}, {4, 1}}}}, true, {}},
        {"open chain ending at the first and last segments", {{1, {{1, 2}, {2, 3}}}, {2, {{3, 4}}}}, true, {}},
        {"T-junction", {{1, {{1, 2}}}, {2, {{2, 3}}}, {3, {{2, 4}}}}, false, {3}},
        {"three free ends", {{1, {{1, 2}, {2, 3}}}, {2, {{4, 5}}}}, false, {1, 1}},
        {"a chain whose free end is not at the first segment", {{1, {{2, 3}}}, {2, {{1, 2}}}, {3, {{3, 4}}}},
         false, {1}},
        {"no edges", {}, false, {}},
    };
}

class Manifold : public testing::Test {
protected:
    // Point i lies at (i, i², 0), so the five positions differ, and the keys start at 1 to match
    // the numbers in the table. Body id 7 and the name plate come back in the message text
    // expected below.
    Manifold()
    {
        SetUpModel(model);
        body = SdrModelMaker::CreateBody(7, true, &model);
        body->SetName("plate");
        for (int i = 1; i <= 5; ++i)
            points[i] = SdrModelMaker::GetGlobalVertex(i, i * i, 0, &model);
    }
    // Pending reporters outlive the model. Left in place, they would be counted by the next test,
    // which expects exactly one.
    ~Manifold() override { SdrClearPendingReporters(); }
    // Declared before the model, so it is destroyed after it.
    Env env;
    SdrModel model;
    SdrBody* body = nullptr;
    std::map<int, SdrVertex*> points;
};

TEST_F(Manifold, ModelEdgesMustFormOneChain)
{
    for (const ManifoldCase& c : Cases()) {
        // The rows share one model. Without clearing, the record of an earlier row would still be
        // found for a row that expects none.
        model.ClearErrors(true);
        EXPECT_EQ(model.CheckManifoldChains(body, c.edges, points), c.manifold) << c.name;
        SdrNonManifoldVerticesOn2DBody* record = model.FindNonManifoldVerticesError(body);
        if (c.recordedHits.empty()) {
            EXPECT_EQ(record, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->mEdgeCounts, c.recordedHits) << c.name;
        // A body has one record however many vertices are bad: the row with two recorded hits
        // still counts as one error.
        EXPECT_EQ(model.GetErrorCount(), 1) << c.name;
    }
}

TEST_F(Manifold, TheT_JunctionIsReportedInUserMessage108)
{
    ASSERT_FALSE(model.CheckManifoldChains(body, {{1, {{1, 2}}}, {2, {{2, 3}}}, {3, {{2, 4}}}}, points));
    model.ReportNonManifoldVertices();
    ASSERT_EQ(SdrCountPendingReporters(108), 1);
    const cmu_error_reporter* r = SdrPendingReporters().back();
    ASSERT_EQ(r->NumArgs(), 1);
    // The number after #Vertex is the position in the record, not the point's key: the vertex
    // shown is point 2, at (2, 4, 0). Num_body_edges is its hit count.
    EXPECT_STREQ(r->GetArg(0), "  #Vertex 1 [2.00000000e+00 4.00000000e+00 0.00000000e+00] on Body 7 plate "
                               "Num_body_edges=3\n");
}

TEST_F(Manifold, TheMessageStopsBefore512Characters)
{
    // Each call adds two vertices and leaves the third place unused with null and -1. The calls
    // add to the body's existing record, giving 40 vertices.
    for (int i = 0; i < 20; ++i)
        model.AddNonManifoldVertices(body, points[1], 3, points[2], 4, nullptr, -1);
    ASSERT_EQ(model.FindNonManifoldVerticesError(body)->GetVertexCount(), 40);
    model.ReportNonManifoldVertices();
    const std::string text = SdrPendingReporters().back()->GetArg(0);
    // A line here is about 92 characters, so five lines make 460 and a sixth would pass the limit.
    // The lower bound of 400 catches a text that stops too early, the final newline one that is
    // cut inside a line.
    EXPECT_LE(text.size(), 511u);
    EXPECT_GT(text.size(), 400u);
    EXPECT_EQ(text.back(), '\n') << "whole lines only";
}

TEST(MeshNumbering, PointsAndElementsAreNumberedInListOrder)
{
    sdrtest::GridMesh m(2, 2);
    ASSERT_TRUE(SdrModel::RenumberMeshEntities(&m.mesh));
    int32_t n = 0;
    for (bsm_point* p = m.mesh.FirstPoint(); p; p = m.mesh.NextPoint(p))
        EXPECT_EQ(p->id, ++n);
    n = 0;
    for (bsm_element* e = m.mesh.FirstElement(); e; e = m.mesh.NextElement(e))
        EXPECT_EQ(e->id, ++n);
    // The centre of the 3 by 3 points is fifth in the list. Finding it by id shows that the lookup
    // follows the new numbers and not just the id fields.
    EXPECT_EQ(m.mesh.GetPointById(5), m.mesh.FindPointAt(1, 1, 0));
}

// Every element's normal along +z, or every one along -z.
bool OneOrientation(bsm_mesh& mesh)
{
    // One sign must be missing altogether. A normal with z = 0 would count as down, which does not
    // occur in the flat grids used here.
    int up = 0, down = 0;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        (e->GetNormal().z() > 0 ? up : down)++;
    return up == 0 || down == 0;
}

TEST(ElementOrientation, FlippedElementsFollowTheirNeighboursOrTheSeedsNormal)
{
    for (bool twoPieces : {false, true}) {
        SdrMesh mesh(L"m");
        mesh.SetBoundingBox(-1, -1, -1, 9, 4, 1);
        sdrtest::MakeGrid(mesh, 3, 3);
        if (twoPieces)
            sdrtest::MakeGrid(mesh, 2, 2, 0.0, 5.0, 0.0); // apart: no neighbour carries the order over
        int k = 0;
        // In one piece, every third element is flipped and its neighbours can put it right. In two
        // pieces, the whole second grid (centroids beyond x = 4) is flipped: it agrees with
        // itself, so comparing neighbours finds nothing wrong and the normal of the element the
        // walk starts from has to decide.
        for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
            if (twoPieces ? e->Centroid().x() > 4 : (++k % 3 == 0))
                e->FlipOrientation();
        // Makes sure the flips really mixed the orientations; otherwise the checks after the
        // repair would pass without any work done.
        ASSERT_FALSE(OneOrientation(mesh));
        EXPECT_TRUE(SdrModel::FixElementOrientation(&mesh)) << twoPieces;
        EXPECT_TRUE(OneOrientation(mesh)) << twoPieces;
        // Flipping changes the node order of elements, so the mesh's own structure is verified
        // again after the repair.
        EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
    }
}

} // namespace
