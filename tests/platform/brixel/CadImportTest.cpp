// Reading CAD files: the kind comes from the content, damaged and truncated
// files fail cleanly without ending the process, every shell and every
// vertex of a file comes back, and triangle meshes become closed solids and
// open sheets.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "CadSamples.h"
#include "FreeVerticesBrep.h"
#include "KernelTestSupport.h"

namespace {

double TotalArea(const std::vector<IBody*>& bodies)
{
    double a = 0;
    for (IBody* b : bodies)
        a += b->GetArea();
    return a;
}

int Count(const std::vector<IBody*>& bodies, int (IBody::*what)() const)
{
    int n = 0;
    for (IBody* b : bodies)
        n += (b->*what)();
    return n;
}

// Triangles of a text STL with an area, and their total area.
void TextStlTriangles(const std::string& text, int& triangles, double& area)
{
    std::istringstream in(text);
    std::string word;
    std::vector<CPos3D> corners;
    triangles = 0;
    area = 0;
    while (in >> word) {
        if (word != "vertex")
            continue;
        double x, y, z;
        in >> x >> y >> z;
        corners.emplace_back(x, y, z);
        if (corners.size() == 3) {
            const CVec3D cross = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
            if (cross.Length() > 1e-9) {
                ++triangles;
                area += cross.Length() / 2;
            }
            corners.clear();
        }
    }
}

// A text STL of the triangles, each three corners.
std::string TextStl(const std::vector<std::array<CPos3D, 3>>& triangles)
{
    std::ostringstream out;
    out.precision(17);
    out << "solid fixture\n";
    for (const auto& t : triangles) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (const CPos3D& p : t)
            out << "   vertex " << p.x() << ' ' << p.y() << ' ' << p.z() << '\n';
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid fixture\n";
    return out.str();
}

// True when no child process of this one is left, running or ended.
bool NoChildLeft()
{
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

class CadImportTest : public KernelTest {
protected:
    void TearDown() override
    {
        ReleaseAll(bodies);
        KernelTest::TearDown();
    }
    // Imports the file into `bodies` (released first).
    bool Import(const std::string& path)
    {
        ReleaseAll(bodies);
        return kernel->ImportBodiesFromFile(path.c_str(), bodies, unit);
    }
    // Writes the bytes into the test's folder under the name and imports them.
    bool ImportBytes(const std::string& name, const std::string& bytes)
    {
        const std::string path = TempPath(name);
        WriteBytes(path, bytes);
        return Import(path);
    }

    std::vector<IBody*> bodies;
    AString unit;
};

TEST_F(CadImportTest, DamagedStepFailsWithoutEndingTheProcess)
{
    // The knot multiplicities of the first B-spline curve replaced by "$":
    // OpenCASCADE's transfer faults on it.
    const std::string text = SampleBytes("step/screw.step");
    if (text.empty())
        GTEST_SKIP() << "no STEP sample on this machine";
    const size_t curve = text.find("B_SPLINE_CURVE_WITH_KNOTS(");
    ASSERT_NE(curve, std::string::npos);
    const size_t open = text.find(".F.,.F.,(", curve) + 8;
    const size_t close = text.find(')', open);
    ASSERT_LT(open, close);
    const std::string damaged = text.substr(0, open) + "$" + text.substr(close + 1);
    EXPECT_FALSE(ImportBytes("knots.step", damaged));
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(NoChildLeft());
    // The kernel goes on working.
    EXPECT_TRUE(ImportBytes("screw.step", text));
    EXPECT_FALSE(bodies.empty());
}

TEST_F(CadImportTest, TruncatedFilesFail)
{
    for (const char* sample : {"iges/hammer.iges", "stl/shape.stl", "stl/TR12J_OCC.stl", "step/screw.step",
                               "occ/bottle.brep"}) {
        SCOPED_TRACE(sample);
        const std::string text = SampleBytes(sample);
        if (text.empty())
            GTEST_SKIP() << "no sample " << sample;
        const std::string name = std::filesystem::path(sample).filename().string();
        ASSERT_TRUE(ImportBytes(name, text)) << "the whole file reads";
        for (size_t cut : {text.size() / 2, text.size() - 20, text.size() - 3}) {
            EXPECT_FALSE(ImportBytes(name, text.substr(0, cut))) << "cut at " << cut;
            EXPECT_TRUE(bodies.empty());
        }
    }
}

TEST_F(CadImportTest, TheContentTellsTheKind)
{
    // Each sample under a name that says nothing or names another kind, with
    // what editors and writers put before or after the text, reads as under
    // its own name.
    struct Case {
        const char* sample;
        const char* name;
        std::string before = {};
        std::string after = {};
    } cases[] = {{"occ/bottle.brep", "bottle.dat"},
                 {"step/screw.step", "screw.txt"},
                 {"iges/hammer.iges", "hammer.step"},
                 {"stl/shape.stl", "shape.iges"},
                 {"stl/TR12J_OCC.stl", "binary.dat"},
                 {"occ/CrankArm.rle", "CrankArm.brep"},
                 {"stl/shape.stl", "byte-order-mark.stl", "\xEF\xBB\xBF"},
                 {"stl/shape.stl", "byte-order-mark-and-blanks.stl", "\xEF\xBB\xBF \r\n"},
                 {"step/screw.step", "padded.step", {}, std::string(700, '\0')},
                 {"step/screw.step", "padded-after-blanks.step", {}, "\r\n \x1a" + std::string(3, '\0') + "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = SampleBytes(c.sample);
        if (text.empty())
            GTEST_SKIP() << "no sample " << c.sample;
        ASSERT_TRUE(Import(SamplePath(c.sample)));
        const size_t count = bodies.size();
        const double area = TotalArea(bodies);
        ASSERT_TRUE(ImportBytes(c.name, c.before + text + c.after));
        EXPECT_EQ(bodies.size(), count);
        EXPECT_NEAR(TotalArea(bodies), area, 1e-9 * area);
    }
    // The BRep samples named ".rle" read under that name.
    for (const char* rle : {"occ/CrankArm.rle", "occ/CylinderHead.rle", "occ/EngineBlock.rle", "occ/Piston.rle",
                            "occ/Propeller.rle"}) {
        SCOPED_TRACE(rle);
        ASSERT_TRUE(Import(SamplePath(rle)));
        EXPECT_GT(Count(bodies, &IBody::GetNumFaces), 0);
        EXPECT_EQ(unit, AString());
    }
    // A body file under a CAD name is a body file.
    BodyPtr box(kernel->MakeBlock(1, 2, 3, -1));
    StampIDs(box.get(), 10);
    const std::string native = TempPath("native.dat");
    ASSERT_TRUE(kernel->SaveBodiesToFile(AString::FromUtf8(native), {box.get()}, true, L"mm", 1000.0));
    ASSERT_TRUE(ImportBytes("native.step", ReadBytes(native)));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(FaceIDs(bodies[0]), FaceIDs(box.get()));
    // Text that is none of the kinds fails under any name.
    EXPECT_FALSE(ImportBytes("hello.step", "hello"));
    EXPECT_FALSE(ImportBytes("hello.stl", "hello"));
}

TEST_F(CadImportTest, EveryShellOfATriangleMeshComesBack)
{
    const std::string text = SampleBytes("stl/motor.stl");
    if (text.empty())
        GTEST_SKIP() << "no STL sample on this machine";
    int triangles = 0;
    double area = 0;
    TextStlTriangles(text, triangles, area);
    ASSERT_TRUE(Import(SamplePath("stl/motor.stl")));
    EXPECT_EQ(Count(bodies, &IBody::GetNumFaces), triangles);
    EXPECT_NEAR(TotalArea(bodies), area, 1e-9 * area);
    int solids = 0, sheets = 0;
    for (IBody* b : bodies) {
        if (b->GetKind() == IBody::kSolid) {
            ++solids;
            EXPECT_GT(b->GetVolume(), 0.0);
        } else {
            EXPECT_EQ(b->GetKind(), IBody::kSheet);
            ++sheets;
        }
    }
    EXPECT_GT(solids, 0);
    EXPECT_GT(sheets, 0);
}

TEST_F(CadImportTest, TrianglesJoinIntoSolidsAndSheets)
{
    // A tetrahedron whose triangles run every way (inward, outward, mixed)
    // is one outward solid; two triangles sharing an edge are a sheet; a
    // triangle without area is left out; three triangles on one edge join
    // none of them; two tetrahedra touching along an edge, or sharing a
    // wall, are two solids.
    const CPos3D o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), y2(0, -1, 0), z2(0, 0, -1);
    const std::array<CPos3D, 3> outward[] = {{o, y, x}, {o, x, z}, {o, z, y}, {x, y, z}};
    const double tetraArea = 1.5 + std::sqrt(3.0) / 2;
    const std::array<CPos3D, 3> mixed[] = {{o, x, y}, {o, x, z}, {o, z, y}, {x, z, y}};
    const CPos3D a(5, 0, 0), b(6, 0, 0), c(6, 1, 0), d(5, 1, 0);
    struct Case {
        const char* name;
        std::vector<std::array<CPos3D, 3>> triangles;
        std::vector<int> kinds; // per body
        double volume;
        double area;
    } cases[] = {
        {"outward", {outward[0], outward[1], outward[2], outward[3]}, {IBody::kSolid}, 1.0 / 6, tetraArea},
        {"inward", {{o, x, y}, {o, z, x}, {o, y, z}, {x, z, y}}, {IBody::kSolid}, 1.0 / 6, tetraArea},
        {"mixed", {mixed[0], mixed[1], mixed[2], mixed[3]}, {IBody::kSolid}, 1.0 / 6, tetraArea},
        {"sheet and solid",
         {{a, b, c}, {a, c, d}, {a, a, c}, outward[0], outward[1], outward[2], outward[3]},
         {IBody::kSheet, IBody::kSolid},
         1.0 / 6,
         1 + tetraArea},
        {"three on one edge", {{a, b, c}, {a, b, d}, {a, b, CPos3D(5.5, 0, 1)}},
         {IBody::kSheet, IBody::kSheet, IBody::kSheet}, 0, 0.5 + 0.5 + 0.5},
        {"touching along an edge",
         {outward[0], outward[1], {o, y2, x}, {o, x, z2}, outward[2], outward[3], {o, z2, y2}, {x, y2, z2}},
         {IBody::kSolid, IBody::kSolid},
         2.0 / 6,
         2 * tetraArea},
        // A file written with seven significant digits: the corners two
        // triangles give one point differ in the last digit.
        {"corners a rounding apart",
         {{o, y, x}, {o, x, z}, {CPos3D(1e-7, 0, 0), z, CPos3D(0, 1.0000001, 0)},
          {CPos3D(0.99999993, 0, 0), y, CPos3D(0, 0, 1.0000001)}},
         {IBody::kSolid},
         1.0 / 6,
         tetraArea},
        {"sharing a wall",
         {outward[0], outward[1], outward[2], outward[3], {o, x, y}, {o, z2, x}, {o, y, z2}, {x, z2, y}},
         {IBody::kSolid, IBody::kSolid},
         2.0 / 6,
         2 * tetraArea},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(ImportBytes("fixture.stl", TextStl(t.triangles)));
        std::vector<int> kinds;
        double volume = 0;
        for (IBody* body : bodies) {
            kinds.push_back(body->GetKind());
            volume += body->GetVolume();
            EXPECT_EQ(body->GetErrorKind(), 0);
        }
        EXPECT_EQ(kinds, t.kinds);
        EXPECT_NEAR(volume, t.volume, 1e-12);
        EXPECT_NEAR(TotalArea(bodies), t.area, 1e-12);
    }
    // Unsound meshes fail.
    for (const char* bad : {"solid x\n facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 0 0\n endloop\n"
                            " endfacet\nendsolid x\n",
                            "solid x\n facet normal 0 0 1\n outer loop\n vertex 0 0 nan\n vertex 1 0 0\n"
                            " vertex 0 1 0\n endloop\n endfacet\nendsolid x\n",
                            "solid x\n"})
        EXPECT_FALSE(ImportBytes("bad.stl", bad)) << bad;
}

TEST_F(CadImportTest, VerticesOnNoEdgeComeBack)
{
    if (SampleBytes("occ/asahi.brep").empty())
        GTEST_SKIP() << "no BRep sample on this machine";
    ASSERT_TRUE(Import(SamplePath("occ/asahi.brep")));
    EXPECT_EQ(Count(bodies, &IBody::GetNumVertices), 8989);
}

// The import's options change what a file gives: the model check refuses
// a box whose first corner lies 0.1 mm off its edges and the sample whose
// solid its checker finds invalid, healing mends the box (it widens the
// corner's tolerance) so that it passes, joining sews the loose faces of an
// IGES sheet (208 edges become 105), and sheets left open after joining are
// kept only when asked for; solids are kept either way.
TEST_F(CadImportTest, ImportOptionsReachTheRead)
{
    // The box's BRep with the first vertex moved along x.
    BodyPtr box(kernel->MakeBlock(1, 2, 3, -1));
    const std::string exported = TempPath("box.brep");
    ASSERT_TRUE(kernel->ExportBodiesToFile(exported.c_str(), -1, -1, 1, {box.get()}, 1, L"mm", 1000.0, CTransf3D(),
                                           2, 0));
    std::string text = ReadBytes(exported);
    const size_t vertex = text.find("\nVe\n");
    ASSERT_NE(vertex, std::string::npos);
    const size_t point = text.find('\n', vertex + 4) + 1;
    std::istringstream coordinates(text.substr(point, text.find('\n', point) - point));
    double x = 0, y = 0, z = 0;
    coordinates >> x >> y >> z;
    std::ostringstream moved;
    moved.precision(17);
    moved << x + 0.1 << ' ' << y << ' ' << z;
    text.replace(point, text.find('\n', point) - point, moved.str());
    const std::string damaged = TempPath("moved-corner.brep");
    WriteBytes(damaged, text);

    struct Case {
        std::string file;
        bool check, heal, keepSheets;
        double stitch;
        bool reads;
        int refused, edges;
        int kind; // of every body
    };
    const std::string top = SamplePath("occ/Top.brep"), hammer = SamplePath("iges/hammer.iges");
    const Case cases[] = {
        {damaged, false, false, true, 0, true, 0, 12, IBody::kSolid},
        {damaged, true, false, true, 0, false, 1, 0, IBody::kSolid},
        {damaged, true, true, true, 0, true, 0, 12, IBody::kSolid},
        {top, true, false, true, 0, false, 1, 0, IBody::kSolid},
        {top, false, false, true, 0, true, 0, 745, IBody::kSolid},
        {hammer, true, false, true, 0, true, 0, 208, IBody::kSheet},
        {hammer, true, false, true, 0.001, true, 0, 105, IBody::kSheet},
        {hammer, true, false, false, 0.001, false, 0, 0, IBody::kSheet},
        {SamplePath("step/screw.step"), true, true, false, 0.001, true, 0, 22, IBody::kSolid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.check ? " check" : "") + (c.heal ? " heal" : "") + (c.keepSheets ? " sheets" : "") +
                     " stitch " + std::to_string(c.stitch));
        if (ReadBytes(c.file).empty())
            GTEST_SKIP() << "no sample " << c.file << " on this machine";
        CadImportOptions options;
        options.checkModel = c.check;
        options.heal = c.heal;
        options.importFreeSurfaces = c.keepSheets;
        options.maxStitchTolerance = c.stitch;
        CadImportResult result;
        EXPECT_EQ(kernel->ImportCADFile(c.file.c_str(), options, result), c.reads);
        EXPECT_EQ(result.refusedBodies, c.refused);
        EXPECT_EQ(Count(result.bodies, &IBody::GetNumEdges), c.edges);
        for (IBody* body : result.bodies)
            EXPECT_EQ(body->GetKind(), c.kind);
        EXPECT_TRUE(result.points.empty());
        ReleaseAll(result.bodies);
    }
}

// Vertices on no edge come back as points in the file's order, not as a
// body; a file of nothing but such vertices reads.
TEST_F(CadImportTest, FreeVerticesComeBackAsPoints)
{
    const std::string path = TempPath("points.brep");
    WriteBytes(path, FreeVerticesBrep({{1, 2, 3}, {-4.5, 0, 7}}));
    CadImportResult result;
    ASSERT_TRUE(kernel->ImportCADFile(path.c_str(), CadImportOptions(), result));
    EXPECT_TRUE(result.bodies.empty());
    ASSERT_EQ(result.points.size(), 2u);
    EXPECT_EQ(result.points[0].name, AString(L"Point1"));
    EXPECT_EQ(result.points[1].name, AString(L"Point2"));
    EXPECT_DOUBLE_EQ(result.points[1].x, -4.5);
    EXPECT_DOUBLE_EQ(result.points[1].z, 7.0);
    EXPECT_EQ(result.unitName, AString());
    // The plain read keeps them as one body.
    ASSERT_TRUE(Import(path));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]->GetNumVertices(), 2);
}
