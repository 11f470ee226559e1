/*
 * Writes small box models to a tree of named blocks, loads that tree into a second manager and
 * checks that parts, IDs, status and messages come out as expected. The tests of faulty input
 * write one good design, copy it for each case, change the copy through the block helpers, and
 * load it with Load or LoadDamaged. The second manager works with its own undo recorder, held in
 * the fixture, and has to be unloaded before the next one is loaded. Message counts come from a
 * recorder shared by the managers, so loops that count per case clear it first.
 */
#include "GeometryCoreTestSupport.h"

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <set>

#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationFactory.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"

namespace {
// Equality is member by member, and the volume is compared as an exact double with no tolerance. A
// design that is written and loaded again must therefore rebuild bodies with the very same volume,
// not just a close one.
struct PartSummary {
    int id;
    AString name;
    double volume;
    std::vector<int> faces;
    bool operator==(const PartSummary&) const = default;
};

// A part without a body is still listed, with volume -1 and no faces, so a body lost in loading
// shows up as a difference. The list follows the order of the part map, and comparing two lists
// depends on that order.
std::vector<PartSummary> Summarise(CGeometryManager& mgr)
{
    std::vector<PartSummary> parts;
    for (const auto& [id, part] : mgr.GetGeomOperationsManager()->GetPartMap()) {
        IBody* body = mgr.GetMainInstance()->GetPartBody(id);
        parts.push_back({id, part->GetName(), body ? body->GetVolume() : -1, body ? FaceIDsOf(body) : std::vector<int>{}});
    }
    return parts;
}

// The "GeometryOperations" block of a written design.
io::CBlock& Operations(io::CBlock& design)
{
    // Neither lookup is checked, so the design must hold both blocks. A change that removes one of
    // them has to come after the last call of this helper on that design.
    return *design.FindBlock(L"GeometryCore")->FindBlock(L"GeometryOperations");
}

// Every item below the block whose name the predicate accepts gets the value.
void SetItems(io::CBlock& block, const std::function<bool(const AString&)>& match, int value)
{
    // Blocks are searched but not matched themselves, and an item with an accepted name but a
    // value that is no integer keeps it. A hit is overwritten in place under its old name, so the
    // loop goes on over an unchanged number of items.
    for (io::CBlock_item& item : block) {
        if (io::CBlock* sub = item.GetIfBlock())
            SetItems(*sub, match, value);
        else if (item.IsInteger() && match(item.Name()))
            item = io::CBlock_item(item.Name(), value);
    }
}

// Changes each integer item of this name at any depth, not just the first one found. Pass the
// smallest block that holds the value meant: with the whole design, "ID" would hit parts,
// operations and coordinate systems alike.
void SetItem(io::CBlock& block, const wchar_t* name, int value)
{
    SetItems(block, [&](const AString& n) { return n == name; }, value);
}

// The part argument is the position in "ToplevelParts", counted from 0, and not a part ID. The
// chain of lookups is unchecked, so it must not be used on a part whose "Operations" block has
// been removed.
io::CBlock& FirstOperation(io::CBlock& design, size_t part)
{
    io::CBlock& parts = *Operations(design).FindBlock(L"ToplevelParts");
    return *parts[part].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation");
}
io::CBlock& Identity(io::CBlock& design, size_t part)
{
    return *FirstOperation(design, part).FindBlock(L"OperationIdentity");
}
// A missing key fails the test but does not stop it: the function then returns the 0 set at the
// start, and the caller goes on with that value.
long Stored(io::CBlock& block, const wchar_t* key)
{
    long value = 0;
    EXPECT_EQ(block.Query(key, value), io::kNoError);
    return value;
}
// The old value is removed first so that the key does not stand in the block twice. Unlike SetItem
// this touches only the given block, and the value is a long, so IDs too large for an int can be
// stored.
void Replace(io::CBlock& block, const wchar_t* key, long value)
{
    block.Remove(key);
    block.Add(key, static_cast<long long>(value));
}

// Every body, face, edge and vertex ID of the model's parts, each once; a
// repeat or an invalid ID fails the test.
std::set<int> DistinctIDs(CGeometryManager& m)
{
    // One set serves bodies, faces, edges and vertices of all parts together, so a face that
    // shares its number with an edge, or with something in another part, counts as a repeat too.
    std::set<int> seen;
    for (const auto& [id, part] : m.GetGeomOperationsManager()->GetPartMap()) {
        IBody* body = m.GetMainInstance()->GetPartBody(id);
        EXPECT_NE(body, nullptr) << id;
        // The missing body has already failed the test; skipping it avoids a null pointer below.
        // The returned set is then too small, so a size check in the caller fails as well.
        if (!body)
            continue;
        EXPECT_TRUE(seen.insert(body->GetID()).second) << body->GetID();
        // The three functions have the same signature, which lets one list of function pointers
        // drive the same checks for faces, edges and vertices.
        for (auto* ids : {&FaceIDsOf, &EdgeIDsOf, &VertexIDsOf})
            for (int entity : (*ids)(body)) {
                EXPECT_GT(entity, id::invalidID);
                EXPECT_TRUE(seen.insert(entity).second) << entity;
            }
    }
    return seen;
}
std::filesystem::path TestFile(const char* name)
{
    // Works only while a test is running, because GoogleTest gives a null test info otherwise. The
    // process ID and the test name in the path keep parallel runs, and tests within one run, from
    // writing to each other's files.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / ("geometrycore_tests_" + std::to_string(getpid())) / info->name();
    std::filesystem::create_directories(dir);
    return dir / name;
}
} // namespace

