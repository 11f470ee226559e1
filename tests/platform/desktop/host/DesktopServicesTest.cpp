// The desktop's own services: the command executor with its undo and redo
// stacks and script lines, preferences in the registry, models that tell
// their observers.
#include "DesktopTestSupport.h"
#include "halvane/DeltaState.h"

namespace {
// A delta state that counts what is done to it.
struct CountingDelta : TarvexDeltaState {
    // Refers to the test's own variable, so that variable must outlive the executor holding the
    // delta. The tests declare the int before the executor, which is therefore destroyed first.
    int& value;
    int step;
    CountingDelta(int& v, int s) : TarvexDeltaState(true), value(v), step(s) {}
    void UndoIt() override { value -= step; }
    void RedoIt() override { value += step; }
};

class AddCommand : public TarvexCommand {
public:
    AddCommand(int& value, int step, bool succeed) : TarvexCommand(nullptr, nullptr, nullptr), m_value(value), m_step(step), m_succeed(succeed) {}
    // The value is changed and the delta added before success or failure is reported, so a failing
    // command still leaves the executor something to take back. With value 7 and step 100 it
    // reaches 107, returns false, and UndoIt brings it back to 7.
    bool DoIt() override
    {
        m_value += m_step;
        AddDeltaState(std::make_unique<CountingDelta>(m_value, m_step));
        return m_succeed;
    }
    AString GetScriptCommand() const override { return L"Add"; }
    // One block with a number, a text containing quotes, a value with a unit and a flag, followed
    // by a named list of integers. The first recorded line in CommandsAreUndoneRedoneAndRecorded
    // spells out how each kind is written.
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override
    {
        io::CBlock block(L"Add Parameters");
        block.Add(L"Step", m_step);
        block.Add(L"Name", AString(L"say \"hi\""));
        block.Add(L"Size", Value(L"3mm", Units::kMillimeter));
        block.Add(L"Exact", true);
        arguments.emplace_back(std::move(block));
        arguments.emplace_back(L"Faces", std::vector<int>{7, 8});
    }

private:
    int& m_value;
    int m_step;
    bool m_succeed;
};

// A command that records the arguments it is given.
class RecordedCommand : public TarvexCommand {
public:
    explicit RecordedCommand(std::vector<ScriptArgInfo> arguments)
        : TarvexCommand(nullptr, nullptr, nullptr), m_arguments(std::move(arguments))
    {
    }
    // Succeeds without adding a delta state; these commands exist for their script line alone.
    bool DoIt() override { return true; }
    AString GetScriptCommand() const override { return L"Named"; }
    // Hands out a copy and keeps its own, because the arguments can be asked for more than once:
    // RecordedLinesAreEachCommandsOwnLine formats the command itself and then executes it.
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override { arguments = m_arguments; }

private:
    std::vector<ScriptArgInfo> m_arguments;
};

// Counts notifications and ignores what changed, so a test can tell one notification from none or
// two.
struct Counter : winsys::IModelObserver {
    int changes = 0;
    void OnModelChanged(const winsys::ModelChange&) override { ++changes; }
};
} // namespace

using DesktopServicesTest = DesktopFolderTest;

