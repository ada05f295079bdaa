// Test support: fixed-point values written as their thousandths.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"

namespace support
{
// The value whose underlying count of thousandths is nRaw.
inline CFixedPoint Thousandths(int32_t nRaw)
{
    CFixedPoint Value;
    Value.SetUnderlyingValue(nRaw);
    return Value;
}
} // namespace support
