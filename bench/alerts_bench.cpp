// The alert bar: one full recomputation of every alert for the largest country of the map generator's large world.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/country/country.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/render/graphicsset.h"
#include "sampleworld.h"
#include "views/messages/alertmanager.h"

namespace
{
void BM_AlertRecomputationLargestCountry(benchmark::State& state)
{
    benchworld::CLargeWorld const world("alerts");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry const* const pLargest = benchworld::LargestCountry();
    if (pLargest == nullptr)
    {
        state.SkipWithError("the large world has no country");
        return;
    }
    // The generator shares the land out evenly, so many countries tie for the largest: the first of them is taken.
    int32_t tied = 0;
    auto const largest = pLargest->GetOwnedProvinces().GetCount();
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        if (pCountry != nullptr && pCountry->GetOwnedProvinces().GetCount() == largest)
        {
            ++tied;
        }
    }
    CCountryTag const before = pGame->GetPlayer();
    pGame->SetPlayer(pLargest->GetCountryTag());
    // Without an interface the bar computes every alert and shows none, so each round does the same work.
    CGraphicsSet set;
    CAlertManager bar(nullptr, set, {});
    for (auto _ : state)
    {
        bar.Recompute();
    }
    pGame->SetPlayer(before);
    state.counters["provinces"] = static_cast<double>(pLargest->GetOwnedProvinces().GetCount());
    state.counters["countries_that_large"] = static_cast<double>(tied);
}
BENCHMARK(BM_AlertRecomputationLargestCountry)->Unit(benchmark::kMicrosecond);
} // namespace
