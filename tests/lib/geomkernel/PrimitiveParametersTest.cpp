// The primitive records: their checks, the keys that only script blocks
// carry, counts that older blocks lack, axis words and unit changes.
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/ArcParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/TorusParameters.h"
#include "halvane/Diagnostics.h"

namespace {

// Builds primitive records through their setters, then checks what Validate returns and which
// messages the fixture collected, by ID, argument and context. The collected messages are shared
// state, so a test that validates more than once resets them before the next attempt; otherwise
// the earlier IDs would still be in the list. Other tests pass records through blocks, sometimes
// after removing or replacing an item, and look at the read status and at the values left in the
// record. The last ones check unit changes and the order in which a record lists its values.
class PrimitiveParametersTest : public RecordTest {
protected:
    // Fixes the centre at the origin, the height at 10 mm and the axis at index 2, so a failure
    // can only come from the radius or the side count passed in. The record is returned by value,
    // and tests write and list that copy.
    CCylinderParameters Cylinder(const Value& radius, const Value& numSides)
    {
        CCylinderParameters c(&manager, kMM);
        c.SetValues(MM(0), MM(0), MM(0), radius, MM(10), 2);
        c.SetNumSides(numSides);
        return c;
    }
};

TEST_F(PrimitiveParametersTest, RectangleReportsATextValueButStillValidates)
{
    CRectangleParameters r(&manager, kMM);
    r.SetValues(MM(0), MM(0), MM(0), Value::MakeString(L"wide"), MM(2), 2);
    // The text width is replaced before Validate runs, which leaves the X start as the only text
    // value. That is why a single message 5 is expected. The new width is an expression, and
    // expressions are accepted.
    r.SetWidth(Value(L"1mm+1mm", kMM));
    r.SetXStart(Value::MakeString(L"left"));
    EXPECT_TRUE(r.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{5});

    messages.Reset();
    // The X start is still text, so message 5 comes again ahead of 79. Only the zero height turns
    // the result to false, which shows that message 5 alone does not fail a record.
    r.SetHeight(MM(0));
    EXPECT_FALSE(r.Validate());
    EXPECT_EQ(MessageIDs(), (std::vector<int>{5, 79}));
}

TEST_F(PrimitiveParametersTest, CylinderNumberOfSides)
{
    // Zero and 0.5 pass without a message, just as 3 and 12 do. A fraction below one is therefore
    // treated like zero rather than as too few sides.
    for (double sides : {0.0, 0.5, 3.0, 12.0}) {
        messages.Reset();
        EXPECT_TRUE(Cylinder(MM(1), Num(sides)).Validate()) << sides;
        EXPECT_TRUE(messages.Messages().empty()) << sides;
    }
    // The lowest accepted count above the zero case is 3: 2.9 fails just as 2 does, so it is not
    // rounded up. Negative counts fail too and do not fall under the zero case.
    for (double sides : {1.0, 2.0, 2.9, -1.0}) {
        messages.Reset();
        EXPECT_FALSE(Cylinder(MM(1), Num(sides)).Validate()) << sides;
        ASSERT_EQ(MessageIDs(), std::vector<int>{254}) << sides;
        EXPECT_EQ(Message(0).GetArg(0), L"CylinderParameters");
        // The message quotes the value as it was entered, so 2.9 shows up as 2.9 and not as a
        // whole number.
        EXPECT_EQ(Message(0).GetArg(1), Num(sides).GetValueText());
        EXPECT_EQ(Message(0).GetArg(2), L"2");
        EXPECT_EQ(Message(0).GetContext(), 120013);
    }
}

TEST_F(PrimitiveParametersTest, ZeroDimensionsNameTheDimension)
{
    // A row holds a factory instead of a finished record, so the record is built after the
    // messages are reset and anything raised while filling it is counted against that row.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<COperationParameter>()> make;
        std::vector<int> ids;
        std::vector<AString> args; // of the last message
    };
    auto& m = manager;
    // The argument order of SetValues differs between classes: the cone takes its axis index
    // fourth, before height and radii, while the cylinder, torus and polyhedron take it last.
    // Values that are computed from others are named as such in the message, as with the cone,
    // where 0 + 0 fails as "upper radius + lower radius". The polyhedron radius is the distance
    // from centre to start, so equal points give zero.
    const Case cases[] = {
        {"cylinder radius", [&] { auto c = std::make_unique<CCylinderParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), MM(0), MM(5), 2); return c; },
         {27}, {L"CylinderParameters", MM(0).GetValueText(), L"radius"}},
        {"polyhedron centre on start", [&] { auto c = std::make_unique<CPolyhedronParameters>(&m, kMM); c->SetValues(MM(1), MM(1), MM(1), MM(1), MM(1), MM(1), MM(5), Num(4), 2); return c; },
         {27}, {L"PolyhedronParameters", L"Zero", L"radius"}},
        {"polyhedron 2.9 sides", [&] { auto c = std::make_unique<CPolyhedronParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), MM(1), MM(0), MM(0), MM(5), Num(2.9), 2); return c; },
         {83}, {}},
        {"cone without radii", [&] { auto c = std::make_unique<CConeParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), 2, MM(5), MM(0), MM(0)); return c; },
         {27}, {L"ConeParameters", MM(0).GetValueText(), L"upper radius + lower radius"}},
        {"cone without height", [&] { auto c = std::make_unique<CConeParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), 2, MM(0), MM(2), MM(0)); return c; },
         {27}, {L"ConeParameters", MM(0).GetValueText(), L"height"}},
        {"torus equal radii", [&] { auto c = std::make_unique<CTorusParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), MM(2), MM(2), 2); return c; },
         {36}, {L"TorusParameters", L"major radius", L"minor radius"}},
        {"torus negative major radius", [&] { auto c = std::make_unique<CTorusParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), MM(-3), MM(1), 2); return c; },
         {27, 36}, {L"TorusParameters", L"major radius", L"minor radius"}},
        {"sphere radius -1", [&] { auto c = std::make_unique<CSphereParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), MM(-1)); return c; },
         {27}, {L"SphereParameters", MM(-1).GetValueText(), L"radius"}},
        {"ellipse ratio", [&] { auto c = std::make_unique<CEllipseParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), MM(3), Num(0), 2); return c; },
         {27}, {L"EllipseParameters", Num(0).GetValueText(), L"ratio"}},
        {"circle two segments", [&] { auto c = std::make_unique<CCircleParameters>(&m, kMM); c->SetValues(MM(0), MM(0), MM(0), MM(3), 2); c->SetNumSegments(Num(2)); return c; },
         {254}, {L"CircleParameters", Num(2).GetValueText(), L"2"}},
        {"arc without angle", [&] { auto c = std::make_unique<CArcParameters>(&m, kMM); c->SetDegree(Value(0.0, Units::kDegree)); return c; },
         {27}, {L"ArcParameters", Value(0.0, Units::kDegree).GetValueText(), L"angle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Reset();
        // The torus rows show that checks go on after a failure. A major radius of -3 mm gives 27
        // for its sign, then 36 because it does not exceed the minor radius of 1 mm. Equal radii
        // of 2 mm give 36 alone.
        EXPECT_FALSE(c.make()->Validate());
        // This has to be an assertion that stops the test, because the next line takes the last
        // message and an empty list has none. Every row expects at least one ID.
        ASSERT_EQ(MessageIDs(), c.ids);
        EXPECT_EQ(messages.Messages().back().GetArgs(), c.args);
    }
}

