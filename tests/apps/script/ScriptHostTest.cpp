// The script host with Python embedded: values crossing to VARIANTs and
// back, failures as ScriptError, scripting objects released with their
// design, a recorded script replayed to the same text, and a script that
// stops on an error. The scripting object is the fake one of FakeEditor.h.
#include <pybind11/embed.h>

#include "../../platform/desktop/host/DesktopTestSupport.h"
#include "FakeEditor.h"
#include "scripthost/LiteralStatementReader.h"
#include "scripthost/ScriptHost.h"

namespace py = pybind11;
using scripthost::ScriptSession;

// The macro registers the module during static initialization, before PythonEnvironment starts the
// interpreter, as pybind11 requires; `import solidra` then finds it without a file on disk.
PYBIND11_EMBEDDED_MODULE(solidra, module)
{
    scripthost::DefineModule(module);
}

namespace {
class PythonEnvironment : public ::testing::Environment {
public:
    // One interpreter serves all tests of the program. It is made here and not as a static object,
    // so its start and end have a fixed place around the tests.
    void SetUp() override { m_interpreter = std::make_unique<py::scoped_interpreter>(); }
    void TearDown() override
    {
        // The session goes first, while Python still runs, so that dropping what it holds can
        // still touch Python objects.
        ScriptSession::Get().Reset();
        m_interpreter.reset();
    }

private:
    std::unique_ptr<py::scoped_interpreter> m_interpreter;
};
[[maybe_unused]] ::testing::Environment* const g_python = ::testing::AddGlobalTestEnvironment(new PythonEnvironment);

// The session is one object for the whole process, so it is reset before and after each test to
// keep projects and scripting objects from reaching the next one. The fakes are a member and die
// after TearDown, so references given back by the last reset still reach living objects.
class ScriptHostTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        ScriptSession::Get().Reset();
    }
    void TearDown() override
    {
        ScriptSession::Get().Reset();
        DesktopFolderTest::TearDown();
    }
    // Scripting objects for designs come from fakes that the test keeps.
    void UseFakeEditors()
    {
        // Destroys the earlier fakes, whatever their counts say. A test that calls this again must
        // reset the session first, or wrappers could release an object that is gone.
        m_fakes.clear();
        ScriptSession::Get().SetScriptingObjectSource([this](CDesign& design) {
            // Each fake has its own allocation, so the raw pointers handed out stay valid when the
            // vector grows.
            m_fakes.push_back(std::make_unique<fake::Editor>(&design));
            // The reference goes to the caller with the pointer; the test of closed designs counts
            // on it coming back.
            m_fakes.back()->AddRef();
            return m_fakes.back().get();
        });
    }
    // Runs the code with `solidra` imported and `oEditor` bound to `editor`
    // (when given); answers its globals. A Python error fails the test.
    py::dict Run(const std::string& code, fake::Editor* editor = nullptr) { return Run(code, py::dict(), editor); }
    // `globals` is a handle to the caller's dictionary, so names bound by the code stay there and
    // a second Run with the same dictionary carries on from the first.
    py::dict Run(const std::string& code, py::dict globals, fake::Editor* editor = nullptr)
    {
        // Set explicitly because kRunnerSupport reads the name `__builtins__` itself to fill the
        // scopes it makes.
        globals["__builtins__"] = py::module_::import("builtins");
        globals["solidra"] = py::module_::import("solidra");
        // The last argument is the name that error texts show, as in 'oEditor has no method
        // "CreateNothing"'.
        if (editor)
            globals["oEditor"] = scripthost::WrapDispatch(editor, nullptr, "oEditor");
        try {
            py::exec(code, globals);
        } catch (py::error_already_set& error) {
            // The exception becomes a test failure and goes no further, so the caller still gets
            // what the code had bound up to the error.
            ADD_FAILURE() << error.what();
        }
        return globals;
    }
    std::string WriteScript(const std::string& name, const std::string& text)
    {
        const std::string path = (m_folder / name).string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is used.
        std::ofstream(path) << text;
        return path;
    }

    std::vector<std::unique_ptr<fake::Editor>> m_fakes;
};
} // namespace

// Types are compared along with values because Python holds True == 1 and False == 0, and a
// boolean that came back as a number would pass otherwise. The integers go to both ends of 32
// bits. Echo() gives an empty list, while Echo([]) in the loop gives a list that holds one.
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
    // The dictionary Run answered was a temporary and is gone by now, and with it the wrappers of
    // `oEditor` and of what Self answered.
    EXPECT_EQ(editor.references, 0) << "every reference was given back";
}

