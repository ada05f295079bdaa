// Localisable texts: parameter parts, CText and CCreateText.
#include "engine/text/internationalizedtext.h"

#include "engine/data/file.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformat.h"
#include "engine/text/textlog.h"

namespace
{
    // A text that formats as exactly this shows nothing: tables use it for deliberately empty texts.
    char const* const EmptyTextMarker = "*";

    // Missing keys are reported only while interface, source or text files are being read, where they
    // point at a fault of the data or the code.
    char const* const ReportedFileEndings[] = {".gui", ".cpp", ".txt"};
    int const FileEndingLength = 4;

    bool IsReportedFile(CString const& fileName)
    {
        int const size = fileName.GetSize();
        if (size < FileEndingLength)
        {
            return false;
        }
        CString const ending = fileName.GetSubstring(size - FileEndingLength, size);
        for (char const* reported : ReportedFileEndings)
        {
            if (ending == CString(reported))
            {
                return true;
            }
        }
        return false;
    }
}

// CTextPart

CTextPart::CTextPart(CString const& key) : m_Key(key)
{
}

CTextPart::~CTextPart() = default;

STextFormatCondition CTextPart::GetCondition(STextFormatCondition const&) const
{
    return STextFormatCondition();
}

CString const& CTextPart::GetKey() const
{
    return m_Key;
}

// CIntTextPart

CIntTextPart::CIntTextPart(CString const& key, int value) : CTextPart(key), m_Value(value)
{
}

CTextPart* CIntTextPart::Clone() const
{
    return new CIntTextPart(*this);
}

STextFormatCondition CIntTextPart::GetCondition(STextFormatCondition const&) const
{
    STextFormatCondition condition;
    condition.m_Numerus = m_Value == 1 ? STextFormatCondition::SINGULAR : STextFormatCondition::PLURAL;
    return condition;
}

CString CIntTextPart::GetString(STextFormatCondition const&) const
{
    return CString(m_Value);
}

int CIntTextPart::GetInt() const
{
    return m_Value;
}

// CStringTextPart

CStringTextPart::CStringTextPart(CString const& key, CString const& value) : CTextPart(key), m_Value(value)
{
}

CTextPart* CStringTextPart::Clone() const
{
    return new CStringTextPart(*this);
}

CString CStringTextPart::GetString(STextFormatCondition const&) const
{
    return m_Value;
}

int CStringTextPart::GetInt() const
{
    return m_Value.GetInt();
}

// CTextTextPart

CTextTextPart::CTextTextPart(CString const& key, CText const& value) : CTextPart(key), m_Value(value)
{
}

CTextPart* CTextTextPart::Clone() const
{
    return new CTextTextPart(*this);
}

STextFormatCondition CTextTextPart::GetCondition(STextFormatCondition const& request) const
{
    return m_Value.GetCondition(request);
}

CString CTextTextPart::GetString(STextFormatCondition const& request) const
{
    return m_Value.GetString(request);
}

int CTextTextPart::GetInt() const
{
    return 0;
}

// CText

CText::CText(CConditionalTextFormat& format) : m_pFormat(&format), m_Parameters(NO_OF_BUCKETS)
{
}

CText::CText(CText const& other) : m_pFormat(other.m_pFormat), m_Parameters(NO_OF_BUCKETS)
{
    AddCopiesOf(other);
}

CText& CText::operator=(CText const& other)
{
    if (this == &other)
    {
        return *this;
    }
    m_Parameters.DeleteAll();
    m_pFormat = other.m_pFormat;
    AddCopiesOf(other);
    return *this;
}

CText::~CText()
{
    m_Parameters.DeleteAll();
}

void CText::AddCopiesOf(CText const& other)
{
    // The table walks each bucket newest first; copying in that order would put the older of two parts
    // of the same name in front, so the parts are gathered first and entered oldest first.
    CArray<CTextPart*> parts;
    other.m_Parameters.ForEach([&parts](CTextPart* pPart) { parts.push_back(pPart); });
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
    {
        m_Parameters.Add((*part)->Clone());
    }
}

void CText::Set(CString const& key, int value)
{
    m_Parameters.Add(new CIntTextPart(key, value));
}

void CText::Set(CString const& key, CString const& value)
{
    m_Parameters.Add(new CStringTextPart(key, value));
}

void CText::Set(CString const& key, CText const& value)
{
    m_Parameters.Add(new CTextTextPart(key, value));
}

CString CText::GetString(STextFormatCondition const& condition) const
{
    CString const text = m_pFormat->GetString(m_Parameters, condition);
    if (text == CString(EmptyTextMarker))
    {
        return CString();
    }
    return text;
}

STextFormatCondition CText::GetCondition(STextFormatCondition const& condition) const
{
    return m_pFormat->GetCondition(condition);
}

CConditionalTextFormat& CText::GetFormat() const
{
    return *m_pFormat;
}

CTextParameters const& CText::GetParameters() const
{
    return m_Parameters;
}

// CCreateText

CCreateText::CCreateText(CString const& file, int line) : m_File(file), m_Line(line)
{
}

CText CCreateText::operator()(CString const& key) const
{
    CTextDatabase* const pDatabase = CTextDatabase::AccessInstance();
    if (pDatabase->GetFormat(key))
    {
        return pDatabase->CreateText(key);
    }

    if (IsReportedFile(s_LastFile))
    {
        Log(__FILE__, __LINE__, TextWarnings.GetKey())
            << "Missing text-key \"" << key << "\" added to database [last file: " << s_LastFile
            << ", sourcefile: " << m_File << "(" << m_Line << ")]." << std::endl;
    }
    CConditionalTextFormat& format = pDatabase->AccessFormat(key);
    // The empty key is never entered in the table, so it comes back here (and is reported) on every
    // request; one empty alternative is all it needs, not one more per request.
    if (key.IsEmpty() && format.GetNoOfAlternatives() > 0)
    {
        return CText(format);
    }
    format.AddAlternative(key, STextFormatCondition(CString()));
    return CText(format);
}
