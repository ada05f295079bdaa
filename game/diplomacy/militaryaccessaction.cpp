// Military access: the actor asks for passage through the recipient's land, or gives up the passage it has.
#include "game/diplomacy/militaryaccessaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

namespace
{
// The status of one side of the action towards the other; null unless both
// are distinct countries of the game.
CDiplomacyStatus* MilitaryAccessStatusOf(CDiplomaticAction const& Action, bool bActorsView)
{
    // Both countries are looked up from the action's tags. The third test keeps an action from a
    // country to itself away from any status.
    CCountry const* const pActor = Action.GetActorCountry();
    CCountry const* const pRecipient = Action.GetRecipientCountry();
    if (pActor == nullptr || pRecipient == nullptr || pActor == pRecipient)
    {
        return nullptr;
    }
    // bActorsView chooses the side. True gives the actor's status towards the recipient, which
    // holds the actor's access. False gives the recipient's status towards the actor, which
    // GetAIAcceptance reads as the recipient's regard.
    return bActorsView ? pActor->GetRelation(Action.GetRecipient()) : pRecipient->GetRelation(Action.GetActor());
}
} // namespace

CMilitaryAccessAction::CMilitaryAccessAction()
    : CMilitaryAccessAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CMilitaryAccessAction::CMilitaryAccessAction(CCountryTag const& Actor, CCountryTag const& Recipient,
                                             CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

bool CMilitaryAccessAction::IsValid() const
{
    CDiplomacyStatus const* const pStatus = MilitaryAccessStatusOf(*this, true);
    if (pStatus == nullptr)
    {
        return false;
    }
    // Value true is valid while the actor has no access. Value false needs access, and needs the
    // action to still be a request, so an accepted or declined cancellation never counts as valid.
    return GetValue() ? !pStatus->HasMilitaryAccess() : IsRequest() && pStatus->HasMilitaryAccess();
}

bool CMilitaryAccessAction::IsSelecable() const
{
    CDiplomacyStatus const* const pStatus = MilitaryAccessStatusOf(*this, true);
    // The war test reads the actor's status. IsValid looks the same status up again.
    return CDiplomaticAction::IsSelecable() && pStatus != nullptr && !pStatus->HasWar() && IsValid();
}

int CMilitaryAccessAction::GetToken() const
{
    return KEYWORD_MILACCESS;
}

std::unique_ptr<CDiplomaticAction> CMilitaryAccessAction::Clone() const
{
    return std::make_unique<CMilitaryAccessAction>(*this);
}

CString CMilitaryAccessAction::GetTag() const
{
    return CString(GetValue() ? "MILACC" : "CANCELMILACC");
}

int32_t CMilitaryAccessAction::GetAIAcceptance() const
{
    CDiplomacyStatus const* const pStatus = MilitaryAccessStatusOf(*this, false);
    if (pStatus == nullptr || pStatus->HasWar())
    {
        return 0;
    }
    // The whole part of the recipient's regard. Any value above -50 returns value plus 50: a value
    // of 20 gives 70. A value of -50 or lower goes on to the size test.
    int32_t const nValue = pStatus->GetValue().GetTruncated();
    if (nValue + 200 > 150)
    {
        return nValue + 50;
    }
    // A small country lets a much larger one pass more readily.
    auto const nRecipients = static_cast<int32_t>(GetRecipientCountry()->GetOwnedProvinces().GetCount());
    auto const nActors = static_cast<int32_t>(GetActorCountry()->GetOwnedProvinces().GetCount());
    // Both countries exist here, since a null status has already returned. Example: a recipient
    // with 3 provinces and an actor with 10 gives 3 < 10 / 2 = 5, so a value of -100 scores (-100
    // + 200) / 5 + 5 = 25. With 5 provinces the test fails and the score is 0.
    if (nRecipients < nActors / 2)
    {
        return (nValue + 200) / 5 + 5;
    }
    return 0;
}

void CMilitaryAccessAction::Execute()
{
    // pActor and pRecipient are not tested themselves. They are non-null whenever pStatus is,
    // because the helper returns null otherwise.
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CDiplomacyStatus* const pStatus = MilitaryAccessStatusOf(*this, true);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pStatus == nullptr || pGame == nullptr)
    {
        return;
    }
    // An accepted request sets access on the actor's status towards the recipient, and the actor's
    // relation towards the recipient rises by 10.
    if (GetType() == ACCEPTED && GetValue())
    {
        pStatus->SetMilitaryAccess(true);
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(10));
        diplomaticnews::Send(*pActor, *pRecipient, {"ACCMILUS", "WEACCMIL", "ACCMILOTHER"});
    }
    else if (GetType() == DECLINED && GetValue())
    {
        // Two computer opponents bear each other no grudge for it.
        if (!pGame->IsControllerAI(GetActor()) || !pGame->IsControllerAI(GetRecipient()))
        {
            pActor->ChangeRelation(GetRecipient(), CFixedPoint(-10));
        }
        diplomaticnews::Send(*pActor, *pRecipient, {"DECMILUS", "WEDECMIL", "DECMILOTHER"});
    }
    else if (!GetValue())
    {
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(-20));
        pStatus->SetMilitaryAccess(false);
        diplomaticnews::Send(*pActor, *pRecipient, {"WECANMIL", "CANCMILUS", "CANMILOTHE"});
    }
}

CString CMilitaryAccessAction::GetDescription() const
{
    CString text;
    // When DiplomatDescription fills the text and returns true, that text is used in place of the
    // status texts.
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    CDiplomacyStatus const* const pStatus = MilitaryAccessStatusOf(*this, true);
    if (!GetValue() && pStatus != nullptr && pStatus->HasMilitaryAccess())
    {
        return diplomaticnews::Text("CANCELMILACCDESC");
    }
    // With no status, neither cancelling nor war applies, and the plain access description is
    // returned.
    return diplomaticnews::Text(pStatus != nullptr && pStatus->HasWar() ? "ISATWAR" : "MILACCDESC");
}

CString CMilitaryAccessAction::GetRequestDescription() const
{
    // The key follows the value, and the text is filled in for the recipient country.
    return diplomaticnews::TextAboutCountry(GetValue() ? "MILACCNEWDESC" : "CANCELMILACCNEWDESC",
                                            GetRecipientCountry());
}
