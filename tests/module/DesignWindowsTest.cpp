// What the host asks of the module's editor and factory beyond the model,
// with the module loaded by name: the hot-key lists (from which a user gives
// commands their keys) and the windows of a design's view contexts.
#include <algorithm>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ModuleEditor.h"
#include "desktop/Desktop.h"
#include "desktop/IDesignEditor.h"
#include "desktop/IDesignWindows.h"
#include "desktop/SolutionContexts.h"
#include "drellix/Rasterizer.h"
#include "halvane/Geometry3D.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "lumenta/DocBased3DView.h"
#include "lumenta/Drawing3D.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/Editor3D.h"
#include "lumenta/EditorFactory.h"
#include "mfc/Menu.h"
#include "winsys/Events.h"

namespace {

// A desktop with one design of the module open.
class DesignWindowsTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        m_desktop = std::make_unique<CDesktop>(Options());
        m_project = &m_desktop->NewProject(L"Project1");
        AString error;
        m_design = m_project->InsertDesign(L"Design1", L"Solidra", error);
        ASSERT_TRUE(m_design) << error.ToUtf8();
        m_factory = m_desktop->GetEditorFactory(L"Solidra", error);
        ASSERT_TRUE(m_factory) << error.ToUtf8();
    }
    void TearDown() override
    {
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }

    IDesignWindows& Windows() { return *m_design->GetDesignEditor()->GetDesignWindows(); }
    size_t ViewCount()
    {
        auto* editor = dynamic_cast<CEditor3D*>(m_design->GetDesignEditor()->GetEditorInterface());
        return editor && editor->GetDocument() ? editor->GetDocument()->GetViews().size() : 0;
    }
    // A design with a solution whose views show a phase and a legend.
    void AddSolution(const AString& name, std::vector<AString> legend, int corner)
    {
        m_design->SetViewContext(L"Set &Solution Context", false);
        m_design->SetSolution({name, {{L"Phase", Value(L"0deg", Units::kDegree)}}, std::move(legend), corner, {}});
    }

    std::unique_ptr<CDesktop> m_desktop;
    CProject* m_project = nullptr;
    CDesign* m_design = nullptr;
    IEditor3DFactory* m_factory = nullptr;
};

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
const float kGreyBackground[3] = {0.5f, 0.5f, 0.5f};

// The number of pixels of the colour in the rectangle of window pixels (y down).
int CountColour(drellix::Rasterizer& picture, uint32_t colour, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += picture.ColorAt(x, picture.Height() - 1 - y) == colour;
    return count;
}

// The commands of a list's first pop-up, in order, with their texts.
std::vector<std::pair<int, std::wstring>> ItemsOf(CMenu* menu)
{
    std::vector<std::pair<int, std::wstring>> items;
    const winsys::Menu* first = menu && menu->m_hMenu && menu->m_hMenu->GetItemCount() ? menu->m_hMenu->GetSubMenu(0) : nullptr;
    for (size_t i = 0; first && i < first->GetItemCount(); ++i)
        if (first->GetItem(i).id > 0)
            items.emplace_back(first->GetItem(i).id, first->GetItem(i).text);
    return items;
}

int PositionOf(const std::vector<std::pair<int, std::wstring>>& items, int id)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.first == id; });
    return found == items.end() ? -1 : int(found - items.begin());
}

// A helper of another program part that answers as it is told.
class TellingHelper : public IHotkeyHelperObject, public ISolidraHotkeyHelper {
public:
    void* QueryHotkeyInterface(int) override { return nullptr; }
    bool OffersViewContext() override { return offers; }
    bool offers = false;
};

} // namespace

