// Unit types and sub-units: construction, the null type and the sub-unit's save form.
#include "game/military/subunit.h"

#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "game/province/province.h"

CSubUnitDefinition::CSubUnitDefinition(CString const& name, int32_t index)
    : m_Name(name)
    , m_nIndex(index)
{
}

CNullSubUnitDefinition::CNullSubUnitDefinition()
    : CSubUnitDefinition("---", 0)
{
}

CSubUnitDefinition const* CNullSubUnitDefinition::GetNullSubUnitDefinition()
{
    static CNullSubUnitDefinition const _NullDefinition;
    return &_NullDefinition;
}

CSubUnit::CSubUnit()
    : m_pDefinition(CNullSubUnitDefinition::GetNullSubUnitDefinition())
    , m_Strength(1)
    , m_Morale(1)
{
}

CSubUnit::~CSubUnit() = default;

void CSubUnit::SetDefinition(CSubUnitDefinition const* pDefinition)
{
    m_pDefinition = pDefinition != nullptr ? pDefinition : CNullSubUnitDefinition::GetNullSubUnitDefinition();
}

void CSubUnit::SetMorale(CFixedPoint morale)
{
    m_Morale = morale < CFixedPoint(0) ? CFixedPoint(0) : morale;
}

void CSubUnit::WriteMembers(CWriter& writer) const
{
    CReferenceObject::WriteMembers(writer);
    writer.Write(KEYWORD_NAME, m_Name);
    writer.Write(KEYWORD_TYPE, m_pDefinition->GetName());
    if (m_pHome != nullptr)
    {
        writer.Write(KEYWORD_HOME, static_cast<int>(m_pHome->GetID()));
    }
    writer.Write(KEYWORD_STRENGTH, m_Strength);
    writer.Write(KEYWORD_MORALE, m_Morale);
}