// The bad value sits in a list that is the second argument, so the message must name the outer
// argument, counted from 1. `looped` contains itself and could be walked forever; the limit on
// nesting ends that.
TEST_F(ScriptHostTest, ArgumentsThatCannotCrossRaiseBeforeTheCall)
{
    fake::Editor editor;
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
    // The arguments are converted before Invoke is entered, so one bad value means the object sees
    // nothing, not even the good "first".
    EXPECT_EQ(editor.calls, 0);
    EXPECT_EQ(editor.references, 0) << "the arrays made before the failure were freed";
}

// The line end of a description is taken off: "Command failed.\n" reads as "Fail: error 514:
// Command failed." in the exception. UnknownMethodError is an AttributeError too, which is what
// makes hasattr() answer False. The second Echo needs no look-up, while the unknown name is looked
// up again by hasattr().
TEST_F(ScriptHostTest, FailuresRaiseScriptErrorWithTheirCodeAndText)
{
    fake::Editor editor;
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
    // SetActiveEditor ran twice, but the refused "2D Modeler" did not get as far as asking for an
    // object.
    ASSERT_EQ(m_fakes.size(), 1u);
    EXPECT_EQ(m_fakes[0]->references, 2) << "oEditor and again";
    // Runs on with the same names, so the Python wrappers are still held while the design closes.
    // The count falls to 0 because of the closing, not because Python dropped the wrappers.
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
    UseFakeEditors();
    const std::string first = PathOf("first.design").ToUtf8(), second = PathOf("second.design").ToUtf8();
    py::dict globals = Run(kDesignScript);
    const std::string recorded = globals["oDesign"].attr("GetScriptText")().cast<std::string>();
    globals["oDesign"].attr("Save")(first);
    // A copy, since the next UseFakeEditors destroys the fake that owns the labels.
    const std::vector<std::wstring> labels = m_fakes.back()->labels;
    // The first Undo takes off "second" and Redo puts it back; the last Undo takes off "third", so
    // two labels remain.
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"say \"hi\" \\ and\nnewline, äß€", L"second"}));

    // `globals` still holds wrappers of the old fakes here, so the reset has to come before
    // UseFakeEditors destroys them.
    ScriptSession::Get().Reset();
    UseFakeEditors();
    globals = Run(recorded);
    EXPECT_EQ(globals["oDesign"].attr("GetScriptText")().cast<std::string>(), recorded);
    globals["oDesign"].attr("Save")(second);
    EXPECT_EQ(m_fakes.back()->labels, labels);
    // Two files that both read as empty would compare equal, so the first is checked for content
    // before the two are compared.
    EXPECT_FALSE(ReadFile(PathOf("first.design")).empty());
    EXPECT_EQ(ReadFile(PathOf("first.design")), ReadFile(PathOf("second.design")));
    // The script wrote SetVariable("t", "10mil"), yet the recording has it as a ChangeProperty
    // call.
    EXPECT_NE(recorded.find("oDesign.ChangeProperty([\"NAME:AllTabs\", \"Name:=\", \"t\", \"Value:=\", \"10mil\"])\n"),
              std::string::npos)
        << recorded;
    // The last change set h to 4mm, so w = 2*h+t is 0.008 m plus 10 mil, which is 0.000254 m.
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
    const struct {
        const char* last;
        // The number in the Nope case is 0x80020006 read as a signed 32-bit value, the
        // DISP_E_UNKNOWNNAME that the fake answers for a name it lacks.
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
        // Each case makes "Project1" anew and expects exactly one fake, so nothing may be left of
        // the case before.
        ScriptSession::Get().Reset();
        UseFakeEditors();
        const std::string path = WriteScript("stops.py", start + c.last + "\nprint('not reached')\n");
        std::string errors;
        EXPECT_EQ(scripthost::RunScriptFile(path, {}, errors), 1);
        EXPECT_NE(errors.find("solidra-script: " + path + " " + c.says), std::string::npos) << errors;
        EXPECT_NE(errors.find("Traceback"), std::string::npos) << errors;
        ASSERT_EQ(m_fakes.size(), 1u);
        // The failing line adds no label and takes none away: "one" was set before it and stays.
        EXPECT_EQ(m_fakes[0]->labels, std::vector<std::wstring>{L"one"});
    }
}

