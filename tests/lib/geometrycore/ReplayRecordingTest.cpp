// Replay recording on the real kernel: the level, the recorder of each
// manager, the replay file's records, and the queries at level 2.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "GeometryCoreTestSupport.h"
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/GeomCoreReplayUtils.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "geometrycore/GeomInterrogationManagerRecorder.h"
#include "geometrycore/GeomOperationsManagerRecorder.h"
#include "geomkernel/ReferencedDatasetMap.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/PartRecorder.h"
#include "geometrycore/ReplayParameterRecords.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/ConnectParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {

// Every top-level block of a replay file.
std::vector<io::CBlock> ReadReplay(const AString& path)
{
    // Reading stops at the first block that cannot be read, and the blocks before it are still
    // returned. A file that cannot be opened gives an empty list, so callers check the size before
    // they index.
    std::vector<io::CBlock> blocks;
    io::CToken_istream in(path);
    while (in.IsOpen() && !in.AtEof()) {
        io::CBlock block;
        if (!in.ReadBlock(block))
            break;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// A block without a "ChangeType" item gives an empty string. It then equals none of the kinds the
// tests look for, so such blocks drop out of the comparisons without a check of their own.
AString ChangeTypeOf(const io::CBlock& change)
{
    AString type;
    if (const io::CBlock_item* item = change.Find(L"ChangeType"))
        item->Get(type);
    return type;
}

// A "StateChange" block as the recorder writes it.
io::CBlock Change(const io::CBlock& body)
{
    // The change type is always the name of the body block. Both the tests and the player rely on
    // this: they look the body up with FindBlock under the change type.
    io::CBlock change(L"StateChange");
    change.Add(L"ChangeType", body.Name());
    change.AddBlock(body);
    return change;
}

// For changes that carry no data, such as "StartOperation", "EndOperation", "Undo" and
// "RepairModel". FindBlock with the change type finds nothing in them, which the player uses to
// tell them apart.
io::CBlock Bodyless(const wchar_t* type)
{
    io::CBlock change(L"StateChange");
    change.Add(L"ChangeType", AString(type));
    return change;
}

// The level is a template argument, so one fixture serves both the model-changing calls (1) and
// the queries (2), and a test picks its level through the alias it names.
template <int Level>
class RecordingTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        // The level has to stand before the base class sets up, because the manager the tests use
        // must already be a recording one. Set afterwards, the casts to the recorder classes in
        // the tests could fail.
        SetReplayRecordingLevelForTests(Level);
        GeometryCoreTest::SetUp();
    }
    void TearDown() override
    {
        // The base class tears down first, while the test's level is still in force. Only then is
        // the level dropped, so no later test inherits it.
        GeometryCoreTest::TearDown();
        // Read from the environment again next time.
        SetReplayRecordingLevelForTests(-1);
    }
    CGeomCoreReplayRecorderInstance* Recorder() { return FindReplayRecorder(mgr); }
    std::vector<io::CBlock> Records()
    {
        // The file is read from its start on each call, while the manager may still be recording.
        // Tests use this to count the records before a step and compare only those added after it.
        // The manager must have a recorder, since the pointer is used unchecked.
        std::vector<io::CBlock> blocks = ReadReplay(Recorder()->GetFilePath());
        return blocks;
    }
};
using ModelRecordingTest = RecordingTest<1>;
using QueryRecordingTest = RecordingTest<2>;

} // namespace

// Each case sets or clears the variable, drops the remembered level and reads it again. Text that
// is not a number and a number out of range both give 0, while 3 and -1 are passed on as they are.
// The variable's own value is put back at the end.
TEST(ReplayRecordingLevel, ReadFromTheEnvironment)
{
    const char* saved = std::getenv("GCR_RecordingOn");
    // The text is copied because a later setenv or unsetenv may invalidate the pointer that getenv
    // returned. After this, `saved` serves only to tell whether the variable was set at all.
    const std::string keep = saved ? saved : "";
    struct Case {
        // A null text stands for a variable that is not set. 70000 does not fit a signed 16-bit
        // number; it must give 0, not the 4464 that would remain after cutting off the upper bits.
        const char* text;
        int level;
    } cases[] = {{nullptr, 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"abc", 0}, {"70000", 0}, {"-1", -1}};
    for (const Case& c : cases) {
        if (c.text)
            setenv("GCR_RecordingOn", c.text, 1);
        else
            unsetenv("GCR_RecordingOn");
        // Passing -1 forgets the remembered level, so the next call reads the environment. Without
        // it each case would see the level of the case before.
        SetReplayRecordingLevelForTests(-1);
        EXPECT_EQ(GetReplayRecordingLevel(), c.level) << (c.text ? c.text : "unset");
    }
    // Read once: a later change of the variable does not count.
    setenv("GCR_RecordingOn", "1", 1);
    // The level is read as 1 here and remembered. The variable then changes to 2 with no reset
    // between, so the second call must still answer 1.
    SetReplayRecordingLevelForTests(-1);
    EXPECT_EQ(GetReplayRecordingLevel(), 1);
    setenv("GCR_RecordingOn", "2", 1);
    EXPECT_EQ(GetReplayRecordingLevel(), 1);
    if (saved)
        setenv("GCR_RecordingOn", keep.c_str(), 1);
    else
        unsetenv("GCR_RecordingOn");
    // The remembered level came from the test's own value, so it is dropped again once the
    // variable is restored.
    SetReplayRecordingLevelForTests(-1);
}

// With recording off, the lookup still hands out an object, even for a null manager. Callers can
// therefore record without a null check, and each call tried here answers false.
TEST(ReplayRecordingLevel, NullRecorderDoesNothing)
{
    SetReplayRecordingLevelForTests(0);
    CGeomCoreReplayRecorderInstanceInterface* null = GetReplayRecorder(nullptr);
    ASSERT_NE(null, nullptr);
    EXPECT_FALSE(null->CloseStream());
    EXPECT_FALSE(null->SetSuspended(true));
    EXPECT_FALSE(null->RecordUndo());
    EXPECT_FALSE(null->RecordInterrogationCall(io::CBlock(L"InterrogationCall")));
    SetReplayRecordingLevelForTests(-1);
}

TEST(ReplayRecordingNames, DesignNamesStayInTheReplayFolder)
{
    // The expected names come from a one-for-one replacement: '/', '\' and ':' become '_', and so
    // do a dot at the very start and a dot right after a kept dot. "../../etc" thus becomes
    // "_._.__etc", the same nine characters long. The project and the design are then joined by
    // '_'.
    const struct {
        const wchar_t* project;
        const wchar_t* design;
        const wchar_t* file;
    } cases[] = {
        {L"Proj", L"Design1", L"Proj_Design1.GCReplay"},
        {L"../../etc", L"a/b", L"_._.__etc_a_b.GCReplay"},
        {L"..", L"x\\y:z", L"_._x_y_z.GCReplay"},
    };
    for (const auto& c : cases) {
        const AString name = CGeomCoreReplayRecorderInstance::ReplayFileName(c.project, c.design);
        EXPECT_EQ(name, AString(c.file));
        // These two checks hold for any input, whatever the exact replacement: a name without a
        // separator and without ".." cannot lead out of the folder it is placed in.
        EXPECT_EQ(name.find(L'/'), AString::npos);
        EXPECT_EQ(name.find(L".."), AString::npos);
    }
}

