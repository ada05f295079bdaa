// CMath (integer square root, the sine and arcsine tables) and the free scalar helpers Pow2Ceiling and fround.
#pragma once

#include <cstdint>

class CMath
{
public:
    // One entry per whole degree; the 90 entries past 359 let a cosine be read
    // as the sine 90 degrees on without wrapping.
    static constexpr int32_t NO_OF_SINES = 450;
    // Evenly spaced over -1..1, both ends included.
    static constexpr int32_t NO_OF_ARCSINES = 1024;

    // Fills the sine and arcsine tables; called once at program start.
    static void Init();

    // n itself for n <= 1 (negative values too), else the largest r with r * r <= n.
    static int sqrti(int n);

    // The sine of a whole number of degrees from the table; any degree is
    // taken modulo 360 first, so no index leaves the table.
    static float Sin(int degrees);
    static float Cos(int degrees);
    // The arcsine (radians) of the table entry nearest to x; x is clamped to -1..1.
    static float ArcSin(float x);

    // The tables themselves, for readers that index them directly (entries
    // 0 to NO_OF_SINES - 1 and 0 to NO_OF_ARCSINES - 1). Zero until Init.
    static float const* GetSinTable();
    static float const* GetArcSinTable();

private:
    static float _SinTable[NO_OF_SINES];
    static float _ArcSinTable[NO_OF_ARCSINES];
};

// The smallest power of two that is not below n: 1 for 0 and 1, 4 for 3 and 4.
// Above 2^31 no 32-bit power of two is large enough, and the result is 0 (the
// doubling wraps to 0), which no caller can mistake for a size.
uint32_t Pow2Ceiling(uint32_t n);

// x rounded to the given number of decimals, halves upward:
// floor(x * 10^digits + 0.5) / 10^digits in double precision.
double fround(double x, int digits);
