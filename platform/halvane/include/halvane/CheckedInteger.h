#pragma once
// io::CheckedInteger: the one conversion of a number read from stored text,
// a script or a parameter into an integer type. It answers the integer only
// when the number is one of the target type: a real must be finite, hold a
// whole number exactly and lie in the type's range; an integer must lie in
// the type's range. Anything else answers nothing, so a damaged number never
// reaches a cast whose result is undefined or wrapped. A caller that wants a
// real's whole part says so by passing std::trunc(value).
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <utility>

namespace io {

template <std::integral To, std::floating_point From>
std::optional<To> CheckedInteger(From value)
{
    // The bounds as reals: the type's minimum is a power of two (exact), and
    // the first real above its maximum is the maximum plus one.
    constexpr From lowest = static_cast<From>(std::numeric_limits<To>::min());
    constexpr From beyond = (static_cast<From>(std::numeric_limits<To>::max() / 2) + From(1)) * From(2);
    if (!std::isfinite(value) || value < lowest || value >= beyond || std::trunc(value) != value)
        return std::nullopt;
    return static_cast<To>(value);
}

template <std::integral To, std::integral From>
std::optional<To> CheckedInteger(From value)
{
    if (!std::in_range<To>(value))
        return std::nullopt;
    return static_cast<To>(value);
}

} // namespace io
