// CAIForeignMinister: its turn, the candidates at peace and at war, the spam penalty, war targets and their
// evaluation, and the countries whose access the own country needs.
#include "game/ai/aiforeign.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "engine/system/log.h"
#include "game/ai/aigarrison.h"
#include "game/ai/aiking.h"
#include "game/ai/airounding.h"
#include "game/commands/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/annexationaction.h"
#include "game/diplomacy/claimthroneaction.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/embargoaction.h"
#include "game/diplomacy/guaranteeaction.h"
#include "game/diplomacy/militaryaccessaction.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/royalmarriageaction.h"
#include "game/diplomacy/tradeagreementaction.h"
#include "game/diplomacy/vassalaction.h"
#include "game/diplomacy/warningaction.h"
#include "game/country/monarch.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The first turn comes in 1 to 3 days, the next ones every 10 to 24.
constexpr int32_t FOREIGN_FIRST_TURN_DAYS = 3;
// SetNextTick draws a number with this range and adds FOREIGN_LEAST_TURN_DAYS to it.
constexpr int32_t FOREIGN_TURN_DAYS_SPREAD = 15;
constexpr int32_t FOREIGN_LEAST_TURN_DAYS = 10;
// The spam penalty: 10 for each month of the 24 after the diplomat left.
constexpr int32_t FOREIGN_SPAM_MONTHS = 24;
// Multiplied by the months left of the 24, so 18 months left cost 180.
constexpr float FOREIGN_SPAM_PER_MONTH = 10.0f;
// Envoys are counted in whole diplomats.
constexpr int32_t FOREIGN_LEAST_DIPLOMATS = 1;
// Claiming the throne needs more than this many diplomats, so at least three whole ones.
constexpr int32_t FOREIGN_CLAIM_DIPLOMATS = 2;

// The peace candidates' scores and bounds.
constexpr float FOREIGN_MARRIAGE_SCORE = 100.0f;
// Each marriage the country already has lowers the score by 25: with two marriages the base is 50.
constexpr float FOREIGN_MARRIAGE_SCORE_PER_MARRIAGE = 25.0f;
constexpr float FOREIGN_ALLIANCE_SCORE = 200.0f;
// Each ally already held lowers the alliance score by 50: with three allies the base is 50.
constexpr float FOREIGN_ALLIANCE_SCORE_PER_ALLY = 50.0f;
// Added to the acceptance of a vassalisation, annexation, access or trade offer before its bound
// is tested.
constexpr float FOREIGN_ACCEPTANCE_BONUS = 10.0f;
// A vassalisation is proposed only when its acceptance plus the bonus minus the spam penalty
// exceeds 40.
constexpr float FOREIGN_LEAST_VASSAL_SCORE = 40.0f;
constexpr float FOREIGN_LEAST_TRADE_SCORE = 40.0f;
// The annexation value (acceptance plus bonus) is multiplied by 10 and 100 is added: an acceptance
// of 5 scores 250.
constexpr float FOREIGN_ANNEXATION_FACTOR = 10.0f;
constexpr float FOREIGN_ANNEXATION_BONUS = 100.0f;
// Added at peace only; at war a needed access is scored by its value alone.
constexpr float FOREIGN_ACCESS_BONUS = 500.0f;
constexpr float FOREIGN_LIFT_EMBARGO_SCORE = 100.0f;
constexpr float FOREIGN_GUARANTEE_SCORE = 25.0f;
// Added to the guarantee score when the guaranteed member is an elector.
constexpr float FOREIGN_ELECTOR_GUARANTEE_BONUS = 20.0f;
constexpr float FOREIGN_WARNING_SCORE = 55.0f;
// The war candidates' scores.
constexpr float FOREIGN_CANCEL_TRADE_SCORE = 999.0f;
constexpr float FOREIGN_EMBARGO_SCORE = 200.0f;
constexpr float FOREIGN_EMBARGO_SCORE_PER_EFFICIENCY = 100.0f;
// A new embargo is proposed only while the country has at most two, so up to three are held.
constexpr int32_t FOREIGN_MOST_EMBARGOES_BEFORE = 2;

// The war evaluation.
constexpr float FOREIGN_RULED_OUT = -1.0f;
// Above this own war exhaustion no war is considered.
constexpr float FOREIGN_MOST_WAR_EXHAUSTION = 0.1f;
// Below this stability no war is considered; between it and 0 only against a super badboy.
constexpr float FOREIGN_LEAST_STABILITY = -2.0f;
// A target controlling fewer than a quarter of its own provinces is left alone; integer division
// makes 10 owned provinces need 2 controlled.
constexpr int32_t FOREIGN_CONTROLLED_SHARE_DIVISOR = 4;
// When the own country is emperor and the target lies outside the empire, each of the target's
// enemies with its capital in the empire adds 50.
constexpr float FOREIGN_EMPIRE_ALLY_SCORE = 50.0f;
// Subtracted per point of relation: a relation of 100 removes 5 from the target's badboy term.
constexpr float FOREIGN_RELATION_WEIGHT = 0.05f;
constexpr float FOREIGN_CASUS_BELLI_SCORE = 10.0f;
constexpr float FOREIGN_PERMANENT_CASUS_BELLI_SCORE = 100.0f;
constexpr float FOREIGN_THREAT_SCORE = 100.0f;
constexpr float FOREIGN_ENEMY_SCORE = 10.0f;
// Being on the king's enemy list adds its score only when the own side has more than a quarter of
// the target side's power.
constexpr float FOREIGN_ENEMY_RATIO = 0.25f;
// Both countries need more than 15 provinces for the skill, ratio and super badboy terms of large
// countries.
constexpr int32_t FOREIGN_LARGE_COUNTRY_PROVINCES = 15;
constexpr float FOREIGN_SKILL_LEAD_SCORE = 200.0f;
constexpr float FOREIGN_RATIO_SCORE = 100.0f;
constexpr float FOREIGN_LARGE_SUPER_BADBOY_SCORE = 800.0f;
constexpr float FOREIGN_ALLIED_SCORE = -20.0f;
constexpr float FOREIGN_MARRIED_SCORE = -10.0f;
constexpr float FOREIGN_DEPENDANT_SCORE = -30.0f;
constexpr float FOREIGN_SUPER_BADBOY_SCORE = 100.0f;
constexpr float FOREIGN_WAR_EXHAUSTION_WEIGHT = 2.0f;
constexpr float FOREIGN_SAME_RELIGION_FACTOR = 0.5f;
constexpr float FOREIGN_OTHER_GROUP_FACTOR = 2.0f;
// A positive value becomes a draw below it plus a fifth of it, so 95 becomes 19 plus a draw below
// 95.
constexpr float FOREIGN_RANDOM_SHARE_DIVISOR = 5.0f;
// A target that is no neighbour loses 5 for each point its diplomatic distance exceeds 50.
constexpr float FOREIGN_NEAR_DISTANCE = 50.0f;
constexpr float FOREIGN_DISTANCE_WEIGHT = 5.0f;

