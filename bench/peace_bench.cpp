// Peace on the sample world's Brevaine War: the candidates the peace window lists while it is open, and the check
// of a whole set of terms that every machine makes when a peace is carried out.
#include <benchmark/benchmark.h>

#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/war/peaceoffer.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
// Looks a tag up by its text in the country database that the sample world loaded.
CCountryTag Tag(char const* text)
{
    return CCountryDataBase::AccessInstance()->GetTag(text);
}

// Each iteration builds a demanding offer from SRN to CRV and fills the four candidate lists;
// their sizes and the peace score go into count so the work stays live.
void BM_PeaceCandidates(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CCountryTag const serrane = Tag("SRN");
    CCountryTag const corvalle = Tag("CRV");
    int64_t count = 0;
    for (auto _ : state)
    {
        // The offer and the lists are made inside the loop, so no iteration reuses another's
        // results.
        CPeaceOffer offer;
        offer.SetIsDemanding(true);
        CList<CProvince*> provinces;
        CList<CProvince*> cores;
        CList<CCountryTag> vassals;
        CList<CCountryTag> nations;
        offer.BuildEligibleProvinces(serrane, corvalle, provinces);
        offer.BuildEligibleCores(serrane, corvalle, cores);
        offer.BuildEligibleVassals(serrane, corvalle, vassals);
        offer.BuildEligibleNations(serrane, corvalle, nations);
        count += provinces.GetCount() + cores.GetCount() + vassals.GetCount() + nations.GetCount() +
                 offer.GetPeaceScore();
    }
    benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_PeaceCandidates);

void BM_PeaceTermsCheck(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CCountryTag const serrane = Tag("SRN");
    CCountryTag const corvalle = Tag("CRV");
    CCurrentGameState const* const pGame = CCurrentGameState::AccessInstance();
    // The terms are set up once, untimed: 200 gold, province 19, a core claim on 27 and the
    // cancelling of VLS as a vassal; only the check is timed.
    CPeaceOffer terms;
    terms.SetIsDemanding(true);
    terms.SetGold(200);
    terms.AddProvince(pGame->GetProvince(19));
    terms.AddCoreClaim(pGame->GetProvince(27));
    terms.AddVassalToCancel(Tag("VLS"));
    bool eligible = true;
    for (auto _ : state)
    {
        // The check sits on the left of the &&, so it runs every iteration even after a refusal,
        // and one refusal keeps eligible false.
        eligible = terms.AreTermsEligible(serrane, corvalle) && eligible;
    }
    benchmark::DoNotOptimize(eligible);
    if (!eligible)
    {
        state.SkipWithError("the terms were not eligible");
    }
}
BENCHMARK(BM_PeaceTermsCheck);
} // namespace
