/*
 * Answers geometric and topological questions about the faces, edges and vertices of a body by
 * handing each entity's shape to Open CASCADE. Methods fetch the shape inside Query, and simple
 * tests such as IsMidPoint build on the other methods. Parameters seen by callers are fractions of
 * the entity's own range, with 0 and 1 at its ends, and are converted on the way in and out.
 * Neighbouring entities are looked up in the body's topology and returned as new handles on the
 * same body. The anchor at the end holds a reference on a body and makes handles from positions in
 * the topology it was given.
 */
#include "BrixelEntity.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GProp_GProps.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt2d.hxx>

#include "Guard.h"
#include "OccConvert.h"

namespace brixel {

namespace {

// An empty shape gives false and leaves low and high untouched.
bool BoxOf(const TopoDS_Shape& s, CPos3D& low, CPos3D& high)
{
    Bnd_Box box;
    // The two flags turn off the use of a stored mesh and the widening by shape tolerances, so the
    // box follows the exact geometry.
    BRepBndLib::AddOptimal(s, box, false, false);
    if (box.IsVoid())
        return false;
    // Get would otherwise enlarge the box by the gap on every side.
    box.SetGap(0.0);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    low = CPos3D(x0, y0, z0);
    high = CPos3D(x1, y1, z1);
    return true;
}

// The face's parameter range.
struct UVRange {
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // These are the bounds of the trimmed face, so they are finite even where the surface below,
    // such as a plane, is not.
    explicit UVRange(const TopoDS_Face& f) { BRepTools::UVBounds(f, u0, u1, v0, v1); }
    // With u0 = 2 and u1 = 6, U(0.25) gives 3 and NU(3) gives 0.25 back. Values outside 0 to 1 are
    // not clamped and lead beyond the face's range.
    double U(double nu) const { return u0 + nu * (u1 - u0); }
    double V(double nv) const { return v0 + nv * (v1 - v0); }
    // A range of no width maps to 0, which avoids a division by zero.
    double NU(double u) const { return u1 > u0 ? (u - u0) / (u1 - u0) : 0.0; }
    double NV(double v) const { return v1 > v0 ? (v - v0) / (v1 - v0) : 0.0; }
};

// Parameters on the face's surface of the point nearest to p.
gp_Pnt2d ProjectOnFace(const TopoDS_Face& face, const gp_Pnt& p)
{
    // The surface is taken without the face's trimming, so the result may lie in a hole or beyond
    // the outline. Callers that care must classify it afterwards.
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    ShapeAnalysis_Surface analysis(surface);
    return analysis.ValueOfUV(p, kModelingTolerance);
}

// Gives the normal on the face's outer side at surface parameters, not at fractions. It fails
// where the surface has no normal, and then leaves the output as it was.
bool NormalAt(const TopoDS_Face& face, double u, double v, gp_Dir& normal)
{
    BRepAdaptor_Surface surface(face);
    BRepLProp_SLProps props(surface, u, v, 1, kModelingTolerance);
    if (!props.IsNormalDefined())
        return false;
    normal = props.Normal();
    // The properties know just the surface; a reversed face looks the other way, so the normal is
    // turned to match.
    if (face.Orientation() == TopAbs_REVERSED)
        normal.Reverse();
    return true;
}

bool IsPlanarFaceShape(const TopoDS_Face& face)
{
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull())
        return false;
    // The geometry is tested, not the surface type: a spline surface that is flat within the
    // tolerance counts as planar too.
    GeomLib_IsPlanarSurface test(surface, kModelingTolerance);
    return test.IsPlanar();
}

// Entities of `kind` inside `sub`, in the body's order.
template <class EntityT, class Out>
int CollectInBodyOrder(CBrixelBody* body, const TopoDS_Shape& sub, int kind, std::vector<Out*>& out)
{
    const BodyTopology& t = body->Topology();
    // The map holds a shape once whatever its orientation, so a seam edge used twice by a face is
    // taken once. Its indices start at 1, while the body's positions start at 0.
    TopTools_IndexedMapOfShape local;
    TopExp::MapShapes(sub, ShapeTypeOf(kind), local);
    std::vector<int> indices;
    for (int i = 1; i <= local.Extent(); ++i) {
        int idx = t.IndexOf(kind, local(i));
        if (idx >= 0)
            indices.push_back(idx);
    }
    // Sorting by position makes the result independent of how the sub-shape is traversed:
    // positions 7, 2, 7 come out as 2, 7.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // The handles are appended, so what the vector held before stays, and the returned count
    // covers the new ones alone.
    for (int idx : indices)
        out.push_back(new EntityT(body, t.Entity(kind, idx)));
    return static_cast<int>(indices.size());
}

} // namespace

