// Delaunay cavity insertion into real model meshes: inside a facet, on an
// edge between two facets, test runs, the change guard and the sphere cache.
#include <gtest/gtest.h>

#include <cmath>

#include "../ProcessStateReset.h"
#include "SdrMesh/SdrDelaunayInserter.h"
#include "SdrTestSupport.h"
#include "bsmmesh/bsm_basic.h"
#include "threadlib/cmu_text_error.h"

namespace {

using sdrtest::Grid;
using sdrtest::Area;
using sdrtest::GridMesh;
using sdrtest::MakeGrid;

SdrTriangle* TriangleAt(SdrMesh& mesh, const bsm_pos& p)
{
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t))
        if (t->ContainsPoint(p))
            return t;
    return nullptr;
}

// No vertex of the mesh lies strictly inside the circumcircle of a triangle
// at the vertex v.
void ExpectDelaunayAround(SdrMesh& mesh, SdrVertex* v)
{
    std::vector<bsm_element*> around;
    mesh.GetConnectedElemList(around, v);
    // Without triangles the loop below would check nothing and pass.
    EXPECT_FALSE(around.empty());
    for (bsm_element* e : around) {
        SdrSphere s = SdrDelaunayInserter::ComputeSphere(SdrAsTriangle(e), 1e-16);
        bsm_pos c(s.centre[0], s.centre[1], s.centre[2]);
        // The walk includes the triangle's own corners, which lie on the circle. ComputeSphere
        // enlarges radiusSqr by a factor of 1 + 1e-12, so the slack of 1e-9 is what lets them
        // through: for a squared radius of 2 the bound ends just below 2.
        for (SdrVertex* q = mesh.FirstVertex(); q; q = mesh.NextVertex(q))
            EXPECT_GE((*q - c).LengthSquared(), s.radiusSqr * (1 - 1e-9)) << "vertex " << q->id;
    }
}

TEST(DelaunayInsertion, APointInsideAFacetIsFannedFromItsCavity)
{
    GridMesh m(4, 4);
    const size_t triangles = m.mesh.element_list.size(), points = m.mesh.point_list.size();
    bsm_pos p(1.3, 1.7, 0);
    ASSERT_TRUE(m.mesh.DelaunayInsertInTriangle(p, nullptr, TriangleAt(m.mesh, p), false, false));
    EXPECT_EQ(m.mesh.point_list.size(), points + 1);
    // A cavity of k triangles around an inner point has k + 2 sides, and the fan puts one triangle
    // on each: 2 removed give 4 new ones, a gain of 2 whatever k is.
    EXPECT_EQ(m.mesh.element_list.size(), triangles + 2);
    EXPECT_NEAR(Area(m.mesh), 16.0, 1e-12);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&m.mesh, true, 1));
    ExpectDelaunayAround(m.mesh, SdrAsVertex(m.mesh.FindPointAt(1.3, 1.7, 0)));
}

TEST(DelaunayInsertion, ATestRunChangesNoTriangle)
{
    GridMesh m(2, 2);
    const size_t triangles = m.mesh.element_list.size();
    bsm_pos p(0.6, 0.3, 0);
    // The fourth argument, false in the test above, makes this a test run: it still reports
    // success, but the triangle count must not move.
    ASSERT_TRUE(m.mesh.DelaunayInsertInTriangle(p, nullptr, TriangleAt(m.mesh, p), true, false));
    EXPECT_EQ(m.mesh.element_list.size(), triangles);
}

TEST(DelaunayInsertion, OnAnEdgeBetweenTwoFacetsBothFansShareOneVertex)
{
    // A 4x2 grid whose right half is another facet.
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(-1, -1, -1, 5, 3, 1);
    Grid g = MakeGrid(mesh, 4, 2);
    auto* right = SdrAsFacet(mesh.IssueFacet(2, L"right", 0, -1));
    // Collected first and replaced afterwards, so the walk does not run over a list that is being
    // edited.
    std::vector<SdrTriangle*> moved;
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t))
        if (t->Centroid().x() > 2)
            moved.push_back(t);
    for (SdrTriangle* t : moved) {
        // Read before the triangle is removed; reusing the corners in the same order keeps its
        // orientation.
        SdrVertex* v[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
        mesh.UnissueTriangle(t);
        mesh.IssueTriangle(v[0], v[1], v[2], right);
    }
    SdrEdge* shared = mesh.FindEdge(g.At(2, 0), g.At(2, 1));
    ASSERT_NE(shared, nullptr);
    const size_t points = mesh.point_list.size();
    ASSERT_TRUE(mesh.DelaunayInsertOnEdge(bsm_pos(2, 0.5, 0), shared, false));
    EXPECT_EQ(mesh.point_list.size(), points + 1);
    auto* v = SdrAsVertex(mesh.FindPointAt(2, 0.5, 0));
    EXPECT_EQ(mesh.FindEdge(g.At(2, 0), g.At(2, 1)), nullptr);
    EXPECT_NE(mesh.FindEdge(g.At(2, 0), v), nullptr);
    EXPECT_NE(mesh.FindEdge(v, g.At(2, 1)), nullptr);
    // Comparing the two conditions checks both directions: the right facet holds exactly the
    // triangles with their centroid beyond x = 2, so neither fan may take the other side's facet.
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t))
        EXPECT_EQ(t->GetFacet() == right, t->Centroid().x() > 2) << "no triangle changed facet";
    EXPECT_NEAR(Area(mesh), 8.0, 1e-12);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
}

