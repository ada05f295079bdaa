// Standing on the sample world: the monthly drift of every country's relations with every other, and the
// diplomatic description the country and diplomacy views build for each country.
#include <benchmark/benchmark.h>

#include "game/country/country.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
// What step 24 of every country's month asks: each drift of each pair.
void BM_RelationDrift(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    CFixedPoint sum;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            for (CCountry const* pOther : countries)
            {
                if (pCountry != pOther && pOther->GetCountryTag().GetID() > 0)
                {
                    sum += pCountry->GetRelationProgress(pOther->GetCountryTag());
                }
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(countries.size() * countries.size()));
}
BENCHMARK(BM_RelationDrift);

void BM_DiplomaticDescription(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int64_t size = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            size += pCountry->GetDiplomaticDescription().GetSize();
        }
    }
    benchmark::DoNotOptimize(size);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(countries.size()));
}
BENCHMARK(BM_DiplomaticDescription);
} // namespace
