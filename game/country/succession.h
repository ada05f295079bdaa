// The arithmetic of a ruler's death: the daily death threshold and the outcome of a death by the
// succession draw, apart from the country so that each branch can be looked at alone.
#pragma once

#include <cstdint>

namespace succession
{
enum EOutcome : int32_t
{
    OUTCOME_ORDINARY = 0,    // a new ruler of the country's own line
    OUTCOME_REGENCY = 1,     // a regency council
    OUTCOME_INHERITANCE = 2, // a royal relative's country inherits the country
    OUTCOME_UNION = 3,       // a personal union under a royal relative
    OUTCOME_WAR = 4,         // a war of succession between two claimants
};

// What the outcome of a death depends on besides the draw.
struct SFacts
{
    bool m_bInUnion = false;       // in at least one union
    bool m_bReligious = false;     // the government is religious
    bool m_bLucky = false;
    bool m_bMayBeInherited = false; // run by the computer, at peace and not the emperor
    bool m_bSubject = false;
    int32_t m_nRoyalMarriages = 0;
};

// The chance in 32,768 that a ruler dies today: the base, the battle bonus
// while he leads troops in combat, and the years of the reign.
int32_t DeathThreshold(int32_t base, int32_t battle, int32_t reign);

// The outcome of a death for the succession draw k (0..999). Inheritance,
// union and war still need candidates; without them succession is ordinary.
EOutcome ChooseOutcome(int32_t k, SFacts const& facts);
} // namespace succession
