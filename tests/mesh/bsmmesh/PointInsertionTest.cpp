// Point insertion into a real mesh: in a triangle, on an inner or a boundary
// edge, at a vertex; refusals; master/slave pairs split together; refinement
// points inserted from the mesh's list.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "MesherSupport.h"

namespace {

using meshtest::Area;
using meshtest::Meshed;
using meshtest::Rect;

// Scans the elements in mesh order and returns the first triangle that holds p, or nullptr if none
// does. For a point on a shared edge or corner several triangles qualify, and the order of the
// mesh decides which one is returned. Elements that are not triangles are skipped, which also
// makes the cast valid.
bsm_element* ElementAt(bsm_mesh& mesh, const bsm_pos& p)
{
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        if (e->IsTriangle()) {
            auto* t = static_cast<bsm_triangle*>(e);
            const int where = PointInTriangle(t->P[0], t->P[1], t->P[2], &p, false);
            if (where != 0 && where != 2) // inside, on a side or at a corner
                return e;
        }
    return nullptr;
}

struct InsertCase {
    const char* name;
    bsm_pos position;
    int newPoints;   // 1, or 0 when the answer is an existing vertex
    int newElements; // the growth of the element count
};

class PointInsertion : public testing::TestWithParam<InsertCase> {};

// Each case starts from a freshly meshed 4 by 4 square, so the expected growth does not depend on
// the other cases.
TEST_P(PointInsertion, SplitsTheElementsAndKeepsTheMeshSound)
{
    const InsertCase& c = GetParam();
    auto mesh = Meshed({Rect(0, 0, 4, 4)});
    size_t points = mesh->point_list.size(), elements = mesh->element_list.size();
    bsm_element* e = ElementAt(*mesh, c.position);
    ASSERT_NE(e, nullptr);
    bsm_point* p = mesh->InsertPoint(c.position, e, true, nullptr);
    ASSERT_NE(p, nullptr);
    // An existing vertex may be the answer, so the returned point has to lie within MinD of the
    // position and need not match it exactly.
    EXPECT_LT(p->SqrDistanceTo(c.position), bsm::MinDSqr);
    EXPECT_EQ(mesh->point_list.size(), points + static_cast<size_t>(c.newPoints));
    // A point inside turns one triangle into three (+2), one on the diagonal turns two into four
    // (+2), and one on the boundary turns one into two (+1). At a vertex, or within MinD of it,
    // nothing is added.
    EXPECT_EQ(mesh->element_list.size(), elements + static_cast<size_t>(c.newElements));
    // Splitting only divides the square, so the area stays 4 * 4 = 16; an overlap or a gap would
    // change the sum.
    EXPECT_NEAR(Area(*mesh), 16.0, 1e-12);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));
}

INSTANTIATE_TEST_SUITE_P(Positions, PointInsertion,
                         testing::Values(InsertCase{"Inside", {1, 0.5, 0}, 1, 2},
                                         InsertCase{"OnTheDiagonal", {2, 2, 0}, 1, 2},
                                         InsertCase{"OnTheBoundary", {1.5, 0, 0}, 1, 1},
                                         InsertCase{"AtAVertex", {4, 4, 0}, 0, 0},
                                         InsertCase{"WithinMinDOfAVertex", {4, 4 - 1e-9, 0}, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PointInsertionRefusals, RefusedPointsLeaveTheMeshUntouchedWithAnError)
{
    auto mesh = Meshed({Rect(0, 0, 4, 4)});
    size_t elements = mesh->element_list.size();
    bsm_element* e = ElementAt(*mesh, bsm_pos(1, 0.5, 0));
    // Outside the given triangle.
    EXPECT_EQ(mesh->InsertPoint(bsm_pos(9, 9, 0), e, false, nullptr), nullptr);
    // Closer to a vertex than the manufacturing tolerance but not within MinD.
    bsm::ManufTolSqr = 1e-6;
    // The tolerance is compared as a square: the point is at a squared distance of 2e-8 from the
    // corner (0, 0), below the 1e-6 set above, while 1e-4 in each direction is still well outside
    // MinD.
    EXPECT_EQ(mesh->InsertPoint(bsm_pos(1e-4, 1e-4, 0), ElementAt(*mesh, bsm_pos(1e-4, 1e-4, 0)), false, nullptr),
              nullptr);
    EXPECT_EQ(mesh->element_list.size(), elements);
    // Each of the two refusals must leave an error of its own.
    EXPECT_GE(mesh->error_list.size(), 2u);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 0));
}

