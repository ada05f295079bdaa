// The save form of armies, fleets and their regiments and ships, inside the country's block: round trips byte for
// byte, what a loaded unit holds, and damaged or hostile blocks.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/fuzzfixture.h"
#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "../country/militaryfixture.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
// m_nNextId gives each object the helpers create its own id under the class number 43, so the
// reference lookups after a load find one object per id.
class unit_save : public militarytest::military_world
{
protected:
    // The name is built after the increment, so the regiment created with id 1 is called "Regiment
    // 2".
    CRegiment* Regiment(char const* type, int32_t home, float strength, float morale)
    {
        auto* const pRegiment = new CRegiment();
        pRegiment->Create(CID(43, m_nNextId++), CString());
        pRegiment->SetName(CString("Regiment ") + CString(static_cast<int>(m_nNextId)));
        pRegiment->SetDefinition(Definition(type));
        pRegiment->SetHome(&Province(home));
        pRegiment->SetStrength(CFixedPoint(strength));
        pRegiment->SetMorale(CFixedPoint(morale));
        return pRegiment;
    }
    // Every ship is named Wavecrest at morale 2.5, with its strength left as created.
    CShip* Ship(char const* type, int32_t home)
    {
        auto* const pShip = new CShip();
        pShip->Create(CID(43, m_nNextId++), CString());
        pShip->SetName(CString("Wavecrest"));
        pShip->SetDefinition(Definition(type));
        pShip->SetHome(&Province(home));
        pShip->SetMorale(CFixedPoint(2.5f));
        return pShip;
    }

    // SRN with an army on land, a fleet in port with an army on board, and its preferred types.
    void GiveUnits(CCountry& country)
    {
        country.SetSubunitTypePreferred(SUBUNIT_INFANTRY, Definition("hl_foot_1"));
        country.SetSubunitTypePreferred(SUBUNIT_GALLEY, Definition("hl_galley_1"));
        auto* const pArmy = new CArmy();
        pArmy->Create(CID(43, m_nNextId++), CString());
        pArmy->SetName(CString("1st Army"));
        country.AddUnit(pArmy);
        pArmy->SetLocation(&Province(3));
        // A full-strength foot regiment at morale 3.25 and a hired horse regiment at half
        // strength, so both the mercenary flag and a strength below 1 go through the save.
        pArmy->AddSubUnit(Regiment("hl_foot_1", 3, 1.0f, 3.25f));
        CSubUnit* const pHired = Regiment("hl_horse_1", 4, 0.5f, 1.0f);
        pHired->SetMercenary(true);
        pArmy->AddSubUnit(pHired);
        // The retreat flag is set so the saved block carries it and the reload can be checked
        // against it.
        pArmy->SetRetreat(true);

        auto* const pNavy = new CNavy();
        pNavy->Create(CID(43, m_nNextId++), CString());
        pNavy->SetName(CString("1st Fleet"));
        country.AddUnit(pNavy);
        pNavy->SetLocation(&Province(5));
        pNavy->AddSubUnit(Ship("hl_galley_1", 5));
        pNavy->AddSubUnit(Ship("hl_transport_1", 5));
        pNavy->SetMonthsAtSea(4);

        // The second army gets no location of its own; once loaded onto the fleet it reads back in
        // the fleet's province 5.
        auto* const pCarried = new CArmy();
        pCarried->Create(CID(43, m_nNextId++), CString());
        pCarried->SetName(CString("2nd Army"));
        country.AddUnit(pCarried);
        pCarried->AddSubUnit(Regiment("hl_foot_1", 6, 0.75f, 2.0f));
        pNavy->Load(pCarried);
    }

    // The country's block as text, the form both the round trip and the searches for keys work on.
    static std::string Saved(CCountry const& country)
    {
        support::COutput output(false);
        country.WriteMembers(*output);
        return output.Bytes();
    }

    // The country cleared as a load clears it, then its block read back.
    static bool Reload(CCountry& country, std::string const& bytes)
    {
        // Clearing first keeps the read from adding units to those already there; the result is
        // whether the reader met no error.
        country.Clear();
        support::CMemoryReader reader(bytes);
        country.Read(*reader);
        return reader->IsOk();
    }

