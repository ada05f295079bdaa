// The draws of the envoy ministers: the opponents' one generator, bounded candidate weights and weighted choices over
// 64-bit totals.
#pragma once

#include <cstdint>
#include <vector>

class CAIRandom;
class CProvince;

namespace aienvoydraw
{
// No candidate weighs more: a worth that is huge, infinite or not a number still gives a defined weight, and a
// total over every province of a map stays far inside 64 bits.
constexpr int32_t MAX_WEIGHT = 1000000000;

// A province and its weight in a draw.
struct SWeightedProvince
{
    CProvince* m_pProvince = nullptr; // not owned
    int32_t m_nWeight = 0;
};

// The running game's opponents' generator; a spare one of its own when no game runs.
CAIRandom& Random();
// Random().Next() % range; 0 without drawing for a range of 0 or less.
int32_t Draw(int32_t range);
// A worth truncated towards zero into 0 .. MAX_WEIGHT; not a number gives 0.
int32_t BoundedWeight(double worth);
// A value in 0 .. total - 1 (one draw while the total fits a draw, two above); 0 without drawing for a total of 0
// or less.
int64_t DrawBelow(int64_t total);
// The candidate a value below the total picks: walking in order, the value goes down by each weight and the first
// candidate that makes it negative is chosen. Null when none does.
CProvince* Pick(std::vector<SWeightedProvince> const& candidates, int64_t value);
} // namespace aienvoydraw
