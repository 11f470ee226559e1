// Interactive modelling through an opened design window on the real kernel:
// window-system events on the 3D view reach the running GUI operation, the
// coordinate bar hands its point to it, and without an operation a click
// picks and selects.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "ViewTestSupport.h"
#include "drellix/Rasterizer.h"
#include "geometrycore/Part.h"
#include "geomkernel/EntityIDList.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/BoxGUIOperation.h"
#include "solidra/CoordinateBar.h"
#include "solidra/CoordinateBarCompanion.h"
#include "solidra/GUIOperationView.h"
#include "solidra/Position3D.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"
#include "ventari/ScriptArgInfo.h"
#include "winsys/Events.h"
#include "winsys/Window.h"

using namespace scripttest;

namespace {
constexpr int kLeftButtonOfView = 1;
constexpr int kEscapeOnView = 0x1B;

class ViewInteractionTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        CSolidraView::ResetLastCountedPoint();
        CSolidraPreferences::GetInstance().SetMousePixels(1);
        OpenDesign();
    }
    void TearDown() override
    {
        CloseDesign();
        ShellTest::TearDown();
    }
    void OpenDesign()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
    }
    void CloseDesign()
    {
        m_bar = nullptr;
        if (m_object)
            m_object->Release();
        m_object = nullptr;
        if (m_design)
            Project().CloseDesign(m_design);
        m_design = nullptr;
        m_view = nullptr;
    }
    // The design's window, activated, looking down on the XY plane with
    // 24 pixels a millimetre and a 1mm grid; the coordinate bar made in the
    // desktop's status bar and joined to the GUI manager.
    void OpenWindow()
    {
        m_view = viewtest::OpenTopViewWindow(EditorOf(m_design), m_design->GetDesignInstances().front(),
                                             CPos3D(0, 0, 0), 10);
        ASSERT_TRUE(m_view);
        CGridSetting& grid = *m_view->GetViewManager()->GetGridSetting();
        grid.SetAutoAdjust(false);
        grid.SetSpacing(1, 1, 1);
        Gui().SetSnapFlags(kSnapGrid);
        ASSERT_EQ(Gui().GetActiveViewManager(), &m_view->GetViewManager()->GetOperationView());
        // The window brought the document its coordinate bar.
        Doc().ShowCoordinateBar(true);
        auto* companion = dynamic_cast<CCoordinateBarCompanion*>(Doc().GetCoordinateBar());
        ASSERT_TRUE(companion);
        m_bar = &companion->GetBar();
        ASSERT_TRUE(m_bar->IsCreated());
    }
    static double ModelUnit() { return Units::ConvertToSI(1, Units::kMillimeter); }
    CSolidraGUIManager& Gui() { return *HubOf(m_design).GetGUIManager(); }
    CSolidraDoc& Doc() { return *EditorOf(m_design).GetSolidraDoc(); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    std::string Stored() { return StoredDesign(m_design); }

    bool Send(winsys::Event event)
    {
        event.target = m_view->GetSafeHwnd();
        return winsys::EventQueue::Dispatch(event);
    }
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
    // The client pixel (y down) of a model point (mm).
    std::pair<int, int> ClientOf(const CPos3D& point)
    {
        int w = 0, h = 0;
        m_view->GetViewSize(w, h);
        drellix::Rasterizer raster(w, h, 1);
        CDraw3DDevice device(&raster);
        m_view->GetCamera().Apply(*device.GetDrawFun(), w, h);
        double window[3] = {};
        EXPECT_TRUE(device.WorldToWindow(point, window));
        return {int(std::lround(window[0])), h - 1 - int(std::lround(window[1]))};
    }
    // A cursor move to the model point and a left click there, as events on the view.
    void ClickAt(double x, double y, double z = 0, unsigned modifiers = 0)
    {
        const auto [cx, cy] = ClientOf(CPos3D(x, y, z));
        Send(Mouse(winsys::EventKind::kMouseMove, cx, cy, 0, modifiers));
        Send(Mouse(winsys::EventKind::kButtonDown, cx, cy, kLeftButtonOfView, modifiers));
        Send(Mouse(winsys::EventKind::kButtonUp, cx, cy, kLeftButtonOfView, modifiers));
    }
    // Enter in a field: the document's command of the key.
    void PressEnterInBar() { Doc().OnCoordinateBarKey(C3DCoordinateBar::kEnterCommand); }
    void TypeInBar(const wchar_t* a, const wchar_t* b, const wchar_t* c)
    {
        const wchar_t* texts[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            winsys::EventQueue::Dispatch(winsys::Event::Text(m_bar->GetField(i), texts[i]));
    }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
    CSolidraView* m_view = nullptr;
    C3DCoordinateBar* m_bar = nullptr;
};
} // namespace

