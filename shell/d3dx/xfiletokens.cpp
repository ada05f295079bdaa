// The .x reader's sources, header check and tokenizers for the text and the binary form.
#include "shell/d3dx/xfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Mvask
{
namespace
{
// A path is cut to its first 1023 characters before it is opened.
constexpr size_t kXFileTokensMaxPath = 1023;
// A single text list value longer than this makes ReadTextValue fail.
constexpr size_t kMaxValueText = 1023;

// Diagnostics go to standard error one line at a time. Some callers fail afterwards and others
// carry on.
void XFileTokensLine(char const* pText)
{
    std::fprintf(stderr, "%s\n", pText);
}

// The same six characters that isspace accepts in the C locale, checked without depending on the
// locale.
bool XFileTokensIsSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Only letters and underscore may begin a word. ReadTextToken also allows digits after the first
// character.
bool XFileTokensIsWordStart(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Returns -1 for any non-hex byte, which ReadTextGuid treats as a malformed GUID.
int32_t HexValue(uint8_t c)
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
    return -1;
}

// Builds the value least significant byte first, whatever the host order. For example, bytes 0x34
// 0x12 with nBytes 2 give 0x1234. nBytes must be at most 4.
uint32_t ReadLittle(uint8_t const* p, size_t nBytes)
{
    uint32_t nValue = 0;
    for (size_t i = 0; i < nBytes; ++i)
    {
        nValue |= static_cast<uint32_t>(p[i]) << (8 * i);
    }
    return nValue;
}

// The inverse of ReadLittle: 0x01020304 is appended as 04 03 02 01.
void AppendLittle32(std::vector<uint8_t>& Out, uint32_t nValue)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        Out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
    }
}

// memcpy moves the float's bit pattern into an integer without breaking aliasing rules, so the
// payload holds its IEEE bits little-endian.
void AppendFloat(std::vector<uint8_t>& Out, float fValue)
{
    uint32_t nBits = 0;
    std::memcpy(&nBits, &fValue, 4);
    AppendLittle32(Out, nBits);
}

struct SKeyword
{
    char const* pWord;
    uint16_t nCode;
};
// Only these exact spellings are keywords. For example, "Word" stays a TOKEN_NAME and BYTE maps to
// TOKEN_UCHAR. The codes that are not listed have no text spelling.
constexpr SKeyword kKeywords[] = {
    {"WORD", TOKEN_WORD},       {"word", TOKEN_WORD},       {"DWORD", TOKEN_DWORD},     {"dword", TOKEN_DWORD},
    {"FLOAT", TOKEN_FLOAT},     {"float", TOKEN_FLOAT},     {"DOUBLE", TOKEN_DOUBLE},   {"double", TOKEN_DOUBLE},
    {"CHAR", TOKEN_CHAR},       {"char", TOKEN_CHAR},       {"UCHAR", TOKEN_UCHAR},     {"uchar", TOKEN_UCHAR},
    {"BYTE", TOKEN_UCHAR},      {"byte", TOKEN_UCHAR},      {"STRING", TOKEN_STRING},   {"string", TOKEN_STRING},
    {"CSTRING", TOKEN_CSTRING}, {"UNICODE", TOKEN_UNICODE}, {"array", TOKEN_ARRAY},     {"template", TOKEN_TEMPLATE},
};
} // namespace

