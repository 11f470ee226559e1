// The environment of a CAD import: set for the import only, put back after,
// refused with a message when the directories are missing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "GeometryCoreTestSupport.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geometrycore/CadImportEnvironment.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Files.h"

namespace {
std::optional<std::string> Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

std::filesystem::path TestDirectory()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder of its own for each process: the whole and the shuffled runs
    // go side by side.
    auto dir = std::filesystem::temp_directory_path() /
               "geometrycore_cadenv" / std::to_string(::getpid()) / info->name();
    std::filesystem::create_directories(dir / "ParasolidSchema");
    return dir;
}
} // namespace

class CadImportEnvironmentTest : public GeometryCoreTest {
protected:
    // The process's values are checked after every test.
    void TearDown() override
    {
        EXPECT_EQ(Env("PATH"), path);
        EXPECT_EQ(Env("P_SCHEMA"), schema);
        GeometryCoreTest::TearDown();
    }
    std::optional<std::string> path = Env("PATH");
    std::optional<std::string> schema = Env("P_SCHEMA");
};

TEST_F(CadImportEnvironmentTest, EntriesHoldForTheImportOnly)
{
    const auto dir = TestDirectory();
    {
        CCadImportEnvironment env;
        ASSERT_TRUE(env.PrepareCatiaImportPath(AString::FromUtf8(dir.string())));
        ASSERT_TRUE(env.PrepareParasolidSchemaPath(AString::FromUtf8(dir.string())));
        EXPECT_EQ(Env("PATH"), dir.string() + (path && !path->empty() ? ":" + *path : std::string()));
        EXPECT_EQ(Env("P_SCHEMA"), (dir / "ParasolidSchema").string());
        EXPECT_EQ(messages.GetMessageCount(), 0u);
    }
    // A second import starts from the old PATH: the directory is not added twice.
    CCadImportEnvironment again;
    ASSERT_TRUE(again.PrepareCatiaImportPath(AString::FromUtf8(dir.string())));
    EXPECT_EQ(Env("PATH")->find(dir.string()), Env("PATH")->rfind(dir.string()));
}

TEST_F(CadImportEnvironmentTest, MissingDirectoriesAreRefusedWithTheirMessages)
{
    const auto missing = TestDirectory() / "absent";
    CCadImportEnvironment env;
    for (const AString& dir : {AString(), AString::FromUtf8(missing.string())}) {
        messages.ClearMessages();
        EXPECT_FALSE(env.PrepareCatiaImportPath(dir));
        EXPECT_EQ(messages.Count(7, 242), 1);
        EXPECT_FALSE(env.PrepareParasolidSchemaPath(dir));
        EXPECT_EQ(messages.Count(7, 265), 1);
    }
    EXPECT_EQ(messages.Messages().back().GetArg(0), AString::FromUtf8((missing / "ParasolidSchema").string()));
    EXPECT_EQ(Env("PATH"), path);
}

TEST_F(CadImportEnvironmentTest, ImportSetsTheEnvironmentForItsReadOnly)
{
    const auto dir = TestDirectory();
    auto import = [&](const std::filesystem::path& file, int type) {
        std::ofstream(file) << "not a model\n";
        std::vector<IPart*> parts;
        const bool ok = Command([&] {
            CNativeBodyParameters p(mgr, AString::FromUtf8(file.string()));
            p.fileType = type;
            std::vector<int> systems;
            return mgr->GetGeomOperationsManager()->ImportNativeBodies(p, parts, systems, nullptr, false);
        });
        EXPECT_TRUE(parts.empty());
        return ok;
    };
    // No outside reader installed: the CAD part is not read at all.
    messages.ClearMessages();
    EXPECT_FALSE(import(dir / "a.part", 177));
    EXPECT_EQ(messages.Count(7, 242), 1);
    EXPECT_EQ(messages.Count(7, 76), 0);
    // The schema folder is looked for in the installation; the read goes on
    // without it, and the environment is as before once it is over.
    messages.ClearMessages();
    EXPECT_FALSE(import(dir / "b.upt", filetype::kPartFileC));
    EXPECT_EQ(messages.Count(7, 265), 1);
    EXPECT_EQ(messages.Count(7, 76), 1);
}