TEST_F(ViewInteractionTest, TheWindowsBarTakesATypedPointOnceAndTabOnlyShowsIt)
{
    OpenWindow();
    Doc().StartDrawOperation(1, true);
    auto* box = dynamic_cast<CBoxGUIOperation*>(m_view->GetViewManager()->GetOperationView().GetGUIOperation());
    ASSERT_TRUE(box);
    TypeInBar(L"1", L"2", L"0");
    m_bar->GetField(2)->SetFocus();
    Doc().OnCoordinateBarKey(C3DCoordinateBar::kTabCommand);
    EXPECT_EQ(box->GetNumEntered(), 0) << "Tab shows the point and takes none";
    const CPos3D shown = Gui().GetCurrentPosition().GetWorking();
    EXPECT_TRUE(shown == CPos3D(1, 2, 0)) << shown.x() << " " << shown.y() << " " << shown.z();
    PressEnterInBar();
    EXPECT_EQ(box->GetNumEntered(), 1) << "Enter takes the point once";
    EXPECT_TRUE(box->GetPoint(0) == CPos3D(1, 2, 0));
    TypeInBar(L"4", L"6", L"0");
    PressEnterInBar();
    EXPECT_EQ(box->GetNumEntered(), 2);
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
}

TEST_F(ViewInteractionTest, ClicksOnTheViewAndTheBarsHeightMakeTheScriptedBox)
{
    OpenWindow();
    Doc().StartDrawOperation(1, true);
    ASSERT_TRUE(Gui().IsInGUIOperation(true));
    ASSERT_TRUE(m_view->GetViewManager()->GetOperationView().GetGUIOperation());
    // Near the grid nodes (1, -2) and (4, 3): the clicks snap to them.
    ClickAt(1.2, -1.85);
    ClickAt(3.85, 3.2);
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 0);
    // The height: the point above the corner typed in the bar, and Enter.
    // After the clicks the bar takes offsets from the reference point, the corner.
    TypeInBar(L"0", L"0", L"2.5");
    PressEnterInBar();
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"XPosition:=\", \"1mm\", \"YPosition:=\", \"-2mm\", \"ZPosition:=\", \"0mm\", "
                        L"\"XSize:=\", \"3mm\", \"YSize:=\", \"5mm\", \"ZSize:=\", \"2.5mm\""),
              AString::npos)
        << line.ToUtf8();
    std::vector<ScriptArgInfo> recorded;
    Executor().GetLastCommand()->GetScriptArguments(recorded);
    ASSERT_EQ(recorded.size(), 2u);
    const std::string stored = Stored();

    // Escape on the view at the second stage leaves the design as it was.
    Doc().StartDrawOperation(1, true);
    ClickAt(-3, -3);
    ASSERT_TRUE(Gui().IsInGUIOperation(true));
    Send(winsys::Event::Key(nullptr, kEscapeOnView));
    EXPECT_FALSE(Gui().IsInGUIOperation(true));
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 1);
    EXPECT_TRUE(Stored() == stored);

    // Without an operation a click on the top face selects it; one on empty
    // space clears the selection.
    CSolidraDataManager& data = *HubOf(m_design).GetDataManager();
    Gui().SetSelectionType(2);
    ClickAt(2.5, 0.5, 2.5);
    EXPECT_EQ(Gui().GetPickedKind(), 2);
    std::vector<int> faces;
    data.GetSelectedFaces(faces, true);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(Gui().GetHighlightText(), AString::Format(L"Box1, Face_%d", faces[0]));
    ClickAt(-8, -8);
    faces.clear();
    data.GetSelectedFaces(faces, true);
    EXPECT_TRUE(faces.empty());
    EXPECT_FALSE(data.HasSelection());

    // The same box by script in a fresh design of the same name, with its
    // window looking the same way (the window is stored with the design).
    CloseDesign();
    OpenDesign();
    OpenWindow();
    CallResult made = Call(m_object, L"CreateBox",
                           {CreateBoxParameters(L"1mm", L"-2mm", L"0mm", L"3mm", L"5mm", L"2.5mm"),
                            ScriptArgToVariant(recorded[1])});
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), line) << "the same script line";
    EXPECT_TRUE(Stored() == stored) << "the same stored design";
}

