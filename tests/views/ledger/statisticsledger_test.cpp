// The statistics ledger book on the sample screen: turning pages and chapters, the page number and title, reopening
// where it was closed, the pause it makes and gives back, and a game digest it leaves alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingamesample.h"
#include "views/ledger/statisticsledger.h"
#include "views/support/screenharness.h"

namespace
{
// Each test builds the sample screen itself; the book exists only while open.
class LedgerBook : public ingamesample::sample_screen
{
protected:
    CStatisticsLedger* Book() const { return m_pIdler->GetStatisticsLedger(); }
    CFixedWindow* BookWindow() const { return Book() != nullptr ? Book()->GetWindow().Get() : nullptr; }
    // The ASSERTs return only from this helper, so a missing button fails the test but does not
    // stop it.
    void Press(char const* pButton) const
    {
        ASSERT_NE(BookWindow(), nullptr);
        TButton* const pFound = BookWindow()->GetButton(CString(pButton));
        ASSERT_NE(pFound, nullptr) << pButton;
        pFound->NotifyClicked();
    }
    // A missing text box reads as "?", so the expectation fails with a visible value instead of a
    // crash.
    std::string Shown(char const* pBox) const
    {
        CInstantTextBox* const pText = BookWindow()->GetInstantTextBox(CString(pBox));
        return pText != nullptr ? std::string(pText->GetText().GetCharPtr()) : std::string("?");
    }
    // Opens the book, or closes it at the end of the frame.
    void ToggleBook() { m_pIdler->OpenStatisticsLedger(); }
    // Ending the frame is what carries out a close that was asked for.
    void EndFrame() { m_pIdler->Idle(); }
};
} // namespace

TEST_F(LedgerBook, PagesTurnAndWrapAndShowTheirNumberAndTitle)
{
    Build();
    ToggleBook();
    ASSERT_NE(Book(), nullptr);
    ASSERT_NE(BookWindow(), nullptr) << "the sample interface has the book";
    EXPECT_TRUE(BookWindow()->IsShown());
    EXPECT_EQ(Book()->GetPage(), 0);
    // The page number shown is the page index plus one.
    EXPECT_EQ(Shown("page_number"), "1");
    EXPECT_EQ(Shown("header"), "Nation Statistics");
    struct SStep
    {
        char const* pButton;
        int32_t nPage;
        char const* pNumber;
        char const* pTitle;
    };
    // "previous" from page 0 wraps to the last page, 22, and "next" from 22 wraps back to 0; each
    // chapter button turns to its chapter's first page (20, 13, 9, 4 or 0).
    std::vector<SStep> const Steps = {
        {"previous_button", 22, "23", "Wars"},
        {"next_button", 0, "1", "Nation Statistics"},
        {"next_button", 1, "2", "Technology"},
        {"ledger_relations", 20, "21", "Friends"},
        {"ledger_economics", 13, "14", "Income"},
        {"ledger_military_statistics", 9, "10", "Armies"},
        {"ledger_national_stastistics", 4, "5", "Provinces"},
        {"ledger_national_comparison", 0, "1", "Nation Statistics"},
        {"ledger_relations", 20, "21", "Friends"},
        {"next_button", 21, "22", "Foes"},
        {"next_button", 22, "23", "Wars"},
        {"next_button", 0, "1", "Nation Statistics"},
    };
    for (SStep const& Step : Steps)
    {
        Press(Step.pButton);
        EXPECT_EQ(Book()->GetPage(), Step.nPage) << Step.pButton;
        EXPECT_EQ(Shown("page_number"), Step.pNumber) << Step.pButton;
        EXPECT_EQ(Shown("header"), Step.pTitle) << Step.pButton;
    }
    // Every later page has a title from the localisation, never its bare key (the first page's key is its text).
    for (int32_t page = 1; page < CStatisticsLedger::NO_OF_PAGES; ++page)
    {
        Book()->SetCurrentLedger(page);
        // The title shown must differ from the page's title key, which shows that the key was
        // translated.
        EXPECT_NE(Shown("header"), CStatisticsLedger::PAGE_TITLES[page]) << page;
        // Before the first change of year there are no yearly statistics: the graph pages show their notice in
        // place of the graph, the other pages neither.
        bool const bGraph = page == CStatisticsLedger::LEDGER_GRAPH_SIZE ||
                            page == CStatisticsLedger::LEDGER_GRAPH_INCOME ||
                            page == CStatisticsLedger::LEDGER_GRAPH_INFLATION;
        EXPECT_EQ(BookWindow()->GetSubWindow(CString("no_graph_data"))->IsShown(), bGraph) << page;
        EXPECT_FALSE(BookWindow()->GetSubWindow(CString("graph_background"))->IsShown()) << page;
        EXPECT_EQ(Book()->GetGraph(), nullptr) << page;
    }
    // A page out of range, above or below, turns the book to page 0.
    Book()->SetCurrentLedger(99);
    EXPECT_EQ(Book()->GetPage(), 0);
    Book()->SetCurrentLedger(-1);
    EXPECT_EQ(Book()->GetPage(), 0);
}

