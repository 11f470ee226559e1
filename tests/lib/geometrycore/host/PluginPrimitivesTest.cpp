// Primitive plug-ins installed where a session's production library folders
// point: one is in the plug-in tree, makes a part, and a refresh of the tree
// unloads it while the design's part keeps being rebuilt by it; one that
// throws fails its command and nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ScopedEnv.h"
#include "brixel/IBody.h"
#include "geomkernel/UserDefinedPrimitiveDLLManager.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "halvane/Units.h"

namespace fs = std::filesystem;

namespace {

const UDPTreeNode* Child(const UDPTreeNode& node, const wchar_t* name)
{
    for (const auto& child : node.children)
        if (child->name == name)
            return child.get();
    return nullptr;
}

bool IsLoaded(const fs::path& file)
{
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

double Volume(CGeometryCoreSession& session, const IPart* part)
{
    IBody* body = session.GetManager().GetMainInstance()->GetPartBody(part->GetID());
    return body ? body->GetVolume() : -1;
}

} // namespace

// A personal library in a fresh data folder with one plug-in installed in it,
// and a session opened over it.
class PluginPrimitivesTest : public ::testing::Test {
protected:
    void Install(const char* builtFile, const std::string& relative)
    {
        ASSERT_TRUE(TarvMakeTempDirectory(data, AString(), L"plugins-"));
        home = std::make_unique<ScopedEnv>("XDG_DATA_HOME", data.ToUtf8().c_str());
        installed = fs::path(data.ToUtf8()) / "solidra/PersonalLib/UserDefinedPrimitives" / relative;
        fs::create_directories(installed.parent_path());
        fs::copy_file(builtFile, installed);
        AString error;
        session = CGeometryCoreSession::Open({.logFile = AString(data + L"/session.log")}, &error);
        ASSERT_NE(session, nullptr) << error.ToUtf8();
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
        if (!data.empty())
            LFN_DeleteDirectoryTree(LongFileName(data));
    }
    std::string Log() const
    {
        std::string text;
        LFN_ReadTextFile(LongFileName(data + L"/session.log"), text);
        return text;
    }

    AString data;
    std::unique_ptr<ScopedEnv> home;
    fs::path installed;
    std::unique_ptr<CGeometryCoreSession> session;
};

TEST_F(PluginPrimitivesTest, AnInstalledPluginIsInTheTreeAndKeepsBuildingItsPartAcrossARefresh)
{
    ASSERT_NO_FATAL_FAILURE(Install(NAMED_BOX_PLUGIN, "Boxes/libNamedBox.so"));
    IUserDefinedPrimitiveDLLManager* plugins = session->GetManager().GetUDPDLLManager();
    ASSERT_NE(plugins, nullptr);
    UDPTreeNode tree;
    plugins->GetUDPTree(tree);
    const UDPTreeNode* personal = Child(tree, L"PersonalLib");
    ASSERT_NE(personal, nullptr);
    const UDPTreeNode* boxes = Child(*personal, L"Boxes");
    ASSERT_NE(boxes, nullptr);
    ASSERT_EQ(boxes->children.size(), 1u);
    EXPECT_EQ(boxes->children[0]->name.ToUtf8(), "NamedBox");
    EXPECT_FALSE(IsLoaded(installed));

    // The tree's name makes a part.
    IPart* part = nullptr;
    {
        CUserDefinedPrimitiveParameters parameters(&session->GetManager());
        ASSERT_TRUE(parameters.SetLibrary(2, L"Boxes/NamedBox"));
        ASSERT_TRUE(session->Run(
            [&] { return (part = session->GetOperations().CreateUserDefinedPart(parameters)) != nullptr; }));
    }
    EXPECT_NEAR(Volume(*session, part), 6000, 1e-6);
    EXPECT_TRUE(IsLoaded(installed));

    // A refresh unloads it; the next edit of the part loads it again.
    plugins->RefreshUDPTree(tree);
    EXPECT_FALSE(IsLoaded(installed));
    auto* op = dynamic_cast<CUserDefinedPrimitiveOperation*>(dynamic_cast<CPart*>(part)->GetOperationList().front());
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(session->Run([&] {
        std::unique_ptr<CUserDefinedPrimitiveParameters> taller(op->GetParameters()->CreateCopy());
        std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
        taller->GetParameters(pairs);
        pairs[2].second = Value(0.05, Units::kMillimeter);
        taller->SetParameters(pairs);
        return op->SetParameters(taller.get());
    }));
    EXPECT_NEAR(Volume(*session, part), 10000, 1e-6);
    EXPECT_TRUE(IsLoaded(installed));
    plugins->RefreshUDPTree(tree);
    ASSERT_TRUE(session->Undo());
    EXPECT_NEAR(Volume(*session, part), 6000, 1e-6);

    session.reset();
    EXPECT_FALSE(IsLoaded(installed));
}

// A plug-in that throws while it builds its body makes the command fail with
// a message naming it; the design keeps no part and the session goes on.
TEST_F(PluginPrimitivesTest, APluginThatThrowsWhileBuildingFailsTheCommandAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Install(UDP_HOSTILE, "libHostile.so"));
    ScopedEnv fault("HOSTILE_PLUGIN_FAULT", "CreatePrimitive:throw");
    AssertCapture capture;
    CUserDefinedPrimitiveParameters parameters(&session->GetManager());
    ASSERT_TRUE(parameters.SetLibrary(2, L"Hostile"));
    EXPECT_FALSE(session->Run(
        [&] { return session->GetOperations().CreateUserDefinedPart(parameters) != nullptr; }));
    EXPECT_TRUE(session->GetOperations().GetPartMap().empty());
    EXPECT_NE(Log().find("The plug-in Hostile failed in CreatePrimitive: hostile CreatePrimitive."), std::string::npos)
        << Log();
    EXPECT_FALSE(session->Undo());

    // The same plug-in builds once it behaves.
    ScopedEnv behaves("HOSTILE_PLUGIN_FAULT", nullptr);
    EXPECT_TRUE(session->Run(
        [&] { return session->GetOperations().CreateUserDefinedPart(parameters) != nullptr; }));
    EXPECT_EQ(session->GetOperations().GetPartMap().size(), 1u);
}
