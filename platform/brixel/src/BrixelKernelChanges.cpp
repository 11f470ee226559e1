// Changes of bodies in place: transforms, booleans, blends and repairs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include <BOPAlgo_Alerts.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <BRepFilletAPI_LocalOperation.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax2.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Lin.hxx>
#include <gp_Quaternion.hxx>

#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "ChildProcess.h"
#include "Guard.h"
#include "OccConvert.h"
#include "WireSharing.h"

namespace brixel {

namespace {

// Applies a similarity or affine map to the geometry (a copy of it).
bool MapGeometry(CBrixelKernel& kernel, CBrixelBody* body, TransformKind kind, const gp_Trsf& trsf,
                 const gp_GTrsf& gtrsf)
{
    // This is a copy, not a reference: the carry sources below point at it while ApplyResult gives
    // the body its new shape, so the old IDs and attributes must stay readable apart from the
    // body.
    BodyState before = body->State();
    if (kind == TransformKind::kAffine) {
        // An affine map can turn a circle into an ellipse, so OpenCASCADE rebuilds the geometry as
        // spline curves and surfaces here. That is why this path is kept for maps that a gp_Trsf
        // cannot hold. The last argument asks for copied geometry, so other holders of the old
        // shape do not see the change.
        BRepBuilderAPI_GTransform mk(before.shape, gtrsf, true);
        if (!mk.IsDone())
            return false;
        // The images come from the builder that made the shape, so this call stays within the
        // scope where both `mk` and `before` live.
        kernel.ApplyResult(body, mk.Shape(), {CarrySource{&before, ImagesOf(mk)}});
        return true;
    }
    // A gp_Trsf holds a rotation, a translation, a uniform scale and a mirroring, and under it a
    // plane stays a plane and a cylinder a cylinder.
    BRepBuilderAPI_Transform mk(before.shape, trsf, true);
    if (!mk.IsDone())
        return false;
    kernel.ApplyResult(body, mk.Shape(), {CarrySource{&before, ImagesOf(mk)}});
    return true;
}

// Gives the area for faces and the length for whatever other kind is passed, taken as the mass at
// unit density: a 10 by 20 face measures 200, an edge of length 10 measures 10.
double MeasureOf(int kind, const TopoDS_Shape& s)
{
    GProp_GProps props;
    if (kind == kFaceKind)
        BRepGProp::SurfaceProperties(s, props);
    else
        BRepGProp::LinearProperties(s, props);
    return props.Mass();
}

// Fills an assignment record: every result entity with a carried ID, except
// that of the pieces of one split input only the largest is assigned.
template <class Record, class EntityT>
void FillAssignments(Record* record, CBrixelBody* body, int kind, const CarryResult& carried)
{
    // A null record means the caller does not want the assignments.
    if (!record)
        return;
    // Topology and attributes are read from the body itself, so the body must already hold the
    // result that `carried` was made for. Index j means the same entity in the topology, the
    // attributes and the origins.
    const BodyTopology& t = body->Topology();
    const EntityAttributes& attrs = body->State().entities[kind];
    // Being an ordered map, it hands the IDs to the record in ascending order, whatever the order
    // of the entities in the shape.
    std::map<id::ID, std::vector<int>> byID;
    for (int j = 0; j < t.Count(kind); ++j) {
        id::ID id = attrs.ids[static_cast<size_t>(j)];
        // An entity without an origin in the inputs is new in this result and is left out, even
        // where it has a valid ID.
        if (id != id::invalidID && !carried.origins[kind].Empty(static_cast<size_t>(j)))
            byID[id].push_back(j);
    }
    for (const auto& [id, pieces] : byID) {
        int chosen = pieces.front();
        // An ID with a single piece is assigned without measuring it, which saves an integration
        // for each unsplit face or edge.
        if (pieces.size() > 1) {
            double best = -1;
            for (int j : pieces) {
                double m = MeasureOf(kind, t.Entity(kind, j));
                // The margin lets the earlier piece win a tie. Areas 3, 5 and 5 choose the second
                // piece: 3 beats the starting -1, 5 beats 3, and the last 5 is not larger by more
                // than 1e-12.
                if (m > best + 1e-12) {
                    best = m;
                    chosen = j;
                }
            }
        }
        record->Assign(new EntityT(body, t.Entity(kind, chosen)), id);
        record->GetKernelIDs().insert(id);
    }
}

} // namespace

// ---- copies and transforms -----------------------------------------------------

IBody* CBrixelKernel::CloneBody(IBody* body, int, int)
{
    // From is used here and not LiveFrom as in the operations that change a body, because a dead
    // body may be cloned too; the branch on `alive` below deals with it.
    CBrixelBody* source = CBrixelBody::From(body);
    if (!source)
        return nullptr;
    return Guarded(L"CloneBody", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState state = source->State();
        // Without a shape, or for a dead body, there is no geometry worth duplicating, so the new
        // body gets the state as it stands.
        if (state.shape.IsNull() || !state.alive)
            return NewBody(state);
        // The flags ask for the curves and surfaces to be copied and the triangulation to be left
        // behind.
        BRepBuilderAPI_Copy copy(state.shape, true, false);
        if (!copy.IsDone())
            return nullptr;
        TopologyPtr topology = MakeTopology(copy.Shape());
        // The copy consists of new topological entities, so the source's attributes cannot be
        // looked up by shape. The builder's images tell which new entity stands for which old one.
        CarryResult carried = CarryAttributes({CarrySource{&state, ImagesOf(copy)}}, *topology);
        // Starting from the whole source state keeps the fields that do not depend on the shape.
        // Shape, topology and entity attributes are then replaced together, since the attributes
        // are indexed by the topology's order.
        BodyState result = state;
        result.shape = copy.Shape();
        result.topology = topology;
        for (int k = 0; k < kNumEntityKinds; ++k)
            result.entities[k] = carried.attributes[k];
        return NewBody(result);
    });
}

