// The arithmetic of the computer opponents' decisions.
#include "game/ai/aidecisionrules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ai/airandom.h"

namespace airules
{
namespace
{
constexpr float NO_WEAKEST_YET = 100000000.0F;
constexpr float REPLACEMENT_MARGIN = 1.25F;
constexpr float HOME_BONUS = 1.1F;
constexpr int32_t FULL_COURT = 3;
constexpr float IDEA_CAP = 100.0F;
constexpr int32_t IDEA_SPREAD_DIVISOR = 4;
constexpr float NO_RANK_YET = 999999.0F;
constexpr int32_t LEVEL_WEIGHT = 10;
constexpr int32_t MONTHS = 12;
constexpr float SHARE_TOLERANCE = 0.01F;
constexpr int32_t FIRST_TECHNOLOGY_SETTING = 2;
constexpr float ALREADY_LEADS = 1.2F;
constexpr double THOUSANDTHS = 1000.0;
constexpr int64_t DISBAND_TENTHS = 10;
constexpr int64_t NINE_TENTHS = 9;
} // namespace

// A zero divisor never reaches the division: the sign of the numerator picks +infinity, -infinity
// or 0. A NaN numerator over 0 also gives 0, because both comparisons below are false for NaN.
float SafeDivide(float numerator, float divisor)
{
    if (divisor == 0.0F)
    {
        if (numerator > 0.0F)
        {
            return std::numeric_limits<float>::infinity();
        }
        return numerator < 0.0F ? -std::numeric_limits<float>::infinity() : 0.0F;
    }
    return numerator / divisor;
}

SAdvisorChoice ChooseAdvisor(std::vector<float> const& court, std::vector<float> const& candidates)
{
    SAdvisorChoice choice;
    // With three or more seats filled, hiring means replacing someone; below three, the candidate
    // takes the next free seat, at index court.size().
    bool const replacing = static_cast<int32_t>(court.size()) >= FULL_COURT;
    float weakest = 0.0F;
    int32_t seat = static_cast<int32_t>(court.size());
    if (replacing)
    {
        weakest = NO_WEAKEST_YET;
        // Only a strictly lower worth moves the seat, so the first of several equal weakest
        // advisors is the one replaced.
        for (size_t i = 0; i < court.size(); ++i)
        {
            if (court[i] < weakest)
            {
                weakest = court[i];
                seat = static_cast<int32_t>(i);
            }
        }
    }
    float best = 0.0F;
    int32_t candidate = -1;
    // best starts at 0, so candidates worth 0 or less are never picked; if every candidate is,
    // candidate stays -1 and nobody is hired.
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        if (candidates[i] > best)
        {
            best = candidates[i];
            candidate = static_cast<int32_t>(i);
        }
    }
    // The negated comparison also refuses a NaN best. Example: court {2, 3, 4} and candidates {5}:
    // the weakest is 2 in seat 0, 5 > 1.25 x 2 = 2.5, so candidate 0 takes seat 0.
    if (candidate < 0 || (replacing && !(best > REPLACEMENT_MARGIN * weakest)))
    {
        return choice;
    }
    choice.m_nCandidate = candidate;
    choice.m_nSeat = seat;
    return choice;
}

float AdvisorWorth(float quality, bool livesAtHome)
{
    return livesAtHome ? quality * HOME_BONUS : quality;
}

SIdeaScore ScoreIdea(float worth, CAIRandom& random)
{
    SIdeaScore score;
    // A worth beyond any integer (or none at all) counts as the cap or as 0.
    float value = std::isnan(worth) ? 0.0F : worth;
    value = std::min(value, IDEA_CAP);
    value = std::max(value, -IDEA_CAP * IDEA_CAP);
    score.m_fValue = value;
    score.m_nWhole = static_cast<int32_t>(value);
    // For a whole below 4 or a negative one, the division gives less than 1 and the spread stays
    // 1. Example: a worth of 37.8 gives whole 37, spread 9, and a score of 37 plus a draw in 0..8.
    score.m_nSpread = std::max(1, score.m_nWhole / IDEA_SPREAD_DIVISOR);
    score.m_nScore = random.Draw(score.m_nSpread) + score.m_nWhole;
    return score;
}

float ExplorationBonus(int32_t ports, float colonialPower)
{
    return 15.0F * static_cast<float>(ports) + 40.0F + 25.0F * colonialPower;
}

