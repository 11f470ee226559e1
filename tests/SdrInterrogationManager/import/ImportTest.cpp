// The model importers on real files: the OpenCASCADE STL samples, files
// written at run time by an outside writer (meshio), hand-written Nastran
// cards, voxel data and the control file that drives them; damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "../../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/PlyFileReader.h"
#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrNastranReader.h"
#include "SdrInterrogationManager/SdrStlReader.h"
#include "SdrInterrogationManager/VoxelDataSet.h"
#include "ImportSupport.h"
#include "StitcherTestSupport.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

namespace {

namespace fs = std::filesystem;
using namespace importtest;
using stitchtest::LogCapture;
using stitchtest::Scratch;

class StlSample : public ::testing::TestWithParam<const char*> {};

TEST_P(StlSample, AgreesWithOutsideReaders) { CheckStlSample(GetParam()); }

INSTANTIATE_TEST_SUITE_P(OpenCascadeSamples, StlSample,
                         ::testing::Values("TR12J_OCC.stl", "TR12J_OCC64K.stl", "motor.stl", "propeller.stl",
                                           "sh1.stl", "sh2.stl", "shape.stl", "video_part.stl"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Files written by meshio at run time: a closed quad and triangle mesh of a
// perforated block, written as Nastran, text and binary STL, text and binary
// PLY (of triangles only, and of its triangles and quadrilaterals).
class OutsideWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveMeshio())
            GTEST_SKIP() << "python3-meshio is not installed";
        const std::string script =
            "import meshio, numpy as np, sys\n"
            "n = 6\n"
            "pts = []; idx = {}\n"
            "def P(x, y, z):\n"
            "    k = (x, y, z)\n"
            "    if k not in idx: idx[k] = len(pts); pts.append([x * 0.5 + 0.1 * y, y * 0.3, z * 0.7 + 0.01 * x * y])\n"
            "    return idx[k]\n"
            "quads = []; tris = []\n"
            "for i in range(n):\n"
            "    for j in range(n):\n"
            "        quads.append([P(i, j, 0), P(i, j + 1, 0), P(i + 1, j + 1, 0), P(i + 1, j, 0)])\n"
            "        tris.append([P(i, j, n), P(i + 1, j, n), P(i + 1, j + 1, n)]); tris.append([P(i, j, n), P(i + 1, j + 1, n), P(i, j + 1, n)])\n"
            "        quads.append([P(i, 0, j), P(i + 1, 0, j), P(i + 1, 0, j + 1), P(i, 0, j + 1)])\n"
            "        quads.append([P(i, n, j), P(i, n, j + 1), P(i + 1, n, j + 1), P(i + 1, n, j)])\n"
            "        quads.append([P(0, i, j), P(0, i, j + 1), P(0, i + 1, j + 1), P(0, i + 1, j)])\n"
            "        quads.append([P(n, i, j), P(n, i + 1, j), P(n, i + 1, j + 1), P(n, i, j + 1)])\n"
            "pts = np.array(pts, dtype=float)\n"
            "q = np.array(quads); t = np.array(tris)\n"
            "mixed = meshio.Mesh(pts, [('triangle', t), ('quad', q)])\n"
            "alltri = meshio.Mesh(pts, [('triangle', np.concatenate([t, q[:, [0,1,2]], q[:, [2,3,0]]]))])\n"
            "d = sys.argv[1]\n"
            "meshio.write(d + '/block.nas', mixed)\n"
            "meshio.write(d + '/block.ply', alltri, binary=False)\n"
            "meshio.write(d + '/block_quads.ply', mixed, binary=False)\n"
            "meshio.write(d + '/block_binary.ply', alltri, binary=True)\n"
            "meshio.write(d + '/block.stl', alltri, binary=False)\n"
            "meshio.write(d + '/block_binary.stl', alltri, binary=True)\n";
        std::ofstream(scratch.Path("write.py")) << script;
        RunCommand(std::string(kPython) + " " + scratch.Path("write.py") + " " + scratch.Dir() + " 2>/dev/null");
        ASSERT_TRUE(fs::exists(scratch.Path("block.nas")));
        expected = MeshioFigures(scratch.Path("block.nas"));
        ASSERT_EQ(expected.triangles, 12 * 36);
    }
    // The figures of the one non-background body of the model.
    Figures Imported(SdrModel& model)
    {
        for (SdrBody* b = model.FirstBody(); b; b = model.NextBody(b))
            if (b->GetId() != 0)
                return BodyFigures(b);
        return Figures();
    }
    Scratch scratch;
    Figures expected;
};

TEST_F(OutsideWriter, EveryFormatGivesTheSameBody)
{
    for (const char* line : {"import nastran 0.1 block.nas\n", "import stl 0.1 block.stl\n",
                             "import stl 0.1 block_binary.stl\n", "dist_tol 1e-9\nbbox -10 -10 -10 10 10 10\nimport ply 0.1 block.ply\n"}) {
        SdrModel model;
        model.SetWorkingFolder(scratch.Dir());
        std::ofstream(scratch.Path("c.ctl")) << line;
        ASSERT_TRUE(SdrReadControlFile(&model, scratch.Path("c.ctl"))) << line << SdrImportLastError();
        const Figures f = Imported(model);
        // The binary file holds single-precision numbers: meshio's figures of that file.
        const Figures e = std::string(line).find("binary") != std::string::npos
                              ? MeshioFigures(scratch.Path("block_binary.stl"))
                              : expected;
        EXPECT_EQ(f.triangles, e.triangles) << line;
        EXPECT_NEAR(f.area, e.area, 1e-9 * e.area) << line;
        EXPECT_NEAR(f.volume, e.volume, 1e-9 * std::fabs(e.volume)) << line;
    }
    // A PLY file of quadrilaterals is read up to its first one, and says so.
    {
        SdrModel model;
        model.SetWorkingFolder(scratch.Dir());
        std::ofstream(scratch.Path("c.ctl")) << "dist_tol 1e-9\nbbox -10 -10 -10 10 10 10\nimport ply 0.1 block_quads.ply\n";
        EXPECT_FALSE(SdrReadControlFile(&model, scratch.Path("c.ctl")));
        EXPECT_NE(SdrImportLastError().find("is not a triangle (\"4\" vertices"), std::string::npos)
            << SdrImportLastError();
        EXPECT_EQ(Imported(model).triangles, 72);
    }
    // A binary PLY file is refused as such.
    SdrModel model;
    std::ofstream(scratch.Path("c.ctl")) << "import ply 0.1 block_binary.ply\n";
    EXPECT_FALSE(SdrReadControlFile(&model, scratch.Path("c.ctl")));
    EXPECT_NE(SdrImportLastError().find("binary"), std::string::npos);
}

