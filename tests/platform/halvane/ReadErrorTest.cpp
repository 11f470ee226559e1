#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

#include "halvane/ReadError.h"

namespace {

struct CombineCase {
    std::vector<io::ReadError> statuses;
    io::ReadError expected;
};

io::ReadError Combine(const std::vector<io::ReadError>& statuses) {
    io::CReadError err;
    for (io::ReadError s : statuses)
        err += s;
    return err;
}

TEST(ReadErrorTest, CombinationTable) {
    const CombineCase cases[] = {
        {{}, 0},
        {{0, 0, 0}, 0},
        {{-1}, -1},          // a record relies on exactly -1
        {{0, -1, 0}, -1},
        {{2}, 2},
        {{-2}, -2},
        {{2, 2}, 4},         // absent keys alone stay positive
        {{1, -1}, -1},       // no cancelling to success
        {{-1, 1}, -1},
        {{2, -2}, -2},
        {{2, 2, -2, -2}, -4},
        {{2, -1}, -1},
        {{-1, -2}, -3},
        {{-1, -1}, -2},
        {{1, 2, 0}, 3},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.statuses));
        EXPECT_EQ(Combine(c.statuses), c.expected);
    }
}

TEST(ReadErrorTest, NegativeAnywhereMakesTheTotalNegative) {
    // Whatever the warnings add up to, one failure keeps the total negative.
    for (int warnings : {0, 1, 2, 1000}) {
        io::CReadError err;
        for (int i = 0; i < warnings; ++i)
            err += io::kKeyNotFound;
        err += io::kBadValue;
        EXPECT_LT(err.GetError(), 0) << warnings;
    }
}

TEST(ReadErrorTest, SumsSaturateInsteadOfOverflowing) {
    io::CReadError err;
    err += INT_MIN;
    err += INT_MIN;
    EXPECT_LT(err.GetError(), 0);
    io::CReadError pos;
    pos += INT_MAX;
    pos += INT_MAX;
    EXPECT_GT(pos.GetError(), 0);
}

TEST(ReadErrorTest, CombiningCombinedStatusesIsTheSameAsAddingEach) {
    io::CReadError a;
    a += 2;
    a += -1;
    io::CReadError b;
    b += 1;
    io::CReadError all = a;
    all += b;
    EXPECT_EQ(all.GetError(), Combine({2, -1, 1}));
    EXPECT_EQ((io::ReadError(1) + a).GetError(), -1);
    EXPECT_TRUE(io::CReadError().IsOk());
    EXPECT_TRUE(a.HasFailure());
    a.Reset();
    EXPECT_EQ(a.GetError(), 0);
}

} // namespace
