// Local edits of a body: covering open sheets, removing, moving and
// detaching faces and edges, and splitting a body into its lumps.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "Guard.h"
#include "LocalEdits.h"
#include "OccConvert.h"

namespace brixel {

namespace {

// The shapes of entities that all belong to one live body, and that body;
// null when the list is empty or spans bodies.
template <class Entity, class Handle>
CBrixelBody* LocalEditBodyOf(const std::vector<Handle*>& handles, std::vector<TopoDS_Shape>& shapes)
{
    // The first entity fixes the body and each later one must belong to the same one, so an entity
    // of a second body ends in null. Shapes gathered before that stay in the list, and the callers
    // return on null without reading them. An entity named twice adds its shape twice.
    CBrixelBody* body = nullptr;
    for (Handle* h : handles) {
        const Entity* entity = Entity::From(h);
        if (!entity || !entity->Exists() || (body && entity->Body() != body))
            return nullptr;
        body = entity->Body();
        shapes.push_back(entity->Shape());
    }
    return CBrixelBody::LiveFrom(body);
}

// What the sewing made of each input entity.
ImageFunction SewnImages(const BRepBuilderAPI_Sewing& sewing)
{
    // The sewing is held by reference, so it must outlive the returned function; CoverSurfaces
    // keeps its sewings until the results are applied. Sub-shapes are asked about first, then
    // whole shapes, and what the sewing left alone is its own image. If the query raises a failure
    // the list stays as it is, so the entity simply gets no image from it.
    return [&sewing](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        try {
            if (sewing.IsModifiedSubShape(input))
                images.Append(sewing.ModifiedSubShape(input));
            else if (sewing.IsModified(input))
                images.Append(sewing.Modified(input));
            else
                images.Append(input);
        } catch (const Standard_Failure&) {
        }
    };
}

// Entities replaced one for one by those of the map.
ImageFunction MappedImages(const TopTools_DataMapOfShapeShape& map)
{
    // An entity missing from the map gets no image at all, unlike in SewnImages, where it stands
    // for itself. The map is held by reference and must outlive the function.
    return [&map](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        if (const TopoDS_Shape* image = map.Seek(input))
            images.Append(*image);
    };
}

// Every closed shell of the shape as a solid of positive volume; the other
// pieces as they are.
TopoDS_Shape SolidsOfClosedShells(const TopoDS_Shape& shape)
{
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    // The count of pieces decides the form of the result: none gives a null shape, one gives the
    // piece itself, and several give the compound. A single solid therefore comes back as a solid
    // and not as a compound of one.
    int pieces = 0, solids = 0;
    TopoDS_Shape single;
    for (TopExp_Explorer ex(shape, TopAbs_SHELL); ex.More(); ex.Next(), ++pieces) {
        TopoDS_Shape piece = ex.Current();
        // Only a closed shell bounds a volume; an open one stays a shell, so a sheet that could
        // not be closed remains a sheet.
        if (BRep_Tool::IsClosed(piece)) {
            TopoDS_Solid solid;
            builder.MakeSolid(solid);
            builder.Add(solid, piece);
            GProp_GProps props;
            BRepGProp::VolumeProperties(solid, props);
            // The sign of the volume tells which way the faces look. A 2 x 2 x 2 box whose faces
            // look inward measures -8, and reversing the solid makes that 8.
            if (props.Mass() < 0)
                solid.Reverse();
            piece = solid;
            ++solids;
        }
        builder.Add(all, piece);
        single = piece;
    }
    // The third argument skips faces inside a shell, which the loop above has already taken with
    // their shells.
    for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next(), ++pieces) {
        builder.Add(all, ex.Current());
        single = ex.Current();
    }
    if (pieces == 0)
        return TopoDS_Shape();
    return pieces == 1 ? single : TopoDS_Shape(all);
}

// Outward normal of a planar face at its middle (following its orientation).
gp_Vec FaceNormalAtMiddle(const TopoDS_Face& face)
{
    // BRepGProp_Face takes the orientation into account, so the same surface on a reversed face
    // gives the opposite normal. The middle of the parameter range may fall in a hole, which does
    // not matter on a plane, where the normal is the same everywhere.
    BRepGProp_Face props(face);
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    props.Bounds(u1, u2, v1, v2);
    gp_Pnt p;
    gp_Vec n;
    props.Normal((u1 + u2) / 2, (v1 + v2) / 2, p, n);
    // Normalizing a vector of no length raises a failure, so a degenerate normal becomes the zero
    // vector, which the callers can test by its magnitude.
    return n.Magnitude() > 1e-12 ? n.Normalized() : gp_Vec();
}

// Centre of the area when the shape has faces, otherwise of the length of its edges. A wire has no
// area, so its centre can only come from its edges.
gp_Pnt CentreOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    if (TopExp_Explorer(shape, TopAbs_FACE).More())
        BRepGProp::SurfaceProperties(shape, props);
    else
        BRepGProp::LinearProperties(shape, props);
    return props.CentreOfMass();
}

