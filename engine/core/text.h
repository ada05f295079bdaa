// CString: the engine's one string type (8-bit bytes, no encoding), with number conversion,
// splitting, trimming and the hash of the string-keyed tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"

class CString
{
public:
    constexpr CString() = default;
    // A null pointer gives the empty string.
    CString(const char* text);
    // Exactly the first length bytes of the buffer, zero bytes included.
    CString(const char* text, int length);
    // The first length wide characters, converted by ToAnsiString.
    CString(const wchar_t* text, int length);
    explicit CString(const std::string& text);
    explicit CString(std::string&& text);
    explicit CString(int value);
    explicit CString(unsigned int value);
    // "%g" of the value (at most 6 significant digits).
    explicit CString(float value);
    // "%.*f" of the value with the given number of decimals.
    CString(float value, int decimals);
    // The fixed-point forms print the value's float, so their digits are those of that float.
    explicit CString(CFixedPoint value);
    CString(CFixedPoint value, int decimals);
    explicit CString(char c);
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    constexpr ~CString() = default;

    // Numbers read from the start of the text as a C-locale stream reads them; 0 when none.
    int GetInt() const;
    float GetFloat() const;
    double GetDouble() const;

    std::string GetString() const { return m_String; }
    const char* GetCharPtr() const { return m_String.c_str(); }
    const char* GetTCharPtr() const { return m_String.c_str(); }
    int GetSize() const { return static_cast<int>(m_String.size()); }
    bool IsEmpty() const { return m_String.empty(); }
    // True when every character is a space (0x20), and for the empty string.
    bool IsSpaceOnly() const;

    // Index checked: reading at or past the end gives '\0'; a write past the end goes to a
    // scratch byte and is lost, instead of into foreign memory.
    char& operator[](unsigned int index);
    char operator[](unsigned int index) const;

    static std::string ToAnsiString(const std::wstring& text);
    static const CString& Null();

    // h = (h + c) * 61 over the characters taken as signed values, modulo 2^32.
    uint32_t GetHashValue() const;

    // Positions count from 0; -1 means not found. A negative start counts as 0.
    int Find(char c, int start = 0) const;
    // s counts up to its first zero byte; an empty s is found at start.
    int Find(const CString& s, int start = 0) const;
    // n < 0: the last c of the whole string; otherwise the last c within the first n characters.
    int FindLast(char c, int n = -1) const;
    // The first c at or after start that stands outside every bracketed part.
    int FindTopLevel(char c, int start, const CString& openers, const CString& closers) const;

    // [first, end) with end clipped to the length (end < first: up to the end), cut at the
    // first zero byte; a first beyond the length gives the empty string.
    CString GetSubstring(int first, int end) const;
    // Without leading and trailing newlines, tabs and spaces (carriage returns stay).
    CString Trim() const;
    // n separators give n + 1 pieces, empty pieces included.
    CArray<CString> Split(char c) const;
    CArray<CString> SplitTopLevel(char c, const CString& openers, const CString& closers) const;
    // Replaces the first occurrence only; false and unchanged when what does not occur.
    bool Replace(const CString& what, const CString& with);
    // ASCII letters only, as the C locale does; bytes of 0x80 and above stay.
    void ToUpper();
    void ToLower();
    // Upper-cases the first character and every character that follows a space.
    void FirstToUpperInAllWords();

    CString operator+(const CString& other) const;
    CString& operator+=(const CString& other);

    friend bool operator==(const CString& a, const CString& b) { return a.m_String == b.m_String; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_String != b.m_String; }
    // Bytes compare as unsigned values; a proper prefix orders first.
    friend bool operator<(const CString& a, const CString& b) { return a.m_String < b.m_String; }

private:
    std::string m_String;
};

CString operator+(const char* text, const CString& string);
// Writes the characters up to the first zero byte.
std::ostream& operator<<(std::ostream& stream, const CString& string);

// The empty string, for parameters and results that need one.
inline const CString EmptyString;

template <>
struct std::hash<CString>
{
    std::size_t operator()(const CString& string) const noexcept { return string.GetHashValue(); }
};
