// Lexers: the text script format and its binary twin cut into tokens, and the keyword tree they share.
#include "engine/data/lexer.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/data/discfile.h"
#include "engine/data/file.h"
#include "engine/system/system.h"

namespace
{
// The name of the critical section under which the first lexer builds the keyword tree.
char const LEXER_MUTEX_NAME[] = "KORVENHALD_LEXER_MUTEX";

// How the text lexer sees a byte inside a word: part of it, whitespace that
// ends it (consumed), or a special character that ends it and begins the next token.
enum ECharKind : unsigned char
{
    CHAR_WORD = 0,
    CHAR_SPACE = 1,
    CHAR_SPECIAL = 2,
};

struct SCharKinds
{
    constexpr SCharKinds() : m_Kinds()
    {
        // Whitespace is what iswspace accepts in the C locale.
        for (char const c : {' ', '\t', '\n', '\v', '\f', '\r'})
        {
            m_Kinds[static_cast<unsigned char>(c)] = CHAR_SPACE;
        }
        for (char const c : {'!', '"', '#', '(', ')', ',', ';', '=', '{', '}'})
        {
            m_Kinds[static_cast<unsigned char>(c)] = CHAR_SPECIAL;
        }
    }

    unsigned char m_Kinds[256];
};

constexpr SCharKinds s_CharKinds;

inline ECharKind GetCharKind(char c)
{
    return static_cast<ECharKind>(s_CharKinds.m_Kinds[static_cast<unsigned char>(c)]);
}

// The next character of the file; false when the input has ended. Only a
// character that reads as -1 can be the end (a stored byte 0xFF reads the
// same), so the file is asked IsValid for those alone: the check costs a
// virtual call and a look at the C library's error flag, and the text lexer
// reads every byte of every data file.
inline bool NextChar(CFile& File, char& c)
{
    c = File.Get();
    return c != static_cast<char>(-1) || File.IsValid();
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The highest id of the keyword table: dynamic ids follow it.
int GetHighestKeywordId()
{
    static int const s_nHighest = [] {
        int nHighest = 0;
        int const nCount = GetNoOfTokenTypes();
        for (int i = 0; i < nCount; ++i)
        {
            int const nType = GetTokenType(i)->GetType();
            nHighest = nType > nHighest ? nType : nHighest;
        }
        return nHighest;
    }();
    return s_nHighest;
}

// The keyword-table entry of an id, or null. The table is ordered by id, so
// the entry is looked for where it belongs before the whole table is searched.
CToken const* FindKeyword(int nType)
{
    int const nCount = GetNoOfTokenTypes();
    int const nGuess = nType == TOKEN_ID ? 0 : nType - (TOKEN_FIRST_KEYWORD - 1);
    if (nGuess >= 0 && nGuess < nCount && GetTokenType(nGuess)->GetType() == nType)
    {
        return GetTokenType(nGuess);
    }
    for (int i = 0; i < nCount; ++i)
    {
        if (GetTokenType(i)->GetType() == nType)
        {
            return GetTokenType(i);
        }
    }
    return nullptr;
}
} // namespace

// Keyword tree and dynamic keywords

CTokenTreeContainer::~CTokenTreeContainer()
{
    DeleteAll();
}

void CTokenTreeContainer::DeleteAll()
{
    if (GetRoot() != nullptr)
    {
        ForEach(GetRoot(), [](int* pId) { delete pId; });
    }
    for (LockData* pEntry : GetPendingList())
    {
        delete pEntry->m_Value;
        pEntry->m_Value = nullptr;
    }
    RemoveAll();
}

CDynamicTokenContainer::~CDynamicTokenContainer()
{
    DeleteAll();
}

void CDynamicTokenContainer::DeleteAll()
{
    for (CToken* pToken : *this)
    {
        delete pToken;
    }
    clear();
}

bool CLexer::_bIsInitialised = false;
CTokenTreeContainer CLexer::_TokenTree;
CDynamicTokenContainer CLexer::_DynamicTokens;

// CLexer

CLexer::CLexer(CString const& FileName)
    : m_pFile(std::make_unique<CBufferedInputDiscFile>(FileName, false))
{
    Init();
}

CLexer::CLexer(CFile* pFile)
    : m_pFile(pFile)
{
    Init();
}

CLexer::~CLexer() = default;

void CLexer::Init()
{
    EnsureTokens();
    m_Tok = CToken();
}

void CLexer::EnsureTokens()
{
    // The flag is tested before the mutex is taken and not again inside it:
    // the program runs on one thread, the section only guards against the
    // platform layer's own threads.
    if (_bIsInitialised)
    {
        return;
    }
    std::unique_ptr<TMutex> const pMutex(CSystem::AccessInstance()->CreateMutexA(LEXER_MUTEX_NAME));
    if (pMutex != nullptr)
    {
        pMutex->Acquire();
    }
    InitTokens();
    if (pMutex != nullptr)
    {
        pMutex->Release();
    }
}

bool CLexer::TakePeeked(int& nResult)
{
    if (!m_bPeeked)
    {
        return false;
    }
    m_bPeeked = false;
    nResult = m_nSavedResult;
    return true;
}

CToken* CLexer::Peek()
{
    if (!m_bPeeked)
    {
        m_nSavedResult = GetTok();
        if (m_nSavedResult == 0)
        {
            m_Tok.SetType(TOKEN_END_OF_INPUT);
        }
        m_bPeeked = true;
    }
    return &m_Tok;
}

CString const& CLexer::GetFileName() const
{
    return m_pFile != nullptr ? m_pFile->GetFileName() : EmptyString;
}

int32_t CLexer::LineNumber() const
{
    return m_pFile != nullptr ? m_pFile->GetLineNo() : 0;
}

int CLexer::isMultiCharTok() const
{
    return ClassifyBuiltWord(m_Tok.GetText());
}

int CLexer::isSingleCharTok(char c)
{
    switch (c)
    {
    case '!':
    case '#':
    case ';':
        return TOKEN_COMMENT;
    case '"':
        return TOKEN_QUOTE;
    case '=':
        return TOKEN_EQUALS;
    case '{':
        return TOKEN_OPEN_BRACE;
    case '}':
        return TOKEN_CLOSE_BRACE;
    case '(':
        return TOKEN_OPEN_PARENTHESIS;
    case ')':
        return TOKEN_CLOSE_PARENTHESIS;
    case ',':
        return TOKEN_COMMA;
    default:
        return 0;
    }
}

int CLexer::ClassifyWord(char const* Text)
{
    EnsureTokens();
    return ClassifyBuiltWord(Text);
}

int CLexer::ClassifyBuiltWord(char const* Text)
{
    // Numbers are told by their first character, so they never cost a walk of the tree.
    if (IsDigit(Text[0]) || Text[0] == '-')
    {
        return TOKEN_NUMBER;
    }
    if (int const* const pId = _TokenTree.Get(Text))
    {
        return *pId;
    }
    for (char const* p = Text; *p != '\0'; ++p)
    {
        if (!IsDigit(*p) && *p != '.' && *p != '-')
        {
            return TOKEN_STRING;
        }
    }
    return TOKEN_NUMBER;
}

void CLexer::InitTokens()
{
    _TokenTree.Lock();
    int const nCount = GetNoOfTokenTypes();
    for (int i = 0; i < nCount; ++i)
    {
        CToken const* const pEntry = GetTokenType(i);
        // The tree stores no empty key; a word already there (a second build)
        // keeps its int, so that none is lost.
        if (pEntry->GetText()[0] == '\0' || _TokenTree.Get(pEntry->GetText()) != nullptr)
        {
            continue;
        }
        auto pId = std::make_unique<int>(pEntry->GetType());
        _TokenTree.Add(CString(pEntry->GetText()), pId.get());
        pId.release();
    }
    _TokenTree.Unlock();
    _bIsInitialised = true;
}

void CLexer::DestroyTokens()
{
    _DynamicTokens.DeleteAll();
    _TokenTree.DeleteAll();
    _bIsInitialised = false;
}

int CLexer::AddDynamicToken(CString const& Word)
{
    // The table goes in first, so that a keyword never receives a dynamic id.
    EnsureTokens();
    auto pToken = std::make_unique<CToken>(TOKEN_STRING, Word);
    if (pToken->GetText()[0] == '\0')
    {
        return 0;
    }
    if (int const* const pId = _TokenTree.Get(pToken->GetText()))
    {
        return *pId;
    }
    int const nId = GetHighestKeywordId() + 1 + static_cast<int>(_DynamicTokens.size());
    pToken->SetType(nId);
    auto pStoredId = std::make_unique<int>(nId);
    _DynamicTokens.push_back(pToken.get());
    pToken.release();
    _TokenTree.Add(CString(_DynamicTokens.back()->GetText()), pStoredId.get());
    pStoredId.release();
    return nId;
}

CString CLexer::GetString(int nType)
{
    switch (nType)
    {
    case TOKEN_EQUALS:
        return "=";
    case TOKEN_QUOTE:
        return "\"";
    case TOKEN_OPEN_BRACE:
        return "{";
    case TOKEN_CLOSE_BRACE:
        return "}";
    case TOKEN_OPEN_PARENTHESIS:
        return "(";
    case TOKEN_CLOSE_PARENTHESIS:
        return ")";
    case TOKEN_COMMA:
        return ",";
    case TOKEN_COMMENT:
        return "#";
    case TOKEN_LINE_END:
        return "\n";
    case TOKEN_INDENT:
        return "    ";
    case TOKEN_BLANK:
        return " ";
    default:
        break;
    }
    if (CToken const* const pKeyword = FindKeyword(nType))
    {
        return CString(pKeyword->GetText());
    }
    // Dynamic ids are handed out in order, so the token is usually where its id says.
    std::size_t const nGuess = static_cast<std::size_t>(nType) - static_cast<std::size_t>(GetHighestKeywordId() + 1);
    if (nType > GetHighestKeywordId() && nGuess < _DynamicTokens.size() && _DynamicTokens[nGuess]->GetType() == nType)
    {
        return CString(_DynamicTokens[nGuess]->GetText());
    }
    for (CToken const* pToken : _DynamicTokens)
    {
        if (pToken->GetType() == nType)
        {
            return CString(pToken->GetText());
        }
    }
    return CString();
}

// CTextLexer

CTextLexer::CTextLexer(CString const& FileName)
    : CLexer(FileName)
{
}

CTextLexer::CTextLexer(CFile* pFile)
    : CLexer(pFile)
{
}

int CTextLexer::GetTok()
{
    int nResult = 0;
    if (TakePeeked(nResult))
    {
        return nResult;
    }
    if (m_pFile == nullptr)
    {
        return 0;
    }
    CFile& File = *m_pFile;
    // A comment restarts the loop rather than the function, so a run of
    // comment lines costs no stack.
    for (;;)
    {
        char c = 0;
        do
        {
            if (!NextChar(File, c))
            {
                return 0;
            }
        } while (GetCharKind(c) == CHAR_SPACE);

        int const nSingle = isSingleCharTok(c);
        if (nSingle == TOKEN_COMMENT)
        {
            do
            {
                if (!NextChar(File, c))
                {
                    return 0;
                }
            } while (c != '\n');
            continue;
        }
        if (nSingle == TOKEN_QUOTE)
        {
            ReadQuotedString();
        }
        else if (nSingle != 0)
        {
            m_Tok.SetType(nSingle);
            m_Tok.SetText(&c, 1);
        }
        else
        {
            ReadWord(c);
        }
        return 1;
    }
}

void CTextLexer::ReadQuotedString()
{
    // Characters beyond the token's room are read and dropped, so the string
    // still ends at its closing quote.
    char Buffer[CToken::TEXT_SIZE];
    int32_t nLength = 0;
    CFile& File = *m_pFile;
    for (;;)
    {
        char c = 0;
        if (!NextChar(File, c) || c == '"')
        {
            break;
        }
        if (nLength < CToken::MAX_TEXT_LENGTH)
        {
            Buffer[nLength++] = c;
        }
    }
    m_Tok.SetType(TOKEN_STRING);
    m_Tok.SetText(Buffer, nLength);
}

void CTextLexer::ReadWord(char cFirst)
{
    char Buffer[CToken::TEXT_SIZE];
    int32_t nLength = 0;
    Buffer[nLength++] = cFirst;
    CFile& File = *m_pFile;
    for (;;)
    {
        char c = 0;
        if (!NextChar(File, c))
        {
            break;
        }
        ECharKind const eKind = GetCharKind(c);
        if (eKind != CHAR_WORD)
        {
            if (eKind == CHAR_SPECIAL)
            {
                File.UnGet(c);
            }
            break;
        }
        if (nLength < CToken::MAX_TEXT_LENGTH)
        {
            Buffer[nLength++] = c;
        }
    }
    Buffer[nLength] = '\0';
    m_Tok.SetType(ClassifyBuiltWord(Buffer));
    m_Tok.SetText(Buffer, nLength);
}

// CBinLexer

CBinLexer::CBinLexer(CFile* pFile)
    : CLexer(pFile)
{
}

int CBinLexer::ReadBytes(unsigned char* pBuffer, int nCount)
{
    CFile& File = *m_pFile;
    for (int i = 0; i < nCount; ++i)
    {
        char c = 0;
        if (!NextChar(File, c))
        {
            return i;
        }
        pBuffer[i] = static_cast<unsigned char>(c);
    }
    return nCount;
}

int CBinLexer::GetTok()
{
    int nResult = 0;
    if (TakePeeked(nResult))
    {
        return nResult;
    }
    if (m_pFile == nullptr || !m_pFile->IsValid())
    {
        return 0;
    }
    unsigned char Code[2] = {};
    if (ReadBytes(Code, 2) < 2)
    {
        return 0;
    }
    int const nCode = Code[0] | (Code[1] << 8);

    // A payload cut short by the end of the stream reads as zero bytes; the
    // token is delivered and the next fetch reports the end.
    unsigned char Payload[4] = {};
    char Text[32];
    switch (nCode)
    {
    case TOKEN_NUMBER:
    {
        ReadBytes(Payload, 4);
        uint32_t const nBits = Payload[0] | (Payload[1] << 8) | (Payload[2] << 16) | (uint32_t(Payload[3]) << 24);
        int const nLength = std::snprintf(Text, sizeof(Text), "%d", static_cast<int32_t>(nBits));
        m_Tok.SetType(TOKEN_NUMBER);
        m_Tok.SetText(Text, nLength);
        break;
    }
    case TOKEN_UNSIGNED:
    {
        ReadBytes(Payload, 4);
        uint32_t const nBits = Payload[0] | (Payload[1] << 8) | (Payload[2] << 16) | (uint32_t(Payload[3]) << 24);
        int const nLength = std::snprintf(Text, sizeof(Text), "%u", nBits);
        m_Tok.SetType(TOKEN_NUMBER);
        m_Tok.SetText(Text, nLength);
        break;
    }
    case TOKEN_FLOAT:
    {
        ReadBytes(Payload, 4);
        uint32_t const nBits = Payload[0] | (Payload[1] << 8) | (Payload[2] << 16) | (uint32_t(Payload[3]) << 24);
        float fValue = 0.0f;
        std::memcpy(&fValue, &nBits, sizeof(fValue));
        m_Tok.Init(TOKEN_FLOAT, CString(fValue));
        break;
    }
    case TOKEN_BOOLEAN:
    {
        ReadBytes(Payload, 1);
        // Only 1 and 0 are booleans; any other byte arrives as its number,
        // which the reader's boolean conversion then reports as malformed.
        if (Payload[0] == 1)
        {
            m_Tok.Init(TOKEN_BOOLEAN, "yes");
        }
        else if (Payload[0] == 0)
        {
            m_Tok.Init(TOKEN_BOOLEAN, "no");
        }
        else
        {
            int const nLength = std::snprintf(Text, sizeof(Text), "%u", static_cast<unsigned>(Payload[0]));
            m_Tok.SetType(TOKEN_BOOLEAN);
            m_Tok.SetText(Text, nLength);
        }
        break;
    }
    case TOKEN_STRING:
        ReadStringPayload();
        break;
    default:
        m_Tok.Init(nCode, GetString(nCode));
        break;
    }
    return 1;
}

void CBinLexer::ReadStringPayload()
{
    unsigned char Length[2] = {};
    ReadBytes(Length, 2);
    int const nLength = Length[0] | (Length[1] << 8);
    // The whole payload is consumed, so the stream stays in step; only what
    // the token can hold is kept.
    char Buffer[CToken::TEXT_SIZE];
    int32_t nKept = 0;
    CFile& File = *m_pFile;
    for (int i = 0; i < nLength; ++i)
    {
        char c = 0;
        if (!NextChar(File, c))
        {
            break;
        }
        if (nKept < CToken::MAX_TEXT_LENGTH)
        {
            Buffer[nKept++] = c;
        }
    }
    m_Tok.SetType(TOKEN_STRING);
    m_Tok.SetText(Buffer, nKept);
}