// Recording at level 1: the header, the initial state and one record per call.
TEST_F(ModelRecordingTest, ManagerCallsAreRecordedInOrder)
{
    // At this level the manager itself is the recording subclass, so its setters leave records
    // without the caller doing anything.
    CGeometryManagerRecorder* recording = dynamic_cast<CGeometryManagerRecorder*>(mgr);
    ASSERT_NE(recording, nullptr);
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(Recorder(), nullptr);
    // Queries are not recorded at level 1.
    EXPECT_EQ(dynamic_cast<CGeomInterrogationManagerRecorder*>(mgr->GetMainInstance()->GetInterrogationManager()),
              nullptr);

    // From here each call must leave exactly one record, in the order of the calls. The expected
    // list further down follows this order, so a call added here needs an entry there too.
    mgr->SetValidationOptions(ValidationOptions(3, true));
    mgr->SetModelerType(5);
    mgr->SetModelUnits(Units::kInch, false);
    // The second list holds the parts. Only lists with content are written, so the next call, with
    // five empty lists, still leaves a record, but its "Delete" body has no items.
    GetReplayRecorder(mgr)->RecordDelete({}, {7}, {}, {}, {});
    GetReplayRecorder(mgr)->RecordDelete({}, {}, {}, {}, {});
    // 65537 is 65536 + 1 and must arrive in the record as 1, so only the low part of a colour
    // component is kept.
    GetReplayRecorder(mgr)->RecordPartColorComponents(part, 65537, 2, 3);
    // This writes the record only; nothing is undone in the model. The caller who makes the undo
    // is a separate step.
    GetReplayRecorder(mgr)->RecordUndo();
    // A call from inside a recorded call leaves no record.
    GetReplayRecorder(mgr)->SetSuspended(true);
    // The call runs as usual, but no record with the value 6 may appear. The exact size check at
    // the end would notice one.
    mgr->SetModelerType(6);
    GetReplayRecorder(mgr)->SetSuspended(false);
    // Suspending is counted, so each SetSuspended(true) needs its SetSuspended(false). A count
    // left above zero would silence all later calls.
    EXPECT_EQ(Recorder()->GetSuspendCount(), 0);

    const std::vector<io::CBlock> blocks = Records();
    // The header and the initial state always come first, so the records of the calls start at
    // index 2 throughout these tests.
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].Name(), AString(L"ReplayHeader"));
    AString module;
    blocks[0].Find(L"Module")->Get(module);
    EXPECT_EQ(module, AString(L"Tarvex GeometryCore"));
    EXPECT_TRUE(blocks[0].Has(L"UserName"));
    EXPECT_TRUE(blocks[0].Has(L"Created"));
    EXPECT_EQ(blocks[1].Name(), AString(L"MngrInitialState"));
    EXPECT_NE(blocks[1].FindBlock(L"InstanceValues"), nullptr);
    EXPECT_NE(blocks[1].FindBlock(L"GeometryCore"), nullptr);

    io::CBlock options(L"SetValidationOptions");
    // With false the options are written into the block; with true they would be read from it.
    // Filling the expected block through the same method keeps the test independent of the single
    // items.
    ValidationOptions(3, true).DoDataExchange(options, false);
    io::CBlock modeler(L"ModelerType");
    // The type is added as a short, and the order of the items matters as well, since blocks are
    // compared as text.
    modeler.Add(L"ModelerType", short(5));
    io::CBlock units(L"ModelUnits");
    units.Add(L"Units", AString(L"in"));
    units.Add(L"ScaleModel", false);
    io::CBlock deletion(L"Delete");
    deletion.AddVector(L"Parts").AddInt(7);
    io::CBlock color;
    color.Name(L"PartAttributes");
    color.Add(L"PartId", part->GetID());
    io::CBlock_vec& rgb = color.AddVector(L"RGBColor");
    rgb.AddInt(1);
    rgb.AddInt(2);
    rgb.AddInt(3);
    // The box's creation is recorded as an operation of its parameter record.
    ASSERT_GE(blocks.size(), 4u);
    // Index 2 holds the start of the box's operation, so its creation record is at 3. Reading it
    // needs at least four blocks, hence the check before.
    EXPECT_EQ(ChangeTypeOf(blocks[3]), AString(L"Operation"));
    // The box's record is put into the list as it was read. Its content is therefore not tested
    // here, only its kind, checked above, and its place between the start and the end.
    const std::vector<io::CBlock> expected = {
        Bodyless(L"StartOperation"), blocks[3], Bodyless(L"EndOperation"), Change(options),
        Change(modeler),             Change(units),             Change(deletion),
        Change(io::CBlock(L"Delete")), Change(color),           Bodyless(L"Undo")};
    // Two leading blocks and ten expected records make twelve. The exact count is what proves that
    // the suspended call and the queries left nothing.
    ASSERT_EQ(blocks.size(), 2 + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(io::BlockToText(blocks[2 + i]), io::BlockToText(expected[i])) << i;
}

