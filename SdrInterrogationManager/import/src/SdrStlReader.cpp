// The STL reader: file kind, binary and text reading into the import list,
// the import box and the conversion into model bodies.
#include "SdrInterrogationManager/SdrStlReader.h"
#include "SdrImportFile.h"
#include "SdrImportHelperThread.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>

#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrTriangle.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/AString.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_timing.h"

namespace {

using File = SdrImportFile;

File Open(const std::string& path) { return File(std::fopen(path.c_str(), "rb")); }

long FileSize(FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return size;
}

uint32_t Reverse32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

uint32_t Le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Leading blanks, tabs, carriage returns and new lines removed.
const char* SkipBlanks(const char* s)
{
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        ++s;
    return s;
}

// Whether the text begins with the keyword (without regard to case).
bool StartsWithNoCase(const char* text, const char* keyword)
{
    for (; *keyword; ++keyword, ++text)
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*keyword)))
            return false;
    return true;
}

bool EqualsNoCase(const char* a, const char* b) { return StartsWithNoCase(a, b) && std::strlen(a) == std::strlen(b); }

// The next non-blank line, without its leading blanks; false at the end of the file.
bool NextNonBlankLine(FILE* f, char* buffer, int size, const char*& line)
{
    while (std::fgets(buffer, size, f)) {
        line = SkipBlanks(buffer);
        if (*line)
            return true;
    }
    return false;
}

// Reads numbers without locale surprises: "%lf" on a bounded text.
bool ScanVertexLine(const char* line, double v[3])
{
    char word[64];
    return std::sscanf(line, "%63s %lf %lf %lf", word, &v[0], &v[1], &v[2]) == 4;
}

// A binary record: normal, three corners (floats) and a two-byte attribute.
constexpr size_t kStlRecordBytes = 50;
constexpr size_t kStlCornersOffset = 12;
// Records per read: large enough that the calls into the system are few,
// small enough that a chunk stays in the processor's cache until converted.
constexpr size_t kStlChunkRecords = 4096;

// The corner floats of a record in this machine's byte order.
void SwapCornerBytes(unsigned char* record)
{
    for (unsigned char* w = record + kStlCornersOffset; w < record + kStlCornersOffset + 36; w += 4) {
        uint32_t bits;
        std::memcpy(&bits, w, 4);
        bits = Reverse32(bits);
        std::memcpy(w, &bits, 4);
    }
}

// The triangle of a record (corner floats in this machine's byte order).
XTriangle MakeStlTriangle(const unsigned char* record)
{
    float v[9];
    std::memcpy(v, record + kStlCornersOffset, sizeof v);
    XTriangle t;
    for (int c = 0; c < 3; ++c)
        t.p[c] = CPos3D(v[3 * c], v[3 * c + 1], v[3 * c + 2]);
    return t;
}

#if defined(__SSE2__)
// A triangle is written in eight 16-byte pieces: the nine corners as doubles
// (the ninth shares its piece with the start of the members after them), then
// the rest as a new triangle has it.
static_assert(sizeof(XTriangle) == 128 && alignof(XTriangle) <= 16 && sizeof(CPos3D) == 24);
static_assert(std::is_trivially_copyable_v<XTriangle>);

// Writes the triangles of the records to `out` (16-byte aligned) with stores
// that bypass the cache: the list is far larger than the cache and is not read
// again soon, and neither its reading for ownership nor the eviction of the
// file's pages from the cache is paid.
void StreamStlTriangles(const unsigned char* records, size_t count, XTriangle* out)
{
    static const XTriangle blank;
    __m128i tail[4];
    std::memcpy(tail, reinterpret_cast<const unsigned char*>(&blank) + 64, sizeof tail);
    for (size_t r = 0; r < count; ++r) {
        const unsigned char* corners = records + kStlRecordBytes * r + kStlCornersOffset;
        const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(corners));
        const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(corners + 16));
        const __m128d last = _mm_cvtss_sd(_mm_setzero_pd(), _mm_load_ss(reinterpret_cast<const float*>(corners + 32)));
        double* d = reinterpret_cast<double*>(out + r);
        _mm_stream_pd(d, _mm_cvtps_pd(a));
        _mm_stream_pd(d + 2, _mm_cvtps_pd(_mm_movehl_ps(a, a)));
        _mm_stream_pd(d + 4, _mm_cvtps_pd(b));
        _mm_stream_pd(d + 6, _mm_cvtps_pd(_mm_movehl_ps(b, b)));
        _mm_stream_pd(d + 8, _mm_move_sd(_mm_castsi128_pd(tail[0]), last));
        for (int k = 1; k < 4; ++k)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 8) + k, tail[k]);
    }
}
#endif