// A script that ends by itself gives 0, sys.exit(3) gives 3, and sys.exit() without a value gives
// 0. A text given to SystemExit and a file that does not compile both give 1. The first case also
// checks that 'y z' stays one argument with its blank.
TEST_F(ScriptHostTest, TheExitStatusIsTheScriptsOwn)
{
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
    // A file that cannot be read has the status 2, apart from the 1 of a script that failed.
    EXPECT_EQ(scripthost::RunScriptFile((m_folder / "missing.py").string(), {}, errors), 2);
    EXPECT_NE(errors.find("cannot read"), std::string::npos);
}

namespace {
// Python objects for the runner's tests: a recorder of calls, and both ways
// of running a text (exec() of its compiled whole, and the runner) to compare.
const char* const kRunnerSupport = R"(
import solidra, traceback
class Recorder:
    def __init__(self, name):
        self.name, self.calls = name, []
    def __getattr__(self, method):
        if method.startswith("__"):
            raise AttributeError(method)
        return lambda *args, **keywords: self.calls.append((self.name, method, args, keywords)) or len(self.calls)
class Echo:
    @staticmethod
    def Echo(*arguments):
        return arguments
def fresh():
    return {"__builtins__": __builtins__, "oEditor": Recorder("oEditor"), "Recorder": Recorder}
def outcome(scope):
    names = sorted((k, repr(v)) for k, v in scope.items() if k not in ("__builtins__", "oEditor", "Recorder"))
    return scope["oEditor"].calls, names
def both(text):
    results = []
    for run in (lambda scope: exec(compile(text, "case.py", "exec"), scope),
                lambda scope: solidra.RunScript(text, "case.py", scope)):
        scope = fresh()
        try:
            run(scope)
            failed = None
        except Exception as error:
            failed = repr(error), [f.lineno for f in traceback.extract_tb(error.__traceback__) if f.filename == "case.py"]
        results.append((outcome(scope), failed))
    return tuple(results)
)";

// Whether the reader takes line `line` of the text as a literal call.
bool IsCallAt(const std::string& text, int line)
{
    std::vector<scripthost::ScriptSegment> segments;
    // A text the reader refuses whole counts as "no call", so false alone does not tell which of
    // the two happened. The tests of whole texts therefore call Read themselves.
    if (!scripthost::LiteralStatementReader::Read(text, true, segments))
        return false;
    // Segments are found by their first line. A line within a longer Python segment matches none
    // and falls through to false.
    for (const auto& s : segments)
        if (s.line == line)
            return s.isCall;
    return false;
}

// Runs `line` through the runner with `o` answering its arguments; answers r.
py::object EchoThrough(const py::dict& support, const std::string& line)
{
    py::dict globals;
    // `o` is a plain Python object whose Echo returns its argument tuple, so no VARIANT is
    // involved and the literals are seen just as the runner made them.
    globals["o"] = support["Echo"]();
    scripthost::RunScriptSource(py::str(line), "case.py", globals);
    return globals["r"];
}
} // namespace

