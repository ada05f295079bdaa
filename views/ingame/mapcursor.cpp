// The mouse cursor over the map: the frame's choice and the move cursor's rules for selected armies and fleets.
#include "views/ingame/mapcursor.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace mapcursor
{
namespace
{
// Values of SSelectionState::nFirstKind that count as an army or a fleet for the move cursor.
constexpr int32_t KIND_ARMY = 0;
constexpr int32_t KIND_FLEET = 1;

// A land province accepts a fleet only if it has a port that is the player's own or that the fleet
// can reach; a foreign port out of reach gives NO_MOVE. Any other target is treated as sea: an
// enemy fleet there means ATTACK_MOVE, otherwise discovered water means FRIENDLY_MOVE and
// undiscovered water EXPLORATION.
int32_t FleetOnProvince(SMoveFacts const& Facts)
{
    if (Facts.eTarget == ETarget::LAND_PROVINCE)
    {
        return Facts.bHasPort && (Facts.bOwnedByPlayer || Facts.bFleetCanMoveTo) ? FRIENDLY_MOVE : NO_MOVE;
    }
    if (Facts.bEnemyFleetThere)
    {
        return ATTACK_MOVE;
    }
    return Facts.bDiscovered ? FRIENDLY_MOVE : EXPLORATION;
}

// The checks run in order. An army at sea only sees EMBARK, over a port the player may enter. Then
// own land means FRIENDLY_MOVE and enemy land ATTACK_MOVE. Sea means EMBARK only where a fleet can
// load it. Friendly land means FRIENDLY_MOVE. Anything left gives NO_MOVE when discovered and
// EXPLORATION when not.
int32_t ArmyOnProvince(SMoveFacts const& Facts)
{
    bool const bLand = Facts.eTarget == ETarget::LAND_PROVINCE;
    if (Facts.bArmyAtSea)
    {
        return Facts.bHasPort && Facts.bPlayerHasAccess ? EMBARK : NO_MOVE;
    }
    if (Facts.bOwnedByPlayer)
    {
        return FRIENDLY_MOVE;
    }
    if (Facts.bOwnedByEnemy)
    {
        return ATTACK_MOVE;
    }
    if (!bLand)
    {
        return Facts.bLoadingFleetThere ? EMBARK : NO_MOVE;
    }
    if (Facts.bFriendlyOwner)
    {
        return FRIENDLY_MOVE;
    }
    return Facts.bDiscovered ? NO_MOVE : EXPLORATION;
}

// Invalid tags and ID 0 give no country, as does a missing country database.
CCountry const* CountryOf(CCountryTag const& Tag)
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    return pCountries != nullptr && Tag.IsValid() && Tag.GetID() != 0 ? pCountries->GetCountry(Tag) : nullptr;
}

bool IsLandProvince(CProvince const* pProvince)
{
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}

// The relations that let the player's armies walk in as friends; the relation is only read where it exists, so
// asking never makes one.
bool IsFriendlyOwner(CCountry const& Player, CCountryTag const& Owner)
{
    CDiplomacyStatus const* const pStatus = Owner.IsValid() ? Player.FindRelation(Owner) : nullptr;
    if (pStatus == nullptr)
    {
        return false;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    bool const bTruce = pGame != nullptr && pStatus->HasTruce(pGame->GetDate());
    return pStatus->HasAlliance() || pStatus->HasMilitaryAccess() || bTruce || pStatus->HasUnion();
}

void ReadProvince(SMoveFacts& Facts, CUnit const& Selected, CProvince const& Target, CCountryTag const& Player,
                  CCountry const* pPlayer)
{
    CProvinceTemplate const* const pTemplate = Target.GetTemplate();
    bool const bLand = pTemplate != nullptr && pTemplate->IsLand();
    CCountryTag const& Owner = Target.GetOwner();
    Facts.eTarget = bLand ? ETarget::LAND_PROVINCE : ETarget::SEA_PROVINCE;
    Facts.bDiscovered = Target.IsDiscovered(Player);
    Facts.bHasPort = pTemplate != nullptr && pTemplate->HasPort();
    Facts.bOwnedByPlayer = Owner.IsValid() && Owner == Player;
    // An enemy owner must be a valid tag other than the player. bFriendlyOwner leaves the tag
    // check to IsFriendlyOwner, which checks it itself.
    Facts.bOwnedByEnemy = pPlayer != nullptr && Owner.IsValid() && !(Owner == Player) && pPlayer->IsEnemy(Owner);
    Facts.bFriendlyOwner = pPlayer != nullptr && !(Owner == Player) && IsFriendlyOwner(*pPlayer, Owner);
    Facts.bFleetCanMoveTo = Selected.IsNavy() && Selected.CanMoveTo(&Target);
    // An army counts as at sea when it has a location that is not a land province.
    Facts.bArmyAtSea = Selected.IsArmy() && Selected.GetLocation() != nullptr && !IsLandProvince(Selected.GetLocation());
    Facts.bPlayerHasAccess = pPlayer != nullptr && pPlayer->HaveAccess(&Target);
    // The loop only ever sets the two fleet flags to true, never back to false, so one matching
    // fleet among several is enough.
    for (CUnit* pUnit : const_cast<CProvince&>(Target).GetUnits())
    {
        if (pUnit == nullptr || !pUnit->IsNavy())
        {
            continue;
        }
        if (pPlayer != nullptr && !(pUnit->GetCountry() == Player) && pPlayer->IsEnemy(pUnit->GetCountry()))
        {
            Facts.bEnemyFleetThere = true;
        }
        // The static_cast relies on the IsNavy test above having skipped all other units.
        if (pUnit->GetCountry() == Player && Selected.IsArmy() && static_cast<CNavy const*>(pUnit)->CanLoad(&Selected))
        {
            Facts.bLoadingFleetThere = true;
        }
    }
}
} // namespace

int32_t MoveCursor(SMoveFacts const& Facts)
{
    // A GUI element under the mouse overrides every map target.
    if (Facts.bGuiUnderMouse)
    {
        return SELECTED;
    }
    switch (Facts.eTarget)
    {
    case ETarget::NOTHING:
    case ETarget::PLAYERS_UNIT:
    case ETarget::OTHER_SELECTABLE: return SELECTED;
    // Attacking a unit needs an enemy of the same kind, army on army or fleet on fleet. Anything
    // else gives NO_MOVE.
    case ETarget::OTHER_UNIT: return Facts.bEnemyUnit && Facts.bSameKind ? ATTACK_MOVE : NO_MOVE;
    case ETarget::LAND_PROVINCE:
    case ETarget::SEA_PROVINCE: return Facts.bFleetSelected ? FleetOnProvince(Facts) : ArmyOnProvince(Facts);
    }
    // Reached only for values outside the listed enumerators.
    return SELECTED;
}

bool WantsMoveCursor(SSelectionState const& State)
{
    // A drag box suppresses the move cursor, whether it is really dragging or only active. At
    // least one unit must be selected, and the first one must be an army or a fleet.
    return !State.bTrulyDragBoxing && !State.bDragBoxActive && State.nSelected > 0 &&
           (State.nFirstKind == KIND_ARMY || State.nFirstKind == KIND_FLEET);
}

int32_t FrameCursor(SSelectionState const& State, SMoveFacts const& Facts)
{
    // Real drag-boxing shows DRAG_SELECT before any other rule is checked.
    if (State.bTrulyDragBoxing)
    {
        return DRAG_SELECT;
    }
    return WantsMoveCursor(State) ? MoveCursor(Facts) : NORMAL;
}

SMoveFacts MoveFactsFromGame(CUnit const& FirstSelected, CUnit const* pTargetUnit, CProvince const* pTargetProvince,
                             CCountryTag const& Player, bool bGuiUnderMouse)
{
    SMoveFacts Facts;
    Facts.bGuiUnderMouse = bGuiUnderMouse;
    Facts.bFleetSelected = FirstSelected.IsNavy();
    CCountry const* const pPlayer = CountryOf(Player);
    // A target unit takes precedence, and no province facts are read then. With neither target,
    // eTarget keeps its default-constructed value.
    if (pTargetUnit != nullptr)
    {
        bool const bPlayers = pTargetUnit->GetCountry() == Player;
        Facts.eTarget = bPlayers ? ETarget::PLAYERS_UNIT : ETarget::OTHER_UNIT;
        Facts.bEnemyUnit = !bPlayers && pPlayer != nullptr && pPlayer->IsEnemy(pTargetUnit->GetCountry());
        Facts.bSameKind = pTargetUnit->IsNavy() == FirstSelected.IsNavy();
        return Facts;
    }
    if (pTargetProvince != nullptr)
    {
        ReadProvince(Facts, FirstSelected, *pTargetProvince, Player, pPlayer);
    }
    return Facts;
}
} // namespace mapcursor
