// The budget sliders: a new country's shares, what each kind of slider spends and gives back, keeping the shares in
// order, and the shares in the country's save block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economyfixture.h"
#include "game/country/distribution.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"

using namespace economytest;

namespace
{
// Fixture for reading and writing budget shares as thousandths, with access to each slider by its
// index.
class country_budget : public economy_world
{
protected:
    static void SetShares(CCountry& country, std::vector<int32_t> const& raw)
    {
        CArray<CFixedPoint> shares;
        for (int32_t value : raw)
        {
            shares.push_back(Thousandths(value));
        }
        country.SetDistribution(shares);
    }
    // Underlying values are compared with the thousandths given to SetShares, so 0.143 reads as
    // 143.
    static std::vector<int32_t> Shares(CCountry const& country)
    {
        std::vector<int32_t> raw;
        for (CDistributionSetting const* pSetting : country.GetDistribution())
        {
            raw.push_back(pSetting->GetShare().GetUnderlyingValue());
        }
        return raw;
    }
    // There is no bounds check, so the index must be below the slider count, which is seven in
    // this world.
    static CDistributionSetting& Slider(CCountry& country, size_t index) { return *country.GetDistribution()[index]; }
};
} // namespace

TEST_F(country_budget, ANewCountryHoldsEqualSharesInOrder)
{
    CCountry& country = Country("SRN");
    CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
    ASSERT_EQ(5, pTechnology->GetNumberOfTechnologies());
    // Two sliders, treasury and stability, come first, then one for each of the five technology
    // tables in table order.
    ASSERT_EQ(7U, country.GetDistribution().size());
    // 1 / 7 to the nearest thousandth.
    EXPECT_EQ(std::vector<int32_t>(7, 143), Shares(country));
    EXPECT_EQ(CString("treasury"), Slider(country, 0).GetTag());
    EXPECT_EQ(CString("stability"), Slider(country, 1).GetTag());
    for (int32_t table = 0; table < 5; ++table)
    {
        EXPECT_EQ(pTechnology->GetTable(table)->GetKey(), Slider(country, 2 + table).GetTag());
    }
    EXPECT_EQ(Thousandths(143), country.GetDistributionForTreasury());
    EXPECT_FALSE(Slider(country, 0).IsMaxed());
    // The treasury slider reports -1 as its progress.
    EXPECT_EQ(CFixedPoint(-1), Slider(country, 0).GetProgress());
    // Clearing restores the shares.
    SetShares(country, { 1000, 0, 0, 0, 0, 0, 0 });
    country.Clear();
    EXPECT_EQ(std::vector<int32_t>(7, 143), Shares(country));
}

TEST_F(country_budget, TheTreasuryGivesBackItsShare)
{
    CCountry& country = Country("SRN");
    SetShares(country, { 400 });
    // The slider returns its share, negative amounts included: 0.4 of -10 gives back -4.
    EXPECT_EQ(CFixedPoint(40), Slider(country, 0).Apply(CFixedPoint(100)));
    EXPECT_EQ(CFixedPoint(-4), Slider(country, 0).Apply(CFixedPoint(-10)));
}

// At stability 1 the slider keeps everything it is given. It invests 0.1 x 50 = 5 plus the
// stability-investment modifier, which is 2 here, and returns 0.
TEST_F(country_budget, StabilityInvestsBelowThreeAndGivesBackAtThree)
{
    CCountry& country = Country("SRN");
    GiveModifier(country, "stability_help");
    CFixedPoint const help = ModifierValue(country, MODIFIER_STABILITY_INVESTMENT);
    ASSERT_EQ(CFixedPoint(2), help);
    SetShares(country, { 0, 100 });
    country.SetStability(CFixedPoint(1));
    CFixedPoint const before = country.GetCurrentStabilityInvestment();
    EXPECT_EQ(CFixedPoint(), Slider(country, 1).Apply(CFixedPoint(50)));
    EXPECT_EQ(before + CFixedPoint(5) + help, country.GetCurrentStabilityInvestment());
    // A share of 0 still invests the modifier.
    SetShares(country, { 0, 0 });
    EXPECT_EQ(CFixedPoint(), Slider(country, 1).Apply(CFixedPoint(50)));
    EXPECT_EQ(before + CFixedPoint(5) + help + help, country.GetCurrentStabilityInvestment());

    // At stability 3 the slider is maxed. It gives back its 0.1 x 50 = 5 and invests nothing.
    country.SetStability(CFixedPoint(3));
    SetShares(country, { 0, 100 });
    EXPECT_TRUE(Slider(country, 1).IsMaxed());
    EXPECT_EQ(CFixedPoint(5), Slider(country, 1).Apply(CFixedPoint(50)));
    EXPECT_EQ(before + CFixedPoint(5) + help + help, country.GetCurrentStabilityInvestment());
}

