// Enter and the keyboard focus in dialogs: OK is the default push button
// unless the template names another, Enter presses the default one (a
// disabled one takes nothing), and an edit's focus notifications reach a
// window's own OnCommand but not its message-map entries, which take the
// edit's changes.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogTestScope.h"

#include "mfc/Afx.h"
#include "mfc/Dialog.h"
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

constexpr int kKeysDialog = 600, kKeysDialogWithDefault = 601, kKeysPage = 602;
constexpr int kKeysEdit = 1101, kKeysOther = 1102, kKeysApply = 1103;

class KeysDialog : public CDialog {
public:
    explicit KeysDialog(UINT templateID) : CDialog(templateID) {}
    // Each code of the edit is recorded before the base class sees it, so m_codes also holds the
    // notifications that no message-map entry takes. Codes of other controls are passed on
    // unrecorded.
    BOOL OnCommand(UINT id, int code) override
    {
        if (int(id) == kKeysEdit)
            m_codes.push_back(code);
        // The base call has to stay: without it OnEditChanged and OnApply would not run, and the
        // buttons would lose their handling.
        return CDialog::OnCommand(id, code);
    }
    void OnEditChanged() { ++m_changes; }
    void OnApply() { ++m_applied; }

    std::vector<int> m_codes; // every notification of the edit the window saw
    int m_changes = 0;        // those its message map took
    int m_applied = 0;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeysDialog, CDialog)
    ON_COMMAND(kKeysEdit, OnEditChanged)
    ON_COMMAND(kKeysApply, OnApply)
END_MESSAGE_MAP()

class KeysPage : public CPropertyPage {
public:
    KeysPage() : CPropertyPage(kKeysPage) {}
    BOOL OnApply() override
    {
        ++m_applied;
        return CPropertyPage::OnApply();
    }
    int m_applied = 0;
};

// Both dialog templates hold the same five controls and differ only in the style of the Apply
// button, so a different outcome for Enter comes from that style alone.
class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto make = [this](int id, unsigned applyStyle) {
            winsys::DialogTemplate t;
            t.caption = L"Keys";
            t.rect = {0, 0, 200, 100};
            // OK gets style 0 in both templates, so a default style found on it in an open dialog
            // was put there at run time.
            t.controls = {{kKeysEdit, ControlKind::kEdit, L"", {10, 10, 100, 30}, 0},
                          {kKeysOther, ControlKind::kEdit, L"", {10, 40, 100, 60}, 0},
                          {kKeysApply, ControlKind::kButton, L"Apply", {110, 70, 140, 90}, applyStyle},
                          {IDOK, ControlKind::kButton, L"OK", {150, 70, 180, 90}, 0},
                          {IDCANCEL, ControlKind::kButton, L"Cancel", {150, 40, 180, 60}, 0}};
            m_resources.AddDialog(id, t);
        };
        make(kKeysDialog, 0);
        make(kKeysDialogWithDefault, BS_DEFPUSHBUTTON);
        winsys::DialogTemplate page;
        page.caption = L"Page";
        page.rect = {0, 0, 120, 80};
        m_resources.AddDialog(kKeysPage, page);
        // The scope comes last, when all three templates are in m_resources. It is declared after
        // the objects it is given, and TearDown ends it while they still exist.
        m_scope.emplace(m_resources, m_answers);
    }
    void TearDown() override { m_scope.reset(); }
    // The id must belong to a child of the dialog, since the result of FindChild is used
    // unchecked.
    static bool IsDefault(Window& dialog, int id) { return (dialog.FindChild(id)->GetStyle() & BS_DEFPUSHBUTTON) != 0; }
    static void Enter(Window& dialog) { EventQueue::Dispatch(Event::Key(&dialog, VK_RETURN)); }

    winsys::ModuleResources m_resources{L"KeysTest", this};
    winsys::CQueuedAnswerProvider m_answers;
    std::optional<DialogTestScope> m_scope;
};

} // namespace

TEST_F(DialogKeysTest, EnterPressesTheDefaultButtonAndFocusIsNoChange)
{
    KeysDialog dialog(kKeysDialog);
    // Each flag starts as the opposite of what is expected, so the test also fails if the queued
    // answer never runs.
    bool okDefault = false, otherDefault = true, openAfterFocus = false;
    // The answer is queued before DoModal, which runs it on the open dialog; the locals it
    // captures by reference outlive that call.
    m_answers.QueueDialogAnswer([&](Window& d) {
        okDefault = IsDefault(d, IDOK);
        otherDefault = IsDefault(d, kKeysApply);
        EventQueue::Dispatch(Event::Focus(d.FindChild(kKeysEdit)));
        // Moving the focus to the second edit gives the first one its EN_KILLFOCUS. The second
        // edit's own notifications have another id and stay out of m_codes.
        EventQueue::Dispatch(Event::Focus(d.FindChild(kKeysOther)));
        EventQueue::Dispatch(Event::Text(d.FindChild(kKeysEdit), L"typed"));
        openAfterFocus = d.IsVisible();
        Enter(d);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(okDefault);
    EXPECT_FALSE(otherDefault);
    EXPECT_TRUE(openAfterFocus);
    EXPECT_EQ(dialog.m_codes, (std::vector<int>{EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE}));
    EXPECT_EQ(dialog.m_changes, 1) << "only the change reached the message map";
}

TEST_F(DialogKeysTest, TheTemplatesDefaultButtonTakesEnterUnlessDisabled)
{
    KeysDialog dialog(kKeysDialogWithDefault);
    bool okDefault = true, openAfterEnter = false, openWhileDisabled = false;
    m_answers.QueueDialogAnswer([&](Window& d) {
        okDefault = IsDefault(d, IDOK);
        // This Enter runs OnApply, which only counts, so the dialog stays open; had OK been
        // pressed, it would have closed.
        Enter(d);
        openAfterEnter = d.IsVisible();
        d.FindChild(kKeysApply)->SetEnabled(false);
        Enter(d);
        openWhileDisabled = d.IsVisible();
        // Neither Enter closes the dialog, so Cancel has to end DoModal, and IDCANCEL shows that
        // OK was not pressed in place of the disabled button.
        EventQueue::Dispatch(Event::Click(d.FindChild(IDCANCEL)));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(okDefault) << "the template named its own default";
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(dialog.m_applied, 1) << "the second Enter met a disabled button";
    EXPECT_TRUE(openWhileDisabled);
}

TEST_F(DialogKeysTest, EnterInASheetIsItsOK)
{
    // The page is declared before the sheet that is given its address, so it is destroyed after
    // it.
    KeysPage page;
    CPropertySheet sheet(L"Sheet");
    sheet.AddPage(&page);
    bool okDefault = false;
    m_answers.QueueDialogAnswer([&](Window& d) {
        // The page's template has no controls, so the OK button found here is the sheet's own.
        okDefault = IsDefault(d, IDOK);
        Enter(d);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(okDefault);
    EXPECT_EQ(page.m_applied, 1);
}
