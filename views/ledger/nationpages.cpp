// CStatisticsLedger's nation comparison pages: the nations table and the technology levels of every known nation.
#include <memory>
#include <vector>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "views/ingame/ingameidler.h"
#include "views/ledger/statisticsledger.h"

namespace
{
constexpr char NATIONS_SCOPE[] = "Nation_Statistics";
constexpr char TECHNOLOGY_SCOPE[] = "national_technologies";
// Text key of the country column header; being the first column of both pages, it is also the
// column they sort by.
constexpr char COUNTRY_COLUMN[] = "LEDGER_COUNTRY";
constexpr int COUNTRY_WIDTH = 150;
constexpr int ROW_HEIGHT = 30;
// The technology columns share this width right of the country column.
constexpr int TECHNOLOGY_WIDTH = 450;

// The countries the player may compare with: existing, with a name, their capital discovered by the player.
std::vector<CCountry const*> KnownCountries()
{
    std::vector<CCountry const*> known;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return known;
    }
    CCountryTag const player = pGame->GetPlayer();
    // Capital indexes are checked against this count before GetProvince is called, so a country
    // whose capital is negative or too large is left out instead of looked up.
    int32_t const noOfProvinces = static_cast<int32_t>(pGame->GetProvinces().size());
    // Countries come out in the order of the game's array, and that order decides which of two
    // same-named countries ends up with the row.
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists() || pCountry->GetName().IsEmpty())
        {
            continue;
        }
        int32_t const capital = pCountry->GetCapital();
        CProvince const* const pCapital =
            capital >= 0 && capital < noOfProvinces ? pGame->GetProvince(capital) : nullptr;
        if (pCapital != nullptr && pCapital->IsDiscovered(player))
        {
            known.push_back(pCountry);
        }
    }
    return known;
}

CTableLedgerItem CountryCell(CCountry const& country)
{
    return CTableLedgerItem(country.GetName(), country.GetCountryTag().GetID(), true);
}

CTableLedgerItem FloatCell(CFixedPoint value, bool bAsPercent, bool bAsMoney)
{
    return CTableLedgerItem(value.Get(), bAsPercent, bAsMoney, CString(), true);
}
} // namespace

void CStatisticsLedger::SetupCountry()
{
    std::vector<CString> columns;
    // Seven columns: the country, then six statistics whose order must match the cells of each row
    // below.
    for (char const* pKey : {COUNTRY_COLUMN, "LEDGER_PRESTIGE", "LEDGER_STABILITY", "LEDGER_INFLATION",
                             "LEDGER_INCOME", "LEDGER_TE", "LEDGER_PE"})
    {
        columns.push_back(KeyString(pKey));
    }
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(NATIONS_SCOPE));
    // Countries are filed by name: of two with one name, the later in the array keeps the row.
    for (CCountry const* pCountry : KnownCountries())
    {
        // Inflation is divided by 100 before its percent flag applies, e.g. a stored 5 becomes
        // 0.05; the other percent cells pass their value unchanged.
        pData->AddDataByKey(pCountry->GetName(),
                            {CountryCell(*pCountry), FloatCell(pCountry->GetPrestige(), true, false),
                             FloatCell(pCountry->GetStability(), false, false),
                             CTableLedgerItem(pCountry->GetInflation().Get() / 100.0f, true, false, CString(), true),
                             FloatCell(pCountry->GetEstimatedMonthlyIncome(), false, true),
                             FloatCell(pCountry->GetTradeEfficiency(), true, false),
                             FloatCell(pCountry->GetProductionEfficiency(), true, false)},
                            true);
    }
    // Sorted ascending by country name; Update reapplies the user's own sort column and direction
    // after a rebuild.
    pData->SortByColumns(columns.front(), true);
    std::vector<CVector4<int>> headers = {CVector4<int>(0, 0, COUNTRY_WIDTH, ROW_HEIGHT)};
    std::vector<CVector4<int>> items = {CVector4<int>(0, ROW_HEIGHT, COUNTRY_WIDTH, 2 * ROW_HEIGHT)};
    // Six 75-pixel columns follow the country column at x 150, 225, 300, 375, 450 and 525, the
    // last ending at 600, giving seven headers for seven columns.
    for (int x = COUNTRY_WIDTH; x < COUNTRY_WIDTH + 6 * 75; x += 75)
    {
        headers.emplace_back(x, 0, x + 75, ROW_HEIGHT);
        items.emplace_back(x, 2 * ROW_HEIGHT, x + 75, 3 * ROW_HEIGHT);
    }
    SetupTable(std::move(pData), headers, items);
}

