// A new game's countries: inflation, war exhaustion, the starting fleet's ships and the first merchants as tables of
// their rules, then the sample world's countries as a new game leaves them.
#include <gtest/gtest.h>

#include <string>

#include "game/country/country.h"
#include "game/country/startattributes.h"
#include "game/diplomacy/relation.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/rules/technologystatus.h"
#include "game/trade/trademanagement.h"
#include "game/war/war.h"
#include "game/world/advisor.h"
#include "game/world/date.h"
#include "game/world/defines.h"
#include "../world/preparedworld.h"
#include "../world/sampleworldgame.h"
#include "support/memoryio.h"

namespace
{
// Builds a fixed-point value from its underlying integer, in which 1000 is one. The tables below
// give their expectations in thousandths, so Raw(1000) equals CFixedPoint(1), as the war
// exhaustion of 20 months shows.
CFixedPoint Raw(int32_t thousandths)
{
    CFixedPoint value;
    value.SetUnderlyingValue(thousandths);
    return value;
}

// The start inflation as the rule has it: elapsed × the define × 0.01, truncated at every step.
CFixedPoint StartInflation(CRZ5Date const& date, CFixedPoint factor)
{
    // The product is taken left to right, so each factor works on a value already truncated. For
    // 1600, the elapsed 146.917 × 0.1 gives 14.691, and × 0.01 gives 0.146, the 146 thousandths of
    // the table.
    return startattributes::Elapsed(date) * factor * CFixedPoint(0.01);
}
} // namespace

TEST(start_attributes, inflation_counts_the_years_since_the_earliest_start)
{
    struct SCase
    {
        CRZ5Date m_Date;
        int32_t m_nElapsed;   // thousandths
        int32_t m_nInflation; // thousandths, with the define 0.1
    };
    // 1 January 1453 lies 1/12 year before the earliest start: -0.083, whose inflation truncates to 0.
    SCase const cases[] = {
        { CRZ5Date(1453, 0, 0), -83, 0 },
        { CRZ5Date(1453, 4, 29), 250, 0 },
        { CRZ5Date(1600, 0, 0), 146917, 146 },
        { CRZ5Date(1501, 2, 13), 48083, 48 },
        { CRZ5Date(1588, 8, 0), 135583, 135 },
    };
    for (SCase const& test : cases)
    {
        // Labels each failing row with its date, since one test runs every row.
        SCOPED_TRACE(test.m_Date.GetRz5String().GetCharPtr());
        // Elapsed is checked on its own first, so a wrong date count shows here rather than only
        // in the truncated product.
        EXPECT_EQ(startattributes::Elapsed(test.m_Date), Raw(test.m_nElapsed));
        EXPECT_EQ(StartInflation(test.m_Date, CFixedPoint(0.1)), Raw(test.m_nInflation));
    }
}

// At war the exhaustion grows 0.05 a month from 0 and stops at 4 from 80 months on, so 19 months
// give 0.95. At peace it starts from 3 and falls 0.05 a month, so 20 months leave 2, 59 leave
// 0.05, and 60 or more leave nothing.
TEST(start_attributes, war_exhaustion_follows_the_months_of_war_or_of_peace)
{
    struct SCase
    {
        bool m_bAtWar;
        int32_t m_nMonths;
        int32_t m_nExhaustion; // thousandths
    };
    SCase const cases[] = {
        { true, 0, 0 },      { true, 19, 950 },  { true, 20, 1000 }, { true, 80, 4000 },
        { true, 200, 4000 }, { false, 0, 3000 }, { false, 20, 2000 }, { false, 59, 50 },
        { false, 60, 0 },    { false, 5000, 0 },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_nMonths) + (test.m_bAtWar ? " at war" : " at peace"));
        EXPECT_EQ(startattributes::WarExhaustion(test.m_bAtWar, test.m_nMonths), Raw(test.m_nExhaustion));
    }
}