TEST_F(PrimitiveParametersTest, RecordsThatAreFine)
{
    CConeParameters cone(&manager, kMM);
    // One radius may be zero as long as the sum is not: 2 mm + 0 mm passes, where 0 + 0 is
    // refused.
    cone.SetValues(MM(0), MM(0), MM(0), 2, MM(5), MM(2), MM(0));
    EXPECT_TRUE(cone.Validate());
    CPolyhedronParameters polyhedron(&manager, kMM);
    // Three sides is the smallest polyhedron accepted, and the start point lies 1 mm from the
    // centre, so its radius is not zero.
    polyhedron.SetValues(MM(0), MM(0), MM(0), MM(1), MM(0), MM(0), MM(5), Num(3), 2);
    EXPECT_TRUE(polyhedron.Validate());
    CArcParameters arc(&manager, kMM);
    arc.SetValues(MM(0), MM(0), MM(0), Num(1), Num(0), Num(0), MM(0), Value(1.0, Units::kDegree), 2);
    EXPECT_TRUE(arc.Validate()) << "the arc's radius is not checked";
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PrimitiveParametersTest, RegularPolygonStartMustLieInThePlaneOfItsAxis)
{
    CRegularPolygonParameters polygon(&manager, kMM);
    // Axis 2 means the start must share the centre's Z. Here Z differs by 1 mm, so message 99
    // names the XY plane.
    polygon.SetValues(MM(0), MM(0), MM(0), MM(3), MM(0), MM(1), Num(6), 2);
    EXPECT_FALSE(polygon.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{99});
    EXPECT_EQ(Message(0).GetContext(), 120071);
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L"XY"});

    // An offset within the modelling tolerance (1e-6 mm) lies in the plane.
    messages.Reset();
    // The offset is 0.5e-6 mm, half the tolerance, so it counts as zero.
    polygon.SetValues(MM(0), MM(0), MM(0), MM(3), MM(0), MM(0.5e-6), Num(6), 2);
    EXPECT_TRUE(polygon.Validate());
    EXPECT_TRUE(messages.Messages().empty());

    messages.Reset();
    polygon.SetValues(MM(0), MM(0), MM(0), MM(3), MM(1), MM(0), Num(6), 0);
    // The capture must exist before the axis is set to 5, which is outside the range 0 to 2, so
    // that the assertion is caught wherever it is raised. With no such axis there is no plane to
    // name, and the message argument is empty.
    AssertCapture asserts;
    polygon.SetWhichAxis(5);
    EXPECT_FALSE(polygon.Validate());
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L""});
    EXPECT_TRUE(asserts.Contains("0"));

    // Too few sides is reported and the plane is still checked.
    messages.Reset();
    // SetValues also puts the axis back to 0, replacing the 5 from the step before. The start is 3
    // mm from the centre along X, so the plane check fails for YZ after the side count of 2 has
    // failed.
    polygon.SetValues(MM(0), MM(0), MM(0), MM(3), MM(1), MM(0), Num(2), 0);
    EXPECT_FALSE(polygon.Validate());
    EXPECT_EQ(MessageIDs(), (std::vector<int>{83, 99}));
    EXPECT_EQ(Message(1).GetArgs(), std::vector<AString>{L"YZ"});
}