// The direction a straight edge moves "along its normal": between the
// outward normals of a solid's faces, in the plane of a sheet's face or of a
// planar wire, away from the face or wire. Null when there is none.
gp_Vec EdgeMoveNormal(const TopoDS_Edge& edge, const TopoDS_Shape& body,
                      const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces)
{
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    if (first.IsNull() || last.IsNull())
        return gp_Vec();
    const gp_Pnt a = BRep_Tool::Pnt(first), b = BRep_Tool::Pnt(last);
    gp_Vec tangent(a, b);
    // The direction is taken from the end points, which is enough because MoveEdges has refused
    // curved edges. Ends that nearly coincide give no direction.
    if (tangent.Magnitude() < kModelingTolerance)
        return gp_Vec();
    tangent.Normalize();
    const gp_Pnt middle((a.XYZ() + b.XYZ()) / 2);
    const TopTools_ListOfShape* faces = edgeFaces.Seek(edge);
    gp_Vec sum;
    // The cross product lies in the plane and is square to the edge, but its sign depends on which
    // way the edge runs, so it is turned to point from the centre to the edge. For a unit square
    // with centre (0.5, 0.5) and its edge on y = 0, the tangent (1, 0, 0) and normal (0, 0, 1)
    // give (0, -1, 0), which points away and is kept; with the edge reversed it is (0, 1, 0) and
    // gets flipped.
    auto inPlaneAway = [&](const gp_Vec& normal, const gp_Pnt& centre) {
        gp_Vec d = tangent.Crossed(normal);
        if (d.Magnitude() < 1e-12)
            return gp_Vec();
        if (d.Dot(gp_Vec(centre, middle)) < 0)
            d.Reverse();
        return d.Normalized();
    };
    // An edge without faces belongs to a wire, so the plane must come from the whole body. A wire
    // that lies in no plane has no such direction.
    if (!faces || faces->IsEmpty()) {
        BRepLib_FindSurface plane(body, kModelingTolerance, Standard_True);
        if (!plane.Found())
            return gp_Vec();
        const gp_Pln pln = Handle(Geom_Plane)::DownCast(plane.Surface())->Pln();
        return inPlaneAway(gp_Vec(pln.Axis().Direction()), CentreOf(body));
    }
    // Two or more faces at the edge mean that their normals are added, whatever the kind of the
    // body; a single face means a free edge, which moves within that face's plane.
    const bool solid = faces->Extent() > 1;
    for (const TopoDS_Shape& f : *faces) {
        const gp_Vec n = FaceNormalAtMiddle(TopoDS::Face(f));
        sum += solid ? n : inPlaneAway(n, CentreOf(f));
    }
    // The sum is brought to length 1, so the distance is measured along the bisector: between
    // normals (1, 0, 0) and (0, 0, 1) a distance of 1 moves the edge by about (0.707, 0, 0.707).
    // Opposite normals cancel and give the zero vector.
    return sum.Magnitude() > 1e-12 ? sum.Normalized() : gp_Vec();
}

