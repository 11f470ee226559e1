/*
 * Checks a dependency graph that stores each edge on both the parent and the child: adding and
 * refusing edges, walk orders, and unlinking on destruction. Most tests use the Diamond fixture,
 * which gtest builds anew for each one, so edges changed in one test do not reach another. Walks
 * hand their nodes to a Recorder, and the assertions compare the order or length of its list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "halvane/DependencyObject.h"

namespace {

class Recorder : public DependencyAction {
public:
    explicit Recorder(DependencyObject* stopAt = nullptr) : stopAt(stopAt) {}
    bool Execute(DependencyObject* node) override
    {
        // Recorded before the comparison, so the node that stops a walk is the last entry: with
        // stopAt at Q, the list from P is P, Q.
        visited.push_back(node);
        return node != stopAt;
    }
    std::vector<DependencyObject*> visited;
    DependencyObject* stopAt;
};

// P is the parent of Q and R, both parents of S.
struct Diamond : ::testing::Test {
    DependencyObject P{1}, Q{2}, R{3}, S{4};
    void SetUp() override
    {
        // The order of these calls sets the order in the lists, Q before R, on which the exact
        // walk orders below depend.
        ASSERT_TRUE(Q.AddParent(&P));
        ASSERT_TRUE(R.AddParent(&P));
        ASSERT_TRUE(S.AddParent(&Q));
        ASSERT_TRUE(S.AddParent(&R));
    }
    using L = std::vector<DependencyObject*>;
};

TEST_F(Diamond, LinksAreKeptOnBothSidesInOrder)
{
    EXPECT_EQ(P.GetChildren(), (L{&Q, &R}));
    EXPECT_EQ(S.GetParents(), (L{&Q, &R}));
    EXPECT_EQ(P.GetId(), 1);
    EXPECT_TRUE(P.IsAncestorOf(&S));
    EXPECT_FALSE(S.IsAncestorOf(&P));
    EXPECT_TRUE(S.RemoveParent(&Q));
    EXPECT_FALSE(S.RemoveParent(&Q));
    EXPECT_EQ(Q.GetChildren(), L{});
    EXPECT_EQ(S.GetParents(), L{&R});
}

TEST_F(Diamond, RefusedEdges)
{
    struct Case {
        DependencyObject* child;
        DependencyObject* parent;
        DependencyObject::DependencyError expected;
    } cases[] = {
        {&P, &S, DependencyObject::kCycle},              // S is below P
        {&Q, &Q, DependencyObject::kSelfDependency},
        {&S, &Q, DependencyObject::kAlreadyDependent},
        {&S, nullptr, DependencyObject::kNullObject},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a code left by the previous refusal cannot satisfy the
        // comparison.
        DependencyObject::DependencyError err = DependencyObject::kNoError;
        EXPECT_FALSE(c.child->AddParent(c.parent, &err));
        EXPECT_EQ(err, c.expected);
    }
    EXPECT_EQ(P.GetParents(), L{});
    EXPECT_EQ(S.GetParents(), (L{&Q, &R}));
    // Starts as an error to show that a successful call overwrites it.
    DependencyObject::DependencyError err = DependencyObject::kCycle;
    DependencyObject T;
    EXPECT_TRUE(T.AddParent(&S, &err));
    EXPECT_EQ(err, DependencyObject::kNoError);
}

TEST_F(Diamond, WalkOrders)
{
    Recorder depthFirst;
    EXPECT_TRUE(P.ExecuteAction(depthFirst));
    EXPECT_EQ(depthFirst.visited, (L{&P, &Q, &S, &R}));  // S once, at its first visit

    // Topological: S only after both of its parents.
    Recorder topo;
    // Q and R may come in either order here, so only the count and both ends are checked.
    EXPECT_TRUE(DependencyObject::ExecuteAction(&P, topo, true));
    ASSERT_EQ(topo.visited.size(), 4u);
    EXPECT_EQ(topo.visited.front(), &P);
    EXPECT_EQ(topo.visited.back(), &S);

    Recorder up;
    EXPECT_TRUE(S.ExecuteActionInDirection(up, DependencyObject::kAncestors));
    // P is reached through Q, the first parent, and is not repeated after R.
    EXPECT_EQ(up.visited, (L{&S, &Q, &P, &R}));

    EXPECT_EQ(P.CollectRelatives(DependencyObject::kDescendants, true), (L{&Q, &S, &R}));

    Recorder stop(&Q);
    EXPECT_FALSE(P.ExecuteAction(stop));
    EXPECT_EQ(stop.visited, (L{&P, &Q}));
    EXPECT_FALSE(DependencyObject::ExecuteAction(nullptr, stop));
}

TEST_F(Diamond, WalksSurviveCyclesMadeThroughTheEditableLists)
{
    // The editable lists bypass the cycle check; walks still end.
    P.GetParentsForEdit().push_back(&S);
    // With S also a parent of P, no node is without a parent, so a topological walk cannot wait
    // for all parents and must still visit each of the four once.
    S.GetChildrenForEdit().push_back(&P);
    Recorder all;
    EXPECT_TRUE(P.ExecuteAction(all, true));
    EXPECT_EQ(all.visited.size(), 4u);
    Recorder depthFirst;
    EXPECT_TRUE(S.ExecuteAction(depthFirst));
    EXPECT_EQ(depthFirst.visited.size(), 4u);
    P.RemoveParent(&S);
}

TEST(DependencyObjectTest, DestroyedNodeLeavesNoDanglingLinks)
{
    DependencyObject a, c;
    {
        // Destroyed before a and c, so its destructor must remove it from both neighbours' lists.
        DependencyObject b;
        ASSERT_TRUE(b.AddParent(&a));
        ASSERT_TRUE(c.AddParent(&b));
    }
    EXPECT_TRUE(a.GetChildren().empty());
    EXPECT_TRUE(c.GetParents().empty());
    a.SetFlags(0x300 | 0x4);
    a.SetFlags(a.GetFlags() & ~0x300L);
    EXPECT_EQ(a.GetFlags(), 0x4);
}

TEST(DependencyObjectTest, LongChainDoesNotExhaustTheStack)
{
    std::vector<std::unique_ptr<DependencyObject>> chain;
    chain.push_back(std::make_unique<DependencyObject>());
    for (int i = 1; i < 200000; ++i) {
        chain.push_back(std::make_unique<DependencyObject>());
        chain[i]->GetParentsForEdit().push_back(chain[i - 1].get());   // unchecked: O(1) per edge
        chain[i - 1]->GetChildrenForEdit().push_back(chain[i].get());
    }
    Recorder all;
    // A walk that called itself per node would nest 200000 calls deep here.
    EXPECT_TRUE(chain[0]->ExecuteAction(all, true));
    EXPECT_EQ(all.visited.size(), chain.size());
    EXPECT_EQ(all.visited.back(), chain.back().get());
    // Tear down from the end so each destructor has little to unlink.
    while (!chain.empty())
        chain.pop_back();
}

} // namespace
