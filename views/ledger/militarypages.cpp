// CStatisticsLedger's military pages: the player's armies, navies, regiments and ships, and the map going to a unit
// whose row is clicked.
#include <memory>
#include <vector>

#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/map/map.h"
#include "game/map/terrain.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "views/ingame/ingameidler.h"
#include "views/ledger/ledgercells.h"
#include "views/ledger/statisticsledger.h"

namespace lc = ledgercells;

namespace
{
// The scope texts are handed to SetScope, one for each page.
constexpr char ARMIES_SCOPE[] = "National_armies";
constexpr char NAVIES_SCOPE[] = "National_navies";
constexpr char REGIMENTS_SCOPE[] = "army_regiments";
constexpr char SHIPS_SCOPE[] = "ships";
// This is the sort column of the regiments and ships pages, given as a fixed text rather than
// through KeyString like their headers.
constexpr char NAME_COLUMN[] = "Name";

CString ProvinceName(CProvince const* pProvince)
{
    return pProvince != nullptr ? pProvince->GetName() : CString();
}

CString ContinentName(CProvince const* pProvince)
{
    // A missing map, province or continent gives an empty text. A found continent name is
    // capitalised in every word.
    CMap const* const pMap = CMap::AccessInstance();
    CContinent const* const pContinent =
        pMap != nullptr && pProvince != nullptr ? pMap->GetProvinceContinent(pProvince->GetID()) : nullptr;
    if (pContinent == nullptr)
    {
        return CString();
    }
    CString name = pContinent->GetName();
    name.FirstToUpperInAllWords();
    return name;
}

// How many of the unit's sub-units are of each type.
int32_t CountOfType(CUnit const& unit, int32_t type)
{
    int32_t count = 0;
    for (CSubUnit const* pSubUnit : unit.GetSubUnits())
    {
        // Null sub-units and sub-units without a definition are not counted, and types are
        // compared as int.
        CSubUnitDefinition const* const pDefinition = pSubUnit != nullptr ? pSubUnit->GetDefinition() : nullptr;
        count += pDefinition != nullptr && static_cast<int32_t>(pDefinition->GetType()) == type ? 1 : 0;
    }
    return count;
}

CString UnitKey(CReferenceObject const& object)
{
    // The row key is the decimal ID text, which UnitClicked turns back into a number through IdOf.
    return lc::IdText(object.GetID().GetID());
}

std::vector<CUnit const*> PlayerUnits(bool bNavies)
{
    std::vector<CUnit const*> units;
    if (CCountry const* const pPlayer = lc::Player())
    {
        for (CUnit const* pUnit : pPlayer->GetUnits())
        {
            // The tests are negated: navies keep every unit that is not an army, and armies keep
            // every unit that is not a navy. A unit that reports neither therefore appears on both
            // pages.
            if (pUnit != nullptr && (bNavies ? !pUnit->IsArmy() : !pUnit->IsNavy()))
            {
                units.push_back(pUnit);
            }
        }
    }
    return units;
}
} // namespace

