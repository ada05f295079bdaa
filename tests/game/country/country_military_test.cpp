// A country's armed means: envoy pools, leaders and their recruitment and retirement, force limits, manpower,
// traditions, morale, the cost and time of units, the checks of the unit commands and the strength figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/country/leader.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/rules/modifier.h"
#include "game/rules/idea.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/war/war.h"
#include "game/world/defines.h"
#include "militaryfixture.h"
#include "support/memoryio.h"

namespace
{
using militarytest::military_world;

// These helpers sit on top of military_world: they build armies from chosen regiments, read saved
// text into a country, and hand a country to the local player.
class country_military : public military_world
{
protected:
    // An army of the country in the province with regiments of the strengths.
    CArmy* AddArmy(CCountry& country, int32_t province, std::vector<CFixedPoint> const& strengths,
                   CSubUnitDefinition const* pDefinition = nullptr)
    {
        // The army and its regiments are created with new and handed to the country; nothing in
        // these tests deletes them.
        CArmy* const pArmy = new CArmy;
        country.AddUnit(pArmy);
        pArmy->SetLocation(&Province(province));
        for (CFixedPoint strength : strengths)
        {
            CRegiment* const pRegiment = new CRegiment;
            // Without a definition every regiment is hl_foot_1. A strength is a share of a full
            // regiment, so strengths 1 and 0.5 count as 1.5 men in the totals.
            pRegiment->SetDefinition(pDefinition != nullptr ? pDefinition : Definition("hl_foot_1"));
            pRegiment->SetStrength(strength);
            pArmy->AddSubUnit(pRegiment);
        }
        return pArmy;
    }
    // Reading text sets fields that have no setter used here, such as war_exhaustion in the
    // capacity tests.
    static void ReadInto(CCountry& country, std::string const& text)
    {
        support::CMemoryReader reader(text);
        country.Read(*reader);
    }
    // Several rules differ for a player: recruiting needs envoys and money, and mercenaries cost
    // more to build.
    static void MakeHuman(CCountry const& country)
    {
        CCurrentGameState::AccessInstance()->SetController(country.GetCountryTag(), CONTROLLER_LOCAL_PLAYER);
    }
};
} // namespace

TEST_F(country_military, envoy_pools_stay_within_zero_and_five)
{
    CCountry& country = Country("SRN");
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint());
    // Pools are held between 0 and 5: adding 7 to an empty pool stores 5, and UseEnvoy takes one
    // away.
    country.AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(7));
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint(5));
    country.UseEnvoy(ENVOY_DIPLOMATS);
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint(4));
    // 4 - 3.5 leaves 0.5, and using one envoy from that does not go below zero.
    country.AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(-3.5));
    country.UseEnvoy(ENVOY_DIPLOMATS);
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint());
    // A kind outside the five is neither kept nor read.
    country.AddEnvoy(static_cast<EnvoyType>(9), CFixedPoint(2));
    EXPECT_EQ(country.GetAmountOfEnvoys(static_cast<EnvoyType>(9)), CFixedPoint());
    EXPECT_EQ(country.GetAmountOfEnvoys(static_cast<EnvoyType>(-1)), CFixedPoint());

    // A month adds a twelfth of the yearly rates: diplomats 6, colonists 1.2.
    GiveModifier(country, "envoys");
    // FillEnvoys is the monthly step; spies stay at zero under this modifier.
    country.FillEnvoys();
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint(0.5));
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_COLONISTS), CFixedPoint(0.1));
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_SPIES), CFixedPoint());
    // Clearing the country empties the pools.
    country.Clear();
    EXPECT_EQ(country.GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint());
}

TEST_F(country_military, who_may_recruit_a_leader)
{
    CCountry& country = Country("SRN");
    CIdea const* const pExplore = CIdeaDataBase::AccessInstance()->GetIdea(CString("wayfinders_charter"));
    ASSERT_NE(pExplore, nullptr);
    // The explorer checks below depend on this idea allowing exploration, so the test stops here
    // if it does not.
    ASSERT_TRUE(pExplore->MayExplore());

    // The computer may always, but an explorer needs an idea that allows exploring.
    EXPECT_TRUE(country.CanRecruit(LEADER_GENERAL));
    EXPECT_TRUE(country.CanRecruit(LEADER_ADMIRAL));
    EXPECT_FALSE(country.CanRecruit(LEADER_EXPLORER));
    EXPECT_FALSE(country.CanRecruit(LEADER_CONQUISTADOR));
    // A leader type value outside the named ones is refused.
    EXPECT_FALSE(country.CanRecruit(static_cast<LeaderType>(4)));
    ASSERT_TRUE(country.AddIdea(pExplore, false));
    EXPECT_TRUE(country.CanRecruit(LEADER_EXPLORER));

    // A player needs the envoy and the price: a diplomat for a general, a colonist for an explorer.
    MakeHuman(country);
    // Twelve taxed provinces are owned before the price is asked; the test then only requires the
    // price to be above zero.
    for (int32_t id = 1; id <= 12; ++id)
    {
        OwnTaxed(country, id, CFixedPoint(40));
    }
    CFixedPoint const price = CLeader::GetRecruitPrice(LEADER_GENERAL, country.GetCountryTag());
    ASSERT_GT(price, CFixedPoint());
    // One ducat above the price keeps money out of the way while the envoy rule is checked.
    country.ChangeTreasury(price + CFixedPoint(1));
    EXPECT_FALSE(country.CanRecruit(LEADER_GENERAL)) << "no diplomat";
    // Envoys count in whole units: 0.9 diplomats is not enough, but 0.9 + 0.1 is.
    country.AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(0.9));
    EXPECT_FALSE(country.CanRecruit(LEADER_GENERAL)) << "less than one diplomat";
    country.AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(0.1));
    EXPECT_TRUE(country.CanRecruit(LEADER_GENERAL));
    EXPECT_FALSE(country.CanRecruit(LEADER_EXPLORER)) << "no colonist";
    country.AddEnvoy(ENVOY_COLONISTS, CFixedPoint(1));
    EXPECT_TRUE(country.CanRecruit(LEADER_EXPLORER));
    // Taking 2 leaves the treasury one ducat below the price, so the general is refused even
    // though a diplomat remains.
    country.ChangeTreasury(CFixedPoint(-2));
    EXPECT_FALSE(country.CanRecruit(LEADER_GENERAL)) << "the treasury is below the price";
    country.RemoveIdea(pExplore, false);
    // The treasury is raised again and a colonist is still held, so only the removed idea can
    // refuse the explorer.
    country.ChangeTreasury(CFixedPoint(10));
    EXPECT_FALSE(country.CanRecruit(LEADER_EXPLORER)) << "no idea allows exploring";
}

