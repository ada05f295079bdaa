// CStatisticsLedger's national pages: the player's provinces, its previous rulers and its buildings, and what a click
// on a province row or a missing building does.
#include <memory>
#include <vector>

#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/history/historyentry.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/tradegoods.h"
#include "game/settings/gametext.h"
#include "game/world/date.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ledger/ledgercells.h"
#include "views/ledger/ledgerfigures.h"
#include "views/ledger/statisticsledger.h"
#include "views/province/buildingspage.h"

namespace lc = ledgercells;

namespace
{
// Each building cell carries one of these keys. BuildingClicked runs IdOf on it: BUILT_KEY gives
// -1 and NOT_BUILDABLE_KEY gives 0, and both are refused by its index check, so only a buildable
// cell, keyed with the building's index, goes on.
constexpr char BUILDINGS_SCOPE[] = "Buildings";
constexpr char BUILDING_PICTURE_PREFIX[] = "ledger_buildings_";
constexpr char BUILT_PICTURE[] = "ledger_building";
constexpr char BUILDABLE_PICTURE[] = "ledger_no_building";
constexpr char BUILT_KEY[] = "Done";
constexpr char NOT_BUILDABLE_KEY[] = "0";
constexpr int BUILDING_COLUMN_WIDTH = 30;
// Province, manufactory and fort take columns 0 to 2, so the building columns start at 3.
constexpr int FIRST_BUILDING_COLUMN = 3;

std::vector<CProvince const*> PlayerProvinces(CCountry const& player)
{
    std::vector<CProvince const*> provinces;
    for (int32_t const id : player.GetOwnedProvinces())
    {
        // IDs outside the game's provinces list are dropped rather than given a null row.
        if (CProvince const* const pProvince = lc::ProvinceOf(id))
        {
            provinces.push_back(pProvince);
        }
    }
    return provinces;
}

template <typename T>
CString NameOf(T const* pThing)
{
    return pThing != nullptr ? CString(pThing->GetName()) : CString();
}

// The buildings with a column of their own: neither the null building, nor forts, nor manufactories.
std::vector<CBuilding const*> ShownBuildings()
{
    std::vector<CBuilding const*> shown;
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::AccessInstance();
    if (pBuildings == nullptr)
    {
        return shown;
    }
    CArray<CBuilding*> const& all = pBuildings->GetBuildings();
    // Index 0 is skipped. The kept order is the database order, and SetupStructures builds both
    // its columns and its row cells from this one vector, so they line up.
    for (size_t i = 1; i < all.size(); ++i)
    {
        if (all[i] != nullptr && !all[i]->IsFort() && !all[i]->IsManufactory())
        {
            shown.push_back(all[i]);
        }
    }
    return shown;
}
} // namespace

