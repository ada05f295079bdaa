// The game's difficulty in a country's month: the modifier of the difficulty for computer-run and human-run
// countries, and the slower inflation of computer-run countries above the easy difficulties.
#include <gtest/gtest.h>

#include "countrylifefixture.h"
#include "game/commands/setupcommands.h"
#include "game/rules/modifier.h"
#include "support/fixedpoint.h"

namespace
{
using countrylife::country_life;
using support::Thousandths;

// Sets the game's difficulty as the host's command does, and puts normal back afterwards.
class CGameDifficulty
{
public:
    explicit CGameDifficulty(int32_t difficulty) { CSetDifficulty(difficulty).Execute(); }
    ~CGameDifficulty() { CSetDifficulty(CSetDifficulty::NORMAL).Execute(); }
    CGameDifficulty(CGameDifficulty const&) = delete;
    CGameDifficulty& operator=(CGameDifficulty const&) = delete;
};

CFixedPoint DifficultyKind(CCountry const& country, char const* keyword)
{
    CModifierDefinition const* const pKind = CModifier::FindDefinition(CString(keyword));
    EXPECT_NE(nullptr, pKind) << keyword;
    return pKind != nullptr ? country.GetGlobalModifier().GetValue(pKind->GetIndex()) : CFixedPoint();
}

// The sample world's difficulty modifiers, by difficulty: global_tax_modifier and land_morale added to
// a human-run and to a computer-run country.
struct SDifficultyCase
{
    int32_t m_nDifficulty;
    int32_t m_nHumanTax;
    int32_t m_nHumanMorale;
    int32_t m_nComputerTax;
    int32_t m_nComputerMorale;
    // Whether a computer-run country's inflation grows at a third.
    bool m_bComputerInflationSlowed;
};

SDifficultyCase const DIFFICULTY_CASES[] = {
    { 0, 300, 500, -300, -500, false },
    { 1, 150, 250, -150, -250, false },
    { 2, 0, 0, 0, 0, true },
    { 3, -100, -250, 100, 250, true },
    { 4, -200, -500, 200, 500, true },
};
} // namespace

TEST_F(country_life, TheGamesDifficultyAddsItsModifierToHumanAndComputerCountries)
{
    CCountry& human = Country("SRN");
    CCountry& computer = Country("CRV");
    CCurrentGameState::AccessInstance()->SetController(human.GetCountryTag(), CONTROLLER_LOCAL_PLAYER);
    ASSERT_FALSE(human.IsComputerRun());
    ASSERT_TRUE(computer.IsComputerRun());
    human.CalculateModifier();
    computer.CalculateModifier();
    CFixedPoint const humanTax = DifficultyKind(human, "global_tax_modifier");
    CFixedPoint const humanMorale = DifficultyKind(human, "land_morale");
    CFixedPoint const computerTax = DifficultyKind(computer, "global_tax_modifier");
    CFixedPoint const computerMorale = DifficultyKind(computer, "land_morale");
    for (SDifficultyCase const& entry : DIFFICULTY_CASES)
    {
        SCOPED_TRACE(entry.m_nDifficulty);
        CGameDifficulty const difficulty(entry.m_nDifficulty);
        human.CalculateModifier();
        computer.CalculateModifier();
        EXPECT_EQ(humanTax + Thousandths(entry.m_nHumanTax), DifficultyKind(human, "global_tax_modifier"));
        EXPECT_EQ(humanMorale + Thousandths(entry.m_nHumanMorale), DifficultyKind(human, "land_morale"));
        EXPECT_EQ(computerTax + Thousandths(entry.m_nComputerTax), DifficultyKind(computer, "global_tax_modifier"));
        EXPECT_EQ(computerMorale + Thousandths(entry.m_nComputerMorale), DifficultyKind(computer, "land_morale"));
    }
}

TEST_F(country_life, AComputerCountrysInflationGrowsAtAThirdAboveTheEasyDifficulties)
{
    CCountry& human = Country("SRN");
    CCountry& computer = Country("CRV");
    CCurrentGameState::AccessInstance()->SetController(human.GetCountryTag(), CONTROLLER_LOCAL_PLAYER);
    // All income from gold, with a gold share threshold of 0.25 and a factor of 1: 0.75 a year from the
    // gold, a twelfth of it a month.
    support::CMemoryReader reader("economy = { 0.1 -0.01 6 20 100 13 0.25 1 }");
    CDefines::AccessInstance()->Read(*reader);
    for (CCountry* pCountry : { &human, &computer })
    {
        pCountry->Clear();
        pCountry->AddIncome(INCOME_GOLD, CFixedPoint(50));
    }
    ASSERT_EQ(Thousandths(750), computer.GetInflationFromGold());
    CFixedPoint const humanMonthly = human.GetInflationFromBudget() / CFixedPoint(12) + Thousandths(62);
    CFixedPoint const computerMonthly = computer.GetInflationFromBudget() / CFixedPoint(12) + Thousandths(62);
    ASSERT_GT(computerMonthly, CFixedPoint());
    for (SDifficultyCase const& entry : DIFFICULTY_CASES)
    {
        SCOPED_TRACE(entry.m_nDifficulty);
        CGameDifficulty const difficulty(entry.m_nDifficulty);
        EXPECT_EQ(humanMonthly, human.GetMonthlyInflationIncrease());
        EXPECT_EQ(entry.m_bComputerInflationSlowed ? computerMonthly * Thousandths(330) : computerMonthly,
                  computer.GetMonthlyInflationIncrease());
    }
}
