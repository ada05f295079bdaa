// Advisors and mercenaries on the sample world: one month of the advisor pools (deaths and arrivals), and one refill
// of the mercenary offers from empty queues (every qualifying province scored with a draw).
#include <benchmark/benchmark.h>

#include "game/country/country.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/technology.h"
#include "game/world/advisormanagement.h"
#include "game/world/gamestate.h"
#include "game/world/mercenarygenerator.h"
#include "sampleworld.h"

namespace
{
void BM_AdvisorPoolsMonth(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CAdvisorManagement& pools = CCurrentGameState::AccessInstance()->AccessAdvisorManagement();
    for (auto _ : state)
    {
        pools.MonthlyUpdate();
    }
}
BENCHMARK(BM_AdvisorPoolsMonth);

void BM_MercenaryRefillFromEmpty(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    // Every country prefers an infantry of its own group, so that every owned province competes.
    for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        for (CSubUnitDefinition const* pDefinition : CSubUnitDataBase::AccessInstance()->GetSubUnits())
        {
            if (pDefinition->GetType() == SUBUNIT_INFANTRY && pDefinition->GetTechnologyGroup() != nullptr &&
                pDefinition->GetTechnologyGroup() == pCountry->GetTechnologyGroup())
            {
                pCountry->SetSubunitTypePreferred(SUBUNIT_INFANTRY, pDefinition);
                break;
            }
        }
    }
    CMercenaryGenerator& offers = CMercenaryGenerator::AccessInstance();
    for (auto _ : state)
    {
        offers.Clear();
        offers.Update();
    }
    int64_t total = 0;
    for (int32_t group = 0; group < CTechnologyDataBase::AccessInstance()->GetNumberOfGroups(); ++group)
    {
        total += offers.GetNoAvailableSubunit(group);
    }
    state.counters["offers"] = static_cast<double>(total);
}
BENCHMARK(BM_MercenaryRefillFromEmpty);
} // namespace
