#include "containers/octree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <vector>

namespace {

struct P {
    double x, y, z;
};
using Tree = OctTree<P*, 8>;

bool Pos(P** slot, double& x, double& y, double& z)
{
    if (!slot || !*slot)
        return false;
    x = (*slot)->x;
    y = (*slot)->y;
    z = (*slot)->z;
    return true;
}

bool Insert(Tree& t, P* p) { return t.Insert(&p); }

double D2(const P& a, const P& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

TEST(Octree, HalfOpenRootAndMinimumDistance)
{
    Tree t(Pos, 0, 0, 0, 1, 1, 1, 0.1, false);
    P upper{1.0, 0.5, 0.5}, lower{0.0, 0.5, 0.5};
    EXPECT_FALSE(Insert(t, &upper));
    EXPECT_TRUE(Insert(t, &lower));

    P close{0.05, 0.5, 0.5}; // 0.05 from `lower`: refused
    EXPECT_FALSE(Insert(t, &close));
    // At exactly the minimum distance an item is accepted (0.25 squares exactly).
    Tree t2(Pos, 0, 0, 0, 1, 1, 1, 0.25, false);
    P a{0.0, 0.0, 0.0}, b{0.25, 0.0, 0.0}, c{0.2, 0.0, 0.0};
    EXPECT_TRUE(Insert(t2, &a));
    EXPECT_TRUE(Insert(t2, &b));
    EXPECT_FALSE(Insert(t2, &c));
    EXPECT_EQ(t2.ItemCount(), 2);
}

TEST(Octree, NinthItemSplitsTheLeafIntoEightChildren)
{
    Tree t(Pos, 0, 0, 0, 2, 2, 2, 1e-6, false);
    std::vector<P> pts;
    for (int i = 0; i < 9; ++i)
        pts.push_back({(i & 1) ? 1.5 : 0.5 + 0.01 * i, (i & 2) ? 1.5 : 0.5, (i & 4) ? 1.5 : 0.5 - 0.01 * i});
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Insert(t, &pts[i]));
    EXPECT_TRUE(t.Root()->IsLeaf());
    EXPECT_EQ(t.NodeCount(), 1);
    ASSERT_TRUE(Insert(t, &pts[8]));
    EXPECT_FALSE(t.Root()->IsLeaf());
    EXPECT_EQ(t.NodeCount(), 9);
    for (int i = 0; i < 9; ++i) {
        P* p = &pts[i];
        auto* leaf = t.FindLeafFromRoot(&p);
        ASSERT_NE(leaf, nullptr);
        int bits = (p->x >= 1.0 ? 1 : 0) + (p->y >= 1.0 ? 2 : 0) + (p->z >= 1.0 ? 4 : 0);
        EXPECT_EQ(leaf, t.Root()->GetChild(bits)) << i;
        EXPECT_TRUE(t.HasItem(&p));
    }
}

TEST(Octree, RemoveOnlyWhatIsStored)
{
    Tree t(Pos, 0, 0, 0, 1, 1, 1, 1e-6, false);
    P a{0.1, 0.1, 0.1}, b{0.2, 0.2, 0.2};
    ASSERT_TRUE(Insert(t, &a));
    P* pb = &b;
    EXPECT_FALSE(t.RemoveItem(&pb));
    EXPECT_EQ(t.ItemCount(), 1);
    P* pa = &a;
    EXPECT_TRUE(t.RemoveItem(&pa));
    EXPECT_FALSE(t.HasItem(&pa));
    EXPECT_EQ(t.ItemCount(), 0);
}

// Identical positions with minimum distance 0 must not split without end.
TEST(Octree, IdenticalItemsWithZeroMinimumDistanceStayFinite)
{
    Tree t(Pos, 0, 0, 0, 1, 1, 1, 0.0, false);
    std::vector<P> same(50, P{0.3, 0.3, 0.3});
    for (auto& p : same)
        ASSERT_TRUE(Insert(t, &p));
    EXPECT_EQ(t.ItemCount(), 50);
    EXPECT_LE(t.NodeCount(), 1 + 8 * Tree::kMaxDepth);
    for (auto& p : same) {
        P* pp = &p;
        EXPECT_TRUE(t.HasItem(&pp));
    }
    P q{0.3, 0.3, 0.3};
    P* pq = &q;
    P* const* found = t.FindNearest(&pq, 0.0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(D2(**found, q), 0.0);
    for (auto& p : same) {
        P* pp = &p;
        EXPECT_TRUE(t.RemoveItem(&pp));
    }
    EXPECT_EQ(t.ItemCount(), 0);
}

// Nearest queries agree with brute force: random points, duplicates, points
// far from the query (beyond the root's largest extent) and queries outside
// the root box.
TEST(Octree, NearestAgreesWithBruteForce)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> u(0.0, 10.0);
    Tree t(Pos, 0, 0, 0, 10, 10, 10, 0.0, false);
    std::vector<P> pts(3000);
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i % 10 == 9)
            pts[i] = pts[i - 1]; // duplicates
        else
            pts[i] = {u(rng), u(rng), u(rng)};
        ASSERT_TRUE(Insert(t, &pts[i]));
    }
    auto brute = [&](const P& q) {
        double best = std::numeric_limits<double>::infinity();
        for (auto& p : pts)
            best = std::min(best, D2(p, q));
        return best;
    };
    std::uniform_real_distribution<double> outside(-30.0, 40.0);
    for (int k = 0; k < 500; ++k) {
        P q = k % 2 ? P{u(rng), u(rng), u(rng)} : P{outside(rng), outside(rng), outside(rng)};
        P* pq = &q;
        P** found = t.FindNearest(&pq, 0.0);
        ASSERT_NE(found, nullptr);
        EXPECT_DOUBLE_EQ(D2(**found, q), brute(q)) << k;
    }
}

