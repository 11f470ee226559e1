// Duplicate records: counts, steps, axes and the mirror record's block.
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/DuplicateParameters.h"
#include "halvane/Diagnostics.h"

namespace {

// The capture is a fixture member, so it exists for the whole of a test body, and gtest builds a
// new fixture for each test.
class DuplicateParametersTest : public RecordTest {
protected:
    AssertCapture m_asserts;
};

TEST_F(DuplicateParametersTest, AlongLineWithOneCopyInPlaceIsValidAndQuiet)
{
    // In-place copying accepts a single clone, since no new object has to come out of it.
    CDuplicateAlongLineParameters r(&manager, 1, kMM);
    r.SetCreateNewObjects(false);
    r.SetNumClones(Num(1));
    r.SetVector(MM(5), MM(0), MM(0));
    EXPECT_TRUE(r.Validate());

    // The second record starts with an invalid part ID and no count, so the 1 read back has to
    // come from the block.
    CDuplicateAlongLineParameters read(&manager, id::invalidID, kMM);
    EXPECT_EQ(read.Read(WriteBlock(r)), io::kNoError);
    EXPECT_EQ(read.GetNumClones(), 1);
    EXPECT_TRUE(messages.Messages().empty()) << "a usable count posts nothing when stored or read";

    // With new objects one clone is not enough, and storing it says so.
    r.SetCreateNewObjects(true);
    EXPECT_FALSE(r.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{40});
    // Validate has already posted 40. Clearing the list first proves that the next 40 comes from
    // writing the block.
    messages.Reset();
    WriteBlock(r);
    EXPECT_EQ(MessageIDs(), std::vector<int>{40});
}

TEST_F(DuplicateParametersTest, CountsMustBeWholeNumbers)
{
    CDuplicateAlongLineParameters line(&manager, 1, kMM);
    line.SetVector(MM(5), MM(0), MM(0));
    CDuplicateAroundAxisParameters axis(&manager, 1, kMM);
    axis.SetAxis(2);
    axis.SetAngle(Value(0.5, Units::kDegree));

    // Both records get the same fraction, and each posts its own message 40, hence two entries
    // below.
    line.SetNumClones(Num(2.5));
    axis.SetNumClones(Num(2.5));
    EXPECT_FALSE(line.Validate());
    EXPECT_FALSE(axis.Validate());
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
    EXPECT_EQ(MessageIDs(), (std::vector<int>{40, 40}));

    messages.Reset();
    // This is off by 1e-11, far more than rounding in a double near 3, so the whole-number check
    // must have a tolerance. The count is then read as exactly 3.
    line.SetNumClones(Num(3.00000000001));
    axis.SetNumClones(Num(3.00000000001));
    EXPECT_TRUE(line.Validate());
    EXPECT_TRUE(axis.Validate());
    EXPECT_EQ(line.GetNumClones(), 3);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DuplicateParametersTest, AroundAxisWithoutAxis)
{
    // Angle and count are usable, which leaves the axis that was never set as the reason for the
    // failure.
    CDuplicateAroundAxisParameters r(&manager, 1, kMM);
    r.SetAngle(Value(0.5, Units::kDegree));
    r.SetNumClones(Num(4));
    EXPECT_FALSE(r.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{9999});
}

TEST_F(DuplicateParametersTest, ZeroStepAndZeroNormal)
{
    CDuplicateAlongLineParameters line(&manager, 1, kMM);
    line.SetVector(MM(0), MM(0), MM(0));
    EXPECT_FALSE(line.Validate());
    // ASSERT stops the test here if no message came, because the next line reads message 0.
    ASSERT_EQ(MessageIDs(), std::vector<int>{28});
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L"DuplicateBodyAlongLine"});

    // A step whose squared length is within the area tolerance counts as zero.
    messages.Reset();
    // The squared length is 1e-14, so the step is refused although it is not exactly zero.
    line.SetVector(MM(1e-7), MM(0), MM(0));
    EXPECT_FALSE(line.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{28});

    messages.Reset();
    CDuplicateMirrorParameters mirror(&manager, 1, kMM);
    // A new mirror record has a zero normal, so it fails until SetMirrorNormal is called.
    EXPECT_FALSE(mirror.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{28});
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L"DuplicateMirrorParameters"});
}

// The mirror record keeps what every clone-to record stores.
TEST_F(DuplicateParametersTest, MirrorBlockKeepsTheClonedPart)
{
    // Part 6, version 4 and the false flag are chosen to be told apart from defaults when they are
    // read back.
    CDuplicateMirrorParameters r(&manager, 6, kMM);
    r.SetCreateNewObjects(false);
    r.SetMirrorNormal(MM(0), MM(1), MM(0));
    r.SetKernelVersion(4);
    const io::CBlock block = WriteBlock(r);
    // The order counts too: the three clone-to items come before the six mirror values.
    EXPECT_EQ(ItemNames(block),
              (std::vector<AString>{L"KernelVersion", L"ClonedPart", L"CreateNewObjects", L"DuplicateMirrorBaseX",
                                    L"DuplicateMirrorBaseY", L"DuplicateMirrorBaseZ", L"DuplicateMirrorNormalX",
                                    L"DuplicateMirrorNormalY", L"DuplicateMirrorNormalZ"}));

    CDuplicateMirrorParameters read(&manager, id::invalidID, kMM);
    EXPECT_EQ(read.Read(block), io::kNoError);
    EXPECT_EQ(read.GetClonedPartID(), 6);
    EXPECT_FALSE(read.GetCreateNewObjects());
    EXPECT_EQ(read.GetKernelVersion(), 4);

    // A block that holds only the six values still reads without error.
    io::CBlock sixOnly(L"DuplicateToMirrorParameters");
    // Selecting by prefix drops KernelVersion, ClonedPart and CreateNewObjects, which the reader
    // must then do without.
    for (const io::CBlock_item& item : block) {
        if (item.Name().StartsWith(L"DuplicateMirror"))
            sixOnly.AddItem(item);
    }
    CDuplicateMirrorParameters old(&manager, id::invalidID, kMM);
    EXPECT_EQ(old.Read(sixOnly), io::kNoError);
    EXPECT_EQ(old.GetDuplicateMirrorNormalY(), MM(1));
}

TEST_F(DuplicateParametersTest, UnitChange)
{
    CDuplicateAlongLineParameters line(&manager, 1, kMM);
    line.SetVector(MM(5), MM(0), MM(0));
    line.SetNumClones(Num(3));
    // 5 mm is 0.005 m, and 0.005 times 1000 is 5 again, so the expected number stays the same. The
    // count is no length and must not be scaled.
    line.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(line.GetXComponent().GetValue(), 5);
    EXPECT_EQ(line.GetNumClones(), 3);

    CDuplicateAroundAxisParameters axis(&manager, 1, kMM);
    axis.SetAngle(Value(0.5, Units::kDegree));
    // The record holds an angle and a count but no length, so the whole block must come out equal
    // after the unit change.
    const io::CBlock before = WriteBlock(axis);
    axis.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_EQ(WriteBlock(axis), before);
}

} // namespace
