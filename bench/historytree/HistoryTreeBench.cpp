// The history tree's update after one command, on a design of 100 parts
// and on one of 1,000 parts: the tree should cost the same whatever the
// size of the model.
//
// Each design (mm) holds N box parts in a row, made in one command, with
// a history tree opened on it (the tree updated only by the benchmark).
// One round: a command makes one more box through the design (not timed),
// the tree updates for it (timed); the command is undone (not timed) and
// the tree updates for the undo (timed). So each round times the insertion
// and the removal of one part item at its name position.
// - Update100, Update1000: one round per iteration on that design.
// - Pairs: a round on each design in turn, the order swapping, each timed
//   on the thread CPU clock; reports the median of the pairs' ratios
//   (ratio = 1,000 parts over 100 parts) with its quartiles and range,
//   each design's median round (us100, us1000), and each design's median
//   update after the command and after the undo (cmd100, undo100, ...).
// - PairsCold: the same, but before each timed update the core's caches
//   are filled with other data, so that both updates start from the same
//   cold cache whatever the command or the undo before them touched (the
//   undo regenerates every part, so on 1,000 parts it pushes the tree's
//   code and data out of the core's cache, on 100 parts it does not).
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "desktop/Desktop.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/Units.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/ISolidra.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraManager.h"

namespace {

namespace fs = std::filesystem;

Value Mm(double v)
{
    return Value(Units::ConvertToSI(v, Units::kMillimeter), Units::kMillimeter);
}

struct Design {
    CDesign* design = nullptr;
    CSolidraEditor* editor = nullptr;
    std::unique_ptr<CHistoryTreeView> tree;
    int parts = 0;
};

struct Fixture {
    fs::path folder;
    std::unique_ptr<CDesktop> desktop;
    CProject* project = nullptr;
    Design small, large;
    bool ready = false;
    std::string why;
};

CHubCommand* BoxesCommand(CSolidraManager* hub, int count, int first)
{
    return new CHubCommand(hub, L"CreateBox", io::CBlock(L"CreateBox Parameters"), [count, first](CSolidraManager& h) {
        CGeometryManager* manager = h.GetGeometryManager();
        for (int i = 0; i < count; ++i) {
            CBoxParameters box(manager, Units::kMillimeter);
            box.SetValues(Mm(2.0 * (first + i)), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1));
            auto* part = dynamic_cast<CPart*>(manager->GetGeomOperationsManager()->CreateBox(box));
            if (!part)
                return false;
            part->SetName(AString::Format(L"Box%d", first + i + 1));
        }
        return true;
    });
}

bool Make(Fixture& f, Design& d, const AString& name, int parts)
{
    AString error;
    d.design = f.project->InsertDesign(name, L"Solidra", error);
    if (!d.design)
        return false;
    d.editor = dynamic_cast<CSolidraEditor*>(
        ISolidraOfInterface(d.design->GetDesignEditor()->GetInterface(kDesignDataInterface)));
    if (!d.editor || !d.design->ExecuteCommand(BoxesCommand(d.editor->GetManager(), parts, 0)))
        return false;
    d.parts = parts;
    // A tree of the document that the document does not update.
    d.tree = std::make_unique<CHistoryTreeView>();
    d.tree->m_pDocument = d.editor->GetSolidraDoc();
    d.tree->OnInitialUpdate();
    return d.tree->GetItemMap().GetMappedCount() > size_t(2 * parts);
}

