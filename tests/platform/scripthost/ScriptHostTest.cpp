// The script host with Python embedded: values crossing to VARIANTs and
// back, failures as ScriptError, scripting objects released with their
// design, a recorded script replayed to the same text, and a script that
// stops on an error. The scripting object is the fake one of FakeEditor.h.
#include <pybind11/embed.h>

#include "../desktop/host/DesktopTestSupport.h"
#include "FakeEditor.h"
#include "scripthost/ScriptHost.h"

namespace py = pybind11;
using scripthost::ScriptSession;

// The macro registers the module during static initialisation. An embedded module has to be known
// before the interpreter starts, which happens later, in PythonEnvironment::SetUp; only then can
// Run import it by name.
PYBIND11_EMBEDDED_MODULE(solidra, module)
{
    scripthost::DefineModule(module);
}

namespace {
// One interpreter serves every test of the program. Tests are kept apart by resetting the session
// and by using fresh globals, not by restarting Python.
class PythonEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_interpreter = std::make_unique<py::scoped_interpreter>(); }
    void TearDown() override
    {
        // Python objects that the session still holds have to go while the interpreter runs;
        // dropping a reference after it has ended is undefined.
        ScriptSession::Get().Reset();
        m_interpreter.reset();
    }

private:
    std::unique_ptr<py::scoped_interpreter> m_interpreter;
};
// GoogleTest takes ownership of the environment and deletes it, so there is no delete here. The
// variable exists only to make the registration run before main.
[[maybe_unused]] ::testing::Environment* const g_python = ::testing::AddGlobalTestEnvironment(new PythonEnvironment);

class ScriptHostTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        ScriptSession::Get().Reset();
    }
    void TearDown() override
    {
        // References still held by the session are dropped here while the fakes are alive, since
        // m_fakes is destroyed only later, with the fixture.
        ScriptSession::Get().Reset();
        DesktopFolderTest::TearDown();
    }
    // Scripting objects for designs come from fakes that the test keeps.
    void UseFakeEditors()
    {
        // Clearing destroys the editors of an earlier run, so a second call within one test comes
        // after a session Reset. It also makes size() and back() speak of the new run alone.
        m_fakes.clear();
        ScriptSession::Get().SetScriptingObjectSource([this](CDesign& design) {
            m_fakes.push_back(std::make_unique<fake::Editor>(&design));
            // The added reference belongs to whoever receives the pointer, by COM's rule for
            // returned interfaces. The test of a closed design relies on it being released again.
            m_fakes.back()->AddRef();
            return m_fakes.back().get();
        });
    }
    // Runs the code with `solidra` imported and `oEditor` bound to `editor`
    // (when given); answers its globals. A Python error fails the test.
    py::dict Run(const std::string& code, fake::Editor* editor = nullptr) { return Run(code, py::dict(), editor); }
    // A py::dict is a handle, so the parameter, the caller's variable and the result all name one
    // Python dict. Passing the result of an earlier Run therefore continues with the names that
    // run bound, such as oEditor.
    py::dict Run(const std::string& code, py::dict globals, fake::Editor* editor = nullptr)
    {
        globals["__builtins__"] = py::module_::import("builtins");
        globals["solidra"] = py::module_::import("solidra");
        if (editor)
            globals["oEditor"] = scripthost::WrapDispatch(editor, nullptr, "oEditor");
        try {
            py::exec(code, globals);
        } catch (py::error_already_set& error) {
            // A failed assert inside the script also ends up here, as an AssertionError. The
            // failure is not fatal: the test goes on with whatever names were bound before the
            // error.
            ADD_FAILURE() << error.what();
        }
        return globals;
    }
    std::string WriteScript(const std::string& name, const std::string& text)
    {
        // The stream below is a temporary, closed at the end of its statement, so the file is
        // complete before its path is handed out.
        const std::string path = (m_folder / name).string();
        std::ofstream(path) << text;
        return path;
    }

    std::vector<std::unique_ptr<fake::Editor>> m_fakes;
};
} // namespace

