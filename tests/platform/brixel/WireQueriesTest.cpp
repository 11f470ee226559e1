// The kernel's descriptions of a wire body's wires (as a conic, as a
// polyline), its check of wire bodies, and the boundary an uncovered sheet
// leaves.
#include <cmath>
#include <numbers>

#include "KernelTestSupport.h"

using WireQueriesTest = KernelTest;

namespace {
BodyPtr WireOf(INativeKernelFactory* factory, INativeKernel* kernel, const std::vector<ICurve*>& curves)
{
    BodyPtr wire(kernel->MakeWireFromCurve(curves, -1));
    for (ICurve* c : curves)
        factory->ReleaseCurve(c);
    return wire;
}

// What the kernel answers about a wire as a conic.
struct Conic {
    CPos3D centre;
    CVec3D major;
    double ratio = 0, start = 0, end = 0;
    CUnitVector3D normal;
    int segments = -1;
    bool Query(INativeKernel* kernel, IBody* body, int index)
    {
        return kernel->GetWireConicData(body, centre, major, ratio, start, end, normal, segments, index);
    }
};
} // namespace

TEST_F(WireQueriesTest, ClosedWireOfLineArcAndSplineIsDescribedInOrder)
{
    // From the origin along x, an arc up to (4, 4), a spline back to the origin.
    BodyPtr wire = WireOf(factory, kernel,
                          {factory->MakeLineCurve(CPos3D(0, 0, 0), CPos3D(4, 0, 0)),
                           factory->MakeArcCurveThroughPoints(CPos3D(4, 0, 0), CPos3D(6, 2, 0), CPos3D(4, 4, 0)),
                           factory->MakeSplineCurve({CPos3D(4, 4, 0), CPos3D(2, 5, 0), CPos3D(0, 0, 0)})});
    ASSERT_NE(wire, nullptr);
    std::vector<CPos3D> points;
    std::vector<std::pair<int, int>> segments;
    std::vector<int> counts;
    bool closed = false;
    ASSERT_TRUE(kernel->GetWirePolylineData(wire.get(), points, segments, closed, counts, 0));
    EXPECT_TRUE(closed);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(counts, std::vector<int>(3, 0));
    // Line, arc through its middle, spline: each starts where the one before ends.
    EXPECT_EQ(segments[0], std::make_pair(0, 0));
    EXPECT_EQ(segments[1], std::make_pair(1, 1));
    EXPECT_EQ(segments[2], std::make_pair(2, 3));
    const bool reversed = points[1].x() < 1; // the wire may run the other way round
    if (!reversed) {
        EXPECT_NEAR((points[1] - CPos3D(4, 0, 0)).Length(), 0, 1e-9);
        EXPECT_NEAR((points[2] - CPos3D(6, 2, 0)).Length(), 0, 1e-6);
        EXPECT_NEAR((points[3] - CPos3D(4, 4, 0)).Length(), 0, 1e-9);
    }
    EXPECT_GT(points.size(), 6u);
    EXPECT_EQ(points.front().x(), points.back().x());
    EXPECT_EQ(points.front().y(), points.back().y());

    // No conic; no wire of index 1; a solid has none.
    EXPECT_FALSE(Conic().Query(kernel, wire.get(), 0));
    points.clear();
    EXPECT_FALSE(kernel->GetWirePolylineData(wire.get(), points, segments, closed, counts, 1));
    EXPECT_TRUE(points.empty());
    BodyPtr box(kernel->MakeBlock(1, 1, 1, -1));
    EXPECT_FALSE(kernel->GetWirePolylineData(box.get(), points, segments, closed, counts, 0));
    EXPECT_FALSE(box->FailsWireCheck());
    EXPECT_FALSE(wire->FailsWireCheck());
}

