// CAIGarrisonMinister::DeployArmies: how many divisions each owner area wants, the spreading of an area's armies
// over its most important provinces, the freeing of spare armies and their journey to the areas that are short.
#include <vector>

#include "game/ai/aigarrison.h"
#include "game/ai/aigarrisonworld.h"
#include "game/ai/aiministers.h"
#include "game/ai/airounding.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/pathfind.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// The priorities' sum starts here, so a share is never a division by zero.
constexpr float PRIORITY_SUM_START = 0.001f;
// An area keeps one priority province per this many provinces, plus one.
constexpr int32_t PROVINCES_PER_PRIORITY = 7;
// The stand-in priority of an area without a rated province.
constexpr float FALLBACK_PRIORITY = 10.0f;
// Divisions wanted per foreign-held or besieged province.
constexpr float WANT_PER_THREATENED_PROVINCE = 2.0f;
// Desperation above this (thousandths) makes the country weak.
constexpr int32_t WEAK_DESPERATION_THOUSANDTHS = 100;
// A lone island below this value needs no garrison.
constexpr float ISLAND_VALUE_NEEDED = 40.0f;
// Distance to the fighting divides the wanted divisions.
constexpr int32_t WAR_ZONE_DISTANCE_DIVISOR = 3;
// The urgency of a province without a garrison, and its weight in a candidate's score.
constexpr float EMPTY_URGENCY = 4.0f;
// Since the lowest score wins, this weight lets the urgency of the province an army would leave
// outweigh its priority and distance; an army outside the area's priority provinces brings urgency
// 0 and so is scored on those two alone.
constexpr float URGENCY_WEIGHT = 10000.0f;
// Each unit of map distance adds 10 to a score, so at equal urgency a near army beats a far one:
// priority 20 at distance 3 scores 50, priority 5 at distance 5 scores 55.
constexpr float DISTANCE_WEIGHT = 10.0f;
// The home area alone counts short by this when nothing else is.
constexpr int32_t HOME_ONLY_NEED = 10;
// SendingNeed swaps a home deficit of this or less for HOME_ONLY_NEED, so the need is never
// lowered: a deficit of 3 or of -4 becomes 10, while one of 12 stays 12.
constexpr int32_t HOME_ONLY_LIMIT = 9;
// Destinations must beat this priority.
constexpr float DESTINATION_START = -10.0f;

// Only the country's own owner areas carry a path.
class COwnAreaCost : public CAreaCostCallback
{
public:
    explicit COwnAreaCost(CCountryTag const& tag) : m_Tag(tag) {}
    // The cost looks only at the owner tag, not at size or terrain, so every own area weighs the
    // same.
    float Cost(COwnerArea const& area) const override { return area.GetOwner() == m_Tag ? 1.0f : -1.0f; }

private:
    // Held as a copy, so the callback does not depend on the reference it was built from.
    CCountryTag m_Tag;
};

// The map's distance between the two province IDs; with no map instance it is 0, and the distance
// term then drops out of a candidate's score.
float DeployDistance(CProvince const& from, CProvince const& to)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr ? pMap->GetDistance(from.GetID(), to.GetID()).Get() : 0.0f;
}

bool IsInArea(CProvince const* pProvince, COwnerArea const* pArea)
{
    // Null on either side gives false, so a unit with no location belongs to no area and is never
    // counted there.
    return pProvince != nullptr && pArea != nullptr && pProvince->GetOwnerArea() == pArea;
}

