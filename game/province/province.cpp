// CProvince: construction, clearing, owner and natives, units, discovery and the save form.
#include "game/province/province.h"

#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/rules/nativetype.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"

CProvince::CProvince(int32_t id, CProvinceTemplate* pTemplate)
    : m_nID(id)
    , m_pTemplate(pTemplate)
{
    Clear();
}

CProvince::~CProvince() = default;

CString CProvince::GetName() const
{
    if (m_pTemplate != nullptr)
    {
        return m_pTemplate->GetName();
    }
    return CString("PROV") + CString(static_cast<int>(m_nID));
}

void CProvince::Clear()
{
    m_nWinterLevel = 0;
    m_pAssignedAgent = nullptr;
    m_ReserveValue = CFixedPoint();
    m_nDeploymentCounters[0] = 0;
    m_nDeploymentCounters[1] = 0;
    m_pFront = nullptr;
    m_pOwnerArea = nullptr;
    m_Battle.reset();
    m_Siege.reset();
    m_BaseTax = CFixedPoint();
    m_Manpower = CFixedPoint();
    m_CitySize = CFixedPoint();
    m_Garrison = CFixedPoint();
    m_Owner = CCountryTag();
    m_Controller = CCountryTag();
    m_pCulture = nullptr;
    m_pReligion = nullptr;
    m_pTradeGoods = nullptr;
    m_CapitalName = CString();
    m_bEmpireMember = false;
    m_pCenterOfTrade = nullptr;
    m_BaseRevoltRisk = CFixedPoint();
    m_bBlockaded = false;
    m_NativeSize = CFixedPoint();
    m_nNativeFerocity = 0;
    m_nNativeHostileness = 0;
    m_Cores.RemoveAll();
    m_Units.RemoveAll();
    m_VisibleUnits.RemoveAll();
    m_LootedDate = CRZ5Date();
    m_bLooted = false;
    for (CRZ5Date& date : m_DiscoveryDatesByGroup)
    {
        date = EndOfTime;
    }
    for (CRZ5Date& date : m_DiscoveryDatesByReligion)
    {
        date = EndOfTime;
    }
    m_DiscoveredBy.clear();
    m_bFogged = false;
}

void CProvince::DailyUpdate()
{
    // Looting, sieges and winter arrive with the province rules.
}

void CProvince::MonthlyUpdate()
{
    // Revolt risk decay, city growth and colonies arrive with the province rules.
}

void CProvince::SetOwner(CCountryTag const& tag)
{
    m_Owner = tag;
    if (!m_Controller.IsValid())
    {
        m_Controller = tag;
    }
}

void CProvince::SetController(CCountryTag const& tag)
{
    m_Controller = tag;
}

bool CProvince::IsCore(CCountryTag const& tag) const
{
    return m_Cores.Find(tag).IsValid();
}

void CProvince::AddToEmpire(bool /*record*/)
{
    m_bEmpireMember = true;
    CCurrentGameState::AccessInstance()->AccessEmpire().AddMemberProvince(this);
}

void CProvince::RemoveFromEmpire(bool /*record*/)
{
    m_bEmpireMember = false;
    CCurrentGameState::AccessInstance()->AccessEmpire().RemoveMemberProvince(this);
}

void CProvince::SetBaseTax(CFixedPoint value, bool /*record*/)
{
    m_BaseTax = value < CFixedPoint() ? CFixedPoint() : value;
}

CFixedPoint CProvince::GetProductionSize() const
{
    // Production comes with the city size and trade goods rules.
    return CFixedPoint();
}

void CProvince::SetNativeSize(CFixedPoint value, bool /*record*/)
{
    m_NativeSize = value < CFixedPoint() ? CFixedPoint() : value;
}

void CProvince::SetNativeFerocity(int32_t value, bool /*record*/)
{
    m_nNativeFerocity = value < 0 ? 0 : value;
}

void CProvince::SetNativeHostileness(int32_t value, bool /*record*/)
{
    m_nNativeHostileness = value < 0 ? 0 : value;
}

