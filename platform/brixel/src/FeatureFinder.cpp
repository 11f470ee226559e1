/*
 * Finds faces that have the geometry of holes, blends, chamfers, small faces or slivers, and
 * removes such groups from a shape. The finders judge by surface type, size and the way a face
 * meets its neighbours, which FaceContext looks up through shared edges. RemoveFeatureGroups takes
 * groups of faces of the shape it is given, tries them all at once, and goes group by group if
 * that fails. Size limits are inclusive, and a limit that is not above zero finds nothing.
 */
#include "FeatureFinder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <ElCLib.hxx>
#include <gp_Lin.hxx>

#include "BrixelEntity.h"

namespace brixel {

namespace {

// Normals closer than this (cosine) meet tangentially.
constexpr double kTangentCosine = 0.9986; // 3 degrees

// Built once per search, so that neighbours come from a lookup and not from a new walk over the
// shape. Both maps ignore orientation when they compare shapes, and their indices start at 1.
struct FaceContext {
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;

    explicit FaceContext(const TopoDS_Shape& shape)
    {
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        // With unique ancestors a face is listed once per edge even if it uses the edge twice, as
        // a full cylinder does with its seam.
        TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    }
    // The faces on the other side of the face's edges (each once), with the edge between.
    std::vector<std::pair<TopoDS_Face, TopoDS_Edge>> Neighbours(const TopoDS_Face& face) const
    {
        // Holds one entry per shared edge, so a face that shares two edges comes twice, with a
        // different edge each time. Callers that count faces have to count distinct ones, as
        // FindBlends does with a map.
        std::vector<std::pair<TopoDS_Face, TopoDS_Edge>> out;
        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
            // A degenerated edge, such as the pole of a sphere, is a single point in space and has
            // no face across it.
            if (BRep_Tool::Degenerated(e))
                continue;
            // Index 0 means the edge is not in the map, and looking it up would be out of range.
            const int idx = edgeFaces.FindIndex(e);
            if (idx == 0)
                continue;
            for (TopTools_ListIteratorOfListOfShape it(edgeFaces(idx)); it.More(); it.Next())
                if (!it.Value().IsSame(face))
                    out.emplace_back(TopoDS::Face(it.Value()), e);
        }
        return out;
    }
};

// Outward unit normal of the face where the edge's middle lies on it.
bool NormalAtEdge(const TopoDS_Face& face, const TopoDS_Edge& edge, gp_Dir& normal)
{
    double first = 0, last = 0;
    Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    if (pcurve.IsNull())
        return false;
    // The edge's curve in the face's own parameters leads straight to the surface position, with
    // no projection of a 3D point.
    const gp_Pnt2d uv = pcurve->Value((first + last) / 2);
    BRepAdaptor_Surface surface(face);
    BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, kModelingTolerance);
    if (!props.IsNormalDefined())
        return false;
    normal = props.Normal();
    // The surface normal does not take the face's orientation into account, so on a reversed face
    // it must be flipped to point outward.
    if (face.Orientation() == TopAbs_REVERSED)
        normal.Reverse();
    return true;
}

bool MeetTangentially(const TopoDS_Face& a, const TopoDS_Face& b, const TopoDS_Edge& edge)
{
    gp_Dir na, nb;
    // An undefined normal on either side counts as not tangential. The sign matters too: faces
    // that fold back on each other have a product near -1 and do not pass.
    if (!NormalAtEdge(a, edge, na) || !NormalAtEdge(b, edge, nb))
        return false;
    return na.Dot(nb) > kTangentCosine;
}

// A point in the middle of the face's parameter range and the outward normal there.
bool MiddlePointAndNormal(const TopoDS_Face& face, gp_Pnt& point, gp_Dir& normal)
{
    double u0, u1, v0, v1;
    // The middle of the bounds lies on the surface, but on a trimmed face it may fall outside the
    // boundary.
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    BRepAdaptor_Surface surface(face);
    BRepLProp_SLProps props(surface, (u0 + u1) / 2, (v0 + v1) / 2, 1, kModelingTolerance);
    if (!props.IsNormalDefined())
        return false;
    point = props.Value();
    normal = props.Normal();
    if (face.Orientation() == TopAbs_REVERSED)
        normal.Reverse();
    return true;
}

