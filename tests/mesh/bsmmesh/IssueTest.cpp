/*
 * Drives a bsm_mesh through issuing, finding, moving and unissuing points, segments, elements,
 * facets and wire bonds, and checks the pointers, ids, list order, counters, hook calls and events
 * that result. Two helpers record what the mesh reports: one overrides the mesh's virtual hooks,
 * the other listens on its bulletin board. Several tests send the same input down two routes, such
 * as one by one and in a batch, and require equal results. The id counters and failure counters
 * are reached through free functions in bsm rather than through a mesh, so tests compare against a
 * value read beforehand or reset the counter first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "MeshTestUtil.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"

namespace {

// A derived mesh that records its hook calls, as the model mesh library's
// mesh overrides them.
class HookMesh : public bsm_mesh {
public:
    HookMesh() : bsm_mesh(L"hooks", -1) {}
    // The point's id goes into the text so that comparing two runs' call lists also catches points
    // made in a different order; the other hooks record just the kind.
    void OnIssuePoint(bsm_point* p) override { calls.push_back("+pt" + std::to_string(p->id)); }
    void OnIssueLineSeg(bsm_lineseg*) override { calls.push_back("+seg"); }
    void OnIssueElement(bsm_element* e) override { calls.push_back(e->IsTriangle() ? "+tri" : "+rect"); }
    void OnIssueFacet(bsm_facet*) override { calls.push_back("+facet"); }
    void OnUnissuePoint(bsm_point*) override { calls.push_back("-pt"); }
    void OnUnissueLineSeg(bsm_lineseg*) override { calls.push_back("-seg"); }
    void OnUnissueElement(bsm_element* e) override { calls.push_back(e->IsTriangle() ? "-tri" : "-rect"); }
    void OnUnissueFacet(bsm_facet*) override { calls.push_back("-facet"); }
    void NotifyTriangle(bsm_triangle*) override { calls.push_back("notify-tri"); }
    void NotifyRectangle(bsm_rectangle*) override { calls.push_back("notify-rect"); }
    // One list for hooks of different kinds, so a test can check their relative order, such as
    // "-tri" before "-seg". Tests clear it after setup to look at a single operation.
    std::vector<std::string> calls;
};

// Records the events a board reports to it and gives each the same fixed answer. It registers
// itself on construction and removes itself on destruction, so the board must outlive it: declare
// it after the board, or after the mesh that owns the board.
class RecordingWatcher : public cmu_event_watcher {
public:
    RecordingWatcher(bulletin_board* board, std::vector<int> watched, bool answer = true)
        : cmu_event_watcher(L"recorder", board), m_watched(std::move(watched)), m_answer(answer)
    {
        // Registration comes in the body, after the members are initialised, so m_watched is
        // already filled if the board calls WatchesEvent while adding.
        board->AddWatcher(this);
    }
    ~RecordingWatcher() override { Board()->RemoveWatcher(this); }
    bool WatchesEvent(int event) const override
    {
        for (int e : m_watched)
            if (e == event)
                return true;
        return false;
    }
    bool Inform(int event, void* entity, bulletin_board*) override
    {
        events.emplace_back(event, entity);
        return m_answer;
    }
    // The event number and the entity's address in arrival order. The address is good for
    // comparison only, since an unissued entity may already be gone.
    std::vector<std::pair<int, void*>> events;
    std::vector<int> EventNumbers() const
    {
        std::vector<int> n;
        for (const auto& e : events)
            n.push_back(e.first);
        return n;
    }

private:
    std::vector<int> m_watched;
    bool m_answer;
};

TEST(Issue, PointsAreReusedWithinMinDUnlessForced)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    bsm_point* p = mesh.IssuePoint(0.5, 0.5, 0.5, true, false);
    // Read after the first issue, so p took next - 1. The two reusing calls below must leave both
    // this counter and change_count where they are.
    int next = bsm::NextPointId();
    int changes = mesh.change_count;
    EXPECT_EQ(p->id, next - 1);
    EXPECT_EQ(p->hash_value, p->id);
    EXPECT_EQ(mesh.IssuePoint(0.5, 0.5, 0.5, true, false), p);
    EXPECT_EQ(mesh.IssuePoint(0.5 + 0.4e-8, 0.5, 0.5, true, false), p);
    EXPECT_EQ(bsm::NextPointId(), next);
    EXPECT_EQ(mesh.change_count, changes);
    // The last argument forces a new point even at coordinates already taken, so the list grows to
    // two; the two reusing calls added nothing to it.
    bsm_point* forced = mesh.IssuePoint(0.5, 0.5, 0.5, true, true);
    EXPECT_NE(forced, p);
    EXPECT_EQ(mesh.point_list.size(), 2u);
}

// Issuing many positions at once gives what issuing them one by one gives:
// the same points made or reused, the same ids, hash values, list order,
// hook calls and octree, also where positions repeat one another or a point
// already in the mesh within MinD, lie outside the octree, or the octree's
// skip filter is on.
TEST(Issue, ManyPointsAtOnceAsOneByOne)
{
    struct Case {
        const char* name;
        bool repeatInBatch;
        bool repeatInMesh;
        bool outside;
        bool filter;
    };
    const Case cases[] = {{"distinct", false, false, false, false},
                          {"repeated within the batch", true, false, false, false},
                          {"repeating a point of the mesh", false, true, false, false},
                          {"outside the octree", false, false, true, false},
                          {"skip filter", false, false, false, true}};
    for (const Case& c : cases) {
        // A fixed seed, set afresh for each case, so the cases differ just by the positions
        // overwritten below and by the filter.
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<bsm_pos> before{{0.25, 0.25, 0}, {0.75, 0.5, 0}};
        std::vector<bsm_pos> batch;
        for (int i = 0; i < 3000; ++i) {
            // Drawn in two separate declarations because the order in which function arguments are
            // evaluated is unspecified; drawing inside the call could give other positions on
            // another compiler.
            const double y = u(rng), x = u(rng);
            batch.emplace_back(x, y, 0);
        }
        // Position 2500 lands 0.3e-8 from position 100, inside MinD, so it has to give back the
        // point made for position 100 in the same batch.
        if (c.repeatInBatch)
            batch[2500] = {batch[100].x() + 0.3e-8, batch[100].y(), 0};
        // Position 1700 lands 0.3e-8 from the second point issued before the batch, so the match
        // is with a point the mesh already had.
        if (c.repeatInMesh)
            batch[1700] = {before[1].x(), before[1].y() + 0.3e-8, 0};
        if (c.outside)
            batch[900] = {3.0, 0.5, 0};

        struct Result {
            std::vector<int> ids;
            std::vector<int> listed;
            std::vector<bool> made;
            std::vector<std::string> calls;
            int treeItems = 0;
            int treeNodes = 0;
        };
        // Builds a new mesh by one of the two routes and collects what can be compared. Resetting
        // the id counter makes ids comparable between runs: the two earlier points take 1 and 2,
        // and the batch starts at 3.
        auto run = [&](bool atOnce) {
            bsm::SetNextPointId(1);
            HookMesh mesh;
            mesh.SetBoundingBox(0, 0, 0, 1, 1, 0);
            for (const bsm_pos& b : before)
                mesh.IssuePoint(b.x(), b.y(), b.z(), true, false);
            // Switched on after the two earlier points are in, so the filter affects the batch
            // alone. It is switched off again before the checks below, which must be able to find
            // the points.
            mesh.SetPointTreeFilter(c.filter);
            Result r;
            std::vector<bsm_point*> points;
            if (atOnce) {
                mesh.IssuePoints(batch, points, r.made);
            } else {
                for (const bsm_pos& v : batch) {
                    // IssuePoint returns a pointer whether it made the point or reused one, so
                    // growth of the list is what tells the two apart.
                    const size_t count = mesh.point_list.size();
                    points.push_back(mesh.IssuePoint(v.x(), v.y(), v.z(), true, false));
                    r.made.push_back(mesh.point_list.size() > count);
                }
            }
            mesh.SetPointTreeFilter(false);
            for (bsm_point* p : points) {
                r.ids.push_back(p ? p->id : -1);
                EXPECT_EQ(p->hash_value, p->id);
                // Each point in the octree's box is found again there.
                if (p->x() <= 1.0) {
                    EXPECT_EQ(mesh.IssuePoint(p->x(), p->y(), p->z(), true, false), p) << c.name;
                }
            }
            for (const auto& p : mesh.point_list)
                r.listed.push_back(p->id);
            r.calls = mesh.calls;
            r.treeItems = mesh.point_tree->ItemCount();
            r.treeNodes = mesh.point_tree->NodeCount();
            return r;
        };
        // Both runs leave the lambda as plain values, ids instead of pointers, because their
        // meshes are destroyed when run returns.
        const Result one = run(false), many = run(true);
        EXPECT_EQ(many.ids, one.ids) << c.name;
        EXPECT_EQ(many.listed, one.listed) << c.name;
        EXPECT_EQ(many.made, one.made) << c.name;
        EXPECT_EQ(many.calls, one.calls) << c.name;
        EXPECT_EQ(many.treeItems, one.treeItems) << c.name;
        // With a repeated position the two routes must agree on the number of items in the octree,
        // but the test leaves them free to differ in how many nodes it has.
        if (!c.repeatInBatch && !c.repeatInMesh) {
            EXPECT_EQ(many.treeNodes, one.treeNodes) << c.name;
        }
        // Makes sure the case tests what it names: exactly one reuse when a repeat was planted,
        // and none otherwise. It also shows that the 3000 random positions hold no accidental
        // repeat.
        const auto reused = std::count(one.made.begin(), one.made.end(), false);
        EXPECT_EQ(reused, (c.repeatInBatch ? 1 : 0) + (c.repeatInMesh ? 1 : 0)) << c.name;
    }
}

// A point issued into the leaf its search ended in (the search started from
// the leaf of the point before) goes where a forced issue puts it: the same
// ids, octree and refusals, also where the search found a point (the
// octree's own check then stays), the skip filter hid the points from it, or
// the position lies outside the octree (no leaf).
TEST(Issue, SearchedPointGoesWhereAForcedIssuePutsIt)
{
    struct Case {
        const char* name;
        bool nearEarlier; // one position within MinD of an earlier one
        bool filter;
        bool outside;
    };
    // The filter case also plants a near position, so there the search can miss a point that the
    // octree must still refuse.
    const Case cases[] = {{"distinct", false, false, false},
                          {"within MinD of an earlier point", true, false, false},
                          {"skip filter", true, true, false},
                          {"outside the octree", false, false, true}};
    for (const Case& c : cases) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<bsm_pos> positions;
        // Along a curve, as polygon points come, so that each search starts
        // from a leaf near its position (and that leaf may split).
        for (int i = 0; i < 2000; ++i) {
            // One full turn in 2000 steps on a radius of 0.4, so neighbours lie about 0.00126
            // apart, far beyond MinD, and the curve stays inside the unit box even with the jitter
            // of up to 1e-4 in x.
            const double a = 6.283185307179586 * i / 2000.0;
            positions.emplace_back(0.5 + 0.4 * std::cos(a) + 1e-4 * u(rng), 0.5 + 0.4 * std::sin(a), 0);
        }
        // Index 1500 is three quarters round the circle and 700 about a third, so this position
        // also makes the search start from a leaf far from where it has to end.
        if (c.nearEarlier)
            positions[1500] = {positions[700].x() + 0.3e-8, positions[700].y(), 0};
        if (c.outside)
            positions[900] = {3.0, 0.5, 0};
        struct Result {
            std::vector<int> ids;
            int treeItems = 0;
            int treeNodes = 0;
            long refused = 0;
        };
        // The unsearched run is the yardstick: a forced issue for each position. The searched run
        // looks up the leaf first and hands it to IssueSearchedPoint. Both start at id 1, so equal
        // id lists mean the same points in the same order.
        auto run = [&](bool searched) {
            bsm::SetNextPointId(1);
            bsm_mesh mesh(L"m", -1);
            mesh.SetBoundingBox(0, 0, 0, 1, 1, 0);
            mesh.SetPointTreeFilter(c.filter);
            // The failure counter runs on from mesh to mesh, so the growth during this run is what
            // counts.
            const long refusedBefore = bsm::Counters().treeInsertFailures;
            Result r;
            std::vector<bsm_point*> points;
            // Null for the first position, which therefore has no leaf to start from.
            bsm_point_tree::Node* near = nullptr;
            for (const bsm_pos& v : positions) {
                if (!searched) {
                    points.push_back(mesh.IssuePoint(v.x(), v.y(), v.z(), true, true));
                    continue;
                }
                const double reach = 2.0 * bsm::MinD;
                bsm_point_tree::Node* leaf = nullptr;
                const bool found = mesh.point_tree->FindWithin(v.x(), v.y(), v.z(), reach, &leaf, near) != nullptr;
                // Outside the octree there is no leaf, so the last good one is kept: after
                // position 900 at x = 3.0, the search for 901 starts from the leaf of 899.
                near = leaf ? leaf : near;
                // The last argument is the radius the search found empty. After a hit it is 0.0,
                // which claims nothing and leaves the octree to make its own check; passing the
                // full reach there would vouch for space that holds a point.
                points.push_back(mesh.IssueSearchedPoint(v.x(), v.y(), v.z(), leaf, found ? 0.0 : reach));
            }
            r.refused = bsm::Counters().treeInsertFailures - refusedBefore;
            mesh.SetPointTreeFilter(false);
            for (bsm_point* p : points) {
                r.ids.push_back(p->id);
                // Two points are left out because the octree does not hold them: the one at x =
                // 3.0, and point 1500 when it was refused for lying too close to point 700. Both
                // are still issued and have ids.
                if (p->x() <= 1.0 && !(c.nearEarlier && p == points[1500])) {
                    EXPECT_EQ(mesh.FindPointWithin(*p, 0.5 * bsm::MinD), p) << c.name;
                }
            }
            r.treeItems = mesh.point_tree->ItemCount();
            r.treeNodes = mesh.point_tree->NodeCount();
            return r;
        };
        const Result forced = run(false), searched = run(true);
        EXPECT_EQ(searched.ids, forced.ids) << c.name;
        EXPECT_EQ(searched.treeItems, forced.treeItems) << c.name;
        EXPECT_EQ(searched.treeNodes, forced.treeNodes) << c.name;
        EXPECT_EQ(searched.refused, forced.refused) << c.name;
        // The octree refuses the point within MinD of another, and takes
        // every point in its box otherwise.
        const int inside = static_cast<int>(positions.size()) - (c.outside ? 1 : 0);
        EXPECT_EQ(forced.treeItems, inside - (c.nearEarlier ? 1 : 0)) << c.name;
    }
}

// Reuse keeps answering the stored point while the point tree changes under
// it: growth that splits its cells, points unissued and moved, the box
// widened (a new tree), the mesh cleared and filled again.
TEST(Issue, ReuseFollowsEveryChangeOfThePointTree)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<bsm_point*> pts;
    for (int i = 0; i < 6000; ++i) {
        // Separate declarations fix the order of the three draws, which function arguments would
        // not.
        const double z = u(rng), y = u(rng), x = u(rng);
        pts.push_back(mesh.IssuePoint(x, y, z, true, false));
    }
    // Issues a point again at its own current coordinates. Getting the same pointer back shows
    // that the tree files it where it now stands, which is what this test repeats after each
    // change.
    auto reissued = [&](const bsm_point* p) { return mesh.IssuePoint(p->x(), p->y(), p->z(), true, false); };
    // ASSERT stops at the first miss, so a broken tree gives one message instead of thousands.
    for (bsm_point* p : pts)
        ASSERT_EQ(reissued(p), p);

    // Unissue every third point (its coordinates kept by a copy) and move
    // every third-plus-one to the mirror position.
    std::vector<bsm_pos> gone;
    std::vector<bsm_point*> kept;
    for (size_t i = 0; i < pts.size(); ++i) {
        bsm_point* p = pts[i];
        if (i % 3 == 0) {
            // Copied before the unissue, since the mesh may hold the last reference and p must not
            // be read afterwards.
            gone.push_back(p->Position());
            ASSERT_TRUE(mesh.UnissuePoint(p));
            continue;
        }
        if (i % 3 == 1) {
            // Mirrors x and z and keeps y, so (0.2, 0.5, 0.9) goes to (0.8, 0.5, 0.1). The tree
            // has to refile the point, or the lookup by its new coordinates would miss it.
            ASSERT_TRUE(mesh.MovePoint(p, 1.0 - p->x(), p->y(), 1.0 - p->z(), true));
        }
        kept.push_back(p);
    }
    for (bsm_point* p : kept)
        ASSERT_EQ(reissued(p), p);
    const size_t count = mesh.point_list.size();
    for (const bsm_pos& g : gone) {
        // The vacated positions must yield new points. Finding a kept point here would mean that a
        // moved point was still filed under a wrong place.
        bsm_point* q = mesh.IssuePoint(g.x(), g.y(), g.z(), true, false);
        ASSERT_TRUE(std::find(kept.begin(), kept.end(), q) == kept.end());
    }
    // 2000 of the 6000 points were unissued, leaving 4000. Reissuing the 2000 positions brings the
    // list back to 6000, which shows that none of them was answered by reuse.
    EXPECT_EQ(mesh.point_list.size(), count + gone.size());

    // A wider box builds a new tree from the points.
    mesh.ExpandBoundingBox(-1, -1, -1, 2, 2, 2, false);
    for (bsm_point* p : kept)
        ASSERT_EQ(reissued(p), p);

    // Cleared (the points stay listed, the tree goes) and filled again: the
    // old points are no longer found.
    const size_t before = mesh.point_list.size();
    mesh.Clear();
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    std::vector<bsm_point*> fresh;
    for (const bsm_pos& g : gone)
        fresh.push_back(mesh.IssuePoint(g.x(), g.y(), g.z(), true, false));
    for (bsm_point* p : fresh)
        ASSERT_EQ(reissued(p), p);
    // The 6000 points from before Clear stay listed and 2000 new ones join them, giving 8000.
    // Reuse of an old point would leave the list shorter.
    EXPECT_EQ(mesh.point_list.size(), before + gone.size());
}

TEST(Issue, TrianglesShareEdgesAndUnissueKeepsTheSharedOne)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, 0, 1, 1, 0);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(1, 0, 0, true, false);
    auto* c = mesh.IssuePoint(0, 1, 0, true, false);
    auto* d = mesh.IssuePoint(0, -1, 0, true, false);
    auto* t1 = mesh.IssueTriangle(a, b, c, nullptr);
    // Runs the common edge as b to a, against t1's a to b, as neighbouring triangles of the same
    // orientation do. The segment must be recognised in either direction.
    auto* t2 = mesh.IssueTriangle(b, a, d, nullptr);
    ASSERT_TRUE(t1 && t2);
    // Three edges each, less the shared one: ab, bc, ca, ad and db.
    EXPECT_EQ(mesh.lineseg_list.size(), 5u);
    bsm_lineseg* shared = mesh.FindLineSeg(b, a);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, mesh.FindLineSeg(a, b));
    EXPECT_EQ(shared->NumElements(), 2);
    // Neighbour i lies across the edge from node i to the next node, so 0 is the neighbour across
    // ab.
    EXPECT_EQ(t1->GetNeighbour(0), t2);
    // A point links to one of its elements, here the one issued last: t2 for a, which both
    // triangles use, and t1 for c, which t2 does not touch.
    EXPECT_EQ(a->elem_link, t2);
    EXPECT_EQ(c->elem_link, t1);

    {
        meshtest::LogCapture log({L""});
        // The same three nodes as t1 in reverse order still count as a duplicate. The two calls
        // after it are refused for a repeated node and a null node, and the triangle count stays
        // at two.
        EXPECT_EQ(mesh.IssueTriangle(b, a, c, nullptr), nullptr);
        EXPECT_TRUE(log.Has(L"bsm_triangle preexists.\n"));
        EXPECT_EQ(mesh.IssueTriangle(a, a, c, nullptr), nullptr);
        EXPECT_EQ(mesh.IssueTriangle(a, nullptr, c, nullptr), nullptr);
    }
    EXPECT_EQ(mesh.num_triangles, 2);

    ASSERT_TRUE(mesh.UnissueElement(t2));
    EXPECT_EQ(mesh.num_triangles, 1);
    // ad and db went with t2, their sole user, while ab stays because t1 still holds it.
    EXPECT_EQ(mesh.lineseg_list.size(), 3u);
    EXPECT_EQ(mesh.FindLineSeg(a, b), shared);
    EXPECT_EQ(shared->NumElements(), 1);
    EXPECT_EQ(mesh.FindLineSeg(a, d), nullptr);
    // a pointed at the removed triangle and must be passed on to t1, or its link would dangle. d
    // has no element left, so its link becomes null.
    EXPECT_EQ(a->elem_link, t1);
    EXPECT_EQ(b->elem_link, t1);
    EXPECT_EQ(d->elem_link, nullptr);
    EXPECT_EQ(mesh.FindTriangle(a, d, b), nullptr);
    EXPECT_EQ(mesh.FindTriangle(c, b, a), t1);
}

// A triangulation built apart goes in at once: shared edges become one
// segment, neighbours are linked both ways, hooks hear of everything, an
// edge the mesh has is reused, and a bad record leaves the mesh untouched.
TEST(Issue, TriangulationGoesInAtOnceOrNotAtAll)
{
    HookMesh mesh;
    mesh.SetBoundingBox(-1, -1, 0, 2, 2, 0);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(1, 0, 0, true, false);
    auto* c = mesh.IssuePoint(1, 1, 0, true, false);
    auto* d = mesh.IssuePoint(0, 1, 0, true, false);
    auto* e = mesh.IssuePoint(2, 0.5, 0, true, false);
    // Issued beforehand so that the triangulation meets an edge the mesh already has. It is the
    // one segment expected after each refused attempt.
    bsm_lineseg* existing = mesh.IssueLineSeg(b, e);
    bsm_facet* facet = mesh.IssueFacet(-1, L"f", 2, -1);
    mesh.calls.clear();
    using R = bsm_mesh::TriangleRecord;
    // A record holds three nodes and three links; link i is the index of the record across the
    // edge from node i to the next, or -1 for none. Links must match on both sides: in "link back
    // on another edge", record 0 names record 1 across ca, but record 1 answers on its edge cd
    // instead of ac.
    const std::vector<std::pair<const char*, std::vector<R>>> bad = {
        {"repeated node", {{{a, b, b}, {-1, -1, -1}}}},
        {"missing node", {{{a, nullptr, c}, {-1, -1, -1}}}},
        {"link out of range", {{{a, b, c}, {-1, 5, -1}}}},
        {"one-sided link", {{{a, b, c}, {-1, -1, 1}}, {{a, c, d}, {-1, -1, -1}}}},
        {"one-sided link back", {{{a, b, c}, {-1, -1, -1}}, {{a, c, d}, {0, -1, -1}}}},
        {"link back on another edge", {{{a, b, c}, {-1, -1, 1}}, {{a, c, d}, {-1, 0, -1}}}},
        {"link to itself", {{{a, b, c}, {0, -1, -1}}}},
    };
    // Nothing may have been added or announced, so the records have to be checked in full before
    // the first segment is issued.
    for (const auto& [name, records] : bad) {
        EXPECT_FALSE(mesh.IssueTriangulation(records, facet)) << name;
        EXPECT_EQ(mesh.element_list.size(), 0u) << name;
        EXPECT_EQ(mesh.lineseg_list.size(), 1u) << name;
        EXPECT_TRUE(mesh.calls.empty()) << name;
    }

    // Record 0 (a, b, c) meets record 2 across bc and record 1 across ca. Record 1 answers on its
    // edge 0 (ac) and record 2 on its edge 2 (cb).
    const std::vector<R> good = {{{a, b, c}, {-1, 2, 1}}, {{a, c, d}, {0, -1, -1}}, {{b, e, c}, {-1, -1, 0}}};
    ASSERT_TRUE(mesh.IssueTriangulation(good, facet));
    EXPECT_EQ(mesh.num_triangles, 3);
    EXPECT_EQ(facet->NumElements(), 3);
    // ab, bc, ca, cd, da, be and ec. be was there already, so the segment hook fires six times,
    // not seven.
    EXPECT_EQ(mesh.lineseg_list.size(), 7u);
    EXPECT_EQ(mesh.FindLineSeg(b, e), existing);
    bsm_element* abc = mesh.FindTriangle(a, b, c);
    bsm_element* acd = mesh.FindTriangle(a, c, d);
    bsm_element* bec = mesh.FindTriangle(b, e, c);
    ASSERT_TRUE(abc && acd && bec);
    EXPECT_EQ(mesh.FindLineSeg(a, c)->NumElements(), 2);
    EXPECT_EQ(abc->GetNeighbour(2), acd);
    EXPECT_EQ(acd->GetNeighbour(0), abc);
    EXPECT_EQ(abc->GetNeighbour(1), bec);
    EXPECT_EQ(bec->GetNeighbour(2), abc);
    // The common edge is one segment object, reached as edge 1 of abc and as edge 2 of bec.
    EXPECT_EQ(abc->GetLineSeg(1), bec->GetLineSeg(2));
    for (bsm_point* p : {a, b, c, d, e})
        EXPECT_NE(p->elem_link, nullptr);
    // Six new segments, then three triangles.
    EXPECT_EQ(std::count(mesh.calls.begin(), mesh.calls.end(), "+seg"), 6);
    EXPECT_EQ(std::count(mesh.calls.begin(), mesh.calls.end(), "+tri"), 3);
    EXPECT_EQ(mesh.calls.back(), "+tri");
    EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 0));

    // The same triangles again: refused, nothing added.
    EXPECT_FALSE(mesh.IssueTriangulation(good, facet));
    EXPECT_EQ(mesh.num_triangles, 3);
    // Unissued one by one as usual.
    ASSERT_TRUE(mesh.UnissueElement(abc));
    // ab had no other user and goes with the triangle; ac survives with acd as its remaining
    // element.
    EXPECT_EQ(mesh.FindLineSeg(a, b), nullptr);
    EXPECT_EQ(mesh.FindLineSeg(a, c)->NumElements(), 1);
    EXPECT_EQ(mesh.FindTriangle(a, c, d), acd);
}

TEST(Issue, FacetIdsCountersMergeAndRefusal)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 1, 1);
    int first = g.facet->id;
    bsm_facet* f2 = mesh.IssueFacet(2, L"second", 0, -1);
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->id, first + 1);
    int counter = bsm::NextFacetId();
    // Asks for an explicit id ahead of the counter, which must then jump past it: with a counter
    // of 12 the facet gets 16 and the next free id is 17.
    bsm_facet* f7 = mesh.IssueFacet(1, L"seven", 3, counter + 4);
    EXPECT_EQ(f7->id, counter + 4);
    EXPECT_EQ(bsm::NextFacetId(), counter + 5);
    // An id already in use gives back the facet that has it, so the list stays at three: the
    // grid's, f2 and f7.
    EXPECT_EQ(mesh.IssueFacet(0, L"again", 0, counter + 4), f7);
    EXPECT_EQ(mesh.facet_list.size(), 3u);

    int changes = mesh.change_count;
    EXPECT_FALSE(mesh.UnissueFacet(first)); // holds two triangles
    EXPECT_EQ(mesh.change_count, changes);
    EXPECT_EQ(mesh.GetFacetById(first), g.facet);

    // The first facet's two triangles move over to f7 and the emptied facet leaves the mesh.
    // Merging a facet with itself is refused.
    ASSERT_TRUE(mesh.MergeFacets(first, f7->id));
    EXPECT_EQ(mesh.GetFacetById(first), nullptr);
    EXPECT_EQ(f7->NumElements(), 2);
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        EXPECT_EQ(e->facet, f7);
    EXPECT_FALSE(mesh.MergeFacets(f7->id, f7->id));
    // The id is copied because f2 must not be read once the facet is freed; the second call then
    // shows that an id no longer present is refused.
    const int f2Id = f2->id;
    EXPECT_TRUE(mesh.UnissueFacet(f2Id)); // frees the facet
    EXPECT_FALSE(mesh.UnissueFacet(f2Id));
}

// Knocking out the last element of a facet takes the facet out of the mesh;
// its zombie keeps the facet alive and resurrection brings both back.
TEST(Issue, ZombiesSurviveTheirFacetAndComeBack)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 1, 1);
    const int facetId = g.facet->id;
    std::vector<bsm_element*> elems;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        elems.push_back(e);
    ASSERT_EQ(elems.size(), 2u);
    std::vector<int> oldIds = {elems[0]->id, elems[1]->id};
    // The corner points are saved because resurrection issues new elements with new ids; the nodes
    // are what identifies the old triangle afterwards.
    bsm_point* nodes[3] = {elems[1]->GetPoint(0), elems[1]->GetPoint(1), elems[1]->GetPoint(2)};

    EXPECT_TRUE(mesh.KnockOutElement(elems[0]));
    // One triangle is left after the first knock-out, so the facet is still in the mesh; the
    // second one empties it.
    EXPECT_EQ(mesh.GetFacetById(facetId), g.facet);
    EXPECT_TRUE(mesh.KnockOutElement(elems[1]));
    EXPECT_EQ(mesh.GetFacetById(facetId), nullptr);
    EXPECT_TRUE(mesh.facet_list.empty());
    EXPECT_EQ(mesh.zombie_list.size(), 2u);
    EXPECT_EQ(mesh.element_list.size(), 0u);
    EXPECT_EQ(mesh.lineseg_list.size(), 0u);

    EXPECT_TRUE(mesh.ResurrectZombies());
    EXPECT_TRUE(mesh.zombie_list.empty());
    EXPECT_EQ(mesh.element_list.size(), 2u);
    bsm_facet* back = mesh.GetFacetById(facetId);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, L"grid");
    EXPECT_EQ(back->NumElements(), 2);
    bsm_element* again = mesh.FindTriangle(nodes[0], nodes[1], nodes[2]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->facet, back);
    EXPECT_NE(again->id, oldIds[1]);
    EXPECT_EQ(again->GetPoint(0), nodes[0]); // same node order
}

TEST(Issue, HooksAndEventsFollowIssueAndUnissue)
{
    HookMesh mesh;
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    // Declared after the mesh, so it is destroyed first and can still take itself off the mesh's
    // board.
    RecordingWatcher all(mesh.GetBulletinBoard(), {1, 2, 3, 4, 5, 6, 9, 10});
    auto* p = mesh.IssuePoint(0, 0, 0, true, false);
    auto* q = mesh.IssuePoint(1, 0, 0, true, false);
    auto* r = mesh.IssuePoint(0, 1, 0, true, false);
    auto* s = mesh.IssuePoint(1, 1, 0, true, false);
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    auto* t = mesh.IssueTriangle(p, q, r, f);
    // Four points (1), the facet (9), three segments (3), then the triangle (5). Segments are
    // announced before the element that needs them.
    EXPECT_EQ(all.EventNumbers(), (std::vector<int>{1, 1, 1, 1, 9, 3, 3, 3, 5}));
    EXPECT_EQ(all.events.back().second, t);
    auto* rect = mesh.IssueRectangle(q, s, r, p, f);
    ASSERT_NE(rect, nullptr);
    // The rectangle's sides are qs, sr, rp and pq. The triangle already brought pq and rp, so just
    // qs and sr are new: 9 + 2 = 11.
    EXPECT_EQ(all.events.size(), 11u); // two new segments, no rectangle event
    EXPECT_EQ(mesh.calls.back(), "+rect");

    mesh.calls.clear();
    all.events.clear();
    ASSERT_TRUE(mesh.UnissueElement(t));
    // The triangle is announced before its segment. The rectangle still uses pq and rp, so the
    // diagonal qr is the one segment that goes.
    EXPECT_EQ(all.EventNumbers(), (std::vector<int>{6, 4}));
    EXPECT_EQ(mesh.calls, (std::vector<std::string>{"-tri", "-seg"}));
    mesh.NotifyElement(rect);
    // A null element is accepted and calls no hook, so the rectangle's call stays the last.
    mesh.NotifyElement(nullptr);
    EXPECT_EQ(mesh.calls.back(), "notify-rect");
}

// An unissue that cannot take place tells neither the hooks nor the watchers.
TEST(Issue, FailedUnissueFiresNoHookAndNoEvent)
{
    HookMesh mesh;
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    RecordingWatcher all(mesh.GetBulletinBoard(), {2, 4, 6});
    bsm_point* outsideTree = mesh.IssuePoint(0.3, 0.3, 0.3, false, false); // not filed in the octree
    bsm_point* inTree = mesh.IssuePoint(0.6, 0.6, 0.6, true, false);
    mesh.calls.clear();
    int changes = mesh.change_count;
    // This mesh has an octree that does not hold the point, so the unissue is refused. The list
    // test further down unissues points that were not filed either, but sets no bounding box, and
    // there it succeeds.
    EXPECT_FALSE(mesh.UnissuePoint(outsideTree));
    // Built directly from two points of the mesh but not issued by it, so the mesh has no such
    // segment to remove.
    bsm_lineseg stray(outsideTree, inTree);
    EXPECT_FALSE(mesh.UnissueLineSeg(&stray));
    EXPECT_FALSE(mesh.UnissuePoint(nullptr));
    EXPECT_TRUE(mesh.calls.empty());
    EXPECT_TRUE(all.events.empty());
    EXPECT_EQ(mesh.change_count, changes);
    EXPECT_EQ(mesh.point_list.size(), 2u);

    // Built while the point is still there, so the lookup after the unissue shows that the
    // existing map was updated.
    mesh.BuildPointIdMap();
    int id = inTree->id;
    EXPECT_EQ(mesh.GetPointById(id), inTree);
    EXPECT_TRUE(mesh.UnissuePoint(inTree));
    EXPECT_EQ(all.EventNumbers(), std::vector<int>{2});
    EXPECT_EQ(mesh.calls, std::vector<std::string>{"-pt"});
    EXPECT_EQ(mesh.GetPointById(id), nullptr); // the id map forgets it
}

TEST(Issue, BulletinBoardRegistration)
{
    bulletin_board board;
    EXPECT_TRUE(board.Inform(1, nullptr)); // nobody listens
    RecordingWatcher no(&board, {1}, false);
    RecordingWatcher yes(&board, {1, 3}, true);
    // Adding a watcher twice leaves one entry, hence two watchers for event 1 and not three; a
    // double entry would inform it twice.
    board.AddWatcher(&yes); // already there
    EXPECT_EQ(board.Watchers(1).size(), 2u);
    EXPECT_EQ(board.Watchers(3).size(), 1u);
    // One refusal makes the whole answer false but does not stop the round: the refusing watcher
    // registered first, and the other one still gets the event.
    EXPECT_FALSE(board.Inform(1, &board));
    EXPECT_EQ(no.events.size(), 1u);
    EXPECT_EQ(yes.events.size(), 1u);
    // Event 16 has a name, yet a watcher that asks for it ends up in none of the lists from 0 to
    // kNumEvents - 1.
    RecordingWatcher only16(&board, {16});
    for (int e = 0; e < bulletin_board::kNumEvents; ++e)
        for (auto* w : board.Watchers(e))
            EXPECT_NE(w, &only16);
    EXPECT_STREQ(bulletin_board::EventName(16), L"tet_moved");

    bsm_mesh mesh(L"m", -1);
    EXPECT_EQ(mesh.GetBulletinBoard(), mesh.GetBulletinBoard());
}

TEST(Issue, LookupsTraversalAndTexts)
{
    bsm_mesh mesh(L"", -1);
    EXPECT_EQ(mesh.name, L"./unnamed");
    EXPECT_EQ(mesh.SummaryText(), L"npts=0; nedges= 0; nelem= 0; nfacets= 0");
    meshtest::Grid g = meshtest::MakeGrid(mesh, 3, 2);
    EXPECT_EQ(mesh.NextPoint(g.points.back()), nullptr);
    EXPECT_EQ(mesh.NextPoint(g.points[0]), g.points[1]);

    ASSERT_TRUE(mesh.BuildPointIdMap());
    int lo = g.points.front()->id, hi = g.points.back()->id;
    // The ids just below and just above the mapped range must give null and not read past the map.
    EXPECT_EQ(mesh.GetPointById(lo - 1), nullptr);
    EXPECT_EQ(mesh.GetPointById(hi + 1), nullptr);
    EXPECT_EQ(mesh.GetPointById(lo + 2), g.points[2]);
    bsm_point* extra = mesh.IssuePoint(0.5, 0.25, 0, true, false);
    // Issuing a point makes the map stale, and GetPointById must still find the new point.
    EXPECT_FALSE(mesh.pt_id_map_valid);
    EXPECT_EQ(mesh.GetPointById(extra->id), extra);

    for (int i = 0; i < 11; ++i)
        mesh.IssueFacet(2, L"f", 0, -1);
    // The 3 by 2 grid has 12 points, 12 triangles and 9 + 8 + 6 = 23 segments; the extra point
    // makes 13. There are 12 facets, but the second row stops after ten element counts.
    EXPECT_EQ(mesh.SummaryText(), L"npts=13; nedges= 23; nelem= 12; nfacets= 12"
                                  L"    12     0     0     0     0     0     0     0     0     0");

    // A rectangle is counted in the dump's header but has no "Tri" line.
    auto* p = mesh.IssuePoint(0, 0, 1, false, true);
    auto* q = mesh.IssuePoint(1, 0, 1, false, true);
    auto* r = mesh.IssuePoint(1, 1, 1, false, true);
    auto* s = mesh.IssuePoint(0, 1, 1, false, true);
    ASSERT_NE(mesh.IssueRectangle(p, q, r, s, g.facet), nullptr);
    // Starting from the opposite corner gives the same rectangle, so the lookup does not depend on
    // the first node.
    EXPECT_EQ(mesh.FindRectangle(r, s, p, q), mesh.FindRectangle(p, q, r, s));
    meshtest::LogCapture log({L"BsmMesh"});
    mesh.Dump(2);
    int tri = 0;
    for (const auto& l : log.lines)
        tri += l.rfind(L"  Tri ", 0) == 0;
    EXPECT_EQ(tri, 12);
    // 12 triangles and the rectangle make 13, 13 points and its four corners make 17, and 23
    // segments and its four sides make 27.
    EXPECT_EQ(log.lines.front(), L"Mesh ./unnamed ntri= 13 npts= 17 nedges= 27\n");
    EXPECT_EQ(log.lines.back(), L"  Number of preserved edges= 0\n");

    bsm_wire_bond* w = mesh.IssueWireBond(L"Bond1");
    ASSERT_NE(w, nullptr);
    // Names are compared without regard to case, which is also why issuing "BOND1" below is
    // refused with null.
    EXPECT_EQ(mesh.FindWireBondByName(L"bOND1"), w);
    EXPECT_EQ(mesh.FindWireBondByName(L""), nullptr);
    EXPECT_EQ(mesh.IssueWireBond(L"BOND1"), nullptr);
    EXPECT_TRUE(w->SetStartPoint(p));
    EXPECT_TRUE(w->AddPoint(r)); // the rectangle's diagonal: no mesh segment
    EXPECT_EQ(mesh.FindLineSeg(p, r), nullptr);
    ASSERT_NE(w->FindLineSeg(p, r), nullptr);
    // The bond keeps its own segment. A plain FindLineSeg on the mesh does not see it; with the
    // third argument true the lookup covers wire bonds too, in either direction.
    EXPECT_EQ(mesh.FindLineSeg(r, p, true), w->FindLineSeg(p, r));
}

// The points of a mesh in issue order, read the three ways callers walk them.
std::vector<bsm_point*> ListOrder(const bsm_mesh& mesh)
{
    std::vector<bsm_point*> byRange, byWalk;
    for (const auto& p : mesh.point_list)
        byRange.push_back(p.get());
    for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p))
        byWalk.push_back(p);
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    EXPECT_EQ(byRange, byWalk);
    EXPECT_EQ(mesh.point_list.size(), byRange.size());
    EXPECT_EQ(mesh.point_list.empty(), byRange.empty());
    // back() may be called on an empty list, where it gives a null reference; the case that
    // unissues all five points relies on this.
    EXPECT_EQ(mesh.point_list.back().get(), byRange.empty() ? nullptr : byRange.back());
    return byRange;
}

TEST(Issue, PointListKeepsIssueOrderThroughRemovalsAndMoves)
{
    // Each case: the points unissued (by index, in order), then one moved to
    // the end (-1 for none), and the order left.
    struct Case {
        std::vector<int> unissued;
        int moved;
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {{0}, -1, {1, 2, 3, 4}},
        {{2}, -1, {0, 1, 3, 4}},
        {{4}, -1, {0, 1, 2, 3}},
        {{4, 3, 2, 1, 0}, -1, {}},
        {{}, 0, {1, 2, 3, 4, 0}},
        {{}, 2, {0, 1, 3, 4, 2}},
        {{}, 4, {0, 1, 2, 3, 4}},
        {{0, 1, 2, 3}, 4, {4}},
        {{1, 3}, 0, {2, 4, 0}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        bsm_mesh mesh(L"list", -1);
        // These references keep the points alive after the unissue, so the test can still question
        // them and put one back.
        std::vector<bsm::refptr<bsm_point>> points;
        for (int i = 0; i < 5; ++i)
            points.emplace_back(mesh.IssuePoint(i, 0, 0, false, true));
        // An iterator at a point that stays is still good after the others go.
        const Case& k = cases[c];
        // The first survivor in the expected order. For the case that unissues 0 to 3 and moves 4,
        // it is the moved point itself, so the iterator must survive a move as well.
        const int kept = k.left.empty() ? -1 : k.left.front();
        auto at = mesh.point_list.begin();
        while (kept >= 0 && at->get() != points[static_cast<size_t>(kept)].get())
            ++at;
        for (int i : k.unissued) {
            bsm_point* p = points[static_cast<size_t>(i)].get();
            ASSERT_TRUE(mesh.UnissuePoint(p));
            // An unissued point must know that it is out of the list: it has no successor, and a
            // second unissue is refused.
            EXPECT_FALSE(p->has_list_pos);
            EXPECT_EQ(mesh.NextPoint(p), nullptr);
            EXPECT_FALSE(mesh.UnissuePoint(p));
        }
        if (k.moved >= 0) {
            EXPECT_TRUE(mesh.MovePointToEnd(points[static_cast<size_t>(k.moved)].get()));
        }
        std::vector<bsm_point*> expected;
        for (int i : k.left)
            expected.push_back(points[static_cast<size_t>(i)].get());
        EXPECT_EQ(ListOrder(mesh), expected);
        if (kept >= 0) {
            EXPECT_EQ(at->get(), points[static_cast<size_t>(kept)].get());
        }
        // An unissued point comes back at the end, once.
        if (!k.unissued.empty()) {
            bsm_point* back = points[static_cast<size_t>(k.unissued.front())].get();
            mesh.point_list.push_back(bsm::refptr<bsm_point>(back));
            expected.push_back(back);
            EXPECT_EQ(ListOrder(mesh), expected);
        }
    }
}

// The segments and elements of a mesh in list order, read by range and by
// walk (which must agree).
template <class Entity, class List, class Next>
std::vector<Entity*> WalkBothWays(const List& list, Entity* first, Next next)
{
    std::vector<Entity*> byRange, byWalk;
    for (const auto& e : list)
        byRange.push_back(e.get());
    for (Entity* e = first; e; e = next(e))
        byWalk.push_back(e);
    // For an empty list first is null, the walk ends at once and both vectors are empty. A broken
    // link or a stale count shows up here.
    EXPECT_EQ(byRange, byWalk);
    EXPECT_EQ(list.size(), byRange.size());
    return byRange;
}

TEST(Issue, SegmentAndElementListsKeepOrderAndTheElementCursor)
{
    // A fan of four triangles around c.
    bsm_mesh mesh(L"fan", -1);
    bsm_point* c = mesh.IssuePoint(0, 0, 0, false, true);
    std::vector<bsm_point*> ring;
    // Steps of 0.7 radians end at 2.8, less than half a turn, so the fan stays open and a triangle
    // can later close it between the last and first ring points.
    for (int i = 0; i < 5; ++i)
        ring.push_back(mesh.IssuePoint(std::cos(i * 0.7), std::sin(i * 0.7), 0, false, true));
    std::vector<bsm::refptr<bsm_triangle>> tris;
    for (int i = 0; i < 4; ++i)
        tris.emplace_back(mesh.IssueTriangle(c, ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i) + 1], nullptr));
    const auto elements = [&] {
        return WalkBothWays<bsm_element>(mesh.element_list, mesh.FirstElement(),
                                         [&](const bsm_element* e) { return mesh.NextElement(e); });
    };
    const auto segments = [&] {
        return WalkBothWays<bsm_lineseg>(mesh.lineseg_list, mesh.FirstLineSeg(),
                                         [&](const bsm_lineseg* s) { return mesh.NextLineSeg(s); });
    };
    ASSERT_EQ(elements().size(), 4u);
    const std::vector<bsm_lineseg*> issued = segments();
    // Five spokes from c and four rim edges; neighbouring triangles share a spoke.
    ASSERT_EQ(issued.size(), 9u);

    // New elements go in before the cursor; when the cursor's element goes,
    // the cursor moves on to the next one.
    mesh.element_cursor = mesh.element_list.position(tris[1].get());
    bsm::refptr<bsm_triangle> extra(mesh.IssueTriangle(ring[4], ring[0], c, nullptr));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(elements(), (std::vector<bsm_element*>{tris[0].get(), extra.get(), tris[1].get(), tris[2].get(),
                                                     tris[3].get()}));
    ASSERT_TRUE(mesh.UnissueElement(tris[1].get()));
    EXPECT_FALSE(tris[1]->has_list_pos);
    EXPECT_EQ(mesh.NextElement(tris[1].get()), nullptr);
    EXPECT_EQ(mesh.element_cursor.get(), tris[2].get());
    // With the cursor at the end, new elements are appended again. The next triangle takes the
    // nodes of the one just unissued, which is allowed now that the old one is out of the mesh.
    mesh.element_cursor = mesh.element_list.end();
    bsm::refptr<bsm_triangle> last(mesh.IssueTriangle(c, ring[1], ring[2], nullptr));
    EXPECT_EQ(elements(), (std::vector<bsm_element*>{tris[0].get(), extra.get(), tris[2].get(), tris[3].get(),
                                                     last.get()}));

    // A segment moved to the tail leaves its place; a copy is in no list.
    bsm_lineseg* moved = issued.front();
    ASSERT_TRUE(mesh.MoveLineSegToTail(moved));
    std::vector<bsm_lineseg*> order = segments();
    EXPECT_EQ(order.back(), moved);
    EXPECT_EQ(std::count(order.begin(), order.end(), moved), 1);
    // Copying must not copy the place in the list, or the copy would pass for a member and
    // NextLineSeg would walk on from it.
    bsm_lineseg copy(*moved);
    EXPECT_FALSE(copy.has_list_pos);
    EXPECT_EQ(mesh.NextLineSeg(&copy), nullptr);
    EXPECT_EQ(mesh.lineseg_list.size(), order.size());
}

TEST(Issue, PointsOutliveTheirMeshAndALongListGoesQuietly)
{
    bsm::refptr<bsm_point> held;
    {
        bsm_mesh mesh(L"long", -1);
        // Long enough that letting go of the points one through the next
        // would overflow the stack.
        for (int i = 0; i < 300000; ++i)
            mesh.IssuePoint(i, 0, 0, false, true);
        held = mesh.point_list.begin()->get();
        // One reference from the list and one from held.
        EXPECT_EQ(held->RefCount(), 2);
    }
    // Destroying the mesh drops the list's reference and clears the list mark, so a surviving
    // point does not claim a place in a list that is gone.
    EXPECT_EQ(held->RefCount(), 1);
    EXPECT_FALSE(held->has_list_pos);
    EXPECT_EQ(held->x(), 0.0);
}

TEST(Issue, NewMeshIsPlainAndVisitStampsAreFresh)
{
    HookMesh derived;
    bsm::refptr<bsm_mesh> plain = derived.NewMesh(L"plain");
    EXPECT_EQ(plain->RefCount(), 1);
    // NewMesh called on a derived mesh still gives a base bsm_mesh, so the new mesh does not
    // inherit the hooks.
    EXPECT_EQ(dynamic_cast<HookMesh*>(plain.get()), nullptr);
    EXPECT_EQ(plain->id, derived.id + 1);

    bsm_point a(0, 0, 0), b(1, 0, 0);
    plain->NewVisitStamp();
    plain->MarkVisited(&a);
    EXPECT_TRUE(plain->IsVisited(&a));
    EXPECT_FALSE(plain->IsVisited(&b));
    // A new stamp makes earlier marks stale at once, without going through the points to reset
    // them.
    plain->NewVisitStamp();
    EXPECT_FALSE(plain->IsVisited(&a));
}

} // namespace
