// The design hub's services on a design made through the geometry core:
// model look-ups and grouping, queries by name, units and the working
// coordinate system (in an inch model too), face coordinate systems, the
// geometry UI manager's progress and the utility functions.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "solidra/PositionRecords.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraUtilityFunctions.h"
#include "solidrautils/EntityID.h"

using HubServicesTest = ShellTest;

namespace {
// A missing part or one without a body gives -1, so a failed look-up shows as a wrong number in
// the volume checks and not as a crash.
double Volume(IHistoryPart* part)
{
    IBody* body = part ? part->GetCurrentBody() : nullptr;
    return body ? body->GetVolume() : -1;
}

// The face of the part's body whose planar centre is nearest the point.
int FaceNear(CSolidraManager& hub, int partID, const CPos3D& point)
{
    // The caller passes a part that has a body, as the pointer is used directly. For the 40 x 30 x
    // 5 plate the point (20, 15, 5) is the top face's own centre, distance 0, while the bottom's
    // centre is 5 away.
    IBody* body = hub.GetBody(nullptr, partID);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // Stays invalid when no face answers with a centre.
    int best = id::invalidID;
    double bestDistance = 1e300;
    for (const FaceHandle& f : faces) {
        CPos3D c;
        // A face without a planar centre is passed over. The comparison is strict, so of two faces
        // equally near the first one listed is kept.
        if (f->GetCenter(c) && (c - point).Length() < bestDistance) {
            bestDistance = (c - point).Length();
            best = f->GetID();
        }
    }
    return best;
}
} // namespace

TEST_F(HubServicesTest, LooksUpPartsAndEntitiesOfTheModel)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    // The boxes leave a gap from x = 40 to x = 50: a point at x = 45 lies in neither body and one
    // at x = 55 only in Block.
    ASSERT_TRUE(MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(40), Mm(30), Mm(5)));
    ASSERT_TRUE(MakeBox(design, L"Block", Mm(50), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
    CSolidraManager& hub = HubOf(design);
    EXPECT_EQ(hub.GetPartCount(), 2);
    IHistoryPart* plate = hub.FindPartByName(L"Plate");
    ASSERT_TRUE(plate);
    EXPECT_EQ(hub.FindPartByName(L"plate"), nullptr) << "names compare exactly";
    EXPECT_TRUE(hub.EntityExists(CBodyEntityID(plate->GetID())));
    EXPECT_FALSE(hub.EntityExists(CBodyEntityID(99999)));

    const int top = FaceNear(hub, plate->GetID(), CPos3D(20, 15, 5));
    ASSERT_NE(top, id::invalidID);
    EXPECT_TRUE(hub.EntityExists(CFaceEntityID(top)));
    CPos3D centre;
    ASSERT_TRUE(hub.GetPlanarFaceCenter(top, centre));
    EXPECT_NEAR(centre.z(), 5, 1e-9);

    CNamePositionData onTop(nullptr);
    onTop.SetBodyName(L"Plate");
    onTop.GetPosition().SetPosition(Mm(20), Mm(15), Mm(5));
    EXPECT_EQ(hub.GetFaceIDAtPosition(onTop), top);
    // The position still lies on the plate's top face; only the name has changed, so the body name
    // alone makes the look-up fail.
    onTop.SetBodyName(L"Nothing");
    EXPECT_EQ(hub.GetFaceIDAtPosition(onTop), id::invalidID);
    std::vector<AString> names;
    CPositionData at;
    at.SetPosition(Mm(55), Mm(5), Mm(5));
    EXPECT_TRUE(hub.GetBodyNamesAtPosition(at, names));
    EXPECT_EQ(names, std::vector<AString>{L"Block"});
    // Cleared so that the check for an empty list tells of the second query alone.
    names.clear();
    at.SetPosition(Mm(45), Mm(5), Mm(5));
    EXPECT_FALSE(hub.GetBodyNamesAtPosition(at, names));
    EXPECT_TRUE(names.empty());

    // The selection of one planar face.
    CEntityIDList faces;
    // The selection takes entity lists, so the single face is wrapped in one.
    faces.AddFace(top);
    hub.GetDataManager()->AddEntitiesToSelection(faces, true);
    EXPECT_TRUE(hub.IsSinglePlanarFaceSelected());

    // Queries by name and index.
    EXPECT_EQ(hub.GetOperationIndex(L"Plate", L"CreateBox", 0), 0);
    // Plate was made by one box operation: asking with 0 finds it at index 0, asking with 1 finds
    // nothing and gives -1.
    EXPECT_EQ(hub.GetOperationIndex(L"Plate", L"CreateBox", 1), -1);
    AString name;
    EXPECT_TRUE(hub.GetPartNameByIndex(1, name));
    EXPECT_EQ(name, L"Block");
    // Indexes count from 0 in the order the parts were made, so with two parts 2 is the first one
    // out of range. That answers false and posts one message.
    EXPECT_FALSE(hub.GetPartNameByIndex(2, name));
    EXPECT_EQ(MessageCount(7, 159), 1);
    names.clear();
    // Both names hold a lower-case l. The answer comes in the order of making, Plate first,
    // whereas the sorting by body type further down puts Block first.
    hub.GetMatchingPartNames(L"*l*", names);
    EXPECT_EQ(names, (std::vector<AString>{L"Plate", L"Block"}));
    EXPECT_FALSE(hub.IsPartNameUnique(L"Plate"));
    // The taken name gets a number appended: Plate becomes Plate1.
    EXPECT_EQ(hub.GetUniquePartName(L"Plate"), L"Plate1");
    std::vector<int> solids, sheets, lines, others;
    hub.SortPartsByBodyType(solids, sheets, lines, others, {}, nullptr);
    EXPECT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids.front(), hub.FindPartByName(L"Block")->GetID()) << "in name order";
}

