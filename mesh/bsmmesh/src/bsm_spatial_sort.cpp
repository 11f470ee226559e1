// The biased randomised insertion order along Hilbert curves.
#include "bsmmesh/bsm_spatial_sort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// The Hilbert curve of order 16 read four levels at a time. At each level
// the cell's quadrant is taken in the frame the levels above turned it to (a
// turn: x and y swapped, bit 0; both flipped, bit 1): the quadrant digit is
// 3x ^ y, and a quadrant in the bottom row turns the frame further (a swap,
// and in the bottom right a flip too). Entry (turn << 8 | x << 4 | y), for
// four bits of x and of y, holds the four digits in its low 8 bits and the
// turn after them above.
constexpr std::array<uint16_t, 1024> MakeHilbertTable()
{
    std::array<uint16_t, 1024> table{};
    for (uint32_t turn = 0; turn < 4; ++turn)
        for (uint32_t x = 0; x < 16; ++x)
            for (uint32_t y = 0; y < 16; ++y) {
                uint32_t now = turn, digits = 0;
                for (int level = 3; level >= 0; --level) {
                    uint32_t qx = (x >> level) & 1u, qy = (y >> level) & 1u;
                    if (now & 1u)
                        std::swap(qx, qy);
                    if (now & 2u) {
                        qx ^= 1u;
                        qy ^= 1u;
                    }
                    digits = (digits << 2) | ((3u * qx) ^ qy);
                    if (qy == 0)
                        now ^= qx == 1 ? 3u : 1u;
                }
                table[(turn << 8) | (x << 4) | y] = static_cast<uint16_t>(digits | (now << 8));
            }
    return table;
}

constexpr std::array<uint16_t, 1024> kHilbertTable = MakeHilbertTable();

// The distance along the Hilbert curve of order 16 of the cell (x, y),
// 0 <= x, y < 65536, the curve starting at (0, 0) and ending at (65535, 0):
// four table steps of four levels.
uint32_t HilbertIndex(uint32_t x, uint32_t y)
{
    uint32_t turn = 0, index = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const uint32_t e = kHilbertTable[(turn << 8) | (((x >> shift) & 15u) << 4) | ((y >> shift) & 15u)];
        index = (index << 8) | (e & 0xFFu);
        turn = e >> 8;
    }
    return index;
}

// Each position's Hilbert index over the positions' box in the high 32 bits,
// its index in the low 32 bits: sorted, the keys give the order along the
// curve, equal cells in input order.
std::vector<uint64_t> HilbertKeys(std::span<const bsm_pos> positions)
{
    const size_t n = positions.size();
    std::vector<uint64_t> keyed(n);
    if (n == 0)
        return keyed;
    // The box as std::fmin and std::fmax give it (a NaN is skipped), in
    // compares the compiler inlines instead of a call per coordinate.
    double lo[2] = {positions[0].x(), positions[0].y()}, hi[2] = {lo[0], lo[1]};
    for (const bsm_pos& p : positions)
        for (int k = 0; k < 2; ++k) {
            const double v = p[k];
            lo[k] = v < lo[k] || std::isnan(lo[k]) ? v : lo[k];
            hi[k] = v > hi[k] || std::isnan(hi[k]) ? v : hi[k];
        }
    const double span = std::fmax(hi[0] - lo[0], hi[1] - lo[1]);
    const double scale = span > 0.0 ? 65535.0 / span : 0.0;
    for (size_t i = 0; i < n; ++i) {
        auto cell = [&](int k) {
            const double c = (positions[i][k] - lo[k]) * scale;
            // A position that is not finite goes to the first cell (its cast would be undefined).
            return std::isnan(c) ? 0u : static_cast<uint32_t>(std::clamp(c, 0.0, 65535.0));
        };
        keyed[i] = static_cast<uint64_t>(HilbertIndex(cell(0), cell(1))) << 32 | static_cast<uint64_t>(i);
    }
    return keyed;
}

