// What this machine's player learns of battles and sieges.
#include "game/messages/combatnews.h"

#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/military/combat.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace combatnews
{
namespace
{
// This machine's player's country tag, or the null tag without a game or a player.
CCountryTag PlayerOfThisMachine()
{
    // A game whose player tag fails IsTagSet (zero ID or the no-country letters) counts as having
    // no player.
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr && CMessage::IsTagSet(pGame->GetPlayer()) ? pGame->GetPlayer() : CCountryTag();
}

// Countries match by ID alone; an unset tag is never among them.
bool IsAmong(CCountryTag const& Tag, CList<CCountryTag> const& Countries)
{
    if (!CMessage::IsTagSet(Tag))
    {
        return false;
    }
    for (CCountryTag const& country : Countries)
    {
        if (country.GetID() == Tag.GetID())
        {
            return true;
        }
    }
    return false;
}

CCountryTag FirstOf(CList<CCountryTag> const& Countries)
{
    // An empty side gives the null tag.
    return Countries.IsEmpty() ? CCountryTag() : *Countries.GetHead();
}

// The key is looked up as localised text through CCreateText.
CString CombatText(char const* pKey)
{
    return CCreateText(__FILE__, __LINE__)(CString(pKey)).GetString();
}

// The player's standard values, then the marshal as messenger.
CList<CMessageValue> ValuesForPlayer(CCountryTag const& Player)
{
    // Without a country for the tag, the list starts empty, but the messenger is still added.
    CCountry const* const pPlayer = CountryOfCurrentGame(Player);
    CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
    values.Append(CMessageValue(CString("MESSENGER"),
                                CMessageHandler::AccessInstance().GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
    return values;
}

void Append(CList<CMessageValue>& Values, char const* pKey, CString const& Value)
{
    Values.Append(CMessageValue(CString(pKey), Value));
}
} // namespace

void AnnounceStart(CCombat& Combat)
{
    CProvince* const pLocation = Combat.GetLocation();
    CCountryTag const player = PlayerOfThisMachine();
    if (pLocation == nullptr || !CMessage::IsTagSet(player))
    {
        return;
    }
    CList<CCountryTag> const& attackers = Combat.GetAttacker().GetParticipatingCountries();
    CList<CCountryTag> const& defenders = Combat.GetDefender().GetParticipatingCountries();
    bool const bSiege = Combat.GetCombatType() == COMBAT_SIEGE;
    bool const bNaval = Combat.GetCombatType() == COMBAT_NAVAL;
    CCountryTag const controller = pLocation->GetController();
    char const* pType = nullptr;
    CCountryTag one;
    CCountryTag two;
    // The attacker side is checked first, so a player on both sides gets the "THEM" view. In a
    // siege the "US" case goes by the province's controller, not by the defender list.
    if (IsAmong(player, attackers))
    {
        pType = bSiege ? "SIEGETHEM" : (bNaval ? "NAVALATTACKTHEM" : "ATTACKTHEM");
        one = player;
        // In a siege the second tag is the controller; otherwise it is the first defending
        // country, or the null tag when there is none.
        two = bSiege ? controller : FirstOf(defenders);
    }
    else if (bSiege ? controller.GetID() == player.GetID() : IsAmong(player, defenders))
    {
        pType = bSiege ? "SIEGEUS" : (bNaval ? "NAVALATTACKUS" : "ATTACKUS");
        one = FirstOf(attackers);
        two = player;
    }
    if (pType == nullptr)
    {
        return;
    }
    CList<CMessageValue> values = ValuesForPlayer(player);
    Append(values, "ATTACKER", GetParticipantString(attackers));
    Append(values, "PROV", pLocation->GetName());
    CCountry const* const pController = CountryOfCurrentGame(controller);
    // In a siege DEFENDER is the controller's name, or empty when no country matches.
    Append(values, "DEFENDER",
           bSiege ? (pController != nullptr ? pController->GetName() : CString()) : GetParticipantString(defenders));
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // A click opens the siege or the combat through the province's matching select member.
    handler.DoMessage(handler.MakeMessage(pType, values, one, pLocation, two), pLocation,
                      bSiege ? &CProvince::MessageSelectSiege : &CProvince::MessageSelectCombat);
}

void ReportLandBattle(CCombat const& Combat, bool bAttackerLost, SBattleFigures const& Figures)
{
    CCountryTag const player = PlayerOfThisMachine();
    CList<CCountryTag> const& attackers = Combat.GetAttacker().GetParticipatingCountries();
    CList<CCountryTag> const& defenders = Combat.GetDefender().GetParticipatingCountries();
    // A player on both sides counts as attacking, so the figures below use the attackers' view.
    bool const bAttacking = IsAmong(player, attackers);
    if (!bAttacking && !IsAmong(player, defenders))
    {
        return;
    }
    CList<CMessageValue> values = ValuesForPlayer(player);
    Append(values, "NAME", Combat.GetName());
    // Figures are swapped to the player's side. If the attacker lost 300 and the defender 500, a
    // defending player gets USLOSS 500 and THEIRLOST 300.
    Append(values, "USLOSS", CString(bAttacking ? Figures.m_nAttackerLoss : Figures.m_nDefenderLoss));
    Append(values, "THEIRLOST", CString(bAttacking ? Figures.m_nDefenderLoss : Figures.m_nAttackerLoss));
    Append(values, "USNUM", CString(bAttacking ? Figures.m_nAttackerMen : Figures.m_nDefenderMen));
    Append(values, "THEIRNUM", CString(bAttacking ? Figures.m_nDefenderMen : Figures.m_nAttackerMen));
    Append(values, "OTHER", GetParticipantString(bAttacking ? defenders : attackers));
    // Won when the player's side is not the losing side. Attacking with bAttackerLost true gives
    // true != true, which is false, so the player lost.
    bool const bWon = bAttacking != bAttackerLost;
    Append(values, "RESULT", CombatText(bWon ? "RESULT_WON" : "RESULT_LOSS"));
    Append(values, "OTHERRESULT", CombatText(bWon ? "RESULT_LOSS" : "RESULT_WON"));
    CCountry* const pPlayer = CountryOfCurrentGame(player);
    // The values are built first, but nothing is sent when the player's tag finds no country.
    if (pPlayer == nullptr)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    handler.DoMessage(handler.MakeMessage("LANDBATTLEOVER", values, bAttacking ? player : FirstOf(attackers),
                                          Combat.GetLocation(), bAttacking ? FirstOf(defenders) : player),
                      pPlayer, &CCountry::SelectUnitFromMessage);
}

void ReportNavalBattle(CCombat const& Combat, bool bAttackerLost, SBattleFigures const& Figures,
                       CList<CString> const& CapturedShips)
{
    CCountryTag const player = PlayerOfThisMachine();
    CList<CCountryTag> const& attackers = Combat.GetAttacker().GetParticipatingCountries();
    CList<CCountryTag> const& defenders = Combat.GetDefender().GetParticipatingCountries();
    bool const bAttacking = IsAmong(player, attackers);
    // A side with no countries suppresses the report, even for a player on the other side.
    if (attackers.IsEmpty() || defenders.IsEmpty() || (!bAttacking && !IsAmong(player, defenders)))
    {
        return;
    }
    CList<CMessageValue> values = ValuesForPlayer(player);
    Append(values, "NAME", Combat.GetName());
    bool const bWon = bAttacking != bAttackerLost;
    Append(values, "RESULT", CombatText(bWon ? "RESULT_WON" : "RESULT_LOSS"));
    Append(values, "OTHER", GetParticipantString(bAttacking ? defenders : attackers));
    // The other side's outcome: it flees when the player won and triumphs when the player lost.
    Append(values, "OTHERRESULT", CombatText(bWon ? "COMBAT_FLEE" : "COMBAT_TRIUMPH"));
    Append(values, "SHIPS", CString(bAttacking ? Figures.m_nAttackerLoss : Figures.m_nDefenderLoss));
    Append(values, "THEIRSHIP", CString(bAttacking ? Figures.m_nDefenderLoss : Figures.m_nAttackerLoss));
    Append(values, "WINNER", CombatText(bWon ? "COMBAT_WINNERTYPE_OUR" : "COMBAT_WINNERTYPE_THEIR"));
    CString captured;
    int32_t index = 0;
    int32_t const count = CapturedShips.GetCount();
    for (CString const& name : CapturedShips)
    {
        if (index > 0)
        {
            // Names are joined with commas and a localised AND before the last one: A, B and C
            // become "A, B AND C", and a single name stands alone.
            captured += index + 1 == count ? CString(" ") + CombatText("AND") + CString(" ") : CString(", ");
        }
        captured += name;
        ++index;
    }
    // With no captured ships, the localised NO_SHIPS text is used in place of the empty join.
    Append(values, "CAPTURE", count > 0 ? captured : CombatText("NO_SHIPS"));
    CCountry* const pPlayer = CountryOfCurrentGame(player);
    if (pPlayer == nullptr)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    handler.DoMessage(handler.MakeMessage("NAVALBATTLEOVER", values, bAttacking ? player : FirstOf(attackers),
                                          Combat.GetLocation(), bAttacking ? FirstOf(defenders) : player),
                      pPlayer, &CCountry::SelectUnitFromMessage);
}

void ReportFallenFort(CSiegeCombat const& Siege, bool bByAssault)
{
    CCountryTag const player = PlayerOfThisMachine();
    CList<CCountryTag> const& attackers = Siege.GetAttacker().GetParticipatingCountries();
    CCountryTag const& defender = Siege.GetDefenderCountry();
    // Defending means being the siege's defender country, which can differ from the province's
    // controller at this point.
    bool const bDefending = CMessage::IsTagSet(player) && defender.GetID() == player.GetID();
    CProvince* const pLocation = Siege.GetLocation();
    if (pLocation == nullptr || (!IsAmong(player, attackers) && !bDefending))
    {
        return;
    }
    CList<CMessageValue> values = ValuesForPlayer(player);
    Append(values, "NAME", Siege.GetName());
    // The siege total is truncated to a whole number.
    Append(values, "TIME", CString(static_cast<int>(Siege.GetTotal())));
    Append(values, "REASON", CombatText(bByAssault ? "SIEGE_ASSAULT" : "SIEGE_DEFEAT"));
    Append(values, "RESDESC", CombatText(bByAssault ? "SIEGE_REASON_DESC_KILL" : "SIEGE_REASON_DESC_LIVE"));
    Append(values, "RESULT", CombatText(bDefending ? "RESULT_LOSS" : "RESULT_WON"));
    CCountry const* const pController = CountryOfCurrentGame(pLocation->GetController());
    Append(values, "WINNER", pController != nullptr ? pController->GetName() : CString());
    // The attackers' losses are rounded half up by adding 0.5 and truncating: 12.5 gives 13 and
    // 12.4 gives 12.
    Append(values, "NUM", CString((Siege.GetAttacker().GetLosses() + CFixedPoint(0.5f)).GetTruncated()));
    Append(values, "ATTACKER", GetParticipantString(attackers));
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // A click zooms to the province through the message handler itself.
    handler.DoMessage(handler.MakeMessage("SIEGEOVER", values, FirstOf(attackers), pLocation, defender), &handler,
                      &CMessageHandler::ZoomToProvince);
}
} // namespace combatnews
