// What this machine's player learns of battles and sieges: the announcement when one starts, the report when a
// battle is decided and the news of a fallen fort. None of it changes the game.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"

class CCombat;
class CSiegeCombat;

namespace combatnews
{
// The figures of a decided battle that its report shows: each side's losses (an overrun side's rest counted in)
// and its men at the start (0 in a naval battle).
struct SBattleFigures
{
    int32_t m_nAttackerLoss = 0;
    int32_t m_nDefenderLoss = 0;
    int32_t m_nAttackerMen = 0;
    int32_t m_nDefenderMen = 0;
};

// "SIEGETHEM"/"SIEGEUS", "ATTACKTHEM"/"ATTACKUS" or "NAVALATTACKTHEM"/"NAVALATTACKUS" to a player on either side;
// at most one message, none to a player on neither side. Clicking it opens the combat or siege.
void AnnounceStart(CCombat& Combat);
// "LANDBATTLEOVER" to a player on either side, the attackers' view when on both.
void ReportLandBattle(CCombat const& Combat, bool bAttackerLost, SBattleFigures const& Figures);
// "NAVALBATTLEOVER" with the captured ships' names when both sides have countries and the player is on one.
void ReportNavalBattle(CCombat const& Combat, bool bAttackerLost, SBattleFigures const& Figures,
                       CList<CString> const& CapturedShips);
// "SIEGEOVER" to a besieging player or to the player whose fort it was when the siege began.
void ReportFallenFort(CSiegeCombat const& Siege, bool bByAssault);
} // namespace combatnews
