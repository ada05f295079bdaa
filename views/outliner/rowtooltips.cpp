// The tooltip texts of the outliner's rows, composed from the game as it stands on each request.
#include "views/outliner/rowtooltips.h"

#include <memory>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/country/leader.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"

namespace rowtooltips
{
namespace
{
// Colour codes of the interface font: the byte 0xA7 and a letter; white also ends a coloured stretch.
char const YELLOW[] = "\xA7"
                      "Y";
// Closes every coloured value in this file and is passed to SummaryLine as the plain closing code.
char const WHITE[] = "\xA7"
                     "W";
// A strength or ship count of the player's side is green, the other side's red; both open after a blank.
char const OWN_SIDE[] = " \xA7"
                        "G";
char const OTHER_SIDE[] = " \xA7"
                          "R";
// White, a blank and the currency sign.
char const MONEY_END[] = "\xA7"
                         "W \xA4";

// Every multi-line tooltip here joins its parts with this one line break.
char const NEW_LINE[] = "\n";

// The progress keys by the siege's progress counter, and the rest of the keys, once each.
char const KEY_UNDER_SIEGE[] = "UNDER_SIEGE";
char const KEY_OCCUPIED_BY[] = "OCCUPIEDBY";
char const KEY_CULTURE[] = "CULTURE";
char const KEY_RELIGION[] = "RELIGION";
char const KEY_MANPOWER[] = "OL_MANPOWER";
char const KEY_TAX_INCOME[] = "TAX_INCOME";
// SiegeSummary adds this as its own line only while the siege has a breach.
char const KEY_BREACH[] = "CRBBREACH";
char const KEY_ATTACKER[] = "ATTACKER";
char const KEY_DEFENDER[] = "DEFENDER";
char const KEY_SHIPS[] = "OL_SHIPS";
char const KEY_DAYS[] = "DAYS";
char const KEY_COLONISTS[] = "OL_COLONISTS_DESC";
char const KEY_NONE[] = "OL_NONE";
char const KEY_MISSION[] = "OL_MISSION_DESC";
char const KEY_BUILD_ARMY[] = "OL_BUILD_ARMY";
char const KEY_BUILD_NAVY[] = "OL_BUILD_NAVY";
char const KEY_UNIT_MOVING[] = "OL_UNIT_MOVING";
char const KEY_COMMANDER[] = "OL_COMMANDER";
char const KEY_NO_COMMANDER[] = "OL_NOCOMMANDER";
char const KEY_COT[] = "OL_COT_DESC";
// Added below the centre-of-trade text only when the player's merchant record counts merchants on
// their way and lists at least one non-null arrival.
char const KEY_COT_ENROUTE[] = "OL_ENROUTE_COT_DESC";

// Parameter names.
char const PARAMETER_NATION[] = "NATION";
// Each name is filled with CText::Set on the text of its key; NUM carries the city size for
// colonists, the merchant level for a centre of trade and the count on the way for the en-route
// text.
char const PARAMETER_CHANCE[] = "CHANCE";
char const PARAMETER_NUM[] = "NUM";
char const PARAMETER_NATIVES[] = "NATIVES";
char const PARAMETER_TYPE[] = "TYPE";
char const PARAMETER_PROVINCE[] = "PROV";
char const PARAMETER_TARGET[] = "TARGET";
char const PARAMETER_COMMANDER[] = "COMMANDER";
char const PARAMETER_DESTINATION[] = "DEST";
char const PARAMETER_TOTAL[] = "TOTAL";
char const PARAMETER_VALUE[] = "VALUE";
char const PARAMETER_DATE[] = "DATE";

// The unit kinds a land battle side is counted by, with their labels.
struct SStrengthLine
{
    // Passed to the side's unit totals with GetTotal; STRENGTH_LINES gives the order of the lines
    // in each side's text.
    SubUnitType m_eType;
    char const* m_pKey;
};
SStrengthLine const STRENGTH_LINES[] = {
    {SUBUNIT_INFANTRY, "INFANTRY"},
    {SUBUNIT_CAVALRY, "CAVALRY"},
    {SUBUNIT_ARTILLERY, "ARTILLERY"},
};

// A regiment's figures: label, value and what stands between them (a blank, but ": " before the last one).
struct SFigureLine
{
    char const* m_pKey;
    // Called on the recruited unit's definition through .*; its result is printed as a whole
    // number.
    int32_t (CSubUnitDefinition::*m_pValue)() const;
    char const* m_pSeparator;
};
// Seven figures for a regiment; ArmyConstructionRow passes their count by sizeof, so adding an
// entry here needs no other change.
SFigureLine const REGIMENT_LINES[] = {
    {"OFFENSIVE_FIRE", &CSubUnitDefinition::GetOffensiveFire, " "},
    {"DEFENSIVE_FIRE", &CSubUnitDefinition::GetDefensiveFire, " "},
    {"OFFENSIVE_SHOCK", &CSubUnitDefinition::GetOffensiveShock, " "},
    {"DEFENSIVE_SHOCK", &CSubUnitDefinition::GetDefensiveShock, " "},
    {"OFFENSIVE_MORALE", &CSubUnitDefinition::GetOffensiveMorale, " "},
    {"DEFENSIVE_MORALE", &CSubUnitDefinition::GetDefensiveMorale, " "},
    {"MANEUVER", &CSubUnitDefinition::GetManeuver, ": "},
};
// Every ship figure uses ": " between label and value.
SFigureLine const SHIP_LINES[] = {
    {"CANNONS", &CSubUnitDefinition::GetBaseCannons, ": "},
    {"HULLSIZE", &CSubUnitDefinition::GetHullSize, ": "},
    {"SAILSPEED", &CSubUnitDefinition::GetSailSpeed, ": "},
};

// The army's and the fleet's keys for the unit text.
struct SUnitKeys
{
    char const* m_pMain;
    char const* m_pMove;
};
// UnitText fills m_pMain with COMMANDER and PROV, and m_pMove with DEST.
SUnitKeys const ARMY_KEYS{"OL_ARMY", "OL_ARMY_MOVE"};
SUnitKeys const NAVY_KEYS{"OL_NAVY", "OL_NAVY_MOVE"};

// Sets only the main text; every other field keeps the value a default CToolTip has.
CToolTip MainText(CString const& Text)
{
    CToolTip ToolTip;
    ToolTip.m_MainText = Text;
    return ToolTip;
}

// A null province gives an empty name, so a text whose location is missing is still formatted.
CString ProvinceName(CProvince const* pProvince)
{
    return pProvince != nullptr ? pProvince->GetName() : CString();
}

// Whole numbers of a fixed-point value: the nearest one, no decimal point.
CString Whole(CFixedPoint const Value)
{
    return CString(Value, 0);
}

// A chance of 0.25 reads 25.00.
CString Percent(CFixedPoint const Chance)
{
    // The fraction is scaled in double before formatting, so 0.125 reads 12.50.
    return NumberText("%.2f", static_cast<double>(Chance.Get()) * 100.0);
}

// A result of 0 or less gives CRBSIEGE1, 1 or 2 gives CRBSIEGE2, 3, 4 and 5 each give their own
// key, and 6 or more gives CRBSIEGE6; a result of 2, for example, reads CRBSIEGE2.
CString ProgressKey(int32_t const nResult)
{
    if (nResult <= 0)
    {
        return CString("CRBSIEGE1");
    }
    if (nResult <= 2)
    {
        return CString("CRBSIEGE2");
    }
    if (nResult == 3)
    {
        return CString("CRBSIEGE3");
    }
    if (nResult <= 4)
    {
        return CString("CRBSIEGE4");
    }
    if (nResult == 5)
    {
        return CString("CRBSIEGE5");
    }
    return CString("CRBSIEGE6");
}

CString OccupationText(CProvince const& Province)
{
    // NATION gets the current controller's name, so the text follows the province as it stands
    // now, whatever flag the row last showed.
    CText Text = KeyText(KEY_OCCUPIED_BY);
    Text.Set(CString(PARAMETER_NATION), Province.GetController().GetName());
    return TextString(Text);
}

// Label, ": §Y", value and the closing code.
CString SummaryLine(char const* pKey, CString const& Value, char const* pEnd)
{
    // pEnd is WHITE for plain values and MONEY_END for income, which adds the currency sign after
    // the value.
    return KeyString(pKey) + CString(": ") + CString(YELLOW) + Value + CString(pEnd);
}

CString ProvinceSummary(CProvince const& Province)
{
    // A province without a culture or religion keeps its line, with an empty value.
    CString const Culture = Province.GetCulture() != nullptr ? Province.GetCulture()->GetName() : CString();
    CString const Religion = Province.GetReligion() != nullptr ? Province.GetReligion()->GetName() : CString();
    // The three incomes are summed before rounding, so the line shows one rounded total: 1.4 + 1.4
    // + 0.4 reads 3.
    CFixedPoint const Income =
        Province.GetCurrentTaxIncome() + Province.GetManufactoryIncome() + Province.GetProductionIncome();
    return SummaryLine(KEY_CULTURE, Culture, WHITE) + CString(NEW_LINE) + SummaryLine(KEY_RELIGION, Religion, WHITE) +
           CString(NEW_LINE) + SummaryLine(KEY_MANPOWER, Whole(Province.GetManpower()), WHITE) + CString(NEW_LINE) +
           SummaryLine(KEY_TAX_INCOME, Whole(Income), MONEY_END);
}

// "\n" and the commander's name when the side has one.
CString CommanderLine(CCombatant const& Side)
{
    CLeader const* const pCommander = Side.GetHighestCommander();
    return pCommander != nullptr ? CString(NEW_LINE) + pCommander->GetName() : CString();
}

// One side of a land battle: its label, countries, commander and a strength line per kind of unit.
CString LandSide(char const* pLabel, CCombatant const& Side, bool const bOwnSide)
{
    // The label line comes first, then the participating countries, then the commander line when
    // the side has a commander.
    CString Text = KeyString(pLabel) + CString(NEW_LINE) +
                   CCountry::GetCountryList(Side.GetParticipatingCountries(), CList<CCountryTag>()) +
                   CommanderLine(Side);
    for (SStrengthLine const& Line : STRENGTH_LINES)
    {
        // Each kind's total goes through CRegiment::GetVisualStrength, is coloured by side and is
        // closed with white.
        Text += CString(NEW_LINE) + KeyString(Line.m_pKey) + CString(bOwnSide ? OWN_SIDE : OTHER_SIDE) +
                CRegiment::GetVisualStrength(Side.GetUnits().GetTotal(Line.m_eType)) + CString(WHITE);
    }
    return Text;
}

// One side of a naval battle: its commander and the ship count the row keeps.
CString NavalSide(CCombatant const& Side, float const fShips, bool const bOwnSide)
{
    // Unlike LandSide, there is no label or country list; NavalCombatRow frames the two sides with
    // the battle's name and "\n-".
    return CommanderLine(Side) + CString(NEW_LINE) + CString(bOwnSide ? OWN_SIDE : OTHER_SIDE) + CString(fShips) +
           CString(WHITE) + CString(" ") + KeyString(KEY_SHIPS);
}

// The first construction in the province's list that the test accepts.
template <typename TAccept>
CConstruction const* FindConstruction(CProvince const* pProvince, TAccept const& Accept)
{
    // A null province gives null, so callers need test only the result.
    if (pProvince == nullptr)
    {
        return nullptr;
    }
    for (CConstruction const* pConstruction : pProvince->GetConstructions())
    {
        // Null entries in the list are skipped rather than handed to the test.
        if (pConstruction != nullptr && Accept(*pConstruction))
        {
            return pConstruction;
        }
    }
    return nullptr;
}

// Compares GetToken with a keyword id such as KEYWORD_COLONY_CONSTRUCTION; when a province has
// several of one kind, the first in its list is taken.
CConstruction const* FindConstructionOfKind(CProvince const* pProvince, int32_t const nToken)
{
    return FindConstruction(pProvince,
                            [nToken](CConstruction const& Construction) { return Construction.GetToken() == nToken; });
}

// The unit being recruited: the title line and one line per figure.
CToolTip RecruitmentRow(CProvince const* pProvince, char const* pTitleKey, SFigureLine const* pLines, int nLines)
{
    // The first military construction is taken; if it is not a CMilitaryConstruction, the cast
    // below gives null and the tooltip is empty, with no further search.
    CConstruction const* const pFound =
        FindConstruction(pProvince, [](CConstruction const& Construction) { return Construction.IsMilitary(); });
    auto const* const pRecruitment = dynamic_cast<CMilitaryConstruction const*>(pFound);
    if (pRecruitment == nullptr || pRecruitment->GetSubUnit() == nullptr)
    {
        return CToolTip();
    }
    CSubUnitDefinition const& Definition = *pRecruitment->GetSubUnit();
    CText Title = KeyText(pTitleKey);
    Title.Set(CString(PARAMETER_TYPE), Definition.GetName());
    // PROV is the construction's own location, not the row's province; a null location leaves it
    // empty.
    Title.Set(CString(PARAMETER_PROVINCE), ProvinceName(pRecruitment->GetLocation()));
    CString Text = TextString(Title);
    for (int n = 0; n < nLines; ++n)
    {
        // Each line is the key's text, the separator and the value, for example the maneuver text,
        // ": " and 3.
        Text += CString(NEW_LINE) + KeyString(pLines[n].m_pKey) + CString(pLines[n].m_pSeparator) +
                CString(static_cast<int>((Definition.*pLines[n].m_pValue)()));
    }
    return MainText(Text);
}

// The commander, the province and, while the unit moves, its destination.
CToolTip UnitText(CUnit const& Unit, SUnitKeys const& Keys)
{
    // Starts with the no-commander text and switches only when HasLeader holds and the leader
    // pointer is not null.
    CText Commander = KeyText(KEY_NO_COMMANDER);
    if (Unit.HasLeader() && Unit.GetLeader() != nullptr)
    {
        Commander = KeyText(KEY_COMMANDER);
        Commander.Set(CString(PARAMETER_COMMANDER), Unit.GetLeader()->GetName());
    }
    CText Main = KeyText(Keys.m_pMain);
    // The commander text is itself a CText, set as a parameter of the main text.
    Main.Set(CString(PARAMETER_COMMANDER), Commander);
    Main.Set(CString(PARAMETER_PROVINCE), ProvinceName(Unit.GetLocation()));
    CString Text = TextString(Main);
    // Only a moving unit is asked for its destination; a moving unit without a final destination
    // gets no second line.
    CProvince const* const pDestination = Unit.IsMoving() ? Unit.GetFinalDestination() : nullptr;
    if (pDestination != nullptr)
    {
        CText Move = KeyText(Keys.m_pMove);
        Move.Set(CString(PARAMETER_DESTINATION), pDestination->GetName());
        Text += CString(NEW_LINE) + TextString(Move);
    }
    return MainText(Text);
}

CCountryTag PlayerTag(CCountry const* pPlayer)
{
    return pPlayer != nullptr ? pPlayer->GetCountryTag() : CCountryTag();
}
} // namespace

// The siege icon gives the under-siege text plus the siege summary, the occupied icon the
// controller text, and any other widget the province summary.
CToolTip ProvinceRow(CProvince const* const pProvince, CString const& Widget)
{
    if (pProvince == nullptr)
    {
        return CToolTip();
    }
    if (Widget == CString(SIEGE_ICON))
    {
        CString Text = KeyString(KEY_UNDER_SIEGE);
        CString const Summary = SiegeSummary(*pProvince);
        // SiegeSummary is empty when the province's battle is not a siege, so the heading then
        // stands alone.
        if (!Summary.IsEmpty())
        {
            Text += CString(NEW_LINE) + Summary;
        }
        return MainText(Text);
    }
    if (Widget == CString(OCCUPIED_ICON))
    {
        return MainText(OccupationText(*pProvince));
    }
    return MainText(ProvinceSummary(*pProvince));
}

CToolTip ColonyRow(CProvince const* const pProvince, CString const& Widget)
{
    if (pProvince == nullptr)
    {
        return CToolTip();
    }
    // Only the occupied icon has its own text; every other widget, the siege icon included, gets
    // the province summary.
    return MainText(Widget == CString(OCCUPIED_ICON) ? OccupationText(*pProvince) : ProvinceSummary(*pProvince));
}

CString SiegeSummary(CProvince const& Province)
{
    // Held for the reading: the text below must not outlive the siege it reads.
    std::shared_ptr<CCombat> const pCombat = Province.HasSiege() ? Province.GetSiege() : nullptr;
    // HasSiege alone is not enough: a battle of another class fails the cast and gives an empty
    // summary.
    auto const* const pSiege = dynamic_cast<CSiegeCombat const*>(pCombat.get());
    if (pSiege == nullptr)
    {
        return CString();
    }
    CString Text = pSiege->GetName();
    // The status line is added only when it is not empty, so no blank line appears.
    if (!pSiege->GetSiegeStatus().IsEmpty())
    {
        Text += CString(NEW_LINE) + pSiege->GetSiegeStatus();
    }
    if (pSiege->HasBreach())
    {
        Text += CString(NEW_LINE) + KeyString(KEY_BREACH);
    }
    // The progress key always closes the summary, after the optional status and breach lines.
    return Text + CString(NEW_LINE) + KeyString(ProgressKey(pSiege->GetSiegeResult()));
}

CToolTip SiegeRow(CProvince const* const pProvince, CString const& /*Widget*/)
{
    return pProvince != nullptr ? MainText(SiegeSummary(*pProvince)) : CToolTip();
}

CToolTip CombatRow(CProvince const* const pProvince, bool const bPlayerAttacks, CString const& /*Widget*/)
{
    // Only the province's battle is read; without one, the tooltip is empty.
    std::shared_ptr<CCombat> const pCombat =
        pProvince != nullptr && pProvince->HasCombat() ? pProvince->GetCombat() : nullptr;
    if (pCombat == nullptr)
    {
        return CToolTip();
    }
    // The attacker always comes first; bPlayerAttacks decides which side is green.
    return MainText(LandSide(KEY_ATTACKER, pCombat->GetAttacker(), bPlayerAttacks) + CString(NEW_LINE) +
                    LandSide(KEY_DEFENDER, pCombat->GetDefender(), !bPlayerAttacks));
}

CToolTip NavalCombatRow(CProvince const* const pProvince, bool const bPlayerAttacks, float const fAttackerShips,
                        float const fDefenderShips, CString const& /*Widget*/)
{
    std::shared_ptr<CCombat> const pCombat =
        pProvince != nullptr && pProvince->HasCombat() ? pProvince->GetCombat() : nullptr;
    if (pCombat == nullptr)
    {
        return CToolTip();
    }
    // The name runs straight into the attacker's commander line or, when that side has no
    // commander, into its line break.
    return MainText(pCombat->GetName() + NavalSide(pCombat->GetAttacker(), fAttackerShips, bPlayerAttacks) +
                    CString("\n-") + NavalSide(pCombat->GetDefender(), fDefenderShips, !bPlayerAttacks));
}

CToolTip ArmyConstructionRow(CProvince const* const pProvince, CString const& /*Widget*/)
{
    return RecruitmentRow(pProvince, KEY_BUILD_ARMY, REGIMENT_LINES,
                          static_cast<int>(sizeof REGIMENT_LINES / sizeof REGIMENT_LINES[0]));
}

CToolTip NavyConstructionRow(CProvince const* const pProvince, CString const& /*Widget*/)
{
    return RecruitmentRow(pProvince, KEY_BUILD_NAVY, SHIP_LINES,
                          static_cast<int>(sizeof SHIP_LINES / sizeof SHIP_LINES[0]));
}

CToolTip ColonyConstructionRow(CProvince const* const pProvince, CCountry const* const pPlayer,
                               CString const& /*Widget*/)
{
    // The location is checked apart from the province passed in, since the chance and both sizes
    // are read from the construction's location.
    CConstruction const* const pColonist = FindConstructionOfKind(pProvince, KEYWORD_COLONY_CONSTRUCTION);
    if (pColonist == nullptr || pPlayer == nullptr || pColonist->GetLocation() == nullptr)
    {
        return CToolTip();
    }
    CProvince const& Location = *pColonist->GetLocation();
    CString const None = KeyString(KEY_NONE);
    CText Text = KeyText(KEY_COLONISTS);
    Text.Set(CString(PARAMETER_CHANCE), Percent(pPlayer->GetColonistChance(&Location)));
    // Without a settlement, NUM gets the OL_NONE text instead of a size.
    Text.Set(CString(PARAMETER_NUM), Location.HasSettlement() ? Whole(Location.GetCitySize()) : None);
    // A province has natives while their size is above nothing.
    bool const bNatives = Location.GetNativeSize() > CFixedPoint();
    // Native size is scaled by 100 before rounding, so 0.35 shows 35.
    Text.Set(CString(PARAMETER_NATIVES), bNatives ? Whole(Location.GetNativeSize() * 100.0) : None);
    return MainText(TextString(Text));
}

CToolTip BuildingConstructionRow(CProvince const* const pProvince, CString const& /*Widget*/)
{
    CConstruction const* const pBuilding = FindConstructionOfKind(pProvince, KEYWORD_BUILDING_CONSTRUCTION);
    CCurrentGameState const* const pState = CCurrentGameState::AccessInstance();
    if (pBuilding == nullptr || pState == nullptr)
    {
        return CToolTip();
    }
    CRZ5Date const& Finish = pBuilding->GetFinishedDate();
    // The count is the difference of two total-day numbers: a finish on day 1000 with today on day
    // 970 shows 30.
    int const nDaysLeft = Finish.GetTotalDays() - pState->GetDate().GetTotalDays();
    // pProvince is not null here, because FindConstructionOfKind gives null for a null province;
    // no blank is placed before "(".
    return MainText(pProvince->GetName() + CString(NEW_LINE) + Finish.GetRz5String() + CString("(") +
                    CString(nDaysLeft) + CString(" ") + KeyString(KEY_DAYS) + CString(")"));
}

CToolTip MissionaryConstructionRow(CProvince const* const pProvince, CCountry const* const pPlayer,
                                   CString const& /*Widget*/)
{
    CConstruction const* const pMissionary = FindConstructionOfKind(pProvince, KEYWORD_MISSIONARY_CONSTRUCTION);
    if (pMissionary == nullptr || pPlayer == nullptr || pMissionary->GetLocation() == nullptr)
    {
        return CToolTip();
    }
    CText Text = KeyText(KEY_MISSION);
    Text.Set(CString(PARAMETER_CHANCE), Percent(pPlayer->GetMissionaryChance(pMissionary->GetLocation())));
    return MainText(TextString(Text));
}

CToolTip ArmyRow(CUnit const* const pUnit, CString const& Widget)
{
    if (pUnit == nullptr)
    {
        return CToolTip();
    }
    // Only the army's movement icon has a text of its own; every other widget gets the unit text.
    if (Widget == CString(MOVEMENT_ICON))
    {
        // An army without a path has no next province to name: no text rather than an empty target.
        CProvince const* const pNext = pUnit->IsMoving() ? pUnit->GetNextTarget() : nullptr;
        if (pNext == nullptr)
        {
            return CToolTip();
        }
        CText Text = KeyText(KEY_UNIT_MOVING);
        Text.Set(CString(PARAMETER_TARGET), pNext->GetName());
        return MainText(TextString(Text));
    }
    return UnitText(*pUnit, ARMY_KEYS);
}

CToolTip NavyRow(CUnit const* const pUnit, CString const& /*Widget*/)
{
    // A fleet has one text for all its widgets.
    return pUnit != nullptr ? UnitText(*pUnit, NAVY_KEYS) : CToolTip();
}

CToolTip CenterOfTradeRow(CProvince const* const pProvince, CCountry const* const pPlayer, CString const& /*Widget*/)
{
    CCenterOfTrade const* const pCentre = pProvince != nullptr ? pProvince->GetCenterOfTrade() : nullptr;
    if (pCentre == nullptr)
    {
        return CToolTip();
    }
    // A player without a record in the centre (no country, or a tag the centre has none for) keeps no merchants.
    CCoTMerchant const* const pMerchant = pPlayer != nullptr ? pCentre->GetMerchant(PlayerTag(pPlayer)) : nullptr;
    CText Main = KeyText(KEY_COT);
    // Total and value show two decimals; a player with no record shows level 0 and value 0.
    Main.Set(CString(PARAMETER_TOTAL), CString(pCentre->GetTotalValue(), 2));
    Main.Set(CString(PARAMETER_NUM), pMerchant != nullptr ? pMerchant->GetLevel() : 0);
    Main.Set(CString(PARAMETER_VALUE), CString(pMerchant != nullptr ? pMerchant->GetValue() : CFixedPoint(), 2));
    CString Text = TextString(Main);
    // The en-route line needs a positive count; the list below must also hold a non-null arrival.
    if (pMerchant == nullptr || pMerchant->GetNumberEnroute() <= 0)
    {
        return MainText(Text);
    }
    // The earliest arrival; among equal dates the first in the list stands.
    CCoTEnroute const* pEarliest = nullptr;
    for (CCoTEnroute const* pEnroute : pMerchant->GetEnroutes())
    {
        // The strict comparison keeps the first of several equal dates.
        if (pEnroute != nullptr && (pEarliest == nullptr || pEnroute->GetDate() < pEarliest->GetDate()))
        {
            pEarliest = pEnroute;
        }
    }
    if (pEarliest == nullptr)
    {
        return MainText(Text);
    }
    CText Enroute = KeyText(KEY_COT_ENROUTE);
    // NUM here is the count of merchants on the way, not the number of listed arrivals.
    Enroute.Set(CString(PARAMETER_NUM), pMerchant->GetNumberEnroute());
    Enroute.Set(CString(PARAMETER_DATE), pEarliest->GetDate().GetLongRZ5String());
    return MainText(Text + CString(NEW_LINE) + TextString(Enroute));
}
} // namespace rowtooltips