TEST_F(ScriptHostTest, ValuesCrossAsVariantsAndComeBackAsTheSameValues)
{
    fake::Editor editor;
    Run(R"(
cases = [None, True, False, 0, -2**31, 2**31 - 1, 1.5, -0.0, 1e300, "", "a\"b\\n\t", "äß€😀", "µm", "€ Ω",
         ["NAME:BoxParameters", "XSize:=", "1mm", "Nested:=", [1, [2.5, "t", [True]]]], []]
for case in cases:
    answer = oEditor.Echo(case)
    assert answer == [case] and type(answer[0]) is type(case), (case, answer)
assert oEditor.Echo((1, (2, "x"))) == [[1, [2, "x"]]], "tuples come back as lists"
assert oEditor.Echo(1, "two", 3.0) == [1, "two", 3.0], "arguments keep their order"
assert oEditor.Echo() == []
try:
    oEditor.Echo("x\ud800")
    raise AssertionError("a lone surrogate passed")
except UnicodeEncodeError:
    pass
assert oEditor.Self().Echo(7) == [7], "an answered scripting object can be called"
)",
        &editor);
    // The dict answered by Run was a temporary, so oEditor and the other wrappers it held are
    // already gone when the count is read.
    EXPECT_EQ(editor.references, 0) << "every reference was given back";
}

TEST_F(ScriptHostTest, ArgumentsThatCannotCrossRaiseBeforeTheCall)
{
    fake::Editor editor;
    // Each bad value sits inside the second argument, after a good string, so arrays are already
    // being built when the conversion fails. 2**31 is one more than a signed 32-bit integer holds.
    // The list looped contains itself, so only a limit on nesting can end the walk through it.
    Run(R"(
looped = []
looped.append(looped)
for value, kind, says in [(2**31, ValueError, "outside 32 bits"), (-2**31 - 1, ValueError, "outside 32 bits"),
                          ({}, TypeError, "a dict cannot be passed"), (object(), TypeError, "cannot be passed"),
                          (looped, ValueError, "nested more than"),
                          (("in", ("a", "tuple", {})), TypeError, "a dict cannot be passed")]:
    try:
        oEditor.Echo("first", ["NAME:X", value])
        raise AssertionError("passed: %r" % (value,))
    except kind as error:
        assert "argument 2 of Echo" in str(error) and says in str(error), str(error)
)",
        &editor);
    EXPECT_EQ(editor.calls, 0);
    EXPECT_EQ(editor.references, 0) << "the arrays made before the failure were freed";
}

TEST_F(ScriptHostTest, FailuresRaiseScriptErrorWithTheirCodeAndText)
{
    fake::Editor editor;
    // The text loses its trailing newline, and the method is the name that was called. hasattr
    // answers False only because UnknownMethodError is also an AttributeError, the one error
    // hasattr swallows. Fail is called three times but looked up once, while the unknown name is
    // looked up at each request.
    Run(R"(
for code, text in [(514, "Command failed.\n"), (515, "XSize: no value\n")]:
    try:
        oEditor.Fail(code, text)
        raise AssertionError("no error")
    except solidra.ScriptError as error:
        assert (error.code, error.text, error.method) == (code, text.rstrip("\n"), "Fail"), error
        assert str(error) == "Fail: error %d: %s" % (code, text.rstrip("\n"))
try:
    oEditor.Fail("not a code", 1)
except solidra.ScriptError as error:
    assert "wrong type" in error.text, error.text
try:
    oEditor.CreateNothing([])
    raise AssertionError("no error")
except solidra.UnknownMethodError as error:
    assert isinstance(error, AttributeError) and isinstance(error, solidra.ScriptError)
    assert error.text == 'oEditor has no method "CreateNothing"', error.text
assert not hasattr(oEditor, "CreateNothing")
oEditor.Echo(1)
oEditor.Echo(2)
)",
        &editor);
    // Fail, CreateNothing twice, Echo once: a name is looked up once per object.
    EXPECT_EQ(editor.lookups, 4);
}

