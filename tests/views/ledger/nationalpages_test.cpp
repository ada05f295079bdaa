// The ledger's national pages on the sample game: the player's provinces, its rulers and its buildings, and what a
// click on a province row or on a building that may be built does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/ledgertable.h"
#include "views/ingame/ingamesample.h"
#include "views/ledger/ledgerfigures.h"
#include "views/ledger/statisticsledger.h"
#include "views/ledger/ledgersupport.h"

using ledgersupport::Money;
using ledgersupport::Str;

namespace
{
// A mouse standing where the test puts it.
class CStandingMouse : public CNullMouse
{
public:
    // The ledger asks the mouse only for its absolute position, so the x set in m_Position alone
    // decides which column a click falls in.
    CPoint<int> GetAbsPos() const override { return m_Position; }
    CPoint<int> m_Position{0, 0};
};

class LedgerNationalPages : public ingamesample::sample_screen
{
protected:
    CStatisticsLedger* Book() const { return m_pIdler->GetStatisticsLedger(); }
    // The ASSERTs here return only from this helper, not from the test, so a test goes on after a
    // failed Open and later dereferences may fail too.
    void Open(int32_t page)
    {
        Build();
        m_pIdler->OpenStatisticsLedger();
        ASSERT_NE(Book(), nullptr);
        Book()->SetCurrentLedger(page);
        // Every page this fixture opens is a table page, so each needs table data straight after
        // turning to it.
        ASSERT_NE(Book()->GetTableData(), nullptr);
    }
    static CCountry* Player()
    {
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        return pGame->GetCountry(pGame->GetPlayer());
    }
    // Builds the building columns the buildings page is expected to have, in database order,
    // leaving out forts and manufactories.
    static std::vector<CBuilding const*> ShownBuildings()
    {
        std::vector<CBuilding const*> shown;
        CArray<CBuilding*> const& all = CBuildingDataBase::AccessInstance()->GetBuildings();
        // The loop starts at 1, so the building at index 0 is never counted among the shown
        // columns.
        for (size_t i = 1; i < all.size(); ++i)
        {
            if (!all[i]->IsFort() && !all[i]->IsManufactory())
            {
                shown.push_back(all[i]);
            }
        }
        return shown;
    }
};
} // namespace

TEST_F(LedgerNationalPages, TheProvincesPageHasARowPerOwnedProvinceKeyedByIdAndSortedByName)
{
    Open(CStatisticsLedger::LEDGER_PROVINCES);
    CTableLedgerData const* const pData = Book()->GetTableData();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The provinces page has eight columns, and its scope text is empty.
    ASSERT_EQ(pData->GetColumns().size(), 8u);
    EXPECT_TRUE(pData->GetScope().IsEmpty());
    size_t owned = 0;
    for (int32_t const id : Player()->GetOwnedProvinces())
    {
        ++owned;
        CProvince const* const pProvince = pGame->GetProvince(id);
        // Rows are keyed by the province id written as decimal text; province 42 is looked up as
        // "42".
        CTableLedgerData::Row const Row = pData->GetDataByKey(CString(static_cast<int>(id)));
        ASSERT_EQ(Row.size(), 8u) << id;
        EXPECT_EQ(Str(Row[0].GetData()), Str(pProvince->GetName()));
        EXPECT_EQ(Str(Row[1].GetData()), Money(pProvince->GetCurrentTaxIncome().Get()));
        // The manpower cell is compared through ledgerfigures::ManpowerMen, not with the raw
        // manpower income.
        EXPECT_EQ(Row[3].GetIntValue(), ledgerfigures::ManpowerMen(pProvince->GetCurrentManpowerIncome().Get()));
        EXPECT_EQ(Row[7].GetIntValue(), pProvince->GetFortLevel());
        // Every cell of a row carries the row's key, so a click on any cell of the row names the
        // same province.
        for (CTableLedgerItem const& Cell : Row)
        {
            EXPECT_EQ(Str(Cell.GetKey()), std::to_string(id));
        }
    }
    // At least two provinces are needed for the sort check below to compare anything.
    ASSERT_GT(owned, 1u);
    std::vector<CTableLedgerData::Row> const& Rows = pData->GetSortedRows();
    // Only owned provinces get rows, so the row count equals the number counted above.
    ASSERT_EQ(Rows.size(), owned);
    for (size_t i = 1; i < Rows.size(); ++i)
    {
        // Names are compared with LE, so two provinces of the same name may sit next to each other
        // in either order.
        EXPECT_LE(Rows[i - 1][0].GetData().GetString(), Rows[i][0].GetData().GetString());
    }
    // Its columns reach x 635: the table is 30 wider than the book's table area.
    ASSERT_NE(Book()->GetTable(), nullptr);
    EXPECT_EQ(Book()->GetTable()->GetHeaderPosition().back().z, 635);
}

