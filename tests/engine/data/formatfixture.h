// Helpers of the token-format tests, shared with the other test folders: readers and writers in memory, a log recorder.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>

#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace formatfixture
{
using support::BytesOf;
using support::CInput;
using support::CLogRecorder;
using support::CMemoryReader;
using support::COutput;
using support::SLoggedLine;
using support::TextOf;

// The bytes of the values, one a value.
inline std::string Bytes(std::initializer_list<int> Values)
{
    std::string Result;
    for (int const nValue : Values)
    {
        Result.push_back(static_cast<char>(nValue));
    }
    return Result;
}

// A token as the lexer hands it out: its type and its text.
struct SToken
{
    int m_nType;
    std::string m_Text;

    bool operator==(SToken const& Other) const = default;
};

inline void PrintTo(SToken const& Token, std::ostream* pStream)
{
    *pStream << "(" << Token.m_nType << ", \"" << Token.m_Text << "\")";
}
} // namespace formatfixture
