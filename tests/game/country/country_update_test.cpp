// A country's day, month and year: the ruler's death test by the years of his reign, new rulers and
// regents with their history, and the monthly movement of tradition, prestige, badboy and war exhaustion.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "countrylifefixture.h"
#include "game/country/monarch.h"
#include "game/country/romannumeral.h"
#include "game/history/historyentry.h"
#include "game/rules/government.h"
#include "game/war/war.h"
#include "support/fixedpoint.h"
#include "support/synchronisedseed.h"

namespace
{
using countrylife::country_life;

using support::Thousandths;

constexpr int32_t SUCCESSION_SEED = 1;

// The country defines with another death base.
void SetDeathBase(int32_t base)
{
    std::string const text = "country = { 20 30 0.1 0.2 " + std::to_string(base) + " 30 0.1 50 25 100 0.125 100 0.03 }";
    support::CMemoryReader reader(text);
    CDefines::AccessInstance()->Read(*reader);
}

CGovernment const* Government(char const* key)
{
    return CGovernmentDataBase::AccessInstance()->GetGovernment(CString(key));
}
} // namespace

TEST_F(country_life, ARulerNeverDiesInTheFirstYearOfHisReign)
{
    // A threshold above 32767: the death roll fails every day.
    SetDeathBase(40000);
    CCountry& country = Country("SRN");
    Give(1, "SRN", "serranese", "catholic", 4);
    country.SetGovernment(Government("burgher_republic"), false);
    CMonarch ruler;
    struct SCase
    {
        CRZ5Date m_Inauguration;
        CRZ5Date m_Today;
        bool m_bDies;
    };
    SCase const cases[] = {
        {CRZ5Date(1453, 0, 0), CRZ5Date(1453, 11, 30), false},
        {CRZ5Date(1453, 0, 0), CRZ5Date(1454, 0, 0), true},
        {CRZ5Date(1400, 5, 3), CRZ5Date(1453, 4, 29), true},
    };
    for (SCase const& entry : cases)
    {
        country.SetCurrentMonarch(&ruler, false);
        country.SetMonarchDate(entry.m_Inauguration);
        CCurrentGameState::AccessInstance()->SetDate(entry.m_Today);
        EXPECT_EQ(entry.m_bDies, country.CheckMonarchDeath()) << entry.m_Today.GetRz5String().GetCharPtr();
    }
    // A regent never dies of the roll.
    ruler.SetRegent(true);
    EXPECT_FALSE(country.CheckMonarchDeath());
}

TEST_F(country_life, ALivingRulerIsKeptAndAMissingOneReplaced)
{
    // A threshold of 0: the roll never kills.
    SetDeathBase(0);
    CCountry& country = Country("SRN");
    Give(1, "SRN", "serranese", "catholic", 4);
    CMonarch ruler;
    country.SetCurrentMonarch(&ruler, false);
    country.SetMonarchDate(CRZ5Date(1450, 0, 0));
    for (int32_t day = 0; day < 30; ++day)
    {
        EXPECT_FALSE(country.CheckMonarchDeath());
    }
    // A missing ruler survives the roll like any other and is replaced.
    country.SetCurrentMonarch(CNullMonarch::GetNullMonarch(), false);
    country.SetMonarchDate(CRZ5Date(1450, 0, 0));
    EXPECT_TRUE(country.CheckMonarchDeath());
    country.SetCurrentMonarch(nullptr, false);
    country.SetMonarchDate(CRZ5Date(1450, 0, 0));
    EXPECT_TRUE(country.CheckMonarchDeath());
}

TEST_F(country_life, ANewRulerTakesANumberedNameAndIsRecordedToday)
{
    SetDeathBase(0);
    // A seed whose succession draw crowns a ruler rather than a regency council, whatever ran before.
    support::SeedSynchronised(SUCCESSION_SEED);
    CCountry& country = Country("SRN");
    Give(1, "SRN", "serranese", "catholic", 4);
    country.SetGovernment(Government("crown_monarchy"), false);
    country.SetCurrentMonarch(nullptr, false);
    country.DailyUpdate();
    CMonarch* const pRuler = country.GetCurrentMonarch();
    ASSERT_NE(nullptr, pRuler);
    ASSERT_TRUE(pRuler->IsValid());
    EXPECT_FALSE(pRuler->IsRegent());
    // Every name of the country's table carries a regnal number.
    CArray<CString> const words = pRuler->GetName().Split(' ');
    ASSERT_EQ(2u, words.size()) << pRuler->GetName().GetCharPtr();
    EXPECT_GT(CRomanNumeral(words[1]).GetArabic(), 0) << pRuler->GetName().GetCharPtr();
    EXPECT_TRUE(country.GetPreviousMonarchs().IsEmpty());
    // The history dates the reign today; the death test reads it from there.
    auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(country.GetHistory());
    ASSERT_NE(nullptr, pHistory);
    EXPECT_EQ(CCurrentGameState::AccessInstance()->GetDate(), CCountry::FindInauguration(pRuler, pHistory));
    EXPECT_EQ(CRZ5Date(), country.GetMonarchDate());
    EXPECT_FALSE(country.CheckMonarchDeath());
    EXPECT_EQ(CCurrentGameState::AccessInstance()->GetDate(), country.GetMonarchDate());
    // A ruler the history never installed reigns since the empty date.
    CMonarch stranger;
    EXPECT_EQ(CRZ5Date(), CCountry::FindInauguration(&stranger, pHistory));

    // His successor follows him into the list of previous rulers.
    country.CreateNewMonarch();
    ASSERT_EQ(1, country.GetPreviousMonarchs().GetCount());
    EXPECT_EQ(pRuler, *country.GetPreviousMonarchs().GetHead());
    EXPECT_NE(pRuler, country.GetCurrentMonarch());
}

