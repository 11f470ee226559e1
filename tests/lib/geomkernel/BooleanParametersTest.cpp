// Boolean records: checks, the script block, tool-part lists and damaged counts.
#include <climits>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "TestIDMap.h"
#include "geomkernel/BooleanParameters.h"
#include "halvane/Diagnostics.h"

namespace {

class BooleanParametersTest : public RecordTest {};

TEST_F(BooleanParametersTest, ChecksStopAtTheFirstFailure)
{
    // This record lacks both a blank part and tool parts, yet one message is expected: the missing
    // blank part is reported first and ends the checks.
    CUniteParameters none(&manager, kMM, false, id::invalidID);
    EXPECT_FALSE(none.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{286});

    // The message list belongs to the fixture and collects across records, so it is emptied before
    // the next record is checked.
    messages.Reset();
    CUniteParameters noTools(&manager, kMM, false, 1);
    EXPECT_FALSE(noTools.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{287});

    messages.Reset();
    CIntersectParameters blankIsTool(&manager, kMM, false, 1);
    {
        AssertCapture asserts;
        // Adding the blank part as its own tool raises no assertion; the clash is reported later,
        // by the validation, as message 93 with the record's name as argument.
        blankIsTool.AddToolPart(1);
        EXPECT_FALSE(asserts.Contains("partID != m_blankPartID")) << "a user's selection, no fault of the code";
    }
    EXPECT_FALSE(blankIsTool.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{93});
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L"IntersectParameters"});
    EXPECT_EQ(Message(0).GetContext(), -1);

    messages.Reset();
    CSubtractParameters fine(&manager, kMM, false, 1);
    fine.AddToolPart(2);
    EXPECT_TRUE(fine.Validate());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(BooleanParametersTest, ToolPartsKeepTheirFirstOrderWithoutDuplicates)
{
    CSubtractParameters r(&manager, kMM, true, 1);
    // The repeated 5 and 3 are dropped where they come up again, so 5, 3, 5, 9, 3 becomes 5, 3, 9.
    // The list is not sorted.
    for (int tool : {5, 3, 5, 9, 3})
        r.AddToolPart(tool);
    EXPECT_EQ(r.GetToolParts(), (std::vector<int>{5, 3, 9}));

    // Starts with the opposite flag and no blank part, so the values expected below can't come
    // from the constructor and have to come from the block.
    CSubtractParameters read(&manager, kMM, false, id::invalidID);
    EXPECT_EQ(read.Read(WriteBlock(r)), io::kNoError);
    EXPECT_EQ(read.GetToolParts(), (std::vector<int>{5, 3, 9}));
    EXPECT_EQ(read.GetBlankPartID(), 1);
    EXPECT_TRUE(read.GetKeepOriginals());
}

TEST_F(BooleanParametersTest, ScriptBlockHoldsOnlyKeepOriginals)
{
    CImprintParameters r(&manager, kMM, true, 1);
    r.AddToolPart(2);
    // The blank and tool parts are set above to show that they stay out of the script block.
    EXPECT_EQ(ItemNames(WriteScriptBlock(r)), std::vector<AString>{L"KeepOriginals"});
}

TEST_F(BooleanParametersTest, RemappingKeepsUnknownToolsInPlace)
{
    CUniteParameters r(&manager, kMM, false, 1);
    for (int tool : {4, 6, 8})
        r.AddToolPart(tool);
    TestIDMap map;
    // The map knows parts 1 and 6 but not tools 4 and 8. An unknown id is kept as it is instead of
    // being dropped or made invalid, so the order and length of the list survive: 4, 6, 8 becomes
    // 4, 16, 8.
    map.parts = {{1, 11}, {6, 16}};
    r.RemapIDs(map);
    EXPECT_EQ(r.GetBlankPartID(), 11);
    EXPECT_EQ(r.GetToolParts(), (std::vector<int>{4, 16, 8}));
}

// A stored count that disagrees with the stored tool parts neither sizes the
// list nor crashes: the list holds what is there, and the read reports it.
TEST_F(BooleanParametersTest, DamagedToolPartCountIsBoundedByTheStoredParts)
{
    struct Case {
        const char* name;
        int count;
        std::vector<long> stored;
        std::vector<int> expected;
    };
    // The expected list is as long as the smaller of the count and the stored parts, with a
    // negative count taken as zero. A count of 1 with parts 7 and 8 stored gives just 7, and
    // INT_MAX gives both without reserving room for the claimed number.
    const Case cases[] = {
        {"negative", -5, {7, 8}, {}},
        {"huge", INT_MAX, {7, 8}, {7, 8}},
        {"more than stored", 3, {7, 8}, {7, 8}},
        {"fewer than stored", 1, {7, 8}, {7}},
        {"none stored", 4, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        io::CBlock block(L"UniteParameters");
        block.Add(L"KernelVersion", 3);
        block.Add(L"KeepOriginals", false);
        block.Add(L"BlankPart", 1L);
        block.Add(L"NumToolParts", c.count);
        io::CBlock_func& tools = block.AddFunction(L"ToolParts");
        for (long tool : c.stored)
            tools.AddUnnamed(tool);

        CUniteParameters r(&manager, kMM, false, id::invalidID);
        // The read reports a failure but doesn't throw away what it could read: the tool list and
        // the blank part are still filled in.
        EXPECT_TRUE(io::IsFailure(r.Read(block)));
        EXPECT_EQ(r.GetToolParts(), c.expected);
        EXPECT_EQ(r.GetBlankPartID(), 1);
    }
}

TEST_F(BooleanParametersTest, ToolPartsThatAreNotNumbersAreSkipped)
{
    io::CBlock block(L"UniteParameters");
    block.Add(L"KeepOriginals", false);
    block.Add(L"BlankPart", 1L);
    // The count agrees with the three stored items, so the failure below comes from the text item
    // and not from a mismatch in number. Reading goes on past that item, which is why 9 is still
    // found.
    block.Add(L"NumToolParts", 3);
    io::CBlock_func& tools = block.AddFunction(L"ToolParts");
    tools.AddUnnamed(7L);
    tools.AddUnnamed(L"eight");
    tools.AddUnnamed(9L);

    CUniteParameters r(&manager, kMM, false, id::invalidID);
    EXPECT_TRUE(io::IsFailure(r.Read(block)));
    EXPECT_EQ(r.GetToolParts(), (std::vector<int>{7, 9}));
}

TEST_F(BooleanParametersTest, CloneEqualsItsSource)
{
    CIntersectParameters r(&manager, kMM, true, 2);
    // Tool parts and kernel version are set after construction, so a clone that merely repeated
    // the constructor's arguments would be noticed.
    r.AddToolPart(3);
    r.SetKernelVersion(4);
    std::unique_ptr<COperationParameter> clone(r.Clone());
    // The clone arrives as a pointer to the base class and is owned by the caller. The cast shows
    // that the concrete type was kept, and the assertion after it guards the calls through the
    // pointer.
    auto* copy = dynamic_cast<CIntersectParameters*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetKeepOriginals());
    EXPECT_EQ(copy->GetBlankPartID(), 2);
    EXPECT_EQ(copy->GetToolParts(), std::vector<int>{3});
    EXPECT_EQ(copy->GetKernelVersion(), 4);
}

} // namespace
