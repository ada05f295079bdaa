// The financial minister and its merchant plans.
#include "game/ai/aifinancial.h"

#include <cmath>

#include "game/ai/aiking.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/tradegoods.h"
#include "game/trade/trademanagement.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace financialminister
{
// Turns come every 2 to 4 days.
constexpr int32_t TURN_SPREAD = 3;
constexpr int32_t TURN_MIN = 2;
// Centres with at most this many free places are left to others while any other centre is worth a merchant.
constexpr int32_t CROWDED_PLACES = 1;
// Multiplies the worth of a centre with room before BoundedWeight turns it into a weight, so in
// the first pass of EvaluateList a worth of 3 enters as 15.
constexpr double FREE_CENTRE_FACTOR = 5.0;
// A research cost modifier below this keeps the merchants on the capital's continent.
constexpr float NEAR_TRADER_MODIFIER = 0.8f;
// Each free place raises the worth by a tenth: with 4 places left the worth is multiplied by 1.4,
// and with room below 0 the factor drops under 1.
constexpr double ROOM_BONUS = 0.1;
// Applied after the room factor when no place is left, so a full centre keeps a tenth of its worth
// rather than none.
constexpr double FULL_CENTRE_DIVISOR = 10.0;
// Halves the worth when the seat's owner is not of the own religion group; on another continent
// that worth is then set to 0.
constexpr double FOREIGN_FAITH_FACTOR = 0.5;
// A centre whose seat the country owns is worth 500 times as much, which nearly always lifts it to
// the 10000 cap.
constexpr double OWN_CENTRE_FACTOR = 500.0;

// The define truncated to whole merchants; minus a centre's total level it gives the free places
// used by EvaluateList and EvaluateMerchantTo.
int32_t MostMerchants()
{
    return CDefines::AccessInstance()->GetValue(CDefines::MAX_MERCHANTS).GetTruncated();
}

// Null without a map or for an id of 0 or less, so a country whose capital id is 0 has a null home
// continent, and any other null continent then compares equal to it.
CContinent const* ContinentOfProvince(int32_t id)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr && id > 0 ? pMap->GetProvinceContinent(id) : nullptr;
}

// False when either side lacks a religion or the own religion lacks a group, so two countries
// without groups never count as one faith group.
bool SameReligionGroup(CCountry const& own, CCountry const* pOther)
{
    CReligion const* const pOwn = own.GetReligion();
    CReligion const* const pTheirs = pOther != nullptr ? pOther->GetReligion() : nullptr;
    return pOwn != nullptr && pTheirs != nullptr && pOwn->GetGroup() != nullptr &&
           pOwn->GetGroup() == pTheirs->GetGroup();
}

// Only a whole merchant counts: 0.9 envoys are not enough.
bool HasMerchantToSend(CCountry const& country)
{
    return country.GetAmountOfEnvoys(ENVOY_MERCHANTS) >= CFixedPoint(1);
}
} // namespace financialminister

CAIFinancialMinister::CAIFinancialMinister(CAIKing& king)
    : CAIMinister(king)
{
}

// The first merchant plan is started before any turn; the first turn then comes after one day.
void CAIFinancialMinister::Start()
{
    CAIMinister::Start();
    StartMerchantPlan();
    Tick(1);
}

// The next turn is scheduled first, so the minister keeps getting turns even when it returns early
// below.
void CAIFinancialMinister::NotifyTick()
{
    Tick(aienvoydraw::Draw(financialminister::TURN_SPREAD) + financialminister::TURN_MIN);
    if (!IsStarted())
    {
        return;
    }
    // With no child plan a new one is started and the turn ends, so a fresh plan is first checked
    // on a later turn or when money reaches it.
    if (GetChildren().IsEmpty())
    {
        StartMerchantPlan();
        return;
    }
    // A plan that sends or gives up leaves the list at once.
    for (CAIAgent* pChild : CList<CAIAgent*>(GetChildren()))
    {
        CAIPlan* const pPlan = pChild->GetPlan();
        // Only merchant plans are asked to send; other children are left alone.
        if (pPlan != nullptr && pPlan->GetPlanType() == AI_PLAN_SEND_MERCHANT)
        {
            static_cast<CAISendMerchantPlan*>(pPlan)->CheckForExecute();
        }
    }
}

// The candidate list and its total weight are cleared before the base class finishes, so a
// finished minister holds no province pointers.
void CAIFinancialMinister::Finish()
{
    m_Candidates.clear();
    m_nTotalWeight = 0;
    CAIMinister::Finish();
}

// Whether the merchant arrived or not, a started minister starts the next plan, so merchants are
// sent one after another.
void CAIFinancialMinister::NotifyMerchantSent(int32_t /*id*/)
{
    if (IsStarted())
    {
        StartMerchantPlan();
    }
}

void CAIFinancialMinister::NotifyMerchantNotSent(int32_t /*id*/)
{
    if (IsStarted())
    {
        StartMerchantPlan();
    }
}

