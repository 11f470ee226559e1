// Records saved to a block file and loaded back, and a damaged file that
// still leaves usable records. Also the list exchange of ID lists.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/IDListExchange.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"

namespace {

// Puts four different records into one design block, sends that block through a file or through
// text, and reads the records back. The same reading helper serves intact and damaged designs: it
// returns the four statuses and then validates and writes the records, whatever was read. The
// intact design must come back equal with no errors, while for damaged text it is enough that the
// records can still be used. A separate test covers the exchange of ID lists without the fixture.
class RecordFileTest : public RecordTest {
protected:
    // A design-like block holding a few records.
    io::CBlock MakeDesign()
    {
        CBoxParameters box(&manager, kMM);
        // The values are hard to keep in text: an expression must survive as an expression, and a
        // third of a millimetre has no exact decimal form.
        box.SetValues(MM(1), MM(2), MM(3), Value(L"w+2mm", kMM), MM(0.1), MM(1.0 / 3));
        CSubtractParameters subtract(&manager, kMM, false, 1);
        subtract.AddToolPart(2);
        subtract.AddToolPart(3);
        CPartAttributes attributes;
        attributes.SetBasicGeometryManager(&manager);
        // The quotes and the line break have to be escaped in the text form, or they would end the
        // string early.
        attributes.SetName(L"Box \"quoted\"\nname");
        attributes.SetMaterialName(L"copper");
        CGeometryPosition position;
        // 1e-310 is smaller than the smallest normal double, so it tests that such numbers are
        // neither refused nor turned into zero.
        position.SetAttached(17, CGeometryPosition::kFaceCenter, 0.1, 1e-310);

        io::CBlock design(L"Operations");
        box.Write(design);
        subtract.Write(design);
        attributes.Write(design);
        position.Write(design);
        return design;
    }

    // Reads the four records from a design block; the statuses in order.
    std::vector<io::ReadError> ReadDesign(const io::CBlock& design)
    {
        CBoxParameters box(&manager, kMM);
        CSubtractParameters subtract(&manager, kMM, false, id::invalidID);
        CPartAttributes attributes;
        attributes.SetBasicGeometryManager(&manager);
        CGeometryPosition position;
        // A braced list is evaluated from left to right, so the statuses stand in the order box,
        // subtract, attributes, position.
        std::vector<io::ReadError> statuses = {box.Read(design), subtract.Read(design), attributes.Read(design),
                                               position.Read(design)};
        // Whatever was read, the records still work.
        box.Validate();
        // The result is ignored, since a record from a damaged design may well be invalid. It just
        // has to get through the call.
        subtract.Validate();
        WriteBlock(box);
        WriteBlock(subtract);
        WriteBlock(attributes);
        WriteBlock(position);
        return statuses;
    }
};

TEST_F(RecordFileTest, RecordsSavedToAFileLoadBackEqual)
{
    const io::CBlock design = MakeDesign();
    // The process ID in the name keeps test runs that happen at the same time from writing to the
    // same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("solidra-records-" + std::to_string(::getpid()) + ".blk");
    AString error;
    ASSERT_TRUE(io::WriteBlockToFile(path, design, &error)) << error.ToUtf8();
    io::CBlock loaded;
    ASSERT_TRUE(io::ReadBlockFromFile(path, loaded, error)) << error.ToUtf8();
    std::filesystem::remove(path);
    EXPECT_EQ(loaded, design);

    AssertCapture asserts;
    EXPECT_EQ(ReadDesign(loaded), (std::vector<io::ReadError>{0, 0, 0, 0}));

    // ReadDesign has already read the box from this block, so the found marks are cleared before
    // it is read again.
    loaded.ResetFound();
    CBoxParameters box(&manager, kMM);
    EXPECT_EQ(box.Read(loaded), io::kNoError);
    EXPECT_EQ(box.GetXSize().GetValueText(), L"w+2mm");
    // Compared exactly, not within a tolerance, so the file must hold enough digits to rebuild the
    // same double.
    EXPECT_EQ(box.GetZSize().GetValue(), MM(1.0 / 3).GetValue());
}

TEST_F(RecordFileTest, DamagedFileTextGivesErrorsNotCrashes)
{
    const std::string text = io::BlockToText(MakeDesign());
    AssertCapture asserts;
    int failedTexts = 0;
    for (size_t cut = 0; cut < text.size(); cut += 7) {
        io::CBlock design;
        AString error;
        if (!io::BlockFromText(text.substr(0, cut), design, error)) {
            ++failedTexts;
            continue;
        }
        ReadDesign(design);
    }
    // At least one cut must be refused, otherwise the loop would show nothing about broken text.
    EXPECT_GT(failedTexts, 0);

    // Bytes changed in place: a block that still parses gives records that work.
    for (size_t at = 0; at < text.size(); at += 11) {
        std::string garbled = text;
        // A byte that is already '1' becomes 'x', so the text really changes at every step.
        garbled[at] = garbled[at] == '1' ? 'x' : '1';
        io::CBlock design;
        AString error;
        if (io::BlockFromText(garbled, design, error))
            ReadDesign(design);
    }
}

TEST(IDListExchangeTest, ListItemOfIntegers)
{
    io::CBlock block(L"B");
    std::vector<int> ids = {4, 5, 6};
    EXPECT_EQ(DoDataExchangeIDList(block, false, L"Faces", ids), io::kNoError);

    // The list starts with an entry to show that a successful read replaces the contents and does
    // not append. The second argument selects reading.
    std::vector<int> read = {1};
    EXPECT_EQ(DoDataExchangeIDList(block, true, L"Faces", read), io::kNoError);
    EXPECT_EQ(read, ids);

    std::vector<int> untouched = {1};
    EXPECT_EQ(DoDataExchangeIDList(block, true, L"Edges", untouched), io::kKeyNotFound);
    EXPECT_EQ(untouched, std::vector<int>{1});
    // With the last argument true, the same missing key throws instead of returning a status.
    EXPECT_THROW(DoDataExchangeIDList(block, true, L"Edges", untouched, true), io::ReadError);

    io::CBlock mixed(L"B");
    io::CBlock_vec& vec = mixed.AddVector(L"Faces");
    vec.AddInt(7);
    vec.AddReal(7.5);
    vec.AddInt(9);
    // The real number is skipped and the integers around it are kept in order, so 7, 7.5, 9 gives
    // 7, 9.
    EXPECT_EQ(DoDataExchangeIDList(mixed, true, L"Faces", read), io::kPartlyRead);
    EXPECT_EQ(read, (std::vector<int>{7, 9}));

    io::CBlock wrongKind(L"B");
    // A single integer is not accepted as a list of one, and the caller's list stays as it was.
    wrongKind.Add(L"Faces", 3);
    read = {1};
    EXPECT_EQ(DoDataExchangeIDList(wrongKind, true, L"Faces", read), io::kBadValue);
    EXPECT_EQ(read, std::vector<int>{1});
}

} // namespace
