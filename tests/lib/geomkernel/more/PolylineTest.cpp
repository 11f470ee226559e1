// Polyline segments and the polyline record: validation, blocks, editing and
// curves on the real kernel.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/PolylineParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

CGeometryPoint3D Pt(double x, double y, double z)
{
    // Coordinates are given in millimetres but stored in metres with mm as the unit: 10 becomes
    // 0.010. PosMM undoes the scaling.
    return CGeometryPoint3D(Value(x * 0.001, mm), Value(y * 0.001, mm), Value(z * 0.001, mm));
}

CPos3D PosMM(const CGeometryPoint3D* p)
{
    return CPos3D(p->GetX().GetValue() * 1000, p->GetY().GetValue() * 1000, p->GetZ().GetValue() * 1000);
}

// A line (0,0,0)-(10,0,0), an arc through (15,5,0) to (20,0,0), and an
// angular arc of 180 degrees about (25,0,0) in the XY plane.
void FillThreeSegments(CPolylineParameters& record)
{
    // Six points serve three segments because neighbours share an end: 0-1 for the line, 1-3 for
    // the arc, 3-5 for the angular arc. The last two are placeholders at the origin until Validate
    // computes them.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {15.0, 5.0}, {20.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}})
        record.AddPoint(Pt(x, y, 0));
    record.AddLineSegment(0, 2);
    record.AddArcSegment(1, 3, 0);
    record.AddAngularArcSegment(3, Value(0.025, mm), Value(0.0, mm), Value(0.0, mm), Value(kPi, 817), 0);
}

// Each test gets a new fixture, so messages start out empty; within a test they pile up until
// ClearMessages. Tests that need real curves set manager.factory themselves.
class PolylineTest : public testing::Test {
protected:
    TestGeometryManager manager;
    ScopedMessages messages;
};

} // namespace

TEST_F(PolylineTest, ThreeSegmentsValidateStreamAndBecomeOneWire)
{
    CPolylineParameters record(&manager, mm);
    FillThreeSegments(record);
    ASSERT_TRUE(record.Validate());
    // Validation computed the angular arc's middle and end points.
    const CPos3D middle = PosMM(record.GetPoint(4));
    // The start (20,0) lies at 180 degrees on a circle of radius 5 about (25,0). Half of the 180
    // degree sweep leads to 270 degrees, (25,-5), and all of it to (30,0).
    const CPos3D end = PosMM(record.GetPoint(5));
    EXPECT_NEAR(middle.x(), 25, 1e-9);
    EXPECT_NEAR(middle.y(), -5, 1e-9);
    EXPECT_NEAR(end.x(), 30, 1e-9);
    EXPECT_NEAR(end.y(), 0, 1e-9);

    CPolylineParameters fresh(&manager, mm);
    io::CBlock written;
    ASSERT_TRUE(RoundTrip(record, fresh, &written));
    const io::CBlock* block = written.FindBlock(L"PolylineParameters");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->FindBlock(L"PolylinePoints"), nullptr);
    const io::CBlock* segments = block->FindBlock(L"PolylineSegments");
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(segments->FindBlocks(L"PLSegment").size(), 3u);
    EXPECT_EQ(fresh.GetNumSegments(), 3);
    EXPECT_EQ(fresh.GetSegment(2)->GetSegmentType(), kPolylineAngularArcSegment);
    EXPECT_EQ(block->Find(L"IsPolylineCovered"), nullptr);

    // Validation and streaming above work from the values alone. The curves come from the kernel,
    // so the factory must be set before EvaluateSegments.
    manager.factory = GetKernelFactory();
    ASSERT_NE(manager.factory, nullptr) << "the kernel library could not be loaded";
    std::vector<ICurve*> curves;
    fresh.EvaluateSegments(curves, &manager, nullptr);
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_NEAR(curves[1]->GetMiddlePoint().y(), 5.0, 1e-6);
    INativeKernel* kernel = manager.factory->CreateKernel(0);
    IBody* wire = kernel->MakeWireFromCurve(curves, -1);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->GetKind(), IBody::kWire);
    EXPECT_EQ(wire->GetNumEdges(), 3);
    // Making the wire does not take over the curves, so the test releases them itself, then the
    // body and last the kernel.
    for (ICurve* c : curves)
        c->Release();
    wire->DetachBody();
    wire->ReleaseBody();
    kernel->ReleaseKernel();
}