TEST_F(country_military, leaders_join_leave_and_retire)
{
    CCountry& country = Country("SRN");
    CLeader general;
    CLeader admiral;
    admiral.SetType(LEADER_ADMIRAL);
    country.AddLeader(&general, CRZ5Date(1440, 0, 0), false);
    country.AddLeader(&admiral, CRZ5Date(1427, 5, 0), false);
    // The list keeps duplicates. The second add counts the general again and sets its activation
    // to that call's date, so each removal below takes out one entry.
    country.AddLeader(&general, CRZ5Date(1428, 0, 0), false); // a caller may add twice
    EXPECT_EQ(general.GetActivation(), CRZ5Date(1428, 0, 0));
    EXPECT_EQ(country.GetActiveLeaders().GetCount(), 3);
    EXPECT_EQ(country.GetAmountOf(LEADER_GENERAL), 2);
    EXPECT_EQ(country.GetNumOfLeaders(LEADER_GENERAL), 2);
    EXPECT_EQ(country.GetAmountOf(LEADER_EXPLORER), 0);
    // Each RemoveLeader takes out one of the general's two entries, so the counts fall from 2 to 1
    // to 0.
    country.RemoveLeader(&general);
    EXPECT_EQ(country.GetAmountOf(LEADER_GENERAL), 1);
    country.RemoveLeader(&general);
    EXPECT_EQ(country.GetNumOfLeaders(LEADER_GENERAL), 0);

    // Year numbers 25 apart stay, 26 apart retire; the dead retire; the ruler's own leader stays.
    struct SCase
    {
        int32_t activation;
        int32_t death;
        bool ruler;
        bool stays;
    };
    // Years are measured against 1453. Activation in 1428 is 25 years and stays; 1427 is 26 years
    // and retires unless the leader is the ruler's. A death in 1453 retires, one in 1454 does not.
    // A dead ruler's leader also retires, so death outranks the ruler's exemption.
    SCase const cases[] = {
        {1428, 9999, false, true}, {1427, 9999, false, false}, {1427, 9999, true, true},
        {1450, 1453, false, false}, {1450, 1454, false, true},  {1420, 1453, true, false},
    };
    for (SCase const& item : cases)
    {
        // Only the first pass has an admiral to remove. Removing it leaves just each case's own
        // leader in the count.
        country.RemoveLeader(&admiral);
        CLeader leader;
        leader.SetActivation(CRZ5Date(item.activation, 6, 0));
        leader.SetDeathDate(CRZ5Date(item.death, 0, 0));
        country.AddLeader(&leader, CRZ5Date(item.activation, 6, 0), false);
        CMonarch ruler;
        ruler.SetLeader(item.ruler ? &leader : nullptr);
        country.SetCurrentMonarch(&ruler, false);
        // The date passed in is what years of service and death dates are measured against.
        country.CutOffOldLeaders(CRZ5Date(1453, 5, 1));
        EXPECT_EQ(country.GetActiveLeaders().GetCount(), item.stays ? 1 : 0) << item.activation << " " << item.death;
        country.RemoveLeader(&leader);
        // The leader and the ruler are locals of this pass, so both links are cleared before they
        // go out of scope.
        country.SetCurrentMonarch(nullptr, false);
    }
}

