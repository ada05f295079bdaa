// A country's knowledge and ratings on the sample world: one refresh of every country's knowledge, and the
// difficulty rating of the set-up screen, which rates every country three times over.
#include <benchmark/benchmark.h>

#include "game/country/country.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
void BM_RefreshKnowledgeAllCountries(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CGameState* const pGame = CCurrentGameState::AccessInstance();
    for (auto _ : state)
    {
        pGame->RefreshKnowledge();
    }
}
BENCHMARK(BM_RefreshKnowledgeAllCountries);

void BM_DifficultyRatingOneCountry(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CCountry const* pCountry = nullptr;
    for (CCountry const* pCandidate : CCurrentGameState::AccessInstance()->GetCountries())
    {
        if (pCandidate->Exists())
        {
            pCountry = pCandidate;
            break;
        }
    }
    if (pCountry == nullptr)
    {
        state.SkipWithError("no country holds land");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pCountry->GetDifficultyRating());
    }
}
BENCHMARK(BM_DifficultyRatingOneCountry);
} // namespace
