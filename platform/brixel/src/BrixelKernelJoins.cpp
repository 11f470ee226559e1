// Bodies made by joining others: stitching sheets, wrapping a sheet onto a
// target, helical and spiral paths with the alignment of a profile swept
// along them, and connecting wires.
#include <algorithm>
#include <cmath>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <ElSLib.hxx>
#include <gp_Circ.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <BRepLib.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "Guard.h"
#include "LocalEdits.h"
#include "OccConvert.h"
#include "geomkernel/SweepAnnotationInfo.h"

namespace brixel {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// How far the 3D curve of a helical or spiral path may stray from its exact
// line on the surface.
constexpr double kPathFitTolerance = 1e-6;

bool FiniteVec(const CVec3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool FinitePnt(const CPos3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// The plane of a planar shape; false when it has none.
bool PlaneOfShape(const TopoDS_Shape& shape, gp_Pln& plane)
{
    // The last argument limits the search to planes, so a wire or a curved shape passes only if it
    // lies flat within the modelling tolerance.
    BRepLib_FindSurface found(shape, kModelingTolerance, Standard_True);
    if (!found.Found())
        return false;
    Handle(Geom_Plane) surface = Handle(Geom_Plane)::DownCast(found.Surface());
    if (surface.IsNull())
        return false;
    plane = surface->Pln();
    // The surface is found in the shape's local coordinates; without this step a moved shape would
    // report the plane of its unmoved original.
    if (!found.Location().IsIdentity())
        plane.Transform(found.Location().Transformation());
    return true;
}

// The path turning about the axis through `foot` from `start` by `angle`,
// the radius growing by `increment` and the height by `rise` per turn. It is
// a straight line in the parameters of the surface the path lies on: a
// cylinder (constant radius), a cone (radius and height both change) or the
// plane swept by a radial line (a flat spiral); its 3D curve is fitted to
// that line on the surface. Null for a circle that goes nowhere.
TopoDS_Shape TurningWire(const gp_Pnt& foot, const gp_Dir& axis, const gp_Pnt& start, double increment, double rise,
                         double angle, bool rightHand)
{
    gp_Vec radial(foot, start);
    const double r0 = radial.Magnitude();
    // The frame's X axis points at the start, so the path begins at u = 0. A start on the axis has
    // no such direction, and building a gp_Dir from a zero vector throws, so a perpendicular of
    // the axis is taken instead.
    const gp_Dir e1 = r0 > kModelingTolerance ? gp_Dir(radial) : gp_Ax2(foot, axis).XDirection();
    gp_Ax3 frame(foot, axis, e1);
    // Turning Y round makes the frame left-handed: growing u then runs the other way about the
    // axis, while height is still measured along the axis as given.
    if (!rightHand)
        frame.YReverse();
    // The surfaces below use u as the angle in radians, so growth per turn becomes a slope per
    // radian.
    const double risePerRadian = rise / kTwoPi, growthPerRadian = increment / kTwoPi;
    const bool rises = std::fabs(rise) > kModelingTolerance, grows = std::fabs(increment) > kModelingTolerance;
    if (!rises && !grows && r0 <= kModelingTolerance)
        return TopoDS_Shape();
    Handle(Geom_Surface) surface;
    gp_Dir2d direction(1.0, 0.0);
    gp_Pnt2d origin(0.0, 0.0);
    if (!grows) {
        surface = new Geom_CylindricalSurface(frame, r0);
        // On a cylinder v is the height, so the slope is the rise per radian.
        direction = gp_Dir2d(1.0, risePerRadian);
    } else if (rises) {
        // The cone whose generator grows by `increment` while it rises by `rise`.
        surface = new Geom_ConicalSurface(frame, std::atan(increment / rise), r0);
        // On a cone v runs along the generator, not along the axis. With an increment of 3 and a
        // rise of 4 it advances 5 per turn, which gives back 4 of height and 3 of radius. A rise
        // of -4 turns the signs of both the half-angle and v, so the height falls by 4 while the
        // radius still grows by 3.
        direction = gp_Dir2d(1.0, std::copysign(std::hypot(risePerRadian, growthPerRadian), rise));
    } else {
        // A flat spiral: the plane as a radial line turned about the axis.
        Handle(Geom_Line) ray = new Geom_Line(foot, e1);
        // Here u is the angle and v the distance from the foot, so a straight line gives a spiral;
        // in a plane's own parameters it would stay straight. This surface takes no frame, so the
        // left-hand turn comes from reversing the axis.
        surface = new Geom_SurfaceOfRevolution(ray, gp_Ax1(foot, rightHand ? axis : axis.Reversed()));
        origin = gp_Pnt2d(0.0, r0);
        direction = gp_Dir2d(1.0, growthPerRadian);
    }
    Handle(Geom2d_Line) line = new Geom2d_Line(origin, direction);
    // The 2D line's parameter is its length: `angle` radians along u.
    const double length = angle / direction.X();
    TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(line, surface, 0.0, length).Edge();
    // The edge was made from a 2D line on a surface and has no 3D curve yet; later modelling steps
    // need one.
    if (!BRepLib::BuildCurves3d(edge, kPathFitTolerance, GeomAbs_C2))
        return TopoDS_Shape();
    return BRepBuilderAPI_MakeWire(edge).Wire();
}

// Points of a path turning about the axis through `foot` from `start` by
// `angle`, the radius growing by `increment` and the height by `rise` per
// turn; `count` pieces.
std::vector<gp_Pnt> TurningPoints(const gp_Pnt& foot, const gp_Dir& axis, const gp_Pnt& start, double increment,
                                  double rise, double angle, bool rightHand, int count)
{
    gp_Vec radial(foot, start);
    const double r0 = radial.Magnitude();
    gp_Dir e1 = r0 > kModelingTolerance ? gp_Dir(radial) : gp_Ax2(foot, axis).XDirection();
    // Axis cross e1 gives the quarter-turn direction of a right-hand path; reversing it matches
    // the reversed frame in TurningWire.
    gp_Dir e2 = axis.Crossed(e1);
    if (!rightHand)
        e2.Reverse();
    std::vector<gp_Pnt> points;
    // Both ends are included, so `count` pieces give `count` + 1 points. `count` must be at least
    // 1 because it is the divisor.
    for (int i = 0; i <= count; ++i) {
        const double t = angle * i / count;
        const double turns = t / kTwoPi;
        // Each point is worked out from its own angle, so rounding does not build up along the
        // path. With r0 = 10, an increment of 2 and four pieces over one turn, the second point
        // has a radius of 10.5.
        const double r = r0 + increment * turns;
        const gp_XYZ p = foot.XYZ() + gp_Vec(axis).XYZ() * (rise * turns) + gp_Vec(e1).XYZ() * (r * std::cos(t)) +
                         gp_Vec(e2).XYZ() * (r * std::sin(t));
        points.emplace_back(p);
    }
    return points;
}

// True when a planar face of the shape lies in the plane and holds the point:
// the shape already ends there.
bool EndsInPlane(const TopoDS_Shape& shape, const gp_Pln& plane, const gp_Pnt& point)
{
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        gp_Pln facePlane;
        // IsParallel accepts opposite normals too, so the way the face points does not matter.
        // Once the planes are parallel, the distance of a single point decides whether they
        // coincide.
        if (!PlaneOfShape(face, facePlane) || !facePlane.Axis().IsParallel(plane.Axis(), 1e-9) ||
            plane.Distance(facePlane.Location()) > kModelingTolerance)
            continue;
        BRepClass_FaceClassifier inside(face, point, kModelingTolerance);
        // A point on the face's border counts as held, within the tolerance.
        if (inside.State() != TopAbs_OUT)
            return true;
    }
    return false;
}

// How far from the point the end of the shape that holds it reaches (half as
// much again as that face's size); `otherwise` when no face holds it.
double EndReach(const TopoDS_Shape& shape, const gp_Pnt& point, double otherwise)
{
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        gp_Pln plane;
        // Unlike EndsInPlane, this takes a planar face at any tilt through the point: the end may
        // still stand at an angle to the plane that will cut it. The first such face decides.
        if (!PlaneOfShape(face, plane) || plane.Distance(point) > kModelingTolerance ||
            BRepClass_FaceClassifier(face, point, kModelingTolerance).State() == TopAbs_OUT)
            continue;
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        // SquareExtent is the squared diagonal of the box. A flat end of about 3 by 4 has a
        // diagonal of 5 and gives a reach of 7.5.
        return 1.5 * std::sqrt(box.SquareExtent());
    }
    return otherwise;
}

} // namespace

