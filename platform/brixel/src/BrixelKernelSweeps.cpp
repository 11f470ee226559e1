// Sweeps of profiles (along a vector, around an axis, along a path, with
// draft and twist, the polyline cross-section) and blends of the corners of
// planar sheets and wires.
#include <array>
#include <cmath>
#include <memory>

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet2d.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepOffsetAPI_MakeDraft.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeCircle.hxx>
#include <GProp_GProps.hxx>
#include <ElCLib.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_Plane.hxx>
#include <Law_Linear.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Quaternion.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "Guard.h"
#include "MitredPipe.h"
#include "RoundedCorners.h"
#include "OccConvert.h"
#include "SweepAnnotator.h"
#include "UncountedAllocations.h"

namespace brixel {

namespace {

// The draft types of the sweep records.
enum DraftType { kExtendedDraft = 0, kRoundDraft = 1, kNaturalDraft = 2, kMixedDraft = 3 };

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

// The axis of a path that turns about one (a helix or spiral: one edge on a
// cylinder, a cone or a surface of revolution); false for other paths.
bool TurningAxis(const TopoDS_Wire& spine, gp_Dir& axis)
{
    TopExp_Explorer edges(spine, TopAbs_EDGE);
    if (!edges.More())
        return false;
    const TopoDS_Edge edge = TopoDS::Edge(edges.Current());
    edges.Next();
    if (edges.More())
        return false;
    Handle(Geom2d_Curve) line;
    Handle(Geom_Surface) surface;
    TopLoc_Location location;
    double first = 0, last = 0;
    BRep_Tool::CurveOnSurface(edge, line, surface, location, first, last);
    if (line.IsNull() || surface.IsNull())
        return false;
    gp_Ax1 found;
    if (auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface))
        found = cylinder->Axis();
    else if (auto cone = Handle(Geom_ConicalSurface)::DownCast(surface))
        found = cone->Axis();
    else if (auto revolution = Handle(Geom_SurfaceOfRevolution)::DownCast(surface))
        found = revolution->Axis();
    else
        return false;
    axis = found.Transformed(location.Transformation()).Direction();
    return true;
}

// The results an algorithm generated from an input entity; algorithms that
// raise for entities they were not given answer nothing for them.
std::function<void(const TopoDS_Shape&, TopTools_ListOfShape&)> GeneratedOf(BRepBuilderAPI_MakeShape& maker)
{
    return [&maker](const TopoDS_Shape& input, TopTools_ListOfShape& out) {
        try {
            const TopTools_ListOfShape& list = maker.Generated(input);
            for (TopTools_ListIteratorOfListOfShape it(list); it.More(); it.Next())
                out.Append(it.Value());
        } catch (const Standard_Failure&) {
        }
    };
}

// A point inside the face (at the middle of its parameter range).
gp_Pnt InnerPoint(const TopoDS_Face& face)
{
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    return BRepAdaptor_Surface(face).Value((u0 + u1) / 2, (v0 + v1) / 2);
}

gp_Pnt MiddlePoint(const TopoDS_Edge& edge)
{
    BRepAdaptor_Curve curve(edge);
    return curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
}

bool LiesOn(const gp_Pnt& p, const TopoDS_Face& face)
{
    GeomAPI_ProjectPointOnSurf project(p, BRep_Tool::Surface(face));
    return project.NbPoints() > 0 && project.LowerDistance() < 1e-6 * (1 + p.XYZ().Modulus());
}

bool LiesOn(const gp_Pnt& p, const TopoDS_Edge& edge)
{
    double f = 0, l = 0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
    if (curve.IsNull())
        return false;
    GeomAPI_ProjectPointOnCurve project(p, curve);
    return project.NbPoints() > 0 && project.LowerDistance() < 1e-6 * (1 + p.XYZ().Modulus());
}

// For algorithms that rebuild their result after recording what they
// generated: the generated faces and edges are found in the result by their
// geometry (a result face on the generated face's surface, a result edge on
// the generated edge's curve).
std::function<void(const TopoDS_Shape&, TopTools_ListOfShape&)> GeneratedInResult(BRepBuilderAPI_MakeShape& maker,
                                                                                  const TopoDS_Shape& result)
{
    auto faces = std::make_shared<TopTools_IndexedMapOfShape>();
    auto edges = std::make_shared<TopTools_IndexedMapOfShape>();
    TopExp::MapShapes(result, TopAbs_FACE, *faces);
    TopExp::MapShapes(result, TopAbs_EDGE, *edges);
    auto generated = GeneratedOf(maker);
    return [faces, edges, generated](const TopoDS_Shape& input, TopTools_ListOfShape& out) {
        TopTools_ListOfShape list;
        generated(input, list);
        for (TopTools_ListIteratorOfListOfShape it(list); it.More(); it.Next()) {
            const TopoDS_Shape& g = it.Value();
            if (g.ShapeType() == TopAbs_FACE) {
                if (faces->Contains(g)) {
                    out.Append(g);
                    continue;
                }
                for (int i = 1; i <= faces->Extent(); ++i)
                    if (LiesOn(InnerPoint(TopoDS::Face(faces->FindKey(i))), TopoDS::Face(g)))
                        out.Append(faces->FindKey(i));
            } else if (g.ShapeType() == TopAbs_EDGE) {
                if (edges->Contains(g)) {
                    out.Append(g);
                    continue;
                }
                for (int i = 1; i <= edges->Extent(); ++i)
                    if (LiesOn(MiddlePoint(TopoDS::Edge(edges->FindKey(i))), TopoDS::Edge(g)))
                        out.Append(edges->FindKey(i));
            }
        }
    };
}

// The entities of the result that coincide with an input entity: the
// profile copied into the result by an algorithm that tells no history.
ImageFunction CoincidentIn(const TopoDS_Shape& result)
{
    auto maps = std::make_shared<std::array<TopTools_IndexedMapOfShape, 3>>();
    TopExp::MapShapes(result, TopAbs_FACE, (*maps)[0]);
    TopExp::MapShapes(result, TopAbs_EDGE, (*maps)[1]);
    TopExp::MapShapes(result, TopAbs_VERTEX, (*maps)[2]);
    return [maps](const TopoDS_Shape& input, TopTools_ListOfShape& out) {
        constexpr double tol = 1e-6;
        if (input.ShapeType() == TopAbs_VERTEX) {
            const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(input));
            for (int i = 1; i <= (*maps)[2].Extent(); ++i)
                if (BRep_Tool::Pnt(TopoDS::Vertex((*maps)[2](i))).Distance(p) < tol)
                    out.Append((*maps)[2](i));
        } else if (input.ShapeType() == TopAbs_EDGE) {
            TopoDS_Vertex a, b;
            TopExp::Vertices(TopoDS::Edge(input), a, b);
            const gp_Pnt m = MiddlePoint(TopoDS::Edge(input));
            for (int i = 1; i <= (*maps)[1].Extent(); ++i) {
                const TopoDS_Edge& e = TopoDS::Edge((*maps)[1](i));
                TopoDS_Vertex c, d;
                TopExp::Vertices(e, c, d);
                if (a.IsNull() || c.IsNull() || MiddlePoint(e).Distance(m) >= tol)
                    continue;
                const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
                const gp_Pnt pc = BRep_Tool::Pnt(c), pd = BRep_Tool::Pnt(d);
                const bool same = pa.Distance(pc) < tol && pb.Distance(pd) < tol;
                const bool reversed = pa.Distance(pd) < tol && pb.Distance(pc) < tol;
                if (same || reversed)
                    out.Append(e);
            }
        } else if (input.ShapeType() == TopAbs_FACE) {
            GProp_GProps in;
            BRepGProp::SurfaceProperties(input, in);
            for (int i = 1; i <= (*maps)[0].Extent(); ++i) {
                GProp_GProps r;
                BRepGProp::SurfaceProperties((*maps)[0](i), r);
                if (std::fabs(r.Mass() - in.Mass()) < tol * (1 + in.Mass()) &&
                    r.CentreOfMass().Distance(in.CentreOfMass()) < tol)
                    out.Append((*maps)[0](i));
            }
        }
    };
}

