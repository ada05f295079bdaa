// CAIGarrisonMinister: its turn, the province ratings, the neighbours' threat, readiness for war, and the armies it
// hands to the king and the fronts. The deployment over the owner areas is in aigarrisondeploy.cpp.
#include "game/ai/aigarrison.h"

#include "engine/session/session.h"
#include "game/ai/aigarrisonworld.h"
#include "game/ai/aiministers.h"
#include "game/ai/airounding.h"
#include "game/ai/airandom.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/pathfind.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// The province's two garrison counters: the priority (in thousandths) and the garrison count.
constexpr int32_t PRIORITY_COUNTER = 0;
constexpr int32_t COUNT_COUNTER = 1;
// The owner area's three counters.
constexpr int32_t AREA_DEFICIT = 0;
constexpr int32_t AREA_WANTED = 1;
constexpr int32_t AREA_PRESENT = 2;

// Rating terms.
constexpr float CAPITAL_PRIORITY = 100.0f;
// The revolt risk is weighted five times: a base risk of 2 adds 10 to a province's rating.
constexpr float REVOLT_RISK_WEIGHT = 5.0f;
constexpr float SIEGE_PRIORITY = 200.0f;
constexpr float BATTLE_PRIORITY = 200.0f;
constexpr float PREPARING_WAR_PRIORITY = 250.0f;
constexpr float FRONT_NEIGHBOUR_PRIORITY = 50.0f;
// A low threat is doubled on every third use of its record.
constexpr int32_t THREAT_REUSE_PERIOD = 3;
// A stored threat below this counts as low for the every-third-use rule in CalcProvincePrio.
constexpr float LOW_THREAT = 50.0f;
// Threat of a country at war, holding a casus belli against us, led by a human.
constexpr float THREAT_AT_WAR = 50.0f;
// GetThreatLevel keeps the largest of these that applies and does not add them, so a human country
// at war scores 200, not 250.
constexpr float THREAT_CASUS_BELLI = 100.0f;
constexpr float THREAT_HUMAN = 200.0f;
// The closest army's score: the target's priority divided by this, plus the distance.
constexpr float CLOSEST_PRIORITY_DIVISOR = 10.0f;
// Wear of a regiment: per point of lost morale and of lost strength.
constexpr float MORALE_WEAR = 100.0f;
// A regiment at full morale and strength 0.9 wears 0.1 * 300 = 30; each point of morale below its
// default adds 100 more.
constexpr float STRENGTH_WEAR = 300.0f;
// Assaults are ordered from these odds on (thousandths).
constexpr int32_t ASSAULT_ODDS_THOUSANDTHS = 1330;
// Turns come after 1 to this many days.
constexpr int32_t GARRISON_MAX_TURN_INTERVAL = 5;

// Map distance between two provinces; without a map instance every pair is 0 apart, so
// GetClosestArmy's choice no longer depends on distance.
float GarrisonDistance(CProvince const& from, CProvince const& to)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr ? pMap->GetDistance(from.GetID(), to.GetID()).Get() : 0.0f;
}

