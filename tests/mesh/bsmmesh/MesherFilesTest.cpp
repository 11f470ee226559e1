// Files of the mesh generator: the recording of operations, the loops and
// polygon-facet files of the initial mesher, and the invalid-input file of a
// refused job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "MesherSupport.h"

namespace {

namespace fs = std::filesystem;
using meshtest::Rect;

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class MesherFiles : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(testing::TempDir()) /
              ("mesher_files_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(MesherFiles, ARecordingHoldsTheOutermostOperationsOnly)
{
    bsm_mesh mesh(L"t", -1);
    const std::string base = (dir / "job").string();
    ASSERT_TRUE(bsm_start_recording(&mesh, base));
    EXPECT_FALSE(bsm_start_recording(&mesh, base)) << "a second recording of the same mesh";
    {
        bsm_initial_mesher im(&mesh);
        im.NewPolygon(Rect(0, 0, 4, 4), false, true);
        ASSERT_TRUE(im.MakeInitialMesh(false, true));
    }
    bsm_element* e = mesh.FirstElement();
    bsm_pos c = e->Centroid();
    ASSERT_NE(mesh.InsertPoint(c, e, true, nullptr), nullptr);
    bsm_stop_recording(&mesh);

    std::string text = Slurp(base + "_1.loops");
    EXPECT_EQ(Count(text, "B_LOOP\n"), 1);
    EXPECT_EQ(Count(text, "COMMAND_make initial_mesh"), 1);
    // The insertions inside the build are not recorded; the outer one is.
    EXPECT_EQ(Count(text, "COMMAND_refine InsertPoint"), 1);
    EXPECT_EQ(bsm_pick_recording_file_name(base), base + "_2.loops");
}

TEST_F(MesherFiles, LoopsAndPolygonFacetMapDescribeTheMeshedPolygons)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.NewPolygon(Rect(0, 0, 4, 4), false, true);
    im.NewPolygon(Rect(5, 0, 6, 1), false, true);
    ASSERT_TRUE(im.MakeInitialMesh(false, true));

    const std::string loops = (dir / "out").string();
    ASSERT_TRUE(im.WriteOutLoops(loops));
    std::string text = Slurp(loops + "_out.loops");
    EXPECT_EQ(Count(text, "B_LOOP #"), 2);
    EXPECT_NE(text.find("6.000000000000 1.000000000000 0.000000000000"), std::string::npos);

    const std::string map = (dir / "map.txt").string();
    ASSERT_TRUE(im.WritePolygonFacetMap(map));
    text = Slurp(map);
    EXPECT_NE(text.find("N_POLYGONS 2"), std::string::npos);
    EXPECT_EQ(Count(text, "\nfacet "), 2);

    EXPECT_FALSE(im.WritePolygonFacetMap((dir / "no" / "such" / "folder.txt").string()));
}

TEST_F(MesherFiles, ARefusedJobLeavesAReplayableInvalidInputFile)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.SetOutputFolder(dir.string());
    im.NewPolygon({{0, 0, 0}, {3, 3, 0}, {3, 0, 0}, {0, 1, 0}}, false, true);
    EXPECT_FALSE(im.MakeInitialMesh(false, true));
    std::string text = Slurp(im.InvalidInputFileName());
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("COMMAND_set ExcuseSelfIntersection 1"), std::string::npos);
    EXPECT_NE(text.find("COMMAND_make initial_mesh"), std::string::npos);
    EXPECT_GE(Count(text, "B_LOOP"), 1);
}

} // namespace
