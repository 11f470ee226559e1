/*
 * Draw calls go with m_state into a RasterQueue, and Finish executes that queue into three arrays
 * holding a colour, a depth and an id per pixel. The array getters and file writers call Finish
 * first, so their results include the draws made before them. The arrays keep the top row first,
 * as PNG does, while the methods that take x and y count y from the bottom.
 */
#include "drellix/Rasterizer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "RasterQueue.h"

namespace drellix {

namespace {

// Queued primitives beyond which a call draws the queue first.
constexpr size_t kQueueLimit = size_t(1) << 18;

int RasterThreads(int threads)
{
    if (threads > 0)
        return std::min(threads, 64);
    // The standard lets this return 0 when the count is unknown; the clamp turns that into 1
    // thread, and 32 into 8.
    const unsigned hw = std::thread::hardware_concurrency();
    return int(std::clamp(hw, 1u, 8u));
}

// The rows as PNG through libpng; false when libpng fails (it long-jumps
// here, so nothing of this function's own is changed after setjmp).
bool RasterPngRows(png_structp png, png_infop info, FILE* file, int width, int height, int colorType, int bitDepth,
                   const std::vector<std::vector<uint8_t>>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (const std::vector<uint8_t>& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    return true;
}

// Each row must hold at least width pixels at the given type and depth, because libpng gets only a
// pointer to it. The file is created before libpng is set up, so a later failure still leaves a
// file at path.
bool RasterWritePng(const std::string& path, int width, int height, int colorType, int bitDepth,
                    const std::vector<std::vector<uint8_t>>& rows, std::string* error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error)
            *error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && RasterPngRows(png, info, file, width, height, colorType, bitDepth, rows);
    // A long jump ends inside RasterPngRows, which returns false, so this cleanup runs after
    // success and failure alike.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands left of && so that the file is closed even if ok is already false. It also
    // flushes buffered bytes, so a full disk may show up only here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok && error)
        *error = "cannot write the image " + path;
    return ok;
}

} // namespace

// The arrays and the queue are sized from the clamped members, not the arguments: a width of 0
// gives an image one pixel wide.
Rasterizer::Rasterizer(int width, int height, int threads)
    : m_width(std::clamp(width, 1, DrawState::kMaxViewport)), m_height(std::clamp(height, 1, DrawState::kMaxViewport)),
      m_color(size_t(m_width) * size_t(m_height), 0), m_depth(m_color.size(), 1.0f), m_id(m_color.size(), -1),
      m_queue(std::make_unique<RasterQueue>(m_width, m_height, RasterThreads(threads)))
{
    m_state.SetWindowSize(m_width, m_height);
}

// Defined here because the unique_ptr needs the complete RasterQueue type to delete it.
Rasterizer::~Rasterizer() = default;

int Rasterizer::Threads() const
{
    return m_queue->Threads();
}

void Rasterizer::Finish()
{
    m_queue->Execute({m_width, m_height, m_color.data(), m_depth.data(), m_id.data()});
}

// The reference is to the member itself, so its contents can change when later draws are executed.
const std::vector<uint32_t>& Rasterizer::Colors()
{
    Finish();
    return m_color;
}

const std::vector<float>& Rasterizer::Depths()
{
    Finish();
    return m_depth;
}

const std::vector<int32_t>& Rasterizer::Ids()
{
    Finish();
    return m_id;
}

// For a height of 100, y = 0 reads row 99 and y = 99 reads row 0. Neither coordinate is checked,
// so both must lie inside the image.
uint32_t Rasterizer::ColorAt(int x, int y)
{
    return Colors()[size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)];
}

float Rasterizer::DepthAt(int x, int y)
{
    return Depths()[size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)];
}

int32_t Rasterizer::IdAt(int x, int y)
{
    return Ids()[size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)];
}

// The size is tested after the call is queued, so one large call can take the queue past the limit
// before it is drawn.
#define DRELLIX_QUEUE(call)                 \
    do {                                    \
        m_queue->call;                      \
        if (m_queue->Size() > kQueueLimit)  \
            Finish();                       \
    } while (false)