// True when the wire turns sharply where two of its edges meet.
bool HasSharpJoints(const TopoDS_Wire& wire)
{
    bool first = true;
    gp_Vec previous;
    for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next()) {
        BRepAdaptor_Curve curve(ex.Current());
        gp_Vec start = curve.DN(curve.FirstParameter(), 1), end = curve.DN(curve.LastParameter(), 1);
        if (ex.Current().Orientation() == TopAbs_REVERSED) {
            std::swap(start, end);
            start.Reverse();
            end.Reverse();
        }
        if (!first && (start.Magnitude() < 1e-12 || previous.Magnitude() < 1e-12 || start.Angle(previous) > 1e-3))
            return true;
        previous = end;
        first = false;
    }
    return false;
}

// A solid whose faces point inwards turned outside in: a loft through turned
// copies of a profile faces the way the turn runs, and a negative volume
// would reach every later boolean.
TopoDS_Shape OutwardSolid(const TopoDS_Shape& shape)
{
    if (shape.IsNull() || shape.ShapeType() != TopAbs_SOLID)
        return shape;
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass() < 0 ? shape.Reversed() : shape;
}

// Closed shells outside solids become solids.
TopoDS_Shape SolidFromShells(const TopoDS_Shape& shape)
{
    if (TopExp_Explorer(shape, TopAbs_SOLID).More())
        return shape;
    TopExp_Explorer shells(shape, TopAbs_SHELL);
    if (!shells.More())
        return shape;
    BRep_Builder builder;
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shells.Current());
    return OutwardSolid(solid);
}