bool CBrixelKernel::StitchBodies(const std::vector<IBody*>& bodiesIn, double tolerance, StitchResult& result)
{
    std::vector<CBrixelBody*> bodies;
    bool usable = std::isfinite(tolerance) && !bodiesIn.empty();
    for (IBody* b : bodiesIn) {
        CBrixelBody* body = CBrixelBody::LiveFrom(b);
        // A dead, foreign or repeated body spoils the stitch, but the loop goes on collecting the
        // others because they are used up below even on failure. Leaving repeats out means that no
        // body is killed or released twice.
        if (!body || std::find(bodies.begin(), bodies.end(), body) != bodies.end())
            usable = false;
        else
            bodies.push_back(body);
    }
    IBody* stitched = nullptr;
    if (usable) {
        stitched = Guarded(L"StitchBodies", static_cast<IBody*>(nullptr), [&]() -> IBody* {
            std::vector<BodyState> before;
            // Zero or a negative tolerance selects the modelling tolerance.
            BRepBuilderAPI_Sewing sewing(tolerance > 0 ? tolerance : kModelingTolerance);
            for (CBrixelBody* body : bodies) {
                before.push_back(body->State());
                sewing.Add(before.back().shape);
            }
            sewing.Perform();
            TopoDS_Shape sewn = sewing.SewedShape();
            if (sewn.IsNull())
                return nullptr;
            // Closed shells become solids.
            const TopoDS_Shape shape = SolidsOfClosedShells(sewn);
            if (shape.IsNull())
                return nullptr;
            // Sewing reports its history through its own calls, so ImagesOf is replaced by this
            // function. A sub-shape that sewing left alone is its own image. One for which the
            // query throws gets no image and loses its attributes, but the stitch goes on.
            ImageFunction images = [&sewing](const TopoDS_Shape& input, TopTools_ListOfShape& out) {
                try {
                    if (sewing.IsModifiedSubShape(input))
                        out.Append(sewing.ModifiedSubShape(input));
                    else
                        out.Append(input);
                } catch (const Standard_Failure&) {
                }
            };
            std::vector<CarrySource> sources;
            // The sources hold pointers into `before`, which therefore has to be complete by now:
            // adding to it later could move its elements.
            for (const BodyState& state : before)
                sources.push_back(CarrySource{&state, images});
            // The first input supplies everything in the new state besides the shape, its topology
            // and the carried attributes.
            BodyState made = before.front();
            made.shape = shape;
            made.topology = MakeTopology(shape);
            CarryResult carried = CarryAttributes(sources, *made.topology);
            for (int k = 0; k < kNumEntityKinds; ++k)
                made.entities[k] = carried.attributes[k];
            return NewBody(made);
        });
    }
    // The inputs are the kernel's now, whatever came of them.
    for (CBrixelBody* body : bodies) {
        // This runs after the guarded block, so the states were copied before the bodies die.
        // ReleaseBody comes last because the two calls before it still need the pointer.
        Touch(body);
        body->Kill();
        body->ReleaseBody();
    }
    if (!stitched)
        return false;
    result.firstBodies.push_back(stitched);
    return true;
}

