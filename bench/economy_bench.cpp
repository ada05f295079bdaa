// The economy's monthly figures on the sample world a year into a game: every country's tax sums over its
// provinces, its army and navy maintenance over its units, its bank-loan limit and inflation from gold.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace
{
// The sample world's databases and a game a year in, for the length of one benchmark.
class CEconomyWorld
{
public:
    CEconomyWorld()
    {
        m_bReady = SetDataFolder(RZ5_SOURCE_DIR "/data");
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem);
        if (m_bReady)
        {
            m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
            m_pGame->RunDays(365);
        }
    }
    CEconomyWorld(CEconomyWorld const&) = delete;
    CEconomyWorld& operator=(CEconomyWorld const&) = delete;
    ~CEconomyWorld()
    {
        m_pGame.reset();
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    bool IsReady() const { return m_bReady; }

private:
    bool m_bReady = false;
    std::unique_ptr<CHeadlessGame> m_pGame;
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