TEST(DelaunayInsertion, MoreThanOneChangeSinceThePredictionIsRefused)
{
    GridMesh m(2, 2);
    bsm_pos p(0.6, 0.3, 0);
    ASSERT_TRUE(SdrDelaunayInserter::PredictInsertInTriangle(&m.mesh, p, nullptr, TriangleAt(m.mesh, p), false,
                                                             false));
    // Two changes: a segment issued and removed.
    bsm_lineseg* s = m.mesh.IssueLineSeg(m.g.At(0, 0), m.g.At(2, 2));
    m.mesh.UnissueLineSeg(s);
    // The segment is gone again, yet the call must throw: what counts is the number of changes
    // since the prediction, not their net result.
    EXPECT_THROW(SdrDelaunayInserter::ImplementPredictedChanges(&m.mesh, p), cmu_text_error);
}

TEST(CircumSphere, CentreRadiusAndTheMarginOnTheSphere)
{
    SdrVertex a(0, 0, 0, id::invalidID), b(2, 0, 0, id::invalidID), c(0, 2, 0, id::invalidID);
    SdrTriangle t(&a, &b, &c, id::invalidID);
    // A right triangle with legs of 2: the centre is the midpoint of the hypotenuse, (1, 1), and
    // the squared radius is 1 + 1 = 2, returned slightly enlarged.
    SdrSphere s = SdrDelaunayInserter::ComputeSphere(&t, 1e-16);
    EXPECT_NEAR(s.centre[0], 1, 1e-14);
    EXPECT_NEAR(s.centre[1], 1, 1e-14);
    EXPECT_NEAR(s.radiusSqr, 2 * 1.000000000001, 1e-14);
    // On one line with a and b, so no circle passes through all three; a negative radiusSqr
    // reports that.
    SdrVertex e(4, 0, 0, id::invalidID);
    SdrTriangle line(&a, &b, &e, id::invalidID);
    EXPECT_LT(SdrDelaunayInserter::ComputeSphere(&line, 1e-16).radiusSqr, 0) << "collinear: no sphere";
}

TEST(CircumSphere, ACachedSphereAnswersOnlyForItsOwnTriangle)
{
    // Declared before the mesh, so the variable is set before the mesh is built and restored only
    // after it is destroyed.
    meshtest::ScopedEnv cache("UseSphereDataMap", "1");
    GridMesh m(1, 1);
    SdrTriangle* t = m.mesh.FirstTriangle();
    SdrSphere right = SdrDelaunayInserter::GetSphere(&m.mesh, t, true);
    ASSERT_EQ(m.mesh.mSphereCache.count(t), 1u);
    // A stale entry at the same address, left by a triangle removed earlier.
    SdrSphere stale = right;
    stale.centre[0] += 10;
    // The address matches, so only the id gives the entry away; the centre moved by 10 would show
    // if it were used.
    stale.elementId = t->id + 1000;
    m.mesh.mSphereCache[t] = stale;
    SdrSphere got = SdrDelaunayInserter::GetSphere(&m.mesh, t, true);
    EXPECT_DOUBLE_EQ(got.centre[0], right.centre[0]);
    // Removing the triangle forgets its sphere.
    m.mesh.UnissueTriangle(t);
    EXPECT_EQ(m.mesh.mSphereCache.count(t), 0u);
}

TEST(NormalAngle, OfFlatFoldedAndForeignPairs)
{
    SdrVertex a(0, 0, 0, 1), b(1, 0, 0, 2), c(0.5, 1, 0, 3), d(0.5, -1, 0, 4), up(0.5, 0, 1, 5);
    bsm_lineseg ab(&a, &b);
    SdrTriangle t1(&a, &b, &c, id::invalidID), t2(&b, &a, &d, id::invalidID), t3(&b, &a, &up, id::invalidID);
    // Touches a but not b, so ab is not one of its sides; -1000, which no angle can equal, reports
    // that.
    SdrTriangle other(&a, &c, &d, id::invalidID);
    // t1 runs from a to b while t2 and t3 run from b to a, as consistently oriented neighbours do.
    // The normals of t1 and t2 are both +z, giving 0 degrees; that of t3 is +y, giving 90.
    EXPECT_NEAR(SdrDelaunayInserter::NormalAngle(&ab, &t1, &t2), 0, 1e-6);
    EXPECT_NEAR(SdrDelaunayInserter::NormalAngle(&ab, &t1, &t3), 90, 1e-6);
    EXPECT_EQ(SdrDelaunayInserter::NormalAngle(&ab, &t1, &other), -1000);
}

} // namespace
