// CDiscreteRange: a fixed-point range with a step, the value grid of scroll bars and sliders.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"

// The grid values are min + k * step for k from 0 to GetNoOfValues() - 1; max
// itself is on the grid only when max - min is a multiple of step.
class CDiscreteRange
{
public:
    // The number of values is trunc((max - min) / step) + 1, and never below 1:
    // a zero step gives one value (the quotient by zero is -0.001), and so does
    // a range whose max lies below min or whose step is negative.
    CDiscreteRange(CFixedPoint const& min, CFixedPoint const& max, CFixedPoint const& step);

    // The grid value nearest to x; of two equally near values the lower one.
    CFixedPoint GetClosest(CFixedPoint const& x) const;
    // x % step, of x itself (the grid is anchored at zero for this, not at min).
    CFixedPoint GetRoundError(CFixedPoint const& x) const;

    CFixedPoint const& GetMin() const { return m_Min; }
    CFixedPoint const& GetMax() const { return m_Max; }
    CFixedPoint const& GetStep() const { return m_Step; }
    int32_t GetNoOfValues() const { return m_nNoOfValues; }

private:
    CFixedPoint m_Min;
    CFixedPoint m_Max;
    CFixedPoint m_Step;
    int32_t m_nNoOfValues;
};