// The design window's View menu starts with the view library's camera
// commands, and the clip-plane items follow "Zoom Out".
TEST_F(DesignWindowsTest, TheViewMenuStartsWithTheCameraCommandsAndThenTheClipPlanes)
{
    CMenu view;
    CMenu* menu = &view;
    std::vector<CCmdTarget*> targets;
    ASSERT_TRUE(m_design->GetDesignEditor()->GetEditorInterface()->GetMenu(2, m_design->GetMainInstance(), menu, targets));
    const auto items = ItemsOf(menu);
    ASSERT_GE(items.size(), 6u);
    const std::vector<int> expected{int(BasicDocBased3DView::kCmdFitAll), int(BasicDocBased3DView::kCmdZoomIn),
                                    int(BasicDocBased3DView::kCmdZoomOut), 47468, 47470, 47095};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(items[i].first, expected[i]) << i;
    // The design window runs them.
    BasicDocBased3DView* shown = Windows().ShowWindow(m_design->GetMainInstance());
    ASSERT_TRUE(shown);
    const double before = shown->GetCamera().GetHalfHeight();
    EXPECT_TRUE(winsys::EventQueue::Dispatch(winsys::Event::Command(shown->GetSafeHwnd(), items[2].first)));
    EXPECT_GT(shown->GetCamera().GetHalfHeight(), before) << "zoomed out";
}

TEST_F(DesignWindowsTest, TheViewHotKeyListHasTheLibrarysCameraItemsAndTheViewContextWhenADesignOffersOne)
{
    IEditor3DFactory* factory = m_factory;
    CDesign* design = m_design;
    CMenu* view = nullptr;
    ASSERT_TRUE(factory->GetHotKeyMenu(2, view));
    auto items = ItemsOf(view);
    // The clip-plane items at the top, then the library's camera commands,
    // then the module's own View items.
    const int clip = PositionOf(items, 47468), fit = PositionOf(items, int(BasicDocBased3DView::kCmdFitAll)),
              zoomOut = PositionOf(items, int(BasicDocBased3DView::kCmdZoomOut)), shaded = PositionOf(items, 47095);
    EXPECT_EQ(clip, 0);
    ASSERT_GT(fit, clip);
    EXPECT_EQ(items[size_t(fit)].second, L"&Fit All");
    EXPECT_GT(zoomOut, fit);
    EXPECT_GT(shaded, zoomOut);
    EXPECT_EQ(PositionOf(items, 47367), -1) << "no design offers a view context";

    // The desktop's own helper sees the design's view context; the item
    // comes last, once however often the list is asked for.
    design->SetViewContext(L"Set &Solution Context", false);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(factory->GetHotKeyMenu(2, view));
        items = ItemsOf(view);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back(), (std::pair<int, std::wstring>{47367, L"View Context"}));
        EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& item) { return item.first == 47367; }), 1);
    }
    design->SetViewContext(L"", false);
    ASSERT_TRUE(factory->GetHotKeyMenu(2, view));
    EXPECT_EQ(PositionOf(ItemsOf(view), 47367), -1);

    // A helper found by its class answers too; one that says no is passed over.
    TellingHelper helper;
    m_desktop->AddHotkeyHelper(&helper);
    ASSERT_TRUE(factory->GetHotKeyMenu(2, view));
    EXPECT_EQ(PositionOf(ItemsOf(view), 47367), -1);
    helper.offers = true;
    ASSERT_TRUE(factory->GetHotKeyMenu(2, view));
    EXPECT_EQ(ItemsOf(view).back().first, 47367);

    // The library has no items of its own in the other lists.
    CMenu* edit = nullptr;
    ASSERT_TRUE(factory->GetHotKeyMenu(1, edit));
    items = ItemsOf(edit);
    EXPECT_EQ(PositionOf(items, int(BasicDocBased3DView::kCmdFitAll)), -1);
    EXPECT_EQ(items.front(), (std::pair<int, std::wstring>{47098, L"Select All &Object Faces"}));
}

