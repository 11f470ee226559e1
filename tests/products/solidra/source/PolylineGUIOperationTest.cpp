// The polyline drawn in the view on the real kernel: points clicked on the
// grid and typed, the kind of segment changed while drawing, single points
// taken back and given again; the commit against the polyline the script's
// CreatePolyline makes from the same points.
#include <cmath>
#include <functional>
#include <memory>

#include "DrawingTestSupport.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/Part.h"
#include "geometrycore/PolylineOperation.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/PolylineParameters.h"
#include "solidra/GUIOperationView.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/EditPolylineGUIOperation.h"
#include "solidra/PolylineCommands.h"
#include "solidra/PolylineGUIOperation.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraManager.h"
#include "winsys/SystemDialogs.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPreferences.h"
#include "ventari/ScriptArgInfo.h"

using namespace scripttest;

namespace {
constexpr int kPolylineEscapeKey = 0x1B;
// GetDrawMode gives this number while a polyline is being drawn and 0 once the operation has
// ended, which is how the tests tell that a drawing is finished.
constexpr int kPolylineDrawMode = 12;

// A segment as the record holds it.
struct SegmentRow {
    // The start is an index into the record's points and the count is how many the segment uses,
    // with the joining point shared. {0, 0, 2} then {1, 1, 3} is a line on points 0 and 1 and an
    // arc on points 1 to 3. The types seen here are 0 for a line, 1 for a three-point arc, 2 for a
    // spline and 3 for a centre-point arc.
    int type, start, count;
};

// The tests draw through the view and read the result back from the part's record.
// ExpectTheScriptGivesTheSame then replaces the design, so records and operations fetched earlier
// must not be touched after it.
class PolylineGUIOperationTest : public DrawingTest {
public:
    // Public: the rows of the drawing table drive the fixture.
    CPolylineGUIOperation* Op() { return dynamic_cast<CPolylineGUIOperation*>(m_view->GetGUIOperation()); }
    // The record of the polyline part of that name.
    CPolylineParameters* RecordOf(const wchar_t* name)
    {
        // The result is null when there is no such part or it holds no polyline. The record
        // belongs to the polyline operation, so the pointer is good while the design stays open.
        auto* part = dynamic_cast<CPart*>(HubOf(m_design).FindPartByName(name));
        if (!part)
            return nullptr;
        std::vector<IGeometryOperation*> operations;
        part->CollectOperations(operations);
        for (IGeometryOperation* operation : operations)
            if (auto* polyline = dynamic_cast<IPolylineOperation*>(operation))
                return polyline->GetParameters();
        return nullptr;
    }

    // The drawn polyline's script line and stored design against those of
    // the script's CreatePolyline in a fresh design, from the record that
    // `fill` makes (the drawn part's attributes passed along).
    void ExpectTheScriptGivesTheSame(const std::function<void(CPolylineParameters&)>& fill)
    {
        // All that is needed of the drawn polyline is copied out first, because the design that
        // holds it is closed a few lines further down.
        const AString line = Executor().GetScriptLines().back();
        std::vector<ScriptArgInfo> recorded;
        Executor().GetLastCommand()->GetScriptArguments(recorded);
        ASSERT_EQ(recorded.size(), 2u);
        const std::string stored = Stored();
        // The script's polyline has to be the first in its own design. Next to the drawn one it
        // could never give an equal stored design.
        CloseDesign();
        OpenDesign();
        CPolylineData expected(&HubOf(m_design));
        fill(expected.Record());
        // The flag is taken from the preference and not fixed, because the drawn polyline is
        // expected to follow that setting. With a fixed value the comparison would depend on how
        // the preference happens to stand.
        expected.Record().SetCovered(CSolidraPreferences::GetInstance().GetCoverLines() != 0);
        CallResult made = Call(m_object, L"CreatePolyline",
                               {ScriptArgToVariant(ScriptArgInfo::FromObject(expected.Record())),
                                ScriptArgToVariant(recorded[1])});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back().ToUtf8(), line.ToUtf8()) << "the same script line";
        EXPECT_TRUE(Stored() == stored) << "the same stored design";
    }
    // Point i of the record in mm, rounded to a nanometre.
    CPos3D PointOf(const CPolylineParameters& record, int i)
    {
        // Rounding makes == usable for points placed on the grid. The tests still use a tolerance
        // for arc ends that the kernel calculates.
        const CGeometryPoint3D* p = record.GetPoint(i);
        const auto mm = [&](const Value& v) { return std::round(HubOf(m_design).ValueToLength(v) * 1e6) / 1e6; };
        return CPos3D(mm(p->GetX()), mm(p->GetY()), mm(p->GetZ()));
    }

};
} // namespace

