// The Measure Data window of a design: what it shows while the measure mode
// runs on the real kernel, in mm and inch designs, how it follows its size,
// and how closing it ends the measure mode and nothing else.
#include <functional>
#include <vector>

#include "DrawingTestSupport.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/MeasureDataDlg.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "mfc/Wnd.h"
#include "winsys/Events.h"

namespace {
using winsys::Event;

class MeasureWindowTest : public DrawingTest {
protected:
    CMeasureDataDlg* Window() { return dynamic_cast<CMeasureDataDlg*>(Doc().GetMeasureWindow()); }
    static void Send(const Event& event) { winsys::EventQueue::Dispatch(event); }
    void StartMeasuring()
    {
        Doc().OnCmdMsg(47407, CN_COMMAND, nullptr, nullptr);
        ASSERT_EQ(Gui().GetDrawMode(), 30);
        ASSERT_TRUE(Window());
    }
};
} // namespace

// A click fixes a vertex; with the cursor on another the window shows both,
// their distance and its components in the model's unit (the box's height
// h = 3mm is 0.11811023622 in the inch design); the next click fixes that one.
TEST_F(MeasureWindowTest, ClickingTwoVerticesOfABoxShowsTheirDistanceInTheModelsUnit)
{
    struct Row {
        const char* design;
        int units;
        Value dx, dy; // the box's size in the view's plane; its height is h
        double x, y;  // the far corner in model units
        std::vector<AString> lines; // but the angle's
    };
    const std::vector<Row> rows = {
        {"mm", Units::kMillimeter, Value(L"h", Units::kMillimeter), Value(L"2mm", Units::kMillimeter), 3, 2,
         {L"Position1(Last) = [0, 0, 3]mm", L"Position2(Current) = [3, 2, 3]mm", L"Distance = 3.60555127546mm",
          L"X Distance = 3mm", L"Y Distance = 2mm", L"Z Distance = 0mm"}},
        {"inch", Units::kInch, Value(L"2in", Units::kInch), Value(L"1in", Units::kInch), 2, 1,
         {L"Position1(Last) = [0, 0, 0.11811023622]in", L"Position2(Current) = [2, 1, 0.11811023622]in",
          L"Distance = 2.2360679775in", L"X Distance = 2in", L"Y Distance = 1in", L"Z Distance = 0in"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.design);
        CloseDesign();
        OpenDesign(row.units);
        SetLengthVariables(m_design);
        ASSERT_TRUE(MakeBox(m_design, L"Box1", Mm(0), Mm(0), Mm(0), row.dx, row.dy, Value(L"h", Units::kMillimeter)));
        Gui().SetSnapFlags(kSnapGrid | kSnapVertex);
        const std::string before = Stored();
        StartMeasuring();
        EXPECT_TRUE(Window()->IsVisible());
        EXPECT_EQ(Window()->GetSafeHwnd()->GetText(), L"Measure Data");
        Click(0, 0);
        Move(row.x, row.y);
        AString expected;
        for (const AString& line : row.lines)
            expected += line + L"\r\n";
        const AString shown = Window()->GetText();
        EXPECT_EQ(shown.substr(0, expected.size()), expected) << shown.ToUtf8();
        EXPECT_EQ(shown.substr(expected.size(), 18), L"Angle(P2O - P1O) =") << shown.ToUtf8();
        Click(row.x, row.y);
        const AString fixed = L"Position1(Last)" + row.lines[1].substr(AString(L"Position2(Current)").size());
        EXPECT_EQ(Window()->GetText().substr(0, fixed.size()), fixed);
        EXPECT_EQ(Gui().GetDrawMode(), 30) << "clicks never end the measure mode";
        EXPECT_TRUE(Gui().OnKeyDown(0x1B));
        EXPECT_TRUE(Stored() == before);
    }
}

// "Close", Escape and the close box hide the window; while measuring they
// end the measure mode, in another drawing mode (which shows the window
// too) they leave it running.
TEST_F(MeasureWindowTest, ClosingTheWindowEndsTheMeasureModeAndNoOtherMode)
{
    const auto pressClose = [](CMeasureDataDlg& w) { Send(Event::Command(w.GetSafeHwnd(), IDOK, BN_CLICKED)); };
    const auto pressEscape = [](CMeasureDataDlg& w) { Send(Event::Command(w.GetSafeHwnd(), IDCANCEL, BN_CLICKED)); };
    const auto closeBox = [](CMeasureDataDlg& w) {
        Event close;
        close.kind = winsys::EventKind::kClose;
        close.target = w.GetSafeHwnd();
        Send(close);
    };
    const std::vector<std::function<void(CMeasureDataDlg&)>> ways = {pressClose, pressEscape, closeBox};
    for (size_t way = 0; way < ways.size(); ++way) {
        SCOPED_TRACE(way);
        StartMeasuring();
        winsys::Window* shown = Window()->GetSafeHwnd();
        ways[way](*Window());
        EXPECT_FALSE(Window()->IsVisible());
        EXPECT_TRUE(winsys::Window::IsWindow(shown)) << "hidden, not destroyed";
        EXPECT_EQ(Gui().GetDrawMode(), 0);

        Doc().OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr); // the box mode
        ASSERT_EQ(Gui().GetDrawMode(), 1);
        ASSERT_TRUE(Window()->IsVisible()) << "a drawing mode shows it";
        ways[way](*Window());
        EXPECT_FALSE(Window()->IsVisible());
        EXPECT_EQ(Gui().GetDrawMode(), 1);
        EXPECT_TRUE(Gui().OnKeyDown(0x1B));
    }
}

