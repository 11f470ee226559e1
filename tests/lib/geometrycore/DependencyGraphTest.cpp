#include <gtest/gtest.h>

#include "geometrycore/BasicDependencyObject.h"
#include "geometrycore/DependencyGraphDeltaState.h"

namespace {
struct Diamond {
    // P parent of Q and R, both parents of S.
    CBasicDependencyObject p{1, -1}, q{2, -1}, r{3, -1}, s{4, -1};
    Diamond()
    {
        q.AddParent(&p);
        r.AddParent(&p);
        s.AddParent(&q);
        s.AddParent(&r);
    }
};

std::vector<long> IDs(const CBasicDependencyObject::NodeList& nodes)
{
    std::vector<long> ids;
    for (auto* n : nodes)
        ids.push_back(static_cast<CBasicDependencyObject*>(n)->GetObjectID());
    return ids;
}
} // namespace

TEST(DependencyGraph, WalksListEachNodeOnceInDepthFirstOrder)
{
    Diamond d;
    CBasicDependencyObject::NodeList nodes;
    d.p.CollectDescendantSet(nodes, false);
    EXPECT_EQ(IDs(nodes), (std::vector<long>{1, 2, 4, 3}));
    d.p.CollectDescendantSet(nodes, true);
    EXPECT_EQ(IDs(nodes), (std::vector<long>{2, 4, 3}));
    d.s.CollectAncestorSet(nodes, false);
    EXPECT_EQ(IDs(nodes), (std::vector<long>{4, 2, 1, 3}));

    EXPECT_TRUE(CBasicDependencyObject::SubtreeContainsAll(&d.q, {}));
    EXPECT_TRUE(CBasicDependencyObject::SubtreeContainsAll(&d.s, {4}));
    EXPECT_FALSE(CBasicDependencyObject::SubtreeContainsAll(&d.q, {3}));
    // Both children cover {4}: the first one is taken, then its child S.
    EXPECT_EQ(CBasicDependencyObject::FindDescendant(&d.p, {4}), &d.s);
    EXPECT_EQ(CBasicDependencyObject::FindDescendant(&d.s, {4}), &d.s);
}

// An edge removed and added again within one edit must survive undo and redo.
TEST(DependencyGraphDeltaState, EdgeRemovedAndAddedAgainSurvivesUndoAndRedo)
{
    CBasicDependencyObject parent{1, -1}, other{2, -1}, child{3, -1};
    child.AddParent(&parent);

    CDependencyGraphDeltaState delta;
    delta.AddEdge(&child, &parent, false); // removed ...
    delta.AddEdge(&child, &parent, true);  // ... and added again
    delta.AddEdge(&child, &other, true);
    delta.Apply();
    EXPECT_TRUE(child.HasParent(&parent));
    EXPECT_TRUE(child.HasParent(&other));

    delta.UndoIt();
    EXPECT_TRUE(child.HasParent(&parent));
    EXPECT_FALSE(child.HasParent(&other));
    delta.RedoIt();
    EXPECT_TRUE(child.HasParent(&parent));
    EXPECT_TRUE(child.HasParent(&other));
}