// ---- faces -------------------------------------------------------------------

TopoDS_Face CBrixelFace::Face() const
{
    return TopoDS::Face(Shape());
}

bool CBrixelFace::IsSame(const IFace* other) const
{
    const CBrixelFace* o = From(other);
    return SameEntity(o);
}

bool CBrixelFace::IsPlanar() const
{
    return Query(L"IFace::IsPlanar", false, [&] { return IsPlanarFaceShape(Face()); });
}

bool CBrixelFace::GetPlane(CPos3D& root, CVec3D& normal) const
{
    return Query(L"IFace::GetPlane", false, [&] {
        TopoDS_Face f = Face();
        if (!IsPlanarFaceShape(f))
            return false;
        // The root is the area's centroid, so it depends on the outline and may lie in a hole. It
        // is projected and evaluated again below so that it sits on the surface itself, at the
        // very place where the normal is taken.
        GProp_GProps props;
        BRepGProp::SurfaceProperties(f, props);
        gp_Pnt c = props.CentreOfMass();
        gp_Pnt2d uv = ProjectOnFace(f, c);
        gp_Dir n;
        if (!NormalAt(f, uv.X(), uv.Y(), n))
            return false;
        BRepAdaptor_Surface s(f);
        root = ToPos(s.Value(uv.X(), uv.Y()));
        normal = ToVec3D(n);
        return true;
    });
}

bool CBrixelFace::GetCenter(CPos3D& center) const
{
    return Query(L"IFace::GetCenter", false, [&] {
        TopoDS_Face f = Face();
        // On a curved face the centroid would generally lie off the surface, so such faces have no
        // center here.
        if (!IsPlanarFaceShape(f))
            return false;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(f, props);
        center = ToPos(props.CentreOfMass());
        return true;
    });
}

bool CBrixelFace::IsCenterPoint(const CPos3D& point) const
{
    CPos3D c;
    return GetCenter(c) && c.DistanceTo(point) <= kModelingTolerance;
}

bool CBrixelFace::GetPointAtParameters(double u, double v, CPos3D& point) const
{
    return Query(L"IFace::GetPointAtParameters", false, [&] {
        TopoDS_Face f = Face();
        UVRange r(f);
        BRepAdaptor_Surface s(f);
        // A point inside the range can still fall in a hole or outside the outline, because the
        // range is just the rectangle around the face in parameter space.
        point = ToPos(s.Value(r.U(u), r.V(v)));
        return true;
    });
}

bool CBrixelFace::GetParametersAtPoint(const CPos3D& point, double& u, double& v) const
{
    return Query(L"IFace::GetParametersAtPoint", false, [&] {
        TopoDS_Face f = Face();
        UVRange r(f);
        // A point off the surface is accepted: the result then belongs to its projection, and the
        // method still returns true. Use ClassifyPoint to learn whether the point lies on the
        // face.
        gp_Pnt2d uv = ProjectOnFace(f, ToPnt(point));
        u = r.NU(uv.X());
        v = r.NV(uv.Y());
        return true;
    });
}

bool CBrixelFace::GetNormalAtPoint(const CPos3D& point, CVec3D& normal) const
{
    return Query(L"IFace::GetNormalAtPoint", false, [&] {
        TopoDS_Face f = Face();
        gp_Pnt2d uv = ProjectOnFace(f, ToPnt(point));
        gp_Dir n;
        if (!NormalAt(f, uv.X(), uv.Y(), n))
            return false;
        normal = ToVec3D(n);
        return true;
    });
}

