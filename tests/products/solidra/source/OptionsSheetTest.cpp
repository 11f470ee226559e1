// The modeller options sheet driven through its tabs and controls: each page
// stores what it shows in the desktop's preference store only when it was
// opened, a fresh desktop reads it back, Cancel stores nothing, and values
// that are refused keep the sheet open on their page with their message.
#include <functional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "mfc/PropertySheet.h"
#include "solidra/SheetDialogIDs.h"
#include "solidra/SolidraOptionsDlg.h"
#include "solidra/SolidraPreferences.h"
#include "winsys/Events.h"
#include "winsys/Registry.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

using winsys::Event;
using winsys::EventQueue;
using winsys::Window;
using Prefs = CSolidraPreferences;

// Plays a user at the options sheet and then checks what reached the preferences. RunSheet queues
// a function as the answer to the next dialog and runs the sheet, which calls it with the sheet's
// window; the function switches tabs and works the controls through events, and has to close the
// sheet with OK or Cancel. Afterwards the tests read the preference object and, separately, the
// stored keys, where a default no page would store marks a key that is absent. Restarting the
// desktop with a reloaded registry shows which values were really stored.
class OptionsSheetTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
        ASSERT_TRUE(NewDesign(L"Design1"));
    }
    void TearDown() override
    {
        // The provider is a member of this fixture, so it is unhooked before the base class shuts
        // the rest down.
        winsys::SetAnswerProvider(nullptr);
        ShellTest::TearDown();
    }

    // Runs the sheet as the menu item does, answered by `user`; whether it
    // was shown.
    bool RunSheet(const std::function<void(Window&)>& user)
    {
        // The provider keeps a running list of dialogs, so a run is judged by the growth of the
        // list: exactly one more.
        const size_t shown = m_answers.GetDialogsShown().size();
        // Queued before the sheet runs, because the call below returns only after the sheet has
        // been answered.
        m_answers.QueueDialogAnswer([user](Window& sheet) { user(sheet); });
        RunModelerOptionsSheet();
        return m_answers.GetDialogsShown().size() == shown + 1;
    }
    static Window& Page(Window& sheet, int templateID)
    {
        // The kind is checked along with the ID, so that an ordinary control with the same number
        // is not taken for a page.
        for (Window* child : sheet.GetChildren())
            if (child->GetKind() == winsys::ControlKind::kWindow && child->GetControlID() == templateID)
                return *child;
        // ADD_FAILURE marks the test failed but does not stop it; the sheet is returned only
        // because a reference has to be.
        ADD_FAILURE() << "no page " << templateID;
        return sheet;
    }
    // Brings the page of the tab to the front; the page's window.
    static Window& Tab(Window& sheet, int index, int templateID)
    {
        // The page in front may refuse to go. This helper does not check that, so a test that
        // cares reads the tab control's selection itself.
        EventQueue::Dispatch(Event::Select(sheet.FindChild(AFX_IDC_TAB_CONTROL), index));
        return Page(sheet, templateID);
    }
    static void Click(Window& page, int id) { EventQueue::Dispatch(Event::Click(page.FindChild(id))); }
    static void Type(Window& page, int id, const std::wstring& text) { EventQueue::Dispatch(Event::Text(page.FindChild(id), text)); }
    static void Choose(Window& page, int id, int item) { EventQueue::Dispatch(Event::Select(page.FindChild(id), item)); }
    static bool Checked(Window& page, int id) { return page.FindChild(id)->GetCheck() == BST_CHECKED; }

    // Gives -1 for a key that is not stored, which keeps it apart from a stored 0, such as a
    // cleared box.
    int StoredInt(const wchar_t* key) { return Desktop().ReadIntPreference(0, Prefs::kSection, key, -1); }
    // Gives "-" for a key that is not stored.
    AString StoredText(const wchar_t* key) { return Desktop().ReadStringPreference(0, Prefs::kSection, key, L"-"); }
    std::wstring LastBox() const
    {
        return m_answers.GetMessageBoxesShown().empty() ? L"" : m_answers.GetMessageBoxesShown().back().text;
    }

    // Lives as long as the fixture, so its lists of dialogs and boxes run on across a desktop
    // restart within a test.
    winsys::CQueuedAnswerProvider m_answers;
};