// Hand-written cards: small fields, Nastran exponents, coordinate systems.
TEST(NastranCards, FieldsSystemsAndQuads)
{
    Scratch scratch;
    std::ofstream(scratch.Path("cards.dat")) << "$ comment\n"
                                                "BEGIN BULK\n"
                                                "CORD2R  3       0       1.      2.      3.      1.      2.      4.\n"
                                                "        2.      2.      3.\n"
                                                "CORD2C  5       0       0.      0.      0.      0.      0.      1.\n"
                                                "        1.      0.      0.\n"
                                                "CORD2S  6       3       0.      0.      0.      0.      0.      1.\n"
                                                "        1.      0.      0.\n"
                                                "GRID    1       0       0.      1.25+2  -2.5-1\n"
                                                "GRID    2       3       1.      0.      0.\n"
                                                "GRID    7       5       2.      90.     4.\n"
                                                "GRID    8       6       1.      90.     0.\n"
                                                "GRID    1       0       9.      9.      9.\n"
                                                "GRID*   9               0               1.5             2.5\n"
                                                "*       3.5\n"
                                                "GRID    10      0       0.      0.      0.\n"
                                                "GRID    11      0       1.      0.      0.\n"
                                                "GRID    12      0       1.      1.      0.\n"
                                                "GRID    13      0       0.      1.      0.\n"
                                                "CQUAD4  20      1       10      11      12      13\n"
                                                "CTRIA3  21      1       10      11      99\n"
                                                "ENDDATA\n"
                                                "GRID    30      0       5.      5.      5.\n";
    std::map<int, NastranGrid> grids;
    std::vector<std::array<int, 3>> triangles;
    ASSERT_TRUE(SdrImportNastranFile(scratch.Path("cards.dat"), grids, triangles));
    EXPECT_EQ(grids.size(), 9u);
    EXPECT_EQ(grids.count(30), 0u);
    // Exponents without "E", and the first GRID of an id kept.
    EXPECT_NEAR(grids[1].position.y(), 125.0, 1e-12);
    EXPECT_NEAR(grids[1].position.z(), -0.25, 1e-12);
    // Rectangular system 3: origin (1,2,3), z along +z, x along +x.
    EXPECT_NEAR(grids[2].position.x(), 2.0, 1e-12);
    EXPECT_NEAR(grids[2].position.z(), 3.0, 1e-12);
    // Cylindrical: R 2, 90 degrees (pi as 3.1415926), z 4.
    EXPECT_NEAR(grids[7].position.x(), 0.0, 1e-6);
    EXPECT_NEAR(grids[7].position.y(), 2.0, 1e-9);
    EXPECT_NEAR(grids[7].position.z(), 4.0, 1e-12);
    // Spherical in system 3: R 1, theta 90, phi 0 -> local (1, 0, 0) -> (2, 2, 3).
    EXPECT_NEAR(grids[8].position.x(), 2.0, 1e-6);
    EXPECT_NEAR(grids[8].position.z(), 3.0, 1e-6);
    // Large fields with the continuation's X3.
    EXPECT_NEAR(grids[9].position.z(), 3.5, 1e-12);
    ASSERT_EQ(triangles.size(), 3u);
    EXPECT_EQ(triangles[0], (std::array<int, 3>{10, 11, 12}));
    EXPECT_EQ(triangles[1], (std::array<int, 3>{12, 13, 10}));
    // Unknown systems are skipped and reported; a path without a dot tries ".nas".
    std::ofstream(scratch.Path("wing.nas")) << "GRID    1       4       0.      0.      0.\nENDDATA\n";
    grids.clear();
    triangles.clear();
    EXPECT_FALSE(SdrImportNastranFile(scratch.Path("wing"), grids, triangles));
    EXPECT_NE(SdrImportLastError().find("unknown coordinate systems"), std::string::npos) << SdrImportLastError();
    EXPECT_TRUE(grids.empty());
    EXPECT_FALSE(SdrImportNastranFile(scratch.Path("missing"), grids, triangles));
}

// Real fields: the short exponent, the double-precision exponent letter D,
// blanks; what is not one finite number is refused.
TEST(NastranCards, RealFields)
{
    const struct {
        const char* field;
        bool ok;
        double value;
    } cases[] = {{"1.5-3", true, 1.5e-3}, {"-2.+4", true, -2e4},    {"1.0D-3", true, 1e-3}, {"1.0d3", true, 1e3},
                 {"-.5D+1", true, -5.0},  {"    ", true, 0.0},      {"7", true, 7.0},       {"1.0E-3", true, 1e-3},
                 {"1.0.0", false, 0.0},   {"inf", false, 0.0},      {"nan", false, 0.0},    {"1e400", false, 0.0},
                 {"abc", false, 0.0},     {"1.5x", false, 0.0}};
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(SdrNastranReadReal(c.field, v), c.ok) << c.field;
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-12 * std::fabs(c.value)) << c.field;
        }
    }
}

