// The tree model: places of inserted items, traversal, deletion with the
// selection and focus, and the changes its observers are told.
#include <gtest/gtest.h>

#include "winsys/TreeModel.h"

namespace {
struct TreeChanges : winsys::IModelObserver {
    void OnModelChanged(const winsys::ModelChange& change) override { changes.push_back(change.kind); }
    std::vector<winsys::ModelChangeKind> changes;
};

// Every text is followed by a space, so expected strings end with one. Children are listed
// straight after their parent, although no item was expanded.
std::wstring Order(const winsys::TreeModel& tree)
{
    std::wstring text;
    for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextTreeItem(i))
        text += tree.GetItemText(i) + L" ";
    return text;
}
} // namespace

TEST(TreeModelTest, InsertsAtTheRequestedPlacesAndWalksInTraversalOrder)
{
    winsys::TreeModel tree;
    HTREEITEM b = tree.InsertItem(L"b", 1, 1, TVI_ROOT, TVI_LAST);
    HTREEITEM a = tree.InsertItem(L"a", 1, 1, TVI_ROOT, TVI_FIRST);
    // A null parent means the root, just as TVI_ROOT does.
    HTREEITEM c = tree.InsertItem(L"c", 1, 1, nullptr, b);
    HTREEITEM b2 = tree.InsertItem(L"b2", 2, 2, b, TVI_LAST);
    HTREEITEM b1 = tree.InsertItem(L"b1", 2, 2, b, TVI_FIRST);
    tree.InsertItem(L"b1x", 3, 3, b1, TVI_LAST);
    EXPECT_EQ(Order(tree), L"a b b1 b1x b2 c ");
    EXPECT_EQ(tree.GetPrevSiblingItem(c), b);
    EXPECT_EQ(tree.GetParentItem(b2), b);
    EXPECT_EQ(tree.InsertItem(L"x", 0, 0, a, b2), nullptr) << "after an item of another parent";
    EXPECT_TRUE(tree.DeleteItem(b));
    EXPECT_EQ(Order(tree), L"a c ");
    EXPECT_FALSE(tree.IsItem(b1)) << "children go with their parent";
    EXPECT_EQ(tree.GetCount(), 2u);
    // The handle is stale by now; the tree answers false for it, as IsItem does for b1.
    EXPECT_FALSE(tree.DeleteItem(b));
}

TEST(TreeModelTest, SelectionKeepsItsOrderAndLosesDeletedItems)
{
    winsys::TreeModel tree;
    TreeChanges seen;
    tree.AddObserver(&seen);
    HTREEITEM a = tree.InsertItem(L"a", 0, 0, TVI_ROOT, TVI_LAST);
    HTREEITEM b = tree.InsertItem(L"b", 0, 0, TVI_ROOT, TVI_LAST);
    HTREEITEM child = tree.InsertItem(L"child", 0, 0, a, TVI_LAST);
    EXPECT_EQ(seen.changes.size(), 3u);
    tree.AddSelectItem(b);
    tree.AddSelectItem(child);
    // Adding an item that is already selected neither repeats it nor moves it to the end.
    tree.AddSelectItem(b);
    EXPECT_EQ(tree.GetSelectedItems(), (std::vector<HTREEITEM>{b, child}));
    tree.FocusItem(child);
    EXPECT_EQ(seen.changes.back(), winsys::ModelChangeKind::kSelection);
    // The child is both selected and focused, and it goes with its parent a; the selection keeps
    // b, and the focus becomes null.
    tree.DeleteItem(a);
    EXPECT_EQ(tree.GetSelectedItems(), std::vector<HTREEITEM>{b});
    EXPECT_EQ(tree.GetFocusItem(), nullptr);
    // The last argument is the mask of bits to change, so state 0 under TVIS_SELECTED clears the
    // selection.
    tree.SetItemState(b, 0, TVIS_SELECTED);
    EXPECT_TRUE(tree.GetSelectedItems().empty());
    const size_t before = seen.changes.size();
    tree.SetItemImage(b, 0, 0);
    tree.SetItemText(b, L"b");
    EXPECT_EQ(seen.changes.size(), before) << "no change, nothing told";
    tree.SetItemState(b, TVIS_EXPANDED, TVIS_EXPANDED);
    EXPECT_EQ(seen.changes.back(), winsys::ModelChangeKind::kItems);
    // The observer is declared after the tree and destroyed before it, so it is removed first to
    // leave the tree no dangling pointer.
    tree.RemoveObserver(&seen);
}
