// Makers: primitives with the callers' placement conventions, wires from
// curves, covering, thickening and sweeps.
#include <cmath>
#include <limits>

#include "KernelTestSupport.h"

namespace {

// Compares the six bounds one by one and names the side and the axis that differ. The body must
// not be null, so callers check it first.
void ExpectBox(const IBody* body, const CPos3D& low, const CPos3D& high, double tol = 1e-6)
{
    CPos3D lo, hi;
    // Without a box the corners mean nothing, so the helper returns before comparing them.
    ASSERT_TRUE(body->GetBoundingBox(lo, hi, true));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], low[i], tol) << "low " << i;
        EXPECT_NEAR(hi[i], high[i], tol) << "high " << i;
    }
}

} // namespace

using BodyMakerTest = KernelTest;

// The counts hang together: six faces with one loop of four edges each make 24 coedges, twice the
// 12 edges, since two faces share each edge.
TEST_F(BodyMakerTest, BlockIsACentredSolidWithTheExpectedTopology)
{
    BodyPtr block(kernel->MakeBlock(2, 3, 4, -1));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetKind(), IBody::kSolid);
    // lumps, wires, shells, faces, loops, edges, coedges, vertices
    EXPECT_EQ(TopologyCounts(block.get()), (std::vector<int>{1, 0, 1, 6, 6, 12, 24, 8}));
    EXPECT_NEAR(block->GetVolume(), 24.0, 1e-9);
    // Centred on the origin, so each bound is half a size: 1, 1.5 and 2.
    ExpectBox(block.get(), CPos3D(-1, -1.5, -2), CPos3D(1, 1.5, 2));
    // Every entity starts without an ID.
    for (id::ID id : FaceIDs(block.get()))
        EXPECT_EQ(id, id::invalidID);
}

