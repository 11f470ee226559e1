// The kernel's interrogation queries: where points lie, closest points,
// properties, boxes, clearances and the relations of bodies and faces.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "FaceOverlap.h"
#include "Guard.h"
#include "OccConvert.h"

namespace brixel {

namespace {

// Answers geometric questions about bodies, faces and edges without changing their geometry. A
// query first turns its handles into shapes through QShapeOf, QFaceOf or QEdgeOf; a handle that is
// null, gone or on a dead body usually ends it with the negative answer: false, outside, apart or
// -1. The shape then goes to the Q helpers, which measure distance, classify points or run
// booleans. QDistance underlies much of this and reports failure as -1, so callers test for d >= 0
// before comparing with this tolerance. List outputs are appended to, not cleared first.
constexpr double kQTol = kModelingTolerance;

// Gives a pointer to the shape the body itself hands out, not to a copy, so use it at once and do
// not keep it across a change to that body. Null is the signal for an unusable handle, and callers
// must test for it before dereferencing.
const TopoDS_Shape* QShapeOf(IBody* body)
{
    CBrixelBody* b = CBrixelBody::LiveFrom(body);
    return b ? &b->Shape() : nullptr;
}

// The order of the tests matters: the cast result must be non-null before Exists, and the face
// must exist before its body is asked whether it is alive. On false, out is left as the caller had
// it.
bool QFaceOf(const IFace* face, TopoDS_Face& out)
{
    const CBrixelFace* f = CBrixelFace::From(face);
    if (!f || !f->Exists() || !f->Body()->IsAlive())
        return false;
    out = f->Face();
    return true;
}

// Keeps the same contract as QFaceOf: false for a handle that cannot be used, with out untouched.
// Callers rely on this to chain it with && ahead of calls on the raw edge pointer, which may be
// null.
bool QEdgeOf(const IEdge* edge, TopoDS_Edge& out)
{
    const CBrixelEdge* e = CBrixelEdge::From(edge);
    if (!e || !e->Exists() || !e->Body()->IsAlive())
        return false;
    out = e->Edge();
    return true;
}

// Smallest distance between two shapes; -1 when it cannot be found.
double QDistance(const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    // A real distance cannot be negative, so -1 is free to mean failure. Comparing the result with
    // a tolerance alone would let a failed measurement pass as contact, which is why the callers
    // also check d >= 0.
    return Guarded(L"Distance", -1.0, [&] {
        BRepExtrema_DistShapeShape dist(a, b);
        return dist.IsDone() && dist.NbSolution() > 0 ? dist.Value() : -1.0;
    });
}

// Wraps the point in a vertex so that it can go through the shape to shape measurement, with the
// same -1 on failure. For a solid the distance is also 0 when the point is inside, so a zero alone
// does not tell the boundary from the interior.
double QDistance(const TopoDS_Shape& shape, const gp_Pnt& point)
{
    return QDistance(shape, BRepBuilderAPI_MakeVertex(point).Vertex());
}

// The integrated mass takes its sign from the orientation of the faces, so a reversed solid comes
// out negative. Taking the absolute value lets callers compare volumes and use them as divisors
// without caring about orientation.
double QVolumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return std::fabs(props.Mass());
}

double QAreaOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

// Looks for a solid at any depth, so a compound that holds at least one solid counts as solid.
// This test decides whether the other helpers compare volumes or fall back on distance and area.
bool QIsSolidShape(const TopoDS_Shape& shape)
{
    return TopExp_Explorer(shape, TopAbs_SOLID).More();
}

// Where a point lies with respect to a body: solids by classification,
// sheets and wires by distance (on them or outside).
int QClassify(const TopoDS_Shape& shape, const gp_Pnt& point)
{
    if (QIsSolidShape(shape)) {
        // A solid needs the classifier because distance cannot separate inside from on: both give
        // 0. Points within kQTol of a face count as on the boundary, and an undetermined state
        // falls to the default and is reported as outside.
        BRepClass3d_SolidClassifier classifier(shape, point, kQTol);
        switch (classifier.State()) {
        case TopAbs_IN:
            return INativeKernel::kPointInside;
        case TopAbs_ON:
            return INativeKernel::kPointOnBoundary;
        default:
            return INativeKernel::kPointOutside;
        }
    }
    // Without a solid there is no interior, so kPointInside cannot come from this branch. A failed
    // measurement gives -1 and ends up as outside.
    const double d = QDistance(shape, point);
    return d >= 0 && d <= kQTol ? INativeKernel::kPointOnBoundary : INativeKernel::kPointOutside;
}

// A point well inside the face: the centre of its largest facet.
bool QInteriorPoint(const TopoDS_Face& face, gp_Pnt& point)
{
    // The triangulation is stored in the face's local frame, and loc receives the placement that
    // takes it to model space. The nodes read below are therefore local until the chosen centre is
    // transformed.
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) {
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        const double size = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
        // Constructing the mesher runs it and leaves the triangulation on the shape, so it is
        // found by the lookup that follows and by later calls. The deflection is a hundredth of
        // the box diagonal, for example 0.5 for a diagonal of 50, and never below kQTol, which
        // keeps tiny faces from asking for a zero deflection.
        BRepMesh_IncrementalMesh mesher(face, std::max(size * 0.01, kQTol), false, 0.5, false);
        tri = BRep_Tool::Triangulation(face, loc);
    }
    if (tri.IsNull() || tri->NbTriangles() == 0)
        return false;
    double best = -1;
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
        int n1 = 0, n2 = 0, n3 = 0;
        tri->Triangle(i).Get(n1, n2, n3);
        const gp_Pnt a = tri->Node(n1), b = tri->Node(n2), c = tri->Node(n3);
        // The cross product's length is twice the triangle's area. The factor is left in since the
        // values are only compared with each other and, at the end, with zero.
        const double area = gp_Vec(a, b).Crossed(gp_Vec(a, c)).Magnitude();
        if (area > best) {
            best = area;
            // The mean of three corners lies strictly inside a triangle that has area, which keeps
            // the point off the face's edges. The largest facet gives the widest margin, so a
            // later classification is less likely to be confused by a neighbouring edge.
            point = gp_Pnt((a.XYZ() + b.XYZ() + c.XYZ()) / 3.0).Transformed(loc.Transformation());
        }
    }
    // The facet lies within the meshing deflection of the face: take the
    // face's own point nearest to it.
    BRepExtrema_DistShapeShape dist(face, BRepBuilderAPI_MakeVertex(point).Vertex());
    if (dist.IsDone() && dist.NbSolution() > 0)
        point = dist.PointOnShape1(1);
    // If every facet has collapsed to zero area, best ends at 0 and the point is refused, although
    // point has been written by then. Callers must go by the return value.
    return best > 0;
}

