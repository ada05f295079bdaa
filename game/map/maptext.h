// The map's text files (definition, terrain, trees, continents, climate, positions) read into a tree of statements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text.h"

// One statement: "key", "key = value" or "key = { ... }". Inside a block a
// bare word (a list entry) is a statement with a key only.
struct SMapStatement
{
    std::string m_Key;
    std::string m_Value;
    bool m_bBlock = false;
    std::vector<SMapStatement> m_Children;
    int32_t m_nLine = 0;

    // The value as a number; false (and the target unchanged) when it is none.
    bool GetInt(int32_t& nValue) const;
    bool GetFloat(float& fValue) const;
    // "yes" or "no".
    bool GetBool(bool& bValue) const;
    // The statement with the key in the block, or null.
    SMapStatement const* Find(char const* pKey) const;
};

// Leading number of the text as the C library's atoi reads it: optional
// sign, digits, 0 when none; values past the 32-bit range clamp to it.
int32_t MapTextToInt(std::string const& Text);
bool MapTextIsInt(std::string const& Text, int32_t& nValue);
bool MapTextIsFloat(std::string const& Text, float& fValue);

class CMapText
{
public:
    // The deepest block nesting read; deeper input is an error.
    static constexpr int32_t MAX_DEPTH = 32;

    // False with a reason for input that is no statement list.
    bool Parse(std::string const& Bytes);
    // Reads the file (through the data folder's path rules) and parses it.
    bool ReadFile(CString const& Path);

    std::vector<SMapStatement> const& GetStatements() const { return m_Statements; }
    CString const& GetError() const { return m_Error; }

private:
    std::vector<SMapStatement> m_Statements;
    CString m_Error;
};

// The whole file, or false when it cannot be opened or read.
bool ReadMapFileBytes(CString const& Path, std::string& Bytes);
