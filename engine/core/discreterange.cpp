// CDiscreteRange: the number of grid values and the nearest grid value.
#include "engine/core/discreterange.h"

CDiscreteRange::CDiscreteRange(CFixedPoint const& min, CFixedPoint const& max, CFixedPoint const& step)
    : m_Min(min)
    , m_Max(max)
    , m_Step(step)
    , m_nNoOfValues(((max - min) / step).GetTruncated() + 1)
{
    // A count below one would leave no grid value to snap to.
    if (m_nNoOfValues < 1)
    {
        m_nNoOfValues = 1;
    }
}

CFixedPoint CDiscreteRange::GetClosest(CFixedPoint const& x) const
{
    CFixedPoint best = m_Min;
    CFixedPoint bestDistance = (x - m_Min).Abs();
    CFixedPoint current = m_Min;
    for (int32_t i = 0; i < m_nNoOfValues; ++i)
    {
        CFixedPoint const distance = (x - current).Abs();
        if (distance < bestDistance)
        {
            best = current;
            bestDistance = distance;
        }
        current += m_Step;
    }
    return best;
}

CFixedPoint CDiscreteRange::GetRoundError(CFixedPoint const& x) const
{
    return x % m_Step;
}
