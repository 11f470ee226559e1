// What the host asks of the module's editor and factory beyond the model,
// with the module loaded by name: the hot-key lists (from which a user gives
// commands their keys) and the windows of a design's view contexts.
#include <algorithm>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ModuleEditor.h"
#include "desktop/Desktop.h"
#include "lumenta/DocBased3DView.h"
#include "lumenta/EditorFactory.h"
#include "mfc/Menu.h"

namespace {

// A desktop with one design of the module open.
class DesignWindowsTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        m_desktop = std::make_unique<CDesktop>(Options());
        CProject& project = m_desktop->NewProject(L"Project1");
        AString error;
        m_design = project.InsertDesign(L"Design1", L"Solidra", error);
        ASSERT_TRUE(m_design) << error.ToUtf8();
        m_factory = m_desktop->GetEditorFactory(L"Solidra", error);
        ASSERT_TRUE(m_factory) << error.ToUtf8();
    }
    void TearDown() override
    {
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }

    std::unique_ptr<CDesktop> m_desktop;
    CDesign* m_design = nullptr;
    IEditor3DFactory* m_factory = nullptr;
};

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