// New variable values from a command that edited a variable are recorded
// with their regeneration flag; a repair of a corrupted model is recorded
// without a body.
TEST_F(ModelRecordingTest, ValuesFromACommandAndARepairAreRecorded)
{
    // The name space and the value sets are given the address of this local variable, so it is
    // declared ahead of them and lives longer than they do.
    Variable h{L"h", MM(3)};
    VariableNameSpace names;
    names.AddVariable(&h);
    VariableValues three;
    three.SetValue(&h, MM(3));
    mgr->SetMainInstanceVariableValues(three);
    ASSERT_NE(CreateBox(0, 0, 0, 10, 10, 10), nullptr);
    // Counted after the first values and the box, so the comparison below starts at the command's
    // own "StartOperation".
    const size_t before = Records().size();

    VariableValues four;
    four.SetValue(&h, MM(4));
    ASSERT_TRUE(Command([&] {
        auto info = std::make_unique<PropertyCommandInfo>();
        // The command info marks "h" as a variable whose value was edited. It is added to the
        // current step before the values are set, and the record is then expected with
        // "IsRegenerate" true.
        info->AddProperty(L"h", PropertyCommandInfo::kVariableValueEdited);
        undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
        return mgr->SetInstanceValuesFromCommandInfo(four);
    }));
    // Marking the model as corrupted leaves no record of its own: in the expected list the
    // repair's "StartOperation" follows directly on the "EndOperation" of the command before.
    mgr->SetModelCorrupted();
    ASSERT_TRUE(Command([&] { return mgr->RepairModel(); }));

    io::CBlock values(L"SetInstanceValues");
    values.Add(L"IsRegenerate", true);
    values.AddBlock(GeomCoreReplayUtils::VariableValuesBlock(four, L"InstanceValues"));
    const std::vector<io::CBlock> expected = {Bodyless(L"StartOperation"), Change(values),
                                              Bodyless(L"EndOperation"),   Bodyless(L"StartOperation"),
                                              Bodyless(L"RepairModel"),    Bodyless(L"EndOperation")};
    const std::vector<io::CBlock> records = Records();
    // Both commands together add six records: start, change and end for each of them.
    ASSERT_EQ(records.size(), before + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(io::BlockToText(records[before + i]), io::BlockToText(expected[i])) << i;
}

// Two managers record side by side at the same level. Each must have its own recorder and its own
// path, otherwise their records would mix in one file and neither could be played.
TEST_F(ModelRecordingTest, EachManagerHasItsOwnFileAndRecorder)
{
    CUndoStepRecorder secondUndo;
    CGeometryManager* second = NewManager(secondUndo);
    ASSERT_NE(second, nullptr);
    // An empty operation on each manager is enough to have a recorder with a path to compare.
    ASSERT_TRUE(mgr->StartOperation(nullptr, true));
    mgr->EndOperation();
    ASSERT_TRUE(second->StartOperation(nullptr, true));
    second->EndOperation();
    CGeomCoreReplayRecorderInstance* first = Recorder();
    CGeomCoreReplayRecorderInstance* other = FindReplayRecorder(second);
    ASSERT_TRUE(first && other);
    EXPECT_NE(first, other);
    EXPECT_NE(first->GetFilePath(), other->GetFilePath());
    EXPECT_NE(first->GetFilePath().find(L"/GCReplays/Test_"), AString::npos);
    // The recorder goes with its manager.
    DestroyGeometryManager(second);
    EXPECT_EQ(FindReplayRecorder(second), nullptr);
}

// The first half checks how the project and design names end up in the path, the second half what
// happens when no file can be made. Recording is a side channel: its failure must not make a model
// call fail.
TEST_F(ModelRecordingTest, DesignFileAndAFileThatCannotBeOpened)
{
    // The names are set before the test's first operation. By the replacement rules, "../Proj"
    // becomes "_._Proj" and "D/1" becomes "D_1", which gives "_._Proj_D_1.GCReplay".
    ui.m_project = L"../Proj";
    ui.m_design = L"D/1";
    ASSERT_TRUE(mgr->StartOperation(nullptr, true));
    mgr->EndOperation();
    const std::filesystem::path file(Recorder()->GetFilePath().ToUtf8());
    EXPECT_EQ(file.filename().string(), "_._Proj_D_1.GCReplay");
    EXPECT_EQ(file.parent_path().filename().string(), "GCReplays");
    EXPECT_TRUE(std::filesystem::exists(file));

    // A replay folder that is a file: nothing is recorded, the record answers
    // failure, the user is told once with the file's name, and the call runs.
    EXPECT_EQ(messages.Count(7, 157), 0);
    // The replay file just written is handed over as the folder. Nothing can be created below a
    // regular file, so opening fails; this is why the file's existence is checked first.
    CTestUtilityFunctions blocked(AString::FromUtf8(file.string()));
    CUndoStepRecorder secondUndo;
    // This manager is created and initialized by hand because it needs the blocked folder in place
    // of the fixture's utility functions.
    CGeometryManager* second = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    ASSERT_NE(second, nullptr);
    second->Initialize(&secondUndo, Units::kMillimeter, id::invalidID, &ui, &blocked);
    second->SetInstanceValues(VariableValues());
    // Both calls must succeed although no record can be written.
    EXPECT_TRUE(second->StartOperation(nullptr, true));
    EXPECT_TRUE(second->EndOperation());
    CGeomCoreReplayRecorderInstance* recorder = FindReplayRecorder(second);
    EXPECT_FALSE(recorder->IsOpen());
    // Another attempt to record after the failed opening. It answers false, and the message count
    // checked next must still be one, so the user is not told again for every record.
    EXPECT_FALSE(recorder->RecordUndo());
    ASSERT_EQ(messages.Count(7, 157), 1);
    const TarvexMessage* message = messages.Find(7, 157);
    EXPECT_EQ(message->GetSeverity(), int(kMessageError));
    EXPECT_NE(message->GetArg(0).find(recorder->GetFilePath()), AString::npos);
    EXPECT_NE(message->GetArg(0).find(L"cannot be opened"), AString::npos);
    DestroyGeometryManager(second);
}

// Recording at level 2: queries too, and the cache answers unrecorded.
TEST_F(QueryRecordingTest, QueriesAreRecordedWithTheirInputs)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    auto* gim = dynamic_cast<CGeomInterrogationManagerRecorder*>(mgr->GetMainInstance()->GetInterrogationManager());
    ASSERT_NE(gim, nullptr);
    // The ID is kept apart because it is both the input of the queries and the value expected in
    // their records.
    const int id = part->GetID();
    // The calls made by the creation itself (its notifications) come first.
    const size_t before = Records().size();
    double volume = 0, area = 0;
    ASSERT_TRUE(gim->BodyProperties(id, volume, area));
    // The second call has the same input and is answered from the cache. The expected list
    // therefore holds "BodyProperties" only once.
    ASSERT_TRUE(gim->BodyProperties(id, volume, area)); // from the cache: no record
    EXPECT_NEAR(volume, 1000, 1e-6);
    CFaceIdlist faces;
    // The record names the body but not the faces found: results are never part of a query's
    // record, only what went in. The faces are kept for the next query and its expected text.
    gim->GetAllFacesOfBody(id, faces);
    {
        AssertCapture capture;
        EXPECT_EQ(gim->GetFaceType(faces[0]), 1); // its own record only
    }
    double a = 0, b = 0, c = 0;
    gim->GetNativeKernelModelingTolerances(a, b, c);
    std::vector<BasicID> g1, g2;
    // The two result groups come first and the two inputs after them. A body with no separator to
    // be compared with lands in the second group.
    gim->GroupBodiesWRTSeparatorBodies(g1, g2, {id}, {});
    EXPECT_EQ(g2, std::vector<BasicID>{id});

    std::vector<io::CBlock> calls;
    const std::vector<io::CBlock> records = Records();
    // Other kinds of change may stand between the queries, so only the "InterrogationCall" bodies
    // are kept, in file order.
    for (size_t i = before; i < records.size(); ++i)
        if (ChangeTypeOf(records[i]) == AString(L"InterrogationCall"))
            calls.push_back(*records[i].FindBlock(L"InterrogationCall"));
    // Builds the text of one expected query: the method name first, then the items the callback
    // adds. A query with no input, such as the tolerances, gets a callback that adds nothing.
    auto call = [](const wchar_t* name, const std::function<void(io::CBlock&)>& items) {
        io::CBlock c(L"InterrogationCall");
        c.Add(L"MethodName", AString(name));
        items(c);
        return io::BlockToText(c);
    };
    const std::vector<std::string> expected = {
        call(L"BodyProperties", [&](io::CBlock& c) { c.Add(L"BasicID1", id); }),
        call(L"GetAllFacesOfBody", [&](io::CBlock& c) { c.Add(L"BasicID1", id); }),
        call(L"GetFaceType", [&](io::CBlock& c) { c.Add(L"BasicID1", faces[0]); }),
        call(L"GetNativeKernelModelingTolerances", [](io::CBlock&) {}),
        call(L"GroupBodiesWRTSeparatorBodies",
             [&](io::CBlock& c) {
                 // The number in the item's name is the place of the argument in the call. The
                 // inputs are the third and fourth arguments, so numbering starts at 3, and the
                 // empty fourth list is still written, as an empty vector.
                 c.AddVector(L"vector<BasicID>3").AddInt(id);
                 c.AddVector(L"vector<BasicID>4");
             }),
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(io::BlockToText(calls[i]), expected[i]) << i;
}

// Calls without a parameter record of their own are recorded with a
// replay-only record; records of some kinds carry extra items.
TEST_F(ModelRecordingTest, OperationRecordsCarryTheirParameterGroup)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(mgr);
    // The records are handed straight to the recorder and no model call is made, so IDs such as 11
    // or 21 need not belong to anything in the model.
    ASSERT_TRUE(recorder->RecordOperation(GeomCoreReplay::CAlignFacesParametersReplay(mgr, {11, 12}, {21, 22}, {true, false})));
    ASSERT_TRUE(recorder->RecordOperation(GeomCoreReplay::CRemoveFacesParametersReplay(mgr, {})));
    ASSERT_TRUE(recorder->RecordOperation(GeomCoreReplay::CGenerateHistoryParametersReplay(mgr, 7, false, true)));
    ASSERT_TRUE(recorder->RecordOperation(CCloneToParameters(mgr, 9)));

    // The list points into `records`, so the blocks read from the file must stay alive and
    // unchanged as long as `operations` is used.
    std::vector<const io::CBlock*> operations;
    const std::vector<io::CBlock> records = Records();
    for (const io::CBlock& r : records)
        if (ChangeTypeOf(r) == AString(L"Operation"))
            operations.push_back(r.FindBlock(L"Operation"));
    ASSERT_EQ(operations.size(), 4u);

    io::CBlock align(L"Operation");
    align.Add(L"OperationParamType", AString(L"AlignFacesParameters"));
    align.Add(L"Version", 0);
    io::CBlock& alignItems = align.AddBlock(L"AlignFacesParameters");
    alignItems.Add(L"BaseFaces", std::vector<int>{11, 12});
    alignItems.Add(L"SnappedFaces", std::vector<int>{21, 22});
    // The two orientation flags, true and false, are written as the integers 1 and 0, in the same
    // order as they were passed.
    io::CBlock_vec& flags = alignItems.AddVector(L"RelativeOrientations");
    flags.AddInt(1);
    flags.AddInt(0);
    EXPECT_EQ(io::BlockToText(*operations[0]), io::BlockToText(align));

    // An empty face list must be written as an empty vector, not left out, so a reader can tell
    // "no faces" from a missing item.
    const io::CBlock* faces = operations[1]->FindBlock(L"RemoveFacesParameters");
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(faces->FindVector(L"Faces"), nullptr);
    EXPECT_TRUE(faces->FindVector(L"Faces")->empty());

    // DoDataExchange takes a block it may also write to, so it works on a copy. A record written
    // by the history class is read here by the wire class: 7, false and true must come back in the
    // same order, which shows that both use the same item names.
    io::CBlock history = *operations[2]->FindBlock(L"GenerateHistoryParameters");
    GeomCoreReplay::CConvertWireToPolylineParametersReplay read(mgr);
    EXPECT_EQ(read.DoDataExchange(history, true), io::kNoError);
    EXPECT_EQ(read.m_partID, 7);
    EXPECT_FALSE(read.m_deleteWireOnSuccess);
    EXPECT_TRUE(read.m_useCurrentCS);
    // Without "UseCurrentCS" the flag reads false and the read counts the rest.
    io::CBlock withoutFlag = *operations[2]->FindBlock(L"GenerateHistoryParameters");
    withoutFlag.Remove(L"UseCurrentCS");
    GeomCoreReplay::CConvertWireToPolylineParametersReplay older(mgr);
    EXPECT_EQ(older.DoDataExchange(withoutFlag, true), io::kNoError);
    EXPECT_FALSE(older.m_useCurrentCS);

    int partID = 0;
    operations[3]->FindBlock(L"CloneToParameters")->Find(L"PartId")->Get(partID);
    EXPECT_EQ(partID, 9);

    // This record does not support copying: Clone reports an assertion and returns null. The
    // capture has to exist before the call to catch the assertion's text.
    AssertCapture capture;
    EXPECT_EQ(GeomCoreReplay::CRemoveEdgeParametersReplay(mgr, 3).Clone(), nullptr);
    EXPECT_TRUE(capture.Contains("0"));
}

