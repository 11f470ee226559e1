// Sweeps of profiles and blends of the corners of planar sheets and wires.
#include <cmath>

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet2d.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeCircle.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "Guard.h"
#include "OccConvert.h"

namespace brixel {

namespace {

CBrixelBody* LiveBody(IBody* body)
{
    CBrixelBody* b = CBrixelBody::From(body);
    return (b && b->IsAlive() && !b->Shape().IsNull()) ? b : nullptr;
}

TopoDS_Wire FirstWire(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer ex(shape, TopAbs_WIRE, TopAbs_FACE); ex.More(); ex.Next())
        return TopoDS::Wire(ex.Current());
    BRepBuilderAPI_MakeWire mk;
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
        mk.Add(TopoDS::Edge(ex.Current()));
    return mk.IsDone() ? mk.Wire() : TopoDS_Wire();
}

// The section of a profile body for a pipe: the outer loop of a sheet's
// (single) face, or the wire of a wire body; `solid` tells whether the sweep
// closes into a solid.
bool ProfileSection(const TopoDS_Shape& profile, TopoDS_Wire& section, bool& solid)
{
    for (TopExp_Explorer ex(profile, TopAbs_FACE); ex.More(); ex.Next()) {
        section = BRepTools::OuterWire(TopoDS::Face(ex.Current()));
        solid = true;
        return !section.IsNull();
    }
    section = FirstWire(profile);
    solid = false;
    return !section.IsNull();
}

TopoDS_Shape Pipe(const TopoDS_Wire& spine, const TopoDS_Wire& section, bool solid, bool roundCorners)
{
    BRepOffsetAPI_MakePipeShell pipe(spine);
    pipe.SetMode(Standard_False);
    pipe.SetTransitionMode(roundCorners ? BRepBuilderAPI_RoundCorner : BRepBuilderAPI_RightCorner);
    pipe.Add(section, Standard_False, Standard_False);
    pipe.Build();
    if (!pipe.IsDone())
        return TopoDS_Shape();
    if (solid && !pipe.MakeSolid())
        return TopoDS_Shape();
    return pipe.Shape();
}

} // namespace

IBody* CBrixelKernel::SweepAlongVector(IBody* profileIn, const CVec3D& vector, double draftAngle, int,
                                       SweepAnnotationInfo*, int, int)
{
    CBrixelBody* profile = LiveBody(profileIn);
    if (!profile || draftAngle != 0.0 || vector.Length() < 1e-12)
        return nullptr;
    return Guarded(L"SweepAlongVector", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState source = profile->State();
        BRepPrimAPI_MakePrism prism(source.shape, ToVec(vector), Standard_False, Standard_True);
        if (!prism.IsDone())
            return nullptr;
        TopologyPtr topology = MakeTopology(prism.Shape());
        CarryResult carried = CarryAttributes({CarrySource{&source, ImagesOf(prism)}}, *topology);
        BodyState state;
        state.shape = prism.Shape();
        state.topology = topology;
        for (int k = 0; k < kNumEntityKinds; ++k)
            state.entities[k] = carried.attributes[k];
        return NewBody(state);
    });
}

IBody* CBrixelKernel::SweepAroundAxis(IBody* profileIn, const CPos3D& axisPoint, const CVec3D& axisDirection,
                                      double sweepAngle, double draftAngle, int, int, SweepAnnotationInfo*, int, int)
{
    CBrixelBody* profile = LiveBody(profileIn);
    if (!profile || draftAngle != 0.0 || axisDirection.Length() < 1e-12 || !std::isfinite(sweepAngle) ||
        std::fabs(sweepAngle) < 1e-12)
        return nullptr;
    return Guarded(L"SweepAroundAxis", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState source = profile->State();
        double angle = std::fabs(sweepAngle) > 2 * constants::PI ? 2 * constants::PI : std::fabs(sweepAngle);
        gp_Dir dir(axisDirection.x(), axisDirection.y(), axisDirection.z());
        if (sweepAngle < 0)
            dir.Reverse();
        BRepPrimAPI_MakeRevol revol(source.shape, gp_Ax1(ToPnt(axisPoint), dir), angle, Standard_False);
        if (!revol.IsDone())
            return nullptr;
        TopologyPtr topology = MakeTopology(revol.Shape());
        CarryResult carried = CarryAttributes({CarrySource{&source, ImagesOf(revol)}}, *topology);
        BodyState state;
        state.shape = revol.Shape();
        state.topology = topology;
        for (int k = 0; k < kNumEntityKinds; ++k)
            state.entities[k] = carried.attributes[k];
        return NewBody(state);
    });
}