TEST(Octree, FindsItemsFartherThanTheLargestExtent)
{
    Tree t(Pos, 0, 0, 0, 1, 1, 1, 1e-9, false);
    P corner{0.999, 0.999, 0.999};
    ASSERT_TRUE(Insert(t, &corner));
    P q{0.0, 0.0, 0.0};
    P* pq = &q;
    ASSERT_TRUE(Insert(t, &q));
    // Skip the query item itself: the only other item is ~1.73 away.
    static P* self = nullptr;
    self = &q;
    t.SetSkipFilter([](P** slot) { return *slot == self; });
    P** found = t.FindNearest(&pq, 0.0);
    t.SetSkipFilter(nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, &corner);
    // The stop distance ends the search at the first item within it.
    EXPECT_TRUE(t.HasItemWithinMinDistance(&pq));
}

TEST(Octree, BoxWalkSeesOnlyItemsInTheHalfOpenBox)
{
    Tree t(Pos, 0, 0, 0, 4, 4, 4, 1e-9, false);
    std::vector<P> pts;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                pts.push_back({i + 0.5, j + 0.5, k + 0.5});
    for (auto& p : pts)
        ASSERT_TRUE(Insert(t, &p));

    const double box[6] = {1.0, 1.0, 1.0, 2.6, 3.0, 1.6};
    std::multiset<const P*> walked;
    for (auto it = t.BoxIterator(box); !it.Done(); it.Advance())
        walked.insert(*it.Current());
    std::multiset<const P*> expected;
    for (auto& p : pts)
        if (p.x >= 1 && p.x < 2.6 && p.y >= 1 && p.y < 3 && p.z >= 1 && p.z < 1.6)
            expected.insert(&p);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(walked.size(), 4u);

    // A box that only touches the root's children at x = 2 enters none of the upper half.
    const double touching[6] = {0.0, 0.0, 0.0, 2.0, 4.0, 4.0};
    int n = 0;
    for (auto it = t.BoxIterator(touching); !it.Done(); it.Advance()) {
        EXPECT_LT((*it.Current())->x, 2.0);
        ++n;
    }
    EXPECT_EQ(n, 32);

    const double empty[6] = {0.6, 0.6, 0.6, 0.7, 0.7, 0.7};
    EXPECT_TRUE(t.BoxIterator(empty).Done());
}