// Only checks that the tag is valid, so neighbours without an owner are left out of the threat and
// readiness counts.
bool IsGarrisonNeighbourOwner(CCountryTag const& tag)
{
    return tag.IsValid();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Figures

CFixedPoint garrisonfigures::GetPriority(CProvince const& province)
{
    // The counter holds the raw fixed-point value, so a rating of 123.4567 stored by SetPriority
    // reads back as 123.456.
    CFixedPoint value;
    value.SetUnderlyingValue(province.GetAIDeploymentCounter(PRIORITY_COUNTER));
    return value;
}

void garrisonfigures::SetPriority(CProvince& province, float priority)
{
    // The counter holds thousandths; an undefined or huge figure is kept in range.
    province.SetAIDeploymentCounter(PRIORITY_COUNTER, airounding::Truncate(static_cast<double>(priority) * 1000.0));
}

int32_t garrisonfigures::GetCount(CProvince const& province)
{
    return province.GetAIDeploymentCounter(COUNT_COUNTER);
}

void garrisonfigures::SetCount(CProvince& province, int32_t count)
{
    province.SetAIDeploymentCounter(COUNT_COUNTER, count);
}

int32_t garrisonfigures::GetDeficit(COwnerArea const& area)
{
    return area.m_nAICounters[AREA_DEFICIT];
}

int32_t garrisonfigures::GetWanted(COwnerArea const& area)
{
    return area.m_nAICounters[AREA_WANTED];
}

int32_t garrisonfigures::GetPresent(COwnerArea const& area)
{
    return area.m_nAICounters[AREA_PRESENT];
}

// Writes all three area counters together; ChangeDeficit then moves the deficit alone.
void garrisonfigures::Set(COwnerArea& area, int32_t deficit, int32_t wanted, int32_t present)
{
    area.m_nAICounters[AREA_DEFICIT] = deficit;
    area.m_nAICounters[AREA_WANTED] = wanted;
    area.m_nAICounters[AREA_PRESENT] = present;
}

// The deficit is not clamped, so repeated changes can take it below zero.
void garrisonfigures::ChangeDeficit(COwnerArea& area, int32_t change)
{
    area.m_nAICounters[AREA_DEFICIT] += change;
}

// ---------------------------------------------------------------------------------------------------------------------
// Life cycle and holdings

CAIGarrisonMinister::CAIGarrisonMinister(CAIKing& king)
    : CAIPlan(king)
{
}

// Unregisters only if the king still points at this minister, so a minister registered later keeps
// its place.
CAIGarrisonMinister::~CAIGarrisonMinister()
{
    CAIKing* const pKing = GetKing();
    if (pKing != nullptr && pKing->GetGarrisonFigures() == this)
    {
        pKing->SetGarrisonFigures(nullptr);
    }
}

// Registers with the king as the holder of the garrison figures and resets the day counter, so the
// first turn is a merge turn; the first turn comes after one day.
void CAIGarrisonMinister::Start()
{
    CAIPlan::Start();
    SetValue(100.0f);
    m_nDayCounter = 0;
    if (CAIKing* const pKing = GetKing())
    {
        pKing->SetGarrisonFigures(this);
    }
    Tick(1);
}

CCountry* CAIGarrisonMinister::OwnCountry() const
{
    return CountryOfCurrentGame(GetCountry());
}

// A marching army has its movement cancelled so it starts standing under this minister; a retreat
// is not interrupted. The result is always true.
bool CAIGarrisonMinister::AssignArmy(CArmy& army)
{
    if (army.IsMoving() && !army.IsRetreating())
    {
        PostAICommand(new CCancelMovementCommand(&army));
    }
    AcceptUnit(army);
    return true;
}

void CAIGarrisonMinister::DetachArmy(CArmy& army)
{
    m_Armies.Remove(&army);
}

bool CAIGarrisonMinister::AssignFleet(CNavy& navy)
{
    AcceptUnit(navy);
    return true;
}

void CAIGarrisonMinister::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
}

// An absent area reads as zero divisions.
int32_t CAIGarrisonMinister::GetDivisionDeficit(COwnerArea const* pArea) const
{
    return pArea != nullptr ? garrisonfigures::GetDeficit(*pArea) : 0;
}

int32_t CAIGarrisonMinister::GetWantedDivisions(COwnerArea const* pArea) const
{
    return pArea != nullptr ? garrisonfigures::GetWanted(*pArea) : 0;
}

