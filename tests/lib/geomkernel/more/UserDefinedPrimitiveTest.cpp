// User-defined primitives: the plug-in manager and the parameter record,
// driving the test plug-ins built in the tree from temporary library folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <dlfcn.h>
#include <unistd.h>

#include "../../geometrycore/ScopedEnv.h"
#include "TestSupport.h"
#include "geomkernel/UserDefinedPrimitiveDLLManager.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/System.h"
#include "halvane/Units.h"

namespace fs = std::filesystem;

namespace {

const AString kTestBox = L"Tests/TestBox";

std::map<std::string, std::string> PairTexts(const io::CBlock& parent)
{
    std::map<std::string, std::string> texts;
    const io::CBlock* vector = parent.FindBlock(L"UserDefinedPrimitiveParameters")->FindBlock(L"ParamVector");
    for (const io::CBlock* pair : vector->FindBlocks(L"Pair")) {
        AString name, value;
        pair->Find(L"Name")->Get(name);
        pair->Find(L"Value")->Get(value);
        texts[name.ToUtf8()] = value.ToUtf8();
    }
    return texts;
}

// The tree as text: "SysLib(Antennas(Patch Horn)) PersonalLib(Slot)".
std::string TreeText(const UDPTreeNode& node)
{
    std::string text;
    for (const auto& child : node.children) {
        if (!text.empty())
            text += " ";
        text += child->name.ToUtf8();
        if (!child->children.empty())
            text += "(" + TreeText(*child) + ")";
    }
    return text;
}

// How often the loaded test plug-in at `file` was told its path; -1 when it
// is not loaded in the process.
int SetPathCallsOf(const fs::path& file)
{
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return -1;
    auto calls = reinterpret_cast<int (*)()>(dlsym(handle, "TestBoxSetPathCalls"));
    const int count = calls ? calls() : -2;
    dlclose(handle);
    return count;
}

// Runs the scope in another current folder.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const fs::path& folder) : m_previous(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCurrentFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

// Chooses the test-input folder for the scope.
class ScopedTestInputFolder {
public:
    explicit ScopedTestInputFolder(const fs::path& folder)
    {
        CUserDefinedPrimitiveDLLManager::SetTestInputDirectory(AString::FromUtf8(folder.string()));
    }
    ~ScopedTestInputFolder() { CUserDefinedPrimitiveDLLManager::SetTestInputDirectory(AString()); }
};

// A plug-in installed in the system library as <relative>.so, the process's
// plug-in manager over the folders, a geometry manager using that manager,
// and the messages posted.
struct InstalledPlugin {
    InstalledPlugin(const char* builtFile, const std::string& relative)
        : file(folders.InstallFile(builtFile, "syslib", relative + ".so"))
    {
        manager.udpManager = plugins.manager;
    }
    TestUtilities folders;
    fs::path file;
    ScopedPluginManager plugins{&folders};
    TestGeometryManager manager;
    ScopedMessages messages;
};

} // namespace