// Negative lengths count by their size: the block of -2, 3, -4 has volume 24 and the same bounds
// as its positive twin. A cylinder of height -2 likewise spans z from -1 to 1.
TEST_F(BodyMakerTest, SolidsHaveTheirAnalyticVolumes)
{
    struct Case {
        const char* name;
        // Made while the table is built and owned by nobody until the loop wraps it in a BodyPtr.
        IBody* body;
        // Closed formulas. The cone is pi * h / 3 * (R^2 + R * r + r^2), with h 3, R 2 and r 0.5
        // giving 5.25 pi; the torus is 2 * pi^2 * R * r^2; the prism is the hexagon's area 3 *
        // sqrt(3) / 2 times the height 2.
        double volume;
        // The prism reaches 1 along y but only sqrt(3) / 2, about 0.866, along x: corners lie on
        // the y axis and flat sides face x.
        CPos3D low, high;
    } cases[] = {
        {"negative block", kernel->MakeBlock(-2, 3, -4, -1), 24.0, {-1, -1.5, -2}, {1, 1.5, 2}},
        {"cylinder", kernel->MakeCylinder(2, 1.5, -1), kPi * 1.5 * 1.5 * 2, {-1.5, -1.5, -1}, {1.5, 1.5, 1}},
        {"cylinder of negative height", kernel->MakeCylinder(-2, 1, -1), kPi * 2, {-1, -1, -1}, {1, 1, 1}},
        {"cone", kernel->MakeCone(3, 2, 0.5, -1), kPi * 3 / 3 * (4 + 1 + 0.25), {-2, -2, -1.5}, {2, 2, 1.5}},
        {"pointed cone", kernel->MakeCone(3, 2, 0, -1), kPi * 3 / 3 * 4, {-2, -2, -1.5}, {2, 2, 1.5}},
        {"sphere", kernel->MakeSphere(1.2, -1), 4.0 / 3.0 * kPi * 1.2 * 1.2 * 1.2, {-1.2, -1.2, -1.2}, {1.2, 1.2, 1.2}},
        {"torus", kernel->MakeTorus(3, 1, -1), 2 * kPi * kPi * 3 * 1, {-4, -4, -1}, {4, 4, 1}},
        {"hexagonal prism", kernel->MakeRegularPolyhedron(2, 1, 6, -1), 3 * std::sqrt(3.0) / 2 * 2,
         {-std::sqrt(3.0) / 2, -1, -1}, {std::sqrt(3.0) / 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyPtr body(c.body);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->GetKind(), IBody::kSolid);
        // Relative, so that small and large solids are held to the same precision.
        EXPECT_LT(RelativeError(body->GetVolume(), c.volume), 1e-6);
        EXPECT_EQ(body->GetNumLumps(), 1);
        ExpectBox(body.get(), c.low, c.high, 1e-5);
    }
}

TEST_F(BodyMakerTest, FlatBlockIsASheetAndPlanarShapesAreWires)
{
    // A zero third size is allowed and gives a sheet, while a zero first size gives no body, as
    // BadSizesGiveNoBody checks.
    BodyPtr sheet(kernel->MakeBlock(2, 3, 0, -1));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->GetKind(), IBody::kSheet);
    // With a single face each edge is used once, so there are as many coedges as edges: four, not
    // eight.
    EXPECT_EQ(TopologyCounts(sheet.get()), (std::vector<int>{1, 0, 1, 1, 1, 4, 4, 4}));
    EXPECT_NEAR(sheet->GetArea(), 6.0, 1e-9);

    BodyPtr rectangle(kernel->MakeRectangle(2, 3, -1));
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->GetKind(), IBody::kWire);
    // A wire has neither lump, shell, face nor loop, yet its four edges still carry one coedge
    // each.
    EXPECT_EQ(TopologyCounts(rectangle.get()), (std::vector<int>{0, 1, 0, 0, 0, 4, 4, 4}));
    // The rectangle starts with a corner at the origin, unlike the block, which is centred.
    // SweepAroundAnAxis relies on this when it places its square.
    ExpectBox(rectangle.get(), CPos3D(0, 0, 0), CPos3D(2, 3, 0));

    BodyPtr hexagon(kernel->MakeRegularPolygon(2, 6, -1));
    ASSERT_TRUE(hexagon);
    EXPECT_EQ(hexagon->GetNumEdges(), 6);
    std::vector<VertexHandle> vertices;
    hexagon->GetVertexHandles(vertices);
    // Looks through the vertices because their order is not part of what is tested. The radius 2
    // is measured to the corners, hence the point (2, 0, 0).
    bool vertexOnX = false;
    for (auto& v : vertices)
        vertexOnX |= v->IsAtPoint(CPos3D(2, 0, 0));
    EXPECT_TRUE(vertexOnX) << "the polygon has a vertex on +x";
}