TEST(PointInsertionRefusals, ALockedSegmentIsNotSplit)
{
    auto mesh = Meshed({Rect(0, 0, 4, 4)});
    bsm_lineseg* s = mesh->FindLineSeg(meshtest::PointAt(*mesh, {0, 0, 0}), meshtest::PointAt(*mesh, {4, 0, 0}), false);
    ASSERT_NE(s, nullptr);
    // The mark on the segment is what makes the insertion refuse; (2, 0, 0) is otherwise an
    // ordinary point in the middle of a boundary edge.
    s->preserved_b = 1;
    EXPECT_EQ(mesh->InsertPointOnLineSeg(bsm_pos(2, 0, 0), s, false, nullptr), nullptr);
    EXPECT_EQ(meshtest::PointAt(*mesh, {2, 0, 0}), nullptr);
}

// A point on two edges where one broken edge belongs only to a rectangle:
// no new segment runs along it, and the insertion gives back everything it
// issued (the point and the two new triangles).
TEST(PointInsertionRefusals, AnUnsplittableEdgeLeavesTheMeshAsItWas)
{
    bsm_mesh mesh(L"cut", -1);
    auto point = [&](double x, double y) { return mesh.IssuePoint(x, y, 0, false, true); };
    bsm_point *a = point(0, 0), *b = point(2, 0), *c = point(1, 1);
    // The rectangle's side from a to x runs from 0 to 4 along y = 0 and covers the triangle's edge
    // from a to b, which ends at 2. The two edges share no segment, but (1, 0, 0) lies on both.
    bsm_point *x = point(4, 0), *y = point(4, -1), *z = point(0, -1);
    ASSERT_NE(mesh.IssueTriangle(a, b, c, nullptr), nullptr);
    ASSERT_NE(mesh.IssueRectangle(a, z, y, x, nullptr), nullptr);
    bsm_lineseg* s = mesh.FindLineSeg(a, b, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(mesh.InsertMultipleEdgePoint(bsm_pos(1, 0, 0), s, false, nullptr), nullptr);
    // Six points and two elements are exactly what was issued above, so nothing of the failed
    // attempt remains.
    EXPECT_EQ(mesh.point_list.size(), 6u);
    EXPECT_EQ(mesh.element_list.size(), 2u);
    EXPECT_EQ(meshtest::PointAt(mesh, {1, 0, 0}), nullptr);
}

TEST(MasterSlavePairs, ASplitOfTheMasterSplitsTheSlaveAtTheSameFraction)
{
    auto mesh = Meshed({Rect(0, 0, 4, 4), Rect(10, 0, 18, 4)});
    bsm_point *m1 = meshtest::PointAt(*mesh, {0, 0, 0}), *m2 = meshtest::PointAt(*mesh, {4, 0, 0});
    bsm_point *s1 = meshtest::PointAt(*mesh, {10, 0, 0}), *s2 = meshtest::PointAt(*mesh, {18, 0, 0});
    bsm_lineseg master(m1, m2), slave(s1, s2);
    // The pair is entered in both directions, with 0 and 1 as the last argument, so that it can be
    // looked up from either segment.
    mesh->master_slave_pairs.Insert(new master_slave_pair(&master, &slave, 0));
    mesh->master_slave_pairs.Insert(new master_slave_pair(&slave, &master, 1));

    bsm_lineseg* seg = mesh->FindLineSeg(m1, m2, false);
    // The position is a quarter of the way along the master, which is 4 long. The slave runs from
    // x = 10 to 18, so its split belongs at 10 + 8 / 4 = 12.
    bsm_point* a = mesh->InsertPointOnLineSeg(bsm_pos(1, 0, 0), seg, true, nullptr);
    ASSERT_NE(a, nullptr);
    bsm_point* b = meshtest::PointAt(*mesh, {12, 0, 0});
    ASSERT_NE(b, nullptr) << "the slave was not split at a quarter";
    // The old pair is gone; the halves are paired both ways.
    EXPECT_EQ(mesh->FindMasterSlavePair(m1, m2), nullptr);
    // Each row holds one half of the master and its counterpart: m1 to a goes with s1 to b, and a
    // to m2 with b to s2.
    for (auto [p, q, r, s] : {std::array{m1, a, s1, b}, std::array{a, m2, b, s2}}) {
        master_slave_pair* pair = mesh->FindMasterSlavePair(p, q);
        ASSERT_NE(pair, nullptr);
        EXPECT_TRUE(pair->GetSecond()->JoinsPoints(r, s));
        EXPECT_NE(mesh->FindMasterSlavePair(r, s), nullptr);
    }
    bsm_pos image;
    // The image is looked for at the same fraction of the slave. A quarter gives x = 12, where the
    // split left a point; three quarters would give x = 16, where nothing was inserted, and the
    // answer is false.
    EXPECT_TRUE(mesh->HasMatchingPoint(bsm_pos(1, 0, 0), &master, image, &slave, false));
    EXPECT_NEAR(image.x(), 12, 1e-12);
    EXPECT_FALSE(mesh->HasMatchingPoint(bsm_pos(3, 0, 0), &master, image, &slave, false));
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));
    // The second rectangle is 8 by 4 and adds 32 to the 16 of the first; splitting both sides
    // changes neither.
    EXPECT_NEAR(Area(*mesh), 16 + 32, 1e-12);
}

