// Planes, points, their attributes and the three-Value point.
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "halvane/Diagnostics.h"

namespace {

// The base fixture supplies the manager for the planes and points and the list in which their
// validation messages are collected.
class PlanePointParametersTest : public RecordTest {};

// The first three values are the base and the last three the normal. A normal of zero length is
// reported as message 28, and a text in place of a number as message 5.
TEST_F(PlanePointParametersTest, PlaneChecks)
{
    CPlaneParameters plane(&manager, kMM);
    plane.SetValues(MM(0), MM(0), MM(0), MM(0), MM(0), MM(0));
    EXPECT_FALSE(plane.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{28});
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L"PlaneParameters"});
    EXPECT_EQ(Message(0).GetContext(), 120036);

    messages.Reset();
    plane.SetValues(Value::MakeString(L"here"), MM(0), MM(0), MM(0), MM(0), MM(1));
    EXPECT_FALSE(plane.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{5});

    messages.Reset();
    // Only an exactly zero normal is refused. One of 1e-30 mm still has a direction and passes
    // without a message.
    plane.SetValues(MM(0), MM(0), MM(0), MM(0), MM(0), MM(1e-30));
    EXPECT_TRUE(plane.Validate());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PlanePointParametersTest, PointWithATextCoordinate)
{
    CPointParameters point(&manager, kMM);
    point.SetValues(MM(1), Value::MakeString(L"up"), MM(3));
    EXPECT_FALSE(point.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{5});
    EXPECT_EQ(Message(0).GetContext(), 120038);

    // SetPoint replaces all three coordinates, including the text that failed just before, and
    // takes them in metres: 0.001 comes back as 0.001.
    point.SetPoint(CPos3D(0.001, 0.002, 0.003));
    EXPECT_TRUE(point.Validate());
    EXPECT_EQ(point.GetPoint(), CPos3D(0.001, 0.002, 0.003));
}

TEST_F(PlanePointParametersTest, ColourPacksAndReadsBack)
{
    CPlaneAttributes attributes;
    attributes.SetName(L"Plane1");
    attributes.SetColor(10, 20, 30);
    // Red sits in the high byte and blue in the low one: 10 * 65536 + 20 * 256 + 30 = 660510.
    EXPECT_EQ(attributes.GetPackedColor(), 660510);
    const io::CBlock block = WriteBlock(attributes);
    EXPECT_EQ(ItemNames(block), (std::vector<AString>{L"Name", L"Color"}));
    AString text;
    ASSERT_EQ(block.Query(L"Color", text), io::kNoError);
    EXPECT_EQ(text, L"(10 20 30)");

    // The parentheses and the spaces inside them are optional on reading, so the three texts must
    // give the same packed colour.
    for (const wchar_t* stored : {L"(10 20 30)", L"10 20 30", L"( 10 20 30 )"}) {
        io::CBlock changed(L"Attributes");
        changed.Add(L"Name", L"Plane1");
        changed.Add(L"Color", stored);
        CPlaneAttributes read;
        EXPECT_EQ(read.Read(changed), io::kNoError);
        EXPECT_EQ(read.GetPackedColor(), 660510) << AString(stored).ToUtf8();
        short r, g, b;
        read.GetColor(r, g, b);
        EXPECT_EQ(r, 10);
        EXPECT_EQ(g, 20);
        EXPECT_EQ(b, 30);
    }
}

TEST_F(PlanePointParametersTest, ColourTextWithoutThreeNumbers)
{
    // One text has a word for a number, one has only two pieces, and one has a number too large
    // for a 32-bit integer. The read still succeeds, and the test asks only that the colour stays
    // within 24 bits, not which colour it is.
    for (const wchar_t* stored : {L"(10 green 30)", L"(10 20)", L"", L"(99999999999 0 0)"}) {
        SCOPED_TRACE(AString(stored).ToUtf8());
        io::CBlock block(L"Attributes");
        block.Add(L"Name", L"P");
        block.Add(L"Color", stored);
        CPointAttributes read;
        AssertCapture asserts;
        EXPECT_EQ(read.Read(block), io::kNoError);
        // The stored text's error, not the code's: no assertion.
        EXPECT_TRUE(asserts.Failures().empty());
        EXPECT_GE(read.GetPackedColor(), 0);
        EXPECT_LE(read.GetPackedColor(), 0xFFFFFF);
    }
}

// The attribute classes share a base but do not copy from each other. The attempt raises an
// assertion and leaves the target's name as it was.
TEST_F(PlanePointParametersTest, AttributesCopyOnlyFromTheirOwnClass)
{
    CPlaneAttributes plane;
    plane.SetName(L"Plane1");
    CPointAttributes point;
    point.SetName(L"Point1");
    AssertCapture asserts;
    point.CopyFrom(plane);
    EXPECT_EQ(point.GetName(), L"Point1");
    EXPECT_TRUE(asserts.Contains("pointAttribs"));

    std::unique_ptr<CPlaneAttributes> clone(plane.Clone());
    EXPECT_EQ(clone->GetName(), L"Plane1");
}

TEST_F(PlanePointParametersTest, PlaneChangedFromMillimetresToMetres)
{
    CPlaneParameters kept(&manager, kMM);
    kept.SetValues(MM(5), MM(0), MM(0), MM(0), MM(0), MM(1));
    // Without rescaling the plane stays where it is: 5 mm is still 0.005 in SI, now expressed in
    // metres. With rescaling the number is kept instead, so 5 mm turns into 5 m.
    kept.ChangeUnits(kMM, kMeters, false, 1000);
    EXPECT_DOUBLE_EQ(kept.GetPlaneBaseX().GetValue(), 0.005);
    EXPECT_EQ(kept.GetPlaneBaseX().GetUnits(), kMeters);

    CPlaneParameters rescaled(&manager, kMM);
    rescaled.SetValues(MM(5), MM(0), MM(0), MM(0), MM(0), MM(1));
    rescaled.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(rescaled.GetPlaneBaseX().GetValue(), 5);
}

TEST_F(PlanePointParametersTest, GeometryPoint3D)
{
    CGeometryPoint3D point(MM(1), MM(2), MM(3));
    // The clone has its own three values. The unit change on the original takes its Z from 0.003
    // to 3, while the clone's stays at 0.003.
    std::unique_ptr<CGeometryPoint3D> clone(point.Clone());
    EXPECT_EQ(clone->GetY(), MM(2));
    point.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(point.GetZ().GetValue(), 3);
    EXPECT_DOUBLE_EQ(clone->GetZ().GetValue(), 0.003);
    // A point built from a unit alone already has coordinates that carry that unit.
    CGeometryPoint3D empty(kMM);
    EXPECT_EQ(empty.GetX().GetUnits(), kMM);
}

} // namespace