TEST(ControlFile, LinesAndTheirOrder)
{
    Scratch scratch;
    auto read = [&](const std::string& text, SdrModel& model) {
        std::ofstream(scratch.Path("c.ctl")) << text;
        return SdrReadControlFile(&model, scratch.Path("c.ctl"));
    };
    {
        SdrModel model;
        EXPECT_THROW(read("dist_tol 1e-6\ndist_tol_ratio 1e-8\n", model), cmu_text_error);
    }
    {
        SdrModel model;
        EXPECT_THROW(read("DIST_TOL_RATIO 1e-8\nbbox 0 0 0 1 1 1\n", model), cmu_text_error);
    }
    {
        // A comment hides a bbox; DIST_TOL in capitals is no dist_tol line.
        SdrModel model;
        EXPECT_TRUE(read("#bbox 0 0 0 1 1 1\nDIST_TOL 1e-3\n", model));
        EXPECT_EQ(model.NumBodies(), 0);
        EXPECT_LT(model.GetMinD(), 0);
    }
    {
        SdrModel model;
        EXPECT_TRUE(read("dist_tol 1e-6\nscale 2\nbbox 0 0 0 1 1 1\n", model));
        ASSERT_NE(model.FindBody(0), nullptr);
        EXPECT_EQ(model.FindBody(0)->NumFaces(), 6);
        EXPECT_EQ(model.GetMesh()->box[1], 2.0);
        EXPECT_EQ(model.FindFace(1)->GetBody(), model.FindBody(0));
    }
    // A quoted path with a blank, sheet and priority flags.
    std::string w1, w2, p;
    double number = -1;
    int sheet = 0, priority = 0;
    SdrParseImportLine("import stl 5 \"my file.stl\" 1 1\r\n", w1, w2, number, p, sheet, priority);
    EXPECT_EQ(w2, "stl");
    EXPECT_EQ(number, 5);
    EXPECT_EQ(p, "my file.stl");
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(priority, 1);
    EXPECT_FALSE(SdrReadControlFile(nullptr, scratch.Path("missing.ctl")));
}

TEST(ControlFile, ImportsGetUniqueBodyIdsAndScaledLengths)
{
    Scratch scratch;
    const std::string quad = "solid a\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                             "   vertex 1 1 0\n  endloop\n endfacet\n facet normal 0 0 1\n  outer loop\n"
                             "   vertex 0 0 0\n   vertex 1 1 0\n   vertex 0 1 0\n  endloop\n endfacet\nendsolid a\n";
    std::ofstream(scratch.Path("two.stl")) << quad << "\n" << quad;
    std::ofstream(scratch.Path("t.ply")) << "ply\nformat ascii 1.0\ncomment x\nelement vertex 3\nproperty float x\n"
                                            "property float y\nproperty float z\nelement face 2\n"
                                            "property list uchar int vertex_indices\nend_header\n"
                                            "0 0 0.5\n1 0 0.5\n0 1 0.5\n3 0 1 2\n3 0 1 1\n";
    SdrModel model;
    model.SetWorkingFolder(scratch.Dir());
    std::ofstream(scratch.Path("c.ctl")) << "import ply 3 t.ply\nscale 0.001\n"
                                            "import stl 5 \"two.stl\" 1 1\n";
    SdrImportResult result;
    ASSERT_TRUE(SdrReadControlFile(&model, scratch.Path("c.ctl"), &result)) << SdrImportLastError();
    EXPECT_EQ(result.plyBodies, 1);
    EXPECT_EQ(result.stlBodies, 2);
    // PLY body 1 (its line); STL bodies 2 and 3 (1 was taken); the PLY
    // vertices framed the model, since no bbox line came first.
    ASSERT_NE(model.FindBody(1), nullptr);
    EXPECT_EQ(model.FindBody(1)->NumTriangles(), 1);
    EXPECT_EQ(model.FindBody(1)->GetName(), "SdrPlyImportt.ply");
    ASSERT_NE(model.FindBody(2), nullptr);
    ASSERT_NE(model.FindBody(3), nullptr);
    ASSERT_NE(model.FindBody(0), nullptr);
    EXPECT_NEAR(model.FindBody(2)->mDefeatureLength, 0.005, 1e-15);
    EXPECT_TRUE(model.FindBody(3)->IsSheet());
    // STL coordinates take the scale current at the end of the file.
    double maxX = 0;
    for (SdrVertex* v = model.FindBody(2)->FirstVertex(); v; v = model.FindBody(2)->NextVertex(v))
        maxX = std::max(maxX, v->x());
    EXPECT_NEAR(maxX, 0.001, 1e-12);
}

// The unit tetrahedron at the origin, outward normals.
const char* kTetrahedronStl =
    "solid t\nfacet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\nendloop\nendfacet\n"
    "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nendloop\nendfacet\n"
    "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 1\nvertex 0 1 0\nendloop\nendfacet\n"
    "facet normal 1 1 1\nouter loop\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\nendloop\nendfacet\nendsolid t\n";

// A bbox line that does not hold the data, a bbox line of five numbers and an
// import line of an unknown type are each reported with their line and what
// became of it; the file's answer is false.
TEST(ControlFile, LinesNotTakenAsTheyStandAreReported)
{
    Scratch scratch;
    std::ofstream(scratch.Path("t.stl")) << kTetrahedronStl;
    const struct Case {
        const char* lines;
        bool ok;
        std::vector<const char*> says;
        int triangles; // of the STL body, -1 for none
    } cases[] = {
        {"dist_tol 1e-6\nbbox -1 -1 -1 2 2 2\nimport stl -1 t.stl\n", true, {}, 4},
        {"dist_tol 1e-6\nbbox -1 -1 -1 2 2 0.5\nimport stl -1 t.stl\n", false,
         {"control file line 2", "does not hold the data", "moved onto the box"}, 4},
        {"dist_tol 1e-6\nbbox -1 -1 -1 2 2\nimport stl -1 t.stl\n", false,
         {"control file line 2", "six numbers", "gives 5", "ignored"}, 4},
        {"dist_tol 1e-6\nimport stll -1 t.stl\n", false, {"control file line 2", "\"stll\"", "ignored"}, -1},
    };
    for (const Case& c : cases) {
        SdrModel model;
        std::ofstream(scratch.Path("c.ctl")) << c.lines;
        SdrImportResult result;
        EXPECT_EQ(SdrReadControlFile(&model, scratch.Path("c.ctl"), &result), c.ok) << c.lines << SdrImportLastError();
        for (const char* text : c.says)
            EXPECT_NE(SdrImportLastError().find(text), std::string::npos) << c.lines << SdrImportLastError();
        if (c.ok) {
            EXPECT_EQ(SdrImportLastError(), "") << c.lines;
        }
        SdrBody* body = model.FindBody(1);
        EXPECT_EQ(body ? body->NumTriangles() : -1, c.triangles) << c.lines;
        // The corners above a box that ends at z = 0.5 were moved onto it.
        const double top = std::string(c.lines).find(" 0.5\n") == std::string::npos ? 1.0 : 0.5;
        for (SdrVertex* v = body ? body->FirstVertex() : nullptr; v; v = body->NextVertex(v))
            EXPECT_LE(v->z(), top) << c.lines;
    }
}

