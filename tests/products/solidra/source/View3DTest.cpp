// The 3D view of a design window on the real kernel, driven by injected
// window-system events: what it draws, its camera input, its view commands,
// its stored view data and its pictures of the model.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "PngTestSupport.h"
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "desktop/CommandExecutor.h"
#include "geometrycore/GeometryManager.h"
#include "drellix/Rasterizer.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/RectangleParameters.h"
#include "halvane/Block.h"
#include "halvane/Variables.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/CoordinateBarCompanion.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/ExportModelImageCommand.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/TransformDlgs.h"
#include "winsys/SystemDialogs.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraView3DContext.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"
#include "winsys/Events.h"
#include "winsys/Window.h"

namespace {
using namespace solidra_view_cmd;
using Vec = CCamera3D::Vec;

// Button numbers travel in the key field of a mouse event, as Mouse fills it in. Moves and the
// wheel pass 0 there.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 3;
// The colour without its top byte. Pixels are masked with 0x00FFFFFF before they are compared with
// it, so whatever the top byte holds does not decide whether a pixel counts as white.
constexpr uint32_t kWhite = 0x00FFFFFF;

// A GUI manager with a GUI operation running that notes what reaches it.
class RecordingGUIManager : public ISolidraGUIManager {
public:
    // Answers the same for either argument, so a test switches the view's routing of input just by
    // flipping running.
    bool IsInGUIOperation(bool) const override { return running; }
    bool OnViewMouseMove(CSolidraViewManager*, unsigned, int x, int y) override
    {
        moves.push_back({x, y});
        return true;
    }
    // The comma expression counts the press and then answers true, like the other handlers here.
    bool OnViewLButtonDown(CSolidraViewManager*, unsigned, int, int) override { return ++downs, true; }
    bool OnViewLButtonUp(CSolidraViewManager*, unsigned, int, int) override { return ++ups, true; }
    bool OnViewKeyDown(CSolidraViewManager*, unsigned key, unsigned) override
    {
        keys.push_back(int(key));
        return true;
    }
    bool OnViewKeyUp(CSolidraViewManager*, unsigned key) override
    {
        released.push_back(int(key));
        return true;
    }
    // A real store rather than a stub: if the view ever set a movement mode, state would leave 0,
    // which the key test checks.
    int GetMovementModeState() const override { return state; }
    void SetMovementModeState(int s) override { state = s; }

    bool running = true;
    int state = 0;
    int downs = 0;
    int ups = 0;
    std::vector<std::pair<int, int>> moves;
    std::vector<int> keys;
    std::vector<int> released;
};

// For unit vectors this is the cosine of the angle between them: 1 for the same direction, 0 for a
// quarter turn. The camera tests compare directions this way instead of by components.
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

using pngtest::ReadPng;

class View3DTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The last counted point is static, so it outlives a view and a test. Without the reset,
        // the pointer position left by an earlier test would decide whether the first move of the
        // next one counts.
        CSolidraView::ResetLastCountedPoint();
        m_design = NewDesign(L"View");
        ASSERT_TRUE(m_design);
        m_instance = m_design->GetDesignInstances().front();
        // A cube from 0 to 10 on each axis, so its middle is (5, 5, 5). The tests below use these
        // numbers directly as model units.
        ASSERT_TRUE(MakeBox(m_design, L"Block", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
    }

    // Looks the editor up anew at each call, because some tests close m_design and open another
    // one in its place.
    CSolidraEditor& Editor() { return EditorOf(m_design); }
    CSolidraView& OpenView()
    {
        auto* frame = dynamic_cast<CSolidraChildFrame*>(Editor().OpenWindow(m_instance, false));
        // An ASSERT_ macro needs a function that returns void, so a missing frame is reported with
        // EXPECT_ here.
        EXPECT_TRUE(frame && frame->Get3DView());
        return *frame->Get3DView();
    }
    // Only the parts: no grid, no axes, no triad.
    CSolidraView& OpenPlainView()
    {
        // Tests that count coloured pixels or compare whole pictures start from this view, since
        // grid lines and axes would add pixels that do not come from a part.
        CSolidraView& view = OpenView();
        Command(view, kHideCS);
        Command(view, kTriadHide);
        view.GetViewManager()->SetGridVisible(false);
        return view;
    }
    // Fills in the target window, which is why callers build their events with a null target. The
    // event is taken by value, so the caller's copy keeps its own target. Dispatch handles the
    // event before it returns, so a test can check its effect on the next line.
    static bool Send(CSolidraView& view, winsys::Event event)
    {
        event.target = view.GetSafeHwnd();
        return winsys::EventQueue::Dispatch(event);
    }
    static void Command(CSolidraView& view, UINT id) { Send(view, winsys::Event::Command(nullptr, int(id))); }
    // The button shares the key field with keyboard events. There is no parameter for the wheel's
    // delta; a wheel test sets code itself.
    static winsys::Event Mouse(winsys::EventKind kind, int x, int y, int button = 0, unsigned modifiers = 0)
    {
        winsys::Event e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.key = button;
        e.modifiers = modifiers;
        return e;
    }
    // One press, two moves (to the midpoint and to the end) and one release, with the modifiers
    // held throughout. A test that counts moves must expect two per drag: from (100, 100) to (200,
    // 150) they are at (150, 125) and (200, 150).
    static void Drag(CSolidraView& view, int button, unsigned modifiers, int x0, int y0, int x1, int y1)
    {
        Send(view, Mouse(winsys::EventKind::kButtonDown, x0, y0, button, modifiers));
        Send(view, Mouse(winsys::EventKind::kMouseMove, (x0 + x1) / 2, (y0 + y1) / 2, 0, modifiers));
        Send(view, Mouse(winsys::EventKind::kMouseMove, x1, y1, 0, modifiers));
        Send(view, Mouse(winsys::EventKind::kButtonUp, x1, y1, button, modifiers));
    }
    // Where a model point (model units) falls in the view's window (y up).
    static std::array<double, 2> WindowOf(CSolidraView& view, const CPos3D& point)
    {
        int w = 0, h = 0;
        // A scratch device of the view's size takes on the view's camera, so the answer follows
        // the current camera without drawing the view or touching its picture.
        view.GetViewSize(w, h);
        drellix::Rasterizer raster(w, h, 1);
        CDraw3DDevice device(&raster);
        view.GetCamera().Apply(*device.GetDrawFun(), w, h);
        // The third value is left out of the result; callers compare x and y.
        double window[3] = {};
        EXPECT_TRUE(device.WorldToWindow(point, window));
        return {window[0], window[1]};
    }
    // Counts pixels whose colour differs from white. It measures how much of the window is covered
    // by anything drawn on a white background, not which colours were used.
    static int NonWhitePixels(drellix::Rasterizer& picture)
    {
        int n = 0;
        for (uint32_t c : picture.Colors())
            n += (c & 0x00FFFFFF) != kWhite;
        return n;
    }

    // Plain pointers that the fixture does not delete. A test that closes the design must set both
    // again from the reopened one, as the instance belongs to its design.
    CDesign* m_design = nullptr;
    IDesignInstance* m_instance = nullptr;
};

// ---- drawing ------------------------------------------------------------------------

TEST_F(View3DTest, DrawsThePartsOfTheDesignInItsRenderMode)
{
    CSolidraView& view = OpenPlainView();
    ASSERT_TRUE(view.IsViewManagerReady());
    drellix::Rasterizer& shaded = view.GetPicture();
    EXPECT_EQ(shaded.Width(), 640);
    EXPECT_EQ(shaded.Height(), 480);
    // Kept as a number because shaded is a reference to the view's picture, which may be redrawn
    // once the render mode changes.
    const int shadedPixels = NonWhitePixels(shaded);
    // Fitted: the block covers a good part of the window and its middle.
    EXPECT_GT(shadedPixels, 640 * 480 / 10);
    // Pixel (320, 240) is the middle of the 640 x 480 window, where a fitted block must lie.
    EXPECT_NE(shaded.ColorAt(320, 240) & 0x00FFFFFF, kWhite);

    Command(view, kWireFrame);
    EXPECT_EQ(view.GetRenderMode(), 0);
    const int wirePixels = NonWhitePixels(view.GetPicture());
    EXPECT_GT(wirePixels, 0);
    // The bound is relative to the shaded count: edges that covered a tenth of it or more would
    // mean that faces are still being filled.
    EXPECT_LT(wirePixels, shadedPixels / 10) << "only the edges are drawn in wire frame";

    // Flat shading shows the faces as smooth shading does.
    view.SetRenderMode(2);
    // Compares coverage, not colours: flat shading may colour the faces differently but must still
    // fill at least nine tenths of the same area.
    EXPECT_GT(NonWhitePixels(view.GetPicture()), shadedPixels * 9 / 10);
}

// The hub answers the design-editor instance the active view shows, and
// none while no window is open.
TEST_F(View3DTest, TheHubAnswersTheInstanceOfTheActiveView)
{
    CSolidraManager& hub = HubOf(m_design);
    EXPECT_EQ(hub.GetActiveDesignEditorInstance(), nullptr);
    // Set before the window opens, so that there is a variable whose value the hub can answer
    // below.
    m_design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter));
    // Called for its effect: opening the window gives the hub an active view. The returned
    // reference is not needed.
    OpenView();
    IDesignEditorInstance* active = hub.GetActiveDesignEditorInstance();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->GetDesignInstance(), m_instance);
    VariableValues values;
    hub.GetActiveVariableValues(values);
    EXPECT_FALSE(values.Empty()) << "the shown instance's values of h";
}

