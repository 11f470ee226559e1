// The front end's faceting diagnostics on bodies of the real kernel.
#include <gtest/gtest.h>

#include <vector>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "StitcherTestSupport.h"
#include "threadlib/cmu_text_error.h"

namespace diagnostics_test {

using stitchtest::BodyPtr;
using stitchtest::LogCapture;
using stitchtest::Raw;

using Diagnostics = stitchtest::FrontEndTest;

TEST_F(Diagnostics, FacetingAgainstTheTrueFaces)
{
    im.use_irreg_union_in_ftm = false;
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    bodies.push_back(kernel.Sphere(CPos3D(5, 0, 0), 1.0, 2, 200));
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
    SdrModel* model = im.GetModel();
    int triangles = 0;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        triangles += b->NumTriangles();
    {
        LogCapture log;
        ASSERT_TRUE(im.DumpFacetPointsOfModel(Raw(bodies)));
        // Three chord midpoints per triangle, each with its closest point.
        EXPECT_EQ(log.Count("DSFP Face "), 3 * triangles);
        EXPECT_EQ(log.Count("DSFP Body index="), 2);
    }
    {
        LogCapture log;
        im.DumpFacetingStatistics(Raw(bodies));
        // The box's six sides are flat; the sphere's facet is curved.
        EXPECT_EQ(log.Count("FlatFacet"), 6) << log.Text();
        EXPECT_GE(log.Count("CurvedFacet"), 1);
        EXPECT_EQ(log.Count("  Body SlNo "), 2);
    }
    {
        LogCapture log;
        EXPECT_EQ(SdrPrintEdgeOctreeStatistics(model), 1);
        EXPECT_EQ(log.Count("Printing EOID statistics for body mesh"), 2);
        EXPECT_GE(log.Count("  Octnode "), 1);
    }
    // The face-area check ends in its debugging stop, after a line per face.
    {
        LogCapture log;
        EXPECT_THROW(im.CheckFaceAreas(Raw(bodies)), cmu_text_error);
        EXPECT_GE(log.Count("] Nt= "), 7);
    }
    EXPECT_TRUE(im.RemoveBodyTransforms(Raw(bodies)));
    EXPECT_NEAR(bodies[0]->GetVolume(), 1.0, 1e-9);
}

} // namespace diagnostics_test