// Parts made while recording record their attribute changes.
TEST_F(ModelRecordingTest, PartAttributeChangesAreRecorded)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    // The part is created through the recording managers and so must be the recording subclass; a
    // plain part would leave no attribute records.
    ASSERT_NE(dynamic_cast<CPartRecorder*>(part), nullptr);
    const size_t before = Records().size();
    undo->RunCommand(*mgr, [&] {
        part->SetName(L"Horn");
        part->SetColor(10, 20, 30);
        // Four attributes are set, but only three records are expected below: setting the material
        // value leaves no "PartAttributes" record.
        part->SetMaterialValue(Value(L"copper", 90));
        part->SetTransparency(0.5);
        return true;
    });
    EXPECT_EQ(part->GetName(), AString(L"Horn"));
    const std::vector<io::CBlock> records = Records();
    std::vector<std::string> attributes;
    for (size_t i = before; i < records.size(); ++i)
        if (ChangeTypeOf(records[i]) == AString(L"PartAttributes"))
            attributes.push_back(io::BlockToText(*records[i].FindBlock(L"PartAttributes")));
    // Each attribute change has its own body with the part's ID first and the one changed item
    // after it. Several changes in one command are not merged.
    auto expected = [&](const io::CBlock_item& item) {
        io::CBlock body(L"PartAttributes");
        body.Add(L"PartId", part->GetID());
        body.AddItem(item);
        return io::BlockToText(body);
    };
    io::CBlock_vec rgb(L"RGBColor");
    for (int c : {10, 20, 30})
        rgb.AddInt(c);
    const std::vector<std::string> want = {expected(io::CBlock_item(L"Name", AString(L"Horn"))),
                                           expected(io::CBlock_item(rgb)),
                                           expected(io::CBlock_item(L"Transparency", 0.5))};
    EXPECT_EQ(attributes, want);
}

