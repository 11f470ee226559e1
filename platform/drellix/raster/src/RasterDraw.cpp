// Drawing the queue: primitives binned by tile, each tile drawn by one thread
// in the order of the queue, so that every pixel sees the same writes in the
// same order whatever the number of threads.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "RasterQueue.h"

namespace drellix {

namespace {

// Mixes two packed colours byte by byte, t running from 0 (all src) to 255 (all dst). Adding 127
// before the division rounds to the nearest: s = 200, d = 100, t = 128 gives (25400 + 12800 + 127)
// / 255 = 150. The largest sum is 65152, which still gives 255, so no byte spills into the next.
uint32_t DrawBlend(uint32_t src, uint32_t dst, uint32_t t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (src >> shift) & 0xff, d = (dst >> shift) & 0xff;
        out |= ((s * (255 - t) + d * t + 127) / 255) << shift;
    }
    return out;
}

inline void DrawPixel(const RasterBuffers& b, int x, int y, double z, uint32_t rgb, const FragmentRule& r)
{
    // Window y runs up while row 0 is the image's top, hence the flip: with height 100, y = 0
    // lands in row 99.
    const size_t i = size_t(b.height - 1 - y) * size_t(b.width) + size_t(x);
    const float depth = float(std::clamp(z, 0.0, 1.0));
    // Equal depth passes, so of two drawings at one depth the later wins. The negated form makes a
    // NaN depth fail.
    if (r.depthTest && !(depth <= b.depth[i]))
        return;
    // Leaves before the depth write: a second identical drawing must meet the same depths to undo
    // the first.
    if (r.exclusiveOr) {
        b.color[i] ^= rgb;
        return;
    }
    b.color[i] = r.trans ? DrawBlend(rgb, b.color[i], r.trans) : rgb;
    if (r.depthWrite) {
        b.depth[i] = depth;
        b.id[i] = r.id;
    }
}

bool DrawClipped(const float* d, int n)
{
    for (int k = 0; k < n; ++k)
        if (!(d[k] >= 0))
            return true;
    return false;
}

// Evaluates three integer edge functions at the pixel centres of the triangle's box inside this
// tile. Integer tests are exact, so a triangle spread over several tiles covers the same pixels as
// if drawn whole.
void DrawTriangle(const RasterTriangle& t, const float* clipPool, const RasterBuffers& b, const PixelBox& tile)
{
    const int x0 = std::max(t.box.x0, tile.x0), x1 = std::min(t.box.x1, tile.x1);
    const int y0 = std::max(t.box.y0, tile.y0), y1 = std::min(t.box.y1, tile.y1);
    if (x0 > x1 || y0 > y1)
        return;
    int v[3] = {0, 1, 2};
    // Twice the signed area in subpixel units. A clockwise triangle gets two corners swapped
    // below, so that the inside is positive for either winding.
    int64_t area = (int64_t(t.x[1]) - t.x[0]) * (int64_t(t.y[2]) - t.y[0]) -
                   (int64_t(t.x[2]) - t.x[0]) * (int64_t(t.y[1]) - t.y[0]);
    if (area < 0)
        std::swap(v[1], v[2]), area = -area;
    // Edge k runs from corner k+1 to corner k+2 and weighs corner k.
    int64_t ex[3], ey[3], bias[3], start[3];
    // Pixel centres sit half a pixel in: pixel 3 is at 3 * 256 + 128 = 896.
    const int64_t px = int64_t(x0) * kSubpixel + kSubpixel / 2, py = int64_t(y0) * kSubpixel + kSubpixel / 2;
    for (int k = 0; k < 3; ++k) {
        const int a = v[(k + 1) % 3], c = v[(k + 2) % 3];
        ex[k] = int64_t(t.x[c]) - t.x[a];
        ey[k] = int64_t(t.y[c]) - t.y[a];
        // With corners counter-clockwise and y up, a left edge runs down and a top edge runs left.
        // Other edges get a bias of -1, which turns >= 0 into > 0 on integers, so a centre exactly
        // on a shared edge belongs to one triangle only.
        const bool topLeft = ey[k] < 0 || (ey[k] == 0 && ex[k] < 0);
        bias[k] = topLeft ? 0 : -1;
        start[k] = ex[k] * (py - t.y[a]) - ey[k] * (px - t.x[a]);
    }
    // Setup queues no triangle of zero area, so this does not divide by zero.
    const double inv = 1.0 / double(area);
    const uint32_t flatColor = t.packed;
    const int clips = t.rule.clips;
    const float* clip[3] = {clipPool + t.clipAt, clipPool + t.clipAt + clips, clipPool + t.clipAt + 2 * clips};
    for (int y = y0; y <= y1; ++y) {
        const int64_t row = int64_t(y - y0) * kSubpixel;
        int64_t e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = start[k] + ex[k] * row;
        // One pixel to the right changes edge function k by -ey[k] * 256. The step sits in the
        // loop header so that a pixel skipped by continue still advances it.
        for (int x = x0; x <= x1; ++x, e[0] -= ey[0] * kSubpixel, e[1] -= ey[1] * kSubpixel,
                 e[2] -= ey[2] * kSubpixel) {
            if (e[0] + bias[0] < 0 || e[1] + bias[1] < 0 || e[2] + bias[2] < 0)
                continue;
            const double l1 = double(e[1]) * inv, l2 = double(e[2]) * inv;
            const int a0 = v[0], a1 = v[1], a2 = v[2];
            // Window depth is linear on the screen, so the plain weights serve; colours and plane
            // distances need the 1/w weighting below.
            const double z = t.z[a0] + l1 * (double(t.z[a1]) - t.z[a0]) + l2 * (double(t.z[a2]) - t.z[a0]);
            uint32_t rgb = flatColor;
            if (!t.flat || clips) {
                // Halfway between two corners with 1/w of 1 and 0.25, the second weighs 0.125 /
                // 0.625 = 0.2 instead of 0.5.
                const double w0 = double(e[0]) * inv * t.invW[a0], w1 = l1 * t.invW[a1], w2 = l2 * t.invW[a2];
                const double s = w0 + w1 + w2, p1 = w1 / s, p2 = w2 / s;
                if (clips) {
                    float d[6];
                    for (int k = 0; k < clips; ++k)
                        d[k] = float(clip[a0][k] + p1 * (double(clip[a1][k]) - clip[a0][k]) +
                                     p2 * (double(clip[a2][k]) - clip[a0][k]));
                    if (DrawClipped(d, clips))
                        continue;
                }
                if (!t.flat) {
                    float c[3];
                    for (int k = 0; k < 3; ++k)
                        c[k] = float(t.color[a0][k] + p1 * (double(t.color[a1][k]) - t.color[a0][k]) +
                                     p2 * (double(t.color[a2][k]) - t.color[a0][k]));
                    rgb = PackColor(c);
                }
            }
            DrawPixel(b, x, y, z, rgb, t.rule);
        }
    }
}

// Draws a short span across the line for each pixel along its longer axis. The pixel range comes
// from the whole line and is cut to the tile afterwards, so neighbouring tiles agree on dash
// positions and on t.
void DrawLine(const RasterLine& l, const float* clipPool, const RasterBuffers& b, const PixelBox& tile)
{
    const bool xMajor = std::fabs(l.x1 - l.x0) >= std::fabs(l.y1 - l.y0);
    const double a0 = xMajor ? l.x0 : l.y0, a1 = xMajor ? l.x1 : l.y1;
    const double m0 = xMajor ? l.y0 : l.x0, m1 = xMajor ? l.y1 : l.x1;
    int64_t first, last;
    if (!MajorRange(a0, a1, l.drawEnd, &first, &last))
        return;
    const PixelBox box{std::max(l.box.x0, tile.x0), std::max(l.box.y0, tile.y0), std::min(l.box.x1, tile.x1),
                       std::min(l.box.y1, tile.y1)};
    if (box.x0 > box.x1 || box.y0 > box.y1)
        return;
    const int64_t lo = std::max(first, int64_t(xMajor ? box.x0 : box.y0));
    const int64_t hi = std::min(last, int64_t(xMajor ? box.x1 : box.y1));
    const int minorLow = xMajor ? box.y0 : box.x0, minorHigh = xMajor ? box.y1 : box.x1;
    const uint32_t rgb = PackColor(l.color);
    const int clips = l.rule.clips;
    const float* clip0 = clipPool + l.clipAt;
    const float* clip1 = clip0 + clips;
    const bool forward = a1 >= a0;
    for (int64_t i = lo; i <= hi; ++i) {
        // Dashes count from the line's start in its direction of travel, so a line running
        // backwards counts from last.
        const int64_t step = forward ? i - first : last - i;
        if (!((l.pattern >> ((l.stipple + step) & 15)) & 1))
            continue;
        const double t = a1 != a0 ? (double(i) + 0.5 - a0) / (a1 - a0) : 0.0;
        const double minor = m0 + t * (m1 - m0);
        // Centres the span on the line: width 3 at minor 10.4 gives floor(9.4) = 9, so pixels 9 to
        // 11.
        const int64_t j0 = int64_t(std::floor(minor - (l.width - 1) * 0.5));
        const double z = l.z0 + t * (double(l.z1) - l.z0);
        if (clips) {
            const double w0 = (1 - t) * l.invW0, w1 = t * l.invW1, p = w1 / (w0 + w1);
            float d[6];
            for (int k = 0; k < clips; ++k)
                d[k] = float(clip0[k] + p * (double(clip1[k]) - clip0[k]));
            if (DrawClipped(d, clips))
                continue;
        }
        for (int64_t j = std::max(j0, int64_t(minorLow)); j <= std::min(j0 + l.width - 1, int64_t(minorHigh)); ++j)
            DrawPixel(b, int(xMajor ? i : j), int(xMajor ? j : i), z, rgb, l.rule);
    }
}

void DrawPoint(const RasterPoint& p, const RasterBuffers& b, const PixelBox& tile)
{
    const uint32_t rgb = PackColor(p.color);
    for (int y = std::max(p.box.y0, tile.y0); y <= std::min(p.box.y1, tile.y1); ++y)
        for (int x = std::max(p.box.x0, tile.x0); x <= std::min(p.box.x1, tile.x1); ++x)
            DrawPixel(b, x, y, p.z, rgb, p.rule);
}

// Fills this tile's part of all three buffers without any depth test. The primitive's own box is
// not consulted, since it covers the whole window.
void DrawClear(const RasterClear& c, const RasterBuffers& b, const PixelBox& tile)
{
    const size_t n = size_t(tile.x1 - tile.x0 + 1);
    for (int y = tile.y0; y <= tile.y1; ++y) {
        const size_t at = size_t(b.height - 1 - y) * size_t(b.width) + size_t(tile.x0);
        std::fill_n(b.color + at, n, c.color);
        std::fill_n(b.depth + at, n, 1.0f);
        std::fill_n(b.id + at, n, -1);
    }
}

const PixelBox& DrawBoxOf(const RasterPrimitive& p)
{
    // The explicit return type keeps this a reference into the primitive; a deduced one would
    // return a copy and leave the reference dangling.
    return std::visit([](const auto& q) -> const PixelBox& { return q.box; }, p);
}

} // namespace

