// What a country pays a month for its regiments and ships: the core cost by type, mercenaries' weight, the
// surcharge above the force limits, the maintenance sliders and the command that sets them.
#include <gtest/gtest.h>

#include "economyfixture.h"
#include "game/commands/economycommands.h"
#include "game/rules/staticmodifier.h"

using namespace economytest;

namespace
{
// The empty subclass only gives the suite its name; Country, AddUnit and Thousandths are called
// unqualified, so they come from economy_world or the economytest namespace.
class country_maintenance : public economy_world
{
};
} // namespace

TEST_F(country_maintenance, TheCoreCostByTypeStrengthAndMercenaryWeight)
{
    CCountry& country = Country("SRN");
    // The sample world: infantry 9, cavalry 21, artillery 30, big ships 50,
    // transports 12; land factor 0.1, naval 0.025; a mercenary weighs 2.
    ASSERT_EQ(CFixedPoint(9), country.GetBuildCost(SUBUNIT_INFANTRY, false));
    // Two of the per-type prices are pinned first, so a changed sample world fails here rather
    // than in the maintenance sums derived from them.
    ASSERT_EQ(CFixedPoint(12), country.GetBuildCost(SUBUNIT_TRANSPORT, false));
    // Each part is a definition name, a strength and a mercenary flag. The two infantry parts add
    // up to 1.5 x 9, and the flagged cavalry counts as 2 x 21.
    AddUnit(country, true,
            { { "hl_foot_1", CFixedPoint(1), false },
              { "hl_foot_2", Thousandths(500), false },
              { "hl_horse_1", CFixedPoint(1), true },
              { "hl_guns_1", CFixedPoint(1), false } });
    // The big ship is flagged as a mercenary at half strength, yet its weight stays 0.5 x 50.
    AddUnit(country, false, { { "hl_transport_1", CFixedPoint(1), false }, { "hl_bigship_1", Thousandths(500), true } });
    // 0.1 / 12 = 0.008: (1.5 x 9) x 0.008 + (2 x 21) x 0.008 + (1 x 30) x 0.008.
    EXPECT_EQ(Thousandths(684), country.GetLandMaintenanceCore());
    // 0.025 / 12 = 0.002: 0.5 x 50 x 0.002 + 1 x 12 x 0.002; mercenary ships weigh 1.
    EXPECT_EQ(Thousandths(74), country.GetNavalMaintenanceCore());

    // Within the force limits the slider alone scales the cost.
    ASSERT_EQ(CFixedPoint(), country.GetLandMaintenanceExtraFactor());
    ASSERT_EQ(CFixedPoint(), country.GetNavalMaintenanceExtraFactor());
    struct SCase
    {
        int32_t m_nSlider;
        int32_t m_nLand;
        int32_t m_nNaval;
    };
    // The slider scales the core by 0.5 + slider / 2, and results keep whole thousandths. At 250
    // the land cost is 0.684 x 0.625 = 0.4275, stored as 0.427, and the naval cost is 0.074 x
    // 0.625 = 0.04625, stored as 0.046.
    SCase const cases[] = { { 1000, 684, 74 }, { 0, 342, 37 }, { 500, 513, 55 }, { 250, 427, 46 } };
    for (SCase const& entry : cases)
    {
        EXPECT_EQ(Thousandths(entry.m_nLand), country.GetLandMaintenance(Thousandths(entry.m_nSlider)))
            << entry.m_nSlider;
        EXPECT_EQ(Thousandths(entry.m_nNaval), country.GetNavalMaintenance(Thousandths(entry.m_nSlider)))
            << entry.m_nSlider;
    }
}

TEST_F(country_maintenance, ForcesAboveTheLimitPayTheShareAbove)
{
    CCountry& country = Country("SRN");
    std::vector<SPart> regiments;
    for (int32_t count = 0; count < 30; ++count)
    {
        regiments.push_back({ "hl_foot_1", CFixedPoint(1), false });
    }
    // Thirty full-strength infantry regiments give 30 men, and the fixture's land limit is
    // asserted to lie below that, so the surcharge is not zero.
    AddUnit(country, true, regiments);
    CFixedPoint const men = country.GetTotalMen();
    CFixedPoint const limit = country.GetLandForceLimit();
    ASSERT_EQ(CFixedPoint(30), men);
    ASSERT_LT(limit, men);
    // The surcharge factor is the share of men above the limit. It is computed here the same way
    // and compared exactly, so a change in the country's rounding shows up.
    CFixedPoint const extra = (men - limit) / men;
    EXPECT_EQ(extra, country.GetLandMaintenanceExtraFactor());
    // 30 x 9 x 0.008 = 2.16, then core + core x extra, then the slider's scale.
    CFixedPoint const core = country.GetLandMaintenanceCore();
    EXPECT_EQ(Thousandths(2160), core);
    EXPECT_EQ(core + core * extra, country.GetLandMaintenance(CFixedPoint(1)));
    // Slider 0 halves the surcharged cost, which is the same 0.5 + slider / 2 scale used within
    // the limits.
    EXPECT_EQ((core + core * extra) * Thousandths(500), country.GetLandMaintenance(CFixedPoint()));
    EXPECT_GT(country.GetLandMaintenance(CFixedPoint(1)), core);
    // With a limit of 20 the surcharge would be a third: (30 - 20) / 30.
    EXPECT_EQ(Thousandths(333), (CFixedPoint(30) - CFixedPoint(20)) / CFixedPoint(30));
}

