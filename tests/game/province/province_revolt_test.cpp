// A province's revolt risk, nationalism after a conquest, supply limit, attrition and garrison fraction.
#include <gtest/gtest.h>

#include "game/history/historydatabase.h"
#include "game/military/combat.h"
#include "provincelifefixture.h"

namespace
{
using provincetest::Thousandths;

class province_revolt : public provincetest::province_life
{
};

TEST_F(province_revolt, RevoltRiskIsRaisedToItsMinimumOnly)
{
    CProvince& province = Province(3);
    province.SetBaseRevoltRisk(CFixedPoint(2), false);
    // An unowned land province: no_adjacent_controlled (+2) and tolerance x 0 (nothing).
    province.CalculateModifier();
    EXPECT_EQ(CFixedPoint(4), province.GetPureRevoltRisk());
    EXPECT_EQ(CFixedPoint(4), province.GetRevoltRisk());
    // A temple (-1) and an owner next door (no more no_adjacent_controlled).
    province.SetOwner(Tag("SRN"), CRZ5Date(), false, false);
    Province(4).SetOwner(Tag("SRN"), CRZ5Date(), false, false);
    province.AddBuilding(Building("temple"), false);
    province.SetBaseRevoltRisk(CFixedPoint(), false);
    province.CalculateModifier();
    EXPECT_EQ(CFixedPoint(-1), province.GetPureRevoltRisk());
    EXPECT_EQ(CFixedPoint(), province.GetRevoltRisk()) << "the minimum is 0";
}

TEST_F(province_revolt, ClearForgetsTheModifierOfTheGameBefore)
{
    CProvince& province = Province(3);
    // Unowned and alone: no_adjacent_controlled gives a local revolt risk of 2.
    province.CalculateModifier();
    province.AddTimedModifier(Static("plague"), CRZ5Date(1500, 2, 10));
    ASSERT_EQ(CFixedPoint(2), province.GetModifier().GetValue(MODIFIER_LOCAL_REVOLT_RISK));
    province.Clear();
    EXPECT_TRUE(province.GetTimedModifiers().empty());
    province.SetBaseRevoltRisk(CFixedPoint(2), false);
    EXPECT_EQ(CFixedPoint(2), province.GetPureRevoltRisk()) << "the next game starts from the base alone";
    EXPECT_EQ(CFixedPoint(), province.GetModifier().GetValue(MODIFIER_LOCAL_REVOLT_RISK));
}

TEST_F(province_revolt, TheRevoltRiskSourceScalesWithTheRiskReadHalfWay)
{
    CProvince& province = Province(3);
    province.SetBaseRevoltRisk(CFixedPoint(3), false);
    province.CalculateModifier();
    // Read at step 19: base 3 + no_adjacent_controlled 2 = 5; revolt_risk gives local_spy_defence 1 per point.
    EXPECT_EQ(CFixedPoint(5), province.GetModifier().GetValue(MODIFIER_LOCAL_SPY_DEFENCE));
    // Natives (+0.5 x hostileness 4) come after the reading: the scale stays 5, the risk grows to 7.
    province.SetNativeSize(CFixedPoint(2), false);
    province.SetNativeHostileness(4, false);
    province.CalculateModifier();
    EXPECT_EQ(CFixedPoint(5), province.GetModifier().GetValue(MODIFIER_LOCAL_SPY_DEFENCE));
    EXPECT_EQ(CFixedPoint(7), province.GetRevoltRisk());
}

TEST_F(province_revolt, SupplyLimitTakesTheFirstFactorThatHolds)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // land_province supply_limit 2: base 3.
    EXPECT_EQ(CFixedPoint(15), province.GetSupplyLimit(Tag("SRN"))) << "owner and controller";
    EXPECT_EQ(CFixedPoint(3), province.GetSupplyLimit(Tag("CRV"))) << "a stranger";
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    EXPECT_EQ(CFixedPoint(9), province.GetSupplyLimit(Tag("CRV"))) << "the controller";
    EXPECT_EQ(CFixedPoint(3), province.GetSupplyLimit(Tag("SRN"))) << "the owner of an occupied province";
    auto const siege = std::make_shared<CCombat>(COMBAT_SIEGE, &province);
    province.SetSiege(siege);
    EXPECT_EQ(CFixedPoint(6), province.GetSupplyLimit(Tag("SRN"))) << "besieged";
    province.SetSiege(std::shared_ptr<CCombat>());
}

