// The region around the model on the real kernel: each padding type, the
// region following a growing part, a flat model, storage.
#include "GeometryCoreTestSupport.h"

#include "brixel/IBody.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegionParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Units.h"

namespace {
// Six paddings of one type, in the order +X, -X, +Y, -Y, +Z, -Z.
CRegionParameters::Padding Pad(int type, double value)
{
    // Lengths are passed to Value in metres, so a padding of 5 mm is stored as 0.005. A percentage
    // is kept as it is: 10 means ten percent.
    return {type, type == CRegionParameters::kPercentageOffset ? Value(value, 90) : Value(value / 1000, mm)};
}

// Compares corner by corner in millimetres and prints the axis index on a mismatch. The ASSERT
// lines end just this helper and not the calling test, so a caller that goes on to use the body
// has to check it itself.
void ExpectBox(IBody* body, const CPos3D& low, const CPos3D& high)
{
    ASSERT_NE(body, nullptr);
    CPos3D l, h;
    ASSERT_TRUE(body->GetBoundingBox(l, h, true));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(l[i], low[i], 1e-6) << i;
        EXPECT_NEAR(h[i], high[i], 1e-6) << i;
    }
}
} // namespace

class RegionTest : public GeometryCoreTest {
protected:
    // The parameter is a reference to an array of exactly six paddings, so a shorter list doesn't
    // compile. The result is null when the creation fails or gives something that is not a CPart.
    CPart* CreateRegion(const CRegionParameters::Padding (&paddings)[6])
    {
        CRegionParameters p(mgr, 90);
        p.SetPaddings(paddings);
        CPart* part = nullptr;
        Command([&] {
            return (part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateRegion(p))) != nullptr;
        });
        return part;
    }
};