TEST_F(LedgerNationalPages, TheRulersPageDatesEachReignFromItsAccessionToTheNextAndSortsTheDatesAsText)
{
    Open(CStatisticsLedger::LEDGER_RULERS);
    CTableLedgerData const* const pData = Book()->GetTableData();
    CCountry const* const pPlayer = Player();
    ASSERT_NE(pPlayer->GetCurrentMonarch(), nullptr);
    // Ruler rows are keyed by the ruler's name.
    CTableLedgerData::Row const Current = pData->GetDataByKey(pPlayer->GetCurrentMonarch()->GetName());
    ASSERT_EQ(Current.size(), 6u);
    EXPECT_EQ(Current[1].GetIntValue(), pPlayer->GetCurrentMonarch()->GetAdministrativeSkill());
    EXPECT_EQ(Current[2].GetIntValue(), pPlayer->GetCurrentMonarch()->GetDiplomaticSkill());
    EXPECT_EQ(Current[3].GetIntValue(), pPlayer->GetCurrentMonarch()->GetMilitarySkill());
    EXPECT_FALSE(Current[4].GetData().IsEmpty());
    EXPECT_TRUE(Current[5].GetData().IsEmpty()) << "the current ruler reigns on";
    // The previous rulers' reigns end where the next begins.
    std::vector<CMonarch const*> Rulers;
    for (CMonarch const* pRuler : pPlayer->GetPreviousMonarchs())
    {
        Rulers.push_back(pRuler);
    }
    Rulers.push_back(pPlayer->GetCurrentMonarch());
    // The pairs run over consecutive reigns, ending with the last previous ruler against the
    // current one.
    for (size_t i = 0; i + 1 < Rulers.size(); ++i)
    {
        CTableLedgerData::Row const Row = pData->GetDataByKey(Rulers[i]->GetName());
        CTableLedgerData::Row const Next = pData->GetDataByKey(Rulers[i + 1]->GetName());
        // A pair is skipped when either row is missing or both rulers share a name, since a lookup
        // by that name would find one row for both.
        if (Row.size() == 6u && Next.size() == 6u && Rulers[i]->GetName() != Rulers[i + 1]->GetName())
        {
            EXPECT_EQ(Str(Row[5].GetData()), Str(Next[4].GetData()));
        }
    }
    // Sorted on the accession column as text: month names compare by their letters (April before May).
    std::vector<CTableLedgerData::Row> const& Rows = pData->GetSortedRows();
    for (size_t i = 1; i < Rows.size(); ++i)
    {
        EXPECT_LE(Rows[i - 1][4].GetData().GetString(), Rows[i][4].GetData().GetString());
    }
    // The page starts sorted on its accession column, column 4.
    EXPECT_EQ(Str(pData->GetSortColumnName()), Str(pData->GetColumnHeader(4)));
    // Cells made by hand to check the ordering operator< uses for text cells.
    CTableLedgerItem const April(CString("1460 April 3"), CString(), true, false);
    CTableLedgerItem const May(CString("1460 May 1"), CString(), true, false);
    CTableLedgerItem const ThreeDigits(CString("999 May 1"), CString(), true, false);
    EXPECT_TRUE(April < May);
    // "999…" follows "1460…" because the first characters compare, and '9' is greater than '1'.
    EXPECT_TRUE(May < ThreeDigits) << "a three-digit year sorts after the four-digit ones beginning with 1";
}

TEST_F(LedgerNationalPages, TheBuildingsPageHasOneCellPerColumnWhateverTheManufactories)
{
    Open(CStatisticsLedger::LEDGER_BUILDINGS);
    CTableLedgerData const* const pData = Book()->GetTableData();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    std::vector<CBuilding const*> const Shown = ShownBuildings();
    ASSERT_FALSE(Shown.empty());
    // The page has three leading columns, then one per shown building, in the same order as
    // ShownBuildings.
    ASSERT_EQ(pData->GetColumns().size(), 3 + Shown.size());
    EXPECT_EQ(Str(pData->GetScope()), "Buildings");
    for (size_t i = 0; i < Shown.size(); ++i)
    {
        // Each building header is the localisation key "ledger_buildings_" followed by the
        // building's key.
        EXPECT_EQ(Str(pData->GetColumnHeader(static_cast<int>(3 + i))),
                  "ledger_buildings_" + Str(Shown[i]->GetKey()));
    }
    CCountry const* const pPlayer = Player();
    for (int32_t const id : pPlayer->GetOwnedProvinces())
    {
        CProvince const* const pProvince = pGame->GetProvince(id);
        CTableLedgerData::Row const Row = pData->GetDataByKey(CString(static_cast<int>(id)));
        // Every row has exactly one manufactory cell, so the building cells stay under their headers.
        ASSERT_EQ(Row.size(), 3 + Shown.size()) << id;
        EXPECT_EQ(Str(Row[0].GetKey()), std::to_string(id));
        for (size_t i = 0; i < Shown.size(); ++i)
        {
            CTableLedgerItem const& Cell = Row[3 + i];
            // A cell takes one of three forms: built ("Done"), buildable (the building's index as
            // key, so a click can name it), or neither (key "0", no picture).
            if (pProvince->HasBuilding(Shown[i]))
            {
                EXPECT_EQ(Str(Cell.GetPicture()), "ledger_building");
                EXPECT_EQ(Str(Cell.GetKey()), "Done");
            }
            else if (pPlayer->IsBuildingAllowed(Shown[i], pProvince) &&
                     pPlayer->GetBuildCost(Shown[i]) < pPlayer->GetTreasury())
            {
                EXPECT_EQ(Str(Cell.GetPicture()), "ledger_no_building");
                EXPECT_EQ(Str(Cell.GetKey()), std::to_string(Shown[i]->GetIndex()));
            }
            else
            {
                EXPECT_TRUE(Cell.GetPicture().IsEmpty());
                EXPECT_EQ(Str(Cell.GetKey()), "0");
            }
        }
    }
    // The click area reaches past the last building column.
    ASSERT_NE(Book()->GetTable(), nullptr);
    // The table has one more click area than the data has columns: 3 + shown columns + 1.
    EXPECT_EQ(Book()->GetTable()->GetItemPosition().size(), 4 + Shown.size());
}

