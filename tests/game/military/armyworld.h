// A small world for the movement, path and attrition tests: provinces joined by hand with drawn step lengths and
// map positions, countries from the grid world's list, and armies and fleets made of plain unit types.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "../province/gridworld.h"

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/system/directorysettings.h"
#include "engine/system/system.h"
#include "game/country/leader.h"
#include "game/military/combat.h"
#include "game/military/pathfind.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/modifier.h"
#include "support/synchronisedseed.h"

namespace armyworld
{
// Fixture that builds a map by hand on top of the grid world. SetUp prepares reference objects and
// modifier definitions, seeds the synchronised generator and gives the six sub-unit definitions
// their kinds. A test then calls MakeGraph (or MakeCoast), joins and places provinces, and raises
// units and leaders. TearDown frees the units, the leaders and the world, in that order.
class army_world : public gridworld::grid_world
{
protected:
    void SetUp() override
    {
        CReferenceObject::TotalInit(0, 1);
        // Provinces made from here on carry every modifier kind.
        m_bOwnDefinitions = CModifier::GetNumberOfEntries() == 0;
        CModifier::InitDefinitions();
        // Seed 0 makes every draw in a test repeat from run to run.
        support::SeedSynchronised(0);
        // The kinds are set here rather than in the member initialisers; SetUp runs again when a
        // test calls TearDown and SetUp itself.
        m_Infantry.SetType(SUBUNIT_INFANTRY);
        m_Cavalry.SetType(SUBUNIT_CAVALRY);
        m_Artillery.SetType(SUBUNIT_ARTILLERY);
        m_Warship.SetType(SUBUNIT_BIG_SHIP);
        m_Galley.SetType(SUBUNIT_GALLEY);
        m_Transport.SetType(SUBUNIT_TRANSPORT);
    }

    void TearDown() override
    {
        // Battles started by the units' days go before the units.
        CCurrentGameState::AccessInstance()->AccessCombatManager().Clear();
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            // The loop takes the first unit afresh each time because Remove changes the list it
            // iterates; countries that are null are skipped.
            while (pCountry != nullptr && !pCountry->GetUnits().IsEmpty())
            {
                CUnit* const pUnit = *pCountry->GetUnits().begin();
                pCountry->GetUnits().Remove(pUnit);
                delete pUnit;
            }
        }
        // Leaders are released only after the units that may hold them have been deleted.
        m_Leaders.clear();
        grid_world::TearDown();
        // Pairs with TotalInit at the start of SetUp and runs after the grid world has gone.
        CReferenceObject::TotalCleanup();
        if (m_bOwnDefinitions)
        {
            CModifier::DeinitDefinitions();
        }
    }

