// CRomanNumeral: the regnal number of a ruler as a Roman numeral, built from a number and read back.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

class CRomanNumeral : public CString
{
public:
    CRomanNumeral() = default;
    // Empty for 0 and below. The symbols go up to L: 100 is written "LL".
    explicit CRomanNumeral(int32_t number);
    explicit CRomanNumeral(CString const& text);

    // The value of the leading I, V, X and L of the text; 0 when it starts
    // with anything else. Reading stops at the first other character.
    int32_t GetArabic() const;
};
