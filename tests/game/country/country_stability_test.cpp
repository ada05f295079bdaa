// Stability and its price, prestige, culture shares, accepted cultures and cores over the years of ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "countrylifefixture.h"
#include "game/rules/modifier.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"

namespace
{
using countrylife::country_life;

using support::Thousandths;
} // namespace

// IncreaseStability clamps to plus or minus 3: 2 + 2 gives 3 and -2 - 5 gives -3. Fractions are
// kept, so 0 + 0.5 gives 0.5.
TEST_F(country_life, StabilityMovesWithinPlusMinusThree)
{
    struct SCase
    {
        CFixedPoint m_From;
        CFixedPoint m_By;
        CFixedPoint m_Expected;
    };
    SCase const cases[] = {
        {CFixedPoint(2), CFixedPoint(2), CFixedPoint(3)},    {CFixedPoint(3), CFixedPoint(-1), CFixedPoint(2)},
        {CFixedPoint(-3), CFixedPoint(-1), CFixedPoint(-3)}, {CFixedPoint(-2), CFixedPoint(-5), CFixedPoint(-3)},
        {CFixedPoint(0), Thousandths(500), Thousandths(500)}, {CFixedPoint(1), CFixedPoint(0), CFixedPoint(1)},
    };
    CCountry& country = Country("SRN");
    for (SCase const& entry : cases)
    {
        country.SetStability(entry.m_From);
        country.IncreaseStability(entry.m_By);
        EXPECT_EQ(entry.m_Expected, country.GetStability()) << entry.m_From.Get() << " " << entry.m_By.Get();
    }
    country.SetStability(CFixedPoint(1));
    // DecreaseStability subtracts without clamping here: 1 - 2 gives -1.
    country.DecreaseStability(CFixedPoint(2));
    EXPECT_EQ(CFixedPoint(-1), country.GetStability());
}

TEST_F(country_life, AStabilityPointCostsMoreTheHigherStabilityIs)
{
    CCountry& country = Country("SRN");
    // base_values: stability_cost 100; at peace stability_cost_modifier -0.1: 100 * 0.9 = 90.
    struct SCase
    {
        int32_t m_nStability;
        CFixedPoint m_Expected;
    };
    // Worked: the cost is 90 times the clamp of stability + 1 to between 1 and 3. At 1 that is 2 x
    // 90 = 180, at 2 and at 3 it is 3 x 90 = 270, and at zero or below it is 90.
    SCase const cases[] = {
        {-3, CFixedPoint(90)}, {-1, CFixedPoint(90)}, {0, CFixedPoint(90)},
        {1, CFixedPoint(180)}, {2, CFixedPoint(270)}, {3, CFixedPoint(270)},
    };
    for (SCase const& entry : cases)
    {
        country.SetStability(CFixedPoint(entry.m_nStability));
        // The cost comes from the recalculated modifier, so it is read only after
        // CalculateModifier.
        country.CalculateModifier();
        EXPECT_EQ(entry.m_Expected, country.GetStabilityCost()) << entry.m_nStability;
    }
}

TEST_F(country_life, InvestingBuysAtMostOnePointPerCall)
{
    CCountry& country = Country("SRN");
    country.SetStability(CFixedPoint(0));
    country.CalculateModifier();
    // At 0 a point costs 90, so the full 90 buys one point and leaves nothing.
    country.InvestInStability(CFixedPoint(90));
    EXPECT_EQ(CFixedPoint(1), country.GetStability());
    EXPECT_EQ(CFixedPoint(), country.GetCurrentStabilityInvestment());
    // At 1 a point costs 180: twice that still buys one point.
    country.InvestInStability(CFixedPoint(360));
    EXPECT_EQ(CFixedPoint(2), country.GetStability());
    // The surplus 180 stays banked rather than buying a second point.
    EXPECT_EQ(CFixedPoint(180), country.GetCurrentStabilityInvestment());
    country.InvestInStability(CFixedPoint(89));
    EXPECT_EQ(CFixedPoint(2), country.GetStability());
    // 180 + 89 = 269 stays one short of the 270 a point costs at 2, so stability does not move.
    EXPECT_EQ(CFixedPoint(269), country.GetCurrentStabilityInvestment());
}

