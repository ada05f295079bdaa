// Events on the sample world: the cost of a day's roll of the event lists, and game days as rz5-sim runs them with the events read.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
using benchworld::CSampleWorld;

// Each iteration rolls one day's list (country events and province events in
// turn) over the sample world a year into a game, as the daily tick does.
void BM_EventRollPerDay(benchmark::State& state)
{
    CSampleWorld const world(365);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CEventManager& manager = CEventManager::AccessInstance();
    manager.ReadEvents();
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CRZ5Date date = pGame->GetDate();
    for (auto _ : state)
    {
        date.AddDays(1);
        pGame->SetDate(date);
        manager.ProcessDaily();
    }
    // The choices posted by the events that fired are executed outside the measure.
    world.GetGame()->ExecutePostedCommands();
    state.counters["fired"] = static_cast<double>(manager.GetNoOfFiredEvents());
}
BENCHMARK(BM_EventRollPerDay);

// Game days with the events read, to hold against the simulator's days without them.
void BM_SimulatorDaysWithEvents(benchmark::State& state)
{
    CSampleWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CEventManager::AccessInstance().ReadEvents();
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    for (auto _ : state)
    {
        game.RunDays(1);
    }
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fired"] = static_cast<double>(CEventManager::AccessInstance().GetNoOfFiredEvents());
}
BENCHMARK(BM_SimulatorDaysWithEvents);
} // namespace