TEST_F(BodyMakerTest, TopologyCountsOfCurvedMovedAndJoinedBodies)
{
    // A sphere's poles are degenerated edges (no edge, no coedge); its seam
    // is one edge used twice by the face's loop. A cylinder's side uses its
    // seam twice as well. A moved body counts as before; a hole adds an
    // inner loop on each face it passes; joined bodies count each lump,
    // shell and free wire.
    BodyPtr sphere(kernel->MakeSphere(1, -1));
    BodyPtr cylinder(kernel->MakeCylinder(2, 1, -1));
    BodyPtr moved(kernel->MakeBlock(1, 1, 1, -1));
    ASSERT_TRUE(sphere && cylinder && moved);
    ASSERT_TRUE(kernel->TransformBody(
        moved.get(), CTransf3D::rotate_transf(0.3, CVec3D(0, 0, 1)) * CTransf3D::translate_transf(CVec3D(5, 0, 0)), -1));
    IBody* plate = kernel->MakeBlock(4, 4, 1, -1);
    // Height 3 spans z from -1.5 to 1.5 and so passes right through the plate, which spans -0.5 to
    // 0.5.
    IBody* drill = kernel->MakeCylinder(3, 0.5, -1);
    ASSERT_TRUE(plate && drill);
    // The first body is the tool and the second the one that is cut.
    IBody* holed = kernel->SubtractBodies(drill, plate, nullptr, nullptr, -1);
    // The result is the plate itself, changed in place. It must have a single owner, so the plate
    // is not released on its own below; the drill is left to the caller.
    ASSERT_EQ(holed, plate);
    BodyPtr holedPlate(holed);
    drill->ReleaseBody();
    IBody* joined = kernel->MakeBlock(1, 1, 1, -1);
    IBody* sheet = kernel->MakeBlock(2, 2, 0, -1);
    IBody* wire = kernel->MakeRectangle(1, 1, -1);
    ASSERT_TRUE(joined && sheet && wire);
    // The first body of the list takes in the others. The sheet and the wire remain the caller's
    // and are released separately.
    ASSERT_TRUE(kernel->CombineBodies({joined, sheet, wire}, -1));
    BodyPtr combination(joined);
    sheet->ReleaseBody();
    wire->ReleaseBody();

    // lumps, wires, shells, faces, loops, edges, coedges, vertices
    struct Case {
        const char* name;
        const IBody* body;
        // The holed plate has 6 + 1 faces, 6 + 2 + 1 loops (one inner loop on top and bottom, one
        // on the hole's side) and 12 + 2 + 1 edges, the last being the seam. Joined bodies simply
        // add up: 12 + 4 + 4 edges, 24 + 4 + 4 coedges and 8 + 4 + 4 vertices.
        std::vector<int> counts;
    } cases[] = {
        {"sphere", sphere.get(), {1, 0, 1, 1, 1, 1, 2, 2}},
        {"cylinder", cylinder.get(), {1, 0, 1, 3, 3, 3, 6, 2}},
        {"moved block", moved.get(), {1, 0, 1, 6, 6, 12, 24, 8}},
        {"plate with a hole", holedPlate.get(), {1, 0, 1, 7, 9, 15, 30, 10}},
        {"block, sheet and wire joined", combination.get(), {2, 1, 2, 7, 7, 20, 32, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TopologyCounts(c.body), c.counts);
    }
}

TEST_F(BodyMakerTest, FacetedPrismHasASideFacingPlusX)
{
    BodyPtr prism(kernel->MakeRegularPolyhedron(2, 1, 6, -1));
    ASSERT_TRUE(prism);
    // The distance from the axis to a flat side, cos(30 degrees) or about 0.866 for radius 1. The
    // point at that distance on +x lies on a face only if a side is there; with a corner on +x it
    // would be within the solid and on no face.
    const double apothem = std::cos(kPi / 6);
    std::vector<FaceHandle> faces;
    prism->GetFaceHandles(faces);
    bool found = false;
    for (auto& f : faces)
        found |= f->ClassifyPoint(CPos3D(apothem, 0, 0)) == IFace::kInside;
    EXPECT_TRUE(found);
}

TEST_F(BodyMakerTest, BadSizesGiveNoBody)
{
    // NaN needs its own row because comparisons such as x == 0 or x <= 0 are false for it, so a
    // plain size check lets it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The less obvious rows are a torus whose tube (2) is thicker than its ring (1), a cone with
    // both radii zero, though one zero radius is fine, and polygons of two sides.
    IBody* bodies[] = {kernel->MakeBlock(0, 1, 1, -1),       kernel->MakeBlock(nan, 1, 1, -1),
                       kernel->MakeSphere(0, -1),            kernel->MakeTorus(1, 2, -1),
                       kernel->MakeCylinder(0, 1, -1),       kernel->MakeCone(1, 0, 0, -1),
                       kernel->MakeRegularPolygon(1, 2, -1), kernel->MakeRegularPolyhedron(1, 1, 2, -1),
                       kernel->MakeRectangle(0, 1, -1)};
    for (IBody* b : bodies)
        EXPECT_EQ(b, nullptr);
}

TEST_F(BodyMakerTest, WiresAreMadeFromCurvesInOrder)
{
    // Each curve starts where the one before ends: at x = 1 and then at x = 3.
    CurvePtr line(factory->MakeLineCurve(CPos3D(0, 0, 0), CPos3D(1, 0, 0)));
    CurvePtr arc(factory->MakeArcCurveThroughPoints(CPos3D(1, 0, 0), CPos3D(2, 1, 0), CPos3D(3, 0, 0)));
    CurvePtr spline(factory->MakeSplineCurve({CPos3D(3, 0, 0), CPos3D(4, -1, 0), CPos3D(5, 0, 1)}));
    ASSERT_TRUE(line && arc && spline);
    // The three points lie on a half circle of radius 1 about (2, 0, 0), so the point passed
    // through is also the middle of the arc.
    EXPECT_NEAR(arc->GetMiddlePoint().DistanceTo(CPos3D(2, 1, 0)), 0, 1e-9);
    // Leaving the origin along +x and ending at (2, 2, 0) gives a quarter circle of radius 2 about
    // (0, 2, 0).
    CurvePtr tangent(factory->MakeTangentArcCurve(CPos3D(0, 0, 0), CVec3D(1, 0, 0), CPos3D(2, 2, 0)));
    ASSERT_TRUE(tangent);
    EXPECT_NEAR(tangent->GetStartTangent().x(), 1, 1e-9);
    EXPECT_NEAR(tangent->GetEndPoint().DistanceTo(CPos3D(2, 2, 0)), 0, 1e-9);

    BodyPtr wire(kernel->MakeWireFromCurve({line.get(), arc.get(), spline.get()}, -1));
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->GetKind(), IBody::kWire);
    EXPECT_EQ(wire->GetNumEdges(), 3);
    // Three edges in a row share their joints, which leaves four vertices; unshared ends would
    // make six.
    EXPECT_EQ(wire->GetNumVertices(), 4);

    CurvePtr apart(factory->MakeLineCurve(CPos3D(10, 0, 0), CPos3D(11, 0, 0)));
    // The line ends at x = 1 and the next curve begins at x = 10. A gap gives no body instead of a
    // wire in two parts.
    EXPECT_EQ(kernel->MakeWireFromCurve({line.get(), apart.get()}, -1), nullptr);
    // Two equal points have no direction, so no curve is made.
    EXPECT_EQ(factory->MakeLineCurve(CPos3D(1, 1, 1), CPos3D(1, 1, 1)), nullptr);
}

