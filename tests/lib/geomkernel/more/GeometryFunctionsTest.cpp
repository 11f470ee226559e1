// Geometry functions, body faceting and the ID dump, on the real kernel where
// a kernel is called.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "TestSupport.h"
#include "geomkernel/BasicBodyMesh.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/KernelAccess.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/TokenStream.h"

using namespace geomfuncs;

namespace {

// Bodies handed to Keep are detached and released before the kernel that made them, also when a
// test stops at a failed ASSERT.
class KernelTest : public testing::Test {
protected:
    void SetUp() override
    {
        factory = GetKernelFactory();
        ASSERT_NE(factory, nullptr);
        kernel = factory->CreateKernel(0);
        ASSERT_NE(kernel, nullptr);
    }
    void TearDown() override
    {
        for (IBody* b : bodies) {
            b->DetachBody();
            b->ReleaseBody();
        }
        if (kernel)
            kernel->ReleaseKernel();
    }
    IBody* Keep(IBody* body)
    {
        // Null is passed through but not stored, so TearDown can use every entry and a test can
        // still check the result of the wrapped call.
        if (body)
            bodies.push_back(body);
        return body;
    }
    INativeKernelFactory* factory = nullptr;
    INativeKernel* kernel = nullptr;
    std::vector<IBody*> bodies;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    // A file that cannot be opened gives an empty string, so a missing file shows up as a text
    // mismatch.
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(GeometryFunctionsTest, UnitNamesCodesAndFactors)
{
    EXPECT_EQ(UnitNameFromCode(36).ToUtf8(), "mm");
    EXPECT_EQ(UnitNameFromCode(157).ToUtf8(), "km");
    EXPECT_EQ(UnitNameFromCode(827).ToUtf8(), "PlandorUnits");
    // A factor is not rounded to the nearest unit: 304.8 gives feet, while 304.9 falls back to the
    // name that code 827 has.
    EXPECT_EQ(UnitNameFromFactor(304.8).ToUtf8(), "feet");
    EXPECT_EQ(UnitNameFromFactor(304.9).ToUtf8(), "PlandorUnits");
    EXPECT_EQ(UnitNameFromFactor(0).ToUtf8(), "PlandorUnits");
    EXPECT_EQ(UnitCodeFromName(L"inches"), 40);
    // The lookup is case-sensitive: "MM" is unknown, returns the fallback code 827 and raises an
    // assertion, so the capture has to exist before the call.
    AssertCapture capture;
    EXPECT_EQ(UnitCodeFromName(L"MM"), 827);
    EXPECT_TRUE(capture.Contains("0"));
}

TEST(GeometryFunctionsTest, ProperTrianglesAndTolerantVertices)
{
    struct Case {
        CPos3D a, b, c;
        bool proper;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, true},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, false},     // collinear
        {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, false},     // coincident
        {{0, 0, 0}, {1, 1, 0}, {0.00005, 0, 0}, false}, // ends closer than 1e-4
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProperTriangle(c.a, c.b, c.c), c.proper);

    TolerantVertexList vertices{{CPos3D(1, 2, 3), 0.5}, {CPos3D(-1, 0, 4), 1e-6}};
    io::CBlock block(L"Identity");
    EXPECT_TRUE(WriteTolerantVertices(vertices, block));
    EXPECT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0].Name().ToUtf8(), "TolVt");
    // An entry of another name must not stop the read or count as a vertex: three entries are in
    // the block, two vertices come out.
    block.Add(L"NotAFunction", 1);
    TolerantVertexList read;
    AssertCapture capture;
    EXPECT_EQ(ReadTolerantVertices(block, read), io::kNoError);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].first, CPos3D(-1, 0, 4));
    EXPECT_EQ(read[1].second, 1e-6);

    io::CBlock_func func;
    CPos3D p(7, 8, 9);
    ExchangePositionFunc(func, false, p);
    CPos3D q;
    EXPECT_EQ(ExchangePositionFunc(func, true, q), io::kNoError);
    EXPECT_EQ(q, p);
}

