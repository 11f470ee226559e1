// Pinching of narrow triangles in the model mesh: a box whose face carries
// a needle next to a corner, and the angle threshold.
#include <gtest/gtest.h>

#include <cmath>

#include "../../mesh/ProcessStateReset.h"
#include "../ModelFixture.h"
#include "SdrInterrogationManager/NarrowTrianglePincher.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrVertexReplacer.h"
#include "StitcherTestSupport.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;

// The smallest angle of the model mesh, in degrees.
double SmallestAngle(SdrModel& model)
{
    double worst = 180.0;
    SdrMesh* mesh = model.GetMesh();
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t))
        worst = std::min(worst, std::acos(std::sqrt(std::clamp(t->SmallestAngleMeasure(), 0.0, 1.0))) * 180 / M_PI);
    return worst;
}

// A stitched unit box; with `at`, a model vertex at that distance along the
// bottom face's diagonal from the corner (0,0,0), which makes needles.
struct NeedleBox {
    SdrModel model;
    explicit NeedleBox(double at)
    {
        modeltest::SetUpModel(model);
        modeltest::AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, true);
        if (at <= 0)
            return;
        SdrVertex* o = SdrModelMaker::FindGlobalVertexAt(&model, 0, 0, 0);
        SdrVertex* d = SdrModelMaker::FindGlobalVertexAt(&model, 1, 1, 0);
        SdrEdge* diagonal = model.FindGlobalEdge(o, d);
        SdrVertex* v = SdrModelMaker::GetGlobalVertex(at, at, 0, &model, false, true);
        EXPECT_TRUE(diagonal && v && SdrModelMaker::InsertVertexOnGlobalEdge(diagonal, v, &model));
    }
    ~NeedleBox() { SetAngleBenefitMode(false); }
};

TEST(Pinch, GoodMeshIsLeftAlone)
{
    NeedleBox m(0);
    const int before = m.model.GetChangeCount();
    LogCapture log;
    EXPECT_TRUE(SdrPinchNarrowTriangles(&m.model));
    EXPECT_EQ(m.model.GetChangeCount(), before);
    EXPECT_TRUE(log.Contains("Ph::PNT    Protected 8 vertices"));
    EXPECT_TRUE(log.Contains("Ph::PNT    No tri worse than 15 deg"));
    EXPECT_EQ(log.Count("Ph::PNT    Pass"), 1);
}

// The needles at the corner go: the extra vertex is collapsed onto the corner
// and the box is back to two triangles per side.
TEST(Pinch, NeedleAtACornerIsCollapsed)
{
    NeedleBox m(0.01);
    ASSERT_LT(SmallestAngle(m.model), 1.0);
    ASSERT_EQ(m.model.GetMesh()->num_triangles, 14);
    LogCapture log;
    EXPECT_TRUE(SdrPinchNarrowTriangles(&m.model));
    EXPECT_EQ(m.model.GetMesh()->num_triangles, 12);
    EXPECT_GE(SmallestAngle(m.model), 45.0 - 1e-9);
    EXPECT_EQ(m.model.GetMesh()->point_list.size(), 8u);
    EXPECT_TRUE(log.Contains("vertices were removed in decimation"));
}

// A triangle of about 8 degrees: counted in the 10-degree bin, no candidate
// with the default threshold of 5; with NarrowTriangleAngleThreshold = 12
// (read once) it is pinched.
TEST(Pinch, AngleThreshold)
{
    const double at = std::tan(8.0 * M_PI / 180.0) / (1 + std::tan(8.0 * M_PI / 180.0));
    {
        NeedleBox m(at);
        NarrowTrianglePincher p(&m.model);
        p.ProtectVertices();
        for (SdrTriangle* t = m.model.GetMesh()->FirstTriangle(); t; t = m.model.GetMesh()->NextTriangle(t))
            p.ClassifyTriangle(t);
        EXPECT_EQ(p.CandidateCount(), 0);
        EXPECT_GT(p.Histogram()[2], 0);
        EXPECT_EQ(p.Histogram()[0] + p.Histogram()[1], 0);
    }
    SdrStitcher().pinchThresholdRead = false;
    ScopedEnv env("NarrowTriangleAngleThreshold", "12");
    {
        NeedleBox m(at);
        EXPECT_TRUE(SdrPinchNarrowTriangles(&m.model));
        EXPECT_EQ(SdrGetAngleThreshold(), 12.0);
        EXPECT_EQ(m.model.GetMesh()->num_triangles, 12);
    }
    ScopedEnv later("NarrowTriangleAngleThreshold", "3");
    NeedleBox m(at);
    SdrPinchNarrowTriangles(&m.model);
    EXPECT_EQ(SdrGetAngleThreshold(), 12.0);
}

TEST(Pinch, LongestSide)
{
    SdrModel model;
    modeltest::SetUpModel(model);
    SdrVertex* p = SdrModelMaker::GetGlobalVertex(0, 0, 0, &model);
    SdrVertex* q = SdrModelMaker::GetGlobalVertex(4, 0, 0, &model);
    SdrVertex* r = SdrModelMaker::GetGlobalVertex(1, 1, 0, &model);
    SdrVertex *apex = nullptr, *a = nullptr, *b = nullptr;
    SdrOrderByLongestSide(p, q, r, apex, a, b);
    EXPECT_EQ(apex, r);
    EXPECT_EQ(a, p);
    EXPECT_EQ(b, q);
    SdrOrderByLongestSide(r, p, q, apex, a, b);
    EXPECT_EQ(apex, r);
}

} // namespace
