// Interactive modelling on the real kernel: a drawing mode started by the
// document, cursor moves and clicks given to the GUI manager as a view
// gives them, typed points, snapping and the exclusive-or overlays drawn
// into the software rasteriser.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "DialogRecordsSupport.h"
#include "GridTestView.h"
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "drellix/DrawCodes.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "solidra/BoxGUIOperation.h"
#include "solidra/CoordinateBar.h"
#include "solidra/CountDlgs.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/HelixDlgs.h"
#include "solidra/CylGUIOperation.h"
#include "solidra/GUIOperationView.h"
#include "solidra/HelixGUIOperation.h"
#include "solidra/Position3D.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ReferencePoint.h"
#include "solidra/RegularPolygonGUIOperation.h"
#include "solidra/RubberBand.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SweepCommands.h"
#include "solidra/VectorGUIOperation.h"
#include "ventari/ScriptArgInfo.h"

using namespace scripttest;

namespace {
// Windows virtual-key code of the Escape key, passed to OnKeyDown to cancel a running operation.
// The key tests expect true while an operation runs and false when there is none to end.
constexpr int kEscape = 0x1B;

// Attribute block for the parts that tests make by script; just the name varies. A drawn box is
// compared with a box scripted from this block, by script line and by stored text, so the values
// here have to stay equal to what a drawn part is given. A changed colour or flag here shows up as
// a mismatch there.
VARIANT GuiBoxAttributes(const std::wstring& name)
{
    return Block(L"Attributes", {{L"Name", S(name)},
                                 {L"Flags", S(L"")},
                                 {L"Color", S(L"(132 132 193)")},
                                 {L"Transparency", I(0)},
                                 {L"PartCoordinateSystem", S(L"Global")},
                                 {L"MaterialValue", S(L"\"\"")},
                                 {L"SolveInside", B(false)}});
}

using TestView = GridTestView;

// Fixture that holds one open design with its scripting object and one view, plus an optional
// second view. Several tests close and reopen the design halfway to replay a recorded command in a
// fresh one, so the opening and closing steps are methods of their own and not just SetUp and
// TearDown.
class GUIOperationTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because NewDesign and the desktop helpers rest on it. The
        // relative-input switch is reset through a static function, not through a design, so
        // opening a new design is not relied on to clear what an earlier test left in it.
        ShellTest::SetUp();
        CGUIOperation::ResetRelativeInputSwitchedForTests();
        OpenDesign();
    }
    void TearDown() override
    {
        // Mirror image of SetUp: the design and its views go while the base fixture still stands.
        // A test that has already closed its design can still come through here, because
        // CloseDesign leaves null pointers behind and checks for them.
        CloseDesign();
        ShellTest::TearDown();
    }
    // The box of the design's only part's body (empty corners without one).
    std::pair<CPos3D, CPos3D> OnlyPartBox()
    {
        std::vector<IPart*> parts;
        HubOf(m_design).GetAllParts(parts, false);
        CPos3D lo(0, 0, 0), hi(0, 0, 0);
        // EXPECT and not ASSERT, because googletest's fatal assertions return without a value and
        // do not compile in a function that returns one. With no part, or with several, the
        // failure is recorded and the zero corners go back to the caller, whose own checks then
        // run on them.
        EXPECT_EQ(parts.size(), 1u);
        if (parts.size() == 1) {
            EXPECT_TRUE(HubOf(m_design).GetGeometryManager()->GetInterrogationManager(nullptr)->GetBodyBoundingBox(
                parts.front()->GetID(), lo, hi, false));
        }
        return {lo, hi};
    }
    // Tests call this again after CloseDesign to get an empty design under the same name; the name
    // matters because stored texts of two such designs are compared whole. A failed ASSERT in here
    // leaves this function alone, so the caller goes on with a null design.
    void OpenDesign()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        m_view = std::make_unique<TestView>(&HubOf(m_design));
        m_view->Activate();
        // Grid snapping is the starting state for each opened design. It lets a test click
        // roughly, at (1.23, -1.84) say, and still get the exact node (1, -2). Flags set by a test
        // are lost on reopening, since this line sets them anew.
        Gui().SetSnapFlags(kSnapGrid);
    }
    void CloseDesign()
    {
        // Order matters: the views were built on a pointer to the design's hub, so they are
        // destroyed before the design closes. The scripting object is released in between, while
        // its design still exists.
        m_second.reset();
        m_view.reset();
        if (m_object)
            m_object->Release();
        // Cleared together with m_design below, so that a second call neither releases the object
        // twice nor closes a closed design.
        m_object = nullptr;
        if (m_design)
            Project().CloseDesign(m_design);
        m_design = nullptr;
    }
    CSolidraGUIManager& Gui() { return *HubOf(m_design).GetGUIManager(); }
    CSolidraDoc& Doc() { return *EditorOf(m_design).GetSolidraDoc(); }
    AString Prompt() { return Desktop().GetStatusBar()->GetPromptText(); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    // A full click as a window would send it: the move first, so that the snap result belongs to
    // the clicked place, then press and release. The last argument of OnLButtonUp is the Ctrl
    // state; with false the point goes to the operation, with true it would just move the
    // reference point.
    void Click(double x, double y)
    {
        Gui().OnMouseMove(TestView::Px(x), TestView::Px(y));
        Gui().OnLButtonDown(TestView::Px(x), TestView::Px(y));
        Gui().OnLButtonUp(TestView::Px(x), TestView::Px(y), false);
    }
    std::string Stored() { return StoredDesign(m_design); }
    // One row for ExpectSnaps: snap flags and a cursor place going in, the kind of snap and the
    // point coming out. Clear checkPoint where the kind alone is to be checked; the point is then
    // ignored and may be left as {}.
    struct SnapCase {
        int flags;
        double x, y;  // cursor, mm
        int kind;
        CPos3D point; // global, mm
        bool checkPoint = true;
    };
    // Each cursor position tracked with its snap flags gives the kind and
    // the point: exact where something snapped, a pixel's worth for free
    // points (unprojected in single precision).
    void ExpectSnaps(std::initializer_list<SnapCase> cases)
    {
        for (const SnapCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.flags << " at " << c.x << ", " << c.y);
            // The flags stay set after the loop, so code that follows ExpectSnaps runs with those
            // of the last row unless it sets its own.
            Gui().SetSnapFlags(c.flags);
            Gui().TrackCursor(TestView::Px(c.x), TestView::Px(c.y));
            const CSnappedStatusData& status = Gui().GetSnappedPosition();
            EXPECT_EQ(status.GetKind(), c.kind);
            if (!c.checkPoint)
                continue;
            // Compared in global coordinates. Rows are therefore written in global millimetres,
            // whatever working coordinate system is current.
            const CPos3D p = status.GetPosition().GetGlobal();
            const double tolerance = c.kind == kFreePoint ? 1e-5 : 1e-9;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], c.point[i], tolerance) << "axis " << i;
        }
    }
    // A box by the script's CreateBox (mm texts).
    void ScriptedBox(const wchar_t* name, const wchar_t* x, const wchar_t* y, const wchar_t* z, const wchar_t* dx,
                     const wchar_t* dy, const wchar_t* dz)
    {
        CallResult made = Call(m_object, L"CreateBox",
                               {CreateBoxParameters(x, y, z, dx, dy, dz),
                                GuiBoxAttributes(name)});
        // The assertion ends this helper and not the test that called it; a test whose script call
        // failed goes on without the box and fails again at its own checks.
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    // Turns a plain number into a length of this design, so it needs an open design. It hides the
    // base fixture's Mm, which has to be named in full where no fixture object is at hand.
    Value Mm(double v) { return HubOf(m_design).LengthToValue(v); }
    // Something drawn already, so that XOR strokes cross it; the picture.
    std::vector<uint32_t> DrawDiagonal()
    {
        // The line is drawn straight through the view's drawing functions and belongs to no
        // operation, so it stays on the picture when an operation ends. The returned picture
        // already contains it and serves as the one to come back to after overlays have been drawn
        // and erased across it.
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        m_view->m_fun.Color(grey);
        const drellix::Point3 diagonal[2] = {{-9, -9, 0}, {9, 9, 0}};
        m_view->m_fun.PolyLine(VGL_LINESTRIP, 2, diagonal);
        return m_view->Image();
    }

    CDesign* m_design = nullptr;
    // A counted COM reference that this fixture owns; CloseDesign releases it by hand.
    IDispatch* m_object = nullptr;
    std::unique_ptr<TestView> m_view;
    // Empty unless a test makes it. Made before a mode starts, it gets an operation of its own;
    // CloseDesign destroys it ahead of m_view.
    std::unique_ptr<TestView> m_second;
};
} // namespace

// Draws a box with two clicks and a typed height, then replays the recorded command in a fresh
// design. Two comparisons tie drawing to scripting: the script line must be the same text, and the
// stored design must be the same in full.
TEST_F(GUIOperationTest, ThreeClicksAndATypedHeightMakeTheScriptedBox)
{
    // Mode 1 draws a box, as the cast two lines down confirms. The movement code before the start
    // is 0, and that is the value expected back once the mode has ended.
    Doc().StartDrawOperation(1, true);
    ASSERT_TRUE(Gui().IsInGUIOperation(true));
    ASSERT_TRUE(dynamic_cast<CBoxGUIOperation*>(m_view->GetGUIOperation()));
    EXPECT_EQ(Prompt(), L"Enter the box position.");
    // Near the grid nodes (1, -2) and (4, 3): the clicks snap to them.
    Click(1.23, -1.84);
    EXPECT_EQ(Prompt(), L"Enter the opposite corner of the base rectangle.");
    EXPECT_EQ(Gui().GetMovementMode(), 1) << "the corner stays in the XY plane";
    Click(3.81, 3.2);
    EXPECT_EQ(Prompt(), L"Enter the height.");
    EXPECT_EQ(Gui().GetMovementMode(), 6) << "the height goes along Z";
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 0);
    // The height typed in the coordinate bar: the point above the corner.
    Gui().TakeTypedPoint(Mm(4), Mm(3), Value(L"2.5mm", Units::kMillimeter), true);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_FALSE(m_view->GetGUIOperation());
    EXPECT_EQ(Gui().GetMovementMode(), 0) << "the movement of before the mode";
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    const std::vector<AString> lines = Executor().GetScriptLines();
    ASSERT_FALSE(lines.empty());
    const AString line = lines.back();
    // Sizes are differences of the snapped corners: 4 - 1 = 3 mm in x and 3 - (-2) = 5 mm in y.
    // Had the raw cursor places been used, the line would show 2.58 and 5.04 instead.
    EXPECT_NE(line.find(L"\"XPosition:=\", \"1mm\", \"YPosition:=\", \"-2mm\", \"ZPosition:=\", \"0mm\", "
                        L"\"XSize:=\", \"3mm\", \"YSize:=\", \"5mm\", \"ZSize:=\", \"2.5mm\""),
              AString::npos)
        << line.ToUtf8();
    // Arguments, script line and stored text are all copied out before CloseDesign, because the
    // executor that holds the command is reached through the design.
    std::vector<ScriptArgInfo> recorded;
    Executor().GetLastCommand()->GetScriptArguments(recorded);
    ASSERT_EQ(recorded.size(), 2u);
    const std::string stored = Stored();

    // The same box by script in a fresh design of the same name.
    CloseDesign();
    OpenDesign();
    // The parameters are written out by hand, while the attributes come from the recorded command.
    // The comparison thus tests the drawn geometry without repeating here which attributes a drawn
    // box receives.
    CallResult made = Call(m_object, L"CreateBox",
                           {CreateBoxParameters(L"1mm", L"-2mm", L"0mm", L"3mm", L"5mm", L"2.5mm"),
                            ScriptArgToVariant(recorded[1])});
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), line) << "the same script line";
    EXPECT_TRUE(Stored() == stored) << "the same stored design";
}

// A position typed as expressions of a variable keeps them: the box's
// position follows w.
TEST_F(GUIOperationTest, ATypedPositionKeepsItsVariables)
{
    ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"2mm", Units::kMillimeter)));
    Doc().StartDrawOperation(1, true);
    ASSERT_TRUE(dynamic_cast<CBoxGUIOperation*>(m_view->GetGUIOperation()));
    // With w = 2 mm the typed corner is at (3, 4, 0). The recorded position must still carry the
    // texts w+1mm and 2*w and not the numbers 3 and 4.
    Gui().TakeTypedPoint(Value(L"w+1mm", Units::kMillimeter), Value(L"2*w", Units::kMillimeter), Mm(0), true);
    // Snaps to (6, 7), which gives sizes 6 - 3 = 3 and 7 - 4 = 3. These are recorded as plain
    // numbers although the first corner is an expression, so a change of w later moves the box
    // without resizing it.
    Click(5.9, 7.1);
    Gui().TakeTypedPoint(Mm(6), Mm(7), Mm(1), true);
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"XPosition:=\", \"w+1mm\", \"YPosition:=\", \"2*w\", \"ZPosition:=\", \"0mm\", "
                        L"\"XSize:=\", \"3mm\", \"YSize:=\", \"3mm\", \"ZSize:=\", \"1mm\""),
              AString::npos)
        << line.ToUtf8();
    // Setting the variable is enough to rebuild the part: at w = 3 mm the low corner is expected
    // at x = 3 + 1 = 4 and y = 2 * 3 = 6. The box is read from the kernel and not from the record.
    ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"3mm", Units::kMillimeter)));
    std::vector<IPart*> parts;
    HubOf(m_design).GetAllParts(parts, false);
    ASSERT_EQ(parts.size(), 1u);
    CPos3D low, high;
    ASSERT_TRUE(HubOf(m_design).GetGeometryManager()->GetInterrogationManager(nullptr)->GetBodyBoundingBox(
        parts.front()->GetID(), low, high, false));
    EXPECT_NEAR(low.x(), 4, 1e-6) << "w + 1mm at w = 3mm";
    EXPECT_NEAR(low.y(), 6, 1e-6);
}

