// Imprint by projection: the outline of a wire or sheet projected onto a
// body, along the body's face normals or along a direction, and imprinted on
// its faces.
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_NormalProjection.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "BodyTopology.h"
#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "Guard.h"
#include "OccConvert.h"

namespace brixel {

namespace {

// The edges that outline the tool: a wire's edges, a sheet's boundary (the
// edges of one face only), or every edge of a closed body.
TopoDS_Compound OutlineOf(const TopoDS_Shape& tool, int& count)
{
    BRep_Builder builder;
    TopoDS_Compound outline;
    builder.MakeCompound(outline);
    count = 0;
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(tool, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    for (int pass = 0; pass < 2 && count == 0; ++pass)
        for (int i = 1; i <= edgeFaces.Extent(); ++i) {
            const TopoDS_Edge& e = TopoDS::Edge(edgeFaces.FindKey(i));
            if (BRep_Tool::Degenerated(e) || (pass == 0 && edgeFaces(i).Extent() > 1))
                continue;
            builder.Add(outline, e);
            ++count;
        }
    return outline;
}

int CountOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    return map.Extent();
}

} // namespace

bool CBrixelKernel::ImprintProjection(IBody* toolIn, IBody* blankIn, bool normal, const CVec3D& direction,
                                      double distance, int)
{
    CBrixelBody* tool = CBrixelBody::LiveFrom(toolIn);
    CBrixelBody* blank = CBrixelBody::LiveFrom(blankIn);
    if (!tool || !blank || tool == blank || !std::isfinite(distance))
        return false;
    if (!normal && !(direction.Length() > 1e-12))
        return false;
    return Guarded(L"ImprintProjection", false, [&] {
        BodyState blankBefore = blank->State();
        const TopoDS_Shape& target = blankBefore.shape;
        int edges = 0;
        TopoDS_Compound outline = OutlineOf(tool->Shape(), edges);
        if (edges == 0 || !TopExp_Explorer(target, TopAbs_FACE).More())
            return false;

        TopoDS_Shape imprint;
        if (normal) {
            // Along the normals, onto the nearest faces only: a projected
            // edge stays when its middle is as near to where it came from as
            // any point of the body is (faces on the far side are dropped).
            BRepOffsetAPI_NormalProjection projection(target);
            for (TopExp_Explorer ex(outline, TopAbs_EDGE); ex.More(); ex.Next())
                projection.Add(ex.Current());
            projection.Build();
            if (!projection.IsDone())
                return false;
            BRep_Builder builder;
            TopoDS_Compound nearest;
            builder.MakeCompound(nearest);
            for (TopExp_Explorer ex(projection.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
                BRepAdaptor_Curve curve(edge);
                const gp_Pnt middle = curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
                const TopoDS_Vertex at = BRepBuilderAPI_MakeVertex(middle);
                BRepExtrema_DistShapeShape toSource(at, projection.Ancestor(edge));
                if (!toSource.IsDone() || toSource.NbSolution() == 0)
                    continue;
                const gp_Pnt source = toSource.PointOnShape2(1);
                BRepExtrema_DistShapeShape toBody(BRepBuilderAPI_MakeVertex(source).Vertex(), target);
                if (!toBody.IsDone())
                    continue;
                const double reach = middle.Distance(source);
                if (reach <= toBody.Value() + 1e-6 * (1 + reach))
                    builder.Add(nearest, edge);
            }
            imprint = nearest;
        } else {
            // Along the direction: where the outline, drawn out along it for
            // the distance (without one: far enough to cross the body), meets
            // the body's faces.
            gp_Vec along = ToVec(direction).Normalized();
            double length = distance;
            if (!(length > 0)) {
                BRepExtrema_DistShapeShape gap(outline, target);
                length = (gap.IsDone() ? gap.Value() : 0.0) + ShapeDiagonal(target) + ShapeDiagonal(outline);
            }
            BRepPrimAPI_MakePrism curtain(outline, along * length, Standard_True);
            if (!curtain.IsDone())
                return false;
            BRepAlgoAPI_Section section(target, curtain.Shape(), Standard_False);
            section.ComputePCurveOn1(Standard_True);
            section.Approximation(Standard_True);
            section.SetRunParallel(false);
            section.Build();
            if (!section.IsDone() || section.HasErrors())
                return false;
            imprint = section.Shape();
        }
        if (imprint.IsNull() || CountOf(imprint, TopAbs_EDGE) == 0)
            return false;

        BRepAlgoAPI_Splitter splitter;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(target);
        tools.Append(imprint);
        splitter.SetArguments(arguments);
        splitter.SetTools(tools);
        splitter.SetRunParallel(false);
        splitter.SetNonDestructive(true);
        splitter.Build();
        if (!splitter.IsDone() || splitter.HasErrors() || splitter.Shape().IsNull())
            return false;
        const TopoDS_Shape result = splitter.Shape();
        if (CountOf(result, TopAbs_FACE) == CountOf(target, TopAbs_FACE) &&
            CountOf(result, TopAbs_EDGE) == CountOf(target, TopAbs_EDGE))
            return false; // nothing reached the body
        ApplyResult(blank, result, {CarrySource{&blankBefore, ImagesOf(splitter)}});
        Touch(tool);
        tool->Kill();
        return true;
    });
}

} // namespace brixel
