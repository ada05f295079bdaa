// The ledger's relations and military pages after ten years of the sample game: advisors, friends, foes and wars,
// and the player's armies, navies, regiments and ships, with the map going to a unit whose row is clicked.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/war/war.h"
#include "game/world/advisor.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/ledgertable.h"
#include "graphics/gui/scrollbar.h"
#include "views/ledger/ledgersupport.h"
#include "views/ledger/ledgeryears.h"
#include "views/ledger/statisticsledger.h"
#include "views/support/screenharness.h"

using ledgersupport::Str;

TEST_F(LedgerAfterYears, AdvisorsAreFiledByNameWithTheirEmployerAndSkillsSortAsText)
{
    // The game in this fixture has already run ten years for the suite, so pages here see a game
    // under way, and state carries over from one test to the next.
    Open(CStatisticsLedger::LEDGER_ADVISORS);
    CTableLedgerData const* const pData = Book()->GetTableData();
    ASSERT_NE(pData, nullptr);
    ASSERT_EQ(pData->GetColumns().size(), 6u);
    EXPECT_EQ(Str(pData->GetScope()), "advisors");
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The employer of each name: the last existing country whose court has one of that name.
    std::map<std::string, int32_t> Employers;
    CArray<CCountry*> const& Countries = pGame->GetCountries();
    for (size_t i = 0; i < Countries.size(); ++i)
    {
        if (Countries[i] != nullptr && Countries[i]->Exists())
        {
            for (CAdvisor const* pAdvisor : Countries[i]->GetCourt())
            {
                // A later country overwrites an earlier one, and namesakes in different courts
                // collapse to one entry, matching the single row the ledger keeps per name.
                Employers[Str(pAdvisor->GetName())] = static_cast<int32_t>(i);
            }
        }
    }
    ASSERT_FALSE(Employers.empty()) << "courts have advisors after ten years";
    for (auto const& [Name, Employer] : Employers)
    {
        // Advisor rows are keyed by name, so each distinct name has at most one row.
        CTableLedgerData::Row const Row = pData->GetDataByKey(CString(Name));
        ASSERT_EQ(Row.size(), 6u) << Name;
        // The employer cell's flag id is the employing country's index in the country array.
        EXPECT_EQ(Row[1].GetFlagId(), Employer) << "the employed one shows over a namesake in a pool";
    }
    for (CTableLedgerData::Row const& Row : pData->GetSortedRows())
    {
        // The skill column holds text, not a percentage, so its integer value is 0.
        EXPECT_FALSE(Row[4].IsPercent());
        EXPECT_EQ(Row[4].GetIntValue(), 0) << "skills are text cells";
    }
    // Skills compare as text: 10 before 2.
    CTableLedgerItem const Ten(CString("10"), CString(), true, false);
    CTableLedgerItem const Two(CString("2"), CString(), true, false);
    // Text order compares '1' with '2' first, so "10" comes before "2".
    EXPECT_TRUE(Ten < Two);
    // The employer column sorts by country index, those nobody employs (-1) first.
    Book()->GetTableData()->SortByColumns(pData->GetColumnHeader(1), true);
    std::vector<CTableLedgerData::Row> const& ByEmployer = Book()->GetTableData()->GetSortedRows();
    for (size_t i = 1; i < ByEmployer.size(); ++i)
    {
        EXPECT_LE(ByEmployer[i - 1][1].GetFlagId(), ByEmployer[i][1].GetFlagId());
    }
}

