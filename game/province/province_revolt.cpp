// CProvince: revolt risk, nationalism after a conquest, supply limit, attrition and the garrison fraction.
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/history/historyentry.h"
#include "game/history/provincehistory.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/staticmodifier.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace
{
// Years a conquered province resents its new owner.
constexpr int32_t NATIONALISM_YEARS = 30;

CProvinceTagChange const* AsTagChange(CHistoryEntry* pEntry, int key)
{
    if (pEntry->GetToken() != key)
    {
        return nullptr;
    }
    return dynamic_cast<CProvinceTagChange const*>(pEntry);
}

CProvinceTagChange const* AsOwnerChange(CHistoryEntry* pEntry)
{
    return AsTagChange(pEntry, KEYWORD_OWNER);
}

// The date of the newest change of the key to the tag, newest entries first; year 1 when none.
CRZ5Date FindLastTagChange(CHistoryEntry const& entry, CCountryTag const& tag, int key)
{
    std::vector<CHistoryEntry*> const& children = entry.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (CProvinceTagChange const* const pChange = AsTagChange(*it, key))
        {
            if (pChange->GetCountry().GetID() == tag.GetID())
            {
                return (*it)->GetDate();
            }
            continue;
        }
        CRZ5Date const found = FindLastTagChange(**it, tag, key);
        if (found.GetYear() > 1)
        {
            return found;
        }
    }
    return CRZ5Date();
}
} // namespace

namespace provincehistory
{
// The date of the newest change that made the tag's country the owner; year 1 when none.
CRZ5Date FindLastOwnerChange(CHistoryEntry const& entry, CCountryTag const& tag)
{
    return FindLastTagChange(entry, tag, KEYWORD_OWNER);
}

CRZ5Date FindLastControllerChange(CHistoryEntry const& entry, CCountryTag const& tag)
{
    return FindLastTagChange(entry, tag, KEYWORD_CONTROLLER);
}

// How many times the province passed to a country since it was last without an owner,
// counted newest first; a negative answer means the walk met a change to no owner.
int32_t GetAmountOfRecentOwnerChanges(CHistoryEntry const& entry)
{
    int32_t sum = 0;
    std::vector<CHistoryEntry*> const& children = entry.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (CProvinceTagChange const* const pChange = AsOwnerChange(*it))
        {
            return pChange->GetCountry().IsValid() ? sum + 1 : sum - 1;
        }
        int32_t const inner = GetAmountOfRecentOwnerChanges(**it);
        if (inner < 0)
        {
            return sum;
        }
        sum += inner;
    }
    return sum;
}
} // namespace provincehistory

CFixedPoint CProvince::GetPureRevoltRisk() const
{
    CFixedPoint risk = m_BaseRevoltRisk;
    if (m_Controller.IsValid())
    {
        risk += provincecountry::GlobalValue(m_Controller, MODIFIER_GLOBAL_REVOLT_RISK);
    }
    return risk + m_Modifier.GetValue(MODIFIER_LOCAL_REVOLT_RISK);
}

CFixedPoint CProvince::GetRevoltRisk() const
{
    CFixedPoint const risk = GetPureRevoltRisk();
    CFixedPoint const minimum = m_Modifier.GetValue(MODIFIER_MINIMUM_REVOLT_RISK);
    return risk < minimum ? minimum : risk;
}

int32_t CProvince::GetNationalism() const
{
    if (IsColony() || IsCore(m_Owner) || !m_Owner.IsValid())
    {
        return 0;
    }
    auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(m_pHistory.get());
    if (pHistory == nullptr)
    {
        return 0;
    }
    CRZ5Date const conquered = provincehistory::FindLastOwnerChange(*pHistory, m_Owner);
    if (conquered.GetYear() <= 1)
    {
        return 0;
    }
    int32_t const years = CCurrentGameState::Today().GetYear() - conquered.GetYear();
    if (years < NATIONALISM_YEARS && provincehistory::GetAmountOfRecentOwnerChanges(*pHistory) > 1)
    {
        return NATIONALISM_YEARS - years;
    }
    return 0;
}

CFixedPoint CProvince::GetSupplyLimit(CCountryTag const& country) const
{
    CFixedPoint const base = CFixedPoint(1) + m_Modifier.GetValue(provincekind::SUPPLY_LIMIT);
    int32_t factor = 1;
    if (country.GetID() == m_Owner.GetID() && country.GetID() == m_Controller.GetID())
    {
        factor = 5;
    }
    else if (provincecountry::HasAlliance(country, m_Controller) ||
             provincecountry::HasMilitaryAccess(country, m_Controller))
    {
        factor = 4;
    }
    else if (country.GetID() == m_Controller.GetID() || provincecountry::HasAlliance(m_Controller, country))
    {
        factor = 3;
    }
    else if (GetSiege() != nullptr)
    {
        factor = 2;
    }
    return base * CFixedPoint(factor);
}

CFixedPoint CProvince::GetAppliedAttrition(CCountryTag const& country) const
{
    CFixedPoint attrition = m_Modifier.GetValue(provincekind::ATTRITION);
    if (m_pCurrentWinter != nullptr && !provincecountry::IsEnemy(country, m_Owner))
    {
        attrition -= m_pCurrentWinter->GetValue(provincekind::ATTRITION);
    }
    return attrition;
}

int32_t CProvince::GetMaxAttrition() const
{
    return m_Modifier.GetValue(provincekind::MAX_ATTRITION).GetTruncated();
}

int32_t CProvince::GetFortLevel() const
{
    return m_Modifier.GetValue(MODIFIER_FORT_LEVEL).GetTruncated();
}

CFixedPoint CProvince::GetGarrisonFraction() const
{
    int32_t const fortLevel = GetFortLevel();
    if (fortLevel == 0)
    {
        return CFixedPoint(1);
    }
    CFixedPoint const capacity =
        CDefines::AccessInstance()->GetValue(CDefines::GARRISON_PER_FORT_LEVEL) * CFixedPoint(fortLevel);
    if (capacity == CFixedPoint())
    {
        // A defines file without garrisons: a fort that holds nobody is full, not a division by zero.
        return CFixedPoint(1);
    }
    return m_Garrison / capacity;
}