TEST_F(HubServicesTest, GroupsPartsAsTheHistoryTreeDoes)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    // CopperB is made before CopperA on purpose of the checks below: an answer in name order and
    // one in order of making then differ. The cubes all lie in the same place, which does not
    // matter as they are looked up by name.
    for (const wchar_t* n : {L"Bare", L"Air", L"CopperB", L"CopperA"})
        ASSERT_TRUE(MakeBox(design, n, Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraManager& hub = HubOf(design);
    CSolidraEditor& editor = EditorOf(design);
    editor.SetPartMaterialWithoutUndo(hub.FindPartByName(L"CopperB")->GetID(), L"copper");
    editor.SetPartMaterialWithoutUndo(hub.FindPartByName(L"CopperA")->GetID(), L"copper");
    // The flag is changed inside a command, on the part opened for editing. It is what moves Air
    // out of the material groups into the non-model one.
    ASSERT_TRUE(RunModelCommand(design, L"SetNonModel", [](CSolidraManager& h) {
        h.GetPartForEdit(h.FindPartByName(L"Air")->GetID())->SetFlags(1);
        return true;
    }));
    std::vector<std::vector<IHistoryPart*>> groups;
    hub.GetMaterialGroups(groups, {}, nullptr);
    // Three groups for four parts: first the part without a material, then the non-model part,
    // then the two copper parts together. Within the copper group the parts are in name order, so
    // CopperA comes first.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].front()->GetName(), L"Bare");
    EXPECT_EQ(groups[1].front()->GetName(), L"Air");
    ASSERT_EQ(groups[2].size(), 2u);
    EXPECT_EQ(groups[2][0]->GetName(), L"CopperA");
    std::vector<AString> names;
    // The group is chosen by its title, and the case of the letters does not count: "solids" and
    // "COPPER" both match. A part can be in several groups, as Air is found under the solids and
    // under "Non Model".
    hub.BuildHistoryTreeGroups(names, L"solids");
    EXPECT_EQ(names.size(), 4u) << "a non-model solid is a solid";
    names.clear();
    hub.BuildHistoryTreeGroups(names, L"Non Model");
    EXPECT_EQ(names, std::vector<AString>{L"Air"});
    names.clear();
    hub.BuildHistoryTreeGroups(names, L"COPPER");
    // Here the names come in the order the parts were made, unlike in the material groups above.
    EXPECT_EQ(names, (std::vector<AString>{L"CopperB", L"CopperA"}));
    EXPECT_EQ(hub.GetPartGroupName(*hub.FindPartByName(L"Bare")), L"Not Assigned");
}

TEST_F(HubServicesTest, TheWorkingCoordinateSystemAndLengthsOfAnInchModel)
{
    CDesign* design = NewDesign(L"InchDesign", Units::kInch);
    ASSERT_TRUE(design);
    CSolidraManager& hub = HubOf(design);
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kInch);
    // A length is a plain number in model units: 25.4 mm is 1 in an inch model.
    EXPECT_NEAR(hub.ValueToLength(Value(L"25.4mm", Units::kMillimeter)), 1.0, 1e-12);
    const Value two = hub.LengthToValue(2);
    EXPECT_EQ(two.GetUnits(), Units::kInch);
    // A Value holds metres whatever its units are, so 2 inches is 2 * 0.0254 = 0.0508.
    EXPECT_NEAR(two.GetValue(), 0.0508, 1e-15);
    const double tolerance = hub.GetGeometryManager()->GetModelingTolerance();
    // The limit itself is not snapped: a number of exactly the tolerance is kept, one of half its
    // size becomes 0, whatever its sign.
    EXPECT_EQ(hub.SnapToZero(tolerance), tolerance);
    EXPECT_EQ(hub.SnapToZero(-0.5 * tolerance), 0.0);

    const int global = hub.GetWorkingCS();
    EXPECT_FALSE(hub.SetWorkingCS(global, true, false)) << "already the working one";
    EXPECT_FALSE(hub.SetWorkingCS(123456, true, false)) << "no such system";
    // The system sits at (1, 2, 0) with its X axis along global Y and its Y axis along global -X,
    // a quarter turn about Z. Swapped axes or a wrong sign would therefore show in the coordinates
    // below.
    ICoordinateSystem* turned = MakeRelativeCS(design, CPos3D(1, 2, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    ASSERT_TRUE(turned);
    // Counted after the system is made, so that only the switch to it is measured.
    const size_t steps = design->GetExecutor().GetUndoCount();
    // As a command: true once it ran and the system is the working one.
    EXPECT_TRUE(hub.SetWorkingCS(turned->GetID(), true, false));
    EXPECT_EQ(hub.GetWorkingCS(), turned->GetID());
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps) << "no undo step";
    // Although it leaves no undo step, the switch is recorded in the script, under the system's
    // name and not its ID.
    EXPECT_EQ(design->GetExecutor().GetScriptLines().back(),
              L"oEditor.SetWCS([\"NAME:SetWCS Parameter\", \"Working Coordinate System:=\", \"" + turned->GetName() +
                  L"\"])");

    const CPos3D p(3, 5, 7);
    // p - origin is (2, 3, 7). Along the system's X axis that is 3, along its Y axis -2, and Z is
    // unchanged at 7.
    const CPos3D local = hub.GlobalToWorkingCS(p);
    EXPECT_NEAR(local.x(), 3, 1e-12);  // (p - origin) . (0, 1, 0)
    EXPECT_NEAR(local.y(), -2, 1e-12); // (p - origin) . (-1, 0, 0)
    EXPECT_NEAR(local.z(), 7, 1e-12);
    const CPos3D back = hub.WorkingCSToGlobal(local);
    EXPECT_NEAR((back - p).Length(), 0, 1e-12);
    // Z is the cross product of the two given axes: (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
    EXPECT_NEAR(hub.GetWorkingCSZAxis().z(), 1, 1e-12);
    EXPECT_NEAR(hub.GetWorkingCSYAxis().x(), -1, 1e-12);
    EXPECT_NEAR(hub.GetWorkingCSOrigin().y(), 2, 1e-12);
    // A coordinate within the tolerance of zero comes back as the origin's.
    EXPECT_EQ(hub.WorkingCSToGlobal(CPos3D(0.1 * tolerance, 0, 0)).x(), 1.0);
}

TEST_F(HubServicesTest, ModelUnitsChangeAsACommandUndoneByAnInjectedEvent)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter));
    // The base is checked when the command runs: the variable is in scope then.
    ASSERT_TRUE(MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Value(L"h", Units::kMillimeter), Mm(10), Mm(10)));
    CSolidraManager& hub = HubOf(design);
    // With h = 3 the plate is 3 x 10 x 10 = 300 cubic millimetres.
    EXPECT_NEAR(Volume(hub.FindPartByName(L"Plate")), 300, 1e-6);

    // An angle unit is no length unit: the call posts one message and leaves the model in
    // millimetres.
    hub.SetModelUnits(L"deg", false);
    EXPECT_EQ(MessageCount(7, 16), 1);
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kMillimeter);
    hub.SetModelUnits(L"in", false);
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kInch);
    // Without rescaling the plate keeps its real size and only the numbers change: 300 / 25.4^3 is
    // about 0.0183 cubic inches.
    EXPECT_NEAR(Volume(hub.FindPartByName(L"Plate")), 300 / std::pow(25.4, 3), 1e-9) << "sizes kept";
    EXPECT_EQ(design->GetExecutor().GetScriptLines().back(),
              L"oEditor.SetModelUnits([\"NAME:Units Parameter\", \"Units:=\", \"in\", \"Rescale:=\", False])");

    // Undo is posted to the desktop and run by the pump, so it takes the path of a desktop command
    // and not that of a direct call on the design. The checks have to come after the pump.
    Desktop().PostCommand(kDesktopUndoCommand);
    Desktop().Pump();
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kMillimeter);
    EXPECT_NEAR(Volume(hub.FindPartByName(L"Plate")), 300, 1e-6);
    Desktop().PostCommand(kDesktopRedoCommand);
    Desktop().Pump();
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kInch);

    // A variable with units re-evaluates the model, and undo takes it back.
    design->SetVariable(L"h", Value(L"6mm", Units::kMillimeter));
    // 6 x 10 x 10 = 600 cubic millimetres, read in cubic inches since the redo has put the model
    // back into inches.
    EXPECT_NEAR(Volume(hub.FindPartByName(L"Plate")), 600 / std::pow(25.4, 3), 1e-9);
    // The change of the variable is the latest undo step, so this takes back h alone: the volume
    // returns to that of 300 cubic millimetres, still in inches.
    EXPECT_TRUE(design->Undo());
    EXPECT_NEAR(Volume(hub.FindPartByName(L"Plate")), 300 / std::pow(25.4, 3), 1e-9);
    VariableValues values;
    EXPECT_TRUE(hub.GetUIManager()->GetVariableValues(values));
    ASSERT_TRUE(values.FindValue(L"h"));
    // The variable gets its text back as it was entered, not a number converted into the model's
    // inches.
    EXPECT_EQ(values.FindValue(L"h")->GetValueText(), L"3mm");
}