TEST_F(WireQueriesTest, ConicsAreFoundAcrossTheirEdges)
{
    // A circle of two half arcs, and an ellipse.
    BodyPtr halves = WireOf(factory, kernel,
                            {factory->MakeArcCurveThroughPoints(CPos3D(3, 0, 1), CPos3D(1, 2, 1), CPos3D(-1, 0, 1)),
                             factory->MakeArcCurveThroughPoints(CPos3D(-1, 0, 1), CPos3D(1, -2, 1), CPos3D(3, 0, 1))});
    BodyPtr ellipse = WireOf(factory, kernel, {factory->MakeEllipseCurve(CPos3D(0, 0, 0), CVec3D(0, 3, 0), 0.5)});
    ASSERT_TRUE(halves && ellipse);
    struct Case {
        IBody* body;
        CPos3D centre;
        double major;
        double ratio;
    };
    for (const Case& c : {Case{halves.get(), CPos3D(1, 0, 1), 2, 1}, Case{ellipse.get(), CPos3D(0, 0, 0), 3, 0.5}}) {
        Conic found;
        ASSERT_TRUE(found.Query(kernel, c.body, 0));
        EXPECT_NEAR((found.centre - c.centre).Length(), 0, 1e-9);
        EXPECT_NEAR(found.major.Length(), c.major, 1e-9);
        EXPECT_NEAR(found.ratio, c.ratio, 1e-9);
        EXPECT_NEAR(std::fabs(found.end - found.start), 2 * std::numbers::pi, 1e-9);
        EXPECT_NEAR(std::fabs(found.normal.z()), 1, 1e-12);
        EXPECT_EQ(found.segments, 0);
    }
    // The ellipse's major axis is along y.
    Conic found;
    ASSERT_TRUE(found.Query(kernel, ellipse.get(), 0));
    EXPECT_NEAR(std::fabs(found.major.y()), 3, 1e-9);
}

TEST_F(WireQueriesTest, UncoveringEverySheetFaceLeavesItsBoundary)
{
    BodyPtr sheet(kernel->MakeRectangle(4, 4, -1));
    ASSERT_TRUE(kernel->CoverWire(sheet.get(), -1));
    ASSERT_EQ(sheet->GetNumFaces(), 1);
    StampIDs(sheet.get(), 100);
    const auto edges = EdgeIDs(sheet.get());

    std::vector<FaceHandle> faces;
    sheet->GetFaceHandles(faces);
    ASSERT_TRUE(kernel->UncoverFaces({faces.front().get()}, -1));
    faces.clear();
    EXPECT_EQ(sheet->GetKind(), IBody::kWire);
    EXPECT_EQ(TopologyCounts(sheet.get())[1], 1) << "one wire: the outer loop";
    EXPECT_EQ(EdgeIDs(sheet.get()), edges) << "the edges keep their IDs";
    EXPECT_FALSE(sheet->FailsWireCheck());

    // Every face of a solid cannot go.
    BodyPtr box(kernel->MakeBlock(1, 1, 1, -1));
    box->GetFaceHandles(faces);
    std::vector<IFace*> all;
    for (const FaceHandle& f : faces)
        all.push_back(f.get());
    EXPECT_FALSE(kernel->UncoverFaces(all, -1));
    EXPECT_EQ(box->GetKind(), IBody::kSolid);
}

TEST_F(WireQueriesTest, PointsOnAnEdgeLineBeyondItsEndsAreOffTheEdge)
{
    // The segment from (0, 0, 0) to (4, 0, 0): a point on its line past an
    // end is near the end, not on the edge.
    BodyPtr wire = WireOf(factory, kernel, {factory->MakeLineCurve(CPos3D(0, 0, 0), CPos3D(4, 0, 0))});
    ASSERT_NE(wire, nullptr);
    std::vector<EdgeHandle> edges;
    wire->GetEdgeHandles(edges);
    ASSERT_EQ(edges.size(), 1u);
    const IEdge& edge = *edges[0];
    const struct {
        CPos3D point, closest;
        int kind;
    } cases[] = {
        {CPos3D(2, 0, 0), CPos3D(2, 0, 0), IEdge::kOnInterior},
        {CPos3D(4, 0, 0), CPos3D(4, 0, 0), IEdge::kOnEnd},
        {CPos3D(2, 3, 0), CPos3D(2, 0, 0), IEdge::kOff},
        {CPos3D(110, 0, 0), CPos3D(4, 0, 0), IEdge::kOff},
        {CPos3D(-7, 1, 0), CPos3D(0, 0, 0), IEdge::kOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point.x());
        CPos3D closest;
        ASSERT_TRUE(edge.GetClosestPoint(c.point, closest));
        EXPECT_NEAR(closest.DistanceTo(c.closest), 0, 1e-9);
        EXPECT_EQ(edge.ClassifyPoint(c.point), c.kind);
    }
}
