// Fog of war: which provinces the local player sees today, kept in each discovered province's fog flag.
#pragma once

#include <vector>

class CCountryTag;
class CGameState;

// What the player sees is this machine's view only: the fog flags feed the
// map's drawing and nothing of the game's rules, saves or digest reads them.
namespace fogofwar
{
// The visibility table of the game's provinces by index, true meaning fogged:
// the player's own and controlled provinces show with their neighbours; the
// land of the player's war partners, allies, union partners and vassals, and a
// province the player is colonising, show alone; the player's and the allies'
// units show their province and its neighbours. One pass over the provinces,
// one over the units.
std::vector<bool> ComputeFogged(CGameState const& Game, CCountryTag const& Player);

// Sets the fog flag of every province the player has discovered from the
// table; a province's flag asks for a redraw only when it changes. With the
// fog switch off every province's flag is cleared, discovered or not.
void Determine(CGameState const& Game, CCountryTag const& Player);
} // namespace fogofwar
