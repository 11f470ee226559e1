// Sweep records: profile and path checks, draft words, script blocks.
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/SweepParameters.h"
#include "halvane/Diagnostics.h"

namespace {

// Exercises the axis, vector and path sweep records through validation, block reading and writing,
// and unit changes. Validation results are read from the return value and from the messages the
// fixture records in posting order, so a test resets the recorder before it starts on another
// record or case. The block tests write a record, then list its items or edit a copy and read that
// into a second record.
class SweepParametersTest : public RecordTest {};

TEST_F(SweepParametersTest, AxisSweepChecks)
{
    AssertCapture asserts;
    CAxisSweepParameters r(&manager, kMM, id::invalidID);
    EXPECT_FALSE(r.Validate());
    // Profile and axis are both unset, and one Validate call reports both: the first failure does
    // not end the check.
    EXPECT_EQ(MessageIDs(), (std::vector<int>{29, 13}));
    EXPECT_EQ(Message(1).GetArgs(), (std::vector<AString>{L"AxisSweepParameters", L""}));

    messages.Reset();
    CAxisSweepParameters segments(&manager, kMM, 1);
    segments.SetSweepAxis(2);
    // Zero segments pass and -1 fails. The messages are compared once, after both calls, so the
    // single 210 also proves that zero posted nothing.
    segments.SetNumOfSegments(Num(0));
    EXPECT_TRUE(segments.Validate());
    segments.SetNumOfSegments(Num(-1));
    EXPECT_FALSE(segments.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{210});
}

TEST_F(SweepParametersTest, DraftTypeWords)
{
    CVectorSweepParameters r(&manager, kMM, 1);
    r.SetDraftType(3);
    io::CBlock block = WriteBlock(r);
    AString word;
    ASSERT_EQ(block.Query(L"DraftType", word), io::kNoError);
    EXPECT_EQ(word, L"Mixed");
    CVectorSweepParameters mixed(&manager, kMM, id::invalidID);
    EXPECT_EQ(mixed.Read(block), io::kNoError);
    EXPECT_EQ(mixed.GetDraftType(), 3);

    struct Case {
        const wchar_t* word;
        int type;
        bool fails;
    };
    // Words match without regard to case: EXTENDED gives 0. The word Invalid is refused just like
    // an unknown one, although a failed read leaves the type at -1.
    for (const Case& c : {Case{L"round", 1, false}, Case{L"EXTENDED", 0, false}, Case{L"Invalid", -1, true},
                          Case{L"Curly", -1, true}}) {
        SCOPED_TRACE(AString(c.word).ToUtf8());
        messages.Reset();
        io::CBlock changed = block;
        // Without the removal the block would hold two DraftType items. The edit is made on a
        // copy, so each case starts from the same written block.
        changed.Remove(L"DraftType");
        changed.Add(L"DraftType", c.word);
        CVectorSweepParameters read(&manager, kMM, id::invalidID);
        AssertCapture asserts;
        const io::ReadError status = read.Read(changed);
        EXPECT_EQ(read.GetDraftType(), c.type);
        if (c.fails) {
            EXPECT_TRUE(io::IsFailure(status));
            // This must be fatal, because Message(0) throws when nothing was recorded.
            ASSERT_EQ(MessageIDs(), std::vector<int>{63});
            EXPECT_EQ(Message(0).GetContext(), 120059);
            EXPECT_EQ(Message(0).GetArgs(), (std::vector<AString>{L"VectorSweepParameters", c.word}));
        } else {
            EXPECT_EQ(status, io::kNoError);
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
}

TEST_F(SweepParametersTest, VectorAndPathChecks)
{
    CVectorSweepParameters vector(&manager, kMM, 1);
    // The profile id is valid, so the zero vector is the only fault and 28 stands alone.
    vector.SetSweepVector(MM(0), MM(0), MM(0));
    EXPECT_FALSE(vector.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{28});
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L"VectorSweepParameters"});

    messages.Reset();
    AssertCapture asserts;
    CPathSweepParameters path(&manager, kMM, id::invalidID);
    EXPECT_FALSE(path.Validate());
    // Two unset ids give the same message number, so the context of the second entry is checked as
    // well.
    EXPECT_EQ(MessageIDs(), (std::vector<int>{29, 29}));
    EXPECT_EQ(Message(1).GetContext(), 120034);
}

TEST_F(SweepParametersTest, ScriptBlocksCarryNoPartIDs)
{
    CPathSweepParameters path(&manager, kMM, 1);
    path.SetPathID(2);
    // The script form drops KernelVersion, ProfileID and PathID. Names are compared in order, so
    // moving an item fails the test too.
    EXPECT_EQ(ItemNames(WriteScriptBlock(path)),
              (std::vector<AString>{L"DraftAngle", L"DraftType", L"CheckFaceFaceIntersection", L"TwistAngle"}));
    EXPECT_EQ(ItemNames(WriteBlock(path)),
              (std::vector<AString>{L"KernelVersion", L"ProfileID", L"DraftAngle", L"DraftType",
                                    L"CheckFaceFaceIntersection", L"PathID", L"TwistAngle"}));
}

TEST_F(SweepParametersTest, UnitChangeRescalesOnlyTheSweepVector)
{
    CAxisSweepParameters axis(&manager, kMM, 1);
    axis.SetSweepAngle(Value(0.5, Units::kDegree));
    axis.SetNumOfSegments(Num(4));
    const io::CBlock before = WriteBlock(axis);
    axis.ChangeUnits(kMM, kMeters, true, 1000);
    // Comparing whole blocks covers every written item at once, the angle and the segment count
    // included.
    EXPECT_EQ(WriteBlock(axis), before);

    CVectorSweepParameters vector(&manager, kMM, 1);
    vector.SetSweepVector(MM(1), MM(2), MM(3));
    vector.SetDraftAngle(Value(0.1, Units::kDegree));
    vector.ChangeUnits(kMM, kMeters, true, 1000);
    // MM(2) is stored as 0.002, and the factor 1000 makes it 2. The draft angle is no length and
    // stays at 0.1.
    EXPECT_DOUBLE_EQ(vector.GetSweepVectorY().GetValue(), 2);
    EXPECT_DOUBLE_EQ(vector.GetDraftAngle().GetValue(), 0.1);
}

} // namespace
