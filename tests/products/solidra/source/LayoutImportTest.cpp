// A layout file handed to the outside translator and converter, which a
// test stands in for: what they are given, the private temporary script
// (created before the translation, gone after), and what is told when a
// component is missing.
#include <filesystem>

#include <sys/stat.h>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/LayoutImportHelper.h"
#include "solidra/SolidraComInterface.h"

using namespace scripttest;

namespace layouttest {
constexpr int kCatalog = 7;

// The fakes read the switches and write the rest. The defaults stand for a complete installation,
// so assigning a fresh Calls() both clears the record and reinstalls everything.
struct Calls {
    bool translatorInstalled = true;
    bool dxfInstalled = true;
    bool gdsInstalled = true;
    bool giveTranslation = true;
    std::vector<AString> partNames;
    AString scriptFile;
    mode_t scriptMode = 0;
    mode_t folderMode = 0;
    LongFileName layoutFile;
    int translations = 0;
    int fileRuns = 0;
    int scriptRuns = 0;
    ScriptArgInfo scriptArgument;
};
// The fakes are reached from inside the import, so they share this one record with the test. It is
// reset by assignment, which keeps references to it valid.
Calls& Seen()
{
    static Calls calls;
    return calls;
}

// It succeeds every time and notes which of the two entries was taken, so a failed import in these
// tests comes from a step before it.
class FakeImporter : public ILayoutImporter {
public:
    bool RunForScript(IProject*, IDesignInstance*, const ScriptArgInfo& argument) override
    {
        ++Seen().scriptRuns;
        Seen().scriptArgument = argument;
        return true;
    }
    bool RunForFile(IProject*, IDesignInstance*, const LongFileName&, bool) override
    {
        ++Seen().fileRuns;
        return true;
    }
};

class FakeConverter : public ILayoutConverterFactory {
public:
    ILayoutImporter* CreateImporter(IEditor*, ILayoutTranslation*, int) override { return new FakeImporter; }
};

class FakeTranslator : public ILayoutTranslatorFactory {
public:
    // The script is examined here because the test expects it to be gone once the import returns.
    // The call is counted before the result is chosen, so a refused translation still counts as
    // one.
    ILayoutTranslation* CreateTranslation(const AString& scriptFile, const LongFileName& layoutFile, IDesign*, void*,
                                          int, const std::vector<AString>& partNames) override
    {
        Calls& calls = Seen();
        ++calls.translations;
        calls.scriptFile = scriptFile;
        calls.layoutFile = layoutFile;
        calls.partNames = partNames;
        struct stat file {}, folder {};
        // The mask drops the file type bits, leaving 0600 to compare with. If stat fails the mode
        // stays 0, which the test's check on 0600 catches.
        if (stat(scriptFile.ToUtf8().c_str(), &file) == 0)
            calls.scriptMode = file.st_mode & 0777;
        if (stat(std::filesystem::path(scriptFile.ToUtf8()).parent_path().c_str(), &folder) == 0)
            calls.folderMode = folder.st_mode & 0777;
        return calls.giveTranslation ? new ILayoutTranslation : nullptr;
    }
};

// Null means "not installed". The fakes are static, so the pointers handed out stay valid after
// the lookup returns.
void* FakeLookup(const AString& name)
{
    static FakeTranslator translator;
    static FakeConverter converter;
    const Calls& calls = Seen();
    if (name == L"Pellavor")
        return calls.translatorInstalled ? &translator : nullptr;
    // Both converter names lead to the same fake, so a run count cannot tell DXF from GDSII.
    // Switching off one name at a time, as the last test does, shows which was asked for.
    if (name == L"DXFToAurelon")
        return calls.dxfInstalled ? static_cast<ILayoutConverterFactory*>(&converter) : nullptr;
    if (name == L"GDSIIToAurelon")
        return calls.gdsInstalled ? static_cast<ILayoutConverterFactory*>(&converter) : nullptr;
    return nullptr;
}

class LayoutImportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The record is static and outlives a test, so switches and counts from an earlier test
        // must be cleared here.
        Seen() = Calls();
        SetLayoutComponentLookup(&FakeLookup);
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
    }
    void TearDown() override
    {
        // The lookup is set outside the fixture, so it is taken back here to keep the fakes out of
        // later tests.
        SetLayoutComponentLookup(nullptr);
        ShellTest::TearDown();
    }
    // No layout file is written for the name: the fakes never open it, and its ending is what
    // tells the cases apart.
    bool Import(const wchar_t* file)
    {
        CSolidraManager& hub = HubOf(m_design);
        CLayoutImportHelper helper(m_design, hub.GetEditor(), LongFileName(PathOf(AString(file).ToUtf8())),
                                   hub.GetGeometryManager()->GetUtilityFunctions(), &hub);
        return helper.ImportLayout();
    }

    CDesign* m_design = nullptr;
};
} // namespace layouttest

using layouttest::LayoutImportTest;

