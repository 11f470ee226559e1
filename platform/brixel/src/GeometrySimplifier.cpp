/*
 * Turns spline geometry of a solid into elementary geometry within a tolerance, and the reverse.
 * SimplifyGeometry runs in two passes over a SimplifyModification: Prepare first decides a
 * replacement for each face and edge that qualifies and stores it in maps, then BRepTools_Modifier
 * rebuilds the shape and asks the same object for the stored answers through its callbacks.
 * Prepare must therefore run before the modifier is built, as empty maps mean that nothing
 * changes. Both public functions return an image function that keeps its converter alive, so
 * entities of the input can still be traced after the call.
 */
#include "GeometrySimplifier.h"

#include <cmath>
#include <memory>

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepLib.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GC_MakeCircle.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <ShapeCustom_Surface.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <Standard_Type.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeReal.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include "BrixelEntity.h"

namespace brixel {

namespace {

// Looks only at the outermost type: a trimmed or offset curve wrapped around a spline answers
// false, and its edge is left alone. Null is accepted and answers false, which covers edges
// without a 3D curve.
bool IsSpline(const Handle(Geom_Curve)& c)
{
    return !c.IsNull() && (c->IsKind(STANDARD_TYPE(Geom_BSplineCurve)) || c->IsKind(STANDARD_TYPE(Geom_BezierCurve)));
}

bool IsSpline(const Handle(Geom_Surface)& s)
{
    return !s.IsNull() &&
           (s->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) || s->IsKind(STANDARD_TYPE(Geom_BezierSurface)));
}

// The largest radius of an elementary surface (0 for a plane).
double RadiusOf(const Handle(Geom_Surface)& s)
{
    if (auto c = Handle(Geom_CylindricalSurface)::DownCast(s))
        return c->Radius();
    if (auto c = Handle(Geom_ConicalSurface)::DownCast(s))
        return c->RefRadius();
    if (auto c = Handle(Geom_SphericalSurface)::DownCast(s))
        return c->Radius();
    // The outer equator is what counts for a torus: radii 10 and 2 give 12, so a limit of 11
    // rejects it.
    if (auto c = Handle(Geom_ToroidalSurface)::DownCast(s))
        return c->MajorRadius() + c->MinorRadius();
    return 0.0;
}

// Holds the replacements and hands them to the modifier. A callback answering Standard_False tells
// the modifier to keep what the entity has. Geometry is stored with its location already applied,
// so the callbacks return an identity location; returning the old one as well would move the
// entity twice.
class SimplifyModification : public BRepTools_Modification {
public:
    SimplifyModification(double tolerance, double maxRadius, bool curves, bool surfaces)
        : m_tol(tolerance), m_maxRadius(maxRadius), m_curves(curves), m_surfaces(surfaces)
    {
    }

    // Works out the replacements first, so that the modifier's callbacks only look them up.
    void Prepare(const TopoDS_Shape& shape)
    {
        // The maps compare shapes by IsSame, which ignores orientation, so an edge shared by two
        // faces is prepared and counted once.
        TopTools_IndexedMapOfShape faces, edges;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        if (m_surfaces)
            for (int i = 1; i <= faces.Extent(); ++i)
                PrepareFace(TopoDS::Face(faces(i)));
        if (m_curves)
            for (int i = 1; i <= edges.Extent(); ++i)
                PrepareEdge(TopoDS::Edge(edges(i)));
    }
    int Curves() const { return m_newCurves.Extent(); }
    int Surfaces() const { return m_newSurfaces.Extent(); }