// Every model-changing call of the operations manager leaves one record, made
// before the call runs; what the call does inside leaves none. A paste of the
// block just copied is recorded without content, any other with it.
TEST_F(ModelRecordingTest, OperationsManagerCallsAreRecordedOncePerCall)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    ASSERT_NE(dynamic_cast<CGeomOperationsManagerRecorder*>(ops), nullptr);
    CPart* first = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* second = CreateBox(20, 0, 0, 5, 5, 5);
    ASSERT_TRUE(first && second);
    io::CBlock copied(L"Copy");
    CopyPartsReferences record;
    // The recorder must keep track of what this copy produced, because the paste that follows is
    // recorded by comparing its block with the last copy.
    ASSERT_TRUE(Command([&] { return ops->CopyParts({first->GetID()}, copied, record); }));
    CSolidraIDMap map;
    ASSERT_TRUE(Command([&] { return ops->PasteParts(copied, map); }));
    // A block the last copy did not produce (copied without recording).
    io::CBlock other(L"Copy");
    CopyPartsReferences otherRecord;
    // The qualified name bypasses virtual dispatch, so the base class copies without the recorder
    // noticing. The last recorded copy stays that of the first part, and the call, made outside a
    // command, leaves no start or end record either.
    ASSERT_TRUE(ops->CGeomOperationsManager::CopyParts({second->GetID()}, other, otherRecord));
    CSolidraIDMap otherMap;
    ASSERT_TRUE(Command([&] { return ops->PasteParts(other, otherMap); }));
    // The ID is taken before the part is deleted, because the expected record needs it afterwards.
    const int secondID = second->GetID();
    ASSERT_TRUE(Command([&] { return ops->DeletePart(secondID); }));
    ASSERT_TRUE(Command([&] {
        ops->PurgeHistory({first->GetID()});
        return true;
    }));
    ASSERT_TRUE(Command([&] {
        ops->UpdateAllDerivedData(mgr->GetMainInstance(), false);
        return true;
    }));
    // Kept outside the command because the same parameters are written again below to build the
    // expected record.
    ObjectAnalysisParameters analysis(mgr, first->GetID());
    ASSERT_TRUE(Command([&] {
        ObjectAnalysisData data;
        return ops->AnalyzeObject(data, analysis);
    }));

    const std::vector<io::CBlock> blocks = Records();
    std::vector<std::string> types;
    for (size_t i = 2; i < blocks.size(); ++i)
        types.push_back(ChangeTypeOf(blocks[i]).ToUtf8());
    // Nine commands with three records each give 27 entries. A record made by a call inside
    // another call would show up here as an extra entry.
    const std::vector<std::string> expected = {
        "StartOperation", "Operation",      "EndOperation", "StartOperation", "Operation",    "EndOperation",
        "StartOperation", "CopyParts",      "EndOperation", "StartOperation", "PasteParts",   "EndOperation",
        "StartOperation", "PasteParts",     "EndOperation", "StartOperation", "Delete",       "EndOperation",
        "StartOperation", "PurgeHistory",   "EndOperation", "StartOperation", "UpdateAllDerivedData",
        "EndOperation",   "StartOperation", "Operation",    "EndOperation"};
    ASSERT_EQ(types, expected);

    io::CBlock copy(L"CopyParts");
    copy.AddVector(L"Parts").AddInt(first->GetID());
    // Command n, counted from 0, has its own record at 2 + 3 * n + 1. Copying is command 2, hence
    // 2 + 7; the paste, command 3, is at 2 + 10, and so on up to the analysis, command 8, at 2 +
    // 25.
    EXPECT_EQ(io::BlockToText(blocks[2 + 7]), io::BlockToText(Change(copy)));
    io::CBlock samePaste(L"PasteParts");
    // An unnamed block without items stands for "the block of the last copy", so a large copy is
    // not written to the file twice.
    samePaste.AddBlock(io::CBlock(AString()));
    EXPECT_EQ(io::BlockToText(blocks[2 + 10]), io::BlockToText(Change(samePaste)));
    io::CBlock otherPaste(L"PasteParts");
    otherPaste.AddBlock(other);
    EXPECT_EQ(io::BlockToText(blocks[2 + 13]), io::BlockToText(Change(otherPaste)));
    io::CBlock deletion(L"Delete");
    deletion.AddVector(L"Parts").AddInt(secondID);
    EXPECT_EQ(io::BlockToText(blocks[2 + 16]), io::BlockToText(Change(deletion)));
    io::CBlock purge(L"PurgeHistory");
    purge.AddVector(L"Parts").AddInt(first->GetID());
    EXPECT_EQ(io::BlockToText(blocks[2 + 19]), io::BlockToText(Change(purge)));
    io::CBlock regeneration(L"UpdateAllDerivedData");
    regeneration.Add(L"IsMainInstance", true);
    regeneration.Add(L"IsUndoable", false);
    EXPECT_EQ(io::BlockToText(blocks[2 + 22]), io::BlockToText(Change(regeneration)));
    // The analysis parameters are recorded as an operation of their own record.
    io::CBlock check(L"Operation");
    check.Add(L"OperationParamType", analysis.GetBlockName());
    check.Add(L"Version", 0);
    // Write adds the parameters after the type and the version, so those two items have to be in
    // the block first.
    ASSERT_TRUE(analysis.Write(check));
    EXPECT_EQ(io::BlockToText(blocks[2 + 25]), io::BlockToText(Change(check)));
}

namespace {
// Plays the "StateChange" records of a replay file into a manager as the
// editor made them: each command in one undo step, each call made again from
// its record, undo and redo through the undo steps (whose own
// re-synchronisation bracket is made by the undo itself, so the recorded one
// is passed over).
class ReplayPlayer {
public:
    // The player keeps references only; the manager and the undo recorder must both outlive it.
    ReplayPlayer(CGeometryManager& manager, CUndoStepRecorder& undo) : m_manager(manager), m_undo(undo) {}

    // Plays the records from the first "StateChange" on; the type of the
    // first record it cannot play is kept in `failed`.
    bool Play(const std::vector<io::CBlock>& records, std::string& failed)
    {
        // The header and the initial state are passed over, so the manager must already have been
        // set up like the recorded one. Playing stops at the first failure, and what was played
        // before it stays in the model.
        for (const io::CBlock& record : records) {
            if (record.Name() != AString(L"StateChange"))
                continue;
            if (!PlayChange(record)) {
                failed = ChangeTypeOf(record).ToUtf8();
                return false;
            }
        }
        return true;
    }

private:
    // A missing list gives no IDs, so a record may leave out the lists it does not need. The
    // recorded IDs are used as they are: playing works only if the new design gives its objects
    // the same IDs as the recorded session did.
    static std::vector<int> IDs(const io::CBlock& body, const wchar_t* key)
    {
        std::vector<int> ids;
        if (const io::CBlock_vec* list = body.FindVector(key))
            list->GetInts(ids);
        return ids;
    }
    CGeomOperationsManager* Ops() const { return m_manager.GetGeomOperationsManager(); }

