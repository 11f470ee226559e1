// Property sheets over the window system's models, driven by injected
// events as a user drives them: pages made when first brought to the front,
// a page that does not let go or refuses to apply keeping the sheet open,
// Apply following the pages' changes, Cancel telling only the pages opened.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogTestScope.h"

#include "mfc/Afx.h"
#include "mfc/PropertySheet.h"
#include "winsys/Events.h"
#include "winsys/Resources.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

using winsys::ControlKind;
using winsys::Event;
using winsys::EventQueue;
using winsys::Window;

namespace {

constexpr int kEditID = 1001;
constexpr int kFirstPage = 500, kSecondPage = 501, kThirdPage = 502;

// A page with one number in 1..9 (read back when it lets go) that tells
// what the sheet asked of it, and may refuse to apply.
class RecordingPage : public CPropertyPage {
public:
    RecordingPage(UINT templateID, std::vector<std::string>& log, const char* name)
        : CPropertyPage(templateID), m_log(log), m_name(name)
    {
    }
    BOOL OnInitDialog() override
    {
        Note("init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        Note("set");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        Note("kill");
        return CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        Note("apply");
        return m_refuseApply ? FALSE : CPropertyPage::OnApply();
    }
    void OnReset() override { Note("reset"); }
    BOOL OnCommand(UINT id, int code) override
    {
        if (id == UINT(kEditID) && code == EN_CHANGE) {
            SetModified();
            return TRUE;
        }
        return CPropertyPage::OnCommand(id, code);
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, kEditID, m_value);
        DDV_MinMaxInt(dx, m_value, 1, 9);
    }

    int m_value = 5;
    bool m_refuseApply = false;

private:
    void Note(const char* what) { m_log.push_back(m_name + ":" + what); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

class TestSheet : public CPropertySheet {
public:
    explicit TestSheet(std::vector<std::string>& log, UINT start = 0)
        : CPropertySheet(L"Settings", nullptr, start), m_first(kFirstPage, log, "A"), m_second(kSecondPage, log, "B"),
          m_third(kThirdPage, log, "C")
    {
        AddPage(&m_first);
        AddPage(&m_second);
        AddPage(&m_third);
    }
    ~TestSheet() override { DestroyWindow(); }
    RecordingPage m_first, m_second, m_third;
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int id = kFirstPage;
        for (const wchar_t* caption : {L"First", L"Second", L"Third"}) {
            winsys::DialogTemplate page;
            page.caption = caption;
            page.rect = {0, 0, 200 + 20 * (id - kFirstPage), 120};
            page.controls = {{kEditID, ControlKind::kEdit, L"", {10, 10, 100, 30}, 0}};
            m_resources.AddDialog(id++, page);
        }
        m_scope.emplace(m_resources, m_answers);
    }
    void TearDown() override { m_scope.reset(); }

    // The page window of the sheet with the template, or null.
    static Window* PageWindow(Window& sheet, int templateID)
    {
        for (Window* child : sheet.GetChildren())
            if (child->GetKind() == ControlKind::kWindow && child->GetControlID() == templateID)
                return child;
        return nullptr;
    }
    static void ChooseTab(Window& sheet, int index)
    {
        EventQueue::Dispatch(Event::Select(sheet.FindChild(AFX_IDC_TAB_CONTROL), index));
    }
    static void Press(Window& sheet, int id) { EventQueue::Dispatch(Event::Click(sheet.FindChild(id))); }
    static void Type(Window& page, const std::wstring& text)
    {
        EventQueue::Dispatch(Event::Text(page.FindChild(kEditID), text));
    }

    winsys::ModuleResources m_resources{L"SheetTest", this};
    winsys::CQueuedAnswerProvider m_answers;
    std::optional<DialogTestScope> m_scope;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndOKAppliesOnlyThose)
{
    TestSheet sheet(m_log);
    m_answers.QueueDialogAnswer([&](Window& w) {
        // The tabs name the pages in order; the first page alone has a window.
        Window* tabs = w.FindChild(AFX_IDC_TAB_CONTROL);
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->GetItems(), (std::vector<std::wstring>{L"First", L"Second", L"Third"}));
        EXPECT_EQ(tabs->GetSelection(), 0);
        EXPECT_EQ(w.GetText(), L"Settings");
        ASSERT_TRUE(PageWindow(w, kFirstPage));
        EXPECT_TRUE(PageWindow(w, kFirstPage)->IsVisible());
        EXPECT_FALSE(PageWindow(w, kSecondPage));
        EXPECT_EQ(PageWindow(w, kFirstPage)->FindChild(kEditID)->GetText(), L"5");
        // The sheet is as wide as its widest page.
        EXPECT_GE(w.GetRect().Width(), 240);

        ChooseTab(w, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_FALSE(PageWindow(w, kFirstPage)->IsVisible());
        EXPECT_TRUE(PageWindow(w, kSecondPage)->IsVisible());
        Type(*PageWindow(w, kSecondPage), L"7");
        ChooseTab(w, 0);
        ChooseTab(w, 1); // made once, shown again
        Press(w, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:init", "A:set", "A:kill", "B:init", "B:set", "B:kill", "A:set",
                                               "A:kill", "B:set", "B:kill", "A:apply", "B:apply"}))
        << "the third page was never opened and is told nothing";
    EXPECT_EQ(sheet.m_second.m_value, 7);
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
    EXPECT_EQ(sheet.m_first.GetSafeHwnd(), nullptr) << "the pages' windows go with the sheet's";
}

// A page whose values do not validate keeps the front (with the data
// exchange's message), for a tab change and for OK alike; a page that
// refuses to apply comes to the front and the sheet stays open.
TEST_F(PropertySheetTest, APageThatDoesNotLetGoOrRefusesToApplyKeepsTheSheetOpen)
{
    TestSheet sheet(m_log, 2);
    m_answers.QueueDialogAnswer([&](Window& w) {
        EXPECT_EQ(w.FindChild(AFX_IDC_TAB_CONTROL)->GetSelection(), 2) << "the page asked for comes first";
        Window* third = PageWindow(w, kThirdPage);
        ASSERT_TRUE(third);
        Type(*third, L"12");
        ChooseTab(w, 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_EQ(w.FindChild(AFX_IDC_TAB_CONTROL)->GetSelection(), 2) << "the tab strip goes back";
        EXPECT_FALSE(PageWindow(w, kFirstPage));
        Press(w, IDOK);
        EXPECT_TRUE(w.IsVisible());
        EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), 2u);

        Type(*third, L"3");
        ChooseTab(w, 0);
        sheet.m_first.m_refuseApply = true;
        ChooseTab(w, 2);
        Press(w, IDOK);
        EXPECT_TRUE(w.IsVisible());
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the page that refused is in front";
        sheet.m_first.m_refuseApply = false;
        Press(w, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_third.m_value, 3);
    EXPECT_EQ(m_answers.GetMessageBoxesShown().at(0).text, L"Please enter an integer between 1 and 9.");
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "C:apply"), 1) << "only the accepted OK got past the first page";
}

// Apply is there unless the sheet says otherwise, enabled while a page is
// changed, and applies without ending; Cancel (also Escape, also nobody
// answering) resets the opened pages and applies nothing.
TEST_F(PropertySheetTest, ApplyFollowsChangesAndCancelResetsTheOpenedPages)
{
    TestSheet sheet(m_log);
    m_answers.QueueDialogAnswer([&](Window& w) {
        Window* apply = w.FindChild(ID_APPLY_NOW);
        ASSERT_TRUE(apply && w.FindChild(IDHELP));
        EXPECT_FALSE(apply->IsEnabled());
        Type(*PageWindow(w, kFirstPage), L"8");
        EXPECT_TRUE(apply->IsEnabled());
        Press(w, ID_APPLY_NOW);
        EXPECT_TRUE(w.IsVisible());
        EXPECT_FALSE(apply->IsEnabled()) << "nothing changed since";
        EXPECT_EQ(sheet.m_first.m_value, 8);
        ChooseTab(w, 1);
        Type(*PageWindow(w, kSecondPage), L"2");
        // The user closes the window: Cancel.
        EventQueue::Dispatch(Event::Close(&w));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:init", "A:set", "A:kill", "A:apply", "A:kill", "B:init", "B:set",
                                               "A:reset", "B:reset"}));

