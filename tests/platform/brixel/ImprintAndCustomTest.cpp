// Imprints by projection and the kernel's custom geometry operations.
#include <algorithm>
#include <cmath>

#include "KernelTestSupport.h"
#include "geomkernel/CustomGeometryOperationData.h"

namespace {

// Carries an operation's name from construction; positions and parameters are set afterwards, and
// may be set again on the same object between two calls.
struct OperationData : CustomGeometryOperationData {
    explicit OperationData(const wchar_t* name) { SetOperationName(name); }
};

// Expects a live pointer to a body that is also an IEditableBody, as the cast's result is used
// unchecked. It may be asked after an operation has consumed the body, as long as a BodyPtr still
// holds the object.
bool Alive(IBody* body)
{
    return dynamic_cast<IEditableBody*>(body)->IsAlive();
}

// A circle of radius 0.5 about (0, 0, z) in a plane parallel to XY.
BodyPtr Circle(INativeKernelFactory* factory, INativeKernel* kernel, double z)
{
    // The curve is let go when this returns, so the wire has to stand without it.
    CurvePtr c(factory->MakeCircleCurve(CPos3D(0, 0, z), 0.5));
    return BodyPtr(kernel->MakeWireFromCurve({c.get()}, -1));
}

// Counts the faces that hold the point inside or on their border, so a point on an edge counts
// once for each face meeting there: 1 within a face, 2 on the line between two.
int FacesThrough(const IBody* body, const CPos3D& p)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    return static_cast<int>(std::count_if(faces.begin(), faces.end(), [&](const FaceHandle& f) {
        return f->ClassifyPoint(p) != IFace::kOutside;
    }));
}

} // namespace

using ImprintTest = KernelTest;

TEST_F(ImprintTest, ProjectionAlongADirectionSplitsTheFacesItReaches)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1)); // top at z = 2, bottom at -2
    // The body gets ID 100 and its six faces the IDs after it, so a face made by a split can be
    // traced to the face it came from.
    StampIDs(box.get(), 100);
    const auto before = FaceIDs(box.get());

    // The circle lies at z = 3, so a reach of 0.5 ends at z = 2.5, above the top at 2. The refused
    // imprint must leave both bodies as they were: the box keeps its face IDs and the tool stays
    // alive.
    BodyPtr shortTool = Circle(factory, kernel, 3);
    EXPECT_FALSE(kernel->ImprintProjection(shortTool.get(), box.get(), false, CVec3D(0, 0, -1), 0.5, -1))
        << "0.5 does not reach the top";
    EXPECT_EQ(FaceIDs(box.get()), before);
    EXPECT_TRUE(Alive(shortTool.get()));

    BodyPtr tool = Circle(factory, kernel, 3);
    // Distance 2 from z = 3 ends at z = 1: past the top at 2 but short of the bottom at -2, so
    // just one face is split and 6 become 7. The direction need not be of unit length.
    ASSERT_TRUE(kernel->ImprintProjection(tool.get(), box.get(), false, CVec3D(0, 0, -2), 2.0, -1));
    EXPECT_FALSE(Alive(tool.get())) << "the tool is consumed";
    EXPECT_EQ(box->GetNumFaces(), 7) << "the top is split, the bottom is not reached";
    EXPECT_NEAR(box->GetVolume(), 64.0, 1e-9);
    // The list has an entry for each face, repeats included. Seven entries, all found among the
    // old six, mean that one ID now stands on two faces.
    auto after = FaceIDs(box.get());
    EXPECT_EQ(after.size(), 7u);
    for (id::ID id : after)
        EXPECT_NE(std::find(before.begin(), before.end(), id), before.end()) << "both pieces keep the top's ID";

    // Without a distance the projection crosses the body: top and bottom.
    BodyPtr through(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr longTool = Circle(factory, kernel, 3);
    // A distance of 0 sets no limit. The circle splits the top and the bottom, 6 + 2 = 8 faces.
    ASSERT_TRUE(kernel->ImprintProjection(longTool.get(), through.get(), false, CVec3D(0, 0, -1), 0.0, -1));
    EXPECT_EQ(through->GetNumFaces(), 8);
}