// The sheet opens on "Operation" with no Apply and no Help; OK with nothing
// else opened stores that page's ten values and nothing of the others.
TEST_F(OptionsSheetTest, OKAtOnceStoresTheOperationPageAlone)
{
    EXPECT_TRUE(RunSheet([](Window& sheet) {
        EXPECT_EQ(sheet.GetText(), L"Modeler Options");
        EXPECT_EQ(sheet.FindChild(AFX_IDC_TAB_CONTROL)->GetItems(),
                  (std::vector<std::wstring>{L"Operation", L"Display", L"Drawing"}));
        EXPECT_FALSE(sheet.FindChild(ID_APPLY_NOW) || sheet.FindChild(IDHELP));
        Window& operation = Page(sheet, IDD_OPERATION_OPTIONS);
        EXPECT_TRUE(Checked(operation, IDC_OPT_COVER_LINES) && Checked(operation, IDC_OPT_EXPAND_TREE));
        EXPECT_FALSE(Checked(operation, IDC_OPT_CLONE_UNITE) || Checked(operation, IDC_OPT_FACE_CS));
        // A click toggles: this box goes from clear to checked and the next from checked to clear,
        // so both directions are tested.
        Click(operation, IDC_OPT_CLONE_PROJECT);
        Click(operation, IDC_OPT_COVER_LINES);
        Click(sheet, IDOK);
    }));
    EXPECT_EQ(Prefs::GetInstance().GetCloneBeforeProject(), 1);
    EXPECT_EQ(StoredInt(L"CloneBeforeProject"), 1);
    EXPECT_EQ(StoredInt(L"CoverLines"), 0);
    EXPECT_EQ(StoredInt(L"ExpandTreeOnObjectSelect"), 1) << "every box of the page is stored";
    // Keys that belong to the other two pages; -1 means that OK wrote nothing for them.
    for (const wchar_t* key : {L"Transparency", L"SnapMode", L"MousePixels", L"PartColor", L"GroupByMaterial"})
        EXPECT_EQ(StoredInt(key), -1) << AString(key).ToUtf8() << ": the page was never opened";
    EXPECT_EQ(StoredText(L"RenderMode"), L"-");
}

