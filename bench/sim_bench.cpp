// The headless game loop on the sample world and on the map generator's large world: game days per second as rz5-sim
// runs them, and the digest of the state.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "sampleworld.h"

namespace
{
using benchworld::CSampleWorld;

// One game of a year per batch of iterations; each iteration is one day.
void BM_SimulatorDays(benchmark::State& state)
{
    CSampleWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    for (auto _ : state)
    {
        game.RunDays(1);
    }
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatorDays);

// The same loop on the large world; each iteration is one day, and enough of them run to take in monthly updates.
void BM_SimulatorDaysLargeWorld(benchmark::State& state)
{
    benchworld::CLargeWorld const world("sim");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    for (auto _ : state)
    {
        game.RunDays(1);
    }
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatorDaysLargeWorld)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The large world's loop with the computer opponents deciding, as `rz5-sim --ai` runs it: their agents, fronts and
// ministers on top of the daily update.
void BM_SimulatorDaysLargeWorldOpponents(benchmark::State& state)
{
    benchworld::CLargeWorld const world("simai");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world could not be written or read");
        return;
    }
    bool const wasOn = CHeadlessGame::AreOpponentDecisionsOn();
    CHeadlessGame::SetOpponentDecisions(true);
    {
        CHeadlessGame game(CRZ5Date(1453, 4, 29));
        for (auto _ : state)
        {
            game.RunDays(1);
        }
    }
    CHeadlessGame::SetOpponentDecisions(wasOn);
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatorDaysLargeWorldOpponents)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_GameStateDigest(benchmark::State& state)
{
    CSampleWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    game.RunDays(365);
    uint64_t digest = 0;
    for (auto _ : state)
    {
        digest ^= ComputeDigest(*CCurrentGameState::AccessInstance());
    }
    benchmark::DoNotOptimize(digest);
}
BENCHMARK(BM_GameStateDigest);
} // namespace