    bool PlayChange(const io::CBlock& change)
    {
        // For a change without data the body is null. Starts, ends, undo and redo are therefore
        // handled before the body is needed.
        const AString type = ChangeTypeOf(change);
        const io::CBlock* body = change.FindBlock(type);
        // A record without "IsUndoable" counts as undoable, which is the normal case for a
        // command's start.
        bool undoable = true;
        if (body && body->Has(L"IsUndoable"))
            body->Find(L"IsUndoable")->Get(undoable);
        if (type == AString(L"StartOperation")) {
            // The line assigns the flag and returns true. No step is begun, since the undo played
            // before has already made this bracket itself.
            if (!undoable)
                return m_inResync = true;
            // The undo step is opened before the operation and closed after it, so whatever the
            // operation does falls within the step.
            m_undo.BeginStep();
            return m_manager.StartOperation(nullptr, true);
        }
        if (type == AString(L"EndOperation")) {
            // One flag is enough because it is cleared at the next end, so such brackets must not
            // be nested. Only the start and end are passed over; a record between them would still
            // be played.
            if (m_inResync) {
                m_inResync = false;
                return true;
            }
            m_manager.EndOperation();
            m_undo.EndStep();
            return true;
        }
        if (type == AString(L"Undo") || type == AString(L"Redo")) {
            const bool isUndo = type == AString(L"Undo");
            CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(&m_manager);
            // The record is written before the step is made, in the same order as in the session.
            // Otherwise the bracket made by the undo would come ahead of the "Undo" record in the
            // new file.
            isUndo ? recorder->RecordUndo() : recorder->RecordRedo();
            return isUndo ? m_undo.Undo(m_manager) : m_undo.Redo(m_manager);
        }
        // All kinds below read their body. A kind without one that is not handled above, such as
        // "RepairModel", ends the playing here.
        if (!body)
            return false;
        if (type == AString(L"Operation"))
            return PlayOperation(*body);
        if (type == AString(L"Delete")) {
            // The call stands left of `&& ok`, so every listed object is still tried after one has
            // failed, and the result is true only if all were deleted.
            bool ok = true;
            for (int id : IDs(*body, L"Entities"))
                ok = Ops()->DeleteEntityList(id) && ok;
            for (int id : IDs(*body, L"Parts"))
                ok = Ops()->DeletePart(id) && ok;
            for (int id : IDs(*body, L"CoordinateSystems"))
                ok = Ops()->DeleteCoordinateSystem(id) && ok;
            for (int id : IDs(*body, L"Points"))
                ok = Ops()->DeletePoint(id) && ok;
            for (int id : IDs(*body, L"Planes"))
                ok = Ops()->DeletePlane(id) && ok;
            return ok;
        }
        if (type == AString(L"PurgeHistory")) {
            Ops()->PurgeHistory(IDs(*body, L"Parts"));
            return true;
        }
        if (type == AString(L"CopyParts")) {
            // A new block is started for each copy, so it never holds the content of two. A later
            // paste without content is played from it.
            m_lastCopy = io::CBlock(L"Copy");
            CopyPartsReferences references;
            return Ops()->CopyParts(IDs(*body, L"Parts"), m_lastCopy, references);
        }
        if (type == AString(L"OperationEdit"))
            return PlayOperationEdit(*body);
        if (type == AString(L"PartAttributes"))
            return PlayPartAttributes(*body);
        if (type == AString(L"UpdateAllDerivedData")) {
            // The record says only whether the main instance was meant, not which other one, so
            // anything else cannot be played.
            bool isMain = false;
            body->Find(L"IsMainInstance")->Get(isMain);
            if (!isMain)
                return false;
            Ops()->UpdateAllDerivedData(m_manager.GetMainInstance(), undoable);
            return true;
        }
        if (type == AString(L"PasteParts")) {
            // The pasted content is the first item of the body and must be a block. An empty body
            // or another kind of item ends the playing.
            const io::CBlock* pasted = body->size() ? (*body)[0].GetIfBlock() : nullptr;
            if (!pasted)
                return false;
            // An empty unnamed block stands for the block of the last copy.
            const bool sameAsCopy = pasted->Name().empty() && pasted->size() == 0;
            CSolidraIDMap map;
            return Ops()->PasteParts(sameAsCopy ? m_lastCopy : *pasted, map);
        }
        return false;
    }

    // An edit: the suppression or the reference coordinate system when the
    // record changed them, else the parameter values read from the record.
    bool PlayOperationEdit(const io::CBlock& edit)
    {
        // The record holds the whole state after the edit, not what was changed. The change is
        // found by comparing it with the object as it is now, and only the first difference is
        // applied, so one record must stand for one change.
        int id = id::invalidID, csID = id::invalidID;
        bool suppressed = false, update = true;
        edit.Find(L"OperationId")->Get(id);
        edit.Find(L"RefCSId")->Get(csID);
        edit.Find(L"IsSuppressed")->Get(suppressed);
        edit.Find(L"UpdateDerivedData")->Get(update);
        CGeometryDependencyObject* object = Ops()->FindDependencyObject(id);
        if (!object || !object->GetParameterRecord())
            return false;
        auto* operation = dynamic_cast<CGeometryOperation*>(object);
        // Only operations can be suppressed; other objects skip this test. If the move is active
        // and the record says suppressed, the suppression is the edit, and the parameters are not
        // read at all.
        if (operation && operation->IsSuppressed() != suppressed)
            return operation->SetSuppressed(suppressed, update);
        const ICoordinateSystem* cs = object->GetReferenceCoordinateSystemConst();
        if (cs && cs->GetID() != csID)
            return object->SetReferenceCoordinateSystem(Ops()->GetCoordinateSystem(csID), update);
        // The values are read into a copy, so a failed read leaves the object's own parameters
        // untouched. They are replaced, and the object updated, only after the read succeeded.
        std::unique_ptr<COperationParameter> parameters(
            dynamic_cast<COperationParameter*>(object->GetParameterRecord()->CreateCopy()));
        return parameters && parameters->Read(edit) == io::kNoError && object->ReplaceParameters(*parameters);
    }

    bool PlayPartAttributes(const io::CBlock& attributes)
    {
        int partID = id::invalidID;
        attributes.Find(L"PartId")->Get(partID);
        CPart* part = Ops()->FindPart(partID, false);
        if (!part)
            part = Ops()->FindPart(partID, true);
        if (!part)
            return false;
        AString text;
        int number = 0;
        // The comma expression makes the setter count as true, so the answer depends only on
        // whether the text could be read.
        if (const io::CBlock_item* name = attributes.Find(L"Name"))
            return name->Get(text) == io::kNoError && (part->SetName(text), true);
        if (const io::CBlock_item* color = attributes.Find(L"Color"))
            return color->Get(number) == io::kNoError && (part->SetColorValue(number), true);
        // Exactly three components are needed. Here the setter's own answer is passed on, unlike
        // for the name and the material.
        if (const io::CBlock_vec* rgb = attributes.FindVector(L"RGBColor")) {
            std::vector<int> c;
            return rgb->GetInts(c) && c.size() == 3 && part->SetColor(c[0], c[1], c[2]);
        }
        if (const io::CBlock_item* material = attributes.Find(L"MaterialName"))
            return material->Get(text) == io::kNoError && (part->SetMaterialName(text), true);
        // An attribute not listed above, such as "Transparency", ends the playing instead of being
        // dropped without notice.
        return false;
    }