bool CBrixelFace::GetClosestPoint(const CPos3D& point, CPos3D& closest, double& u, double& v) const
{
    return Query(L"IFace::GetClosestPoint", false, [&] {
        TopoDS_Face f = Face();
        // The distance is measured to the trimmed face, unlike ProjectOnFace, so a point beside
        // the face gets a point on its boundary. When several points are equally near, the first
        // solution is used.
        BRepExtrema_DistShapeShape dist(f, BRepBuilderAPI_MakeVertex(ToPnt(point)).Vertex());
        if (!dist.IsDone() || dist.NbSolution() < 1)
            return false;
        closest = ToPos(dist.PointOnShape1(1));
        UVRange r(f);
        double pu = 0, pv = 0;
        // Surface parameters can be asked for just when the nearest point lies inside the face. If
        // it lies on an edge or vertex, they are found by projecting that point.
        if (dist.SupportTypeShape1(1) == BRepExtrema_IsInFace) {
            dist.ParOnFaceS1(1, pu, pv);
        } else {
            gp_Pnt2d uv = ProjectOnFace(f, dist.PointOnShape1(1));
            pu = uv.X();
            pv = uv.Y();
        }
        u = r.NU(pu);
        v = r.NV(pv);
        return true;
    });
}

int CBrixelFace::ClassifyPoint(const CPos3D& point) const
{
    return Query(L"IFace::ClassifyPoint", static_cast<int>(kOutside), [&]() -> int {
        TopoDS_Face f = Face();
        gp_Pnt p = ToPnt(point);
        gp_Pnt2d uv = ProjectOnFace(f, p);
        BRepAdaptor_Surface s(f);
        // This must come before the classification, which sees just the parameters: a point 5
        // above the middle of a flat face projects well inside the outline, yet is outside.
        if (s.Value(uv.X(), uv.Y()).Distance(p) > kModelingTolerance)
            return kOutside;
        BRepTopAdaptor_FClass2d classifier(f, kModelingTolerance);
        TopAbs_State state = classifier.Perform(uv);
        if (state == TopAbs_IN)
            return kInside;
        if (state == TopAbs_ON)
            return kOnBoundary;
        return kOutside;
    });
}

bool CBrixelFace::GetBoundingBox(CPos3D& low, CPos3D& high) const
{
    return Query(L"IFace::GetBoundingBox", false, [&] { return BoxOf(Shape(), low, high); });
}

double CBrixelFace::GetArea() const
{
    return Query(L"IFace::GetArea", 0.0, [&] {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(Shape(), props);
        return props.Mass();
    });
}

bool CBrixelFace::GetProperties(double accuracy, double& area, double& perimeter, bool& flag,
                                CVec3D& direction) const
{
    return Query(L"IFace::GetProperties", false, [&] {
        TopoDS_Face f = Face();
        // An accuracy of zero or less selects 1e-6.
        const double eps = accuracy > 0 ? accuracy : 1e-6;
        GProp_GProps surface;
        BRepGProp::SurfaceProperties(f, surface, eps);
        area = surface.Mass();
        GProp_GProps linear;
        // Adds up the lengths of the face's edges, holes included: a 10 by 10 square with a 2 by 2
        // square hole gives 40 + 8 = 48.
        BRepGProp::LinearProperties(f, linear);
        perimeter = linear.Mass();
        flag = IsPlanarFaceShape(f);
        gp_Pnt2d uv = ProjectOnFace(f, surface.CentreOfMass());
        gp_Dir n;
        // Where the normal is undefined the direction becomes the zero vector and the call still
        // succeeds. Curved faces are accepted too, with the normal taken near their centroid.
        direction = NormalAt(f, uv.X(), uv.Y(), n) ? ToVec3D(n) : CVec3D(0, 0, 0);
        return true;
    });
}