// Whether one solid holds all of another: nothing of the candidate is left
// outside the container.
bool QHolds(const TopoDS_Shape& container, const TopoDS_Shape& candidate)
{
    // Containment is measured by volume, so both shapes must contain a solid. A sheet lying within
    // a solid is therefore not reported as held.
    if (!QIsSolidShape(container) || !QIsSolidShape(candidate))
        return false;
    const double volume = QVolumeOf(candidate);
    if (volume <= 0)
        return false;
    // The operands are in this order on purpose: what remains is the part of the candidate that
    // sticks out of the container. Swapped, the call would answer the opposite question.
    BRepAlgoAPI_Cut cut(candidate, container);
    cut.SetRunParallel(false);
    if (!cut.IsDone())
        return false;
    // The leftover is judged relative to the candidate, so the test does not depend on model size:
    // a candidate of volume 1000 may leave up to 0.0001. Two coincident solids leave nothing
    // either way and so hold each other.
    return QVolumeOf(cut.Shape()) <= volume * 1e-7;
}

// The common volume of two solids, relative to the smaller one.
double QCommonVolumeShare(const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    // Dividing by the smaller volume keeps a small body in a large one from vanishing in the
    // ratio. A cube of side 2 sunk halfway into a cube of side 10 shares 4 of its 8 units, giving
    // 0.5; against the larger volume it would be only 0.004.
    const double smaller = std::min(QVolumeOf(a), QVolumeOf(b));
    if (smaller <= 0)
        return 0;
    BRepAlgoAPI_Common common(a, b);
    common.SetRunParallel(false);
    if (!common.IsDone())
        return 0;
    return QVolumeOf(common.Shape()) / smaller;
}

// Distance comes first because it settles separate bodies without a boolean. It is 0 for touching,
// crossing and nested solids alike, so solids within kQTol need the common volume to tell touching
// from overlapping. A failed distance counts as apart.
int QContact(const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    const double d = QDistance(a, b);
    if (d < 0 || d > kQTol)
        return INativeKernel::kBodiesApart;
    if (QIsSolidShape(a) && QIsSolidShape(b))
        return QCommonVolumeShare(a, b) > 1e-7 ? INativeKernel::kBodiesOverlap : INativeKernel::kBodiesTouch;
    // When either shape has no solid there is no volume to compare, so contact within kQTol is
    // reported as overlap. Such a pair can therefore never be kBodiesTouch, which matters to
    // callers that ask for exactly that value.
    return INativeKernel::kBodiesOverlap;
}

// Drops unusable bodies, so the result may be shorter than the input and its indices do not match
// it. The shapes are copied as TopoDS handles, which share the underlying geometry.
std::vector<TopoDS_Shape> QShapesOf(const std::vector<IBody*>& bodies)
{
    std::vector<TopoDS_Shape> shapes;
    for (IBody* b : bodies)
        if (const TopoDS_Shape* s = QShapeOf(b))
            shapes.push_back(*s);
    return shapes;
}

// A face classified against solids: on the boundary of one, inside none.
bool QFaceOnBoundary(const TopoDS_Face& face, const std::vector<TopoDS_Shape>& solids, bool& insideAny)
{
    // Reset before the interior point is sought, so a caller that reads insideAny after a false
    // return does not see a stale value. ClassifyFacesAgainstGivenSolids uses this output rather
    // than the return value.
    insideAny = false;
    gp_Pnt p;
    if (!QInteriorPoint(face, p))
        return false;
    bool onAny = false;
    // One point stands for the whole face, so the answer holds for faces that do not cross a
    // solid's boundary. The loop does not stop at the first hit, because a point on one solid may
    // still be inside a later one, and that must turn the answer to false.
    for (const TopoDS_Shape& s : solids) {
        const int where = QClassify(s, p);
        insideAny = insideAny || where == INativeKernel::kPointInside;
        onAny = onAny || where == INativeKernel::kPointOnBoundary;
    }
    return onAny && !insideAny;
}

bool QBoxOf(const TopoDS_Shape& shape, CPos3D& low, CPos3D& high, bool exact)
{
    Bnd_Box box;
    // The exact box is fitted to the geometry, ignoring any triangulation and the shape's
    // tolerances. The other form is faster but may come out larger than the shape. A void box,
    // from a shape with nothing to enclose, leaves low and high untouched.
    if (exact)
        BRepBndLib::AddOptimal(shape, box, false, false);
    else
        BRepBndLib::Add(shape, box);
    if (box.IsVoid())
        return false;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    low.Set(x0, y0, z0);
    high.Set(x1, y1, z1);
    return true;
}

// Whether every sampled point of the edge lies on the shape.
bool QEdgeLiesOn(const TopoDS_Edge& edge, const TopoDS_Shape& shape, double tolerance)
{
    BRepAdaptor_Curve curve(edge);
    const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
    // Takes nine points in eight equal steps, both ends included; for a range of 0 to 4 they are
    // 0, 0.5, 1 and so on up to 4. The curve between the samples is not measured.
    for (int i = 0; i <= 8; ++i) {
        const double d = QDistance(shape, curve.Value(t0 + (t1 - t0) * i / 8.0));
        if (d < 0 || d > tolerance)
            return false;
    }
    return true;
}

// The last argument asks for a copy of the geometry, so the moved shape is independent and the
// body that owns the original stays where it is.
TopoDS_Shape QMoved(const TopoDS_Shape& shape, const gp_Trsf& trsf)
{
    return BRepBuilderAPI_Transform(shape, trsf, true).Shape();
}

} // namespace

// ---- tolerances and state ----------------------------------------------------

double CBrixelKernel::GetAngularTolerance() const
{
    return Precision::Angular();
}

int CBrixelKernel::GetKernelState() const
{
    return static_cast<int>(m_journal->UndoableSteps());
}

// ---- points ------------------------------------------------------------------

int CBrixelKernel::WhereInBody(IBody* body, const CPos3D& point)
{
    const TopoDS_Shape* s = QShapeOf(body);
    if (!s)
        return kPointOutside;
    return Guarded(L"WhereInBody", static_cast<int>(kPointOutside), [&] { return QClassify(*s, ToPnt(point)); });
}

int CBrixelKernel::WhereInFace(IFace* face, const CPos3D& point, double tolerance)
{
    TopoDS_Face f;
    if (!QFaceOf(face, f))
        return kPointOutside;
    // The caller can widen the tolerance but not bring it below kQTol, so zero or a negative value
    // behaves like the modelling tolerance.
    const double tol = std::max(tolerance, kQTol);
    return Guarded(L"WhereInFace", static_cast<int>(kPointOutside), [&] {
        const double d = QDistance(f, ToPnt(point));
        if (d < 0 || d > tol)
            return static_cast<int>(kPointOutside);
        // On the face: on its boundary when an edge is within the tolerance.
        for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
            // The edges visited include those around holes, so a point on the rim of a hole is on
            // the boundary just like one on the outer outline. A failed edge measurement does not
            // count as near.
            const double e = QDistance(ex.Current(), ToPnt(point));
            if (e >= 0 && e <= tol)
                return static_cast<int>(kPointOnBoundary);
        }
        return static_cast<int>(kPointInside);
    });
}

