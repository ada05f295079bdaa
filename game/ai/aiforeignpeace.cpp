// CAIForeignMinister at war: whether and how to make peace with an enemy, and the terms it offers and demands.
#include "game/ai/aiforeign.h"

#include <cfloat>
#include <utility>

#include "game/ai/airounding.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/map/mappixel.h"
#include "game/map/provincetemplate.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/war/peaceoffer.h"
#include "game/war/war.h"
#include "game/war/warsides.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"

namespace
{
// A war score within this of 0 decides nothing in a young war.
constexpr int32_t PEACE_UNDECIDED_SCORE = 9;
// Together with PEACE_PATIENCE_SPREAD this sets how young a war must be for ConsiderPeace to wait
// at an undecided score. The threshold is these 6 months plus a value drawn from
// DrawChoice(PEACE_PATIENCE_SPREAD), so the patience differs from one call to the next.
constexpr int32_t PEACE_YOUNG_WAR_MONTHS = 6;
constexpr int32_t PEACE_PATIENCE_SPREAD = 4;
// A war score at or below this sends ConsiderPeace down the losing branch. Below
// PEACE_HEAVY_LOSS_SCORE, LosingPeaceWill also adds half of the lost score to the will.
constexpr int32_t PEACE_LOSING_SCORE = -10;
constexpr int32_t PEACE_HEAVY_LOSS_SCORE = -50;
// This is the top war score, and it is also the base of both wills, from which the war capacity is
// subtracted.
constexpr int32_t PEACE_FULL_SCORE = 100;
// A winning war score from 51 up to 99 adds itself to the will. A score of exactly 100 fixes the
// will at 100 instead.
constexpr int32_t PEACE_GREAT_WIN_SCORE = 51;
// A win counts as soft when war score plus capacity is at most 50. A soft win earns a small bonus
// and is answered with a white peace rather than demands.
constexpr int32_t PEACE_SOFT_WIN_LIMIT = 50;
// Only after this many months does each month without action add weariness to the winning will.
constexpr int32_t PEACE_LONG_WAR_MONTHS = 24;
// Own occupation above 98 percent adds a flat 200 to the losing will instead of the percentage
// itself.
constexpr int32_t PEACE_OVERRUN_PERCENT = 98;
constexpr int32_t PEACE_OVERRUN_BONUS = 200;
// A losing country sues with concessions only when more than this share of its land is occupied
// and its capacity does not exceed that share. Otherwise it offers a white peace.
constexpr int32_t PEACE_SUE_OCCUPIED_PERCENT = 32;
// An enemy occupied to at least 99 percent adds 1000 to the winning will, which makes a peace draw
// practically certain.
constexpr int32_t PEACE_ENEMY_OVERRUN_PERCENT = 99;
constexpr int32_t PEACE_ENEMY_OVERRUN_BONUS = 1000;
constexpr int32_t PEACE_SOFT_BONUS = 5;
// This penalty is scaled by the share of own cores inside the enemy that the enemy still controls.
// Holding all of them costs the full 40.
constexpr int32_t PEACE_HELD_CORE_PENALTY = 40;
// Months since the last action count 5 each against a neighbour and 10 each against a distant
// enemy, so distant wars tire sooner.
constexpr int32_t PEACE_NEIGHBOUR_WEARINESS = 5;
constexpr int32_t PEACE_FAR_WEARINESS = 10;
// The will is halved and compared against a draw over this range. A will of 60 therefore passes
// when the draw is below 30.
constexpr int32_t PEACE_DRAW_RANGE = 100;
constexpr int32_t PEACE_CHANCE_DIVISOR = 2;
// This is added to the enemy's owned-province count to give the proposal score, so offers to
// larger enemies weigh more.
constexpr float PEACE_REQUEST_BONUS = 50.0f;
// The budget of terms in war score points.
constexpr int32_t PEACE_DEMAND_BUDGET_BONUS = 20;
// Seeking a personal union replaces the budget with war score minus 20. It also drops the +20
// bonus, so a score of 30 leaves 10 instead of 50.
constexpr int32_t PEACE_UNION_BUDGET_COST = 20;
constexpr int32_t PEACE_UNION_LEAST_SCORE = 20;
constexpr int32_t PEACE_FREE_VASSALS_LEAST_SCORE = 20;
constexpr int32_t PEACE_VASSAL_TO_FREE_COST = 20;
// Each budget point left at the end buys 25 gold. A remaining budget of 12, for example, asks for
// 300.
constexpr int32_t PEACE_GOLD_PER_BUDGET_POINT = 25;
// A suing budget is the lost war score divided by 5, so -60 gives 12. It is tripled to 36 when own
// occupation reaches PEACE_TRIPLE_BUDGET_OCCUPIED_PERCENT.
constexpr int32_t PEACE_SUE_BUDGET_DIVISOR = 5;
constexpr int32_t PEACE_SUE_BUDGET_FACTOR = 3;
constexpr int32_t PEACE_TRIPLE_BUDGET_OCCUPIED_PERCENT = 41;
// When suing, provinces are ceded only while more than this budget remains.
constexpr int32_t PEACE_SUE_LEAST_LAND_BUDGET = 10;
// Provinces bordering own land count five times their tax. Each mismatch of faith or culture
// halves a province's worth.
constexpr float PEACE_ADJACENT_FACTOR = 5.0f;
constexpr float PEACE_STRANGER_FACTOR = 0.5f;

// ConsiderPeace goes on only when one of the two countries leads a side, since war score and terms
// are negotiated by the leaders.
bool PeaceLeadsWar(CWar const& war, CCountryTag const& tag)
{
    return warsides::Leads(war.GetAttackers(), tag) || warsides::Leads(war.GetDefenders(), tag);
}

// Some neighbour of the province belongs to the country.
bool PeaceIsAdjacentToOwned(CProvince const& province, CCountryTag const& country)
{
    // Without a template there are no adjacencies to inspect, so the province counts as not
    // adjacent. Owners are compared by ID, not by tag object.
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    if (pTemplate == nullptr)
    {
        return false;
    }
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
        if (pNeighbour != nullptr && pNeighbour->GetOwner().GetID() == country.GetID())
        {
            return true;
        }
    }
    return false;
}