bool CBrixelKernel::WrapSheet(IBody* sheetIn, IBody* targetIn, int)
{
    CBrixelBody* sheet = CBrixelBody::LiveFrom(sheetIn);
    CBrixelBody* target = CBrixelBody::LiveFrom(targetIn);
    // The sheet is replaced in place while the target is only read, so the two must be different
    // bodies.
    if (!sheet || !target || sheet == target || sheet->GetKind() != IBody::kSheet ||
        (target->GetKind() != IBody::kSheet && target->GetKind() != IBody::kSolid))
        return false;
    return Guarded(L"WrapSheet", false, [&] {
        BodyState before = sheet->State();
        const TopoDS_Shape targetShape = target->Shape();
        gp_Pln plane;
        // The sheet travels along one direction, which only a planar sheet defines.
        if (!PlaneOfShape(before.shape, plane))
            return false;
        // Towards the target along the sheet's normal.
        GProp_GProps sheetProps, targetProps;
        BRepGProp::SurfaceProperties(before.shape, sheetProps);
        BRepGProp::SurfaceProperties(targetShape, targetProps);
        gp_Vec towards(plane.Axis().Direction());
        // The normal may point either way, so the centres of mass decide: with a normal of (0, 0,
        // 1) and a target lying below, the direction becomes (0, 0, -1).
        if (towards.Dot(gp_Vec(sheetProps.CentreOfMass(), targetProps.CentreOfMass())) < 0)
            towards.Reverse();
        Bnd_Box box;
        BRepBndLib::Add(targetShape, box);
        BRepBndLib::Add(before.shape, box);
        // The diagonal of the common box is at least as long as any distance between points of the
        // two shapes. The added 1 keeps the column well clear of them.
        const double reach = std::sqrt(box.SquareExtent()) + 1.0;
        // The column the sheet sweeps through the target, from behind the sheet.
        gp_Trsf back;
        back.SetTranslation(-towards * reach);
        const TopoDS_Shape behind = BRepBuilderAPI_Transform(before.shape, back, true).Shape();
        // With a reach of 10 the sweep starts 10 behind the sheet and ends 20 beyond it, so the
        // target is covered even where it lies partly behind the sheet.
        BRepPrimAPI_MakePrism column(behind, towards * (3 * reach));
        if (!column.IsDone())
            return false;
        // The target's surface within the column.
        BRep_Builder builder;
        TopoDS_Compound surface;
        // The faces are gathered loose because the common part with a solid would be a volume,
        // whereas loose faces give the trimmed skin that is wanted.
        builder.MakeCompound(surface);
        for (TopExp_Explorer ex(targetShape, TopAbs_FACE); ex.More(); ex.Next())
            builder.Add(surface, ex.Current());
        BRepAlgoAPI_Common common(surface, column.Shape());
        if (!common.IsDone() || common.HasErrors())
            return false;
        // On a solid only the side facing the sheet.
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        int kept = 0;
        for (TopExp_Explorer ex(common.Shape(), TopAbs_FACE); ex.More(); ex.Next()) {
            const TopoDS_Face face = TopoDS::Face(ex.Current());
            if (target->GetKind() == IBody::kSolid) {
                BRepGProp_Face props(face);
                double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
                props.Bounds(u1, u2, v1, v2);
                gp_Pnt p;
                gp_Vec n;
                props.Normal((u1 + u2) / 2, (v1 + v2) / 2, p, n);
                // The outward normal in the middle of the face's parameter range is compared with
                // the direction of travel. A normal of (0, 0, 1) met by travel along (0, 0, -1)
                // gives -1 and the face stays; far sides and walls parallel to the travel give
                // zero or more and go.
                if (n.Dot(towards) >= 0)
                    continue;
            }
            builder.Add(shell, face);
            ++kept;
        }
        // An empty shell is not a null shape, so the count is what reveals that nothing was hit.
        if (kept == 0)
            return false;
        // The image function returns nothing, so no attribute is traced from the old sheet's faces
        // to the new ones, which are pieces of the target.
        ApplyResult(sheet, shell, {CarrySource{&before, [](const TopoDS_Shape&, TopTools_ListOfShape&) {}}});
        return true;
    });
}

