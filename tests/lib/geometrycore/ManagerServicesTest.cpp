// The manager's binding at initialisation, unit changes, the
// re-synchronisation after undo and redo of variable edits, old blocks and
// native body files, on the real kernel.
#include "GeometryCoreTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeGeometryFiles.h"
#include "geometrycore/Part.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "geomkernel/PolylineList.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
std::filesystem::path TestFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / "geometrycore_services" / info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

TEST_F(GeometryCoreTest, InitialisationBindsThePluginManagerAndKernelCallsForward)
{
    ASSERT_NE(mgr->GetUDPDLLManager(), nullptr);
    // Every manager shares the one plug-in manager; an uninitialised one has none.
    auto* bare = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetUDPDLLManager(), nullptr);
    CUndoStepRecorder otherUndo;
    CGeometryManager* second = NewManager(otherUndo);
    EXPECT_EQ(second->GetUDPDLLManager(), mgr->GetUDPDLLManager());
    DestroyGeometryManager(second);
    DestroyGeometryManager(bare);
    EXPECT_NE(mgr->GetUDPDLLManager(), nullptr);

    EXPECT_EQ(mgr->KernelCall83(), mgr->GetMainKernel()->KernelCall83());
    EXPECT_EQ(mgr->KernelCall84(), mgr->GetMainKernel()->KernelCall84());
    AssertCapture asserts;
    EXPECT_EQ(mgr->UnsupportedCoordSystemQuery(1, 2), id::invalidID);
    EXPECT_TRUE(asserts.Contains("0"));
}

// Rescaling keeps the numbers (the model grows a thousandfold per axis);
// converting keeps the size. Undo restores unit, numbers and bodies.
TEST_F(GeometryCoreTest, UnitChangeRescalesOrConvertsTheModelWithUndo)
{
    struct Case {
        bool scale;
        double volumeInMeters;
    };
    for (const Case c : {Case{true, 6000.0}, Case{false, 6e-6}}) {
        SCOPED_TRACE(c.scale ? "rescale" : "convert");
        undo = std::make_unique<CUndoStepRecorder>();
        DestroyGeometryManager(mgr);
        mgr = NewManager(*undo);
        CPart* part = CreateBox(0, 0, 0, 10, 20, 30);
        ASSERT_NE(part, nullptr);
        const std::vector<int> faces = FaceIDsOf(BodyOf(part));
        ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return mgr->SetModelUnits(Units::kMeter, c.scale); }));
        EXPECT_EQ(mgr->GetModelUnits(), Units::kMeter);
        ASSERT_NE(BodyOf(part), nullptr);
        EXPECT_NEAR(BodyOf(part)->GetVolume(), c.volumeInMeters, c.volumeInMeters * 1e-9);
        EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);

        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(mgr->GetModelUnits(), Units::kMillimeter);
        ASSERT_NE(BodyOf(part), nullptr);
        EXPECT_NEAR(BodyOf(part)->GetVolume(), 6000.0, 1e-6);
        EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
        ASSERT_TRUE(undo->Redo(*mgr));
        EXPECT_EQ(mgr->GetModelUnits(), Units::kMeter);
        ASSERT_NE(BodyOf(part), nullptr);
        EXPECT_NEAR(BodyOf(part)->GetVolume(), c.volumeInMeters, c.volumeInMeters * 1e-9);
    }
}

TEST_F(GeometryCoreTest, UnitChangeOfAnEmptyModelOnlyRecordsTheUnit)
{
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return mgr->SetModelUnits(Units::kMeter, true); }));
    ASSERT_NE(undo->GetLastStep(), nullptr);
    EXPECT_EQ(undo->GetLastStep()->records.size(), 1u);
    EXPECT_EQ(undo->GetLastStep()->infos.size(), 0u);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(mgr->GetModelUnits(), Units::kMillimeter);
}

