// The selection moved, mirrored and duplicated by two points clicked in the
// view, on the real kernel, against the script's commands with the same
// values.
#include <memory>

#include "DrawingTestSupport.h"
#include "brixel/IBody.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/DialogManager.h"
#include "solidra/DocumentInteraction.h"
#include "solidra/GUIOperationView.h"
#include "solidra/MeasureGUIOperation.h"
#include "solidra/PositionDrawing.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/DuplicateCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/TransformCommands.h"
#include "solidra/TransformDlgs.h"
#include "solidra/TransformGUIOperations.h"
#include "solidra/UserPositionGUIOperation.h"
#include "ventari/ScriptArgInfo.h"
#include "winsys/Events.h"
#include "winsys/Window.h"

using namespace scripttest;

namespace {
constexpr int kTransformEscapeKey = 0x1B;

class TransformGUIOperationTest : public DrawingTest {
public:
    // Box1 (1, 1, 0) to (3, 2, 1), selected.
    void OnDesignOpened() override
    {
        CallResult made = Call(m_object, L"CreateBox",
                               {CreateBoxParameters(L"1mm", L"1mm", L"0mm", L"2mm", L"1mm", L"1mm"),
                                DrawnPartAttributes(L"Box1")});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        IHistoryPart* box = HubOf(m_design).FindPartByName(L"Box1");
        ASSERT_TRUE(box);
        HubOf(m_design).GetDataManager()->SelectPartList({box->GetID()});
    }
    // The window of the modeless dialog the running operation opened.
    winsys::Window* Dialog(int type)
    {
        CModelessDialog* dialog = Doc().GetDialogManager()->FindDialog(type);
        return dialog ? dialog->GetSafeHwnd() : nullptr;
    }
    static void Send(const winsys::Event& event) { winsys::EventQueue::Dispatch(event); }
    Value Degrees(double angle) { return Value(Units::ConvertToSI(angle, Units::kDegree), Units::kDegree); }
    // The record a duplicate dialog hands over: around Z by 90 degrees, or
    // along a line, `clones` counting the source.
    std::unique_ptr<CGeometryData> DupRecord(int mode, int clones)
    {
        CSolidraManager* hub = &HubOf(m_design);
        const std::vector<AString> selection = hub->GetDataManager()->GetSelectedPartNames();
        if (mode == 22) {
            auto axis = std::make_unique<CDupAxisData>(hub);
            axis->SetSelections(selection);
            axis->SetWhichAxis(2);
            axis->SetAngle(Degrees(90));
            axis->SetNumClones(Value(double(clones), Units::kNoUnits));
            axis->SetCreateNewObjects(true);
            return axis;
        }
        auto line = std::make_unique<CDupLineData>(hub);
        line->SetSelections(selection);
        line->SetNumClones(Value(double(clones), Units::kNoUnits));
        line->SetCreateNewObjects(true);
        return line;
    }
    // The dialog's preview of the record, then its finish.
    void HandOver(const CGeometryData& record)
    {
        Gui().InitOperationFromData(record, false, true);
        Gui().InitOperationFromData(record, true, false);
    }
    // Replays the last command's recorded arguments in a fresh design: the
    // same script line and stored design.
    void ExpectReplayGivesTheSame(const wchar_t* method)
    {
        const AString line = Executor().GetScriptLines().back();
        std::vector<ScriptArgInfo> recorded;
        Executor().GetLastCommand()->GetScriptArguments(recorded);
        const std::string stored = Stored();
        CloseDesign();
        OpenDesign();
        std::vector<VARIANT> arguments;
        for (const ScriptArgInfo& argument : recorded)
            arguments.push_back(ScriptArgToVariant(argument));
        CallResult replayed = Call(m_object, method, arguments);
        ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back().ToUtf8(), line.ToUtf8());
        EXPECT_TRUE(Stored() == stored);
    }
};
} // namespace

