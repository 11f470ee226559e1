// Triangle strips: every triangle once, winding kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "drellix/vsy_TriCon.h"

namespace {

using Tri = std::array<int, 3>;

// The triangle with its smallest corner first, keeping the winding.
Tri TriConCanonical(Tri t)
{
    while (t[0] > t[1] || t[0] > t[2])
        t = {t[1], t[2], t[0]};
    return t;
}

// The triangles the strips draw, as GL draws strips.
std::vector<Tri> StripTriangles(vsy_TriCon& tc, int* strips, int* most)
{
    tc.Process(strips, most);
    std::vector<int> first(static_cast<size_t>(*most)), points(static_cast<size_t>(3 * *most));
    std::vector<Tri> out;
    for (int k = 1; k <= *strips; ++k) {
        int count = 0;
        tc.Strip(k, &count, first.data(), points.data());
        for (int p = 2; p < count; ++p)
            out.push_back(TriConCanonical(p % 2 ? Tri{points[size_t(p - 1)], points[size_t(p - 2)], points[size_t(p)]}
                                                : Tri{points[size_t(p - 2)], points[size_t(p - 1)], points[size_t(p)]}));
    }
    return out;
}

} // namespace

TEST(TriCon, StripsDrawEveryTriangleOnceWithItsWinding)
{
    // A 12 by 9 grid of squares, each two triangles, ids offset as node ids are.
    const int nx = 12, ny = 9;
    auto node = [&](int i, int j) { return 1000 + j * (nx + 1) + i; };
    std::vector<Tri> input;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            input.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
            input.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
        }
    // One triangle wound the other way and a degenerate one.
    input.push_back({5, 7, 6});
    input.push_back({8, 8, 9});
    vsy_TriCon tc;
    tc.Def(3 * int(input.size()));
    for (const Tri& t : input)
        tc.Append(t.data());
    int strips = 0, most = 0;
    std::vector<Tri> drawn = StripTriangles(tc, &strips, &most);
    std::vector<Tri> expected;
    for (const Tri& t : input)
        expected.push_back(TriConCanonical(t));
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
    // Strips are long: far fewer points than three per triangle.
    EXPECT_LT(strips, int(input.size()) / 4);
    EXPECT_GT(most, 10);
}

TEST(TriCon, OneTriangleIsOneStripOfThree)
{
    vsy_TriCon* tc = vsy_TriConBegin();
    tc->Def(3);
    tc->Append(4, 9, 2);
    int strips = 0, most = 0;
    tc->Process(&strips, &most);
    ASSERT_EQ(strips, 1);
    ASSERT_EQ(most, 3);
    int count = 0, first[3], points[9];
    tc->Strip(1, &count, first, points);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(TriConCanonical({points[0], points[1], points[2]}), TriConCanonical({4, 9, 2}));
    EXPECT_EQ(first[2], 1);
    tc->Strip(2, &count, first, points);
    EXPECT_EQ(count, 0);
    vsy_TriConEnd(tc);
}

// One stripifier used for one set of triangles after another makes the
// strips a fresh one makes for each (nothing of a set is left for the next).
TEST(TriCon, ReusedForSetAfterSetGivesTheStripsOfAFreshOne)
{
    // Fans of triangles around a centre, of several sizes and id ranges.
    const auto fan = [](int centre, int first, int count) {
        std::vector<Tri> t;
        for (int i = 0; i < count; ++i)
            t.push_back({centre, first + i, first + (i + 1) % count});
        return t;
    };
    // One with identifiers far apart (no buckets) between the others.
    std::vector<std::vector<Tri>> sets = {fan(1, 2, 40), fan(7, 8, 5), fan(100, 3, 12), fan(100000, 2, 6),
                                          fan(1, 2, 40)};
    // A grid strip wound the other way, with a degenerate triangle.
    std::vector<Tri> grid;
    for (int i = 0; i < 30; ++i) {
        grid.push_back({i, i + 32, i + 1});
        grid.push_back({i + 1, i + 32, i + 33});
    }
    grid.push_back({4, 4, 5});
    sets.insert(sets.begin() + 2, grid);
    // Told the identifiers' range (the set's lowest and highest) or not.
    const auto strips = [](vsy_TriCon& tc, const std::vector<Tri>& set, bool toldRange = false) {
        tc.Def(3 * int(set.size()));
        int lowest = set.front()[0], highest = lowest;
        for (const Tri& t : set) {
            tc.Append(t.data());
            for (int id : t)
                lowest = std::min(lowest, id), highest = std::max(highest, id);
        }
        int count = 0, most = 0;
        if (toldRange)
            tc.Process(&count, &most, lowest, highest);
        else
            tc.Process(&count, &most);
        std::vector<std::vector<int>> out;
        std::vector<int> first(static_cast<size_t>(most)), points(static_cast<size_t>(most));
        for (int k = 1; k <= count; ++k) {
            int n = 0;
            tc.Strip(k, &n, first.data(), points.data());
            out.emplace_back(points.begin(), points.begin() + n);
            out.emplace_back(first.begin(), first.begin() + n);
            // The points read in place are the points copied out.
            int inPlace = 0;
            const int* ids = tc.StripPoints(k, &inPlace);
            EXPECT_EQ(std::vector<int>(ids, ids + inPlace), out[out.size() - 2]);
        }
        int none = 7;
        EXPECT_EQ(tc.StripPoints(count + 1, &none), nullptr);
        EXPECT_EQ(none, 0);
        return out;
    };
    vsy_TriCon reused;
    for (size_t i = 0; i < sets.size(); ++i) {
        vsy_TriCon fresh;
        const auto expected = strips(fresh, sets[i]);
        EXPECT_EQ(strips(reused, sets[i]), expected) << "set " << i;
        EXPECT_EQ(strips(reused, sets[i], true), expected) << "set " << i << ", range told";
    }
}