// The neighbour's bonus by power ratio, and the ratio's own term: the first row the ratio is above.
struct SForeignRatioRow
{
    // The ratio must be strictly greater than this for the row to count.
    float m_fAbove;
    float m_fScore;
};
// Rows run from the highest threshold down and only the first row the ratio exceeds counts: a
// ratio of 4.5 adds 60, one of 3 or less adds nothing.
constexpr SForeignRatioRow FOREIGN_NEIGHBOUR_BONUS[] = { { 6.0f, 100.0f }, { 5.0f, 70.0f }, { 4.0f, 60.0f }, { 3.0f, 50.0f } };
// A ratio of 1.1 adds 5, one of 0.6 adds -5; a ratio of 0.5 or less matches no row and RateWar
// decides by its other rules.
constexpr SForeignRatioRow FOREIGN_RATIO_TERM[] = { { 2.0f, 40.0f }, { 1.5f, 25.0f }, { 1.25f, 10.0f },
                                     { 1.0f, 5.0f },  { 0.75f, 0.0f }, { 0.5f, -5.0f } };
// Taken instead of the ruled-out result when a neighbour matching no ratio row is already at war.
constexpr float FOREIGN_WEAK_NEIGHBOUR_AT_WAR_SCORE = -10.0f;

// A function-local generator used only when no game is running.
CAIRandom& ForeignSpareRandom()
{
    static CAIRandom s_Random;
    return s_Random;
}

// Null when the own country keeps no relation with the tag; every caller checks for that.
CDiplomacyStatus const* ForeignStatus(CCountry const& own, CCountryTag const& tag)
{
    return own.FindRelation(tag);
}

bool ForeignIsAtWarWith(CCountry const& own, CCountryTag const& tag)
{
    CDiplomacyStatus const* const pStatus = ForeignStatus(own, tag);
    return pStatus != nullptr && pStatus->HasWar();
}

CProvince const* ForeignCapitalOf(CCountry const& country)
{
    return ProvinceOfCurrentGame(country.GetCapital());
}

bool ForeignIsCapitalInEmpire(CEmpire const& empire, CCountry const& country)
{
    CProvince const* const pCapital = ForeignCapitalOf(country);
    return pCapital != nullptr && empire.IsMemberProvince(pCapital);
}

// An emperor ID of 0 means no emperor, and then no country counts as one.
bool ForeignIsEmperor(CEmpire const& empire, CCountry const& country)
{
    return empire.GetEmperor().GetID() != 0 && empire.GetEmperor().GetID() == country.GetCountryTag().GetID();
}

// 0 for a tag with no country in the game, so a vanished ally adds nothing to a side.
float ForeignPowerOf(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->GetMilitaryPower().Get() : 0.0f;
}

// The country's power, one added, and each of its allies'.
float ForeignSidePower(CCountry const& country)
{
    // The added one keeps the target side's power, the divisor of the ratio in RateWar, from being
    // 0 for a country and allies of no power.
    float power = country.GetMilitaryPower().Get() + 1.0f;
    for (CCountryTag const& ally : country.GetAllies())
    {
        power += ForeignPowerOf(ally);
    }
    return power;
}

int32_t ForeignMilitarySkillOf(CCountry const& country)
{
    CMonarch const* const pMonarch = country.GetCurrentMonarch();
    return pMonarch != nullptr ? pMonarch->GetMilitarySkill() : 0;
}

CReligionGroup const* ForeignReligionGroupOf(CReligion const* pReligion)
{
    return pReligion != nullptr ? pReligion->GetGroup() : nullptr;
}

bool ForeignIsListedTag(CCountryList const& list, CCountryTag const& tag)
{
    return list.Find(tag).IsValid();
}

bool ForeignIsListedTag(CList<CCountryTag> const& list, CCountryTag const& tag)
{
    return list.Find(tag).IsValid();
}

// The area's best port has a port.
bool ForeignHasPortProvince(COwnerArea const& area)
{
    // Asks the province found at the area's best port, so an area with no such province counts as
    // having no port.
    CProvince const* const pPort = ProvinceOfCurrentGame(area.GetBestPort());
    return pPort != nullptr && pPort->HasPort();
}

// A candidate the minister may offer: selectable now, and valid now (not every kind's selectability asks; a
// marriage of two houses already married would be refused when it arrives).
bool ForeignIsOffered(CDiplomaticAction const& action)
{
    // Both tests are needed before Propose; only the embargo lift and the guarantee are proposed
    // without them.
    return action.IsSelecable() && action.IsValid();
}
} // namespace

CAIForeignMinister::CAIForeignMinister(CAIKing& king)
    : CAIMinister(king)
{
    // The per-country tables are indexed by tag ID and hold one entry per country in the database,
    // none without a database.
    CCountryDataBase const* const pDataBase = CCountryDataBase::AccessInstance();
    size_t const count = pDataBase != nullptr && pDataBase->GetCount() > 0 ? static_cast<size_t>(pDataBase->GetCount())
                                                                            : 0;
    m_DesiredPeaceLevels.assign(count, 0);
    m_LastPeaceOffers.assign(count, 0);
}

