// The country object.
#include "game/country/country.h"

CCountry::CCountry(CCountryTag const& tag)
    : m_Tag(tag)
{
}

CCountry::~CCountry() = default;

CString CCountry::GetName() const
{
    return m_Tag.GetName();
}
