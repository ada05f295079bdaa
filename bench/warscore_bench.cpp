// The war score on the sample world's Brevaine War, as the peace window asks for it while it is open: the score
// between the two leaders with its tooltip lines, and the score of a follower.
#include <benchmark/benchmark.h>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
CCountryTag Tag(char const* text)
{
    return CCountryDataBase::AccessInstance()->GetTag(text);
}

CWar* Brevaine()
{
    CDiplomacyStatus const* const pStatus =
        CCurrentGameState::AccessInstance()->GetCountry(Tag("SRN"))->FindRelation(Tag("CRV"));
    return pStatus != nullptr ? pStatus->GetWar() : nullptr;
}

void BM_WarScoreOfTheLeaders(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    CWar const* const pWar = world.IsReady() ? Brevaine() : nullptr;
    if (pWar == nullptr)
    {
        state.SkipWithError("the sample world or its war could not be read");
        return;
    }
    CCountryTag const serrane = Tag("SRN");
    CCountryTag const corvalle = Tag("CRV");
    int64_t total = 0;
    for (auto _ : state)
    {
        total += pWar->GetWarScore(serrane, corvalle);
        total += pWar->GetWarScoreDesc(serrane, corvalle).GetSize();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_WarScoreOfTheLeaders);

void BM_WarScoreOfAFollower(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    CWar const* const pWar = world.IsReady() ? Brevaine() : nullptr;
    if (pWar == nullptr)
    {
        state.SkipWithError("the sample world or its war could not be read");
        return;
    }
    CCountryTag const vellise = Tag("VLS");
    CCountryTag const skervold = Tag("SKV");
    int64_t total = 0;
    for (auto _ : state)
    {
        total += pWar->GetWarScore(vellise, skervold);
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_WarScoreOfAFollower);
} // namespace
