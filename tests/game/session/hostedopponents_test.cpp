// A hosted game's computer opponents wait for its machines: before then the host's game is the one every joining
// machine sets up, and once they are in the opponents start and take the monthly turn the set-up owes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/commands/timecommands.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/sampletexts.h"

namespace
{
constexpr int32_t MACHINE_WAIT_MILLISECONDS = 10000;

// The sample world; the games are made by the tests, one after another, with the opponents' decisions on.
class hosted_opponents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
        ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
        m_SavedSettings = AccessNetworkSettings();
        AccessNetworkSettings().m_nHostServiceTimeout = 1;
        AccessNetworkSettings().m_nClientServiceTimeout = 1;
        CHeadlessGame::SetOpponentDecisions(true);
    }

    void TearDown() override
    {
        CHeadlessGame::SetOpponentDecisions(false);
        AccessNetworkSettings() = m_SavedSettings;
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    // A game on world data of its own: a game set up moves the history's start into itself, so a second game of the
    // process needs the data read again.
    std::unique_ptr<CHeadlessGame> NewGame(SHeadlessNetwork::ERole role)
    {
        if (m_bWorldUsed)
        {
            CCurrentGameState::UninitialiseInstance();
            CHeadlessGame::UnloadWorldData();
            CString problem;
            EXPECT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
            EXPECT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
        }
        m_bWorldUsed = true;
        SHeadlessNetwork network;
        network.m_eRole = role;
        network.m_Address = role == SHeadlessNetwork::ROLE_JOIN ? "127.0.0.1" : "localhost";
        // A joining machine is only set up here, never connected: the port is the host's business.
        network.m_nPort = 0;
        return std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29), network);
    }

    static uint64_t Digest() { return ComputeDigest(*CCurrentGameState::AccessInstance()); }

    // What a joined machine does once it runs: it asks for the fastest speed, which the host waits for.
    static void AskForTheFastestSpeed(CHeadlessGame& game)
    {
        for (int32_t speed = CCurrentGameState::AccessInstance()->GetGamespeed(); speed < CGameState::MAX_GAME_SPEED;
             ++speed)
        {
            game.AccessSession().Post(new CIncreaseGameSpeedCommand(), false);
        }
    }

    SNetworkSettings m_SavedSettings;
    bool m_bWorldUsed = false;
};
} // namespace

TEST_F(hosted_opponents, BeforeItsMachinesAreInAHostHasTheGameAJoiningMachineSetsUp)
{
    uint64_t joinerSetUp = 0;
    {
        std::unique_ptr<CHeadlessGame> const joiner = NewGame(SHeadlessNetwork::ROLE_JOIN);
        EXPECT_FALSE(joiner->AccessSession().IsMaster());
        joinerSetUp = Digest();
    }

    std::unique_ptr<CHeadlessGame> const host = NewGame(SHeadlessNetwork::ROLE_HOST);
    ASSERT_NE(0, host->GetHostPort());
    CCurrentGameState const& game = *CCurrentGameState::AccessInstance();
    // Nothing the opponents would decide has been executed where no joining machine could see it.
    EXPECT_TRUE(game.GetComputerOpponents().empty());
    EXPECT_EQ(FormatDigest(joinerSetUp), FormatDigest(Digest()));

    AskForTheFastestSpeed(*host);
    ASSERT_TRUE(host->WaitForMachines(1, MACHINE_WAIT_MILLISECONDS));
    EXPECT_FALSE(game.GetComputerOpponents().empty());
    // Their first monthly turn is posted now, numbered for every machine in the game, and runs before the first day.
    uint64_t const waited = Digest();
    host->RunDays(1);
    EXPECT_NE(FormatDigest(waited), FormatDigest(Digest()));
}

TEST_F(hosted_opponents, OnceItsMachinesAreInTheHostsOpponentsPostTheirFirstMonthAheadOfTheFirstDay)
{
    std::unique_ptr<CHeadlessGame> const host = NewGame(SHeadlessNetwork::ROLE_HOST);
    // What the host posts from now on, in posting order: the speed first, then whatever the opponents decide.
    std::vector<int> posted;
    host->SetPostHook([&posted](CCommand const& command) {
        posted.push_back(command.GetSpecificTokenType());
        return true;
    });
    AskForTheFastestSpeed(*host);
    size_t const speedRequests = posted.size();
    ASSERT_GT(speedRequests, 0U);
    ASSERT_TRUE(host->WaitForMachines(1, MACHINE_WAIT_MILLISECONDS));

    // The monthly turn the set-up owed them: the budget of every country that decides is among it.
    std::vector<int> const firstMonth(posted.begin() + static_cast<std::ptrdiff_t>(speedRequests), posted.end());
    EXPECT_GT(std::count(firstMonth.begin(), firstMonth.end(), KEYWORD_CHANGE_INVESTMENT), 0);
    EXPECT_EQ(0, std::count(firstMonth.begin(), firstMonth.end(), KEYWORD_DAILY_TICK));
    // They run before the first day, whose tick is the next command posted.
    host->RunDays(1);
    ASSERT_GT(posted.size(), firstMonth.size() + speedRequests);
    EXPECT_EQ(KEYWORD_DAILY_TICK, posted[speedRequests + firstMonth.size()]);
    EXPECT_EQ(1, host->GetDaysRun());
    // Joined later or not, a hosting machine starts its opponents once only.
    size_t const opponents = CCurrentGameState::AccessInstance()->GetComputerOpponents().size();
    EXPECT_TRUE(host->WaitForMachines(1, MACHINE_WAIT_MILLISECONDS));
    EXPECT_EQ(opponents, CCurrentGameState::AccessInstance()->GetComputerOpponents().size());
}
