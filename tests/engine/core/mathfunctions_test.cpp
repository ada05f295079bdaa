// Small maths: integer square root, power-of-two ceiling, rounding, the sine tables, rectangles and discrete ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/discreterange.h"
#include "engine/core/mathfunctions.h"
#include "engine/core/rect.h"

// The expected root is the floor of the true root; a negative input comes back unchanged, and
// 46340 squared is 2147395600, so one below that gives 46339.
TEST(MathFunctions, IntegerSquareRoot)
{
    struct SCase
    {
        int n;
        int root;
    };
    SCase const cases[] = {{0, 0},   {1, 1},   {2, 1},    {3, 1},          {4, 2},    {15, 3},
                           {16, 4},  {17, 4},  {99, 9},   {100, 10},       {-5, -5},  {2147483647, 46340},
                           {2147395600, 46340}, {2147395599, 46339}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.root, CMath::sqrti(c.n)) << c.n;
    }
}

// Zero gives 1, and any input above 0x80000000 gives 0, since no larger power of two fits in 32
// bits.
TEST(MathFunctions, PowerOfTwoCeiling)
{
    struct SCase
    {
        uint32_t n;
        uint32_t ceiling;
    };
    SCase const cases[] = {{0, 1},           {1, 1},           {2, 2},
                           {3, 4},           {4, 4},           {5, 8},
                           {1025, 2048},     {0x80000000u, 0x80000000u},
                           {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.ceiling, Pow2Ceiling(c.n)) << c.n;
    }
}

TEST(MathFunctions, RoundingToDecimals)
{
    // A half goes up toward positive infinity, not away from zero: 2.5 gives 3 and -2.5 gives -2.
    EXPECT_EQ(3.0, fround(2.5, 0));
    EXPECT_EQ(-2.0, fround(-2.5, 0));
    EXPECT_DOUBLE_EQ(1.23, fround(1.23456, 2));
    EXPECT_DOUBLE_EQ(1.24, fround(1.235001, 2));
    // A negative count of decimals rounds to the left of the point: 1234 to the nearest hundred is
    // 1200.
    EXPECT_DOUBLE_EQ(1200.0, fround(1234.0, -2));
}

TEST(MathFunctions, SineTablesAreFilledByInit)
{
    // Init must run before the tables are read; the sine table holds one entry per degree and
    // reaches at least to index 449, past a full turn.
    CMath::Init();
    float const* sines = CMath::GetSinTable();
    EXPECT_FLOAT_EQ(0.0f, sines[0]);
    EXPECT_FLOAT_EQ(0.5f, sines[30]);
    EXPECT_FLOAT_EQ(1.0f, sines[90]);
    EXPECT_NEAR(-1.0f, sines[270], 1e-7f);
    EXPECT_NEAR(std::sin(449.0 * 3.14159265358979323846 / 180.0), sines[449], 1e-7);
    // Angles are in whole degrees and wrap: Cos(-30) is sin 60, Sin(390) is sin 30, and Sin(-30)
    // is the entry at 330.
    EXPECT_FLOAT_EQ(sines[60], CMath::Cos(-30));
    EXPECT_FLOAT_EQ(sines[30], CMath::Sin(390));
    EXPECT_FLOAT_EQ(sines[330], CMath::Sin(-30));

    float const* arcsines = CMath::GetArcSinTable();
    EXPECT_FLOAT_EQ(static_cast<float>(-3.14159265358979323846 / 2), arcsines[0]);
    EXPECT_FLOAT_EQ(static_cast<float>(3.14159265358979323846 / 2), arcsines[CMath::NO_OF_ARCSINES - 1]);
    // ArcSin clamps its input to the table's ends, and NaN falls to the first entry; its result
    // near 0 is only as exact as the table's spacing.
    EXPECT_FLOAT_EQ(arcsines[CMath::NO_OF_ARCSINES - 1], CMath::ArcSin(5.0f)); // clamped, not out of the table
    EXPECT_FLOAT_EQ(arcsines[0], CMath::ArcSin(NAN));
    EXPECT_NEAR(0.0f, CMath::ArcSin(0.0f), 2e-3f);
}

