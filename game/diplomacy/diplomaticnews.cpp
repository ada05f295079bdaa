// What the players learn of a diplomatic action, and the texts the actions share.
#include "game/diplomacy/diplomaticnews.h"

#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"

namespace diplomaticnews
{
namespace
{
// Chooses which of the three keys applies to this machine's player and which capital the message
// points at, then builds and shows one message; nothing is shown when no branch yields a key.
void Tell(CCountry const& Actor, CCountry const& Recipient, SNewsKeys const& Keys, bool bActorsTwice,
          std::initializer_list<SNewsValue> Values)
{
    // Without a current game there is no player to tell, so nothing is sent.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountryTag const& player = pGame->GetPlayer();
    char const* pKey = nullptr;
    int32_t nProvince = 0;
    // The actor's branch is tested first, so a player whose tag matches both the actor and the
    // recipient gets the actor's message.
    if (player == Actor.GetCountryTag())
    {
        pKey = Keys.m_pActorsPlayer;
        nProvince = Recipient.GetCapital();
    }
    else if (player == Recipient.GetCountryTag())
    {
        pKey = Keys.m_pRecipientsPlayer;
        nProvince = Actor.GetCapital();
    }
    else
    {
        // An observer hears only if its own country exists and it has discovered the actor's
        // capital; a capital the game cannot find also means silence.
        CProvince const* const pCapital = eventworld::ProvinceOfGame(*pGame, Actor.GetCapital());
        if (eventworld::CountryOfGame(*pGame, player) != nullptr && pCapital != nullptr &&
            pCapital->IsDiscovered(player))
        {
            pKey = Keys.m_pOtherPlayers;
            nProvince = Actor.GetCapital();
        }
    }
    // A null member of SNewsKeys lands here too, so an outcome can leave one audience uninformed
    // by leaving its key null.
    if (pKey == nullptr)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountry const* const pPlayer = eventworld::CountryOfGame(*pGame, player);
    // When the player's country cannot be found, the message starts with no standard values and
    // carries only the ones appended below.
    CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
    values.Append(CMessageValue(CString("ACTOR"), Actor.GetName()));
    if (bActorsTwice)
    {
        values.Append(CMessageValue(CString("ACTORS"), Actor.GetName()));
    }
    values.Append(CMessageValue(CString("RECIPIENT"), Recipient.GetName()));
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_CHAN"))));
    // The outcome's own values follow the fixed ones, in the order the caller listed them.
    for (SNewsValue const& value : Values)
    {
        values.Append(CMessageValue(CString(value.m_pKey), value.m_Value));
    }
    // The province is the other side's capital for the actor's or recipient's player and the
    // actor's capital for an observer; the message type is looked up by the chosen key.
    CMessage const message(handler.GetMessageType(CString(pKey)), values, Actor.GetCountryTag(),
                           eventworld::ProvinceOfGame(*pGame, nProvince), Recipient.GetCountryTag(), CString(), CID());
    handler.DoMessage(message, &handler, &CMessageHandler::ZoomToProvince);
}
} // namespace

void Send(CCountry const& Actor, CCountry const& Recipient, SNewsKeys const& Keys, bool bActorsTwice)
{
    Tell(Actor, Recipient, Keys, bActorsTwice, {});
}

void Send(CCountry const& Actor, CCountry const& Recipient, SNewsKeys const& Keys,
          std::initializer_list<SNewsValue> Values)
{
    Tell(Actor, Recipient, Keys, false, Values);
}

CString Text(char const* pKey)
{
    return CCreateText(__FILE__, __LINE__)(CString(pKey)).GetString();
}

CString TextAboutCountry(char const* pKey, CCountry const* pCountry)
{
    CText text = CCreateText(__FILE__, __LINE__)(CString(pKey));
    // A null country gives an empty COUNTRY value instead of failing.
    text.Set(CString("COUNTRY"), pCountry != nullptr ? pCountry->GetName() : CString());
    return text.GetString();
}

bool DiplomatDescription(CDiplomaticAction const& Action, CString& Text)
{
    CCountry const* const pActor = Action.GetActorCountry();
    if (pActor == nullptr)
    {
        return false;
    }
    // The diplomat on the way is checked first, so an actor whose only diplomat is travelling sees
    // ENROUTE, not NODIPLOMATS.
    if (pActor->HasDiplomatEnroute(Action.GetRecipient()))
    {
        CText text = CCreateText(__FILE__, __LINE__)(CString("ENROUTE"));
        text.Set(CString("DATE"), pActor->GetDiplomatArrival(Action.GetRecipient()).GetLongRZ5String());
        Text = text.GetString();
        return true;
    }
    // Envoys are fixed-point, so 0.5 diplomats counts as none here.
    if (pActor->GetAmountOfEnvoys(ENVOY_DIPLOMATS) < CFixedPoint(1))
    {
        Text = diplomaticnews::Text("NODIPLOMATS");
        return true;
    }
    return false;
}
} // namespace diplomaticnews
