#pragma once
// The module's comparison of two real numbers within tolerances.

// True when a and b are equal within the tolerances: both lie within the
// absolute tolerance of zero, or |a - b| is within the absolute tolerance,
// or (for a non-zero relative tolerance) within the relative tolerance times
// the larger of |a| and |b|. A value that is not finite (infinite or NaN)
// equals only an identical value: an infinity itself, NaN nothing.
bool AreValuesEqualRelative(double a, double b, double relativeTolerance, double absoluteTolerance);
