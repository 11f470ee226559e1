#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <gtest/gtest.h>

#include "MeshTestUtil.h"
#include "StlFixture.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"

namespace {

// Two thin triangles on the long edge p1-p2: swapping to q1-q2 enlarges the
// smallest angle.
struct ThinPair {
    bsm_mesh mesh{L"thin", -1};
    bsm_point *p1, *p2, *q1, *q2;
    bsm_facet* facet;
    bsm_triangle *t1 = nullptr, *t2 = nullptr;
    explicit ThinPair(double q2x = 5.0, double q2y = -0.5, bool second = true, bool otherFacet = false)
    {
        mesh.SetBoundingBox(-1, -1, 0, 30, 1, 0);
        p1 = mesh.IssuePoint(0, 0, 0, true, false);
        p2 = mesh.IssuePoint(10, 0, 0, true, false);
        q1 = mesh.IssuePoint(5, 0.5, 0, true, false);
        q2 = mesh.IssuePoint(q2x, q2y, 0, true, false);
        facet = mesh.IssueFacet(2, L"f", 0, -1);
        t1 = mesh.IssueTriangle(p1, p2, q1, facet);
        if (second)
            t2 = mesh.IssueTriangle(p2, p1, q2, otherFacet ? mesh.IssueFacet(2, L"g", 0, -1) : facet);
    }
    bsm_lineseg* Edge() { return mesh.FindLineSeg(p1, p2); }
};

TEST(Swap, SwapTestOutcomes)
{
    {
        ThinPair thin;
        EXPECT_EQ(thin.mesh.SwapTest(thin.Edge(), false, false), should_swap);
        EXPECT_EQ(thin.mesh.SwapTest(thin.Edge(), true, false), should_swap);
        thin.Edge()->preserved_a = 1;
        EXPECT_EQ(thin.mesh.SwapTest(thin.Edge(), true, false), should_not_swap);
    }
    {
        ThinPair boundary(5.0, -0.5, true, true);
        EXPECT_EQ(boundary.mesh.SwapTest(boundary.Edge(), true, false), should_not_swap);
    }
    {
        ThinPair single(5.0, -0.5, false);
        EXPECT_EQ(single.mesh.SwapTest(single.Edge(), true, false), should_not_swap);
        auto* q3 = single.mesh.IssuePoint(2, -0.5, 0, true, false);
        ASSERT_NE(single.mesh.IssueRectangle(single.p2, single.p1, q3, single.q2, single.facet), nullptr);
        EXPECT_EQ(single.mesh.SwapTest(single.Edge(), true, false), should_not_swap);
    }
    {
        ThinPair nonConvex(25.0, -0.5);
        EXPECT_EQ(nonConvex.mesh.SwapTest(nonConvex.Edge(), false, false), should_not_swap);
        EXPECT_EQ(nonConvex.mesh.SwapTest(nonConvex.Edge(), true, false), should_not_swap);
    }
    {
        ThinPair onEdge(5.0, 0.0);
        meshtest::LogCapture log({L"bsmmesh"});
        EXPECT_EQ(onEdge.mesh.SwapTest(onEdge.Edge(), true, true), should_not_swap);
        EXPECT_TRUE(log.Has(L" p1p2 [" + std::to_wstring(onEdge.p1->id) + L" " + std::to_wstring(onEdge.p2->id) +
                            L"] contains q2 " + std::to_wstring(onEdge.q2->id) + L"!? Alreday wrong!\n"));
    }
    {
        ThinPair thin;
        thin.mesh.client_swaptest_fn = [](bsm_lineseg*, bool, bsm_mesh*, bool) { return 1; };
        EXPECT_EQ(thin.mesh.SwapTest(thin.Edge(), true, false), should_not_swap);
        thin.mesh.client_swaptest_fn = [](bsm_lineseg*, bool, bsm_mesh*, bool) { return 0; };
        EXPECT_EQ(thin.mesh.SwapTest(thin.Edge(), true, false), should_swap);
    }
    {
        // A square: both diagonals give the same measures.
        bsm_mesh mesh(L"sq", -1);
        meshtest::Grid g = meshtest::MakeGrid(mesh, 1, 1);
        bsm_lineseg* diagonal = mesh.FindLineSeg(g.At(0, 0), g.At(1, 1));
        EXPECT_EQ(mesh.SwapTest(diagonal, false, false), swap_neutral);
    }
}

// The work list swaps the diagonal that fails the test, keeps facet and
// orientation, and leaves nothing behind.
TEST(Swap, CandidateWorkListSwapsTheThinPair)
{
    ThinPair thin;
    bsm_lineseg* old = thin.Edge();
    EXPECT_EQ(thin.mesh.SwapTest(old, false, false), should_swap);
    thin.mesh.AddSwapCandidate(thin.p1, thin.p2);
    thin.mesh.AddSwapCandidate(thin.p2, thin.p1);
    EXPECT_EQ(thin.mesh.NumSwapCandidates(), 1);
    thin.mesh.AddSwapCandidate(thin.p1, thin.q1); // a boundary edge is no candidate
    EXPECT_EQ(thin.mesh.NumSwapCandidates(), 1);
    ASSERT_TRUE(thin.mesh.SwapCandidates());
    EXPECT_EQ(thin.mesh.NumSwapCandidates(), 0);
    EXPECT_EQ(thin.mesh.FindLineSeg(thin.p1, thin.p2), nullptr);
    bsm_lineseg* diagonal = thin.mesh.FindLineSeg(thin.q1, thin.q2);
    ASSERT_NE(diagonal, nullptr);
    EXPECT_EQ(diagonal->NumElements(), 2);
    EXPECT_EQ(thin.mesh.element_list.size(), 2u);
    EXPECT_EQ(thin.facet->NumElements(), 2);
    for (bsm_element* e = thin.mesh.FirstElement(); e; e = thin.mesh.NextElement(e)) {
        EXPECT_EQ(e->facet, thin.facet);
        EXPECT_GT(e->GetNormal().z(), 0.0);
    }
    // The swapped pair is stable: nothing more to do.
    EXPECT_EQ(thin.mesh.SwapTest(diagonal, false, false), should_not_swap);
    EXPECT_TRUE(thin.mesh.SwapAllEdges());
    EXPECT_NE(thin.mesh.FindLineSeg(thin.q1, thin.q2), nullptr);
}

TEST(Swap, SwapEdgePushesTheFourOuterEdges)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 3, 3);
    bsm_lineseg* diagonal = mesh.FindLineSeg(g.At(1, 1), g.At(2, 2));
    ASSERT_TRUE(mesh.SwapEdge(diagonal, true));
    EXPECT_EQ(mesh.FindLineSeg(g.At(1, 1), g.At(2, 2)), nullptr);
    EXPECT_NE(mesh.FindLineSeg(g.At(2, 1), g.At(1, 2)), nullptr);
    EXPECT_EQ(mesh.element_list.size(), 18u);
    EXPECT_EQ(mesh.NumSwapCandidates(), 4);
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        EXPECT_GT(e->GetNormal().z(), 0.0);
    // Each pushed edge has a mesh point on its other diagonal: none is swapped.
    EXPECT_TRUE(mesh.SwapCandidates());
    EXPECT_NE(mesh.FindLineSeg(g.At(2, 1), g.At(1, 2)), nullptr);
}

