// The ledger pages' arithmetic, apart from the game state: shares of pies, the manpower and percentage cells, the
// graph labels and the trade goods slices.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/text.h"

namespace ledgerfigures
{
// A religion held in count of total provinces: the share rounded half up, at least 1; 0 for no province at all.
int32_t ReligionShare(int32_t count, int32_t total);
// The core provinces' share of all, rounded half up; 0 for no province at all.
int32_t CoreShare(int32_t cores, int32_t total);
// The most slices a pie shows.
constexpr size_t MAX_SLICES = 8;
// Entries (name, share) sorted by share, smallest first (equal shares by name): all of them when they are at most
// MAX_SLICES, else the seven smallest and one more named other holding the sum of the rest.
std::vector<std::pair<CString, float>> SmallestSlices(std::vector<std::pair<CString, float>> entries,
                                                      CString const& other);
// Manpower in thousands as whole men: 0.5 is 500, and a million or more is written out, never in exponent form.
int32_t ManpowerMen(float manpower);
// The fraction of the total, 0 when the total is 0.
float FractionOf(float amount, float total);
// The year labels of a graph from left to right: a quarter, a half, three quarters and the whole of the span.
std::vector<CString> YearLabels(int32_t left, int32_t right);
// The value labels of a graph from the top: the top, then three quarters, a half and a quarter of it.
std::vector<CString> ValueLabels(int32_t top);
} // namespace ledgerfigures