TEST_F(country_life, PrestigeIsClampedToPlusMinusOne)
{
    CCountry& country = Country("SRN");
    // 0.7 + 0.7 = 1.4 clamps to 1. The next step of -3 clamps to -1, and +0.25 then gives -0.75.
    country.AddPrestige(Thousandths(700));
    country.AddPrestige(Thousandths(700));
    EXPECT_EQ(CFixedPoint(1), country.GetPrestige());
    country.AddPrestige(CFixedPoint(-3));
    EXPECT_EQ(CFixedPoint(-1), country.GetPrestige());
    country.AddPrestige(Thousandths(250));
    EXPECT_EQ(Thousandths(-750), country.GetPrestige());
}

TEST_F(country_life, CultureSharesWeighCoresByBaseTax)
{
    CCountry& serrane = Country("SRN");
    serrane.SetPrimaryCulture(Culture("serranese"), false);
    serrane.SetReligion(Religion("catholic"), false);
    // The fifth argument is the base tax the shares weigh, as the sums below show.
    Give(1, "SRN", "serranese", "catholic", 6);
    Give(2, "SRN", "corvallan", "catholic", 3);
    Give(3, "CRV", "serranese", "catholic", 4);
    Give(4, "CRV", "serranese", "halcyrine", 2);
    Give(5, "CRV", "harnic", "catholic", 5);
    Give(6, "CRV", "serranese", "kindled", 1);
    for (int32_t id : {1, 2, 3, 4, 5, 6})
    {
        // All six provinces become cores of Serrane, including the four that Corvalle owns.
        Province(id).AddAsCore(serrane.GetCountryTag(), false);
    }
    // All cores: 6 + 3 + 4 + 2 + 5 + 1 = 21; corvallan 3, harnic 5.
    EXPECT_EQ(CFixedPoint(3) / CFixedPoint(21), serrane.GetCultureFraction(Culture("corvallan")));
    EXPECT_EQ(CFixedPoint(5) / CFixedPoint(21), serrane.GetCultureFraction(Culture("harnic")));
    // The primary culture counts only the cores the country does not own, of
    // the country's religion group (kindled is catholic's group, halcyrine is
    // not): 4 + 1 of 4 + 5 + 1.
    EXPECT_EQ(CFixedPoint(5) / CFixedPoint(10), serrane.GetCultureFraction(Culture("serranese")));
    // Over owned provinces: 6 of 9.
    EXPECT_EQ(CFixedPoint(6) / CFixedPoint(9), serrane.GetNationCultureFraction(Culture("serranese")));
    // No cores: no share.
    EXPECT_EQ(CFixedPoint(), Country("VLS").GetCultureFraction(Culture("serranese")));
}

TEST_F(country_life, CulturesAreGainedFromOwnedCoresAndLostBelowTheShare)
{
    CCountry& serrane = Country("SRN");
    serrane.SetPrimaryCulture(Culture("serranese"), false);
    serrane.SetReligion(Religion("catholic"), false);
    Give(1, "SRN", "serranese", "catholic", 6);
    Give(2, "SRN", "corvallan", "catholic", 3);
    Give(3, "CRV", "harnic", "catholic", 9);
    for (int32_t id : {1, 2, 3})
    {
        Province(id).AddAsCore(serrane.GetCountryTag(), false);
    }
    // brevish is accepted by hand with no province of that culture behind it.
    serrane.AddAcceptedCulture(Culture("brevish"), false);
    {
        // Check mode reports and changes nothing.
        support::CLogRecorder log;
        serrane.UpdateCultures(true);
        // Problems is the fixture's filter over the recorded log. The check run reports one
        // problem and leaves the list at its one culture.
        EXPECT_EQ(1u, Problems(log).size());
        ASSERT_EQ(1, serrane.GetAcceptedCultures().GetCount());
    }
    // Shares are taken over all cores: 6 + 3 + 9 = 18.
    serrane.UpdateCultures(false);
    // corvallan 3/18 is below the gain share 0.2; harnic 9/18 is not owned.
    EXPECT_FALSE(serrane.IsAcceptedCulture(Culture("brevish")));
    EXPECT_FALSE(serrane.IsAcceptedCulture(Culture("corvallan")));
    EXPECT_FALSE(serrane.IsAcceptedCulture(Culture("harnic")));
    // Raising province 2 to 9 makes the total 6 + 9 + 9 = 24.
    Province(2).SetBaseTax(CFixedPoint(9), false);
    serrane.UpdateCultures(false);
    // corvallan 9/24 reaches the share.
    EXPECT_TRUE(serrane.IsAcceptedCulture(Culture("corvallan")));
    // The primary culture is never added to the accepted list.
    EXPECT_FALSE(serrane.IsAcceptedCulture(Culture("serranese")));
}

