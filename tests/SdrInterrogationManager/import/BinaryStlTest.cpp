// The binary STL reader, triangle by triangle: files of several read chunks in
// either byte order, whole and cut short, with awkward corner values, read by
// the caller alone and with the import's helper thread; every triangle must
// hold the file's corners as doubles and the other members as a new triangle
// has them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrStlReader.h"
#include "StitcherTestSupport.h"
#include "threadlib/cmu_error_reporter.h"

namespace binary_stl_test {

using stitchtest::Scratch;

// Corner k (0..8) of record r: distinct values, the first record's extreme.
float CornerValue(uint32_t r, int k)
{
    constexpr float kFirst[9] = {-0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 1e-30f,
                                 0.1f,
                                 -123456.789f};
    return r == 0 ? kFirst[k] : static_cast<float>(r * 9 + k) * 0.37f - 20000.0f;
}

void Put32(std::ofstream& out, uint32_t bits, bool reversed)
{
    if (reversed)
        bits = (bits >> 24) | ((bits >> 8) & 0xff00u) | ((bits << 8) & 0xff0000u) | (bits << 24);
    unsigned char b[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
}

// A binary file that announces `announced` records and holds `stored` (and
// `partial` bytes of the next). Its header begins with "solid" like a text
// file, and every record has a normal and an attribute, which the reader does
// not keep.
void WriteBinaryStl(const std::string& path, uint32_t announced, uint32_t stored, bool reversed,
                    int partial = 0)
{
    std::ofstream out(path, std::ios::binary);
    std::string header = "solid made by the binary reader's test";
    header.resize(80, ' ');
    out.write(header.data(), 80);
    Put32(out, announced, reversed);
    for (uint32_t r = 0; r < stored; ++r) {
        for (int k = 0; k < 3; ++k)
            Put32(out, std::bit_cast<uint32_t>(0.5f), reversed);
        for (int k = 0; k < 9; ++k)
            Put32(out, std::bit_cast<uint32_t>(CornerValue(r, k)), reversed);
        out.write("\xab\xcd", 2);
    }
    out.write(std::string(static_cast<size_t>(partial), '\x11').data(), partial);
}

// Every triangle of the list against the file's records, bit for bit.
void ExpectTriangles(const XModel& list, uint32_t count)
{
    SCOPED_TRACE(count);
    ASSERT_EQ(list.bodies.size(), 1u);
    ASSERT_EQ(list.bodies[0].surfaces.size(), 1u);
    const XTriangleList& triangles = list.bodies[0].surfaces[0].triangles;
    ASSERT_EQ(triangles.size(), count);
    const XTriangle blank;
    for (uint32_t r = 0; r < count; ++r) {
        const XTriangle& t = triangles[r];
        for (int k = 0; k < 9; ++k) {
            const double expected = static_cast<double>(CornerValue(r, k));
            ASSERT_EQ(std::bit_cast<uint64_t>(t.p[k / 3][k % 3]), std::bit_cast<uint64_t>(expected))
                << "record " << r << " corner " << k;
        }
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(t.index[i], blank.index[i]) << "record " << r;
        ASSERT_EQ(t.normal, blank.normal) << "record " << r;
        ASSERT_EQ(t.normalIndex, blank.normalIndex) << "record " << r;
        ASSERT_EQ(t.spare[0], blank.spare[0]) << "record " << r;
        ASSERT_EQ(t.spare[1], blank.spare[1]) << "record " << r;
    }
}

// Reads the file, which must be cut short: the records read are kept and the
// error report is raised.
void ExpectCutShort(const std::string& path, bool reversed, uint32_t kept)
{
    XModel cut;
    try {
        SdrReadBinaryStl(path, reversed, cut, -1, false, 0);
        ADD_FAILURE() << "no error report";
    } catch (cmu_error_reporter* reporter) {
        EXPECT_EQ(reporter->GetErrorNumber(), 1002);
        delete reporter;
    }
    ExpectTriangles(cut, kept);
}

// Restores the reader's default (the helper thread allowed) at the end.
struct HelperChoice {
    explicit HelperChoice(bool allowed) { SdrSetStlHelperThread(allowed); }
    ~HelperChoice() { SdrSetStlHelperThread(true); }
};

constexpr uint32_t kChunk = 4096;

TEST(BinaryStl, EveryTriangleInEitherByteOrderWholeAndCutShort)
{
    Scratch scratch;
    // A file of three chunks, read by the caller alone, and one large enough
    // to be shared with the helper thread; each whole and cut inside a chunk
    // (the first, a middle one, the last), at a record's end or inside one.
    struct Case {
        uint32_t records;
        uint32_t cut;
        int partial;
    };
    const Case cases[] = {
        {2 * kChunk + 5, kChunk + 3, 0},      {2 * kChunk + 5, 2 * kChunk + 4, 17},
        {5 * kChunk + 5, 3, 0},               {5 * kChunk + 5, 2 * kChunk + 17, 49},
        {5 * kChunk + 5, 5 * kChunk + 4, 0},  {5 * kChunk + 5, 4 * kChunk, 1},
    };
    for (const bool helper : {true, false}) {
        HelperChoice choice(helper);
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(reversed ? "reversed byte order" : "this machine's byte order");
            SCOPED_TRACE(helper ? "with the helper thread" : "the caller alone");
            for (const Case& c : cases) {
                const std::string path = scratch.Path("whole.stl");
                WriteBinaryStl(path, c.records, c.records, reversed);
                bool binary = false, swapped = false;
                ASSERT_TRUE(SdrCheckStlFileType(path, binary, swapped));
                EXPECT_TRUE(binary);
                EXPECT_EQ(swapped, reversed);
                // The reader keeps every record bit for bit; the import then
                // refuses the first, whose corners are not all finite.
                XModel whole;
                ASSERT_TRUE(SdrReadBinaryStl(path, reversed, whole, 0.5, true, 3));
                ExpectTriangles(whole, c.records);
                XModel imported;
                EXPECT_FALSE(SdrImportStl(path, imported, 0.5, true, 3, false));
                EXPECT_NE(SdrImportLastError().find("1 triangles with a corner that is not a finite number"),
                          std::string::npos);
                ASSERT_EQ(imported.bodies.size(), 1u);
                EXPECT_EQ(imported.bodies[0].surfaces[0].triangles.size(), c.records - 1);
                EXPECT_EQ(whole.bodies[0].defeatureLength, 0.5);
                EXPECT_TRUE(whole.bodies[0].sheet);
                EXPECT_EQ(whole.bodies[0].priority, 3);

                const std::string cutPath = scratch.Path("cut.stl");
                WriteBinaryStl(cutPath, c.records, c.cut, reversed, c.partial);
                ExpectCutShort(cutPath, reversed, c.cut);
            }
        }
    }
}

// Readers on several threads at once: one may have the helper thread, the
// others find it busy and read alone; each list is whole.
TEST(BinaryStl, ReadersOnSeveralThreadsAtOnce)
{
    Scratch scratch;
    constexpr uint32_t kRecords = 6 * kChunk + 11;
    const std::string path = scratch.Path("shared.stl");
    WriteBinaryStl(path, kRecords, kRecords, false);
    std::vector<XModel> lists(4);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> readers;
        for (XModel& list : lists) {
            list = XModel();
            readers.emplace_back([&path, &list] { SdrReadBinaryStl(path, false, list, -1, false, 0); });
        }
        for (std::thread& reader : readers)
            reader.join();
        for (const XModel& list : lists)
            ExpectTriangles(list, kRecords);
    }
}

// A child made by fork after the parent's helper thread was started reads
// with a helper of its own (the parent's thread does not exist in it).
TEST(BinaryStl, ChildMadeByForkReadsWithItsOwnHelper)
{
    Scratch scratch;
    constexpr uint32_t kRecords = 5 * kChunk;
    const std::string path = scratch.Path("forked.stl");
    WriteBinaryStl(path, kRecords, kRecords, false);
    XModel parent;
    ASSERT_TRUE(SdrReadBinaryStl(path, false, parent, -1, false, 0));
    ExpectTriangles(parent, kRecords);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60); // a reader waiting for a helper that is not there ends the child
        XModel list;
        const bool read = SdrReadBinaryStl(path, false, list, -1, false, 0);
        const bool whole = read && list.bodies.size() == 1 &&
                           list.bodies[0].surfaces[0].triangles.size() == kRecords &&
                           list.bodies[0].surfaces[0].triangles.back().p[2][2] ==
                               static_cast<double>(CornerValue(kRecords - 1, 8));
        ::_exit(whole ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child did not end by itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace binary_stl_test