// Every control of "Display" and "Drawing" reaches its preference; a
// colour picked for "Highlight" changes only that colour; a fresh desktop
// reads everything back.
TEST_F(OptionsSheetTest, EveryPageStoresWhatItShowsAndAFreshDesktopReadsItBack)
{
    // Queued ahead of the sheet, because the click on the colour button inside it asks for a
    // colour at once.
    m_answers.QueueColorAnswer(RGB(255, 128, 0));
    EXPECT_TRUE(RunSheet([](Window& sheet) {
        Window& display = Tab(sheet, 1, IDD_DISPLAY_OPTIONS);
        EXPECT_EQ(display.FindChild(IDC_OPT_COLOR_BUTTON)->GetText(), L"#8484C1") << "the object colour";
        EXPECT_EQ(display.FindChild(IDC_OPT_RENDER_MODE)->GetSelection(), 1);
        EXPECT_EQ(display.FindChild(IDC_OPT_TRANSPARENCY)->GetText(), L"0");
        // Entry 3 is the highlight colour. The button shows the colour of the chosen entry, here
        // still the green it starts with.
        Choose(display, IDC_OPT_COLOR_LIST, 3);
        EXPECT_EQ(display.FindChild(IDC_OPT_COLOR_BUTTON)->GetText(), L"#00FF00");
        Click(display, IDC_OPT_COLOR_BUTTON);
        // Going back to entry 0 shows that the picked colour went to the highlight entry alone.
        Choose(display, IDC_OPT_COLOR_LIST, 0);
        EXPECT_EQ(display.FindChild(IDC_OPT_COLOR_BUTTON)->GetText(), L"#8484C1") << "unchanged";
        Choose(display, IDC_OPT_RENDER_MODE, 0);
        // The slider counts in hundredths: position 40 shows as 0.4, and the typed 0.25 below
        // moves it to 25.
        EventQueue::Dispatch(Event::Position(display.FindChild(IDC_OPT_TRANSPARENCY_SLIDER), 40));
        EXPECT_EQ(display.FindChild(IDC_OPT_TRANSPARENCY)->GetText(), L"0.4");
        Type(display, IDC_OPT_TRANSPARENCY, L"0.25");
        EXPECT_EQ(display.FindChild(IDC_OPT_TRANSPARENCY_SLIDER)->GetPosition(), 25);
        Click(display, IDC_OPT_GROUP_BY_MATERIAL);
        Click(display, IDC_OPT_VISUALIZE_HISTORY);

        Window& drawing = Tab(sheet, 2, IDD_SNAP_OPTIONS);
        EXPECT_EQ(drawing.FindChild(IDC_OPT_MOUSE_PIXELS)->GetText(), L"3");
        EXPECT_TRUE(Checked(drawing, IDC_OPT_SNAP_QUADRANT) && !Checked(drawing, IDC_OPT_SNAP_ARC_CENTER));
        // These five start checked and the arc centre box starts clear, so one click on each
        // leaves none of the six set and the snap mode is 0.
        for (int box : {IDC_OPT_SNAP_GRID, IDC_OPT_SNAP_VERTEX, IDC_OPT_SNAP_EDGE_CENTER, IDC_OPT_SNAP_FACE_CENTER,
                        IDC_OPT_SNAP_QUADRANT})
            Click(drawing, box);
        EventQueue::Dispatch(Event::Position(drawing.FindChild(IDC_OPT_MOUSE_SPIN), 7));
        EXPECT_EQ(drawing.FindChild(IDC_OPT_MOUSE_PIXELS)->GetText(), L"7") << "the spinner fills its edit";
        EXPECT_TRUE(Checked(drawing, IDC_OPT_POINT_ENTRY));
        // The two entry modes exclude each other, so checking this one clears point entry.
        Click(drawing, IDC_OPT_DIALOG_ENTRY);
        EXPECT_FALSE(Checked(drawing, IDC_OPT_POINT_ENTRY));
        Click(drawing, IDC_OPT_EDIT_PROPERTY);
        Click(drawing, IDC_OPT_SHOW_MEASURE);
        Click(sheet, IDOK);
    }));
    // Used twice, on the running desktop and after the restart, so both are held to the same
    // values.
    const auto expectStored = [](const Prefs& p) {
        EXPECT_EQ(p.GetHighlightColor(), (Prefs::Color{1, 128.0f / 255, 0}));
        // 132 and 193 are 0x84 and 0xC1, the #8484C1 shown on the button. The colour was viewed
        // but not changed.
        EXPECT_EQ(p.GetPartColor(), (Prefs::Color{132.0f / 255, 132.0f / 255, 193.0f / 255}));
        EXPECT_EQ(p.GetSelectColor(), (Prefs::Color{1, 0, 1}));
        EXPECT_EQ(p.GetRenderMode(), 0);
        EXPECT_EQ(p.GetTransparency(), 0.25f);
        EXPECT_EQ(p.GetGroupByMaterial(), 0);
        EXPECT_EQ(p.GetVisualizeHistoryOperations(), 1);
        // No click touched this box; it is stored with its page at the value it had.
        EXPECT_EQ(p.GetShowOrientationWhenSelected(), 1);
        EXPECT_EQ(p.GetSnapMode(), 0) << "all six boxes clear";
        EXPECT_EQ(p.GetMousePixels(), 7);
        EXPECT_EQ(p.GetPointEntryMode(), 0);
        EXPECT_EQ(p.GetEditProperty(), 1);
        EXPECT_EQ(p.GetShowMeasureDialog(), 0);
    };
    expectStored(Prefs::GetInstance());
    EXPECT_EQ(StoredText(L"RenderMode"), L"WireFrame");
    // Stored with red in the high byte: 255, 128, 0 gives 0xFF8000. The RGB macro puts red in the
    // low byte, so the same colour is 0x0080FF there.
    EXPECT_EQ(StoredInt(L"HighlightColor"), 0xFF8000);

    StopDesktop();
    // Reloaded while no desktop runs, so the new one has to start from what was stored and not
    // from values left in memory.
    winsys::Registry::Reload();
    StartDesktop();
    // Hooked up again after the restart, since the sheet below needs its queued answer.
    winsys::SetAnswerProvider(&m_answers);
    ASSERT_TRUE(NewDesign(L"Design2"));
    expectStored(Prefs::GetInstance());
    // The sheet shows them again.
    EXPECT_TRUE(RunSheet([](Window& sheet) {
        Window& display = Tab(sheet, 1, IDD_DISPLAY_OPTIONS);
        EXPECT_EQ(display.FindChild(IDC_OPT_RENDER_MODE)->GetSelection(), 0);
        EXPECT_EQ(display.FindChild(IDC_OPT_TRANSPARENCY)->GetText(), L"0.25");
        Window& drawing = Tab(sheet, 2, IDD_SNAP_OPTIONS);
        EXPECT_TRUE(Checked(drawing, IDC_OPT_DIALOG_ENTRY));
        EXPECT_EQ(drawing.FindChild(IDC_OPT_MOUSE_SPIN)->GetPosition(), 7);
        Click(sheet, IDCANCEL);
    }));
}

