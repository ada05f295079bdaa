// Lexers: the text script format and its binary twin cut into tokens, and the keyword tree they share.
#include "engine/data/lexer.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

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

// The next character of the file; false when the input has ended. Bytes the
// file holds ready are valid input by construction; any other character is
// followed by the question to the file whether it is still valid.
inline bool NextChar(CFile& File, char& c)
{
    std::span<unsigned char const> const Ready = File.GetReadyBytes();
    if (!Ready.empty())
    {
        c = static_cast<char>(Ready[0]);
        File.TakeReadyBytes(1, c == '\n' ? 1 : 0);
        return true;
    }
    c = File.Get();
    return File.IsValid();
}

// Takes the character that TakeWhile left to be read next.
inline void TakeNext(CFile& File)
{
    char c = 0;
    NextChar(File, c);
}

// Takes the characters that Keep accepts, as that many Gets would, and hands
// them to Sink run by run; the first one that Keep refuses is left to be read
// next and returned in cNext. False when the input ends first. The bytes that
// the file holds ready are scanned in place, where a character left to be read
// is simply not taken; others come one Get at a time, and the refused one is
// put back with UnGet. Either way the file's line number and the character
// its next Get returns are the same.
template<class TKeep, class TSink>
bool TakeWhile(CFile& File, TKeep const& Keep, TSink& Sink, char& cNext)
{
    for (;;)
    {
        std::span<unsigned char const> const Ready = File.GetReadyBytes();
        if (Ready.empty())
        {
            char c = 0;
            if (!NextChar(File, c))
            {
                return false;
            }
            if (!Keep(c))
            {
                File.UnGet(c);
                cNext = c;
                return true;
            }
            Sink(&c, 1);
            continue;
        }
        // The newlines are counted on the way where Keep can accept one at
        // all (it is known when the lexer is compiled), so that taking the
        // run need not look at its bytes again.
        bool const bMayKeepNewlines = Keep('\n');
        std::size_t nKept = 0;
        int32_t nNewlines = 0;
        while (nKept < Ready.size() && Keep(static_cast<char>(Ready[nKept])))
        {
            if (bMayKeepNewlines)
            {
                nNewlines += Ready[nKept] == '\n' ? 1 : 0;
            }
            ++nKept;
        }
        if (nKept > 0)
        {
            Sink(reinterpret_cast<char const*>(Ready.data()), nKept);
            File.TakeReadyBytes(nKept, nNewlines);
        }
        if (nKept < Ready.size())
        {
            cNext = static_cast<char>(Ready[nKept]);
            return true;
        }
    }
}

// A sink for characters that are skipped.
struct SDiscard
{
    void operator()(char const* /*Text*/, std::size_t /*nLength*/) const {}
};

// A sink that collects a token's text: what goes beyond the token's room is
// read and dropped, so that a long word or string still ends where it ends.
struct STextCollector
{
    void operator()(char const* Text, std::size_t nLength)
    {
        std::size_t const nRoom = static_cast<std::size_t>(CToken::MAX_TEXT_LENGTH - m_nLength);
        std::size_t const nCopied = nLength < nRoom ? nLength : nRoom;
        std::memcpy(m_Buffer + m_nLength, Text, nCopied);
        m_nLength += static_cast<int32_t>(nCopied);
    }

    char m_Buffer[CToken::TEXT_SIZE];
    int32_t m_nLength = 0;
};

inline bool IsSpace(char c)
{
    return GetCharKind(c) == CHAR_SPACE;
}

