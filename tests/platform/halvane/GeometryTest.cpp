/*
 * Checks transforms and axis-aligned boxes against results worked out by hand. Inverses are tried
 * as products in both orders and by carrying a point there and back.
 */
#include <gtest/gtest.h>

#include "halvane/Geometry3D.h"

namespace {

TEST(CTransf3DTest, InvertsTranslationThenQuarterTurnExactly)
{
    // cos(90 deg) is about 6e-17, so elimination without pivoting divides by it.
    CTransf3D t = CTransf3D::rotate_transf(constants::PI / 2, CVec3D(0, 0, 1)) *
                  CTransf3D::translate_transf(CVec3D(5, 7, 0));
    bool ok = false;
    CTransf3D inv = t.Inverse(&ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE((t * inv).IsIdentity(1e-12));
    EXPECT_TRUE((inv * t).IsIdentity(1e-12));
    CPos3D p = t.Transform(CPos3D(1, 2, 3));
    CPos3D back = inv.Transform(p);
    EXPECT_NEAR(back.x(), 1, 1e-12);
    EXPECT_NEAR(back.y(), 2, 1e-12);
    EXPECT_NEAR(back.z(), 3, 1e-12);
}

TEST(CTransf3DTest, SingularTransformIsRefusedAndLeftUnchanged)
{
    // A factor of 0 flattens y, so no inverse exists.
    CTransf3D s = CTransf3D::scale_transf(1, 0, 1);
    CTransf3D copy = s;
    EXPECT_FALSE(s.Invert());
    EXPECT_TRUE(s.IsEqual(copy, 0));
}

TEST(CBox3DTest, TransformUsesAllEightCorners)
{
    CBox3D b(CPos3D(0, 0, 0), CPos3D(1, 1, 1));
    CBox3D r = b.Transformed(CTransf3D::rotate_transf(constants::PI / 4, CVec3D(0, 0, 1)));
    // Corner (0,1) turns to x = -0.707 and (1,0) to x = 0.707. Turning just the two extreme
    // corners would give x = 0 for both.
    EXPECT_NEAR(r.Min().x(), -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(r.Max().x(), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(r.Max().y(), std::sqrt(2.0), 1e-12);
    EXPECT_FALSE(CBox3D().IsLegal());
}

TEST(CTransf3DTest, CoordinateTransformMapsLocalAxes)
{
    CTransf3D t = CTransf3D::coordinate_transf(CPos3D(1, 2, 3), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    CPos3D p = t.Transform(CPos3D(1, 0, 0));
    EXPECT_NEAR(p.x(), 1, 1e-15);
    EXPECT_NEAR(p.y(), 3, 1e-15);
    // The third axis is the cross product of the two given ones, here (0,0,1), so z becomes 3 + 1
    // = 4.
    CPos3D q = t.Transform(CPos3D(0, 0, 1));
    EXPECT_NEAR(q.z(), 4, 1e-15);
}

} // namespace
