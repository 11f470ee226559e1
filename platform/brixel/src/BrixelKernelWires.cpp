// The kernel's answers about the free wires of a wire body: the circle or
// ellipse a wire runs along, the polyline description of a wire, the check
// that a wire body is made of simple chains; and the boundary wires that an
// uncovered sheet leaves.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "Guard.h"
#include "LocalEdits.h"
#include "OccConvert.h"

namespace brixel {

namespace {

// Points a spline segment is given through: per pole of a B-spline, within limits.
constexpr int kMinSplinePoints = 8;
constexpr int kMaxSplinePoints = 200;

// The free wires of the shape in the order the topology counts them: the
// wires outside faces, then each edge outside any wire as a wire of its own.
std::vector<TopoDS_Wire> FreeWires(const TopoDS_Shape& shape)
{
    std::vector<TopoDS_Wire> wires;
    for (TopExp_Explorer ex(shape, TopAbs_WIRE, TopAbs_FACE); ex.More(); ex.Next())
        wires.push_back(TopoDS::Wire(ex.Current()));
    BRep_Builder builder;
    for (TopExp_Explorer ex(shape, TopAbs_EDGE, TopAbs_WIRE); ex.More(); ex.Next()) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        builder.Add(wire, ex.Current());
        wires.push_back(wire);
    }
    return wires;
}

// The wire's edges in their order along it, each oriented as it is run
// through (degenerate edges left out). False when the edges do not make one
// chain.
bool OrderedEdges(const TopoDS_Wire& wire, std::vector<TopoDS_Edge>& edges)
{
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(wire, TopAbs_EDGE, all);
    int expected = 0;
    for (int i = 1; i <= all.Extent(); ++i)
        if (!BRep_Tool::Degenerated(TopoDS::Edge(all(i))))
            ++expected;
    TopTools_MapOfShape seen;
    for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
        if (!BRep_Tool::Degenerated(ex.Current()) && seen.Add(ex.Current()))
            edges.push_back(ex.Current());
    return !edges.empty() && static_cast<int>(edges.size()) == expected;
}

// The wire of that index of a live body, with its edges in order.
bool WireEdgesOf(IBody* body, int wireIndex, std::vector<TopoDS_Edge>& edges)
{
    CBrixelBody* b = CBrixelBody::LiveFrom(body);
    if (!b || wireIndex < 0)
        return false;
    const std::vector<TopoDS_Wire> wires = FreeWires(b->Shape());
    if (static_cast<size_t>(wireIndex) >= wires.size())
        return false;
    return OrderedEdges(wires[static_cast<size_t>(wireIndex)], edges);
}

// A conic's frame and radii.
struct Conic {
    gp_Ax2 frame;
    double major = 0;
    double minor = 0;
};

bool ConicOf(const BRepAdaptor_Curve& curve, Conic& conic)
{
    if (curve.GetType() == GeomAbs_Circle) {
        const gp_Circ circle = curve.Circle();
        conic = {circle.Position(), circle.Radius(), circle.Radius()};
        return true;
    }
    if (curve.GetType() == GeomAbs_Ellipse) {
        const gp_Elips ellipse = curve.Ellipse();
        conic = {ellipse.Position(), ellipse.MajorRadius(), ellipse.MinorRadius()};
        return true;
    }
    return false;
}

// Whether two conics are one curve: the same centre and plane, the same
// radii and, for an ellipse, the same major axis.
bool SameConic(const Conic& a, const Conic& b)
{
    constexpr double angular = 1e-9;
    if (a.frame.Location().Distance(b.frame.Location()) > kModelingTolerance ||
        !a.frame.Direction().IsParallel(b.frame.Direction(), angular) ||
        std::fabs(a.major - b.major) > kModelingTolerance || std::fabs(a.minor - b.minor) > kModelingTolerance)
        return false;
    const bool circle = std::fabs(a.major - a.minor) <= kModelingTolerance;
    return circle || a.frame.XDirection().IsParallel(b.frame.XDirection(), angular);
}

// Start and end point of an edge as it is run through.
gp_Pnt EdgeStart(const TopoDS_Edge& edge)
{
    return BRep_Tool::Pnt(TopExp::FirstVertex(edge, true));
}

gp_Pnt EdgeEnd(const TopoDS_Edge& edge)
{
    return BRep_Tool::Pnt(TopExp::LastVertex(edge, true));
}

// The point of the edge at the fraction (0 at its start, 1 at its end, in
// the direction it is run through) of its parameter range.
gp_Pnt PointAlong(const BRepAdaptor_Curve& curve, const TopoDS_Edge& edge, double fraction)
{
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    const double t = edge.Orientation() == TopAbs_REVERSED ? last - (last - first) * fraction
                                                             : first + (last - first) * fraction;
    return curve.Value(t);
}

// Appends the segments of one edge to the polyline description: its first
// point is the last point already listed.
void AppendEdgeSegments(const TopoDS_Edge& edge, std::vector<CPos3D>& points,
                        std::vector<std::pair<int, int>>& segments)
{
    BRepAdaptor_Curve curve(edge);
    const int start = static_cast<int>(points.size()) - 1;
    switch (curve.GetType()) {
    case GeomAbs_Line:
        segments.emplace_back(0, start);
        points.push_back(ToPos(EdgeEnd(edge)));
        return;
    case GeomAbs_Circle:
        if (BRep_Tool::IsClosed(edge) || EdgeStart(edge).Distance(EdgeEnd(edge)) <= kModelingTolerance) {
            // A full circle: two arcs of half a turn each.
            segments.emplace_back(1, start);
            points.push_back(ToPos(PointAlong(curve, edge, 0.25)));
            points.push_back(ToPos(PointAlong(curve, edge, 0.5)));
            segments.emplace_back(1, start + 2);
            points.push_back(ToPos(PointAlong(curve, edge, 0.75)));
        } else {
            segments.emplace_back(1, start);
            points.push_back(ToPos(PointAlong(curve, edge, 0.5)));
        }
        points.push_back(ToPos(EdgeEnd(edge)));
        return;
    default: {
        int n = kMinSplinePoints;
        if (curve.GetType() == GeomAbs_BSplineCurve || curve.GetType() == GeomAbs_BezierCurve)
            n = std::clamp(curve.NbPoles() * 2, kMinSplinePoints, kMaxSplinePoints);
        segments.emplace_back(2, start);
        for (int i = 1; i < n; ++i)
            points.push_back(ToPos(PointAlong(curve, edge, static_cast<double>(i) / (n - 1))));
        points.back() = ToPos(EdgeEnd(edge));
        return;
    }
    }
}

} // namespace

