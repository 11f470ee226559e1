#include "containers/simple_hash.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

struct Item {
    int key;
    int tag;
};

struct ItemTraits {
    static int32_t Key(const Item* e) { return e->key; }
    static bool Equal(const Item* a, const Item* b) { return a->key == b->key && a->tag == b->tag; }
};

using ItemHash = simple_hash<Item, ItemTraits>;

TEST(SimpleHash, NextSizeWalksThePrimeTable)
{
    EXPECT_EQ(ItemHash::NextSize(0), 29);
    EXPECT_EQ(ItemHash::NextSize(29), 41);
    EXPECT_EQ(ItemHash::NextSize(5000), 5167);
    EXPECT_EQ(ItemHash::NextSize(10334), 11369);
    EXPECT_EQ(ItemHash::NextSize(2000000000), 1985248999);
}

TEST(SimpleHash, GrowsOnThe41337thInsertionAndFindsEveryEntry)
{
    std::vector<Item> items(60000);
    ItemHash hash;
    EXPECT_EQ(hash.BucketCount(), 0);
    for (int i = 0; i < 41336; ++i) {
        items[i] = {i * 7 - 100000, i};
        ASSERT_TRUE(hash.Insert(&items[i]));
    }
    EXPECT_EQ(hash.BucketCount(), 5167);
    items[41336] = {123456789, 41336};
    ASSERT_TRUE(hash.Insert(&items[41336]));
    EXPECT_EQ(hash.BucketCount(), 11369);
    EXPECT_EQ(hash.Count(), 41337);
    for (int i = 0; i <= 41336; ++i)
        ASSERT_EQ(hash.Find(&items[i]), &items[i]) << i;

    // Iteration visits each entry exactly once.
    std::set<const Item*> seen;
    for (Item* e = hash.First(); e; e = hash.Next(e))
        EXPECT_TRUE(seen.insert(e).second);
    EXPECT_EQ(seen.size(), 41337u);
}

TEST(SimpleHash, SetSemanticsRemoveAndIteration)
{
    Item a{5, 1}, a2{5, 1}, b{5, 2}, c{-5, 3}, d{INT_MIN, 4};
    ItemHash hash;
    EXPECT_EQ(hash.Find(&a), nullptr);
    EXPECT_FALSE(hash.Remove(&a));
    EXPECT_EQ(hash.First(), nullptr);

    EXPECT_TRUE(hash.Insert(&a));
    EXPECT_FALSE(hash.Insert(&a2)); // equal entry already stored
    EXPECT_EQ(hash.Count(), 1);
    EXPECT_EQ(hash.Find(&a2), &a);
    EXPECT_TRUE(hash.Insert(&b));
    EXPECT_TRUE(hash.Insert(&c));
    EXPECT_TRUE(hash.Insert(&d));

    // Negative keys land in bucket |key| mod count, INT_MIN included.
    EXPECT_EQ(hash.BucketOf(&c), 5);
    EXPECT_EQ(hash.BucketOf(&d), static_cast<int>(2147483648u % 5167u));

    // Bucket order, insertion order within a bucket; Next of the last is null.
    EXPECT_EQ(hash.First(), &a);
    EXPECT_EQ(hash.Next(&a), &b);
    EXPECT_EQ(hash.Next(&b), &c);
    EXPECT_EQ(hash.Next(&c), &d);
    EXPECT_EQ(hash.Next(&d), nullptr);

    EXPECT_TRUE(hash.Remove(&a2));
    EXPECT_EQ(hash.Find(&a), nullptr);
    EXPECT_EQ(hash.First(), &b);
    EXPECT_EQ(hash.Count(), 3);
}

TEST(SimpleHash, ClearDeletesOwnedItems)
{
    ItemHash hash;
    for (int i = 0; i < 100; ++i)
        hash.Insert(new Item{i, i});
    hash.Clear(true);
    EXPECT_EQ(hash.Count(), 0);
    EXPECT_EQ(hash.First(), nullptr);
}

} // namespace