// Orders the triangles streamed so far before every later store, for the
// other threads that read the list.
void FinishStreamedTriangles()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Writes one triangle per record (a chunk of the file) to `out`: the nine
// corner floats as doubles, the other members as a new triangle has them.
// With `swap` the floats are stored in the other byte order than this
// machine's.
void WriteStlTriangles(unsigned char* records, size_t count, bool swap, XTriangle* out)
{
    if (swap)
        for (size_t r = 0; r < count; ++r)
            SwapCornerBytes(records + kStlRecordBytes * r);
#if defined(__SSE2__)
    if (reinterpret_cast<uintptr_t>(out) % 16 == 0) {
        StreamStlTriangles(records, count, out);
        return;
    }
#endif
    for (size_t r = 0; r < count; ++r)
        ::new (static_cast<void*>(out + r)) XTriangle(MakeStlTriangle(records + kStlRecordBytes * r));
}

// Reads up to `bytes` at `offset`; fewer only at the end of the file or on an
// error.
size_t ReadAt(int fd, unsigned char* buffer, size_t bytes, uint64_t offset)
{
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(fd, buffer + done, bytes - done, static_cast<off_t>(offset + done));
        if (got > 0)
            done += static_cast<size_t>(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return done;
}

// The records of a binary file made into the triangles of a list whose room
// is made (unwritten) for all of them. The records are read in chunks, each
// claimed by the first thread to come (the reader and the import's helper
// thread), so a helper that comes late takes fewer. A chunk cut short by the
// end of the file (or a read error) keeps its whole records and marks where
// the triangles read end: the list keeps those before the first short chunk.
struct BinaryStlJob {
    int fd = -1;
    uint32_t count = 0;
    bool swap = false;
    XTriangle* out = nullptr;
    std::atomic<uint32_t> nextChunk{0};
    std::atomic<uint32_t> readEnd{0};

    void Convert(unsigned char* buffer) noexcept
    {
        for (;;) {
            const uint64_t first = uint64_t{nextChunk.fetch_add(1, std::memory_order_relaxed)} * kStlChunkRecords;
            if (first >= count)
                break;
            const size_t want = std::min<size_t>(kStlChunkRecords, count - first);
            const size_t got =
                ReadAt(fd, buffer, want * kStlRecordBytes, 84 + first * kStlRecordBytes) / kStlRecordBytes;
            WriteStlTriangles(buffer, got, swap, out + first);
            if (got < want) {
                const uint32_t end = static_cast<uint32_t>(first + got);
                uint32_t seen = readEnd.load(std::memory_order_relaxed);
                while (end < seen && !readEnd.compare_exchange_weak(seen, end, std::memory_order_relaxed)) {
                }
                nextChunk.store(UINT32_MAX / 2, std::memory_order_relaxed); // nothing after it is kept
            }
        }
        FinishStreamedTriangles();
    }
};

// The chunk buffer of the helper thread's share (one job at a time).
unsigned char g_helperChunk[kStlChunkRecords * kStlRecordBytes];

void ConvertOnHelper(void* job) noexcept { static_cast<BinaryStlJob*>(job)->Convert(g_helperChunk); }

// Positions of a range of unwritten triangles: a list made from such a range
// has its room and size at once, with nothing written.
struct UnwrittenPosition {
    using iterator_category = std::forward_iterator_tag;
    using value_type = XUnwritten;
    using difference_type = std::ptrdiff_t;
    using pointer = const XUnwritten*;
    using reference = XUnwritten;
    size_t at = 0;
    XUnwritten operator*() const { return {}; }
    UnwrittenPosition& operator++()
    {
        ++at;
        return *this;
    }
    UnwrittenPosition operator++(int)
    {
        UnwrittenPosition before = *this;
        ++at;
        return before;
    }
    bool operator==(const UnwrittenPosition&) const = default;
};

std::atomic<bool> g_stlHelperAllowed{true};

[[noreturn]] void ReportTruncatedBinary(const char* header, unsigned expected, unsigned found)
{
    TavDebug(L"SdrIM", 1, L"Binary File Read: Error: Incorrect binary stl file: %s\n", header);
    TavDebug(L"SdrIM", 1, L"Binary File Read: Error: Expecting %d no. of triangles, Found %d triangles: %d\n",
             static_cast<int>(expected), static_cast<int>(found), static_cast<int>(found));
    SdrSetImportError("Binary File Read: Error: Not all triangles could be read from the file.");
    SetErrorModuleId(kCmuMesherModuleId);
    auto* reporter = new cmu_error_reporter;
    reporter->SetErrorNumber(kCmuInternalMeshError);
    reporter->AddArg("Binary File Read: Error: Not all triangles could be read from the file.");
    reporter->AddArg("xlate");
    reporter->AddArg(std::to_string(__LINE__).c_str());
    reporter->Report(true);
    throw reporter;
}

} // namespace