void CStatisticsLedger::SetupCountryOverView()
{
    std::vector<CString> const columns =
        lc::Headers({"LEDGER_PROVINCE", "LEDGER_TAX", "LEDGER_PRODUCTION", "LEDGER_MANPOWER", "LEDGER_CULTURE",
                 "LEDGER_RELIGION", "LEDGER_GOODS", "LEDGER_FORT"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    if (CCountry const* const pPlayer = lc::Player())
    {
        for (CProvince const* pProvince : PlayerProvinces(*pPlayer))
        {
            // The production cell adds the manufactory income to the production income.
            float const production = pProvince->GetProductionIncome().Get() + pProvince->GetManufactoryIncome().Get();
            // The row key is the province ID as text, which ProvinceClicked parses back.
            pData->AddDataByKey(
                lc::IdText(static_cast<uint32_t>(pProvince->GetID())),
                {lc::Text(pProvince->GetName()), lc::Money(pProvince->GetCurrentTaxIncome().Get()), lc::Money(production),
                 lc::Number(ledgerfigures::ManpowerMen(pProvince->GetCurrentManpowerIncome().Get())),
                 lc::Text(NameOf(pProvince->GetCulture())), lc::Text(NameOf(pProvince->GetReligion())),
                 lc::Text(NameOf(pProvince->GetTradeGoods())), lc::Number(pProvince->GetFortLevel())},
                true);
        }
    }
    pData->SortByColumns(columns.front(), true);
    lc::SColumns const rects =
        lc::Columns({{0, 125}, {125, 175}, {175, 250}, {250, 325}, {325, 425}, {425, 525}, {525, 605}, {605, 635}});
    // Its columns reach further than the other pages': the slider stands further right.
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items, 30);
}

void CStatisticsLedger::SetupPreviousRulers()
{
    std::vector<CString> const columns = lc::Headers(
        {"LEDGER_NAME", "LEDGER_ADM", "LEDGER_DIP", "LEDGER_MIL", "LEDGER_FROM", "LEDGER_UNTIL"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    if (CCountry const* const pPlayer = lc::Player())
    {
        // Previous rulers come first and the current one is appended last, so each ruler's end is
        // the next entry's accession.
        std::vector<CMonarch const*> rulers;
        for (CMonarch const* pRuler : pPlayer->GetPreviousMonarchs())
        {
            if (pRuler != nullptr)
            {
                rulers.push_back(pRuler);
            }
        }
        if (pPlayer->GetCurrentMonarch() != nullptr)
        {
            rulers.push_back(pPlayer->GetCurrentMonarch());
        }
        // If the history is not a CHistoryEntry, the cast gives null, and null is what
        // FindInauguration receives.
        auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(pPlayer->GetHistory());
        std::vector<CString> accessions;
        for (CMonarch const* pRuler : rulers)
        {
            accessions.push_back(CCountry::FindInauguration(pRuler, pHistory).GetLongRZ5StringYearFirst());
        }
        for (size_t i = 0; i < rulers.size(); ++i)
        {
            bool const bCurrent = rulers[i] == pPlayer->GetCurrentMonarch() && i + 1 == rulers.size();
            // For rulers A, B and current C, A ends at B's accession, B at C's, and C has no end.
            // Without a current ruler, the last previous ruler also gets an empty end through the
            // i + 1 >= size test.
            CString const until = bCurrent || i + 1 >= rulers.size() ? CString() : accessions[i + 1];
            pData->AddDataByKey(rulers[i]->GetName(),
                                {lc::Text(rulers[i]->GetName()), lc::Number(rulers[i]->GetAdministrativeSkill()),
                                 lc::Number(rulers[i]->GetDiplomaticSkill()), lc::Number(rulers[i]->GetMilitarySkill()),
                                 lc::Text(accessions[i]), lc::Text(until)},
                                true);
        }
    }
    // Rows are sorted by the fifth column, LEDGER_FROM, the accession text.
    pData->SortByColumns(columns[4], true);
    lc::SColumns const rects = lc::Columns({{0, 150}, {150, 190}, {190, 230}, {230, 270}, {270, 400}, {400, 530}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupStructures()
{
    std::vector<CBuilding const*> const buildings = ShownBuildings();
    std::vector<std::pair<CString, bool>> columns = {{KeyString("LEDGER_PROVINCE"), false},
                                                     {KeyString("LEDGER_MANUFATORY"), false},
                                                     {KeyString("LEDGER_FORT"), false}};
    std::vector<std::pair<int, int>> ranges = {{0, 100}, {100, 200}, {200, 250}};
    for (size_t i = 0; i < buildings.size(); ++i)
    {
        columns.emplace_back(CString(BUILDING_PICTURE_PREFIX) + buildings[i]->GetKey(), true);
        // Building columns are 30 wide from x 250: the first spans 250 to 280, the second 280 to
        // 310.
        int const x = 250 + static_cast<int>(i) * BUILDING_COLUMN_WIDTH;
        ranges.emplace_back(x, x + BUILDING_COLUMN_WIDTH);
    }
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(BUILDINGS_SCOPE));
    CBuildingDataBase const* const pBuildingBase = CBuildingDataBase::AccessInstance();
    CCountry const* const pPlayer = lc::Player();
    if (pPlayer != nullptr && pBuildingBase != nullptr)
    {
        for (CProvince const* pProvince : PlayerProvinces(*pPlayer))
        {
            CString const id = lc::IdText(static_cast<uint32_t>(pProvince->GetID()));
            // The province cell is also keyed with the province ID.
            CTableLedgerData::Row row = {lc::Keyed(lc::Text(pProvince->GetName()), id)};
            // Every manufactory of the province in one cell, so that the columns after it stay in place.
            CString manufactories;
            for (CBuilding const* pBuilding : pBuildingBase->GetBuildings())
            {
                if (pBuilding != nullptr && pBuilding->IsManufactory() && !pBuilding->IsFort() &&
                    pProvince->HasBuilding(pBuilding))
                {
                    // The names are joined with a comma and space: the first gives "A", the next
                    // "A, B".
                    manufactories = manufactories.IsEmpty() ? pBuilding->GetShortName()
                                                            : manufactories + CString(", ") + pBuilding->GetShortName();
                }
            }
            // With no manufactory the cell is a single space with no key; otherwise it is keyed by
            // the province name.
            row.push_back(manufactories.IsEmpty() ? lc::Text(CString(" "))
                                                  : lc::Keyed(lc::Text(manufactories), pProvince->GetName()));
            row.push_back(lc::Number(pProvince->GetFortLevel()));
            // The owner comes from the province's owner ID through the range-checked CountryAt. If
            // that owner is missing, no building counts as buildable.
            CCountry const* const pOwner = lc::CountryAt(pProvince->GetOwner().GetID());
            for (CBuilding const* pBuilding : buildings)
            {
                // There are three cases. A built building shows the built picture. A building the
                // player is allowed to build, whose cost is strictly below the owner's treasury,
                // shows the unbuilt picture keyed with its index. Anything else has no picture.
                if (pProvince->HasBuilding(pBuilding))
                {
                    row.push_back(lc::Keyed(lc::Picture(CString(BUILT_PICTURE)), CString(BUILT_KEY)));
                }
                else if (pOwner != nullptr && pPlayer->IsBuildingAllowed(pBuilding, pProvince) &&
                         pOwner->GetBuildCost(pBuilding) < pOwner->GetTreasury())
                {
                    row.push_back(lc::Keyed(lc::Picture(CString(BUILDABLE_PICTURE)),
                                        lc::IdText(static_cast<uint32_t>(pBuilding->GetIndex()))));
                }
                else
                {
                    row.push_back(lc::Keyed(lc::Picture(CString()), CString(NOT_BUILDABLE_KEY)));
                }
            }
            pData->AddDataByKey(id, row, false);
        }
    }
    pData->SortByColumns(columns.front().first, true);
    // One rectangle past the last column, where a row's click area ends.
    int const end = ranges.back().second;
    ranges.emplace_back(end, end + BUILDING_COLUMN_WIDTH);
    lc::SColumns rects = lc::Columns(ranges);
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::ProvinceClicked(CString const& key)
{
    int64_t const id = lc::IdOf(key);
    // IDs above INT32_MAX are refused before the narrowing cast.
    CProvince* const pProvince = id >= 0 && id <= INT32_MAX ? lc::ProvinceOf(static_cast<int32_t>(id)) : nullptr;
    if (pProvince != nullptr)
    {
        // The province is selected, the map centred on it and its city view opened. An invalid key
        // skips these steps but still closes the ledger.
        m_pIdler->SelectProvince(pProvince);
        m_pIdler->CenterToProvince(pProvince);
        m_pIdler->SetCityView(pProvince);
    }
    ExitLedger();
}

void CStatisticsLedger::BuildingClicked(CString const& key, int32_t mouseX)
{
    if (m_pTable == nullptr || m_pTableData == nullptr)
    {
        return;
    }
    std::vector<CVector4<int>> const& headers = m_pTable->GetRealHeaderPosition();
    int32_t column = -1;
    for (size_t i = 0; i < headers.size(); ++i)
    {
        // The comparisons are strict, so a click exactly on a column edge finds no column. It is
        // then left at -1 and refused by the next test.
        if (headers[i].x < mouseX && mouseX < headers[i].z)
        {
            column = static_cast<int32_t>(i);
            break;
        }
    }
    if (column < FIRST_BUILDING_COLUMN)
    {
        return;
    }
    // The row is looked up by the clicked key. A column past that row's cells ends the click.
    CTableLedgerData::Row const row = m_pTableData->GetDataByKey(key);
    if (static_cast<size_t>(column) >= row.size())
    {
        return;
    }
    int64_t const index = lc::IdOf(row[static_cast<size_t>(column)].GetKey());
    int64_t const id = lc::IdOf(key);
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::AccessInstance();
    // Only indexes 1 to count - 1 pass, which leaves out the built and not-buildable keys as well
    // as slot 0.
    if (index <= 0 || pBuildings == nullptr || index >= pBuildings->GetNumberOfBuildings() || id < 0 ||
        id > INT32_MAX)
    {
        return;
    }
    CBuilding const* const pBuilding = pBuildings->GetBuilding(static_cast<int32_t>(index));
    CProvince* const pProvince = lc::ProvinceOf(static_cast<int32_t>(id));
    auto* const pGui = dynamic_cast<CRZ5Gui*>(m_pGui);
    if (pBuilding == nullptr || pProvince == nullptr || pGui == nullptr)
    {
        return;
    }
    // The building and province are passed to a new CConfirmBuilding added to the idler. Unlike
    // the other clicks, this one leaves the ledger open.
    m_pIdler->AddUpdateable(new CConfirmBuilding(*m_pIdler, pBuilding, pProvince, pGui, *m_pSet));
}
