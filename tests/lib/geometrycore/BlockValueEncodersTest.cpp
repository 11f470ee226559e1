// Block value encoders: every kind written, stored as text, read back.
#include <gtest/gtest.h>

#include "geometrycore/GeomCoreReplayUtils.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"

using namespace GeomCoreReplayUtils;

namespace {
// The block through its stored text.
io::CBlock Reread(const io::CBlock& block)
{
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failure the caller goes on with whatever was parsed.
    io::CBlock out;
    AString error;
    EXPECT_TRUE(io::BlockFromText(io::BlockToText(block), out, error)) << error.ToUtf8();
    return out;
}
} // namespace

// The same functions write with false and read with true, so each kind is checked in both
// directions under the same key.
TEST(BlockValueEncoders, EveryKindRoundTrips)
{
    CPos3D point(1.5, -2, 0);
    // The normal has length 2 on purpose: it is read back as the unit vector (0, 0, 1).
    CPlane3D plane(CPos3D(1, 2, 3), CVec3D(0, 0, 2));
    CTransf3D transform = CTransf3D::rotate_transf(0.3, CVec3D(0, 1, 1), CPos3D(1, 0, 0));
    // Set after the rotation is built, so the matrix has a translation of its own to carry
    // through.
    transform(0, 3) = 7;
    MotionParameters motion;
    motion.LocalTransf = CTransf3D::translate_transf(CVec3D(1, 2, 3));
    motion.MotionType = MotionParameters::kRotation;
    motion.Direction = CVec3D(0, 0, 1);
    motion.InitialOffset = 0.5;
    motion.StartOffset = -1;
    motion.EndOffset = 2;
    LINE line{CPos3D(0, 0, 0), CPos3D(1, 1, 1)};
    std::vector<int> ids{7, -3, 11}, empty;
    // 65535 is the largest 16-bit value and must not come back negative.
    std::vector<uint16_t> shorts{1, 2, 65535};
    std::vector<bool> flags{true, false, true};
    // 0.1 has no exact binary form and -1e300 needs a large exponent, so text with too few digits
    // would fail the exact comparison below.
    std::vector<double> reals{0.1, -1e300};
    int unit = Units::kInch;

    io::CBlock block(L"Values");
    DoDataExchangePosition(block, false, L"Point", point);
    DoDataExchangePlane(block, false, L"Plane", plane);
    DoDataExchangeTransform(block, false, L"Transform", transform);
    DoDataExchangeMotionParameters(block, false, L"Motion", motion);
    DoDataExchangeLine(block, false, L"Line", line);
    DoDataExchangeIDList(block, false, L"IDs", ids);
    DoDataExchangeIDList(block, false, L"Empty", empty);
    DoDataExchangeShortList(block, false, L"Shorts", shorts);
    DoDataExchangeBoolList(block, false, L"Flags", flags);
    DoDataExchangeRealList(block, false, L"Reals", reals);
    DoDataExchangeLengthUnit(block, false, L"Unit", unit);

    // The stored forms the records rely on.
    std::vector<double> xyz;
    ASSERT_TRUE(block.FindVector(L"Point")->GetReals(xyz));
    EXPECT_EQ(xyz, (std::vector<double>{1.5, -2, 0}));
    EXPECT_NE(block.FindBlock(L"Plane")->FindVector(L"Normal"), nullptr);
    std::vector<double> affine;
    block.FindBlock(L"Transform")->FindVector(L"AffineMatrix")->GetReals(affine);
    // Nine values are the 3 x 3 part alone; the translation is not among them.
    ASSERT_EQ(affine.size(), 9u);
    // Index 1 is row 0, column 1, which fixes storage by rows. For this rotation the entry at (1,
    // 0) has the opposite sign, so storage by columns would be noticed.
    EXPECT_EQ(affine[1], transform(0, 1));
    AString unitText;
    block.Find(L"Unit")->Get(unitText);
    EXPECT_EQ(unitText, AString(L"in"));

    io::CBlock stored = Reread(block);
    CPos3D point2;
    CPlane3D plane2;
    CTransf3D transform2;
    MotionParameters motion2;
    LINE line2;
    // The lists start with a stray 99 to show that reading replaces the contents instead of
    // appending, and that a stored empty list empties the target.
    std::vector<int> ids2{99}, empty2{99};
    std::vector<uint16_t> shorts2;
    std::vector<bool> flags2;
    std::vector<double> reals2;
    // Starts as another unit than the stored one, so a read that does nothing is caught.
    int unit2 = Units::kMillimeter;
    EXPECT_EQ(DoDataExchangePosition(stored, true, L"Point", point2), io::kNoError);
    EXPECT_EQ(DoDataExchangePlane(stored, true, L"Plane", plane2), io::kNoError);
    EXPECT_EQ(DoDataExchangeTransform(stored, true, L"Transform", transform2), io::kNoError);
    EXPECT_EQ(DoDataExchangeMotionParameters(stored, true, L"Motion", motion2), io::kNoError);
    EXPECT_EQ(DoDataExchangeLine(stored, true, L"Line", line2), io::kNoError);
    EXPECT_EQ(DoDataExchangeIDList(stored, true, L"IDs", ids2), io::kNoError);
    EXPECT_EQ(DoDataExchangeIDList(stored, true, L"Empty", empty2), io::kNoError);
    EXPECT_EQ(DoDataExchangeShortList(stored, true, L"Shorts", shorts2), io::kNoError);
    EXPECT_EQ(DoDataExchangeBoolList(stored, true, L"Flags", flags2), io::kNoError);
    EXPECT_EQ(DoDataExchangeRealList(stored, true, L"Reals", reals2), io::kNoError);
    EXPECT_EQ(DoDataExchangeLengthUnit(stored, true, L"Unit", unit2), io::kNoError);

    EXPECT_EQ(point2, point);
    EXPECT_EQ(plane2.Origin(), plane.Origin());
    EXPECT_EQ(plane2.Normal().Vec(), CVec3D(0, 0, 1));
    // Tolerance 0: the doubles must survive the text exactly.
    EXPECT_TRUE(transform2.IsEqual(transform, 0));
    EXPECT_TRUE(motion2.LocalTransf.IsEqual(motion.LocalTransf, 0));
    EXPECT_EQ(motion2.MotionType, motion.MotionType);
    EXPECT_EQ(motion2.Direction, motion.Direction);
    EXPECT_EQ(motion2.EndOffset, 2);
    EXPECT_EQ(line2, line);
    EXPECT_EQ(ids2, ids);
    EXPECT_TRUE(empty2.empty());
    EXPECT_EQ(shorts2, shorts);
    EXPECT_EQ(flags2, flags);
    EXPECT_EQ(reals2, reals);
    EXPECT_EQ(unit2, Units::kInch);
}