// Fixture for tests that need a second manager beside the one in mgr. It has room for one loaded
// manager's recorder at a time; a test that keeps two loaded managers alive must bring its own
// recorder for the second.
class GeometryCoreBlockTest : public GeometryCoreTest {
protected:
    // Two boxes, one in a relative coordinate system, named and edited.
    void BuildModel()
    {
        // The ASSERT macros return from the function they stand in, so they need a void function
        // and end only BuildModel, not the test that called it.
        CPart* first = CreateBox(0, 0, 0, 10, 20, 30);
        ASSERT_NE(first, nullptr);
        undo->RunCommand(*mgr, [&] {
            first->SetName(L"Base");
            return true;
        });
        CRelativeCSOperation* cs = nullptr;
        undo->RunCommand(*mgr, [&] {
            // The first three values are lengths and the other six form two perpendicular unit
            // vectors, (0, 1, 0) and (-1, 0, 0). The system is thus both shifted and turned, and a
            // load that dropped either of them would not give the same model.
            const int mm = Units::kMillimeter;
            CRelativeCSParameters p(mgr, mm);
            const Value v[9] = {Value(0.05, mm), Value(0.0, mm), Value(0.0, mm), Value(0.0, 90), Value(1.0, 90),
                                Value(0.0, 90),  Value(-1.0, 90), Value(0.0, 90), Value(0.0, 90)};
            p.SetValues(v);
            cs = dynamic_cast<CRelativeCSOperation*>(mgr->GetGeomOperationsManager()->CreateRelativeCS(p));
            return cs != nullptr;
        });
        ASSERT_NE(cs, nullptr);
        // The next box is made in the current system. This makes the second box depend on the
        // relative system, which the round trip test checks as its one child.
        mgr->SetCurrentCoordSystem(cs->GetID());
        CPart* second = CreateBox(0, 0, 0, 5, 5, 5);
        ASSERT_NE(second, nullptr);
        undo->RunCommand(*mgr, [&] {
            second->SetName(L"Turned");
            return true;
        });
        // Back to the global system, so that boxes a test creates after BuildModel do not end up
        // in the relative one by accident.
        mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID());
    }

    // A fresh manager loaded from the block.
    CGeometryManager* Load(const io::CBlock& design, io::ReadError& status)
    {
        // The assignment destroys the recorder of an earlier load, so the manager using that one
        // must have been destroyed before. The new recorder has to exist before NewManager, which
        // takes a reference to it.
        other = std::make_unique<CUndoStepRecorder>();
        CGeometryManager* loaded = NewManager(*other);
        status = loaded->LoadGeometryCoreDefault(design, VariableValues());
        return loaded;
    }

    // A fresh manager loaded from a damaged block, which must report it.
    CGeometryManager* LoadDamaged(const io::CBlock& design)
    {
        // EXPECT is used since a function that returns a value cannot hold an ASSERT. The manager
        // is returned even when no error was reported, and the caller must hand it to Unload in
        // either case.
        io::ReadError status = io::kNoError;
        CGeometryManager* loaded = Load(design, status);
        EXPECT_NE(status, io::kNoError);
        return loaded;
    }
    void Unload(CGeometryManager* loaded)
    {
        // The recorder goes first, while the manager it recorded for still exists. The tests that
        // destroy a loaded manager themselves keep the same order.
        other.reset();
        DestroyGeometryManager(loaded);
    }

    std::unique_ptr<CUndoStepRecorder> other;
};