CSubUnitDefinition const* CProvince::GetNativeUnit() const
{
    if (m_pTemplate == nullptr)
    {
        return CNullSubUnitDefinition::GetNullSubUnitDefinition();
    }
    return m_pTemplate->GetNativeType()->GetUnit();
}

void CProvince::AddUnit(CUnit* pUnit)
{
    if (!m_Units.Find(pUnit).IsValid())
    {
        m_Units.Append(pUnit);
        m_VisibleUnits.Append(pUnit);
    }
}

void CProvince::RemoveUnit(CUnit* pUnit)
{
    m_Units.Remove(pUnit);
    m_VisibleUnits.Remove(pUnit);
}

bool CProvince::IsDiscovered(CCountryTag const& tag) const
{
    int32_t const index = tag.GetID();
    return index >= 0 && static_cast<size_t>(index) < m_DiscoveredBy.size() &&
           m_DiscoveredBy[static_cast<size_t>(index)] != 0;
}

void CProvince::Discover(CCountryTag const& tag)
{
    int32_t const index = tag.GetID();
    if (index < 0)
    {
        return;
    }
    if (static_cast<size_t>(index) >= m_DiscoveredBy.size())
    {
        m_DiscoveredBy.resize(static_cast<size_t>(index) + 1, 0);
    }
    m_DiscoveredBy[static_cast<size_t>(index)] = 1;
}

void CProvince::UnDiscover(CCountryTag const& tag)
{
    int32_t const index = tag.GetID();
    if (index >= 0 && static_cast<size_t>(index) < m_DiscoveredBy.size())
    {
        m_DiscoveredBy[static_cast<size_t>(index)] = 0;
    }
}

void CProvince::WriteMembers(CWriter& writer) const
{
    if (m_Owner.IsValid())
    {
        writer.Write(KEYWORD_OWNER, m_Owner.GetTagString());
    }
    if (m_Controller.IsValid())
    {
        writer.Write(KEYWORD_CONTROLLER, m_Controller.GetTagString());
    }
    for (CCountryTag const& core : m_Cores)
    {
        writer.Write(KEYWORD_CORE, core.GetTagString());
    }
    if (!m_CapitalName.IsEmpty())
    {
        writer.Write(KEYWORD_CAPITAL, m_CapitalName);
    }
    struct SValue
    {
        int m_nKey;
        CFixedPoint m_Value;
    };
    SValue const values[] = {
        { KEYWORD_CITYSIZE, m_CitySize }, { KEYWORD_GARRISON, m_Garrison }, { KEYWORD_BASE_TAX, m_BaseTax },
        { KEYWORD_MANPOWER, m_Manpower }, { KEYWORD_REVOLT_RISK, m_BaseRevoltRisk },
    };
    for (SValue const& value : values)
    {
        if (value.m_Value > CFixedPoint())
        {
            writer.Write(value.m_nKey, value.m_Value);
        }
    }
    if (m_bEmpireMember)
    {
        writer.WriteTokenValue(KEYWORD_HRE, KEYWORD_YES);
    }
    CArray<CString> discoverers;
    for (size_t index = 0; index < m_DiscoveredBy.size(); ++index)
    {
        if (m_DiscoveredBy[index] != 0)
        {
            discoverers.push_back(CCountryDataBase::AccessInstance()->IDToTag(static_cast<int32_t>(index)).GetTagString());
        }
    }
    writer.WriteUniform(KEYWORD_DISCOVERED_BY, discoverers);
    if (m_NativeSize > CFixedPoint() || !m_Battle.expired())
    {
        writer.Write(KEYWORD_NATIVE_SIZE, m_NativeSize);
        writer.Write(KEYWORD_NATIVE_HOSTILENESS, static_cast<int>(m_nNativeHostileness));
        writer.Write(KEYWORD_NATIVE_FEROCITY, static_cast<int>(m_nNativeFerocity));
    }
    if (m_bLooted)
    {
        writer.Write(KEYWORD_LOOTED, m_LootedDate);
    }
    if (m_nWinterLevel > 0)
    {
        writer.Write(KEYWORD_WINTER, static_cast<int>(m_nWinterLevel));
    }
}