// One row per operation: two clicks give the command the script runs with
// the same values (recorded values checked, then the recorded step
// replayed in a fresh design: same design, same script line).
TEST_F(TransformGUIOperationTest, TwoClicksGiveTheScriptsCommand)
{
    struct Row {
        int mode;
        const wchar_t* script;
        const wchar_t* firstPrompt;
        double from[2], to[2];
        const wchar_t* recorded; // a piece of the script line
        int parts;
    };
    const Row rows[] = {
        {13, L"Move", L"Input the reference point of the move vector", {1, 1}, {4, 3},
         L"\"TranslateVectorX:=\", \"3mm\", \"TranslateVectorY:=\", \"2mm\", \"TranslateVectorZ:=\", \"0mm\"", 1},
        // The normal is of unit length whatever the distance of the points.
        {14, L"Mirror", L"Input the anchor point on the mirror plane", {0, 0}, {0, 5},
         L"\"MirrorBaseX:=\", \"0mm\", \"MirrorBaseY:=\", \"0mm\", \"MirrorBaseZ:=\", \"0mm\", \"MirrorNormalX:=\", "
         L"\"0mm\", \"MirrorNormalY:=\", \"1mm\"",
         1},
        {20, L"DuplicateMirror", L"Input the anchor point on the mirror plane", {5, 0}, {8, 0},
         L"\"DuplicateMirrorBaseX:=\", \"5mm\"", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(AString(row.script).ToUtf8());
        Doc().StartDrawOperation(row.mode, true);
        ASSERT_TRUE(dynamic_cast<CTwoPointGUIOperation*>(m_view->GetGUIOperation()));
        EXPECT_EQ(Prompt(), row.firstPrompt);
        Click(row.from[0], row.from[1]);
        Click(row.to[0], row.to[1]);
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_EQ(HubOf(m_design).GetPartCount(), row.parts);
        const AString line = Executor().GetScriptLines().back();
        EXPECT_NE(line.find(row.recorded), AString::npos) << line.ToUtf8();
        ExpectReplayGivesTheSame(row.script);
        CloseDesign();
        OpenDesign();
    }
}

namespace {
// The operation's rubber band alone on a picture of the view's mapping.
std::vector<uint32_t> RubberBandPicture(CGUIOperation& op)
{
    drellix::Rasterizer raster(GridTestView::kSide, GridTestView::kSide, 1);
    vgl_DrawFun fun(&raster);
    fun.ProjOrthographic(-10, 10, -10, 10, -100, 100);
    fun.Viewport(0, 0, GridTestView::kSide, GridTestView::kSide);
    fun.Clear();
    const float white[3] = {1, 1, 1};
    fun.Color(white);
    op.DrawRubberBand(fun);
    raster.Finish();
    return raster.Colors();
}

// Whether anything is drawn within a pixel of the model point (mm); the
// picture's rows run from the top.
bool DrawnNear(const std::vector<uint32_t>& picture, double x, double y)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int px = GridTestView::Px(x) + dx, py = GridTestView::kSide - GridTestView::Px(y) + dy;
            if (picture[size_t(py * GridTestView::kSide + px)] != 0)
                return true;
        }
    return false;
}
} // namespace

