#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "containers/small_object_pool.h"
#include "containers/pointer_pair_vector.h"
#include "containers/small_vector.h"

namespace {

// False in a build whose pool hands every request to the heap (sanitizers).
bool PoolServesBlocks()
{
    void* probe = pool::Allocate(8);
    const bool pooled = pool::IsPooled(probe);
    pool::Deallocate(probe, 8);
    return pooled;
}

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

// A bulk scope hands out blocks of mixed sizes one after another; blocks
// given back while the scope is open do not free its chunk; once the scope is
// closed and every block is back (from any thread, sized or not), the chunks
// go back whole and the next scope takes them again. A scope expecting little
// takes no chunk.
TEST(SmallObjectPool, BulkScopeCutsBlocksInOrderAndReturnsChunksWhole)
{
    if (!PoolServesBlocks())
        GTEST_SKIP() << "the pool hands requests to the heap in this build";
    const size_t inUse = pool::BulkChunksInUse();
    const size_t sizes[] = {200, 24, 88, 24, 8, 256, 64, 152};
    std::vector<std::pair<char*, size_t>> blocks;
    {
        pool::BulkScope scope(size_t(3) << 20);
        // A block follows the one before, or a block of a line or more that
        // would lie across one line more than its size needs starts on the
        // next line; any other place is a new chunk.
        const auto lines = [](std::uintptr_t at, size_t size) { return (at % 64 + size + 63) / 64; };
        int breaks = 0, moved = 0;
        for (int i = 0; i < 30000; ++i) { // 3 MB: two chunks
            const size_t size = sizes[i % 8];
            auto* b = static_cast<char*>(pool::Allocate(size));
            std::memset(b, 0x5A, size);
            const auto at = reinterpret_cast<std::uintptr_t>(b);
            if (size >= 64) {
                EXPECT_EQ(lines(at, size), (size + 63) / 64) << "size " << size;
            }
            if (!blocks.empty()) {
                const auto after = reinterpret_cast<std::uintptr_t>(blocks.back().first + blocks.back().second);
                const bool across = size >= 64 && lines(after, size) > (size + 63) / 64;
                if (across && at == (after + 63) / 64 * 64)
                    ++moved;
                else if (at != after)
                    ++breaks;
            }
            blocks.emplace_back(b, size);
        }
        EXPECT_LE(breaks, 2);
        EXPECT_GT(moved, 0);
        // Freed while the scope is open: the chunk stays.
        pool::Deallocate(blocks[0].first, blocks[0].second);
        pool::Deallocate(blocks[1].first, blocks[1].second);
        auto* next = static_cast<char*>(pool::Allocate(40));
        EXPECT_EQ(next, blocks.back().first + blocks.back().second);
        blocks.emplace_back(next, 40);
        blocks.erase(blocks.begin(), blocks.begin() + 2);
        {
            pool::BulkScope inner(1); // joins the open scope
            auto* joined = static_cast<char*>(pool::Allocate(16));
            EXPECT_EQ(joined, next + 40);
            blocks.emplace_back(joined, 16);
        }
    }
    EXPECT_EQ(pool::BulkChunksInUse(), inUse + 2);
    std::thread other([&blocks] {
        for (size_t i = 0; i < blocks.size(); ++i)
            if (i % 2 == 0)
                pool::DeallocateUnsized(blocks[i].first);
            else
                pool::Deallocate(blocks[i].first, blocks[i].second);
    });
    other.join();
    EXPECT_EQ(pool::BulkChunksInUse(), inUse);
    const size_t freeChunks = pool::BulkChunksFree();
    EXPECT_GE(freeChunks, 2u);
    {
        pool::BulkScope again(size_t(1) << 20);
        void* b = pool::Allocate(100);
        EXPECT_EQ(pool::BulkChunksFree(), freeChunks - 1);
        pool::Deallocate(b, 100);
    }
    EXPECT_EQ(pool::BulkChunksFree(), freeChunks);
    {
        pool::BulkScope small(1000);
        void* b = pool::Allocate(100);
        EXPECT_EQ(pool::BulkChunksFree(), freeChunks);
        pool::Deallocate(b, 100);
    }
    EXPECT_EQ(pool::BulkChunksInUse(), inUse);
}

// AllocateMany gives the blocks that as many Allocate calls would: inside a
// bulk scope one run along the chunk (a 104-byte block moved to a line where
// it would lie across one more), across a chunk's end into the next, followed
// by the next Allocate; outside one, distinct pooled blocks. All go back as
// any others and the chunks with them.
TEST(SmallObjectPool, AllocateManyCutsTheBlocksAllocateWould)
{
    if (!PoolServesBlocks())
        GTEST_SKIP() << "the pool hands requests to the heap in this build";
    const size_t inUse = pool::BulkChunksInUse();
    std::vector<void*> many(24000); // 2.5 to 3.1 MB: two chunks
    {
        pool::BulkScope scope(size_t(4) << 20);
        // Where a block of `size` bytes goes after one that ends at `after`.
        const auto start = [](std::uintptr_t after, size_t size) {
            return size >= 64 && after % 64 + (size - 1) % 64 >= 64 ? (after + 63) / 64 * 64 : after;
        };
        auto* first = static_cast<char*>(pool::Allocate(24));
        pool::AllocateMany(104, many.size(), many.data());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many[0]), start(reinterpret_cast<std::uintptr_t>(first) + 24, 104));
        int breaks = 0;
        for (size_t i = 0; i < many.size(); ++i) {
            if (i > 0 && reinterpret_cast<std::uintptr_t>(many[i]) != start(reinterpret_cast<std::uintptr_t>(many[i - 1]) + 104, 104))
                ++breaks;
            std::memset(many[i], 0x5A, 104);
        }
        EXPECT_EQ(breaks, 1);
        auto* next = static_cast<char*>(pool::Allocate(16));
        EXPECT_EQ(next, static_cast<char*>(many.back()) + 104);
        pool::Deallocate(first, 24);
        pool::Deallocate(next, 16);
    }
    EXPECT_EQ(pool::BulkChunksInUse(), inUse + 2);
    for (void* b : many)
        pool::DeallocateUnsized(b);
    EXPECT_EQ(pool::BulkChunksInUse(), inUse);

    std::vector<void*> plain(100);
    pool::AllocateMany(48, plain.size(), plain.data());
    std::set<void*> distinct(plain.begin(), plain.end());
    EXPECT_EQ(distinct.size(), plain.size());
    for (void* b : plain) {
        EXPECT_TRUE(pool::IsPooled(b));
        pool::Deallocate(b, 48);
    }
    void* big[2];
    pool::AllocateMany(pool::kMaxPooledSize + 8, 2, big);
    EXPECT_NE(big[0], big[1]);
    for (void* b : big) {
        EXPECT_FALSE(pool::IsPooled(b));
        pool::DeallocateUnsized(b);
    }
}

