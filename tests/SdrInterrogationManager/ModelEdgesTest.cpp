// Model edges of a body found on the model mesh of a stitched box: chains of
// preserved mesh edges, their length check, and the imprint of a segment.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

using modeltest::AddBox;
using modeltest::BoxBody;
using modeltest::Env;
using modeltest::SetUpModel;

class SdrModelEdges : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpModel(model);
        box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
        model.stitching_is_done = true;
    }
    // A model edge of the body as the given polyline.
    void Edge(int id, std::vector<CPos3D> points, double deviation = 0.0)
    {
        SdrBodyModelEdge& e = box.body->mModelEdges[id];
        e.maxDeviation = deviation;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            e.segments.emplace_back(points[i], points[i + 1]);
    }
    Env env;
    SdrModel model;
    BoxBody box;
};

TEST_F(SdrModelEdges, BoxEdgesAreChainsOfPreservedMeshEdges)
{
    Edge(1, {CPos3D(0, 0, 0), CPos3D(1, 0, 0)});
    Edge(2, {CPos3D(1, 0, 0), CPos3D(1, 1, 0), CPos3D(1, 1, 1)});
    Edge(3, {CPos3D(0, 0, 0), CPos3D(0, 0, 1e-9), CPos3D(0, 0, 1)}); // a first segment shorter than MinD
    std::vector<SdrModelEdgeChain> chains;
    ASSERT_TRUE(model.DefineEdgesAndVertices(box.body, &chains, false));
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_EQ(chains[0].edgeId, 1);
    EXPECT_EQ(chains[1].segments.size(), 2u);
    SdrMesh* mesh = model.GetMesh();
    const auto& [from, to] = chains[0].segments[0];
    bsm_point* a = mesh->FindPointAt(0, 0, 0);
    bsm_point* b = mesh->FindPointAt(1, 0, 0);
    EXPECT_TRUE((from == a->id && to == b->id) || (from == b->id && to == a->id));
    EXPECT_EQ(chains[2].segments.size(), 1u);
}

TEST_F(SdrModelEdges, AFaceDiagonalCountsOnlyWhenPreserved)
{
    // The bottom side's mesh diagonal runs from (0,0,0) to (1,1,0).
    Edge(7, {CPos3D(0, 0, 0), CPos3D(1, 1, 0)});
    std::vector<SdrModelEdgeChain> chains;
    EXPECT_FALSE(model.DefineEdgesAndVertices(box.body, &chains, false));
    SdrMesh* mesh = model.GetMesh();
    mesh->FindEdge(mesh->FindPointAt(0, 0, 0), mesh->FindPointAt(1, 1, 0))->preserved_a = 1;
    chains.clear();
    EXPECT_TRUE(model.DefineEdgesAndVertices(box.body, &chains, false));
}

TEST_F(SdrModelEdges, ASegmentOffTheMeshEdgesFails)
{
    Edge(8, {CPos3D(0, 0, 0), CPos3D(0.5, 0.5, 0.5)});
    std::vector<SdrModelEdgeChain> chains;
    EXPECT_FALSE(model.DefineEdgesAndVertices(box.body, &chains, false));
}

TEST_F(SdrModelEdges, TheImprintPassMakesAFlatDiagonalAnEdge)
{
    // The other diagonal of the bottom side is no mesh edge yet.
    Edge(9, {CPos3D(1, 0, 0), CPos3D(0, 1, 0)});
    SdrMesh* mesh = model.GetMesh();
    ASSERT_EQ(mesh->FindEdge(mesh->FindPointAt(1, 0, 0), mesh->FindPointAt(0, 1, 0)), nullptr);
    ASSERT_TRUE(model.DefineEdgesAndVertices(box.body, nullptr, true));
    EXPECT_NE(mesh->FindEdge(mesh->FindPointAt(1, 0, 0), mesh->FindPointAt(0, 1, 0)), nullptr);
}

// A segment whose ends are not mesh points is imprinted as a polygon of its
// two ends; one that cannot be imprinted raises user message 105.
TEST_F(SdrModelEdges, TheImprintPassTakesSegmentsBetweenAnyPointsOfTheMesh)
{
    SdrMesh* mesh = model.GetMesh();
    const CPos3D a(0.23, 0.37, 0), b(0.71, 0.52, 0);
    ASSERT_EQ(mesh->FindPointAt(a.x(), a.y(), a.z())->SqrDistanceTo(bsm_pos(a.x(), a.y(), a.z())) <
                  model.GetStitchMinDSqr(),
              false);
    Edge(10, {a, b});
    ASSERT_TRUE(model.DefineEdgesAndVertices(box.body, nullptr, true));
    for (const CPos3D& p : {a, b}) {
        bsm_point* q = mesh->FindPointAt(p.x(), p.y(), p.z());
        ASSERT_NE(q, nullptr);
        EXPECT_LT(q->SqrDistanceTo(bsm_pos(p.x(), p.y(), p.z())), model.GetStitchMinDSqr());
    }
    std::vector<bsm_point*> along;
    ASSERT_TRUE(SdrModelMaker::GetPointsBetweenPoints(box.body, bsm_pos(a.x(), a.y(), a.z()),
                                                      bsm_pos(b.x(), b.y(), b.z()), along));
    ASSERT_GE(along.size(), 2u);
    for (size_t i = 0; i + 1 < along.size(); ++i)
        EXPECT_NE(mesh->FindEdge(along[i], along[i + 1]), nullptr) << "a chain of mesh edges";
    EXPECT_TRUE(mesh->VerifyMesh(true, 0, false));

    // Inside the box, on no triangle of its mesh.
    box.body->mModelEdges.clear();
    Edge(11, {CPos3D(0.4, 0.5, 0.5), CPos3D(0.6, 0.5, 0.5)});
    try {
        model.DefineEdgesAndVertices(box.body, nullptr, true);
        ADD_FAILURE() << "no user message";
    } catch (cmu_error_reporter* r) {
        EXPECT_EQ(r->GetErrorNumber(), 105);
        delete r;
    }
}

TEST_F(SdrModelEdges, TheLengthCheck)
{
    SdrBodyModelEdge straight;
    straight.segments.emplace_back(CPos3D(0, 0, 0), CPos3D(1, 0, 0));
    std::vector<SdrEdge*> none;
    EXPECT_FALSE(model.CheckModelEdgeLength(1.01, 1.0, box.body, straight, 0, 0, none, 1, 1)) << "1 percent longer";
    EXPECT_TRUE(model.CheckModelEdgeLength(0.9, 1.0, box.body, straight, 0, 0, none, 1, 1)) << "shorter never fails";
    EXPECT_TRUE(model.CheckModelEdgeLength(1.0 + 1.5e-4, 1.0, box.body, straight, 0, 0, none, 1, 1))
        << "within twice the stitch MinD: excused";
    SdrBodyModelEdge curved = straight;
    curved.maxDeviation = 0.08; // t = 1 / cos(atan(0.16)) > 1.01
    EXPECT_TRUE(model.CheckModelEdgeLength(1.01, 1.0, box.body, curved, 0, 0, none, 1, 1));
}

} // namespace
