// CAIKing: start, daily turn and clean-up of the root agent, its pool of resources, units and provinces.
#include "game/ai/aiking.h"

#include <cmath>

#include "engine/session/session.h"
#include "game/commands/unitcommands.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/military/pathfind.h"
#include "game/world/rz5idler.h"

#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Differences of the treasury up to this stay where they are.
constexpr float MONEY_TOLERANCE = 0.01f;
// Manpower added may exceed the country's by this before it is cut back.
constexpr float MANPOWER_TOLERANCE = 0.0001f;
// Posts the command to the running game's session; a game without one drops it.
void PostToSession(CCommand* pCommand)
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

// The continent of the country's capital; null without one.
CContinent const* CapitalContinent(CCountry const& country)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr && country.GetCapital() > 0 ? pMap->GetProvinceContinent(country.GetCapital()) : nullptr;
}
} // namespace

CAIKing::CAIKing(CCountryTag const& country)
    : CAIAgent(country)
{
}

CAIKing::~CAIKing()
{
    // Plans below leave the owner lists as they go: they go while the lists exist.
    DeleteChildren();
    // Agents waiting for deletion belong to nobody else: they go with the king.
    DeleteKilledAgents();
}

CCountry* CAIKing::GetOwnCountry() const
{
    return CountryOfCurrentGame(GetCountry());
}

CString CAIKing::GetName() const
{
    return CString("King");
}

void CAIKing::Start()
{
    CCountry* const pCountry = GetOwnCountry();
    if (pCountry != nullptr)
    {
        // The admiral and the transport minister are not there yet: fleets
        // stay with nobody until one is.
        for (CUnit* pUnit : CList<CUnit*>(pCountry->GetUnits()))
        {
            if (CArmy* const pArmy = pUnit->GetArmy())
            {
                AssignArmy(*pArmy);
            }
        }
        for (int32_t const id : pCountry->GetOwnedProvinces())
        {
            if (CProvince* const pProvince = ProvinceOfCurrentGame(id))
            {
                if (!m_Provinces.Find(pProvince).IsValid())
                {
                    m_Provinces.Append(pProvince);
                }
                pProvince->SetAIHolder(this);
            }
        }
        AddMoney(pCountry->GetTreasury().Get());
    }
    CAIAgent::Start();
    Subscribe(AI_NOTIFY_WAR);
    Subscribe(AI_NOTIFY_PEACE);
    Subscribe(AI_NOTIFY_PROVINCE_OWNER_CHANGED);
    Tick(1);
}

float CAIKing::GetAgentsMoney() const
{
    float total = m_fMoney;
    for (CAIPlan* pPlan : m_ResourceOwners[AI_RESOURCE_MONEY])
    {
        total += pPlan->GetMoney();
    }
    return total;
}

void CAIKing::ReconcileMoney()
{
    CCountry const* const pCountry = GetOwnCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    float const difference = pCountry->GetTreasury().Get() - GetAgentsMoney();
    if (std::fabs(difference) > MONEY_TOLERANCE)
    {
        m_fMoney += difference;
    }
}

void CAIKing::Update()
{
    if (!IsStarted())
    {
        return;
    }
    ReconcileMoney();
    CAIAgent::Update();
}

void CAIKing::NotifyTick()
{
    if (IsStarted())
    {
        TakeOverNewArmies();
        RebuildEnemiesAndThreats();
        UpdateUnitBuilds();
        DisbandExiled();
        // The fronts, the armies brought home, invasions, exploration and
        // overland attacks come with their ministers and plans.
    }
    Tick(1);
    DeleteKilledAgents();
}

void CAIKing::TakeOverNewArmies()
{
    CList<CID> const ids(m_NewArmies);
    m_NewArmies.RemoveAll();
    for (CID const& id : ids)
    {
        auto* const pArmy = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(id, CString()));
        if (pArmy != nullptr && !m_Armies.Find(pArmy).IsValid())
        {
            AssignArmy(*pArmy);
        }
    }
}