IBody* CBrixelKernel::SweepAlongPath(IBody* profileIn, IBody* pathIn, double draftAngle, int,
                                     SweepAnnotationInfo*, int, int)
{
    CBrixelBody* profile = LiveBody(profileIn);
    CBrixelBody* path = LiveBody(pathIn);
    if (!profile || !path || draftAngle != 0.0)
        return nullptr;
    return Guarded(L"SweepAlongPath", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        TopoDS_Wire spine = FirstWire(path->Shape());
        TopoDS_Wire section;
        bool solid = false;
        if (spine.IsNull() || !ProfileSection(profile->Shape(), section, solid))
            return nullptr;
        TopoDS_Shape swept = Pipe(spine, section, solid, false);
        if (swept.IsNull())
            return nullptr;
        return NewBody(swept);
    });
}

IBody* CBrixelKernel::SweepAlongPathWithTwist(IBody* profile, IBody* path, double twistAngle,
                                              SweepAnnotationInfo* annotation, int check, int version)
{
    // A twisting sweep is not available; without twist it is the plain sweep.
    if (twistAngle != 0.0)
        return nullptr;
    return SweepAlongPath(profile, path, 0.0, 2, annotation, check, version);
}

IBody* CBrixelKernel::SweepPolylineCrossSection(IBody* pathIn, double width, double height, int numSegments,
                                                int profileKind, int bendKind, int, int)
{
    CBrixelBody* path = LiveBody(pathIn);
    if (!path || !std::isfinite(width) || !std::isfinite(height) || width <= 0 ||
        (profileKind == 2 && height <= 0) || profileKind < 0 || profileKind > 2)
        return nullptr;
    return Guarded(L"SweepPolylineCrossSection", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        TopoDS_Wire spine = FirstWire(path->Shape());
        if (spine.IsNull())
            return nullptr;
        BRepAdaptor_CompCurve curve(spine);
        gp_Pnt start;
        gp_Vec tangent;
        curve.D1(curve.FirstParameter(), start, tangent);
        if (tangent.Magnitude() < 1e-12)
            return nullptr;
        gp_Dir t(tangent);
        // The height of the section along the normal of the path's plane
        // when it has one, else along the axis least aligned with the path.
        gp_Vec up;
        {
            gp_Vec firstDirection;
            bool found = false;
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(spine, TopAbs_VERTEX, vertices);
            std::vector<gp_Pnt> pts;
            for (BRepTools_WireExplorer ex(spine); ex.More(); ex.Next())
                pts.push_back(BRep_Tool::Pnt(ex.CurrentVertex()));
            for (size_t i = 1; i < pts.size() && !found; ++i) {
                gp_Vec d(pts[0], pts[i]);
                if (d.Magnitude() < 1e-9)
                    continue;
                gp_Vec n = gp_Vec(t).Crossed(d);
                if (n.Magnitude() > 1e-9 * d.Magnitude()) {
                    up = n;
                    found = true;
                }
            }
            if (!found) {
                gp_Vec axis(0, 0, 1);
                if (std::fabs(t.Z()) > 0.9)
                    axis = gp_Vec(0, 1, 0);
                up = gp_Vec(t).Crossed(axis).Crossed(gp_Vec(t));
            }
        }
        gp_Dir y(up);
        gp_Dir x = y.Crossed(t);
        gp_Ax3 frame(start, t, x);
        gp_Trsf place;
        place.SetTransformation(frame, gp_Ax3());

        TopoDS_Wire section;
        bool closed = true;
        if (profileKind == 0) {
            section = BRepBuilderAPI_MakeWire(
                          BRepBuilderAPI_MakeEdge(gp_Pnt(-width / 2, 0, 0), gp_Pnt(width / 2, 0, 0)).Edge())
                          .Wire();
            closed = false;
        } else if (profileKind == 1) {
            if (numSegments >= 3) {
                BRepBuilderAPI_MakePolygon polygon;
                for (int k = 0; k < numSegments; ++k) {
                    double a = 2 * constants::PI * k / numSegments;
                    polygon.Add(gp_Pnt(width / 2 * std::cos(a), width / 2 * std::sin(a), 0));
                }
                polygon.Close();
                section = polygon.Wire();
            } else {
                gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), width / 2);
                section = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
            }
        } else {
            BRepBuilderAPI_MakePolygon polygon(gp_Pnt(-width / 2, -height / 2, 0), gp_Pnt(width / 2, -height / 2, 0),
                                               gp_Pnt(width / 2, height / 2, 0), gp_Pnt(-width / 2, height / 2, 0),
                                               true);
            section = polygon.Wire();
        }
        section = TopoDS::Wire(BRepBuilderAPI_Transform(section, place, true).Shape());
        TopoDS_Shape swept = Pipe(spine, section, closed, bendKind == 1);
        if (swept.IsNull())
            return nullptr;
        return NewBody(swept);
    });
}

