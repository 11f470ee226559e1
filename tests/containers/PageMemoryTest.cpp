// The huge-page hint of a block from the general heap: it must cover exactly
// the whole 2 MiB pages inside the block and never reach memory around it.
// Blocks aligned to a huge page hold in resident memory what is written of
// them, whatever allocator the test binary links.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "containers/page_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define PAGE_MEMORY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAGE_MEMORY_TEST_ASAN 1
#endif
#endif

namespace page_memory_test {

struct Mapping {
    std::uintptr_t begin = 0, end = 0;
    bool hinted = false;
};

// The process's mappings inside [lo, hi), with whether each is hinted.
std::vector<Mapping> MappingsIn(std::uintptr_t lo, std::uintptr_t hi)
{
    std::vector<Mapping> found;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping current;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long b = 0, e = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &b, &e) == 2 && line.find('-') < line.find(' ')) {
            inside = b >= lo && e <= hi;
            current = {static_cast<std::uintptr_t>(b), static_cast<std::uintptr_t>(e), false};
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            std::istringstream flags(line.substr(8));
            for (std::string flag; flags >> flag;)
                current.hinted = current.hinted || flag == "hg";
            found.push_back(current);
        }
    }
    return found;
}

TEST(PageMemory, AdviseHugePagesCoversOnlyTheWholePagesInsideTheBlock)
{
    if (!std::ifstream("/proc/self/smaps"))
        GTEST_SKIP() << "no /proc/self/smaps";
    constexpr std::size_t kPage = page_memory::kHugePageSize;
    // A reserve of 8 huge pages aligned to one, so that the cases below know
    // where the whole pages fall.
    const std::size_t reserve = 9 * kPage;
    void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(raw, MAP_FAILED);
    if (madvise(raw, reserve, MADV_HUGEPAGE) != 0) {
        munmap(raw, reserve);
        GTEST_SKIP() << "no huge pages in this system";
    }
    const std::uintptr_t base = (reinterpret_cast<std::uintptr_t>(raw) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(raw), hi = lo + reserve;

    struct Case {
        const char* what;
        std::uintptr_t offset;
        std::size_t bytes;
        std::uintptr_t hintedBegin, hintedEnd; // offsets; equal when nothing is hinted
    } cases[] = {
        {"aligned, whole pages", 0, 2 * kPage, 0, 2 * kPage},
        {"unaligned start and end", 4096, 3 * kPage, kPage, 3 * kPage},
        {"less than a page", 4096, kPage - 8192, 0, 0},
        {"a page's worth across a boundary", kPage / 2, kPage, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh, unhinted reserve for each case.
        ASSERT_EQ(madvise(raw, reserve, MADV_NOHUGEPAGE), 0);
        page_memory::AdviseHugePages(reinterpret_cast<void*>(base + c.offset), c.bytes);
        std::uintptr_t begin = 0, end = 0;
        for (const Mapping& m : MappingsIn(lo, hi))
            if (m.hinted) {
                EXPECT_EQ(begin == 0 ? m.begin : end, m.begin) << "hinted mappings not contiguous";
                if (begin == 0)
                    begin = m.begin;
                end = m.end;
            }
        if (c.hintedBegin == c.hintedEnd) {
            EXPECT_EQ(begin, 0u);
        } else {
            EXPECT_EQ(begin, base + c.hintedBegin);
            EXPECT_EQ(end, base + c.hintedEnd);
        }
    }
    munmap(raw, reserve);
}

// Resident bytes of the process.
std::size_t ResidentBytes()
{
    unsigned long size = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> size >> resident;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(PageMemory, BlocksAlignedToAHugePageHoldOnlyWhatIsWritten)
{
    constexpr std::size_t kPage = page_memory::kHugePageSize;
    constexpr int kBlocks = 16;
    for (bool hinted : {false, true}) {
        SCOPED_TRACE(hinted ? "hinted" : "not hinted");
        const std::size_t before = ResidentBytes();
        std::vector<page_memory::Block> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.emplace_back(static_cast<std::byte*>(page_memory::Allocate(kPage, kPage, hinted)));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back().get()) % kPage, 0u);
            for (std::size_t k = 0; k < kPage; k += 4096)
                blocks.back()[k] = std::byte{1};
        }
        // The blocks written whole, and a little for the test's own memory
        // (an allocator that serves the alignment from huge pages of its heap
        // would hold twice the blocks). Under AddressSanitizer the blocks
        // come from its heap, and its shadow memory grows with them.
#ifndef PAGE_MEMORY_TEST_ASAN
        EXPECT_LT(ResidentBytes() - before, kBlocks * kPage + kPage / 2);
#else
        (void)before;
#endif
    }
    // A larger block and one of a size that is not a multiple of a page.
    for (std::size_t bytes : {5 * kPage, kPage + 100}) {
        page_memory::Block b(static_cast<std::byte*>(page_memory::Allocate(bytes, kPage, true)));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.get()) % kPage, 0u);
        b[bytes - 1] = std::byte{2};
        EXPECT_EQ(b[bytes - 1], std::byte{2});
    }
}

// A part of a block given back: the whole system pages inside the part leave
// resident memory at once, the bytes around them (in the part's partial
// pages and beyond it) keep what was written, and the block is freed as
// before.
TEST(PageMemory, DiscardGivesBackOnlyTheWholePagesInsideThePart)
{
    constexpr std::size_t kPage = page_memory::kHugePageSize;
    constexpr std::size_t kBytes = 8 * kPage, kFrom = kPage + 100, kPart = 3 * kPage;
    page_memory::Block b(static_cast<std::byte*>(page_memory::Allocate(kBytes, kPage, true)));
    for (std::size_t k = 0; k < kBytes; k += 64)
        b[k] = std::byte{7};
    b[kFrom - 1] = b[kFrom + kPart] = std::byte{9};
    const std::size_t before = ResidentBytes();
    page_memory::Discard(b.get() + kFrom, kPart);
#ifndef PAGE_MEMORY_TEST_ASAN
    // The whole pages inside: from the page after kFrom's to the page of the
    // part's end (a partial page at each end stays).
    constexpr std::size_t kSmall = 4096;
    const std::size_t whole = kPart - kSmall;
    EXPECT_GE(before - ResidentBytes(), whole - kSmall);
    EXPECT_LE(before - ResidentBytes(), whole + kSmall);
#else
    (void)before;
#endif
    EXPECT_EQ(b[0], std::byte{7});
    EXPECT_EQ(b[kFrom - 1], std::byte{9});
    EXPECT_EQ(b[kFrom + 28], std::byte{7}); // in the part, on its first partial page
    EXPECT_EQ(b[kFrom + kPart], std::byte{9});
    EXPECT_EQ(b[kBytes - 64], std::byte{7});
    // The pages given back can be written again.
    b[2 * kPage] = std::byte{3};
    EXPECT_EQ(b[2 * kPage], std::byte{3});
}

} // namespace page_memory_test
