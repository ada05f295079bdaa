// CFront: its records, tick, bookkeeping of armies, the queries the king and the planning rely on, joining and
// storming.
#include "game/ai/aifront.h"

#include <algorithm>
#include <cstdint>

#include "engine/session/session.h"
#include "game/ai/aiking.h"
#include "game/ai/airounding.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

// A country whose tag matches this string replans every tick. See PlanningInterval.
char const* const CFront::kolla = "JAP";

namespace
{
// When no session is reachable, the command is deleted here, so the caller gives up ownership
// either way.
void PostFrontCommand(CCommand* pCommand)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler* const pIdler = pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
    CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
    if (pSession == nullptr)
    {
        delete pCommand;
        return;
    }
    pSession->Post(pCommand, false);
}

// A land province reached over an adjacency that is not impassable; null otherwise.
CProvince* LandNeighbourOf(SAdjacency const& adjacency)
{
    if (adjacency.m_eType == ADJACENCY_IMPASSABLE)
    {
        return nullptr;
    }
    CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
    // A neighbour that is not land, such as sea, yields null, just as an impassable link does.
    return pNeighbour != nullptr && pNeighbour->GetTemplate() != nullptr && pNeighbour->GetTemplate()->IsLand()
               ? pNeighbour
               : nullptr;
}

bool StandsAt(CUnit const& unit, int32_t province)
{
    return unit.GetLocation() != nullptr && unit.GetLocation()->GetID() == province;
}

bool AtWarWith(CCountry const* pCountry, CCountryTag const& other)
{
    CDiplomacyStatus const* const pRelation = pCountry != nullptr ? pCountry->FindRelation(other) : nullptr;
    return pRelation != nullptr && pRelation->HasWar();
}
} // namespace

// ---- CFrontProvince ----

CFrontProvince::CFrontProvince()
{
    // Reset is the single place that sets every field. Both constructors rely on it before
    // anything else.
    Reset();
}

CFrontProvince::CFrontProvince(int32_t province)
{
    Reset();
    m_nProvince = province;
}

CFrontProvince::~CFrontProvince() = default;

void CFrontProvince::Reset()
{
    // The lists hold only pointers, so Reset removes them without deleting any unit.
    m_Armies.RemoveAll();
    m_LinkedProvinces.RemoveAll();
    m_Attackers.RemoveAll();
    m_nDivisions = 0;
    m_nStandingDivisions = 0;
    m_fOwnStrength = 0.0f;
    m_nTargetValue = 0;
    m_fEnemyStrength = 0.0f;
    m_fFortPower = 0.0f;
    m_fNeed = 0.0f;
    m_bExposed = false;
    m_bNeedDoubled = false;
    m_nDepth = 0;
    m_bEnough = false;
    m_bShared = false;
    m_bQuiet = false;
}

CProvince* CFrontProvince::GetProvince() const
{
    return ProvinceOfCurrentGame(m_nProvince);
}

int32_t CFrontProvince::GetMaximum(CCountryTag const& country) const
{
    CProvince const* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return 0;
    }
    // The supply limit is raised by a quarter and truncated, so a limit of 8 allows 10. An unknown
    // province allows 0.
    return airounding::Truncate(static_cast<double>(pProvince->GetSupplyLimit(country).Get()) * 1.25);
}