// One row per way of drawing: what the user does in the view, the polyline
// the script makes from the same points, and both commands must give the
// same design and the same script line.
TEST_F(PolylineGUIOperationTest, EachWayOfDrawingGivesThePolylineOfTheScript)
{
    struct Row {
        const char* what;
        // The fixture is passed in as an argument, since the lambdas in the table capture nothing.
        std::function<void(PolylineGUIOperationTest&)> draw;
        std::vector<CPos3D> points;
        std::vector<SegmentRow> segments;
        bool closed;
    };
    using T = PolylineGUIOperationTest;
    const Row rows[] = {
        {"lines, ended by a click on the last point",
         [](T& t) {
             // Clicks land on the nearest grid point: (0.1, -0.2) becomes (0, 0) and (3.2, 0.1)
             // becomes (3, 0).
             t.Click(0.1, -0.2);
             t.Click(3.2, 0.1);
             // The typed numbers are taken as a position. As an offset from (3, 0) they would give
             // (6, 2), not the (3, 2) expected below.
             t.Gui().TakeTypedPoint(t.Mm(3), t.Mm(2), t.Mm(0), true);
             // Clicking the last point again ends the drawing and adds no point, so the record has
             // three points and not four.
             t.Click(3, 2);
         },
         {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}},
         {{0, 0, 2}, {0, 1, 2}},
         false},
        {"lines closed by Close Polyline",
         [](T& t) {
             t.Click(0, 0);
             t.Click(3, 0);
             t.Click(3, 2);
             // Closing adds the first point again as a fourth one, with a third line leading to
             // it, and also sets the closed flag.
             t.Op()->FinishClosed();
         },
         {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 0, 0}},
         {{0, 0, 2}, {0, 1, 2}, {0, 2, 2}},
         true},
        {"a four-point three-point-arc run: an arc and a line",
         [](T& t) {
             // A three-point arc uses three points, here 0 to 2. The fourth is too few for another
             // arc, so it is joined to point 2 by a line.
             t.Op()->SetSegmentType(1);
             t.Click(0, 0);
             t.Click(1, 1);
             t.Click(2, 0);
             t.Click(4, 0);
             t.Op()->FinishOpen();
         },
         {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {4, 0, 0}},
         {{1, 0, 3}, {0, 2, 2}},
         false},
        {"a spline of two points is a line",
         [](T& t) {
             // The type set here does not reach the record: with two points the segment comes out
             // as type 0, a line.
             t.Op()->SetSegmentType(2);
             t.Click(-1, -1);
             t.Click(2, 3);
             t.Op()->FinishOpen();
         },
         {{-1, -1, 0}, {2, 3, 0}},
         {{0, 0, 2}},
         false},
        {"a line, then a three-point arc carried on from its end",
         [](T& t) {
             t.Click(0, 0);
             t.Click(2, 0);
             // The change of type starts a new run that takes over (2, 0) as its first point, so
             // two more clicks complete the arc.
             t.Op()->SetSegmentType(1);
             t.Click(3, 1);
             t.Click(4, 0);
             t.Op()->FinishOpen();
         },
         {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}},
         {{0, 0, 2}, {1, 1, 3}},
         false},
        {"a spline through four points",
         [](T& t) {
             t.Op()->SetSegmentType(2);
             t.Click(0, 0);
             t.Click(1, 2);
             t.Click(3, 2);
             t.Click(4, 0);
             // The second click on (4, 0) ends the spline. The four different points make one
             // segment of type 2.
             t.Click(4, 0);
         },
         {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}},
         {{2, 0, 4}},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each pass begins with an empty design and no operation running, which is why the part
        // can be looked up as Polyline1 every time.
        Doc().StartDrawOperation(kPolylineDrawMode, true);
        ASSERT_TRUE(Op());
        row.draw(*this);
        EXPECT_EQ(Gui().GetDrawMode(), 0) << "finished";
        // This record is checked in full before the comparison with the script, which closes the
        // design it lives in.
        const CPolylineParameters* made = RecordOf(L"Polyline1");
        ASSERT_TRUE(made);
        ASSERT_EQ(made->GetNumPoints(), int(row.points.size()));
        for (int i = 0; i < made->GetNumPoints(); ++i)
            EXPECT_TRUE(PointOf(*made, i) == row.points[size_t(i)]) << "point " << i;
        ASSERT_EQ(made->GetNumSegments(), int(row.segments.size()));
        for (int k = 0; k < made->GetNumSegments(); ++k) {
            const CPolylineSegment* s = made->GetSegment(k);
            EXPECT_EQ(s->GetSegmentType(), row.segments[size_t(k)].type) << "segment " << k;
            EXPECT_EQ(s->GetStartIndex(), row.segments[size_t(k)].start) << "segment " << k;
            EXPECT_EQ(s->GetNoOfPoints(), row.segments[size_t(k)].count) << "segment " << k;
        }
        EXPECT_EQ(made->IsClosed(), row.closed);
        // The record is rebuilt from the row's own values and not from the drawn record, which no
        // longer exists by the time this is called.
        ExpectTheScriptGivesTheSame([&](CPolylineParameters& record) {
            for (const CPos3D& p : row.points)
                record.AddPoint(CGeometryPoint3D(Mm(p.x()), Mm(p.y()), Mm(p.z())));
            for (const SegmentRow& s : row.segments)
                record.AddSegment(s.type, s.start, s.count);
            // The closing point and line already came with the row's points and segments, but the
            // flag is separate and has to be set as well.
            record.SetClosed(row.closed);
        });
        // The comparison left the script's polyline in the design. Without a fresh one the next
        // row's polyline would be a second part beside it.
        CloseDesign();
        OpenDesign();
    }
}

