// Tokens: construction from values, and the conversions of a token's text.
#include "engine/data/token.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/platform/stringcompare.h"

namespace
{
char const* const TEXT_YES = "yes";
char const* const TEXT_NO = "no";

// What a formatted scan made of a text.
enum class EScan
{
    Converted,
    Empty,  // nothing but whitespace: the scan ends before it converts anything
    Failed, // the first character that matters does not fit
};

bool TokenIsSpace(char const c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int DigitValue(char const c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return 99;
}

// The scans of "%i" and "%u", done here rather than by sscanf so that an
// out-of-range number has one defined result on every machine: the low 32
// bits of its value.
EScan ScanInteger(char const* Text, bool bDetectBase, uint32_t& Result)
{
    char const* p = Text;
    while (TokenIsSpace(*p))
    {
        ++p;
    }
    if (*p == '\0')
    {
        return EScan::Empty;
    }
    bool const bNegative = *p == '-';
    if (*p == '-' || *p == '+')
    {
        ++p;
    }
    uint32_t nBase = 10;
    if (bDetectBase && p[0] == '0')
    {
        if (p[1] == 'x' || p[1] == 'X')
        {
            if (DigitValue(p[2]) >= 16)
            {
                // "0x" without hexadecimal digits reads as the 0 before the x.
                Result = 0;
                return EScan::Converted;
            }
            nBase = 16;
            p += 2;
        }
        else
        {
            nBase = 8;
        }
    }
    uint32_t nValue = 0;
    int32_t nDigits = 0;
    for (; DigitValue(*p) < static_cast<int>(nBase); ++p, ++nDigits)
    {
        nValue = nValue * nBase + static_cast<uint32_t>(DigitValue(*p));
    }
    if (nDigits == 0)
    {
        return EScan::Failed;
    }
    Result = bNegative ? 0u - nValue : nValue;
    return EScan::Converted;
}

EScan ScanSigned(char const* Text, int32_t& Result)
{
    uint32_t nBits = 0;
    EScan const eScan = ScanInteger(Text, true, nBits);
    if (eScan == EScan::Converted)
    {
        Result = static_cast<int32_t>(nBits);
    }
    return eScan;
}

bool IsDecimalDigit(char const c)
{
    return c >= '0' && c <= '9';
}

char const* SkipSpaces(char const* p)
{
    while (TokenIsSpace(*p))
    {
        ++p;
    }
    return p;
}

char const* SkipDigits(char const* p)
{
    while (IsDecimalDigit(*p))
    {
        ++p;
    }
    return p;
}

// Past the digits after a fixed-point value's point, and past each further
// point with digits after it: a date such as 1453.5.30 is one number token,
// and reads as its year and month. Stops where anything else begins.
char const* SkipFraction(char const* p)
{
    char const* pEnd = SkipDigits(p);
    if (pEnd == p)
    {
        return p;
    }
    while (pEnd[0] == '.' && IsDecimalDigit(pEnd[1]))
    {
        pEnd = SkipDigits(pEnd + 1);
    }
    return pEnd;
}

int32_t WrapMultiply(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The thousandths written after the point (the fraction runs up to FractionEnd):
// at most three characters laid over "000" from the left, leading zeros
// skipped, the rest read by "%i" (0 when nothing remains or nothing converts).
int32_t ScanThousandths(char const* Fraction, char const* FractionEnd)
{
    char Digits[4] = {'0', '0', '0', '\0'};
    for (int32_t i = 0; i < 3 && Fraction + i < FractionEnd; ++i)
    {
        Digits[i] = Fraction[i];
    }
    char const* p = Digits;
    while (*p == '0')
    {
        ++p;
    }
    int32_t nThousandths = 0;
    if (ScanSigned(p, nThousandths) != EScan::Converted)
    {
        return 0;
    }
    return nThousandths;
}
}

CToken::CToken(int32_t nType, CString const& Text)
    : m_nType(nType)
{
    SetCutText(Text.GetCharPtr(), Text.GetSize());
}

CToken::CToken(int nValue)
    : m_nType(TOKEN_NUMBER)
{
    std::snprintf(m_Text, sizeof(m_Text), "%d", nValue);
}

CToken::CToken(unsigned int nValue)
    : m_nType(TOKEN_UNSIGNED)
{
    std::snprintf(m_Text, sizeof(m_Text), "%u", nValue);
}

CToken::CToken(float fValue)
    : m_nType(TOKEN_FLOAT)
{
    std::snprintf(m_Text, sizeof(m_Text), "%f", static_cast<double>(fValue));
}

CToken CToken::ExactFloat(float fValue)
{
    CToken Token;
    Token.m_nType = TOKEN_FLOAT;
    std::snprintf(Token.m_Text, sizeof(Token.m_Text), "%.9g", static_cast<double>(fValue));
    return Token;
}

CToken::CToken(bool bValue)
    : CToken(TOKEN_BOOLEAN, bValue ? TEXT_YES : TEXT_NO)
{
}

CToken::CToken(CString const& Text)
    : CToken(TOKEN_STRING, Text)
{
}

CToken::CToken(char* Text)
    : CToken(TOKEN_STRING, static_cast<char const*>(Text))
{
}

CToken::CToken(char const* Text)
    : CToken(TOKEN_STRING, Text)
{
}

CToken::CToken(CFixedPoint const& Value)
    : m_nType(TOKEN_FLOAT)
{
    int32_t const nRaw = Value.GetUnderlyingValue();
    int32_t const nResolution = CFixedPoint::GetResolution();
    int32_t const nWhole = nRaw / nResolution;
    int32_t nThousandths = nRaw - nWhole * nResolution;
    // A negative value whose whole part is 0 has no sign of its own to lead with.
    char const* Sign = "";
    if (nThousandths < 0)
    {
        nThousandths = -nThousandths;
        if (nWhole == 0)
        {
            Sign = "-";
        }
    }
    std::snprintf(m_Text, sizeof(m_Text), "%s%d.%03d", Sign, static_cast<int>(nWhole), static_cast<int>(nThousandths));
}

void CToken::Init(int32_t nType, CString const& Text)
{
    m_nType = nType;
    SetCutText(Text.GetCharPtr(), Text.GetSize());
}

CString CToken::GetString() const
{
    return CString(m_Text);
}

int CToken::GetInt() const
{
    // atoi's rule (decimal only, 0 without digits) with a defined result out of range.
    uint32_t nBits = 0;
    return ScanInteger(m_Text, false, nBits) == EScan::Converted ? static_cast<int32_t>(nBits) : 0;
}

float CToken::GetFloat() const
{
    return static_cast<float>(std::strtod(m_Text, nullptr));
}

bool CToken::ReadValue(float& Value) const
{
    float fScanned = 0.0f;
    int const nResult = std::sscanf(m_Text, "%f", &fScanned);
    if (nResult == 1)
    {
        Value = fScanned;
    }
    return nResult != 0;
}

bool CToken::ReadValue(int& Value) const
{
    int32_t nScanned = 0;
    EScan const eScan = ScanSigned(m_Text, nScanned);
    if (eScan == EScan::Converted)
    {
        Value = nScanned;
    }
    return eScan != EScan::Failed;
}

bool CToken::ReadValue(long& Value) const
{
    int32_t nScanned = 0;
    EScan const eScan = ScanSigned(m_Text, nScanned);
    if (eScan == EScan::Converted)
    {
        Value = static_cast<long>(nScanned);
    }
    return eScan != EScan::Failed;
}

bool CToken::ReadValue(unsigned int& Value) const
{
    uint32_t nScanned = 0;
    EScan const eScan = ScanInteger(m_Text, false, nScanned);
    if (eScan == EScan::Converted)
    {
        Value = nScanned;
    }
    return eScan != EScan::Failed;
}

bool CToken::ReadValue(unsigned short& Value) const
{
    uint32_t nScanned = 0;
    EScan const eScan = ScanInteger(m_Text, false, nScanned);
    Value = static_cast<unsigned short>(nScanned & 0xFFFFu);
    return eScan != EScan::Failed;
}

bool CToken::ReadValue(unsigned char& Value) const
{
    uint32_t nScanned = 0;
    EScan const eScan = ScanInteger(m_Text, false, nScanned);
    Value = static_cast<unsigned char>(nScanned & 0xFFu);
    return eScan != EScan::Failed;
}

bool CToken::ReadValue(bool& Value) const
{
    if (stricmp(m_Text, TEXT_YES) == 0)
    {
        Value = true;
        return true;
    }
    if (stricmp(m_Text, TEXT_NO) == 0)
    {
        Value = false;
        return true;
    }
    return false;
}

bool CToken::ReadValue(CString& Value) const
{
    Value = CString(m_Text);
    return true;
}

bool CToken::ReadValue(CFixedPoint& Value) const
{
    char const* p = SkipSpaces(m_Text);
    if (*p == '\0')
    {
        return true;
    }
    bool const bNegative = *p == '-';
    if (*p == '-' || *p == '+')
    {
        ++p;
    }
    char const* const pWhole = p;
    uint32_t nWhole = 0;
    for (; IsDecimalDigit(*p); ++p)
    {
        nWhole = nWhole * 10u + static_cast<uint32_t>(*p - '0');
    }
    if (p == pWhole)
    {
        return false;
    }
    int32_t const nResolution = CFixedPoint::GetResolution();
    int32_t nRaw = WrapMultiply(static_cast<int32_t>(bNegative ? 0u - nWhole : nWhole), nResolution);
    if (*p == '.')
    {
        char const* const pFraction = p + 1;
        p = SkipFraction(pFraction);
        int32_t const nThousandths = ScanThousandths(pFraction, p);
        nRaw = bNegative ? WrapSubtract(nRaw, nThousandths) : WrapAdd(nRaw, nThousandths);
    }
    if (*SkipSpaces(p) != '\0')
    {
        return false;
    }
    Value.SetUnderlyingValue(nRaw);
    return true;
}

void CToken::SetText(char const* Text, int32_t nLength)
{
    int32_t const nKept = nLength < MAX_TEXT_LENGTH ? nLength : MAX_TEXT_LENGTH;
    int32_t i = 0;
    for (; Text != nullptr && i < nKept; ++i)
    {
        m_Text[i] = Text[i];
    }
    m_Text[i] = '\0';
}

bool CToken::AppendCharacter(char c)
{
    size_t const nLength = std::strlen(m_Text);
    if (nLength >= static_cast<size_t>(MAX_TEXT_LENGTH))
    {
        return false;
    }
    m_Text[nLength] = c;
    m_Text[nLength + 1] = '\0';
    return true;
}

void CToken::SetCutText(char const* Text, int32_t nLength)
{
    // Like a copy bounded by 255 bytes with the terminator: it also stops at
    // a zero byte inside the text.
    int32_t i = 0;
    for (; Text != nullptr && i < nLength && i < MAX_CUT_LENGTH && Text[i] != '\0'; ++i)
    {
        m_Text[i] = Text[i];
    }
    m_Text[i] = '\0';
}
