/*
 * Checks how mesh operations are logged to a numbered .loops file, which the environment variable
 * BSMMESH_RECORD switches on while a mesh is being constructed. Each test therefore enters a
 * scratch directory and sets or clears the variable before it creates a mesh. Outer nests one
 * recorded operation in another, so the file shows whether the nested line was held back. Files
 * are also read while their meshes are alive, so lines must reach the disk without waiting for the
 * mesh to be destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../ProcessStateReset.h"
#include "MeshTestUtil.h"
#include "bsmmesh/bsm_mesh.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const char* const kHeader = "B_LOOPS_FILE_FORMAT_VERSION\nVer 1.0\nE_LOOPS_FILE_FORMAT_VERSION\n\n";

// A recordable operation of a test: records its line under the protocol and
// runs the inner operation, which is recordable too.
void Outer(bsm_mesh& mesh, bool fail)
{
    bsm_mesh::RecordingGuard guard(mesh);
    mesh.RecordOperation(L"COMMAND_outer\n");
    {
        // This guard is created while the outer one is alive, which marks the operation as nested
        // and keeps its line out of the file.
        bsm_mesh::RecordingGuard inner(mesh);
        mesh.RecordOperation(L"COMMAND_inner\n");
    }
    // The throw comes after the line is recorded, and unwinding runs the outer guard's destructor.
    if (fail)
        throw std::runtime_error("failed");
}

TEST(Recording, OffWithoutTheVariable)
{
    meshtest::ScratchDir dir;
    unsetenv("BSMMESH_RECORD");
    bsm_mesh mesh(L"m", -1);
    EXPECT_FALSE(mesh.recording);
    Outer(mesh, false);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST(Recording, FileIndexHeaderAndOnlyTheOutermostLine)
{
    meshtest::ScratchDir dir;
    // Indexes 1 and 2 are taken, so a gets run_3 and b gets run_4.
    std::ofstream("run_1.loops") << "old";
    std::ofstream("run_2.loops") << "old";
    meshtest::ScopedEnv env("BSMMESH_RECORD", "run");
    bsm_mesh a(L"a", -1);
    bsm_mesh b(L"b", -1);
    ASSERT_TRUE(a.recording);
    ASSERT_TRUE(b.recording);
    EXPECT_EQ(Slurp("run_4.loops"), kHeader); // nothing applied yet: the header alone

    Outer(a, false);
    EXPECT_THROW(Outer(a, true), std::runtime_error);
    Outer(a, false); // the guard cleared the flag again after the exception
    // The failed call leaves its line too, which makes three.
    EXPECT_EQ(Slurp("run_3.loops"), std::string(kHeader) + "COMMAND_outer\nCOMMAND_outer\nCOMMAND_outer\n");
    EXPECT_EQ(Slurp("run_1.loops"), "old");

    // A copy does not record; a recording cannot be started twice.
    bsm_mesh copy(a);
    EXPECT_FALSE(copy.recording);
    EXPECT_FALSE(a.StartRecording(L"other"));
    EXPECT_FALSE(fs::exists("run_5.loops"));
}

TEST(Recording, LastIndexIsReusedAndLongNamesAreRefused)
{
    meshtest::ScratchDir dir;
    // With all 200 indexes taken, the last one is chosen again and its old content is replaced.
    for (int i = 1; i <= 200; ++i)
        std::ofstream("r_" + std::to_string(i) + ".loops") << "old";
    std::string name;
    ASSERT_TRUE(ChooseRecordingFileName("r", name));
    EXPECT_EQ(name, "r_200.loops");
    {
        meshtest::ScopedEnv env("BSMMESH_RECORD", "r");
        bsm_mesh mesh(L"m", -1);
        EXPECT_TRUE(mesh.recording);
    }
    EXPECT_EQ(Slurp("r_200.loops"), kHeader);

    meshtest::ScopedEnv env("BSMMESH_RECORD", std::string(190, 'x').c_str());
    bsm_mesh refused(L"m", -1);
    EXPECT_FALSE(refused.recording);
    EXPECT_FALSE(refused.RecordCommand(L"COMMAND_x\n"));
}

} // namespace
