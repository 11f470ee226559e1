#include "containers/pointer_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Entries set, overwritten and found through several growths; a cleared
// map finds nothing and fills again.
TEST(PointerMap, FindsWhatWasSetThroughGrowthAndClear)
{
    std::vector<int> keys(5000), values(5000);
    pointer_map<int, int> map;
    EXPECT_EQ(map.Find(&keys[0]), nullptr);
    for (size_t i = 0; i < keys.size(); ++i)
        map.Set(&keys[i], &values[i]);
    map.Set(&keys[7], &values[8]); // overwritten, not added
    map.Set(nullptr, &values[0]);  // not stored
    EXPECT_EQ(map.Size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(map.Find(&keys[i]), i == 7 ? &values[8] : &values[i]) << i;
    EXPECT_EQ(map.Find(nullptr), nullptr);
    int other = 0;
    EXPECT_EQ(map.Find(&other), nullptr);
    for (int round = 0; round < 2; ++round) {
        map.Clear();
        EXPECT_TRUE(map.Empty());
        EXPECT_EQ(map.Find(&keys[3]), nullptr);
        map.Set(&keys[3], &values[4]);
        EXPECT_EQ(map.Find(&keys[3]), &values[4]);
    }
}

} // namespace