TEST_F(country_military, leaders_die_of_age_by_their_years_of_service)
{
    CCountry& country = Country("SRN");
    CLeader young;
    CLeader veteran;
    CLeader ancient;
    CLeader ruling;
    country.AddLeader(&young, CRZ5Date(1452, 0, 0), false);   // 1 year: never dies, no draw
    country.AddLeader(&ruling, CRZ5Date(1300, 0, 0), false);  // the ruler's: no draw
    country.AddLeader(&veteran, CRZ5Date(1433, 0, 0), false); // 20 years: 4 in 32768 a day
    country.AddLeader(&ancient, CRZ5Date(1000, 0, 0), false); // 453 years: 434 of 9125 residues
    CMonarch ruler;
    ruler.SetLeader(&ruling);
    country.SetCurrentMonarch(&ruler, false);
    CArmy army;
    army.SetLeader(&ancient);
    ancient.SetUnit(&army);

    // Each day is one CheckLeaderDeaths call. The loop stops at the first death, and its 2000-day
    // bound must not be reached, as asserted below.
    int32_t days = 0;
    while (country.GetActiveLeaders().GetCount() == 4 && days < 2000)
    {
        int32_t const before = Draws();
        country.CheckLeaderDeaths();
        // Draws counts the fixture's random draws. Two per day means neither the one-year leader
        // nor the ruler's leader is rolled for.
        ASSERT_EQ(Draws() - before, 2) << "one draw for each of the two leaders at risk";
        ++days;
    }
    ASSERT_LT(days, 2000);
    // With a threshold of 434 against 1 the ancient leader is very likely the first to go.
    bool const ancientGone = country.GetActiveLeaders().Find(&ancient) == country.GetActiveLeaders().end();
    ASSERT_TRUE(ancientGone);
    // A leader who dies is detached on both sides: the leader loses its unit and the army loses
    // its leader.
    EXPECT_EQ(ancient.GetUnit(), nullptr);
    EXPECT_FALSE(army.HasLeader());
    EXPECT_NE(country.GetActiveLeaders().Find(&young), country.GetActiveLeaders().end());
    EXPECT_NE(country.GetActiveLeaders().Find(&ruling), country.GetActiveLeaders().end());
    // All four leaders and the ruler are locals, so the country's links to them are removed before
    // the test ends.
    country.SetCurrentMonarch(nullptr, false);
    for (CLeader* pLeader : {&young, &veteran, &ancient, &ruling})
    {
        country.RemoveLeader(pLeader);
    }
}

TEST_F(country_military, force_limits_from_the_base_tax_and_the_modifier)
{
    CCountry& country = Country("SRN");
    // No provinces: both limits are 1.
    EXPECT_EQ(country.GetLandForceLimit(), CFixedPoint(1));
    EXPECT_EQ(country.GetNavalForceLimit(), CFixedPoint(1));

    for (int32_t id = 1; id <= 3; ++id)
    {
        Own(country, id);
        Province(id).SetBaseTax(CFixedPoint(8), false);
    }
    ASSERT_EQ(country.GetPotentialBaseTax(), CFixedPoint(24));
    // Three provinces of base tax 8 give 24, and the base limit is a quarter of that, 6.
    EXPECT_EQ(country.GetBaseForceLimit(), CFixedPoint(6));
    EXPECT_EQ(country.GetLandForceLimit(), CFixedPoint(6));

    GiveModifier(country, "limits");
    EXPECT_EQ(country.GetLandForceLimit(), CFixedPoint(13.5));  // (6 + 3) x 1.5
    EXPECT_EQ(country.GetNavalForceLimit(), CFixedPoint(3.5));  // (6 + 1) x 0.5
    std::string const land = country.GetLandForceLimitDescr().GetCharPtr();
    CModifier const& modifier = country.GetGlobalModifier();
    std::string const flat = modifier.GetDescriptionFor(MODIFIER_LAND_FORCELIMIT, CFixedPoint(1)).GetCharPtr();
    std::string const factor =
        modifier.GetDescriptionFor(MODIFIER_LAND_FORCELIMIT_MODIFIER, CFixedPoint(1)).GetCharPtr();
    ASSERT_FALSE(flat.empty());
    ASSERT_FALSE(factor.empty());
    // The description is the base line followed by one line for each kind of modifier, flat before
    // factor, joined by newlines with none at the end.
    EXPECT_EQ(land, std::string("Base: ") + CString(CFixedPoint(6)).GetCharPtr() + "\n" + flat + "\n" + factor);
}

TEST_F(country_military, tiny_limits_are_raised_to_one)
{
    CCountry& country = Country("SRN");
    Own(country, 1);
    Province(1).SetBaseTax(CFixedPoint(8), false);
    GiveModifier(country, "tiny_limits");
    // Base tax 8 gives a base of 2, which this modifier pushes below 1; both limits are raised to
    // 1.
    EXPECT_EQ(country.GetLandForceLimit(), CFixedPoint(1));
    EXPECT_EQ(country.GetNavalForceLimit(), CFixedPoint(1));
    // Only the kind with a value adds a line.
    std::string const naval = country.GetNavalForceLimitDescr().GetCharPtr();
    CModifier const& modifier = country.GetGlobalModifier();
    ASSERT_TRUE(modifier.GetDescriptionFor(MODIFIER_NAVAL_FORCELIMIT_MODIFIER, CFixedPoint(1)).IsEmpty());
    // The base line still shows 2, not the raised 1, and the empty factor adds no line at all.
    EXPECT_EQ(naval, std::string("Base: ") + CString(CFixedPoint(2)).GetCharPtr() + "\n" +
                         modifier.GetDescriptionFor(MODIFIER_NAVAL_FORCELIMIT, CFixedPoint(1)).GetCharPtr());
}

