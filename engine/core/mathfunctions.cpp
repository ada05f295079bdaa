// CMath's tables and integer square root, Pow2Ceiling and fround.
#include "engine/core/mathfunctions.h"

#include <cmath>

namespace
{
double const PI = 3.14159265358979323846;
}

float CMath::_SinTable[CMath::NO_OF_SINES] = {};
float CMath::_ArcSinTable[CMath::NO_OF_ARCSINES] = {};

void CMath::Init()
{
    for (int32_t degree = 0; degree < NO_OF_SINES; ++degree)
    {
        // Degrees go to radians here; entries 360 to 449 repeat the sines of 0 to 89, so entry 390
        // holds sin 30 = 0.5.
        _SinTable[degree] = static_cast<float>(std::sin(degree * PI / 180.0));
    }
    for (int32_t i = 0; i < NO_OF_ARCSINES; ++i)
    {
        // Entry i holds the arcsine of -1 + 2i / 1023, so entry 0 sits at -1 and entry 1023 at 1.
        double const x = -1.0 + 2.0 * i / (NO_OF_ARCSINES - 1);
        _ArcSinTable[i] = static_cast<float>(std::asin(x));
    }
}

int CMath::sqrti(int n)
{
    if (n <= 1)
    {
        return n;
    }
    // Newton's step from n / 2 falls monotonically onto the root; the sum
    // r + n / r stays below 2^31 for every int n.
    int r = n / 2;
    // For n = 10: r starts at 5, t = 3 replaces it, then the next t is 3, not below r, so 3 is
    // returned.
    for (int t = (r + n / r) / 2; t < r; t = (r + n / r) / 2)
    {
        r = t;
    }
    return r;
}

float CMath::Sin(int degrees)
{
    // The sign of % follows the dividend, so -30 stays -30 and becomes 330 after adding 360.
    int const index = ((degrees % 360) + 360) % 360;
    return _SinTable[index];
}

float CMath::Cos(int degrees)
{
    int const index = ((degrees % 360) + 360) % 360;
    return _SinTable[index + 90];
}

float CMath::ArcSin(float x)
{
    if (!(x >= -1.0f))
    {
        x = -1.0f; // also a NaN
    }
    if (x > 1.0f)
    {
        x = 1.0f;
    }
    // Reverses the spacing used in Init and rounds to the nearest entry: x = 1 gives floor(1023.5)
    // = 1023.
    int const index = static_cast<int>(std::floor((x + 1.0f) * 0.5f * (NO_OF_ARCSINES - 1) + 0.5f));
    return _ArcSinTable[index];
}

float const* CMath::GetSinTable()
{
    return _SinTable;
}

float const* CMath::GetArcSinTable()
{
    return _ArcSinTable;
}

uint32_t Pow2Ceiling(uint32_t n)
{
    uint32_t p = 1;
    while (p != 0 && p < n)
    {
        p *= 2;
    }
    return p;
}

double fround(double x, int digits)
{
    double const scale = std::pow(10.0, digits);
    return std::floor(x * scale + 0.5) / scale;
}
