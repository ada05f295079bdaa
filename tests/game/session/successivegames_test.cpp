// Games played one after the other in one process: every game with computer opponents runs as the first one did,
// whatever the games before it left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/history/historydatabase.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace
{
// The sample world's first pirate ship is posted on the third day, under a new identity handed out on the master.
constexpr int32_t SUCCESSIVE_GAME_DAYS = 3;
// 1453.5.30: months and days count from 0.
CRZ5Date const START(1453, 4, 29);

std::string Hex(uint64_t digest)
{
    return FormatDigest(digest).GetCharPtr();
}

// The sample world's data, map and events read afresh for every game, as the program reads them; the game state
// itself stays from one game to the next.
class successive_games : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        m_bDecisionsBefore = CHeadlessGame::AreOpponentDecisionsOn();
    }

    void TearDown() override
    {
        m_pHeadless.reset();
        CHeadlessGame::SetOpponentDecisions(m_bDecisionsBefore);
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    // A new game on freshly read data, the previous one ended first; its digest after the days.
    // With a shown world, the history is executed on the fresh data first, as a screen shows the world at the start
    // before a game is set up.
    uint64_t PlayNewGame(bool decisions, int32_t days, bool shownWorld = false)
    {
        m_pHeadless.reset();
        CHeadlessGame::UnloadWorldData();
        CString problem;
        EXPECT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
        EXPECT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
        CEventManager::AccessInstance().ReadEvents();
        if (shownWorld)
        {
            CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
            pState->SetDate(START);
            pState->Initialise();
            CHistoryDataBase::AccessInstance()->ExecuteToStart(START);
        }
        CHeadlessGame::SetOpponentDecisions(decisions);
        m_pHeadless = std::make_unique<CHeadlessGame>(START);
        m_nSetUpDigest = ComputeDigest(*CCurrentGameState::AccessInstance());
        m_pHeadless->RunDays(days);
        EXPECT_EQ(days, m_pHeadless->GetDaysRun());
        return ComputeDigest(*CCurrentGameState::AccessInstance());
    }

    std::unique_ptr<CHeadlessGame> m_pHeadless;
    uint64_t m_nSetUpDigest = 0;
    bool m_bDecisionsBefore = false;
};

TEST_F(successive_games, ASecondGameRunsAsTheFirstWithOrWithoutOpponentsDecisions)
{
    for (bool const decisions : { false, true })
    {
        SCOPED_TRACE(decisions ? "decisions on" : "decisions off");
        uint64_t const first = PlayNewGame(decisions, SUCCESSIVE_GAME_DAYS);
        uint64_t const firstSetUp = m_nSetUpDigest;
        uint64_t const second = PlayNewGame(decisions, SUCCESSIVE_GAME_DAYS);
        EXPECT_EQ(Hex(firstSetUp), Hex(m_nSetUpDigest));
        EXPECT_EQ(Hex(first), Hex(second));
    }
}

TEST_F(successive_games, AGameOnAWorldShownBeforeItStartsAsOnFreshlyReadData)
{
    for (bool const decisions : { false, true })
    {
        SCOPED_TRACE(decisions ? "decisions on" : "decisions off");
        uint64_t const fresh = PlayNewGame(decisions, SUCCESSIVE_GAME_DAYS);
        uint64_t const freshSetUp = m_nSetUpDigest;
        uint64_t const shown = PlayNewGame(decisions, SUCCESSIVE_GAME_DAYS, true);
        EXPECT_EQ(Hex(freshSetUp), Hex(m_nSetUpDigest));
        EXPECT_EQ(Hex(fresh), Hex(shown));
    }
}
} // namespace