bool SdrCheckStlFileType(const std::string& path, bool& binary, bool& reversed)
{
    binary = reversed = false;
    File f = Open(path);
    if (!f) {
        TavDebug(L"SdrIM", 1, L"Cannot open file \"%s\". Quitting here.\n", path.c_str());
        SdrSetImportError("Cannot open file \"" + path + "\".");
        return false;
    }
    TavDebug(L"SdrIM", 1, L"Stl File Check: Checking for binary or text.. \"%s\".\n", path.c_str());
    const long size = FileSize(f.get());
    unsigned char head[84];
    uint64_t count = 0;
    bool headRead = false;
    if (size >= 84 && std::fread(head, 1, 84, f.get()) == 84) {
        headRead = true;
        const uint64_t n = Le32(head + 80);
        count = n;
        if (static_cast<uint64_t>(size) == 84 + 50 * n) {
            TavDebug(L"SdrIM", 1, L"Stl File Check: It is a binary file. Byteswapping not required\n");
            binary = true;
            return true;
        }
        const uint64_t r = Reverse32(static_cast<uint32_t>(n));
        if (static_cast<uint64_t>(size) == 84 + 50 * r) {
            TavDebug(L"SdrIM", 1, L"Stl File Check: It is a binary file. Byteswapping is required\n");
            binary = reversed = true;
            return true;
        }
    }
    TavDebug(L"SdrIM", 1, L"Stl File Check: Not a binary file. Maybe a text file.!\n");
    std::fseek(f.get(), 0, SEEK_SET);
    char buffer[256];
    const char* line = nullptr;
    if (!NextNonBlankLine(f.get(), buffer, sizeof buffer, line)) {
        TavDebug(L"SdrIM", 1, L"Stl File Check: Error in reading stl file \"%s\". Quitting here.\n", path.c_str());
        SdrSetImportError("Error in reading stl file \"" + path + "\": it is empty.");
        return false;
    }
    const bool solidLine = StartsWithNoCase(line, "solid");
    if (solidLine && NextNonBlankLine(f.get(), buffer, sizeof buffer, line) &&
        (StartsWithNoCase(line, "facet normal") || StartsWithNoCase(line, "color"))) {
        TavDebug(L"SdrIM", 1, L"Stl File Check: It is a text file.!\n");
        return true;
    }
    TavDebug(L"SdrIM", 1, L"Stl File Check: Error: Cannot determine if it is binary or text.!\n");
    std::string why;
    if (headRead) {
        // Binary solids one after another: each header's count fits the bytes up to the next.
        uint64_t at = 0;
        int solids = 0;
        unsigned char next[84];
        while (solids < 100000 && at + 84 <= static_cast<uint64_t>(size) &&
               ReadAt(::fileno(f.get()), next, 84, at) == 84) {
            at += 84 + 50 * static_cast<uint64_t>(Le32(next + 80));
            ++solids;
        }
        if (solids > 1 && at == static_cast<uint64_t>(size))
            why = " It holds " + std::to_string(solids) +
                  " binary STL solids one after another; a binary STL file holds one solid.";
        else
            why = " As a binary file of " + std::to_string(count) + " triangles it would have " +
                  std::to_string(84 + 50 * count) + " bytes, not " + std::to_string(size) + ";" +
                  (solidLine ? " its text after the solid line is not a facet." : " it does not begin with solid.");
    } else {
        why = solidLine ? " Its text after the solid line is not a facet." : " It does not begin with solid.";
    }
    SdrSetImportError("\"" + path + "\" is neither a binary nor a text STL file." + why);
    return false;
}

