// Topological naming against the kernel work it names, in the same run.
//
// A 320 x 320 x 4 plate with N holes (radius 4, on a 20-unit grid), each
// cylinder subtracted in turn through the kernel interface: N new faces, 3N
// new edges and 2N new vertices in one body, and a copy of it as a
// re-evaluation would make it.
// - Kernel/N: the kernel work (plate, subtractions, copy).
// - Naming/N: the naming of that work alone (the kernel work runs with the
//   clock stopped): a boolean identity numbers the body (describe, reserve
//   IDs, record, stamp with refreshed descriptors) and numbers the copy
//   again, re-matching every new entity by its descriptor first.
// The ratio Naming/Kernel is what naming adds to the kernel's own time.
#include <memory>

#include <benchmark/benchmark.h>

#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geometrycore/BooleanOperationIdentity.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "halvane/System.h"

namespace {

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

// The plate with its holes; its own faces, edges and vertices carry IDs.
IBody* Plate(INativeKernel& kernel, int holes)
{
    IBody* plate = kernel.MakeBlock(320, 320, 4, -1);
    int next = 1;
    std::vector<FaceHandle> faces;
    plate->GetFaceHandles(faces);
    for (auto& f : faces)
        f->SetID(next++);
    std::vector<EdgeHandle> edges;
    plate->GetEdgeHandles(edges);
    for (auto& e : edges)
        e->SetID(next++);
    std::vector<VertexHandle> vertices;
    plate->GetVertexHandles(vertices);
    for (auto& v : vertices)
        v->SetID(next++);
    for (int i = 0; i < holes; ++i) {
        IBody* tool = kernel.MakeCylinder(10, 4, -1);
        kernel.TransformBody(tool, CTransf3D::translate_transf(CVec3D(-150 + 20 * (i % 15), -150 + 20 * (i / 15), 0)),
                             -1);
        if (!kernel.SubtractBodies(tool, plate, nullptr, nullptr, -1)) {
            Drop(tool);
            continue;
        }
        tool->ReleaseBody();
    }
    return plate;
}

void Run(benchmark::State& state, bool naming)
{
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    const int holes = static_cast<int>(state.range(0));
    INativeKernel* kernel = factory->CreateKernel(0);
    TarvexRangedIDServerManager server({{0, {100000, 2146483647}}});
    for (auto _ : state) {
        if (naming)
            state.PauseTiming();
        IBody* plate = Plate(*kernel, holes);
        IBody* copy = kernel->CloneBody(plate, 0, -1);
        if (naming) {
            state.ResumeTiming();
            CBooleanOperationIdentity identity(&server);
            identity.ApplyAfterEvaluation(plate);
            identity.AllocateIDs();
            identity.RecordTopology(plate);
            identity.ApplyToBody(plate, true);
            CBooleanOperationIdentity fresh(&server);
            fresh.ApplyAfterEvaluation(copy);
            if (!identity.IsEquivalent(fresh))
                state.SkipWithError("the copy differs");
            identity.ReapplyToNewBody(copy, kernel, true);
            identity.ApplyToBody(copy, true);
            state.PauseTiming();
        }
        Drop(copy);
        Drop(plate);
        if (naming)
            state.ResumeTiming();
    }
    kernel->ReleaseKernel();
}

void Kernel(benchmark::State& state)
{
    Run(state, false);
}

void Naming(benchmark::State& state)
{
    Run(state, true);
}

} // namespace

BENCHMARK(Kernel)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(Naming)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