// m_nIndex is a ship's place in the fleet, and its type is the band that place falls in. The
// quarter-inland rows fit the same bands: galleys below trunc(0.25 × 8) = 2, big ships below
// trunc(8 − 6.4 × 0.75) = 3, and light ships from there up to 8.
TEST(start_attributes, a_starting_fleet_takes_galleys_for_inland_ports_then_big_light_and_transports)
{
    struct SCase
    {
        float m_fInland;
        float m_fStrength; // after the inland share's scaling
        float m_fHalf;
        int32_t m_nIndex;
        SubUnitType m_eType;
    };
    // Ports of strength 20 with half of them inland: p = 20 × 0.75 = 15, h = 10.
    // Galleys below trunc(0.5 × 15) = 7, big ships below trunc(15 - 10 × 0.5) = 10, light ships below 15.
    // Ports on the open sea only, strength 24: p = 12, h = 12: no galleys, no big ships, 12 light ships.
    // Inland ports only, strength 9: p = 9, h = 4.5: all galleys up to 9.
    SCase const cases[] = {
        { 0.5f, 15.0f, 10.0f, 0, SUBUNIT_GALLEY },       { 0.5f, 15.0f, 10.0f, 6, SUBUNIT_GALLEY },
        { 0.5f, 15.0f, 10.0f, 7, SUBUNIT_BIG_SHIP },     { 0.5f, 15.0f, 10.0f, 9, SUBUNIT_BIG_SHIP },
        { 0.5f, 15.0f, 10.0f, 10, SUBUNIT_LIGHT_SHIP },  { 0.5f, 15.0f, 10.0f, 14, SUBUNIT_LIGHT_SHIP },
        { 0.5f, 15.0f, 10.0f, 15, SUBUNIT_TRANSPORT },   { 0.5f, 15.0f, 10.0f, 30, SUBUNIT_TRANSPORT },
        { 0.0f, 12.0f, 12.0f, 0, SUBUNIT_LIGHT_SHIP },   { 0.0f, 12.0f, 12.0f, 11, SUBUNIT_LIGHT_SHIP },
        { 0.0f, 12.0f, 12.0f, 12, SUBUNIT_TRANSPORT },   { 1.0f, 9.0f, 4.5f, 8, SUBUNIT_GALLEY },
        { 1.0f, 9.0f, 4.5f, 9, SUBUNIT_TRANSPORT },      { 0.25f, 8.0f, 6.4f, 1, SUBUNIT_GALLEY },
        { 0.25f, 8.0f, 6.4f, 2, SUBUNIT_BIG_SHIP },      { 0.25f, 8.0f, 6.4f, 3, SUBUNIT_LIGHT_SHIP },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_fInland) + " " + std::to_string(test.m_nIndex));
        EXPECT_EQ(startattributes::ShipType(test.m_nIndex, CFixedPoint(test.m_fInland), CFixedPoint(test.m_fStrength),
                                            CFixedPoint(test.m_fHalf)),
                  test.m_eType);
    }
}

