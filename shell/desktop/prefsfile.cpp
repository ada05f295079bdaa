// The preference files' text form: sections of quoted or bare keys and values, and lists.
#include "shell/desktop/prefsfile.h"

#include <cstdio>
#include <sys/stat.h>

#include "port/platform/files.h"

namespace
{
// Kinds of token: End past the last character, Text for a quoted or bare word, and the three
// single-character signs '=', '{' and '}'.
enum class ETokenKind
{
    End,
    Text,
    Equals,
    Open,
    Close,
};

struct SToken
{
    ETokenKind Kind = ETokenKind::End;
    std::string Text;
};

// Splits the text into tokens one at a time; m_nAt is the index of the next unread character, and
// the text is held by reference so it must outlive the reader.
class CTokenReader
{
public:
    explicit CTokenReader(std::string const& Text) : m_Text(Text) {}

    SToken Next()
    {
        SkipBlanksAndComments();
        SToken Token;
        if (m_nAt >= m_Text.size())
        {
            return Token;
        }
        char const c = m_Text[m_nAt];
        // Each sign is one token on its own, with no text.
        if (c == '=' || c == '{' || c == '}')
        {
            ++m_nAt;
            Token.Kind = c == '=' ? ETokenKind::Equals : (c == '{' ? ETokenKind::Open : ETokenKind::Close);
            return Token;
        }
        Token.Kind = ETokenKind::Text;
        if (c == '"')
        {
            ++m_nAt;
            // Quoted text has no escapes: it runs to the next '"', over blanks, '#', signs and
            // newlines alike.
            while (m_nAt < m_Text.size() && m_Text[m_nAt] != '"')
            {
                Append(Token.Text, m_Text[m_nAt++]);
            }
            // The closing quote; a text that runs to the end is taken as it is.
            if (m_nAt < m_Text.size())
            {
                ++m_nAt;
            }
            return Token;
        }
        // A bare word ends at a blank, a sign, a quote or '#', so a=b gives three tokens.
        while (m_nAt < m_Text.size() && !IsDelimiter(m_Text[m_nAt]))
        {
            Append(Token.Text, m_Text[m_nAt++]);
        }
        return Token;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool IsDelimiter(char c) { return IsBlank(c) || c == '=' || c == '{' || c == '}' || c == '"' || c == '#'; }

    static void Append(std::string& Text, char c)
    {
        // Characters past MAX_TEXT_LENGTH are still consumed but dropped, so an overlong word is
        // cut rather than split into two.
        if (Text.size() < CPrefsFile::MAX_TEXT_LENGTH)
        {
            Text += c;
        }
    }

    void SkipBlanksAndComments()
    {
        while (m_nAt < m_Text.size())
        {
            if (IsBlank(m_Text[m_nAt]))
            {
                ++m_nAt;
            }
            else if (m_Text[m_nAt] == '#')
            {
                // A comment runs from '#' to the end of its line; a '#' inside quotes is text,
                // since quoted text never reaches this skip.
                while (m_nAt < m_Text.size() && m_Text[m_nAt] != '\n')
                {
                    ++m_nAt;
                }
            }
            else
            {
                return;
            }
        }
    }

    std::string const& m_Text;
    size_t m_nAt = 0;
};

// Skips the rest of a block whose opening brace was read, however deep it
// nests, without recursion.
void SkipBlock(CTokenReader& Reader)
{
    // A 64-bit count of open braces; End stops the skip however deep it still is.
    int64_t nDepth = 1;
    while (nDepth > 0)
    {
        SToken const Token = Reader.Next();
        if (Token.Kind == ETokenKind::End)
        {
            return;
        }
        if (Token.Kind == ETokenKind::Open)
        {
            ++nDepth;
        }
        else if (Token.Kind == ETokenKind::Close)
        {
            --nDepth;
        }
    }
}

std::string Sanitised(std::string Text)
{
    for (char& c : Text)
    {
        // Quotes and line breaks become spaces because Format writes every text between quotes,
        // where a '"' would end it early.
        if (c == '"' || c == '\n' || c == '\r')
        {
            c = ' ';
        }
    }
    if (Text.size() > CPrefsFile::MAX_TEXT_LENGTH)
    {
        Text.resize(CPrefsFile::MAX_TEXT_LENGTH);
    }
    return Text;
}
} // namespace

bool CPrefsFile::Parse(std::string const& Text)
{
    CTokenReader Reader(Text);
    // Turns false at any malformed piece; the pieces around it are still kept.
    bool bClean = true;
    while (true)
    {
        SToken const Name = Reader.Next();
        if (Name.Kind == ETokenKind::End)
        {
            return bClean;
        }
        if (Name.Kind != ETokenKind::Text)
        {
            bClean = false;
            if (Name.Kind == ETokenKind::Open)
            {
                // A block with no name is skipped whole.
                SkipBlock(Reader);
            }
            continue;
        }
        SToken const Equals = Reader.Next();
        SToken const Open = Equals.Kind == ETokenKind::Equals ? Reader.Next() : SToken{};
        if (Open.Kind != ETokenKind::Open)
        {
            // Only sections live at the top; a lone value is skipped.
            bClean = false;
            // Text followed by End, or by '=' and then End, leaves nothing to read.
            if (Open.Kind == ETokenKind::End || Equals.Kind == ETokenKind::End)
            {
                return false;
            }
            continue;
        }
        // A repeated section name adds to the section read before; a repeated key keeps its last
        // value.
        SPrefsSection& Section = m_Sections[Name.Text];
        while (true)
        {
            SToken const Entry = Reader.Next();
            if (Entry.Kind == ETokenKind::Close)
            {
                break;
            }
            if (Entry.Kind == ETokenKind::End)
            {
                // An unclosed section keeps what it read so far but makes the result false.
                return false;
            }
            if (Entry.Kind == ETokenKind::Open)
            {
                bClean = false;
                SkipBlock(Reader);
                continue;
            }
            if (Entry.Kind != ETokenKind::Text)
            {
                bClean = false;
                continue;
            }
            SToken const Next = Reader.Next();
            // Entries come in two forms: Key = Value sets a value, and a word without '=' is a
            // list item, as in dataDirs = { "a" "b" } giving the items a and b.
            if (Next.Kind == ETokenKind::Equals)
            {
                SToken const Value = Reader.Next();
                if (Value.Kind == ETokenKind::Text)
                {
                    Section.Values[Entry.Text] = Value.Text;
                    continue;
                }
                bClean = false;
                if (Value.Kind == ETokenKind::Open)
                {
                    SkipBlock(Reader);
                    continue;
                }
                if (Value.Kind == ETokenKind::Close)
                {
                    break;
                }
                return false;
            }
            // Entry is a list item; the word after it, read to look for '=', is one too.
            Section.Items.push_back(Entry.Text);
            if (Next.Kind == ETokenKind::Text)
            {
                Section.Items.push_back(Next.Text);
            }
            else if (Next.Kind == ETokenKind::Close)
            {
                break;
            }
            else if (Next.Kind == ETokenKind::Open)
            {
                bClean = false;
                SkipBlock(Reader);
            }
            else
            {
                return false;
            }
        }
    }
}

bool CPrefsFile::Load(std::string const& Path)
{
    // Cleared first, so a missing or rejected file leaves the reader empty.
    m_Sections.clear();
    struct stat Info;
    // Only regular files up to MAX_FILE_SIZE bytes are read.
    if (::stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size > MAX_FILE_SIZE)
    {
        return false;
    }
    FILE* const pFile = std::fopen(Path.c_str(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::string Text;
    char Buffer[4096];
    size_t nRead = 0;
    // Reading stops once the text passes MAX_FILE_SIZE, which covers a file that grew after stat;
    // such text is rejected below.
    while ((nRead = std::fread(Buffer, 1, sizeof(Buffer), pFile)) > 0 &&
           Text.size() <= static_cast<size_t>(MAX_FILE_SIZE))
    {
        Text.append(Buffer, nRead);
    }
    std::fclose(pFile);
    if (Text.size() > static_cast<size_t>(MAX_FILE_SIZE))
    {
        return false;
    }
    return Parse(Text);
}

std::string CPrefsFile::Format() const
{
    std::string Text;
    // Values come before list items in each section, every text quoted, in the form Parse reads.
    for (auto const& [Name, Section] : m_Sections)
    {
        Text += "\"" + Name + "\" = {\n";
        for (auto const& [Key, Value] : Section.Values)
        {
            Text += "    \"" + Key + "\" = \"" + Value + "\"\n";
        }
        for (std::string const& Item : Section.Items)
        {
            Text += "    \"" + Item + "\"\n";
        }
        Text += "}\n";
    }
    return Text;
}

bool CPrefsFile::Save(std::string const& Path) const
{
    // Written beside the file and renamed over it, so that a failed write
    // never leaves half a file.
    std::string Reason;
    // WriteFileReplacing's reason text is dropped; only success is returned.
    return WriteFileReplacing(Path.c_str(), {Format()}, Reason);
}

SPrefsSection const* CPrefsFile::FindSection(std::string const& Name) const
{
    auto const Found = m_Sections.find(Name);
    return Found != m_Sections.end() ? &Found->second : nullptr;
}

std::string const* CPrefsFile::FindValue(std::string const& Section, std::string const& Key) const
{
    SPrefsSection const* const pSection = FindSection(Section);
    if (pSection == nullptr)
    {
        return nullptr;
    }
    auto const Found = pSection->Values.find(Key);
    return Found != pSection->Values.end() ? &Found->second : nullptr;
}

void CPrefsFile::SetValue(std::string const& Section, std::string const& Key, std::string const& Value)
{
    // Creates the section and the key when missing; each text is sanitised so Format can write it
    // between quotes.
    m_Sections[Sanitised(Section)].Values[Sanitised(Key)] = Sanitised(Value);
}
