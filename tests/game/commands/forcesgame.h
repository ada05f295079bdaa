// Test support of the commands that organise forces and their leaders: the command game with armies, fleets and
// leaders made where a test wants them, a battle between two of them, and save and load of the running game.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/data/id.h"
#include "game/commands/gamecommand.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"

#include "commandgame.h"
#include "tests/game/world/sampleprovinces.h"

namespace forcestest
{
// Provinces of the sample world: Serrance (Serrane's capital), Vaumarre and Brevaux (Serrane's), Corvay (Corvalle's
// capital), Vellise's capital (a fort), and the Westering Sea off Serrance.
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;
using sampleprovinces::BREVAUX;
using sampleprovinces::CORVAY;
using sampleprovinces::VELLISE;
using sampleprovinces::WESTERING_SEA;

class forces_game : public commandtest::saving_game
{
protected:
    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }

    // A unit of the country in the province with full sub-units of the kind, each registered under a new
    // identity. With arrival, the combat manager hears of it (a battle or a siege may start).
    template<class TUnit>
    TUnit* Raise(char const* tag, int32_t province, int32_t count, SubUnitType kind, bool arrival)
    {
        auto* const pUnit = new TUnit();
        pUnit->Create();
        pUnit->SetCountry(Tag(tag));
        pUnit->SetName(CString((std::string(tag) + " force " + std::to_string(++m_nRaised)).c_str()));
        for (int32_t i = 0; i < count; ++i)
        {
            pUnit->AddSubUnit(SubUnit(tag, kind));
        }
        Country(tag)->AddUnit(pUnit);
        pUnit->SetLocation(Province(province));
        if (arrival)
        {
            m_pGame->AccessCombatManager().NewUnitArrived(pUnit, pUnit->GetLocation());
        }
        return pUnit;
    }
    CArmy* Army(char const* tag, int32_t province, int32_t regiments, bool arrival = false)
    {
        return Raise<CArmy>(tag, province, regiments, SUBUNIT_INFANTRY, arrival);
    }
    CNavy* Fleet(char const* tag, int32_t province, int32_t ships, SubUnitType kind = SUBUNIT_BIG_SHIP)
    {
        return Raise<CNavy>(tag, province, ships, kind, false);
    }
    // A full regiment or ship of the country's preferred type of the kind, in no unit.
    CSubUnit* SubUnit(char const* tag, SubUnitType kind)
    {
        CSubUnitDefinition const* pType = Country(tag)->GetSubunitTypePreferred(kind);
        EXPECT_TRUE(pType != nullptr && pType->IsValid()) << tag << " has no preferred type " << kind;
        bool const regiment = kind < SUBUNIT_BIG_SHIP;
        CSubUnit* const pSubUnit = regiment ? static_cast<CSubUnit*>(new CRegiment()) : new CShip();
        pSubUnit->Create();
        pSubUnit->SetDefinition(pType);
        pSubUnit->SetStrength(CFixedPoint(1));
        pSubUnit->SetName(CString(("sub-unit " + std::to_string(++m_nRaised)).c_str()));
        pSubUnit->SetMorale(pSubUnit->GetDefaultMorale());
        return pSubUnit;
    }
    // An active leader of the country with the values, under the next historical identity.
    CLeader* Leader(char const* tag, LeaderType type, int32_t fire, int32_t shock, int32_t manuever, int32_t siege)
    {
        CLeader* const pLeader = CLeader::CreateLeader();
        pLeader->SetHistoricalID();
        pLeader->SetType(type);
        pLeader->SetName(CString(("Leader " + std::to_string(++m_nRaised)).c_str()));
        pLeader->SetValues(fire, shock, manuever, siege);
        Country(tag)->AddLeader(pLeader, m_pGame->GetDate(), false);
        return pLeader;
    }
    static void Lead(CUnit* pUnit, CLeader* pLeader)
    {
        pLeader->SetUnit(pUnit);
        pUnit->SetLeader(pLeader);
    }
    // An army of Serrane in battle with one of Corvalle in Brevaux (they are at war).
    CArmy* ArmyInBattle()
    {
        Army("CRV", BREVAUX, 2, true);
        CArmy* const pArmy = Army("SRN", BREVAUX, 2, true);
        EXPECT_TRUE(pArmy->InCombat());
        return pArmy;
    }
    bool Exists(CID const& identity) const { return IsRegistered(identity); }

    int32_t m_nRaised = 0;
};
} // namespace forcestest