// Inside a bulk scope each stream cuts its blocks from chunks of its own:
// blocks asked for in turn from two streams lie in two runs, the stream in
// force returns when a BulkStream ends, an unknown stream is stream 0, and
// the chunks of both go back whole once their blocks are back. Outside a
// scope a stream changes nothing.
TEST(SmallObjectPool, BulkStreamsCutTheirBlocksFromChunksOfTheirOwn)
{
    if (!PoolServesBlocks())
        GTEST_SKIP() << "the pool hands requests to the heap in this build";
    const size_t inUse = pool::BulkChunksInUse();
    std::vector<char*> first, second;
    {
        pool::BulkScope scope(size_t(2) << 20);
        for (int i = 0; i < 1000; ++i) {
            first.push_back(static_cast<char*>(pool::Allocate(64)));
            const pool::BulkStream stream(1);
            second.push_back(static_cast<char*>(pool::Allocate(64)));
            {
                const pool::BulkStream unknown(7);
                first.push_back(static_cast<char*>(pool::Allocate(64)));
            }
        }
        for (const auto* run : {&first, &second})
            for (size_t i = 1; i < run->size(); ++i)
                ASSERT_EQ((*run)[i], (*run)[i - 1] + 64) << "block " << i;
        const auto chunkOf = [](const char* b) { return reinterpret_cast<std::uintptr_t>(b) >> 21; };
        EXPECT_NE(chunkOf(first[0]), chunkOf(second[0]));
    }
    EXPECT_EQ(pool::BulkChunksInUse(), inUse + 2);
    for (const auto* run : {&first, &second})
        for (char* b : *run)
            pool::Deallocate(b, 64);
    EXPECT_EQ(pool::BulkChunksInUse(), inUse);
    const size_t freeChunks = pool::BulkChunksFree();
    {
        const pool::BulkStream stream(1);
        void* b = pool::Allocate(64);
        EXPECT_EQ(pool::BulkChunksFree(), freeChunks);
        pool::Deallocate(b, 64);
    }
    EXPECT_EQ(pool::BulkChunksInUse(), inUse);
}