TEST_F(DesktopServicesTest, CommandsAreUndoneRedoneAndRecorded)
{
    int value = 0;
    CCommandExecutor executor(nullptr);
    // The test creates commands with new and does not delete them; they are handed over to the
    // executor.
    EXPECT_TRUE(executor.Execute(new AddCommand(value, 2, true)));
    EXPECT_TRUE(executor.Execute(new AddCommand(value, 5, true)));
    EXPECT_EQ(value, 7);
    // A command that fails is taken back and leaves no undo step.
    EXPECT_FALSE(executor.Execute(new AddCommand(value, 100, false)));
    EXPECT_EQ(value, 7);
    // Just the two successful commands count: 0 + 2 + 5 = 7. Undo then takes off 5 to give 2, redo
    // returns to 7, the next undo gives 2 again, and the last command adds 1 to reach 3.
    EXPECT_EQ(executor.GetUndoCount(), 2u);
    EXPECT_TRUE(executor.Undo());
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(executor.Redo());
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(executor.Undo());
    // A new command ends the redo branch.
    EXPECT_TRUE(executor.Execute(new AddCommand(value, 1, true)));
    EXPECT_FALSE(executor.CanRedo());
    EXPECT_EQ(value, 3);
    // Undo and redo are recorded too, so that the lines replay to the same design.
    const std::vector<AString>& lines = executor.GetScriptLines();
    // Add, Add, Undo, Redo, Undo, Add. The failed command has no line, as replaying it would add a
    // step the design never kept.
    ASSERT_EQ(lines.size(), 6u);
    // A block becomes a list that opens with its name and then alternates keys and values. Numbers
    // stand bare, the flag is written True, and the value with a unit is quoted text. The integer
    // list follows as a list of its own.
    EXPECT_EQ(lines[0], L"oEditor.Add([\"NAME:Add Parameters\", \"Step:=\", 2, \"Name:=\", \"say \\\"hi\\\"\", \"Size:=\", "
                        L"\"3mm\", \"Exact:=\", True], [\"NAME:Faces\", 7, 8])");
    EXPECT_EQ(lines[2], L"oDesign.Undo()");
    EXPECT_EQ(lines[3], L"oDesign.Redo()");
    EXPECT_EQ(lines[4], L"oDesign.Undo()");
}

// The names a record carries are escaped in its line; the fixed "NAME:" and
// ":=" around them stand as they are.
TEST_F(DesktopServicesTest, ScriptLinesEscapeBlockNamesKeysAndListNames)
{
    struct Case {
        const wchar_t* blockName;
        const wchar_t* key;
        const wchar_t* listName;
        const wchar_t* line;
    };
    // Quotes and backslashes gain a backslash, tab and newline become \t and \n, and another
    // control character is written as \x with two hexadecimal digits. The expected lines look
    // doubly escaped because they are C++ literals themselves: the key a\b must come out as a\\b.
    const Case cases[] = {
        {L"Plain", L"Key", L"Faces", L"oEditor.Named([\"NAME:Plain\", \"Key:=\", 1], [\"NAME:Faces\", 7])"},
        {L"say \"hi\"", L"a\\b", L"tab\there",
         L"oEditor.Named([\"NAME:say \\\"hi\\\"\", \"a\\\\b:=\", 1], [\"NAME:tab\\there\", 7])"},
        {L"", L"line\nend\x01", L"", L"oEditor.Named([\"NAME:\", \"line\\nend\\x01:=\", 1], [7])"},
    };
    for (const Case& c : cases) {
        io::CBlock block{AString(c.blockName)};
        block.Add(AString(c.key), 1);
        std::vector<ScriptArgInfo> arguments;
        arguments.emplace_back(std::move(block));
        arguments.emplace_back(AString(c.listName), std::vector<int>{7});
        const RecordedCommand command(std::move(arguments));
        // Formatting needs no executor and does not run the command, so the expected text can be
        // checked on its own.
        EXPECT_EQ(CCommandExecutor::FormatScriptLine(command), AString(c.line)) << c.blockName;
    }
}

