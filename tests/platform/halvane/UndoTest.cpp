/*
 * Checks the undo building blocks: object snapshots, the delta records for maps, lists and
 * vectors, and the merging of command info. In the delta tests a container is filled, changes are
 * recorded, and redo and undo then move the container forward and back. Tracked counts destructor
 * calls through a shared int, so a test can tell which objects a record deleted when its scope
 * closed; that depends on whether the record was applied at that moment. AssertCapture collects
 * failed assertions, so misuse is checked by the text of the condition that was violated.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <vector>

#include "halvane/Diagnostics.h"
#include "halvane/Undo.h"

namespace {

// ---- Snapshots ----------------------------------------------------------------

class Counter : public MUndoableObject {
public:
    explicit Counter(int v = 0) : value(v) { ReadUndoableFromStorage(); }
    MUndoableObject* Clone() const override { return new Counter(value); }
    void CopyFrom(const MUndoableObject& other) override
    {
        // The pointer form of dynamic_cast gives null for another type, so a foreign object leaves
        // the value as it was instead of throwing.
        if (auto* c = dynamic_cast<const Counter*>(&other))
            value = c->value;
    }
    bool IsEqualForUndo(const MUndoableObject& other) const override
    {
        auto* c = dynamic_cast<const Counter*>(&other);
        return c && c->value == value;
    }
    int value;
};

// A snapshot that holds no undoable object; it drives the path where restoring is refused.
class Opaque : public UndoableSnapshot {};

TEST(UndoTest, SnapshotRestoresTheObject)
{
    Counter c(5);
    std::unique_ptr<UndoableSnapshot> snap(c.MakeSnapshotForUndo());
    EXPECT_TRUE(c.IsEqualToSnapshot(*snap));
    c.value = 9;
    EXPECT_FALSE(c.IsEqualToSnapshot(*snap));
    // Restoring goes through the snapshot taken at 5, so the 9 written in between is lost.
    c.AssignForUndoFrom(*snap);
    EXPECT_EQ(c.value, 5);

    AssertCapture capture;
    Opaque foreign;
    c.AssignForUndoFrom(foreign);   // not a snapshot of an undoable object
    EXPECT_EQ(c.value, 5);
    EXPECT_TRUE(capture.Contains("undoableSnapshot"));
    EXPECT_FALSE(c.IsEqualToSnapshot(foreign));
}

// ---- Delta states -------------------------------------------------------------

struct Tracked {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() { ++*deaths; }
    int* deaths;
};

TEST(UndoTest, DeltaStateBaseMovesTheAppliedState)
{
    TarvexDeltaState d(false);
    EXPECT_FALSE(d.IsApplied());
    // The constructor's false is the starting state; RedoIt sets it to applied and UndoIt clears
    // it again.
    d.RedoIt();
    EXPECT_TRUE(d.IsApplied());
    d.UndoIt();
    EXPECT_FALSE(d.IsApplied());
    // The base class calls no two states equivalent here, not even a state and itself.
    EXPECT_FALSE(d.IsEquivalent(d));
}

TEST(UndoTest, MapDeltaStateUndoRedoWithMirror)
{
    int deaths = 0;
    std::map<long, Tracked*> top, operand;
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    top[1] = a;
    {
        // Remove 1 (moves to the mirror), insert 2.
        MapDeltaState<long, Tracked> d(top, false, true, &operand);
        // The last argument tells an insertion (true) from a removal (false). The maps change at
        // RedoIt, which the checks below follow.
        d.RecordItem(1, a, false);
        d.RecordItem(2, b, true);
        d.RedoIt();
        EXPECT_EQ(top.count(1), 0u);
        EXPECT_EQ(top.at(2), b);
        EXPECT_EQ(operand.at(1), a);
        d.UndoIt();
        EXPECT_EQ(top.at(1), a);
        EXPECT_EQ(top.count(2), 0u);
        EXPECT_EQ(operand.count(1), 0u);
        d.RedoIt();
        // Destroyed while applied: the removed object is out of the model.
        top.erase(2);
        // Erasing only drops the pointers and deletes nothing, so the one death counted below
        // comes from the record's destructor.
        operand.erase(1);
    }
    EXPECT_EQ(deaths, 1);  // a deleted, b not
    delete b;
}

TEST(UndoTest, MapDeltaStateOwnershipFollowsTheState)
{
    int deaths = 0;
    std::map<long, Tracked*> m;
    auto* inserted = new Tracked(&deaths);
    {
        // The first flag says the change is not applied yet, the second that the record deletes
        // the objects left out of the model.
        MapDeltaState<long, Tracked> d(m, false, true);
        d.RecordItem(7, inserted, true);
        d.RedoIt();
        d.UndoIt();  // undone: the inserted object is out of the model
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(m.empty());

    // The same object removed and inserted again under the same key stays in
    // the model and must survive the record.
    auto* kept = new Tracked(&deaths);
    m[3] = kept;
    {
        // This record starts out applied, where a removed object would be the one to delete; kept
        // is also the inserted object, so it is spared.
        MapDeltaState<long, Tracked> d(m, true, true);
        d.RecordItem(3, kept, false);
        d.RecordItem(3, kept, true);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(m.at(3), kept);
    delete kept;

    AssertCapture capture;
    // Without ownership the record deletes nothing, so null pointers are enough to exercise the
    // assertions.
    MapDeltaState<long, Tracked> d(m, false, false);
    d.RecordItem(4, nullptr, true);
    // A second insertion under key 4 breaks the rule that a key is inserted at most once per
    // record.
    d.RecordItem(4, nullptr, true);
    EXPECT_TRUE(capture.Contains("m_insertedItems.find(keyVal) == m_insertedItems.end()"));
    d.UndoIt();  // 4 is not in the map
    EXPECT_TRUE(capture.Contains("m_srcMap.find(k) != m_srcMap.end()"));
}

TEST(UndoTest, ListDeltaStateReplaysInOrder)
{
    int deaths = 0;
    auto* x = new Tracked(&deaths);
    auto* y = new Tracked(&deaths);
    auto* z = new Tracked(&deaths);
    std::list<Tracked*> ops{x, y};
    {
        ListDeltaState<Tracked> d(ops, false, true);
        // Each position counts in the list as the earlier operations left it, so the order of the
        // calls matters.
        d.RecordOperation(z, 1, true);   // x z y
        d.RecordOperation(x, 0, false);  // z y
        d.RedoIt();
        EXPECT_EQ(ops, (std::list<Tracked*>{z, y}));
        // Undo has to run backwards: x returns to 0, giving x z y, and then z leaves 1. Run
        // forwards, it would look for z at 1 in {z, y} and meet y.
        d.UndoIt();
        EXPECT_EQ(ops, (std::list<Tracked*>{x, y}));
        d.RedoIt();
    }
    EXPECT_EQ(deaths, 1);  // x, erased while applied
    EXPECT_EQ(ops, (std::list<Tracked*>{z, y}));

    // A move (erased, then inserted elsewhere) keeps the object alive.
    {
        ListDeltaState<Tracked> d(ops, false, true);
        d.RecordOperation(z, 0, false);
        // Position 1 is counted after z has gone: the list is then {y}, so z lands at its end.
        d.RecordOperation(z, 1, true);
        d.RedoIt();
        EXPECT_EQ(ops, (std::list<Tracked*>{y, z}));
    }
    EXPECT_EQ(deaths, 1);

    AssertCapture capture;
    ListDeltaState<Tracked> bad(ops, false, false);
    bad.RecordOperation(y, 1, false);  // y is at 0, not 1
    bad.RedoIt();
    EXPECT_TRUE(capture.Contains("node == (*listIter)"));
    // The mismatch leaves the list as it was, so the loop below deletes both objects exactly once.
    EXPECT_EQ(ops.size(), 2u);
    for (Tracked* t : ops)
        delete t;
}

TEST(UndoTest, VectorDeltaStateNoOrderWithSynchronisedVector)
{
    std::vector<int> source{1, 2, 3}, parked{9};
    VectorDeltaStateNoOrder<int> d(source, &parked);
    // The second vector mirrors the first: the removed 2 moves from source to parked, and the
    // added 9 moves from parked to source.
    d.AddRemovedElement(2);
    d.AddAddedElement(9);
    d.Apply();
    EXPECT_TRUE(d.IsApplied());
    EXPECT_EQ(source, (std::vector<int>{1, 3, 9}));
    EXPECT_EQ(parked, (std::vector<int>{2}));
    d.UndoIt();
    EXPECT_EQ(source, (std::vector<int>{1, 3, 2}));  // order is not kept
    EXPECT_EQ(parked, (std::vector<int>{9}));
    d.RedoIt();
    EXPECT_EQ(source, (std::vector<int>{1, 3, 9}));

    AssertCapture capture;
    std::vector<int> plain{1};
    VectorDeltaStateNoOrder<int> missing(plain);
    missing.AddRemovedElement(5);
    // No mirror is given here. Removing the absent 5 trips the assertion and leaves the vector
    // unchanged.
    missing.Apply();
    EXPECT_TRUE(capture.Contains("it_find != mSourceVector.end()"));
    EXPECT_EQ(plain, (std::vector<int>{1}));
}

// ---- Command info ------------------------------------------------------------------

TEST(UndoTest, CommandInfoRecordsAndMerges)
{
    TarvexCommandInfo info;
    EXPECT_EQ(info.GetInfoType(), 0);
    EXPECT_TRUE(info.IsEmpty());
    info.AddInfoType(1);
    info.AddInfoSubType(16);
    info.AddNewElement(5);
    info.AddNewElement(5);  // no check for duplicates
    info.AddEditedElement(6);
    EXPECT_EQ(info.GetNewElements(), (std::vector<id::ID>{5, 5}));
    EXPECT_TRUE(info.IsNewElement(5));
    EXPECT_FALSE(info.IsDeletedElement(5));
    EXPECT_TRUE(info.IsEditedElement(6));

    TarvexCommandInfo other;
    other.AddInfoType(2);
    other.AddInfoSubType(4);
    other.AddNewElement(5);
    other.AddNewElement(8);
    other.AddDeletedElement(9);
    // Unlike AddNewElement, merging skips ids already listed: 5 is not added a third time, 8 is.
    // The type codes combine, 1 with 2 to 3 and 16 with 4 to 20.
    info.MergeInfo(other);
    EXPECT_EQ(info.GetInfoType(), 3);
    EXPECT_EQ(info.GetInfoSubType(), 20);
    EXPECT_EQ(info.GetNewElements(), (std::vector<id::ID>{5, 5, 8}));
    EXPECT_EQ(info.GetDeletedElements(), (std::vector<id::ID>{9}));
    info.MergeInfo(info);  // merging into itself changes nothing
    EXPECT_EQ(info.GetNewElements(), (std::vector<id::ID>{5, 5, 8}));

    // One call removes one occurrence, so {5, 5, 8} becomes {5, 8}; an id that is not listed gives
    // false.
    EXPECT_TRUE(info.RemoveNewElement(5));
    EXPECT_EQ(info.GetNewElements(), (std::vector<id::ID>{5, 8}));
    EXPECT_FALSE(info.RemoveDeletedElement(1));
    EXPECT_FALSE(info.IsNewObjectList(5));
}

} // namespace
