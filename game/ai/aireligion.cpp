// CAIReligionMinister and CAISendMissionaryPlan: missionaries drawn by worth, bribed cardinals, tolerance and
// conversion, and the bounded weights and 64-bit draws they rest on.
#include "game/ai/aireligion.h"

#include <cmath>
#include <limits>

#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/ai/airounding.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/modifier.h"
#include "game/rules/modifierworth.h"
#include "game/rules/religion.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"

namespace
{
// The fixed-point value read through Get() as a float; every decimal this code reads from
// countries, provinces and cardinals goes through it.
float ReligionDecimal(CFixedPoint const& value)
{
    return static_cast<float>(value.Get());
}

bool HasYearlyMissionaries(CCountry const& country)
{
    // True only when the country's global missionaries modifier is above 0; a value of 0 or below
    // counts as none.
    return country.GetGlobalModifier().GetValue(MODIFIER_MISSIONARIES) > CFixedPoint(0);
}

CAIRandom* ReligionRandom()
{
    // Null when no game is running; callers then draw nothing, so NotifyTick waits TURN_MIN_DAYS
    // and StartMissionaryPlan starts no missionary.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? &pGame->AccessAIRandom() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Weights, draws and choices

float aireligion::MissionaryWorth(float baseTax, float chance, float cost)
{
    float const gain = baseTax * chance;
    float const cap = static_cast<float>(MAX_MISSIONARY_WEIGHT);
    // The negated test also catches a NaN cost: any gain above 0 then takes the cap, and no gain
    // gives 1, the lowest worth still counted as a candidate.
    if (!(cost > 0.0f))
    {
        return gain > 0.0f ? cap : 1.0f;
    }
    // Example: base tax 10, chance 0.5, cost 50 gives 5 / 50 + 1 = 1.1, a weight of 1; a province
    // with no gain sits at exactly 1.
    float const worth = gain / cost + 1.0f;
    // A NaN gain, or infinite gain over infinite cost, ends here at 0, which MissionaryWeight
    // turns into no candidate.
    if (std::isnan(worth))
    {
        return 0.0f;
    }
    return worth > cap ? cap : worth;
}

bool aireligion::MayStartMissionary(float missionaries, float yearlyMissionaries)
{
    // Example: 0.2 missionaries with no yearly ones gives false; 0.25 or more, or any yearly
    // missionaries, gives true.
    return !(missionaries < MIN_MISSIONARIES) || yearlyMissionaries > 0.0f;
}

int64_t aireligion::MissionaryWeight(float worth)
{
    // The -1 that EvaluateMissionaryTo gives a non-destination lands here and becomes 0, so
    // EvaluateList leaves that province out.
    if (std::isnan(worth) || worth < 1.0f)
    {
        return 0;
    }
    // The cap is tested before the cast, so a worth larger than any int64 is never converted.
    if (worth >= static_cast<float>(MAX_MISSIONARY_WEIGHT))
    {
        return MAX_MISSIONARY_WEIGHT;
    }
    // Truncation toward zero: a worth of 1.9 weighs 1 and 2.0 weighs 2.
    return static_cast<int64_t>(std::trunc(worth));
}

int64_t aireligion::DrawBelow(CAIRandom& random, int64_t range)
{
    // No draw is taken here, so the generator's sequence is left as it was.
    if (range <= 0)
    {
        return 0;
    }
    // A range that fits the generator's own bounded draw uses exactly one value, as
    // CAIRandom::Draw would.
    if (range <= CAIRandom::MAX_VALUE)
    {
        return random.Draw(static_cast<int32_t>(range));
    }
    // Two 31-bit draws make 62 bits, far more than any total of capped weights needs.
    uint64_t const high = static_cast<uint64_t>(random.Next());
    uint64_t const low = static_cast<uint64_t>(random.Next());
    // high is shifted above low's 31 bits before they are joined; the modulo brings the 62-bit
    // value into 0 .. range - 1.
    return static_cast<int64_t>(((high << 31) | low) % static_cast<uint64_t>(range));
}

int32_t aireligion::DrawWeighted(CAIRandom& random, std::vector<int64_t> const& weights)
{
    // Only positive weights count; int64 holds the sum because MissionaryWeight caps each weight
    // at MAX_MISSIONARY_WEIGHT.
    int64_t total = 0;
    for (int64_t const weight : weights)
    {
        if (weight > 0)
        {
            total += weight;
        }
    }
    // An empty list, or one with no positive weight, gives -1 and consumes no draw.
    if (total <= 0)
    {
        return -1;
    }
    // Example: weights {3, 0, 2} total 5; a draw of 4 leaves 1 after the first, skips the 0 and
    // falls below 0 at index 2; a draw of 2 stops at index 0.
    int64_t rest = DrawBelow(random, total);
    for (size_t index = 0; index < weights.size(); ++index)
    {
        if (weights[index] <= 0)
        {
            continue;
        }
        rest -= weights[index];
        if (rest < 0)
        {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

bool aireligion::IsBribable(SCardinalOffer const& offer)
{
    // A cardinal the country already controls is never bribable, whatever his chance.
    return !offer.m_bOurs && offer.m_nChance >= MIN_BRIBE_CHANCE;
}

float aireligion::CardinalMoneyNeed(bool papal, std::vector<SCardinalOffer> const& offers)
{
    if (!papal)
    {
        return 0.0f;
    }
    // Example: offers at price 40 with chance 50 and price 90 with chance 20 give 41, because only
    // the first reaches MIN_BRIBE_CHANCE; no bribable offer gives 1.
    float dearest = 0.0f;
    for (SCardinalOffer const& offer : offers)
    {
        if (IsBribable(offer) && offer.m_fPrice > dearest)
        {
            dearest = offer.m_fPrice;
        }
    }
    return dearest + 1.0f;
}

float aireligion::CardinalScore(SCardinalOffer const& offer, float money, bool yearlyMissionaries)
{
    // A score of 0 is never chosen, since ChooseCardinal takes only scores above 0.
    if (!offer.m_bAtHome && !yearlyMissionaries)
    {
        return 0.0f;
    }
    // A price equal to the purse, or a NaN price, also counts as unaffordable.
    if (!(offer.m_fPrice < money))
    {
        return UNAFFORDABLE_CARDINAL;
    }
    float const factor = offer.m_bAtHome ? HOME_CARDINAL_FACTOR : 1.0f;
    // Tested after affordability, so even a free cardinal needs a purse above 0.
    if (offer.m_fPrice <= 0.0f)
    {
        return std::numeric_limits<float>::max();
    }
    // Example: at home with chance 60 and price 30 scores 2 × 60 / 30 = 4; away, with yearly
    // missionaries, chance 60 and price 20 scores 3.
    return factor * static_cast<float>(offer.m_nChance) / offer.m_fPrice;
}

int32_t aireligion::ChooseCardinal(std::vector<SCardinalOffer> const& offers, float money, bool yearlyMissionaries)
{
    // Starting at 0 drops the zero and negative scores; the strict comparison keeps the first of
    // equal scores.
    float best = 0.0f;
    int32_t chosen = -1;
    for (size_t index = 0; index < offers.size(); ++index)
    {
        if (!IsBribable(offers[index]))
        {
            continue;
        }
        float const score = CardinalScore(offers[index], money, yearlyMissionaries);
        if (score > best)
        {
            best = score;
            chosen = static_cast<int32_t>(index);
        }
    }
    return chosen;
}

int32_t aireligion::ChooseConversion(bool religiousGovernment, float currentQuality,
                                     std::vector<SConversionOption> const& options)
{
    if (religiousGovernment)
    {
        // ChangeReligion returns before this for a religious government and always passes false.
        return -1;
    }
    // A quality of 0 or less is never chosen, and disabled options carry quality 0 from
    // ChangeReligion.
    float best = 0.0f;
    int32_t chosen = -1;
    for (size_t index = 0; index < options.size(); ++index)
    {
        if (options[index].m_bEnabled && options[index].m_fQuality > best)
        {
            best = options[index].m_fQuality;
            chosen = static_cast<int32_t>(index);
        }
    }
    if (chosen < 0)
    {
        return -1;
    }
    SConversionOption const& option = options[static_cast<size_t>(chosen)];
    // Only the best option is tested for permission, so a lower allowed option is not taken in its
    // place. Example: present quality 10 needs more than 11; 11.5 is taken and 10.9 is not.
    return option.m_bAllowed && option.m_fQuality > CONVERSION_MARGIN * currentQuality ? chosen : -1;
}

CArray<CFixedPoint> aireligion::WantedTolerance(CCountry const& country)
{
    CArray<CFixedPoint> wanted;
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    if (pReligions == nullptr)
    {
        // Without the database the list is empty, and SetTolerance then finds nothing that
        // differs.
        return wanted;
    }
    int32_t const count = pReligions->GetNumberOfReligions();
    for (int32_t index = 0; index < count; ++index)
    {
        bool const held = country.GetNumOfReligionProvinces(index) > 0;
        // Example: three religions with provinces held only of index 1 give {-5, 5, -5}.
        wanted.push_back(CFixedPoint(held ? TOLERANCE_HELD : TOLERANCE_OTHER));
    }
    return wanted;
}

float aireligion::ReligionQuality(CCountry const& country, CReligion const& religion)
{
    SReligionWorthFacts facts;
    facts.m_nFollowingProvinces = country.GetNumOfReligionProvinces(religion.GetIndex());
    facts.m_nOwnedProvinces = country.GetOwnedProvinces().GetCount();
    facts.m_nControlledCardinals = country.GetNumOfCardinals();
    CProvince const* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
    // The capital follows only when its province exists and holds this very religion object.
    facts.m_bCapitalFollows = pCapital != nullptr && pCapital->GetReligion() == &religion;
    return ReligionDecimal(religion.GetQualityFor(GatherModifierCountryFacts(country.GetCountryTag()), facts));
}

// ---------------------------------------------------------------------------------------------------------------------
// The missionary plan

CAISendMissionaryPlan::CAISendMissionaryPlan(CAIKing& king)
    : CAIPlan(king)
{
}

void CAISendMissionaryPlan::Create(CAIAgent& parent, CProvince& target)
{
    // The target is set before the base Create, so it is in place from the start.
    m_pTarget = &target;
    CAIPlan::Create(parent);
}

int32_t CAISendMissionaryPlan::GetCost() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr)
    {
        // Without the country the cost is 1.
        return 1;
    }
    int32_t const truncated = airounding::Truncate(ReligionDecimal(pCountry->GetMissionaryCost(m_pTarget)));
    // The +1 makes the asked amount exceed the real cost, e.g. 37.6 becomes 38; at the int32
    // maximum the +1 is left off.
    return truncated < std::numeric_limits<int32_t>::max() ? truncated + 1 : truncated;
}

void CAISendMissionaryPlan::Start()
{
    CAIPlan::Start();
    // The cost is fixed once here; CheckForExecute raises it only when the country's cost grows.
    m_fCost = static_cast<float>(GetCost());
    if (CAIKing* const pKing = GetKing())
    {
        pKing->RequestMoney(*this, m_fCost);
    }
}

void CAISendMissionaryPlan::AddMoney(float amount)
{
    m_fMoney += amount;
    // Every payment rechecks at once, so the payment that completes the cost can send the
    // missionary straight away.
    CheckForExecute();
}

bool CAISendMissionaryPlan::HasMoneyRequest() const
{
    return GetRequest(AI_RESOURCE_MONEY) != nullptr;
}

void CAISendMissionaryPlan::CheckForExecute()
{
    if (!IsStarted())
    {
        return;
    }
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CAIKing* const pKing = GetKing();
    if (pCountry == nullptr || pKing == nullptr || m_pTarget == nullptr)
    {
        // Losing the country, the king or the target ends the plan.
        Cancel();
        return;
    }
    // While more than the margin is missing the plan waits on its request, and gives up once no
    // request is pending.
    if (m_fCost - m_fMoney > MONEY_COMPLETE_MARGIN)
    {
        if (!HasMoneyRequest())
        {
            Cancel();
        }
        return;
    }
    // With fewer than one missionary available, the money is kept and the plan waits for the next
    // check.
    if (pCountry->GetAmountOfEnvoys(ENVOY_MISSIONARIES) < CFixedPoint(1))
    {
        return;
    }
    int32_t const now = GetCost();
    int32_t const dearer = now - airounding::Truncate(m_fCost);
    // Reached only with at most the margin missing; this small rest is asked for before a dearer
    // cost is followed.
    if (!HasMoneyRequest() && m_fCost > m_fMoney)
    {
        pKing->RequestMoney(*this, m_fCost - m_fMoney);
        return;
    }
    // Example: 38 asked and the cost now 40 gives 2 more asked, the cost raised to 40, and a wait
    // until it is paid.
    if (dearer > 0)
    {
        pKing->RequestMoney(*this, static_cast<float>(dearer));
        m_fCost = static_cast<float>(now);
        return;
    }
    // The missionary is sent only when he may still be placed and the asked amount covers the
    // country's present cost; otherwise the plan gives up.
    if (pCountry->CanPlaceMissionary(m_pTarget) && m_fCost >= ReligionDecimal(pCountry->GetMissionaryCost(m_pTarget)))
    {
        auto* const pCommand = new CSendMissionaryCommand();
        pCommand->Set(GetCountry(), m_pTarget->GetID());
        PostAICommand(pCommand);
        Finish();
    }
    else
    {
        Cancel();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The minister

CAIReligionMinister::CAIReligionMinister(CAIKing& king)
    : CAIPlan(king)
{
}

CCountry* CAIReligionMinister::OwnCountry() const
{
    // Null when the country is not in the current game, so every caller checks it.
    return CountryOfCurrentGame(GetCountry());
}

void CAIReligionMinister::Start()
{
    CAIPlan::Start();
    // The money need is asked for before the first missionary plan asks for its own cost.
    UpdateMoneyNeeds();
    StartMissionaryPlan();
    SetValue(PRIORITY);
    // The first turn comes the next day; later ones are 2 to 4 days apart.
    Tick(1);
}

void CAIReligionMinister::Finish()
{
    // The candidates are cleared before the base Finish.
    m_Candidates.clear();
    m_nTotalWeight = 0;
    CAIPlan::Finish();
}

void CAIReligionMinister::NotifyTick()
{
    CAIRandom* const pRandom = ReligionRandom();
    // The next turn is set before any check, so the minister keeps ticking even while not started
    // or without a country.
    Tick(pRandom != nullptr ? pRandom->Draw(TURN_SPREAD) + TURN_MIN_DAYS : TURN_MIN_DAYS);
    CCountry* const pCountry = OwnCountry();
    if (!IsStarted() || pCountry == nullptr)
    {
        return;
    }
    UpdateMoneyNeeds();
    // Missionaries are handled only at peace: a new plan when there is no child, otherwise a check
    // of each child.
    if (!pCountry->IsAtWar())
    {
        if (GetChildren().IsEmpty())
        {
            StartMissionaryPlan();
        }
        else
        {
            // A missionary that is sent or gives up leaves the list during its look.
            for (CAIAgent* pChild : CList<CAIAgent*>(GetChildren()))
            {
                // The plan type is tested first, so the dynamic_cast runs only on plans that
                // report the missionary type.
                CAIPlan* const pPlan = pChild->GetPlan();
                auto* const pMissionary = pPlan != nullptr && pPlan->GetPlanType() == AI_PLAN_SEND_COLONIST
                                              ? dynamic_cast<CAISendMissionaryPlan*>(pPlan)
                                              : nullptr;
                // Each child is looked up again in the live list, so one that an earlier check
                // removed is skipped.
                if (pMissionary != nullptr && GetChildren().Find(pChild).IsValid())
                {
                    pMissionary->CheckForExecute();
                }
            }
        }
    }
    // The claim is posted on every turn on which the country may make it.
    if (pCountry->CanClaimDefenderOfFaith())
    {
        auto* const pCommand = new CClaimDefender();
        pCommand->SetCountry(GetCountry());
        PostAICommand(pCommand);
    }
    // These three steps run at war as well; GetCardinals stops itself at war and ChangeReligion
    // when the government is religious.
    GetCardinals();
    SetTolerance();
    ChangeReligion();
}

std::vector<aireligion::SCardinalOffer> CAIReligionMinister::ReadCardinals(CCountry const& country,
                                                                           std::vector<CCardinal*>& cardinals) const
{
    std::vector<aireligion::SCardinalOffer> offers;
    // Offers and cardinals are filled in step and null cardinals are skipped in both, so one index
    // names the same cardinal in each.
    cardinals.clear();
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return offers;
    }
    CCountryTag const tag = country.GetCountryTag();
    for (CCardinal* pCardinal : pGame->AccessPapacy().GetCardinals())
    {
        if (pCardinal == nullptr)
        {
            continue;
        }
        aireligion::SCardinalOffer offer;
        // Ownership is decided by comparing the controller's ID with the country tag's ID.
        offer.m_bOurs = pCardinal->GetController().GetID() == tag.GetID();
        offer.m_nChance = pCardinal->GetBribeChance(tag);
        offer.m_fPrice = ReligionDecimal(pCardinal->GetBribePrice(tag));
        offer.m_bAtHome = pCardinal->GetHome() != nullptr && pCardinal->GetHome()->GetOwner().GetID() == tag.GetID();
        offers.push_back(offer);
        cardinals.push_back(pCardinal);
    }
    return offers;
}

void CAIReligionMinister::UpdateMoneyNeeds()
{
    CCountry const* const pCountry = OwnCountry();
    CAIKing* const pKing = GetKing();
    if (pCountry == nullptr || pKing == nullptr)
    {
        return;
    }
    bool const papal = pCountry->GetReligion() != nullptr && pCountry->GetReligion()->CanPlayWithPapacy();
    std::vector<CCardinal*> cardinals;
    // Outside the papacy the candidate is 0, so the need stays as it was.
    float const candidate =
        papal ? aireligion::CardinalMoneyNeed(true, ReadCardinals(*pCountry, cardinals)) : 0.0f;
    float const before = m_fMoneyNeed;
    // The need only grows. Example: need 41 and candidate 61 raises it to 61 and asks for 20.
    if (candidate > m_fMoneyNeed)
    {
        m_fMoneyNeed = candidate;
    }
    // Truncated, so a growth below 1 asks nothing and falls to the second branch.
    int32_t const growth = airounding::Truncate(m_fMoneyNeed - before);
    if (growth > 0)
    {
        pKing->RequestMoney(*this, static_cast<float>(growth));
    }
    else if (GetRequest(AI_RESOURCE_MONEY) == nullptr && m_fMoneyNeed > m_fMoney)
    {
        pKing->RequestMoney(*this, m_fMoneyNeed - m_fMoney);
    }
}

float CAIReligionMinister::EvaluateMissionaryTo(CProvince const& province) const
{
    CCountry const* const pCountry = OwnCountry();
    if (pCountry == nullptr || !pCountry->IsPotentialMissionaryDestination(&province))
    {
        return -1.0f;
    }
    return aireligion::MissionaryWorth(ReligionDecimal(province.GetBaseTax()),
                                       ReligionDecimal(pCountry->GetMissionaryChance(&province)),
                                       ReligionDecimal(pCountry->GetMissionaryCost(&province)));
}

void CAIReligionMinister::EvaluateList()
{
    // The list is rebuilt from nothing on every call.
    m_Candidates.clear();
    m_nTotalWeight = 0;
    CCountry const* const pCountry = OwnCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    for (int32_t const id : pCountry->GetOwnedProvinces())
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        // Provinces that already share the country's religion are skipped; only owned provinces
        // are looked at.
        if (pProvince == nullptr || pProvince->GetReligion() == pCountry->GetReligion())
        {
            continue;
        }
        int64_t const weight = aireligion::MissionaryWeight(EvaluateMissionaryTo(*pProvince));
        if (weight >= 1)
        {
            m_Candidates.push_back(SCandidate{pProvince, weight});
            m_nTotalWeight += weight;
        }
    }
}

void CAIReligionMinister::StartMissionaryPlan()
{
    CCountry const* const pCountry = OwnCountry();
    // A country that does not exist sends no missionary.
    if (pCountry == nullptr || !pCountry->Exists())
    {
        return;
    }
    if (!aireligion::MayStartMissionary(ReligionDecimal(pCountry->GetAmountOfEnvoys(ENVOY_MISSIONARIES)),
                                        ReligionDecimal(pCountry->GetGlobalModifier().GetValue(MODIFIER_MISSIONARIES))))
    {
        return;
    }
    EvaluateList();
    CAIRandom* const pRandom = ReligionRandom();
    if (m_nTotalWeight <= 0 || pRandom == nullptr)
    {
        return;
    }
    // Weights are copied in candidate order, so the drawn index names the matching candidate.
    std::vector<int64_t> weights;
    weights.reserve(m_Candidates.size());
    for (SCandidate const& candidate : m_Candidates)
    {
        weights.push_back(candidate.m_nWeight);
    }
    int32_t const chosen = aireligion::DrawWeighted(*pRandom, weights);
    if (chosen >= 0)
    {
        SendMissionary(*m_Candidates[static_cast<size_t>(chosen)].m_pProvince);
    }
}

void CAIReligionMinister::SendMissionary(CProvince& province)
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr)
    {
        return;
    }
    auto* const pPlan = new CAISendMissionaryPlan(*pKing);
    // The plan becomes the minister's child before Start, which asks the king for its cost.
    pPlan->Create(*this, province);
    AddAgent(*pPlan);
    pPlan->Start();
}

void CAIReligionMinister::GetCardinals()
{
    CCountry const* const pCountry = OwnCountry();
    // Bribes are only tried at peace and under a religion that may play with the papacy.
    if (pCountry == nullptr || pCountry->IsAtWar() || pCountry->GetReligion() == nullptr ||
        !pCountry->GetReligion()->CanPlayWithPapacy())
    {
        return;
    }
    std::vector<CCardinal*> cardinals;
    std::vector<aireligion::SCardinalOffer> const offers = ReadCardinals(*pCountry, cardinals);
    // The minister's purse is the money the scores are measured against.
    int32_t const chosen = aireligion::ChooseCardinal(offers, m_fMoney, HasYearlyMissionaries(*pCountry));
    if (chosen < 0)
    {
        return;
    }
    auto* const pCommand = new CBribeCardinalCommand();
    // The chosen offer's index picks the cardinal from the list ReadCardinals filled alongside it.
    pCommand->Set(GetCountry(), CRef<CCardinal>(cardinals[static_cast<size_t>(chosen)]));
    PostAICommand(pCommand);
}

void CAIReligionMinister::SetTolerance()
{
    CCountry const* const pCountry = OwnCountry();
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    if (pCountry == nullptr || pReligions == nullptr)
    {
        return;
    }
    CArray<CFixedPoint> const wanted = aireligion::WantedTolerance(*pCountry);
    bool differs = false;
    // Values are compared truncated; the first difference is enough to post the whole list.
    for (size_t index = 0; index < wanted.size(); ++index)
    {
        CReligion const* const pReligion = pReligions->GetReligion(static_cast<int32_t>(index));
        // A religion missing from the database is compared as 0.
        int32_t const current = pReligion != nullptr ? pCountry->GetTolerance(pReligion).GetTruncated() : 0;
        if (wanted[index].GetTruncated() != current)
        {
            differs = true;
            break;
        }
    }
    if (differs)
    {
        auto* const pCommand = new CChangeTolerance();
        pCommand->Set(GetCountry(), wanted);
        PostAICommand(pCommand);
    }
}

void CAIReligionMinister::ChangeReligion()
{
    CCountry const* const pCountry = OwnCountry();
    CReligion const* const pCurrent = pCountry != nullptr ? pCountry->GetReligion() : nullptr;
    if (pCurrent == nullptr)
    {
        return;
    }
    bool const religious = pCountry->GetGovernment() != nullptr && pCountry->GetGovernment()->IsReligious();
    // Religious governments never convert, so the options are not even read.
    if (religious)
    {
        return;
    }
    float const currentQuality = aireligion::ReligionQuality(*pCountry, *pCurrent);
    std::vector<aireligion::SConversionOption> options;
    std::vector<CReligion*> religions;
    // Options and religions are filled in step, so the chosen index names the religion to convert
    // to.
    for (CReligion* pReligion : pCurrent->GetConversionList())
    {
        if (pReligion == nullptr)
        {
            continue;
        }
        aireligion::SConversionOption option;
        option.m_bEnabled = pReligion->IsEnabled();
        // A disabled religion's quality is not computed and stays 0, so it is never chosen.
        option.m_fQuality = option.m_bEnabled ? aireligion::ReligionQuality(*pCountry, *pReligion) : 0.0f;
        option.m_bAllowed = pCountry->CanConvertToReligion(pReligion);
        options.push_back(option);
        religions.push_back(pReligion);
    }
    int32_t const chosen = aireligion::ChooseConversion(false, currentQuality, options);
    if (chosen < 0)
    {
        return;
    }
    auto* const pCommand = new CConvert();
    pCommand->Set(GetCountry(), religions[static_cast<size_t>(chosen)]->GetKey());
    PostAICommand(pCommand);
}