// A window of a solution opens once per source, beside the instance's own
// window; the same source activates its window again.
TEST_F(DesignWindowsTest, AContextWindowOpensOncePerSourceBesideTheModelWindow)
{
    AddSolution(L"Fields", {}, 1);
    AddSolution(L"Currents", {}, 1);
    CSolutionWindowSource fields(*m_design, L"Fields"), currents(*m_design, L"Currents");
    const size_t before = ViewCount();
    BasicDocBased3DView* model = Windows().ShowWindow(m_design->GetMainInstance());
    ASSERT_TRUE(model);
    BasicDocBased3DView* shown = Windows().ShowContextWindow(fields);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, model);
    EXPECT_EQ(ViewCount(), std::max<size_t>(before, 1) + 1);
    EXPECT_EQ(Windows().ShowContextWindow(fields), shown) << "activated, not opened again";
    EXPECT_EQ(Windows().ShowWindow(m_design->GetMainInstance()), model);
    EXPECT_EQ(Windows().ShowContextWindow(fields), shown) << "found among the other views";
    BasicDocBased3DView* second = Windows().ShowContextWindow(currents);
    ASSERT_TRUE(second);
    EXPECT_NE(second, shown);
    EXPECT_EQ(ViewCount(), std::max<size_t>(before, 1) + 2);
}

TEST_F(DesignWindowsTest, ADesignMayOpenContextWindowsAlone)
{
    AddSolution(L"Fields", {}, 1);
    m_design->SetContextWindowsAlone(true);
    m_design->GetDesignEditor()->GetEditorInterface()->CloseAllWindows();
    ASSERT_EQ(ViewCount(), 0u);
    CSolutionWindowSource fields(*m_design, L"Fields");
    ASSERT_TRUE(Windows().ShowContextWindow(fields));
    EXPECT_EQ(ViewCount(), 1u);
}

// The legend of the solution a view shows: a white box with a black
// outline in its corner, of the height the lines need; clicks on it select
// nothing.
TEST_F(DesignWindowsTest, TheSolutionsLegendIsDrawnInItsCorner)
{
    struct Case {
        std::vector<AString> lines;
        int corner;
    };
    const int h = 12, s = 4;
    for (const Case& c : {Case{{L"Phase 0deg"}, 2}, Case{{L"E Field", L"Max 1.5 V/m"}, 1}, Case{{L"Mag"}, 3},
                          Case{{L"A", L"B", L"C"}, 0}}) {
        AddSolution(L"Fields", c.lines, c.corner);
        CSolutionWindowSource fields(*m_design, L"Fields");
        BasicDocBased3DView* view = Windows().ShowContextWindow(fields);
        ASSERT_TRUE(view);
        view->SetPlainBakColor(kGreyBackground);
        view->Invalidate();
        drellix::Rasterizer& picture = view->GetPicture();
        const int width = picture.Width(), height = picture.Height();
        const int n = int(c.lines.size());
        int w = 0;
        for (const AString& line : c.lines)
            w = std::max(w, IDraw3DDevice::TextWidth(line.ToUtf8().c_str(), h));
        const bool right = c.corner == 1 || c.corner == 3, upper = c.corner < 2;
        const int left = right ? width - 6 - w - 12 : 6, rightEdge = right ? width - 6 : w + 18;
        const int boxHeight = n * h + (n + 1) * s + (upper ? s : 0);
        const int top = upper ? 2 : height - 6 - (n * h + (n + 1) * s), bottom = top + boxHeight;
        // Inside the outline the box is white, save the text's strokes.
        const int inside = (rightEdge - left - 4) * (bottom - top - 4);
        const int white = CountColour(picture, kWhite, left + 2, top + 2, rightEdge - 2, bottom - 2);
        EXPECT_GT(white, inside * 7 / 10) << "corner " << c.corner;
        EXPECT_LT(white, inside) << "the lines are drawn in it";
        EXPECT_EQ(CountColour(picture, kBlack, left, top, left + 1, bottom), bottom - top) << "the left outline";
        // Just outside the box on the side away from the shadow: background.
        EXPECT_EQ(CountColour(picture, kWhite, left - 3, top, left - 1, bottom), 0);
        m_design->GetDesignEditor()->GetEditorInterface()->CloseAllWindows();
    }
}

