// A country's life on the sample world: rebuilding every country's modifier, the ruler's death test
// with its draws, as the monthly and daily updates run them, and the war test between every pair of countries
// that the opponents' fronts ask all day.
#include <benchmark/benchmark.h>

#include "game/country/country.h"
#include "game/rules/modifier.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
using CCountryWorld = benchworld::CSampleWorld;

// Every country's modifier rebuilt once per iteration.
void BM_CountryModifiers(benchmark::State& state)
{
    CCountryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    game.RunDays(40);
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    for (auto _ : state)
    {
        for (CCountry* pCountry : countries)
        {
            pCountry->CalculateModifier();
        }
    }
    benchmark::DoNotOptimize(countries[1]->GetGlobalModifier().GetValue(MODIFIER_DIPLOMATS));
    state.counters["countries/s"] = benchmark::Counter(static_cast<double>(state.iterations() * countries.size()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CountryModifiers);

// Every existing country's death test once per iteration (rulers who die are not replaced here).
void BM_MonarchDeathTests(benchmark::State& state)
{
    CCountryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    game.RunDays(40);
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int32_t deaths = 0;
    for (auto _ : state)
    {
        for (CCountry* pCountry : countries)
        {
            if (pCountry->Exists())
            {
                deaths += pCountry->CheckMonarchDeath() ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(deaths);
}
BENCHMARK(BM_MonarchDeathTests);

// Every country asked whether every other is its enemy, once per iteration.
void BM_CountryEnemyTests(benchmark::State& state)
{
    CCountryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    game.RunDays(40);
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int32_t enemies = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            for (CCountry const* pOther : countries)
            {
                enemies += pCountry != nullptr && pOther != nullptr && pCountry->IsEnemy(pOther->GetCountryTag()) ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(enemies);
    state.counters["tests/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * countries.size() * countries.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CountryEnemyTests);
} // namespace
