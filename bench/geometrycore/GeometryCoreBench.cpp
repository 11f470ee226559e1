// The geometry core's regeneration against the kernel work it does.
//
// A design in mm holds 200 box parts in a row, each 1 x 1 mm in y and z and
// of length "s" along x, a design variable. One iteration changes s (1 mm and
// 1.5 mm in turn) in one command, the way the host does after a variable
// edit: every part uses s, so each is evaluated again, placed and given its
// face, edge and vertex IDs back, and the kernel's change is kept for undo.
// - Kernel: the same 200 blocks of the new length made and placed straight
//   through the kernel interface; they live until the next change, as a
//   model's bodies do, and the earlier set is released.
// - Regenerate: the command above. Regenerate over Kernel is what the core
//   costs against the kernel's own time (1.3: the core adds 30%).
// - Pairs: both in one process and one loop, taking turns on which goes
//   first, each timed on the thread CPU clock; reports the median of the
//   pairs' ratios (ratio) with its quartiles and range (ratio_q1, ratio_q3,
//   ratio_min, ratio_max), as HistoryPairs does.
// The editor keeps a bounded undo history of kUndoSteps commands. Each of
// the two releases all it made before the other runs.
//
// A second pair regenerates one part with a history of modelling
// operations: a covered rectangle "w" x 2 mm in the XY plane from x = 10 mm,
// swept 5 mm up, its four upright edges filleted (0.2 mm), split at the ZX
// plane keeping y > 0, and duplicated 36 times around the z axis (10 degrees
// apart, joined into the part). One iteration changes w (4 mm and 3 mm in
// turn) in one command.
// - KernelHistory: the same kernel calls straight on the kernel interface
//   (sheet, sweep, fillet, cut, 35 copies rotated and joined), the bodies
//   kept until the next change.
// - RegenerateHistory: the command.
// - HistoryPairs: the two side by side, each in a child process of its own
//   (its own heap and state, as in its own benchmark); the parent asks them
//   in turn for one iteration each (the order swapping each iteration), each
//   timed on the child's thread CPU clock. On a shared machine the load
//   changes within seconds; a pair taken side by side sees one load, so the
//   median of the pairs' ratios is what the two separate benchmarks
//   estimate, with far less noise. Both sides check the part's volume after
//   each iteration, outside the timing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numbers>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "brixel/BlendRecord.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/SweepParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Diagnostics.h"
#include "halvane/System.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace {
constexpr int kParts = 200;
// The editor's bounded undo history: older steps (and the kernel states
// they keep) are let go.
constexpr size_t kUndoSteps = 20;
constexpr int mm = Units::kMillimeter;

Value MM(double millimetres)
{
    return Value(millimetres / 1000, mm);
}

double LengthOfIteration(int64_t i)
{
    return i % 2 == 0 ? 1.5 : 1.0;
}

// The 200 blocks through the kernel interface and placed. Like a model's
// bodies they live until the next change makes their successors; then the
// earlier set is released.
class Blocks {
public:
    explicit Blocks(INativeKernel& kernel) : m_kernel(kernel) {}
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks() { Release(m_bodies); }

    void Make(double length)
    {
        std::vector<IBody*> made;
        made.reserve(kParts);
        for (int i = 0; i < kParts; ++i) {
            IBody* body = m_kernel.MakeBlock(length, 1, 1, -1);
            m_kernel.TransformBody(body, CTransf3D::translate_transf(CVec3D(2.0 * i, 0, 0)), -1);
            made.push_back(body);
        }
        Release(m_bodies);
        m_bodies = std::move(made);
    }

private:
    static void Release(std::vector<IBody*>& bodies)
    {
        for (IBody* body : bodies) {
            body->DetachBody();
            body->ReleaseBody();
        }
        bodies.clear();
    }

    INativeKernel& m_kernel;
    std::vector<IBody*> m_bodies;
};