TEST_F(GeometryCoreBlockTest, GeometryCoreIsWrittenAndLoadsIntoAFreshManager)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    const io::CBlock* core = design.FindBlock(L"GeometryCore");
    ASSERT_NE(core, nullptr);
    // Guards the two accesses by index below. They fix the order of the block as well as its
    // content: the version stands first and the kernel name second.
    ASSERT_GE(core->size(), 2u);
    EXPECT_EQ((*core)[0].Name(), L"BlockVersionID");
    double version = 0;
    (*core)[0].Get(version);
    EXPECT_EQ(version, 3.0);
    EXPECT_EQ((*core)[1].Name(), L"NativeKernel");
    AString kernel;
    (*core)[1].Get(kernel);
    EXPECT_EQ(kernel, L"ACIS");
    EXPECT_NE(core->FindBlock(L"ValidationOptions"), nullptr);
    EXPECT_NE(core->FindBlock(L"GeometryOperations"), nullptr);
    EXPECT_NE(core->FindBlock(L"GeometryDependencies"), nullptr);

    // Through a file and back.
    const auto file = TestFile("design.txt");
    ASSERT_TRUE(io::WriteBlockToFile(file, design));
    io::CBlock reread;
    AString error;
    ASSERT_TRUE(io::ReadBlockFromFile(file, reread, error)) << error.ToUtf8();

    io::ReadError status = io::kNoError;
    CGeometryManager* loaded = Load(reread, status);
    EXPECT_EQ(status, io::kNoError);
    // Covers IDs, names, volumes and face IDs in one comparison. The bodies must come back with
    // the same face numbers, not just with the same shape.
    EXPECT_EQ(Summarise(*loaded), Summarise(*mgr));
    EXPECT_EQ(loaded->GetModelUnits(), Units::kMillimeter);
    EXPECT_EQ(loaded->GetStoredNativeKernelVersionID(), mgr->GetNativeKernelVersionID());
    // The relative system came back with its transform and its dependant.
    const int csID = loaded->FindCoordinateSystemIDByName(L"RelativeCS1");
    ASSERT_NE(csID, id::invalidID);
    auto* cs = loaded->GetGeomOperationsManager()->FindCoordinateSystem(csID);
    ASSERT_NE(cs, nullptr);
    // The planes of a system take the numbers right after its own: a system with ID 40 has planes
    // 41, 42 and 43. The tests of ID ranges below count on these four consecutive IDs.
    EXPECT_EQ(cs->GetFirstPlaneID(), csID + 1);
    EXPECT_EQ(cs->GetChildren().size(), 1u);
    // IDs handed out after loading continue after the stored ones.
    EXPECT_EQ(loaded->GetGeomOperationsManager()->GetNextUniqueID(0),
              mgr->GetGeomOperationsManager()->GetNextUniqueID(0));
    // Written again, the block is the same.
    io::CBlock again(L"Design");
    ASSERT_TRUE(loaded->Write(again));
    // Comparing the text catches differences the summary does not look at, such as the order of
    // items. The next IDs were asked for between the two writes, so this also requires that asking
    // left no trace in what is stored.
    EXPECT_EQ(io::BlockToText(again), io::BlockToText(design));
    other.reset();
    DestroyGeometryManager(loaded);
}

TEST_F(GeometryCoreBlockTest, OperationAndPartBlocksGoThroughTheFactoryByTypeName)
{
    CPart* part = CreateBox(1, 1, 1, 2, 2, 2);
    ASSERT_NE(part, nullptr);
    io::CBlock partBlock(L"GeometryPart");
    CDataExchangeContext context;
    ASSERT_EQ(part->DoDataExchange(partBlock, false, false, {}, context), io::kNoError);
    const io::CBlock* ops = partBlock.FindBlock(L"Operations");
    ASSERT_NE(ops, nullptr);
    const io::CBlock* opBlock = ops->FindBlock(L"Operation");
    ASSERT_NE(opBlock, nullptr);
    AString type;
    opBlock->Query(L"OperationType", type);
    EXPECT_EQ(type, L"Box");
    partBlock.ResetFound();

    CGeomOperationsManager* opsMgr = mgr->GetGeomOperationsManager();
    io::CReadError error;
    // The copy carries the same ID as the original part, which is still in the manager. The smart
    // pointer owns it, so it goes away at the end of the test.
    std::unique_ptr<CPart> copy(CPart::ReadPartFromBlock(opsMgr, partBlock, error, context));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(error.GetError(), io::kNoError);
    EXPECT_EQ(copy->GetID(), part->GetID());
    EXPECT_EQ(copy->GetName(), part->GetName());
    auto* box = dynamic_cast<CBoxOperation*>(copy->GetOperationList().front());
    ASSERT_NE(box, nullptr);
    // Compares pointers: the box that was read must refer to the manager's own global system
    // object, not to another one with equal values.
    EXPECT_EQ(box->GetReferenceCS(), opsMgr->FindCoordinateSystem(mgr->GetGlobalCoordinateSystemID()));

    // Unknown and class-less type names fail cleanly with -2.
    for (const wchar_t* name : {L"Subtract", L"Line", L"DummyOperation!", L"NoSuchThing"}) {
        // Each name starts from a fresh copy of the good block, so the type name is the one thing
        // that can make the read fail.
        io::CBlock bad = *opBlock;
        bad.Remove(L"OperationType");
        bad.Add(L"OperationType", AString(name));
        io::CReadError badError;
        EXPECT_EQ(ReadOperationBlock(opsMgr, bad, badError), nullptr) << AString(name).ToUtf8();
        EXPECT_EQ(badError.GetError(), io::kUnknownWord);
    }
    // A block without its parameter sub-block still makes the object (status 2).
    io::CBlock noParams = *opBlock;
    noParams.Remove(L"BoxParameters");
    io::CReadError partial;
    // A returned object does not mean a complete read: here it is not null and the error is set
    // all the same, so callers have to look at both. The caller owns the object, and it belongs to
    // no part yet.
    std::unique_ptr<CGeometryDependencyObject> half(ReadOperationBlock(opsMgr, noParams, partial));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(partial.GetError(), io::kKeyNotFound);
    EXPECT_EQ(half->GetParentPartID(), id::invalidID);
}

