// Makers of new bodies: primitives, wires from curves, equation curves and
// surfaces, bodies from faces and edges, covering and thickening.
#include <algorithm>
#include <cmath>
#include <memory>
#include <map>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <BOPAlgo_Tools.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include "BrixelCurve.h"
#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "EquationExpression.h"
#include "Guard.h"
#include "LocalEdits.h"
#include "OccConvert.h"

namespace brixel {

namespace {

// Lengths below this count as zero when sizes are checked.
constexpr double kTiny = 1e-9;

// A sheet is always a shell of faces, so that it counts as one lump.
TopoDS_Shape SheetOf(const TopoDS_Shape& faces)
{
    // Gathers the faces at any depth and drops whatever held them, so a compound of faces becomes
    // one shell. Without faces the result is null and not an empty shell, which lets the caller
    // tell that nothing was made.
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    int n = 0;
    for (TopExp_Explorer ex(faces, TopAbs_FACE); ex.More(); ex.Next(), ++n)
        builder.Add(shell, ex.Current());
    if (n == 0)
        return TopoDS_Shape();
    return shell;
}

bool Finite(double v)
{
    return std::isfinite(v);
}

// The radius reaches to the corners, not to the sides. With radius 1, n = 4 and a start angle of 0
// the corners are (1, 0), (0, 1), (-1, 0) and (0, -1), so the loop runs counterclockwise seen from
// +z. The last side comes from Close, since the loop does not repeat the first corner.
TopoDS_Wire RegularPolygonWire(double radius, int n, double startAngle, double z)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int k = 0; k < n; ++k) {
        double a = startAngle + 2.0 * constants::PI * k / n;
        polygon.Add(gp_Pnt(radius * std::cos(a), radius * std::sin(a), z));
    }
    polygon.Close();
    return polygon.Wire();
}

// A new body of the shape whose entities carry the attributes of the sources.
IBody* NewCarriedBody(CBrixelKernel& kernel, const TopoDS_Shape& shape, const std::vector<CarrySource>& sources)
{
    // The attributes are worked out against the same topology object that goes into the state, so
    // the entity numbers of both agree.
    TopologyPtr topology = MakeTopology(shape);
    CarryResult carried = CarryAttributes(sources, *topology);
    BodyState state;
    state.shape = shape;
    state.topology = topology;
    for (int k = 0; k < kNumEntityKinds; ++k)
        state.entities[k] = carried.attributes[k];
    return kernel.NewBody(state);
}

} // namespace

// One corner stays at the origin, and the signs of the sizes are kept: a width of -2 puts the
// rectangle on the negative x side and reverses the sense of the loop. The result is a wire, not a
// face.
IBody* CBrixelKernel::MakeRectangle(double width, double height, int)
{
    if (!Finite(width) || !Finite(height) || std::fabs(width) < kTiny || std::fabs(height) < kTiny)
        return nullptr;
    return Guarded(L"MakeRectangle", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BRepBuilderAPI_MakePolygon polygon(gp_Pnt(0, 0, 0), gp_Pnt(width, 0, 0), gp_Pnt(width, height, 0),
                                           gp_Pnt(0, height, 0), true);
        if (!polygon.IsDone())
            return nullptr;
        return NewBody(polygon.Wire());
    });
}

IBody* CBrixelKernel::MakeBlock(double sx, double sy, double sz, int)
{
    if (!Finite(sx) || !Finite(sy) || !Finite(sz))
        return nullptr;
    // Signs are dropped because the block is centred on the origin and a negative size would
    // describe the same block.
    const double x = std::fabs(sx), y = std::fabs(sy), z = std::fabs(sz);
    if (x < kTiny || y < kTiny)
        return nullptr;
    return Guarded(L"MakeBlock", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        // A block without height is a sheet in the plane z = 0. Sizes 4, 2 and 0 give a face from
        // -2 to 2 in x and from -1 to 1 in y, looking up +z. The box maker needs a real height, so
        // this case has to come first.
        if (z < kTiny) {
            BRepBuilderAPI_MakeFace face(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), -x / 2, x / 2, -y / 2, y / 2);
            if (!face.IsDone())
                return nullptr;
            return NewBody(SheetOf(face.Face()));
        }
        BRepPrimAPI_MakeBox box(gp_Pnt(-x / 2, -y / 2, -z / 2), x, y, z);
        return NewBody(box.Solid());
    });
}