TEST(UserDefinedPrimitiveTest, VersionOnePluginGivesDefaultsValidatesAndIsStored)
{
    InstalledPlugin plugin(UDP_TESTBOX_V1, "Tests/TestBox");
    auto& [folders, file, plugins, manager, messages] = plugin;

    CUserDefinedPrimitiveParameters record(&manager);
    ASSERT_TRUE(record.SetLibrary(0, kTestBox));
    EXPECT_EQ(record.GetInterfaceVersion(), 1);
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    ASSERT_EQ(record.GetParameters(pairs), 3);
    EXPECT_EQ(pairs[0].first.ToUtf8(), "Width");
    EXPECT_NEAR(pairs[0].second.GetValue(), 0.002, 1e-15); // 2 mm in SI
    EXPECT_EQ(pairs[0].second.GetUnits(), Units::kMillimeter);
    EXPECT_NEAR(pairs[1].second.GetValue(), 3.141592653589793 / 2, 1e-12);
    EXPECT_EQ(pairs[1].second.GetUnits(), Units::kDegree);
    EXPECT_TRUE(record.Validate());
    EXPECT_TRUE(record.HasLengthValues());
    EXPECT_TRUE(record.CreatePrimitive(nullptr, nullptr));

    std::vector<AString> names;
    EXPECT_TRUE(record.GetParameterNames(names));
    EXPECT_EQ(names.size(), 3u);
    std::set<AString> faceNames;
    {
        AssertCapture capture;
        EXPECT_EQ(record.GetRegisteredFaceNames(faceNames), 2);
    }
    EXPECT_EQ(faceNames, (std::set<AString>{L"side", L"top"}));
    ASSERT_EQ(messages->Count(7, 157), 1);
    EXPECT_EQ(messages->Messages()[0].GetArg(0).ToUtf8(), "Duplicate named face \"top\" is not registered.");

    // A rejected value posts the plug-in's own text.
    pairs[0].second = Value(-0.001, Units::kMillimeter);
    record.SetParameters(pairs);
    messages->ClearMessages();
    EXPECT_FALSE(record.Validate());
    ASSERT_EQ(messages->Count(7, 157), 1);
    EXPECT_EQ(messages->Messages()[0].GetArg(0).ToUtf8(), "Width must be positive");
    // Projection makes the width positive again.
    EXPECT_TRUE(record.ProjectOnToValidPlane());
    record.GetParameters(pairs);
    EXPECT_NEAR(pairs[0].second.GetValue(), 0.001, 1e-15);

    // Stored, read back into a fresh record, and the same block again.
    const io::CBlock written = Written(record);
    const io::CBlock* block = written.FindBlock(L"UserDefinedPrimitiveParameters");
    ASSERT_NE(block, nullptr);
    AString version;
    block->Find(L"Version")->Get(version);
    EXPECT_EQ(version.ToUtf8(), "1.0");
    EXPECT_EQ(block->Find(L"KernelVersion"), nullptr);
    CUserDefinedPrimitiveParameters fresh(&manager);
    EXPECT_EQ(fresh.Read(written), io::kNoError);
    EXPECT_TRUE(fresh.IsValidDLL());
    EXPECT_TRUE(Written(fresh) == written);

    // A plug-in is loaded once, and told its shared object's path once.
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(plugins.manager->GetPrimitiveTypeInfoProc(0, kTestBox), nullptr);
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 1u);
    const fs::path installed = fs::canonical(file);
    EXPECT_EQ(SetPathCallsOf(installed), 1);
    void* again = dlopen(installed.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(again, nullptr);
    auto told = reinterpret_cast<const char* (*)()>(dlsym(again, "TestBoxSetPath"));
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(std::string(told()), installed.string());
    dlclose(again);
}

TEST(UserDefinedPrimitiveTest, ValuesStoredByVersionOneAreMappedByTheVersionTwoPlugin)
{
    io::CBlock stored;
    {
        InstalledPlugin first(UDP_TESTBOX_V1, "Tests/TestBox");
        CUserDefinedPrimitiveParameters record(&first.manager);
        ASSERT_TRUE(record.SetLibrary(0, kTestBox));
        std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
        record.GetParameters(pairs);
        pairs[0].second = Value(0.005, Units::kMillimeter); // 5 mm
        record.SetParameters(pairs);
        stored = Written(record);
    }
    InstalledPlugin plugin(UDP_TESTBOX_V2, "Tests/TestBox");
    auto& [folders, file, plugins, manager, messages] = plugin;

    CUserDefinedPrimitiveParameters record(&manager);
    EXPECT_EQ(record.Read(stored), io::kNoError);
    EXPECT_EQ(record.GetInterfaceVersion(), 2);
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    ASSERT_EQ(record.GetParameters(pairs), 4);
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_NEAR(pairs[0].second.GetValue(), 0.005, 1e-15);
    EXPECT_EQ(pairs[2].second.GetParameterType(), val::kInteger);
    EXPECT_EQ(pairs[2].second.GetIntValue(), 3);
    EXPECT_EQ(pairs[3].second.StringValue().ToUtf8(), "mapped");
    EXPECT_TRUE(record.Validate());

    const io::CBlock written = Written(record);
    AString version;
    written.FindBlock(L"UserDefinedPrimitiveParameters")->Find(L"Version")->Get(version);
    EXPECT_EQ(version.ToUtf8(), "2.0");
    EXPECT_EQ(PairTexts(written)["Label"], "mapped");
    CUserDefinedPrimitiveParameters again(&manager);
    EXPECT_EQ(again.Read(written), io::kNoError);
    EXPECT_TRUE(Written(again) == written);

    // An integer parameter crosses truncated toward zero.
    again.GetParameters(pairs);
    pairs[2].second = Value(L"2.9", 90);
    again.SetParameters(pairs);
    EXPECT_TRUE(again.Validate());
    pairs[2].second = Value(L"0.9", 90);
    again.SetParameters(pairs);
    EXPECT_FALSE(again.Validate()); // the plug-in sees 0
}