TEST_F(ViewInteractionTest, ALeftDragOverTheViewSelectsThePartsItsRectangleHolds)
{
    IPart* inside = MakeBox(m_design, L"Inside", Mm(0), Mm(0), Mm(0), Mm(3), Mm(3), Mm(1));
    IPart* outside = MakeBox(m_design, L"Outside", Mm(6), Mm(6), Mm(0), Mm(2), Mm(2), Mm(1));
    ASSERT_TRUE(inside && outside);
    OpenWindow();
    Gui().SetSelectionType(1);
    CSolidraDataManager& data = *HubOf(m_design).GetDataManager();
    const auto drag = [&](double x0, double y0, double x1, double y1, unsigned modifiers) {
        const auto [cx0, cy0] = ClientOf(CPos3D(x0, y0, 0));
        const auto [cx1, cy1] = ClientOf(CPos3D(x1, y1, 0));
        Send(Mouse(winsys::EventKind::kButtonDown, cx0, cy0, kLeftButtonOfView, modifiers));
        Send(Mouse(winsys::EventKind::kMouseMove, cx1, cy1, 0, modifiers));
        Send(Mouse(winsys::EventKind::kButtonUp, cx1, cy1, kLeftButtonOfView, modifiers));
    };
    drag(-1, -1, 4, 4, 0);
    CEntityIDList selected;
    data.GetSelection(selected);
    EXPECT_EQ(data.CountSelectedParts(true, true), 1);
    EXPECT_TRUE(selected.ContainsBody(inside->GetID()));
    // With Ctrl the second rectangle adds to the selection.
    drag(5, 5, 9, 9, MK_CONTROL_HELD);
    EXPECT_EQ(data.CountSelectedParts(true, true), 2);
    // A plain drag over empty space clears it.
    drag(-9, -9, -6, -6, 0);
    EXPECT_FALSE(data.HasSelection());
}

// ---- hover highlight and tooltip ----

TEST_F(ViewInteractionTest, HoverHighlightsTheEntityUnderTheCursorAndRestoresThePicture)
{
    ASSERT_TRUE(MakeBox(m_design, L"Block", Mm(0), Mm(0), Mm(0), Mm(3), Mm(3), Mm(1)));
    OpenWindow();
    const auto moveTo = [&](double x, double y, double z) {
        const auto [cx, cy] = ClientOf(CPos3D(x, y, z));
        Send(Mouse(winsys::EventKind::kMouseMove, cx, cy));
    };
    moveTo(-8, -8, 0);
    const std::vector<uint32_t> plain = m_view->GetPicture().Colors();
    EXPECT_FALSE(m_view->IsToolTipActive());
    EXPECT_EQ(m_view->GetToolTipText(), AString());

    // In face selection the top face lights up and the tooltip names it.
    Gui().SetSelectionType(2);
    moveTo(1.5, 1.4, 1);
    const std::vector<uint32_t> face = m_view->GetPicture().Colors();
    EXPECT_NE(face, plain);
    EXPECT_TRUE(m_view->IsToolTipActive());
    std::vector<int> faces;
    HubOf(m_design).GetDataManager()->GetSelectedFaces(faces, true);
    EXPECT_TRUE(faces.empty()) << "hovering selects nothing";
    EXPECT_EQ(Gui().GetPickedKind(), 2);
    EXPECT_EQ(m_view->GetToolTipText().find(L"Block, Face_"), 0u) << m_view->GetToolTipText().ToUtf8();

    // Leaving the part restores the picture bit for bit.
    moveTo(-8, -8, 0);
    EXPECT_EQ(m_view->GetPicture().Colors(), plain);
    EXPECT_FALSE(m_view->IsToolTipActive());
    EXPECT_EQ(m_view->GetToolTipText(), AString());

    // In object selection the whole part lights up: seen at a slant, so
    // that the outlines of top and bottom do not fall on one another.
    m_view->Rotate(40, 30);
    moveTo(-8, -8, 0);
    const std::vector<uint32_t> slanted = m_view->GetPicture().Colors();
    Gui().SetSelectionType(1);
    moveTo(1.5, 1.4, 1);
    EXPECT_EQ(Gui().GetPickedKind(), 1);
    EXPECT_NE(m_view->GetPicture().Colors(), slanted);
    EXPECT_EQ(m_view->GetToolTipText(), AString(L"Block"));
    moveTo(-8, -8, 0);
    EXPECT_EQ(m_view->GetPicture().Colors(), slanted);

    // While an operation runs the cursor snaps instead and nothing is highlighted.
    Doc().StartDrawOperation(1, true);
    moveTo(1.5, 1.4, 1);
    EXPECT_FALSE(m_view->IsToolTipActive());
    EXPECT_EQ(Gui().GetHighlightText(), AString());
}

