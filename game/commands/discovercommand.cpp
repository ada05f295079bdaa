// The command by which a country discovers a province.
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// The province only when the country belongs to the current game, the province exists, and that
// country has not discovered it yet; null otherwise. IsValid and Execute share this test.
CProvince* UndiscoveredProvince(CCountryTag const& country, int32_t province)
{
    if (CountryOfCurrentGame(country) == nullptr)
    {
        return nullptr;
    }
    CProvince* const pProvince = ProvinceOfCurrentGame(province);
    return pProvince != nullptr && !pProvince->IsDiscovered(country) ? pProvince : nullptr;
}
} // namespace

bool CDiscoverCommand::IsValid() const
{
    return UndiscoveredProvince(m_Country, m_nProvince) != nullptr;
}

void CDiscoverCommand::Execute()
{
    // Execute runs the test again, so it changes nothing when the test fails, even if IsValid was
    // never called.
    CProvince* const pProvince = UndiscoveredProvince(m_Country, m_nProvince);
    if (pProvince == nullptr)
    {
        return;
    }
    pProvince->Discover(m_Country, CCurrentGameState::Today(), true, false);
}
