// The country tag's tests and its lookups through the country database.
#include "game/country/countrytag.h"

#include "game/country/countrydatabase.h"

namespace
{
char const COUNTRY_TAG_NO_TAG[] = "---";
// IsReal compares these exactly, so lower-case letters count as real.
char const* const UNREAL_TAGS[] = {"REB", "NAT", "PIR"};
} // namespace

CCountryTag::CCountryTag()
    : CCountryTag(COUNTRY_TAG_NO_TAG, 0)
{
}

CCountryTag::CCountryTag(char const* text, int32_t id)
    : m_Tag{}
    , m_nID(id)
{
    for (int32_t i = 0; text != nullptr && i < TAG_LENGTH && text[i] != '\0'; ++i)
    {
        m_Tag[i] = text[i];
    }
}

bool CCountryTag::IsReal() const
{
    for (char const* text : UNREAL_TAGS)
    {
        if (IsTag(text))
        {
            return false;
        }
    }
    return true;
}

CCountry* CCountryTag::GetCountry() const
{
    // AccessInstance creates an empty database if there is none, and the lookup then yields null.
    return CCountryDataBase::AccessInstance()->GetDefaultCountry(*this);
}

CString CCountryTag::GetName() const
{
    return CCountryDataBase::GetName(*this);
}

CString CCountryTag::GetAdjective() const
{
    return CCountryDataBase::GetAdjective(*this);
}