TEST_F(BodyMakerTest, SegmentedCircleAndEllipse)
{
    CurvePtr circle(factory->MakeCircleCurve(CPos3D(0, 0, 0), 2));
    ASSERT_TRUE(circle);
    EXPECT_TRUE(circle->IsClosed());
    std::vector<ICurve*> pieces;
    ASSERT_TRUE(factory->SplitIntoSegments(circle.get(), pieces, 8));
    ASSERT_EQ(pieces.size(), 8u);
    BodyPtr octagon(kernel->MakeWireFromCurve(pieces, -1));
    // The pieces are the caller's and go back to the factory. The wire is checked after that, so
    // it must not depend on them.
    for (ICurve* c : pieces)
        factory->ReleaseCurve(c);
    ASSERT_TRUE(octagon);
    EXPECT_EQ(octagon->GetNumEdges(), 8);

    BodyPtr round(kernel->MakeWireFromCurve({circle.get()}, -1));
    ASSERT_TRUE(round);
    // A closed curve given whole becomes one edge, in contrast to the eight above.
    EXPECT_EQ(round->GetNumEdges(), 1);

    // Major half axis 2 along y, ratio 0.5: half axes 1 along x and 2 along y.
    CurvePtr ellipse(factory->MakeEllipseCurve(CPos3D(0, 0, 0), CVec3D(0, 2, 0), 0.5));
    ASSERT_TRUE(ellipse);
    BodyPtr ring(kernel->MakeWireFromCurve({ellipse.get()}, -1));
    ASSERT_TRUE(ring);
    ExpectBox(ring.get(), CPos3D(-1, -2, 0), CPos3D(1, 2, 0), 1e-6);
}