int CBrixelFace::GetEdges(std::vector<IEditableEdge*>& edges) const
{
    return Query(L"IFace::GetEdges", 0,
                   [&] { return CollectInBodyOrder<CBrixelEdge>(m_body, Shape(), kEdgeKind, edges); });
}

int CBrixelFace::GetVertices(std::vector<IEditableVertex*>& vertices) const
{
    return Query(L"IFace::GetVertices", 0,
                   [&] { return CollectInBodyOrder<CBrixelVertex>(m_body, Shape(), kVertexKind, vertices); });
}

bool CBrixelFace::GetLoops(std::vector<std::vector<IEditableEdge*>>& outerLoops,
                           std::vector<std::vector<IEditableEdge*>>& innerLoops) const
{
    return Query(L"IFace::GetLoops", false, [&] {
        TopoDS_Face f = Face();
        // The outer wire is determined once and the others are compared with it by IsSame, which
        // ignores orientation.
        TopoDS_Wire outer = BRepTools::OuterWire(f);
        const BodyTopology& t = m_body->Topology();
        for (TopExp_Explorer w(f, TopAbs_WIRE); w.More(); w.Next()) {
            const TopoDS_Wire& wire = TopoDS::Wire(w.Current());
            std::vector<IEditableEdge*> loop;
            // This explorer follows the connections between edges, so a loop lists them in walking
            // order rather than in the body's order. A seam edge can therefore appear twice in one
            // loop.
            for (BRepTools_WireExplorer e(wire, f); e.More(); e.Next()) {
                if (t.IndexOf(kEdgeKind, e.Current()) >= 0)
                    loop.push_back(new CBrixelEdge(m_body, e.Current()));
            }
            if (wire.IsSame(outer))
                outerLoops.push_back(std::move(loop));
            else
                innerLoops.push_back(std::move(loop));
        }
        return true;
    });
}

int CBrixelFace::GetIsolines(int mode, int numU, int numV, std::vector<std::vector<CPos3D>>& polylines,
                             bool) const
{
    return Query(L"IFace::GetIsolines", 0, [&] {
        TopoDS_Face f = Face();
        // Planar faces get no isolines unless the mode is 3.
        if (mode != 3 && IsPlanarFaceShape(f))
            return 0;
        UVRange r(f);
        BRepAdaptor_Surface s(f);
        // Built once and shared by all the lines, since it prepares the face's whole outline.
        BRepTopAdaptor_FClass2d classifier(f, kModelingTolerance);
        const int samples = 48;
        int added = 0;
        // Follows one line at a fixed surface parameter through 49 samples and cuts it where it
        // leaves the face. If samples 10 to 20 fall in a hole, the result is two polylines, from
        // samples 0 to 9 and 21 to 48. Samples on the boundary are kept; a run of a single point
        // is dropped.
        auto trace = [&](bool constantU, double fixed) {
            std::vector<CPos3D> run;
            for (int i = 0; i <= samples; ++i) {
                double w = static_cast<double>(i) / samples;
                double u = constantU ? fixed : r.U(w);
                double v = constantU ? r.V(w) : fixed;
                TopAbs_State state = classifier.Perform(gp_Pnt2d(u, v));
                if (state == TopAbs_OUT) {
                    if (run.size() >= 2) {
                        polylines.push_back(run);
                        ++added;
                    }
                    run.clear();
                    continue;
                }
                run.push_back(ToPos(s.Value(u, v)));
            }
            // A line still inside the face at its last sample has not been stored by the loop.
            if (run.size() >= 2) {
                polylines.push_back(run);
                ++added;
            }
        };
        // Dividing by numU + 1 keeps the lines off the range's borders: three lines lie at 0.25,
        // 0.5 and 0.75. Negative counts give none.
        for (int i = 1; i <= std::max(0, numU); ++i)
            trace(true, r.U(static_cast<double>(i) / (numU + 1)));
        for (int i = 1; i <= std::max(0, numV); ++i)
            trace(false, r.V(static_cast<double>(i) / (numV + 1)));
        // Counts polylines, which may be more or fewer than the lines asked for.
        return added;
    });
}

// ---- edges -------------------------------------------------------------------