TEST_F(PolylineGUIOperationTest, ACentrePointArcFollowsTheSweepAndIsTheScriptsAngularArc)
{
    Doc().StartDrawOperation(kPolylineDrawMode, true);
    // The prompt follows the stages of the arc: the centre first, then the start point on the
    // circle, then the sweep.
    Op()->SetSegmentType(3);
    EXPECT_EQ(Prompt(), L"Enter axis");
    Click(0, 0);
    EXPECT_EQ(Prompt(), L"Enter radial point");
    Click(2, 0);
    EXPECT_EQ(Prompt(), L"Sweep arc length");
    // Round the centre counter-clockwise past the half turn: no jump to a
    // negative sweep at the seam.
    const double moves[][2] = {{2, 1}, {1, 2}, {0, 2}, {-2, 1}, {-2, 0}, {-2, -1}};
    for (const auto& m : moves)
        Move(m[0], m[1]);
    // The last move, to (-2, -1), lies at about 206.6 degrees, or 3.61 radians. The angle of that
    // point taken by itself would be -2.68, so the sweep has to be followed from move to move.
    EXPECT_GT(Op()->GetSweepAngle(), 3.14159) << "past pi, still positive";
    EXPECT_LT(Op()->GetSweepAngle(), 2 * 3.14159266);
    // Back to a quarter turn, clicked there: the arc ends on its circle.
    Move(-2, 0);
    // The cursor goes back the way it came, through 180 and about 117 degrees, so the sweep
    // unwinds to the 90 degrees of the click at (0, 2) instead of going on round.
    Move(-1, 2);
    Click(0, 2);
    EXPECT_EQ(Prompt(), L"Enter axis");
    // The next click places the next centre; its sweep starts from nothing.
    Click(0, 0);
    // The new arc has a centre but no sweep yet. It must not take over the quarter turn of the arc
    // before it.
    EXPECT_EQ(Op()->GetSweepAngle(), 0);
    EXPECT_EQ(Prompt(), L"Sweep arc length");
    Op()->FinishOpen();
    const CPolylineParameters* made = RecordOf(L"Polyline1");
    ASSERT_TRUE(made);
    // The second arc had no more than its centre when the drawing was finished, so it is left out
    // and the first arc is committed alone.
    ASSERT_EQ(made->GetNumSegments(), 1);
    EXPECT_EQ(made->GetSegment(0)->GetSegmentType(), 3);
    ASSERT_EQ(made->GetNumPoints(), 3);
    EXPECT_TRUE(PointOf(*made, 0) == CPos3D(2, 0, 0));
    // The end point comes from a calculation on the circle, hence the tolerance. Point 0 was
    // clicked on the grid and can be compared exactly.
    EXPECT_NEAR(PointOf(*made, 2).x(), 0, 1e-6);
    EXPECT_NEAR(PointOf(*made, 2).y(), 2, 1e-6);
    ExpectTheScriptGivesTheSame([&](CPolylineParameters& record) {
        // The first point is the arc's real start. The two zeros after it hold places for the
        // points that the evaluation further down works out.
        record.AddPoint(CGeometryPoint3D(Mm(2), Mm(0), Mm(0)));
        record.AddPoint(CGeometryPoint3D(Mm(0), Mm(0), Mm(0)));
        record.AddPoint(CGeometryPoint3D(Mm(0), Mm(0), Mm(0)));
        // The sweep is half of pi, the quarter turn from (2, 0) to (0, 2) about the origin.
        record.AddAngularArcSegment(0, Mm(0), Mm(0), Mm(0), Value(3.141592653589793 / 2, 817), 0);
        // The arc's own points, as the kernel works them out.
        std::vector<ICurve*> curves;
        // The curves themselves are not wanted. The call is made because evaluating the segment
        // puts the arc's points into the record, and without them the script would get the zeros
        // from above.
        record.EvaluateSegments(curves, HubOf(m_design).GetGeometryManager(), nullptr);
        // The evaluation hands over its curves with a reference each, so they have to be released
        // here.
        for (ICurve* curve : curves)
            curve->Release();
    });
}