IBody* CBrixelKernel::MakeSphere(double radius, int)
{
    if (!Finite(radius) || std::fabs(radius) < kTiny)
        return nullptr;
    return Guarded(L"MakeSphere", static_cast<IBody*>(nullptr),
                   [&]() -> IBody* { return NewBody(BRepPrimAPI_MakeSphere(std::fabs(radius)).Solid()); });
}

IBody* CBrixelKernel::MakeTorus(double majorRadius, double minorRadius, int)
{
    // The tube must stay clear of the axis: with R equal to r it would touch itself in the middle,
    // and with a smaller R it would cross itself. Taking the absolute values first does not hide a
    // value that is not finite.
    const double R = std::fabs(majorRadius), r = std::fabs(minorRadius);
    if (!Finite(R) || !Finite(r) || r < kTiny || R <= r)
        return nullptr;
    return Guarded(L"MakeTorus", static_cast<IBody*>(nullptr),
                   [&]() -> IBody* { return NewBody(BRepPrimAPI_MakeTorus(R, r).Solid()); });
}

IBody* CBrixelKernel::MakeCylinder(double height, double radius, int)
{
    const double h = std::fabs(height), r = std::fabs(radius);
    if (!Finite(h) || !Finite(r) || h < kTiny || r < kTiny)
        return nullptr;
    return Guarded(L"MakeCylinder", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        // The maker builds upwards from the given origin, so starting at -h/2 centres the
        // cylinder: a height of 10 runs from -5 to 5.
        gp_Ax2 axis(gp_Pnt(0, 0, -h / 2), gp_Dir(0, 0, 1));
        return NewBody(BRepPrimAPI_MakeCylinder(axis, r, h).Solid());
    });
}

IBody* CBrixelKernel::MakeCone(double height, double bottomRadius, double topRadius, int)
{
    // One radius may be zero, which gives a pointed end, but not both, as nothing would be left
    // but a line.
    const double h = std::fabs(height), rb = std::fabs(bottomRadius), rt = std::fabs(topRadius);
    if (!Finite(h) || !Finite(rb) || !Finite(rt) || h < kTiny || (rb < kTiny && rt < kTiny))
        return nullptr;
    return Guarded(L"MakeCone", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        gp_Ax2 axis(gp_Pnt(0, 0, -h / 2), gp_Dir(0, 0, 1));
        // The cone maker refuses equal radii, because the side would have no slope; such a cone is
        // a cylinder and is built as one.
        if (std::fabs(rb - rt) < kTiny)
            return NewBody(BRepPrimAPI_MakeCylinder(axis, rb, h).Solid());
        return NewBody(BRepPrimAPI_MakeCone(axis, rb, rt, h).Solid());
    });
}

// The first corner lies on +x, unlike in MakeRegularPolyhedron, where the middle of a side does.
// The upper limit on the sides keeps a wild count from building an endless wire.
IBody* CBrixelKernel::MakeRegularPolygon(double radius, int numSides, int)
{
    const double r = std::fabs(radius);
    if (!Finite(r) || r < kTiny || numSides < 3 || numSides > 100000)
        return nullptr;
    return Guarded(L"MakeRegularPolygon", static_cast<IBody*>(nullptr),
                   [&]() -> IBody* { return NewBody(RegularPolygonWire(r, numSides, 0.0, 0.0)); });
}

IBody* CBrixelKernel::MakeRegularPolyhedron(double height, double radius, int numSides, int)
{
    const double h = std::fabs(height), r = std::fabs(radius);
    if (!Finite(h) || !Finite(r) || h < kTiny || r < kTiny || numSides < 3 || numSides > 100000)
        return nullptr;
    return Guarded(L"MakeRegularPolyhedron", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        // The middle of a side on +x: the vertices at -pi/n + 2 pi k / n.
        TopoDS_Wire wire = RegularPolygonWire(r, numSides, -constants::PI / numSides, -h / 2);
        // The base face lies at -h/2 and is swept up by h, so the solid is centred on the origin.
        // For four sides the corners stand at -45, 45, 135 and 225 degrees, and the side facing +x
        // is at r times cos(45 degrees).
        BRepBuilderAPI_MakeFace face(wire, true);
        if (!face.IsDone())
            return nullptr;
        BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0, 0, h));
        return NewBody(prism.Shape());
    });
}

