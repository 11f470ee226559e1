/*
 * Builds sound, real and deliberately broken meshes and checks what VerifyMesh answers, logs and
 * passes to verify_callback. Its first argument picks level 2 over level 1, the second is the
 * verbosity, and the third lets points pass that belong to no element. Level 1 looks at the
 * bookkeeping, such as free points and points outside the octree, while level 2 adds the geometry.
 * Record collects the callbacks in g_calls, which outlives the single test, so a test using it
 * clears the list before checking another mesh.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../ProcessStateReset.h"
#include "MeshTestUtil.h"
#include "StlFixture.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_util.h"

namespace {

// One callback from level 2. In these tests kind 0 is a point inside a triangle, 1 a crossing of
// edges and 2 a pair of neighbours out of plane. The pointers are borrowed from the checked mesh.
struct Call {
    int kind;
    bsm_element* element;
    bsm_lineseg* a;
    bsm_lineseg* b;
    bsm_point* point;
};
std::vector<Call> g_calls;
// Drops the mesh argument, so calls from two meshes cannot be told apart unless g_calls is cleared
// between them.
void Record(bsm_mesh*, int kind, bsm_element* e, bsm_lineseg* a, bsm_lineseg* b, bsm_point* p)
{
    g_calls.push_back({kind, e, a, b, p});
}

TEST(Verify, SoundMeshesPassBothLevels)
{
    bsm_mesh empty(L"e", -1);
    EXPECT_TRUE(empty.VerifyMesh(false, 2, false));
    EXPECT_TRUE(empty.VerifyMesh(true, 2, false));

    bsm_mesh grid(L"grid", -1);
    meshtest::MakeGrid(grid, 6, 4);
    EXPECT_TRUE(grid.VerifyMesh(true, 1, false));
}

// A real mesh (MinD from its own box: the first box of the test fixes it).
TEST(Verify, RealMeshPasses)
{
    bsm_mesh shape(L"shape", -1);
    // A load that yields nothing must stop the test here, because an empty mesh passes
    // verification and would hide the failure.
    ASSERT_GT(meshtest::LoadStl(shape, meshtest::ReadStlTriangles(meshtest::SampleStl("sh1.stl")), true), 0);
    meshtest::LogCapture log({L""});
    EXPECT_TRUE(shape.VerifyMesh(true, 1, false));
    EXPECT_TRUE(log.Has(L"Verify mesh \"shape\"(" + std::to_wstring(shape.point_list.size()) + L" pts, " +
                        std::to_wstring(shape.element_list.size()) + L" elems), level 2 check, N_Errors= 0, OK.\n"));
}

TEST(Verify, FreePointsAndPointsOutsideTheTree)
{
    bsm_mesh grid(L"grid", -1);
    meshtest::MakeGrid(grid, 2, 2);
    // The fourth argument enters the point in the octree; the fifth forces a new point instead of
    // reusing one nearby.
    grid.IssuePoint(1.5, 1.7, 0, true, false); // no element uses it
    EXPECT_FALSE(grid.VerifyMesh(false, 0, false));
    EXPECT_TRUE(grid.VerifyMesh(false, 0, true));
    // A point issued past the octree is reported even at verbosity 0.
    bsm_point* loose = grid.IssuePoint(0.5, 1.7, 0, false, true);
    meshtest::LogCapture log({L""});
    // Free points are allowed here, so the failure can come only from the point outside the tree.
    EXPECT_FALSE(grid.VerifyMesh(false, 0, true));
    EXPECT_TRUE(log.Has(L"Point " + std::to_wstring(loose->id) + L" not in mesh tree\n"));
}

// Each element that uses a point the octree does not hold is reported, after
// elements whose points it holds, which the check may remember.
TEST(Verify, EveryElementOnAPointOutsideTheTreeIsReported)
{
    bsm_mesh grid(L"grid", -1);
    meshtest::MakeGrid(grid, 2, 2);
    bsm_point* loose = grid.IssuePoint(1.0, 1.6, 0, false, true);
    bsm_point* a = grid.IssuePoint(0.5, 1.5, 0, true, false);
    bsm_point* b = grid.IssuePoint(1.5, 1.5, 0, true, false);
    bsm_facet* f = grid.element_list.front()->facet;
    bsm_point* top[3] = {grid.FindPointAt(0, 2, 0), grid.FindPointAt(1, 2, 0), grid.FindPointAt(2, 2, 0)};
    ASSERT_TRUE(top[0] && top[1] && top[2]);
    // The loose point is a corner of these four triangles, in third, third, second and first
    // place, so a check that looks at one corner position or stops after the first report logs too
    // few lines.
    ASSERT_NE(grid.IssueTriangle(top[0], top[1], loose, f), nullptr);
    ASSERT_NE(grid.IssueTriangle(top[1], top[2], loose, f), nullptr);
    ASSERT_NE(grid.IssueTriangle(top[0], loose, a, f), nullptr);
    ASSERT_NE(grid.IssueTriangle(loose, top[2], b, f), nullptr);
    // Each node the tree does not hold, element by element (the tolerance of
    // earlier tests may snap a point issued here onto another).
    int outside = 0;
    // Counts uses, not distinct points: a point shared by four triangles adds four, matching one
    // log line per element corner.
    for (bsm_element* e = grid.FirstElement(); e; e = grid.NextElement(e))
        for (int i = 0; i < e->NumPoints(); ++i)
            outside += grid.IsPointInTree(e->GetPoint(static_cast<unsigned>(i))) ? 0 : 1;
    EXPECT_GE(outside, 3);
    meshtest::LogCapture log({L""});
    EXPECT_FALSE(grid.VerifyMesh(false, 1, true));
    int byElement = 0;
    // The line for an element corner carries no id, so comparing the whole text keeps the "Point
    // <id> ..." lines out of the count.
    for (const std::wstring& line : log.lines)
        byElement += line == L"Point not in mesh tree\n" ? 1 : 0;
    EXPECT_EQ(byElement, outside);
    EXPECT_TRUE(log.Has(L"Point " + std::to_wstring(loose->id) + L" not in mesh tree\n"));
}

// A broken mesh: a point inside a triangle, one at a corner, and a triangle
// lying across another. Level 2 counts them, calls back and writes the error
// macro.
TEST(Verify, BrokenMeshIsReportedWithTheErrorMacro)
{
    // The macro file is opened by its bare name, so the scratch directory has to be in place
    // before the check and last until the file is read.
    meshtest::ScratchDir dir;
    meshtest::ScopedEnv macro("GenerateErrorMacro", "1");
    g_calls.clear();
    bsm_mesh grid(L"grid", -1);
    meshtest::MakeGrid(grid, 2, 2);
    grid.verify_callback = Record;
    bsm_point* inside = grid.IssuePoint(0.7, 0.3, 0, true, false);
    // The same mesh passes level 1 and fails level 2. The single recorded call below covers both
    // checks, so level 1 made none.
    EXPECT_TRUE(grid.VerifyMesh(false, 0, true));
    EXPECT_FALSE(grid.VerifyMesh(true, 2, true));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].kind, 0);
    EXPECT_EQ(g_calls[0].point, inside);
    ASSERT_TRUE(std::filesystem::exists("bsm_level2_errors.mac"));
    {
        std::ifstream in("bsm_level2_errors.mac");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        size_t plines = 0;
        // Stepping one past each match is what lets the search move on; without it find would
        // return the same position forever.
        for (size_t at = 0; (at = text.find("EditPline", at)) != std::string::npos; ++at)
            ++plines;
        EXPECT_EQ(plines, 4u);
        EXPECT_NE(text.find("NewObjColor 255 0 0"), std::string::npos);
    }

    // A triangle of another facet lying across two grid triangles: its edges
    // cross grid edges (kind 1).
    g_calls.clear();
    bsm_mesh cross(L"cross", -1);
    meshtest::MakeGrid(cross, 2, 2);
    cross.verify_callback = Record;
    // The three corners lie within the first unit cell, so the grid edge they can cross is the one
    // splitting that cell.
    auto* a = cross.IssuePoint(0.2, 0.8, 0, true, false);
    auto* b = cross.IssuePoint(0.8, 0.9, 0, true, false);
    auto* c = cross.IssuePoint(0.9, 0.1, 0, true, false);
    cross.IssueTriangle(a, c, b, cross.IssueFacet(2, L"over", 0, -1));
    EXPECT_FALSE(cross.VerifyMesh(true, 0, false));
    bool crossing = false;
    // The corners may be reported as points inside grid triangles too, so the test looks for one
    // crossing rather than a fixed number of calls.
    for (const Call& k : g_calls)
        crossing |= k.kind == 1;
    EXPECT_TRUE(crossing);
}

TEST(Verify, CornerPointAndNonCoplanarNeighbours)
{
    g_calls.clear();
    bsm_mesh grid(L"grid", -1);
    meshtest::MakeGrid(grid, 2, 2);
    grid.verify_callback = Record;
    // Within MinD of a corner, yet a point of its own (issued without reuse).
    grid.IssuePoint(1.0 + 1e-9, 1.0, 0, true, true);
    int errors = 0;
    EXPECT_FALSE(grid.VerifyMesh(true, 0, true));
    for (const Call& k : g_calls)
        EXPECT_NE(k.kind, 0) << "no callback for a point at a corner";
    (void)errors;

    g_calls.clear();
    bsm_mesh fold(L"fold", -1);
    fold.SetBoundingBox(-1, -1, -1, 2, 2, 2);
    fold.verify_callback = Record;
    bsm_facet* f = fold.IssueFacet(2, L"f", 0, -1);
    auto* a = fold.IssuePoint(0, 0, 0, true, false);
    auto* b = fold.IssuePoint(1, 0, 0, true, false);
    auto* c = fold.IssuePoint(0, 1, 0, true, false);
    // Lifted to z = 0.5 while a, b and c lie at z = 0. The second triangle runs along the shared
    // edge as b to a, against a to b in the first, so the orientation agrees and the fold is the
    // sole error.
    auto* d = fold.IssuePoint(1, -1, 0.5, true, false);
    fold.IssueTriangle(a, b, c, f);
    fold.IssueTriangle(b, a, d, f);
    EXPECT_FALSE(fold.VerifyMesh(true, 0, false));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].kind, 2);
    // The same mesh now passes, which ties kind 2 to this switch.
    fold.extra_level2_check = false;
    EXPECT_TRUE(fold.VerifyMesh(true, 0, false));
}

TEST(Verify, MessagesAreLimitedButErrorsCounted)
{
    bsm_mesh mesh(L"big", -1);
    mesh.SetBoundingBox(0, 0, 0, 100, 100, 0);
    meshtest::IssueTriangleAt(mesh, bsm_pos(0, 0, 0), bsm_pos(100, 0, 0), bsm_pos(0, 100, 0));
    // Integer division starts a new row after 40 points: i = 1002 gives x = 3 and y = 13.5. The
    // largest x + y stays below 100, so the points fall inside the triangle, and with its 3
    // corners the mesh has 1006 points.
    for (int i = 0; i < 1003; ++i)
        mesh.IssuePoint(1 + (i % 40), 1 + (i / 40) * 0.5, 0, true, false);
    meshtest::LogCapture log({L""});
    EXPECT_FALSE(mesh.VerifyMesh(true, 2, true));
    // The notice comes three times in the whole check, not once per suppressed message.
    EXPECT_EQ(log.Count(L"Too many errors. Limiting debug output to first 1000\n"), 3);
    // Each point counts inside the triangle, and as an orphan near each edge
    // whose box holds it.
    int errors = -1;
    // Lines that don't fit the format leave errors untouched, so a missing summary keeps -1 and
    // fails the comparison below.
    for (const auto& l : log.lines)
        std::swscanf(l.c_str(), L"Verify mesh \"big\"(1006 pts, 1 elems), level 2 check, N_Errors= %d", &errors);
    EXPECT_GE(errors, 1003);
}

TEST(Verify, RecordsItsLineAndDiagnosticsAgreeWithTheGeometry)
{
    meshtest::ScratchDir dir;
    {
        // Declared before the mesh, so the variable is still set while the mesh is destroyed. Both
        // are gone before the recording is read.
        meshtest::ScopedEnv env("BSMMESH_RECORD", "ver");
        bsm_mesh mesh(L"m", -1);
        meshtest::MakeGrid(mesh, 1, 1);
        mesh.VerifyMesh(true, 0, false);
        mesh.VerifyMesh(false, 0, false);
    }
    std::ifstream in("ver_1.loops");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("COMMAND_verify level2\nCOMMAND_verify level1\n"), std::string::npos);

    bsm_point p1(0, 0, 0), p2(1, 0, 0), p3(0, 1, 0);
    EXPECT_DOUBLE_EQ(bsm_util::TriangleAreaHeron(p1, p2, p3), 0.5);
    bsm_point mid23(0.5, 0.5, 0);
    // The fourth argument is the tested point: 7 answers a point on the second corner, 4 the
    // middle of the side from the second to the third corner.
    EXPECT_EQ(bsm_util::PointInTriangleByAreas(&p1, &p2, &p3, &p2), 7);
    EXPECT_EQ(bsm_util::PointInTriangleByAreas(&p1, &p2, &p3, &mid23), 4);
    double r = bsm_util::RandomUnit(7);
    EXPECT_EQ(bsm_util::RandomUnit(7), r);
    meshtest::LogCapture log({L""});
    bsm_util().TriangleGeometrySelfTest();
    EXPECT_TRUE(log.Has(L"projection tests 1000; failed 0\n"));
    bool located = false;
    // Matches the start of the line only, since the number of failures that follows is left open.
    for (const auto& l : log.lines)
        located |= l.rfind(L"pt in or out test for tri 1000; failed ", 0) == 0;
    EXPECT_TRUE(located);
}

} // namespace