TEST_F(PolylineGUIOperationTest, EscapeAtEachStageAndARefusedCommitLeaveTheDesign)
{
    const std::string before = Stored();
    const size_t lines = Executor().GetScriptLines().size();
    // The passes stop after no click, one, two and three, so the escape comes with nothing placed,
    // with a lone point, and with one and two finished lines.
    for (int clicks = 0; clicks <= 3; ++clicks) {
        SCOPED_TRACE(clicks);
        // The picture is taken before the operation starts, so that any trace of the preview left
        // behind makes the later comparison fail.
        const std::vector<uint32_t> image = m_view->Image();
        Doc().StartDrawOperation(kPolylineDrawMode, true);
        const double points[3][2] = {{-3, -2}, {4, 5}, {4, -1}};
        for (int i = 0; i < clicks; ++i)
            Click(points[i][0], points[i][1]);
        // Moving away from the last point gives the preview something to draw. Without it the
        // picture check would prove little.
        Move(6, 7);
        EXPECT_TRUE(Gui().OnKeyDown(kPolylineEscapeKey));
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_FALSE(m_view->GetGUIOperation());
        EXPECT_TRUE(Stored() == before);
        EXPECT_TRUE(m_view->Image() == image) << "the preview is erased, bit for bit";
    }
    // One point makes no segment: nothing is created and the mode ends.
    Doc().StartDrawOperation(kPolylineDrawMode, true);
    Click(1, 1);
    // The repeated click ends the drawing just as it does after several points, but there is no
    // second point to make a line with.
    Click(1, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
    // Centre and start of an arc alone make none either.
    Doc().StartDrawOperation(kPolylineDrawMode, true);
    Op()->SetSegmentType(3);
    Click(0, 0);
    Click(2, 0);
    Op()->FinishOpen();
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
    EXPECT_TRUE(Stored() == before);
    // Both comparisons go back to the start of the test, so they cover the escapes and the two
    // refused commits together: no change in the design and no script line.
    EXPECT_EQ(Executor().GetScriptLines().size(), lines);
}

TEST_F(PolylineGUIOperationTest, UndoAndRedoOfPointsWhileDrawing)
{
    Doc().StartDrawOperation(kPolylineDrawMode, true);
    Click(0, 0);
    Click(2, 0);
    Op()->SetSegmentType(1);
    Click(3, 1);
    // The first run is the line through (0, 0) and (2, 0). The second is the arc, with (2, 0)
    // carried over and (3, 1) clicked.
    ASSERT_EQ(Op()->GetRunCount(), 2);
    EXPECT_TRUE(Op()->CanClose());
    // Taking back the arc's first own point, then its carried point, removes the run.
    Op()->UndoPreviousSegmentAndRedraw();
    EXPECT_EQ(Op()->GetCommittedRun(1).GetPointCount(), 1);
    // The reference point moves back with the undo, to the last point that is still there.
    EXPECT_TRUE(Gui().GetReferencePoint(true) == CPos3D(2, 0, 0));
    Op()->UndoPreviousSegmentAndRedraw();
    ASSERT_EQ(Op()->GetRunCount(), 1) << "the carried point went with its run";
    // The point (2, 0) stood in both runs, as the end of the line and the start of the arc. One
    // undo takes it out of both, which leaves (0, 0).
    EXPECT_EQ(Op()->GetCommittedRun(0).GetPointCount(), 1);
    EXPECT_FALSE(Op()->CanClose());
    EXPECT_TRUE(Op()->CanRedoSegment());
    // Given again: the same runs as before.
    Op()->RedoPreviousSegmentAndRedraw();
    // Two steps were taken back, so two are given again: the first returns (2, 0) and the arc's
    // run, the second (3, 1).
    Op()->RedoPreviousSegmentAndRedraw();
    EXPECT_FALSE(Op()->CanRedoSegment());
    ASSERT_EQ(Op()->GetRunCount(), 2);
    EXPECT_EQ(Op()->GetCommittedRun(1).GetSegmentType(), 1);
    EXPECT_EQ(Op()->GetCommittedRun(1).GetPointCount(), 2);
    // A click after an undo forgets what could be given again.
    Op()->UndoPreviousSegmentAndRedraw();
    EXPECT_TRUE(Op()->CanRedoSegment());
    // The new point takes the place of the one undone. If the redo were kept, it could bring (3,
    // 1) back behind (3, -1).
    Click(3, -1);
    EXPECT_FALSE(Op()->CanRedoSegment());
    Click(4, 0);
    Op()->FinishOpen();
    const CPolylineParameters* made = RecordOf(L"Polyline1");
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetNumSegments(), 2);
    EXPECT_TRUE(PointOf(*made, 2) == CPos3D(3, -1, 0));
    EXPECT_EQ(made->GetSegment(1)->GetSegmentType(), 1);
    // The steps taken while drawing do not reach the design's history: one undo removes the whole
    // polyline.
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
}