// When the second new triangle cannot be issued, the first is withdrawn: the
// old pair stays alone, nothing overlaps.
TEST(Swap, FailedSwapLeavesNoOverlap)
{
    ThinPair thin;
    ASSERT_NE(thin.mesh.IssueTriangle(thin.q2, thin.p2, thin.q1, thin.facet), nullptr); // blocks the second
    size_t elements = thin.mesh.element_list.size();
    size_t segments = thin.mesh.lineseg_list.size();
    EXPECT_FALSE(thin.mesh.SwapEdge(thin.Edge(), true));
    EXPECT_EQ(thin.mesh.element_list.size(), elements);
    EXPECT_EQ(thin.mesh.lineseg_list.size(), segments);
    EXPECT_EQ(thin.mesh.FindTriangle(thin.q1, thin.p1, thin.q2), nullptr);
    EXPECT_EQ(thin.mesh.FindTriangle(thin.p1, thin.p2, thin.q1), thin.t1);
    EXPECT_EQ(thin.mesh.FindLineSeg(thin.q1, thin.q2)->NumElements(), 1);
    EXPECT_EQ(thin.mesh.NumSwapCandidates(), 0);
    for (bsm_point* p : {thin.p1, thin.p2, thin.q1, thin.q2})
        EXPECT_TRUE(p->elem_link && p->elem_link->has_list_pos);
}