void CAIFinancialMinister::StartMerchantPlan()
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr)
    {
        return;
    }
    // Needs one whole merchant now or a positive merchant modifier that will bring one.
    if (!financialminister::HasMerchantToSend(*pCountry) &&
        pCountry->GetGlobalModifier().GetValue(MODIFIER_MERCHANTS) <= CFixedPoint(0))
    {
        return;
    }
    if (!pCountry->MayPlaceMerchants() || !pCountry->Exists())
    {
        return;
    }
    EvaluateList();
    // A total of 0 means no centre got a weight of at least 1, and nothing is drawn.
    if (m_nTotalWeight <= 0)
    {
        return;
    }
    // A number drawn below the total weight picks the candidate; Pick may give null, in which case
    // no plan is started.
    if (CProvince* const pChosen = aienvoydraw::Pick(m_Candidates, aienvoydraw::DrawBelow(m_nTotalWeight)))
    {
        SendMerchant(pChosen);
    }
}

// Rebuilds the candidates from scratch each call; the second pass runs only when the first finds
// nothing.
void CAIFinancialMinister::EvaluateList()
{
    m_Candidates.clear();
    m_nTotalWeight = 0;
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CList<CCenterOfTrade*> const& centres = pGame->AccessTrade().GetCenters();
    int32_t const most = financialminister::MostMerchants();
    for (CCenterOfTrade* pCentre : centres)
    {
        CProvince* const pLocation = pCentre != nullptr ? pCentre->GetLocation() : nullptr;
        // A centre is skipped when at most one place is free: with 5 merchants at most and a total
        // level of 4 it is skipped, with a level of 3 it is kept.
        if (pLocation == nullptr || most - pCentre->GetTotalLevel() <= financialminister::CROWDED_PLACES)
        {
            continue;
        }
        float const worth = EvaluateMerchantTo(pLocation);
        int32_t const weight = aienvoydraw::BoundedWeight(financialminister::FREE_CENTRE_FACTOR * worth);
        // Weights below 1 are dropped, which keeps out the -1 of a centre that is no destination.
        if (weight >= 1)
        {
            m_Candidates.push_back({ pLocation, weight });
            m_nTotalWeight += weight;
        }
    }
    if (!m_Candidates.empty())
    {
        return;
    }
    // The fallback pass also takes the crowded centres and uses the worth without the factor of
    // five.
    for (CCenterOfTrade* pCentre : centres)
    {
        CProvince* const pLocation = pCentre != nullptr ? pCentre->GetLocation() : nullptr;
        if (pLocation == nullptr)
        {
            continue;
        }
        int32_t const weight = aienvoydraw::BoundedWeight(EvaluateMerchantTo(pLocation));
        if (weight >= 1)
        {
            m_Candidates.push_back({ pLocation, weight });
            m_nTotalWeight += weight;
        }
    }
}

float CAIFinancialMinister::EvaluateMerchantTo(CProvince* pProvince)
{
    using namespace financialminister;
    CCountry const* const pOwn = CountryOfCurrentGame(GetCountry());
    CCenterOfTrade const* const pCentre = pProvince != nullptr ? pProvince->GetCenterOfTrade() : nullptr;
    // -1 for no country, no valid centre in the province, or a province the country may not send a
    // merchant to.
    if (pOwn == nullptr || pCentre == nullptr || !pCentre->IsValid() || !pOwn->IsPotentialMerchantDestination(pProvince))
    {
        return -1.0f;
    }
    CContinent const* const pHome = ContinentOfProvince(pOwn->GetCapital());
    CTechnologyGroup const* const pGroup = pOwn->GetTechnologyGroup();
    // A technology group whose modifier is below 0.8 keeps the merchants on the capital's
    // continent; a group without a modifier check is not restricted.
    if (pGroup != nullptr && pGroup->GetModifier().Get() < NEAR_TRADER_MODIFIER &&
        ContinentOfProvince(pProvince->GetID()) != pHome)
    {
        return -1.0f;
    }
    CProvince const* const pSeat = pCentre->GetLocation();
    SMerchantFacts facts;
    facts.m_fValue = pCentre->GetTotalValue().Get();
    // A centre with a total value of 0 is valued by its seat's goods price, or by 0 without goods.
    if (pCentre->GetTotalValue() == CFixedPoint(0))
    {
        CTradeGoods const* const pGoods = pSeat != nullptr ? pSeat->GetTradeGoods() : nullptr;
        facts.m_fValue = pGoods != nullptr ? pGoods->GetCurrentPrice().Get() : 0.0;
    }
    facts.m_fCost = pOwn->GetMerchantCost(pCentre).Get();
    facts.m_fChance = pOwn->GetPlacementChance(pCentre).Get();
    facts.m_nRoom = MostMerchants() - pCentre->GetTotalLevel();
    CCountry const* const pSeatOwner = pSeat != nullptr ? CountryOfCurrentGame(pSeat->GetOwner()) : nullptr;
    facts.m_bSameFaithGroup = SameReligionGroup(*pOwn, pSeatOwner);
    facts.m_nOwnLevel = pCentre->GetLevel(GetCountry());
    // A seat that cannot be found counts as lying on another continent.
    facts.m_bOtherContinent = pSeat == nullptr || ContinentOfProvince(pSeat->GetID()) != pHome;
    facts.m_bOwnSeat = pSeat != nullptr && pSeat->GetOwner() == GetCountry();
    return RateMerchantFacts(facts);
}