TEST_F(LedgerBook, TheBookReopensOnThePageItWasClosedOnAndClosesAtTheEndOfTheFrame)
{
    Build();
    ToggleBook();
    Press("ledger_economics");
    Press("next_button");
    Press("next_button");
    Press("next_button");
    Press("next_button");
    // The economics chapter starts at 13, and four turns forward reach 17.
    ASSERT_EQ(Book()->GetPage(), 17);
    Press("close_button");
    // The close only asks: the book stays until the frame ends.
    ASSERT_NE(Book(), nullptr);
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
    EndFrame();
    EXPECT_EQ(Book(), nullptr);
    ToggleBook();
    ASSERT_NE(Book(), nullptr);
    // The reopened book keeps page 17 and shows "18".
    EXPECT_EQ(Book()->GetPage(), 17);
    EXPECT_EQ(Shown("page_number"), "18");
    // Opening while open is a close.
    ToggleBook();
    EndFrame();
    EXPECT_EQ(Book(), nullptr);
}

TEST_F(LedgerBook, GraphSettingsStepRoundAsTheirButtonsAreNamed)
{
    Build();
    ToggleBook();
    Press("ledger_national_comparison");
    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_GRAPH_SIZE);
    auto* const pFrame = dynamic_cast<CFixedWindow*>(BookWindow()->GetSubWindow(CString("graph_background")));
    ASSERT_NE(pFrame, nullptr);
    // From setting 0, "prev" is expected to give 1, and two "next" clicks then give 3.
    EXPECT_EQ(Book()->GetGraphSetting(), 0);
    pFrame->GetButton(CString("prev_graph_button"))->NotifyClicked();
    EXPECT_EQ(Book()->GetGraphSetting(), 1);
    pFrame->GetButton(CString("next_graph_button"))->NotifyClicked();
    pFrame->GetButton(CString("next_graph_button"))->NotifyClicked();
    EXPECT_EQ(Book()->GetGraphSetting(), 3);
    EXPECT_EQ(Book()->GetPage(), CStatisticsLedger::LEDGER_GRAPH_SIZE);
    // After SetGraph(7), the setting is expected to be 0 again.
    Book()->SetGraph(7);
    EXPECT_EQ(Book()->GetGraphSetting(), 0);
}

TEST_F(LedgerBook, ASinglePlayerGameIsPausedWhileTheBookIsOpen)
{
    struct SCase
    {
        bool bMultiplayer;
        bool bPausedBefore;
        bool bPauseWhileOpen;
        bool bPausedWhileOpen;
        bool bPausedAfter;
    };
    std::vector<SCase> const Cases = {
        // Running single player: paused while open, running after.
        {false, false, false, true, false},
        // Paused before: stays paused.
        {false, true, false, true, true},
        // Multiplayer: the book never pauses; a pause someone else made while it was open stays.
        {true, false, false, false, false},
        {true, false, true, true, true},
    };
    for (SCase const& Case : Cases)
    {
        // Each case builds its own screen, single or multiplayer, and the idler is reset at the
        // end of the case so the next Build starts fresh.
        Build(Case.bMultiplayer);
        m_pIdler->SetPaused(Case.bPausedBefore);
        ToggleBook();
        if (Case.bPauseWhileOpen)
        {
            // This stands for a pause made by someone else while the book is open.
            m_pIdler->SetPaused(true);
        }
        EXPECT_EQ(m_pIdler->IsPaused(), Case.bPausedWhileOpen) << Case.bMultiplayer << Case.bPausedBefore;
        Press("close_button");
        EndFrame();
        EXPECT_EQ(Book(), nullptr);
        EXPECT_EQ(m_pIdler->IsPaused(), Case.bPausedAfter) << Case.bMultiplayer << Case.bPausedBefore;
        m_pIdler.reset();
    }
}

TEST_F(LedgerBook, TurningEveryPageAndClosingPostsNothingAndKeepsTheDigest)
{
    Build();
    m_pIdler->SetPaused(true);
    screenharness::CCommandWatch Watch(*s_pMenuGame, "ledger");
    ToggleBook();
    for (int32_t page = 0; page < CStatisticsLedger::NO_OF_PAGES; ++page)
    {
        // NO_OF_PAGES turns from page 0 go round the whole book and, through the wrap, end on page
        // 0 again.
        Press("next_button");
        Book()->Update();
        EndFrame();
    }
    Press("ledger_relations");
    Press("close_button");
    EndFrame();
    EXPECT_EQ(Book(), nullptr);
    EXPECT_EQ(Watch.Finish(), 0);
    EXPECT_EQ(FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())), FormatDigest(Watch.GetStartDigest()));
}

