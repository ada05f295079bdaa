// The royal marriage action: proposing a marriage between two ruling houses, and breaking one.
#include "game/diplomacy/royalmarriageaction.h"

#include "engine/data/keywordids.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/treatyparties.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"

namespace
{
// Proposes a royal marriage between two countries' ruling houses, or breaks one, depending on the
// action's value flag. Execute passes the accept, decline and break handlers below to
// treatyparties::Execute. An accepted proposal adds a marriage record to the game's diplomacy, and
// breaking ends the record held in the recipient's status. Each handler adjusts relation and
// prestige and sends news. Validity only compares the flag with the current marriage state, while
// selectability adds the government, religion, subject, war and envoy rules. The computer's
// acceptance is a score built from facts read off the game state and clamped to 1..99.
constexpr diplomaticnews::SNewsKeys ROYAL_MARRIAGE_ACCEPTED_NEWS = {"ROYMARACCEPT", "ROYMARWEACCEPT", "ROYMARACCEPTOTHER"};
constexpr diplomaticnews::SNewsKeys ROYAL_MARRIAGE_DECLINED_NEWS = {"ROYMARREJECT", "ROYMARWEREJECT", "ROYMARREJECTOTHER"};
constexpr diplomaticnews::SNewsKeys BROKEN_NEWS = {"ROYMARWEBREAK", "ROYMAROTHERBREAKUS", "ROYMAROTHERBREAK"};

// A country without a government never allows a marriage.
bool AllowsRoyalMarriage(CCountry const& Country)
{
    return Country.GetGovernment() != nullptr && Country.GetGovernment()->AllowRoyalMarriage();
}

// A missing religion, or a first religion without a group, counts as not shared, so two groupless
// religions do not match.
bool ShareReligionGroup(CCountry const& First, CCountry const& Second)
{
    CReligion const* const pFirst = First.GetReligion();
    CReligion const* const pSecond = Second.GetReligion();
    return pFirst != nullptr && pSecond != nullptr && pFirst->GetGroup() != nullptr &&
           pFirst->GetGroup() == pSecond->GetGroup();
}

// Same rule as the religion check, applied to primary cultures. It only feeds the score and never
// decides whether the action can be selected.
bool ShareCultureGroup(CCountry const& First, CCountry const& Second)
{
    CCulture const* const pFirst = First.GetPrimaryCulture();
    CCulture const* const pSecond = Second.GetPrimaryCulture();
    return pFirst != nullptr && pSecond != nullptr && pFirst->GetGroup() != nullptr &&
           pFirst->GetGroup() == pSecond->GetGroup();
}

// The new marriage carries the action's date. Both countries refresh their knowledge last, so each
// sees a marriage record that already exists.
void RoyalMarriageAccept(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    auto pMarriage = std::make_unique<CRoyalMarriage>();
    pMarriage->Init(Action.GetActor(), Action.GetRecipient(), Action.GetDate());
    pGame->AccessDiplomacy().AddOwnedActive(std::move(pMarriage));
    // The actor gains 25 relation towards the recipient and ten thousandths of prestige.
    Parties.m_pActor->ChangeRelation(Action.GetRecipient(), CFixedPoint(25));
    Parties.m_pActor->AddPrestige(treatyparties::Thousandths(10));
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, ROYAL_MARRIAGE_ACCEPTED_NEWS);
    Parties.m_pActor->RefreshKnowledge();
    Parties.m_pRecipient->RefreshKnowledge();
}

// A refusal changes no treaty, so neither country refreshes its knowledge. The actor loses 10
// relation and fifty thousandths of prestige.
void RoyalMarriageDecline(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    Parties.m_pActor->ChangeRelation(Action.GetRecipient(), CFixedPoint(-10));
    Parties.m_pActor->AddPrestige(-treatyparties::Thousandths(50));
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, ROYAL_MARRIAGE_DECLINED_NEWS);
}