    Standard_Boolean NewSurface(const TopoDS_Face& F, Handle(Geom_Surface)& S, TopLoc_Location& L, Standard_Real& Tol,
                                Standard_Boolean& RevWires, Standard_Boolean& RevFace) override
    {
        if (!m_newSurfaces.IsBound(F))
            return Standard_False;
        S = m_newSurfaces(F);
        L = TopLoc_Location();
        // The face tolerance grows to the gap measured during conversion, so that it still covers
        // the distance between old and new surface.
        Tol = std::max(BRep_Tool::Tolerance(F), m_gaps.IsBound(F) ? m_gaps(F) : 0.0);
        RevWires = RevFace = Standard_False;
        return Standard_True;
    }

    Standard_Boolean NewCurve(const TopoDS_Edge& E, Handle(Geom_Curve)& C, TopLoc_Location& L,
                              Standard_Real& Tol) override
    {
        if (!m_newCurves.IsBound(E))
            return Standard_False;
        C = m_newCurves(E);
        L = TopLoc_Location();
        // The samples were accepted up to m_tol away from the new curve, so the edge must claim at
        // least that tolerance.
        Tol = std::max(BRep_Tool::Tolerance(E), m_tol);
        return Standard_True;
    }

    // Vertices stay where they are: a new line or arc is built through the end points of the old
    // curve.
    Standard_Boolean NewPoint(const TopoDS_Vertex&, gp_Pnt&, Standard_Real&) override { return Standard_False; }

    // A 2D curve is expressed in the parameters of its surface and has to follow the 3D curve, so
    // it is projected anew when either of the two was replaced. This includes an unchanged face
    // beside a replaced edge, and an unchanged edge on a replaced face.
    Standard_Boolean NewCurve2d(const TopoDS_Edge& E, const TopoDS_Face& F, const TopoDS_Edge&, const TopoDS_Face&,
                                Handle(Geom2d_Curve)& C, Standard_Real& Tol) override
    {
        const bool newSurface = m_newSurfaces.IsBound(F);
        const bool newCurve = m_newCurves.IsBound(E);
        if (!newSurface && !newCurve)
            return Standard_False;
        Handle(Geom_Surface) surface;
        if (newSurface) {
            surface = m_newSurfaces(F);
        } else {
            TopLoc_Location loc;
            surface = BRep_Tool::Surface(F, loc);
            if (!loc.IsIdentity())
                surface = Handle(Geom_Surface)::DownCast(surface->Transformed(loc.Transformation()));
        }
        Handle(Geom_Curve) curve;
        double first = 0, last = 0;
        if (newCurve) {
            curve = m_newCurves(E);
            first = m_ranges(E).first;
            last = m_ranges(E).second;
        } else {
            TopLoc_Location loc;
            curve = BRep_Tool::Curve(E, loc, first, last);
            if (curve.IsNull())
                return Standard_False;
            if (!loc.IsIdentity())
                curve = Handle(Geom_Curve)::DownCast(curve->Transformed(loc.Transformation()));
        }
        // Goes in as the tolerance wanted and comes back as the one the projection achieved, which
        // the edge tolerance below must cover.
        double reached = m_tol;
        C = GeomProjLib::Curve2d(curve, first, last, surface, reached);
        if (C.IsNull())
            return Standard_False;
        Tol = std::max(BRep_Tool::Tolerance(E), reached);
        return Standard_True;
    }

    // The new curve has its own parameters, so the old vertex parameters no longer fit: a spline
    // running from 0 to 1 may become a line running from 0 to 5, and its end vertex then needs 5.
    Standard_Boolean NewParameter(const TopoDS_Vertex& V, const TopoDS_Edge& E, Standard_Real& P,
                                  Standard_Real& Tol) override
    {
        if (!m_newCurves.IsBound(E))
            return Standard_False;
        const auto& range = m_ranges(E);
        // The vertex at the start of the old curve starts the new one.
        P = V.IsSame(TopExp::FirstVertex(E)) ? range.first : range.second;
        Tol = BRep_Tool::Tolerance(V);
        return Standard_True;
    }