TEST_F(RegionTest, EachPaddingTypePlacesTheFacesOfTheRegion)
{
    ASSERT_NE(CreateBox(0, 0, 0, 10, 20, 30), nullptr);
    using R = CRegionParameters;
    struct Case {
        const char* name;
        R::Padding paddings[6];
        CPos3D low, high;
    };
    // Worked on the box of 10 by 20 by 30: ten percent adds 1, 2 and 3 on either side. An offset
    // of -1 at -Z moves that face inwards, from 0 to 1. For positions, +X is -3 and -X is -1; the
    // difference is -2, its magnitude 2 is the size, and the region runs from -1 to 1.
    const Case cases[] = {
        {"ten percent", {Pad(R::kPercentageOffset, 10), Pad(R::kPercentageOffset, 10), Pad(R::kPercentageOffset, 10),
                         Pad(R::kPercentageOffset, 10), Pad(R::kPercentageOffset, 10), Pad(R::kPercentageOffset, 10)},
         CPos3D(-1, -2, -3), CPos3D(11, 22, 33)},
        {"offsets", {Pad(R::kAbsoluteOffset, 5), Pad(R::kAbsoluteOffset, 1), Pad(R::kAbsoluteOffset, 0),
                     Pad(R::kAbsoluteOffset, 2), Pad(R::kAbsoluteOffset, 3), Pad(R::kAbsoluteOffset, -1)},
         CPos3D(-1, -2, 1), CPos3D(15, 20, 33)},
        // A position below the low face: the magnitude is taken.
        {"positions", {Pad(R::kAbsolutePosition, -3), Pad(R::kAbsolutePosition, -1), Pad(R::kAbsolutePosition, 25),
                       Pad(R::kAbsolutePosition, -5), Pad(R::kAbsolutePosition, 40), Pad(R::kAbsolutePosition, 0)},
         CPos3D(-1, -5, 0), CPos3D(1, 25, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPart* region = CreateRegion(c.paddings);
        ASSERT_NE(region, nullptr);
        ExpectBox(BodyOf(region), c.low, c.high);
        EXPECT_TRUE(mgr->GetGeomOperationsManager()->IsRegionPart(region->GetID()));
        // The region is undone so that the next case starts from the box alone.
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_FALSE(mgr->GetGeomOperationsManager()->HasRegion());
    }
}

TEST_F(RegionTest, RegionFollowsAGrowingPartKeepsItsIDsAndIsStored)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    using R = CRegionParameters;
    const R::Padding twenty[6] = {Pad(R::kPercentageOffset, 20), Pad(R::kPercentageOffset, 20),
                                  Pad(R::kPercentageOffset, 20), Pad(R::kPercentageOffset, 20),
                                  Pad(R::kPercentageOffset, 20), Pad(R::kPercentageOffset, 20)};
    CPart* region = CreateRegion(twenty);
    ASSERT_NE(region, nullptr);
    ExpectBox(BodyOf(region), CPos3D(-2, -2, -2), CPos3D(12, 12, 12));
    const auto faces = FaceIDsOf(BodyOf(region));
    const auto vertices = VertexIDsOf(BodyOf(region));
    const int regionID = region->GetID();

    // A region made again after undo gets the kept identity's IDs.
    ASSERT_TRUE(undo->Undo(*mgr));
    // The pointer is taken anew, because the undo removed the first region from the model. The IDs
    // saved from the first one are what the second is compared with.
    region = CreateRegion(twenty);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetID(), regionID);
    EXPECT_EQ(FaceIDsOf(BodyOf(region)), faces);

    // The box grows: the region follows with the same IDs.
    ASSERT_TRUE(Command([&] {
        auto* op = dynamic_cast<CBoxOperation*>(box->GetOperationList().front());
        Value x, y, z, sx, sy, sz;
        // The current values are read first so that just the X size is replaced, by 0.02 m or 20
        // mm. Twenty percent is now 4 along X and still 2 along Y and Z, which gives -4 to 24 and
        // -2 to 12.
        op->GetParameterValues(x, y, z, sx, sy, sz);
        return op->SetParameterValues(x, y, z, Value(0.02, mm), sy, sz);
    }));
    ExpectBox(BodyOf(region), CPos3D(-4, -2, -2), CPos3D(24, 12, 12));
    EXPECT_EQ(FaceIDsOf(BodyOf(region)), faces);
    EXPECT_EQ(VertexIDsOf(BodyOf(region)), vertices);
    ASSERT_TRUE(undo->Undo(*mgr));
    ExpectBox(BodyOf(region), CPos3D(-2, -2, -2), CPos3D(12, 12, 12));
    // The box has to be 20 long again for the numbers in the next step.
    ASSERT_TRUE(undo->Redo(*mgr));

    // A part added later is enclosed too.
    ASSERT_NE(CreateBox(30, 0, 0, 10, 10, 10), nullptr);
    // The parts now reach from 0 to 40 along X, and twenty percent of that is 8, hence -8 to 48.
    // The region's own size doesn't count, or it would feed its own growth.
    ExpectBox(BodyOf(region), CPos3D(-8, -2, -2), CPos3D(48, 12, 12));

    io::ReadError status = io::kNoError;
    CGeometryManager* read = SaveAndLoad(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(read->GetGeomOperationsManager()->GetRegionPartID(), regionID);
    IBody* body = read->GetMainInstance()->GetPartBody(regionID);
    ExpectBox(body, CPos3D(-8, -2, -2), CPos3D(48, 12, 12));
    EXPECT_EQ(FaceIDsOf(body), faces);
}

TEST_F(RegionTest, AFlatModelGetsACoveredRectangle)
{
    // A covered rectangle across Y: the model is flat in Y.
    ASSERT_TRUE(Command([&] {
        CRectangleParameters p(mgr, mm);
        p.SetValues(Value(0.0, mm), Value(0.005, mm), Value(0.0, mm), Value(0.004, mm), Value(0.003, mm), 1);
        return mgr->GetGeomOperationsManager()->CreateRectangle(p) != nullptr;
    }));
    using R = CRegionParameters;
    // The two Y paddings are zero, so the region stays as flat as the model and comes out as a
    // sheet body.
    const R::Padding pads[6] = {Pad(R::kAbsoluteOffset, 1), Pad(R::kAbsoluteOffset, 1), Pad(R::kAbsoluteOffset, 0),
                                Pad(R::kAbsoluteOffset, 0), Pad(R::kAbsoluteOffset, 1), Pad(R::kAbsoluteOffset, 1)};
    CPart* region = CreateRegion(pads);
    ASSERT_NE(region, nullptr);
    IBody* body = BodyOf(region);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsSheet());
    // The rectangle spans 4 along Z and 3 along X, padded by 1 on each side.
    EXPECT_NEAR(body->GetArea(), 5 * 6, 1e-6);
    // X runs from 0 to 3 and Z from 0 to 4 before padding, so the region covers -1 to 4 and -1 to
    // 5. Both Y values stay at 5, the plane of the rectangle.
    ExpectBox(body, CPos3D(-1, 5, -1), CPos3D(4, 5, 5));
}