// The plane of a planar profile, or none.
bool ProfilePlane(const TopoDS_Shape& profile, gp_Pln& plane)
{
    BRepLib_FindSurface find(profile, kModelingTolerance, Standard_True);
    if (!find.Found())
        return false;
    Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(find.Surface());
    if (p.IsNull())
        return false;
    plane = p->Pln();
    if (!find.Location().IsIdentity())
        plane.Transform(find.Location().Transformation());
    return true;
}

// The centre of the profile (of its area for a sheet, of its length for a wire).
gp_Pnt ProfileCentre(const TopoDS_Shape& profile)
{
    GProp_GProps props;
    if (TopExp_Explorer(profile, TopAbs_FACE).More())
        BRepGProp::SurfaceProperties(profile, props);
    else
        BRepGProp::LinearProperties(profile, props);
    return props.CentreOfMass();
}

// The profile's mean distance from a point, measured on its boundary: the
// radius about which a draft scales it.
double MeanDistance(const TopoDS_Wire& section, const gp_Pnt& centre)
{
    double sum = 0;
    int n = 0;
    for (TopExp_Explorer ex(section, TopAbs_EDGE); ex.More(); ex.Next()) {
        BRepAdaptor_Curve curve(TopoDS::Edge(ex.Current()));
        for (int i = 0; i < 8; ++i) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * (i + 0.5) / 8;
            sum += curve.Value(t).Distance(centre);
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

double WireLength(const TopoDS_Wire& wire)
{
    GProp_GProps props;
    BRepGProp::LinearProperties(wire, props);
    return props.Mass();
}

// A new body holding the sweep's result, with the IDs its history carries
// from the profile, and its annotation recorded.
struct SweepResult {
    TopoDS_Shape shape;
    ImageFunction images;
    SweepHistory history;
};

IBody* FinishSweep(CBrixelKernel& kernel, const BodyState& profile, const BodyState* path, const SweepResult& sweep,
                                  SweepAnnotationInfo* annotation)
{
    if (sweep.shape.IsNull())
        return nullptr;
    TopologyPtr topology = MakeTopology(sweep.shape);
    BodyState state;
    state.shape = sweep.shape;
    state.topology = topology;
    if (sweep.images) {
        CarryResult carried = CarryAttributes({CarrySource{&profile, sweep.images}}, *topology);
        for (int k = 0; k < kNumEntityKinds; ++k)
            state.entities[k] = carried.attributes[k];
    } else {
        for (int k = 0; k < kNumEntityKinds; ++k)
            state.entities[k].Reset(topology->Count(k));
    }
    CBrixelBody* body = kernel.NewBody(state);
    AnnotateSweep(body, annotation, profile, path, sweep.history);
    return body;
}

// Builds the pipe once its mode and section are set and makes the new body
// from it: solid when asked, with the end caps in its history when the spine
// is open.
IBody* FinishPipe(CBrixelKernel& kernel, BRepOffsetAPI_MakePipeShell& pipe, const TopoDS_Wire& spine, bool solid,
                  const BodyState& source, const BodyState* path, SweepAnnotationInfo* annotation)
{
    {
        [[maybe_unused]] UncountedOpenCascadeAllocations uncounted;
        pipe.Build();
        if (!pipe.IsDone() || (solid && !pipe.MakeSolid()))
            return nullptr;
    }
    SweepResult sweep{pipe.Shape(), ImagesOf(pipe), {}};
    sweep.history.generated = GeneratedOf(pipe);
    if (!BRep_Tool::IsClosed(spine)) {
        sweep.history.firstCap = pipe.FirstShape();
        sweep.history.lastCap = pipe.LastShape();
    }
    return FinishSweep(kernel, source, path, sweep, annotation);
}

IBody* SweepWithScale(CBrixelKernel& kernel, const BodyState& source, const TopoDS_Wire& spine,
                      const TopoDS_Wire& section, bool solid, double draftAngle, SweepAnnotationInfo* annotation,
                      const BodyState* path = nullptr)
{
    // The scale at the end that moves the profile's boundary by the draft
    // angle along the spine, measured about where the spine starts.
    BRepAdaptor_CompCurve curve(spine);
    const gp_Pnt start = curve.Value(curve.FirstParameter());
    const double radius = MeanDistance(section, start);
    const double length = WireLength(spine);
    if (radius < kModelingTolerance || length < kModelingTolerance)
        return nullptr;
    const double endScale = 1.0 + length * std::tan(draftAngle) / radius;
    if (!(endScale > 1e-3))
        return nullptr;
    BRepOffsetAPI_MakePipeShell pipe(spine);
    pipe.SetMode(Standard_False);
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    Handle(Law_Linear) law = new Law_Linear();
    law->Set(0.0, 1.0, 1.0, endScale);
    pipe.SetLaw(section, law, Standard_False, Standard_False);
    return FinishPipe(kernel, pipe, spine, solid, source, path, annotation);
}

// The caps of a sweep between two planes: its faces on the start and end
// planes, as the annotation's first and last caps. Where both planes are the
// same (a coil that ends in the plane it started in), a face goes to the end
// whose point is nearer.
void AddPlanarCaps(SweepResult& sweep, const gp_Pln& start, const gp_Pln& end, double length,
                   const gp_Pnt& startPoint = gp_Pnt(), const gp_Pnt& endPoint = gp_Pnt())
{
    BRep_Builder builder;
    TopoDS_Compound caps[2];
    for (TopoDS_Compound& cap : caps)
        builder.MakeCompound(cap);
    const double tol = 1e-6 * (1 + length);
    for (TopExp_Explorer ex(sweep.shape, TopAbs_FACE); ex.More(); ex.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(ex.Current(), props);
        const gp_Pnt centre = props.CentreOfMass();
        const bool onStart = start.Distance(centre) < tol, onEnd = end.Distance(centre) < tol;
        if (onStart && (!onEnd || centre.Distance(startPoint) <= centre.Distance(endPoint)))
            builder.Add(caps[0], ex.Current());
        else if (onEnd)
            builder.Add(caps[1], ex.Current());
    }
    sweep.history.firstCap = caps[0];
    sweep.history.lastCap = caps[1];
}

// The planes of a drafted sweep's start and end: the profile's plane and its
// copy moved along the vector (planes across the vector for a profile that
// has none).
void DraftPlanes(const TopoDS_Shape& profile, const gp_Vec& vector, gp_Pln& start, gp_Pln& end)
{
    const gp_Dir direction(vector);
    if (!ProfilePlane(profile, start) || std::fabs(start.Axis().Direction().Dot(direction)) < 1e-9)
        start = gp_Pln(ProfileCentre(profile), direction);
    end = start.Translated(vector);
}

// The end of a drafted sweep along a vector: the profile's closed boundary
// moved out in its plane by `distance` (in when negative), its corners kept
// sharp, and carried along the vector. Null when the profile has holes, is
// open, or vanishes.
TopoDS_Wire DraftedEnd(const TopoDS_Shape& profile, const TopoDS_Wire& section, double distance, const gp_Vec& vector)
{
    TopExp_Explorer faces(profile, TopAbs_FACE);
    TopoDS_Face face;
    if (faces.More()) {
        face = TopoDS::Face(faces.Current());
        faces.Next();
        if (faces.More())
            return TopoDS_Wire();
        int wires = 0;
        for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
            ++wires;
        if (wires != 1)
            return TopoDS_Wire();
    } else {
        if (!BRep_Tool::IsClosed(section))
            return TopoDS_Wire();
        BRepBuilderAPI_MakeFace planar(section, Standard_True);
        if (!planar.IsDone())
            return TopoDS_Wire();
        face = planar.Face();
    }
    BRepOffsetAPI_MakeOffset offset(face, GeomAbs_Intersection);
    offset.Perform(distance);
    if (!offset.IsDone())
        return TopoDS_Wire();
    TopoDS_Wire moved;
    int count = 0;
    for (TopExp_Explorer ex(offset.Shape(), TopAbs_WIRE); ex.More(); ex.Next(), ++count)
        moved = TopoDS::Wire(ex.Current());
    if (count != 1 || !BRep_Tool::IsClosed(moved))
        return TopoDS_Wire();
    gp_Trsf along;
    along.SetTranslation(vector);
    return TopoDS::Wire(BRepBuilderAPI_Transform(moved, along, Standard_True).Shape());
}

// A draft: a ruled loft from the profile to its end section with sharp
// corners, whose sides are the planes (or cones) leaning by the draft angle;
// for a round draft, with the corners that grow made round. Null where this
// does not apply (holes, open wires, corners it does not round).
IBody* LoftedDraft(CBrixelKernel& kernel, const BodyState& source, const gp_Vec& vector, double draftAngle,
                   int draftType, SweepAnnotationInfo* annotation)
{
    TopoDS_Wire section;
    bool solid = false;
    if (!ProfileSection(source.shape, section, solid))
        return nullptr;
    const bool round = draftType == kRoundDraft || draftType == kMixedDraft;
    if (round && !solid)
        return nullptr;
    const double distance = vector.Magnitude() * std::tan(draftAngle);
    const TopoDS_Wire end = DraftedEnd(source.shape, section, distance, vector);
    if (end.IsNull())
        return nullptr;
    BRepOffsetAPI_ThruSections loft(solid, Standard_True);
    loft.AddWire(section);
    loft.AddWire(end);
    loft.Build();
    if (!loft.IsDone())
        return nullptr;
    std::unique_ptr<CRoundedCorners> rounded;
    if (round) {
        rounded = std::make_unique<CRoundedCorners>(loft.Shape(), GeneratedOf(loft),
                                                    TopoDS::Face(TopExp_Explorer(source.shape, TopAbs_FACE).Current()),
                                                    vector, distance);
        if (!rounded->Applies() || !rounded->Build())
            return nullptr;
    }
    const TopoDS_Shape result = rounded ? rounded->Shape() : loft.Shape();
    SweepResult sweep{result, CoincidentIn(result), {}};
    sweep.history.generated = GeneratedOf(loft);
    if (rounded)
        sweep.history.generated = [&rounded](const TopoDS_Shape& input, TopTools_ListOfShape& out) {
            rounded->Generated(input, out);
        };
    if (solid) {
        gp_Pln start, last;
        DraftPlanes(source.shape, vector, start, last);
        AddPlanarCaps(sweep, start, last, vector.Magnitude());
    }
    return FinishSweep(kernel, source, nullptr, sweep, annotation);
}

// The draft builder tells nothing of the corners it rounds: a profile
// vertex generated the faces that no profile edge generated, other than the
// caps, that reach the vertex's point.
ImageFunction WithRoundedCorners(const ImageFunction& generated, const TopoDS_Shape& profile,
                                 const SweepResult& sweep)
{
    TopTools_IndexedMapOfShape known;
    for (TopExp_Explorer ex(profile, TopAbs_EDGE); ex.More(); ex.Next()) {
        TopTools_ListOfShape faces;
        generated(ex.Current(), faces);
        for (TopTools_ListIteratorOfListOfShape it(faces); it.More(); it.Next())
            known.Add(it.Value());
    }
    for (const TopoDS_Shape& cap : {sweep.history.firstCap, sweep.history.lastCap})
        if (!cap.IsNull())
            TopExp::MapShapes(cap, TopAbs_FACE, known);
    auto corners = std::make_shared<std::vector<TopoDS_Face>>();
    for (TopExp_Explorer ex(sweep.shape, TopAbs_FACE); ex.More(); ex.Next())
        if (!known.Contains(ex.Current()))
            corners->push_back(TopoDS::Face(ex.Current()));
    return [generated, corners](const TopoDS_Shape& input, TopTools_ListOfShape& out) {
        generated(input, out);
        if (input.ShapeType() != TopAbs_VERTEX)
            return;
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(input));
        for (const TopoDS_Face& face : *corners) {
            Bnd_Box box;
            BRepBndLib::Add(face, box);
            box.Enlarge(1e-6);
            if (!box.IsOut(p) && LiesOn(p, face))
                out.Append(face);
        }
    };
}

// A draft by the kernel's draft builder (rounded corners, open wires,
// profiles with holes).
IBody* BuilderDraft(CBrixelKernel& kernel, const BodyState& source, const gp_Vec& vector, double draftAngle,
                    int draftType, SweepAnnotationInfo* annotation)
{
    const gp_Dir direction(vector);
    gp_Pln start, end;
    DraftPlanes(source.shape, vector, start, end);
    BRepOffsetAPI_MakeDraft draft(source.shape, direction, std::fabs(draftAngle));
    draft.SetOptions(draftType == kRoundDraft || draftType == kMixedDraft ? BRepBuilderAPI_RoundCorner
                     : draftType == kNaturalDraft                         ? BRepBuilderAPI_Transformed
                                                                          : BRepBuilderAPI_RightCorner);
    draft.SetDraft(draftAngle < 0);
    draft.Perform(new Geom_Plane(end), Standard_True);
    if (!draft.IsDone())
        return nullptr;
    const bool sheetProfile = TopExp_Explorer(source.shape, TopAbs_FACE).More();
    TopoDS_Shape result = sheetProfile ? SolidFromShells(draft.Shape()) : draft.Shape();
    // The draft rebuilds its result after recording what it generated:
    // the start is the profile (copied) and the sides are found by their
    // geometry.
    SweepResult sweep{result, CoincidentIn(result), {}};
    sweep.history.generated = GeneratedInResult(draft, result);
    if (sheetProfile)
        AddPlanarCaps(sweep, start, end, vector.Magnitude());
    sweep.history.generated = WithRoundedCorners(sweep.history.generated, source.shape, sweep);
    return FinishSweep(kernel, source, nullptr, sweep, annotation);
}

} // namespace