    // Land ids 1 .. land, sea zones after them; no borders yet.
    void MakeGraph(int32_t land, int32_t sea)
    {
        // Resets the country database, the directory settings and the text database, then reads
        // six empty countries from memory: REB, SRN, CRV, HRN, KRS and PIR.
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        CTextDatabase::SetInstance(new CTextDatabase());
        support::CMemoryReader reader("REB = { } SRN = { } CRV = { } HRN = { } KRS = { } PIR = { }\n");
        CCountryDataBase::AccessInstance()->InitFromFile(reader.get(), nullptr);
        CArray<CProvince*> provinces;
        // Province 0 is made too and is never land, so ids index m_Templates and m_Provinces
        // directly. For example, MakeGraph(3, 2) makes ids 0 to 5: land 1 to 3 and sea 4 and 5,
        // each named "Prov" followed by its id.
        for (int32_t id = 0; id <= land + sea; ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, id != 0 && id <= land));
            m_Templates.back()->SetName(CString("Prov") + CString(static_cast<int>(id)));
            m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates.back().get()));
            provinces.push_back(m_Provinces.back().get());
        }
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
        CCurrentGameState::AccessInstance()->AssignCountriesFromWorld(
            CCountryDataBase::AccessInstance()->GetCountries());
    }

    // A border both ways with the drawn length of each direction.
    void Join(int32_t a, int32_t b, CFixedPoint lengthAB, CFixedPoint lengthBA, int32_t type = ADJACENCY_PLAIN,
              int32_t through = 0)
    {
        // Each direction is a separate step, so the two lengths may differ.
        AddStep(a, b, lengthAB, type, through);
        AddStep(b, a, lengthBA, type, through);
    }
    void Join(int32_t a, int32_t b, CFixedPoint length = CFixedPoint(1)) { Join(a, b, length, length); }

    void AddStep(int32_t from, int32_t to, CFixedPoint length, int32_t type = ADJACENCY_PLAIN, int32_t through = 0)
    {
        // Templates are looked up by id, which relies on MakeGraph having made every id up to the
        // one given.
        CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(from)];
        Template.AddAdjacency(SAdjacency{type, to, through});
        // The visible paths are resized to the adjacency count after each addition, so that there
        // is one path per neighbour; the length is then stored at the new neighbour's index as its
        // cost.
        Template.AccessVisiblePaths().resize(static_cast<size_t>(Template.GetNumberOfAdjacencies()));
        Template.AccessVisiblePaths()[static_cast<size_t>(Template.GetNeighbourIndex(to))].m_Cost = length;
    }

    // The province's map position (its one pixel).
    void Place(int32_t id, int32_t x, int32_t y)
    {
        CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(id)];
        // Every call adds another pixel; the template is realigned after each one.
        Template.AddPixel(CPixel(x, y));
        Template.ReAlignPixels();
    }

    // Every province known to the country.
    void DiscoverAll(char const* tag)
    {
        // Province 0 is discovered along with all the others.
        for (auto& pProvince : m_Provinces)
        {
            pProvince->Discover(Tag(tag));
        }
    }

    // Land 1 (SRN), 2 (CRV) and 3 (SRN) in a row, sea 4 off 1, sea 5 beyond 4; both countries know it all.
    void MakeCoast()
    {
        MakeGraph(3, 2);
        for (int32_t id = 1; id <= 5; ++id)
        {
            Place(id, 10 * id, 10);
        }
        Join(1, 2);
        Join(2, 3);
        Join(1, 4);
        Join(4, 5);
        // Sea 4 is marked coastal, which is what keeps fleets there free of time-at-sea attrition
        // in the tests.
        Template(4).SetCoastal();
        Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
        Province(2).Conquer(Tag("CRV"), CRZ5Date(), false);
        Province(3).Conquer(Tag("SRN"), CRZ5Date(), false);
        DiscoverAll("SRN");
        DiscoverAll("CRV");
    }

    // The province's own modifier values, as the monthly calculation would leave them.
    void SetModifier(int32_t id, ModifierType type, CFixedPoint value)
    {
        // The province gives its modifier out only as const, so the value is written directly into
        // it instead of coming from a calculation.
        const_cast<CProvinceModifier&>(Province(id).GetModifier()).SetValue(type, value);
    }

    CSubUnit* Make(CSubUnitDefinition const& definition, CFixedPoint strength)
    {
        // The definition decides the class: a regiment when IsRegiment holds, otherwise a ship.
        // The caller owns the result until it is added to a unit.
        CSubUnit* const pSubUnit = definition.IsRegiment() ? static_cast<CSubUnit*>(new CRegiment())
                                                           : static_cast<CSubUnit*>(new CShip());
        // Sub-unit ids are CID(9, n), with n counted per fixture object.
        pSubUnit->Create(CID(9, m_nNextSubUnit++), CString());
        pSubUnit->SetDefinition(&definition);
        pSubUnit->SetStrength(strength);
        return pSubUnit;
    }

    template <class TUnit>
    TUnit* Raise(char const* tag, int32_t where, std::initializer_list<CSubUnitDefinition const*> types,
                 CFixedPoint strength = CFixedPoint(1))
    {
        // The unit is handed to its country, and TearDown deletes it from there.
        auto* const pUnit = new TUnit();
        // Identities never repeat between tests: the deletion queue outlives a test.
        static uint32_t nextUnit = 1;
        pUnit->Create(CID(8, nextUnit++), CString());
        pUnit->SetCountry(Tag(tag));
        for (CSubUnitDefinition const* pType : types)
        {
            pUnit->AddSubUnit(Make(*pType, strength));
        }
        // The sub-units are added and the country is set before the unit is placed in its
        // province.
        Country(tag).AddUnit(pUnit);
        pUnit->SetLocation(&Province(where));
        return pUnit;
    }
    CArmy* Army(char const* tag, int32_t where, std::initializer_list<CSubUnitDefinition const*> types,
                CFixedPoint strength = CFixedPoint(1))
    {
        return Raise<CArmy>(tag, where, types, strength);
    }
    CNavy* Fleet(char const* tag, int32_t where, std::initializer_list<CSubUnitDefinition const*> types,
                 CFixedPoint strength = CFixedPoint(1))
    {
        return Raise<CNavy>(tag, where, types, strength);
    }

    CLeader* Leader(LeaderType type, int32_t manuever)
    {
        // Only the maneuver value is set; the other three values are 0. The fixture keeps
        // ownership until TearDown.
        m_Leaders.push_back(std::make_unique<CLeader>());
        m_Leaders.back()->SetType(type);
        m_Leaders.back()->SetValues(0, 0, manuever, 0);
        return m_Leaders.back().get();
    }

    static bool IsQueuedForDeletion(CUnit const& unit)
    {
        // True when the game's list of units waiting for deletion holds this unit's id.
        return CCurrentGameState::AccessInstance()->GetUnitsToDelete().Find(unit.GetID()).IsValid();
    }

    static std::vector<int32_t> Steps(CPath const& path)
    {
        // Copies the province ids in path order.
        std::vector<int32_t> ids;
        for (int32_t id : path)
        {
            ids.push_back(id);
        }
        return ids;
    }

    CSubUnitDefinition m_Infantry{ CString("infantry_a"), 0 };
    CSubUnitDefinition m_Cavalry{ CString("cavalry_a"), 1 };
    CSubUnitDefinition m_Artillery{ CString("artillery_a"), 2 };
    CSubUnitDefinition m_Warship{ CString("warship_a"), 3 };
    CSubUnitDefinition m_Galley{ CString("galley_a"), 4 };
    CSubUnitDefinition m_Transport{ CString("transport_a"), 5 };
    std::vector<std::unique_ptr<CLeader>> m_Leaders;
    uint32_t m_nNextSubUnit = 1;
    bool m_bOwnDefinitions = false;
};
} // namespace armyworld
