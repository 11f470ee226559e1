// The dialogs the module opens (the transparency dialog, the colour and
// file dialogs, warning boxes) answered by the test's answer provider, and
// their cancel roads when nobody answers.
#include "ShellTestSupport.h"
#include "mfc/PropertySheet.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/PropTabPage.h"
#include "solidra/PropertyClients.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/TransDialog.h"
#include "ventari/PropTab.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

using winsys::Event;
using winsys::EventQueue;
using winsys::Window;

// Opens dialogs through the document, the button clients and a property sheet, and checks what
// comes back to the caller. A test queues its answers in m_answers before the call that opens the
// dialog; the answer then runs while the dialog is up, and a dialog with no answer left is
// cancelled. Inside an answer, Dispatch acts at once so that its effect can be checked on the next
// line, while Post leaves the event for the dialog to handle later. What was shown is read back
// from the lists in m_answers.
class DialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
        m_design = NewDesign(L"Design1");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use m_design and m_doc without checking them again.
        ASSERT_TRUE(m_design);
        m_doc = EditorOf(m_design).GetSolidraDoc();
        ASSERT_TRUE(m_doc);
    }

    // An answer that types each text into the number field and presses OK.
    static winsys::CQueuedAnswerProvider::DialogAnswer TypeAndOK(std::vector<std::wstring> texts)
    {
        // The texts are captured by value because the answer runs only when a dialog opens, after
        // the caller's list is gone.
        return [texts](Window& dialog) {
            for (const std::wstring& t : texts) {
                // Every text gets its own OK, so a refused text is followed by the next attempt in
                // the same dialog, and the OK that is accepted closes it.
                EventQueue::Post(Event::Text(dialog.FindChild(IDC_TRANSPARENCY_EDIT), t));
                EventQueue::Post(Event::Command(&dialog, IDOK));
            }
        };
    }

    winsys::CQueuedAnswerProvider m_answers;
    CDesign* m_design = nullptr;
    CSolidraDoc* m_doc = nullptr;
};

TEST_F(DialogsTest, TheTransparencyDialogTakesAValueFromItsSliderOrField)
{
    // The template's controls keep their places; the dialog starts from the value.
    double seenPreview = -2;
    m_answers.QueueDialogAnswer([&](Window& dialog) {
        Window* slider = dialog.FindChild(IDC_TRANSPARENCY_SLIDER);
        Window* edit = dialog.FindChild(IDC_TRANSPARENCY_EDIT);
        // An assertion in here leaves only the lambda, not the test; the checks after
        // ChooseTransparency still run.
        ASSERT_TRUE(slider && edit);
        EXPECT_EQ(edit->GetRect().left, 80);
        EXPECT_EQ(edit->GetRect().bottom, 54);
        // The slider counts in hundredths of the value: 0.5 puts it at 50, and moving it to 40
        // gives 0.4 in the field.
        EXPECT_EQ(slider->GetPosition(), 50);
        EXPECT_EQ(slider->GetRangeMax(), 100);
        EXPECT_EQ(edit->GetText(), L"0.5");
        // Dragging the slider previews the value and writes it into the field.
        EventQueue::Dispatch(Event::Position(slider, 40));
        EXPECT_EQ(edit->GetText(), L"0.4");
        // The preview has to be read while the dialog is up, since it is negative again once the
        // dialog has closed.
        seenPreview = m_doc->GetTransparencyPreview();
        EventQueue::Post(Event::Command(&dialog, IDOK));
    });
    double value = 0.5;
    EXPECT_TRUE(m_doc->ChooseTransparency(value));
    EXPECT_DOUBLE_EQ(value, 0.4);
    EXPECT_DOUBLE_EQ(seenPreview, 0.4);
    EXPECT_LT(m_doc->GetTransparencyPreview(), 0) << "the preview ends with the dialog";
    EXPECT_EQ(m_answers.GetDialogsShown(), std::vector<std::wstring>{L"Set Transparency"});

    // 0.125 would be slider position 12.5, between two hundredths, so getting it back exactly
    // shows that the typed text decides and not the slider.
    m_answers.QueueDialogAnswer(TypeAndOK({L"0.125"}));
    EXPECT_TRUE(m_doc->ChooseTransparency(value));
    EXPECT_DOUBLE_EQ(value, 0.125);
}

TEST_F(DialogsTest, AValueOutOfRangeIsRefusedWithAWarningAndTheDialogStaysOpen)
{
    // 1.5 is above the range and abc is no number, so each brings one warning; 0.75 is then
    // accepted. That makes two boxes for three presses of OK.
    m_answers.QueueDialogAnswer(TypeAndOK({L"1.5", L"abc", L"0.75"}));
    double value = 0.25;
    EXPECT_TRUE(m_doc->ChooseTransparency(value));
    EXPECT_DOUBLE_EQ(value, 0.75);
    const auto& boxes = m_answers.GetMessageBoxesShown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, CTransDialog::kRangeMessage);
    EXPECT_EQ(boxes[0].style, UINT(MB_OK | MB_ICONWARNING));
}