// WasGridDrawn and WasTriadDrawn report on the latest drawing, so each change of a setting is
// followed by GetPicture before they are asked. Checking them straight after a command would read
// the state of the picture before it.
TEST_F(View3DTest, GridAxesAndTriadFollowTheirCommands)
{
    CSolidraView& view = OpenView();
    view.GetPicture();
    EXPECT_TRUE(view.WasGridDrawn());
    double dX = 0, dY = 0, dZ = 0;
    // Read after GetPicture on purpose: the spacing of an auto-adjusting grid is settled while it
    // is drawn.
    view.GetViewManager()->GetGridSpacing(dX, dY, dZ);
    EXPECT_GT(dX, 0) << "an auto-adjusting grid stores the spacing it drew";
    Command(view, kGridVisible);
    EXPECT_FALSE(view.GetViewManager()->IsGridVisible());
    view.GetPicture();
    EXPECT_FALSE(view.WasGridDrawn());

    // Auto triad: not with the origin in the middle; shown once the origin
    // is panned near the edge; hidden with the axes; "show" draws it always.
    view.GetCamera().SetCentre({5, 5, 5});
    // The centre was set directly on the camera, behind the view's back, so the view has to be
    // told that its picture is out of date. Pan below goes through the view and needs no such
    // call.
    view.Invalidate();
    view.GetPicture();
    EXPECT_FALSE(view.WasTriadDrawn());
    const auto origin = WindowOf(view, CPos3D(0, 0, 0));
    // Moves the origin to 10 pixels from the left edge whatever its place now: an origin at x =
    // 300 is panned by -290 and lands at 10.
    view.Pan(-origin[0] + 10, 0);
    view.GetPicture();
    EXPECT_TRUE(view.WasTriadDrawn());
    Command(view, kHideCS);
    view.GetPicture();
    EXPECT_FALSE(view.WasTriadDrawn());
    // The axes are still hidden at this point, so this shows that the explicit mode wins over the
    // rule that hides an automatic triad.
    Command(view, kTriadShow);
    view.GetPicture();
    EXPECT_TRUE(view.WasTriadDrawn());
    EXPECT_EQ(view.GetTriadMode(), CSolidraView::kTriadShown);

    // The rows build on each other. Hiding the axes leaves the size flag alone, so the last row
    // still expects large to be true from the row before it.
    const struct {
        UINT id;
        bool shown;
        bool large;
    } cs[] = {{kSmallCS, true, false}, {kLargeCS, true, true}, {kHideCS, false, true}};
    for (const auto& c : cs) {
        Command(view, c.id);
        EXPECT_EQ(view.IsCoordinateSystemShown(), c.shown) << c.id;
        EXPECT_EQ(view.IsLargeCoordinateSystem(), c.large) << c.id;
    }
}

// The grid command edits the view's grid in its dialog: OK stores the edited
// grid and sets the coordinate bar to the grid's entry system; Cancel keeps all.
TEST_F(View3DTest, GridSettingsCommandEditsTheViewsGrid)
{
    CSolidraView& view = OpenView();
    view.GetPicture(); // the auto-adjusting grid stores the spacings it drew
    // The coordinate bar belongs to the document, so the test reaches it from the view through the
    // concrete document class.
    auto* doc = dynamic_cast<CSolidraDoc*>(view.GetSolidraDoc());
    ASSERT_TRUE(doc);
    doc->ShowCoordinateBar(true);
    auto* bar = dynamic_cast<CCoordinateBarCompanion*>(doc->GetCoordinateBar());
    ASSERT_TRUE(bar);
    // The grid command runs its dialog to the end before it returns. The answer therefore has to
    // be queued beforehand; it is called with the dialog's window while the dialog is open.
    winsys::CQueuedAnswerProvider answers;
    winsys::ScopedAnswerProvider scoped(&answers);
    // Posts the click instead of dispatching it, so the dialog handles it after the edits that
    // were posted earlier.
    const auto press = [](winsys::Window& d, int id) {
        winsys::EventQueue::Post(winsys::Event::Command(&d, id, BN_CLICKED));
    };
    // Auto-adjust is switched off along with the change to polar: a grid that still adjusted
    // itself would store the spacing it draws and the typed 2.5 would not last. The same edits
    // serve the Cancel and the OK case, so the button alone makes the difference.
    const auto toPolar = [&](winsys::Window& d) {
        winsys::EventQueue::Post(winsys::Event::Check(d.FindChild(IDC_GRID_AUTO), BST_UNCHECKED));
        winsys::EventQueue::Post(winsys::Event::Check(d.FindChild(IDC_GRID_POLAR), BST_CHECKED));
        winsys::EventQueue::Post(winsys::Event::Text(d.FindChild(IDC_GRID_DR), L"2.5"));
    };
    // The starting type must be rectangular, or the Cancel check below would prove nothing.
    ASSERT_EQ(view.GetViewManager()->GetGridSetting()->GetType(), CGridSetting::kRect);

    answers.QueueDialogAnswer([&](winsys::Window& d) {
        toPolar(d);
        press(d, IDCANCEL);
    });
    Command(view, kGridSettings);
    // Both the grid and the bar are checked, since a cancelled dialog must not move the entry
    // system either.
    EXPECT_EQ(view.GetViewManager()->GetGridSetting()->GetType(), CGridSetting::kRect) << "Cancel keeps the grid";
    EXPECT_EQ(bar->GetBar().GetKind(), C3DPosition::kCartesian);

    answers.QueueDialogAnswer([&](winsys::Window& d) {
        toPolar(d);
        press(d, IDOK);
    });
    Command(view, kGridSettings);
    // The grid setting is fetched again after OK instead of reusing one read earlier, so the check
    // sees what the view manager holds now.
    const CGridSetting& grid = *view.GetViewManager()->GetGridSetting();
    EXPECT_EQ(grid.GetType(), CGridSetting::kPolar);
    EXPECT_FALSE(grid.IsAutoAdjust());
    double dR = 0, dTheta = 0;
    grid.GetPolarSpacing(dR, dTheta);
    EXPECT_DOUBLE_EQ(dR, 2.5);
    // A polar grid in the plane goes with cylindrical entry (radius, angle, height), as a
    // rectangular one goes with cartesian entry.
    EXPECT_EQ(bar->GetBar().GetKind(), C3DPosition::kCylindrical);
    view.GetPicture();
    EXPECT_TRUE(view.WasGridDrawn());

    // Back to a rectangular grid: back to cartesian entry.
    answers.QueueDialogAnswer([&](winsys::Window& d) {
        // Auto-adjust and the radius are left as the dialog shows them. The type alone decides the
        // entry system.
        winsys::EventQueue::Post(winsys::Event::Check(d.FindChild(IDC_GRID_CARTESIAN), BST_CHECKED));
        press(d, IDOK);
    });
    Command(view, kGridSettings);
    EXPECT_EQ(view.GetViewManager()->GetGridSetting()->GetType(), CGridSetting::kRect);
    EXPECT_EQ(bar->GetBar().GetKind(), C3DPosition::kCartesian);
}

// Escape during a GUI operation hides the design's modeless dialogs too;
// without an operation it leaves them.
TEST_F(View3DTest, EscapeHidesTheModelessDialogsDuringAGUIOperation)
{
    CSolidraView& view = OpenView();
    // The reference form of dynamic_cast throws if the document is of another class, so the test
    // stops here rather than at a null pointer.
    CDialogManager* dialogs = dynamic_cast<CSolidraDoc&>(*view.GetSolidraDoc()).GetDialogManager();
    ASSERT_TRUE(dialogs);
    RecordingGUIManager gui;
    view.SetGUIManager(&gui);
    // Dialogs are found by their type key, so FindDialog below returns the one shown here.
    dialogs->ShowDialog(CRotateDlg::kType);
    CModelessDialog* dialog = dialogs->FindDialog(CRotateDlg::kType);
    ASSERT_TRUE(dialog && dialog->IsWindowVisible());

    // The idle case comes first because it must leave the dialog visible. After the running case
    // the dialog is hidden already and the idle case could not be told apart.
    gui.running = false;
    Command(view, kCancelDrawing);
    EXPECT_TRUE(dialog->IsWindowVisible());
    gui.running = true;
    Command(view, kCancelDrawing);
    EXPECT_FALSE(dialog->IsWindowVisible());
    // A hidden dialog still counts as open, so this separates hiding from closing.
    EXPECT_TRUE(dialogs->HasOpenDialog()) << "hidden, not destroyed";
}

TEST_F(View3DTest, RenderCommandsAndTheirChecks)
{
    CSolidraView& view = OpenView();
    // A view made while the preference is flat shading starts flat shaded;
    // the shade toggle then makes it smooth shaded.
    CSolidraPreferences::GetInstance().SetRenderMode(2);
    // Opened after the preference changed, so the second window takes on mode 2. The first view
    // was made before that, and the steps below set its mode by command.
    CSolidraChildFrame* second = dynamic_cast<CSolidraChildFrame*>(Editor().OpenWindow(m_instance, true));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Get3DView()->GetRenderMode(), 2);
    // The toggle leads from flat (2) to smooth (1), then from smooth to wire frame (0). Once there
    // it swaps between 0 and 1 and does not come back to flat.
    Command(*second->Get3DView(), kShadeToggle);
    EXPECT_EQ(second->Get3DView()->GetRenderMode(), 1);
    Command(*second->Get3DView(), kShadeToggle);
    EXPECT_EQ(second->Get3DView()->GetRenderMode(), 0);

    // The order matters: each toggle row starts from the mode the row before it left, so the modes
    // run 0, 1, 0, 1.
    const struct {
        UINT command;
        int mode;
    } steps[] = {{kWireFrame, 0}, {kSmoothShaded, 1}, {kShadeToggle, 0}, {kShadeToggle, 1}};
    for (const auto& step : steps) {
        Command(view, step.command);
        EXPECT_EQ(view.GetRenderMode(), step.mode) << step.command;
        CCmdUI wire(kWireFrame), smooth(kSmoothShaded);
        // With CN_UPDATE_COMMAND_UI the message asks how the menu item should look and does not
        // run the command, so these calls leave the render mode as it is.
        view.OnCmdMsg(kWireFrame, CN_UPDATE_COMMAND_UI, &wire, nullptr);
        view.OnCmdMsg(kSmoothShaded, CN_UPDATE_COMMAND_UI, &smooth, nullptr);
        EXPECT_EQ(wire.m_check, step.mode == 0 ? 1 : 0);
        EXPECT_EQ(smooth.m_check, step.mode == 1 ? 1 : 0);
    }
}

