#include "containers/small_object_pool.h"

#include "containers/page_memory.h"

#include <atomic>
#include <chrono>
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
void AllocateMany(std::size_t size, std::size_t count, void** out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ::operator new(size);
}
void Deallocate(void* block, std::size_t) noexcept { ::operator delete(block); }
void DeallocateUnsized(void* block) noexcept { ::operator delete(block); }
bool IsPooled(const void*) noexcept { return false; }
BulkScope::BulkScope(std::size_t) : m_active(false) {}
BulkScope::~BulkScope() { (void)m_active; }
BulkStream::BulkStream(int) : m_previous(0) {}
BulkStream::~BulkStream() { (void)m_previous; }
std::size_t BulkChunksInUse() noexcept { return 0; }
std::size_t BulkChunksFree() noexcept { return 0; }

#else

namespace {

// A slab is one huge page of the processor (2 MiB), aligned to it, so that a
// class that keeps growing can be backed by huge pages (see NewSlab).
constexpr int kSlabShift = 21;
constexpr std::size_t kSlabSize = std::size_t(1) << kSlabShift;
// A class takes huge pages from its third slab on: a small mesh keeps to
// ordinary pages, a large one pays one page fault per slab instead of 512,
// and its blocks, read at random later (a walk over the triangles), miss
// the TLB far less. A huge page costs 0.02 ms a MiB to fault in when the
// system has one at hand, but about 1.1 ms a MiB when it must first make
// one (compaction, or memory the host has taken back), against a steady
// 0.4 ms on ordinary pages; which of the two a process meets varies from
// run to run (1,000,000 points issued one by one: 413 to 761 ms with huge
// slabs, 443 to 502 ms on ordinary ones). So a hinted slab whose first
// write took longer than kSlowHugePageFault sends the next
// kPlainSlabsAfterSlowFault slabs (of any class or thread) to ordinary
// pages; then huge pages are tried again.
constexpr int kSlabsBeforeHugePages = 2;
constexpr std::chrono::microseconds kSlowHugePageFault{500};
constexpr int kPlainSlabsAfterSlowFault = 64;
std::atomic<int> g_plainSlabsLeft{0};
constexpr std::size_t kGrain = 8;
constexpr int kClasses = static_cast<int>(kMaxPooledSize / kGrain);
// The header at the start of a slab; blocks follow it. A chunk of the bulk
// scopes (class kBulkClass) also counts its blocks still handed out.
constexpr int kBulkClass = -1;
struct SlabHeader {
    int sizeClass;
    std::atomic<std::int64_t> live{0};
    SlabHeader* nextFree = nullptr; // in the list of free bulk chunks
};
constexpr std::size_t kHeaderSize = 64;
static_assert(sizeof(SlabHeader) <= kHeaderSize);
// While a bulk chunk is open its count holds this bias on top of the blocks
// given back, so that it cannot reach zero before the chunk is closed.
constexpr std::int64_t kOpenBias = std::int64_t(1) << 40;

struct FreeBlock {
    FreeBlock* next;
};

constexpr unsigned kPendingChunks = 4;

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

// The last two slabs this thread found registered: blocks freed one after
// another mostly lie in the same few slabs, and a slab once registered stays.
thread_local std::uintptr_t t_lastRegistered[2] = {0, 0};

bool Registered(std::uintptr_t base)
{
    if (base == t_lastRegistered[0] || base == t_lastRegistered[1])
        return true;
    std::size_t i = Slot(base);
    for (std::size_t n = 0; n < kRegistrySize; ++n, i = (i + 1) & (kRegistrySize - 1)) {
        std::uintptr_t v = g_registry[i].load(std::memory_order_acquire);
        if (v == base) {
            t_lastRegistered[1] = t_lastRegistered[0];
            t_lastRegistered[0] = base;
            return true;
        }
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
    // The bulk scopes open on the thread and their open chunk: its tail, its
    // end and the blocks handed out from it.
    int bulkDepth;
    struct BulkCursor {
        SlabHeader* chunk;
        char* tail;
        char* end;
        std::int64_t handed;
    } bulk[kBulkStreams];
    int bulkStream; // the stream that bulk blocks come from now
    // Blocks of a few bulk chunks given back by the thread and not yet taken
    // off the chunks' counts: a large structure is freed in about the order
    // it was built (its kinds of blocks from a few runs of chunks side by
    // side), so that one atomic update serves a run of blocks.
    SlabHeader* pendingChunk[kPendingChunks];
    std::int64_t pendingFreed[kPendingChunks];
    unsigned pendingNext; // the slot to reuse next
    unsigned pendingLast; // the slot of the block given back last
};
thread_local Cache t_cache{};

void FlushPendingBulk(Cache& cache) noexcept;

// Hands the thread's free blocks to the shared lists when the thread ends.
struct Retirer {
    ~Retirer()
    {
        FlushPendingBulk(t_cache);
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
    new (slab) SlabHeader{sizeClass};
    return slab;
}

// Bulk chunks whose blocks have all been given back, ready for the next
// scope (linked through their headers), and the count of closed chunks that
// still hold blocks.
struct BulkChunks {
    std::mutex lock;
    SlabHeader* free = nullptr;
    std::size_t freeCount = 0;
    std::atomic<std::size_t> inUse{0};
};
BulkChunks& SharedBulkChunks()
{
    static BulkChunks* chunks = new BulkChunks; // never destroyed, like the slabs
    return *chunks;
}

void RecycleBulkChunk(SlabHeader* chunk) noexcept
{
    BulkChunks& b = SharedBulkChunks();
    std::lock_guard<std::mutex> guard(b.lock);
    chunk->nextFree = b.free;
    b.free = chunk;
    ++b.freeCount;
}

void CloseBulkChunk(Cache& cache, int stream) noexcept
{
    Cache::BulkCursor& b = cache.bulk[stream];
    SlabHeader* chunk = b.chunk;
    if (!chunk)
        return;
    // Blocks of the chunk this thread gave back count before the close.
    FlushPendingBulk(cache);
    const std::int64_t delta = b.handed - kOpenBias;
    b.chunk = nullptr;
    b.tail = b.end = nullptr;
    b.handed = 0;
    if (chunk->live.fetch_add(delta, std::memory_order_acq_rel) + delta == 0)
        RecycleBulkChunk(chunk);
    else
        SharedBulkChunks().inUse.fetch_add(1, std::memory_order_relaxed);
}

void OpenBulkChunk(Cache::BulkCursor& b)
{
    SlabHeader* chunk = nullptr;
    {
        BulkChunks& chunks = SharedBulkChunks();
        std::lock_guard<std::mutex> guard(chunks.lock);
        if ((chunk = chunks.free) != nullptr) {
            chunks.free = chunk->nextFree;
            --chunks.freeCount;
        }
    }
    if (!chunk)
        chunk = static_cast<SlabHeader*>(NewSlab(kBulkClass, true));
    chunk->nextFree = nullptr;
    chunk->live.store(kOpenBias, std::memory_order_relaxed);
    b.chunk = chunk;
    b.tail = reinterpret_cast<char*>(chunk) + kHeaderSize;
    b.end = reinterpret_cast<char*>(chunk) + kSlabSize;
    b.handed = 0;
}

// A block from a fresh chunk, when the open one (if any) has no room left.
[[gnu::noinline]] void* AllocateBulkFromNewChunk(Cache& cache, std::size_t bytes)
{
    CloseBulkChunk(cache, cache.bulkStream);
    Cache::BulkCursor& b = cache.bulk[cache.bulkStream];
    OpenBulkChunk(b);
    void* block = b.tail;
    b.tail += bytes;
    ++b.handed;
    return block;
}

constexpr std::size_t kLine = 64;

// Where a block of a chunk starts, from the chunk's tail: a block of a cache
// line or more that would lie across one line more than its size needs
// starts on the next line (an entity walked field by field then costs its
// own lines only, not a part of its neighbours' too); smaller blocks stay
// packed. A chunk ends on a line, so the start never passes its end.
inline char* BulkBlockStart(char* tail, std::size_t bytes)
{
    // With the offset o into the line and the block's size less one as whole
    // lines and a rest r, the block takes one line more than it needs
    // exactly when o + r reaches past the line.
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(tail) & (kLine - 1);
    if (bytes >= kLine && offset + ((bytes - 1) & (kLine - 1)) >= kLine)
        return tail + (kLine - offset);
    return tail;
}

// The next block of the open chunk: a bump of its tail, kept small enough to
// be inlined into Allocate (a large structure is built from millions).
inline void* AllocateBulk(Cache& cache, std::size_t bytes)
{
    Cache::BulkCursor& b = cache.bulk[cache.bulkStream];
    char* block = BulkBlockStart(b.tail, bytes);
    if (!b.chunk || bytes > static_cast<std::size_t>(b.end - block))
        return AllocateBulkFromNewChunk(cache, bytes);
    b.tail = block + bytes;
    ++b.handed;
    return block;
}

// Takes blocks given back off a chunk's count; the chunk goes back whole
// when that was the last of them.
void ReleaseBulkBlocks(SlabHeader* chunk, std::int64_t blocks) noexcept
{
    if (chunk->live.fetch_sub(blocks, std::memory_order_acq_rel) == blocks) {
        SharedBulkChunks().inUse.fetch_sub(1, std::memory_order_relaxed);
        RecycleBulkChunk(chunk);
    }
}

void FlushPendingSlot(Cache& cache, unsigned i) noexcept
{
    SlabHeader* chunk = cache.pendingChunk[i];
    if (!chunk)
        return;
    const std::int64_t blocks = cache.pendingFreed[i];
    cache.pendingChunk[i] = nullptr;
    cache.pendingFreed[i] = 0;
    ReleaseBulkBlocks(chunk, blocks);
}

void FlushPendingBulk(Cache& cache) noexcept
{
    for (unsigned i = 0; i < kPendingChunks; ++i)
        FlushPendingSlot(cache, i);
}

void DeallocateBulk(SlabHeader* chunk) noexcept
{
    Cache& cache = t_cache;
    if (cache.retired) {
        ReleaseBulkBlocks(chunk, 1);
        return;
    }
    // Blocks given back one after another mostly lie in the chunk of the one
    // before: its slot is tried first.
    unsigned i = cache.pendingLast;
    if (cache.pendingChunk[i] != chunk) {
        i = 0;
        while (i < kPendingChunks && cache.pendingChunk[i] != chunk)
            ++i;
        if (i == kPendingChunks) {
            (void)&t_retirer; // the thread's pending blocks are taken off when it ends
            i = cache.pendingNext;
            cache.pendingNext = (i + 1) % kPendingChunks;
            FlushPendingSlot(cache, i);
            cache.pendingChunk[i] = chunk;
        }
        cache.pendingLast = i;
    }
    // When the thread holds every block still counted (the chunk's last ones
    // come back), the chunk goes back at once rather than when its slot is
    // next reused. The plain read costs no atomic update.
    if (++cache.pendingFreed[i] == chunk->live.load(std::memory_order_relaxed))
        FlushPendingSlot(cache, i);
}

[[gnu::noinline]] void* AllocateShared(int sizeClass)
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

// A slab of a class (see kSlabsBeforeHugePages): hinted for huge pages
// when `wanted` and no slow huge-page fault was met of late.
void* NewClassSlab(int sizeClass, bool wanted)
{
    if (!wanted)
        return NewSlab(sizeClass, false);
    int left = g_plainSlabsLeft.load(std::memory_order_relaxed);
    while (left > 0 && !g_plainSlabsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    if (left > 0)
        return NewSlab(sizeClass, false);
    // NewSlab writes the slab's header: its first page fault.
    const auto start = std::chrono::steady_clock::now();
    void* slab = NewSlab(sizeClass, true);
    if (std::chrono::steady_clock::now() - start > kSlowHugePageFault)
        g_plainSlabsLeft.store(kPlainSlabsAfterSlowFault, std::memory_order_relaxed);
    return slab;
}

// A block of a class whose free list and slab tail are both used up: from
// the blocks other threads handed back, else from a new slab. Out of line,
// so that the common path of Allocate keeps a small frame.
[[gnu::noinline]] void* AllocateFromNewSlab(Cache& cache, int c)
{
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
    char* slab = static_cast<char*>(NewClassSlab(c, ++cache.slabs[c] > kSlabsBeforeHugePages));
    cache.tail[c] = slab + kHeaderSize + BlockSize(c);
    cache.tailEnd[c] = slab + kSlabSize;
    return slab + kHeaderSize;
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
    // (A scope touched the thread's retirer when it opened.)
    if (cache.bulkDepth > 0)
        return AllocateBulk(cache, BlockSize(c));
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
    const std::size_t bytes = BlockSize(c);
    char* block = cache.tail[c];
    if (!block || bytes > static_cast<std::size_t>(cache.tailEnd[c] - block))
        return AllocateFromNewSlab(cache, c);
    cache.tail[c] = block + bytes;
    return block;
}

void AllocateMany(std::size_t size, std::size_t count, void** out)
{
    Cache& cache = t_cache;
    if (size == 0 || size > kMaxPooledSize || cache.retired || cache.bulkDepth == 0) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = Allocate(size);
        return;
    }
    const std::size_t bytes = BlockSize(ClassOf(size));
    // The blocks AllocateBulk would cut, the open chunk's tail and count kept
    // in locals while it lasts.
    Cache::BulkCursor& b = cache.bulk[cache.bulkStream];
    std::size_t i = 0;
    while (i < count) {
        if (b.chunk) {
            char* tail = b.tail;
            char* const end = b.end;
            const std::size_t first = i;
            for (; i < count; ++i) {
                char* block = BulkBlockStart(tail, bytes);
                if (bytes > static_cast<std::size_t>(end - block))
                    break;
                out[i] = block;
                tail = block + bytes;
            }
            b.tail = tail;
            b.handed += static_cast<std::int64_t>(i - first);
            if (i == count)
                break;
        }
        out[i++] = AllocateBulkFromNewChunk(cache, bytes);
    }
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
    auto* header = reinterpret_cast<SlabHeader*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabSize - 1));
    if (header->sizeClass == kBulkClass) {
        DeallocateBulk(header);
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
    auto* header = reinterpret_cast<SlabHeader*>(base);
    if (header->sizeClass == kBulkClass) {
        DeallocateBulk(header);
        return;
    }
    Deallocate(block, BlockSize(header->sizeClass));
}

BulkScope::BulkScope(std::size_t expectedBytes) : m_active(false)
{
    Cache& cache = t_cache;
    // Chunks this thread has emptied are free for the scope.
    FlushPendingBulk(cache);
    if (cache.retired || (cache.bulkDepth == 0 && expectedBytes < kSlabSize / 2))
        return;
    (void)&t_retirer; // the thread settles its chunks' counts when it ends
    m_active = true;
    ++cache.bulkDepth;
}

BulkScope::~BulkScope()
{
    if (!m_active)
        return;
    Cache& cache = t_cache;
    if (--cache.bulkDepth == 0)
        for (int stream = 0; stream < kBulkStreams; ++stream)
            CloseBulkChunk(cache, stream);
}

BulkStream::BulkStream(int stream) : m_previous(t_cache.bulkStream)
{
    t_cache.bulkStream = stream >= 0 && stream < kBulkStreams ? stream : 0;
}

BulkStream::~BulkStream() { t_cache.bulkStream = m_previous; }

std::size_t BulkChunksInUse() noexcept
{
    FlushPendingBulk(t_cache);
    return SharedBulkChunks().inUse.load(std::memory_order_relaxed);
}

std::size_t BulkChunksFree() noexcept
{
    FlushPendingBulk(t_cache);
    BulkChunks& b = SharedBulkChunks();
    std::lock_guard<std::mutex> guard(b.lock);
    return b.freeCount;
}

#endif

} // namespace pool