TEST_F(ScriptHostTest, OnlyLiteralCallsAloneOnTheirLineSkipPython)
{
    py::dict support = Run(kRunnerSupport);
    // Whether line 2 of each text is run directly (false: left to Python);
    // either way the text does what exec() makes of it. A binding made just
    // before a call is the one the call reaches; a name that only the
    // builtins have is found there.
    const struct {
        const char* text;
        bool direct;
    } lines[] = {
        {"x = '''\noEditor.A(1)\n'''\n", false},
        {"x = \"\"\"a \\\"\"\"\noEditor.A(1)\n\"\"\"\n", false},
        {"x = r'''\\'''\noEditor.A(1)\n'''\n", false},
        {"y = 1 + \\\noEditor.A(1)\n", false},
        {"z = [0,\noEditor.A(1)\n]\n", false},
        {"z = (0, # )\noEditor.A(1))\n", false},
        {"a = 2\noEditor.A(a)\n", false},
        {"x = 0\noEditor.A(1) + 1\n", false},
        {"x = 0\noEditor.A(x=1)\n", false},
        {"x = 0\noEditor.A(1); oEditor.B(2)\n", false},
        {"if True:\n    oEditor.A(1)\n", false},
        {"x = 0\noEditor.A(1)(2)\n", false},
        {"x = 0\noEditor.A.B(1)\n", false},
        {"x = 0\noEditor.A(*[1])\n", false},
        {"x = 0\noEditor.A(-True)\n", false},
        {"x = 0\noEditor.A('a' 'b')\n", false},
        {"x = 0\noEditor.A(b'a')\n", false},
        {"x = 0\noEditor.A(1_000, 0x10, 0o7, 1j, 1e999, 1e-999)\n", false},
        {"x = 0\noEditor.A('\\N{BULLET}')\n", false},
        {"x = 0\nx = y = oEditor.A(1)\n", false},
        {"x = 0\nx == oEditor.A(1)\n", false},
        {"x = 0\n(oEditor).A(1)\n", false},
        {"x = 0\noEditor.A({1: 2}, {3})\n", false},
        {"x = 0\noEditor.A(1) \\\n\n", false},
        {"oEditor = Recorder('other')\noEditor.A(1)\n", true},
        {"import math\nx = math.floor(2.5)\n", true},
        {"oEditor.A(1)\nr = oEditor.B([1, (2, [3])], 'x')  # recorded\n", true},
        {"\"doc\"\noEditor.A(1)\n\"not a docstring\"\n", true},
        {"x = 1\nx = int.bit_length(7)\n", true},
        {"x = 1\nint.from_bytes(1)\n", true},
        {"x = 1\nint.nothere(1)\n", true},
        {"x = 1\nnothere.A(1)\n", true},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsCallAt(c.text, 2), c.direct);
        // The first result is from exec(), the second from the runner. Each holds the recorded
        // calls, the names left in the scope, and the error with its lines in case.py, so a call
        // on an unbound name such as nothere.A(1) must fail alike both ways.
        const py::tuple results = support["both"](c.text);
        EXPECT_TRUE(results[0].equal(results[1])) << py::repr(results).cast<std::string>();
    }
    // Texts that go to Python whole.
    const char* const wholeTexts[] = {
        "from __future__ import annotations\noEditor.A(1)\n",
        "# -*- coding: latin-1 -*-\noEditor.A(1)\n",
        "x = f'{1}'\noEditor.A(1)\n",
        "global x\noEditor.A(1)\n",
        "\xEF\xBB\xBFoEditor.A(1)\n",
        "x = 1\roEditor.A(1)\n",
        "x = '\xC3'\noEditor.A(1)\n",
        "x = (1\noEditor.A(1)\n",
        "x = 1]\noEditor.A(1)\n",
        "x = 'a\noEditor.A(1)\n",
        "x = 1 \\ 2\noEditor.A(1)\n",
    };
    // Here something in the text rules out reading it line by line: a `__future__` import changes
    // how all of it compiles, and an unclosed bracket or quote leaves the line ends in doubt. The
    // reader must refuse and also say why.
    for (const char* text : wholeTexts) {
        SCOPED_TRACE(text);
        std::string why;
        std::vector<scripthost::ScriptSegment> segments;
        EXPECT_FALSE(scripthost::LiteralStatementReader::Read(text, true, segments, &why));
        EXPECT_FALSE(why.empty());
    }
    // A NUL, a lone carriage return or a byte that is no UTF-8 at any place of
    // a longer line (the text is checked a word at a time) is seen as well.
    for (const char bad : {'\0', '\r', '\xC3'}) {
        // The 20 positions from 4 to 23 reach each offset within an eight-byte word at least
        // twice. At 4 the bad byte replaces the opening quote; from 5 on it stands inside the
        // string.
        for (size_t at = 4; at < 24; ++at) {
            std::string text = "x = '0123456789abcdefghijklmnopq'\noEditor.A(1)\n";
            text[at] = bad;
            SCOPED_TRACE(testing::Message() << "byte " << int(static_cast<unsigned char>(bad)) << " at " << at);
            std::vector<scripthost::ScriptSegment> segments;
            EXPECT_FALSE(scripthost::LiteralStatementReader::Read(text, true, segments));
        }
    }
    // A declared UTF-8 changes nothing and the reader goes on; latin-1 in the same place leaves
    // the text to Python.
    EXPECT_TRUE(IsCallAt("# coding: utf-8\noEditor.A(1)\n", 2));
    EXPECT_TRUE(IsCallAt("# coding: latin-1\noEditor.A(1)\n", 2) == false);
    EXPECT_TRUE(IsCallAt("\n\n# coding: latin-1\noEditor.A(1)\n", 4)) << "only lines 1 and 2 declare a coding";
}

