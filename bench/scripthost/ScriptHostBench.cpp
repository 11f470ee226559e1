// Box commands through the Python script host against the geometry core
// alone.
//
// - Script: a Python loop calls oEditor.CreateBox 1,000 times on a fresh
//   design (the module loaded by name, as the desktop loads it), each with
//   its block of texts with units and its part attributes made beforehand:
//   the arguments become VARIANTs, the scripting object reads them into its
//   records and runs the command, which keeps its undo records and records
//   its script line, and the editor takes its update.
// - Replay: the script that the Script side recorded (its whole text) run
//   on a fresh design through the script host's runner, as solidra-script
//   runs a recorded script.
// - Core: a geometry-core session makes the same 1,000 boxes, each as one
//   operation of its own (CGeometryCoreSession::Run) from the same texts,
//   and names each part.
// - ScriptPairs, ReplayPairs: the side and Core in one process and loop,
//   taking turns on which goes first, each timed on the thread CPU clock
//   (making and closing the design or session is not timed); report the
//   median of the pairs' ratios (ratio, side over Core) with its quartiles
//   and range (ratio_q1, ratio_q3, ratio_min, ratio_max), the ratio of the
//   mean times and the median of the pairs in which the side ran first and
//   second (see PairLog), and each side's minor page faults, system and
//   user CPU milliseconds per pair (script_faults, ..., core_user_ms).
// SOLIDRA_SCRIPTHOST_BENCH_SAVE=<file> writes the recorded script, to compare
// two builds byte for byte.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/Units.h"
#include "scripthost/ScriptHost.h"

#include "../PairRatios.h"

namespace py = pybind11;

PYBIND11_EMBEDDED_MODULE(solidra, module)
{
    scripthost::DefineModule(module);
}

namespace {

constexpr int kBoxes = 1000;

// The Python side: a fresh design, the loop, and the recorded script.
const char* const kPython = R"py(
import solidra

boxes = [(["NAME:BoxParameters", "XPosition:=", "%dmm" % (2 * i), "YPosition:=", "0mm", "ZPosition:=", "0mm",
           "XSize:=", "1mm", "YSize:=", "1mm", "ZSize:=", "1mm"],
          ["NAME:Attributes", "Name:=", "Box%d" % (i + 1), "Flags:=", "", "Color:=", "(132 132 193)",
           "Transparency:=", 0, "PartCoordinateSystem:=", "Global", "MaterialValue:=", '""', "SolveInside:=", False])
         for i in range(BOXES)]

def open_design():
    global oProject, oDesign, oEditor
    oProject = solidra.GetDesktop().NewProject("Bench")
    oDesign = oProject.InsertDesign("Boxes", "Solidra")
    oEditor = oDesign.SetActiveEditor("3D Modeler")

def close_design():
    global oProject, oDesign, oEditor
    oProject.CloseDesign(oDesign)
    oProject = oDesign = oEditor = None

def make_boxes():
    for parameters, attributes in boxes:
        oEditor.CreateBox(parameters, attributes)

def record():
    open_design()
    make_boxes()
    text = oDesign.GetScriptText()
    close_design()
    return text

def replay(text):
    return solidra.RunScript(text, "recorded.py", {"__builtins__": __builtins__})

def close_replayed(scope):
    scope["oProject"].CloseDesign(scope["oDesign"])
)py";

struct Python {
    py::scoped_interpreter interpreter;
    py::dict globals;
    std::string recorded;
    std::string why; // what went wrong, when the script side does not run
    Python()
    {
        globals["__builtins__"] = py::module_::import("builtins");
        globals["BOXES"] = kBoxes;
        try {
            py::exec(kPython, globals);
            recorded = globals["record"]().cast<std::string>();
            if (const char* save = std::getenv("SOLIDRA_SCRIPTHOST_BENCH_SAVE"))
                std::ofstream(save, std::ios::binary) << recorded;
        } catch (py::error_already_set& error) {
            why = error.what();
        }
    }
};

Python& ThePython()
{
    static Python* python = new Python;
    return *python;
}

// The timed Python call, apart so that callgrind can count it alone
// (--toggle-collect='*TimedPythonCall*').
[[gnu::noinline]] py::object TimedPythonCall(const char* function, const py::object* argument = nullptr)
{
    const py::object f = ThePython().globals[function];
    return argument ? f(*argument) : f();
}

// What the kernel did for the thread in the last timed side.
ThreadUsage g_timedUsage;