IBody* CBrixelKernel::SweepAlongVector(IBody* profileIn, const CVec3D& vector, double draftAngle, int draftType,
                                       SweepAnnotationInfo* annotation, int, int)
{
    CBrixelBody* profile = CBrixelBody::LiveFrom(profileIn);
    if (!profile || vector.Length() < 1e-12 || !std::isfinite(draftAngle) ||
        std::fabs(draftAngle) >= constants::PI / 2)
        return nullptr;
    return Guarded(L"SweepAlongVector", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState source = profile->State();
        if (draftAngle == 0.0) {
            BRepPrimAPI_MakePrism prism(source.shape, ToVec(vector), Standard_False, Standard_True);
            if (!prism.IsDone())
                return nullptr;
            SweepResult sweep{prism.Shape(), ImagesOf(prism), {}};
            sweep.history.generated = GeneratedOf(prism);
            sweep.history.last = [&prism](const TopoDS_Shape& s) { return prism.LastShape(s); };
            sweep.history.firstCap = prism.FirstShape();
            sweep.history.lastCap = prism.LastShape();
            return FinishSweep(*this, source, nullptr, sweep, annotation);
        }
        if (IBody* lofted = LoftedDraft(*this, source, ToVec(vector), draftAngle, draftType, annotation))
            return lofted;
        return BuilderDraft(*this, source, ToVec(vector), draftAngle, draftType, annotation);
    });
}