    // Unanswered: the Escape road. Shown again, the sheet opens on the page it was left on.
    m_log.clear();
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    m_answers.QueueDialogAnswer([&](Window& w) {
        EXPECT_FALSE(w.FindChild(ID_APPLY_NOW));
        EXPECT_FALSE(w.FindChild(IDHELP));
        EXPECT_FALSE(sheet.PressButton(PSBTN_APPLYNOW));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_log, (std::vector<std::string>{"B:init", "B:set", "B:reset"}));
}

// Inside another window the sheet is a child window with its tab strip and
// pages and no buttons; the owner reads the pages.
TEST_F(PropertySheetTest, ASheetInsideAWindowHasPagesAndNoButtons)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(ControlKind::kWindow, L"#32770", L"Owner", {0, 0, 400, 300}, nullptr, 0));
    TestSheet sheet(m_log);
    ASSERT_TRUE(sheet.Create(&owner));
    Window& w = *sheet.GetSafeHwnd();
    EXPECT_EQ(w.GetParent(), owner.GetSafeHwnd());
    EXPECT_TRUE(w.IsVisible());
    EXPECT_FALSE(w.FindChild(IDOK) || w.FindChild(IDCANCEL) || w.FindChild(ID_APPLY_NOW));
    ChooseTab(w, 2);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_third);
    EXPECT_TRUE(sheet.SetActivePage(&sheet.m_second));
    EXPECT_TRUE(PageWindow(w, kSecondPage)->IsVisible());
    EXPECT_FALSE(PageWindow(w, kThirdPage)->IsVisible());
    EXPECT_FALSE(sheet.SetActivePage(7));
    EXPECT_FALSE(sheet.Create(&owner)) << "one window";
    sheet.DestroyWindow();
    EXPECT_TRUE(owner.GetSafeHwnd()->GetChildren().empty());
}