namespace
{
// A missing column reads as "?", so a short row fails the comparison instead of being indexed past
// its end.
std::string LedgerCellText(CTableLedgerData::Row const& row, size_t column)
{
    return column < row.size() ? std::string(row[column].GetData().GetCharPtr()) : std::string("?");
}

std::string LedgerPercent(float value)
{
    // The cast truncates toward zero: 0.456 gives 45.6, which shows as "45%".
    return std::to_string(static_cast<int>(value * 100.0f)) + "%";
}

std::string LedgerMoney(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "\xA4%.1f", static_cast<double>(value));
    return text;
}
} // namespace

TEST_F(LedgerBook, TheNationsPageListsEveryKnownNationByNameWithItsFigures)
{
    Build();
    ToggleBook();
    ASSERT_EQ(Book()->GetPage(), CStatisticsLedger::LEDGER_NATIONS);
    CTableLedgerData const* const pData = Book()->GetTableData();
    ASSERT_NE(pData, nullptr);
    ASSERT_NE(Book()->GetTable(), nullptr);
    EXPECT_EQ(pData->GetColumns().size(), 7u);
    EXPECT_EQ(pData->GetScope(), CString("Nation_Statistics"));
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const player = pGame->GetPlayer();
    size_t known = 0;
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists() || pCountry->GetName().IsEmpty())
        {
            continue;
        }
        CProvince const* const pCapital = pGame->GetProvince(pCountry->GetCapital());
        CTableLedgerData::Row const row = pData->GetDataByKey(pCountry->GetName());
        // A country whose capital the player has not discovered gets no row.
        if (!pCapital->IsDiscovered(player))
        {
            EXPECT_TRUE(row.empty()) << "an undiscovered capital hides " << pCountry->GetName().GetCharPtr();
            continue;
        }
        ++known;
        ASSERT_EQ(row.size(), 7u) << pCountry->GetName().GetCharPtr();
        EXPECT_EQ(row[0].GetFlagId(), pCountry->GetCountryTag().GetID());
        EXPECT_EQ(LedgerCellText(row, 1), LedgerPercent(pCountry->GetPrestige().Get()));
        // Inflation is divided by 100 before the percent helper multiplies by 100, so an inflation
        // of 12.5 shows as "12%".
        EXPECT_EQ(LedgerCellText(row, 3), LedgerPercent(pCountry->GetInflation().Get() / 100.0f));
        EXPECT_EQ(LedgerCellText(row, 4), LedgerMoney(pCountry->GetEstimatedMonthlyIncome().Get()));
        EXPECT_EQ(LedgerCellText(row, 5), LedgerPercent(pCountry->GetTradeEfficiency().Get()));
        for (CTableLedgerItem const& cell : row)
        {
            // Every cell is keyed by the nation's name, so a click on any cell finds the nation.
            EXPECT_EQ(cell.GetKey(), pCountry->GetName());
        }
    }
    EXPECT_GT(known, 1u) << "the sample player knows its neighbours";
    // Sorted by name, in byte order.
    std::vector<CTableLedgerData::Row> const& rows = pData->GetSortedRows();
    ASSERT_EQ(rows.size(), known);
    for (size_t i = 1; i < rows.size(); ++i)
    {
        // Strict LT: known nations' names must be distinct and ascending.
        EXPECT_LT(rows[i - 1][0].GetData().GetString(), rows[i][0].GetData().GetString());
    }
    EXPECT_EQ(Book()->GetTable()->GetHeaderTexts().size(), 7u);
}

TEST_F(LedgerBook, ARebuildKeepsTheSortAndTheScrollAndANationRowClosesTheBook)
{
    Build();
    ToggleBook();
    ASSERT_NE(Book()->GetTable(), nullptr);
    // Column 4 is the income column; it is sorted descending here.
    CString const income = Book()->GetTableData()->GetColumnHeader(4);
    Book()->GetTableData()->SortByColumns(income, false);
    CScrollbar* const pSlider = Book()->GetTable()->GetSlider();
    ASSERT_NE(pSlider, nullptr);
    float const maximum = pSlider->GetMax();
    // With the slider at its end, Update rebuilds the page, and the sort column, the direction and
    // the scroll value must all survive.
    pSlider->SetValue(maximum, true);
    Book()->Update();
    ASSERT_NE(Book()->GetTableData(), nullptr);
    EXPECT_EQ(Book()->GetTableData()->GetSortColumnName(), income);
    EXPECT_FALSE(Book()->GetTableData()->IsAscending());
    ASSERT_NE(Book()->GetTable()->GetSlider(), nullptr);
    EXPECT_FLOAT_EQ(Book()->GetTable()->GetSlider()->GetValue(), maximum);

    // The richest nation's row: the book closes and its capital is selected.
    CTableLedgerItem const first = Book()->GetTableData()->GetSortedRows().front().front();
    Book()->KeyHasBeenClicked(first, nullptr);
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
    // A name no nation carries closes the book all the same.
    EndFrame();
    ToggleBook();
    // A name that no nation carries still asks the book to close.
    Book()->KeyHasBeenClicked(CTableLedgerItem(CString("Atlantis"), CString(), true, false), nullptr);
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
    EndFrame();
    EXPECT_EQ(Book(), nullptr);
}