TEST_F(ImprintTest, ProjectionAlongNormalsReachesTheNearFacesOnly)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    // The line runs 1 above the top and sticks out by 1 at both ends (x from -3 to 3 over a top
    // from -2 to 2), so its image crosses the whole face and can cut it in two.
    CurvePtr line(factory->MakeLineCurve(CPos3D(-3, 0, 3), CPos3D(3, 0, 3)));
    BodyPtr tool(kernel->MakeWireFromCurve({line.get()}, -1));
    // With the flag set the projection follows the face normals, so it works with a zero direction
    // vector.
    ASSERT_TRUE(kernel->ImprintProjection(tool.get(), box.get(), true, CVec3D(0, 0, 0), 0.0, -1));
    EXPECT_EQ(FacesThrough(box.get(), CPos3D(1, 1, 2)), 1);
    EXPECT_EQ(box->GetNumFaces(), 7) << "the top is cut in two; the far bottom is untouched";
    EXPECT_EQ(FacesThrough(box.get(), CPos3D(0, 0, 2)), 2) << "the imprinted line bounds both halves";
}

using CustomOperationTest = KernelTest;

TEST_F(CustomOperationTest, PreviewReportsEditsAndRunDoesThem)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    StampIDs(box.get(), 100);
    // The tool gets IDs from 300 so that it can't be mistaken for the box in the reported lists.
    // Both go into one list of bodies, and only the box is to be named as edited.
    BodyPtr tool = Circle(factory, kernel, 3);
    StampIDs(tool.get(), 300);
    std::vector<IBody*> bodies{box.get(), tool.get()};

    OperationData project(L"ProjectAlongDirection");
    // The direction runs from the first point to the second, here (0, 0, -1). With distance 2 the
    // circle at z = 3 reaches the top alone, as in the direct imprint.
    project.SetPositionMap({{L"First point for direction", CPos3D(0, 0, 1)},
                            {L"Second point for direction", CPos3D(0, 0, 0)}});
    project.SetParameterMap({{L"Distance", 2.0}});
    std::vector<id::ID> edited, consumed, deleted;
    int value = -1;
    ASSERT_TRUE(kernel->PreviewCustomGeometryOperation(edited, consumed, value, bodies, {}, {}, {}, &project));
    EXPECT_EQ(edited, std::vector<id::ID>{100});
    EXPECT_TRUE(consumed.empty());
    EXPECT_EQ(box->GetNumFaces(), 6) << "a preview changes nothing";

    std::vector<IBody*> made;
    // Emptied before each further call, so that the check after it sees only what that call
    // reported.
    edited.clear();
    ASSERT_TRUE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted, bodies, {}, {}, {}, &project));
    EXPECT_EQ(edited, std::vector<id::ID>{100});
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(box->GetNumFaces(), 7);
    // Unlike ImprintProjection called directly, the operation leaves its tool body alive.
    EXPECT_TRUE(Alive(tool.get())) << "the tool part stays";

    // Uncover the top: the block becomes a sheet of the other five faces.
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    std::vector<IFace*> top;
    for (auto& f : faces) {
        CPos3D lo, hi;
        // Tests the lowest z of the face's box: the side faces also reach z = 2 but start at -2,
        // so only faces lying wholly in the top plane pass.
        if (f->GetBoundingBox(lo, hi) && lo.z() > 2 - 1e-9)
            top.push_back(f.get());
    }
    // The earlier imprint left the top as a disc and the rest around it. Both must go to uncover
    // it, and 7 - 2 leaves the five faces checked below.
    ASSERT_EQ(top.size(), 2u);
    OperationData uncover(L"UncoverFaces");
    edited.clear();
    // Only faces are passed here, no bodies; the body that owns them is still the one reported.
    // The pointers in the list stay valid because the handles above hold the faces.
    ASSERT_TRUE(kernel->PreviewCustomGeometryOperation(edited, consumed, value, {}, top, {}, {}, &uncover));
    EXPECT_EQ(edited, std::vector<id::ID>{100});
    edited.clear();
    ASSERT_TRUE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted, {}, top, {}, {}, &uncover));
    EXPECT_EQ(box->GetKind(), IBody::kSheet);
    EXPECT_EQ(box->GetNumFaces(), 5);
}