// While the target point follows the cursor, the selected box's outline is
// shown where the command would put it; a dialog's record gives the points
// back and its finish runs the command with the record's Values.
TEST_F(TransformGUIOperationTest, TheCopyIsPreviewedAndARecordGivesThePointsBack)
{
    // Box1 spans x 1 to 3, y 1 to 2: the middle of its lower edge is (2, 1).
    Doc().StartDrawOperation(13, true);
    Click(1, 1);
    Move(5, 4);
    auto* move = dynamic_cast<CTwoPointGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(move);
    std::vector<uint32_t> picture = RubberBandPicture(*move);
    EXPECT_TRUE(DrawnNear(picture, 6, 4)) << "the moved lower edge";
    EXPECT_TRUE(DrawnNear(picture, 7, 4.5)) << "the moved right edge";
    EXPECT_FALSE(DrawnNear(picture, 2, 1)) << "the box itself is not the preview";
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));

    // Mirror in the plane x = 4: the image spans x 5 to 7.
    Doc().StartDrawOperation(14, true);
    Click(4, 0);
    Move(6, 0);
    picture = RubberBandPicture(*m_view->GetGUIOperation());
    EXPECT_TRUE(DrawnNear(picture, 6, 1)) << "the mirrored lower edge";
    EXPECT_TRUE(DrawnNear(picture, 5, 1.5)) << "the image of the left edge";
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));

    // A move record from a dialog: from the origin to its vector.
    m_design->SetVariable(L"w", Value(L"4mm", Units::kMillimeter));
    Doc().StartDrawOperation(13, true);
    CMoveData record(&HubOf(m_design));
    record.SetSelections(HubOf(m_design).GetDataManager()->GetSelectedPartNames());
    record.SetTranslateVectorX(Mm(3));
    record.SetTranslateVectorY(Mm(2));
    record.SetTranslateVectorZ(Mm(0));
    EXPECT_TRUE(Gui().InitOperationFromData(record, false, true));
    move = dynamic_cast<CTwoPointGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(move);
    EXPECT_EQ(move->GetNumEntered(), 2);
    EXPECT_TRUE(move->GetStartPoint() == CPos3D(0, 0, 0));
    EXPECT_TRUE(move->GetEndPoint() == CPos3D(3, 2, 0));
    EXPECT_TRUE(DrawnNear(RubberBandPicture(*move), 5, 3)) << "the copy at the record's vector";
    EXPECT_TRUE(Gui().InitOperationFromData(record, true, false));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_NE(Executor().GetScriptLines().back().find(L"\"TranslateVectorX:=\", \"3mm\", \"TranslateVectorY:=\", \"2mm\""),
              AString::npos);

    // A mirror record keeps its base as typed, with its variable; the
    // normal goes out of unit length.
    Doc().StartDrawOperation(14, true);
    CMirrorData mirror(&HubOf(m_design));
    mirror.SetSelections(HubOf(m_design).GetDataManager()->GetSelectedPartNames());
    mirror.SetMirrorBaseX(Value(L"w", Units::kMillimeter));
    mirror.SetMirrorBaseY(Mm(0));
    mirror.SetMirrorBaseZ(Mm(0));
    mirror.SetMirrorNormalX(Mm(2));
    mirror.SetMirrorNormalY(Mm(0));
    mirror.SetMirrorNormalZ(Mm(0));
    EXPECT_TRUE(Gui().InitOperationFromData(mirror, false, true));
    auto* op = dynamic_cast<CTwoPointGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->GetEndPoint() == CPos3D(6, 0, 0));
    EXPECT_TRUE(Gui().InitOperationFromData(mirror, true, false));
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"MirrorBaseX:=\", \"w\""), AString::npos) << line.ToUtf8();
    EXPECT_NE(line.find(L"\"MirrorNormalX:=\", \"1mm\""), AString::npos) << line.ToUtf8();
    // Moved to x 4 to 6, mirrored in x = w: 2 to 4; with w = 5mm, 4 to 6.
    const auto lowX = [&] {
        CPos3D low, high;
        IHistoryPart* box = HubOf(m_design).FindPartByName(L"Box1");
        EXPECT_TRUE(box && box->GetCurrentBody() && box->GetCurrentBody()->GetBoundingBox(low, high, true));
        return low.x();
    };
    EXPECT_NEAR(lowX(), 2, 1e-6);
    ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"5mm", Units::kMillimeter)));
    EXPECT_NEAR(lowX(), 4, 1e-6) << "the mirror follows the variable";
}

TEST_F(TransformGUIOperationTest, EscapeAZeroVectorAndAnEmptySelectionLeaveTheDesign)
{
    const std::string before = Stored();
    for (int clicks = 0; clicks <= 1; ++clicks) {
        SCOPED_TRACE(clicks);
        const std::vector<uint32_t> image = m_view->Image();
        Doc().StartDrawOperation(13, true);
        if (clicks)
            Click(1, 1);
        Move(4, 4);
        EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_TRUE(Stored() == before);
        EXPECT_TRUE(m_view->Image() == image) << "the vector line is erased, bit for bit";
    }
    // The same spot twice: the vector is entered again.
    Doc().StartDrawOperation(14, true);
    Click(2, 2);
    Click(2, 2);
    auto* mirror = dynamic_cast<CTwoPointGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->GetNumEntered(), 0);
    EXPECT_EQ(Prompt(), L"Input the anchor point on the mirror plane");
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
    // Nothing selected: refused, reported, nothing changes.
    HubOf(m_design).GetDataManager()->SelectPartList({});
    Doc().StartDrawOperation(13, true);
    Click(1, 1);
    Click(2, 3);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    EXPECT_GE(MessageCount(7, 81), 1) << "nothing selected";
}

namespace {
using UserPositionTest = DrawingTest;
} // namespace

// The point a script asks the user for: clicked, typed, or none when the
// mode is ended without one.
TEST_F(UserPositionTest, AClickOrATypedPointIsThePickedPositionAndEscapeGivesNone)
{
    Doc().StartDrawOperation(37, true);
    ASSERT_TRUE(dynamic_cast<CGetUserPositionGUIOperation*>(m_view->GetGUIOperation()));
    Move(2.2, 2.9);
    EXPECT_FALSE(Gui().IsUserPositionTaken()) << "a move picks nothing";
    Click(3.1, -1.2);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_TRUE(Gui().IsUserPositionTaken());
    EXPECT_TRUE(Gui().GetUserPosition() == CPos3D(3, -1, 0)) << "the snapped grid node";

    Doc().StartDrawOperation(37, true);
    EXPECT_FALSE(Gui().IsUserPositionTaken()) << "a new question forgets the old answer";
    Gui().TakeTypedPoint(Mm(1.5), Mm(2), Mm(4), true);
    ASSERT_TRUE(Gui().IsUserPositionTaken());
    EXPECT_TRUE(Gui().GetUserPosition() == CPos3D(1.5, 2, 4));

    const std::string before = Stored();
    Doc().StartDrawOperation(37, true);
    Move(1, 1);
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
    EXPECT_FALSE(Gui().IsUserPositionTaken());
    EXPECT_TRUE(Stored() == before);
}