TEST_F(country_military, manpower_counts_provinces_both_owned_and_controlled)
{
    CCountry& country = Country("SRN");
    CCountry& other = Country("CRV");
    // With no provinces the maximum is 1 and the monthly gain is zero.
    country.CalcMaxManpower();
    EXPECT_EQ(country.GetMaxManpower(), CFixedPoint(1)) << "no provinces";
    EXPECT_EQ(country.GetMonthlyManpower(), CFixedPoint());

    for (int32_t id = 1; id <= 5; ++id)
    {
        Own(country, id);
        Province(id).SetManpower(CFixedPoint(2 + id), false);
    }
    // Provinces 1 to 5 get manpower 3 to 7. Province 4 is occupied and 6 is held but owned by CRV,
    // so only 1, 2, 3 and 5 are counted.
    Province(4).SetController(other.GetCountryTag()); // occupied: not counted
    Own(other, 6);
    Province(6).SetManpower(CFixedPoint(9), false);
    Province(6).SetController(country.GetCountryTag()); // held, not owned: not counted
    CFixedPoint sum;
    for (int32_t id : {1, 2, 3, 5})
    {
        // The expected sum uses each province's current manpower income, not the raw manpower set
        // above.
        sum += Province(id).GetCurrentManpowerIncome();
    }
    ASSERT_GT(sum, CFixedPoint());
    GiveModifier(country, "manpower");
    CFixedPoint const factor = CDefines::AccessInstance()->GetValue(CDefines::MAX_MANPOWER_FACTOR);
    country.CalcMaxManpower();
    // The modifier adds a flat 2.5. The maximum scales the total by MAX_MANPOWER_FACTOR, and the
    // monthly gain is a twelfth of the total.
    EXPECT_EQ(country.GetMaxManpower(), (sum + CFixedPoint(2.5)) * factor);
    EXPECT_EQ(country.GetMonthlyManpower(), (sum + CFixedPoint(2.5)) / CFixedPoint(12));

    // The pool is clamped at zero when set and when added to: -4 stores 0, 3 - 1 gives 2, and 2 -
    // 5 stores 0.
    country.SetManpower(CFixedPoint(-4));
    EXPECT_EQ(country.GetManpower(), CFixedPoint());
    country.AddManpower(CFixedPoint(3));
    country.AddManpower(CFixedPoint(-1));
    EXPECT_EQ(country.GetManpower(), CFixedPoint(2));
    country.AddManpower(CFixedPoint(-5));
    EXPECT_EQ(country.GetManpower(), CFixedPoint());
}

TEST_F(country_military, traditions_stay_within_zero_and_one)
{
    CCountry& country = Country("SRN");
    struct SCase
    {
        double set;
        double stored;
    };
    // Values above 1 store 1, values below 0 store 0, and the bounds themselves are kept.
    SCase const cases[] = {{1.2, 1}, {-0.3, 0}, {0.45, 0.45}, {1, 1}, {0, 0}};
    for (SCase const& item : cases)
    {
        country.SetArmyTradition(CFixedPoint(item.set));
        country.SetNavyTradition(CFixedPoint(item.set));
        EXPECT_EQ(country.GetArmyTradition(), CFixedPoint(item.stored)) << item.set;
        EXPECT_EQ(country.GetNavyTradition(), CFixedPoint(item.stored)) << item.set;
    }
    country.SetArmyTradition(CFixedPoint(0.9));
    // Adding is clamped the same way: 0.9 + 0.3 stores 1, and the navy's 0 - 0.2 stores 0 before
    // 0.25 is added.
    country.AddArmyTradition(CFixedPoint(0.3));
    EXPECT_EQ(country.GetArmyTradition(), CFixedPoint(1));
    country.AddNavyTradition(CFixedPoint(-0.2));
    EXPECT_EQ(country.GetNavyTradition(), CFixedPoint());
    country.AddNavyTradition(CFixedPoint(0.25));
    EXPECT_EQ(country.GetNavyTradition(), CFixedPoint(0.25));
}

TEST_F(country_military, morale_from_technology_and_modifier_never_below_a_tenth)
{
    CCountry& country = Country("SRN");
    ASSERT_NE(country.GetTechnologyStatus(), nullptr);
    CFixedPoint const land = country.GetTechnologyStatus()->GetLandMorale();
    CFixedPoint const naval = country.GetTechnologyStatus()->GetNavalMorale();
    GiveModifier(country, "morale");
    // Land morale is the technology's value plus the modifier's 0.75, never below 0.1.
    EXPECT_EQ(country.GetLandMorale(), std::max(land + CFixedPoint(0.75), CFixedPoint(0.1)));
    // The modifier's -3 must push the naval sum under 0.1 for the floor to show, and a technology
    // value under 2.9 ensures that.
    ASSERT_LT(naval, CFixedPoint(2.9)) << "the technology's naval morale must leave -3 below the floor";
    EXPECT_EQ(country.GetNavalMorale(), CFixedPoint(0.1)) << "naval_morale -3";
    std::string const text = country.GetLandMoraleDescr().GetCharPtr();
    std::string const head = std::string("Morale from technology: ") + CString(land).GetCharPtr() + "\n";
    // rfind at position 0 tests that the text begins with the technology line.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_GT(text.size(), head.size()) << "the modifier's line follows";
}