IBody* CBrixelKernel::SweepAroundAxis(IBody* profileIn, const CPos3D& axisPoint, const CVec3D& axisDirection,
                                      double sweepAngle, double draftAngle, int, int numSegments,
                                      SweepAnnotationInfo* annotation, int, int)
{
    CBrixelBody* profile = CBrixelBody::LiveFrom(profileIn);
    if (!profile || axisDirection.Length() < 1e-12 || !std::isfinite(sweepAngle) || std::fabs(sweepAngle) < 1e-12 ||
        !std::isfinite(draftAngle) || std::fabs(draftAngle) >= constants::PI / 2)
        return nullptr;
    return Guarded(L"SweepAroundAxis", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState source = profile->State();
        const double angle = std::fabs(sweepAngle) > 2 * constants::PI ? 2 * constants::PI : std::fabs(sweepAngle);
        const bool full = angle > 2 * constants::PI - 1e-9;
        gp_Dir dir(axisDirection.x(), axisDirection.y(), axisDirection.z());
        if (sweepAngle < 0)
            dir.Reverse();
        const gp_Ax1 axis(ToPnt(axisPoint), dir);

        if (draftAngle != 0.0) {
            // The profile scaled as it turns: a pipe along the arc its centre
            // describes, with a linear scale law.
            TopoDS_Wire section;
            bool solid = false;
            if (!ProfileSection(source.shape, section, solid))
                return nullptr;
            const gp_Pnt centre = ProfileCentre(source.shape);
            const gp_Lin line(axis);
            const double radius = line.Distance(centre);
            if (radius < kModelingTolerance)
                return nullptr;
            const gp_Pnt foot = ElCLib::Value(ElCLib::Parameter(line, centre), line);
            gp_Ax2 frame(foot, dir, gp_Dir(gp_Vec(foot, centre)));
            Handle(Geom_Circle) circle = new Geom_Circle(frame, radius);
            TopoDS_Edge arc = full ? BRepBuilderAPI_MakeEdge(circle).Edge()
                                   : BRepBuilderAPI_MakeEdge(circle, 0.0, angle).Edge();
            return SweepWithScale(*this, source, BRepBuilderAPI_MakeWire(arc).Wire(), section, solid, draftAngle,
                                  annotation);
        }
        if (numSegments >= 1 && !(full && numSegments < 3)) {
            // Faceted: straight (ruled) pieces between turned copies of the profile.
            TopoDS_Wire section;
            bool solid = false;
            if (!ProfileSection(source.shape, section, solid))
                return nullptr;
            auto loft = std::make_shared<BRepOffsetAPI_ThruSections>(solid, Standard_True);
            std::vector<std::shared_ptr<BRepBuilderAPI_Transform>> turns;
            loft->AddWire(section);
            for (int k = 1; k <= numSegments; ++k) {
                if (full && k == numSegments) {
                    loft->AddWire(section);
                    break;
                }
                gp_Trsf turn;
                turn.SetRotation(axis, angle * k / numSegments);
                turns.push_back(std::make_shared<BRepBuilderAPI_Transform>(section, turn, Standard_True));
                loft->AddWire(TopoDS::Wire(turns.back()->Shape()));
            }
            loft->CheckCompatibility(Standard_False);
            loft->Build();
            if (!loft->IsDone())
                return nullptr;
            SweepResult sweep{solid ? OutwardSolid(loft->Shape()) : loft->Shape(), nullptr, {}};
            auto loftGenerated = GeneratedOf(*loft);
            // A profile entity generates along every piece: through its turned copies.
            sweep.history.generated = [loft, turns, loftGenerated](const TopoDS_Shape& input,
                                                                  TopTools_ListOfShape& out) {
                loftGenerated(input, out);
                for (const auto& t : turns) {
                    TopTools_ListOfShape copies;
                    try {
                        copies = t->Modified(input);
                    } catch (const Standard_Failure&) {
                    }
                    for (TopTools_ListIteratorOfListOfShape it(copies); it.More(); it.Next())
                        loftGenerated(it.Value(), out);
                }
            };
            if (!full) {
                sweep.history.firstCap = loft->FirstShape();
                sweep.history.lastCap = loft->LastShape();
            }
            return FinishSweep(*this, source, nullptr, sweep, annotation);
        }
        BRepPrimAPI_MakeRevol revol(source.shape, axis, angle, Standard_False);
        if (!revol.IsDone())
            return nullptr;
        SweepResult sweep{revol.Shape(), ImagesOf(revol), {}};
        sweep.history.generated = GeneratedOf(revol);
        if (!full) {
            sweep.history.last = [&revol](const TopoDS_Shape& s) { return revol.LastShape(s); };
            sweep.history.firstCap = revol.FirstShape();
            sweep.history.lastCap = revol.LastShape();
        }
        return FinishSweep(*this, source, nullptr, sweep, annotation);
    });
}

