// The economy's monthly figures on the sample world a year into a game: every country's tax sums over its
// provinces, its army and navy maintenance over its units, its bank-loan limit and inflation from gold.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/country/country.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
// The sample world after 365 days of a game.
class CEconomyWorld : public benchworld::CSampleWorld
{
public:
    CEconomyWorld()
        : CSampleWorld(365)
    {
    }
};

template<class TFigure>
void RunOverCountries(benchmark::State& state, TFigure figure)
{
    CEconomyWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            if (pCountry != nullptr)
            {
                sum += figure(*pCountry);
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["countries/s"] = benchmark::Counter(static_cast<double>(state.iterations() * countries.size()),
                                                       benchmark::Counter::kIsRate);
}

// The yearly tax, the direct taxes and the potential base tax: three walks over the controlled provinces.
void BM_TaxSums(benchmark::State& state)
{
    RunOverCountries(state, [](CCountry const& country) {
        return static_cast<int64_t>(country.GetTaxIncome().GetUnderlyingValue()) +
               country.GetDirectTaxes().GetUnderlyingValue() + country.GetPotentialBaseTax().GetUnderlyingValue();
    });
}
BENCHMARK(BM_TaxSums);

// The month's land and naval maintenance at the country's sliders: walks over every regiment and ship.
void BM_Maintenance(benchmark::State& state)
{
    RunOverCountries(state, [](CCountry const& country) {
        return static_cast<int64_t>(country.GetLandMaintenance(country.GetLandMaintenanceSlider()).GetUnderlyingValue()) +
               country.GetNavalMaintenance(country.GetNavalMaintenanceSlider()).GetUnderlyingValue();
    });
}
BENCHMARK(BM_Maintenance);

// The bank-loan limit, the bank's interest and the inflation from gold.
void BM_LoanLimitAndInflation(benchmark::State& state)
{
    RunOverCountries(state, [](CCountry const& country) {
        return static_cast<int64_t>(country.GetMaximumBankLoans()) + country.GetBankLoanInterest() +
               country.GetInflationFromGold().GetUnderlyingValue();
    });
}
BENCHMARK(BM_LoanLimitAndInflation);
} // namespace
