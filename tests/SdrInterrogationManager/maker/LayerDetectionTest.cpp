// The detection of thin parallel layers: the gap metric of facing facets,
// the fall-back to classic stitching and its threshold switch, the layer sets
// left in the model, and the stack collector.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "../../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/ParallelLayerDetector.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"

namespace layer_detection_test {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;
using stitchtest::Scratch;

// A box from lo to hi as 12 text STL facets, outward.
std::string BoxSolid(const std::string& name, const CPos3D& lo, const CPos3D& hi)
{
    auto p = [&](int i) {
        return CPos3D(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
    };
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::string text = "solid " + name + "\n";
    for (const auto& q : quads)
        for (int half = 0; half < 2; ++half) {
            const int c[3] = {q[0], q[1 + half], q[2 + half]};
            text += "facet normal 0 0 0\nouter loop\n";
            for (int k : c) {
                char line[128];
                std::snprintf(line, sizeof line, "vertex %.17g %.17g %.17g\n", p(k).x(), p(k).y(), p(k).z());
                text += line;
            }
            text += "endloop\nendfacet\n";
        }
    return text + "endsolid " + name + "\n";
}

// A model of the boxes read through the model maker's STL reader.
struct BoxModel {
    Scratch scratch;
    std::unique_ptr<SdrModel> model = std::make_unique<SdrModel>();
    explicit BoxModel(const std::vector<std::pair<CPos3D, CPos3D>>& boxes)
    {
        std::string text;
        for (size_t i = 0; i < boxes.size(); ++i)
            text += BoxSolid("b" + std::to_string(i), boxes[i].first, boxes[i].second);
        const std::string path = scratch.Path("boxes.stl");
        std::ofstream(path) << text;
        SdrModelMaker::ResetTolerances(1e-7, 1e-12, model.get());
        SdrModelMaker::SetModelExtents(-20, -20, -20, 20, 20, 20, model.get());
        int next = 1, faces = 0;
        EXPECT_TRUE(SdrModelMaker::ImportStlFileBodies(path, 1.0, -1, next, faces, model.get(), false));
    }
};

// n plates 10 x 10 of thickness t with gaps g, stacked along z.
std::vector<std::pair<CPos3D, CPos3D>> Plates(int n, double t, double g)
{
    std::vector<std::pair<CPos3D, CPos3D>> boxes;
    for (int i = 0; i < n; ++i)
        boxes.push_back({CPos3D(0, 0, i * (t + g)), CPos3D(10, 10, i * (t + g) + t)});
    return boxes;
}

class LayerDetection : public ::testing::Test {
protected:
    void TearDown() override { SdrResetLayerDetectionState(); }
};

TEST_F(LayerDetection, StackedPlatesFallBackToClassicStitching)
{
    BoxModel plates(Plates(6, 0.05, 0.05));
    SdrModel* model = plates.model.get();
    LogCapture log;
    EXPECT_FALSE(model->DetectLayerFacets());
    EXPECT_TRUE(model->useClassicStitching);
    EXPECT_TRUE(log.Contains("FallBack to Classic.")) << log.Text();
    // Three directions: three layer sets; the z set holds the 12 plate sides in rising W.
    ASSERT_EQ(model->layerSets.size(), 3u);
    const SdrLayerSet* zs = nullptr;
    for (const auto& s : model->layerSets)
        if (std::fabs(s->w.z()) > 0.99)
            zs = s.get();
    ASSERT_NE(zs, nullptr);
    EXPECT_EQ(zs->faceIds.size(), 12u);
    EXPECT_NEAR(zs->gapThreshold, 0.1, 1e-12);
    double last = -DBL_MAX;
    for (int id : zs->faceIds) {
        const double w = zs->faceW.at(id);
        EXPECT_GE(w, last - 1e-12);
        last = w;
    }
    // Clearing the model drops its layer sets.
    SdrModelMaker::ClearModel(model);
    EXPECT_TRUE(model->layerSets.empty());
}

TEST_F(LayerDetection, SolidBlocksAndSmallFacetsAreNotLayered)
{
    // One block: its parallel sides are far apart.
    {
        BoxModel block({{CPos3D(0, 0, 0), CPos3D(10, 10, 10)}});
        ParallelLayerDetector d(block.model.get());
        d.Detect();
        EXPECT_EQ(d.groups.size(), 3u);
        EXPECT_EQ(d.gapMetric, 0.0);
        EXPECT_TRUE(block.model->DetectLayerFacets());
        EXPECT_FALSE(block.model->useClassicStitching);
    }
    // Thin strips 2 x 10 (2 % of the box face each) close together never count.
    {
        std::vector<std::pair<CPos3D, CPos3D>> strips;
        for (int i = 0; i < 4; ++i)
            strips.push_back({CPos3D(0, 0, i * 0.1), CPos3D(10, 0.2, i * 0.1 + 0.05)});
        strips.push_back({CPos3D(0, 9.8, 0), CPos3D(10, 10, 0.05)}); // widens the box to 10 x 10
        BoxModel thin(strips);
        ParallelLayerDetector d(thin.model.get());
        d.Detect();
        EXPECT_EQ(d.gapMetric, 0.0);
    }
}

TEST_F(LayerDetection, OppositeNormalsShareAGroupAndCoincidentFacetsAddNothing)
{
    // Two plates touching: the top of one and the bottom of the other coincide.
    BoxModel touching(Plates(2, 0.05, 0.0));
    ParallelLayerDetector d(touching.model.get());
    d.Detect();
    int zGroup = -1;
    for (size_t i = 0; i < d.groups.size(); ++i)
        if (std::fabs(d.groups[i]->facets.front()->ComputeNormal().z()) > 0.99)
            zGroup = static_cast<int>(i);
    ASSERT_GE(zGroup, 0);
    // Up and down facing sides together.
    EXPECT_EQ(d.groups[static_cast<size_t>(zGroup)]->facets.size(), 4u);
    // Pairs: (0, 0.05) twice and (0.05, 0.1) twice at gap 0.05, (0, 0.1) at 0.1; the coincident pair adds nothing.
    // Each counted pair adds min(L)/gap x min(A) with L = 10 and A = 100.
    const double expected = (4 * (10 / 0.05) * 100 + (10 / 0.1) * 100) / 100.0;
    EXPECT_NEAR(d.gapMetric, expected, 1e-6 * expected);
}

TEST_F(LayerDetection, ThresholdSwitchHoldsForTheRestOfTheProcess)
{
    BoxModel block({{CPos3D(0, 0, 0), CPos3D(10, 10, 0.05)}, {CPos3D(0, 0, 1), CPos3D(10, 10, 1.05)}});
    {
        ScopedEnv env("GapMetricSelectionThreshold", "many");
        EXPECT_TRUE(block.model->DetectLayerFacets());
        EXPECT_EQ(SdrGapMetricThreshold(), 500.0);
    }
    {
        ScopedEnv env("GapMetricSelectionThreshold", "0");
        LogCapture log;
        // The plates are 0.95 apart against a threshold of 0.1: only each
        // plate's own sides face each other, a positive metric.
        EXPECT_FALSE(block.model->DetectLayerFacets());
        EXPECT_TRUE(log.Contains("Env GapMetricSelectionThreshold 500.000000 to 0.000000")) << log.Text();
    }
    block.model->useClassicStitching = false;
    EXPECT_EQ(SdrGapMetricThreshold(), 0.0);
    EXPECT_FALSE(block.model->DetectLayerFacets()) << "the threshold stays without the variable";
}

TEST_F(LayerDetection, StacksNeedFiveLocationsBeyondTheirFirstFacet)
{
    // Seven plates overlapping in the plane: one stack of 14 facets at 13 locations.
    BoxModel plates(Plates(7, 0.05, 0.05));
    ParallelLayerDetector d(plates.model.get());
    d.Detect();
    d.CollectAllStacks();
    int stacks = 0;
    for (const auto& g : d.groups)
        for (const FacetStack& s : g->stacks) {
            ++stacks;
            EXPECT_EQ(s.facets.size(), 14u);
            EXPECT_EQ(s.nw, 13);
        }
    EXPECT_EQ(stacks, 1);
    // Two plates: three locations beyond the first facet, no stack survives.
    BoxModel few(Plates(2, 0.05, 0.05));
    ParallelLayerDetector e(few.model.get());
    e.Detect();
    e.CollectAllStacks();
    for (const auto& g : e.groups)
        EXPECT_TRUE(g->stacks.empty());
    // The overlap rule: 76 % in u is enough even with 10 % in v.
    ParallelFacetStacker s;
    s.tol = 1e-7;
    EXPECT_TRUE(s.HasSubstantialOverlap({0, 0, 0}, {1, 1, 0}, {0.24, 0.9, 0}, {1.24, 1.9, 0}));
    EXPECT_FALSE(s.HasSubstantialOverlap({0, 0, 0}, {1, 1, 0}, {0.26, 0.9, 0}, {1.26, 1.9, 0}));
    // Groups below the size are dropped by the report.
    EXPECT_TRUE(e.ReportSets(7));
    EXPECT_TRUE(e.groups.empty());
}

} // namespace layer_detection_test
