// Interrogation queries against a 200-part model (20 x 10 boxes on a grid),
// 100,000 queries per run, cycling over the parts.
// - Cached/cold: volume and bounding box, every query after its body's
//   cache was dropped (BodyHasBeenEdited), so each one reaches the kernel:
//   the baseline.
// - Cached/warm: the same queries answered from the filled caches.
// - Containment: where a point lies in the body (the kernel every time;
//   nothing to cache), for scale.
// The ratio cold / warm is the caches' speed-up; warm time / 100,000 is the
// cost of a warm query.
#include <memory>

#include <benchmark/benchmark.h>

#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {

constexpr int kParts = 200;
constexpr int kQueries = 100000;

struct Model {
    CTestGeometryUIManager ui;
    CTestUtilityFunctions utilities;
    CUndoStepRecorder undo;
    CGeometryManager* mgr = nullptr;
    std::vector<int> ids;

    Model()
    {
        mgr = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
        if (!mgr)
            return;
        mgr->Initialize(&undo, Units::kMillimeter, id::invalidID, &ui, &utilities);
        mgr->SetInstanceValues(VariableValues());
        const int mm = Units::kMillimeter;
        for (int i = 0; i < kParts; ++i) {
            CBoxParameters p(mgr, mm);
            p.SetValues(Value(20.0 * (i % 20) / 1000, mm), Value(20.0 * (i / 20) / 1000, mm), Value(0.0, mm),
                        Value(0.010, mm), Value(0.012, mm), Value(0.005 + 0.001 * (i % 7), mm));
            undo.RunCommand(*mgr, [&] {
                IPart* part = mgr->GetGeomOperationsManager()->CreateBox(p);
                if (part)
                    ids.push_back(part->GetID());
                return part != nullptr;
            });
        }
    }
    ~Model()
    {
        if (mgr)
            DestroyGeometryManager(mgr);
    }
    CGeomInterrogationManager& Gim() { return *mgr->GetMainInstance()->GetInterrogationManager(); }
};

Model& TheModel()
{
    static Model model;
    return model;
}

// The model with all its parts, or null (the benchmark skipped) when it could
// not be made, as when the kernel library does not load.
Model* BuiltModel(benchmark::State& state)
{
    Model& m = TheModel();
    if (m.ids.size() == static_cast<size_t>(kParts))
        return &m;
    state.SkipWithError("the model could not be made (does the kernel library load?)");
    return nullptr;
}

// One query of the mix: volume on even steps, the box on odd ones.
double CachedQuery(CGeomInterrogationManager& gim, int id, int step)
{
    if (step % 2 == 0) {
        double volume = 0, area = 0;
        gim.BodyProperties(id, volume, area);
        return volume;
    }
    CPos3D low, high;
    gim.GetBodyBoundingBox(id, low, high, false);
    return high.x();
}

void CachedCold(benchmark::State& state)
{
    Model* built = BuiltModel(state);
    if (!built)
        return;
    Model& m = *built;
    CGeomInterrogationManager& gim = m.Gim();
    for (auto _ : state) {
        double sum = 0;
        for (int q = 0; q < kQueries; ++q) {
            const int id = m.ids[static_cast<size_t>(q) % m.ids.size()];
            gim.BodyHasBeenEdited(id);
            sum += CachedQuery(gim, id, q / static_cast<int>(m.ids.size()));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void CachedWarm(benchmark::State& state)
{
    Model* built = BuiltModel(state);
    if (!built)
        return;
    Model& m = *built;
    CGeomInterrogationManager& gim = m.Gim();
    for (int id : m.ids)
        for (int step = 0; step < 2; ++step)
            CachedQuery(gim, id, step);
    for (auto _ : state) {
        double sum = 0;
        for (int q = 0; q < kQueries; ++q)
            sum += CachedQuery(gim, m.ids[static_cast<size_t>(q) % m.ids.size()], q / static_cast<int>(m.ids.size()));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void Containment(benchmark::State& state)
{
    Model* built = BuiltModel(state);
    if (!built)
        return;
    Model& m = *built;
    CGeomInterrogationManager& gim = m.Gim();
    const int queries = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int inside = 0;
        for (int q = 0; q < queries; ++q) {
            const size_t i = static_cast<size_t>(q) % m.ids.size();
            const CPos3D point(20.0 * (i % 20) + 5, 20.0 * (i / 20) + 6, (q % 3) * 4.0);
            inside += gim.WhereInBody(m.ids[i], point) == INativeKernel::kPointInside;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * queries);
}

} // namespace

BENCHMARK(CachedCold)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(Containment)->Arg(kQueries)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
