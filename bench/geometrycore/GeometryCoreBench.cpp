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
// The editor keeps a bounded undo history of kUndoSteps commands. Each of
// the two releases all it made before the other runs.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeomOperationsManager.h"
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
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    INativeKernel* kernel = factory->CreateKernel(0);
    {
        Blocks blocks(*kernel);
        int64_t i = 0;
        for (auto _ : state)
            blocks.Make(LengthOfIteration(i++));
    }
    kernel->ReleaseKernel();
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

} // namespace

BENCHMARK(Kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(Regenerate)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