// The window opens with its top at the view's; the text grows with the
// window and "Close" stays centred under it.
TEST_F(MeasureWindowTest, TheWindowOpensBesideTheViewAndItsControlsFollowItsSize)
{
    CWnd view;
    ASSERT_TRUE(view.CreateEx(winsys::ControlKind::kWindow, L"View", L"", {400, 120, 800, 500}, nullptr, 0));
    Doc().SetActiveView(&view);
    StartMeasuring();
    winsys::Window& window = *Window()->GetSafeHwnd();
    const winsys::Rect opened = window.GetRect();
    EXPECT_EQ(opened.top, 120);
    EXPECT_EQ(opened.bottom - opened.top, 240) << "the size stays";
    const winsys::Rect text = window.FindChild(IDC_MEASURE_TEXT)->GetRect();
    const winsys::Rect close = window.FindChild(IDOK)->GetRect();
    const auto resize = [&](int grow, int taller) {
        Window()->MoveWindow(opened.left, opened.top, opened.right - opened.left + grow,
                             opened.bottom - opened.top + taller);
    };
    resize(100, 60);
    const winsys::Rect wider = window.FindChild(IDC_MEASURE_TEXT)->GetRect();
    EXPECT_EQ((std::vector<int>{wider.left, wider.top, wider.right, wider.bottom}),
              (std::vector<int>{text.left, text.top, text.right + 100, text.bottom + 60}));
    const winsys::Rect moved = window.FindChild(IDOK)->GetRect();
    EXPECT_EQ((std::vector<int>{moved.left, moved.top, moved.right, moved.bottom}),
              (std::vector<int>{close.left + 50, close.top + 60, close.right + 50, close.bottom + 60}));
    resize(0, 0);
    EXPECT_TRUE(window.FindChild(IDC_MEASURE_TEXT)->GetRect() == text) << "back where they were";
    EXPECT_TRUE(window.FindChild(IDOK)->GetRect() == close);
    EXPECT_TRUE(Gui().OnKeyDown(0x1B));
    Doc().SetActiveView(nullptr);
}

// Once the measure mode ends its positions no longer count: measuring the
// selection shows the selected box's results, not the last click, and the
// window follows every change of the selection.
TEST_F(MeasureWindowTest, AfterTheMeasureModeTheWindowDescribesTheSelection)
{
    SetLengthVariables(m_design);
    IPart* box = MakeBox(m_design, L"Box1", Mm(0), Mm(0), Mm(0), Value(L"h", Units::kMillimeter), Mm(1), Mm(1));
    ASSERT_TRUE(box);
    StartMeasuring();
    Click(1, 1);
    ASSERT_EQ(Window()->GetText().substr(0, 15), L"Position1(Last)");
    EXPECT_TRUE(Gui().OnKeyDown(0x1B));
    HubOf(m_design).GetDataManager()->SelectPartList({box->GetID()});
    Doc().OnCmdMsg(47443, CN_COMMAND, nullptr, nullptr); // measure objects
    EXPECT_TRUE(Window()->IsVisible());
    EXPECT_EQ(Window()->GetText(), L"Volume(Box1) = 3mm^3\r\nArea(Box1) = 14mm^2\r\n");
    // It follows the selection.
    HubOf(m_design).GetDataManager()->ClearSelection();
    EXPECT_EQ(Window()->GetText(), L"");
    HubOf(m_design).GetDataManager()->SelectPartList({box->GetID()});
    EXPECT_EQ(Window()->GetText(), L"Volume(Box1) = 3mm^3\r\nArea(Box1) = 14mm^2\r\n");
}
