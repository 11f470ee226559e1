// The "Import" command through the scripting object and the hub's entry, on
// the real kernel with the exchange files of the OpenCASCADE sample data:
// one part per body with the volumes the kernel reads from the file itself,
// scaled into an inch model; one undo step that undo takes back and redo
// gives again; damaged files answer 514 and change nothing.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <filesystem>
#include <fstream>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Files.h"
#include "solidra/SolidraComInterface.h"

using namespace scripttest;
namespace fs = std::filesystem;

namespace {
// The sample data must be installed here; without it the tests fail, they are not skipped.
const fs::path kOcctSamples = "/usr/share/opencascade/data";

// The import's options as a script gives them.
struct ImportOptions {
    // The tests fill these by position, as in {true, 0, 0, true} for check, heal, stitch and free
    // surfaces, so a new option belongs at the end. The defaults also stand for what the command
    // assumes when the last two are left out.
    bool check = true;
    int heal = 0;
    double stitch = 0.001;
    bool freeSurfaces = false;
};

// Each test starts with a millimetre design that already holds one part, and with the scripting
// object of that design's editor. Imports are thus always made next to something that must survive
// them and their undo.
class ImportCommandTest : public ShellTest {
public:
    // What the bodies are: kind, faces, volume and area, in a fixed order.
    struct Body {
        int kind, faces;
        double volume, area;
        // The kernel and the design may list the same bodies in different orders. Sorting both
        // lists this way lets them be compared pair by pair, with the exact integers deciding
        // before the computed volume and area.
        bool operator<(const Body& o) const
        {
            return std::tie(kind, faces, volume, area) < std::tie(o.kind, o.faces, o.volume, o.area);
        }
    };

protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = Open(L"Design1", Units::kMillimeter, m_object);
        ASSERT_TRUE(m_design);
        ASSERT_TRUE(MakeBox(m_design, L"Cube", Mm(-50), Mm(-50), Mm(-50), Mm(2), Mm(2), Mm(2)));
    }
    void TearDown() override
    {
        // Released before the base fixture's own tear-down, since the objects were made by the
        // editors of its designs.
        for (IDispatch* object : m_objects)
            object->Release();
        ShellTest::TearDown();
    }
    // Null is returned when either the design or its scripting object cannot be made, so one
    // assertion in the caller covers both. The object stays owned by the fixture, which releases
    // it once; callers must not release it.
    CDesign* Open(const AString& name, int units, IDispatch*& object)
    {
        CDesign* design = NewDesign(name, units);
        object = design ? EditorOf(design).CreateScriptingObject(nullptr) : nullptr;
        if (!object)
            return nullptr;
        m_objects.push_back(object);
        return design;
    }
    // The same file type is sent for STEP and IGES files, so the command has to tell them apart by
    // itself.
    static CallResult Import(IDispatch* object, const AString& file, const ImportOptions& o = ImportOptions())
    {
        return Call(object, L"Import",
                    {Block(L"NativeBodyParameters", {{L"HealOption", I(o.heal)},
                                                     {L"CheckModel", B(o.check)},
                                                     {L"Options", S(L"")},
                                                     {L"FileType", S(L"UnRecognized")},
                                                     {L"MaxStitchTol", D(o.stitch)},
                                                     {L"ImportFreeSurfaces", B(o.freeSurfaces)},
                                                     {L"SourceFile", S(std::wstring(file.begin(), file.end()))}})});
    }
    static Body Describe(const IBody& body, double scale)
    {
        // A length factor counts three times in a volume and twice in an area: with 1 / 25.4 a
        // volume of 16387.064 becomes 1 and an area of 645.16 becomes 1.
        return {body.GetKind(), body.GetNumFaces(), body.GetVolume() * scale * scale * scale,
                body.GetArea() * scale * scale};
    }
    // The bodies the kernel reads from the file itself, lengths times `scale`.
    std::vector<Body> KernelBodies(const fs::path& file, double scale = 1)
    {
        INativeKernel* kernel = HubOf(m_design).GetGeometryManager()->GetMainKernel();
        std::vector<IBody*> bodies;
        AString unit;
        // A failed read is noted without stopping the test; the list then stays short and the
        // comparison with the design's bodies reports it too.
        EXPECT_TRUE(kernel->ImportBodiesFromFile(file.string().c_str(), bodies, unit)) << file;
        std::vector<Body> described;
        for (IBody* body : bodies) {
            described.push_back(Describe(*body, scale));
            // The bodies read here belong to no part, so they are given back to the kernel once
            // their figures are copied.
            body->DetachBody();
            body->ReleaseBody();
        }
        std::sort(described.begin(), described.end());
        return described;
    }
    // The bodies of the named parts of the design.
    static std::vector<Body> PartBodies(CDesign* design, const std::vector<std::wstring>& parts)
    {
        CSolidraManager& hub = HubOf(design);
        std::map<int, IBody*> bodies;
        // These bodies still belong to their parts and are only looked at; unlike those read from
        // a file they are not released.
        hub.GetGeometryManager()->GetPartBodies(bodies);
        std::vector<Body> described;
        for (const std::wstring& name : parts) {
            IHistoryPart* part = hub.FindPartByName(AString(name));
            // The map's index operator adds a null entry for an unknown ID, so a part without a
            // body reads as null here. Such a part is reported and left out of the list.
            EXPECT_TRUE(part && bodies[part->GetID()]) << AString(name).ToUtf8();
            if (part && bodies[part->GetID()])
                described.push_back(Describe(*bodies[part->GetID()], 1));
        }
        std::sort(described.begin(), described.end());
        return described;
    }
    // The names are asked for through the scripting object, so they are what a script would see.
    static std::vector<std::wstring> Parts(IDispatch* object)
    {
        return Call(object, L"GetMatchingObjectNames", {S(L"*")}).Texts();
    }
    // Taken by value: the caller's list keeps its order.
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    // The new names keep the order they have in the later list, which lets the tests compare the
    // names after redo with those after the import directly.
    static std::vector<std::wstring> Added(const std::vector<std::wstring>& before,
                                           const std::vector<std::wstring>& after)
    {
        std::vector<std::wstring> added;
        for (const std::wstring& name : after)
            if (std::find(before.begin(), before.end(), name) == before.end())
                added.push_back(name);
        return added;
    }
    // This is the executor of the fixture's own design; another design opened by a test has its
    // own.
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
    std::vector<IDispatch*> m_objects;
};

