// The same modelling sequence twice: through INativeKernel (the kernel
// library loaded by name, as the core uses it) and directly on OpenCASCADE.
// The difference is the kernel layer's own cost: entity tables and IDs, the
// journal and the history that carries IDs, and the mesh records.
//
// Sequence: a 10 x 10 x 10 box and a cylinder of radius 2 through it, the
// cylinder moved off centre, subtracted, one vertical box edge filleted with
// radius 1, the result faceted (nodes, normals, triangles per face).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <StlAPI_Reader.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/BasicBodyMesh.h"
#include "halvane/System.h"

namespace {

constexpr double kAngle = 15.0;

INativeKernelFactory* Factory()
{
    static INativeKernelFactory* factory =
        static_cast<INativeKernelFactory*>(TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
    return factory;
}

// A cylinder of the radius along z from -7 to 7, moved by `at`.
TopoDS_Shape MovedCylinder(double radius, const gp_Vec& at)
{
    TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -7), gp_Dir(0, 0, 1)), radius, 14).Solid();
    gp_Trsf move;
    move.SetTranslation(at);
    return cylinder.Moved(TopLoc_Location(move));
}

// The cut as the kernel runs it: no parallel mode, the inputs left as they are.
TopoDS_Shape Cut(const TopoDS_Shape& blank, const TopoDS_Shape& tool)
{
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments, tools;
    arguments.Append(blank);
    tools.Append(tool);
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.SetRunParallel(false);
    cut.SetNonDestructive(true);
    cut.Build();
    return cut.Shape();
}

void ThroughKernel(benchmark::State& state)
{
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    for (auto _ : state) {
        INativeKernel* kernel = factory->CreateKernel(0);
        kernel->BeginKernelOperation();
        IBody* box = kernel->MakeBlock(10, 10, 10, -1);
        IBody* cylinder = kernel->MakeCylinder(14, 2, -1);
        kernel->TransformBody(cylinder, CTransf3D::translate_transf(CVec3D(1, 1, 0)), -1);
        CFaceIDAssignments faceIDs;
        CEdgeIDAssignments edgeIDs;
        kernel->SubtractBodies(cylinder, box, &faceIDs, &edgeIDs, -1);
        cylinder->ReleaseBody();
        std::vector<EdgeHandle> edges;
        box->GetEdgeHandles(edges);
        for (auto& e : edges) {
            CPos3D mid;
            if (e->GetPointAtParameter(0.5, mid) && mid.DistanceTo(CPos3D(5, 5, 0)) < 1e-9) {
                kernel->FilletEdges({e.get()}, BlendRecord::Fillet(1.0), -1);
                break;
            }
        }
        edges.clear();
        CBasicBodyMeshFactory meshFactory;
        CBasicBodyMesh mesh;
        box->Facet(&meshFactory, &mesh, 0.0, kAngle);
        benchmark::DoNotOptimize(mesh.GetNumTriangles());
        kernel->EndKernelOperation(false);
        box->DetachBody();
        box->ReleaseBody();
        kernel->ReleaseKernel();
    }
}

// Positions and normals of a meshed shape's faces, as a display reads them.
size_t ReadMesh(const TopoDS_Shape& shape)
{
    size_t triangles = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull())
            continue;
        BRepAdaptor_Surface surface(face);
        for (int i = 1; i <= tri->NbNodes(); ++i) {
            gp_Pnt p = tri->Node(i).Transformed(loc.Transformation());
            gp_Pnt2d uv = tri->UVNode(i);
            BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, 1e-6);
            benchmark::DoNotOptimize(p);
            if (props.IsNormalDefined())
                benchmark::DoNotOptimize(props.Normal());
        }
        triangles += static_cast<size_t>(tri->NbTriangles());
    }
    return triangles;
}

void Direct(benchmark::State& state)
{
    for (auto _ : state) {
        TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Solid();
        TopoDS_Shape shape = Cut(box, MovedCylinder(2, gp_Vec(1, 1, 0)));
        for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
            double f, l;
            Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
            if (!c.IsNull() && c->Value(0.5 * (f + l)).Distance(gp_Pnt(5, 5, 0)) < 1e-9) {
                BRepFilletAPI_MakeFillet fillet(shape);
                fillet.Add(1.0, e);
                fillet.Build();
                shape = fillet.Shape();
                break;
            }
        }
        Bnd_Box bounds;
        BRepBndLib::Add(shape, bounds, false);
        const double deflection = std::sqrt(bounds.SquareExtent()) * 2e-3;
        BRepMesh_IncrementalMesh mesher(shape, deflection, false, kAngle * M_PI / 180.0, false);
        benchmark::DoNotOptimize(ReadMesh(shape));
    }
}