// Base tax, read as a float, is the worth that every province choice below is weighted from.
float PeaceBaseTax(CProvince const& province)
{
    return province.GetBaseTax().Get();
}

// The gold a budget buys, at most what the payer has and never below 0.
int32_t PeaceGold(int32_t budget, CFixedPoint const& treasury)
{
    // The product is formed in 64 bits, so a large budget cannot overflow before it is clamped.
    // For example, budget 30 gives 750, a treasury of 500 caps it at 500, and a negative treasury
    // yields 0.
    int64_t gold = static_cast<int64_t>(budget) * PEACE_GOLD_PER_BUDGET_POINT;
    int64_t const held = treasury.GetTruncated();
    if (gold > held)
    {
        gold = held;
    }
    return gold < 0 ? 0 : static_cast<int32_t>(gold);
}

// One stage of terms over provinces: the province of the largest value (strictly above 0 and above the best so far,
// so the first of equals wins) is added and paid for, again and again while the budget stays at 0 or above. True
// when the terms are complete: the budget fell below 0, or nothing was left to pick and nothing left to spend.
template<class TFilter, class TValue, class TAdd, class TPrice>
bool PeaceSpendOnProvinces(CList<int32_t> const& ids, TFilter const& filter, TValue const& value, TAdd const& add,
                      TPrice const& price, int32_t& budget)
{
    // Each pass rescans all ids. The filter must reject what add has already taken, or the same
    // province is picked again until its price drives the budget negative.
    for (;;)
    {
        CProvince* pBest = nullptr;
        // Starting from 0 means a province worth 0 or less is never chosen, even when nothing
        // better exists.
        float best = 0.0f;
        for (int32_t const id : ids)
        {
            CProvince* const pProvince = ProvinceOfCurrentGame(id);
            if (pProvince == nullptr || !filter(*pProvince))
            {
                continue;
            }
            float const worth = value(*pProvince);
            if (worth > best)
            {
                best = worth;
                pBest = pProvince;
            }
        }
        if (pBest == nullptr)
        {
            // A budget of exactly 0 with nothing to pick ends the terms. A budget of 5 returns
            // false so that the caller's next stage can spend it.
            return budget <= 0;
        }
        add(*pBest);
        // The province is added before its price is checked, so the last pick may overshoot. A
        // budget of 3 and a price of 8 leave -5, and the terms are complete.
        budget -= price(*pBest);
        if (budget < 0)
        {
            return true;
        }
    }
}