// While a drawing runs, the view shows its three hints at its lower left
// corner with "ShowHints"; without a drawing, none.
TEST_F(DesignWindowsTest, TheHintsShowWhileADrawingRuns)
{
    BasicDocBased3DView* view = Windows().ShowWindow(m_design->GetMainInstance());
    ASSERT_TRUE(view);
    view->SetPlainBakColor(kGreyBackground);
    const auto hintPixels = [&] {
        view->Invalidate();
        drellix::Rasterizer& picture = view->GetPicture();
        return CountColour(picture, kBlack, 5, picture.Height() - 45, 400, picture.Height());
    };
    EXPECT_EQ(hintPixels(), 0);
    ASSERT_TRUE(winsys::EventQueue::Dispatch(winsys::Event::Command(view->GetSafeHwnd(), 47047))); // Draw Box
    const int shown = hintPixels();
    EXPECT_GT(shown, 300) << "three lines of text";
    view->Invalidate();
    drellix::Rasterizer& picture = view->GetPicture();
    // Three lines: ink in each of the three bands above the bottom.
    for (int band = 0; band < 3; ++band) {
        const int baseline = picture.Height() - 5 - band * 12 - (band ? 3 : 0);
        EXPECT_GT(CountColour(picture, kBlack, 5, baseline - 10, 400, baseline + 1), 20) << "line " << band;
    }
    ASSERT_TRUE(winsys::EventQueue::Dispatch(winsys::Event::Command(view->GetSafeHwnd(), 47029))); // Cancel drawing
    EXPECT_EQ(hintPixels(), 0);
}

// An animation of the solution's own variable shows each frame's value in
// the solution; when it ends the solution has the value it had before. A
// design variable of another name leaves the solution's values alone.
TEST_F(DesignWindowsTest, AnAnimationOfASolutionVariableIsUndoneWhenItEnds)
{
    AddSolution(L"Fields", {L"Phase"}, 1);
    ASSERT_TRUE(m_design->SetVariable(L"Phase", Value(L"0deg", Units::kDegree)));
    ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"3mm", Units::kMillimeter)));
    CSolutionWindowSource fields(*m_design, L"Fields");
    BasicDocBased3DView* view = Windows().ShowContextWindow(fields);
    ASSERT_TRUE(view);
    for (const wchar_t* animated : {L"Phase", L"w"}) {
        Variable* variable = m_design->FindVariable(animated);
        ASSERT_TRUE(variable);
        std::vector<VariableValues> frames(3);
        for (int i = 0; i < 3; ++i)
            frames[size_t(i)].SetValue(variable, animated == std::wstring(L"Phase")
                                                     ? Value(AString::Format(L"%ddeg", i * 90), Units::kDegree)
                                                     : Value(AString::Format(L"%dmm", i + 1), Units::kMillimeter));
        const double phaseBefore = fields.GetShownValues().values.count(L"Phase")
                                       ? fields.GetShownValues().values.at(L"Phase").GetValue()
                                       : 0.0;
        ASSERT_TRUE(view->BeginAnimation(animated, frames));
        view->CreateAllFrames();
        ASSERT_TRUE(view->RefreshAnimation(2));
        if (animated == std::wstring(L"Phase")) {
            ASSERT_EQ(fields.GetShownValues().values.count(L"Phase"), 1u);
            EXPECT_NEAR(fields.GetShownValues().values.at(L"Phase").GetValue(), constants::PI, 1e-12) << "180deg";
        }
        const int changes = fields.GetShownValues().changes;
        ASSERT_TRUE(view->EndAnimation());
        EXPECT_EQ(fields.GetShownValues().changes, changes + 1) << "the values handed back";
        EXPECT_NEAR(fields.GetShownValues().values.at(L"Phase").GetValue(), phaseBefore, 1e-12) << animated;
    }
}