TEST_F(DialogsTest, UnansweredDialogsTakeTheirCancelRoads)
{
    // Nothing is queued here, so each dialog below is cancelled and has to leave the caller's
    // variable as it was.
    double value = 0.25;
    EXPECT_FALSE(m_doc->ChooseTransparency(value));
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(m_answers.GetDialogsShown().size(), 1u);
    // A cancelled dialog must not leave events behind that the next dialog would receive.
    EXPECT_EQ(EventQueue::GetPendingCount(), 0u);

    short red = 1, green = 2, blue = 3;
    EXPECT_FALSE(m_doc->ChooseColor(red, green, blue));
    EXPECT_EQ((std::vector<short>{red, green, blue}), (std::vector<short>{1, 2, 3}));
    ASSERT_EQ(m_answers.GetColorDialogsShown().size(), 1u);
    // The colour dialog was offered the caller's colour as its start, even though nobody answered
    // it.
    EXPECT_EQ(m_answers.GetColorDialogsShown()[0].initial, RGB(1, 2, 3));

    AString path = L"/models/old.sat";
    EXPECT_FALSE(m_doc->BrowseForFile(path, L"SAT (*.sat)|*.sat||"));
    EXPECT_EQ(path, L"/models/old.sat");

    // A typed number that is out of range, then no more answers: cancelled.
    m_answers.QueueDialogAnswer(TypeAndOK({L"-1"}));
    // The OK for -1 is refused and the dialog stays open; with no further events it is cancelled,
    // so the earlier 0.25 survives.
    EXPECT_FALSE(m_doc->ChooseTransparency(value));
    EXPECT_EQ(value, 0.25);
}

TEST_F(DialogsTest, TheColourAndFileDialogsGiveTheChosenAnswers)
{
    m_answers.QueueColorAnswer(RGB(10, 200, 30));
    short red = 0, green = 0, blue = 0;
    EXPECT_TRUE(m_doc->ChooseColor(red, green, blue));
    EXPECT_EQ((std::vector<short>{red, green, blue}), (std::vector<short>{10, 200, 30}));

    m_answers.QueueFileAnswer(L"/models/new.sat");
    // Longer than the dialog accepts: of the 400 characters the request carries the first 259,
    // while the caller's string is replaced by the chosen path.
    const AString longStart(400, L'a');
    AString path = longStart;
    EXPECT_TRUE(m_doc->BrowseForFile(path, L"SAT (*.sat)|*.sat||"));
    EXPECT_EQ(path, L"/models/new.sat");
    const winsys::FileDialogRequest& request = m_answers.GetFileDialogsShown().back();
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.filter, L"SAT (*.sat)|*.sat||");
    EXPECT_EQ(request.initialPath, longStart.substr(0, 259)) << "the start path fits the dialog's buffer";
}

// The button rows of the property window open the document's dialogs:
// OK gives the client back with the chosen value, Cancel changes nothing.
TEST_F(DialogsTest, ButtonRowsOpenTheirDialogs)
{
    CSolidraManager* hub = &HubOf(m_design);
    CTransButtonClient transparency(hub, 0.5);
    m_answers.QueueDialogAnswer(TypeAndOK({L"0.3"}));
    // EditValue tells its caller the outcome by pointer: the client itself after OK, null after
    // Cancel.
    EXPECT_EQ(transparency.EditValue(nullptr), &transparency);
    EXPECT_DOUBLE_EQ(transparency.GetValue(), 0.3);
    EXPECT_EQ(m_answers.GetDialogsShown().back(), L"Set Transparency");
    // The single queued answer was used up by the call before, so this dialog is cancelled and the
    // value stays at 0.3.
    EXPECT_EQ(transparency.EditValue(nullptr), nullptr) << "cancelled";
    EXPECT_DOUBLE_EQ(transparency.GetValue(), 0.3);

    CColorButtonClient colour(hub, 1, 2, 3);
    m_answers.QueueColorAnswer(RGB(10, 200, 30));
    EXPECT_EQ(colour.EditValue(nullptr), &colour);
    int red = 0, green = 0, blue = 0;
    colour.GetColor(red, green, blue);
    EXPECT_EQ((std::vector<int>{red, green, blue}), (std::vector<int>{10, 200, 30}));

    CFileNameButtonClient file(hub, L"", L"SAT (*.sat)|*.sat||");
    m_answers.QueueFileAnswer(L"/models/new.sat");
    EXPECT_EQ(file.EditValue(nullptr), &file);
    EXPECT_EQ(file.GetFileName(), L"/models/new.sat");

    CTransButtonClient orphan(nullptr, 0.5);
    EXPECT_EQ(orphan.EditValue(nullptr), nullptr) << "no design, no dialog";
}

