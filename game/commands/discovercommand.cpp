// The command by which a country discovers a province.
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"

namespace
{
CProvince* UndiscoveredProvince(CCountryTag const& country, int32_t province)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Province 0 is no place of the map a country could find.
    if (pGame == nullptr || province <= 0 || eventworld::CountryOfGame(*pGame, country) == nullptr)
    {
        return nullptr;
    }
    CProvince* const pProvince = eventworld::ProvinceOfGame(*pGame, province);
    return pProvince != nullptr && !pProvince->IsDiscovered(country) ? pProvince : nullptr;
}
} // namespace

bool CDiscoverCommand::IsValid() const
{
    return UndiscoveredProvince(m_Country, m_nProvince) != nullptr;
}

void CDiscoverCommand::Execute()
{
    CProvince* const pProvince = UndiscoveredProvince(m_Country, m_nProvince);
    if (pProvince == nullptr)
    {
        return;
    }
    pProvince->Discover(m_Country, CCurrentGameState::Today(), true, false);
}
