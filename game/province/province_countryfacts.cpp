// What the province rules read of countries, in one place so that the formulas name no country internals.
#include "game/province/province_countryfacts.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#if __has_include("game/diplomacy/relation.h")
#include "game/diplomacy/relation.h"
#define RZ5_PROVINCE_RELATIONS 1
#endif

namespace
{
// Without a country, efficiencies stand at their least, a hundredth.
CFixedPoint const MINIMUM_EFFICIENCY = CFixedPoint(fixed().SetUnderlyingValue(10));

#ifndef RZ5_PROVINCE_RELATIONS
bool Lists(CCountryList const& list, CCountryTag const& tag)
{
    for (CCountryTag const& entry : list)
    {
        if (entry.GetID() == tag.GetID())
        {
            return true;
        }
    }
    return false;
}
#endif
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
#ifdef RZ5_PROVINCE_RELATIONS
    CDiplomacyStatus const* const pStatus = pFrom->GetRelation(to);
    return pStatus != nullptr && pStatus->HasAlliance();
#else
    return Lists(pFrom->GetAllies(), to);
#endif
}

bool HasMilitaryAccess(CCountryTag const& from, CCountryTag const& to)
{
#ifdef RZ5_PROVINCE_RELATIONS
    CCountry const* const pFrom = Find(from);
    if (pFrom == nullptr || Find(to) == nullptr)
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pFrom->GetRelation(to);
    return pStatus != nullptr && pStatus->HasMilitaryAccess();
#else
    // Access is granted only through relation records, which this build's countries do not keep.
    static_cast<void>(from);
    static_cast<void>(to);
    return false;
#endif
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
