// The "Export" command through the scripting object and the hub's entry, on
// the real kernel: the model's bodies written as STEP, STL and the kernel's
// body file and read back with their volume; one recorded script line that
// replays, no undo step; a file that cannot be written answers 514 and
// leaves nothing behind. And the volume query of parts.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Files.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"

using namespace scripttest;
namespace fs = std::filesystem;

namespace {
// Fixture with a two-body model and one scripting object on its editor. Exports go through that
// object into the test's folder, and the bodies are read back with the same design's kernel to
// compare volumes.
class ExportCommandTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        // 40 mil is 1.016 mm, so the plate's volume is 10 * 10 * 1.016 = 101.6 mm3. The height
        // refers to the variable, so the export has to work with the evaluated value.
        ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"40mil", Units::kMil)));
        // A 10 x 10 x h plate (101.6 mm3) and a 2 mm cube beside it.
        ASSERT_TRUE(MakeBox(m_design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Value(L"h", Units::kMil)));
        ASSERT_TRUE(MakeBox(m_design, L"Cube", Mm(20), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2)));
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the object may still be null. It is
        // released before the base class takes down what it was created on.
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
    // Without the versions the block holds the file name alone, which tests the defaults.
    CallResult Export(const std::string& file, bool withVersions = true)
    {
        std::vector<std::pair<std::wstring, VARIANT>> items{{L"File Name", S(PathOf(file))}};
        if (withVersions) {
            items.emplace_back(L"Major Version", I(-1));
            items.emplace_back(L"Minor Version", I(-1));
        }
        return Call(m_object, L"Export", {Block(L"ExportParameters", std::move(items))});
    }
    // The volumes of the bodies the kernel reads from the file, in mm3, smallest first.
    std::vector<double> VolumesReadBack(const std::string& file)
    {
        INativeKernel* kernel = HubOf(m_design).GetGeometryManager()->GetMainKernel();
        std::vector<IBody*> bodies;
        AString unit;
        // The path string is a temporary that lives until the call ends, long enough for the
        // pointer from c_str().
        EXPECT_TRUE(kernel->ImportBodiesFromFile((m_folder / file).string().c_str(), bodies, unit)) << file;
        std::vector<double> volumes;
        for (IBody* body : bodies) {
            // The volume has to be read first, because the body is detached and released right
            // after. The bodies belong to the caller once imported.
            volumes.push_back(body->GetVolume());
            body->DetachBody();
            body->ReleaseBody();
        }
        // Sorting makes the comparison independent of the order in which the file holds the
        // bodies.
        std::sort(volumes.begin(), volumes.end());
        return volumes;
    }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    // A result that is not a VT_R8 becomes -1, which no volume can match, so a failed call or an
    // integer answer fails the comparison.
    double IntOrNumber(const CallResult& r) { return r.value.vt == VT_R8 ? r.value.dblVal : -1; }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};

// The tolerance is relative: about 0.0001 mm3 for the plate and 0.44 mm3 for the background. The
// size check returns from this helper before an index could run past the shorter list, but the
// calling test goes on.
void ExpectVolumes(const std::vector<double>& got, const std::vector<double>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6 * expected[i]);
}

// The order is ascending, to match VolumesReadBack. The background's edges are 220, 100 and 20 mm,
// giving 440000 mm3. That is the full box: taking the parts' 109.6 mm3 out of it would exceed the
// tolerance.
const std::vector<double> kPartVolumes{8, 101.6};
// The body file for the solvers adds the background: ten times the model's
// tight box, 22 x 10 x 2 mm.
const std::vector<double> kWithBackground{8, 101.6, 220 * 100 * 20};
} // namespace

