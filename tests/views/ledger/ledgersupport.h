// What the ledger's page tests share: texts of cells as strings, the money text of an amount, colours compared.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/text.h"

namespace ledgersupport
{
inline std::string Str(CString const& text)
{
    return std::string(text.GetCharPtr());
}

inline std::vector<std::string> Strs(std::vector<CString> const& texts)
{
    std::vector<std::string> out;
    for (CString const& text : texts)
    {
        out.push_back(Str(text));
    }
    return out;
}

// The currency sign and the amount with one decimal.
inline std::string Money(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "\xA4%.1f", static_cast<double>(value));
    return text;
}

inline bool SameColour(CColor const& a, CColor const& b)
{
    return a.GetRed() == b.GetRed() && a.GetGreen() == b.GetGreen() && a.GetBlue() == b.GetBlue() &&
           a.GetAlpha() == b.GetAlpha();
}
} // namespace ledgersupport
