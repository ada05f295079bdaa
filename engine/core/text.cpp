// CString: number conversion, searching, splitting and editing of the engine's string.
#include "engine/core/text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <locale>
#include <ostream>
#include <sstream>

namespace
{
// printf's "%.*f" accepts any precision; a bound keeps a wild argument from allocating gigabytes.
constexpr int MAX_DECIMALS = 1000;
// Room for the sign, 39 integral digits of the largest float, the point and the exponent.
constexpr std::size_t NUMBER_ROOM = 64;

// std::to_chars formats as printf does in the C locale, whatever locale the process runs in.
std::string FormatGeneral(const double value)
{
    // Six significant digits in general form never come near NUMBER_ROOM characters. to_chars
    // writes no terminating zero, so the text is taken as the range [buffer, result.ptr).
    char buffer[NUMBER_ROOM];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// For 3.14159 and 2 decimals the buffer is 66 characters long, to_chars writes "3.14" into it, and
// the string is cut back to 4 characters.
std::string FormatFixed(const double value, int decimals)
{
    if (decimals < 0)
    {
        // printf treats a negative precision as an omitted one.
        decimals = 6;
    }
    // With this cap the buffer is at most NUMBER_ROOM + 1000 characters, and any larger request
    // prints 1000 decimals.
    decimals = std::min(decimals, MAX_DECIMALS);
    std::string buffer(NUMBER_ROOM + static_cast<std::size_t>(decimals), '\0');
    const std::to_chars_result result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    // The buffer was filled with zeros up front; the resize drops the unused tail, so no zero
    // bytes end the result.
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

template <class Number>
std::string FormatInteger(const Number value)
{
    char buffer[NUMBER_ROOM];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Formatted stream input in the C locale: leading white space skipped, the longest number
// prefix taken, the rest ignored; 0 when no number starts the text.
template <class Number>
Number ReadNumber(const std::string& text)
{
    // Text beyond the range of Number, such as "99999999999" read as int, gives the type's largest
    // or smallest value, as stream extraction does since C++11. The fail state is not reported to
    // the caller.
    std::istringstream stream(text);
    // The classic locale keeps "1.5" reading as 1.5 even when the process's global locale uses a
    // comma as its decimal separator.
    stream.imbue(std::locale::classic());
    Number value = 0;
    stream >> value;
    return value;
}

// Form feeds and vertical tabs are not in this set either, so Trim keeps them just as it keeps
// carriage returns.
bool IsTrimmed(const char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

char UpperAscii(const char c)
{
    // Only 'a' to 'z' change. Bytes of 0x80 and above fall outside the range whether char is
    // signed or not.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(const char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t StartIndex(const int start)
{
    // A negative start becomes 0, so Find(c, -5) searches the whole string.
    return start < 0 ? 0 : static_cast<std::size_t>(start);
}

int ToPosition(const std::size_t position)
{
    // Maps std::string's npos sentinel to the -1 that callers of the Find functions test for.
    return position == std::string::npos ? -1 : static_cast<int>(position);
}
} // namespace

CString::CString(const char* text)
{
    if (text != nullptr)
    {
        m_String = text;
    }
}

CString::CString(const char* text, const int length)
{
    // A null pointer, or a length of 0 or less, leaves the string empty.
    if (text != nullptr && length > 0)
    {
        m_String.assign(text, static_cast<std::size_t>(length));
    }
}

CString::CString(const wchar_t* text, const int length)
{
    if (text != nullptr && length > 0)
    {
        // ToAnsiString stops at the first zero wide character, so here an embedded zero ends the
        // text, unlike in the char constructor above.
        m_String = ToAnsiString(std::wstring(text, static_cast<std::size_t>(length)));
    }
}

CString::CString(const std::string& text) : m_String(text)
{
}

CString::CString(std::string&& text) : m_String(std::move(text))
{
}

CString::CString(const int value) : m_String(FormatInteger(value))
{
}

CString::CString(const unsigned int value) : m_String(FormatInteger(value))
{
}

// The float is widened to double and printed with six significant digits, so 0.1f prints "0.1" and
// 1234567.0f prints "1.23457e+06".
CString::CString(const float value) : m_String(FormatGeneral(static_cast<double>(value)))
{
}

CString::CString(const float value, const int decimals) : m_String(FormatFixed(static_cast<double>(value), decimals))
{
}

CString::CString(const CFixedPoint value) : CString(value.Get())
{
}

CString::CString(const CFixedPoint value, const int decimals) : CString(value.Get(), decimals)
{
}

// This always holds exactly one character, so CString('\0') has size 1, while CString("") is
// empty.
CString::CString(const char c) : m_String(1, c)
{
}

int CString::GetInt() const
{
    return ReadNumber<int>(m_String);
}

float CString::GetFloat() const
{
    return ReadNumber<float>(m_String);
}

double CString::GetDouble() const
{
    return ReadNumber<double>(m_String);
}

bool CString::IsSpaceOnly() const
{
    // std::all_of is true on an empty range, which is how the empty string counts as space only.
    return std::all_of(m_String.begin(), m_String.end(), [](const char c) { return c == ' '; });
}

char& CString::operator[](const unsigned int index)
{
    // A write reference needs an object that outlives the call. The scratch byte is thread_local
    // so threads do not share it, and it is reset to '\0' on each call so an earlier stray write
    // never shows up in the next out-of-range read.
    if (index >= m_String.size())
    {
        thread_local char scratch = '\0';
        scratch = '\0';
        return scratch;
    }
    return m_String[index];
}

char CString::operator[](const unsigned int index) const
{
    return index < m_String.size() ? m_String[index] : '\0';
}

std::string CString::ToAnsiString(const std::wstring& text)
{
    // wcstombs converts in the current C locale and writes at most count bytes, one per input
    // character, so a multibyte encoding can stop early. The extra byte keeps room for the
    // terminator.
    const std::size_t count = text.size();
    std::string buffer(count + 1, '\0');
    const std::size_t converted = std::wcstombs(buffer.data(), text.c_str(), count);
    // size_t(-1) is how wcstombs reports a character the locale cannot encode; the partial output
    // is then thrown away.
    if (converted == static_cast<std::size_t>(-1))
    {
        // Characters that the locale cannot express: one byte each, Latin-1 taken as it is
        // (the engine reads its text as Latin-1), '?' for everything beyond.
        buffer.assign(count + 1, '\0');
        for (std::size_t i = 0; i < count && text[i] != L'\0'; ++i)
        {
            const wchar_t wide = text[i];
            const auto code = static_cast<uint32_t>(wide);
            buffer[i] = code <= 0xFF ? static_cast<char>(static_cast<unsigned char>(code)) : '?';
        }
    }
    // This sets a terminator even when wcstombs filled all count bytes and left them unterminated.
    // The c_str copy below then cuts the text at the first zero byte.
    buffer[count] = '\0';
    return std::string(buffer.c_str());
}

const CString& CString::Null()
{
    // Built on first use, so that objects constructed before main can use it.
    static const CString s_Null;
    // C++11 runs this static initialisation exactly once, even when the first calls race.
    return s_Null;
}

uint32_t CString::GetHashValue() const
{
    // For "ab" the hash is (0 + 97) * 61 = 5917, then (5917 + 98) * 61 = 366915. An empty string
    // hashes to 0.
    uint32_t hash = 0;
    // 0xE9 counts as -23, which adds 2^32 - 23 modulo 2^32, so the result is the same where char
    // is unsigned.
    for (const char c : m_String)
    {
        // Signed characters: a byte of 0x80 and above contributes a negative value.
        hash = (hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * 61u;
    }
    return hash;
}

int CString::Find(const char c, const int start) const
{
    return ToPosition(m_String.find(c, StartIndex(start)));
}

int CString::Find(const CString& s, const int start) const
{
    return ToPosition(m_String.find(s.GetCharPtr(), StartIndex(start)));
}

int CString::FindLast(const char c, const int n) const
{
    // On "a,b,c", FindLast(',', 3) searches positions 0 to 2 and returns 1; the comma at position
    // 3 lies outside the first three characters.
    if (n < 0)
    {
        return ToPosition(m_String.rfind(c));
    }
    if (n == 0)
    {
        // Without this case, n - 1 would wrap to npos and rfind would search the whole string.
        return -1;
    }
    return ToPosition(m_String.rfind(c, static_cast<std::size_t>(n) - 1));
}

int CString::FindTopLevel(const char c, const int start, const CString& openers, const CString& closers) const
{
    const auto occursIn = [](const CString& set, const char x) { return set.m_String.find(x) != std::string::npos; };

    // With openers "(" and closers ")", searching "f(a,b),c" for ',' raises the depth at 1, skips
    // the comma at 3, drops back to 0 at 5 and returns 6. A quote listed as both opener and closer
    // toggles between depth 0 and 1, so commas inside "..." are skipped.
    int depth = 0;
    for (std::size_t i = StartIndex(start); i < m_String.size(); ++i)
    {
        const char x = m_String[i];
        // The target is tested before the bracket rules, so a character that is both c and an
        // opener is found at depth 0 instead of opening a part.
        if (depth == 0 && x == c)
        {
            return static_cast<int>(i);
        }
        if (depth % 2 == 0)
        {
            // A delimiter that is both opener and closer opens at even depth ...
            if (occursIn(openers, x))
            {
                ++depth;
            }
            else if (occursIn(closers, x))
            {
                --depth;
            }
        }
        else if (depth > 0)
        {
            // ... and closes at odd depth.
            if (occursIn(closers, x))
            {
                --depth;
            }
            else if (occursIn(openers, x))
            {
                ++depth;
            }
        }
        // Below zero at odd depth (a stray closer) nothing changes: the rest is never top level.
    }
    return -1;
}

// On "hello", (1, 3) gives "el", (3, 1) gives "lo" because the end lies before first, and (-2, 2)
// gives "he".
CString CString::GetSubstring(const int first, int end) const
{
    const std::size_t size = m_String.size();
    const std::size_t from = StartIndex(first);
    if (from > size)
    {
        // A first equal to the length passes this check, and substr then returns the empty string.
        return CString();
    }
    std::size_t to = end < 0 ? size : std::min(static_cast<std::size_t>(end), size);
    if (to < from)
    {
        to = size;
    }
    return CString(m_String.substr(from, to - from).c_str());
}

CString CString::Trim() const
{
    const auto begin = std::find_if_not(m_String.begin(), m_String.end(), IsTrimmed);
    const auto end = std::find_if_not(m_String.rbegin(), m_String.rend(), IsTrimmed).base();
    // For text made only of trim characters, begin lands at end() and the reverse search at
    // begin(), so begin is past end. This check keeps that inverted range out of the string
    // constructor.
    if (begin >= end)
    {
        return CString();
    }
    return CString(std::string(begin, end));
}

// "a,,b" gives "a", "" and "b", "a," gives "a" and "", and the empty string gives one empty piece.
CArray<CString> CString::Split(const char c) const
{
    CArray<CString> pieces;
    int position = 0;
    for (;;)
    {
        const int separator = Find(c, position);
        if (separator < 0)
        {
            pieces.push_back(GetSubstring(position, GetSize()));
            return pieces;
        }
        pieces.push_back(GetSubstring(position, separator));
        // Searching resumes after the separator. A separator in the last position makes position
        // equal to the length, and GetSubstring then yields the final empty piece.
        position = separator + 1;
    }
}

CArray<CString> CString::SplitTopLevel(const char c, const CString& openers, const CString& closers) const
{
    CArray<CString> pieces;
    int position = 0;
    for (;;)
    {
        // This is the same loop as Split, but separators inside bracketed parts are skipped. For
        // example, "f(a,b),c" with openers "(" and closers ")" splits into "f(a,b)" and "c".
        const int separator = FindTopLevel(c, position, openers, closers);
        if (separator < 0)
        {
            pieces.push_back(GetSubstring(position, GetSize()));
            return pieces;
        }
        pieces.push_back(GetSubstring(position, separator));
        position = separator + 1;
    }
}

bool CString::Replace(const CString& what, const CString& with)
{
    // An empty what is found at position 0, so with is inserted at the front and the call returns
    // true.
    const std::size_t position = m_String.find(what.m_String);
    if (position == std::string::npos)
    {
        return false;
    }
    m_String.replace(position, what.m_String.size(), with.m_String);
    return true;
}

void CString::ToUpper()
{
    std::transform(m_String.begin(), m_String.end(), m_String.begin(), UpperAscii);
}

void CString::ToLower()
{
    std::transform(m_String.begin(), m_String.end(), m_String.begin(), LowerAscii);
}

void CString::FirstToUpperInAllWords()
{
    // Only a space starts a new word: "hello  world" becomes "Hello  World", while "a\tb" becomes
    // "A\tb".
    bool wordStart = true;
    for (char& c : m_String)
    {
        if (wordStart)
        {
            c = UpperAscii(c);
        }
        wordStart = c == ' ';
    }
}

CString CString::operator+(const CString& other) const
{
    return CString(m_String + other.m_String);
}

CString& CString::operator+=(const CString& other)
{
    m_String += other.m_String;
    return *this;
}

CString operator+(const char* text, const CString& string)
{
    // Lets a C string stand on the left of +; a null text becomes empty through the const char*
    // constructor.
    return CString(text) + string;
}

std::ostream& operator<<(std::ostream& stream, const CString& string)
{
    return stream << string.GetCharPtr();
}