TEST_F(ScriptHostTest, LiteralsReadAsPythonReadsThem)
{
    py::dict support = Run(kRunnerSupport);
    // The integers go far beyond 32 bits on purpose: that limit belongs to VARIANTs, and here a
    // Python object receives the value. The list also has pairs that are easily confused, such as
    // (1), which is a number, and (1,), which is a tuple.
    const char* const literals[] = {
        R"("plain")", R"('single "inner"')", R"("esc \\ \' \" \a \b \f \n \r \t \v \0 \101 \7 \x41 \xfF")",
        R"("\u00e9\U0001F600\ud800")", R"(r"raw \d \' \\")", R"(R'\n')", R"(u"text")", R"(U'x')",
        R"("äß€😀")", R"('''a"b'c''')", R"("""""")", R"("")", R"("NAME:BoxParameters")", "0", "-0", "7",
        "-2147483649", "123456789012345678901234567890", "1.5", "-0.0", "0.0", "1e300", "2.5E-3", ".5",
        "5.", "-1e5", "1.7976931348623157e308", "5e-324", "4.9e-324", "0.1", "1E+2", "007.5", "00e1",
        "True", "False", "None", "[]", "()", "(1)", "(1,)", "((1,),)", "[1, [2, (3, [])], ()]",
        "[ 1 ,\t2 , ]", "- 3", "-\t.25", "(\"a\" , 'b')",
    };
    const py::object literalEval = py::module_::import("ast").attr("literal_eval");
    for (const char* literal : literals) {
        SCOPED_TRACE(literal);
        const std::string line = std::string("r = o.Echo(") + literal + ")\n";
        // Without this the line could go to Python itself, and the comparison below would hold
        // without testing the reader.
        ASSERT_TRUE(IsCallAt(line, 1));
        const py::object got = EchoThrough(support, line);
        const py::object expected = py::make_tuple(literalEval(literal));
        // The repr tells -0.0 from 0.0, which == does not, and it writes a lone surrogate as an
        // escape, so the cast to UTF-8 works.
        EXPECT_EQ(py::repr(got).cast<std::string>(), py::repr(expected).cast<std::string>());
        EXPECT_TRUE(py::type::of(got[py::int_(0)]).is(py::type::of(expected[py::int_(0)])));
    }
}