TEST_F(ScriptHostTest, AClosedDesignReleasesItsScriptingObjects)
{
    UseFakeEditors();
    // The dict is kept so that the wrappers outlive this script and can be tried again after the
    // design has closed.
    py::dict globals = Run(R"(
oProject = solidra.GetDesktop().NewProject("Project1")
oDesign = oProject.InsertDesign("Design1", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")
again = oEditor.Self()
oEditor.Echo(1)
try:
    oDesign.SetActiveEditor("2D Modeler")
    raise AssertionError("no error")
except solidra.ScriptError as error:
    assert error.code == 515
)");
    // The refused "2D Modeler" made no second fake. This has to be an ASSERT, as the lines below
    // index m_fakes[0].
    ASSERT_EQ(m_fakes.size(), 1u);
    EXPECT_EQ(m_fakes[0]->references, 2) << "oEditor and again";
    Run(R"(
oProject.CloseDesign(oDesign)
for call in [lambda: oEditor.Echo(1), lambda: again.Echo(1), lambda: oDesign.GetName()]:
    try:
        call()
        raise AssertionError("no error")
    except solidra.ScriptError as error:
        assert error.code == 514 and "closed" in error.text, error
)",
        globals);
    // Python still holds both wrappers in globals, so it was closing the design, not the wrappers'
    // destruction, that gave the references back.
    EXPECT_EQ(m_fakes[0]->references, 0);
}

namespace {
// A design script a user would write, with texts that need quoting.
const char* const kDesignScript = R"(
oProject = solidra.GetDesktop().NewProject("Project1")
oDesign = oProject.InsertDesign("Design1", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")
oDesign.ChangeProperty(["NAME:AllTabs", "Name:=", "h", "Value:=", "3mm"])
oDesign.SetVariable("t", "10mil")
oDesign.SetVariable("a", "45deg")
oDesign.SetVariable("w", "2*h+t")
oEditor.SetLabel(["NAME:Label", "Text:=", 'say "hi" \\ and\nnewline, äß€', "Size:=", 0.1, "Count:=", 3,
                  "Shown:=", True, "Where:=", ["NAME:Where", "X:=", "h", "Y:=", "-1.5mm"]])
oEditor.SetLabel(["NAME:Label", "Text:=", "second"])
oDesign.Undo()
oDesign.Redo()
oEditor.SetLabel(["NAME:Label", "Text:=", "third"])
oDesign.Undo()
oDesign.ChangeProperty(["NAME:AllTabs", "Name:=", "h", "Value:=", "4mm"])
)";
} // namespace

TEST_F(ScriptHostTest, ARecordedScriptRunsAgainAndRecordsTheSameText)
{
    // The script runs once, its recorded text runs in a reset session, and then the text, the
    // labels and the saved files of both runs are compared. The label "third" was undone, so two
    // labels remain of three SetLabel calls.
    UseFakeEditors();
    const std::string first = PathOf("first.design").ToUtf8(), second = PathOf("second.design").ToUtf8();
    py::dict globals = Run(kDesignScript);
    const std::string recorded = globals["oDesign"].attr("GetScriptText")().cast<std::string>();
    globals["oDesign"].attr("Save")(first);
    // A copy, not a reference: UseFakeEditors below destroys the editor that owns the original.
    const std::vector<std::wstring> labels = m_fakes.back()->labels;
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"say \"hi\" \\ and\nnewline, äß€", L"second"}));

    ScriptSession::Get().Reset();
    UseFakeEditors();
    globals = Run(recorded);
    EXPECT_EQ(globals["oDesign"].attr("GetScriptText")().cast<std::string>(), recorded);
    globals["oDesign"].attr("Save")(second);
    EXPECT_EQ(m_fakes.back()->labels, labels);
    // Two empty results would also compare equal in the next check, so the first file is shown to
    // have content.
    EXPECT_FALSE(ReadFile(PathOf("first.design")).empty());
    EXPECT_EQ(ReadFile(PathOf("first.design")), ReadFile(PathOf("second.design")));
    // The script set t through SetVariable, yet the record holds it in the ChangeProperty form.
    EXPECT_NE(recorded.find("oDesign.ChangeProperty([\"NAME:AllTabs\", \"Name:=\", \"t\", \"Value:=\", \"10mil\"])\n"),
              std::string::npos)
        << recorded;
    // Lengths are evaluated in metres. The last change left h at 4mm, so w = 2*h+t is 2 * 0.004 +
    // 10 * 0.0000254 = 0.008 + 0.000254.
    EXPECT_EQ(globals["oDesign"].attr("EvaluateVariable")("w").cast<double>(), 0.008 + 0.000254);
}