inline bool IsWordCharacter(char c)
{
    return GetCharKind(c) == CHAR_WORD;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The keyword tree's answers for the words read lately. A walk of the tree
// chases a pointer per letter and comparison, while a data file names the
// same few dozen keywords over and over. Every change of the tree starts a new
// generation, which empties every cache at once. Each thread keeps its own
// cache, so that lexers that only read the tree stay free of data races.
struct SCachedWord
{
    static constexpr std::size_t MAX_LENGTH = 23;

    uint32_t m_nGeneration;
    int32_t m_nType;
    uint8_t m_nLength;
    char m_Text[MAX_LENGTH];
};

// Two slots a set, so that two frequent words whose hashes meet do not keep
// pushing each other out.
constexpr std::size_t WORD_CACHE_SETS = 256;

struct SCachedWordSet
{
    SCachedWord m_Ways[2];
};

thread_local SCachedWordSet t_WordCache[WORD_CACHE_SETS];

// Starts at 1: the empty slots hold generation 0.
std::atomic<uint32_t> s_nTreeGeneration{1};

void ForgetCachedWords()
{
    if (s_nTreeGeneration.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
    {
        s_nTreeGeneration.store(1, std::memory_order_relaxed);
    }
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
    ForgetCachedWords();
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
    // The cache is keyed by the exact text: the tree's answer depends on
    // nothing else while the generation stands.
    uint32_t nHash = 2166136261u;
    std::size_t nLength = 0;
    for (; Text[nLength] != '\0' && nLength <= SCachedWord::MAX_LENGTH; ++nLength)
    {
        nHash = (nHash ^ static_cast<unsigned char>(Text[nLength])) * 16777619u;
    }
    if (nLength > SCachedWord::MAX_LENGTH)
    {
        return ClassifyWordInTree(Text);
    }
    SCachedWordSet& Set = t_WordCache[(nHash ^ (nHash >> 16)) & (WORD_CACHE_SETS - 1)];
    uint32_t const nGeneration = s_nTreeGeneration.load(std::memory_order_relaxed);
    for (SCachedWord const& Slot : Set.m_Ways)
    {
        if (Slot.m_nGeneration == nGeneration && Slot.m_nLength == nLength && std::memcmp(Slot.m_Text, Text, nLength) == 0)
        {
            return Slot.m_nType;
        }
    }
    int const nType = ClassifyWordInTree(Text);
    // The newest word takes the first slot; the one it held moves to the second.
    Set.m_Ways[1] = Set.m_Ways[0];
    SCachedWord& Slot = Set.m_Ways[0];
    Slot.m_nGeneration = nGeneration;
    Slot.m_nType = nType;
    Slot.m_nLength = static_cast<uint8_t>(nLength);
    std::memcpy(Slot.m_Text, Text, nLength);
    return nType;
}

int CLexer::ClassifyWordInTree(char const* Text)
{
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
    ForgetCachedWords();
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
    ForgetCachedWords();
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
    SDiscard Discard;
    // A comment restarts the loop rather than the function, so a run of
    // comment lines costs no stack.
    for (;;)
    {
        char c = 0;
        if (!TakeWhile(File, IsSpace, Discard, c))
        {
            return 0;
        }
        TakeNext(File);

        int const nSingle = isSingleCharTok(c);
        if (nSingle == TOKEN_COMMENT)
        {
            char cEnd = 0;
            if (!TakeWhile(File, [](char cNext) { return cNext != '\n'; }, Discard, cEnd))
            {
                return 0;
            }
            TakeNext(File);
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
    CFile& File = *m_pFile;
    STextCollector Text;
    char cQuote = 0;
    // An unterminated string runs to the end of the input.
    if (TakeWhile(File, [](char c) { return c != '"'; }, Text, cQuote))
    {
        TakeNext(File);
    }
    m_Tok.SetType(TOKEN_STRING);
    m_Tok.SetText(Text.m_Buffer, Text.m_nLength);
}

void CTextLexer::ReadWord(char cFirst)
{
    CFile& File = *m_pFile;
    STextCollector Text;
    Text(&cFirst, 1);
    char cNext = 0;
    // Whitespace after the word is consumed; a special character stays to
    // begin the next token.
    if (TakeWhile(File, IsWordCharacter, Text, cNext) && GetCharKind(cNext) == CHAR_SPACE)
    {
        TakeNext(File);
    }
    Text.m_Buffer[Text.m_nLength] = '\0';
    m_Tok.SetType(ClassifyBuiltWord(Text.m_Buffer));
    m_Tok.SetText(Text.m_Buffer, Text.m_nLength);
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
        // Nine significant digits: the text reads back as these very bits
        // (a NaN reads back as a NaN, without its payload).
        m_Tok = CToken::ExactFloat(fValue);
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
