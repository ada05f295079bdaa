// The two sides of a treaty action as the alliance, royal marriage and vassalage actions see them.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"

class CCountry;
class CDiplomacyStatus;
class CDiplomaticAction;
class CRelation;

namespace treatyparties
{
// The actor and the recipient of an action, with the actor's status towards
// the recipient (the relation) and the recipient's towards the actor (theirs).
// Complete only when both tags name different countries of the current game.
struct SParties
{
    CCountry* m_pActor = nullptr;
    CCountry* m_pRecipient = nullptr;
    CDiplomacyStatus* m_pRelation = nullptr;
    CDiplomacyStatus* m_pTheirs = nullptr;

    bool IsComplete() const { return m_pRelation != nullptr && m_pTheirs != nullptr; }
};

SParties Of(CDiplomaticAction const& Action);

// Prestige steps in thousandths, as the treaties count them.
CFixedPoint Thousandths(int32_t nThousandths);

// The relation between the two ends: the world's diplomacy forgets it and it
// no longer binds the statuses.
void EndRelation(CRelation* pRelation);

// Asks the interface for the diplomatic refresh once the game has started.
void RequestDiplomaticRefresh();

// What a treaty does with the two parties in one of its three outcomes.
using COutcome = void (*)(CDiplomaticAction const& Action, SParties const& Parties);

// The road every treaty takes: held to the command's rules (a direct call
// too), the making value accepted or declined by the answer, the breaking
// value only as the actor's own request (an answer never breaks for the
// actor), then the diplomatic refresh.
void Execute(CDiplomaticAction const& Action, COutcome Accept, COutcome Decline, COutcome Break);

// The provinces of the capitals of the two lie on one continent (or the map
// knows neither).
bool CapitalsShareContinent(CCountry const& First, CCountry const& Second);
} // namespace treatyparties
