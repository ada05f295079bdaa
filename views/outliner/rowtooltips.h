// The tooltip texts of the outliner's rows: one function per kind of row, given what the row holds and the name of
// the hovered widget. Each reads the game anew and changes nothing; a subject that is gone gives an empty tooltip.
#pragma once

#include "engine/core/text.h"
#include "engine/gui/tooltip.h"

class CCountry;
class CProvince;
class CUnit;

namespace rowtooltips
{
// The widget names that change what a row explains.
inline constexpr char SIEGE_ICON[] = "siege";
inline constexpr char OCCUPIED_ICON[] = "occupied";
inline constexpr char MOVEMENT_ICON[] = "movment";

// Province row: "siege" gives the siege text, "occupied" who holds the province, anything else its summary.
CToolTip ProvinceRow(CProvince const* pProvince, CString const& Widget);
// Colony row: "occupied" gives who holds the province, anything else ("siege" too) its summary.
CToolTip ColonyRow(CProvince const* pProvince, CString const& Widget);

// The siege in the province in a few lines: its name, its status, a breach and its progress. Empty without a siege.
CString SiegeSummary(CProvince const& Province);
// Own and enemy siege rows alike: the siege summary, whichever widget.
CToolTip SiegeRow(CProvince const* pProvince, CString const& Widget);
// Land battle row: both sides' countries, commanders and strengths by kind of unit; the player's side in green.
CToolTip CombatRow(CProvince const* pProvince, bool bPlayerAttacks, CString const& Widget);
// Naval battle row: the battle's name, and each side's commander and the ship counts the row last showed.
CToolTip NavalCombatRow(CProvince const* pProvince, bool bPlayerAttacks, float fAttackerShips, float fDefenderShips,
                        CString const& Widget);

// Recruitment rows: the unit being recruited in the province and its figures (a regiment's combat values, a
// ship's cannons, hull and speed). Both rows describe the province's one recruitment, whatever it recruits.
CToolTip ArmyConstructionRow(CProvince const* pProvince, CString const& Widget);
CToolTip NavyConstructionRow(CProvince const* pProvince, CString const& Widget);
// Colonist row: the player's chance and the settlement and natives the colonist finds.
CToolTip ColonyConstructionRow(CProvince const* pProvince, CCountry const* pPlayer, CString const& Widget);
// Building row: the province, the finish date and the days left (counted from the game's date).
CToolTip BuildingConstructionRow(CProvince const* pProvince, CString const& Widget);
// Missionary row: the player's chance of converting the province.
CToolTip MissionaryConstructionRow(CProvince const* pProvince, CCountry const* pPlayer, CString const& Widget);

// Army row: on "movment" the next province of the army's path (nothing without a path), else its commander,
// its province and, while it moves, its destination.
CToolTip ArmyRow(CUnit const* pUnit, CString const& Widget);
// Fleet row: the same commander, province and destination text, whichever widget.
CToolTip NavyRow(CUnit const* pUnit, CString const& Widget);
// Centre-of-trade row: the centre's value, the player's merchants there and those on their way.
CToolTip CenterOfTradeRow(CProvince const* pProvince, CCountry const* pPlayer, CString const& Widget);
} // namespace rowtooltips
