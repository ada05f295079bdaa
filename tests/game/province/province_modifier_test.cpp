// The rebuild of the province modifier source by source, timed modifiers, capital-only buildings and the city size.
#include <gtest/gtest.h>

#include "game/military/combat.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/trade/trademanagement.h"
#include "provincelifefixture.h"

namespace
{
using provincetest::Thousandths;

// Each Value call reads a kind from the province's current modifier, so it shows the last rebuild
// of that province; the tests call CalculateModifier after changing state and before reading.
class province_modifier : public provincetest::province_life
{
protected:
    CFixedPoint Value(int32_t id, ModifierType kind) { return Province(id).GetModifier().GetValue(kind); }
    // The found definition is used directly, so the keyword must name a defined modifier kind.
    CFixedPoint Value(int32_t id, char const* keyword)
    {
        return Value(id, CModifier::FindDefinition(CString(keyword))->GetIndex());
    }
};

// Each row: what the province looks like, and the kind whose value shows that a source was (not) added.
TEST_F(province_modifier, GeographySourcesFollowTheTemplate)
{
    struct SCase
    {
        int32_t m_nProvince;
        char const* m_pKind;
        int32_t m_nExpected;
    };
    // Province 1 is coastal land, 3 is inland land and 7 is a coastal sea zone; each source adds
    // its kind only when the province matches its template, so a 0 shows that a source was left
    // out.
    SCase const cases[] = {
        { 1, "leader_fire", 1 },   // coastal land
        { 1, "leader_shock", 0 },  // not non_coastal
        { 3, "leader_shock", 1 },  // inland
        { 3, "leader_fire", 0 },
        { 7, "leader_siege", 1 },  // coastal sea
        { 7, "naval_morale", 1 },  // sea_zone
        { 7, "supply_limit", 0 },  // no land_province
        { 3, "supply_limit", 2 },  // land_province
    };
    for (SCase const& one : cases)
    {
        // Each row rebuilds its own province before reading, so a value never comes from an
        // earlier row's rebuild.
        Province(one.m_nProvince).CalculateModifier();
        EXPECT_EQ(CFixedPoint(one.m_nExpected), Value(one.m_nProvince, one.m_pKind))
            << one.m_nProvince << " " << one.m_pKind;
    }
}

TEST_F(province_modifier, StateSourcesAreAddedWhileTheStateHolds)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // The baseline before any state applies: the city source alone gives 1.0.
    CFixedPoint const quiet = Value(3, "local_tax_modifier");
    EXPECT_EQ(CFixedPoint(1), quiet) << "city only";
    province.SetLooted(CRZ5Date(1500, 1, 0));
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    province.SetBlockaded(true);
    auto const siege = std::make_shared<CCombat>(COMBAT_SIEGE, &province);
    province.SetSiege(siege);
    // One rebuild picks up all four states at once: tax 1.0 - 0.5 looted - 0.25 occupied = 0.25,
    // and the blockade and siege each add their own -0.5.
    province.CalculateModifier();
    EXPECT_EQ(Thousandths(250), Value(3, "local_tax_modifier")) << "looted -0.5, occupied -0.25";
    EXPECT_EQ(Thousandths(-500), Value(3, "local_trade_income_modifier")) << "blockaded";
    EXPECT_EQ(Thousandths(-500), Value(3, "local_manpower_modifier")) << "under siege";
    // The siege is detached before the combat object it shares with the province is released at
    // the end of the test.
    province.SetSiege(std::shared_ptr<CCombat>());
}

TEST_F(province_modifier, NoAdjacentControlledLooksAtTheNeighboursControllers)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // Province 3 owned alone has no neighbour under its owner's control, so no_adjacent_controlled
    // adds 2.
    EXPECT_EQ(CFixedPoint(2), Value(3, MODIFIER_LOCAL_REVOLT_RISK));
    Province(2).SetOwner(Tag("SRN"), CRZ5Date(), false, false);
    // Only province 3 is rebuilt; the neighbour's new owner is seen then, and the source drops
    // out.
    province.CalculateModifier();
    EXPECT_EQ(CFixedPoint(), Value(3, MODIFIER_LOCAL_REVOLT_RISK));
}

TEST_F(province_modifier, CentreOfTradeSeatWithoutCoreAddsBothSources)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // Owning province 4 keeps no_adjacent_controlled out, so the revolt risk below comes from
    // non_culture_cot alone.
    Province(4).SetOwner(Tag("SRN"), CRZ5Date(), false, false);
    CCenterOfTrade centre;
    centre.SetLocation(&province);
    province.SetCenterOfTrade(&centre);
    province.CalculateModifier();
    EXPECT_EQ(CFixedPoint(3), Value(3, "trade_income"));
    // Trade income 3 and revolt risk 1 both come from seating the centre in a province that is not
    // a core.
    EXPECT_EQ(CFixedPoint(1), Value(3, MODIFIER_LOCAL_REVOLT_RISK)) << "non_culture_cot";
    province.AddAsCore(Tag("SRN"), false);
    province.CalculateModifier();
    EXPECT_EQ(CFixedPoint(), Value(3, MODIFIER_LOCAL_REVOLT_RISK)) << "a core seat is not foreign";
    EXPECT_EQ(Thousandths(100), Value(3, MODIFIER_GARRISON_GROWTH)) << "core";
    // The centre lives on the stack; clearing the pointer leaves the province holding nothing of
    // it after the test.
    province.SetCenterOfTrade(nullptr);
}

