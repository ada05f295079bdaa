// Fog of war: which provinces the local player sees today, kept in each discovered province's fog flag.
#include "views/ingame/fogofwar.h"

#include <cstddef>
#include <cstdint>

#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// The table's bit of a province id; ids from outside the game's provinces clear nothing.
void RevealProvince(std::vector<bool>& Fogged, int32_t nID)
{
    if (nID >= 0 && static_cast<size_t>(nID) < Fogged.size())
    {
        Fogged[static_cast<size_t>(nID)] = false;
    }
}

// The province and every neighbour of its map template, in adjacency order.
void RevealWithNeighbours(std::vector<bool>& Fogged, CProvince const& Province)
{
    RevealProvince(Fogged, Province.GetID());
    CProvinceTemplate const* const pTemplate = Province.GetTemplate();
    if (pTemplate == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
    {
        RevealProvince(Fogged, pTemplate->GetNeighbour(i));
    }
}

// The country's view of the player, read without making one where none is kept yet: looking must not add
// relations to the game.
CDiplomacyStatus const* RelationToPlayer(CGameState const& Game, CCountryTag const& Country, CCountryTag const& Player)
{
    int32_t const nIndex = Country.GetID();
    if (nIndex <= 0 || nIndex >= Game.GetMaxNumberOfCountries())
    {
        return nullptr;
    }
    CCountry const* const pCountry = Game.GetCountries()[static_cast<size_t>(nIndex)];
    return pCountry != nullptr ? pCountry->FindRelation(Player) : nullptr;
}

// A country id of the player's; with no player (id 0) nothing is the player's, not even land without an owner.
bool IsPlayers(CCountryTag const& Tag, CCountryTag const& Player)
{
    return Player.GetID() > 0 && Tag.GetID() == Player.GetID();
}

bool FightsOnPlayersSide(CGameState const& Game, CCountryTag const& Country, CCountryTag const& Player)
{
    CDiplomacyStatus const* const pRelation = RelationToPlayer(Game, Country, Player);
    return pRelation != nullptr && pRelation->IsFightingWarTogether();
}

bool IsAlliedToPlayer(CGameState const& Game, CCountryTag const& Country, CCountryTag const& Player)
{
    CDiplomacyStatus const* const pRelation = RelationToPlayer(Game, Country, Player);
    return pRelation != nullptr && pRelation->HasAlliance();
}

// Land the player sees without seeing across its borders.
bool ShowsItselfToPlayer(CGameState const& Game, CProvince const& Province, CCountryTag const& Player)
{
    CCountryTag const& Owner = Province.GetOwner();
    if (FightsOnPlayersSide(Game, Owner, Player) || FightsOnPlayersSide(Game, Province.GetController(), Player))
    {
        return true;
    }
    CDiplomacyStatus const* const pOwners = RelationToPlayer(Game, Owner, Player);
    if (pOwners != nullptr && (pOwners->HasAlliance() || pOwners->HasUnion() || pOwners->IsLesserInVassal()))
    {
        return true;
    }
    return IsPlayers(Province.GetCurrentColoniser(), Player);
}
} // namespace

namespace fogofwar
{
std::vector<bool> ComputeFogged(CGameState const& Game, CCountryTag const& Player)
{
    int32_t const nProvinces = Game.GetMaxNumberOfProvinces();
    std::vector<bool> Fogged(static_cast<size_t>(nProvinces > 0 ? nProvinces : 0), true);
    for (CProvince const* pProvince : Game.GetProvinces())
    {
        if (pProvince == nullptr)
        {
            continue;
        }
        if (IsPlayers(pProvince->GetOwner(), Player) || IsPlayers(pProvince->GetController(), Player))
        {
            RevealWithNeighbours(Fogged, *pProvince);
        }
        else if (ShowsItselfToPlayer(Game, *pProvince, Player))
        {
            RevealProvince(Fogged, pProvince->GetID());
        }
    }
    for (CCountry const* pCountry : Game.GetCountries())
    {
        if (pCountry == nullptr)
        {
            continue;
        }
        CCountryTag const& Tag = pCountry->GetCountryTag();
        if (!IsPlayers(Tag, Player) && !IsAlliedToPlayer(Game, Tag, Player))
        {
            continue;
        }
        for (CUnit const* pUnit : pCountry->GetUnits())
        {
            if (pUnit != nullptr && pUnit->GetLocation() != nullptr)
            {
                RevealWithNeighbours(Fogged, *pUnit->GetLocation());
            }
        }
    }
    return Fogged;
}

void Determine(CGameState const& Game, CCountryTag const& Player)
{
    if (!CProvince::GetFogOfWarSwitch())
    {
        for (CProvince* pProvince : Game.GetProvinces())
        {
            if (pProvince != nullptr)
            {
                pProvince->FOW(false);
            }
        }
        return;
    }
    std::vector<bool> const Fogged = ComputeFogged(Game, Player);
    for (CProvince* pProvince : Game.GetProvinces())
    {
        if (pProvince == nullptr || !pProvince->IsDiscovered(Player))
        {
            continue;
        }
        int32_t const nID = pProvince->GetID();
        bool const bFogged = nID >= 0 && static_cast<size_t>(nID) < Fogged.size() && Fogged[static_cast<size_t>(nID)];
        if (bFogged != pProvince->HasFOW())
        {
            pProvince->FOW(bFogged);
        }
    }
}
} // namespace fogofwar
