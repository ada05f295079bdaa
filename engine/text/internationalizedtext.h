// Localisable texts: CText (a key's format and its named parameters), the parameter parts, and CCreateText.
#pragma once

#include "engine/core/hashtable.h"
#include "engine/core/text.h"
#include "engine/text/textformatcondition.h"

class CConditionalTextFormat;

// One named parameter of a text. The parameter table finds parts by m_Key.
class CTextPart
{
public:
    explicit CTextPart(CString const& key);
    virtual ~CTextPart();

    virtual CTextPart* Clone() const = 0;
    // The grammar a word depending on this parameter must agree with; all zero by default.
    virtual STextFormatCondition GetCondition(STextFormatCondition const& request) const;
    virtual CString GetString(STextFormatCondition const& request) const = 0;
    virtual int GetInt() const = 0;

    CString const& GetKey() const;

    CString const m_Key;

protected:
    CTextPart(CTextPart const&) = default;
};

// The parameters of a text, found by name; the newest part of a name shadows the older ones.
using CTextParameters = CHashTable<CString, CTextPart, ClassicHashKeyTraits<CString, CTextPart>>;

class CText
{
public:
    explicit CText(CConditionalTextFormat& format);
    CText(CText const& other);
    CText& operator=(CText const& other);
    ~CText();

    // Each Set adds a new part in front of any earlier part of the same name.
    void Set(CString const& key, int value);
    void Set(CString const& key, CString const& value);
    void Set(CString const& key, CText const& value);

    // The finished text; a text that comes out as exactly "*" is the empty string.
    CString GetString(STextFormatCondition const& condition = STextFormatCondition()) const;
    // The grammar of the alternative chosen for the condition (see CConditionalTextFormat::GetCondition).
    STextFormatCondition GetCondition(STextFormatCondition const& condition) const;

    CConditionalTextFormat& GetFormat() const;
    CTextParameters const& GetParameters() const;

private:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    void AddCopiesOf(CText const& other);

    CConditionalTextFormat* m_pFormat; // owned by the localisation database
    CTextParameters m_Parameters;      // owns its parts
};

class CIntTextPart : public CTextPart
{
public:
    CIntTextPart(CString const& key, int value);

    CTextPart* Clone() const override;
    // Singular for exactly 1, plural for everything else (0 and negative values too).
    STextFormatCondition GetCondition(STextFormatCondition const& request) const override;
    CString GetString(STextFormatCondition const& request) const override;
    int GetInt() const override;

private:
    int const m_Value;
};

class CStringTextPart : public CTextPart
{
public:
    CStringTextPart(CString const& key, CString const& value);

    CTextPart* Clone() const override;
    CString GetString(STextFormatCondition const& request) const override;
    // The string's leading number, 0 when none.
    int GetInt() const override;

private:
    CString const m_Value;
};

class CTextTextPart : public CTextPart
{
public:
    CTextTextPart(CString const& key, CText const& value);

    CTextPart* Clone() const override;
    // The grammar of the nested text, so that a word can agree with it.
    STextFormatCondition GetCondition(STextFormatCondition const& request) const override;
    CString GetString(STextFormatCondition const& request) const override;
    int GetInt() const override;

private:
    CText const m_Value;
};

// The one way code obtains a text: CCreateText(file, line)(key). A key the database lacks is added
// with its own name as the text and reported once, naming the caller's file and line.
class CCreateText
{
public:
    CCreateText(CString const& file, int line);

    CText operator()(CString const& key) const;

private:
    CString const m_File;
    int const m_Line;
};