void CAIGarrisonMinister::ChangeDivisionDeficit(COwnerArea const* pArea, int32_t change)
{
    // The figures live in the world's areas, which the king names by constant pointer.
    if (pArea != nullptr)
    {
        garrisonfigures::ChangeDeficit(const_cast<COwnerArea&>(*pArea), change);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The turn

void CAIGarrisonMinister::NotifyTick()
{
    // The busy flag keeps a nested call from running a second turn inside the first. Odd days
    // deploy and storm, even days merge: counter 0 merges, 1 deploys.
    if (IsStarted() && !m_bBusy)
    {
        m_bBusy = true;
        AdoptNewArmies();
        if (m_nDayCounter % 2 != 0)
        {
            DeployArmies();
            StormFortresses();
        }
        else
        {
            MergeArmies();
        }
        m_bBusy = false;
    }
    // The counter advances even when no turn ran, so the alternation of turn kinds continues.
    ++m_nDayCounter;
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // With the game state present the next turn comes after 1 to GARRISON_MAX_TURN_INTERVAL days,
    // otherwise after one day.
    Tick(pGame != nullptr ? pGame->AccessAIRandom().Draw(GARRISON_MAX_TURN_INTERVAL) + 1 : 1);
}

void CAIGarrisonMinister::AdoptNewArmies()
{
    // The pending IDs are copied and cleared first, so IDs queued while the loop runs wait for the
    // next turn. An ID that does not resolve to a unit yet is dropped, not retried.
    CList<CID> const pending(m_ArmiesToAdopt);
    m_ArmiesToAdopt.RemoveAll();
    for (CID const& id : pending)
    {
        auto* const pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(id, CString()));
        CArmy* const pArmy = pUnit != nullptr ? pUnit->GetArmy() : nullptr;
        // Armies of another country and armies already held are skipped, so duplicate IDs are
        // harmless.
        if (pArmy != nullptr && pArmy->GetCountry() == GetCountry() && !m_Armies.Find(pArmy).IsValid())
        {
            AssignArmy(*pArmy);
        }
    }
}

// Each besieged province is looked at once, even when several of our armies sit there.
void CAIGarrisonMinister::StormFortresses()
{
    CList<CProvince*> handled;
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CProvince* const pLocation = pUnit->GetLocation();
        if (!pUnit->InSiege() || pLocation == nullptr || handled.Find(pLocation).IsValid())
        {
            continue;
        }
        handled.Append(pLocation);
        std::shared_ptr<CCombat> const pCombat = pLocation->GetSiege();
        auto const* const pSiege = dynamic_cast<CSiegeCombat const*>(pCombat.get());
        if (pSiege == nullptr || pSiege->IsAssault())
        {
            continue;
        }
        CCombatant const& attacker = pSiege->GetAttacker();
        // Only sieges led by our country (the first participating attacker) with at least one
        // attacking unit qualify.
        if (attacker.GetParticipatingCountries().IsEmpty() ||
            *attacker.GetParticipatingCountries().GetHead() != GetCountry() || attacker.GetUnits().IsEmpty())
        {
            continue;
        }
        CFixedPoint threshold;
        threshold.SetUnderlyingValue(ASSAULT_ODDS_THOUSANDTHS);
        // The threshold is 1.33 in fixed point; the assault is ordered through the attacker's
        // first unit, whichever country it belongs to.
        if (pSiege->GetAssaultOdds() >= threshold)
        {
            PostAICommand(new CAssaultCommand(*attacker.GetUnits().GetHead()));
        }
    }
}