// The curves are joined in the order given, each cut to its own parameter range. Each one has to
// touch the wire built from those before it, so a list that would join in another order can still
// fail. One curve that cannot be used gives up the whole wire.
IBody* CBrixelKernel::MakeWireFromCurve(const std::vector<ICurve*>& curves, int)
{
    if (curves.empty())
        return nullptr;
    return Guarded(L"MakeWireFromCurve", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BRepBuilderAPI_MakeWire wire;
        for (ICurve* c : curves) {
            const CBrixelCurve* curve = CBrixelCurve::From(c);
            if (!curve)
                return nullptr;
            BRepBuilderAPI_MakeEdge edge(curve->Curve(), curve->First(), curve->Last());
            if (!edge.IsDone())
                return nullptr;
            wire.Add(edge.Edge());
            if (!wire.IsDone())
                return nullptr; // the curves do not join
        }
        return NewBody(wire.Wire());
    });
}

namespace {
// Parses all three texts before anything is sampled. The first one that fails is logged with its
// message and ends the search, so on false the later entries of the array are still empty.
bool ParseEquations(const AString& x, const AString& y, const AString& z,
                    std::unique_ptr<EquationExpression> out[3])
{
    AString error;
    const AString* texts[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        out[i] = EquationExpression::Parse(*texts[i], error);
        if (!out[i]) {
            TavDebug(L"Brixel", 1, L"equation '%ls': %ls", texts[i]->c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

// Points are spread evenly with both ends included: from 0 to 1 with n = 5 they fall at 0, 0.25,
// 0.5, 0.75 and 1. The division needs n to be at least 2, which MakeEquationCurve sees to. An end
// below the start just runs the curve backwards.
bool SampleEquationCurve(const std::unique_ptr<EquationExpression> eq[3], double t0, double t1, int n,
                         std::vector<gp_Pnt>& points)
{
    for (int i = 0; i < n; ++i) {
        const double t = t0 + (t1 - t0) * i / (n - 1);
        gp_Pnt p(eq[0]->Evaluate(t, 0, 0), eq[1]->Evaluate(t, 0, 0), eq[2]->Evaluate(t, 0, 0));
        // A pole or a root of a negative number inside the range shows up here, and one such point
        // refuses the whole curve instead of leaving a gap in it.
        if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z()))
            return false;
        points.push_back(p);
    }
    return true;
}
} // namespace

IBody* CBrixelKernel::MakeEquationCurve(const AString& xOfT, const AString& yOfT, const AString& zOfT,
                                        double tStart, double tEnd, int numPoints, int)
{
    if (!Finite(tStart) || !Finite(tEnd) || tStart == tEnd)
        return nullptr;
    // A count below 2 cannot span a range and stands for the default of 100; large counts are cut
    // down, not refused.
    const int n = numPoints < 2 ? 100 : std::min(numPoints, 100000);
    return Guarded(L"MakeEquationCurve", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        std::unique_ptr<EquationExpression> eq[3];
        if (!ParseEquations(xOfT, yOfT, zOfT, eq))
            return nullptr;
        std::vector<gp_Pnt> sampled;
        if (!SampleEquationCurve(eq, tStart, tEnd, n, sampled))
            return nullptr;
        // Drop points that repeat their predecessor; a curve that comes back
        // to its start is closed.
        std::vector<gp_Pnt> points;
        for (const gp_Pnt& p : sampled)
            if (points.empty() || points.back().Distance(p) > kModelingTolerance)
                points.push_back(p);
        // Only neighbours were compared above, so the closing point is still in the list here.
        // More than three points are asked for, so that at least three remain once the last is
        // dropped. The ends may lie ten times further apart than neighbours that count as equal.
        bool closed = points.size() > 3 && points.front().Distance(points.back()) <= kModelingTolerance * 10;
        // A periodic interpolation closes by itself, and a repeated first point would be a point
        // of no distance from its neighbour. A circle sampled at 100 points is interpolated
        // through 99.
        if (closed)
            points.pop_back();
        // A curve whose points all fall together is left with one point here and makes no body.
        if (points.size() < 2)
            return nullptr;
        Handle(TColgp_HArray1OfPnt) array = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            array->SetValue(static_cast<int>(i) + 1, points[i]);
        // Interpolation fails on neighbouring points that coincide within the tolerance, which is
        // why the repeats had to go first.
        GeomAPI_Interpolate interpolate(array, closed, kModelingTolerance);
        interpolate.Perform();
        if (!interpolate.IsDone())
            return nullptr;
        BRepBuilderAPI_MakeEdge edge(interpolate.Curve());
        if (!edge.IsDone())
            return nullptr;
        return NewBody(BRepBuilderAPI_MakeWire(edge.Edge()).Wire());
    });
}

IBody* CBrixelKernel::MakeEquationSurface(const AString& xOfUV, const AString& yOfUV, const AString& zOfUV,
                                          double uStart, double uEnd, double vStart, double vEnd, int numU, int numV,
                                          int)
{
    if (!Finite(uStart) || !Finite(uEnd) || !Finite(vStart) || !Finite(vEnd) || uStart == uEnd || vStart == vEnd)
        return nullptr;
    // Each direction falls back to 20 samples when the count is below 2, and its limit of 1000
    // keeps the grid to a million evaluations at most.
    const int nu = numU < 2 ? 20 : std::min(numU, 1000);
    const int nv = numV < 2 ? 20 : std::min(numV, 1000);
    return Guarded(L"MakeEquationSurface", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        std::unique_ptr<EquationExpression> eq[3];
        if (!ParseEquations(xOfUV, yOfUV, zOfUV, eq))
            return nullptr;
        // The grid counts from 1 while the loops count from 0, hence the shift by one when a point
        // is stored.
        TColgp_Array2OfPnt grid(1, nu, 1, nv);
        for (int i = 0; i < nu; ++i) {
            const double u = uStart + (uEnd - uStart) * i / (nu - 1);
            for (int j = 0; j < nv; ++j) {
                const double v = vStart + (vEnd - vStart) * j / (nv - 1);
                // The first argument is the curve parameter, which a surface does not use, so it
                // is given as 0; the curve sampler does the opposite and gives 0 for u and v.
                gp_Pnt p(eq[0]->Evaluate(0, u, v), eq[1]->Evaluate(0, u, v), eq[2]->Evaluate(0, u, v));
                if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z()))
                    return nullptr;
                grid.SetValue(i + 1, j + 1, p);
            }
        }
        // The surface is fitted within the tolerance, with degrees from 3 to 8 and continuous
        // curvature, so it may pass beside the sampled points by that much, while
        // MakeEquationCurve goes through its points.
        GeomAPI_PointsToBSplineSurface fit(grid, 3, 8, GeomAbs_C2, kModelingTolerance);
        if (!fit.IsDone())
            return nullptr;
        BRepBuilderAPI_MakeFace face(fit.Surface(), kModelingTolerance);
        if (!face.IsDone())
            return nullptr;
        return NewBody(SheetOf(face.Face()));
    });
}