// A block with missing or garbled sub-blocks loads what it can, reports the
// rest and never crashes.
TEST_F(GeometryCoreBlockTest, DamagedBlocksLoadWhatTheyCan)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    AssertCapture asserts;

    // The damage function gets the "GeometryCore" block, not the whole design. The status is
    // checked only for being an error or not, and "reported" is false for a single case: missing
    // validation options are accepted without an error.
    struct Case {
        const char* what;
        std::function<void(io::CBlock& core)> damage;
        size_t partsLeft;
        bool reported = true;
    };
    auto operations = [](io::CBlock& core) -> io::CBlock& { return *core.FindBlock(L"GeometryOperations"); };
    const std::vector<Case> cases = {
        {"no dependencies", [](io::CBlock& core) { core.Remove(L"GeometryDependencies"); }, 2},
        {"no validation options", [](io::CBlock& core) { core.Remove(L"ValidationOptions"); }, 2, false},
        {"garbled kernel and units",
         [](io::CBlock& core) {
             core.Remove(L"NativeKernel");
             core.Add(L"NativeKernel", AString(L"Unknown"));
             core.Remove(L"Units");
             core.Add(L"Units", 42.0);
         },
         2},
        {"no coordinate systems", [&](io::CBlock& core) { operations(core).Remove(L"CoordinateSystems"); }, 2},
        {"no parts", [&](io::CBlock& core) { operations(core).Remove(L"ToplevelParts"); }, 0},
        {"a part without operations",
         [&](io::CBlock& core) {
             // A part is refused when it has no operation to build it from, while the other part
             // still loads. One bad part therefore costs one part, not the whole model.
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             parts[0].GetIfBlock()->Remove(L"Operations");
         },
         1},
        {"an operation of unknown type",
         [&](io::CBlock& core) {
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             io::CBlock& op = *parts[1].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation");
             op.Remove(L"OperationType");
             op.Add(L"OperationType", AString(L"Bogus"));
         },
         1},
        {"an identity without topology",
         [&](io::CBlock& core) {
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             io::CBlock& op = *parts[0].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation");
             op.FindBlock(L"OperationIdentity")->Remove(L"Topology");
         },
         1},
        {"no operations manager block", [](io::CBlock& core) { core.Remove(L"GeometryOperations"); }, 0},
        // Numbers no integer holds, where the reader wants one.
        {"a block version of -1e308", [](io::CBlock& core) { core.Remove(L"BlockVersionID"); core.Add(L"BlockVersionID", -1e308); }, 2},
        {"a block version of 1e10", [](io::CBlock& core) { core.Remove(L"BlockVersionID"); core.Add(L"BlockVersionID", 1e10); }, 2},
        {"a block version of 0", [](io::CBlock& core) { core.Remove(L"BlockVersionID"); core.Add(L"BlockVersionID", 0.0); }, 2},
        {"a parent part ID beyond the IDs",
         [&](io::CBlock& core) {
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             io::CBlock& op = *parts[1].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation");
             // 2^40 does not fit in a 32-bit ID. The parent ID can be put right from the part that
             // holds the operation, so both parts are expected to stay, although the load reports
             // an error.
             op.Remove(L"ParentPartID");
             op.Add(L"ParentPartID", static_cast<long long>(int64_t{1} << 40));
         },
         2},
        {"a body ID beyond the IDs",
         [&](io::CBlock& core) {
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             io::CBlock& op = *parts[1].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation");
             // The low 32 bits of 2^32 + 6 are just 6, so a reader that cut the number down to an
             // int would see a small, believable ID. The range must be checked before the value is
             // narrowed. A body ID has no other source here, so this part is refused.
             op.FindBlock(L"OperationIdentity")->Remove(L"BodyID");
             op.FindBlock(L"OperationIdentity")->Add(L"BodyID", static_cast<long long>((int64_t{1} << 32) + 6));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy keeps the cases independent: the damage of one never reaches the next, and the
        // good design is written just once.
        io::CBlock damaged = design;
        c.damage(*damaged.FindBlock(L"GeometryCore"));
        io::ReadError status = io::kNoError;
        CGeometryManager* loaded = Load(damaged, status);
        EXPECT_EQ(status != io::kNoError, c.reported);
        EXPECT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), c.partsLeft);
        for (const auto& [id, part] : loaded->GetGeomOperationsManager()->GetPartMap())
            EXPECT_NE(loaded->GetMainInstance()->GetPartBody(id), nullptr);
        other.reset();
        DestroyGeometryManager(loaded);
    }
    // No "GeometryCore" at all: 2, and an empty model.
    io::ReadError status = io::kNoError;
    io::CBlock empty(L"Design");
    CGeometryManager* loaded = Load(empty, status);
    EXPECT_EQ(status, io::kKeyNotFound);
    other.reset();
    DestroyGeometryManager(loaded);
}

