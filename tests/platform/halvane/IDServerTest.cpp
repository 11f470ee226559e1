/*
 * Exercises a server that hands out IDs from several numbered ranges, each with its own next
 * value. The tests first fix the order of the IDs and the behaviour at the end of a range, then
 * which ranges are accepted. Last comes storage: state is written to a block and read back, and a
 * damaged block must be refused as a whole, leaving the server as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include <cstdint>
#include <limits>

#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"

namespace {

constexpr id::ID kMax = std::numeric_limits<int32_t>::max();

TEST(IDServerTest, HandsOutEachRangeInOrder)
{
    // Range 0 from initialID, range 1 the 1,900 IDs of background faces.
    TarvexRangedIDServerManager s({{0, {id::initialID, 2146483647}}, {1, {2146483648, 2146485547}}});
    for (id::ID expected = id::initialID; expected < id::initialID + 5; ++expected)
        EXPECT_EQ(s.FetchNextUniqueID(0), expected);
    EXPECT_EQ(s.GetNextUniqueID(0), id::initialID + 5);  // peeking takes nothing
    EXPECT_EQ(s.FetchNextUniqueID(0), id::initialID + 5);
    EXPECT_EQ(s.FetchNextUniqueID(1), 2146483648);
    EXPECT_EQ(s.FetchNextUniqueID(1), 2146483649);
    EXPECT_EQ(s.FindRangeOf(2146483700), 1);
    EXPECT_EQ(s.FindRangeOf(-5), -1);

    // Advancing past an ID used elsewhere (e.g. pasted objects).
    EXPECT_TRUE(s.AdvancePastID(100, 0));
    EXPECT_EQ(s.FetchNextUniqueID(0), 101);
    EXPECT_TRUE(s.AdvancePastID(50, 0));  // already past: no change
    EXPECT_EQ(s.FetchNextUniqueID(0), 102);
    // Range 7 was never reserved, so there is nothing to advance and the call says so.
    EXPECT_FALSE(s.AdvancePastID(50, 7));
}

TEST(IDServerTest, ExhaustedAndUnknownRangesFailCleanly)
{
    // Catches the failures the server reports, so that the test can check their text.
    AssertCapture capture;
    TarvexRangedIDServerManager s({{0, {kMax - 1, kMax}}});
    EXPECT_EQ(s.FetchNextUniqueID(0), kMax - 1);
    EXPECT_EQ(s.FetchNextUniqueID(0), kMax);
    // Must stand before the next fetch: handing out the last ID is no failure, asking for one more
    // is.
    EXPECT_TRUE(capture.Failures().empty());
    EXPECT_EQ(s.GetNextUniqueID(0), id::invalidID);
    EXPECT_EQ(s.FetchNextUniqueID(0), id::invalidID);  // never wraps past INT32_MAX
    EXPECT_EQ(s.FetchNextUniqueID(0), id::invalidID);
    EXPECT_TRUE(capture.Contains("ID range exhausted"));
    EXPECT_EQ(s.FetchNextUniqueID(3), id::invalidID);
    EXPECT_TRUE(capture.Contains("unknown ID range"));

    // Advancing to the last ID exhausts the range too.
    TarvexRangedIDServerManager t({{0, {10, 20}}});
    // The ID lies far beyond 10..20, yet the call succeeds: it promises that no ID up to this one
    // will be handed out, and an exhausted range keeps that.
    EXPECT_TRUE(t.AdvancePastID(kMax, 0));
    EXPECT_EQ(t.FetchNextUniqueID(0), id::invalidID);
}

TEST(IDServerTest, InvalidRangesAreRefused)
{
    AssertCapture capture;
    TarvexRangedIDServerManager s({{0, {0, 100}}, {1, {50, 200}}, {2, {300, 299}}});
    // One refused entry does not cost the others: range 0 came first and stays.
    EXPECT_TRUE(s.HasRange(0));
    EXPECT_FALSE(s.HasRange(1));  // overlaps range 0
    EXPECT_FALSE(s.HasRange(2));  // last before first
    EXPECT_TRUE(capture.Contains("valid ID range"));
    // Both ends belong to a range, so 101 is the first ID free after 0..100. Key 1 is still free
    // because its first range was refused.
    EXPECT_TRUE(s.ReserveIDRange(1, 101, 200));
    // A range may not hold the ID that means "none": it would hand it out.
    capture.Clear();
    // The pairs hold -1 inside, alone, at the upper end and at the lower end, so a check of the
    // two ends alone would miss the first.
    for (const auto& [from, to] : {std::pair{-3, 1}, std::pair{-1, -1}, std::pair{INT32_MIN, -1}, std::pair{-1, 5}}) {
        EXPECT_FALSE(s.ReserveIDRange(3, from, to)) << from << ".." << to;
        EXPECT_FALSE(s.HasRange(3));
    }
    EXPECT_TRUE(capture.Contains("valid ID range"));
    // Negative IDs are allowed as such; this range stops one short of -1.
    EXPECT_TRUE(s.ReserveIDRange(3, -100, -2));
    EXPECT_EQ(s.FetchNextUniqueID(3), -100);
    id::ID first = 0, last = 0;
    ASSERT_TRUE(s.GetIDRange(1, first, last));
    EXPECT_EQ(first, 101);
    EXPECT_EQ(last, 200);
}

TEST(IDServerTest, StateRoundTripsThroughABlock)
{
    TarvexRangedIDServerManager s({{0, {0, 1000}}, {1, {kMax - 2, kMax}}});
    for (int i = 0; i < 7; ++i)
        s.FetchNextUniqueID(0);
    for (int i = 0; i < 3; ++i)
        s.FetchNextUniqueID(1);  // range 1 is now exhausted
    io::CBlock block(L"GeometryOperations");
    // The flag gives the direction: false writes the state into the block, true reads it from
    // there.
    ASSERT_EQ(s.DoDataExchange(block, false), io::kNoError);

    TarvexRangedIDServerManager r({{5, {0, 10}}});
    ASSERT_EQ(r.DoDataExchange(block, true), io::kNoError);
    EXPECT_FALSE(r.HasRange(5));  // the stored ranges replace the old ones
    EXPECT_EQ(r.FetchNextUniqueID(0), 7);
    // Writing must not disturb the source: seven IDs, 0 to 6, were taken, so both servers go on
    // with 7.
    EXPECT_EQ(s.FetchNextUniqueID(0), 7);
    AssertCapture capture;
    // The exhausted mark has to be stored too, since kMax + 1 would not fit into a 32-bit next
    // value.
    EXPECT_EQ(r.FetchNextUniqueID(1), id::invalidID);

    io::CBlock empty(L"GeometryOperations");
    EXPECT_EQ(r.DoDataExchange(empty, true), io::kKeyNotFound);
}

TEST(IDServerTest, DamagedStateIsRefusedWithoutChange)
{
    struct Case {
        const char* what;
        int key, first, last, next;
        bool exhausted;
    } cases[] = {
        {"next past last", 0, 0, 10, 11, false},
        {"next before first", 0, 5, 10, 4, false},
        {"last before first", 0, 10, 5, 10, false},
        {"exhausted before the end", 0, 0, 10, 3, true},
        {"holds the ID that means none", 0, -3, 10, 0, false},
    };
    for (const Case& c : cases) {
        TarvexRangedIDServerManager s({{0, {0, 100}}});
        // Moves the next ID from 0 to 1, so that a server reset or partly overwritten by the
        // failed read would show.
        s.FetchNextUniqueID(0);
        io::CBlock block(L"Ops");
        io::CBlock_func& f = block.AddBlock(L"IDServer").AddFunction(L"IDRange");
        // The values carry no names, so their order is the format: key, first, last, next,
        // exhausted.
        f.AddUnnamed(c.key);
        f.AddUnnamed(c.first);
        f.AddUnnamed(c.last);
        f.AddUnnamed(c.next);
        f.AddUnnamed(c.exhausted);
        EXPECT_LT(s.DoDataExchange(block, true), 0) << c.what;
        EXPECT_EQ(s.GetNextUniqueID(0), 1) << c.what;
    }
    // Two ranges that overlap.
    TarvexRangedIDServerManager s({{0, {0, 100}}});
    io::CBlock block(L"Ops");
    io::CBlock& server = block.AddBlock(L"IDServer");
    // Each record is valid by itself; only comparing the two shows that both claim 0..50.
    for (int key : {0, 1}) {
        io::CBlock_func& f = server.AddFunction(L"IDRange");
        f.AddUnnamed(key);
        f.AddUnnamed(0);
        f.AddUnnamed(50);
        f.AddUnnamed(0);
        f.AddUnnamed(false);
    }
    EXPECT_LT(s.DoDataExchange(block, true), 0);
    EXPECT_EQ(s.GetNextUniqueID(0), 0);
}

TEST(IDServerTest, LegacyCounter)
{
    TarvexRangedIDServerManager s({{0, {0, 1000}}});
    io::CBlock block(L"GeometryOperations");
    EXPECT_EQ(s.ReadLegacyIDServer(block, 0), io::kKeyNotFound);
    block.Add(L"NextID", 42);
    EXPECT_EQ(s.ReadLegacyIDServer(block, 0), io::kNoError);
    // The old counter holds the next free ID, not the last one used, so 42 itself is handed out.
    EXPECT_EQ(s.FetchNextUniqueID(0), 42);
}

} // namespace
