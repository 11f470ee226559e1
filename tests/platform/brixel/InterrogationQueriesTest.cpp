// The kernel's interrogation queries on boxes, cylinders and sheets.
#include "KernelTestSupport.h"

#include "brixel/IBody.h"
#include "brixel/IFace.h"

namespace {

// Filled by position in the tables below. A box ignores its last value, which the cases give as 0.
struct Shape {
    bool cylinder; // else a box
    double x, y, z; // centre
    double a, b;    // box: edge length a (a cube); cylinder: radius a, height b
};

// The containment answer depends on the order of the two shapes: swapping them turns "first
// contains second" into "second contains first".
struct PairCase {
    const char* name;
    Shape first, second;
    int contact;
    int containment;
};

} // namespace

class InterrogationQueriesTest : public KernelTest {
protected:
    // Builds the shape about the origin and then moves its centre into place. MakeCylinder takes
    // the height before the radius, the reverse of the order in Shape, hence b before a.
    BodyPtr Make(const Shape& s)
    {
        BodyPtr body(s.cylinder ? kernel->MakeCylinder(s.b, s.a, -1) : kernel->MakeBlock(s.a, s.a, s.a, -1));
        kernel->TransformBody(body.get(), CTransf3D::translate_transf(CVec3D(s.x, s.y, s.z)), -1);
        return body;
    }
};

// Overlapping, touching, nested and apart boxes and cylinders.
TEST_F(InterrogationQueriesTest, RelationsOfBoxesAndCylinders)
{
    // A box of edge 10 reaches 5 from its centre. At x = 10 the second box starts at 5, where the
    // first ends, so they touch; the cylinder centred at z = 10 with height 10 stands on the top
    // at 5. Two cylinders of radius 3 meet along a line when their axes are 6 apart, and leave a
    // gap of 4 at 10.
    const PairCase cases[] = {
        {"boxes overlapping", {false, 0, 0, 0, 10, 0}, {false, 5, 5, 5, 10, 0}, INativeKernel::kBodiesOverlap,
         INativeKernel::kNoContainment},
        {"boxes touching", {false, 0, 0, 0, 10, 0}, {false, 10, 0, 0, 10, 0}, INativeKernel::kBodiesTouch,
         INativeKernel::kNoContainment},
        {"cylinder in box", {false, 0, 0, 0, 10, 0}, {true, 0, 0, 0, 2, 4}, INativeKernel::kBodiesOverlap,
         INativeKernel::kFirstContainsSecond},
        {"box in cylinder", {false, 0, 0, 0, 2, 0}, {true, 0, 0, 0, 5, 10}, INativeKernel::kBodiesOverlap,
         INativeKernel::kSecondContainsFirst},
        {"cylinder on box", {true, 0, 0, 10, 3, 10}, {false, 0, 0, 0, 10, 0}, INativeKernel::kBodiesTouch,
         INativeKernel::kNoContainment},
        {"cylinders apart", {true, 0, 0, 0, 3, 10}, {true, 10, 0, 0, 3, 10}, INativeKernel::kBodiesApart,
         INativeKernel::kNoContainment},
        {"cylinders tangent", {true, 0, 0, 0, 3, 10}, {true, 6, 0, 0, 3, 10}, INativeKernel::kBodiesTouch,
         INativeKernel::kNoContainment},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        BodyPtr a = Make(c.first), b = Make(c.second);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(kernel->FindBodyContactRelationship(a.get(), b.get()), c.contact);
        // The expected answers follow from the contact alone. A nested body counts as overlapping
        // and so intersects; bodies that merely touch do not.
        EXPECT_EQ(kernel->DoBodiesIntersect(a.get(), b.get()), c.contact == INativeKernel::kBodiesOverlap);
        EXPECT_EQ(kernel->FindBodyContainmentRelationship(a.get(), b.get(), {}), c.containment);
        EXPECT_EQ(kernel->GetContactBodies(a.get(), b.get(), {}), c.contact == INativeKernel::kBodiesTouch);
        EXPECT_EQ(kernel->AreBodiesConnectedInAValidManner(a.get(), b.get()), c.contact == INativeKernel::kBodiesTouch);
        const double clearance = kernel->GetBodyClearance(a.get(), b.get());
        // Touching and overlapping pairs must both come out at no more than 1e-6; only a real gap
        // gives a larger clearance.
        EXPECT_EQ(clearance > 1e-6, c.contact == INativeKernel::kBodiesApart) << clearance;
        std::vector<id::ID> apart;
        // Touching is enough for a single lump, even along one line as with the tangent cylinders.
        EXPECT_EQ(kernel->DoBodiesFormSingleLump({a.get(), b.get()}, apart), c.contact != INativeKernel::kBodiesApart);
    }
}

