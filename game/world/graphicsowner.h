// What a screen hands back when it goes: the map's and the game's questions to their graphics owner.
#pragma once

class CRZ5Idler;

namespace graphicsowner
{
// The map and the game stop asking the idler, each only where it is still their graphics owner: what another idler
// took over since stays its.
void LetGo(CRZ5Idler const* pIdler);
} // namespace graphicsowner