// Two passes: standing armies first, then marching ones. The list of provinces already handled is
// shared by both passes, so a province merged for standing armies is not visited again for
// marching ones.
void CAIGarrisonMinister::MergeArmies()
{
    CList<CProvince*> handled;
    // Standing armies first, then those on the march towards the same destination.
    for (bool const marching : { false, true })
    {
        // A copy is walked because merging removes armies from m_Armies.
        for (CUnit* pUnit : CList<CUnit*>(m_Armies))
        {
            // An army merged away earlier in this pass is no longer listed.
            if (!m_Armies.Find(pUnit).IsValid() || pUnit->IsMoving() != marching || pUnit->InCombat())
            {
                continue;
            }
            CProvince* const pLocation = pUnit->GetLocation();
            // The two-unit check counts every unit in the province, of any country.
            if (pLocation == nullptr || handled.Find(pLocation).IsValid() || pLocation->GetUnits().GetCount() < 2)
            {
                continue;
            }
            CUnitList pool;
            for (CUnit* pOther : m_Armies)
            {
                if (pOther == pUnit)
                {
                    continue;
                }
                // The pool is not limited to this army's province: standing pass takes every other
                // standing army, marching pass every army bound for the same final destination;
                // MergeTheseUnits works with that pool.
                if (marching ? pOther->IsMoving() && pOther->GetFinalDestination() == pUnit->GetFinalDestination()
                             : !pOther->IsMoving())
                {
                    pool.Append(pOther);
                }
            }
            handled.Append(pLocation);
            MergeTheseUnits(*pUnit, &pool, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Ratings

bool CAIGarrisonMinister::IsInFront(CProvince const& province) const
{
    // A province counts as in front when one of the king's fronts covers its owner area and lists
    // the province; without a king nothing is in front.
    CAIKing* const pKing = const_cast<CAIGarrisonMinister*>(this)->GetKing();
    if (pKing == nullptr)
    {
        return false;
    }
    for (CFront* pFront : pKing->GetFrontList())
    {
        if (pFront != nullptr && pFront->GetOwnerArea() == province.GetOwnerArea() &&
            pFront->GetFrontProvince(province.GetID()) != nullptr)
        {
            return true;
        }
    }
    return false;
}

float CAIGarrisonMinister::CalcProvincePrio(CProvince* pProvince)
{
    CCountry const* const pOwn = OwnCountry();
    CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
    if (pOwn == nullptr || pTemplate == nullptr)
    {
        return 0.0f;
    }
    // A province whose every adjacency is impassable, or that has none, rates 0 and its stored
    // priority is left unchanged.
    bool passable = false;
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        passable = passable || adjacency.m_eType != ADJACENCY_IMPASSABLE;
    }
    if (!passable)
    {
        return 0.0f;
    }
    CCountryTag const& own = GetCountry();
    CAIKing* const pKing = GetKing();
    bool const inFront = pOwn->IsAtWar() && IsInFront(*pProvince);
    // Base rating: 100 for the capital, plus war value, plus weighted revolt risk; a capital with
    // war value 20 and risk 2 starts at 130, and a siege or battle adds 200 each.
    float prio = (pProvince->GetID() == pOwn->GetCapital() ? CAPITAL_PRIORITY : 0.0f) +
                 static_cast<float>(pProvince->GetWarValue()) +
                 REVOLT_RISK_WEIGHT * pProvince->GetBaseRevoltRisk().Get();
    if (pProvince->HasSiege())
    {
        prio += SIEGE_PRIORITY;
    }
    if (pProvince->HasCombat())
    {
        prio += BATTLE_PRIORITY;
    }
    bool neighbourInFront = false;
    bool preparingWar = false;
    float largestThreat = 0.0f;
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        CProvince* const pNeighbour = adjacency.m_eType != ADJACENCY_IMPASSABLE ? ProvinceOfCurrentGame(adjacency.m_nTo)
                                                                                : nullptr;
        if (pNeighbour == nullptr)
        {
            continue;
        }
        neighbourInFront = neighbourInFront || IsInFront(*pNeighbour);
        CCountryTag const& controller = pNeighbour->GetController();
        // Unowned neighbours and those we control are skipped; allies and countries whose overlord
        // we are are skipped after that too.
        if (!IsGarrisonNeighbourOwner(pNeighbour->GetOwner()) || controller == own)
        {
            continue;
        }
        CDiplomacyStatus const* const pOurs = pOwn->FindRelation(controller);
        CCountry const* const pController = CountryOfCurrentGame(controller);
        if ((pOurs != nullptr && pOurs->HasAlliance()) || (pController != nullptr && pController->GetOverlord() == own))
        {
            continue;
        }
        if (pKing != nullptr && pKing->IsPreparingWarWith(controller))
        {
            preparingWar = true;
        }
        float threat = 0.0f;
        // The threat is looked up by the neighbour's controller, while FindNeighborProvs records
        // owners, so an occupier has a record only if it also owns a province bordering ours. Only
        // records with positive threat count.
        for (CNeighborInfo& info : m_Neighbors)
        {
            if (info.m_Tag == controller && info.m_fThreat > 0.0f)
            {
                // Every look-up bumps the record's use count. On each third use a low threat gives
                // 2 * threat, e.g. 40 becomes 80; otherwise it is 2 * borders + threat, e.g. 3
                // borders and 100 give 106.
                ++info.m_nUseCount;
                if (info.m_nUseCount % THREAT_REUSE_PERIOD == 0 && info.m_fThreat < LOW_THREAT)
                {
                    threat = static_cast<float>(airounding::Truncate(2.0 * info.m_fThreat));
                }
                else
                {
                    threat = static_cast<float>(
                        airounding::Truncate(2.0 * info.m_nBorderCount + static_cast<double>(info.m_fThreat)));
                }
                break;
            }
        }
        largestThreat = threat > largestThreat ? threat : largestThreat;
    }
    // At war, a front province in the home area drops to 0 and gains neither threat nor the
    // war-preparation bonus.
    if (inFront && pProvince->GetOwnerArea() != nullptr && pProvince->GetOwnerArea() == pOwn->GetHomeArea())
    {
        prio = 0.0f;
    }
    else
    {
        // Threat is added only when it exceeds the rating so far: 30 with threat 106 becomes 136,
        // but 130 with threat 106 stays 130.
        if (largestThreat > prio)
        {
            prio += largestThreat;
        }
        if (preparingWar)
        {
            prio += PREPARING_WAR_PRIORITY;
        }
    }
    // The front-neighbour bonus applies even after the home-front reset, so such a province can
    // end at 50.
    if (neighbourInFront)
    {
        prio += FRONT_NEIGHBOUR_PRIORITY;
    }
    // A bad-attrition province always ends at 0, overriding every bonus.
    if (garrisonworld::IsBadAttritionProv(*pProvince, own))
    {
        prio = 0.0f;
    }
    // The rating is stored in the province's counter, where GetPriority and GetClosestArmy read
    // it.
    garrisonfigures::SetPriority(*pProvince, prio);
    return prio;
}

void CAIGarrisonMinister::FindNeighborProvs()
{
    // The list is rebuilt from scratch, which also resets every record's use count.
    m_Neighbors.RemoveAll();
    CCountry const* const pOwn = OwnCountry();
    if (pOwn == nullptr)
    {
        return;
    }
    CCountryTag const& own = GetCountry();
    for (int32_t const id : pOwn->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
        if (pTemplate == nullptr)
        {
            continue;
        }
        for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
        {
            CProvince const* const pNeighbour =
                adjacency.m_eType != ADJACENCY_IMPASSABLE ? ProvinceOfCurrentGame(adjacency.m_nTo) : nullptr;
            // Each passable adjacency to a foreign-owned province is one border, so one neighbour
            // province touching two of ours counts twice.
            if (pNeighbour == nullptr || !IsGarrisonNeighbourOwner(pNeighbour->GetOwner()) || pNeighbour->GetOwner() == own)
            {
                continue;
            }
            CCountryTag const& owner = pNeighbour->GetOwner();
            bool counted = false;
            for (CNeighborInfo& info : m_Neighbors)
            {
                if (info.m_Tag.GetID() == owner.GetID())
                {
                    ++info.m_nBorderCount;
                    counted = true;
                    break;
                }
            }
            // The threat is computed once, when the country is first met; later borders only raise
            // the count.
            if (!counted)
            {
                CNeighborInfo info;
                info.m_Tag = owner;
                info.m_fThreat = GetThreatLevel(CountryOfCurrentGame(owner));
                info.m_nBorderCount = 1;
                m_Neighbors.Append(info);
            }
        }
    }
}

float CAIGarrisonMinister::GetThreatLevel(CCountry const* pCountry) const
{
    // No country, or our own, carries no threat.
    if (pCountry == nullptr || pCountry->GetCountryTag() == GetCountry())
    {
        return 0.0f;
    }
    float threat = pCountry->IsAtWar() ? THREAT_AT_WAR : 0.0f;
    // The casus belli is read from their relation towards us.
    CDiplomacyStatus const* const pTheirs = pCountry->FindRelation(GetCountry());
    if (pTheirs != nullptr && pTheirs->HasCasusBelli() && threat < THREAT_CASUS_BELLI)
    {
        threat = THREAT_CASUS_BELLI;
    }
    if (!pCountry->IsAI() && threat < THREAT_HUMAN)
    {
        threat = THREAT_HUMAN;
    }
    return threat;
}

// ---------------------------------------------------------------------------------------------------------------------
// War readiness and the king's and fronts' armies

bool CAIGarrisonMinister::AreWeReadyForWarWith(CCountryTag const& tag)
{
    CCountry const* const pOwn = OwnCountry();
    // A country in bankruptcy is never ready.
    if (pOwn == nullptr || pOwn->IsDuringBankruptcy())
    {
        return false;
    }
    int32_t bordering = 0;
    int32_t held = 0;
    // Counts our controlled provinces bordering the target's control, and how many of them hold
    // any unit of any country.
    for (int32_t const id : pOwn->GetControlledProvinces())
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr || !garrisonworld::IsAdjacentToControlled(*pProvince, tag))
        {
            continue;
        }
        ++bordering;
        held += pProvince->GetUnits().IsEmpty() ? 0 : 1;
    }
    // With no shared border we are ready; with a border but no unit on it we are not.
    if (bordering == 0)
    {
        return true;
    }
    if (held == 0)
    {
        return false;
    }
    CMap const* const pMap = CMap::AccessInstance();
    CAIKing* const pKing = GetKing();
    // Without a map or king the border check alone decides.
    if (pMap == nullptr || pKing == nullptr)
    {
        return true;
    }
    // Only owner areas on the capital's continent, judged by their first province, are checked;
    // with no capital only areas whose first province maps to no continent are.
    CContinent const* const pHome = pOwn->GetCapital() > 0 ? pMap->GetProvinceContinent(pOwn->GetCapital()) : nullptr;
    for (COwnerArea* pArea : pOwn->GetOwnerAreaList())
    {
        if (pArea == nullptr || pArea->GetProvinces().IsEmpty() ||
            pMap->GetProvinceContinent((*pArea->GetProvinces().GetHead())->GetID()) != pHome)
        {
            continue;
        }
        int32_t present = 0;
        for (CProvince* pProvince : pArea->GetProvinces())
        {
            for (CUnit* pUnit : pProvince->GetUnits())
            {
                // Only our own armies' regiments count as present.
                present += pUnit->IsArmy() && pUnit->GetCountry() == GetCountry() ? pUnit->GetNumAISubUnits() : 0;
            }
        }
        int32_t wanted = 0;
        for (CNeighborArea const* pNeighbor : pArea->GetNeighbors())
        {
            CCountryTag const owner = pNeighbor->m_pArea != nullptr ? pNeighbor->m_pArea->GetOwner() : CCountryTag();
            if (IsGarrisonNeighbourOwner(owner) && owner.GetID() == tag.GetID())
            {
                // The wanted figure sums the king's need for every neighbouring area the target
                // owns; one area short makes the whole answer false.
                wanted += pKing->CalcDoWDivNeed(pNeighbor->m_pArea);
            }
        }
        if (present < wanted)
        {
            return false;
        }
    }
    return true;
}

