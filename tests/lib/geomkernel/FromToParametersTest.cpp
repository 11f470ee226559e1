// The paired From and To records of clone, section, split, separate, detach,
// body-from and sweep-face operations.
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geomkernel/SplitParameters.h"
#include "halvane/Diagnostics.h"

namespace {

// Nothing is added to the base fixture. Tests that expect an assert create their own
// AssertCapture.
class FromToParametersTest : public RecordTest {};

TEST_F(FromToParametersTest, SplitSideAbsentFromTheBlock)
{
    CSplitToParameters r(&manager, 1);
    r.SetSplitPlane(0);
    io::CBlock block = WriteBlock(r);
    // The block is otherwise complete, so the error can only come from the missing side.
    block.Remove(L"WhichSide");
    CSplitToParameters read(&manager, id::invalidID);
    EXPECT_NE(read.Read(block), io::kNoError);
    // The side stays at -1, an index no side word has, and the plane is still read although Read
    // reports an error.
    EXPECT_EQ(read.GetWhichSide(), -1);
    EXPECT_EQ(read.GetSplitPlane(), 0);
}

TEST_F(FromToParametersTest, SplitBlockAndScriptBlock)
{
    CSplitToParameters r(&manager, 1);
    r.SetSplitPlane(1);
    r.SetWhichSide(2);
    EXPECT_EQ(ItemNames(WriteBlock(r)),
              (std::vector<AString>{L"KernelVersion", L"SourcePartID", L"SplitPlane", L"WhichSide"}));
    // The script form leaves out the kernel version and source part and adds
    // SplitCrossingObjectsOnly, so the two forms cannot be read interchangeably.
    EXPECT_EQ(ItemNames(WriteScriptBlock(r)),
              (std::vector<AString>{L"SplitPlane", L"WhichSide", L"SplitCrossingObjectsOnly"}));
    // The side is stored as a word and not as the number 2, so the order of kSplitSideNames
    // decides what is written.
    AString side;
    EXPECT_EQ(WriteBlock(r).Query(L"WhichSide", side), io::kNoError);
    EXPECT_EQ(side, L"NegativeOnly");
}

TEST_F(FromToParametersTest, SplitChecks)
{
    CSplitToParameters noPlane(&manager, 1);
    EXPECT_FALSE(noPlane.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{9999});

    messages.Reset();
    // A missing part fails without a message, unlike the missing plane above, so callers must look
    // at the return value.
    CSplitToParameters noPart(&manager, id::invalidID);
    noPart.SetSplitPlane(1);
    EXPECT_FALSE(noPart.Validate());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(FromToParametersTest, SectionWithoutStoredPlane)
{
    CSectionToParameters stored(&manager, 1, 2);
    io::CBlock block = WriteBlock(stored);
    block.Remove(L"SectionPlane");

    // With no plane in the block, the one given to the constructor decides. Plane 3 is refused
    // with message 47, while plane 1 below is kept and Read succeeds.
    CSectionToParameters fromCopy(&manager, id::invalidID, 3);
    EXPECT_EQ(fromCopy.Read(block), io::kUnknownWord);
    EXPECT_EQ(MessageIDs(), std::vector<int>{47});

    messages.Reset();
    CSectionToParameters withPlane(&manager, id::invalidID, 1);
    EXPECT_EQ(withPlane.Read(block), io::kNoError);
    EXPECT_EQ(withPlane.GetSectionPlane(), 1);
    EXPECT_TRUE(messages.Messages().empty());

    // Validate refuses plane 3 as well, but with message 9999.
    CSectionToParameters dummy(&manager, 1, 3);
    EXPECT_FALSE(dummy.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{9999});
}

TEST_F(FromToParametersTest, CloneToWithoutCreateNewObjectsReadsWithoutError)
{
    CCloneToParameters r(&manager, 4);
    io::CBlock block = WriteBlock(r);
    // Without the item, the flag keeps its default of true and the part ID is still read.
    block.Remove(L"CreateNewObjects");
    CCloneToParameters read(&manager, id::invalidID);
    EXPECT_EQ(read.Read(block), io::kNoError);
    EXPECT_TRUE(read.GetCreateNewObjects());
    EXPECT_EQ(read.GetClonedPartID(), 4);
}

TEST_F(FromToParametersTest, SplitFromBlocksAreEmpty)
{
    CSplitFromParameters r(&manager);
    EXPECT_TRUE(WriteBlock(r).empty());
    // The block carries no version, so the record has to take it from the manager. It is set
    // before the record is built.
    manager.kernelVersion = 9;
    CSplitFromParameters read(&manager);
    EXPECT_EQ(read.Read(io::CBlock(L"SplitFromParameters")), io::kNoError);
    EXPECT_EQ(read.GetKernelVersion(), 9);
}

TEST_F(FromToParametersTest, ScriptListsOfFacesAndEdgesTreatInvalidIDsDifferently)
{
    // Builds a list of 7, the invalid ID, 9 and a text entry. The text is skipped without an error
    // by all three readers below.
    auto scriptBlock = [](const wchar_t* name, const wchar_t* key) {
        io::CBlock block(name);
        io::CBlock_func& ids = block.AddFunction(key);
        ids.AddUnnamed(7);
        ids.AddUnnamed(id::invalidID);
        ids.AddUnnamed(9);
        ids.AddUnnamed(L"ten");
        return block;
    };
    AssertCapture asserts;
    CDetachEdgesToParameters edges(&manager, 1);
    EXPECT_EQ(edges.ReadFromScriptBlock(scriptBlock(L"DetachEdgesToParameters", L"EdgesToDetach")), io::kNoError);
    // Edges drop the invalid ID after asserting, whereas faces assert but keep it in its place.
    EXPECT_EQ(edges.GetEdgesToDetach(), (std::vector<int>{7, 9}));
    EXPECT_TRUE(asserts.Contains("edgeID != id::invalidID"));

    CDetachFacesToParameters faces(&manager, 1);
    EXPECT_EQ(faces.ReadFromScriptBlock(scriptBlock(L"DetachFacesToParameters", L"FacesToDetach")), io::kNoError);
    EXPECT_EQ(faces.GetFacesToDetach(), (std::vector<int>{7, id::invalidID, 9}));
    EXPECT_TRUE(asserts.Contains("faceID != id::invalidID"));

    CBodyFromEdgeToParameters bodyEdges(&manager, 1);
    EXPECT_EQ(bodyEdges.ReadFromScriptBlock(scriptBlock(L"BodyFromEdgeToParameters", L"Edges")), io::kNoError);
    // The invalid ID is kept here too. No assert is checked, as the capture still holds the texts
    // from the reads above.
    EXPECT_EQ(bodyEdges.GetEdges(), (std::vector<int>{7, id::invalidID, 9}));
}

TEST_F(FromToParametersTest, FromRecordChecks)
{
    AssertCapture asserts;
    // The clone index is never set. That raises an assert but does not make Validate fail.
    CCloneFromParameters clone(&manager, 12);
    EXPECT_TRUE(clone.Validate());
    EXPECT_TRUE(asserts.Contains("m_whichClone >= 0"));

    CCloneFromParameters noSource(&manager, id::invalidID);
    // A valid index leaves the missing source as the cause of message 5.
    noSource.SetWhichClone(0);
    EXPECT_FALSE(noSource.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{5});

    // Earlier texts are cleared once; the three checks that follow look for different expressions
    // and need no further clearing.
    asserts.Clear();
    EXPECT_TRUE(CSeparateFromParameters(&manager, -1).Validate());
    EXPECT_TRUE(asserts.Contains("m_whichBody >= 0"));
    EXPECT_TRUE(CDetachFacesFromParameters(&manager, -1).Validate());
    EXPECT_TRUE(asserts.Contains("m_whichFace >= 0"));
    EXPECT_TRUE(CBodyFromEdgeFromParameters(&manager, -1).Validate());
    EXPECT_TRUE(asserts.Contains("m_whichEdge >= 0"));
}

TEST_F(FromToParametersTest, SweepFaceAlongNormalRescalesItsLengthOnly)
{
    CSweepFaceAlongNormalToParameters r(&manager, 1, kMM);
    r.AddFace(3);
    r.SetLengthOfSweep(MM(6));
    // 6 mm is 0.006 m, which times 1000 is 6 again. The face IDs must pass through unscaled.
    r.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(r.GetLengthOfSweep().GetValue(), 6);
    EXPECT_EQ(r.GetFacesToDetach(), std::vector<int>{3});
    EXPECT_FALSE(CDetachFacesToParameters(&manager, 1).HasLengthValues());
}

} // namespace
