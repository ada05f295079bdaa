// The arithmetic of the computer opponents' court, economy and housekeeping decisions, apart from the world they read.
#pragma once

#include <cstdint>
#include <vector>

class CAIRandom;

namespace airules
{
// Divides without producing NaN: a divisor of 0 gives +/- infinity for a
// numerator above or below 0, and 0 for 0 / 0.
float SafeDivide(float numerator, float divisor);

// Who sits at court and who may join it, by worth.
struct SAdvisorChoice
{
    int32_t m_nCandidate = -1; // index into the candidates; -1: nobody is hired
    int32_t m_nSeat = -1;      // the court seat the candidate takes
};
// A court of three or more replaces its weakest (the first of the strictly
// lowest worths) only for a candidate worth strictly more than 1.25 times as
// much; a smaller court fills its next seat with the best candidate. The best
// is the first of the strictly highest worths above 0.
SAdvisorChoice ChooseAdvisor(std::vector<float> const& court, std::vector<float> const& candidates);
// A candidate living in one of the country's own provinces is worth 10% more.
float AdvisorWorth(float quality, bool livesAtHome);

// An idea's score: the worth (quality times 100 plus the bonuses) capped at
// 100 and truncated gives w; d = w / 4, at least 1; the score is a draw
// modulo d plus w.
struct SIdeaScore
{
    float m_fValue = 0.0F; // the capped worth, which the statistics add up
    int32_t m_nWhole = 0;  // w
    int32_t m_nSpread = 1; // d
    int32_t m_nScore = 0;
};
SIdeaScore ScoreIdea(float worth, CAIRandom& random);
// The bonus of an idea that allows exploring, for a country fit to explore.
float ExplorationBonus(int32_t ports, float colonialPower);

// The budget: the fixed costs F against the estimated income. The share of
// the costs is 0 when there are no costs, 1 when there is no income left to
// pay them, and F / income capped at 1 otherwise.
float CostShare(float fixedCosts, float income);
// What one budget setting weighs when the remainder of the income is placed.
struct SBudgetSetting
{
    float m_fShare = 0.0F;   // the share it has now
    int32_t m_nEtaYear = 0;  // the year of its next level
    int32_t m_nLevel = 0;
};
// The shares of treasury, stability and every technology (settings 0, 1
// and 2 on). The treasury takes the cost share when the costs of the rest
// of the year (months counted from 0: 12 in January, 1 in December) exceed
// the treasury; the rest goes to the technology whose year of the next
// level plus 10 times its level is smallest, the first of equals. Empty
// when the budget has no technology, or when no share would move by more
// than 0.01: then nothing is to be posted.
std::vector<float> ChooseBudget(float fixedCosts, float income, float treasury, int32_t month,
                                std::vector<SBudgetSetting> const& settings);

// A leader's claim on a unit: the unit's strength times the leader's shock
// and fire, 1.2 times that for the unit he leads already.
float LeaderScore(float unitStrength, int32_t shock, int32_t fire, bool leadsItNow);
struct SLeaderClaim
{
    int32_t m_nLeader = 0;
    int32_t m_nUnit = 0;
    float m_fScore = 0.0F;
};
// The claims granted, highest score first and, for equal scores, in the order
// they were made: each leader and each unit is granted at most once.
std::vector<SLeaderClaim> GrantLeaderClaims(std::vector<SLeaderClaim> claims);

// Whether the fixed costs weigh so much on the income (0.9 of it or more)
// that a regiment must go, compared in the thousandths the amounts come in;
// with no income, any cost does.
bool CostsForceDisbanding(float fixedCosts, float income);
} // namespace airules