TEST_F(InterrogationQueriesTest, PointsFacesAndSheets)
{
    BodyPtr cylinder = Make({true, 0, 0, 0, 5, 10});
    StampIDs(cylinder.get(), 100);
    EXPECT_EQ(kernel->WhereInBody(cylinder.get(), CPos3D(0, 0, 0)), INativeKernel::kPointInside);
    EXPECT_EQ(kernel->WhereInBody(cylinder.get(), CPos3D(5, 0, 0)), INativeKernel::kPointOnBoundary);
    // Both coordinates are below the radius of 5, but the distance from the axis is sqrt(32),
    // about 5.66.
    EXPECT_EQ(kernel->WhereInBody(cylinder.get(), CPos3D(4, 4, 0)), INativeKernel::kPointOutside);
    // A null body is answered as outside.
    EXPECT_EQ(kernel->WhereInBody(nullptr, CPos3D()), INativeKernel::kPointOutside);
    double volume = 0, area = 0;
    ASSERT_TRUE(kernel->BodyProperties(cylinder.get(), volume, area));
    // Radius 5 and height 10 give a volume of 250 pi and an area of 50 pi for the caps plus 100 pi
    // for the side.
    EXPECT_LT(RelativeError(volume, kPi * 25 * 10), 1e-6);
    EXPECT_LT(RelativeError(area, 2 * kPi * 25 + 2 * kPi * 5 * 10), 1e-6);

    std::vector<FaceHandle> faces;
    cylinder->GetFaceHandles(faces);
    int planar = 0;
    for (auto& f : faces) {
        if (!kernel->IsPlanarFace(f.get()))
            continue;
        ++planar;
        // A cap lies on the boundary of the cylinder and inside nothing.
        EXPECT_TRUE(kernel->IsFaceOnBoundaryOfGivenSolids(f.get(), {cylinder.get()}));
    }
    EXPECT_EQ(planar, 2);
    // The caps lie in different planes, so the faces are not coplanar, yet the side borders both
    // caps and joins all three into one connected set.
    EXPECT_FALSE(kernel->AllFacesAreCoplanar({faces[0].get(), faces[1].get(), faces[2].get()}));
    EXPECT_TRUE(kernel->AllFacesAreContiguous({faces[0].get(), faces[1].get(), faces[2].get()}));

    // A square sheet across the cylinder's middle: the line through it is cut there.
    BodyPtr sheet(kernel->MakeBlock(20, 20, 0, -1));
    // A block of zero height comes out as a sheet, here in the plane z = 0.
    ASSERT_TRUE(sheet);
    std::vector<LINE> pieces;
    bool crosses = false;
    ASSERT_TRUE(kernel->FindLineSheetsIntersections(pieces, crosses, LINE{CPos3D(1, 1, -5), CPos3D(1, 1, 5)},
                                                    {sheet.get()}));
    EXPECT_TRUE(crosses);
    ASSERT_EQ(pieces.size(), 2u);
    // The pieces follow the line from its start at z = -5, so the first one ends at the cut.
    EXPECT_NEAR(pieces[0].Second.z(), 0, 1e-6);
    // The sheet is not on the cylinder's boundary; a cap-sized disc on its top would be.
    EXPECT_FALSE(kernel->IsSheetOnBoundary(sheet.get(), {cylinder.get()}, 1e-6, 1e-10));
    // The cylinder spans z from -5 to 5; the two planes pass 0.1 below and 0.1 above its upper
    // cap.
    EXPECT_TRUE(kernel->IsPlaneIntersectBody(CPlane3D(CPos3D(0, 0, 4.9), CVec3D(0, 0, 1)), cylinder.get()));
    EXPECT_FALSE(kernel->IsPlaneIntersectBody(CPlane3D(CPos3D(0, 0, 5.1), CVec3D(0, 0, 1)), cylinder.get()));

    // Two sheets on one plane overlap; a lifted one does not.
    BodyPtr overlapping(kernel->MakeBlock(20, 20, 0, -1));
    kernel->TransformBody(overlapping.get(), CTransf3D::translate_transf(CVec3D(5, 0, 0)), -1);
    BodyPtr lifted(kernel->MakeBlock(20, 20, 0, -1));
    kernel->TransformBody(lifted.get(), CTransf3D::translate_transf(CVec3D(0, 0, 1)), -1);
    EXPECT_TRUE(kernel->DoSheetsOverlap(sheet.get(), overlapping.get()));
    EXPECT_FALSE(kernel->DoSheetsOverlap(sheet.get(), lifted.get()));
}

TEST_F(InterrogationQueriesTest, CoincidentFacesAndEdgeChains)
{
    BodyPtr a = Make({false, 0, 0, 0, 10, 0});
    BodyPtr b = Make({false, 10, 0, 0, 10, 0});
    StampIDs(a.get(), 1);
    std::vector<IEditableFace*> coincident;
    // The list includes the body itself, yet only its face at x = 5, shared with the second box,
    // is reported.
    ASSERT_TRUE(kernel->GetCoincidentSolidObjectFaces(a.get(), {a.get(), b.get()}, coincident));
    ASSERT_EQ(coincident.size(), 1u);
    CPos3D root;
    CVec3D normal;
    ASSERT_TRUE(coincident[0]->GetPlane(root, normal));
    EXPECT_NEAR(root.x(), 5, 1e-6);
    // The faces come back as raw pointers that the caller has to release.
    coincident[0]->Release();

    std::vector<FaceHandle> faces;
    a->GetFaceHandles(faces);
    std::vector<EdgeHandle> edges;
    faces[0]->GetEdgeHandles(edges);
    ASSERT_EQ(edges.size(), 4u);
    bool closed = false, simple = false;
    // The four edges of a square face form a closed loop that doesn't cross itself.
    EXPECT_TRUE(kernel->AreEdgesConnected({edges[0].get(), edges[1].get(), edges[2].get(), edges[3].get()}, &closed,
                                          &simple));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(simple);
    // Two of the four edges still connect but leave the chain open. The flag is true from the call
    // before, so the check shows that it is written again; the other output may be null.
    EXPECT_TRUE(kernel->AreEdgesConnected({edges[0].get(), edges[1].get()}, &closed, nullptr));
    EXPECT_FALSE(closed);
}