TEST_F(LedgerAfterYears, FriendsAndFoesCarryTheMarksOfTheirTiesAndEachWarIsListedOnce)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry const* const pPlayer = Player();
    CCountryTag const Tag = pPlayer->GetCountryTag();
    Open(CStatisticsLedger::LEDGER_FRIENDS);
    CTableLedgerData const* pData = Book()->GetTableData();
    EXPECT_EQ(Str(pData->GetScope()), "friendly_relations");
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        // Countries that do not exist or have no name are skipped, since rows are looked up by
        // name.
        if (pCountry == nullptr || !pCountry->Exists() || pCountry->GetName().IsEmpty())
        {
            continue;
        }
        CDiplomacyStatus const* const pOurs = pPlayer->GetRelation(pCountry->GetCountryTag());
        CTableLedgerData::Row const Row = pData->GetDataByKey(pCountry->GetName());
        // A row exists only with a friendly agreement plus at least one of the listed ties.
        bool const bMarked = pOurs != nullptr && pOurs->HasFriendlyAgreement() &&
                             (pOurs->HasAlliance() || pOurs->HasRoyalMarriage() || pOurs->IsLeadingVassal() ||
                              pOurs->IsLesserInVassal() || pOurs->IsLeadingUnion() || pOurs->IsLesserInUnion() ||
                              pOurs->HasTradeAgreement() || pOurs->IsGuaranting() || pOurs->IsGuaranteed());
        ASSERT_EQ(Row.size(), bMarked ? 7u : 0u) << Str(pCountry->GetName());
        if (bMarked)
        {
            EXPECT_EQ(Row[0].GetFlagId(), pCountry->GetCountryTag().GetID());
            // The alliance mark is column 1; in column 6 guaranteeing takes precedence over being
            // guaranteed, which gets the lesser mark.
            EXPECT_EQ(Str(Row[1].GetPicture()), pOurs->HasAlliance() ? "ledger_friendly_relations" : "");
            EXPECT_EQ(Str(Row[6].GetPicture()), pOurs->IsGuaranting() ? "ledger_friendly_relations"
                                                : pOurs->IsGuaranteed() ? "ledger_friendly_relations_lesser"
                                                                        : "");
            // Column 2 holds a single space.
            EXPECT_EQ(Str(Row[2].GetData()), " ");
        }
    }

    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_FOES);
    pData = Book()->GetTableData();
    EXPECT_EQ(Str(pData->GetScope()), "Hostile_relation");
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists() || pCountry->GetName().IsEmpty())
        {
            continue;
        }
        CDiplomacyStatus const* const pOurs = pPlayer->GetRelation(pCountry->GetCountryTag());
        // Hostility counts from either side's relation, but a truce is read only from the other
        // country's relation, at today's date.
        CDiplomacyStatus const* const pTheirs = pCountry->GetRelation(Tag);
        bool const bHostile = (pOurs != nullptr && pOurs->HasHostileAgreement()) ||
                              (pTheirs != nullptr && pTheirs->HasHostileAgreement());
        bool const bTruce = pTheirs != nullptr && pTheirs->HasTruce(pGame->GetDate());
        CTableLedgerData::Row const Row = pData->GetDataByKey(pCountry->GetName());
        ASSERT_EQ(Row.size(), bHostile || bTruce ? 6u : 0u) << Str(pCountry->GetName());
        if (!Row.empty())
        {
            EXPECT_EQ(Str(Row[1].GetPicture()),
                      bHostile && pOurs != nullptr && pOurs->HasCasusBelli() ? "ledger_hostile_marker" : "");
            EXPECT_EQ(Str(Row[5].GetPicture()), bTruce ? "ledger_hostile_marker" : "");
        }
    }

    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_WARS);
    pData = Book()->GetTableData();
    // A set of war names, so a war seen from many country pairs is counted once.
    std::set<std::string> Wars;
    // Every ordered pair is checked, including a country against itself; the null and existence
    // checks are made for each pair.
    for (CCountry const* pFirst : pGame->GetCountries())
    {
        for (CCountry const* pSecond : pGame->GetCountries())
        {
            if (pFirst == nullptr || pSecond == nullptr || !pFirst->Exists() || !pSecond->Exists())
            {
                continue;
            }
            CDiplomacyStatus const* const pStatus = pFirst->GetRelation(pSecond->GetCountryTag());
            if (pStatus != nullptr && pStatus->GetWar() != nullptr)
            {
                Wars.insert(Str(pStatus->GetWar()->GetName()));
            }
        }
    }
    EXPECT_EQ(pData->GetSortedRows().size(), Wars.size());
    for (CTableLedgerData::Row const& Row : pData->GetSortedRows())
    {
        ASSERT_EQ(Row.size(), 4u);
        EXPECT_TRUE(Wars.count(Str(Row[0].GetData())) == 1);
        // The belligerents cell holds several numbers, and its text is how many there are; three
        // numbers show as "3".
        EXPECT_TRUE(Row[1].IsMultiple());
        EXPECT_EQ(Str(Row[1].GetData()), std::to_string(Row[1].GetNumbers().size()));
    }
    // The wars page starts sorted on its "War" column.
    EXPECT_EQ(Str(pData->GetSortColumnName()), "War");
}

