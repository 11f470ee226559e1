// The modeller's options windows, driven through their controls on a real
// design: what they accept reaches the design or the preferences (and a
// fresh desktop reads the stored keys back); what they refuse is answered
// with its message, changes nothing and leaves the window open.
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/FacetingOptionsDlg.h"
#include "solidra/GUIInputManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraPreferences.h"
#include "winsys/Events.h"
#include "winsys/Registry.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

using winsys::Event;
using winsys::EventQueue;
using winsys::Window;

class OptionsDialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        CFacetingOptionsDlg::ResetHistoryForTests();
        winsys::SetAnswerProvider(&m_answers);
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        m_doc = EditorOf(m_design).GetSolidraDoc();
    }
    void TearDown() override
    {
        winsys::SetAnswerProvider(nullptr);
        CFacetingOptionsDlg::ResetHistoryForTests();
        ShellTest::TearDown();
    }

    // The faceting window the command shows (null when none is shown).
    Window* OpenFaceting()
    {
        EXPECT_TRUE(m_doc->OnCmdMsg(47444, CN_COMMAND, nullptr, nullptr));
        return ShownFaceting();
    }
    static Window* ShownFaceting()
    {
        for (Window* w : Window::GetAllWindows())
            if (w->IsVisible() && w->GetText().rfind(L"Curved Object Visualization", 0) == 0)
                return w;
        return nullptr;
    }
    static void Type(Window& d, int id, const std::wstring& text) { EventQueue::Dispatch(Event::Text(d.FindChild(id), text)); }
    static void Click(Window& d, int id) { EventQueue::Dispatch(Event::Click(d.FindChild(id))); }
    static void Press(Window& d, int id) { EventQueue::Dispatch(Event::Command(&d, id, BN_CLICKED)); }
    FacetingTolerances Input()
    {
        FacetingTolerances t(99, 99);
        HubOf(m_design).GetGUIInputManager()->GetLastFacetingInput(t);
        return t;
    }
    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const winsys::MessageBoxRequest& box : m_answers.GetMessageBoxesShown())
            texts.push_back(box.text);
        return texts;
    }

    winsys::CQueuedAnswerProvider m_answers;
    CDesign* m_design = nullptr;
    CSolidraDoc* m_doc = nullptr;
};

// "Apply" makes the typed deviations the design's faceting input (a relative
// one kept as the shown value over -0.002); the lists offer what was typed,
// newest first, also in the next window.
TEST_F(OptionsDialogsTest, FacetingApplySetsTheInputAndTheListsRememberIt)
{
    Window* d = OpenFaceting();
    ASSERT_TRUE(d);
    EXPECT_NE(d->GetText().find(L" - Design1"), std::wstring::npos) << "project and design in the title";
    EXPECT_EQ(d->FindChild(IDC_FACETING_IGNORE)->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(d->FindChild(IDC_FACETING_SURFACE)->IsEnabled()) << "ignored";
    EXPECT_EQ(d->FindChild(IDC_FACETING_NORMAL)->GetText(), L"15.000000");
    EXPECT_EQ(d->FindChild(IDC_FACETING_LENGTH_UNIT)->GetText(), L"mm");

    Click(*d, IDC_FACETING_RELATIVE);
    EXPECT_TRUE(d->FindChild(IDC_FACETING_SURFACE)->IsEnabled());
    Type(*d, IDC_FACETING_SURFACE, L"0.004");
    Type(*d, IDC_FACETING_NORMAL, L"10");
    Press(*d, IDC_FACETING_APPLY);
    EXPECT_TRUE(Input().IsEqual(FacetingTolerances(-2, 10)));
    EXPECT_EQ(d->FindChild(IDC_FACETING_SURFACE)->GetItems(), (std::vector<std::wstring>{L"0.004000", L"0.002000"}));
    EXPECT_EQ(d->FindChild(IDC_FACETING_NORMAL)->GetItems(), (std::vector<std::wstring>{L"10.000000", L"15.000000"}));

    Click(*d, IDC_FACETING_ABSOLUTE);
    Type(*d, IDC_FACETING_SURFACE, L"0.002");
    Press(*d, IDC_FACETING_APPLY);
    EXPECT_TRUE(Input().IsEqual(FacetingTolerances(0.002, 10)));
    EXPECT_EQ(CFacetingOptionsDlg::GetSurfaceHistory(), (std::vector<double>{0.002, 0.004})) << "moved to the front";
    Press(*d, IDCANCEL);
    EXPECT_EQ(ShownFaceting(), nullptr);

    // A new window replaces the old one and shows the input in force.
    d = OpenFaceting();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->FindChild(IDC_FACETING_ABSOLUTE)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(d->FindChild(IDC_FACETING_SURFACE)->GetText(), L"0.002000");
    EXPECT_EQ(d->FindChild(IDC_FACETING_NORMAL)->GetText(), L"10.000000");
    Click(*d, IDC_FACETING_IGNORE);
    Press(*d, IDC_FACETING_APPLY);
    EXPECT_TRUE(Input().IsEqual(FacetingTolerances(0, 10)));
}

// Deviations that are not positive numbers are refused with their message;
// the input stays and the window stays open. An ignored surface deviation
// is not read at all.
TEST_F(OptionsDialogsTest, FacetingRefusesDeviationsThatAreNotPositive)
{
    const std::wstring normal = L"Invalid normal deviation. It must be positive number.";
    const std::wstring surface = L"Invalid surface deviation. It must be positive number.";
    struct Row {
        int radio;
        const wchar_t* surfaceText;
        const wchar_t* normalText;
        std::wstring message; // empty: accepted
    };
    const std::vector<Row> rows = {
        {IDC_FACETING_IGNORE, L"x", L"0", normal},
        {IDC_FACETING_ABSOLUTE, L"1", L"-5", normal},
        {IDC_FACETING_ABSOLUTE, L"1", L"ten", normal},
        {IDC_FACETING_ABSOLUTE, L"1", L"", normal},
        {IDC_FACETING_ABSOLUTE, L"0", L"5", surface},
        {IDC_FACETING_RELATIVE, L"-0.1", L"5", surface},
        {IDC_FACETING_RELATIVE, L"2mm", L"5", surface},
        {IDC_FACETING_IGNORE, L"not read", L"5", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.surfaceText << " / " << row.normalText);
        HubOf(m_design).GetGUIInputManager()->SetLastFacetingInput(FacetingTolerances(0.5, 20));
        Window* d = OpenFaceting();
        ASSERT_TRUE(d);
        Click(*d, row.radio);
        Type(*d, IDC_FACETING_SURFACE, row.surfaceText);
        Type(*d, IDC_FACETING_NORMAL, row.normalText);
        const size_t boxes = m_answers.GetMessageBoxesShown().size();
        Press(*d, IDC_FACETING_APPLY);
        if (row.message.empty()) {
            EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), boxes);
            EXPECT_TRUE(Input().IsEqual(FacetingTolerances(0, 5)));
        } else {
            ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + 1);
            EXPECT_EQ(BoxTexts().back(), row.message);
            EXPECT_TRUE(Input().IsEqual(FacetingTolerances(0.5, 20)));
        }
        EXPECT_EQ(ShownFaceting(), d) << "still open";
        Press(*d, IDCANCEL);
    }
}