// ---- a chain of holes ---------------------------------------------------------
// A 10 mm plate centred on the origin with n holes of radius 1 on a grid,
// drilled one after the other:
// through the kernel each hole is one transaction with ID records (as the core
// runs an operation), directly it is the same cut on OpenCASCADE.

double PlateSide(int n)
{
    return 4.0 * std::ceil(std::sqrt(static_cast<double>(n)));
}

gp_Vec HolePosition(int i, int n)
{
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const double corner = -PlateSide(n) / 2;
    return gp_Vec(corner + 4.0 * (i % perRow) + 2.0, corner + 4.0 * (i / perRow) + 2.0, 0.0);
}

// The process's memory at the end of a chain, its states still alive, as
// counters: the heap's bytes in use and free, its free chunks (how scattered
// the free space is) and the bytes mapped apart from it (the C library's
// figures: with the system allocator only), the minor page faults and the
// peak resident set so far. Not timed.
void ReportChainMemory(benchmark::State& state)
{
    state.PauseTiming();
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_used_kb"] = double(heap.uordblks) / 1024;
    state.counters["heap_free_kb"] = double(heap.fordblks) / 1024;
    state.counters["heap_free_chunks"] = double(heap.ordblks);
    state.counters["mapped_kb"] = double(heap.hblkhd) / 1024;
#endif
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["minor_faults"] = double(usage.ru_minflt);
    state.counters["max_rss_kb"] = double(usage.ru_maxrss);
    state.ResumeTiming();
}

// A plate drilled with n holes through the kernel, each hole one
// transaction, as HolesThroughKernel drills it (the kernel's journal holds a
// step for every hole).
IBody* DrilledPlate(INativeKernel* kernel, int n)
{
    const double side = PlateSide(std::max(n, 1));
    kernel->BeginKernelOperation();
    IBody* plate = kernel->MakeBlock(side, side, 10, -1);
    kernel->EndKernelOperation(false);
    for (int i = 0; i < n; ++i) {
        kernel->BeginKernelOperation();
        IBody* cylinder = kernel->MakeCylinder(14, 1, -1);
        const gp_Vec at = HolePosition(i, n);
        kernel->TransformBody(cylinder, CTransf3D::translate_transf(CVec3D(at.X(), at.Y(), 0)), -1);
        CFaceIDAssignments faceIDs;
        CEdgeIDAssignments edgeIDs;
        kernel->SubtractBodies(cylinder, plate, &faceIDs, &edgeIDs, -1);
        cylinder->ReleaseBody();
        kernel->EndKernelOperation(false);
    }
    return plate;
}

void HolesThroughKernel(benchmark::State& state)
{
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        INativeKernel* kernel = factory->CreateKernel(0);
        IBody* plate = DrilledPlate(kernel, n);
        benchmark::DoNotOptimize(plate->GetNumFaces());
        ReportChainMemory(state);
        plate->DetachBody();
        plate->ReleaseBody();
        kernel->ReleaseKernel();
    }
}

// One translation of a plate drilled with n holes (6 + n faces), in a
// transaction of its own, after the n transactions that drilled it: a motion
// keeps every entity in its place, so its cost should not grow with the
// plate's size.
void TranslateDrilledPlate(benchmark::State& state)
{
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    INativeKernel* kernel = factory->CreateKernel(0);
    IBody* plate = DrilledPlate(kernel, static_cast<int>(state.range(0)));
    double step = 1.0;
    for (auto _ : state) {
        kernel->BeginKernelOperation();
        kernel->TransformBody(plate, CTransf3D::translate_transf(CVec3D(step, 0, 0)), -1);
        kernel->EndKernelOperation(false);
        step = -step;
    }
    state.counters["faces"] = plate->GetNumFaces();
    plate->DetachBody();
    plate->ReleaseBody();
    kernel->ReleaseKernel();
}

// The chain directly on OpenCASCADE. `keep`: every plate stays alive to the
// end, as the kernel's journal keeps the state before each hole for undo.
void DrillDirect(benchmark::State& state, bool keep)
{
    const int n = static_cast<int>(state.range(0));
    const double side = PlateSide(n);
    for (auto _ : state) {
        TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(-side / 2, -side / 2, -5), side, side, 10).Solid();
        std::vector<TopoDS_Shape> kept;
        for (int i = 0; i < n; ++i) {
            if (keep)
                kept.push_back(plate);
            plate = Cut(plate, MovedCylinder(1, HolePosition(i, n)));
        }
        int faces = 0;
        for (TopExp_Explorer ex(plate, TopAbs_FACE); ex.More(); ex.Next())
            ++faces;
        benchmark::DoNotOptimize(faces);
        ReportChainMemory(state);
    }
}

void HolesDirect(benchmark::State& state)
{
    DrillDirect(state, false);
}

