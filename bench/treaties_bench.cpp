// Treaty actions on the sample world: the acceptance scores of an alliance, a royal marriage and a vassalage for
// every pair of countries, as the computer opponents answer and the diplomacy view shows likelihoods.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
void BM_TreatyAcceptance(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    int const keyword = static_cast<int>(state.range(0));
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int64_t sum = 0;
    int64_t pairs = 0;
    for (auto _ : state)
    {
        for (CCountry const* pActor : countries)
        {
            for (CCountry const* pRecipient : countries)
            {
                if (pActor == nullptr || pRecipient == nullptr || pActor == pRecipient ||
                    pRecipient->GetCountryTag().GetID() <= 0)
                {
                    continue;
                }
                std::unique_ptr<CDiplomaticAction> const pAction =
                    pActor->CreateDiplomaticAction(keyword, pRecipient->GetCountryTag(), true);
                sum += pAction->GetAIAcceptance();
                ++pairs;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(pairs);
}
BENCHMARK(BM_TreatyAcceptance)->Arg(KEYWORD_ALLIANCEACTION)->Arg(KEYWORD_ROYAL_MARRIAGE)->Arg(KEYWORD_VASSALACTION);
} // namespace
