// CAISpyMinister: every spy action against every province of every hostile country, rated by the province's tax,
// a random term that spreads wider against the worst countries, and the chance of success.
#include "game/ai/aispy.h"

#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/ai/airounding.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/rules/spyaction.h"
#include "game/rules/technology.h"
#include "game/script/eventscope.h"
#include "game/script/trigger.h"
#include "game/world/gamestate.h"

namespace
{
// Together with SPY_SPREAD_BASE this weights the target's badboy in TargetSpread: spread = 5 ×
// badboy − relation + 100.
constexpr int32_t SPY_BADBOY_FACTOR = 5;
constexpr int32_t SPY_SPREAD_BASE = 100;

// Reads the fixed-point value through Get and narrows it to float.
float SpyDecimal(CFixedPoint const& value)
{
    return static_cast<float>(value.Get());
}

// Without a map or a capital above 0 the result is null, so two countries that both lack one
// compare as sharing a continent in IsSpyTarget.
CContinent const* ContinentOfCapital(CCountry const& country)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr && country.GetCapital() > 0 ? pMap->GetProvinceContinent(country.GetCapital()) : nullptr;
}

// No relation record towards the tag counts as 0, neither friendly nor hated.
int32_t RelationValueTowards(CCountry const& country, CCountryTag const& tag)
{
    CDiplomacyStatus const* const pStatus = country.FindRelation(tag);
    return pStatus != nullptr ? pStatus->GetValue().GetTruncated() : 0;
}

// Only neighbours qualify; a super-badboy neighbour is hostile whatever the relation, any other
// only below HOSTILE_RELATION, so -101 counts and -100 does not.
bool IsHostileNeighbour(CCountry const& country, CCountry const& target)
{
    CCountryTag const tag = target.GetCountryTag();
    if (!country.IsNeighbour(tag))
    {
        return false;
    }
    return target.IsSuperBadboy() || RelationValueTowards(country, tag) < aispying::HOSTILE_RELATION;
}

// Whether the religion of the province keeps it from being spied on by the country: a faith that cannot be annexed
// against one that can.
bool IsShieldedByFaith(CCountry const& country, CProvince const& province)
{
    // A missing religion on either side gives no shield.
    CReligion const* const pOwn = country.GetReligion();
    CReligion const* const pThere = province.GetReligion();
    return pOwn != nullptr && pThere != nullptr && !pThere->CanBeAnnexed() && pOwn->CanBeAnnexed();
}
} // namespace

// The exclusions are tested first; a target that passes them all still needs one of the three
// reasons at the end.
bool aispying::IsSpyTarget(CCountry const& country, CCountry const& target, CAIKing const* pKing)
{
    CCountryTag const tag = target.GetCountryTag();
    // The country itself is excluded by comparing tag ids.
    if (!tag.IsReal() || !target.Exists() || tag.GetID() == country.GetCountryTag().GetID())
    {
        return false;
    }
    CTechnologyGroup const* const pGroup = country.GetTechnologyGroup();
    // The continent limit applies only when the group's modifier reaches HOME_CONTINENT_MODIFIER;
    // a country without a technology group has no limit.
    if (pGroup != nullptr && SpyDecimal(pGroup->GetModifier()) >= HOME_CONTINENT_MODIFIER &&
        ContinentOfCapital(target) != ContinentOfCapital(country))
    {
        return false;
    }
    // The overlord is excluded only when its id matches and the overlord tag is valid.
    if (country.GetOverlord().GetID() == tag.GetID() && country.GetOverlord().IsValid())
    {
        return false;
    }
    // A null king only removes the prepared-war reason.
    return country.IsEnemy(tag) || (pKing != nullptr && pKing->IsPreparingWarWith(tag)) ||
           IsHostileNeighbour(country, target);
}

int32_t aispying::TargetSpread(int32_t badboy, int32_t relation)
{
    // The sum is taken in 64 bits, so a large badboy cannot overflow before the clamp to 1 through
    // CAIRandom::MAX_VALUE. Example: badboy 10 and relation -50 give 50 + 50 + 100 = 200; badboy 0
    // and relation 300 give -200, raised to 1.
    int64_t const spread = static_cast<int64_t>(SPY_BADBOY_FACTOR) * badboy - relation + SPY_SPREAD_BASE;
    if (spread < 1)
    {
        return 1;
    }
    return spread > CAIRandom::MAX_VALUE ? CAIRandom::MAX_VALUE : static_cast<int32_t>(spread);
}

bool aispying::IsAffordable(int32_t cost, float directTaxes)
{
    // Example: direct taxes of 3.5 give a budget of 7, so a cost of 7 passes and 8 does not.
    return static_cast<float>(cost) <= BUDGET_FACTOR * directTaxes;
}

