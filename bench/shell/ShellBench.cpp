// Opening and closing a design through the host desktop and the module's
// shell against loading the same model into a geometry manager alone.
//
// The design (made once per process, in mm) holds 200 box parts in a row,
// each 1 x 1 mm and of height "h", a design variable (1 mm); it is
// saved through the host like any design.
// - ThroughHost: the host opens the design file (reads it, makes the
//   editor, its document and hub, which load the "GeometryCore" block on the
//   real kernel and rebuild their lists) and closes it again (the hub,
//   document and editor deleted in turn).
// - CoreAlone: a file holding only the same "GeometryCore" block is read,
//   a geometry manager with production defaults (CGeometryCoreSession) loads
//   it for the same variable value with a cache folder (as the host gives
//   one, where the core writes its interrogation cache), and the session is
//   closed.
// - Pairs: the two in one process and loop, taking turns on which goes
//   first, each timed on the thread CPU clock; reports the median of the
//   pairs' ratios (ratio, ThroughHost over CoreAlone) with its quartiles and
//   range (ratio_q1, ratio_q3, ratio_min, ratio_max).
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "../PairRatios.h"

#include "desktop/Desktop.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "solidra/ISolidra.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraManager.h"

namespace {

namespace fs = std::filesystem;
constexpr int kParts = 200;

// The desktop, its project and the two files, made at the first use.
struct Fixture {
    fs::path folder;
    std::unique_ptr<CDesktop> desktop;
    CProject* project = nullptr;
    AString designFile;
    AString coreFile;
    bool ready = false;
    std::string why; // what went wrong when not ready
};

const io::CBlock* FindParentOf(const io::CBlock& block, const AString& name)
{
    if (block.FindBlock(name))
        return &block;
    for (const io::CBlock_item& item : block)
        if (const io::CBlock* sub = item.GetIfBlock())
            if (const io::CBlock* found = FindParentOf(*sub, name))
                return found;
    return nullptr;
}

bool MakeBoxes(CDesign* design)
{
    auto* editor = dynamic_cast<CSolidraEditor*>(
        ISolidraOfInterface(design->GetDesignEditor()->GetInterface(kDesignDataInterface)));
    if (!editor)
        return false;
    return design->ExecuteCommand(new CHubCommand(
        editor->GetManager(), L"CreateBox", io::CBlock(L"CreateBox Parameters"), [](CSolidraManager& hub) {
            CGeometryManager* manager = hub.GetGeometryManager();
            const auto mm = [](double v) { return Value(Units::ConvertToSI(v, Units::kMillimeter), Units::kMillimeter); };
            for (int i = 0; i < kParts; ++i) {
                CBoxParameters box(manager, Units::kMillimeter);
                box.SetValues(mm(2.0 * i), mm(0), mm(0), mm(1), mm(1), Value(L"h", Units::kMillimeter));
                auto* part = dynamic_cast<CPart*>(manager->GetGeomOperationsManager()->CreateBox(box));
                if (!part)
                    return false;
                part->SetName(AString::Format(L"Box%d", i + 1));
            }
            return true;
        }));
}

Fixture& TheFixture()
{
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->folder = fs::temp_directory_path() / ("shell_bench_" + std::to_string(::getpid()));
        f->desktop = MakeLinkedDesktop(f->folder);
        f->project = &f->desktop->NewProject(L"Project1");
        f->designFile = AString::FromUtf8((f->folder / "Boxes.design").string());
        f->coreFile = AString::FromUtf8((f->folder / "Boxes.core").string());
        AString error;
        CDesign* design = f->project->InsertDesign(L"Boxes", L"Solidra", error);
        if (!design) {
            f->why = error.ToUtf8();
            return f;
        }
        design->SetVariable(L"h", Value(L"1mm", Units::kMillimeter));
        const bool made = MakeBoxes(design);
        const bool saved = made && f->project->SaveDesign(*design, f->designFile, error);
        f->project->CloseDesign(design);
        io::CBlock stored;
        if (!saved || !io::ReadBlockFromFile(f->designFile, stored, error)) {
            f->why = made ? "the design was not saved: " + error.ToUtf8() : "the boxes were not made";
            for (const TarvexMessage& m : f->desktop->GetMessageWindow().AllPosted())
                f->why += "; " + f->desktop->GetMessageWindow().FormatMessageText(m).ToUtf8();
            return f;
        }
        const io::CBlock* parent = FindParentOf(stored, L"GeometryCore");
        if (!parent) {
            f->why = "the saved design holds no \"GeometryCore\" block";
            return f;
        }
        io::CBlock core(parent->Name());
        core.AddBlock(*parent->FindBlock(L"GeometryCore"));
        f->ready = io::WriteBlockToFile(f->coreFile, core, &error);
        f->why = error.ToUtf8();
        return f;
    }();
    return *fixture;
}