// Looks up the name by indexing with the code; gaps in the table are null. Code 4 or 60 falls
// through to the numeric form, giving "4(unknown)" or "60(unknown)".
std::string XTokenName(uint32_t nCode)
{
    static char const* const kNames[kXFileTokenCount] = {
        nullptr,          "TOKEN_NAME",     "TOKEN_STRING",   "TOKEN_INTEGER",   nullptr,
        "TOKEN_GUID",     "TOKEN_INTEGER_LIST", "TOKEN_FLOAT_LIST", nullptr,     nullptr,
        "TOKEN_OBRACE",   "TOKEN_CBRACE",   "TOKEN_OPAREN",   "TOKEN_CPAREN",    "TOKEN_OBRACKET",
        "TOKEN_CBRACKET", "TOKEN_OANGLE",   "TOKEN_CANGLE",   "TOKEN_DOT",       "TOKEN_COMMA",
        "TOKEN_SEMICOLON", nullptr,         nullptr,          nullptr,           nullptr,
        nullptr,          nullptr,          nullptr,          nullptr,           nullptr,
        nullptr,          "TOKEN_TEMPLATE", nullptr,          nullptr,           nullptr,
        nullptr,          nullptr,          nullptr,          nullptr,           nullptr,
        "TOKEN_WORD",     "TOKEN_DWORD",    "TOKEN_FLOAT",    "TOKEN_DOUBLE",    "TOKEN_CHAR",
        "TOKEN_UCHAR",    "TOKEN_SWORD",    "TOKEN_SDWORD",   "TOKEN_VOID",      "TOKEN_LPSTR",
        "TOKEN_UNICODE",  "TOKEN_CSTRING",  "TOKEN_ARRAY",
    };
    if (nCode < kXFileTokenCount && kNames[nCode] != nullptr)
    {
        return kNames[nCode];
    }
    return std::to_string(nCode) + "(unknown)";
}

IDirectXFileEnumObjectImp::~IDirectXFileEnumObjectImp()
{
    // Each object kept in m_Objects holds one reference from this enumerator, released here.
    for (IDirectXFileDataImp* pObject : m_Objects)
    {
        pObject->Release();
    }
}

HRESULT IDirectXFileEnumObjectImp::LoadFile(char const* pPath)
{
    if (pPath == nullptr)
    {
        return DXFILEERR_FILENOTFOUND;
    }
    // strnlen stops at the cap even if pPath has no NUL within it.
    std::string Path(pPath, strnlen(pPath, kXFileTokensMaxPath));
    // Backslashes become forward slashes, so Windows-style paths open with the C library on
    // systems that use '/'.
    for (char& c : Path)
    {
        c = c == '\\' ? '/' : c;
    }
    std::FILE* const pFile = std::fopen(Path.c_str(), "rb");
    if (pFile == nullptr)
    {
        return DXFILEERR_FILENOTFOUND;
    }
    m_Source.clear();
    uint8_t Chunk[65536];
    size_t nRead = 0;
    // Reads in 64 KiB chunks until fread returns 0, at end of file or on a read error.
    while ((nRead = std::fread(Chunk, 1, sizeof(Chunk), pFile)) > 0)
    {
        m_Source.insert(m_Source.end(), Chunk, Chunk + nRead);
    }
    std::fclose(pFile);
    m_nPosition = 0;
    // AnalyzeHeader consumes the 16 header bytes, leaving m_nPosition on the first token.
    return AnalyzeHeader();
}

HRESULT IDirectXFileEnumObjectImp::LoadMemoryFile(void const* pData, size_t nSize)
{
    uint8_t const* const pBytes = static_cast<uint8_t const*>(pData);
    // A null pointer gives an empty source, which AnalyzeHeader rejects as a bad file type because
    // fewer than 16 bytes can be read.
    m_Source.assign(pBytes, pBytes + (pBytes != nullptr ? nSize : 0));
    m_nPosition = 0;
    return AnalyzeHeader();
}

// The header is four 4-byte fields: the "xof " magic, a major/minor version of two digits each,
// the format, and the float width. For example, "xof 0303txt 0032" is version 3.3, text, 32-bit
// floats.
HRESULT IDirectXFileEnumObjectImp::AnalyzeHeader()
{
    uint8_t Header[16];
    if (ReadBytes(Header, 16) < 16 || std::memcmp(Header, "xof ", 4) != 0)
    {
        return DXFILEERR_BADFILETYPE;
    }
    for (int32_t i = 4; i < 8; ++i)
    {
        if (!IsDigit(Header[i]))
        {
            return DXFILEERR_BADFILETYPE;
        }
    }
    // For "0302", nMajor is 3 and nMinor is 2. Only versions 3.2 and 3.3 pass.
    int32_t const nMajor = (Header[4] - '0') * 10 + (Header[5] - '0');
    int32_t const nMinor = (Header[6] - '0') * 10 + (Header[7] - '0');
    if (nMajor != 3 || (nMinor != 2 && nMinor != 3))
    {
        return DXFILEERR_BADFILEVERSION;
    }
    m_bText = std::memcmp(Header + 8, "txt ", 4) == 0;
    m_bCompressed = std::memcmp(Header + 8, "cmp ", 4) == 0;
    if (!m_bText && !m_bCompressed && std::memcmp(Header + 8, "bin ", 4) != 0)
    {
        return DXFILEERR_BADFILETYPE;
    }
    if (std::memcmp(Header + 12, "0032", 4) == 0)
    {
        m_b64BitFloats = false;
    }
    else if (std::memcmp(Header + 12, "0064", 4) == 0)
    {
        m_b64BitFloats = true;
    }
    else
    {
        return DXFILEERR_BADFILEFLOATSIZE;
    }
    // A compressed file is reported and refused. m_bEndOrError stays set, so the reader stays in
    // its failed state.
    if (m_bCompressed)
    {
        XFileTokensLine("Add handling of compressed X files to X file loader in QORN");
        return DXFILEERR_BADFILETYPE;
    }
    // m_bEndOrError starts true and is cleared only when every header field has passed.
    m_bEndOrError = false;
    return 0;
}

