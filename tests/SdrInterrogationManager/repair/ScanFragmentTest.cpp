// The stitcher on small pieces cut out of scanned STL samples of the
// OpenCASCADE data, around the places where the whole scans stopped: a
// sliver whose far corner must go onto its own edge (video_part.stl), and a
// vertex that lies on an edge no insertion can take it onto (bearing.stl,
// two vertices 1.4e-5 apart, within the stitch distance of each other).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "StitcherTestSupport.h"

namespace {

namespace fs = std::filesystem;
using stitchtest::Scratch;

constexpr const char* kSamples = "/usr/share/opencascade/data/stl";

// Writes the facets of the text STL sample with a corner closer than r to c
// into a new text STL; the number of facets written.
int CutFragment(const std::string& sample, const CPos3D& c, double r, const std::string& out)
{
    std::ifstream in(sample);
    std::ofstream o(out);
    o << "solid fragment\n";
    std::string word;
    int facets = 0;
    std::array<std::string, 3> corners; // as the file writes them
    int n = 0;
    bool near = false;
    while (in >> word) {
        if (word != "vertex")
            continue;
        std::string x, y, z;
        in >> x >> y >> z;
        near = near || (CPos3D(std::stod(x), std::stod(y), std::stod(z)) - c).LengthSquared() < r * r;
        corners[static_cast<size_t>(n++)] = x + ' ' + y + ' ' + z;
        if (n < 3)
            continue;
        n = 0;
        if (!std::exchange(near, false))
            continue;
        o << " facet normal 0 0 0\n  outer loop\n";
        for (const std::string& p : corners)
            o << "   vertex " << p << '\n';
        o << "  endloop\n endfacet\n";
        ++facets;
    }
    o << "endsolid fragment\n";
    return facets;
}

struct Fragment {
    const char* sample;
    CPos3D centre;
    double radius;
    bool stitches;
};

class ScanFragment : public ::testing::TestWithParam<Fragment> {};

TEST_P(ScanFragment, StitchesOrStopsWithThePlaceRecorded)
{
    const Fragment& f = GetParam();
    const std::string sample = std::string(kSamples) + "/" + f.sample;
    if (!fs::exists(sample))
        GTEST_SKIP() << "the OpenCASCADE sample data are not installed";
    Scratch scratch;
    const std::string stl = scratch.Path("fragment.stl");
    ASSERT_GT(CutFragment(sample, f.centre, f.radius, stl), 50);
    SdrModel model;
    model.SetWorkingFolder(scratch.Dir());
    ASSERT_TRUE(model.SetErrorFileName("fragment.sdrerr"));
    std::ofstream(scratch.Path("import.ctl")) << "import stl -1 \"" << stl << "\"\n";
    SdrImportResult imported;
    ASSERT_TRUE(SdrReadControlFile(&model, scratch.Path("import.ctl"), &imported)) << SdrImportLastError();
    model.SdrModelAnalysis();

    const bool stitched = model.MergeBodyMeshesAndCreateTheGlobalMesh();
    EXPECT_EQ(stitched, f.stitches);
    EXPECT_EQ(model.fatalError, !f.stitches);
    if (f.stitches) {
        EXPECT_GT(model.GetMesh()->num_triangles, 0);
        EXPECT_TRUE(model.VerifyModel(true, 0, false, false, false));
        return;
    }
    // The place where the vertex stayed off its edge is in the error list;
    // a stitch stopped by the fatal flag verifies nothing and writes no error
    // file.
    const SdrModelMeshIntersection* place = nullptr;
    for (SdrError* e = model.FirstError(); e; e = model.NextError(e))
        if (e->GetErrorKind() == SdrModelMeshIntersection::kKind)
            place = static_cast<const SdrModelMeshIntersection*>(e);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetType(), 0);
    EXPECT_LT((place->GetPoint(SdrModelMeshIntersection::kPoint) - f.centre).Length(), 1e-4);
    EXPECT_GT(place->GetFaceCount(SdrModelMeshIntersection::kEdge1Faces), 0);
    // (The file the analysis wrote before the stitch stays as it was.)
    const std::string file = fs::exists(scratch.Path("fragment.sdrerr")) ? scratch.Read("fragment.sdrerr") : "";
    EXPECT_EQ(file.find("Intersection found in stitched model mesh"), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanFragment,
                         ::testing::Values(Fragment{"video_part.stl", CPos3D(220, -50.2404, 55.7165), 10, true},
                                           Fragment{"bearing.stl", CPos3D(-4.492467, -21.30646, 17.90605), 2,
                                                    false}),
                         [](const ::testing::TestParamInfo<Fragment>& info) {
                             return std::string(info.param.stitches ? "Sliver" : "VertexOnItsNeighboursEdge");
                         });

} // namespace