TEST(Swap, RemovingAnAbsentCandidateDropsTheFirst)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 2, 2);
    mesh.AddSwapCandidate(g.At(0, 0), g.At(1, 1));
    mesh.AddSwapCandidate(g.At(1, 0), g.At(1, 1));
    ASSERT_EQ(mesh.NumSwapCandidates(), 2);
    meshtest::LogCapture log({L""});
    mesh.RemoveSwapCandidate(g.At(0, 0), g.At(2, 2));
    EXPECT_EQ(mesh.NumSwapCandidates(), 1);
    EXPECT_TRUE(log.Has(L"   RSWC Removed the first swap candidate to prevent endless loop\n"));
    mesh.RemoveSwapCandidate(g.At(1, 1), g.At(1, 0));
    EXPECT_EQ(mesh.NumSwapCandidates(), 0);
    mesh.RemoveSwapCandidate(g.At(1, 1), g.At(1, 0)); // nothing left: no throw
    EXPECT_TRUE(log.Has(L"   RSWC FirstSwapCandidate is null\n"));
    mesh.AddSwapCandidate(nullptr, g.At(1, 0));
    EXPECT_TRUE(log.Has(L"  Absurd call to ASC -1 " + std::to_wstring(g.At(1, 0)->id) + L"\n"));
}

// Candidates leave the work list from the lowest-numbered bucket that holds
// one (in insertion order within a bucket), not in the order they came, each
// removal taking constant time: a grid where nothing swaps and a real mesh of
// over 100,000 triangles are drained without a swap and end with an empty list.
TEST(Swap, WorkListLeavesLowestBucketFirstAndDrainsLargeMeshes)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 4);
    // Every interior diagonal and edge of the grid, in list order.
    std::vector<std::pair<bsm_point*, bsm_point*>> pairs;
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        if (!s->IsPreservedOrFacetBoundary())
            pairs.push_back({s->From, s->To});
    ASSERT_GT(pairs.size(), 10u);
    // Added last first, so that insertion order and bucket order differ.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        mesh.AddSwapCandidate(it->first, it->second);
    ASSERT_EQ(mesh.NumSwapCandidates(), static_cast<int>(pairs.size()));
    auto bucketOf = [&](bsm_point* p, bsm_point* q) {
        return mesh.swap_candidates.BucketOfKey(bsm_lineseg_hash_traits::KeyOf(p, q));
    };
    int previous = -1;
    bool outOfInsertionOrder = false;
    size_t taken = 0;
    while (bsm_lineseg* first = mesh.FirstSwapCandidate()) {
        const int b = bucketOf(first->From, first->To);
        EXPECT_GE(b, previous);
        for (const auto& [p, q] : pairs) {
            if (bucketOf(p, q) < b) {
                EXPECT_EQ(bsm_lineseg_hash_traits::FindJoining(mesh.swap_candidates, p, q), nullptr);
            }
        }
        EXPECT_EQ(first, mesh.swap_candidates.BucketFront(b));
        const auto inserted = std::find(pairs.rbegin(), pairs.rend(), std::make_pair(first->From, first->To));
        outOfInsertionOrder |= inserted != pairs.rbegin() + static_cast<std::ptrdiff_t>(taken);
        previous = b;
        mesh.RemoveSwapCandidate(first->To, first->From);
        ++taken;
    }
    EXPECT_EQ(taken, pairs.size());
    EXPECT_TRUE(outOfInsertionOrder);

    bsm_mesh big(L"big", -1);
    meshtest::MakeGrid(big, 150, 150);
    size_t elements = big.element_list.size();
    EXPECT_TRUE(big.SwapAllEdges());
    EXPECT_EQ(big.NumSwapCandidates(), 0);
    EXPECT_EQ(big.FirstSwapCandidate(), nullptr);
    EXPECT_EQ(big.element_list.size(), elements);

    auto tris = meshtest::ReadStlTriangles(meshtest::SampleStl("head.stl"));
    bsm_mesh head(L"head", -1);
    ASSERT_GT(meshtest::LoadStl(head, tris), 100000);
    elements = head.element_list.size();
    EXPECT_TRUE(head.SwapAllEdges());
    EXPECT_EQ(head.NumSwapCandidates(), 0);
    EXPECT_EQ(head.element_list.size(), elements);
}