// A Nastran body is named with the path as the control file writes it, and
// its defeature length is logged as it is set.
TEST(ControlFile, NastranBodyNameAndDefeatureLength)
{
    Scratch scratch;
    std::filesystem::create_directories(scratch.Path("sub"));
    std::ofstream(scratch.Path("sub/q.nas")) << "GRID    1       0       0.      0.      0.\n"
                                                "GRID    2       0       1.      0.      0.\n"
                                                "GRID    3       0       0.      1.      0.\n"
                                                "GRID    4       0       0.      0.      1.\n"
                                                "CTRIA3  1       1       1       3       2\n"
                                                "CTRIA3  2       1       1       2       4\n"
                                                "CTRIA3  3       1       2       3       4\n"
                                                "CTRIA3  4       1       1       4       3\n"
                                                "ENDDATA\n";
    ::setenv("TARVEX_DEBUG_LOG", "1", 1);
    const struct Case {
        const char* number;
        const char* says;
        double length;
        bool skip;
    } cases[] = {
        {"0.5", "Nastran conversion:: Body SdrNastranImport_sub/q.nas: Setting dfl to 5.000000000000e-01\n", 0.5, false},
        {"-1", "Nastran conversion:: Body SdrNastranImport_sub/q.nas: Setting dfl to 1.000000000000e-04 (default)\n",
         0.0001, false},
        {"0", "Nastran conversion:: Body SdrNastranImport_sub/q.nas: Setting skip_defeaturing flag to true\n", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SdrModel model;
        model.SetWorkingFolder(scratch.Dir());
        std::ofstream(scratch.Path("c.ctl")) << "import nas " << c.number << " sub/q.nas\n";
        LogCapture log(L"SdrIM", 2);
        EXPECT_TRUE(SdrReadControlFile(&model, scratch.Path("c.ctl"))) << SdrImportLastError();
        SdrBody* body = model.FindBody(1);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetName(), "SdrNastranImport_sub/q.nas");
        EXPECT_EQ(log.Count(c.says), 1) << log.Text();
        EXPECT_DOUBLE_EQ(body->mDefeatureLength, c.length);
        EXPECT_EQ(body->mSkipDefeaturing, c.skip);
    }
    ::unsetenv("TARVEX_DEBUG_LOG");
}

// Damaged files of each kind: a clear error and no crash.
// A tolerance as large as the model (a damaged "1e-6" that reads as 1) snaps
// the corners of a small STL body onto each other and onto the background
// box; the import finishes with whatever bodies remain and frees nothing twice.
TEST(ControlFile, AToleranceAsLargeAsTheModelImportsSafely)
{
    Scratch scratch;
    std::ofstream(scratch.Path("t.stl")) << kTetrahedronStl;
    for (const char* tolerance : {"1e-`6", "0.3", "1e-6"}) {
        SdrModel model;
        std::ofstream(scratch.Path("c.ctl")) << "dist_tol " << tolerance << "\nbbox -1 -1 -1 6 6 6\n"
                                             << "import stl -1 \"t.stl\" 0 1\n";
        SdrImportResult result;
        // The tolerances as large as the tetrahedron's edges are reported: its
        // triangles do not outlast them.
        SdrClearImportError();
        const bool ok = SdrReadControlFile(&model, scratch.Path("c.ctl"), &result);
        EXPECT_EQ(ok, std::string(tolerance) == "1e-6") << tolerance << ": " << SdrImportLastError();
        if (!ok) {
            EXPECT_NE(SdrImportLastError().find("tolerance"), std::string::npos) << SdrImportLastError();
        }
        ASSERT_NE(model.FindBody(0), nullptr) << tolerance;
        // Every body vertex is linked to a live global vertex at its place.
        for (SdrBody* b = model.FirstBody(); b; b = model.NextBody(b))
            for (SdrVertex* v = b->FirstVertex(); v; v = b->NextVertex(v)) {
                ASSERT_TRUE(v->mLink && v->mLink->mTarget) << tolerance;
                EXPECT_LT(v->mLink->mTarget->SqrDistanceTo(*v), model.GetStitchMinDSqr()) << tolerance;
            }
    }
}