// Cylindrical and spherical points typed with a variable keep it too: the
// coordinate bar hands the point, the box's corner follows w.
TEST_F(GUIOperationTest, ACylindricalOrSphericalTypedPointKeepsItsVariables)
{
    struct Row {
        const char* what;
        int kind;
        const wchar_t* a;
        const wchar_t* b;
        const wchar_t* c;
        CPos3D at3, at5; // the corner's low point at w = 3mm and w = 5mm
    };
    // The expected corners follow from the usual conversions. Cylindrical (w, 90deg, 0mm) lies on
    // the Y axis at y = w. Spherical (w, 0deg, 90deg) lies on the X axis at x = w, which makes the
    // second value the angle in the plane and the third the angle down from +Z.
    const Row rows[] = {
        {"cylindrical", C3DPosition::kCylindrical, L"w", L"90deg", L"0mm", {0, 3, 0}, {0, 5, 0}},
        {"spherical", C3DPosition::kSpherical, L"w", L"0deg", L"90deg", {3, 0, 0}, {5, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"3mm", Units::kMillimeter)));
        Doc().StartDrawOperation(1, true);
        ASSERT_TRUE(dynamic_cast<CBoxGUIOperation*>(m_view->GetGUIOperation()));
        C3DPosition typed;
        typed.SetManager(&HubOf(m_design));
        // The third value changes its meaning with the kind, a height for cylindrical and an angle
        // for spherical, and so does its unit. The second is an angle in both.
        typed.Set(C3DPosition::TripleOf(row.kind, true), Value(row.a, Units::kMillimeter),
                  Value(row.b, Units::kDegree), Value(row.c, row.kind == C3DPosition::kSpherical ? Units::kDegree
                                                                                                 : Units::kMillimeter));
        Value x, y, z;
        typed.GetValues1(x, y, z);
        // Fails when both x and y have turned into constants. One of them may well be constant, so
        // the check asks just that the variable survives in at least one coordinate.
        EXPECT_FALSE(x.IsConstant() && y.IsConstant()) << "the cartesian form names w";
        // Stands in for the coordinate bar, which hands over the point in its own form together
        // with the cartesian values worked out from it. kCommit makes it count as an entered
        // point.
        Gui().OnTypedPoint(typed, row.kind, x, y, z, ITypedPointSink::kCommit);
        // The other two points are cartesian, 1 mm further in x and y and then 1 mm up. The result
        // is a 1 mm cube whose low corner is the typed point itself, so that corner can be read
        // directly from the bounding box.
        Gui().TakeTypedPoint(Mm(row.at3.x() + 1), Mm(row.at3.y() + 1), Mm(0), true);
        Gui().TakeTypedPoint(Mm(row.at3.x() + 1), Mm(row.at3.y() + 1), Mm(1), true);
        ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
        const auto low = [&] { return OnlyPartBox().first; };
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(low()[i], row.at3[i], 1e-6) << i;
        // The sizes were recorded as numbers, so the cube keeps its 1 mm edges and its low corner
        // moves with w from 3 to 5. A size that still named w would turn negative here and spoil
        // the low corner.
        ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"5mm", Units::kMillimeter)));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(low()[i], row.at5[i], 1e-6) << "the corner follows w, " << i;
        CloseDesign();
        OpenDesign();
    }
}

// A cylinder whose centre and radius point are typed in cylindrical form
// takes its radius from their radii and angles, so that it follows the
// variables they name; one cartesian point makes it the plain distance in
// the plane, a number.
TEST_F(GUIOperationTest, ARadiusBetweenCylindricalPointsFollowsTheirVariables)
{
    struct Row {
        const char* what;
        const wchar_t* r; // both points' typed R
        bool cartesianRadiusPoint;
        double radiusAt3, radiusAt5;
    };
    // The two points lie at the same radius R and a right angle apart, so the distance between
    // them is R * sqrt(2): about 4.243 at 3 mm and 7.071 at 5 mm. Just the first row names w in
    // both points and may grow; the other two must keep 4.243 after w changes.
    const Row rows[] = {
        {"both cylindrical", L"w", false, 3 * std::sqrt(2.0), 5 * std::sqrt(2.0)},
        {"both cylindrical, typed as numbers", L"3mm", false, 3 * std::sqrt(2.0), 3 * std::sqrt(2.0)},
        {"the radius point cartesian", L"w", true, 3 * std::sqrt(2.0), 3 * std::sqrt(2.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"3mm", Units::kMillimeter)));
        Doc().StartDrawOperation(2, true);
        ASSERT_TRUE(dynamic_cast<CCylGUIOperation*>(m_view->GetGUIOperation()));
        const auto typeCylindrical = [&](const wchar_t* r, const wchar_t* phi) {
            C3DPosition typed;
            typed.SetManager(&HubOf(m_design));
            typed.SetRelativeCylindrical(Value(r, Units::kMillimeter), Value(phi, Units::kDegree), Mm(0));
            Value x, y, z;
            typed.GetValues1(x, y, z);
            Gui().OnTypedPoint(typed, C3DPosition::kCylindrical, x, y, z, ITypedPointSink::kCommit);
        };
        // The centre at (R, 0deg), the radius point at (R, 90deg): R apart by a right angle.
        typeCylindrical(row.r, L"0deg");
        // The cartesian point (0, 3, 0) is the very place that (3mm, 90deg) describes. The
        // geometry at w = 3 mm is therefore the same in all rows, and what differs is whether the
        // radius can be expressed by the variable.
        if (row.cartesianRadiusPoint)
            Gui().TakeTypedPoint(Mm(0), Mm(3), Mm(0), true);
        else
            typeCylindrical(row.r, L"90deg");
        // The height point stands over the radius point, 2 mm up, so it adds a height and leaves
        // the radius alone.
        Gui().TakeTypedPoint(Mm(0), Mm(3), Mm(2), true);
        ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
        const auto radius = [&] {
            // The cylinder stands along Z, so its extent in x is the diameter. That makes half of
            // it the radius wherever the centre has moved to, which matters in rows where the
            // centre itself follows w.
            const auto [lo, hi] = OnlyPartBox();
            return (hi.x() - lo.x()) / 2;
        };
        EXPECT_NEAR(radius(), row.radiusAt3, 1e-6);
        ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"5mm", Units::kMillimeter)));
        EXPECT_NEAR(radius(), row.radiusAt5, 1e-6);
        CloseDesign();
        OpenDesign();
    }
}

// Cancels a box after no, one and two clicks. A third point would complete it, so two clicks is
// the last stage at which there is anything to cancel.
TEST_F(GUIOperationTest, EscapeAtEachStageLeavesDesignAndImageAsTheyWere)
{
    ScriptedBox(L"Base", L"-5mm", L"-5mm", L"0mm", L"2mm", L"2mm", L"2mm");
    const std::string before = Stored();
    for (int clicks = 0; clicks <= 2; ++clicks) {
        SCOPED_TRACE(clicks);
        // Taken anew in each round and before the mode starts, since the line drawn here is part
        // of the picture that must come back. Exclusive-or strokes vanish when drawn a second time
        // in the same place, and crossing existing pixels shows whether that restores them too.
        const std::vector<uint32_t> image = DrawDiagonal();
        Doc().StartDrawOperation(1, true);
        const double corners[2][2] = {{-3, -2}, {4, 5}};
        for (int i = 0; i < clicks; ++i)
            Click(corners[i][0], corners[i][1]);
        // A move without a click makes the marker and, once a point is in, the rubber band appear
        // at a further place. Without it the stage with no clicks would have nothing on the screen
        // to erase.
        Gui().OnMouseMove(TestView::Px(6.4), TestView::Px(7.7));
        EXPECT_NE(m_view->Image(), image) << "markers and the rubber band are shown";
        EXPECT_TRUE(Gui().OnKeyDown(kEscape));
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_FALSE(m_view->GetGUIOperation());
        EXPECT_EQ(Prompt(), L"");
        EXPECT_TRUE(Stored() == before);
        EXPECT_TRUE(m_view->Image() == image) << "every overlay is erased, bit for bit";
    }
    EXPECT_FALSE(Gui().OnKeyDown(kEscape)) << "no operation to end";
}

TEST_F(GUIOperationTest, WithTwoViewsBothTakeEveryPointAndOneBoxIsMade)
{
    // Created before the mode starts, so it receives its own operation at the start. Compare the
    // third view below, which arrives later and has to join.
    m_second = std::make_unique<TestView>(&HubOf(m_design));
    Doc().StartDrawOperation(1, true);
    ASSERT_TRUE(m_second->GetGUIOperation());
    Click(0, 0);
    // The clicks go to the GUI manager and not to one view, which is how both operations come to
    // hold the same two points.
    Click(2, 2);
    auto* first = dynamic_cast<CBoxGUIOperation*>(m_view->GetGUIOperation());
    auto* second = dynamic_cast<CBoxGUIOperation*>(m_second->GetGUIOperation());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetNumEntered(), 2);
    EXPECT_EQ(second->GetNumEntered(), 2);
    EXPECT_TRUE(second->GetPoint(1) == first->GetPoint(1));
    // A view opened now joins with a copy of the active view's operation.
    TestView third(&HubOf(m_design));
    // A late view is not given an operation by itself; it asks for one. The copy must carry the
    // points entered so far, or this view would be two points behind at the commit.
    third.JoinRunningOperation();
    auto* joined = dynamic_cast<CBoxGUIOperation*>(third.GetGUIOperation());
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->GetNumEntered(), 2);
    EXPECT_TRUE(joined->GetPoint(0) == first->GetPoint(0));
    EXPECT_TRUE(third.GetReferencePoint3D(false) == m_view->GetReferencePoint3D(false));
    const size_t steps = Executor().GetUndoCount();
    // Ends the mode and with it the operations. The pointers first, second and joined taken above
    // must not be used from here on, which is why the checks that follow go through the design and
    // the views.
    Gui().TakeTypedPoint(Mm(2), Mm(2), Mm(1), true);
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 1) << "the first view's commit ends the mode for both";
    // Three views took part, yet the command ran once: one undo step was added and a single undo
    // empties the design.
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_FALSE(m_second->GetGUIOperation());
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
}

// Two ways in which input during a mode must not leak: a Ctrl-click changes the reference point
// without adding a point, and a restart throws away points and movement state of the running
// operation.
TEST_F(GUIOperationTest, StartingAModeEndsTheRunningOneAndCtrlClickMovesOnlyTheReference)
{
    Doc().StartDrawOperation(1, true);
    Click(1, 1);
    // Press and release without a move before them, at the node (3, 4). With Ctrl set the
    // operation still has its one point afterwards.
    Gui().OnLButtonDown(TestView::Px(3), TestView::Px(4));
    Gui().OnLButtonUp(TestView::Px(3), TestView::Px(4), true);
    auto* box = dynamic_cast<CBoxGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetNumEntered(), 1) << "Ctrl + click takes no point";
    EXPECT_TRUE(Gui().GetReferencePoint(false) == CPos3D(3, 4, 0));
    // Changes the movement in the middle of the first operation. The restart must bring back code
    // 0, which was in force before the first mode, and not hand this later choice on to the second
    // operation.
    Gui().SetMovementOutOfPlane();
    Doc().StartDrawOperation(1, true);
    // Looked up again because the restart replaced the operation; the earlier pointer belongs to
    // the one that ended.
    box = dynamic_cast<CBoxGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetNumEntered(), 0) << "a fresh operation";
    EXPECT_EQ(Gui().GetMovementMode(), 0) << "the state before the first mode came back";
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
}

// TrackCursor reports whether the marker was drawn anew. The cursor places (1.2, 2.1) and (1.3,
// 1.9) both snap to (1, 2), so the second call has nothing to do, while (3.2, 2.1) snaps to (3, 2)
// and does.
TEST_F(GUIOperationTest, TheMarkerIsRedrawnOnlyWhenTheSnapResultChanges)
{
    Doc().StartDrawOperation(1, true);
    EXPECT_TRUE(m_view->TrackCursor(TestView::Px(1.2), TestView::Px(2.1)));
    const std::vector<uint32_t> shown = m_view->Image();
    EXPECT_FALSE(m_view->TrackCursor(TestView::Px(1.3), TestView::Px(1.9))) << "the same grid node";
    EXPECT_TRUE(m_view->Image() == shown);
    EXPECT_TRUE(m_view->TrackCursor(TestView::Px(3.2), TestView::Px(2.1)));
    EXPECT_TRUE(Gui().GetCurrentPosition().GetGlobal() == CPos3D(3, 2, 0));
    // After a repaint the marker is drawn again even where it stands.
    m_view->GetCurrentPositionMarker().MarkHidden();
    EXPECT_TRUE(m_view->TrackCursor(TestView::Px(3.2), TestView::Px(2.1)));
}

// Pixels that a drawing changed, by colour: the extent of each colour's pixels.
struct ChangedPixels {
    int count = 0;
    std::map<uint32_t, std::array<int, 4>> extents; // colour: min x, min y, max x, max y
};
// Compares two pictures of the same size pixel by pixel and sorts the differing ones by their new
// colour. Pixels of a colour found at (10, 4) and (12, 3) give the extent {10, 3, 12, 4}. The
// second picture must not be shorter than the first, as both are read with the same index.
ChangedPixels Changes(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
{
    ChangedPixels changed;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        ++changed.count;
        // Pictures are stored row by row, kSide pixels to a row, so the remainder is the column
        // and the quotient the row.
        const int x = int(i % TestView::kSide), y = int(i / TestView::kSide);
        // The first pixel of a colour starts the extent with itself as both corners. Starting from
        // zeros instead would stretch each extent to the picture's corner. For a colour already
        // present the call changes nothing and returns the existing entry.
        auto [it, fresh] = changed.extents.try_emplace(after[i], std::array<int, 4>{x, y, x, y});
        auto& e = it->second;
        e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x), std::max(e[3], y)};
    }
    return changed;
}