// Values that differ only by rounding noise (one geometry reached by two
// chains of operations) store alike; real differences and the unset marker stay.
TEST(GeometryFunctionsTest, StoredMeasuresDropRoundingNoise)
{
    // The third pair differs by about 1.6e-11 of its size and must merge, the fifth by 1e-9 and
    // must not, so the rounding has to fall between the two. A relative limit alone would not
    // merge 0 with -1.2e-17, and the pair 2.5e-7 and 2.6e-7 shows that small values are not simply
    // flattened to zero.
    const struct {
        double a, b;
        bool alike;
    } cases[] = {
        {15.0, 15.000000000000002, true},
        {0.19091883092, 0.19091883092000003, true},
        {0.0252641198882, 0.0252641198886, true}, // areas integrated on two builds
        {0.0, -1.2e-17, true},
        {1e-3, 1.000000001e-3, false},
        {2.5e-7, 2.6e-7, false},
        {1e308, 1e308, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredMeasure(c.a) == StoredMeasure(c.b), c.alike) << c.a << " " << c.b;
    // Rounding must give back the very double nearest to 0.1, without adding noise of its own, and
    // must not overflow near the top of the range.
    EXPECT_EQ(StoredMeasure(0.1), 0.1);
    EXPECT_EQ(StoredMeasure(1e308), 1e308);

    TolerantVertexList drifted{{CPos3D(15.000000000000002, -3e-18, 4), 1e-6}};
    TolerantVertexList exact{{CPos3D(15, 0, 4), 1e-6}};
    io::CBlock a(L"Identity"), b(L"Identity");
    WriteTolerantVertices(drifted, a);
    WriteTolerantVertices(exact, b);
    // The text is compared because == treats a negative zero as 0, while -3e-18 rounded to one
    // could still be written with its sign.
    EXPECT_EQ(io::BlockToText(a), io::BlockToText(b));
}

TEST_F(KernelTest, FacetingAUnitBoxGivesTwelveTrianglesInSixFaceRuns)
{
    IBody* box = Keep(kernel->MakeBlock(1, 1, 1, -1));
    ASSERT_NE(box, nullptr);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    // The triangle map is keyed by face ID, so each face needs its own ID before Facet. Two
    // triangles for each of the six faces make the 12.
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i]->SetID(static_cast<int>(i + 1));
    CBasicBodyMeshFactory meshFactory;
    std::unique_ptr<CBasicBodyMesh> mesh(meshFactory.CreateBodyMesh());
    ASSERT_TRUE(box->Facet(&meshFactory, mesh.get(), 0, 15));
    EXPECT_EQ(mesh->GetNumTriangles(), 12);
    const auto& runs = mesh->GetFaceTrianglesMap();
    EXPECT_EQ(runs.size(), 6u);
    for (const auto& [faceID, triangles] : runs) {
        EXPECT_GE(faceID, 1);
        EXPECT_EQ(triangles.size(), 2u);
    }
}

TEST_F(KernelTest, IDDumpFileHasItsExactText)
{
    IBody* box = Keep(kernel->MakeBlock(1, 1, 1, -1));
    box->SetID(5);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    std::vector<EdgeHandle> edges;
    box->GetEdgeHandles(edges);
    std::vector<VertexHandle> vertices;
    box->GetVertexHandles(vertices);
    // One counter runs through all three kinds: a box has 6 faces, 12 edges and 8 vertices, so
    // they get 10 to 15, 16 to 27 and 28 to 35. The expected text grows in the same loops, with a
    // blank after each ID, even the last.
    int next = 10;
    std::string expected = "Body ID = 5\nFace IDs = ";
    for (auto& f : faces) {
        f->SetID(next);
        expected += std::to_string(next++) + " ";
    }
    expected += "\nEdge IDs = ";
    for (auto& e : edges) {
        e->SetID(next);
        expected += std::to_string(next++) + " ";
    }
    expected += "\nVertex IDs = ";
    for (auto& v : vertices) {
        v->SetID(next);
        expected += std::to_string(next++) + " ";
    }
    expected += "\nEND OF IDS.\n";
    // The process ID keeps test runs in parallel from writing to the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("idsdump_" + std::to_string(::getpid()) + ".txt")).string();
    ASSERT_TRUE(DumpBodyIDs(box, path));
    EXPECT_EQ(ReadFile(path), expected);
    std::filesystem::remove(path);

    ResetEntityIDs(box, true);
    EXPECT_EQ(box->GetID(), id::invalidID);
    EXPECT_EQ(faces[0]->GetID(), id::invalidID);
    EXPECT_EQ(vertices[7]->GetID(), id::invalidID);
}

