// The operations manager against the kernel work it drives, in the same run.
//
// A 320 x 320 x 4 plate with N square holes (6 x 6, on a 20-unit grid):
// - Build: the plate box, then for each hole a pin box and one subtract
//   operation, each a command through the operations manager (with undo
//   records, command info, dependency edges and topological naming).
// - Regenerate: the plate's thickness changes to 5, so the whole history is
//   evaluated again and every hole keeps its IDs.
// The baselines make the same kernel calls straight on the kernel interface:
// the plate and each pin made and placed, each pin subtracted in turn with the
// records of the faces and edges that keep their IDs; every entity carries an
// ID, as in the model, so the kernel carries the same IDs along.
// The ratio Manager/Kernel is what the geometry core adds to the kernel's time.
//
// BuildPairs and RegeneratePairs run both sides in one loop, one after the
// other (the order swapping each iteration), each in a fresh child process
// of its own and timed on its thread's CPU clock: a pair sees one load of a
// shared machine, so the median of the pairs' ratios is far steadier than
// the ratio of two separate runs, and neither side works in memory the
// other left behind. Their
// counters: kernel_ms and manager_ms (medians), ratio (median of the
// pairs; ratio_min and ratio_max their spread), own_ms_per_hole (median
// of (manager - kernel) / N: what the geometry core adds per hole, one box
// and one subtract operation).
//
// The timed work of each side is a function of its own (KernelPlate,
// Model::Build, Model::SetThickness), never inlined, so that a profiler can
// count it alone (valgrind --tool=callgrind --toggle-collect=...; give the
// whole name, '--toggle-collect=(anonymous namespace)::Model::Build(int)': a
// pattern such as '*Model::Build*' also matches the lambdas inside, and
// entering one toggles the count off again). The last
// kMarkedHoles subtractions of a build, on either side, run inside
// MarkedSubtraction, so that a profiler can count them alone on a large plate
// (--collect-atstart=no --toggle-collect='*MarkedSubtraction*'): counting a
// whole 200-hole build takes hours.
//
// The model keeps its whole undo history, as the undo stand-in does by
// default; OPS_STEP_LIMIT=n in the environment bounds it to the last n
// commands (the kernel then forgets the older steps' states too), to measure
// what the kept states cost.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "brixel/IDAssignments.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Diagnostics.h"
#include "halvane/System.h"
#include "halvane/Units.h"

namespace {
constexpr int kMM = Units::kMillimeter;

Value MM(double v)
{
    return Value(v / 1000, kMM);
}

double HoleX(int i)
{
    return -153 + 20 * (i % 15);
}

double HoleY(int i)
{
    return -153 + 20 * (i / 15);
}

// The subtractions of the last holes of a build, for a profiler to count alone.
constexpr int kMarkedHoles = 8;

bool Marked(int hole, int holes)
{
    return hole >= holes - kMarkedHoles;
}

[[gnu::noinline]] bool MarkedSubtraction(const std::function<bool()>& subtract)
{
    return subtract();
}

// ---- straight on the kernel ----

INativeKernelFactory* Factory()
{
    static INativeKernelFactory* factory =
        static_cast<INativeKernelFactory*>(TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
    return factory;
}

void Drop(IBody* body)
{
    body->DetachBody();
    body->ReleaseBody();
}

// Every face, edge and vertex without an ID gets the next one, as the model
// numbers its entities, so that the kernel carries the same IDs through each
// subtraction as it does for the operations manager.
template <class Handle>
void NumberUnnamed(std::vector<Handle>& entities, int& next)
{
    for (auto& e : entities)
        if (e->GetID() == id::invalidID)
            e->SetID(next++);
}

void NumberBody(IBody* body, int& next)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    NumberUnnamed(faces, next);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    NumberUnnamed(edges, next);
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    NumberUnnamed(vertices, next);
}

IBody* KernelBox(INativeKernel& kernel, double x, double y, double z, double sx, double sy, double sz, int& next)
{
    IBody* body = kernel.MakeBlock(sx, sy, sz, -1);
    kernel.TransformBody(body, CTransf3D::translate_transf(CVec3D(x + sx / 2, y + sy / 2, z + sz / 2)), -1);
    NumberBody(body, next);
    return body;
}

// With OPS_KERNEL_STEPS in the environment, the baseline brackets each box
// and each subtraction in a kernel transaction of its own and keeps every
// step, as the model's kernel does for its undo history.
bool KeepKernelSteps()
{
    static const bool keep = std::getenv("OPS_KERNEL_STEPS") != nullptr;
    return keep;
}

// Runs `work` in a kernel transaction when steps are kept.
template <class F>
auto KernelStep(INativeKernel& kernel, F&& work)
{
    if (KeepKernelSteps())
        kernel.BeginKernelOperation();
    auto result = work();
    if (KeepKernelSteps())
        kernel.EndKernelOperation(false);
    return result;
}

[[gnu::noinline]] IBody* KernelPlate(INativeKernel& kernel, int holes, double thickness)
{
    int next = 1;
    IBody* plate =
        KernelStep(kernel, [&] { return KernelBox(kernel, -160, -160, 0, 320, 320, thickness, next); });
    for (int i = 0; i < holes; ++i) {
        IBody* pin = KernelStep(kernel, [&] { return KernelBox(kernel, HoleX(i), HoleY(i), -1, 6, 6, 10, next); });
        // The records of the faces and edges the result takes over, as the
        // subtract operation asks for them.
        CFaceIDAssignments faces;
        CEdgeIDAssignments edges;
        auto subtract = [&] {
            return KernelStep(kernel, [&] {
                if (!kernel.SubtractBodies(pin, plate, &faces, &edges, -1))
                    return false;
                NumberBody(plate, next);
                return true;
            });
        };
        if (Marked(i, holes) ? MarkedSubtraction(subtract) : subtract())
            pin->ReleaseBody();
        else
            Drop(pin);
    }
    return plate;
}

// A kernel of the benchmark's own; null (the benchmark skipped) when the
// kernel library does not load.
INativeKernel* CreateKernel(benchmark::State& state)
{
    INativeKernelFactory* factory = Factory();
    if (!factory)
        state.SkipWithError("the kernel library does not load");
    return factory ? factory->CreateKernel(0) : nullptr;
}

void KernelRun(benchmark::State& state, bool regenerate)
{
    INativeKernel* kernel = CreateKernel(state);
    if (!kernel)
        return;
    const int holes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The regeneration baseline makes the same calls again with the new thickness.
        IBody* plate = KernelPlate(*kernel, holes, regenerate ? 5 : 4);
        state.PauseTiming();
        Drop(plate);
        state.ResumeTiming();
    }
    kernel->ReleaseKernel();
}