// After each command the views' contexts are brought up to date: the design
// updates the context a view has while it can; a view whose solution went
// takes a new context. A saved window names the solution it showed.
TEST_F(DesignWindowsTest, ViewContextsFollowTheDesignAfterEachCommand)
{
    AddSolution(L"Fields", {L"Phase"}, 1);
    moduletest::Editor editor(*m_project, m_design);
    ASSERT_TRUE(Windows().ShowWindow(m_design->GetMainInstance()));
    const int made = m_design->GetViewContextsMade(), updates = m_design->GetViewContextUpdates();
    ASSERT_GE(made, 1);
    ASSERT_EQ(editor.Run("CreateBox", moduletest::Box("B", "1mm", "1mm", "1mm")).code, 0);
    EXPECT_GT(m_design->GetViewContextUpdates(), updates);
    EXPECT_EQ(m_design->GetViewContextsMade(), made) << "updated in place";

    EXPECT_NE(editor.SavedText(PathOf("Design1.design")).find("\"Fields\""), std::string::npos) << "the view's data name its solution";

    m_design->RemoveSolution(L"Fields");
    AddSolution(L"Currents", {L"J"}, 2);
    ASSERT_EQ(editor.Run("CreateBox", moduletest::BoxAt("C", "2mm", "0mm", "0mm", "1mm", "1mm", "1mm")).code, 0);
    EXPECT_GT(m_design->GetViewContextsMade(), made) << "the solution went: a new context";
}

// A copied picture is the model alone: the same as the design window shows
// it with the axes, the grid and the selection marks off; the selection
// stays.
TEST_F(DesignWindowsTest, ACopiedPictureShowsTheModelWithoutAxesGridOrSelection)
{
    moduletest::Editor editor(*m_project, m_design);
    ASSERT_EQ(editor.Run("CreateBox", moduletest::BoxAt("B", "-1mm", "-1mm", "-1mm", "2mm", "2mm", "2mm")).code, 0);
    BasicDocBased3DView* view = Windows().ShowWindow(m_design->GetMainInstance());
    ASSERT_TRUE(view);
    ASSERT_EQ(editor.Run("GetSelections").Texts(), std::vector<std::string>{"B"});
    int width = 0, height = 0;
    view->GetViewSize(width, height);
    ModelPicture copied;
    ASSERT_TRUE(m_design->GetDesignEditor()->CopyModelImage(m_design->GetMainInstance(), width, height, copied));
    ASSERT_EQ(copied.colors.size(), size_t(width) * size_t(height));
    EXPECT_EQ(editor.Run("GetSelections").Texts(), std::vector<std::string>{"B"}) << "selected again";
    const auto shown = [&] {
        view->Invalidate();
        return view->GetPicture().Colors();
    };
    EXPECT_NE(shown(), copied.colors) << "the window shows the axes, the grid and the selection";
    const auto command = [&](int id) { return winsys::EventQueue::Dispatch(winsys::Event::Command(view->GetSafeHwnd(), id)); };
    ASSERT_TRUE(command(47433)); // Coordinate System Hide
    ASSERT_TRUE(command(47123)); // Grid Visible off
    ASSERT_TRUE(command(47044)); // Deselect All
    ASSERT_TRUE(command(int(BasicDocBased3DView::kCmdFitAll)));
    EXPECT_EQ(shown(), copied.colors);
    ModelPicture none;
    EXPECT_FALSE(m_design->GetDesignEditor()->CopyModelImage(m_design->GetMainInstance(), 0, height, none));
}