TEST_F(country_military, build_cost_and_time)
{
    CCountry& country = Country("SRN");
    CDefines const& defines = *CDefines::AccessInstance();
    GiveModifier(country, "cheap_foot"); // infantry -0.5, cavalry -1, transport +0.25
    // The define's base price is multiplied by 1 plus the cost modifier: infantry x 0.5, transport
    // x 1.25. Artillery has no modifier and keeps the define.
    CFixedPoint const infantry = defines.GetValue(CDefines::COST_INFANTRY) * CFixedPoint(0.5);
    EXPECT_EQ(country.GetBuildCost(SUBUNIT_INFANTRY, false), infantry);
    // The cavalry's factor of 1 - 1 = 0 still yields a cost of 1.
    EXPECT_EQ(country.GetBuildCost(SUBUNIT_CAVALRY, false), CFixedPoint(1)) << "a cost modifier of -1 gives 1";
    EXPECT_EQ(country.GetBuildCost(SUBUNIT_ARTILLERY, false), defines.GetValue(CDefines::COST_ARTILLERY));
    EXPECT_EQ(country.GetBuildCost(SUBUNIT_TRANSPORT, false),
              defines.GetValue(CDefines::COST_TRANSPORT) * CFixedPoint(1.25));

    // The surcharge for mercenaries: players only, a tenth per mercenary sub-unit.
    country.SetNumOfMercenarySubUnits(5);
    EXPECT_EQ(country.GetBuildCost(SUBUNIT_INFANTRY, true), infantry) << "the computer pays none";
    MakeHuman(country);
    // 5 x 0.1 = 0.5 on top of 1 gives infantry x 1.5 for a mercenary build, while a regular build
    // keeps the base price.
    EXPECT_EQ(country.GetBuildCost(SUBUNIT_INFANTRY, true), infantry * CFixedPoint(1.5));
    EXPECT_EQ(country.GetBuildCost(SUBUNIT_INFANTRY, false), infantry);

    // Build time is the define truncated to whole days, for a regiment and for a big ship in
    // province 1 alike.
    EXPECT_EQ(country.GetBuildTime(SUBUNIT_INFANTRY, &Province(1)),
              defines.GetValue(CDefines::TIME_INFANTRY).GetTruncated());
    EXPECT_EQ(country.GetBuildTime(SUBUNIT_BIG_SHIP, &Province(1)),
              defines.GetValue(CDefines::TIME_BIG_SHIP).GetTruncated());

    std::string const text =
        country.GetBuildTimeCostString(Definition("hl_foot_1"), &Province(1), false).GetCharPtr();
    // The string joins the cost and the time of the definition's type, with prices in ducats and
    // time in days.
    std::string const expected = std::string("Cost: ") + CString(infantry).GetCharPtr() + " ducats, time: " +
                                 CString(defines.GetValue(CDefines::TIME_INFANTRY).GetTruncated()).GetCharPtr() +
                                 " days";
    EXPECT_EQ(text, expected);
}

TEST_F(country_military, a_new_preferred_regiment_converts_the_army_but_not_its_mercenaries_nor_ships)
{
    CCountry& country = Country("SRN");
    CSubUnitDefinition const* const pOld = Definition("hl_foot_1");
    CSubUnitDefinition const* const pNew = Definition("hl_foot_2");
    CSubUnitDefinition const* const pHorse = Definition("hl_horse_1");
    CSubUnitDefinition const* const pShip = Definition("hl_bigship_1");
    CSubUnitDefinition const* const pNewShip = Definition("hl_bigship_2");
    country.SetSubunitTypePreferred(SUBUNIT_INFANTRY, pOld);
    country.SetSubunitTypePreferred(SUBUNIT_BIG_SHIP, pShip);
    // The army has three regiments of the old type: the head stays regular, the second becomes a
    // mercenary, and the tail is turned into cavalry.
    CArmy* const pArmy = AddArmy(country, 1, {CFixedPoint(1), CFixedPoint(1), CFixedPoint(1)}, pOld);
    CSubUnit* const pRegular = *pArmy->GetSubUnits().GetHead();
    CSubUnit* const pMercenary = *pArmy->GetSubUnits().Find(*++pArmy->GetSubUnits().GetHead());
    CSubUnit* const pCavalry = *pArmy->GetSubUnits().GetTail();
    pMercenary->SetMercenary(true);
    pCavalry->SetDefinition(pHorse);
    for (CSubUnit* pSubUnit : pArmy->GetSubUnits())
    {
        // Morale 3 marks each sub-unit; a converted sub-unit drops to 0, so its morale shows
        // whether it was converted.
        pSubUnit->SetMorale(CFixedPoint(3));
    }
    CNavy* const pNavy = new CNavy;
    country.AddUnit(pNavy);
    CShip* const pBigShip = new CShip;
    pBigShip->SetDefinition(pShip);
    pNavy->AddSubUnit(pBigShip);

    // Setting the current preference again converts nothing, as the unchanged morale shows.
    country.SetSubunitTypePreferred(SUBUNIT_INFANTRY, pOld); // the same: nothing happens
    EXPECT_EQ(pRegular->GetMorale(), CFixedPoint(3));
    // Only regular sub-units of the old infantry type follow the new one; the mercenary and the
    // cavalry keep both their type and their morale.
    country.SetSubunitTypePreferred(SUBUNIT_INFANTRY, pNew);
    EXPECT_EQ(country.GetSubunitTypePreferred(SUBUNIT_INFANTRY), pNew);
    EXPECT_EQ(pRegular->GetDefinition(), pNew);
    EXPECT_EQ(pRegular->GetMorale(), CFixedPoint());
    EXPECT_EQ(pMercenary->GetDefinition(), pOld);
    EXPECT_EQ(pMercenary->GetMorale(), CFixedPoint(3));
    EXPECT_EQ(pCavalry->GetDefinition(), pHorse);
    EXPECT_EQ(pCavalry->GetMorale(), CFixedPoint(3));

    // Changing the big-ship preference records it but leaves the fleet's existing ship unchanged.
    country.SetSubunitTypePreferred(SUBUNIT_BIG_SHIP, pNewShip);
    EXPECT_EQ(country.GetSubunitTypePreferred(SUBUNIT_BIG_SHIP), pNewShip);
    EXPECT_EQ(pBigShip->GetDefinition(), pShip);
}