size_t IDirectXFileEnumObjectImp::ReadBytes(void* pBuffer, size_t nCount)
{
    // Clamps the request to the bytes left. The return value is the count actually copied, and
    // m_nPosition advances by it.
    size_t const nDone = nCount < BytesLeft() ? nCount : BytesLeft();
    if (nDone > 0)
    {
        std::memcpy(pBuffer, m_Source.data() + m_nPosition, nDone);
    }
    m_nPosition += nDone;
    return nDone;
}

bool IDirectXFileEnumObjectImp::AtEnd() const
{
    return m_Source.empty() || m_nPosition >= m_Source.size();
}

void IDirectXFileEnumObjectImp::ClearExpected()
{
    std::memset(m_Expected, 0, sizeof(m_Expected));
}

bool IDirectXFileEnumObjectImp::ReadToken(XFileToken& Token)
{
    // Resetting the token and m_bRanOut first keeps values from an earlier read from leaking into
    // this one.
    Token.m_nCode = TOKEN_NONE;
    Token.m_Payload.clear();
    m_bRanOut = false;
    return m_bText ? ReadTextToken(Token) : ReadBinaryToken(Token);
}

bool IDirectXFileEnumObjectImp::PeekToken(XFileToken& Token)
{
    // Only the position is restored. m_bEndOrError and m_bRanOut, set by a failed read, persist
    // after the peek.
    size_t const nPosition = m_nPosition;
    bool const bResult = ReadToken(Token);
    m_nPosition = nPosition;
    return bResult;
}