// A transparency that is not a number in 0..1 is refused at OK with its
// message, the text back at the stored value; a mouse sensitivity outside
// 1..20 does not let its page go. The sheet stays open on the page, and
// the Cancel that follows stores nothing of it.
TEST_F(OptionsSheetTest, RefusedValuesKeepTheSheetOpenOnTheirPage)
{
    const std::wstring transparency = L"Please enter a number between 0 and 1";
    const std::wstring pixels = L"Please enter an integer between 1 and 20.";
    struct Row {
        int tab;
        int page;
        int control;
        const wchar_t* text;
        std::wstring message; // empty: accepted
    };
    // The rows sit on the edges of the ranges: 1 and 0 are accepted and 1.01 is not; 20 is
    // accepted, 0 and 21 are not. A fraction such as 2.5 has a message of its own.
    const std::vector<Row> rows = {
        {1, IDD_DISPLAY_OPTIONS, IDC_OPT_TRANSPARENCY, L"1.01", transparency},
        {1, IDD_DISPLAY_OPTIONS, IDC_OPT_TRANSPARENCY, L"-0.5", transparency},
        {1, IDD_DISPLAY_OPTIONS, IDC_OPT_TRANSPARENCY, L"clear", transparency},
        {1, IDD_DISPLAY_OPTIONS, IDC_OPT_TRANSPARENCY, L"", transparency},
        {1, IDD_DISPLAY_OPTIONS, IDC_OPT_TRANSPARENCY, L"1", L""},
        {1, IDD_DISPLAY_OPTIONS, IDC_OPT_TRANSPARENCY, L"0", L""},
        {2, IDD_SNAP_OPTIONS, IDC_OPT_MOUSE_PIXELS, L"0", pixels},
        {2, IDD_SNAP_OPTIONS, IDC_OPT_MOUSE_PIXELS, L"21", pixels},
        {2, IDD_SNAP_OPTIONS, IDC_OPT_MOUSE_PIXELS, L"2.5", L"Please enter an integer."},
        {2, IDD_SNAP_OPTIONS, IDC_OPT_MOUSE_PIXELS, L"20", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(AString(row.text).ToUtf8());
        // Set anew for each row to values that no row types, so an accepted value shows as a
        // change and a refused one as none.
        Prefs::GetInstance().SetTransparency(0.5f);
        Prefs::GetInstance().SetMousePixels(3);
        bool stayedOpen = false;
        std::wstring shownAfter;
        // Capturing locals by reference works because the function runs inside RunSheet, while
        // they still exist.
        EXPECT_TRUE(RunSheet([&](Window& sheet) {
            Window& page = Tab(sheet, row.tab, row.page);
            Type(page, row.control, row.text);
            // Away from the page first: only the sensitivity holds it.
            Tab(sheet, 0, IDD_OPERATION_OPTIONS);
            // An out-of-range sensitivity never left its page and the transparency page is
            // reopened here, so either way the row's page is in front when OK is clicked.
            Tab(sheet, row.tab, row.page);
            Click(sheet, IDOK);
            stayedOpen = sheet.IsVisible();
            // After an accepted OK the sheet is gone, so its controls are read only if it is still
            // visible.
            if (stayedOpen) {
                EXPECT_EQ(sheet.FindChild(AFX_IDC_TAB_CONTROL)->GetSelection(), row.tab);
                shownAfter = page.FindChild(row.control)->GetText();
                // Ends the run of a sheet that OK did not close; without it RunSheet would not get
                // its answer finished.
                Click(sheet, IDCANCEL);
            }
        }));
        EXPECT_EQ(stayedOpen, !row.message.empty());
        if (row.message.empty()) {
            // The integer sensitivity is turned into a float, so one comparison serves both pages.
            EXPECT_EQ(row.tab == 1 ? Prefs::GetInstance().GetTransparency() : float(Prefs::GetInstance().GetMousePixels()),
                      float(std::stod(row.text)));
            continue;
        }
        EXPECT_EQ(LastBox(), row.message);
        EXPECT_EQ(Prefs::GetInstance().GetTransparency(), 0.5f) << "nothing of the page is stored";
        EXPECT_EQ(Prefs::GetInstance().GetMousePixels(), 3);
        if (row.tab == 1) {
            // Typing "1.01" over a stored 0.5, for example, leaves "0.5" in the box after OK is
            // refused.
            EXPECT_EQ(shownAfter, L"0.5") << "the text goes back to the stored value";
        }
    }
}

// A render mode the list does not offer shows no entry and is stored back
// as it was; Cancel after changes on every page stores nothing.
TEST_F(OptionsSheetTest, FlatShadeIsKeptAndCancelStoresNothing)
{
    // Mode 2 is stored as "FlatShade" and has no entry in the list, hence the selection of -1
    // below.
    Prefs::GetInstance().SetRenderMode(2);
    EXPECT_TRUE(RunSheet([](Window& sheet) {
        Window& display = Tab(sheet, 1, IDD_DISPLAY_OPTIONS);
        EXPECT_EQ(display.FindChild(IDC_OPT_RENDER_MODE)->GetSelection(), -1);
        Click(sheet, IDOK);
    }));
    EXPECT_EQ(StoredText(L"RenderMode"), L"FlatShade");
    // A stored 0 and not -1: the page was written, so the render mode went through it and still
    // kept its value.
    EXPECT_EQ(StoredInt(L"Transparency"), 0) << "the display page was stored";

    // The expected values are read and not fixed, one key from each page, so any write by the
    // cancelled sheet shows as a difference, even of a key that was absent.
    const std::vector<int> before = {StoredInt(L"CloneBeforeUnite"), StoredInt(L"DisplayUVIsoline"), StoredInt(L"SnapMode")};
    EXPECT_TRUE(RunSheet([](Window& sheet) {
        Click(Page(sheet, IDD_OPERATION_OPTIONS), IDC_OPT_CLONE_UNITE);
        Window& display = Tab(sheet, 1, IDD_DISPLAY_OPTIONS);
        Choose(display, IDC_OPT_RENDER_MODE, 1);
        Click(display, IDC_OPT_UV_ISOLINES);
        Window& drawing = Tab(sheet, 2, IDD_SNAP_OPTIONS);
        Click(drawing, IDC_OPT_SNAP_GRID);
        Click(sheet, IDCANCEL);
    }));
    EXPECT_EQ((std::vector<int>{StoredInt(L"CloneBeforeUnite"), StoredInt(L"DisplayUVIsoline"), StoredInt(L"SnapMode")}),
              before);
    EXPECT_EQ(StoredText(L"RenderMode"), L"FlatShade");
    // The preference object is checked as well as the stored keys, since a cancelled page must not
    // leave its choice in memory either.
    EXPECT_EQ(Prefs::GetInstance().GetRenderMode(), 2);
    EXPECT_EQ(Prefs::GetInstance().GetCloneBeforeUnite(), 0);
}
