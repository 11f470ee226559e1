// The geometry command-info record and the undo manager that hands records to
// the running command.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "halvane/DeltaState.h"
#include "halvane/Diagnostics.h"
#include "halvane/UndoableObject.h"

namespace {

TEST(CommandInfoTest, ListsKeepDuplicates)
{
    CGeometryTarvexCommandInfo info;
    // The same id is added twice on purpose: the list records what was reported and does not act
    // as a set.
    info.AddNewPlaneID(5);
    info.AddNewPlaneID(5);
    std::vector<int> ids;
    info.GetNewPlaneIDs(ids);
    EXPECT_EQ(ids, (std::vector<int>{5, 5}));

    CGeometryTarvexCommandInfo other;
    other.AddNewOperationID(7);
    other.AddChangedPointID(3);
    other.AddNewFaceListID(12);
    other.AddInfoType(1);
    info.AddNewOperationID(7);
    // Merging appends the other record's lists to those already here, so operation 7, present in
    // both, appears twice. The type set in the other record alone is taken over too.
    info.MergeInfo(other);
    EXPECT_EQ(info.GetNewOperationIDs(), (std::vector<int>{7, 7}));
    EXPECT_TRUE(info.IsPointChanged(3));
    EXPECT_TRUE(info.IsNewFaceList(12));
    // Face lists and object lists are kept apart, so id 12 is new as one and unknown as the other.
    EXPECT_FALSE(info.IsNewObjectList(12));
    EXPECT_EQ(info.GetInfoType(), 1);
}

TEST(CommandInfoTest, CollapseNewAndDeleted)
{
    CGeometryTarvexCommandInfo info;
    info.AddNewOperationID(9);
    info.AddDeletedOperationID(9);
    info.AddNewPlaneID(4);
    info.AddDeletedPlaneID(4);
    info.AddNewPointID(6);
    info.AddDeletedPointID(6);
    info.AddChangedPointID(6);
    info.AddNewElement(2);
    info.AddDeletedElement(2);
    info.AddEditedElement(2);

    // Ids that are both new and deleted are treated by kind. Operation 9 leaves both lists and
    // becomes a changed operation. Point 6 and element 2, already marked as changed or edited,
    // leave both lists and keep that mark. Plane 4 has no such mark and stays in both lists.
    info.CollapseNewAndDeleted();
    EXPECT_TRUE(info.GetNewOperationIDs().empty());
    EXPECT_TRUE(info.GetDeletedOperationIDs().empty());
    EXPECT_EQ(info.GetChangedOperationIDs(), std::vector<int>{9});

    // The same vector serves all the queries below, which relies on the getters replacing its
    // contents rather than adding to them.
    std::vector<int> ids;
    info.GetNewPlaneIDs(ids);
    EXPECT_EQ(ids, std::vector<int>{4}) << "a plane not changed stays";
    info.GetDeletedPlaneIDs(ids);
    EXPECT_EQ(ids, std::vector<int>{4});

    info.GetNewPointIDs(ids);
    EXPECT_TRUE(ids.empty());
    info.GetDeletedPointIDs(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(info.IsPointChanged(6));

    EXPECT_TRUE(info.GetNewElements().empty());
    EXPECT_TRUE(info.GetDeletedElements().empty());
    EXPECT_EQ(info.GetEditedElements(), std::vector<int>{2});
}

TEST(CommandInfoTest, TestChangeFlags)
{
    struct Case {
        int type, subType, mask;
        bool expected;
    };
    // In these cases the type has to be 1 and either the subtype or the mask has to contribute a
    // flag: type 1 with subtype 8 or with mask 2 is true, type 1 with neither is false, and types
    // 0, 2 and 3 are false despite their flags.
    for (const Case& c : {Case{0, 0x1c, 0xf, false}, Case{2, 4, 1, false}, Case{1, 0, 0, false},
                          Case{1, 8, 0, true}, Case{1, 0, 2, true}, Case{3, 1, 0x10, false}}) {
        CGeometryTarvexCommandInfo info(c.mask);
        info.AddInfoType(c.type);
        info.AddInfoSubType(c.subType);
        EXPECT_EQ(info.TestChangeFlags(), c.expected) << c.type << " " << c.subType << " " << c.mask;
    }
    CGeometryTarvexCommandInfo info;
    info.AddInfoType(1);
    // Flags added later count like those given to the constructor.
    info.AddChangeFlags(4);
    EXPECT_TRUE(info.TestChangeFlags());
}

// A record that counts how many of its kind are alive.
struct CountedInfo : CGeometryTarvexCommandInfo {
    // Shared by all instances and therefore by all tests, so a test that uses it first sets it
    // back to zero.
    static inline int alive = 0;
    CountedInfo() { ++alive; }
    ~CountedInfo() override { --alive; }
};

// Stands in for the running command and keeps whatever the undo manager passes on. It owns the
// delta states and the info records, but holds the undoable objects by bare pointer, so those must
// outlive its use of them.
struct TestCommand : IUndoableCommand {
    std::vector<MUndoableObject*> objects;
    std::vector<std::unique_ptr<TarvexDeltaState>> deltaStates;
    std::map<int, std::unique_ptr<TarvexCommandInfo>> infos;

    void AddObjectToUndo(MUndoableObject* object) override { objects.push_back(object); }
    void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState) override
    {
        deltaStates.push_back(std::move(deltaState));
    }
    TarvexCommandInfo* GetInfo(int key) override
    {
        // Looks up without inserting: the index operator would leave an empty entry behind for an
        // unknown key.
        auto it = infos.find(key);
        return it != infos.end() ? it->second.get() : nullptr;
    }
    // Replaces, and thereby destroys, any record already under the key. Merging is thus left to
    // the undo manager, which has to ask for the existing record first.
    void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info) override { infos[key] = std::move(info); }
};

