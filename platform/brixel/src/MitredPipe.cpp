#include "MitredPipe.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Line.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Quaternion.hxx>

#include "AttributeCarrier.h"

namespace brixel {

namespace {

// Profiles within this cosine of square to the first piece go to the pipe builder as they are;
// those flatter than the smallest one are refused.
constexpr double kSquareCosine = 1.0 - 1e-9;
constexpr double kFlattestCosine = 0.05;

// Where two points of the spine count as the same, for a spine of this size.
double PointTolerance(double size)
{
    return 1e-9 * (1.0 + size);
}

// The half of space on the side of the plane that `direction` points into from it.
TopoDS_Shape HalfSpace(const gp_Pln& plane, const gp_Vec& direction)
{
    const gp_Vec normal(plane.Axis().Direction());
    const gp_Pnt inside = plane.Location().Translated(normal * (normal.Dot(direction) > 0 ? 1.0 : -1.0));
    return BRepPrimAPI_MakeHalfSpace(BRepBuilderAPI_MakeFace(plane).Face(), inside).Solid();
}

// The plane through `at` that halves the angle between two pieces.
gp_Pln Mitre(const gp_Pnt& at, const gp_Vec& before, const gp_Vec& after)
{
    return gp_Pln(at, gp_Dir(before + after));
}

gp_Trsf Translation(const gp_Vec& by)
{
    gp_Trsf t;
    t.SetTranslation(by);
    return t;
}

// The turn about `at` that takes one piece's direction to the next.
gp_Trsf Turn(const gp_Pnt& at, const gp_Vec& from, const gp_Vec& to)
{
    gp_Trsf rotation;
    rotation.SetRotation(gp_Quaternion(from, to));
    return Translation(gp_Vec(at.XYZ())) * rotation * Translation(-gp_Vec(at.XYZ()));
}

// The distance between the segments ab and cd.
double SegmentDistance(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, const gp_Pnt& d)
{
    const gp_Vec u(a, b), v(c, d), w(c, a);
    const double uu = u.Dot(u), vv = v.Dot(v), uv = u.Dot(v), uw = u.Dot(w), vw = v.Dot(w);
    const double det = uu * vv - uv * uv;
    // The closest parameters on the two lines, clamped to the segments.
    double s = det > 1e-12 * uu * vv ? std::clamp((uv * vw - vv * uw) / det, 0.0, 1.0) : 0.0;
    double t = vv > 0 ? std::clamp((uv * s + vw) / vv, 0.0, 1.0) : 0.0;
    s = uu > 0 ? std::clamp((uv * t - uw) / uu, 0.0, 1.0) : 0.0;
    return (gp_Vec(a.XYZ()) + u * s - gp_Vec(c.XYZ()) - v * t).Magnitude();
}

// Up to this many pieces the pairs of pieces are checked for glueing; longer
// spines are united by the full boolean.
constexpr size_t kMostPiecesToGlue = 2048;

// The map that moves every point along `direction` onto `plane`.
gp_GTrsf ProjectionAlong(const gp_Vec& direction, const gp_Pln& plane)
{
    const gp_XYZ n = plane.Axis().Direction().XYZ(), d = direction.XYZ();
    const double dn = d.Dot(n);
    gp_Mat m(1 - d.X() * n.X() / dn, -d.X() * n.Y() / dn, -d.X() * n.Z() / dn, -d.Y() * n.X() / dn,
             1 - d.Y() * n.Y() / dn, -d.Y() * n.Z() / dn, -d.Z() * n.X() / dn, -d.Z() * n.Y() / dn,
             1 - d.Z() * n.Z() / dn);
    gp_GTrsf g;
    g.SetVectorialPart(m);
    g.SetTranslationPart(d * (plane.Location().XYZ().Dot(n) / dn));
    return g;
}

// The image of an edge's line or conic under an affine map, exactly: a line
// or an ellipse, with the range its points have there. Null for another
// curve.
Handle(Geom_Curve) AffineImage(const TopoDS_Edge& edge, const gp_GTrsf& map, double& first, double& last)
{
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    while (Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve))
        curve = trimmed->BasisCurve();
    if (curve.IsNull())
        return curve;
    gp_Mat m = map.VectorialPart();
    auto image = [&](const gp_Pnt& p) {
        gp_XYZ xyz = p.XYZ();
        map.Transforms(xyz);
        return gp_Pnt(xyz);
    };
    auto linear = [&](const gp_Vec& v) { return gp_Vec(m * v.XYZ()); };
    if (Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve)) {
        const gp_Vec along = linear(gp_Vec(line->Position().Direction()));
        const double scale = along.Magnitude();
        if (scale < 1e-12)
            return nullptr;
        first *= scale;
        last *= scale;
        return new Geom_Line(image(line->Position().Location()), gp_Dir(along));
    }
    double a = 0, b = 0;
    gp_Ax2 axes;
    if (Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(curve)) {
        a = b = circle->Radius();
        axes = circle->Position();
    } else if (Handle(Geom_Ellipse) ellipse = Handle(Geom_Ellipse)::DownCast(curve)) {
        a = ellipse->MajorRadius();
        b = ellipse->MinorRadius();
        axes = ellipse->Position();
    } else {
        return nullptr;
    }
    // Conjugate half-diameters p, q: the point at u is c + p cos u + q sin u.
    // Turned by u0 they become the ellipse's axes.
    const gp_Vec p = linear(gp_Vec(axes.XDirection()) * a), q = linear(gp_Vec(axes.YDirection()) * b);
    const double u0 = 0.5 * std::atan2(2 * p.Dot(q), p.Dot(p) - q.Dot(q));
    const gp_Vec major = p * std::cos(u0) + q * std::sin(u0), minor = q * std::cos(u0) - p * std::sin(u0);
    const double ra = major.Magnitude(), rb = minor.Magnitude();
    if (rb < 1e-12 * (1 + ra) || ra < 1e-12 * (1 + rb))
        return nullptr;
    const gp_Pnt centre = image(axes.Location());
    double shift = u0;
    gp_Dir x(major), y(minor);
    double big = ra, small = rb;
    if (rb > ra) {
        // The point at u is c + rb cos(u - u0 - pi/2) y' - ra sin(u - u0 - pi/2) x'
        // with y' the longer axis.
        x = gp_Dir(minor);
        y = gp_Dir(-major);
        big = rb;
        small = ra;
        shift = u0 + M_PI / 2;
    }
    first -= shift;
    last -= shift;
    return new Geom_Ellipse(gp_Ax2(centre, x.Crossed(y), x), big, small);
}