TEST(DamagedFiles, GiveAClearError)
{
    Scratch scratch;
    // A truncated binary STL keeps what it read and raises error 1002.
    {
        std::ofstream out(scratch.Path("cut.stl"), std::ios::binary);
        std::string header(80, ' ');
        out.write(header.data(), 80);
        const uint32_t n = 10;
        out.write(reinterpret_cast<const char*>(&n), 4);
        std::string record(50 * 7, '\0');
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    XModel list;
    // The size does not match a binary file of 10: it is not binary, nor text.
    EXPECT_FALSE(SdrImportStl(scratch.Path("cut.stl"), list, -1, false, 0, false));
    try {
        EXPECT_FALSE(SdrReadBinaryStl(scratch.Path("cut.stl"), false, list, -1, false, 0));
        ADD_FAILURE() << "no error report";
    } catch (cmu_error_reporter* reporter) {
        EXPECT_EQ(reporter->GetErrorNumber(), 1002);
        delete reporter;
    }
    ASSERT_EQ(list.bodies.size(), 1u);
    EXPECT_EQ(list.bodies[0].surfaces[0].triangles.size(), 7u);
    // Too few or too many triangles for a binary file.
    for (uint32_t n : {3u, 500001u}) {
        std::ofstream out(scratch.Path("count.stl"), std::ios::binary);
        std::string header(80, ' ');
        out.write(header.data(), 80);
        out.write(reinterpret_cast<const char*>(&n), 4);
        out.close();
        fs::resize_file(scratch.Path("count.stl"), 84 + 50ull * n);
        XModel l;
        EXPECT_FALSE(SdrImportStl(scratch.Path("count.stl"), l, -1, false, 0, false)) << n;
        EXPECT_NE(SdrImportLastError().find("number_of_triangles"), std::string::npos);
    }
    // Text without endsolid, and garbage.
    std::ofstream(scratch.Path("open.stl")) << "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                               "vertex 0 1 0\nendloop\nendfacet\n";
    XModel open;
    EXPECT_FALSE(SdrImportStl(scratch.Path("open.stl"), open, -1, false, 0, false));
    EXPECT_EQ(CountTriangles(open), 1);
    std::ofstream(scratch.Path("junk.stl")) << "\x01\x02 junk\n";
    EXPECT_FALSE(SdrImportStl(scratch.Path("junk.stl"), open, -1, false, 0, false));
    // A PLY face with an index outside the vertices ends the reading.
    std::ofstream(scratch.Path("bad.ply")) << "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                              "property float y\nproperty float z\nelement face 1\n"
                                              "property list uchar int vertex_indices\nend_header\n"
                                              "0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n";
    SdrModel model;
    SdrModelMaker::ResetTolerances(1e-9, 1e-10, &model);
    SdrModelMaker::SetModelExtents(-1, -1, -1, 2, 2, 2, &model);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, &model);
    int face = 0;
    PlyFileReader bad(scratch.Path("bad.ply"));
    EXPECT_FALSE(SdrImportPlyFile(bad, &model, body, 1, face));
    EXPECT_NE(SdrImportLastError().find("vertex index"), std::string::npos);
    EXPECT_EQ(body->NumTriangles(), 0);
    // Face ids follow the counter: at 7 the first PLY face is 8; a face with
    // a repeated vertex takes none; the counter ends past the last one.
    std::ofstream(scratch.Path("ids.ply")) << "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\n"
                                              "property float y\nproperty float z\nelement face 3\n"
                                              "property list uchar int vertex_indices\nend_header\n"
                                              "0 0 0\n1 0 0\n0 1 0\n1 1 0\n3 0 1 2\n3 1 1 2\n3 1 3 2\n";
    SdrBody* idsBody = SdrModelMaker::CreateBody(2, false, &model);
    int counter = 7;
    PlyFileReader ids(scratch.Path("ids.ply"));
    EXPECT_TRUE(SdrImportPlyFile(ids, &model, idsBody, 1, counter)) << SdrImportLastError();
    EXPECT_EQ(idsBody->NumFaces(), 2);
    EXPECT_NE(idsBody->FindFace(8), nullptr);
    EXPECT_NE(idsBody->FindFace(9), nullptr);
    EXPECT_EQ(counter, 10);
    // A PLY header without its z property, and one that promises vertices it lacks.
    std::ofstream(scratch.Path("noz.ply")) << "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                              "property float y\nproperty float nz\nend_header\n";
    PlyFileReader noz(scratch.Path("noz.ply"));
    EXPECT_FALSE(SdrImportPlyFile(noz, &model, body, 1, face));
    std::ofstream(scratch.Path("short.ply")) << "ply\nformat ascii 1.0\nelement vertex 1000000000\nproperty float x\n"
                                                "property float y\nproperty float z\nend_header\n0 0 0\n";
    PlyFileReader shortPly(scratch.Path("short.ply"));
    EXPECT_FALSE(SdrImportPlyFile(shortPly, &model, body, 1, face));
    // A Nastran file of garbage has no points: the box cannot be set.
    std::ofstream(scratch.Path("junk.nas")) << "GRID*\n*\nCTRIA3\n\x7f\x7f\n";
    SdrModel nas;
    std::ofstream(scratch.Path("c.ctl")) << "import nas 1 junk.nas\n";
    EXPECT_THROW(SdrReadControlFile(&nas, scratch.Path("c.ctl")), cmu_text_error);
}