// A search started from a nearby node (the leaf of the search before, which
// may have split since, or a node whose cell misses the position) finds what
// a search from the root finds; insertion after a search that found nothing
// leaves out the leaf's distance check only where that search covered it.
TEST(Octree, SearchFromANearbyNodeAndInsertionAfterTheSearch)
{
    Tree t(Pos, 0, 0, 0, 8, 8, 8, 1e-3, false);
    Tree plain(Pos, 0, 0, 0, 8, 8, 8, 1e-3, false);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0.0, 8.0);
    std::vector<P> pts(3000);
    Tree::Node* near = nullptr;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Every tenth position repeats one before it, within the tolerance.
        pts[i] = i % 10 == 9 ? P{pts[i - 5].x + 4e-4, pts[i - 5].y, pts[i - 5].z} : P{u(rng), u(rng), u(rng)};
        P* pp = &pts[i];
        Tree::Node* leaf = nullptr;
        Tree::Node* plainLeaf = nullptr;
        P** found = t.FindWithin(pp->x, pp->y, pp->z, 1e-3, &leaf, near);
        P** plainFound = plain.FindWithin(pp->x, pp->y, pp->z, 1e-3, &plainLeaf);
        ASSERT_EQ(found ? *found : nullptr, plainFound ? *plainFound : nullptr) << i;
        ASSERT_EQ(found != nullptr, i % 10 == 9) << i;
        if (!found) {
            // Every other item with its position given, as the mesh gives it.
            ASSERT_TRUE(i % 2 ? t.InsertFound(&pp, leaf, 1e-3, pp->x, pp->y, pp->z) : t.InsertFound(&pp, leaf, 1e-3));
            ASSERT_TRUE(plain.InsertAt(&pp, plainLeaf));
        }
        near = leaf;
    }
    EXPECT_EQ(t.ItemCount(), plain.ItemCount());
    EXPECT_EQ(t.NodeCount(), plain.NodeCount());
    // A search with a smaller tolerance than the tree's minimum distance
    // covers less: the insertion still refuses an item too close.
    P close{pts[0].x + 5e-4, pts[0].y, pts[0].z};
    P* pc = &close;
    Tree::Node* leaf = nullptr;
    ASSERT_EQ(t.FindWithin(close.x, close.y, close.z, 1e-4, &leaf), nullptr);
    EXPECT_FALSE(t.InsertFound(&pc, leaf, 1e-4));
    EXPECT_EQ(t.ItemCount(), plain.ItemCount());

    // The insertion reuses what the search worked out of the position only
    // for the position searched: an item elsewhere in that leaf, inserted
    // after the search, is still found at its own position.
    Tree small(Pos, 0, 0, 0, 8, 8, 8, 1e-3, false);
    P first{4.5, 4.5, 4.5}, searched{1, 1, 1}, elsewhere{7, 7, 7};
    ASSERT_TRUE(Insert(small, &first)); // a leaf with an item is one a search reads
    P* pe = &elsewhere;
    P* ps = &searched;
    ASSERT_EQ(small.FindWithin(searched.x, searched.y, searched.z, 1e-3, &leaf), nullptr);
    ASSERT_TRUE(small.InsertFound(&pe, leaf, 1e-3));
    ASSERT_EQ(small.FindWithin(searched.x, searched.y, searched.z, 1e-3, &leaf), nullptr);
    ASSERT_TRUE(small.InsertFound(&ps, leaf, 1e-3));
    P** found = small.FindWithin(elsewhere.x, elsewhere.y, elsewhere.z, 1e-3);
    EXPECT_EQ(found ? *found : nullptr, &elsewhere);
    found = small.FindWithin(searched.x, searched.y, searched.z, 1e-3);
    EXPECT_EQ(found ? *found : nullptr, &searched);
}