bool SdrReadBinaryStl(const std::string& path, bool reversed, XModel& list, double defeatureLength, bool sheet,
                      int priority)
{
    TavDebug(L"SdrIM", 1, L"Binary File Read: File is %s\n", path.c_str());
    File f = Open(path);
    if (!f) {
        TavDebug(L"SdrIM", 1, L"Binary File Read: Cannot open file %s\n", path.c_str());
        SdrSetImportError("Cannot open file \"" + path + "\".");
        return false;
    }
    // Every read goes straight from the file to its buffer at its offset.
    unsigned char head[84];
    if (ReadAt(::fileno(f.get()), head, 84, 0) != 84) {
        TavDebug(L"SdrIM", 1, L"Binary File Read: error in reading.\n");
        SdrSetImportError("Binary File Read: the header of \"" + path + "\" is incomplete.");
        return false;
    }
    uint32_t n = Le32(head + 80);
    if (reversed)
        n = Reverse32(n);
    TavDebug(L"SdrIM", 1, L"Binary File Read: number_of_triangles: %d\n", static_cast<int>(n));
    if (n < 4 || n > kMaxBinaryStlTriangles) {
        TavDebug(L"SdrIM", 1, L"Binary File Read: Error: number_of_triangles=%d\n", static_cast<int>(n));
        SdrSetImportError("Binary File Read: Error: number_of_triangles=" + std::to_string(n));
        return false;
    }
    XBody body;
    body.name = "Unknown1";
    body.defeatureLength = defeatureLength;
    body.sheet = sheet;
    body.priority = priority;
    body.surfaces.emplace_back();
    XTriangleList& triangles = body.surfaces.back().triangles;
    TavDebug(L"SdrIM", 1, L"Binary File Read: Import Body %s\n", body.name.c_str());
    // Records in chunks, shared with the import's helper thread when the
    // file is large enough for both to have several.
    BinaryStlJob job;
    job.fd = ::fileno(f.get());
    job.count = n;
    job.swap = reversed != (std::endian::native == std::endian::big);
    job.readEnd.store(n, std::memory_order_relaxed);
    triangles = XTriangleList(UnwrittenPosition{0}, UnwrittenPosition{n});
    job.out = triangles.data();
    std::vector<unsigned char> buffer(kStlChunkRecords * kStlRecordBytes);
    // Nothing may throw from here until the helper has let go of the job.
    SdrImportHelperThread* helper = nullptr;
    if (n >= 4 * kStlChunkRecords && g_stlHelperAllowed.load(std::memory_order_relaxed)) {
        helper = SdrImportHelperThread::Get();
        if (helper && !helper->TryPost(ConvertOnHelper, &job))
            helper = nullptr;
    }
    job.Convert(buffer.data());
    if (helper)
        helper->Finish();
    const uint32_t read = job.readEnd.load(std::memory_order_relaxed);
    triangles.resize(read);
    list.bodies.push_back(std::move(body));
    if (read < n) {
        char header[81];
        std::memcpy(header, head, 80);
        header[80] = 0;
        ReportTruncatedBinary(header, n, read);
    }
    TavDebug(L"SdrIM", 1, L"Binary File Read: Successful\n");
    return true;
}

void SdrSetStlHelperThread(bool allowed) { g_stlHelperAllowed.store(allowed, std::memory_order_relaxed); }

namespace {

// Reads one solid's facets into the surface; true at "endsolid".
bool ReadAsciiStlBody(FILE* f, XSurface& surface)
{
    char line[512];
    char keyword[512], second[512];
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "%511s", keyword) != 1) {
            TavDebug(L"SdrIM", 2, L"Error scanning for keyword: line= >%s<\n", line);
            continue;
        }
        if (EqualsNoCase(keyword, "endsolid"))
            return true;
        if (!EqualsNoCase(keyword, "facet"))
            continue;
        double n[3];
        if (std::sscanf(line, "%511s %511s %lf %lf %lf", keyword, second, &n[0], &n[1], &n[2]) != 5) {
            TavDebug(L"SdrIM", 2, L"Error scanning for coords: line= >%s<\n", line);
            continue;
        }
        if (!EqualsNoCase(keyword, "facet") || !EqualsNoCase(second, "normal")) {
            TavDebug(L"SdrIM", 2, L"  UnExpected KeyWord. facet, normal expected. %s %s\n", keyword, second);
            continue;
        }
        if (!std::fgets(line, sizeof line, f)) {
            TavDebug(L"SdrIM", 2, L"  Error fetching line. Expecting outer loop\n");
            return false;
        }
        XTriangle t;
        for (int c = 0; c < 3; ++c) {
            double v[3] = {0, 0, 0};
            if (!std::fgets(line, sizeof line, f))
                return false;
            ScanVertexLine(line, v);
            t.p[c] = CPos3D(v[0], v[1], v[2]);
        }
        surface.triangles.push_back(t);
    }
    return false;
}

} // namespace