TEST_F(country_military, ships_need_a_technology_group_of_at_least_four_tenths)
{
    CCountry& country = Country("SRN");
    struct SCase
    {
        double modifier;
        bool allowed;
    };
    // The group's third argument is its modifier. 0.4 is allowed and 0.399 is not, so the bound is
    // inclusive.
    for (SCase const& item : {SCase{0.4, true}, SCase{0.399, false}, SCase{1, true}, SCase{0, false}})
    {
        CTechnologyGroup const group(CString("test_group"), 0, CFixedPoint(item.modifier));
        country.SetTechnologyGroup(&group);
        EXPECT_EQ(country.AllowedToBuildShips(), item.allowed) << item.modifier;
        // The group is a local of the loop, so the country drops it before the next pass.
        country.SetTechnologyGroup(nullptr);
    }
}

TEST_F(country_military, what_a_province_can_build)
{
    CCountry& country = Country("SRN");
    CSubUnitDefinition const* const pFoot = Definition("hl_foot_1");
    CSubUnitDefinition const* const pShip = Definition("hl_bigship_1");
    Own(country, 1);
    Own(Country("CRV"), 2);
    country.SetManpower(CFixedPoint(0.5));
    // The treasury gets the big ship's cost on top of what it holds, while manpower 0.5 is short
    // of the 1 a regiment needs.
    country.ChangeTreasury(country.GetBuildCost(SUBUNIT_BIG_SHIP, false));
    EXPECT_FALSE(country.CanBuild(&Province(1), pFoot)) << "less than 1 manpower";
    EXPECT_TRUE(country.CanBuild(&Province(1), pShip)) << "ships take no manpower";
    EXPECT_FALSE(country.CanBuild(&Province(2), pShip)) << "another country's province";
    country.SetManpower(CFixedPoint(1));
    EXPECT_TRUE(country.CanBuild(&Province(1), pFoot));
    // This sets the treasury to the cost minus 1 whatever it held: T + (-1 - T + cost).
    country.ChangeTreasury(CFixedPoint(-1) - country.GetTreasury() + country.GetBuildCost(SUBUNIT_BIG_SHIP, false));
    EXPECT_FALSE(country.CanBuild(&Province(1), pShip)) << "the treasury is one short";
    std::shared_ptr<CCombat> const pBattle = std::make_shared<CCombat>(COMBAT_LAND, &Province(1));
    // A combat in the province blocks building there; it is cleared before the null checks.
    Province(1).SetCombat(pBattle);
    EXPECT_FALSE(country.CanBuild(&Province(1), pFoot)) << "a battle in the province";
    Province(1).SetCombat({});
    EXPECT_FALSE(country.CanBuild(nullptr, pFoot));
    EXPECT_FALSE(country.CanBuild(&Province(1), nullptr));
}

TEST_F(country_military, unit_checks_before_merging_reinforcing_and_moving_sub_units)
{
    CCountry& country = Country("SRN");
    CArmy* const pFirst = AddArmy(country, 1, {CFixedPoint(1)});
    CArmy* const pSecond = AddArmy(country, 1, {CFixedPoint(1)});
    CArmy* const pFar = AddArmy(country, 2, {CFixedPoint(1)});
    CNavy* const pNavy = new CNavy;
    country.AddUnit(pNavy);
    pNavy->SetLocation(&Province(1));

    CList<CUnit*> units;
    // An empty list cannot be reinforced, and merging needs at least two units in one province.
    EXPECT_FALSE(country.CanReinforce(units));
    units.Append(pFirst);
    EXPECT_FALSE(country.CanMergeUnits(units)) << "a single unit";
    EXPECT_TRUE(country.CanReinforce(units));
    units.Append(pSecond);
    EXPECT_TRUE(country.CanMergeUnits(units));
    units.Append(pFar);
    EXPECT_FALSE(country.CanMergeUnits(units)) << "another province";

    CSubUnit* const pRegiment = *pFirst->GetSubUnits().GetHead();
    // A transfer needs a target in the sub-unit's own province and of the matching kind: regiments
    // go to armies, ships to fleets.
    EXPECT_TRUE(country.CanTransferSubunit(pRegiment, pSecond));
    EXPECT_FALSE(country.CanTransferSubunit(pRegiment, pFar));
    EXPECT_FALSE(country.CanTransferSubunit(pRegiment, pNavy)) << "a regiment into a fleet";
    CRegiment loose;
    // A sub-unit in no unit has no province to compare, so it may move to the army in province 2.
    EXPECT_TRUE(country.CanTransferSubunit(&loose, pFar)) << "a sub-unit of no unit";
    CShip ship;
    EXPECT_FALSE(country.CanTransferSubunit(&ship, pFar)) << "a ship into an army";
    EXPECT_TRUE(country.CanTransferSubunit(&ship, pNavy));

    std::shared_ptr<CCombat> const pBattle = std::make_shared<CCombat>(COMBAT_LAND, &Province(1));
    // Once the second army fights, it can be neither disbanded nor merged, a list holding it
    // cannot be reinforced, and sub-units can move neither into it nor out of it.
    pSecond->SetCombat(pBattle);
    EXPECT_FALSE(country.CanDisbandUnit(pSecond));
    EXPECT_TRUE(country.CanDisbandUnit(pFirst));
    EXPECT_FALSE(country.CanReinforce(units));
    EXPECT_FALSE(country.CanTransferSubunit(pRegiment, pSecond)) << "the target fights";
    EXPECT_FALSE(country.CanTransferSubunit(*pSecond->GetSubUnits().GetHead(), pFirst)) << "its unit fights";
    units.RemoveAll();
    units.Append(pFirst);
    units.Append(pSecond);
    EXPECT_FALSE(country.CanMergeUnits(units));
}

