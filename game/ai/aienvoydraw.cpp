// The envoy ministers' draws: generator, bounded weights, 64-bit weighted choices.
#include "game/ai/aienvoydraw.h"

#include <cmath>

#include "game/ai/airandom.h"
#include "game/world/gamestate.h"

namespace aienvoydraw
{
CAIRandom& Random()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr)
    {
        return pGame->AccessAIRandom();
    }
    // The spare generator is a function-local static, so one instance persists across every call
    // made while no game runs.
    static CAIRandom spare;
    return spare;
}

int32_t Draw(int32_t range)
{
    return Random().Draw(range);
}

int32_t BoundedWeight(double worth)
{
    if (std::isnan(worth) || worth <= 0.0)
    {
        return 0;
    }
    if (worth >= static_cast<double>(MAX_WEIGHT))
    {
        return MAX_WEIGHT;
    }
    return static_cast<int32_t>(worth);
}

int64_t DrawBelow(int64_t total)
{
    if (total <= 0)
    {
        return 0;
    }
    if (total <= static_cast<int64_t>(CAIRandom::MAX_VALUE))
    {
        // A total that fits one draw uses a single draw modulo the total.
        return Random().Draw(static_cast<int32_t>(total));
    }
    // Two 31-bit draws make 62 bits, enough for any total of bounded weights.
    uint64_t const high = static_cast<uint64_t>(Random().Next());
    uint64_t const low = static_cast<uint64_t>(Random().Next());
    // The high draw is shifted 31 bits so it does not overlap the low one, and the 62-bit value is
    // reduced modulo the total.
    return static_cast<int64_t>(((high << 31) | low) % static_cast<uint64_t>(total));
}

CProvince* Pick(std::vector<SWeightedProvince> const& candidates, int64_t value)
{
    // With a value below the total and every weight positive, some candidate is always reached.
    // Example: weights {3, 5} and value 4: 4 - 3 = 1, then 1 - 5 = -4, so the second candidate is
    // picked.
    for (SWeightedProvince const& candidate : candidates)
    {
        value -= candidate.m_nWeight;
        if (value < 0)
        {
            return candidate.m_pProvince;
        }
    }
    return nullptr;
}
} // namespace aienvoydraw