TEST_F(province_revolt, WinterAttritionHitsOnlyTheOwnersEnemies)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    Template(3).SetWinter(3);
    province.SetWinterLevel(3);
    province.CalculateModifier();
    // land_province attrition 1 + severe_winter 3.
    EXPECT_EQ(CFixedPoint(1), province.GetAppliedAttrition(Tag("SRN")));
    EXPECT_EQ(CFixedPoint(1), province.GetAppliedAttrition(Tag("CRV"))) << "a neutral country";
    EXPECT_EQ(CFixedPoint(4), province.GetAppliedAttrition(Tag("REB"))) << "rebels are everyone's enemy";
    EXPECT_EQ(5, province.GetMaxAttrition());
}

TEST_F(province_revolt, GarrisonFractionOfAFort)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    EXPECT_EQ(CFixedPoint(1), province.GetGarrisonFraction()) << "no fort";
    province.AddBuilding(Building("fort1"), false);
    province.CalculateModifier();
    province.SetGarrison(CFixedPoint());
    EXPECT_EQ(CFixedPoint(), province.GetGarrisonFraction());
    province.SetGarrison(CFixedPoint(750));
    EXPECT_EQ(Thousandths(750), province.GetGarrisonFraction());
    // A defines file that gives forts no garrison: the fraction is whole, not a division by zero.
    support::CMemoryReader reader("military = { 0 }\n");
    CDefines::AccessInstance()->Read(*reader);
    EXPECT_EQ(CFixedPoint(1), province.GetGarrisonFraction());
}

TEST_F(province_revolt, NationalismNeedsARecentChangeOfHands)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // Without a history there is none.
    EXPECT_EQ(0, province.GetNationalism());
}

// Provinces that keep their dated history.
class province_revolt_history : public province_revolt
{
protected:
    void SetUp() override
    {
        m_pOldHooks = CProvince::GetHistoryHooks();
        history::InstallHooks();
        province_revolt::SetUp();
    }
    void TearDown() override
    {
        province_revolt::TearDown();
        CProvince::SetHistoryHooks(m_pOldHooks);
    }
    void OwnedOn(CProvince& province, char const* tag, CRZ5Date const& date)
    {
        // The owner first: a controller set on an unowned province would make it owner unrecorded.
        SetToday(date);
        province.SetOwner(Tag(tag), date, true, false);
        province.SetController(Tag(tag), date, true);
    }

    SProvinceHistoryHooks const* m_pOldHooks = nullptr;
};

TEST_F(province_revolt_history, NationalismCountsDownThirtyYearsFromTheConquest)
{
    CProvince& province = Province(3);
    province.SetCitySize(CFixedPoint(2000), false, false);
    OwnedOn(province, "SRN", CRZ5Date(1300, 0, 0));
    EXPECT_EQ(0, province.GetNationalism()) << "only ever one owner";
    OwnedOn(province, "CRV", CRZ5Date(1500, 5, 0));
    struct SCase
    {
        int m_nYear;
        int32_t m_nNationalism;
    };
    for (SCase const one : { SCase{ 1500, 30 }, SCase{ 1501, 29 }, SCase{ 1529, 1 }, SCase{ 1530, 0 } })
    {
        SetToday(CRZ5Date(one.m_nYear, 11, 30));
        EXPECT_EQ(one.m_nNationalism, province.GetNationalism()) << one.m_nYear;
    }
    SetToday(CRZ5Date(1510, 0, 0));
    EXPECT_EQ(20, province.GetNationalism());
    province.CalculateModifier();
    // The nationalism source: local_revolt_risk 0.1 per year left.
    EXPECT_EQ(CFixedPoint(4), province.GetModifier().GetValue(MODIFIER_LOCAL_REVOLT_RISK))
        << "no_adjacent_controlled 2 + nationalism 20 x 0.1";
    province.AddAsCore(Tag("CRV"), false);
    EXPECT_EQ(0, province.GetNationalism()) << "a core ends it at once";
}
} // namespace