// When no culture is set the group is null, and two null groups compare equal in the faith and
// culture tests.
CCultureGroup const* PeaceCultureGroupOf(CCulture const* pCulture)
{
    return pCulture != nullptr ? pCulture->GetGroup() : nullptr;
}

CReligionGroup const* PeaceReligionGroupOf(CReligion const* pReligion)
{
    return pReligion != nullptr ? pReligion->GetGroup() : nullptr;
}

// False when there is no game state or the capital cannot be found.
bool PeaceCapitalInEmpire(CCountry const& country)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CProvince const* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
    return pGame != nullptr && pCapital != nullptr && pGame->AccessEmpire().IsMemberProvince(pCapital);
}

// The difference is taken in whole months. A date later than today gives a negative count.
int32_t PeaceMonthsSince(CRZ5Date const& date)
{
    return CCurrentGameState::Today().GetTotalMonths() - date.GetTotalMonths();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Deciding

SPeaceFacts CAIForeignMinister::GatherPeaceFacts(CCountryTag const& enemy) const
{
    // When the own country, the enemy or their war is missing, default facts are returned.
    SPeaceFacts facts;
    CCountry const* const pOwn = OwnCountry();
    CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
    CWar const* const pWar = peace::WarBetween(GetCountry(), enemy);
    if (pOwn == nullptr || pEnemy == nullptr || pWar == nullptr)
    {
        return facts;
    }
    // The score is taken from the own side's view: positive means winning, and ConsiderPeace
    // treats -10 or less as losing.
    facts.m_nWarScore = pWar->GetWarScore(GetCountry(), enemy);
    facts.m_nCapacity = pOwn->CalcCapacityForWar();
    facts.m_nMonthsSinceLastAction = PeaceMonthsSince(pWar->GetLastAction());
    facts.m_nMonthsSinceStart = PeaceMonthsSince(pWar->GetStartDate());
    facts.m_nOwnOccupied = PercOccupied(GetCountry());
    facts.m_nEnemyOccupied = PercOccupied(enemy);
    facts.m_bEnemyNeighbour = pOwn->IsNeighbour(enemy);
    // Only own cores among the enemy's owned provinces are counted. Those the enemy itself still
    // controls (controller equals owner) count as held, and these feed the held-core penalty.
    for (int32_t const id : pEnemy->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->IsCore(GetCountry()))
        {
            ++facts.m_nOwnCoresOfEnemy;
            facts.m_nOwnCoresEnemyHolds += pProvince->GetController() == pProvince->GetOwner() ? 1 : 0;
        }
    }
    return facts;
}

