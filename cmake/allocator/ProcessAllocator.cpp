#include "ProcessAllocator.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(SOLIDRA_ALLOCATOR_MIMALLOC)
#include <mimalloc.h>
#elif defined(SOLIDRA_ALLOCATOR_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif

namespace solidra {

#if defined(SOLIDRA_ALLOCATOR_MIMALLOC)

// mimalloc keeps its own page setting: 4 KiB pages, with the system's
// transparent huge pages where its policy gives them. Asking for 2 MiB OS
// pages (mi_option_large_os_pages) made a design's per-box time flip between
// runs: with the system's "madvise" policy every new segment may wait for the
// kernel to compact and clear a huge page, so the last boxes of 5,000 cost
// 0.8 or 3.8 times the first from one run to the next. MIMALLOC_LARGE_OS_PAGES=1
// still asks for them.

const char* LinkedAllocator()
{
    return "mimalloc";
}

bool MallocServedByLinkedAllocator()
{
    void* block = std::malloc(1000);
    auto object = std::make_unique<char[]>(1000);
    const bool ours = mi_is_in_heap_region(block) && mi_is_in_heap_region(object.get());
    std::free(block);
    return ours;
}

bool LargePagesSettingApplied()
{
    const char* asked = std::getenv("MIMALLOC_LARGE_OS_PAGES");
    const bool wanted = asked && (std::strcmp(asked, "1") == 0 || std::strcmp(asked, "on") == 0 ||
                                  std::strcmp(asked, "true") == 0 || std::strcmp(asked, "yes") == 0);
    return mi_option_is_enabled(mi_option_large_os_pages) == wanted;
}

#elif defined(SOLIDRA_ALLOCATOR_JEMALLOC)

} // namespace solidra

// jemalloc reads its settings from this variable when it starts: transparent
// huge pages for every arena. Without them calloc of large blocks on reused
// memory is cleared by giving the pages back to the system, and each page
// faults in again on first use (the kernel's algorithms allocate with calloc).
const char* malloc_conf = "thp:always";

namespace solidra {

namespace {
// Keeps the compiler from leaving out an allocation whose block is unused.
void KeepBlock(void* block)
{
    asm volatile("" : : "r"(block) : "memory");
}

// Bytes this thread has allocated so far, as jemalloc counts them.
unsigned long long ThreadAllocatedBytes()
{
    unsigned long long bytes = 0;
    size_t size = sizeof bytes;
    if (mallctl("thread.allocated", &bytes, &size, nullptr, 0) != 0)
        return 0;
    return bytes;
}
} // namespace

const char* LinkedAllocator()
{
    return "jemalloc";
}

bool MallocServedByLinkedAllocator()
{
    const unsigned long long before = ThreadAllocatedBytes();
    void* block = std::malloc(1000);
    KeepBlock(block);
    const unsigned long long afterMalloc = ThreadAllocatedBytes();
    auto object = std::make_unique<char[]>(1000);
    KeepBlock(object.get());
    const unsigned long long afterNew = ThreadAllocatedBytes();
    std::free(block);
    return afterMalloc >= before + 1000 && afterNew >= afterMalloc + 1000;
}

bool LargePagesSettingApplied()
{
    const char* thp = nullptr;
    size_t size = sizeof thp;
    return mallctl("opt.thp", &thp, &size, nullptr, 0) == 0 && thp && std::strcmp(thp, "always") == 0;
}

#else

const char* LinkedAllocator()
{
    return "system";
}

bool MallocServedByLinkedAllocator()
{
    return true;
}

bool LargePagesSettingApplied()
{
    return true;
}

#endif

} // namespace solidra
