// Save games of the sample world after ten years of play and of the large synthetic world after one: writing and reading them, in the binary and the text form.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace
{
// Ten years are counted as 3650 days, with no leap days.
constexpr int32_t TEN_YEARS = 3650;
constexpr int32_t ONE_YEAR = 365;

// The map generator's large world (two hundred countries on three thousand
// provinces), written once per run of the benchmarks; empty when it failed.
std::string LargeWorld()
{
    // Removed again when the benchmarks end.
    struct SFolder
    {
        SFolder()
            : m_Path((std::filesystem::temp_directory_path() / ("rz5_save_bench_large_" + std::to_string(getpid())))
                         .string())
        {
            // Both paths are quoted for the shell, and the generator's output is discarded.
            std::string const command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic --world \"" RZ5_SOURCE_DIR
                                        "/data\" \"" + m_Path + "\" > /dev/null";
            // Only an exit status of 0 counts as a written world.
            m_bWritten = std::system(command.c_str()) == 0;
        }
        SFolder(SFolder const&) = delete;
        SFolder& operator=(SFolder const&) = delete;
        ~SFolder()
        {
            std::error_code error;
            std::filesystem::remove_all(m_Path, error);
        }
        std::string m_Path;
        bool m_bWritten = false;
    };
    // This is a function-local static, so the generator runs once, on the first call. Both large
    // benchmarks share its folder, which is removed at program exit.
    static SFolder const folder;
    // An empty result makes CPlayedGame not ready, and the large benchmarks then skip with an
    // error.
    return folder.m_bWritten ? folder.m_Path : std::string();
}

// A world with its map, a game played for some days, and a folder for its saves.
class CPlayedGame
{
public:
    explicit CPlayedGame(std::string const& data = RZ5_SOURCE_DIR "/data", int32_t days = TEN_YEARS)
    {
        // When data is empty the game is never ready, but the set-up below still runs, so the
        // destructor's teardown always has a matching set-up.
        m_bReady = !data.empty() && SetDataFolder(data.c_str());
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem) && CHeadlessGame::LoadMap(problem);
        if (m_bReady)
        {
            // The game is played in the constructor, before the benchmark's timed loop starts, so
            // the days of play are not measured.
            m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
            m_pGame->RunDays(days);
        }
        // Every CPlayedGame of one process uses this same folder. The benchmarks build them one
        // after another, each removing the folder when done.
        m_Folder = std::filesystem::temp_directory_path() / ("rz5_save_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    CPlayedGame(CPlayedGame const&) = delete;
    CPlayedGame& operator=(CPlayedGame const&) = delete;
    ~CPlayedGame()
    {
        // The game is released before the folder and the global state it was played on.
        m_pGame.reset();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    bool IsReady() const { return m_bReady; }
    CString Path(char const* name) const { return CString((m_Folder / name).c_str()); }

private:
    bool m_bReady = false;
    std::unique_ptr<CHeadlessGame> m_pGame;
    std::filesystem::path m_Folder;
};

void SaveWrite(benchmark::State& state, CPlayedGame const& game)
{
    if (!game.IsReady())
    {
        state.SkipWithError("the world could not be read");
        return;
    }
    // Argument 1 selects the binary form and 0 the text form.
    bool const binary = state.range(0) != 0;
    CString const path = game.Path("bench.sav");
    CString problem;
    for (auto _ : state)
    {
        // Each iteration overwrites the same file. The first failure marks the run and returns.
        if (!CCurrentGameState::AccessInstance()->Save(path, binary, problem))
        {
            state.SkipWithError(problem.GetCharPtr());
            return;
        }
    }
    // This is the size of the last save written.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path.GetCharPtr()));
}

void SaveRead(benchmark::State& state, CPlayedGame const& game)
{
    if (!game.IsReady())
    {
        state.SkipWithError("the world could not be read");
        return;
    }
    bool const binary = state.range(0) != 0;
    CString const path = game.Path("bench.sav");
    CString problem;
    // One untimed save of the chosen form gives the loop a file to load.
    if (!CCurrentGameState::AccessInstance()->Save(path, binary, problem))
    {
        state.SkipWithError(problem.GetCharPtr());
        return;
    }
    for (auto _ : state)
    {
        // Every iteration loads the same file into the current game state.
        if (!CCurrentGameState::AccessInstance()->Load(path, problem))
        {
            state.SkipWithError(problem.GetCharPtr());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path.GetCharPtr()));
}

void BM_SaveWrite(benchmark::State& state)
{
    // The temporary game lives until the call returns, so set-up and the ten years of play happen
    // once per argument, outside the timed loop.
    SaveWrite(state, CPlayedGame());
}
// The binary form runs first, then the text form.
BENCHMARK(BM_SaveWrite)->Arg(1)->Arg(0)->ArgName("binary")->Unit(benchmark::kMillisecond);

void BM_SaveRead(benchmark::State& state)
{
    SaveRead(state, CPlayedGame());
}
BENCHMARK(BM_SaveRead)->Arg(1)->Arg(0)->ArgName("binary")->Unit(benchmark::kMillisecond);

void BM_SaveWriteLarge(benchmark::State& state)
{
    // The large world is played for one year only.
    SaveWrite(state, CPlayedGame(LargeWorld(), ONE_YEAR));
}
BENCHMARK(BM_SaveWriteLarge)->Arg(1)->Arg(0)->ArgName("binary")->Unit(benchmark::kMillisecond);

void BM_SaveReadLarge(benchmark::State& state)
{
    SaveRead(state, CPlayedGame(LargeWorld(), ONE_YEAR));
}
BENCHMARK(BM_SaveReadLarge)->Arg(1)->Arg(0)->ArgName("binary")->Unit(benchmark::kMillisecond);
} // namespace
