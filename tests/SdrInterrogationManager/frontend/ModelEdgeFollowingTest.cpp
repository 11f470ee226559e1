// Model edges followed through the body meshes of real kernel bodies, and the
// chain clean-up rules on small chains.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"

namespace model_edge_following_test {

using stitchtest::BodyPtr;
using stitchtest::LogCapture;
using stitchtest::Raw;

using Chain = std::vector<SdrVertex*>;

TEST(ChainRules, JoiningAndLoopRemoval)
{
    std::vector<bsm::refptr<SdrVertex>> hold;
    for (int i = 0; i < 5; ++i)
        hold.emplace_back(new SdrVertex(i, 0, 0, i + 1));
    SdrVertex *a = hold[0].get(), *b = hold[1].get(), *c = hold[2].get(), *d = hold[3].get(), *e = hold[4].get();
    struct Join {
        Chain chain, segment;
        bool ok;
        Chain result;
    };
    const Join joins[] = {
        {{a, b, c}, {c, d}, true, {a, b, c, d}},
        {{a, b, c}, {b, c, d}, true, {a, b, c, d}}, // the overlap goes
        {{a, b, c}, {d, e}, true, {a, b, c, d, e}},
        {{}, {a, b}, true, {a, b}},
        {{a, b, c}, {b, d}, false, {a, b, c}}, // the overlap does not match
    };
    for (const Join& j : joins) {
        Chain chain = j.chain;
        EXPECT_EQ(SdrInterrogationManager::JoinSegmentVertices(j.segment, chain), j.ok);
        EXPECT_EQ(chain, j.result);
    }
    struct Loop {
        Chain chain;
        bool ok;
        Chain result;
    };
    const Loop loops[] = {
        {{a, b, c, d}, true, {a, b, c, d}},
        {{a, b, c, a}, true, {a, b, c, a}},       // closed: kept
        {{a, b, c, b, c, d}, true, {a, b, c, d}}, // a run walked twice
        {{a, b, c, a, b}, true, {a, b, c, a}},    // a circle cut after its start comes again
        {{a, b, c, b, d}, false, {a, b, c, b, d}},
    };
    for (const Loop& l : loops) {
        Chain chain = l.chain;
        EXPECT_EQ(SdrInterrogationManager::RemoveChainLoops(chain), l.ok);
        EXPECT_EQ(chain, l.result);
    }
}

using ModelEdges = stitchtest::FrontEndTest;

// A cylinder's circles become closed chains of preserved mesh edges; a box
// keeps the kernel's straight segments.
TEST_F(ModelEdges, CirclesAreFollowedAndStraightEdgesKept)
{
    im.use_irreg_union_in_ftm = false;
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Cylinder(CPos3D(0, 0, 0), 1.0, 2.0, 1, 100));
    bodies.push_back(kernel.Box(CPos3D(3, 0, 0), CPos3D(4, 1, 1), 2, 200));
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
    LogCapture log;
    ASSERT_TRUE(im.DefineEdgesAndVerts(Raw(bodies)));
    EXPECT_FALSE(log.Contains("Limited manifold check fails")) << log.Text();
    SdrModel* model = im.GetModel();
    SdrBody* cylinder = model->FindBody(1);
    int circles = 0;
    for (const auto& [id, edge] : cylinder->mModelEdges) {
        if (edge.maxDeviation <= 0.0)
            continue;
        ++circles;
        ASSERT_GE(edge.segments.size(), 8u);
        EXPECT_TRUE(edge.segments.front().first.IsEqual(edge.segments.back().second, 1e-12)) << "closed";
        for (const auto& [p, q] : edge.segments) {
            EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.0, 1e-9);
            EXPECT_NEAR(std::fabs(p.z()), 1.0, 1e-9); // the cylinder is centred at the origin
        }
    }
    EXPECT_EQ(circles, 2);
    SdrBody* box = model->FindBody(2);
    EXPECT_EQ(box->mModelEdges.size(), 12u);
    for (const auto& [id, edge] : box->mModelEdges) {
        EXPECT_EQ(edge.maxDeviation, -1.0);
        ASSERT_EQ(edge.segments.size(), 1u);
        EXPECT_NEAR(edge.segments[0].first.DistanceTo(edge.segments[0].second), 1.0, 1e-12);
    }
    // A body the model does not know fails; the others are still attempted.
    std::vector<BodyPtr> unknown;
    unknown.push_back(kernel.Box(CPos3D(9, 0, 0), CPos3D(10, 1, 1), 7, 700));
    std::vector<IBody*> mixed = Raw(unknown);
    mixed.push_back(bodies[1].get());
    box->mModelEdges.clear();
    EXPECT_FALSE(im.DefineEdgesAndVerts(mixed));
    EXPECT_EQ(box->mModelEdges.size(), 12u);
}

} // namespace model_edge_following_test