    GeomAbs_Shape Continuity(const TopoDS_Edge& E, const TopoDS_Face& F1, const TopoDS_Face& F2, const TopoDS_Edge&,
                             const TopoDS_Face&, const TopoDS_Face&) override
    {
        return BRep_Tool::Continuity(E, F1, F2);
    }

private:
    void PrepareFace(const TopoDS_Face& face)
    {
        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
            if (BRep_Tool::IsClosed(TopoDS::Edge(ex.Current()), face))
                return; // a seam: its two parameter curves cannot be rebuilt here
        TopLoc_Location loc;
        Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
        if (!IsSpline(surface))
            return;
        if (!loc.IsIdentity())
            surface = Handle(Geom_Surface)::DownCast(surface->Transformed(loc.Transformation()));
        ShapeCustom_Surface convert(surface);
        // Standard_False leaves the converter's own surface unsubstituted; the result is only
        // returned. It is null when no elementary surface fits.
        Handle(Geom_Surface) simple = convert.ConvertToAnalytical(m_tol, Standard_False);
        if (simple.IsNull() || convert.Gap() > m_tol)
            return;
        // A plane has radius 0 here and so passes any limit.
        if (m_maxRadius > 0 && RadiusOf(simple) > m_maxRadius)
            return;
        m_newSurfaces.Bind(face, simple);
        m_gaps.Bind(face, convert.Gap());
    }

    // Tries a line first, then a circle through the start, middle and end of the curve. An edge
    // that fits neither is not entered in the maps and keeps its spline.
    void PrepareEdge(const TopoDS_Edge& edge)
    {
        if (BRep_Tool::Degenerated(edge))
            return;
        TopoDS_Vertex v0 = TopExp::FirstVertex(edge), v1 = TopExp::LastVertex(edge);
        // A closed edge has one vertex for both ends, which gives neither a direction for a line
        // nor three distinct points for a circle.
        if (v0.IsNull() || v1.IsNull() || v0.IsSame(v1))
            return;
        TopLoc_Location loc;
        double f = 0, l = 0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, loc, f, l);
        if (!IsSpline(curve))
            return;
        if (!loc.IsIdentity())
            curve = Handle(Geom_Curve)::DownCast(curve->Transformed(loc.Transformation()));
        const gp_Pnt p0 = curve->Value(f), p1 = curve->Value(l), pm = curve->Value((f + l) / 2);
        constexpr int kSamples = 16;
        // Checks 17 points evenly spaced in parameter, both ends included, and stops at the first
        // one further off than the tolerance.
        auto fits = [&](auto distance) {
            for (int i = 0; i <= kSamples; ++i)
                if (distance(curve->Value(f + (l - f) * i / kSamples)) > m_tol)
                    return false;
            return true;
        };
        // Also protects the gp_Dir below, which throws on a vector of zero length.
        if (p0.Distance(p1) <= m_tol)
            return;
        const gp_Lin line(p0, gp_Dir(gp_Vec(p0, p1)));
        if (fits([&](const gp_Pnt& p) { return line.Distance(p); })) {
            m_newCurves.Bind(edge, new Geom_Line(line));
            // gp_Lin has a unit direction, so its parameter is a length: end points 5 apart give
            // the range 0 to 5.
            m_ranges.Bind(edge, {0.0, p0.Distance(p1)});
            return;
        }
        // Collinear points give no circle, and IsDone is then false.
        GC_MakeCircle make(p0, pm, p1);
        if (!make.IsDone())
            return;
        const gp_Circ circle = make.Value()->Circ();
        if (m_maxRadius > 0 && circle.Radius() > m_maxRadius)
            return;
        const gp_Dir normal = circle.Axis().Direction();
        // Adds the error in distance from the centre to the height above the circle's plane. With
        // radius 10, a point 10.003 from the centre and 0.004 off the plane scores 0.007: accepted
        // at tolerance 0.01, refused at 0.005.
        auto offCircle = [&](const gp_Pnt& p) {
            return std::fabs(circle.Location().Distance(p) - circle.Radius()) +
                   std::fabs(gp_Vec(circle.Location(), p).Dot(normal));
        };
        if (!fits(offCircle))
            return;
        const double a0 = ElCLib::Parameter(circle, p0);
        double a1 = ElCLib::Parameter(circle, p1);
        // ElCLib gives angles within one turn, while an edge's range must ascend. An arc from 5.0
        // to 1.0 crosses the zero angle and becomes 5.0 to about 7.28.
        if (a1 <= a0)
            a1 += 2 * M_PI;
        m_newCurves.Bind(edge, new Geom_Circle(circle));
        m_ranges.Bind(edge, {a0, a1});
    }