TEST_F(country_life, AProvinceBecomesACoreStrictlyAfterTheGainYears)
{
    CCountry& serrane = Country("SRN");
    CProvince& province = Give(7, "CRV", "harnic", "catholic", 4);
    province.SetCitySize(CFixedPoint(2000), false);
    // The test needs the province to be a city before ownership starts the count.
    ASSERT_TRUE(province.IsCity());
    // Ownership starts on 1428-04-29, so the day 25 years on is 1453-04-29.
    province.SetOwner(serrane.GetCountryTag(), CRZ5Date(1428, 4, 29), true);
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // Exactly 25 years later: not yet.
    pGame->SetDate(CRZ5Date(1453, 4, 29));
    serrane.UpdateCores(false);
    EXPECT_FALSE(province.IsCore(serrane.GetCountryTag()));
    pGame->SetDate(CRZ5Date(1453, 4, 30));
    serrane.UpdateCores(false);
    EXPECT_TRUE(province.IsCore(serrane.GetCountryTag()));
    EXPECT_TRUE(serrane.GetCoreProvinces().Find(7).IsValid());
}

TEST_F(country_life, CoresOfTheSameCultureGroupOrAtWarAreKept)
{
    CCountry& serrane = Country("SRN");
    serrane.SetPrimaryCulture(Culture("serranese"), false);
    Give(1, "SRN", "serranese", "catholic", 5);
    CProvince& foreign = Give(8, "CRV", "harnic", "catholic", 4);
    CProvince& kin = Give(9, "CRV", "corvallan", "catholic", 4);
    foreign.AddAsCore(serrane.GetCountryTag(), false);
    kin.AddAsCore(serrane.GetCountryTag(), false);
    // Prestige starts at 0, so the final check shows exactly what losing the core costs.
    serrane.SetPrestige(CFixedPoint());
    // No history at all: every date is long ago.
    serrane.GetCurrentAtWarWith().Append(Country("CRV").GetCountryTag());
    // While at war with the owner, Corvalle, the foreign core is kept.
    serrane.UpdateCores(false);
    EXPECT_TRUE(foreign.IsCore(serrane.GetCountryTag()));
    serrane.GetCurrentAtWarWith().RemoveAll();
    serrane.UpdateCores(false);
    EXPECT_FALSE(foreign.IsCore(serrane.GetCountryTag()));
    EXPECT_TRUE(kin.IsCore(serrane.GetCountryTag()));
    // Dropping the harnic core costs 0.25 prestige. The corvallan core stays, as the same culture
    // group as the primary culture.
    EXPECT_EQ(Thousandths(-250), serrane.GetPrestige());
}

TEST_F(country_life, ACountryWithoutProvincesKeepsItsCores)
{
    CCountry& vellise = Country("VLS");
    CProvince& province = Give(10, "CRV", "harnic", "catholic", 4);
    province.AddAsCore(vellise.GetCountryTag(), false);
    // Vellise owns no province, so its core on province 10 stays.
    vellise.UpdateCores(false);
    EXPECT_TRUE(province.IsCore(vellise.GetCountryTag()));
}