// A plug-in is a shared object inside the library's folder: names leading
// out of it, links to files outside it, other files and files that are no
// shared object are refused with a message, and nothing is loaded.
TEST(UserDefinedPrimitiveTest, OnlySharedObjectsInsideTheLibraryFolderLoad)
{
    TestUtilities folders;
    folders.Install(UDP_TESTBOX_V1, "Tests/TestBox");
    const fs::path libraryFolder = folders.PluginFolder("syslib");
    const fs::path outside = folders.InstallFile(UDP_TESTBOX_V1, "syslib", "../Outside.so");
    fs::create_symlink(outside, libraryFolder / "Linked.so");
    folders.InstallFile(UDP_TESTBOX_V1, "syslib", "Windows.dll");
    std::ofstream(libraryFolder / "Broken.so") << "not a shared object";
    ScopedPluginManager plugins(&folders);
    ScopedMessages messages;

    const std::wstring outsideFault = L"must lie in the library's UserDefinedPrimitives folder";
    const std::string absolute = (libraryFolder / "Tests/TestBox").string();
    const std::string folder = fs::canonical(libraryFolder).string();
    const struct {
        AString name;
        AString fault;
    } cases[] = {
        {L"../Outside", outsideFault},
        {L"Tests/../../Outside", outsideFault},
        {AString(absolute), outsideFault},
        {L"", outsideFault},
        {L"../../../../../../../../tmp/x", outsideFault},
        {L"Linked", outsideFault},
        {L"Windows", AString::FromUtf8("Unable to load library: " + folder + "/Windows.so")},
        {L"Broken", AString::FromUtf8("Unable to load library: " + folder + "/Broken.so")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.ToUtf8());
        messages->ClearMessages();
        EXPECT_FALSE(plugins.manager->IsUDPLoadable(0, c.name));
        ASSERT_EQ(messages->Count(7, 157), 1);
        EXPECT_NE(messages->Messages()[0].GetArg(0).find(c.fault), AString::npos) << messages->Messages()[0].GetArg(0).ToUtf8();
    }
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 0u);
    EXPECT_TRUE(plugins.manager->IsUDPLoadable(0, L"Tests/../Tests/TestBox"));
    // Discovery lists what the loader would try, and only that.
    UDPTreeNode tree;
    plugins.manager->GetUDPTree(tree);
    EXPECT_EQ(TreeText(tree), "SysLib(Broken Tests(TestBox))");

    // A library type outside 0 to 3 has no folder.
    AString none;
    AssertCapture capture;
    EXPECT_FALSE(plugins.manager->GetLibraryDirectory(4, none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(plugins.manager->GetPrimitiveTypeInfoProc(4, kTestBox), nullptr);
    EXPECT_TRUE(capture.Contains("0"));
}

// Library type 3, the test inputs: its folder, relative to the current one,
// answers without one being chosen; plug-ins load only from a chosen folder.
TEST(UserDefinedPrimitiveTest, TestInputLibraryAnswersItsFolderAndLoadsOnlyFromAChosenOne)
{
    TestUtilities folders;
    ScopedPluginManager plugins(&folders);
    ScopedMessages messages;
    const fs::path deep = folders.root / "a/b/c/d/e";
    fs::create_directories(deep);
    ScopedCurrentFolder here(deep);

    AString folder;
    EXPECT_TRUE(plugins.manager->GetLibraryDirectory(3, folder));
    EXPECT_EQ(folder.ToUtf8(), ".qa/tarvexcore/geometrycore/TestReplays/UDP/Input/");
    const fs::path input = folders.root / "qa/tarvexcore/geometrycore/TestReplays/UDP/Input";
    fs::create_directories(input);
    EXPECT_TRUE(plugins.manager->GetLibraryDirectory(3, folder));
    EXPECT_EQ(folder.ToUtf8(), "./../../../../../qa/tarvexcore/geometrycore/TestReplays/UDP/Input/");

    fs::copy_file(UDP_TESTBOX_V1, input / "TestBox.so");
    EXPECT_FALSE(plugins.manager->IsUDPLoadable(3, L"TestBox"));
    ASSERT_EQ(messages->Count(7, 157), 1);
    EXPECT_NE(messages->Messages()[0].GetArg(0).find(L"test-input folder"), AString::npos);
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 0u);

    ScopedTestInputFolder chosen(input);
    EXPECT_TRUE(plugins.manager->GetLibraryDirectory(3, folder));
    EXPECT_EQ(folder.ToUtf8(), input.string() + "/");
    EXPECT_TRUE(plugins.manager->IsUDPLoadable(3, L"TestBox"));
    // The test inputs are never discovered.
    UDPTreeNode tree;
    EXPECT_EQ(plugins.manager->RefreshUDPTree(tree), 0);
}

