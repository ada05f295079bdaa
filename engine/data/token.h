// Tokens: one word of a data file, save or command (a type number and its text), and the keyword table's access.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"

// Token types below the keywords. Every other type is a keyword id: 11 for "id",
// 21 to 1030 for the fixed keywords, 1031 and up for names added while data
// files are read. 7 and 10 are unused.
enum ETokenType : int32_t
{
    TOKEN_NONE = 0,
    TOKEN_EQUALS = 1,
    TOKEN_QUOTE = 2,
    TOKEN_OPEN_BRACE = 3,
    TOKEN_CLOSE_BRACE = 4,
    TOKEN_OPEN_PARENTHESIS = 5,
    TOKEN_CLOSE_PARENTHESIS = 6,
    TOKEN_COMMA = 8,
    TOKEN_COMMENT = 9,
    TOKEN_ID = 11,
    TOKEN_NUMBER = 12,
    TOKEN_FLOAT = 13,
    TOKEN_BOOLEAN = 14,
    TOKEN_STRING = 15,
    TOKEN_LINE_END = 16,
    TOKEN_INDENT = 17,
    TOKEN_BLANK = 18,
    TOKEN_END_OF_INPUT = 19,
    TOKEN_UNSIGNED = 20,
    TOKEN_FIRST_KEYWORD = 21,
    TOKEN_LAST_KEYWORD = 1030,
    TOKEN_FIRST_DYNAMIC = 1031,
};

// A small value: copying it copies a fixed block and it owns no memory, so
// the lexer and the reader pass tokens by value on every statement.
class CToken
{
public:
    // Bytes of the text field, terminator included.
    static constexpr int32_t TEXT_SIZE = 256;
    // The most characters a token can hold (the lexers may fill this many).
    static constexpr int32_t MAX_TEXT_LENGTH = TEXT_SIZE - 1;
    // Texts made from strings are cut to this many characters.
    static constexpr int32_t MAX_CUT_LENGTH = TEXT_SIZE - 2;

    // Type 0 with an empty text.
    CToken() = default;
    // The given type and the text cut to MAX_CUT_LENGTH; null gives an empty
    // text. Usable in constant initialisation (the keyword table).
    constexpr CToken(int32_t nType, char const* Text)
        : m_nType(nType)
    {
        for (int32_t i = 0; Text != nullptr && i < MAX_CUT_LENGTH && Text[i] != '\0'; ++i)
        {
            m_Text[i] = Text[i];
        }
    }
    CToken(int32_t nType, CString const& Text);
    // Number, "%d".
    explicit CToken(int nValue);
    // Unsigned integer, "%u".
    explicit CToken(unsigned int nValue);
    // Floating-point number, "%f" (six decimals: the text form's layout).
    explicit CToken(float fValue);
    // Boolean, "yes" or "no".
    explicit CToken(bool bValue);
    // String, the text cut.
    explicit CToken(CString const& Text);
    explicit CToken(char* Text);
    explicit CToken(char const* Text);
    // Floating-point number, the value in thousandths as "%d.%03d".
    explicit CToken(CFixedPoint const& Value);

    // Floating-point number with nine significant digits ("%.9g"), which read
    // back as exactly the same float: the binary form carries floats bit for
    // bit, and its tokens must not lose what the four bytes held.
    static CToken ExactFloat(float fValue);

    // Sets the type and the text cut, as the constructor does.
    void Init(int32_t nType, CString const& Text);

    int32_t GetType() const { return m_nType; }
    bool Match(int32_t nType) const { return m_nType == nType; }
    CString GetString() const;
    // The zero-terminated text, valid while the token lives.
    char const* GetText() const { return m_Text; }
    // The text read as atoi reads it (0 when it starts with no number).
    int GetInt() const;
    // The text read by strtod, as a float.
    float GetFloat() const;

    // Conversions of the text. True on success; a text that is empty or only
    // whitespace counts as success and leaves the target unchanged, except
    // for the 16- and 8-bit targets, which become 0.
    bool ReadValue(float& Value) const;
    // "%i": decimal, octal after a leading 0, hexadecimal after 0x.
    bool ReadValue(int& Value) const;
    // As the int form: the values are 32 bits wide wherever they are stored
    // or sent, so the long is the int read, widened.
    bool ReadValue(long& Value) const;
    bool ReadValue(unsigned int& Value) const;
    // The low 16 or 8 bits of "%u"; a failure sets the target to 0.
    bool ReadValue(unsigned short& Value) const;
    bool ReadValue(unsigned char& Value) const;
    // "yes" or "no" in any case.
    bool ReadValue(bool& Value) const;
    bool ReadValue(CString& Value) const;
    // A decimal number with at most three decimals counted: the whole part is
    // decimal whatever its leading zeros. Text after the number fails, except
    // further points with digits (a date such as 1453.5.30, read as 1453.005).
    bool ReadValue(CFixedPoint& Value) const;

    // For the lexers, which build a token character by character.
    void SetType(int32_t nType) { m_nType = nType; }
    // Stores at most MAX_TEXT_LENGTH characters of the buffer.
    void SetText(char const* Text, int32_t nLength);
    // Appends one character; false (and nothing changed) when the token is full.
    bool AppendCharacter(char c);

private:
    void SetCutText(char const* Text, int32_t nLength);

    int32_t m_nType = TOKEN_NONE;
    char m_Text[TEXT_SIZE] = {};
};

// The keyword table: 1011 entries, entry 0 is (11, "id") and entry i is
// (i + 20, its keyword). Defined with the game's sources.
int GetNoOfTokenTypes();
// The entry at the index; there is no bounds check, callers loop from 0 to
// GetNoOfTokenTypes() - 1.
CToken const* GetTokenType(int nIndex);