// A client test that lets every test go on: a whole-mesh pass then tests each
// candidate as it leaves the set, the road taken with a client test.
int LetTestGoOn(bsm_lineseg*, bool, bsm_mesh*, bool) { return 0; }

// A grid of n x n cells with its points moved by up to 0.3 and each cell's
// diagonal drawn at random: many of its edges swap.
void MakeShakenGrid(bsm_mesh& mesh, int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shake(-0.3, 0.3);
    mesh.SetBoundingBox(-1, -1, 0, n + 1, n + 1, 0);
    std::vector<bsm_point*> pts;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double dy = shake(random), dx = shake(random);
            pts.push_back(mesh.IssuePoint(i + dx, j + dy, 0, true, false));
        }
    auto at = [&](int i, int j) { return pts[static_cast<size_t>(j * (n + 1) + i)]; };
    bsm_facet* facet = mesh.IssueFacet(2, L"shaken", 0, -1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if (random() % 2) {
                mesh.IssueTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), facet);
                mesh.IssueTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), facet);
            } else {
                mesh.IssueTriangle(at(i, j), at(i + 1, j), at(i, j + 1), facet);
                mesh.IssueTriangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), facet);
            }
        }
}

// A strip of n + 1 points on each of two lines 0.3 apart, zipped into
// triangles advancing along one line or the other at random: long thin
// triangles whose swaps make their neighbours swap in turn.
void MakeZippedStrip(bsm_mesh& mesh, int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shake(-0.4, 0.4);
    mesh.SetBoundingBox(-1, -1, 0, n + 1, 1, 0);
    std::vector<bsm_point*> low, high;
    for (int i = 0; i <= n; ++i) {
        low.push_back(mesh.IssuePoint(i + shake(random), 0, 0, true, false));
        high.push_back(mesh.IssuePoint(i + shake(random), 0.3, 0, true, false));
    }
    bsm_facet* facet = mesh.IssueFacet(2, L"strip", 0, -1);
    size_t a = 0, b = 0;
    while (a < low.size() - 1 || b < high.size() - 1) {
        const bool alongLow = b == high.size() - 1 || (a < low.size() - 1 && random() % 2);
        if (alongLow) {
            mesh.IssueTriangle(low[a], low[a + 1], high[b], facet);
            ++a;
        } else {
            mesh.IssueTriangle(low[a], high[b + 1], high[b], facet);
            ++b;
        }
    }
}

// The elements in list order, each as its points' ids.
std::vector<std::array<int, 3>> ElementsById(bsm_mesh& mesh)
{
    std::vector<std::array<int, 3>> out;
    for (const auto& e : mesh.element_list)
        out.push_back({e->GetPoint(0)->id, e->GetPoint(1)->id, e->GetPoint(2)->id});
    return out;
}

using MeshStep = std::function<void(bsm_mesh&)>;

// Builds the mesh twice from the same point ids (a point's hash value is its
// id) and swaps it one way and the other: both end alike after the same
// number of tests, the first holding no candidate and changed or not as
// expected.
void ExpectSameSwaps(const MeshStep& build, bool swaps, const MeshStep& oneWay, const MeshStep& otherWay)
{
    bsm::ResetProcessState();
    bsm_mesh one(L"one", -1);
    build(one);
    const auto start = ElementsById(one);
    oneWay(one);
    const long oneTests = bsm::Counters().swapTests;
    bsm::ResetProcessState();
    bsm_mesh other(L"other", -1);
    build(other);
    otherWay(other);
    EXPECT_EQ(oneTests, bsm::Counters().swapTests);
    EXPECT_GT(oneTests, 0);
    EXPECT_EQ(ElementsById(one) != start, swaps);
    EXPECT_EQ(one.NumSwapCandidates(), 0);
    EXPECT_EQ(ElementsById(one), ElementsById(other));
}