// Each side answers its timed seconds, or a negative number when it failed.
double ScriptSide(bool replay)
{
    Python& p = ThePython();
    try {
        if (replay) {
            const py::object text = py::str(p.recorded);
            const ThreadUsage usage = ThreadUsage::Now();
            const double start = ThreadSeconds();
            const py::object scope = TimedPythonCall("replay", &text);
            const double seconds = ThreadSeconds() - start;
            g_timedUsage = ThreadUsage::Now() - usage;
            p.globals["close_replayed"](scope);
            return seconds;
        }
        p.globals["open_design"]();
        const ThreadUsage usage = ThreadUsage::Now();
        const double start = ThreadSeconds();
        TimedPythonCall("make_boxes");
        const double seconds = ThreadSeconds() - start;
        g_timedUsage = ThreadUsage::Now() - usage;
        p.globals["close_design"]();
        return seconds;
    } catch (py::error_already_set& error) {
        p.why = error.what();
        return -1;
    }
}

// The boxes of the core side, apart so that callgrind can count them alone
// (--toggle-collect='*CoreBoxes*').
[[gnu::noinline]] bool CoreBoxes(CGeometryCoreSession& session)
{
    for (int i = 0; i < kBoxes; ++i) {
        const bool made = session.Run([&] {
            CBoxParameters box(&session.GetManager(), Units::kMillimeter);
            const auto mm = [](const AString& text) { return Value(text, Units::kMillimeter); };
            box.SetValues(mm(AString::Format(L"%dmm", 2 * i)), mm(L"0mm"), mm(L"0mm"), mm(L"1mm"), mm(L"1mm"),
                          mm(L"1mm"));
            auto* part = dynamic_cast<CPart*>(session.GetOperations().CreateBox(box));
            if (part)
                part->SetName(AString::Format(L"Box%d", i + 1));
            return part != nullptr;
        });
        if (!made)
            return false;
    }
    return true;
}

double CoreSide()
{
    AString error;
    GeometryCoreSessionOptions options;
    options.logProgress = false;
    options.modelUnits = Units::kMillimeter;
    auto session = CGeometryCoreSession::Open(options, &error);
    if (!session)
        return -1;
    const ThreadUsage usage = ThreadUsage::Now();
    const double start = ThreadSeconds();
    if (!CoreBoxes(*session))
        return -1;
    const double seconds = ThreadSeconds() - start;
    g_timedUsage = ThreadUsage::Now() - usage;
    return seconds;
}

bool Ready(benchmark::State& state)
{
    if (ThePython().why.empty())
        return true;
    state.SkipWithError(ThePython().why.c_str());
    return false;
}

void Measure(benchmark::State& state, const std::function<double()>& side, bool throughScript = true)
{
    if (throughScript && !Ready(state))
        return;
    for (auto _ : state) {
        const double seconds = side();
        if (seconds < 0) {
            state.SkipWithError(ThePython().why.empty() ? "the boxes were not made" : ThePython().why.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void Pairs(benchmark::State& state, bool replay)
{
    if (!Ready(state))
        return;
    PairLog pairs;
    ThreadUsage scriptUsage, coreUsage;
    bool scriptFirst = true;
    for (auto _ : state) {
        double script = 0, core = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isScript = (turn == 0) == scriptFirst;
            g_timedUsage = {};
            (isScript ? script : core) = isScript ? ScriptSide(replay) : CoreSide();
            (isScript ? scriptUsage : coreUsage) += g_timedUsage;
        }
        if (script < 0 || core < 0) {
            state.SkipWithError(ThePython().why.empty() ? "the boxes were not made" : ThePython().why.c_str());
            return;
        }
        pairs.Add(script, core, scriptFirst);
        scriptFirst = !scriptFirst;
    }
    ReportUsage(state, "script", scriptUsage, pairs.ratios.size());
    ReportUsage(state, "core", coreUsage, pairs.ratios.size());
    ReportCountRatios(state, scriptUsage, coreUsage);
    pairs.Report(state);
}

void Script(benchmark::State& state)
{
    Measure(state, [] { return ScriptSide(false); });
}
void Replay(benchmark::State& state)
{
    Measure(state, [] { return ScriptSide(true); });
}
void Core(benchmark::State& state)
{
    Measure(state, CoreSide, false);
}
void ScriptPairs(benchmark::State& state)
{
    Pairs(state, false);
}
void ReplayPairs(benchmark::State& state)
{
    Pairs(state, true);
}

} // namespace

BENCHMARK(Script)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Replay)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Core)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ScriptPairs)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(ReplayPairs)->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
