#pragma once
// Inside the rasteriser: the queued primitives in window coordinates, made
// from the calls (RasterSetup.cpp), and their drawing tile by tile
// (RasterDraw.cpp).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "TilePool.h"
#include "drellix/DrawState.h"

namespace drellix {

inline constexpr int kSubpixelBits = 8;
inline constexpr int64_t kSubpixel = int64_t(1) << kSubpixelBits;
inline constexpr int kTileSize = 64;

// Pixels along a line's longer axis from a0 to a1 (in pixels): those whose
// centres lie in [a0, a1) in the direction of travel, or [a0, a1] with the
// end; false when there is none. Ends far outside any window (a clipped
// line whose w is nearly zero lands ~1e39 pixels out) are held to +-2^52
// pixels first, so that the range fits an integer; the pixels drawn are cut
// to the window anyway.
inline bool MajorRange(double a0, double a1, bool drawEnd, int64_t* first, int64_t* last)
{
    if (!std::isfinite(a0) || !std::isfinite(a1))
        return false;
    constexpr double kFar = 4503599627370496.0; // 2^52
    a0 = std::clamp(a0, -kFar, kFar);
    a1 = std::clamp(a1, -kFar, kFar);
    if (a1 >= a0) {
        *first = int64_t(std::ceil(a0 - 0.5));
        *last = drawEnd ? int64_t(std::floor(a1 - 0.5)) : int64_t(std::ceil(a1 - 0.5)) - 1;
    } else {
        *first = drawEnd ? int64_t(std::ceil(a1 - 0.5)) : int64_t(std::floor(a1 - 0.5)) + 1;
        *last = int64_t(std::floor(a0 - 0.5));
    }
    return *first <= *last;
}

// Dash patterns of the line styles, bit i for the pixel i of 16.
inline uint16_t LinePattern(int style)
{
    switch (style) {
    case 1: return 0x00ff; // dashed
    case 2: return 0x1111; // dotted
    case 3: return 0x10ff; // dash and dot
    default: return 0xffff;
    }
}

// A colour component 0 to 1 as a byte, and a colour as 0x00BBGGRR.
inline uint8_t ColorByte(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return uint8_t(std::lround(v * 255.0));
}

inline uint32_t PackColor(const float c[3])
{
    return uint32_t(ColorByte(c[0])) | uint32_t(ColorByte(c[1])) << 8 | uint32_t(ColorByte(c[2])) << 16;
}

// How the pixels of one primitive are written.
struct FragmentRule {
    bool depthTest = true;
    bool depthWrite = true;
    bool exclusiveOr = false;
    uint8_t trans = 0; // 0 opaque to 255 invisible
    int32_t id = -1;
    uint8_t clips = 0; // user clip planes in force: distances are kept per point
};

// Pixel bounds, inclusive, in window coordinates (y up).
struct PixelBox {
    int x0, y0, x1, y1;
};

// Clip-plane distances of a primitive's points (rule.clips per point) sit
// in the queue's pool from clipAt on, so that primitives stay small.
struct RasterTriangle {
    int32_t x[3], y[3]; // window position in 1/256 pixels
    float z[3];
    float invW[3];
    float color[3][3];
    uint32_t clipAt;
    uint32_t packed; // the colour when flat
    bool flat;       // one colour for the whole triangle
    FragmentRule rule;
    PixelBox box;
};

struct RasterLine {
    double x0, y0, x1, y1; // window position in pixels
    float z0, z1, invW0, invW1;
    uint32_t clipAt;
    float color[3];
    int width;
    uint16_t pattern;
    int stipple; // dash position of the first pixel
    bool drawEnd;
    FragmentRule rule;
    PixelBox box;
};

struct RasterPoint {
    double x, y, z;
    float color[3];
    int size;
    FragmentRule rule;
    PixelBox box;
};

struct RasterClear {
    uint32_t color;
    PixelBox box;
};

using RasterPrimitive = std::variant<RasterTriangle, RasterLine, RasterPoint, RasterClear>;

// Primitives in order with the pool of their clip-plane distances.
struct RasterBatch {
    std::vector<RasterPrimitive> prims;
    std::vector<float> clips;
    uint32_t AddClips(const float* d, int n)
    {
        const uint32_t at = uint32_t(clips.size());
        clips.insert(clips.end(), d, d + n);
        return at;
    }
    void Clear()
    {
        prims.clear();
        clips.clear();
    }
};

// The buffers drawn into.
struct RasterBuffers {
    int width, height;
    uint32_t* color;
    float* depth;
    int32_t* id;
};

class RasterQueue {
public:
    RasterQueue(int width, int height, int threads);

    // Calls, turned into primitives under the given state.
    void Lines(const DrawState& s, int type, int n, const float (*x)[3]);
    void Points(const DrawState& s, int n, const float (*x)[3]);
    void Polygons(const DrawState& s, int type, int n, const float (*x)[3], const float (*c)[3], int vtflag,
                  const float (*vt)[3]);
    void Text(const DrawState& s, const float x[3], const char* text);
    void Clear(const DrawState& s);

    size_t Size() const { return m_queue.prims.size(); }
    // Draws every queued primitive and empties the queue.
    void Execute(const RasterBuffers& b);
    int Threads() const { return m_pool.Threads(); }

private:
    struct ClipVertex {
        double c[4];       // clip coordinates
        float color[3];    // lit colour
        float dist[6];     // user clip-plane distances
    };
    void Triangle(const DrawState& s, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, bool flat,
                  const FragmentRule& rule, RasterBatch& out) const;
    void Segment(const DrawState& s, const ClipVertex& a, const ClipVertex& b, const FragmentRule& rule,
                 bool drawEnd, int& stipple);
    bool Window(const DrawState& s, const double c[4], double w[3]) const;
    PixelBox Clamp(const DrawState& s, double x0, double y0, double x1, double y1) const;

    int m_width, m_height;
    RasterBatch m_queue;
    TilePool m_pool;
    // Kept between calls and frames, so that they are not allocated again.
    std::vector<ClipVertex> m_vertices;
    std::vector<int> m_corners;
    std::vector<RasterBatch> m_chunks;
    std::vector<std::vector<uint32_t>> m_binOffsets, m_binItems;
};

} // namespace drellix