TEST_F(LedgerNationalPages, AProvinceRowShowsTheProvinceAndClosesAndABuildableCellAsksToBuildIt)
{
    Open(CStatisticsLedger::LEDGER_PROVINCES);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    int32_t const id = *Player()->GetOwnedProvinces().begin();
    // With no mouse, the click is decided by the row's key alone.
    Book()->KeyHasBeenClicked(Book()->GetTableData()->GetDataByKey(CString(static_cast<int>(id))).front(), nullptr);
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(pGame->GetProvince(id)));
    // Idle ends the frame and carries out the close that was asked for, so the book is gone
    // afterwards.
    m_pIdler->Idle();
    ASSERT_EQ(Book(), nullptr);
    // Keys naming no province close the book and select nothing new.
    for (char const* pKey : {"-1", "999999", "12abc", "", "99999999999999"})
    {
        m_pIdler->OpenStatisticsLedger();
        Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_PROVINCES);
        Book()->KeyHasBeenClicked(CTableLedgerItem(CString(pKey), CString(), true, false), nullptr);
        EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested()) << pKey;
        // Ending the frame each time lets the next OpenStatisticsLedger open a new book instead of
        // toggling the open one closed.
        m_pIdler->Idle();
    }

    // The buildings page: only a cell of a building that may be built asks, once, and the answer orders it.
    m_pIdler->OpenStatisticsLedger();
    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_BUILDINGS);
    CTableLedgerData const* const pData = Book()->GetTableData();
    // The real header positions give each column's x range, from x to z.
    std::vector<CVector4<int>> const& Headers = Book()->GetTable()->GetRealHeaderPosition();
    std::vector<std::pair<int32_t, int32_t>> Ordered;
    // The hook records any building command that is posted, so the test can check that a click
    // posts none.
    s_pMenuGame->SetPostHook([&Ordered](CCommand const& Command) {
        if (auto const* pBuild = dynamic_cast<CConstructBuildingCommand const*>(&Command))
        {
            Ordered.emplace_back(pBuild->GetBuilding(), pBuild->GetProvince());
        }
        return false;
    });
    CStandingMouse Mouse;
    int32_t buildable = 0;
    for (CTableLedgerData::Row const& Row : pData->GetSortedRows())
    {
        for (size_t column = 0; column < Row.size() && column < Headers.size(); ++column)
        {
            // The mouse is placed at the horizontal middle of the column; a column with x 100 and
            // z 160 gets x 130.
            Mouse.m_Position = CPoint<int>((Headers[column].x + Headers[column].z) / 2, 0);
            // A buildable cell is expected to add exactly one updateable (the question), and every
            // other cell adds none.
            int32_t const before = m_pIdler->GetNumberOfUpdateables();
            // The click always passes the row's first cell, so only the mouse position picks the
            // column.
            Book()->KeyHasBeenClicked(Row.front(), &Mouse);
            // Columns 0 to 2 are never buildable cells, whatever their picture.
            bool const bBuildable = column >= 3 && Str(Row[column].GetPicture()) == "ledger_no_building";
            EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + (bBuildable ? 1 : 0)) << column;
            buildable += bBuildable ? 1 : 0;
        }
    }
    EXPECT_FALSE(m_pIdler->IsLedgerCloseRequested()) << "the book stays open";
    // Without a mouse, nothing.
    int32_t const before = m_pIdler->GetNumberOfUpdateables();
    Book()->KeyHasBeenClicked(pData->GetSortedRows().front().front(), nullptr);
    // On the buildings page a click without a mouse opens no question.
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before);
    // The hook is cleared first, so that nothing posted later is recorded.
    s_pMenuGame->SetPostHook({});
    // No question opened above was answered, so none of them may have posted a building command.
    EXPECT_TRUE(Ordered.empty()) << "asking posts nothing";
    EXPECT_GT(buildable, 0) << "the sample player may build something";
}
