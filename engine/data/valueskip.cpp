// Passing over a statement's value by counting its braces.
#include "engine/data/valueskip.h"

#include <cstdint>

#include "engine/data/parser.h"
#include "engine/data/token.h"

void SkipValue(CReader& reader)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        return;
    }
    int64_t depth = 1;
    while (depth > 0 && reader.ReadToken() != 0)
    {
        CToken const& token = reader.GetLast();
        if (token.Match(TOKEN_OPEN_BRACE))
        {
            ++depth;
        }
        else if (token.Match(TOKEN_CLOSE_BRACE))
        {
            --depth;
        }
    }
}
