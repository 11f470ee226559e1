// The body toolkit on the real kernel: turns and mirrors in a coordinate
// system's frame, and sections by the coordinate planes.
#include <vector>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/IModelInstance.h"

namespace {
constexpr double kTol = 1e-6;

class Geom3dAlgorithmsTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        kernel = mgr->GetMainInstance()->GetNativeKernel();
    }
    // A block of the given sizes with its low corner at (x, y, z).
    BodyPtr Block(double x, double y, double z, double sx, double sy, double sz) const
    {
        BodyPtr body(kernel->MakeBlock(sx, sy, sz, -1));
        if (body)
            kernel->TransformBody(body.get(), CTransf3D::translate_transf(CVec3D(x + sx / 2, y + sy / 2, z + sz / 2)), -1);
        return body;
    }
    static void ExpectBox(IBody* body, const CPos3D& low, const CPos3D& high)
    {
        CPos3D l, h;
        ASSERT_TRUE(body->GetBoundingBox(l, h, true));
        EXPECT_NEAR(l.DistanceTo(low), 0, kTol);
        EXPECT_NEAR(h.DistanceTo(high), 0, kTol);
    }
    INativeKernel* kernel = nullptr;
};
} // namespace

TEST_F(Geom3dAlgorithmsTest, TurnsAndMirrorsHappenInTheSystemsFrame)
{
    // The system's origin at x = 10: a quarter turn about its Z (axis codes
    // other than 0 and 1 mean Z) takes local (1..2, 0..1) to (-1..0, 1..2).
    const CTransf3D cs = CTransf3D::translate_transf(CVec3D(10, 0, 0));
    const double quarter = 3.141592653589793 / 2;
    for (int axis : {2, 5}) {
        SCOPED_TRACE(axis);
        BodyPtr box = Block(11, 0, 0, 1, 1, 1);
        ASSERT_TRUE(Geom3dAlgorithms::TransformBodyForSymmetry(box.get(), kernel, quarter, axis, cs, -1));
        ExpectBox(box.get(), CPos3D(9, 1, 0), CPos3D(10, 2, 1));
    }
    BodyPtr turned = Block(11, 0, 0, 1, 1, 1);
    ASSERT_TRUE(Geom3dAlgorithms::TransformBodyForSymmetry(turned.get(), kernel, quarter, 0, cs, -1));
    ExpectBox(turned.get(), CPos3D(11, -1, 0), CPos3D(12, 0, 1));

    // Mirrored in the plane through local (1, 0, 0) normal to X: global x = 11.
    BodyPtr mirrored = Block(12, 0, 0, 1, 2, 3);
    ASSERT_TRUE(Geom3dAlgorithms::ApplyInverseTransformToBody(mirrored.get(), kernel, CPos3D(1, 0, 0),
                                                              CVec3D(1, 0, 0), cs, -1));
    ExpectBox(mirrored.get(), CPos3D(9, 0, 0), CPos3D(10, 2, 3));
    EXPECT_NEAR(mirrored->GetVolume(), 6, kTol);
}

TEST_F(Geom3dAlgorithmsTest, SectionByACoordinatePlaneIsTheSheetOfTheFacesInIt)
{
    const struct {
        const char* what;
        CPos3D low;
        int axis;
        double area; // 0: no sheet
    } cases[] = {
        {"across XY", CPos3D(-1, -1, -1), 0, 4},
        {"resting on XY", CPos3D(-1, -1, 0), 0, 4},
        {"hanging under XY", CPos3D(-1, -1, -2), 0, 4},
        {"above XY", CPos3D(-1, -1, 1), 0, 0},
        {"across YZ", CPos3D(-1, -1, -1), 1, 4},
        {"across ZX", CPos3D(-1, -1, -1), 2, 4},
        {"beside ZX", CPos3D(-1, 3, -1), 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BodyPtr box = Block(c.low.x(), c.low.y(), c.low.z(), 2, 2, 2);
        BodyPtr sheet(Geom3dAlgorithms::SubtractToolBody(kernel, kTol, box.get(), c.axis, nullptr, nullptr, -1));
        if (c.area == 0) {
            EXPECT_EQ(sheet, nullptr);
            continue;
        }
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->IsSheet());
        EXPECT_NEAR(sheet->GetArea(), c.area, kTol);
    }
}

TEST_F(Geom3dAlgorithmsTest, FacesOnAPlaneMakeOneSheet)
{
    // A block resting on XY and reaching through YZ: one face lies in XY,
    // none in YZ (it crosses that plane) nor in ZX.
    BodyPtr box = Block(-1, 0, 0, 2, 3, 4);
    std::vector<FaceHandle> onXY, onYZ;
    Geom3dAlgorithms::CollectFacesOnCoordinatePlane(kernel, box.get(), 0, onXY, kTol);
    Geom3dAlgorithms::CollectFacesOnCoordinatePlane(kernel, box.get(), 1, onYZ, kTol);
    ASSERT_EQ(onXY.size(), 1u);
    EXPECT_TRUE(onYZ.empty());
    std::vector<FaceHandle> onZX;
    Geom3dAlgorithms::CollectFacesOnCoordinatePlane(kernel, box.get(), 2, onZX, kTol);
    ASSERT_EQ(onZX.size(), 1u) << "the face at y = 0";

    EXPECT_EQ(Geom3dAlgorithms::MakeSheetFromFaces(kernel, {}, -1), nullptr);
    BodyPtr one(Geom3dAlgorithms::MakeSheetFromFaces(kernel, {onXY[0].get()}, -1));
    ASSERT_NE(one, nullptr);
    EXPECT_NEAR(one->GetArea(), 6, kTol);
    BodyPtr two(Geom3dAlgorithms::MakeSheetFromFaces(kernel, {onXY[0].get(), onZX[0].get()}, -1));
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->IsSheet());
    EXPECT_NEAR(two->GetArea(), 6 + 8, kTol);
}
