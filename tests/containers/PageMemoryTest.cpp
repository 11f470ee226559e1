// The huge-page hint of a block from the general heap: it must cover exactly
// the whole 2 MiB pages inside the block and never reach memory around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>

#include "containers/page_memory.h"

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

} // namespace page_memory_test