// Rebuilds a body of straight edges and planar faces with its vertices
// moved, recording old -> new for every vertex, edge and face.
class VertexMover {
public:
    // Both arguments are kept as references and must outlive the mover. The keys of the moves are
    // the indices of the vertices in the given map, so both have to come from the same map.
    explicit VertexMover(const std::map<int, gp_Vec>& moves, const TopTools_IndexedMapOfShape& vertices)
        : m_moves(moves), m_vertices(vertices)
    {
    }
    // Old entity to new one, found without regard to orientation. It serves as the memory that
    // keeps sharing intact during the rebuild, and afterwards as the source for MappedImages.
    TopTools_DataMapOfShapeShape images;

    // Walks down from the shape to its vertices and builds upwards again. Vertices, edges and
    // faces go through the map, so an edge shared by two faces is made once and the new faces
    // still meet in it; wires, shells and solids are made afresh and are not recorded.
    TopoDS_Shape Rebuild(const TopoDS_Shape& shape)
    {
        BRep_Builder builder;
        switch (shape.ShapeType()) {
        case TopAbs_VERTEX:
            return Vertex(TopoDS::Vertex(shape));
        case TopAbs_EDGE:
            return Edge(TopoDS::Edge(shape));
        case TopAbs_FACE:
            return Face(TopoDS::Face(shape));
        case TopAbs_WIRE: {
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            // The iterator leaves the parent's orientation out of the children but includes its
            // location. The orientation is put back on the finished wire, so counting it in the
            // children too would apply it twice.
            for (TopoDS_Iterator it(shape, false, true); it.More(); it.Next())
                builder.Add(wire, Rebuild(it.Value()));
            // The builder does not work out the closed flag itself, so it is copied from the old
            // wire; moving vertices does not change which edges join.
            wire.Closed(BRep_Tool::IsClosed(shape));
            return wire.Oriented(shape.Orientation());
        }
        case TopAbs_SHELL: {
            TopoDS_Shell shell;
            builder.MakeShell(shell);
            for (TopoDS_Iterator it(shape, false, true); it.More(); it.Next())
                builder.Add(shell, Rebuild(it.Value()));
            shell.Closed(BRep_Tool::IsClosed(shape));
            return shell.Oriented(shape.Orientation());
        }
        case TopAbs_SOLID: {
            TopoDS_Solid solid;
            builder.MakeSolid(solid);
            for (TopoDS_Iterator it(shape, false, true); it.More(); it.Next())
                builder.Add(solid, Rebuild(it.Value()));
            return solid.Oriented(shape.Orientation());
        }
        default: {
            TopoDS_Compound compound;
            builder.MakeCompound(compound);
            for (TopoDS_Iterator it(shape, false, true); it.More(); it.Next())
                builder.Add(compound, Rebuild(it.Value()));
            return compound;
        }
        }
    }

private:
    TopoDS_Shape Vertex(const TopoDS_Vertex& v)
    {
        // The stored vertex is returned with the orientation of this use, since the same vertex
        // ends one edge and starts the next.
        if (const TopoDS_Shape* done = images.Seek(v))
            return done->Oriented(v.Orientation());
        gp_Pnt p = BRep_Tool::Pnt(v);
        // A vertex without a move is still made anew at its old place, so the rebuilt body shares
        // no vertex with the old one.
        auto move = m_moves.find(m_vertices.FindIndex(v));
        if (move != m_moves.end())
            p.Translate(move->second);
        TopoDS_Vertex made = BRepBuilderAPI_MakeVertex(p).Vertex();
        images.Bind(v, made);
        return made.Oriented(v.Orientation());
    }
    TopoDS_Shape Edge(const TopoDS_Edge& e)
    {
        if (const TopoDS_Shape* done = images.Seek(e))
            return done->Oriented(e.Orientation());
        // The edge is built forward from its first to its last vertex and only then given the
        // orientation asked for. Building from a reversed edge would store its direction swapped
        // for every other use.
        const TopoDS_Edge forward = TopoDS::Edge(e.Oriented(TopAbs_FORWARD));
        TopoDS_Vertex a, b;
        TopExp::Vertices(forward, a, b);
        BRepBuilderAPI_MakeEdge made(TopoDS::Vertex(Vertex(a).Oriented(TopAbs_FORWARD)),
                                     TopoDS::Vertex(Vertex(b).Oriented(TopAbs_FORWARD)));
        // Two ends moved onto each other leave no line between them. The exception gives up the
        // whole rebuild, and since the body is changed only after it, nothing is left half done.
        if (!made.IsDone())
            throw Standard_Failure("an edge shrinks to nothing");
        images.Bind(e, made.Edge());
        return made.Edge().Oriented(e.Orientation());
    }
    TopoDS_Shape Face(const TopoDS_Face& f)
    {
        if (const TopoDS_Shape* done = images.Seek(f))
            return done->Oriented(f.Orientation());
        // Working on the forward face keeps its own orientation out of the normal and the wires;
        // it is applied once, in the return.
        const TopoDS_Face forward = TopoDS::Face(f.Oriented(TopAbs_FORWARD));
        const TopoDS_Wire outer = BRepTools::OuterWire(forward);
        const TopoDS_Wire newOuter = TopoDS::Wire(Rebuild(outer));
        // The plane is found again from the moved boundary, because a move may tilt the face.
        // Lifting one corner of a four-sided face usually leaves no common plane, and then the
        // move fails here.
        BRepLib_FindSurface found(newOuter, kModelingTolerance, Standard_True);
        if (!found.Found())
            throw Standard_Failure("a face no longer lies in a plane");
        gp_Pln plane = Handle(Geom_Plane)::DownCast(found.Surface())->Pln();
        if (!found.Location().IsIdentity())
            plane.Transform(found.Location().Transformation());
        // The face keeps its side.
        if (gp_Vec(plane.Axis().Direction()).Dot(FaceNormalAtMiddle(forward)) < 0)
            plane.SetAxis(plane.Axis().Reversed());
        BRepBuilderAPI_MakeFace made(plane, newOuter, Standard_True);
        if (!made.IsDone())
            throw Standard_Failure("a face cannot be made again");
        // The remaining wires are the holes. They are rebuilt through the same map, so their edges
        // stay shared with the neighbouring faces.
        for (TopoDS_Iterator it(forward, false, true); it.More(); it.Next())
            if (!it.Value().IsSame(outer))
                made.Add(TopoDS::Wire(Rebuild(it.Value())));
        images.Bind(f, made.Face());
        return made.Face().Oriented(f.Orientation());
    }