    uint32_t m_nNextId = 1;
};
} // namespace

// Saving what was read must give the same bytes, so nothing is lost, added or reordered on the
// way; the navy key proves the fleet was written at all.
TEST_F(unit_save, a_countrys_units_are_saved_and_read_back_byte_for_byte)
{
    CCountry& country = Country("SRN");
    GiveUnits(country);
    std::string const first = Saved(country);
    ASSERT_NE(first.find("navy="), std::string::npos) << first;
    ASSERT_TRUE(Reload(country, first));
    EXPECT_EQ(Saved(country), first);
}

TEST_F(unit_save, a_loaded_unit_holds_what_was_saved)
{
    CCountry& country = Country("SRN");
    GiveUnits(country);
    ASSERT_TRUE(Reload(country, Saved(country)));

    EXPECT_EQ(country.GetSubunitTypePreferred(SUBUNIT_INFANTRY), Definition("hl_foot_1"));
    EXPECT_EQ(country.GetSubunitTypePreferred(SUBUNIT_GALLEY), Definition("hl_galley_1"));
    EXPECT_FALSE(country.GetSubunitTypePreferred(SUBUNIT_CAVALRY)->IsValid());
    // Three units are read back: the army on land, the fleet and the army on board; the loop tells
    // the fleet by GetNavy and the land army by its not being loaded.
    ASSERT_EQ(country.GetUnits().GetCount(), 3);
    CArmy* pArmy = nullptr;
    CNavy* pNavy = nullptr;
    for (CUnit* pUnit : country.GetUnits())
    {
        if (pUnit->GetNavy() != nullptr)
        {
            pNavy = pUnit->GetNavy();
        }
        else if (!pUnit->GetArmy()->IsLoaded())
        {
            pArmy = pUnit->GetArmy();
        }
    }
    ASSERT_NE(pArmy, nullptr);
    ASSERT_NE(pNavy, nullptr);

    EXPECT_EQ(pArmy->GetLocation(), &Province(3));
    // Province 3 lists the army once, so the read does not register it twice.
    EXPECT_EQ(Province(3).GetUnits().GetCount(), 1);
    EXPECT_TRUE(pArmy->IsRetreating());
    // The reloaded army and its regiment are found again by their ids.
    EXPECT_EQ(CReferenceObject::GetObjectFromID(pArmy->GetID(), CString()), pArmy);
    ASSERT_EQ(pArmy->GetNumSubUnits(), 2);
    // Head and tail show the regiments keep their order: the foot first and the hired horse
    // second.
    CSubUnit* const pFirst = *pArmy->GetSubUnits().GetHead();
    CSubUnit* const pSecond = *pArmy->GetSubUnits().GetTail();
    EXPECT_TRUE(pFirst->IsRegiment());
    EXPECT_EQ(pFirst->GetDefinition(), Definition("hl_foot_1"));
    EXPECT_EQ(pFirst->GetMorale(), CFixedPoint(3.25f));
    EXPECT_EQ(pFirst->GetHome(), &Province(3));
    EXPECT_EQ(pFirst->GetUnit(), pArmy);
    EXPECT_EQ(pFirst->GetCountry(), country.GetCountryTag());
    EXPECT_FALSE(pFirst->IsMercenary());
    EXPECT_TRUE(pSecond->IsMercenary());
    EXPECT_EQ(pSecond->GetStrength(), CFixedPoint(0.5f));
    EXPECT_EQ(CReferenceObject::GetObjectFromID(pSecond->GetID(), CString()), pSecond);

    EXPECT_EQ(pNavy->GetLocation(), &Province(5));
    EXPECT_EQ(pNavy->GetMonthsAtSea(), 4);
    ASSERT_EQ(pNavy->GetNumSubUnits(), 2);
    EXPECT_TRUE((*pNavy->GetSubUnits().GetHead())->IsShip());
    ASSERT_EQ(pNavy->GetUnitsOnBoard().GetCount(), 1);
    CArmy* const pCarried = (*pNavy->GetUnitsOnBoard().GetHead())->GetArmy();
    EXPECT_EQ(pCarried->GetLoadedOn(), pNavy);
    EXPECT_EQ(pCarried->GetLocation(), &Province(5));
    EXPECT_STREQ(pCarried->GetName().GetCharPtr(), "2nd Army");
    EXPECT_EQ(pCarried->GetTotalStrength(), CFixedPoint(0.75f));
}

