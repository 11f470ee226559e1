#pragma once
// Helpers of the mesh file tests: reading and writing whole files, mesh
// comparison, and damaged copies of a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MeshTestUtil.h"
#include "bsmmesh/bsm_mesh.h"

namespace meshtest {

inline std::string ReadText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Damaged copies of a file's text: cut at several places, and with a token
// replaced by a word or a number where the other is expected.
inline std::vector<std::string> Damaged(const std::string& text)
{
    std::vector<std::string> out;
    for (double f : {0.1, 0.3, 0.5, 0.7, 0.9})
        out.push_back(text.substr(0, static_cast<size_t>(text.size() * f)));
    out.push_back(text.substr(0, text.size() > 3 ? text.size() - 3 : 0));
    // The first number becomes a word, the first word after the first line a number.
    size_t digit = text.find_first_of("0123456789");
    if (digit != std::string::npos)
        out.push_back(text.substr(0, digit) + "xyz" + text.substr(digit + 1));
    size_t line = text.find('\n');
    if (line != std::string::npos) {
        size_t word = text.find_first_of("abcdefghijklmnopqrstuvwxyz", line);
        if (word != std::string::npos)
            out.push_back(text.substr(0, word) + "7" + text.substr(word + 1));
    }
    out.push_back(text + "\nnonsense 1 2 3\n");
    return out;
}

// The mesh's last error text, or "".
inline std::wstring LastError(const bsm_mesh& mesh)
{
    return mesh.error_list.empty() ? std::wstring() : std::wstring(mesh.error_list.back()->text);
}

// Positions of the points, node positions of the elements, facet ids and
// (with `attributes`) the facets' other attributes of two meshes agree (in
// list order).
inline void ExpectSameMesh(bsm_mesh& a, bsm_mesh& b, double tolerance = 0.0, bool attributes = true)
{
    ASSERT_EQ(a.point_list.size(), b.point_list.size());
    ASSERT_EQ(a.element_list.size(), b.element_list.size());
    ASSERT_EQ(a.facet_list.size(), b.facet_list.size());
    auto pa = a.point_list.begin();
    for (auto pb = b.point_list.begin(); pb != b.point_list.end(); ++pa, ++pb)
        EXPECT_LE((**pa).SqrDistanceTo(**pb), tolerance * tolerance);
    auto ea = a.element_list.begin();
    for (auto eb = b.element_list.begin(); eb != b.element_list.end(); ++ea, ++eb) {
        ASSERT_EQ((*ea)->NumPoints(), (*eb)->NumPoints());
        for (int i = 0; i < (*ea)->NumPoints(); ++i)
            EXPECT_LE((*ea)->GetPoint(i)->SqrDistanceTo(*(*eb)->GetPoint(i)), tolerance * tolerance);
        ASSERT_NE((*eb)->facet, nullptr);
        EXPECT_EQ((*ea)->facet->id, (*eb)->facet->id);
    }
    auto fa = a.facet_list.begin();
    for (auto fb = b.facet_list.begin(); fb != b.facet_list.end(); ++fa, ++fb) {
        EXPECT_EQ((*fa)->id, (*fb)->id);
        if (!attributes)
            continue;
        EXPECT_EQ((*fa)->name, (*fb)->name);
        EXPECT_EQ((*fa)->type, (*fb)->type);
        EXPECT_EQ((*fa)->object2did, (*fb)->object2did);
        EXPECT_EQ((*fa)->inside_solid_id, (*fb)->inside_solid_id);
        EXPECT_EQ((*fa)->outside_solid_id, (*fb)->outside_solid_id);
    }
}

// A 3 x 2 grid on two facets with attributes (the name of one has a blank)
// and a wire bond of three points.
inline Grid MakeFileSample(bsm_mesh& mesh)
{
    Grid g = MakeGrid(mesh, 3, 2);
    g.facet->name = L"face one";
    g.facet->inside_solid_id = 1;
    g.facet->outside_solid_id = 2;
    g.facet->object2did = 7;
    g.facet->type = 3;
    bsm_facet* right = mesh.IssueFacet(2, L"right", 9, -1);
    std::vector<bsm_element*> move;
    for (auto& e : mesh.element_list)
        if (e->Centroid().x() > 2)
            move.push_back(e.get());
    for (bsm_element* e : move) {
        e->facet->RemoveElement(e);
        e->facet = right;
        right->AddElement(e);
    }
    bsm_wire_bond* w = mesh.IssueWireBond(L"bond 1");
    w->SetStartPoint(g.At(0, 2));
    w->AddPoint(g.At(1, 1));
    w->AddPoint(g.At(3, 0));
    return g;
}

} // namespace meshtest
