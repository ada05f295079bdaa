// CAISpyMinister: sends a computer-run country's spies against its enemies, the countries it prepares war against
// and hostile neighbours.
#pragma once

#include <cstdint>

#include "game/ai/aiagent.h"

class CAIKing;
class CAIRandom;
class CCountry;
class CProvince;
class CSpyAction;

namespace aispying
{
// A neighbour counts as hostile below this relation value.
constexpr int32_t HOSTILE_RELATION = -100;
// The budget of one spy action is this many times the direct taxes.
constexpr float BUDGET_FACTOR = 2.0f;
// A technology group whose research costs this much more keeps its spies on its own continent.
constexpr float HOME_CONTINENT_MODIFIER = 0.5f;

// Whether the country spies on the target: a real, existing country, not its overlord, on its own continent when
// its technology keeps it there, and an enemy, a war the king prepares, or a neighbour that is a super-badboy or
// hated below HOSTILE_RELATION. The king may be null (no war prepared).
bool IsSpyTarget(CCountry const& country, CCountry const& target, CAIKing const* pKing);
// The spread of the random term against the target: 5 × its badboy − the relation towards it + 100, at least 1.
int32_t TargetSpread(int32_t badboy, int32_t relation);
// Whether the action's cost is within the budget the direct taxes give.
bool IsAffordable(int32_t cost, float directTaxes);
// The action's computer condition, tested with the sender as country and the province as province.
bool GoodForAI(CSpyAction const& action, CCountry const& sender, CProvince const& province);

// The best spy action and province for the country; both null when there is none.
struct SSpyChoice
{
    CSpyAction const* m_pAction = nullptr; // not owned
    CProvince const* m_pProvince = nullptr; // not owned
    float m_fScore = 0.0f;
};
SSpyChoice ChooseSpyAction(CCountry const& country, CAIKing const* pKing, CAIRandom& random);
} // namespace aispying

class CAISpyMinister : public CAIMinister
{
public:
    // The next turn comes after 7 to 13 days.
    static constexpr int32_t TURN_SPREAD = 7;
    static constexpr int32_t TURN_MIN_DAYS = 7;

    explicit CAISpyMinister(CAIKing& king);

    void Start() override;
    // With a spy to spare, the best action against the best province is posted.
    void NotifyTick() override;
};