void CStatisticsLedger::SetupArmies()
{
    std::vector<CString> const columns = lc::Headers({"LEDGER_NAME", "LEDGER_PROVINCE", "LEDGER_REGION/CONTINENT",
                                                  "LEDGER_INF", "LEDGER_ART", "LEDGER_CAV"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(ARMIES_SCOPE));
    for (CUnit const* pArmy : PlayerUnits(false))
    {
        // Each row is keyed by the army's ID. The type counts follow the header order, so type 0
        // goes under LEDGER_INF, type 2 under LEDGER_ART and type 1 under LEDGER_CAV.
        pData->AddDataByKey(UnitKey(*pArmy),
                            {lc::Text(pArmy->GetName()), lc::Text(ProvinceName(pArmy->GetLocation())),
                             lc::Text(ContinentName(pArmy->GetLocation())), lc::Number(CountOfType(*pArmy, 0)),
                             lc::Number(CountOfType(*pArmy, 2)), lc::Number(CountOfType(*pArmy, 1))},
                            true);
    }
    // The first header is the localised name column, used here as the sort column.
    pData->SortByColumns(columns.front(), true);
    // The six ranges match the six headers one for one; Columns places the first column's cells a
    // row above the others.
    lc::SColumns const rects = lc::Columns({{0, 150}, {150, 300}, {300, 450}, {450, 500}, {500, 550}, {550, 650}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupNavies()
{
    std::vector<CString> const columns =
        lc::Headers({"LEDGER_NAME", "LEDGER_PROVINCE", "LEDGER_REGION/CONTINENT", "LEDGER_BIG", "LEDGER_LIGHT",
                 "LEDGER_CAL", "LEDGER_TRA"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(NAVIES_SCOPE));
    for (CUnit const* pNavy : PlayerUnits(true))
    {
        // Types 3 to 6 fill the four ship columns in header order.
        pData->AddDataByKey(UnitKey(*pNavy),
                            {lc::Text(pNavy->GetName()), lc::Text(ProvinceName(pNavy->GetLocation())),
                             lc::Text(ContinentName(pNavy->GetLocation())), lc::Number(CountOfType(*pNavy, 3)),
                             lc::Number(CountOfType(*pNavy, 4)), lc::Number(CountOfType(*pNavy, 5)),
                             lc::Number(CountOfType(*pNavy, 6))},
                            true);
    }
    pData->SortByColumns(columns.front(), true);
    lc::SColumns const rects =
        lc::Columns({{0, 150}, {150, 300}, {300, 450}, {450, 500}, {500, 550}, {550, 600}, {600, 650}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupArmyRegiments()
{
    // The four texts come localised from KeyString. The seven fighting figures are given as raw
    // texts flagged true, paired column by column with the type's offensive and defensive values
    // and maneuver.
    std::vector<std::pair<CString, bool>> const columns = {
        {KeyString("LEDGER_NAME"), false},   {KeyString("LEDGER_UNIT"), false}, {KeyString("LEDGER_HOME"), false},
        {KeyString("LEDGER_TYPE"), false},   {CString("ledger_o-shock"), true}, {CString("ledger_d-shock"), true},
        {CString("ledger_o-fire"), true},    {CString("ledger_d-fire"), true},  {CString("ledger_o-morale"), true},
        {CString("ledger_d-morale"), true},  {CString("ledger_manuever"), true}};
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(REGIMENTS_SCOPE));
    for (CUnit const* pArmy : PlayerUnits(false))
    {
        // There is one row per sub-unit of each army. A sub-unit without a definition has no type
        // to read and is skipped.
        for (CSubUnit const* pRegiment : pArmy->GetSubUnits())
        {
            CSubUnitDefinition const* const pType = pRegiment != nullptr ? pRegiment->GetDefinition() : nullptr;
            if (pType == nullptr)
            {
                continue;
            }
            pData->AddDataByKey(UnitKey(*pRegiment),
                                {lc::Text(pRegiment->GetName()), lc::Text(pArmy->GetName()),
                                 lc::Text(ProvinceName(pRegiment->GetHome())), lc::Text(pType->GetName()),
                                 lc::Number(pType->GetOffensiveShock()), lc::Number(pType->GetDefensiveShock()),
                                 lc::Number(pType->GetOffensiveFire()), lc::Number(pType->GetDefensiveFire()),
                                 lc::Number(pType->GetOffensiveMorale()), lc::Number(pType->GetDefensiveMorale()),
                                 lc::Number(pType->GetManeuver())},
                                true);
        }
    }
    pData->SortByColumns(CString(NAME_COLUMN), true);
    lc::SColumns rects = lc::Columns({{0, 145}, {150, 250}, {250, 320}, {320, 450}, {450, 475}, {475, 500}, {500, 525},
                              {525, 550}, {550, 575}, {575, 600}, {600, 625}});
    // Columns sets each rectangle as (left, top, right, bottom). The seventh cell therefore moves
    // from (500,60,525,90) to (500,30,525,60), the first row, as the first column's cells are.
    rects.m_Items[6].y = lc::ROW_HEIGHT;
    rects.m_Items[6].w = 2 * lc::ROW_HEIGHT;
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupShips()
{
    std::vector<std::pair<CString, bool>> const columns = {
        {KeyString("LEDGER_NAME"), false}, {KeyString("LEDGER_UNIT"), false},  {KeyString("LEDGER_HOME"), false},
        {KeyString("LEDGER_TYPE"), false}, {KeyString("LEDGER_GUNS"), false},  {KeyString("LEDGER_SPEED"), false},
        {KeyString("LEDGER_HULLSIZE"), false}};
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(SHIPS_SCOPE));
    for (CUnit const* pNavy : PlayerUnits(true))
    {
        for (CSubUnit const* pShip : pNavy->GetSubUnits())
        {
            // As on the regiments page, ships without a definition are left out, and each row is
            // keyed by the ship's own ID.
            CSubUnitDefinition const* const pType = pShip != nullptr ? pShip->GetDefinition() : nullptr;
            if (pType == nullptr)
            {
                continue;
            }
            pData->AddDataByKey(UnitKey(*pShip),
                                {lc::Text(pShip->GetName()), lc::Text(pNavy->GetName()), lc::Text(ProvinceName(pShip->GetHome())),
                                 lc::Text(pType->GetName()), lc::Number(pType->GetBaseCannons()),
                                 lc::Number(pType->GetSailSpeed()), lc::Number(pType->GetHullSize())},
                                true);
        }
    }
    pData->SortByColumns(CString(NAME_COLUMN), true);
    lc::SColumns const rects =
        lc::Columns({{0, 150}, {150, 250}, {250, 350}, {350, 450}, {450, 515}, {515, 580}, {580, 645}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::UnitClicked(CString const& key)
{
    // A key that does not parse as an ID, or no player, leaves the ledger open and does nothing.
    int64_t const number = lc::IdOf(key);
    CCountry const* const pPlayer = lc::Player();
    if (number < 0 || pPlayer == nullptr)
    {
        return;
    }
    // A unit's own number, or, on the regiments and ships pages, the number of one of its sub-units.
    bool const bSubUnits = m_nPage == LEDGER_REGIMENTS || m_nPage == LEDGER_SHIPS;
    for (CUnit const* pUnit : pPlayer->GetUnits())
    {
        if (pUnit == nullptr)
        {
            continue;
        }
        // The first of the player's units whose own ID or whose sub-unit's ID matches is taken.
        bool bFound = !bSubUnits && pUnit->GetID().GetID() == number;
        for (CSubUnit const* pSubUnit : pUnit->GetSubUnits())
        {
            bFound = bFound || (bSubUnits && pSubUnit != nullptr && pSubUnit->GetID().GetID() == number);
        }
        if (bFound)
        {
            // A unit without a location still closes the ledger, only without moving the map.
            if (pUnit->GetLocation() != nullptr)
            {
                m_pIdler->CenterToProvince(pUnit->GetLocation());
            }
            ExitLedger();
            return;
        }
    }
}