float CFrontProvince::GetDefendingPower(bool first) const
{
    CProvince const* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return 0.0f;
    }
    // Attackers are grouped by the province they stand in, since each distinct origin adds to the
    // defence. An attacker without a location is grouped under 0.
    CList<int32_t> origins;
    for (CUnit const* pAttacker : m_Attackers)
    {
        int32_t const from = pAttacker->GetLocation() != nullptr ? pAttacker->GetLocation()->GetID() : 0;
        if (!origins.Find(from).IsValid())
        {
            origins.Append(from);
        }
    }
    bool const island = pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsIsland();
    bool cutOff = false;
    if (!island)
    {
        COwnerArea const* const pArea = pProvince->GetOwnerArea();
        // A province alone in its owner area counts as cut off, unless some neighbouring area's
        // owner grants the controller military access or an alliance.
        if (pArea != nullptr && pArea->GetNumberOfProvinces() <= 1)
        {
            CCountry const* const pController = CountryOfCurrentGame(pProvince->GetController());
            cutOff = true;
            for (CNeighborArea const* pNeighbour : pArea->GetNeighbors())
            {
                COwnerArea const* const pOther = pNeighbour != nullptr ? pNeighbour->m_pArea : nullptr;
                if (pOther == nullptr || !pOther->GetOwner().IsValid())
                {
                    continue;
                }
                CDiplomacyStatus const* const pRelation =
                    pController != nullptr ? pController->FindRelation(pOther->GetOwner()) : nullptr;
                if (pRelation != nullptr && (pRelation->HasMilitaryAccess() || pRelation->HasAlliance()))
                {
                    cutOff = false;
                    break;
                }
            }
        }
    }
    // Only defenders that are not retreating contribute. Their summed strength is scaled by the
    // origin and cut-off multiplier.
    float const multiplier = DefenceMultiplier(origins.GetCount(), island, cutOff);
    float total = 0.0f;
    for (CUnit const* pArmy : m_Armies)
    {
        if (!pArmy->IsRetreating())
        {
            total += pArmy->GetStrengthFactor(first, true, pProvince, false).Get();
        }
    }
    return multiplier * total;
}

float CFrontProvince::DefenceMultiplier(int32_t origins, bool island, bool cutOff)
{
    if (island)
    {
        return 1.0f;
    }
    // Three or more origins count one less than their number, so 4 origins give 3, or 4.5 when cut
    // off. Two origins or fewer give 1, and an island always gives 1.
    float const multiplier = origins > 2 ? static_cast<float>(origins - 1) : 1.0f;
    return cutOff ? multiplier * 1.5f : multiplier;
}

float CFrontProvince::GetAttackingPower(bool first) const
{
    CProvince const* const pProvince = GetProvince();
    // The province may be null here. Strength is summed with the defensive flag false, in contrast
    // to GetDefendingPower.
    float total = 0.0f;
    for (CUnit const* pAttacker : m_Attackers)
    {
        if (!pAttacker->IsRetreating())
        {
            total += pAttacker->GetStrengthFactor(first, false, pProvince, false).Get();
        }
    }
    return total;
}

// ---- CFront ----

CFront::CFront(CAIKing& king)
    : CAIPlan(king)
{
}

// A province is unlinked only when it still points at this front, so a front that has since taken
// over the province keeps it.
CFront::~CFront()
{
    // Records left when the front was never cleaned up go with it; provinces forget it either way.
    for (CFrontProvince* pRecord : m_FrontProvinces)
    {
        if (CProvince* const pProvince = pRecord->GetProvince(); pProvince != nullptr && pProvince->GetAIFront() == this)
        {
            pProvince->SetAIFront(nullptr);
        }
        delete pRecord;
    }
    m_FrontProvinces.RemoveAll();
    ClearEnemyProvinces();
}

CCountry* CFront::OwnCountry() const
{
    return CountryOfCurrentGame(GetCountry());
}

void CFront::ClearEnemyProvinces()
{
    for (CFrontProvince* pRecord : m_EnemyProvinces)
    {
        delete pRecord;
    }
    m_EnemyProvinces.RemoveAll();
}

void CFront::Start()
{
    CAIPlan::Start();
    // The value is set and one tick run immediately, so a new front plans at once instead of
    // waiting for the scheduler.
    SetValue(1000.0f);
    Tick(1);
}