TEST_F(GUIOperationTest, MarkersFaceTheViewerAndReferenceArrowsHaveHeadsInTheirAxisColours)
{
    // The view looks down on XY; with the grid plane XZ a marker drawn in
    // the grid plane would be seen edge-on, a line.
    Gui().SetDrawingPlaneXZ();
    std::vector<uint32_t> before = m_view->Image();
    m_view->GetCurrentPositionMarker().DrawMarker();
    const ChangedPixels diamond = Changes(before, m_view->Image());
    EXPECT_GT(diamond.count, 30) << "a filled diamond of 4.8 pixels, facing the viewer";
    // Hiding draws the marker a second time over itself, so the picture must equal the one from
    // before to the last pixel.
    m_view->GetCurrentPositionMarker().Hide();
    EXPECT_EQ(m_view->Image(), before);

    // The reference point with free movement: three arrows of 36 pixels.
    // Seen from above, X runs right and Y up with their barbs 6 pixels
    // aside; Z points at the viewer.
    Gui().SetDrawingPlaneXY();
    // Free movement is what makes all three arrows appear; a confined movement shows fewer, as the
    // axis lists at the end of this test state.
    Gui().SetMovement3D();
    before = m_view->Image();
    m_view->GetReferencePointMarker().DrawMarker();
    const ChangedPixels arrows = Changes(before, m_view->Image());
    // Colours within one step of the arrows' (the XOR colour is rounded);
    // where two arrows cross near the point their colours mix.
    const auto extentNear = [&](uint32_t wanted) {
        // Starts as an inside-out rectangle so that the first match replaces all four sides. With
        // no match the right and bottom sides remain -1, which the two ASSERT_GE checks on element
        // 2 catch before any length is judged.
        std::array<int, 4> all{1000, 1000, -1, -1};
        for (const auto& [colour, e] : arrows.extents) {
            bool near = true;
            // Walks over the three colour bytes in the low 24 bits and leaves the top byte out of
            // the comparison.
            for (int shift = 0; shift < 24; shift += 8)
                near = near && std::abs(int((colour >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)) <= 1;
            if (near)
                all = {std::min(all[0], e[0]), std::min(all[1], e[1]), std::max(all[2], e[2]), std::max(all[3], e[3])};
        }
        return all;
    };
    const std::array<int, 4> x = extentNear(128u << 8), y = extentNear(255u << 16);
    ASSERT_GE(x[2], 0);
    ASSERT_GE(y[2], 0);
    // A shaft of 36 pixels spans 35 from its first to its last pixel, as the extent is a
    // difference of positions. In the same way a head with barbs 6 pixels to either side spans
    // about 11.
    EXPECT_NEAR(x[2] - x[0], 35, 2) << "the X arrow's shaft, right of the point";
    EXPECT_NEAR(x[3] - x[1], 11, 2) << "the X arrow's head";
    EXPECT_NEAR(y[2] - y[0], 11, 2) << "the Y arrow's head";
    // A lower bound rather than an exact length: pixels where the arrows cross have a mixed
    // colour, extentNear leaves them out, and the shaft then measures shorter.
    EXPECT_GE(y[3] - y[1], 28) << "the Y arrow's shaft, above the point";
    m_view->GetReferencePointMarker().Hide();
    EXPECT_EQ(m_view->Image(), before);

    // Out of the plane only the normal's arrow; in the plane YZ its two axes.
    EXPECT_EQ(CReferencePoint::ReferenceArrowAxes(0, 6), std::vector<int>{2});
    EXPECT_EQ(CReferencePoint::ReferenceArrowAxes(1, 4), std::vector<int>{0});
    EXPECT_EQ(CReferencePoint::ReferenceArrowAxes(1, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(CReferencePoint::ReferenceArrowAxes(2, 9), (std::vector<int>{0, 2}));
    const SnapMarkerColor z = CReferencePoint::ReferenceArrowColor(2);
    EXPECT_EQ(std::vector<int>({z.red, z.green, z.blue}), std::vector<int>({255, 0, 0}));
}

TEST_F(GUIOperationTest, DialogDataShowTheBoxAndFinishingCommitsItOnce)
{
    m_second = std::make_unique<TestView>(&HubOf(m_design));
    Doc().StartDrawOperation(1, true);
    CBoxData data(&HubOf(m_design));
    // Position (1, 1, 0) and sizes 2, 3, 4, so the opposite corner expected below is (1 + 2, 1 +
    // 3, 0 + 4) = (3, 4, 4).
    data.Record().SetValues(Mm(1), Mm(1), Mm(0), Mm(2), Mm(3), Mm(4));
    // With false as the second argument the data just fill the operation and move the rubber band.
    // The later call with true commits them.
    EXPECT_TRUE(Gui().InitOperationFromData(data, false, true));
    auto* box = dynamic_cast<CBoxGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(box);
    // Dialog data supply all three points at once, so the operation stands at the stage after the
    // last one although nobody has clicked.
    EXPECT_EQ(box->GetStage(), 3);
    EXPECT_TRUE(box->GetPoint(2) == CPos3D(3, 4, 4));
    EXPECT_TRUE(m_view->GetGUIOperationBoundingBox() == CBox3D(CPos3D(1, 1, 0), CPos3D(3, 4, 4)))
        << "the rubber band follows the data";
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0) << "no click commits dialog data";
    EXPECT_TRUE(Gui().InitOperationFromData(data, true, false)) << "the other view's operation ended with the mode";
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"XSize:=\", \"2mm\", \"YSize:=\", \"3mm\", \"ZSize:=\", \"4mm\""), AString::npos)
        << line.ToUtf8();
}

// A second point that leaves the base plane already holds the height, so the operation asks for no
// third one. From the origin to (-2, 3, 4) the sizes are -2, 3 and 4, and the negative one is
// recorded as it is, not turned round.
TEST_F(GUIOperationTest, SecondClickOffThePlaneCompletesTheBox)
{
    Doc().StartDrawOperation(1, true);
    Gui().TakeTypedPoint(Mm(0), Mm(0), Mm(0), true);
    Gui().TakeTypedPoint(Mm(-2), Mm(3), Mm(4), true);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"XSize:=\", \"-2mm\", \"YSize:=\", \"3mm\", \"ZSize:=\", \"4mm\""), AString::npos)
        << line.ToUtf8();
}

TEST_F(GUIOperationTest, DrawingPlaneAndMovementFollowEachOther)
{
    // Start in one plane with a given movement code, choose a plane, and read the code that
    // results.
    struct Case {
        int startPlane, state;
        void (CSolidraGUIManager::*choose)();
        int expected;
    };
    // Codes: 0 is free, 1 to 3 in the planes XY, YZ, XZ, 4 to 6 out of plane along X, Y, Z, and 7
    // to 9 along X, Y, Z. In-plane and out-of-plane codes follow the new plane. An axis that is
    // the normal of the chosen plane gives way to the next one: Z (9) becomes X (7) for XY, X
    // becomes Y for YZ, Y becomes Z for XZ.
    const Case cases[] = {
        {0, 9, &CSolidraGUIManager::SetDrawingPlaneXY, 7}, {1, 7, &CSolidraGUIManager::SetDrawingPlaneYZ, 8},
        {2, 8, &CSolidraGUIManager::SetDrawingPlaneXZ, 9}, {0, 1, &CSolidraGUIManager::SetDrawingPlaneYZ, 2},
        {0, 6, &CSolidraGUIManager::SetDrawingPlaneXZ, 5}, {0, 0, &CSolidraGUIManager::SetDrawingPlaneYZ, 0},
    };
    for (const Case& c : cases) {
        (Gui().*(c.startPlane == 0   ? &CSolidraGUIManager::SetDrawingPlaneXY
                 : c.startPlane == 1 ? &CSolidraGUIManager::SetDrawingPlaneYZ
                                     : &CSolidraGUIManager::SetDrawingPlaneXZ))();
        // Set after the start plane, since choosing a plane may itself change the code.
        Gui().SetMovementModeState(c.state);
        (Gui().*c.choose)();
        EXPECT_EQ(Gui().GetMovementMode(), c.expected) << c.startPlane << " " << c.state;
    }
    Gui().SetDrawingPlaneYZ();
    Gui().SetMovementOutOfPlane();
    // The normal of the plane YZ is X, hence 4, and back in plane the code is 2. Each command
    // keeps the plane and changes the group.
    EXPECT_EQ(Gui().GetMovementMode(), 4);
    EXPECT_STREQ(CSolidraGUIManager::MovementComboText(4), L"Out Of Plane");
    Gui().SetMovementInPlane();
    EXPECT_EQ(Gui().GetMovementMode(), 2);
    EXPECT_EQ(Gui().GetDrawingPlaneNormalAxis(), 0);
    const int flags = Gui().GetSnapFlags();
    Gui().AddSnapFlags(kSnapVertex);
    EXPECT_EQ(m_view->GetSnapFlags(), flags | kSnapVertex) << "every view gets the flags";
    Gui().RemoveSnapFlags(kSnapVertex);
    EXPECT_EQ(m_view->GetSnapFlags(), flags);
}