void HolesDirectKept(benchmark::State& state)
{
    DrillDirect(state, true);
}

// ---- triangle meshes -------------------------------------------------------------
// Every STL sample of OpenCASCADE read into bodies through the kernel, and by
// OpenCASCADE's own reader (which sews the triangles). That reader takes more
// than 20 minutes on head.stl, so head.stl is timed through the kernel only.

const char* const kStlSamples[] = {"shape.stl",  "sh1.stl",      "sh2.stl",      "video_part.stl",
                                   "propeller.stl", "motor.stl", "TR12J_OCC.stl", "TR12J_OCC64K.stl",
                                   "bearing.stl", "head.stl"};
constexpr int kStlBaselines = 9; // all but head.stl

std::string StlSample(const benchmark::State& state)
{
    return std::string("/usr/share/opencascade/data/stl/") + kStlSamples[state.range(0)];
}

void StlThroughKernel(benchmark::State& state)
{
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    const std::string path = StlSample(state);
    state.SetLabel(kStlSamples[state.range(0)]);
    INativeKernel* kernel = factory->CreateKernel(0);
    for (auto _ : state) {
        std::vector<IBody*> bodies;
        AString unit;
        if (!kernel->ImportBodiesFromFile(path.c_str(), bodies, unit)) {
            state.SkipWithError("the sample does not read");
            break;
        }
        for (IBody* body : bodies) {
            body->DetachBody();
            body->ReleaseBody();
        }
    }
    kernel->ReleaseKernel();
}

void StlOpenCascade(benchmark::State& state)
{
    const std::string path = StlSample(state);
    state.SetLabel(kStlSamples[state.range(0)]);
    for (auto _ : state) {
        TopoDS_Shape shape;
        if (!StlAPI_Reader().Read(shape, path.c_str())) {
            state.SkipWithError("the sample does not read");
            break;
        }
        benchmark::DoNotOptimize(shape);
    }
}

// ---- a STEP file --------------------------------------------------------------
// linkrods.step read into bodies and each body faceted: through the kernel
// (the file checked, read in a child process, the bodies handed back), and
// directly with OpenCASCADE's reader and mesher in this process. Real time:
// the kernel's reader process does the reading.

constexpr const char* kStepSample = "/usr/share/opencascade/data/step/linkrods.step";

void StepThroughKernel(benchmark::State& state)
{
    INativeKernelFactory* factory = Factory();
    if (!factory) {
        state.SkipWithError("the kernel library does not load");
        return;
    }
    INativeKernel* kernel = factory->CreateKernel(0);
    for (auto _ : state) {
        std::vector<IBody*> bodies;
        AString unit;
        if (!kernel->ImportBodiesFromFile(kStepSample, bodies, unit)) {
            state.SkipWithError("the sample does not read");
            break;
        }
        for (IBody* body : bodies) {
            CBasicBodyMeshFactory meshFactory;
            CBasicBodyMesh mesh;
            body->Facet(&meshFactory, &mesh, 0.0, kAngle);
            benchmark::DoNotOptimize(mesh.GetNumTriangles());
            body->DetachBody();
            body->ReleaseBody();
        }
    }
    kernel->ReleaseKernel();
}

void StepOpenCascade(benchmark::State& state)
{
    for (auto _ : state) {
        STEPControl_Reader reader;
        if (reader.ReadFile(kStepSample) != IFSelect_RetDone || reader.TransferRoots() <= 0) {
            state.SkipWithError("the sample does not read");
            break;
        }
        for (int i = 1; i <= reader.NbShapes(); ++i)
            for (TopExp_Explorer ex(reader.Shape(i), TopAbs_SOLID); ex.More(); ex.Next()) {
                Bnd_Box bounds;
                BRepBndLib::Add(ex.Current(), bounds, false);
                BRepMesh_IncrementalMesh mesher(ex.Current(), std::sqrt(bounds.SquareExtent()) * 2e-3, false,
                                                kAngle * M_PI / 180.0, false);
                benchmark::DoNotOptimize(ReadMesh(ex.Current()));
            }
    }
}

// The least time of the repetitions (--benchmark_repetitions=N) is the one
// least disturbed by other work on the machine: compare those.
double Least(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

} // namespace

BENCHMARK(ThroughKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(HolesThroughKernel)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(HolesDirect)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(HolesDirectKept)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(TranslateDrilledPlate)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(StlThroughKernel)
    ->DenseRange(0, kStlBaselines)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(StlOpenCascade)
    ->DenseRange(0, kStlBaselines - 1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(StepThroughKernel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StepOpenCascade)->Unit(benchmark::kMillisecond)->UseRealTime();
// The first read of a process alone: a user importing one file.
BENCHMARK(StepThroughKernel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(StepOpenCascade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