void CFront::Cleanup()
{
    // The king forgets the front first. Each record is then taken from the head and deleted, after
    // its province is unlinked if it still names this front.
    if (CAIKing* const pKing = GetKing())
    {
        pKing->RemoveFront(this);
    }
    while (!m_FrontProvinces.IsEmpty())
    {
        CFrontProvince* const pRecord = *m_FrontProvinces.GetHead();
        m_FrontProvinces.RemoveHead();
        if (CProvince* const pProvince = pRecord->GetProvince(); pProvince != nullptr && pProvince->GetAIFront() == this)
        {
            pProvince->SetAIFront(nullptr);
        }
        delete pRecord;
    }
    ClearEnemyProvinces();
    m_Reserves.RemoveAll();
    m_ArmiesToAdopt.RemoveAll();
    // Units that no longer name the front leave it; those that do go to the king when it is killed, or forget it
    // when it is deleted.
    PruneArmies();
    // The army list is emptied around CAIAgent::Cleanup and refilled afterwards, so the base
    // cleanup finds no armies and the front keeps the ones that still name it.
    CList<CUnit*> const kept(m_Armies);
    m_Armies.RemoveAll();
    CAIAgent::Cleanup();
    for (CUnit* pUnit : kept)
    {
        m_Armies.Append(pUnit);
    }
}

CUnitList* CFront::GetArmyList()
{
    // Callers always receive a list pruned of units that are gone or belong to another agent.
    PruneArmies();
    return &m_Armies;
}

void CFront::PruneArmies()
{
    // Looked up among the country's units before anything of a listed unit is read: one deleted without the front
    // being told is only compared, never followed.
    CCountry const* const pCountry = OwnCountry();
    // The iterator is advanced before Remove, so erasing the current entry does not break the
    // walk.
    for (auto position = m_Armies.begin(); position != m_Armies.end();)
    {
        auto const current = position++;
        CUnit* const pUnit = *current;
        // A unit is dropped when the country is gone, when the country no longer lists the unit,
        // or when the unit answers to another agent. Its entries in every record go with it.
        if (pCountry == nullptr || !pCountry->GetUnits().Find(pUnit).IsValid() || pUnit->GetAgent() != this)
        {
            m_Armies.Remove(current);
            for (CFrontProvince* pRecord : m_FrontProvinces)
            {
                pRecord->m_Armies.Remove(pUnit);
                pRecord->m_Attackers.Remove(pUnit);
            }
        }
    }
}

bool CFront::AssignArmy(CArmy& army)
{
    // Acceptance always succeeds, so callers such as JoinFront and AdoptNewArmies do not check the
    // result.
    AcceptUnit(army);
    return true;
}

void CFront::DetachArmy(CArmy& army)
{
    // Reserves are kept by ID, while the per-province lists hold pointers. Enemy records only list
    // the army as an attacker.
    m_Armies.Remove(&army);
    m_Reserves.Remove(army.GetID());
    for (CFrontProvince* pRecord : m_FrontProvinces)
    {
        pRecord->m_Armies.Remove(&army);
        pRecord->m_Attackers.Remove(&army);
    }
    for (CFrontProvince* pRecord : m_EnemyProvinces)
    {
        pRecord->m_Attackers.Remove(&army);
    }
}

CFrontProvince* CFront::AddFrontProvince(int32_t province)
{
    // No duplicate check is made. Callers test with GetFrontProvince first, as JoinFront does.
    auto* const pRecord = new CFrontProvince(province);
    m_FrontProvinces.Append(pRecord);
    return pRecord;
}

void CFront::DeleteFrontProvince(CFrontProvince* pRecord)
{
    // A record that is not in this front is left untouched. The other records drop their links to
    // it before it is freed, so none points at freed memory.
    if (pRecord == nullptr || !m_FrontProvinces.Remove(pRecord))
    {
        return;
    }
    for (CFrontProvince* pOther : m_FrontProvinces)
    {
        pOther->m_LinkedProvinces.Remove(pRecord);
    }
    delete pRecord;
}

void CFront::NotifyTick()
{
    // The front is marked busy for the whole main loop, and the interval it returns schedules the
    // next tick.
    m_bBusy = true;
    int32_t const interval = MainLoop();
    Tick(interval);
    m_bBusy = false;
}

