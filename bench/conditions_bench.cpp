// Conditions on the sample world: the monthly re-test of the triggered modifiers and one mixed condition block over every country.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/country/country.h"
#include "game/script/trigger.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"
#include "support/memoryio.h"

namespace
{
// Each iteration re-tests every triggered modifier for every country, as the month's update does.
void BM_TriggeredModifiersAllCountries(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CGameState* const pGame = CCurrentGameState::AccessInstance();
    for (auto _ : state)
    {
        for (CCountry* pCountry : pGame->GetCountries())
        {
            pCountry->MaintainTriggeredModifiers();
        }
    }
}
BENCHMARK(BM_TriggeredModifiersAllCountries);

// Each iteration evaluates a block of country, province, relation and scope-switching conditions in every
// country's capital.
void BM_ConditionBlockAllCountries(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    support::CMemoryReader reader(
        "num_of_cities = 2 or = { stability = 1 treasury = 100 not = { war = yes } } religion_group = christian "
        "any_neighbor_country = { relation = { who = this value = 10 } } owner = { num_of_ports = 1 } "
        "any_neighbor_province = { owned_by = this citysize = 1000 } year = 1400");
    CAndTrigger trigger;
    trigger.Read(*reader);
    CGameState* const pGame = CCurrentGameState::AccessInstance();
    int64_t holds = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            CEventScope scope;
            scope.SetCountry(pCountry->GetCountryTag());
            scope.SetProvince(pCountry->GetCapital());
            scope.SetDate(pGame->GetDate());
            holds += trigger.Evaluate(scope) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(holds);
}
BENCHMARK(BM_ConditionBlockAllCountries);
} // namespace