// ---- corners of planar sheets and wires ---------------------------------------

bool CBrixelKernel::BlendVertices(bool fillet, const std::vector<IVertex*>& vertices, const BlendRecord& blend)
{
    if (vertices.empty())
        return false;
    CBrixelBody* body = nullptr;
    std::vector<TopoDS_Vertex> shapes;
    for (IVertex* v : vertices) {
        const CBrixelVertex* vertex = CBrixelVertex::From(v);
        if (!vertex || !vertex->Exists() || (body && vertex->Body() != body))
            return false;
        body = vertex->Body();
        shapes.push_back(TopoDS::Vertex(vertex->Shape()));
    }
    if (!LiveBody(body))
        return false;
    const int kind = body->GetKind();
    if (kind != IBody::kSheet && kind != IBody::kWire)
        return false;
    const double size = fillet ? blend.radius : blend.leftRange;
    if (!(size > 0))
        return false;
    return Guarded(fillet ? L"FilletVertices" : L"ChamferVertices", false, [&] {
        BodyState before = body->State();
        TopoDS_Face face;
        if (kind == IBody::kSheet) {
            if (body->Topology().Count(kFaceKind) != 1)
                return false;
            face = TopoDS::Face(body->Topology().Entity(kFaceKind, 0));
        } else {
            BRepBuilderAPI_MakeFace mk(FirstWire(before.shape), true);
            if (!mk.IsDone())
                return false;
            face = mk.Face();
        }
        BRepFilletAPI_MakeFillet2d mk(face);
        TopTools_IndexedDataMapOfShapeListOfShape vertexEdges;
        TopExp::MapShapesAndAncestors(face, TopAbs_VERTEX, TopAbs_EDGE, vertexEdges);
        for (const TopoDS_Vertex& v : shapes) {
            if (fillet) {
                mk.AddFillet(v, blend.radius);
            } else {
                const int idx = vertexEdges.FindIndex(v);
                if (idx == 0 || vertexEdges(idx).Extent() < 2)
                    return false;
                TopoDS_Edge e1 = TopoDS::Edge(vertexEdges(idx).First());
                TopoDS_Edge e2 = TopoDS::Edge(vertexEdges(idx).Last());
                const double d2 = blend.rightRange > 0 ? blend.rightRange : blend.leftRange;
                mk.AddChamfer(e1, e2, blend.leftRange, d2);
            }
            if (mk.Status() != ChFi2d_IsDone)
                return false;
        }
        mk.Build();
        if (!mk.IsDone())
            return false;
        TopoDS_Shape result;
        if (kind == IBody::kSheet) {
            TopoDS_Shell shell;
            BRep_Builder builder;
            builder.MakeShell(shell);
            builder.Add(shell, mk.Shape());
            result = shell;
        } else {
            result = BRepTools::OuterWire(TopoDS::Face(mk.Shape()));
        }
        ApplyResult(body, result, {CarrySource{&before, ImagesOf(mk)}});
        return true;
    });
}

bool CBrixelKernel::FilletVertices(const std::vector<IVertex*>& vertices, const BlendRecord& blend, int)
{
    return BlendVertices(true, vertices, blend);
}

bool CBrixelKernel::ChamferVertices(const std::vector<IVertex*>& vertices, const BlendRecord& blend, int)
{
    return BlendVertices(false, vertices, blend);
}

} // namespace brixel
