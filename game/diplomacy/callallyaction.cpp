// The call to allies: when it may take effect, how a computer-run ally answers, and what accepting and declining do.
#include "game/diplomacy/callallyaction.h"

#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/ai/aithreats.h"
#include "game/commands/gamecommand.h"
#include "game/country/country.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Percent points the computer-run ally adds when it is called to defend.
constexpr int32_t DEFENSIVE_CALL_SCORE = 40;
// Months of alliance that make one point of the score.
constexpr int32_t MONTHS_PER_ALLIANCE_POINT = 24;
// Added when the enemy is a threat to the computer-run ally, and when it is one to the computer-run caller.
constexpr int32_t RECIPIENT_THREAT_SCORE = 100;
constexpr int32_t ACTOR_THREAT_SCORE = 20;

// Sets the underlying fixed-point value directly, with no whole-number scaling. The prestige
// amounts below are passed this way.
CFixedPoint CallAllyThousandths(int32_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}

// Fetches the localised string for key with no substitutions set.
CString Localised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// Joins the countries' names with ", ". An empty side gives an empty string, which makes
// PostAnswerNews leave out TARGETLIST.
CString Names(CList<CCountryTag> const& side)
{
    CString names;
    for (CCountryTag const& tag : side)
    {
        if (!names.IsEmpty())
        {
            names += ", ";
        }
        names += tag.GetName();
    }
    return names;
}

// Sums military power over the side, skipping tags with no country in the current game. An empty
// side gives a default-constructed value.
CFixedPoint MilitaryPowerOf(CList<CCountryTag> const& side)
{
    CFixedPoint power;
    for (CCountryTag const& tag : side)
    {
        if (CCountry const* const pCountry = CountryOfCurrentGame(tag))
        {
            power += pCountry->GetMilitaryPower();
        }
    }
    return power;
}

// Checks one direction only: owner's recorded status toward target.
bool IsAtWar(CCountryTag const& owner, CCountryTag const& target)
{
    CCountry const* const pOwner = CountryOfCurrentGame(owner);
    CDiplomacyStatus const* const pStatus = pOwner != nullptr ? pOwner->FindRelation(target) : nullptr;
    return pStatus != nullptr && pStatus->HasWar();
}

// The news of the answer for this machine's player, kept in the game's log.
void PostAnswerNews(CCountry const& actor, CCountry const& recipient, CCountryTag const& versus,
                    CString const& targets, char const* const (&types)[3])
{
    // Without a game there is no player to inform, so nothing is posted.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountryTag const& player = pGame->GetPlayer();
    char const* type = nullptr;
    // The player picks the message type. As actor, the player gets types[0] and the zoom goes to
    // the recipient's capital. As recipient, the player gets types[1] and the zoom goes to the
    // actor's capital. Any other player gets types[2] only with a nonzero ID and the actor's
    // capital discovered; otherwise no message is sent.
    int32_t province = actor.GetCapital();
    if (player == actor.GetCountryTag())
    {
        type = types[0];
        province = recipient.GetCapital();
    }
    else if (player == recipient.GetCountryTag())
    {
        type = types[1];
    }
    else
    {
        CProvince const* const pCapital = eventworld::ProvinceOfGame(*pGame, actor.GetCapital());
        if (pCapital != nullptr && player.GetID() != 0 && pCapital->IsDiscovered(player))
        {
            type = types[2];
        }
    }
    if (type != nullptr)
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CCountry const* const pPlayer = eventworld::CountryOfGame(*pGame, player);
        // Begins from the player's standard message values, or an empty list without a player
        // country, then appends the names used by the text.
        CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
        values.Append(CMessageValue(CString("ACTOR"), actor.GetName()));
        values.Append(CMessageValue(CString("RECIPIENT"), recipient.GetName()));
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_CHAN"))));
        values.Append(CMessageValue(CString("VERSUS"), versus.GetName()));
        if (!targets.IsEmpty())
        {
            values.Append(CMessageValue(CString("TARGETLIST"), targets));
        }
        handler.DoMessage(handler.MakeMessage(type, values, actor.GetCountryTag(),
                                              eventworld::ProvinceOfGame(*pGame, province), recipient.GetCountryTag()),
                          &handler, &CMessageHandler::ZoomToProvince);
    }
}

// Ends the alliance only if one exists. A vassal or union tie, or no tie, leaves this a no-op.
void BreakAlliance(CCountry const& country, CCountryTag const& other)
{
    CDiplomacyStatus const* const pStatus = country.FindRelation(other);
    if (pStatus != nullptr && pStatus->HasAlliance())
    {
        declarewar::EndRelation(pStatus->GetAlliance());
    }
}
} // namespace

