// The editor's window entry points over stand-in windows that record what
// they are asked: stored views reopened, and a view sized for an image.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "solidra/SolidraWindowHooks.h"

class IDesignInstance {};

namespace {
std::vector<std::string> g_log;

// A view records the stored view it restored (its first argument); its
// drawing area is its frame less a fixed border.
struct View : ISolidraView3D {
    IDesignInstance* instance = nullptr;
    int frameWidth = 400, frameHeight = 300;
    std::string restored;
    IDesignInstance* GetDesignInstance() const override { return instance; }
    bool ReadStoredView(const io::CBlock_func& stored) override
    {
        AString name;
        stored.QueryUnamedValue(0, name);
        restored = name.ToUtf8();
        g_log.push_back("restore " + restored);
        return true;
    }
    void GetPlotSize(int& width, int& height) const override
    {
        // The border is 16 wide and 58 high: the initial 400 x 300 frame has a 384 x 242 drawing
        // area, and an 800 x 600 drawing area needs a frame of 816 x 658.
        width = frameWidth - 16;
        height = frameHeight - 58;
    }
    void SetAxisShown(bool shown) override { g_log.push_back(shown ? "axis on" : "axis off"); }
    void SetGridShown(bool shown) override { g_log.push_back(shown ? "grid on" : "grid off"); }
    void FitAll() override { g_log.push_back("fit"); }
};

struct Frame : ISolidraFrame {
    View view;
    // Starts away from the origin so that a frame found at (0, 0) has really been moved there.
    int x = 30, y = 40;
    ISolidraView3D* GetPlotView() const override { return const_cast<View*>(&view); }
    void GetFrameSize(int& width, int& height) const override
    {
        width = view.frameWidth;
        height = view.frameHeight;
    }
    void MoveFrame(int nx, int ny, int width, int height) override
    {
        x = nx;
        y = ny;
        // The size is kept in the view, so GetPlotSize gives the new drawing area right after a
        // move.
        view.frameWidth = width;
        view.frameHeight = height;
    }
};

struct Windows : ISolidraDocumentWindows {
    // Owned through pointers, so the raw frame and view pointers handed out stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<Frame>> frames;
    // Set by the test and not owned; frames created below are not added here.
    std::vector<ISolidraView3D*> existing;
    std::vector<ISolidraView3D*> GetViews() const override { return existing; }
    ISolidraFrame* CreateFrame(IDesignInstance* instance) override
    {
        frames.push_back(std::make_unique<Frame>());
        frames.back()->view.instance = instance;
        g_log.push_back("frame");
        return frames.back().get();
    }
    void ShowFrame(ISolidraFrame*) override { g_log.push_back("show"); }
    ISolidraFrame* OpenWindow(IDesignInstance* instance, bool hidden) override
    {
        // Logged differently from CreateFrame, so a test can tell which of the two ways a window
        // was made.
        g_log.push_back(hidden ? "open hidden" : "open");
        frames.push_back(std::make_unique<Frame>());
        frames.back()->view.instance = instance;
        return frames.back().get();
    }
    AString GetWindowTitleText() const override { return L"Design1"; }
    void SetWindowTitle(const AString& title) override { g_log.push_back("title " + title.ToUtf8()); }
};

// The editor's stored data: its 3D item with one function per view.
io::CBlock StoredViews(const std::vector<const wchar_t*>& names, const wchar_t* item = CSolidraWindowHooks::kEditor3dFunc)
{
    io::CBlock block(L"EditorData");
    io::CBlock_func& editor = block.AddFunction(item);
    // This entry takes index 0, so the first view lies at index 1 and entries cannot simply be
    // counted as views.
    editor.AddUnnamed(42); // not a view
    for (const wchar_t* name : names) {
        io::CBlock_func view(L"View");
        view.AddUnnamed(AString(name));
        editor.AddUnnamed(view);
    }
    return block;
}

class SolidraWindowHooksTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // The class is empty; only the distinct addresses of the two objects matter.
    IDesignInstance design, other;
    Windows windows;
    // Declared after windows, which therefore exists before the hooks and outlives them.
    CSolidraWindowHooks hooks{windows};
};
} // namespace

TEST_F(SolidraWindowHooksTest, StoredViewsOpenOneFramePerViewWhenTheDocumentHasNone)
{
    hooks.OpenWindow(StoredViews({L"front", L"top"}), &design);
    ASSERT_EQ(windows.frames.size(), 2u);
    for (const auto& frame : windows.frames)
        EXPECT_EQ(frame->view.instance, &design);
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame", "restore front", "show", "frame", "restore top", "show",
                                               "title Design1"}));
}

