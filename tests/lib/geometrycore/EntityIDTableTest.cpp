// The instance's entity index table against std::unordered_map: random
// inserts and erases over a few hundred keys (negative, clustered and
// colliding ones), so that runs wrap around the array's end and erases
// pull entries back across it.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "geometrycore/EntityIDTable.h"

TEST(EntityIDTableTest, AgreesWithAStandardMapThroughInsertsAndErases)
{
    EntityIDTable<int> table;
    std::unordered_map<int, int> reference;
    std::mt19937 random(7);
    // Keys from three ranges: consecutive IDs as the ID server hands them
    // out, the highest IDs and negative ones.
    auto key = [&random]() {
        const int k = static_cast<int>(random() % 300);
        switch (random() % 3) {
        case 0:
            return 1000 + k;
        case 1:
            return 2147483647 - k;
        default:
            return -1 - k;
        }
    };
    for (int step = 0; step < 20000; ++step) {
        const int k = key();
        if (random() % 3 != 0) {
            const auto [value, added] = table.Insert(k, step);
            const bool referenceAdded = reference.emplace(k, step).second;
            ASSERT_EQ(added, referenceAdded) << "step " << step;
            ASSERT_EQ(*value, reference[k]);
        } else {
            ASSERT_EQ(table.Erase(k), reference.erase(k) == 1) << "step " << step;
        }
        ASSERT_EQ(table.Size(), reference.size());
        if (step % 500 == 0) {
            for (const auto& [rk, rv] : reference) {
                const int* found = table.Find(rk);
                ASSERT_TRUE(found) << rk;
                EXPECT_EQ(*found, rv);
            }
            size_t visited = 0;
            table.ForEach([&](int tk, int tv) {
                ++visited;
                EXPECT_EQ(reference.at(tk), tv);
            });
            EXPECT_EQ(visited, reference.size());
        }
    }
    EXPECT_EQ(table.Find(5), nullptr);
    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(table.Find(1000), nullptr);
    EXPECT_FALSE(table.Erase(1000));
}