    const std::map<int, gp_Vec>& m_moves;
    const TopTools_IndexedMapOfShape& m_vertices;
};

// Adds the move to the vertex's moves unless an equal one is there.
void AddVertexMove(std::map<int, std::vector<gp_Vec>>& moves, int vertex, const gp_Vec& move)
{
    // Two moved edges that meet in a vertex both bring their move to it. Equal moves count once,
    // or the shared corner would travel twice as far as the rest; different ones are all kept and
    // added up by MoveEdges, so (1, 0, 0) and (0, 1, 0) take the corner by (1, 1, 0).
    std::vector<gp_Vec>& list = moves[vertex];
    for (const gp_Vec& m : list)
        if (m.IsEqual(move, kModelingTolerance, 1e-9))
            return;
    list.push_back(move);
}

} // namespace

bool CBrixelKernel::CoverSurfaces(const std::vector<IBody*>& bodiesIn, int)
{
    // Each entry must be a live sheet and may appear only once, since a second covering would
    // start from a state that the first has already replaced.
    std::vector<CBrixelBody*> bodies;
    for (IBody* b : bodiesIn) {
        CBrixelBody* body = CBrixelBody::LiveFrom(b);
        if (!body || body->GetKind() != IBody::kSheet || std::find(bodies.begin(), bodies.end(), body) != bodies.end())
            return false;
        bodies.push_back(body);
    }
    if (bodies.empty())
        return false;
    return Guarded(L"CoverSurfaces", false, [&] {
        // Every body is covered before any changes, so that a failure leaves them all.
        std::vector<BodyState> before;
        // Held by pointer and kept beside the results, because the image functions made in the
        // last loop refer to the sewings and to the states in the list before.
        std::vector<std::unique_ptr<BRepBuilderAPI_Sewing>> sewings;
        std::vector<TopoDS_Shape> results;
        for (CBrixelBody* body : bodies) {
            before.push_back(body->State());
            const TopoDS_Shape& shape = before.back().shape;
            // Finds the loops of edges that border on one face only. Only the closed ones are
            // capped; a sheet without any goes through the sewing unchanged in extent.
            ShapeAnalysis_FreeBounds bounds(shape, kModelingTolerance, Standard_False, Standard_False);
            auto sewing = std::make_unique<BRepBuilderAPI_Sewing>(kModelingTolerance);
            sewing->Add(shape);
            for (TopExp_Explorer ex(bounds.GetClosedWires(), TopAbs_WIRE); ex.More(); ex.Next()) {
                // A cap has to be planar, so a loop that does not lie in a plane makes the whole
                // call fail before any body has changed.
                BRepBuilderAPI_MakeFace cap(TopoDS::Wire(ex.Current()), Standard_True);
                if (!cap.IsDone())
                    return false;
                sewing->Add(cap.Face());
            }
            sewing->Perform();
            TopoDS_Shape result = SolidsOfClosedShells(sewing->SewedShape());
            if (result.IsNull() || !BRepCheck_Analyzer(result).IsValid())
                return false;
            sewings.push_back(std::move(sewing));
            results.push_back(result);
        }
        // From here on the bodies change. Everything that can be refused has been checked above
        // for all of them.
        for (size_t i = 0; i < bodies.size(); ++i)
            ApplyResult(bodies[i], results[i], {CarrySource{&before[i], SewnImages(*sewings[i])}});
        return true;
    });
}

