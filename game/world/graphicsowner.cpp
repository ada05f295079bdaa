// What a screen hands back when it goes: the map's and the game's questions to their graphics owner.
#include "game/world/graphicsowner.h"

#include "game/map/map.h"
#include "game/world/gamestate.h"

namespace graphicsowner
{
void LetGo(CRZ5Idler const* pIdler)
{
    CMap* const pMap = CMap::AccessInstance();
    if (pMap != nullptr && pMap->GetGraphicsOwner() == pIdler)
    {
        pMap->SetGraphicsOwner(nullptr);
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr && pGame->GetGraphicsOwner() == pIdler)
    {
        pGame->SetGraphicsOwner(nullptr);
    }
}
} // namespace graphicsowner