TEST_F(HubServicesTest, AFaceCoordinateSystemIsFoundOrMadeOnTheSelectedFace)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    IPart* box = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(40), Mm(30), Mm(5));
    ASSERT_TRUE(box);
    CSolidraManager& hub = HubOf(design);
    const int top = FaceNear(hub, box->GetID(), CPos3D(20, 15, 5));
    CEntityIDList faces;
    faces.AddFace(top);
    // The call below takes its face from the selection, so the face must be selected first.
    hub.GetDataManager()->AddEntitiesToSelection(faces, true);
    int cs = 0;
    // True tells that a system was made. The new system also becomes the working one.
    EXPECT_TRUE(hub.GetOrCreateFaceCS(cs));
    ASSERT_NE(cs, id::invalidID);
    EXPECT_EQ(hub.GetWorkingCS(), cs);
    EXPECT_NEAR(hub.GetWorkingCSOrigin().z(), 5, 1e-9) << "at the face's centre";
    std::vector<int> onFace;
    hub.GetFaceCoordinateSystems(top, onFace);
    EXPECT_EQ(onFace, std::vector<int>{cs});
    int again = 0;
    // False does not mean failure: the face already has a system, nothing is made, and its ID is
    // still handed out. A caller has to read the ID and not only the answer.
    EXPECT_FALSE(hub.GetOrCreateFaceCS(again));
    EXPECT_EQ(again, cs);
    // With one system on the face there is nothing to choose between.
    EXPECT_FALSE(hub.NeedsFaceCSChoice());
}