CAIForeignMinister::~CAIForeignMinister() = default;

CString CAIForeignMinister::GetName() const
{
    return CString("Foreign minister");
}

int32_t CAIForeignMinister::DrawChoice(int32_t range)
{
    // The opponents' generator of the running game, never the C library's: a run without opponents' decisions
    // draws nothing the game reads.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return (pGame != nullptr ? pGame->AccessAIRandom() : ForeignSpareRandom()).Draw(range);
}

CCountry* CAIForeignMinister::OwnCountry() const
{
    return CountryOfCurrentGame(GetCountry());
}

// Subscribes to war and peace notifications for the minister's life; Cleanup drops them again.
void CAIForeignMinister::Start()
{
    CAIMinister::Start();
    Subscribe(AI_NOTIFY_WAR);
    Subscribe(AI_NOTIFY_PEACE);
    Tick(DrawChoice(FOREIGN_FIRST_TURN_DAYS) + 1);
}

// The pending candidate is released so no action outlives the minister.
void CAIForeignMinister::Cleanup()
{
    Unsubscribe(AI_NOTIFY_WAR);
    Unsubscribe(AI_NOTIFY_PEACE);
    ClearBestCandidate();
    CAIMinister::Cleanup();
}

void CAIForeignMinister::SetNextTick()
{
    Tick(DrawChoice(FOREIGN_TURN_DAYS_SPREAD) + FOREIGN_LEAST_TURN_DAYS);
}

// ---------------------------------------------------------------------------------------------------------------------
// The turn

void CAIForeignMinister::NotifyTick()
{
    // A target that vanished or is already at war is forgotten before the turn, so it cannot be
    // handed to the king again.
    ForgetSettledWarTarget();
    // The next turn is set before the early return, so turns go on while the country has no
    // diplomat.
    SetNextTick();
    ClearBestCandidate();
    CCountry* const pOwn = OwnCountry();
    if (pOwn == nullptr || pOwn->GetAmountOfEnvoys(ENVOY_DIPLOMATS) < CFixedPoint(FOREIGN_LEAST_DIPLOMATS))
    {
        return;
    }
    // The list is rebuilt every turn before the candidates, because both the peace and the war
    // proposals read it.
    m_AccessNeeded.RemoveAll();
    CheckAccessNeeded(&m_AccessNeeded);
    bool const atWar = pOwn->IsAtWar();
    if (atWar)
    {
        GetBestWarProposal();
    }
    else
    {
        GetBestPeaceProposal();
    }
    CAIKing* const pKing = GetKing();
    // The minister's war target is passed on only while the king prepares no other war.
    if (pKing != nullptr && pKing->GetWarTargets().IsEmpty() && m_WarTarget.IsValid())
    {
        pKing->PrepareWar(m_WarTarget, m_fWarTargetScore);
    }
    PostDecision(atWar);
    // The best candidate is discarded after posting, so none carries over to the next turn.
    ClearBestCandidate();
}

void CAIForeignMinister::ForgetSettledWarTarget()
{
    if (m_WarTarget.GetID() == 0)
    {
        return;
    }
    CCountry const* const pTarget = CountryOfCurrentGame(m_WarTarget);
    CCountry const* const pOwn = OwnCountry();
    if (pTarget == nullptr || !pTarget->Exists() || (pOwn != nullptr && ForeignIsAtWarWith(*pOwn, m_WarTarget)))
    {
        SetWarTarget(CCountryTag(), 0.0f);
    }
}

void CAIForeignMinister::SetWarTarget(CCountryTag const& tag, float score)
{
    m_WarTarget = tag;
    m_fWarTargetScore = score;
}

// Only a strictly higher score replaces the kept one; the first of equal scores stays, and after a
// clear a score of 0 or below is never kept, the rejected action being freed here.
void CAIForeignMinister::Propose(std::unique_ptr<CDiplomaticAction> pAction, float score)
{
    if (pAction != nullptr && score > m_fBestScore)
    {
        m_pBestCandidate = std::move(pAction);
        m_fBestScore = score;
    }
}

void CAIForeignMinister::ClearBestCandidate()
{
    m_pBestCandidate.reset();
    m_fBestScore = 0.0f;
}