// A binary token is a 2-byte little-endian code followed by a payload whose layout depends on the
// code.
bool IDirectXFileEnumObjectImp::ReadBinaryToken(XFileToken& Token)
{
    uint8_t Code[2];
    size_t const nCodeBytes = ReadBytes(Code, 2);
    if (nCodeBytes < 2)
    {
        m_bRanOut = true;
        Fail();
        return false;
    }
    uint16_t const nCode = static_cast<uint16_t>(Code[0] | (Code[1] << 8));
    // Each payload read is bounded by the bytes left; a short one ends the data.
    auto Cut = [this](int32_t nPlace) {
        char Text[64];
        std::snprintf(Text, sizeof(Text), "Unexpected end of file (%d)!", nPlace);
        XFileTokensLine(Text);
        Fail();
        return false;
    };
    auto Take32 = [this](uint32_t& nValue) {
        uint8_t Bytes[4];
        if (ReadBytes(Bytes, 4) < 4)
        {
            return false;
        }
        nValue = ReadLittle(Bytes, 4);
        return true;
    };
    switch (nCode)
    {
    // A 4-byte length, then that many bytes with no NUL in the file; the NUL is added to the
    // payload. For example, 03 00 00 00 'a' 'b' 'c' gives "abc\0".
    case TOKEN_NAME:
    case TOKEN_STRING:
    {
        bool const bName = nCode == TOKEN_NAME;
        uint32_t nLength = 0;
        if (!Take32(nLength))
        {
            return Cut(bName ? 1 : 3);
        }
        // The length is checked against the bytes left before copying, so a huge length fails
        // instead of reading beyond the source.
        if (nLength > BytesLeft())
        {
            return Cut(bName ? 2 : 4);
        }
        Token.m_Payload.assign(m_Source.begin() + static_cast<std::ptrdiff_t>(m_nPosition),
                               m_Source.begin() + static_cast<std::ptrdiff_t>(m_nPosition + nLength));
        Token.m_Payload.push_back(0);
        m_nPosition += nLength;
        // A string is followed by a 2-byte terminator code. Anything other than a comma or
        // semicolon is logged, but the token still succeeds.
        if (!bName)
        {
            uint8_t Terminator[2];
            if (ReadBytes(Terminator, 2) < 2)
            {
                return Cut(5);
            }
            uint32_t const nTerminator = ReadLittle(Terminator, 2);
            if (nTerminator != TOKEN_COMMA && nTerminator != TOKEN_SEMICOLON)
            {
                std::string const Text =
                    "Unexpected token as terminator in TOKEN_STRING: '" + XTokenName(nTerminator) + "'";
                XFileTokensLine(Text.c_str());
            }
        }
        break;
    }
    case TOKEN_INTEGER:
    {
        uint32_t nValue = 0;
        if (!Take32(nValue))
        {
            return Cut(6);
        }
        AppendLittle32(Token.m_Payload, nValue);
        break;
    }
    case TOKEN_GUID:
    {
        if (BytesLeft() < 16)
        {
            return Cut(7);
        }
        Token.m_Payload.resize(16);
        ReadBytes(Token.m_Payload.data(), 16);
        break;
    }
    // A 4-byte count, then count 4-byte values. Comparing against BytesLeft()/4 keeps count*4
    // within the data; for example, a count of 3 needs 12 more bytes.
    case TOKEN_INTEGER_LIST:
    {
        uint32_t nCount = 0;
        if (!Take32(nCount))
        {
            return Cut(8);
        }
        if (nCount > BytesLeft() / 4)
        {
            return Cut(9);
        }
        Token.m_Payload.resize(static_cast<size_t>(nCount) * 4);
        ReadBytes(Token.m_Payload.data(), Token.m_Payload.size());
        break;
    }
    // In 64-bit files each value takes 8 bytes and is narrowed to float, so the payload always
    // holds 4 bytes per value. For example, a count of 2 consumes 16 bytes and yields 8.
    case TOKEN_FLOAT_LIST:
    {
        uint32_t nCount = 0;
        if (!Take32(nCount))
        {
            return Cut(10);
        }
        size_t const nFloatSize = m_b64BitFloats ? 8 : 4;
        if (nCount > BytesLeft() / nFloatSize)
        {
            return Cut(m_b64BitFloats ? 11 : 12);
        }
        Token.m_Payload.reserve(static_cast<size_t>(nCount) * 4);
        for (uint32_t i = 0; i < nCount; ++i)
        {
            if (m_b64BitFloats)
            {
                uint8_t Bytes[8];
                ReadBytes(Bytes, 8);
                double dValue = 0.0;
                std::memcpy(&dValue, Bytes, 8);
                AppendFloat(Token.m_Payload, static_cast<float>(dValue));
            }
            else
            {
                uint8_t Bytes[4];
                ReadBytes(Bytes, 4);
                Token.m_Payload.insert(Token.m_Payload.end(), Bytes, Bytes + 4);
            }
        }
        break;
    }
    // Punctuation, template and type keyword codes carry no payload. Codes 0, 4, 8, 9, 21–30,
    // 32–39 and 53 or more fail.
    default:
        if ((nCode >= TOKEN_OBRACE && nCode <= TOKEN_SEMICOLON) || nCode == TOKEN_TEMPLATE ||
            (nCode >= TOKEN_WORD && nCode <= TOKEN_ARRAY))
        {
            break;
        }
        XFileTokensLine("Unknown token in ReadToken()");
        Fail();
        return false;
    }
    Token.m_nCode = nCode;
    return true;
}