void CAIGarrisonMinister::ReturnUnits(bool awayFromCapital)
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr)
    {
        return;
    }
    // Without the flag every army goes to the king at once.
    if (!awayFromCapital)
    {
        GiveUnits(*pKing, CList<CUnit*>(m_Armies));
        return;
    }
    CCountry const* const pCountry = OwnCountry();
    int32_t const capital = pCountry != nullptr ? pCountry->GetCapital() : 0;
    // A copy is walked so the list can change while armies are handed over; an army with no
    // location counts as away from the capital.
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        if (pArmy != nullptr && (pArmy->GetLocation() == nullptr || pArmy->GetLocation()->GetID() != capital))
        {
            pKing->AssignArmy(*pArmy);
        }
    }
}

// Reserves a fresh ID, has the king create the army there and queues the ID, so the new army joins
// m_Armies only on a later turn through AdoptNewArmies. Without a king the ID is still queued and
// returned.
CID CAIGarrisonMinister::CreateNewArmy(int32_t province, CCountry* /*pCountry*/)
{
    CID const id = CReferenceObject::GetUniqueID();
    if (CAIKing* const pKing = GetKing())
    {
        pKing->CreateArmyProperly(id, ProvinceOfCurrentGame(province));
    }
    m_ArmiesToAdopt.Append(id);
    return id;
}