TopoDS_Edge CBrixelEdge::Edge() const
{
    // Neighbouring faces use a shared edge in opposite senses. Dropping the orientation makes the
    // edge's direction, and with it the meaning of a parameter, the same whichever face the handle
    // came from.
    return TopoDS::Edge(Shape().Oriented(TopAbs_FORWARD));
}

bool CBrixelEdge::IsSame(const IEdge* other) const
{
    const CBrixelEdge* o = From(other);
    return SameEntity(o);
}

int CBrixelEdge::GetKind() const
{
    return Query(L"IEdge::GetKind", static_cast<int>(kUnknown), [&]() -> int {
        // A degenerated edge, such as the one at a sphere's pole, has no 3D curve to ask for a
        // type.
        if (BRep_Tool::Degenerated(Edge()))
            return kUnknown;
        BRepAdaptor_Curve c(Edge());
        switch (c.GetType()) {
        case GeomAbs_Line:
            return kStraight;
        case GeomAbs_Circle:
            return kCircular;
        default:
            return kOtherCurve;
        }
    });
}

double CBrixelEdge::GetLength() const
{
    return Query(L"IEdge::GetLength", 0.0, [&] {
        BRepAdaptor_Curve c(Edge());
        return GCPnts_AbscissaPoint::Length(c);
    });
}

bool CBrixelEdge::GetPointAtParameter(double t, CPos3D& point) const
{
    return Query(L"IEdge::GetPointAtParameter", false, [&] {
        BRepAdaptor_Curve c(Edge());
        // A range from 2 to 6 and t = 0.25 give 3. t is not clamped, and equal steps in t are
        // equal lengths just on curves of even speed.
        double p = c.FirstParameter() + t * (c.LastParameter() - c.FirstParameter());
        point = ToPos(c.Value(p));
        return true;
    });
}

bool CBrixelEdge::GetParameterAtPoint(const CPos3D& point, double& t) const
{
    return Query(L"IEdge::GetParameterAtPoint", false, [&] {
        BRepAdaptor_Curve c(Edge());
        gp_Pnt proj;
        double param = 0;
        ShapeAnalysis_Curve().Project(c, ToPnt(point), kModelingTolerance, proj, param);
        double range = c.LastParameter() - c.FirstParameter();
        // The inverse of GetPointAtParameter for points on the edge; any other point gets the
        // parameter of its projection. An empty range gives 0.
        t = range > 0 ? (param - c.FirstParameter()) / range : 0.0;
        return true;
    });
}

bool CBrixelEdge::GetClosestPoint(const CPos3D& point, CPos3D& closest) const
{
    return Query(L"IEdge::GetClosestPoint", false, [&] {
        BRepAdaptor_Curve c(Edge());
        gp_Pnt proj;
        double param = 0;
        ShapeAnalysis_Curve().Project(c, ToPnt(point), kModelingTolerance, proj, param);
        // The projection onto a line is onto the whole line: a foot beyond
        // the edge's ends is replaced by the nearest point of the edge itself.
        if (param < c.FirstParameter() - Precision::PConfusion() ||
            param > c.LastParameter() + Precision::PConfusion()) {
            BRepExtrema_DistShapeShape nearest(BRepBuilderAPI_MakeVertex(ToPnt(point)).Vertex(), Edge());
            if (!nearest.IsDone() || nearest.NbSolution() < 1)
                return false;
            // The edge was passed as the second shape, so its point is the one on shape 2.
            proj = nearest.PointOnShape2(1);
        }
        closest = ToPos(proj);
        return true;
    });
}

bool CBrixelEdge::IsMidPoint(const CPos3D& point) const
{
    CPos3D mid;
    // The middle is the one by parameter, which on a spline may differ from the middle by length.
    return GetPointAtParameter(0.5, mid) && mid.DistanceTo(point) <= kModelingTolerance;
}

bool CBrixelEdge::GetArcCenter(CPos3D& center) const
{
    return Query(L"IEdge::GetArcCenter", false, [&] {
        BRepAdaptor_Curve c(Edge());
        // Arcs count as circles here, but a spline that merely runs along a circle does not.
        if (c.GetType() != GeomAbs_Circle)
            return false;
        center = ToPos(c.Circle().Location());
        return true;
    });
}

