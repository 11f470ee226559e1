// The level-2 check of bsm_basic::VerifyMesh: the near pairs from its grids
// give what the box searches around every element and segment give, on
// soups of triangles and on real meshes, and its cost on a soup of long
// triangles stays near that of the linear level-1 check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "MeshTestUtil.h"
#include "StlFixture.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"

namespace level2_near_pairs_test {

using Finding = std::tuple<int, int, int, int, int>; // kind, element, segments, point
std::vector<Finding> g_findings;
void Record(bsm_mesh*, int kind, bsm_element* e, bsm_lineseg* a, bsm_lineseg* b, bsm_point* p)
{
    g_findings.emplace_back(kind, e ? e->id : -1, a ? a->id : -1, b ? b->id : -1, kind == 0 && p ? p->id : -1);
}

struct Outcome {
    bool ok = false;
    std::vector<std::wstring> lines; // the errors logged
    std::vector<Finding> findings;   // the callbacks
};

Outcome Verify(bsm_mesh& mesh, bsm_basic::NearPairs search)
{
    Outcome out;
    g_findings.clear();
    mesh.verify_callback = Record;
    {
        meshtest::LogCapture log({L"BsmMesh"});
        out.ok = bsm_basic::VerifyMesh(&mesh, true, 1, true, search);
        out.lines = log.lines;
    }
    out.findings = g_findings;
    std::sort(out.lines.begin(), out.lines.end());
    std::sort(out.findings.begin(), out.findings.end());
    mesh.verify_callback = nullptr;
    return out;
}

// Triangles of random corners in the unit cube; flat ones in the plane
// x + 2y + 3z = 1 (kept, with corners only in x and y drawn) or z = 0.
enum class Soup { Space, Slanted, Flat };
std::vector<meshtest::StlTriangle> RandomSoup(int n, Soup kind, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<meshtest::StlTriangle> tris(static_cast<size_t>(n));
    for (auto& t : tris)
        for (auto& v : t.v) {
            for (double& c : v)
                c = static_cast<float>(u(rng));
            if (kind == Soup::Flat)
                v[2] = 0.0;
            if (kind == Soup::Slanted)
                v[2] = (1.0 - v[0] - 2.0 * v[1]) / 3.0;
        }
    return tris;
}

// The mesh with a copy of itself moved by `shift`: where faces lie along the
// shift, the two copies overlap in their planes.
std::vector<meshtest::StlTriangle> WithShiftedCopy(std::vector<meshtest::StlTriangle> tris, const double shift[3])
{
    const size_t n = tris.size();
    for (size_t i = 0; i < n; ++i) {
        meshtest::StlTriangle t = tris[i];
        for (auto& v : t.v)
            for (int c = 0; c < 3; ++c)
                v[c] += shift[c];
        tris.push_back(t);
    }
    return tris;
}

TEST(Level2NearPairs, GridsFindWhatTheBoxSearchesFind)
{
    const double along[3] = {0.37, 0.0, 0.0};
    auto sample = meshtest::ReadStlTriangles(meshtest::SampleStl("sh1.stl"));
    ASSERT_FALSE(sample.empty());
    double size = 0.0;
    for (const auto& t : sample)
        for (const auto& v : t.v)
            size = std::max({size, std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    const double sampleShift[3] = {0.013 * size, 0.0, 0.0};
    auto sliver = RandomSoup(150, Soup::Flat, 4);
    sliver.push_back({{{0, 0, 0}, {0.5, 0.5, 0}, {1, 1, 0}}}); // its corners in a line
    const struct {
        const char* name;
        std::vector<meshtest::StlTriangle> tris;
        bool findsBoth; // points in elements and crossings
    } cases[] = {
        {"space soup", RandomSoup(700, Soup::Space, 1), false},
        {"flat soup", RandomSoup(200, Soup::Flat, 2), true},
        {"slanted soup", RandomSoup(200, Soup::Slanted, 3), true},
        {"flat soup with a sliver", sliver, true},
        {"grid and its shifted copy",
         WithShiftedCopy(RandomSoup(0, Soup::Space, 0), along), false},
        {"sample", sample, false},
        // Scanned and converted samples that have crossings and points on
        // elements of their own.
        {"video_part", meshtest::ReadStlTriangles(meshtest::SampleStl("video_part.stl")), true},
        {"bearing", meshtest::ReadStlTriangles(meshtest::SampleStl("bearing.stl")), false},
        {"sample and its shifted copy", WithShiftedCopy(sample, sampleShift), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bsm::ResetProcessState();
        bsm_mesh mesh(L"m", -1);
        mesh.extra_level2_check = false;
        if (c.tris.empty()) {
            // Two overlapping grids in one plane, the second moved along x.
            meshtest::MakeGrid(mesh, 8, 5);
            bsm_facet* f = mesh.IssueFacet(2, L"moved", 0, -1);
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 8; ++i) {
                    auto* a = mesh.IssuePoint(i + along[0], j, 0, true, false);
                    auto* b = mesh.IssuePoint(i + 1 + along[0], j, 0, true, false);
                    auto* d = mesh.IssuePoint(i + along[0], j + 1, 0, true, false);
                    mesh.IssueTriangle(a, b, d, f);
                }
        } else {
            ASSERT_GT(meshtest::LoadStl(mesh, c.tris), 0);
        }
        const Outcome grids = Verify(mesh, bsm_basic::NearPairs::Grids);
        const Outcome boxes = Verify(mesh, bsm_basic::NearPairs::Boxes);
        EXPECT_EQ(grids.ok, boxes.ok);
        EXPECT_EQ(grids.lines, boxes.lines);
        EXPECT_EQ(grids.findings, boxes.findings);
        if (c.findsBoth) {
            const auto crossing = std::count_if(grids.findings.begin(), grids.findings.end(),
                                                [](const Finding& f) { return std::get<0>(f) == 1; });
            EXPECT_GT(crossing, 0);
            EXPECT_GT(static_cast<long>(grids.findings.size()), crossing);
        }
        // Quiet and unwatched, the answer is the same.
        EXPECT_EQ(bsm_basic::VerifyMesh(&mesh, true, 0, true), grids.ok);
    }
}

// A soup of long triangles through the unit cube: the box around every
// element and segment holds a good part of the mesh, so the box searches
// cost the square of the mesh, about 10000 times the linear level-1 check
// here. The grids take about 70 times as long as level 1, whatever the
// machine's speed.
TEST(Level2NearPairs, SoupOfLongTrianglesIsCheckedInNearLinearTime)
{
    bsm_mesh mesh(L"soup", -1);
    ASSERT_GT(meshtest::LoadStl(mesh, RandomSoup(4000, Soup::Space, 7)), 0);
    mesh.extra_level2_check = false;
    mesh.verify_callback = Record; // every error found, none decides early
    auto seconds = [&](bool level2) {
        double best = 1e30;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            (void)bsm_basic::VerifyMesh(&mesh, level2, 0, true);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    const double level1 = seconds(false);
    const double level2 = seconds(true);
    EXPECT_LT(level2, 600.0 * level1) << level2 << " s against " << level1 << " s";
}

// A flat mesh (every loop of a planar model): the grid's cells cover the
// plane, not the whole box in one cell, which made every pair of segments a
// near pair (about 450 million here).
TEST(Level2NearPairs, FlatMeshIsCheckedInNearLinearTime)
{
    bsm::ResetProcessState();
    bsm_mesh mesh(L"flat", -1);
    meshtest::MakeGrid(mesh, 100, 100);
    mesh.extra_level2_check = false;
    mesh.verify_callback = Record;
    auto seconds = [&](bool level2) {
        double best = 1e30;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, level2, 0, true));
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    const double level1 = seconds(false);
    const double level2 = seconds(true);
    EXPECT_LT(level2, 600.0 * level1) << level2 << " s against " << level1 << " s";
}

// Meshes whose segments crowd into a few cells. A fan of 3000 triangles
// around one point: every pair of its spokes shares the middle cell and the
// middle point, and is not weighed (it was, nine million times). A stack of
// 1000 slivers a hair apart, far closer than the search's pad: each cell
// along them holds a thousand segments, which the check would pair for
// minutes; it gives up at once and does not take the mesh as verified.
TEST(Level2NearPairs, FansAreCheckedQuicklyAndCrowdedStacksRefusedQuickly)
{
    const double pi = std::acos(-1.0);
    std::vector<meshtest::StlTriangle> fan(3000), stack(1000);
    for (size_t k = 0; k < fan.size(); ++k) {
        const double a = 2 * pi * k / fan.size(), b = 2 * pi * (k + 1) / fan.size();
        fan[k] = {{{0, 0, 0}, {100 * std::cos(a), 100 * std::sin(a), 0}, {100 * std::cos(b), 100 * std::sin(b), 0}}};
    }
    for (size_t k = 0; k < stack.size(); ++k) {
        const double z = 1e-5 * static_cast<double>(k);
        stack[k] = {{{0, 0, z}, {100, 0, z}, {50, 1, z}}};
    }
    const struct {
        const char* name;
        const std::vector<meshtest::StlTriangle>& tris;
        bool verified;
    } cases[] = {{"fan", fan, true}, {"stack", stack, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bsm::ResetProcessState();
        bsm_mesh mesh(L"crowded", -1);
        ASSERT_EQ(meshtest::LoadStl(mesh, c.tris), static_cast<int>(c.tris.size()));
        mesh.extra_level2_check = false;
        auto seconds = [&](bool level2) {
            double best = 1e30;
            for (int round = 0; round < 3; ++round) {
                const auto start = std::chrono::steady_clock::now();
                EXPECT_EQ(bsm_basic::VerifyMesh(&mesh, level2, 0, true), !level2 || c.verified);
                best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            return best;
        };
        const double level1 = seconds(false);
        const double level2 = seconds(true);
        EXPECT_LT(level2, 600.0 * level1) << level2 << " s against " << level1 << " s";
        if (!c.verified) {
            const Outcome out = Verify(mesh, bsm_basic::NearPairs::Grids);
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(std::any_of(out.lines.begin(), out.lines.end(), [](const std::wstring& l) {
                return l.find(L"too crowded") != std::wstring::npos;
            }));
        }
    }
}

} // namespace level2_near_pairs_test