void CFront::AdoptNewArmies()
{
    // The queue is copied and emptied before adoption begins, so the loop walks a fixed set of
    // IDs.
    CList<CID> const ids(m_ArmiesToAdopt);
    m_ArmiesToAdopt.RemoveAll();
    for (CID const& id : ids)
    {
        // An ID whose object is gone or is not an army is skipped, and so is an army already held.
        auto* const pArmy = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(id, CString()));
        if (pArmy == nullptr || m_Armies.Find(pArmy).IsValid())
        {
            continue;
        }
        AssignArmy(*pArmy);
        if (pArmy->GetLocation() != nullptr)
        {
            // The army is filed under its province only if that province is one of the front's
            // records.
            if (CFrontProvince* const pRecord = GetFrontProvince(pArmy->GetLocation()->GetID()))
            {
                pRecord->m_Armies.Append(pArmy);
            }
        }
    }
}

int32_t CFront::PlanningInterval(CCountryTag const& country, int32_t drawn)
{
    return country.IsTag(kolla) ? 1 : drawn;
}

bool CFront::ShouldHoldBack(int32_t emptyProvinces, int32_t frontProvinces)
{
    // For example, 2 empty provinces out of 10 give 0.2, which is above 0.15, so the front holds
    // back. A front with no provinces never holds back.
    return frontProvinces > 0 && static_cast<float>(emptyProvinces) / static_cast<float>(frontProvinces) > 0.15f;
}

bool CFront::IsFitToAttack(CFixedPoint const& morale, CFixedPoint const& landMorale, bool defended)
{
    // Morale must reach 0.66 of land morale against a defended target and 0.2 otherwise. Morale 3
    // against 5 gives 0.6: unfit if defended, fit if not. A land morale of 0 is always unfit.
    return landMorale != CFixedPoint(0) && !(morale / landMorale < CFixedPoint(defended ? 0.66f : 0.2f));
}

