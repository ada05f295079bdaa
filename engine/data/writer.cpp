// The writer: persistent objects as statements key = value, in the text script format or the binary token format.
#include "engine/data/writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/discfile.h"
#include "engine/data/file.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"

namespace
{
// A quoted string token holds the string and its two quotes within the
// token's 254 characters.
int32_t const MAX_QUOTED_LENGTH = CToken::MAX_CUT_LENGTH - 2;
// Base64 pieces of a blob: one token each.
int32_t const BINARY_BLOB_PIECE = CToken::MAX_CUT_LENGTH;
int32_t const TEXT_BLOB_PIECE = MAX_QUOTED_LENGTH;

// A character that ends a bare word when the text form is read back.
bool EndsWord(char c)
{
    switch (c)
    {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case '!':
    case '"':
    case '#':
    case '(':
    case ')':
    case ',':
    case ';':
    case '=':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// The text as the text form can carry it between double quotes: no double
// quote (it would end the string) and no zero byte (it would end the token),
// cut to the room the token has.
std::string QuotableText(CString const& Text, int32_t nMaxLength)
{
    std::string Result;
    char const* const pText = Text.GetCharPtr();
    for (int i = 0; i < Text.GetSize() && static_cast<int32_t>(Result.size()) < nMaxLength; ++i)
    {
        if (pText[i] != '"' && pText[i] != '\0')
        {
            Result.push_back(pText[i]);
        }
    }
    return Result;
}

uint32_t FloatBits(float fValue)
{
    uint32_t nBits = 0;
    std::memcpy(&nBits, &fValue, sizeof(nBits));
    return nBits;
}
} // namespace

CWriter::CWriter(CFile* pFile)
    : m_pFile(pFile)
    , m_bBinary(pFile != nullptr && pFile->IsBinary())
{
}

CWriter::CWriter(CString const& FileName, bool bWide, bool bBinary, int nLevel)
    : m_nLevel(nLevel)
    , m_bBinary(bBinary)
{
    EFileType const eType = bBinary ? FILETYPE_BINARY : (bWide ? FILETYPE_WIDE : FILETYPE_TEXT);
    m_pFile = std::make_unique<CDiscFile>(FileName, eType, true, CString());
}

CWriter::~CWriter() = default;

void CWriter::Finish()
{
    // Only a file of the C library holds bytes back; memory files have none to lose.
    FILE* const pStream = m_pFile != nullptr ? m_pFile->GetFilePointer() : nullptr;
    if (pStream != nullptr && (std::fflush(pStream) != 0 || std::ferror(pStream) != 0))
    {
        throw CFileException(__LINE__, "writer", CString("Could not write file: ") + m_pFile->GetFileName());
    }
}

// Token output

void CWriter::Write(CToken const& Token)
{
    if (m_pFile == nullptr)
    {
        return;
    }
    if (m_bBinary)
    {
        WriteBinary(Token);
        return;
    }
    m_pFile->WriteString(CString(Token.GetText()));
}

void CWriter::WriteBinary(CToken const& Token)
{
    int32_t const nType = Token.GetType();
    if (nType == TOKEN_LINE_END || nType == TOKEN_INDENT || nType == TOKEN_BLANK)
    {
        return;
    }
    uint32_t const nCode = static_cast<uint32_t>(nType);
    m_pFile->WriteByte(static_cast<unsigned char>(nCode & 0xFFu));
    m_pFile->WriteByte(static_cast<unsigned char>((nCode >> 8) & 0xFFu));
    char const* const pText = Token.GetText();
    switch (nType)
    {
    case TOKEN_NUMBER:
    case TOKEN_UNSIGNED:
        // The low 32 bits of the number, signed or not.
        m_pFile->WriteULong(static_cast<uint32_t>(std::strtoll(pText, nullptr, 10)));
        break;
    case TOKEN_FLOAT:
        m_pFile->WriteULong(FloatBits(Token.GetFloat()));
        break;
    case TOKEN_BOOLEAN:
        m_pFile->WriteByte(std::strcmp(pText, "yes") == 0 ? 1 : 0);
        break;
    case TOKEN_STRING:
    {
        uint32_t const nLength = static_cast<uint32_t>(std::strlen(pText));
        m_pFile->WriteByte(static_cast<unsigned char>(nLength & 0xFFu));
        m_pFile->WriteByte(static_cast<unsigned char>((nLength >> 8) & 0xFFu));
        m_pFile->WriteData(pText, nLength);
        break;
    }
    default:
        break;
    }
}

void CWriter::WriteTokenType(int nType)
{
    // In the binary form a token without a value is its code alone: written here without building its text, the
    // bytes WriteBinary gives. Every command posted passes here for each label, brace and equals sign.
    bool const bCarriesValue = nType == TOKEN_NUMBER || nType == TOKEN_UNSIGNED || nType == TOKEN_FLOAT ||
                               nType == TOKEN_BOOLEAN || nType == TOKEN_STRING;
    if (m_bBinary && !bCarriesValue)
    {
        if (m_pFile != nullptr && nType != TOKEN_LINE_END && nType != TOKEN_INDENT && nType != TOKEN_BLANK)
        {
            uint32_t const nCode = static_cast<uint32_t>(nType);
            m_pFile->WriteByte(static_cast<unsigned char>(nCode & 0xFFu));
            m_pFile->WriteByte(static_cast<unsigned char>((nCode >> 8) & 0xFFu));
        }
        return;
    }
    Write(CToken(nType, CLexer::GetString(nType)));
}

void CWriter::WriteMany(int nType, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        WriteTokenType(nType);
    }
}

void CWriter::WriteLineEnd()
{
    WriteTokenType(TOKEN_LINE_END);
}

void CWriter::WriteIndent()
{
    if (m_bBinary || m_nLevel <= 0)
    {
        return;
    }
    WriteMany(TOKEN_INDENT, m_nLevel - 1);
}

void CWriter::WriteLabel(int nKey)
{
    WriteIndent();
    if (m_bBinary)
    {
        WriteTokenType(nKey);
    }
    else
    {
        Write(CToken(TOKEN_STRING, CLexer::GetString(nKey)));
    }
    WriteTokenType(TOKEN_EQUALS);
}

void CWriter::WriteStartList()
{
    if (m_nLevel == -1)
    {
        m_nLevel = 0;
        m_bTopLevelOpen = true;
    }
    else
    {
        WriteTokenType(TOKEN_OPEN_BRACE);
        WriteLineEnd();
    }
    ++m_nLevel;
}

void CWriter::WriteEndList()
{
    --m_nLevel;
    WriteIndent();
    if (m_nLevel == 0 && m_bTopLevelOpen)
    {
        m_bTopLevelOpen = false;
        return;
    }
    WriteTokenType(TOKEN_CLOSE_BRACE);
    WriteLineEnd();
}

// Objects

void CWriter::Write(CPersistent const& Object)
{
    Object.Write(*this);
}

void CWriter::Write(CPersistent const* pObject)
{
    if (pObject != nullptr)
    {
        pObject->Write(*this);
    }
}

void CWriter::WriteTopLevelList(CPersistent const& Object)
{
    m_nLevel = -1;
    Object.Write(*this);
}

void CWriter::Write(int nKey, CPersistent const& Object)
{
    WriteLabel(nKey);
    Object.Write(*this);
}

void CWriter::Write(int nKey, CPersistent const* pObject)
{
    if (pObject != nullptr)
    {
        Write(nKey, *pObject);
    }
}

void CWriter::Write(CString const& Name, CPersistent const* pObject)
{
    if (pObject == nullptr)
    {
        return;
    }
    WriteIndent();
    WriteName(Name);
    WriteTokenType(TOKEN_EQUALS);
    pObject->Write(*this);
}

// Simple values

void CWriter::Write(int nKey, int nValue)
{
    WriteLabel(nKey);
    Write(CToken(nValue));
    WriteLineEnd();
}

void CWriter::Write(int nKey, unsigned int nValue)
{
    WriteLabel(nKey);
    Write(CToken(nValue));
    WriteLineEnd();
}

void CWriter::Write(int nKey, float fValue)
{
    WriteLabel(nKey);
    Write(FloatToken(fValue));
    WriteLineEnd();
}

CToken CWriter::FloatToken(float fValue) const
{
    // Six decimals lay out the text form; the binary form's four bytes must
    // hold the float itself, which six decimals would round (0.1234567, 1e-9).
    return m_bBinary ? CToken::ExactFloat(fValue) : CToken(fValue);
}

void CWriter::Write(int nKey, bool bValue)
{
    WriteLabel(nKey);
    Write(CToken(bValue));
    WriteLineEnd();
}

void CWriter::Write(int nKey, CFixedPoint Value)
{
    WriteLabel(nKey);
    if (m_bBinary)
    {
        // The raw count travels exactly; a decimal text would go through a float.
        Write(CToken(static_cast<int>(Value.GetUnderlyingValue())));
    }
    else
    {
        Write(CToken(Value));
    }
    WriteLineEnd();
}

void CWriter::Write(int nKey, CString const& Value)
{
    WriteLabel(nKey);
    WriteString(Value);
}

void CWriter::Write(int nKey, char const* Value)
{
    Write(nKey, CString(Value));
}

void CWriter::WriteTokenValue(int nKey, int nValueType)
{
    WriteLabel(nKey);
    WriteTokenType(nValueType);
    WriteLineEnd();
}

void CWriter::WriteQuoted(CString const& Text, int32_t nMaxLength)
{
    Write(CToken(TOKEN_STRING, CString("\"" + QuotableText(Text, nMaxLength) + "\"")));
}

void CWriter::WriteListString(CString const& Text)
{
    if (m_bBinary)
    {
        Write(CToken(Text));
        return;
    }
    // Bare and unseparated, as the binary form has them, the strings would
    // run together into one word.
    WriteQuoted(Text, MAX_QUOTED_LENGTH);
    WriteTokenType(TOKEN_BLANK);
}

void CWriter::WriteString(CString const& Text)
{
    if (m_bBinary)
    {
        Write(CToken(Text));
    }
    else
    {
        WriteQuoted(Text, MAX_QUOTED_LENGTH);
    }
    WriteLineEnd();
}

void CWriter::WriteName(CString const& Name)
{
    if (m_bBinary)
    {
        Write(CToken(Name));
        return;
    }
    // A name stands bare, as the key it reads back as, unless it could not be
    // read back as one word: then it is quoted, which keeps its text.
    bool bBare = !Name.IsEmpty() && Name.GetSize() <= CToken::MAX_CUT_LENGTH;
    char const* const pText = Name.GetCharPtr();
    for (int i = 0; bBare && i < Name.GetSize(); ++i)
    {
        bBare = pText[i] != '\0' && !EndsWord(pText[i]);
    }
    if (bBare)
    {
        Write(CToken(TOKEN_STRING, Name));
    }
    else
    {
        WriteQuoted(Name, MAX_QUOTED_LENGTH);
    }
}

void CWriter::Write(CString const& Name, int nValueType)
{
    WriteIndent();
    WriteName(Name);
    WriteTokenType(TOKEN_EQUALS);
    WriteTokenType(nValueType);
    WriteLineEnd();
}

// Composite values

template<class T>
void CWriter::WritePoint(int nKey, CPoint<T> const& Point)
{
    WriteLabel(nKey);
    WriteStartList();
    Write(KEYWORD_X, Point.x);
    Write(KEYWORD_Y, Point.y);
    WriteEndList();
    WriteLineEnd();
}

void CWriter::Write(int nKey, CPoint<float> const& Point)
{
    WritePoint(nKey, Point);
}

void CWriter::Write(int nKey, CPoint<int> const& Point)
{
    WritePoint(nKey, Point);
}

void CWriter::Write(int nKey, CBlob const* pBlob)
{
    if (pBlob == nullptr)
    {
        return;
    }
    CString const Text = pBlob->GetBase64();
    WriteLabel(nKey);
    WriteStartList();
    // The text form needs quotes: "=" of the Base64 padding would end a bare word.
    int32_t const nPiece = m_bBinary ? BINARY_BLOB_PIECE : TEXT_BLOB_PIECE;
    for (int32_t nStart = 0; nStart < Text.GetSize(); nStart += nPiece)
    {
        WriteListString(Text.GetSubstring(nStart, nStart + nPiece));
    }
    WriteEndList();
}

void CWriter::WriteUniform(int nKey, CArray<CString> const& Values)
{
    if (Values.empty())
    {
        return;
    }
    WriteLabel(nKey);
    WriteStartList();
    for (CString const& Value : Values)
    {
        WriteListString(Value);
    }
    WriteEndList();
}

void CWriter::WriteUniformWithSpace(int nKey, CArray<int> const& Values)
{
    WriteUniformTokens(nKey, Values, false);
}

void CWriter::WriteUniformWithSpace(int nKey, CArray<unsigned short> const& Values)
{
    WriteUniformTokens(nKey, Values, false);
}

void CWriter::WriteUniformWithSpace(int nKey, CArray<float> const& Values)
{
    WriteUniformTokens(nKey, Values, false);
}

void CWriter::WriteUniformWithSpace(int nKey, CArray<CFixedPoint> const& Values)
{
    WriteUniformTokens(nKey, Values, false);
}

void CWriter::WriteUniformWithSpace(int nKey, CList<CFixedPoint> const& Values)
{
    WriteUniformTokens(nKey, Values, false);
}

void CWriter::WriteUniformWithSpace(int nKey, CList<int> const& Values)
{
    WriteUniformTokens(nKey, Values, true);
}
