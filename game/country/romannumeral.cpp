// Roman numerals for regnal numbers.
#include "game/country/romannumeral.h"

namespace
{
// Only the four symbols the constructor writes have a value. Any other character gives 0, which
// stops GetArabic.
int32_t SymbolValue(char symbol)
{
    switch (symbol)
    {
    case 'I':
        return 1;
    case 'V':
        return 5;
    case 'X':
        return 10;
    case 'L':
        return 50;
    default:
        return 0;
    }
}
} // namespace

CRomanNumeral::CRomanNumeral(int32_t number)
{
    CString& text = *this;
    // Takes the largest symbol first. 9 and 4 end the loop at once because nothing is left after
    // them: 44 gives "XL", then "IV", making "XLIV"; 90 gives "L", then "XL", making "LXL".
    while (number > 0)
    {
        if (number >= 50)
        {
            text += CString("L");
            number -= 50;
        }
        else if (number >= 40)
        {
            text += CString("XL");
            number -= 40;
        }
        else if (number >= 10)
        {
            text += CString("X");
            number -= 10;
        }
        else if (number == 9)
        {
            text += CString("IX");
            break;
        }
        else if (number >= 5)
        {
            text += CString("V");
            number -= 5;
        }
        else if (number == 4)
        {
            text += CString("IV");
            break;
        }
        else
        {
            text += CString("I");
            number -= 1;
        }
    }
}

CRomanNumeral::CRomanNumeral(CString const& text)
    : CString(text)
{
}

int32_t CRomanNumeral::GetArabic() const
{
    char const* const pText = GetCharPtr();
    if (SymbolValue(pText[0]) == 0)
    {
        return 0;
    }
    int32_t result = 0;
    int32_t previous = 0;
    for (char const* pSymbol = pText; *pSymbol != '\0'; ++pSymbol)
    {
        int32_t const value = SymbolValue(*pSymbol);
        if (value == 0)
        {
            break;
        }
        // A smaller symbol before a larger one subtracts. It was already added once, so it is
        // taken off twice. "XLIV": 10, then 50 − 20 brings it to 40, then 1 brings it to 41, then
        // 5 − 2 brings it to 44.
        if (previous != 0 && previous < value)
        {
            result += value - 2 * previous;
        }
        else
        {
            result += value;
        }
        previous = value;
    }
    return result;
}
