// The binary STL reader, triangle by triangle: files of several read chunks in
// either byte order, whole and cut short, with awkward corner values; every
// triangle must hold the file's corners as doubles and the other members as a
// new triangle has them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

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

// A binary file that announces `announced` records and holds `stored`. Its
// header begins with "solid" like a text file, and every record has a normal
// and an attribute, which the reader does not keep.
void WriteBinaryStl(const std::string& path, uint32_t announced, uint32_t stored, bool reversed)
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
}

// Every triangle of the list against the file's records, bit for bit.
void ExpectTriangles(const XModel& list, uint32_t count)
{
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

TEST(BinaryStl, EveryTriangleInEitherByteOrderWholeAndCutShort)
{
    Scratch scratch;
    // More records than two chunks of the reader, and a cut inside the second.
    constexpr uint32_t kRecords = 2 * 4096 + 5;
    constexpr uint32_t kCut = 4096 + 3;
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed byte order" : "this machine's byte order");
        const std::string path = scratch.Path("whole.stl");
        WriteBinaryStl(path, kRecords, kRecords, reversed);
        bool binary = false, swapped = false;
        ASSERT_TRUE(SdrCheckStlFileType(path, binary, swapped));
        EXPECT_TRUE(binary);
        EXPECT_EQ(swapped, reversed);
        XModel whole;
        ASSERT_TRUE(SdrImportStl(path, whole, 0.5, true, 3, false));
        ExpectTriangles(whole, kRecords);
        EXPECT_EQ(whole.bodies[0].defeatureLength, 0.5);
        EXPECT_TRUE(whole.bodies[0].sheet);
        EXPECT_EQ(whole.bodies[0].priority, 3);

        // Cut short: the records read are kept and the error report is raised.
        const std::string cutPath = scratch.Path("cut.stl");
        WriteBinaryStl(cutPath, kRecords, kCut, reversed);
        XModel cut;
        try {
            SdrReadBinaryStl(cutPath, reversed, cut, -1, false, 0);
            ADD_FAILURE() << "no error report";
        } catch (cmu_error_reporter* reporter) {
            EXPECT_EQ(reporter->GetErrorNumber(), 1002);
            delete reporter;
        }
        ExpectTriangles(cut, kCut);
    }
}

} // namespace binary_stl_test