// The corner of a box confined by each movement constraint: set by a menu
// command or by holding an axis key, read against the reference point that
// a Ctrl-click placed. Every row makes the box the script makes.
TEST_F(GUIOperationTest, EachMovementConstraintPlacesTheCornerAndMakesTheScriptedBox)
{
    // The scripted pattern is made once, in the design that SetUp opened, and every row then draws
    // in a design of its own. Script lines are compared whole, attributes included, so the name
    // here must be the one that the first drawn box receives.
    ScriptedBox(L"Box1", L"1mm", L"-2mm", L"0mm", L"3mm", L"5mm", L"2.5mm");
    const AString scriptedLine = Executor().GetScriptLines().back();
    const std::string scripted = Stored();
    struct Row {
        const char* what;
        UINT command; // a menu command, or 0
        int key;      // an axis key held, or 0
        int code;     // the code the corner is taken with
        double ref[2], cursor[2];
        int codeAfterRelease;
    };
    // The corner is always (4, 3): the cursor is off it where the code
    // keeps coordinates of the reference point. (Out of plane is the
    // height's own code; for the corner the box goes back in plane.)
    const Row rows[] = {
        {"3D", 47246, 0, 0, {1, -2}, {3.81, 3.2}, 0},
        {"in plane", 0, 0, 1, {1, -2}, {3.81, 3.2}, 0},
        {"along X by menu", 47247, 0, 7, {6, 3}, {3.81, 7.1}, 0},
        {"along Y by menu", 47248, 0, 8, {4, -6}, {7.2, 2.9}, 0},
        {"X held", 0, 'X', 7, {6, 3}, {3.81, 7.1}, 1},
        {"Y held", 0, 'Y', 8, {4, -6}, {7.2, 2.9}, 1},
        {"Z held", 0, 'Z', 9, {4, 3}, {-8.2, 6.1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CloseDesign();
        OpenDesign();
        winsys::Window* combo = Doc().FindToolbarCombo(47012);
        ASSERT_TRUE(combo);
        combo->ClearItems();
        // The combo box is filled here in the order its selection index is checked against: one
        // entry each for free, in plane and out of plane, then one per axis.
        for (const wchar_t* text : {L"3D", L"In Plane", L"Out of Plane", L"Along X Axis", L"Along Y Axis",
                                    L"Along Z Axis"})
            combo->AddItem(text);
        Doc().StartDrawOperation(1, true);
        Click(1.23, -1.84);
        // The first click has left the reference point at (1, -2), so rows that want it there need
        // no Ctrl-click. For the others the Ctrl-click moves it without giving the box a second
        // corner.
        if (row.ref[0] != 1 || row.ref[1] != -2) {
            Gui().OnMouseMove(TestView::Px(row.ref[0]), TestView::Px(row.ref[1]));
            Gui().OnLButtonDown(TestView::Px(row.ref[0]), TestView::Px(row.ref[1]));
            Gui().OnLButtonUp(TestView::Px(row.ref[0]), TestView::Px(row.ref[1]), true);
        }
        if (row.command) {
            EXPECT_TRUE(Doc().OnCmdMsg(row.command, CN_COMMAND, nullptr, nullptr));
        }
        if (row.key) {
            EXPECT_TRUE(Gui().OnKeyDown(row.key));
        }
        // Fatal because the corner that follows depends on the code; with the wrong one the
        // remaining checks of the row would only repeat the same failure. The plain in-plane row
        // needs neither command nor key, as the box chose code 1 itself after its first point.
        ASSERT_EQ(Gui().GetMovementMode(), row.code);
        // Ten codes share six entries: 0 shows entry 0, codes 1 to 3 entry 1, codes 4 to 6 entry
        // 2, and from 7 on the entry is the code less 4, so along Y (8) shows entry 4.
        EXPECT_EQ(combo->GetSelection(), row.code == 0 ? 0 : row.code <= 3 ? 1 : row.code <= 6 ? 2 : row.code - 4)
            << "the combo box shows the code";
        const int x = TestView::Px(row.cursor[0]), y = TestView::Px(row.cursor[1]);
        Gui().OnMouseMove(x, y);
        // Checked before the button goes down, so a failure here tells a wrong constraint from a
        // wrong handling of the click.
        const CPos3D corner = m_view->GetSnappedPosition().GetPosition().GetWorking();
        EXPECT_NEAR(corner.x(), 4, 1e-9);
        EXPECT_NEAR(corner.y(), 3, 1e-9);
        EXPECT_NEAR(corner.z(), 0, 1e-9);
        Gui().OnLButtonDown(x, y);
        Gui().OnLButtonUp(x, y, false);
        ASSERT_EQ(Prompt(), L"Enter the height.");
        EXPECT_EQ(Gui().GetMovementMode(), 6) << "the height goes along Z";
        if (row.key) {
            // Released during the height: the group of before the press,
            // in-plane, comes back over the operation's own choice.
            EXPECT_TRUE(Gui().OnKeyUp(row.key));
            EXPECT_EQ(Gui().GetMovementMode(), row.codeAfterRelease);
        }
        // The typed point goes in whole, whatever movement code the released key has brought back,
        // so the rows with a held key finish with the same height as the others.
        Gui().TakeTypedPoint(Mm(4), Mm(3), Value(L"2.5mm", Units::kMillimeter), true);
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_EQ(Gui().GetMovementMode(), 0) << "the movement of before the mode";
        ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
        EXPECT_EQ(Executor().GetScriptLines().back(), scriptedLine);
        EXPECT_TRUE(Stored() == scripted) << "the same stored design";
    }
}

// A held axis key gives back the in-plane code of the plane chosen while it
// was held; Escape after the movement changed leaves design and image bit
// for bit and brings back the movement of before the mode.
TEST_F(GUIOperationTest, AxisKeysRestoreTheGroupOfTheCurrentPlaneAndEscapeLeavesNoTrace)
{
    ScriptedBox(L"Base", L"-5mm", L"-5mm", L"0mm", L"2mm", L"2mm", L"2mm");
    const std::string before = Stored();
    const std::vector<uint32_t> image = DrawDiagonal();

    Doc().StartDrawOperation(1, true);
    Click(1, -2);
    ASSERT_EQ(Gui().GetMovementMode(), 1);
    // A lower-case letter counts as the same key: along Z is set here, and the release further
    // down is sent as an upper-case Z.
    EXPECT_TRUE(Gui().OnKeyDown('z'));
    EXPECT_EQ(Gui().GetMovementMode(), 9);
    // The second press changes the axis but must not replace what is remembered. If it stored the
    // current code 9 as the state to return to, the release below would bring back an axis and not
    // the in-plane group.
    EXPECT_TRUE(Gui().OnKeyDown('X')) << "a second axis key while one is held";
    EXPECT_EQ(Gui().GetMovementMode(), 7);
    EXPECT_TRUE(Doc().OnCmdMsg(47077, CN_COMMAND, nullptr, nullptr)) << "grid plane XZ";
    EXPECT_EQ(Gui().GetMovementMode(), 7) << "X lies in the XZ plane";
    EXPECT_TRUE(Gui().OnKeyUp('X'));
    EXPECT_EQ(Gui().GetMovementMode(), 3) << "in the plane current now, not the XY code of before";
    // The second release is still taken as an axis key, so it returns true, but there is nothing
    // left to restore.
    EXPECT_TRUE(Gui().OnKeyUp('Z'));
    EXPECT_EQ(Gui().GetMovementMode(), 3) << "restored once";
    EXPECT_TRUE(Doc().OnCmdMsg(47076, CN_COMMAND, nullptr, nullptr));
    // With the grid plane changed by the command before, out of plane means along Z again, code 6.
    EXPECT_TRUE(Doc().OnCmdMsg(47250, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Gui().GetMovementMode(), 6) << "the axis marker of out-of-plane";
    // Y is still held when Escape comes. Ending the operation must drop the remembered press, or
    // the later release would change the movement of a state that is no longer running.
    EXPECT_TRUE(Gui().OnKeyDown('Y'));
    Gui().OnMouseMove(TestView::Px(6.4), TestView::Px(7.7));
    EXPECT_NE(m_view->Image(), image);
    EXPECT_TRUE(Gui().OnKeyDown(kEscape));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(Gui().GetMovementMode(), 0);
    EXPECT_FALSE(Gui().OnKeyUp('Y')) << "no operation runs";
    EXPECT_EQ(Gui().GetMovementMode(), 0);
    EXPECT_TRUE(Stored() == before);
    EXPECT_TRUE(m_view->Image() == image) << "every overlay is erased, bit for bit";

    // The press of the ended operation is not restored in the next one.
    Doc().StartDrawOperation(1, true);
    Click(1, -2);
    // A release without a press in this operation is accepted and does nothing: the code stays at
    // 1, which the box set after its first point.
    EXPECT_TRUE(Gui().OnKeyUp('Y'));
    EXPECT_EQ(Gui().GetMovementMode(), 1);
    EXPECT_TRUE(Gui().OnKeyDown(kEscape));
}

TEST_F(GUIOperationTest, ModesWithoutAnOperationAndTheLastViewGoing)
{
    // Mode 27 runs without any operation object in the view, so a null operation does not mean
    // that no mode is running. Ask the manager, not the view.
    Gui().SetDrawMode(27);
    EXPECT_FALSE(m_view->GetGUIOperation());
    EXPECT_TRUE(Gui().IsInGUIOperation(false));
    // With no view active (the history tree has the focus, say) the mode still runs.
    auto* active = Gui().GetActiveViewManager();
    Gui().SetActiveViewManager(static_cast<CGUIOperationView*>(nullptr));
    EXPECT_TRUE(Gui().IsInGUIOperation(true));
    // The active view is put back before the next part of the test, which looks at what happens
    // when that view is destroyed.
    Gui().SetActiveViewManager(active);
    Gui().EndDrawMode(true, true);
    Doc().StartDrawOperation(1, true);
    Click(0, 0);
    // Destroys the fixture's view in the middle of an operation. The unique_ptr is null
    // afterwards, so the later reset in CloseDesign has nothing more to do.
    m_view.reset();
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "the last view going ends the mode as cancelled";
    EXPECT_FALSE(Gui().IsInGUIOperation(false));
    EXPECT_FALSE(Gui().GetActiveViewManager());
    EXPECT_FALSE(Gui().IsInGUIOperation(true));
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
}

// ---- snapping ----

TEST_F(GUIOperationTest, SnapFindsGridPointsVerticesEdgeMidpointsAndFaceCentres)
{
    // A 4 x 2 x 2 mm box from (2, 2, -2): its top face lies in the grid plane
    // z = 0 (seen from above, the top's vertices, edge midpoints and centre).
    ScriptedBox(L"Block", L"2mm", L"2mm", L"-2mm", L"4mm", L"2mm", L"2mm");
    // The data manager has the views gather the new part's snap points.
    EXPECT_GT(m_view->GetSnapMode().GetEngine().GetCandidates().size(), 20u);
    Doc().StartDrawOperation(1, true);
    // The node (0, 0) is where the reference point stands, so that hit is reported as the
    // reference point and not as a grid point. At (6.3, 3.8) a vertex and a grid node coincide and
    // the vertex wins; at (5.2, 3.2) no vertex is near and the node is taken. At (8.5, 8.5)
    // vertices and face centres are too far and the point stays free.
    ExpectSnaps({
        {0, -3.3, 1.6, kFreePoint, {-3.3, 1.6, 0}},
        {kSnapGrid, -3.26, 1.57, kGridPoint, {-3, 2, 0}},
        {kSnapGrid, 0.3, -0.2, kReferencePoint, {0, 0, 0}},
        {kSnapGrid | kSnapVertex, 6.3, 3.8, kVertex, {6, 4, 0}},
        {kSnapGrid | kSnapVertex, 5.2, 3.2, kGridPoint, {5, 3, 0}},
        {kSnapVertex | kSnapEdgeCenter, 3.8, 2.3, kEdgeCenter, {4, 2, 0}},
        {kSnapEdgeCenter, -8, -8, kEdgeCenter, {}, false}, // alone: any distance, the nearest midpoint
        {kSnapVertex | kSnapFaceCenter, 4.2, 3.1, kFaceCenter, {4, 3, 0}},
        {kSnapVertex | kSnapFaceCenter, 8.5, 8.5, kFreePoint, {8.5, 8.5, 0}},
        {kSnapVertex | kSnapEdgeCenter, 5.7, 2.1, kVertex, {6, 2, 0}}, // vertex before edge centre
    });
    // Along Z with vertex snapping: the vertex's z, the reference point's x and y.
    Gui().SetMovementModeState(6);
    // Reference point (6, 4, 5) with movement along Z. The cursor is near the vertex (6, 2, 0),
    // and the result takes z = 0 from it while x and y stay at 6 and 4, so it lies on the
    // reference line and not on the vertex.
    Gui().SetReferencePositionCartesian(Mm(6), Mm(4), Mm(5), true);
    CSnapEngine& engine = m_view->GetSnapMode().GetEngine();
    engine.SnapCursor(kSnapVertex, TestView::Px(6.1), TestView::Px(2.2), {6.1, 2.2, 0});
    EXPECT_EQ(engine.GetStatus().GetKind(), kVertex);
    EXPECT_TRUE(engine.GetStatus().GetPosition().GetGlobal() == CPos3D(6, 4, 0));
}

TEST_F(GUIOperationTest, QuadrantAndArcCentreSnapsOnARealCircle)
{
    // A drum of radius 3 mm about (1, 1) from z = -2 to 0: seen from above,
    // its rims are circles whose quarter points (parameters 0.25 and 0.75
    // from the seam on +X) are (1, 4) and (1, -2) and whose centre is (1, 1).
    // The drawing plane keeps z at the reference point's 0.
    ASSERT_TRUE(MakeShape(m_design, L"Drum", [](CGeometryManager& g, int units) {
        CCylinderParameters p(&g, units);
        // The lambda captures nothing and so has no fixture object, which is why the base class's
        // Mm is named in full. The last argument 2 is the Z axis.
        p.SetValues(ShellTest::Mm(1), ShellTest::Mm(1), ShellTest::Mm(-2), ShellTest::Mm(3), ShellTest::Mm(2), 2);
        return g.GetGeomOperationsManager()->CreateCylinder(p);
    }));
    Doc().StartDrawOperation(1, true);
    Gui().SetMovementModeState(1);
    constexpr double kDrumDegree = 3.141592653589793 / 180;
    // Points on the rim at 50 and 216 degrees.
    const double rimX = 1 + 3 * std::cos(50 * kDrumDegree), rimY = 1 + 3 * std::sin(50 * kDrumDegree);
    // About (-1.43, -0.76), within half a millimetre of the node (-1, -1). The arc centre is
    // expected all the same, so on the rim it comes before the grid.
    const double farX = 1 + 3 * std::cos(216 * kDrumDegree), farY = 1 + 3 * std::sin(216 * kDrumDegree);
    ExpectSnaps({
        {kSnapQuadrant | kSnapVertex, 1.3, 3.8, kQuadrant, {1, 4, 0}},
        {kSnapQuadrant | kSnapVertex, 0.6, -1.7, kQuadrant, {1, -2, 0}},
        // With another kind on, only a quarter point near the cursor counts.
        {kSnapQuadrant | kSnapGrid, rimX, rimY, kGridPoint, {3, 3, 0}},
        // Alone: the nearest quarter point of the edge under the cursor, however far.
        {kSnapQuadrant, rimX, rimY, kQuadrant, {1, 4, 0}},
        {kSnapQuadrant, 7.5, 7.5, kFreePoint, {7.5, 7.5, 0}},
        // On the rim, the centre; nowhere near a rim, nothing.
        {kSnapArcCenter, rimX, rimY, kArcCenter, {1, 1, 0}},
        {kSnapArcCenter | kSnapGrid, farX, farY, kArcCenter, {1, 1, 0}},
        {kSnapArcCenter | kSnapGrid, 1.3, 1.6, kGridPoint, {1, 2, 0}},
        // The fixed order: a vertex (the seam's top end) before the quarter
        // points and the centre.
        {kSnapVertex | kSnapQuadrant | kSnapArcCenter, 3.9, 1.2, kVertex, {4, 1, 0}},
    });
    // A typed point on a quarter point is classified as one.
    EXPECT_EQ(m_view->GetSnapMode().SnapTypedPoint(Mm(1), Mm(4), Mm(0), false), kQuadrant);
}

TEST_F(GUIOperationTest, RectangularAndPolarGridSnaps)
{
    Doc().StartDrawOperation(1, true);
    CSnapEngine& engine = m_view->GetSnapMode().GetEngine();
    struct Case {
        int gridType, movement;
        CPos3D reference, input, expected;
    };
    // Along Z (6) just z is rounded, 0.49 to 0, and x and y are the reference point's 5. Along X
    // (7) just x is rounded, 1.4 to 1. On the polar grid (0.4, 0.1) has radius 0.41, which rounds
    // to 0; (0.1, 1.2) has radius 1.20 and angle 85.2, giving 1 at 90 degrees; (1.1, -0.01) lies
    // at 359.5 degrees, which rounds to 360 and must come out as 0.
    const Case cases[] = {
        {0, 0, {0, 0, 0}, {1.4, 2.6, 0.49}, {1, 3, 0}},
        {0, 6, {5, 5, 5}, {1.4, 2.6, 0.49}, {5, 5, 0}},
        {0, 7, {5, 5, 5}, {1.4, 2.6, 0.49}, {1, 5, 5}},
        {1, 0, {0, 0, 0}, {0.4, 0.1, 0}, {0, 0, 0}},      // R 0: angle 0
        {1, 0, {0, 0, 0}, {0.1, 1.2, 0}, {0, 1, 0}},      // 90 degrees
        {1, 0, {0, 0, 0}, {1.1, -0.01, 0}, {1, 0, 0}},    // a full turn is angle 0
    };
    // Rings 1 mm apart and rays every 90 degrees, so that each rounded point falls on an axis. The
    // rectangular rows are not affected by it.
    m_view->SetPolarGridSpacing(1, 90);
    for (const Case& c : cases) {
        m_view->SetGridType(c.gridType);
        Gui().SetMovementModeState(c.movement);
        Gui().SetReferencePositionCartesian(Mm(c.reference.x()), Mm(c.reference.y()), Mm(c.reference.z()), true);
        // Goes to the engine directly with a given point, so no cursor position has to be
        // projected and the pixel can stay at 0, 0. The status is read from the engine for the
        // same reason.
        engine.SnapCursor(kSnapGrid, 0, 0, c.input);
        const CPos3D p = engine.GetStatus().GetPosition().GetGlobal();
        EXPECT_EQ(engine.GetStatus().GetKind(), kGridPoint);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.expected[i], 1e-9) << c.gridType << " " << c.movement << " axis " << i;
    }
    m_view->SetGridType(0);
    // A zero in one direction is enough: the whole point stays free, including x and z whose
    // spacing is still 1.
    m_view->SetGridSpacing(1, 0, 1);
    Gui().SetMovementModeState(0);
    engine.SnapCursor(kSnapGrid, 0, 0, {1.4, 2.6, 0.49});
    EXPECT_EQ(engine.GetStatus().GetKind(), kFreePoint) << "a zero spacing switches the grid off";
}

// ---- rubber band ----

namespace {
// Counts the polylines and their points.
class StrokeCounter : public drellix::DrawTarget {
public:
    void PolyLine(int type, int n, const drellix::Point3* x) override { strokes.push_back({type, n}); }
    void PolyPoint(int, const drellix::Point3*) override {}
    void Polygon(int, int, const drellix::Point3*, int, const drellix::Point3*) override {}
    void PolygonColor(int, int, const drellix::Point3*, const drellix::Point3*, int, const drellix::Point3*) override {}
    void Text(const float[3], const char*) override {}
    void Clear() override {}
    void Flush() override {}
    std::vector<std::pair<int, int>> strokes;
};
} // namespace

TEST(RubberBandTest, ShapesCollapseBelowTheToleranceAndArcsTakeADegreeASegment)
{
    constexpr double kPi = 3.141592653589793;
    // Lengths below 1e-6 count as zero. The thin rectangle, 1e-7 wide, is therefore drawn as a
    // line of two points.
    const CRubberBand band(1e-6);
    using Strokes = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        std::function<void(vgl_DrawFun&)> draw;
        Strokes expected;
    };
    // An arc has one segment a degree and one point more than segments: 90 degrees give 91 points,
    // a full circle 361, and half a degree still one segment of 2 points. A box is 12 separate
    // edges, a flat one a closed outline of 4 corners, a box with one extent a line, and a point
    // nothing. A cone without height keeps its two circles and loses its side lines.
    const std::vector<Case> cases = {
        {"point box", [&](vgl_DrawFun& f) { band.DrawBox(f, {1, 1, 1}, {1, 1, 1}); }, {}},
        {"flat box", [&](vgl_DrawFun& f) { band.DrawBox(f, {0, 0, 0}, {2, 3, 0}); }, {{1, 4}}},
        {"line box", [&](vgl_DrawFun& f) { band.DrawBox(f, {0, 0, 0}, {2, 0, 0}); }, {{0, 2}}},
        {"box", [&](vgl_DrawFun& f) { band.DrawBox(f, {0, 0, 0}, {1, 2, 3}); }, Strokes(12, {0, 2})},
        {"thin rectangle", [&](vgl_DrawFun& f) { band.DrawRectangle(f, 2, {0, 0, 0}, {1e-7, 5, 0}); }, {{2, 2}}},
        {"quarter arc", [&](vgl_DrawFun& f) { band.DrawArc(f, 2, {0, 0, 0}, 1, 0, kPi / 2); }, {{0, 91}}},
        {"circle", [&](vgl_DrawFun& f) { band.DrawArc(f, 2, {0, 0, 0}, 1, 0, 2 * kPi); }, {{0, 361}}},
        {"half degree", [&](vgl_DrawFun& f) { band.DrawArc(f, 2, {0, 0, 0}, 1, 0, kPi / 360); }, {{0, 2}}},
        {"ellipse", [&](vgl_DrawFun& f) { band.DrawEllipse(f, 2, {0, 0, 0}, 2, 1, 0); }, {{1, 36}}},
        {"flat cone", [&](vgl_DrawFun& f) { band.DrawCone(f, 2, {0, 0, 0}, 0, 1, 2, 0); }, {{0, 361}, {0, 361}}},
        {"cylinder", [&](vgl_DrawFun& f) { band.DrawCylinder(f, 2, {0, 0, 0}, 1, 0, 2); },
         {{0, 361}, {0, 361}, {0, 2}, {0, 2}}},
    };
    for (const Case& c : cases) {
        StrokeCounter counter;
        vgl_DrawFun fun(&counter);
        c.draw(fun);
        EXPECT_EQ(counter.strokes, c.expected) << c.what;
    }
}

namespace {
// The framework's plane geometry, reached as a subclass reaches it.
class PlaneGeometryProbe : public CGUIOperation {
public:
    using CGUIOperation::CGUIOperation;
    using CGUIOperation::AccumulateAngle;
    using CGUIOperation::GetAngleInPlane;
    using CGUIOperation::GetDistance;
    using CGUIOperation::GetEllipseSecondRadius;
    using CGUIOperation::IsOnPlaneLevel;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override { return nullptr; }
    int GetOpTableRow() const override { return 0; }
    bool IsComplete() const override { return false; }
    bool DrawRubberBand(vgl_DrawFun&) override { return false; }
    bool Commit() override { return false; }
    void TakePoint(const CSnappedStatusData&, bool) override {}
    bool GetLastPoint(CPos3D&) const override { return false; }
};
} // namespace

TEST_F(GUIOperationTest, DistancesAndAnglesFollowTheGridPlane)
{
    constexpr double kPi = 3.141592653589793;
    PlaneGeometryProbe op(m_view.get());
    // The same pair of points measured in space, sqrt(9 + 16 + 144) = 13, and within the grid
    // plane XY, where z is left out: sqrt(9 + 16) = 5.
    EXPECT_NEAR(op.GetDistance({0, 0, 0}, {3, 4, 12}, false), 13, 1e-12);
    EXPECT_NEAR(op.GetDistance({0, 0, 0}, {3, 4, 12}, true), 5, 1e-12);
    EXPECT_NEAR(op.GetAngleInPlane({1, 1, 0}, {1, 2, 5}), kPi / 2, 1e-12);
    EXPECT_EQ(op.GetAngleInPlane({1, 1, 0}, {1, 1, 5}), 0) << "straight above: no direction";
    EXPECT_EQ(op.GetEllipseSecondRadius({0, 0, 0}, {3, 1, 0}, 2), 0) << "beyond the first semi-axis";
    // From the ellipse equation with first semi-axis 2: (1/2)^2 + (1/b)^2 = 1 gives b^2 = 4/3. For
    // the point in the line before, x = 3 lies outside the semi-axis, no b solves the equation and
    // the result is 0.
    EXPECT_NEAR(op.GetEllipseSecondRadius({0, 0, 0}, {1, 1, 0}, 2), std::sqrt(4.0 / 3), 1e-12);
    EXPECT_FALSE(op.IsOnPlaneLevel({0, 0, 0}, {0, 0, 1}));
    // Across the seam at 180 degrees the angle keeps growing.
    double accumulated = 0;
    const auto at = [](double degrees) { return CPos3D(std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180), 0); };
    // The call matters for what it leaves in accumulated, 170 degrees, not for its result. The
    // next call starts from there: -170 is read as 190 because that is the nearer turn, and -100
    // then as 260. An angle taken afresh each time would jump to negative values at the seam.
    op.AccumulateAngle({0, 0, 0}, at(170), 0, accumulated);
    EXPECT_NEAR(op.AccumulateAngle({0, 0, 0}, at(-170), 0, accumulated), 190 * kPi / 180, 1e-9);
    EXPECT_NEAR(op.AccumulateAngle({0, 0, 0}, at(-100), 0, accumulated), 260 * kPi / 180, 1e-9);
    Gui().SetDrawingPlaneYZ();
    EXPECT_NEAR(op.GetDistance({9, 0, 0}, {0, 3, 4}, true), 5, 1e-12) << "x is the normal now";
    // In the plane YZ the angle is measured from Y towards Z. The offset (5, 1, 1) has equal parts
    // in both, hence 45 degrees, and its x of 5 plays no part.
    EXPECT_NEAR(op.GetAngleInPlane({0, 0, 0}, {5, 1, 1}), kPi / 4, 1e-12);
    EXPECT_TRUE(op.IsOnPlaneLevel({0, 0, 0}, {0, 0, 1}));
}

