// Test support of the unit commands: the command game with armies put where a test wants them, a war set by hand,
// and an enemy colony occupied by a unit.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"

#include "commandgame.h"

namespace unittest
{
class unit_game : public commandtest::command_game
{
protected:
    // An army of full foot regiments of the country in the province, registered under a new identity. With
    // arrival, the combat manager hears of it (a battle or a siege may start).
    CArmy* Army(char const* tag, int32_t province, int32_t regiments, bool arrival = false)
    {
        auto* const pArmy = new CArmy();
        pArmy->Create(CID(), CString());
        pArmy->SetCountry(Tag(tag));
        CSubUnitDefinition const* pType = Country(tag)->GetSubunitTypePreferred(SUBUNIT_INFANTRY);
        if (pType == nullptr || !pType->IsValid())
        {
            pType = &m_Infantry;
        }
        for (int32_t i = 0; i < regiments; ++i)
        {
            auto* const pRegiment = new CRegiment();
            pRegiment->Create(CID(), CString());
            pRegiment->SetDefinition(pType);
            pRegiment->SetStrength(CFixedPoint(1));
            pArmy->AddSubUnit(pRegiment);
            pRegiment->SetMorale(pRegiment->GetDefaultMorale());
        }
        Country(tag)->AddUnit(pArmy);
        pArmy->SetLocation(Province(province));
        if (arrival)
        {
            m_pGame->AccessCombatManager().NewUnitArrived(pArmy, pArmy->GetLocation());
        }
        return pArmy;
    }

    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }

    // The two countries go to war with each other.
    CWar* War(char const* attacker, char const* defender)
    {
        auto* const pWar = new CWar();
        m_pGame->GetCurrentWars().Append(pWar);
        EXPECT_TRUE(pWar->AddAttacker(Tag(attacker), true, false));
        EXPECT_TRUE(pWar->AddDefender(Tag(defender), true, false));
        pWar->SetLastAction(m_pGame->GetDate());
        pWar->GenerateName(false, true);
        return pWar;
    }

    // Saffa, Vessarah's colony on Isquen, of the city size, occupied by an army of the occupier at war with
    // Vessarah; the army is returned.
    static constexpr int32_t SAFFA = 69;
    CArmy* OccupiedSaffa(char const* occupier, int32_t citySize)
    {
        if (!Country(occupier)->IsEnemy(Tag("VSR")))
        {
            War(occupier, "VSR");
        }
        CProvince* const pSaffa = Province(SAFFA);
        pSaffa->SetCitySize(CFixedPoint(citySize), false);
        pSaffa->SetController(Tag(occupier));
        return Army(occupier, SAFFA, 3);
    }

    CSubUnitDefinition m_Infantry{ CString("pikes"), 0 };
};
} // namespace unittest