// ---- camera input -----------------------------------------------------------------------

TEST_F(View3DTest, MouseDragsTurnAndPanAndTheWheelZooms)
{
    CSolidraView& view = OpenPlainView();
    CCamera3D& camera = view.GetCamera();
    // Copies, not references: camera refers to the live object, which the drags below change.
    const Vec direction = camera.GetDirection();
    const Vec centre = camera.GetCentre();

    // A middle drag across half the window height turns by a quarter turn
    // about the up vector; the centre stays.
    Drag(view, kMiddle, 0, 300, 200, 540, 200);
    // The drag covers 240 of 480 pixels, half the height, which gives 90 degrees. acos(-1) is pi,
    // so the expected cosine is cos(pi / 2) = 0.
    EXPECT_NEAR(Dot(camera.GetDirection(), direction), std::cos(std::acos(-1.0) / 2), 1e-9);
    // Exact equality is right here, because a turn must not write the centre at all.
    EXPECT_EQ(camera.GetCentre(), centre);
    // The button release must end the drag; a view still in a drag state would treat the next
    // moves as camera input.
    EXPECT_TRUE(view.IsNormalState());

    // Shift with the middle button pans: the model follows the cursor.
    const CPos3D corner(10, 10, 10);
    const auto before = WindowOf(view, corner);
    Drag(view, kMiddle, MK_SHIFT_HELD, 100, 100, 140, 130);
    // The same model point is projected again. The cursor went 40 right and 30 down, so the point
    // must move by +40 in x and by -30 in window y, which counts upward.
    const auto after = WindowOf(view, corner);
    EXPECT_NEAR(after[0] - before[0], 40, 1e-3);
    EXPECT_NEAR(after[1] - before[1], -30, 1e-3) << "window y runs up, client y down";
    // Taken after the pan, so that the next check measures the turn made by the left button alone.
    const Vec turned = camera.GetDirection();

    // Alt with the left button turns as the middle button does.
    Drag(view, kLeft, MK_ALT_HELD, 100, 100, 100, 160);
    // Asks just for a visible change: a cosine below 1 - 1e-6 means a turn of more than about 0.08
    // degrees.
    EXPECT_LT(Dot(camera.GetDirection(), turned), 1 - 1e-6);

    const double half = camera.GetHalfHeight();
    // A delta of 240 is two wheel notches of 120, and each notch zooms by 1.2, so the half height
    // is divided by 1.2 x 1.2 = 1.44. A smaller half height shows less of the model, hence larger.
    Send(view, [] {
        winsys::Event e = Mouse(winsys::EventKind::kMouseWheel, 320, 240);
        e.code = 240;
        return e;
    }());
    EXPECT_NEAR(camera.GetHalfHeight(), half / 1.44, 1e-9);

    // A plain left drag outside a GUI operation leaves the camera alone.
    const Vec still = camera.GetDirection();
    Drag(view, kLeft, 0, 100, 100, 300, 300);
    EXPECT_EQ(camera.GetDirection(), still);
}

TEST_F(View3DTest, FitAndStandardViews)
{
    CSolidraView& view = OpenPlainView();
    // The direction points from the model towards the eye, not along the line of sight: the top
    // view has +z and the front view -y.
    const struct {
        BasicDocBased3DView::StandardView which;
        Vec direction;
    } views[] = {
        {BasicDocBased3DView::kTopView, {0, 0, 1}},   {BasicDocBased3DView::kBottomView, {0, 0, -1}},
        {BasicDocBased3DView::kFrontView, {0, -1, 0}}, {BasicDocBased3DView::kBackView, {0, 1, 0}},
        {BasicDocBased3DView::kRightView, {1, 0, 0}},  {BasicDocBased3DView::kLeftView, {-1, 0, 0}},
    };
    for (const auto& v : views) {
        // Zooms in before each standard view, so a view that turned the camera without fitting
        // would leave corners outside the window.
        view.Zoom(5);
        view.ShowStandardView(v.which);
        EXPECT_NEAR(Dot(view.GetCamera().GetDirection(), v.direction), 1, 1e-12) << v.which;
        // Fitted: every corner of the block lies inside the window.
        for (int c = 0; c < 8; ++c) {
            // The three low bits of c choose the corner, one bit per axis: c = 5 is binary 101 and
            // gives (10, 0, 10). Counting from 0 to 7 visits the eight corners.
            const auto w = WindowOf(view, CPos3D(c & 1 ? 10 : 0, c & 2 ? 10 : 0, c & 4 ? 10 : 0));
            EXPECT_GE(w[0], 0);
            EXPECT_LE(w[0], 640);
            EXPECT_GE(w[1], 0);
            EXPECT_LE(w[1], 480);
        }
    }
    // The camera keys: an arrow turns, Page Up zooms, Home fits.
    const Vec top = view.GetCamera().GetDirection();
    // The keys are Windows virtual key codes: 0x25 is the left arrow, 0x21 Page Up and 0x24 Home.
    Send(view, winsys::Event::Key(nullptr, 0x25));
    EXPECT_LT(Dot(view.GetCamera().GetDirection(), top), 1 - 1e-6);
    const double half = view.GetCamera().GetHalfHeight();
    Send(view, winsys::Event::Key(nullptr, 0x21));
    // The half height was read after the arrow turn, so this measures the zoom step alone.
    EXPECT_NEAR(view.GetCamera().GetHalfHeight(), half / 1.2, 1e-9);
    Send(view, winsys::Event::Key(nullptr, 0x24));
    // The tolerance is wide because Home fits the block as seen from the turned camera, where its
    // outline needs a different height than it did face on.
    EXPECT_NEAR(view.GetCamera().GetHalfHeight(), half, half * 0.5);
}

TEST_F(View3DTest, DuringAGUIOperationTheMouseGoesToTheGUIManager)
{
    CSolidraView& view = OpenPlainView();
    RecordingGUIManager gui;
    view.SetGUIManager(&gui);
    // Sets the distance a move must cover to count. It is compared with the last counted point,
    // which SetUp has reset, so the first two moves are measured from a known place.
    CSolidraPreferences::GetInstance().SetMousePixels(3);
    const Vec direction = view.GetCamera().GetDirection();

    // A move of 2 pixels does not count; one of 3 from the last counted point does.
    Send(view, Mouse(winsys::EventKind::kMouseMove, 2, 0));
    EXPECT_TRUE(gui.moves.empty());
    Send(view, Mouse(winsys::EventKind::kMouseMove, 3, 0));
    // A fatal check, as the next line reads the first element.
    ASSERT_EQ(gui.moves.size(), 1u);
    EXPECT_EQ(gui.moves[0], std::make_pair(3, 0));

    Drag(view, kLeft, 0, 100, 100, 200, 150);
    EXPECT_EQ(gui.downs, 1);
    EXPECT_EQ(gui.ups, 1);
    // One move counted before, plus the two of this drag. Both lie far more than 3 pixels from the
    // last counted point, so neither is dropped.
    EXPECT_EQ(gui.moves.size(), 3u);
    EXPECT_EQ(view.GetCamera().GetDirection(), direction);

    // Camera drags are the library's even then, and their moves stay there.
    Drag(view, kMiddle, 0, 200, 150, 300, 150);
    EXPECT_NE(view.GetCamera().GetDirection(), direction);
    // The middle drag sent two more moves and a press, yet the counts stand still: the view kept
    // them for turning the camera.
    EXPECT_EQ(gui.moves.size(), 3u);
    EXPECT_EQ(gui.downs, 1);

    // Without a GUI operation nothing reaches it.
    gui.running = false;
    Drag(view, kLeft, 0, 100, 100, 200, 150);
    EXPECT_EQ(gui.downs, 1);
    EXPECT_EQ(gui.moves.size(), 3u);
}

TEST_F(View3DTest, KeysWhileAnOperationRunsGoToTheGUIManager)
{
    CSolidraView& view = OpenPlainView();
    RecordingGUIManager gui;
    view.SetGUIManager(&gui);
    // The last argument tells a press from a release; the view treats the two differently once the
    // operation has ended.
    auto key = [&](int k, bool down) { Send(view, winsys::Event::Key(nullptr, k, 0, down)); };

    // The axis keys are held by the GUI manager, which knows the grid plane
    // a release restores the movement for; every release reaches it, so a
    // press of an operation that ended is dropped there.
    key('X', true);
    key('Z', true);
    key('B', true);
    // This release comes while the operation still runs, the one of X after it has ended. Both
    // must arrive, in that order.
    key('Z', false);
    gui.running = false;
    key('X', false);
    key('Y', true);
    // X, Z and B were pressed while running is true. Y came after the end and is missing, although
    // the release of X just before it got through.
    EXPECT_EQ(gui.keys, (std::vector<int>{'X', 'Z', 'B'}));
    EXPECT_EQ(gui.released, (std::vector<int>{'Z', 'X'}));
    EXPECT_EQ(gui.state, 0) << "the view sets no movement of its own";
}

