// Fixed-point numbers: the exact single-precision conversions and the 32-bit integer rules.
#include "engine/core/fixedpoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
// Bounds of the raw 32-bit value that the wrap-around and range cases run into.
constexpr int32_t RAW_MIN = std::numeric_limits<int32_t>::min();
constexpr int32_t RAW_MAX = std::numeric_limits<int32_t>::max();

// Sets the raw value directly, skipping the float conversion, so a case can name exact raw
// numbers.
CFixedPoint FromRaw(const int32_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}

// A float input and the raw value its conversion must give.
struct SFloatCase
{
    float input;
    int32_t raw;
};

// The single-precision roundings decide these borderline cases; a double computation would
// give 999 for 0.9995 and 1001 for 1.0005.
const SFloatCase FLOAT_CASES[] = {
    {0.1f, 100},          {0.0015f, 2},      {-0.0015f, -1},       {1.0005f, 1000},   {0.9995f, 1000},
    {-0.9995f, -999},     {-0.7f, -700},     {2.5f, 2500},         {-2.5f, -2500},    {-0.0005f, 0},
    {0.1004f, 100},       {0.0f, 0},         {-0.0f, 0},           {1.0f, 1000},      {-1.0f, -1000},
    {1234.5678f, 1234568}, {-2000000.0f, -2000000000},
};

// The table expects halves to go up: 0.0015 gives 2 but -0.0015 gives -1, and -0.0005 gives 0.
// CFixedPoint and fixed must agree on every case.
TEST(FixedPoint, FloatToRawFollowsTheSinglePrecisionRule)
{
    for (const SFloatCase& c : FLOAT_CASES)
    {
        EXPECT_EQ(CFixedPoint(c.input).GetUnderlyingValue(), c.raw) << "input " << c.input;
        EXPECT_EQ(fixed(c.input).GetUnderlyingValue(), c.raw) << "input " << c.input;
    }
}

// Anything whose scaled value does not fit in 32 signed bits, and NaN, gives RAW_MIN rather than a
// clamped value; the double constructor follows the same rule.
TEST(FixedPoint, FloatsOutsideTheRangeAndNaNGiveTheRawMinimum)
{
    const float outside[] = {
        1.0e10f,
        -1.0e10f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        // Its float is 2147483.625; times 1000 it rounds up to 2^31 in single precision.
        2147483.647f,
    };
    for (const float x : outside)
    {
        EXPECT_EQ(CFixedPoint(x).GetUnderlyingValue(), RAW_MIN) << "input " << x;
    }
    EXPECT_EQ(CFixedPoint(1.0e300).GetUnderlyingValue(), RAW_MIN);
    EXPECT_EQ(CFixedPoint(-1.0e300).GetUnderlyingValue(), RAW_MIN);
}

// The constructor's second argument, 16 here, does not change the value; an int n gives raw n ×
// 1000, matching the resolution of 1000.
TEST(FixedPoint, ConstructorFormsAgree)
{
    EXPECT_EQ(CFixedPoint(2.5f, 16), CFixedPoint(2.5f));
    EXPECT_EQ(CFixedPoint(100, 16), CFixedPoint(100));
    EXPECT_EQ(CFixedPoint(100).GetUnderlyingValue(), 100000);
    EXPECT_EQ(CFixedPoint(fixed(7)), CFixedPoint(7));
    // A double constant goes through float, so it matches the float literal.
    EXPECT_EQ(CFixedPoint(0.1).GetUnderlyingValue(), 100);
    // 0.1004 and 0.1 both give raw 100, so they compare equal once converted.
    EXPECT_EQ(CFixedPoint(0.9995), CFixedPoint(0.9995f));
    EXPECT_EQ(CFixedPoint(0.1), CFixedPoint(0.1004f));
    EXPECT_EQ(CFixedPoint().GetUnderlyingValue(), 0);
    EXPECT_EQ(CFixedPoint::GetResolution(), 1000);
    EXPECT_EQ(fixed().SetUnderlyingValue(42).GetUnderlyingValue(), 42);
}

// Get divides the raw value by 1000 as a float: RAW_MAX stands for 2147483.647, which no float
// holds, and the nearest float is 2147483.75.
TEST(FixedPoint, RawToFloatDividesInSinglePrecision)
{
    EXPECT_EQ(FromRaw(100).Get(), 0.1f);
    EXPECT_EQ(FromRaw(RAW_MAX).Get(), 2147483.75f);
    EXPECT_EQ(FromRaw(-1).Get(), -0.001f);
    EXPECT_EQ(FromRaw(2500).Get(), 2.5f);
    EXPECT_EQ(static_cast<float>(fixed(-3)), -3.0f);
}