// The orientation an edge has in a face, the face's own included.
TopAbs_Orientation OrientationIn(const TopoDS_Shape& face, const TopoDS_Shape& edge)
{
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
        if (ex.Current().IsSame(edge))
            return ex.Current().Orientation();
    return TopAbs_EXTERNAL;
}

void AppendList(TopTools_ListOfShape& to, const TopTools_ListOfShape& from)
{
    for (TopTools_ListIteratorOfListOfShape it(from); it.More(); it.Next())
        to.Append(it.Value());
}

} // namespace

CMitredPipe::CMitredPipe(const TopoDS_Wire& spine, const TopoDS_Shape& profile) : m_spine(spine)
{
    TopExp_Explorer faces(profile, TopAbs_FACE);
    if (spine.IsNull() || !faces.More() || BRep_Tool::IsClosed(spine))
        return;
    m_profile = TopoDS::Face(faces.Current());
    faces.Next();
    if (faces.More())
        return;
    TopoDS_Edge last;
    for (BRepTools_WireExplorer ex(spine); ex.More(); ex.Next()) {
        if (BRepAdaptor_Curve(ex.Current()).GetType() != GeomAbs_Line)
            return;
        m_points.push_back(BRep_Tool::Pnt(ex.CurrentVertex()));
        m_spineEdges.push_back(ex.Current());
        last = ex.Current();
    }
    if (m_points.size() < 2)
        return;
    m_points.push_back(BRep_Tool::Pnt(TopExp::LastVertex(last, Standard_True)));
    for (size_t i = 1; i < m_points.size(); ++i) {
        gp_Vec d(m_points[i - 1], m_points[i]);
        if (d.Magnitude() < PointTolerance(0))
            return;
        m_directions.push_back(d.Normalized());
    }
    BRepLib_FindSurface found(m_profile, 1e-7, Standard_True);
    Handle(Geom_Plane) plane = found.Found() ? Handle(Geom_Plane)::DownCast(found.Surface()) : nullptr;
    if (plane.IsNull())
        return;
    m_start = plane->Pln();
    if (!found.Location().IsIdentity())
        m_start.Transform(found.Location().Transformation());
    double flattest = std::fabs(m_directions.front().Dot(gp_Vec(m_start.Axis().Direction())));
    if (flattest > kSquareCosine || flattest < kFlattestCosine)
        return;
    // How far a piece must reach past its ends for the cutting planes to
    // cross it whole: the profile's size over the flattest cut.
    for (size_t i = 1; i < m_directions.size(); ++i)
        flattest = std::min(flattest, std::fabs(m_directions[i].Dot(gp_Vec(Mitre(m_points[i], m_directions[i - 1],
                                                                              m_directions[i])
                                                                            .Axis()
                                                                            .Direction()))));
    if (flattest < kFlattestCosine)
        return;
    Bnd_Box box;
    BRepBndLib::Add(m_profile, box);
    const double size = std::sqrt(box.SquareExtent()) + m_points.front().Distance(m_start.Location());
    m_reach = 2 * size / flattest;
    // Every piece lies within this distance of its stretch of the spine: the
    // profile's reach from the spine, over the cosine of the flattest cut
    // where a mitre leans past the stretch's end.
    if (!box.IsVoid()) {
        double xMin, yMin, zMin, xMax, yMax, zMax;
        box.Get(xMin, yMin, zMin, xMax, yMax, zMax);
        double radius = 0;
        for (int corner = 0; corner < 8; ++corner)
            radius = std::max(radius, m_points.front().Distance(gp_Pnt(corner & 1 ? xMax : xMin,
                                                                        corner & 2 ? yMax : yMin,
                                                                        corner & 4 ? zMax : zMin)));
        m_pieceRadius = radius / flattest;
    }
    m_applies = PlanEnds();
}