// Undo or redo of a variable edit takes the host's current values into the
// main instance; only a value edit (bit 15) re-evaluates what uses them.
TEST_F(GeometryCoreTest, VariableEditsResynchroniseTheMainInstanceAfterUndo)
{
    const int mm = Units::kMillimeter;
    Variable width(L"w", Value(0.010, mm));
    VariableNameSpace space;
    space.AddVariable(&width);
    VariableValues before;
    before.SetValue(&width, Value(0.010, mm));
    mgr->SetMainInstanceVariableValues(before);

    CPart* part = nullptr;
    undo->RunCommand(*mgr, [&] {
        CBoxParameters p = Box(*mgr, 0, 0, 0, 1, 2, 3);
        p.SetValues(Value(0.0, mm), Value(0.0, mm), Value(0.0, mm), Value(L"w", mm), Value(0.002, mm),
                    Value(0.003, mm));
        part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBox(p));
        return part != nullptr;
    });
    ASSERT_NE(part, nullptr);
    ASSERT_NEAR(BodyOf(part)->GetVolume(), 60.0, 1e-6);
    const std::vector<int> faces = FaceIDsOf(BodyOf(part));

    struct Case {
        long flags;
        double volume;
    };
    for (const Case c : {Case{PropertyCommandInfo::kVariableEditedBit21, 60.0},
                         Case{PropertyCommandInfo::kVariableValueEdited, 120.0}}) {
        SCOPED_TRACE(c.flags);
        // The host's variable edit: its own command with a property info.
        undo->BeginStep();
        auto info = std::make_unique<PropertyCommandInfo>();
        info->AddProperty(L"w", c.flags);
        undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
        ASSERT_TRUE(undo->EndStep());
        VariableValues after;
        after.SetValue(&width, Value(0.020, mm));
        ui.m_values = after;

        bool designEdited = false, projectEdited = false;
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(VariableValues::CompareVariableValues(mgr->GetMainInstance()->GetVariableValues(), after), 0);
        ASSERT_NE(BodyOf(part), nullptr);
        EXPECT_NEAR(BodyOf(part)->GetVolume(), c.volume, 1e-6);
        EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
        EXPECT_FALSE(mgr->IsRegenerationNeeded(designEdited, projectEdited));

        // Back to the first values for the next case.
        ui.m_values = before;
        undo->BeginStep();
        auto back = std::make_unique<PropertyCommandInfo>();
        back->AddProperty(L"w", PropertyCommandInfo::kVariableValueEdited);
        undo->AddInfo(kDesignPropertyInfoKey, std::move(back));
        // Inside the host's command the manager sees the edit.
        EXPECT_TRUE(mgr->IsRegenerationNeeded(designEdited, projectEdited));
        EXPECT_TRUE(designEdited);
        EXPECT_FALSE(projectEdited);
        ASSERT_TRUE(undo->EndStep());
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_NEAR(BodyOf(part)->GetVolume(), 60.0, 1e-6);
    }
}

// The users of a changed variable are found from the instance's own values:
// no name space needs to be in force, neither for a direct regeneration nor
// on the road of undo and redo.
TEST_F(GeometryCoreTest, VariableChangesRegenerateWithoutANameSpace)
{
    const int mm = Units::kMillimeter;
    Variable h(L"h", Value(L"3mm", mm));
    VariableValues three;
    three.SetValue(&h, Value(L"3mm", mm));
    mgr->SetMainInstanceVariableValues(three);
    CPart* part = nullptr;
    {
        VariableNameSpace space;
        space.AddVariable(&h);
        undo->RunCommand(*mgr, [&] {
            CBoxParameters p = Box(*mgr, 0, 0, 0, 1, 1, 1);
            p.SetValues(Value(0.0, mm), Value(0.0, mm), Value(0.0, mm), Value(L"h", mm), Value(L"h", mm),
                        Value(0.001, mm));
            part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBox(p));
            return part != nullptr;
        });
    }
    ASSERT_NE(part, nullptr);
    ASSERT_NEAR(BodyOf(part)->GetVolume(), 9.0, 1e-9);
    ASSERT_EQ(VariableNameSpace::GetCurrent(), nullptr);

    VariableValues five;
    five.SetValue(&h, Value(L"5mm", mm));
    undo->RunCommand(*mgr, [&] {
        mgr->SetMainInstanceVariableValues(five);
        mgr->GetGeomOperationsManager()->RegenerateForVariableValues(mgr->GetMainInstance(), {L"h"}, true);
        return true;
    });
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 25.0, 1e-9);

    // The host's edit of the value, undone and redone.
    undo->BeginStep();
    auto info = std::make_unique<PropertyCommandInfo>();
    info->AddProperty(L"h", PropertyCommandInfo::kVariableValueEdited);
    undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
    ASSERT_TRUE(undo->EndStep());
    for (const auto& [values, volume] : {std::pair{&three, 9.0}, std::pair{&five, 25.0}}) {
        ui.m_values = *values;
        ASSERT_TRUE(volume == 9.0 ? undo->Undo(*mgr) : undo->Redo(*mgr));
        ASSERT_NE(BodyOf(part), nullptr);
        EXPECT_NEAR(BodyOf(part)->GetVolume(), volume, 1e-9);
    }
}