bool SdrReadAsciiStl(const std::string& path, XModel& list, double defeatureLength, bool sheet, int priority,
                     bool debug)
{
    TavDebug(L"SdrIM", 1, L"Import Stl File Ascii: %s\n", path.c_str());
    File f = Open(path);
    if (!f) {
        SdrSetImportError("Cannot open file \"" + path + "\".");
        return false;
    }
    char line[512];
    char keyword[512], name[512];
    int lineNumber = 0;
    bool any = false;
    while (std::fgets(line, sizeof line, f.get())) {
        ++lineNumber;
        const int words = std::sscanf(line, "%511s %511s", keyword, name);
        if (words < 1 || !EqualsNoCase(keyword, "solid"))
            continue;
        XBody body;
        if (words < 2) {
            TavDebug(L"SdrIM", 2, L"Body name missing...\n");
            body.name = "MissingName_" + std::to_string(lineNumber);
        } else {
            body.name = name;
        }
        body.defeatureLength = defeatureLength;
        body.sheet = sheet;
        body.priority = priority;
        body.surfaces.emplace_back();
        TavDebug(L"SdrIM", 2, L"Import Body %s\n", body.name.c_str());
        const bool ok = ReadAsciiStlBody(f.get(), body.surfaces.back());
        const size_t count = body.surfaces.back().triangles.size();
        list.bodies.push_back(std::move(body));
        if (!ok) {
            SdrSetImportError("The text STL file \"" + path + "\" ends inside solid \"" + list.bodies.back().name +
                              "\" (no endsolid).");
            return false;
        }
        TavDebug(L"SdrIM", 2, L" Created xbody %s with %d tri.\n", list.bodies.back().name.c_str(),
                 static_cast<int>(count));
        any = true;
    }
    if (!any && !debug)
        SdrSetImportError("The text STL file \"" + path + "\" holds no solid.");
    return any;
}

namespace {

// Triangles with a corner that is not a finite number leave the solids read
// from the body `first` on; false (with the error) when there were any.
bool DropNonFiniteTriangles(XModel& list, size_t first, const std::string& path)
{
    size_t dropped = 0;
    for (size_t b = first; b < list.bodies.size(); ++b)
        for (XSurface& surface : list.bodies[b].surfaces) {
            const size_t before = surface.triangles.size();
            std::erase_if(surface.triangles, [](const XTriangle& t) {
                return !SdrIsFinitePosition(t.p[0]) || !SdrIsFinitePosition(t.p[1]) || !SdrIsFinitePosition(t.p[2]);
            });
            dropped += before - surface.triangles.size();
        }
    if (dropped == 0)
        return true;
    SdrSetImportError("\"" + path + "\": " + std::to_string(dropped) +
                      " triangles with a corner that is not a finite number (NaN or infinity) were dropped");
    return false;
}

} // namespace

bool SdrImportStl(const std::string& path, XModel& list, double defeatureLength, bool sheet, int priority,
                  bool debug)
{
    TavDebug(L"SdrIM", 2, L"Import Stl File %s prior= %d\n", path.c_str(), priority);
    bool binary = false, reversed = false;
    if (!SdrCheckStlFileType(path, binary, reversed))
        return false;
    const size_t first = list.bodies.size();
    bool read = false;
    try {
        read = binary ? SdrReadBinaryStl(path, reversed, list, defeatureLength, sheet, priority)
                      : SdrReadAsciiStl(path, list, defeatureLength, sheet, priority, debug);
    } catch (...) {
        // A truncated binary file raises its report with the triangles read kept.
        DropNonFiniteTriangles(list, first, path);
        throw;
    }
    return DropNonFiniteTriangles(list, first, path) && read;
}