bool CMitredPipe::PlanEnds()
{
    const size_t pieces = m_directions.size();
    double size = 0;
    for (const gp_Pnt& p : m_points)
        size = std::max(size, p.Distance(m_points.front()));
    // One rigid motion that takes every piece to the next: the spine's screw.
    if (pieces >= 3) {
        const gp_Vec b0 = m_directions[0].Crossed(m_directions[1]), b1 = m_directions[1].Crossed(m_directions[2]);
        if (b0.Magnitude() > 1e-9 && b1.Magnitude() > 1e-9) {
            gp_Trsf step;
            step.SetDisplacement(gp_Ax3(m_points[0], gp_Dir(b0), gp_Dir(m_directions[0])),
                                 gp_Ax3(m_points[1], gp_Dir(b1), gp_Dir(m_directions[1])));
            bool regular = true;
            for (size_t i = 0; i < pieces && regular; ++i)
                regular = m_points[i].Transformed(step).Distance(m_points[i + 1]) < PointTolerance(size);
            if (regular) {
                m_end = m_start.Transformed(step.Powered(static_cast<int>(pieces)));
                return true;
            }
        }
    }
    // Otherwise the plane goes with the profile round each corner.
    gp_Trsf carry;
    for (size_t i = 0; i < pieces; ++i) {
        carry = Translation(gp_Vec(m_points[i], m_points[i + 1])) * carry;
        if (i + 1 < pieces)
            carry = Turn(m_points[i + 1], m_directions[i], m_directions[i + 1]) * carry;
    }
    m_end = m_start.Transformed(carry);
    return true;
}