TEST_F(PolylineGUIOperationTest, ChangingTheTypeAfterAnArcsCentreAndStartGivesThemUp)
{
    Doc().StartDrawOperation(kPolylineDrawMode, true);
    Click(0, 0);
    Click(1, 0);
    Op()->SetSegmentType(3);
    Click(3, 0); // the centre; the start is the carried (1, 0)
    Op()->SetSegmentType(0);
    // The three runs are the first line, the arc that was given up, and a new line. The last one
    // begins with (1, 0), the point the arc had carried over.
    ASSERT_EQ(Op()->GetRunCount(), 3);
    EXPECT_EQ(Op()->GetCommittedRun(1).GetPointCount(), 0) << "centre and start are given up";
    EXPECT_EQ(Op()->GetCommittedRun(2).GetPointCount(), 1);
    Click(1, 3);
    Op()->FinishOpen();
    const CPolylineParameters* made = RecordOf(L"Polyline1");
    ASSERT_TRUE(made);
    // The empty run adds neither a point nor a segment. The record is the two lines (0, 0) to (1,
    // 0) to (1, 3), without the centre (3, 0).
    ASSERT_EQ(made->GetNumPoints(), 3);
    EXPECT_TRUE(PointOf(*made, 1) == CPos3D(1, 0, 0));
    EXPECT_TRUE(PointOf(*made, 2) == CPos3D(1, 3, 0));
    EXPECT_EQ(made->GetNumSegments(), 2);
}

namespace {
constexpr int kEditPolylineDrawMode = 35;

// The drawing helpers are reused, but here the polyline exists beforehand, made by script, and the
// view's operation changes it. Op() does not serve these tests, which look for the edit
// operation's own class.
class EditPolylineGUIOperationTest : public PolylineGUIOperationTest {
public:
    // Polyline1 (0, 0) - (4, 0) - (4, 3) by script.
    void ScriptedPolyline()
    {
        CPolylineData data(&HubOf(m_design));
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{4, 3}})
            data.Record().AddPoint(CGeometryPoint3D(Mm(x), Mm(y), Mm(0)));
        // The first line uses points 0 and 1, the second points 1 and 2, so (4, 0) is stored once.
        data.Record().AddLineSegment(0, 2);
        data.Record().AddLineSegment(1, 2);
        std::vector<ScriptArgInfo> arguments;
        data.GetScriptArguments(arguments);
        CallResult made = Call(m_object, L"CreatePolyline",
                               {ScriptArgToVariant(arguments[0]), ScriptArgToVariant(arguments[1])});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    IPolylineOperation* Polyline()
    {
        auto* part = dynamic_cast<CPart*>(HubOf(m_design).FindPartByName(L"Polyline1"));
        std::vector<IGeometryOperation*> operations;
        if (part)
            part->CollectOperations(operations);
        // Without the part the list stays empty and the result is null.
        for (IGeometryOperation* operation : operations)
            if (auto* polyline = dynamic_cast<IPolylineOperation*>(operation))
                return polyline;
        return nullptr;
    }
    void StartInsertion(int segment, bool before, int type)
    {
        // The order matters: starting the draw mode sets up the operation in the view, and only
        // then is there one to receive the polyline, the segment and the side to insert on.
        Doc().StartDrawOperation(kEditPolylineDrawMode, true);
        Gui().SetEditPolylineTarget(Polyline(), segment, before, type);
    }
};
} // namespace