// A block of an older version is translated from the records its identities
// stored (the outside translators are not shipped); with the translation
// switched off it is regenerated from the stored data directly.
TEST_F(GeometryCoreTest, OldBlocksAreTranslatedFromTheirStoredRecords)
{
    ASSERT_NE(CreateBox(0, 0, 0, 10, 20, 30), nullptr);
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    io::CBlock* core = design.FindBlock(L"GeometryCore");
    ASSERT_NE(core, nullptr);

    AString program, folder, commandLine;
    ASSERT_TRUE(mgr->GetTranslatorCommand(1, program, folder, commandLine));
    EXPECT_EQ(program, L"Acis8Ranvoral.exe");
    EXPECT_EQ(folder, L"/Acis8Translator/");
    EXPECT_EQ(commandLine, L"Acis8Ranvoral");
    ASSERT_TRUE(mgr->GetTranslatorCommand(2, program, folder, commandLine));
    EXPECT_EQ(program, L"Acis14Ranvoral.exe");
    EXPECT_EQ(folder, L"/Acis14Translator/");

    const io::CBlock input = mgr->BuildTranslationInput(design, VariableValues());
    EXPECT_EQ(input.GetName(), L"TranslationInput");
    EXPECT_NE(input.FindBlock(L"VariableValues"), nullptr);
    EXPECT_NE(input.FindBlock(L"SolidraConfiguration"), nullptr);
    EXPECT_NE(input.FindBlock(L"GeometryCore"), nullptr);

    // Without "BlockVersionID" the block counts as version 1; with the
    // translation switched off it is regenerated directly. Both give the model.
    core->Remove(L"BlockVersionID");
    std::vector<std::wstring> log;
    TavSetDebugLevel(L"GeometryCore", 1);
    const TavDebugSink previous = TavSetDebugStream(
        [&log](const std::wstring& tag, int, const std::wstring& text) { log.push_back(tag + L": " + text); });
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        log.clear();
        AssertCapture asserts; // no utility functions for the translator's configuration
        CUndoStepRecorder otherUndo;
        auto* loaded = dynamic_cast<CGeometryManager*>(CreateGeometryManager(skip, 0));
        ASSERT_NE(loaded, nullptr);
        loaded->Initialize(&otherUndo, Units::kMillimeter, id::invalidID, &ui, &utilities);
        EXPECT_EQ(loaded->LoadGeometryCoreDefault(design, VariableValues()), io::kNoError);
        ASSERT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), 1u);
        const int id = loaded->GetGeomOperationsManager()->GetPartMap().begin()->first;
        ASSERT_NE(loaded->GetMainInstance()->GetPartBody(id), nullptr);
        EXPECT_NEAR(loaded->GetMainInstance()->GetPartBody(id)->GetVolume(), 6000.0, 1e-6);
        const bool translated = std::find(log.begin(), log.end(),
                                          L"GeometryCore: Translation from ACISv8 to ACISv14 is successful.\n") !=
                                log.end();
        EXPECT_EQ(translated, !skip);
        DestroyGeometryManager(loaded);
    }
    TavSetDebugStream(previous);
    TavSetDebugLevel(L"GeometryCore", 0);
}

TEST_F(GeometryCoreTest, TranslatorWithoutServiceValueRunsNothing)
{
    struct NoServiceUI : CTestGeometryUIManager {
        int GetServiceValue() override { return 0; }
    } noService;
    CUndoStepRecorder otherUndo;
    auto* other = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    ASSERT_NE(other, nullptr);
    other->Initialize(&otherUndo, Units::kMillimeter, id::invalidID, &noService, &utilities);
    AString program, folder, commandLine;
    EXPECT_FALSE(other->GetTranslatorCommand(1, program, folder, commandLine));
    EXPECT_TRUE(other->GetTranslatorCommand(2, program, folder, commandLine));
    DestroyGeometryManager(other);
}

// A body file named by a design must be a plain name inside the folder.
TEST(NativeGeometryFilesTest, BodyFileNamesMustBePlainNames)
{
    struct Case {
        const wchar_t* name;
        bool accepted;
    };
    const Case cases[] = {{L"Box1.sab", true}, {L"", false},         {L".", false},
                          {L"..", false},      {L"../x.sab", false}, {L"/etc/passwd", false},
                          {L"a/b.sab", false}, {L"a\\b.sab", false}, {L"C:x.sab", false}};
    for (const Case& c : cases) {
        AString path;
        EXPECT_EQ(NativeGeometryFiles::GetBodyFilePath(L"/design", c.name, path), c.accepted) << AString(c.name).ToUtf8();
        if (c.accepted)
            EXPECT_EQ(path, AString(L"/design/NativeGeometryFiles/") + c.name);
        else
            EXPECT_TRUE(path.empty());
    }
}