// A coordinate-system block stored twice: the first system stays (the one a
// nested system refers to), the repeat is refused with message 121.
TEST_F(GeometryCoreBlockTest, RepeatedCoordinateSystemIsRefusedWhileTheFirstStays)
{
    BuildModel();
    // A second system inside the first, with a box in it.
    const int outerID = mgr->FindCoordinateSystemIDByName(L"RelativeCS1");
    // Making the outer system current first is what nests the new one in it. Without this step the
    // new system would refer to the global one, and the check of its reference system below would
    // have nothing to prove.
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(outerID));
    undo->RunCommand(*mgr, [&] {
        const int mm = Units::kMillimeter;
        CRelativeCSParameters p(mgr, mm);
        const Value v[9] = {Value(0.0, mm), Value(0.02, mm), Value(0.0, mm), Value(1.0, 90), Value(0.0, 90),
                            Value(0.0, 90),  Value(0.0, 90), Value(1.0, 90), Value(0.0, 90)};
        p.SetValues(v);
        return mgr->GetGeomOperationsManager()->CreateRelativeCS(p) != nullptr;
    });
    const int innerID = mgr->FindCoordinateSystemIDByName(L"RelativeCS2");
    ASSERT_NE(innerID, id::invalidID);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(innerID));
    ASSERT_NE(CreateBox(0, 0, 0, 1, 1, 1), nullptr);
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));

    io::CBlock& systems = *Operations(design).FindBlock(L"CoordinateSystems");
    ASSERT_EQ(systems.size(), 2u);
    // Copied by value because adding a block may move the items of the list, which would leave a
    // reference to the first one dangling. The repeat lands at the end, so the loader meets the
    // outer system, then the inner one, then the repeat.
    const io::CBlock outer = *systems[0].GetIfBlock();
    systems.AddBlock(outer);
    AssertCapture asserts;
    CGeometryManager* loaded = LoadDamaged(design);
    EXPECT_EQ(messages.Count(7, 121), 1);
    CGeomOperationsManager* ops = loaded->GetGeomOperationsManager();
    auto* kept = ops->FindCoordinateSystem(outerID);
    auto* inner = ops->FindCoordinateSystem(innerID);
    ASSERT_TRUE(kept && inner);
    // The same object, not just the same ID: had the repeat replaced the first system, the inner
    // one would no longer point at the system in the map. The summary below then shows that the
    // boxes in both systems are unharmed.
    EXPECT_EQ(inner->GetReferenceCS(), kept);
    EXPECT_EQ(Summarise(*loaded), Summarise(*mgr));
    Unload(loaded);
}

// A coordinate system whose ID (with its three plane IDs) leaves the model's
// range or takes a built-in object's ID is refused; the box in it falls back
// to the global system.
TEST_F(GeometryCoreBlockTest, CoordinateSystemIDsOutsideTheModelRangeAreRefused)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    AssertCapture asserts;
    struct Case {
        int id;
        int message;
    };
    // The three planes take id + 1 to id + 3. For 2147483647 even adding 1 overflows an int. For
    // the last ID minus 2 the system itself fits, but its third plane would be last + 1. The value
    // initialID + 3 is inside the range but already taken, hence 121 instead of 120.
    for (const Case c : {Case{2147483647, 120}, Case{CGeomOperationsManager::kModelRangeLast - 2, 120},
                         Case{-5, 120}, Case{id::initialID + 3, 121}}) {
        SCOPED_TRACE(c.id);
        messages.ClearMessages();
        io::CBlock damaged = design;
        io::CBlock& cs = *Operations(damaged).FindBlock(L"CoordinateSystems")->begin()->GetIfBlock();
        SetItem(cs, L"ID", c.id);
        CGeometryManager* loaded = LoadDamaged(damaged);
        EXPECT_EQ(messages.Count(7, c.message), 1);
        CGeomOperationsManager* ops = loaded->GetGeomOperationsManager();
        // The one system left is the global one; the stored relative system must not appear under
        // its old ID or a new one.
        EXPECT_EQ(ops->GetCoordinateSystemMap().size(), 1u);
        EXPECT_EQ(ops->GetPartMap().size(), 2u);
        for (const auto& [id, part] : ops->GetPartMap())
            EXPECT_NE(loaded->GetMainInstance()->GetPartBody(id), nullptr);
        Unload(loaded);
    }
}

// After loading, the ID server hands out IDs past every stored one, also when
// the stored server lags behind or holds no ranges at all.
TEST_F(GeometryCoreBlockTest, IDServerIsMovedPastEveryStoredID)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    // Body IDs need no loop of their own, as a part is found under the ID of its body. For a
    // system the highest ID is that of its third plane, so first plane + 2 is taken rather than
    // the ID of the system.
    auto largestID = [](CGeometryManager& m) {
        int largest = 0;
        for (const auto& [id, part] : m.GetGeomOperationsManager()->GetPartMap()) {
            largest = std::max(largest, id);
            for (auto* ids : {&FaceIDsOf, &EdgeIDsOf, &VertexIDsOf})
                for (int entity : (*ids)(m.GetMainInstance()->GetPartBody(id)))
                    largest = std::max(largest, entity);
            for (CGeometryDependencyObject* op : part->GetOperationList())
                largest = std::max(largest, op->GetID());
        }
        for (const auto& [id, cs] : m.GetGeomOperationsManager()->GetCoordinateSystemMap())
            largest = std::max(largest, cs->GetFirstPlaneID() + 2);
        return largest;
    };
    struct Case {
        const char* what;
        std::vector<int> ranges; // key, first, last, next of each stored range
    };
    const int last = CGeomOperationsManager::kModelRangeLast;
    const int bgFirst = CGeomOperationsManager::kBackgroundRangeFirst;
    const int bgLast = CGeomOperationsManager::kBackgroundRangeLast;
    // Each case is reported although the load can repair it. A stored next ID of 5 or 7 lies below
    // IDs that are already in use, and the last two cases lack the background range, which must
    // come back for the check of GetNextUniqueID(1) to hold.
    for (const Case& c : {Case{"next model ID below the stored ones", {0, 0, last, 5, 1, bgFirst, bgLast, bgFirst}},
                          Case{"no ranges", {}},
                          Case{"only a short model range", {0, 0, 100, 7}}}) {
        SCOPED_TRACE(c.what);
        io::CBlock damaged = design;
        io::CBlock& ops = Operations(damaged);
        ops.Remove(L"IDServer");
        io::CBlock& server = ops.AddBlock(L"IDServer");
        // Reads the flat list four numbers at a time: eight numbers give two ranges, at 0 and 4,
        // and an empty list gives none. The fifth argument, false, says that the range is not used
        // up.
        for (size_t i = 0; i + 4 <= c.ranges.size(); i += 4) {
            io::CBlock_func& f = server.AddFunction(L"IDRange");
            for (size_t k = 0; k < 4; ++k)
                f.AddUnnamed(c.ranges[i + k]);
            f.AddUnnamed(false);
        }
        CGeometryManager* loaded = LoadDamaged(damaged);
        ASSERT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), 2u);
        // Taken before the new box is made, so that the faces of that box can be checked against
        // it afterwards.
        const id::ID next = loaded->GetGeomOperationsManager()->GetNextUniqueID(0);
        EXPECT_GT(next, largestID(*loaded));
        EXPECT_EQ(loaded->GetGeomOperationsManager()->GetNextUniqueID(1), mgr->GetGeomOperationsManager()->GetNextUniqueID(1));
        // A box made now shares no ID with the loaded ones.
        CPart* box = nullptr;
        other->RunCommand(*loaded, [&] {
            box = dynamic_cast<CPart*>(loaded->GetGeomOperationsManager()->CreateBox(Box(*loaded, 0, 0, 0, 1, 1, 1)));
            return box != nullptr;
        });
        ASSERT_NE(box, nullptr);
        for (int id : FaceIDsOf(loaded->GetMainInstance()->GetPartBody(box->GetID())))
            EXPECT_GE(id, next);
        Unload(loaded);
    }
}

