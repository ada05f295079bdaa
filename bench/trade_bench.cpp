// Trade on the sample world: the daily arrival of merchants in every centre, with the placement and competition
// draws they make, and the month's trade income and assignment of provinces.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/country/country.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
std::vector<CCountry*> TradingCountries()
{
    std::vector<CCountry*> countries;
    for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        if (pCountry->GetCountryTag().IsValid() && pCountry->GetCapital() != 0)
        {
            countries.push_back(pCountry);
        }
    }
    return countries;
}

// Every country's merchant arrives in every centre today: placement, or the
// competition with its two target choices once the centre is full.
void BM_MerchantArrivals(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CTradeManagement& trade = CCurrentGameState::AccessInstance()->AccessTrade();
    std::vector<CCountry*> const countries = TradingCountries();
    CRZ5Date const today = CCurrentGameState::Today();
    int64_t arrivals = 0;
    for (auto _ : state)
    {
        for (CCenterOfTrade* pCentre : trade.GetCenters())
        {
            for (CCountry const* pCountry : countries)
            {
                if (CCoTMerchant* const pRecord = pCentre->GetMerchant(pCountry->GetCountryTag()))
                {
                    pRecord->AddEnroute(today);
                    ++arrivals;
                }
            }
        }
        trade.DailyUpdate();
    }
    benchmark::DoNotOptimize(arrivals);
    state.SetItemsProcessed(arrivals);
}
BENCHMARK(BM_MerchantArrivals)->Unit(benchmark::kMicrosecond);

// A day of trade with nobody arriving: what every ordinary day costs.
void BM_QuietTradeDay(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CTradeManagement& trade = CCurrentGameState::AccessInstance()->AccessTrade();
    for (auto _ : state)
    {
        trade.DailyUpdate();
    }
}
BENCHMARK(BM_QuietTradeDay)->Unit(benchmark::kMicrosecond);

// The month: stagnation, new centres, every province assigned and the income booked.
void BM_TradeMonth(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CTradeManagement& trade = CCurrentGameState::AccessInstance()->AccessTrade();
    for (auto _ : state)
    {
        trade.MonthlyUpdate();
    }
}
BENCHMARK(BM_TradeMonth)->Unit(benchmark::kMicrosecond);
} // namespace