TEST_F(LayoutImportTest, ALayoutGoesThroughTheTranslatorAndItsConverter)
{
    using namespace layouttest;
    ASSERT_TRUE(MakeBox(m_design, L"Board", Mm(0), Mm(0), Mm(0), Mm(4), Mm(4), Mm(1)));
    ASSERT_TRUE(MakeBox(m_design, L"Chip", Mm(5), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    struct Case {
        const wchar_t* file;
        int runs;
    };
    // The text file is still translated and the import still returns true, but no converter runs:
    // one translation, no file run.
    for (const Case& c : {Case{L"board.dxf", 1}, Case{L"board.gds", 1}, Case{L"notes.txt", 0}}) {
        SCOPED_TRACE(AString(c.file).ToUtf8());
        // Without the reset the second case would count two translations.
        Seen() = Calls();
        EXPECT_TRUE(Import(c.file));
        EXPECT_EQ(Seen().translations, 1);
        EXPECT_EQ(Seen().fileRuns, c.runs);
        EXPECT_EQ(Seen().partNames, (std::vector<AString>{L"Board", L"Chip"}));
        EXPECT_TRUE(Seen().scriptFile.ends_with(L".vbs"));
        EXPECT_EQ(Seen().scriptMode, mode_t(0600)) << "the script was made, for its owner alone";
        EXPECT_EQ(Seen().folderMode, mode_t(0700)) << "in a folder of its own";
        // A script that was never made would pass this too; the mode checks above prove that it
        // existed during the translation.
        EXPECT_FALSE(std::filesystem::exists(Seen().scriptFile.ToUtf8())) << "and is gone after";
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Seen().scriptFile.ToUtf8()).parent_path()));
    }
}

TEST_F(LayoutImportTest, AScriptedImportHandsTheScriptsArgumentOn)
{
    using namespace layouttest;
    // Giving the helper an argument block instead of a file name makes the import scripted, so the
    // importer's script entry is used and the file entry is not. The path is taken from the
    // block's FileName.
    io::CBlock block(L"NAME:Parameters");
    block.Add(L"FileName", PathOf("chip.gdsii"));
    const ScriptArgInfo argument(block);
    CSolidraManager& hub = HubOf(m_design);
    CLayoutImportHelper helper(m_design, hub.GetEditor(), argument, hub.GetGeometryManager()->GetUtilityFunctions(),
                               &hub);
    EXPECT_TRUE(helper.IsScripted());
    EXPECT_TRUE(helper.IsGDSII());
    EXPECT_TRUE(helper.ImportLayout());
    EXPECT_EQ(Seen().scriptRuns, 1);
    EXPECT_EQ(Seen().fileRuns, 0);
    EXPECT_EQ(Seen().layoutFile.GetFullPath(), PathOf("chip.gdsii"));
    EXPECT_TRUE(Seen().partNames.empty()) << "a model without parts";

    // The script's two methods do the same: 0, or 514 when nothing was imported.
    IDispatch* object = EditorOf(m_design).CreateScriptingObject(nullptr);
    ASSERT_TRUE(object);
    for (const wchar_t* method : {L"ImportDXFOrGDSII", L"ImportDXFOrGDSII2"}) {
        SCOPED_TRACE(AString(method).ToUtf8());
        // This also puts back the DXF converter that the previous round switched off.
        Seen() = Calls();
        EXPECT_EQ(Call(object, method, {Block(L"Parameters", {{L"FileName", S(PathOf("chip.dxf"))}})}).hr, S_OK);
        EXPECT_EQ(Seen().scriptRuns, 1);
        Seen().dxfInstalled = false;
        EXPECT_EQ(Call(object, method, {Block(L"Parameters", {{L"FileName", S(PathOf("chip.dxf"))}})}).code,
                  kScriptCommandFailed);
    }
    object->Release();
}

// A missing component or translation is told (190, 191, 192) and nothing
// is imported; a missing converter is told alone.
TEST_F(LayoutImportTest, AMissingComponentIsToldAndNothingIsImported)
{
    using namespace layouttest;
    struct Case {
        const char* what;
        const wchar_t* file;
        void (*setUp)(Calls&);
        int message;
        int translations;
    };
    // The translation counts fix the order of the checks: a missing converter is found before
    // anything is translated (0), while a translator that returns nothing has been called once
    // (1).
    const std::vector<Case> cases = {
        {"no translator", L"a.dxf", [](Calls& c) { c.translatorInstalled = false; }, 190, 0},
        {"no translation", L"a.dxf", [](Calls& c) { c.giveTranslation = false; }, 190, 1},
        {"no DXF converter", L"a.dxf", [](Calls& c) { c.dxfInstalled = false; }, 192, 0},
        {"no GDSII converter", L"a.gds2", [](Calls& c) { c.gdsInstalled = false; }, 191, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen() = Calls();
        c.setUp(Seen());
        // Messages from earlier cases stay counted, so the check is on the difference. Index 0
        // holds id 190: for the missing DXF converter the differences are 0, 0 and 1.
        const int messages[3] = {MessageCount(kCatalog, 190), MessageCount(kCatalog, 191), MessageCount(kCatalog, 192)};
        EXPECT_FALSE(Import(c.file));
        for (int id = 190; id <= 192; ++id)
            EXPECT_EQ(MessageCount(kCatalog, id) - messages[id - 190], id == c.message ? 1 : 0) << id;
        EXPECT_EQ(Seen().translations, c.translations);
        EXPECT_EQ(Seen().fileRuns + Seen().scriptRuns, 0);
    }
}