void CAIKing::UpdateUnitBuilds()
{
    CCountry* const pCountry = GetOwnCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    for (CUnit* pUnit : CList<CUnit*>(pCountry->GetUnits()))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        if (pArmy != nullptr && pArmy->GetAgent() == nullptr)
        {
            AssignArmy(*pArmy);
        }
    }
}

void CAIKing::DeleteKilledAgents()
{
    while (!m_AgentsToDelete.IsEmpty())
    {
        CAIAgent* const pAgent = *m_AgentsToDelete.GetHead();
        m_AgentsToDelete.RemoveHead();
        delete pAgent;
    }
}

void CAIKing::Cleanup()
{
    Unsubscribe(AI_NOTIFY_WAR);
    Unsubscribe(AI_NOTIFY_PEACE);
    Unsubscribe(AI_NOTIFY_PROVINCE_OWNER_CHANGED);
    CAIAgent::Cleanup();
    if (CCountry* const pCountry = GetOwnCountry())
    {
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            pUnit->SetAgent(nullptr);
        }
    }
    m_Armies.RemoveAll();
    m_Fleets.RemoveAll();
    m_fMoney = 0.0f;
    m_fColonists = 0.0f;
    m_fManPower = 0.0f;
    m_fDiplomats = 0.0f;
    m_fMerchants = 0.0f;
}

void CAIKing::NotifyProvinceOwnerChanged(CCountry* pOldOwner, CProvince& province)
{
    if (!IsStarted())
    {
        return;
    }
    if (province.GetOwner().GetID() == GetCountry().GetID())
    {
        // Listed once: a province listed twice would stay in the pool once lost.
        if (!m_Provinces.Find(&province).IsValid())
        {
            m_Provinces.Append(&province);
        }
        province.SetAIHolder(this);
    }
    else if (pOldOwner != nullptr && pOldOwner->GetCountryTag().GetID() == GetCountry().GetID())
    {
        m_Provinces.Remove(&province);
    }
}

void CAIKing::AddManPower(float amount)
{
    m_fManPower += amount;
    CCountry const* const pCountry = GetOwnCountry();
    if (pCountry != nullptr)
    {
        float const limit = pCountry->GetManpower().Get();
        if (m_fManPower > limit + MANPOWER_TOLERANCE)
        {
            m_fManPower = limit;
        }
    }
}

bool CAIKing::AssignArmy(CArmy& army)
{
    AcceptUnit(army);
    return true;
}

void CAIKing::DetachArmy(CArmy& army)
{
    m_Armies.Remove(&army);
}

bool CAIKing::AssignFleet(CNavy& navy)
{
    if (navy.HasTroopsOn())
    {
        AcceptUnit(navy);
    }
    return true;
}

void CAIKing::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
}

bool CAIKing::RemoveBarrack(CProvince& province)
{
    return province.GetAIHolder() == this;
}

bool CAIKing::RemovePort(CProvince& province)
{
    return province.GetAIHolder() == this;
}

void CAIKing::KillMe(CAIAgent* pAgent)
{
    if (pAgent != nullptr && pAgent != this && !m_AgentsToDelete.Find(pAgent).IsValid())
    {
        m_AgentsToDelete.Append(pAgent);
    }
}

void CAIKing::AddResourceOwner(int32_t resource, CAIPlan& plan)
{
    if (resource < 0 || resource >= NO_OF_AI_RESOURCES)
    {
        return;
    }
    CList<CAIPlan*>& owners = m_ResourceOwners[static_cast<size_t>(resource)];
    if (!owners.Find(&plan).IsValid())
    {
        owners.Append(&plan);
    }
}

void CAIKing::ForgetPlan(CAIPlan& plan)
{
    for (CList<CAIPlan*>& owners : m_ResourceOwners)
    {
        owners.Remove(&plan);
    }
}

void CAIKing::ForgetAgent(CAIAgent& agent)
{
    m_AgentsToDelete.Remove(&agent);
}

CList<CAIPlan*> const& CAIKing::GetResourceOwners(int32_t resource) const
{
    static CList<CAIPlan*> const none;
    return resource >= 0 && resource < NO_OF_AI_RESOURCES ? m_ResourceOwners[static_cast<size_t>(resource)] : none;
}

