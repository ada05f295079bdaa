// The battle window on the sample game's screen at 1280 x 720: the frame's time with a land battle's window open
// (a Corvallan army fallen upon a Serranese one in the Brevaine War), the window refreshed every frame.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "samplescreen.h"
#include "views/ingame/selection.h"
#include "views/province/combatview.h"

namespace
{
// A linear search of the countries by tag string; null when no country carries the tag.
CCountry* CountryOf(char const* pTag)
{
    for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        if (pCountry != nullptr && pCountry->GetCountryTag().GetTagString() == pTag)
        {
            return pCountry;
        }
    }
    return nullptr;
}

// Serrane's first army, fallen upon by a new Corvallan army of eight regiments where it stands; null without one.
CUnit* ArmyInBattle()
{
    CCountry* const pSerrane = CountryOf("SRN");
    CCountry* const pCorvalle = CountryOf("CRV");
    CUnit* pArmy = nullptr;
    // Without Serrane the loop runs over an empty temporary list and no army is found; otherwise
    // the first army that has regiments and a location is taken.
    for (CUnit* pUnit : pSerrane != nullptr ? pSerrane->GetUnits() : CUnitList())
    {
        if (pUnit != nullptr && pUnit->IsArmy() && !pUnit->IsEmpty() && pUnit->GetLocation() != nullptr)
        {
            pArmy = pUnit;
            break;
        }
    }
    // Corvalle's preferred infantry definition builds the regiments; without it, or without a
    // Serranese army, no battle is set up.
    CSubUnitDefinition const* const pFoot =
        pCorvalle != nullptr ? pCorvalle->GetSubunitTypePreferred(SUBUNIT_INFANTRY) : nullptr;
    if (pArmy == nullptr || pFoot == nullptr)
    {
        return nullptr;
    }
    // The attacking army is made here, given a default id and an empty name, and then added to
    // Corvalle's units.
    auto* const pEnemy = new CArmy();
    pEnemy->Create(CID(), CString());
    pEnemy->SetCountry(pCorvalle->GetCountryTag());
    for (int32_t i = 0; i < 8; ++i)
    {
        auto* const pRegiment = new CRegiment();
        pRegiment->Create(CID(), CString());
        pRegiment->SetDefinition(pFoot);
        // Each of the eight regiments is put at strength 1, and its morale is set to the default
        // only after it has joined the army.
        pRegiment->SetStrength(CFixedPoint(1));
        pEnemy->AddSubUnit(pRegiment);
        pRegiment->SetMorale(pRegiment->GetDefaultMorale());
    }
    pCorvalle->AddUnit(pEnemy);
    // The location is set before the combat manager is told of the arrival, so it finds the two
    // armies in the same province.
    pEnemy->SetLocation(pArmy->GetLocation());
    CCurrentGameState::AccessInstance()->AccessCombatManager().NewUnitArrived(pEnemy, pArmy->GetLocation());
    // Null when the arrival started no combat for the Serranese army.
    return pArmy->GetCombat() != nullptr ? pArmy : nullptr;
}

void BM_LandBattleWindowFrame(benchmark::State& State)
{
    samplescreen::OnSampleScreen(
        State, "rz5_battlewindow_bench",
        [](benchmark::State& Rounds, CInGameIdler& Idler, CRZ5Gui& /*Gui*/)
        {
            CUnit* const pArmy = ArmyInBattle();
            if (pArmy == nullptr)
            {
                Rounds.SkipWithError("no battle in the sample game");
                return;
            }
            // Selecting the army and idling once opens the battle window, which is checked before
            // timing starts.
            Idler.AccessSelection().SelectUnit(pArmy);
            Idler.Idle();
            if (Idler.GetCombatView() == nullptr || Idler.GetCombatView()->GetWindow() == nullptr)
            {
                Rounds.SkipWithError("the battle window did not open");
                return;
            }
            for (auto _ : Rounds)
            {
                // Each iteration is one idle frame, in which the window is refreshed.
                Idler.Idle();
                benchmark::DoNotOptimize(Idler.GetCombatView());
            }
            // The selection is cleared and a last frame run so the window closes before the screen
            // is torn down.
            Idler.AccessSelection().DeselectAll();
            Idler.Idle();
        },
        1280, 720);
}
} // namespace

// RZ5_GUI_ITERATIONS, when set, fixes the iteration count.
BENCHMARK(BM_LandBattleWindowFrame)->Apply(benchsupport::FixedGuiIterations)->Unit(benchmark::kMillisecond);
