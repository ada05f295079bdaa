// The vassalisation action: demanding that a country become a vassal, and ending a vassalage.
#include "game/diplomacy/vassalaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/treatyparties.h"
#include "game/world/gamestate.h"

namespace
{
// Each key set carries three message keys that diplomaticnews::Send chooses between.
constexpr diplomaticnews::SNewsKeys VASSAL_ACCEPTED_NEWS = {"VASALLACCEPT", "VASALLWEACCEPT", "VASALLACCEPTOTHER"};
constexpr diplomaticnews::SNewsKeys VASSAL_DECLINED_NEWS = {"VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER"};
constexpr diplomaticnews::SNewsKeys ENDED_NEWS = {"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER"};

// The relation value a demand needs.
constexpr int32_t DEMAND_RELATION = 190;

bool HasVassalage(CDiplomacyStatus const& Relation)
{
    // Either side of a vassalage matches, so both overlord and vassal may end it.
    return Relation.IsLeadingVassal() || Relation.IsLesserInVassal();
}

// A demand may stand: married, allied, the recipient at peace and the relation
// value at least 190.
bool DemandMayStand(treatyparties::SParties const& Parties)
{
    // Callers must check IsComplete first, since this dereferences the relation. The value tested
    // is the actor's status towards the recipient.
    CDiplomacyStatus const& relation = *Parties.m_pRelation;
    return relation.HasRoyalMarriage() && relation.HasAlliance() && !Parties.m_pRecipient->IsAtWar() &&
           relation.GetValue() >= CFixedPoint(DEMAND_RELATION);
}

// Every alliance of the new vassal with a country other than its overlord ends.
void EndThirdAlliances(CCountry& Overlord, CCountry& Vassal)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // The overlord's own alliance with the vassal is kept; only third countries lose theirs.
    for (CCountry* pCountry : pGame->GetCountries())
    {
        if (pCountry == nullptr || pCountry == &Overlord || pCountry == &Vassal)
        {
            continue;
        }
        CDiplomacyStatus const* const pStatus = pCountry->FindRelation(Vassal.GetCountryTag());
        if (pStatus != nullptr && pStatus->GetAlliance() != nullptr)
        {
            // Only the third country's status is looked up, and its alliance with the vassal is
            // ended.
            treatyparties::EndRelation(pStatus->GetAlliance());
            // The former ally's figures follow at once.
            pCountry->RefreshKnowledge();
        }
    }
    Vassal.RefreshKnowledge();
}

void VassalAccept(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // The new vassalage is listed before third alliances end, so the knowledge refreshes already
    // see it.
    Parties.m_pActor->AddPrestige(treatyparties::Thousandths(20));
    auto pVassal = std::make_unique<CVassal>();
    pVassal->Init(Action.GetActor(), Action.GetRecipient(), Action.GetDate());
    pGame->AccessDiplomacy().AddOwnedActive(std::move(pVassal));
    Parties.m_pActor->RefreshKnowledge();
    Parties.m_pRecipient->RefreshKnowledge();
    EndThirdAlliances(*Parties.m_pActor, *Parties.m_pRecipient);
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, VASSAL_ACCEPTED_NEWS);
}

void VassalDecline(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    // A refused demand costs 30 relation yet gains 50 thousandths of prestige.
    Parties.m_pActor->ChangeRelation(Action.GetRecipient(), CFixedPoint(-30));
    // A refused demand still shows strength.
    Parties.m_pActor->AddPrestige(treatyparties::Thousandths(50));
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, VASSAL_DECLINED_NEWS);
}

void End(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    CCountry& actor = *Parties.m_pActor;
    actor.AddPrestige(-treatyparties::Thousandths(20));
    diplomaticnews::Send(actor, *Parties.m_pRecipient, ENDED_NEWS);
    // When the actor is the lesser partner, it is the vassal breaking away: it loses 3 stability
    // and 100 relation, and gains 2 badboy. An overlord releasing its vassal only loses 50
    // relation.
    if (Parties.m_pRelation->IsLesserInVassal())
    {
        // The vassal breaks free of its overlord.
        actor.DecreaseStability(CFixedPoint(3));
        actor.ChangeRelation(Action.GetRecipient(), CFixedPoint(-100));
        actor.AddBadboy(CFixedPoint(2));
    }
    else
    {
        actor.ChangeRelation(Action.GetRecipient(), CFixedPoint(-50));
    }
    // The dependency ends after the news and penalties, and both sides are then refreshed.
    treatyparties::EndRelation(Parties.m_pRelation->GetDependency());
    actor.RefreshKnowledge();
    Parties.m_pRecipient->RefreshKnowledge();
}
} // namespace

CVassalAction::CVassalAction()
    : CVassalAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CVassalAction::CVassalAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

void CVassalAction::Execute()
{
    // The shared path checks parties and validity, picks the outcome from value and type, then
    // requests the diplomatic refresh.
    treatyparties::Execute(*this, VassalAccept, VassalDecline, End);
}

CString CVassalAction::GetDescription() const
{
    CString text;
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    treatyparties::SParties const parties = treatyparties::Of(*this);
    // Only a complete set of parties can show the actor as overlord; otherwise the breaking text
    // is used.
    bool const bOverlord = parties.IsComplete() && parties.m_pRelation->IsLeadingVassal();
    if (!GetValue())
    {
        return diplomaticnews::Text(bOverlord ? "CANCELVASSALDESC" : "BREAKVASSALDESC");
    }
    // A demand whose conditions fail still gets a description, but as VASALINVALID.
    return diplomaticnews::Text(parties.IsComplete() && DemandMayStand(parties) ? "VASSALDESC" : "VASALINVALID");
}