bool CMitredPipe::BuildPiece(size_t i, const gp_Trsf& carry, Piece& piece) const
{
    const gp_Vec d = m_directions[i];
    const double length = m_points[i].Distance(m_points[i + 1]);
    piece.placed = std::make_unique<BRepBuilderAPI_Transform>(m_profile, Translation(-d * m_reach) * carry,
                                                              Standard_True);
    if (!piece.placed->IsDone())
        return false;
    piece.prism = std::make_unique<BRepPrimAPI_MakePrism>(piece.placed->Shape(), d * (length + 2 * m_reach));
    if (!piece.prism->IsDone())
        return false;
    const size_t last = m_directions.size() - 1;
    const gp_Pln start = i == 0 ? m_start : Mitre(m_points[i], m_directions[i - 1], d);
    const gp_Pln end = i == last ? m_end : Mitre(m_points[i + 1], d, m_directions[i + 1]);
    piece.cutStart = std::make_unique<BRepAlgoAPI_Common>(piece.prism->Shape(), HalfSpace(start, d));
    if (!piece.cutStart->IsDone() || piece.cutStart->HasErrors())
        return false;
    piece.cutEnd = std::make_unique<BRepAlgoAPI_Common>(piece.cutStart->Shape(), HalfSpace(end, -d));
    return piece.cutEnd->IsDone() && !piece.cutEnd->HasErrors();
}

bool CMitredPipe::PiecesOnlyTouchTheirNeighbours() const
{
    const size_t pieces = m_directions.size();
    if (m_pieceRadius <= 0 || pieces > kMostPiecesToGlue)
        return false;
    const double apart = 2 * m_pieceRadius * (1.0 + 1e-6) + PointTolerance(m_reach);
    for (size_t i = 0; i < pieces; ++i)
        for (size_t j = i + 2; j < pieces; ++j)
            if (SegmentDistance(m_points[i], m_points[i + 1], m_points[j], m_points[j + 1]) <= apart)
                return false;
    return true;
}

bool CMitredPipe::Build()
{
    if (!m_applies)
        return false;
    const size_t pieces = m_directions.size();
    std::vector<gp_Trsf> carries(pieces);
    for (size_t i = 1; i < pieces; ++i)
        carries[i] = Turn(m_points[i], m_directions[i - 1], m_directions[i]) *
                     Translation(gp_Vec(m_points[i - 1], m_points[i])) * carries[i - 1];
    // Pieces that meet only their neighbours, each in the same mitre section,
    // make the pipe's boundary as they stand: their sides are ruled between
    // the sections, and no boolean is needed.
    const bool apart = PiecesOnlyTouchTheirNeighbours();
    if (apart && BuildRuled(carries))
        return true;
    m_ruled = false;
    // Otherwise the pieces are made side by side (each reads only the
    // profile and its own planes) and united.
    m_pieces.clear();
    m_pieces.resize(pieces);
    std::atomic<bool> built{true};
    OSD_Parallel::For(0, static_cast<int>(pieces), [&](int i) {
        try {
            if (!BuildPiece(static_cast<size_t>(i), carries[static_cast<size_t>(i)], m_pieces[static_cast<size_t>(i)]))
                built = false;
        } catch (const Standard_Failure&) {
            built = false;
        }
    });
    if (!built)
        return false;
    TopTools_ListOfShape first, rest;
    first.Append(m_pieces.front().cutEnd->Shape());
    for (size_t i = 1; i < m_pieces.size(); ++i)
        rest.Append(m_pieces[i].cutEnd->Shape());
    m_fuse = std::make_unique<BRepAlgoAPI_Fuse>();
    m_fuse->SetRunParallel(Standard_False);
    // Neighbouring pieces meet in the same mitre section and no other two
    // come near: the union only glues the coinciding sections, without
    // intersecting the sides (a tenth of the full boolean's time).
    if (apart)
        m_fuse->SetGlue(BOPAlgo_GlueShift);
    m_fuse->SetArguments(first);
    m_fuse->SetTools(rest);
    m_fuse->Build();
    if (!m_fuse->IsDone() || m_fuse->HasErrors())
        return false;
    // One solid, or nothing.
    TopExp_Explorer solids(m_fuse->Shape(), TopAbs_SOLID);
    if (!solids.More())
        return false;
    m_result = solids.Current();
    solids.Next();
    return !solids.More();
}