// A plug-in mixing the interface versions, and ones lacking entry points, are
// refused with a message naming the fault (the first missing one only, even
// when both versions are complete), and the library is released.
TEST(UserDefinedPrimitiveTest, PluginsMixingInterfaceVersionsOrLackingEntryPointsAreRefused)
{
    const struct {
        const char* file;
        const wchar_t* fault;
    } cases[] = {{UDP_MIXED, L"either signature one or two"},
                 {UDP_INCOMPLETE, L"Missing function is: AreParameterValuesValid or AreParameterValuesValid2."},
                 {UDP_NO_TYPE_INFO, L"Missing function is: GetPrimitiveTypeInfo."},
                 {UDP_NO_UNITS, L"Missing function is: GetLengthParameterUnits."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        InstalledPlugin plugin(c.file, "Refused");
        auto& [folders, file, plugins, manager, messages] = plugin;
        EXPECT_FALSE(plugins.manager->IsUDPLoadable(0, L"Refused"));
        ASSERT_EQ(messages->Count(7, 157), 1);
        EXPECT_NE(messages->Messages()[0].GetArg(0).find(c.fault), AString::npos);
        EXPECT_EQ(plugins.manager->GetLoadedCount(), 0u);
        // The library is no longer in the process.
        void* still = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr);
        if (still)
            dlclose(still);

        CUserDefinedPrimitiveParameters record(&manager);
        EXPECT_FALSE(record.SetLibrary(0, L"Refused"));
        EXPECT_FALSE(record.IsValidDLL());
        AssertCapture capture;
        EXPECT_FALSE(record.Validate());
        EXPECT_FALSE(record.CreatePrimitive(nullptr, nullptr));
    }
}

TEST(UserDefinedPrimitiveTest, StoredPairCountsThatDifferFromTheDefinitionStayInBounds)
{
    InstalledPlugin plugin(UDP_TESTBOX_V1, "Tests/TestBox");
    auto& [folders, file, plugins, manager, messages] = plugin;

    io::CBlock parent(L"Parent");
    io::CBlock& block = parent.AddBlock(L"UserDefinedPrimitiveParameters");
    block.Add(L"DllName", kTestBox);
    block.Add(L"Version", AString(L"1.0"));
    block.Add(L"NoOfParameters", 3);
    block.Add(L"Library", AString(L"syslib"));
    io::CBlock& pair = block.AddBlock(L"ParamVector").AddBlock(L"Pair");
    pair.Add(L"Name", AString(L"Width"));
    pair.Add(L"Value", AString(L"2mm"));
    CUserDefinedPrimitiveParameters record(&manager);
    EXPECT_EQ(record.Read(parent), io::kNoError);
    EXPECT_TRUE(record.IsValidDLL());
    std::vector<Value*> values;
    record.GetValueList(values);
    EXPECT_EQ(values.size(), 1u);
    AssertCapture capture;
    EXPECT_FALSE(record.Validate());
    EXPECT_FALSE(record.CreatePrimitive(nullptr, nullptr));
    record.ChangeUnits(Units::kMillimeter, Units::kMeter, true, 1000.0);
}