void ExpectSameBodies(const std::vector<ImportCommandTest::Body>& got,
                      const std::vector<ImportCommandTest::Body>& expected)
{
    // Stops this function before the loop can read past the shorter list. It does not end the
    // calling test, which goes on with its next check.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, expected[i].kind);
        EXPECT_EQ(got[i].faces, expected[i].faces);
        // The fixed 1e-9 is for sheets: with an expected volume of 0 the relative part is 0 as
        // well and would leave no room for rounding. A volume of 300 may differ by about 0.0003.
        EXPECT_NEAR(got[i].volume, expected[i].volume, 1e-6 * std::fabs(expected[i].volume) + 1e-9);
        EXPECT_NEAR(got[i].area, expected[i].area, 1e-6 * expected[i].area);
    }
}
} // namespace

// The IGES samples are sheets: they come only with their free surfaces, and
// unjoined, as the kernel reads them.
TEST_F(ImportCommandTest, SampleFilesGiveOnePartPerBodyAsTheKernelReadsThemAndOneUndoStep)
{
    const struct {
        const char* sample;
        ImportOptions options;
    } cases[] = {{"step/screw.step", {}},
                 {"step/linkrods.step", {}},
                 {"iges/bearing.iges", {true, 0, 0, true}},
                 {"iges/hammer.iges", {true, 0, 0, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const fs::path file = kOcctSamples / c.sample;
        // Taken anew for each sample, because the redo at the end of a round leaves that sample's
        // parts in the design.
        const std::vector<std::wstring> before = Parts(m_object);
        const size_t undo = Executor().GetUndoCount();
        CallResult r = Import(m_object, AString::FromUtf8(file.string()), c.options);
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        const std::vector<std::wstring> added = Added(before, Parts(m_object));
        // Without this an import that gives no part would leave nothing to compare.
        ASSERT_FALSE(added.empty());
        const std::vector<Body> bodies = PartBodies(m_design, added);
        ExpectSameBodies(bodies, KernelBodies(file));
        // However many bodies the file holds, the import is one step.
        EXPECT_EQ(Executor().GetUndoCount(), undo + 1);

        // Undo takes every imported part back; redo gives them again, selected.
        ASSERT_TRUE(m_design->Undo());
        EXPECT_EQ(Parts(m_object), before);
        ASSERT_TRUE(m_design->Redo());
        // The parts come back under the same names and in the same order, not under newly made
        // ones.
        EXPECT_EQ(Added(before, Parts(m_object)), added);
        ExpectSameBodies(PartBodies(m_design, added), bodies);
        // Only the set of selected parts counts here, so both lists are sorted first.
        EXPECT_EQ(Sorted(Call(m_object, L"GetSelections", {}).Texts()), Sorted(added));
    }
}

TEST_F(ImportCommandTest, TheRecordedLineNamesTheFileAndTheOptions)
{
    const AString file = AString::FromUtf8((kOcctSamples / "step/screw.step").string());
    ASSERT_EQ(Import(m_object, file).hr, S_OK);
    const AString line = Executor().GetScriptLines().back();
    // The line holds every option in full, with the yes and no values written as True and False,
    // so it can be compared as one text.
    EXPECT_EQ(line, L"oEditor.Import([\"NAME:NativeBodyParameters\", \"HealOption:=\", 0, \"CheckModel:=\", True, "
                    L"\"Options:=\", \"\", \"FileType:=\", \"UnRecognized\", \"MaxStitchTol:=\", 0.001, "
                    L"\"ImportFreeSurfaces:=\", False, \"SourceFile:=\", \"" +
                        file + L"\"])");

    // The file type, stitch tolerance and free surfaces may be left out; the
    // other options may not.
    const std::wstring path(file.begin(), file.end());
    CallResult shorter = Call(m_object, L"Import",
                              {Block(L"NativeBodyParameters", {{L"HealOption", I(0)},
                                                               {L"CheckModel", B(true)},
                                                               {L"Options", S(L"")},
                                                               {L"SourceFile", S(path)}})});
    EXPECT_EQ(shorter.hr, S_OK) << AString(shorter.description).ToUtf8();
    // The left-out options are filled in with the same values the first call gave, so both calls
    // record the same line.
    EXPECT_EQ(Executor().GetScriptLines().back(), line) << "recorded in full";
    CallResult bare = Call(m_object, L"Import", {Block(L"NativeBodyParameters", {{L"SourceFile", S(path)}})});
    EXPECT_EQ(bare.code, kScriptBadArguments);
    // The refusal names a missing option, so the writer of the script can see what to add.
    EXPECT_NE(bare.description.find(L"HealOption"), std::wstring::npos) << AString(bare.description).ToUtf8();
}

TEST_F(ImportCommandTest, AnInchModelGetsTheBodiesInInches)
{
    IDispatch* object = nullptr;
    // The second design starts without the cube, so all its parts come from the import and can be
    // compared with the file directly.
    CDesign* inches = Open(L"Inches", Units::kInch, object);
    ASSERT_TRUE(inches);
    const fs::path file = kOcctSamples / "step/screw.step";
    ASSERT_EQ(Import(object, AString::FromUtf8(file.string())).hr, S_OK);
    // The sample is in millimetres.
    ExpectSameBodies(PartBodies(inches, Parts(object)), KernelBodies(file, 1 / 25.4));
}

TEST_F(ImportCommandTest, ADamagedOrMissingFileAnswers514AndChangesNothing)
{
    std::string screw;
    {
        std::ifstream in(kOcctSamples / "step/screw.step", std::ios::binary);
        // The stream buffer iterators copy each byte, white space included, up to the end of the
        // file.
        screw.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Proves that the sample was read and is long enough for the 400 characters and the third
    // taken below to be real cuts.
    ASSERT_GT(screw.size(), 1000u);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {{"cut.step", screw.substr(0, screw.size() / 3)},
                 {"header.step", screw.substr(0, 400)},
                 {"noise.iges", std::string(5000, '\x7f')},
                 {"empty.stp", ""},
                 {"text.igs", "not a CAD file\n"}};
    const std::vector<std::wstring> before = Parts(m_object);
    const size_t undo = Executor().GetUndoCount();
    const size_t lines = Executor().GetScriptLines().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of the statement, so the whole content is on disk
        // before the import opens it.
        std::ofstream(m_folder / c.name, std::ios::binary) << c.content;
        CallResult r = Import(m_object, PathOf(c.name));
        // The call itself answers with the general exception code; the command's own code and text
        // travel in the exception.
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.code, kScriptCommandFailed);
        const AString path = PathOf(c.name);
        EXPECT_NE(r.description.find(std::wstring(path.begin(), path.end())), std::wstring::npos)
            << AString(r.description).ToUtf8();
    }
    // Sound files that give no body: a sheet without its free surfaces, a missing file.
    const AString hammer = AString::FromUtf8((kOcctSamples / "iges/hammer.iges").string());
    // The hammer file does import with its free surfaces, as the samples test shows. Here the
    // default options leave them out, so nothing remains to make a part of.
    for (const AString& file : {hammer, PathOf("missing.step")}) {
        CallResult r = Import(m_object, file);
        EXPECT_EQ(r.code, kScriptCommandFailed) << file.ToUtf8();
        EXPECT_NE(r.description.find(std::wstring(file.begin(), file.end())), std::wstring::npos)
            << AString(r.description).ToUtf8();
    }
    EXPECT_EQ(Call(m_object, L"Import", {S(PathOf("x.step"))}).code, kScriptBadArguments) << "a block, not a text";
    // Checked once after all the refusals: a part, an undo step or a script line left by any one
    // of them would show.
    EXPECT_EQ(Parts(m_object), before);
    EXPECT_EQ(Executor().GetUndoCount(), undo);
    EXPECT_EQ(Executor().GetScriptLines().size(), lines) << "nothing recorded";
}

TEST_F(ImportCommandTest, TheHubsEntryRunsOneCommandPerFileAndReportsRefusals)
{
    CSolidraManager& hub = HubOf(m_design);
    const size_t undo = Executor().GetUndoCount();
    const std::vector<AString> files{AString::FromUtf8((kOcctSamples / "step/screw.step").string()),
                                     AString::FromUtf8((kOcctSamples / "iges/hammer.iges").string())};
    // The answer is the number of files imported. The options are shared by all files, and free
    // surfaces are asked for because the hammer has nothing else to give.
    EXPECT_EQ(hub.Import(files, filetype::kUnknown, 0, AString(), true, 0.001, true), 2);
    EXPECT_EQ(Executor().GetUndoCount(), undo + 2);
    EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage), 0);

    // Taken after the two good imports, so that it holds their parts as well.
    const std::vector<std::wstring> before = Parts(m_object);
    // A layout file that the translator cannot read is told (190); a missing file is refused.
    hub.Import({PathOf("layout.gds")}, 58, 0, AString(), true, 0.001, false);
    EXPECT_EQ(MessageCount(7, 190), 1);
    hub.Import({PathOf("missing.step")}, filetype::kUnknown, 0, AString(), true, 0.001, false);
    // The two refusals together have posted the general failure message once.
    EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage), 1);
    // Still the two steps of the good files: a refused import leaves nothing to undo.
    EXPECT_EQ(Executor().GetUndoCount(), undo + 2);
    EXPECT_EQ(Parts(m_object), before);
}
