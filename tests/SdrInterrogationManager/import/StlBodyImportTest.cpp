// The model maker's direct ASCII STL reader: bodies per solid, faces merged
// over coplanar facets, the file's box, damaged files; checked against admesh
// on a sample of the OpenCASCADE data.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "ImportSupport.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"

namespace stl_body_test {

using stitchtest::LogCapture;
using stitchtest::Scratch;

// One facet of a text STL.
std::string Facet(const CPos3D& a, const CPos3D& b, const CPos3D& c)
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "  facet normal 0 0 0\n    outer loop\n      vertex %.9g %.9g %.9g\n      vertex %.9g %.9g %.9g\n"
                  "      vertex %.9g %.9g %.9g\n    endloop\n  endfacet\n",
                  a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), c.x(), c.y(), c.z());
    return buf;
}

// A closed cube of edge s at o as 12 facets, outward.
std::string CubeFacets(const CPos3D& o, double s)
{
    auto p = [&](int i) {
        return CPos3D(o.x() + s * (i & 1), o.y() + s * ((i >> 1) & 1), o.z() + s * ((i >> 2) & 1));
    };
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::string text;
    for (const auto& q : quads) {
        text += Facet(p(q[0]), p(q[1]), p(q[2]));
        text += Facet(p(q[0]), p(q[2]), p(q[3]));
    }
    return text;
}

// A model sized for the box (MinD 1e-6 of its size).
std::unique_ptr<SdrModel> ModelFor(const std::string& path, double scale)
{
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    EXPECT_TRUE(SdrModelMaker::GetStlFileBox(path, scale, false, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]));
    const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 1e-3});
    auto model = std::make_unique<SdrModel>();
    SdrModelMaker::ResetTolerances(1e-7 * size, 1e-12, model.get());
    SdrModelMaker::SetModelExtents(lo[0] - 0.1 * size, lo[1] - 0.1 * size, lo[2] - 0.1 * size, hi[0] + 0.1 * size,
                                   hi[1] + 0.1 * size, hi[2] + 0.1 * size, model.get());
    return model;
}

TEST(StlBodyImport, TwoSolidsBecomeTwoBodiesWithMergedFaces)
{
    Scratch scratch;
    const std::string path = scratch.Path("two.stl");
    std::ofstream(path) << "solid first\n"
                        << CubeFacets({0, 0, 0}, 1) << "endsolid first\nsolid second\n"
                        << CubeFacets({3, 0, 0}, 2) << "endsolid second\n";
    auto model = ModelFor(path, 1.0);
    int nextBodyId = 7, faceCounter = 0;
    ASSERT_TRUE(SdrModelMaker::ImportStlFileBodies(path, 1.0, 0.25, nextBodyId, faceCounter, model.get(), false));
    EXPECT_EQ(nextBodyId, 9);
    EXPECT_EQ(faceCounter, 24);
    ASSERT_EQ(model->NumBodies(), 2);
    const struct {
        int id;
        const char* name;
        double volume;
    } expected[] = {{7, "first", 1.0}, {8, "second", 8.0}};
    for (const auto& e : expected) {
        SdrBody* body = model->FindBody(e.id);
        ASSERT_NE(body, nullptr) << e.id;
        EXPECT_EQ(body->GetName(), e.name);
        EXPECT_EQ(body->GetMRL(), 0.25);
        EXPECT_EQ(body->NumTriangles(), 12);
        // The two triangles of each side share one facet and one face.
        EXPECT_EQ(body->NumFaces(), 6) << e.name;
        int facets = 0;
        for (SdrFacet* f = body->FirstFacet(); f; f = body->NextFacet(f), ++facets)
            EXPECT_EQ(f->NumElements(), 2);
        EXPECT_EQ(facets, 6);
        EXPECT_NEAR(body->GetVolume(), e.volume, 1e-9);
        EXPECT_TRUE(body->BodyMeshIsOK(true, false, 0, false));
    }
}