// A recorded line calling a scripting object hands it its literals made
// VARIANTs without Python values between: what reaches the object, what
// comes back and what is raised (values that cannot cross, the object's own
// failure) are what exec() of the same line gives.
TEST_F(ScriptHostTest, ALiteralCallReachesAScriptingObjectAsPythonsValuesDo)
{
    fake::Editor editor;
    // Unlike the `both` of kRunnerSupport, this one takes the object to call, so both runs reach
    // the same fake. For a list it also compares the types of the items.
    py::dict support = Run(R"(
import solidra, traceback
def both(text, o):
    results = []
    for run in (lambda scope: exec(compile(text, "case.py", "exec"), scope),
                lambda scope: solidra.RunScript(text, "case.py", scope)):
        scope = {"__builtins__": __builtins__, "o": o}
        try:
            run(scope)
            got = scope.get("r")
            results.append((repr(got), repr([type(v) for v in got]) if isinstance(got, list) else ""))
        except Exception as error:
            results.append((repr(error), [f.lineno for f in traceback.extract_tb(error.__traceback__)
                                          if f.filename == "case.py"]))
    return tuple(results)
)");
    // This wrapper holds one reference for the whole test, the one that the last line still
    // expects.
    const py::object o = scripthost::WrapDispatch(&editor, nullptr, "oEditor");
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    const std::string lines[] = {
        "r = o.Echo(None, True, False, 0, -0, 7, -2147483648, 2147483647, 1.5, -0.0, 1e300, .5)\n",
        "r = o.Echo(\"\", \"plain\", 'a\\\"b\\n\\t', \"äß€😀\", \"\\u00e9\\U0001F600\", r'\\d')\n",
        "r = o.Echo([\"NAME:BoxParameters\", \"XSize:=\", \"1mm\", \"Nested:=\", [1, [2.5, \"t\", (True,)]]], [], ())\n",
        "r = o.Echo()\n",
        "x = 1\nr = o.Echo(\"first\", [\"NAME:X\", 2147483648])\n",
        "x = 1\nr = o.Echo(\"first\", -2147483649)\n",
        "x = 1\nr = o.Echo(\"x\\ud800\")\n",
        "x = 1\nr = o.Echo(" + deep + ")\n",
        "x = 1\nr = o.Fail(515, \"the arguments do not fit\")\n",
        "x = 1\nr = o.Fail(\"no code\")\n",
        "x = 1\nr = o.Nope(1)\n",
        "x = 1\nr = o._released()\n",
        "x = 1\nr = o.Echo(1, k=2)\n",
        "x = 1\nr = getattr(o, \"\")\n",
        "x = 1\nr = o.__len__()\n",
        // A NUL would cut the text where it stands: ValueError either way.
        "x = 1\nr = o.Echo(\"B\\x00evil\")\n",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const py::tuple results = support["both"](line, o);
        EXPECT_TRUE(results[0].equal(results[1])) << py::repr(results).cast<std::string>();
        // Handed over as the host's values where the object takes them, the same.
        editor.takesValues = true;
        const py::tuple asValues = support["both"](line, o);
        // Switched off again so that the next line's first comparison goes through Invoke.
        editor.takesValues = false;
        EXPECT_TRUE(asValues.equal(results)) << py::repr(asValues).cast<std::string>();
    }
    // Both ways for lines 0, 2 and 3; line 1 only from Python (the replay
    // passes ASCII texts alone as values).
    EXPECT_EQ(editor.valueCalls, 7) << "the lines whose values fit";
    // What the class is given (a method of that name, its own hooks) is what
    // a lookup finds: the runner finds it too.
    const struct {
        // Each patch reaches a different step of Python's attribute look-up: a method found on the
        // class, the `__getattr__` asked when nothing was found, and the `__getattribute__` asked
        // before all else.
        const char* patch;
        const char* undo;
        const char* line;
        const char* gives;
    } patches[] = {
        {"solidra.Dispatch.Echo = lambda self, *a: ['patched', *a]", "del solidra.Dispatch.Echo", "r = o.Echo(1)\n",
         "['patched', 1]"},
        {"kept = solidra.Dispatch.__dict__['__getattr__']\n"
         "solidra.Dispatch.__getattr__ = lambda self, n: lambda *a: ['hooked', n, *a]",
         "solidra.Dispatch.__getattr__ = kept", "r = o.Echo(2)\n", "['hooked', 'Echo', 2]"},
        {"kept = solidra.Dispatch.__getattribute__\n"
         "solidra.Dispatch.__getattribute__ = lambda self, n: lambda *a: ['seen', n, *a]",
         "del solidra.Dispatch.__getattribute__", "r = o.Echo(3)\n", "['seen', 'Echo', 3]"},
    };
    for (const auto& p : patches) {
        SCOPED_TRACE(p.patch);
        py::dict scope = Run(p.patch);
        const py::tuple results = support["both"](p.line, o);
        // Needs the scope of the patch, because `kept` is bound there. It runs before the checks,
        // so the class is restored whatever they say.
        Run(p.undo, scope);
        EXPECT_TRUE(results[0].equal(results[1])) << py::repr(results).cast<std::string>();
        // The value is checked too, since two runs that both ignored the patch would also be
        // equal.
        EXPECT_EQ(py::str(results[1][py::int_(0)]).cast<std::string>(), p.gives);
    }
    const py::tuple after = support["both"]("r = o.Echo(4)\n", o);
    EXPECT_EQ(py::str(after[1][py::int_(0)]).cast<std::string>(), "[4]") << "the class is its own again";
    // Shows that the comparisons above did test the direct path: had the reader left these lines
    // to Python, both runs would agree trivially.
    EXPECT_TRUE(IsCallAt(lines[0], 1)) << "the runner takes the recorder's lines itself";
    EXPECT_TRUE(IsCallAt(lines[4], 2));
    EXPECT_EQ(editor.references, 1) << "only the test's own reference is left";
}

