// Wire bonds: growing, closing, splitting, removing points, validity and
// copying between meshes.
#include <gtest/gtest.h>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_wire_bond.h"

namespace {

// A mesh with four zigzag points, (0,0), (1,1), (2,0) and (3,1), and an empty wire. The mesh is
// declared first so that the wire, which refers to its points, is released before it.
struct Wire {
    Wire() : mesh(L"w", -1), wire(new bsm_wire_bond(L"w"))
    {
        mesh.SetBoundingBox(-5, -5, -5, 5, 5, 5);
        for (int i = 0; i < 4; ++i)
            p[i] = mesh.IssuePoint(i, i % 2, 0, true, false);
    }
    bsm_mesh mesh;
    bsm::refptr<bsm_wire_bond> wire;
    bsm_point* p[4];
};

TEST(WireBond, GrowsClosesAndThenRefusesMore)
{
    Wire w;
    ASSERT_TRUE(w.wire->SetStartPoint(w.p[0]));
    EXPECT_FALSE(w.wire->SetStartPoint(w.p[1]));
    EXPECT_FALSE(w.wire->AddPoint(w.p[0])) << "the start point itself";
    ASSERT_TRUE(w.wire->AddPoint(w.p[1]));
    ASSERT_TRUE(w.wire->AddPoint(w.p[2]));
    EXPECT_FALSE(w.wire->IsClosed());
    // The start point was refused while the wire had no segment. After two segments the same point
    // is accepted and closes the loop, and from then on the wire takes no more.
    ASSERT_TRUE(w.wire->AddPoint(w.p[0]));
    EXPECT_TRUE(w.wire->IsClosed());
    EXPECT_FALSE(w.wire->AddPoint(w.p[3]));
    EXPECT_TRUE(w.wire->IsValid());
}

TEST(WireBond, SplitsAndRemovesPoints)
{
    Wire w;
    w.wire->SetStartPoint(w.p[0]);
    w.wire->AddPoint(w.p[2]);
    EXPECT_FALSE(w.wire->InsertPoint(w.p[1], w.p[2])) << "no segment begins at the last point";
    // The second argument names the point where the segment to split begins: p0-p2 becomes p0-p1
    // and p1-p2.
    ASSERT_TRUE(w.wire->InsertPoint(w.p[1], w.p[0]));
    ASSERT_EQ(w.wire->segments.size(), 2u);
    EXPECT_EQ(w.wire->segments.front()->To, w.p[1]);
    // Removing the inner point joins the two segments again.
    ASSERT_TRUE(w.wire->RemovePoint(w.p[1]));
    ASSERT_EQ(w.wire->segments.size(), 1u);
    EXPECT_EQ(w.wire->FirstPoint(), w.p[0]);
    EXPECT_EQ(w.wire->LastPoint(), w.p[2]);
    EXPECT_FALSE(w.wire->RemovePoint(w.p[3])) << "not on the wire";
    // Removing the first point of a one-segment wire leaves the last one as start.
    ASSERT_TRUE(w.wire->RemovePoint(w.p[0]));
    EXPECT_TRUE(w.wire->segments.empty());
    EXPECT_EQ(w.wire->FirstPoint(), w.p[2]);
    double b[6];
    EXPECT_FALSE(w.wire->GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5])) << "a start point alone has no box";
}

TEST(WireBond, ValidityNeedsLongEnoughMeetingSegments)
{
    Wire w;
    bsm_point* near = w.mesh.IssuePoint(0, 0, 1e-9, true, true);
    // Segments are put in the list directly, past the checks of AddPoint, so that IsValid meets
    // broken wires. The near point is forced to be a separate one, 1e-9 above p0.
    w.wire->segments.emplace_back(w.wire->NewLineSeg(w.p[0], near));
    EXPECT_FALSE(w.wire->IsValid()) << "shorter than MinD";
    w.wire->segments.clear();
    w.wire->segments.emplace_back(w.wire->NewLineSeg(w.p[0], w.p[1]));
    // The first segment ends at p1 and this one starts at p2, so they don't meet.
    w.wire->segments.emplace_back(w.wire->NewLineSeg(w.p[2], w.p[3]));
    EXPECT_FALSE(w.wire->IsValid()) << "a gap";
    w.wire->segments.clear();
    EXPECT_TRUE(w.wire->IsValid());
}

TEST(WireBond, CopiedWithAnOffsetReusingPoints)
{
    Wire source;
    source.wire->SetStartPoint(source.p[0]);
    source.wire->AddPoint(source.p[1]);
    source.wire->AddPoint(source.p[2]);
    bsm_mesh target(L"t", -1);
    target.SetBoundingBox(-5, -5, -5, 5, 5, 5);
    bsm_point* existing = target.IssuePoint(1, 0, 0, true, false); // where the first point lands
    bsm::refptr<bsm_wire_bond> copy(new bsm_wire_bond(L"c"));
    // The offset moves the source points one unit along x: p0 lands on (1,0,0), where the target
    // already has a point to reuse, and p2 goes from x = 2 to 3.
    ASSERT_TRUE(copy->CopyFrom(&target, source.wire.get(), bsm_vec(1, 0, 0), true));
    ASSERT_EQ(copy->segments.size(), 2u);
    EXPECT_EQ(copy->FirstPoint(), existing);
    EXPECT_DOUBLE_EQ(copy->LastPoint()->x(), 3.0);
    EXPECT_TRUE(copy->IsValid());
}

} // namespace