TEST(RefinementPoints, PendingPointsAreInsertedAndTheListEmptied)
{
    auto mesh = Meshed({Rect(0, 0, 4, 4)});
    EXPECT_TRUE(mesh->AddRefinePoint(bsm_pos(1, 1, 0)));
    EXPECT_TRUE(mesh->AddRefinePoint(bsm_pos(3, 2, 0)));
    // AddRefinePoint just queues the positions. They become mesh points in InsertRefinePoints,
    // which also empties the list.
    EXPECT_EQ(mesh->refine_list.size(), 2u);
    std::vector<bsm::refptr<bsm_point>> inserted;
    EXPECT_TRUE(mesh->InsertRefinePoints(inserted, -1));
    EXPECT_TRUE(mesh->refine_list.empty());
    EXPECT_NE(meshtest::PointAt(*mesh, {1, 1, 0}), nullptr);
    EXPECT_NE(meshtest::PointAt(*mesh, {3, 2, 0}), nullptr);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));
}

TEST(RefinementPoints, ARightTriangleIsRefinedAtTheMiddleOfItsLongestEdge)
{
    auto mesh = Meshed({{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}});
    // The outline is itself a triangle and is meshed as a single element, so the first element is
    // known to be the one with the corners given above.
    ASSERT_EQ(mesh->element_list.size(), 1u);
    auto* t = static_cast<bsm_triangle*>(mesh->FirstElement());
    // The longest edge joins (4, 0) and (0, 3) and has length 5; its middle is (2, 1.5).
    bsm_pos c = mesh->ComputeRefinePoint(t);
    EXPECT_NEAR(c.x(), 2, 1e-12);
    EXPECT_NEAR(c.y(), 1.5, 1e-12);
}

} // namespace