template<class T>
bool GarrisonListHas(std::vector<T> const& items, T const& item)
{
    for (T const& present : items)
    {
        if (present == item)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// True when a passable neighbour of the province is controlled by the tag; a tag with ID 0 never
// matches. DeployArmies counts enemy regiments only in foreign provinces for which this holds,
// that is, those bordering a province we control.
bool garrisonworld::IsAdjacentToControlled(CProvince const& province, CCountryTag const& tag)
{
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    if (pTemplate == nullptr)
    {
        // Without a template the borders are unknown, so the province counts as bordering nothing.
        return false;
    }
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        // Impassable borders are turned into a null neighbour and so are skipped.
        CProvince const* const pNeighbour =
            adjacency.m_eType != ADJACENCY_IMPASSABLE ? ProvinceOfCurrentGame(adjacency.m_nTo) : nullptr;
        if (pNeighbour != nullptr && pNeighbour->GetController().GetID() == tag.GetID() && tag.GetID() != 0)
        {
            return true;
        }
    }
    return false;
}

// True when an owned province with a known controller borders a land province whose controller
// that controller counts as an enemy; with withUnits only neighbours where some unit stands are
// looked at.
bool garrisonworld::IsFrontProvince(CProvince const& province, bool withUnits)
{
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    CCountry const* const pController = CountryOfCurrentGame(province.GetController());
    // Unowned provinces, and those whose controller has no country in the current game, are never
    // front provinces.
    if (pTemplate == nullptr || pController == nullptr || !province.GetOwner().IsValid())
    {
        return false;
    }
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        CProvince* const pNeighbour =
            adjacency.m_eType != ADJACENCY_IMPASSABLE ? ProvinceOfCurrentGame(adjacency.m_nTo) : nullptr;
        // Sea provinces and neighbours without a template are passed over, as are empty ones when
        // withUnits is set.
        if (pNeighbour == nullptr || pNeighbour->GetTemplate() == nullptr || !pNeighbour->GetTemplate()->IsLand() ||
            (withUnits && pNeighbour->GetUnits().IsEmpty()))
        {
            continue;
        }
        if (pNeighbour->GetController().IsValid() && pController->IsEnemy(pNeighbour->GetController()))
        {
            return true;
        }
    }
    return false;
}

// Whether the owner areas of the two provinces join through areas the country owns; the path found
// is thrown away and only the success counts. A null province, or one without an owner area, gives
// false.
bool garrisonworld::HaveAreaPath(CCountry const& country, CProvince const* pFrom, CProvince const* pTo)
{
    COwnerArea* const pFromArea = pFrom != nullptr ? pFrom->GetOwnerArea() : nullptr;
    COwnerArea* const pToArea = pTo != nullptr ? pTo->GetOwnerArea() : nullptr;
    if (pFromArea == nullptr || pToArea == nullptr)
    {
        return false;
    }
    COwnerAreaList path;
    return COwnerArea::FindBestPath(pFromArea, pToArea, COwnAreaCost(country.GetCountryTag()), path);
}

// Negative counts act as 0: 0 to 6 provinces keep 1 province, 7 keep 2, 15 keep 3.
int32_t CAIGarrisonMinister::PriorityProvincesKept(int32_t provinces)
{
    return (provinces > 0 ? provinces : 0) / PROVINCES_PER_PRIORITY + 1;
}

// Outside the home-only case, or for any area other than home, the deficit passes through
// unchanged.
int32_t CAIGarrisonMinister::SendingNeed(int32_t deficit, bool homeOnly, bool home)
{
    return homeOnly && home && deficit <= HOME_ONLY_LIMIT ? HOME_ONLY_NEED : deficit;
}

