// The material, history, validation-settings and version-upgrade commands
// run by name through the design's scripting object on the real kernel,
// sized by length variables (h = 3mm): what each tells the user, what it
// refuses, and that its one undo step restores the stored design.
#include <functional>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geomkernel/OperationParameter.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/CommandInfo.h"
#include "solidra/MaterialHistoryCommands.h"
#include "solidra/SolidraCommand.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/ValidationUpgradeCommands.h"

using namespace scripttest;

namespace modelcmdtest {
constexpr int kCatalog = 7;
constexpr int kSolveInsideOn = 247;
constexpr int kSolveInsideOff = 251;

VARIANT Material(const wchar_t* material, bool solveInside)
{
    return Block(L"Attributes", {{L"MaterialValue", S(material)}, {L"SolveInside", B(solveInside)}});
}

VARIANT Named(const std::wstring& names)
{
    return Block(L"Selections", {{L"Selections", S(names)}});
}

// "Parameters" naming operations of parts by their positions in the histories.
VARIANT PartOperations(const std::vector<std::pair<std::wstring, std::vector<int>>>& parts)
{
    io::CBlock block(L"Parameters");
    io::CBlock& list = block.AddBlock(L"PartOperations");
    for (const auto& [name, indices] : parts) {
        io::CBlock_func& f = list.AddBlock(name).AddFunction(L"OperationIndices");
        for (int n : indices)
            f.AddUnnamed(n);
    }
    return ScriptArgToVariant(ScriptArgInfo(block));
}

// A host command whose work is given: it stands for the host's own
// commands (a material edit, a delete from the host's tree) that the hub
// joins.
class HostCommand : public CSolidraCommandBase {
public:
    HostCommand(CSolidraManager& hub, std::function<bool(TarvexCommand&)> work)
        : CSolidraCommandBase(&hub, MakeCommandContext(&hub), false), m_work(std::move(work))
    {
    }
    bool DoIt() override { return m_work(*this); }
    AString GetScriptCommand() const override { return L"HostCommand"; }

private:
    std::function<bool(TarvexCommand&)> m_work;
};

// Solve inside is the default of copper and pec, not of vacuum.
class MetalsInside : public ISolveInsideAdvisor {
public:
    bool GetDefaultSolveInside(const AString& material) override { return material != L"vacuum"; }
    bool CheckSolveInside(const AString& material, bool solveInside, IDesign*) override
    {
        return solveInside == GetDefaultSolveInside(material);
    }
};

class ModelLevelCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        ASSERT_FALSE(HasFatalFailure());
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
    CSolidraManager& Hub() { return HubOf(m_design); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    std::string Stored() { return StoredDesign(m_design); }
    void Box(const wchar_t* name, const wchar_t* x)
    {
        CallResult r = Call(m_object, L"CreateBox",
                            {CreateBoxParameters(x, L"0mm", L"0mm", L"h", L"2*h", L"h"), NewPartAttributes(name, L"\"vacuum\"")});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    }
    void Sheet(const wchar_t* name, const wchar_t* y)
    {
        CallResult r = Call(m_object, L"CreateRectangle",
                            {Block(L"RectangleParameters", {{L"IsCovered", B(true)},
                                                            {L"XStart", S(L"0mm")},
                                                            {L"YStart", S(y)},
                                                            {L"ZStart", S(L"0mm")},
                                                            {L"Width", S(L"h")},
                                                            {L"Height", S(L"h")},
                                                            {L"WhichAxis", S(L"Z")}}),
                             NewPartAttributes(name, L"\"vacuum\"")});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    }
    // Runs the method; a success must be one undo step and one script line.
    CallResult Run(const wchar_t* method, std::vector<VARIANT> arguments)
    {
        const size_t undo = Executor().GetUndoCount();
        const size_t lines = Executor().GetScriptLines().size();
        CallResult r = Call(m_object, method, std::move(arguments));
        const size_t ran = r.hr == S_OK ? 1 : 0;
        EXPECT_EQ(Executor().GetUndoCount(), undo + ran);
        EXPECT_EQ(Executor().GetScriptLines().size(), lines + ran);
        return r;
    }
    IHistoryPart* Part(const wchar_t* name) { return Hub().FindPartByName(name); }
    ValidationOptions Options()
    {
        ValidationOptions options;
        return Hub().GetGeometryManager()->GetValidationOptions(options);
    }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};
} // namespace modelcmdtest

