/*
 * Checks that a mesh survives being written and read back as a .msh block file, as a token stream
 * and as a .pts/.tri/.lin set, and how the readers treat odd or damaged input. The round-trip
 * tests write a FlaggedSample, read the result into a fresh bsm_mesh and compare the two in list
 * order, so they also fix the order in which readers create entities. File tests use bare relative
 * names and therefore hold a ScratchDir while they run. bsm::ResetProcessState comes between cases
 * so that state kept outside the mesh objects does not carry over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../ProcessStateReset.h"
#include "MeshFileUtil.h"
#include "MeshTestUtil.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"

namespace {

namespace fs = std::filesystem;

// The file sample with a preserved edge (flag A) and a locked one (flag B).
struct FlaggedSample {
    bsm_mesh mesh{L"sample", -1};
    // The pointers in the grid lead to points held by the mesh, so they are valid only as long as
    // this sample.
    meshtest::Grid g;
    FlaggedSample()
    {
        g = meshtest::MakeFileSample(mesh);
        // Both lookups must find a segment, as the result is used at once: (1, 1)-(2, 2) is the
        // diagonal of a grid cell and (0, 1)-(1, 1) a side of one.
        mesh.FindLineSeg(g.At(1, 1), g.At(2, 2))->preserved_a = 1;
        mesh.FindLineSeg(g.At(0, 1), g.At(1, 1))->preserved_b = 1;
    }
};

// Segments are paired by position: element by element, then index by index. Only the end of b is
// tested, so both lists need the same length, and each element needs three segments.
void ExpectSameFlags(bsm_mesh& a, bsm_mesh& b)
{
    auto ea = a.element_list.begin();
    for (auto eb = b.element_list.begin(); eb != b.element_list.end(); ++ea, ++eb)
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ((*ea)->GetLineSeg(i)->preserved_a, (*eb)->GetLineSeg(i)->preserved_a);
            EXPECT_EQ((*ea)->GetLineSeg(i)->preserved_b, (*eb)->GetLineSeg(i)->preserved_b);
        }
}

TEST(MshFile, RoundTripWithPreservedEdgesFacetsAndWires)
{
    meshtest::ScratchDir dir;
    FlaggedSample s;
    ASSERT_TRUE(s.mesh.WriteMshFile(L"body1", L"mesh", false, 1, false));
    EXPECT_TRUE(fs::exists("body1.msh"));
    ASSERT_TRUE(s.mesh.WriteMshFile(L"body1", L"other", false, 1, false)); // a second block beside it
    bsm_mesh back(L"back", -1);
    // The first block is still found after the second was written, so writing adds to the file
    // instead of replacing it.
    ASSERT_EQ(back.ReadMshFile(L"body1", L"mesh"), 0) << meshtest::LastError(back);
    meshtest::ExpectSameMesh(s.mesh, back);
    ExpectSameFlags(s.mesh, back);
    int id = 1;
    for (auto& p : back.point_list)
        EXPECT_EQ(p->id, id++);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(back.box[k], s.mesh.box[k]);
    ASSERT_NE(back.FindWireBondByName(L"bond 1"), nullptr);
    EXPECT_EQ(bsm_mesh::WireBondPoints(back.FindWireBondByName(L"bond 1")).size(), 3u);
    EXPECT_TRUE(back.VerifyMesh(true, 0, false));

    bsm_mesh other(L"o", -1);
    EXPECT_EQ(other.ReadMshFile(L"body1.msh", L"other"), 0);
    // A name with an extension is kept as it is; without one, .msh is appended.
    EXPECT_TRUE(s.mesh.WriteMshFile(L"body1.dat", L"mesh", false, 1, false));
    EXPECT_TRUE(fs::exists("body1.dat"));
    // The code -2 covers an absent file as well as an absent block in a present one.
    EXPECT_EQ(other.ReadMshFile(L"absent", L"mesh"), -2);
    EXPECT_EQ(other.ReadMshFile(L"body1", L"missing"), -2);
}

TEST(MshFile, ReaderFormsAndFaults)
{
    // A block built by hand: points without box and count, an element with
    // edge flag bits 5, facets with and without object2did, no wires.
    io::CBlock block(L"mesh");
    io::CBlock& facets = block.AddBlock(L"facets");
    io::CBlock_func& f = facets.AddFunction(L"f");
    f.AddNamed(L"name", L"a");
    f.AddNamed(L"type", 2);
    f.AddNamed(L"f", 4);
    f.AddNamed(L"object2did", 1);
    io::CBlock& points = block.AddBlock(L"points");
    const double xyz[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    for (int i = 0; i < 3; ++i) {
        io::CBlock_vec& v = points.AddVector(i == 1 ? L"P" : L"p"); // any letter case
        v.AddInt(i + 1);
        for (double c : xyz[i])
            v.AddReal(c);
    }
    io::CBlock& elements = block.AddBlock(L"elements");
    // The values are element id 9, points 1, 2 and 3, facet 4 and edge flags 5. As 5 is 1 + 4,
    // bits 0 and 2 are set, yet the checks below find segments 0 and 1 marked: the bit number is
    // not the segment number.
    elements.AddVector(io::CBlock_vec(L"t", std::vector<int>{9, 1, 2, 3, 4, 5}));
    bsm_mesh mesh(L"m", -1);
    EXPECT_EQ(mesh.ReadMshBlock(block), -2); // no "wires": the rest is read
    ASSERT_EQ(mesh.element_list.size(), 1u);
    bsm_element* t = mesh.FirstElement();
    EXPECT_TRUE(t->GetLineSeg(0)->preserved_a);
    EXPECT_TRUE(t->GetLineSeg(1)->preserved_a);
    EXPECT_FALSE(t->GetLineSeg(2)->preserved_a);
    EXPECT_EQ(t->facet->id, 4);
    // The largest x is 1 and the largest y is 2, so index 3 is the upper y: the box does not store
    // its three minima before its maxima.
    EXPECT_DOUBLE_EQ(mesh.box[3], 2.0); // the box of the points

    // This entry has no object2did, which the reader answers with null.
    io::CBlock_func bad(L"f");
    bad.AddNamed(L"name", L"b");
    bad.AddNamed(L"type", 2);
    bad.AddNamed(L"f", 5);
    EXPECT_EQ(mesh.ReadFacetAttributes(bad, 0), nullptr);
    io::CBlock_func again(L"f");
    again.AddNamed(L"name", L"changed");
    again.AddNamed(L"type", 3);
    again.AddNamed(L"f", 4);
    again.AddNamed(L"object2did", 8);
    // Facet 4 already exists, so it is returned with its old name and object2did; the ones offered
    // here are not taken over.
    bsm_facet* existing = mesh.ReadFacetAttributes(again, 0);
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->name, L"a");
    EXPECT_EQ(existing->object2did, 1);
}

TEST(MshFile, DamagedFilesNeverCrash)
{
    meshtest::ScratchDir dir;
    FlaggedSample s;
    ASSERT_TRUE(s.mesh.WriteMshFile(L"d", L"mesh", false, 1, false));
    std::string good = meshtest::ReadText("d.msh");
    for (const std::string& bad : meshtest::Damaged(good)) {
        meshtest::WriteText("x.msh", bad);
        bsm::ResetProcessState();
        bsm_mesh mesh(L"x", -1);
        int result = mesh.ReadMshFile(L"x", L"mesh");
        // The result itself is not checked, because a damaged copy may still hold a complete mesh,
        // as with text appended at the end. Where the reader fails and records an error, its text
        // must name a line.
        if (result != 0 && !mesh.error_list.empty()) {
            EXPECT_NE(meshtest::LastError(mesh).find(L"line "), std::wstring::npos);
        }
    }
}

TEST(StreamedMesh, RoundTripOrderNamesAndUserData)
{
    FlaggedSample s;
    s.mesh.keep_entity_ids = true;
    // Shifted ids make the renumbering visible even with keep_entity_ids set. The writer changes
    // the ids in the source mesh itself, not just in the stream.
    for (auto& e : s.mesh.element_list)
        e->id += 100;
    CToken_ostream out;
    ASSERT_TRUE(s.mesh.WriteMeshToTokenStream(out, L"Mesh"));
    int id = 1;
    for (auto& e : s.mesh.element_list)
        EXPECT_EQ(e->id, id++) << "element ids are always renumbered";
    bsm_mesh back(L"back", -1);
    CToken_istream in;
    in.OpenText(out.Text());
    ASSERT_EQ(back.ReadMeshFromTokenStream(in, L"mesh"), 0); // the name differs in letter case only
    meshtest::ExpectSameMesh(s.mesh, back);
    ExpectSameFlags(s.mesh, back);

    // The points block before the facets block, and another name.
    std::string text = out.Text();
    size_t facets = text.find("facets");
    size_t points = text.find("points");
    ASSERT_NE(facets, std::string::npos);
    ASSERT_NE(points, std::string::npos);
    CToken_ostream reordered;
    // The calls that write points, facets and elements supply only the contents, so each block is
    // opened and closed here, with the same name at both ends. The wires block is present but
    // empty.
    reordered.BeginBlock(L"other");
    reordered.BeginBlock(L"points");
    s.mesh.WritePointsToStream(reordered);
    reordered.EndBlock(L"points");
    reordered.BeginBlock(L"facets");
    s.mesh.WriteFacetsToStream(reordered);
    reordered.EndBlock(L"facets");
    reordered.BeginBlock(L"elements");
    s.mesh.WriteElementsToStream(reordered);
    reordered.EndBlock(L"elements");
    reordered.BeginBlock(L"wires");
    reordered.EndBlock(L"wires");
    reordered.EndBlock(L"other");
    bsm::ResetProcessState();
    bsm_mesh second(L"second", -1);
    in.OpenText(reordered.Text());
    // The result 1 reports a block name other than the one asked for, yet the mesh is read all the
    // same. The 2 further down is for text that does not start with a block.
    EXPECT_EQ(second.ReadMeshFromTokenStream(in, L"mesh"), 1);
    EXPECT_EQ(second.element_list.size(), s.mesh.element_list.size());
    EXPECT_EQ(second.facet_list.size(), s.mesh.facet_list.size());
    CToken_istream empty;
    empty.OpenText("42");
    EXPECT_EQ(second.ReadMeshFromTokenStream(empty, L"mesh"), 2);
}

// Points with user data, through a mesh whose factory makes them.
struct TaggedPoint : bsm_point {
    using bsm_point::bsm_point;
    int tag = 0;
    bool HasUserData(const UserDataContext& c) const override { return c.kind == 0 && tag != 0; }
    bool WriteUserData(CToken_ostream& out, const UserDataContext&) override
    {
        out << tag;
        return true;
    }
    // Must take exactly what WriteUserData puts out, one integer, or the entries after it would be
    // misread.
    bool ReadUserData(CToken_istream& in, const UserDataContext&) override { return in.ReadInt(tag); }
};
struct TaggingMesh : bsm_mesh {
    TaggingMesh() : bsm_mesh(L"tagging", -1) {}
    bool tagAll = false;
    std::vector<int> hookPhases;
    bsm_point* NewPoint(double x, double y, double z) override
    {
        auto* p = new TaggedPoint(x, y, z);
        p->tag = tagAll ? 1 : 0;
        return p;
    }
    bool WriteUserDataHook(CToken_ostream&, const UserDataContext& c) override
    {
        // Notes each call, so the test can see the hook run for phases 0 and 1 even when no point
        // has data.
        hookPhases.push_back(c.phase);
        return true;
    }
};

TEST(StreamedMesh, EntityUserDataAndSizeEstimate)
{
    TaggingMesh mesh;
    meshtest::MakeGrid(mesh, 2, 1);
    UserDataContext context;
    CToken_ostream none;
    ASSERT_TRUE(mesh.WriteEntityUserData(none, context, true));
    EXPECT_TRUE(none.Text().empty());
    EXPECT_EQ(mesh.hookPhases, (std::vector<int>{0, 1}));

    // A 2 by 1 grid has 3 * 2 = 6 points, so the tags run from 10 to 15.
    int value = 10;
    for (auto& p : mesh.point_list)
        static_cast<TaggedPoint*>(p.get())->tag = value++;
    CToken_ostream out;
    ASSERT_TRUE(mesh.WriteEntityUserData(out, context, true));
    std::string text = out.Text() + "k 1 999 55\n"; // a point id outside the range: skipped
    // None of the written tags is -1, so a point the reader passes over shows up below.
    for (auto& p : mesh.point_list)
        static_cast<TaggedPoint*>(p.get())->tag = -1; // has data, to be read again
    CToken_istream in;
    in.OpenText(text);
    ASSERT_TRUE(mesh.ReadEntityUserData(in, context));
    value = 10;
    for (auto& p : mesh.point_list)
        EXPECT_EQ(static_cast<TaggedPoint*>(p.get())->tag, value++);

    CToken_ostream sizer;
    size_t small = mesh.EstimateMshBinarySize(sizer, L"mesh");
    EXPECT_GT(small, 0u);
    TaggingMesh bigger;
    meshtest::MakeGrid(bigger, 6, 4);
    EXPECT_GT(bigger.EstimateMshBinarySize(sizer, L"mesh"), small);
}

TEST(MeshV6, RoundTripScaleWeightsHeightsAndFacetIds)
{
    meshtest::ScratchDir dir;
    FlaggedSample s;
    s.mesh.FirstPoint()->SetXYZ(0, 0, 0.25); // a point off the plane
    ASSERT_TRUE(s.mesh.WriteMeshV6(L"v", 2.0, -50, -50, 50, 50, 2));
    std::string pts = meshtest::ReadText("v.pts");
    EXPECT_EQ(pts.rfind("m ", 0), 0u) << pts;
    // The point (1, 2) sits at x 2, y 4 with weight 20 from the box centre.
    bsm_point* at12 = s.mesh.FindPointAt(1, 2, 0);
    // Scale 2 turns (1, 2) into (2, 4). The box centre is (0, 0), so the weight is the squared
    // distance 4 + 16 = 20.
    EXPECT_NE(pts.find("p " + std::to_string(at12->id) + " 2.0 4.0 20.0\n"), std::string::npos) << pts;

    bsm_mesh back(L"back", -1);
    // A scale of -1 leaves the factor to the .pts file. The coordinates are scaled back on
    // reading, and the comparison allows for rounding.
    ASSERT_TRUE(back.ReadMeshV6(L"v", -1, 2)) << meshtest::LastError(back);
    meshtest::ExpectSameMesh(s.mesh, back, 1e-12, false); // the set holds no facet names or solids
    EXPECT_TRUE(back.FindLineSeg(back.FindPointAt(1, 1, 0), back.FindPointAt(2, 2, 0))->preserved_a);

    // Type 3 drops the line file and writes mid-side slots.
    ASSERT_TRUE(s.mesh.WriteMeshV6(L"w", 1.0, 0, 0, 3, 2, 3));
    EXPECT_FALSE(fs::exists("w.lin"));
    bsm::ResetProcessState();
    bsm_mesh three(L"three", -1);
    ASSERT_TRUE(three.ReadMeshV6(L"w", -1, 3));
    meshtest::ExpectSameMesh(s.mesh, three, 1e-12, false);
}

TEST(MeshV6, ScaleSwitchesFacetsAndFailures)
{
    meshtest::ScratchDir dir;
    {
        meshtest::ScopedEnv m("NO_MIND_IN_PTS_FILE", "1");
        meshtest::ScopedEnv sc("NO_SCALE_FACTOR_IN_PTS_FILE", "1");
        // The reset follows the variables, so that switch values kept from earlier cases cannot
        // hide them. The inner scope ends both before the next case.
        bsm::ResetProcessState();
        bsm_mesh mesh(L"m", -1);
        meshtest::MakeGrid(mesh, 1, 1);
        ASSERT_TRUE(mesh.WriteMeshV6(L"bare", 2.0, 0, 0, 1, 1, 2));
        EXPECT_EQ(meshtest::ReadText("bare.pts").rfind("p ", 0), 0u);
        bsm_mesh noScale(L"n", -1);
        // With no scale line in the file, -1 has nothing to draw on; the explicit 2.0 below
        // matches the factor used for writing.
        EXPECT_FALSE(noScale.ReadMeshV6(L"bare", -1, 2));
        ASSERT_FALSE(noScale.error_list.empty());
        EXPECT_EQ(noScale.error_list.back()->code, 1105);
        EXPECT_EQ(noScale.error_list.back()->text, L"No scale_factor in .pts file.");
        bsm_mesh scaled(L"s", -1);
        EXPECT_TRUE(scaled.ReadMeshV6(L"bare", 2.0, 2));
        EXPECT_EQ(scaled.element_list.size(), 2u);
    }
    // A triangle of object 0 without facet id goes onto facet 1, named after the mesh.
    meshtest::WriteText("a.pts", "s 1\np 0 0 0 0\np 1 1 0 0\np 2 0 1 0\nend\n");
    meshtest::WriteText("a.tri", "t 1 0 1 2\n  0 0 0\n  1 0.5 0.5\n a 0\nend\n");
    meshtest::WriteText("a.lin", "l 0 1 n 1 m 0 0\nl 0 9 n 1 m 0 0\nend\n");
    bsm::ResetProcessState();
    bsm_mesh mesh(L"named", -1);
    // The failure does not undo the read: the facet and the triangle are in the mesh afterwards.
    EXPECT_FALSE(mesh.ReadMeshV6(L"a", -1, 2)); // the second line names no segment
    ASSERT_NE(mesh.GetFacetById(1), nullptr);
    EXPECT_EQ(mesh.GetFacetById(1)->name, L"named");
    EXPECT_EQ(mesh.GetFacetById(1)->object2did, 0);
    EXPECT_EQ(mesh.element_list.size(), 1u);

    // Rectangles and collinear triangles are refused.
    bsm_mesh rect(L"r", -1);
    meshtest::MakeUnitRectangle(rect);
    EXPECT_FALSE(rect.WriteMeshV6(L"rect", 1, 0, 0, 1, 1, 2));
    EXPECT_FALSE(fs::exists("rect.pts"));
    bsm_mesh flat(L"f", -1);
    flat.SetBoundingBox(0, 0, 0, 2, 1, 0);
    meshtest::IssueTriangleAt(flat, bsm_pos(0, 0, 0), bsm_pos(1, 0, 0), bsm_pos(2, 0, 0));
    EXPECT_FALSE(flat.WriteMeshV6(L"flat", 1, 0, 0, 2, 1, 2));
}

TEST(MeshV6, DamagedFilesNeverCrash)
{
    meshtest::ScratchDir dir;
    FlaggedSample s;
    ASSERT_TRUE(s.mesh.WriteMeshV6(L"d", 1.0, 0, 0, 3, 2, 2));
    for (const char* ext : {".pts", ".tri", ".lin"}) {
        for (const std::string& bad : meshtest::Damaged(meshtest::ReadText(std::string("d") + ext))) {
            // The three files are restored first, so just one of them is damaged in each pass.
            for (const char* e : {".pts", ".tri", ".lin"})
                fs::copy_file(std::string("d") + e, std::string("x") + e, fs::copy_options::overwrite_existing);
            meshtest::WriteText(std::string("x") + ext, bad);
            bsm::ResetProcessState();
            bsm_mesh mesh(L"x", -1);
            // Only error 1210 is held to naming a line; other failures and successful reads are
            // accepted.
            if (!mesh.ReadMeshV6(L"x", -1, 2) && !mesh.error_list.empty() && mesh.error_list.back()->code == 1210) {
                EXPECT_NE(meshtest::LastError(mesh).find(L"line "), std::wstring::npos);
            }
        }
    }
}

TEST(PseudoDrawing, WrittenOnceWithTheExtent)
{
    meshtest::ScratchDir dir;
    bsm_mesh mesh(L"m", -1);
    ASSERT_TRUE(mesh.WritePseudoSm2File(L"draw", -1, -2, 3, 4));
    std::string text = meshtest::ReadText("draw.sm2");
    EXPECT_NE(text.find("Extent \n-1.000000 -2.000000\n3.000000 4.000000\nMaxId 0 \n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("B_HEADER\n", 0), 0u);
    // An existing file makes the call return false and stays as it was, so the second extent never
    // appears.
    EXPECT_FALSE(mesh.WritePseudoSm2File(L"draw", 0, 0, 9, 9));
    EXPECT_EQ(meshtest::ReadText("draw.sm2"), text);
}

} // namespace