    // Reads the record the "Operation" names and makes the call again.
    bool PlayOperation(const io::CBlock& operation)
    {
        AString type;
        operation.Find(L"OperationParamType")->Get(type);
        const int mm = Units::kMillimeter;
        // Each branch builds an empty parameter record with placeholder IDs, and Read then fills
        // it from the whole "Operation" block. The model call is made only if the read succeeded.
        auto read = [&operation](COperationParameter& parameters) {
            return parameters.Read(operation) == io::kNoError;
        };
        if (type == AString(L"BoxParameters")) {
            CBoxParameters p(&m_manager, mm);
            return read(p) && Ops()->CreateBox(p) != nullptr;
        }
        if (type == AString(L"TranslateParameters")) {
            CTranslateParameters p(&m_manager, mm, id::invalidID);
            return read(p) && Ops()->Move(p);
        }
        if (type == AString(L"DeleteOperationParameters")) {
            CDeleteOperationParameters p(&m_manager);
            return read(p) && Ops()->DeleteOperations(p);
        }
        if (type == AString(L"ObjectAnalysisParameters")) {
            ObjectAnalysisParameters p(&m_manager, id::invalidID);
            ObjectAnalysisData data;
            return read(p) && Ops()->AnalyzeObject(data, p);
        }
        // Cloning takes just a part's ID, so the ID is read directly and no parameter record is
        // built.
        if (type == AString(L"CloneToParameters")) {
            int partID = id::invalidID;
            operation.FindBlock(L"CloneToParameters")->Find(L"PartId")->Get(partID);
            return Ops()->ClonePart(partID) != nullptr;
        }
        if (type == AString(L"DuplicateToAlongLineParameters")) {
            CDuplicateAlongLineParameters p(&m_manager, id::invalidID, mm);
            std::vector<IPart*> parts;
            return read(p) && Ops()->DuplicateAlongLine(p, parts);
        }
        // A type without a branch stops the player. A session that uses another modelling call
        // needs a branch for it here.
        return false;
    }

    CGeometryManager& m_manager;
    CUndoStepRecorder& m_undo;
    // Filled by the latest "CopyParts" played. Until then it is an empty block, which is what a
    // paste without content would use.
    io::CBlock m_lastCopy{L"Copy"};
    bool m_inResync = false;
};

// The records after the header and the initial state.
std::vector<std::string> ChangeTexts(const std::vector<io::CBlock>& records)
{
    // The first two blocks are left out because the header holds a user name and a creation time,
    // so two recordings of the same session would differ there. Fewer than three blocks give an
    // empty list.
    std::vector<std::string> texts;
    for (size_t i = 2; i < records.size(); ++i)
        texts.push_back(io::BlockToText(records[i]));
    return texts;
}
} // namespace