// ---- stored view data -----------------------------------------------------------------------

TEST_F(View3DTest, RenderModeIsStoredWithTheDesign)
{
    // The loop goes through a whole save, close and reopen for each mode. The modes need no
    // particular order, as each pass sets its own.
    for (int mode : {0, 2, 1}) {
        // Opened inside the loop because closing the design ends its windows. The reference must
        // not be used after CloseDesign below.
        CSolidraView& view = OpenView();
        view.SetRenderMode(mode);
        AString error;
        const AString path = PathOf("view-" + std::to_string(mode) + ".design");
        ASSERT_TRUE(Project().SaveDesign(*m_design, path, error)) << error.ToUtf8();
        ASSERT_TRUE(Project().CloseDesign(m_design));
        // Another preference, so that only the stored mode can give `mode`.
        CSolidraPreferences::GetInstance().SetRenderMode(mode == 1 ? 0 : 1);
        // Starts out as an error, so the later check for kNoError passes only if OpenDesign really
        // wrote the status. The preference above was set to a mode other than the stored one: 1
        // for modes 0 and 2, and 0 for mode 1.
        io::ReadError status = io::kBadValue;
        m_design = Project().OpenDesign(path, error, &status);
        ASSERT_TRUE(m_design) << error.ToUtf8();
        EXPECT_EQ(status, io::kNoError);
        // The old instance went with the closed design, so it is fetched again before a window is
        // opened on it.
        m_instance = m_design->GetDesignInstances().front();
        EXPECT_EQ(OpenView().GetRenderMode(), mode) << "stored flat shading (2) reads back too";
    }
}

// With no window open there is no view to ask for its data, so saving must write back what was
// read from the file.
TEST_F(View3DTest, ViewDataSurvivesASaveWithoutWindows)
{
    OpenView().SetRenderMode(0);
    AString error;
    const AString first = PathOf("first.design"), second = PathOf("second.design");
    ASSERT_TRUE(Project().SaveDesign(*m_design, first, error)) << error.ToUtf8();
    ASSERT_TRUE(Project().CloseDesign(m_design));
    // Opened and saved again headless, without a window.
    m_design = Project().OpenDesign(first, error);
    ASSERT_TRUE(m_design) << error.ToUtf8();
    // No window was opened since the load, so the view data in this file can come only from what
    // the design kept.
    ASSERT_TRUE(Project().SaveDesign(*m_design, second, error)) << error.ToUtf8();
    ASSERT_TRUE(Project().CloseDesign(m_design));
    // Whole files are compared, so the test also notices a second save that changes anything else
    // in the text.
    EXPECT_EQ(ReadFile(first), ReadFile(second));
    m_design = Project().OpenDesign(second, error);
    ASSERT_TRUE(m_design) << error.ToUtf8();
    m_instance = m_design->GetDesignInstances().front();
    EXPECT_EQ(OpenView().GetRenderMode(), 0);
}

// Reads records by hand into an open view. A bad or missing render mode must neither change the
// mode nor make the record fail; a missing rectangle must.
TEST_F(View3DTest, StoredRenderModesOutsideTheModesAreIgnored)
{
    CSolidraView& view = OpenView();
    view.SetRenderMode(0);
    // A sound record, written while the mode is 0. It is read back at the end to show that a valid
    // mode is still taken.
    io::CBlock_func record(L"Window");
    view.WriteWindowPosition(record);
    // One value above the modes, one below them, and an empty list that stands for a record with
    // no render mode entry at all.
    for (const auto& stored : {std::vector<int>{7}, std::vector<int>{-1}, std::vector<int>{}}) {
        io::CBlock_func garbled(L"Window");
        // The window rectangle comes first, as unnamed values; the view data follows it as a
        // nested block. The order counts because these entries have no names to be found by.
        for (int v : {0, 0, 320, 200})
            garbled.AddUnnamed(v);
        io::CBlock data(L"View Data");
        if (!stored.empty())
            data.Add(L"Render Mode", stored[0]);
        garbled.AddUnnamed(data);
        // The rectangle is fine, so reading succeeds even though the mode is ignored.
        EXPECT_TRUE(view.ReadWindowPosition(garbled));
        EXPECT_EQ(view.GetRenderMode(), 0);
    }
    // Moves the mode away from the stored 0, so that reading the sound record makes a visible
    // difference.
    view.SetRenderMode(1);
    EXPECT_TRUE(view.ReadWindowPosition(record));
    EXPECT_EQ(view.GetRenderMode(), 0);
    io::CBlock_func empty(L"Window");
    EXPECT_FALSE(view.ReadWindowPosition(empty)) << "a record without its rectangle is refused";
}

// ---- pictures -----------------------------------------------------------------------------------

TEST_F(View3DTest, ModelImageExportWritesAPngOfTheAskedSize)
{
    const std::string path = (m_folder / "model.png").string();
    // The axes come first and the grid second. Both are off, so the coloured pixels counted below
    // come from the block.
    const CSolidraSaveImageParams noGrid(CSolidraSaveImageParams::kOff, CSolidraSaveImageParams::kOff);
    ASSERT_TRUE(Editor().ExportImageThroughCommand(path, 320, 200, &noGrid, m_instance));
    // No window was open before the export, so the count must be back at zero.
    EXPECT_EQ(Editor().GetFrameCount(), 0u) << "the hidden window goes again";
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_TRUE(ReadPng(path, width, height, rows));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The block fills the middle, and the picture is mostly the block and white.
    const uint8_t* middle = &rows[100][160 * 3];
    // Three bytes per pixel, so byte 160 * 3 of row 100 starts the middle pixel of a 320 x 200
    // picture. It is white only if its three channels are 255.
    EXPECT_FALSE(middle[0] == 255 && middle[1] == 255 && middle[2] == 255);
    int coloured = 0;
    for (const auto& row : rows)
        for (int x = 0; x < width; ++x)
            coloured += !(row[size_t(x) * 3] == 255 && row[size_t(x) * 3 + 1] == 255 && row[size_t(x) * 3 + 2] == 255);
    // A tenth of 320 x 200 is 6400 pixels.
    EXPECT_GT(coloured, width * height / 10);
}

// A copied picture of the model: the selection is not marked in it and is
// selected again afterwards; the hidden window goes.
TEST_F(View3DTest, ACopiedModelImageLeavesTheSelectionOut)
{
    CSolidraManager& hub = HubOf(m_design);
    CSolidraDataManager& data = *hub.GetDataManager();
    // Starts with nothing selected, so the first picture is the reference without marks.
    data.ClearSelection();
    CSolidraEditor::ModelImage plain, selected;
    ASSERT_TRUE(Editor().CopyModelImage(m_instance, 160, 100, plain));
    EXPECT_EQ(plain.width, 160);
    EXPECT_EQ(plain.height, 100);
    ASSERT_EQ(plain.colors.size(), 160u * 100u);
    // Colours are stored row by row: 50 * 160 + 80 is the pixel in the middle of row 50, and index
    // 0 is a corner, where the background shows.
    EXPECT_NE(plain.colors[50 * 160 + 80], plain.colors[0]) << "the block fills the middle";

    CEntityIDList list;
    list.AddBody(hub.FindPartByName(L"Block")->GetID());
    data.SelectEntities(list, true, true, true, false);
    ASSERT_TRUE(Editor().CopyModelImage(m_instance, 160, 100, selected));
    // The vectors are compared inside EXPECT_TRUE, so a difference is reported by the message and
    // not by a dump of 16000 values.
    EXPECT_TRUE(selected.colors == plain.colors) << "no selection marks";
    // Making the picture takes the selection away for a while, so it must be back with exactly
    // this one part.
    EXPECT_EQ(data.m_SelectedParts, std::vector<int>{hub.FindPartByName(L"Block")->GetID()});
    EXPECT_EQ(Editor().GetFrameCount(), 0u);

    CSolidraEditor::ModelImage none;
    // A width of zero is refused, and the result stays empty.
    EXPECT_FALSE(Editor().CopyModelImage(m_instance, 0, 100, none));
    EXPECT_TRUE(none.colors.empty());
}

