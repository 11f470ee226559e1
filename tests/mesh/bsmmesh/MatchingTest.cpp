// Master/slave boundary matching from matching-boundary files: points put
// where the other side needs them, the pieces paired, and refused files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bsmmesh/bsm_matching.h"
#include "MesherSupport.h"
#include "../ScratchDir.h"
#include "threadlib/cmu_text_error.h"

namespace {

namespace fs = std::filesystem;
using meshtest::Meshed;
using meshtest::PointAt;

class Matching : public testing::Test {
protected:
    void SetUp() override
    {
        dir = meshtest::ProcessTempPath("matching_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
        // Two cells side by side; the left one has a point in the middle of its bottom.
        mesh = Meshed({{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, meshtest::Rect(3, 0, 5, 1)});
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Base(const std::string& text) const
    {
        std::ofstream((dir / "m.mln").string()) << text;
        return (dir / "m").string();
    }
    fs::path dir;
    std::unique_ptr<bsm_mesh> mesh;
};

const char* kBottoms = "B_DATA MasterSlavePairs 1\n"
                       "B_MSTSLV B_MASTER 7 0 0 2 0 x B_SLAVE 7 3 0 5 0 y z\n";

TEST_F(Matching, TheSlaveGetsTheMastersPointsAndThePiecesArePaired)
{
    ASSERT_EQ(PointAt(*mesh, {4, 0, 0}), nullptr);
    ASSERT_TRUE(mesh->ApplyMatchingBoundaryFile(1.0, Base(kBottoms)));
    bsm_point* image = PointAt(*mesh, {4, 0, 0});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(mesh->master_slave_pairs.Count(), 4);
    master_slave_pair* pair = mesh->FindMasterSlavePair(PointAt(*mesh, {0, 0, 0}), PointAt(*mesh, {1, 0, 0}));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->kind, 0);
    EXPECT_TRUE(pair->GetSecond()->JoinsPoints(PointAt(*mesh, {3, 0, 0}), image));
    bool same = false;
    bsm_lineseg* bottom = mesh->FindLineSeg(PointAt(*mesh, {0, 0, 0}), PointAt(*mesh, {1, 0, 0}), false);
    bsm_lineseg* partner = mesh->FindPartnerLineSeg(bottom, same);
    ASSERT_NE(partner, nullptr);
    EXPECT_TRUE(partner->JoinsPoints(PointAt(*mesh, {3, 0, 0}), image));
}

TEST_F(Matching, RefusedFiles)
{
    const std::string cases[] = {
        "B_DATA MasterSlavePairs 1\nB_MSTSLV B_MASTER 7 0 0 2 0 x B_SLAVE 8 3 0 5 0 y z\n", // ids differ
        "B_DATA Pairs 1\n",
        "B_DATA MasterSlavePairs 1\nB_MSTSLV B_MASTER 7 0 0 2\n",                          // short
        "B_DATA MasterSlavePairs 1\nB_MSTSLV B_MASTER 7 0 0.3 2 0 x B_SLAVE 7 3 0 5 0 y z\n", // no point there
        "B_DATA MasterSlavePairs 1\nB_MSTSLV B_MASTER 7 0 0 2 0 " + std::string(200, 'q') + " B_SLAVE 7 3 0 5 0 y z\n",
    };
    for (const std::string& c : cases) {
        EXPECT_FALSE(mesh->ApplyMatchingBoundaryFile(1.0, Base(c))) << c.substr(0, 60);
        EXPECT_EQ(mesh->master_slave_pairs.Count(), 0);
    }
    EXPECT_FALSE(mesh->ApplyMatchingBoundaryFile(1.0, (dir / "absent").string()));
    EXPECT_TRUE(mesh->ApplyMatchingBoundaryFile(1.0, Base("B_DATA MasterSlavePairs 0\n")));
}

TEST_F(Matching, ScaledCoordinatesFindTheirPoints)
{
    EXPECT_TRUE(mesh->ApplyMatchingBoundaryFile(
        10.0, Base("B_DATA MasterSlavePairs 1\nB_MSTSLV B_MASTER 1 0 0 20 0 x B_SLAVE 1 30 0 50 0 y z\n")));
    EXPECT_NE(PointAt(*mesh, {4, 0, 0}), nullptr);
}

TEST_F(Matching, AMatchThatCannotBeMadeIsAnError)
{
    // The slave runs across the second cell along the diagonal that is no
    // mesh edge: its ends are mesh points but no chain of edges joins them.
    const bool first = mesh->FindLineSeg(PointAt(*mesh, {3, 0, 0}), PointAt(*mesh, {5, 1, 0}), false) != nullptr;
    const std::string slave = first ? "3 1 5 0" : "3 0 5 1";
    try {
        mesh->ApplyMatchingBoundaryFile(
            1.0, Base("B_DATA MasterSlavePairs 1\nB_MSTSLV B_MASTER 1 0 0 2 0 x B_SLAVE 1 " + slave + " y z\n"));
        ADD_FAILURE() << "no failure";
    } catch (const cmu_text_error& e) {
        EXPECT_STREQ(e.what(), "matching_boundary_failed");
    }
    ASSERT_FALSE(mesh->error_list.empty());
    EXPECT_EQ(mesh->error_list.back()->code, 1143);
}

TEST_F(Matching, APairJoiningPointsAlreadyPairedIsKeptOnce)
{
    // A slave that is its master reversed: each piece's reverse pair joins
    // the same points as the pair itself, so it is refused and nothing of it
    // is kept (the leak checker sees any record left behind).
    mesh->ApplyMatchingBoundaryFile(1.0, Base("B_DATA MasterSlavePairs 1\n"
                                              "B_MSTSLV B_MASTER 7 0 0 2 0 x B_SLAVE 7 2 0 0 0 y z\n"));
    mesh->master_slave_pairs.Clear(true);
    bsm_lineseg forward(PointAt(*mesh, {0, 0, 0}), PointAt(*mesh, {1, 0, 0}));
    bsm_lineseg backward(PointAt(*mesh, {1, 0, 0}), PointAt(*mesh, {0, 0, 0}));
    EXPECT_TRUE(mesh->AddMasterSlavePair(forward, backward, 0));
    EXPECT_FALSE(mesh->AddMasterSlavePair(backward, forward, 1));
    EXPECT_EQ(mesh->master_slave_pairs.Count(), 1);
    master_slave_pair* pair = mesh->FindMasterSlavePair(PointAt(*mesh, {1, 0, 0}), PointAt(*mesh, {0, 0, 0}));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->kind, 0);
}

TEST_F(Matching, SegmentsAlongYUseTheYFraction)
{
    // The left side of the first cell against the right side of the second.
    ASSERT_TRUE(mesh->MatchBoundarySegments({0, 0, 0}, {0, 1, 0}, {5, 0, 0}, {5, 1, 0}));
    EXPECT_EQ(mesh->master_slave_pairs.Count(), 2);
    EXPECT_FALSE(mesh->MatchBoundarySegments({0, 0.5, 0}, {0, 1, 0}, {5, 0, 0}, {5, 1, 0}));
}

} // namespace
