// Files of the mesh generator: the recording of operations, the loops and
// polygon-facet files of the initial mesher, and the invalid-input file of a
// refused job.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_tolerance.h"
#include "MesherSupport.h"
#include "../ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using meshtest::Rect;

// A file that cannot be opened yields an empty string, so a count of 0 also holds for an absent
// file; the tests pair such counts with one that finds something.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The search resumes one character after each hit, so overlapping matches count separately: "aa"
// is found twice in "aaa".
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
        // The name of the running test goes into the folder name, which keeps the tests apart.
        // Leftovers are removed first, because the recording test expects its file to get the
        // number _1.
        dir = meshtest::ProcessTempPath("mesher_files_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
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
    // The centroid lies inside the element, away from its corners and edges. The call is made
    // outside the mesher, which makes it an outermost operation.
    ASSERT_NE(mesh.InsertPoint(c, e, true, nullptr), nullptr);
    bsm_stop_recording(&mesh);

    std::string text = Slurp(base + "_1.loops");
    EXPECT_EQ(Count(text, "B_LOOP\n"), 1);
    EXPECT_EQ(Count(text, "COMMAND_make initial_mesh"), 1);
    // The insertions inside the build are not recorded; the outer one is.
    EXPECT_EQ(Count(text, "COMMAND_refine InsertPoint"), 1);
    // With _1 on disk by now, the next free number is 2.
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
    // The writer appends "_out.loops" to the stem it is given, so the stem "out" ends up as
    // out_out.loops.
    std::string text = Slurp(loops + "_out.loops");
    EXPECT_EQ(Count(text, "B_LOOP #"), 2);
    EXPECT_NE(text.find("6.000000000000 1.000000000000 0.000000000000"), std::string::npos);

    const std::string map = (dir / "map.txt").string();
    ASSERT_TRUE(im.WritePolygonFacetMap(map));
    text = Slurp(map);
    EXPECT_NE(text.find("N_POLYGONS 2"), std::string::npos);
    // The leading newline limits the count to lines that begin with the word facet.
    EXPECT_EQ(Count(text, "\nfacet "), 2);

    EXPECT_FALSE(im.WritePolygonFacetMap((dir / "no" / "such" / "folder.txt").string()));
}

// Three facets: the smallest loop first, each closed by its first point; the
// excluded facet counted last but not written; the facets renumbered by area.
TEST_F(MesherFiles, NonOverlappingLoopsGoSmallestFirst)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.SetOutputFolder(dir.string());
    for (const auto& loop : {Rect(0, 0, 4, 4), Rect(5, 0, 6, 1), Rect(7, 0, 9, 1)})
        im.NewPolygon(loop, false, true);
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    // Finds a facet by the summed area of its elements, which does not depend on ids: the
    // rectangles measure 16, 1 and 2, and only the last matches within the tolerance.
    auto areaOf = [](bsm_facet* f) {
        double a = 0;
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            a += e->GetArea();
        return a;
    };
    bsm_facet* two = nullptr;
    for (auto& f : mesh.facet_list)
        if (std::fabs(areaOf(f.get()) - 2) < 1e-9)
            two = f.get();
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(mesh.facet_list.size(), 3u);

    // Receives a new facet id and a loop count per facet. Area 1 becomes facet 2 and area 16 facet
    // 3, while the excluded facet of area 2 follows both although it is smaller than 16.
    std::vector<std::pair<int, int>> pairs;
    ASSERT_TRUE(im.WriteNonOverlappingLoops("nol.loops", 0, two, &pairs, true));
    // Renumbered 2, 3, 4 by area (the excluded one last), each counted.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {4, 3}}));
    EXPECT_EQ(two->id, 4);
    std::ifstream in(dir / "nol.loops");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "B_LOOP #e facetid= 2, loop count= 1");
    const std::string text = Slurp(dir / "nol.loops");
    EXPECT_EQ(Count(text, "B_LOOP"), 2);
    EXPECT_EQ(Count(text, "loop count= 3"), 0);
    // The first loop: four corners of the unit square, the first again.
    ASSERT_GE(lines.size(), 7u);
    // Index 0 is the header, 1 to 4 are the corners, 5 is the closing copy and 6 the footer.
    EXPECT_EQ(lines[6], "E_LOOP # end of loop count= 1");
    EXPECT_EQ(lines[1], lines[5]);
    EXPECT_NE(lines[1].find("5.000000000000e+00"), std::string::npos);
}

// The new loops snap input points within manuf_tol of an earlier one, in
// place; the partially recovered mesh reads back as it was.
TEST_F(MesherFiles, NewLoopsAndThePartiallyRecoveredMesh)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.SetOutputFolder(dir.string());
    im.NewPolygon(Rect(0, 0, 4, 4), false, true);
    im.NewPolygon(Rect(4.25, 0, 6, 1), false, true);
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    // The ratio is counted in units of MinD, so the tolerance becomes 0.5, wider than the gap of
    // 0.25 between the rectangles. It is set after the build, and the points still stand at 4.25
    // when counted below.
    im.SetManufTolRatio(0.5 / bsm::MinD);
    // The same polygon is counted before and after the write. Comparing with == works because 4.25
    // and 4.0 are exact in binary; at least the two left corners must be found.
    int near = 0, snapped = 0;
    for (const auto& p : im.GetPolygon(1)->points)
        near += p->x() == 4.25;
    ASSERT_TRUE(im.WriteNewLoops());
    for (const auto& p : im.GetPolygon(1)->points)
        snapped += p->x() == 4.0;
    EXPECT_GE(near, 2);
    EXPECT_EQ(snapped, near);
    const std::string text = Slurp(dir / "new.loops");
    EXPECT_EQ(Count(text, "B_LOOP #"), 2);
    EXPECT_EQ(Count(text, "4.250000000000"), 0);
    // The line ends right after y, so this file holds two coordinates per point where the
    // _out.loops file holds three.
    EXPECT_EQ(Count(text, "6.000000000000 1.000000000000\n"), 1);

    ASSERT_TRUE(im.WritePartiallyRecovered());
    bsm_mesh back(L"back", -1);
    EXPECT_EQ(back.ReadMshFile(AString((dir / "partially_recovered.msh").string()), L"mesh"), 0);
    EXPECT_EQ(back.element_list.size(), mesh.element_list.size());
    EXPECT_EQ(back.point_list.size(), mesh.point_list.size());
}

TEST_F(MesherFiles, ARefusedJobLeavesAReplayableInvalidInputFile)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.SetOutputFolder(dir.string());
    // The edge from (0, 0) to (3, 3) meets the edge from (3, 0) to (0, 1) at (0.75, 0.75), so the
    // loop crosses itself.
    im.NewPolygon({{0, 0, 0}, {3, 3, 0}, {3, 0, 0}, {0, 1, 0}}, false, true);
    EXPECT_FALSE(im.MakeInitialMesh(false, true));
    std::string text = Slurp(im.InvalidInputFileName());
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("COMMAND_set ExcuseSelfIntersection 1"), std::string::npos);
    EXPECT_NE(text.find("COMMAND_make initial_mesh"), std::string::npos);
    EXPECT_GE(Count(text, "B_LOOP"), 1);
}

} // namespace