TEST(UndoManagerTest, SecondInfoUnderAKeyIsMergedAndFreed)
{
    CountedInfo::alive = 0;
    {
        // The command is declared before the manager that points to it, so it is destroyed after
        // it. The inner scope ends both before the final count is taken.
        TestCommand command;
        CUndoManager undo;
        undo.SetCommand(&command);

        auto first = std::make_unique<CountedInfo>();
        first->AddNewOperationID(1);
        // Taken before ownership moves away, so that the test can tell later whether the same
        // record is still in use.
        CountedInfo* held = first.get();
        undo.AddInfo(kGeometryCommandInfoKey, std::move(first));
        EXPECT_EQ(undo.GetInfo(kGeometryCommandInfoKey), held);

        auto second = std::make_unique<CountedInfo>();
        second->AddNewOperationID(2);
        // Ownership of the second record passes to the manager even though its contents end up in
        // the first, so the manager has to free it.
        undo.AddInfo(kGeometryCommandInfoKey, std::move(second));
        EXPECT_EQ(undo.GetInfo(kGeometryCommandInfoKey), held) << "merged, not replaced";
        EXPECT_EQ(held->GetNewOperationIDs(), (std::vector<int>{1, 2}));
        EXPECT_EQ(CountedInfo::alive, 1) << "the merged record is freed";
    }
    EXPECT_EQ(CountedInfo::alive, 0);
}

TEST(UndoManagerTest, ForwardsObjectsAndDeltaStates)
{
    struct Snapshotted : MUndoableObject {
        MUndoableObject* Clone() const override { return new Snapshotted; }
        void CopyFrom(const MUndoableObject&) override {}
    } object;
    TestCommand command;
    CUndoManager undo;
    undo.SetCommand(&command);
    EXPECT_TRUE(undo.AddObjectToUndo(&object));
    undo.AddDeltaState(std::make_unique<TarvexDeltaState>(true));
    EXPECT_EQ(command.objects, std::vector<MUndoableObject*>{&object});
    EXPECT_EQ(command.deltaStates.size(), 1u);
}

TEST(UndoManagerTest, WithoutACommandNothingIsForwardedAndNothingLeaks)
{
    CountedInfo::alive = 0;
    CUndoManager undo;
    // Catches the assertions raised for the missing command, so that they can be counted here.
    AssertCapture asserts;
    undo.AddInfo(kGeometryCommandInfoKey, std::make_unique<CountedInfo>());
    // The manager takes ownership even when it has nowhere to pass the record on, and frees it.
    EXPECT_EQ(CountedInfo::alive, 0);
    EXPECT_EQ(undo.GetInfo(kGeometryCommandInfoKey), nullptr);
    undo.AddDeltaState(std::make_unique<TarvexDeltaState>(true));
    EXPECT_FALSE(undo.AddObjectToUndo(nullptr));
    EXPECT_TRUE(asserts.Contains("m_pCommand"));
    // Adding an info, asking for one, adding a delta state and adding an object make four calls,
    // and four failures are recorded for them.
    EXPECT_EQ(asserts.Failures().size(), 4u);
}

} // namespace