// Stored IDs used twice are reported with a status and a message: faces of
// two parts that share a start ID (the parts stay), and parts whose IDs are
// all 0 (refused: 0 belongs to the model's built-in objects).
TEST_F(GeometryCoreBlockTest, IDsUsedTwiceAreReported)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    {
        io::CBlock damaged = design;
        io::CBlock& parts = *Operations(damaged).FindBlock(L"ToplevelParts");
        ASSERT_EQ(parts.size(), 2u);
        auto identity = [&](size_t i) -> io::CBlock& {
            return *parts[i].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation")->FindBlock(
                L"OperationIdentity");
        };
        long start = 0;
        ASSERT_EQ(identity(0).Query(L"StartFaceID", start), io::kNoError);
        // Both boxes have six faces, yet a single message 111 is expected: the clash is reported
        // once for the part and not once for each face. The edge and vertex IDs stay apart, so 113
        // and 115 must not appear.
        SetItem(identity(1), L"StartFaceID", static_cast<int>(start));
        AssertCapture asserts; // the model's face index meets the IDs twice too
        CGeometryManager* loaded = LoadDamaged(damaged);
        ASSERT_EQ(messages.Count(7, 111), 1);
        EXPECT_EQ(messages.Count(7, 113) + messages.Count(7, 115), 0);
        for (const TarvexMessage& m : messages.Messages()) {
            if (m.GetMessageID() == 111) {
                // The message names the part that was read second and found the IDs taken, not the
                // one that had them first.
                EXPECT_EQ(m.GetArg(1), L"Turned");
            }
        }
        EXPECT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), 2u);
        Unload(loaded);
    }
    messages.ClearMessages();
    {
        io::CBlock damaged = design;
        SetItems(
            Operations(damaged),
            [](const AString& name) {
                return name == L"ID" || name == L"BodyID" || name == L"ParentPartID" || name == L"StartFaceID" ||
                       name == L"StartEdgeID" || name == L"StartVertexID";
            },
            0);
        AssertCapture asserts;
        CGeometryManager* loaded = LoadDamaged(damaged);
        // One message 109 for each of the two parts and one 121 for the relative system. The
        // global system is built in and not read from these items, so it is the one that remains.
        EXPECT_EQ(messages.Count(7, 109), 2);
        EXPECT_EQ(messages.Count(7, 121), 1);
        EXPECT_TRUE(loaded->GetGeomOperationsManager()->GetPartMap().empty());
        EXPECT_EQ(loaded->GetGeomOperationsManager()->GetCoordinateSystemMap().size(), 1u);
        Unload(loaded);
    }
}

