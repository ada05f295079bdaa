// Money deals and claims on the sample world: the acceptance scores of a loan offer, a province sale and a demand
// for annexation for every pair of countries, as the computer opponents answer and the diplomacy view shows likelihoods.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/country/country.h"
#include "game/diplomacy/annexationaction.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
enum EDeal : int
{
    LOAN = 0,
    SALE = 1,
    ANNEXATION = 2,
};

// The recipient's score of one deal from the actor; a sale offers each of the actor's provinces in turn.
int64_t Score(EDeal deal, CCountry const& actor, CCountry const& recipient, int64_t& scored)
{
    CRZ5Date const today = CCurrentGameState::Today();
    switch (deal)
    {
    case LOAN:
        ++scored;
        return COfferLoan(actor.GetCountryTag(), recipient.GetCountryTag(), 300, 5, 24, today).GetAIAcceptance();
    case SALE:
    {
        int64_t sum = 0;
        for (int32_t const province : actor.GetOwnedProvinces())
        {
            ++scored;
            sum += CSellProvince(actor.GetCountryTag(), recipient.GetCountryTag(), today, 100, province)
                       .GetAIAcceptance();
        }
        return sum;
    }
    case ANNEXATION:
        ++scored;
        return CDemandAnnexationAction(actor.GetCountryTag(), recipient.GetCountryTag(), today).GetAIAcceptance();
    }
    return 0;
}

void BM_DealAcceptance(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    EDeal const deal = static_cast<EDeal>(state.range(0));
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int64_t sum = 0;
    int64_t scored = 0;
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
                sum += Score(deal, *pActor, *pRecipient, scored);
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(scored);
}
BENCHMARK(BM_DealAcceptance)->Arg(LOAN)->Arg(SALE)->Arg(ANNEXATION);
} // namespace