int32_t CFront::CalcTargetValue(int32_t warValue, int32_t neighbourValue, bool capital, bool shared, bool needDoubled)
{
    // The sum is formed in 64 bits and clamped. War value 10 and neighbour value 5, with capital
    // and shared flags, give 300115.
    int64_t value = static_cast<int64_t>(warValue) + neighbourValue;
    if (capital)
    {
        value += 100100;
    }
    if (shared)
    {
        value += 200000;
    }
    if (needDoubled)
    {
        value += 1000;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

float CFront::CalcShareWeight(bool enemyKnown, bool facesHuman, bool anotherFacesHuman)
{
    // The cases are: an unknown enemy or a human-facing front gives 4. Facing a human multiplies
    // this to 5. Otherwise another human front halves it, so a known enemy drops from 2 to 1 and
    // an unknown one from 4 to 2.
    float q = (!enemyKnown || facesHuman) ? 4.0f : 2.0f;
    if (facesHuman)
    {
        q *= 1.25f;
    }
    else if (anotherFacesHuman)
    {
        q *= 0.5f;
    }
    return q;
}

int32_t CFront::MainLoop()
{
    // Pruning and adoption run on every tick, even before the front has started or after it is
    // canceled.
    PruneArmies();
    AdoptNewArmies();
    int32_t interval = DrawComputerChoice(2) + 1;
    if (IsStarted() && !IsCanceled() && !m_FrontProvinces.IsEmpty())
    {
        // The override replaces the drawn interval only for a started front that has provinces.
        interval = PlanningInterval(GetCountry(), interval);
        ++m_nAge;
        PlanDeployment();
        m_bBusy = true;
        CheckForAssaults();
        // While holding back, the front only counts the ticks instead of launching an offensive.
        // Sieging armies are merged at the end of every active tick.
        if (m_bHoldBack)
        {
            ++m_nHoldBackCounter;
        }
        else
        {
            LaunchOffensive();
        }
        MergeBesiegers();
    }
    return interval;
}

void CFront::MergeBesiegers()
{
    CList<int32_t> handled;
    // The loop walks a copy, because MergeTheseUnits can change m_Armies.
    for (CUnit* pUnit : CUnitList(m_Armies))
    {
        // An earlier merge may have taken this army out of the list.
        if (!m_Armies.Find(pUnit).IsValid() || !pUnit->InSiege() || pUnit->GetLocation() == nullptr)
        {
            continue;
        }
        CProvince* const pLocation = pUnit->GetLocation();
        // Each siege province is handled at most once, and a province with fewer than two units is
        // skipped.
        if (handled.Find(pLocation->GetID()).IsValid() || pLocation->GetUnits().GetCount() < 2)
        {
            continue;
        }
        CUnitList pool;
        // The pool holds every other non-moving army of the front, not only those in the same
        // province.
        for (CUnit* pOther : m_Armies)
        {
            if (pOther != pUnit && !pOther->IsMoving())
            {
                pool.Append(pOther);
            }
        }
        handled.Append(pLocation->GetID());
        if (!pool.IsEmpty())
        {
            MergeTheseUnits(*pUnit, &pool, true);
        }
    }
}

void CFront::CheckForAssaults()
{
    // Siege provinces are collected once each, even when several armies stand in the same one.
    CList<int32_t> sieges;
    for (CUnit const* pUnit : m_Armies)
    {
        if (pUnit->InSiege() && pUnit->GetLocation() != nullptr && !sieges.Find(pUnit->GetLocation()->GetID()).IsValid())
        {
            sieges.Append(pUnit->GetLocation()->GetID());
        }
    }
    for (int32_t const id : sieges)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        std::shared_ptr<CCombat> const pCombat = pProvince != nullptr ? pProvince->GetSiege() : nullptr;
        auto const* const pSiege = dynamic_cast<CSiegeCombat const*>(pCombat.get());
        // A siege that has no combat or is already being stormed is skipped.
        if (pSiege == nullptr || pSiege->IsAssault())
        {
            continue;
        }
        CCombatant const& attacker = pSiege->GetAttacker();
        // Storming is only ordered when this country is the first participant on the attacking
        // side and that side still has units.
        if (attacker.GetParticipatingCountries().IsEmpty() ||
            attacker.GetParticipatingCountries().GetHead()->GetID() != GetCountry().GetID() ||
            attacker.GetUnits().IsEmpty())
        {
            continue;
        }
        if (ShouldStorm(pSiege->GetAssaultOdds()))
        {
            // The assault command is issued for the first attacking unit and posted through the
            // session.
            PostFrontCommand(new CAssaultCommand(*attacker.GetUnits().GetHead()));
        }
    }
}

int32_t CFront::CalcTotalDivs() const
{
    // This counts every army listed by the front, wherever it stands. CalcTotalDivsHere counts
    // only those in position.
    return m_Armies.GetTotalSize();
}

int32_t CFront::CalcTotalDivsHere() const
{
    CCountry const* const pCountry = OwnCountry();
    if (pCountry == nullptr)
    {
        return 0;
    }
    int32_t total = 0;
    for (CUnit const* pUnit : pCountry->GetUnits())
    {
        // Only units whose agent is this front are counted, and only while they stand in a front
        // province or a reserve position.
        if (pUnit->GetAgent() != this || pUnit->GetLocation() == nullptr)
        {
            continue;
        }
        int32_t const at = pUnit->GetLocation()->GetID();
        if (GetFrontProvince(at) != nullptr || m_ReservePositions.Find(at).IsValid())
        {
            total += pUnit->GetNumAISubUnits();
        }
    }
    return total;
}

int32_t CFront::GetNrOfDivs(int32_t province) const
{
    int32_t total = 0;
    for (CUnit const* pUnit : m_Armies)
    {
        // Armies on the move or in retreat are left out, so both counts give the force actually
        // holding the province.
        if (StandsAt(*pUnit, province) && !pUnit->IsMoving() && !pUnit->IsRetreating())
        {
            total += pUnit->GetNumAISubUnits();
        }
    }
    return total;
}

int32_t CFront::GetNrOfArmies(int32_t province) const
{
    int32_t total = 0;
    for (CUnit const* pUnit : m_Armies)
    {
        if (StandsAt(*pUnit, province) && !pUnit->IsMoving() && !pUnit->IsRetreating())
        {
            ++total;
        }
    }
    return total;
}

CFrontProvince* CFront::GetFrontProvince(int32_t province) const
{
    // This is a linear search that returns the first record for the province, or null.
    for (CFrontProvince* pRecord : m_FrontProvinces)
    {
        if (pRecord->m_nProvince == province)
        {
            return pRecord;
        }
    }
    return nullptr;
}

COwnerArea* CFront::GetOwnerArea() const
{
    // The area of the first record that has one is returned. Other records may lie in other areas.
    for (CFrontProvince const* pRecord : m_FrontProvinces)
    {
        CProvince const* const pProvince = pRecord->GetProvince();
        if (pProvince != nullptr && pProvince->GetOwnerArea() != nullptr)
        {
            return pProvince->GetOwnerArea();
        }
    }
    return nullptr;
}

bool CFront::EnemiesPresent(int32_t province) const
{
    CProvince* const pProvince = ProvinceOfCurrentGame(province);
    CCountry const* const pCountry = OwnCountry();
    if (pProvince == nullptr || pCountry == nullptr)
    {
        return false;
    }
    for (CUnit const* pUnit : pProvince->GetUnits())
    {
        // Only armies count, and only those of a country this one is at war with.
        if (pUnit->IsArmy() && AtWarWith(pCountry, pUnit->GetCountry()))
        {
            return true;
        }
    }
    return false;
}

bool CFront::IsFrontProvince(int32_t province) const
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(province);
    CCountry const* const pCountry = OwnCountry();
    // A province of bad attrition never counts as front.
    if (pProvince == nullptr || pCountry == nullptr || pProvince->GetTemplate() == nullptr ||
        pProvince->IsBadAttritionProv(GetCountry()))
    {
        return false;
    }
    for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
    {
        CProvince const* const pNeighbour = LandNeighbourOf(adjacency);
        if (pNeighbour == nullptr || !pNeighbour->GetOwner().IsValid())
        {
            continue;
        }
        CCountryTag const controller = pNeighbour->GetAreaController();
        // A land neighbour makes this province a front when its area controller is an enemy, or
        // when this country controls it and a siege is under way there.
        if (pCountry->IsEnemy(controller) ||
            (controller.GetID() == GetCountry().GetID() && pNeighbour->HasSiege()))
        {
            return true;
        }
    }
    return false;
}