int CBrixelKernel::WhereInEdge(IEdge* edge, const CPos3D& point)
{
    if (!CBrixelEdge::From(edge) || !CBrixelEdge::From(edge)->Exists())
        return kPointOutside;
    // Maps the edge's own answer onto the body constants: an end of the edge is its boundary, and
    // the stretch between the ends is its interior.
    switch (edge->ClassifyPoint(point)) {
    case IEdge::kOnInterior:
        return kPointInside;
    case IEdge::kOnEnd:
        return kPointOnBoundary;
    default:
        return kPointOutside;
    }
}

// Inside wins over boundary, and boundary over outside. Inside can return at once since nothing
// outranks it, while a boundary hit is only remembered because a later solid may still contain the
// point. An empty list gives outside.
int CBrixelKernel::FindPointContainmentRelationshipWithGivenSolids(const std::vector<IBody*>& solids,
                                                                   const CPos3D& point)
{
    int result = kPointOutside;
    for (IBody* b : solids) {
        const int where = WhereInBody(b, point);
        if (where == kPointInside)
            return kPointInside;
        if (where == kPointOnBoundary)
            result = kPointOnBoundary;
    }
    return result;
}

bool CBrixelKernel::IsPointInBody(const CPos3D& point, IBody* body)
{
    return WhereInBody(body, point) != kPointOutside;
}

bool CBrixelKernel::ClosestPointOnPlanarFace(CPos3D& closest, IFace* face, const CPos3D& point)
{
    CPos3D root;
    CVec3D normal;
    TopoDS_Face f;
    if (!QFaceOf(face, f) || !face->IsPlanar() || !face->GetPlane(root, normal))
        return false;
    // The point is projected onto the face's plane and the face's outline is not consulted. The
    // result can therefore lie beyond the edges or within a hole; ClosestPointOnTrueFace asks the
    // face itself instead.
    closest = CPlane3D(root, normal).Project(point);
    return true;
}

bool CBrixelKernel::ClosestPointOnTrueFace(CPos3D& closest, IFace* face, const CPos3D& point)
{
    double u = 0, v = 0;
    TopoDS_Face f;
    return QFaceOf(face, f) && face->GetClosestPoint(point, closest, u, v);
}

bool CBrixelKernel::ClosestPointOnTrueEdge(CPos3D& closest, IEdge* edge, const CPos3D& point)
{
    TopoDS_Edge e;
    return QEdgeOf(edge, e) && edge->GetClosestPoint(point, closest);
}

bool CBrixelKernel::ClosestPointOnLinearEdge(CPos3D& closest, IEdge* edge, const CPos3D& point)
{
    TopoDS_Edge e;
    if (!QEdgeOf(edge, e) || edge->GetKind() != IEdge::kStraight)
        return false;
    CPos3D a, b;
    // Parameters 0 and 1 stand for the two ends of the edge here, unlike the raw curve parameters
    // of Get3DCoordinateByTOnEdge. Coincident ends are refused because no line can be laid through
    // them.
    if (!edge->GetPointAtParameter(0, a) || !edge->GetPointAtParameter(1, b) || a.DistanceTo(b) <= 0)
        return false;
    closest = CLine3D::Through(a, b).Project(point);
    return true;
}

// ---- bodies, faces and edges ---------------------------------------------------

bool CBrixelKernel::IsSheetBody(IBody* body)
{
    return QShapeOf(body) && body->IsSheet();
}

// Samples nine points from start to end, each of which must lie within kQTol of the face. From 0
// to 80 the points are 10 apart, and what lies between them is not looked at. If start equals end
// this amounts to a test of that one point.
bool CBrixelKernel::LineSpansFace(IFace* face, const CPos3D& start, const CPos3D& end)
{
    TopoDS_Face f;
    if (!QFaceOf(face, f))
        return false;
    return Guarded(L"LineSpansFace", false, [&] {
        for (int i = 0; i <= 8; ++i) {
            const CPos3D p = start + (end - start) * (i / 8.0);
            const double d = QDistance(f, ToPnt(p));
            if (d < 0 || d > kQTol)
                return false;
        }
        return true;
    });
}

bool CBrixelKernel::BodyProperties(IBody* body, double& volume, double& area)
{
    const TopoDS_Shape* s = QShapeOf(body);
    if (!s)
        return false;
    return Guarded(L"BodyProperties", false, [&] {
        // A volume integral over an open sheet has no meaning as a volume, so a body without a
        // solid reports 0 while its area is still measured.
        volume = QIsSolidShape(*s) ? QVolumeOf(*s) : 0.0;
        area = QAreaOf(*s);
        return true;
    });
}

bool CBrixelKernel::BodyMassProperties(IBody* body, double& volume, CPos3D& centroid, CMatrix3x3& inertia,
                                       double* smallestMoment, CUnitVector3D* smallestAxis)
{
    const TopoDS_Shape* s = QShapeOf(body);
    if (!s || !QIsSolidShape(*s))
        return false;
    return Guarded(L"BodyMassProperties", false, [&] {
        GProp_GProps props;
        BRepGProp::VolumeProperties(*s, props);
        volume = std::fabs(props.Mass());
        centroid = ToPos(props.CentreOfMass());
        const gp_Mat m = props.MatrixOfInertia();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                inertia(r, c) = m(r + 1, c + 1);
        const GProp_PrincipalProps principal = props.PrincipalProperties();
        double i1 = 0, i2 = 0, i3 = 0;
        principal.Moments(i1, i2, i3);
        // The three moments are not assumed to be sorted, so each is compared with the smallest so
        // far and its axis is taken along with it. For 5, 3, 4 the second axis wins. The
        // comparison is strict, so equal moments keep the earlier axis.
        double smallest = i1;
        gp_Vec axis = principal.FirstAxisOfInertia();
        if (i2 < smallest) {
            smallest = i2;
            axis = principal.SecondAxisOfInertia();
        }
        if (i3 < smallest) {
            smallest = i3;
            axis = principal.ThirdAxisOfInertia();
        }
        if (smallestMoment)
            *smallestMoment = smallest;
        if (smallestAxis)
            *smallestAxis = CUnitVector3D(ToVec3D(axis));
        return true;
    });
}

namespace {
// The smallest and largest measure of the entities, with their IDs.
template <class Handle>
bool QExtremes(std::vector<Handle*>& entities, const std::function<double(Handle*)>& measure, double& minValue,
              double& maxValue, id::ID& minID, id::ID& maxID)
{
    // The flag makes the first entity set both extremes, so the outputs need no starting value.
    // With no entities they stay untouched and the result is false. On ties the first entity keeps
    // its place, as both comparisons are strict.
    bool any = false;
    for (Handle* h : entities) {
        const double m = measure(h);
        if (!any || m < minValue) {
            minValue = m;
            minID = h->GetID();
        }
        if (!any || m > maxValue) {
            maxValue = m;
            maxID = h->GetID();
        }
        any = true;
        // The list was filled with handles that must be given back, and this helper does so for
        // its callers. The ID has to be read before this point, and the list is cleared afterwards
        // so that no released pointer stays in it.
        h->Release();
    }
    entities.clear();
    return any;
}
} // namespace

