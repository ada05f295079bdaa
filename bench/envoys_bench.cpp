// Envoys on the sample world: every country asks of every land province whether a colonist or a missionary may go,
// as the province panel and the computer opponents' colonisation do.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
// Collects the land provinces once, skipping ID 0 and provinces with no template, so the timed
// loops do not repeat the filter.
std::vector<CProvince const*> LandProvinces()
{
    std::vector<CProvince const*> land;
    for (CProvince const* pProvince : CCurrentGameState::AccessInstance()->GetProvinces())
    {
        if (pProvince->GetID() != 0 && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand())
        {
            land.push_back(pProvince);
        }
    }
    return land;
}

// Each country with a capital, each land province: may a colonist go, and may a missionary.
void BM_EnvoyDestinations(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    std::vector<CCountry*> countries;
    for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        // Only countries with a valid tag and a capital take part. Each is given 5 colonists and 5
        // missionaries here, outside the timing.
        if (pCountry->GetCountryTag().IsValid() && pCountry->GetCapital() != 0)
        {
            pCountry->AddEnvoy(ENVOY_COLONISTS, CFixedPoint(5));
            pCountry->AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(5));
            countries.push_back(pCountry);
        }
    }
    // The land list is built once, before timing starts.
    std::vector<CProvince const*> const land = LandProvinces();
    int64_t found = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            for (CProvince const* pProvince : land)
            {
                // Each answer adds 0 or 1. DoNotOptimize on the sum afterwards keeps the calls
                // from being dropped.
                found += pCountry->CanPlaceColonist(pProvince) ? 1 : 0;
                found += pCountry->CanPlaceMissionary(pProvince) ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(found);
    // Two questions per country and province in each iteration: 1 iteration with 10 countries and
    // 100 provinces counts 2000 questions, reported per second.
    state.counters["questions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * countries.size() * land.size() * 2), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EnvoyDestinations);

// The effective distance from each capital to each land province.
void BM_EffectiveDistance(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    // The same countries as above, but held const and given no envoys.
    std::vector<CCountry const*> countries;
    for (CCountry const* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        if (pCountry->GetCountryTag().IsValid() && pCountry->GetCapital() != 0)
        {
            countries.push_back(pCountry);
        }
    }
    std::vector<CProvince const*> const land = LandProvinces();
    // Distances are summed into a default-constructed CFixedPoint, which DoNotOptimize then keeps.
    CFixedPoint sum;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            for (CProvince const* pProvince : land)
            {
                sum += pCountry->GetEffectiveDistanceFromCapital(pProvince);
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    // One distance per pair: 10 countries and 100 provinces count 1000 per iteration, reported per
    // second.
    state.counters["distances/s"] = benchmark::Counter(static_cast<double>(state.iterations() * countries.size() * land.size()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EffectiveDistance);
} // namespace
