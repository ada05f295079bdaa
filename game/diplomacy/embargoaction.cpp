// The embargo: the actor stops or allows trade with the recipient, without asking it.
#include "game/diplomacy/embargoaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"

namespace
{
// The actor may not embargo its senior union partner or its overlord.
bool IsSubjectOfRecipient(CDiplomacyStatus const& Status)
{
    // True when the actor is the lesser side of a union or a vassal relation with the recipient.
    return Status.IsLesserInUnion() || Status.IsLesserInVassal();
}
} // namespace

CEmbargoAction::CEmbargoAction()
    : CEmbargoAction(CCountryTag(), CCountryTag(), CRZ5Date(), true)
{
}

CEmbargoAction::CEmbargoAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date,
                               bool bValue)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, bValue)
{
}

// Embargoing needs no embargo yet and no subject tie. Lifting needs only an existing embargo, so a
// subject that does embargo may still lift it.
bool CEmbargoAction::IsValid() const
{
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    if (pStatus == nullptr || !IsRequest())
    {
        return false;
    }
    if (GetValue())
    {
        return !pStatus->IsEmbargoing() && !IsSubjectOfRecipient(*pStatus);
    }
    return pStatus->IsEmbargoing();
}

// On top of IsValid, an embargo cannot be chosen while the actor's diplomat is still travelling to
// the recipient.
bool CEmbargoAction::IsSelecable() const
{
    return CDiplomaticAction::IsSelecable() && !GetActorCountry()->HasDiplomatEnroute(GetRecipient()) && IsValid();
}

int CEmbargoAction::GetToken() const
{
    return KEYWORD_EMBARGOACTION;
}

std::unique_ptr<CDiplomaticAction> CEmbargoAction::Clone() const
{
    return std::make_unique<CEmbargoAction>(*this);
}

CString CEmbargoAction::GetTag() const
{
    return CString(GetValue() ? "EMBARGO" : "REVOKEEMBARGO");
}

void CEmbargoAction::Execute()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CDiplomacyStatus* const pStatus = GetActorsStatus();
    if (pGame == nullptr || pStatus == nullptr)
    {
        return;
    }
    // Lifting clears the flag and improves the relation by 15. It sends the trade-allow news and
    // touches no third country.
    if (!GetValue())
    {
        pStatus->SetEmbargoing(false);
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(15));
        diplomaticnews::Send(*pActor, *pRecipient, {"OWNTRADEALLOW", "TRADEALLOW", "TRADEALLOWOTHER"});
        return;
    }
    pStatus->SetEmbargoing(true);
    pActor->RefreshKnowledge();
    pRecipient->RefreshKnowledge();
    // With the faith loop below, an embargoed recipient that has a religion costs -25 and then -10
    // for its own faith: -35 in all. Each other country of that faith costs -10 more.
    pActor->ChangeRelation(GetRecipient(), CFixedPoint(-25));
    // Every country of the recipient's faith takes it ill, the recipient too;
    // the actor keeps no relation with itself.
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    // Without a country database the loop does not run and only the direct -25 applies.
    int32_t const nCount = pCountries != nullptr ? pCountries->GetCount() : 0;
    for (int32_t nId = 0; nId < nCount; ++nId)
    {
        CCountryTag const tag = pCountries->IDToTag(nId);
        CCountry const* const pOther = eventworld::CountryOfGame(*pGame, tag);
        // A recipient without a religion spares everyone the faith penalty; the actor is skipped
        // even when it shares that faith.
        if (pOther != nullptr && pOther != pActor && pRecipient->GetReligion() != nullptr &&
            pOther->GetReligion() == pRecipient->GetReligion())
        {
            pActor->ChangeRelation(tag, CFixedPoint(-10));
        }
    }
    diplomaticnews::Send(*pActor, *pRecipient, {"OWNTRADEREFUSAL", "TRADEREFUSAL", "TRADEREFUSALOTHER"});
}

CString CEmbargoAction::GetDescription() const
{
    CString text;
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    // The subject text comes before the value-based one, so it is shown for lifting as well as for
    // embargoing.
    if (pStatus != nullptr && IsSubjectOfRecipient(*pStatus))
    {
        return diplomaticnews::Text("EMBARGOSUBJECT");
    }
    return diplomaticnews::Text(GetValue() ? "ISSUEEMBARGODESC" : "CANCELEMBARGO");
}

CString CEmbargoAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry(GetValue() ? "EMBARGONEWDESC" : "REVOKEEMBARGONEWDESC",
                                            GetRecipientCountry());
}
