// The builder's evaluation on the map generator's large world: every building of the database rated in every
// province its owner controls, for every country at once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/ai/aibuilder.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace
{
// The large world (two hundred countries on three thousand provinces) written into a scratch folder for the length
// of one benchmark and read as rz5-sim reads it.
class CBuilderBenchWorld
{
public:
    CBuilderBenchWorld()
        : m_Folder(std::filesystem::temp_directory_path() / ("rz5_builder_bench_" + std::to_string(getpid())))
    {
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
    CBuilderBenchWorld(CBuilderBenchWorld const&) = delete;
    CBuilderBenchWorld& operator=(CBuilderBenchWorld const&) = delete;
    ~CBuilderBenchWorld()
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

// One iteration: every existing country's builder evaluation (every building in every province it owns).
void BM_BuilderEvaluationLargeWorld(benchmark::State& state)
{
    CBuilderBenchWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    CCurrentGameState const& gameState = *CCurrentGameState::AccessInstance();
    int64_t countries = 0;
    int64_t provinces = 0;
    for (CCountry const* pCountry : gameState.GetCountries())
    {
        if (pCountry != nullptr && pCountry->Exists())
        {
            ++countries;
            provinces += pCountry->GetOwnedProvinces().GetCount();
        }
    }
    for (auto _ : state)
    {
        for (CCountry const* pCountry : gameState.GetCountries())
        {
            if (pCountry != nullptr && pCountry->Exists())
            {
                SBuildingChoice const choice = aibuilding::ChooseBuilding(*pCountry);
                benchmark::DoNotOptimize(choice.m_pBuilding);
            }
        }
    }
    state.counters["countries"] = static_cast<double>(countries);
    state.counters["provinces"] = static_cast<double>(provinces);
}
BENCHMARK(BM_BuilderEvaluationLargeWorld)->Unit(benchmark::kMillisecond);
} // namespace