// "Set View Context" on a view that has no context yet has the design make
// one first: the view then shows its solution's legend.
TEST_F(DesignWindowsTest, SettingTheViewContextOfAPlainViewGivesItTheDesignsContext)
{
    BasicDocBased3DView* view = Windows().ShowWindow(m_design->GetMainInstance());
    ASSERT_TRUE(view);
    view->SetPlainBakColor(kGreyBackground);
    const auto legendPixels = [&] {
        view->Invalidate();
        drellix::Rasterizer& picture = view->GetPicture();
        return CountColour(picture, kWhite, picture.Width() - 40, 4, picture.Width() - 8, 20);
    };
    ASSERT_EQ(legendPixels(), 0);
    AddSolution(L"Fields", {L"Phase 0deg"}, 1);
    EXPECT_EQ(legendPixels(), 0) << "the view keeps what it had until it is told";
    ASSERT_TRUE(winsys::EventQueue::Dispatch(winsys::Event::Command(view->GetSafeHwnd(), 47367)));
    EXPECT_EQ(m_design->GetViewContextEdits(), 1);
    EXPECT_GT(legendPixels(), 200);
}

namespace {
// A covered square in the XY plane (axis "Z") or the XZ plane (axis "Y"),
// its corner at the origin, of the colour ("(r g b)").
std::string Square(const std::string& name, const std::string& side, const std::string& axis, const std::string& color)
{
    return "[\"NAME:RectangleParameters\", \"IsCovered:=\", True, \"XStart:=\", \"0mm\", \"YStart:=\", \"0mm\", "
           "\"ZStart:=\", \"0mm\", \"Width:=\", \"" +
           side + "\", \"Height:=\", \"" + side + "\", \"WhichAxis:=\", \"" + axis +
           "\"], [\"NAME:Attributes\", \"Name:=\", \"" + name + "\", \"Flags:=\", \"\", \"Color:=\", \"" + color +
           "\", \"Transparency:=\", 0.0, \"PartCoordinateSystem:=\", \"Global\", \"MaterialName:=\", \"vacuum\", "
           "\"SolveInside:=\", True]";
}

// The names of the drawings in the order the view draws them.
std::vector<std::string> DrawingOrder(BasicDocBased3DView& view)
{
    std::vector<INamedDrawing3D*> drawings;
    view.GetDrawingsInOrder(drawings);
    std::vector<std::string> names;
    for (INamedDrawing3D* drawing : drawings)
        names.push_back(drawing->GetName().ToUtf8());
    return names;
}

} // namespace

