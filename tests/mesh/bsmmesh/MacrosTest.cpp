// The loops macro language: recorded runs replayed, keyword matching, the
// blocks and commands with their refusals, fatal and non-fatal failures, and
// the suite driver's profile line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_macros.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "MesherSupport.h"
#include "../ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a scratch folder named after itself, and the paths, run files and mesher
// output of the helpers stay inside it, so tests can use the same file names without meeting.
class Macros : public testing::Test {
protected:
    void SetUp() override
    {
        dir = meshtest::ProcessTempPath("macros_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run go first, because several tests take the mere existence
        // of a file as proof that it was just written.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a caller opens it again for reading.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // Runs the text on a fresh mesh; the run's result.
    int Run(const std::string& text, bsm_mesh& mesh)
    {
        Write("run.loops", text);
        FILE* f = std::fopen(Path("run.loops").c_str(), "r");
        // The mesher lives for one run while the mesh belongs to the caller. A second Run on the
        // same mesh therefore continues with its elements but with none of the earlier loops,
        // which the imprint test relies on.
        bsm_initial_mesher mesher(&mesh);
        mesher.SetOutputFolder(dir.string()); // files the run writes stay in the test's folder
        int r = RunLoopsFile(f, "run", &mesher);
        // The run leaves the handle open, so whoever opened the file closes it.
        std::fclose(f);
        return r;
    }
    fs::path dir;
};

// The mesh's point coordinates, sorted, rounded to 1e-9.
std::vector<std::array<long long, 3>> SortedPoints(const bsm_mesh& mesh)
{
    // Sorting makes the comparison independent of the order in which points were issued, and whole
    // numbers allow an exact compare: 0.7 becomes 700000000.
    std::vector<std::array<long long, 3>> out;
    for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p))
        out.push_back({std::llround(p->x() * 1e9), std::llround(p->y() * 1e9), std::llround(p->z() * 1e9)});
    std::sort(out.begin(), out.end());
    return out;
}

// Reads in binary mode so that line ends are compared as written. A file that cannot be opened
// yields an empty string, so callers check for emptiness before they compare two results.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Four corners of a 4 by 4 square without repeating the first one, so the reader has to close the
// loop. Its area is 16, and its initial mesh has two triangles.
const char* kSquare = "B_LOOP # one\n0 0 0\n4 0 0\n4 4 0\n0 4 0\nE_LOOP\n";

TEST_F(Macros, ARecordedRunReplaysToTheSameMesh)
{
    bsm_mesh original(L"o", -1);
    ASSERT_TRUE(bsm_start_recording(&original, Path("rec")));
    {
        bsm_initial_mesher im(&original);
        im.NewPolygon(meshtest::Rect(0, 0, 4, 4), false, true);
        im.NewPolygon(meshtest::Rect(5, 0, 6, 3), false, true);
        ASSERT_TRUE(im.MakeInitialMesh(false, true));
    }
    // The recording is attached to the mesh, not to the mesher, so operations called on the mesh
    // after the mesher is gone are still recorded.
    ASSERT_TRUE(original.RefineForElemLength(0.7, 0, nullptr));
    // The position lies in the second rectangle (x 5 to 6, y 0 to 3), so the insertion has to be
    // replayed in the part that is not connected to the first square.
    bsm_element* e = original.LocateForRefinement(bsm_pos(5.5, 2.5, 0), nullptr);
    ASSERT_NE(original.InsertPoint(bsm_pos(5.5, 2.5, 0), e, true, nullptr), nullptr);
    bsm_stop_recording(&original);

    // The recorder adds "_1.loops" to the base name it was given.
    std::ifstream in(Path("rec_1.loops"));
    std::stringstream text;
    text << in.rdbuf();
    bsm_mesh replay(L"r", -1);
    EXPECT_EQ(Run(text.str(), replay), 0);
    EXPECT_EQ(replay.point_list.size(), original.point_list.size());
    EXPECT_EQ(replay.element_list.size(), original.element_list.size());
    EXPECT_NEAR(meshtest::Area(replay), meshtest::Area(original), 1e-9);
    EXPECT_EQ(SortedPoints(replay), SortedPoints(original));
}

