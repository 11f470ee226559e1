/*
 * Writes small meshes to the text files .pnt, .fac, .mfc and .wbd, reads them back into a second
 * mesh and compares the two, and also feeds hand-written or damaged text to the single readers.
 * File names are relative, so a test that touches files makes its ScratchDir before anything else.
 * Readers answer with a bool and leave the reason in the mesh's error_list, which the tests look
 * up through LastError or the error code. The last test uses no files and crosses a wire with the
 * facets of a grid.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../ProcessStateReset.h"
#include "MeshFileUtil.h"
#include "MeshTestUtil.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"

namespace {

namespace fs = std::filesystem;

// The file sample with a true mid point on two boundary edges and an
// incompletely pulled point.
struct MidPointSample {
    bsm_mesh mesh{L"sample", -1};
    meshtest::Grid g;
    MidPointSample()
    {
        g = meshtest::MakeFileSample(mesh);
        mesh.StartTrueMidPointMap();
        // The two mid points differ in x, 0.5 against 1.5, so a lookup that answers with the other
        // edge's mid point is noticed.
        mesh.SetTrueMidPoint(mesh.FindLineSeg(g.At(0, 0), g.At(1, 0)), bsm_pos(0.5, -0.1, 0));
        mesh.SetTrueMidPoint(mesh.FindLineSeg(g.At(1, 0), g.At(2, 0)), bsm_pos(1.5, -0.1, 0));
        mesh.AddIncompletelyPulledPoint(g.At(1, 0));
    }
};

TEST(OldFiles, RoundTripKeepsPointsElementsFacetsMidPointsAndWires)
{
    meshtest::ScratchDir dir;
    MidPointSample s;
    ASSERT_TRUE(s.mesh.WriteOldMesh(L"m"));
    for (const char* ext : {"m.pnt", "m.fac", "m.mfc", "m.wbd"})
        EXPECT_TRUE(fs::exists(ext)) << ext;
    bsm_mesh back(L"back", -1);
    ASSERT_TRUE(back.ReadOldMesh(L"m")) << meshtest::LastError(back);
    meshtest::ExpectSameMesh(s.mesh, back);
    // This mesh does not set reuse_file_ids, and its points are expected to be numbered 1, 2, 3
    // and so on in list order. The lookups by id below rely on that.
    int id = 1;
    for (auto& p : back.point_list)
        EXPECT_EQ(p->id, id++);
    ASSERT_TRUE(back.KeepsTrueMidPoints());
    EXPECT_EQ(back.true_midpt_map.size(), 2u);
    bool found = false;
    // Points 2 and 3 are the ends of the second edge of the sample, so the expected mid point is
    // the one at x = 1.5.
    bsm_pos mid = back.GetTrueMidPoint(back.FindLineSeg(back.GetPointById(2), back.GetPointById(3)), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(mid, bsm_pos(1.5, -0.1, 0));
    EXPECT_TRUE(back.IsIncompletelyPulledPoint(back.GetPointById(2)));
    bsm_wire_bond* w = back.FindWireBondByName(L"bond 1");
    ASSERT_NE(w, nullptr);
    auto pts = bsm_mesh::WireBondPoints(w);
    // Three points mean a start point and two segments, as WireBondPoints puts the start point
    // into the same list.
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(*pts[2], bsm_pos(3, 0, 0));
    EXPECT_TRUE(back.VerifyMesh(true, 0, false));
}

TEST(OldFiles, UnitsBoxMinDAndIds)
{
    meshtest::ScratchDir dir;
    MidPointSample s;
    // Lengths are multiplied by the factor on writing and divided by it on reading: x = 3 stands
    // in the file as 3.0e-03 and comes back as 3. Both meshes therefore need the same factor.
    s.mesh.SetUnitConversion(0.001);
    s.mesh.keep_entity_ids = true;
    bsm_point* last = s.mesh.point_list.back().get();
    // An id far from the point's place in the list shows that keep_entity_ids writes the id itself
    // and not a running number.
    last->id = 77;
    ASSERT_TRUE(s.mesh.WriteOldMesh(L"u"));
    std::string pnt = meshtest::ReadText("u.pnt");
    EXPECT_NE(pnt.find("p 77 3.0000000000000e-03"), std::string::npos) << pnt;

    bsm_mesh back(L"back", -1);
    back.SetUnitConversion(0.001);
    back.reuse_file_ids = true;
    ASSERT_TRUE(back.ReadOldMesh(L"u")) << meshtest::LastError(back);
    // The tolerance allows for the rounding that scaling by 0.001 and back can leave in a
    // coordinate.
    meshtest::ExpectSameMesh(s.mesh, back, 1e-12);
    EXPECT_EQ(back.point_list.back()->id, 77);
    EXPECT_EQ(back.element_list.back()->id, s.mesh.element_list.back()->id); // ids reused from the file
    EXPECT_DOUBLE_EQ(back.box[1], 3.0);

    // Without "box" and "MinD": the box of the points, MinD unchanged.
    meshtest::WriteText("nb.pnt", "points 2\np 1 0 0 0\np 2 2.5 1 0\nend_points\n");
    // The .mfc and .fac files hold just their headers, and no nb.wbd is written: a mesh with
    // points alone still reads successfully.
    meshtest::WriteText("nb.mfc", "facet_material_info\n");
    meshtest::WriteText("nb.fac", "faces_v2 0\n");
    // MinD belongs to the process and not to a mesh, so its value is taken before the read for the
    // comparison afterwards.
    double minD = bsm::MinD;
    bsm_mesh nb(L"nb", -1);
    // The capture has to exist before the read, or the warning checked at the end would be missed.
    meshtest::LogCapture log({L"", L"bsmmesh"});
    EXPECT_TRUE(nb.ReadOldMesh(L"nb"));
    // Entries 1 and 3 of the box are the largest x and y; the points (0, 0, 0) and (2.5, 1, 0)
    // give 2.5 and 1.
    EXPECT_DOUBLE_EQ(nb.box[1], 2.5);
    EXPECT_DOUBLE_EQ(nb.box[3], 1.0);
    EXPECT_EQ(bsm::MinD, minD);
    EXPECT_TRUE(log.Has(L"  WARNING: true midpoints data if present could get lost??\n"));
}

TEST(OldFiles, FacetRangesElementFailuresAndUnknownRecords)
{
    meshtest::ScratchDir dir;
    // One record stands for a range of facets with equal data. After the inside solid 1, the
    // outside solid 2, the object2did 7, the type 3 and the name come the first and last id: 5 to
    // 8, both included, makes four facets.
    meshtest::WriteText("r.mfc", "facet_material_info\nf 1 2 7 3 \"N\" 5 8\n");
    bsm_mesh mesh(L"r", -1);
    ASSERT_TRUE(mesh.ReadMfcFile(L"r"));
    ASSERT_EQ(mesh.facet_list.size(), 4u);
    for (int id = 5; id <= 8; ++id) {
        bsm_facet* f = mesh.GetFacetById(id);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, L"N");
        EXPECT_EQ(f->type, 3);
        EXPECT_EQ(f->inside_solid_id, 1);
        EXPECT_EQ(f->outside_solid_id, 2);
        EXPECT_EQ(f->object2did, 7);
    }
    EXPECT_FALSE(mesh.ReadMfcFile(L"r")); // the ids exist already
    meshtest::WriteText("big.mfc", "facet_material_info\nf 1 2 7 3 \"N\" 1 2000000000\n");
    EXPECT_FALSE(mesh.ReadMfcFile(L"big"));
    EXPECT_NE(meshtest::LastError(mesh).find(L"big.mfc line 2"), std::wstring::npos) << meshtest::LastError(mesh);

    meshtest::WriteText("r.pnt", "points 3\np 1 0 0 0\np 2 1 0 0\np 3 0 1 0\nbox 0 0 0 1 1 0\n");
    meshtest::WriteText("r.fac", "faces_v2 2\nf 1 1 2 9 h 0 0 1 5\nf 2 1 2 3 h 0 0 1 5\n");
    bsm_mesh elems(L"e", -1);
    elems.ReadMfcFile(L"r");
    ASSERT_TRUE(elems.ReadPntFile(L"r"));
    elems.pt_id_map_valid = true;
    EXPECT_FALSE(elems.ReadFacFile(L"r")); // node 9 names no point: issues nothing, goes on
    // The second record, with nodes 1, 2 and 3, is still issued. A false from ReadFacFile thus
    // does not mean that the mesh stayed empty.
    EXPECT_EQ(elems.element_list.size(), 1u);

    meshtest::WriteText("u.fac", "faces_v2 2\nf 1 1 2 3 h 0 0 1 5\n\nq 2 1 2 3 h 0 0 1 5\n");
    bsm_mesh unknown(L"u", -1);
    EXPECT_FALSE(unknown.ReadFacFile(L"u"));
    EXPECT_EQ(meshtest::LastError(unknown), L"u.fac line 4: unknown element record 'q'");
    // This record differs from the good one in u.fac in the number before the final 5, which is 2
    // instead of 1; that alone leads to code 1230.
    meshtest::WriteText("h.fac", "faces_v2 1\nf 1 1 2 3 h 0 0 2 5\n");
    EXPECT_FALSE(unknown.ReadFacFile(L"h"));
    EXPECT_EQ(unknown.error_list.back()->code, 1230);
    EXPECT_FALSE(unknown.ReadPntFile(L"absent"));
    EXPECT_EQ(unknown.error_list.back()->code, 1030);
}

// Every damaged copy of each file is refused with an error that names its
// line, or read through when the cut left a file that is whole in itself;
// nothing crashes.
TEST(OldFiles, DamagedFilesGiveReadErrorsWithTheLine)
{
    meshtest::ScratchDir dir;
    MidPointSample s;
    ASSERT_TRUE(s.mesh.WriteOldMesh(L"d"));
    for (const char* ext : {".pnt", ".fac", ".mfc", ".wbd"}) {
        std::string good = meshtest::ReadText(std::string("d") + ext);
        for (const std::string& bad : meshtest::Damaged(good)) {
            // All four files are restored in each round, so exactly one of them is damaged when
            // the mesh is read.
            fs::copy_file("d.pnt", "x.pnt", fs::copy_options::overwrite_existing);
            fs::copy_file("d.fac", "x.fac", fs::copy_options::overwrite_existing);
            fs::copy_file("d.mfc", "x.mfc", fs::copy_options::overwrite_existing);
            fs::copy_file("d.wbd", "x.wbd", fs::copy_options::overwrite_existing);
            meshtest::WriteText(std::string("x") + ext, bad);
            // Reading can change process-wide values such as MinD. Without the reset, a damaged
            // value from one round would affect the next.
            bsm::ResetProcessState();
            bsm_mesh mesh(L"x", -1);
            bool ok = mesh.ReadOldMesh(L"x");
            if (!ok && !mesh.error_list.empty()) {
                std::wstring e = meshtest::LastError(mesh);
                EXPECT_NE(e.find(L"line "), std::wstring::npos) << ext << ": " << std::wstring(e.begin(), e.end());
            }
        }
    }
}

TEST(OldFiles, WireBondFiles)
{
    meshtest::ScratchDir dir;
    bsm_mesh none(L"none", -1);
    meshtest::MakeGrid(none, 2, 2);
    // A mesh without wires writes no file and still reports success; in return, a missing or empty
    // .wbd file reads as no wires and not as an error.
    EXPECT_TRUE(none.WriteWbdFile(L"n"));
    EXPECT_FALSE(fs::exists("n.wbd"));
    EXPECT_TRUE(none.ReadWbdFile(L"n"));
    meshtest::WriteText("empty.wbd", "");
    EXPECT_TRUE(none.ReadWbdFile(L"empty"));

    // One point (a start point and no segment); then a wire by positions, one
    // of them within MinD of a mesh point.
    meshtest::WriteText("w.wbd",
                        "wire \"solo\"\n  p i 1\nend_wire\n"
                        "wire \"pos\"\n  p c 0 0 0\n  p c 1.000000001 1 0\nend_wire\n");
    size_t points = none.point_list.size();
    // In these records "p i" names a mesh point by id and "p c" gives a position. The second
    // position is 1e-9 away from the mesh point (1, 1, 0) and takes that point.
    ASSERT_TRUE(none.ReadWbdFile(L"w"));
    bsm_wire_bond* solo = none.FindWireBondByName(L"solo");
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->start_point, none.GetPointById(1));
    EXPECT_TRUE(solo->segments.empty());
    bsm_wire_bond* pos = none.FindWireBondByName(L"pos");
    ASSERT_EQ(pos->segments.size(), 1u);
    EXPECT_EQ(none.point_list.size(), points); // both positions reused mesh points

    for (const char* text : {"wire \"mixed\"\n  p i 1\n  p c 1 1 0\nend_wire\n", // two forms in one wire
                             "wire \"solo\"\n  p i 2\nend_wire\n",               // the name exists
                             "wire \"cut\"\n  p i 1\n  p i"}) {                    // truncated
        meshtest::WriteText("bad.wbd", text);
        EXPECT_FALSE(none.ReadWbdFile(L"bad")) << text;
        EXPECT_NE(meshtest::LastError(none).find(L"bad.wbd line "), std::wstring::npos);
    }
    // The "wires" block by positions: one within MinD of a mesh point takes
    // it, one elsewhere makes a point of its own; a function of the other
    // form ends the wire with false.
    io::CBlock wires(L"wires");
    io::CBlock& sub = wires.AddBlock(L"block wire");
    io::CBlock_func& near = sub.AddFunction(L"p");
    // The first value is the running number of the point in the wire, and the three after it are
    // the coordinates.
    near.AddUnnamed(1);
    for (double v : {1e-9, 0.0, 0.0})
        near.AddUnnamed(v);
    io::CBlock_func& elsewhere = sub.AddFunction(L"p");
    elsewhere.AddUnnamed(2);
    for (double v : {1.5, 0.5, 0.0})
        elsewhere.AddUnnamed(v);
    points = none.point_list.size();
    EXPECT_TRUE(none.ReadWiresBlock(wires, false));
    auto pts = bsm_mesh::WireBondPoints(none.FindWireBondByName(L"block wire"));
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], none.GetPointById(1));
    // Just (1.5, 0.5, 0) adds a point; the position 1e-9 from the origin took point 1.
    EXPECT_EQ(none.point_list.size(), points + 1);
    // The wire "block wire" exists by now. A new name makes sure that the false comes from the
    // function "w" and not from a repeated name.
    sub.SetName(L"second");
    sub.AddFunction(L"w").AddUnnamed(3);
    EXPECT_FALSE(none.ReadWiresBlock(wires, false));
}

// A wire across the grid's facet: one crossing per facet and call, which
// becomes a mesh point and a refinement point.
TEST(OldFiles, WiresCrossFacetsOncePerCall)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, -1, 4, 4, 1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 3, 3, false);
    bsm_wire_bond* w = mesh.IssueWireBond(L"w");
    // The wire rises through z = 0 at x = 0.5, runs along z = 0.5 and comes down through z = 0 at
    // x = 2.5. It meets the facet twice, yet a single call records the first crossing and no more.
    w->SetStartPoint(mesh.IssuePoint(0.5, 0.25, -0.5, true, false));
    w->AddPoint(mesh.IssuePoint(0.5, 0.25, 0.5, true, false));
    w->AddPoint(mesh.IssuePoint(2.5, 0.25, 0.5, true, false));
    w->AddPoint(mesh.IssuePoint(2.5, 0.25, -0.5, true, false));
    // Counted after the wire's own four points were issued, so the growth below is due to the
    // crossing alone.
    size_t points = mesh.point_list.size();
    EXPECT_TRUE(mesh.IntersectWiresWithFacets());
    EXPECT_EQ(mesh.point_list.size(), points + 1);
    ASSERT_EQ(mesh.refine_points.size(), 1u);
    EXPECT_EQ(*mesh.refine_points[0], bsm_pos(0.5, 0.25, 0));
    (void)g;
}

} // namespace