// Sheets lying on top of each other in the 2D modellers: after each command
// every view draws the sheets of its plane largest first, so that a smaller
// sheet shows on a larger one, then the other plane's sheets; the 3D
// modeller draws the parts in the model's order. A variable edit that makes
// the small square the larger one turns the order round.
TEST_F(DesignWindowsTest, The2DModellersDrawTheSheetsOfTheirPlaneLargestFirstAfterEachCommand)
{
    struct Case {
        int mode;
        std::vector<std::string> first, afterEdit;
    };
    const Case cases[] = {
        {0, {"Large", "Small", "Side"}, {"Small", "Large", "Side"}},
        {1, {"Side", "Large", "Small"}, {"Side", "Small", "Large"}},
        {2, {"Side", "Small", "Large"}, {"Side", "Small", "Large"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        AString error;
        CDesign* design = m_project->InsertDesign(AString::Format(L"Mode%d", c.mode), L"Solidra", error);
        ASSERT_TRUE(design) << error.ToUtf8();
        design->GetDesignEditor()->SetEditorMode(c.mode);
        moduletest::Editor editor(*m_project, design);
        BasicDocBased3DView* view = design->GetDesignEditor()->GetDesignWindows()->ShowWindow(design->GetMainInstance());
        ASSERT_TRUE(view);
        editor.SetVariable("w", "3mm");
        ASSERT_EQ(editor.Run("CreateRectangle", Square("Side", "4mm", "Y", "(0 160 0)")).code, 0);
        ASSERT_EQ(editor.Run("CreateRectangle", Square("Small", "w", "Z", "(230 20 20)")).code, 0);
        ASSERT_EQ(editor.Run("CreateRectangle", Square("Large", "10mm", "Z", "(20 20 230)")).code, 0);
        EXPECT_EQ(DrawingOrder(*view), c.first);
        editor.SetVariable("w", "20mm");
        EXPECT_EQ(DrawingOrder(*view), c.afterEdit);
    }
}

// A 3D design switched to the XY modeller keeps the model's order until
// its views next sort: the end of an animation sorts them. While the view
// animates, the frames stand for their drawings with their own areas, and
// the sheets come smallest first.
TEST_F(DesignWindowsTest, TheEndOfAnAnimationSortsTheDrawingsAgain)
{
    moduletest::Editor editor(*m_project, m_design);
    BasicDocBased3DView* view = Windows().ShowWindow(m_design->GetMainInstance());
    ASSERT_TRUE(view);
    editor.SetVariable("w", "3mm");
    ASSERT_EQ(editor.Run("CreateRectangle", Square("Small", "w", "Z", "(230 20 20)")).code, 0);
    ASSERT_EQ(editor.Run("CreateRectangle", Square("Large", "10mm", "Z", "(20 20 230)")).code, 0);
    m_design->GetDesignEditor()->SetEditorMode(0);
    EXPECT_EQ(DrawingOrder(*view), (std::vector<std::string>{"Small", "Large"}));

    Variable* w = m_design->FindVariable(L"w");
    ASSERT_TRUE(w);
    std::vector<VariableValues> frames(2);
    frames[0].SetValue(w, Value(L"5mm", Units::kMillimeter));
    frames[1].SetValue(w, Value(L"20mm", Units::kMillimeter));
    ASSERT_TRUE(view->BeginAnimation(L"w", frames));
    ASSERT_TRUE(view->CreateAllFrames());
    ASSERT_TRUE(view->RefreshAnimation(1));
    view->TriggerDrawingSorting();
    EXPECT_EQ(DrawingOrder(*view), (std::vector<std::string>{"Large", "Small"})) << "the 20mm frame, 400 mm²";
    ASSERT_TRUE(view->RefreshAnimation(0));
    view->TriggerDrawingSorting();
    // The 5mm frame (25 mm²) before the large square (100 mm²).
    EXPECT_EQ(DrawingOrder(*view), (std::vector<std::string>{"Small", "Large"}));
    ASSERT_TRUE(view->EndAnimation());
    EXPECT_EQ(DrawingOrder(*view), (std::vector<std::string>{"Large", "Small"})) << "the design's 3mm, largest first";
}

// A solution that shows a part moved: the view draws the part, picks it and
// highlights its faces at the moved place, not where the model has it.
TEST_F(DesignWindowsTest, APartASolutionMovesIsDrawnPickedAndHighlightedWhereTheViewShowsIt)
{
    moduletest::Editor editor(*m_project, m_design);
    ASSERT_EQ(editor.Run("CreateBox", moduletest::BoxAt("B", "0mm", "0mm", "0mm", "2mm", "2mm", "2mm")).code, 0);
    // A second box keeps the fitted view wide enough for the moved one.
    ASSERT_EQ(editor.Run("CreateBox", moduletest::BoxAt("A", "10mm", "0mm", "0mm", "2mm", "2mm", "2mm")).code, 0);
    // B's part ID, as the model window's drawing of it gives it.
    BasicDocBased3DView* model = Windows().ShowWindow(m_design->GetMainInstance());
    ASSERT_TRUE(model);
    std::vector<INamedDrawing3D*> drawings;
    model->GetDrawingsInOrder(drawings);
    int partID = 0;
    for (INamedDrawing3D* drawing : drawings)
        if (auto* part = dynamic_cast<CModelDrawing3D*>(drawing); part && drawing->GetName() == AString(L"B"))
            partID = part->GetPartID();
    ASSERT_GT(partID, 0);
    m_design->SetViewContext(L"Set &Solution Context", false);
    const DesignSolution motion{L"Motion", {}, {}, 1, {{partID, CVec3D(5, 0, 0)}}};
    m_design->SetSolution(motion);
    CSolutionWindowSource source(*m_design, L"Motion");
    BasicDocBased3DView* view = Windows().ShowContextWindow(source);
    ASSERT_TRUE(view);
    const auto command = [&](int id) { return winsys::EventQueue::Dispatch(winsys::Event::Command(view->GetSafeHwnd(), id)); };
    ASSERT_TRUE(command(47044)); // Deselect All
    ASSERT_TRUE(command(47102)); // face selection
    view->ShowStandardView(BasicDocBased3DView::kTopView);
    view->FitAll();

    int width = 0, height = 0;
    view->GetViewSize(width, height);
    // The client pixel (y down) of a model point.
    const auto clientOf = [&](const CPos3D& point) {
        drellix::Rasterizer raster(width, height, 1);
        CDraw3DDevice device(&raster);
        view->GetCamera().Apply(*device.GetDrawFun(), width, height);
        double window[3] = {};
        EXPECT_TRUE(device.WorldToWindow(point, window));
        return std::pair<int, int>{int(std::lround(window[0])), height - 1 - int(std::lround(window[1]))};
    };
    const auto hoverAt = [&](double x, double y) {
        const auto [cx, cy] = clientOf(CPos3D(x, y, 2));
        winsys::Event move;
        move.kind = winsys::EventKind::kMouseMove;
        move.target = view->GetSafeHwnd();
        move.x = cx;
        move.y = cy;
        winsys::EventQueue::Dispatch(move);
        return view->GetPicture().Colors();
    };
    // The pixels that differ between two pictures, within the square of the
    // top face of a box whose lower corner is at (x, y) (a margin of the
    // line width around it) and outside it.
    const auto changes = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, double x, double y) {
        const auto [left, bottom] = clientOf(CPos3D(x, y, 2));
        const auto [right, top] = clientOf(CPos3D(x + 2, y + 2, 2));
        int inside = 0, outside = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const size_t at = size_t(height - 1 - row) * size_t(width) + size_t(column);
                if (a[at] == b[at])
                    continue;
                const bool in = column >= left - 3 && column <= right + 3 && row >= top - 3 && row <= bottom + 3;
                ++(in ? inside : outside);
            }
        return std::pair<int, int>{inside, outside};
    };

    const std::vector<uint32_t> plain = hoverAt(3.5, -3);
    EXPECT_EQ(Windows().GetToolTip(view), AString());
    // B is drawn in the colour of A's top face at its moved place, not where the model has it.
    const auto colourAt = [&](double x, double y) {
        const auto [column, row] = clientOf(CPos3D(x, y, 2));
        return plain[size_t(height - 1 - row) * size_t(width) + size_t(column)];
    };
    EXPECT_EQ(colourAt(6.3, 1.3), colourAt(11.3, 1.3));
    EXPECT_NE(colourAt(1.3, 1.3), colourAt(11.3, 1.3));
    // Where the model has B nothing is shown: hovering there picks nothing.
    EXPECT_EQ(changes(hoverAt(1, 1), plain, 0, 0), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(Windows().GetToolTip(view), AString());
    // At the moved place its top face is picked and outlined.
    const std::vector<uint32_t> face = hoverAt(6, 1);
    EXPECT_EQ(Windows().GetToolTip(view).ToUtf8().find("B, Face_"), 0u) << Windows().GetToolTip(view).ToUtf8();
    const auto [inside, outside] = changes(face, plain, 5, 0);
    EXPECT_GT(inside, 0) << "the outline of the moved face";
    EXPECT_EQ(outside, 0) << "nothing drawn where the model has the face";
    EXPECT_EQ(hoverAt(3.5, -3), plain) << "leaving the part takes the highlight off";
}