TEST_F(KernelTest, ToolBodiesReachBeyondThePartOnTheChosenSide)
{
    IBody* part = Keep(kernel->MakeBlock(2, 2, 2, -1));
    IBody* tool = nullptr;
    // The block is centred on the plane and reaches z = 1, so a tool from z = 0 to 5 covers its
    // upper half with room to spare.
    EXPECT_TRUE(MakeToolBodyForPart(kernel, part, 0, true, false, tool, -1));
    ASSERT_NE(tool, nullptr);
    Keep(tool);
    CPos3D low, high;
    ASSERT_TRUE(tool->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.z(), 0, 1e-6);
    EXPECT_NEAR(high.z(), 5, 1e-6);
    EXPECT_NEAR(high.x() - low.x(), 5, 1e-6);

    // A flat part lying in the plane gets a box 10 x the modelling tolerance thick.
    IBody* flat = Keep(kernel->MakeBlock(2, 2, 0, -1));
    IBody* thin = nullptr;
    // Passing false instead of true picks the other side: the thin box ends at z = 0 and extends
    // below it.
    MakeToolBodyForPart(kernel, flat, 0, false, false, thin, -1);
    ASSERT_NE(thin, nullptr);
    Keep(thin);
    ASSERT_TRUE(thin->GetBoundingBox(low, high, true));
    EXPECT_NEAR(high.z() - low.z(), 10 * kernel->GetModelingTolerance(), 1e-9);
    EXPECT_NEAR(high.z(), 0, 1e-9);

    // Half of the part is left after subtracting the tool of one side.
    IBody* cut = Keep(kernel->MakeBlock(2, 2, 2, -1));
    IBody* half = MakeToolPart(kernel, cut, 0, true, nullptr, nullptr, -1);
    ASSERT_NE(half, nullptr);
    EXPECT_NEAR(half->GetVolume(), 4.0, 1e-6);
}

TEST_F(KernelTest, ReassigningIDsWithOneCapFaceClearsEveryID)
{
    IBody* body = Keep(kernel->MakeBlock(1, 1, 1, -1));
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i]->SetID(static_cast<int>(i + 1));
    // A single cap has no partner to take an ID from. The IDs 1 to 6 are then all dropped, not
    // only the cap's.
    ReassignEntityIDs(body, {faces[0].get()}, false);
    for (auto& f : faces)
        EXPECT_EQ(f->GetID(), id::invalidID);

    // With a bottom and a top face the bottom takes the top's ID and its edges keep theirs.
    std::vector<EdgeHandle> bottomEdges;
    faces[0]->GetEdgeHandles(bottomEdges);
    int next = 100;
    for (auto& e : bottomEdges)
        e->SetID(next++);
    // The call above cleared all face IDs, so the top needs a new one to pass on. The place in the
    // list decides the roles: bottom first, top second.
    faces[1]->SetID(42);
    ReassignEntityIDs(body, {faces[0].get(), faces[1].get()}, false);
    EXPECT_EQ(faces[0]->GetID(), 42);
    EXPECT_EQ(faces[1]->GetID(), id::invalidID);
    EXPECT_EQ(bottomEdges[0]->GetID(), 100);
}