// ---- the drawing operations of the primitives ----

namespace {
// One input of a drawing operation: a click on the grid at (x, y) of the XY
// plane, or a point typed in the coordinate bar (working coordinates, mm;
// z as a text so that it can carry a unit).
// A step with a side count is the mode's dialog confirming that count; a
// helix step is the helix or spiral dialog finishing with its values (mm).
// A step with a record maker is the mode's dialog finishing with the record it makes.
using DialogRecordMaker = std::function<std::unique_ptr<CGeometryData>(CSolidraManager&)>;
// The kinds exclude one another, and Run looks at them in a fixed order: record, side count,
// helix, typed, and otherwise a click. The helper functions below fill the fields by position, so
// a field added in the middle shifts their values.
struct DrawStep {
    bool typed;
    double x, y;
    const wchar_t* z;
    // Zero means that this is not a side-count step, so a dialog confirming zero sides cannot be
    // expressed this way.
    int sides = 0;
    bool helix = false;
    double pitch = 0, turns = 0, increment = 0;
    bool rightHand = true;
    // Called when the step runs, not when the table is built, because the record needs the hub of
    // the design that is open at that moment.
    DialogRecordMaker record = {};
};
DrawStep GridClick(double x, double y) { return {false, x, y, L"0mm"}; }
DrawStep Typed(double x, double y, const wchar_t* z) { return {true, x, y, z}; }
DrawStep DialogSides(int sides) { return {false, 0, 0, L"", sides}; }
DrawStep DialogHelix(double pitch, double turns, double increment, bool rightHand)
{
    // Positional: sides stays 0 so that Run does not take the step for a side count, and the true
    // after it marks the helix step.
    return {false, 0, 0, L"", 0, true, pitch, turns, increment, rightHand};
}
DrawStep DialogRecord(DialogRecordMaker make)
{
    DrawStep step{false, 0, 0, L""};
    step.record = std::move(make);
    return step;
}
// Tells how a refused case ends. After a dialog record the operation may still be waiting for a
// better one, while a refused click has already ended the mode.
bool IsDialogStep(const DrawStep& step) { return step.sides > 0 || step.helix || step.record; }

// One drawing and the script call that must give the same part. The steps are performed as GUI
// input; the method, block and values build the script call. Values that are neither texts nor
// covered by the flags and integers have no place here.
struct DrawingCase {
    const char* what;
    int mode;
    int plane; // 0 XY, 1 YZ, 2 XZ
    std::vector<DrawStep> steps;
    // Needs one entry per step, as it is read with the step's index. Use null where the step is a
    // dialog and the prompt is of no interest.
    std::vector<const wchar_t*> prompts; // shown before each step (null: not checked)
    const wchar_t* scriptMethod;
    const wchar_t* block;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
    // Inputs that give a record the command refuses (empty: none).
    std::vector<DrawStep> refused;
    // On a 3 x 1.5 x 2 mm block from (2.5, 2.5, -2), with vertex snapping.
    bool onBlock = false;
    // With a selected 1 x 1 mm sheet "Profile" in the XZ plane from
    // (2, 0, 0); the script's arguments are then the selection and the
    // record, and these flags are added to the record.
    bool profile = false;
    std::vector<std::pair<const wchar_t*, bool>> flags = {};
    std::vector<std::pair<const wchar_t*, int>> integers = {};
    // The refused record passes the record's checks and the kernel refuses
    // the command: the mode ends at once.
    bool kernelRefuses = false;
};

// The sweep dialog's record for the selected profiles: no draft.
std::unique_ptr<CGeometryData> SweepDialogRecord(CSolidraManager& hub)
{
    auto sweep = std::make_unique<CSweepVectorData>(&hub);
    sweep->SetSelections(hub.GetDataManager()->GetSelectedPartNames());
    sweep->SetDraftAngle(Value(L"0deg", Units::kNoUnits));
    sweep->SetDraftType(1);
    return sweep;
}

DialogRecordMaker BondwireDialog(double sides)
{
    return [sides](CSolidraManager& hub) -> std::unique_ptr<CGeometryData> {
        return BondwireDialogRecord(hub, 0.025, sides, 0.2);
    };
}

// Stores the pointer to the text, not a copy, so pass a string literal or something else that
// outlives the maker.
DialogRecordMaker CurveDialog(const wchar_t* x)
{
    return [x](CSolidraManager& hub) -> std::unique_ptr<CGeometryData> { return CurveDialogRecord(hub, x, 3); };
}

// Expected values come from the points by simple geometry. The torus is entered with radii 6 and
// 2: major (6 + 2) / 2 = 4, minor (6 - 2) / 2 = 2, in whichever order they come. The ellipse with
// radii 4 and 2 has the ratio 0.5. The cylinder in YZ has its height point at x = -3, so its
// height is -3. In the plane XZ the rectangle's width runs along Z (7 - 2 = 5) and its height
// along X (4 - 1 = 3).
std::vector<DrawingCase> DrawingCases()
{
    // More worked values: the circle on the block snaps to the vertex (2.5 + 3, 2.5 + 1.5) = (5.5,
    // 4), and the point (5.5, 0) is 4 away. The bond wire runs from z = 1 down to 0 over (3, 4),
    // so its distance in the plane is 5 and h2 is the difference in height, 1. Axis vectors of a
    // coordinate system are measured from its origin: (3, 1) less (1, 1) is (2, 0), and (1, 4, 2)
    // less (1, 1, 0) is (0, 3, 2).
    return {
        {"cylinder", 2, 0, {GridClick(1, -2), GridClick(4, -2), Typed(4, -2, L"2.5mm")},
         {L"Enter the center of base.", L"Enter the radius", L"Enter the height."}, L"CreateCylinder",
         L"CylinderParameters",
         {{L"XCenter", L"1mm"}, {L"YCenter", L"-2mm"}, {L"ZCenter", L"0mm"}, {L"Radius", L"3mm"},
          {L"Height", L"2.5mm"}, {L"WhichAxis", L"Z"}, {L"NumSides", L"0"}},
         {GridClick(1, 1), GridClick(1, 1), Typed(1, 1, L"2mm")}},
        {"cylinder in YZ, typed", 2, 1, {Typed(0, 1, L"0mm"), Typed(0, 1, L"2mm"), Typed(-3, 1, L"2mm")},
         {L"Enter the center of base.", L"Enter the radius", L"Enter the height."}, L"CreateCylinder",
         L"CylinderParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"1mm"}, {L"ZCenter", L"0mm"}, {L"Radius", L"2mm"},
          {L"Height", L"-3mm"}, {L"WhichAxis", L"X"}, {L"NumSides", L"0"}},
         {}},
        {"cylinder off the plane at once", 2, 0, {GridClick(0, 0), Typed(2, 0, L"5mm")},
         {L"Enter the center of base.", L"Enter the radius"}, L"CreateCylinder", L"CylinderParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"Radius", L"2mm"},
          {L"Height", L"5mm"}, {L"WhichAxis", L"Z"}, {L"NumSides", L"0"}},
         {}},
        {"sphere", 3, 0, {GridClick(1, 1), Typed(1, 1, L"2mm")}, {L"Enter the center position.", L"Enter the radius."},
         L"CreateSphere", L"SphereParameters",
         {{L"XCenter", L"1mm"}, {L"YCenter", L"1mm"}, {L"ZCenter", L"0mm"}, {L"Radius", L"2mm"}},
         {GridClick(1, 1), GridClick(1, 1)}},
        {"cone", 4, 0, {GridClick(0, 0), GridClick(3, 0), GridClick(0, 1), Typed(0, 1, L"4mm")},
         {L"Enter the center of base.", L"Enter the lower radius.", L"Enter the upper radius", L"Enter the height"},
         L"CreateCone", L"ConeParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"WhichAxis", L"Z"},
          {L"Height", L"4mm"}, {L"BottomRadius", L"3mm"}, {L"TopRadius", L"1mm"}},
         {GridClick(2, 2), GridClick(2, 2), GridClick(2, 2), Typed(2, 2, L"1mm")}},
        {"cone, upper radius and height at once", 4, 0, {GridClick(0, 0), GridClick(3, 0), Typed(0, 2, L"4mm")},
         {L"Enter the center of base.", L"Enter the lower radius.", L"Enter the upper radius"}, L"CreateCone",
         L"ConeParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"WhichAxis", L"Z"},
          {L"Height", L"4mm"}, {L"BottomRadius", L"3mm"}, {L"TopRadius", L"2mm"}},
         {}},
        {"torus", 5, 0, {GridClick(0, 0), GridClick(0, 6), GridClick(2, 0)},
         {L"Enter the center position.", L"Enter the inner radius", L"Enter the outer radius."}, L"CreateTorus",
         L"TorusParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"MajorRadius", L"4mm"},
          {L"MinorRadius", L"2mm"}, {L"WhichAxis", L"Z"}},
         {GridClick(0, 0), GridClick(3, 0), GridClick(0, 3)}},
        {"point", 7, 0, {GridClick(2, -3)}, {L"Enter point position"}, L"CreatePoint", L"PointParameters",
         {{L"PointX", L"2mm"}, {L"PointY", L"-3mm"}, {L"PointZ", L"0mm"}},
         {}},
        {"rectangle", 8, 0, {GridClick(4, 1), GridClick(1, 3)},
         {L"Enter the rectangle position.", L"Enter the opposite corner of the rectangle."}, L"CreateRectangle",
         L"RectangleParameters",
         {{L"XStart", L"4mm"}, {L"YStart", L"1mm"}, {L"ZStart", L"0mm"}, {L"Width", L"-3mm"}, {L"Height", L"2mm"},
          {L"WhichAxis", L"Z"}},
         {GridClick(4, 1), GridClick(4, 3)}},
        {"rectangle in XZ", 8, 2, {Typed(1, 0, L"2mm"), Typed(4, 0, L"7mm")},
         {L"Enter the rectangle position.", L"Enter the opposite corner of the rectangle."}, L"CreateRectangle",
         L"RectangleParameters",
         {{L"XStart", L"1mm"}, {L"YStart", L"0mm"}, {L"ZStart", L"2mm"}, {L"Width", L"5mm"}, {L"Height", L"3mm"},
          {L"WhichAxis", L"Y"}},
         {}},
        {"ellipse", 9, 0, {GridClick(0, 0), GridClick(4, 0), GridClick(0, 2)},
         {L"Enter the center position", L"Enter the major radius", L"Enter the minor radius"}, L"CreateEllipse",
         L"EllipseParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"MajRadius", L"4mm"},
          {L"Ratio", L"0.5"}, {L"WhichAxis", L"Z"}, {L"NumSegments", L"0"}},
         // A third point beyond the major radius along x: ratio 0.
         {GridClick(0, 0), GridClick(2, 0), GridClick(3, 0)}},
        {"circle", 10, 0, {GridClick(1, 1), GridClick(1, 4)}, {L"Enter the center position", L"Enter the radius"},
         L"CreateCircle", L"CircleParameters",
         {{L"XCenter", L"1mm"}, {L"YCenter", L"1mm"}, {L"ZCenter", L"0mm"}, {L"Radius", L"3mm"},
          {L"WhichAxis", L"Z"}, {L"NumSegments", L"0"}},
         {GridClick(1, 1), GridClick(1, 1)}},
        {"circle centred on a vertex of a block", 10, 0, {GridClick(5.4, 3.9), Typed(5.5, 0, L"0mm")},
         {L"Enter the center position", L"Enter the radius"}, L"CreateCircle", L"CircleParameters",
         {{L"XCenter", L"5.5mm"}, {L"YCenter", L"4mm"}, {L"ZCenter", L"0mm"}, {L"Radius", L"4mm"},
          {L"WhichAxis", L"Z"}, {L"NumSegments", L"0"}},
         {}, true},
        {"regular polygon", 32, 0, {GridClick(0, 0), GridClick(3, 0), DialogSides(6)},
         {L"Enter the center position", L"Enter the radius", nullptr}, L"CreateRegularPolygon",
         L"RegularPolygonParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"XStart", L"3mm"}, {L"YStart", L"0mm"},
          {L"ZStart", L"0mm"}, {L"NumSides", L"6"}, {L"WhichAxis", L"Z"}},
         {}},
        {"regular polyhedron", 33, 0, {GridClick(1, 1), GridClick(1, 3), Typed(1, 3, L"2mm"), DialogSides(5)},
         {L"Enter the center of base.", L"Enter the radius", L"Enter the height.", nullptr},
         L"CreateRegularPolyhedron", L"PolyhedronParameters",
         {{L"XCenter", L"1mm"}, {L"YCenter", L"1mm"}, {L"ZCenter", L"0mm"}, {L"XStart", L"1mm"}, {L"YStart", L"3mm"},
          {L"ZStart", L"0mm"}, {L"Height", L"2mm"}, {L"NumSides", L"5"}, {L"WhichAxis", L"Z"}},
         {GridClick(1, 1), GridClick(1, 1), Typed(1, 1, L"2mm"), DialogSides(5)}},
        {"helix", 6, 0, {GridClick(0, 0), Typed(0, 0, L"5mm"), DialogHelix(2, 2, 0, true)},
         {L"Input the first point of helix vector", L"Input the second point of helix vector", nullptr},
         L"CreateHelix", L"HelixParameters",
         {{L"XCenter", L"0mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"XStartDir", L"0mm"},
          {L"YStartDir", L"0mm"}, {L"ZStartDir", L"5mm"}, {L"NumThread", L"2"}, {L"RadiusIncrement", L"0mm"},
          {L"Thread", L"2mm"}},
         // No pitch.
         {GridClick(0, 0), Typed(0, 0, L"5mm"), DialogHelix(0, 2, 0, true)}, false, true, {{L"RightHand", true}}},
        {"left-handed spiral", 11, 0, {GridClick(1, 0), Typed(1, 0, L"-4mm"), DialogHelix(0, 1.5, 2, false)},
         {L"Input the first point of spiral vector", L"Input the second point of spiral vector", nullptr},
         L"CreateSpiral", L"SpiralParameters",
         {{L"XCenter", L"1mm"}, {L"YCenter", L"0mm"}, {L"ZCenter", L"0mm"}, {L"XStartDir", L"0mm"},
          {L"YStartDir", L"0mm"}, {L"ZStartDir", L"-4mm"}, {L"NumThread", L"1.5"}, {L"RadiusIncrement", L"2mm"}},
         // No radius change.
         {GridClick(1, 0), Typed(1, 0, L"-4mm"), DialogHelix(0, 2, 0, true)}, false, true, {{L"RightHand", false}}},
        {"profile swept along a drawn vector", 28, 0, {GridClick(0, 0), GridClick(0, 3), DialogRecord(SweepDialogRecord)},
         {L"Input the first point of sweep vector", L"Input the second point of sweep vector", nullptr},
         L"SweepAlongVector", L"VectorSweepParameters",
         {{L"SweepVectorX", L"0mm"}, {L"SweepVectorY", L"3mm"}, {L"SweepVectorZ", L"0mm"}, {L"DraftAngle", L"0deg"},
          {L"DraftType", L"Round"}},
         {}, false, true, {{L"CheckFaceFaceIntersection", false}}},
        {"bond wire from a raised pad", 34, 0, {Typed(0, 0, L"1mm"), Typed(3, 4, L"0mm"), DialogRecord(BondwireDialog(6))},
         {L"Enter the first anchor point", L"Enter the second anchor point", nullptr}, L"CreateBondWire",
         L"BondwireParameters",
         {{L"WireType", L"JEDEC_4Points"}, {L"WireDiameter", L"0.025mm"}, {L"NumSides", L"6"}, {L"XPadPos", L"0mm"},
          {L"YPadPos", L"0mm"}, {L"ZPadPos", L"1mm"}, {L"XDir", L"3mm"}, {L"YDir", L"4mm"}, {L"ZDir", L"0mm"},
          {L"Distance", L"5mm"}, {L"h1", L"0.2mm"}, {L"h2", L"1mm"}, {L"alpha", L"80deg"}, {L"beta", L"60deg"},
          {L"WhichAxis", L"Z"}},
         // Two sides.
         {Typed(0, 0, L"1mm"), Typed(3, 4, L"0mm"), DialogRecord(BondwireDialog(2))}},
        {"equation curve", 36, 0, {DialogRecord(CurveDialog(L"0.001*_t"))}, {nullptr}, L"CreateEquationCurve",
         L"EquationBasedCurveParameters",
         {{L"XtFunction", L"0.001*_t"}, {L"YtFunction", L"0.002*_t"}, {L"ZtFunction", L"0"}, {L"tStart", L"0"},
          {L"tEnd", L"3"}, {L"NumOfPointsOnCurve", L"10"}},
         // An expression the kernel cannot take.
         {DialogRecord(CurveDialog(L"0.001*foo(_t)"))}, false, false, {}, {{L"Version", 1}}, true},
        // Coordinate systems and planes (drawops3).
        {"relative coordinate system", 23, 0, {GridClick(1, 1), GridClick(3, 1), Typed(1, 4, L"2mm")},
         {L"Select the origin", L"Select the x axis", L"Select the point on XY plane"}, L"CreateRelativeCS",
         L"RelativeCSParameters",
         {{L"OriginX", L"1mm"}, {L"OriginY", L"1mm"}, {L"OriginZ", L"0mm"}, {L"XAxisXvec", L"2mm"},
          {L"XAxisYvec", L"0mm"}, {L"XAxisZvec", L"0mm"}, {L"YAxisXvec", L"0mm"}, {L"YAxisYvec", L"3mm"},
          {L"YAxisZvec", L"2mm"}},
         // The X axis point on the origin: an axis without length.
         {GridClick(1, 1), GridClick(1, 1), GridClick(2, 3)}},
        {"coordinate system rotated at the working origin", 18, 0, {GridClick(1, 1), GridClick(-1, 1)},
         {L"Select the x axis", L"Select the point on XY plane"}, L"CreateRelativeCS", L"RelativeCSParameters",
         {{L"OriginX", L"0mm"}, {L"OriginY", L"0mm"}, {L"OriginZ", L"0mm"}, {L"XAxisXvec", L"1mm"},
          {L"XAxisYvec", L"1mm"}, {L"XAxisZvec", L"0mm"}, {L"YAxisXvec", L"-1mm"}, {L"YAxisYvec", L"1mm"},
          {L"YAxisZvec", L"0mm"}},
         // The XY point on the X axis.
         {GridClick(1, 1), GridClick(3, 3)}},
        {"offset coordinate system", 17, 0, {Typed(2, -1, L"3mm")}, {L"Select the origin"}, L"CreateRelativeCS",
         L"RelativeCSParameters",
         {{L"OriginX", L"2mm"}, {L"OriginY", L"-1mm"}, {L"OriginZ", L"3mm"}, {L"XAxisXvec", L"1mm"},
          {L"XAxisYvec", L"0mm"}, {L"XAxisZvec", L"0mm"}, {L"YAxisXvec", L"0mm"}, {L"YAxisYvec", L"1mm"},
          {L"YAxisZvec", L"0mm"}},
         {}},
        {"plane", 29, 0, {GridClick(0, 0), Typed(0, 0, L"2mm")},
         {L"Input the point on plane", L"Input the point on plane normal"}, L"CreateCutplane", L"PlaneParameters",
         {{L"PlaneBaseX", L"0mm"}, {L"PlaneBaseY", L"0mm"}, {L"PlaneBaseZ", L"0mm"}, {L"PlaneNormalX", L"0mm"},
          {L"PlaneNormalY", L"0mm"}, {L"PlaneNormalZ", L"2mm"}},
         {}},
    };
}

