// CRequestPeaceAction: the rules of a peace request, the computer opponent's answer and what an accepted peace does.
#include "game/diplomacy/requestpeaceaction.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/ai/aiforeign.h"
#include "game/ai/aiking.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/war/warsides.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{
// Terms priced above this are never accepted by a computer opponent.
constexpr int32_t MOST_ACCEPTABLE_SCORE = 100;
// A war score this close to 0 is no reason to make peace in a young war.
constexpr int32_t UNDECIDED_SCORE = 9;
// A war counts as young for this many months from its start; an undecided war is refused until it
// is older than this plus the drawn patience. A white peace also gains weariness only once the war
// is past this age.
constexpr int32_t YOUNG_WAR_MONTHS = 6;
// The recipient's patience with such a war: 0 to 3 months more, drawn.
constexpr int32_t PATIENCE_DRAWS = 4;
// An answer that accepts whatever the draw.
constexpr int32_t ALWAYS_ACCEPTED = 101;
// The relation change given to the taker toward a new vassal and toward each country it releases.
constexpr int32_t RELATION_AFTER_PEACE = 300;
// Infamy the taker gains on annexing the giver; the smaller figure below applies when the giver's
// capital is one of the taker's cores.
constexpr int32_t ANNEX_BADBOY = 5;
constexpr int32_t ANNEX_CORE_BADBOY = 2;
// The revolt check a declined better demand brings.
constexpr int32_t DECLINED_REVOLT_BONUS = 5;

// Sets the fixed-point's underlying integer directly, with no conversion from a whole number. The
// meaning of the argument therefore depends on the fixed type's scale; whole amounts elsewhere go
// through CFixedPoint(int) instead.
CFixedPoint RequestPeaceThousandths(int32_t thousandths)
{
    return CFixedPoint(fixed().SetUnderlyingValue(thousandths));
}

// Returns the text for a key as a plain string, with no values filled in.
CString RequestPeaceLocalised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// The country has an overlord (or senior partner).
bool HasOverlord(CCountry const& country)
{
    // An overlord (or senior partner) is present when the country's overlord tag is valid.
    return country.GetOverlord().IsValid();
}

// False when the capital is no province of the current game; otherwise true only once the tag has
// discovered it.
bool IsCapitalKnownTo(CCountry const& country, CCountryTag const& tag)
{
    CProvince const* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
    return pCapital != nullptr && pCapital->IsDiscovered(tag);
}

// The vassalage the owner leads over the target ends.
void EndVassalage(CDiplomacy& diplomacy, CCountry const& overlord, CCountryTag const& vassal)
{
    // Only a vassalage the overlord leads is destroyed. A union, or a vassalage in which the
    // overlord is the lesser side, stays.
    CDiplomacyStatus const* const pStatus = overlord.GetRelation(vassal);
    if (pStatus != nullptr && pStatus->IsLeadingVassal())
    {
        diplomacy.DestroyRelation(pStatus->GetDependency());
    }
}

// Whatever dependency binds the two ends: a pair holds one, and a new one
// would take the old one's place in their status while the old stayed
// active, saved and counted.
void EndDependencyBetween(CDiplomacy& diplomacy, CCountry const& first, CCountryTag const& second)
{
    // Unlike EndVassalage, this ends any dependency between the two, whichever side leads it and
    // whether it is a union or a vassalage.
    CDiplomacyStatus const* const pStatus = first.GetRelation(second);
    if (pStatus != nullptr && pStatus->GetDependency() != nullptr)
    {
        diplomacy.DestroyRelation(pStatus->GetDependency());
    }
}
} // namespace

// Starts as a REQUEST with empty tags, a default date and default terms.
CRequestPeaceAction::CRequestPeaceAction()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CRequestPeaceAction::CRequestPeaceAction(CCountryTag const& Actor, CCountryTag const& Recipient,
                                         CPeaceOffer const& Terms, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
    // Stored as given. Givers, takers and the better flag are recomputed later, in the copy
    // constructor and in Execute.
    m_Terms = Terms;
}

