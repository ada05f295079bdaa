// The mouse cursor over the map: which of the loaded cursors the frame shows for the selection and what lies under the mouse.
#pragma once

#include <cstdint>

#include "game/country/countrytag.h"

class CProvince;
class CUnit;

namespace mapcursor
{
// Cursor numbers: the order in which the program loads the cursor files.
enum ECursor : int32_t
{
    NORMAL = 0,
    BUSY = 1,
    CANT_MOVE = 2,
    DRAG_SELECT = 3,
    SELECTED = 4,
    NO_MOVE = 5,
    FRIENDLY_MOVE = 6,
    ATTACK_MOVE = 7,
    EMBARK = 8,
    EXPLORATION = 9,
};

// What a move would go to: the unit or province the map shows under the mouse.
enum class ETarget : int32_t
{
    NOTHING = 0,
    PLAYERS_UNIT = 1,
    OTHER_UNIT = 2,
    // A port, centre of trade or construction.
    OTHER_SELECTABLE = 3,
    LAND_PROVINCE = 4,
    SEA_PROVINCE = 5,
};

// The answers of the game that the move cursor depends on. Only those that
// belong to the target's kind are read.
struct SMoveFacts
{
    bool bGuiUnderMouse = false;
    ETarget eTarget = ETarget::NOTHING;
    // A fleet is selected first; otherwise an army.
    bool bFleetSelected = false;
    // Another country's unit: its country is the player's enemy, and it is of the selected kind.
    bool bEnemyUnit = false;
    bool bSameKind = false;
    // A province target.
    bool bDiscovered = false;
    bool bHasPort = false;
    bool bOwnedByPlayer = false;
    bool bOwnedByEnemy = false;
    // The owner is allied with the player, or grants access, or has a truce or a union with the player.
    bool bFriendlyOwner = false;
    // The first selected fleet may go there.
    bool bFleetCanMoveTo = false;
    // A sea zone holding a fleet of an enemy of the player.
    bool bEnemyFleetThere = false;
    // A sea zone holding a fleet of the player that can take the first selected army aboard.
    bool bLoadingFleetThere = false;
    // The first selected army is aboard a fleet at sea.
    bool bArmyAtSea = false;
    // The player's country has access to the province.
    bool bPlayerHasAccess = false;
};

// The cursor of a selected army or fleet: the first rule that fits, in the order of the table they come from.
int32_t MoveCursor(SMoveFacts const& Facts);

// The selection as the cursor sees it.
struct SSelectionState
{
    bool bTrulyDragBoxing = false;
    bool bDragBoxActive = false;
    int32_t nSelected = 0;
    // The kind of the first selected object (0 army, 1 fleet, 2 province, 3 port, 4 centre of trade, 5 construction).
    int32_t nFirstKind = -1;
};

// Whether the frame's cursor is the move cursor of MoveCursor.
bool WantsMoveCursor(SSelectionState const& State);
// The frame's cursor: the drag cursor while a box is dragged, the normal one without a selection, with the drag box
// pending or for provinces and the other selectables, the move cursor of the facts for armies and fleets.
int32_t FrameCursor(SSelectionState const& State, SMoveFacts const& Facts);

// The facts from the game for the first selected unit and the target (a unit, else a province, else nothing). Reads
// the game and never changes it.
SMoveFacts MoveFactsFromGame(CUnit const& FirstSelected, CUnit const* pTargetUnit, CProvince const* pTargetProvince,
                             CCountryTag const& Player, bool bGuiUnderMouse);
} // namespace mapcursor
