// Helpers of the peace tests: the letters of countries, the game's texts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/world/gamestate.h"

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

// The loser may be annexed by a victor that holds its capital: it holds no
// province any more (those it occupied go back to their owners) and follows
// a faith whose countries may be annexed.
inline void LeaveAnnexable(CCurrentGameState& game, CCountryTag const& loser)
{
    CCountry& country = *game.GetCountry(loser);
    for (int32_t id : CList<int32_t>(country.GetControlledProvinces()))
    {
        CProvince& province = *game.GetProvince(id);
        province.SetController(province.GetOwner());
    }
    country.SetReligion(CReligionDataBase::GetInstance()->GetReligion(CString("rootsong")), false);
}

// The text of the key in the game's language.
inline CString Text(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}
} // namespace peacetest