// At peace, the first of the king's war targets that the garrison minister is ready for gets a
// declaration and the turn posts nothing else.
void CAIForeignMinister::PostDecision(bool atWar)
{
    CCountry const* const pOwn = OwnCountry();
    CAIKing* const pKing = GetKing();
    if (!atWar && pOwn != nullptr && pKing != nullptr && pKing->GetGarrisonMinister() != nullptr)
    {
        CRZ5Date const today = CCurrentGameState::Today();
        for (SCountryFloat const& target : CList<SCountryFloat>(pKing->GetWarTargets()))
        {
            if (!pKing->GetGarrisonMinister()->AreWeReadyForWarWith(target.m_Tag))
            {
                continue;
            }
            CDiplomacyStatus const* const pStatus = ForeignStatus(*pOwn, target.m_Tag);
            // The throne is claimed only through a royal marriage, when no casus belli exists and
            // more than two diplomats are at hand.
            bool const claim = pStatus != nullptr && pStatus->HasRoyalMarriage() && !pStatus->HasCasusBelli() &&
                               pOwn->GetAmountOfEnvoys(ENVOY_DIPLOMATS) > CFixedPoint(FOREIGN_CLAIM_DIPLOMATS);
            std::unique_ptr<CDiplomaticAction> const pDeclaration =
                claim ? std::unique_ptr<CDiplomaticAction>(
                            std::make_unique<CClaimThroneAction>(GetCountry(), target.m_Tag, today))
                      : std::make_unique<CDeclareWarAction>(GetCountry(), target.m_Tag, false, today);
            Log(__FILE__, __LINE__, GameAI.GetKey())
                << GetCountry().GetTagString() << (claim ? " claims the throne of " : " declares war on ")
                << target.m_Tag.GetTagString() << std::endl;
            PostAICommand(pDeclaration->CreateCommand().release());
            return;
        }
    }
    // The best proposal is posted only above the posting score; a lower best is dropped.
    if (m_pBestCandidate != nullptr && m_fBestScore > POSTING_SCORE)
    {
        Log(__FILE__, __LINE__, GameAI.GetKey())
            << GetCountry().GetTagString() << " proposes " << m_pBestCandidate->GetTag() << " to "
            << m_pBestCandidate->GetRecipient().GetTagString() << " (" << m_fBestScore << ")" << std::endl;
        PostAICommand(m_pBestCandidate->CreateCommand().release());
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Figures

float CAIForeignMinister::GetSpamPenalty(CCountryTag const& tag) const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pOwn = OwnCountry();
    if (pGame == nullptr || pOwn == nullptr || CountryOfCurrentGame(tag) == nullptr || pGame->IsControllerAI(tag))
    {
        return 0.0f;
    }
    CDiplomacyStatus const* const pStatus = ForeignStatus(*pOwn, tag);
    if (pStatus == nullptr)
    {
        return 0.0f;
    }
    // The status keeps the diplomat's arrival, a month after it was sent.
    int32_t const sentMonth = pStatus->GetGetlastEnroute().GetTotalMonths() - 1;
    // Worked through: an arrival in month 40 means sent in 39; in month 45 six months have passed,
    // 18 are left and the penalty is 180.
    int32_t const months = CCurrentGameState::Today().GetTotalMonths() - sentMonth;
    int32_t const left = FOREIGN_SPAM_MONTHS - months;
    return left < 0 ? 0.0f : FOREIGN_SPAM_PER_MONTH * static_cast<float>(left);
}

int32_t CAIForeignMinister::PercOccupied(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    if (pCountry == nullptr || !pCountry->Exists())
    {
        return 0;
    }
    int32_t occupied = 0;
    for (int32_t const id : pCountry->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        occupied += pProvince != nullptr && pProvince->GetController().GetID() != tag.GetID() ? 1 : 0;
    }
    // The occupied share in percent, rounded half to even: 1 of 8 provinces is 12.5 and gives 12,
    // 3 of 8 is 37.5 and gives 38.
    double const share = static_cast<double>(occupied) * 100.0 / pCountry->GetOwnedProvinces().GetCount();
    return airounding::RoundHalfEven(share);
}

int32_t CAIForeignMinister::GetDesiredPeaceLevel(CCountryTag const& tag) const
{
    auto const index = static_cast<size_t>(tag.GetID());
    // An ID outside the table reads 0, and SetDesiredPeaceLevel ignores it.
    return tag.GetID() >= 0 && index < m_DesiredPeaceLevels.size() ? m_DesiredPeaceLevels[index] : 0;
}

void CAIForeignMinister::SetDesiredPeaceLevel(CCountryTag const& tag, int32_t level)
{
    auto const index = static_cast<size_t>(tag.GetID());
    if (tag.GetID() >= 0 && index < m_DesiredPeaceLevels.size())
    {
        m_DesiredPeaceLevels[index] = level;
    }
}

int32_t CAIForeignMinister::GetLastPeaceOffer(CCountryTag const& tag) const
{
    auto const index = static_cast<size_t>(tag.GetID());
    // An ID outside the table reads 0, and SetLastPeaceOffer ignores it.
    return tag.GetID() >= 0 && index < m_LastPeaceOffers.size() ? m_LastPeaceOffers[index] : 0;
}

void CAIForeignMinister::SetLastPeaceOffer(CCountryTag const& tag, int32_t score)
{
    auto const index = static_cast<size_t>(tag.GetID());
    if (tag.GetID() >= 0 && index < m_LastPeaceOffers.size())
    {
        m_LastPeaceOffers[index] = score;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Candidates

bool CAIForeignMinister::IsCapitalKnown(CCountry const& target) const
{
    // The own country is never a candidate, nor is one whose capital the own country has not
    // discovered.
    CProvince const* const pCapital = ForeignCapitalOf(target);
    return target.GetCountryTag().GetID() != GetCountry().GetID() && pCapital != nullptr &&
           pCapital->IsDiscovered(GetCountry());
}

bool CAIForeignMinister::IsReachable(CCountry const& own, CCountry const& target) const
{
    // A diplomat already on the way to the target blocks any further offer to it.
    return target.Exists() && target.GetCountryTag().IsReal() && !own.HasDiplomatEnroute(target.GetCountryTag());
}

void CAIForeignMinister::GetBestPeaceProposal()
{
    CCountry const* const pOwn = OwnCountry();
    CCountryDataBase const* const pDataBase = CCountryDataBase::AccessInstance();
    if (pOwn == nullptr || pDataBase == nullptr)
    {
        return;
    }
    // Every country in the database is tried; the peace tables are reset for each known one, even
    // one an envoy is on the way to.
    for (int32_t id = 0; id < pDataBase->GetCount(); ++id)
    {
        CCountry const* const pTarget = CountryOfCurrentGame(pDataBase->IDToTag(id));
        if (pTarget == nullptr || !IsCapitalKnown(*pTarget))
        {
            continue;
        }
        SetDesiredPeaceLevel(pTarget->GetCountryTag(), 0);
        SetLastPeaceOffer(pTarget->GetCountryTag(), 0);
        if (IsReachable(*pOwn, *pTarget))
        {
            ProposeAtPeace(*pOwn, *pTarget);
        }
    }
    // A subject sends no warnings.
    if (!pOwn->IsSubject())
    {
        ProposeWarnings(*pOwn);
    }
}

void CAIForeignMinister::ProposeAtPeace(CCountry const& own, CCountry const& target)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CAIKing* const pKing = GetKing();
    CCountryTag const& ownTag = GetCountry();
    CCountryTag const tag = target.GetCountryTag();
    CRZ5Date const today = CCurrentGameState::Today();
    float const spam = GetSpamPenalty(tag);
    CDiplomacyStatus const* const pStatus = ForeignStatus(own, tag);

    // 1. A royal marriage.
    if (auto pMarriage = std::make_unique<CRoyalMarriageAction>(ownTag, tag, today, true); ForeignIsOffered(*pMarriage))
    {
        // Worked through: two marriages, a spam penalty of 30 and an acceptance of 20 give 100 -
        // 50 - 30 + 20 = 40.
        float const score = FOREIGN_MARRIAGE_SCORE -
                            FOREIGN_MARRIAGE_SCORE_PER_MARRIAGE * static_cast<float>(own.GetNumOfRoyalMarriages()) - spam +
                            static_cast<float>(pMarriage->GetAIAcceptance());
        Propose(std::move(pMarriage), score);
    }
    // 2. No treaty with a country the king prepares war against: the access through it is given up.
    if (pKing != nullptr && pKing->IsPreparingWarWith(tag))
    {
        if (pStatus != nullptr && pStatus->HasMilitaryAccess())
        {
            auto pGiveUp = std::make_unique<CMilitaryAccessAction>(ownTag, tag, today);
            pGiveUp->SetValue(false);
            if (ForeignIsOffered(*pGiveUp))
            {
                Propose(std::move(pGiveUp), GIVE_UP_ACCESS_SCORE);
            }
        }
    }
    else
    {
        // 3. An alliance.
        if (auto pAlliance = std::make_unique<CAllianceAction>(ownTag, tag, today); ForeignIsOffered(*pAlliance))
        {
            int32_t const acceptance = pAlliance->GetAIAcceptance();
            // An alliance with an acceptance of exactly 0 is not proposed.
            if (acceptance != 0)
            {
                float const score = FOREIGN_ALLIANCE_SCORE -
                                    FOREIGN_ALLIANCE_SCORE_PER_ALLY * static_cast<float>(own.GetNumOfAllies()) - spam +
                                    static_cast<float>(acceptance);
                Propose(std::move(pAlliance), score);
            }
        }
        // 4. Vassalisation of a house married into.
        if (pStatus != nullptr && pStatus->HasRoyalMarriage() && !own.IsSubject() && !target.IsSubject())
        {
            if (auto pVassal = std::make_unique<CVassalAction>(ownTag, tag, today); ForeignIsOffered(*pVassal))
            {
                float const score = static_cast<float>(pVassal->GetAIAcceptance()) + FOREIGN_ACCEPTANCE_BONUS - spam;
                if (score > FOREIGN_LEAST_VASSAL_SCORE)
                {
                    Propose(std::move(pVassal), score);
                }
            }
        }
        // 5. Annexation of a dependant.
        if (pStatus != nullptr && pStatus->HasDependency())
        {
            if (auto pAnnex = std::make_unique<CDemandAnnexationAction>(ownTag, tag, today); ForeignIsOffered(*pAnnex))
            {
                float const value = static_cast<float>(pAnnex->GetAIAcceptance()) + FOREIGN_ACCEPTANCE_BONUS;
                // Holds only for an acceptance above 0; no spam penalty is taken from the
                // annexation.
                if (value > FOREIGN_ACCEPTANCE_BONUS)
                {
                    Propose(std::move(pAnnex), value * FOREIGN_ANNEXATION_FACTOR + FOREIGN_ANNEXATION_BONUS);
                }
            }
        }
        // 6. Access where the own country needs it.
        if (ForeignIsListedTag(m_AccessNeeded, tag))
        {
            if (auto pAccess = std::make_unique<CMilitaryAccessAction>(ownTag, tag, today); ForeignIsOffered(*pAccess))
            {
                float const value = static_cast<float>(pAccess->GetAIAcceptance()) + FOREIGN_ACCEPTANCE_BONUS - spam;
                // The access must be worth more than 0 after the spam penalty; only then is the
                // large access bonus added.
                if (value > 0.0f)
                {
                    Propose(std::move(pAccess), value + FOREIGN_ACCESS_BONUS);
                }
            }
        }
        // 7. A first trade agreement.
        if (own.GetNumOfTradeAgreements() == 0)
        {
            if (auto pTrade = std::make_unique<CTradeAgreementAction>(ownTag, tag, today); ForeignIsOffered(*pTrade))
            {
                float const score = static_cast<float>(pTrade->GetAIAcceptance()) + FOREIGN_ACCEPTANCE_BONUS - spam;
                if (score > FOREIGN_LEAST_TRADE_SCORE)
                {
                    Propose(std::move(pTrade), score);
                }
            }
        }
        // 8. An embargo the other side does not answer in kind is lifted.
        CDiplomacyStatus const* const pTheirs = target.FindRelation(ownTag);
        // The embargo is lifted unless the target embargoes back; this offer skips the selectable
        // and valid test.
        if (pStatus != nullptr && pStatus->IsEmbargoing() && (pTheirs == nullptr || !pTheirs->IsEmbargoing()))
        {
            auto pLift = std::make_unique<CEmbargoAction>(ownTag, tag, today, false);
            pLift->SetValue(false);
            Propose(std::move(pLift), FOREIGN_LIFT_EMBARGO_SCORE);
        }
        // 9. The emperor guarantees the empire's members.
        if (pGame != nullptr && (pStatus == nullptr || !pStatus->IsGuaranting()) &&
            ForeignIsEmperor(pGame->AccessEmpire(), own) && ForeignIsCapitalInEmpire(pGame->AccessEmpire(), target))
        {
            float const score =
                FOREIGN_GUARANTEE_SCORE + (pGame->AccessEmpire().IsElector(tag) ? FOREIGN_ELECTOR_GUARANTEE_BONUS : 0.0f);
            Propose(std::make_unique<CGuaranteeAction>(ownTag, tag, today), score);
        }
    }
    // 10. The country as a war target.
    float const evaluation = ProposeWar(tag);
    // A negative evaluation ends the king's preparation and clears the minister's target if it is
    // the same country.
    if (evaluation < 0.0f && pKing != nullptr && pKing->IsPreparingWarWith(tag))
    {
        pKing->CancelPrepareWar(tag);
        if (m_WarTarget.GetID() == tag.GetID())
        {
            SetWarTarget(CCountryTag(), 0.0f);
        }
    }
}

void CAIForeignMinister::ProposeWarnings(CCountry const& own)
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    for (CCountryTag const& enemy : CList<CCountryTag>(pKing->GetEnemyList()))
    {
        CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
        CDiplomacyStatus const* const pStatus = ForeignStatus(own, enemy);
        // Skipped: the own overlord, countries with an unknown capital, tags that are not real,
        // and those already warned.
        if (pEnemy == nullptr || own.GetOverlord().GetID() == enemy.GetID() || !IsCapitalKnown(*pEnemy) ||
            !enemy.IsReal() || (pStatus != nullptr && pStatus->IsWarning()))
        {
            continue;
        }
        if (auto pWarning = std::make_unique<CSendWarningAction>(GetCountry(), enemy, today); ForeignIsOffered(*pWarning))
        {
            Propose(std::move(pWarning), FOREIGN_WARNING_SCORE);
        }
    }
}

// At war, no new war target is sought; countries at war with the own are weighed for peace,
// cancelling trade and embargo, the others only for access.
void CAIForeignMinister::GetBestWarProposal()
{
    CCountry const* const pOwn = OwnCountry();
    CCountryDataBase const* const pDataBase = CCountryDataBase::AccessInstance();
    if (pOwn == nullptr || pDataBase == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    for (int32_t id = 0; id < pDataBase->GetCount(); ++id)
    {
        CCountry const* const pTarget = CountryOfCurrentGame(pDataBase->IDToTag(id));
        if (pTarget == nullptr || !IsCapitalKnown(*pTarget) || !IsReachable(*pOwn, *pTarget))
        {
            continue;
        }
        CCountryTag const tag = pTarget->GetCountryTag();
        CDiplomacyStatus const* const pStatus = ForeignStatus(*pOwn, tag);
        if (pStatus != nullptr && pStatus->HasWar())
        {
            ConsiderPeace(tag);
            if (pStatus->HasTradeAgreement())
            {
                auto pCancel = std::make_unique<CTradeAgreementAction>(GetCountry(), tag, today);
                pCancel->SetValue(false);
                Propose(std::move(pCancel), FOREIGN_CANCEL_TRADE_SCORE);
            }
            // An embargo on a trade efficient enemy scores more: an efficiency of 0.5 gives 250.
            if (!pStatus->IsEmbargoing() && pOwn->GetNumOfTradeEmbargoes() <= FOREIGN_MOST_EMBARGOES_BEFORE)
            {
                float const score =
                    FOREIGN_EMBARGO_SCORE + FOREIGN_EMBARGO_SCORE_PER_EFFICIENCY * pTarget->GetTradeEfficiency().Get();
                Propose(std::make_unique<CEmbargoAction>(GetCountry(), tag, today, true), score);
            }
            continue;
        }
        // A country not at war with the own has no peace level or last offer.
        SetDesiredPeaceLevel(tag, 0);
        SetLastPeaceOffer(tag, 0);
        if (ForeignIsListedTag(m_AccessNeeded, tag))
        {
            if (auto pAccess = std::make_unique<CMilitaryAccessAction>(GetCountry(), tag, today); ForeignIsOffered(*pAccess))
            {
                float const value =
                    static_cast<float>(pAccess->GetAIAcceptance()) + FOREIGN_ACCEPTANCE_BONUS - GetSpamPenalty(tag);
                if (value > 0.0f)
                {
                    // At war the access is proposed at its value alone, without the peace bonus.
                    Propose(std::move(pAccess), value);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// War targets

float CAIForeignMinister::ProposeWar(CCountryTag const& tag)
{
    float const evaluation = EvaluateWar(tag);
    // The new evaluation must beat the kept target's score, so a target is replaced only by a
    // clearly better one.
    if (BeatsWarTarget(evaluation, m_fWarTargetScore))
    {
        SetWarTarget(tag, evaluation);
    }
    return evaluation;
}

bool CAIForeignMinister::BeatsWarTarget(float evaluation, float kept)
{
    // Both bounds are strict: an evaluation equal to the kept score plus the margin does not win.
    return evaluation > LEAST_WAR_TARGET_SCORE && evaluation > kept + WAR_TARGET_MARGIN;
}

float CAIForeignMinister::EvaluateWar(CCountryTag const& tag)
{
    SWarFacts const facts = GatherWarFacts(tag);
    // The draw comes from DrawChoice here, while RateWar takes any draw.
    return RateWar(facts, [](int32_t range) { return DrawChoice(range); });
}

SWarFacts CAIForeignMinister::GatherWarFacts(CCountryTag const& tag) const
{
    SWarFacts facts;
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pOwn = OwnCountry();
    CCountry const* const pTarget = CountryOfCurrentGame(tag);
    if (pGame == nullptr || pOwn == nullptr || pTarget == nullptr)
    {
        facts.m_bDeclarable = false;
        return facts;
    }
    CDiplomacyStatus const* const pStatus = ForeignStatus(*pOwn, tag);
    CRZ5Date const today = CCurrentGameState::Today();
    facts.m_fOwnWarExhaustion = pOwn->GetWarExhaustion().Get();
    facts.m_fOwnStability = pOwn->GetStability().Get();
    facts.m_bTargetSuperBadboy = pTarget->IsSuperBadboy();
    facts.m_bTruce = pStatus != nullptr && pStatus->HasTruce(today);
    facts.m_bNeighbour = pOwn->IsNeighbour(tag);
    facts.m_bBothHavePorts = pOwn->GetNumOfPorts() > 0 && pTarget->GetNumOfPorts() > 0;
    facts.m_nTargetOwned = pTarget->GetOwnedProvinces().GetCount();
    facts.m_nTargetControlled = pTarget->GetControlledProvinces().GetCount();
    // The refusals that need nothing more are tested before the declaration is made for its test.
    if (IsWarRuledOut(facts))
    {
        return facts;
    }
    // The costly declaration test runs only when the cheap refusals all passed; a second test then
    // applies its result.
    facts.m_bDeclarable = CDeclareWarAction(GetCountry(), tag, false, today).IsSelecable();
    if (IsWarRuledOut(facts))
    {
        return facts;
    }
    CEmpire const& empire = pGame->AccessEmpire();
    facts.m_bOwnIsEmperor = ForeignIsEmperor(empire, *pOwn);
    facts.m_bTargetCapitalInEmpire = ForeignIsCapitalInEmpire(empire, *pTarget);
    facts.m_bPermanentCasusBelli = pStatus != nullptr && pStatus->HasPermanentCasusBelli();
    for (CCountryTag const& fighter : pTarget->GetCurrentAtWarWith())
    {
        CCountry const* const pFighter = CountryOfCurrentGame(fighter);
        facts.m_nTargetsEnemiesInEmpire += pFighter != nullptr && ForeignIsCapitalInEmpire(empire, *pFighter) ? 1 : 0;
    }
    facts.m_bSameTechnologyGroup = pOwn->GetTechnologyGroup() == pTarget->GetTechnologyGroup();
    facts.m_fTargetBadboy = pTarget->GetBadboy().Get();
    facts.m_fRelation = pStatus != nullptr ? pStatus->GetValue().Get() : 0.0f;
    facts.m_bCasusBelli = pStatus != nullptr && pStatus->HasCasusBelli();
    facts.m_fOwnSidePower = ForeignSidePower(*pOwn);
    facts.m_fTargetSidePower = ForeignSidePower(*pTarget);
    if (pTarget->IsVassal())
    {
        // A vassal target counts its overlord's power on top of its own side.
        facts.m_fTargetSidePower += ForeignPowerOf(pTarget->GetOverlord());
    }
    facts.m_bTargetAtWar = pTarget->IsAtWar();
    // GetKing is not const, hence the cast in this const method.
    CAIKing* const pKing = const_cast<CAIForeignMinister*>(this)->GetKing();
    facts.m_bThreat = pKing != nullptr && ForeignIsListedTag(pKing->GetThreatList(), tag);
    facts.m_bEnemy = pKing != nullptr && ForeignIsListedTag(pKing->GetEnemyList(), tag);
    facts.m_nOwnOwned = pOwn->GetOwnedProvinces().GetCount();
    facts.m_nMilitarySkillLead = ForeignMilitarySkillOf(*pOwn) - ForeignMilitarySkillOf(*pTarget);
    facts.m_bAllied = pStatus != nullptr && pStatus->HasAlliance();
    facts.m_bRoyalMarriage = pStatus != nullptr && pStatus->HasRoyalMarriage();
    facts.m_bDependency = pStatus != nullptr && pStatus->HasDependency();
    facts.m_fTargetWarExhaustion = pTarget->GetWarExhaustion().Get();
    facts.m_bSameReligion = pOwn->GetReligion() == pTarget->GetReligion();
    facts.m_bOtherReligionGroup = ForeignReligionGroupOf(pOwn->GetReligion()) != ForeignReligionGroupOf(pTarget->GetReligion());
    facts.m_fDiplomaticDistance = pOwn->GetDiplomaticDistance(tag).Get();
    return facts;
}

bool CAIForeignMinister::IsWarRuledOut(SWarFacts const& facts)
{
    // Worked through: stability -1 allows war only against a super badboy, -3 allows none; a
    // target that is no neighbour needs ports on both sides.
    return facts.m_fOwnWarExhaustion > FOREIGN_MOST_WAR_EXHAUSTION || facts.m_fOwnStability < FOREIGN_LEAST_STABILITY ||
           (facts.m_fOwnStability < 0.0f && !facts.m_bTargetSuperBadboy) || facts.m_bTruce || !facts.m_bDeclarable ||
           (!facts.m_bNeighbour && !facts.m_bBothHavePorts) ||
           facts.m_nTargetControlled < facts.m_nTargetOwned / FOREIGN_CONTROLLED_SHARE_DIVISOR;
}

// Worked through: a neighbour with a ratio of 3.5 adds 50 and 40, a threat adds 100, badboy 5 less
// relation 100 adds 0; 190 halves to 95 for the same religion and becomes 19 plus a draw below 95.
float CAIForeignMinister::RateWar(SWarFacts const& facts, CDraw const& draw)
{
    if (IsWarRuledOut(facts))
    {
        return FOREIGN_RULED_OUT;
    }
    float score = 0.0f;
    // As emperor, a member target needs a permanent casus belli unless it is a super badboy; a
    // non-member starts at 50 per enemy of its inside the empire.
    if (!facts.m_bTargetSuperBadboy && facts.m_bOwnIsEmperor)
    {
        if (facts.m_bTargetCapitalInEmpire)
        {
            if (!facts.m_bPermanentCasusBelli)
            {
                return FOREIGN_RULED_OUT;
            }
        }
        else
        {
            score = FOREIGN_EMPIRE_ALLY_SCORE * static_cast<float>(facts.m_nTargetsEnemiesInEmpire);
        }
    }
    // The badboy, relation and power terms count only for a neighbour or a country of the same
    // technology group; others get just the flat terms below.
    if (facts.m_bNeighbour || facts.m_bSameTechnologyGroup)
    {
        score += facts.m_fTargetBadboy - FOREIGN_RELATION_WEIGHT * facts.m_fRelation;
        if (facts.m_bCasusBelli)
        {
            score += FOREIGN_CASUS_BELLI_SCORE;
        }
        float const ratio = facts.m_fOwnSidePower / facts.m_fTargetSidePower;
        if (facts.m_bNeighbour)
        {
            for (SForeignRatioRow const& row : FOREIGN_NEIGHBOUR_BONUS)
            {
                if (ratio > row.m_fAbove)
                {
                    score += row.m_fScore;
                    break;
                }
            }
        }
        bool termFound = false;
        for (SForeignRatioRow const& row : FOREIGN_RATIO_TERM)
        {
            if (ratio > row.m_fAbove)
            {
                score += row.m_fScore;
                termFound = true;
                break;
            }
        }
        // A ratio of 0.5 or less rules the war out, unless the target is a super badboy or is a
        // neighbour already at war.
        if (!termFound)
        {
            if (facts.m_bNeighbour && facts.m_bTargetAtWar)
            {
                score += FOREIGN_WEAK_NEIGHBOUR_AT_WAR_SCORE;
            }
            else if (!facts.m_bTargetSuperBadboy)
            {
                return FOREIGN_RULED_OUT;
            }
        }
        if (ratio > 1.0f)
        {
            score += facts.m_bPermanentCasusBelli ? FOREIGN_PERMANENT_CASUS_BELLI_SCORE : 0.0f;
            score += facts.m_bThreat ? FOREIGN_THREAT_SCORE : 0.0f;
        }
        if (ratio > FOREIGN_ENEMY_RATIO && facts.m_bEnemy)
        {
            score += FOREIGN_ENEMY_SCORE;
        }
        if (facts.m_nOwnOwned > FOREIGN_LARGE_COUNTRY_PROVINCES && facts.m_nTargetOwned > FOREIGN_LARGE_COUNTRY_PROVINCES)
        {
            if (ratio > 1.0f && facts.m_bCasusBelli)
            {
                if (facts.m_nMilitarySkillLead > 0)
                {
                    score += FOREIGN_SKILL_LEAD_SCORE * static_cast<float>(facts.m_nMilitarySkillLead);
                }
                score += FOREIGN_RATIO_SCORE * ratio;
            }
            if (facts.m_bTargetSuperBadboy)
            {
                score += FOREIGN_LARGE_SUPER_BADBOY_SCORE;
            }
        }
    }
    score += facts.m_bAllied ? FOREIGN_ALLIED_SCORE : 0.0f;
    score += facts.m_bRoyalMarriage ? FOREIGN_MARRIED_SCORE : 0.0f;
    score += facts.m_bDependency ? FOREIGN_DEPENDANT_SCORE : 0.0f;
    score += facts.m_bTargetSuperBadboy ? FOREIGN_SUPER_BADBOY_SCORE : 0.0f;
    float value = score + FOREIGN_WAR_EXHAUSTION_WEIGHT * facts.m_fTargetWarExhaustion;
    if (facts.m_bSameReligion)
    {
        value *= FOREIGN_SAME_RELIGION_FACTOR;
    }
    else if (facts.m_bOtherReligionGroup)
    {
        value *= FOREIGN_OTHER_GROUP_FACTOR;
    }
    // Only a positive value gets the random part; the range is at least 1, so a value of 0.4 draws
    // below 1.
    if (value > 0.0f)
    {
        int32_t const range = std::max(1, airounding::Truncate(value));
        value = static_cast<float>(draw(range)) + value / FOREIGN_RANDOM_SHARE_DIVISOR;
    }
    // The distance term is taken after the draw, so it can turn a positive value negative.
    if (!facts.m_bNeighbour && facts.m_fDiplomaticDistance >= FOREIGN_NEAR_DISTANCE)
    {
        value -= FOREIGN_DISTANCE_WEIGHT * (facts.m_fDiplomaticDistance - FOREIGN_NEAR_DISTANCE);
    }
    return value;
}

// ---------------------------------------------------------------------------------------------------------------------
// Access

void CAIForeignMinister::ListAccessAlong(CCountry const& own, COwnerArea* pFrom, COwnerArea* pTo,
                                         CCountryList& list) const
{
    if (pFrom == nullptr || pTo == nullptr)
    {
        return;
    }
    COwnerAreaList path;
    // The path is found with access costs for the own country; no path adds nothing.
    if (!COwnerArea::FindBestPath(pFrom, pTo, CMilAccessAreaCostCallback(GetCountry()), path))
    {
        return;
    }
    for (COwnerArea const* pArea : path)
    {
        CCountryTag const owner = pArea != nullptr ? pArea->GetOwner() : CCountryTag();
        // Invalid and own owners are skipped, and each owner is listed once.
        if (!owner.IsValid() || owner.GetID() == GetCountry().GetID() || ForeignIsListedTag(list, owner))
        {
            continue;
        }
        CDiplomacyStatus const* const pStatus = ForeignStatus(own, owner);
        // An owner with no relation counts as one whose access is lacking.
        if (pStatus == nullptr || !pStatus->HasMilitaryAccess())
        {
            list.Append(owner);
        }
    }
}

void CAIForeignMinister::CheckAccessNeeded(CCountryList* pList) const
{
    CCountry const* const pOwn = OwnCountry();
    // Nothing is listed before the owner areas are built.
    if (pList == nullptr || pOwn == nullptr || !COwnerArea::IsBuilt())
    {
        return;
    }
    // At war, paths run from each enemy's home area to each own area without a port, to find the
    // countries an army would cross.
    if (pOwn->IsAtWar())
    {
        for (CCountryTag const& enemy : CList<CCountryTag>(pOwn->GetCurrentAtWarWith()))
        {
            CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
            COwnerArea* const pEnemyHome = pEnemy != nullptr && pEnemy->Exists() ? pEnemy->GetHomeArea() : nullptr;
            if (pEnemyHome == nullptr)
            {
                continue;
            }
            for (COwnerArea* pArea : pOwn->GetOwnerAreaList())
            {
                if (pArea != nullptr && pArea != pEnemyHome && !ForeignHasPortProvince(*pArea))
                {
                    ListAccessAlong(*pOwn, pEnemyHome, pArea, *pList);
                }
            }
        }
    }
    // Only a country split into several areas looks for paths from its home area to the others
    // without a port.
    if (pOwn->GetOwnerAreaList().GetCount() > 1)
    {
        COwnerArea* const pHome = pOwn->GetHomeArea();
        for (COwnerArea* pArea : pOwn->GetOwnerAreaList())
        {
            if (pArea != nullptr && pArea != pHome && !ForeignHasPortProvince(*pArea))
            {
                ListAccessAlong(*pOwn, pHome, pArea, *pList);
            }
        }
    }
}