void CFront::CalcTotalEnemyDivs()
{
    m_nEnemyDivisions = 0;
    CCountry const* const pCountry = OwnCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    for (CFrontProvince const* pRecord : m_FrontProvinces)
    {
        CProvince* const pProvince = pRecord->GetProvince();
        if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
        {
            continue;
        }
        for (CUnit const* pUnit : pProvince->GetUnits())
        {
            // Inside a front province, units are matched by being at war. In enemy neighbours,
            // units are matched by IsEnemy instead.
            if (pUnit->IsArmy() && AtWarWith(pCountry, pUnit->GetCountry()))
            {
                m_nEnemyDivisions += pUnit->GetNumSubUnits();
            }
        }
        // Adjacencies to the same neighbour count once per front province. A neighbour bordering
        // two front provinces is counted once for each.
        CList<int32_t> counted;
        for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
        {
            if (adjacency.m_eType == ADJACENCY_IMPASSABLE || counted.Find(adjacency.m_nTo).IsValid())
            {
                continue;
            }
            counted.Append(adjacency.m_nTo);
            CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
            if (pNeighbour == nullptr || !pNeighbour->GetOwner().IsValid() ||
                !pCountry->IsEnemy(pNeighbour->GetAreaController()))
            {
                continue;
            }
            for (CUnit const* pUnit : pNeighbour->GetUnits())
            {
                if (pUnit->IsArmy() && pCountry->IsEnemy(pUnit->GetCountry()))
                {
                    m_nEnemyDivisions += pUnit->GetNumSubUnits();
                }
            }
        }
    }
}