// Comments starting with '#' or "//" run to the line end, and that end byte is skipped as space on
// the next pass. A '/' not followed by '/' fails. Reaching the end sets m_bRanOut.
bool IDirectXFileEnumObjectImp::SkipSpaceAndComments()
{
    while (m_nPosition < m_Source.size())
    {
        uint8_t const c = m_Source[m_nPosition];
        if (XFileTokensIsSpace(c))
        {
            ++m_nPosition;
        }
        else if (c == '#' || (c == '/' && m_nPosition + 1 < m_Source.size() && m_Source[m_nPosition + 1] == '/'))
        {
            while (m_nPosition < m_Source.size() && m_Source[m_nPosition] != '\n' && m_Source[m_nPosition] != '\r')
            {
                ++m_nPosition;
            }
        }
        else if (c == '/')
        {
            Fail();
            return false;
        }
        else
        {
            return true;
        }
    }
    m_bRanOut = true;
    Fail();
    return false;
}

// Called after the '<' is consumed. Expects the 8-4-4-4-12 hex form followed by '>'; any deviation
// fails.
bool IDirectXFileEnumObjectImp::ReadTextGuid(XFileToken& Token)
{
    // Hex digit groups of the written form and the bytes each gives.
    auto Hex = [this](size_t nDigits, uint32_t& nValue) {
        nValue = 0;
        for (size_t i = 0; i < nDigits; ++i)
        {
            int32_t const nDigit = m_nPosition < m_Source.size() ? HexValue(m_Source[m_nPosition]) : -1;
            if (nDigit < 0)
            {
                return false;
            }
            nValue = (nValue << 4) | static_cast<uint32_t>(nDigit);
            ++m_nPosition;
        }
        return true;
    };
    auto Char = [this](uint8_t c) {
        if (m_nPosition < m_Source.size() && m_Source[m_nPosition] == c)
        {
            ++m_nPosition;
            return true;
        }
        return false;
    };
    uint32_t nData1 = 0;
    uint32_t nData2 = 0;
    uint32_t nData3 = 0;
    uint8_t Data4[8];
    bool bGood = Hex(8, nData1) && Char('-') && Hex(4, nData2) && Char('-') && Hex(4, nData3) && Char('-');
    for (int32_t i = 0; bGood && i < 8; ++i)
    {
        uint32_t nByte = 0;
        // After the second Data4 byte (i == 1), a dash separates the 4-digit group from the final
        // 12 digits.
        bGood = Hex(2, nByte) && (i != 1 || Char('-'));
        Data4[i] = static_cast<uint8_t>(nByte);
    }
    if (!bGood || !Char('>'))
    {
        Fail();
        return false;
    }
    // The first three fields are stored little-endian and Data4 in written order. For example,
    // "<01020304-0506-0708-090A-0B0C0D0E0F10>" gives 04 03 02 01 06 05 08 07 09 0A 0B 0C 0D 0E 0F
    // 10.
    AppendLittle32(Token.m_Payload, nData1);
    Token.m_Payload.push_back(static_cast<uint8_t>(nData2));
    Token.m_Payload.push_back(static_cast<uint8_t>(nData2 >> 8));
    Token.m_Payload.push_back(static_cast<uint8_t>(nData3));
    Token.m_Payload.push_back(static_cast<uint8_t>(nData3 >> 8));
    Token.m_Payload.insert(Token.m_Payload.end(), Data4, Data4 + 8);
    Token.m_nCode = TOKEN_GUID;
    return true;
}