bool CBrixelKernel::TransformBody(IBody* bodyIn, const CTransf3D& transform, int)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body)
        return false;
    return Guarded(L"TransformBody", false, [&] {
        gp_Trsf trsf;
        gp_GTrsf gtrsf;
        // The classification also fills `trsf` or `gtrsf` for the branch taken. An identity
        // reports success without touching the body, a rigid motion becomes a placement with no
        // rebuilding of geometry, and what falls to the default, such as a singular matrix, is
        // refused.
        switch (ClassifyTransform(transform, trsf, gtrsf)) {
        case TransformKind::kIdentity:
            return true;
        case TransformKind::kMotion:
            ApplyPlacement(body, trsf);
            return true;
        case TransformKind::kSimilarity:
            return MapGeometry(*this, body, TransformKind::kSimilarity, trsf, gtrsf);
        case TransformKind::kAffine:
            return MapGeometry(*this, body, TransformKind::kAffine, trsf, gtrsf);
        default:
            return false;
        }
    });
}

bool CBrixelKernel::TransformBodyGeometry(IBody* bodyIn, const CVec3D& normal, int)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    // A zero normal has no direction, and gp_Dir would throw on it.
    if (!body || normal.Length() <= 1e-300)
        return false;
    return Guarded(L"TransformBodyGeometry", false, [&] {
        gp_Trsf mirror;
        // Mirrors in the plane through the origin with the given normal; its length does not
        // matter. With normal (0, 0, 1) the point (1, 2, 3) goes to (1, 2, -3).
        mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(normal.x(), normal.y(), normal.z())));
        // A mirroring fits in a gp_Trsf, so it takes the similarity path and the gp_GTrsf passed
        // along is not read.
        return MapGeometry(*this, body, TransformKind::kSimilarity, mirror, gp_GTrsf());
    });
}

bool CBrixelKernel::TransformBodyGeometry(IBody* bodyIn, const CTransf3D& transform, int)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body)
        return false;
    return Guarded(L"TransformBodyGeometry", false, [&] {
        gp_Trsf trsf;
        gp_GTrsf gtrsf;
        TransformKind kind = ClassifyTransform(transform, trsf, gtrsf);
        if (kind == TransformKind::kIdentity)
            return true;
        if (kind == TransformKind::kSingular)
            return false;
        // Unlike TransformBody, this maps the geometry itself even for a rigid motion. Motions and
        // similarities both go the gp_Trsf way, so the kind is folded to one of the two that
        // MapGeometry tells apart.
        return MapGeometry(*this, body, kind == TransformKind::kAffine ? kind : TransformKind::kSimilarity, trsf,
                           gtrsf);
    });
}

bool CBrixelKernel::ScaleBody(IBody* bodyIn, const CVec3D& f, int)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    // The comparisons are written negated so that a NaN factor fails them as well. Infinity passes
    // `> 0` and needs the separate test.
    if (!body || !(f.x() > 0) || !(f.y() > 0) || !(f.z() > 0) || !std::isfinite(f.x()) || !std::isfinite(f.y()) ||
        !std::isfinite(f.z()))
        return false;
    return Guarded(L"ScaleBody", false, [&] {
        if (f.x() == 1.0 && f.y() == 1.0 && f.z() == 1.0)
            return true;
        // The test is relative to the mean, so it works alike for tiny and huge factors. (2, 2, 2)
        // is uniform; (2, 2, 3) has mean 2.33 and misses it by far. Recognising the uniform case
        // matters because the similarity path keeps planes, cylinders and other elementary
        // surfaces as they are.
        const double mean = (f.x() + f.y() + f.z()) / 3.0;
        const bool uniform = std::fabs(f.x() - mean) <= 1e-12 * mean && std::fabs(f.y() - mean) <= 1e-12 * mean &&
                             std::fabs(f.z() - mean) <= 1e-12 * mean;
        if (uniform) {
            gp_Trsf scale;
            scale.SetScale(gp_Pnt(0, 0, 0), f.x());
            return MapGeometry(*this, body, TransformKind::kSimilarity, scale, gp_GTrsf());
        }
        // A new gp_GTrsf is the identity, so setting the diagonal is enough for a scaling about
        // the origin.
        gp_GTrsf g;
        g.SetValue(1, 1, f.x());
        g.SetValue(2, 2, f.y());
        g.SetValue(3, 3, f.z());
        return MapGeometry(*this, body, TransformKind::kAffine, gp_Trsf(), g);
    });
}

// ---- booleans ------------------------------------------------------------------

namespace {
// Passed to Boolean as a plain int. The first three rebuild the blank from both bodies; kImprint
// splits the blank along the tool.
enum BooleanKind { kUnite, kSubtract, kIntersect, kImprint };
}