bool OpenAndCloseThroughHost(Fixture& f)
{
    AString error;
    CDesign* design = f.project->OpenDesign(f.designFile, error);
    return design && f.project->CloseDesign(design);
}

bool LoadIntoCoreAlone(Fixture& f)
{
    io::CBlock parent;
    AString error;
    if (!io::ReadBlockFromFile(f.coreFile, parent, error))
        return false;
    GeometryCoreSessionOptions options;
    options.logFile = AString::FromUtf8((f.folder / "core.log").string());
    options.logProgress = false;
    auto session = CGeometryCoreSession::Open(options, &error);
    if (!session)
        return false;
    // The design variable, known by name while the model loads, as the hub does.
    Variable h(L"h", Value(L"1mm", Units::kMillimeter));
    VariableNameSpace names;
    names.AddVariable(&h);
    VariableValues values;
    values.SetValue(&h, h.GetValue());
    // A cache folder, as the host gives: the core keeps its interrogation cache there.
    CDataExchangeContext context(CDataExchangeContext::ReadMethod, AString::FromUtf8(f.folder.string()),
                                 AString::FromUtf8((f.folder / "CoreCache").string()));
    if (session->GetManager().LoadGeometryCore(parent, values, context) != io::kNoError)
        return false;
    std::vector<IPart*> parts;
    session->GetOperations().GetParts(parts, false);
    return parts.size() == size_t(kParts);
}

void Run(benchmark::State& state, const std::function<bool(Fixture&)>& side)
{
    Fixture& f = TheFixture();
    if (!f.ready) {
        state.SkipWithError(f.why.c_str());
        return;
    }
    for (auto _ : state)
        if (!side(f)) {
            state.SkipWithError("the design did not load");
            return;
        }
}

void ThroughHost(benchmark::State& state)
{
    Run(state, OpenAndCloseThroughHost);
}

void CoreAlone(benchmark::State& state)
{
    Run(state, LoadIntoCoreAlone);
}

void Pairs(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.ready) {
        state.SkipWithError(f.why.c_str());
        return;
    }
    std::vector<double> ratios;
    bool hostFirst = true;
    for (auto _ : state) {
        double host = 0, core = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isHost = (turn == 0) == hostFirst;
            const double start = ThreadSeconds();
            const bool ok = isHost ? OpenAndCloseThroughHost(f) : LoadIntoCoreAlone(f);
            (isHost ? host : core) = ThreadSeconds() - start;
            if (!ok) {
                state.SkipWithError("the design did not load");
                return;
            }
        }
        ratios.push_back(host / core);
        hostFirst = !hostFirst;
    }
    ReportRatios(state, std::move(ratios));
}

} // namespace

BENCHMARK(ThroughHost)->Unit(benchmark::kMillisecond);
BENCHMARK(CoreAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(Pairs)->Unit(benchmark::kMillisecond)->MinTime(10);

BENCHMARK_MAIN();
