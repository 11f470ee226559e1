// The instance's body store against std::map: entries made in rising ID
// order (as operations are registered) and out of it (as an undo brings
// operations back), erased, and filtered in one pass, the store staying in
// ID order throughout.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "geometrycore/BodyStore.h"

namespace {

IBody* StoredBody(int n)
{
    // Never dereferenced: the store only keeps the pointer.
    return reinterpret_cast<IBody*>(static_cast<uintptr_t>(16 * (n + 1)));
}

void ExpectStoreAsMap(const BodyStore& store, const std::map<int, int>& reference, int step)
{
    ASSERT_EQ(store.Size(), reference.size()) << "step " << step;
    auto r = reference.begin();
    for (const BodyStore::Entry& entry : store) {
        ASSERT_EQ(entry.operationID, r->first) << "step " << step;
        ASSERT_EQ(entry.body, StoredBody(r->second)) << "step " << step;
        ASSERT_EQ(entry.stamp, static_cast<unsigned long long>(r->second)) << "step " << step;
        ++r;
    }
}

} // namespace

TEST(BodyStoreTest, AgreesWithAStandardMapThroughInsertsErasesAndFilters)
{
    BodyStore store;
    std::map<int, int> reference;
    std::mt19937 random(11);
    int next = 100;
    for (int step = 0; step < 6000; ++step) {
        const unsigned what = random() % 10;
        // Half the new entries come after every other, the rest anywhere
        // (negative IDs and the highest included).
        int id = what < 4 ? next++ : static_cast<int>(random() % 400) - 200;
        if (what == 4)
            id = 2147483647 - static_cast<int>(random() % 3);
        if (what <= 6) {
            const bool isNew = !reference.count(id);
            BodyStore::Entry& entry = store.Insert(id);
            ASSERT_EQ(entry.operationID, id);
            if (isNew) {
                ASSERT_EQ(entry.body, nullptr) << "step " << step;
            }
            entry.body = StoredBody(step);
            entry.stamp = static_cast<unsigned long long>(step);
            entry.stamped = true;
            reference[id] = step;
        } else if (what <= 8) {
            store.Erase(id);
            reference.erase(id);
        } else {
            // Drops the entries made at a step divisible by 7; each entry is
            // offered once, in ID order.
            std::vector<int> seen;
            store.Filter([&seen](const BodyStore::Entry& entry) {
                seen.push_back(entry.operationID);
                return entry.stamp % 7 != 0;
            });
            std::vector<int> expected;
            for (auto it = reference.begin(); it != reference.end();) {
                expected.push_back(it->first);
                it = it->second % 7 == 0 ? reference.erase(it) : std::next(it);
            }
            ASSERT_EQ(seen, expected) << "step " << step;
        }
        ExpectStoreAsMap(store, reference, step);
        const BodyStore& constStore = store;
        ASSERT_EQ(constStore.Find(id) != nullptr, reference.count(id) == 1) << "step " << step;
    }
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_EQ(store.Find(next - 1), nullptr);
}