// Sheets carry one more value than solids, IsCovered, which the drawing takes from a preference.
// The replay has to add the same value for these records or the script line would differ.
bool IsPlanarRecord(const wchar_t* block)
{
    // Made into a wstring so that the comparison is by text; two wchar_t pointers would compare by
    // address.
    const std::wstring name = block;
    return name == L"RectangleParameters" || name == L"EllipseParameters" || name == L"CircleParameters" ||
           name == L"RegularPolygonParameters";
}
} // namespace

// Adds to the fixture what the case table needs: performing a step, placing the parts a case draws
// on, and starting its mode in its plane.
class DrawingOperationTest : public GUIOperationTest {
protected:
    // Performs one step as the user would, by click, typed point or dialog. The assertions in here
    // end this function and not the caller's loop, so a step that failed shows up again as a mode
    // that did not end.
    void Run(const DrawStep& step)
    {
        if (step.record) {
            std::unique_ptr<CGeometryData> record = step.record(HubOf(m_design));
            ASSERT_TRUE(record);
            Gui().InitOperationFromData(*record, true, true);
        } else if (step.sides > 0) {
            // The dialog of the mode hands its record and asks to finish.
            std::unique_ptr<CGeometryData> record;
            const Value sides(double(step.sides), Units::kNoUnits);
            // Both modes ask for a side count but expect records of different types. The record
            // carries just the count; the centre and radius in the finished part are those of the
            // points already entered.
            if (Gui().GetDrawMode() == 32) {
                auto polygon = std::make_unique<CRightPolygonData>(&HubOf(m_design));
                polygon->Record().SetNumSides(sides);
                record = std::move(polygon);
            } else {
                auto polyhedron = std::make_unique<CPolyhedronData>(&HubOf(m_design));
                polyhedron->Record().SetNumSides(sides);
                record = std::move(polyhedron);
            }
            Gui().InitOperationFromData(*record, true, false);
        } else if (step.helix) {
            // The dialog's record, as the hub gives it for the mode, with the dialog's values.
            std::unique_ptr<CGeometryData> record = HubOf(m_design).MakeDataForDrawMode(Gui().GetDrawMode());
            auto* helix = dynamic_cast<CHelixData*>(record.get());
            ASSERT_TRUE(helix);
            // All values are set for both shapes, though a helix case leaves the increment at 0
            // and a spiral case the pitch.
            helix->SetThread(Mm(step.pitch));
            helix->SetNumThread(Value(step.turns, Units::kNoUnits));
            helix->SetRadiusIncrement(Mm(step.increment));
            helix->SetRightHand(step.rightHand);
            Gui().InitOperationFromData(*helix, true, true);
        } else if (step.typed)
            Gui().TakeTypedPoint(Mm(step.x), Mm(step.y), Value(step.z, Units::kMillimeter), true);
        else
            Click(step.x, step.y);
    }
    // Has to come before Start: the profile must be selected and the block's vertices must exist
    // by the time the points are taken. It is called again in the replay design, so that both
    // stored texts contain the same extra part.
    void PlaceBlock(const DrawingCase& c)
    {
        if (c.profile)
            PlaceProfile(L"2mm", L"0mm");
        if (!c.onBlock)
            return;
        ScriptedBox(L"Block", L"2.5mm", L"2.5mm", L"-2mm", L"3mm", L"1.5mm", L"2mm");
        // Vertex snapping is added to the grid because the vertex (5.5, 4) lies between grid
        // nodes; with the grid alone the click at (5.4, 3.9) would go to (5, 4).
        Gui().SetSnapFlags(kSnapGrid | kSnapVertex);
    }
    // A selected 1 x 1 mm sheet "Profile" in the XZ plane from (x, 0, z).
    void PlaceProfile(const wchar_t* x, const wchar_t* z)
    {
        CallResult made = Call(m_object, L"CreateRectangle",
                               {Block(L"RectangleParameters", {{L"XStart", S(x)},
                                                               {L"YStart", S(L"0mm")},
                                                               {L"ZStart", S(z)},
                                                               {L"Width", S(L"1mm")},
                                                               {L"Height", S(L"1mm")},
                                                               {L"WhichAxis", S(L"Y")},
                                                               {L"IsCovered", B(true)}}),
                                GuiBoxAttributes(L"Profile")});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        IHistoryPart* profile = HubOf(m_design).FindPartByName(L"Profile");
        ASSERT_TRUE(profile);
        // The sweep and helix commands work on the selection, so making the sheet is not enough.
        // The part is looked up by the name given in its attributes.
        HubOf(m_design).GetDataManager()->SelectPartList({profile->GetID()});
    }
    void Start(const DrawingCase& c)
    {
        const int planes[3] = {0, 1, 2};
        // The plane is chosen before the start, as the operation takes its axis from it; the
        // cylinder case in YZ is recorded with WhichAxis X this way.
        Gui().SetGridPlane(planes[c.plane]);
        Doc().StartDrawOperation(c.mode, true);
    }
    // Strokes already on the screen, so that exclusive-or strokes cross them.
    std::vector<uint32_t> ImageWithStroke()
    {
        // The same idea as DrawDiagonal in the base fixture: the stroke is on the screen before
        // the mode starts and must be untouched once its overlays are gone.
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        m_view->m_fun.Color(grey);
        const drellix::Point3 diagonal[2] = {{-9, -9, 0}, {9, 9, 0}};
        m_view->m_fun.PolyLine(VGL_LINESTRIP, 2, diagonal);
        return m_view->Image();
    }
};