// The leader is a local object outside the country's block; the save holds only a reference to it,
// which the read links back to the same object in both directions.
TEST_F(unit_save, a_unit_keeps_its_leader_through_a_save)
{
    CCountry& country = Country("SRN");
    GiveUnits(country);
    CLeader leader;
    leader.Create(CID(38, 77), CString());
    leader.SetType(LEADER_GENERAL);
    CUnit* const pArmy = *country.GetUnits().GetHead();
    leader.SetUnit(pArmy);
    pArmy->SetLeader(&leader);
    std::string const first = Saved(country);
    ASSERT_NE(first.find("leader="), std::string::npos) << first;
    ASSERT_TRUE(Reload(country, first));
    CUnit* const pLoaded = *country.GetUnits().GetHead();
    EXPECT_EQ(pLoaded->AccessLeader(), &leader);
    EXPECT_EQ(leader.GetUnit(), pLoaded);
    EXPECT_EQ(Saved(country), first);
    // The units are cleared while the local leader still exists.
    country.Clear();
}

TEST_F(unit_save, an_empty_path_is_written_and_a_block_without_one_still_loads)
{
    CCountry& country = Country("SRN");
    GiveUnits(country);
    std::string const first = Saved(country);
    // Three units, none moving: each block carries its empty path before its location.
    size_t paths = 0;
    // The loop visits each "path=" key; at + 6 passes the key and the brace after it, so the next
    // non-blank character must close the list: the path is empty.
    for (size_t at = first.find("path="); at != std::string::npos; at = first.find("path=", at + 1))
    {
        ++paths;
        EXPECT_LT(at, first.find("location=", at)) << first;
        EXPECT_EQ(first.find_first_not_of(" \n\t", at + 6), first.find('}', at)) << "an empty list";
    }
    // One path for each of the three units: the land army, the fleet and the army on board.
    EXPECT_EQ(paths, 3u) << first;
    // A save made before the empty path was written reads to the same units.
    std::string older = first;
    // Each pass searches from the start again, since the erase shifts the text; it removes the key
    // through its closing brace.
    for (size_t at = older.find("path="); at != std::string::npos; at = older.find("path="))
    {
        older.erase(at, older.find('}', at) + 1 - at);
    }
    ASSERT_TRUE(Reload(country, older));
    // Saving the older form again writes the empty paths back, so the bytes match the first save.
    EXPECT_EQ(Saved(country), first);
    for (CUnit* pUnit : country.GetUnits())
    {
        EXPECT_TRUE(pUnit->GetPath().IsEmpty());
    }
    country.Clear();
}

