// What this machine's player learns of the world's slower news: centres of trade, cores and accepted cultures,
// lasting modifiers, the curia and the empire, leaders, arrivals, advances and ships lost. Each call decides
// whether the news concerns this machine's player and sends at most one message; none changes the game.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

class CCardinal;
class CCountry;
class CCulture;
class CEmpire;
class CLeader;
class CProvince;
class CTechnologyTable;
class CTriggeredModifier;
class CUnit;
class CCountryTag;

namespace worldnews
{
// "COTGAIN" or "COTREMOVE" to a player who knows the province.
void TellCentreOfTrade(CProvince& Province, bool bGained);
// "COREGAIN" or "CORELOSS" to the country's own player.
void TellCore(CCountry const& Country, CProvince& Province, bool bGained);
// "ACCEPTEDCULTUREGAINED" or "ACCEPTEDCULTURELOST" to the country's own player.
void TellAcceptedCulture(CCountry& Country, CCulture const& Culture, bool bGained);
// "TRIGMOD" or "TRIGMODLOST" to the country's own player.
void TellTriggeredModifier(CCountry& Country, CTriggeredModifier const& Modifier, bool bGained);
// "CURIACONTROLLER" to the new controller's player, "CURIACONTROLLEROTHER" to a player who knows its capital: the
// controller's name, its ruler's title and what controlling the curia gives.
void TellCuriaController(CCountryTag const& Controller);
// "EMPEROR" to a player who knows the emperor's capital.
void TellEmperor(CEmpire& Empire);
// "LEADERDIED" to the country's own player; its action selects the unit the leader led.
void TellLeaderDied(CCountry& Country, CLeader const& Leader, CUnit const* pLedUnit);
// "UNITARRIVED" to the owner's player about the unit in the province (its location when none is given).
void TellUnitArrived(CUnit const& Unit, CProvince const* pProvince = nullptr);
// "TECH" to the country's own player for the level just reached in the table, with the sound "techadvance" unless
// it is playing.
void TellTechnology(CCountry& Country, CTechnologyTable const& Table);
// "SHIPSUNK" to the owner's player: the number of the unit's ships lost in the province.
void TellShipsSunk(CCountry const& Owner, CProvince& Province, int32_t nShips);
// "REGENT" to the country's own player, "REGENTOTHER" to a player who knows its capital.
void TellRegent(CCountry& Country);
// "PUEND" (a personal union) or "RMEND" (a royal marriage) that the country ended with the other, to the other's
// player.
void TellTieEnded(CCountry const& Country, CCountry const& Other, bool bUnion);
// A merchant's news at the centre in the province to the hearer's player: tag one the merchant's country, tag two
// the other country; OTHER names the other country's name unless empty, NUMBER and INFO are added when given.
void TellMerchant(char const* pType, CCountryTag const& Hearer, CProvince* pLocation, CCountry const& Merchant,
                  CCountry const* pOther, CString const& OtherName, int32_t nNumber, char const* pInfoKey);
// "CARDINALDEATH" to a player whose religion takes part in the papacy: the dead cardinal and his successor.
void TellCardinalDeath(CCardinal const& Dead, CCardinal const& Successor);
// "UNIONWEMASTER" to the senior partner's player, "UNIONWELESSER" to the lesser's, "UNIONOTHER" to a player who knows
// either capital: the lesser country now shares the senior's ruler.
void TellPersonalUnion(CCountry& Lesser, CCountry const& Senior);
} // namespace worldnews