// The export hides the grid and the axes in the open view while it draws. They must return on the
// failing path as well as on the successful one.
TEST_F(View3DTest, FailedImageExportRestoresGridAndAxes)
{
    CSolidraView& view = OpenView();
    // The state that must come back has to hold at the start, or the later checks would be empty.
    ASSERT_TRUE(view.GetViewManager()->IsGridVisible());
    // A folder that cannot be made: its parent is a file.
    std::ofstream(m_folder / "file.txt") << "x";
    AString error;
    EXPECT_FALSE(Editor().ExportModelImage(PathOf("file.txt/picture.png"), 100, 80, true, true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(view.GetViewManager()->IsGridVisible());
    EXPECT_TRUE(view.IsCoordinateSystemShown());
    // This way of exporting uses a window of its own. After the failure the frame count must be 1,
    // the window opened at the start, so the extra one is gone.
    EXPECT_FALSE(Editor().ExportImageThroughCommand((m_folder / "file.txt" / "p.png").string(), 100, 80, nullptr,
                                                    m_instance));
    EXPECT_EQ(Editor().GetFrameCount(), 1u);

    // Leaving them out for a picture that is written puts them back too.
    EXPECT_TRUE(Editor().ExportModelImage(PathOf("ok.png"), 100, 80, true, true, &error)) << error.ToUtf8();
    EXPECT_TRUE(view.GetViewManager()->IsGridVisible());
    EXPECT_TRUE(view.IsCoordinateSystemShown());
}

TEST_F(View3DTest, ModelImageExportWithoutAWindowLeavesNone)
{
    // The starting point of the test: with no frame open, the export has to provide its own view
    // and take it down again.
    EXPECT_EQ(Editor().GetFrameCount(), 0u);
    AString error;
    EXPECT_TRUE(Editor().ExportModelImage(PathOf("alone.png"), 120, 90, false, false, &error)) << error.ToUtf8();
    EXPECT_EQ(Editor().GetFrameCount(), 0u);
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_TRUE(ReadPng((m_folder / "alone.png").string(), width, height, rows));
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 90);
}

TEST_F(View3DTest, ScriptsSavePicturesAndTheLineIsRecorded)
{
    using namespace scripttest;
    IDispatch* object = Editor().CreateScriptingObject(nullptr);
    ASSERT_TRUE(object);
    CCommandExecutor& executor = m_design->GetExecutor();
    // Compared after the call, since taking a picture must be recorded in the script but must not
    // be something to undo.
    const size_t undo = executor.GetUndoCount();
    const AString path = PathOf("script.png");
    // The two switches are spelled in different letter case on purpose; the recorded line must
    // show both as "False". Each call gets a newly built list.
    auto switches = [] {
        return A({S(L"NAME:SaveImageParams"), S(L"ShowAxis:="), S(L"false"), S(L"ShowGrid:="), S(L"FALSE")});
    };
    CallResult r = Call(object, L"ExportModelImageToFile", {S(path), I(200), I(150), switches()});
    EXPECT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_TRUE(ReadPng(path.ToUtf8(), width, height, rows));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    EXPECT_EQ(executor.GetUndoCount(), undo) << "a picture is no undo step";
    ASSERT_FALSE(executor.GetScriptLines().empty());
    const AString line = executor.GetScriptLines().back();
    // The path, width and height are recorded as one-element lists although they were passed as
    // plain values. The named switches keep their list form.
    EXPECT_EQ(line, L"oEditor.ExportModelImageToFile([\"" + path + L"\"], [200], [150], [\"NAME:SaveImageParams\", "
                    L"\"ShowAxis:=\", \"False\", \"ShowGrid:=\", \"False\"])");
    // The recorded form (values in one-element lists) runs again.
    std::filesystem::remove(path.ToUtf8());
    CallResult again = Call(object, L"ExportModelImageToFile", {A({S(path)}), A({I(200)}), A({I(150)}), switches()});
    EXPECT_EQ(again.hr, S_OK) << AString(again.description).ToUtf8();
    // The file was removed before the second call, so its presence shows that the recorded form
    // wrote it again.
    EXPECT_TRUE(std::filesystem::is_regular_file(path.ToUtf8()));

    // Counted after both good calls, so the refusals below are measured against a fixed number.
    const size_t lines = executor.GetScriptLines().size();
    // The codes tell two failures apart: 515 where an argument itself is unusable (negative, not a
    // number, too large), and 514 where the arguments are fine but the picture cannot be written.
    EXPECT_EQ(Call(object, L"ExportModelImageToFile", {S(path), I(-1), I(150), switches()}).code, 515);
    EXPECT_EQ(Call(object, L"ExportModelImageToFile", {S(path), S(L"wide"), I(150), switches()}).code, 515);
    // Too large a picture is refused before any window is sized for it.
    EXPECT_EQ(Call(object, L"ExportModelImageToFile", {S(path), I(100000), I(100000), switches()}).code, 515);
    // Just 200000 pixels, fewer than the 640 x 480 = 307200 of an ordinary view, yet refused: a
    // long side is enough, whatever the area.
    EXPECT_EQ(Call(object, L"ExportModelImageToFile", {S(path), I(20000), I(10), switches()}).code, 515);
    // Both sides are the largest 32-bit int, so their product does not fit an int. A size check
    // that multiplied them in 32 bits could not be relied on to refuse this.
    EXPECT_EQ(Call(object, L"ExportModelImageToFile", {S(path), I(2147483647), I(2147483647), switches()}).code, 515);
    std::ofstream(m_folder / "file.txt") << "x";
    EXPECT_EQ(Call(object, L"ExportModelImageToFile", {S(PathOf("file.txt/p.png")), I(20), I(20), switches()}).code,
              514);
    EXPECT_EQ(executor.GetScriptLines().size(), lines) << "a failed picture records nothing";
    // Gives up the reference that CreateScriptingObject handed to the test.
    object->Release();
}

TEST_F(View3DTest, TheViewSavesOnlyPictureTypes)
{
    CSolidraView& view = OpenView();
    CCommandExecutor& executor = m_design->GetExecutor();
    const size_t lines = executor.GetScriptLines().size();
    // Type 79 is among the model export types, not a picture type, so it is turned down here and
    // leaves no script line.
    EXPECT_FALSE(view.OnSaveImage((m_folder / "model.step").string(), 79));
    EXPECT_EQ(executor.GetScriptLines().size(), lines);
    EXPECT_TRUE(view.OnSaveImage((m_folder / "view.png").string(), BasicDocBased3DView::kImagePng));
    EXPECT_EQ(executor.GetScriptLines().size(), lines + 1);
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_TRUE(ReadPng((m_folder / "view.png").string(), width, height, rows));
    EXPECT_EQ(width, 640) << "the view's own size";
    EXPECT_EQ(height, 480);
}

// An animation over h = 2, 5 and 8 mm: each picture is the picture of the
// design regenerated at that value, byte for byte, and the animation leaves
// the design and its geometry instances as they were.
TEST_F(View3DTest, AnimationFramesArePicturesOfTheRegeneratedDesign)
{
    // The variable must exist before the post, whose height refers to it.
    ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    // The post starts at x = 12, clear of the block that ends at x = 10, so changes of its height
    // show beside the block.
    IPart* post = MakeBox(m_design, L"Post", Mm(12), Mm(0), Mm(0), Mm(4), Mm(4), Value(L"h", Units::kMillimeter));
    ASSERT_TRUE(post);
    // A selected face and edge of the post are drawn in every frame too.
    std::vector<FaceHandle> faces;
    std::vector<EdgeHandle> edges;
    post->GetCurrentBody()->GetFaceHandles(faces);
    post->GetCurrentBody()->GetEdgeHandles(edges);
    // Needed before the loop, because back() on an empty vector is undefined.
    ASSERT_FALSE(faces.empty() || edges.empty());
    for (const auto& drawing : HubOf(m_design).GetDataManager()->GetPartDrawings())
        if (drawing->GetPartID() == post->GetID()) {
            // The selection is set before any picture is taken, so the frames and the pictures
            // they are compared with carry the same marks.
            drawing->AddSelectedFace(faces.back()->GetID());
            drawing->AddSelectedEdge(edges.back()->GetID());
        }
    CSolidraView& view = OpenPlainView();
    // Settles the camera once. Byte equality between the pictures holds only while nobody moves it
    // afterwards.
    view.FitAll();
    CGeometryManager* geometry = HubOf(m_design).GetGeometryManager();
    const size_t instances = geometry->GetInstanceCount();
    const std::string stored = StoredDesign(m_design);
    ASSERT_TRUE(view.SaveImage((m_folder / "before.png").string(), BasicDocBased3DView::kImagePng, 0, 0));

    const std::vector<const wchar_t*> values = {L"2mm", L"5mm", L"8mm"};
    std::vector<VariableValues> variations;
    std::vector<std::string> frames, regenerated;
    for (const wchar_t* value : values) {
        // Works on a copy of the design's current values and replaces h in the copy, so the design
        // itself keeps 3 mm while the variations are built.
        VariableValues variation = *geometry->GetMainVariableValues();
        ASSERT_TRUE(variation.SetValue(L"h", Value(value, Units::kMillimeter)));
        variations.push_back(variation);
        frames.push_back((m_folder / ("frame-" + AString(value).ToUtf8() + ".png")).string());
    }
    std::string error;
    ASSERT_TRUE(view.SaveAnimationImages(L"h", variations, frames, &error)) << error;
    EXPECT_EQ(geometry->GetInstanceCount(), instances) << "the instances made for frames go again";
    EXPECT_EQ(StoredDesign(m_design), stored);
    ASSERT_TRUE(view.SaveImage((m_folder / "after.png").string(), BasicDocBased3DView::kImagePng, 0, 0));
    // The same call before and after the animation must give the same file, which shows that the
    // view is back to drawing the design and not the last frame.
    EXPECT_EQ(ReadFile(PathOf("after.png")), ReadFile(PathOf("before.png")));

    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(AString(values[i]).ToUtf8());
        // Now the design itself is changed, which is why this loop comes after the checks that the
        // animation left it alone.
        ASSERT_TRUE(m_design->SetVariable(L"h", Value(values[i], Units::kMillimeter)));
        const std::string path = (m_folder / ("design-" + std::to_string(i) + ".png")).string();
        ASSERT_TRUE(view.SaveImage(path, BasicDocBased3DView::kImagePng, 0, 0));
        const std::string frame = ReadFile(AString::FromUtf8(frames[i]));
        // Keeps two empty reads from passing as equal pictures.
        EXPECT_FALSE(frame.empty());
        EXPECT_EQ(frame, ReadFile(AString::FromUtf8(path)));
    }
    // The frames for 2 mm and 8 mm must differ; otherwise the comparisons above would also pass
    // for pictures that ignore h.
    EXPECT_NE(ReadFile(AString::FromUtf8(frames[0])), ReadFile(AString::FromUtf8(frames[2])));

    // One path per variation.
    EXPECT_FALSE(view.SaveAnimationImages(L"h", variations, {frames[0]}, &error));
    // Three variations with a single path are refused, with a message.
    EXPECT_FALSE(error.empty());
}

