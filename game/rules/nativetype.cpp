// CNativeType and the null native type.
#include "game/rules/nativetype.h"

#include "game/military/subunit.h"

CNativeType::CNativeType(CString const& name, int32_t index)
    : m_Name(name)
    , m_nIndex(index)
    , m_pUnit(CNullSubUnitDefinition::GetNullSubUnitDefinition())
{
}

void CNativeType::SetUnit(CSubUnitDefinition const* pUnit)
{
    m_pUnit = pUnit != nullptr ? pUnit : CNullSubUnitDefinition::GetNullSubUnitDefinition();
}

CNullNativeType::CNullNativeType()
    : CNativeType("noNativeType", 0)
{
}

CNativeType const* CNullNativeType::GetNullNativeType()
{
    static CNullNativeType const _NullNativeType;
    return &_NullNativeType;
}
