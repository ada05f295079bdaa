// Case-insensitive comparison of C strings.
#include "port/platform/stringcompare.h"

#include <cctype>

int stricmp(char const* a, char const* b)
{
    char const* left = a ? a : "";
    char const* right = b ? b : "";
    for (;; ++left, ++right)
    {
        // tolower is only defined for unsigned char values (and EOF).
        int const l = std::tolower(static_cast<unsigned char>(*left));
        int const r = std::tolower(static_cast<unsigned char>(*right));
        if (l != r)
        {
            return l < r ? -1 : 1;
        }
        if (l == 0)
        {
            return 0;
        }
    }
}
