#include "containers/small_object_pool.h"

#include "containers/page_memory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>


#if defined(__SANITIZE_ADDRESS__)
#define POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_PASS_THROUGH 1
#endif
#endif

namespace pool {

#ifdef POOL_PASS_THROUGH

void* Allocate(std::size_t size) { return ::operator new(size); }
void Deallocate(void* block, std::size_t) noexcept { ::operator delete(block); }
void DeallocateUnsized(void* block) noexcept { ::operator delete(block); }
bool IsPooled(const void*) noexcept { return false; }

#else

namespace {

// A slab is one huge page of the processor (2 MiB), aligned to it, so that a
// class that keeps growing can be backed by huge pages (see NewSlab).
constexpr int kSlabShift = 21;
constexpr std::size_t kSlabSize = std::size_t(1) << kSlabShift;
// A class takes huge pages from its third slab on: a small mesh keeps to
// ordinary pages, a large one pays one page fault per slab instead of 512.
constexpr int kSlabsBeforeHugePages = 2;
constexpr std::size_t kGrain = 8;
constexpr int kClasses = static_cast<int>(kMaxPooledSize / kGrain);
// The header at the start of a slab; blocks follow it.
struct SlabHeader {
    int sizeClass;
};
constexpr std::size_t kHeaderSize = 64;

struct FreeBlock {
    FreeBlock* next;
};

int ClassOf(std::size_t size) { return static_cast<int>((size + kGrain - 1) / kGrain) - 1; }
std::size_t BlockSize(int sizeClass) { return static_cast<std::size_t>(sizeClass + 1) * kGrain; }

// Registry of slab addresses: open addressing, entries only added.
constexpr std::size_t kRegistrySize = std::size_t(1) << 16; // 64 GiB of slabs
std::atomic<std::uintptr_t> g_registry[kRegistrySize];

std::size_t Slot(std::uintptr_t base) { return static_cast<std::size_t>((base >> kSlabShift) * 0x9E3779B97F4A7C15ull >> 48); }

bool Register(std::uintptr_t base)
{
    std::size_t i = Slot(base);
    for (std::size_t n = 0; n < kRegistrySize; ++n, i = (i + 1) & (kRegistrySize - 1)) {
        std::uintptr_t expected = 0;
        if (g_registry[i].compare_exchange_strong(expected, base, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

bool Registered(std::uintptr_t base)
{
    std::size_t i = Slot(base);
    for (std::size_t n = 0; n < kRegistrySize; ++n, i = (i + 1) & (kRegistrySize - 1)) {
        std::uintptr_t v = g_registry[i].load(std::memory_order_acquire);
        if (v == base)
            return true;
        if (v == 0)
            return false;
    }
    return false;
}

// Free blocks of threads that have ended, and the lock that guards them.
struct Shared {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
};
Shared& SharedState()
{
    static Shared* shared = new Shared; // never destroyed: blocks may be freed during exit
    return *shared;
}

// Per-thread state: plain data, valid for the whole life of the thread.
struct Cache {
    FreeBlock* free[kClasses];
    char* tail[kClasses];
    char* tailEnd[kClasses];
    int slabs[kClasses]; // slabs the thread has taken for each class
    bool retired; // the thread is ending: go through the shared lists
};
thread_local Cache t_cache{};

// Hands the thread's free blocks to the shared lists when the thread ends.
struct Retirer {
    ~Retirer()
    {
        Shared& s = SharedState();
        std::lock_guard<std::mutex> guard(s.lock);
        for (int c = 0; c < kClasses; ++c) {
            while (FreeBlock* b = t_cache.free[c]) {
                t_cache.free[c] = b->next;
                b->next = s.free[c];
                s.free[c] = b;
            }
            // The rest of the slab tail is given up: it is never handed out.
            t_cache.tail[c] = t_cache.tailEnd[c] = nullptr;
        }
        t_cache.retired = true;
    }
};
thread_local Retirer t_retirer;

void* NewSlab(int sizeClass, bool hugePages)
{
    static_assert(kSlabSize == page_memory::kHugePageSize);
    void* slab = page_memory::Allocate(kSlabSize, kSlabSize, hugePages);
    if (!Register(reinterpret_cast<std::uintptr_t>(slab))) {
        page_memory::Free(slab);
        throw std::bad_alloc();
    }
    static_cast<SlabHeader*>(slab)->sizeClass = sizeClass;
    return slab;
}

void* AllocateShared(int sizeClass)
{
    Shared& s = SharedState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (FreeBlock* b = s.free[sizeClass]) {
        s.free[sizeClass] = b->next;
        return b;
    }
    // A whole slab for one block would waste it; the shared path is only used
    // while a thread ends, so a plain heap block does.
    return ::operator new(BlockSize(sizeClass));
}

} // namespace

void* Allocate(std::size_t size)
{
    if (size == 0)
        size = 1;
    if (size > kMaxPooledSize)
        return ::operator new(size);
    int c = ClassOf(size);
    Cache& cache = t_cache;
    if (cache.retired)
        return AllocateShared(c);
    (void)&t_retirer; // make sure the thread hands its blocks back when it ends
    if (FreeBlock* b = cache.free[c]) {
        cache.free[c] = b->next;
        // The free list runs through the blocks themselves: the next one is
        // fetched now, so that a run of allocations does not wait on memory
        // at every step.
        if (b->next)
            __builtin_prefetch(b->next, 1);
        return b;
    }
    std::size_t bytes = BlockSize(c);
    if (!cache.tail[c] || cache.tail[c] + bytes > cache.tailEnd[c]) {
        // Blocks that other threads handed back come first.
        {
            Shared& s = SharedState();
            std::lock_guard<std::mutex> guard(s.lock);
            if (FreeBlock* b = s.free[c]) {
                s.free[c] = nullptr;
                cache.free[c] = b->next;
                return b;
            }
        }
        char* slab = static_cast<char*>(NewSlab(c, ++cache.slabs[c] > kSlabsBeforeHugePages));
        cache.tail[c] = slab + kHeaderSize;
        cache.tailEnd[c] = slab + kSlabSize;
    }
    void* block = cache.tail[c];
    cache.tail[c] += bytes;
    return block;
}

bool IsPooled(const void* block) noexcept
{
    if (!block)
        return false;
    return Registered(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabSize - 1));
}

void Deallocate(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size > kMaxPooledSize || !IsPooled(block)) {
        ::operator delete(block);
        return;
    }
    int c = ClassOf(size == 0 ? 1 : size);
    auto* b = static_cast<FreeBlock*>(block);
    Cache& cache = t_cache;
    if (cache.retired) {
        Shared& s = SharedState();
        std::lock_guard<std::mutex> guard(s.lock);
        b->next = s.free[c];
        s.free[c] = b;
        return;
    }
    b->next = cache.free[c];
    cache.free[c] = b;
}

void DeallocateUnsized(void* block) noexcept
{
    if (!block)
        return;
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(block) & ~(kSlabSize - 1);
    if (!Registered(base)) {
        ::operator delete(block);
        return;
    }
    int c = reinterpret_cast<const SlabHeader*>(base)->sizeClass;
    Deallocate(block, BlockSize(c));
}

#endif

} // namespace pool