// One row per kind of new segment: the clicks give the polyline the script's
// InsertPolylineSegment gives from the same points, with the same design
// and script line.
TEST_F(EditPolylineGUIOperationTest, EachKindOfInsertedSegmentIsTheScriptsInsertion)
{
    struct Row {
        const char* what;
        int segment;
        bool before;
        int type;
        // These are the new points alone. The joining point is known from the chosen segment and
        // is not clicked.
        std::vector<std::pair<double, double>> clicks;
        std::vector<std::pair<double, double>> segmentPoints; // the new segment's, joining point included
        std::vector<CPos3D> polyline;
    };
    const Row rows[] = {
        {"a line after the last segment", 1, false, 0, {{7, 3}}, {{4, 3}, {7, 3}},
         {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {7, 3, 0}}},
        {"a line before the first segment", 0, true, 0, {{-2, 0}}, {{-2, 0}, {0, 0}},
         {{-2, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 3, 0}}},
        {"a three-point arc before: first endpoint, intercept, ending at the segment's start", 0, true, 1,
         {{-4, 0}, {-2, 1}}, {{-4, 0}, {-2, 1}, {0, 0}},
         {{-4, 0, 0}, {-2, 1, 0}, {0, 0, 0}, {4, 0, 0}, {4, 3, 0}}},
        {"a spline after, ended by a click on its last point", 1, false, 2, {{5, 5}, {7, 4}, {7, 4}},
         {{4, 3}, {5, 5}, {7, 4}}, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {5, 5, 0}, {7, 4, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from the same three points and two segments in a fresh design, so the
        // segment numbers in the table always mean the same lines.
        ScriptedPolyline();
        StartInsertion(row.segment, row.before, row.type);
        ASSERT_TRUE(dynamic_cast<CEditPolylineGUIOperation*>(m_view->GetGUIOperation()));
        for (const auto& [x, y] : row.clicks)
            Click(x, y);
        // A line ends with its one new point and a three-point arc with its second. A spline has
        // no fixed number of points, so its row repeats the last click.
        EXPECT_EQ(Gui().GetDrawMode(), 0) << "finished";
        const CPolylineParameters* made = Polyline()->GetParameters();
        ASSERT_EQ(made->GetNumPoints(), int(row.polyline.size()));
        for (int i = 0; i < made->GetNumPoints(); ++i)
            EXPECT_TRUE(PointOf(*made, i) == row.polyline[size_t(i)]) << "point " << i;
        // Whatever the kind and the side, the two segments become three, since the new one is
        // added and none is replaced.
        EXPECT_EQ(made->GetNumSegments(), 3);
        const AString line = Executor().GetScriptLines().back();
        const std::string stored = Stored();

        CloseDesign();
        OpenDesign();
        ScriptedPolyline();
        CPolylineData data(&HubOf(m_design), Polyline());
        // The flag and the index stand for the same choice as the target given to the view: before
        // or after the numbered segment.
        data.SetAtStart(row.before);
        data.AddSegmentIndex(row.segment);
        PolylineSegmentInput segment;
        segment.m_segmentType = row.type;
        // The joining point has to be in the list, first when the segment goes behind and last
        // when it goes in front, because the script takes the points in the polyline's direction.
        std::vector<CGeometryPoint3D> points;
        for (const auto& [x, y] : row.segmentPoints)
            points.emplace_back(Mm(x), Mm(y), Mm(0));
        segment.SetPoints(points);
        data.SetInsertSegment(segment);
        CallResult inserted = Call(m_object, L"InsertPolylineSegment", {ScriptArgToVariant(ScriptArgInfo::FromObject(data))});
        ASSERT_EQ(inserted.hr, S_OK) << AString(inserted.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back().ToUtf8(), line.ToUtf8());
        EXPECT_TRUE(Stored() == stored);
        CloseDesign();
        OpenDesign();
    }
}

TEST_F(EditPolylineGUIOperationTest, ACentrePointArcAfterTheEndSweepsFromTheJoiningPoint)
{
    ScriptedPolyline();
    StartInsertion(1, false, 3);
    EXPECT_EQ(Prompt(), L"Enter axis");
    // The arc starts at the joining point (4, 3), so the first click is already the centre and
    // there is no prompt for a radial point.
    Click(2, 3);
    Move(3, 5);
    EXPECT_EQ(Prompt(), L"Sweep arc length");
    // The radius is 2, from (2, 3) to (4, 3), and (2, 5) lies straight above the centre, so the
    // click ends a quarter turn.
    Click(2, 5);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    const CPolylineParameters* made = Polyline()->GetParameters();
    ASSERT_EQ(made->GetNumSegments(), 3);
    EXPECT_EQ(made->GetSegment(2)->GetSegmentType(), 3);
    // The arc adds two points to the three, one on the way and its end. The end is therefore point
    // 4.
    ASSERT_EQ(made->GetNumPoints(), 5);
    EXPECT_NEAR(PointOf(*made, 4).x(), 2, 1e-6) << "a quarter turn about (2, 3) from (4, 3)";
    EXPECT_NEAR(PointOf(*made, 4).y(), 5, 1e-6);
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(Polyline()->GetParameters()->GetNumPoints(), 3);
}

// The insert-segment commands work on the one selected segment: they start
// the edit mode with it as the target, and refuse a centre-point arc next to
// a centre-point arc with a message, starting nothing.
TEST_F(EditPolylineGUIOperationTest, InsertSegmentCommandsEditTheSelectedSegment)
{
    // Message boxes get their answers from here and are counted, which is how the refusal further
    // down is checked without anyone at the screen.
    winsys::CQueuedAnswerProvider answers;
    winsys::ScopedAnswerProvider scoped(&answers);
    ScriptedPolyline();
    CSolidraDataManager& data = *HubOf(m_design).GetDataManager();
    const int polylineID = dynamic_cast<IGeometryOperation*>(Polyline())->GetID();
    // This asks the document for the state of a command the way a menu does, without running it.
    const auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        Doc().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_enabled;
    };
    const auto run = [&](UINT id, unsigned segment) {
        // The selection is set directly in the data manager, so this test depends on neither the
        // view nor the tree for picking a segment.
        data.m_SelectedSegments = {{polylineID, segment}};
        ASSERT_TRUE(enabled(id));
        Doc().OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    };
    // The rows need exactly one selected segment: none and two both leave the command disabled.
    EXPECT_FALSE(enabled(47139)) << "no segment selected";
    data.m_SelectedSegments = {{polylineID, 0}, {polylineID, 1}};
    EXPECT_FALSE(enabled(47139)) << "two segments selected";

    // Centre-point arc after the last segment (47137), as the direct insertion does.
    run(47137, 1);
    ASSERT_TRUE(dynamic_cast<CEditPolylineGUIOperation*>(m_view->GetGUIOperation()));
    Click(2, 3);
    Click(2, 5);
    ASSERT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_EQ(Polyline()->GetParameters()->GetNumSegments(), 3);
    EXPECT_EQ(Polyline()->GetParameters()->GetSegment(2)->GetSegmentType(), 3);

    // Another centre-point arc right after segment 1, next to the new arc: refused.
    run(47137, 1);
    // The command was enabled, as its selection is valid, and the refusal comes when it is run:
    // one message box and no draw mode.
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(answers.GetMessageBoxesShown().size(), 1u);

    // A straight segment before the first one (47143).
    run(47143, 0);
    EXPECT_EQ(Gui().GetDrawMode(), kEditPolylineDrawMode);
    // One click is enough, as the line already has its other end at (0, 0), the start of segment
    // 0.
    Click(-2, 0);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    const CPolylineParameters* made = Polyline()->GetParameters();
    ASSERT_EQ(made->GetNumSegments(), 4);
    EXPECT_TRUE(PointOf(*made, 0) == CPos3D(-2, 0, 0));
    // The insertion at the front moves the arc from index 2 to index 3.
    EXPECT_EQ(made->GetSegment(3)->GetSegmentType(), 3) << "the arc stays last";
}

// A segment picked in the history tree is the design's segment selection,
// so the insert-segment rows are enabled for it and edit it.
TEST_F(EditPolylineGUIOperationTest, ASegmentPickedInTheTreeIsTheOneTheInsertRowsEdit)
{
    ScriptedPolyline();
    CSolidraDataManager& data = *HubOf(m_design).GetDataManager();
    const int polylineID = dynamic_cast<IGeometryOperation*>(Polyline())->GetID();
    auto tree = std::make_unique<CHistoryTreeView>();
    Doc().AddView(tree.get());
    tree->OnInitialUpdate();
    CHistoryTreeControl& control = tree->GetTree();
    HTREEITEM part = tree->GetItemMap().FindItem(kTreePart, HubOf(m_design).FindPartByName(L"Polyline1")->GetID());
    ASSERT_TRUE(part);
    // The part's row is opened before its child rows are read below.
    control.Expand(part, TVE_EXPAND);
    // The segment rows lie two levels down: the part's first child is the polyline, and that row's
    // first child is segment 0.
    HTREEITEM first = control.GetChildItem(control.GetChildItem(part));
    ASSERT_TRUE(first);
    const auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        Doc().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_enabled;
    };
    EXPECT_FALSE(enabled(47139)) << "nothing selected";

    // The second argument tells a plain click (false) from one that adds to the selection (true).
    // The row after the first is segment 1.
    control.OnLButtonDown(control.GetNextSiblingItem(first), false);
    EXPECT_EQ(data.m_SelectedSegments, (std::vector<std::pair<int, unsigned>>{{polylineID, 1}}));
    // Segment 0 now joins segment 1 in the selection, which again makes too many for the insert
    // rows.
    control.OnLButtonDown(first, true);
    EXPECT_FALSE(enabled(47139)) << "two segments selected";
    control.OnLButtonDown(control.GetNextSiblingItem(first), false);
    EXPECT_EQ(data.m_SelectedSegments.size(), 1u) << "a plain click replaces the selection";

    // A straight segment after the picked last one.
    ASSERT_TRUE(enabled(47139));
    Doc().OnCmdMsg(47139, CN_COMMAND, nullptr, nullptr);
    ASSERT_TRUE(dynamic_cast<CEditPolylineGUIOperation*>(m_view->GetGUIOperation()));
    Click(7, 3);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    const CPolylineParameters* made = Polyline()->GetParameters();
    ASSERT_EQ(made->GetNumPoints(), 4);
    EXPECT_TRUE(PointOf(*made, 3) == CPos3D(7, 3, 0));
    // The document was given a plain pointer to this view, so the view is destroyed here, while
    // the document is still open.
    tree.reset();
}

