/*
 * Checks the windowing layer that the dialogs run on: models and their observers, the event queue,
 * modal loops, system dialogs, accelerators and debug output. A test builds windows on the stack,
 * hangs a CommandLog on the parent and sends events to the children. Post leaves an event in the
 * queue until a pump delivers it, while Dispatch delivers at once and returns whether the event
 * was taken. The queue, the focus, the answer provider and the debug output are shared by the
 * whole process, so the tests rely on the fixture to reset the queue, provider and output
 * beforehand.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "WinsysTestSupport.h"
#include "winsys/Menu.h"
#include "winsys/Window.h"

using namespace winsys;

namespace {
// Keeps the kinds alone, in the order told, so a test compares how often and in what order a model
// spoke but not what changed. The list is never cleared, which is why a second model gets a
// recorder of its own.
struct Recorder : IModelObserver {
    std::vector<ModelChangeKind> kinds;
    void OnModelChanged(const ModelChange& change) override { kinds.push_back(change.kind); }
};

// Stands in for a dialog's own procedure: commands are logged and reported as handled, while other
// events return false and so count as not handled here.
struct CommandLog : IWindowProcedure {
    std::vector<std::pair<int, int>> commands; // (id, code)
    std::function<void(int)> onCommand;
    bool OnEvent(Window&, const Event& e) override
    {
        if (e.kind != EventKind::kCommand)
            return false;
        // Logged before the callback runs, so a callback finds its own command as the last entry.
        commands.emplace_back(e.id, e.code);
        if (onCommand)
            onCommand(e.id);
        return true;
    }
};
} // namespace

using WindowAndEventsTest = WinsysTest;

TEST_F(WindowAndEventsTest, ModelsTellTheirObserversOfEveryChange)
{
    // Observers outlive the models they watch (a model tells them when it goes).
    Recorder seen;
    Window combo(ControlKind::kComboBox, L"ComboBox");
    combo.AddObserver(&seen);
    combo.SetText(L"Material");
    combo.SetText(L"Material"); // no change, nothing told
    combo.AddItem(L"copper");
    combo.AddItem(L"vacuum");
    EXPECT_TRUE(combo.SetSelection(1));
    // Two items give the indexes 0 and 1, so 2 is refused and the selection stays silent.
    EXPECT_FALSE(combo.SetSelection(2));
    combo.SetRect({0, 0, 100, 20});
    combo.Invalidate();
    // Eight calls give six notices: the repeated text and the refused selection are the two
    // missing ones.
    EXPECT_EQ(seen.kinds, (std::vector<ModelChangeKind>{ModelChangeKind::kText, ModelChangeKind::kItems,
                                                        ModelChangeKind::kItems, ModelChangeKind::kSelection,
                                                        ModelChangeKind::kRect, ModelChangeKind::kInvalidate}));
    Recorder menuSeen;
    Menu menu;
    menu.AddObserver(&menuSeen);
    menu.AppendItem(MF_STRING, 47044, L"Deselect All");
    menu.SetCommandFlag(47044, MF_CHECKED, true);
    EXPECT_EQ(menuSeen.kinds.size(), 2u);
}

TEST_F(WindowAndEventsTest, ControlEventsChangeTheControlAndReachItsParent)
{
    Window dialog(ControlKind::kWindow, L"#32770");
    CommandLog log;
    dialog.SetProcedure(&log);
    Window edit(ControlKind::kEdit, L"Edit", &dialog, 1001);
    Window check(ControlKind::kCheckBox, L"Button", &dialog, 1002);
    EventQueue::Post(Event::Text(&edit, L"0.25"));
    EventQueue::Post(Event::Click(&check));
    // The count covers the two posted events alone; the commands they cause at the parent reach
    // the log without being counted.
    EXPECT_EQ(EventQueue::PumpAll(), 2u);
    EXPECT_EQ(edit.GetText(), L"0.25");
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(log.commands, (std::vector<std::pair<int, int>>{{1001, EN_CHANGE}, {1002, BN_CLICKED}}));
}

// The focus moving as the user clicks or tabs: the edit or combo box that
// had it says it lost it (the new one has it already), the one that takes
// it says so; buttons and lists say nothing, a disabled control takes
// nothing. A button's default style is told to its observers.
TEST_F(WindowAndEventsTest, FocusEventsTellTheParentWhereTheFocusWent)
{
    Window dialog(ControlKind::kWindow, L"#32770");
    CommandLog log;
    dialog.SetProcedure(&log);
    Window blank(ControlKind::kEdit, L"Edit", &dialog, 1001);
    Window tool(ControlKind::kEdit, L"Edit", &dialog, 1002);
    Window combo(ControlKind::kComboBox, L"ComboBox", &dialog, 1003);
    Window list(ControlKind::kListBox, L"ListBox", &dialog, 1004);
    Window off(ControlKind::kEdit, L"Edit", &dialog, 1005);
    off.SetEnabled(false);
    std::vector<const Window*> focusAtKill;
    // Runs for every command and not just for lost focus, so entry i here belongs to entry i of
    // log.commands.
    log.onCommand = [&](int) { focusAtKill.push_back(Window::GetFocus()); };
    // The list takes the focus silently, yet the combo box before it still reports its loss. The
    // disabled edit changes nothing, so the last step moves the focus from the list to the first
    // edit and adds only EN_SETFOCUS: seven commands from six events.
    for (Window* w : {&blank, &tool, &combo, &list, &off, &blank})
        EventQueue::Post(Event::Focus(w));
    EventQueue::PumpAll();
    EXPECT_EQ(log.commands, (std::vector<std::pair<int, int>>{{1001, EN_SETFOCUS},
                                                               {1001, EN_KILLFOCUS},
                                                               {1002, EN_SETFOCUS},
                                                               {1002, EN_KILLFOCUS},
                                                               {1003, CBN_SETFOCUS},
                                                               {1003, CBN_KILLFOCUS},
                                                               {1001, EN_SETFOCUS}}));
    ASSERT_EQ(focusAtKill.size(), 7u);
    EXPECT_EQ(focusAtKill[1], &tool) << "the edit that lost it sees where it went";
    EXPECT_EQ(Window::GetFocus(), &blank);

    Recorder seen;
    Window ok(ControlKind::kButton, L"Button", &dialog, IDOK);
    ok.AddObserver(&seen);
    // Setting the same style twice tells the observers once; going back to 0 is the second notice.
    ok.SetStyle(BS_DEFPUSHBUTTON);
    ok.SetStyle(BS_DEFPUSHBUTTON);
    ok.SetStyle(0);
    EXPECT_EQ(seen.kinds, (std::vector<ModelChangeKind>{ModelChangeKind::kStyle, ModelChangeKind::kStyle}));
}

// A list box of extended selection: a plain choice selects one item alone,
// Ctrl toggles one and keeps the others, Shift adds the run from the item
// chosen last; a list of single selection ignores the keys. Each choice
// reaches the parent once.
TEST_F(WindowAndEventsTest, AListOfExtendedSelectionTakesSeveralItems)
{
    // One choice and the state expected after it. Steps run on the same list, so each expectation
    // depends on the steps before it.
    struct Step {
        int index;
        unsigned modifiers;
        std::vector<int> selected; // afterwards, in item order
        int current;               // GetSelection afterwards
    };
    // Followed through: 1 alone, Ctrl adds 3, Ctrl on 1 leaves {3} without a current item although
    // 3 is still selected, Ctrl on 0 gives {0, 3}. Shift on 2 then runs from 0, the last choice,
    // to 2 and keeps 3, giving {0, 1, 2, 3}. A plain 4 replaces them all, and a plain -1 clears
    // the list.
    const std::vector<Step> extended = {
        {1, 0, {1}, 1},
        {3, MK_CONTROL_HELD, {1, 3}, 3},
        {1, MK_CONTROL_HELD, {3}, -1}, // toggled off: no current item
        {0, MK_CONTROL_HELD, {0, 3}, 0},
        {2, MK_SHIFT_HELD, {0, 1, 2, 3}, 2},
        {4, 0, {4}, 4},
        {-1, 0, {}, -1},
    };
    const std::vector<Step> single = {{1, 0, {1}, 1}, {3, MK_CONTROL_HELD, {3}, 3}, {0, MK_SHIFT_HELD, {0}, 0}};
    // Both pairs must have the same type for the braced list to be deduced, hence 0u and not 0.
    // Each pass builds its own dialog, log and list, so no selection carries over.
    for (const auto& [style, steps] : {std::pair{LBS_EXTENDEDSEL, extended}, std::pair{0u, single}}) {
        SCOPED_TRACE(style);
        Window dialog(ControlKind::kWindow, L"#32770");
        CommandLog log;
        dialog.SetProcedure(&log);
        Window list(ControlKind::kListBox, L"ListBox", &dialog, 1003);
        list.SetStyle(style);
        for (const wchar_t* item : {L"Face1", L"Face2", L"Face3", L"Face4", L"Face5"})
            list.AddItem(item);
        for (const Step& step : steps) {
            EXPECT_TRUE(EventQueue::Dispatch(Event::Select(&list, step.index, step.modifiers)));
            EXPECT_EQ(list.GetSelectedItems(), step.selected) << step.index;
            EXPECT_EQ(list.GetSelection(), step.current) << step.index;
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(list.IsItemSelected(i), std::count(step.selected.begin(), step.selected.end(), i) == 1);
        }
        // One command for each step, including the toggle that deselects and the -1 that clears.
        EXPECT_EQ(log.commands.size(), steps.size());
        EXPECT_FALSE(EventQueue::Dispatch(Event::Select(&list, 5, MK_CONTROL_HELD))) << "no such item";
        // The extended steps end with nothing selected, so an item is selected first to give
        // ClearItems something to drop.
        list.SetItemSelected(2, true);
        list.ClearItems();
        EXPECT_TRUE(list.GetSelectedItems().empty()) << "no items, nothing selected";
    }
}

// A grid sorts by the column whose title is clicked (again: the other way),
// numbers by value and text ignoring case; its selected rows and each row's
// key travel with the rows; a deleted row takes its selection with it.
TEST_F(WindowAndEventsTest, AGridSortsByAClickedColumnAndKeepsItsSelectedRows)
{
    Window dialog(ControlKind::kWindow, L"#32770");
    CommandLog log;
    dialog.SetProcedure(&log);
    Window grid(ControlKind::kGrid, L"Grid", &dialog, 1004);
    grid.SetColumns({L"Object", L"Faces"});
    grid.AddRow({L"beta", L"10"}, 20);
    grid.AddRow({L"Alpha", L"9"}, 10);
    grid.AddRow({L"gamma", L"100"}, 30);
    // Rows 0 and 2 are beta and gamma at this point; the clicks below must move the selection
    // along with them.
    ASSERT_TRUE(EventQueue::Dispatch(Event::Select(&grid, 0)));
    ASSERT_TRUE(EventQueue::Dispatch(Event::Select(&grid, 2, MK_CONTROL_HELD)));
    // Reads the rows in their present order, each as its key and its "Faces" text, so a key parted
    // from its row would show.
    const auto keysAndTexts = [&] {
        std::vector<std::pair<long, std::wstring>> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            rows.emplace_back(grid.GetRowData(row), grid.GetCellText(row, 1));
        return rows;
    };
    struct Click {
        int column;
        std::vector<std::pair<long, std::wstring>> rows;
        std::vector<int> selected; // beta (20) and gamma (30)
    };
    // The clicks build on each other. The first sorts the names upwards, the second turns them
    // round, so gamma and beta move from rows 1 and 2 to rows 0 and 1. The third picks another
    // column and starts upwards again.
    const Click clicks[] = {
        {0, {{10, L"9"}, {20, L"10"}, {30, L"100"}}, {1, 2}},
        {0, {{30, L"100"}, {20, L"10"}, {10, L"9"}}, {0, 1}},
        {1, {{10, L"9"}, {20, L"10"}, {30, L"100"}}, {1, 2}}, // by value, not "10" < "9"
    };
    for (const Click& click : clicks) {
        EXPECT_TRUE(EventQueue::Dispatch(Event::ColumnClick(&grid, click.column)));
        EXPECT_EQ(keysAndTexts(), click.rows) << click.column;
        EXPECT_EQ(grid.GetSelectedItems(), click.selected) << click.column;
    }
    EXPECT_EQ(grid.GetItems(), (std::vector<std::wstring>{L"Alpha", L"beta", L"gamma"}));
    EXPECT_FALSE(EventQueue::Dispatch(Event::ColumnClick(&grid, 2))) << "no such column";
    // A width dragged reaches the owner; a width below 1 is refused.
    EXPECT_TRUE(EventQueue::Dispatch(Event::ColumnWidth(&grid, 1, 42)));
    EXPECT_EQ(grid.GetColumnWidth(1), 42);
    EXPECT_FALSE(EventQueue::Dispatch(Event::ColumnWidth(&grid, 1, 0)));
    // The last two commands are the accepted width and, before it, a column click; the refused
    // width of 0 therefore sent none.
    EXPECT_EQ(log.commands.back(), (std::pair<int, int>{1004, GN_COLUMNWIDTH}));
    EXPECT_EQ(log.commands[log.commands.size() - 2], (std::pair<int, int>{1004, GN_COLUMNCLICK}));
    // The rows are Alpha, beta, gamma here, so row 1 is beta; gamma moves up to row 1 and stays
    // selected.
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(grid.GetSelectedItems(), std::vector<int>{1}) << "gamma, one row up";
    EXPECT_EQ(grid.GetRowData(1), 30);
    EXPECT_FALSE(grid.DeleteRow(2));
}

// A queued event holds a plain pointer to its window, so the window's end has to remove it. The
// pending count falls at the reset itself, before any pump.
TEST_F(WindowAndEventsTest, EventsForAWindowThatWentAreDropped)
{
    auto window = std::make_unique<Window>(ControlKind::kWindow, L"Frame");
    EventQueue::Post(Event::Command(window.get(), 47044));
    EXPECT_EQ(EventQueue::GetPendingCount(), 1u);
    window.reset();
    EXPECT_EQ(EventQueue::GetPendingCount(), 0u);
    EXPECT_FALSE(EventQueue::PumpOne());
}

// A nested loop takes the events it wants out of order; the rest keep theirs.
TEST_F(WindowAndEventsTest, TakingAnEventRemovesTheOldestMatchAndDeliversNothing)
{
    Window frame(ControlKind::kWindow, L"Frame");
    CommandLog log;
    frame.SetProcedure(&log);
    EventQueue::Post(Event::Key(&frame, 'A'));
    EventQueue::Post(Event::Command(&frame, 1));
    EventQueue::Post(Event::Command(&frame, 2));
    const auto isCommand = [](const Event& e) { return e.kind == EventKind::kCommand; };
    Event taken;
    // The queue holds the key, command 1 and command 2. The filter skips the key and takes command
    // 1, the call without a filter then takes the key, and command 2 is left for PumpAll.
    ASSERT_TRUE(EventQueue::Take(taken, isCommand));
    EXPECT_EQ(taken.id, 1);
    EXPECT_TRUE(log.commands.empty()) << "taken, not delivered";
    ASSERT_TRUE(EventQueue::Take(taken));
    EXPECT_EQ(taken.kind, EventKind::kKeyDown) << "the oldest without a match";
    EXPECT_FALSE(EventQueue::Take(taken, [](const Event& e) { return e.kind == EventKind::kClose; }));
    EXPECT_EQ(EventQueue::GetPendingCount(), 1u);
    EventQueue::PumpAll();
    EXPECT_EQ(log.commands, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_FALSE(EventQueue::Take(taken));
}

TEST_F(WindowAndEventsTest, AModalLoopEndsByTheProvidersAnswerOrByEscape)
{
    Window dialog(ControlKind::kWindow, L"#32770");
    dialog.SetText(L"Transparency");
    Window edit(ControlKind::kEdit, L"Edit", &dialog, 1001);
    int result = 0;
    CommandLog log;
    // The edit's change notice arrives here too, with id 1001. Without the filter it would make
    // the result non-zero and end the loop before OK was delivered.
    log.onCommand = [&](int id) {
        if (id == IDOK || id == IDCANCEL)
            result = id;
    };
    dialog.SetProcedure(&log);

    CQueuedAnswerProvider provider;
    ScopedAnswerProvider scope(&provider);
    // The text is posted ahead of OK so that the edit has its value when the command ends the
    // loop.
    provider.QueueDialogAnswer([&](Window& d) {
        EventQueue::Post(Event::Text(d.FindChild(1001), L"0.5"));
        EventQueue::Post(Event::Command(&d, IDOK));
    });
    EXPECT_TRUE(RunModalLoop(dialog, [&] { return result != 0; }));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(edit.GetText(), L"0.5");

    // No answer queued: the dialog gets Escape's cancel command.
    result = 0;
    // The result had to go back to 0 first, or the end condition would hold from the start.
    EXPECT_TRUE(RunModalLoop(dialog, [&] { return result != 0; }));
    EXPECT_EQ(result, IDCANCEL);
    // The title is recorded for both runs, whether or not an answer was queued.
    EXPECT_EQ(provider.GetDialogsShown(), (std::vector<std::wstring>{L"Transparency", L"Transparency"}));
}

TEST_F(WindowAndEventsTest, SystemDialogsTakeTheirCancelRoadWithoutAnAnswer)
{
    // Boxes with a Cancel button give IDCANCEL; the others fall back to OK, No or Abort.
    const std::pair<UINT, int> table[] = {{MB_OK, IDOK},       {MB_OKCANCEL, IDCANCEL},
                                          {MB_YESNO, IDNO},    {MB_YESNOCANCEL, IDCANCEL},
                                          {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT}};
    // The icon flag shares the style value with the buttons and must not change the result.
    for (auto [style, result] : table)
        EXPECT_EQ(ShowMessageBox({L"Purge History?", L"Modeler", style | MB_ICONWARNING}), result);
    std::wstring path = L"kept";
    EXPECT_FALSE(ShowFileDialog({}, path));
    EXPECT_EQ(path, L"kept");
    COLORREF colour = RGB(1, 2, 3);
    EXPECT_FALSE(ShowColorDialog({}, colour));
    EXPECT_EQ(colour, RGB(1, 2, 3));

    CQueuedAnswerProvider provider;
    ScopedAnswerProvider scope(&provider);
    provider.QueueMessageBoxAnswer(IDYES); // a button the box does not have is no answer
    provider.QueueMessageBoxAnswer(IDYES);
    provider.QueueFileAnswer(L"/tmp/model.step");
    provider.QueueColorAnswer(RGB(132, 132, 193));
    EXPECT_EQ(ShowMessageBox({L"Done", L"", MB_OK}), IDOK);
    EXPECT_EQ(ShowMessageBox({L"Continue?", L"", MB_YESNO}), IDYES);
    FileDialogRequest request;
    request.title = L"Import";
    EXPECT_TRUE(ShowFileDialog(request, path));
    EXPECT_EQ(path, L"/tmp/model.step");
    EXPECT_TRUE(ShowColorDialog({}, colour));
    EXPECT_EQ(GetBValue(colour), 193);
    // The six boxes of the table came before this provider was set, so only the last two are
    // counted.
    ASSERT_EQ(provider.GetMessageBoxesShown().size(), 2u);
    EXPECT_EQ(provider.GetMessageBoxesShown()[1].text, L"Continue?");
}

TEST_F(WindowAndEventsTest, AcceleratorsNeedExactlyTheirModifiers)
{
    // The letter A has two entries that differ only in Shift. Ctrl+A must pass over the Ctrl+Shift
    // entry listed first and give 47099; -1 means that no entry fits.
    AcceleratorTable table({{FVIRTKEY, VK_F4, 47384}, {FVIRTKEY | FCONTROL, 'C', 57634},
                            {FVIRTKEY | FCONTROL | FSHIFT, 'A', 47044}, {FVIRTKEY | FCONTROL, 'A', 47099}});
    EXPECT_EQ(table.Translate(VK_F4, 0), 47384);
    EXPECT_EQ(table.Translate(VK_F4, MK_SHIFT_HELD), -1);
    EXPECT_EQ(table.Translate('C', MK_CONTROL_HELD), 57634);
    EXPECT_EQ(table.Translate('A', MK_CONTROL_HELD | MK_SHIFT_HELD), 47044);
    EXPECT_EQ(table.Translate('A', MK_CONTROL_HELD), 47099);
    EXPECT_EQ(table.Translate('A', 0), -1);
}

TEST_F(WindowAndEventsTest, DebugOutputKeepsLines)
{
    // Text is joined until a newline ends the line, so "part " and "one" become one entry. A
    // single call can finish several lines, and a final newline adds no empty one.
    OutputDebugString(L"SolidraFactory destructor called\n");
    OutputDebugString(L"part ");
    OutputDebugString(L"one\nsecond\n");
    EXPECT_EQ(GetDebugOutput(), (std::vector<std::wstring>{L"SolidraFactory destructor called", L"part one", L"second"}));
}