TEST_F(PolylineTest, SegmentPiecesAndDegenerateArcs)
{
    manager.factory = GetKernelFactory();
    ASSERT_NE(manager.factory, nullptr);
    CPolylineParameters record(&manager, mm);
    for (double x : {0.0, 5.0, 10.0})
        record.AddPoint(Pt(x, 0, 0)); // collinear: the arc is a line
    // Start index 0, three points, four pieces. No circle passes through collinear points, so
    // Validate still succeeds but leaves one message, and the 10 mm line is cut into four pieces
    // of 2.5.
    record.AddArcSegment(0, 3, 4);
    EXPECT_TRUE(record.Validate());
    EXPECT_EQ(messages->Count(7, 66), 1);
    EXPECT_EQ(messages->Messages()[0].GetSeverity(), 2);
    std::vector<ICurve*> curves;
    record.EvaluateSegments(curves, &manager, nullptr);
    EXPECT_EQ(curves.size(), 4u); // four pieces of the straight line
    for (ICurve* c : curves) {
        EXPECT_NEAR(c->GetLength(), 2.5, 1e-9);
        c->Release();
    }

    record.GetSegment(0)->SetNoOfSegments(Value(-1.0, 90));
    // Without this the message of the first Validate would still be entry 0, whose arguments are
    // checked below.
    messages->ClearMessages();
    EXPECT_FALSE(record.Validate());
    ASSERT_EQ(messages->Count(7, 254), 1);
    EXPECT_EQ(messages->Messages()[0].GetArg(0).ToUtf8(), "Arc");
    EXPECT_EQ(messages->Messages()[0].GetArg(2).ToUtf8(), "0");
}

TEST_F(PolylineTest, ValidationMessagesOfSegmentsAndCrossSection)
{
    CPolylineParameters record(&manager, mm);
    for (double x : {0.0, 1.0, 2.0, 3.0})
        record.AddPoint(Pt(x, x * x, 0));
    // GetX returns a reference, so the assignment changes the record's own point. Quoted text is
    // no length; points 1 and 2 have one bad coordinate each, hence two messages.
    record.GetPoint(1)->GetX() = Value(L"\"text\"", 90);
    record.GetPoint(2)->GetY() = Value(L"\"text\"", 90);
    record.AddSplineSegment(0, 4, 0);
    EXPECT_FALSE(record.Validate());
    EXPECT_EQ(messages->Count(7, 5), 2); // one message per bad point

    // Accepted are 0 and whole numbers from 3 up. 1e300 is far outside the range of int, so the
    // check cannot rest on a plain cast to int, which would be undefined for it.
    struct Case {
        double count;
        bool valid;
    } cases[] = {{0, true}, {3, true}, {1, false}, {2, false}, {-1, false}, {2.5, false}, {1e300, true}, {-1e300, false}};
    for (const Case& c : cases) {
        CPolylineParameters xs(&manager, mm);
        xs.SetXSectionWidth(Value(0.001, mm));
        xs.SetXSectionHeight(Value(0.001, mm));
        xs.SetXSectionNumSegments(Value(c.count, 90));
        messages->ClearMessages();
        EXPECT_EQ(xs.Validate(), c.valid) << c.count;
        EXPECT_EQ(messages->Count(7, 291), c.valid ? 0 : 1);
    }
}