CRequestPeaceAction::CRequestPeaceAction(CRequestPeaceAction const& Other)
    : CDiplomaticAction(Other.GetActor(), Other.GetRecipient(), Other.GetDate(), Other.GetType(), true)
{
    // A copy works out givers, takers and the better flag from the war as it stands now, rather
    // than keeping those of the source.
    m_Terms = Other.m_Terms;
    m_Terms.SetGiversAndTakers(GetActor(), GetRecipient());
    m_Terms.DetermineBetter(GetActor(), GetRecipient());
}

CRequestPeaceAction::~CRequestPeaceAction() = default;

int CRequestPeaceAction::GetToken() const
{
    return KEYWORD_REQUESTPEACE;
}

std::unique_ptr<CDiplomaticAction> CRequestPeaceAction::Clone() const
{
    return std::make_unique<CRequestPeaceAction>(*this);
}

CWar* CRequestPeaceAction::GetWar() const
{
    // Null when the two are not at war with each other; every caller checks for that.
    return peace::WarBetween(GetActor(), GetRecipient());
}

bool CRequestPeaceAction::IsOverlordsWar() const
{
    CCountry const* const pRecipient = GetRecipientCountry();
    // Without an overlord, the recipient cannot be fighting as someone's lesser partner.
    if (pRecipient == nullptr || !HasOverlord(*pRecipient))
    {
        return false;
    }
    // The recipient is at this war only as its overlord's follower. Two nulls also compare equal,
    // so callers must test the war first.
    return peace::WarBetween(GetActor(), pRecipient->GetOverlord()) == GetWar();
}

bool CRequestPeaceAction::IsWarAllowingPeace() const
{
    CWar const* const pWar = GetWar();
    // A missing war, or one with an empty side, allows no peace.
    if (pWar == nullptr || pWar->GetAttackers().IsEmpty() || pWar->GetDefenders().IsEmpty())
    {
        return false;
    }
    // No separate peace between two who both follow a leader.
    bool const oneLeads =
        warsides::Leads(pWar->GetAttackers(), GetActor()) || warsides::Leads(pWar->GetDefenders(), GetActor()) ||
        warsides::Leads(pWar->GetAttackers(), GetRecipient()) || warsides::Leads(pWar->GetDefenders(), GetRecipient());
    // Even when one of them leads, a recipient drawn in by its overlord cannot settle the war
    // alone.
    return oneLeads && !IsOverlordsWar();
}

bool CRequestPeaceAction::IsValid() const
{
    if (!IsWarAllowingPeace())
    {
        return false;
    }
    // A decline carries nothing out; the request and the acceptance must name
    // terms that can be carried out now, whatever reached us over the wire.
    if (GetType() == DECLINED)
    {
        return true;
    }
    // Requests and acceptances must name terms that are eligible between actor and recipient as
    // things stand now.
    return m_Terms.AreTermsEligible(GetActor(), GetRecipient());
}

bool CRequestPeaceAction::IsSelecable() const
{
    CCountry const* const pActor = GetActorCountry();
    // Also requires that no diplomat of the actor is already travelling to the recipient.
    return CDiplomaticAction::IsSelecable() && IsValid() && pActor != nullptr &&
           !pActor->HasDiplomatEnroute(GetRecipient());
}

int32_t CRequestPeaceAction::GetAIAcceptance() const
{
    // The preview: it draws nothing and tells the foreign minister nothing.
    return ScoreForComputer(false);
}

int32_t CRequestPeaceAction::DecideAIAcceptance() const
{
    // The real answer: it draws the recipient's patience and records the offer with the foreign
    // minister.
    return ScoreForComputer(true);
}