// Damaged "GeometryDependencies" records: counts beyond the records or
// negative, links to objects that do not exist, an edge given twice and a
// cycle. The load reports them, keeps both parts with their bodies, and ends.
TEST_F(GeometryCoreBlockTest, DamagedDependencyRecordsAreReportedAndNeverLoop)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    const auto& parts = mgr->GetGeomOperationsManager()->GetPartMap();
    const std::string first = std::to_string(parts.begin()->second->GetOperationList().front()->GetID());
    const std::string second = std::to_string(std::next(parts.begin())->second->GetOperationList().front()->GetID());
    // Writes the child first and its parent second. The count is given separately so that it can
    // disagree with the single parent that follows, as 2000000000 and -5 do.
    auto record = [](const std::string& child, const std::string& parent, int count) {
        return "DependencyInformation {\nNumParents = " + std::to_string(count) +
               "\nDependencyObject(\"GeometryBodyOperation\", " + child + "L)\nDependencyObject(\"GeometryBodyOperation\", " +
               parent + "L)\n}\n";
    };
    struct Case {
        const char* what;
        std::string records;
    };
    const std::vector<Case> cases = {
        {"a count beyond the records", record(first, second, 2000000000)},
        {"a negative count", record(first, second, -5)},
        {"a parent that does not exist", record(first, "999999", 1)},
        {"a child that does not exist", record("999999", first, 1)},
        {"an edge given twice and a cycle", record(first, second, 1) + record(first, second, 1) + record(second, first, 1)},
    };
    AssertCapture asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io::CBlock extra;
        AString error;
        // The records are wrapped in one outer block so that a case with several of them can be
        // parsed in one go. They are then added behind the model's own records, which stay as they
        // were written.
        ASSERT_TRUE(io::BlockFromText("Extra {\n" + c.records + "}\n", extra, error)) << error.ToUtf8();
        io::CBlock damaged = design;
        io::CBlock& dependencies = *damaged.FindBlock(L"GeometryCore")->FindBlock(L"GeometryDependencies");
        for (const io::CBlock_item& item : extra)
            if (const io::CBlock* sub = item.GetIfBlock())
                dependencies.AddBlock(io::CBlock(*sub));
        CGeometryManager* loaded = LoadDamaged(damaged);
        EXPECT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), 2u);
        for (const auto& [id, part] : loaded->GetGeomOperationsManager()->GetPartMap())
            EXPECT_NE(loaded->GetMainInstance()->GetPartBody(id), nullptr);
        Unload(loaded);
    }
}

// Stored parts whose IDs clash or are missing: the load reports each once
// (with the part to select), numbers the entities afresh past every stored
// ID, and the result passes model validation, saves and loads back cleanly.
TEST_F(GeometryCoreBlockTest, InconsistentStoredIDsAreReportedAndRenumbered)
{
    ASSERT_NE(CreateBox(0, 0, 0, 1, 1, 1), nullptr);
    ASSERT_NE(CreateBox(5, 0, 0, 1, 1, 1), nullptr);
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    // The body ID is also the ID of the part, and it is what the reports must offer for selection.
    // All cases damage the second part, so this one number fits each of them.
    const long secondPart = Stored(Identity(design, 1), L"BodyID");

    struct Case {
        const char* what;
        std::function<void(io::CBlock&)> damage;
        int message;
    };
    const Case cases[] = {
        {"no first edge ID", [](io::CBlock& d) { Identity(d, 1).Remove(L"StartEdgeID"); }, 112},
        {"an operation naming the other part as its own",
         [](io::CBlock& d) { Replace(FirstOperation(d, 1), L"ParentPartID", Stored(Identity(d, 0), L"BodyID")); },
         108},
        {"a parent part ID beyond every ID",
         [](io::CBlock& d) { Replace(FirstOperation(d, 1), L"ParentPartID", 1L << 40); }, 108},
        {"two parts sharing their first face ID",
         [](io::CBlock& d) { Replace(Identity(d, 1), L"StartFaceID", Stored(Identity(d, 0), L"StartFaceID")); }, 111},
        {"two parts sharing their first vertex ID",
         [](io::CBlock& d) { Replace(Identity(d, 1), L"StartVertexID", Stored(Identity(d, 0), L"StartVertexID")); },
         115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io::CBlock damaged = design;
        c.damage(damaged);
        messages.ClearMessages();
        AssertCapture asserts;
        io::ReadError status = io::kNoError;
        CGeometryManager* loaded = Load(damaged, status);
        EXPECT_NE(status, io::kNoError);
        EXPECT_TRUE(asserts.Failures().empty());
        // Exactly one message in total, so a follow-up report about the same clash would fail here
        // too. An ASSERT is needed because front() must not be called on an empty list.
        ASSERT_EQ(messages.Messages().size(), 1u);
        const TarvexMessage& report = messages.Messages().front();
        EXPECT_EQ(report.GetMessageID(), c.message);
        EXPECT_EQ(report.GetActionParam1(), AString::Format(L"%ld", secondPart));

        ASSERT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), 2u);
        const std::set<int> ids = DistinctIDs(*loaded);
        // A box has 1 body, 6 faces, 12 edges and 8 vertices, which makes 27 IDs, and 54 for both
        // boxes. Fewer would mean that two entities still share a number after the load.
        EXPECT_EQ(ids.size(), 2u * (1 + 6 + 12 + 8));
        messages.ClearMessages();
        EXPECT_TRUE(loaded->GetGeomOperationsManager()->ValidateObjectIDs());
        EXPECT_EQ(messages.Messages().size(), 0u);
        // New IDs come after the renumbered ones.
        EXPECT_GT(loaded->GetGeomOperationsManager()->GetNextUniqueID(0), *ids.rbegin());

        // The repaired design is stored as it is now and loads without a word.
        io::CBlock repaired(L"Design");
        ASSERT_TRUE(loaded->Write(repaired));
        io::ReadError again = io::kPartlyRead;
        // The fixture's recorder still serves the first loaded manager, which stays alive until
        // the end of the round, so the second one gets its own.
        auto reloadUndo = std::make_unique<CUndoStepRecorder>();
        CGeometryManager* reloaded = NewManager(*reloadUndo);
        again = reloaded->LoadGeometryCoreDefault(repaired, VariableValues());
        EXPECT_EQ(again, io::kNoError);
        // The new numbers must have been stored with the design: a second load gives the same IDs
        // and does not number the entities again.
        EXPECT_EQ(DistinctIDs(*reloaded), ids);
        EXPECT_EQ(messages.Messages().size(), 0u);
        reloadUndo.reset();
        DestroyGeometryManager(reloaded);
        Unload(loaded);
    }
}

