// Declarations of war on the sample world: the stability hit with its reasons that the confirmation shows, and the
// score with which a computer-run ally answers a call to arms.
#include <benchmark/benchmark.h>

#include "game/country/countrydatabase.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
CCountryTag Tag(char const* text)
{
    return CCountryDataBase::AccessInstance()->GetTag(text);
}

void BM_DeclarationStabilityHit(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CDeclareWarAction const declaration(Tag("HRN"), Tag("KLV"), false, CCurrentGameState::Today());
    int64_t total = 0;
    for (auto _ : state)
    {
        CString reasons;
        total += declaration.GetStabilityHit(reasons).GetUnderlyingValue() + reasons.GetSize();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_DeclarationStabilityHit);

void BM_CallToArmsScore(benchmark::State& state)
{
    benchworld::CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CDeclareWarAction declaration(Tag("HRN"), Tag("KLV"), true, CCurrentGameState::Today());
    declaration.Execute();
    CCallAllyAction const call(Tag("KLV"), Tag("VSR"), Tag("HRN"), CCurrentGameState::Today());
    int64_t total = 0;
    for (auto _ : state)
    {
        total += call.GetAIAcceptance();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_CallToArmsScore);
} // namespace