IBody* CBrixelKernel::MakeSpiralPath(const CPos3D& centre, const CVec3D& axis, const CPos3D& start,
                                     double radiusIncrement, double totalAngle, bool rightHand, int)
{
    // A very short axis is refused because it gives no direction, and an angle near zero because
    // it gives no path. The limit of 1000 turns bounds the curve fitting.
    if (!FinitePnt(centre) || !FiniteVec(axis) || !FinitePnt(start) || !std::isfinite(radiusIncrement) ||
        !std::isfinite(totalAngle) || axis.Length() < 1e-12 || std::fabs(totalAngle) < 1e-9 ||
        std::fabs(totalAngle) > 1000 * kTwoPi)
        return nullptr;
    return Guarded(L"MakeSpiralPath", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        const gp_Dir a = ToVec(axis);
        const gp_Pnt p = ToPnt(start);
        // The spiral lies in the plane of the start point.
        const gp_Pnt foot = ToPnt(centre).Translated(gp_Vec(a) * gp_Vec(ToPnt(centre), p).Dot(gp_Vec(a)));
        // The foot is the centre moved along the axis to the level of the start: centre (0, 0, 0),
        // axis z and start (5, 0, 3) give (0, 0, 3). A start on the axis is allowed as long as the
        // radius grows.
        if (foot.Distance(p) < kModelingTolerance && std::fabs(radiusIncrement) < kModelingTolerance)
            return nullptr;
        // TurningWire needs a positive angle, so the sign is moved into the hand: right-hand with
        // -90 degrees becomes left-hand with 90. The radius therefore changes by the increment per
        // turn whichever way the path runs. A rise of 0 keeps it flat.
        TopoDS_Shape wire =
            TurningWire(foot, a, p, radiusIncrement, 0, std::fabs(totalAngle), rightHand == (totalAngle > 0));
        return wire.IsNull() ? nullptr : NewBody(wire);
    });
}