// Equal texts are one object, as the constants of one compiled file are,
// and name-like ones the interned object.
TEST_F(ScriptHostTest, EqualTextsAreOneObjectAndNamesTheInternedOne)
{
    py::dict support = Run(kRunnerSupport);
    py::dict globals;
    globals["o"] = support["Echo"]();
    // The same texts appear in two statements, within a list and in both kinds of quotes, so
    // sharing has to work across lines and regardless of how a text is written.
    scripthost::RunScriptSource(py::str("r = o.Echo(\"Global\", [\"Global\", \"0mm\"], \"a b\")\n"
                                        "s = o.Echo(\"Global\", \"0mm\", 'a b')\n"),
                                "case.py", globals);
    const py::object intern = py::module_::import("sys").attr("intern");
    const py::object r = globals["r"], s = globals["s"];
    const py::object global = r[py::int_(0)], inList = r[py::int_(1)][py::int_(0)];
    const py::object again = s[py::int_(0)], unit = s[py::int_(1)];
    EXPECT_TRUE(global.is(intern(py::str("Global"))));
    EXPECT_TRUE(inList.is(global));
    EXPECT_TRUE(again.is(global));
    // "0mm" begins with a digit and is no identifier, yet it counts as name-like: letters, digits
    // and underscores are enough.
    EXPECT_TRUE(unit.is(intern(py::str("0mm"))));
    // "a b" has a blank and is not compared with the interned text; only the two uses must be one
    // object.
    EXPECT_TRUE(s[py::int_(2)].cast<py::object>().is(r[py::int_(2)].cast<py::object>()));
    EXPECT_EQ(py::repr(r).cast<std::string>(), "('Global', ['Global', '0mm'], 'a b')");
}

// A sample of literal texts, made and mangled at random: what the reader
// takes, ast.literal_eval reads to the same value.
TEST_F(ScriptHostTest, WhatTheReaderTakesLiteralEvalReadsTheSame)
{
    py::dict support = Run(kRunnerSupport);
    // The fixed seed makes the same sample at each run with one Python: 400 well-formed literals
    // and 1600 with one or two random edits. From depth 3 on only plain values are made, which
    // ends the nesting. Texts go through repr(), which escapes lone surrogates, so they can be
    // cast to UTF-8 below.
    py::dict scope = Run(R"py(
import ast, random
rng = random.Random(34)
pieces = ["0", "1", "-", ".", "e", "E", "+", "9", "_", "x", "j", "'", '"', "\\", "n", "u", "U", "0041", "d83d",
          "r", "b", "f", "(", ")", "[", "]", ",", " ", "True", "None", "#", "\n", "\t", "é", "'''", "N{", "777"]
def literal(depth):
    kind = rng.randrange(7 if depth < 3 else 4)
    if kind == 0:
        return repr(rng.choice([0, 1, -1, 10**rng.randrange(30), -7, 2**31]))
    if kind == 1:
        return repr(rng.choice([0.0, -0.0, 1.5, 1e300, 5e-324, 0.1, -2.5e-7, rng.random() * 10**rng.randrange(-30, 30)]))
    if kind == 2:
        return repr("".join(chr(rng.choice([rng.randrange(32, 127), rng.randrange(0x80, 0x2FFFF)]))
                            for _ in range(rng.randrange(6))))
    if kind == 3:
        return rng.choice(["True", "False", "None", "'a\\tb'", "r'\\q'", "'\\x4a\\u00e9'", ".5", "5.", "1E5"])
    items = [literal(depth + 1) for _ in range(rng.randrange(4))]
    if kind == 4:
        return "[" + ", ".join(items) + "]"
    if kind == 5:
        return "(" + ", ".join(items) + ("," if len(items) == 1 else "") + ")"
    return "(" + (items[0] if items else "1") + ")"
def mangle(text):
    for _ in range(rng.randrange(1, 3)):
        at = rng.randrange(len(text) + 1)
        text = text[:at] + rng.choice(pieces) + text[at + rng.randrange(2):]
    return text
sample = [literal(0) for _ in range(400)] + [mangle(literal(0)) for _ in range(1600)]
def check(text, value):
    try:
        expected = ast.literal_eval("([" + text + "],)")
    except Exception as error:
        return "literal_eval refuses it: %r" % error
    if repr(expected) != repr(value):
        return "%r against %r" % (value, expected)
    return ""
)py");
    std::vector<std::string> taken;
    for (py::handle item : scope["sample"]) {
        const std::string literal = item.cast<std::string>();
        // The arguments of a call read as the items of a tuple; the brackets keep them from being none.
        const std::string line = "r = o.Echo([" + literal + "])";
        // Texts the reader does not take are no failure: leaving them to Python is allowed,
        // reading them differently is not.
        if (!IsCallAt(line, 1))
            continue;
        taken.push_back(literal);
        // `check` answers an empty text when both readings agree. It wraps the literal as
        // "([...],)", the same shape as the argument tuple that Echo returns for a single list.
        EXPECT_EQ(scope["check"](literal, EchoThrough(support, line)).cast<std::string>(), "") << literal;
    }
    // Guards against a reader that refuses nearly everything, with which the loop above would pass
    // without checking much.
    EXPECT_GT(taken.size(), 600u) << "the sample reaches the reader";

    // One script of all of them: each line is read into the storage of the
    // line before, of another shape, and gives what it gives alone.
    std::string text;
    // Each line binds a name of its own, r0, r1 and so on, so that all results can still be
    // checked after the whole script has run.
    for (size_t i = 0; i < taken.size(); ++i)
        text += "r" + std::to_string(i) + " = o.Echo([" + taken[i] + "])\n";
    py::dict globals;
    globals["o"] = support["Echo"]();
    scripthost::RunScriptSource(py::str(text), "case.py", globals);
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(scope["check"](taken[i], globals[py::str("r" + std::to_string(i))]).cast<std::string>(), "")
            << taken[i];
}