TEST_F(PolylineTest, AngularArcFromThreePointsInTheZXPlane)
{
    CPolylineParameters record(&manager, mm);
    // From +Z towards +X about the origin, in the ZX plane.
    record.AddPoint(Pt(0, 0, 10));
    record.AddPoint(Pt(10 * std::sqrt(0.5), 0, 10 * std::sqrt(0.5)));
    record.AddPoint(Pt(10, 0, 0));
    auto* arc = new CPolylineAngularArcSegment(&record, mm, 0, 3);
    record.AddSegment(arc);
    ASSERT_TRUE(arc->ComputeArcDataFromPoints(&manager));
    Value cx, cy, cz, angle(817);
    int plane = -1;
    arc->GetArcData(cx, cy, cz, angle, plane);
    // Plane 2 is ZX here, as 0 is XY in FillThreeSegments. Angles in it count from +X towards +Z,
    // so the quarter turn from +Z to +X is negative.
    EXPECT_EQ(plane, 2);
    EXPECT_NEAR(angle.GetValue(), -kPi / 2, 1e-12);
    EXPECT_NEAR(cx.GetValue(), 0.0, 1e-12);

    CPos3D s, m, e;
    // Now the reverse way: the stored centre, plane and angle are turned back into points, and the
    // middle and end have to match the input.
    ASSERT_TRUE(arc->ComputeArcPoints(&manager, s, m, e, false));
    EXPECT_NEAR(m.x(), 10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(m.z(), 10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(e.x(), 10, 1e-9);
    EXPECT_NEAR(e.z(), 0, 1e-9);
    std::vector<Value*> values;
    arc->GetValueList(values);
    EXPECT_EQ(values.size(), 4u);

    // Points not in a principal plane make no angular arc.
    CPolylineParameters skew(&manager, mm);
    skew.AddPoint(Pt(0, 0, 0));
    skew.AddPoint(Pt(1, 1, 1));
    skew.AddPoint(Pt(2, 0, 3));
    auto* skewArc = new CPolylineAngularArcSegment(&skew, mm, 0, 3);
    skew.AddSegment(skewArc);
    EXPECT_FALSE(skewArc->ComputeArcDataFromPoints(&manager));
}

TEST_F(PolylineTest, ChangingSegmentTypes)
{
    CPolylineParameters record(&manager, mm);
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0})
        record.AddPoint(Pt(x, x * x, 0));
    record.AddLineSegment(0, 2);
    record.AddSplineSegment(1, 4, 0);
    // A spline over four points turns into three lines, one between each pair of neighbours, so 1
    // + 3 = 4 segments start at points 0 to 3.
    ASSERT_TRUE(record.ChangeSegment(1, kPolylineLineSegment, &manager));
    ASSERT_EQ(record.GetNumSegments(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(record.GetSegment(i)->GetStartIndex(), i);

    CPolylineParameters single(&manager, mm);
    single.AddPoint(Pt(0, 0, 0));
    single.AddPoint(Pt(1, 0, 0));
    single.AddLineSegment(0, 2);
    // A lone segment has no neighbour to give a tangent, so the arc is refused without a message;
    // the angular arc is refused with one.
    EXPECT_FALSE(single.ChangeSegment(0, kPolylineArcSegment, &manager));
    EXPECT_EQ(messages->GetMessageCount(), 0u);
    EXPECT_FALSE(single.ChangeSegment(0, kPolylineAngularArcSegment, &manager));
    EXPECT_EQ(messages->Count(7, 80), 1);

    // A line after a line becomes a tangent arc through a computed middle point.
    manager.factory = GetKernelFactory();
    ASSERT_NE(manager.factory, nullptr);
    CPolylineParameters corner(&manager, mm);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {20.0, 10.0}})
        corner.AddPoint(Pt(x, y, 0));
    corner.AddLineSegment(0, 2);
    corner.AddLineSegment(1, 2);
    // The arc leaves (10,0) along +x and must reach (20,10), so its centre is (10,10), its radius
    // 10 and its middle about (17.07, 2.93). That middle is the added fourth point.
    ASSERT_TRUE(corner.ChangeSegment(1, kPolylineArcSegment, &manager));
    EXPECT_EQ(corner.GetNumPoints(), 4);
    EXPECT_EQ(corner.GetSegment(1)->GetSegmentType(), kPolylineArcSegment);
    EXPECT_TRUE(corner.Validate());
}