CCallAllyAction::CCallAllyAction()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CCallAllyAction::CCallAllyAction(CCountryTag const& Actor, CCountryTag const& Recipient, CCountryTag const& Versus,
                                 CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
    , m_Versus(Versus)
{
}

CCallAllyAction::CCallAllyAction(CCallAllyAction const& Other)
    : CDiplomaticAction(Other)
    , m_Versus(Other.m_Versus)
{
}

int CCallAllyAction::GetToken() const
{
    return KEYWORD_CALLACTION;
}

CString CCallAllyAction::GetTag() const
{
    return CString("CALL");
}

std::unique_ptr<CDiplomaticAction> CCallAllyAction::Clone() const
{
    return std::make_unique<CCallAllyAction>(*this);
}

// The war comes from the actor's status toward the enemy. It is null when that status is missing
// or holds no war.
CWar* CCallAllyAction::GetWar() const
{
    CCountry const* const pActor = GetActorCountry();
    CDiplomacyStatus const* const pStatus = pActor != nullptr ? pActor->FindRelation(m_Versus) : nullptr;
    return pStatus != nullptr ? pStatus->GetWar() : nullptr;
}

bool CCallAllyAction::IsValid() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    CCountry const* const pEnemy = CountryOfCurrentGame(m_Versus);
    // Three different countries: nobody is called against itself or by itself.
    if (pActor == nullptr || pRecipient == nullptr || pEnemy == nullptr || GetActor() == GetRecipient() ||
        GetRecipient() == m_Versus || GetActor() == m_Versus)
    {
        return false;
    }
    // The actor must be allied with the recipient, or be the lesser side of a vassal tie, which is
    // a subject calling its overlord.
    CDiplomacyStatus const* const pTie = pActor->FindRelation(GetRecipient());
    if (pTie == nullptr || (!pTie->HasAlliance() && !pTie->IsLesserInVassal()))
    {
        return false;
    }
    // Uses the enemy's status toward the recipient. A recipient already at war with the enemy
    // cannot be called.
    if (IsAtWar(m_Versus, GetRecipient()))
    {
        return false;
    }
    CWar const* const pWar = GetWar();
    // A recipient already in this war, on either side, cannot be called again.
    if (pWar == nullptr || pWar->IsParticipant(GetRecipient()))
    {
        return false;
    }
    // The recipient would join against the whole enemy side: already at war
    // with any of it in another war, it could not fight on the actor's side.
    CList<CCountryTag> const& enemies = pWar->IsAttacker(GetActor()) ? pWar->GetDefenders() : pWar->GetAttackers();
    for (CCountryTag const& enemy : enemies)
    {
        // Rejects the call if the recipient is itself on the opposing side or is at war with any
        // member of it.
        if (enemy == GetRecipient() || IsAtWar(GetRecipient(), enemy))
        {
            return false;
        }
    }
    return true;
}