// On success the blank holds the result and is returned, and the tool is dead, whatever the kind.
// Neither body is changed before the operation has succeeded and its attributes are worked out, so
// a null return from the checks inside leaves both as they were.
IBody* CBrixelKernel::Boolean(int kind, IBody* toolIn, IBody* blankIn, CFaceIDAssignments* faceIDs,
                              CEdgeIDAssignments* edgeIDs)
{
    CBrixelBody* tool = CBrixelBody::LiveFrom(toolIn);
    CBrixelBody* blank = CBrixelBody::LiveFrom(blankIn);
    // One body in both roles would be given the result and then killed as the tool.
    if (!tool || !blank || tool == blank)
        return nullptr;
    return Guarded(L"Boolean", static_cast<IBody*>(nullptr), [&]() -> IBody* {
        BodyState blankBefore = blank->State();
        BodyState toolBefore = tool->State();
        TopoDS_Shape result;
        std::unique_ptr<BRepAlgoAPI_BuilderAlgo> op;
        TopTools_ListOfShape arguments, tools;
        // The roles matter: a cut removes the tools from the arguments, and a splitter keeps the
        // pieces of the arguments alone. The blank therefore has to be the argument.
        arguments.Append(blankBefore.shape);
        tools.Append(toolBefore.shape);
        if (kind == kImprint) {
            auto splitter = std::make_unique<BRepAlgoAPI_Splitter>();
            splitter->SetArguments(arguments);
            splitter->SetTools(tools);
            op = std::move(splitter);
        } else {
            std::unique_ptr<BRepAlgoAPI_BooleanOperation> b;
            if (kind == kUnite)
                b = std::make_unique<BRepAlgoAPI_Fuse>();
            else if (kind == kSubtract)
                b = std::make_unique<BRepAlgoAPI_Cut>();
            else
                b = std::make_unique<BRepAlgoAPI_Common>();
            b->SetArguments(arguments);
            b->SetTools(tools);
            op = std::move(b);
        }
        op->SetRunParallel(false);
        // The options must be set before Build. Non-destructive mode works on copies where the
        // algorithm would otherwise adjust the input shapes, which the saved states still refer
        // to.
        op->SetNonDestructive(true);
        op->Build();
        if (!op->IsDone() || op->HasErrors())
            return nullptr;
        // Copied into a variable of its own, because the algorithm is destroyed before the result
        // is used. The copy shares the geometry by reference count and keeps it alive.
        result = op->Shape();
        // Nothing left (disjoint bodies intersected, a blank inside the
        // tool subtracted) is no body: the boolean fails.
        if (result.IsNull() || !TopExp_Explorer(result, TopAbs_VERTEX).More())
            return nullptr;
        // The algorithm's working data go before the result's records are
        // made: made while they lived, the records (kept by the journal from
        // step to step) would sit among them and leave the heap in pieces
        // that each later boolean works through.
        ImageFunction images = BooleanImages(op->History());
        op.reset();
        // This works on the result, so it comes before MakeTopology: the topology and everything
        // indexed by it must describe the final shape.
        ShareInputWires({blankBefore.shape, toolBefore.shape}, result);

        TopologyPtr topology = MakeTopology(result);
        // What a subtraction takes from the tool is new boundary of the
        // blank: it does not keep the tool's IDs.
        std::vector<CarrySource> sources{CarrySource{&blankBefore, images}};
        // For the other kinds the tool comes second in the sources, after the blank.
        if (kind != kSubtract)
            sources.push_back(CarrySource{&toolBefore, images});
        CarryResult carried = CarryAttributes(sources, *topology);
        // The successors are worked out against the blank's old state alone, since the blank is
        // the body that lives on.
        EntitySuccessors successors = SuccessorsOf(carried, sources, blankBefore);
        // From here on the bodies change. Touch comes before the change for each of them.
        Touch(blank);
        blank->SetShape(result, topology, carried.attributes, &successors);
        Touch(tool);
        tool->Kill();
        // The records are filled after SetShape because FillAssignments reads the topology and IDs
        // back from the blank.
        FillAssignments<CFaceIDAssignments, CBrixelFace>(faceIDs, blank, kFaceKind, carried);
        FillAssignments<CEdgeIDAssignments, CBrixelEdge>(edgeIDs, blank, kEdgeKind, carried);
        return blank;
    });
}

IBody* CBrixelKernel::UniteBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs,
                                  CEdgeIDAssignments* edgeIDs, int)
{
    return Boolean(kUnite, tool, blank, faceIDs, edgeIDs);
}

IBody* CBrixelKernel::SubtractBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs,
                                     CEdgeIDAssignments* edgeIDs, int)
{
    return Boolean(kSubtract, tool, blank, faceIDs, edgeIDs);
}

IBody* CBrixelKernel::IntersectBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs,
                                      CEdgeIDAssignments* edgeIDs, int)
{
    return Boolean(kIntersect, tool, blank, faceIDs, edgeIDs);
}

// The tool is used up here too: Boolean kills it even though its shape does no more than split the
// blank.
IBody* CBrixelKernel::ImprintBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs,
                                    CEdgeIDAssignments* edgeIDs, int)
{
    return Boolean(kImprint, tool, blank, faceIDs, edgeIDs);
}