bool CMitredPipe::BuildRuled(const std::vector<gp_Trsf>& carries)
{
    const size_t pieces = m_directions.size();
    m_profileEdges.Clear();
    m_profileVertices.Clear();
    TopExp::MapShapes(m_profile, TopAbs_EDGE, m_profileEdges);
    TopExp::MapShapes(m_profile, TopAbs_VERTEX, m_profileVertices);
    const double tol = PointTolerance(m_reach) * 1e3;
    // Section k is where piece k starts and piece k - 1 ends: the profile
    // carried to either and moved along it onto the plane between them (the
    // two agree in a mitre).
    BRep_Builder builder;
    // Each section's vertices and edges by profile vertex and edge, made
    // exactly: the images of the profile's points, lines and conics.
    std::vector<std::vector<TopoDS_Shape>> sectionVertices(pieces + 1), sectionEdges(pieces + 1);
    std::vector<gp_Pln> planes(pieces + 1);
    for (size_t k = 0; k <= pieces; ++k) {
        const size_t along = k == 0 ? 0 : k - 1;
        planes[k] = k == 0 ? m_start : k == pieces ? m_end : Mitre(m_points[k], m_directions[k - 1], m_directions[k]);
        gp_GTrsf map = ProjectionAlong(m_directions[along], planes[k]);
        map.Multiply(gp_GTrsf(carries[along]));
        for (int v = 1; v <= m_profileVertices.Extent(); ++v) {
            gp_XYZ at = BRep_Tool::Pnt(TopoDS::Vertex(m_profileVertices(v))).XYZ();
            map.Transforms(at);
            TopoDS_Vertex vertex;
            builder.MakeVertex(vertex, gp_Pnt(at), tol);
            sectionVertices[k].push_back(vertex);
        }
        for (int e = 1; e <= m_profileEdges.Extent(); ++e) {
            const TopoDS_Edge& profileEdge = TopoDS::Edge(m_profileEdges(e));
            double first, last;
            Handle(Geom_Curve) curve = AffineImage(profileEdge, map, first, last);
            if (curve.IsNull())
                return false;
            TopoDS_Vertex v1, v2;
            TopExp::Vertices(profileEdge, v1, v2);
            if (v1.IsNull() || v2.IsNull())
                return false;
            TopoDS_Edge edge;
            builder.MakeEdge(edge, curve, tol);
            builder.Add(edge, sectionVertices[k][static_cast<size_t>(m_profileVertices.FindIndex(v1) - 1)].Oriented(TopAbs_FORWARD));
            builder.Add(edge, sectionVertices[k][static_cast<size_t>(m_profileVertices.FindIndex(v2) - 1)].Oriented(TopAbs_REVERSED));
            builder.Range(edge, first, last);
            sectionEdges[k].push_back(edge);
        }
    }
    auto inSection = [&](size_t k, const TopoDS_Shape& s) -> TopoDS_Shape {
        if (const int e = m_profileEdges.FindIndex(s); e > 0)
            return sectionEdges[k][static_cast<size_t>(e - 1)];
        return sectionVertices[k][static_cast<size_t>(m_profileVertices.FindIndex(s) - 1)];
    };
    const int edges = m_profileEdges.Extent(), vertices = m_profileVertices.Extent();
    m_sides.assign(pieces, std::vector<TopoDS_Shape>(static_cast<size_t>(edges)));
    m_rulings.assign(pieces, std::vector<TopoDS_Shape>(static_cast<size_t>(vertices)));
    // The orientation of each profile edge in the profile's face.
    std::vector<TopAbs_Orientation> inProfile(static_cast<size_t>(edges) + 1, TopAbs_FORWARD);
    for (int e = 1; e <= edges; ++e)
        inProfile[static_cast<size_t>(e)] = OrientationIn(m_profile, m_profileEdges(e));
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (size_t i = 0; i < pieces; ++i) {
        const gp_Dir d(m_directions[i]);
        BRepBuilderAPI_Transform carried(m_profile, carries[i], Standard_True);
        if (!carried.IsDone())
            return false;
        // A profile vertex's ruling: the line along the piece from its point
        // on the carried profile, between the two sections.
        for (int v = 1; v <= vertices; ++v) {
            const gp_Pnt at = BRep_Tool::Pnt(TopoDS::Vertex(carried.ModifiedShape(m_profileVertices(v))));
            TopoDS_Vertex a = TopoDS::Vertex(inSection(i, m_profileVertices(v)));
            TopoDS_Vertex b = TopoDS::Vertex(inSection(i + 1, m_profileVertices(v)));
            const double from = gp_Vec(at, BRep_Tool::Pnt(a)).Dot(gp_Vec(d)),
                         to = gp_Vec(at, BRep_Tool::Pnt(b)).Dot(gp_Vec(d));
            if (to - from <= tol)
                return false;
            TopoDS_Edge ruling;
            builder.MakeEdge(ruling, new Geom_Line(at, d), tol);
            builder.Add(ruling, a.Oriented(TopAbs_FORWARD));
            builder.Add(ruling, b.Oriented(TopAbs_REVERSED));
            builder.Range(ruling, from, to);
            m_rulings[i][static_cast<size_t>(v - 1)] = ruling;
        }
        for (int e = 1; e <= edges; ++e) {
            const TopoDS_Edge& edge = TopoDS::Edge(m_profileEdges(e));
            const TopoDS_Edge onPiece = TopoDS::Edge(carried.ModifiedShape(edge));
            double first, last;
            Handle(Geom_Curve) curve = BRep_Tool::Curve(onPiece, first, last);
            if (curve.IsNull())
                return false;
            // The side is the prism's own surface: the carried profile's curve
            // drawn along the piece.
            Handle(Geom_SurfaceOfLinearExtrusion) surface = new Geom_SurfaceOfLinearExtrusion(curve, d);
            TopoDS_Face face;
            builder.MakeFace(face, surface, tol);
            const TopoDS_Edge from = TopoDS::Edge(inSection(i, edge)), to = TopoDS::Edge(inSection(i + 1, edge));
            for (const TopoDS_Edge& section : {from, to}) {
                double f, l;
                Handle(Geom_Curve) c = BRep_Tool::Curve(section, f, l);
                double reached = tol;
                Handle(Geom2d_Curve) pcurve =
                    c.IsNull() ? nullptr : GeomProjLib::Curve2d(c, f, l, surface, reached);
                if (pcurve.IsNull())
                    return false;
                builder.UpdateEdge(section, pcurve, face, tol);
            }
            TopoDS_Vertex v1, v2;
            TopExp::Vertices(edge, v1, v2);
            const TopoDS_Edge r1 = TopoDS::Edge(m_rulings[i][static_cast<size_t>(m_profileVertices.FindIndex(v1) - 1)]);
            const TopoDS_Edge r2 = TopoDS::Edge(m_rulings[i][static_cast<size_t>(m_profileVertices.FindIndex(v2) - 1)]);
            // The loop: the start section forward, the ruling at the curve's
            // end along the piece, the end section back, the ruling at its
            // start back down.
            if (r1.IsSame(r2))
                builder.UpdateEdge(r2, new Geom2d_Line(gp_Pnt2d(last, 0), gp_Dir2d(0, 1)),
                                   new Geom2d_Line(gp_Pnt2d(first, 0), gp_Dir2d(0, 1)), face, tol);
            else {
                builder.UpdateEdge(r2, new Geom2d_Line(gp_Pnt2d(last, 0), gp_Dir2d(0, 1)), face, tol);
                builder.UpdateEdge(r1, new Geom2d_Line(gp_Pnt2d(first, 0), gp_Dir2d(0, 1)), face, tol);
            }
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            builder.Add(wire, from.Oriented(TopAbs_FORWARD));
            builder.Add(wire, r2.Oriented(TopAbs_FORWARD));
            builder.Add(wire, to.Oriented(TopAbs_REVERSED));
            builder.Add(wire, r1.Oriented(TopAbs_REVERSED));
            builder.Add(face, wire);
            if (inProfile[static_cast<size_t>(e)] == TopAbs_REVERSED)
                face.Reverse();
            m_sides[i][static_cast<size_t>(e - 1)] = face;
            builder.Add(shell, face);
        }
    }
    // The two ends are the first and last sections' faces in their planes,
    // turned against the sides they close.
    for (size_t k : {size_t(0), pieces}) {
        // The profile's wires with the section's edges in their places.
        std::vector<TopoDS_Wire> wires;
        const TopoDS_Wire outer = BRepTools::OuterWire(m_profile);
        for (TopoDS_Iterator w(m_profile); w.More(); w.Next()) {
            if (w.Value().ShapeType() != TopAbs_WIRE)
                continue;
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            for (TopoDS_Iterator e(w.Value()); e.More(); e.Next())
                builder.Add(wire, inSection(k, e.Value()).Oriented(e.Value().Orientation()));
            if (w.Value().IsSame(outer))
                wires.insert(wires.begin(), wire);
            else
                wires.push_back(wire);
        }
        if (wires.empty())
            return false;
        BRepBuilderAPI_MakeFace cap(planes[k], wires.front(), Standard_True);
        for (size_t w = 1; w < wires.size() && cap.IsDone(); ++w)
            cap.Add(wires[w]);
        if (!cap.IsDone())
            return false;
        TopoDS_Face face = cap.Face();
        const TopoDS_Shape& side = m_sides[k == 0 ? 0 : pieces - 1][0];
        const TopoDS_Shape sectionEdge = inSection(k, m_profileEdges(1));
        if (OrientationIn(face, sectionEdge) == OrientationIn(side, sectionEdge))
            face.Reverse();
        builder.Add(shell, face);
    }
    // Every edge's curves agree within its tolerance.
    BRepLib::SameParameter(shell, tol);
    shell.Closed(Standard_True);
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    BRepLib::OrientClosedSolid(solid);
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props);
    if (!(props.Mass() > 0) || !BRepCheck_Analyzer(solid).IsValid())
        return false;
    m_result = solid;
    m_ruled = true;
    return true;
}