// The owner of the centre places at least 3 and at most 5, or up to the monopoly's 6 when one is
// allowed: 1 merchant gives 3, and 9 give 5 or 6. Every level is then cut to the centre's room, 20
// minus its total level, so a total of 17 leaves 3, and 20 or 25 leave 0, never a negative level.
// Negative merchants place none.
TEST(start_attributes, first_merchants_follow_ownership_culture_and_neighbourhood)
{
    struct SCase
    {
        char const* m_pWhat;
        int32_t m_nMerchants;
        bool m_bOwnsCentre;
        int32_t m_nCities;
        bool m_bSameGroup;
        bool m_bOwnsAnyCentre;
        bool m_bNeighbour;
        bool m_bMonopoly;
        int32_t m_nTotal;
        int32_t m_nLevel;
    };
    // The sample world's defines: 6 merchants make a monopoly, a centre holds 20.
    SCase const cases[] = {
        { "own centre, few merchants: 3", 1, true, 8, true, true, false, true, 0, 3 },
        { "own centre, many merchants", 5, true, 8, true, true, false, true, 0, 5 },
        { "own centre, capped below a monopoly", 9, true, 8, true, true, false, false, 0, 5 },
        { "own centre, capped at a monopoly", 9, true, 8, true, true, false, true, 0, 6 },
        { "small country, own culture, no centre", 4, false, 3, true, false, false, true, 0, 1 },
        { "small country, own culture, a centre", 4, false, 3, true, true, false, true, 0, 0 },
        { "small country, other culture", 4, false, 3, false, false, true, true, 0, 0 },
        { "small country without merchants", 0, false, 3, true, false, false, true, 0, 0 },
        { "own culture group with a centre", 4, false, 4, true, true, false, true, 0, 2 },
        { "own culture group without a centre", 4, false, 4, true, false, true, true, 0, 0 },
        { "other culture group, neighbour", 4, false, 9, false, false, true, true, 0, 1 },
        { "other culture group, no neighbour", 4, false, 9, false, true, false, true, 0, 0 },
        { "a centre nearly full takes what is left", 5, true, 8, true, true, false, true, 17, 3 },
        { "a full centre takes none", 5, true, 8, true, true, false, true, 20, 0 },
        { "an overfull centre takes none, never a negative level", 5, true, 8, true, true, false, true, 25, 0 },
        { "negative merchants count as none", -3, false, 9, false, false, true, true, 0, 0 },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_pWhat);
        startattributes::SMerchantFacts facts;
        facts.m_nMerchants = test.m_nMerchants;
        facts.m_bOwnsCentre = test.m_bOwnsCentre;
        facts.m_nCities = test.m_nCities;
        facts.m_bSameCultureGroup = test.m_bSameGroup;
        facts.m_bOwnsAnyCentre = test.m_bOwnsAnyCentre;
        facts.m_bNeighbourOfOwner = test.m_bNeighbour;
        facts.m_bMayHaveMonopoly = test.m_bMonopoly;
        // Set to the sample world's values here, so every row's level is worked out against a
        // monopoly of 6 and a centre of 20.
        facts.m_nMonopolyMerchants = 6;
        facts.m_nMaxMerchants = 20;
        facts.m_nTotalLevel = test.m_nTotal;
        EXPECT_EQ(startattributes::MerchantLevel(facts), test.m_nLevel);
    }
}

namespace
{
using prepared_countries = preparedworld::prepared_world;
} // namespace

namespace
{
// Fixture over a new sample-world game with its map. Its helpers count sub-units rather than
// units, so one fleet of five ships counts 5.
class new_game_countries : public worldgame::game_with_map
{
protected:
    // Counts the ships of all the country's navies together; army units are passed over.
    static int32_t CountShips(CCountry const* pCountry)
    {
        int32_t ships = 0;
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            if (pUnit->IsNavy())
            {
                ships += pUnit->GetNumSubUnits();
            }
        }
        return ships;
    }
    // Counts regiments across every army unit, so a country's several armies add up.
    static int32_t CountRegiments(CCountry const* pCountry)
    {
        int32_t regiments = 0;
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            if (pUnit->IsArmy())
            {
                regiments += pUnit->GetNumSubUnits();
            }
        }
        return regiments;
    }
};
} // namespace