// A stored model whose IDs run to the end of their range: commands that
// make objects are refused with a message and leave the design and the undo
// steps as they were; with the reserve left, they work.
TEST_F(GeometryCoreBlockTest, CommandsAreRefusedWhenTheModelIDsRunOut)
{
    ASSERT_NE(CreateBox(0, 0, 0, 4, 4, 4), nullptr);
    ASSERT_NE(CreateBox(1, 1, 1, 1, 1, 1), nullptr);
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    const int last = CGeomOperationsManager::kModelRangeLast;
    const int reserve = CGeomOperationsManager::kIDReserveForCommand;
    struct Case {
        const char* what;
        int next;
        bool exhausted;
        bool refused;
    };
    // The last ID counts as usable, so next = last - 9 leaves ten, and last - reserve + 2 leaves
    // reserve - 1. The final case leaves reserve + 100: the box uses some of the extra hundred,
    // and the subtraction after it still finds the full reserve.
    for (const Case& c : {Case{"every ID handed out", last, true, true}, Case{"ten left", last - 9, false, true},
                          Case{"one short of the reserve", last - reserve + 2, false, true},
                          Case{"the reserve left for both commands", last - reserve - 99, false, false}}) {
        SCOPED_TRACE(c.what);
        io::CBlock stored = design;
        io::CBlock& ops = Operations(stored);
        ops.Remove(L"IDServer");
        io::CBlock& server = ops.AddBlock(L"IDServer");
        io::CBlock_func& model = server.AddFunction(L"IDRange");
        for (int v : {0, 0, last, c.next})
            model.AddUnnamed(v);
        // With next equal to last, one ID would still be free. This flag is what says that the
        // last one has been given out as well.
        model.AddUnnamed(c.exhausted);
        // The background range keeps plenty of room, so a refusal can come only from the model
        // range.
        io::CBlock_func& background = server.AddFunction(L"IDRange");
        for (int v : {1, int(CGeomOperationsManager::kBackgroundRangeFirst), int(CGeomOperationsManager::kBackgroundRangeLast),
                      int(CGeomOperationsManager::kBackgroundRangeFirst) + 6})
            background.AddUnnamed(v);
        background.AddUnnamed(false);
        io::ReadError status = io::kNoError;
        CGeometryManager* loaded = Load(stored, status);
        const auto& parts = loaded->GetGeomOperationsManager()->GetPartMap();
        ASSERT_EQ(parts.size(), 2u);
        // The state to compare with is written from the loaded manager, not taken from the stored
        // block, so changes made by the load itself do not count as changes made by a command.
        io::CBlock before(L"Design");
        ASSERT_TRUE(loaded->Write(before));
        messages.ClearMessages();
        const size_t steps = other->GetStepCount();

        CPart* box = nullptr;
        other->RunCommand(*loaded, [&] {
            box = dynamic_cast<CPart*>(loaded->GetGeomOperationsManager()->CreateBox(Box(*loaded, 0, 0, 9, 1, 1, 1)));
            return box != nullptr;
        });
        // The small box from 1 to 2 lies wholly inside the large one from 0 to 4, so the
        // subtraction has something to cut and can be refused only for lack of IDs.
        CSubtractParameters subtract(loaded, Units::kMillimeter, false, parts.begin()->first);
        subtract.AddToolPart(std::next(parts.begin())->first);
        const bool subtracted =
            other->RunCommand(*loaded, [&] { return loaded->GetGeomOperationsManager()->Subtract(subtract); });
        if (c.refused) {
            EXPECT_EQ(box, nullptr);
            EXPECT_FALSE(subtracted);
            // One message for each of the two commands. The ID server is part of the written text,
            // so the comparison below also shows that a refused command used up no IDs.
            EXPECT_EQ(messages.Count(7, kMsgModelIDsUsedUp), 2);
            EXPECT_EQ(other->GetStepCount(), steps);
            io::CBlock after(L"Design");
            ASSERT_TRUE(loaded->Write(after));
            EXPECT_EQ(io::BlockToText(after), io::BlockToText(before));
        } else {
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(subtracted);
            EXPECT_EQ(messages.Count(7, kMsgModelIDsUsedUp), 0);
            EXPECT_EQ(other->GetStepCount(), steps + 2);
            IBody* body = loaded->GetMainInstance()->GetPartBody(box->GetID());
            ASSERT_NE(body, nullptr);
            // The new faces must be numbered from the stored next ID up to the end of the range,
            // both included, so the load neither went back to used numbers nor past the last one.
            for (int id : FaceIDsOf(body)) {
                EXPECT_GT(id, c.next - 1);
                EXPECT_LE(id, last);
            }
        }
        Unload(loaded);
    }
}
