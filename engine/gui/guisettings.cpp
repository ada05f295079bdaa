// The GUI block of the settings file: the interface language.
#include "engine/gui/guisettings.h"

#include <iterator>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

namespace
{
// The key used until the file names another.
char const DEFAULT_LANGUAGE[] = "l_english";

// By language number, from 1.
char const* const LANGUAGE_KEYS[] = {
    "l_english", "l_french", "l_german", "l_polish", "l_spanish", "l_italian", "l_swedish",
    "l_czech",   "l_hungarian", "l_dutch", "l_portugese", "l_russian", "l_finnish",
};
} // namespace

// The condition starts in English to match the default key.
CGUISettings::CGUISettings()
    : m_Language(DEFAULT_LANGUAGE),
      m_Condition(STextFormatCondition::SINGULAR, STextFormatCondition::SUBJECT, STextFormatCondition::MASCULINE,
                  STextFormatCondition::ENGLISH)
{
}

CString CGUISettings::GetLanguageKey(int32_t nLanguage)
{
    // Numbers run from 1, so 0, negatives and anything past the thirteenth key give an empty key.
    if (nLanguage < 1 || nLanguage > static_cast<int32_t>(std::size(LANGUAGE_KEYS)))
    {
        return CString();
    }
    return CString(LANGUAGE_KEYS[nLanguage - 1]);
}

int32_t CGUISettings::GetLanguageNumber(CString const& Key)
{
    // A linear compare against each known key. Number i + 1 belongs to index i, so "l_french"
    // gives 2.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(LANGUAGE_KEYS)); ++i)
    {
        if (Key == CString(LANGUAGE_KEYS[i]))
        {
            return i + 1;
        }
    }
    return 0;
}

void CGUISettings::SetLanguage(CString const& Language)
{
    m_Language = Language;
    // An unknown key is still kept as written, but the condition's language is left as it was.
    if (int32_t const nNumber = GetLanguageNumber(Language); nNumber != 0)
    {
        m_Condition.m_Language = static_cast<STextFormatCondition::ELanguage>(nNumber);
    }
}

void CGUISettings::SetLanguage(int32_t nLanguage)
{
    // An unknown number clears the key, so WriteMembers writes nothing for it.
    m_Language = GetLanguageKey(nLanguage);
    if (!m_Language.IsEmpty())
    {
        // The language number is used directly as the condition's language value.
        m_Condition.m_Language = static_cast<STextFormatCondition::ELanguage>(nLanguage);
    }
}

void CGUISettings::WriteMembers(CWriter& Writer) const
{
    if (!m_Language.IsEmpty())
    {
        Writer.Write(KEYWORD_LANGUAGE, m_Language);
    }
}

void CGUISettings::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_LANGUAGE:
    {
        // Reading starts from the current key.
        CString Language = m_Language;
        Reader.Read(Language);
        // Going through SetLanguage keeps the condition in step with the key read.
        SetLanguage(Language);
        break;
    }
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}