TEST_F(province_modifier, SizeSourcesScaleWithTheSettlement)
{
    struct SCase
    {
        int32_t m_nCitySize;
        int32_t m_nTaxIncome;  // city_population x thousands
        int32_t m_nGrowth;     // colony_level x level
        int32_t m_nLocalTax;   // city
    };
    // Worked: 1200 of city size gives city_population 0.01 x 1.2 = 0.012 tax income; a colony of
    // 900 has level 9, so colony_level gives 0.01 x 9 = 0.09 growth and no city source; size 0
    // adds none of the three.
    SCase const cases[] = {
        { 500000, 5000, 0, 1000 }, // city_population x 500
        { 1200, 12, 0, 1000 },     // x 1.2
        { 900, 0, 90, 0 },         // a colony of level 9
        { 0, 0, 0, 0 },            // nothing
    };
    CProvince& province = Province(3);
    for (SCase const& one : cases)
    {
        province.SetCitySize(CFixedPoint(one.m_nCitySize), false, false);
        province.CalculateModifier();
        EXPECT_EQ(Thousandths(one.m_nTaxIncome), Value(3, "tax_income")) << one.m_nCitySize;
        EXPECT_EQ(Thousandths(one.m_nGrowth), Value(3, "population_growth")) << one.m_nCitySize;
        EXPECT_EQ(Thousandths(one.m_nLocalTax), Value(3, "local_tax_modifier")) << one.m_nCitySize;
    }
}

TEST_F(province_modifier, WinterLevelPicksItsModifierAndIsRemembered)
{
    CProvince& province = Province(3);
    for (int32_t level = 0; level <= 3; ++level)
    {
        province.SetWinterLevel(level);
        province.CalculateModifier();
        // Attrition is 1 at level 0 and one more per level, so each level adds its own modifier
        // while level 0 leaves no current winter.
        EXPECT_EQ(CFixedPoint(1 + level), Value(3, "attrition")) << level;
        EXPECT_EQ(level != 0, province.GetCurrentWinter() != nullptr) << level;
    }
}

TEST_F(province_modifier, TimedModifierCountsOnItsLastDayAndGoesAfter)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    province.AddTimedModifier(Static("plague"), CRZ5Date(1500, 2, 10));
    // The timed modifier shows at once, before any further rebuild: 1.0 city - 0.2 plague = 0.8.
    EXPECT_EQ(Thousandths(800), Value(3, "local_tax_modifier"));
    SetToday(CRZ5Date(1500, 2, 10));
    province.CalculateModifier();
    EXPECT_EQ(Thousandths(800), Value(3, "local_tax_modifier")) << "it ends today";
    // The end date is inclusive: on that day the modifier still counts and stays listed.
    EXPECT_EQ(1U, province.GetTimedModifiers().size());
    SetToday(CRZ5Date(1500, 2, 11));
    province.CalculateModifier();
    // On the day after, the rebuild both drops the value and removes the entry from the list.
    EXPECT_EQ(CFixedPoint(1), Value(3, "local_tax_modifier"));
    EXPECT_TRUE(province.GetTimedModifiers().empty());
}

TEST_F(province_modifier, CapitalOnlyBuildingOutsideTheCapitalIsRemovedOnce)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    OwnedCity(4, "SRN", CFixedPoint(2000));
    ASSERT_TRUE(Country("SRN").SetCapital(3, false));
    province.AddBuilding(Building("palace"), false);
    province.CalculateModifier();
    EXPECT_EQ(Thousandths(1500), Value(3, "local_tax_modifier"));
    // Moving the capital away makes the next rebuild of province 3 remove the palace rather than
    // only stop its +0.5.
    ASSERT_TRUE(Country("SRN").SetCapital(4, false));
    province.CalculateModifier();
    EXPECT_FALSE(province.HasBuilding(Building("palace")));
    EXPECT_EQ(CFixedPoint(1), Value(3, "local_tax_modifier"));
}

TEST_F(province_modifier, CitySizeIsClampedAndKeepCityHoldsACity)
{
    struct SCase
    {
        int32_t m_nBefore;
        int32_t m_nValue;
        bool m_bKeepCity;
        int32_t m_nExpected;
    };
    SCase const cases[] = {
        { 2000, 500, true, 1000 },     // a city stays a city
        { 800, 500, true, 500 },       // a colony may shrink
        { 2000, 500, false, 500 },     // without keep city anything goes
        { 2000, 2000000, false, 999999 },
        { 2000, -5, false, 0 },
        { 2000, -5, true, 1000 },
    };
    CProvince& province = Province(3);
    for (SCase const& one : cases)
    {
        // Each row first sets its start size without keep city, so the second call begins from a
        // known size.
        province.SetCitySize(CFixedPoint(one.m_nBefore), false, false);
        province.SetCitySize(CFixedPoint(one.m_nValue), false, one.m_bKeepCity);
        // The size stays between 0 and 999999; keep city lifts a result below 1000 up to 1000 only
        // when the province was already a city before the call.
        EXPECT_EQ(CFixedPoint(one.m_nExpected), province.GetCitySize()) << one.m_nBefore << " " << one.m_nValue;
    }
}