void CStatisticsLedger::SetupCountryTechLevel()
{
    CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance();
    // Column 0 is the country and column k+1 belongs to tables[k], so both lists are filled in one
    // loop and skip the same null tables.
    std::vector<CString> columns = {KeyString(COUNTRY_COLUMN)};
    std::vector<CTechnologyTable const*> tables;
    // Without a technology database only the country column exists, and the page ends below
    // without a widget.
    if (pTechnologies != nullptr)
    {
        for (CTechnologyTable const* pTable : pTechnologies->GetTables())
        {
            if (pTable != nullptr)
            {
                tables.push_back(pTable);
                columns.push_back(pTable->GetShortName());
            }
        }
    }
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(TECHNOLOGY_SCOPE));
    for (CCountry const* pCountry : KnownCountries())
    {
        CTableLedgerData::Row row = {CountryCell(*pCountry)};
        CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
        for (CTechnologyTable const* pTable : tables)
        {
            row.emplace_back(pStatus != nullptr ? pStatus->GetLevel(*pTable) : 0, CString(), true);
        }
        pData->AddDataByKey(pCountry->GetName(), row, true);
    }
    pData->SortByColumns(columns.front(), true);
    // With no technology tables the model is kept but no widget is built, so m_pTable stays null
    // as KillWindows left it.
    if (tables.empty())
    {
        m_pTableData = std::move(pData);
        return;
    }
    std::vector<CVector4<int>> headers = {CVector4<int>(0, 0, COUNTRY_WIDTH, ROW_HEIGHT)};
    std::vector<CVector4<int>> items = {CVector4<int>(0, ROW_HEIGHT, COUNTRY_WIDTH, 2 * ROW_HEIGHT)};
    // The 450 pixels are split by integer division, e.g. 4 tables give 112 each, starting at x
    // 150, 262, 374 and 486, with 2 pixels left over; tables is non-empty here, so there is no
    // division by zero.
    int const width = TECHNOLOGY_WIDTH / static_cast<int>(tables.size());
    for (int k = 0; k < static_cast<int>(tables.size()); ++k)
    {
        int const x = COUNTRY_WIDTH + k * width;
        headers.emplace_back(x, 0, x + width, ROW_HEIGHT);
        items.emplace_back(x, ROW_HEIGHT, x + width, 2 * ROW_HEIGHT);
    }
    SetupTable(std::move(pData), headers, items);
}

void CStatisticsLedger::NationClicked(CString const& name)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // With no break the search ends on the last country of that name, and existence is not checked
    // here.
    CCountry const* pFound = nullptr;
    if (pGame != nullptr)
    {
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            if (pCountry != nullptr && pCountry->GetName() == name)
            {
                pFound = pCountry;
            }
        }
    }
    // -1 stands for no country found and fails the range test; pGame is dereferenced only when
    // pFound, and so pGame, was non-null.
    int32_t const capital = pFound != nullptr ? pFound->GetCapital() : -1;
    if (capital >= 0 && capital < static_cast<int32_t>(pGame->GetProvinces().size()))
    {
        CProvince* const pCapital = pGame->GetProvince(capital);
        if (pCapital != nullptr)
        {
            m_pIdler->SelectProvince(pCapital);
            m_pIdler->CenterToProvince(pCapital);
        }
    }
    // The book closes on every click, even when no country or capital was found.
    ExitLedger();
}