// Testing each segment as the pass lists it and testing each candidate as it
// leaves the set give the same swaps in the same order, the same number of
// tests and the same mesh: on the bench's grid (nothing swaps), on shaken
// grids (many swaps, the outer edges tested afresh) and with candidates held
// before the pass.
TEST(Swap, WholeMeshPassSwapsAsTestingAtTheSet)
{
    struct Case {
        const char* name;
        MeshStep build;
        bool swaps;
    };
    const Case cases[] = {
        {"bench grid", [](bsm_mesh& m) { meshtest::MakeGrid(m, 100, 100); }, false},
        {"shaken grid", [](bsm_mesh& m) { MakeShakenGrid(m, 60, 7); }, true},
        {"shaken grid, other seed", [](bsm_mesh& m) { MakeShakenGrid(m, 45, 1234); }, true},
        {"zipped strip", [](bsm_mesh& m) { MakeZippedStrip(m, 2000, 5); }, true},
        {"shaken grid, candidates held",
         [](bsm_mesh& m) {
             MakeShakenGrid(m, 30, 99);
             int k = 0;
             for (bsm_lineseg* s = m.FirstLineSeg(); s; s = m.NextLineSeg(s))
                 if (++k % 5 == 0)
                     m.AddSwapCandidate(s->To, s->From);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameSwaps(
            c.build, c.swaps, [](bsm_mesh& m) { EXPECT_TRUE(m.SwapAllEdges()); },
            [](bsm_mesh& m) {
                m.client_swaptest_fn = &LetTestGoOn;
                EXPECT_TRUE(m.SwapAllEdges());
            });
    }
}

int RefuseEverySwap(bsm_lineseg*, bool, bsm_mesh*, bool) { return 1; }

// The pass over the unpreserved segments swaps as making each a candidate by
// its ends and draining the work list: the same mesh, the same number of
// tests, nothing held after; with and without a client test, with
// candidates held before the pass, where nothing swaps and where swaps make
// their neighbours swap.
TEST(Swap, UnpreservedSegmentPassSwapsAsTheWorkList)
{
    struct Case {
        const char* name;
        MeshStep build;
        bsm_client_swaptest_fn client;
        bool swaps;
    };
    auto holdSome = [](bsm_mesh& m) {
        int k = 0;
        for (bsm_lineseg* s = m.FirstLineSeg(); s; s = m.NextLineSeg(s))
            if (++k % 7 == 0)
                m.AddSwapCandidate(s->To, s->From);
    };
    const Case cases[] = {
        {"bench grid", [](bsm_mesh& m) { meshtest::MakeGrid(m, 40, 40); }, nullptr, false},
        {"bench grid, client test", [](bsm_mesh& m) { meshtest::MakeGrid(m, 40, 40); }, &LetTestGoOn, false},
        {"shaken grid", [](bsm_mesh& m) { MakeShakenGrid(m, 40, 3); }, nullptr, true},
        {"shaken grid, client test", [](bsm_mesh& m) { MakeShakenGrid(m, 40, 3); }, &LetTestGoOn, true},
        {"shaken grid, client refuses", [](bsm_mesh& m) { MakeShakenGrid(m, 40, 3); }, &RefuseEverySwap, false},
        {"zipped strip, client test", [](bsm_mesh& m) { MakeZippedStrip(m, 1000, 11); }, &LetTestGoOn, true},
        {"shaken grid, candidates held",
         [&](bsm_mesh& m) {
             MakeShakenGrid(m, 30, 99);
             holdSome(m);
         },
         &LetTestGoOn, true},
        {"bench grid, candidates held",
         [&](bsm_mesh& m) {
             meshtest::MakeGrid(m, 20, 20);
             holdSome(m);
         },
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameSwaps(
            [&](bsm_mesh& m) {
                c.build(m);
                m.client_swaptest_fn = c.client;
            },
            c.swaps, [](bsm_mesh& m) { EXPECT_TRUE(m.SwapUnpreservedSegments()); },
            [](bsm_mesh& m) {
                for (bsm_lineseg* s = m.FirstLineSeg(); s; s = m.NextLineSeg(s))
                    m.AddSwapCandidate(s->From, s->To);
                EXPECT_TRUE(m.SwapCandidates());
            });
    }

}

} // namespace
