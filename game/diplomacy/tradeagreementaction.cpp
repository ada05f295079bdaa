// The trade agreement: proposed by the actor and answered by the recipient, or cancelled by either side at once.
#include "game/diplomacy/tradeagreementaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/rules/religion.h"
#include "game/world/gamestate.h"

namespace
{
// A hundredth of prestige.
CFixedPoint PrestigeStep()
{
    CFixedPoint step;
    // Integer division of the fixed point's resolution by 100 gives the underlying value of one
    // hundredth.
    step.SetUnderlyingValue(CFixedPoint::GetResolution() / 100);
    return step;
}

CReligionGroup const* GroupOf(CCountry const& Country)
{
    // A country without a religion yields null, so two such countries count as one group in
    // GetAIAcceptance.
    return Country.GetReligion() != nullptr ? Country.GetReligion()->GetGroup() : nullptr;
}
} // namespace

CTradeAgreementAction::CTradeAgreementAction()
    : CTradeAgreementAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CTradeAgreementAction::CTradeAgreementAction(CCountryTag const& Actor, CCountryTag const& Recipient,
                                             CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

bool CTradeAgreementAction::IsValid() const
{
    CCountry const* const pActor = GetActorCountry();
    // The status is the actor's own towards the recipient. It is only looked up when both
    // countries exist and the tags differ, so a self-directed action is invalid.
    CDiplomacyStatus const* const pStatus =
        pActor != nullptr && GetRecipientCountry() != nullptr && GetActor() != GetRecipient()
            ? pActor->GetRelation(GetRecipient())
            : nullptr;
    if (pStatus == nullptr)
    {
        return false;
    }
    if (GetValue())
    {
        return !pStatus->HasTradeAgreement() && !pStatus->HasWar();
    }
    // A cancellation counts only as a request; its answer, ACCEPTED or DECLINED, is never valid.
    return IsRequest() && pStatus->HasTradeAgreement();
}

bool CTradeAgreementAction::IsSelecable() const
{
    // A diplomat already on the way to the recipient blocks the action before IsValid is asked.
    return CDiplomaticAction::IsSelecable() && !GetActorCountry()->HasDiplomatEnroute(GetRecipient()) && IsValid();
}

int CTradeAgreementAction::GetToken() const
{
    return KEYWORD_TRADEAGREEMENTACTION;
}

std::unique_ptr<CDiplomaticAction> CTradeAgreementAction::Clone() const
{
    return std::make_unique<CTradeAgreementAction>(*this);
}

CString CTradeAgreementAction::GetTag() const
{
    return CString(GetValue() ? "TRADE" : "CANCELTRADE");
}

int32_t CTradeAgreementAction::GetAIAcceptance() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    // The score is built from the recipient's view of the actor, not the actor's view of the
    // recipient.
    CDiplomacyStatus const* const pStatus =
        pActor != nullptr && pRecipient != nullptr ? pRecipient->GetRelation(GetActor()) : nullptr;
    if (pStatus == nullptr || pStatus->HasWar())
    {
        return 0;
    }
    int32_t const nValue = pStatus->GetValue().GetTruncated();
    // The score is not clamped and can go negative. Example: value 40 gives 240 / 8 = 30; one
    // agreement of the recipient takes 20, leaving 10; two of the actor add 10, giving 20;
    // different religion groups take 20, giving 0; better actor efficiency adds 10, giving 10;
    // distance 200 takes 5, leaving 5.
    int32_t nScore = (nValue + 200) / 8;
    nScore -= 20 * pRecipient->GetNumOfTradeAgreements();
    nScore += 5 * pActor->GetNumOfTradeAgreements();
    if (GroupOf(*pRecipient) != GroupOf(*pActor))
    {
        nScore -= 20;
    }
    if (pActor->GetTradeEfficiency() > pRecipient->GetTradeEfficiency())
    {
        nScore += 10;
    }
    nScore -= pRecipient->GetDiplomaticDistance(GetActor()).GetTruncated() / 40;
    return nScore;
}

void CTradeAgreementAction::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CDiplomacyStatus* const pStatus = pActor != nullptr && pRecipient != nullptr ? pActor->GetRelation(GetRecipient()) : nullptr;
    if (pGame == nullptr || pStatus == nullptr)
    {
        return;
    }
    // A cancellation acts at once, whatever its type: prestige falls, the agreement ends if one
    // exists, and the relation drops by 25 even if there was none.
    if (!GetValue())
    {
        pActor->AddPrestige(-PrestigeStep());
        if (CTradeAgreement* const pAgreement = pStatus->GetTradeAgreement())
        {
            CDiplomacy& diplomacy = pGame->AccessDiplomacy();
            // Ownership is read before DestroyRelation; only an agreement the diplomacy did not
            // own gets OnDisable afterwards.
            bool const bOwned = diplomacy.IsOwned(pAgreement);
            diplomacy.DestroyRelation(pAgreement);
            if (!bOwned)
            {
                // One the history holds only leaves the game.
                pAgreement->OnDisable();
            }
        }
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(-25));
        diplomaticnews::Send(*pActor, *pRecipient, {"WEBRKTRADE", "BRKTRADEUS", "BRKTRADEOTH"}, true);
        return;
    }
    // An accepted proposal creates a new agreement owned by the diplomacy's active list. A request
    // with value true changes nothing here.
    if (GetType() == ACCEPTED)
    {
        pActor->AddPrestige(PrestigeStep());
        auto pAgreement = std::make_unique<CTradeAgreement>();
        pAgreement->Init(GetActor(), GetRecipient(), GetDate());
        pGame->AccessDiplomacy().AddOwnedActive(std::move(pAgreement));
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(20));
        diplomaticnews::Send(*pActor, *pRecipient, {"ACTRAWITHUS", "WETRADEAG", "OTHERTRADEAG"}, true);
    }
    else if (GetType() == DECLINED)
    {
        // A refusal costs the actor 20 relation with the recipient, and no agreement is made.
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(-20));
        diplomaticnews::Send(*pActor, *pRecipient, {"DETRAWITHUS", "WEDETRA", "DETRAWITHOTHER"}, true);
    }
}

CString CTradeAgreementAction::GetDescription() const
{
    CString text;
    // A diplomat's description, when there is one, takes precedence over every other text.
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    if (!GetValue())
    {
        return diplomaticnews::Text("CANCELTRADEDESC");
    }
    CCountry const* const pActor = GetActorCountry();
    CDiplomacyStatus const* const pStatus = pActor != nullptr ? pActor->GetRelation(GetRecipient()) : nullptr;
    // A proposal towards a country at war shows WEWAR instead of the usual description.
    return diplomaticnews::Text(pStatus != nullptr && pStatus->HasWar() ? "WEWAR" : "TRADEDESC");
}

CString CTradeAgreementAction::GetRequestDescription() const
{
    // The text depends only on the value and names the recipient country.
    return diplomaticnews::TextAboutCountry(GetValue() ? "TRADENEWDESC" : "CANCELTRADENEWDESC",
                                            GetRecipientCountry());
}
