// A country's military figures on the sample world: every country's military rating (each ranks itself against
// all others), the capacity for war, and the naming of a new army among many.
#include <benchmark/benchmark.h>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/military/unit.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
// The sample world after 10 days of a game.
class CMilitaryWorld : public benchworld::CSampleWorld
{
public:
    CMilitaryWorld()
        : CSampleWorld(10)
    {
    }
};

// Every country's rating once per iteration: quadratic in the number of countries.
void BM_MilitaryRatings(benchmark::State& state)
{
    CMilitaryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int32_t sum = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            if (pCountry != nullptr)
            {
                sum += pCountry->GetMilitaryRating();
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["countries/s"] = benchmark::Counter(static_cast<double>(state.iterations() * countries.size()),
                                                       benchmark::Counter::kIsRate);
    int32_t provinces = 0;
    for (CCountry const* pCountry : countries)
    {
        provinces += pCountry != nullptr ? pCountry->GetControlledProvinces().GetCount() : 0;
    }
    state.counters["controlled"] = static_cast<double>(provinces);
}
BENCHMARK(BM_MilitaryRatings);

// Every country's capacity for war once per iteration.
void BM_CapacityForWar(benchmark::State& state)
{
    CMilitaryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int32_t sum = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            if (pCountry != nullptr)
            {
                sum += pCountry->CalcCapacityForWar();
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["countries/s"] = benchmark::Counter(static_cast<double>(state.iterations() * countries.size()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CapacityForWar);

// The name of a new army for a country that already has the given number of armies numbered from 1:
// each candidate is checked against every unit.
void BM_NewArmyName(benchmark::State& state)
{
    CMilitaryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
    CCountry* const pCountry = pCountries->GetCountry(pCountries->GetTag("SRN"));
    for (int64_t index = 0; index < state.range(0); ++index)
    {
        CArmy* const pArmy = new CArmy;
        pArmy->SetName(pCountry->GenerateUnitName(false));
        pCountry->AddUnit(pArmy);
    }
    for (auto _ : state)
    {
        CString const name = pCountry->GenerateUnitName(false);
        benchmark::DoNotOptimize(name.GetCharPtr());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NewArmyName)->Arg(10)->Arg(100)->Complexity();
} // namespace
