/*
 * Writes abstract models to .2dmd text files, reads them back and compares them field by field,
 * then feeds the reader damaged copies and checks the error text it leaves. The two file tests
 * share one sample record and work by relative names inside a scratch directory. The last test
 * uses no file: it checks edge chains of point ids against a live mesh and takes the verdict from
 * the return value and the captured log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshFileUtil.h"
#include "MeshTestUtil.h"
#include "bsmmesh/bsm_abstract_model.h"
#include "bsmmesh/bsm_mesh.h"

namespace {

// Two bodies: names and units with blanks, a value that only reads back
// exactly when written in full, faces with cofacets, edges with chains.
bsm_abstract_model SampleModel()
{
    bsm_abstract_model m;
    // Two blanks in a row and one at the end: a reader that split or trimmed the value would fail
    // the comparison.
    m.model_name = L"gear box  rev 2 ";
    m.user_unit_name = L"inch";
    // In doubles the sum is 0.30000000000000004, the very text a refused-file case below searches
    // for, so the two must change together.
    m.unit_conv = 0.1 + 0.2; // not 0.3
    bsm_abm_body& a = m.bodies.emplace_back();
    a.body_id = 7;
    a.name = L"left housing";
    // Face 11 has cofacets 2 and 3 with orders 0 and 1; face 12 has none, so an empty list makes
    // the round trip too.
    a.faces = {{11, {{2, 0}, {3, 1}}}, {12, {}}};
    a.edges = {{21, {{1, 2}, {2, 3}}}};
    // Vertex 5 is given before 4, yet the file must list 4 with its mesh point 3 first.
    a.model_vertices = {{5, 1}, {4, 3}};
    bsm_abm_body& b = m.bodies.emplace_back();
    b.body_id = 8;
    b.sheet_body = true;
    b.faces = {{13, {{4, -1}}}};
    m.facet_face_map = {{2, 11}, {3, 11}, {4, 13}};
    return m;
}

// Compares exactly, doubles included. The ASSERT on each size comes before the loop that indexes
// both lists, since a shorter second list would be read past its end. A failed ASSERT leaves only
// this function; the calling test goes on.
void ExpectSameModel(const bsm_abstract_model& a, const bsm_abstract_model& b)
{
    EXPECT_EQ(a.model_name, b.model_name);
    EXPECT_EQ(a.user_unit_name, b.user_unit_name);
    EXPECT_EQ(a.unit_conv, b.unit_conv);
    ASSERT_EQ(a.bodies.size(), b.bodies.size());
    for (size_t i = 0; i < a.bodies.size(); ++i) {
        const bsm_abm_body& x = a.bodies[i];
        const bsm_abm_body& y = b.bodies[i];
        EXPECT_EQ(x.body_id, y.body_id);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.sheet_body, y.sheet_body);
        ASSERT_EQ(x.faces.size(), y.faces.size());
        for (size_t k = 0; k < x.faces.size(); ++k) {
            EXPECT_EQ(x.faces[k].face_id, y.faces[k].face_id);
            EXPECT_EQ(x.faces[k].cofacets, y.faces[k].cofacets);
        }
        ASSERT_EQ(x.edges.size(), y.edges.size());
        for (size_t k = 0; k < x.edges.size(); ++k) {
            EXPECT_EQ(x.edges[k].edge_id, y.edges[k].edge_id);
            EXPECT_EQ(x.edges[k].chain, y.edges[k].chain);
        }
        EXPECT_EQ(x.model_vertices, y.model_vertices);
    }
    EXPECT_EQ(a.facet_face_map, b.facet_face_map);
}

TEST(AbstractModel, RoundTripKeepsTextsWithBlanksAndExactValues)
{
    meshtest::ScratchDir dir;
    bsm_abstract_model written = SampleModel();
    ASSERT_TRUE(written.Write(L"model", L"Mesh box ntri= 2 npts= 4"));
    std::string text = meshtest::ReadText("model.2dmd");
    // rfind with position 0 can match only at the start, so this pins the first two lines of the
    // file.
    EXPECT_EQ(text.rfind("<header>\n   file_format_version tarvex_bsm_abstract_model_version 1.0.0\n", 0), 0u);
    EXPECT_NE(text.find("\n   modelname gear box  rev 2 \n"), std::string::npos);
    EXPECT_NE(text.find("\n         <cofacet>\n            facet_id 2\n            order 0\n         </cofacet>\n"),
              std::string::npos);
    // Vertices in ascending id, without tags around each pair.
    EXPECT_NE(text.find("<vertices>\n         model_vert_id 4\n         mesh_point_id 3\n"), std::string::npos);
    // The closing tag and its newline are 9 characters, so nothing may follow them.
    EXPECT_EQ(text.substr(text.size() - 9), "</model>\n");

    bsm_abstract_model read;
    ASSERT_TRUE(read.Read(L"model", L"Mesh box ntri= 2 npts= 4")) << read.LastError().ToUtf8();
    ExpectSameModel(written, read);

    // Reading appends to what the record holds.
    ASSERT_TRUE(read.Read(L"model", L"Mesh box ntri= 2 npts= 4"));
    // Two bodies from the first read and two from the second.
    EXPECT_EQ(read.bodies.size(), 4u);

    // No bodies: the counts are 0 and the map block is empty.
    bsm_abstract_model empty;
    ASSERT_TRUE(empty.Write(L"empty", L"c"));
    text = meshtest::ReadText("empty.2dmd");
    EXPECT_NE(text.find("\n   nbodies 0\n   facet_face_map_size 0\n   <facet_face_map>\n   </facet_face_map>\n"),
              std::string::npos);
    bsm_abstract_model back;
    ASSERT_TRUE(back.Read(L"empty", L"c"));
    ExpectSameModel(empty, back);
}

TEST(AbstractModel, BodyWithoutNameAndRefusedFiles)
{
    meshtest::ScratchDir dir;
    ASSERT_TRUE(SampleModel().Write(L"model", L"sum"));
    std::string text = meshtest::ReadText("model.2dmd");
    size_t at = text.find("      bodyname left housing\n");
    ASSERT_NE(at, std::string::npos);
    // Drops the whole bodyname line: the text before it, then everything after its newline. The
    // name must come back empty and the faces behind it must still be read.
    meshtest::WriteText("noname.2dmd", text.substr(0, at) + text.substr(text.find('\n', at) + 1));
    bsm_abstract_model m;
    ASSERT_TRUE(m.Read(L"noname", L"sum")) << m.LastError().ToUtf8();
    EXPECT_EQ(m.bodies[0].name, L"");
    EXPECT_EQ(m.bodies[0].faces.size(), 2u);

    struct Case {
        const char* name;
        std::string text;
        std::wstring expected;
        std::wstring error; // the start of LastError()
    };
    // Works on a copy and changes the first occurrence only. The searched text must be present,
    // since replace throws on the npos of a failed find.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each case passes its own expected checksum to Read; apart from the first, which has good
    // text and a wrong checksum, the text itself is damaged.
    const std::vector<Case> cases = {
        {"a file for another mesh", text, L"other", L"Mesh file checksum sum differs from the expected other, line 3"},
        {"a count that is no number", replaced("nfaces 2", "nfaces two"), L"sum",
         L"Error reading int keyword nfaces, line 15"},
        {"a negative count", replaced("nfaces 2", "nfaces -2"), L"sum", L"Error reading int keyword nfaces, line 15"},
        {"a number with a tail", replaced("unit_conv 0.30000000000000004", "unit_conv 0.3x"), L"sum",
         L"Error reading double keyword unit_conv, line 8"},
        {"no header", text.substr(text.find("<model>")), L"sum", L"Error skipping to keyword <header>, line "},
    };
    for (const Case& c : cases) {
        meshtest::WriteText("bad.2dmd", c.text);
        bsm_abstract_model bad;
        meshtest::LogCapture log({L"BsmSuite"});
        EXPECT_FALSE(bad.Read(L"bad", c.expected)) << c.name;
        // Only the start is compared, so the header case can leave its line number open.
        EXPECT_EQ(bad.LastError().rfind(c.error, 0), 0u) << c.name << ": " << bad.LastError().ToUtf8();
        EXPECT_TRUE(log.HasEnding(L"Erro= " + bad.LastError() + L"\n")) << c.name;
    }

    // Cut anywhere before its last needed line, the file is refused with the
    // line reached; nothing crashes.
    size_t lastNeeded = text.rfind("face_id");
    // The first cut leaves an empty file; steps of 7 then end the text at varying places within
    // tags, keywords and values.
    for (size_t cut = 0; cut < lastNeeded; cut += 7) {
        meshtest::WriteText("cut.2dmd", text.substr(0, cut));
        bsm_abstract_model bad;
        EXPECT_FALSE(bad.Read(L"cut", L"sum")) << cut;
        EXPECT_NE(bad.LastError().find(L", line "), std::wstring::npos) << cut;
    }

    bsm_abstract_model missing;
    EXPECT_FALSE(missing.Read(L"nowhere", L"sum"));
    // The message names the file with its extension added, and no line, as nothing was read.
    EXPECT_EQ(missing.LastError(), L"Error opening file nowhere.2dmd");
    // A text with a line break cannot be written as one value.
    bsm_abstract_model broken = SampleModel();
    broken.bodies[1].name = L"two\nlines";
    EXPECT_FALSE(broken.Write(L"broken", L"sum"));
    EXPECT_EQ(broken.LastError(), L"Error writing String value for keyword bodyname value= two\nlines");
    // The folder does not exist in the scratch directory, and Write must report that by returning
    // false.
    EXPECT_FALSE(SampleModel().Write(L"no/such/folder/model", L"sum"));
}

TEST(AbstractModel, SegmentChainsAgainstTheMesh)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 2, 1);
    // Point ids come from the mesh by grid position, so the expected messages are built from them
    // instead of fixed numbers.
    auto id = [&](int i, int j) { return static_cast<int>(g.At(i, j)->id); };
    bsm_abstract_model m;
    meshtest::LogCapture log({L""});
    EXPECT_TRUE(CheckSegmentChains(mesh, m));
    EXPECT_TRUE(log.Has(L"      No errors.\n"));

    bsm_abm_body& body = m.bodies.emplace_back();
    body.body_id = 1;
    // Edge 4 follows the bottom row through neighbouring points, so both pairs are mesh segments.
    // In edge 5 the first pair joins opposite corners of the grid, which no segment connects, and
    // the second names a point 999 that the mesh lacks.
    body.edges = {{4, {{id(0, 0), id(1, 0)}, {id(1, 0), id(2, 0)}}},
                  {5, {{id(0, 0), id(2, 1)}, {id(0, 1), 999}}}};
    // Drops the lines of the first call, so that only the second can satisfy the checks below.
    log.lines.clear();
    EXPECT_FALSE(CheckSegmentChains(mesh, m));
    EXPECT_TRUE(log.Has(L"B 1, E 4, 2 segments. All OK\n"));
    // Both points are found and their ids repeated after ptptr; only the segment between them is
    // missing.
    EXPECT_TRUE(log.Has(L"B 1, E 5, [" + std::to_wstring(id(0, 0)) + L" " + std::to_wstring(id(2, 1)) +
                        L"] ptptr= " + std::to_wstring(id(0, 0)) + L" " + std::to_wstring(id(2, 1)) +
                        L". LineSeg NULL?\n"));
    // A point that is not found is logged as 0.
    EXPECT_TRUE(log.Has(L"B 1, E 5, [" + std::to_wstring(id(0, 1)) + L" 999] ptptr= " + std::to_wstring(id(0, 1)) +
                        L" 0. One or both null??\n"));
    // Both bad pairs are counted, so the check goes on after the first error; edge 4 adds none,
    // which leaves the total at 2.
    EXPECT_TRUE(log.Has(L"B 1, E 5, 2 segments. Not OK 2 errors\n"));
    EXPECT_TRUE(log.Has(L"      2 errors.\n"));
}

} // namespace
