// A province's yearly economic values: production size, tax, trade value, production and manufactory income,
// harbour fees, export duties, trade importance and manpower, with their fixed-point truncation order.
#include <gtest/gtest.h>

#include "game/military/combat.h"
#include "game/province/ownerarea.h"
#include "game/trade/trademanagement.h"
#include "provincelifefixture.h"

namespace
{
using provincetest::Thousandths;

class province_economy : public provincetest::province_life
{
};

TEST_F(province_economy, ProductionSizeFollowsTheSettlementClass)
{
    struct SCase
    {
        int32_t m_nCitySize;
        int32_t m_nExpected; // thousandths
        bool m_bColony;
        int32_t m_nColonyLevel;
    };
    SCase const cases[] = {
        { 0, 1000, false, 1 },          // no settlement
        { 550, 500, true, 5 },          // colony of level 5
        { 999, 900, true, 9 },          // the largest colony
        { 1000, 1000, false, 10 },      // the smallest city
        { 101000, 1500, false, 1010 },  // halfway
        { 201000, 2000, false, 2010 },  // the cap
        { 500000, 2000, false, 5000 },  // beyond the cap
        { 1333, 1001, false, 13 },      // 333 / 200000 = 0.001665 truncates to 0.001
    };
    CProvince& province = Province(3);
    for (SCase const& one : cases)
    {
        province.SetCitySize(CFixedPoint(one.m_nCitySize), false, false);
        EXPECT_EQ(Thousandths(one.m_nExpected), province.GetProductionSize()) << one.m_nCitySize;
        EXPECT_EQ(one.m_bColony, province.IsColony()) << one.m_nCitySize;
        EXPECT_EQ(one.m_nColonyLevel, province.GetColonyLevel()) << one.m_nCitySize;
    }
}

TEST_F(province_economy, TaxIncomeIsTheBaseTimesTheFlooredFactor)
{
    // The city (local_tax_modifier 1.0) and provincial tax (tax_income 1 per base tax) sources apply.
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    province.SetBaseTax(CFixedPoint(4), false);
    province.CalculateModifier();
    // base 4 + 4 (provincial_tax_income x 4) + 0.02 (city_population x 2), factor 1.0 (city).
    EXPECT_EQ(Thousandths(8020), province.GetCurrentTaxIncome());
    // Looted (-0.5) and occupied (-0.25) lower the factor to 0.25.
    province.SetLooted(CRZ5Date(1500, 1, 0));
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    province.CalculateModifier();
    EXPECT_EQ(Thousandths(2005), province.GetCurrentTaxIncome());
}

TEST_F(province_economy, ANegativeTaxFactorGivesNoTax)
{
    CProvince& province = Province(3);
    province.SetOwner(Tag("SRN"), CRZ5Date(), false, false);
    province.SetBaseTax(CFixedPoint(5), false);
    province.SetLooted(CRZ5Date(1500, 1, 0));
    province.CalculateModifier();
    // No city: the factor is the looted -0.5 alone, floored to 0.
    EXPECT_EQ(CFixedPoint(), province.GetCurrentTaxIncome());
}

TEST_F(province_economy, TradeValueIsPriceTimesSizePlusTradeIncomeTimesTheFactor)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(101000));
    province.SetTradeGoods(Goods("cloth"), false);
    // 3.0 x 1.5 = 4.5; no trade income; factor 1.
    EXPECT_EQ(Thousandths(4500), province.GetTradeValue());
    province.SetBlockaded(true);
    province.CalculateModifier();
    // Blockaded: local_trade_income_modifier -0.5.
    EXPECT_EQ(Thousandths(2250), province.GetTradeValue());
    // A negative price counts as 0; the blockade still halves the trade income (none here).
    province.SetTradeGoods(Goods("salt"), false);
    EXPECT_EQ(CFixedPoint(), province.GetTradeValue());
}

TEST_F(province_economy, ProductionIncomeOfGoldIsFortyPerProductionSize)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(101000));
    province.SetTradeGoods(Goods("gold"), false);
    EXPECT_EQ(CFixedPoint(60), province.GetProductionIncome());
    province.SetCitySize(CFixedPoint(0), false, false);
    EXPECT_EQ(CFixedPoint(), province.GetProductionIncome()) << "no settlement, no production";
}

TEST_F(province_economy, OnlyTheFirstManufactoryCountsAndBonusGoodsDoubleIt)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    province.SetTradeGoods(Goods("cloth"), false);
    EXPECT_EQ(CFixedPoint(), province.GetManufactoryIncome());
    province.AddBuilding(Building("foundry"), false);
    EXPECT_EQ(CFixedPoint(6), province.GetManufactoryIncome());
    province.AddBuilding(Building("weavery"), false);
    // The weavery comes first in the database and its bonus goods include cloth.
    EXPECT_EQ(CFixedPoint(12), province.GetManufactoryIncome());
}