// The search within a tolerance finds the nearest item strictly closer than
// the tolerance, also across a cell face, and hands back the leaf of the
// position so that the insertion that follows starts there.
TEST(Octree, FindWithinToleranceAndInsertAtTheFoundLeaf)
{
    Tree t(Pos, 0, 0, 0, 8, 8, 8, 1e-3, false);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 8.0);
    std::vector<P> pts(2000);
    for (auto& p : pts) {
        p = {u(rng), u(rng), u(rng)};
        Tree::Node* leaf = nullptr;
        P* pp = &p;
        if (!t.FindWithin(p.x, p.y, p.z, 1e-3, &leaf)) {
            ASSERT_NE(leaf, nullptr);
            ASSERT_TRUE(t.InsertAt(&pp, leaf));
        }
    }
    EXPECT_GT(t.NodeCount(), 1);
    // Across the face x = 4 of the root's children: found when strictly
    // closer than the tolerance, not at exactly the tolerance.
    Tree t2(Pos, 0, 0, 0, 8, 8, 8, 1e-3, false);
    P a{3.75, 1.0, 1.0}, b{4.125, 1.0, 1.0};
    for (int i = 0; i < 9; ++i) { // split the root so that a and b lie in different cells
        static P corners[9];
        corners[i] = {0.5 + (i & 1) * 7.0, 6.5 + ((i >> 1) & 1), 6.5 + ((i >> 2) & 1) * 0.5 + 0.01 * i};
        P* pc = &corners[i];
        ASSERT_TRUE(t2.Insert(&pc));
    }
    P* pa = &a;
    ASSERT_TRUE(t2.Insert(&pa));
    ASSERT_FALSE(t2.Root()->IsLeaf());
    P** found = t2.FindWithin(b.x, b.y, b.z, 0.5);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, &a);
    EXPECT_EQ(t2.FindWithin(b.x, b.y, b.z, 0.375), nullptr);
    for (auto& p : pts) {
        P** f = t.FindWithin(p.x, p.y, p.z, 1e-9);
        if (f) {
            EXPECT_EQ(D2(**f, p), 0.0);
        }
    }
    // Parents: each child's parent is the node it hangs from.
    Tree::Node* root = t.Root();
    EXPECT_EQ(t.Parent(root), nullptr);
    for (int i = 0; i < 8; ++i) {
        Tree::Node* c = root->GetChild(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(t.Parent(c), root);
        if (Tree::Node* g = c->GetChild(7)) {
            EXPECT_EQ(t.Parent(g), c);
        }
    }
}

// The leaf that holds a position, found by a plain walk from the root.
Tree::Node* LeafByWalk(const Tree& t, double x, double y, double z)
{
    Tree::Node* n = t.Root();
    while (!n->IsLeaf())
        n = n->GetChild(n->ChildIndexOf(x, y, z));
    return n;
}

// Searches start from a table of grid cells once the tree is large; the
// table must follow every later change of the tree: splits below its entries,
// removals that empty leaves, moves, and a new tree in place of an old one.
TEST(Octree, SearchesStayRightAfterTheTreeChangesUnderItsCellTable)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(0.0, 16.0);
    auto tree = std::make_unique<Tree>(Pos, 0, 0, 0, 16, 16, 16, 1e-6, false);
    std::vector<P> pts(4000);
    for (auto& p : pts) {
        p = {u(rng), u(rng), u(rng)};
        ASSERT_TRUE(Insert(*tree, &p));
    }
    // Every position, stored or not, reaches the leaf a root walk reaches, and
    // every stored item is found where it is.
    auto check = [&](Tree& t, std::span<const P> stored, std::span<const P> gone) {
        for (int k = 0; k < 300; ++k) {
            double x = u(rng), y = u(rng), z = u(rng);
            ASSERT_EQ(t.LeafAt(x, y, z), LeafByWalk(t, x, y, z));
        }
        for (const P& p : stored) {
            P** f = t.FindWithin(p.x, p.y, p.z, 1e-9);
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(*f, &p);
        }
        for (const P& p : gone)
            ASSERT_EQ(t.FindWithin(p.x, p.y, p.z, 1e-9), nullptr);
    };
    check(*tree, pts, {});
    const int nodesBefore = tree->NodeCount();

    // A dense cluster inside one cell of the table: the leaves there split
    // many levels below the nodes the table holds.
    std::uniform_real_distribution<double> c(5.01, 5.02);
    std::vector<P> cluster(3000);
    for (auto& p : cluster) {
        p = {c(rng), c(rng), c(rng)};
        ASSERT_TRUE(Insert(*tree, &p));
    }
    EXPECT_GT(tree->NodeCount(), nodesBefore);
    check(*tree, pts, {});
    check(*tree, cluster, {});

    // Removals empty the cluster's leaves (nothing merges); then moves: the
    // first half of the points goes elsewhere and comes back in.
    for (auto& p : cluster) {
        P* pp = &p;
        ASSERT_TRUE(tree->RemoveItem(&pp));
    }
    check(*tree, pts, cluster);
    for (size_t i = 0; i < pts.size() / 2; ++i) {
        P* pp = &pts[i];
        ASSERT_TRUE(tree->RemoveItem(&pp));
        pts[i] = {16.0 - pts[i].x, pts[i].z, pts[i].y};
        ASSERT_TRUE(tree->Insert(&pp));
    }
    check(*tree, pts, {});

    // A new, smaller tree in the old one's place (what clearing a mesh does):
    // it starts with no table of its own, then grows one.
    tree = std::make_unique<Tree>(Pos, 0, 0, 0, 16, 16, 16, 1e-6, false);
    check(*tree, {}, pts);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_TRUE(Insert(*tree, &pts[i]));
    check(*tree, std::span<const P>(pts).first(1000), std::span<const P>(pts).subspan(1000));
}

