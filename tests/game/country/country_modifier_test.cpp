// The country modifier: the sum of its sources with the sample world's static modifiers, scaled copies,
// temporary modifiers that live to their end date, and the technology catch-up of a group.
#include <gtest/gtest.h>

#include "countrylifefixture.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "support/fixedpoint.h"

namespace
{
using countrylife::country_life;

using support::Thousandths;

// Looks up the definition by keyword and reads the country's global modifier at that definition's
// index. A missing keyword adds a non-fatal failure naming it and returns zero, so the test still
// runs on and fails on its comparison instead of stopping.
CFixedPoint Kind(CCountry const& country, char const* keyword)
{
    CModifierDefinition const* const pKind = CModifier::FindDefinition(CString(keyword));
    EXPECT_NE(nullptr, pKind) << keyword;
    return pKind != nullptr ? country.GetGlobalModifier().GetValue(pKind->GetIndex()) : CFixedPoint();
}
} // namespace

// Each setter feeds one source, and one CalculateModifier call combines them. Each expected value
// in the table is the sum of the per-source amounts that the comment below lists.
TEST_F(country_life, TheModifierIsTheSumOfItsSources)
{
    CCountry& country = Country("SRN");
    country.SetStability(CFixedPoint(3));
    country.SetPrestige(Thousandths(500));
    country.SetLucky(true);
    // The policy move must succeed or the crown_estates terms are missing from every sum, so
    // ASSERT ends the test at this point.
    ASSERT_TRUE(country.SetPolicyPosition(CString("crown_estates"), -2, false));
    // Every check below reads the stored result of this call, so it has to come after all the
    // setters.
    country.CalculateModifier();
    // base_values, the null ruler's skills of 3 ("monarch_adm", "monarch_dip", "monarch_mil" x 3),
    // "stability" x 3, "positive_stability" x 3, "prestige" x 0.5, "luck", "peace",
    // two steps of crown_estates to the left and the maintenance sliders at 1.
    struct SCase
    {
        char const* m_pKind;
        CFixedPoint m_Expected;
    };
    // Worked sum: revolt risk is -3000 - 500 - 500 = -4000 thousandths, that is -4. The -3 from
    // stability and the -0.5 from prestige are checked alone at the end.
    SCase const cases[] = {
        {"global_revolt_risk", Thousandths(-3000 - 500 - 500)},
        {"diplomats", Thousandths(2000 + 300 + 300)},
        {"global_tax_modifier", Thousandths(1000 + 60 + 100)},
        {"stability_cost_modifier", Thousandths(-100 - 80)},
        {"land_morale", Thousandths(200 + 90 + 250)},
        {"naval_morale", Thousandths(250)},
        {"stability_cost", CFixedPoint(100)},
        {"badboy", Thousandths(-500)},
        {"max_war_exhaustion", CFixedPoint(10)},
    };
    for (SCase const& entry : cases)
    {
        EXPECT_EQ(entry.m_Expected, Kind(country, entry.m_pKind)) << entry.m_pKind;
    }
    // The per-source modifiers are kept apart from the sum. Stability 3 alone gives -3 revolt
    // risk, positive stability alone gives 0.3 diplomats, and prestige 0.5 alone gives -0.5 revolt
    // risk.
    EXPECT_EQ(Thousandths(-3000), country.GetStabilityModifier().GetValue(MODIFIER_GLOBAL_REVOLT_RISK));
    EXPECT_EQ(Thousandths(300), country.GetPosStabilityModifier().GetValue(MODIFIER_DIPLOMATS));
    EXPECT_EQ(Thousandths(-500), country.GetPrestigeModifier().GetValue(MODIFIER_GLOBAL_REVOLT_RISK));
}

TEST_F(country_life, NegativeStabilityAndWarChangeTheirSources)
{
    CCountry& country = Country("SRN");
    country.SetStability(CFixedPoint(-2));
    country.CalculateModifier();
    // With the null ruler's skills of 3: 0.06 global tax and 0.3 diplomats.
    EXPECT_EQ(CFixedPoint(2), Kind(country, "global_revolt_risk"));
    EXPECT_EQ(Thousandths(900 + 60), Kind(country, "global_tax_modifier"));
    EXPECT_EQ(Thousandths(2000 + 300), Kind(country, "diplomats"));
    EXPECT_EQ(Thousandths(-100), country.GetNegStabilityModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER));
    // Stability 0 adds "stability" times 0: nothing.
    country.SetStability(CFixedPoint());
    country.CalculateModifier();
    EXPECT_EQ(CFixedPoint(), Kind(country, "global_revolt_risk"));
    EXPECT_EQ(Thousandths(-100), Kind(country, "stability_cost_modifier"));
}