void RasterQueue::Execute(const RasterBuffers& b)
{
    if (m_queue.prims.empty())
        return;
    const int tilesX = (b.width + kTileSize - 1) / kTileSize, tilesY = (b.height + kTileSize - 1) / kTileSize;
    const int tiles = tilesX * tilesY;
    const int prims = int(m_queue.prims.size());
    const float* clipPool = m_queue.clips.data();
    // One chunk per 2048 primitives, so 10000 of them make 4 chunks if the thread count allows
    // that many.
    const int chunks = std::clamp(prims / 2048, 1, 4 * Threads());
    // Per chunk of the queue, the primitives of each tile (offsets, items).
    std::vector<std::vector<uint32_t>>& offsets = m_binOffsets;
    std::vector<std::vector<uint32_t>>& items = m_binItems;
    if (offsets.size() < size_t(chunks))
        offsets.resize(size_t(chunks)), items.resize(size_t(chunks));
    m_pool.Run(chunks, [&](int c) {
        const int from = int(int64_t(prims) * c / chunks), to = int(int64_t(prims) * (c + 1) / chunks);
        std::vector<uint32_t>& off = offsets[size_t(c)];
        off.assign(size_t(tiles) + 1, 0);
        // Pass 0 counts the primitives of tile t in off[t + 1]; pass 1 sums the counts into start
        // offsets and fills the items. Counts 2, 0, 3 become offsets 0, 2, 2, 5, so tile 2 owns
        // items 2 to 4.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<uint32_t> fill;
            if (pass == 1) {
                for (int t = 0; t < tiles; ++t)
                    off[size_t(t) + 1] += off[size_t(t)];
                items[size_t(c)].resize(off[size_t(tiles)]);
                // Write cursors, kept apart so that off still holds the starts for the drawing
                // run.
                fill.assign(off.begin(), off.end() - 1);
            }
            for (int p = from; p < to; ++p) {
                const PixelBox& box = DrawBoxOf(m_queue.prims[size_t(p)]);
                // Setup holds boxes to the window and queues no empty ones, so the tile indices
                // stay inside the grid as long as the buffers have the queue's size.
                for (int ty = box.y0 / kTileSize; ty <= box.y1 / kTileSize; ++ty)
                    for (int tx = box.x0 / kTileSize; tx <= box.x1 / kTileSize; ++tx) {
                        const size_t tile = size_t(ty * tilesX + tx);
                        if (pass == 0)
                            ++off[tile + 1];
                        else
                            items[size_t(c)][fill[tile]++] = uint32_t(p);
                    }
            }
        }
    });
    // Reads the bins, so the run above must be complete first. Each pixel belongs to one tile and
    // so to one job, which is why the buffers need no lock.
    m_pool.Run(tiles, [&](int t) {
        const int tx = t % tilesX, ty = t / tilesX;
        const PixelBox tile{tx * kTileSize, ty * kTileSize, std::min((tx + 1) * kTileSize, b.width) - 1,
                            std::min((ty + 1) * kTileSize, b.height) - 1};
        // Taking the chunks in order, with ascending primitives in each, restores the queue's
        // order within the tile.
        for (int c = 0; c < chunks; ++c) {
            const std::vector<uint32_t>& off = offsets[size_t(c)];
            for (uint32_t k = off[size_t(t)]; k < off[size_t(t) + 1]; ++k) {
                const RasterPrimitive& p = m_queue.prims[items[size_t(c)][k]];
                if (const auto* tri = std::get_if<RasterTriangle>(&p))
                    DrawTriangle(*tri, clipPool, b, tile);
                else if (const auto* line = std::get_if<RasterLine>(&p))
                    DrawLine(*line, clipPool, b, tile);
                else if (const auto* point = std::get_if<RasterPoint>(&p))
                    DrawPoint(*point, b, tile);
                else
                    DrawClear(std::get<RasterClear>(p), b, tile);
            }
        }
    });
    m_queue.Clear();
}

} // namespace drellix