CAIForeignMinister* CRequestPeaceAction::RecipientsForeignMinister() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pRecipient = GetRecipientCountry();
    // There is no minister on a machine other than the master, for a human-controlled recipient,
    // or for an AI without a king. In those cases the minister's override is skipped.
    if (pGame == nullptr || pRecipient == nullptr || !pGame->IsMasterMachine() ||
        !pGame->IsControllerAI(GetRecipient()) || pRecipient->GetAI() == nullptr ||
        pRecipient->GetAI()->GetKing() == nullptr)
    {
        return nullptr;
    }
    return pRecipient->GetAI()->GetKing()->GetForeignMinister();
}

int32_t CRequestPeaceAction::ScoreForComputer(bool answering) const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    CWar const* const pWar = GetWar();
    // Missing countries, an actor that no longer exists, or no war all score 0.
    if (pActor == nullptr || pRecipient == nullptr || !pActor->Exists() || pWar == nullptr)
    {
        return 0;
    }
    // A local copy lets this const method set givers and takers without touching m_Terms.
    CPeaceOffer terms(m_Terms);
    terms.SetGiversAndTakers(GetActor(), GetRecipient());
    if (IsOverlordsWar())
    {
        return 0;
    }
    int32_t const warScore = pWar->GetWarScore(GetRecipient(), GetActor());
    int32_t const capacity = pRecipient->CalcCapacityForWar();
    int32_t const thisMonth = CCurrentGameState::Today().GetTotalMonths();
    // Months since the war's last action and since its start, both taken as differences of total
    // months.
    int32_t const sinceLastAction = thisMonth - pWar->GetLastAction().GetTotalMonths();
    int32_t const sinceStart = thisMonth - pWar->GetStartDate().GetTotalMonths();
    int32_t const peaceScore = terms.GetPeaceScore();
    // Terms priced above 100 score 0 whatever the war looks like.
    if (peaceScore > MOST_ACCEPTABLE_SCORE)
    {
        return 0;
    }
    // Of the recipient's PATIENCE_DRAWS equally likely degrees of patience with an undecided young war, how many
    // let the terms through. The answer draws one; a preview weighs them all and draws nothing.
    int32_t patient = PATIENCE_DRAWS;
    // The undecided band is -9..9 inclusive.
    if (warScore >= -UNDECIDED_SCORE && warScore <= UNDECIDED_SCORE)
    {
        if (answering)
        {
            // The draw is the patience itself. With patience 2, the war is refused while it is
            // younger than 8 months.
            int32_t const patience = DrawComputerChoice(PATIENCE_DRAWS);
            if (sinceStart < patience + YOUNG_WAR_MONTHS)
            {
                return 0;
            }
        }
        else
        {
            // This counts the draws from 0..3 that would pass, which is sinceStart - 5 clamped to
            // 0..4. For a 7-month war, patience 0 (7 >= 6) and patience 1 (7 >= 7) pass, so the
            // result is 2.
            patient = std::clamp(sinceStart - YOUNG_WAR_MONTHS + 1, 0, PATIENCE_DRAWS);
            if (patient == 0)
            {
                return 0;
            }
        }
    }
    CFixedPoint acceptance;
    // White peace: weariness per month since the last action, plus 100 minus the recipient's
    // capacity for war. Example: a non-neighbour, a 10-month war, last action 3 months ago and
    // capacity 40 give 3 * 6 + 60 = 78.
    if (peaceScore == 0 && !terms.IsAnnex())
    {
        CFixedPoint const weariness = pRecipient->IsNeighbour(GetActor()) ? RequestPeaceThousandths(2500) : CFixedPoint(6);
        if (sinceStart > YOUNG_WAR_MONTHS)
        {
            acceptance += CFixedPoint(sinceLastAction) * weariness;
        }
        acceptance += CFixedPoint(100 - capacity);
    }
    else if (terms.IsDemanding())
    {
        // Demanding terms: the more that is asked and the greater the capacity, the lower the
        // score. Example: peaceScore 20, warScore 10 and capacity 30 give asked = 130 / 3, about
        // 43.3, so acceptance is about 26.7, truncated to 26.
        CFixedPoint const asked = (CFixedPoint(peaceScore + warScore) + CFixedPoint(100)) / CFixedPoint(3);
        acceptance = CFixedPoint(100) - asked - CFixedPoint(capacity);
        if (warScore > capacity && warScore > peaceScore)
        {
            // Bonus of 50 when the war score exceeds both the capacity and the price of the terms.
            acceptance += CFixedPoint(50);
        }
    }
    else
    {
        // Offering terms: the score starts at their price. It is quadrupled when the price reaches
        // a share of the value of the actor's provinces, averaged between the peace cost to their
        // owner and to the recipient.
        acceptance = CFixedPoint(peaceScore);
        CFixedPoint worth;
        for (int32_t id : pActor->GetOwnedProvinces())
        {
            if (CProvince const* const pProvince = ProvinceOfCurrentGame(id))
            {
                worth += (pProvince->GetPeaceCost(pProvince->GetOwner()) + pProvince->GetPeaceCost(GetRecipient())) /
                         CFixedPoint(2);
            }
        }
        if (peaceScore >= (worth * RequestPeaceThousandths(450)).GetTruncated())
        {
            acceptance *= CFixedPoint(4);
        }
        // A war score below the price adds double the gap. With peaceScore 30 and warScore 10, 20
        // becomes 40; a negative gap counts once.
        int32_t difference = peaceScore - warScore;
        if (difference > 0)
        {
            difference *= 2;
        }
        acceptance += CFixedPoint(difference);
        acceptance += CFixedPoint(100 - capacity) * RequestPeaceThousandths(500);
    }
    int32_t result = acceptance.GetTruncated();
    // The recipient's foreign minister hears of the offer and holds it against the terms it asked for itself.
    if (CAIForeignMinister* const pMinister = RecipientsForeignMinister())
    {
        if (answering)
        {
            // The offer is recorded before the desired level is read, and only when answering.
            pMinister->SetLastPeaceOffer(GetActor(), peaceScore);
        }
        int32_t const desired = pMinister->GetDesiredPeaceLevel(GetActor());
        // The override applies only to a non-white or annexing offer, and only when the minister
        // wants something. A demand below its wish, or an offer above it, passes outright.
        // Example: desired 40 and a demand priced 30 give 101.
        if ((peaceScore != 0 || terms.IsAnnex()) && desired != 0 &&
            (terms.IsDemanding() ? peaceScore < desired : peaceScore > desired))
        {
            result = ALWAYS_ACCEPTED;
        }
    }
    if (patient < PATIENCE_DRAWS)
    {
        // Only the preview of an undecided young war is scaled. Example: 101 with 2 passing draws
        // gives 100 * 2 / 4 = 50.
        result = std::clamp(result, 0, MOST_ACCEPTABLE_SCORE) * patient / PATIENCE_DRAWS;
    }
    return result;
}