// The executor writes every line in one buffer it keeps: a short line after
// a long one, and one that fails after another that did, is its own text.
TEST_F(DesktopServicesTest, RecordedLinesAreEachCommandsOwnLine)
{
    // Builds the arguments of a command whose block holds the given number of entries, keyed by
    // the text plus an index: K with 1 item gives K0 = 0. With 0 items the block has a name and
    // nothing else.
    const auto named = [](const wchar_t* key, int items) {
        io::CBlock block{AString(L"Named Parameters")};
        for (int k = 0; k < items; ++k)
            block.Add(AString(std::wstring(key) + std::to_wstring(k)), k);
        std::vector<ScriptArgInfo> arguments;
        arguments.emplace_back(std::move(block));
        return arguments;
    };
    // The sizes go 40, 1, 0, 8. Each drop follows a longer line, so text left in the buffer would
    // show up at the end of a shorter one, and the last size checks that the buffer grows again
    // properly.
    const std::vector<ScriptArgInfo> sizes[] = {named(L"LongerKeyNumber", 40), named(L"K", 1), named(L"K", 0),
                                                named(L"Mid", 8)};
    int value = 0;
    CCommandExecutor executor(nullptr);
    std::vector<AString> expected;
    for (const std::vector<ScriptArgInfo>& arguments : sizes) {
        auto* command = new RecordedCommand(arguments);
        // The expected line is taken before Execute, because the command is handed over there and
        // the test does not touch it afterwards.
        expected.push_back(CCommandExecutor::FormatScriptLine(*command));
        ASSERT_TRUE(executor.Execute(command));
        // A failing command after each good one must neither add a line nor disturb the line just
        // recorded. It also leaves value as it was.
        EXPECT_FALSE(executor.Execute(new AddCommand(value, 100, false)));
    }
    ASSERT_TRUE(executor.Execute(new AddCommand(value, 2, true)));
    const std::vector<AString>& lines = executor.GetScriptLines();
    // Four named commands and the final Add make five lines; the four failures add none.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(lines[k], expected[k]) << k;
    EXPECT_EQ(lines[2], L"oEditor.Named([\"NAME:Named Parameters\"])");
    // Searching backwards from position 0 can match only at the start, so this tests that the line
    // begins with the given text.
    EXPECT_EQ(lines.back().rfind(L"oEditor.Add([\"NAME:Add Parameters\", \"Step:=\", 2, ", 0), 0u);
}

TEST_F(DesktopServicesTest, PreferencesLiveInTheRegistryUnderTheDesktopsKey)
{
    CDesktop desktop(Options());
    // Nothing has been stored yet, so the default passed in comes back.
    EXPECT_EQ(desktop.ReadIntPreference(0, L"3D Editors\\Preferences\\Solidra", L"SnapMode", 31), 31);
    EXPECT_TRUE(desktop.WriteIntPreference(0, L"3D Editors\\Preferences\\Solidra", L"SnapMode", 7));
    EXPECT_TRUE(desktop.WriteStringPreference(0, L"3D Editors\\Preferences\\Solidra", L"RenderMode", L"FlatShade"));
    // Read past the desktop, straight from the registry, to pin down the full key under which the
    // preference path is placed.
    EXPECT_EQ(winsys::Registry::GetDword(L"HKEY_CURRENT_USER\\Software\\Tarvex\\3D Editors\\Preferences\\Solidra",
                                         L"SnapMode"),
              7u);
    // Reloading the registry and asking a second desktop shows that the settings were stored and
    // not just remembered by the first one. The default is 31 again, so an answer of 7 can only be
    // the stored value.
    winsys::Registry::Reload();
    CDesktop next(Options());
    EXPECT_EQ(next.ReadIntPreference(0, L"3D Editors\\Preferences\\Solidra", L"SnapMode", 31), 7);
    EXPECT_EQ(next.ReadStringPreference(0, L"3D Editors\\Preferences\\Solidra", L"RenderMode", L""), L"FlatShade");
}

TEST_F(DesktopServicesTest, ServiceModelsTellTheirObservers)
{
    CDesktop desktop(Options());
    // One counter per model, so a notification sent to the wrong model's observers would upset two
    // of the counts.
    Counter messages, status, toolbars;
    desktop.GetMessageWindow().AddObserver(&messages);
    desktop.GetStatusBarModel().AddObserver(&status);
    desktop.GetToolbars().AddObserver(&toolbars);
    desktop.GetMessageManager()->AddMessage(TarvexMessage(1, 7, 9, 120003));
    desktop.GetStatusBar()->SetPromptText(L"Enter the box position.");
    const ToolBarIDs buttons[] = {{47047, 25007, 4, 0}, {0, 0, 0, 0}};
    desktop.GetToolbarService()->CreateToolbar(L"Solids", buttons, L"3D Modeler", nullptr, true);
    // The observers sit on the models while the changes went in through the message manager,
    // status bar and toolbar service. A count of 1 shows that each service reaches its model and
    // notifies once per call.
    EXPECT_EQ(messages.changes, 1);
    EXPECT_EQ(status.changes, 1);
    EXPECT_EQ(toolbars.changes, 1);
    ASSERT_EQ(desktop.GetToolbars().GetToolbars().size(), 1u);
    EXPECT_EQ(desktop.GetToolbars().GetToolbars()[0].buttons.size(), 1u) << "the closing entry is not kept";
}