// A session of creating, moving, removing an operation from the middle of a
// history, cloning, duplicating, copying, pasting, deleting and purging, with
// undo and redo, is recorded; played into a new design, the records build the
// same stored model, and the second design's own recording is the same.
TEST_F(ModelRecordingTest, ARecordedSessionPlayedIntoANewDesignBuildsTheSameModel)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CPart* first = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* second = CreateBox(20, 0, 0, 5, 5, 5);
    ASSERT_TRUE(first && second);
    // Each move runs as a command of its own and so is one undo step. Only x and z vary; y stays
    // 0.
    auto move = [&](CPart* part, double x, double z) {
        CTranslateParameters p(mgr, mm, part->GetID());
        p.SetTranslateVector(MM(x), MM(0), MM(z));
        return Command([&] { return ops->Move(p); });
    };
    ASSERT_TRUE(move(first, 0, 3));
    ASSERT_TRUE(move(first, 1, 0));
    // The first box grows and turns blue; the second takes another name.
    auto* box = dynamic_cast<CBoxOperation*>(first->GetOperationList().front());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Command([&] { return box->SetParameterValues(MM(0), MM(0), MM(0), MM(12), MM(10), MM(10)); }));
    ASSERT_TRUE(Command([&] { return first->SetColor(0, 0, 255); }));
    ASSERT_TRUE(Command([&] {
        second->SetName(L"Small");
        return true;
    }));
    // The second move is suppressed, then shown again.
    auto* lastMove = dynamic_cast<CGeometryOperation*>(first->GetOperationList().back());
    ASSERT_NE(lastMove, nullptr);
    // Both commands edit the same operation and cancel each other, but each leaves its own
    // "OperationEdit" record, so the player has to recognize both directions.
    ASSERT_TRUE(Command([&] { return lastMove->SetSuppressed(true, true); }));
    ASSERT_TRUE(Command([&] { return lastMove->SetSuppressed(false, true); }));
    // A check of the first box and a regeneration of everything change
    // nothing but are recorded.
    ASSERT_TRUE(Command([&] {
        ObjectAnalysisData data;
        return ops->AnalyzeObject(data, ObjectAnalysisParameters(mgr, first->GetID()));
    }));
    ASSERT_TRUE(Command([&] {
        ops->UpdateAllDerivedData(mgr->GetMainInstance(), true);
        return true;
    }));
    CDeleteOperationParameters removal(mgr);
    // The second entry is the move along z, in the middle of the history. Removing it leaves two
    // operations, the box and the move along x, which is checked next.
    removal.AddOperation(first->GetID(), (*std::next(first->GetOperationList().begin()))->GetID());
    ASSERT_TRUE(Command([&] { return ops->DeleteOperations(removal); }));
    ASSERT_EQ(first->GetOperationList().size(), 2u);
    CPart* clone = nullptr;
    ASSERT_TRUE(Command([&] { return (clone = ops->ClonePart(second->GetID())) != nullptr; }));
    CDuplicateAlongLineParameters along(mgr, second->GetID(), mm);
    along.SetVector(MM(0), MM(10), MM(0));
    along.SetNumClones(Value(3.0, Units::kNoUnits));
    std::vector<IPart*> copies;
    ASSERT_TRUE(Command([&] { return ops->DuplicateAlongLine(along, copies); }));
    io::CBlock copied(L"Copy");
    CopyPartsReferences references;
    ASSERT_TRUE(Command([&] { return ops->CopyParts({first->GetID()}, copied, references); }));
    CSolidraIDMap map;
    ASSERT_TRUE(Command([&] { return ops->PasteParts(copied, map); }));
    // The pasted part records its attribute changes too.
    CPart* pasted = ops->FindPart(map.MapPartID(first->GetID()));
    ASSERT_NE(pasted, nullptr);
    ASSERT_TRUE(Command([&] {
        pasted->SetMaterialName(L"copper");
        return true;
    }));
    // The ID is read out first, because the clone must not be used once it is deleted.
    const int cloneID = clone->GetID();
    ASSERT_TRUE(Command([&] { return ops->DeletePart(cloneID); }));
    ASSERT_TRUE(Command([&] {
        ops->PurgeHistory({second->GetID()});
        return true;
    }));
    // The editor records undo and redo before it makes them.
    auto undoStep = [&](bool isUndo) {
        isUndo ? GetReplayRecorder(mgr)->RecordUndo() : GetReplayRecorder(mgr)->RecordRedo();
        return isUndo ? undo->Undo(*mgr) : undo->Redo(*mgr);
    };
    // The last two commands deleted the clone and purged a history. Two undos take back both and
    // the redo deletes the clone again, so the model compared below has no clone, and its purge is
    // undone.
    ASSERT_TRUE(undoStep(true));
    ASSERT_TRUE(undoStep(true));
    ASSERT_TRUE(undoStep(false));
    // The model's text and the records are both taken at this point, before anything is played, so
    // they describe the same state.
    const std::string model = StoredModelText(*mgr);
    const std::vector<io::CBlock> records = Records();
    // Each kind of call made above left its own record.
    std::set<std::string> kinds;
    // The set keeps each kind once, so the counts below only ask whether a kind occurs. This
    // ensures that the comparison really covers these kinds.
    for (const io::CBlock& record : records)
        kinds.insert(ChangeTypeOf(record).ToUtf8());
    for (const char* kind : {"OperationEdit", "PartAttributes", "UpdateAllDerivedData", "Undo", "Redo"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;

    // Held by pointer so that the undo steps can be released before the manager is destroyed at
    // the end.
    auto replayUndo = std::make_unique<CUndoStepRecorder>();
    CGeometryManager* replayed = NewManager(*replayUndo);
    ASSERT_NE(replayed, nullptr);
    ReplayPlayer player(*replayed, *replayUndo);
    std::string failed;
    EXPECT_TRUE(player.Play(records, failed)) << failed;
    EXPECT_EQ(StoredModelText(*replayed), model);
    // The new manager records as well while the player drives it. Equal records show that the
    // calls were made again one for one, which an equal model alone would not prove.
    const std::vector<io::CBlock> again = ReadReplay(FindReplayRecorder(replayed)->GetFilePath());
    EXPECT_EQ(ChangeTexts(again), ChangeTexts(records));
    replayUndo.reset();
    DestroyGeometryManager(replayed);
}

// Each modelling call records its own parameter record before it runs,
// whatever it then answers (here on a plain box, where most have nothing to
// work on).
TEST_F(ModelRecordingTest, ModellingCallsRecordTheirParameterRecords)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    const int id = box->GetID();
    const size_t before = Records().size();
    // Shared by all calls that return parts. Its content is not checked; only the records matter
    // here.
    std::vector<IPart*> parts;
    // The order of these calls is the order of the expected names below, so both lists have to be
    // changed together.
    const std::vector<std::function<void()>> calls = {
        [&] { ops->CoverSurfaces(CLocalOperationParameters(mgr, id)); },
        [&] { ops->UncoverFaces(CUncoverFacesParameters(mgr, id)); },
        [&] { ops->MoveFaces(CMoveFacesParameters(mgr, id, mm, true)); },
        [&] { ops->MoveEdges(CMoveEdgesParameters(mgr, id, mm, true)); },
        [&] { ops->Stitch(CStitchParameters(mgr)); },
        [&] { ops->WrapSheet(CWrapSheetParameters(mgr)); },
        [&] { ops->CreateHelix(CHelixParameters(mgr, mm)); },
        [&] { ops->Connect(CConnectParameters(mgr)); },
        [&] { ops->SeparateBody(CSeparateToParameters(mgr, id), parts); },
        [&] { ops->DetachFaces(CDetachFacesToParameters(mgr, id), parts); },
        [&] { ops->DetachEdges(CDetachEdgesToParameters(mgr, id), parts); },
        [&] { ops->Section(CSectionToParameters(mgr, id, 0)); },
        [&] { ops->CreateObjectFromFaces(CBodyFromFaceToParameters(mgr, id), parts); },
        [&] { ops->CreateObjectFromEdges(parts, CBodyFromEdgeToParameters(mgr, id)); },
        [&] { ops->SweepFaceAlongNormal(CSweepFaceAlongNormalToParameters(mgr, id, mm), parts); },
        [&] { ops->ConvertWireToPolyline(id, true, false); },
        [&] { ops->GenerateHistory(id, false, true, nullptr); },
    };
    {
        AssertCapture capture;
        // Every call runs in its own command, which always answers true. A modelling call that
        // fails therefore does not end the loop, and its record must be there all the same.
        for (const auto& call : calls)
            Command([&] {
                call();
                return true;
            });
    }
    std::vector<AString> kinds;
    const std::vector<io::CBlock> records = Records();
    // Starts, ends and other kinds of change are skipped. What remains must be one "Operation" per
    // call, seventeen in all, without records of inner calls.
    for (size_t i = before; i < records.size(); ++i)
        if (ChangeTypeOf(records[i]) == AString(L"Operation")) {
            AString kind;
            records[i].FindBlock(L"Operation")->Find(L"OperationParamType")->Get(kind);
            kinds.push_back(kind);
        }
    // The names come from the parameter classes themselves rather than from fixed text. Covering
    // surfaces is recorded under a replay-only class, not under the type passed in, and so are the
    // last two calls, which take plain values.
    const std::vector<AString> expected = {
        GeomCoreReplay::CCoverSurfaceParametersReplay(mgr, id).GetBlockName(), CUncoverFacesParameters(mgr, id).GetBlockName(),
        CMoveFacesParameters(mgr, id, mm, true).GetBlockName(), CMoveEdgesParameters(mgr, id, mm, true).GetBlockName(),
        CStitchParameters(mgr).GetBlockName(), CWrapSheetParameters(mgr).GetBlockName(),
        CHelixParameters(mgr, mm).GetBlockName(), CConnectParameters(mgr).GetBlockName(),
        CSeparateToParameters(mgr, id).GetBlockName(), CDetachFacesToParameters(mgr, id).GetBlockName(),
        CDetachEdgesToParameters(mgr, id).GetBlockName(), CSectionToParameters(mgr, id, 0).GetBlockName(),
        CBodyFromFaceToParameters(mgr, id).GetBlockName(), CBodyFromEdgeToParameters(mgr, id).GetBlockName(),
        CSweepFaceAlongNormalToParameters(mgr, id, mm).GetBlockName(),
        GeomCoreReplay::CConvertWireToPolylineParametersReplay(mgr).GetBlockName(),
        GeomCoreReplay::CGenerateHistoryParametersReplay(mgr).GetBlockName()};
    EXPECT_EQ(kinds, expected);
}