bool CBrixelKernel::UncoverFaces(const std::vector<IFace*>& faces, int)
{
    std::vector<TopoDS_Shape> shapes;
    CBrixelBody* body = LocalEditBodyOf<CBrixelFace>(faces, shapes);
    if (!body)
        return false;
    return Guarded(L"UncoverFaces", false, [&] {
        // A set, so that a face named twice counts once in the comparison with the body's face
        // count below.
        TopTools_MapOfShape removed;
        for (const TopoDS_Shape& s : shapes)
            removed.Add(s);
        // With all its faces gone a sheet has nothing left to keep as a sheet, so this case goes
        // to the function for its boundary wires.
        if (body->GetKind() == IBody::kSheet && removed.Extent() == body->Topology().Count(kFaceKind))
            return SheetBoundaryWires(*this, body);
        return SheetWithoutFaces(*this, body, removed);
    });
}

namespace {
// An offset with its own distance per face (the others stay where they are).
class FaceMoveOffset : public BRepOffsetAPI_MakeOffsetShape {
public:
    // The base class has no call for distances per face, so this drives its inner offset object
    // directly: a general offset of 0, then a distance for each moved face, then the calculation.
    // The distances must be set after Initialize and before MakeOffsetShape.
    bool Run(const TopoDS_Shape& shape, const std::vector<std::pair<TopoDS_Face, double>>& distances)
    {
        myOffsetShape.Initialize(shape, 0.0, 1e-7, BRepOffset_Skin, Standard_False, Standard_False,
                                 GeomAbs_Intersection);
        for (const auto& [face, distance] : distances)
            myOffsetShape.SetOffsetOnFace(face, distance);
        myOffsetShape.MakeOffsetShape();
        // The history queries of the base class look at this field to choose the algorithm they
        // ask. OffsetImages depends on it.
        myLastUsedAlgo = OffsetAlgo_JOIN;
        if (!myOffsetShape.IsDone())
            return false;
        myShape = myOffsetShape.Shape();
        // Without this mark Shape() would raise a failure, as the base class was not told that a
        // result exists.
        Done();
        return true;
    }
};
} // namespace