// ---- through the operations manager ----

struct Model {
    Model()
    {
        manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
        if (!manager)
            return;
        manager->Initialize(undo.get(), kMM, id::invalidID, &ui, &utilities);
        manager->SetInstanceValues(VariableValues());
        if (const char* limit = std::getenv("OPS_STEP_LIMIT"))
            undo->SetStepLimit(static_cast<size_t>(std::atoi(limit)));
    }
    ~Model()
    {
        // The undo steps refer to the model: they go first.
        undo.reset();
        if (manager)
            DestroyGeometryManager(manager);
    }
    CPart* Box(double x, double y, double z, double sx, double sy, double sz)
    {
        CBoxParameters p(manager, kMM);
        p.SetValues(MM(x), MM(y), MM(z), MM(sx), MM(sy), MM(sz));
        CPart* part = nullptr;
        undo->RunCommand(*manager, [&] {
            part = dynamic_cast<CPart*>(manager->GetGeomOperationsManager()->CreateBox(p));
            return part != nullptr;
        });
        return part;
    }
    [[gnu::noinline]] bool Build(int holes)
    {
        plate = Box(-160, -160, 0, 320, 320, 4);
        if (!plate)
            return false;
        for (int i = 0; i < holes; ++i) {
            CPart* pin = Box(HoleX(i), HoleY(i), -1, 6, 6, 10);
            CSubtractParameters p(manager, kMM, false, plate->GetID());
            if (!pin)
                return false;
            p.AddToolPart(pin->GetID());
            auto subtract = [&] {
                return undo->RunCommand(*manager, [&] { return manager->GetGeomOperationsManager()->Subtract(p); });
            };
            if (!(Marked(i, holes) ? MarkedSubtraction(subtract) : subtract()))
                return false;
        }
        return true;
    }
    [[gnu::noinline]] bool SetThickness(double thickness)
    {
        auto* box = dynamic_cast<CBoxOperation*>(plate->GetOperationList().front());
        return undo->RunCommand(*manager, [&] {
            return box->SetParameterValues(MM(-160), MM(-160), MM(0), MM(320), MM(320), MM(thickness));
        });
    }

    std::unique_ptr<CUndoStepRecorder> undo = std::make_unique<CUndoStepRecorder>();
    CTestGeometryUIManager ui;
    CTestUtilityFunctions utilities;
    CGeometryManager* manager = nullptr;
    CPart* plate = nullptr;
};

