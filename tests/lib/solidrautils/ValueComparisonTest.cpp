// The module's comparison of real numbers within relative and absolute tolerances.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "solidrautils/ValueComparison.h"

TEST(AreValuesEqualRelativeTest, ToleranceCases)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double a, b, relative, absolute;
        bool equal;
    };
    const Case cases[] = {
        {1.0, 1.0, 0, 0, true},
        {1.0, 1.0 + 1e-15, 0, 0, false},          // no tolerance: exact only
        {1e6, 1e6 + 0.5, 1e-6, 0, true},          // relative to the larger magnitude
        {1e6, 1e6 + 2.0, 1e-6, 0, false},
        {-1e6, -1e6 - 0.5, 1e-6, 0, true},        // magnitudes, whatever the sign
        {1e-20, -1e-20, 1e-14, 0, false},         // opposite tiny values differ relatively ...
        {1e-20, -1e-20, 1e-14, 1e-12, true},      // ... and are both zero within the absolute tolerance
        {0.5, 0.5 + 1e-9, 0, 1e-8, true},         // difference within the absolute tolerance
        {0.5, 0.6, 0, 1e-8, false},
        {0.0, 1e-300, 1e-11, 0, false},           // zero against a tiny value, no absolute tolerance
        {inf, inf, 1e-6, 1e-6, true},             // not finite: identical only
        {inf, -inf, 1e-6, 1e-6, false},
        {inf, 1e308, 1.0, 1e308, false},
        {nan, nan, 1e-6, 1e-6, false},
        {nan, 1.0, 1.0, 1e300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " rel " << c.relative << " abs " << c.absolute);
        EXPECT_EQ(AreValuesEqualRelative(c.a, c.b, c.relative, c.absolute), c.equal);
        EXPECT_EQ(AreValuesEqualRelative(c.b, c.a, c.relative, c.absolute), c.equal); // symmetric
    }
}