void CAIKing::CancelMyRequests(CAIPlan& plan)
{
    for (int32_t resource = 0; resource < NO_OF_AI_RESOURCES; ++resource)
    {
        plan.SetRequest(resource, nullptr);
        m_ResourceOwners[static_cast<size_t>(resource)].Remove(&plan);
    }
}

void CAIKing::PrepareWar(CCountryTag const& tag, float value)
{
    if (tag.GetID() == 0)
    {
        return;
    }
    for (SCountryFloat& target : m_WarTargets)
    {
        if (target.m_Tag.GetID() == tag.GetID())
        {
            target.m_fValue = value;
            return;
        }
    }
    m_WarTargets.Append(SCountryFloat{ tag, value });
}

void CAIKing::CancelPrepareWar(CCountryTag const& tag)
{
    for (auto position = m_WarTargets.begin(); position != m_WarTargets.end(); ++position)
    {
        if (position->m_Tag.GetID() == tag.GetID())
        {
            m_WarTargets.Remove(position);
            return;
        }
    }
}

bool CAIKing::IsPreparingWarWith(CCountryTag const& tag) const
{
    for (SCountryFloat const& target : m_WarTargets)
    {
        if (target.m_Tag.GetID() == tag.GetID())
        {
            return true;
        }
    }
    return false;
}

void CAIKing::RebuildEnemiesAndThreats()
{
    m_Enemies.RemoveAll();
    m_Threats.RemoveAll();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pOwn = GetOwnCountry();
    if (pGame == nullptr || pOwn == nullptr)
    {
        return;
    }
    CContinent const* const pOwnContinent = CapitalContinent(*pOwn);
    CArray<CCountry*> const& countries = pGame->GetCountries();
    for (size_t index = 1; index < countries.size(); ++index)
    {
        CCountry const* const pOther = countries[index];
        if (pOther == nullptr)
        {
            continue;
        }
        CCountryTag const& tag = pOther->GetCountryTag();
        if (pOwn->IsEnemy(tag) || IsPreparingWarWith(tag) || pOther->IsSuperBadboy())
        {
            m_Enemies.Append(tag);
        }
        if (!pOwn->IsNeighbour(tag) || pOwnContinent == nullptr || CapitalContinent(*pOther) != pOwnContinent)
        {
            continue;
        }
        CDiplomacyStatus const* const pRelation = pOwn->GetRelation(tag);
        bool const hostile = pRelation != nullptr && pRelation->GetValue() < CFixedPoint(THREAT_RELATION);
        if (pOther->GetMilitaryPower() > pOwn->GetMilitaryPower() && hostile &&
            pOwn->GetOverlord().GetID() != tag.GetID())
        {
            m_Threats.Append(tag);
            if (m_Enemies.IsEmpty() || m_Enemies.GetTail()->GetID() != tag.GetID())
            {
                m_Enemies.Append(tag);
            }
        }
    }
}

void CAIKing::DisbandExiled()
{
    CCountry* const pOwn = GetOwnCountry();
    if (pOwn == nullptr || pOwn->IsAtWar())
    {
        return;
    }
    bool hasPort = false;
    for (int32_t const id : pOwn->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        hasPort = hasPort || (pProvince != nullptr && pProvince->HasPort());
    }
    CProvince* const pCapital = ProvinceOfCurrentGame(pOwn->GetCapital());
    for (CUnit* pUnit : CList<CUnit*>(pOwn->GetUnits()))
    {
        if (pUnit->IsExiled() && !pUnit->IsMoving())
        {
            CPath path;
            if (pCapital == nullptr || !CPathFind().Find(pUnit, pUnit->GetLocation(), pCapital, &path))
            {
                PostToSession(new CDisbandCommand(pUnit));
                return;
            }
            PostToSession(new CMoveOrderCommand(pUnit, pCapital->GetID(), true));
        }
        if (!hasPort && !pUnit->IsMoving() && pUnit->IsNavy())
        {
            PostToSession(new CDisbandCommand(pUnit));
        }
    }
}