// ---- context menu ----

namespace {
// The command ids of the menu and its pop-ups, in order.
std::vector<int> ViewMenuIDs(const winsys::Menu* menu)
{
    return menu ? menu->GetCommandIDs() : std::vector<int>();
}

bool HasViewMenuID(const winsys::Menu* menu, int id)
{
    const std::vector<int> ids = ViewMenuIDs(menu);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

TEST_F(ViewInteractionTest, TheContextMenuFollowsTheOperationAndItsItemsRunTheirCommands)
{
    ASSERT_TRUE(MakeBox(m_design, L"Block", Mm(0), Mm(0), Mm(0), Mm(3), Mm(3), Mm(1)));
    OpenWindow();
    const auto [cx, cy] = ClientOf(CPos3D(1.5, 1.4, 1));
    const auto rightClick = [&, cx = cx, cy = cy] {
        Send(Mouse(winsys::EventKind::kButtonDown, cx, cy, 2));
        Send(Mouse(winsys::EventKind::kButtonUp, cx, cy, 2));
        return m_view->GetLastContextMenu();
    };
    const auto run = [&](int id) {
        winsys::Event e;
        e.kind = winsys::EventKind::kCommand;
        e.id = id;
        return Send(e);
    };
    constexpr int kMeasurePosition = 47407, kMeasureDialog = 47460, kEscapeDraw = 47029, kDelete = 57632,
                  kClipDialog = 47468, kAddClip = 47470, kStraight = 47259;
    struct Case {
        int drawMode; // 0: none
        std::vector<int> present, absent;
    };
    const Case cases[] = {
        {0, {kMeasurePosition, kDelete, kClipDialog, kAddClip}, {kMeasureDialog, kEscapeDraw}},
        {1, {kMeasureDialog, kEscapeDraw, kClipDialog}, {kMeasurePosition, kDelete}},
        {30, {kMeasurePosition}, {kMeasureDialog, kEscapeDraw, kDelete}},
        // The polyline: its edge types, closing and finishing.
        {12, {kStraight, 47253, 47258, 47255, 47256, kEscapeDraw}, {kMeasurePosition}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawMode);
        if (c.drawMode)
            Doc().StartDrawOperation(c.drawMode, true);
        const winsys::Menu* menu = rightClick();
        ASSERT_TRUE(menu);
        for (int id : c.present)
            EXPECT_TRUE(HasViewMenuID(menu, id)) << id;
        for (int id : c.absent)
            EXPECT_FALSE(HasViewMenuID(menu, id)) << id;
        if (c.drawMode == 12) {
            const winsys::Menu::Item* straight = menu->FindCommand(kStraight);
            ASSERT_TRUE(straight);
            EXPECT_TRUE(straight->flags & MF_CHECKED) << "the next segment is straight";
        }
        if (c.drawMode)
            Doc().EndGUIOperation(true, true);
    }

    // The clip-plane items sit in the "&View" pop-up right behind "Zoom &Out".
    const winsys::Menu* menu = rightClick();
    const winsys::Menu* view = nullptr;
    for (size_t i = 0; i < menu->GetItemCount(); ++i)
        if (menu->GetItem(i).text == L"&View")
            view = menu->GetSubMenu(i);
    ASSERT_TRUE(view);
    size_t zoomOut = 0;
    while (zoomOut < view->GetItemCount() && view->GetItem(zoomOut).text != L"Zoom &Out")
        ++zoomOut;
    ASSERT_LT(zoomOut + 3, view->GetItemCount() + 1);
    EXPECT_TRUE(view->GetItem(zoomOut + 1).flags & MF_SEPARATOR);
    EXPECT_EQ(view->GetItem(zoomOut + 2).id, kClipDialog);
    EXPECT_EQ(view->GetItem(zoomOut + 3).id, kAddClip);

    // The library's zoom runs in the view.
    const double halfHeight = m_view->GetCamera().GetHalfHeight();
    EXPECT_TRUE(run(BasicDocBased3DView::kCmdZoomIn));
    EXPECT_LT(m_view->GetCamera().GetHalfHeight(), halfHeight);

    // "&Delete" of the edit items reaches the document: the selected part goes.
    Gui().SetSelectionType(1);
    ClickAt(1.5, 1.4, 1);
    ASSERT_TRUE(HubOf(m_design).GetDataManager()->HasSelection());
    ASSERT_TRUE(HasViewMenuID(rightClick(), kDelete));
    run(kDelete);
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);

    // "&Escape Draw Mode" ends the running operation.
    Doc().StartDrawOperation(1, true);
    ASSERT_TRUE(HasViewMenuID(rightClick(), kEscapeDraw));
    run(kEscapeDraw);
    EXPECT_FALSE(Gui().IsInGUIOperation(true));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
}

// ---- the reference point in every form ----

TEST_F(ViewInteractionTest, TheReferencePointTypedInEachFormIsTheCartesianPoint)
{
    OpenWindow();
    Doc().StartDrawOperation(1, true);
    struct Case {
        int kind;
        const wchar_t* text[3];
        CPos3D working; // mm
    };
    // Cylindrical R, Phi, Z and spherical Rho, Theta (azimuth), Phi (from +Z), in degrees.
    const Case cases[] = {
        {0, {L"0", L"2", L"1"}, {0, 2, 1}},
        {1, {L"2", L"90", L"1"}, {0, 2, 1}},
        {1, {L"0.1in", L"180", L"-1"}, {-2.54, 0, -1}},
        {2, {L"2", L"90", L"90"}, {0, 2, 0}},
        {2, {L"3", L"0", L"180"}, {0, 0, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << AString(c.text[0]).ToUtf8());
        // A new reference point turns the bar to offsets; these are absolute.
        m_bar->GetModeSelector()->SetSelection(0);
        m_bar->OnInputModeChanged();
        m_bar->GetSystemSelector()->SetSelection(c.kind);
        m_bar->OnCoordinateSystemChanged();
        TypeInBar(c.text[0], c.text[1], c.text[2]);
        Doc().OnCoordinateBarKey(C3DCoordinateBar::kCtrlEnterCommand);
        const CPos3D r = Gui().GetReferencePoint(true);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r[i], c.working[i], 1e-12) << "axis " << i;
        // The point reads back in the typed form: lengths in mm, angles in degrees.
        Value a, b, d;
        Gui().GetReferencePositionForm(c.kind, a, b, d, true);
        C3DPosition back;
        back.SetManager(&HubOf(m_design));
        back.Set(C3DPosition::TripleOf(c.kind, true), a, b, d);
        EXPECT_TRUE(back.GetWorkingPoint().DistanceTo(c.working) < 1e-12);
    }
    auto* box = dynamic_cast<CBoxGUIOperation*>(m_view->GetViewManager()->GetOperationView().GetGUIOperation());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetNumEntered(), 0) << "Ctrl+Enter takes no point";
    // A relative cylindrical entry is the offset from the reference point (0, 0, -3).
    m_bar->GetSystemSelector()->SetSelection(1);
    m_bar->OnCoordinateSystemChanged();
    m_bar->GetModeSelector()->SetSelection(1);
    m_bar->OnInputModeChanged();
    TypeInBar(L"1", L"90", L"2");
    PressEnterInBar();
    ASSERT_EQ(box->GetNumEntered(), 1);
    EXPECT_TRUE(box->GetPoint(0).DistanceTo(CPos3D(0, 1, -1)) < 1e-12);