TEST_F(province_economy, HarbourFeesAndExportDutiesNeedTheOwnerInControl)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(101000));
    CCenterOfTrade centre;
    centre.SetLocation(&province);
    centre.SetTotalLevel(4);
    province.SetCenterOfTrade(&centre);
    EXPECT_EQ(CFixedPoint(12), province.GetHarborFees());
    // City: 10 + production size 1.5, times the owner's trade efficiency.
    CFixedPoint const efficiency = province.GetExportDuties() / Thousandths(11500);
    EXPECT_GT(efficiency, CFixedPoint());
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    EXPECT_EQ(CFixedPoint(), province.GetHarborFees());
    EXPECT_EQ(CFixedPoint(), province.GetExportDuties());
    province.SetCenterOfTrade(nullptr);
    province.SetController(Tag("SRN"), CRZ5Date(), false);
    EXPECT_EQ(CFixedPoint(), province.GetHarborFees()) << "no centre of trade: no fees, and no fault";
}

TEST_F(province_economy, ExportDutiesOfAProvinceWithoutSettlementUseLevelOne)
{
    CProvince& city = OwnedCity(3, "SRN", CFixedPoint(1000));
    CProvince& empty = OwnedCity(4, "SRN", CFixedPoint(0));
    // Both scale the same trade efficiency: 11 for the city, 1 for the empty land.
    EXPECT_EQ(city.GetExportDuties(), empty.GetExportDuties() * CFixedPoint(11));
}

TEST_F(province_economy, TradeImportanceOfAnUnownedProvinceIsMinusOne)
{
    EXPECT_EQ(CFixedPoint(-1), Province(3).GetTradeImportance());
    CProvince& owned = OwnedCity(4, "SRN", CFixedPoint(1000));
    // 0.1 + production size 1 + 3 x trade efficiency.
    EXPECT_GT(owned.GetTradeImportance(), Thousandths(1100));
}

TEST_F(province_economy, ManpowerFollowsTheTruncationOrderAndIsNeverNegative)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(101000));
    province.SetManpower(CFixedPoint(3), false);
    province.CalculateModifier();
    // Base factor 1.5 / 8 = 0.187 (truncated); 3 x 0.187 = 0.561; + local_manpower 0.5 x 3 = 1.5 -> 2.061.
    EXPECT_EQ(Thousandths(187), province.GetManpowerBaseFactor());
    EXPECT_EQ(Thousandths(2061), province.GetCurrentManpowerIncome());
    // Under siege: local_manpower_modifier -0.5 halves it (truncated).
    auto const siege = std::make_shared<CCombat>(COMBAT_SIEGE, &province);
    province.SetSiege(siege);
    province.CalculateModifier();
    EXPECT_EQ(Thousandths(1030), province.GetCurrentManpowerIncome());
    province.SetSiege(std::shared_ptr<CCombat>());
}

TEST_F(province_economy, BaseValuesAreNeverStoredNegative)
{
    CProvince& province = Province(3);
    province.SetBaseTax(CFixedPoint(-2), false);
    province.SetManpower(CFixedPoint(-1), false);
    province.SetBaseRevoltRisk(CFixedPoint(-3), false);
    EXPECT_EQ(CFixedPoint(), province.GetBaseTax());
    EXPECT_EQ(CFixedPoint(), province.GetManpower());
    EXPECT_EQ(CFixedPoint(), province.GetBaseRevoltRisk());
}

TEST_F(province_economy, OverseasNeedsACapitalInAnotherOwnerArea)
{
    CProvince& home = OwnedCity(3, "SRN", CFixedPoint(2000));
    CProvince& colony = OwnedCity(5, "SRN", CFixedPoint(2000));
    COwnerArea homeArea;
    COwnerArea farArea;
    home.SetOwnerArea(&homeArea);
    colony.SetOwnerArea(&farArea);
    EXPECT_FALSE(colony.IsOverseas()) << "a country without a capital has no home area";
    ASSERT_TRUE(Country("SRN").SetCapital(3, false));
    EXPECT_TRUE(colony.IsOverseas());
    EXPECT_FALSE(home.IsOverseas()) << "the capital itself";
    colony.CalculateModifier();
    // city 1.0 and overseas -0.1.
    EXPECT_EQ(Thousandths(900), colony.GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER));
    colony.SetOwnerArea(&homeArea);
    EXPECT_FALSE(colony.IsOverseas());
    home.SetOwnerArea(nullptr);
    colony.SetOwnerArea(nullptr);
}
} // namespace