// Breaking costs the actor prestige, one stability and 30 relation. It ends the marriage stored in
// the recipient's status towards the actor.
void Break(CDiplomaticAction const& Action, treatyparties::SParties const& Parties)
{
    Parties.m_pActor->AddPrestige(-treatyparties::Thousandths(10));
    Parties.m_pActor->DecreaseStability(CFixedPoint(1));
    treatyparties::EndRelation(Parties.m_pTheirs->GetRoyalMarriage());
    Parties.m_pActor->ChangeRelation(Action.GetRecipient(), CFixedPoint(-30));
    diplomaticnews::Send(*Parties.m_pActor, *Parties.m_pRecipient, BROKEN_NEWS);
    Parties.m_pActor->RefreshKnowledge();
    Parties.m_pRecipient->RefreshKnowledge();
}
} // namespace

// Default is a proposal (flag true) with empty tags and a default date.
CRoyalMarriageAction::CRoyalMarriageAction()
    : CRoyalMarriageAction(CCountryTag(), CCountryTag(), CRZ5Date(), true)
{
}

// bValue true proposes a marriage and false breaks one. Either way the action is a REQUEST.
CRoyalMarriageAction::CRoyalMarriageAction(CCountryTag const& Actor, CCountryTag const& Recipient,
                                           CRZ5Date const& Date, bool bValue)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, bValue)
{
}

void CRoyalMarriageAction::Execute()
{
    treatyparties::Execute(*this, RoyalMarriageAccept, RoyalMarriageDecline, Break);
}

CString CRoyalMarriageAction::GetDescription() const
{
    CString text;
    // A diplomat description, when there is one, overrides everything else.
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    treatyparties::SParties const parties = treatyparties::Of(*this);
    // The blocking reasons are checked in a fixed order and the first match wins, e.g. a subject
    // actor at war reports SUBJECT, not MARWAR.
    if (parties.IsComplete())
    {
        if (parties.m_pActor->IsSubject())
        {
            return diplomaticnews::Text("SUBJECT");
        }
        if (parties.m_pRelation->HasWar())
        {
            return diplomaticnews::Text("MARWAR");
        }
        if (!AllowsRoyalMarriage(*parties.m_pRecipient))
        {
            return diplomaticnews::Text("THEY_CANT_GOV_RM");
        }
        if (!AllowsRoyalMarriage(*parties.m_pActor))
        {
            return diplomaticnews::Text("WE_CANT_GOV_RM");
        }
        if (parties.m_pRecipient->IsSubject())
        {
            CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
            CCountry const* const pLord = eventworld::CountryOfGame(*pGame, parties.m_pRecipient->GetOverlord());
            CText lordly = CCreateText(__FILE__, __LINE__)(CString("MAR_THEY_SUBJ"));
            // An overlord that cannot be found leaves the LORD slot empty instead of failing.
            lordly.Set(CString("LORD"), pLord != nullptr ? pLord->GetName() : CString());
            return lordly.GetString();
        }
    }
    // With no blocking reason, the flag picks the break or the proposal text.
    if (!GetValue())
    {
        return diplomaticnews::TextAboutCountry("BREAKRMDESCR", GetRecipientCountry());
    }
    return diplomaticnews::Text("RMDESCR");
}

CString CRoyalMarriageAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry(GetValue() ? "MARNEWDESC" : "BREAKMARNEWDESC", GetRecipientCountry());
}

bool CRoyalMarriageAction::IsValid() const
{
    treatyparties::SParties const parties = treatyparties::Of(*this);
    if (!parties.IsComplete())
    {
        return false;
    }
    // Proposing needs no existing marriage and breaking needs one. Any other combination is
    // invalid.
    return parties.m_pTheirs->HasRoyalMarriage() != GetValue();
}

bool CRoyalMarriageAction::IsSelecable() const
{
    if (!CDiplomaticAction::IsSelecable())
    {
        return false;
    }
    treatyparties::SParties const parties = treatyparties::Of(*this);
    if (!parties.IsComplete())
    {
        return false;
    }
    CCountry const& actor = *parties.m_pActor;
    CCountry const& recipient = *parties.m_pRecipient;
    // Both governments must allow marriage and both countries must share a religion group. Neither
    // may be a subject, there must be no diplomat already en route and no war, and the actor needs
    // at least one diplomat envoy.
    return AllowsRoyalMarriage(recipient) && AllowsRoyalMarriage(actor) && ShareReligionGroup(actor, recipient) &&
           !actor.HasDiplomatEnroute(GetRecipient()) && !actor.IsSubject() && !recipient.IsSubject() &&
           !parties.m_pRelation->HasWar() && actor.GetAmountOfEnvoys(ENVOY_DIPLOMATS) >= CFixedPoint(1);
}