TEST_F(PrimitiveParametersTest, CountsThatOlderBlocksLackKeepTheirValue)
{
    CCylinderParameters cylinder = Cylinder(MM(2), Num(8));
    io::CBlock block = WriteBlock(cylinder);
    block.Remove(L"NumSides");
    CCylinderParameters read(&manager, kMM);
    EXPECT_EQ(read.Read(block), io::kNoError);
    // The value is the 0 of a freshly built record, not the 8 that was written, and the missing
    // key is no read error.
    EXPECT_EQ(read.GetNumSides().GetValue(), 0);

    // The block already lacks NumSides, which was accepted above, so the error can only come from
    // the missing radius.
    block.Remove(L"Radius");
    CCylinderParameters withoutRadius(&manager, kMM);
    EXPECT_EQ(withoutRadius.Read(block), io::kKeyNotFound);
}

TEST_F(PrimitiveParametersTest, IsCoveredTravelsOnlyWithScriptArguments)
{
    std::vector<std::unique_ptr<COperationParameter>> records;
    records.push_back(std::make_unique<CRectangleParameters>(&manager, kMM));
    records.push_back(std::make_unique<CRegularPolygonParameters>(&manager, kMM));
    records.push_back(std::make_unique<CCircleParameters>(&manager, kMM));
    records.push_back(std::make_unique<CEllipseParameters>(&manager, kMM));
    for (auto& record : records) {
        SCOPED_TRACE(record->GetBlockName().ToUtf8());
        // A plain block does not store the flag, so a value set on the record is lost when it goes
        // through one. Script blocks carry it and leave out the kernel version instead.
        EXPECT_FALSE(WriteBlock(*record).Has(L"IsCovered"));
        const io::CBlock script = WriteScriptBlock(*record);
        EXPECT_TRUE(script.Has(L"IsCovered"));
        EXPECT_FALSE(script.Has(L"KernelVersion"));
    }
}