// Voxel data: a meta file, the raw bytes and the groups of the control file.
class Voxels : public ::testing::Test {
protected:
    void Write(int nx, int ny, int nz, const std::vector<uint8_t>& bytes, const std::string& firstTissue = "skin layer")
    {
        std::ofstream(scratch.Path("phantom.mmf"))
            << "<TissueMeshData FileName=\"phantom.raw\" DataType=\"byte\" Name=\"phantom\" >\n"
            << "<MeshData XCount=\"" << nx << "\" YCount=\"" << ny << "\" ZCount=\"" << nz << "\" />\n"
            << "<Resolution X=\"0.5\" Y=\"0.5\" Z=\"1\" Units=\"mm\" />\n"
            << "<TissueData Count=\"2\" >\n"
            << "<Tissue Name=\"" << firstTissue << "\" Value=\"1\" Visible=\"Yes\" Density=\"1.1\" />\n"
            << "<Tissue Name=\"bone\" Value=\"2\" Visible=\"No\" Density=\"1.9\" />\n"
            << "</TissueData>\n</TissueMeshData>\n";
        std::ofstream raw(scratch.Path("phantom.raw"), std::ios::binary);
        raw.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    SdrImportResult Read(const std::string& groups, bool expectOk = true, int groupLines = 1)
    {
        SdrModel model;
        model.SetWorkingFolder(scratch.Dir());
        std::ofstream(scratch.Path("c.ctl")) << "import voxel 2 phantom " << groupLines << "\n" << groups;
        SdrImportResult result;
        EXPECT_EQ(SdrReadControlFile(&model, scratch.Path("c.ctl"), &result), expectOk) << SdrImportLastError();
        return result;
    }
    Scratch scratch;
};

// A dist_tol line after a voxel line sets the model given, not the voxel
// model (which keeps the tolerance its meshing set).
TEST_F(Voxels, LaterLinesActOnTheModelGiven)
{
    Write(3, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    SdrModel model;
    model.SetWorkingFolder(scratch.Dir());
    std::ofstream(scratch.Path("c.ctl")) << "import voxel 2 phantom 1\nskin 1 1 1\ndist_tol 1e-4\n";
    SdrImportResult result;
    ASSERT_TRUE(SdrReadControlFile(&model, scratch.Path("c.ctl"), &result)) << SdrImportLastError();
    ASSERT_EQ(result.voxelModels.size(), 1u);
    EXPECT_DOUBLE_EQ(model.GetMinD(), 1e-4);
    EXPECT_NE(result.voxelModels[0]->GetModel()->GetMinD(), 1e-4);
    EXPECT_EQ(result.voxelModels[0]->GetModel()->GetMesh()->num_triangles, 12);
}

TEST_F(Voxels, GroupsBecomeBodiesThatReachTheCaller)
{
    // One voxel: 12 triangles on 8 vertices.
    Write(3, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    SdrImportResult one = Read("skin 1 1 1\n");
    ASSERT_EQ(one.voxelModels.size(), 1u);
    SdrModel* m = one.voxelModels[0]->GetModel();
    EXPECT_EQ(m->GetMesh()->num_triangles, 12);
    EXPECT_EQ(m->GetMesh()->point_list.size(), 8u);
    ASSERT_NE(m->FindBody(1), nullptr);
    EXPECT_EQ(m->FindBody(1)->GetName(), "skin");
    // Two adjacent voxels of one group: 20 triangles.
    Write(2, 1, 1, {1, 1});
    EXPECT_EQ(Read("skin 1 1 1\n").voxelModels[0]->GetModel()->GetMesh()->num_triangles, 20);
    // Two groups side by side: each body closed, the face between them made once.
    Write(2, 1, 1, {1, 2});
    SdrImportResult two = Read("skin 1 1 1\nbone 2 1 2\n", true, 2);
    ASSERT_EQ(two.voxelModels.size(), 1u);
    SdrModel* both = two.voxelModels[0]->GetModel();
    EXPECT_EQ(both->GetMesh()->num_triangles, 22);
    int shared = 0;
    for (SdrFacet* f = both->GetMesh()->FirstFacet(); f; f = both->GetMesh()->NextFacet(f))
        shared += f->CofacetCount() == 2 ? f->NumElements() : 0;
    EXPECT_EQ(shared, 2);
    for (int id : {1, 2}) {
        both->FindBody(id)->mVolume = -1;
        EXPECT_NEAR(both->FindBody(id)->GetVolume(), 0.25, 1e-12) << id;
    }
    // A count of 0 puts every tissue in group 1.
    Write(2, 1, 1, {1, 2});
    EXPECT_EQ(Read("any 7 0\n").voxelModels[0]->GetModel()->FindBody(1)->GetName(), "humanbody");
}

// A tab inside a quoted tissue name cuts the name there; the line is reported
// and the next tissue keeps its own attributes.
TEST_F(Voxels, ATabInsideAQuotedNameIsAMalformedLine)
{
    Write(2, 1, 1, {1, 2}, "skin\tlayer");
    SdrClearImportError();
    VoxelDataSet set;
    ASSERT_TRUE(set.ReadMeta(scratch.Path("phantom")));
    ASSERT_EQ(set.tissues.size(), 2u);
    EXPECT_EQ(set.tissues[0].name, "skin");
    EXPECT_EQ(set.tissues[0].value, 1);
    EXPECT_DOUBLE_EQ(set.tissues[0].density, 1.1);
    EXPECT_EQ(set.tissues[1].name, "bone");
    EXPECT_EQ(set.tissues[1].value, 2);
    EXPECT_DOUBLE_EQ(set.tissues[1].density, 1.9);
    EXPECT_NE(SdrImportLastError().find("line 5 is malformed"), std::string::npos) << SdrImportLastError();
    // Through the control file: both groups are meshed, and the answer says the file was not sound.
    SdrImportResult two = Read("skin 1 1 1\nbone 2 1 2\n", false, 2);
    ASSERT_EQ(two.voxelModels.size(), 1u);
    EXPECT_EQ(two.voxelModels[0]->GetModel()->GetMesh()->num_triangles, 22);
    EXPECT_NE(SdrImportLastError().find("malformed"), std::string::npos) << SdrImportLastError();
    // Blanks inside the quotes are part of the name, as before.
    Write(2, 1, 1, {1, 2});
    SdrClearImportError();
    VoxelDataSet plain;
    ASSERT_TRUE(plain.ReadMeta(scratch.Path("phantom")));
    EXPECT_EQ(plain.tissues[0].name, "skin layer");
    EXPECT_EQ(SdrImportLastError(), "");
}

TEST_F(Voxels, BadSizesAndGroupLinesAreRefused)
{
    Write(3, 3, 3, {1, 2});
    EXPECT_TRUE(Read("skin 1 1 1\n", false).voxelModels.empty());
    EXPECT_NE(SdrImportLastError().find("voxels"), std::string::npos);
    Write(0, 3, 3, {});
    EXPECT_TRUE(Read("skin 1 1 1\n", false).voxelModels.empty());
    EXPECT_NE(SdrImportLastError().find("grid"), std::string::npos);
    fs::remove(scratch.Path("phantom.mmf"));
    EXPECT_THROW(Read("skin 1 1 1\n", false), cmu_text_error);
    Write(2, 1, 1, {1, 1});
    EXPECT_THROW(Read("skin 1\n", false), cmu_text_error);
    EXPECT_THROW(Read("skin 1 1 300\n", false), cmu_text_error);
}

} // namespace

namespace {

// Damaged or unusual files of each kind through a control file: each answers
// false with what was dropped and why, and keeps what could be read; the
// ones that are fine answer true.
TEST(DamagedImports, AnswerFalseSayWhyAndKeepWhatWasRead)
{
    const std::string grids = "GRID    1       0       0.      0.      0.\n"
                              "GRID    2       0       1.      0.      0.\n"
                              "GRID    3       0       1.      1.      0.\n"
                              "GRID    4       0       0.      1.      0.\n";
    const std::string header = "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n"
                               "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 1.5 0\n";
    const struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* says;
        int triangles; // of the imported body
    } cases[] = {
        {"cut.nas", grids + "CTRIA3  1       1       1       2       3\nCTRIA3  2       1       3       4       1\n", false,
         "without ENDDATA", 2},
        {"notri.nas", grids + "ENDDATA\n", false, "no CTRIA3 or CQUAD4", 0},
        {"free.nas", "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nCTRIA3,1,1,1,2,3\nENDDATA\n", false,
         "free-field", -1},
        {"missing.nas", grids + "CTRIA3  1       1       1       2       3\nCTRIA3  2       1       3       4       99\nENDDATA\n",
         false, "grid point the file does not define", 1},
        {"dexp.nas",
         "GRID    1       0       0.      0.      0.\nGRID    2       0       2.5D-1  0.      0.\n"
         "GRID    3       0       2.5D-1  2.5d-1  0.\nCTRIA3  1       1       1       2       3\nENDDATA\n",
         true, "", 1},
        {"badreal.nas", grids + "GRID    5       0       1.0.0   0.      0.\nCTRIA3  1       1       1       2       3\nENDDATA\n",
         false, "not a finite number", 1},
        {"cut.ply", header + "3 0 1 2\n", false, "ends after 1 of its 2 faces", 1},
        // Any face line but "3 i j k" ends the reading: a quadrilateral, a
        // pentagon, a line of three words.
        {"quad.ply", header + "3 0 1 2\n4 0 1 2 3\n", false, "face line 16 is not a triangle (\"4\" vertices, 5", 1},
        {"pentagon.ply", header + "5 0 1 2 4 3\n3 0 1 2\n", false, "ended after 0 of its 2 faces", 0},
        {"three.ply", header + "3 0 1\n3 0 1 2\n", false, "not a triangle", 0},
        // A vertex line of one number repeats the position before it: the
        // face on it has a repeated vertex and is skipped without a failure.
        {"short.ply",
         "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 2\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n1 1 0\n7\n"
         "3 0 1 2\n3 1 2 3\n",
         true, "", 1},
        {"points.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                       "end_header\n0 0 0\n1 0 0\n0 1 0\n",
         false, "holds no face", 0},
        {"nan.ply", "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
                    "element face 2\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\nnan 1 0\n0 1 0\n"
                    "3 0 1 3\n3 1 2 3\n",
         false, "vertex lines that are not finite", 1},
        {"nan.stl", "solid n\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
                    "facet normal 0 0 1\nouter loop\nvertex 1 0 0\nvertex nan 1 0\nvertex 0 1 0\nendloop\nendfacet\n"
                    "endsolid n\n",
         false, "not a finite number", 1},
    };
    Scratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(scratch.Path(c.name)) << c.text;
        const std::string name = c.name;
        const std::string type = name.substr(name.find('.') + 1);
        std::ofstream(scratch.Path("c.ctl")) << "import " << type << " 0 " << c.name << "\n";
        SdrModel model;
        model.SetWorkingFolder(scratch.Dir());
        bool ok = true;
        try {
            ok = SdrReadControlFile(&model, scratch.Path("c.ctl"));
        } catch (const cmu_text_error&) {
            ok = false; // no point at all: the box cannot be set
        }
        EXPECT_EQ(ok, c.ok) << SdrImportLastError();
        if (*c.says) {
            EXPECT_NE(SdrImportLastError().find(c.says), std::string::npos) << SdrImportLastError();
        }
        if (c.triangles >= 0) {
            int triangles = 0;
            for (SdrBody* b = model.FirstBody(); b; b = model.NextBody(b))
                if (b->GetId() != 0)
                    triangles += b->NumTriangles();
            EXPECT_EQ(triangles, c.triangles);
        }
        if (name == "dexp.nas") {
            double maxX = 0;
            for (SdrBody* b = model.FirstBody(); b; b = model.NextBody(b))
                if (b->GetId() != 0)
                    for (SdrVertex* v = b->FirstVertex(); v; v = b->NextVertex(v))
                        maxX = std::max(maxX, v->x());
            EXPECT_NEAR(maxX, 0.25, 1e-12);
        }
    }
}

// A text STL grid of 200 triangles (edges 0.1) with one triangle reaching
// 1e7 away: that triangle is dropped and reported, the grid is imported
// whole instead of collapsing under the tolerance the stray corner's box
// would give. Without the stray triangle the import is clean.
TEST(DamagedImports, AFarStrayCornerDoesNotCollapseTheModel)
{
    Scratch scratch;
    auto write = [&](const std::string& file, bool stray) {
        std::ofstream out(scratch.Path(file));
        out << "solid grid\n";
        auto facet = [&](double ax, double ay, double bx, double by, double cx, double cy) {
            out << "facet normal 0 0 1\nouter loop\nvertex " << ax << " " << ay << " 0\nvertex " << bx << " " << by
                << " 0\nvertex " << cx << " " << cy << " 0\nendloop\nendfacet\n";
        };
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const double x = 0.1 * i, y = 0.1 * j;
                facet(x, y, x + 0.1, y, x + 0.1, y + 0.1);
                facet(x, y, x + 0.1, y + 0.1, x, y + 0.1);
            }
        if (stray)
            facet(0, 0, 1e7, 0, 0.1, 0.1);
        out << "endsolid grid\n";
    };
    for (const bool stray : {true, false}) {
        write("grid.stl", stray);
        std::ofstream(scratch.Path("c.ctl")) << "import stl 0 grid.stl\n";
        SdrModel model;
        EXPECT_EQ(SdrReadControlFile(&model, scratch.Path("c.ctl")), !stray) << SdrImportLastError();
        if (stray) {
            EXPECT_NE(SdrImportLastError().find("1 triangles with a corner farther than"), std::string::npos)
                << SdrImportLastError();
        }
        ASSERT_NE(model.FindBody(1), nullptr);
        EXPECT_EQ(model.FindBody(1)->NumTriangles(), 200);
        EXPECT_LT(model.GetMinD(), 1e-6);
    }
}