namespace {

// A curve that winds about the spine, turning by `twist` from start to end
// at `radius` from it: the auxiliary spine that makes a pipe twist. The
// reference direction is carried along the spine without turning about it.
TopoDS_Wire TwistGuide(const TopoDS_Wire& spine, double twist, double radius)
{
    BRepAdaptor_CompCurve curve(spine);
    const double length = GCPnts_AbscissaPoint::Length(curve);
    if (length < kModelingTolerance)
        return TopoDS_Wire();
    const int n = std::max(32, static_cast<int>(std::ceil(std::fabs(twist) / (constants::PI / 16))) + 1);
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n + 1);
    gp_Vec previousTangent, normal;
    for (int i = 0; i <= n; ++i) {
        const double s = length * i / n;
        GCPnts_AbscissaPoint at(curve, s, curve.FirstParameter());
        if (!at.IsDone())
            return TopoDS_Wire();
        gp_Pnt p;
        gp_Vec tangent;
        curve.D1(at.Parameter(), p, tangent);
        if (tangent.Magnitude() < 1e-12)
            return TopoDS_Wire();
        tangent.Normalize();
        if (i == 0) {
            gp_Vec axis(0, 0, 1);
            if (std::fabs(tangent.Z()) > 0.9)
                axis = gp_Vec(1, 0, 0);
            normal = tangent.Crossed(axis).Normalized();
        } else {
            normal = gp_Quaternion(previousTangent, tangent).Multiply(normal);
            normal = (normal - tangent * normal.Dot(tangent)).Normalized();
        }
        previousTangent = tangent;
        const gp_Vec turned = normal.Rotated(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(tangent)), twist * s / length);
        points->SetValue(i + 1, p.Translated(turned * radius));
    }
    GeomAPI_Interpolate interpolate(points, Standard_False, kModelingTolerance);
    interpolate.Perform();
    if (!interpolate.IsDone())
        return TopoDS_Wire();
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire();
}