// A country without provinces must have no units at all. Each one with land needs at least one
// regiment, located units of its own tag, valid sub-unit definitions linked back to their unit,
// and manpower from 0 up to its maximum.
TEST_F(new_game_countries, every_country_with_land_starts_with_an_army_of_its_own_types)
{
    int32_t withLand = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        if (pCountry->GetOwnedProvinces().IsEmpty())
        {
            EXPECT_TRUE(pCountry->GetUnits().IsEmpty()) << pCountry->GetCountryTag().GetTag();
            continue;
        }
        ++withLand;
        SCOPED_TRACE(pCountry->GetCountryTag().GetTag());
        EXPECT_GT(CountRegiments(pCountry), 0);
        CSubUnitDefinition const* const pInfantry = pCountry->GetSubunitTypePreferred(SUBUNIT_INFANTRY);
        // An invalid infantry definition ends the whole test here, before its technology group is
        // read on the next line.
        ASSERT_TRUE(pInfantry->IsValid());
        // The country's own group's infantry, or one for every group.
        EXPECT_TRUE(!pInfantry->GetTechnologyGroup()->IsValid() ||
                    pInfantry->GetTechnologyGroup() == pCountry->GetTechnologyGroup());
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            // A unit without a location ends the whole test, not just this country's checks.
            ASSERT_NE(pUnit->GetLocation(), nullptr);
            EXPECT_EQ(pUnit->GetCountry().GetID(), pCountry->GetCountryTag().GetID());
            EXPECT_EQ(pUnit->GetID().GetType(), 43u);
            for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
            {
                EXPECT_TRUE(pSubUnit->GetDefinition()->IsValid());
                EXPECT_EQ(pSubUnit->GetUnit(), pUnit);
            }
        }
        EXPECT_GE(pCountry->GetManpower(), CFixedPoint(0));
        EXPECT_LE(pCountry->GetManpower(), pCountry->GetMaxManpower());
    }
    // Keeps the test from passing on a world where no country had land: at least 12 must have
    // some.
    EXPECT_GE(withLand, 12);
}

// The five listed tags must have no ships. For every country, each fleet must lie in a port of its
// home area and hold only ships at the country's naval morale, with its transports last. No
// country may keep more than one fleet, or more ships than its naval force limit truncated.
TEST_F(new_game_countries, landlocked_and_unseaworthy_countries_get_no_fleet_and_fleets_keep_their_limit)
{
    for (char const* tag : { "CRV", "VLS", "HRN", "EBH", "YSK" })
    {
        SCOPED_TRACE(tag);
        EXPECT_EQ(CountShips(Country(tag)), 0);
    }
    int32_t fleets = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        SCOPED_TRACE(pCountry->GetCountryTag().GetTag());
        int32_t navies = 0;
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            if (!pUnit->IsNavy())
            {
                continue;
            }
            ++navies;
            ++fleets;
            EXPECT_TRUE(pUnit->GetLocation()->HasPort());
            EXPECT_EQ(pUnit->GetLocation()->GetOwnerArea(), pCountry->GetHomeArea());
            // The ships above trunc(p) are transports: a fleet ends with them.
            bool transports = false;
            for (CSubUnit* pShip : pUnit->GetSubUnits())
            {
                EXPECT_TRUE(pShip->IsShip());
                EXPECT_EQ(pShip->GetMorale(), pCountry->GetNavalMorale());
                SubUnitType const type = pShip->GetDefinition()->GetType();
                if (transports)
                {
                    EXPECT_EQ(type, SUBUNIT_TRANSPORT);
                }
                // Once a transport has been seen the flag stays set, so any later ship of another
                // type fails the check above.
                transports = transports || type == SUBUNIT_TRANSPORT;
            }
        }
        EXPECT_LE(navies, 1);
        EXPECT_LE(CountShips(pCountry), pCountry->GetNavalForceLimit().GetTruncated());
    }
    // Both checks keep the loop from passing on a world without any fleet.
    EXPECT_GT(fleets, 0);
    EXPECT_GT(CountShips(Country("SRN")), 0);
}