TEST_F(country_life, ARegencyCouncilRulesUntilAtLeastThreeYearsHavePassed)
{
    SetDeathBase(0);
    CCountry& country = Country("SRN");
    Give(1, "SRN", "serranese", "catholic", 4);
    CMonarch ruler;
    ruler.GetName() = CString("Aubrel VI");
    country.SetCurrentMonarch(&ruler, false);
    country.CreateRegent();
    CMonarch* const pRegent = country.GetCurrentMonarch();
    ASSERT_NE(&ruler, pRegent);
    EXPECT_TRUE(pRegent->IsRegent());
    EXPECT_EQ(std::string("Regency Council"), std::string(pRegent->GetName().GetCharPtr()));
    EXPECT_EQ(&ruler, *country.GetPreviousMonarchs().GetHead());
    // Skills drawn with -1 stay within 3..9 after the bonus.
    for (int32_t skill : {pRegent->GetAdministrativeSkill(), pRegent->GetDiplomaticSkill(), pRegent->GetMilitarySkill()})
    {
        EXPECT_GE(skill, 3);
        EXPECT_LE(skill, 9);
    }
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CRZ5Date day = pGame->GetDate();
    for (int32_t days = 0; days < 3 * 365; ++days)
    {
        day.AddDays(1);
        pGame->SetDate(day);
        country.DailyUpdate();
        ASSERT_EQ(pRegent, country.GetCurrentMonarch()) << day.GetRz5String().GetCharPtr();
    }
}

TEST_F(country_life, AMonthMovesTraditionPrestigeBadboyAndWarExhaustion)
{
    CCountry& country = Country("SRN");
    Give(1, "SRN", "serranese", "catholic", 4);
    country.SetArmyTradition(Thousandths(500));
    country.SetNavyTradition(CFixedPoint(1));
    country.SetPrestige(Thousandths(500));
    country.SetStability(CFixedPoint());
    country.MonthlyUpdate();
    // base_values: decays 0.05 and 0.02 a year, badboy -0.5 a year, at most 10 war exhaustion.
    // 0.05 / 12 = 0.004; 0.5 x 0.996 = 0.498.
    EXPECT_EQ(Thousandths(498), country.GetArmyTradition());
    EXPECT_EQ(Thousandths(996), country.GetNavyTradition());
    // 0.02 / 12 = 0.001; 0.5 x 0.999 = 0.4995, truncated.
    EXPECT_EQ(Thousandths(499), country.GetPrestige());
    // -0.5 / 12 = -0.041 on none: badboy never falls below 0.
    EXPECT_EQ(CFixedPoint(), country.GetBadboy());
    EXPECT_EQ(CFixedPoint(), country.GetWarExhaustion());
    EXPECT_GE(country.GetInflation(), CFixedPoint());
    EXPECT_LE(country.GetInflation(), CFixedPoint(1000));
    // The month's income was spent through the sliders and the month closed.
    EXPECT_EQ(CFixedPoint(), country.GetCurrentIncome());
    EXPECT_GE(country.GetEstimatedMonthlyIncome(), Thousandths(1));
}

TEST_F(country_life, AYearBooksTheDirectTaxes)
{
    CCountry& country = Country("SRN");
    Give(1, "SRN", "serranese", "catholic", 8);
    CFixedPoint const direct = country.GetDirectTaxes();
    CFixedPoint const before = country.GetTreasury();
    country.YearlyUpdate();
    EXPECT_EQ(direct, country.GetLedger().GetLastYearsIncome(INCOME_DIRECT_TAX));
    EXPECT_EQ(before + direct, country.GetTreasury());
}

// Past its three years a regency ends at one chance in five hundred a day,
// unless a war of succession over the country holds it.
TEST_F(country_life, AWarOfSuccessionHoldsTheRegency)
{
    for (bool const successionWar : {false, true})
    {
        SCOPED_TRACE(successionWar ? "with a war of succession" : "without");
        CCountry& country = Country("SRN");
        Give(1, "SRN", "serranese", "catholic", 4);
        CMonarch ruler;
        country.SetCurrentMonarch(&ruler, false);
        country.CreateRegent();
        CMonarch* const pRegent = country.GetCurrentMonarch();
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        auto pWar = std::make_unique<CWar>();
        pWar->SetSuccessionTarget(country.GetCountryTag());
        if (successionWar)
        {
            pGame->GetCurrentWars().Append(pWar.get());
        }
        CRZ5Date day = pGame->GetDate();
        bool ended = false;
        for (int32_t days = 0; days < 10 * 365 && !ended; ++days)
        {
            day.AddDays(1);
            pGame->SetDate(day);
            country.DailyUpdate();
            ended = country.GetCurrentMonarch() != pRegent;
        }
        EXPECT_EQ(!successionWar, ended);
        pWar.reset();
        country.SetCurrentMonarch(nullptr, false);
    }
}
