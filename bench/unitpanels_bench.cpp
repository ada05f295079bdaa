// The unit list of the sample game's screen at 1280 x 720: the screen idler's whole frame with the player's units
// selected, each in its unit panel (range 0: the number selected; 0 for the frame without any).
#include <benchmark/benchmark.h>

#include <vector>

#include "benchsupport.h"
#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/world/gamestate.h"
#include "samplescreen.h"
#include "views/ingame/unitviews.h"

namespace
{
void BM_UnitPanelsFrame(benchmark::State& State)
{
    auto const nPanels = static_cast<size_t>(State.range(0));
    samplescreen::OnSampleScreen(
        State, "rz5_unitpanels_bench",
        [nPanels](benchmark::State& Rounds, CInGameIdler& Idler, CRZ5Gui& /*Gui*/) {
            CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
            std::vector<CUnit*> Units;
            for (CUnit* pUnit : pGame->GetCountry(Idler.GetPlayer())->GetUnits())
            {
                Units.push_back(pUnit);
            }
            if (Units.size() < nPanels)
            {
                Rounds.SkipWithError("the player has too few units");
                return;
            }
            for (size_t i = 0; i < nPanels; ++i)
            {
                Idler.SelectUnit(Units[i]);
            }
            Idler.Idle();
            for (auto _ : Rounds)
            {
                Idler.Idle();
                benchmark::DoNotOptimize(Idler.GetUnitViews()->GetUnitViews().size());
            }
            Rounds.counters["panels"] = static_cast<double>(Idler.GetUnitViews()->GetUnitViews().size());
            Idler.DeselectAll();
        },
        1280, 720, "SRN");
}
} // namespace

BENCHMARK(BM_UnitPanelsFrame)->Arg(0)->Arg(3)->Apply(benchsupport::FixedGuiIterations)->Unit(benchmark::kMicrosecond);