int32_t CCallAllyAction::GetAIAcceptance() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    CCountry const* const pEnemy = CountryOfCurrentGame(m_Versus);
    CDiplomacyStatus const* const pEnemyToActor = pEnemy != nullptr ? pEnemy->FindRelation(GetActor()) : nullptr;
    // Without a war recorded in the enemy's status toward the actor, the score is 0. Every later
    // step relies on that war existing.
    if (pActor == nullptr || pRecipient == nullptr || pEnemyToActor == nullptr || !pEnemyToActor->HasWar())
    {
        return 0;
    }
    // A human-run enemy with any badboy above zero makes the ally accept outright, as does any
    // vassal or union tie in either direction.
    if (!pEnemy->IsComputerRun() && pEnemy->GetBadboy() > CFixedPoint())
    {
        return 100;
    }
    CDiplomacyStatus const* const pTie = pActor->FindRelation(GetRecipient());
    if (pTie != nullptr &&
        (pTie->IsLeadingVassal() || pTie->IsLesserInVassal() || pTie->IsLeadingUnion() || pTie->IsLesserInUnion()))
    {
        return 100;
    }
    // The score starts as the enemy's truncated badboy minus the actor's.
    int32_t score = pEnemy->GetBadboy().GetTruncated() - pActor->GetBadboy().GetTruncated();
    CDiplomacyStatus const* const pTowardsActor = pRecipient->FindRelation(GetActor());
    CDiplomacyStatus const* const pTowardsEnemy = pRecipient->FindRelation(m_Versus);
    int32_t const towardsActor = pTowardsActor != nullptr ? pTowardsActor->GetValue().GetTruncated() : 0;
    int32_t const towardsEnemy = pTowardsEnemy != nullptr ? pTowardsEnemy->GetValue().GetTruncated() : 0;
    // Integer division by 8 of the recipient's relation gap. For example, 150 toward the actor and
    // -50 toward the enemy gives 200 / 8 = +25.
    score += (towardsActor - towardsEnemy) / 8;
    int32_t months = CCurrentGameState::Today().GetTotalMonths();
    if (pTowardsActor != nullptr && pTowardsActor->HasAlliance())
    {
        // With an alliance, this adds one point per 24 months since it began. For example, 60
        // months gives +2.
        months -= pTowardsActor->GetAlliance()->GetStartDate().GetTotalMonths();
    }
    score += months / MONTHS_PER_ALLIANCE_POINT;

    CWar const* const pWar = pEnemyToActor->GetWar();
    bool const actorAttacks = pWar->IsAttacker(GetActor());
    CList<CCountryTag> const& ownSide = actorAttacks ? pWar->GetAttackers() : pWar->GetDefenders();
    CList<CCountryTag> const& enemySide = actorAttacks ? pWar->GetDefenders() : pWar->GetAttackers();
    // Defending against an enemy that is not a super badboy adds DEFENSIVE_CALL_SCORE.
    if (!actorAttacks && !pEnemy->IsSuperBadboy())
    {
        score += DEFENSIVE_CALL_SCORE;
    }
    // The recipient's own power counts on the actor's side. Both sums are floored at 1, so the
    // division never divides by zero or below one.
    CFixedPoint ours = MilitaryPowerOf(ownSide) + pRecipient->GetMilitaryPower();
    CFixedPoint theirs = MilitaryPowerOf(enemySide);
    ours = ours < CFixedPoint(1) ? CFixedPoint(1) : ours;
    theirs = theirs < CFixedPoint(1) ? CFixedPoint(1) : theirs;
    // The opponents' threats (read where the opponents run, which answers by command).
    if (aithreats::Sees(*pRecipient, m_Versus))
    {
        score += RECIPIENT_THREAT_SCORE;
    }
    if (aithreats::Sees(*pActor, m_Versus))
    {
        score += ACTOR_THREAT_SCORE;
    }
    // The power term is 25 × (ours / theirs) − 25. Equal power gives 0, double gives +25, and half
    // gives -12.5 before truncation.
    return score + (ours / theirs * CFixedPoint(25) - CFixedPoint(25)).GetTruncated();
}

void CCallAllyAction::Execute()
{
    // Requests and any other type do nothing. Only the two answers act.
    if (GetType() == ACCEPTED)
    {
        ExecuteAccepted();
    }
    else if (GetType() == DECLINED)
    {
        ExecuteDeclined();
    }
}

void CCallAllyAction::ExecuteAccepted()
{
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CCountry* const pEnemy = CountryOfCurrentGame(m_Versus);
    CWar* const pWar = GetWar();
    if (pActor == nullptr || pRecipient == nullptr || pEnemy == nullptr || pWar == nullptr)
    {
        return;
    }
    CCountryTag const& actor = GetActor();
    CCountryTag const& recipient = GetRecipient();
    // The prestige, and the recipient's break with the enemy, happen before the join is attempted.
    // If the join fails, both are kept.
    pActor->AddPrestige(CallAllyThousandths(10));
    pRecipient->AddPrestige(CallAllyThousandths(5));
    BreakAlliance(*pRecipient, m_Versus);

    // Lead is allowed when the caller is weaker in both power and province count and is not a
    // subject, or when the recipient is its overlord. For example, a caller with power 10 and 4
    // provinces, against a recipient with power 20 and 8 provinces, counts as weaker.
    bool const stronger = pActor->GetMilitaryPower() < pRecipient->GetMilitaryPower() &&
                          pActor->GetOwnedProvinces().GetCount() < pRecipient->GetOwnedProvinces().GetCount();
    bool const mayTakeLead = (stronger && !pActor->IsSubject()) || pActor->GetOverlord() == recipient;
    // Clears military access in both directions between the recipient and the enemy before they
    // fight.
    for (CDiplomacyStatus* pStatus : { pRecipient->GetRelation(m_Versus), pEnemy->GetRelation(recipient) })
    {
        if (pStatus != nullptr)
        {
            pStatus->SetMilitaryAccess(false);
        }
    }
    bool const asAttacker = pWar->IsAttacker(actor);
    // The recipient joins the caller's side. If the war refuses it, the steps below are skipped.
    bool const joined = asAttacker ? pWar->AddAttacker(recipient, true, mayTakeLead)
                                   : pWar->AddDefender(recipient, true, mayTakeLead);
    if (!joined)
    {
        return;
    }
    // Loans are cancelled in both directions between the recipient and the enemy.
    pEnemy->CancelAllLoansFrom(recipient);
    pRecipient->CancelAllLoansFrom(m_Versus);
    if (asAttacker)
    {
        // An ally joining the attack pays as a declarer, but with a claim.
        pRecipient->AddCasusBelli(m_Versus);
        // The declaration exists only to compute the recipient's stability hit. The reasons text
        // is not used.
        CDeclareWarAction const declaration(recipient, m_Versus, false, CCurrentGameState::Today());
        CString reasons;
        declarewar::PayStabilityHit(*pRecipient, declaration.GetStabilityHit(reasons));
        declarewar::UseCasusBelli(*pRecipient, m_Versus);
    }
    // After the join, the enemy's relation toward the recipient falls by 100, and all three
    // countries refresh their war state.
    pEnemy->ChangeRelation(recipient, CFixedPoint(-100));
    pActor->AtWarStatusChange();
    pRecipient->AtWarStatusChange();
    pEnemy->AtWarStatusChange();
    char const* const types[3] = { "MILALLHONOUR", "WEMILALLHONOUR", "OTHERMILALLHONOUR" };
    // The target list is the side opposing the actor.
    PostAnswerNews(*pActor, *pRecipient, m_Versus, Names(asAttacker ? pWar->GetDefenders() : pWar->GetAttackers()),
                   types);
    // Allied areas are rebuilt last, after war membership and alliances have changed.
    CAlliedArea::RebuildAlliedAreas();
}