bool CBrixelKernel::MoveFaces(const std::vector<IFace*>& faces, bool alongNormal, double distance,
                              const CVec3D& vector, std::vector<IBody*>&, int)
{
    std::vector<TopoDS_Shape> shapes;
    CBrixelBody* body = LocalEditBodyOf<CBrixelFace>(faces, shapes);
    if (!body || !std::isfinite(distance) || !std::isfinite(vector.x()) || !std::isfinite(vector.y()) ||
        !std::isfinite(vector.z()) || (body->GetKind() != IBody::kSolid && body->GetKind() != IBody::kSheet))
        return false;
    return Guarded(L"MoveFaces", false, [&] {
        BodyState before = body->State();
        std::vector<std::pair<TopoDS_Face, double>> distances;
        for (const TopoDS_Shape& s : shapes) {
            const TopoDS_Face face = TopoDS::Face(s);
            double d = distance;
            if (!alongNormal) {
                // A plane moved by a vector moves by its part along the normal.
                if (BRepAdaptor_Surface(face).GetType() != GeomAbs_Plane)
                    return false;
                // Only the component along the normal matters for a plane: with normal (0, 0, 1)
                // the vector (3, 0, 2) gives 2, and a vector within the plane gives 0. A curved
                // face has no single normal, which is why it was refused above.
                d = FaceNormalAtMiddle(face).Dot(ToVec(vector));
            }
            distances.emplace_back(face, d);
        }
        // Faces that keep their planes leave the body as it is.
        if (std::all_of(distances.begin(), distances.end(),
                        [](const auto& d) { return std::fabs(d.second) < kModelingTolerance; }))
            return true;
        FaceMoveOffset offset;
        if (!offset.Run(before.shape, distances))
            return false;
        TopoDS_Shape result = offset.Shape();
        // May also replace the result by a solid made from its shell, so it has to run before the
        // result is applied.
        if (!KeepOffsetResult(body->GetKind(), result))
            return false;
        ApplyResult(body, result, {CarrySource{&before, OffsetImages(offset)}});
        return true;
    });
}