void CMitredPipe::PieceGenerated(size_t i, const TopoDS_Shape& input, TopTools_ListOfShape& out) const
{
    if (m_ruled) {
        // A ruled pipe's sides and rulings are in the result as they were made.
        if (const int e = m_profileEdges.FindIndex(input); e > 0)
            out.Append(m_sides[i][static_cast<size_t>(e - 1)]);
        else if (const int v = m_profileVertices.FindIndex(input); v > 0)
            out.Append(m_rulings[i][static_cast<size_t>(v - 1)]);
        else if (input.IsSame(m_profile))
            out.Append(m_result);
        return;
    }
    const Piece& piece = m_pieces[i];
    TopTools_ListOfShape swept;
    const TopTools_ListOfShape& placed = piece.placed->Modified(input);
    for (TopTools_ListIteratorOfListOfShape it(placed); it.More(); it.Next())
        AppendList(swept, piece.prism->Generated(it.Value()));
    const ImageFunction images =
        ChainImages(ChainImages(ImagesOf(*piece.cutStart), ImagesOf(*piece.cutEnd)), ImagesOf(*m_fuse));
    for (TopTools_ListIteratorOfListOfShape it(swept); it.More(); it.Next())
        images(it.Value(), out);
}

void CMitredPipe::Generated(const TopoDS_Shape& input, TopTools_ListOfShape& out) const
{
    const size_t pieces = m_ruled ? m_sides.size() : m_pieces.size();
    if ((!m_ruled && !m_fuse) || pieces != m_spineEdges.size())
        return;
    try {
        const auto spine = std::find_if(m_spineEdges.begin(), m_spineEdges.end(),
                                        [&](const TopoDS_Shape& s) { return s.IsSame(input); });
        if (spine != m_spineEdges.end()) {
            // A piece of the spine: the sides of its piece.
            TopTools_IndexedMapOfShape edges;
            TopExp::MapShapes(m_profile, TopAbs_EDGE, edges);
            for (int e = 1; e <= edges.Extent(); ++e)
                PieceGenerated(static_cast<size_t>(spine - m_spineEdges.begin()), edges(e), out);
            return;
        }
        for (size_t i = 0; i < pieces; ++i)
            PieceGenerated(i, input, out);
    } catch (const Standard_Failure&) {
    }
}

} // namespace brixel