IBody* CBrixelKernel::MakeHelicalPath(const CPos3D& foot, const CVec3D& axis, const CPos3D& start,
                                      double radiusIncrement, double turns, double pitch, bool rightHand,
                                      int segmentsPerTurn, CPos3D& s1, CPos3D& s2, CPos3D& s3, CPos3D& s4, int)
{
    // Cleared before any check, so a refused call leaves zeros. They also stay zero for a smooth
    // path, which has no segments to report.
    s1 = s2 = s3 = s4 = CPos3D(0, 0, 0);
    if (!FinitePnt(foot) || !FiniteVec(axis) || !FinitePnt(start) || !std::isfinite(radiusIncrement) ||
        !std::isfinite(turns) || !std::isfinite(pitch) || axis.Length() < 1e-12 || !(turns > 1e-9) ||
        turns > 1000 || segmentsPerTurn < 0 || segmentsPerTurn > 1000)
        return nullptr;
    return Guarded(L"MakeHelicalPath", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        const gp_Pnt f = ToPnt(foot), p = ToPnt(start);
        // Refused even when the radius would grow, unlike in MakeSpiralPath: a start at the foot
        // leaves the radial direction open.
        if (f.Distance(p) < kModelingTolerance)
            return nullptr;
        const gp_Dir a = ToVec(axis);
        const double angle = turns * kTwoPi;
        // Zero segments per turn asks for the smooth curve; any other number gives a polygon.
        if (segmentsPerTurn == 0) {
            TopoDS_Shape wire = TurningWire(f, a, p, radiusIncrement, pitch, angle, rightHand);
            return wire.IsNull() ? nullptr : NewBody(wire);
        }
        // The small subtraction keeps rounding from adding a piece: a product of 36.0000000001
        // gives 36, not 37. With 2.55 turns at 10 per turn, 25.5 becomes 26 equal pieces rather
        // than 25 and a short one. At least one piece is made, so TurningPoints does not divide by
        // zero.
        const int count = std::max(1, static_cast<int>(std::ceil(turns * segmentsPerTurn - 1e-9)));
        const std::vector<gp_Pnt> points = TurningPoints(f, a, p, radiusIncrement, pitch, angle, rightHand, count);
        BRepBuilderAPI_MakePolygon polygon;
        for (const gp_Pnt& q : points)
            polygon.Add(q);
        if (!polygon.IsDone())
            return nullptr;
        s1 = ToPos(points[0]);
        s2 = ToPos(points[1]);
        // These are the ends of the first and the last segment. There are at least two points, so
        // the index is valid; with a single piece s3 equals s1 and s4 equals s2.
        s3 = ToPos(points[points.size() - 2]);
        s4 = ToPos(points.back());
        return NewBody(polygon.Wire());
    });
}

