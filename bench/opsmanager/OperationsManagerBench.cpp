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
#include <memory>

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

IBody* KernelPlate(INativeKernel& kernel, int holes, double thickness)
{
    int next = 1;
    IBody* plate = KernelBox(kernel, -160, -160, 0, 320, 320, thickness, next);
    for (int i = 0; i < holes; ++i) {
        IBody* pin = KernelBox(kernel, HoleX(i), HoleY(i), -1, 6, 6, 10, next);
        // The records of the faces and edges the result takes over, as the
        // subtract operation asks for them.
        CFaceIDAssignments faces;
        CEdgeIDAssignments edges;
        if (kernel.SubtractBodies(pin, plate, &faces, &edges, -1)) {
            pin->ReleaseBody();
            NumberBody(plate, next);
        } else {
            Drop(pin);
        }
    }
    return plate;
}

void KernelRun(benchmark::State& state, bool regenerate)
{
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    const int holes = static_cast<int>(state.range(0));
    INativeKernel* kernel = factory->CreateKernel(0);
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
    bool Build(int holes)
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
            if (!undo->RunCommand(*manager, [&] { return manager->GetGeomOperationsManager()->Subtract(p); }))
                return false;
        }
        return true;
    }
    bool SetThickness(double thickness)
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
        if (!model->manager || !model->Build(holes))
            state.SkipWithError("the model could not be built");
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
        if (!model->manager || !model->Build(holes))
            state.SkipWithError("the model could not be built");
        state.ResumeTiming();
        if (!model->SetThickness(5))
            state.SkipWithError("the thickness could not be changed");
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
} // namespace

BENCHMARK(KernelBuild)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ManagerBuild)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KernelRegenerate)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ManagerRegenerate)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