// Files that are no STL keep their reader's reason through the failure of
// the box that follows: a size that fits no binary file, and two binary
// solids one after the other.
TEST(DamagedImports, TheReadersReasonOutlivesTheBoxFailure)
{
    Scratch scratch;
    auto binary = [](uint32_t n) {
        std::string b(80, 'x');
        b.append(reinterpret_cast<const char*>(&n), 4);
        b.append(50 * static_cast<size_t>(n), '\0');
        return b;
    };
    const struct {
        std::string bytes;
        const char* says;
    } cases[] = {{binary(10).substr(0, 84 + 50 * 7), "would have 584 bytes, not 434"},
                 {binary(5) + binary(6), "holds 2 binary STL solids one after another"}};
    for (const auto& c : cases) {
        std::ofstream(scratch.Path("x.stl"), std::ios::binary) << c.bytes;
        std::ofstream(scratch.Path("c.ctl")) << "import stl 0 x.stl\n";
        SdrModel model;
        EXPECT_THROW(SdrReadControlFile(&model, scratch.Path("c.ctl")), cmu_text_error);
        EXPECT_NE(SdrImportLastError().find(c.says), std::string::npos) << SdrImportLastError();
        EXPECT_NE(SdrImportLastError().find("hold no point"), std::string::npos) << SdrImportLastError();
    }
}

