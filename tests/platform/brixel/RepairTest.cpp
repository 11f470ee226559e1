// Defeaturing and healing with their option records.
#include <algorithm>
#include <cmath>

#include "KernelTestSupport.h"
#include "geomkernel/CustomGeometryOperationData.h"
#include "geomkernel/HealingOptions.h"

namespace {

// With planar false this counts the curved faces instead.
int CountFaces(const IBody* body, bool planar)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    return static_cast<int>(std::count_if(faces.begin(), faces.end(),
                                           [&](const FaceHandle& f) { return f->IsPlanar() == planar; }));
}

// A 10 x 10 x 10 block centred on the origin with a through hole of radius 1
// along z, a fillet of radius 0.5 on one vertical edge and a chamfer of 0.5
// on another; every entity stamped with IDs from 100.
class FeaturedBlock : public KernelTest {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the kernel used below.
        KernelTest::SetUp();
        block.reset(kernel->MakeBlock(10, 10, 10, -1));
        // The drill is 20 long, but only the 10 inside the block count towards the hole's volume.
        BodyPtr drill(kernel->MakeCylinder(20, 1, -1));
        // The tool comes first and the block second; the block is the body that gets changed.
        ASSERT_TRUE(kernel->SubtractBodies(drill.get(), block.get(), nullptr, nullptr, -1));
        ASSERT_TRUE(kernel->FilletEdges({VerticalEdgeAt(5, 5)}, BlendRecord::Fillet(0.5), -1));
        ASSERT_TRUE(kernel->ChamferEdges({VerticalEdgeAt(-5, -5)}, BlendRecord::Chamfer(0.5, 0.5), -1));
        // Stamping comes last so that the faces made by the hole, fillet and chamfer get IDs too.
        StampIDs(block.get(), 100);
        full = 1000.0;
        hole = kPi * 10;
        // A rounded corner loses its 0.5 x 0.5 square less a quarter disc: (0.25 - 0.196) * 10 is
        // about 0.537. The chamfer loses a triangle, 0.125 * 10 = 1.25, and the hole about 31.416,
        // which leaves about 966.798.
        fillet = (0.25 - kPi * 0.25 / 4) * 10;
        chamfer = 0.125 * 10;
        ASSERT_NEAR(block->GetVolume(), full - hole - fillet - chamfer, 1e-6);
    }

    // Finds an edge by the x and y of its midpoint and returns null if none matches. The pointer
    // is borrowed from the handles in `edges`, so use it before the next call, which clears them.
    IEdge* VerticalEdgeAt(double x, double y)
    {
        edges.clear();
        block->GetEdgeHandles(edges);
        for (auto& e : edges) {
            CPos3D mid;
            if (e->GetPointAtParameter(0.5, mid) && std::fabs(mid.x() - x) < 1e-6 && std::fabs(mid.y() - y) < 1e-6)
                return e.get();
        }
        return nullptr;
    }

    // Returns the ID of the first face that has p in its interior, or -999 if there is none.
    id::ID FaceIDAt(const CPos3D& p)
    {
        std::vector<FaceHandle> faces;
        block->GetFaceHandles(faces);
        for (auto& f : faces)
            if (f->ClassifyPoint(p) == IFace::kInside)
                return f->GetID();
        return -999;
    }

    BodyPtr block;
    // Keeps the handle behind the pointer VerticalEdgeAt returned alive.
    std::vector<EdgeHandle> edges;
    double full = 0, hole = 0, fillet = 0, chamfer = 0;
};

} // namespace