TEST_F(LedgerBook, TheTechnologyPageHasAColumnPerTableSharingTheWidth)
{
    Build();
    ToggleBook();
    Press("next_button");
    ASSERT_EQ(Book()->GetPage(), CStatisticsLedger::LEDGER_TECHNOLOGY);
    CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance();
    size_t const tables = pTechnologies->GetTables().size();
    ASSERT_GT(tables, 0u);
    CTableLedgerData const* const pData = Book()->GetTableData();
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(pData->GetColumns().size(), tables + 1);
    ASSERT_NE(Book()->GetTable(), nullptr);
    std::vector<CVector4<int>> const& headers = Book()->GetTable()->GetHeaderPosition();
    ASSERT_EQ(headers.size(), tables + 1);
    // The width is an integer share of 450: with 4 tables each gets 112, so the last header ends
    // at 150 + 448 = 598 and the remainder of the division is dropped.
    int const width = 450 / static_cast<int>(tables);
    EXPECT_EQ(headers.back().z, 150 + static_cast<int>(tables) * width);
    CCountry const* const pPlayer = CCurrentGameState::GetInstance()->GetCountry(CCurrentGameState::GetInstance()->GetPlayer());
    CTableLedgerData::Row const row = pData->GetDataByKey(pPlayer->GetName());
    ASSERT_EQ(row.size(), tables + 1);
    // Column 1 is the player's level in the first technology table.
    EXPECT_EQ(row[1].GetIntValue(), pPlayer->GetTechnologyStatus()->GetLevel(*pTechnologies->GetTables()[0]));
}

TEST_F(LedgerBook, AnInterfaceLackingALedgerNameStillOpensTurnsAndClosesTheBook)
{
    std::string const ledger = ingamesample::MenuSampleText("interface/ledger.gui");
    // First the widget types of its tables all at once (a type once read stays, so they come first), then each name
    // of the book's window in turn (a window read again replaces the whole window).
    std::vector<std::vector<char const*>> const Lacks = {
        {"TableHeaderText", "TableItemText", "MarketShield", "standardlistbox_slider"},
        {"ledger"}, {"next_button"}, {"previous_button"}, {"close_button"}, {"ledger_relations"}, {"header"},
        {"page_number"}, {"ledger_overlay"}, {"graph_background"}, {"no_graph_data"}, {"graph_entry"}};
    for (std::vector<char const*> const& Names : Lacks)
    {
        // The first name of each group labels its failure messages.
        char const* const pName = Names.front();
        std::string lacking = ledger;
        for (char const* pLacking : Names)
        {
            // Only the first exact "name = \"…\"" match is renamed with a "_renamed" suffix, so
            // the ledger interface no longer has an item by that name.
            std::string const defined = std::string("name = \"") + pLacking + "\"";
            size_t const at = lacking.find(defined);
            ASSERT_NE(at, std::string::npos) << pLacking;
            lacking.replace(at, defined.size(), std::string("name = \"") + pLacking + "_renamed\"");
        }
        // The interface is read from the core, in-game and outliner texts followed by the altered
        // ledger text.
        ASSERT_TRUE(ReadGui(ingamesample::MenuSampleText("interface/core.gui") +
                            ingamesample::MenuSampleText("interface/ingame.gui") +
                            ingamesample::MenuSampleText("interface/outliner.gui") + lacking))
            << pName;
        m_bGuiRead = true;
        Build();
        ToggleBook();
        ASSERT_NE(Book(), nullptr) << pName;
        // NO_OF_PAGES + 1 turns go one page past a full round, through the wrap.
        for (int32_t page = 0; page <= CStatisticsLedger::NO_OF_PAGES; ++page)
        {
            Book()->NextLedger();
            Book()->Update();
            EndFrame();
        }
        Book()->ChapterEconomics();
        Book()->NextGraph();
        Book()->ExitLedger();
        EndFrame();
        EXPECT_EQ(Book(), nullptr) << pName;
        // The idler is reset so the next group builds on the interface read for it.
        m_pIdler.reset();
    }
}