TEST_F(ExportCommandTest, WritesTheModelInTheFormatOfTheExtension)
{
    const struct {
        const char* file;
        std::vector<double> volumes; // none: not read back (STL holds facets only)
    } cases[] = {{"model.step", kPartVolumes},
                 {"model.stp", kPartVolumes},
                 {"model.brep", kWithBackground},
                 {"model.stl", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Both counts are taken anew for each file, since every successful export adds a script
        // line.
        const size_t undo = Executor().GetUndoCount();
        const size_t lines = Executor().GetScriptLines().size();
        CallResult r = Export(c.file);
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        ASSERT_TRUE(fs::is_regular_file(m_folder / c.file));
        EXPECT_GT(fs::file_size(m_folder / c.file), 100u);
        // An empty list skips the read-back, so for STL the existence, size and recorded line are
        // what is checked.
        if (!c.volumes.empty()) {
            ExpectVolumes(VolumesReadBack(c.file), c.volumes);
        }
        EXPECT_EQ(Executor().GetUndoCount(), undo) << "an export is no undo step";
        ASSERT_EQ(Executor().GetScriptLines().size(), lines + 1);
        EXPECT_EQ(Executor().GetScriptLines().back(),
                  L"oEditor.Export([\"NAME:ExportParameters\", \"File Name:=\", \"" + PathOf(c.file) +
                      L"\", \"Major Version:=\", -1, \"Minor Version:=\", -1])");
    }
    // rfind with position 0 can match at the very start alone, so this is a "starts with" test.
    EXPECT_EQ(ReadFile(PathOf("model.step")).rfind("ISO-10303-21;", 0), 0u);
    // Still two objects, although the body file was written with a third body: the background goes
    // into the file and not into the model.
    EXPECT_EQ(Call(m_object, L"GetNumObjects", {}).value.lVal, 2) << "the model is unchanged";
}

TEST_F(ExportCommandTest, TheRecordedLineRunsAgainAndTheVersionsMayBeLeftOut)
{
    const size_t undo = Executor().GetUndoCount();
    ASSERT_EQ(Export("once.step", false).hr, S_OK);
    const AString line = Executor().GetScriptLines().back();
    // The call left the versions out, but the recorded line spells out -1 for both, so a replay
    // does not depend on the defaults.
    EXPECT_NE(line.find(L"\"Major Version:=\", -1, \"Minor Version:=\", -1"), AString::npos) << line.ToUtf8();
    // The line as written, run again: the same file, the same line.
    fs::remove(m_folder / "once.step");
    // The first file was removed beforehand, so the one found next must come from this export.
    // Passing -1 explicitly has to record the same line as leaving the versions out.
    ASSERT_EQ(Export("once.step").hr, S_OK);
    EXPECT_TRUE(fs::is_regular_file(m_folder / "once.step"));
    EXPECT_EQ(Executor().GetScriptLines().back(), line);
    EXPECT_EQ(Executor().GetUndoCount(), undo);
}

TEST_F(ExportCommandTest, AFileThatCannotBeWrittenAnswers514AndBadArguments515)
{
    // Taken before the first failing call, so the comparison at the end covers every refusal in
    // this test.
    const size_t lines = Executor().GetScriptLines().size();
    CallResult noFolder = Export("missing/model.step");
    EXPECT_EQ(noFolder.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(noFolder.code, kScriptCommandFailed);
    EXPECT_FALSE(noFolder.description.empty());
    // The export does not create a missing folder on the way to failing.
    EXPECT_FALSE(fs::exists(m_folder / "missing"));

    // The file name is valid here, so the refusal comes from the extra key alone, and the message
    // has to name that key.
    CallResult unknownKey = Call(m_object, L"Export", {Block(L"ExportParameters", {{L"File Name", S(PathOf("x.step"))},
                                                                                    {L"Format", S(L"STEP")}})});
    EXPECT_EQ(unknownKey.code, kScriptBadArguments);
    EXPECT_NE(unknownKey.description.find(L"Format"), std::wstring::npos) << AString(unknownKey.description).ToUtf8();
    EXPECT_EQ(Call(m_object, L"Export", {S(PathOf("x.step"))}).code, kScriptBadArguments) << "a block, not a text";
    EXPECT_EQ(Call(m_object, L"Export", {Block(L"ExportParameters", {{L"Major Version", I(1)}})}).code,
              kScriptBadArguments)
        << "the file name is required";
    // The refused calls named a writable path, so the arguments must be rejected before a file is
    // opened.
    EXPECT_FALSE(fs::exists(m_folder / "x.step"));
    EXPECT_EQ(Executor().GetScriptLines().size(), lines) << "nothing recorded";
}

TEST_F(ExportCommandTest, TheHubsEntryExportsAndReportsARefusal)
{
    CSolidraManager& hub = HubOf(m_design);
    // The hub's entry takes the file type as an argument. Here it is derived from the extension,
    // while the refused call below passes it directly.
    EXPECT_TRUE(hub.Export(PathOf("hub.brep"), LongFileName(PathOf("hub.brep")).GetFileType(), 1, 0));
    ExpectVolumes(VolumesReadBack("hub.brep"), kWithBackground);
    EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage), 0);
    EXPECT_FALSE(hub.Export(PathOf("no/hub.step"), filetype::kStep, -1, -1));
    // The count goes from 0 to 1: a refusal is reported by one message as well as by the return
    // value.
    EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage), 1);
}

TEST_F(ExportCommandTest, PartVolumesAreInTheModelUnitCubed)
{
    EXPECT_NEAR(IntOrNumber(Call(m_object, L"GetObjectVolume", {S(L"Plate")})), 101.6, 1e-9);
    EXPECT_NEAR(IntOrNumber(Call(m_object, L"GetObjectVolume", {S(L"Cube")})), 8.0, 1e-9);
    CallResult unknown = Call(m_object, L"GetObjectVolume", {S(L"Nothing")});
    EXPECT_EQ(unknown.code, kScriptBadArguments);
    EXPECT_NE(unknown.description.find(L"Nothing"), std::wstring::npos);
    // An integer in place of the part's name is a bad argument, like an unknown name.
    EXPECT_EQ(Call(m_object, L"GetObjectVolume", {I(1)}).code, kScriptBadArguments);

    // The same plate in an inch model: 0.3937^2 * 0.04 in3.
    CDesign* inches = NewDesign(L"Inches", Units::kInch);
    ASSERT_TRUE(inches);
    // The height is passed in metres with inch as its unit: 0.04 * 0.0254 = 0.001016 m, the same
    // 1.016 mm as the first plate.
    ASSERT_TRUE(MakeBox(inches, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Value(0.04 * 0.0254, Units::kInch)));
    IDispatch* object = EditorOf(inches).CreateScriptingObject(nullptr);
    ASSERT_TRUE(object);
    const double in = 10 / 25.4;
    // 10 mm is 0.3937 in, so about 0.0062 in3 is expected. The answer follows the design's unit
    // and not the millimetres the box was made with.
    EXPECT_NEAR(IntOrNumber(Call(object, L"GetObjectVolume", {S(L"Plate")})), in * in * 0.04, 1e-12);
    // TearDown releases m_object alone, so this second object has to be released here.
    object->Release();
}