// Truncation divides the raw value by 1000 toward zero: -1500 gives -1, -999 gives 0, and RAW_MIN,
// -2147483.648, gives -2147483.
TEST(FixedPoint, TruncationGoesTowardZero)
{
    const struct
    {
        int32_t raw;
        int truncated;
    } cases[] = {{1999, 1}, {-1500, -1}, {-999, 0}, {-1000, -1}, {RAW_MAX, 2147483}, {RAW_MIN, -2147483}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(FromRaw(c.raw).GetTruncated(), c.truncated) << "raw " << c.raw;
        // The int conversion of fixed must truncate the same way as GetTruncated.
        EXPECT_EQ(static_cast<int>(fixed().SetUnderlyingValue(c.raw)), c.truncated) << "raw " << c.raw;
    }
}

TEST(FixedPoint, IntegerArithmeticWrapsAround)
{
    // Adding raw 1 to RAW_MAX lands on RAW_MIN, and subtracting raw 1 from RAW_MIN lands on
    // RAW_MAX.
    EXPECT_EQ((FromRaw(RAW_MAX) + CFixedPoint(0.001f)).GetUnderlyingValue(), RAW_MIN);
    EXPECT_EQ((FromRaw(RAW_MIN) - FromRaw(1)).GetUnderlyingValue(), RAW_MAX);
    // 3,000,000 × 1000 does not fit: the low 32 bits remain.
    EXPECT_EQ(CFixedPoint(3000000).GetUnderlyingValue(), static_cast<int32_t>(3000000000u));
    // The int 1 becomes raw 1000 before 250 is subtracted, leaving 750.
    EXPECT_EQ((1 - fixed(0.25f)).GetUnderlyingValue(), 750);
    EXPECT_EQ(fixed(2).add(fixed(3)), fixed(5));
    EXPECT_EQ(fixed(2).subtract(fixed(3)), fixed(-1));
}

TEST(FixedPoint, NegationAndAbsoluteValue)
{
    // Negating RAW_MIN gives RAW_MIN again, since 2^31 has no positive 32-bit form; Abs keeps it
    // for the same reason.
    EXPECT_EQ((-FromRaw(RAW_MIN)).GetUnderlyingValue(), RAW_MIN);
    EXPECT_EQ(FromRaw(RAW_MIN).Abs().GetUnderlyingValue(), RAW_MIN);
    EXPECT_EQ(FromRaw(-1500).Abs().GetUnderlyingValue(), 1500);
    EXPECT_EQ(FromRaw(1500).Abs().GetUnderlyingValue(), 1500);
    EXPECT_EQ((-FromRaw(1500)).GetUnderlyingValue(), -1500);
    EXPECT_EQ(fixed(-4).absx(), fixed(4));
}

struct SBinaryCase
{
    int32_t a;
    int32_t b;
    int32_t result;
};

// The raw product is a × b / 1000, taken exactly and cut toward zero: 1500 × 1500 = 2,250,000
// gives 2250, and ±1 × 999 gives 0 either way. Operator, compound form and fixed's multiply must
// agree.
TEST(FixedPoint, ProductTruncatesTheExactProductAndKeepsTheLow32Bits)
{
    const SBinaryCase cases[] = {
        {1, 999, 0},
        {-1, 999, 0},
        {1500, 1500, 2250},
        {-1500, 1500, -2250},
        {-2500, -2500, 6250},
        // 2,000,000 × 2 = 4,000,000: raw 4e9 wraps.
        {2000000000, 2000, static_cast<int32_t>(4000000000u)},
    };
    for (const SBinaryCase& c : cases)
    {
        EXPECT_EQ((FromRaw(c.a) * FromRaw(c.b)).GetUnderlyingValue(), c.result) << c.a << " * " << c.b;
        CFixedPoint compound = FromRaw(c.a);
        compound *= FromRaw(c.b);
        EXPECT_EQ(compound.GetUnderlyingValue(), c.result) << c.a << " *= " << c.b;
        EXPECT_EQ(fixed().SetUnderlyingValue(c.a).multiply(fixed().SetUnderlyingValue(c.b)).GetUnderlyingValue(),
                  c.result);
    }
}

TEST(FixedPoint, ProductWithAFloatConvertsTheFloatFirst)
{
    // 0.9995 becomes raw 1000 before multiplying, so the product is the value itself.
    EXPECT_EQ((CFixedPoint(7) * 0.9995f), CFixedPoint(7));
    // 0.25 becomes raw 250, and 4000 × 250 / 1000 = 1000.
    EXPECT_EQ((CFixedPoint(4) * 0.25f).GetUnderlyingValue(), 1000);
    EXPECT_EQ((fixed(4) * 0.25f).GetUnderlyingValue(), 1000);
}

