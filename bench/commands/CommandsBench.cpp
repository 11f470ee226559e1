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
//   ThroughScript over CoreAlone) with quartiles and range, the ratio of
//   the mean times and the median of the pairs in which the script side ran
//   first and second (ratio_of_means, ratio_first, ratio_second), and for each
//   side the means per pair of the thread's minor page faults, system and
//   user CPU milliseconds (script_faults, script_sys_ms, ..., core_user_ms).
// - MixedPairs: the same pairing for a recorded script of mixed commands,
//   50 rounds of two boxes, a move of the first, a unite of the two and a
//   duplicate of the result along a line (250 commands), replayed through
//   the scripting object against the same geometry-core calls.
// - ReplayPairs: a recorded script of 1,000 mixed commands (100 rounds of
//   three boxes, a move, a unite, a duplicate along a line, a fillet, a
//   delete of the copy, a move and an undo of it), recorded once through
//   the scripting object and replayed from its recorded arguments in a
//   fresh design, against the same geometry-core calls in a session.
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
#include "geomkernel/BooleanParameters.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Units.h"
#include "solidra/ISolidra.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraEditor.h"

namespace {
namespace fs = std::filesystem;
constexpr int kBoxes = 1000;
// What the kernel did for the thread in the last timed side that notes it.
ThreadUsage g_timedUsage;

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

// The design and its scripting object, fresh, for `work`; its seconds on
// the thread clock, or a negative number when it failed.
template <class Work>
double WithFreshDesign(const char* tag, Work work)
{
    const fs::path folder = fs::temp_directory_path() / (std::string(tag) + "_" + std::to_string(::getpid()));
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
        const ThreadUsage usage = ThreadUsage::Now();
        const double start = ThreadSeconds();
        if (work(*design, object))
            seconds = ThreadSeconds() - start;
        g_timedUsage = ThreadUsage::Now() - usage;
        object->Release();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return seconds;
}

// The seconds `work` took on the scripting object of a fresh design, or a
// negative number when it failed.
double InFreshDesign(const char* tag, bool (*work)(IDispatch* object))
{
    return WithFreshDesign(tag, [work](CDesign&, IDispatch* object) { return work(object); });
}

bool Boxes(IDispatch* object)
{
    BSTR name = BstrFromWide(L"CreateBox");
    DISPID id = 0;
    const bool bound = SUCCEEDED(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    SysFreeString(name);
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
    return ok;
}

double ThroughScript()
{
    return InFreshDesign("commands_bench", &Boxes);
}

// A fresh geometry-core session (mm) that logs no progress.
std::unique_ptr<CGeometryCoreSession> OpenQuietSession()
{
    AString error;
    CGeometryCoreSession::Options options;
    options.logProgress = false;
    return CGeometryCoreSession::Open(options, &error);
}

// The boxes of the core side, apart so that callgrind can count them alone
// (--toggle-collect='*CoreBoxes(CGeometryCoreSession&)').
[[gnu::noinline]] bool CoreBoxes(CGeometryCoreSession& session)
{
    for (int i = 0; i < kBoxes; ++i) {
        const bool ok = session.Run([&] {
            const int mm = Units::kMillimeter;
            CBoxParameters box(&session.GetManager(), mm);
            box.SetValues(Value(Units::ConvertToSI(2 * i, mm), mm), Value(0.0, mm), Value(0.0, mm),
                          Value(Units::ConvertToSI(1, mm), mm), Value(Units::ConvertToSI(1, mm), mm),
                          Value(Units::ConvertToSI(1, mm), mm));
            return session.GetOperations().CreateBox(box) != nullptr;
        });
        if (!ok)
            return false;
    }
    return true;
}

double CoreAlone()
{
    auto session = OpenQuietSession();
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

// ---- a recorded script of mixed commands ----
constexpr int kRounds = 50;

VARIANT Block(const std::wstring& name, std::vector<std::pair<std::wstring, VARIANT>> items)
{
    std::vector<VARIANT> values{Text(L"NAME:" + name)};
    for (auto& [key, value] : items) {
        values.push_back(Text(key + L":="));
        values.push_back(value);
    }
    return Array(std::move(values));
}

VARIANT BoxArguments(int x, int height)
{
    return Block(L"BoxParameters", {{L"XPosition", Text(Mm(x))},
                                    {L"YPosition", Text(L"0mm")},
                                    {L"ZPosition", Text(L"0mm")},
                                    {L"XSize", Text(L"2mm")},
                                    {L"YSize", Text(L"2mm")},
                                    {L"ZSize", Text(Mm(height))}});
}

VARIANT BoxAttributes(const std::wstring& name)
{
    return Block(L"Attributes", {{L"Name", Text(name)},
                                 {L"Flags", Text(L"")},
                                 {L"Color", Text(L"(132 132 193)")},
                                 {L"Transparency", MakeVariantInt(0)},
                                 {L"PartCoordinateSystem", Text(L"Global")},
                                 {L"MaterialValue", Text(L"\"\"")},
                                 {L"SolveInside", MakeVariantBool(false)}});
}

VARIANT Selected(const std::wstring& names)
{
    return Block(L"Selections", {{L"Selections", Text(names)}, {L"NewPartsModelFlag", Text(L"Model")}});
}

// Calls the method by name with the arguments (in declaration order, cleared
// afterwards); the names or the number it answers, when asked.
bool CallForNames(IDispatch* object, const wchar_t* method, std::vector<VARIANT> arguments,
                  std::vector<std::wstring>* names = nullptr, int* number = nullptr)
{
    BSTR name = BstrFromWide(method);
    DISPID id = 0;
    bool ok = SUCCEEDED(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    SysFreeString(name);
    std::reverse(arguments.begin(), arguments.end());
    DISPPARAMS params;
    params.rgvarg = arguments.data();
    params.cArgs = uint32_t(arguments.size());
    params.cNamedArgs = 0;
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception;
    ok = ok && object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr) == S_OK;
    if (ok && number && result.vt == VT_I4)
        *number = result.lVal;
    if (ok && names) {
        ScriptArgInfo answer;
        std::wstring problem;
        if (ScriptArgFromVariant(result, answer, problem) && !answer.IsBlock())
            for (const auto& element : answer.GetElements())
                if (const auto* text = std::get_if<AString>(&element))
                    names->push_back(*text);
    }
    VariantClear(&result);
    for (VARIANT& v : arguments)
        VariantClear(&v);
    return ok;
}

bool CallByName(IDispatch* object, const wchar_t* method, std::vector<VARIANT> arguments)
{
    return CallForNames(object, method, std::move(arguments));
}

// One round of the recorded script, as its lines call the scripting object.
bool MixedRound(IDispatch* object, int i)
{
    const std::wstring a = L"A" + std::to_wstring(i), b = L"B" + std::to_wstring(i);
    return CallByName(object, L"CreateBox", {BoxArguments(4 * i, 1), BoxAttributes(a)}) &&
           CallByName(object, L"CreateBox", {BoxArguments(4 * i + 1, 2), BoxAttributes(b)}) &&
           CallByName(object, L"Move",
                      {Selected(a), Block(L"TranslateParameters", {{L"TranslateVectorX", Text(L"0mm")},
                                                                   {L"TranslateVectorY", Text(L"0mm")},
                                                                   {L"TranslateVectorZ", Text(L"0.5mm")}})}) &&
           CallByName(object, L"Unite",
                      {Block(L"Selections", {{L"Selections", Text(a + L"," + b)}}),
                       Block(L"UniteParameters", {{L"KeepOriginals", MakeVariantBool(false)}})}) &&
           CallByName(object, L"DuplicateAlongLine",
                      {Selected(a),
                       Block(L"DuplicateToAlongLineParameters", {{L"CreateNewObjects", MakeVariantBool(true)},
                                                                 {L"XComponent", Text(L"0mm")},
                                                                 {L"YComponent", Text(L"5mm")},
                                                                 {L"ZComponent", Text(L"0mm")},
                                                                 {L"NumClones", Text(L"2")}}),
                       Array({})});
}

bool MixedScript(IDispatch* object)
{
    bool ok = true;
    for (int i = 0; i < kRounds && ok; ++i)
        ok = MixedRound(object, i);
    return ok;
}

double MixedThroughScript()
{
    return InFreshDesign("commands_bench_mixed", &MixedScript);
}

double MixedCoreAlone()
{
    auto session = OpenQuietSession();
    if (!session)
        return -1;
    const int mm = Units::kMillimeter;
    const auto length = [&](double v) { return Value(Units::ConvertToSI(v, mm), mm); };
    CGeometryManager* manager = &session->GetManager();
    CGeomOperationsManager& operations = session->GetOperations();
    const ThreadUsage usage = ThreadUsage::Now();
    const double start = ThreadSeconds();
    for (int i = 0; i < kRounds; ++i) {
        int ids[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            const bool made = session->Run([&] {
                CBoxParameters box(manager, mm);
                box.SetValues(length(4 * i + k), length(0), length(0), length(2), length(2), length(1 + k));
                IPart* part = operations.CreateBox(box);
                ids[k] = part ? part->GetID() : -1;
                return part != nullptr;
            });
            if (!made)
                return -1;
        }
        const bool ok = session->Run([&] {
            CTranslateParameters move(manager, mm, ids[0]);
            move.SetTranslateVector(length(0), length(0), length(0.5));
            return operations.Move(move);
        }) && session->Run([&] {
            CUniteParameters unite(manager, mm, false, ids[0]);
            unite.AddToolPart(ids[1]);
            return operations.Unite(unite);
        }) && session->Run([&] {
            CDuplicateAlongLineParameters line(manager, ids[0], mm);
            line.SetVector(length(0), length(5), length(0));
            line.SetNumClones(Value(2.0, Units::kNoUnits));
            std::vector<IPart*> copies;
            return operations.DuplicateAlongLine(line, copies);
        });
        if (!ok)
            return -1;
    }
    const double seconds = ThreadSeconds() - start;
    g_timedUsage = ThreadUsage::Now() - usage;
    return seconds;
}

// ---- a recorded script of 1,000 mixed commands ----
constexpr int kReplayRounds = 100;

// One line of the recorded script: a method of the scripting object with
// its recorded arguments, or the design's undo.
struct RecordedLine {
    std::wstring method;
    std::vector<ScriptArgInfo> arguments;
};

// Runs the script's round i on a design and appends what the design
// recorded for each command (an undo as the line "Undo").
bool RecordRound(CDesign& design, IDispatch* object, int i, std::vector<RecordedLine>& script)
{
    const std::wstring a = L"A" + std::to_wstring(i), b = L"B" + std::to_wstring(i), c = L"C" + std::to_wstring(i);
    const auto keep = [&](const wchar_t* method) {
        RecordedLine line{method, {}};
        design.GetExecutor().GetLastCommand()->GetScriptArguments(line.arguments);
        script.push_back(std::move(line));
        return true;
    };
    const auto move = [&](const std::wstring& part, const wchar_t* y, const wchar_t* z) {
        return CallForNames(object, L"Move",
                            {Selected(part), Block(L"TranslateParameters", {{L"TranslateVectorX", Text(L"0mm")},
                                                                           {L"TranslateVectorY", Text(y)},
                                                                           {L"TranslateVectorZ", Text(z)}})}) &&
               keep(L"Move");
    };
    std::vector<std::wstring> copies;
    int edge = -1;
    const bool ok =
        CallForNames(object, L"CreateBox", {BoxArguments(8 * i, 1), BoxAttributes(a)}) && keep(L"CreateBox") &&
        CallForNames(object, L"CreateBox", {BoxArguments(8 * i + 1, 2), BoxAttributes(b)}) && keep(L"CreateBox") &&
        CallForNames(object, L"CreateBox", {BoxArguments(8 * i + 4, 1), BoxAttributes(c)}) && keep(L"CreateBox") &&
        move(a, L"0mm", L"0.5mm") &&
        CallForNames(object, L"Unite",
                     {Block(L"Selections", {{L"Selections", Text(a + L"," + b)}}),
                      Block(L"UniteParameters", {{L"KeepOriginals", MakeVariantBool(false)}})}) &&
        keep(L"Unite") &&
        CallForNames(object, L"DuplicateAlongLine",
                     {Selected(a),
                      Block(L"DuplicateToAlongLineParameters", {{L"CreateNewObjects", MakeVariantBool(true)},
                                                                {L"XComponent", Text(L"0mm")},
                                                                {L"YComponent", Text(L"5mm")},
                                                                {L"ZComponent", Text(L"0mm")},
                                                                {L"NumClones", Text(L"2")}}),
                      Array({})},
                     &copies) &&
        keep(L"DuplicateAlongLine") && !copies.empty() &&
        CallForNames(object, L"GetEdgeIDAtPosition",
                     {Block(L"Parameters", {{L"BodyName", Text(c)},
                                            {L"XPosition", Text(std::to_wstring(8 * i + 4) + L".5mm")},
                                            {L"YPosition", Text(L"0mm")},
                                            {L"ZPosition", Text(L"1mm")}})},
                     nullptr, &edge) &&
        CallForNames(object, L"Fillet",
                     {Selected(c),
                      Block(L"Parameters",
                            {{L"FilletParameters",
                              Block(L"FilletParameters", {{L"Edges", Array({MakeVariantInt(edge)})},
                                                          {L"Vertices", Array({})},
                                                          {L"Radius", Text(L"0.1mm")},
                                                          {L"Setback", Text(L"0mm")}})}})}) &&
        keep(L"Fillet") &&
        CallForNames(object, L"Delete", {Block(L"Selections", {{L"Selections", Text(copies.front())}})}) &&
        keep(L"Delete") && move(c, L"3mm", L"0mm") && design.Undo();
    if (ok)
        script.push_back({L"Undo", {}});
    return ok;
}

// The recorded script, made once (the design's IDs are the same in every fresh design).
const std::vector<RecordedLine>* RecordedScript()
{
    static std::vector<RecordedLine> script;
    static bool made = false;
    if (!made) {
        made = true;
        const bool ok = WithFreshDesign("commands_bench_record", [](CDesign& design, IDispatch* object) {
            for (int i = 0; i < kReplayRounds; ++i)
                if (!RecordRound(design, object, i, script))
                    return false;
            return true;
        }) >= 0;
        if (!ok)
            script.clear();
    }
    return script.size() == size_t(10 * kReplayRounds) ? &script : nullptr;
}

double ReplayThroughScript()
{
    const std::vector<RecordedLine>* script = RecordedScript();
    if (!script)
        return -1;
    return WithFreshDesign("commands_bench_replay", [&](CDesign& design, IDispatch* object) {
        for (const RecordedLine& line : *script) {
            if (line.method == L"Undo") {
                if (!design.Undo())
                    return false;
                continue;
            }
            std::vector<VARIANT> arguments;
            for (const ScriptArgInfo& argument : line.arguments)
                arguments.push_back(ScriptArgToVariant(argument));
            if (!CallForNames(object, line.method.c_str(), std::move(arguments)))
                return false;
        }
        return true;
    });
}

double ReplayCoreAlone()
{
    auto session = OpenQuietSession();
    if (!session)
        return -1;
    const int mm = Units::kMillimeter;
    const auto length = [&](double v) { return Value(Units::ConvertToSI(v, mm), mm); };
    CGeometryManager* manager = &session->GetManager();
    CGeomOperationsManager& operations = session->GetOperations();
    const auto box = [&](double x, double height, int& id) {
        return session->Run([&] {
            CBoxParameters parameters(manager, mm);
            parameters.SetValues(length(x), length(0), length(0), length(2), length(2), length(height));
            IPart* part = operations.CreateBox(parameters);
            id = part ? part->GetID() : -1;
            return part != nullptr;
        });
    };
    const auto move = [&](int id, double y, double z) {
        return session->Run([&] {
            CTranslateParameters parameters(manager, mm, id);
            parameters.SetTranslateVector(length(0), length(y), length(z));
            return operations.Move(parameters);
        });
    };
    const ThreadUsage usage = ThreadUsage::Now();
    const double start = ThreadSeconds();
    for (int i = 0; i < kReplayRounds; ++i) {
        int a = -1, b = -1, c = -1, copy = -1;
        const bool ok =
            box(8 * i, 1, a) && box(8 * i + 1, 2, b) && box(8 * i + 4, 1, c) && move(a, 0, 0.5) &&
            session->Run([&] {
                CUniteParameters unite(manager, mm, false, a);
                unite.AddToolPart(b);
                return operations.Unite(unite);
            }) &&
            session->Run([&] {
                CDuplicateAlongLineParameters line(manager, a, mm);
                line.SetVector(length(0), length(5), length(0));
                line.SetNumClones(Value(2.0, Units::kNoUnits));
                std::vector<IPart*> copies;
                const bool made = operations.DuplicateAlongLine(line, copies) && !copies.empty();
                copy = made ? copies.front()->GetID() : -1;
                return made;
            }) &&
            session->Run([&] {
                IPart* part = operations.GetPart(c, false);
                IBody* body = part ? part->GetCurrentBody() : nullptr;
                std::vector<EdgeHandle> edges;
                if (!body || body->GetEdgeHandles(edges) == 0)
                    return false;
                CFilletParameters fillet(manager, mm, c);
                fillet.SetEdges({int(edges.front()->GetID())});
                fillet.SetRadius(length(0.1));
                fillet.SetSetback(length(0));
                return operations.Fillet(fillet);
            }) &&
            session->Run([&] { return operations.DeletePart(copy); }) && move(c, 3, 0) && session->Undo();
        if (!ok)
            return -1;
    }
    const double seconds = ThreadSeconds() - start;
    g_timedUsage = ThreadUsage::Now() - usage;
    return seconds;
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

void MixedScriptSide(benchmark::State& state)
{
    Side(state, &MixedThroughScript);
}

void MixedCoreSide(benchmark::State& state)
{
    Side(state, &MixedCoreAlone);
}

// The two sides in turn, the ratio of each pair (script over core).
void PairsOf(benchmark::State& state, double (*script)(), double (*core)())
{
    PairLog pairs;
    ThreadUsage scriptUsage, coreUsage;
    bool scriptFirst = true;
    for (auto _ : state) {
        double scriptSeconds = 0, coreSeconds = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isScript = (turn == 0) == scriptFirst;
            g_timedUsage = {};
            (isScript ? scriptSeconds : coreSeconds) = isScript ? script() : core();
            (isScript ? scriptUsage : coreUsage) += g_timedUsage;
        }
        if (scriptSeconds < 0 || coreSeconds < 0) {
            state.SkipWithError("a command failed (does the kernel library load?)");
            return;
        }
        pairs.Add(scriptSeconds, coreSeconds, scriptFirst);
        scriptFirst = !scriptFirst;
    }
    // The kernel's share (page faults, system time), where the side notes it.
    ReportUsage(state, "script", scriptUsage, pairs.ratios.size());
    ReportUsage(state, "core", coreUsage, pairs.ratios.size());
    pairs.Report(state);
}

void Pairs(benchmark::State& state)
{
    PairsOf(state, &ThroughScript, &CoreAlone);
}

void MixedPairs(benchmark::State& state)
{
    PairsOf(state, &MixedThroughScript, &MixedCoreAlone);
}

void ReplayScriptSide(benchmark::State& state)
{
    Side(state, &ReplayThroughScript);
}

void ReplayCoreSide(benchmark::State& state)
{
    Side(state, &ReplayCoreAlone);
}

void ReplayPairs(benchmark::State& state)
{
    PairsOf(state, &ReplayThroughScript, &ReplayCoreAlone);
}
} // namespace

BENCHMARK(Script)->Name("ThroughScript")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Core)->Name("CoreAlone")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pairs)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MixedScriptSide)->Name("MixedThroughScript")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MixedCoreSide)->Name("MixedCoreAlone")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MixedPairs)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ReplayScriptSide)->Name("ReplayThroughScript")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayCoreSide)->Name("ReplayCoreAlone")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayPairs)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