// Every command form the mesher records reaches its mesh operation on
// replay: the same mesh, and the same files written again.
TEST_F(Macros, EveryRecordedCommandFormReplaysToTheSameMeshAndFiles)
{
    // Facet ids come from a process-wide counter: both runs start it alike.
    bsm::ResetIdCounters();
    bsm_mesh original(L"o", -1);
    ASSERT_TRUE(bsm_start_recording(&original, Path("rec")));
    {
        bsm_initial_mesher im(&original);
        im.SetOutputFolder(dir.string());
        im.SetManufTolRatio(1e-6);
        im.NewPolygon(meshtest::Rect(0, 0, 4, 4), false, true);
        im.NewPolygon(meshtest::Rect(5, 0, 6, 3), false, true);
        ASSERT_TRUE(im.MakeInitialMesh(false, true));
        std::vector<bsm_point*> along;
        // The collected points are not examined; the call is made so that its command form appears
        // in the recording.
        ASSERT_TRUE(im.GetPointsOnLine(meshtest::PointAt(original, {0, 0, 0}), meshtest::PointAt(original, {4, 0, 0}),
                                       along));
    }
    ASSERT_TRUE(original.RefineForQuality(25, 0, 0));
    ASSERT_TRUE(original.RefineForUniformity(1.5, 0));
    ASSERT_TRUE(original.RefineForElemLength(1.5, 0, nullptr));
    ASSERT_NE(original.InsertPoint(bsm_pos(5.5, 2.5, 0), original.LocateForRefinement(bsm_pos(5.5, 2.5, 0), nullptr),
                                   true, nullptr),
              nullptr);
    {
        bsm_polygon cut, out;
        cut.AddPoints({{0.7, 1.3, 0}, {3.1, 2.9, 0}});
        ASSERT_TRUE(bsm_util().ImprintPolygon(original, cut, out, 0, false, false, 0));
    }
    ASSERT_TRUE(original.VerifyMesh(true, 0, false));
    const AString base = AString::FromUtf8(Path("out"));
    ASSERT_TRUE(original.WriteMshFile(base, L"mesh", false, 1, false));
    ASSERT_TRUE(original.WriteOldMesh(base));
    // The scale is 300 divided by the width of the box, so a width of 6 gives 50. It is computed
    // here and must come back from the recorded text precisely enough to write identical files.
    ASSERT_TRUE(original.WriteMeshV6(base, 300.0 / (original.box[1] - original.box[0]), -50, -50, 50, 50, 2));
    ASSERT_TRUE(original.WritePseudoSm2File(base, original.box[0], original.box[2], original.box[1], original.box[3]));
    bsm_stop_recording(&original);

    // Without this check a form that is never recorded could go unnoticed, since the replay would
    // simply not run it.
    const std::string text = Contents(Path("rec_1.loops"));
    for (const char* form : {"COMMAND_set manuf_tol_ratio", "B_LOOP", "COMMAND_make initial_mesh",
                             "COMMAND_bsmutil GetPointsOnLine", "COMMAND_refine quality", "COMMAND_refine uniformity",
                             "COMMAND_refine elem_length", "COMMAND_refine InsertPoint", "B_IMPRINT",
                             "COMMAND_verify level2", "COMMAND_write mshfile", "COMMAND_write oldmesh",
                             "COMMAND_write meshv6mesh", "COMMAND_write pseudosm2file"})
        EXPECT_NE(text.find(form), std::string::npos) << form << " is not recorded";
    const char* files[] = {"out.msh", "out.pnt", "out.fac", "out.mfc", "out.pts", "out.lin", "out.tri", "out.sm2"};
    // The first run's files are kept in memory and deleted from disk, so whatever is read after
    // the replay can only have been written by the replay.
    std::map<std::string, std::string> written;
    for (const char* f : files) {
        written[f] = Contents(Path(f));
        EXPECT_FALSE(written[f].empty()) << f;
        fs::remove(Path(f));
    }
    bsm::ResetIdCounters();
    // The replay starts from the same id counters and the same mesh name as the original, since
    // the files are compared byte for byte.
    bsm_mesh replay(L"o", -1);
    EXPECT_EQ(Run(text, replay), 0);
    EXPECT_EQ(replay.element_list.size(), original.element_list.size());
    EXPECT_EQ(SortedPoints(replay), SortedPoints(original));
    EXPECT_NEAR(meshtest::Area(replay), meshtest::Area(original), 1e-9);
    for (const char* f : files)
        EXPECT_EQ(Contents(Path(f)), written[f]) << f << " written again differs";
}