TEST_F(province_modifier, NativesJoinACityOnly)
{
    CProvince& province = Province(3);
    province.SetNativeSize(CFixedPoint(3), false);
    province.SetCitySize(CFixedPoint(800), false, false);
    province.AtCityGrowth();
    // A colony of 800 keeps its natives apart.
    EXPECT_EQ(CFixedPoint(800), province.GetCitySize()) << "a colony";
    EXPECT_EQ(CFixedPoint(3), province.GetNativeSize());
    province.SetCitySize(CFixedPoint(1500), false, false);
    province.AtCityGrowth();
    // In a city the natives are added and cleared: native size 3 turns 1500 into 1800 here.
    EXPECT_EQ(CFixedPoint(1800), province.GetCitySize());
    EXPECT_EQ(CFixedPoint(), province.GetNativeSize());
}

// Two culture groups and two religion groups, for the controller's culture and religion sources.
class province_modifier_people : public province_modifier
{
protected:
    void SetUp() override
    {
        province_modifier::SetUp();
        // Group names come first, then their cultures in braces; serranese and corvallan share a
        // group, harnic stands alone.
        Load<CCultureDataBase>("vestric = { serranese corvallan } tessaran = { harnic }\n");
        Load<CReligionDataBase>("christian = { catholic = { province = { local_missionary_cost = 0.5 } } "
                                "embrite = { } } pagan = { ember = { } }\n");
    }
    void TearDown() override
    {
        // Every province and the country are reset while the databases still exist, so nothing is
        // left pointing into them once they are uninitialised.
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            Province(id).SetCulture(CNullCulture::GetNullCulture(), false);
            Province(id).SetReligion(CNullReligion::GetNullReligion(), false);
        }
        Country("SRN").SetPrimaryCulture(nullptr, false);
        Country("SRN").SetReligion(nullptr, false);
        CCultureDataBase::UninitialiseInstance();
        CReligionDataBase::UninitialiseInstance();
        province_modifier::TearDown();
    }
    static CCulture const* Culture(char const* name) { return CCultureDataBase::AccessInstance()->GetCulture(CString(name)); }
    static CReligion* Religion(char const* name)
    {
        return CReligionDataBase::AccessInstance()->GetReligion(CString(name));
    }
};

TEST_F(province_modifier_people, TheControllersCultureAndReligionDecide)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    Province(4).SetOwner(Tag("SRN"), CRZ5Date(), false, false); // no no_adjacent_controlled
    Country("SRN").SetPrimaryCulture(Culture("serranese"), false);
    Country("SRN").SetReligion(Religion("catholic"), false);
    struct SCase
    {
        char const* m_pCulture;
        char const* m_pReligion;
        int32_t m_nRevoltRisk;
    };
    // The rows show that sources add up: harnic in an ember province gives 3 for the culture plus
    // 4 for the religion = 7.
    SCase const cases[] = {
        { "serranese", "catholic", 0 }, // the controller's own
        { "corvallan", "catholic", 1 }, // same_culture_group
        { "harnic", "catholic", 3 },    // non_accepted_culture
        { "serranese", "embrite", 1 },  // same_religion_group
        { "serranese", "ember", 4 },    // different_religion
        { "harnic", "ember", 7 },
    };
    for (SCase const& one : cases)
    {
        province.SetCulture(Culture(one.m_pCulture), false);
        province.SetReligion(Religion(one.m_pReligion), false);
        province.CalculateModifier();
        EXPECT_EQ(CFixedPoint(one.m_nRevoltRisk), Value(3, MODIFIER_LOCAL_REVOLT_RISK))
            << one.m_pCulture << " " << one.m_pReligion;
    }
    // Accepting the culture removes its source; the owner's culture does not matter, only the controller's.
    Country("SRN").AddAcceptedCulture(Culture("harnic"), false);
    province.SetReligion(Religion("catholic"), false);
    province.CalculateModifier();
    // With harnic accepted and the controller's own religion, no culture or religion source adds
    // revolt risk.
    EXPECT_EQ(CFixedPoint(), Value(3, MODIFIER_LOCAL_REVOLT_RISK));
    EXPECT_EQ(Thousandths(500), Value(3, "local_missionary_cost")) << "the religion's province modifier";
    // SRN's accepted cultures are restored, since the country outlives this test.
    Country("SRN").RemoveAcceptedCulture(Culture("harnic"), false);
}
} // namespace
