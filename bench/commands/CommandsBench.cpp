// Boxes made by script against the same boxes made by the geometry core.
//
// - ThroughScript: a fresh design of the module (mm) in a desktop; 1,000
//   CreateBox calls through the design's scripting object (IDispatch by
//   name, the arguments as the VARIANT arrays a script engine passes), each
//   one command: record read and validated, one undoable geometry
//   operation, the undo step, the script line and the editor's update.
// - CoreAlone: a fresh geometry-core session (mm); the same 1,000 boxes,
//   each one undoable command of the session (CGeometryCoreSession::Run).
// - Pairs: both in one process and loop, taking turns on which goes first,
//   each timed on the thread CPU clock without making and closing the design
//   or session; reports the median of the pairs' ratios (ratio,
//   ThroughScript over CoreAlone) with quartiles and range.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "../PairRatios.h"

#include "com/Automation.h"
#include "desktop/Desktop.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Units.h"
#include "solidra/ISolidra.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/SolidraEditor.h"

namespace {
namespace fs = std::filesystem;
constexpr int kBoxes = 1000;

VARIANT Text(const std::wstring& text)
{
    return MakeVariantString(text);
}

VARIANT Array(std::vector<VARIANT> values)
{
    VARIANT out = MakeVariantArray(values);
    for (VARIANT& v : values)
        VariantClear(&v);
    return out;
}

std::wstring Mm(int n)
{
    return std::to_wstring(n) + L"mm";
}

// The seconds the boxes took, or a negative number when one failed.
double ThroughScript()
{
    const fs::path folder = fs::temp_directory_path() / ("commands_bench_" + std::to_string(::getpid()));
    double seconds = -1;
    {
        std::unique_ptr<CDesktop> desktop = MakeLinkedDesktop(folder);
        CProject& project = desktop->NewProject(L"Project1");
        AString error;
        CDesign* design = project.InsertDesign(L"Design1", L"Solidra", error);
        auto* editor = design ? dynamic_cast<CSolidraEditor*>(ISolidraOfInterface(
                                    design->GetDesignEditor()->GetInterface(kDesignDataInterface)))
                              : nullptr;
        IDispatch* object = editor ? editor->CreateScriptingObject(nullptr) : nullptr;
        if (!object)
            return -1;
        BSTR name = BstrFromWide(L"CreateBox");
        DISPID id = 0;
        const bool bound = SUCCEEDED(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
        SysFreeString(name);
        const double start = ThreadSeconds();
        bool ok = bound;
        for (int i = 0; i < kBoxes && ok; ++i) {
            VARIANT args[2];
            // Automation passes the last argument first.
            args[1] = Array({Text(L"NAME:BoxParameters"), Text(L"XPosition:="), Text(Mm(2 * i)), Text(L"YPosition:="),
                             Text(L"0mm"), Text(L"ZPosition:="), Text(L"0mm"), Text(L"XSize:="), Text(L"1mm"),
                             Text(L"YSize:="), Text(L"1mm"), Text(L"ZSize:="), Text(L"1mm")});
            args[0] = Array({Text(L"NAME:Attributes"), Text(L"Name:="), Text(L"Box" + std::to_wstring(i + 1)),
                             Text(L"Flags:="), Text(L""), Text(L"Color:="), Text(L"(132 132 193)"),
                             Text(L"Transparency:="), MakeVariantInt(0), Text(L"PartCoordinateSystem:="),
                             Text(L"Global"), Text(L"MaterialValue:="), Text(L"\"\""), Text(L"SolveInside:="),
                             MakeVariantBool(false)});
            DISPPARAMS params;
            params.rgvarg = args;
            params.cArgs = 2;
            VARIANT result;
            EXCEPINFO exception;
            ok = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr) == S_OK;
            VariantClear(&result);
            VariantClear(&args[0]);
            VariantClear(&args[1]);
        }
        if (ok)
            seconds = ThreadSeconds() - start;
        object->Release();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return seconds;
}

double CoreAlone()
{
    AString error;
    CGeometryCoreSession::Options options;
    options.logProgress = false;
    auto session = CGeometryCoreSession::Open(options, &error);
    if (!session)
        return -1;
    const double start = ThreadSeconds();
    for (int i = 0; i < kBoxes; ++i) {
        const bool ok = session->Run([&] {
            const int mm = Units::kMillimeter;
            CBoxParameters box(&session->GetManager(), mm);
            box.SetValues(Value(Units::ConvertToSI(2 * i, mm), mm), Value(0.0, mm), Value(0.0, mm),
                          Value(Units::ConvertToSI(1, mm), mm), Value(Units::ConvertToSI(1, mm), mm),
                          Value(Units::ConvertToSI(1, mm), mm));
            return session->GetOperations().CreateBox(box) != nullptr;
        });
        if (!ok)
            return -1;
    }
    return ThreadSeconds() - start;
}

void Side(benchmark::State& state, double (*side)())
{
    for (auto _ : state) {
        const double seconds = side();
        if (seconds < 0) {
            state.SkipWithError("a box was not made (does the kernel library load?)");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void Script(benchmark::State& state)
{
    Side(state, &ThroughScript);
}

void Core(benchmark::State& state)
{
    Side(state, &CoreAlone);
}

void Pairs(benchmark::State& state)
{
    std::vector<double> ratios;
    bool scriptFirst = true;
    for (auto _ : state) {
        double script = 0, core = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isScript = (turn == 0) == scriptFirst;
            (isScript ? script : core) = isScript ? ThroughScript() : CoreAlone();
        }
        if (script < 0 || core < 0) {
            state.SkipWithError("a box was not made (does the kernel library load?)");
            return;
        }
        ratios.push_back(script / core);
        scriptFirst = !scriptFirst;
    }
    ReportRatios(state, std::move(ratios));
}
} // namespace

BENCHMARK(Script)->Name("ThroughScript")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Core)->Name("CoreAlone")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pairs)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