// A plug-in with one complete interface version and a function of the other
// loads; the record uses the complete version, and the stray function is
// handed out as it comes.
TEST(UserDefinedPrimitiveTest, PluginsWithOneCompleteVersionAndPartOfTheOtherLoad)
{
    using M = IUserDefinedPrimitiveDLLManager;
    const struct {
        const char* file;
        int version;
        int parameters;
        void* (M::*stray)(int, const AString&);
        void* (M::*absent)(int, const AString&);
    } cases[] = {
        {UDP_TESTBOX_V1_STRAY, 1, 3, &M::CreatePrimitive2Proc, &M::AreParameterValuesValid2Proc},
        {UDP_TESTBOX_V2_STRAY, 2, 4, &M::GetPrimitiveParametersDefinitionProc, &M::CreatePrimitiveProc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        InstalledPlugin plugin(c.file, "Tests/TestBox");
        auto& [folders, file, plugins, manager, messages] = plugin;

        EXPECT_TRUE(plugins.manager->IsUDPLoadable(0, kTestBox));
        EXPECT_NE((plugins.manager->*c.stray)(0, kTestBox), nullptr);
        EXPECT_EQ((plugins.manager->*c.absent)(0, kTestBox), nullptr);
        CUserDefinedPrimitiveParameters record(&manager);
        ASSERT_TRUE(record.SetLibrary(0, kTestBox));
        EXPECT_EQ(record.GetInterfaceVersion(), c.version);
        EXPECT_EQ(record.GetNumberOfParameters(), c.parameters);
        EXPECT_TRUE(record.Validate());
        EXPECT_TRUE(record.CreatePrimitive(nullptr, nullptr));
        EXPECT_EQ(messages->Count(7, 157), 0);
    }
}

TEST(UserDefinedPrimitiveTest, DiscoveryListsTheSharedObjectsOfEachLibraryAsATreeOfNames)
{
    TestUtilities folders;
    folders.InstallFile(UDP_TESTBOX_V1, "syslib", "Antennas/libHorn.so");
    folders.InstallFile(UDP_TESTBOX_V1, "syslib", "Antennas/Patch.so");
    folders.InstallFile(UDP_TESTBOX_V1, "syslib", "Antennas/Notes.dll");
    folders.InstallFile(UDP_TESTBOX_V2, "personallib", "Slot.so");
    folders.InstallFile(UDP_TESTBOX_V1, "userlib", "Old.dll");
    ScopedPluginManager plugins(&folders);
    UDPTreeNode tree;
    EXPECT_EQ(plugins.manager->GetUDPTree(tree), 2);
    EXPECT_EQ(TreeText(tree), "SysLib(Antennas(Patch Horn)) PersonalLib(Slot)");
    // Discovery loads nothing; every name it lists loads.
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 0u);
    EXPECT_TRUE(plugins.manager->IsUDPLoadable(0, L"Antennas/Horn"));
    EXPECT_TRUE(plugins.manager->IsUDPLoadable(0, L"Antennas/Patch"));
    EXPECT_TRUE(plugins.manager->IsUDPLoadable(2, L"Slot"));

    // The second acquire answers the same manager, whatever it is given.
    TestUtilities others;
    EXPECT_EQ(AcquireUDPDLLManager(&others), plugins.manager);
    ReleaseUDPDLLManager();
    AString folder;
    EXPECT_TRUE(plugins.manager->GetLibraryDirectory(0, folder));
    EXPECT_EQ(folder.ToUtf8(), folders.PluginFolder("syslib").string() + "/");
}

// Refreshing the tree unloads every plug-in: the next call loads it again,
// and a plug-in replaced on disk in between is the new one.
TEST(UserDefinedPrimitiveTest, RefreshingTheTreeUnloadsThePluginsAndFindsReplacedOnes)
{
    InstalledPlugin plugin(UDP_TESTBOX_V1, "Tests/libTestBox");
    auto& [folders, installed, plugins, manager, messages] = plugin;

    CUserDefinedPrimitiveParameters first(&manager);
    ASSERT_TRUE(first.SetLibrary(0, kTestBox));
    AString version;
    EXPECT_TRUE(first.GetPrimitiveVersion(version));
    EXPECT_EQ(version.ToUtf8(), "1.0");
    EXPECT_EQ(SetPathCallsOf(installed), 1);

    folders.Install(UDP_TESTBOX_V1, "Tests/Other");
    UDPTreeNode tree;
    EXPECT_EQ(plugins.manager->RefreshUDPTree(tree), 1);
    EXPECT_EQ(TreeText(tree), "SysLib(Tests(Other TestBox))");
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 0u);
    EXPECT_EQ(SetPathCallsOf(installed), -1);
    // Loaded afresh by the next call: its own count starts again.
    EXPECT_TRUE(first.Validate());
    EXPECT_EQ(SetPathCallsOf(installed), 1);

    plugins.manager->RefreshUDPTree(tree);
    folders.InstallFile(UDP_TESTBOX_V2, "syslib", "Tests/libTestBox.so");
    CUserDefinedPrimitiveParameters second(&manager);
    ASSERT_TRUE(second.SetLibrary(0, kTestBox));
    EXPECT_EQ(second.GetInterfaceVersion(), 2);
    EXPECT_TRUE(second.GetPrimitiveVersion(version));
    EXPECT_EQ(version.ToUtf8(), "2.0");
    EXPECT_TRUE(second.Validate());
    // A record made for the old plug-in finds none of its functions and fails cleanly.
    AssertCapture capture;
    messages->ClearMessages();
    EXPECT_FALSE(first.CreatePrimitive(nullptr, nullptr));
    EXPECT_FALSE(first.Validate());
    EXPECT_EQ(messages->Count(7, 157), 1);
}

