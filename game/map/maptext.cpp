// The map's text files read into a tree of statements.
#include "game/map/maptext.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "port/platform/files.h"

namespace
{
enum ETokenKind
{
    TOKEN_END,
    TOKEN_WORD,
    TOKEN_EQUALS,
    TOKEN_OPEN,
    TOKEN_CLOSE,
};

// Splits the bytes into tokens, one per call to Next. It keeps only a reference to the bytes, so
// the string must outlive the scanner; Parse makes both locals of one call.
class CScanner
{
public:
    explicit CScanner(std::string const& Bytes)
        : m_Bytes(Bytes)
    {
    }

    // Skips spaces, tabs, CR, NUL bytes and '#' comments, then returns one token. Word is cleared
    // and filled only for TOKEN_WORD. For example, `a="b c"{` gives WORD a, EQUALS, WORD `b c`,
    // then OPEN.
    ETokenKind Next(std::string& Word)
    {
        for (;;)
        {
            if (m_nAt >= m_Bytes.size())
            {
                return TOKEN_END;
            }
            char const c = m_Bytes[m_nAt];
            if (c == '\n')
            {
                ++m_nLine;
                ++m_nAt;
            }
            else if (c == ' ' || c == '\t' || c == '\r' || c == '\0')
            {
                ++m_nAt;
            }
            else if (c == '#')
            {
                // Stops at the newline without consuming it, so the next pass of the loop counts
                // the line.
                while (m_nAt < m_Bytes.size() && m_Bytes[m_nAt] != '\n')
                {
                    ++m_nAt;
                }
            }
            else
            {
                break;
            }
        }
        // The loop broke on a character, so m_nAt is in range here.
        char const c = m_Bytes[m_nAt];
        if (c == '=' || c == '{' || c == '}')
        {
            ++m_nAt;
            return c == '=' ? TOKEN_EQUALS : (c == '{' ? TOKEN_OPEN : TOKEN_CLOSE);
        }
        Word.clear();
        // A quoted word runs to the next quote and may hold spaces, newlines, '=', braces and '#'.
        // An unclosed quote runs to the end of the bytes.
        if (c == '"')
        {
            ++m_nAt;
            while (m_nAt < m_Bytes.size() && m_Bytes[m_nAt] != '"')
            {
                // Newlines inside quotes are counted so that later line numbers stay right.
                m_nLine += m_Bytes[m_nAt] == '\n' ? 1 : 0;
                Word += m_Bytes[m_nAt++];
            }
            // Steps over the closing quote only when there is one.
            m_nAt += m_nAt < m_Bytes.size() ? 1 : 0;
            return TOKEN_WORD;
        }
        while (m_nAt < m_Bytes.size())
        {
            char const d = m_Bytes[m_nAt];
            // '#' and '"' end a bare word as well, so `a#b` gives the word a and then a comment,
            // and `a"b"` gives two words.
            if (d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == '\0' || d == '=' || d == '{' || d == '}' || d == '#' || d == '"')
            {
                break;
            }
            Word += d;
            ++m_nAt;
        }
        return TOKEN_WORD;
    }

    int32_t GetLine() const { return m_nLine; }

private:
    std::string const& m_Bytes;
    size_t m_nAt = 0;
    // Lines count from 1. GetLine reports the line where the scanner stands, which is after the
    // token just read.
    int32_t m_nLine = 1;
};

// Reads statements up to the closing brace (bInBlock) or the end.
bool ParseList(CScanner& Scanner, std::vector<SMapStatement>& Out, int32_t nDepth, bool bInBlock, CString& Error)
{
    // The top level is depth 0 and each block adds 1. So 32 nested blocks are read, and a 33rd is
    // an error.
    if (nDepth > CMapText::MAX_DEPTH)
    {
        Error = CString("blocks nested deeper than ") + CString(CMapText::MAX_DEPTH) + " at line " + CString(Scanner.GetLine());
        return false;
    }
    std::string Word;
    // One token of lookahead: at the top of each pass, eKind holds a token that no statement has
    // used yet.
    ETokenKind eKind = Scanner.Next(Word);
    for (;;)
    {
        // On any failure, Out may already hold some statements; Parse discards them.
        if (eKind == TOKEN_END)
        {
            if (bInBlock)
            {
                Error = "a block is not closed at the end of the file";
                return false;
            }
            return true;
        }
        if (eKind == TOKEN_CLOSE)
        {
            if (!bInBlock)
            {
                Error = CString("a closing brace without a block at line ") + CString(Scanner.GetLine());
                return false;
            }
            return true;
        }
        SMapStatement Statement;
        // The line recorded is the one where the key or opening brace ended.
        Statement.m_nLine = Scanner.GetLine();
        if (eKind == TOKEN_OPEN)
        {
            // An unnamed block: read and keep its entries under an empty key.
            Statement.m_bBlock = true;
            if (!ParseList(Scanner, Statement.m_Children, nDepth + 1, true, Error))
            {
                return false;
            }
            Out.push_back(std::move(Statement));
            eKind = Scanner.Next(Word);
            continue;
        }
        if (eKind == TOKEN_EQUALS)
        {
            Error = CString("a value without a key at line ") + CString(Scanner.GetLine());
            return false;
        }
        Statement.m_Key = Word;
        eKind = Scanner.Next(Word);
        // A bare key. The token just read stays as the lookahead, so `a b = c` gives the statement
        // a and then b = c.
        if (eKind != TOKEN_EQUALS)
        {
            Out.push_back(std::move(Statement));
            continue;
        }
        eKind = Scanner.Next(Word);
        if (eKind == TOKEN_OPEN)
        {
            Statement.m_bBlock = true;
            if (!ParseList(Scanner, Statement.m_Children, nDepth + 1, true, Error))
            {
                return false;
            }
        }
        else if (eKind == TOKEN_WORD)
        {
            Statement.m_Value = Word;
        }
        else
        {
            // Reached for `key = =`, for `key = }` and for `key =` at the end of the file.
            Error = CString("a key without a value at line ") + CString(Scanner.GetLine());
            return false;
        }
        Out.push_back(std::move(Statement));
        eKind = Scanner.Next(Word);
    }
}
} // namespace

