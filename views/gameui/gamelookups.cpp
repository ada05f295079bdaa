// The views' look-ups in the running game.
#include "views/gameui/gamelookups.h"

#include "game/world/gamestate.h"

namespace gamelookups
{
CCountry* CountryOf(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The tag's ID is checked against the size of the country list before GetCountry, so an
    // invalid or out-of-range tag gives null.
    if (pGame == nullptr || !tag.IsValid() || tag.GetID() < 0 ||
        static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

CCountry* PlayerCountry()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The player's tag goes through CountryOf and so gets the same checks.
    return pGame != nullptr ? CountryOf(pGame->GetPlayer()) : nullptr;
}

CProvince* ProvinceOf(int32_t id)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // With 100 provinces, ids 0 to 99 are looked up, while -1 and 100 give null.
    if (pGame == nullptr || id < 0 || static_cast<size_t>(id) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(id);
}

CFixedPoint CountryDefine(CDefines::CountryDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    // Without the defines, a default-built CFixedPoint is returned.
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}
} // namespace gamelookups
