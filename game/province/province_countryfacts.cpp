// What the province rules read of countries, in one place so that the formulas name no country internals.
#include "game/province/province_countryfacts.h"

#include "game/country/country.h"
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
// A tag with no country in the current game yields null, which GlobalValue turns into 0.
CModifier const* GlobalModifier(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? &pCountry->GetGlobalModifier() : nullptr;
}

CFixedPoint GlobalValue(CCountryTag const& tag, ModifierType kind)
{
    CModifier const* const pModifier = GlobalModifier(tag);
    return pModifier != nullptr ? pModifier->GetValue(kind) : CFixedPoint();
}

// Production and trade efficiency fall back to the least value when the tag names no country in
// the current game.
CFixedPoint ProductionEfficiency(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->GetProductionEfficiency() : MINIMUM_EFFICIENCY;
}

CFixedPoint TradeEfficiency(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->GetTradeEfficiency() : MINIMUM_EFFICIENCY;
}

// Both tags must name countries, and only the first country's relation record towards the second
// is consulted.
bool HasAlliance(CCountryTag const& from, CCountryTag const& to)
{
    CCountry const* const pFrom = CountryOfCurrentGame(from);
    if (pFrom == nullptr || CountryOfCurrentGame(to) == nullptr)
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pFrom->GetRelation(to);
    return pStatus != nullptr && pStatus->HasAlliance();
}

bool HasMilitaryAccess(CCountryTag const& from, CCountryTag const& to)
{
    CCountry const* const pFrom = CountryOfCurrentGame(from);
    if (pFrom == nullptr || CountryOfCurrentGame(to) == nullptr)
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pFrom->GetRelation(to);
    return pStatus != nullptr && pStatus->HasMilitaryAccess();
}

bool IsEnemy(CCountryTag const& country, CCountryTag const& other)
{
    // The same valid tag is never its own enemy; an invalid tag passes this test and falls through
    // to the checks below.
    if (country.GetID() == other.GetID() && country.IsValid())
    {
        return false;
    }
    // With a country object, that country's own IsEnemy view of the other decides. Without one,
    // two real tags give false, and an outlaw tag on either side gives true.
    if (CCountry const* const pCountry = CountryOfCurrentGame(country))
    {
        return pCountry->IsEnemy(other);
    }
    // Without a country object only the outlaw tags are enemies.
    return !country.IsReal() || !other.IsReal();
}
} // namespace provincecountry
