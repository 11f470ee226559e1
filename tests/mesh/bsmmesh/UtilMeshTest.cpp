/*
 * Checks bsm_util on small meshes whose results can be worked out by hand: STL output, marks and
 * flags, refinement, copying, mapping into a plane and extrusion. Each test builds its own meshes,
 * calls the utility and compares counts, positions, flags or text with expected values. Later
 * steps in a test often work on the mesh left by earlier ones, so their order matters. STL text
 * goes through a local helper and is read back directly or by external programs whose output is
 * captured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "MeshFileUtil.h"
#include "MeshTestUtil.h"
#include "StlFixture.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"

namespace {

// Returns what the command writes to its standard output. Error output comes along only if the
// command itself redirects it, the exit status is dropped, and a pipe that cannot be opened gives
// an empty string.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The ASSERT macros return from the enclosing function, which must therefore be void. A failure
// here leaves this helper only; the calling test goes on to its next statement.
void WriteStl(bsm_mesh& mesh, const char* path)
{
    FILE* f = std::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(bsm_util().WriteStlFile(mesh, f));
    std::fclose(f);
}

TEST(UtilMesh, StlTextOfATriangleAndARectangle)
{
    meshtest::ScratchDir dir;
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 3, 1, 0);
    meshtest::IssueTriangleAt(mesh, bsm_pos(0, 0, 0), bsm_pos(1, 0, 0), bsm_pos(0, 1, 0));
    WriteStl(mesh, "one.stl");
    std::string text = meshtest::ReadText("one.stl");
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    // One triangle takes nine lines: solid, facet, loop start, three vertices, loop end, facet end
    // and the closing line. The fixed indices below rely on this count.
    ASSERT_EQ(all.size(), 9u) << text;
    EXPECT_EQ(all[0], "solid m");
    EXPECT_EQ(all[1], "  facet normal 0.000000000000000000000e+00 0.000000000000000000000e+00 "
                      "1.000000000000000000000e+00");
    EXPECT_EQ(all[7], "  endfacet");
    EXPECT_EQ(all[8], "endsolid m");

    bsm_mesh rect(L"r", -1);
    meshtest::MakeUnitRectangle(rect);
    WriteStl(rect, "rect.stl");
    text = meshtest::ReadText("rect.stl");
    size_t facets = 0;
    for (size_t at = 0; (at = text.find("facet normal", at)) != std::string::npos; ++at)
        ++facets;
    EXPECT_EQ(facets, 2u);
    EXPECT_EQ(bsm_util().WriteStlFile(rect, nullptr), false);
}

// The STL text of a real mesh and of a mesh with rectangles is read by two
// outside readers with the same triangle count and no error.
TEST(UtilMesh, StlOutputIsReadByOutsideReaders)
{
    meshtest::ScratchDir dir;
    ASSERT_EQ(std::system("command -v admesh > /dev/null"), 0) << "admesh is not installed (scripts/setup-packages.sh)";
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import meshio' 2> /dev/null"), 0)
        << "python3-meshio is not installed (scripts/setup-packages.sh)";
    bsm_mesh part(L"part", -1);
    ASSERT_GT(meshtest::LoadStl(part, meshtest::ReadStlTriangles(meshtest::SampleStl("sh1.stl"))), 0);
    bsm_mesh rect(L"rects", -1);
    meshtest::MakeUnitRectangle(rect);
    meshtest::IssueTriangleAt(rect, bsm_pos(1, 0, 0), bsm_pos(1, 1, 0), bsm_pos(0.5, 0.5, 0));
    struct Case {
        bsm_mesh* mesh;
        const char* file;
        size_t triangles;
    };
    // The second mesh holds a rectangle, which counts as two STL triangles. The added triangle
    // makes 3, so the size of the element list would not do as the expected value.
    for (const Case& c : {Case{&part, "part.stl", part.element_list.size()}, Case{&rect, "rects.stl", 3}}) {
        WriteStl(*c.mesh, c.file);
        std::string admesh = RunCommand(std::string("admesh ") + c.file + " 2>&1");
        size_t at = admesh.find("Number of facets");
        ASSERT_NE(at, std::string::npos) << admesh;
        // Stays 0 if the text does not match the pattern, so the comparison below fails on a known
        // value.
        unsigned facets = 0;
        std::sscanf(admesh.c_str() + at, "Number of facets : %u", &facets);
        EXPECT_EQ(facets, c.triangles) << admesh;
        EXPECT_EQ(admesh.find("wrong"), std::string::npos) << admesh;
        // Triangles may be spread over several cell blocks, hence the sum. An error message from
        // Python also lands in the text and breaks the exact comparison.
        std::string meshio =
            RunCommand(std::string("/usr/bin/python3 -c \"import meshio; m = meshio.read('") + c.file +
                "'); print(sum(len(b.data) for b in m.cells if b.type == 'triangle'))\" 2>&1");
        EXPECT_EQ(meshio, std::to_string(c.triangles) + "\n");
    }
}

TEST(UtilMesh, MarksFlagsFlatnessAndMeanNormal)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 4, 2, 2, 6);
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    auto* a = mesh.IssuePoint(0, 0, 5, true, false);
    auto* b = mesh.IssuePoint(1, 0, 5, true, false);
    auto* c = mesh.IssuePoint(1, 1, 5, true, false);
    auto* d = mesh.IssuePoint(0, 1, 5, true, false);
    mesh.IssueTriangle(a, b, c, f);
    bsm_triangle* back = mesh.IssueTriangle(a, d, c, f); // the other orientation
    bsm_util util;
    EXPECT_FALSE(util.HasNonFlatElement(mesh));
    bsm_point point, normal;
    // The two triangles are wound oppositely, with normals +z and -z, yet the mean normal is
    // expected to be +z at full length: opposite windings must not cancel out.
    util.GetMeanNormalAndPoint(mesh, point, normal);
    EXPECT_EQ(point, bsm_pos(0.5, 0.5, 5));
    EXPECT_NEAR(normal.z(), 1.0, 1e-12);
    // Three points always lie in a plane, so lifting one corner shows only if flatness is judged
    // beyond the triangle itself. Twice MinD is enough to count.
    mesh.MovePoint(d, 0, 1, 5 + 2 * bsm::MinD, true);
    EXPECT_TRUE(util.HasNonFlatElement(mesh));

    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        s->preserved_a = 1;
    util.ClearPreservedFlags(mesh);
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        EXPECT_FALSE(s->preserved_a);
    // Setting and then clearing all marks makes sure that the one set by hand is the only one
    // left, so the removal takes that triangle alone.
    util.SetElementMarks(mesh);
    util.ClearElementMarks(mesh);
    back->visit = 1;
    util.UnissueMarkedElements(mesh);
    EXPECT_EQ(mesh.element_list.size(), 1u);

    EXPECT_TRUE(bsm_util::PointInBox(bsm_pos(1, 0, 0), 0, 0, 0, 1, 1, 1, 0.0));
    EXPECT_FALSE(bsm_util::PointInBox(bsm_pos(1.1, 0, 0), 0, 0, 0, 1, 1, 1, 0.0));
    // The order is min x, y, z and then max x, y, z: the point (2, -1, 0.5) raises entry 3 to 2
    // and lowers entry 1 to -1. The result says whether anything changed.
    double bounds[6] = {0, 0, 0, 1, 1, 1};
    EXPECT_TRUE(bsm_util::ExtendBounds(bsm_pos(2, -1, 0.5), bounds));
    EXPECT_EQ(bounds[3], 2.0);
    EXPECT_EQ(bounds[1], -1.0);
    EXPECT_FALSE(bsm_util::ExtendBounds(bsm_pos(1, 0, 0.5), bounds));
    double x, y, z;
    // Angles are in degrees and the second is measured from the +z axis: 90 puts the point at the
    // centre's height, 2 away along +x, which is (1 + 2, 2, 3).
    bsm_util::SphericalToCartesian(bsm_pos(1, 2, 3), 2.0, 0.0, 90.0, x, y, z);
    EXPECT_NEAR(x, 3.0, 1e-12);
    EXPECT_NEAR(y, 2.0, 1e-12);
    EXPECT_NEAR(z, 3.0, 1e-12);
}

TEST(UtilMesh, TriangleListRefinementAndRegionTests)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 4);
    bsm_util util;
    meshtest::LogCapture log({L""});
    EXPECT_TRUE(util.RefineTriangleList(mesh, {}, 0));
    EXPECT_TRUE(log.Has(L"bsm_util::RTL nfail=0 nsucc=0 nelem=32 limit=0. ListUsage= 100.000000 percent.\n"));
    // Two triples, each naming the corners of one grid triangle. The limit 0 passed with them does
    // not hold the refinement back, as the count has to rise above 32.
    std::vector<bsm_point*> list{g.At(0, 0), g.At(1, 0), g.At(1, 1), g.At(2, 2), g.At(3, 3), g.At(2, 3)};
    EXPECT_TRUE(util.RefineTriangleList(mesh, list, 0));
    EXPECT_GT(mesh.element_list.size(), 32u);
    EXPECT_TRUE(mesh.VerifyMesh(true, 0, false));

    bsm_element* t = mesh.FindTriangle(g.At(3, 0), g.At(4, 0), g.At(4, 1));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(bsm_util::ElementTouchesBox(t, bsm_pos(3.5, -1, -1), bsm_pos(4, 0, 1)));
    // This box overlaps the triangle's interior but holds none of the corners (3, 0), (4, 0) and
    // (4, 1), and that does not count as touching. The box before it reaches the corner (4, 0).
    EXPECT_FALSE(bsm_util::ElementTouchesBox(t, bsm_pos(3.2, 0.2, -1), bsm_pos(3.8, 0.8, 1)));
    EXPECT_TRUE(bsm_util::ElementTouchesSphere(t, bsm_pos(4, 0, 0), 0.1));
    EXPECT_FALSE(bsm_util::ElementTouchesSphere(t, bsm_pos(5, 0, 0), 1.0)); // exactly at the radius
}

TEST(UtilMesh, CopyAndCopyWithOffset)
{
    bsm_mesh source(L"s", -1);
    meshtest::Grid g = meshtest::MakeGrid(source, 2, 1);
    g.facet->object2did = 5;
    g.facet->inside_solid_id = 3;
    source.FindLineSeg(g.At(0, 0), g.At(1, 0))->preserved_a = 1;
    source.FindLineSeg(g.At(1, 0), g.At(2, 0))->preserved_b = 1;
    bsm_util util;
    bsm_mesh target(L"t", -1);
    ASSERT_TRUE(util.CopyMeshInto(source, target));
    ASSERT_EQ(target.element_list.size(), source.element_list.size());
    bsm_facet* copied = target.facet_list.front().get();
    EXPECT_EQ(copied->name, L"grid");
    EXPECT_EQ(copied->object2did, 5);
    EXPECT_EQ(copied->inside_solid_id, 3);
    auto at = [&](bsm_mesh& m, double x, double y) { return m.FindPointAt(x, y, 0); };
    EXPECT_TRUE(target.FindLineSeg(at(target, 0, 0), at(target, 1, 0))->preserved_a);
    EXPECT_FALSE(target.FindLineSeg(at(target, 1, 0), at(target, 2, 0))->preserved_b); // flag B is not carried
    auto se = source.element_list.begin();
    // The copy keeps the order of elements and of each element's corners, so the two lists can be
    // compared in step. The size check above keeps the source iterator in range.
    for (auto& te : target.element_list) {
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(*te->GetPoint(i), *(*se)->GetPoint(i));
        ++se;
    }

    bsm_mesh shifted(L"sh", -1);
    ASSERT_TRUE(util.CopyMeshWithOffset(source, bsm_vec(0, 0, 2), shifted));
    EXPECT_NE(at(shifted, 0, 0), nullptr);
    bsm_point* p = shifted.FindPointAt(1, 0, 2);
    bsm_point* q = shifted.FindPointAt(2, 0, 2);
    EXPECT_TRUE(shifted.FindLineSeg(p, q)->preserved_b);
    size_t before = source.element_list.size();
    EXPECT_TRUE(util.CopyMeshWithOffset(source, bsm_vec(0, 0, 0), source)); // every element exists already
    EXPECT_EQ(source.element_list.size(), before);
}

TEST(UtilMesh, MapThroughThePlaneFrameOfAPolygon)
{
    // The polygon's first point is the origin, its first edge gives the x axis, its turning
    // direction gives the normal z, and y is the cross product of z and x. For the plane z = 1
    // turning clockwise, x is (0, 1, 0) and z is (0, 0, -1), so y is (1, 0, 0) and the source's
    // (0, 1, 0) lands on (1, 0, 1).
    struct Case {
        const char* name;
        std::vector<bsm_pos> polygon;
        bool ok;
        // Where the source's (1, 0, 0), (0, 1, 0) and (0, 0, 1) go, from the origin.
        bsm_pos x, y, z, origin;
    };
    const std::vector<Case> cases = {
        {"identity", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
        {"the plane x = 2, turning about +x",
         {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}},
         true,
         {2, 1, 0},
         {2, 0, 1},
         {3, 0, 0},
         {2, 0, 0}},
        {"the plane z = 1, turning clockwise", {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}}, true, {0, 1, 1},
         {1, 0, 1}, {0, 0, 0}, {0, 0, 1}},
        {"points on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        bsm::ResetProcessState();
        bsm_mesh source(L"s", -1);
        meshtest::Grid g = meshtest::MakeGrid(source, 1, 1);
        source.FindLineSeg(g.At(0, 0), g.At(1, 0))->preserved_a = 1;
        bsm_mesh target(L"t", -1);
        target.SetBoundingBox(-5, -5, -5, 5, 5, 5);
        bsm_polygon polygon;
        for (const bsm_pos& q : c.polygon)
            polygon.AddPoint(&q);
        bsm_util util;
        ASSERT_EQ(util.TransformMesh(source, target, polygon), c.ok) << c.name;
        if (!c.ok) {
            // Points on a line have no normal and so give no frame; the call is refused and the
            // target stays empty.
            EXPECT_TRUE(target.element_list.empty());
            continue;
        }
        ASSERT_EQ(target.element_list.size(), 2u) << c.name;
        EXPECT_EQ(target.facet_list.size(), 1u);
        EXPECT_EQ(target.facet_list.front()->type, 2);
        const bsm_point* o = target.FindPointAt(c.origin.x(), c.origin.y(), c.origin.z());
        const bsm_point* x = target.FindPointAt(c.x.x(), c.x.y(), c.x.z());
        const bsm_point* y = target.FindPointAt(c.y.x(), c.y.y(), c.y.z());
        EXPECT_LT(o->DistanceTo(c.origin), 1e-12) << c.name;
        EXPECT_LT(x->DistanceTo(c.x), 1e-12) << c.name;
        EXPECT_LT(y->DistanceTo(c.y), 1e-12) << c.name;
        // The preserved edge from (0, 0) to (1, 0) keeps its flag; node order is kept.
        EXPECT_TRUE(target.FindLineSeg(const_cast<bsm_point*>(o), const_cast<bsm_point*>(x))->preserved_a) << c.name;
        auto te = target.element_list.begin();
        for (auto& se : source.element_list) {
            // The cross product of two edges points along the triangle's normal and is twice its
            // area long. Its sign against the frame's z shows that the winding survived, its
            // length that the mapping kept sizes.
            const bsm_vec n = (*(*te)->GetPoint(1) - *(*te)->GetPoint(0)).Cross(*(*te)->GetPoint(2) - *(*te)->GetPoint(0));
            EXPECT_GT(n.Dot(c.z - c.origin), 0) << c.name << ": the source's up is the frame's normal";
            EXPECT_NEAR(n.Length() / 2, se->GetArea(), 1e-12);
            ++te;
        }
    }
}

TEST(UtilMesh, ExtrudeATriangleAndIssueAList)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 0);
    bsm_triangle* t = meshtest::IssueTriangleAt(mesh, bsm_pos(0, 0, 0), bsm_pos(1, 0, 0), bsm_pos(0, 1, 0));
    ASSERT_NE(t, nullptr);
    bsm_util util;
    ASSERT_TRUE(util.ExtrudeMesh(mesh, bsm_vec(0, 0, 1)));
    // One base, one top and two triangles for each of the three walls: 1 + 1 + 3 * 2 = 8.
    EXPECT_EQ(mesh.element_list.size(), 8u);
    EXPECT_EQ(mesh.point_list.size(), 6u);
    EXPECT_EQ(mesh.facet_list.size(), 5u); // the triangle's, the top's and one per wall
    // A closed prism: every segment between exactly two elements (the walls
    // follow the segments' own directions, so orientations may disagree).
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        ASSERT_EQ(s->NumElements(), 2);

    std::vector<bsm_triangle*> list{t};
    bsm_mesh other(L"o", -1);
    // Issuing an existing triangle again on a new facet is refused; the facet is made.
    EXPECT_TRUE(util.IssueTriangleList(mesh, list));
    EXPECT_EQ(mesh.facet_list.size(), 6u);
}

} // namespace
