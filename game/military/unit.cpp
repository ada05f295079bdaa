// Armies and fleets: sub-units, location, totals and the save form.
#include "game/military/unit.h"

#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "game/country/leader.h"
#include "game/province/province.h"

namespace
{
char const NO_NAME_DEFINED[] = "NoNameDefined";
}

CFixedPoint CUnitList::GetTotal(SubUnitType type) const
{
    CFixedPoint total;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->GetTotal(type);
    }
    return total;
}

CUnit::CUnit()
    : m_Name(NO_NAME_DEFINED)
{
}

CUnit::~CUnit()
{
    if (m_pLocation != nullptr)
    {
        m_pLocation->RemoveUnit(this);
    }
    if (m_pLeader != nullptr && m_pLeader->GetUnit() == this)
    {
        // The leader outlives the unit: he no longer commands it.
        m_pLeader->SetUnit(nullptr);
    }
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        delete pSubUnit;
    }
    RemoveAll();
}

void CUnit::SetLeader(CLeader* pLeader)
{
    m_pLeader = pLeader != nullptr && pLeader->IsValid() ? pLeader : nullptr;
}

void CUnit::SetCountry(CCountryTag const& owner)
{
    m_Owner = owner;
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        pSubUnit->SetCountry(owner);
    }
}

void CUnit::SetLocation(CProvince* pProvince)
{
    if (m_pLocation == pProvince)
    {
        return;
    }
    if (m_pLocation != nullptr)
    {
        m_pLocation->RemoveUnit(this);
    }
    m_pLocation = pProvince;
    if (m_pLocation != nullptr)
    {
        m_pLocation->AddUnit(this);
    }
}

void CUnit::AddSubUnit(CSubUnit* pSubUnit)
{
    pSubUnit->SetUnit(this);
    pSubUnit->SetCountry(m_Owner);
    Append(pSubUnit);
}

void CUnit::RemoveSubUnit(CSubUnit* pSubUnit)
{
    if (Remove(pSubUnit))
    {
        pSubUnit->SetUnit(nullptr);
    }
}

CFixedPoint CUnit::GetTotal(SubUnitType type) const
{
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : *this)
    {
        if (pSubUnit->GetDefinition()->GetType() == type)
        {
            total += pSubUnit->GetStrength();
        }
    }
    return total;
}

CFixedPoint CUnit::GetTotalStrength() const
{
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : *this)
    {
        total += pSubUnit->GetStrength();
    }
    return total;
}

void CUnit::WriteMembers(CWriter& writer) const
{
    CReferenceObject::WriteMembers(writer);
    writer.Write(KEYWORD_NAME, m_Name);
    if (m_pPrevious != nullptr)
    {
        writer.Write(KEYWORD_PREVIOUS, static_cast<int>(m_pPrevious->GetID()));
    }
    writer.Write(KEYWORD_MOVEMENT_PROGRESS, m_MovementProgress);
    if (m_nArrowState != 0)
    {
        writer.Write(KEYWORD_ARROW_STATE, static_cast<int>(m_nArrowState));
    }
    writer.WriteUniformWithSpace(KEYWORD_PATH, m_Path);
    writer.Write(KEYWORD_LOCATION, m_pLocation != nullptr ? static_cast<int>(m_pLocation->GetID()) : 0);
    if (m_bRetreat)
    {
        writer.WriteTokenValue(KEYWORD_RETREAT, KEYWORD_YES);
    }
    for (CSubUnit const* pSubUnit : *this)
    {
        if (pSubUnit->IsRegiment())
        {
            writer.Write(KEYWORD_REGIMENT, *pSubUnit);
        }
        else if (pSubUnit->IsShip())
        {
            writer.Write(KEYWORD_SHIP, *pSubUnit);
        }
    }
}

void CArmy::WriteMembers(CWriter& writer) const
{
    CUnit::WriteMembers(writer);
    if (m_bInvasion)
    {
        writer.WriteTokenValue(KEYWORD_INVASION, KEYWORD_YES);
    }
    writer.Write(KEYWORD_TARGET, static_cast<int>(m_nTarget));
    writer.Write(KEYWORD_STAGING_PROVINCE, static_cast<int>(m_nStagingProvince));
}

void CNavy::SetGraphicsOwner(CRZ5Idler* pIdler)
{
    CUnit::SetGraphicsOwner(pIdler);
    for (CUnit* pArmy : m_UnitsOnBoard)
    {
        pArmy->SetGraphicsOwner(pIdler);
    }
}

void CNavy::Load(CArmy* pArmy)
{
    if (pArmy == nullptr || pArmy->GetLoadedOn() == this)
    {
        return;
    }
    if (pArmy->GetLoadedOn() != nullptr)
    {
        pArmy->GetLoadedOn()->Unload(pArmy);
    }
    m_UnitsOnBoard.Append(pArmy);
    pArmy->SetLoadedOn(this);
    pArmy->SetLocation(GetLocation());
}

void CNavy::Unload(CArmy* pArmy)
{
    if (m_UnitsOnBoard.Remove(pArmy))
    {
        pArmy->SetLoadedOn(nullptr);
    }
}

void CNavy::WriteMembers(CWriter& writer) const
{
    CUnit::WriteMembers(writer);
    for (CUnit const* pArmy : m_UnitsOnBoard)
    {
        writer.Write(KEYWORD_ARMY, *static_cast<CPersistent const*>(pArmy));
    }
    writer.Write(KEYWORD_AT_SEA, static_cast<int>(m_nAtSea));
}
