// Rounding and truncation of the opponents' float figures to integers: defined for every input.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace airounding
{
// Saturates at the int32_t range; NaN gives 0.
inline int32_t SaturateToInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// Towards zero.
inline int32_t Truncate(double value)
{
    return SaturateToInt(std::trunc(value));
}

// To the nearest integer, a half to the even neighbour.
inline int32_t RoundHalfEven(double value)
{
    if (std::isnan(value) || std::isinf(value))
    {
        return SaturateToInt(value);
    }
    double const lower = std::floor(value);
    double const fraction = value - lower;
    double rounded = lower;
    if (fraction > 0.5)
    {
        rounded = lower + 1.0;
    }
    else if (fraction == 0.5)
    {
        rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    return SaturateToInt(rounded);
}
} // namespace airounding