void Rasterizer::PolyLine(int type, int n, const Point3* x) { DRELLIX_QUEUE(Lines(m_state, type, n, x)); }
void Rasterizer::PolyPoint(int n, const Point3* x) { DRELLIX_QUEUE(Points(m_state, n, x)); }

void Rasterizer::Polygon(int type, int n, const Point3* x, int vtflag, const Point3* vt)
{
    DRELLIX_QUEUE(Polygons(m_state, type, n, x, nullptr, vtflag, vt));
}

void Rasterizer::PolygonColor(int type, int n, const Point3* x, const Point3* c, int vtflag, const Point3* vt)
{
    DRELLIX_QUEUE(Polygons(m_state, type, n, x, c, vtflag, vt));
}

void Rasterizer::Text(const float x[3], const char* text) { DRELLIX_QUEUE(Text(m_state, x, text)); }
void Rasterizer::Clear() { DRELLIX_QUEUE(Clear(m_state)); }

#undef DRELLIX_QUEUE

bool Rasterizer::WritePng(const std::string& path, std::string* error)
{
    Finish();
    std::vector<std::vector<uint8_t>> rows(size_t(m_height), std::vector<uint8_t>(size_t(3 * m_width)));
    for (int r = 0; r < m_height; ++r)
        for (int x = 0; x < m_width; ++x) {
            const uint32_t c = m_color[size_t(r) * size_t(m_width) + size_t(x)];
            // Red is the low byte: 0x00332211 is written as 0x11, 0x22, 0x33, and the top byte is
            // dropped.
            for (int k = 0; k < 3; ++k)
                rows[size_t(r)][size_t(3 * x + k)] = uint8_t((c >> (8 * k)) & 0xff);
        }
    return RasterWritePng(path, m_width, m_height, PNG_COLOR_TYPE_RGB, 8, rows, error);
}

bool Rasterizer::WriteDepthPng(const std::string& path, std::string* error)
{
    Finish();
    std::vector<std::vector<uint8_t>> rows(size_t(m_height), std::vector<uint8_t>(size_t(2 * m_width)));
    for (int r = 0; r < m_height; ++r)
        for (int x = 0; x < m_width; ++x) {
            const float d = std::clamp(m_depth[size_t(r) * size_t(m_width) + size_t(x)], 0.0f, 1.0f);
            // A depth of 0.5 gives 32767.5, which rounds to 32768 and is stored as the bytes 0x80,
            // 0x00.
            const unsigned v = unsigned(std::lround(double(d) * 65535.0));
            rows[size_t(r)][size_t(2 * x)] = uint8_t(v >> 8); // PNG keeps 16-bit samples big-endian
            rows[size_t(r)][size_t(2 * x + 1)] = uint8_t(v & 0xff);
        }
    return RasterWritePng(path, m_width, m_height, PNG_COLOR_TYPE_GRAY, 16, rows, error);
}

// The map lists the ids in ascending order, including the initial -1 of pixels not drawn. A 2 by 1
// image with ids -1 and 7 gives "ids 2 size 2 1", "-1 1", "7 1" and then the row "-1 7".
bool Rasterizer::WriteIdText(const std::string& path, std::string* error)
{
    Finish();
    std::map<int32_t, size_t> counts;
    for (int32_t id : m_id)
        ++counts[id];
    std::ofstream out(path, std::ios::trunc);
    out << "ids " << counts.size() << " size " << m_width << ' ' << m_height << '\n';
    for (const auto& [id, n] : counts)
        out << id << ' ' << n << '\n';
    for (int r = 0; r < m_height; ++r) {
        for (int x = 0; x < m_width; ++x)
            out << (x ? " " : "") << m_id[size_t(r) * size_t(m_width) + size_t(x)];
        out << '\n';
    }
    // Closing before the test flushes the stream, so a failed last write is reported too.
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace drellix