TEST(StlBodyImport, MalformedLinesAreSkippedAndCutSolidsRefused)
{
    Scratch scratch;
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        int bodies;
        int triangles; // of the first body, -1 for none
        const char* logged;
    };
    const std::string cube = CubeFacets({0, 0, 0}, 1);
    const Case cases[] = {
        // Two corners of one facet are the same point: that facet is skipped.
        {"snap", "solid s\n" + cube + Facet({0, 0, 0}, {0, 0, 0}, {1, 1, 1}) + "endsolid s\n", true, 1, 12,
         "Some error in reading verts. Line "},
        // A solid cut off before "endsolid": false, the body read so far stays.
        {"cut", "solid s\n" + cube, false, 1, 12, nullptr},
        // A facet cut off after its facet line.
        {"cutfacet", "solid s\n  facet normal 0 0 1\n", false, 1, 0, "Error fetching line. Expecting outer loop"},
        // "solid" without a name (as many writers make it) is read under a made-up name.
        {"noname", "solid\n" + cube + "endsolid\n", true, 1, 12, "Body name missing..."},
        // Garbled facet lines and coordinates that are no numbers.
        {"garbled",
         "solid g\n  facet normal x y z\n  facet vertex 0 0 0 0\n" + cube +
             "  facet normal 0 0 1\n outer loop\n vertex nan 0 0\n vertex 1 0 0\n vertex 0 1 0\nendloop\nendfacet\n"
             "endsolid g\n",
         true, 1, 12, "Error scanning for coords: line= >  facet normal x y z<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.Path(std::string(c.name) + ".stl");
        std::ofstream(path) << c.text;
        auto model = ModelFor(path, 1.0);
        LogCapture log;
        int nextBodyId = 1, faceCounter = 0;
        EXPECT_EQ(SdrModelMaker::ImportStlFileBodies(path, 1.0, -1, nextBodyId, faceCounter, model.get(), false), c.ok);
        EXPECT_EQ(model->NumBodies(), c.bodies);
        if (c.triangles >= 0 && model->FirstBody()) {
            EXPECT_EQ(model->FirstBody()->NumTriangles(), c.triangles);
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        if (std::string(c.name) == "noname") {
            EXPECT_EQ(model->FirstBody()->GetName(), "MissingName_1");
        }
    }
    int next = 1, faces = 0;
    SdrModel model;
    EXPECT_FALSE(SdrModelMaker::ImportStlFileBodies(scratch.Path("missing.stl"), 1, -1, next, faces, &model, false));
}

TEST(StlBodyImport, FileBoxIsScaledAndWidensTheGivenBox)
{
    Scratch scratch;
    const std::string path = scratch.Path("mm.stl");
    std::ofstream(path) << "solid mm\n" << CubeFacets({10, 20, 30}, 5) << "endsolid mm\n";
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(SdrModelMaker::GetStlFileBox(path, 0.001, false, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]));
    // The given box held the origin: its minimum stays, its maximum grows to the file's.
    EXPECT_EQ(lo[0], 0.0);
    EXPECT_NEAR(hi[0], 0.015, 1e-15);
    EXPECT_NEAR(hi[1], 0.025, 1e-15);
    EXPECT_NEAR(hi[2], 0.035, 1e-15);
    double a = 1.0, b = 1.0, c = 1.0, d = -1.0, e = -1.0, f = -1.0;
    ASSERT_TRUE(SdrModelMaker::GetStlFileBox(path, 1.0, false, a, b, c, d, e, f));
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(d, 15.0);
    EXPECT_FALSE(SdrModelMaker::GetStlFileBox(scratch.Path("none.stl"), 1.0, false, a, b, c, d, e, f));
}

// A real text STL: the body keeps every triangle and the volume admesh reports.
TEST(StlBodyImport, SampleAgreesWithAdmesh)
{
    const std::string path = std::string(importtest::kSamples) + "/shape.stl";
    if (!std::ifstream(path))
        GTEST_SKIP() << "occt-misc is not installed";
    const importtest::Figures outside = importtest::AdmeshFigures(path);
    ASSERT_GT(outside.triangles, 0) << "admesh is not installed";
    Scratch scratch;
    auto model = ModelFor(path, 1.0);
    int nextBodyId = 1, faceCounter = 0;
    ASSERT_TRUE(SdrModelMaker::ImportStlFileBodies(path, 1.0, -1, nextBodyId, faceCounter, model.get(), false));
    ASSERT_EQ(model->NumBodies(), 1);
    SdrBody* body = model->FirstBody();
    const importtest::Figures ours = importtest::BodyFigures(body);
    EXPECT_EQ(ours.triangles, outside.triangles);
    EXPECT_NEAR(ours.volume, outside.volume, 1e-5 * outside.volume);
    EXPECT_EQ(faceCounter, outside.triangles);
    // Coplanar neighbours share faces: far fewer faces than triangles.
    EXPECT_LT(body->NumFaces(), outside.triangles);
    EXPECT_TRUE(body->BodyMeshIsOK(true, false, 0, false));
}

} // namespace stl_body_test
