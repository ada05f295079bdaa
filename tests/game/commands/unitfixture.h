// Test support of the unit commands: the forces game with a war set by hand and an enemy colony occupied by a unit.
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

#include "forcesgame.h"
#include "tests/game/war/warfixture.h"
#include "tests/game/world/sampleprovinces.h"

namespace unittest
{
class unit_game : public forcestest::forces_game
{
protected:
    // The two countries go to war with each other.
    CWar* War(char const* attacker, char const* defender)
    {
        return wartest::StartWar(*m_pGame, Tag(attacker), Tag(defender));
    }

    // Saffa, Vessarah's colony on Isquen, of the city size, occupied by an army of the occupier at war with
    // Vessarah; the army is returned.
    static constexpr int32_t SAFFA = sampleprovinces::SAFFA;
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
};
} // namespace unittest