TEST(Rect, EdgesAndIntersection)
{
    // The arguments are x, y, width and height; SetLeft and SetTop move one edge and keep the
    // opposite one, so moving the left from 5 to 2 makes the width 13 and keeps the right at 15.
    CRect<int> rect(5, 0, 10, 10);
    rect.SetLeft(2);
    EXPECT_EQ(CRect<int>(2, 0, 13, 10), rect);
    EXPECT_EQ(15, rect.GetRight());
    rect.SetTop(-4);
    EXPECT_EQ(CRect<int>(2, -4, 13, 14), rect);
    // SetRight and SetBottom change the size: right 20 from left 2 gives width 18, bottom 6 from
    // top -4 gives height 10.
    rect.SetRight(20);
    rect.SetBottom(6);
    EXPECT_EQ(CRect<int>(2, -4, 18, 10), rect);
    EXPECT_EQ(CRect<int>(0, 0, 0, 0), CRect<int>());

    CRect<int> const square(0, 0, 10, 10);
    // Edges count as inside, so rectangles that only touch, even at a corner, intersect.
    EXPECT_TRUE(square.Intersect(CRect<int>(10, 0, 5, 5)));  // touching
    EXPECT_FALSE(square.Intersect(CRect<int>(11, 0, 5, 5)));
    EXPECT_TRUE(square.Intersect(CRect<int>(-5, 10, 5, 5))); // touching at a corner
    EXPECT_FALSE(square.Intersect(CRect<int>(0, -6, 5, 5)));

    CRect<float> const floats(0.5f, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(2.5f, floats.GetRight());
    EXPECT_FLOAT_EQ(4.0f, floats.GetBottom());
}

namespace
{
// Builds a fixed point from its underlying value, to place inputs exactly between grid points.
CFixedPoint Raw(int32_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}
} // namespace

TEST(DiscreteRange, GridOfZeroToTenByThree)
{
    // From 0 to 10 in steps of 3 the grid is 0, 3, 6, 9, so 4 values; inputs past either end go to
    // the nearest end value.
    CDiscreteRange const range(0, 10, 3);
    EXPECT_EQ(4, range.GetNoOfValues());
    struct SCase
    {
        CFixedPoint x;
        CFixedPoint closest;
    };
    // Raw 4500 and 4501 are expected on either side of the boundary between 3 and 6, the first
    // going down to 3.
    SCase const cases[] = {{10, 9}, {Raw(4500), 3}, {-5, 0}, {Raw(4501), 6}, {100, 9}, {6, 6}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.closest, range.GetClosest(c.x)) << c.x.GetUnderlyingValue();
    }
    EXPECT_EQ(CFixedPoint(1), range.GetRoundError(10));
}

TEST(DiscreteRange, RoundErrorIsOfTheValueNotOfItsDistanceFromMin)
{
    // The grid is 1, 4, 7, 10, yet the expected round error for 4 is 1, as the test's name states;
    // an input of raw 500, below the minimum, goes to 1.
    CDiscreteRange const range(1, 10, 3);
    EXPECT_EQ(CFixedPoint(1), range.GetRoundError(4));
    EXPECT_EQ(CFixedPoint(1), range.GetClosest(Raw(500)));
}

TEST(DiscreteRange, DegenerateRangesHoldOneValue)
{
    // A zero step, a maximum below the minimum and a negative step each leave one value, the
    // minimum.
    CDiscreteRange const zeroStep(2, 10, 0);
    EXPECT_EQ(1, zeroStep.GetNoOfValues());
    EXPECT_EQ(CFixedPoint(2), zeroStep.GetClosest(7));

    CDiscreteRange const backwards(10, 0, 3);
    EXPECT_EQ(1, backwards.GetNoOfValues());
    EXPECT_EQ(CFixedPoint(10), backwards.GetClosest(0));

    CDiscreteRange const negativeStep(0, 10, -1);
    EXPECT_EQ(1, negativeStep.GetNoOfValues());
    EXPECT_EQ(CFixedPoint(0), negativeStep.GetClosest(5));

    // Assignment copies the minimum and the number of values.
    CDiscreteRange copy = backwards;
    copy = zeroStep;
    EXPECT_EQ(zeroStep.GetMin(), copy.GetMin());
    EXPECT_EQ(zeroStep.GetNoOfValues(), copy.GetNoOfValues());
}
