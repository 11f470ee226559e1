// The same modelling sequence twice: through INativeKernel (the kernel
// library loaded by name, as the core uses it) and directly on OpenCASCADE.
// The difference is the kernel layer's own cost: entity tables and IDs, the
// journal and the history that carries IDs, and the mesh records.
//
// Sequence: a 10 x 10 x 10 box and a cylinder of radius 2 through it, the
// cylinder moved off centre, subtracted, one vertical box edge filleted with
// radius 1, the result faceted (nodes, normals, triangles per face).
#include <cmath>
#include <vector>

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

void Direct(benchmark::State& state)
{
    for (auto _ : state) {
        TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Solid();
        TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -7), gp_Dir(0, 0, 1)), 2, 14).Solid();
        gp_Trsf move;
        move.SetTranslation(gp_Vec(1, 1, 0));
        cylinder = cylinder.Moved(TopLoc_Location(move));
        BRepAlgoAPI_Cut cut;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(box);
        tools.Append(cylinder);
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.SetRunParallel(false);
        cut.SetNonDestructive(true);
        cut.Build();
        TopoDS_Shape shape = cut.Shape();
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
        // Read the mesh as a display would: positions and normals per face.
        size_t nodes = 0, triangles = 0;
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
            nodes += static_cast<size_t>(tri->NbNodes());
            triangles += static_cast<size_t>(tri->NbTriangles());
        }
        benchmark::DoNotOptimize(nodes);
        benchmark::DoNotOptimize(triangles);
    }
}

} // namespace

BENCHMARK(ThroughKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