int32_t CAIForeignMinister::LosingPeaceWill(SPeaceFacts const& facts)
{
    // Worked example: capacity 30 gives 70. A score of -60 is below -50, so half of it is added to
    // reach 100. Two idle months add 20, giving 120, and 40 percent occupation brings the will to
    // 160.
    int32_t will = PEACE_FULL_SCORE - facts.m_nCapacity;
    if (facts.m_nWarScore < PEACE_HEAVY_LOSS_SCORE)
    {
        // The war score is negative here, so subtracting half of it raises the will. Truncation
        // drops the fraction.
        will = airounding::Truncate(static_cast<double>(will) - 0.5 * facts.m_nWarScore);
    }
    will += 10 * facts.m_nMonthsSinceLastAction;
    will += facts.m_nOwnOccupied > PEACE_OVERRUN_PERCENT ? PEACE_OVERRUN_BONUS : facts.m_nOwnOccupied;
    return will;
}

bool CAIForeignMinister::IsSoftWin(SPeaceFacts const& facts)
{
    // For example, a score of 20 with capacity 30 sums to 50, which is soft. A score of 21 would
    // not be.
    return facts.m_nWarScore + facts.m_nCapacity <= PEACE_SOFT_WIN_LIMIT;
}

int32_t CAIForeignMinister::WinningPeaceWill(SPeaceFacts const& facts)
{
    int32_t will = PEACE_FULL_SCORE - facts.m_nCapacity;
    // A full score of 100 ignores capacity entirely. A score from 51 to 99 keeps the capacity term
    // and adds the score, so capacity 30 with score 60 gives 130.
    if (facts.m_nWarScore == PEACE_FULL_SCORE)
    {
        will = PEACE_FULL_SCORE;
    }
    else if (facts.m_nWarScore >= PEACE_GREAT_WIN_SCORE)
    {
        will = PEACE_FULL_SCORE - facts.m_nCapacity + facts.m_nWarScore;
    }
    if (facts.m_nMonthsSinceStart > PEACE_LONG_WAR_MONTHS)
    {
        int32_t const weariness = facts.m_bEnemyNeighbour ? PEACE_NEIGHBOUR_WEARINESS : PEACE_FAR_WEARINESS;
        will += weariness * facts.m_nMonthsSinceLastAction;
    }
    if (facts.m_nEnemyOccupied >= PEACE_ENEMY_OVERRUN_PERCENT)
    {
        will += PEACE_ENEMY_OVERRUN_BONUS;
    }
    if (IsSoftWin(facts))
    {
        will += PEACE_SOFT_BONUS;
    }
    if (facts.m_nOwnCoresOfEnemy > 0)
    {
        // Integer division applies here, so holding 2 of 3 cores subtracts 40*2/3 = 26. The guard
        // keeps the division away from zero.
        will -= PEACE_HELD_CORE_PENALTY * facts.m_nOwnCoresEnemyHolds / facts.m_nOwnCoresOfEnemy;
    }
    return will;
}

