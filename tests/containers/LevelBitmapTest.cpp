/*
 * Drives a level_bitmap and a std::set through the same random operations, comparing the lowest
 * index after each one.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "containers/level_bitmap.h"

namespace {

// Random sets and clears over three levels agree with an ordered set on the
// lowest index at every step.
TEST(LevelBitmap, LowestAgreesWithAnOrderedSet)
{
    // 64 and 65 sit on either side of a 64-bit word boundary; with size 1 every operation hits
    // index 0.
    for (size_t size : {size_t(1), size_t(64), size_t(65), size_t(300000)}) {
        level_bitmap bits;
        bits.Resize(size);
        EXPECT_TRUE(bits.Empty());
        EXPECT_EQ(bits.Lowest(), level_bitmap::npos);
        std::set<size_t> reference;
        std::mt19937 rng(static_cast<unsigned>(size));
        std::uniform_int_distribution<size_t> pick(0, size - 1);
        for (int step = 0; step < 20000; ++step) {
            const size_t i = pick(rng);
            // About a third of steps clear, often an index that isn't set, which must change
            // nothing, like erasing an absent key.
            if (rng() % 3 == 0) {
                bits.Clear(i);
                reference.erase(i);
            } else {
                bits.Set(i);
                reference.insert(i);
            }
            ASSERT_EQ(bits.Lowest(), reference.empty() ? level_bitmap::npos : *reference.begin()) << size;
        }
        bits.ClearAll();
        EXPECT_TRUE(bits.Empty());
    }
}

} // namespace