// The view's own animation of h = 3mm (a 4 x 4 x h post beside the block):
// the frames are the post at each value of the sweep, shown one at a time,
// and neither showing nor stopping them changes the design.
class ViewAnimationTest : public View3DTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it makes the design that the variable and the post are
        // added to.
        View3DTest::SetUp();
        ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
        m_post = MakeBox(m_design, L"Post", Mm(12), Mm(0), Mm(0), Mm(4), Mm(4), Value(L"h", Units::kMillimeter));
        ASSERT_TRUE(m_post);
        // Kept as a pointer because the view is opened here but used by every test of this
        // fixture.
        m_view = &OpenPlainView();
        m_view->FitAll();
        m_geometry = HubOf(m_design).GetGeometryManager();
        // The three reference values are taken last, once the post, the window and the fit are
        // done, so that any later difference comes from an animation.
        m_instances = m_geometry->GetInstanceCount();
        m_stored = StoredDesign(m_design);
        m_before = Colors(m_view->GetPicture());
    }
    // Returns a pointer into the data manager's list, valid as long as the drawing exists there.
    // It is null once the part is gone, which the undo test relies on.
    CSolidraDrawing* DrawingOf(int partID)
    {
        for (const auto& drawing : HubOf(m_design).GetDataManager()->GetPartDrawings())
            if (drawing->GetPartID() == partID)
                return drawing.get();
        return nullptr;
    }
    // Copies the pixels, since the view may reuse its picture for the next drawing.
    static std::vector<uint32_t> Colors(drellix::Rasterizer& picture)
    {
        return {picture.Colors().begin(), picture.Colors().end()};
    }
    // The design, its geometry instances and the view's picture are as they
    // were before the animation.
    void ExpectDesignAsItWas()
    {
        EXPECT_FALSE(m_view->IsAnimating());
        // Holds only while a test leaves the design in the state of SetUp. A test that adds a part
        // must keep its own reference picture instead.
        EXPECT_EQ(StoredDesign(m_design), m_stored);
        EXPECT_EQ(m_geometry->GetInstanceCount(), m_instances);
        EXPECT_EQ(m_geometry->GetMainVariableValues()->FindValue(L"h")->GetValueText(), L"3mm");
        EXPECT_EQ(Colors(m_view->GetPicture()), m_before) << "the view shows the design again";
    }

    IPart* m_post = nullptr;
    CSolidraView* m_view = nullptr;
    CGeometryManager* m_geometry = nullptr;
    size_t m_instances = 0;
    std::string m_stored;
    std::vector<uint32_t> m_before;
};

TEST_F(ViewAnimationTest, FramesFollowTheSweepAndTheDesignStaysAsItWas)
{
    std::string error;
    // Start and stop are both included, so five frames from 1 to 5 mm lie (5 - 1) / (5 - 1) = 1 mm
    // apart.
    ASSERT_TRUE(m_view->Animate(L"h", Value(L"1mm", Units::kMillimeter), Value(L"5mm", Units::kMillimeter), 5, &error))
        << error;
    ASSERT_TRUE(m_view->IsAnimating());
    ASSERT_EQ(m_view->GetAnimationFrameCount(), 5);
    // Starting shows the first frame by itself, without a call of StepAnimation.
    EXPECT_EQ(m_view->GetCurrentFrame(), 0);
    EXPECT_EQ(StoredDesign(m_design), m_stored) << "frames leave the design's text alone";

    // The post's volume in each frame, in order: 4 x 4 x 1, 2, ... 5 mm.
    CSolidraDrawing* post = DrawingOf(m_post->GetID());
    ASSERT_TRUE(post);
    std::vector<std::vector<uint32_t>> pictures;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        double low[3], high[3];
        // Asks for the box of frame i by its number, before the view steps to that frame, so it
        // does not depend on which frame is shown.
        ASSERT_TRUE(m_view->GetAnimationFrameBox(post, i, low, high));
        // The post is a plain box, so its bounding box has its volume: 4 x 4 x (i + 1), which is
        // 16 for the first frame and 80 for the last.
        EXPECT_NEAR((high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]), 16.0 * (i + 1), 1e-3);
        // Frame 0 is already showing, so the first pass does not step. Stepping there too would
        // put the view one frame ahead of i.
        ASSERT_TRUE(i == 0 || m_view->StepAnimation());
        EXPECT_EQ(m_view->GetCurrentFrame(), i);
        pictures.push_back(Colors(m_view->GetPicture()));
        if (i > 0) {
            EXPECT_NE(pictures[i], pictures[i - 1]) << "each frame shows the post at its height";
        }
    }
    // Frame 2 has h = 1 + 2 x 1 = 3 mm, the design's own value, so its pixels must equal those of
    // the design.
    EXPECT_EQ(pictures[2], m_before) << "the middle frame is h = 3mm";
    ASSERT_TRUE(m_view->StepAnimation());
    EXPECT_EQ(m_view->GetCurrentFrame(), 0) << "after the last frame the first";
    // The second round must show the same pixels as the first.
    EXPECT_EQ(Colors(m_view->GetPicture()), pictures[0]);
    // Five frames are numbered 0 to 4, so 5 is out of range and refused.
    EXPECT_FALSE(m_view->RefreshAnimation(5));

    Command(*m_view, kStopAnimation);
    ExpectDesignAsItWas();
}

// The menu command takes the post's default sweep, half to one and a half
// times h in 15 steps; Escape stops it after a few frames.
TEST_F(ViewAnimationTest, MenuCommandAnimatesTheDefaultSweepAndEscapeStops)
{
    AString variable;
    VariableInfo sweep;
    ASSERT_TRUE(m_view->GetDefaultAnimationSweep(variable, sweep));
    EXPECT_EQ(variable, L"h");
    // Half of 3 mm is 1.5 mm, and one and a half times 3 mm is 4.5 mm.
    EXPECT_EQ(sweep.m_low.GetValueText(), L"1.5mm");
    EXPECT_EQ(sweep.m_high.GetValueText(), L"4.5mm");
    EXPECT_EQ(sweep.m_steps, 15);

    Command(*m_view, kAnimate);
    ASSERT_TRUE(m_view->IsAnimating());
    EXPECT_EQ(m_view->GetAnimationFrameCount(), 15);
    EXPECT_NE(Colors(m_view->GetPicture()), m_before) << "the first frame is the post at 1.5mm";
    // Two steps take it off the first frame, so that Escape is tried in the middle of a sweep.
    m_view->StepAnimation();
    m_view->StepAnimation();
    EXPECT_GT(m_geometry->GetInstanceCount(), 0u);
    Send(*m_view, winsys::Event::Key(nullptr, VK_ESCAPE));
    ExpectDesignAsItWas();
    // Once stopped, a second animation starts afresh.
    Command(*m_view, kAnimate);
    // Shows that stopping left nothing behind that would block a new start; a second animation is
    // refused while one still runs.
    EXPECT_TRUE(m_view->IsAnimating());
    Command(*m_view, kStopAnimation);
    ExpectDesignAsItWas();
}

