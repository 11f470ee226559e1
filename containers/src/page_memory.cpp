#include "containers/page_memory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define PAGE_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAGE_MEMORY_FROM_HEAP 1
#endif
#endif

namespace page_memory {

namespace {

void HintHugePages(void* block, std::size_t size, bool hugePages)
{
#ifdef MADV_HUGEPAGE
    if (hugePages)
        (void)madvise(block, size, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
    (void)hugePages;
#endif
}

#ifndef PAGE_MEMORY_FROM_HEAP
// The blocks mapped from the system, by address, with their sizes: Free
// gives them back to it. Made on first use and never destroyed (a block may
// be freed after static destruction has begun).
struct MappedBlocks {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::size_t> sizes;
};
MappedBlocks& Mapped()
{
    static MappedBlocks* blocks = new MappedBlocks;
    return *blocks;
}

constexpr std::size_t kSystemPage = 4096;

// `size` bytes at an address aligned to `align`, mapped from the system:
// more is mapped and the parts before and after the aligned block are
// unmapped again. Null when the system refuses.
void* MapAligned(std::size_t size, std::size_t align)
{
    const std::size_t reach = size + align - kSystemPage;
    void* raw = mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t block = (start + align - 1) & ~(align - 1);
    if (block > start)
        munmap(raw, block - start);
    if (start + reach > block + size)
        munmap(reinterpret_cast<void*>(block + size), start + reach - (block + size));
    return reinterpret_cast<void*>(block);
}
#endif

} // namespace

// Blocks aligned to a huge page, or hinted for huge pages, are mapped from
// the system on their own rather than taken from the general heap: a heap
// that serves such alignments by taking the size and the alignment again, in
// memory it backs with huge pages from the start (mimalloc with large OS
// pages), holds twice the block in resident memory; a mapping holds only the
// pages written. Under AddressSanitizer every block comes from the heap, so
// that the sanitizer sees it.
void* Allocate(std::size_t bytes, std::size_t align, bool hugePages)
{
#ifndef PAGE_MEMORY_FROM_HEAP
    if (hugePages || align >= kHugePageSize) {
        const std::size_t mapAlign = align > kHugePageSize ? align : kHugePageSize;
        const std::size_t size = (bytes + kSystemPage - 1) & ~(kSystemPage - 1);
        void* block = MapAligned(size, mapAlign);
        if (!block)
            throw std::bad_alloc();
        HintHugePages(block, size, hugePages);
        MappedBlocks& mapped = Mapped();
        std::lock_guard<std::mutex> lock(mapped.mutex);
        mapped.sizes.emplace(reinterpret_cast<std::uintptr_t>(block), size);
        return block;
    }
#endif
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t size = (bytes + align - 1) & ~(align - 1);
    void* block = std::aligned_alloc(align, size);
    if (!block)
        throw std::bad_alloc();
    HintHugePages(block, size, hugePages);
    return block;
}

void Free(void* block) noexcept
{
    if (!block)
        return;
#ifndef PAGE_MEMORY_FROM_HEAP
    std::size_t size = 0;
    {
        MappedBlocks& mapped = Mapped();
        std::lock_guard<std::mutex> lock(mapped.mutex);
        auto it = mapped.sizes.find(reinterpret_cast<std::uintptr_t>(block));
        if (it != mapped.sizes.end()) {
            size = it->second;
            mapped.sizes.erase(it);
        }
    }
    if (size > 0) {
        munmap(block, size);
        return;
    }
#endif
    std::free(block);
}

#if defined(MADV_HUGEPAGE) || (!defined(PAGE_MEMORY_FROM_HEAP) && defined(MADV_DONTNEED))
namespace {

// Advises the system about the whole pages of `page` bytes (a power of two)
// inside [block, block + bytes).
void AdviseWholePages(void* block, std::size_t bytes, std::uintptr_t page, int advice) noexcept
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, advice);
}

} // namespace
#endif

void AdviseHugePages(void* block, std::size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    AdviseWholePages(block, bytes, kHugePageSize, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

void Discard(void* block, std::size_t bytes) noexcept
{
#if !defined(PAGE_MEMORY_FROM_HEAP) && defined(MADV_DONTNEED)
    AdviseWholePages(block, bytes, kSystemPage, MADV_DONTNEED);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace page_memory
