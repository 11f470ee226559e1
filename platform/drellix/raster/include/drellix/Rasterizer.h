#pragma once
// The software rasteriser, the reference renderer of the draw functions: a
// colour image, a depth buffer and a buffer of data-index tags (the tag of
// what was drawn nearest at each pixel, -1 where nothing was), all of the
// window's size. Its pixels depend only on the calls, never on the number of
// threads: calls are queued and drawn, in order, tile by tile, each tile by
// one thread; reading a buffer (or Flush) draws what is queued.
//
// What it draws:
// - projection by the state's model transform and projection (orthographic
//   or perspective), geometry clipped to the near and far planes, pixels to
//   the viewport; depth by the depth range;
// - triangles (strips, separate triangles, convex polygons) sampled at pixel
//   centres with a top-left rule (a pixel on an edge shared by two triangles
//   is drawn once); polygon modes fill, line and point;
// - lighting of polygons with normals (VGL_LIGHTMODE): one white light fixed
//   to the viewer from the upper right front, two-sided, ambient 0.3 and
//   diffuse 0.7 of the colour; colours interpolated with perspective
//   (smooth) or one per triangle from the mean of its normals
//   (VGL_FLATSHADEMODE); polygons without normals are drawn in their colour;
// - lines of a width in pixels and a dash style, one pixel per column
//   (row) along the longer axis, each segment without its end pixel except
//   where a strip or a segment ends; points as squares of their size; the
//   stroke font's texts at their anchor's window position;
// - up to six user clip planes (the positive side is kept), tested at every
//   pixel;
// - depth test (less or equal) and writing by VGL_ZBUFFERMODE and
//   VGL_ZBUFFERWRITEMODE, the tag written where depth is;
// - transparency t: the colour becomes (1 - t) of the new and t of the old,
//   in draw order, on bytes;
// - exclusive-or drawing (VGL_XORMODE): the colour's bytes are combined with
//   the image's by exclusive or, depth and tags untouched, so a drawing
//   drawn twice leaves the image as it was, bit for bit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drellix/DrawTarget.h"

namespace drellix {

class RasterQueue;

class Rasterizer : public DrawTarget {
public:
    // threads 0: as many as the machine has, at most 8. Sides are held to
    // 1 to DrawState::kMaxViewport pixels.
    Rasterizer(int width, int height, int threads = 0);
    ~Rasterizer() override;
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Threads() const;
    void SetPointer(int x, int y, int left = 0, int middle = 0, int right = 0)
    {
        m_state.SetPointer(x, y, left, middle, right);
    }

    // Draws what is queued.
    void Finish();
    // The buffers, row 0 the top row of the image (window y = height - 1).
    // Colours are 0x00BBGGRR.
    const std::vector<uint32_t>& Colors();
    const std::vector<float>& Depths();
    const std::vector<int32_t>& Ids();
    // One pixel by window position (x right, y up from the bottom).
    uint32_t ColorAt(int x, int y);
    float DepthAt(int x, int y);
    int32_t IdAt(int x, int y);

    // The colour image as an RGB PNG; the depth buffer as a 16-bit grey PNG
    // (0 near, 65535 far); the tags as text: a line "id pixels" per tag in
    // ascending order, then one line per image row of the tags (-1 none).
    bool WritePng(const std::string& path, std::string* error = nullptr);
    bool WriteDepthPng(const std::string& path, std::string* error = nullptr);
    bool WriteIdText(const std::string& path, std::string* error = nullptr);

    void PolyLine(int type, int n, const Point3* x) override;
    void PolyPoint(int n, const Point3* x) override;
    void Polygon(int type, int n, const Point3* x, int vtflag, const Point3* vt) override;
    void PolygonColor(int type, int n, const Point3* x, const Point3* c, int vtflag, const Point3* vt) override;
    void Text(const float x[3], const char* text) override;
    void Clear() override;
    void Flush() override { Finish(); }

private:
    int m_width, m_height;
    std::vector<uint32_t> m_color;
    std::vector<float> m_depth;
    std::vector<int32_t> m_id;
    std::unique_ptr<RasterQueue> m_queue;
};

} // namespace drellix