TEST_F(ViewAnimationTest, RefusedSweepsLeaveTheViewAlone)
{
    const Value one(L"1mm", Units::kMillimeter), five(L"5mm", Units::kMillimeter);
    // Each row breaks one rule and is otherwise a usable sweep up to 5 mm, so its refusal comes
    // from that rule.
    struct Case {
        const wchar_t* variable;
        Value start;
        int steps;
    } cases[] = {
        {L"w", one, 5},                                // no such variable
        {L"h", one, 0},                                // no step
        {L"h", Value(L"1", Units::kNoUnits), 5},       // a number for a length
        {L"h", Value(L"45deg", Units::kDegree), 5},    // an angle for a length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AString(c.variable).ToUtf8() + " " + c.start.GetValueText().ToUtf8());
        std::string error;
        EXPECT_FALSE(m_view->Animate(c.variable, c.start, five, c.steps, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(m_view->IsAnimating());
    }
    // A single step is the smallest sweep allowed, next to the zero refused above. The error
    // argument may be left out.
    ASSERT_TRUE(m_view->Animate(L"h", one, five, 1));
    std::string error;
    EXPECT_FALSE(m_view->Animate(L"h", one, five, 3, &error)) << "one animation at a time";
    // Still one frame and not three, so the refused call did not replace the running animation.
    EXPECT_EQ(m_view->GetAnimationFrameCount(), 1);
    m_view->EndAnimation();
    ExpectDesignAsItWas();
}

// A covered rectangle of width h in the XY modeller: each frame is the sheet
// at its own width, and drawing the frames reads no body of the instances
// made for them, which are gone by then.
TEST_F(ViewAnimationTest, SheetFramesInThePlaneModellerHaveTheirOwnWidths)
{
    // Set before the shape is made, so that the rectangle is built in the plane modeller.
    m_geometry->SetModelerType(0);
    IPart* patch = MakeShape(m_design, L"Patch", [](CGeometryManager& m, int u) {
        CRectangleParameters p(&m, u);
        // The sheet starts at x = -20 and is h wide and 2 mm high, so even at 5 mm it ends at x =
        // -15, well away from the block.
        p.SetValues(Mm(-20), Mm(0), Mm(0), Value(L"h", Units::kMillimeter), Mm(2), 2);
        return m.GetGeomOperationsManager()->CreateRectangle(p);
    });
    ASSERT_TRUE(patch);
    CSolidraDrawing* drawing = DrawingOf(patch->GetID());
    ASSERT_TRUE(drawing);
    // A reference picture of its own, because m_before was taken before the sheet existed. For the
    // same reason the test cannot end with ExpectDesignAsItWas.
    const std::vector<uint32_t> design = Colors(m_view->GetPicture());
    std::string error;
    ASSERT_TRUE(m_view->Animate(L"h", Value(L"1mm", Units::kMillimeter), Value(L"5mm", Units::kMillimeter), 3, &error))
        << error;
    std::vector<std::vector<uint32_t>> pictures;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        double low[3], high[3];
        ASSERT_TRUE(m_view->GetAnimationFrameBox(drawing, i, low, high));
        // Three frames from 1 to 5 mm are 2 mm apart, so the widths are 1, 3 and 5, or 1 + 2i.
        EXPECT_NEAR(high[0] - low[0], 1.0 + 2 * i, 1e-6) << "the sheet regenerated at h";
        EXPECT_NEAR(high[1] - low[1], 2.0, 1e-6);
        ASSERT_TRUE(i == 0 || m_view->StepAnimation());
        pictures.push_back(Colors(m_view->GetPicture()));
    }
    EXPECT_NE(pictures[0], pictures[2]);
    // The middle of three frames is 3 mm, the design's own value.
    EXPECT_EQ(pictures[1], design) << "the middle frame is h = 3mm";
    ASSERT_TRUE(m_view->StepAnimation());
    EXPECT_EQ(Colors(m_view->GetPicture()), pictures[0]);
    m_view->EndAnimation();
    EXPECT_EQ(Colors(m_view->GetPicture()), design);
}

// Edit > Undo while the view animates takes the post away: the animation
// ends before its drawing goes, and redo brings the design's picture back.
TEST_F(ViewAnimationTest, UndoWhileAnimatingEndsTheAnimationFirst)
{
    // Noted now, because after the undo the part may no longer be asked for its ID.
    const int postID = m_post->GetID();
    ASSERT_TRUE(m_view->Animate(L"h", Value(L"1mm", Units::kMillimeter), Value(L"5mm", Units::kMillimeter), 3));
    // Steps past the first frame, so the undo meets an animation that is under way.
    ASSERT_TRUE(m_view->StepAnimation());
    CCommandExecutor& executor = m_design->GetExecutor();
    // Making the post was the last undoable change in SetUp, so one undo removes it.
    ASSERT_TRUE(executor.Undo());
    ASSERT_EQ(DrawingOf(postID), nullptr) << "the undo took the post";
    EXPECT_FALSE(m_view->IsAnimating());
    EXPECT_FALSE(m_view->StepAnimation());
    // Ending twice is harmless: with nothing running, it answers false and leaves the view as it
    // is.
    EXPECT_FALSE(m_view->EndAnimation());
    EXPECT_EQ(m_geometry->GetInstanceCount(), m_instances);
    // The picture is that of the design without the post, so it must differ from the reference
    // taken with it.
    EXPECT_NE(Colors(m_view->GetPicture()), m_before);
    ASSERT_TRUE(executor.Redo());
    EXPECT_EQ(Colors(m_view->GetPicture()), m_before);
    // The view must be able to animate again after the undo cut the last animation short and redo
    // brought the post back.
    EXPECT_TRUE(m_view->Animate(L"h", Value(L"1mm", Units::kMillimeter), Value(L"5mm", Units::kMillimeter), 2));
    m_view->EndAnimation();
    ExpectDesignAsItWas();
}

// The script method runs the same animation in the window and writes its
// frames; its recorded line runs again; bad setups are refused and record
// nothing.
TEST_F(ViewAnimationTest, ScriptsAnimateAndWriteEachFrame)
{
    using namespace scripttest;
    IDispatch* object = Editor().CreateScriptingObject(nullptr);
    ASSERT_TRUE(object);
    CCommandExecutor& executor = m_design->GetExecutor();
    const size_t undo = executor.GetUndoCount();
    // Written at h = 3 mm, to be compared with the file of the middle frame below.
    ASSERT_TRUE(m_view->SaveImage(PathOf("before.png").ToUtf8(), BasicDocBased3DView::kImagePng, 0, 0));
    // Builds the complete argument, with the start and stop fixed at 1 and 5 mm. The steps are
    // passed in as a ready value, so a test can vary them.
    auto setup = [](const wchar_t* variable, VARIANT steps, const AString& folder) {
        return A({S(L"NAME:AnimationSetup"), S(L"Variable:="), S(variable), S(L"Start:="), S(L"1mm"), S(L"Stop:="),
                  S(L"5mm"), S(L"Steps:="), steps, S(L"ImageFolder:="), S(folder)});
    };
    const AString folder = PathOf("");
    CallResult r = Call(object, L"AnimateVariable", {setup(L"h", I(5), folder)});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    // The call has played the frames and ended the animation by the time it returns, so the window
    // is free again at once.
    EXPECT_FALSE(m_view->IsAnimating());
    ExpectDesignAsItWas();
    EXPECT_EQ(executor.GetUndoCount(), undo) << "an animation is no undo step";
    // File numbers start at 1 but the vector at 0: frames[2] is frame-3.png, which has h = 3 mm.
    std::vector<std::string> frames;
    for (int i = 1; i <= 5; ++i)
        frames.push_back(ReadFile(PathOf("frame-" + std::to_string(i) + ".png")));
    EXPECT_EQ(frames[2], ReadFile(PathOf("before.png"))) << "frame 3 is h = 3mm";
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_NE(frames[i], frames[i - 1]);

    ASSERT_FALSE(executor.GetScriptLines().empty());
    const AString line = executor.GetScriptLines().back();
    EXPECT_EQ(line, L"oEditor.AnimateVariable([\"NAME:AnimationSetup\", \"Variable:=\", \"h\", \"Start:=\", "
                    L"\"1mm\", \"Stop:=\", \"5mm\", \"Steps:=\", 5, \"ImageFolder:=\", \"" + folder + L"\"])");
    // A file from the first run is still there, so it is removed before the second run to show
    // whether that one writes it again.
    std::filesystem::remove(PathOf("frame-1.png").ToUtf8());
    EXPECT_EQ(Call(object, L"AnimateVariable", {setup(L"h", I(5), AString())}).hr, S_OK);
    EXPECT_FALSE(std::filesystem::exists(PathOf("frame-1.png").ToUtf8())) << "no folder, no pictures";

    // Counted after the second good run, so any line of its own is already in the number.
    const size_t lines = executor.GetScriptLines().size();
    // As with pictures, 515 stands for a setup that is wrong in itself (no steps, missing
    // entries), and 514 for one that is well formed but cannot be carried out: an unknown
    // variable, or a folder that is a file.
    EXPECT_EQ(Call(object, L"AnimateVariable", {setup(L"w", I(5), folder)}).code, 514);
    EXPECT_EQ(Call(object, L"AnimateVariable", {setup(L"h", I(0), folder)}).code, 515);
    EXPECT_EQ(Call(object, L"AnimateVariable", {A({S(L"NAME:AnimationSetup"), S(L"Variable:="), S(L"h")})}).code,
              515);
    std::ofstream(m_folder / "file.txt") << "x";
    EXPECT_EQ(Call(object, L"AnimateVariable", {setup(L"h", I(2), PathOf("file.txt"))}).code, 514);
    EXPECT_EQ(executor.GetScriptLines().size(), lines) << "a refused animation records nothing";
    ExpectDesignAsItWas();
    object->Release();
}

// Default sweeps of a part drawing: the part's variables each from half to
// one and a half times the value given (or its own), without replacing a
// sweep already there; a part that uses no variable is not animatable.
TEST_F(ViewAnimationTest, DefaultSweepsOfAPart)
{
    CSolidraDrawing* post = DrawingOf(m_post->GetID());
    ASSERT_TRUE(post && post->GetAnimatable());
    ASSERT_EQ(post->GetAnimatableVariables().size(), 1u);
    // The sweeps and values are keyed by this pointer, not by the variable's name.
    Variable* h = post->GetAnimatableVariables().front();
    EXPECT_EQ(h->GetName(), L"h");
    for (const auto& drawing : HubOf(m_design).GetDataManager()->GetPartDrawings())
        if (drawing->GetPartID() != m_post->GetID()) {
            EXPECT_FALSE(drawing->GetAnimatable()) << "the block uses no variable";
        }

    struct Case {
        const wchar_t* value;
        const wchar_t* low;
        // The low end is half the value and the high end one and a half times it, without sorting.
        // For -4 mm that gives -2 mm as low and -6 mm as high, so low may be the larger number.
        // Zero gives a sweep that stands still.
        const wchar_t* high;
    } cases[] = {{L"2mm", L"1mm", L"3mm"}, {L"0mm", L"0mm", L"0mm"}, {L"-4mm", L"-2mm", L"-6mm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(AString(c.value).ToUtf8());
        VariableValues values;
        values.SetValue(h, Value(c.value, Units::kMillimeter));
        VariableInfoMap sweeps;
        post->GetViewAnimationSweeps(values, sweeps, nullptr);
        // Checked first, because sweeps[h] would insert an empty entry if there were none.
        ASSERT_EQ(sweeps.count(h), 1u);
        EXPECT_EQ(sweeps[h].m_low.GetValueText(), c.low);
        EXPECT_EQ(sweeps[h].m_high.GetValueText(), c.high);
        EXPECT_EQ(sweeps[h].m_steps, 15);
        EXPECT_TRUE(sweeps[h].m_sweepable);
        EXPECT_FALSE(sweeps[h].m_readOnly);
    }
    // Without a value given, around the variable's own; a sweep already in
    // the map stays.
    VariableInfoMap sweeps;
    post->GetViewAnimationSweeps(VariableValues(), sweeps, nullptr);
    // Empty values give no value for h, so its own 3 mm is used and the high end is 4.5 mm.
    EXPECT_EQ(sweeps[h].m_high.GetValueText(), L"4.5mm");
    sweeps[h] = VariableInfo(true, false, Value(L"7mm", Units::kMillimeter), Value(L"9mm", Units::kMillimeter), 3);
    // The values passed here would give 1.5 to 4.5 mm in 15 steps, so finding 7 mm and 3 steps
    // shows that the existing entry was kept.
    post->GetViewAnimationSweeps(*m_geometry->GetMainVariableValues(), sweeps, nullptr);
    EXPECT_EQ(sweeps[h].m_low.GetValueText(), L"7mm");
    EXPECT_EQ(sweeps[h].m_steps, 3);
}

TEST_F(View3DTest, ModelExportByFileType)
{
    CSolidraView& view = OpenView();
    std::vector<int> types;
    // The list depends on the design as it is now: type 58 joins it when a layout writer is set,
    // between 83 and 175, and is asked for again below for that reason.
    view.GetExportFileTypes(types);
    EXPECT_EQ(types, (std::vector<int>{79, 19, 55, 80, 100, 86, 83, 175, 176, 196, 197}))
        << "layout files only with the design's writer";
    m_design->SetLayoutWriter([](IGeometryManager*, int, const AString&) { return false; });
    types.clear();
    view.GetExportFileTypes(types);
    EXPECT_EQ(types, (std::vector<int>{79, 19, 55, 80, 100, 86, 83, 58, 175, 176, 196, 197}));
    // Takes the writer away again, so the export of type 58 further down is tried without one.
    m_design->SetLayoutWriter(nullptr);
    // The host's save dialog offers the types that have an extension.
    const AString filter = view.GetExportFileFilter();
    for (const wchar_t* pattern : {L"|*.brep|", L"|*.bbrep|", L"|*.brepz|", L"|*.stl|", L"|*.3mf|"})
        EXPECT_NE(filter.find(pattern), AString::npos) << filter.ToUtf8();
    const auto versions = CSolidraView::GetOfferedVersions(80);
    // The versions run from the newest to the oldest. From 19.0 down to 2.0 there are 18 whole
    // versions; without 9.0 that leaves 17.
    ASSERT_EQ(versions.size(), 17u);
    EXPECT_EQ(versions.front(), std::make_pair(19, 0));
    EXPECT_EQ(versions.back(), std::make_pair(2, 0));
    EXPECT_EQ(std::count(versions.begin(), versions.end(), std::make_pair(9, 0)), 0);
    EXPECT_TRUE(CSolidraView::GetOfferedVersions(19).empty());

    CCommandExecutor& executor = m_design->GetExecutor();
    int asked = 0;
    // Stands in for the version dialog: it counts the question and answers false, which cancels
    // the export.
    view.SetVersionChooser([&](int, const std::vector<std::pair<int, int>>&, int&, int&) { return ++asked, false; });
    const size_t lines = executor.GetScriptLines().size();
    // A cancelled version choice and the host's own type write nothing.
    EXPECT_FALSE(view.CustomDoExportFile(PathOf("model.brep"), 80));
    EXPECT_FALSE(view.CustomDoExportFile(PathOf("model.x"), 58));
    // Two exports were tried but one question asked, so type 58 was refused before a version came
    // up.
    EXPECT_EQ(asked, 1) << "type 58 asks for no version";
    EXPECT_EQ(executor.GetScriptLines().size(), lines);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "model.brep"));

    // Without a chooser of its own the view asks with the "Select Version"
    // dialog: Cancel writes nothing, OK exports with the chosen version.
    view.SetVersionChooser({});
    // Declared before the exports, since the version dialog runs inside ExportModel and takes its
    // answer from this queue.
    winsys::CQueuedAnswerProvider answers;
    winsys::ScopedAnswerProvider scoped(&answers);
    std::wstring label;
    size_t items = 0;
    answers.QueueDialogAnswer([&](winsys::Window& d) {
        // Copied out while the dialog is open; its controls are not there to be read once the
        // export has returned.
        label = d.FindChild(IDC_VERSION_LABEL)->GetText();
        items = d.FindChild(IDC_VERSION_LIST)->GetItems().size();
        winsys::EventQueue::Post(winsys::Event::Command(&d, IDCANCEL, BN_CLICKED));
    });
    AString error;
    EXPECT_FALSE(view.ExportModel(PathOf("model.brepz"), error));
    EXPECT_TRUE(error.empty()) << "a cancelled export says nothing";
    EXPECT_EQ(label, L"ACIS SAB Version:");
    EXPECT_EQ(items, 17u);
    EXPECT_EQ(executor.GetScriptLines().size(), lines);
    answers.QueueDialogAnswer([&](winsys::Window& d) {
        winsys::Window* list = d.FindChild(IDC_VERSION_LIST);
        // The list entry is picked by its text, and the click on OK is posted after it, so the
        // choice is in place when the dialog closes.
        winsys::EventQueue::Post(winsys::Event::Select(list, list->FindItem(L"7.0")));
        winsys::EventQueue::Post(winsys::Event::Command(&d, IDOK, BN_CLICKED));
    });
    EXPECT_TRUE(view.ExportModel(PathOf("model.bbrep"), error)) << error.ToUtf8();
    // Exactly one more line, although several exports were tried: the refused and cancelled ones
    // recorded nothing.
    ASSERT_EQ(executor.GetScriptLines().size(), lines + 1) << "the export ran";
    // An extension the view does not write is refused in words; nothing runs.
    EXPECT_FALSE(view.ExportModel(PathOf("model.txt"), error));
    EXPECT_NE(error.find(L"\".txt\""), AString::npos) << error.ToUtf8();
    EXPECT_FALSE(view.ExportModel(PathOf("model"), error));
    EXPECT_NE(error.find(L"no extension"), AString::npos) << error.ToUtf8();
    EXPECT_EQ(executor.GetScriptLines().size(), lines + 1);
    // The two refused names added no line, so the last one is still that of the binary export. It
    // must carry the chosen 7.0 split into a major and a minor number.
    const AString line = executor.GetScriptLines().back();
    EXPECT_NE(line.find(L"\"Major Version:=\", 7, \"Minor Version:=\", 0"), AString::npos) << line.ToUtf8();
}

