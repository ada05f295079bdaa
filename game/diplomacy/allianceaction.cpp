// The alliance action: proposing an alliance, and cancelling one.
#include "game/diplomacy/allianceaction.h"

#include "engine/data/keywordids.h"
#include "game/ai/aithreats.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/treatyparties.h"
#include "game/rules/religion.h"
#include "game/world/gamestate.h"

namespace
{
// Each triple is handed to diplomaticnews::Send: ACCEPTED_NEWS from Accept, DECLINED_NEWS from
// Decline and CANCELLED_NEWS from Cancel.
constexpr diplomaticnews::SNewsKeys ACCEPTED_NEWS = {"MILALLACCEPT", "MILALLWEACCEPT", "MILLALLINVACCEPTOTHER"};
constexpr diplomaticnews::SNewsKeys DECLINED_NEWS = {"MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER"};
constexpr diplomaticnews::SNewsKeys CANCELLED_NEWS = {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"};

// Some country of the database, taken in index order, borders both.
bool HaveCommonNeighbour(CCountry const& First, CCountry const& Second)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a running game no neighbour can be shared. Null entries in the country list are
    // skipped.
    if (pGame == nullptr)
    {
        return false;
    }
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        if (pCountry != nullptr && First.IsNeighbour(pCountry->GetCountryTag()) &&
            Second.IsNeighbour(pCountry->GetCountryTag()))
        {
            return true;
        }
    }
    return false;
}

void Accept(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // The diplomacy's active list takes ownership of the new alliance. The actor gains prestige
    // and +15 relation towards the recipient. Both countries refresh their knowledge only after
    // the alliance has been added.
    auto pAlliance = std::make_unique<CAlliance>();
    pAlliance->Init(Action.GetActor(), Action.GetRecipient(), Action.GetDate());
    pGame->AccessDiplomacy().AddOwnedActive(std::move(pAlliance));
    Parties.m_pActor->AddPrestige(treatyparties::Thousandths(10));
    Parties.m_pActor->ChangeRelation(Action.GetRecipient(), CFixedPoint(15));
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, ACCEPTED_NEWS);
    Parties.m_pActor->RefreshKnowledge();
    Parties.m_pRecipient->RefreshKnowledge();
}

void Decline(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    // A refusal costs only the actor's relation towards the recipient (−5); prestige is untouched.
    Parties.m_pActor->ChangeRelation(Action.GetRecipient(), CFixedPoint(-5));
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, DECLINED_NEWS);
}

void Cancel(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    // The alliance ends first. The recipient's relation towards the actor drops by 50 and the
    // actor's towards the recipient by 30, and the actor loses the same prestige that accepting
    // gave.
    treatyparties::EndRelation(Parties.m_pRelation->GetAlliance());
    Parties.m_pRecipient->ChangeRelation(Action.GetActor(), CFixedPoint(-50));
    Parties.m_pActor->AddPrestige(-treatyparties::Thousandths(10));
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, CANCELLED_NEWS);
    Parties.m_pActor->ChangeRelation(Action.GetRecipient(), CFixedPoint(-30));
    Parties.m_pActor->RefreshKnowledge();
    Parties.m_pRecipient->RefreshKnowledge();
}
} // namespace

CAllianceAction::CAllianceAction()
    : CAllianceAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CAllianceAction::CAllianceAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

void CAllianceAction::Execute()
{
    // treatyparties::Execute picks which of the three handlers runs.
    treatyparties::Execute(*this, Accept, Decline, Cancel);
}

CString CAllianceAction::GetDescription() const
{
    CString text;
    // A diplomat-related description takes priority. After that, war and the actor being a subject
    // explain a refusal, and only then does GetValue choose between offer and cancel text.
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    treatyparties::SParties const parties = treatyparties::Of(*this);
    if (parties.IsComplete() && parties.m_pRelation->HasWar())
    {
        return diplomaticnews::Text("WEWAR");
    }
    if (parties.IsComplete() && parties.m_pActor->IsSubject())
    {
        return diplomaticnews::Text("SUBJECT");
    }
    return diplomaticnews::Text(GetValue() ? "OFFERALLIANCEDESC" : "CANCELALLIANCEDESC");
}

CString CAllianceAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry(GetValue() ? "ALLIANCENEWDESC" : "BREAKALLIANCENEWDESC",
                                            GetRecipientCountry());
}

bool CAllianceAction::IsValid() const
{
    treatyparties::SParties const parties = treatyparties::Of(*this);
    if (!parties.IsComplete())
    {
        return false;
    }
    CDiplomacyStatus const& relation = *parties.m_pRelation;
    // GetValue is true for a proposal, which needs neither an alliance nor a war between the two.
    // A cancellation needs an existing alliance, no war between them, and neither country at war
    // with anyone.
    if (GetValue() && (relation.HasAlliance() || relation.HasWar()))
    {
        return false;
    }
    if (!GetValue() && (!relation.HasAlliance() || relation.HasWar() || parties.m_pActor->IsAtWar() ||
                        parties.m_pRecipient->IsAtWar()))
    {
        return false;
    }
    if (parties.m_pActor->IsSubject())
    {
        return false;
    }
    // A subject may never ally on its own account. A subject recipient is allowed only when the
    // actor is its overlord.
    if (parties.m_pRecipient->IsSubject())
    {
        return parties.m_pRecipient->GetOverlord() == GetActor();
    }
    return true;
}