TEST_F(FeaturedBlock, DefeatureRemovesTheFeaturesUpToTheirSizes)
{
    // This point is about 2.83 from the axis, well clear of the hole's rim and of the cut corners.
    const id::ID top = FaceIDAt(CPos3D(2, 2, 5));
    ASSERT_NE(top, -999);
    struct Case {
        const char* what;
        // The sizes are in the order hole, chamfer, blend, and -1 leaves a kind out. A hole is
        // measured by its radius: 1 exceeds 0.5 and stays, but is within 1.5 and goes, although
        // its diameter is 2.
        FeatureTolerances sizes;
        FeatureRemovalOptions kinds;
        bool removes;
        double volumeGain;
    } cases[] = {
        {"hole larger than its size", FeatureTolerances(0.5, -1, -1), FeatureRemovalOptions(), false, 0},
        {"hole", FeatureTolerances(1.5, -1, -1), FeatureRemovalOptions(), true, hole},
        {"hole switched off", FeatureTolerances(1.5, -1, -1), FeatureRemovalOptions(false, true, true), false, 0},
        {"blend", FeatureTolerances(-1, -1, 1.0), FeatureRemovalOptions(), true, fillet},
        {"chamfer", FeatureTolerances(-1, 1.0, -1), FeatureRemovalOptions(), true, chamfer},
        {"all three", FeatureTolerances(2, 2, 2), FeatureRemovalOptions(), true, hole + fillet + chamfer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits its own clone, so no case sees another's removals. The check on the top
        // face relies on the clone carrying the block's IDs.
        BodyPtr copy(kernel->CloneBody(block.get(), 1, -1));
        const double before = copy->GetVolume();
        // The result tells whether anything was removed. False is not an error here, as the error
        // kind must stay 0 in every case.
        EXPECT_EQ(kernel->DefeatureBody(copy.get(), &c.sizes, &c.kinds), c.removes);
        // Removing a feature fills material back in, so the volume rises, by about 33.2 when all
        // three go.
        EXPECT_NEAR(copy->GetVolume(), before + c.volumeGain, 1e-6);
        EXPECT_EQ(copy->GetErrorKind(), 0);
        std::vector<FaceHandle> faces;
        copy->GetFaceHandles(faces);
        bool topKept = false;
        // Both conditions must hold for the same face: the one now covering the point has to carry
        // the old ID.
        for (auto& f : faces)
            topKept = topKept || (f->ClassifyPoint(CPos3D(2, 2, 5)) == IFace::kInside && f->GetID() == top);
        EXPECT_TRUE(topKept) << "the top keeps its ID";
    }
    EXPECT_FALSE(kernel->DefeatureBody(block.get(), nullptr, nullptr)) << "no sizes, no groups: nothing to remove";
    EXPECT_NEAR(block->GetVolume(), full - hole - fillet - chamfer, 1e-6);
}

TEST_F(FeaturedBlock, DefeatureRemovesListedGroupsOfTheirKind)
{
    // The fillet's face, listed by ID as a blend.
    std::vector<FaceHandle> faces;
    block->GetFaceHandles(faces);
    id::ID filletFace = id::invalidID;
    for (auto& f : faces) {
        CPos3D lo, hi;
        f->GetBoundingBox(lo, hi);
        // Two faces are curved. The hole spans x from -1 to 1 and the fillet starts at 4.5, so the
        // bound of 4 picks the fillet.
        if (!f->IsPlanar() && lo.x() > 4)
            filletFace = f->GetID();
    }
    ASSERT_NE(filletFace, id::invalidID);
    FeatureRemovalOptions options;
    options.featureData.AddGroup(FeatureRemoveData::kBlends, {filletFace});
    // The switch overrides the list: the group stays listed, yet the call must remove nothing.
    options.removeBlends = false;
    EXPECT_FALSE(kernel->DefeatureBody(block.get(), nullptr, &options)) << "blends switched off";
    options.removeBlends = true;
    // Without sizes only the listed group is removed, so the hole and the chamfer remain in the
    // expected volume.
    ASSERT_TRUE(kernel->DefeatureBody(block.get(), nullptr, &options));
    EXPECT_NEAR(block->GetVolume(), full - hole - chamfer, 1e-6);
    const auto ids = FaceIDs(block.get());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), filletFace), 0);
}

TEST_F(FeaturedBlock, HealingRemovesFeaturesWithinTheAllowedChange)
{
    MendOptions options;
    // All healing steps are off, so any change in volume comes from the feature removal.
    options.healingOptions = HealingOptions(false, false, false, false);
    options.featureRemoval = FeatureRemovalOptions(true, false, false);
    options.featureTolerances = FeatureTolerances(1.5, -1, -1);
    options.allowableVolumeChange = 1.0; // percent; the hole is about 3.3 %
    const double before = block->GetVolume();
    EXPECT_FALSE(kernel->HealBody(1, block.get(), &options));
    EXPECT_NEAR(block->GetVolume(), before, 1e-9) << "a refused heal changes nothing";
    // Only the limit differs between the two calls. One percent of 966.8 allows about 9.7 and five
    // percent about 48.3; the hole's 31.4 lies between them.
    options.allowableVolumeChange = 5.0;
    ASSERT_TRUE(kernel->HealBody(1, block.get(), &options));
    EXPECT_NEAR(block->GetVolume(), before + hole, 1e-6);
}

using HealTest = KernelTest;