TEST_F(HubServicesTest, ProgressMonitorsDoNotNest)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    CGeometryUIManager& ui = *HubOf(design).GetUIManager();
    CProgressMonitor* first = ui.BeginOperation(L"CreateBox", false);
    EXPECT_EQ(ui.GetProgressMonitor(), first);
    EXPECT_EQ(Desktop().GetProgressWindow().GetOpenMonitors().size(), 1u);
    // The first monitor is given progress, texts and an abort request, so that anything carried
    // over into the second one would show.
    first->SetProgress(40);
    first->SetMajorMessage(L"Update UI data");
    first->SetMinorMessage(AString(L"Updating Parts..."));
    Desktop().GetProgressWindow().RequestAbort();
    EXPECT_TRUE(first->CheckForAbort());
    // The capture has to stand before the second operation begins, because that call raises the
    // assertion while the first monitor is still open.
    AssertCapture capture;
    CProgressMonitor* second = ui.BeginOperation(L"CreateCylinder", true);
    EXPECT_TRUE(capture.Contains("m_pProgressMonitor == NULL"));
    EXPECT_EQ(ui.GetProgressMonitor(), second);
    EXPECT_TRUE(second->GetRefreshEventsFilter());
    ASSERT_EQ(Desktop().GetProgressWindow().GetOpenMonitors().size(), 1u) << "the earlier monitor is closed";
    EXPECT_EQ(Desktop().GetProgressWindow().GetOpenMonitors()[0].monitor->GetTitle(), L"CreateCylinder");
    // The next operation's monitor starts afresh, whatever the earlier one was told.
    EXPECT_EQ(second->GetProgress(), 0);
    EXPECT_TRUE(second->GetMajorMessage().empty());
    EXPECT_TRUE(second->GetMinorMessage().empty());
    // Read before the next line, as asking for an abort is itself counted as a poll.
    EXPECT_EQ(second->GetPollCount(), 0);
    // The abort request belonged to the first operation and must not stop this one.
    EXPECT_FALSE(second->CheckForAbort());
    ui.EndOperation();
    // Only one monitor was left open, so this call finds none to close and changes nothing.
    ui.EndOperation();
    EXPECT_EQ(ui.GetProgressMonitor(), nullptr);
    EXPECT_TRUE(Desktop().GetProgressWindow().GetOpenMonitors().empty());
    // A monitor can also be made without naming an operation: it then has no refresh filter and
    // bears the product's title. It opens in the progress window like the others and is closed by
    // the same call.
    EXPECT_FALSE(ui.CreateProgressMonitor()->GetRefreshEventsFilter());
    EXPECT_EQ(Desktop().GetProgressWindow().GetOpenMonitors()[0].monitor->GetTitle(), L"Solidra");
    ui.EndOperation();
    EXPECT_FALSE(ui.IsMode1());
    EXPECT_EQ(ui.GetServiceValue(), 8);
    design->SetService(kKernelTranslatorService, L"", 9);
    // The value follows the design's service setting at the time of the call, not the one in force
    // when the UI manager was made.
    EXPECT_EQ(ui.GetServiceValue(), 9);
    AString project, name;
    EXPECT_TRUE(ui.GetProjectAndDesignNames(project, name));
    EXPECT_EQ(project + L"/" + name, L"Project1/Design1");
}