using modelcmdtest::ModelLevelCommandsTest;

// A solve-inside change is told once per part that changed, naming it; a
// material the project does not have is refused before anything changes.
TEST_F(ModelLevelCommandsTest, AssigningAMaterialTellsEachSolveInsideChange)
{
    using namespace modelcmdtest;
    Box(L"A", L"0mm");
    Box(L"B", L"2*h");
    Box(L"C", L"4*h");
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const wchar_t* parts;
        const wchar_t* material;
        bool solveInside;
        int on, off;
    };
    for (const Case& c : {Case{L"C", L"\"copper\"", true, 1, 0}, Case{L"A,B,C", L"\"pec\"", false, 0, 1},
                          Case{L"A,B", L"\"vacuum\"", false, 0, 0}}) {
        SCOPED_TRACE(AString(c.parts).ToUtf8());
        const int on = MessageCount(kCatalog, kSolveInsideOn);
        const int off = MessageCount(kCatalog, kSolveInsideOff);
        const std::string before = Stored();
        CallResult r = Run(L"AssignMaterial", {Named(c.parts), Material(c.material, c.solveInside)});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_EQ(MessageCount(kCatalog, kSolveInsideOn) - on, c.on);
        EXPECT_EQ(MessageCount(kCatalog, kSolveInsideOff) - off, c.off);
        for (const AString& name : CGeometryData::SplitNameList(c.parts))
            EXPECT_EQ(Part(name.c_str())->GetMaterialName(), AString(c.material).substr(1, wcslen(c.material) - 2));
        const std::string after = Stored();
        ASSERT_TRUE(Executor().Undo());
        EXPECT_TRUE(Stored() == before) << "undo restores the stored design";
        ASSERT_TRUE(Executor().Redo());
        EXPECT_TRUE(Stored() == after);
    }
    const std::string before = Stored();
    EXPECT_EQ(Run(L"AssignMaterial", {Named(L"A"), Material(L"\"unobtainium\"", false)}).code, kScriptBadArguments);
    EXPECT_EQ(Run(L"AssignMaterial", {Named(L"Nobody"), Material(L"\"pec\"", false)}).code, kScriptBadArguments);
    EXPECT_TRUE(Stored() == before);
}

// A solid cannot be given a history of its own: beside a sheet it is left
// as it was and the sheet's new part is selected; alone it fails the
// command, and nothing changes.
TEST_F(ModelLevelCommandsTest, GeneratingHistoryRebuildsWhatItCanAndFailsOnNothing)
{
    using namespace modelcmdtest;
    Box(L"Solid", L"0mm");
    Sheet(L"Plate", L"3*h");
    ASSERT_FALSE(HasFatalFailure());
    const int solidID = Part(L"Solid")->GetID();
    const int plateID = Part(L"Plate")->GetID();

    const std::string before = Stored();
    EXPECT_EQ(Run(L"GenerateHistory", {Named(L"Solid")}).code, kScriptCommandFailed);
    EXPECT_TRUE(Stored() == before);

    CallResult r = Run(L"GenerateHistory", {Named(L"Solid,Plate")});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    ASSERT_TRUE(Part(L"Solid"));
    EXPECT_EQ(Part(L"Solid")->GetID(), solidID) << "the solid is left as it was";
    ASSERT_TRUE(Part(L"Plate"));
    EXPECT_NE(Part(L"Plate")->GetID(), plateID) << "the sheet is a new part";
    const int newPlateID = Part(L"Plate")->GetID();
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
    // Redo gives back the selection the command recorded: the new part alone.
    ASSERT_TRUE(Executor().Redo());
    EXPECT_EQ(Hub().GetDataManager()->m_SelectedParts, std::vector<int>{newPlateID});
}