CString CRequestPeaceAction::GetDescription() const
{
    CCountry const* const pActor = GetActorCountry();
    // Checks run in a fixed order, and the first that applies picks the text. A diplomat under way
    // is shown first, with the date it arrives.
    if (pActor != nullptr && pActor->HasDiplomatEnroute(GetRecipient()))
    {
        CText text = CCreateText(__FILE__, __LINE__)(CString("ENROUTE"));
        text.Set(CString("DATE"), pActor->GetDiplomatArrival(GetRecipient()).GetLongRZ5String());
        return text.GetString();
    }
    // Fewer than one diplomat available, or an unknown actor, gives NODIPLOMATS.
    if (pActor == nullptr || pActor->GetAmountOfEnvoys(ENVOY_DIPLOMATS) < CFixedPoint(1))
    {
        return RequestPeaceLocalised("NODIPLOMATS");
    }
    CWar const* const pWar = GetWar();
    // This repeats IsWarAllowingPeace's leader test, but a null war or an empty side skips it
    // here.
    if (pWar != nullptr && !pWar->GetAttackers().IsEmpty() && !pWar->GetDefenders().IsEmpty() &&
        !warsides::Leads(pWar->GetAttackers(), GetActor()) && !warsides::Leads(pWar->GetDefenders(), GetActor()) &&
        !warsides::Leads(pWar->GetAttackers(), GetRecipient()) &&
        !warsides::Leads(pWar->GetDefenders(), GetRecipient()))
    {
        return RequestPeaceLocalised("NO_SEPARATE_PEACE");
    }
    CCountry const* const pRecipient = GetRecipientCountry();
    if (pRecipient != nullptr && HasOverlord(*pRecipient) &&
        peace::WarBetween(GetActor(), pRecipient->GetOverlord()) == pWar)
    {
        return RequestPeaceLocalised("LESSER_CANT_PEACE");
    }
    return RequestPeaceLocalised("DECWARDESC");
}

