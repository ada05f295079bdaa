// STextFormatCondition: names of the grammatical values and their text form.
#include "engine/text/textformatcondition.h"

#include <iterator>

#include "engine/core/array.h"

namespace
{
    // Indexed by ELanguage value, so each entry's position must match its enum value; the
    // static_assert below keeps the list as long as NO_OF_LANGUAGES.
    char const* const LanguageNames[] = {
        "CODE", "ENGLISH", "FRENCH", "GERMAN", "POLISH", "SPANISH", "ITALIAN",
        "SWEDISH", "CZECH", "HUNGARIAN", "DUTCH", "PORTUGESE", "RUSSIAN", "FINNISH",
    };
    char const* const NumerusNames[] = {"SINGULAR", "PLURAL"};
    char const* const ClauseNames[] = {"SUBJECT", "DIRECT_OBJECT", "INDIRECT_OBJECT"};
    char const* const GenderNames[] = {"MASCULINE", "FEMININE", "NEUTER"};

    char const FormatConditionConditionSeparator = '|';

    // Any value outside 0..N-1, negative ones included, yields an empty string rather than reading
    // past the list, so GetGenderString(3) returns "".
    template<size_t N>
    CString NameOf(char const* const (&names)[N], int value)
    {
        if (value < 0 || static_cast<size_t>(value) >= N)
        {
            return CString();
        }
        return CString(names[value]);
    }

    // The index of the name in the list, or -1.
    template<size_t N>
    int IndexOf(char const* const (&names)[N], CString const& name)
    {
        // Linear, case-sensitive, exact comparison; the first match wins, and a name in no list
        // gives -1.
        for (size_t i = 0; i < N; ++i)
        {
            if (name == CString(names[i]))
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The separator goes only between names, so appending "PLURAL" and then "NEUTER" to an empty
    // text gives "PLURAL|NEUTER".
    void AppendName(CString& text, CString const& name)
    {
        if (!text.IsEmpty())
        {
            text += CString(FormatConditionConditionSeparator);
        }
        text += name;
    }
}

static_assert(std::size(LanguageNames) == STextFormatCondition::NO_OF_LANGUAGES);

STextFormatCondition::STextFormatCondition(ENumerus numerus, EClause clause, EGender gender, ELanguage language)
    : m_Language(language), m_Numerus(numerus), m_Clause(clause), m_Gender(gender)
{
}

// The members keep their defaults until a name sets them, and names apply left to right, so
// "PLURAL|SINGULAR" ends singular. Unknown names, language names among them, are ignored, so the
// language always stays CODE here.
STextFormatCondition::STextFormatCondition(CString const& text)
{
    CArray<CString> const names = text.Split(FormatConditionConditionSeparator);
    for (CString const& name : names)
    {
        SetFromString(name);
    }
}

// The three name lists share no entry, so at most one member changes per call.
void STextFormatCondition::SetFromString(CString const& name)
{
    if (int const numerus = IndexOf(NumerusNames, name); numerus >= 0)
    {
        m_Numerus = static_cast<ENumerus>(numerus);
    }
    else if (int const gender = IndexOf(GenderNames, name); gender >= 0)
    {
        m_Gender = static_cast<EGender>(gender);
    }
    else if (int const clause = IndexOf(ClauseNames, name); clause >= 0)
    {
        m_Clause = static_cast<EClause>(clause);
    }
}

CString STextFormatCondition::GetLanguageString(int value)
{
    return NameOf(LanguageNames, value);
}

CString STextFormatCondition::GetNumerusString(int value)
{
    return NameOf(NumerusNames, value);
}

CString STextFormatCondition::GetGenderString(int value)
{
    return NameOf(GenderNames, value);
}

CString STextFormatCondition::GetClauseString(int value)
{
    return NameOf(ClauseNames, value);
}

// Defaults are left out, so an all-default condition gives "" and plural, neuter, direct object
// gives "PLURAL|NEUTER|DIRECT_OBJECT". The language is never written, so feeding the result back
// to the text constructor restores everything but the language.
CString STextFormatCondition::GetFormatString() const
{
    CString text;
    if (m_Numerus != SINGULAR)
    {
        AppendName(text, GetNumerusString(m_Numerus));
    }
    if (m_Gender != MASCULINE)
    {
        AppendName(text, GetGenderString(m_Gender));
    }
    if (m_Clause != SUBJECT)
    {
        AppendName(text, GetClauseString(m_Clause));
    }
    return text;
}