// Rotate and scale take their values from their dialog alone (typed, then
// OK); the duplicates around an axis and along a line take theirs from the
// record their dialog hands over (the line after its two points).
TEST_F(TransformGUIOperationTest, DialogValuesGiveTheScriptsCommand)
{
    using winsys::Event;
    struct Row {
        int mode;
        const wchar_t* script;
        std::function<void()> input;
        const wchar_t* recorded;
        int parts;
    };
    const Row rows[] = {
        {15, L"Rotate",
         [&] {
             winsys::Window& d = *Dialog(CRotateDlg::kType);
             Send(Event::Check(d.FindChild(IDC_AXIS_X), BST_CHECKED));
             Send(Event::Text(d.FindChild(IDC_ANGLE_VALUE), L"30"));
             Send(Event::Command(&d, IDOK, BN_CLICKED));
         },
         L"\"RotateAxis:=\", \"X\", \"RotateAngle:=\", \"30deg\"", 1},
        {16, L"Scale",
         [&] {
             winsys::Window& d = *Dialog(CScaleDlg::kType);
             Send(Event::Text(d.FindChild(IDC_SCALE_Y), L"3"));
             Send(Event::Command(&d, IDOK, BN_CLICKED));
         },
         L"\"ScaleX:=\", \"2\", \"ScaleY:=\", \"3\", \"ScaleZ:=\", \"2\"", 1},
        {22, L"DuplicateAroundAxis", [&] { HandOver(*DupRecord(22, 4)); },
         L"\"WhichAxis:=\", \"Z\", \"AngleStr:=\", \"90deg\", \"NumClones:=\", \"4\"", 4},
        {21, L"DuplicateAlongLine",
         [&] {
             Click(1, 1);
             Click(4, 3);
             EXPECT_EQ(Gui().GetDrawMode(), 21) << "the count comes from the dialog";
             HandOver(*DupRecord(21, 3));
         },
         L"\"XComponent:=\", \"3mm\", \"YComponent:=\", \"2mm\", \"ZComponent:=\", \"0mm\", \"NumClones:=\", \"3\"",
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(AString(row.script).ToUtf8());
        EXPECT_TRUE(Doc().StartSelectionOperation(row.mode, true));
        ASSERT_TRUE(m_view->GetGUIOperation());
        if (row.mode != 21) {
            // Clicks do nothing while the dialog drives the operation.
            const std::string before = Stored();
            Click(2, 2);
            Click(5, 5);
            EXPECT_EQ(Gui().GetDrawMode(), row.mode);
            EXPECT_TRUE(Stored() == before);
        }
        if (row.mode == 15 || row.mode == 16) {
            ASSERT_TRUE(Dialog(row.mode)) << "the operation opens its dialog";
            EXPECT_TRUE(Dialog(row.mode)->IsVisible());
        }
        row.input();
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_EQ(HubOf(m_design).GetPartCount(), row.parts);
        const AString line = Executor().GetScriptLines().back();
        EXPECT_NE(line.find(row.script), AString::npos) << line.ToUtf8();
        EXPECT_NE(line.find(row.recorded), AString::npos) << line.ToUtf8();
        ExpectReplayGivesTheSame(row.script);
        CloseDesign();
        OpenDesign();
    }
}

// The copies are previewed only for a valid record; nothing selected is
// reported and changes nothing; Escape erases the preview bit for bit.
TEST_F(TransformGUIOperationTest, DialogRecordsPreviewCopiesOnlyWhenValid)
{
    const std::string before = Stored();
    const std::vector<uint32_t> image = m_view->Image();
    Doc().StartSelectionOperation(22, true);
    auto* axis = dynamic_cast<CDupAxisGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(axis);
    EXPECT_TRUE(axis->ShowsCopies()) << "the mode's dialog previews its own values at once";
    const std::unique_ptr<CGeometryData> record = DupRecord(22, 3);
    EXPECT_TRUE(Gui().InitOperationFromData(*record, false, true));
    EXPECT_TRUE(axis->IsRecordValid());
    EXPECT_EQ(axis->GetNumCopies(), 3);
    CTransf3D turn;
    axis->GetTransform(turn, 0);
    EXPECT_TRUE(turn.IsIdentity(1e-12)) << "copy 0 stays";
    const CPos3D turned = axis->TransformPoint(CPos3D(1, 0, 0), 2);
    EXPECT_NEAR(turned.x(), -1, 1e-12) << "copy 2 turns by twice the angle";
    EXPECT_NEAR(turned.y(), 0, 1e-12);
    EXPECT_TRUE(DrawsSomething(*axis)) << "the copies are shown";
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
    EXPECT_TRUE(Stored() == before);
    EXPECT_TRUE(m_view->Image() == image);

    // Nothing selected: each refuses, says so and shows nothing.
    HubOf(m_design).GetDataManager()->SelectPartList({});
    for (int mode : {15, 16, 22}) {
        SCOPED_TRACE(mode);
        const int reported = MessageCount(7, 81);
        Doc().StartSelectionOperation(mode, true);
        std::unique_ptr<CGeometryData> empty;
        if (mode == 15)
            empty = std::make_unique<CRotateData>(&HubOf(m_design));
        else if (mode == 16)
            empty = std::make_unique<CScaleData>(&HubOf(m_design));
        else
            empty = DupRecord(22, 3);
        EXPECT_FALSE(Gui().InitOperationFromData(*empty, true, true));
        EXPECT_GT(MessageCount(7, 81), reported);
        EXPECT_FALSE(DrawsSomething(*m_view->GetGUIOperation())) << "no preview";
        EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
        EXPECT_TRUE(Stored() == before);
    }

    // Along a line: two copies until the dialog's record is valid.
    HubOf(m_design).GetDataManager()->SelectPartList({HubOf(m_design).FindPartByName(L"Box1")->GetID()});
    Doc().StartSelectionOperation(21, true);
    auto* line = dynamic_cast<CDupLineGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(line);
    Click(0, 0);
    Click(0, 3);
    EXPECT_EQ(line->GetNumCopies(), 2);
    EXPECT_FALSE(line->IsDialogPending()) << "opened once both points are in";
    EXPECT_TRUE(Gui().InitOperationFromData(*DupRecord(21, 5), false, true));
    EXPECT_EQ(line->GetNumCopies(), 5);
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
    EXPECT_TRUE(Stored() == before);
}

// The measure mode: the cursor is measured from the reference point, a click
// fixes the point the next ones are measured from and the view shows it; the
// mode never completes and leaves the design as it was.
TEST_F(UserPositionTest, TheMeasureModeFixesClickedPositionsAndShowsTheLastOne)
{
    const std::string before = Stored();
    auto results = [this] {
        std::vector<AString> lines;
        Doc().GetInteraction()->GetMeasureResults(lines);
        return lines;
    };
    Doc().StartSelectionOperation(30, true);
    ASSERT_TRUE(dynamic_cast<CInterrogateGUIOperation*>(m_view->GetGUIOperation()));
    Move(1, 1);
    EXPECT_EQ(results(), (std::vector<AString>{L"Position1(Reference) = [0, 0, 0]mm",
                                               L"Position2(Current) = [1, 1, 0]mm", L"Distance = 1.41421356237mm",
                                               L"X Distance = 1mm", L"Y Distance = 1mm", L"Z Distance = 0mm"}))
        << results()[0].ToUtf8();
    EXPECT_FALSE(m_view->GetMeasuredPosition()) << "nothing clicked yet";
    Click(3, 0);
    const CPositionDrawing* shown = m_view->GetMeasuredPosition();
    ASSERT_TRUE(shown);
    Move(3, 4);
    std::vector<AString> lines = results();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"Position1(Last) = [3, 0, 0]mm");
    EXPECT_EQ(lines[1], L"Position2(Current) = [3, 4, 0]mm");
    EXPECT_EQ(lines[2], L"Distance = 4mm");
    Click(3, 4);
    EXPECT_EQ(m_view->GetMeasuredPosition(), shown) << "moved, not made again";
    EXPECT_EQ(shown->GetPosition().GetY().GetValue(), Mm(4).GetValue());
    EXPECT_EQ(Gui().GetDrawMode(), 30) << "clicks never complete it";
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
    EXPECT_FALSE(m_view->GetMeasuredPosition()) << "leaving the mode removes it";
    EXPECT_TRUE(Stored() == before);
}