// Skips only spaces and tabs before the sign. Text without digits gives 0, and "12abc" gives 12.
int32_t MapTextToInt(std::string const& Text)
{
    size_t i = 0;
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t'))
    {
        ++i;
    }
    bool bNegative = false;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
    {
        bNegative = Text[i] == '-';
        ++i;
    }
    int64_t nValue = 0;
    for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i)
    {
        nValue = nValue * 10 + (Text[i] - '0');
        // The sum is held at INT32_MAX + 1. That keeps int64 from overflowing, and it lets
        // "-2147483648" reach INT32_MIN exactly. For example, "-99999999999" is held at
        // 2147483648, then negated to INT32_MIN.
        if (nValue > int64_t{std::numeric_limits<int32_t>::max()} + 1)
        {
            nValue = int64_t{std::numeric_limits<int32_t>::max()} + 1;
        }
    }
    nValue = bNegative ? -nValue : nValue;
    // Only the positive side can exceed the range, so "99999999999" returns INT32_MAX.
    if (nValue > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(nValue);
}

// The whole text must be a decimal integer: leading spaces, a '+' or trailing characters fail.
// Out-of-range text fails too, since from_chars reports an error. On failure nValue is left
// unchanged.
bool MapTextIsInt(std::string const& Text, int32_t& nValue)
{
    int32_t nRead = 0;
    char const* const pEnd = Text.data() + Text.size();
    auto const Result = std::from_chars(Text.data(), pEnd, nRead);
    if (Result.ec != std::errc() || Result.ptr != pEnd)
    {
        return false;
    }
    nValue = nRead;
    return true;
}

bool MapTextIsFloat(std::string const& Text, float& fValue)
{
    float fRead = 0.0f;
    char const* pBegin = Text.data();
    char const* const pEnd = Text.data() + Text.size();
    // from_chars takes no '+', so one is skipped here.
    if (pBegin != pEnd && *pBegin == '+')
    {
        ++pBegin;
    }
    // The fixed format stops at an 'e', so "1e5" fails the end check. Empty text fails as well.
    auto const Result = std::from_chars(pBegin, pEnd, fRead, std::chars_format::fixed);
    if (Result.ec != std::errc() || Result.ptr != pEnd)
    {
        return false;
    }
    fValue = fRead;
    return true;
}

bool SMapStatement::GetInt(int32_t& nValue) const
{
    // A block's value is empty, but it is refused explicitly before the value is looked at.
    return !m_bBlock && MapTextIsInt(m_Value, nValue);
}

bool SMapStatement::GetFloat(float& fValue) const
{
    return !m_bBlock && MapTextIsFloat(m_Value, fValue);
}

bool SMapStatement::GetBool(bool& bValue) const
{
    // Only the exact lowercase "yes" or "no" is accepted.
    if (m_bBlock || (m_Value != "yes" && m_Value != "no"))
    {
        return false;
    }
    bValue = m_Value == "yes";
    return true;
}

// Returns the first child with the key; later children with the same key are never found.
SMapStatement const* SMapStatement::Find(char const* pKey) const
{
    for (SMapStatement const& Child : m_Children)
    {
        if (Child.m_Key == pKey)
        {
            return &Child;
        }
    }
    return nullptr;
}

bool CMapText::Parse(std::string const& Bytes)
{
    // Clears first, and clears again on failure, so a failed parse leaves no statements and leaves
    // the reason in m_Error.
    m_Statements.clear();
    m_Error = CString();
    CScanner Scanner(Bytes);
    if (!ParseList(Scanner, m_Statements, 0, false, m_Error))
    {
        m_Statements.clear();
        return false;
    }
    return true;
}

// A read failure empties the statements and names the path. A parse error gets the path put in
// front of the parser's reason.
bool CMapText::ReadFile(CString const& Path)
{
    std::string Bytes;
    if (!ReadMapFileBytes(Path, Bytes))
    {
        m_Statements.clear();
        m_Error = CString("cannot read ") + Path;
        return false;
    }
    if (!Parse(Bytes))
    {
        m_Error = Path + ": " + m_Error;
        return false;
    }
    return true;
}

bool ReadMapFileBytes(CString const& Path, std::string& Bytes)
{
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    Bytes.clear();
    // The whole file at once where its size is known: growing the text chunk
    // by chunk would copy the large bitmaps over and over.
    if (std::fseek(pFile, 0, SEEK_END) == 0)
    {
        // ftell can return -1. The buffer is reserved only for a positive size, and the loop below
        // reads either way.
        long const nSize = std::ftell(pFile);
        if (nSize > 0)
        {
            Bytes.reserve(static_cast<size_t>(nSize));
        }
        std::rewind(pFile);
    }
    char Buffer[65536];
    size_t nRead = 0;
    while ((nRead = std::fread(Buffer, 1, sizeof Buffer, pFile)) > 0)
    {
        Bytes.append(Buffer, nRead);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    bool const bOk = std::ferror(pFile) == 0;
    std::fclose(pFile);
    return bOk;
}
