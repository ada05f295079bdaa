// The ledger's table cells and column rectangles.
#include "views/ledger/ledgercells.h"

#include <cerrno>
#include <cstdlib>

#include "game/country/country.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"

namespace ledgercells
{
// Each range gives one header and one cell rectangle. For ranges {{0,150},{150,300}}, the headers
// are (0,0,150,30) and (150,0,300,30). The cells are (0,30,150,60) for the first column and
// (150,60,300,90) for the second.
SColumns Columns(std::vector<std::pair<int, int>> const& ranges)
{
    SColumns columns;
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        int const top = i == 0 ? ROW_HEIGHT : 2 * ROW_HEIGHT;
        columns.m_Headers.emplace_back(ranges[i].first, 0, ranges[i].second, ROW_HEIGHT);
        columns.m_Items.emplace_back(ranges[i].first, top, ranges[i].second, top + ROW_HEIGHT);
    }
    return columns;
}

std::vector<CString> Headers(std::vector<char const*> const& keys)
{
    std::vector<CString> texts;
    for (char const* pKey : keys)
    {
        texts.push_back(KeyString(pKey));
    }
    return texts;
}

CCountry const* Player()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The player's ID is used as an index into the countries list, so CountryAt's range check also
    // covers a player ID outside that list; without a game state the result is null.
    return pGame != nullptr ? CountryAt(pGame->GetPlayer().GetID()) : nullptr;
}

CProvince* ProvinceOf(int32_t id)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Negative IDs and IDs at or past the end of the provinces list give null rather than reaching
    // GetProvince.
    return pGame != nullptr && id >= 0 && id < static_cast<int32_t>(pGame->GetProvinces().size())
               ? pGame->GetProvince(id)
               : nullptr;
}

CCountry const* CountryAt(int32_t index)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr && index >= 0 && index < static_cast<int32_t>(pGame->GetCountries().size())
               ? pGame->GetCountries()[static_cast<size_t>(index)]
               : nullptr;
}

CString IdText(uint32_t id)
{
    return CString(static_cast<unsigned int>(id));
}

int64_t IdOf(CString const& text)
{
    char const* const pText = text.GetCharPtr();
    // Only a leading digit is let through, so texts such as "-1" or " 5", which strtoull would
    // otherwise accept, give -1.
    if (pText == nullptr || *pText < '0' || *pText > '9')
    {
        return -1;
    }
    char* pEnd = nullptr;
    // errno is cleared so that only a range error from this call is seen.
    errno = 0;
    unsigned long long const value = std::strtoull(pText, &pEnd, 10);
    // Trailing characters ("12a"), overflow and values above 32 bits all give -1; "4294967295"
    // still parses.
    if (errno != 0 || pEnd == nullptr || *pEnd != '\0' || value > 0xFFFFFFFFull)
    {
        return -1;
    }
    return static_cast<int64_t>(value);
}
} // namespace ledgercells