TEST_F(LedgerAfterYears, TheMilitaryPagesCountThePlayersUnitsAndAUnitRowTakesTheMapThere)
{
    CCountry const* const pPlayer = Player();
    Open(CStatisticsLedger::LEDGER_ARMIES);
    size_t Armies = 0;
    size_t Regiments = 0;
    CUnit const* pFirstArmy = nullptr;
    CSubUnit const* pFirstRegiment = nullptr;
    // Navies are skipped, so only land units count as armies.
    for (CUnit const* pUnit : pPlayer->GetUnits())
    {
        if (pUnit->IsNavy())
        {
            continue;
        }
        ++Armies;
        // The first army and first regiment seen are kept for the clicks later in the test.
        pFirstArmy = pFirstArmy != nullptr ? pFirstArmy : pUnit;
        std::map<int32_t, int32_t> Types;
        for (CSubUnit const* pRegiment : pUnit->GetSubUnits())
        {
            // Regiments are tallied by their type cast to int; types that never occur read as 0
            // below, through the map's default value.
            ++Types[static_cast<int32_t>(pRegiment->GetDefinition()->GetType())];
            ++Regiments;
            pFirstRegiment = pFirstRegiment != nullptr ? pFirstRegiment : pRegiment;
        }
        CTableLedgerData::Row const Row =
            Book()->GetTableData()->GetDataByKey(CString(static_cast<unsigned int>(pUnit->GetID().GetID())));
        ASSERT_EQ(Row.size(), 6u);
        EXPECT_EQ(Str(Row[0].GetData()), Str(pUnit->GetName()));
        // Infantry, then artillery (type 2), then cavalry (type 1).
        EXPECT_EQ(Row[3].GetIntValue(), Types[0]);
        EXPECT_EQ(Row[4].GetIntValue(), Types[2]);
        EXPECT_EQ(Row[5].GetIntValue(), Types[1]);
    }
    ASSERT_GT(Armies, 0u);
    EXPECT_EQ(Book()->GetTableData()->GetSortedRows().size(), Armies);
    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_REGIMENTS);
    // The regiments page has one row per regiment across all the player's armies.
    EXPECT_EQ(Book()->GetTableData()->GetSortedRows().size(), Regiments);
    EXPECT_EQ(Str(Book()->GetTableData()->GetScope()), "army_regiments");
    ASSERT_NE(pFirstRegiment, nullptr);
    CTableLedgerData::Row const Regiment = Book()->GetTableData()->GetDataByKey(
        CString(static_cast<unsigned int>(pFirstRegiment->GetID().GetID())));
    // Regiment rows have 11 columns; column 4 is offensive shock and column 10 is maneuver.
    ASSERT_EQ(Regiment.size(), 11u);
    EXPECT_EQ(Regiment[4].GetIntValue(), pFirstRegiment->GetDefinition()->GetOffensiveShock());
    EXPECT_EQ(Regiment[10].GetIntValue(), pFirstRegiment->GetDefinition()->GetManeuver());
    // A regiment's row takes the map to its army and closes the book.
    Book()->KeyHasBeenClicked(Regiment.front(), nullptr);
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
    // The close is carried out at the frame's end, and the book is then opened again.
    m_pIdler->Idle();
    m_pIdler->OpenStatisticsLedger();
    // The ships and navies pages are turned to only to check their scope texts.
    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_SHIPS);
    EXPECT_EQ(Str(Book()->GetTableData()->GetScope()), "ships");
    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_NAVIES);
    EXPECT_EQ(Str(Book()->GetTableData()->GetScope()), "National_navies");
    // A number of no unit of the player's does nothing and the book stays open.
    for (char const* pKey : {"0", "4294967295", "x", "-1", ""})
    {
        Book()->KeyHasBeenClicked(CTableLedgerItem(CString(pKey), CString(), true, false), nullptr);
        EXPECT_FALSE(m_pIdler->IsLedgerCloseRequested()) << pKey;
    }
    // Back on the armies page, the first army's row is expected to ask for the close.
    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_ARMIES);
    Book()->KeyHasBeenClicked(Book()->GetTableData()->GetDataByKey(
                                  CString(static_cast<unsigned int>(pFirstArmy->GetID().GetID()))).front(),
                              nullptr);
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
}