bool CBrixelKernel::MakeBodyFromFaces(const std::vector<IFace*>& faces, IBody*& body, int, int)
{
    // Cleared first, so that each way of failing leaves the caller with null and not with an old
    // pointer.
    body = nullptr;
    if (faces.empty())
        return false;
    // One state for each source body, however many of its faces are used. The entries of a map
    // keep their address, so the carry sources can point at them.
    std::map<CBrixelBody*, BodyState> sources;
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (IFace* f : faces) {
        const CBrixelFace* face = CBrixelFace::From(f);
        if (!face || !face->Exists())
            return false;
        sources.emplace(face->Body(), face->Body()->State());
        builder.Add(compound, face->Shape());
    }
    IBody* made = Guarded(L"MakeBodyFromFaces", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        // All faces are copied in one go, so that an edge shared by two of them is still shared in
        // the copy; copying them one at a time would part them. The source bodies keep their
        // faces.
        BRepBuilderAPI_Copy copy(compound, true, false);
        if (!copy.IsDone())
            return nullptr;
        std::vector<CarrySource> carry;
        // The same copy answers for each source, since faces of several bodies may have gone into
        // it.
        for (auto& [b, state] : sources)
            carry.push_back(CarrySource{&state, ImagesOf(copy)});
        return NewCarriedBody(*this, SheetOf(copy.Shape()), carry);
    });
    body = made;
    return made != nullptr;
}