CCountryTag CFront::CalcMainEnemy() const
{
    CCountry const* const pCountry = OwnCountry();
    CList<CCountryTag> enemies;
    CList<int32_t> counts;
    if (pCountry != nullptr)
    {
        for (CFrontProvince const* pRecord : m_FrontProvinces)
        {
            CProvince const* const pProvince = pRecord->GetProvince();
            if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
            {
                continue;
            }
            for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
            {
                CProvince const* const pNeighbour =
                    adjacency.m_eType == ADJACENCY_IMPASSABLE ? nullptr : ProvinceOfCurrentGame(adjacency.m_nTo);
                if (pNeighbour == nullptr || !pNeighbour->GetOwner().IsValid())
                {
                    continue;
                }
                CCountryTag const controller = pNeighbour->GetAreaController();
                if (!pCountry->IsEnemy(controller))
                {
                    continue;
                }
                // The two lists run in parallel, so the count for each enemy sits at the same
                // position as its tag. Each border contact with an enemy-controlled neighbour adds
                // one.
                auto count = counts.begin();
                bool found = false;
                for (CCountryTag const& listed : enemies)
                {
                    if (listed.GetID() == controller.GetID())
                    {
                        ++*count;
                        found = true;
                        break;
                    }
                    ++count;
                }
                if (!found)
                {
                    enemies.Append(controller);
                    counts.Append(1);
                }
            }
        }
    }
    CCountryTag best;
    int32_t bestCount = 0;
    auto count = counts.begin();
    for (CCountryTag const& listed : enemies)
    {
        // A strict comparison means the first enemy listed wins ties. With no enemies found, a
        // default tag is returned.
        if (*count > bestCount)
        {
            bestCount = *count;
            best = listed;
        }
        ++count;
    }
    return best;
}

float CFront::ArmyStrengthIn(CUnit const& unit, int32_t province)
{
    return CalcStrengthFactor(unit.GetAISubUnits(), false, true, false, province, false);
}

CUnit* CFront::GetLeastNeededArmy()
{
    CCountry const* const pCountry = OwnCountry();
    CUnit* pBest = nullptr;
    float bestScore = 0.0f;
    for (CUnit* pUnit : m_Armies)
    {
        CProvince* const pLocation = pUnit->GetLocation();
        int32_t const at = pLocation != nullptr ? pLocation->GetID() : 0;
        // Armies facing enemies, retreating, sieging, or standing where the area controller is
        // hostile are never released.
        if (EnemiesPresent(at) || pUnit->IsRetreating() || pUnit->InSiege())
        {
            continue;
        }
        if (pLocation != nullptr && pCountry != nullptr)
        {
            CCountry const* const pController = CountryOfCurrentGame(pLocation->GetAreaController());
            if (pController != nullptr && pController->IsEnemy(GetCountry()))
            {
                continue;
            }
        }
        // An army outside any front province starts at -1000, so it is released first. On a front,
        // its base is enemy strength minus own strength plus its own strength.
        float base = -1000.0f;
        if (CFrontProvince const* const pRecord = GetFrontProvince(at))
        {
            base = pRecord->m_fEnemyStrength - pRecord->m_fOwnStrength +
                   CalcStrengthFactor(pUnit->GetAISubUnits(), false, false, false, at, false);
        }
        // Low morale lowers the score and makes the army more likely to be released. Morale 0.6
        // subtracts 10.
        float const score = base - 25.0f * (1.0f - pUnit->GetAverageMorale().Get());
        if (pBest == nullptr || score < bestScore)
        {
            pBest = pUnit;
            bestScore = score;
        }
    }
    return pBest;
}