Fixture& TheFixture()
{
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->folder = fs::temp_directory_path() / ("historytree_bench_" + std::to_string(::getpid()));
        f->desktop = MakeLinkedDesktop(f->folder);
        f->project = &f->desktop->NewProject(L"Project1");
        f->ready = Make(*f, f->small, L"Small", 100) && Make(*f, f->large, L"Large", 1000);
        if (!f->ready)
            f->why = "the designs were not made (does the kernel library load?)";
        return f;
    }();
    return *fixture;
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The timed step (kept out of line, so that an instruction count can be
// taken of it alone: valgrind --tool=callgrind --toggle-collect='*UpdateTree*').
[[gnu::noinline]] double UpdateTree(Design& d, TarvexCommand* command)
{
    const double t0 = ThreadSeconds();
    d.tree->UpdateItems(command, true);
    return ThreadSeconds() - t0;
}

// The untimed command of a round (out of line for the same reason:
// --toggle-collect='*RoundCommand*' counts what it reads).
[[gnu::noinline]] bool RoundCommand(Design& d, CHubCommand* command)
{
    return d.design->ExecuteCommand(command);
}

// Fills the core's caches with other data: writes one byte of each line of
// a buffer four times the size of a core's L2 (untimed).
[[gnu::noinline]] void PushOutCaches()
{
    static std::vector<unsigned char> buffer(size_t(4) << 20);
    for (size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
}

// The seconds of one round's two updates.
struct Updates {
    double afterCommand = -1, afterUndo = -1;
    bool Failed() const { return afterCommand < 0 || afterUndo < 0; }
    double Total() const { return afterCommand + afterUndo; }
};

// One round on the design (a failed command leaves Failed()). `cold`:
// each update starts from a cold cache.
Updates Round(Design& d, bool cold = false)
{
    Updates u;
    // The new box sorts in the middle of the names.
    CHubCommand* command = BoxesCommand(d.editor->GetManager(), 1, d.parts / 2);
    if (!RoundCommand(d, command))
        return u;
    if (cold)
        PushOutCaches();
    u.afterCommand = UpdateTree(d, command);
    if (!d.design->Undo())
        return u;
    if (cold)
        PushOutCaches();
    u.afterUndo = UpdateTree(d, command);
    return u;
}

void Run(benchmark::State& state, bool large)
{
    Fixture& f = TheFixture();
    if (!f.ready) {
        state.SkipWithError(f.why.c_str());
        return;
    }
    Design& d = large ? f.large : f.small;
    for (auto _ : state) {
        const Updates u = Round(d);
        if (u.Failed()) {
            state.SkipWithError("a command failed");
            return;
        }
        state.SetIterationTime(u.Total());
    }
}

void Update100(benchmark::State& state)
{
    Run(state, false);
}

void Update1000(benchmark::State& state)
{
    Run(state, true);
}

double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t i = size_t(at);
    return i + 1 < v.size() ? v[i] + (at - double(i)) * (v[i + 1] - v[i]) : v[i];
}

void RunPairs(benchmark::State& state, bool cold)
{
    Fixture& f = TheFixture();
    if (!f.ready) {
        state.SkipWithError(f.why.c_str());
        return;
    }
    std::vector<double> ratios, smalls, larges, commands[2], undos[2];
    bool largeFirst = false;
    for (auto _ : state) {
        Updates small, large;
        if (largeFirst) {
            large = Round(f.large, cold);
            small = Round(f.small, cold);
        } else {
            small = Round(f.small, cold);
            large = Round(f.large, cold);
        }
        largeFirst = !largeFirst;
        if (small.Failed() || large.Failed() || small.Total() <= 0) {
            state.SkipWithError("a command failed");
            return;
        }
        ratios.push_back(large.Total() / small.Total());
        smalls.push_back(small.Total());
        larges.push_back(large.Total());
        commands[0].push_back(small.afterCommand);
        commands[1].push_back(large.afterCommand);
        undos[0].push_back(small.afterUndo);
        undos[1].push_back(large.afterUndo);
    }
    if (ratios.empty())
        return;
    state.counters["us100"] = 1e6 * Quantile(smalls, 0.5);
    state.counters["us1000"] = 1e6 * Quantile(larges, 0.5);
    state.counters["cmd100"] = 1e6 * Quantile(commands[0], 0.5);
    state.counters["cmd1000"] = 1e6 * Quantile(commands[1], 0.5);
    state.counters["undo100"] = 1e6 * Quantile(undos[0], 0.5);
    state.counters["undo1000"] = 1e6 * Quantile(undos[1], 0.5);
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(ratios, 0.75);
    state.counters["ratio_min"] = Quantile(ratios, 0);
    state.counters["ratio_max"] = Quantile(ratios, 1);
}

void Pairs(benchmark::State& state)
{
    RunPairs(state, false);
}

void PairsCold(benchmark::State& state)
{
    RunPairs(state, true);
}

} // namespace

BENCHMARK(Update100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Update1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Pairs)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(PairsCold)->Unit(benchmark::kMicrosecond)->Iterations(400);

BENCHMARK_MAIN();