void CRequestPeaceAction::Report(char const* weKey, char const* wereKey, char const* otherKey,
                                 CString const& terms) const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pActor = GetActorCountry();
    if (pGame == nullptr || pActor == nullptr)
    {
        return;
    }
    CCountryTag const& player = pGame->GetPlayer();
    // The actor's player hears weKey and the recipient's player wereKey. Any other player hears
    // otherKey only once they have discovered the actor's capital; otherwise no message is sent.
    char const* const key = player.IsValid() && player == GetActor()       ? weKey
                            : player.IsValid() && player == GetRecipient() ? wereKey
                            : player.IsValid() && IsCapitalKnownTo(*pActor, player) ? otherKey
                                                                                     : nullptr;
    if (key == nullptr)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountry const* const pPlayer = CountryOfCurrentGame(player);
    CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
    values.Append(CMessageValue(CString("ACTOR"), GetActor().GetName()));
    values.Append(CMessageValue(CString("RECIPIENT"), GetRecipient().GetName()));
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
    // The terms value is added only when a description was passed, which happens for acceptances.
    if (!terms.IsEmpty())
    {
        values.Append(CMessageValue(CString("TERMS"), terms));
    }
    // The player's own side is told at the other side's capital; a bystander at the recipient's.
    CCountryTag const& place = key == wereKey ? GetActor() : GetRecipient();
    CCountry const* const pPlace = CountryOfCurrentGame(place);
    CProvince* const pProvince = pPlace != nullptr ? ProvinceOfCurrentGame(pPlace->GetCapital()) : nullptr;
    handler.DoMessage(handler.MakeMessage(key, values, GetActor(), pProvince, GetRecipient()), &handler,
                      &CMessageHandler::ZoomToProvince);
}

void CRequestPeaceAction::Execute()
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    // The action does nothing unless both countries exist and each one's status toward the other
    // holds a war.
    if (pActor == nullptr || pRecipient == nullptr)
    {
        return;
    }
    CDiplomacyStatus const* const pForward = pActor->GetRelation(GetRecipient());
    CDiplomacyStatus const* const pBackward = pRecipient->GetRelation(GetActor());
    if (pForward == nullptr || pBackward == nullptr || !pForward->HasWar() || !pBackward->HasWar())
    {
        return;
    }
    // What the war says now counts, never a flag that came with the command.
    m_Terms.SetGiversAndTakers(GetActor(), GetRecipient());
    m_Terms.DetermineBetter(GetActor(), GetRecipient());
    switch (GetType())
    {
    // A REQUEST changes nothing on execution; only the answer acts.
    case DECLINED:
        ExecuteDeclined();
        break;
    case ACCEPTED:
        ExecuteAccepted();
        break;
    case REQUEST:
        break;
    }
}

void CRequestPeaceAction::ExecuteDeclined()
{
    // Every decline is reported. The penalty follows only when the declined terms were better for
    // the recipient.
    Report("PEACEREJECT", "PEACEWEREJECT", "PEACEREJECTOTHER", CString());
    if (!m_Terms.IsBetter())
    {
        return;
    }
    CCountry* const pRecipient = GetRecipientCountry();
    // The recipient is non-null here because Execute checked it.
    pRecipient->DecreaseStability(CFixedPoint(1));
    CRevoltManager::AccessInstance().DoRevoltCheck(pRecipient, DECLINED_REVOLT_BONUS);
}

