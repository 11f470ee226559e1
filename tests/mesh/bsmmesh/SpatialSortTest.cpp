// The orders the initial mesher inserts and stores its points in: a
// continuous curve over the points' box, and rounds of doubling size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "bsmmesh/bsm_spatial_sort.h"

namespace {

// A 64 x 64 grid on the cells of the curve's coarser levels: in the order
// every grid point is a step from the one before, from one corner of the
// box to the next.
TEST(SpatialSort, OrderFollowsAContinuousCurveOverTheBox)
{
    std::vector<bsm_pos> grid;
    std::mt19937 rng(3);
    std::vector<int> cells(64 * 64);
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), rng);
    for (int c : cells)
        grid.emplace_back((c % 64) * 1024.0, (c / 64) * 1024.0, 0);
    grid.emplace_back(65535.0, 65535.0, 0); // makes the box 65536 cells wide
    std::vector<size_t> order = bsm::SpatialOrder(grid);
    ASSERT_EQ(order.size(), grid.size());
    order.erase(std::find(order.begin(), order.end(), grid.size() - 1));
    auto cell = [&](size_t i) {
        return std::make_pair(static_cast<int>(grid[i].x() / 1024), static_cast<int>(grid[i].y() / 1024));
    };
    EXPECT_EQ(cell(order.front()), std::make_pair(0, 0));
    EXPECT_EQ(cell(order.back()), std::make_pair(63, 0));
    for (size_t k = 1; k < order.size(); ++k) {
        const auto [x0, y0] = cell(order[k - 1]);
        const auto [x1, y1] = cell(order[k]);
        ASSERT_EQ(std::abs(x1 - x0) + std::abs(y1 - y0), 1) << "step " << k;
    }
}

// The curve's finest levels: the cells of an aligned 64 x 64 block, anywhere
// in the box (its levels above turn the block's frame every way), come one
// after another in one run, each a step from the one before.
TEST(SpatialSort, OrderStepsCellByCellInsideAlignedBlocks)
{
    const std::pair<int, int> origins[] = {{0x0040, 0}, {0x7380, 0x2A40}, {0xFF80, 0xFFC0}, {0x1240, 0xE5C0},
                                           {0xA000, 0x0040}, {0x5540, 0xAA80}};
    for (const auto& [ox, oy] : origins) {
        std::vector<bsm_pos> points;
        std::mt19937 rng(static_cast<unsigned>(ox + oy));
        std::vector<int> cells(64 * 64);
        std::iota(cells.begin(), cells.end(), 0);
        std::shuffle(cells.begin(), cells.end(), rng);
        for (int c : cells)
            points.emplace_back(ox + c % 64, oy + c / 64, 0);
        // The box's corners make it 65536 cells of 1 wide.
        points.emplace_back(0.0, 0.0, 0);
        points.emplace_back(65535.0, 65535.0, 0);
        std::vector<size_t> order = bsm::SpatialOrder(points);
        std::vector<std::pair<int, int>> run;
        for (size_t i : order)
            if (i < cells.size())
                run.emplace_back(static_cast<int>(points[i].x()), static_cast<int>(points[i].y()));
        ASSERT_EQ(run.size(), cells.size());
        for (size_t k = 1; k < run.size(); ++k)
            ASSERT_EQ(std::abs(run[k].first - run[k - 1].first) + std::abs(run[k].second - run[k - 1].second), 1)
                << "block at " << ox << ", " << oy << ", step " << k;
        // The run is contiguous along the curve: no corner point falls in it.
        const auto first = std::find_if(order.begin(), order.end(), [&](size_t i) { return i < cells.size(); });
        EXPECT_TRUE(std::all_of(first, first + static_cast<std::ptrdiff_t>(cells.size()),
                                [&](size_t i) { return i < cells.size(); }))
            << "block at " << ox << ", " << oy;
    }
}

// The insertion order takes every point once; its last round is the second
// half of the input, along the curve.
TEST(SpatialSort, InsertionOrderEndsWithTheSecondHalfAlongTheCurve)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-3.0, 7.0);
    std::vector<bsm_pos> points;
    for (int i = 0; i < 1000; ++i) {
        const double y = u(rng), x = u(rng);
        points.emplace_back(x, y, 0);
    }
    const std::vector<size_t> order = bsm::SpatialInsertionOrder(points);
    std::vector<size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<size_t> all(points.size());
    std::iota(all.begin(), all.end(), size_t(0));
    ASSERT_EQ(sorted, all);

    // The round's points, each close to the one before.
    std::vector<size_t> round(order.begin() + 500, order.end());
    std::vector<size_t> roundSorted = round;
    std::sort(roundSorted.begin(), roundSorted.end());
    EXPECT_EQ(roundSorted, std::vector<size_t>(all.begin() + 500, all.end()));
    double step = 0;
    for (size_t k = 1; k < round.size(); ++k)
        step += std::hypot(points[round[k]].x() - points[round[k - 1]].x(), points[round[k]].y() - points[round[k - 1]].y());
    EXPECT_LT(step / 499, 1.0) << "a round along the curve moves in small steps (random order: about 5)";
}

// The one run along the curve that the insertion order hands out, merged
// from its rounds, is the curve's order of the points taken in insertion
// order, ties (points in one cell) included.
TEST(SpatialSort, InsertionOrderGivesItsPlacesAlongTheCurve)
{
    for (size_t n : {0u, 1u, 64u, 65u, 1000u, 4099u}) {
        std::mt19937 rng(static_cast<unsigned>(n) + 1);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<bsm_pos> points;
        for (size_t i = 0; i < n; ++i) {
            // Every seventh point repeats an earlier one: equal keys.
            if (i % 7 == 6)
                points.push_back(points[i / 2]);
            else {
                const double y = u(rng), x = u(rng);
                points.emplace_back(x, y, 0);
            }
        }
        std::vector<size_t> along;
        const std::vector<size_t> order = bsm::SpatialInsertionOrder(points, &along);
        EXPECT_EQ(order, bsm::SpatialInsertionOrder(points)) << n;
        std::vector<bsm_pos> inserted;
        for (size_t i : order)
            inserted.push_back(points[i]);
        EXPECT_EQ(along, bsm::SpatialOrder(inserted)) << n;
    }
}

} // namespace