namespace {
// Whether two faces of one kind of curved surface could be one surface: for
// the elementary kinds the same axis and radii, for the others the same kind.
bool MayShareSurface(const BRepAdaptor_Surface& a, const BRepAdaptor_Surface& b)
{
    // Lengths are compared to 1e-6 in model units, angles to 1e-9 radians.
    constexpr double kLinear = 1e-6, kAngular = 1e-9;
    if (a.GetType() != b.GetType())
        return false;
    // Opposite directions count as parallel, and the distance is taken from q's origin to p's
    // line. Two halves of a cylinder whose axes start at different heights, or point opposite
    // ways, still match.
    auto sameAxis = [&](const gp_Ax1& p, const gp_Ax1& q) {
        return p.IsParallel(q, kAngular) && gp_Lin(p).Distance(q.Location()) <= kLinear;
    };
    switch (a.GetType()) {
    // Planes are answered with false because the question is about curved faces: a pair of planar
    // faces calls for no trial.
    case GeomAbs_Plane:
        return false;
    case GeomAbs_Cylinder:
        return sameAxis(a.Cylinder().Axis(), b.Cylinder().Axis()) &&
               std::fabs(a.Cylinder().Radius() - b.Cylinder().Radius()) <= kLinear;
    // Apex and half angle fix a cone completely. Its reference radius is not compared, since it
    // depends on where along the axis the cone was placed.
    case GeomAbs_Cone:
        return sameAxis(a.Cone().Axis(), b.Cone().Axis()) && a.Cone().Apex().Distance(b.Cone().Apex()) <= kLinear &&
               std::fabs(a.Cone().SemiAngle() - b.Cone().SemiAngle()) <= kAngular;
    // A sphere's axis is ignored, because turning a sphere about its centre gives the same
    // surface.
    case GeomAbs_Sphere:
        return a.Sphere().Location().Distance(b.Sphere().Location()) <= kLinear &&
               std::fabs(a.Sphere().Radius() - b.Sphere().Radius()) <= kLinear;
    // The centres are compared besides the axes, as a torus shifted along its own axis is another
    // surface.
    case GeomAbs_Torus:
        return sameAxis(a.Torus().Axis(), b.Torus().Axis()) &&
               a.Torus().Location().Distance(b.Torus().Location()) <= kLinear &&
               std::fabs(a.Torus().MajorRadius() - b.Torus().MajorRadius()) <= kLinear &&
               std::fabs(a.Torus().MinorRadius() - b.Torus().MinorRadius()) <= kLinear;
    // For splines, extrusions and the like the answer leans to yes. A wrong yes costs a trial in a
    // child process; a wrong no would skip the trial.
    default:
        return true;
    }
}

// Whether two curved faces that may lie on one surface meet at an edge of the
// shape: the faces a unification of faces would try to merge.
bool HasCurvedFacesToMerge(const TopoDS_Shape& shape)
{
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
    TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
    for (int i = 1; i <= facesOfEdges.Extent(); ++i) {
        const TopTools_ListOfShape& faces = facesOfEdges(i);
        // An edge with one face, such as a cylinder's seam, and an edge where three or more faces
        // meet do not separate a pair that could be merged. The map lists each face once for an
        // edge, so a seam counts as one.
        if (faces.Extent() != 2)
            continue;
        // The false keeps the adaptors from working out the faces' parameter bounds, which the
        // comparison does not use.
        const BRepAdaptor_Surface a(TopoDS::Face(faces.First()), false), b(TopoDS::Face(faces.Last()), false);
        if (MayShareSurface(a, b))
            return true;
    }
    return false;
}

// OpenCASCADE's unification of faces can loop without end when it merges
// curved faces (seen on two halves of a cylinder between filleted faces):
// the unification is tried in a child process first, which is stopped at
// its time limit.
bool UnifiesInTime(const TopoDS_Shape& shape)
{
    // A unification takes well under a millisecond a face: a second, and a
    // millisecond more a face, is ample.
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    // With 500 faces the time limit is 1.0 + 0.5 = 1.5 seconds.
    const ChildLimits limits{1.0 + 1e-3 * faces.Extent(), size_t(2) << 30};
    std::string unused;
    const ChildOutcome trial = RunInChildProcess(
        [&](std::string&) {
            // The trial's result is thrown away and the caller repeats the work itself. True says
            // merely that Build came back, which is all the caller wants to know.
            ShapeUpgrade_UnifySameDomain unify(shape, true, true, true);
            unify.Build();
            return true;
        },
        unused, limits);
    if (trial != ChildOutcome::kDone)
        TavDebug(L"Brixel", 1, L"UniteAllBodies keeps the curved faces: the trial unification %ls",
                 ChildOutcomeText(trial));
    return trial == ChildOutcome::kDone;
}
} // namespace

