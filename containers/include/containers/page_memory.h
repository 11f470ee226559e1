#pragma once
// Page memory: large blocks for the arenas of the mesh containers (the
// small-object pool's slabs, the octree's node and item arenas).
//
// A block of kHugePageSize bytes is aligned to that size, so that with the
// huge-page hint the system can back it with one huge page of the processor:
// a container that fills many such blocks pays one page fault per 2 MiB
// instead of one per 4 KiB. The hint is only a hint: without huge pages
// (switched off, or none free) the block works as ordinary memory.
//
// Such blocks (aligned to a huge page, or hinted) are mapped from the system
// each on its own, not taken from the general heap, so that they hold in
// resident memory only the pages written, whatever allocator the program
// links (one that backs its heap with huge pages from the start would hold
// the alignment's slack as well). Other blocks come from the heap.
#include <cstddef>
#include <memory>
#include <new>

namespace page_memory {

inline constexpr std::size_t kHugePageSize = std::size_t(1) << 21;

// `bytes` (not zero) of memory aligned to `align` (a power of two, at least
// 16). With `hugePages` the whole block is hinted for huge pages (an aligned
// block of a multiple of kHugePageSize is backed wholly). Never null (throws
// std::bad_alloc).
void* Allocate(std::size_t bytes, std::size_t align, bool hugePages);
// Gives back a block from Allocate (null is ignored).
void Free(void* block) noexcept;

// Hints the whole huge pages inside [block, block + bytes) for huge pages; the
// rest of the block is left alone. For a large array from the general heap:
// the heap can still keep and reuse the block, and where the system backs it
// afresh its first writes fault once per 2 MiB instead of once per 4 KiB.
void AdviseHugePages(void* block, std::size_t bytes) noexcept;
// Gives the whole system pages inside [block, block + bytes), part of a block
// from Allocate or HugePageAllocator whose contents there will not be read
// again, back to the system at once; the block stays the caller's and is
// freed as before. What is read there afterwards is unspecified (zeros where
// the pages went back).
void Discard(void* block, std::size_t bytes) noexcept;

struct Deleter {
    void operator()(void* block) const noexcept { Free(block); }
};
using Block = std::unique_ptr<std::byte[], Deleter>;

// Allocator for the standard containers: an array of at least
// kLargeArrayBytes lies in whole huge pages of its own (one page fault per
// 2 MiB when first written), a smaller one comes from the global operator new.
inline constexpr std::size_t kLargeArrayBytes = std::size_t(1) << 20;
template <class T>
class HugePageAllocator {
public:
    using value_type = T;
    HugePageAllocator() noexcept = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargeArrayBytes)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t whole = (bytes + kHugePageSize - 1) & ~(kHugePageSize - 1);
        return static_cast<T*>(Allocate(whole, kHugePageSize, true));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kLargeArrayBytes)
            ::operator delete(p);
        else
            Free(p);
    }
    template <class U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace page_memory