TEST_F(ScriptHostTest, AFailingLineIsReportedAsWhenPythonCompiledTheWholeFile)
{
    const std::string start = "oProject = oDesktop.NewProject(\"Project1\")\n"
                              "oDesign = oProject.InsertDesign(\"Design1\", \"Solidra\")\n"
                              "oEditor = oDesign.SetActiveEditor(\"3D Modeler\")\n"
                              "oEditor.SetLabel([\"NAME:Label\", \"Text:=\", \"one\"])\n";
    const struct {
        const char* tail;
        const char* says;
        // Serves twice: as the number of fakes made and as the number of labels in the one fake. A
        // syntax error must give 0 for both, so the good first lines may not run before the whole
        // text has been checked.
        size_t labels; // 0: stopped before the first line ran
    } cases[] = {
        {"oEditor.SetLabel([\"NAME:Label\"])  # fails\n", "stopped at line 5: ScriptError: SetLabel: error 514", 1},
        {"oEditor.Nope(1)\n", "stopped at line 5: UnknownMethodError", 1},
        {"oEditr.SetLabel([\"NAME:Label\"])\n", "stopped at line 5: NameError: name 'oEditr' is not defined", 1},
        {"x = oDesign.SetVariable(\"h\", \"2*\")\n", "stopped at line 5: ScriptError: SetVariable: error 515", 1},
        {"oDesign.SetVariable(\"h\", \"3mm\")\nif True:\n    1/0\n", "stopped at line 7: ZeroDivisionError", 1},
        {"def f():\n    oEditor.Nope()\noDesign.SetVariable(\"h\", \"3mm\")\nf()\n", "stopped at line 6: UnknownMethodError",
         1},
        {"oDesign.SetVariable(\"h\", \"3mm\")\n\n\nx = (1,\n     2 +)\n", "stopped at line 9: SyntaxError", 0},
        {"oDesign.SetVariable(\"h\", \"3mm\")\nif True:\nx = 1\n", "stopped at line 7: IndentationError", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        std::string errors[2];
        for (int whole = 0; whole < 2; ++whole) {
            ScriptSession::Get().Reset();
            UseFakeEditors();
            // A word in a comment at the end sends the whole file through Python's compile(), as before.
            const std::string path =
                WriteScript("fails.py", start + c.tail + (whole ? "# __future__\n" : "") + "print('not reached')\n");
            EXPECT_EQ(scripthost::RunScriptFile(path, {}, errors[whole]), 1);
            EXPECT_NE(errors[whole].find("solidra-script: " + path + " " + c.says), std::string::npos) << errors[whole];
            EXPECT_EQ(m_fakes.size(), c.labels);
            // With a syntax error no fake exists, and there is nothing to index.
            if (!m_fakes.empty()) {
                EXPECT_EQ(m_fakes[0]->labels.size(), c.labels);
            }
        }
        // The whole messages are compared, traceback included, so the two ways may differ in no
        // word. The added comment comes after the tail and moves none of its lines.
        EXPECT_EQ(errors[0], errors[1]);
    }
}

TEST_F(ScriptHostTest, WarningsOfTheCompilerNameTheirLine)
{
    Run(std::string(kRunnerSupport) + R"(
import warnings
def warned(text):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        solidra.RunScript(text, "warned.py", {"o": Echo()})
    return [(w.category, w.lineno, str(w.message)) for w in caught]
text = 'o.Echo(1)\no.Echo(2)\nx = "\\d"\n'
got, whole = warned(text), warned(text + "# __future__\n")
assert got == whole and got and got[0][1] == 3, (got, whole)
)");
}