// Worked through: value 10, cost 2 gives 5; chance 60 gives 3; room 3 gives 3.9; same faith group
// with one own merchant there doubles it to 7.8.
float CAIFinancialMinister::RateMerchantFacts(SMerchantFacts const& facts)
{
    using namespace financialminister;
    double worth = facts.m_fValue;
    // A cost of 1 or less does not divide, so cheap merchants do not inflate the worth.
    if (facts.m_fCost > 1.0)
    {
        worth /= facts.m_fCost;
    }
    worth *= facts.m_fChance * 0.01;
    worth *= facts.m_nRoom * ROOM_BONUS + 1.0;
    if (facts.m_nRoom <= 0)
    {
        worth /= FULL_CENTRE_DIVISOR;
    }
    if (facts.m_bSameFaithGroup)
    {
        worth *= facts.m_nOwnLevel + 1;
    }
    else
    {
        worth *= FOREIGN_FAITH_FACTOR;
        if (facts.m_bOtherContinent)
        {
            worth = 0.0;
        }
    }
    if (facts.m_bOwnSeat)
    {
        worth *= OWN_CENTRE_FACTOR;
    }
    // A worth that is not a number (as from an infinite or odd input) is rated at the floor rather
    // than passed to the weight.
    if (std::isnan(worth))
    {
        return MIN_MERCHANT_WORTH;
    }
    if (worth > MAX_MERCHANT_WORTH)
    {
        return MAX_MERCHANT_WORTH;
    }
    // Clamps to 1 .. 10000, so a worth of 0 from a foreign continent still rates 1 here.
    return worth > MIN_MERCHANT_WORTH ? static_cast<float>(worth) : MIN_MERCHANT_WORTH;
}

void CAIFinancialMinister::SendMerchant(CProvince* pProvince)
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr || pProvince == nullptr)
    {
        return;
    }
    // The plan is owned by the agent tree once AddAgent has attached it; it is started only after
    // being attached.
    auto* const pPlan = new CAISendMerchantPlan(*pKing);
    pPlan->Create(*this, pProvince);
    AddAgent(*pPlan);
    pPlan->Start();
}

// ---------------------------------------------------------------------------------------------------------------------
// The merchant plan

CAISendMerchantPlan::CAISendMerchantPlan(CAIKing& king)
    : CAIPlan(king)
{
}

void CAISendMerchantPlan::Create(CAIAgent& parent, CProvince* pTarget)
{
    // The target is set before the base Create, so it is in place once the plan is attached to its
    // parent.
    m_pTarget = pTarget;
    CAIPlan::Create(parent);
}

void CAISendMerchantPlan::Start()
{
    CAIPlan::Start();
    SetValue(MERCHANT_PLAN_VALUE);
    if (CAIKing* const pKing = GetKing())
    {
        // The request goes to the king; a grant comes back through AddMoney, which tries to send.
        pKing->RequestMoney(*this, m_fRequestedAmount);
    }
}

CCenterOfTrade* CAISendMerchantPlan::GetCenter() const
{
    CCenterOfTrade* const pCentre = m_pTarget != nullptr ? m_pTarget->GetCenterOfTrade() : nullptr;
    // Null when the target has no centre or the centre is no longer valid; callers treat that as
    // the centre being gone.
    return pCentre != nullptr && pCentre->IsValid() ? pCentre : nullptr;
}

int32_t CAISendMerchantPlan::GetCost() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CCenterOfTrade const* const pCentre = GetCenter();
    if (pCountry == nullptr || pCentre == nullptr)
    {
        return 0;
    }
    return CostOf(pCountry->GetMerchantCost(pCentre));
}

// The plan waits while there is no whole merchant or the treasury is short of the cost; only a
// centre that is gone or closed to the country cancels it.
void CAISendMerchantPlan::CheckForExecute()
{
    if (!IsStarted())
    {
        return;
    }
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr || !financialminister::HasMerchantToSend(*pCountry))
    {
        return;
    }
    // The cost is checked against the country's treasury, not against the money granted to this
    // plan.
    if (CFixedPoint(GetCost()) > pCountry->GetTreasury())
    {
        return;
    }
    CCenterOfTrade const* const pCentre = GetCenter();
    if (pCentre == nullptr || !pCountry->CanPlaceMerchant(pCentre))
    {
        Cancel();
        return;
    }
    auto* const pCommand = new CSendMerchantCommand;
    pCommand->Set(GetCountry(), m_pTarget->GetID());
    // The command is posted before Finish ends the plan; the minister learns the result through
    // NotifyMerchantSent or NotifyMerchantNotSent.
    PostAICommand(pCommand);
    Finish();
}

void CAISendMerchantPlan::AddMoney(float amount)
{
    m_fMoney += amount;
    // Every grant, however small, is followed by an attempt to send.
    CheckForExecute();
}
