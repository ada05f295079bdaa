// CAILandAttackPlan and the king's daily management of the overland attack: keep it while it makes sense, else end
// it; choose a target reachable over land from the capital and gather the interior's armies for it.
#include "game/ai/ailandattack.h"

#include "game/ai/aigarrisonworld.h"
#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Targets score below this; gathered armies above the other.
constexpr float LAND_ATTACK_NO_TARGET = 999999.0f;
// An army is chosen for the attack only if its ScoreGatheredArmy result is above this value. With
// no owner area its score is 0, which is always enough.
constexpr float LAND_ATTACK_NO_ARMY = -100000.0f;
// An attack wants this many regiments more than stand in the target.
constexpr int32_t LAND_ATTACK_MARGIN = 2;
// Gathering weights: per division of deficit, and for an army of the home area.
constexpr float LAND_ATTACK_DEFICIT_WEIGHT = 10.0f;
// This bonus is added after the multiplication by regiments, so it is a flat 150 whatever the
// army's size.
constexpr float LAND_ATTACK_HOME_BONUS = 150.0f;

// When there is no map instance this returns 0, so target choice then rests on regiment counts
// alone and gathering ignores distance.
float LandAttackDistance(CProvince const& from, CProvince const& to)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr ? pMap->GetDistance(from.GetID(), to.GetID()).Get() : 0.0f;
}

// Whether the tag's country counts the other as an enemy.
bool CountsAsEnemy(CCountryTag const& tag, CCountryTag const& other)
{
    // An invalid tag, such as an uncontrolled province's, gives false without looking up a
    // country.
    CCountry const* const pCountry = tag.IsValid() ? CountryOfCurrentGame(tag) : nullptr;
    return pCountry != nullptr && pCountry->IsEnemy(other);
}
} // namespace

CAILandAttackPlan::CAILandAttackPlan(CAIKing& king)
    : CAIPlan(king)
{
}

// Only the province ID is stored. Each tick and each ShouldGoOn look it up again, so a province
// that no longer resolves leaves the armies idle and ends the plan.
void CAILandAttackPlan::Create(CAIAgent& parent, int32_t target)
{
    CAIPlan::Create(parent);
    m_nTarget = target;
}

void CAILandAttackPlan::Start()
{
    CAIPlan::Start();
    // ManageOverlandAttacks assigns armies only after Start, so the first NotifyTick sees them
    // only because it is scheduled for a later day.
    Tick(1);
}

bool CAILandAttackPlan::AssignArmy(CArmy& army)
{
    // The plan never refuses an army.
    AcceptUnit(army);
    return true;
}

void CAILandAttackPlan::DetachArmy(CArmy& army)
{
    // The army is only dropped from the list and is not handed anywhere else.
    m_Armies.Remove(&army);
}

void CAILandAttackPlan::NotifyTick()
{
    CProvince* const pTarget = ProvinceOfCurrentGame(m_nTarget);
    if (pTarget != nullptr)
    {
        // The loop walks a separate CList built from m_Armies, so a change to the plan's list
        // while orders are issued does not disturb it.
        for (CUnit* pUnit : CList<CUnit*>(m_Armies))
        {
            // Skipping armies that are moving, fighting or besieging keeps an order from being
            // reissued every tick and keeps fights and sieges from being broken off.
            if (pUnit->GetLocation() != pTarget && !pUnit->IsMoving() && !pUnit->InCombat() && !pUnit->InSiege())
            {
                MoveUnit(*pUnit, *pTarget, 0);
            }
        }
    }
    // The plan reschedules itself even with no target. The king's ShouldGoOn check is what ends
    // it.
    Tick(TURN_INTERVAL);
}

void CAILandAttackPlan::Cleanup()
{
    // Without a parent the armies stay in the list and are not reassigned.
    if (CAIAgent* const pParent = GetParent())
    {
        for (CUnit* pUnit : CList<CUnit*>(m_Armies))
        {
            if (CArmy* const pArmy = pUnit->GetArmy())
            {
                pParent->AssignArmy(*pArmy);
            }
        }
    }
    // The base cleanup runs only after the armies have been passed to the parent.
    CAIAgent::Cleanup();
}

// For example, 5 regiments standing need 7 and an empty province needs 2.
int32_t CAILandAttackPlan::RegimentsNeeded(int32_t standing)
{
    return standing + LAND_ATTACK_MARGIN;
}

float CAILandAttackPlan::ScoreGatheredArmy(bool hasArea, int32_t areaDeficit, float distance, int32_t regiments,
                                           bool home)
{
    float score = 0.0f;
    if (hasArea)
    {
        // For example, deficit 2, distance 30 and 3 regiments give (-20-30)*3 = -150. A deficit of
        // -5 (divisions to spare), distance 30 and 2 regiments give (50-30)*2 = 40.
        score = (-LAND_ATTACK_DEFICIT_WEIGHT * static_cast<float>(areaDeficit) - distance) *
                static_cast<float>(regiments);
    }
    return home ? score + LAND_ATTACK_HOME_BONUS : score;
}

bool CAILandAttackPlan::ShouldGoOn() const
{
    CProvince* const pTarget = ProvinceOfCurrentGame(m_nTarget);
    if (m_Armies.IsEmpty() || pTarget == nullptr)
    {
        return false;
    }
    // Equal power does not stop the attack; only strictly greater enemy power does.
    if (pTarget->GetUnits().GetEnemyPower(GetCountry()) > m_Armies.GetTotalNumOfRegiments())
    {
        return false;
    }
    // This asks whether the target's controller counts our country as an enemy, not the reverse.
    return CountsAsEnemy(pTarget->GetController(), GetCountry()) ||
           CountsAsEnemy(pTarget->GetAreaController(), GetCountry());
}