TEST_F(EditPolylineGUIOperationTest, EscapeBeforeTheLastPointLeavesThePolyline)
{
    ScriptedPolyline();
    const std::string before = Stored();
    // A three-point arc in front of segment 0 needs two clicks, so after none or one it is still
    // unfinished when Escape is pressed.
    for (int clicks = 0; clicks <= 1; ++clicks) {
        SCOPED_TRACE(clicks);
        const std::vector<uint32_t> image = m_view->Image();
        StartInsertion(0, true, 1);
        for (int i = 0; i < clicks; ++i)
            Click(-4, 0);
        Move(-2, 1);
        EXPECT_TRUE(Gui().OnKeyDown(kPolylineEscapeKey));
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_TRUE(Stored() == before);
        EXPECT_TRUE(m_view->Image() == image) << "the preview is erased, bit for bit";
    }
    // A repeated click ends a spline without a point on top of the last
    // one; a spline of one new point is no segment: refused, nothing changes.
    StartInsertion(1, false, 2);
    // The first click gives the one new point, the second ends the spline. A drawn spline with two
    // points turns into a line, but an inserted one is refused.
    Click(6, 6);
    Click(6, 6);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    EXPECT_EQ(MessageCount(7, 134), 1);
}

// The "Draw" and "PolyLine" menus' commands through the document.
TEST_F(PolylineGUIOperationTest, TheDocumentsPolylineCommandsDriveEveryView)
{
    const auto run = [&](UINT id) { return Doc().OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };
    const auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        Doc().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_enabled;
    };
    // The second view shows the same design and gets no clicks of its own, so whatever its
    // operation holds has come through the document.
    GridTestView second(&HubOf(m_design));
    ASSERT_TRUE(run(47045)) << "Draw > Arc > 3 Point";
    ASSERT_TRUE(Op());
    EXPECT_EQ(Op()->GetSegmentType(), 1);
    EXPECT_EQ(Prompt(), L"Enter first endpoint");
    Click(0, 0);
    Click(1, 1);
    EXPECT_FALSE(enabled(47255)) << "two points do not close";
    // Command 47260 takes a point back and 47257 gives it again, so the second stays disabled
    // until the first has been run.
    EXPECT_TRUE(enabled(47260));
    EXPECT_FALSE(enabled(47257));
    ASSERT_TRUE(run(47260));
    EXPECT_EQ(Op()->GetCommittedRun(0).GetPointCount(), 1);
    // The pointer is good while the second view's operation runs. After the polyline is closed
    // that view has none, so nothing is read through it from there on.
    auto* other = dynamic_cast<CPolylineGUIOperation*>(second.GetGUIOperation());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetCommittedRun(0).GetPointCount(), 1) << "every view takes the point back";
    EXPECT_TRUE(enabled(47257));
    ASSERT_TRUE(run(47257));
    // With (1, 1) given back, this third point completes the arc, and the change to straight
    // segments carries on from (2, 0).
    Click(2, 0);
    ASSERT_TRUE(run(47259)) << "Straight";
    EXPECT_EQ(other->GetSegmentType(), 0);
    Click(2, -2);
    // The two points on the arc alone were too few to close. Now the polyline has four points and
    // can be closed.
    EXPECT_TRUE(enabled(47255));
    ASSERT_TRUE(run(47255)) << "Close Polyline";
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_FALSE(second.GetGUIOperation());
    const CPolylineParameters* made = RecordOf(L"Polyline1");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsClosed());
    EXPECT_EQ(made->GetNumSegments(), 3) << "the arc, the line and the closing line";
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 1) << "one commit for both views";
}