TEST_F(PolylineTest, InsertingAndRemovingSegments)
{
    CPolylineParameters record(&manager, mm);
    for (double x : {0.0, 1.0, 2.0})
        record.AddPoint(Pt(x, 0, 0));
    record.AddLineSegment(0, 2);
    record.AddLineSegment(1, 2);

    CPolylineSegmentDefinition line;
    line.m_segmentType = kPolylineLineSegment;
    line.SetPoints({Pt(2, 0, 0), Pt(3, 0, 0)});
    CPolylineParameters out(&manager, mm);
    // The new line begins where segment 1 ends, so that point is shared and only (3,0,0) is added:
    // 3 + 1 = 4 points. With false the line goes in behind segment 1.
    ASSERT_TRUE(record.CopyWithInsertedSegment(out, 1, false, line));
    EXPECT_EQ(out.GetNumPoints(), 4);
    ASSERT_EQ(out.GetNumSegments(), 3);
    EXPECT_EQ(out.GetSegment(2)->GetStartIndex(), 2);
    // Copied segments must refer to the record they now live in; a pointer to the source would
    // read the wrong points, or dangle once the source is gone.
    EXPECT_EQ(out.GetSegment(2)->GetPolylineParameter(), &out);
    EXPECT_NEAR(PosMM(out.GetPoint(3)).x(), 3, 1e-12);

    CPolylineParameters withArc(&manager, mm);
    for (double x : {0.0, 1.0, 2.0, 3.0})
        withArc.AddPoint(Pt(x, x == 2.0 ? 1.0 : 0.0, 0));
    withArc.AddLineSegment(0, 2);
    withArc.AddArcSegment(1, 3, 0);
    CPolylineParameters removed(&manager, mm);
    // Only point 0 goes, since point 1 also starts the arc. The arc's start index drops from 1 to
    // 0 with it.
    ASSERT_TRUE(withArc.CopyWithoutSegment(removed, 0, true));
    EXPECT_EQ(removed.GetNumPoints(), 3);
    ASSERT_EQ(removed.GetNumSegments(), 1);
    EXPECT_EQ(removed.GetSegment(0)->GetStartIndex(), 0);
    EXPECT_NEAR(PosMM(removed.GetPoint(0)).x(), 1, 1e-12);

    // Unlike the two copying calls, this changes withArc itself. Points 2 and 3 go, point 1 stays
    // as the end of the line. The last remaining segment cannot be deleted and gives a message.
    EXPECT_TRUE(withArc.DeleteEndSegment(1));
    EXPECT_EQ(withArc.GetNumPoints(), 2);
    EXPECT_FALSE(withArc.DeleteEndSegment(0));
    EXPECT_EQ(messages->Count(7, 65), 1);
}