TEST(BlockValueEncoders, MissingShortAndWrongItems)
{
    io::CBlock block(L"Values");
    std::vector<double> two{4, 5};
    DoDataExchangeRealList(block, false, L"Short", two);
    block.Add(L"Text", AString(L"furlongs"));
    // Above 32767, the largest signed 16-bit value.
    int big = 40000;
    DoDataExchangeShortEnum(block, false, L"Enum", big);

    CPos3D p(9, 9, 9);
    EXPECT_EQ(DoDataExchangePosition(block, true, L"Short", p), io::kNoError);
    // Two stored values fill x and y; z becomes 0 and does not keep its old 9.
    EXPECT_EQ(p, CPos3D(4, 5, 0));
    EXPECT_EQ(DoDataExchangePosition(block, true, L"Absent", p), io::kKeyNotFound);
    // A missing position resets the target to the default point, while a missing ID list, below,
    // leaves the target as it was.
    EXPECT_EQ(p, CPos3D());
    std::vector<int> ids{1};
    EXPECT_EQ(DoDataExchangeIDList(block, true, L"Absent", ids), io::kKeyNotFound);
    EXPECT_EQ(ids, std::vector<int>{1});
    // With kRequired the same missing key throws instead of returning a status.
    EXPECT_THROW(DoDataExchangeIDList(block, true, L"Absent", ids, io::kRequired), io::ReadError);
    int unit = Units::kMillimeter;
    // The key exists, but its text names no known unit; that is reported like a missing key and
    // the unit stays unchanged.
    EXPECT_EQ(DoDataExchangeLengthUnit(block, true, L"Text", unit), io::kKeyNotFound);
    EXPECT_EQ(unit, Units::kMillimeter);
    int value = 0;
    EXPECT_EQ(DoDataExchangeShortEnum(block, true, L"Enum", value), io::kNoError);
    // The value wraps to signed 16 bits: 40000 - 65536 = -25536, still reported as no error.
    EXPECT_EQ(value, 40000 - 65536);
}