// A block recorded without "UseCurrentCS" builds relative to the global
// coordinate system; the flag survives the command's clone.
TEST_F(ModelLevelCommandsTest, AGenerateHistoryBlockWithoutTheFlagUsesTheGlobalSystem)
{
    using namespace modelcmdtest;
    for (bool given : {false, true}) {
        CGenerateHistoryData data(&Hub());
        io::CBlock block(L"Selections");
        block.Add(L"Selections", AString());
        if (given)
            block.Add(L"UseCurrentCS", true);
        ASSERT_EQ(data.DoDataExchange(block, true), io::kNoError);
        EXPECT_EQ(data.GetUseCurrentCS(), given);
        EXPECT_EQ(static_cast<CGenerateHistoryData&>(*data.Clone()).GetUseCurrentCS(), given);
    }
}

TEST_F(ModelLevelCommandsTest, ValidationSettingsAreOneUndoStepEvenWhenUnchanged)
{
    using namespace modelcmdtest;
    ASSERT_EQ(Options(), ValidationOptions(2, false));
    // Without "IgnoreUnclassifiedObjects" the record's own flag (false) stays.
    for (int round = 0; round < 2; ++round) {
        CallResult r = Run(L"SetModelValidationSettings",
                           {Block(L"Validation Options", {{L"EntityCheckLevel", S(L"Basic")}})});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_EQ(Options(), ValidationOptions(1, false));
    }
    ASSERT_EQ(Run(L"SetModelValidationSettings", {Block(L"Validation Options",
                                                        {{L"EntityCheckLevel", S(L"Comprehensive")},
                                                         {L"IgnoreUnclassifiedObjects", B(true)}})})
                  .hr,
              S_OK);
    EXPECT_EQ(Options(), ValidationOptions(3, true));
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(Options(), ValidationOptions(1, false));
    ASSERT_TRUE(Executor().Undo());
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(Options(), ValidationOptions(2, false));
    EXPECT_EQ(Run(L"SetModelValidationSettings", {Block(L"Validation Options", {{L"EntityCheckLevel", S(L"Loose")}})})
                  .code,
              kScriptBadArguments)
        << "a level that is not one of the four";
}

// Only the listed operations of another kernel version take the current
// one; undo gives them their old one back.
TEST_F(ModelLevelCommandsTest, UpgradeVersionTouchesOnlyListedOperationsOfAnotherVersion)
{
    using namespace modelcmdtest;
    Box(L"Base", L"0mm");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Call(m_object, L"Move",
                   {Block(L"Selections", {{L"Selections", S(L"Base")}, {L"NewPartsModelFlag", S(L"Model")}}),
                    Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"h")},
                                                   {L"TranslateVectorY", S(L"0mm")},
                                                   {L"TranslateVectorZ", S(L"0mm")}})})
                  .hr,
              S_OK);
    const auto operation = [&](int n) {
        auto at = Part(L"Base")->GetOperationList().begin();
        std::advance(at, n);
        return (*at)->GetParameterRecord();
    };
    ASSERT_EQ(Part(L"Base")->GetOperationList().size(), 2u);

    std::string before = Stored();
    ASSERT_EQ(Run(L"UpgradeVersion", {PartOperations({{L"Base", {0, 1}}})}).hr, S_OK);
    EXPECT_TRUE(Stored() == before) << "all current: nothing changes";

    // A design stored by another kernel carries another version.
    const int current = operation(1)->GetKernelVersion();
    const int other = current + 1;
    operation(1)->SetKernelVersion(other);
    before = Stored();
    ASSERT_EQ(Run(L"UpgradeVersion", {PartOperations({{L"Base", {0, 1, 7}}})}).hr, S_OK);
    EXPECT_EQ(operation(1)->GetKernelVersion(), current);
    EXPECT_TRUE(operation(0)->IsKernelVersionCurrent());
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(operation(1)->GetKernelVersion(), other);
    EXPECT_TRUE(Stored() == before);

    // Indices that name nothing still list the part; a part that is not there lists nothing.
    EXPECT_EQ(Run(L"UpgradeVersion", {PartOperations({{L"Base", {9, -1}}})}).hr, S_OK);
    EXPECT_EQ(Run(L"UpgradeVersion", {PartOperations({{L"Ghost", {0}}})}).code, kScriptBadArguments);
}

TEST_F(ModelLevelCommandsTest, TheHubSetsValidationOptionsAsOneCommand)
{
    using namespace modelcmdtest;
    const size_t undo = Executor().GetUndoCount();
    ASSERT_TRUE(Hub().SetValidationOptions(ValidationOptions(0, true)));
    EXPECT_EQ(Options(), ValidationOptions(0, true));
    EXPECT_EQ(Executor().GetUndoCount(), undo + 1);
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(Options(), ValidationOptions(2, false));
}