TEST_F(DialogsTest, AReportedMessageIsPostedAndShownInAWarningBox)
{
    m_answers.QueueMessageBoxAnswer(IDOK);
    m_doc->ReportMessage(159, 0, 2, {L"Plate"});
    EXPECT_EQ(MessageCount(7, 159), 1);
    ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), 1u);
    const winsys::MessageBoxRequest& box = m_answers.GetMessageBoxesShown()[0];
    EXPECT_EQ(box.style, UINT(MB_OK | MB_ICONWARNING));
    // Built from the same numbers and argument as the reported message, so the box is compared
    // with the message window's own formatting and not with a fixed wording.
    TarvexMessage expected(2, 7, 159, 0);
    expected.AddArg(L"Plate");
    EXPECT_EQ(box.text, Desktop().GetMessageWindow().FormatMessageText(expected))
        << "the box says what the message window says";
    // Unanswered, the box goes the way of its Escape key.
    EXPECT_EQ(winsys::ShowMessageBox({L"Save?", L"", MB_YESNOCANCEL}), IDCANCEL);
    // A box without a Cancel button cannot return IDCANCEL, so the unanswered result here is No.
    EXPECT_EQ(winsys::ShowMessageBox({L"Go on?", L"", MB_YESNO}), IDNO);
}

namespace {
// A server of three rows of the kinds a plug-in never gives: a point, a
// check box and a read-only text.
class PointAndCheckServer : public IPropServer {
public:
    // The same number as the test gives to the PropTab that this server is added to.
    int GetPropType() const override { return 20; }
    AString GetTabName() const override { return L"Command"; }
    AString GetName() const override { return L"Test:Rows:1"; }
    void GetPropsForTab(PropList& list, const PropContext*, int) override
    {
        list.AddV3DPointProp(L"Position", Value(L"1mm", Units::kMillimeter), Value(L"2mm", Units::kMillimeter), Value(L"3mm", Units::kMillimeter), PropFlag());
        list.AddCheckboxProp(L"Covered", false, PropFlag());
        list.AddTextProp(L"Command", L"CreateTest", PropFlag{PropFlag::kReadOnly});
    }
};
} // namespace

TEST_F(DialogsTest, APropertyPageShowsAPointInThreeFieldsAndHandsBackOnlyTheChangedRows)
{
    PointAndCheckServer server;
    PropTab tab(20, L"Parameters");
    ASSERT_TRUE(tab.AddPropServer(&server));
    // Switches MFC to this module's state until the end of the test, so it has to come before the
    // page, whose template is looked up by its resource ID.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CPropTabPage page(IDD_UDP_PARAMETERS_PAGE, tab);
    CPropertySheet sheet(L"Rows");
    sheet.AddPage(&page);
    std::vector<std::unique_ptr<Property>> edited;
    std::vector<std::wstring> shown;
    // Both flags start opposite to what is expected at the end, so the checks fail if the answer
    // never runs.
    bool readOnlyEnabled = true, refused = false;
    AString error, refusal;
    m_answers.QueueDialogAnswer([&](Window& w) {
        // The page has a window only while the sheet is running, which is why the fields are
        // reached from inside the answer.
        Window* pageWindow = page.GetSafeHwnd();
        ASSERT_TRUE(pageWindow);
        const int position = page.FindRow(L"Position"), covered = page.FindRow(L"Covered");
        ASSERT_GE(position, 0);
        for (int field = 0; field < 3; ++field)
            shown.push_back(pageWindow->FindChild(CPropTabPage::FieldID(position, field))->GetText());
        readOnlyEnabled = pageWindow->FindChild(CPropTabPage::FieldID(page.FindRow(L"Command"), 0))->IsEnabled();
        // Nothing typed: nothing handed back.
        EXPECT_TRUE(page.GetEditedRows(edited, error));
        EXPECT_TRUE(edited.empty());
        // A y that does not read is refused with its reason.
        EventQueue::Dispatch(Event::Text(pageWindow->FindChild(CPropTabPage::FieldID(position, 1)), L"4*("));
        // A failed read must also leave the list empty, so that no half of the edit is handed
        // back.
        refused = !page.GetEditedRows(edited, refusal) && edited.empty();
        EventQueue::Dispatch(Event::Text(pageWindow->FindChild(CPropTabPage::FieldID(position, 1)), L"5mm"));
        EventQueue::Dispatch(Event::Click(pageWindow->FindChild(CPropTabPage::FieldID(covered, 0))));
        // The corrected y and the click on the check box are both picked up now; the bad text
        // before them leaves no trace.
        EXPECT_TRUE(page.GetEditedRows(edited, error)) << error.ToUtf8();
        EventQueue::Post(Event::Command(&w, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"1mm", L"2mm", L"3mm"}));
    EXPECT_FALSE(readOnlyEnabled);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(refusal.empty());
    // Of the three rows only the point and the check box were changed, and they come back in the
    // order in which the server added them.
    ASSERT_EQ(edited.size(), 2u);
    auto* point = dynamic_cast<V3DPointProp*>(edited[0].get());
    ASSERT_TRUE(point);
    // The row is handed back whole: x keeps its 1mm although only y was typed.
    EXPECT_EQ(point->GetX().GetValueText(), L"1mm");
    EXPECT_EQ(point->GetY().GetValueText(), L"5mm");
    auto* check = dynamic_cast<CheckboxProp*>(edited[1].get());
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->GetCheckboxValue());
}