int CRoyalMarriageAction::GetToken() const
{
    return KEYWORD_ROYAL_MARRIAGE;
}

std::unique_ptr<CDiplomaticAction> CRoyalMarriageAction::Clone() const
{
    return std::make_unique<CRoyalMarriageAction>(*this);
}

CString CRoyalMarriageAction::GetTag() const
{
    return CString(GetValue() ? "RM" : "BREAKRM");
}

SRoyalMarriageScoreFacts CRoyalMarriageAction::GetScoreFacts() const
{
    // If the parties are incomplete, the default-constructed facts are returned unchanged.
    SRoyalMarriageScoreFacts facts;
    treatyparties::SParties const parties = treatyparties::Of(*this);
    if (!parties.IsComplete())
    {
        return facts;
    }
    CCountry const& actor = *parties.m_pActor;
    CCountry const& recipient = *parties.m_pRecipient;
    CDiplomacyStatus const& theirs = *parties.m_pTheirs;
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();

    // The relation comes from the recipient's status, truncated to an integer.
    facts.m_nRelationValue = theirs.GetValue().GetTruncated();
    facts.m_bRecipientHasCasusBelli = theirs.HasCasusBelli();
    facts.m_nActorProvinces = actor.GetOwnedProvinces().GetCount();
    facts.m_nRecipientProvinces = recipient.GetOwnedProvinces().GetCount();
    facts.m_bActorAtWar = actor.IsAtWar();
    facts.m_bSameCultureGroup = ShareCultureGroup(actor, recipient);
    facts.m_bSameReligion = actor.GetReligion() != nullptr && actor.GetReligion() == recipient.GetReligion();
    facts.m_bNeighbours = recipient.IsNeighbour(GetActor());
    facts.m_nDistance = recipient.GetDiplomaticDistance(GetActor()).GetTruncated();
    facts.m_nActorMarriages = actor.GetNumOfRoyalMarriages();
    facts.m_nRecipientMarriages = recipient.GetNumOfRoyalMarriages();
    CEmpire const& empire = pGame->AccessEmpire();
    CProvince const* const pActorsCapital = eventworld::ProvinceOfGame(*pGame, actor.GetCapital());
    // True only when the recipient is emperor and the actor's capital is a member province. A
    // capital that cannot be found gives false.
    facts.m_bEmperorAskedByMember = empire.GetEmperor() == GetRecipient() && pActorsCapital != nullptr &&
                                    empire.IsMemberProvince(pActorsCapital);
    return facts;
}

int32_t CRoyalMarriageAction::Score(SRoyalMarriageScoreFacts const& Facts)
{
    // Worked example: relation 100 gives (100+200)/4 = 75. No casus belli makes it 85, a smaller
    // actor 95 and a shared culture group 115. A distance of 200 takes it to 95, and 2 plus 3
    // existing marriages leave 90.
    int32_t s = (Facts.m_nRelationValue + 200) / 4;
    if (!Facts.m_bRecipientHasCasusBelli)
    {
        s += 10;
    }
    if (Facts.m_nActorProvinces < Facts.m_nRecipientProvinces)
    {
        s += 10;
    }
    if (Facts.m_bActorAtWar)
    {
        s -= 5;
    }
    s += Facts.m_bSameCultureGroup ? 20 : -5;
    if (Facts.m_bSameReligion)
    {
        s += 5;
    }
    if (Facts.m_bNeighbours)
    {
        s += 5;
    }
    // Integer division drops the remainder, so distances below 10 cost nothing.
    s -= Facts.m_nDistance / 10;
    s -= Facts.m_nActorMarriages;
    s -= Facts.m_nRecipientMarriages;
    if (Facts.m_bEmperorAskedByMember)
    {
        s += 10;
    }
    // Clamped so a request is never certain either way: 0 or less becomes 1, and 100 or more
    // becomes 99.
    if (s <= 0)
    {
        return 1;
    }
    return s >= 100 ? 99 : s;
}

int32_t CRoyalMarriageAction::GetAIAcceptance() const
{
    // Deterministic, since nothing is drawn: equal facts always give the same chance.
    return Score(GetScoreFacts());
}
