/*
 * Checks the orderings that let intersection and break-point records be sorted or kept in a set,
 * then the normals, sizes and boxes that facets and edges compute. The record tests share eight
 * vertices with fixed hash values, so the deciding sums can be worked out by hand. Records naming
 * the same entities must compare false both ways, and different records whose hashes tie must
 * throw cmu_text_error. The facet tests build small meshes and move points between calls, because
 * some results are kept until cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrOrdering.h"
#include "SdrTestSupport.h"
#include "threadlib/cmu_text_error.h"

namespace {

struct Vertices {
    SdrVertex v[8] = {SdrVertex(0, 0, 0, 1), SdrVertex(1, 0, 0, 2), SdrVertex(0, 1, 0, 3), SdrVertex(1, 1, 0, 4),
                      SdrVertex(2, 0, 0, 5), SdrVertex(2, 1, 0, 6), SdrVertex(3, 0, 0, 7), SdrVertex(3, 1, 0, 8)};
    Vertices()
    {
        // Sets the hashes to 100, 107, ... 149, all distinct, so a tie arises only where a test
        // sets one up.
        for (int i = 0; i < 8; ++i)
            v[i].hash_value = 100 + 7 * i;
    }
};

SdrPieRecord Pie(SdrVertex* p, SdrVertex* a, SdrVertex* b, SdrVertex* c)
{
    SdrPieRecord r;
    r.point = p;
    r.vertex0 = a;
    r.vertex1 = b;
    r.vertex2 = c;
    return r;
}

// One edge fills vertex1/vertex2 and the other from/to; an order must give the same answer if the
// pairs trade places or either is reversed.
SdrEeiRecord Eei(SdrVertex* a0, SdrVertex* a1, SdrVertex* b0, SdrVertex* b1)
{
    SdrEeiRecord r;
    r.vertex1 = a0;
    r.vertex2 = a1;
    r.from = b0;
    r.to = b1;
    return r;
}

TEST(SdrOrdering, SameEntitiesCompareEqualWhateverTheirOrder)
{
    Vertices s;
    SdrVertex* v = s.v;
    SdrPieRecord a = Pie(&v[0], &v[1], &v[2], &v[3]);
    SdrPieRecord b = Pie(&v[0], &v[3], &v[1], &v[2]);
    EXPECT_FALSE(ComparePtInElem(a, b));
    EXPECT_FALSE(ComparePtInElem(b, a));
    SdrPieRecord c = Pie(&v[4], &v[1], &v[2], &v[3]);
    // Exactly one direction may be true: the hash sums are 442 for a and 470 for c.
    EXPECT_NE(ComparePtInElem(a, c), ComparePtInElem(c, a));

    // Two edge-edge records naming the same edges, each reversed and swapped.
    SdrEeiRecord e1 = Eei(&v[0], &v[1], &v[2], &v[3]);
    SdrEeiRecord e2 = Eei(&v[3], &v[2], &v[1], &v[0]);
    EXPECT_FALSE(CompareEdgeEdgeIntersection(e1, e2));
    EXPECT_FALSE(CompareEdgeEdgeIntersection(e2, e1));

    EdgeBreakPtData b1{&v[0], &v[1], &v[5]}, b2{&v[1], &v[0], &v[5]}, b3{&v[0], &v[1], &v[6]};
    EXPECT_FALSE(CompareEdgeBreakPtData(b1, b2));
    EXPECT_TRUE(CompareEdgeBreakPtData(b1, b3) != CompareEdgeBreakPtData(b3, b1));

    // A set keyed by the order holds each intersection once.
    std::set<SdrEeiRecord, SdrEeiLess> set{e1, e2, Eei(&v[4], &v[5], &v[6], &v[7])};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SdrOrdering, KeyedRecordsOrderByKeyAfterTheHashSum)
{
    Vertices s;
    SdrVertex* v = s.v;
    SdrKeyedEeiRecord a{Eei(&v[0], &v[1], &v[2], &v[3]), 5};
    SdrKeyedEeiRecord b{Eei(&v[0], &v[1], &v[2], &v[3]), 9};
    EXPECT_TRUE(CompareKeyedEdgeEdgeIntersection(a, b));
    EXPECT_FALSE(CompareKeyedEdgeEdgeIntersection(b, a));
    // A larger hash sum comes after, whatever the key.
    SdrKeyedEeiRecord c{Eei(&v[4], &v[5], &v[6], &v[7]), 0};
    // The sums are 442 for b and 554 for c, so b comes first although its key 9 is above c's 0.
    EXPECT_TRUE(CompareKeyedEdgeEdgeIntersection(b, c));
}

TEST(SdrOrdering, HashSumsWrap)
{
    Vertices s;
    SdrVertex* v = s.v;
    // 0x7fffffff x 4 wraps to a small unsigned sum.
    for (int i = 4; i < 8; ++i)
        v[i].hash_value = 0x7fffffff - i;
    SdrEeiRecord big = Eei(&v[4], &v[5], &v[6], &v[7]);
    SdrEeiRecord small = Eei(&v[0], &v[1], &v[2], &v[3]);
    uint32_t wrapped = 0;
    for (int i = 4; i < 8; ++i)
        wrapped += static_cast<uint32_t>(v[i].hash_value);
    uint32_t plain = 0;
    for (int i = 0; i < 4; ++i)
        plain += static_cast<uint32_t>(v[i].hash_value);
    // Modulo 2^32 the big sum is 4294967270 against 442, so false is expected. Read as signed it
    // would be -26 and the order would flip.
    EXPECT_EQ(CompareEdgeEdgeIntersection(big, small), wrapped < plain);
}

TEST(SdrOrdering, FullTieOfDifferentRecordsIsADefect)
{
    Vertices s;
    SdrVertex* v = s.v;
    // Both records now sum to 442 with equal hashes throughout, so only the pointers tell them
    // apart. Returning false both ways would make a set drop one as a duplicate.
    v[4].hash_value = v[0].hash_value; // two different points with one hash value
    EXPECT_THROW(ComparePtInElem(Pie(&v[0], &v[1], &v[2], &v[3]), Pie(&v[4], &v[1], &v[2], &v[3])), cmu_text_error);
    EXPECT_THROW(CompareEdgeEdgeIntersection(Eei(&v[0], &v[1], &v[2], &v[3]), Eei(&v[4], &v[1], &v[2], &v[3])),
                 cmu_text_error);
    EdgeBreakPtData a{&v[1], &v[2], &v[0]}, b{&v[1], &v[2], &v[4]};
    EXPECT_THROW(CompareEdgeBreakPtData(a, b), cmu_text_error);
}

TEST(SdrOrdering, FiveHashSets)
{
    // Starts true so that the call is seen to clear it, even for two equal sets.
    bool tie = true;
    const uint32_t a[5] = {1, 2, 3, 4, 5}, b[5] = {5, 4, 3, 2, 1}, c[5] = {1, 2, 3, 4, 6};
    EXPECT_FALSE(CompareFiveHashSets(a, b, tie));
    EXPECT_FALSE(tie);
    EXPECT_TRUE(CompareFiveHashSets(a, c, tie));
    const uint32_t d[5] = {1, 2, 3, 4, 5}, e[5] = {0, 2, 3, 5, 5};
    // Equal sums: the largest values tie, then the next largest decides.
    EXPECT_FALSE(CompareFiveHashSets(d, e, tie));
    // Sorted down, d is 5,4,3,2,1 and e is 5,5,3,2,0. At equal sums the larger value comes first,
    // the reverse of the sums themselves, where 15 precedes 16.
    EXPECT_TRUE(CompareFiveHashSets(e, d, tie));
}

class SdrFacetOps : public ::testing::Test {};

TEST_F(SdrFacetOps, NormalPlanarityAreaAndPerimeter)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 2, 2, 1);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 2, 2, 0.5);
    SdrFacet* f = g.facet;
    bsm_vec n = f->ComputeNormal();
    EXPECT_NEAR(std::fabs(n.z()), 1.0, 1e-12);
    // The normal may point either way, so the offset is checked against its sign: +0.5 or -0.5.
    EXPECT_NEAR(f->GetPlaneOffset(), 0.5 * n.z(), 1e-12);
    f->ComputeBoundingBox();
    EXPECT_TRUE(f->IsPlanar(1e-9));
    f->ComputeAreaAndEdgeLength();
    EXPECT_NEAR(f->mAreaSum, 4.0, 1e-12);
    EXPECT_NEAR(f->mPerimeter, 8.0, 1e-12); // boundary edges only
    EXPECT_NEAR(f->mShape[0], 64.0 / 16.0, 1e-12);

    // Lift one interior point: the facet is no longer planar.
    mesh.MovePoint(g.At(1, 1), 1, 1, 0.7, true);
    f->ComputeBoundingBox();
    EXPECT_FALSE(f->IsPlanar(1e-6));
}

TEST_F(SdrFacetOps, NormalOfADegenerateFirstCornerUsesTheOtherEdge)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 3, 3, 0);
    auto* a = SdrAsVertex(mesh.IssuePoint(0, 0, 0, true, false));
    auto* b = SdrAsVertex(mesh.IssuePoint(1, 0, 0, true, false));
    // Nearly in line with a and b: the cross product of a-b and b-c is only (0, 0, 1e-4), yet the
    // normal must come out at unit length.
    auto* c = SdrAsVertex(mesh.IssuePoint(2, 1e-4, 0, true, false));
    SdrFacet* f = SdrAsFacet(mesh.IssueFacet(2, L"f", 0, -1));
    mesh.IssueTriangle(a, b, c, f);
    bsm_vec n = f->ComputeNormal();
    EXPECT_TRUE(SdrIsUnitVector(n));
    EXPECT_NEAR(n.z(), 1.0, 1e-9);
}

TEST_F(SdrFacetOps, EdgeBoxIsKeptWhileLegal)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 2, 2, 0);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 1, 1);
    SdrEdge* e = mesh.FindEdge(g.At(0, 0), g.At(1, 0));
    e->ComputeBox();
    CBox3D before = e->mBox;
    mesh.MovePoint(g.At(1, 0), 1.5, 0, 0, true);
    e->ComputeBox();
    // Moving an end point does not refresh a legal box, so code that needs the new extent must
    // clear it before ComputeBox, as below.
    EXPECT_EQ(e->mBox, before);
    e->mBox.Clear();
    e->ComputeBox();
    EXPECT_DOUBLE_EQ(e->mBox.Max().x(), 1.5);
}

} // namespace
