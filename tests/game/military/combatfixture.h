// Test support for battles and sieges: the province world with two countries at war, unit types read from
// small texts, armies built regiment by regiment, and the synchronised generator set to a known state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/system/system.h"
#include "game/military/combat.h"
#include "game/military/combatsupport.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/provincelifefixture.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "support/memoryio.h"
#include "support/synchronisedseed.h"

namespace combattest
{
using provincetest::Thousandths;

// The military defines: a garrison of 1000 men per fort level, siege factors 1, a fort bonus of 2 in assaults,
// 0.5 as the factor of battle results, 1 elsewhere.
inline std::string MilitaryDefines()
{
    std::string text = "military = { 1000 1 1 2";
    for (int32_t index = 4; index < CDefines::NO_OF_MILITARY_DEFINES; ++index)
    {
        text += index == CDefines::COMBAT_RESULT_FACTOR ? " 0.5" : " 1";
    }
    return text + " }\n";
}

class combat_world : public provincetest::province_life
{
protected:
    void SetUp() override
    {
        province_life::SetUp();
        CReferenceObject::TotalInit(0, 1);
        support::CMemoryReader defines(MilitaryDefines());
        CDefines::AccessInstance()->Read(*defines);
        ReadType(m_Infantry, "type = infantry maneuver = 1 offensive_morale = 2 defensive_morale = 11 "
                             "offensive_fire = 1 defensive_fire = 1 offensive_shock = 2 defensive_shock = 1");
        ReadType(m_Cavalry, "type = cavalry maneuver = 2 offensive_morale = 3 defensive_morale = 11 "
                            "offensive_fire = 0 defensive_fire = 1 offensive_shock = 3 defensive_shock = 1");
        ReadType(m_Artillery, "type = artillery maneuver = 0 offensive_morale = 1 defensive_morale = 1 "
                              "offensive_fire = 3 defensive_fire = 1 offensive_shock = 0 defensive_shock = 0");
        for (int32_t id = 1; id <= 3; ++id)
        {
            OwnedCity(id, "SRN", CFixedPoint(2000));
        }
        for (int32_t id = 4; id <= 6; ++id)
        {
            OwnedCity(id, "CRV", CFixedPoint(2000));
        }
        for (char const* tag : {"SRN", "CRV", "HRN"})
        {
            Technology(tag, "land_morale = 1 naval_morale = 1 infantry_fire = 1 infantry_shock = 1 "
                            "cavalry_fire = 1 cavalry_shock = 1 artillery_fire = 1 artillery_shock = 1 "
                            "bigship_fire = 1 bigship_shock = 1 galley_fire = 1 galley_shock = 1");
        }
        War("SRN", "CRV");
        Seed(12345);
    }

    // The country's weapons and morale from one level of technology.
    void Technology(char const* tag, char const* text)
    {
        CTechnology level(0);
        support::CMemoryReader reader(text);
        level.Read(*reader);
        ASSERT_NE(nullptr, Country(tag).GetTechnologyStatus());
        Country(tag).GetTechnologyStatus()->ApplyTechnology(level);
    }
    void TearDown() override
    {
        TearDownUnits();
        CReferenceObject::TotalCleanup();
        province_life::TearDown();
    }

    // Every combat and unit goes; the provinces go back to their owners.
    void TearDownUnits()
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        pGame->AccessCombatManager().Clear();
        for (char const* tag : {"SRN", "CRV", "HRN", "REB"})
        {
            CUnitList& units = Country(tag).GetUnits();
            while (!units.IsEmpty())
            {
                pGame->DeleteUnit(*units.GetHead());
            }
        }
        for (int32_t id = 1; id <= 6; ++id)
        {
            if (Province(id).GetController().GetID() != Province(id).GetOwner().GetID())
            {
                Province(id).SetController(Province(id).GetOwner());
            }
        }
    }

    static void ReadType(CSubUnitDefinition& type, char const* text)
    {
        support::CMemoryReader reader(text);
        type.Read(*reader);
    }
    // The synchronised generator from a known seed.
    static void Seed(int32_t seed)
    {
        support::SeedSynchronised(seed);
    }
    // The integer the generator gives n draws from now, without drawing.
    static int32_t Peek(int32_t draws)
    {
        uint32_t state = static_cast<uint32_t>(CRandom::GetState());
        for (int32_t i = 0; i < draws; ++i)
        {
            state = state * 214013u + 2531011u;
        }
        return static_cast<int32_t>((state >> 16) & 0x7FFFu);
    }

    CSubUnit* Regiment(CSubUnitDefinition const& type, CFixedPoint strength, CFixedPoint morale = CFixedPoint(1))
    {
        auto* const pRegiment = new CRegiment();
        pRegiment->Create(CID(), CString());
        pRegiment->SetDefinition(&type);
        pRegiment->SetStrength(strength);
        pRegiment->SetMorale(morale);
        return pRegiment;
    }

    // An army of the country in the province: full regiments of infantry, then cavalry, then artillery.
    CArmy* Army(char const* tag, int32_t province, int32_t infantry, int32_t cavalry = 0, int32_t artillery = 0)
    {
        auto* const pArmy = new CArmy();
        pArmy->Create(CID(), CString());
        pArmy->SetCountry(Tag(tag));
        for (int32_t i = 0; i < infantry; ++i)
        {
            pArmy->AddSubUnit(Regiment(m_Infantry, CFixedPoint(1)));
        }
        for (int32_t i = 0; i < cavalry; ++i)
        {
            pArmy->AddSubUnit(Regiment(m_Cavalry, CFixedPoint(1)));
        }
        for (int32_t i = 0; i < artillery; ++i)
        {
            pArmy->AddSubUnit(Regiment(m_Artillery, CFixedPoint(1)));
        }
        Country(tag).AddUnit(pArmy);
        pArmy->SetLocation(&Province(province));
        return pArmy;
    }

    static CCombatManager& Manager() { return CCurrentGameState::AccessInstance()->AccessCombatManager(); }
    static void Arrive(CUnit* pUnit) { Manager().NewUnitArrived(pUnit, pUnit->GetLocation()); }

    // A fort of level 1 with its full garrison.
    void Fortify(int32_t id)
    {
        CProvince& province = Province(id);
        province.AddBuilding(Building("fort1"), false);
        province.CalculateModifier();
        province.SetGarrison(CFixedPoint(1000));
    }

    CSubUnitDefinition m_Infantry{CString("pikes"), 0};
    CSubUnitDefinition m_Cavalry{CString("lancers"), 1};
    CSubUnitDefinition m_Artillery{CString("bombards"), 2};
};
} // namespace combattest