bool CAllianceAction::IsSelecable() const
{
    if (!CDiplomaticAction::IsSelecable())
    {
        return false;
    }
    treatyparties::SParties const parties = treatyparties::Of(*this);
    // The player must have no diplomat already on the way to the recipient and at least one whole
    // diplomat envoy. The checks on the treaty itself come last, in IsValid.
    if (!parties.IsComplete() || parties.m_pActor->HasDiplomatEnroute(GetRecipient()) ||
        parties.m_pActor->GetAmountOfEnvoys(ENVOY_DIPLOMATS) < CFixedPoint(1))
    {
        return false;
    }
    // Cancelling the alliance of a personal union is not offered.
    if (!GetValue() && parties.m_pRelation->HasUnion())
    {
        return false;
    }
    return IsValid();
}

int CAllianceAction::GetToken() const
{
    return KEYWORD_ALLIANCEACTION;
}

std::unique_ptr<CDiplomaticAction> CAllianceAction::Clone() const
{
    return std::make_unique<CAllianceAction>(*this);
}

CString CAllianceAction::GetTag() const
{
    return CString(GetValue() ? "ALLIANCE" : "CANCELALIANCE");
}

SAllianceScoreFacts CAllianceAction::GetScoreFacts() const
{
    SAllianceScoreFacts facts;
    treatyparties::SParties const parties = treatyparties::Of(*this);
    // With incomplete parties the facts stay default-constructed.
    if (!parties.IsComplete())
    {
        return facts;
    }
    CCountry const& actor = *parties.m_pActor;
    CCountry const& recipient = *parties.m_pRecipient;
    CDiplomacyStatus const& theirs = *parties.m_pTheirs;
    // The relation is read from the recipient's side, since the recipient decides, and truncated
    // to a whole number. Same religion requires a religion that is not null.
    facts.m_nRelationValue = theirs.GetValue().GetTruncated();
    facts.m_bSameReligion = recipient.GetReligion() != nullptr && recipient.GetReligion() == actor.GetReligion();
    facts.m_bSameReligionGroup = recipient.GetReligion() != nullptr && actor.GetReligion() != nullptr &&
                                 recipient.GetReligion()->GetGroup() != nullptr &&
                                 recipient.GetReligion()->GetGroup() == actor.GetReligion()->GetGroup();
    facts.m_bNeighbours = recipient.IsNeighbour(GetActor());
    facts.m_bActorIsAI = actor.IsAI();
    facts.m_bCapitalsShareContinent = treatyparties::CapitalsShareContinent(recipient, actor);
    facts.m_bCommonNeighbour = HaveCommonNeighbour(recipient, actor);
    facts.m_bRoyalMarriage = theirs.HasRoyalMarriage();
    facts.m_bActorAtWar = actor.IsAtWar();
    facts.m_bSameGovernment = recipient.GetGovernment() != nullptr && recipient.GetGovernment() == actor.GetGovernment();
    facts.m_bRecipientIsActorsVassal = theirs.IsLesserInVassal();
    facts.m_bUnion = theirs.HasUnion();
    facts.m_bRecipientHasPermanentCasusBelli = theirs.HasPermanentCasusBelli();
    facts.m_nDistance = recipient.GetDiplomaticDistance(GetActor()).GetTruncated();
    facts.m_nRecipientAllies = recipient.GetNumOfAllies();
    facts.m_nActorAllies = actor.GetNumOfAllies();
    // Both computer-run: the threats their opponents both see (read where the opponents run, which answers by command).
    facts.m_nSharedThreats = aithreats::CountShared(recipient, actor);
    return facts;
}

int32_t CAllianceAction::Score(SAllianceScoreFacts const& Facts)
{
    int32_t const v = Facts.m_nRelationValue + 200;
    // A relation of −101 or lower gives v ≤ 99, which scores 0 outright.
    if (v <= 99)
    {
        return 0;
    }
    int32_t s = v / 12;
    if (Facts.m_bSameReligion)
    {
        s += 15;
    }
    else if (Facts.m_bSameReligionGroup)
    {
        s += 10;
    }
    else
    {
        s -= 10;
    }
    // Non-neighbours are treated in two ways. A computer-run actor whose capital is on a different
    // continent scores 0 at once. For any other actor the score is halved for separate continents
    // and then divided by 20 without a common neighbour, using integer division: 35 becomes 17,
    // then 0.
    if (!Facts.m_bNeighbours)
    {
        if (Facts.m_bActorIsAI)
        {
            if (!Facts.m_bCapitalsShareContinent)
            {
                return 0;
            }
        }
        else
        {
            if (!Facts.m_bCapitalsShareContinent)
            {
                s /= 2;
            }
            if (!Facts.m_bCommonNeighbour)
            {
                s /= 20;
            }
        }
    }
    if (Facts.m_bRoyalMarriage)
    {
        s += 10;
    }
    if (Facts.m_bActorAtWar)
    {
        s /= 2;
    }
    if (Facts.m_bSameGovernment)
    {
        s += 20;
    }
    if (Facts.m_bRecipientIsActorsVassal)
    {
        // A vassal or union relation adds 999, which outweighs every other term.
        s += 999;
    }
    if (Facts.m_bUnion)
    {
        s += 999;
    }
    if (Facts.m_bRecipientHasPermanentCasusBelli)
    {
        s -= 20;
    }
    // Nothing limits the score from below, so many allies or a great distance can make it
    // negative. Worked example: relation 40 gives v = 240 and s = 20; same religion adds 15 (35);
    // same government adds 20 (55); distance 50 takes off 5 (50); one ally on each side takes off
    // 40 (10).
    s -= Facts.m_nDistance / 10;
    s -= 20 * Facts.m_nRecipientAllies;
    s -= 20 * Facts.m_nActorAllies;
    s += 25 * Facts.m_nSharedThreats;
    return s;
}

int32_t CAllianceAction::GetAIAcceptance() const
{
    return Score(GetScoreFacts());
}