bool CBrixelKernel::UniteAllBodies(IBody* bodyIn, int)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body)
        return false;
    return Guarded(L"UniteAllBodies", false, [&] {
        BodyState before = body->State();
        TopTools_ListOfShape solids;
        for (TopExp_Explorer ex(before.shape, TopAbs_SOLID); ex.More(); ex.Next())
            solids.Append(ex.Current());
        TopoDS_Shape fused = before.shape;
        // Stands for the case of at most one solid, where there is nothing to fuse and the body's
        // own shape goes on to the unification.
        ImageFunction fuseImages = UnchangedImages();
        // Declared outside the block below because `fuseImages` is made from it and used at the
        // very end.
        std::unique_ptr<BRepAlgoAPI_Fuse> fuse;
        if (solids.Extent() > 1) {
            // The fuse wants arguments and tools, so the first solid is the argument and the rest
            // are tools: three solids give one argument and two tools.
            TopTools_ListOfShape first, rest;
            first.Append(solids.First());
            bool skip = true;
            for (TopTools_ListIteratorOfListOfShape it(solids); it.More(); it.Next()) {
                if (skip) {
                    skip = false;
                    continue;
                }
                rest.Append(it.Value());
            }
            fuse = std::make_unique<BRepAlgoAPI_Fuse>();
            fuse->SetArguments(first);
            fuse->SetTools(rest);
            fuse->SetRunParallel(false);
            fuse->Build();
            if (!fuse->IsDone() || fuse->HasErrors())
                return false;
            fused = fuse->Shape();
            fuseImages = ImagesOf(*fuse);
        }
        // Faces and edges the union left split on one surface or curve become one again.
        ShapeUpgrade_UnifySameDomain unify(fused, true, true, true);
        // The child process is started just for shapes where curved faces could merge; for others
        // the first test ends the condition.
        if (HasCurvedFacesToMerge(fused) && !UnifiesInTime(fused)) {
            // Curved faces stay as the union left them: only planar faces
            // (and edges) are merged.
            TopTools_MapOfShape kept;
            // Faces are not merged across a kept edge, so keeping every edge of every curved face
            // leaves those faces alone. Edges between two planar faces are not in the map and may
            // still vanish.
            for (TopExp_Explorer f(fused, TopAbs_FACE); f.More(); f.Next())
                if (BRepAdaptor_Surface(TopoDS::Face(f.Current()), false).GetType() != GeomAbs_Plane)
                    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next())
                        kept.Add(e.Current());
            // This must come before Build, which reads the kept shapes.
            unify.KeepShapes(kept);
        }
        unify.Build();
        Handle(BRepTools_History) history = unify.History();
        // The two histories are chained so that attributes pass from the original body to the
        // final shape. A face the fuse split in two and the unification made whole again is
        // followed through both steps to its one successor.
        ApplyResult(body, unify.Shape(), {CarrySource{&before, ChainImages(fuseImages, ImagesOf(history))}});
        return true;
    });
}

bool CBrixelKernel::CombineBodies(const std::vector<IBody*>& bodiesIn, int)
{
    if (bodiesIn.size() < 2)
        return false;
    std::vector<CBrixelBody*> bodies;
    for (IBody* b : bodiesIn) {
        // A body given twice would have its lumps added twice and, if it were also the first,
        // would be killed after receiving the result.
        CBrixelBody* body = CBrixelBody::LiveFrom(b);
        if (!body || std::find(bodies.begin(), bodies.end(), body) != bodies.end())
            return false;
        bodies.push_back(body);
    }
    return Guarded(L"CombineBodies", false, [&] {
        // One compound of every body's lumps; a compound among them is
        // opened, so that combining again does not nest.
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        std::vector<BodyState> before;
        before.reserve(bodies.size());
        for (CBrixelBody* body : bodies) {
            // The states are saved before a body changes, as the carry reads all of them when the
            // first body already takes the new shape.
            before.push_back(body->State());
            const TopoDS_Shape& shape = body->Shape();
            // A compound of two solids combined with a single solid gives one compound of three.
            // One level is opened, which is enough for compounds made here.
            if (shape.ShapeType() == TopAbs_COMPOUND)
                for (TopoDS_Iterator it(shape); it.More(); it.Next())
                    builder.Add(compound, it.Value());
            else
                builder.Add(compound, shape);
        }
        // The sources hold pointers into `before`, so they are taken once that vector is complete
        // and its elements no longer move. The lumps go into the compound as they are, so each
        // entity is its own image.
        std::vector<CarrySource> sources;
        for (const BodyState& state : before)
            sources.push_back(CarrySource{&state, UnchangedImages()});
        // The first body takes over everything, with IDs carried from all the inputs. The others
        // are killed after that.
        ApplyResult(bodies.front(), compound, sources);
        for (size_t i = 1; i < bodies.size(); ++i) {
            Touch(bodies[i]);
            bodies[i]->Kill();
        }
        return true;
    });
}

// ---- blends --------------------------------------------------------------------

namespace {
// What a trial build of a blend in a child process may take before the
// blend is refused.
constexpr ChildLimits kBlendTrialLimits{60.0, size_t(2) << 30};

// The least width of the faces a blend rolls on: for every edge of the
// maker's contours (the edges asked for and those the blend follows on
// tangentially) and each of its faces, the distance from the edge's middle
// to the face's farthest vertex.
double LeastFaceWidth(const BRepFilletAPI_LocalOperation& maker,
                      const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdges)
{
    // Stays infinite when no contour edge is found in the map. The caller's comparison is then
    // false and no trial is run.
    double least = std::numeric_limits<double>::infinity();
    // Contours and their edges are numbered from 1. They exist as soon as edges are added to the
    // maker, so this can be asked before Build.
    for (int c = 1; c <= maker.NbContours(); ++c)
        for (int j = 1; j <= maker.NbEdges(c); ++j) {
            const TopoDS_Edge& edge = maker.Edge(c, j);
            const int idx = facesOfEdges.FindIndex(edge);
            if (idx == 0)
                continue;
            BRepAdaptor_Curve curve(edge);
            const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
            for (TopTools_ListIteratorOfListOfShape f(facesOfEdges(idx)); f.More(); f.Next()) {
                // For a 10 by 4 rectangle and its long edge, the farthest corner lies sqrt(5² +
                // 4²) = 6.4 from the middle, so a fillet of radius 3.2 or more gets a trial. A
                // face without vertices gives 0, which also forces one.
                double width = 0;
                for (TopExp_Explorer v(f.Value(), TopAbs_VERTEX); v.More(); v.Next())
                    width = std::max(width, middle.Distance(BRep_Tool::Pnt(TopoDS::Vertex(v.Current()))));
                least = std::min(least, width);
            }
        }
    return least;
}
} // namespace