TEST_F(country_military, totals_and_military_power)
{
    CCountry& country = Country("SRN");
    AddArmy(country, 1, {CFixedPoint(1), CFixedPoint(0.5)});
    AddArmy(country, 2, {CFixedPoint(0.75)}, Definition("hl_horse_1"));
    CNavy* const pNavy = new CNavy;
    country.AddUnit(pNavy);
    for (char const* name : {"hl_bigship_1", "hl_galley_1"})
    {
        CShip* const pShip = new CShip;
        pShip->SetDefinition(Definition(name));
        pShip->SetStrength(CFixedPoint(1));
        pNavy->AddSubUnit(pShip);
    }
    // Men sum the regiment strengths, 1 + 0.5 + 0.75; the two full-strength ships sum to 2.
    EXPECT_EQ(country.GetTotalMen(), CFixedPoint(2.25));
    EXPECT_EQ(country.GetTotalShips(), CFixedPoint(2));

    CMonarch ruler;
    ruler.SetSkills(3, 3, 7);
    country.SetCurrentMonarch(&ruler, false);
    CLeader generals[2];
    for (CLeader& general : generals)
    {
        country.AddLeader(&general, CRZ5Date(1450, 0, 0), false);
    }
    // The expected figure below assumes no monthly manpower, so that is asserted first.
    ASSERT_EQ(country.GetMonthlyManpower(), CFixedPoint());
    CFixedPoint const shock = country.GetTechnologyStatus()->GetInfantryShock();
    // 2.25 x 1.7 = 3.825; x 1.1 = 4.207 (truncated); x (1 + shock).
    CFixedPoint const expected = Thousandths(4207) * (CFixedPoint(1) + shock);
    EXPECT_EQ(country.GetMilitaryPower(), expected);
    country.SetCurrentMonarch(nullptr, false);
    for (CLeader& general : generals)
    {
        country.RemoveLeader(&general);
    }
}

TEST_F(country_military, the_military_rating_ranks_the_countries_by_manpower)
{
    CCountry& country = Country("SRN");
    // Every existing country gets one province; SRN's manpower decides its rank.
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int32_t province = 1;
    std::vector<CCountry*> others;
    for (CCountry* pCountry : countries)
    {
        // Null entries, SRN itself and tags that are not real are skipped, and the last province
        // slots are kept free so SRN still gets one.
        if (pCountry == nullptr || pCountry == &country || !pCountry->GetCountryTag().IsReal() ||
            province >= militarytest::NO_OF_PROVINCES - 1)
        {
            continue;
        }
        Own(*pCountry, province);
        Province(province).SetManpower(CFixedPoint(10), false);
        others.push_back(pCountry);
        ++province;
    }
    ASSERT_GE(others.size(), 5u);
    Own(country, province);
    CTechnologyGroup const group(CString("test_group"), 0, CFixedPoint(0.5));
    country.SetTechnologyGroup(&group);
    Province(province).SetManpower(CFixedPoint(9), false);
    EXPECT_EQ(country.CalcMilitaryRatingValue(), 4) << "9 x 0.5, truncated";
    int32_t const better = static_cast<int32_t>(std::count_if(others.begin(), others.end(), [&](CCountry* pOther) {
        return pOther->CalcMilitaryRatingValue() > 4;
    }));
    // The rank follows how many countries rate higher: up to 4 gives 6, up to 9 gives 5, up to 19
    // gives 4, and more gives 3.
    int32_t const expected = better <= 4 ? 6 : better <= 9 ? 5 : better <= 19 ? 4 : 3;
    EXPECT_EQ(country.GetMilitaryRating(), expected);
    // With manpower 1000 no country rates above SRN, which gives the top rank.
    Province(province).SetManpower(CFixedPoint(1000), false);
    EXPECT_EQ(country.GetMilitaryRating(), 6) << "no one is stronger";
    country.SetTechnologyGroup(nullptr);
}