// With no units the share above the limit would be (0 - limit) / 0. Both factors are expected to
// be zero instead, and both costs zero at full slider.
TEST_F(country_maintenance, NoForcesCostNothing)
{
    CCountry& country = Country("SRN");
    EXPECT_EQ(CFixedPoint(), country.GetLandMaintenanceExtraFactor());
    EXPECT_EQ(CFixedPoint(), country.GetNavalMaintenanceExtraFactor());
    EXPECT_EQ(CFixedPoint(), country.GetLandMaintenance(CFixedPoint(1)));
    EXPECT_EQ(CFixedPoint(), country.GetNavalMaintenance(CFixedPoint(1)));
}

TEST_F(country_maintenance, TheCommandSetsBothSlidersWithinTheirRange)
{
    CCountry& country = Country("SRN");
    EXPECT_EQ(CFixedPoint(1), country.GetLandMaintenanceSlider());
    CChangeMaintenanceCommand command;
    // Set takes the tag, then the land slider, then the naval slider; IsValid is checked before
    // Execute, and a naval slider of 0 is accepted.
    command.Set(country.GetCountryTag(), Thousandths(250), CFixedPoint());
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    EXPECT_EQ(Thousandths(250), country.GetLandMaintenanceSlider());
    EXPECT_EQ(CFixedPoint(), country.GetNavalMaintenanceSlider());
    struct SCase
    {
        CCountryTag m_Tag;
        int32_t m_nLand;
        int32_t m_nNaval;
    };
    // Each row breaks one rule: a land slider just above 1, a naval slider just below 0, an empty
    // tag, or an unknown tag with both sliders in range, so only the tag can cause the last
    // refusal.
    SCase const refused[] = {
        { country.GetCountryTag(), 1001, 0 },
        { country.GetCountryTag(), 0, -1 },
        { CCountryTag(), 500, 500 },
        { CCountryTag("QQQ", 7777), 500, 500 },
    };
    for (SCase const& entry : refused)
    {
        command.Set(entry.m_Tag, Thousandths(entry.m_nLand), Thousandths(entry.m_nNaval));
        EXPECT_FALSE(command.IsValid()) << entry.m_Tag.GetTag() << " " << entry.m_nLand << " " << entry.m_nNaval;
    }
}

TEST_F(country_maintenance, ThePredictedModifierScalesWithTheSlider)
{
    CCountry& country = Country("SRN");
    // The fixed land maintenance modifier is the reference: the predicted description at slider s
    // must equal that modifier's description after scaling by s.
    CStaticModifier const* const pLand = CStaticModifierDataBase::AccessInstance()->GetFixed(STATIC_LAND_MAINTENANCE);
    ASSERT_NE(pLand, nullptr);
    // land_maintenance = { land_morale = 0.25 } in the sample world.
    EXPECT_EQ(pLand->GetFullDescription(), country.GetPredictedLandMaintenanceDesc(CFixedPoint(1)));
    CStaticModifier half(*pLand);
    // Scaling a copy by 0.5 turns land_morale 0.25 into 0.125, and this is checked before the
    // descriptions are compared.
    half *= Thousandths(500);
    EXPECT_EQ(Thousandths(125), half.GetValue(MODIFIER_LAND_MORALE));
    EXPECT_EQ(half.GetFullDescription(), country.GetPredictedLandMaintenanceDesc(Thousandths(500)));
    // The two slider values must also give different texts, so the equalities above cannot both
    // hold for a description that ignores the slider.
    EXPECT_NE(country.GetPredictedLandMaintenanceDesc(CFixedPoint(1)),
              country.GetPredictedLandMaintenanceDesc(Thousandths(500)));
    // Nothing at all at slider 0.
    CStaticModifier none(*pLand);
    none *= CFixedPoint();
    EXPECT_TRUE(none.IsNeutral());
    EXPECT_EQ(none.GetFullDescription(), country.GetPredictedLandMaintenanceDesc(CFixedPoint()));
    CStaticModifier const* const pNaval =
        CStaticModifierDataBase::AccessInstance()->GetFixed(STATIC_NAVAL_MAINTENANCE);
    ASSERT_NE(pNaval, nullptr);
    EXPECT_EQ(pNaval->GetFullDescription(), country.GetPredictedNavalMaintenanceDesc(CFixedPoint(1)));
    // Inflation 2 doubles "inflation = { build_cost = 0.01 }".
    country.AddInflation(CFixedPoint(2));
    // The inflation description follows the same rule, with the country's inflation as the scale.
    CStaticModifier inflation(*CStaticModifierDataBase::AccessInstance()->GetFixed(STATIC_INFLATION));
    inflation *= CFixedPoint(2);
    EXPECT_EQ(Thousandths(20), inflation.GetValue(MODIFIER_BUILD_COST));
    EXPECT_EQ(inflation.GetFullDescription(), country.GetInflationDescription());
}