// Axis and radius of a cylindrical or conical face (the cone's radius at the
// face's middle); false for other faces.
bool RoundFace(const TopoDS_Face& face, gp_Ax1& axis, double& radius)
{
    BRepAdaptor_Surface surface(face);
    if (surface.GetType() == GeomAbs_Cylinder) {
        axis = surface.Cylinder().Axis();
        radius = surface.Cylinder().Radius();
        return true;
    }
    if (surface.GetType() == GeomAbs_Cone) {
        axis = surface.Cone().Axis();
        gp_Pnt p;
        gp_Dir n;
        // `axis` is already written when this fails, so callers must go by the return value and
        // not by the outputs.
        if (!MiddlePointAndNormal(face, p, n))
            return false;
        radius = gp_Lin(axis).Distance(p);
        return true;
    }
    return false;
}

bool SameAxis(const gp_Ax1& a, const gp_Ax1& b)
{
    // IsCoaxial also compares directions, so the reversed axis is tried as well: two walls of one
    // hole may have axes that run opposite ways.
    return a.IsCoaxial(b, 1e-6, 1e-6) || a.Reversed().IsCoaxial(b, 1e-6, 1e-6);
}

double FaceArea(const TopoDS_Shape& face)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.Mass();
}

double PerimeterOf(const TopoDS_Face& face)
{
    GProp_GProps props;
    // The flag makes a shared edge count once, so the seam of a cylinder, which its face uses
    // twice, adds its length one time.
    BRepGProp::LinearProperties(face, props, Standard_True);
    return props.Mass();
}

// Groups faces that touch (through the edges between them) and pass `together`.
template <class Together>
std::vector<FeatureGroup> GroupTouching(const FaceContext& context, const std::vector<TopoDS_Face>& faces,
                                        Together together)
{
    // Disjoint sets: each face starts as its own root, and each touching pair that passes
    // `together` joins two sets. A chain of faces thus ends up in one group even where its ends do
    // not touch. The root lookup shortens the path as it climbs.
    std::vector<int> parent(faces.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](int i) {
        while (parent[static_cast<size_t>(i)] != i)
            i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        return i;
    };
    for (size_t i = 0; i < faces.size(); ++i)
        for (const auto& [other, edge] : context.Neighbours(faces[i]))
            for (size_t j = 0; j < faces.size(); ++j)
                if (j != i && faces[j].IsSame(other) && together(faces[i], faces[j]))
                    parent[static_cast<size_t>(root(static_cast<int>(i)))] = root(static_cast<int>(j));
    // Faces with the same root form a group; a face that was joined to no other forms a group of
    // its own.
    std::map<int, FeatureGroup> groups;
    for (size_t i = 0; i < faces.size(); ++i)
        groups[root(static_cast<int>(i))].Append(faces[i]);
    std::vector<FeatureGroup> out;
    for (auto& [r, group] : groups)
        out.push_back(group);
    return out;
}

bool InGroup(const FeatureGroup& group, const TopoDS_Shape& face)
{
    for (TopTools_ListIteratorOfListOfShape it(group); it.More(); it.Next())
        if (it.Value().IsSame(face))
            return true;
    return false;
}

} // namespace