bool CBrixelKernel::Blend(bool fillet, const std::vector<IEdge*>& edges, const BlendRecord& blend)
{
    if (edges.empty())
        return false;
    CBrixelBody* body = nullptr;
    std::vector<TopoDS_Edge> shapes;
    for (IEdge* e : edges) {
        // Every edge must still exist and belong to the same body, because one maker blends them
        // all on that body's shape.
        const CBrixelEdge* edge = CBrixelEdge::From(e);
        if (!edge || !edge->Exists())
            return false;
        if (body && edge->Body() != body)
            return false;
        body = edge->Body();
        shapes.push_back(TopoDS::Edge(edge->Shape()));
    }
    if (!CBrixelBody::LiveFrom(body) || body->GetKind() != IBody::kSolid)
        return false;
    return Guarded(fillet ? L"FilletEdges" : L"ChamferEdges", false, [&] {
        BodyState before = body->State();
        // A blend rounds or cuts where two faces meet. An edge of more faces
        // (two lumps touching along it) drives OpenCASCADE's blend builder
        // into a null curve at the edge's end (a crash, not an exception);
        // one of a single face (a seam, a pole) has nothing to blend.
        TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
        // The variant with unique ancestors matters: a seam occurs twice in its face, and the
        // plain variant would list that face twice and let the seam pass the test for two faces.
        TopExp::MapShapesAndUniqueAncestors(before.shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
        for (const TopoDS_Edge& e : shapes) {
            const int idx = facesOfEdges.FindIndex(e);
            // FindIndex gives 0 for an edge that is not in the map, and 0 is no valid index, so
            // that test has to come first.
            if (idx == 0 || facesOfEdges(idx).Extent() != 2)
                return false;
        }
        std::unique_ptr<BRepFilletAPI_LocalOperation> maker;
        double size = 0;
        if (fillet) {
            size = blend.radius;
            // Written negated so that a NaN radius is refused too.
            if (!(size > 0))
                return false;
            auto mk = std::make_unique<BRepFilletAPI_MakeFillet>(before.shape);
            for (const TopoDS_Edge& e : shapes)
                mk->Add(size, e);
            maker = std::move(mk);
        } else {
            const double d1 = blend.leftRange;
            // A right range of zero or less means a symmetric chamfer: 2 and 0 give 2 and 2, while
            // 2 and 3 stay as they are and make `size` 3.
            const double d2 = blend.rightRange > 0 ? blend.rightRange : blend.leftRange;
            if (!(d1 > 0))
                return false;
            size = std::max(d1, d2);
            auto mk = std::make_unique<BRepFilletAPI_MakeChamfer>(before.shape);
            for (const TopoDS_Edge& e : shapes) {
                // With equal distances it does not matter on which face each is measured.
                // Otherwise the maker needs a face to measure d1 on, and the first face the map
                // lists for the edge is taken.
                if (std::fabs(d1 - d2) <= 1e-12)
                    mk->Add(d1, e);
                else
                    mk->Add(d1, d2, e, TopoDS::Face(facesOfEdges.FindFromKey(e).First()));
            }
            maker = std::move(mk);
        }
        // A blend about as large as a face it rolls on can lead the builder
        // to a fault too (seen on a rounded corner chain with a radius wider
        // than the faces). Such a blend is built first in a child process,
        // which a fault ends alone, and refused unless the child built it.
        if (2 * size >= LeastFaceWidth(*maker, facesOfEdges)) {
            std::string unused;
            const ChildOutcome trial = RunInChildProcess(
                [&](std::string&) {
                    // The trial yields nothing but its outcome; the shape comes from the build
                    // that follows here.
                    maker->Build();
                    return maker->IsDone();
                },
                unused, kBlendTrialLimits);
            if (trial != ChildOutcome::kDone) {
                TavDebug(L"Brixel", 1, L"%ls refused: the trial build %ls", fillet ? L"FilletEdges" : L"ChamferEdges",
                         ChildOutcomeText(trial));
                return false;
            }
        }
        maker->Build();
        if (!maker->IsDone())
            return false;
        ApplyResult(body, maker->Shape(), {CarrySource{&before, ImagesOf(*maker)}});
        return true;
    });
}

bool CBrixelKernel::FilletEdges(const std::vector<IEdge*>& edges, const BlendRecord& blend, int)
{
    return Blend(true, edges, blend);
}

bool CBrixelKernel::ChamferEdges(const std::vector<IEdge*>& edges, const BlendRecord& blend, int)
{
    return Blend(false, edges, blend);
}

// ---- repairs -------------------------------------------------------------------

namespace {
// Why the defeaturing algorithm refused, in words.
AString DefeaturingErrorText(const BRepAlgoAPI_Defeaturing& df)
{
    // The alerts are asked in turn and the first one found gives the text. An alert not listed
    // gets the general sentence at the end.
    if (df.HasError(STANDARD_TYPE(BOPAlgo_AlertUnsupportedType)))
        return L"the body is not a solid";
    if (df.HasError(STANDARD_TYPE(BOPAlgo_AlertNoFacesToRemove)))
        return L"none of the faces is on the body";
    if (df.HasError(STANDARD_TYPE(BOPAlgo_AlertTooFewArguments)) ||
        df.HasError(STANDARD_TYPE(BOPAlgo_AlertNullInputShapes)))
        return L"the body has no shape";
    return L"the kernel's feature removal failed";
}

// The faces' IDs in words ("face 12", "faces 12, 14").
AString FaceIDsText(CBrixelBody* body, const TopTools_ListOfShape& faces)
{
    AString ids;
    for (TopTools_ListIteratorOfListOfShape it(faces); it.More(); it.Next())
        ids += AString(ids.empty() ? L"" : L", ") + AString::Format(L"%d", int(CBrixelFace(body, it.Value()).GetID()));
    return AString(faces.Extent() == 1 ? L"face " : L"faces ") + ids;
}

// Removes the faces; on a refusal `reason` says why.
bool RemoveFaceShapes(CBrixelKernel& kernel, CBrixelBody* body, const TopTools_ListOfShape& faces, AString& reason)
{
    // The carry below needs the old state after the body has the new shape.
    BodyState before = body->State();
    BRepAlgoAPI_Defeaturing df;
    df.SetShape(before.shape);
    df.AddFacesToRemove(faces);
    df.SetRunParallel(false);
    // Both IsDeleted and History below rely on the history being recorded during Build.
    df.SetToFillHistory(true);
    df.Build();
    if (!df.IsDone() || df.HasErrors()) {
        // The IDs are looked up through the body, which still has its old shape at this point, so
        // the faces can be found.
        reason = FaceIDsText(body, faces) + L" cannot be removed: " + DefeaturingErrorText(df);
        return false;
    }
    // A removal the algorithm could not make leaves the faces in place (it
    // warns and hands the input back): that is no success.
    TopTools_ListOfShape kept;
    // Each face is checked on its own, so the message names just those that stayed. One such face
    // refuses the whole removal, and the body keeps its shape.
    for (TopTools_ListIteratorOfListOfShape it(faces); it.More(); it.Next())
        if (!df.IsDeleted(it.Value()))
            kept.Append(it.Value());
    if (!kept.IsEmpty()) {
        reason = FaceIDsText(body, kept) +
                 L" cannot be removed: the neighbouring faces, extended, do not close the gap";
        return false;
    }
    kernel.ApplyResult(body, df.Shape(), {CarrySource{&before, ImagesOf(df.History())}});
    return true;
}
} // namespace

bool CBrixelKernel::RemoveFaces(IBody* bodyIn, const std::vector<IFace*>& faces)
{
    // Cleared first, so that a reason left by an earlier call is not taken for this one's.
    m_lastFailure.clear();
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body) {
        m_lastFailure = L"the body is gone";
        return false;
    }
    if (faces.empty()) {
        m_lastFailure = L"no face is given";
        return false;
    }
    TopTools_ListOfShape shapes;
    for (IFace* f : faces) {
        const CBrixelFace* face = CBrixelFace::From(f);
        // The defeaturing works on one shape, so a face of another body, or one that has since
        // vanished, is refused before anything is built.
        if (!face || face->Body() != body || !face->Exists()) {
            m_lastFailure = L"a face to remove is not on the body";
            return false;
        }
        shapes.Append(face->Shape());
    }
    // The reason is written straight into m_lastFailure; if an exception is thrown instead,
    // GuardedWithReason puts its text there.
    return GuardedWithReason(L"RemoveFaces", [&] { return RemoveFaceShapes(*this, body, shapes, m_lastFailure); });
}