bool aispying::GoodForAI(CSpyAction const& action, CCountry const& sender, CProvince const& province)
{
    // A fresh stand-alone scope is built on each call with today's date, so the action's condition
    // sees exactly this sender and province.
    CEventScope scope;
    scope.SetCountry(sender.GetCountryTag());
    scope.SetProvince(province.GetID());
    scope.SetDate(CCurrentGameState::Today());
    scope.MakeStandAlone();
    return action.GetAIWillDo().Evaluate(scope);
}

aispying::SSpyChoice aispying::ChooseSpyAction(CCountry const& country, CAIKing const* pKing, CAIRandom& random)
{
    // The choice starts at score 0 with null pointers: only a candidate scoring above 0 is taken,
    // and the strict comparison keeps the first of equal scores.
    SSpyChoice choice;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CSpyActionDataBase const* const pActions = CSpyActionDataBase::GetInstance();
    if (pGame == nullptr || pActions == nullptr)
    {
        return choice;
    }
    // Direct taxes are read once and used as the budget for every action.
    float const directTaxes = SpyDecimal(country.GetDirectTaxes());
    CCountryTag const own = country.GetCountryTag();
    CArray<CCountry*> const& countries = pGame->GetCountries();
    // Index 0 is never a target.
    for (size_t index = 1; index < countries.size(); ++index)
    {
        CCountry const* const pTarget = countries[index];
        if (pTarget == nullptr || !IsSpyTarget(country, *pTarget, pKing))
        {
            continue;
        }
        CCountryTag const tag = pTarget->GetCountryTag();
        // The spread depends on the target alone, so every action and province against one target
        // shares it.
        int32_t const spread =
            TargetSpread(pTarget->GetBadboy().GetTruncated(), RelationValueTowards(country, tag));
        for (CSpyAction const* pAction : pActions->GetSpyActions())
        {
            if (pAction == nullptr || !IsAffordable(country.GetSpyCost(*pAction), directTaxes))
            {
                continue;
            }
            // For an action limited to capitals, the candidate list holds only the target's
            // capital; this local list is rebuilt for each action.
            CList<int32_t> capitalAlone;
            capitalAlone.Append(pTarget->GetCapital());
            CList<int32_t> const& provinces = pAction->IsOnlyInCapital() ? capitalAlone : pTarget->GetOwnedProvinces();
            for (int32_t const id : provinces)
            {
                CProvince const* const pProvince = ProvinceOfCurrentGame(id);
                // Provinces the target owns but does not control are skipped, as are those the
                // sender has not discovered; the action's script condition is evaluated last, only
                // when every earlier test passes, because || stops at the first true term.
                if (pProvince == nullptr || pProvince->GetController().GetID() != tag.GetID() ||
                    !pProvince->IsDiscovered(own) || IsShieldedByFaith(country, *pProvince) ||
                    !country.CanSendSpy(pAction, *pProvince) || !GoodForAI(*pAction, country, *pProvince))
                {
                    continue;
                }
                // Score = base tax + a random draw bounded by the spread + the success chance; a
                // wide spread against a high-badboy target lets the random term outweigh tax and
                // chance.
                float const score = SpyDecimal(pProvince->GetBaseTax()) + static_cast<float>(random.Draw(spread)) +
                                    static_cast<float>(country.GetSpySuccessChance(*pAction, *pProvince));
                if (score > choice.m_fScore)
                {
                    choice.m_fScore = score;
                    choice.m_pAction = pAction;
                    choice.m_pProvince = pProvince;
                }
            }
        }
    }
    return choice;
}

CAISpyMinister::CAISpyMinister(CAIKing& king)
    : CAIMinister(king)
{
}

void CAISpyMinister::Start()
{
    // Tick(1) asks for the first turn one step after the start, instead of after the usual random
    // interval.
    CAIMinister::Start();
    Tick(1);
}

void CAISpyMinister::NotifyTick()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // The next turn is scheduled before any early return, so the minister keeps being called even
    // while it cannot act; without a game state the interval is TURN_MIN_DAYS alone.
    Tick(pGame != nullptr ? pGame->AccessAIRandom().Draw(TURN_SPREAD) + TURN_MIN_DAYS : TURN_MIN_DAYS);
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    // At least one whole spy envoy must be available.
    if (!IsStarted() || pGame == nullptr || pCountry == nullptr ||
        pCountry->GetAmountOfEnvoys(ENVOY_SPIES) < CFixedPoint(1))
    {
        return;
    }
    aispying::SSpyChoice const choice = aispying::ChooseSpyAction(*pCountry, GetKing(), pGame->AccessAIRandom());
    if (choice.m_pAction == nullptr || choice.m_pProvince == nullptr)
    {
        return;
    }
    auto* const pCommand = new CSpyCommand();
    // The command carries the sender, the province id and the action key; the spy goes out when
    // the command runs.
    pCommand->Set(GetCountry(), choice.m_pProvince->GetID(), choice.m_pAction->GetKey());
    PostAICommand(pCommand);
}
