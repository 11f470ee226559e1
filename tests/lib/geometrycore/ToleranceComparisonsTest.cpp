// Tolerant comparisons and the translation of a body in a coordinate system.
#include <cmath>
#include <limits>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/ToleranceComparisons.h"

TEST(ToleranceComparisons, NearlyEqual)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // A row gives the two numbers, the reference that the relative tolerance scales, then both
        // tolerances. For 100 and 100.5, an absolute 0.1 is too little, but 0.01 x 100.5 = 1.005
        // covers the difference of 0.5. Equal infinities match with zero tolerances, while NaN
        // does not match even itself.
        double a, b, reference, relative, absolute;
        bool equal;
    } cases[] = {
        {nan, nan, 1, 1, 1, false},        {inf, inf, 1, 0, 0, true},
        {1, inf, 1, 1, 1, false},          {1e-9, -1e-9, 0, 0, 1e-6, true},
        {100, 100.5, 100.5, 0, 0.1, false}, {100, 100.5, 100.5, 0.01, 0.1, true},
        {100, 100.05, 0, 0, 0.1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreNearlyEqual(c.a, c.b, c.reference, c.relative, c.absolute), c.equal)
            << c.a << " " << c.b << " " << c.relative;
}

TEST_F(GeometryCoreTest, EntityMeasuresAndTranslationInACoordinateSystem)
{
    INativeKernel* kernel = mgr->GetMainInstance()->GetNativeKernel();
    BodyPtr body(kernel->MakeBlock(2, 2, 2, -1));
    ASSERT_TRUE(body);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    ASSERT_EQ(faces.size(), 6u);
    // The faces of a 2 x 2 x 2 cube all have area 4, so the pair may be any two, whatever order
    // the kernel lists them in.
    EXPECT_TRUE(AreEntityMeasuresEqual(faces[0].get(), faces[1].get(), 1e-9, 0));
    EXPECT_FALSE(AreEntityMeasuresEqual(faces[0].get(), nullptr, 1, 1));

    CPos3D low, high;
    TranslateBodyInCoordinateSystem(body.get(), kernel, CVec3D(5, 0, 0), CTransf3D(), -1);
    ASSERT_TRUE(body->GetBoundingBox(low, high, true));
    // The cube spans -1 to 1, so moving it by 5 puts its low side at 4.
    EXPECT_NEAR(low.x(), 4, 1e-6);
    // In a system turned a quarter turn about z, its x axis is global y.
    const CTransf3D cs = CTransf3D::coordinate_transf(CPos3D(100, 0, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    TranslateBodyInCoordinateSystem(body.get(), kernel, CVec3D(3, 0, 0), cs, -1);
    ASSERT_TRUE(body->GetBoundingBox(low, high, true));
    // The system's origin at x = 100 plays no part in a translation: x stays at 4, and y goes from
    // -1 to 2.
    EXPECT_NEAR(low.x(), 4, 1e-6);
    EXPECT_NEAR(low.y(), 2, 1e-6);
}