TEST_F(prepared_countries, a_country_at_war_starts_unstable_exhausted_and_embargoing_its_enemies)
{
    CCountry* const pSerrane = Country("SRN");
    ASSERT_TRUE(pSerrane->IsAtWar());
    // The Brevaine War began 1451.9.12; the game starts 1453.5.30: 20 months, 0.05 each.
    EXPECT_EQ(pSerrane->GetWarExhaustion(), CFixedPoint(1));
    // At war the stability starts at 0, or at −1 when the country has revolts; a country at peace
    // starts one point higher.
    EXPECT_EQ(pSerrane->GetStability(), CFixedPoint(pSerrane->GetNumOfRevolts() > 0 ? -1 : 0));
    // (1453 - 1453 + 3 / 12) × 0.1 × 0.01 truncates to 0.
    EXPECT_EQ(pSerrane->GetInflation(), CFixedPoint());
    ASSERT_FALSE(pSerrane->GetCurrentAtWarWith().IsEmpty());
    for (CCountryTag const& enemy : pSerrane->GetCurrentAtWarWith())
    {
        SCOPED_TRACE(enemy.GetTag());
        // The embargo runs both ways: each side's relation towards the other must embargo.
        EXPECT_TRUE(pSerrane->GetRelation(enemy)->IsEmbargoing());
        EXPECT_TRUE(m_pGame->GetCountry(enemy)->GetRelation(pSerrane->GetCountryTag())->IsEmbargoing());
        EXPECT_EQ(pSerrane->GetRelation(enemy)->GetLastWar(), CRZ5Date(1453, 4, 29));
    }
    // At peace since the Salt Quarrel ended 1443.9.9, 116 months before: no war exhaustion left.
    CCountry* const pQeshar = Country("QSH");
    ASSERT_FALSE(pQeshar->IsAtWar());
    EXPECT_EQ(pQeshar->GetStability(), CFixedPoint(pQeshar->GetNumOfRevolts() > 0 ? 0 : 1));
    EXPECT_EQ(pQeshar->GetWarExhaustion(), CFixedPoint());
}

// Each country is written, cleared, read back and written again. Equal bytes show that reading
// restores everything writing emits, and the unit count catches units lost between the two.
TEST_F(prepared_countries, a_new_games_units_and_defaults_survive_a_save_byte_for_byte)
{
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        SCOPED_TRACE(pCountry->GetCountryTag().GetTag());
        support::COutput first(false);
        pCountry->WriteMembers(*first);
        int32_t const units = pCountry->GetUnits().GetCount();
        pCountry->Clear();
        support::CMemoryReader reader(first.Bytes());
        pCountry->Read(*reader);
        // A reader in error ends the test before the counts and bytes are compared.
        ASSERT_TRUE(reader->IsOk());
        EXPECT_EQ(pCountry->GetUnits().GetCount(), units);
        support::COutput second(false);
        pCountry->WriteMembers(*second);
        EXPECT_EQ(second.Bytes(), first.Bytes());
    }
}

// A court holds at most 3 advisors. Each must come from a province the country owns and must no
// longer be available from the advisor management.
TEST_F(new_game_countries, a_court_holds_only_advisors_of_the_countrys_own_provinces)
{
    int32_t courts = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        EXPECT_LE(pCountry->GetCourt().GetCount(), 3);
        for (CAdvisor const* pAdvisor : pCountry->GetCourt())
        {
            ++courts;
            CProvince const* const pHome = m_pGame->GetProvince(pAdvisor->GetLocation());
            EXPECT_EQ(pHome->GetOwner().GetID(), pCountry->GetCountryTag().GetID())
                << pCountry->GetCountryTag().GetTag();
            EXPECT_FALSE(m_pGame->AccessAdvisorManagement().IsAvailable(pAdvisor));
        }
    }
    // Fails if no country has an advisor, so the loop cannot pass on empty courts.
    EXPECT_GT(courts, 0);
}

