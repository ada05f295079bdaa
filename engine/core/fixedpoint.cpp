// The float conversions of the fixed-point number: the only floating point in its arithmetic.
#include "engine/core/fixedpoint.h"

#include <cmath>
#include <limits>

namespace
{
// Every step below is a single-precision operation on purpose: the roundings of the sum and
// of the product decide borderline cases, and every machine must round them alike.
constexpr float HALF_THOUSANDTH = 0.0005f;
constexpr float THOUSAND = 1000.0f;
// 2^31 as a float; every float below it fits in int32_t once floored.
constexpr float TWO_POW_31 = 2147483648.0f;

int32_t RawFromFloat(const float x)
{
    volatile float shifted = x + HALF_THOUSANDTH;
    volatile float scaled = shifted * THOUSAND;
    const float floored = std::floor(static_cast<float>(scaled));
    if (!(floored >= -TWO_POW_31 && floored < TWO_POW_31))
    {
        // NaN and values beyond the range land on the raw minimum, as the 32-bit
        // conversion of the original did.
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(floored);
}

// Narrowing a double beyond the float range is undefined; saturate it to an infinity, which
// then takes the out-of-range path of the float rule.
float NarrowToFloat(const double x)
{
    if (x > static_cast<double>(std::numeric_limits<float>::max()))
    {
        return std::numeric_limits<float>::infinity();
    }
    if (x < -static_cast<double>(std::numeric_limits<float>::max()))
    {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(x);
}
} // namespace

fixed::fixed(const float x) : m_Value(RawFromFloat(x))
{
}

fixed::fixed(const double x) : m_Value(RawFromFloat(NarrowToFloat(x)))
{
}

fixed::operator float() const
{
    volatile float value = static_cast<float>(m_Value);
    return static_cast<float>(value) / THOUSAND;
}
