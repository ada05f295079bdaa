// The opponents' rounding and truncation of float figures: halves to the even neighbour, undefined and huge values
// kept in range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/ai/airounding.h"

// Each case pairs a value with its expected round-half-even and truncated results. For example,
// 1.5 rounds up to 2 but 2.5 rounds down to 2, and -2.7 rounds to -3 but truncates toward zero to
// -2.
TEST(ai_rounding, HalvesGoToTheEvenNeighbourAndEveryInputIsDefined)
{
    struct SCase
    {
        double m_fValue;
        int32_t m_nRounded;
        int32_t m_nTruncated;
    };
    double const infinity = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    int32_t const most = std::numeric_limits<int32_t>::max();
    int32_t const least = std::numeric_limits<int32_t>::min();
    // NaN gives 0 from both functions. Infinities and magnitudes past the int32 range, such as
    // 1e12, must saturate to the int32 limits rather than overflow.
    for (SCase const& test : { SCase{ 0.5, 0, 0 }, SCase{ 1.5, 2, 1 }, SCase{ 2.5, 2, 2 }, SCase{ -0.5, 0, 0 },
                               SCase{ -1.5, -2, -1 }, SCase{ -2.5, -2, -2 }, SCase{ 2.4999, 2, 2 },
                               SCase{ 2.5001, 3, 2 }, SCase{ -2.7, -3, -2 }, SCase{ 0.0, 0, 0 },
                               SCase{ nan, 0, 0 }, SCase{ infinity, most, most }, SCase{ -infinity, least, least },
                               SCase{ 1e12, most, most }, SCase{ -1e12, least, least } })
    {
        // The streamed value names the failing case in the gtest message.
        EXPECT_EQ(test.m_nRounded, airounding::RoundHalfEven(test.m_fValue)) << test.m_fValue;
        EXPECT_EQ(test.m_nTruncated, airounding::Truncate(test.m_fValue)) << test.m_fValue;
    }
}