// "Save As Default" stores the checked values under the preference keys (a
// fresh desktop reads them back) without touching the design; "Restore
// Defaults" stores and shows the built-in ones; "Close" applies nothing.
TEST_F(OptionsDialogsTest, FacetingDefaultsAreStoredAndReadBackByAFreshDesktop)
{
    Window* d = OpenFaceting();
    ASSERT_TRUE(d);
    Click(*d, IDC_FACETING_ABSOLUTE);
    Type(*d, IDC_FACETING_SURFACE, L"0.25");
    Type(*d, IDC_FACETING_NORMAL, L"7.5");
    Press(*d, IDC_FACETING_SAVE_DEFAULT);
    EXPECT_TRUE(CSolidraPreferences::GetInstance().GetFacetingSettings().IsEqual(FacetingTolerances(0.25, 7.5)));
    Type(*d, IDC_FACETING_NORMAL, L"-1");
    Press(*d, IDC_FACETING_SAVE_DEFAULT);
    EXPECT_EQ(BoxTexts().back(), L"Invalid normal deviation. It must be positive number.");
    Press(*d, IDCANCEL);
    EXPECT_TRUE(Input().IsEqual(FacetingTolerances(0, 15))) << "the design is not changed";
    EXPECT_FALSE(HubOf(m_design).GetGUIInputManager()->HasLastInput(CGUIInputManager::kFacetingInput));

    StopDesktop();
    winsys::Registry::Reload();
    StartDesktop();
    winsys::SetAnswerProvider(&m_answers);
    m_design = NewDesign(L"Design2");
    ASSERT_TRUE(m_design);
    m_doc = EditorOf(m_design).GetSolidraDoc();
    EXPECT_TRUE(CSolidraPreferences::GetInstance().GetFacetingSettings().IsEqual(FacetingTolerances(0.25, 7.5)));
    EXPECT_TRUE(Input().IsEqual(FacetingTolerances(0.25, 7.5))) << "a new design starts from the defaults";

    d = OpenFaceting();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->FindChild(IDC_FACETING_ABSOLUTE)->GetCheck(), BST_CHECKED);
    Press(*d, IDC_FACETING_RESTORE_DEFAULTS);
    EXPECT_EQ(d->FindChild(IDC_FACETING_IGNORE)->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(d->FindChild(IDC_FACETING_SURFACE)->IsEnabled());
    EXPECT_EQ(d->FindChild(IDC_FACETING_NORMAL)->GetText(), L"15.000000");
    EXPECT_TRUE(CSolidraPreferences::GetInstance().GetFacetingSettings().IsEqual(FacetingTolerances(0, 15)));
    Press(*d, IDCANCEL);
    EXPECT_TRUE(Input().IsEqual(FacetingTolerances(0.25, 7.5))) << "restoring changes only the preferences";
}