// Draws each case of the table, then makes the same part by script in a fresh design. The script
// line and the stored design must agree, so a drawing mode cannot record something that a script
// user could not write.
TEST_F(DrawingOperationTest, EachModeMakesThePartTheScriptMakesFromTheSameValues)
{
    for (const DrawingCase& c : DrawingCases()) {
        SCOPED_TRACE(c.what);
        CloseDesign();
        OpenDesign();
        PlaceBlock(c);
        Start(c);
        ASSERT_TRUE(m_view->GetGUIOperation()) << "the factory makes the mode's operation";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (c.prompts[i]) {
                EXPECT_EQ(Prompt(), c.prompts[i]) << "before step " << i;
            }
            Run(c.steps[i]);
        }
        EXPECT_EQ(Gui().GetDrawMode(), 0) << "the last point commits and ends the mode";
        const std::vector<AString> lines = Executor().GetScriptLines();
        ASSERT_FALSE(lines.empty());
        const AString line = lines.back();
        // Copied before the design closes. Which of the two arguments is used again depends on the
        // case: the selection when a profile is swept, the attributes otherwise.
        std::vector<ScriptArgInfo> recorded;
        Executor().GetLastCommand()->GetScriptArguments(recorded);
        ASSERT_EQ(recorded.size(), 2u);
        const std::string stored = Stored();

        CloseDesign();
        OpenDesign();
        PlaceBlock(c);
        std::vector<std::pair<std::wstring, VARIANT>> values;
        for (const auto& [key, text] : c.values)
            values.push_back({key, S(text)});
        if (IsPlanarRecord(c.block))
            values.push_back({L"IsCovered", B(CSolidraPreferences::GetInstance().GetCoverLines() != 0)});
        for (const auto& [key, flag] : c.flags)
            values.push_back({key, B(flag)});
        for (const auto& [key, number] : c.integers)
            values.push_back({key, I(number)});
        // The argument order differs. Commands on a profile take the selection first and their
        // record second; commands that create a part take the record first and the attributes
        // second. In both, the argument not built from the table is replayed as recorded.
        CallResult made = c.profile ? Call(m_object, c.scriptMethod, {ScriptArgToVariant(recorded[0]), Block(c.block, values)})
                                    : Call(m_object, c.scriptMethod, {Block(c.block, values), ScriptArgToVariant(recorded[1])});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back(), line) << line.ToUtf8();
        EXPECT_TRUE(Stored() == stored) << "the same stored design";
    }
}

// Cancels each case at each stage, then feeds the inputs that must be refused. One design serves
// all cases, because none of this may change it.
TEST_F(DrawingOperationTest, EscapeAtEachStageAndARefusedCommitLeaveDesignAndImage)
{
    ScriptedBox(L"Base", L"-5mm", L"-5mm", L"0mm", L"2mm", L"2mm", L"2mm");
    std::string before = Stored();
    bool profilePlaced = false;
    for (const DrawingCase& c : DrawingCases()) {
        // Placed once, at the first case that needs it, and kept for the rest. The stored text is
        // taken again straight after, otherwise the profile itself would look like a trace left by
        // an operation.
        if (c.profile && !profilePlaced) {
            PlaceProfile(L"2mm", L"0mm");
            profilePlaced = true;
            before = Stored();
        }
        // Stops short of the full number of steps, as the last one would commit. Stage 0 cancels a
        // mode that has just started.
        for (size_t stage = 0; stage < c.steps.size(); ++stage) {
            SCOPED_TRACE(testing::Message() << c.what << " after " << stage << " points");
            const std::vector<uint32_t> image = ImageWithStroke();
            Start(c);
            // PlaceBlock is not called in this test, so the case drawn on a block snaps its click
            // to the grid instead. That does no harm, as what counts here is just that nothing
            // remains.
            for (size_t i = 0; i < stage; ++i)
                Run(c.steps[i]);
            Gui().OnMouseMove(TestView::Px(6.4), TestView::Px(7.7));
            EXPECT_TRUE(Gui().OnKeyDown(kEscape));
            EXPECT_EQ(Gui().GetDrawMode(), 0);
            EXPECT_EQ(Prompt(), L"");
            EXPECT_TRUE(Stored() == before);
            EXPECT_TRUE(m_view->Image() == image) << "every overlay is erased";
        }
        if (c.refused.empty())
            continue;
        SCOPED_TRACE(testing::Message() << c.what << " refused");
        const std::vector<uint32_t> image = ImageWithStroke();
        // The message window keeps what earlier cases posted, so the refusal is recognised by a
        // growing count and not by a message being there.
        const size_t messages = Desktop().GetMessageWindow().AllPosted().size();
        Start(c);
        for (const DrawStep& step : c.refused)
            Run(step);
        // A refused click ends the mode; a dialog record the parameters'
        // check refuses leaves the operation waiting for another one.
        if (IsDialogStep(c.refused.back()) && !c.kernelRefuses) {
            EXPECT_EQ(Gui().GetDrawMode(), c.mode);
            EXPECT_TRUE(Gui().OnKeyDown(kEscape));
        }
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_GT(Desktop().GetMessageWindow().AllPosted().size(), messages) << "the refusal is reported";
        EXPECT_TRUE(Stored() == before);
        EXPECT_TRUE(m_view->Image() == image);
    }
}

// ---- the vector and duplicate bases ----

namespace {
// A vector operation (the helix axis row's prompts) and a copy along the
// vector, as the concrete operations build on them.
class VectorProbe : public CVectorGUIOperation {
public:
    using CVectorGUIOperation::CVectorGUIOperation;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override
    {
        auto clone = std::make_unique<VectorProbe>(view);
        CopyStateTo(*clone);
        return clone;
    }
    // Selects the row that supplies the prompts, which is how the test can expect the texts about
    // the helix vector.
    int GetOpTableRow() const override { return 5; }
    bool Commit() override { return false; }
};

// Moves copies along the vector, one vector length per copy index, and leaves the number of copies
// open to the test.
class CopyProbe : public CDuplicateGUIOperation {
public:
    using CDuplicateGUIOperation::CDuplicateGUIOperation;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView*) const override { return nullptr; }
    int GetOpTableRow() const override { return 5; }
    bool Commit() override { return false; }
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override { return TranslatePoint(point, copyIndex); }
    int GetNumCopies() const override { return m_copies; }
    // Counts the original too: with 2 the preview shows one set of moved outlines, with 3 it shows
    // two.
    int m_copies = 2;
};
} // namespace

TEST_F(DrawingOperationTest, AZeroVectorStartsAgainAndTheCopyPreviewFollowsTheSelection)
{
    CSnappedStatusData status(&HubOf(m_design));
    // Each call overwrites the one status object and returns a reference to it, so the result is
    // for immediate use; two results held side by side would show the same point.
    const auto at = [&](double x, double y, double z) -> const CSnappedStatusData& {
        status.GetPosition().SetWorking({x, y, z});
        return status;
    };
    StrokeCounter counter;
    vgl_DrawFun counting(&counter);
    VectorProbe vector(m_view.get());
    // The second argument tells a cursor move (false) from an entered point (true). A move updates
    // the floating point without counting as entered.
    vector.TakePoint(at(1, 2, 0), false);
    EXPECT_FALSE(vector.DrawRubberBand(counting)) << "the start follows the cursor, nothing is drawn";
    EXPECT_TRUE(vector.GetFloatingStartPoint() == CPos3D(1, 2, 0));
    vector.TakePoint(at(1, 2, 0), true);
    // The same point twice gives a vector without length. The operation drops both points and asks
    // for the first one again, so it never reaches the complete state with a direction that cannot
    // be used.
    vector.TakePoint(at(1, 2, 0), true);
    EXPECT_EQ(vector.GetNumEntered(), 0) << "a zero vector is entered again";
    EXPECT_EQ(Prompt(), L"Input the first point of helix vector");
    vector.TakePoint(at(1, 2, 0), true);
    EXPECT_EQ(Prompt(), L"Input the second point of helix vector");
    vector.TakePoint(at(4, 6, 0), false);
    EXPECT_TRUE(vector.DrawRubberBand(counting));
    EXPECT_EQ(counter.strokes, (std::vector<std::pair<int, int>>{{0, 2}})) << "the vector line";
    // Cloned while one point is entered; the original then takes its second. The clone must still
    // report one.
    const auto clone = vector.Clone(m_view.get());
    CBox3D box;
    vector.TakePoint(at(4, 6, 0), true);
    EXPECT_TRUE(vector.IsComplete());
    EXPECT_TRUE(vector.GetEndPoint() == CPos3D(4, 6, 0));
    EXPECT_EQ(static_cast<VectorProbe&>(*clone).GetNumEntered(), 1) << "the copy keeps the state it had";

    // The copy preview: the selected box's outlines moved by the vector.
    ScriptedBox(L"Base", L"-5mm", L"-5mm", L"0mm", L"2mm", L"2mm", L"2mm");
    std::vector<int> parts;
    HubOf(m_design).GetAllPartIDs(parts);
    HubOf(m_design).GetDataManager()->SelectPartList(parts);
    CopyProbe copy(m_view.get());
    copy.TakePoint(at(0, 0, 0), true);
    // Unlike the plain vector operation, the duplicate one keeps a zero vector, so the same two
    // inputs that started again above count as two points here.
    copy.TakePoint(at(0, 0, 0), true);
    EXPECT_EQ(copy.GetNumEntered(), 2) << "a copy in place is accepted";
    CopyProbe moving(m_view.get());
    moving.TakePoint(at(0, 0, 0), true);
    moving.TakePoint(at(3, 0, 0), false);
    // Copy index 2 means twice the vector (3, 0, 0): 1 + 6 = 7 in x, with y and z unchanged.
    EXPECT_TRUE(moving.TranslatePoint({1, 1, 1}, 2) == CPos3D(7, 1, 1));
    counter.strokes.clear();
    moving.DrawRubberBand(counting);
    // The number of outline strokes depends on how the box is drawn, so it is measured with one
    // copy and then compared with the count for two instead of being written down as a number.
    const size_t oneCopy = counter.strokes.size() - 1; // less the vector line
    EXPECT_GT(oneCopy, 0u);
    moving.m_copies = 3;
    counter.strokes.clear();
    moving.DrawRubberBand(counting);
    EXPECT_EQ(counter.strokes.size() - 1, 2 * oneCopy) << "one set of outlines per copy";
    EXPECT_FALSE(moving.GetBoundingBox(box)) << "the copies are not part of the view's extent";
}

TEST_F(DrawingOperationTest, PointTransformsOfTheDuplicateOperations)
{
    constexpr double kPi = 3.141592653589793;
    CSnappedStatusData status(&HubOf(m_design));
    CopyProbe op(m_view.get());
    // The two points make the vector from z = 1 to z = 3. It is used by the mirror checks, whose
    // plane passes through the first point with the vector as its normal.
    status.GetPosition().SetWorking({0, 0, 1});
    op.TakePoint(status, true);
    status.GetPosition().SetWorking({0, 0, 3});
    op.TakePoint(status, false);
    const auto near = [](const CPos3D& a, const CPos3D& b) { return (a - b).Length() < 1e-9; };
    // The arguments after the angle are the axis and the copy index, so this is 2 * 45 = 90
    // degrees about Z. The rotation leaves z = 5 as it is; the next line turns +Y into +Z about X.
    EXPECT_TRUE(near(op.RotatePoint({1, 0, 5}, kPi / 4, 2, 2), CPos3D(0, 1, 5))) << "twice the angle about Z";
    EXPECT_TRUE(near(op.RotatePoint({0, 1, 0}, kPi / 2, 0, 1), CPos3D(0, 0, 1)));
    EXPECT_TRUE(near(op.MirrorPoint({4, 5, 1}), CPos3D(4, 5, 1))) << "on the mirror plane z = 1";
    // Mirrored at z = 1: a point 2 above the plane goes 2 below it, 1 - 2 = -1.
    EXPECT_TRUE(near(op.MirrorPoint({4, 5, 3}), CPos3D(4, 5, -1)));
    EXPECT_TRUE(near(op.ScalePoint({2, 3, 4}, 1, 1, 1), CPos3D(2, 3, 4)));
    // Scaling is about the origin, with one factor per axis: 2 * 2, 3 * 1, 4 * 0.5.
    EXPECT_TRUE(near(op.ScalePoint({2, 3, 4}, 2, 1, 0.5), CPos3D(4, 3, 2)));

    CPolylineValuePos run(3);
    run.AppendExtraValue(Value(1.0, Units::kNoUnits));
    run.AppendExtraValue(Value(2.0, Units::kNoUnits));
    const auto copy = run.Clone();
    // The Value added last comes out first. The clone was taken before this, so its count below
    // must stay at 2.
    EXPECT_EQ(run.PopExtraValue().GetValue(), 2);
    EXPECT_EQ(run.GetExtraValueCount(), 1u);
    EXPECT_EQ(copy->GetExtraValueCount(), 2u) << "the clone keeps its own Values";
    run.PopExtraValue();
    EXPECT_EQ(run.PopExtraValue().GetValue(), 0) << "nothing left: an empty Value";
}