// The reading commands and the body-of-rotation test reach their operations.
TEST_F(Macros, ReadCommandsAndTheBodyOfRotationReachTheMesh)
{
    auto source = meshtest::Meshed({meshtest::Rect(0, 0, 4, 4), meshtest::Rect(5, 0, 6, 3)});
    ASSERT_TRUE(source->RefineForQuality(25, 0, 0));
    const AString base = AString::FromUtf8(Path("src"));
    ASSERT_TRUE(source->WriteMshFile(base, L"mesh", false, 1, false));
    ASSERT_TRUE(source->WriteOldMesh(base));
    ASSERT_TRUE(source->WriteMeshV6(base, 1.0, -50, -50, 50, 50, 2));
    // The three writers share one base name, and each read starts on an empty mesh, so a matching
    // element count and point set can only come from the file being read.
    for (const char* form : {"oldmesh", "meshv6mesh", "mshfile"}) {
        bsm_mesh mesh(L"m", -1);
        EXPECT_EQ(Run("COMMAND_read " + std::string(form) + " " + Path("src") + "\n", mesh), 0) << form;
        EXPECT_EQ(mesh.element_list.size(), source->element_list.size()) << form;
        EXPECT_EQ(SortedPoints(mesh), SortedPoints(*source)) << form;
    }
    bsm_mesh mesh(L"m", -1);
    bsm_initial_mesher im(&mesh);
    bsm_macro_block* row = nullptr;
    ASSERT_TRUE(FindMacroBlock("COMMAND_bsmutil", row));
    // A command is complete on its own line, so no file is passed; only blocks read on from the
    // file.
    EXPECT_TRUE(row->RunCommand("COMMAND_bsmutil MeshThisBodyOfRotation\n", nullptr, &im));
    EXPECT_EQ(mesh.element_list.size(), 0u) << "the test body has a mesh of its own";
    ASSERT_TRUE(FindMacroBlock("COMMAND_read", row));
    EXPECT_FALSE(row->RunCommand(("COMMAND_read oldmesh " + Path("absent") + "\n").c_str(), nullptr, &im));
}

// The first row whose keyword begins the line wins. "B_LOOPS_FILE_FORMAT_VERSION" also begins with
// "B_LOOP" but must give kind 0, so the longer keyword has to stay ahead of the shorter one in the
// table. "COMMAND_settings" matches by its beginning alone, while leading blanks prevent a match.
TEST_F(Macros, KeywordsMatchAtTheStartOfTheLineInTableOrder)
{
    struct {
        const char* line;
        int kind; // -1: no row
    } cases[] = {{"B_LOOPS_FILE_FORMAT_VERSION\n", 0}, {"B_LOOP # 3\n", 1},      {"  B_LOOP\n", -1},
                 {"E_LOOP\n", -1},                      {"COMMAND_settings x\n", 2}, {"# note 12\n", -1},
                 {"B_IMPRINT 2 0 1 1.0\n", 10}};
    for (auto c : cases) {
        // Reset for each case, so that a row found for an earlier line cannot be mistaken for a
        // match of this one.
        bsm_macro_block* row = nullptr;
        EXPECT_EQ(FindMacroBlock(c.line, row), c.kind >= 0) << c.line;
        if (row) {
            EXPECT_EQ(row->kind, c.kind) << c.line;
        }
    }
    // Dashes, colons and spaces alone count as blank. A comment line with a digit does not,
    // although it matches no keyword either.
    EXPECT_TRUE(IsBlankMacroLine("---- ::: \n"));
    EXPECT_FALSE(IsBlankMacroLine("# 1\n"));
}