float CFront::GetCurrentForceRatio() const
{
    int32_t const own = m_Armies.GetTotalSize();
    // With no armies, the ratio is a large constant rather than a division by zero.
    return own == 0 ? 10000.0f : static_cast<float>(m_nEnemyDivisions) / static_cast<float>(own);
}

bool CFront::IsPassiveAgainst(CCountryTag const& other) const
{
    CCountry const* const pCountry = OwnCountry();
    return pCountry != nullptr && pCountry->CanAnnexFromWar(other);
}

float CFront::CalcStrengthFactor(CList<CSubUnit*> const& subUnits, bool first, bool second, bool third,
                                 int32_t province, bool /*fourth*/)
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(province);
    float total = 0.0f;
    // The strength of each sub-unit is summed in the given province. The last parameter is
    // ignored.
    for (CSubUnit const* pSubUnit : subUnits)
    {
        total += pSubUnit->CalcStrengthFactor(first, second, pProvince, third).Get();
    }
    return total;
}

CID CFront::CreateNewArmy(int32_t province, CCountry* /*pCountry*/)
{
    // The ID is made here and queued for adoption, so the new army joins on the next main loop,
    // once AdoptNewArmies finds it.
    CID const id = CReferenceObject::GetUniqueID();
    if (CAIKing* const pKing = GetKing())
    {
        pKing->CreateArmyProperly(id, ProvinceOfCurrentGame(province));
    }
    m_ArmiesToAdopt.Append(id);
    return id;
}

void CFront::JoinFront(CFront* pOther)
{
    // Only a different front of the same country can be joined.
    if (pOther == nullptr || pOther == this || pOther->GetCountry().GetID() != GetCountry().GetID())
    {
        return;
    }
    while (!pOther->m_FrontProvinces.IsEmpty())
    {
        CFrontProvince* const pRecord = *pOther->m_FrontProvinces.GetHead();
        pOther->m_FrontProvinces.RemoveHead();
        // Each province is pointed at this front, but its record is replaced by a fresh one, so
        // per-province state from the other front is not carried over.
        if (CProvince* const pProvince = pRecord->GetProvince())
        {
            pProvince->SetAIFront(this);
        }
        if (GetFrontProvince(pRecord->m_nProvince) == nullptr)
        {
            AddFrontProvince(pRecord->m_nProvince);
        }
        delete pRecord;
    }
    for (CID const& id : pOther->m_Reserves)
    {
        // Reserves are copied only while their object still exists and is not already held.
        if (CReferenceObject::GetObjectFromID(id, CString()) != nullptr && !m_Reserves.Find(id).IsValid())
        {
            m_Reserves.Append(id);
        }
    }
    // A copy of the other front's pruned list is walked, since assigning an army to this front can
    // change that list.
    for (CUnit* pUnit : CUnitList(*pOther->GetArmyList()))
    {
        if (CArmy* const pArmy = pUnit->GetArmy())
        {
            AssignArmy(*pArmy);
        }
    }
    // The emptied front is canceled, and this front's owner area is reset from its first record.
    pOther->Cancel();
    if (!m_FrontProvinces.IsEmpty())
    {
        CProvince const* const pFirst = (*m_FrontProvinces.GetHead())->GetProvince();
        m_pOwnerArea = pFirst != nullptr ? pFirst->GetOwnerArea() : nullptr;
    }
}

std::string CFront::GetFrontName() const
{
    std::string name;
    bool first = true;
    for (CFrontProvince const* pRecord : m_FrontProvinces)
    {
        CProvince const* const pProvince = pRecord->GetProvince();
        // Names are joined with '-'. A missing province leaves an empty segment, and the result is
        // cut at MAX_FRONT_NAME.
        if (!first)
        {
            name += '-';
        }
        first = false;
        if (pProvince != nullptr)
        {
            name += pProvince->GetName().GetCharPtr();
        }
        if (name.size() >= MAX_FRONT_NAME)
        {
            name.resize(MAX_FRONT_NAME);
            break;
        }
    }
    return name;
}