bool IDirectXFileEnumObjectImp::ReadTextToken(XFileToken& Token)
{
    if (!SkipSpaceAndComments())
    {
        return false;
    }
    // The index is in range because SkipSpaceAndComments returns true only while a byte remains.
    uint8_t const c = m_Source[m_nPosition];
    switch (c)
    {
    case '{':
        Token.m_nCode = TOKEN_OBRACE;
        break;
    case '}':
        Token.m_nCode = TOKEN_CBRACE;
        break;
    case '[':
        Token.m_nCode = TOKEN_OBRACKET;
        break;
    case ']':
        Token.m_nCode = TOKEN_CBRACKET;
        break;
    case ',':
        Token.m_nCode = TOKEN_COMMA;
        break;
    case ';':
        Token.m_nCode = TOKEN_SEMICOLON;
        break;
    case '.':
        Token.m_nCode = TOKEN_DOT;
        break;
    // Only the opening quote is consumed; PassRestOfString moves past the remaining characters.
    case '"':
        Token.m_nCode = TOKEN_STRING;
        break;
    default:
        break;
    }
    if (Token.m_nCode != TOKEN_NONE)
    {
        ++m_nPosition;
        return true;
    }
    if (c == '<')
    {
        ++m_nPosition;
        return ReadTextGuid(Token);
    }
    bool const bNegative = c == '-';
    // A '-' must be directly followed by a digit, otherwise the read fails.
    if (IsDigit(c) || bNegative)
    {
        size_t nDigit = m_nPosition + (bNegative ? 1 : 0);
        if (nDigit >= m_Source.size() || !IsDigit(m_Source[nDigit]))
        {
            Fail();
            return false;
        }
        // A number is parsed here only when the caller has expected TOKEN_INTEGER. Otherwise it
        // belongs to a list for ReadListToken, and false is returned without consuming or failing.
        if (m_Expected[TOKEN_INTEGER])
        {
            int64_t nValue = 0;
            for (; nDigit < m_Source.size() && IsDigit(m_Source[nDigit]); ++nDigit)
            {
                nValue = nValue * 10 + (m_Source[nDigit] - '0');
                // The bound is checked after each digit: "4294967296" fails on its last digit.
                // Negatives wrap when cast, so "-1" gives 0xFFFFFFFF.
                if (nValue > 0xFFFFFFFFll)
                {
                    Fail();
                    return false;
                }
            }
            m_nPosition = nDigit;
            AppendLittle32(Token.m_Payload, static_cast<uint32_t>(bNegative ? -nValue : nValue));
            Token.m_nCode = TOKEN_INTEGER;
            return true;
        }
        if (!m_Expected[TOKEN_INTEGER_LIST] && !m_Expected[TOKEN_FLOAT_LIST])
        {
            XFileTokensLine("Wrong number of expected tokens while reading the text file!!!");
        }
        return false;
    }
    if (XFileTokensIsWordStart(c))
    {
        size_t nEnd = m_nPosition;
        while (nEnd < m_Source.size() && (XFileTokensIsWordStart(m_Source[nEnd]) || IsDigit(m_Source[nEnd])))
        {
            ++nEnd;
        }
        // Words longer than 127 characters fail rather than being truncated.
        if (nEnd - m_nPosition > kXFileMaxName)
        {
            Fail();
            return false;
        }
        std::string const Word(reinterpret_cast<char const*>(m_Source.data()) + m_nPosition, nEnd - m_nPosition);
        m_nPosition = nEnd;
        // An exact keyword match gives a code with no payload. Any other word becomes TOKEN_NAME
        // with its text and a NUL; for example, "Mesh" gives "Mesh\0".
        for (SKeyword const& Keyword : kKeywords)
        {
            if (Word == Keyword.pWord)
            {
                Token.m_nCode = Keyword.nCode;
                return true;
            }
        }
        Token.m_nCode = TOKEN_NAME;
        Token.m_Payload.assign(Word.begin(), Word.end());
        Token.m_Payload.push_back(0);
        return true;
    }
    // Any other character, for example '(' or '>', fails here.
    Fail();
    return false;
}

// Collects characters up to a ',' or ';' and consumes that terminator. White space and comments
// inside are skipped and not stored, so "- 3;" yields "-3".
bool IDirectXFileEnumObjectImp::ReadTextValue(std::string& Value)
{
    Value.clear();
    while (m_nPosition < m_Source.size())
    {
        uint8_t const c = m_Source[m_nPosition];
        if (c == ',' || c == ';')
        {
            ++m_nPosition;
            return true;
        }
        // A lone '/' is passed to SkipSpaceAndComments, which fails on it.
        if (XFileTokensIsSpace(c) || c == '#' || c == '/')
        {
            if (!SkipSpaceAndComments())
            {
                return false;
            }
            continue;
        }
        if (Value.size() >= kMaxValueText)
        {
            Fail();
            return false;
        }
        Value.push_back(static_cast<char>(c));
        ++m_nPosition;
    }
    Fail();
    return false;
}