void ManagerBuild(benchmark::State& state)
{
    const int holes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>();
        state.ResumeTiming();
        if (!model->manager || !model->Build(holes)) {
            state.SkipWithError("the model could not be built");
            break;
        }
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

void ManagerRegenerate(benchmark::State& state)
{
    const int holes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>();
        if (!model->manager || !model->Build(holes)) {
            state.SkipWithError("the model could not be built");
            break;
        }
        state.ResumeTiming();
        if (!model->SetThickness(5)) {
            state.SkipWithError("the thickness could not be changed");
            break;
        }
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

void KernelBuild(benchmark::State& state)
{
    KernelRun(state, false);
}

void KernelRegenerate(benchmark::State& state)
{
    KernelRun(state, true);
}

// ---- both sides in one loop ----

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One side of a pair: its untimed preparation and the timed work (false
// when it failed).
struct Side {
    virtual ~Side() = default;
    virtual void Prepare() {}
    virtual bool Run() = 0;
};

struct KernelSide : Side {
    KernelSide(INativeKernel& k, int n, double t) : kernel(k), holes(n), thickness(t) {}
    bool Run() override
    {
        plate = KernelPlate(kernel, holes, thickness);
        return plate != nullptr;
    }
    INativeKernel& kernel;
    int holes;
    double thickness;
    IBody* plate = nullptr;
};

struct ManagerSide : Side {
    ManagerSide(int n, bool r) : holes(n), regenerate(r) {}
    void Prepare() override
    {
        model = std::make_unique<Model>();
        prepared = model->manager && (!regenerate || model->Build(holes));
    }
    bool Run() override { return prepared && (regenerate ? model->SetThickness(5) : model->Build(holes)); }
    int holes;
    bool regenerate;
    bool prepared = false;
    std::unique_ptr<Model> model;
};

// Runs one side in a child process of its own (a fork of this process,
// which holds no model or kernel work): its preparation, the timed work on
// the child's thread CPU clock, and nothing after (the child exits). Answers
// the seconds, or a negative number when the side failed or the child could
// not be made. Each side thus works in a fresh heap, as in a run of its own,
// rather than in memory the other side has just given back.
double RunInChild(const std::function<std::unique_ptr<Side>()>& make)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double seconds = -1;
        // The side is left to the child's exit: tearing down a large model
        // would only lengthen the run.
        if (Side* side = make().release()) {
            side->Prepare();
            const double start = ThreadSeconds();
            const bool ok = side->Run();
            seconds = ok ? ThreadSeconds() - start : -1;
        }
        [[maybe_unused]] const auto written = write(fds[1], &seconds, sizeof seconds);
        _exit(0);
    }
    close(fds[1]);
    double seconds = -1;
    if (pid < 0 || read(fds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return seconds;
}

void Pairs(benchmark::State& state, bool regenerate)
{
    if (!Factory()) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    const int holes = static_cast<int>(state.range(0));
    auto kernelSide = [&]() -> std::unique_ptr<Side> {
        INativeKernel* kernel = Factory()->CreateKernel(0);
        return kernel ? std::make_unique<KernelSide>(*kernel, holes, regenerate ? 5 : 4) : nullptr;
    };
    auto managerSide = [&]() -> std::unique_ptr<Side> { return std::make_unique<ManagerSide>(holes, regenerate); };
    std::vector<double> kernelMs, managerMs, ratios, ownPerHole;
    int64_t i = 0;
    for (auto _ : state) {
        const bool kernelFirst = i++ % 2 == 0;
        double seconds[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const bool kernelTurn = (turn == 0) == kernelFirst;
            seconds[kernelTurn ? 0 : 1] = kernelTurn ? RunInChild(kernelSide) : RunInChild(managerSide);
        }
        if (seconds[0] <= 0 || seconds[1] < 0) {
            state.SkipWithError("a side failed");
            break;
        }
        kernelMs.push_back(seconds[0] * 1e3);
        managerMs.push_back(seconds[1] * 1e3);
        ratios.push_back(seconds[1] / seconds[0]);
        ownPerHole.push_back((seconds[1] - seconds[0]) * 1e3 / holes);
    }
    state.counters["kernel_ms"] = Median(kernelMs);
    state.counters["manager_ms"] = Median(managerMs);
    state.counters["ratio"] = Median(ratios);
    if (!ratios.empty()) {
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["own_ms_per_hole"] = Median(ownPerHole);
}

void BuildPairs(benchmark::State& state)
{
    Pairs(state, false);
}

void RegeneratePairs(benchmark::State& state)
{
    Pairs(state, true);
}
} // namespace

BENCHMARK(KernelBuild)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ManagerBuild)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KernelRegenerate)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ManagerRegenerate)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
// Five pairs of 50 and 100 holes, three of 200 (a 200-hole pair takes
// minutes on a loaded machine).
BENCHMARK(BuildPairs)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BuildPairs)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RegeneratePairs)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RegeneratePairs)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
