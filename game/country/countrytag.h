// CCountryTag: a country's three-letter tag with its index in the country database.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

class CCountry;

class CCountryTag
{
public:
    static constexpr int32_t TAG_LENGTH = 3;

    // "---" with id 0: no country.
    CCountryTag();
    // The first three characters of the text (fewer when it is shorter) and
    // the id as given; nothing is checked.
    CCountryTag(char const* text, int32_t id);
    CCountryTag(CCountryTag const& other) = default;
    CCountryTag& operator=(CCountryTag const& other) = default;

    // The three letters.
    char const* GetTag() const { return m_Tag; }
    CString GetTagString() const { return CString(m_Tag); }
    // The country's index in the country database.
    int32_t GetID() const { return m_nID; }

    // A tag names a country when its id is not 0 and its text is not "XXX".
    bool IsValid() const { return m_nID != 0 && !IsTag("XXX"); }
    // False only for the rebels, natives and pirates ("REB", "NAT", "PIR"),
    // whatever the id.
    bool IsReal() const;
    // The letters equal the text's first three characters, exactly (a text
    // shorter than three matches when the letters stop where it stops).
    bool IsTag(char const* text) const
    {
        if (text == nullptr)
        {
            return false;
        }
        for (int32_t i = 0; i < TAG_LENGTH; ++i)
        {
            if (m_Tag[i] != text[i])
            {
                return false;
            }
            if (m_Tag[i] == '\0')
            {
                return true;
            }
        }
        return true;
    }

    // The country at the tag's id in the country database; the placeholder
    // country for an id outside the database.
    CCountry* GetCountry() const;
    // The localised name and adjective of the tag.
    CString GetName() const;
    CString GetAdjective() const;

    // Two tags name the same country when their ids are equal.
    friend bool operator==(CCountryTag const& a, CCountryTag const& b) { return a.m_nID == b.m_nID; }
    friend bool operator!=(CCountryTag const& a, CCountryTag const& b) { return a.m_nID != b.m_nID; }

private:
    char m_Tag[TAG_LENGTH + 1];
    int32_t m_nID;
};