    double m_tol;
    double m_maxRadius;
    bool m_curves;
    bool m_surfaces;
    NCollection_DataMap<TopoDS_Shape, Handle(Geom_Surface), TopTools_ShapeMapHasher> m_newSurfaces;
    TopTools_DataMapOfShapeReal m_gaps;
    NCollection_DataMap<TopoDS_Shape, Handle(Geom_Curve), TopTools_ShapeMapHasher> m_newCurves;
    // Bound together with m_newCurves for the same edge; NewCurve2d and NewParameter read it
    // without checking, relying on that.
    NCollection_DataMap<TopoDS_Shape, std::pair<double, double>, TopTools_ShapeMapHasher> m_ranges;
};

} // namespace

SimplifiedShape SimplifyGeometry(const TopoDS_Shape& shape, double tolerance, double maxRadius, bool curves,
                                 bool surfaces)
{
    SimplifiedShape out;
    out.result = shape;
    out.images = UnchangedImages();
    // Written as a negation so that a NaN tolerance is turned away too. Every early return hands
    // back the input shape with both counts at 0.
    if (shape.IsNull() || !(tolerance > 0) || (!curves && !surfaces))
        return out;
    Handle(SimplifyModification) modification = new SimplifyModification(tolerance, maxRadius, curves, surfaces);
    modification->Prepare(shape);
    if (modification->Curves() == 0 && modification->Surfaces() == 0)
        return out;
    auto modifier = std::make_shared<BRepTools_Modifier>(shape, modification);
    if (!modifier->IsDone())
        return out;
    TopoDS_Shape modified = modifier->ModifiedShape(shape);
    // The projected 2D curves need not run in step with their 3D curves; forcing the recomputation
    // ignores flags that claim they already do.
    BRepLib::SameParameter(modified, kModelingTolerance, Standard_True);
    out.result = modified;
    // The captured pointer keeps the modifier, and with it the old-to-new map, alive after this
    // function returns. A lookup that throws adds nothing to the list.
    out.images = [modifier](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        try {
            images.Append(modifier->ModifiedShape(input));
        } catch (const Standard_Failure&) {
        }
    };
    out.curves = modification->Curves();
    out.surfaces = modification->Surfaces();
    return out;
}

// Unlike SimplifyGeometry, a failure here yields a null result and not the input.
SimplifiedShape ConvertToSplines(const TopoDS_Shape& shape)
{
    SimplifiedShape out;
    auto convert = std::make_shared<BRepBuilderAPI_NurbsConvert>(shape, Standard_True);
    if (!convert->IsDone())
        return out;
    out.result = convert->Shape();
    ImageFunction images = ImagesOf(*convert);
    // Captures the converter as well, so that it lives as long as the image function made from it.
    out.images = [convert, images](const TopoDS_Shape& input, TopTools_ListOfShape& list) { images(input, list); };
    TopTools_IndexedMapOfShape faces, edges;
    TopExp::MapShapes(out.result, TopAbs_FACE, faces);
    TopExp::MapShapes(out.result, TopAbs_EDGE, edges);
    // Counts all faces and edges of the result, including those that were splines before.
    out.surfaces = faces.Extent();
    out.curves = edges.Extent();
    return out;
}

} // namespace brixel