bool CBrixelKernel::HelixProfileCheck(IBody* profileIn, const CPos3D& s1, const CPos3D& s2, int)
{
    CBrixelBody* profile = CBrixelBody::LiveFrom(profileIn);
    if (!profile || !FinitePnt(s1) || !FinitePnt(s2))
        return false;
    return Guarded(L"HelixProfileCheck", false, [&] {
        gp_Pln plane;
        if (!PlaneOfShape(profile->Shape(), plane))
            return false;
        const gp_Vec segment(ToPnt(s1), ToPnt(s2));
        // The profile's plane has to pass close to the start of the path, within 0.002 for a first
        // segment 20 long, and the segment must leave that plane by more than about 0.06 degrees.
        // A segment of no length fails the second test, since 0 is not greater than 0.
        return plane.Distance(ToPnt(s1)) <= 1e-4 * std::max(1.0, segment.Magnitude()) &&
               std::fabs(segment.Dot(gp_Vec(plane.Axis().Direction()))) > 1e-3 * segment.Magnitude();
    });
}

bool CBrixelKernel::HelixProfileAlign(IBody* sweptIn, const CPos3D& foot, const CVec3D& normal, const CPos3D& keep,
                                      const CPos3D& end, int)
{
    CBrixelBody* swept = CBrixelBody::LiveFrom(sweptIn);
    if (!swept || !FinitePnt(foot) || !FiniteVec(normal) || !FinitePnt(keep) || !FinitePnt(end) ||
        normal.Length() < 1e-12)
        return false;
    return Guarded(L"HelixProfileAlign", false, [&] {
        const gp_Pln plane(ToPnt(foot), ToVec(normal));
        BodyState before = swept->State();
        // The body is left as it is and the call succeeds, so aligning an end that is already flat
        // does nothing.
        if (EndsInPlane(before.shape, plane, ToPnt(end)))
            return true;
        // Only what lies past the plane about the end goes: the whole plane
        // would cross every turn of a coil.
        const double reach = EndReach(before.shape, ToPnt(end), ToPnt(end).Distance(ToPnt(keep)));
        double u = 0, v = 0;
        // Converting to plane parameters and back drops the end point's distance from the plane,
        // so the cutting disc is centred exactly in it.
        ElSLib::Parameters(plane, ToPnt(end), u, v);
        const gp_Pnt centre = ElSLib::Value(u, v, plane);
        const gp_Circ rim(gp_Ax2(centre, plane.Axis().Direction()), reach);
        const TopoDS_Face disc =
            BRepBuilderAPI_MakeFace(gp_Pln(centre, plane.Axis().Direction()),
                                    BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rim).Edge()).Wire())
                .Face();
        TopTools_ListOfShape arguments, tools;
        arguments.Append(before.shape);
        tools.Append(disc);
        // The splitter keeps the pieces on both sides of the disc, and the disc itself adds
        // nothing to the result. Which pieces stay is decided below.
        BRepAlgoAPI_Splitter split;
        split.SetArguments(arguments);
        split.SetTools(tools);
        split.Build();
        if (!split.IsDone() || split.HasErrors())
            return false;
        // Only the sign matters: it tells on which side of the plane `keep` lies. With `keep` in
        // the plane this is 0 and no piece counts as beyond.
        const double side = gp_Vec(plane.Location(), ToPnt(keep)).Dot(gp_Vec(plane.Axis().Direction()));
        BRep_Builder builder;
        TopoDS_Compound kept;
        builder.MakeCompound(kept);
        int count = 0;
        TopoDS_Shape last;
        for (TopExp_Explorer ex(split.Shape(), TopAbs_SOLID); ex.More(); ex.Next()) {
            GProp_GProps props;
            BRepGProp::VolumeProperties(ex.Current(), props);
            const gp_Pnt c = props.CentreOfMass();
            // A piece goes only if its centre of mass is both across the plane and near the end.
            // With a reach of 1.5, a piece 0.3 from the end on the far side is dropped, while the
            // rest of a coil whose centre is 8 away stays although it too is across the plane.
            const bool beyond = gp_Vec(plane.Location(), c).Dot(gp_Vec(plane.Axis().Direction())) * side < 0 &&
                                c.Distance(ToPnt(end)) < reach;
            if (beyond)
                continue;
            builder.Add(kept, ex.Current());
            last = ex.Current();
            ++count;
        }
        // Nothing has been applied yet, so the swept body is unchanged on this return. A shape
        // without solids also ends here.
        if (count == 0)
            return false;
        // A single solid is handed over bare, so the body does not end up as a compound of one.
        // The splitter's history carries the attributes across.
        ApplyResult(swept, count == 1 ? last : TopoDS_Shape(kept), {CarrySource{&before, ImagesOf(split)}});
        return true;
    });
}

