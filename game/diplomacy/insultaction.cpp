// The insult: the actor affronts the recipient, at a price in prestige and with a claim for the recipient.
#include "game/diplomacy/insultaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

CInsultAction::CInsultAction()
    : CInsultAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CInsultAction::CInsultAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

bool CInsultAction::IsValid() const
{
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    // A request only, between countries not at war; unlike the guarantee, repeated insults stay
    // valid.
    return pStatus != nullptr && IsRequest() && !pStatus->HasWar();
}

bool CInsultAction::IsSelecable() const
{
    return CDiplomaticAction::IsSelecable() && IsValid();
}

int CInsultAction::GetToken() const
{
    return KEYWORD_INSULTACTION;
}

std::unique_ptr<CDiplomaticAction> CInsultAction::Clone() const
{
    return std::make_unique<CInsultAction>(*this);
}

CString CInsultAction::GetTag() const
{
    return CString("INSULT");
}

void CInsultAction::Execute()
{
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    // Without a status nothing happens: no relation change, claim, prestige cost or news.
    if (GetActorsStatus() == nullptr)
    {
        return;
    }
    // The relation drops by 50, and the recipient gains a casus belli against the actor.
    pActor->ChangeRelation(GetRecipient(), CFixedPoint(-50));
    pRecipient->AddCasusBelli(GetActor());
    CFixedPoint cost;
    // The prestige cost is the resolution divided by 100 in raw units, set directly on the
    // underlying value.
    cost.SetUnderlyingValue(CFixedPoint::GetResolution() / 100);
    pActor->AddPrestige(-cost);
    diplomaticnews::Send(*pActor, *pRecipient, {"WEINSU", "INSUTOUS", "INSUOTHER"});
}

CString CInsultAction::GetDescription() const
{
    CString text;
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    // The diplomat texts come first, then the war text, then the plain description.
    return diplomaticnews::Text(pStatus != nullptr && pStatus->HasWar() ? "WEWAR" : "INSULTDESC");
}

CString CInsultAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry("INSULTNEWDESC", GetRecipientCountry());
}