    // Set by the GUI manager in each form, the reference point is the same.
    const Value two = HubOf(m_design).LengthToValue(2), zero = HubOf(m_design).LengthToValue(0);
    const Value right = C3DPosition::Angle(3.141592653589793 / 2);
    Gui().SetReferencePositionForm(1, two, right, HubOf(m_design).LengthToValue(1), true);
    EXPECT_TRUE(Gui().GetReferencePoint(true).DistanceTo(CPos3D(0, 2, 1)) < 1e-12);
    Gui().SetReferencePositionForm(2, two, right, right, false);
    EXPECT_TRUE(Gui().GetReferencePoint(false).DistanceTo(CPos3D(0, 2, 0)) < 1e-12);
    Gui().SetReferencePositionForm(0, zero, two, zero, true);
    EXPECT_TRUE(Gui().GetReferencePoint(true).DistanceTo(CPos3D(0, 2, 0)) < 1e-12);
}

// ---- next behind and the reference point by command ----

TEST_F(ViewInteractionTest, BSelectsTheNextPartBehindAndTheCommandSetsTheReferencePoint)
{
    IPart* upper = MakeBox(m_design, L"Upper", Mm(0), Mm(0), Mm(2), Mm(3), Mm(3), Mm(1));
    IPart* lower = MakeBox(m_design, L"Lower", Mm(0), Mm(0), Mm(0), Mm(3), Mm(3), Mm(1));
    IPart* side = MakeBox(m_design, L"Side", Mm(5), Mm(5), Mm(0), Mm(2), Mm(2), Mm(1));
    ASSERT_TRUE(upper && lower && side);
    OpenWindow();
    CSolidraDataManager& data = *HubOf(m_design).GetDataManager();
    Gui().SetSelectionType(1);
    ClickAt(1.5, 1.5, 3);
    CEntityIDList selected;
    data.GetSelection(selected);
    ASSERT_TRUE(selected.ContainsBody(upper->GetID()));
    Send(winsys::Event::Key(nullptr, 'B'));
    selected.Clear();
    data.GetSelection(selected);
    EXPECT_TRUE(selected.ContainsBody(lower->GetID()));
    EXPECT_FALSE(selected.ContainsBody(upper->GetID())) << "in place of the one in front";

    // After a Ctrl-click the earlier selection stays and the next one
    // behind takes the place of the one clicked.
    ClickAt(6, 6, 1);
    ClickAt(1.5, 1.5, 3, MK_CONTROL_HELD);
    Send(winsys::Event::Key(nullptr, 'B'));
    selected.Clear();
    data.GetSelection(selected);
    EXPECT_TRUE(selected.ContainsBody(side->GetID()));
    EXPECT_TRUE(selected.ContainsBody(lower->GetID()));
    EXPECT_FALSE(selected.ContainsBody(upper->GetID()));

    // During an operation the command puts the reference point at the
    // current (snapped) position, and takes no point.
    Doc().StartDrawOperation(1, true);
    const auto [cx, cy] = ClientOf(CPos3D(-4.1, 5.2, 0));
    Send(Mouse(winsys::EventKind::kMouseMove, cx, cy));
    winsys::Event command;
    command.kind = winsys::EventKind::kCommand;
    command.id = 47089;
    EXPECT_TRUE(Send(command));
    EXPECT_TRUE(Gui().GetReferencePoint(false).DistanceTo(CPos3D(-4, 5, 0)) < 1e-12);
    auto* box = dynamic_cast<CBoxGUIOperation*>(m_view->GetViewManager()->GetOperationView().GetGUIOperation());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetNumEntered(), 0);
}