int CBrixelEdge::ClassifyPoint(const CPos3D& point) const
{
    return Query(L"IEdge::ClassifyPoint", static_cast<int>(kOff), [&]() -> int {
        CPos3D closest;
        // Being on the curve is checked first, so a vertex with a large tolerance cannot pull in
        // points that lie off the edge.
        if (!GetClosestPoint(point, closest) || closest.DistanceTo(point) > kModelingTolerance)
            return kOff;
        TopoDS_Vertex v1, v2;
        TopExp::Vertices(Edge(), v1, v2);
        // The vertex's own tolerance widens its reach: with 0.01, a point on the edge 0.005 from
        // the end counts as the end, not the interior.
        for (const TopoDS_Vertex& v : {v1, v2})
            if (!v.IsNull() && ToPos(BRep_Tool::Pnt(v)).DistanceTo(point) <=
                                   std::max(kModelingTolerance, BRep_Tool::Tolerance(v)))
                return kOnEnd;
        return kOnInterior;
    });
}

bool CBrixelEdge::GetBoundingBox(CPos3D& low, CPos3D& high) const
{
    return Query(L"IEdge::GetBoundingBox", false, [&] { return BoxOf(Shape(), low, high); });
}

int CBrixelEdge::GetVertices(std::vector<IEditableVertex*>& vertices) const
{
    return Query(L"IEdge::GetVertices", 0, [&] {
        TopoDS_Vertex v1, v2;
        TopExp::Vertices(Edge(), v1, v2);
        int n = 0;
        if (!v1.IsNull()) {
            vertices.push_back(new CBrixelVertex(m_body, v1));
            ++n;
        }
        // A closed edge, such as a full circle, has the same vertex at both ends; it is returned
        // once and the count is 1.
        if (!v2.IsNull() && !v2.IsSame(v1)) {
            vertices.push_back(new CBrixelVertex(m_body, v2));
            ++n;
        }
        return n;
    });
}

int CBrixelEdge::GetFaces(std::vector<IEditableFace*>& faces) const
{
    return Query(L"IEdge::GetFaces", 0, [&] {
        const BodyTopology& t = m_body->Topology();
        int n = 0;
        // The neighbours come from the body's topology, because an edge's shape does not know the
        // faces that use it.
        for (int i : t.FacesOfEdge(Index())) {
            faces.push_back(new CBrixelFace(m_body, t.Entity(kFaceKind, i)));
            ++n;
        }
        return n;
    });
}

namespace {
bool SampleCurve(const TopoDS_Edge& edge, double angle, double deflection, std::vector<CPos3D>& points)
{
    // Unlike the methods that collect handles, this replaces the caller's points, and does so even
    // when it then fails.
    points.clear();
    if (BRep_Tool::Degenerated(edge))
        return false;
    BRepAdaptor_Curve c(edge);
    // The angle is in radians. Points are placed so that both the turn between them and the
    // distance from chord to curve stay within their limits; a straight edge needs just its two
    // ends.
    GCPnts_TangentialDeflection sampler(c, angle, deflection, 2);
    for (int i = 1; i <= sampler.NbPoints(); ++i)
        points.push_back(ToPos(sampler.Value(i)));
    return points.size() >= 2;
}
} // namespace

bool CBrixelEdge::Tessellate(int, std::vector<CPos3D>& points, double angleDegrees) const
{
    return Query(L"IEdge::Tessellate", false, [&] {
        // Zero or a negative angle selects 15 degrees, about 0.262 radians.
        double angle = (angleDegrees > 0 ? angleDegrees : 15.0) * constants::PI / 180.0;
        double length = GetLength();
        // The allowed deviation grows with the edge: a length of 200 gives 0.2. The modeling
        // tolerance is the lower limit, so tiny edges do not ask for needless precision.
        return SampleCurve(Edge(), angle, std::max(length * 1e-3, kModelingTolerance), points);
    });
}