// Positions on the cells' edges, and a floating-point step either side of
// them, in a root box whose halvings round (so that the cell table's grid and
// the tree's cells differ by a rounding): every such position reaches the
// leaf a walk from the root reaches, also once the table holds the children
// of its nodes.
TEST(Octree, PositionsOnCellEdgesReachTheLeafOfARootWalk)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0.1, 0.7);
    Tree t(Pos, 0.1, 0.1, 0.1, 0.7, 0.7, 0.7, 1e-9, false);
    std::vector<P> pts(30000);
    for (auto& p : pts) {
        p = {u(rng), u(rng), u(rng)};
        ASSERT_TRUE(Insert(t, &p));
    }
    // The centres of interior nodes down to a few levels: cell edges.
    std::vector<double> edges;
    std::vector<Tree::Node*> work{t.Root()};
    while (!work.empty() && edges.size() < 600) {
        Tree::Node* n = work.back();
        work.pop_back();
        if (n->IsLeaf())
            continue;
        edges.push_back((n->xmin + n->xmax) * 0.5);
        edges.push_back((n->ymin + n->ymax) * 0.5);
        for (int i = 0; i < 8; ++i)
            work.push_back(n->GetChild(i));
    }
    for (int pass = 0; pass < 2; ++pass) // the second pass meets the children the first stored
        for (size_t k = 0; k + 2 < edges.size(); ++k)
            for (double dx : {-1.0, 0.0, 1.0}) {
                const double x = dx == 0.0 ? edges[k] : std::nextafter(edges[k], dx * 10.0);
                const double y = edges[k + 1], z = u(rng);
                ASSERT_EQ(t.LeafAt(x, y, z), LeafByWalk(t, x, y, z)) << x << ' ' << y << ' ' << z;
            }
}

// A tree large enough that its arenas grow to huge-page chunks and its cell
// table fills a huge page: splits that push items straight into the children
// keep every item where a walk from the root finds it, and searches through
// the large table agree with that walk.
TEST(Octree, LargeTreeKeepsEveryItemFindable)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Tree t(Pos, 0, 0, 0, 1, 1, 1, 1e-9, false);
    std::vector<P> pts(450000);
    for (auto& p : pts) {
        p = {u(rng), u(rng), u(rng)};
        Tree::Node* leaf = nullptr;
        P* pp = &p;
        ASSERT_EQ(t.FindWithin(p.x, p.y, p.z, 1e-9, &leaf), nullptr);
        ASSERT_TRUE(t.InsertAt(&pp, leaf));
    }
    EXPECT_EQ(t.ItemCount(), static_cast<int>(pts.size()));
    EXPECT_GT(t.MemoryBytes(), std::size_t(8) << 20);
    for (size_t i = 0; i < pts.size(); i += 7) {
        const P& p = pts[i];
        Tree::Node* leaf = LeafByWalk(t, p.x, p.y, p.z);
        ASSERT_EQ(t.LeafAt(p.x, p.y, p.z), leaf);
        bool held = false;
        for (int k = 0; k < leaf->count && !held; ++k)
            held = *leaf->GetItem(k) == &p;
        ASSERT_TRUE(held) << "item " << i << " is not in the leaf of its position";
        P** found = t.FindWithin(p.x, p.y, p.z, 1e-9);
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(*found, &p);
    }
}

} // namespace