bool CBrixelKernel::FaceAreaPropertiesForBody(IBody* body, double& minArea, double& maxArea, id::ID& minFace,
                                              id::ID& maxFace)
{
    if (!QShapeOf(body))
        return false;
    std::vector<IEditableFace*> faces;
    body->GetFaces(faces);
    return QExtremes<IEditableFace>(faces, [](IEditableFace* f) { return f->GetArea(); }, minArea, maxArea,
                                   minFace, maxFace);
}

bool CBrixelKernel::EdgeLengthPropertiesForBody(IBody* body, double& minLength, double& maxLength, id::ID& minEdge,
                                                id::ID& maxEdge)
{
    if (!QShapeOf(body))
        return false;
    std::vector<IEditableEdge*> edges;
    body->GetEdges(edges);
    return QExtremes<IEditableEdge>(edges, [](IEditableEdge* e) { return e->GetLength(); }, minLength, maxLength,
                                   minEdge, maxEdge);
}

bool CBrixelKernel::FaceProperties(IFace* face, double& area, double& perimeter, bool& planar, CVec3D& normal)
{
    TopoDS_Face f;
    return QFaceOf(face, f) && face->GetProperties(1e-6, area, perimeter, planar, normal);
}

bool CBrixelKernel::EdgeProperties(IEdge* edge, bool& straight, double& length)
{
    TopoDS_Edge e;
    if (!QEdgeOf(edge, e))
        return false;
    straight = edge->GetKind() == IEdge::kStraight;
    length = edge->GetLength();
    return true;
}

bool CBrixelKernel::GetFaceCenterOfPlanarFace(IFace* face, CPos3D& center)
{
    TopoDS_Face f;
    return QFaceOf(face, f) && face->GetCenter(center);
}

bool CBrixelKernel::GetFaceUVBound(IFace* face, double& uMin, double& uMax, double& vMin, double& vMax)
{
    TopoDS_Face f;
    if (!QFaceOf(face, f))
        return false;
    return Guarded(L"GetFaceUVBound", false, [&] {
        // The bounds are those of the face's trimmed region in the parameters of its surface, the
        // same u and v that Get3DCoordinateByUVOnFace expects. They form a rectangle around the
        // outline, so a pair within them can still fall outside the face.
        BRepTools::UVBounds(f, uMin, uMax, vMin, vMax);
        return true;
    });
}

bool CBrixelKernel::Get3DCoordinateByUVOnFace(IFace* face, double u, double v, CPos3D& point)
{
    TopoDS_Face f;
    if (!QFaceOf(face, f))
        return false;
    return Guarded(L"Get3DCoordinateByUVOnFace", false, [&] {
        // Evaluates the underlying surface at u and v without checking them against the face's
        // outline, so a point in a hole or past an edge is returned like any other.
        point = ToPos(BRepAdaptor_Surface(f).Value(u, v));
        return true;
    });
}

bool CBrixelKernel::Get3DCoordinateByTOnEdge(IEdge* edge, double t, CPos3D& point)
{
    TopoDS_Edge e;
    // A degenerated edge, such as the pole of a sphere, has no curve in space to evaluate, so it
    // is turned away before the adaptor is built.
    if (!QEdgeOf(edge, e) || BRep_Tool::Degenerated(e))
        return false;
    return Guarded(L"Get3DCoordinateByTOnEdge", false, [&] {
        // The parameter t is the curve's own, in the range that GetEdgeIntervalBound returns, and
        // not a fraction of the edge. On a full circle halfway is pi, not 0.5.
        point = ToPos(BRepAdaptor_Curve(e).Value(t));
        return true;
    });
}

bool CBrixelKernel::GetEdgeIntervalBound(IEdge* edge, double& tMin, double& tMax)
{
    TopoDS_Edge e;
    if (!QEdgeOf(edge, e))
        return false;
    BRep_Tool::Range(e, tMin, tMax);
    return true;
}

bool CBrixelKernel::IsPlaneIntersectBody(const CPlane3D& plane, IBody* body)
{
    const TopoDS_Shape* s = QShapeOf(body);
    if (!s)
        return false;
    return Guarded(L"IsPlaneIntersectBody", false, [&] {
        const gp_Pln pln(ToPnt(plane.Origin()), gp_Dir(plane.Normal().x(), plane.Normal().y(), plane.Normal().z()));
        BRepAlgoAPI_Section section(*s, pln, true);
        if (!section.IsDone())
            return false;
        // A section curve is made of edges bounded by vertices, so looking for a vertex covers
        // both a cut along a curve and a contact at a single point.
        return TopExp_Explorer(section.Shape(), TopAbs_VERTEX).More();
    });
}

bool CBrixelKernel::GetAllEdgesOfFace(IFace* face, std::vector<IEditableEdge*>& edges)
{
    TopoDS_Face f;
    if (!QFaceOf(face, f))
        return false;
    // The handles are passed on without being released here, so releasing them falls to the
    // caller. GetAllFacesOfBody works the same way.
    face->GetEdges(edges);
    return true;
}

bool CBrixelKernel::GetAllFacesOfBody(IBody* body, std::vector<IEditableFace*>& faces)
{
    if (!QShapeOf(body))
        return false;
    body->GetFaces(faces);
    return true;
}

int CBrixelKernel::GetEdgeType(IEdge* edge)
{
    TopoDS_Edge e;
    return QEdgeOf(edge, e) ? edge->GetKind() : static_cast<int>(IEdge::kUnknown);
}

bool CBrixelKernel::GetFaceBoundingBox(IFace* face, CPos3D& low, CPos3D& high, bool exact)
{
    TopoDS_Face f;
    return QFaceOf(face, f) && Guarded(L"GetFaceBoundingBox", false, [&] { return QBoxOf(f, low, high, exact); });
}

bool CBrixelKernel::GetEdgeBoundingBox(IEdge* edge, CPos3D& low, CPos3D& high, bool exact)
{
    TopoDS_Edge e;
    return QEdgeOf(edge, e) && Guarded(L"GetEdgeBoundingBox", false, [&] { return QBoxOf(e, low, high, exact); });
}

// ---- two bodies ------------------------------------------------------------------

int CBrixelKernel::FindBodyContactRelationship(IBody* first, IBody* second)
{
    const TopoDS_Shape* a = QShapeOf(first);
    const TopoDS_Shape* b = QShapeOf(second);
    if (!a || !b)
        return kBodiesApart;
    return Guarded(L"FindBodyContactRelationship", static_cast<int>(kBodiesApart), [&] { return QContact(*a, *b); });
}

// Bodies that touch, cross or lie one within the other have a clearance of 0. Unusable handles and
// failed measurements give -1, so a caller must not read every value below its limit as close.
double CBrixelKernel::GetBodyClearance(IBody* first, IBody* second)
{
    const TopoDS_Shape* a = QShapeOf(first);
    const TopoDS_Shape* b = QShapeOf(second);
    return a && b ? QDistance(*a, *b) : -1.0;
}