bool CBrixelKernel::MoveEdges(const std::vector<IEdge*>& edges, bool alongNormal, double distance,
                              const CVec3D& vector, std::vector<IBody*>&, int)
{
    std::vector<TopoDS_Shape> shapes;
    CBrixelBody* body = LocalEditBodyOf<CBrixelEdge>(edges, shapes);
    if (!body || !std::isfinite(distance) || !std::isfinite(vector.x()) || !std::isfinite(vector.y()) ||
        !std::isfinite(vector.z()))
        return false;
    return Guarded(L"MoveEdges", false, [&] {
        BodyState before = body->State();
        const TopoDS_Shape& shape = before.shape;
        // The rebuild joins moved vertices by straight lines and fills planes, so a single curved
        // edge or face anywhere in the body rules it out, even far from the moved edges.
        for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
            if (BRepAdaptor_Curve(TopoDS::Edge(ex.Current())).GetType() != GeomAbs_Line)
                return false;
        for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
            if (BRepAdaptor_Surface(TopoDS::Face(ex.Current())).GetType() != GeomAbs_Plane)
                return false;
        // Gives each vertex a number that does not depend on orientation; the moves are keyed by
        // it and the mover looks them up in the same map.
        TopTools_IndexedMapOfShape vertices;
        TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
        TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
        TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
        std::map<int, std::vector<gp_Vec>> moves;
        for (const TopoDS_Shape& s : shapes) {
            const TopoDS_Edge edge = TopoDS::Edge(s);
            const gp_Vec move = alongNormal ? EdgeMoveNormal(edge, shape, edgeFaces) * distance : ToVec(vector);
            // A zero move is an error only when one was asked for: with a distance of 0 every
            // direction gives zero and the edges may stay.
            if (alongNormal && move.Magnitude() < 1e-12 && distance != 0)
                return false;
            for (TopExp_Explorer v(edge, TopAbs_VERTEX); v.More(); v.Next())
                AddVertexMove(moves, vertices.FindIndex(v.Current()), move);
        }
        std::map<int, gp_Vec> total;
        // The lists hold distinct moves by now, so adding them up gives each vertex one
        // translation.
        for (const auto& [vertex, list] : moves)
            for (const gp_Vec& m : list)
                total[vertex] += m;
        VertexMover mover(total, vertices);
        TopoDS_Shape result = mover.Rebuild(shape);
        if (!BRepCheck_Analyzer(result).IsValid())
            return false;
        // A move that pushes an edge through the body can turn it inside out. The negated
        // comparison also refuses a volume that is not a number.
        if (body->GetKind() == IBody::kSolid) {
            GProp_GProps props;
            BRepGProp::VolumeProperties(result, props);
            if (!(props.Mass() > 0))
                return false;
        }
        ApplyResult(body, result, {CarrySource{&before, MappedImages(mover.images)}});
        return true;
    });
}

bool CBrixelKernel::SeparateLumps(IBody* bodyIn, std::vector<IBody*>& lumps, int)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body)
        return false;
    return Guarded(L"SeparateLumps", false, [&] {
        const BodyState state = body->State();
        std::vector<TopoDS_Shape> pieces;
        // Pieces are taken from the largest kind down, and the later loops skip what lies inside a
        // kind already taken, so no face is given out twice. The source body itself is not
        // changed.
        for (TopExp_Explorer ex(state.shape, TopAbs_SOLID); ex.More(); ex.Next())
            pieces.push_back(ex.Current());
        for (TopExp_Explorer ex(state.shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next())
            pieces.push_back(ex.Current());
        for (TopExp_Explorer ex(state.shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next())
            pieces.push_back(ex.Current());
        for (const TopoDS_Shape& piece : pieces) {
            // Starts from the whole state, so that whatever is not replaced below carries over
            // from the source; shape, topology and entity attributes are then set for this piece
            // alone.
            BodyState lump = state;
            lump.shape = piece;
            lump.topology = MakeTopology(piece);
            CarryResult carried = CarryAttributes({CarrySource{&state, UnchangedImages()}}, *lump.topology);
            for (int k = 0; k < kNumEntityKinds; ++k)
                lump.entities[k] = carried.attributes[k];
            lumps.push_back(NewBody(lump));
        }
        return true;
    });
}

namespace {
// A new body of a copy of the piece, which carries the source's ID.
IBody* CopiedPiece(CBrixelKernel& kernel, const BodyState& source, const TopoDS_Shape& piece, bool asWire)
{
    // The geometry is copied and the mesh is not, so the piece shares no curve or surface with the
    // body it leaves.
    BRepBuilderAPI_Copy copy(piece, true, false);
    if (!copy.IsDone())
        return nullptr;
    TopoDS_Shape shape = copy.Shape();
    BRep_Builder builder;
    if (asWire) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        builder.Add(wire, shape);
        shape = wire;
    } else {
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        builder.Add(shell, shape);
        shape = shell;
    }
    BodyState state;
    state.shape = shape;
    state.topology = MakeTopology(shape);
    CarryResult carried = CarryAttributes({CarrySource{&source, ImagesOf(copy)}}, *state.topology);
    // Only the detached face (edge) leaves the body: its bounding entities,
    // which the body may keep, are new on the piece.
    const int kept = asWire ? kEdgeKind : kFaceKind;
    for (int k = 0; k < kNumEntityKinds; ++k) {
        state.entities[k] = carried.attributes[k];
        // Reset sizes the table to the piece's own topology, so each entity of that kind has its
        // entry but none of the carried data.
        if (k != kept)
            state.entities[k].Reset(state.topology->Count(k));
    }
    return kernel.NewBody(state);
}

// Undoes the pieces added since the given position. Bodies that the caller had in the list before
// are left in place.
void ReleaseAll(std::vector<IBody*>& bodies, size_t from)
{
    for (size_t i = from; i < bodies.size(); ++i)
        if (bodies[i])
            bodies[i]->ReleaseBody();
    bodies.resize(from);
}
} // namespace