TEST_F(View3DTest, ImageSwitchesReadAndRecord)
{
    for (const wchar_t* text : {L"true", L"TRUE", L"True"})
        EXPECT_EQ(SaveImageSwitchFromText(text), CSolidraSaveImageParams::kOn) << AString(text).ToUtf8();
    EXPECT_EQ(SaveImageSwitchFromText(L"false"), CSolidraSaveImageParams::kOff);
    // "Default" means neither on nor off: the view keeps its own setting.
    EXPECT_EQ(SaveImageSwitchFromText(L"Default"), CSolidraSaveImageParams::kAsIs);

    // The command is not run here. It is built with an empty context just to see how it describes
    // its arguments.
    CExportModelImageToFileCmd command(TarvexCommandContext(nullptr, nullptr, nullptr), &Editor(), L"/tmp/x.png", 64,
                                       48, m_instance);
    command.SetSaveImageParams(CSolidraSaveImageParams(CSolidraSaveImageParams::kOff, CSolidraSaveImageParams::kAsIs));
    std::vector<ScriptArgInfo> arguments;
    command.GetScriptArguments(arguments);
    // Path, width, height and the switches, in the order in which the script method takes them.
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[3].GetName(), AString(L"SaveImageParams"));
    const CSolidraSaveImageParams back = SaveImageParamsFromScriptArgument(arguments[3]);
    EXPECT_EQ(back.GetShowAxis(), CSolidraSaveImageParams::kOff);
    EXPECT_EQ(back.GetShowGrid(), CSolidraSaveImageParams::kAsIs);
    const auto& elements = arguments[3].GetElements();
    ASSERT_EQ(elements.size(), 4u);
    // Names and values alternate in the list, so the values sit at the odd places: 1 for the axes
    // and 3 for the grid.
    EXPECT_EQ(std::get<AString>(elements[1]), AString(L"False"));
    EXPECT_EQ(std::get<AString>(elements[3]), AString(L"Default"));

    // A list without "ShowAxis" leaves the axes as the view has them.
    ScriptArgInfo gridOnly(ScriptArgInfo::kElements, L"SaveImageParams");
    // The name carries its ":=" as in a script line, and the value must follow directly as the
    // next element.
    gridOnly.AddElement(L"ShowGrid:=");
    gridOnly.AddElement(L"True");
    const CSolidraSaveImageParams partial = SaveImageParamsFromScriptArgument(gridOnly);
    EXPECT_EQ(partial.GetShowAxis(), CSolidraSaveImageParams::kAsIs);
    EXPECT_EQ(partial.GetShowGrid(), CSolidraSaveImageParams::kOn);
}

// The colour to draw is chosen so that combining it with the background by exclusive or gives the
// colour asked for.
TEST_F(View3DTest, ViewManagerXORColour)
{
    CSolidraView& view = OpenView();
    CSolidraViewManager& manager = *view.GetViewManager();
    const float black[3] = {0, 0, 0}, white[3] = {1, 1, 1}, teal[3] = {0, 0.5f, 0.5f};
    float drawn[3];
    manager.SetBackground(true, black, black);
    // Over black the colour is its own answer, as x xor 0 is x: white stays white.
    manager.GetXORColor(white, drawn);
    EXPECT_EQ(drawn[0], 1.0f);
    EXPECT_EQ(drawn[2], 1.0f);
    manager.SetBackground(true, teal, teal);
    // Asking for the background's own colour gives black, as x xor x is 0, so drawing it changes
    // nothing on the screen.
    manager.GetXORColor(teal, drawn);
    EXPECT_EQ(drawn[0], 0.0f);
    EXPECT_EQ(drawn[1], 0.0f);
    EXPECT_EQ(drawn[2], 0.0f);
}
} // namespace