void CAIKing::ManageOverlandAttacks()
{
    CCountry* const pOwn = GetOwnCountry();
    if (pOwn == nullptr)
    {
        return;
    }
    COwnerArea const* const pHome = pOwn->GetHomeArea();
    // While any front covers the home area the king does nothing more, so an existing attack is
    // neither checked nor ended.
    for (CFront* pFront : m_Fronts)
    {
        if (pFront != nullptr && pHome != nullptr && pFront->GetOwnerArea() == pHome)
        {
            return;
        }
    }
    if (!pOwn->IsAtWar())
    {
        return;
    }
    // An existing attack is either kept or ended. A new target is chosen only on a later call,
    // after m_pOverlandAttack has been cleared.
    if (m_pOverlandAttack != nullptr)
    {
        if (m_pOverlandAttack->ShouldGoOn())
        {
            return;
        }
        CAILandAttackPlan* const pEnded = m_pOverlandAttack;
        m_pOverlandAttack = nullptr;
        pEnded->Cancel();
        pEnded->Kill();
        return;
    }
    CProvince* const pCapital = ProvinceOfCurrentGame(pOwn->GetCapital());
    if (pCapital == nullptr)
    {
        return;
    }
    // The nearest province of an enemy area reachable over land, the fewer regiments there the better.
    CProvince* pTarget = nullptr;
    float bestScore = LAND_ATTACK_NO_TARGET;
    // The land reach from the capital is cached. It is rebuilt only when missing or when the
    // capital province has changed.
    if (!m_CapitalLandReach.has_value() || m_CapitalLandReach->GetFrom() != pCapital)
    {
        m_CapitalLandReach.emplace(pCapital);
    }
    CLandReach& fromCapital = *m_CapitalLandReach;
    for (CCountryTag const& enemy : pOwn->GetCurrentAtWarWith())
    {
        CCountry const* const pEnemy = CountryOfCurrentGame(enemy);
        if (pEnemy == nullptr)
        {
            continue;
        }
        for (COwnerArea const* pArea : pEnemy->GetOwnerAreaList())
        {
            if (pArea == nullptr || pArea->GetProvinces().IsEmpty())
            {
                continue;
            }
            // Only the area's first province is tested for reach. If it is reachable, every
            // province of the area is scored.
            if (!fromCapital.Reaches(GetCountry(), *pArea->GetProvinces().GetHead()))
            {
                continue;
            }
            for (CProvince* pProvince : pArea->GetProvinces())
            {
                // For example, a province 40 away holding 3 regiments scores 43 and beats one 20
                // away holding 30, which scores 50. Strict < keeps the earlier province on a tie.
                float const score = LandAttackDistance(*pProvince, *pCapital) +
                                    static_cast<float>(pProvince->GetUnits().GetTotalNumOfRegiments());
                if (score < bestScore)
                {
                    bestScore = score;
                    pTarget = pProvince;
                }
            }
        }
    }
    if (pTarget == nullptr)
    {
        return;
    }
    int32_t const need = CAILandAttackPlan::RegimentsNeeded(pTarget->GetUnits().GetTotalNumOfRegiments());
    CUnitList gathered;
    int32_t regiments = 0;
    // Each pass adds at most one unit, until the regiments reach need or no unit qualifies.
    while (regiments < need)
    {
        CUnit* pChosen = nullptr;
        for (CUnit* pUnit : pOwn->GetUnits())
        {
            CProvince const* const pLocation = pUnit->GetLocation();
            CAIAgent const* const pHolder = pUnit->GetAgent();
            // The filter skips non-armies, units fighting or retreating, units held by a front or
            // transport, units with no location or a location ID of 0 or below, units already
            // gathered, and units in front provinces or in provinces waiting for a garrison.
            if (!pUnit->IsArmy() || pUnit->InCombat() || pUnit->IsRetreating() ||
                (pHolder != nullptr && (pHolder->IsFront() || pHolder->IsTransport())) || pLocation == nullptr ||
                pLocation->GetID() <= 0 || gathered.Find(pUnit).IsValid() ||
                garrisonworld::IsFrontProvince(*pLocation, false) ||
                pLocation->NeedWaitForGarrison(pUnit->GetCountry()))
            {
                continue;
            }
            COwnerArea const* const pArea = pLocation->GetOwnerArea();
            // The score weighs GetNumAISubUnits, while the tally toward need adds GetNumSubUnits.
            float const score = CAILandAttackPlan::ScoreGatheredArmy(
                pArea != nullptr, GetAreaDivisionDeficit(pArea), LandAttackDistance(*pLocation, *pTarget),
                pUnit->GetNumAISubUnits(), pArea != nullptr && pArea == pHome);
            if (score > LAND_ATTACK_NO_ARMY)
            {
                // pChosen ends as the last qualifying unit in GetUnits order.
                pChosen = pUnit;
            }
        }
        if (pChosen == nullptr)
        {
            break;
        }
        gathered.Append(pChosen);
        regiments += pChosen->GetNumSubUnits();
    }
    // Without enough regiments no plan is made, and the gathered armies keep their current
    // holders.
    if (regiments < need)
    {
        return;
    }
    // Create sets the target before Start schedules the first tick. Armies are assigned after
    // Start, and the king records the plan before adding it as an agent.
    auto* const pPlan = new CAILandAttackPlan(*this);
    pPlan->Create(*this, pTarget->GetID());
    pPlan->Start();
    for (CUnit* pUnit : gathered)
    {
        if (CArmy* const pArmy = pUnit->GetArmy())
        {
            pPlan->AssignArmy(*pArmy);
        }
    }
    m_pOverlandAttack = pPlan;
    AddAgent(*pPlan);
}
