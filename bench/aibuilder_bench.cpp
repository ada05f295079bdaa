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
#include "sampleworld.h"

namespace
{
// One iteration: every existing country's builder evaluation (every building in every province it owns).
void BM_BuilderEvaluationLargeWorld(benchmark::State& state)
{
    benchworld::CLargeWorld const world("builder");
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
