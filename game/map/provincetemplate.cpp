// CProvinceTemplate: construction and the native type.
#include "game/map/provincetemplate.h"

#include "game/rules/nativetype.h"

CProvinceTemplate::CProvinceTemplate(int32_t id, uint32_t colour, bool land)
    : m_bLand(land)
    , m_nColour(colour)
    , m_nID(id)
    , m_Name(CString("PROV") + CString(static_cast<int>(id)))
    , m_pNativeType(CNullNativeType::GetNullNativeType())
{
}

void CProvinceTemplate::SetNativeType(CNativeType const* pNativeType)
{
    m_pNativeType = pNativeType != nullptr ? pNativeType : CNullNativeType::GetNullNativeType();
}
