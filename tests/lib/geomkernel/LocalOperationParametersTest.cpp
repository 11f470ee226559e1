// Local face and edge operation records and the blends.
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "TestIDMap.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "halvane/Diagnostics.h"

namespace {

// The base fixture supplies the manager the records are built on and the message list that their
// validation reports to. Tests that validate more than one record empty that list in between.
class LocalOperationParametersTest : public RecordTest {};

// A blend needs a part and at least one edge or vertex. The missing part is reported as message 29
// and a text in place of a range as message 5, but a record with nothing to blend fails without a
// message.
TEST_F(LocalOperationParametersTest, FilletNeedsSomethingToBlend)
{
    AssertCapture asserts;
    CFilletParameters vertexOnly(&manager, kMM, 1);
    vertexOnly.SetVertices({5});
    EXPECT_TRUE(vertexOnly.Validate());

    CFilletParameters nothing(&manager, kMM, 1);
    EXPECT_FALSE(nothing.Validate());
    EXPECT_TRUE(messages.Messages().empty());

    CFilletParameters noPart(&manager, kMM, id::invalidID);
    EXPECT_FALSE(noPart.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{29});

    // Without the reset the 29 from the record before would still stand in front of the 5 expected
    // below.
    messages.Reset();
    CChamferParameters text(&manager, kMM, 1);
    text.SetEdges({3});
    text.SetLeftRange(Value::MakeString(L"wide"));
    EXPECT_FALSE(text.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{5});
}

TEST_F(LocalOperationParametersTest, MoveRecordsKeepTheKernelVersionAsRead)
{
    CMoveFacesParameters move(&manager, 1, kMM, true);
    io::CBlock moveBlock = WriteBlock(move);
    moveBlock.Remove(L"KernelVersion");
    // The block is rebuilt with a kernel version of 0 in place of the one written, followed by the
    // other items in their order.
    io::CBlock zero(moveBlock.Name());
    zero.Add(L"KernelVersion", 0);
    for (const io::CBlock_item& item : moveBlock)
        zero.AddItem(item);
    // The reader starts with an invalid part and the flag off, so the flag found true afterwards
    // can only have come from the block.
    CMoveFacesParameters read(&manager, id::invalidID, kMM, false);
    EXPECT_EQ(read.Read(zero), io::kNoError);
    EXPECT_EQ(read.GetKernelVersion(), 0);
    EXPECT_TRUE(read.GetMoveAlongNormalFlag());

    COffsetParameters offset(&manager, 1, kMM);
    io::CBlock offsetBlock(L"OffsetParameters");
    offsetBlock.Add(L"KernelVersion", 0);
    offsetBlock.Add(L"LocalOpPart", 1L);
    offsetBlock.Add(L"OffsetDistance", MM(1));
    EXPECT_EQ(offset.Read(offsetBlock), io::kNoError);
    // The same stored 0 that the move record keeps is not kept by the offset record, which ends up
    // with version 1.
    EXPECT_EQ(offset.GetKernelVersion(), 1);
}

// The face list is a plain sequence, not a set: a repeated ID is neither merged on adding nor lost
// on writing and reading.
TEST_F(LocalOperationParametersTest, SameFaceTwiceIsKept)
{
    CMoveFacesParameters move(&manager, 1, kMM, false);
    move.AddFace(4);
    move.AddFace(4);
    CMoveFacesParameters read(&manager, id::invalidID, kMM, false);
    EXPECT_EQ(read.Read(WriteBlock(move)), io::kNoError);
    EXPECT_EQ(read.GetFacesToMove(), (std::vector<int>{4, 4}));
}

TEST_F(LocalOperationParametersTest, ScriptFormOfAnIDList)
{
    CMoveEdgesParameters move(&manager, 1, kMM, false);
    move.AddEdge(7);
    move.AddEdge(8);
    const io::CBlock script = WriteScriptBlock(move);
    // The script form leaves out the part and gives the ID list as a function with unnamed
    // arguments, here 7 and 8, instead of a plain item.
    EXPECT_FALSE(script.Has(L"LocalOpPart"));
    const io::CBlock_func* edges = script.FindFunction(L"EdgesToMove");
    ASSERT_NE(edges, nullptr);
    ASSERT_EQ(edges->UnnamedCount(), 2u);

    // Reading appends to the list.
    CMoveEdgesParameters read(&manager, 1, kMM, false);
    // The edge added beforehand makes the appending visible: 1 stays in front and the script's 7
    // and 8 follow. A caller who wants only the script's edges has to start from an empty list.
    read.AddEdge(1);
    EXPECT_EQ(read.ReadFromScriptBlock(script), io::kNoError);
    EXPECT_EQ(read.GetEdgesToMove(), (std::vector<int>{1, 7, 8}));

    // A script block without the list stops the exchange with status 2.
    io::CBlock without = script;
    without.Remove(L"EdgesToMove");
    CMoveEdgesParameters missing(&manager, 1, kMM, false);
    EXPECT_EQ(missing.ReadFromScriptBlock(without), io::kKeyNotFound);
}

// One of the two lists is enough for a blend script, and the absent one leaves its member as it
// was, so edge 9 survives. An invalid vertex ID raises an assertion but is still stored, and the
// read succeeds.
TEST_F(LocalOperationParametersTest, BlendScriptBlockWithOnlyVertices)
{
    io::CBlock script(L"FilletParameters");
    io::CBlock_func& vertices = script.AddFunction(L"Vertices");
    vertices.AddUnnamed(5);
    vertices.AddUnnamed(id::invalidID);
    script.Add(L"Radius", MM(1));
    script.Add(L"Setback", MM(0));

    CFilletParameters r(&manager, kMM, 1);
    r.SetEdges({9});
    AssertCapture asserts;
    EXPECT_EQ(r.ReadFromScriptBlock(script), io::kNoError);
    EXPECT_EQ(r.GetEdges(), std::vector<int>{9});
    EXPECT_EQ(r.GetVertices(), (std::vector<int>{5, id::invalidID}));
    EXPECT_TRUE(asserts.Contains("vertexID != id::invalidID"));

    // Radius and setback are both present, so the missing lists alone cause the failure status.
    io::CBlock neither(L"FilletParameters");
    neither.Add(L"Radius", MM(1));
    neither.Add(L"Setback", MM(0));
    CFilletParameters empty(&manager, kMM, 1);
    EXPECT_EQ(empty.ReadFromScriptBlock(neither), io::kKeyNotFound);
}

TEST_F(LocalOperationParametersTest, RemapMapsEveryEntryInPlace)
{
    CFilletParameters r(&manager, kMM, 1);
    r.SetEdges({10, 11});
    r.SetVertices({20});
    // With this fallback an ID that is not in its table maps to invalidID. Edge 10 is listed only
    // among the splits, so it becomes invalidID instead of 100 and 101, while edge 11 becomes 111.
    // The list keeps its length and its order.
    TestIDMap map(TestIDMap::Fallback::kInvalid);
    map.parts = {{1, 2}};
    map.edges = {{11, 111}};
    map.vertices = {{20, 220}};
    map.edgeSplits = {{10, {100, 101}}};
    r.RemapIDs(map);
    EXPECT_EQ(r.GetPartID(), 2);
    EXPECT_EQ(r.GetEdges(), (std::vector<int>{id::invalidID, 111})) << "nothing dropped, splits not expanded";
    EXPECT_EQ(r.GetVertices(), std::vector<int>{220});
}

TEST_F(LocalOperationParametersTest, UnitChangeRescalesDistancesOnly)
{
    CMoveFacesParameters move(&manager, 1, kMM, false);
    move.SetOffsetDistance(MM(2));
    move.SetMoveVector(MM(1), MM(0), MM(0));
    // The factor 1000 takes the number over into the new unit: 2 mm becomes 2 m, and GetValue,
    // which answers in SI, goes from 0.002 to 2. The move vector is made of lengths too and scales
    // the same way.
    move.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(move.GetOffsetDistance().GetValue(), 2);
    EXPECT_DOUBLE_EQ(move.GetMoveVectorX().GetValue(), 1);

    CFilletParameters fillet(&manager, kMM, 1);
    fillet.SetRadius(MM(3));
    fillet.SetSetback(MM(4));
    fillet.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(fillet.GetRadius().GetValue(), 3);
    EXPECT_DOUBLE_EQ(fillet.GetSetback().GetValue(), 4);

    // These two records report that they hold no lengths. The plain base record needs nothing but
    // a valid part to pass validation.
    CUncoverFacesParameters uncover(&manager, 1);
    EXPECT_FALSE(uncover.HasLengthValues());
    CLocalOperationParameters local(&manager, 1);
    EXPECT_FALSE(local.HasLengthValues());
    EXPECT_TRUE(local.Validate());
    EXPECT_FALSE(CLocalOperationParameters(&manager, id::invalidID).Validate());
}

} // namespace