double CBrixelKernel::GetFaceClearance(IFace* first, IFace* second)
{
    TopoDS_Face a, b;
    return QFaceOf(first, a) && QFaceOf(second, b) ? QDistance(a, b) : -1.0;
}

double CBrixelKernel::GetEdgeClearance(IEdge* first, IEdge* second)
{
    TopoDS_Edge a, b;
    return QEdgeOf(first, a) && QEdgeOf(second, b) ? QDistance(a, b) : -1.0;
}

double CBrixelKernel::GetEdgeFaceClearance(IEdge* edge, IFace* face)
{
    TopoDS_Edge e;
    TopoDS_Face f;
    return QEdgeOf(edge, e) && QFaceOf(face, f) ? QDistance(e, f) : -1.0;
}

bool CBrixelKernel::AreFacesTouching(IFace* first, IFace* second)
{
    const double d = GetFaceClearance(first, second);
    return d >= 0 && d <= kQTol;
}

bool CBrixelKernel::GetContainedBodies(IBody* container, IBody* candidate)
{
    const TopoDS_Shape* a = QShapeOf(container);
    const TopoDS_Shape* b = QShapeOf(candidate);
    // A body is not counted as contained in itself. Without the pointer comparison the cut would
    // leave nothing and QHolds would say yes.
    if (!a || !b || container == candidate)
        return false;
    return Guarded(L"GetContainedBodies", false, [&] { return QHolds(*a, *b); });
}

// Despite the change of parameter names the order is the same as in GetContainedBodies: the first
// argument is the one tested as the container.
bool CBrixelKernel::GetContainingBodies(IBody* candidate, IBody* body)
{
    return GetContainedBodies(candidate, body);
}

bool CBrixelKernel::GetContactBodies(IBody* body, IBody* other, const std::vector<IBody*>&)
{
    if (body == other)
        return false;
    return FindBodyContactRelationship(body, other) == kBodiesTouch;
}

int CBrixelKernel::FindBodyContainmentRelationship(IBody* first, IBody* second, const std::vector<IBody*>&)
{
    // The order decides the case of two separate but coincident solids: each holds the other, and
    // the first test wins with kFirstContainsSecond. Passing the same body twice gives
    // kNoContainment, because GetContainedBodies refuses it.
    if (GetContainedBodies(first, second))
        return kFirstContainsSecond;
    if (GetContainedBodies(second, first))
        return kSecondContainsFirst;
    return kNoContainment;
}

bool CBrixelKernel::GetCoincidentSolidObjectFaces(IBody* body, const std::vector<IBody*>& allBodies,
                                                  std::vector<IEditableFace*>& faces)
{
    const TopoDS_Shape* s = QShapeOf(body);
    if (!s)
        return false;
    std::vector<TopoDS_Face> others;
    for (IBody* b : allBodies) {
        const TopoDS_Shape* o = QShapeOf(b);
        // The body usually appears in the full list too and must be left out, or each of its faces
        // would coincide with itself. Sheets and wires are skipped as only faces of solids are
        // wanted.
        if (!o || b == body || !QIsSolidShape(*o))
            continue;
        for (TopExp_Explorer ex(*o, TopAbs_FACE); ex.More(); ex.Next())
            others.push_back(TopoDS::Face(ex.Current()));
    }
    std::vector<IEditableFace*> own;
    body->GetFaces(own);
    bool any = false;
    for (IEditableFace* f : own) {
        TopoDS_Face face;
        const bool coincident = QFaceOf(f, face) && std::any_of(others.begin(), others.end(), [&](const TopoDS_Face& o) {
                                    return Guarded(L"GetCoincidentSolidObjectFaces", false,
                                                   [&] { return FacesOverlap(face, o, kQTol); });
                                });
        // Each handle from GetFaces goes one of two ways: a coincident face is handed to the
        // caller still unreleased, the others are released here. Any new exit from this loop must
        // keep that balance.
        if (coincident) {
            faces.push_back(f);
            any = true;
        } else {
            f->Release();
        }
    }
    return any;
}

bool CBrixelKernel::DoesFace1ContainsFace2(IFace* first, IFace* second)
{
    TopoDS_Face a, b;
    if (!QFaceOf(first, a) || !QFaceOf(second, b))
        return false;
    return Guarded(L"DoesFace1ContainsFace2", false, [&] {
        // Faces that do not overlap are dismissed before the boolean, which is the costly step.
        if (!FacesOverlap(a, b, kQTol))
            return false;
        const double areaB = QAreaOf(b);
        BRepAlgoAPI_Cut cut(b, a);
        cut.SetRunParallel(false);
        // The first face contains the second when cutting it away leaves practically nothing of
        // the second. For an area of 200 the leftover may be at most 0.00002.
        return cut.IsDone() && QAreaOf(cut.Shape()) <= areaB * 1e-7;
    });
}

bool CBrixelKernel::AreBodiesConnectedInAValidManner(IBody* first, IBody* second)
{
    return FindBodyContactRelationship(first, second) == kBodiesTouch;
}

bool CBrixelKernel::FindEdgesOfFace1OnFace2(IFace* first, IFace* second, std::vector<IEditableEdge*>& edgesOfFirst,
                                            std::vector<IEditableEdge*>& edgesOfSecond, double tolerance)
{
    TopoDS_Face a, b;
    if (!QFaceOf(first, a) || !QFaceOf(second, b))
        return false;
    const double tol = std::max(tolerance, kQTol);
    // Tests the edges of one face against the other face and is used once in each direction. Edges
    // found to lie on the other face pass to the caller as live handles, and the rest are released
    // at once.
    auto collect = [tol](IFace* face, const TopoDS_Face& other, std::vector<IEditableEdge*>& out) {
        std::vector<IEditableEdge*> edges;
        face->GetEdges(edges);
        bool any = false;
        for (IEditableEdge* e : edges) {
            TopoDS_Edge edge;
            if (QEdgeOf(e, edge) &&
                Guarded(L"FindEdgesOfFace1OnFace2", false, [&] { return QEdgeLiesOn(edge, other, tol); })) {
                out.push_back(e);
                any = true;
            } else {
                e->Release();
            }
        }
        return any;
    };
    // Both directions are run before the results are combined. Folding the calls into a single ||
    // would skip the second one whenever the first succeeded and leave edgesOfSecond unfilled.
    const bool onSecond = collect(first, b, edgesOfFirst);
    const bool onFirst = collect(second, a, edgesOfSecond);
    return onSecond || onFirst;
}

// ---- lists of bodies -------------------------------------------------------------