TEST_F(BodyMakerTest, CoverThickenAndSweep)
{
    BodyPtr rectangle(kernel->MakeRectangle(2, 3, -1));
    ASSERT_TRUE(rectangle);
    // IDs are set before covering so that the checks below can tell the kept edges from the new
    // face, which has no ID yet.
    StampIDs(rectangle.get(), 100);
    const std::vector<id::ID> edgeIDs = EdgeIDs(rectangle.get());
    // Covering changes the body in place: the same pointer is a wire before and a sheet after.
    ASSERT_TRUE(kernel->CoverWire(rectangle.get(), -1));
    EXPECT_EQ(rectangle->GetKind(), IBody::kSheet);
    EXPECT_NEAR(rectangle->GetArea(), 6.0, 1e-9);
    EXPECT_EQ(EdgeIDs(rectangle.get()), edgeIDs) << "covering keeps the wire's edges";
    EXPECT_EQ(FaceIDs(rectangle.get()), std::vector<id::ID>{id::invalidID});

    // A sweep returns a new body and leaves the profile as it was, so the same sheet serves for
    // the second sweep and the thickening. Area 6 over a length of 5 gives 30.
    BodyPtr prism(kernel->SweepAlongVector(rectangle.get(), CVec3D(0, 0, 5), 0.0, 0, nullptr, 0, -1));
    ASSERT_TRUE(prism);
    EXPECT_NEAR(prism->GetVolume(), 30.0, 1e-9);
    BodyPtr drafted(kernel->SweepAlongVector(rectangle.get(), CVec3D(0, 0, 5), 0.1, 0, nullptr, 0, -1));
    ASSERT_TRUE(drafted);
    EXPECT_GT(drafted->GetVolume(), 30.0) << "a positive draft leans the sides out";

    // Comes last because it turns the sheet itself into a solid. The volume 6 * 0.5 = 3 shows that
    // 0.5 is the whole thickness, not the amount on each side.
    ASSERT_TRUE(kernel->ThickenSheet(rectangle.get(), 0.5, false, -1));
    EXPECT_EQ(rectangle->GetKind(), IBody::kSolid);
    EXPECT_NEAR(rectangle->GetVolume(), 3.0, 1e-6);
    EXPECT_FALSE(kernel->CoverWire(rectangle.get(), -1)) << "a solid is no wire";
}

TEST_F(BodyMakerTest, PolylineCrossSectionSweep)
{
    CurvePtr a(factory->MakeLineCurve(CPos3D(0, 0, 0), CPos3D(10, 0, 0)));
    BodyPtr path(kernel->MakeWireFromCurve({a.get()}, -1));
    ASSERT_TRUE(path);
    // The fifth argument picks the section: 1 here for a round one, 2 for the rectangular bar and
    // 0 for the flat strip, which otherwise has the same arguments as the rod. The width 1 is the
    // rod's diameter, so its volume is pi * 0.25 * 10.
    BodyPtr rod(kernel->SweepPolylineCrossSection(path.get(), 1.0, 0.0, 0, 1, 0, 0, -1));
    ASSERT_TRUE(rod);
    EXPECT_EQ(rod->GetKind(), IBody::kSolid);
    EXPECT_LT(RelativeError(rod->GetVolume(), kPi * 0.25 * 10), 1e-6);

    BodyPtr bar(kernel->SweepPolylineCrossSection(path.get(), 1.0, 2.0, 0, 2, 0, 0, -1));
    ASSERT_TRUE(bar);
    // Section 1 by 2 along a path of 10 gives 20.
    EXPECT_NEAR(bar->GetVolume(), 20.0, 1e-6);

    BodyPtr strip(kernel->SweepPolylineCrossSection(path.get(), 1.0, 0.0, 0, 0, 0, 0, -1));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->GetKind(), IBody::kSheet);
    EXPECT_NEAR(strip->GetArea(), 10.0, 1e-6);
}

