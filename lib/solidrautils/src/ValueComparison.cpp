/*
 * Tries the absolute tolerance first, then the relative one.
 */
#include "solidrautils/ValueComparison.h"

#include <algorithm>
#include <cmath>

bool AreValuesEqualRelative(double a, double b, double relativeTolerance, double absoluteTolerance)
{
    // Otherwise 1 would equal infinity, whose scaled tolerance is infinite too.
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    if (std::fabs(a) <= absoluteTolerance && std::fabs(b) <= absoluteTolerance)
        return true;
    const double difference = std::fabs(a - b);
    if (difference <= absoluteTolerance)
        return true;
    // With 0.01, 100 matches 101: 1 <= 1.01.
    return relativeTolerance != 0.0 && difference <= relativeTolerance * std::max(std::fabs(a), std::fabs(b));
}
