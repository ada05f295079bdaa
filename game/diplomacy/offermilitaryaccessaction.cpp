// The offer of military access: the actor opens its land to the recipient's armies, or closes it again.
#include "game/diplomacy/offermilitaryaccessaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

namespace
{
// The status of one side of the action towards the other; null unless both
// are distinct countries of the game.
CDiplomacyStatus* OfferMilitaryAccessStatusOf(CDiplomaticAction const& Action, bool bActorsView)
{
    // Both countries are looked up from the action's tags. The third test keeps an action from a
    // country to itself away from any status.
    CCountry const* const pActor = Action.GetActorCountry();
    CCountry const* const pRecipient = Action.GetRecipientCountry();
    if (pActor == nullptr || pRecipient == nullptr || pActor == pRecipient)
    {
        return nullptr;
    }
    // True gives the actor's status towards the recipient, false the recipient's status towards
    // the actor. The recipient's status carries the access that this offer grants.
    return bActorsView ? pActor->GetRelation(Action.GetRecipient()) : pRecipient->GetRelation(Action.GetActor());
}
} // namespace

COfferMilitaryAccessAction::COfferMilitaryAccessAction()
    : COfferMilitaryAccessAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

COfferMilitaryAccessAction::COfferMilitaryAccessAction(CCountryTag const& Actor, CCountryTag const& Recipient,
                                                       CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

bool COfferMilitaryAccessAction::IsValid() const
{
    CDiplomacyStatus const* const pRecipients = OfferMilitaryAccessStatusOf(*this, false);
    if (pRecipients == nullptr)
    {
        return false;
    }
    // Offering needs the recipient to lack access through the actor. Revoking needs that access,
    // and needs the action to still be a request.
    return GetValue() ? !pRecipients->HasMilitaryAccess() : IsRequest() && pRecipients->HasMilitaryAccess();
}

bool COfferMilitaryAccessAction::IsSelecable() const
{
    CDiplomacyStatus const* const pActors = OfferMilitaryAccessStatusOf(*this, true);
    // War is tested on the actor's status, while IsValid reads the recipient's status.
    return CDiplomaticAction::IsSelecable() && pActors != nullptr && !pActors->HasWar() && IsValid();
}

int COfferMilitaryAccessAction::GetToken() const
{
    return KEYWORD_OFFERMILACCESS;
}

std::unique_ptr<CDiplomaticAction> COfferMilitaryAccessAction::Clone() const
{
    return std::make_unique<COfferMilitaryAccessAction>(*this);
}

CString COfferMilitaryAccessAction::GetTag() const
{
    return CString(GetValue() ? "OFFERMILACC" : "REVOKEMILACC");
}

int32_t COfferMilitaryAccessAction::GetAIAcceptance() const
{
    CDiplomacyStatus const* const pStatus = OfferMilitaryAccessStatusOf(*this, false);
    if (pStatus == nullptr || pStatus->HasWar())
    {
        return 0;
    }
    // Example: a recipient's regard of 0 gives (0 + 200) / 4 = 50, a regard of 100 gives 75, and
    // -200 gives 0.
    return (pStatus->GetValue().GetTruncated() + 200) / 4;
}

void COfferMilitaryAccessAction::Execute()
{
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    // Both statuses are needed because revoking clears access on both. Either being null means the
    // countries are missing or the same country, and nothing happens.
    CDiplomacyStatus* const pActors = OfferMilitaryAccessStatusOf(*this, true);
    CDiplomacyStatus* const pRecipients = OfferMilitaryAccessStatusOf(*this, false);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pActors == nullptr || pRecipients == nullptr || pGame == nullptr)
    {
        return;
    }
    if (GetType() == ACCEPTED && GetValue())
    {
        // Acceptance grants access on the recipient's status towards the actor, not on the actor's
        // own.
        pRecipients->SetMilitaryAccess(true);
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(10));
        diplomaticnews::Send(*pActor, *pRecipient, {"OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER"});
    }
    else if (GetType() == DECLINED && GetValue())
    {
        // The relation falls only when at least one of the two is not under computer control.
        if (!pGame->IsControllerAI(GetActor()) || !pGame->IsControllerAI(GetRecipient()))
        {
            pActor->ChangeRelation(GetRecipient(), CFixedPoint(-10));
        }
        diplomaticnews::Send(*pActor, *pRecipient, {"OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER"});
    }
    else if (!GetValue())
    {
        // Closing one's land ends the passage both ways.
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(-20));
        // Access is cleared on both statuses: the recipient's through the actor and the actor's
        // through the recipient.
        pRecipients->SetMilitaryAccess(false);
        pActors->SetMilitaryAccess(false);
        diplomaticnews::Send(*pActor, *pRecipient, {"WECANMIL", "CANCMILUS", "CANMILOTHE"});
    }
}

CString COfferMilitaryAccessAction::GetDescription() const
{
    CString text;
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    // With no diplomat text, the key follows the value.
    return diplomaticnews::Text(GetValue() ? "OFFERMILACCDESC" : "REVOKEMILACCTITLE");
}

CString COfferMilitaryAccessAction::GetRequestDescription() const
{
    // The key follows the value, and the text is filled in for the recipient country.
    return diplomaticnews::TextAboutCountry(GetValue() ? "OFFERMILACCNEWDESC" : "REVOKEMILACCNEWDESC",
                                            GetRecipientCountry());
}