TEST(FixedPoint, ProductWithAnIntIsExact)
{
    // Through a float, 1,234,567 × 1000 would round to 1,234,567,040.
    EXPECT_EQ((CFixedPoint(1) * 1234567).GetUnderlyingValue(), 1234567000);
    EXPECT_EQ((fixed(1) * 1234567).GetUnderlyingValue(), 1234567000);
    // 0.5 is raw 500, and times the int 3 gives 1500 with no scaling of the 3.
    EXPECT_EQ((CFixedPoint(0.5f) * 3).GetUnderlyingValue(), 1500);
}

// The raw quotient is a × 1000 / b, cut toward zero: 1000 × 1000 / 3000 = 333, 2000 × 1000 / 3 =
// 666,666, and 7000 / -2000 = -3.5 gives -3. RAW_MIN / -1000 gives 2^31, which wraps to RAW_MIN.
TEST(FixedPoint, Quotient)
{
    const SBinaryCase cases[] = {
        {1000, 3000, 333},
        {-1000, 3000, -333},
        {2000, 3, 666666},
        {-3000000, 2000, -1500000},
        {3000000, 2000, 1500000},
        {7, -2000, -3},
        // 2147483.647 / 0.001: 2,147,483,647,000 keeps its low 32 bits.
        {RAW_MAX, 1, -1000},
        {RAW_MIN, -1000, RAW_MIN},
        // A zero divisor gives -0.001, also for 0 / 0.
        {1000, 0, -1},
        {0, 0, -1},
        {RAW_MIN, 0, -1},
    };
    for (const SBinaryCase& c : cases)
    {
        EXPECT_EQ((FromRaw(c.a) / FromRaw(c.b)).GetUnderlyingValue(), c.result) << c.a << " / " << c.b;
        CFixedPoint compound = FromRaw(c.a);
        compound /= FromRaw(c.b);
        EXPECT_EQ(compound.GetUnderlyingValue(), c.result) << c.a << " /= " << c.b;
        // fixed's /= must follow the same rule as CFixedPoint's division, zero divisor included.
        fixed raw;
        raw.SetUnderlyingValue(c.a);
        raw /= fixed().SetUnderlyingValue(c.b);
        EXPECT_EQ(raw.GetUnderlyingValue(), c.result) << c.a << " fixed /= " << c.b;
    }
}

// The remainder keeps the dividend's sign and ignores the divisor's: 5500 % -2000 is 1500 and
// -5500 % 2000 is -1500.
TEST(FixedPoint, RemainderFollowsTheDividendsSign)
{
    const SBinaryCase cases[] = {
        {5500, 2000, 1500},
        {-5500, 2000, -1500},
        {700, 250, 200},
        {5500, -2000, 1500},
        {4000, 2000, 0},
        // Would trap as a 32-bit division.
        {RAW_MIN, -1, 0},
        // No step, nothing left over.
        {5500, 0, 0},
    };
    for (const SBinaryCase& c : cases)
    {
        EXPECT_EQ((FromRaw(c.a) % FromRaw(c.b)).GetUnderlyingValue(), c.result) << c.a << " % " << c.b;
    }
}

// Each compound operator stores and returns the result: 1 + 2 = 3, 3 - 0.5 = 2.5, 2.5 × 2 = 5, 5 /
// 4 = 1.25.
TEST(FixedPoint, CompoundOperatorsStoreAndReturnTheResult)
{
    CFixedPoint value(1);
    EXPECT_EQ((value += CFixedPoint(2)), CFixedPoint(3));
    EXPECT_EQ((value -= CFixedPoint(0.5f)), CFixedPoint(2.5f));
    EXPECT_EQ((value *= CFixedPoint(2)), CFixedPoint(5));
    EXPECT_EQ((value /= CFixedPoint(4)), CFixedPoint(1.25f));
    EXPECT_EQ(value, CFixedPoint(1.25f));

    // fixed takes the same kinds of step: (1 + 2 - 1) × 3 = 6.
    fixed raw(1);
    raw += fixed(2);
    raw -= fixed(1);
    raw *= fixed(3);
    EXPECT_EQ(raw, fixed(6));
}

// Ordering compares the signed raw values, so raw -1 sits below raw 1 and RAW_MIN below RAW_MAX;
// comparison with a plain int also compiles and holds.
TEST(FixedPoint, ComparisonUsesTheSignedRawValues)
{
    const CFixedPoint small = FromRaw(-1);
    const CFixedPoint large = FromRaw(1);
    EXPECT_TRUE(small < large);
    EXPECT_TRUE(small <= large);
    EXPECT_TRUE(large > small);
    EXPECT_TRUE(large >= small);
    EXPECT_TRUE(small != large);
    EXPECT_FALSE(small == large);
    EXPECT_TRUE(large <= large);
    EXPECT_TRUE(large >= large);
    EXPECT_FALSE(large < large);
    EXPECT_TRUE(FromRaw(RAW_MIN) < FromRaw(RAW_MAX));
    EXPECT_TRUE(CFixedPoint(0.5f) < 1);
    EXPECT_TRUE(fixed(-1) < fixed(0));
}
} // namespace