INativeKernelFactory* Factory()
{
    static INativeKernelFactory* factory =
        static_cast<INativeKernelFactory*>(TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
    return factory;
}

// A kernel of the benchmark's own, released when it ends; none (the
// benchmark skipped) when the kernel library does not load.
class OwnKernel {
public:
    explicit OwnKernel(benchmark::State& state)
    {
        INativeKernelFactory* factory = Factory();
        if (factory)
            m_kernel = factory->CreateKernel(0);
        else
            state.SkipWithError("the kernel library does not load");
    }
    ~OwnKernel()
    {
        if (m_kernel)
            m_kernel->ReleaseKernel();
    }
    OwnKernel(const OwnKernel&) = delete;
    OwnKernel& operator=(const OwnKernel&) = delete;
    INativeKernel* Get() const { return m_kernel; }

private:
    INativeKernel* m_kernel = nullptr;
};

// The design with its variable and the editor's stand-ins.
class Design {
public:
    Design() : m_size(L"s", MM(1))
    {
        m_names.AddVariable(&m_size);
        m_manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
        if (!m_manager)
            return;
        m_undo->SetStepLimit(kUndoSteps);
        m_manager->Initialize(m_undo.get(), mm, id::invalidID, &m_ui, &m_utilities);
        m_ui.m_values = Values(1);
        m_manager->SetInstanceValues(VariableValues());
        m_manager->SetMainInstanceVariableValues(m_ui.m_values);
        for (int i = 0; i < kParts; ++i)
            m_undo->RunCommand(*m_manager, [&] {
                CBoxParameters p(m_manager, mm);
                p.SetValues(MM(2.0 * i), MM(0), MM(0), Value(L"s", mm), MM(1), MM(1));
                return m_manager->GetGeomOperationsManager()->CreateBox(p) != nullptr;
            });
    }
    ~Design()
    {
        // The undo steps refer to the model: they go first.
        m_undo.reset();
        if (m_manager)
            DestroyGeometryManager(m_manager);
    }
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    bool IsValid() const { return m_manager && m_manager->GetGeomOperationsManager()->GetPartMap().size() == kParts; }
    INativeKernel* Kernel() const { return m_manager->GetMainKernel(); }
    VariableValues Values(double length)
    {
        VariableValues values;
        values.SetValue(&m_size, MM(length));
        return values;
    }
    // The host's variable edit: one command whose property info names the
    // edited variable; the main instance evaluates again what uses it.
    bool Regenerate(double length)
    {
        m_ui.m_values = Values(length);
        return m_undo->RunCommand(*m_manager, [&] {
            auto info = std::make_unique<PropertyCommandInfo>();
            info->AddProperty(L"s", PropertyCommandInfo::kVariableValueEdited);
            m_undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
            return m_manager->SetInstanceValuesFromCommandInfo(m_ui.m_values);
        });
    }

    // Whether the last part's body has the length along x.
    bool LastPartHasLength(double length) const
    {
        const auto& parts = m_manager->GetGeomOperationsManager()->GetPartMap();
        IBody* body = parts.empty() ? nullptr : m_manager->GetMainInstance()->GetPartBody(parts.rbegin()->first);
        CPos3D low, high;
        return body && body->GetBoundingBox(low, high, true) && std::abs(high.x() - low.x() - length) < 1e-9;
    }

private:
    Variable m_size;
    VariableNameSpace m_names;
    CTestGeometryUIManager m_ui;
    CTestUtilityFunctions m_utilities;
    std::unique_ptr<CUndoStepRecorder> m_undo = std::make_unique<CUndoStepRecorder>();
    CGeometryManager* m_manager = nullptr;
};

void Kernel(benchmark::State& state)
{
    OwnKernel own(state);
    INativeKernel* kernel = own.Get();
    if (!kernel)
        return;
    {
        Blocks blocks(*kernel);
        int64_t i = 0;
        for (auto _ : state)
            blocks.Make(LengthOfIteration(i++));
    }
    state.SetItemsProcessed(state.iterations() * kParts);
}

void Regenerate(benchmark::State& state)
{
    Design design;
    if (!design.IsValid()) {
        state.SkipWithError(("the design could not be made: " + TarvGetLastDllError().ToUtf8()).c_str());
        return;
    }
    int64_t i = 0;
    for (auto _ : state) {
        const double length = LengthOfIteration(i++);
        if (!design.Regenerate(length))
            state.SkipWithError("regeneration failed");
        state.PauseTiming();
        if (!design.LastPartHasLength(length))
            state.SkipWithError("the parts did not follow the variable");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kParts);
}

// ---- a part with a history of modelling operations ----

constexpr int kCopies = 36;
constexpr double kHeight = 5;
constexpr double kFillet = 0.2;

// A count: a number without unit.
Value Count(int n)
{
    return Value(static_cast<double>(n), Units::kNoUnits);
}

double WidthOfIteration(int64_t i)
{
    return i % 2 == 0 ? 3.0 : 4.0;
}

// The upright edges (along z over the whole height) of a body.
std::vector<EdgeHandle> UprightEdges(IBody* body)
{
    std::vector<EdgeHandle> edges, upright;
    body->GetEdgeHandles(edges);
    for (auto& e : edges) {
        CPos3D low, high;
        if (e->GetBoundingBox(low, high) && high.z() - low.z() > kHeight - 1e-6 && high.x() - low.x() < 1e-6)
            upright.push_back(e);
    }
    return upright;
}

// The part's history made straight through the kernel interface.
class HistoryBodies {
public:
    explicit HistoryBodies(INativeKernel& kernel) : m_kernel(kernel) {}
    HistoryBodies(const HistoryBodies&) = delete;
    HistoryBodies& operator=(const HistoryBodies&) = delete;
    ~HistoryBodies() { Release(); }

    bool Make(double width)
    {
        Release();
        IBody* sheet = m_kernel.MakeBlock(width, 2, 0, -1);
        m_kernel.TransformBody(sheet, CTransf3D::translate_transf(CVec3D(10 + width / 2, 0, 0)), -1);
        m_sweep = m_kernel.SweepAlongVector(sheet, CVec3D(0, 0, kHeight), 0, 0, nullptr, 0, -1);
        Drop(sheet);
        if (!m_sweep)
            return false;
        std::vector<EdgeHandle> handles = UprightEdges(m_sweep);
        std::vector<IEdge*> edges;
        for (auto& e : handles)
            edges.push_back(e.get());
        if (!m_kernel.FilletEdges(edges, BlendRecord::Fillet(kFillet), -1))
            return false;
        handles.clear();
        m_body = geomfuncs::MakeToolPart(&m_kernel, m_sweep, 2, false, nullptr, nullptr, -1);
        m_sweep = nullptr; // the cut took it
        if (!m_body)
            return false;
        std::vector<IBody*> bodies{m_body};
        for (int k = 1; k < kCopies; ++k) {
            IBody* copy = m_kernel.CloneBody(m_body, 0, -1);
            m_kernel.TransformBody(copy, CTransf3D::rotate_transf(k * 2 * std::numbers::pi / kCopies, CVec3D(0, 0, 1)), -1);
            bodies.push_back(copy);
        }
        const bool joined = m_kernel.CombineBodies(bodies, -1);
        for (size_t i = 1; i < bodies.size(); ++i)
            bodies[i]->ReleaseBody();
        return joined;
    }
    // The volume of the joined body; 0 without one.
    double Volume() const { return m_body ? m_body->GetVolume() : 0; }

private:
    static void Drop(IBody* body)
    {
        if (body) {
            body->DetachBody();
            body->ReleaseBody();
        }
    }
    void Release()
    {
        Drop(m_sweep);
        Drop(m_body);
        m_sweep = m_body = nullptr;
    }

    INativeKernel& m_kernel;
    IBody* m_sweep = nullptr;
    IBody* m_body = nullptr;
};

// The design: one part whose profile width is the variable "w".
class HistoryDesign {
public:
    explicit HistoryDesign(size_t undoSteps = kUndoSteps) : m_width(L"w", MM(4))
    {
        m_names.AddVariable(&m_width);
        m_manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
        if (!m_manager)
            return;
        m_undo->SetStepLimit(undoSteps);
        m_manager->Initialize(m_undo.get(), mm, id::invalidID, &m_ui, &m_utilities);
        m_ui.m_values = Values(4);
        m_manager->SetInstanceValues(VariableValues());
        m_manager->SetMainInstanceVariableValues(m_ui.m_values);
        m_valid = Build();
    }
    ~HistoryDesign()
    {
        m_undo.reset();
        if (m_manager)
            DestroyGeometryManager(m_manager);
    }
    HistoryDesign(const HistoryDesign&) = delete;
    HistoryDesign& operator=(const HistoryDesign&) = delete;

    bool IsValid() const { return m_valid; }
    VariableValues Values(double width)
    {
        VariableValues values;
        values.SetValue(&m_width, MM(width));
        return values;
    }
    bool Regenerate(double width)
    {
        m_ui.m_values = Values(width);
        return m_undo->RunCommand(*m_manager, [&] {
            auto info = std::make_unique<PropertyCommandInfo>();
            info->AddProperty(L"w", PropertyCommandInfo::kVariableValueEdited);
            m_undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
            return m_manager->SetInstanceValuesFromCommandInfo(m_ui.m_values);
        });
    }
    // The volume of the part's body; 0 without one.
    double Volume() const
    {
        IBody* body = m_part ? m_manager->GetMainInstance()->GetPartBody(m_part->GetID()) : nullptr;
        return body ? body->GetVolume() : 0;
    }

private:
    bool Run(const std::function<bool()>& command) { return m_undo->RunCommand(*m_manager, command); }
    bool Build()
    {
        CGeomOperationsManager* ops = m_manager->GetGeomOperationsManager();
        const bool made = Run([&] {
            CRectangleParameters p(m_manager, mm);
            p.SetValues(MM(10), MM(-1), MM(0), Value(L"w", mm), MM(2), 2);
            p.SetIsCovered(true);
            m_part = dynamic_cast<CPart*>(ops->CreateRectangle(p));
            return m_part != nullptr;
        });
        if (!made)
            return false;
        const int id = m_part->GetID();
        if (!Run([&] {
                CVectorSweepParameters p(m_manager, mm, id);
                p.SetSweepVector(MM(0), MM(0), MM(kHeight));
                return ops->SweepAlongVector(p);
            }))
            return false;
        IBody* body = m_manager->GetMainInstance()->GetPartBody(id);
        std::vector<int> edges;
        for (auto& e : UprightEdges(body))
            edges.push_back(e->GetID());
        if (edges.size() != 4 || !Run([&] {
                CFilletParameters p(m_manager, mm, id);
                p.SetEdges(edges);
                p.SetRadius(MM(kFillet));
                return ops->Fillet(p);
            }))
            return false;
        if (!Run([&] {
                CSplitToParameters p(m_manager, id);
                p.SetSplitPlane(2);
                p.SetWhichSide(CSplitToParameters::kPositiveOnly);
                std::vector<IPart*> none;
                return ops->Split(p, none);
            }))
            return false;
        return Run([&] {
            CDuplicateAroundAxisParameters p(m_manager, id, mm);
            p.SetAxis(2);
            p.SetAngle(Value(2 * std::numbers::pi / kCopies, Units::kDegree));
            p.SetNumClones(Count(kCopies));
            p.SetCreateNewObjects(false);
            std::vector<IPart*> none;
            return ops->DuplicateAroundAxis(p, none);
        });
    }

    Variable m_width;
    VariableNameSpace m_names;
    CTestGeometryUIManager m_ui;
    CTestUtilityFunctions m_utilities;
    std::unique_ptr<CUndoStepRecorder> m_undo = std::make_unique<CUndoStepRecorder>();
    CGeometryManager* m_manager = nullptr;
    CPart* m_part = nullptr;
    bool m_valid = false;
};

// The volume of the duplicated part for a profile width: 36 halves of a
// w x 2 x 5 block with four filleted upright edges.
double ExpectedVolume(double width)
{
    const double filletLoss = 4 * kFillet * kFillet * (1 - std::numbers::pi / 4) * kHeight;
    return kCopies * (width * 2 * kHeight - filletLoss) / 2;
}

void KernelHistory(benchmark::State& state)
{
    OwnKernel own(state);
    INativeKernel* kernel = own.Get();
    if (!kernel)
        return;
    {
        HistoryBodies bodies(*kernel);
        int64_t i = 0;
        for (auto _ : state) {
            const double width = WidthOfIteration(i++);
            if (!bodies.Make(width))
                state.SkipWithError("the kernel could not make the history");
            // The same check as the regeneration's, outside the timing, so
            // both processes do the same work between iterations.
            state.PauseTiming();
            if (std::abs(bodies.Volume() - ExpectedVolume(width)) > 1e-3 * ExpectedVolume(width))
                state.SkipWithError("the kernel's body has not the expected volume");
            state.ResumeTiming();
        }
    }
}

void RegenerateHistory(benchmark::State& state)
{
    HistoryDesign design;
    if (!design.IsValid()) {
        state.SkipWithError("the design could not be made");
        return;
    }
    int64_t i = 0;
    for (auto _ : state) {
        const double width = WidthOfIteration(i++);
        if (!design.Regenerate(width))
            state.SkipWithError("regeneration failed");
        state.PauseTiming();
        if (std::abs(design.Volume() - ExpectedVolume(width)) > 1e-3 * ExpectedVolume(width))
            state.SkipWithError("the part did not follow the variable");
        state.ResumeTiming();
    }
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The counters of a series of pairs over n iterations: mean times, the
// median of the pairs' ratios and its spread (quartiles and range).
void ReportPairs(benchmark::State& state, std::vector<double> ratios, double kernelSeconds, double coreSeconds,
                 double n)
{
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const auto quantile = [&](double q) {
        return ratios[static_cast<size_t>(q * static_cast<double>(ratios.size() - 1) + 0.5)];
    };
    state.counters["kernel_ms"] = kernelSeconds / n * 1e3;
    state.counters["core_ms"] = coreSeconds / n * 1e3;
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["ratio_q1"] = quantile(0.25);
    state.counters["ratio_q3"] = quantile(0.75);
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
}

// Times `kernelPass` and `regenerate` alternately in one loop (the order
// swapping each iteration), each on the thread's CPU clock, and reports the
// mean times and the median of the pairs' ratios with its spread. Both take the iteration's
// index and answer whether they did their work; `check` (untimed) answers
// whether the regeneration's result is right.
template <class KernelPass, class Regeneration, class Check>
void RunPairs(benchmark::State& state, KernelPass&& kernelPass, Regeneration&& regenerate, Check&& check)
{
    std::vector<double> ratios;
    double kernelSeconds = 0, coreSeconds = 0;
    int64_t i = 0;
    for (auto _ : state) {
        const int64_t iteration = i++;
        const bool kernelFirst = iteration % 2 == 0;
        double kernelTime = 0, coreTime = 0;
        bool made = true, regenerated = true;
        for (int turn = 0; turn < 2; ++turn) {
            const double start = ThreadSeconds();
            if ((turn == 0) == kernelFirst) {
                made = kernelPass(iteration);
                kernelTime = ThreadSeconds() - start;
            } else {
                regenerated = regenerate(iteration);
                coreTime = ThreadSeconds() - start;
            }
        }
        state.PauseTiming();
        if (!made)
            state.SkipWithError("the kernel pass failed");
        if (!regenerated || !check(iteration))
            state.SkipWithError("the regeneration did not follow the variable");
        kernelSeconds += kernelTime;
        coreSeconds += coreTime;
        if (kernelTime > 0)
            ratios.push_back(coreTime / kernelTime);
        state.ResumeTiming();
    }
    ReportPairs(state, ratios, kernelSeconds, coreSeconds, static_cast<double>(state.iterations()));
}

// Kernel and Regenerate side by side in one process.
void Pairs(benchmark::State& state)
{
    OwnKernel own(state);
    INativeKernel* kernel = own.Get();
    if (!kernel)
        return;
    Blocks blocks(*kernel);
    Design design;
    if (!design.IsValid()) {
        state.SkipWithError("the design could not be made");
        return;
    }
    RunPairs(
        state,
        [&](int64_t i) {
            blocks.Make(LengthOfIteration(i));
            return true;
        },
        [&](int64_t i) { return design.Regenerate(LengthOfIteration(i)); },
        [&](int64_t i) { return design.LastPartHasLength(LengthOfIteration(i)); });
}

// One side of a pair, run in a process of its own: Run does iteration i (the
// timed work) and answers whether it succeeded.
class PairSide {
public:
    virtual ~PairSide() = default;
    virtual bool Run(int64_t i) = 0;
    // Whether the part of iteration i has its volume; not timed.
    virtual double Volume() const = 0;
};

// What a side's process answers after an iteration.
struct PairReply {
    double seconds = 0;
    bool ok = false;
};

// A child process that builds one side and runs its iterations when asked,
// timing each on its own thread's CPU clock. Each side keeps its own heap and
// process state, as in a benchmark of its own, while the parent asks the two
// in turn, so both are timed side by side under the same load.
class SideProcess {
public:
    explicit SideProcess(const std::function<std::unique_ptr<PairSide>()>& make)
    {
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0)
            return;
        if (pipe(toParent) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        std::fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(toChild[1]);
            close(toParent[0]);
            Serve(make, toChild[0], toParent[1]);
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        m_request = toChild[1];
        m_reply = toParent[0];
        if (m_pid < 0) {
            close(m_request);
            close(m_reply);
            m_request = m_reply = -1;
        }
    }
    ~SideProcess()
    {
        if (m_request >= 0) {
            const int64_t stop = -1;
            [[maybe_unused]] const auto written = write(m_request, &stop, sizeof stop);
            close(m_request);
            close(m_reply);
        }
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    SideProcess(const SideProcess&) = delete;
    SideProcess& operator=(const SideProcess&) = delete;

    // Iteration i in the child; not ok when the child failed or is gone.
    PairReply Run(int64_t i)
    {
        PairReply reply;
        if (m_request < 0 || write(m_request, &i, sizeof i) != sizeof i ||
            read(m_reply, &reply, sizeof reply) != sizeof reply)
            return {};
        return reply;
    }

private:
    static void Serve(const std::function<std::unique_ptr<PairSide>()>& make, int request, int reply)
    {
        std::unique_ptr<PairSide> side = make();
        int64_t i = 0;
        while (read(request, &i, sizeof i) == sizeof i && i >= 0) {
            PairReply answer;
            if (side) {
                const double start = ThreadSeconds();
                answer.ok = side->Run(i);
                answer.seconds = ThreadSeconds() - start;
                const double expected = ExpectedVolume(WidthOfIteration(i));
                answer.ok = answer.ok && std::abs(side->Volume() - expected) <= 1e-3 * expected;
            }
            if (write(reply, &answer, sizeof answer) != sizeof answer)
                break;
        }
        side.reset();
        close(request);
        close(reply);
    }

    pid_t m_pid = -1;
    int m_request = -1;
    int m_reply = -1;
};

class KernelSide : public PairSide {
public:
    bool Run(int64_t i) override { return m_bodies && m_bodies->Make(WidthOfIteration(i)); }
    double Volume() const override { return m_bodies ? m_bodies->Volume() : 0; }

    static std::unique_ptr<PairSide> Make()
    {
        auto side = std::make_unique<KernelSide>();
        INativeKernelFactory* factory = Factory();
        side->m_kernel = factory ? factory->CreateKernel(0) : nullptr;
        if (side->m_kernel)
            side->m_bodies = std::make_unique<HistoryBodies>(*side->m_kernel);
        return side;
    }
    ~KernelSide() override
    {
        m_bodies.reset();
        if (m_kernel)
            m_kernel->ReleaseKernel();
    }

private:
    INativeKernel* m_kernel = nullptr;
    std::unique_ptr<HistoryBodies> m_bodies;
};

class CoreSide : public PairSide {
public:
    explicit CoreSide(size_t undo) : m_design(undo) {}
    bool Run(int64_t i) override { return m_design.IsValid() && m_design.Regenerate(WidthOfIteration(i)); }
    double Volume() const override { return m_design.Volume(); }

private:
    HistoryDesign m_design;
};

void HistoryPairs(benchmark::State& state)
{
    std::vector<double> ratios;
    double kernelSeconds = 0, coreSeconds = 0;
    {
        SideProcess kernel(&KernelSide::Make);
        const size_t undo = static_cast<size_t>(state.range(0));
        SideProcess core([undo] { return std::unique_ptr<PairSide>(std::make_unique<CoreSide>(undo)); });
        int64_t i = 0;
        for (auto _ : state) {
            const bool kernelFirst = i % 2 == 0;
            PairReply k, c;
            if (kernelFirst) {
                k = kernel.Run(i);
                c = core.Run(i);
            } else {
                c = core.Run(i);
                k = kernel.Run(i);
            }
            ++i;
            if (!k.ok || !c.ok) {
                state.SkipWithError(!k.ok ? "the kernel could not make the history"
                                          : "the part did not follow the variable");
                break;
            }
            kernelSeconds += k.seconds;
            coreSeconds += c.seconds;
            ratios.push_back(c.seconds / k.seconds);
        }
    }
    ReportPairs(state, ratios, kernelSeconds, coreSeconds, static_cast<double>(ratios.size()));
}

} // namespace

BENCHMARK(Kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(Regenerate)->Unit(benchmark::kMillisecond);
BENCHMARK(Pairs)->Unit(benchmark::kMillisecond);
BENCHMARK(KernelHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(RegenerateHistory)->Unit(benchmark::kMillisecond);
// The argument is the editor's undo history: 20 steps as above, and 1 to show
// what keeping the earlier generations costs.
BENCHMARK(HistoryPairs)->Arg(kUndoSteps)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