bool CBrixelKernel::GetWireConicData(IBody* body, CPos3D& centre, CVec3D& majorAxis, double& radiusRatio,
                                     double& startParameter, double& endParameter, CUnitVector3D& normal,
                                     int& numSegments, int wireIndex)
{
    return Guarded(L"GetWireConicData", false, [&] {
        std::vector<TopoDS_Edge> edges;
        if (!WireEdgesOf(body, wireIndex, edges))
            return false;
        Conic conic;
        double span = 0;
        double first = 0;
        for (size_t i = 0; i < edges.size(); ++i) {
            BRepAdaptor_Curve curve(edges[i]);
            Conic next;
            if (!ConicOf(curve, next) || (i > 0 && !SameConic(conic, next)))
                return false;
            if (i == 0) {
                conic = next;
                first = curve.FirstParameter();
            }
            span += curve.LastParameter() - curve.FirstParameter();
        }
        if (conic.major <= 0)
            return false;
        centre = ToPos(conic.frame.Location());
        majorAxis = ToVec3D(conic.frame.XDirection()) * conic.major;
        radiusRatio = conic.minor / conic.major;
        startParameter = first;
        endParameter = first + span;
        normal = CUnitVector3D(ToVec3D(conic.frame.Direction()));
        numSegments = 0;
        return true;
    });
}

bool CBrixelKernel::GetWirePolylineData(IBody* body, std::vector<CPos3D>& points,
                                        std::vector<std::pair<int, int>>& segments, bool& closed,
                                        std::vector<int>& counts, int wireIndex)
{
    const bool done = Guarded(L"GetWirePolylineData", false, [&] {
        std::vector<TopoDS_Edge> edges;
        if (!WireEdgesOf(body, wireIndex, edges))
            return false;
        points.push_back(ToPos(EdgeStart(edges.front())));
        for (const TopoDS_Edge& edge : edges)
            AppendEdgeSegments(edge, points, segments);
        closed = EdgeStart(edges.front()).Distance(EdgeEnd(edges.back())) <= kModelingTolerance;
        if (closed)
            points.back() = points.front();
        counts.assign(segments.size(), 0);
        return !segments.empty();
    });
    if (!done) {
        points.clear();
        segments.clear();
        counts.clear();
    }
    return done;
}

bool CBrixelBody::FailsWireCheck() const
{
    if (GetKind() != kWire || m_state.shape.IsNull())
        return false;
    return Guarded(L"FailsWireCheck", true, [&] {
        // A branch: a vertex where more than two edges meet.
        TopTools_IndexedDataMapOfShapeListOfShape edgesAt;
        TopExp::MapShapesAndAncestors(m_state.shape, TopAbs_VERTEX, TopAbs_EDGE, edgesAt);
        for (int i = 1; i <= edgesAt.Extent(); ++i) {
            TopTools_MapOfShape distinct;
            for (const TopoDS_Shape& edge : edgesAt(i))
                distinct.Add(edge);
            if (distinct.Extent() > 2)
                return true;
        }
        // A wire whose edges do not follow each other.
        for (const TopoDS_Wire& wire : FreeWires(m_state.shape)) {
            std::vector<TopoDS_Edge> edges;
            if (!OrderedEdges(wire, edges))
                return true;
        }
        return false;
    });
}

bool SheetBoundaryWires(CBrixelKernel& kernel, CBrixelBody* body)
{
    BodyState before = body->State();
    TopoDS_Compound wires;
    BRep_Builder builder;
    builder.MakeCompound(wires);
    int count = 0;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(before.shape, TopAbs_FACE, faces);
    if (faces.Extent() == 1) {
        // One face: its outer loop first, then its holes.
        const TopoDS_Face& face = TopoDS::Face(faces(1));
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        if (!outer.IsNull()) {
            builder.Add(wires, outer);
            ++count;
        }
        for (TopExp_Explorer ex(face, TopAbs_WIRE); ex.More(); ex.Next())
            if (!ex.Current().IsSame(outer)) {
                builder.Add(wires, ex.Current());
                ++count;
            }
    } else {
        ShapeAnalysis_FreeBounds bounds(before.shape, Standard_False, Standard_False);
        for (const TopoDS_Shape& group : {bounds.GetClosedWires(), bounds.GetOpenWires()})
            for (TopExp_Explorer ex(group, TopAbs_WIRE); ex.More(); ex.Next()) {
                builder.Add(wires, ex.Current());
                ++count;
            }
    }
    if (count == 0)
        return false;
    kernel.ApplyResult(body, wires, {CarrySource{&before, UnchangedImages()}});
    return true;
}

} // namespace brixel