bool CBrixelKernel::MakeWireFromEdge(IBody*& body, IEdge* edgeIn, int)
{
    body = nullptr;
    const CBrixelEdge* edge = CBrixelEdge::From(edgeIn);
    if (!edge || !edge->Exists())
        return false;
    IBody* made = Guarded(L"MakeWireFromEdge", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState source = edge->Body()->State();
        // The new wire gets its own geometry, so later changes to either body do not reach the
        // other through a shared curve.
        BRepBuilderAPI_Copy copy(edge->Shape(), true, false);
        if (!copy.IsDone())
            return nullptr;
        TopoDS_Wire wire = BRepBuilderAPI_MakeWire(TopoDS::Edge(copy.Shape())).Wire();
        return NewCarriedBody(*this, wire, {CarrySource{&source, ImagesOf(copy)}});
    });
    body = made;
    return made != nullptr;
}

// The wire body itself becomes the sheet; no new body is made. It is changed only at the end, once
// the faces exist.
bool CBrixelKernel::CoverWire(IBody* wireIn, int)
{
    CBrixelBody* body = CBrixelBody::From(wireIn);
    if (!body || !body->IsAlive() || body->GetKind() != IBody::kWire)
        return false;
    return Guarded(L"CoverWire", false, [&] {
        BodyState before = body->State();
        std::vector<TopoDS_Wire> wires;
        for (TopExp_Explorer ex(before.shape, TopAbs_WIRE); ex.More(); ex.Next())
            wires.push_back(TopoDS::Wire(ex.Current()));
        if (wires.empty())
            return false;
        // Only a closed loop bounds a face: an open one would make a face
        // with a gap in its boundary.
        for (const TopoDS_Wire& w : wires)
            if (!BRep_Tool::IsClosed(w))
                return false;
        TopoDS_Shape faces;
        if (wires.size() == 1) {
            // Only a planar loop can be covered this way; one that lies in no plane makes the call
            // fail.
            BRepBuilderAPI_MakeFace face(wires.front(), true);
            if (!face.IsDone())
                return false;
            faces = face.Face();
        } else {
            // Several loops: the faces they bound, inner loops as holes.
            TopoDS_Compound loops;
            BRep_Builder builder;
            builder.MakeCompound(loops);
            for (const TopoDS_Wire& w : wires)
                builder.Add(loops, w);
            TopoDS_Compound made;
            if (!BOPAlgo_Tools::WiresToFaces(loops, made))
                return false;
            faces = made;
        }
        TopoDS_Shape sheet = SheetOf(faces);
        if (sheet.IsNull())
            return false;
        // The body is handed over with its state from before the change, which the carrying of
        // attributes reads.
        ApplyResult(body, sheet, {CarrySource{&before, UnchangedImages()}});
        return true;
    });
}

// Thickness is signed and chooses the side to which a one-sided sheet grows. The body turns from a
// sheet into a solid, and the volume check near the end corrects the direction of its faces.
bool CBrixelKernel::ThickenSheet(IBody* sheetIn, double thickness, bool bothSides, int)
{
    CBrixelBody* body = CBrixelBody::From(sheetIn);
    if (!body || !body->IsAlive() || body->GetKind() != IBody::kSheet || !Finite(thickness) ||
        std::fabs(thickness) < kTiny)
        return false;
    return Guarded(L"ThickenSheet", false, [&] {
        BodyState before = body->State();
        TopoDS_Shape base = before.shape;
        ImageFunction images = UnchangedImages();
        std::unique_ptr<BRepOffsetAPI_MakeOffsetShape> shift;
        double t = thickness;
        if (bothSides) {
            shift = std::make_unique<BRepOffsetAPI_MakeOffsetShape>();
            // The sheet is first moved back by half and then thickened by the whole, which puts
            // the old sheet in the middle. A thickness of 4 moves it to -2, and the solid then
            // reaches from -2 to 2.
            shift->PerformBySimple(base, -t / 2);
            if (!shift->IsDone())
                return false;
            base = shift->Shape();
            // The moved sheet consists of new faces, and the old ones lie inside the solid and not
            // on it, so no entity is given an image.
            images = [](const TopoDS_Shape&, TopTools_ListOfShape&) {};
        }
        BRepOffsetAPI_MakeThickSolid thick;
        thick.MakeThickSolidBySimple(base, t);
        if (!thick.IsDone())
            return false;
        TopoDS_Shape solid = thick.Shape();
        if (solid.IsNull())
            return false;
        // The solid may come out inside out, depending on the sheet's side.
        GProp_GProps props;
        BRepGProp::VolumeProperties(solid, props);
        if (props.Mass() < 0)
            solid.Reverse();
        ApplyResult(body, solid, {CarrySource{&before, images}});
        return true;
    });
}