bool CBrixelKernel::DoBodiesFormSingleLump(const std::vector<IBody*>& bodies, std::vector<id::ID>& notConnected)
{
    std::vector<IBody*> live;
    for (IBody* b : bodies)
        if (QShapeOf(b))
            live.push_back(b);
    if (live.empty())
        return false;
    // Grow the piece of the first body by every body that touches it.
    std::vector<bool> joined(live.size(), false);
    joined[0] = true;
    // Passes repeat until one adds nothing, so the order of the list does not matter. With bodies
    // A, C, B where C meets only B, the first pass joins B, the second joins C through B, and the
    // third finds nothing new and ends the loop.
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < live.size(); ++i) {
            if (joined[i])
                continue;
            for (size_t j = 0; j < live.size() && !joined[i]; ++j) {
                if (joined[j] && FindBodyContactRelationship(live[i], live[j]) != kBodiesApart) {
                    joined[i] = true;
                    grown = true;
                }
            }
        }
    }
    // What remains unjoined is reported relative to the first live body, even if the others form a
    // larger piece among themselves. Unusable bodies were dropped earlier and do not appear here.
    for (size_t i = 0; i < live.size(); ++i)
        if (!joined[i])
            notConnected.push_back(live[i]->GetID());
    return std::all_of(joined.begin(), joined.end(), [](bool j) { return j; });
}

bool CBrixelKernel::GetBodiesContainedInsideBoundingBodies(std::vector<id::ID>& contained,
                                                           const std::vector<IBody*>& bodies,
                                                           const std::vector<IBody*>& boundingBodies)
{
    bool any = false;
    for (IBody* b : bodies) {
        for (IBody* bound : boundingBodies) {
            if (GetContainedBodies(bound, b)) {
                contained.push_back(b->GetID());
                any = true;
                // One container is enough; stopping here keeps a body that lies in several
                // bounding bodies from being listed more than once.
                break;
            }
        }
    }
    return any;
}

bool CBrixelKernel::ValidateMovingBodies(std::vector<id::ID>& hit, const std::vector<IBody*>& moving,
                                         const std::vector<IBody*>& obstacles, const std::vector<IBody*>& others,
                                         const MotionParameters& motion)
{
    std::vector<IBody*> fixed = obstacles;
    fixed.insert(fixed.end(), others.begin(), others.end());
    // The axis of the motion is given in a local frame: its origin and direction are brought to
    // model space before use. A zero direction defines neither a translation nor a rotation and is
    // refused with false, leaving hit unchanged.
    const CPos3D origin = motion.LocalTransf.Transform(CPos3D());
    const CVec3D dir = motion.LocalTransf.TransformVector(motion.Direction);
    if (dir.Length() <= 0)
        return false;
    std::set<id::ID> found;
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) {
        // InitialOffset is subtracted because the bodies already stand at that position. With a
        // start of 0, an end of 32 and an initial offset of 8, step 4 gives 0 + 8 - 8 = 0, the
        // bodies as they are now, and step 16 gives 24. The motion is tested at these 17
        // positions, not between them.
        const double offset =
            motion.StartOffset + (motion.EndOffset - motion.StartOffset) * i / kSteps - motion.InitialOffset;
        gp_Trsf trsf;
        // The same offset is an angle in radians for a rotation and a length for a translation.
        // The direction is normalised in both branches, so its own length does not scale the
        // motion.
        if (motion.MotionType == MotionParameters::kRotation)
            trsf.SetRotation(gp_Ax1(ToPnt(origin), gp_Dir(dir.x(), dir.y(), dir.z())), offset);
        else
            trsf.SetTranslation(ToVec(CUnitVector3D(dir).Vec() * offset));
        for (IBody* m : moving) {
            const TopoDS_Shape* s = QShapeOf(m);
            if (!s)
                continue;
            const TopoDS_Shape placed = Guarded(L"ValidateMovingBodies", TopoDS_Shape(), [&] { return QMoved(*s, trsf); });
            if (placed.IsNull())
                continue;
            for (IBody* f : fixed) {
                const TopoDS_Shape* o = QShapeOf(f);
                // A body may be in both lists, so it is not tested against itself, and one already
                // hit is not tested again at later positions. Solids that merely touch are not a
                // hit, but contact involving a sheet is, as QContact reports it as overlap.
                if (o && f != m && !found.count(f->GetID()) &&
                    Guarded(L"ValidateMovingBodies", false, [&] { return QContact(placed, *o) == kBodiesOverlap; }))
                    found.insert(f->GetID());
            }
        }
    }
    hit.insert(hit.end(), found.begin(), found.end());
    return found.empty();
}

bool CBrixelKernel::GroupBodiesWRTSeparatorBodies(std::vector<id::ID>& group1, std::vector<id::ID>& group2,
                                                  const std::vector<IBody*>& bodies,
                                                  const std::vector<IBody*>& separators)
{
    // Bodies that touch or overlap some separator go to the first group and the others to the
    // second. A body that is itself a separator is compared only with the other separators, and
    // unusable bodies appear in neither group.
    for (IBody* b : bodies) {
        if (!QShapeOf(b))
            continue;
        const bool meets = std::any_of(separators.begin(), separators.end(), [&](IBody* s) {
            return s != b && FindBodyContactRelationship(b, s) != kBodiesApart;
        });
        (meets ? group1 : group2).push_back(b->GetID());
    }
    return true;
}

bool CBrixelKernel::FindLineSheetsIntersections(std::vector<LINE>& pieces, bool& crosses, const LINE& line,
                                                const std::vector<IBody*>& sheets)
{
    crosses = false;
    // A segment shorter than the tolerance has no usable direction and cannot be built as an edge,
    // so it is refused before the axis is laid through its ends.
    if (line.First.DistanceTo(line.Second) <= kQTol)
        return false;
    return Guarded(L"FindLineSheetsIntersections", false, [&] {
        const TopoDS_Edge segment = BRepBuilderAPI_MakeEdge(ToPnt(line.First), ToPnt(line.Second)).Edge();
        const CLine3D axis = CLine3D::Through(line.First, line.Second);
        std::vector<double> cuts;
        for (IBody* b : sheets) {
            const TopoDS_Shape* s = QShapeOf(b);
            if (!s)
                continue;
            BRepAlgoAPI_Section section(segment, *s);
            if (!section.IsDone())
                continue;
            for (TopExp_Explorer ex(section.Shape(), TopAbs_VERTEX); ex.More(); ex.Next())
                cuts.push_back(axis.Parameter(ToPos(BRep_Tool::Pnt(TopoDS::Vertex(ex.Current())))));
        }
        const double length = line.First.DistanceTo(line.Second);
        // The two ends join the cuts so that the pieces cover the whole line. A line of length 10
        // crossed at 4 gives 0, 4, 10 after sorting and so the pieces 0 to 4 and 4 to 10; with no
        // crossing the line comes back as a single piece.
        cuts.push_back(0);
        cuts.push_back(length);
        std::sort(cuts.begin(), cuts.end());
        // Merging needs the sorted order, as unique compares only neighbours. It removes cuts
        // found twice, for example where two sheets meet on the line, and folds a contact at
        // either end of the line into that end.
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return std::fabs(a - b) <= kQTol; }),
                   cuts.end());
        // Two cuts are just the ends of the line, so a third means that a sheet meets it somewhere
        // in between. A line that only reaches a sheet with its end is therefore not a crossing.
        crosses = cuts.size() > 2;
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            pieces.push_back(LINE{axis.PointAt(cuts[i]), axis.PointAt(cuts[i + 1])});
        return true;
    });
}