bool garrisonworld::MoveRegimentInto(CAIKing& king, CUnit& unit, CID const& id, bool last)
{
    // Moves the first or last regiment into the army with that ID through the king, and drops it
    // from the source if it is still listed.
    if (unit.GetAISubUnits().IsEmpty())
    {
        return false;
    }
    int32_t const before = unit.GetNumAISubUnits();
    CSubUnit* const pSubUnit = last ? *unit.GetAISubUnits().GetTail() : *unit.GetAISubUnits().GetHead();
    king.AssignSubUnitProperly(id, pSubUnit);
    if (unit.GetAISubUnits().Find(pSubUnit).IsValid())
    {
        unit.RemoveAISubUnit(pSubUnit);
    }
    // True only if the source lost a regiment, which lets callers stop when a move fails.
    return unit.GetNumAISubUnits() < before;
}

void CAIGarrisonMinister::RequestForces(int32_t divisions, int32_t province, CUnitList* pList)
{
    CAIKing* const pKing = GetKing();
    if (pList == nullptr || pKing == nullptr)
    {
        return;
    }
    // The list is both exclusion and result. Needing 5 with a closest army of 3 appends it and
    // leaves 2; a next army of 4 is split, 2 regiments going to a new army, and the remaining 2
    // appended.
    int32_t needed = divisions;
    while (needed > 0)
    {
        CUnit* const pArmy = GetClosestArmy(province, pList);
        // When no army remains the result covers fewer divisions than asked; zero or fewer
        // divisions gathers nothing.
        if (pArmy == nullptr)
        {
            return;
        }
        int32_t const regiments = pArmy->GetNumAISubUnits();
        if (needed < regiments)
        {
            CProvince* const pLocation = pArmy->GetLocation();
            CID const id = CreateNewArmy(pLocation != nullptr ? pLocation->GetID() : 0, OwnCountry());
            // Regiments are taken from the head of the army; the split-off army is adopted only on
            // a later turn.
            for (int32_t moved = 0; moved < regiments - needed; ++moved)
            {
                if (!garrisonworld::MoveRegimentInto(*pKing, *pArmy, id, false))
                {
                    break;
                }
            }
            pList->Append(pArmy);
            return;
        }
        pList->Append(pArmy);
        needed -= regiments;
    }
}

