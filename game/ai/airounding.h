// Float-to-integer conversions of the computer opponents: defined for every input, NaN giving 0 and values beyond
// the 32-bit range the nearest bound.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace airounding
{
// The value's integer part (towards zero).
inline int32_t Truncate(double value)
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

// The nearest integer; a half goes to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2).
inline int32_t RoundHalfEven(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    double const down = std::floor(value);
    double const rest = value - down;
    double rounded = down;
    if (rest > 0.5)
    {
        rounded = down + 1.0;
    }
    else if (rest == 0.5)
    {
        rounded = std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
    }
    return Truncate(rounded);
}
} // namespace airounding
