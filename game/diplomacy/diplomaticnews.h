// What the players learn of a diplomatic action, and the texts the actions share.
#pragma once

#include <initializer_list>

#include "engine/core/text.h"

class CCountry;
class CDiplomaticAction;

namespace diplomaticnews
{
// The three messages of one outcome: for the player of the actor, for the
// player of the recipient, and for any other player who knows where the
// actor's capital lies.
struct SNewsKeys
{
    char const* m_pActorsPlayer;
    char const* m_pRecipientsPlayer;
    char const* m_pOtherPlayers;
};

// Tells this machine's player of the outcome: the actor's player at the
// recipient's capital, the recipient's player at the actor's capital, another
// player who has discovered the actor's capital at that capital; nobody else.
// The message has the player's standard values, then ACTOR, [ACTORS,]
// RECIPIENT and MESSENGER; the actor is its first country and the recipient
// its second; a click centres on its province. With bActorsTwice the actor's
// name is given a second time as ACTORS.
void Send(CCountry const& Actor, CCountry const& Recipient, SNewsKeys const& Keys, bool bActorsTwice = false);

// A value of its own that an outcome tells besides the standard ones.
struct SNewsValue
{
    char const* m_pKey;
    CString m_Value;
};
// The same message with the outcome's own values after the standard ones.
void Send(CCountry const& Actor, CCountry const& Recipient, SNewsKeys const& Keys,
          std::initializer_list<SNewsValue> Values);

// The localised text of the key.
CString Text(char const* pKey);
// The localised text of the key with COUNTRY = the country's display name
// (the text a confirmation shows before an action is sent).
CString TextAboutCountry(char const* pKey, CCountry const* pCountry);
// The explanations every kind gives first: "ENROUTE" (with DATE = the day
// the actor's diplomat arrives) while a diplomat of the actor is on the way
// to the recipient, else "NODIPLOMATS" while the actor has less than one
// diplomat. False, with Text untouched, when neither holds.
bool DiplomatDescription(CDiplomaticAction const& Action, CString& Text);
} // namespace diplomaticnews
