// What the province rules read of countries, in one place so that the formulas name no country internals.
#include "game/province/province_countryfacts.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/diplomacy/relation.h"

namespace
{
// Without a country, efficiencies stand at their least, a hundredth.
CFixedPoint const MINIMUM_EFFICIENCY = CFixedPoint(fixed().SetUnderlyingValue(10));
} // namespace

namespace provincecountry
{
CCountry* Find(CCountryTag const& tag)
{
    CCountryDataBase* const pDatabase = CCountryDataBase::GetInstance();
    if (!tag.IsValid() || pDatabase == nullptr || tag.GetID() >= pDatabase->GetCount())
    {
        return nullptr;
    }
    return pDatabase->GetCountry(tag);
}

CModifier const* GlobalModifier(CCountryTag const& tag)
{
    CCountry const* const pCountry = Find(tag);
    return pCountry != nullptr ? &pCountry->GetGlobalModifier() : nullptr;
}

CFixedPoint GlobalValue(CCountryTag const& tag, ModifierType kind)
{
    CModifier const* const pModifier = GlobalModifier(tag);
    return pModifier != nullptr ? pModifier->GetValue(kind) : CFixedPoint();
}

CFixedPoint ProductionEfficiency(CCountryTag const& tag)
{
    CCountry const* const pCountry = Find(tag);
    return pCountry != nullptr ? pCountry->GetProductionEfficiency() : MINIMUM_EFFICIENCY;
}

CFixedPoint TradeEfficiency(CCountryTag const& tag)
{
    CCountry const* const pCountry = Find(tag);
    return pCountry != nullptr ? pCountry->GetTradeEfficiency() : MINIMUM_EFFICIENCY;
}

bool HasAlliance(CCountryTag const& from, CCountryTag const& to)
{
    CCountry const* const pFrom = Find(from);
    if (pFrom == nullptr || Find(to) == nullptr)
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pFrom->GetRelation(to);
    return pStatus != nullptr && pStatus->HasAlliance();
}

bool HasMilitaryAccess(CCountryTag const& from, CCountryTag const& to)
{
    CCountry const* const pFrom = Find(from);
    if (pFrom == nullptr || Find(to) == nullptr)
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pFrom->GetRelation(to);
    return pStatus != nullptr && pStatus->HasMilitaryAccess();
}

bool IsEnemy(CCountryTag const& country, CCountryTag const& other)
{
    if (country.GetID() == other.GetID() && country.IsValid())
    {
        return false;
    }
    if (CCountry const* const pCountry = Find(country))
    {
        return pCountry->IsEnemy(other);
    }
    // Without a country object only the outlaw tags are enemies.
    return !country.IsReal() || !other.IsReal();
}

CProvince* RealProvince(int32_t id)
{
    return id > 0 ? Province(id) : nullptr;
}

CProvince* Province(int32_t id)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || id < 0 || static_cast<size_t>(id) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(id);
}
} // namespace provincecountry
