// User-defined primitives: the plug-in manager and the parameter record,
// driving the test plug-ins built in the tree from temporary library folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <dlfcn.h>
#include <unistd.h>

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

} // namespace

TEST(UserDefinedPrimitiveTest, VersionOnePluginGivesDefaultsValidatesAndIsStored)
{
    TestUtilities folders;
    folders.Install(UDP_TESTBOX_V1, "Tests/TestBox");
    ScopedPluginManager plugins(&folders);
    TestGeometryManager manager;
    manager.udpManager = plugins.manager;
    ScopedMessages messages;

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
    EXPECT_TRUE(record.ProjectParametersOnToValidPlane());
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

    // A plug-in is loaded once, and told its path once.
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(plugins.manager->GetPrimitiveTypeInfoProc(0, kTestBox), nullptr);
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 1u);
    TarvDllHandle again = TarvLoadDll(AString((folders.root / "syslib/UserDefinedPrimitives/Tests/TestBox.dll").string()));
    ASSERT_NE(again, nullptr);
    auto calls = reinterpret_cast<int (*)()>(TarvGetProc(again, "TestBoxSetPathCalls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);
    TarvCloseDll(again);
}

TEST(UserDefinedPrimitiveTest, ValuesStoredByVersionOneAreMappedByTheVersionTwoPlugin)
{
    io::CBlock stored;
    {
        TestUtilities folders;
        folders.Install(UDP_TESTBOX_V1, "Tests/TestBox");
        ScopedPluginManager plugins(&folders);
        TestGeometryManager manager;
        manager.udpManager = plugins.manager;
        CUserDefinedPrimitiveParameters record(&manager);
        ASSERT_TRUE(record.SetLibrary(0, kTestBox));
        std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
        record.GetParameters(pairs);
        pairs[0].second = Value(0.005, Units::kMillimeter); // 5 mm
        record.SetParameters(pairs);
        stored = Written(record);
    }
    TestUtilities folders;
    folders.Install(UDP_TESTBOX_V2, "Tests/TestBox");
    ScopedPluginManager plugins(&folders);
    TestGeometryManager manager;
    manager.udpManager = plugins.manager;
    ScopedMessages messages;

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

TEST(UserDefinedPrimitiveTest, NamesOutsideTheLibraryFolderAreRefused)
{
    TestUtilities folders;
    folders.Install(UDP_TESTBOX_V1, "Tests/TestBox");
    // A plug-in lying beside the library folder, reachable with "..".
    fs::copy_file(UDP_TESTBOX_V1, folders.root / "syslib" / "Outside.dll");
    ScopedPluginManager plugins(&folders);
    ScopedMessages messages;
    const std::string absolute = (folders.root / "syslib/UserDefinedPrimitives/Tests/TestBox").string();
    for (const AString& name : {AString(L"../Outside"), AString(L"Tests/../../Outside"), AString(absolute),
                                AString(L""), AString(L"../../../../../../../../tmp/x")}) {
        SCOPED_TRACE(name.ToUtf8());
        messages->ClearMessages();
        EXPECT_FALSE(plugins.manager->IsUDPLoadable(0, name));
        EXPECT_EQ(messages->Count(7, 157), 1);
    }
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 0u);
    EXPECT_TRUE(plugins.manager->IsUDPLoadable(0, L"Tests/../Tests/TestBox"));

    // The test-input library exists only when a folder was chosen for it.
    AString folder;
    EXPECT_FALSE(plugins.manager->GetLibraryDirectory(3, folder));
    AssertCapture capture;
    EXPECT_FALSE(plugins.manager->GetLibraryDirectory(4, folder));
}

// A plug-in mixing the interface versions, and one lacking entry points, is
// refused with a message naming the fault, and its library is released.
TEST(UserDefinedPrimitiveTest, PluginsMixingInterfaceVersionsOrLackingEntryPointsAreRefused)
{
    const struct {
        const char* file;
        const wchar_t* fault;
    } cases[] = {{UDP_MIXED, L"either signature one or two"},
                 {UDP_INCOMPLETE, L"Missing function is: AreParameterValuesValid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TestUtilities folders;
        folders.Install(c.file, "Refused");
        ScopedPluginManager plugins(&folders);
        TestGeometryManager manager;
        manager.udpManager = plugins.manager;
        ScopedMessages messages;
        EXPECT_FALSE(plugins.manager->IsUDPLoadable(0, L"Refused"));
        ASSERT_EQ(messages->Count(7, 157), 1);
        EXPECT_NE(messages->Messages()[0].GetArg(0).find(c.fault), AString::npos);
        EXPECT_EQ(plugins.manager->GetLoadedCount(), 0u);
        // The library is no longer in the process.
        const fs::path installed = folders.root / "syslib" / "UserDefinedPrimitives" / "Refused.dll";
        void* still = dlopen(installed.c_str(), RTLD_NOW | RTLD_NOLOAD);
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
    TestUtilities folders;
    folders.Install(UDP_TESTBOX_V1, "Tests/TestBox");
    ScopedPluginManager plugins(&folders);
    TestGeometryManager manager;
    manager.udpManager = plugins.manager;
    ScopedMessages messages;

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

TEST(UserDefinedPrimitiveTest, DiscoveryBuildsTheTreeOfPluginNames)
{
    TestUtilities folders;
    folders.Install(UDP_TESTBOX_V1, "Antennas/Horn");
    folders.Install(UDP_TESTBOX_V1, "Antennas/Patch");
    ScopedPluginManager plugins(&folders);
    UDPTreeNode tree;
    EXPECT_EQ(plugins.manager->GetUDPTree(tree), 1);
    ASSERT_EQ(tree.children.size(), 1u);
    const UDPTreeNode& sys = *tree.children[0];
    EXPECT_EQ(sys.name.ToUtf8(), "SysLib");
    ASSERT_EQ(sys.children.size(), 1u);
    EXPECT_EQ(sys.children[0]->name.ToUtf8(), "Antennas");
    ASSERT_EQ(sys.children[0]->children.size(), 2u);
    EXPECT_EQ(sys.children[0]->children[0]->name.ToUtf8(), "Horn");
    EXPECT_EQ(sys.children[0]->children[1]->name.ToUtf8(), "Patch");

    // The second acquire answers the same manager; refreshing the tree keeps
    // the loaded plug-ins, whose entry points parts may still use.
    EXPECT_EQ(AcquireUDPDLLManager(nullptr), plugins.manager);
    ReleaseUDPDLLManager();
    EXPECT_TRUE(plugins.manager->IsUDPLoadable(0, L"Antennas/Horn"));
    void* create = plugins.manager->GetPrimitiveTypeInfoProc(0, L"Antennas/Horn");
    folders.Install(UDP_TESTBOX_V1, "Antennas/Slot");
    EXPECT_EQ(plugins.manager->RefreshUDPTree(tree), 1);
    EXPECT_EQ(plugins.manager->GetLoadedCount(), 1u);
    EXPECT_EQ(plugins.manager->GetPrimitiveTypeInfoProc(0, L"Antennas/Horn"), create);
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_EQ(tree.children[0]->children[0]->children.size(), 3u);
}