IBody* CBrixelKernel::ConnectWires(const std::vector<IBody*>& wiresIn, WireConnectionRecord&, int)
{
    if (wiresIn.size() < 2)
        return nullptr;
    std::vector<TopoDS_Wire> wires;
    for (IBody* b : wiresIn) {
        CBrixelBody* body = CBrixelBody::LiveFrom(b);
        if (!body || body->GetKind() != IBody::kWire)
            return nullptr;
        // Each body must hold exactly one wire: the first is taken and a second one refuses the
        // call, since it would be unclear which of them is the section.
        TopExp_Explorer ex(body->Shape(), TopAbs_WIRE);
        if (!ex.More())
            return nullptr;
        wires.push_back(TopoDS::Wire(ex.Current()));
        ex.Next();
        if (ex.More())
            return nullptr;
    }
    return Guarded(L"ConnectWires", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        // Closed sections can bound a volume, so the result is a solid; a single open wire among
        // them makes it a shell.
        const bool closed =
            std::all_of(wires.begin(), wires.end(), [](const TopoDS_Wire& w) { return BRep_Tool::IsClosed(w); });
        // The second flag turns ruled surfaces off, so three or more sections are joined by a
        // smooth skin instead of straight strips between neighbours.
        BRepOffsetAPI_ThruSections skin(closed, Standard_False, kModelingTolerance);
        // The order of the input is the order of the sections along the skin. The input bodies
        // stay alive, unlike those given to StitchBodies.
        for (const TopoDS_Wire& w : wires)
            skin.AddWire(w);
        skin.Build();
        if (!skin.IsDone() || skin.Shape().IsNull())
            return nullptr;
        TopoDS_Shape shape = skin.Shape();
        if (closed) {
            GProp_GProps props;
            BRepGProp::VolumeProperties(shape, props);
            // A negative volume means that the faces point inwards, which depends on how the wires
            // run and follow each other; reversing the shape turns them outwards.
            if (props.Mass() < 0)
                shape.Reverse();
        }
        return NewBody(shape);
    });
}

} // namespace brixel