TEST_F(ScriptHostTest, AScriptThatStopsLeavesTheDesignAsAfterItsLastGoodCommand)
{
    const std::string start = R"(
oProject = oDesktop.NewProject("Project1")
oDesign = oProject.InsertDesign("Design1", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")
oDesign.SetVariable("h", "3mm")
oEditor.SetLabel(["NAME:Label", "Text:=", "one"])
)";
    // The texts are searched for within the output, so a case may give just the beginning of its
    // message, as the one for "2*" does.
    const struct {
        const char* last;
        const char* says;
    } cases[] = {
        {"oEditor.SetLabel([\"NAME:Label\"])", "stopped at line 7: ScriptError: SetLabel: error 514: SetLabel failed"},
        {"oEditor.SetLabel(\"text\")", "stopped at line 7: ScriptError: SetLabel: error 515: SetLabel takes one block"},
        {"oEditor.Nope()", "stopped at line 7: UnknownMethodError: Nope: error -2147352570: oEditor has no method \"Nope\""},
        {"oDesign.SetVariable(\"h\", \"2*\")", "stopped at line 7: ScriptError: SetVariable: error 515"},
        {"print(undefined)", "stopped at line 7: NameError: name 'undefined' is not defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ScriptSession::Get().Reset();
        UseFakeEditors();
        const std::string path = WriteScript("stops.py", start + c.last + "\nprint('not reached')\n");
        std::string errors;
        EXPECT_EQ(scripthost::RunScriptFile(path, {}, errors), 1);
        EXPECT_NE(errors.find("solidra-script: " + path + " " + c.says), std::string::npos) << errors;
        EXPECT_NE(errors.find("Traceback"), std::string::npos) << errors;
        ASSERT_EQ(m_fakes.size(), 1u);
        EXPECT_EQ(m_fakes[0]->labels, std::vector<std::wstring>{L"one"});
    }
}

TEST_F(ScriptHostTest, TheExitStatusIsTheScriptsOwn)
{
    // An uncaught error, a syntax error included, gives 1, and so does SystemExit with a text;
    // sys.exit() without a value gives 0. The first case checks the arguments by its status, since
    // a failed assert would turn its 0 into 1.
    const struct {
        const char* text;
        int status;
    } cases[] = {
        {"import sys\nassert sys.argv[1:] == ['x', 'y z']\n", 0},
        {"import sys\nsys.exit(3)\n", 3},
        {"import sys\nsys.exit()\n", 0},
        {"raise SystemExit('done badly')\n", 1},
        {"def broken(:\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string errors;
        EXPECT_EQ(scripthost::RunScriptFile(WriteScript("status.py", c.text), {"x", "y z"}, errors), c.status) << errors;
    }
    std::string errors;
    // A script file that cannot be read gives 2, which tells it apart from a script that ran and
    // failed.
    EXPECT_EQ(scripthost::RunScriptFile((m_folder / "missing.py").string(), {}, errors), 2);
    EXPECT_NE(errors.find("cannot read"), std::string::npos);
}