std::vector<FeatureGroup> FindHoles(const TopoDS_Shape& shape, double maxRadius)
{
    // Written as a negation so that NaN is refused as well.
    if (!(maxRadius > 0))
        return {};
    FaceContext context(shape);
    std::vector<TopoDS_Face> walls;
    for (int i = 1; i <= context.faces.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(context.faces(i));
        gp_Ax1 axis;
        double radius = 0;
        if (!RoundFace(face, axis, radius) || radius > maxRadius + kModelingTolerance)
            continue;
        gp_Pnt p;
        gp_Dir n;
        if (!MiddlePointAndNormal(face, p, n))
            continue;
        // Around empty space: the outward normal points to the axis.
        const gp_Lin line(axis);
        // The vector from the wall to its foot point on the axis. For a hole of radius 5 along z,
        // the point (5,0,3) has its foot at (0,0,3), so the vector is (-5,0,0); the outward normal
        // (-1,0,0) gives a product of 5 and the face stays. On a boss the normal is (1,0,0), the
        // product is -5, and the face is passed over. A point on the axis itself gives no
        // direction to compare.
        const gp_Vec toAxis(p, ElCLib::Value(ElCLib::Parameter(line, p), line));
        if (toAxis.Magnitude() < kModelingTolerance || gp_Vec(n).Dot(toAxis) <= 0)
            continue;
        // A wall that runs smoothly into a flat face, as the round end of a slot does, is not
        // taken as a hole. Coaxial round neighbours are exempt, because the two halves of a split
        // hole meet tangentially along their common edges.
        bool smooth = false;
        for (const auto& [other, edge] : context.Neighbours(face)) {
            gp_Ax1 otherAxis;
            double otherRadius = 0;
            if (RoundFace(other, otherAxis, otherRadius) && SameAxis(axis, otherAxis))
                continue;
            if (MeetTangentially(face, other, edge))
                smooth = true;
        }
        if (!smooth)
            walls.push_back(face);
    }
    // Only walls that share an edge are joined. A cylinder and the countersink cone on its rim
    // form one group, while the two cylinders of a counterbore, separated by the flat step, form
    // two.
    std::vector<FeatureGroup> holes = GroupTouching(context, walls, [](const TopoDS_Face& a, const TopoDS_Face& b) {
        gp_Ax1 axisA, axisB;
        double ra = 0, rb = 0;
        return RoundFace(a, axisA, ra) && RoundFace(b, axisB, rb) && SameAxis(axisA, axisB);
    });
    // The bottom of a blind hole: a face bounded by the hole's walls only.
    for (FeatureGroup& hole : holes) {
        // Collected apart from the hole, so that the walk and the enclosure test below see the
        // walls alone while bottoms are being added.
        FeatureGroup bottoms;
        for (TopTools_ListIteratorOfListOfShape it(hole); it.More(); it.Next()) {
            for (const auto& [candidate, edge] : context.Neighbours(TopoDS::Face(it.Value()))) {
                if (InGroup(hole, candidate) || InGroup(bottoms, candidate))
                    continue;
                bool enclosed = true;
                // One neighbour that is not a wall of this hole is enough to reject the candidate:
                // the flat face a hole opens into usually borders the outer sides too, while a
                // blind hole's flat bottom borders the wall alone.
                for (const auto& [around, e] : context.Neighbours(candidate))
                    if (!InGroup(hole, around))
                        enclosed = false;
                if (enclosed)
                    bottoms.Append(candidate);
            }
        }
        hole.Append(bottoms);
    }
    return holes;
}

std::vector<FeatureGroup> FindBlends(const TopoDS_Shape& shape, double maxRadius)
{
    if (!(maxRadius > 0))
        return {};
    FaceContext context(shape);
    std::vector<FeatureGroup> blends;
    for (int i = 1; i <= context.faces.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(context.faces(i));
        BRepAdaptor_Surface surface(face);
        double radius = 0;
        switch (surface.GetType()) {
        case GeomAbs_Cylinder:
            radius = surface.Cylinder().Radius();
            break;
        case GeomAbs_Torus:
            // The minor radius is that of the tube, which is the rounding itself; the major radius
            // only tells how the rounded edge curves.
            radius = surface.Torus().MinorRadius();
            break;
        case GeomAbs_Sphere:
            radius = surface.Sphere().Radius();
            break;
        default:
            continue;
        }
        if (radius > maxRadius + kModelingTolerance)
            continue;
        // A map, so that a neighbour across two edges counts once. Each half of a split hole meets
        // the other half tangentially along two edges; counted by edge it would reach 2 and pass
        // as a blend, counted by face it stays at 1.
        TopTools_IndexedMapOfShape tangent;
        for (const auto& [other, edge] : context.Neighbours(face))
            if (!other.IsSame(face) && MeetTangentially(face, other, edge))
                tangent.Add(other);
        // A rounding runs smoothly into the faces on both of its sides, hence at least two. Convex
        // and concave roundings both pass, and each face becomes its own group even within a
        // chain.
        if (tangent.Extent() >= 2) {
            FeatureGroup group;
            group.Append(face);
            blends.push_back(group);
        }
    }
    return blends;
}