namespace {
// A window of the desktop besides the design's: it notes what reaches it and
// runs `onCommand` on a command.
struct BystanderWindow : winsys::IWindowProcedure {
    BystanderWindow() : window(winsys::ControlKind::kWindow, L"Bystander") { window.SetProcedure(this); }
    bool OnEvent(winsys::Window&, const winsys::Event& event) override
    {
        kinds.push_back(event.kind);
        if (event.kind == winsys::EventKind::kCommand && onCommand)
            onCommand();
        return true;
    }
    winsys::Window window;
    std::vector<winsys::EventKind> kinds;
    std::function<void()> onCommand;
};
} // namespace

// A script's pick: the view's events waiting in the queue give the point;
// meanwhile other windows get their commands but no other input, and a
// second pick from inside the wait is refused.
TEST_F(ViewInteractionTest, AScriptsPickTakesTheClickOnTheViewWhileOtherWindowsWait)
{
    OpenWindow();
    BystanderWindow other;
    AString promptMeanwhile;
    int nestedCode = 0;
    other.onCommand = [&] {
        promptMeanwhile = Desktop().GetStatusBar()->GetPromptText();
        nestedCode = Call(m_object, L"GetUserPosition", {S(L"again")}).code;
    };
    winsys::EventQueue::Post(winsys::Event::Key(&other.window, 'A'));
    winsys::EventQueue::Post(winsys::Event::Command(&other.window, 1));
    // Near the grid node (2, 3): the click snaps to it.
    const auto [cx, cy] = ClientOf(CPos3D(2.2, 2.85, 0));
    for (winsys::EventKind kind :
         {winsys::EventKind::kMouseMove, winsys::EventKind::kButtonDown, winsys::EventKind::kButtonUp}) {
        winsys::Event e = Mouse(kind, cx, cy, kind == winsys::EventKind::kMouseMove ? 0 : kLeftButtonOfView);
        e.target = m_view->GetSafeHwnd();
        winsys::EventQueue::Post(e);
    }
    CallResult pick = Call(m_object, L"GetUserPosition", {S(L"Pick the feed point")});
    ASSERT_EQ(pick.hr, S_OK) << AString(pick.description).ToUtf8();
    EXPECT_EQ(pick.Numbers(), (std::vector<double>{2, 3, 0}));
    EXPECT_EQ(promptMeanwhile.ToUtf8(), "Pick the feed point");
    EXPECT_EQ(nestedCode, 515) << "one pick at a time";
    EXPECT_EQ(other.kinds, std::vector<winsys::EventKind>{winsys::EventKind::kCommand}) << "its key was dropped";
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(winsys::EventQueue::GetPendingCount(), 0u);
    EXPECT_FALSE(Doc().IsWaitingForUserPosition());
}