// A temporary modifier is added with a second argument of 0.
TEST_F(country_life, ATemporaryModifierCountsUntilItsEndDate)
{
    CCountry& country = Country("SRN");
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    country.AddTemporaryModifier(CString("synod_blessing"), 0);
    CStaticModifier const* const pBlessing =
        CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString("synod_blessing"));
    ASSERT_NE(nullptr, pBlessing);
    EXPECT_TRUE(country.HasModifier(pBlessing));
    // The modifier counts at once, before any CalculateModifier call: -0.1 plus the blessing's
    // -0.2.
    EXPECT_EQ(Thousandths(-100 - 200), Kind(country, "stability_cost_modifier"));
    // A recalculation on the fixture's own date keeps it.
    country.CalculateModifier();
    EXPECT_EQ(Thousandths(-300), Kind(country, "stability_cost_modifier"));
    // The date moves and then CalculateModifier runs. The expired entry is removed from the list
    // as well as from the sum, so expiry is checked during recalculation.
    pGame->SetDate(CRZ5Date(1453, 4, 30));
    country.CalculateModifier();
    EXPECT_FALSE(country.HasModifier(pBlessing));
    EXPECT_TRUE(country.GetTemporaryModifiers().IsEmpty());
    EXPECT_EQ(Thousandths(-100), Kind(country, "stability_cost_modifier"));
    // An unknown name is kept until its end and adds nothing.
    country.AddTemporaryModifier(CString("no_such_modifier"), 10);
    // The unknown name is stored as one entry, yet the sum is unchanged.
    EXPECT_EQ(1, country.GetTemporaryModifiers().GetCount());
    EXPECT_EQ(Thousandths(-100), Kind(country, "stability_cost_modifier"));
}

TEST_F(country_life, BackwardCountriesCatchUpWithTheirGroup)
{
    CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
    CTechnologyTable const* const pTable = pTechnology->GetTable(0);
    ASSERT_NE(nullptr, pTable);
    CTechnologyGroup const* const pGroup = pTechnology->GetGroup(0);
    CCountry& serrane = Country("SRN");
    CCountry& corvalle = Country("CRV");
    CCountry& vellise = Country("VLS");
    // Each of the three countries gets one province of base tax 3.
    Give(1, "SRN", "serranese", "catholic", 3);
    Give(2, "CRV", "corvallan", "catholic", 3);
    Give(3, "VLS", "vellisan", "catholic", 3);
    for (CCountry* pCountry : {&serrane, &corvalle, &vellise})
    {
        pCountry->SetTechnologyGroup(pGroup, false);
    }
    // Serrane sits at level 3, so 2L = 6 in the rule below.
    serrane.GetTechnologyStatus()->SetLevel(*pTable, 3);
    struct SCase
    {
        int32_t m_nCorvalle;
        int32_t m_nVellise;
        CFixedPoint m_Expected;
    };
    // (M - 2L) x 0.125 summed over the group, at most 100.
    SCase const cases[] = {
        {6, 6, CFixedPoint()},
        {7, 6, Thousandths(125)},
        {7, 9, Thousandths(125 + 375)},
    };
    for (SCase const& entry : cases)
    {
        corvalle.GetTechnologyStatus()->SetLevel(*pTable, entry.m_nCorvalle);
        vellise.GetTechnologyStatus()->SetLevel(*pTable, entry.m_nVellise);
        serrane.CalculateModifier();
        EXPECT_EQ(entry.m_Expected, serrane.GetGlobalModifier().GetValue(pTable->GetSpeedModifier()))
            << entry.m_nCorvalle << " " << entry.m_nVellise;
    }
    // A country of another group does not count.
    vellise.SetTechnologyGroup(pTechnology->GetGroup(1), false);
    serrane.CalculateModifier();
    EXPECT_EQ(Thousandths(125), serrane.GetGlobalModifier().GetValue(pTable->GetSpeedModifier()));
}
