// The biased randomised insertion order along Hilbert curves.
#include "bsmmesh/bsm_spatial_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The distance along the Hilbert curve of order 16 of the cell (x, y),
// 0 <= x, y < 65536.
uint64_t HilbertIndex(uint32_t x, uint32_t y)
{
    uint64_t d = 0;
    for (uint32_t s = 1u << 15; s > 0; s >>= 1) {
        const uint32_t rx = (x & s) ? 1u : 0u;
        const uint32_t ry = (y & s) ? 1u : 0u;
        d += static_cast<uint64_t>(s) * s * ((3u * rx) ^ ry);
        // Rotate the quadrant so that the curve inside it runs the right way.
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1));
                y = s - 1 - (y & (s - 1));
            }
            std::swap(x, y);
        }
        x &= s - 1;
        y &= s - 1;
    }
    return d;
}

// Each position's Hilbert index over the positions' box, with its index.
std::vector<std::pair<uint64_t, size_t>> HilbertKeys(const std::vector<bsm_pos>& positions)
{
    const size_t n = positions.size();
    std::vector<std::pair<uint64_t, size_t>> keyed(n);
    if (n == 0)
        return keyed;
    double lo[2] = {positions[0].x(), positions[0].y()}, hi[2] = {lo[0], lo[1]};
    for (const bsm_pos& p : positions)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::fmin(lo[k], p[k]);
            hi[k] = std::fmax(hi[k], p[k]);
        }
    const double span = std::fmax(hi[0] - lo[0], hi[1] - lo[1]);
    const double scale = span > 0.0 ? 65535.0 / span : 0.0;
    for (size_t i = 0; i < n; ++i) {
        auto cell = [&](int k) {
            const double c = (positions[i][k] - lo[k]) * scale;
            return static_cast<uint32_t>(std::clamp(c, 0.0, 65535.0));
        };
        keyed[i] = {HilbertIndex(cell(0), cell(1)), i};
    }
    return keyed;
}

} // namespace

std::vector<size_t> bsm::SpatialOrder(const std::vector<bsm_pos>& positions)
{
    std::vector<std::pair<uint64_t, size_t>> keyed = HilbertKeys(positions);
    std::sort(keyed.begin(), keyed.end());
    std::vector<size_t> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

std::vector<size_t> bsm::SpatialInsertionOrder(const std::vector<bsm_pos>& positions)
{
    const size_t n = positions.size();
    std::vector<size_t> order(n);
    if (n == 0)
        return order;
    std::vector<std::pair<uint64_t, size_t>> keyed = HilbertKeys(positions);
    // Rounds: [0, n/2^k) ... [n/4, n/2), [n/2, n), each along the curve. The
    // input order decides which point falls in which round; callers give
    // points in an order without spatial pattern (random or shuffled).
    size_t end = n;
    while (end > 0) {
        const size_t begin = end > 64 ? end / 2 : 0;
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(begin), keyed.begin() + static_cast<std::ptrdiff_t>(end));
        end = begin;
    }
    for (size_t i = 0; i < n; ++i)
        order[i] = keyed[i].second;
    return order;
}