TEST_F(country_military, capacity_for_war_at_peace)
{
    CCountry& country = Country("SRN");
    EXPECT_EQ(country.CalcCapacityForWar(), 0) << "no province";
    Own(country, 1);
    Own(country, 2);
    Own(country, 3);
    Own(country, 4);
    ASSERT_TRUE(country.SetCapital(1, false));
    ReadInto(country, "war_exhaustion = 3");
    // War exhaustion 3 costs 15 points: with the capital and every province held, 100 - 15 = 85.
    EXPECT_EQ(country.CalcCapacityForWar(), 85);
    // Without the capital the base is 50.
    Province(1).SetController(Tag("CRV"));
    EXPECT_EQ(country.CalcCapacityForWar(), 35);
    // Rebels hold one of three controlled provinces: trunc(100 x 1 / 2) after the capital's loss.
    Province(2).SetController(Tag("REB"));
    // The figure here would be negative and is held at 0.
    EXPECT_EQ(country.CalcCapacityForWar(), 50 - 50 - 15 < 0 ? 0 : 50 - 50 - 15);
    Province(1).SetController(country.GetCountryTag());
    // The country controls provinces 1, 3 and 4 again, and rebels hold one province against those
    // three: trunc(100 x 1 / 3) = 33, so 100 - 33 - 15 = 52.
    EXPECT_EQ(country.CalcCapacityForWar(), 100 - 33 - 15);
}

TEST_F(country_military, capacity_for_war_weighs_both_sides)
{
    CCountry& country = Country("SRN");
    CCountry& ally = Country("VLS");
    CCountry& enemy = Country("CRV");
    Own(country, 1);
    ASSERT_TRUE(country.SetCapital(1, false));
    Own(ally, 2);
    Own(enemy, 3);

    // The war is appended to the game state's list so that CalcCapacityForWar sees it.
    CWar* const pWar = new CWar;
    pWar->AddAttacker(country.GetCountryTag(), false, false);
    pWar->AddAttacker(ally.GetCountryTag(), false, false);
    pWar->AddDefender(enemy.GetCountryTag(), false, false);
    CCurrentGameState::AccessInstance()->GetCurrentWars().Append(pWar);

    // Weak against strong: the ratio is held at 0.34.
    AddArmy(country, 1, {CFixedPoint(1)});
    // Regiments at full strength (a strength is a share of the regiment, at most 1).
    AddArmy(enemy, 3, std::vector<CFixedPoint>(400, CFixedPoint(1)));
    ASSERT_LT((CFixedPoint(10) + country.GetMilitaryPower()) / (CFixedPoint(10) + enemy.GetMilitaryPower() / CFixedPoint(5)),
              CFixedPoint(0.34));
    // 10 + own power against 10 + enemy / 5 is under 0.34, and the capacity is held at 34.
    EXPECT_EQ(country.CalcCapacityForWar(), 34);
    // Strong against weak: 3 x 100, cut to 100.
    EXPECT_EQ(enemy.CalcCapacityForWar(), 100);

    // In between: own power + ally / 5 (once, though the ally fights two wars) against enemy / 5 per war.
    // The second war is against an enemy of the same strength: one pair of countries fights one war at a time.
    CCountry& second = Country("HRN");
    Own(second, 4);
    AddArmy(second, 4, std::vector<CFixedPoint>(400, CFixedPoint(1)));
    ASSERT_EQ(enemy.GetMilitaryPower(), second.GetMilitaryPower());
    CWar* const pSecond = new CWar;
    ASSERT_TRUE(pSecond->AddAttacker(country.GetCountryTag(), false, false));
    ASSERT_TRUE(pSecond->AddAttacker(ally.GetCountryTag(), false, false));
    ASSERT_TRUE(pSecond->AddDefender(second.GetCountryTag(), false, false));
    CCurrentGameState::AccessInstance()->GetCurrentWars().Append(pSecond);
    AddArmy(country, 1, std::vector<CFixedPoint>(100, CFixedPoint(1)));
    AddArmy(ally, 2, std::vector<CFixedPoint>(5, CFixedPoint(1)));
    CFixedPoint const own = CFixedPoint(10) + country.GetMilitaryPower() + ally.GetMilitaryPower() / CFixedPoint(5);
    // The enemy side adds a fifth of each war's opponent; the two opponents are equal, hence enemy
    // / 5 x 2.
    CFixedPoint const other = CFixedPoint(10) + enemy.GetMilitaryPower() / CFixedPoint(5) * CFixedPoint(2);
    CFixedPoint const ratio = own / other;
    ASSERT_GT(ratio, CFixedPoint(0.34));
    ASSERT_LT(ratio, CFixedPoint(3));
    // The ratio is read in thousandths: raw / 1000 is the whole part of ratio x 100, and the
    // remainder rounds half to even, so exactly 500 goes up only when the whole part is odd.
    int32_t const raw = (ratio * CFixedPoint(100)).GetUnderlyingValue();
    int32_t rounded = raw / 1000 + (raw % 1000 > 500 || (raw % 1000 == 500 && (raw / 1000) % 2 != 0) ? 1 : 0);
    // The capacity is capped at 100.
    EXPECT_EQ(country.CalcCapacityForWar(), std::min(rounded, 100));
    delete pSecond;
    delete pWar;
}
