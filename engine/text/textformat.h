// Text formats: the template language of localised texts, its pieces, and the alternatives of a key.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textformatcondition.h"

class CTextDatabase;

// One piece of a parsed template.
class CTextFormatPart
{
public:
    virtual ~CTextFormatPart();

    virtual CTextFormatPart* Clone() const = 0;
    // The piece's output for the text's parameters and the requested grammar.
    virtual CString GetString(CTextParameters const& parameters, STextFormatCondition const& request) const = 0;
    // The grammar the piece carries itself; all zero by default.
    virtual STextFormatCondition GetCondition() const;
    // The piece written back in the template language.
    virtual CString GetFormatString() const = 0;
    // The parameters the piece reads by name.
    virtual CArray<CString> GetKeyNames() const;

    // A piece printing the parameter through the format when it starts with '%'; otherwise a static
    // piece saying "UNKNOWN TEXT FORMAT".
    static CTextFormatPart* Create(CString const& name, CString const& format);
};

class CStaticTextFormatPart : public CTextFormatPart
{
public:
    // Drops every backslash of the stretch and keeps the character after it.
    explicit CStaticTextFormatPart(CString const& stretch);

    CTextFormatPart* Clone() const override;
    CString GetString(CTextParameters const& parameters, STextFormatCondition const& request) const override;
    CString GetFormatString() const override;

protected:
    CString const& GetText() const;

private:
    CString m_Text;
};

// Plain text with a grammar of its own, written '@text|FEMININE@'.
class CAttributedStaticTextFormatPart : public CStaticTextFormatPart
{
public:
    CAttributedStaticTextFormatPart(CString const& stretch, STextFormatCondition const& condition);

    CTextFormatPart* Clone() const override;
    STextFormatCondition GetCondition() const override;
    CString GetFormatString() const override;

private:
    STextFormatCondition const m_Condition;
};

// A parameter through a one-conversion format, written '$name:%d$' or '$name:%s$'.
class CClassicTextFormatPart : public CTextFormatPart
{
public:
    // The longest output of one piece, in bytes; longer output is cut.
    static constexpr int32_t MAX_OUTPUT_LENGTH = 4095;

    CClassicTextFormatPart(CString const& name, CString const& format);

    CTextFormatPart* Clone() const override;
    CString GetString(CTextParameters const& parameters, STextFormatCondition const& request) const override;
    CString GetFormatString() const override;
    CArray<CString> GetKeyNames() const override;

private:
    CString const m_Name;
    CString const m_Format;
};

// Another key's text chosen to agree with a parameter, written '$key#name$'.
class CDependentTextFormatPart : public CTextFormatPart
{
public:
    // How deep dependent texts may nest, and how many one formatting may run, before the chain of keys
    // is taken to loop; the rest of that formatting's dependent pieces then stay empty.
    static constexpr int32_t MAX_NESTING = 16;
    static constexpr int32_t MAX_EVALUATIONS = 1024;

    CDependentTextFormatPart(CTextDatabase& database, CString const& key, CString const& name);

    CTextFormatPart* Clone() const override;
    CString GetString(CTextParameters const& parameters, STextFormatCondition const& request) const override;
    CString GetFormatString() const override;

private:
    CTextDatabase& m_Database;
    CString const m_Key;
    CString const m_Name;
};

// A parameter's own text, written '$name$'.
class CTextTextFormatPart : public CTextFormatPart
{
public:
    explicit CTextTextFormatPart(CString const& name);

    CTextFormatPart* Clone() const override;
    CString GetString(CTextParameters const& parameters, STextFormatCondition const& request) const override;
    CString GetFormatString() const override;
    CArray<CString> GetKeyNames() const override;

private:
    CString const m_Name;
};

// One parsed template: its pieces in text order.
class CTextFormat
{
public:
    CTextFormat(CTextDatabase& database, CString const& text);
    CTextFormat(CTextFormat const& other);
    CTextFormat& operator=(CTextFormat const&) = delete;
    ~CTextFormat();

    // The outputs of all pieces joined, each up to its first zero byte.
    CString GetString(CTextParameters const& parameters, STextFormatCondition const& request) const;
    // The condition of the only piece; all zero for any other number of pieces.
    STextFormatCondition GetCondition() const;

    int GetNoOfParts() const;
    CTextFormatPart const& GetPart(int index) const;

private:
    void Parse(CString const& text);

    CTextDatabase* m_pDatabase;
    CArray<CTextFormatPart*> m_Parts; // owned
};

// The alternatives of one key, each with the grammar it applies to.
class CConditionalTextFormat
{
public:
    struct SConditionalFormat
    {
        SConditionalFormat(STextFormatCondition const& condition, CTextFormat const& format);

        STextFormatCondition m_Condition;
        CTextFormat m_Format;
    };

    // The text and condition are accepted for the callers' sake and not used: the format starts empty.
    CConditionalTextFormat(CTextDatabase& database, CString const& text = CString(),
                           STextFormatCondition const& condition = STextFormatCondition());
    CConditionalTextFormat(CConditionalTextFormat const& other);
    CConditionalTextFormat& operator=(CConditionalTextFormat const&) = delete;
    ~CConditionalTextFormat();

    void AddAlternative(CString const& text, STextFormatCondition const& condition);
    // Splits a table text at its top-level '~' into alternatives, each with the conditions after its
    // top-level 0xA3, and adds them for the language.
    void AddLanguageAlternative(CString const& text, STextFormatCondition::ELanguage language);

    // The highest language of the alternatives; 0 when there are none.
    int GetMaxLanguage() const;
    int GetNoOfAlternatives() const;
    SConditionalFormat const& GetAlternative(int index) const;

    // The alternative that best fits the request; the database's empty format when there is none.
    CTextFormat const& CalculateBestFormat(STextFormatCondition const& request) const;
    CString GetString(CTextParameters const& parameters, STextFormatCondition const& request) const;
    STextFormatCondition GetCondition(STextFormatCondition const& request) const;

private:
    CTextDatabase& m_Database;
    CArray<SConditionalFormat*> m_Alternatives; // owned
};
