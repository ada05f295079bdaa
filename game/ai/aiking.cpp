// CAIKing: start, daily turn and clean-up of the root agent, its pool of resources, units and provinces.
#include "game/ai/aiking.h"

#include <cmath>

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
        UpdateUnitBuilds();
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