TEST_F(PolylineTest, PointInsertionKeepsTheClosingPointAndReportsSuccess)
{
    // A closed square: point 4 repeats point 0.
    CPolylineParameters closed(&manager, mm);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}})
        closed.AddPoint(Pt(x, y, 0));
    for (int i = 0; i < 4; ++i)
        closed.AddLineSegment(i, 2);
    closed.SetClosed(true);

    // Inside the first segment: point 0 stays where it is.
    EXPECT_TRUE(closed.InsertPointIntoSegment(0, 1, Pt(0.5, 0, 0)));
    // Splitting a line adds one point and one segment. Later segments start one index higher, and
    // the closing point moves from index 4 to 5.
    EXPECT_EQ(closed.GetNumPoints(), 6);
    EXPECT_NEAR(PosMM(closed.GetPoint(0)).x(), 0, 1e-12);
    EXPECT_NEAR(PosMM(closed.GetPoint(1)).x(), 0.5, 1e-12);
    EXPECT_NEAR(PosMM(closed.GetPoint(5)).x(), 0, 1e-12);
    ASSERT_EQ(closed.GetNumSegments(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(closed.GetSegment(i)->GetStartIndex(), i);
    // Before the first point: the new point becomes point 0 and the closing point follows.
    EXPECT_TRUE(closed.InsertPointIntoSegment(0, 0, Pt(-1, 0, 0)));
    EXPECT_NEAR(PosMM(closed.GetPoint(0)).x(), -1, 1e-12);
    EXPECT_NEAR(PosMM(closed.GetPoint(closed.GetNumPoints() - 1)).x(), -1, 1e-12);
    // The index one past the last wraps round to the first point, as the same object and not a
    // copy.
    EXPECT_EQ(closed.GetPoint(closed.GetNumPoints()), closed.GetPoint(0));

    CPolylineParameters spline(&manager, mm);
    for (double x : {0.0, 1.0, 2.0})
        spline.AddPoint(Pt(x, x * x, 0));
    spline.AddSplineSegment(0, 3, 0);
    // A spline takes the point in and grows from 3 to 4 points instead of being split.
    EXPECT_TRUE(spline.InsertPointIntoSegment(0, 1, Pt(0.5, 0.25, 0)));
    EXPECT_EQ(spline.GetSegment(0)->GetNoOfPoints(), 4);
    EXPECT_EQ(spline.GetNumPoints(), 4);

    CPolylineParameters empty(&manager, mm);
    EXPECT_EQ(empty.RemoveLastPoint(), 0);
    // The return value is the number of points before the removal: 4 here with 3 left, and 0 for
    // an empty record.
    EXPECT_EQ(spline.RemoveLastPoint(), 4);
    EXPECT_EQ(spline.GetNumPoints(), 3);
}

TEST_F(PolylineTest, PlanarityAndCreationFromPositions)
{
    CPolylineParameters square(&manager, mm);
    // The fourth point is 0.1 off the plane z = 0 of the first three.
    std::vector<CPos3D> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.1}};
    ASSERT_TRUE(CPolylineParameters::CreateFromPoints(square, mm, positions, {{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_FALSE(square.IsPlanar());

    CPolylineParameters straight(&manager, mm);
    ASSERT_TRUE(CPolylineParameters::CreateFromPoints(straight, mm, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{2, 0}}));
    // found starts as true so that the false below must come from the call. Points on one line lie
    // in a plane but fix no normal.
    CVec3D direction(-10, -10, -10);
    bool found = true;
    EXPECT_TRUE(straight.IsPlanar(direction, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(straight.GetSegment(0)->GetNoOfPoints(), 3); // the last spline takes all remaining points

    // One count for two segments does not fit, so the creation fails.
    const std::vector<int> counts{1};
    CPolylineParameters bad(&manager, mm);
    EXPECT_FALSE(CPolylineParameters::CreateFromPoints(bad, mm, positions, {{0, 0}, {0, 1}}, &counts));
}

TEST_F(PolylineTest, BlocksWithoutCrossSectionAndGarbledSegments)
{
    CPolylineParameters record(&manager, mm);
    // Set before reading, while the block carries no cross-section: the type must survive the
    // read.
    record.SetXSectionType(kXSECTION_TYPE_RECT);
    io::CBlock parent(L"Parent");
    io::CBlock& block = parent.AddBlock(L"PolylineParameters");
    block.Add(L"IsPolylineClosed", true);
    io::CBlock& points = block.AddBlock(L"PolylinePoints");
    io::CBlock& p = points.AddBlock(L"PLPoint");
    p.Add(L"X", Value(0.0, mm));
    io::CBlock& segments = block.AddBlock(L"PolylineSegments");
    segments.AddBlock(L"PLSegment").Add(L"SegmentType", AString(L"Bogus"));
    io::CBlock& arc = segments.AddBlock(L"PLSegment");
    // No plane, centre or angle follows. The read reports this but keeps the segment, which is the
    // one counted below.
    arc.Add(L"SegmentType", AString(L"AngularArc"));
    arc.Add(L"StartIndex", 0);
    arc.Add(L"NoOfPoints", 3);
    {
        AssertCapture capture;
        record.Read(parent);
    }
    EXPECT_TRUE(record.IsClosed());
    EXPECT_EQ(record.GetNumPoints(), 1);
    EXPECT_EQ(record.GetNumSegments(), 1); // the unknown type is skipped
    EXPECT_EQ(messages->Count(7, 47), 1);   // the angular arc has no plane
    EXPECT_EQ(record.GetXSectionType(), kXSECTION_TYPE_RECT);
}

TEST_F(PolylineTest, UnitChangeTouchesPointsArcCentresAndCrossSection)
{
    CPolylineParameters record(&manager, mm);
    FillThreeSegments(record);
    record.SetXSectionWidth(Value(0.002, mm));
    // Stored values are multiplied by 1000: 0.010 becomes 10, the width 0.002 becomes 2 and the
    // arc centre 0.025 becomes 25. The angle is not a length and stays.
    record.ChangeUnits(mm, Units::kMeter, true, 1000.0);
    EXPECT_EQ(record.GetPoint(1)->GetX().GetUnits(), Units::kMeter);
    EXPECT_NEAR(record.GetPoint(1)->GetX().GetValue(), 10.0, 1e-12);
    EXPECT_NEAR(record.GetXSectionWidth().GetValue(), 2.0, 1e-12);
    Value cx, cy, cz, angle(817);
    int plane = -1;
    static_cast<CPolylineAngularArcSegment*>(record.GetSegment(2))->GetArcData(cx, cy, cz, angle, plane);
    EXPECT_NEAR(cx.GetValue(), 25.0, 1e-12);
    EXPECT_NEAR(angle.GetValue(), kPi, 1e-12);
    std::vector<Value*> values;
    record.GetValueList(values);
    // 18 coordinates of six points, four values of the angular arc and five more from the other
    // segments and the cross-section make 27.
    EXPECT_EQ(values.size(), 6u * 3 + 1 + 1 + 4 + 3);
}