// Writing with a normal exchange empties the native body folder; a copy
// (method 0) keeps it.
TEST_F(GeometryCoreTest, WritingEmptiesTheNativeBodyFolderExceptForACopy)
{
    const std::filesystem::path dir = TestFolder();
    const std::filesystem::path files = dir / "NativeGeometryFiles";
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        std::filesystem::create_directories(files / "sub");
        { std::ofstream(files / "old.sab") << "x"; }
        io::CBlock design(L"Design");
        CDataExchangeContext context(method, AString::FromUtf8(dir.string()), AString());
        ASSERT_TRUE(mgr->WriteWithContext(design, context));
        EXPECT_TRUE(std::filesystem::exists(files));
        EXPECT_EQ(std::filesystem::is_empty(files), method != 0);
    }
}

// Bodies saved in one unit come back in the model's unit.
TEST_F(GeometryCoreTest, NativeBodiesRestoreIntoTheModelUnit)
{
    CPart* part = CreateBox(0, 0, 0, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    const AString file = AString::FromUtf8((TestFolder() / "bodies.sab").string());
    EXPECT_EQ(mgr->SaveNativeBodiesToFiles(file), 0);

    std::map<int, IBody*> bodies;
    ASSERT_EQ(mgr->RestoreNativeBodiesFromFiles(bodies, file), 1);
    ASSERT_EQ(bodies.count(part->GetID()), 1u);
    EXPECT_NEAR(bodies[part->GetID()]->GetVolume(), 6000.0, 1e-6);
    bodies[part->GetID()]->ReleaseBody();

    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return mgr->SetModelUnits(Units::kMeter, false); }));
    ASSERT_EQ(mgr->RestoreNativeBodiesFromFiles(bodies, file), 1);
    EXPECT_NEAR(bodies[part->GetID()]->GetVolume(), 6e-6, 1e-15);
    bodies[part->GetID()]->ReleaseBody();
}

// History display gives each new body store entry its polylines; a clone
// copies bodies, polylines and transforms, and its index refers to its own
// bodies, so it outlives what the source instance drops.
TEST_F(GeometryCoreTest, InstanceCloneHasItsOwnBodiesIndexAndPolylines)
{
    ui.m_visualizeHistory = 1;
    CPart* part = CreateBox(0, 0, 0, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    ui.m_visualizeHistory = 0;
    CPart* plain = CreateBox(50, 0, 0, 1, 1, 1);
    ASSERT_NE(plain, nullptr);
    CGeometryManagerInstance* main = mgr->GetMainInstance();
    const int opID = part->GetLastBodyOperation()->GetID();
    ASSERT_NE(main->GetPolylines(opID), nullptr);
    EXPECT_EQ(main->GetPolylines(opID)->GetCount(), 12); // planar faces: one polyline per edge
    EXPECT_EQ(main->GetPolylines(plain->GetLastBodyOperation()->GetID()), nullptr);

    std::unique_ptr<CGeometryManagerInstance> clone = main->Clone(false);
    EXPECT_FALSE(clone->IsMainInstance());
    IBody* copied = clone->GetPartBody(part->GetID());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, main->GetPartBody(part->GetID()));
    EXPECT_NEAR(copied->GetVolume(), 6000.0, 1e-6);
    EXPECT_EQ(FaceIDsOf(copied), FaceIDsOf(main->GetPartBody(part->GetID())));
    ASSERT_NE(clone->GetPolylines(opID), nullptr);
    EXPECT_EQ(clone->GetPolylines(opID)->GetCount(), 12);
    CTransf3D transform;
    EXPECT_TRUE(clone->GetCoordinateSystemTransformCopy(mgr->GetGlobalCoordinateSystemID(), transform));

    const int faceID = FaceIDsOf(copied).front();
    main->RemoveCachedObject(opID, false);
    EXPECT_EQ(main->GetPolylines(opID), nullptr);
    IEditableFace* face = clone->FindFace(faceID);
    IEditableFace* own = clone->FindFaceInBody(faceID, copied);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(face->IsSame(own));
    EXPECT_EQ(clone->GetBodyIDOfFace(faceID), part->GetID());
    face->Release();
    own->Release();
}
