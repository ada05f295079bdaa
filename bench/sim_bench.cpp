// The headless game loop on the sample world: game days per second as rz5-sim runs them, and the digest of the state.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace
{
// The sample world's databases and the program services a run needs, for the
// length of one benchmark.
class CSampleWorld
{
public:
    CSampleWorld()
    {
        m_bReady = SetDataFolder(RZ5_SOURCE_DIR "/data");
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem);
    }
    CSampleWorld(CSampleWorld const&) = delete;
    CSampleWorld& operator=(CSampleWorld const&) = delete;
    ~CSampleWorld()
    {
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    bool IsReady() const { return m_bReady; }

private:
    bool m_bReady = false;
};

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