TEST_F(country_budget, TechnologyResearchesUntilItsLastLevel)
{
    CCountry& country = Country("SRN");
    CTechnologyStatus* const pStatus = country.GetTechnologyStatus();
    CTechnologyTable const& table = *CTechnologyDataBase::AccessInstance()->GetTable(2);
    // Slider 4 is technology table 2, as the two non-technology sliders come first.
    CDistributionSetting& slider = Slider(country, 4);
    ASSERT_EQ(table.GetKey(), slider.GetTag());
    SetShares(country, { 0, 0, 0, 0, 200 });
    CFixedPoint const speed = ModifierValue(country, table.GetSpeedModifier());
    CFixedPoint const before = pStatus->GetProgress(table);
    int32_t const level = pStatus->GetLevel(table);
    // The assertion keeps one application short of a level, so the progress can be checked as
    // before + 0.2 x 10 + speed.
    ASSERT_LT(CFixedPoint(2) + speed, pStatus->GetCost(table) - before);
    EXPECT_EQ(CFixedPoint(), slider.Apply(CFixedPoint(10)));
    EXPECT_EQ(before + CFixedPoint(2) + speed, pStatus->GetProgress(table));
    EXPECT_EQ(level, slider.GetLevel());
    // Enough for two levels: one level at most.
    SetShares(country, { 0, 0, 0, 0, 1000 });
    CFixedPoint const cost = pStatus->GetCost(table);
    EXPECT_EQ(CFixedPoint(), slider.Apply(cost + cost));
    EXPECT_EQ(level + 1, slider.GetLevel());

    // At the last level the share comes back and nothing is researched.
    pStatus->SetLevel(table, table.GetNumberOfLevels() - 1);
    ASSERT_TRUE(slider.IsMaxed());
    CFixedPoint const progress = pStatus->GetProgress(table);
    EXPECT_EQ(CFixedPoint(10), slider.Apply(CFixedPoint(10)));
    EXPECT_EQ(progress, pStatus->GetProgress(table));
}

// Excess over 1 is cut from the latest sliders. For example, 0.4 + 0.3 + 0.2 + 0.2 + 0.2 = 1.3, so
// slider 3 keeps 0.1 and slider 4 gets 0.
TEST_F(country_budget, SharesAreKeptInOrder)
{
    struct SCase
    {
        std::vector<int32_t> m_Shares;
        int32_t m_nStability;
        std::vector<int32_t> m_Result;
    };
    SCase const cases[] = {
        // Below 1 in sum: unchanged.
        { { 100, 200, 300, 100, 0, 0, 0 }, 0, { 100, 200, 300, 100, 0, 0, 0 } },
        // Above 1: the later sliders lose the excess.
        { { 500, 500, 300, 100, 0, 0, 0 }, 0, { 500, 500, 0, 0, 0, 0, 0 } },
        { { 400, 300, 200, 200, 200, 0, 0 }, 0, { 400, 300, 200, 100, 0, 0, 0 } },
        // Negative shares are raised to 0.
        { { -200, 500, -1, 600, 0, 0, 0 }, 0, { 0, 500, 0, 500, 0, 0, 0 } },
        // A maxed stability slider gives its share to the treasury first.
        { { 100, 300, 200, 0, 0, 0, 0 }, 3, { 400, 0, 200, 0, 0, 0, 0 } },
        { { 900, 300, 200, 0, 0, 0, 0 }, 3, { 1000, 0, 0, 0, 0, 0, 0 } },
    };
    for (SCase const& entry : cases)
    {
        CCountry& country = Country("SRN");
        country.SetStability(CFixedPoint(entry.m_nStability));
        SetShares(country, entry.m_Shares);
        country.ClampBudgetSliders();
        EXPECT_EQ(entry.m_Result, Shares(country)) << entry.m_Shares[0] << " " << entry.m_Shares[1];
    }
    // Only the maxed shares move on their own.
    CCountry& country = Country("SRN");
    SetShares(country, { 900, 300, 200, 0, 0, 0, 0 });
    // Without the clamp, the treasury keeps 1.2.
    country.GiveUpMaxedShares();
    EXPECT_EQ((std::vector<int32_t>{ 1200, 0, 200, 0, 0, 0, 0 }), Shares(country));
}

TEST_F(country_budget, TheBudgetGivesBackTheTreasuryAndMaxedShares)
{
    CCountry& country = Country("SRN");
    country.SetStability(CFixedPoint(3));
    // 0.7 in all: the 0.3 not shared out reaches nothing.
    SetShares(country, { 400, 100, 200, 0, 0, 0, 0 });
    // The treasury's 0.4 and the maxed stability's 0.1 come back: 0.5 x 100 = 50. The 0.2 for
    // technology is spent.
    EXPECT_EQ(CFixedPoint(50), country.ApplyBudget(CFixedPoint(100)));
}