// A pipe along a polyline for a section across its first piece (a profile
// in the axial plane of a segmented helix).
IBody* SweepMitred(CBrixelKernel& kernel, CMitredPipe& mitred, const BodyState& source, const BodyState& path,
                   SweepAnnotationInfo* annotation)
{
    if (!mitred.Build())
        return nullptr;
    SweepResult sweep{mitred.Shape(), CoincidentIn(mitred.Shape()), {}};
    sweep.history.generated = [&mitred](const TopoDS_Shape& input, TopTools_ListOfShape& out) {
        mitred.Generated(input, out);
    };
    AddPlanarCaps(sweep, mitred.StartPlane(), mitred.EndPlane(), 0.0, mitred.SpineStart(), mitred.SpineEnd());
    return FinishSweep(kernel, source, &path, sweep, annotation);
}

} // namespace

IBody* CBrixelKernel::SweepAlongPath(IBody* profileIn, IBody* pathIn, double draftAngle, int,
                                     SweepAnnotationInfo* annotation, int, int)
{
    CBrixelBody* profile = CBrixelBody::LiveFrom(profileIn);
    CBrixelBody* path = CBrixelBody::LiveFrom(pathIn);
    if (!profile || !path || !std::isfinite(draftAngle) || std::fabs(draftAngle) >= constants::PI / 2)
        return nullptr;
    return Guarded(L"SweepAlongPath", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState source = profile->State();
        BodyState pathState = path->State();
        TopoDS_Wire spine = FirstWire(pathState.shape);
        TopoDS_Wire section;
        bool solid = false;
        if (spine.IsNull() || !ProfileSection(source.shape, section, solid))
            return nullptr;
        if (draftAngle != 0.0)
            return SweepWithScale(*this, source, spine, section, solid, draftAngle, annotation, &pathState);
        CMitredPipe mitred(spine, source.shape);
        if (mitred.Applies())
            return SweepMitred(*this, mitred, source, pathState, annotation);
        BRepOffsetAPI_MakePipeShell pipe(spine);
        // Along a helix or spiral the profile keeps its bearing to the axis: a screw motion.
        gp_Dir axis;
        if (TurningAxis(spine, axis))
            pipe.SetMode(axis);
        else
            pipe.SetMode(Standard_False);
        pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
        pipe.Add(section, Standard_False, Standard_False);
        return FinishPipe(*this, pipe, spine, solid, source, &pathState, annotation);
    });
}