TEST_F(DrawingOperationTest, DialogDataPreviewTheShapeAndTheNextPointFollowsTheCursor)
{
    Doc().StartDrawOperation(2, true);
    CCylData cylinder(&HubOf(m_design));
    // Centre (1, 1, 1), radius 2, height 3, axis 0 for X. The height point lies 3 along X and,
    // like the radius point, 2 out along Y: (1 + 3, 1 + 2, 1) = (4, 3, 1). The box runs over y and
    // z from 1 - 2 to 1 + 2.
    cylinder.Record().SetValues(Mm(1), Mm(1), Mm(1), Mm(2), Mm(3), 0);
    EXPECT_TRUE(Gui().InitOperationFromData(cylinder, false, false));
    auto* op = dynamic_cast<CCylGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(op);
    EXPECT_EQ(Gui().GetDrawingPlane(), 1) << "axis X: the YZ plane";
    EXPECT_TRUE(op->GetPoint(2) == CPos3D(4, 3, 1)) << "the height point along +X";
    EXPECT_TRUE(m_view->GetGUIOperationBoundingBox() == CBox3D(CPos3D(1, -1, -1), CPos3D(4, 3, 3)));
    // A cursor move after the preview: the centre follows it (no point past the three).
    Gui().SetDrawingPlaneXY();
    Gui().OnMouseMove(TestView::Px(2), TestView::Px(2));
    // Previewing data fills all the points, yet the next cursor move begins again at the first
    // one. Otherwise a move would address a fourth point that a cylinder does not have.
    EXPECT_EQ(op->GetStage(), 0);
    EXPECT_TRUE(op->GetPoint(0) == CPos3D(2, 2, 0));
    Gui().EndDrawMode(true, true);

    // Dialog entry of the polygon: the record only feeds the preview.
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    // The preferences are one object for the whole process, so the old value is kept and written
    // back at the end of the test; other tests rely on points being entered by mouse.
    const unsigned char entry = preferences.GetPointEntryMode();
    preferences.SetPointEntryMode(0);
    Doc().StartDrawOperation(32, true);
    auto* polygon = dynamic_cast<CRegularPolygonGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(polygon);
    Gui().SetMovementModeState(7);
    CRightPolygonData record(&HubOf(m_design));
    record.Record().SetValues(Mm(0), Mm(0), Mm(0), Mm(0), Mm(2), Mm(0), Value(2.0, Units::kNoUnits), 0);
    Gui().InitOperationFromData(record, false, false);
    EXPECT_FALSE(polygon->AreSidesKnown()) << "two sides: the circle is shown";
    // The fraction is cut off, not rounded: 5.7 gives five sides, as the stroke count shows.
    record.Record().SetNumSides(Value(5.7, Units::kNoUnits));
    Gui().InitOperationFromData(record, false, false);
    EXPECT_TRUE(polygon->AreSidesKnown());
    EXPECT_EQ(Gui().GetDrawingPlane(), 1) << "axis X: the YZ plane";
    // Choosing the plane YZ by its command would turn along X (7) into along Y (8). A plane that
    // comes from dialog data leaves the movement alone.
    EXPECT_EQ(Gui().GetMovementMode(), 7) << "without remapping the movement";
    StrokeCounter counter;
    vgl_DrawFun counting(&counter);
    polygon->DrawRubberBand(counting);
    EXPECT_EQ(counter.strokes, (std::vector<std::pair<int, int>>{{1, 5}})) << "5.7 sides: a pentagon";
    Gui().EndDrawMode(true, true);
    preferences.SetPointEntryMode(entry);
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
}

// ---- the helix and spiral preview ----

// The path each profile would take: 36 segments a turn from the profile's
// reference point, drawn only for a record that passes validation.
TEST_F(DrawingOperationTest, TheHelixPathIsShownOnlyForAValidRecord)
{
    // The sheet covers x from 4.5 to 5.5 and z from -0.5 to 0.5, so its middle is 5 mm from the Z
    // axis used below. That puts the start of the path at radius 5.
    PlaceProfile(L"4.5mm", L"-0.5mm"); // its face reports (5, 0, 0)
    CSnappedStatusData status(&HubOf(m_design));
    const auto at = [&](double x, double y, double z) -> const CSnappedStatusData& {
        status.GetPosition().SetWorking({x, y, z});
        return status;
    };
    const auto near = [](const CPos3D& a, const CPos3D& b) { return (a - b).Length() < 1e-6; };
    CHelixGUIOperation op(m_view.get(), false);
    op.TakePoint(at(0, 0, 0), true);
    op.TakePoint(at(0, 0, 10), true);
    ASSERT_TRUE(op.IsFinished());
    struct Case {
        const char* what;
        double pitch, turns;
        bool rightHand;
        size_t segments; // 0: refused, nothing shown
    };
    // The segment count is 36 times the turns, rounded up: 3 gives 108, 2.5 gives 90, and 2.51
    // gives 90.36 and so 91. Rows with 0 have a pitch or a turn count that the record's check
    // refuses.
    const Case cases[] = {
        {"three turns", 2, 3, true, 108},
        {"a part of a segment more", 2, 2.51, true, 91},
        {"no pitch", 0, 3, true, 0},
        {"no turns", 2, 0, true, 0},
        {"left-handed", 2, 2.5, false, 90},
    };
    StrokeCounter counter;
    vgl_DrawFun counting(&counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CGeometryData> record = HubOf(m_design).MakeDataForDrawMode(6);
        // The reference form of the cast throws if the record has another type, so a wrong record
        // ends the test here instead of being used through a null pointer.
        auto& helix = dynamic_cast<CHelixData&>(*record);
        helix.SetThread(Mm(c.pitch));
        helix.SetNumThread(Value(c.turns, Units::kNoUnits));
        helix.SetRadiusIncrement(Mm(0));
        helix.SetRightHand(c.rightHand);
        const size_t messages = Desktop().GetMessageWindow().AllPosted().size();
        EXPECT_EQ(op.InitFromData(helix, true), c.segments > 0);
        counter.strokes.clear();
        op.DrawRubberBand(counting);
        CBox3D box;
        // The result false and a filled box are both expected. The return value says that the box
        // need not be converted from working coordinates, and the box is checked separately
        // further down.
        EXPECT_FALSE(op.GetBoundingBox(box)) << "the box is global already";
        if (c.segments == 0) {
            EXPECT_GT(Desktop().GetMessageWindow().AllPosted().size(), messages) << "the refusal is reported";
            EXPECT_EQ(counter.strokes, (std::vector<std::pair<int, int>>{{0, 2}})) << "the axis alone";
            EXPECT_FALSE(box.IsLegal());
            continue;
        }
        // The path comes first with one point more than it has segments, then the axis as a line
        // of two points.
        EXPECT_EQ(counter.strokes, (std::vector<std::pair<int, int>>{{0, int(c.segments) + 1}, {0, 2}}));
        const std::vector<CHelixGUIOperation::Path> paths = op.GetPaths();
        ASSERT_EQ(paths.size(), 1u);
        const std::vector<CPos3D> points = op.GetPathPoints(paths[0]);
        ASSERT_EQ(points.size(), c.segments + 1);
        EXPECT_TRUE(near(points.front(), CPos3D(5, 0, 0)));
        // The height goes by whole segments: 91 segments at pitch 2 end at 91 / 36 * 2 = 5.056,
        // slightly above the 2.51 * 2 = 5.02 that the record asks for and that the box below uses.
        EXPECT_NEAR(points.back().z(), double(c.segments) / 36 * c.pitch, 1e-9) << "p/36 a segment";
        const double end = std::atan2(points.back().y(), points.back().x());
        const double turned = 2 * 3.141592653589793 * c.turns;
        // The angle goes by the turns and not by the segments. std::remainder brings it into the
        // range that atan2 returns; 2.51 turns, for example, become -0.49 of a turn. A left-handed
        // path ends at the opposite angle.
        EXPECT_NEAR(end, std::remainder(c.rightHand ? turned : -turned, 2 * 3.141592653589793), 1e-6)
            << "the whole turns, whatever the segment count";
        EXPECT_EQ(points[1].y() > 0, c.rightHand) << "right-handed winds counter-clockwise seen from +Z";
        // The box is that of the full cylinder around the axis, radius 5 and pitch times turns
        // high, not the exact extent of the points.
        EXPECT_TRUE(near(box.Min(), CPos3D(-5, -5, 0)) && near(box.Max(), CPos3D(5, 5, c.pitch * c.turns)));
    }

    // Another view's copy: the same record and preview, its dialog still to open.
    const std::unique_ptr<CGUIOperation> clone = op.Clone(m_view.get());
    const auto& copy = static_cast<const CHelixGUIOperation&>(*clone);
    EXPECT_TRUE(copy.IsPreviewValid() && copy.IsDialogPending() && copy.IsFinished());
    ASSERT_EQ(copy.GetPaths().size(), 1u);
    EXPECT_EQ(copy.GetPathPoints(copy.GetPaths()[0]), op.GetPathPoints(op.GetPaths()[0]));

    // A profile on the axis starts towards (-u.y, u.x, 0); along Z the grid plane's direction.
    CHelixGUIOperation onAxis(m_view.get(), true);
    onAxis.TakePoint(at(5, -3, 0), true);
    onAxis.TakePoint(at(5, 3, 0), true);
    std::vector<CHelixGUIOperation::Path> paths = onAxis.GetPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].radius, 0);
    // The radial direction is a vector, while near compares points, hence the sum with the origin.
    // The axis runs along +Y here, so u = (0, 1, 0) and the expected direction is (-1, 0, 0).
    EXPECT_TRUE(near(CPos3D(0, 0, 0) + paths[0].radial, CPos3D(-1, 0, 0)));
    CHelixGUIOperation alongZ(m_view.get(), true);
    alongZ.TakePoint(at(5, 0, -1), true);
    alongZ.TakePoint(at(5, 0, 1), true);
    paths = alongZ.GetPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(near(CPos3D(0, 0, 0) + paths[0].radial, CPos3D(0, 1, 0))) << "XY: +Y";

    // Points typed in the dialog: the record is shown at once, unchecked
    // (a pitch of 0 too); the commit checks it.
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    const unsigned char entry = preferences.GetPointEntryMode();
    preferences.SetPointEntryMode(0);
    Doc().StartDrawOperation(6, true);
    auto* typed = dynamic_cast<CHelixGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(typed) << "the factory makes the helix operation";
    std::unique_ptr<CGeometryData> record = HubOf(m_design).MakeDataForDrawMode(6);
    auto& helix = dynamic_cast<CHelixData&>(*record);
    // The record sets just the Z part of the axis, 4 mm, and leaves its centre as the hub made it.
    // The end point (0, 0, 4) checked below shows that the operation took its axis from there and
    // not from clicks.
    helix.SetZStartDir(Mm(4));
    helix.SetNumThread(Value(2.0, Units::kNoUnits));
    helix.SetThread(Mm(0));
    EXPECT_TRUE(Gui().InitOperationFromData(helix, false, true));
    EXPECT_TRUE(typed->IsPreviewValid());
    EXPECT_EQ(typed->GetPaths().size(), 1u) << "the selected profile's path";
    const int parts = HubOf(m_design).GetPartCount();
    // The preview accepted a pitch of 0, so the commit is where the record is checked. It returns
    // false and the number of parts stays the same; the count includes the profile placed at the
    // start.
    EXPECT_FALSE(typed->Commit());
    EXPECT_EQ(HubOf(m_design).GetPartCount(), parts);
    helix.SetThread(Mm(1));
    EXPECT_TRUE(Gui().InitOperationFromData(helix, false, true));
    EXPECT_TRUE(typed->IsPreviewValid());
    EXPECT_TRUE(typed->GetGlobalEndPoint() == CPos3D(0, 0, 4)) << "the axis from the record";
    EXPECT_TRUE(m_view->GetGUIOperationBoundingBox().IsLegal());
    Gui().EndDrawMode(true, true);
    preferences.SetPointEntryMode(entry);
}

// The dialog that a mode opens once its points are in: its OK finishes the
// drawing with the values typed, and the command replays to the same design.
TEST_F(DrawingOperationTest, TheDialogAModeOpensFinishesItsDrawing)
{
    struct Row {
        const char* what;
        int mode;
        std::vector<DrawStep> points;
        std::vector<std::pair<int, const wchar_t*>> typed;
        // A fragment that just the typed value can have produced, such as 7 sides, so a dialog
        // that ignored the typing and used its default would be noticed.
        const wchar_t* recorded; // a text of the recorded line
        bool profile = false;
    };
    const std::vector<Row> rows = {
        {"regular polygon", 32, {GridClick(0, 0), GridClick(3, 0)}, {{IDC_SEGMENT_COUNT, L"7"}}, L"\"NumSides:=\", \"7\""},
        {"regular polyhedron", 33, {GridClick(1, 1), GridClick(1, 3), Typed(1, 3, L"2mm")}, {{IDC_SEGMENT_COUNT, L"5"}},
         L"\"NumSides:=\", \"5\""},
        {"helix", 6, {GridClick(0, 0), Typed(0, 0, L"5mm")}, {{IDC_HELIX_PITCH, L"0.5"}, {IDC_HELIX_TURNS, L"3"}},
         L"\"Thread:=\", \"0.5mm\"", true},
        {"spiral", 11, {GridClick(1, 0), Typed(1, 0, L"-4mm")}, {{IDC_SPIRAL_RADIUS_CHANGE, L"2"}},
         L"\"RadiusIncrement:=\", \"2mm\"", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The dialogs remember their last values in static storage, beyond the life of a design.
        // Without the reset a row could start from what an earlier row or test typed.
        CNumSegmentDlg::ResetRememberedForTests();
        CHelixDialog::ResetRememberedForTests();
        CSpiralDialog::ResetRememberedForTests();
        CloseDesign();
        OpenDesign();
        if (row.profile)
            PlaceProfile(L"2mm", L"0mm");
        Doc().StartDrawOperation(row.mode, true);
        for (const DrawStep& step : row.points)
            Run(step);
        // The dialog manager files its dialogs under the mode number. Both the object and its
        // window are needed, since the events that follow are sent to the window.
        CModelessDialog* dialog = Doc().GetDialogManager()->FindDialog(row.mode);
        ASSERT_TRUE(dialog && dialog->GetSafeHwnd()) << "the mode shows its dialog";
        winsys::Window& window = *dialog->GetSafeHwnd();
        ASSERT_TRUE(window.IsVisible());
        for (const auto& [id, text] : row.typed)
            winsys::EventQueue::Dispatch(winsys::Event::Text(window.FindChild(id), text));
        EXPECT_EQ(Gui().GetDrawMode(), row.mode) << "typing only previews";
        winsys::EventQueue::Dispatch(winsys::Event::Command(&window, IDOK, BN_CLICKED));
        EXPECT_FALSE(window.IsVisible());
        EXPECT_EQ(Gui().GetDrawMode(), 0) << "OK commits and ends the mode";
        const AString line = Executor().GetScriptLines().back();
        EXPECT_NE(line.find(row.recorded), std::wstring::npos) << line.ToUtf8();
        std::vector<ScriptArgInfo> recorded;
        Executor().GetLastCommand()->GetScriptArguments(recorded);
        const std::string stored = Stored();
        // Takes the method name out of the recorded line: the first 8 characters, which precede
        // it, are dropped and everything from the opening bracket on is cut. The replay can then
        // call whatever command the mode recorded without a name in each row.
        const std::wstring method = line.substr(8, line.find(L'(') - 8);

        CloseDesign();
        OpenDesign();
        if (row.profile)
            PlaceProfile(L"2mm", L"0mm");
        std::vector<VARIANT> arguments;
        // All arguments are replayed as recorded, in their recorded order, so the same loop serves
        // commands that begin with a selection and those that end with attributes.
        for (const ScriptArgInfo& a : recorded)
            arguments.push_back(ScriptArgToVariant(a));
        CallResult made = Call(m_object, method.c_str(), std::move(arguments));
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back(), line);
        EXPECT_TRUE(Stored() == stored) << "the same stored design";
    }
}