// Used by both OffsetBodies and MoveFaces. The offset is held by reference and must live until the
// result has been applied.
ImageFunction OffsetImages(BRepOffsetAPI_MakeOffsetShape& offset)
{
    return [&offset](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        try {
            const TopTools_ListOfShape& generated = offset.Generated(input);
            // What the offset generated comes first and is taken alone. Otherwise the modified
            // shapes are used, and an entity with neither stands for itself.
            if (!generated.IsEmpty()) {
                for (const TopoDS_Shape& image : generated)
                    images.Append(image);
                return;
            }
            const TopTools_ListOfShape& modified = offset.Modified(input);
            if (modified.IsEmpty())
                images.Append(input);
            for (const TopoDS_Shape& image : modified)
                images.Append(image);
        } catch (const Standard_Failure&) {
        }
    };
}

// Decides whether an offset may replace a body of this kind, and may change the shape it is given:
// a solid's result that is not a solid is wrapped into one. Sheets need only be valid, as they
// have no volume to test.
bool KeepOffsetResult(int kind, TopoDS_Shape& result)
{
    // An inward offset beyond the body's own thickness turns it inside out:
    // that is no offset of the body.
    if (result.IsNull() || !BRepCheck_Analyzer(result).IsValid())
        return false;
    if (kind != IBody::kSolid)
        return true;
    GProp_GProps props;
    BRepGProp::VolumeProperties(result, props);
    // A cube of side 2 taken in by 1.5 on each side would have sides of 2 - 3 = -1, so its volume
    // is not positive and it is refused. The negated comparison also refuses a volume that is not
    // a number.
    if (!(props.Mass() > 0))
        return false;
    // An offset closed shell may come back as a shell: the body stays a solid.
    if (result.ShapeType() != TopAbs_SOLID) {
        TopExp_Explorer shells(result, TopAbs_SHELL);
        if (!shells.More())
            return false;
        BRep_Builder builder;
        TopoDS_Solid solid;
        builder.MakeSolid(solid);
        builder.Add(solid, shells.Current());
        result = solid;
    }
    return true;
}

bool CBrixelKernel::OffsetBodies(const std::vector<IBody*>& bodiesIn, double distance, const std::vector<IBody*>&,
                                 int)
{
    if (!Finite(distance))
        return false;
    std::vector<CBrixelBody*> bodies;
    for (IBody* b : bodiesIn) {
        // Each body may be named once, because all offsets start from the shapes as they are now
        // and a second result would simply replace the first.
        CBrixelBody* body = CBrixelBody::From(b);
        if (!body || !body->IsAlive() || (body->GetKind() != IBody::kSheet && body->GetKind() != IBody::kSolid) ||
            std::find(bodies.begin(), bodies.end(), body) != bodies.end())
            return false;
        bodies.push_back(body);
    }
    return Guarded(L"OffsetBodies", false, [&] {
        // Every offset is made before any body changes, so that a failure
        // leaves them all as they were.
        std::vector<BodyState> before;
        // Kept alive until the last loop, where the image functions ask them what became of each
        // entity.
        std::vector<std::unique_ptr<BRepOffsetAPI_MakeOffsetShape>> offsets;
        std::vector<TopoDS_Shape> results;
        for (CBrixelBody* body : bodies) {
            before.push_back(body->State());
            auto offset = std::make_unique<BRepOffsetAPI_MakeOffsetShape>();
            // The join by intersection extends neighbouring faces until they meet, so corners stay
            // sharp: a cube of side 2 offset by 1 becomes a cube of side 4 without rounded edges.
            offset->PerformByJoin(body->Shape(), distance, 1e-7, BRepOffset_Skin, false, false, GeomAbs_Intersection);
            if (!offset->IsDone() || offset->Shape().IsNull())
                return false;
            TopoDS_Shape result = offset->Shape();
            if (!KeepOffsetResult(body->GetKind(), result))
                return false;
            offsets.push_back(std::move(offset));
            results.push_back(result);
        }
        // The states and offsets are complete by now and the lists no longer grow, so the
        // addresses passed on here stay valid.
        for (size_t i = 0; i < bodies.size(); ++i)
            ApplyResult(bodies[i], results[i], {CarrySource{&before[i], OffsetImages(*offsets[i])}});
        return true;
    });
}

} // namespace brixel