// A pick that ends without a point answers 515 and leaves the design as it was.
TEST_F(ViewInteractionTest, APickEndedWithoutAPointAnswersTheScriptsError)
{
    OpenWindow();
    struct Row {
        const char* what;
        std::function<void(HWND view)> queue;
        int modeAfter;
    };
    const Row rows[] = {
        {"Escape on the view", [](HWND view) { winsys::EventQueue::Post(winsys::Event::Key(view, kEscapeOnView)); }, 0},
        {"no input at all", [](HWND) {}, 0},
        // Another drawing command ends the pick and starts its own mode.
        {"the Box command", [](HWND view) { winsys::EventQueue::Post(winsys::Event::Command(view, 47047)); }, 1},
    };
    const std::string before = Stored();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.queue(m_view->GetSafeHwnd());
        CallResult pick = Call(m_object, L"GetUserPosition", {S(L"Pick")});
        EXPECT_EQ(pick.code, 515);
        EXPECT_NE(pick.description.find(L"no point was picked"), std::wstring::npos);
        EXPECT_EQ(Gui().GetDrawMode(), row.modeAfter);
        EXPECT_FALSE(Doc().IsWaitingForUserPosition());
        Doc().EndGUIOperation(true, true);
    }
    EXPECT_TRUE(Stored() == before);
}

// A point typed in the coordinate bar answers the pick as a click does:
// Enter in the bar is a command, delivered while the pick waits.
TEST_F(ViewInteractionTest, APointTypedInTheBarIsThePickedPoint)
{
    OpenWindow();
    BystanderWindow enterKey;
    enterKey.onCommand = [&] {
        TypeInBar(L"1.5", L"-2", L"4");
        PressEnterInBar();
    };
    winsys::EventQueue::Post(winsys::Event::Command(&enterKey.window, 1));
    CallResult pick = Call(m_object, L"GetUserPosition", {S(L"Pick")});
    ASSERT_EQ(pick.hr, S_OK) << AString(pick.description).ToUtf8();
    EXPECT_EQ(pick.Numbers(), (std::vector<double>{1.5, -2, 4}));
}

// A command delivered while the pick waits may close the design: the wait
// ends without touching what went with it.
TEST_F(ViewInteractionTest, ClosingTheDesignDuringAPickEndsItWithoutAPoint)
{
    OpenWindow();
    BystanderWindow other;
    other.onCommand = [&] {
        Project().CloseDesign(m_design);
        m_design = nullptr;
        m_view = nullptr;
        m_bar = nullptr;
    };
    winsys::EventQueue::Post(winsys::Event::Command(&other.window, 1));
    CallResult pick = Call(m_object, L"GetUserPosition", {S(L"Pick")});
    EXPECT_EQ(pick.code, 515);
    EXPECT_FALSE(m_design);
}