TEST_F(CustomOperationTest, BoxMakesANewBodyAndUnknownNamesAreRefused)
{
    OperationData box(L"Box");
    // The position is the corner with the lowest coordinates, not the centre as with MakeBlock:
    // (1, 2, 3) plus (2, 3, 4) gives the far corner (3, 5, 7).
    box.SetPositionMap({{L"box position", CPos3D(1, 2, 3)}});
    box.SetParameterMap({{L"Length", 2.0}, {L"Width", 3.0}, {L"Height", 4.0}});
    std::vector<id::ID> edited, consumed, deleted;
    int value = -1;
    ASSERT_TRUE(kernel->PreviewCustomGeometryOperation(edited, consumed, value, {}, {}, {}, {}, &box));
    EXPECT_TRUE(edited.empty() && consumed.empty());
    std::vector<IBody*> made;
    ASSERT_TRUE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted, {}, {}, {}, {}, &box));
    ASSERT_EQ(made.size(), 1u);
    // The caller owns a body the run made, so it is held here before any check can leave the test.
    BodyPtr owned(made[0]);
    EXPECT_NEAR(made[0]->GetVolume(), 24.0, 1e-9);
    CPos3D lo, hi;
    ASSERT_TRUE(made[0]->GetBoundingBox(lo, hi, true));
    EXPECT_NEAR(lo.DistanceTo(CPos3D(1, 2, 3)), 0, 1e-9);
    EXPECT_NEAR(hi.DistanceTo(CPos3D(3, 5, 7)), 0, 1e-9);

    box.SetParameterMap({{L"Length", 0.0}});
    // The list still holds the first box's pointer, and without this the check for an empty list
    // would fail. The body itself remains with its owner above.
    made.clear();
    EXPECT_FALSE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted, {}, {}, {}, {}, &box));
    EXPECT_TRUE(made.empty());

    OperationData unknown(L"Teleport");
    EXPECT_FALSE(kernel->PreviewCustomGeometryOperation(edited, consumed, value, {}, {}, {}, {}, &unknown));
    EXPECT_FALSE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted, {}, {}, {}, {}, &unknown));
    EXPECT_FALSE(kernel->PreviewCustomGeometryOperation(edited, consumed, value, {}, {}, {}, {}, nullptr));
    OperationData project(L"Project");
    EXPECT_FALSE(kernel->PreviewCustomGeometryOperation(edited, consumed, value, {}, {}, {}, {}, &project))
        << "nothing to project";
}

// "UniteBodies": the preview names the first body edited and the others
// consumed; the run unites them into the first and reports them for
// deletion, and refuses bodies that would stay apart.
TEST_F(CustomOperationTest, UniteConsumesTheOtherBodiesAndRefusesBodiesApart)
{
    BodyPtr target(kernel->MakeBlock(2, 2, 2, -1));
    target->SetID(10);
    BodyPtr overlapping(kernel->MakeBlock(2, 2, 2, -1));
    // Blocks are centred on the origin, so the target spans x from -1 to 1 and this one 0 to 2.
    // They share 1 * 2 * 2 = 4, and the union has 8 + 8 - 4 = 12.
    kernel->TransformBody(overlapping.get(), CTransf3D::translate_transf(CVec3D(1, 0, 0)), -1);
    overlapping->SetID(11);
    OperationData unite(L"UniteBodies");
    std::vector<id::ID> edited, consumed, deleted;
    int value = -1;
    ASSERT_TRUE(kernel->PreviewCustomGeometryOperation(edited, consumed, value,
                                                       {target.get(), overlapping.get()}, {}, {}, {}, &unite));
    EXPECT_EQ(edited, std::vector<id::ID>{10});
    EXPECT_EQ(consumed, std::vector<id::ID>{11});
    std::vector<IBody*> made;
    edited.clear();
    ASSERT_TRUE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted,
                                                   {target.get(), overlapping.get()}, {}, {}, {}, &unite));
    EXPECT_EQ(edited, std::vector<id::ID>{10});
    EXPECT_EQ(deleted, std::vector<id::ID>{11});
    EXPECT_NEAR(target->GetVolume(), 12, 1e-9);
    EXPECT_FALSE(Alive(overlapping.get())) << "the other body is consumed";

    // This block spans x from 9.5 to 10.5 while the united target ends at 2, so a union would be
    // two separate pieces.
    BodyPtr apart(kernel->MakeBlock(1, 1, 1, -1));
    kernel->TransformBody(apart.get(), CTransf3D::translate_transf(CVec3D(10, 0, 0)), -1);
    apart->SetID(12);
    edited.clear();
    deleted.clear();
    EXPECT_FALSE(kernel->RunCustomGeometryOperation(CPos3D(), made, edited, deleted, {target.get(), apart.get()}, {},
                                                    {}, {}, &unite));
    EXPECT_TRUE(deleted.empty());
    EXPECT_FALSE(kernel->PreviewCustomGeometryOperation(edited, consumed, value, {target.get()}, {}, {}, {}, &unite))
        << "nothing to unite";
}
