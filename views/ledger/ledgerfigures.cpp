// The ledger pages' arithmetic.
#include "views/ledger/ledgerfigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ledgerfigures
{
int32_t ReligionShare(int32_t count, int32_t total)
{
    if (total <= 0 || count <= 0)
    {
        return 0;
    }
    // A count of 1 in 300 gives 0.33 + 0.5, truncated to 0 and raised to 1 by the max, so a held
    // religion never shows 0. A count of 3 in 8 gives 37.5 + 0.5 = 38.
    int32_t const share =
        static_cast<int32_t>(static_cast<float>(count) / static_cast<float>(total) * 100.0f + 0.5f);
    return std::max(share, 1);
}

int32_t CoreShare(int32_t cores, int32_t total)
{
    if (total <= 0)
    {
        return 0;
    }
    // Unlike ReligionShare there is no floor of 1: 1 core in 3 gives 33.33 + 0.5, truncated to 33.
    return static_cast<int32_t>(static_cast<float>(cores) / static_cast<float>(total) * 100.0f + 0.5f);
}

std::vector<std::pair<CString, float>> SmallestSlices(std::vector<std::pair<CString, float>> entries,
                                                      CString const& other)
{
    // The name tie-break makes the order of equal shares fixed regardless of input order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](std::pair<CString, float> const& a, std::pair<CString, float> const& b) {
                         return a.second < b.second || (a.second == b.second && a.first < b.first);
                     });
    if (entries.size() <= MAX_SLICES)
    {
        return entries;
    }
    float rest = 0.0f;
    // The summing starts at index MAX_SLICES - 1 = 7. With 10 entries, entries 0 to 6 stay and
    // entries 7 to 9, the largest three, are summed into the other slice.
    for (size_t i = MAX_SLICES - 1; i < entries.size(); ++i)
    {
        rest += entries[i].second;
    }
    entries.resize(MAX_SLICES - 1);
    entries.emplace_back(other, rest);
    return entries;
}

int32_t ManpowerMen(float manpower)
{
    float const men = manpower * 1000.0f;
    // An infinite or NaN product gives 0 rather than reaching the integer conversion.
    if (!std::isfinite(men))
    {
        return 0;
    }
    // Six significant digits, as the figure is shown elsewhere, then the whole men; past six digits the whole
    // number itself.
    char text[64];
    // 1.2345678 thousand gives "1234.57", which strtod reads and the cast truncates to 1234.
    // 1234.5678 thousand gives "1.23457e+06", so the exponent branch takes the truncated 1234567
    // instead.
    std::snprintf(text, sizeof(text), "%.6g", static_cast<double>(men));
    if (std::strchr(text, 'e') != nullptr)
    {
        double const whole = std::trunc(static_cast<double>(men));
        // Clamping keeps the double inside int32 range before the cast; out-of-range values become
        // ±2147483647.
        return static_cast<int32_t>(std::clamp(whole, -2147483647.0, 2147483647.0));
    }
    return static_cast<int32_t>(std::strtod(text, nullptr));
}

float FractionOf(float amount, float total)
{
    // Only an exact zero total is caught; any other total is divided.
    return total == 0.0f ? 0.0f : amount / total;
}

std::vector<CString> YearLabels(int32_t left, int32_t right)
{
    std::vector<CString> labels;
    for (float const f : {0.25f, 0.5f, 0.75f, 1.0f})
    {
        // For left 1500 and right 1600, the labels are 1525, 1550, 1575 and 1600; the left year
        // itself gets no label.
        labels.emplace_back(static_cast<int>(static_cast<float>(left) + static_cast<float>(right - left) * f));
    }
    return labels;
}

std::vector<CString> ValueLabels(int32_t top)
{
    // Only the top label is built from an int; the other three are built from floats. A top of 100
    // gives 100, then 75, 50 and 25.
    std::vector<CString> labels = {CString(static_cast<int>(top))};
    for (float const f : {0.75f, 0.5f, 0.25f})
    {
        labels.emplace_back(static_cast<float>(top) * f);
    }
    return labels;
}
} // namespace ledgerfigures