TEST_F(HealTest, StitchingJoinsLooseFacesIntoASolid)
{
    // Six faces copied one by one: they touch but share no edges.
    BodyPtr box(kernel->MakeBlock(2, 2, 2, -1));
    StampIDs(box.get(), 100);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    std::vector<BodyPtr> pieces;
    std::vector<FaceHandle> pieceFaces;
    std::vector<IFace*> loose;
    for (auto& f : faces) {
        IBody* piece = nullptr;
        ASSERT_TRUE(kernel->MakeBodyFromFaces({f.get()}, piece, 1, -1));
        // Ownership is taken at once, so a later failed assertion still drops the piece. The
        // pieces must also outlive `loose`, which holds bare pointers to their faces.
        pieces.emplace_back(piece);
        piece->GetFaceHandles(pieceFaces);
        // The list is not cleared between rounds; the last handle is the single face of the piece
        // just made.
        loose.push_back(pieceFaces.back().get());
    }
    IBody* sheet = nullptr;
    ASSERT_TRUE(kernel->MakeBodyFromFaces(loose, sheet, 1, -1));
    BodyPtr owned(sheet);
    ASSERT_EQ(sheet->GetKind(), IBody::kSheet);
    // Six faces with four edges each and none shared make 24. Stitching merges them in pairs,
    // which leaves 12.
    ASSERT_EQ(sheet->GetNumEdges(), 24);
    auto faceIDs = FaceIDs(sheet);
    // Both lists are sorted because the test compares which IDs exist, not the order of the faces.
    std::sort(faceIDs.begin(), faceIDs.end());

    MendOptions stitchOnly;
    stitchOnly.healingOptions = HealingOptions(false, true, false, false);
    stitchOnly.healingTolerances.maxStitchTol = 1e-4;
    ASSERT_TRUE(kernel->HealBody(1, sheet, &stitchOnly));
    EXPECT_EQ(sheet->GetKind(), IBody::kSolid);
    EXPECT_EQ(sheet->GetNumEdges(), 12);
    EXPECT_NEAR(sheet->GetVolume(), 8.0, 1e-9);
    auto after = FaceIDs(sheet);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, faceIDs) << "stitched faces keep their IDs";
    EXPECT_EQ(sheet->GetErrorKind(), 0);
}

TEST_F(HealTest, SimplificationTurnsSplinesBackIntoLinesAndPlanes)
{
    BodyPtr box(kernel->MakeBlock(2, 3, 4, -1));
    StampIDs(box.get(), 100);
    const auto faceIDs = FaceIDs(box.get());

    struct SplineData : CustomGeometryOperationData {};
    SplineData splines;
    splines.SetOperationName(L"MakeBodyFacesSpline");
    std::vector<IBody*> bodies{box.get()};
    std::vector<IBody*> made;
    std::vector<id::ID> edited, deleted;
    // The box is edited in place: the checks below read it rather than `made`.
    ASSERT_TRUE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted, bodies, {}, {}, {}, &splines));
    std::vector<EdgeHandle> edges;
    box->GetEdgeHandles(edges);
    // Confirms on the first edge that the conversion took place; otherwise the straight edges
    // expected later would prove nothing.
    EXPECT_EQ(edges[0]->GetKind(), IEdge::kOtherCurve);
    EXPECT_EQ(FaceIDs(box.get()), faceIDs);

    MendOptions simplifyOnly;
    simplifyOnly.healingOptions = HealingOptions(false, false, true, false);
    simplifyOnly.healingTolerances.simplifyType = 2;
    ASSERT_TRUE(kernel->HealBody(1, box.get(), &simplifyOnly));
    // Cleared so that no handle from before the healing is left among the edges checked.
    edges.clear();
    box->GetEdgeHandles(edges);
    for (auto& e : edges)
        EXPECT_EQ(e->GetKind(), IEdge::kStraight);
    EXPECT_EQ(CountFaces(box.get(), true), 6);
    EXPECT_NEAR(box->GetVolume(), 24.0, 1e-6);
    // Compared unsorted, so the faces must keep their order as well as their IDs.
    EXPECT_EQ(FaceIDs(box.get()), faceIDs);
    EXPECT_EQ(box->GetErrorKind(), 0);
}

TEST_F(HealTest, SmallFacesAndSliversAreRemoved)
{
    // A block with a chamfer 0.02 wide on one edge: a sliver face.
    BodyPtr block(kernel->MakeBlock(4, 4, 4, -1));
    std::vector<EdgeHandle> edges;
    block->GetEdgeHandles(edges);
    // The cut is 0.02 * sqrt(2), about 0.028 wide, and adds a seventh face to the block's six.
    ASSERT_TRUE(kernel->ChamferEdges({edges[0].get()}, BlendRecord::Chamfer(0.02, 0.02), -1));
    ASSERT_EQ(block->GetNumFaces(), 7);
    MendOptions options;
    options.healingOptions = HealingOptions(false, false, false, false);
    options.smallEntityRemoval = SmallEntityRemovalOptions(true, false, false);
    options.smallEntityTolerances = SmallEntityTolerances(0.01, -1, -1, 0);
    // Unlike DefeatureBody, this call is expected to succeed even though it removes nothing.
    ASSERT_TRUE(kernel->HealBody(1, block.get(), &options));
    EXPECT_EQ(block->GetNumFaces(), 7) << "0.028 is wider than 0.01";
    // The fixed width is now off. Even with the edge length 4 taken as the size, the limit is
    // 0.04, which is above 0.028, so the sliver goes.
    options.smallEntityTolerances = SmallEntityTolerances(-1, -1, -1, 100); // width: size / 100
    ASSERT_TRUE(kernel->HealBody(1, block.get(), &options));
    EXPECT_EQ(block->GetNumFaces(), 6);
    // The chamfer took 0.0002 * 4 = 0.0008, far more than the tolerance, so this shows that the
    // sharp edge is back.
    EXPECT_NEAR(block->GetVolume(), 64.0, 1e-6);
}