IBody* CBrixelKernel::SweepAlongPathWithTwist(IBody* profileIn, IBody* pathIn, double twistAngle,
                                              SweepAnnotationInfo* annotation, int check, int version)
{
    if (twistAngle == 0.0)
        return SweepAlongPath(profileIn, pathIn, 0.0, kNaturalDraft, annotation, check, version);
    CBrixelBody* profile = CBrixelBody::LiveFrom(profileIn);
    CBrixelBody* path = CBrixelBody::LiveFrom(pathIn);
    if (!profile || !path || !std::isfinite(twistAngle))
        return nullptr;
    return Guarded(L"SweepAlongPathWithTwist", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState source = profile->State();
        BodyState pathState = path->State();
        TopoDS_Wire spine = FirstWire(pathState.shape);
        TopoDS_Wire section;
        bool solid = false;
        // The turning guide follows the path only where it is smooth.
        if (spine.IsNull() || HasSharpJoints(spine) || !ProfileSection(source.shape, section, solid))
            return nullptr;
        const double radius = std::max(1.0, MeanDistance(section, ProfileCentre(source.shape)));
        TopoDS_Wire guide = TwistGuide(spine, twistAngle, radius);
        if (guide.IsNull())
            return nullptr;
        BRepOffsetAPI_MakePipeShell pipe(spine);
        pipe.SetMode(guide, Standard_True, BRepFill_NoContact);
        pipe.Add(section, Standard_False, Standard_False);
        return FinishPipe(*this, pipe, spine, solid, source, &pathState, annotation);
    });
}

IBody* CBrixelKernel::SweepPolylineCrossSection(IBody* pathIn, double width, double height, int numSegments,
                                                int profileKind, int bendKind, int, int)
{
    CBrixelBody* path = CBrixelBody::LiveFrom(pathIn);
    // A rectangle with no width or no height is the line of the other size;
    // the other sections need a width.
    const bool rectangle = profileKind == 2;
    if (!path || !std::isfinite(width) || !std::isfinite(height) || profileKind < 0 || profileKind > 2 ||
        (rectangle ? width <= 0 && height <= 0 : width <= 0))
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
        } else if (width <= 0 || height <= 0) {
            // The line across the rectangle's one size: along the height
            // (the local y) or along the width.
            const gp_Pnt from = width <= 0 ? gp_Pnt(0, -height / 2, 0) : gp_Pnt(-width / 2, 0, 0);
            const gp_Pnt to = width <= 0 ? gp_Pnt(0, height / 2, 0) : gp_Pnt(width / 2, 0, 0);
            section = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(from, to).Edge()).Wire();
            closed = false;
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
    if (!CBrixelBody::LiveFrom(body))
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