CString CVassalAction::GetRequestDescription() const
{
    char const* pKey = "VASSALNEWDESC";
    if (!GetValue())
    {
        treatyparties::SParties const parties = treatyparties::Of(*this);
        // As in GetTag, the key depends on whether the actor leads the vassalage.
        pKey = parties.IsComplete() && parties.m_pRelation->IsLeadingVassal() ? "VASSALCANCELDESC" : "VASSALBREAKDESC";
    }
    return diplomaticnews::TextAboutCountry(pKey, GetRecipientCountry());
}

bool CVassalAction::IsValid() const
{
    treatyparties::SParties const parties = treatyparties::Of(*this);
    if (!parties.IsComplete())
    {
        return false;
    }
    // A demand also needs the recipient to be no one's subject and DemandMayStand to hold.
    if (GetValue())
    {
        // Two countries already bound by a vassalage or a union cannot take a
        // second bond: their statuses hold one dependency.
        return !parties.m_pRecipient->IsSubject() && !parties.m_pRelation->HasDependency() && DemandMayStand(parties);
    }
    // Ending a vassalage is blocked while a truce is running, and needs an existing vassalage from
    // either side.
    return !parties.m_pRelation->HasTruce(CCurrentGameState::Today()) && HasVassalage(*parties.m_pRelation);
}

bool CVassalAction::IsSelecable() const
{
    // The same tests as at execution; a diplomat on the way shows in the
    // description, and the command refuses the second request.
    return CDiplomaticAction::IsSelecable() && IsValid();
}

int CVassalAction::GetToken() const
{
    return KEYWORD_VASSALACTION;
}

std::unique_ptr<CDiplomaticAction> CVassalAction::Clone() const
{
    return std::make_unique<CVassalAction>(*this);
}

CString CVassalAction::GetTag() const
{
    if (GetValue())
    {
        return CString("VASSAL");
    }
    treatyparties::SParties const parties = treatyparties::Of(*this);
    // An incomplete set of parties falls back to BREAKVASSAL.
    return CString(parties.IsComplete() && parties.m_pRelation->IsLeadingVassal() ? "CANCELVASSAL" : "BREAKVASSAL");
}

SVassalScoreFacts CVassalAction::GetScoreFacts() const
{
    SVassalScoreFacts facts;
    treatyparties::SParties const parties = treatyparties::Of(*this);
    // When the parties are incomplete, the facts keep the struct's defaults.
    if (!parties.IsComplete())
    {
        return facts;
    }
    CCountry const& actor = *parties.m_pActor;
    CCountry const& recipient = *parties.m_pRecipient;
    CDiplomacyStatus const& theirs = *parties.m_pTheirs;

    // War and dependency are read from the recipient's status towards the actor.
    facts.m_bWarOrDependency = theirs.HasWar() || theirs.GetDependency() != nullptr;
    // A country with no current monarch counts as diplomatic skill 0.
    facts.m_nActorDiplomaticSkill = actor.GetCurrentMonarch() != nullptr ? actor.GetCurrentMonarch()->GetDiplomaticSkill() : 0;
    facts.m_nActorProvinces = actor.GetOwnedProvinces().GetCount();
    facts.m_nRecipientProvinces = recipient.GetOwnedProvinces().GetCount();
    facts.m_bNeighbours = recipient.IsNeighbour(GetActor());
    facts.m_nDistance = recipient.GetDiplomaticDistance(GetActor()).GetTruncated();
    facts.m_bActorIsAI = actor.IsAI();
    facts.m_RecipientStability = recipient.GetStability();
    facts.m_ActorStability = actor.GetStability();
    return facts;
}

int32_t CVassalAction::Score(SVassalScoreFacts const& Facts)
{
    if (Facts.m_bWarOrDependency)
    {
        return 0;
    }
    // The score is not clamped. Example: skill 6 gives 30; 20 provinces against 8 gives d = 12 and
    // adds 3, making 33; being neighbours adds 20, making 53; distance 120 takes 3, leaving 50;
    // the recipient's 8 provinces take 8, leaving 42; recipient stability 1 takes 5, leaving 37;
    // actor stability 2 adds 10, making 47.
    int32_t s = 5 * Facts.m_nActorDiplomaticSkill;
    int32_t const d = Facts.m_nActorProvinces - Facts.m_nRecipientProvinces;
    // A recipient with more provinces than the actor always answers 0, whatever the other facts
    // are.
    if (d < 0)
    {
        return 0;
    }
    s += d / 4;
    s += Facts.m_bNeighbours ? 20 : -10;
    s -= Facts.m_nDistance / 40;
    s -= Facts.m_nRecipientProvinces;
    if (Facts.m_bActorIsAI)
    {
        s += 50;
    }
    s -= (Facts.m_RecipientStability * 5).GetTruncated();
    s += (Facts.m_ActorStability * 5).GetTruncated();
    return s;
}

int32_t CVassalAction::GetAIAcceptance() const
{
    // The facts are gathered from the current game, then scored by the static Score.
    return Score(GetScoreFacts());
}