TEST_F(SolidraWindowHooksTest, ExistingViewsOfTheInstanceRestoreThemselvesAlongTheStoredOnes)
{
    View mine, foreign, extra;
    mine.instance = &design;
    foreign.instance = &other;
    extra.instance = &design;
    // The foreign window comes first on purpose: it uses up position 0, and with it the stored
    // view "front".
    windows.existing = {&foreign, &mine, &extra};
    // Two stored views for three windows: the third has none; the other
    // instance's window is passed over.
    hooks.OpenWindow(StoredViews({L"front", L"top"}), &design);
    EXPECT_TRUE(windows.frames.empty());
    EXPECT_EQ(foreign.restored, "");
    // Stored views are matched by position among all windows: mine is at position 1 and gets
    // "top", while extra at position 2 is past the two stored views.
    EXPECT_EQ(mine.restored, "top");
    EXPECT_EQ(extra.restored, "");
    EXPECT_EQ(g_log.back(), "title Design1");
}

TEST_F(SolidraWindowHooksTest, StoredDataWithoutTheEditorItemChangesNothing)
{
    // One block has its views under another item, the next has no item at all; in both cases not
    // even the title is set.
    hooks.OpenWindow(StoredViews({L"front"}, L"OtherEditor"), &design);
    hooks.OpenWindow(io::CBlock(L"EditorData"), &design);
    EXPECT_TRUE(windows.frames.empty());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SolidraWindowHooksTest, AnImageViewHasExactlyTheRequestedSizeAndTheExportsSwitches)
{
    struct Case {
        const char* what;
        int axis, grid;
        std::vector<std::string> switches;
    };
    const Case cases[] = {
        {"axis on, grid off", CSolidraSaveImageParams::kOn, CSolidraSaveImageParams::kOff, {"axis on", "grid off"}},
        {"as the view has them", CSolidraSaveImageParams::kAsIs, CSolidraSaveImageParams::kAsIs, {}},
        {"axis off, grid on", CSolidraSaveImageParams::kOff, CSolidraSaveImageParams::kOn, {"axis off", "grid on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so SetUp does not clear the log between them.
        g_log.clear();
        CSolidraSaveImageParams parameters(c.axis, c.grid);
        SolidraImageViewRequest request{800, 600, &parameters, &design};
        ASSERT_TRUE(hooks.PrepareImageView(request));
        ASSERT_NE(request.view, nullptr);
        int width = 0, height = 0;
        request.view->GetPlotSize(width, height);
        // The size applies to the drawing area, not the frame: a frame of 800 x 600 would leave
        // only 784 x 542 here.
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        const auto* frame = dynamic_cast<Frame*>(request.frame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->x, 0);
        EXPECT_EQ(frame->y, 0);
        EXPECT_EQ(request.view->GetDesignInstance(), &design);
        // The switches must come between opening and fitting, and kAsIs adds no entry. A "show"
        // entry would fail the comparison, so the window has to stay hidden.
        std::vector<std::string> expected{"open hidden"};
        expected.insert(expected.end(), c.switches.begin(), c.switches.end());
        expected.push_back("fit");
        EXPECT_EQ(g_log, expected);
    }
    // Without the export's record the view is only fitted.
    g_log.clear();
    SolidraImageViewRequest plain{320, 200, nullptr, &design};
    ASSERT_TRUE(hooks.PrepareImageView(plain));
    EXPECT_EQ(g_log, (std::vector<std::string>{"open hidden", "fit"}));
}

TEST_F(SolidraWindowHooksTest, AnImageSizeThatIsNotPositiveOpensNoWindow)
{
    // Zero width, negative height and both negative: one bad dimension is enough for a refusal.
    for (const auto& [width, height] : {std::pair{0, 600}, std::pair{800, -1}, std::pair{-5, -5}}) {
        SolidraImageViewRequest request{width, height, nullptr, &design};
        EXPECT_FALSE(hooks.PrepareImageView(request));
        EXPECT_EQ(request.view, nullptr);
    }
    // Both ways of making a window add to frames, so an empty list rules out either.
    EXPECT_TRUE(windows.frames.empty());
    EXPECT_TRUE(g_log.empty());
}