void SdrGetStlTrianglesBox(const XModel& list, double scale, SdrImportBox& box)
{
    SdrImportBox data;
    for (const XBody& b : list.bodies)
        for (const XSurface& s : b.surfaces)
            for (const XTriangle& t : s.triangles)
                for (const CPos3D& p : t.p)
                    data.Widen(CPos3D(p.x() * scale, p.y() * scale, p.z() * scale));
    TavDebug(L"SdrIM", 2, L"File's bbox is [%.12le %.12le %.12le]\n", data.lo[0], data.lo[1], data.lo[2]);
    TavDebug(L"SdrIM", 2, L"               [%.12le %.12le %.12le]\n", data.hi[0], data.hi[1], data.hi[2]);
    box.Widen(data);
}

namespace {

// Triangles with a stray corner (SdrFindStrayCorners) leave the list before
// the box is derived; false (with the error) when there were any.
bool DropStrayTriangles(XModel& list, double scale, double ratio)
{
    std::vector<CPos3D> corners;
    std::vector<double> shortest;
    for (const XBody& b : list.bodies)
        for (const XSurface& s : b.surfaces)
            for (const XTriangle& t : s.triangles) {
                CPos3D p[3];
                for (int c = 0; c < 3; ++c) {
                    p[c] = CPos3D(t.p[c].x() * scale, t.p[c].y() * scale, t.p[c].z() * scale);
                    corners.push_back(p[c]);
                }
                shortest.push_back(std::min({(p[1] - p[0]).Length(), (p[2] - p[1]).Length(), (p[0] - p[2]).Length()}));
            }
    SdrStrayCheck check;
    if (!SdrFindStrayCorners(corners, std::move(shortest), ratio, check))
        return true;
    auto inside = [&](const CPos3D& q) {
        const CPos3D p(q.x() * scale, q.y() * scale, q.z() * scale);
        for (int k = 0; k < 3; ++k)
            if (p[k] < check.keep.lo[k] || p[k] > check.keep.hi[k])
                return false;
        return true;
    };
    int dropped = 0;
    for (XBody& b : list.bodies)
        for (XSurface& s : b.surfaces)
            dropped += static_cast<int>(std::erase_if(s.triangles, [&](const XTriangle& t) {
                return !inside(t.p[0]) || !inside(t.p[1]) || !inside(t.p[2]);
            }));
    SdrSetImportError(SdrStrayMessage("The STL data", dropped, check));
    return false;
}

} // namespace

bool SdrSetImportBox(SdrModel* model, XModel& list, double scale, bool& boxSet, double ratio, int& nextFaceId)
{
    if (boxSet) {
        TavDebug(L"SdrIM", 2, L"  Box Already Set Not Doing anything else here\n");
        return true;
    }
    const bool clean = DropStrayTriangles(list, scale, ratio);
    SdrImportBox box;
    SdrGetStlTrianglesBox(list, scale, box);
    SdrSetModelBoxFromData(model, box, ratio, nextFaceId);
    boxSet = true;
    return clean;
}


namespace {

// Whether at least half the solid's triangles have every edge longer than the
// stitch distance: a solid of which more would merge into points (the
// tolerance, from a box or a dist_tol line, too large for its triangles) is
// not made, with the error.
bool SdrTrianglesOutlastTolerance(const XBody& x, double scale, SdrModel* model)
{
    const double reach = model->GetStitchMinD() > 0 ? model->GetStitchMinD() : model->GetMinD();
    if (!(reach > 0))
        return true;
    size_t total = 0, lost = 0;
    for (const XSurface& s : x.surfaces)
        for (const XTriangle& t : s.triangles) {
            ++total;
            for (int c = 0; c < 3; ++c) {
                const CPos3D& a = t.p[c];
                const CPos3D& b = t.p[(c + 1) % 3];
                const double dx = (a.x() - b.x()) * scale, dy = (a.y() - b.y()) * scale, dz = (a.z() - b.z()) * scale;
                if (!(dx * dx + dy * dy + dz * dz >= reach * reach)) {
                    ++lost;
                    break;
                }
            }
        }
    if (total == 0 || 2 * lost <= total)
        return true;
    char text[512];
    std::snprintf(text, sizeof text,
                  "STL solid \"%s\": %zu of its %zu triangles have an edge shorter than the stitch distance %.6g "
                  "(from the model's distance tolerance %.6g): the tolerance is too large for its triangles and no "
                  "body was made of it",
                  x.name.c_str(), lost, total, reach, model->GetMinD());
    SdrSetImportError(text);
    return false;
}

} // namespace