void CAIForeignMinister::ConsiderPeace(CCountryTag const& enemy)
{
    CCountry const* const pOwn = OwnCountry();
    CWar const* const pWar = peace::WarBetween(GetCountry(), enemy);
    // Nothing is done unless the own country, the enemy and a war between them all exist.
    if (pOwn == nullptr || pWar == nullptr || CountryOfCurrentGame(enemy) == nullptr)
    {
        return;
    }
    if (!PeaceLeadsWar(*pWar, GetCountry()) && !PeaceLeadsWar(*pWar, enemy))
    {
        return;
    }
    // Annexation is tested before any facts are gathered and ends the decision. It is proposed at
    // ANNEXATION_PEACE_SCORE rather than at a province-count score.
    if (pOwn->CanAnnexFromWar(enemy))
    {
        CPeaceOffer terms;
        terms.SetIsDemanding(true);
        terms.SetIsAnnex(true);
        terms.SetGiversAndTakers(GetCountry(), enemy);
        ProposePeace(enemy, terms, ANNEXATION_PEACE_SCORE);
        return;
    }
    CCountryTag const overlord = pOwn->GetOverlord();
    // When the enemy's war with this country's overlord is this same war, the choice of peace is
    // left to that war rather than made here.
    if (overlord.IsValid() && peace::WarBetween(enemy, overlord) == pWar)
    {
        return;
    }
    SPeaceFacts const facts = GatherPeaceFacts(enemy);
    // A score from -9 to 9 in a war younger than the drawn threshold is left alone. In an older
    // war, the same score falls through to the winning branch.
    if (facts.m_nWarScore >= -PEACE_UNDECIDED_SCORE && facts.m_nWarScore <= PEACE_UNDECIDED_SCORE &&
        facts.m_nMonthsSinceStart < PEACE_YOUNG_WAR_MONTHS + DrawChoice(PEACE_PATIENCE_SPREAD))
    {
        return;
    }
    // From -10 down, the country is losing. One draw decides whether to seek peace at all, and
    // occupation and capacity then choose between suing and a white peace.
    if (facts.m_nWarScore <= PEACE_LOSING_SCORE)
    {
        if (DrawChoice(PEACE_DRAW_RANGE) < LosingPeaceWill(facts) / PEACE_CHANCE_DIVISOR)
        {
            if (facts.m_nOwnOccupied > PEACE_SUE_OCCUPIED_PERCENT && facts.m_nCapacity <= facts.m_nOwnOccupied)
            {
                SueForPeace(enemy, false);
            }
            else
            {
                OfferWhitePeace(enemy);
            }
        }
        return;
    }
    // Every score above -10 that was not held back above reaches this branch, including undecided
    // scores in old wars.
    if (DrawChoice(PEACE_DRAW_RANGE) < WinningPeaceWill(facts) / PEACE_CHANCE_DIVISOR)
    {
        if (IsSoftWin(facts))
        {
            OfferWhitePeace(enemy);
        }
        else
        {
            // Which wars may end in a personal union is left open: none does.
            DemandPeace(enemy, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The terms

void CAIForeignMinister::ProposePeace(CCountryTag const& enemy, CPeaceOffer terms, float score)
{
    // The terms were passed by value, so the request holds its own copy.
    auto pRequest = std::make_unique<CRequestPeaceAction>(GetCountry(), enemy, terms, CCurrentGameState::Today());
    // Terms the enemy could not be sent now (a vassal in its overlord's war, terms the war no longer allows) would
    // only take the place of a candidate that can.
    if (pRequest->IsSelecable())
    {
        // Ownership of the request passes to Propose.
        Propose(std::move(pRequest), score);
    }
}

void CAIForeignMinister::CompleteTerms(CCountryTag const& enemy, CPeaceOffer& terms)
{
    // This runs after the terms are built. It sets who gives and who takes, and records the terms'
    // peace score as the level this country now wants from the enemy.
    terms.SetGiversAndTakers(GetCountry(), enemy);
    SetDesiredPeaceLevel(enemy, terms.GetPeaceScore());
}

void CAIForeignMinister::OfferWhitePeace(CCountryTag const& enemy)
{
    CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
    if (pEnemy == nullptr)
    {
        return;
    }
    // Empty terms make a white peace, and the desired level is set to 0 to match.
    CPeaceOffer terms;
    terms.SetGiversAndTakers(GetCountry(), enemy);
    SetDesiredPeaceLevel(enemy, 0);
    ProposePeace(enemy, terms, static_cast<float>(pEnemy->GetOwnedProvinces().GetCount()) + PEACE_REQUEST_BONUS);
}

void CAIForeignMinister::DemandPeace(CCountryTag const& enemy, bool unionAllowed)
{
    CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
    CWar const* const pWar = peace::WarBetween(GetCountry(), enemy);
    if (pEnemy == nullptr || pWar == nullptr)
    {
        return;
    }
    // The live war score is read again here rather than taken from the facts, and a personal union
    // stays disallowed.
    CPeaceOffer terms = MakeDemandTerms(enemy, pWar->GetWarScore(GetCountry(), enemy), unionAllowed);
    CompleteTerms(enemy, terms);
    ProposePeace(enemy, terms, static_cast<float>(pEnemy->GetOwnedProvinces().GetCount()) + PEACE_REQUEST_BONUS);
}

void CAIForeignMinister::SueForPeace(CCountryTag const& enemy, bool /*unused*/)
{
    CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
    CWar const* const pWar = peace::WarBetween(GetCountry(), enemy);
    if (pEnemy == nullptr || pWar == nullptr)
    {
        return;
    }
    // MakeSuingTerms turns the lost score into concessions. CompleteTerms then records their peace
    // score as the desired level.
    CPeaceOffer terms = MakeSuingTerms(enemy, pWar->GetWarScore(GetCountry(), enemy));
    CompleteTerms(enemy, terms);
    ProposePeace(enemy, terms, static_cast<float>(pEnemy->GetOwnedProvinces().GetCount()) + PEACE_REQUEST_BONUS);
}

CPeaceOffer CAIForeignMinister::MakeDemandTerms(CCountryTag const& enemy, int32_t warScore, bool unionAllowed) const
{
    // The terms are marked as demanding before the early return, so even empty terms are demands.
    CPeaceOffer terms;
    terms.SetIsDemanding(true);
    CCountry const* const pOwn = OwnCountry();
    CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
    // A missing war is tolerated here. It only rules out a personal union.
    CWar const* const pWar = peace::WarBetween(GetCountry(), enemy);
    if (pOwn == nullptr || pEnemy == nullptr)
    {
        return terms;
    }
    CCountryTag const& own = GetCountry();
    // For example, a score of 30 gives a budget of 50. A score of -25 gives -5, which returns
    // empty terms below.
    int32_t budget = warScore + PEACE_DEMAND_BUDGET_BONUS;
    if (pWar != nullptr && pWar->IsSuccessionWar() && unionAllowed && warScore > PEACE_UNION_LEAST_SCORE)
    {
        terms.SetUnion(true);
        budget = warScore - PEACE_UNION_BUDGET_COST;
    }
    if (budget <= 0)
    {
        return terms;
    }
    int32_t const enemyCapital = pEnemy->GetCapital();
    // This weighting is shared by every stage that picks provinces. It favours land bordering own
    // territory.
    auto const adjacency = [&own](CProvince const& province) {
        return PeaceIsAdjacentToOwned(province, own) ? PEACE_ADJACENT_FACTOR : 1.0f;
    };
    auto const addProvince = [&terms](CProvince& province) { terms.AddProvince(&province); };

    // 1. The own cores the enemy holds or has lost to the own country.
    auto const ownCore = [&](CProvince const& province) {
        return province.IsCore(own) && province.GetID() != enemyCapital && !terms.ContainsProvince(&province) &&
               (province.GetController() == enemy || province.GetController() == own);
    };
    auto const coreWorth = [&](CProvince const& province) { return PeaceBaseTax(province) * adjacency(province); };
    // A core the enemy still controls costs 4 times its war value, and one already retaken costs 2
    // times. War value 5 thus costs 20 or 10.
    auto const corePrice = [&enemy](CProvince const& province) {
        return (province.GetController() == enemy ? 4 : 2) * province.GetWarValue();
    };
    if (PeaceSpendOnProvinces(pEnemy->GetOwnedProvinces(), ownCore, coreWorth, addProvince, corePrice, budget))
    {
        return terms;
    }

    // 2. and 5. The enemy's land the own country holds: first what fits its faith and culture.
    auto const occupied = [&](CProvince const& province) {
        return province.GetOwner() == enemy && province.GetID() != enemyCapital && !terms.ContainsProvince(&province);
    };
    // The three tests stack. A province of another religion group, religion and culture group
    // keeps 0.125 of its tax, and 0.625 if it also borders own land.
    auto const fittingWorth = [&](CProvince const& province) {
        float worth = PeaceBaseTax(province);
        if (PeaceReligionGroupOf(province.GetReligion()) != PeaceReligionGroupOf(pOwn->GetReligion()))
        {
            worth *= PEACE_STRANGER_FACTOR;
        }
        if (province.GetReligion() != pOwn->GetReligion())
        {
            worth *= PEACE_STRANGER_FACTOR;
        }
        if (PeaceCultureGroupOf(province.GetCulture()) != PeaceCultureGroupOf(pOwn->GetPrimaryCulture()))
        {
            worth *= PEACE_STRANGER_FACTOR;
        }
        return worth * adjacency(province);
    };
    auto const landWorth = [&](CProvince const& province) { return PeaceBaseTax(province) * adjacency(province); };
    auto const landPrice = [](CProvince const& province) { return 2 * province.GetWarValue(); };
    // When both capitals lie in the empire, this faith-weighted pass is skipped, and occupied land
    // is only taken in stage 5.
    bool const bothInEmpire = PeaceCapitalInEmpire(*pOwn) && PeaceCapitalInEmpire(*pEnemy);
    if (!bothInEmpire &&
        PeaceSpendOnProvinces(pOwn->GetControlledProvinces(), occupied, fittingWorth, addProvince, landPrice, budget))
    {
        return terms;
    }

    // 3. The enemy's cores in own provinces.
    auto const enemyCore = [&](CProvince const& province) {
        return province.IsCore(enemy) && !terms.ContainsCoreClaim(&province);
    };
    if (PeaceSpendOnProvinces(
            pOwn->GetOwnedProvinces(), enemyCore, [](CProvince const& province) { return PeaceBaseTax(province); },
            [&terms](CProvince& province) { terms.AddCoreClaim(&province); },
            [](CProvince const& province) { return province.GetWarValue() / 2; }, budget))
    {
        return terms;
    }

    // 4. Vassalage, within one faith.
    if (PeaceReligionGroupOf(pOwn->GetReligion()) == PeaceReligionGroupOf(pEnemy->GetReligion()))
    {
        int32_t const cost = terms.GetVassalCost(enemy);
        if (cost <= budget)
        {
            terms.SetBecomeVassal(true);
            budget -= cost;
            if (budget <= 0)
            {
                return terms;
            }
        }
    }

    // 5.
    if (PeaceSpendOnProvinces(pOwn->GetControlledProvinces(), occupied, landWorth, addProvince, landPrice, budget))
    {
        return terms;
    }

    // 6. Countries the enemy could release. One whose core is already to be ceded would make the terms ones the
    // peace does not allow: that province could no longer be ceded.
    for (CCountryTag const& released : pEnemy->GetPossibleVassals())
    {
        CCountry const* const pReleased = CountryOfCurrentGame(released);
        if (pReleased == nullptr || terms.ContainsCountryToRelease(released))
        {
            continue;
        }
        bool holdsCore = false;
        bool coreCeded = false;
        for (int32_t const id : pReleased->GetCoreProvinces())
        {
            CProvince const* const pProvince = ProvinceOfCurrentGame(id);
            if (pProvince == nullptr)
            {
                continue;
            }
            if (terms.ContainsProvince(pProvince))
            {
                coreCeded = true;
                continue;
            }
            // The release is worthwhile only if some core of the released country that is not
            // already being ceded is controlled by the enemy or by this country.
            holdsCore = holdsCore || pProvince->GetController() == enemy || pProvince->GetController() == own;
        }
        // The cost is checked against what remains. A release that does not fit is skipped while
        // cheaper later ones may still be added, and the loop only stops once the budget has gone
        // negative.
        int32_t const cost = terms.GetReleaseCost(enemy, released);
        if (holdsCore && !coreCeded && cost <= budget)
        {
            terms.AddCountryToRelease(released);
            budget -= cost;
            if (budget < 0)
            {
                break;
            }
        }
    }
    if (budget <= 0)
    {
        return terms;
    }

    // 7. The enemy's vassals go free, only after a clear win.
    if (warScore > PEACE_FREE_VASSALS_LEAST_SCORE)
    {
        CCountryDataBase const* const pDataBase = CCountryDataBase::AccessInstance();
        // Every country in the database is checked by ID, because the enemy's relations are looked
        // up per tag.
        for (int32_t id = 0; pDataBase != nullptr && id < pDataBase->GetCount(); ++id)
        {
            CCountryTag const tag = pDataBase->IDToTag(id);
            CDiplomacyStatus const* const pStatus = pEnemy->FindRelation(tag);
            if (CountryOfCurrentGame(tag) == nullptr || pStatus == nullptr || !pStatus->IsLeadingVassal())
            {
                continue;
            }
            terms.AddVassalToCancel(tag);
            budget -= PEACE_VASSAL_TO_FREE_COST;
            if (budget < 0)
            {
                break;
            }
        }
        if (budget <= 0)
        {
            return terms;
        }
    }

    // 8. The rest in gold, no more than the enemy has.
    terms.SetGold(PeaceGold(budget, pEnemy->GetTreasury()));
    return terms;
}

CPeaceOffer CAIForeignMinister::MakeSuingTerms(CCountryTag const& enemy, int32_t warScore) const
{
    CPeaceOffer terms;
    terms.SetIsDemanding(false);
    CCountry const* const pOwn = OwnCountry();
    CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
    if (pOwn == nullptr || pEnemy == nullptr)
    {
        return terms;
    }
    CCountryTag const& own = GetCountry();
    // A positive war score gives a budget of 0 or less, and then no stage runs and the terms stay
    // empty.
    int32_t budget = -warScore / PEACE_SUE_BUDGET_DIVISOR;
    if (PercOccupied(own) >= PEACE_TRIPLE_BUDGET_OCCUPIED_PERCENT)
    {
        budget *= PEACE_SUE_BUDGET_FACTOR;
    }

    // 1. The own claims on the enemy's provinces are renounced.
    if (budget > 0)
    {
        // Stage 1 gives up own core claims on enemy provinces, paying half the war value each.
        // Integer division makes small ones free.
        auto const ownCore = [&](CProvince const& province) {
            return province.IsCore(own) && !terms.ContainsCoreClaim(&province);
        };
        if (PeaceSpendOnProvinces(
                pEnemy->GetOwnedProvinces(), ownCore, [](CProvince const& province) { return PeaceBaseTax(province); },
                [&terms](CProvince& province) { terms.AddCoreClaim(&province); },
                [](CProvince const& province) { return province.GetWarValue() / 2; }, budget))
        {
            return terms;
        }
    }

    // 2. The poorest of the own provinces the enemy holds are ceded.
    if (budget > PEACE_SUE_LEAST_LAND_BUDGET)
    {
        int32_t const ownCapital = pOwn->GetCapital();
        // Only own provinces that the enemy controls qualify, never the capital, so only land
        // already lost is offered.
        auto const lost = [&](CProvince const& province) {
            return province.GetController() == enemy && province.GetID() != ownCapital &&
                   !terms.ContainsProvince(&province);
        };
        // A province without tax is the cheapest to give.
        auto const cheapness = [](CProvince const& province) {
            float const tax = PeaceBaseTax(province);
            // Inverting the tax makes the poorest province the best pick. Tax 2 gives 0.5 and tax
            // 4 gives 0.25, so the former goes first.
            return tax > 0.0f ? 1.0f / tax : FLT_MAX;
        };
        if (PeaceSpendOnProvinces(
                pOwn->GetOwnedProvinces(), lost, cheapness, [&terms](CProvince& province) { terms.AddProvince(&province); },
                [](CProvince const& province) { return 2 * province.GetWarValue(); }, budget))
        {
            return terms;
        }
    }

    // 3. Gold, no more than the own country has.
    if (budget > 0)
    {
        // Any remaining budget is paid in gold, capped at the own treasury.
        terms.SetGold(PeaceGold(budget, pOwn->GetTreasury()));
    }
    return terms;
}
