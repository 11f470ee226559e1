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

// Filling in bulk gives the table that inserting one by one into a table
// sized for all gives: the same buckets and the same order in each (so the
// same iteration), into an empty table and into one holding entries already;
// a batch larger than the table's buckets makes it grow first.
TEST(SimpleHash, InsertNewManyMatchesInsertingOneByOne)
{
    const int total = 30000;
    std::vector<Item> items(total);
    for (int i = 0; i < total; ++i)
        items[i] = {(i * 7919) % 20011 - 10000 + (i % 3 == 0 ? INT_MIN / 2 : 0), i};
    for (int before : {0, 1000}) {
        ItemHash one, bulk;
        for (ItemHash* h : {&one, &bulk}) {
            h->Reserve(before);
            for (int i = 0; i < before; ++i)
                h->InsertNew(&items[i]);
        }
        one.Reserve(total);
        std::vector<Item*> batch;
        std::vector<int32_t> keys;
        for (int i = before; i < total; ++i) {
            one.InsertNew(&items[i]);
            batch.push_back(&items[i]);
            keys.push_back(ItemTraits::Key(&items[i]));
        }
        bulk.InsertNewMany(batch.data(), keys.data(), nullptr, batch.size());
        ASSERT_EQ(bulk.Count(), total);
        ASSERT_EQ(bulk.BucketCount(), one.BucketCount());
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(bulk.Find(&items[i]), &items[i]) << i;
        std::vector<const Item*> inBulk, inOrder;
        for (Item* e = bulk.First(); e; e = bulk.Next(e))
            inBulk.push_back(e);
        for (Item* e = one.First(); e; e = one.Next(e))
            inOrder.push_back(e);
        EXPECT_EQ(inBulk, inOrder) << before;
    }
    ItemHash empty;
    empty.InsertNewMany(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.First(), nullptr);
}

// The bucket index of a bulk fill, worked out without a division, is the
// remainder for every 32-bit value, at the ends of the range and for the
// divisors the table sizes take (1, primes, the largest prime, 2^32 - 1).
TEST(SimpleHash, FastModuloIsTheRemainder)
{
    const uint32_t divisors[] = {1u, 2u, 3u, 7u, 5003u, 20011u, 65521u, 2147483647u, 4294967291u, 4294967295u};
    std::vector<uint32_t> values = {0u, 1u, 2u, 65535u, 65536u, 2147483647u, 2147483648u, 4294967294u, 4294967295u};
    uint32_t x = 12345u;
    for (int i = 0; i < 2000; ++i) {
        x = x * 1664525u + 1013904223u;
        values.push_back(x);
    }
    for (uint32_t d : divisors) {
        const simple_hash_detail::FastModulo mod(d);
        for (uint32_t a : values)
            ASSERT_EQ(mod(a), a % d) << a << " mod " << d;
        EXPECT_EQ(mod(d - 1), d - 1);
        EXPECT_EQ(mod(d), 0u);
    }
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

// A clear empties every bucket and deletes every owned item (the leak check
// of the sanitizer build sees the rest), whether the table holds few entries
// (only the buckets filled since the last clear are visited) or many (all
// are), with buckets emptied and filled again, entries filled in bulk, and
// again after the table is reused.
TEST(SimpleHash, ClearDeletesOwnedItems)
{
    struct {
        int entries;
        bool refill, bulk;
    } cases[] = {{100, false, false}, {100, true, false}, {100, false, true}, {2000, false, false},
                 {2000, true, true}};
    for (auto c : cases) {
        ItemHash hash;
        for (int round = 0; round < 2; ++round) {
            std::vector<Item*> items;
            std::vector<int32_t> keys;
            for (int i = 0; i < c.entries; ++i) {
                items.push_back(new Item{i * 31 + round, i});
                keys.push_back(items.back()->key);
            }
            if (c.bulk) {
                hash.InsertNewMany(items.data(), keys.data(), nullptr, items.size());
            } else {
                for (Item* item : items)
                    ASSERT_TRUE(hash.Insert(item));
            }
            if (c.refill) {
                // Empty the first item's bucket, then fill it again.
                Item* first = items.front();
                const int key = first->key;
                ASSERT_TRUE(hash.Remove(first));
                delete first;
                items.front() = new Item{key, -1};
                ASSERT_TRUE(hash.Insert(items.front()));
            }
            ASSERT_EQ(hash.Count(), c.entries);
            hash.Clear(true);
            EXPECT_EQ(hash.Count(), 0) << c.entries;
            EXPECT_EQ(hash.First(), nullptr);
            for (int b = 0; b < hash.BucketCount(); ++b)
                ASSERT_TRUE(hash.Bucket(b).empty()) << c.entries << " bucket " << b << " round " << round;
        }
    }
}

// A bucket keeps each entry's key: a search by key finds only the entries
// stored under that key, though another key of the same bucket comes first
// and the test would accept it.
TEST(SimpleHash, ASearchByKeyPassesOverOtherKeysOfTheBucket)
{
    ItemHash hash;
    Item first{0, 1}, second{0, 2};
    ASSERT_TRUE(hash.Insert(&first));
    second.key = hash.BucketCount(); // the same bucket, another key
    ASSERT_TRUE(hash.Insert(&second));
    ASSERT_EQ(hash.BucketOf(&first), hash.BucketOf(&second));
    auto any = [](const Item*) { return true; };
    EXPECT_EQ(hash.FindByKey(second.key, any), &second);
    EXPECT_EQ(hash.FindByKey(first.key, any), &first);
    EXPECT_EQ(hash.FindByKey(2 * second.key, any), nullptr);
    Item probe{second.key, 2};
    EXPECT_EQ(hash.Find(&probe), &second);
    EXPECT_EQ(hash.RemoveFirstIf(&probe, any), &second);
    EXPECT_EQ(hash.Count(), 1);
    EXPECT_EQ(hash.First(), &first);
}

// Removing many entries at once leaves what removing them one by one leaves,
// in the same order: short buckets, and long ones of many equal keys.
TEST(SimpleHash, RemovingManyAtOnceKeepsTheOrderOfTheRest)
{
    std::vector<Item> items;
    for (int i = 0; i < 3000; ++i)
        items.push_back({i % 700 == 0 ? 7 : i, i}); // key 7: a bucket of 5; then
    for (int i = 0; i < 200; ++i)
        items.push_back({11, 10000 + i}); // one long bucket
    ItemHash once, each;
    for (Item& item : items) {
        ASSERT_TRUE(once.Insert(&item));
        ASSERT_TRUE(each.Insert(&item));
    }
    std::vector<Item*> gone;
    for (size_t i = 0; i < items.size(); i += 3)
        gone.push_back(&items[i]);
    once.RemoveEach(gone);
    for (Item* g : gone)
        each.RemoveFirstIf(g, [g](const Item* x) { return x == g; });
    ASSERT_EQ(once.Count(), each.Count());
    EXPECT_EQ(once.Count(), static_cast<int>(items.size() - gone.size()));
    for (int b = 0; b < once.BucketCount(); ++b)
        ASSERT_EQ(once.Bucket(b), each.Bucket(b)) << b;
}

} // namespace
