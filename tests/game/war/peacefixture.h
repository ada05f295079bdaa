// Helpers of the peace tests: the letters of countries, the game's texts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/countrytag.h"

namespace peacetest
{
// The tags' letters in their order.
inline std::vector<std::string> Letters(CList<CCountryTag> const& tags)
{
    std::vector<std::string> letters;
    for (CCountryTag const& tag : tags)
    {
        letters.emplace_back(tag.GetTag());
    }
    return letters;
}

// The text of the key in the game's language.
inline CString Text(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}
} // namespace peacetest
