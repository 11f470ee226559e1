// Repairs of bodies in place: healing with its options and the removal of
// small features.
#include <algorithm>
#include <cmath>
#include <memory>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Wireframe.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include "BodyTopology.h"
#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "FeatureFinder.h"
#include "GeometrySimplifier.h"
#include "Guard.h"
#include "geomkernel/HealingOptions.h"

namespace brixel {

namespace {

// Tolerances used when the options leave one unset (-1).
constexpr double kDefaultStitchTolerance = 1e-3;
constexpr double kDefaultGapWidth = 1e-3;
constexpr double kDefaultSimplificationTolerance = 1e-5;

// An edge used by one face only (a seam counts twice for its face).
bool HasFreeEdges(const TopoDS_Shape& shape)
{
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    for (int i = 1; i <= edgeFaces.Extent(); ++i)
        if (edgeFaces(i).Extent() == 1 && !BRep_Tool::Degenerated(TopoDS::Edge(edgeFaces.FindKey(i))))
            return true;
    return false;
}

bool HasShellsOutsideSolids(const TopoDS_Shape& shape)
{
    return TopExp_Explorer(shape, TopAbs_SHELL, TopAbs_SOLID).More() ||
           TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SHELL).More();
}

// Closed shells outside solids become solids (oriented outwards); open
// shells and solids stay as they are.
TopoDS_Shape CloseShells(const TopoDS_Shape& shape)
{
    BRep_Builder builder;
    TopoDS_Compound out;
    builder.MakeCompound(out);
    int parts = 0;
    TopoDS_Shape single;
    auto add = [&](const TopoDS_Shape& s) {
        builder.Add(out, s);
        single = s;
        ++parts;
    };
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
        add(ex.Current());
    for (TopExp_Explorer ex(shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next()) {
        const TopoDS_Shell& shell = TopoDS::Shell(ex.Current());
        if (!HasFreeEdges(shell)) {
            BRepBuilderAPI_MakeSolid solid(shell);
            if (solid.IsDone()) {
                TopoDS_Solid made = solid.Solid();
                BRepLib::OrientClosedSolid(made);
                add(made);
                continue;
            }
        }
        add(shell);
    }
    for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next()) {
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        builder.Add(shell, ex.Current());
        add(shell);
    }
    for (TopExp_Explorer ex(shape, TopAbs_WIRE, TopAbs_FACE); ex.More(); ex.Next())
        add(ex.Current());
    return parts == 1 ? single : TopoDS_Shape(out);
}

double AreaOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

double VolumeOf(const TopoDS_Shape& shape)
{
    if (!TopExp_Explorer(shape, TopAbs_SOLID).More())
        return 0.0;
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// Percentage change from `before` to `after` within `allowed` (unset: any).
bool ChangeAllowed(double before, double after, double allowed)
{
    if (allowed < 0 || before <= 0)
        return true;
    return std::fabs(after - before) / before * 100.0 <= allowed + 1e-9;
}

// The groups of faces that defeaturing removes from the shape: the groups the
// options list by face ID and the features found up to the tolerances, of the
// kinds the options switch on.
std::vector<FeatureGroup> FeatureGroupsOf(const BodyState& state, const FeatureRemovalOptions& options,
                                          const FeatureTolerances& tolerances)
{
    std::vector<FeatureGroup> groups;
    const bool kinds[3] = {options.removeHoles, options.removeBlends, options.removeChamfers};
    const BodyTopology& topology = *state.topology;
    const auto& ids = state.entities[kFaceKind].ids;
    for (int kind = FeatureRemoveData::kHoles; kind <= FeatureRemoveData::kChamfers; ++kind) {
        if (!kinds[kind])
            continue;
        for (const FeatureRemoveData::Group& listed : options.featureData.GetGroups(kind)) {
            FeatureGroup group;
            for (int j = 0; j < topology.Count(kFaceKind); ++j)
                if (ids[static_cast<size_t>(j)] != id::invalidID &&
                    std::find(listed.begin(), listed.end(), ids[static_cast<size_t>(j)]) != listed.end())
                    group.Append(topology.Entity(kFaceKind, j));
            if (!group.IsEmpty())
                groups.push_back(group);
        }
    }
    auto append = [&](std::vector<FeatureGroup> found) { groups.insert(groups.end(), found.begin(), found.end()); };
    if (options.removeHoles)
        append(FindHoles(state.shape, tolerances.holeRadiusTol));
    if (options.removeBlends)
        append(FindBlends(state.shape, tolerances.blendRadiusTol));
    if (options.removeChamfers)
        append(FindChamfers(state.shape, tolerances.chamferWidthTol));
    return groups;
}

// One step of the healing chain: the shape so far and how the body's
// entities map onto it. The algorithms whose histories the map reads are
// kept alive by the lambdas that read them.
struct HealChain {
    TopoDS_Shape shape;
    ImageFunction images;

    void Then(const TopoDS_Shape& next, ImageFunction step)
    {
        shape = next;
        images = ChainImages(images, std::move(step));
    }
};

ImageFunction HistoryImages(const Handle(BRepTools_ReShape)& context)
{
    if (context.IsNull())
        return UnchangedImages();
    return ImagesOf(context->History());
}

} // namespace

bool CBrixelKernel::HealBody(int, IBody* bodyIn, const MendOptions* optionsIn)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body)
        return false;
    MendOptions automatic;
    automatic.healingOptions.autoHeal = true;
    const MendOptions& options = optionsIn ? *optionsIn : automatic;
    return Guarded(L"HealBody", false, [&] {
        BodyState before = body->State();
        // Healing changes shapes in place: work on a copy so that other
        // bodies and the journal, which share the shapes, are not touched.
        auto copy = std::make_shared<BRepBuilderAPI_Copy>(before.shape, true, false);
        if (!copy->IsDone())
            return false;
        ImageFunction copyImages = ImagesOf(*copy);
        HealChain chain{copy->Shape(), [copy, copyImages](const TopoDS_Shape& s, TopTools_ListOfShape& l) {
                            copyImages(s, l);
                        }};
        const HealingOptions& heal = options.healingOptions;
        const HealingTolerances& tol = options.healingTolerances;
        const bool all = heal.autoHeal;
        bool stop = false;

        // Tolerant stitching: faces that meet within the tolerance are
        // joined, and closed shells become solids.
        if ((all || heal.tolerantStitch) && (HasFreeEdges(chain.shape) || HasShellsOutsideSolids(chain.shape))) {
            const double stitch = tol.maxStitchTol > 0 ? tol.maxStitchTol : kDefaultStitchTolerance;
            auto sewing = std::make_shared<BRepBuilderAPI_Sewing>(stitch);
            if (tol.explodeAndStitch)
                for (TopExp_Explorer ex(chain.shape, TopAbs_FACE); ex.More(); ex.Next())
                    sewing->Add(ex.Current());
            else
                sewing->Add(chain.shape);
            sewing->Perform();
            const TopoDS_Shape sewn = sewing->SewedShape();
            if (!sewn.IsNull()) {
                ImageFunction sewImages = HistoryImages(sewing->GetContext());
                chain.Then(CloseShells(sewn), [sewing, sewImages](const TopoDS_Shape& s, TopTools_ListOfShape& l) {
                    sewImages(s, l);
                });
                if (tol.stopAfterFirstStitchError && HasFreeEdges(chain.shape))
                    stop = true;
            }
        }
        // Gap tightening: edges and vertices that miss each other by up to the
        // width are joined (tolerances raised up to it), wires and faces fixed.
        if (!stop && (all || heal.tightenGaps)) {
            Handle(ShapeFix_Shape) fix = new ShapeFix_Shape(chain.shape);
            fix->SetPrecision(kModelingTolerance);
            fix->SetMaxTolerance(std::max(kModelingTolerance, tol.tightenGapsWidth > 0 ? tol.tightenGapsWidth
                                                                                         : kDefaultGapWidth));
            fix->Perform();
            if (!fix->Shape().IsNull())
                chain.Then(fix->Shape(), HistoryImages(fix->Context()));
        }
        // Geometry simplification: type 0 curves, 1 surfaces, 2 both.
        if (!stop && (all || heal.simplifyGeom)) {
            const double simplify =
                tol.geomSimplificationTol > 0 ? tol.geomSimplificationTol : kDefaultSimplificationTolerance;
            SimplifiedShape simple = SimplifyGeometry(chain.shape, simplify, tol.maximumGeneratedRadius,
                                                      tol.simplifyType != 1, tol.simplifyType != 0);
            if (simple.curves + simple.surfaces > 0)
                chain.Then(simple.result, simple.images);
        }
        // Small entities.
        if (!stop && options.AnySmallEntityRemovalOn()) {
            const SmallEntityRemovalOptions& remove = options.smallEntityRemoval;
            const SmallEntityTolerances& small = options.smallEntityTolerances;
            if (remove.smallEdges && small.smallEdgeTol > 0) {
                Handle(ShapeFix_Wireframe) wireframe = new ShapeFix_Wireframe(chain.shape);
                wireframe->SetPrecision(small.smallEdgeTol);
                wireframe->ModeDropSmallEdges() = Standard_True;
                if (wireframe->FixSmallEdges() && !wireframe->Shape().IsNull())
                    chain.Then(wireframe->Shape(), HistoryImages(wireframe->Context()));
            }
            std::vector<FeatureGroup> faces;
            if (remove.smallFaces)
                faces = FindSmallFaces(chain.shape, small.smallFaceAreaTol);
            if (remove.sliverFaces) {
                // The sliver width: the given one, or the body's size divided
                // by the bounding-box scale factor.
                const double width = small.boundingBoxScaleFactor > 0
                                         ? ShapeDiagonal(chain.shape) / small.boundingBoxScaleFactor
                                         : small.sliverFaceTol;
                std::vector<FeatureGroup> slivers = FindSliverFaces(chain.shape, width);
                faces.insert(faces.end(), slivers.begin(), slivers.end());
            }
            if (!faces.empty() && TopExp_Explorer(chain.shape, TopAbs_SOLID).More()) {
                FeatureRemoval removal = RemoveFeatureGroups(chain.shape, faces);
                if (removal.removed > 0)
                    chain.Then(removal.result, removal.images);
            }
        }
        // Features (holes, blends, chamfers) up to their sizes.
        if (!stop && options.AnyFeatureRemovalOn() && TopExp_Explorer(chain.shape, TopAbs_SOLID).More()) {
            BodyState current;
            current.shape = chain.shape;
            current.topology = MakeTopology(chain.shape);
            for (int k = 0; k < kNumEntityKinds; ++k)
                current.entities[k].Reset(current.topology->Count(k));
            // Listed groups name faces of the body: carry the IDs over first.
            CarryResult carried = CarryAttributes({CarrySource{&before, chain.images}}, *current.topology);
            current.entities[kFaceKind] = carried.attributes[kFaceKind];
            std::vector<FeatureGroup> groups =
                FeatureGroupsOf(current, options.featureRemoval, options.featureTolerances);
            if (!groups.empty()) {
                FeatureRemoval removal = RemoveFeatureGroups(chain.shape, groups);
                if (removal.removed > 0)
                    chain.Then(removal.result, removal.images);
            }
        }
        if (chain.shape.IsNull())
            return false;
        // The allowed changes of area and volume, in percent.
        if (!ChangeAllowed(AreaOf(before.shape), AreaOf(chain.shape), options.allowableSurfaceAreaChange) ||
            !ChangeAllowed(VolumeOf(before.shape), VolumeOf(chain.shape), options.allowableVolumeChange)) {
            TavDebug(L"Brixel", 1, L"HealBody: the change of area or volume exceeds the allowed one");
            return false;
        }
        ApplyResult(body, chain.shape, {CarrySource{&before, chain.images}});
        return true;
    });
}

bool CBrixelKernel::DefeatureBody(IBody* bodyIn, const FeatureTolerances* tolerances,
                                  const FeatureRemovalOptions* options)
{
    CBrixelBody* body = CBrixelBody::LiveFrom(bodyIn);
    if (!body || body->GetKind() != IBody::kSolid)
        return false;
    const FeatureTolerances sizes = tolerances ? *tolerances : FeatureTolerances();
    const FeatureRemovalOptions kinds = options ? *options : FeatureRemovalOptions();
    return Guarded(L"DefeatureBody", false, [&] {
        BodyState before = body->State();
        std::vector<FeatureGroup> groups = FeatureGroupsOf(before, kinds, sizes);
        if (groups.empty())
            return false;
        FeatureRemoval removal = RemoveFeatureGroups(before.shape, groups);
        if (removal.removed == 0)
            return false;
        ApplyResult(body, removal.result, {CarrySource{&before, removal.images}});
        return true;
    });
}

} // namespace brixel