TEST_F(BodyMakerTest, SweepAlongABentPath)
{
    CurvePtr a(factory->MakeLineCurve(CPos3D(0, 0, 0), CPos3D(5, 0, 0)));
    CurvePtr b(factory->MakeLineCurve(CPos3D(5, 0, 0), CPos3D(5, 5, 0)));
    BodyPtr path(kernel->MakeWireFromCurve({a.get(), b.get()}, -1));
    CurvePtr circle(factory->MakeCircleCurve(CPos3D(0, 0, 0), 0.5));
    BodyPtr profile(kernel->MakeWireFromCurve({circle.get()}, -1));
    ASSERT_TRUE(path && profile);
    // The profile is covered so that the sweep has a face to carry along and can give a solid.
    ASSERT_TRUE(kernel->CoverWire(profile.get(), -1));
    // The circle lies in XY; turn it to face along the path's start (+x).
    CTransf3D turn = CTransf3D::rotate_transf(kPi / 2, CVec3D(0, 1, 0));
    ASSERT_TRUE(kernel->TransformBody(profile.get(), turn, -1));
    BodyPtr pipe(kernel->SweepAlongPath(profile.get(), path.get(), 0.0, 2, nullptr, 0, -1));
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->GetKind(), IBody::kSolid);
    // The path is 10 long, so the ideal volume is pi * 0.25 * 10, about 7.85. The factor 0.9
    // leaves room for the way the corner is formed.
    EXPECT_GT(pipe->GetVolume(), 0.9 * kPi * 0.25 * 10);
    EXPECT_EQ(kernel->SweepAlongPathWithTwist(profile.get(), path.get(), 0.5, nullptr, 0, -1), nullptr)
        << "a twist needs a path without sharp corners";
}

TEST_F(BodyMakerTest, SweepAroundAnAxis)
{
    // A 1 x 1 square from x = 1 to 2 in the XZ plane, turned about z: a ring.
    BodyPtr square(kernel->MakeRectangle(1, 1, -1));
    ASSERT_TRUE(kernel->CoverWire(square.get(), -1));
    // The square starts at x and y from 0 to 1. A quarter turn about x stands it up along z, and
    // the shift takes it to x from 1 to 2. Turning about x and moving along x may be done in
    // either order.
    CTransf3D place = CTransf3D::translate_transf(CVec3D(1, 0, 0)) *
                      CTransf3D::rotate_transf(kPi / 2, CVec3D(1, 0, 0));
    ASSERT_TRUE(kernel->TransformBody(square.get(), place, -1));
    BodyPtr ring(kernel->SweepAroundAxis(square.get(), CPos3D(0, 0, 0), CVec3D(0, 0, 1), 2 * kPi, 0.0, 0, 0, nullptr,
                                         0, -1));
    ASSERT_TRUE(ring);
    // Outer radius 2, inner radius 1 and height 1: pi * (4 - 1) * 1.
    EXPECT_LT(RelativeError(ring->GetVolume(), kPi * (4 - 1)), 1e-6);
    // A negative angle turns the other way, and the volume must still come out positive: half of
    // the full ring, 3 * pi / 2.
    BodyPtr half(kernel->SweepAroundAxis(square.get(), CPos3D(0, 0, 0), CVec3D(0, 0, 1), -kPi, 0.0, 0, 0, nullptr,
                                         0, -1));
    ASSERT_TRUE(half);
    EXPECT_LT(RelativeError(half->GetVolume(), kPi * 3 / 2), 1e-6);
}
