// Armies and fleets: sub-units, location, totals and the save form.
#include "game/military/unit.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
char const NO_NAME_DEFINED[] = "NoNameDefined";

// The province of a saved id; null, with a log line, for an id outside the map.
CProvince* ReadProvince(CReader& reader, char const* what)
{
    int id = 0;
    reader.Read(id);
    CMap const* const pMap = CMap::AccessInstance();
    if (pMap == nullptr || id < 0 || id >= pMap->GetMaxNumberOfProvinces())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Unit " << what << " province " << id << " does not exist"
                                                    << std::endl;
        return nullptr;
    }
    return pMap->GetProvince(id);
}

// A block where one value belongs is passed over whole and recorded.
bool RefuseBlock(CReader& reader)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportUnexpected();
        return true;
    }
    return false;
}
} // namespace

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
    if (m_pLeader != nullptr && m_pLeader->IsValid())
    {
        CID identity = m_pLeader->GetID();
        writer.Write(KEYWORD_LEADER, identity);
    }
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

void CUnit::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_REGIMENT:
    case KEYWORD_SHIP:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        std::unique_ptr<CSubUnit> pSubUnit;
        if (key == KEYWORD_REGIMENT)
        {
            pSubUnit = std::make_unique<CRegiment>();
        }
        else
        {
            pSubUnit = std::make_unique<CShip>();
        }
        pSubUnit->Read(reader);
        AddSubUnit(pSubUnit.release());
        return;
    }
    case KEYWORD_PATH:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        CList<int> ids;
        reader.ReadUniform(ids);
        CMap const* const pMap = CMap::AccessInstance();
        m_Path.RemoveAll();
        for (int id : ids)
        {
            if (pMap == nullptr || id < 0 || id >= pMap->GetMaxNumberOfProvinces())
            {
                Log(__FILE__, __LINE__, GameError.GetKey()) << "Unit path province " << id << " does not exist"
                                                            << std::endl;
                continue;
            }
            m_Path.Append(static_cast<int32_t>(id));
        }
        return;
    }
    case KEYWORD_LEADER:
    {
        CID identity;
        reader.Read(identity);
        CLeader* const pLeader = dynamic_cast<CLeader*>(CReferenceObject::GetObjectFromID(identity, CString()));
        if (pLeader != nullptr && pLeader->IsValid())
        {
            pLeader->SetUnit(this);
            SetLeader(pLeader);
        }
        return;
    }
    case KEYWORD_ID: CReferenceObject::ReadMember(reader, key); return;
    default: break;
    }
    if (RefuseBlock(reader))
    {
        return;
    }
    switch (key)
    {
    case KEYWORD_NAME: reader.Read(m_Name); return;
    case KEYWORD_LOCATION:
        if (CProvince* const pProvince = ReadProvince(reader, "location"))
        {
            SetLocation(pProvince);
        }
        return;
    case KEYWORD_PREVIOUS: m_pPrevious = ReadProvince(reader, "previous"); return;
    case KEYWORD_MOVEMENT_PROGRESS: reader.Read(m_MovementProgress); return;
    case KEYWORD_ARROW_STATE:
    {
        int state = 0;
        reader.Read(state);
        m_nArrowState = state;
        return;
    }
    case KEYWORD_RETREAT:
        m_bRetreat = reader.GetValue().Match(KEYWORD_YES);
        reader.SkipToken();
        return;
    default: CReferenceObject::ReadMember(reader, key); return;
    }
}

void CUnit::InitPostRead()
{
    if (!GetID().IsNull())
    {
        Create(GetID(), CString());
    }
    // The location read has listed the unit in its province already.
}

void CArmy::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_STAGING_PROVINCE:
    case KEYWORD_TARGET:
    {
        if (RefuseBlock(reader))
        {
            return;
        }
        int id = 0;
        reader.Read(id);
        (key == KEYWORD_TARGET ? m_nTarget : m_nStagingProvince) = id;
        return;
    }
    case KEYWORD_INVASION:
        if (RefuseBlock(reader))
        {
            return;
        }
        m_bInvasion = reader.GetValue().Match(KEYWORD_YES);
        reader.SkipToken();
        return;
    default: CUnit::ReadMember(reader, key); return;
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

void CNavy::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_AT_SEA:
    {
        if (RefuseBlock(reader))
        {
            return;
        }
        int months = 0;
        reader.Read(months);
        m_nAtSea = months;
        return;
    }
    case KEYWORD_ARMY:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        auto pArmy = std::make_unique<CArmy>();
        pArmy->SetGraphicsOwner(GetGraphicsOwner());
        pArmy->SetCountry(GetCountry());
        pArmy->Read(reader);
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        CCountry* const pOwner = pGame != nullptr && GetCountry().GetID() > 0 &&
                                         static_cast<size_t>(GetCountry().GetID()) < pGame->GetCountries().size()
                                     ? pGame->GetCountry(GetCountry())
                                     : nullptr;
        if (pOwner == nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Army on board a fleet without a country dropped"
                                                        << std::endl;
            return;
        }
        CArmy* const pLoaded = pArmy.release();
        Load(pLoaded);
        pOwner->AddUnit(pLoaded);
        return;
    }
    default: CUnit::ReadMember(reader, key); return;
    }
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