bool SdrConvertStlToBodies(SdrModel* model, const XModel& list, double scale, int& nextFaceId, bool debug)
{
    int bodyId = 1;
    bool ok = true;
    for (const XBody& x : list.bodies) {
        if (!SdrTrianglesOutlastTolerance(x, scale, model)) {
            ok = false;
            continue;
        }
        bodyId = SdrFreeBodyId(model, bodyId);
        SdrBody* body = SdrModelMaker::CreateBody(bodyId, x.sheet, model);
        if (!body) {
            TavDebug(L"SdrIM", 2, L"  Why body ptr is null? %s\n", x.name.c_str());
            SdrSetImportError("No body could be made for the STL solid \"" + x.name + "\"");
            ok = false;
            continue;
        }
        ++bodyId;
        body->SetName(x.name);
        body->mInts[0] = x.priority;
        SdrSetImportedDefeatureLength(body, x.defeatureLength, "Stl");
        size_t read = 0;
        bool refused = false;
        for (const XSurface& s : x.surfaces) {
            if (refused)
                break;
            SdrFace* face = SdrModelMaker::CreateFace(nextFaceId++, body);
            SdrFacet* facet = face ? SdrModelMaker::IssueGlobalFacet(body, nextFaceId) : nullptr;
            if (!facet || !SdrModelMaker::CreateCofacet(face, facet, 0))
                continue;
            int k = 0;
            for (const XTriangle& t : s.triangles) {
                if (++read % 128 == 0 && !SdrBodyEdgesStayLocal("STL solid \"" + x.name + "\"", body, read)) {
                    refused = true;
                    break;
                }
                SdrVertex* v[3];
                for (int c = 0; c < 3; ++c) {
                    v[c] = SdrModelMaker::GetBodyVertex(t.p[c].x() * scale, t.p[c].y() * scale, t.p[c].z() * scale,
                                                        body);
                    if (!v[c])
                        TavDebug(L"SdrIM", 2, L" vv is null?\n");
                }
                if (v[0] && v[1] && v[2] && v[0] != v[1] && v[1] != v[2] && v[0] != v[2] &&
                    SdrTriangleTwiceMinAltitude(*v[0], *v[1], *v[2]) < model->GetMinD()) {
                    // Flat to well within the tolerance: issuing it only to take it back
                    // would walk the edge octree twice along each of its edges.
                    TavDebug(L"SdrIM", 2, L"  Zero area triangle %d. Skipped\n", k);
                } else if (v[0] && v[1] && v[2] && v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) {
                    SdrTriangle* tri = SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], facet, body);
                    if (tri && debug)
                        TavDebug(L"SdrIM", 2, L"%d: Facet %d; Tri Id %d; Verts [%d %d %d]\n", k, facet->GetId(),
                                 tri->GetId(), v[0]->id, v[1]->id, v[2]->id);
                    const double altitude = tri ? tri->ComputeMinAltitude() : 0.0;
                    if (tri && altitude < model->GetMinD()) {
                        TavDebug(L"SdrIM", 2, L"  Zero area triangle? %le. Removed\n", altitude);
                        SdrModelMaker::UnIssueBodyTriangle(tri, body);
                    }
                } else {
                    TavDebug(L"SdrIM", 2, L"Some error in reading verts. Body %s. Tri %d Ignored\n", body->GetCName(),
                             k);
                }
                ++k;
            }
        }
        if (refused) {
            ok = false;
            continue;
        }
        int fileTriangles = 0;
        for (const XSurface& s : x.surfaces)
            fileTriangles += static_cast<int>(s.triangles.size());
        if (!SdrCheckImportedTriangles("STL solid \"" + x.name + "\"", fileTriangles, body->NumTriangles(),
                                       model->GetMinD()))
            ok = false;
        TavDebug(L"SdrIM", 2,
                 L"Stl conversion:: Finished forming the SdrModel entities from xmodel. Total time until now is %lf sec\n",
                 GetThreadCpuSeconds());
        int smooth = 0, creases = 0;
        body->GetMesh()->MarkCreaseEdges(smooth, creases, 2.0, false);
        TavDebug(L"SdrIM", 2, L"Stl conversion:: After marking exp prserved edges, nswappable=%d nexp=%d \n", smooth,
                 creases);
        SdrVerifyImportedBody(body);
    }
    model->PropagatePreservedFlags(false);
    return ok;
}
