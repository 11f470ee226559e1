#include "containers/page_memory.h"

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

} // namespace page_memory