CUnit* CAIGarrisonMinister::GetClosestArmy(int32_t province, CUnitList* pExclusion)
{
    CProvince* const pTarget = ProvinceOfCurrentGame(province);
    COwnerArea const* const pTargetArea = pTarget != nullptr ? pTarget->GetOwnerArea() : nullptr;
    CAlliedArea const* const pAllied = pTargetArea != nullptr ? pTargetArea->GetAlliedArea() : nullptr;
    // A target without an allied area yields no army.
    if (pAllied == nullptr)
    {
        return nullptr;
    }
    // The priority term is the same for every candidate, so only distance decides which army wins.
    float const base = garrisonfigures::GetPriority(*pTarget).Get() / CLOSEST_PRIORITY_DIVISOR;
    CUnit* pBest = nullptr;
    float bestScore = 0.0f;
    for (CUnit* pUnit : m_Armies)
    {
        CProvince const* const pLocation = pUnit->GetLocation();
        // Candidates must stand in an owner area that is part of the target's allied area and be
        // neither fighting, retreating nor excluded.
        if (pUnit->InCombat() || pUnit->IsRetreating() ||
            (pExclusion != nullptr && pExclusion->Find(pUnit).IsValid()) || pLocation == nullptr ||
            !pAllied->IsPart(pLocation->GetOwnerArea()))
        {
            continue;
        }
        float const score = base + GarrisonDistance(*pLocation, *pTarget);
        if (pBest == nullptr || score < bestScore)
        {
            pBest = pUnit;
            bestScore = score;
        }
    }
    // An army already at the target, or standing in a bad-attrition province, is returned without
    // a path check.
    if (pBest == nullptr || pBest->GetLocation() == pTarget ||
        garrisonworld::IsBadAttritionProv(*pBest->GetLocation(), GetCountry()))
    {
        return pBest;
    }
    CPath path;
    // When the closest army has no path the result is null; the next closest is not tried.
    return CPathFind().Find(pBest, pBest->GetLocation(), pTarget, &path) ? pBest : nullptr;
}