bool CBrixelEdge::Facet(std::vector<CPos3D>& points, double surfaceTolerance, double normalTolerance) const
{
    return Query(L"IEdge::Facet", false, [&] {
        double angle = (normalTolerance > 0 ? normalTolerance : 15.0) * constants::PI / 180.0;
        // A tolerance from the caller is used as given, without the lower limit that applies to
        // the derived one.
        double deflection = surfaceTolerance > 0 ? surfaceTolerance : std::max(GetLength() * 1e-3, kModelingTolerance);
        return SampleCurve(Edge(), angle, deflection, points);
    });
}

// ---- vertices ----------------------------------------------------------------

TopoDS_Vertex CBrixelVertex::Vertex() const
{
    return TopoDS::Vertex(Shape());
}

bool CBrixelVertex::IsSame(const IVertex* other) const
{
    const CBrixelVertex* o = From(other);
    return SameEntity(o);
}

CPos3D CBrixelVertex::GetPosition() const
{
    return Query(L"IVertex::GetPosition", CPos3D(), [&] { return ToPos(BRep_Tool::Pnt(Vertex())); });
}

double CBrixelVertex::GetTolerance() const
{
    // A vertex may carry a tolerance finer than the modeling tolerance; the larger of the two is
    // reported, and IsAtPoint relies on it.
    return Query(L"IVertex::GetTolerance", kModelingTolerance,
                   [&] { return std::max(kModelingTolerance, BRep_Tool::Tolerance(Vertex())); });
}

bool CBrixelVertex::IsAtPoint(const CPos3D& point) const
{
    // Existence is tested first, since GetPosition has a default to fall back on that could happen
    // to match the point.
    return Exists() && GetPosition().DistanceTo(point) <= GetTolerance();
}

int CBrixelVertex::GetEdges(std::vector<IEditableEdge*>& edges) const
{
    return Query(L"IVertex::GetEdges", 0, [&] {
        const BodyTopology& t = m_body->Topology();
        int n = 0;
        // As with an edge's faces, the vertex's shape does not know its edges, so the topology
        // supplies their positions.
        for (int i : t.EdgesOfVertex(Index())) {
            edges.push_back(new CBrixelEdge(m_body, t.Entity(kEdgeKind, i)));
            ++n;
        }
        return n;
    });
}

// ---- anchors -----------------------------------------------------------------

CBrixelEntityAnchor::CBrixelEntityAnchor(CBrixelBody* body, LineagePtr lineage, TopologyPtr topology)
    : m_body(body), m_lineage(std::move(lineage)), m_topology(std::move(topology))
{
    // Keeps the body object allocated while the anchor lives, though its content may still change
    // or be emptied. The body must not be null.
    m_body->AddRef();
}

CBrixelEntityAnchor::~CBrixelEntityAnchor()
{
    // Gives back the reference taken in the constructor; it may be the last one, so the body is
    // not touched afterwards.
    m_body->ReleaseRef();
}

// Positions run from 0 to Count - 1 for the kind; any other position, or an anchor without a
// topology, gives null.
template <class Entity>
Entity* CBrixelEntityAnchor::Make(int kind, int position) const
{
    if (!m_topology || position < 0 || position >= m_topology->Count(kind))
        return nullptr;
    // The shape is read from the anchor's topology rather than the body's current one, so a
    // position keeps its meaning after the body has changed. The lineage goes along to tell the
    // handle which state the position belongs to.
    return new Entity(m_body, m_lineage, m_topology->Entity(kind, position), position);
}

IEditableFace* CBrixelEntityAnchor::MakeFace(int position) const
{
    return Make<CBrixelFace>(kFaceKind, position);
}

IEditableEdge* CBrixelEntityAnchor::MakeEdge(int position) const
{
    return Make<CBrixelEdge>(kEdgeKind, position);
}

IEditableVertex* CBrixelEntityAnchor::MakeVertex(int position) const
{
    return Make<CBrixelVertex>(kVertexKind, position);
}

} // namespace brixel