TEST_F(Macros, LoopBlocksCloseTheirPolygons)
{
    bsm_mesh mesh(L"m", -1);
    bsm_initial_mesher im(&mesh);
    // Four blocks: an open square, a triangle that repeats its first point, a block with two
    // values per line, and one without E_LOOP.
    Write("l.loops", std::string(kSquare) + "B_LOOP\n0 0 0\n1 0 0\n0 1 0\n0 0 0\nE_LOOP\n" +
                         "B_LOOP # a two-dimensional dump\n1.0 2.0\n3.0 4.0\nE_LOOP\n" + "B_LOOP\n7 7 0\n8 7 0\n8 8 0\n");
    FILE* f = std::fopen(Path("l.loops").c_str(), "r");
    EXPECT_EQ(RunLoopsFile(f, "l", &im), 0);
    std::fclose(f);
    // The empty loop adds no polygon, so the indices below skip it: polygon 2 comes from the
    // fourth block, whose three points plus the closing copy make 4.
    ASSERT_EQ(im.NumPolygons(), 3) << "the two-value block is an empty loop";
    EXPECT_EQ(im.GetPolygon(0)->NumPoints(), 5) << "closed by a copy of the first point";
    EXPECT_EQ(im.GetPolygon(1)->NumPoints(), 4) << "already closed";
    EXPECT_EQ(im.GetPolygon(2)->NumPoints(), 4) << "cut off by the end of the file";
}

TEST_F(Macros, SetCommands)
{
    bsm_mesh mesh(L"m", -1);
    bsm_initial_mesher im(&mesh);
    auto run = [&](const std::string& line) {
        bsm_macro_block* row = nullptr;
        EXPECT_TRUE(FindMacroBlock(line.c_str(), row));
        return row->RunCommand(line.c_str(), nullptr, &im);
    };
    // The ratio is a process-wide value, so it is read here instead of assumed. Setting 0.5
    // reports success yet leaves it unchanged, whereas 5 is taken over.
    const double ratio = bsm::MaxMinRatio;
    EXPECT_TRUE(run("COMMAND_set MaxMinRatio 0.5\n"));
    EXPECT_EQ(bsm::MaxMinRatio, ratio);
    EXPECT_TRUE(run("COMMAND_set MaxMinRatio 5\n"));
    EXPECT_EQ(bsm::MaxMinRatio, 5.0);
    // A value that is no number is accepted and leaves the ratio at -1, but a missing value fails
    // the command.
    EXPECT_TRUE(run("COMMAND_set manuf_tol_ratio lots\n"));
    EXPECT_EQ(im.GetManufTolRatio(), -1.0);
    EXPECT_TRUE(run("COMMAND_set manuf_tol_ratio 3 # comment\n"));
    EXPECT_EQ(im.GetManufTolRatio(), 3.0);
    EXPECT_FALSE(run("COMMAND_set manuf_tol_ratio\n"));
    EXPECT_TRUE(run("COMMAND_set unbreakable_edge 1 2\n"));
    EXPECT_FALSE(run("COMMAND_set\n"));
    EXPECT_FALSE(run("COMMAND_set colour red\n"));
}

