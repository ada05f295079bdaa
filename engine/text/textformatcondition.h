// STextFormatCondition: the grammatical situation (language, numerus, clause, gender) a text is formatted for.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

struct STextFormatCondition
{
    // The values are the column numbers of the localisation tables; 0 stands for no particular language.
    enum ELanguage : int32_t
    {
        CODE = 0,
        ENGLISH = 1,
        FRENCH = 2,
        GERMAN = 3,
        POLISH = 4,
        SPANISH = 5,
        ITALIAN = 6,
        SWEDISH = 7,
        CZECH = 8,
        HUNGARIAN = 9,
        DUTCH = 10,
        PORTUGESE = 11,
        RUSSIAN = 12,
        FINNISH = 13,
    };
    static constexpr int32_t NO_OF_LANGUAGES = 14;

    enum ENumerus : int32_t
    {
        SINGULAR = 0,
        PLURAL = 1,
    };

    enum EClause : int32_t
    {
        SUBJECT = 0,
        DIRECT_OBJECT = 1,
        INDIRECT_OBJECT = 2,
    };

    enum EGender : int32_t
    {
        MASCULINE = 0,
        FEMININE = 1,
        NEUTER = 2,
    };

    // The all-zero condition: no particular language, singular, subject, masculine.
    STextFormatCondition() = default;
    // The language comes last, after the grammar it qualifies.
    STextFormatCondition(ENumerus numerus, EClause clause, EGender gender, ELanguage language);
    // Names separated by vertical bars, each applied with SetFromString in order.
    explicit STextFormatCondition(CString const& text);

    // Sets the numerus, clause or gender named by the text (case-sensitive); anything else changes nothing.
    void SetFromString(CString const& name);

    // The value's name; the empty string for a value outside the known ones.
    static CString GetLanguageString(int value);
    static CString GetNumerusString(int value);
    static CString GetGenderString(int value);
    static CString GetClauseString(int value);

    // The numerus, gender and clause names that differ from the default, joined by vertical bars.
    CString GetFormatString() const;

    bool operator==(STextFormatCondition const& other) const = default;

    ELanguage m_Language = CODE;
    ENumerus m_Numerus = SINGULAR;
    EClause m_Clause = SUBJECT;
    EGender m_Gender = MASCULINE;
};
