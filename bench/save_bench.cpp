// Save games of the sample world after ten years of play: writing and reading them, in the binary and the text form.
#include <benchmark/benchmark.h>

#include <unistd.h>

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
constexpr int32_t TEN_YEARS = 3650;

// The sample world with its map, a game played for ten years, and a folder for its saves.
class CPlayedGame
{
public:
    CPlayedGame()
    {
        m_bReady = SetDataFolder(RZ5_SOURCE_DIR "/data");
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem) && CHeadlessGame::LoadMap(problem);
        if (m_bReady)
        {
            m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
            m_pGame->RunDays(TEN_YEARS);
        }
        m_Folder = std::filesystem::temp_directory_path() / ("rz5_save_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    CPlayedGame(CPlayedGame const&) = delete;
    CPlayedGame& operator=(CPlayedGame const&) = delete;
    ~CPlayedGame()
    {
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

void BM_SaveWrite(benchmark::State& state)
{
    CPlayedGame const game;
    if (!game.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    bool const binary = state.range(0) != 0;
    CString const path = game.Path("bench.sav");
    CString problem;
    for (auto _ : state)
    {
        if (!CCurrentGameState::AccessInstance()->Save(path, binary, problem))
        {
            state.SkipWithError(problem.GetCharPtr());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path.GetCharPtr()));
}
BENCHMARK(BM_SaveWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SaveRead(benchmark::State& state)
{
    CPlayedGame const game;
    if (!game.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    bool const binary = state.range(0) != 0;
    CString const path = game.Path("bench.sav");
    CString problem;
    if (!CCurrentGameState::AccessInstance()->Save(path, binary, problem))
    {
        state.SkipWithError(problem.GetCharPtr());
        return;
    }
    for (auto _ : state)
    {
        if (!CCurrentGameState::AccessInstance()->Load(path, problem))
        {
            state.SkipWithError(problem.GetCharPtr());
            return;
        }
    }
}
BENCHMARK(BM_SaveRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