TEST_F(Macros, RefusedCommands)
{
    bsm_mesh mesh(L"m", -1);
    // The square is meshed by a run with its own mesher; the commands below reach the same mesh
    // through a second mesher that has no polygons.
    ASSERT_EQ(Run(std::string(kSquare) + "COMMAND_make initial_mesh\n", mesh), 0);
    bsm_initial_mesher im(&mesh);
    auto run = [&](const char* line) {
        bsm_macro_block* row = nullptr;
        EXPECT_TRUE(FindMacroBlock(line, row));
        return row->RunCommand(line, nullptr, &im);
    };
    // Quality refinement needs two values, so a single one is refused. The sub-word must match
    // exactly here, unlike the write command further down, where "mshfile2" passes for "mshfile".
    EXPECT_FALSE(run("COMMAND_refine quality 20\n"));
    EXPECT_FALSE(run("COMMAND_refine qualityx 20 0.1\n"));
    EXPECT_FALSE(run("COMMAND_refine elem_length 0.5 0 -1 999\n")) << "no facet 999";
    // The values after the length are optional; when a facet id is given, it must exist.
    EXPECT_TRUE(run("COMMAND_refine elem_length 0.5\n"));
    EXPECT_TRUE(run("COMMAND_refine InsertPoint 1.1 1.3 0\n"));
    EXPECT_FALSE(run("COMMAND_refine InsertPoint 50 50 0\n")) << "outside the mesh";
    EXPECT_TRUE(run("COMMAND_verify level2\n"));
    EXPECT_FALSE(run("COMMAND_verify level3\n"));
    EXPECT_TRUE(run(("COMMAND_write mshfile2 " + Path("out") + "\n").c_str())) << "a longer sub-word still matches";
    EXPECT_TRUE(fs::exists(Path("out.msh")));
    EXPECT_TRUE(run(("COMMAND_write oldmesh " + Path("out") + "\n").c_str()));
    EXPECT_TRUE(fs::exists(Path("out.pnt")));
    // Missing folders are not created, so the writer cannot open its files and the command reports
    // the failure.
    EXPECT_FALSE(run(("COMMAND_write oldmesh " + Path("no/such/folder/out") + "\n").c_str()));
    EXPECT_FALSE(run("COMMAND_write oldmesh\n")) << "no base name";
}

TEST_F(Macros, OnlyAFailedMakeIsFatalAndOnlyForItsRun)
{
    bsm_mesh a(L"a", -1);
    // The refinement lacks its second value and fails, but the run goes on to the make and still
    // returns 0.
    EXPECT_EQ(Run(std::string(kSquare) + "COMMAND_refine quality 1\nCOMMAND_make initial_mesh\n", a), 0);
    bsm_mesh b(L"b", -1);
    // A failed make ends the run with 3, the code that the test of non-finite coordinates expects
    // as well.
    EXPECT_EQ(Run("COMMAND_make initial_mesh\nCOMMAND_verify level1\n", b), 3) << "no polygon: the make fails";
    // The next run starts without the fatal state of the last one.
    bsm_mesh c(L"c", -1);
    EXPECT_EQ(Run(std::string(kSquare) + "COMMAND_refine quality 1\nCOMMAND_make initial_mesh\n", c), 0);
    // Two triangles show that the make was really carried out after the failed refinement, not
    // just skipped with a good result.
    EXPECT_EQ(c.element_list.size(), 2u);
}

// A loop with a coordinate that is no finite number fails its make before
// anything is built: no mesh is left behind.
TEST_F(Macros, ANonFiniteLoopCoordinateLeavesNoMesh)
{
    // 1e300 still fits a double, yet it is refused just like nan and inf.
    for (const char* bad : {"nan", "inf", "1e300"}) {
        bsm_mesh mesh(L"m", -1);
        EXPECT_EQ(Run(std::string("B_LOOP\n0 0 0\n4 0 0\n") + bad + " 4 0\n0 4 0\nE_LOOP\nCOMMAND_make initial_mesh\n",
                      mesh),
                  3)
            << bad;
        EXPECT_EQ(mesh.element_list.size(), 0u) << bad;
        EXPECT_EQ(mesh.point_list.size(), 0u) << bad;
    }
}