bool CBrixelKernel::RemoveEdge(IBody* bodyIn, IEdge* edgeIn)
{
    m_lastFailure.clear();
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    const CBrixelEdge* edge = CBrixelEdge::From(edgeIn);
    if (!body) {
        m_lastFailure = L"the body is gone";
        return false;
    }
    if (!edge || edge->Body() != body || !edge->Exists()) {
        m_lastFailure = L"the edge is not on the body";
        return false;
    }
    return GuardedWithReason(L"RemoveEdge", [&] {
        // The blend the edge bounds: of the edge's faces the curved one, else the smaller.
        TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
        TopExp::MapShapesAndAncestors(body->Shape(), TopAbs_EDGE, TopAbs_FACE, edgeFaces);
        const int idx = edgeFaces.FindIndex(edge->Shape());
        // Index 0 means the edge is not in the map, and it must be tested before the list is read.
        if (idx == 0 || edgeFaces(idx).IsEmpty()) {
            m_lastFailure = AString::Format(L"edge %d bounds no face", int(edge->GetID()));
            return false;
        }
        TopoDS_Shape chosen;
        double chosenArea = 0;
        bool chosenCurved = false;
        for (TopTools_ListIteratorOfListOfShape it(edgeFaces(idx)); it.More(); it.Next()) {
            CBrixelFace f(body, it.Value());
            const bool curved = !f.IsPlanar();
            const double area = f.GetArea();
            // Curved beats planar whatever the areas; between two of a kind the smaller wins, and
            // on a tie the earlier. A plane of 100 beside a cylinder of 120 chooses the cylinder;
            // planes of 100 and 8 choose the 8.
            if (chosen.IsNull() || (curved && !chosenCurved) || (curved == chosenCurved && area < chosenArea)) {
                chosen = it.Value();
                chosenArea = area;
                chosenCurved = curved;
            }
        }
        TopTools_ListOfShape faces;
        faces.Append(chosen);
        // Removing the chosen face removes the edge with it, as the neighbouring faces are
        // extended over the gap.
        return RemoveFaceShapes(*this, body, faces, m_lastFailure);
    });
}

