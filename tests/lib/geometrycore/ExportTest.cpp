// Export of the parts' bodies through the operations manager: written in each
// format, read back by the kernel with the same volume; nothing written is
// answered as a failure.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BlendParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Files.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Units.h"

namespace {
// Only the folder is created, not the file itself, and the folder is named after the running test,
// so a test can check that an export left nothing behind under the returned path.
std::filesystem::path ExportFile(const std::string& name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder of its own for each process: the whole and the shuffled runs
    // go side by side.
    auto dir = std::filesystem::temp_directory_path() /
               "geometrycore_export" / std::to_string(::getpid()) / info->name();
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Adds up the whole list, because the model exported here holds two separate parts and a file may
// come back as several bodies.
double TotalVolume(const std::vector<IBody*>& bodies)
{
    double volume = 0;
    for (IBody* b : bodies)
        volume += b->GetVolume();
    return volume;
}
} // namespace

using ExportTest = ModellingOperationTest;

TEST_F(ExportTest, BodiesAreWrittenInEachFormatAndReadBackWithTheirVolume)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CFilletParameters p(mgr, Units::kMillimeter, box->GetID());
        // The point is the middle of the top edge from (0, 0, 10) to (10, 0, 10), so the fillet
        // runs over a length of 10.
        p.SetEdges({EdgeIDAt(BodyOf(box), CPos3D(5, 0, 10))});
        p.SetRadius(Mm(2));
        return mgr->GetGeomOperationsManager()->Fillet(p);
    }));
    ASSERT_NE(CreateBox(20, 0, 0, 5, 5, 5), nullptr);
    // The fillet takes 4 * (1 - pi/4) = 0.858 off the cross-section, 8.58 over the edge's length;
    // with the second box of 125 the total is about 1116.42.
    const double volume = 1000 - 10 * 4 * (1 - 3.14159265358979 / 4) + 125;
    INativeKernel* kernel = mgr->GetMainInstance()->GetNativeKernel();
    struct Case {
        const char* file;
        double tolerance;
    };
    // STL keeps facets only: the fillet is approximated.
    for (const Case& c : {Case{"model.step", 1e-3}, Case{"model.IGS", 1e-3}, Case{"model.stl", 1e-2},
                          Case{"model.bodies", 1e-6}}) {
        SCOPED_TRACE(c.file);
        const auto file = ExportFile(c.file);
        ASSERT_TRUE(mgr->GetGeomOperationsManager()->ExportNativeBodies(AString(file.wstring()), nullptr));
        std::vector<IBody*> read;
        AString unit;
        ASSERT_TRUE(kernel->ImportBodiesFromFile(file.string().c_str(), read, unit));
        // The tolerance is relative: about 1.1 for the first two formats, 11 for STL and 0.001 for
        // the bodies file.
        EXPECT_NEAR(TotalVolume(read), volume, c.tolerance * volume);
        // The import fills in raw pointers, so each body is released here, after its volume has
        // been read.
        for (IBody* b : read)
            BodyDeleter()(b);
    }
}

TEST_F(ExportTest, NothingWrittenIsAFailure)
{
    const auto file = ExportFile("empty.step");
    // No part was created in this test, so there is no body to write; the export has to say so and
    // must not leave an empty file either.
    EXPECT_FALSE(mgr->GetGeomOperationsManager()->ExportNativeBodies(AString(file.wstring()), nullptr));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ExportTest, ExtensionsMatchTheLastOrTheOneBeforeIgnoringCase)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* extension;
        bool matches;
    };
    // In the third name the wanted extension stands two places before the last, which is too far;
    // the fourth has the letters but no dot; in the fifth the dot belongs to the folder.
    for (const Case& c : {Case{L"a.step", L".STEP", true}, Case{L"a.step.gz", L".step", true},
                          Case{L"a.step.x.y", L".step", false}, Case{L"step", L".step", false},
                          Case{L"dir.d/a", L".d", false}}) {
        SCOPED_TRACE(AString(c.name).ToUtf8());
        EXPECT_EQ(CGeomOperationsManager::HasExtension(c.name, c.extension), c.matches);
    }
}

TEST(FileTypeFromNameTest, LastExtensionThenThePartFileTypesOfEitherExtension)
{
    struct Case {
        const wchar_t* name;
        int type;
    };
    // In part.prt.3 the last extension is no known type, so the one before it decides; a.x.y fails
    // on both. A dot in a folder name does not count, as in dir.stl/a.
    for (const Case& c : {Case{L"a.STEP", filetype::kStep}, Case{L"a.b.igs", filetype::kIgs},
                          Case{L"part.prt.3", filetype::kPartFileA}, Case{L"top.ASM", filetype::kPartFileB},
                          Case{L"part.prt", filetype::kPartFileA}, Case{L"a.x.y", filetype::kUnknown},
                          Case{L"noextension", filetype::kUnknown}, Case{L"dir.stl/a", filetype::kUnknown}}) {
        SCOPED_TRACE(AString(c.name).ToUtf8());
        EXPECT_EQ(CGeomOperationsManager::FileTypeFromName(c.name), c.type);
    }
}
