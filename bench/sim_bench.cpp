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

// The map generator's large world (two hundred countries on three thousand provinces), written into a scratch folder
// for the length of one benchmark, with its databases and map read as rz5-sim reads them.
class CLargeWorld
{
public:
    CLargeWorld()
        : m_Folder(std::filesystem::temp_directory_path() / ("rz5_sim_bench_large_" + std::to_string(getpid())))
    {
        // The generator starts in a folder that exists, whatever the earlier benchmarks left as the working folder.
        std::error_code error;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
        std::string const command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic --world \"" RZ5_SOURCE_DIR
                                    "/data\" \"" + m_Folder.string() + "\" > /dev/null";
        m_bReady = std::system(command.c_str()) == 0 && SetDataFolder(m_Folder.c_str());
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem) && CHeadlessGame::LoadMap(problem);
    }
    CLargeWorld(CLargeWorld const&) = delete;
    CLargeWorld& operator=(CLargeWorld const&) = delete;
    ~CLargeWorld()
    {
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    bool IsReady() const { return m_bReady; }

private:
    std::filesystem::path m_Folder;
    bool m_bReady = false;
};

// The same loop on the large world; each iteration is one day, and enough of them run to take in monthly updates.
void BM_SimulatorDaysLargeWorld(benchmark::State& state)
{
    CLargeWorld const world;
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
