#include "containers/page_memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace page_memory {

void* Allocate(std::size_t bytes, std::size_t align, bool hugePages)
{
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t size = (bytes + align - 1) & ~(align - 1);
    void* block = std::aligned_alloc(align, size);
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (hugePages)
        (void)madvise(block, size, MADV_HUGEPAGE);
#else
    (void)hugePages;
#endif
    return block;
}

void Free(void* block) noexcept { std::free(block); }

void AdviseHugePages(void* block, std::size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePageSize - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace page_memory