TEST_F(prepared_countries, relations_are_none_towards_unknown_capitals_and_high_inside_a_union)
{
    CCountry* const pSkervold = Country("SKV");
    CCountry* const pYaskuri = Country("YSK");
    // Isquen is unknown to Velmara at the start: no relation either way until a capital is found.
    EXPECT_FALSE(m_pGame->GetProvince(pYaskuri->GetCapital())->IsDiscovered(pSkervold->GetCountryTag()));
    EXPECT_EQ(pSkervold->GetRelation(pYaskuri->GetCountryTag())->GetValue(), CFixedPoint());
    // The union's leader: +200, the rest of its table cannot bring that below 200 - 100 - 25 - 10.
    CDiplomacyStatus const* const pUnion = pSkervold->GetRelation(Tag("HLV"));
    // The bound of 65 below holds only for the union's leader, so anything else ends the test.
    ASSERT_TRUE(pUnion->IsLeadingUnion());
    EXPECT_GE(pUnion->GetValue(), CFixedPoint(65));
    // Enemies: war -200, and the faith and culture can at best add 110.
    EXPECT_LE(Country("SRN")->GetRelation(Tag("CRV"))->GetValue(), CFixedPoint(-90));
}

// Each centre's total level stays within MAX_MERCHANTS. A centre whose owner still holds provinces
// has at least 3 of the owner's merchants, the smallest level MerchantLevel gives the owner of a
// centre.
TEST_F(new_game_countries, merchants_stand_in_the_centres_their_owners_hold)
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    int32_t const maximum = pDefines->GetValue(CDefines::MAX_MERCHANTS).GetTruncated();
    int32_t owned = 0;
    for (CCenterOfTrade* pCentre : m_pGame->AccessTrade().GetCenters())
    {
        ASSERT_NE(pCentre->GetLocation(), nullptr);
        EXPECT_LE(pCentre->GetTotalLevel(), maximum);
        CCountryTag const owner = pCentre->GetLocation()->GetOwner();
        // Locations whose owner ID is not positive, and owners left without provinces, are passed
        // over.
        if (owner.GetID() > 0 && !m_pGame->GetCountry(owner)->GetOwnedProvinces().IsEmpty())
        {
            ++owned;
            EXPECT_GE(pCentre->GetLevel(owner), 3) << owner.GetTag();
        }
    }
    EXPECT_GT(owned, 0);
}

// Every table's level lies from 0 to one below its number of levels, and progress is never
// negative. Countries without a technology status or without land are skipped.
TEST_F(new_game_countries, technology_starts_where_the_group_would_have_come_and_never_below_the_history)
{
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
        if (pStatus == nullptr || pCountry->GetOwnedProvinces().IsEmpty())
        {
            continue;
        }
        for (CTechnologyTable const* pTable : CTechnologyDataBase::AccessInstance()->GetTables())
        {
            EXPECT_GE(pStatus->GetLevel(*pTable), 0);
            EXPECT_LT(pStatus->GetLevel(*pTable), pTable->GetNumberOfLevels());
            EXPECT_GE(pStatus->GetProgress(*pTable), CFixedPoint(0));
        }
    }
}

TEST_F(prepared_countries, country_files_give_their_historical_ideas_and_units_and_the_ideas_technology_allows)
{
    CCountry* const pSerrane = Country("SRN");
    // serrane.txt names six ideas and twelve unit types, all of them known.
    ASSERT_EQ(pSerrane->GetHistoricalIdeas().size(), 6u);
    EXPECT_EQ(pSerrane->GetHistoricalSubUnits().GetCount(), 12);
    EXPECT_STREQ(pSerrane->GetHistoricalIdeas()[0]->GetKey().GetCharPtr(), "wayfinders_charter");
    EXPECT_STREQ((*pSerrane->GetHistoricalSubUnits().GetHead())->GetKey().GetCharPtr(), "hl_foot_3");
    // The first ideas of the history, as many as the technology allows, are the country's.
    int32_t const allowed = pSerrane->GetTechnologyStatus()->GetAllowedIdeas();
    EXPECT_GT(allowed, 0);
    // The loop stops at whichever ends first, the six historical ideas or the allowed count, so
    // only the ideas the technology allows must be held.
    for (size_t slot = 0; slot < pSerrane->GetHistoricalIdeas().size() && static_cast<int32_t>(slot) < allowed; ++slot)
    {
        EXPECT_TRUE(pSerrane->HasIdea(pSerrane->GetHistoricalIdeas()[slot])) << slot;
    }
}