bool CBrixelKernel::GuardedWithReason(const wchar_t* where, const std::function<bool()>& body)
{
    try {
        // A plain false from the callback is passed on as it is, with the reason the callback has
        // set and without a log line. Exceptions alone reach the code at the end.
        return body();
    } catch (const Standard_Failure& failure) {
        const char* text = failure.GetMessageString();
        // The message may be null or empty; the exception's type name then serves as the text.
        m_lastFailure =
            AString(L"the kernel failed: ") + AString::FromUtf8(text && *text ? text : failure.DynamicType()->Name());
    } catch (const std::exception& e) {
        m_lastFailure = AString(L"the kernel failed: ") + AString::FromUtf8(e.what());
    } catch (...) {
        m_lastFailure = L"the kernel failed";
    }
    TavDebug(L"Brixel", 1, L"%ls failed: %ls", where, m_lastFailure.c_str());
    return false;
}

bool CBrixelKernel::AlignFaces(const std::vector<IFace*>& baseFaces, const std::vector<IFace*>& snappedFaces,
                               const std::vector<int>& orientations)
{
    // The three lists run in parallel, one entry a pair, so they must be of equal length.
    if (baseFaces.empty() || baseFaces.size() != snappedFaces.size() || baseFaces.size() != orientations.size())
        return false;
    CBrixelBody* moving = nullptr;
    // All snapped faces must be on one body, the one that is moved. The base faces may belong to
    // different bodies.
    for (IFace* f : snappedFaces) {
        const CBrixelFace* face = CBrixelFace::From(f);
        if (!face || !face->Exists() || (moving && face->Body() != moving))
            return false;
        moving = face->Body();
    }
    if (!CBrixelBody::LiveFrom(moving))
        return false;
    return Guarded(L"AlignFaces", false, [&] {
        struct Plane {
            CPos3D root;
            CVec3D normal;
        };
        std::vector<Plane> base, snapped;
        for (size_t i = 0; i < baseFaces.size(); ++i) {
            Plane b, s;
            // A face without a plane refuses the alignment before anything has moved.
            if (!baseFaces[i] || !baseFaces[i]->GetPlane(b.root, b.normal) ||
                !snappedFaces[i]->GetPlane(s.root, s.normal))
                return false;
            base.push_back(b);
            snapped.push_back(s);
        }
        // Rotation: the first snapped normal onto the first base normal,
        // opposed (orientation 0) or alike (1).
        gp_Vec from = ToVec(snapped[0].normal);
        gp_Vec to = ToVec(base[0].normal);
        if (orientations[0] == 0)
            to.Reverse();
        // This is the shortest turn from one direction to the other. The first pair alone sets the
        // rotation; further pairs add to the translation.
        gp_Quaternion q(from, to);
        gp_Trsf rotation;
        rotation.SetRotation(q);
        // Translation: the least change that puts every rotated snapped
        // plane onto its base plane (the normal equations of the offsets).
        double a[3][3] = {{0}}, rhs[3] = {0};
        for (size_t i = 0; i < base.size(); ++i) {
            gp_Pnt r = ToPnt(snapped[i].root).Transformed(rotation);
            gp_Vec n = ToVec(base[i].normal);
            // Normalising a null vector would throw, so such a pair is left out of the sums.
            if (n.Magnitude() <= 0)
                continue;
            n.Normalize();
            // The signed distance the rotated point must travel along n to reach the base plane.
            // With a base plane at z = 10 and the point at z = 4, d is 6, which adds 6 to rhs[2]
            // and 1 to a[2][2].
            const double d = n.Dot(gp_Vec(r, ToPnt(base[i].root)));
            const double nv[3] = {n.X(), n.Y(), n.Z()};
            for (int r1 = 0; r1 < 3; ++r1) {
                rhs[r1] += nv[r1] * d;
                for (int c = 0; c < 3; ++c)
                    a[r1][c] += nv[r1] * nv[c];
            }
        }
        // Planes that do not fix all three directions make the matrix singular. The small term on
        // the diagonal makes it invertible and leaves free directions unmoved: in the example x
        // and y come to 0 / 1e-12 = 0, and z to 6 within rounding.
        CMatrix3x3 m;
        for (int r1 = 0; r1 < 3; ++r1)
            for (int c = 0; c < 3; ++c)
                m(r1, c) = a[r1][c] + (r1 == c ? 1e-12 : 0.0);
        if (!m.Invert())
            return false;
        CVec3D t = m * CVec3D(rhs[0], rhs[1], rhs[2]);
        gp_Trsf move;
        move.SetTranslation(ToVec(t));
        // The right factor acts first: the offsets were measured from the rotated points, so the
        // rotation has to come before the translation.
        gp_Trsf total = move * rotation;
        ApplyPlacement(moving, total);
        return true;
    });
}

} // namespace brixel