TEST_F(PrimitiveParametersTest, UnknownAxisWordMakesTheRecordInvalid)
{
    CTorusParameters torus(&manager, kMM);
    torus.SetValues(MM(0), MM(0), MM(0), MM(5), MM(1), 1);
    io::CBlock block = WriteBlock(torus);
    // The old item is removed first, so that the block holds a single WhichAxis and the read
    // cannot find the good word.
    block.Remove(L"WhichAxis");
    block.Add(L"WhichAxis", L"Q");

    CTorusParameters read(&manager, kMM);
    // The axis is set to 0 while the written torus has 1, so finding 0 after the read proves that
    // the failed exchange left the record's own value alone.
    read.SetWhichAxis(0);
    EXPECT_EQ(read.Read(block), io::kUnknownWord);
    EXPECT_EQ(read.GetWhichAxis(), 0);
    ASSERT_EQ(MessageIDs(), std::vector<int>{13});
    EXPECT_EQ(Message(0).GetArgs(), (std::vector<AString>{L"TorusParameters", L"Q"}));
    EXPECT_FALSE(read.IsValid());
    // The radii of 5 mm and 1 mm would pass the torus checks, so this result comes from the failed
    // read alone.
    EXPECT_FALSE(read.Validate());

    // Only a copy of a valid record makes it valid again.
    read.CopyFrom(torus);
    EXPECT_TRUE(read.Validate());
}

TEST_F(PrimitiveParametersTest, UnitChangeLeavesCountsAndRatio)
{
    CEllipseParameters ellipse(&manager, kMM);
    ellipse.SetValues(MM(1), MM(2), MM(3), MM(4), Num(0.5), 2);
    ellipse.SetNumSegments(Num(10));
    // Rescaling by 1000 turns 4 mm into 4 m, and GetValue returns SI numbers, so the radius goes
    // from 0.004 to 4. Ratio and segment count have no length unit and stay as they are.
    ellipse.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(ellipse.GetMajRadius().GetValue(), 4);
    EXPECT_DOUBLE_EQ(ellipse.GetRatio().GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(ellipse.GetNumSegments().GetValue(), 10);

    CArcParameters arc(&manager, kMM);
    // The direction is given as lengths here, so it is rescaled with the rest: 1 mm becomes 1 m.
    // The angle keeps its 0.5.
    arc.SetValues(MM(1), MM(2), MM(3), MM(1), MM(0), MM(0), MM(5), Value(0.5, Units::kDegree), 1);
    arc.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(arc.GetZCenter().GetValue(), 3);
    EXPECT_DOUBLE_EQ(arc.GetXDir().GetValue(), 1);
    EXPECT_DOUBLE_EQ(arc.GetRadius().GetValue(), 5);
    EXPECT_DOUBLE_EQ(arc.GetDegree().GetValue(), 0.5);
}

TEST_F(PrimitiveParametersTest, ArcStoresItsAxisAsAnInteger)
{
    CArcParameters arc(&manager, kMM);
    arc.SetValues(MM(1), MM(2), MM(3), Num(1), Num(0), Num(0), MM(5), Value(1.0, Units::kDegree), 1);
    const io::CBlock block = WriteBlock(arc);
    ASSERT_NE(block.Find(L"WhichAxis"), nullptr);
    // GetIfInt gives a null pointer for an item of another type, so this must hold before the
    // pointer is read below. An axis stored as a word, as the torus accepts, would stop here.
    ASSERT_NE(block.Find(L"WhichAxis")->GetIfInt(), nullptr);
    EXPECT_EQ(*block.Find(L"WhichAxis")->GetIfInt(), 1);
    CArcParameters read(&manager, kMM);
    EXPECT_EQ(read.Read(block), io::kNoError);
    EXPECT_EQ(read.GetWhichAxis(), 1);
    EXPECT_EQ(read.GetRadius(), arc.GetRadius());
}

TEST_F(PrimitiveParametersTest, ValueListOrders)
{
    CRectangleParameters rectangle(&manager, kMM);
    // Five different numbers make the position of each value in the list recognisable.
    rectangle.SetValues(MM(1), MM(2), MM(3), MM(4), MM(5), 2);
    std::vector<Value*> values;
    rectangle.GetValueList(values);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(*values[3], MM(5)) << "height before width";
    EXPECT_EQ(*values[4], MM(4));

    CCylinderParameters cylinder = Cylinder(MM(2), Num(7));
    // The list still points into the rectangle, and it is emptied so that the size below counts
    // the cylinder's values alone. The side count comes last.
    values.clear();
    cylinder.GetValueList(values);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(*values[5], Num(7));
}

} // namespace