TEST_F(Macros, ImprintBlocks)
{
    bsm_mesh mesh(L"m", -1);
    ASSERT_EQ(Run(std::string(kSquare) + "COMMAND_make initial_mesh\n", mesh), 0);
    // The first header value is the number of points to read, here 2; text after # on the point
    // lines is ignored.
    EXPECT_EQ(Run("B_IMPRINT 2 0 1 0 # poly\n1 1 0 # 1\n3 2 0 # 2\nE_IMPRINT\n", mesh), 0);
    EXPECT_NE(meshtest::PointAt(mesh, {1, 1, 0}), nullptr) << "imprinted";
    EXPECT_NE(meshtest::PointAt(mesh, {3, 2, 0}), nullptr) << "imprinted";
    // An imprint splits triangles but must neither add nor lose area, so the square keeps its 16.
    EXPECT_NEAR(meshtest::Area(mesh), 16.0, 1e-9);
    // An imprint off the mesh fails; the block still succeeds.
    EXPECT_EQ(Run("B_IMPRINT 2 0 1 0\n10 10 0\n12 10 0\nE_IMPRINT\n", mesh), 0);
    EXPECT_EQ(meshtest::PointAt(mesh, {10, 10, 0}), nullptr);
    bsm_initial_mesher im(&mesh);
    // The header is handed to RunCommand as the line, so the file starts with the first point. It
    // holds one point where the header announces three.
    Write("i.loops", "1 1 0\nE_IMPRINT\n");
    FILE* f = std::fopen(Path("i.loops").c_str(), "r");
    bsm_macro_block* row = nullptr;
    ASSERT_TRUE(FindMacroBlock("B_IMPRINT", row));
    EXPECT_FALSE(row->RunCommand("B_IMPRINT 3 0 1 1.0\n", f, &im)) << "ends before three points";
    std::fclose(f);
    EXPECT_FALSE(row->RunCommand("B_IMPRINT 3 0\n", nullptr, &im)) << "a short header";
}

TEST_F(Macros, TheInvalidInputFileOfARefusedJobReplaysItExcused)
{
    std::string invalid;
    {
        bsm_mesh mesh(L"m", -1);
        bsm_initial_mesher im(&mesh);
        im.SetOutputFolder(dir.string());
        // The outline crosses itself at (0.75, 0.75), where the edge from (0,0) to (3,3) meets the
        // one from (3,0) to (0,1). The two triangles there have areas 0.375 and 3.375, which gives
        // the 3.75 expected from the replay.
        im.NewPolygon({{0, 0, 0}, {3, 3, 0}, {3, 0, 0}, {0, 1, 0}}, false, true);
        ASSERT_FALSE(im.MakeInitialMesh(false, true));
        invalid = im.InvalidInputFileName();
    }
    std::ifstream in(invalid);
    std::stringstream text;
    text << in.rdbuf();
    bsm_mesh replay(L"r", -1);
    // The file's writer commands name files in the current folder.
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    // This must stay an EXPECT: a failing ASSERT would return before the current folder is set
    // back, and the tear-down would then remove the folder the process is in.
    EXPECT_EQ(Run(text.str(), replay), 0);
    fs::current_path(here);
    EXPECT_NEAR(meshtest::Area(replay), 3.75, 1e-9);
    // The output carries the name of the refused job's mesh, m, not that of the replaying mesh r.
    EXPECT_TRUE(fs::exists(dir / "m.sm2"));
}

TEST_F(Macros, TheSuiteAppendsItsProfileLine)
{
    Write("s.loops", std::string(kSquare) + "COMMAND_make initial_mesh\n");
    const auto old = fs::current_path();
    fs::current_path(dir);
    // The suite returns 1 for the file it ran and 0 for a missing one, which also leaves no
    // profile line.
    EXPECT_EQ(RunLoopsSuite("s", dir.string()), 1);
    EXPECT_EQ(RunLoopsSuite("absent", dir.string()), 0);
    fs::current_path(old);
    std::ifstream in(Path("profile"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // rfind with position 0 tests only the beginning of the line: 2 triangles and 4 points, the
    // initial mesh of the square. What follows these columns is left open, apart from the suite
    // name.
    EXPECT_EQ(line.rfind("  BMS OK |      2 T |      4 P |", 0), 0u) << line;
    EXPECT_NE(line.find("| s"), std::string::npos);
    EXPECT_FALSE(std::getline(in, line)) << "no line for a missing file";
}

} // namespace