// A binary STL of the records (normal and three corners each), written with
// its control file "<name>.ctl".
using StlRecord = std::array<float, 12>;
void WriteBinaryStl(const Scratch& scratch, const std::string& name, const std::vector<StlRecord>& records)
{
    std::string bytes(80, ' ');
    const auto n = static_cast<uint32_t>(records.size());
    bytes.append(reinterpret_cast<const char*>(&n), 4);
    for (const StlRecord& r : records) {
        bytes.append(reinterpret_cast<const char*>(r.data()), sizeof(float) * r.size());
        bytes.append(2, '\0');
    }
    std::ofstream(scratch.Path(name), std::ios::binary) << bytes;
    std::ofstream(scratch.Path(name + ".ctl")) << "import stl 0 " << name << "\n";
}

// Records of n triangles with random corners in the unit cube.
std::vector<StlRecord> RandomSoup(size_t n, unsigned seed)
{
    std::vector<StlRecord> records(n);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (StlRecord& r : records)
        for (size_t k = 3; k < r.size(); ++k)
            r[k] = unit(rng);
    return records;
}

// A binary STL of random bit patterns: corners that are no numbers are
// dropped, and the tolerance of the enormous box would merge nearly every
// triangle into a point, so no body is made: refused in moments (this ran
// for over 15 minutes when every registration searched its leaf's edges).
TEST(DamagedImports, RandomFloatsAreRefusedQuickly)
{
    Scratch scratch;
    std::vector<StlRecord> records(20000);
    std::mt19937 rng(5);
    for (StlRecord& r : records)
        for (float& f : r) {
            const uint32_t bits = rng();
            std::memcpy(&f, &bits, sizeof f);
        }
    WriteBinaryStl(scratch, "random.stl", records);
    SdrModel model;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SdrReadControlFile(&model, scratch.Path("random.stl.ctl")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_NE(SdrImportLastError().find("not a finite number"), std::string::npos) << SdrImportLastError();
    EXPECT_NE(SdrImportLastError().find("no body was made"), std::string::npos) << SdrImportLastError();
}

// A binary STL of random corners in the unit cube: every triangle lies
// across the model and crosses thousands of others, so the edge octree
// would take each edge into dozens of leaves and every later search of the
// body would cost the square of the file (20,000 triangles took 35 s to
// import, 500,000 six minutes and then gigabytes to analyse). The body is
// refused after some thousand triangles, at about four times the cost of
// importing a sound closed surface of as many triangles (sixty times before),
// whatever the machine's speed.
TEST(DamagedImports, SoupOfLongTrianglesIsRefusedInLinearTime)
{
    Scratch scratch;
    WriteBinaryStl(scratch, "soup.stl", RandomSoup(20000, 11));
    // The unit cube's surface, 41 by 41 squares a side (20,172 triangles).
    std::vector<StlRecord> cube;
    const int m = 41;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j) {
                    auto corner = [&](int a, int b) {
                        float p[3];
                        p[axis] = static_cast<float>(side);
                        p[(axis + 1) % 3] = static_cast<float>(a) / m;
                        p[(axis + 2) % 3] = static_cast<float>(b) / m;
                        return std::array<float, 3>{p[0], p[1], p[2]};
                    };
                    const auto q = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
                    std::vector<std::array<float, 3>> c(q);
                    if (side == 0)
                        std::swap(c[1], c[3]);
                    for (const int k : {1, 2}) // (0, 1, 2) and (0, 2, 3)
                        cube.push_back({0, 0, 0, c[0][0], c[0][1], c[0][2], c[k][0], c[k][1], c[k][2], c[k + 1][0],
                                        c[k + 1][1], c[k + 1][2]});
                }
    WriteBinaryStl(scratch, "cube.stl", cube);
    // The process's processor time, not the wall clock: on a loaded machine
    // the wall time of either side can stretch by several times on its own.
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    auto seconds = [&](const char* control, bool& read) {
        SdrModel model;
        const double start = cpuSeconds();
        read = SdrReadControlFile(&model, scratch.Path(control));
        return cpuSeconds() - start;
    };
    // The cube is timed before and after the soup, and the larger time kept,
    // so that a cold cache on the first run does not make the cube look cheap.
    bool cubeRead = false, soupRead = true;
    double cubeTime = seconds("cube.stl.ctl", cubeRead);
    const double soupTime = seconds("soup.stl.ctl", soupRead);
    const std::string soupError = SdrImportLastError();
    cubeTime = std::max(cubeTime, seconds("cube.stl.ctl", cubeRead));
    EXPECT_TRUE(cubeRead) << SdrImportLastError();
    EXPECT_FALSE(soupRead);
    EXPECT_NE(soupError.find("far longer than their spacing"), std::string::npos) << soupError;
    EXPECT_LT(soupTime, 12.0 * cubeTime) << soupTime << " s against " << cubeTime << " s";
}

// A smaller soup is imported, but its triangles cross each other millions of
// times: the analysis stops after a bounded number of intersections and
// says so with an error counting the triangles it did not look at.
TEST(DamagedImports, SoupOfLongTrianglesStopsTheAnalysis)
{
    Scratch scratch;
    const int n = 3000;
    WriteBinaryStl(scratch, "soup.stl", RandomSoup(n, 12));
    SdrModel model;
    model.SetWorkingFolder(scratch.Dir());
    ASSERT_TRUE(SdrReadControlFile(&model, scratch.Path("soup.stl.ctl"))) << SdrImportLastError();
    EXPECT_FALSE(model.SdrModelAnalysis());
    const SdrTooManyIntersections* stop = nullptr;
    for (SdrError* e = model.FirstError(); e; e = model.NextError(e))
        if (e->GetErrorKind() == SdrTooManyIntersections::kKind)
            stop = static_cast<const SdrTooManyIntersections*>(e);
    ASSERT_NE(stop, nullptr);
    EXPECT_GT(stop->GetCount(), 0);
    EXPECT_LT(stop->GetCount(), n);
}

} // namespace