CUnit* CAIGarrisonMinister::GetLeastNeededArmy(COwnerArea* pArea, CUnitList& exclusion)
{
    CUnit* pBest = nullptr;
    float bestScore = 0.0f;
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CProvince* const pLocation = pUnit->GetLocation();
        int32_t const regiments = pUnit->GetNumAISubUnits();
        // Only idle armies of this area that this minister commands, with regiments and not needed
        // to wait for the garrison, are candidates.
        if (pUnit->GetAgent() != this || pLocation == nullptr || pLocation->GetOwnerArea() != pArea ||
            exclusion.Find(pUnit).IsValid() || regiments <= 0 || pUnit->IsMoving() || pUnit->InCombat() ||
            pUnit->IsRetreating() || pUnit->InSiege() || pLocation->NeedWaitForGarrison(pUnit->GetCountry()))
        {
            continue;
        }
        float wear = 0.0f;
        for (CSubUnit const* pSubUnit : pUnit->GetAISubUnits())
        {
            wear += (pSubUnit->GetDefaultMorale().Get() - pSubUnit->GetMorale().Get()) * MORALE_WEAR +
                    (1.0f - pSubUnit->GetStrength().Get()) * STRENGTH_WEAR;
        }
        // Score is average wear plus the location's rating, which is recomputed and stored here
        // and bumps threat use counts. Two regiments, one fresh and one a morale point down at
        // strength 0.8, wear 160 / 2 = 80; the lowest score wins.
        float const score = wear / static_cast<float>(regiments) + CalcProvincePrio(pLocation);
        if (pBest == nullptr || score < bestScore)
        {
            pBest = pUnit;
            bestScore = score;
        }
    }
    return pBest;
}

void CAIGarrisonMinister::FindProvinceArmies(CUnitList& out, CUnitList* pFrom, int32_t province, bool withMoving,
                                             bool ownOnly)
{
    // The output is cleared first, so an unknown province gives an empty list.
    out.RemoveAll();
    CProvince* const pProvince = ProvinceOfCurrentGame(province);
    if (pProvince == nullptr)
    {
        return;
    }
    // Drawing from pFrom: standing, non-retreating armies there, plus with withMoving those
    // marching to it. A null pFrom gives nothing, and the agent is not checked.
    if (withMoving || !ownOnly)
    {
        if (pFrom == nullptr)
        {
            return;
        }
        for (CUnit* pUnit : *pFrom)
        {
            bool const standing = pUnit->GetLocation() == pProvince && !pUnit->IsRetreating() && !pUnit->IsMoving();
            bool const coming = withMoving && pUnit->IsMoving() && pUnit->GetFinalDestination() == pProvince;
            if (standing || coming)
            {
                out.Append(pUnit);
            }
        }
        return;
    }
    // Otherwise the province's own units are scanned, keeping standing ones this minister
    // commands.
    for (CUnit* pUnit : pProvince->GetUnits())
    {
        if (!pUnit->IsRetreating() && !pUnit->IsMoving() && pUnit->GetAgent() == this)
        {
            out.Append(pUnit);
        }
    }
}