bool CBrixelKernel::AreEdgesConnected(const std::vector<IEdge*>& edges, PointerWrapper<bool> closed,
                                      PointerWrapper<bool> simple)
{
    // Both flags are cleared first, so that the early returns below leave them false rather than
    // at whatever the caller had.
    closed.Set(false);
    simple.Set(false);
    std::vector<std::pair<CPos3D, CPos3D>> ends;
    for (IEdge* e : edges) {
        TopoDS_Edge edge;
        CPos3D a, b;
        if (!QEdgeOf(e, edge) || !e->GetPointAtParameter(0, a) || !e->GetPointAtParameter(1, b))
            return false;
        ends.emplace_back(a, b);
    }
    if (ends.empty())
        return false;
    // Joints: distinct end points with the number of edge ends at each.
    std::vector<std::pair<CPos3D, int>> joints;
    // Counts edge ends by position within kQTol, so edges need not share a vertex to meet. A
    // closed edge such as a full circle visits the same joint twice and so gives it a count of 2
    // on its own.
    auto visit = [&](const CPos3D& p) {
        for (auto& j : joints)
            if (j.first.IsEqual(p, kQTol)) {
                ++j.second;
                return;
            }
        joints.emplace_back(p, 1);
    };
    for (auto& [a, b] : ends) {
        visit(a);
        visit(b);
    }
    // Connected: grow from the first edge through shared end points.
    std::vector<bool> reached(ends.size(), false);
    reached[0] = true;
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (reached[i])
                continue;
            for (size_t j = 0; j < ends.size() && !reached[i]; ++j) {
                if (!reached[j])
                    continue;
                const auto& [a, b] = ends[i];
                const auto& [c, d] = ends[j];
                if (a.IsEqual(c, kQTol) || a.IsEqual(d, kQTol) || b.IsEqual(c, kQTol) || b.IsEqual(d, kQTol))
                    reached[i] = grown = true;
            }
        }
    }
    const bool connected = std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
    const bool everyJointTwo = std::all_of(joints.begin(), joints.end(), [](auto& j) { return j.second == 2; });
    const bool chainJoints = std::all_of(joints.begin(), joints.end(), [](auto& j) { return j.second <= 2; });
    // Three edges in a triangle give joints 2, 2, 2: closed and simple. Three in an open chain
    // give 1, 2, 2, 1: simple but not closed. Three meeting at one point give a joint of 3 and are
    // neither. Connectedness is required as well, since two separate loops also have only joints
    // of 2.
    closed.Set(connected && everyJointTwo);
    simple.Set(connected && chainJoints);
    return connected;
}

// ---- lists of faces --------------------------------------------------------------

bool CBrixelKernel::AllFacesAreCoplanar(const std::vector<IFace*>& faces)
{
    // The first face sets the reference plane and the rest are compared with it, not with each
    // other. An empty list returns true, while an unusable face or one without a plane returns
    // false.
    bool first = true;
    CPlane3D plane;
    for (IFace* f : faces) {
        TopoDS_Face face;
        CPos3D root;
        CVec3D normal;
        if (!QFaceOf(f, face) || !f->GetPlane(root, normal))
            return false;
        if (first) {
            plane = CPlane3D(root, normal);
            first = false;
            continue;
        }
        // The inner absolute value lets normals point opposite ways, so the two sides of a slab's
        // plane count as one. The allowed deviation of 1e-9 is in the cosine, which corresponds to
        // a tilt of about 0.000045 radians.
        if (!plane.Contains(root, kQTol) || std::fabs(std::fabs(plane.Normal().Dot(normal) / normal.Length()) - 1) > 1e-9)
            return false;
    }
    return true;
}