// Sorts keys made by HilbertKeys whose indices ascend in [first, last) (as
// HilbertKeys makes them): a stable sort by the Hilbert index alone, three
// passes of 11 bits, gives the order std::sort gives. The three passes'
// bucket counts are taken in one read of the keys.
void SortKeys(std::vector<uint64_t>::iterator first, std::vector<uint64_t>::iterator last)
{
    const size_t n = static_cast<size_t>(last - first);
    if (n < 1024) {
        std::sort(first, last);
        return;
    }
    constexpr int kBits = 11;
    constexpr int kPasses = 3;
    constexpr size_t kBuckets = size_t(1) << kBits;
    // Written in full by the first pass before it is read.
    const std::unique_ptr<uint64_t[]> other(new uint64_t[n]);
    uint64_t* from = &*first;
    uint64_t* to = other.get();
    std::vector<size_t> count(kPasses * kBuckets);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t key = from[i];
        for (int pass = 0; pass < kPasses; ++pass)
            ++count[static_cast<size_t>(pass) * kBuckets + ((key >> (32 + pass * kBits)) & (kBuckets - 1))];
    }
    for (int pass = 0; pass < kPasses; ++pass) {
        size_t* const bucket = count.data() + static_cast<size_t>(pass) * kBuckets;
        size_t sum = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            const size_t k = bucket[b];
            bucket[b] = sum;
            sum += k;
        }
        const int shift = 32 + pass * kBits;
        for (size_t i = 0; i < n; ++i)
            to[bucket[(from[i] >> shift) & (kBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    // Three passes: the sorted keys lie in `other`.
    std::copy(other.get(), other.get() + n, first);
}

// The indices the keys hold, in the keys' order. The keys' room is reused
// for them where an index is a 64-bit word.
std::vector<size_t> IndicesOf(std::vector<uint64_t>&& keyed)
{
    if constexpr (std::is_same_v<size_t, uint64_t>) {
        for (uint64_t& k : keyed)
            k &= 0xFFFFFFFFu;
        return std::move(keyed);
    } else {
        std::vector<size_t> order(keyed.size());
        for (size_t i = 0; i < keyed.size(); ++i)
            order[i] = static_cast<size_t>(keyed[i] & 0xFFFFFFFFu);
        return order;
    }
}

} // namespace

std::vector<size_t> bsm::SpatialOrder(std::span<const bsm_pos> positions)
{
    std::vector<uint64_t> keyed = HilbertKeys(positions);
    SortKeys(keyed.begin(), keyed.end());
    return IndicesOf(std::move(keyed));
}

std::vector<size_t> bsm::SpatialInsertionOrder(std::span<const bsm_pos> positions, std::vector<size_t>* along)
{
    std::vector<uint64_t> keyed = HilbertKeys(positions);
    // Rounds: [0, n/2^k) ... [n/4, n/2), [n/2, n), each along the curve. The
    // input order decides which point falls in which round; callers give
    // points in an order without spatial pattern (random or shuffled).
    std::vector<size_t> starts;
    size_t end = keyed.size();
    while (end > 0) {
        const size_t begin = end > 64 ? end / 2 : 0;
        SortKeys(keyed.begin() + static_cast<std::ptrdiff_t>(begin), keyed.begin() + static_cast<std::ptrdiff_t>(end));
        starts.push_back(begin);
        end = begin;
    }
    if (!along)
        return IndicesOf(std::move(keyed));
    std::vector<size_t> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = static_cast<size_t>(keyed[i] & 0xFFFFFFFFu);
    // Each round is a run along the curve; with every key's index turned
    // into its place in the insertion order (which keeps each run sorted),
    // merging the runs gives the one run along the curve.
    for (size_t i = 0; i < keyed.size(); ++i)
        keyed[i] = (keyed[i] & ~uint64_t(0xFFFFFFFFu)) | static_cast<uint64_t>(i);
    for (size_t r = starts.size(); r-- > 1;)
        std::inplace_merge(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(starts[r - 1]),
                           r > 1 ? keyed.begin() + static_cast<std::ptrdiff_t>(starts[r - 2]) : keyed.end());
    *along = IndicesOf(std::move(keyed));
    return order;
}