float CostShare(float fixedCosts, float income)
{
    // The negated tests send NaN costs to 0 and NaN income to 1. Example: costs 30 against income
    // 120 give 0.25.
    if (!(fixedCosts > 0.0F))
    {
        return 0.0F;
    }
    if (!(income > 0.0F))
    {
        return 1.0F;
    }
    return std::min(1.0F, fixedCosts / income);
}

std::vector<float> ChooseBudget(float fixedCosts, float income, float treasury, int32_t month,
                                std::vector<SBudgetSetting> const& settings)
{
    if (static_cast<int32_t>(settings.size()) <= FIRST_TECHNOLOGY_SETTING)
    {
        return {};
    }
    std::vector<float> shares(settings.size(), 0.0F);
    float const share = CostShare(fixedCosts, income);
    // month counts from 0, so the months left are 12 - month. Example: costs 10 in month 6 need
    // 60, which exceeds a treasury of 50, so setting 0 (treasury) takes the cost share.
    float const need = fixedCosts * static_cast<float>(MONTHS - month);
    float remainder = 1.0F;
    if (need > treasury)
    {
        shares[0] = share;
        remainder = 1.0F - share;
    }
    float lowest = NO_RANK_YET;
    size_t chosen = FIRST_TECHNOLOGY_SETTING;
    // Only settings from index 2 compete for the remainder; setting 1 (stability) always ends at
    // 0. Example: year 1500 at level 3 ranks 1500 + 30 = 1530.
    for (size_t i = FIRST_TECHNOLOGY_SETTING; i < settings.size(); ++i)
    {
        float const rank = static_cast<float>(settings[i].m_nEtaYear) +
                           static_cast<float>(LEVEL_WEIGHT) * static_cast<float>(settings[i].m_nLevel);
        if (rank < lowest)
        {
            lowest = rank;
            chosen = i;
        }
    }
    shares[chosen] = remainder;
    for (size_t i = 0; i < settings.size(); ++i)
    {
        // Any single share moving by more than the tolerance posts the whole vector; otherwise the
        // empty result means nothing is posted.
        float const moved = shares[i] - settings[i].m_fShare;
        if (moved > SHARE_TOLERANCE || moved < -SHARE_TOLERANCE)
        {
            return shares;
        }
    }
    return {};
}

float LeaderScore(float unitStrength, int32_t shock, int32_t fire, bool leadsItNow)
{
    float const score = unitStrength * static_cast<float>(shock + fire);
    return leadsItNow ? score * ALREADY_LEADS : score;
}

std::vector<SLeaderClaim> GrantLeaderClaims(std::vector<SLeaderClaim> claims)
{
    // stable_sort keeps claims of equal score in the order they came, which decides who wins a
    // tie.
    std::stable_sort(claims.begin(), claims.end(),
                     [](SLeaderClaim const& a, SLeaderClaim const& b) { return a.m_fScore > b.m_fScore; });
    std::vector<SLeaderClaim> granted;
    std::vector<int32_t> leaders;
    std::vector<int32_t> units;
    // The assignment is greedy in score order. Example: claims (L1,U1,9), (L1,U2,8), (L2,U1,7),
    // (L2,U2,6) grant (L1,U1) and then (L2,U2).
    for (SLeaderClaim const& claim : claims)
    {
        if (std::find(leaders.begin(), leaders.end(), claim.m_nLeader) != leaders.end() ||
            std::find(units.begin(), units.end(), claim.m_nUnit) != units.end())
        {
            continue;
        }
        leaders.push_back(claim.m_nLeader);
        units.push_back(claim.m_nUnit);
        granted.push_back(claim);
    }
    return granted;
}

bool CostsForceDisbanding(float fixedCosts, float income)
{
    if (!(income > 0.0F))
    {
        return fixedCosts > 0.0F;
    }
    // Both amounts come in thousandths; compared in whole thousandths, costs of
    // exactly nine tenths of the income count as nine tenths, which a ratio of
    // floats may miss by a rounding.
    int64_t const costs = std::llround(static_cast<double>(fixedCosts) * THOUSANDTHS);
    int64_t const earned = std::llround(static_cast<double>(income) * THOUSANDTHS);
    // Multiplying by 10 and 9 keeps the test in integers. Example: costs 9 against income 10 give
    // 90000 >= 90000, so a regiment must go.
    return costs * DISBAND_TENTHS >= earned * NINE_TENTHS;
}
} // namespace airules