void CRequestPeaceAction::ExecuteAccepted()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CDiplomacy& diplomacy = pGame->AccessDiplomacy();
    CRZ5Date const today = CCurrentGameState::Today();
    // In a demand the actor takes and the recipient gives; in an offer it is the other way round.
    CCountryTag const taker = m_Terms.IsDemanding() ? GetActor() : GetRecipient();
    CCountryTag const giver = m_Terms.IsDemanding() ? GetRecipient() : GetActor();
    // Execute has checked both countries, and taker and giver are the same two tags, so these
    // dereferences have a country.
    CCountry& takerCountry = *CountryOfCurrentGame(taker);
    CCountry& giverCountry = *CountryOfCurrentGame(giver);

    // 1.-3. Execute has worked out the givers and takers.
    Report("PEACEACCEPT", "PEACEWEACCEPT", "PEACEACCEPTOTHER", m_Terms.CreateDescription(taker, giver));

    // 4. Who makes peace with whom.
    CWar* const pWar = peace::WarBetween(taker, giver);
    bool const takerAttacks = pWar->GetAttackers().Find(taker).IsValid();
    CList<CCountryTag> const& takerSide = takerAttacks ? pWar->GetAttackers() : pWar->GetDefenders();
    CList<CCountryTag> const& giverSide = takerAttacks ? pWar->GetDefenders() : pWar->GetAttackers();
    bool const takerLeads = warsides::Leads(takerSide, taker);
    bool const giverLeads = warsides::Leads(giverSide, giver);
    // The taking and giving parties are the countries of each side that make peace along with
    // taker and giver. Full peace needs both of them to lead.
    CList<CCountryTag> const taking = warsides::PartyOf(takerSide, taker);
    CList<CCountryTag> const giving = warsides::PartyOf(giverSide, giver);
    bool const fullPeace = takerLeads && giverLeads;

    // 5. The giver pays first: the taker receives what left the giver's
    // treasury, so that a computer-run giver short of money makes none.
    CFixedPoint const paid = giverCountry.PayExpense(EXPENSE_PEACE, CFixedPoint(m_Terms.GetGold()));
    takerCountry.AddIncome(INCOME_PEACE, paid);

    // 6.
    if (m_Terms.GetForceReligiousConversion())
    {
        // The giver takes up the taker's religion and is marked as force-converted.
        giverCountry.SetReligion(takerCountry.GetReligion(), true);
        giverCountry.SetForceConverted();
    }

    // 7.
    if (m_Terms.GetBecomeVassal())
    {
        EndDependencyBetween(diplomacy, takerCountry, giver);
        auto pVassal = std::make_unique<CVassal>();
        pVassal->Init(taker, giver, today);
        // The taker is first and so is the overlord. Every other existing country then loses any
        // vassalage over the new vassal and any alliance with it.
        diplomacy.AddOwnedActive(std::move(pVassal));
        for (CCountry* pOther : pGame->GetCountries())
        {
            if (pOther == nullptr || !pOther->Exists() || pOther == &takerCountry || pOther == &giverCountry)
            {
                continue;
            }
            EndVassalage(diplomacy, *pOther, giver);
            CDiplomacyStatus const* const pStatus = pOther->GetRelation(giver);
            if (pStatus != nullptr && pStatus->HasAlliance())
            {
                diplomacy.DestroyRelation(pStatus->GetAlliance());
            }
        }
        takerCountry.ChangeRelation(giver, CFixedPoint(RELATION_AFTER_PEACE));
        GetActorCountry()->RefreshKnowledge();
        GetRecipientCountry()->RefreshKnowledge();
    }

    // 8.
    if (pWar->IsSuccessionWar())
    {
        CCountry* const pTarget = CountryOfCurrentGame(pWar->GetSuccessionTarget());
        // The union is made only when the terms ask for it and the succession target is a country.
        // Its valid monarch is kept as a previous one before the taker's monarch takes the throne.
        if (m_Terms.GetUnion() && pTarget != nullptr)
        {
            EndDependencyBetween(diplomacy, takerCountry, pWar->GetSuccessionTarget());
            auto pUnion = std::make_unique<CUnion>();
            pUnion->Init(taker, pWar->GetSuccessionTarget(), today);
            diplomacy.AddOwnedActive(std::move(pUnion));
            if (pTarget->GetCurrentMonarch() != nullptr && pTarget->GetCurrentMonarch()->IsValid())
            {
                pTarget->AddPreviousMonarch(pTarget->GetCurrentMonarch());
            }
            pTarget->SetCurrentMonarch(takerCountry.GetCurrentMonarch(), true);
            takerCountry.AddPrestige(RequestPeaceThousandths(400));
        }
        else if (!m_Terms.GetUnion() && fullPeace)
        {
            // Ending a succession war in full peace without the union costs the taker prestige.
            takerCountry.AddPrestige(RequestPeaceThousandths(-500));
        }
    }

    // 9.
    for (CProvince* pProvince : m_Terms.GetProvinces())
    {
        // Each province goes to the taker the terms name for it, and is skipped when that taker is
        // no country. Per province the giver loses 1 infamy and the receiver gains 1, so 3
        // provinces give the giver -3.
        CCountryTag const receiver = m_Terms.GetProvinceTaker(pProvince);
        CCountry* const pReceiver = CountryOfCurrentGame(receiver);
        if (pReceiver == nullptr)
        {
            continue;
        }
        pProvince->Conquer(receiver, today, true);
        giverCountry.AddBadboy(CFixedPoint(-1));
        pReceiver->AddBadboy(CFixedPoint(1));
        if (pProvince->IsCore(receiver))
        {
            pReceiver->AddPrestige(RequestPeaceThousandths(10));
        }
        if (!pProvince->IsDiscovered(receiver))
        {
            // A receiver that had not discovered its new province discovers it now.
            pProvince->Discover(receiver, today, false, false);
        }
    }

    // 10.
    for (CProvince* pProvince : m_Terms.GetCoreClaims())
    {
        // Each core claim is removed from the giver at a fixed prestige cost per claim.
        pProvince->RemoveAsCore(giver, true);
        giverCountry.AddPrestige(RequestPeaceThousandths(-10));
    }

    // 11. A vassal the giver no longer leads is passed over.
    for (CCountryTag const& vassal : m_Terms.GetVassalsToCancel())
    {
        CDiplomacyStatus const* const pStatus = giverCountry.GetRelation(vassal);
        if (pStatus != nullptr && pStatus->IsLeadingVassal())
        {
            diplomacy.DestroyRelation(pStatus->GetDependency());
            giverCountry.AddPrestige(RequestPeaceThousandths(-50));
        }
    }

    // 12. A country whose cores the giver no longer owns is passed over.
    for (CCountryTag const& released : m_Terms.GetCountriesToRelease())
    {
        CCountry* const pReleased = CountryOfCurrentGame(released);
        if (pReleased == nullptr)
        {
            continue;
        }
        CList<CProvince*> provinces;
        for (int32_t id : pReleased->GetCoreProvinces())
        {
            CProvince* const pProvince = ProvinceOfCurrentGame(id);
            if (pProvince != nullptr && pProvince->GetOwner() == giver)
            {
                provinces.Append(pProvince);
            }
        }
        // Only the released country's cores still owned by the giver are handed over. The actor's
        // prestige loss grows with their number.
        int32_t const count = provinces.GetCount();
        if (count == 0)
        {
            continue;
        }
        GetActorCountry()->AddPrestige(RequestPeaceThousandths(-20 * count));
        if (pReleased->GetReligion() != nullptr && !pReleased->GetReligion()->CanBeAnnexed())
        {
            // The giver loses infamy equal to the count only when the released country's religion
            // cannot be annexed.
            giverCountry.AddBadboy(CFixedPoint(-count));
        }
        CRevoltManager::AccessInstance().CreateCountry(released, provinces);
        auto pAlliance = std::make_unique<CAlliance>();
        // The new alliance is dated from the action's date, while the vassal and union above use
        // today.
        pAlliance->Init(taker, released, GetDate());
        diplomacy.AddOwnedActive(std::move(pAlliance));
        takerCountry.AddPrestige(RequestPeaceThousandths(50));
        takerCountry.ChangeRelation(released, CFixedPoint(RELATION_AFTER_PEACE));
        pReleased->SetForceConverted();
    }

    // 13.-14.
    CList<CCountryTag> changed(taking);
    for (CCountryTag const& tag : giving)
    {
        changed.Append(tag);
    }
    for (CCountryTag const& given : giving)
    {
        CCountry* const pGiving = CountryOfCurrentGame(given);
        if (pGiving == nullptr)
        {
            continue;
        }
        // A giving country that defends its religion loses that role.
        if (CReligion* const pReligion = pGiving->GetReligion();
            pReligion != nullptr && pReligion->GetDefender() == given)
        {
            pReligion->SetDefender(CCountryDataBase::AccessInstance()->GetTag("---"));
        }
        for (CCountryTag const& taken : taking)
        {
            CCountry* const pTaking = CountryOfCurrentGame(taken);
            if (pTaking == nullptr)
            {
                continue;
            }
            if (CDiplomacyStatus* const pStatus = pGiving->GetRelation(taken))
            {
                // Only the giving country's embargo toward the taking country is lifted. Occupied
                // provinces are handed back both ways.
                pStatus->SetEmbargoing(false);
            }
            pGiving->GiveBackOccupiedProvinces(taken);
            pTaking->GiveBackOccupiedProvinces(given);
        }
    }

    // 15.
    auto const leave = [pWar](CCountryTag const& tag, bool fromAttackers)
    {
        if (fromAttackers)
        {
            pWar->RemoveAttacker(tag, true);
        }
        else
        {
            pWar->RemoveDefender(tag, true);
        }
    };
    // If the giver leads, the whole taking party leaves the war; if the taker leads, the whole
    // giving party leaves. With full peace both happen. When the taker does not lead, an annexed
    // giver leaves alone.
    if (giverLeads)
    {
        for (CCountryTag const& tag : taking)
        {
            leave(tag, takerAttacks);
        }
    }
    if (takerLeads)
    {
        for (CCountryTag const& tag : giving)
        {
            leave(tag, !takerAttacks);
        }
    }
    else if (m_Terms.IsAnnex())
    {
        leave(giver, !takerAttacks);
    }

    // 16.
    if (m_Terms.IsAnnex())
    {
        // The giver's capital is read before Annex, which would otherwise have absorbed the giver.
        CProvince const* const pCapital = ProvinceOfCurrentGame(giverCountry.GetCapital());
        bool const capitalIsCore = pCapital != nullptr && pCapital->IsCore(taker);
        takerCountry.AddBadboy(CFixedPoint(capitalIsCore ? ANNEX_CORE_BADBOY : ANNEX_BADBOY));
        takerCountry.Annex(giver);
    }

    // 17.
    for (CCountryTag const& tag : changed)
    {
        // Runs after all removals, so each country sees its final war state.
        if (CCountry* const pCountry = CountryOfCurrentGame(tag))
        {
            pCountry->AtWarStatusChange();
        }
    }
}

void CRequestPeaceAction::WriteMembers(CWriter& Writer) const
{
    // Base members first, then the terms under KEYWORD_TERMS.
    CDiplomaticAction::WriteMembers(Writer);
    WriteMemberValue(Writer, KEYWORD_TERMS, m_Terms);
}

void CRequestPeaceAction::ReadMember(CReader& Reader, int nKey)
{
    // Terms are read here; every other key goes to the base action.
    if (nKey == KEYWORD_TERMS)
    {
        ReadMemberValue(Reader, m_Terms);
        return;
    }
    CDiplomaticAction::ReadMember(Reader, nKey);
}