TEST_F(LedgerAfterYears, TurningSortingAndScrollingEveryPagePostsNothingAndKeepsTheDigestAndThePause)
{
    Build();
    // The pause is set before the watch starts, so it is part of the state the watch begins from.
    m_pIdler->SetPaused(true);
    screenharness::CCommandWatch Watch(*s_pMenuGame, "ledger_years");
    m_pIdler->OpenStatisticsLedger();
    ASSERT_NE(Book(), nullptr);
    size_t sorted = 0;
    for (int32_t page = 0; page < CStatisticsLedger::NO_OF_PAGES; ++page)
    {
        Book()->SetCurrentLedger(page);
        Book()->Open();
        // Pages without table data, such as the graph pages, skip the sorting.
        if (CTableLedgerData* const pData = Book()->GetTableData())
        {
            for (size_t column = 0; column < pData->GetColumns().size(); ++column)
            {
                // Each column is sorted both ways, then the table text is rebuilt and the slider
                // moved to its end, when there is a slider.
                for (bool const bAscending : {true, false})
                {
                    pData->SortByColumns(pData->GetColumnHeader(static_cast<int>(column)), bAscending);
                    ++sorted;
                }
                if (CGraphicalTableLedger* const pTable = Book()->GetTable())
                {
                    pTable->ClearText();
                    pTable->CreatPrintText();
                    if (pTable->GetSlider() != nullptr)
                    {
                        pTable->GetSlider()->SetValue(pTable->GetSlider()->GetMax(), true);
                    }
                }
            }
        }
        // Graph settings are stepped only on graph pages, once for each of NO_OF_GRAPH_SETTINGS.
        for (int32_t setting = 0; setting < CStatisticsLedger::NO_OF_GRAPH_SETTINGS && Book()->IsGraphPage(); ++setting)
        {
            Book()->NextGraph();
        }
        Book()->Update();
        m_pIdler->Idle();
        // The player's pause must hold after every page's frame.
        EXPECT_TRUE(m_pIdler->IsPaused()) << page;
    }
    // More than 100 sorts means more than 50 table columns over all pages, so most table pages
    // were reached.
    EXPECT_GT(sorted, 100u);
    Book()->ExitLedger();
    m_pIdler->Idle();
    EXPECT_EQ(Book(), nullptr);
    EXPECT_TRUE(m_pIdler->IsPaused()) << "the pause the player made stays";
    EXPECT_EQ(Watch.Finish(), 0);
    // The game's digest, as text, must match the digest taken when the watch began.
    EXPECT_EQ(FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())), FormatDigest(Watch.GetStartDigest()));
}