// Blocks given back are taken off their chunk's count in runs: a chunk
// still goes back whole once its last block is back, whether one thread
// gives back blocks of many chunks in turn (more chunks than it keeps runs
// for) or two threads share the blocks of each chunk and end.
TEST(SmallObjectPool, BulkChunksGoBackWholeWhenFreedInTurnOrByTwoThreads)
{
    if (!PoolServesBlocks())
        GTEST_SKIP() << "the pool hands requests to the heap in this build";
    const size_t inUse = pool::BulkChunksInUse();
    auto fill = [] {
        std::vector<void*> blocks;
        pool::BulkScope scope(size_t(14) << 20);
        for (int i = 0; i < 7 * 16000; ++i) // 7 chunks of 128-byte blocks
            blocks.push_back(pool::Allocate(128));
        return blocks;
    };
    {
        std::vector<void*> blocks = fill();
        EXPECT_GE(pool::BulkChunksInUse(), inUse + 7);
        // One block of each chunk in turn: the runs change at every block.
        const size_t perChunk = blocks.size() / 7;
        for (size_t i = 0; i < perChunk; ++i)
            for (size_t c = 0; c < 7; ++c)
                pool::Deallocate(blocks[c * perChunk + i], 128);
        for (size_t i = 7 * perChunk; i < blocks.size(); ++i)
            pool::DeallocateUnsized(blocks[i]);
        EXPECT_EQ(pool::BulkChunksInUse(), inUse);
    }
    {
        std::vector<void*> blocks = fill();
        auto giveBack = [&blocks](size_t parity) {
            for (size_t i = parity; i < blocks.size(); i += 2)
                pool::DeallocateUnsized(blocks[i]);
        };
        std::thread even(giveBack, 0), odd(giveBack, 1);
        even.join();
        odd.join();
        EXPECT_EQ(pool::BulkChunksInUse(), inUse);
    }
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

// The pair vector against std::vector through runs of pushes (null among
// them), erasures at every place, copies and clears: inside with up to two
// values, on the heap beyond, the same values in the same order throughout.
TEST(PointerPairVector, HoldsWhatAVectorHoldsInsideAndOnTheHeap)
{
    static_assert(sizeof(pointer_pair_vector<int*>) == 2 * sizeof(int*));
    int cells[8] = {};
    auto same = [](const pointer_pair_vector<int*>& v, const std::vector<int*>& model) {
        return v.size() == model.size() && v.empty() == model.empty() &&
               std::equal(v.begin(), v.end(), model.begin(), model.end()) &&
               (model.empty() || (v.front() == model.front() && v.back() == model.back()));
    };
    struct Case {
        const char* what;
        std::vector<int> pushes; // -1: null
        std::vector<size_t> erasures;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one, erased", {0}, {0}},
        {"two, first erased", {0, 1}, {0}},
        {"two, second erased", {0, 1}, {1}},
        {"two, both erased", {0, 1}, {1, 0}},
        {"three: the heap", {0, 1, 2}, {1}},
        {"null first", {-1, 1}, {0}},
        {"null second", {0, -1}, {1}},
        {"nulls only", {-1, -1}, {}},
        {"many, erased from the front", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0}},
        {"many, erased from the back", {0, 1, 2, 3, 4, 5, 6, 7, -1}, {8, 7, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pointer_pair_vector<int*> v;
        std::vector<int*> model;
        for (int k : c.pushes) {
            int* p = k < 0 ? nullptr : &cells[k];
            v.push_back(p);
            model.push_back(p);
            ASSERT_TRUE(same(v, model));
        }
        EXPECT_GE(v.capacity(), v.size());
        const pointer_pair_vector<int*> before = v;
        for (size_t at : c.erasures) {
            EXPECT_EQ(v.erase(v.begin() + static_cast<std::ptrdiff_t>(at)), v.begin() + static_cast<std::ptrdiff_t>(at));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            ASSERT_TRUE(same(v, model));
        }
        // Pushed again after the erasures, then copied either way.
        v.push_back(&cells[7]);
        model.push_back(&cells[7]);
        ASSERT_TRUE(same(v, model));
        pointer_pair_vector<int*> copy(v);
        EXPECT_TRUE(same(copy, model));
        copy = before;
        EXPECT_TRUE(copy == before);
        v.clear();
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(v.capacity(), 2u);
        v = copy;
        EXPECT_TRUE(v == before);
    }
}

} // namespace