bool CBrixelKernel::AllFacesAreContiguous(const std::vector<IFace*>& faces)
{
    std::vector<TopoDS_Face> shapes;
    for (IFace* f : faces) {
        TopoDS_Face face;
        if (!QFaceOf(f, face))
            return false;
        shapes.push_back(face);
    }
    if (shapes.empty())
        return true;
    // Spreads from the first face as DoBodiesFormSingleLump does from the first body. Faces join
    // by distance within kQTol, so meeting at a single corner is enough and no shared edge is
    // needed.
    std::vector<bool> reached(shapes.size(), false);
    reached[0] = true;
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (reached[i])
                continue;
            for (size_t j = 0; j < shapes.size() && !reached[i]; ++j) {
                if (!reached[j])
                    continue;
                const double d = QDistance(shapes[i], shapes[j]);
                if (d >= 0 && d <= kQTol)
                    reached[i] = grown = true;
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

bool CBrixelKernel::AreFacesIdentical(const std::vector<IFace*>& first, const std::vector<IFace*>& second,
                                      const CTransf3D& transform)
{
    if (first.size() != second.size() || first.empty())
        return false;
    gp_Trsf trsf;
    gp_GTrsf gtrsf;
    const TransformKind kind = ClassifyTransform(transform, trsf, gtrsf);
    // The move is carried by a gp_Trsf, which cannot hold an unequal scaling or shear, so affine
    // transforms are refused along with singular ones.
    if (kind == TransformKind::kAffine || kind == TransformKind::kSingular)
        return false;
    // The lists are compared by position: the first face of one with the first of the other. The
    // same faces in a different order are not found identical.
    for (size_t i = 0; i < first.size(); ++i) {
        TopoDS_Face a, b;
        if (!QFaceOf(first[i], a) || !QFaceOf(second[i], b))
            return false;
        const bool same = Guarded(L"AreFacesIdentical", false, [&] {
            const TopoDS_Face moved = TopoDS::Face(QMoved(a, trsf));
            const double areaA = QAreaOf(moved), areaB = QAreaOf(b);
            // The relative part serves ordinary faces, for an area of 100 a difference of 0.00001;
            // the small absolute part keeps near-zero areas from demanding exact equality.
            if (std::fabs(areaA - areaB) > 1e-7 * std::max(areaA, areaB) + kQTol * kQTol)
                return false;
            // Cutting in one direction is enough. The areas have already been found equal, so if
            // nothing of the moved face is left outside the second, nothing of the second can be
            // left over either.
            return FacesOverlap(moved, b, kQTol) && [&] {
                       BRepAlgoAPI_Cut cut(moved, b);
                       cut.SetRunParallel(false);
                       return cut.IsDone() && QAreaOf(cut.Shape()) <= areaA * 1e-7;
                   }();
        });
        if (!same)
            return false;
    }
    return true;
}

bool CBrixelKernel::ArePlanarFacesSymmetricalAboutLine(const std::vector<IFace*>& faces, const CPos3D& start,
                                                       const CPos3D& end)
{
    const CVec3D axis = end - start;
    if (faces.empty() || axis.Length() <= kQTol)
        return false;
    gp_Trsf half;
    // A half turn about the line is used instead of a mirror. For faces lying in a plane through
    // the line both give the same outline, and the turn is an ordinary rigid motion.
    half.SetRotation(gp_Ax1(ToPnt(start), gp_Dir(axis.x(), axis.y(), axis.z())), constants::PI);
    std::vector<TopoDS_Face> shapes;
    for (IFace* f : faces) {
        TopoDS_Face face;
        if (!QFaceOf(f, face) || !f->IsPlanar())
            return false;
        shapes.push_back(face);
    }
    return Guarded(L"ArePlanarFacesSymmetricalAboutLine", false, [&] {
        for (const TopoDS_Face& f : shapes) {
            const TopoDS_Face turned = TopoDS::Face(QMoved(f, half));
            const double area = QAreaOf(turned);
            // The search runs over all faces, including the one being turned, so a face that
            // straddles the line can be its own partner.
            const bool matched = std::any_of(shapes.begin(), shapes.end(), [&](const TopoDS_Face& g) {
                return std::fabs(QAreaOf(g) - area) <= 1e-7 * area + kQTol * kQTol && FacesOverlap(turned, g, kQTol);
            });
            if (!matched)
                return false;
        }
        return true;
    });
}

bool CBrixelKernel::DoBodiesIntersect(IBody* first, IBody* second)
{
    const TopoDS_Shape* a = QShapeOf(first);
    const TopoDS_Shape* b = QShapeOf(second);
    if (!a || !b)
        return false;
    if (first == second)
        return true;
    // Two solids share a volume; otherwise the bodies share an area (a sheet
    // within a solid or on another sheet). Touching is no intersection.
    return Guarded(L"DoBodiesIntersect", false, [&] {
        // The distance test spares separate bodies the boolean. A failed measurement is treated as
        // no intersection.
        const double d = QDistance(*a, *b);
        if (d < 0 || d > kQTol)
            return false;
        if (QIsSolidShape(*a) && QIsSolidShape(*b))
            return QCommonVolumeShare(*a, *b) > 1e-7;
        BRepAlgoAPI_Common common(*a, *b);
        common.SetRunParallel(false);
        // With a sheet involved the common part has no volume, so its area decides. Contact along
        // an edge or at a point leaves no area and stays below the limit.
        return common.IsDone() && QAreaOf(common.Shape()) > kQTol * kQTol;
    });
}

bool CBrixelKernel::DoSheetsOverlap(IBody* first, IBody* second)
{
    const TopoDS_Shape* a = QShapeOf(first);
    const TopoDS_Shape* b = QShapeOf(second);
    if (!a || !b)
        return false;
    // Bodies that share a volume or an area overlap; so do sheets with
    // coincident faces.
    if (DoBodiesIntersect(first, second))
        return true;
    return Guarded(L"DoSheetsOverlap", false, [&] {
        for (TopExp_Explorer ea(*a, TopAbs_FACE); ea.More(); ea.Next())
            for (TopExp_Explorer eb(*b, TopAbs_FACE); eb.More(); eb.Next())
                if (FacesOverlap(TopoDS::Face(ea.Current()), TopoDS::Face(eb.Current()), kQTol))
                    return true;
        return false;
    });
}

bool CBrixelKernel::IsFaceOnBoundaryOfGivenSolids(IFace* face, const std::vector<IBody*>& solids)
{
    TopoDS_Face f;
    if (!QFaceOf(face, f))
        return false;
    const std::vector<TopoDS_Shape> shapes = QShapesOf(solids);
    // QFaceOnBoundary needs somewhere to report inside, but this query does not use it: a face
    // inside one of the solids already makes the return value false. With no usable solids the
    // answer is false as well.
    bool inside = false;
    return Guarded(L"IsFaceOnBoundaryOfGivenSolids", false, [&] { return QFaceOnBoundary(f, shapes, inside); });
}

bool CBrixelKernel::AreFacesOnBoundaryOfGivenSolids(FaceFlagList& faces, const std::vector<IBody*>& solids)
{
    const std::vector<TopoDS_Shape> shapes = QShapesOf(solids);
    // The binding is by reference, so the flags are written into the caller's list. The return
    // value is true whatever the flags say; the answers are in the list. A face that cannot be
    // used gets false.
    for (auto& [face, flag] : faces) {
        TopoDS_Face f;
        bool inside = false;
        flag = QFaceOf(face, f) &&
               Guarded(L"AreFacesOnBoundaryOfGivenSolids", false, [&] { return QFaceOnBoundary(f, shapes, inside); });
    }
    return true;
}

bool CBrixelKernel::ClassifyFacesAgainstGivenSolids(const std::vector<IBody*>& solids, FaceFlagList& faces)
{
    const std::vector<TopoDS_Shape> shapes = QShapesOf(solids);
    for (auto& [face, flag] : faces) {
        TopoDS_Face f;
        if (!QFaceOf(face, f))
            continue;
        bool inside = false;
        Guarded(L"ClassifyFacesAgainstGivenSolids", false, [&] { return QFaceOnBoundary(f, shapes, inside); });
        // Here the flag means not inside any of the solids, so a face on a boundary and one well
        // outside both get true. This differs from AreFacesOnBoundaryOfGivenSolids, where outside
        // gives false. Faces with unusable handles are skipped and keep the flag they came with.
        flag = !inside;
    }
    return true;
}

bool CBrixelKernel::IsSheetOnBoundary(IBody* sheet, const std::vector<IBody*>& candidates, double, double)
{
    const TopoDS_Shape* s = QShapeOf(sheet);
    const std::vector<TopoDS_Shape> shapes = QShapesOf(candidates);
    if (!s || shapes.empty())
        return false;
    return Guarded(L"IsSheetOnBoundary", false, [&] {
        bool anyFace = false;
        for (TopExp_Explorer ex(*s, TopAbs_FACE); ex.More(); ex.Next()) {
            gp_Pnt p;
            if (!QInteriorPoint(TopoDS::Face(ex.Current()), p))
                return false;
            // Each face looks for its own support among the candidates, so a sheet may be spread
            // over several bodies. One face without support settles the matter as false.
            const bool on = std::any_of(shapes.begin(), shapes.end(), [&](const TopoDS_Shape& c) {
                const double d = QDistance(c, p);
                if (d < 0 || d > kQTol)
                    return false;
                // A point inside a solid also has distance 0, so a solid needs the classification
                // in addition. For a sheet or wire candidate the distance alone is enough.
                return !QIsSolidShape(c) || QClassify(c, p) == kPointOnBoundary;
            });
            if (!on)
                return false;
            anyFace = true;
        }
        // A shape without faces, such as a wire, passes through the loop without a failure; this
        // keeps it from being reported as lying on a boundary.
        return anyFace;
    });
}

} // namespace brixel