// A plug-in that throws or answers nonsense gets a message naming it, the
// function and the fault; the call answers its failure and the process
// carries on.
TEST(UserDefinedPrimitiveTest, MisbehavingPluginsAreReportedAndNeverTakeTheProcessDown)
{
    using Record = CUserDefinedPrimitiveParameters;
    const struct {
        const char* fault;
        bool loads;                   // SetLibrary's answer
        bool (*call)(Record&);        // then, on a loaded record: the call that must fail
        const wchar_t* message;
    } cases[] = {
        {"GetPrimitiveTypeInfo:throw", false, nullptr, L"failed in GetPrimitiveTypeInfo: hostile GetPrimitiveTypeInfo."},
        {"GetPrimitiveTypeInfo:nothing", false, nullptr, L"gives no primitive type information"},
        {"GetLengthParameterUnits:wrong", false, nullptr, L"gives \"deg\" as its length unit, which is no length unit"},
        {"GetLengthParameterUnits:nothing", false, nullptr, L"gives \"\" as its length unit"},
        {"GetPrimitiveParametersDefinition:wrong", false, nullptr, L"its definition gives 1073741824 of them"},
        {"GetPrimitiveParametersDefinition:nothing", false, nullptr, L"with no list"},
        {"GetPrimitiveParametersDefinition:throw-other", false, nullptr, L"an exception of unknown type"},
        {"SetDllFullPath:throw", false, nullptr, L"failed in SetDllFullPath: hostile SetDllFullPath."},
        {"AreParameterValuesValid:throw", true, [](Record& r) { return r.Validate(); },
         L"failed in AreParameterValuesValid: hostile AreParameterValuesValid."},
        {"CreatePrimitive:throw", true, [](Record& r) { return r.CreatePrimitive(nullptr, nullptr); },
         L"failed in CreatePrimitive: hostile CreatePrimitive."},
        {"CreatePrimitive:throw-other", true, [](Record& r) { return r.CreatePrimitive(nullptr, nullptr); },
         L"failed in CreatePrimitive: an exception of unknown type."},
        {"ProjectParametersOnToValidPlane:throw", true, [](Record& r) { return r.ProjectOnToValidPlane(); },
         L"failed in ProjectParametersOnToValidPlane"},
        {"GetRegisteredFaceNames:throw", true,
         [](Record& r) {
             std::set<AString> names;
             return r.GetRegisteredFaceNames(names) != 0 || !names.empty();
         },
         L"failed in GetRegisteredFaceNames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        InstalledPlugin plugin(UDP_HOSTILE, "Hostile");
        auto& [folders, file, plugins, manager, messages] = plugin;
        AssertCapture capture;
        ScopedEnv fault("HOSTILE_PLUGIN_FAULT", c.fault);
        Record record(&manager);
        EXPECT_EQ(record.SetLibrary(0, L"Hostile"), c.loads);
        if (c.call) {
            messages->ClearMessages();
            EXPECT_FALSE(c.call(record));
        }
        ASSERT_GE(messages->Count(7, 157), 1);
        const AString text = messages->Messages()[0].GetArg(0);
        EXPECT_NE(text.find(L"Hostile"), AString::npos) << text.ToUtf8();
        EXPECT_NE(text.find(c.message), AString::npos) << text.ToUtf8();
    }
}