TEST_F(country_budget, SharesGoThroughTheSaveBlock)
{
    CCountry& country = Country("SRN");
    SetShares(country, { 100, 200, 300, 50, 0, 125, 225 });
    // The same shares must survive both the text and the binary form. The copy is cleared first so
    // it starts from the default shares.
    for (bool const binary : { false, true })
    {
        support::COutput output(binary);
        country.WriteMembers(*output);
        CCountry& copy = Country("VLS");
        copy.Clear();
        support::CMemoryReader reader(output.Bytes(), binary);
        copy.Read(*reader);
        EXPECT_EQ(Shares(country), Shares(copy)) << binary;
    }
    // Surplus values are dropped and missing ones leave the share.
    CCountry& copy = Country("VLS");
    copy.Clear();
    // Blocks are read in turn. The nine-value block sets seven zeros and drops 0.1 and 0.2. The
    // next block sets only the first share to 0.3. The bare 7 changes nothing, as the expected 0.3
    // and six zeros show.
    support::CMemoryReader reader("distribution = { 0.5 0.25 }\ndistribution = { 0 0 0 0 0 0 0 0.1 0.2 }\n"
                                  "distribution = { 0.3 }\ndistribution = 7\n");
    copy.Read(*reader);
    EXPECT_EQ((std::vector<int32_t>{ 300, 0, 0, 0, 0, 0, 0 }), Shares(copy));
}

namespace
{
// Read is used to set the estimated monthly income, one key at a time.
void ReadEstimate(CCountry& country, char const* value)
{
    support::CMemoryReader reader(std::string("estimated_monthly_income = ") + value + "\n");
    country.Read(*reader);
}
} // namespace

TEST_F(country_budget, TheTooltipsSayWhatTheShareBuys)
{
    CCountry& country = Country("SRN");
    // Treasury: the yearly inflation it brings.
    CToolTip const treasury = Slider(country, 0).GetProgressDescription(Thousandths(400));
    // A treasury share of 0.4 appears as 0.40 of yearly inflation, with no second text.
    EXPECT_EQ(CString("Yearly inflation 0.40: 0.40 from the treasury's share and 0.00 from gold, less 0.00 of "
                      "reduction."),
              treasury.m_MainText);
    EXPECT_EQ(CString(), treasury.m_SecondText);

    // Stability 1 with 10 a month estimated and half the budget: 5 a month.
    country.SetStability(CFixedPoint(1));
    ReadEstimate(country, "10");
    CFixedPoint const cost = country.GetStabilityCost();
    // The monthly investment is 10 estimated x 0.5 share = 5, plus the stability-investment
    // modifier.
    CFixedPoint const monthly = CFixedPoint(5) + ModifierValue(country, MODIFIER_STABILITY_INVESTMENT);
    CRZ5Date date = Game().GetDate();
    // The months count is 1 plus the remaining cost divided by the monthly investment, truncated,
    // and is added to today's date.
    date.AddMonths((CFixedPoint(1) + (cost - country.GetCurrentStabilityInvestment()) / monthly).GetTruncated());
    CToolTip const stability = Slider(country, 1).GetProgressDescription(Thousandths(500));
    EXPECT_EQ(CString("Stability 2 expected by ") + date.GetString(CString("mw w y")) + CString("."),
              stability.m_MainText);
    CString const lines = CString("0.0 / ") + CString(cost) + CString("\n5 ducats a month go here.\n");
    EXPECT_EQ(lines, stability.m_SecondText.GetSubstring(0, lines.GetSize()));
    // A negative month has no date.
    ReadEstimate(country, "-10");
    EXPECT_EQ(CString("Stability 2 expected by ???."),
              Slider(country, 1).GetProgressDescription(Thousandths(500)).m_MainText);
    // At stability 3 there is nothing to buy.
    country.SetStability(CFixedPoint(3));
    CToolTip const maxed = Slider(country, 1).GetProgressDescription(Thousandths(500));
    EXPECT_EQ(CString("Nothing more to gain here."), maxed.m_MainText);
    CFixedPoint const maxedCost = country.GetStabilityCost();
    CString const maxedLines = CString(maxedCost) + CString(" / ") + CString(maxedCost) + CString("\n");
    EXPECT_EQ(maxedLines, maxed.m_SecondText.GetSubstring(0, maxedLines.GetSize()));

    // Technology: the table's name and next level, points and what the level brings.
    CTechnologyTable const& table = *CTechnologyDataBase::AccessInstance()->GetTable(0);
    CToolTip const technology = Slider(country, 2).GetProgressDescription(Thousandths(500));
    // The -10 estimate read earlier still holds, so a 0.5 share gives -5.0 a month and no date for
    // the next land technology level.
    EXPECT_EQ(CString("Land Technology (1) expected by ???."), technology.m_MainText.GetSubstring(0, 36));
    EXPECT_NE(technology.m_MainText.Find(CString("-5.0 ducats a month go here.")), -1) << technology.m_MainText.GetCharPtr();
    // At the last level of table 0, the land technology slider has nothing left to offer.
    country.GetTechnologyStatus()->SetLevel(table, table.GetNumberOfLevels() - 1);
    EXPECT_EQ(CString("Nothing more to gain here."), Slider(country, 2).GetProgressDescription(Thousandths(500)).m_MainText);
    EXPECT_EQ(CString("Land Technology"), Slider(country, 2).GetName());
    EXPECT_EQ(CString("Treasury"), Slider(country, 0).GetName());
}