bool CBrixelKernel::DetachFaces(const std::vector<IFace*>& faces, std::vector<IBody*>& newBodies, int)
{
    std::vector<TopoDS_Shape> shapes;
    CBrixelBody* body = LocalEditBodyOf<CBrixelFace>(faces, shapes);
    if (!body)
        return false;
    // Remembered before the first piece is added, as the caller's list may already hold bodies.
    const size_t first = newBodies.size();
    const bool done = Guarded(L"DetachFaces", false, [&] {
        const BodyState before = body->State();
        TopTools_MapOfShape removed;
        for (const TopoDS_Shape& s : shapes) {
            IBody* piece = CopiedPiece(*this, before, s, false);
            if (!piece)
                return false;
            newBodies.push_back(piece);
            removed.Add(s);
        }
        // The body changes last, after every piece has been made, so a failed copy leaves it with
        // all its faces.
        return SheetWithoutFaces(*this, body, removed);
    });
    if (!done)
        ReleaseAll(newBodies, first);
    return done;
}

bool CBrixelKernel::DetachEdges(const std::vector<IEdge*>& edges, std::vector<IBody*>& newBodies, int)
{
    std::vector<TopoDS_Shape> shapes;
    CBrixelBody* body = LocalEditBodyOf<CBrixelEdge>(edges, shapes);
    if (!body || body->GetKind() != IBody::kWire)
        return false;
    const size_t first = newBodies.size();
    const bool done = Guarded(L"DetachEdges", false, [&] {
        const BodyState before = body->State();
        TopTools_MapOfShape removed;
        for (const TopoDS_Shape& s : shapes) {
            IBody* piece = CopiedPiece(*this, before, s, true);
            if (!piece)
                return false;
            newBodies.push_back(piece);
            removed.Add(s);
        }
        // What remains: the runs of kept edges of each wire, as wires.
        // (A shape is complete before it goes into another.)
        BRep_Builder builder;
        std::vector<TopoDS_Wire> runs;
        for (TopExp_Explorer w(before.shape, TopAbs_WIRE); w.More(); w.Next()) {
            bool open = false;
            // Follows the edges in the order in which they join, not in storage order, which is
            // what makes a run a connected stretch.
            for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current())); e.More(); e.Next()) {
                if (removed.Contains(e.Current())) {
                    open = false;
                    continue;
                }
                // A removed edge ends the run, and the next kept edge starts another. In an open
                // wire of edges 1, 2, 3 and 4 without 2, the runs are 1 and then 3 with 4.
                if (!open) {
                    runs.emplace_back();
                    builder.MakeWire(runs.back());
                    open = true;
                }
                builder.Add(runs.back(), e.Current());
            }
        }
        // At least one edge must stay; if all were named the call fails and the pieces made so far
        // are released.
        if (runs.empty())
            return false;
        TopoDS_Compound rest;
        builder.MakeCompound(rest);
        for (const TopoDS_Wire& run : runs)
            builder.Add(rest, run);
        // The kept edges are the very ones of the old shape, so each is its own image.
        ApplyResult(body, rest, {CarrySource{&before, UnchangedImages()}});
        return true;
    });
    if (!done)
        ReleaseAll(newBodies, first);
    return done;
}

} // namespace brixel