// The host's delete joins the hub's deletions to its own undo step; IDs
// that name nothing are passed over.
TEST_F(ModelLevelCommandsTest, PartsAndSystemsAreDeletedInsideTheHostCommand)
{
    using namespace modelcmdtest;
    Box(L"A", L"0mm");
    Box(L"B", L"2*h");
    ASSERT_FALSE(HasFatalFailure());
    ICoordinateSystem* cs = MakeRelativeCS(m_design, CPos3D(1, 0, 0), CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(cs);
    const int csID = cs->GetID();
    const int a = Part(L"A")->GetID();
    const std::string before = Stored();
    bool deleted = false;
    ASSERT_TRUE(m_design->ExecuteCommand(new HostCommand(Hub(), [&](TarvexCommand& command) {
        deleted = Hub().DeletePartsAndCoordinateSystems({a, 9999}, {csID}, command);
        return true;
    })));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(Part(L"A"));
    EXPECT_TRUE(Part(L"B"));
    EXPECT_FALSE(Hub().GetGeometryManager()->GetGeomOperationsManager()->GetCoordinateSystem(csID));
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
}

// After a host command that changed materials (info of kinds 25 and 22:
// the kind-25 messages), every model part whose flag does not suit its
// material takes the material's default, inside that command's undo step.
TEST_F(ModelLevelCommandsTest, AMaterialCommandOfTheHostPutsSolveInsideRight)
{
    using namespace modelcmdtest;
    Box(L"Wrong", L"0mm");
    Box(L"Right", L"2*h");
    ASSERT_FALSE(HasFatalFailure());
    // Both copper; only "Right" solves inside.
    ASSERT_EQ(Run(L"AssignMaterial", {Named(L"Wrong,Right"), Material(L"\"copper\"", false)}).hr, S_OK);
    ASSERT_EQ(Run(L"AssignMaterial", {Named(L"Right"), Material(L"\"copper\"", true)}).hr, S_OK);
    MetalsInside advisor;
    Hub().SetMaterialServices(Hub().GetMaterialFilter(), &advisor);
    const std::string before = Stored();
    const int on25 = MessageCount(kCatalog, 248);
    const int on22 = MessageCount(kCatalog, 249);
    ASSERT_TRUE(m_design->ExecuteCommand(new HostCommand(Hub(), [&](TarvexCommand& command) {
        command.AddInfo(22, std::make_unique<TarvexCommandInfo>());
        command.AddInfo(25, std::make_unique<TarvexCommandInfo>());
        return Hub().OnDesignUpdate(command);
    })));
    EXPECT_TRUE(Part(L"Wrong")->GetSolveInside());
    EXPECT_EQ(MessageCount(kCatalog, 248), on25 + 1);
    EXPECT_EQ(MessageCount(kCatalog, 249), on22);
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
    Hub().SetMaterialServices(Hub().GetMaterialFilter(), nullptr);
}

// The editor's update after a host command runs the same check: a host
// command that only says it changed materials gets the flags put right.
TEST_F(ModelLevelCommandsTest, TheEditorsUpdateChecksSolveInsideAfterAHostCommand)
{
    using namespace modelcmdtest;
    Box(L"Wrong", L"0mm");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Run(L"AssignMaterial", {Named(L"Wrong"), Material(L"\"copper\"", false)}).hr, S_OK);
    MetalsInside advisor;
    Hub().SetMaterialServices(Hub().GetMaterialFilter(), &advisor);
    const std::string before = Stored();
    const int on25 = MessageCount(kCatalog, 248);
    ASSERT_TRUE(m_design->ExecuteCommand(new HostCommand(Hub(), [&](TarvexCommand& command) {
        command.AddInfo(25, std::make_unique<TarvexCommandInfo>());
        return true;
    })));
    EXPECT_TRUE(Part(L"Wrong")->GetSolveInside());
    EXPECT_EQ(MessageCount(kCatalog, 248), on25 + 1);
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
    EXPECT_FALSE(Part(L"Wrong")->GetSolveInside());
    Hub().SetMaterialServices(Hub().GetMaterialFilter(), nullptr);
}
