// The computer opponents' foreign ministers: one turn of every country's minister, each weighing every other
// country, on the sample world and on the map generator's large world (about two hundred countries).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ai/aiforeign.h"
#include "game/ai/aiking.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "sampleworld.h"

namespace
{
// A new game with the opponents deciding; what the ministers post is refused, so every turn weighs the same world.
void RunForeignTurns(benchmark::State& state)
{
    CHeadlessGame::SetOpponentDecisions(true);
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    CHeadlessGame::SetOpponentDecisions(false);
    game.SetPostHook([](CCommand const&) { return false; });
    std::vector<CAIForeignMinister*> ministers;
    for (CRZ5AI* pOpponent : CCurrentGameState::AccessInstance()->GetComputerOpponents())
    {
        CCountry const* const pCountry = CountryOfCurrentGame(pOpponent->GetCountry());
        if (pCountry != nullptr && pCountry->Exists() && pOpponent->GetKing() != nullptr &&
            pOpponent->GetKing()->GetForeignMinister() != nullptr)
        {
            ministers.push_back(pOpponent->GetKing()->GetForeignMinister());
        }
    }
    for (auto _ : state)
    {
        for (CAIForeignMinister* pMinister : ministers)
        {
            pMinister->NotifyTick();
        }
    }
    state.counters["countries"] = static_cast<double>(ministers.size());
}

void BM_ForeignMinisterTurns(benchmark::State& state)
{
    benchworld::CSampleWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    RunForeignTurns(state);
}
BENCHMARK(BM_ForeignMinisterTurns)->Unit(benchmark::kMicrosecond);

void BM_ForeignMinisterTurnsLargeWorld(benchmark::State& state)
{
    benchworld::CLargeWorld const world("foreign");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world could not be written or read");
        return;
    }
    RunForeignTurns(state);
}
BENCHMARK(BM_ForeignMinisterTurnsLargeWorld)->MinTime(2.0)->Unit(benchmark::kMillisecond);
} // namespace