// A change of the editor mode turns the view to the mode's direction of the
// view it shows, sets the mode's drawing plane and its movement.
TEST_F(ViewInteractionTest, TheEditorModeTurnsTheViewAndSetsItsPlaneAndMovement)
{
    OpenWindow();
    m_view->ShowStandardView(BasicDocBased3DView::kDefaultView);
    const double s = 1 / std::sqrt(3.0);
    struct Row {
        int mode;
        std::array<double, 3> eye; // from the centre towards the eye
        int plane;
        bool moveInPlane;
    };
    const Row rows[] = {
        {0, {0, 0, 1}, 0, true},   // 2D XY: looking down on the plane
        {1, {0, -1, 0}, 2, true},  // 2D XZ: looking at it from the front
        {2, {s, -s, s}, 2, false}, // 3D: the library's default view; the plane stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        EditorOf(m_design).SetEditorMode(row.mode);
        const auto& direction = m_view->GetCamera().GetDirection();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(direction[i], row.eye[i], 1e-9) << i;
        EXPECT_EQ(Gui().GetGridPlane(), row.plane);
        EXPECT_EQ(Gui().GetMovementMode() != 0, row.moveInPlane) << Gui().GetMovementMode();
        EXPECT_TRUE(Doc().OnEditorUpdated());
    }
}

// An operation gives the view the focus; while a point is awaited by mouse,
// a digit typed on the view goes to the coordinate bar's first field, and
// command 47091 gives that field the focus; a double click on the view
// finishes an open polyline.
TEST_F(ViewInteractionTest, DigitsTypedOnTheViewGoToTheBarAndADoubleClickEndsThePolyline)
{
    OpenWindow();
    CSolidraPreferences::GetInstance().SetPointEntryMode(1);
    m_bar->GetField(2)->SetFocus();
    Doc().StartDrawOperation(1, true);
    ASSERT_TRUE(Gui().IsInGUIOperation(true));
    EXPECT_TRUE(m_view->GetSafeHwnd()->HasFocus()) << "the operation's keys go to the view";
    TypeInBar(L"1", L"2", L"0");
    Send(winsys::Event::Key(nullptr, '7'));
    EXPECT_EQ(m_bar->GetField(0)->GetText(), L"7");
    EXPECT_TRUE(m_bar->GetField(0)->HasFocus());
    m_bar->GetField(2)->SetFocus();
    EXPECT_TRUE(Send(winsys::Event::Command(nullptr, 47091)));
    EXPECT_TRUE(m_bar->GetField(0)->HasFocus()) << "switch to the status bar";
    EXPECT_EQ(m_bar->GetField(0)->GetText(), L"7") << "the focus only: nothing typed";
    // A field that does not read takes the key instead.
    TypeInBar(L"1", L"", L"0");
    Send(winsys::Event::Key(nullptr, '4'));
    EXPECT_TRUE(m_bar->GetField(1)->HasFocus());
    EXPECT_EQ(m_bar->GetField(1)->GetText(), L"4");
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
    Doc().EndGUIOperation(true, true);

    // A polyline of two clicks and a double click on its third point.
    Doc().StartDrawOperation(12, true);
    ClickAt(0, 0);
    ClickAt(3, 0);
    const auto [cx, cy] = ClientOf(CPos3D(3, 2, 0));
    Send(Mouse(winsys::EventKind::kMouseMove, cx, cy));
    Send(Mouse(winsys::EventKind::kButtonDown, cx, cy, kLeftButtonOfView));
    Send(Mouse(winsys::EventKind::kButtonUp, cx, cy, kLeftButtonOfView));
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 0) << "still drawing";
    Send(Mouse(winsys::EventKind::kButtonDoubleClick, cx, cy, kLeftButtonOfView));
    Send(Mouse(winsys::EventKind::kButtonUp, cx, cy, kLeftButtonOfView));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"CreatePolyline"), AString::npos) << line.ToUtf8();
    EXPECT_NE(line.find(L"\"X:=\", \"3mm\", \"Y:=\", \"2mm\""), AString::npos) << line.ToUtf8();
}

// The editor's ActivateActiveView brings the active instance's window
// forward (no second window) and gives its view the keyboard focus.
TEST_F(ViewInteractionTest, ActivatingTheActiveViewGivesItTheFocus)
{
    OpenWindow();
    CSolidraEditor& editor = EditorOf(m_design);
    const size_t frames = editor.GetFrameCount();
    m_bar->GetField(1)->SetFocus();
    ASSERT_FALSE(m_view->GetSafeHwnd()->HasFocus());
    editor.ActivateActiveView();
    EXPECT_TRUE(m_view->GetSafeHwnd()->HasFocus());
    EXPECT_EQ(editor.GetFrameCount(), frames);
}