bool IDirectXFileEnumObjectImp::ReadListToken(uint16_t nKind, uint32_t nCount, XFileToken& Token)
{
    if (!m_bText)
    {
        return ReadToken(Token);
    }
    Token.m_nCode = TOKEN_NONE;
    Token.m_Payload.clear();
    m_bRanOut = false;
    // A text string member is taken as the bytes between two quotes, without escape handling.
    if (nKind == TOKEN_STRING)
    {
        if (nCount >= 2)
        {
            XFileTokensLine("No idea how to read list of strings - .x file docs omit that fact. Maybe you can add it as you "
                 "seem to have the data file ready for debug");
            return false;
        }
        // Once SkipSpaceAndComments succeeds, m_nPosition indexes a real byte.
        if (!SkipSpaceAndComments() || m_Source[m_nPosition] != '"')
        {
            Fail();
            return false;
        }
        size_t const nStart = ++m_nPosition;
        while (m_nPosition < m_Source.size() && m_Source[m_nPosition] != '"')
        {
            ++m_nPosition;
        }
        if (m_nPosition >= m_Source.size())
        {
            Fail();
            return false;
        }
        Token.m_Payload.assign(m_Source.begin() + static_cast<std::ptrdiff_t>(nStart),
                               m_Source.begin() + static_cast<std::ptrdiff_t>(m_nPosition));
        Token.m_Payload.push_back(0);
        ++m_nPosition;
        Token.m_nCode = TOKEN_STRING;
        return true;
    }
    // Any other kind returns false without marking the reader failed.
    if (nKind != TOKEN_INTEGER_LIST && nKind != TOKEN_FLOAT_LIST)
    {
        return false;
    }
    // Every value takes at least its terminator.
    if (nCount > BytesLeft())
    {
        Fail();
        return false;
    }
    // The check above bounds this reservation to 4 bytes per remaining source byte.
    Token.m_Payload.reserve(static_cast<size_t>(nCount) * 4);
    std::string Value;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        if (!ReadTextValue(Value) || Value.empty())
        {
            Fail();
            return false;
        }
        char* pEnd = nullptr;
        errno = 0;
        // Integers are accepted from -2147483648 to 4294967295, and negatives wrap: "-1" stores
        // 0xFFFFFFFF. Trailing characters, as in "12a", fail.
        if (nKind == TOKEN_INTEGER_LIST)
        {
            long long const nValue = std::strtoll(Value.c_str(), &pEnd, 10);
            if (*pEnd != '\0' || errno == ERANGE || nValue > 0xFFFFFFFFll || nValue < INT32_MIN)
            {
                Fail();
                return false;
            }
            AppendLittle32(Token.m_Payload, static_cast<uint32_t>(nValue));
        }
        else
        {
            // Values in 64-bit files are parsed as double and then narrowed. Any character left
            // unparsed fails the list.
            float const fValue = m_b64BitFloats ? static_cast<float>(std::strtod(Value.c_str(), &pEnd))
                                                : std::strtof(Value.c_str(), &pEnd);
            if (*pEnd != '\0')
            {
                Fail();
                return false;
            }
            AppendFloat(Token.m_Payload, fValue);
        }
    }
    // With zero values nothing was consumed, so there is no terminator to step back over.
    if (nCount > 0)
    {
        // The terminator stays for the separator skip.
        --m_nPosition;
    }
    Token.m_nCode = nKind;
    return true;
}

// Moves just past the next '"', with no escape handling. Reaching the end first marks the reader
// failed.
bool IDirectXFileEnumObjectImp::PassRestOfString()
{
    while (m_nPosition < m_Source.size() && m_Source[m_nPosition] != '"')
    {
        ++m_nPosition;
    }
    if (m_nPosition >= m_Source.size())
    {
        Fail();
        return false;
    }
    ++m_nPosition;
    return true;
}

// Binary files carry no separators here, so they succeed at once. In text, runs of commas and
// semicolons are skipped, with space and comments between them. The first other character is left
// unread. Reaching the end returns false and sets m_bRanOut.
bool IDirectXFileEnumObjectImp::EatMessedUpSeparators()
{
    if (!m_bText)
    {
        return true;
    }
    while (true)
    {
        if (!SkipSpaceAndComments())
        {
            return false;
        }
        uint8_t const c = m_Source[m_nPosition];
        if (c != ',' && c != ';')
        {
            return true;
        }
        ++m_nPosition;
    }
}
} // namespace Mvask