std::vector<FeatureGroup> FindChamfers(const TopoDS_Shape& shape, double maxWidth)
{
    if (!(maxWidth > 0))
        return {};
    FaceContext context(shape);
    std::vector<FeatureGroup> chamfers;
    for (int i = 1; i <= context.faces.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(context.faces(i));
        if (BRepAdaptor_Surface(face).GetType() != GeomAbs_Plane)
            continue;
        int wires = 0;
        for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
            ++wires;
        // A second wire means an opening inside the face, which this strip test does not accept.
        if (wires != 1)
            continue;
        std::vector<TopoDS_Edge> edges;
        // The wire explorer goes from an edge to the one connected to it, so edges 0 and 2 lie
        // opposite each other, as do 1 and 3. The pairing below depends on that order.
        for (BRepTools_WireExplorer ex(BRepTools::OuterWire(face), face); ex.More(); ex.Next())
            edges.push_back(ex.Current());
        if (edges.size() != 4)
            continue;
        auto length = [](const TopoDS_Edge& e) {
            GProp_GProps props;
            BRepGProp::LinearProperties(e, props);
            return props.Mass();
        };
        // Takes as long sides the pair whose shorter edge is longer: on a strip of 20 by 2 these
        // are the two edges of length 20. On a tie it is edges 0 and 2.
        const bool firstPair = std::min(length(edges[0]), length(edges[2])) >=
                               std::min(length(edges[1]), length(edges[3]));
        const TopoDS_Edge& a = edges[firstPair ? 0 : 1];
        const TopoDS_Edge& b = edges[firstPair ? 2 : 3];
        BRepAdaptor_Curve ca(a), cb(b);
        if (ca.GetType() != GeomAbs_Line || cb.GetType() != GeomAbs_Line)
            continue;
        const gp_Lin la = ca.Line(), lb = cb.Line();
        if (!la.Direction().IsParallel(lb.Direction(), 1e-6))
            continue;
        // The lines are parallel, so the distance from one point of the first to the second is the
        // width all along.
        const double width = lb.Distance(ca.Value(ca.FirstParameter()));
        if (width > maxWidth + kModelingTolerance)
            continue;
        gp_Pnt p;
        gp_Dir normal;
        if (!MiddlePointAndNormal(face, p, normal))
            continue;
        // Counts long sides across which the neighbour is inclined, neither nearly square to the
        // face (cosine up to 0.05, about 87 degrees) nor nearly flush (from 0.9986, about 3
        // degrees). A 45 degree chamfer between square faces has 0.707 on both sides and passes;
        // the side of a box has 0 and does not. Neighbours across the short edges are not looked
        // at.
        int leaning = 0;
        for (const auto& [other, edge] : context.Neighbours(face)) {
            if (!edge.IsSame(a) && !edge.IsSame(b))
                continue;
            gp_Dir n;
            if (!NormalAtEdge(other, edge, n))
                continue;
            const double c = normal.Dot(n);
            if (c > 0.05 && c < kTangentCosine)
                ++leaning;
        }
        if (leaning == 2) {
            FeatureGroup group;
            group.Append(face);
            chamfers.push_back(group);
        }
    }
    return chamfers;
}

std::vector<FeatureGroup> FindSmallFaces(const TopoDS_Shape& shape, double maxArea)
{
    std::vector<FeatureGroup> out;
    if (!(maxArea > 0))
        return out;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        if (FaceArea(faces(i)) <= maxArea) {
            FeatureGroup group;
            group.Append(faces(i));
            out.push_back(group);
        }
    }
    return out;
}