// Works area by area in the order of the country's list: rates the provinces and keeps the best,
// sets the area's wanted, present and deficit figures, moves its own armies onto its priority
// provinces and frees armies where the deficit is negative. Then it walks the areas from the
// largest deficit down and sends the freed armies there by land or through the king's transport.
// Splits go through CreateNewArmy and MoveRegimentInto, marches through MoveUnit.
void CAIGarrisonMinister::DeployArmies()
{
    CCountry* const pOwn = OwnCountry();
    CAIKing* const pKing = GetKing();
    if (pOwn == nullptr || pKing == nullptr)
    {
        return;
    }
    CCountryTag const& own = GetCountry();
    // Refreshed before any province is rated, since CalcProvincePrio draws on these neighbour
    // records.
    FindNeighborProvs();
    bool const allyInNeed = CAIKing::FindAllyInNeed();
    COwnerArea* const pHome = pOwn->GetHomeArea();
    // Walked twice below; its count also decides whether any area may free armies.
    CList<COwnerArea*> const areas(pOwn->GetOwnerAreaList());

    // War zones and the war targets next door.
    std::vector<COwnerArea*> warZones;
    // Stays true only while every war zone is the home area; with no war zones at all it stays
    // true as well.
    bool homeOnly = true;
    // One flag for the whole country: set when any area borders any of the king's war targets, and
    // then read for every area.
    bool warTarget = false;
    for (COwnerArea* pArea : areas)
    {
        if (pArea == nullptr)
        {
            continue;
        }
        for (SCountryFloat const& target : pKing->GetWarTargets())
        {
            warTarget = warTarget || pArea->IsAdjacent(target.m_Tag);
        }
        if (pArea->IsWarZone())
        {
            warZones.push_back(pArea);
            homeOnly = homeOnly && pArea == pHome;
        }
    }

    std::vector<COwnerArea*> needy;
    CUnitList spare;
    CProvince const* const pCapital = ProvinceOfCurrentGame(pOwn->GetCapital());
    CFixedPoint weakDesperation;
    weakDesperation.SetUnderlyingValue(WEAK_DESPERATION_THOUSANDTHS);
    // The home area's present divisions are read before this call sets them, so they are the ones
    // the previous deployment stored.
    bool const weak = pOwn->CalcDesperation() > weakDesperation ||
                      (pCapital != nullptr && pCapital->GetController() != own) ||
                      (pHome != nullptr && garrisonfigures::GetPresent(*pHome) <= 0);
    CAITransportMinister* const pTransport = pKing->GetTransportMinister();

    for (COwnerArea* pArea : areas)
    {
        if (pArea == nullptr || pArea->GetProvinces().IsEmpty())
        {
            continue;
        }
        // The armies of the area.
        CUnitList armies;
        // Our units from the minister's list located in the area, moving ones included.
        for (CUnit* pUnit : m_Armies)
        {
            if (pUnit->GetCountry() == own && IsInArea(pUnit->GetLocation(), pArea))
            {
                armies.Append(pUnit);
            }
        }
        int32_t present = armies.GetTotalSize();
        // Armies in the transport minister's list whose target lies in the area count as present,
        // so the area does not ask again for divisions already bound for it.
        if (pTransport != nullptr && pTransport->GetArmyList() != nullptr)
        {
            for (CUnit* pUnit : *pTransport->GetArmyList())
            {
                CArmy const* const pArmy = pUnit->GetArmy();
                if (pArmy != nullptr && IsInArea(ProvinceOfCurrentGame(pArmy->GetTarget()), pArea))
                {
                    present += pUnit->GetNumAISubUnits();
                }
            }
        }

        // Priorities.
        float sum = PRIORITY_SUM_START;
        std::vector<CProvince*> priorities;
        for (CProvince* pProvince : pArea->GetProvinces())
        {
            // CalcProvincePrio stores the rating in the province; the count is reset so that a
            // province left out below keeps 0.
            CalcProvincePrio(pProvince);
            garrisonfigures::SetCount(*pProvince, 0);
            float const prio = garrisonfigures::GetPriority(*pProvince).Get();
            // A priority that truncates to 0 or less gives no rank: 0.7 is dropped, 1.2 is kept.
            if (airounding::Truncate(prio) <= 0)
            {
                continue;
            }
            CUnitList here;
            FindProvinceArmies(here, nullptr, pProvince->GetID(), false, true);
            // This count of the regiments standing there is what the candidate scoring later
            // reads, and lowers, for the province an army leaves.
            garrisonfigures::SetCount(*pProvince, here.GetTotalSize());
            auto position = priorities.begin();
            // Insertion keeps the list sorted highest first; an equal priority goes after those
            // already in, so on a tie the earlier province survives the trimming.
            while (position != priorities.end() && garrisonfigures::GetPriority(**position).Get() >= prio)
            {
                ++position;
            }
            priorities.insert(position, pProvince);
            sum += prio;
        }
        // Trimming also takes the dropped priorities out of the sum, so the kept shares add up to
        // nearly 1: an area of 10 provinces keeps 2, and with priorities 50, 30 and 20 the shares
        // become 50/80.001 and 30/80.001.
        size_t const kept = static_cast<size_t>(PriorityProvincesKept(pArea->GetNumberOfProvinces()));
        while (priorities.size() > kept)
        {
            sum -= garrisonfigures::GetPriority(*priorities.back()).Get();
            priorities.pop_back();
        }
        if (priorities.empty())
        {
            // Only the first province with neither bad attrition nor a siege is taken, so an area
            // ends with at most one fallback province.
            for (CProvince* pProvince : pArea->GetProvinces())
            {
                if (!garrisonworld::IsBadAttritionProv(*pProvince, own) && !pProvince->HasSiege())
                {
                    garrisonfigures::SetPriority(*pProvince, FALLBACK_PRIORITY);
                    sum += FALLBACK_PRIORITY;
                    priorities.push_back(pProvince);
                    break;
                }
            }
        }

        // What the area wants.
        float want = 0.0f;
        bool hasCores = false;
        for (CProvince const* pProvince : pArea->GetProvinces())
        {
            // Each province not controlled by us, or under siege, adds 2: three such provinces
            // make a want of 6, while a quiet area wants 0 here.
            if (pProvince->GetController() != own || pProvince->HasSiege())
            {
                want += WANT_PER_THREATENED_PROVINCE;
            }
            hasCores = hasCores || pProvince->IsCore(own);
        }
        bool const isWarZone = GarrisonListHas(warZones, pArea);
        // A weak country gives up areas without any core of ours, and every area other than home
        // outside the war zones; both places that read strip exclude the home area, so it never
        // touches home.
        bool const strip = weak && (!hasCores || (pArea != pHome && !isWarZone));
        int32_t wanted = 0;
        if (pArea == pHome)
        {
            // The home area always wants at least 1 division.
            wanted = airounding::RoundHalfEven(want);
            wanted = wanted < 1 ? 1 : wanted;
        }
        else
        {
            float multiplier = 1.0f;
            CProvince const* const pFirst = *pArea->GetProvinces().GetHead();
            // A single-province island worth less than ISLAND_VALUE_NEEDED gets multiplier 0 and
            // so wants nothing, unless it is a war zone, which restores the multiplier.
            if (pArea->GetNumberOfProvinces() == 1 && pFirst->GetTemplate() != nullptr &&
                pFirst->GetTemplate()->IsIsland() && CAIKing::CalcIslandValue(*pFirst) < ISLAND_VALUE_NEEDED)
            {
                multiplier = 0.0f;
            }
            if (isWarZone)
            {
                multiplier = 1.0f;
            }
            wanted = airounding::RoundHalfEven(want * multiplier);
            // Any other area wants at least 1 even when nothing threatens it: a want of 0 becomes
            // 1.
            if (wanted <= 0 && multiplier > 0.0f)
            {
                wanted = 1;
            }
            if (strip)
            {
                wanted = 0;
            }
        }
        // For an area outside the fighting, each war zone it reaches through own areas divides the
        // wanted count by 3 in integer steps, and the result is then raised to at least 1: 7 with
        // two reachable zones gives 2, then 0, then 1. Empty zones and landlocked zones other than
        // home are not counted; an area already at 0 stays at 0.
        if (!warZones.empty() && wanted > 0 && !isWarZone)
        {
            for (COwnerArea* pZone : warZones)
            {
                if (pZone->GetProvinces().IsEmpty() || (pZone->IsLandlocked() && pZone != pHome))
                {
                    continue;
                }
                if (garrisonworld::HaveAreaPath(*pOwn, *pArea->GetProvinces().GetHead(),
                                                *pZone->GetProvinces().GetHead()))
                {
                    wanted /= WAR_ZONE_DISTANCE_DIVISOR;
                }
            }
            wanted = wanted < 1 ? 1 : wanted;
        }
        // With war zones present but the country itself not at war, areas outside them are held to
        // 1 division.
        if (wanted > 1 && !pOwn->IsAtWar() && !warZones.empty() && !isWarZone)
        {
            wanted = 1;
        }
        // A negative deficit is the surplus the area may free further down.
        int32_t deficit = wanted - present;

        // Fighting and preparing.
        bool fighting = false;
        bool preparing = false;
        // Only a war zone qualifies, and not one that is stripped or landlocked unless it is home;
        // isWarZone already implies that war zones exist.
        if (!warZones.empty() && !(strip && pArea != pHome) && isWarZone && !(pArea->IsLandlocked() && pArea != pHome))
        {
            // Front armies of the area join the present count after the deficit was taken, so they
            // only lower the enemy-based term below.
            for (CFront* pFront : pKing->GetFrontList())
            {
                if (pFront != nullptr && pFront->GetOwnerArea() == pArea && pFront->GetArmyList() != nullptr)
                {
                    present += pFront->GetArmyList()->GetTotalSize();
                }
            }
            // Sums the regiments of armies of countries at war with us that stand in neighbouring
            // areas owned by a country at war with us, counting only provinces that border one we
            // control.
            int32_t enemyNear = 0;
            for (CNeighborArea const* pNeighbor : pArea->GetNeighbors())
            {
                COwnerArea const* const pOther = pNeighbor->m_pArea;
                CCountryTag const owner = pOther != nullptr ? pOther->GetOwner() : CCountryTag();
                CDiplomacyStatus const* const pRelation = owner.IsValid() ? pOwn->FindRelation(owner) : nullptr;
                if (pRelation == nullptr || !pRelation->HasWar())
                {
                    continue;
                }
                for (CProvince* pProvince : pOther->GetProvinces())
                {
                    if (!garrisonworld::IsAdjacentToControlled(*pProvince, own))
                    {
                        continue;
                    }
                    for (CUnit* pUnit : pProvince->GetUnits())
                    {
                        CDiplomacyStatus const* const pTheirs =
                            pUnit->IsArmy() ? pOwn->FindRelation(pUnit->GetCountry()) : nullptr;
                        enemyNear += pTheirs != nullptr && pTheirs->HasWar() ? pUnit->GetNumAISubUnits() : 0;
                    }
                }
            }
            // The deficit becomes at least twice the enemy near minus what is present: 5 enemy
            // regiments against 4 present give 6, replacing a deficit of 3.
            deficit = deficit > 2 * enemyNear - present ? deficit : 2 * enemyNear - present;
            // While the home area is not itself a war zone, the war deficit is multiplied by 4: 6
            // becomes 24.
            if (!GarrisonListHas(warZones, pHome))
            {
                deficit *= 4;
            }
            fighting = true;
        }
        if (warTarget)
        {
            // Only the first neighbour whose owner the king is preparing war with counts; its
            // CalcDoWDivNeed raises the deficit when larger.
            for (CNeighborArea const* pNeighbor : pArea->GetNeighbors())
            {
                COwnerArea const* const pOther = pNeighbor->m_pArea;
                CCountryTag const owner = pOther != nullptr ? pOther->GetOwner() : CCountryTag();
                if (owner.IsValid() && pKing->IsPreparingWarWith(owner))
                {
                    int32_t const need = pKing->CalcDoWDivNeed(pNeighbor->m_pArea);
                    deficit = deficit > need ? deficit : need;
                    preparing = true;
                    break;
                }
            }
        }
        // With no fighting or preparing here but an ally in need or a war target anywhere, the
        // wanted count is halved and the deficit taken anew, replacing the earlier one: wanted 5
        // and present 2 give wanted 2 and deficit 0.
        if (!fighting && !preparing && (allyInNeed || warTarget))
        {
            wanted /= 2;
            deficit = wanted - present;
        }
        // When the area is fighting, the present stored includes its front armies.
        garrisonfigures::Set(*pArea, deficit, wanted, present);
        {
            // Every area with provinces goes into needy, sorted by deficit from largest down, ties
            // after; areas in surplus stay in it too, since the sending loop finds an army's
            // origin there.
            auto position = needy.begin();
            while (position != needy.end() && garrisonfigures::GetDeficit(**position) >= deficit)
            {
                ++position;
            }
            needy.insert(position, pArea);
        }

        // Spreading the area's armies over its priority provinces.
        int32_t const total = armies.GetTotalSize();
        CUnitList placed;
        for (CProvince* pTarget : priorities)
        {
            // A bad-attrition target gets nothing, yet its priority stays in the sum, so the other
            // shares do not grow.
            if (garrisonworld::IsBadAttritionProv(*pTarget, own))
            {
                continue;
            }
            float const share = garrisonfigures::GetPriority(*pTarget).Get() / sum;
            CUnitList here;
            // The search runs over the minister's list with moving armies included, so armies
            // already on their way in count as held.
            FindProvinceArmies(here, &m_Armies, pTarget->GetID(), true, false);
            int32_t const held = here.GetTotalSize();
            int32_t const enemy = pTarget->GetUnits().GetEnemyPower(own);
            int32_t const shareWant = airounding::RoundHalfEven(share * static_cast<float>(total));
            // The shortfall is the larger of the province's share of the area's own regiments and
            // the enemy power there, minus what is held: share 0.625 of 8 regiments gives 5; with
            // enemy power 2 and 1 held the shortfall is 4.
            int32_t shortfall = (shareWant > enemy ? shareWant : enemy) - held;
            // 0 when nothing is short, EMPTY_URGENCY for a province holding nothing, otherwise
            // shortfall over held: 3 short with 2 held gives 1.5.
            float const urgency = shortfall <= 0 ? 0.0f
                                  : held <= 0    ? EMPTY_URGENCY
                                                 : static_cast<float>(shortfall) / static_cast<float>(held);
            while (shortfall > 0)
            {
                CUnit* pChoice = nullptr;
                int32_t choiceTake = 0;
                float bestScore = 0.0f;
                for (CUnit* pUnit : armies)
                {
                    CProvince* const pLocation = pUnit->GetLocation();
                    int32_t const regiments = pUnit->GetNumAISubUnits();
                    // Skips armies that cannot or should not leave: moving, unplaced, already at
                    // the target, fighting, besieging, retreating, needed as a garrison where they
                    // stand, already placed in this area, empty, or no longer in the minister's
                    // list.
                    if (pUnit->IsMoving() || pLocation == nullptr || pLocation == pTarget || pLocation->GetID() == 0 ||
                        pUnit->InCombat() || pUnit->InSiege() || pLocation->NeedWaitForGarrison(pUnit->GetCountry()) ||
                        pUnit->IsRetreating() || placed.Find(pUnit).IsValid() || regiments <= 0 ||
                        !m_Armies.Find(pUnit).IsValid())
                    {
                        continue;
                    }
                    int32_t take = shortfall < regiments ? shortfall : regiments;
                    float locationUrgency = 0.0f;
                    // An army standing in another priority province may leave only if that
                    // province would be less urgent than the target, its urgency being worked out
                    // for one regiment fewer than its count.
                    if (GarrisonListHas(priorities, pLocation))
                    {
                        float const locationShare = garrisonfigures::GetPriority(*pLocation).Get() / sum;
                        int32_t const locationWant =
                            airounding::RoundHalfEven(locationShare * static_cast<float>(total));
                        int32_t const garrison = garrisonfigures::GetCount(*pLocation);
                        if (garrison <= 0)
                        {
                            continue;
                        }
                        // A count of 1 would leave the province empty, so it gets EMPTY_URGENCY;
                        // with a count of 4 and a want of 5 the urgency is (5 - 3) / 3, about
                        // 0.67.
                        locationUrgency = garrison - 1 <= 0 ? EMPTY_URGENCY
                                                            : static_cast<float>(locationWant - (garrison - 1)) /
                                                                  static_cast<float>(garrison - 1);
                        if (locationUrgency >= urgency)
                        {
                            continue;
                        }
                        // If the location still wants more than would stay once the whole army
                        // left, only 1 regiment is taken.
                        if (locationWant > garrison - regiments)
                        {
                            take = 1;
                        }
                        // A lone regiment between provinces of equal share whose counts differ by
                        // exactly one would only move the imbalance across, so it stays.
                        if (regiments == 1 && locationShare == share && garrison == held + 1)
                        {
                            continue;
                        }
                    }
                    CPath path;
                    // The path check applies only when the army is not in a bad-attrition
                    // province; an army there may be chosen without a found path.
                    if (!garrisonworld::IsBadAttritionProv(*pLocation, own) &&
                        !CPathFind().Find(pUnit, pLocation, pTarget, &path))
                    {
                        continue;
                    }
                    // Lowest score wins: an army outside the priority provinces, in a province of
                    // priority 10 at distance 4, scores 50.
                    float const score = locationUrgency * URGENCY_WEIGHT +
                                        garrisonfigures::GetPriority(*pLocation).Get() +
                                        DISTANCE_WEIGHT * DeployDistance(*pLocation, *pTarget);
                    if (pChoice == nullptr || score < bestScore)
                    {
                        pChoice = pUnit;
                        choiceTake = take;
                        bestScore = score;
                    }
                }
                if (pChoice == nullptr)
                {
                    break;
                }
                CProvince* const pFrom = pChoice->GetLocation();
                int32_t const regiments = pChoice->GetNumAISubUnits();
                // The chosen army is split only when it holds more than is taken and more than is
                // short; regiments move into a new army at its location until choiceTake remain,
                // one at least, and the shrunken army marches while the new one stays: 5 regiments
                // with a take of 2 leave 3 behind.
                if (choiceTake < regiments && shortfall < regiments)
                {
                    CID const id = CreateNewArmy(pFrom->GetID(), pOwn);
                    for (int32_t step = 0; step < regiments - choiceTake && pChoice->GetNumAISubUnits() > 1; ++step)
                    {
                        if (!garrisonworld::MoveRegimentInto(*pKing, *pChoice, id, true))
                        {
                            break;
                        }
                    }
                }
                // Counted by what actually marches, in case a regiment move failed; the location's
                // count drops, and placed keeps the army from being chosen again for another
                // province of this area.
                shortfall -= pChoice->GetNumAISubUnits();
                garrisonfigures::SetCount(*pFrom, garrisonfigures::GetCount(*pFrom) - pChoice->GetNumAISubUnits());
                MoveUnit(*pChoice, *pTarget, 0);
                placed.Append(pChoice);
            }
        }

        // Freeing what the area can spare.
        while (deficit < 0 && areas.GetCount() > 1)
        {
            // Freeing needs a second area to send to. An army larger than the surplus is split
            // down to it: deficit -3 and an army of 5 leave 2 regiments behind in a new army and
            // free 3, bringing the deficit to 0. spare gathers over all areas and serves as the
            // exclusion list, so no army is freed twice.
            CUnit* const pUnit = GetLeastNeededArmy(pArea, spare);
            if (pUnit == nullptr)
            {
                break;
            }
            int32_t const surplus = -deficit;
            if (surplus < pUnit->GetNumAISubUnits() && pUnit->GetNumAISubUnits() > 1)
            {
                CProvince const* const pLocation = pUnit->GetLocation();
                CID const id = CreateNewArmy(pLocation->GetID(), pOwn);
                while (surplus < pUnit->GetNumAISubUnits() && pUnit->GetNumAISubUnits() > 1)
                {
                    if (!garrisonworld::MoveRegimentInto(*pKing, *pUnit, id, true))
                    {
                        break;
                    }
                }
            }
            spare.Append(pUnit);
            deficit += pUnit->GetNumAISubUnits();
        }
    }

    // The home area alone counts short when nothing else is.
    if (homeOnly)
    {
        // homeOnly survives only if every needy area other than home has a deficit of 0 or less.
        for (COwnerArea* pArea : needy)
        {
            homeOnly = homeOnly && (pArea == pHome || garrisonfigures::GetDeficit(*pArea) <= 0);
        }
    }

    // Sending the spare armies where they are wanted.
    for (COwnerArea* pArea : needy)
    {
        // Areas come largest deficit first, so the neediest are served before the spare armies run
        // out.
        if (spare.IsEmpty())
        {
            break;
        }
        int32_t need = SendingNeed(garrisonfigures::GetDeficit(*pArea), homeOnly, pArea == pHome);
        if (need <= 0)
        {
            continue;
        }
        // The destination is the highest-rated province we control, and separately the
        // highest-rated one with a port; only a priority above DESTINATION_START counts.
        CProvince* pLand = nullptr;
        CProvince* pPort = nullptr;
        float bestLand = DESTINATION_START;
        float bestPort = DESTINATION_START;
        for (CProvince* pProvince : pArea->GetProvinces())
        {
            if (pProvince->GetController() != own)
            {
                continue;
            }
            float const prio = garrisonfigures::GetPriority(*pProvince).Get();
            if (prio > bestLand)
            {
                bestLand = prio;
                pLand = pProvince;
            }
            if (pProvince->HasPort() && prio > bestPort)
            {
                bestPort = prio;
                pPort = pProvince;
            }
        }
        // A copy is walked because armies are removed from spare inside the loop.
        for (CUnit* pUnit : CList<CUnit*>(spare))
        {
            if (need <= 0)
            {
                break;
            }
            // An army no longer assigned to this minister leaves the spare list.
            if (pUnit->GetAgent() != this)
            {
                spare.Remove(pUnit);
                continue;
            }
            CProvince* const pLocation = pUnit->GetLocation();
            // An army already in this area stays spare for the areas after it.
            if (IsInArea(pLocation, pArea))
            {
                continue;
            }
            COwnerArea* pOrigin = nullptr;
            // The origin is looked up from the end of needy, the smallest deficits first; an army
            // outside every listed area has no origin.
            for (auto position = needy.rbegin(); position != needy.rend(); ++position)
            {
                if (pLocation != nullptr && *position == pLocation->GetOwnerArea())
                {
                    pOrigin = *position;
                    break;
                }
            }
            // Once the origin has given its surplus away, ChangeDeficit having brought it to 0 or
            // above, its remaining spare armies stay where they are.
            if (pOrigin == nullptr || garrisonfigures::GetDeficit(*pOrigin) >= 0)
            {
                spare.Remove(pUnit);
                continue;
            }
            CArmy* const pArmy = pUnit->GetArmy();
            CPath path;
            // By land needs a safe path to the best province; by sea only needs the transport
            // minister to accept the army for the best port.
            bool const byLand = pLand != nullptr && CSafePathFind().Find(pUnit, pLocation, pLand, &path);
            bool const bySea = pPort != nullptr && pArmy != nullptr && pTransport != nullptr &&
                               pTransport->CanAccept(*pArmy, pPort->GetID());
            // A split down to the need happens only if the army can go some way: a need of 2 and
            // an army of 5 leave 3 behind in a new army.
            if (pUnit->GetNumAISubUnits() > need && pUnit->GetNumAISubUnits() > 1 && (byLand || bySea))
            {
                CID const id = CreateNewArmy(pLocation->GetID(), pOwn);
                while (pUnit->GetNumAISubUnits() > need && pUnit->GetNumAISubUnits() > 1)
                {
                    if (!garrisonworld::MoveRegimentInto(*pKing, *pUnit, id, true))
                    {
                        break;
                    }
                }
            }
            int32_t const regiments = pUnit->GetNumAISubUnits();
            // Sending raises the origin's deficit by the regiments sent, moving it towards 0.
            if (byLand)
            {
                spare.Remove(pUnit);
                need -= regiments;
                garrisonfigures::ChangeDeficit(*pOrigin, regiments);
                MoveUnit(*pUnit, *pLand, 0);
                continue;
            }
            // The sea route counts only when the king reports the transport as taken; otherwise
            // the line after this block ends the area's turn.
            if (pPort != nullptr && pArmy != nullptr &&
                pKing->Transport(*pArmy, pPort->GetID(), false) == CAIKing::TRANSPORT_TAKEN)
            {
                spare.Remove(pUnit);
                need -= regiments;
                garrisonfigures::ChangeDeficit(*pOrigin, regiments);
                continue;
            }
            // Neither by land nor by sea: the area gets nothing more this time.
            break;
        }
    }
}