TEST_F(HubServicesTest, UtilityFunctionsAnswerTheDesktopsFoldersAndRunPrograms)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    // The geometry core hands out its general interface. The cast proves that the hub has put
    // Solidra's own functions behind it; otherwise the pointer is null and the test stops here.
    auto* utilities = dynamic_cast<CSolidraUtilityFunctions*>(HubOf(design).GetGeometryManager()->GetUtilityFunctions());
    ASSERT_TRUE(utilities);
    EXPECT_EQ(utilities->GetTempDir(), Desktop().GetTempDir());
    EXPECT_EQ(utilities->GetPersonalLibraryDir(), Desktop().GetPersonalLibraryDir());
    EXPECT_EQ(utilities->GetEngineSubDir(), L"/engine");

    const std::filesystem::path install(Desktop().GetInstallationDir().ToUtf8());
    std::filesystem::create_directories(install / "tools");
    const auto script = [&](const char* name, const char* body) {
        const auto path = install / "tools" / name;
        // The temporary stream is closed at the end of this statement. The script must be fully
        // written and closed before it is run, since Linux does not execute a file that is open
        // for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // Without the execute right the script could not be started.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    };
    script("ok", "exit 0");
    script("three", "exit 3");
    script("slow", "sleep 30");
    ExternalProgramResult result;
    // The script is called "ok": the .exe ending of the asked name is dropped to find it.
    EXPECT_TRUE(utilities->RunExternalProgram(L"ok.exe", L"/tools", {}, nullptr, &result));
    // A program that runs but ends with a code other than 0 counts as failed, and the code is
    // handed back in the result.
    EXPECT_FALSE(utilities->RunExternalProgram(L"three", L"/tools", {}, nullptr, &result));
    EXPECT_EQ(result.exitCode, 3);
    // An abort asked on the second poll stops the program.
    struct StopOnSecondPoll : CProgressMonitor {
        // The base class is asked first because its call counts the poll. The first poll therefore
        // sees 1 and lets the program run on, the second sees 2 and stops it.
        bool CheckForAbort() override { return CProgressMonitor::CheckForAbort() || GetPollCount() >= 2; }
    } monitor;
    EXPECT_FALSE(utilities->RunExternalProgram(L"slow", L"/tools", {}, &monitor, &result));
    EXPECT_TRUE(result.aborted);
    // Exactly 2: after the abort no further poll is made.
    EXPECT_EQ(monitor.GetPollCount(), 2);
    // A program name cannot leave the installation folder.
    EXPECT_FALSE(utilities->RunExternalProgram(L"../tools/ok", L"/tools", {}, nullptr, &result));
    EXPECT_FALSE(result.started);

    const AString source = AString::FromUtf8((install / "tools" / "ok").string());
    const AString copy = AString::FromUtf8((install / "copy").string());
    // The last argument allows an existing target to be replaced. The first copy needs no such
    // leave, the second is refused for lack of it.
    EXPECT_TRUE(utilities->CopyFile(source, copy, false));
    EXPECT_FALSE(utilities->CopyFile(source, copy, false)) << "the copy exists";
    EXPECT_TRUE(utilities->CopyFile(source, copy, true));
}