TEST_F(unit_save, damaged_unit_blocks_keep_the_game_sound)
{
    struct SCase
    {
        char const* m_pBlock;
        int32_t m_nUnits;       // units the country keeps
        int32_t m_nSubUnits;    // sub-units of its first unit
        int32_t m_nLocation;    // province of the first unit
    };
    SCase const cases[] = {
        // A province outside the map places nothing: the unit without a location is dropped.
        { "army = { name = \"A\" location = 9999 regiment = { type = hl_foot_1 } }", 0, 0, 0 },
        { "army = { name = \"A\" location = -3 }", 0, 0, 0 },
        { "army = { name = \"A\" }", 0, 0, 0 },
        // A bad path step, home or previous province is dropped, the unit kept.
        { "army = { location = 3 path = { 4 99999 -1 5 } previous = 123456 }", 1, 0, 3 },
        { "army = { location = 3 regiment = { home = 77777 type = hl_foot_1 strength = 7 } }", 1, 1, 3 },
        // An unknown type gives the null type; blocks where values belong are passed over.
        { "army = { location = 4 regiment = { type = no_such_unit } regiment = 5 }", 1, 1, 4 },
        { "army = { location = { 1 2 } name = { x } target = { } }", 0, 0, 0 },
        { "navy = { location = 5 army = { location = 6 regiment = { type = hl_foot_1 } } at_sea = { } }", 2, 0, 5 },
        { "navy = { army = { location = 6 } }", 0, 0, 0 },
        { "army = 5 navy = \"x\" infantry = { } cavalry = no_such_unit", 0, 0, 0 },
    };
    // Each case starts from a cleared country; the recorder collects the errors the read logs, and
    // the trace names the failing block.
    CCountry& country = Country("SRN");
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_pBlock);
        support::CLogRecorder log;
        country.Clear();
        support::CMemoryReader reader(test.m_pBlock);
        country.Read(*reader);
        ASSERT_EQ(country.GetUnits().GetCount(), test.m_nUnits);
        for (CUnit* pUnit : country.GetUnits())
        {
            // Whatever a block holds, every kept unit has a location, path steps inside the map, a
            // type for each sub-unit and a strength of at most 1, as the regiment with strength 7
            // shows.
            ASSERT_NE(pUnit->GetLocation(), nullptr);
            for (int32_t id : pUnit->GetPath())
            {
                EXPECT_GE(id, 0);
                EXPECT_LT(id, militarytest::NO_OF_PROVINCES);
            }
            for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
            {
                EXPECT_NE(pSubUnit->GetDefinition(), nullptr);
                EXPECT_LE(pSubUnit->GetStrength(), CFixedPoint(1));
            }
        }
        if (test.m_nUnits > 0)
        {
            CUnit* const pFirst = *country.GetUnits().GetHead();
            // For the navy case, two units are read: the fleet, first, in province 5 with no ships
            // of its own; otherwise the last unit read is checked.
            CUnit* const pShown = pFirst->IsNavy() ? pFirst : *country.GetUnits().GetTail();
            EXPECT_EQ(pShown->GetLocation(), &Province(test.m_nLocation));
            EXPECT_EQ(pShown->GetNumSubUnits(), test.m_nSubUnits);
        }
        // Even after "cavalry = no_such_unit", no sub-unit kind is left without a preferred type.
        for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
        {
            EXPECT_NE(country.GetSubunitTypePreferred(static_cast<SubUnitType>(type)), nullptr);
        }
    }
    // After the last clear no province lists any unit, including those the read dropped.
    country.Clear();
    for (int32_t id = 0; id < militarytest::NO_OF_PROVINCES; ++id)
    {
        EXPECT_TRUE(Province(id).GetUnits().IsEmpty()) << id;
    }
}

TEST_F(unit_save, mutated_unit_blocks_are_read_without_fault)
{
    CCountry& country = Country("SRN");
    GiveUnits(country);
    std::string const valid = Saved(country);
    country.Clear();
    // A fixed seed gives the same 200 mutations on every run.
    fuzzfixture::CFuzzRandom random(0x0A11C0DEull);
    for (int round = 0; round < 200; ++round)
    {
        std::string const input = fuzzfixture::Mutate(valid, random);
        support::CLogRecorder log;
        country.Clear();
        support::CMemoryReader reader(input);
        country.Read(*reader);
        for (CUnit* pUnit : country.GetUnits())
        {
            ASSERT_NE(pUnit->GetLocation(), nullptr) << input;
        }
        // Writing a unit that was read from a mutated block must not fault either.
        support::COutput output(true);
        country.WriteMembers(*output);
    }
    country.Clear();
    // A cut block never leaves half a unit in a province.
    for (size_t cut = 0; cut < valid.size(); cut += 37)
    {
        support::CLogRecorder log;
        country.Clear();
        support::CMemoryReader reader(valid.substr(0, cut));
        country.Read(*reader);
        for (CUnit* pUnit : country.GetUnits())
        {
            ASSERT_NE(pUnit->GetLocation(), nullptr);
        }
    }
    country.Clear();
}