void CCallAllyAction::ExecuteDeclined()
{
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CCountry* const pEnemy = CountryOfCurrentGame(m_Versus);
    if (pActor == nullptr || pRecipient == nullptr || pEnemy == nullptr)
    {
        return;
    }
    // Declining costs the recipient's relation toward the actor 50 and raises the enemy's toward
    // the actor by 10. It also gives the actor a claim on the recipient and ends their alliance. A
    // vassal tie is left intact, because BreakAlliance only ends alliances.
    pRecipient->ChangeRelation(GetActor(), CFixedPoint(-50));
    pEnemy->ChangeRelation(GetActor(), CFixedPoint(10));
    pActor->AddCasusBelli(GetRecipient());
    BreakAlliance(*pActor, GetRecipient());
    CString targets;
    // When the war is gone, targets stays empty and the message omits TARGETLIST.
    if (CWar const* const pWar = GetWar())
    {
        targets = Names(pWar->IsAttacker(GetActor()) ? pWar->GetDefenders() : pWar->GetAttackers());
    }
    char const* const types[3] = { "MILALLDISHONOUR", "WEMILALLDISHONOUR", "OTHERMILALLDISHONOUR" };
    PostAnswerNews(*pActor, *pRecipient, m_Versus, targets, types);
}

CString CCallAllyAction::GetDescription() const
{
    CCountry const* const pActor = GetActorCountry();
    // A diplomat still en route takes precedence and shows its arrival date. Otherwise at least
    // one whole diplomat is needed for the call text.
    if (pActor != nullptr && pActor->HasDiplomatEnroute(GetRecipient()))
    {
        CText text = CCreateText(__FILE__, __LINE__)(CString("ENROUTE"));
        text.Set(CString("DATE"), pActor->GetDiplomatArrival(GetRecipient()).GetLongRZ5String());
        return text.GetString();
    }
    if (pActor != nullptr && pActor->GetAmountOfEnvoys(ENVOY_DIPLOMATS) >= CFixedPoint(1))
    {
        return Localised("CALLDESC");
    }
    return Localised("NODIPLOMATS");
}

CString CCallAllyAction::GetRequestDescription() const
{
    CText text = CCreateText(__FILE__, __LINE__)(CString("CALLNEWDESC"));
    text.Set(CString("COUNTRY"), GetRecipient().GetName());
    CString description = text.GetString();
    CWar const* const pWar = GetWar();
    // Only a call into an attacking war shows the recipient's stability-hit reasons from a
    // declaration against the enemy. Defensive calls show the bare text.
    if (pWar != nullptr && pWar->IsAttacker(GetActor()))
    {
        CDeclareWarAction const declaration(GetRecipient(), m_Versus, false, CCurrentGameState::Today());
        CString reasons;
        declaration.GetStabilityHit(reasons);
        if (!reasons.IsEmpty())
        {
            description += "\n";
            description += reasons;
        }
    }
    return description;
}

void CCallAllyAction::WriteMembers(CWriter& Writer) const
{
    // Writes the base keys first, then versus. ReadMember handles versus itself and passes every
    // other key to the base.
    CDiplomaticAction::WriteMembers(Writer);
    WriteMemberValue(Writer, KEYWORD_VERSUS, m_Versus);
}

void CCallAllyAction::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_VERSUS)
    {
        ReadMemberValue(Reader, m_Versus);
        return;
    }
    CDiplomaticAction::ReadMember(Reader, nKey);
}
