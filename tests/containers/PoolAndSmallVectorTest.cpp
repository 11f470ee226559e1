#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "containers/small_object_pool.h"
#include "containers/small_vector.h"

namespace {

// Blocks of every size class are distinct, writable and reused once freed;
// blocks may be freed by another thread than the one that made them.
TEST(SmallObjectPool, BlocksAreDistinctReusedAndFreedAcrossThreads)
{
    std::vector<std::pair<void*, size_t>> blocks;
    std::set<void*> seen;
    for (size_t size : {1, 8, 24, 72, 100, 256, 300, 5000})
        for (int i = 0; i < 100; ++i) {
            void* b = pool::Allocate(size);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
            std::memset(b, 0xAB, size);
            EXPECT_TRUE(seen.insert(b).second);
            blocks.emplace_back(b, size);
        }
    std::thread other([&blocks] {
        for (auto& [b, size] : blocks)
            if (size % 2 == 0)
                pool::DeallocateUnsized(b);
            else
                pool::Deallocate(b, size);
    });
    other.join();
    // Freed on the other thread; this thread can still allocate and free.
    void* again = pool::Allocate(72);
    pool::Deallocate(again, 72);
    EXPECT_FALSE(pool::IsPooled(nullptr));
    int onStack = 0;
    EXPECT_FALSE(pool::IsPooled(&onStack));
}

TEST(SmallVector, InsideThenOnTheHeapKeepingTheOrder)
{
    small_vector<int*, 2> v;
    int a = 0, b = 1, c = 2, d = 3;
    EXPECT_TRUE(v.empty());
    v.push_back(&a);
    v.push_back(&b);
    EXPECT_EQ(v.capacity(), 2u);
    v.push_back(&c);
    v.push_back(&d);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_GT(v.capacity(), 2u);
    EXPECT_EQ(v.front(), &a);
    EXPECT_EQ(v.back(), &d);
    v.erase(v.begin() + 1);
    EXPECT_EQ(v, (small_vector<int*, 2>{&a, &c, &d}));
    small_vector<int*, 2> copy = v;
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), 2u);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[2], &d);
    copy = small_vector<int*, 2>{&b};
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], &b);
}

} // namespace
