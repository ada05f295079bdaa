// What effects change when they execute in the sample world: numbers, names, units, modifiers, advisors and many targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/ledger.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/rules/tradegoods.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "effectfixture.h"
#include "support/fixedpoint.h"

namespace
{
using effecttest::sample_world_effects;

using support::Thousandths;

// Returns low when value is below it, high when value is above it, and value otherwise. The
// callers always pass low no greater than high.
CFixedPoint Clamp(CFixedPoint value, CFixedPoint low, CFixedPoint high)
{
    return value < low ? low : (value > high ? high : value);
}

// A quantity of the sample world, and what the statement makes of it.
struct SNumberRow
{
    char const* m_Statement;
    int32_t m_nProvince;
    std::function<CFixedPoint(CCountry const&, CProvince const&)> m_Get;
    std::function<CFixedPoint(CFixedPoint)> m_After;
};

TEST_F(sample_world_effects, numeric_effects_add_to_their_quantity_within_its_limits)
{
    using C = CCountry const&;
    using P = CProvince const&;
    // The rows run one after another on the same world, so each expectation is a function of the
    // value before, not a constant. Fractions are cut for integer quantities: stability 1.9 adds 1
    // and citysize 2.7 adds 2. Treasury adds exactly 1.900. Limits are prestige -1..1, traditions
    // 0..1, stability -3..3 and envoys 0..5 (spies 10 gives 5). Inflation, manpower, base tax,
    // city size and native ferocity do not go below zero. loan_size sets rather than adds, so the
    // later 300 wins. Two INT32_MAX ferocities stay at INT32_MAX instead of wrapping.
    std::vector<SNumberRow> const rows = {
        { "treasury = 1.9", 0, [](C c, P) { return c.GetTreasury(); }, [](CFixedPoint v) { return v + Thousandths(1900); } },
        { "prestige = 0.5", 0, [](C c, P) { return c.GetPrestige(); },
          [](CFixedPoint v) { return Clamp(v + CFixedPoint(0.5), CFixedPoint(-1), CFixedPoint(1)); } },
        { "prestige = -5", 0, [](C c, P) { return c.GetPrestige(); }, [](CFixedPoint) { return CFixedPoint(-1); } },
        { "inflation = 0.25", 0, [](C c, P) { return c.GetInflation(); }, [](CFixedPoint v) { return v + Thousandths(250); } },
        { "inflation = -500", 0, [](C c, P) { return c.GetInflation(); }, [](CFixedPoint) { return CFixedPoint(); } },
        { "war_exhaustion = 2", 0, [](C c, P) { return c.GetWarExhaustion(); },
          [](CFixedPoint v) { return v + CFixedPoint(2); } },
        { "badboy = 3", 0, [](C c, P) { return c.GetBadboy(); }, [](CFixedPoint v) { return v + CFixedPoint(3); } },
        { "manpower = 2", 0, [](C c, P) { return c.GetManpower(); }, [](CFixedPoint v) { return v + CFixedPoint(2); } },
        { "manpower = -9999", 0, [](C c, P) { return c.GetManpower(); }, [](CFixedPoint) { return CFixedPoint(); } },
        { "army_tradition = 5", 0, [](C c, P) { return c.GetArmyTradition(); }, [](CFixedPoint) { return CFixedPoint(1); } },
        { "navy_tradition = 0.25", 0, [](C c, P) { return c.GetNavyTradition(); },
          [](CFixedPoint v) { return Clamp(v + Thousandths(250), CFixedPoint(), CFixedPoint(1)); } },
        { "stability = 1.9", 0, [](C c, P) { return c.GetStability(); },
          [](CFixedPoint v) { return Clamp(v + CFixedPoint(1), CFixedPoint(-3), CFixedPoint(3)); } },
        { "stability = -9", 0, [](C c, P) { return c.GetStability(); }, [](CFixedPoint) { return CFixedPoint(-3); } },
        { "stability = 0", 0, [](C c, P) { return c.GetStability(); }, [](CFixedPoint v) { return v; } },
        { "spies = 10", 0, [](C c, P) { return c.GetAmountOfEnvoys(ENVOY_SPIES); },
          [](CFixedPoint) { return CFixedPoint(5); } },
        { "colonists = -10", 0, [](C c, P) { return c.GetAmountOfEnvoys(ENVOY_COLONISTS); },
          [](CFixedPoint) { return CFixedPoint(); } },
        { "diplomats = 1", 0, [](C c, P) { return c.GetAmountOfEnvoys(ENVOY_DIPLOMATS); },
          [](CFixedPoint v) { return Clamp(v + CFixedPoint(1), CFixedPoint(), CFixedPoint(5)); } },
        { "loan_size = 500 loan_size = 300", 0, [](C c, P) { return CFixedPoint(c.GetLoanSize()); },
          [](CFixedPoint) { return CFixedPoint(300); } },
        { "base_tax = -2", 26, [](C, P p) { return p.GetBaseTax(); },
          [](CFixedPoint v) { return Clamp(v - CFixedPoint(2), CFixedPoint(), CFixedPoint(1000000)); } },
        { "base_tax = -100", 26, [](C, P p) { return p.GetBaseTax(); }, [](CFixedPoint) { return CFixedPoint(); } },
        { "citysize = 2.7", 26, [](C, P p) { return p.GetCitySize(); }, [](CFixedPoint v) { return v + CFixedPoint(2); } },
        { "citysize = -999999", 26, [](C, P p) { return p.GetCitySize(); }, [](CFixedPoint) { return CFixedPoint(); } },
        { "change_manpower = 1.5", 26, [](C, P p) { return p.GetManpower(); },
          [](CFixedPoint v) { return v + Thousandths(1500); } },
        { "native_size = -3", 50, [](C, P p) { return p.GetNativeSize(); }, [](CFixedPoint v) { return v - CFixedPoint(3); } },
        { "native_ferocity = -99", 50, [](C, P p) { return CFixedPoint(p.GetNativeFerocity()); },
          [](CFixedPoint) { return CFixedPoint(); } },
        { "native_ferocity = 2147483647 native_ferocity = 2147483647", 50,
          [](C, P p) { return CFixedPoint(p.GetNativeFerocity() == INT32_MAX ? 1 : 0); },
          [](CFixedPoint) { return CFixedPoint(1); } },
        { "native_hostileness = 2", 50, [](C, P p) { return CFixedPoint(p.GetNativeHostileness()); },
          [](CFixedPoint v) { return v + CFixedPoint(2); } },
    };
    for (SNumberRow const& row : rows)
    {
        CCountry const& serrane = *Country("SRN");
        // Country rows still need some province to pass to the reader, so province 26 is used.
        // Their readers ignore it.
        int32_t const id = row.m_nProvince != 0 ? row.m_nProvince : 26;
        CProvince const& province = *Province(id);
        CFixedPoint const before = row.m_Get(serrane, province);
        Run(row.m_Statement, "SRN", row.m_nProvince);
        // Comparing the underlying values makes the check exact, down to the last fixed-point
        // unit.
        EXPECT_EQ(row.m_Get(serrane, province).GetUnderlyingValue(), row.m_After(before).GetUnderlyingValue())
            << row.m_Statement;
    }
}

TEST_F(sample_world_effects, the_treasury_books_gains_as_event_income_and_losses_as_event_expenses)
{
    CCountry* const pSerrane = Country("SRN");
    CFixedPoint const income = pSerrane->GetLedger().GetThisMonthsIncome(INCOME_EVENT);
    CFixedPoint const expense = pSerrane->GetLedger().GetThisMonthsExpense(EXPENSE_EVENTS);
    // A gain is booked as event income, and a loss as a positive event expense of 7.5. The zero
    // entry must book nothing on either side.
    Run("treasury = 20 treasury = -7.5 treasury = 0", "SRN");
    EXPECT_EQ(pSerrane->GetLedger().GetThisMonthsIncome(INCOME_EVENT), income + CFixedPoint(20));
    EXPECT_EQ(pSerrane->GetLedger().GetThisMonthsExpense(EXPENSE_EVENTS), expense + CFixedPoint(7.5));
}

TEST_F(sample_world_effects, a_technology_investment_moves_the_research_points_of_its_table)
{
    CCountry* const pSerrane = Country("SRN");
    CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTables()[0];
    CTechnologyStatus* const pStatus = pSerrane->GetTechnologyStatus();
    int32_t const level = pStatus->GetLevel(*pTable);
    CFixedPoint const progress = pStatus->GetProgress(*pTable);
    std::string const key = support::TextOf(pTable->GetKey());
    Run(key + " = -5", "SRN");
    // A negative investment lowers progress without dropping a level. A million points then
    // carries the table past at least one level.
    EXPECT_LT(pStatus->GetProgress(*pTable), progress);
    EXPECT_EQ(pStatus->GetLevel(*pTable), level);
    Run(key + " = 1000000", "SRN");
    EXPECT_GT(pStatus->GetLevel(*pTable), level);
}

TEST_F(sample_world_effects, religion_changes_the_province_in_a_province_scope_and_the_country_otherwise)
{
    CReligion* const pEmbrite = CReligionDataBase::AccessInstance()->GetReligion(CString("embrite"));
    CCountry* const pSerrane = Country("SRN");
    CReligion const* const pState = pSerrane->GetReligion();
    // In a province scope, only the province's religion changes. The country's state religion
    // stays as it was.
    Run("religion = embrite", "SRN", 26);
    EXPECT_EQ(Province(26)->GetReligion(), pEmbrite);
    EXPECT_EQ(pSerrane->GetReligion(), pState);
    CReligion const* const pBrevaux = Province(27)->GetReligion();
    // In a country scope, the country's religion changes and province 27 keeps its own.
    Run("religion = embrite", "SRN");
    EXPECT_EQ(pSerrane->GetReligion(), pEmbrite);
    EXPECT_EQ(Province(27)->GetReligion(), pBrevaux);
}

TEST_F(sample_world_effects, a_province_leaving_a_religion_that_may_be_annexed_takes_its_owner_s_culture)
{
    // Province 55 follows rootsong, which may be annexed; its owner is Yaskuri.
    CProvince* const pProvince = Province(55);
    ASSERT_TRUE(pProvince->GetReligion()->CanBeAnnexed());
    CCulture const* const pOwnerCulture = pProvince->GetOwner().GetCountry()->GetPrimaryCulture();
    CCulture const* const pOther = CCultureDataBase::AccessInstance()->GetCulture(CString("kelvaq"));
    ASSERT_NE(pOther, pOwnerCulture);
    // The culture is reset before each step, so any change afterwards can only come from the
    // religion effect.
    pProvince->SetCulture(pOther, false);
    // Leaving the annexable rootsong replaces the province's culture with the owner's primary
    // culture.
    Run("religion = catholic", "YSK", 55);
    EXPECT_EQ(pProvince->GetCulture(), pOwnerCulture);
    // Entering such a religion keeps the culture.
    pProvince->SetCulture(pOther, false);
    Run("religion = skyward", "YSK", 55);
    EXPECT_EQ(pProvince->GetCulture(), pOther);
}

TEST_F(sample_world_effects, country_effects_change_names_of_the_country)
{
    CCountry* const pSerrane = Country("SRN");
    CCulture const* const pHarnic = CCultureDataBase::AccessInstance()->GetCulture(CString("harnic"));
    CCulture const* const pBrevish = CCultureDataBase::AccessInstance()->GetCulture(CString("brevish"));
    CIdea const* const pSteady = CIdeaDataBase::AccessInstance()->GetIdea(CString("steady_hand"));
    CReligion* const pKindled = CReligionDataBase::AccessInstance()->GetReligion(CString("kindled"));
    ASSERT_TRUE(pSerrane->IsAcceptedCulture(pBrevish));
    ASSERT_FALSE(pKindled->IsEnabled());

    // All of these effects run in one block. The flag name is quoted because it contains a space,
    // and clearing a flag that was never set must do no harm.
    Run("primary_culture = harnic add_accepted_culture = kolvic remove_accepted_culture = brevish "
        "add_idea = steady_hand government = burgher_republic technology_group = northmarch enable_religion = kindled "
        "set_country_flag = \"Charter Signed\" clr_country_flag = never_set",
        "SRN");
    EXPECT_EQ(pSerrane->GetPrimaryCulture(), pHarnic);
    EXPECT_TRUE(pSerrane->IsAcceptedCulture(CCultureDataBase::AccessInstance()->GetCulture(CString("kolvic"))));
    EXPECT_FALSE(pSerrane->IsAcceptedCulture(pBrevish));
    EXPECT_TRUE(pSerrane->HasIdea(pSteady));
    EXPECT_EQ(support::TextOf(pSerrane->GetGovernment()->GetKey()), "burgher_republic");
    EXPECT_EQ(pSerrane->GetTechnologyGroup(), CTechnologyDataBase::AccessInstance()->GetGroup(CString("northmarch")));
    EXPECT_TRUE(pKindled->IsEnabled());
    EXPECT_TRUE(pSerrane->GetFlags().IsFlagSet(CString("Charter Signed")));
    EXPECT_FALSE(pSerrane->GetFlags().IsFlagSet(CString("never_set")));

    Run("remove_idea = steady_hand clr_country_flag = \"Charter Signed\"", "SRN");
    EXPECT_FALSE(pSerrane->HasIdea(pSteady));
    EXPECT_FALSE(pSerrane->GetFlags().IsFlagSet(CString("Charter Signed")));
    // Unknown names change nothing.
    Run("primary_culture = nowhere government = nothing", "SRN");
    EXPECT_EQ(pSerrane->GetPrimaryCulture(), pHarnic);
}

TEST_F(sample_world_effects, the_capital_moves_only_to_a_province_that_exists)
{
    CCountry* const pSerrane = Country("SRN");
    Run("capital = 27", "SRN");
    EXPECT_EQ(pSerrane->GetCapital(), 27);
    // The province count is the first number past the map's provinces, so that capital is refused
    // and 27 stays.
    Run("capital = " + std::to_string(m_pGame->GetProvinces().size()), "SRN");
    EXPECT_EQ(pSerrane->GetCapital(), 27);
}

TEST_F(sample_world_effects, a_policy_effect_moves_the_slider_within_its_bounds)
{
    CCountry* const pSerrane = Country("SRN");
    CPolicyDefinition const* const pEstates = CPolicyDataBase::AccessInstance()->GetPolicy(CString("crown_estates"));
    int32_t const index = pEstates->GetIndex();
    // The slider is pushed towards its low end first, so the next step meets the bound.
    pSerrane->ChangePolicy(index, -4, false);
    // -2 takes the slider to its -5 end, clamped rather than passing it.
    Run("crown_estates = -2", "SRN");
    EXPECT_EQ(pSerrane->GetPolicy(index)->GetPosition(), -5);
    Run("crown_estates = 3", "SRN");
    EXPECT_EQ(pSerrane->GetPolicy(index)->GetPosition(), -2);
    // 2.9 moves 2 steps because the fraction is dropped: -5 + 3 + 2 = 0.
    Run("crown_estates = 2.9", "SRN");
    EXPECT_EQ(pSerrane->GetPolicy(index)->GetPosition(), -5 + 3 + 2);
    Run("crown_estates = 0", "SRN");
    EXPECT_EQ(pSerrane->GetPolicy(index)->GetPosition(), 0);
    // A number beyond the range of fixed-point values still moves the slider to its end.
    Run("crown_estates = 2147483647", "SRN");
    EXPECT_EQ(pSerrane->GetPolicy(index)->GetPosition(), 5);
    Run("crown_estates = -2147483647", "SRN");
    EXPECT_EQ(pSerrane->GetPolicy(index)->GetPosition(), -5);
}

TEST_F(sample_world_effects, change_tag_exchanges_the_tags_of_two_countries)
{
    CCountry* const pSerrane = Country("SRN");
    CCountry* const pCorvalle = Country("CRV");
    // The tags are exchanged in both directions: Country("CRV") now returns Serrane's object and
    // Country("SRN") returns Corvalle's.
    Run("change_tag = CRV", "SRN");
    EXPECT_EQ(Country("CRV"), pSerrane);
    EXPECT_EQ(Country("SRN"), pCorvalle);
    // An unknown tag names nothing to exchange with.
    Run("change_tag = QQQ", "SRN");
    EXPECT_EQ(Country("SRN"), pCorvalle);
}

TEST_F(sample_world_effects, cores_go_to_the_scope_s_country_or_with_this_to_the_country_the_block_started_in)
{
    CProvince* const pBrevaux = Province(27);
    CProvince* const pCorvay = Province(20);
    ASSERT_FALSE(pCorvay->IsCore(Tag("SRN")));
    // Without a switch, the core goes to the scope's country on the named province.
    Run("add_core = 20", "SRN");
    EXPECT_TRUE(pCorvay->IsCore(Tag("SRN")));
    Run("remove_core = 20", "SRN");
    EXPECT_FALSE(pCorvay->IsCore(Tag("SRN")));
    // From Serrane's scope into Corvay's: `this` is Serrane.
    Run("20 = { add_core = this }", "SRN");
    EXPECT_TRUE(pCorvay->IsCore(Tag("SRN")));
    Run("20 = { remove_core = this }", "SRN");
    EXPECT_FALSE(pCorvay->IsCore(Tag("SRN")));
    // The emperor (Harnwald) gets a core on the scope's province.
    Run("add_core = emperor", "SRN", 27);
    EXPECT_TRUE(pBrevaux->IsCore(Tag("HRN")));
}

TEST_F(sample_world_effects, province_effects_change_the_province_in_scope)
{
    CProvince* const pSerrance = Province(26);
    CBuilding const* const pGranary = CBuildingDataBase::AccessInstance()->GetBuilding(CString("granary"));
    CTradeGoods const* const pFurs = CTradeGoodsDataBase::AccessInstance()->GetTradeGoods(CString("furs"));
    CCulture const* const pHarnic = CCultureDataBase::AccessInstance()->GetCulture(CString("harnic"));
    // Five province effects run in one block in province 26's scope, and each is checked
    // separately below.
    Run("culture = harnic add_building = granary trade_goods = furs set_province_flag = walls "
        "change_controller = CRV",
        "SRN", 26);
    EXPECT_EQ(pSerrance->GetCulture(), pHarnic);
    EXPECT_TRUE(pSerrance->HasBuilding(pGranary));
    EXPECT_EQ(pSerrance->GetTradeGoods(), pFurs);
    EXPECT_TRUE(pSerrance->GetFlags().IsFlagSet(CString("walls")));
    EXPECT_EQ(pSerrance->GetController(), Tag("CRV"));
    // Inside the switch to 26 from Serrane's scope, `this` is Serrane, so control returns to
    // Serrane.
    Run("remove_building = granary clr_province_flag = walls 26 = { change_controller = this }", "SRN", 26);
    EXPECT_FALSE(pSerrance->HasBuilding(pGranary));
    EXPECT_FALSE(pSerrance->GetFlags().IsFlagSet(CString("walls")));
    EXPECT_EQ(pSerrance->GetController(), Tag("SRN"));
}

TEST_F(sample_world_effects, a_centre_of_trade_comes_and_goes)
{
    CProvince* const pBrevaux = Province(27);
    // Brevaux must start without a centre of trade, so the centre found afterwards is the one `cot
    // = yes` made.
    ASSERT_EQ(m_pGame->AccessTrade().FindCenter(pBrevaux), nullptr);
    Run("cot = yes", "SRN", 27);
    EXPECT_NE(m_pGame->AccessTrade().FindCenter(pBrevaux), nullptr);
    Run("cot = no", "SRN", 27);
    EXPECT_EQ(m_pGame->AccessTrade().FindCenter(pBrevaux), nullptr);
}

TEST_F(sample_world_effects, discovery_is_given_and_taken_for_the_country_the_block_started_in)
{
    // Province 50 lies in Isquen, unknown to Serrane at the start.
    CProvince* const pProvince = Province(50);
    ASSERT_FALSE(pProvince->IsDiscovered(Tag("SRN")));
    // The switch drops the country from the scope, yet discovery is still given to Serrane, the
    // country the block started in.
    Run("50 = { discover = yes }", "SRN");
    EXPECT_TRUE(pProvince->IsDiscovered(Tag("SRN")));
    Run("50 = { discover = no }", "SRN");
    EXPECT_FALSE(pProvince->IsDiscovered(Tag("SRN")));
}

TEST_F(sample_world_effects, a_unit_effect_makes_one_unit_of_one_sub_unit_in_the_named_province)
{
    CCountry* const pSerrane = Country("SRN");
    // The unit count and the global unit counter are recorded so the growth from this one block
    // can be measured exactly.
    int32_t const units = pSerrane->GetUnits().GetCount();
    int32_t const counter = CCountry::_nStartUnitIndex;
    Run("infantry = 27 big_ship = 26", "SRN");
    ASSERT_EQ(pSerrane->GetUnits().GetCount(), units + 2);
    // Two units of one sub-unit each: four numbers of the counter.
    EXPECT_EQ(CCountry::_nStartUnitIndex, counter + 4);
    // New units are appended in statement order, so the last unit is the fleet and the one before
    // it is the army.
    auto last = pSerrane->GetUnits().GetTail();
    CUnit* const pFleet = *last;
    --last;
    CUnit* const pArmy = *last;
    ASSERT_TRUE(pArmy->IsArmy());
    EXPECT_EQ(pArmy->GetLocation(), Province(27));
    ASSERT_EQ(pArmy->GetNumSubUnits(), 1);
    CSubUnit const* const pRegiment = *pArmy->GetSubUnits().GetHead();
    EXPECT_EQ(pRegiment->GetDefinition(), pSerrane->GetSubunitTypePreferred(SUBUNIT_INFANTRY));
    // A new regiment starts at full strength 1, with the country's land morale and the named
    // province as its home.
    EXPECT_EQ(pRegiment->GetStrength(), CFixedPoint(1));
    EXPECT_EQ(pRegiment->GetMorale(), pSerrane->GetLandMorale());
    EXPECT_EQ(pRegiment->GetHome(), Province(27));
    EXPECT_EQ(pArmy->GetCountry(), Tag("SRN"));
    ASSERT_TRUE(pFleet->IsNavy());
    EXPECT_EQ(pFleet->GetLocation(), Province(26));
    EXPECT_EQ(pFleet->GetNumSubUnits(), 1);
    EXPECT_EQ((*pFleet->GetSubUnits().GetHead())->GetMorale(), pSerrane->GetNavalMorale());
}

TEST_F(sample_world_effects, a_unit_effect_with_this_stands_in_the_province_the_block_started_in)
{
    CCountry* const pSerrane = Country("SRN");
    int32_t const units = pSerrane->GetUnits().GetCount();
    Run("SRN = { cavalry = this }", "SRN", 27);
    ASSERT_EQ(pSerrane->GetUnits().GetCount(), units + 1);
    // The new cavalry is the last unit, placed in 27 because `this` refers to the province of the
    // scope where the block started.
    EXPECT_EQ((*pSerrane->GetUnits().GetTail())->GetLocation(), Province(27));
}

TEST_F(sample_world_effects, a_unit_effect_naming_no_province_makes_no_unit)
{
    CCountry* const pSerrane = Country("SRN");
    int32_t const units = pSerrane->GetUnits().GetCount();
    int32_t const counter = CCountry::_nStartUnitIndex;
    std::string const past = std::to_string(m_pGame->GetProvinces().size());
    // A country scope's `this` has no province, a word gives 0, and a number past the map names nothing.
    Run("infantry = this infantry = word infantry = -4 infantry = " + past, "SRN");
    // A refused unit consumes no numbers of the counter either.
    EXPECT_EQ(pSerrane->GetUnits().GetCount(), units);
    EXPECT_EQ(CCountry::_nStartUnitIndex, counter);
}

// Siege progress stays within 0..14: 12 + 4 = 16 gives 14 and 1 - 3 = -2 gives 0. Each row starts
// a fresh siege at its start value, so rows do not depend on each other.
TEST_F(sample_world_effects, change_siege_moves_the_siege_s_progress_within_its_bounds)
{
    struct SSiegeRow
    {
        int32_t m_nStart;
        char const* m_Statement;
        int32_t m_nAfter;
    } const rows[] = {
        { 5, "change_siege = 3", 8 },
        { 5, "change_siege = -2", 3 },
        { 12, "change_siege = 4", 14 },
        { 1, "change_siege = -3", 0 },
        { 0, "change_siege = 0", 0 },
        { 14, "change_siege = 1", 14 },
        // Values at the ends of the integer range are clamped as well, without overflow.
        { 13, "change_siege = 2147483647", 14 },
        { 1, "change_siege = -2147483647", 0 },
    };
    for (SSiegeRow const& row : rows)
    {
        std::shared_ptr<CSiegeCombat> const pSiege = Besiege(26, row.m_nStart);
        ASSERT_EQ(pSiege->GetSiegeResult(), row.m_nStart) << row.m_Statement;
        Run(row.m_Statement, "SRN", 26);
        EXPECT_EQ(pSiege->GetSiegeResult(), row.m_nAfter) << row.m_Statement;
        // Another province's siege is left alone.
        std::shared_ptr<CSiegeCombat> const pOther = Besiege(27, row.m_nStart);
        Run(row.m_Statement, "SRN", 26);
        EXPECT_EQ(pOther->GetSiegeResult(), row.m_nStart) << row.m_Statement;
    }
}

TEST_F(sample_world_effects, change_siege_without_a_siege_changes_nothing)
{
    CProvince* const pProvince = Province(26);
    {
        // The inner block lets the siege's last pointer go, which ends the siege.
        std::shared_ptr<CSiegeCombat> const pEnded = Besiege(26, 6);
    }
    // The siege has ended: the province no longer has one.
    ASSERT_FALSE(pProvince->HasSiege());
    Run("change_siege = 3", "SRN", 26);
    EXPECT_FALSE(pProvince->HasSiege());
    // A battle held in the province's siege slot is no siege and keeps its own figures.
    auto const pBattle = std::make_shared<CLandCombat>();
    pProvince->SetSiege(pBattle);
    Run("change_siege = 3", "SRN", 26);
    EXPECT_EQ(pProvince->GetSiege(), pBattle);
    EXPECT_EQ(Describe("change_siege = 3", "SRN", 26), "");
    // A country scope names no province.
    std::shared_ptr<CSiegeCombat> const pSiege = Besiege(26, 6);
    Run("change_siege = 3", "SRN");
    EXPECT_EQ(pSiege->GetSiegeResult(), 6);
}

// The regiment count is the value with its fraction dropped, times base manpower, cut to an
// integer. For example, 1.9 becomes 1, and 1 × 2.5 gives 2 (not 4.75 giving 4), while 4 × 2 gives
// 8. A count of 0, a negative count or an overflowing product raises no unit and logs one "raises
// no rebels" line.
TEST_F(sample_world_effects, create_revolt_raises_rebels_of_value_times_base_manpower)
{
    struct SRevoltRow
    {
        double m_BaseManpower;
        char const* m_Statement;
        int32_t m_nRegiments; // 0: no rebels
    } const rows[] = {
        { 2.5, "create_revolt = 1", 2 },
        { 2.5, "create_revolt = 3", 7 },
        { 4.0, "create_revolt = 2", 8 },
        { 2.5, "create_revolt = 1.9", 2 },
        // A size below one raises nothing (the revolt manager alone would still raise one regiment).
        { 0.5, "create_revolt = 1", 0 },
        { 2.5, "create_revolt = 0", 0 },
        { 2.5, "create_revolt = -2", 0 },
        // A product beyond the range of the game's numbers raises nothing rather than a wrapped-around army.
        { 2.5, "create_revolt = 2147483", 0 },
        { 2.5, "create_revolt = 2147483647", 0 },
        { 2.5, "create_revolt = -2147483647", 0 },
    };
    for (SRevoltRow const& row : rows)
    {
        CProvince* const pProvince = Province(26);
        pProvince->SetManpower(CFixedPoint(row.m_BaseManpower), false);
        // The province's units are recorded before the run, so the rebels are found as the units
        // that were not there before.
        std::vector<CUnit*> before;
        for (CUnit* pUnit : pProvince->GetUnits())
        {
            before.push_back(pUnit);
        }
        // The captured lines are cleared for each row, so ErrorLines counts only this row's run.
        m_Lines.clear();
        Run(row.m_Statement, "SRN", 26);
        std::vector<CUnit*> rebels;
        for (CUnit* pUnit : pProvince->GetUnits())
        {
            if (std::find(before.begin(), before.end(), pUnit) == before.end())
            {
                rebels.push_back(pUnit);
            }
        }
        if (row.m_nRegiments == 0)
        {
            EXPECT_TRUE(rebels.empty()) << row.m_Statement;
            EXPECT_EQ(ErrorLines("raises no rebels"), 1) << row.m_Statement;
            continue;
        }
        // The rebels must form exactly one army, belong to REB and hold the expected number of
        // regiments.
        ASSERT_EQ(rebels.size(), 1u) << row.m_Statement;
        CUnit* const pArmy = rebels.front();
        EXPECT_TRUE(pArmy->IsArmy()) << row.m_Statement;
        EXPECT_EQ(pArmy->GetCountry(), Tag("REB")) << row.m_Statement;
        EXPECT_EQ(pArmy->GetNumSubUnits(), row.m_nRegiments) << row.m_Statement;
        EXPECT_EQ(ErrorLines("raises no rebels"), 0) << row.m_Statement;
    }
}

TEST_F(sample_world_effects, modifier_effects_add_timed_modifiers)
{
    CStaticModifier const* const pAgitated = CStaticModifierDataBase::AccessInstance()->GetStaticModifier("agitated");
    CCountry* const pSerrane = Country("SRN");
    ASSERT_FALSE(pSerrane->HasModifier(pAgitated));
    size_t const timed = Province(26)->GetTimedModifiers().size();
    Run("add_country_modifier = { name = agitated duration = 30 } add_province_modifier = { name = agitated }", "SRN",
        26);
    EXPECT_TRUE(pSerrane->HasModifier(pAgitated));
    // The province's timed modifiers grow by one even though no duration was given.
    ASSERT_EQ(Province(26)->GetTimedModifiers().size(), timed + 1);
    // Unknown modifiers add nothing.
    Run("add_country_modifier = { name = no_such duration = 30 } add_province_modifier = { name = no_such }", "SRN", 26);
    EXPECT_EQ(Province(26)->GetTimedModifiers().size(), timed + 1);
}

// Adds Seat, which creates an advisor of the named type, sets it up and adds it to Serrane's
// court. The court keeps advisors in seating order, which the removal test relies on.
class sample_world_court : public sample_world_effects
{
protected:
    CAdvisor* Seat(char const* type)
    {
        CAdvisor* const pAdvisor = CAdvisor::CreateAdvisor();
        pAdvisor->Set(CString(type), CAdvisorTypeDataBase::AccessInstance()->GetAdvisorType(CString(type)), 2, 26,
                      CCurrentGameState::Today());
        pAdvisor->SetHistoricalID();
        pAdvisor->CalculateModifier();
        Country("SRN")->AddAdvisor(pAdvisor);
        return pAdvisor;
    }
};

TEST_F(sample_world_court, remove_advisor_takes_the_first_of_a_type_or_one_picked_with_the_scope_s_generator)
{
    CCountry* const pSerrane = Country("SRN");
    // The court is emptied first, so it holds exactly the three advisors seated below.
    pSerrane->ReturnCourtToPools();
    CAdvisor* const pFirst = Seat("coin_warden");
    CAdvisor* const pSecond = Seat("chronicler");
    CAdvisor* const pThird = Seat("coin_warden");
    // A type name removes the first advisor of that type in court order: pFirst goes, and pSecond
    // and pThird remain in order.
    Run("remove_advisor = coin_warden", "SRN");
    ASSERT_EQ(pSerrane->GetCourt().GetCount(), 2);
    EXPECT_EQ(*pSerrane->GetCourt().GetHead(), pSecond);
    EXPECT_EQ(*pSerrane->GetCourt().GetTail(), pThird);
    (void)pFirst;
    // A word that names no type picks: the scope's first draw from seed 41 is 172, 172 mod 2 = 0 steps.
    std::unique_ptr<CEffect> const pRandom = ReadEffect("remove_advisor = anyone");
    CEventScope scope = Scope("SRN");
    // ResetRandom makes the scope's draws start from a known point, so the pick can be predicted.
    scope.ResetRandom();
    pRandom->Execute(scope);
    ASSERT_EQ(pSerrane->GetCourt().GetCount(), 1);
    // 0 steps from the head picks pSecond, leaving only pThird.
    EXPECT_EQ(*pSerrane->GetCourt().GetHead(), pThird);
    // An empty court, or a type nobody holds, removes nothing and draws nothing.
    Run("remove_advisor = sea_pilot", "SRN");
    EXPECT_EQ(pSerrane->GetCourt().GetCount(), 1);
    pSerrane->ReturnCourtToPools();
    CEventScope empty = Scope("SRN");
    uint32_t const state = empty.GetRandom().GetState();
    pRandom->Execute(empty);
    EXPECT_EQ(support::TextOf(pRandom->GetCompleteDesc(empty)), "");
    // With an empty court, neither execution nor description takes a draw, so the generator's
    // state is unchanged.
    EXPECT_EQ(empty.GetRandom().GetState(), state);
}

TEST_F(sample_world_court, the_description_of_a_removal_names_the_advisor_it_would_take)
{
    CCountry* const pSerrane = Country("SRN");
    pSerrane->ReturnCourtToPools();
    Seat("chronicler");
    Seat("coin_warden");
    // The line names the first advisor of the type, and describing it removes nobody.
    EXPECT_EQ(Describe("remove_advisor = coin_warden", "SRN"), "The Coin Warden Coin Warden leaves the court.\n");
    EXPECT_EQ(pSerrane->GetCourt().GetCount(), 2);
}

TEST_F(sample_world_effects, any_country_runs_for_every_other_country_the_limit_accepts)
{
    // Every country's badboy is recorded by ID, so each country's expected gain can be checked
    // afterwards.
    std::vector<CFixedPoint> before;
    for (int32_t id = 0; id < m_pGame->GetMaxNumberOfCountries(); ++id)
    {
        before.push_back(m_pGame->GetCountry(CCountryDataBase::AccessInstance()->IDToTag(id))->GetBadboy());
    }
    Run("any_country = { badboy = 1 }", "SRN");
    for (int32_t id = 0; id < m_pGame->GetMaxNumberOfCountries(); ++id)
    {
        CCountryTag const tag = CCountryDataBase::AccessInstance()->IDToTag(id);
        // Every country but the scope's own gains exactly 1.
        CFixedPoint const expected = tag == Tag("SRN") ? before[id] : before[id] + CFixedPoint(1);
        EXPECT_EQ(m_pGame->GetCountry(tag)->GetBadboy(), expected) << tag.GetTag();
    }
    // With a limit that holds for the scope's own country too, the own country is still left out.
    CFixedPoint const own = Country("SRN")->GetBadboy();
    CFixedPoint const corvalle = Country("CRV")->GetBadboy();
    CFixedPoint const skervold = Country("SKV")->GetBadboy();
    // Corvalle passes the limit and Skervold does not, while Serrane is left out whatever the
    // limit says.
    Run("any_country = { limit = { religion = catholic } badboy = 1 }", "SRN");
    EXPECT_EQ(Country("SRN")->GetBadboy(), own);
    EXPECT_EQ(Country("CRV")->GetBadboy(), corvalle + CFixedPoint(1));
    EXPECT_EQ(Country("SKV")->GetBadboy(), skervold);
}

TEST_F(sample_world_effects, a_random_pick_draws_once_from_the_scope_s_generator_and_none_without_candidates)
{
    std::unique_ptr<CEffect> const pOne = ReadEffect("random_country = { limit = { tag = CRV } badboy = 1 }");
    CEventScope scope = Scope("SRN");
    scope.ResetRandom();
    CFixedPoint const corvalle = Country("CRV")->GetBadboy();
    pOne->Execute(scope);
    EXPECT_EQ(Country("CRV")->GetBadboy(), corvalle + CFixedPoint(1));
    // One draw: the scope's next draw is the second from seed 41, 22420.
    EXPECT_EQ(scope.AccessRandom().GetInteger(), 22420);

    std::unique_ptr<CEffect> const pNone = ReadEffect("random_country = { limit = { tag = SRN } badboy = 1 }");
    CEventScope untouched = Scope("SRN");
    untouched.ResetRandom();
    pNone->Execute(untouched);
    // With no candidate, the pick takes no draw, so the scope's next draw is still the first one
    // from the seed.
    EXPECT_EQ(untouched.AccessRandom().GetInteger(), 172);
}

TEST_F(sample_world_effects, random_owned_picks_one_of_the_country_s_provinces)
{
    CCountry const* const pSerrane = Country("SRN");
    std::vector<int32_t> owned;
    for (int32_t id : pSerrane->GetOwnedProvinces())
    {
        owned.push_back(id);
    }
    ASSERT_FALSE(owned.empty());
    std::vector<CFixedPoint> before;
    for (int32_t id : owned)
    {
        before.push_back(Province(id)->GetBaseTax());
    }
    CEventScope scope = Scope("SRN");
    scope.ResetRandom();
    ReadEffect("random_owned = { base_tax = 1 }")->Execute(scope);
    // The pick is the first draw, 172, mod the number of owned provinces, counted in
    // GetOwnedProvinces order. Only that province's base tax goes up by 1.
    size_t const picked = static_cast<size_t>(172) % owned.size();
    for (size_t i = 0; i < owned.size(); ++i)
    {
        CFixedPoint const expected = i == picked ? before[i] + CFixedPoint(1) : before[i];
        EXPECT_EQ(Province(owned[i])->GetBaseTax(), expected) << owned[i];
    }
}

TEST_F(sample_world_effects, neighbour_effects_reach_only_owned_neighbours)
{
    CProvince const* const pSerrance = Province(26);
    std::vector<int32_t> owned;
    CProvinceTemplate const* const pTemplate = pSerrance->GetTemplate();
    // Only neighbours with a present owner are expected to change, so the others are left out of
    // the list.
    for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
    {
        CProvince const* const pNeighbour = Province(pTemplate->GetNeighbour(i));
        if (IsPresentTag(pNeighbour->GetOwner()))
        {
            owned.push_back(pNeighbour->GetID());
        }
    }
    // The list must not be empty, or the loop below would check nothing.
    ASSERT_FALSE(owned.empty());
    std::vector<CFixedPoint> before;
    for (int32_t id : owned)
    {
        before.push_back(Province(id)->GetBaseTax());
    }
    Run("any_neighbor_province = { base_tax = 1 }", "SRN", 26);
    for (size_t i = 0; i < owned.size(); ++i)
    {
        EXPECT_EQ(Province(owned[i])->GetBaseTax(), before[i] + CFixedPoint(1)) << owned[i];
    }
    // A sea zone's neighbours of the open sea have no owner: nothing happens.
    EXPECT_EQ(Describe("any_neighbor_province = { base_tax = 1 }", "SRN", 81), "");
}

TEST_F(sample_world_effects, nested_random_picks_share_the_generator_of_the_copy_and_leave_the_scope_s_alone)
{
    CEventScope scope = Scope("SRN");
    scope.ResetRandom();
    ReadEffect("any_country = { limit = { religion = catholic } random_owned = { citysize = 1 } }")->Execute(scope);
    // The nested random_owned did its picks on a copied generator, since the scope's next draw is
    // still the first, 172.
    EXPECT_EQ(scope.AccessRandom().GetInteger(), 172);
}

TEST_F(sample_world_effects, a_scope_that_names_nothing_changes_nothing_and_never_fails)
{
    CFixedPoint const treasury = Country("SRN")->GetTreasury();
    std::string const past = std::to_string(m_pGame->GetProvinces().size() + 10);
    // A province past the map, `ally` of a country without allies, a scope without a country.
    Run(past + " = { base_tax = 1 citysize = 100 religion = embrite add_core = this cot = yes discover = yes "
               "add_province_modifier = { name = agitated duration = 5 } any_neighbor_province = { base_tax = 1 } "
               "random_neighbor_province = { base_tax = 1 } }",
        "SRN");
    Run("ally = { treasury = 50 }", "YSK");
    Run("remove_core = " + past + " add_core = " + past, "SRN");
    // Serrane's treasury is untouched, and the Yaskuri ally switch found nobody to pay.
    EXPECT_EQ(Country("SRN")->GetTreasury(), treasury);
}

TEST_F(sample_world_effects, cut_and_mutated_effect_blocks_read_describe_and_run_without_failing)
{
    std::string const block =
        "treasury = 10 SRN = { prestige = 0.1 26 = { base_tax = 1 add_core = this culture = harnic } } "
        "any_country = { limit = { religion = catholic } badboy = 0.1 } random_owned = { citysize = 10 } "
        "add_country_modifier = { name = agitated duration = 30 } remove_advisor = anyone crown_estates = 1 "
        "owner = { stability = 1 } infantry = 26 relation = { who = CRV value = 10 } capital_scope = { cot = yes }";
    // Every prefix at steps of three characters is read, described and run, which cuts the block
    // inside words, numbers and open braces.
    for (size_t length = 0; length <= block.size(); length += 3)
    {
        std::string cut = block.substr(0, length);
        std::unique_ptr<CEffect> const pEffect = ReadEffect(cut);
        // Each attempt gets a fresh scope, so one attempt's changes to the scope cannot carry into
        // the next.
        CEventScope scope = Scope("SRN", 26);
        pEffect->GetCompleteDesc(scope);
        pEffect->Execute(scope);
    }
    // A fixed seed and a linear congruential step make the same mutations on every run, so a
    // failure can be repeated.
    uint32_t state = 12345;
    for (int round = 0; round < 60; ++round)
    {
        std::string mutated = block;
        for (int flip = 0; flip < 4; ++flip)
        {
            state = state * 214013u + 2531011u;
            // Higher bits of the state pick the position here and the replacement character below.
            // Four positions are replaced per round.
            size_t const at = (state >> 8) % mutated.size();
            char const bytes[] = { '{', '}', '=', ' ', '9', '-', '"', '\xa7', '\0', 'x' };
            mutated[at] = bytes[(state >> 20) % sizeof(bytes)];
        }
        std::unique_ptr<CEffect> const pEffect = ReadEffect(mutated);
        CEventScope scope = Scope("SRN", 26);
        pEffect->GetCompleteDesc(scope);
        pEffect->Execute(scope);
    }
    // Nothing is compared: the test passes by reading, describing and running every cut and
    // mutated block without failing.
    SUCCEED();
}
} // namespace