std::vector<FeatureGroup> FindSliverFaces(const TopoDS_Shape& shape, double maxWidth)
{
    std::vector<FeatureGroup> out;
    if (!(maxWidth > 0))
        return out;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(faces(i));
        const double area = FaceArea(face), perimeter = PerimeterOf(face);
        // The rectangle with the same area and perimeter: width + length = P/2, width * length = A.
        const double half = perimeter / 2;
        // For a strip of 10 by 0.1, half the perimeter is 10.1 and the area 1, so the root of
        // 102.01 - 4 is 9.9 and the width comes out as 0.1. A compact face such as a disc has no
        // such rectangle and makes the root's argument negative; clamped to 0, it gives equal
        // width and length, which the ratio test below refuses.
        const double width = (half - std::sqrt(std::max(0.0, half * half - 4 * area))) / 2;
        const double length = half - width;
        if (width <= maxWidth && length >= 4 * width) {
            FeatureGroup group;
            group.Append(face);
            out.push_back(group);
        }
    }
    return out;
}

namespace {

// Filled only when TryRemove succeeds; after a failure it still holds what an earlier success left
// in it.
struct Attempt {
    TopoDS_Shape result;
    ImageFunction images;
};

bool TryRemove(const TopoDS_Shape& shape, const TopTools_ListOfShape& faces, Attempt& attempt)
{
    // Happens when no face of a group is left in the present result; the caller then treats the
    // group as not removed.
    if (faces.IsEmpty())
        return false;
    auto df = std::make_shared<BRepAlgoAPI_Defeaturing>();
    df->SetShape(shape);
    df->AddFacesToRemove(faces);
    df->SetRunParallel(false);
    // The images are read from the history afterwards, so it has to be requested before Build.
    df->SetToFillHistory(true);
    df->Build();
    if (!df->IsDone() || df->HasErrors() || df->Shape().IsNull())
        return false;
    attempt.result = df->Shape();
    attempt.images = ImagesOf(df->History());
    return true;
}

} // namespace

FeatureRemoval RemoveFeatureGroups(const TopoDS_Shape& shape, const std::vector<FeatureGroup>& groups)
{
    FeatureRemoval out;
    out.result = shape;
    out.images = UnchangedImages();
    TopTools_ListOfShape all;
    TopTools_IndexedMapOfShape seen;
    for (const FeatureGroup& group : groups)
        for (TopTools_ListIteratorOfListOfShape it(group); it.More(); it.Next())
            if (seen.Add(it.Value()))
                all.Append(it.Value());
    Attempt attempt;
    // A failed joint attempt leaves `out` untouched, so the loop below starts from the input
    // shape.
    if (TryRemove(shape, all, attempt)) {
        out.result = attempt.result;
        out.images = attempt.images;
        out.removed = static_cast<int>(groups.size());
        return out;
    }
    // One group at a time: the faces of a later group are followed through
    // the earlier removals.
    for (const FeatureGroup& group : groups) {
        TopTools_ListOfShape faces;
        // The faces of the present result. Images that are not among them are dropped, so the
        // removal is asked only for faces the result really has.
        TopTools_IndexedMapOfShape current;
        TopExp::MapShapes(out.result, TopAbs_FACE, current);
        for (TopTools_ListIteratorOfListOfShape it(group); it.More(); it.Next()) {
            TopTools_ListOfShape images;
            out.images(it.Value(), images);
            for (TopTools_ListIteratorOfListOfShape im(images); im.More(); im.Next())
                if (current.Contains(im.Value()))
                    faces.Append(im.Value());
        }
        // A group that cannot be removed is skipped and not counted. Result and images stay as the
        // last success left them, so the later groups still map correctly.
        if (!TryRemove(out.result, faces, attempt))
            continue;
        out.result = attempt.result;
        // The groups name faces of the input shape, so the images must lead from there to the
        // newest result: earlier removals first, then this one. Result and images have to advance
        // together.
        out.images = ChainImages(out.images, attempt.images);
        ++out.removed;
    }
    return out;
}

} // namespace brixel
