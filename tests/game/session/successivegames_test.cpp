// Games played one after the other in one process: every game with computer opponents runs as the first one did,
// whatever the games before it left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "game/commands/setupcommands.h"
#include "game/country/countrydatabase.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/history/historydatabase.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/world/advisor.h"
#include "game/world/papacy.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/scratchfolder.h"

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

    // Fresh data with the world shown at the start, as the front end shows it while a lobby sets a game up.
    void ShowWorld()
    {
        m_pHeadless.reset();
        CHeadlessGame::UnloadWorldData();
        CString problem;
        ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
        ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
        CEventManager::AccessInstance().ReadEvents();
        CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
        pState->SetDate(START);
        pState->Initialise();
        CHistoryDataBase::AccessInstance()->ExecuteToStart(START);
    }

    // Alice on machine 1 leads Serrance, Bob on machine 2 Corvalle.
    static SLaunchedGame TwoPlayerLobby(int32_t localMachine)
    {
        SLaunchedGame launched;
        launched.m_Start = START;
        launched.m_nLocalMachine = localMachine;
        launched.m_nSeed = 91423;
        launched.m_nDifficulty = 3;
        CHuman alice(CString("Alice"), 1);
        alice.SetCountryTag(CCountryDataBase::AccessInstance()->GetTag("SRN"));
        alice.SetPrimary(true);
        CHuman bob(CString("Bob"), 2);
        bob.SetCountryTag(CCountryDataBase::AccessInstance()->GetTag("CRV"));
        bob.SetPrimary(true);
        launched.m_Humans = {alice, bob};
        return launched;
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
// Every machine of a lobby sets the launched game up from what the lobby settled, each with its own player: they hold
// one state, at the set-up and once the opponents have started and days have run.
TEST_F(successive_games, ALaunchedGameIsTheSameOnEveryMachineOfItsLobby)
{
    CHeadlessGame::SetOpponentDecisions(true);
    std::vector<std::string> setUps;
    std::vector<std::string> afterDays;
    for (int32_t const machine : {1, 2})
    {
        SCOPED_TRACE(machine);
        ShowWorld();
        CString problem;
        m_pHeadless = CHeadlessGame::Launch(TwoPlayerLobby(machine), problem);
        ASSERT_NE(m_pHeadless, nullptr) << problem.GetCharPtr();
        CCurrentGameState const& game = *CCurrentGameState::AccessInstance();
        CCountryTag const srn = CCountryDataBase::AccessInstance()->GetTag("SRN");
        CCountryTag const crv = CCountryDataBase::AccessInstance()->GetTag("CRV");
        // This machine's player leads his country here; the other's is led from his machine.
        EXPECT_EQ(game.GetControllerType(srn), machine == 1 ? CONTROLLER_LOCAL_PLAYER : CONTROLLER_REMOTE_PLAYER);
        EXPECT_EQ(game.GetControllerType(crv), machine == 2 ? CONTROLLER_LOCAL_PLAYER : CONTROLLER_REMOTE_PLAYER);
        EXPECT_EQ(game.GetLocalHuman().GetName(), CString(machine == 1 ? "Alice" : "Bob"));
        EXPECT_EQ(game.GetDate().GetRz5String(), START.GetRz5String());
        EXPECT_EQ(CSetDifficulty::GetCurrent(), 3);
        setUps.push_back(Hex(ComputeDigest(game)));
        m_pHeadless->StartOpponents();
        m_pHeadless->RunDays(SUCCESSIVE_GAME_DAYS);
        EXPECT_EQ(SUCCESSIVE_GAME_DAYS, m_pHeadless->GetDaysRun());
        afterDays.push_back(Hex(ComputeDigest(game)));
    }
    EXPECT_EQ(setUps[0], setUps[1]);
    EXPECT_EQ(afterDays[0], afterDays[1]);
    EXPECT_NE(setUps[0], afterDays[0]);
}

// A lobby that loaded a save launches that save with the lobby's players in place of the saved ones; a save that
// cannot be read launches nothing and says why.
TEST_F(successive_games, ALaunchedSaveContinuesWithTheLobbysPlayers)
{
    PlayNewGame(false, SUCCESSIVE_GAME_DAYS);
    std::string const date = CCurrentGameState::AccessInstance()->GetDate().GetRz5String().GetCharPtr();
    std::filesystem::path const folder = support::ProcessFolderPath("launched_save");
    std::filesystem::create_directories(folder);
    std::string const path = (folder / "lobby.rz5").string();
    CString problem;
    ASSERT_TRUE(CCurrentGameState::AccessInstance()->Save(CString(path.c_str()), true, problem)) << problem.GetCharPtr();
    ShowWorld();
    SLaunchedGame launched = TwoPlayerLobby(2);
    launched.m_SavePath = path;
    m_pHeadless = CHeadlessGame::Launch(launched, problem);
    ASSERT_NE(m_pHeadless, nullptr) << problem.GetCharPtr();
    CCurrentGameState const& game = *CCurrentGameState::AccessInstance();
    EXPECT_EQ(std::string(game.GetDate().GetRz5String().GetCharPtr()), date);
    ASSERT_EQ(game.GetHumans().GetCount(), 2);
    EXPECT_EQ(game.GetLocalHuman().GetName(), CString("Bob"));
    EXPECT_EQ(game.GetControllerType(CCountryDataBase::AccessInstance()->GetTag("CRV")), CONTROLLER_LOCAL_PLAYER);

    ShowWorld();
    launched.m_SavePath = (folder / "missing.rz5").string();
    problem = CString();
    EXPECT_EQ(CHeadlessGame::Launch(launched, problem), nullptr);
    EXPECT_NE(std::string(problem.GetCharPtr()).find("missing.rz5"), std::string::npos) << problem.GetCharPtr();
}

// The highest identity of this machine's dynamic type that is registered.
uint32_t HighestRegisteredIdentity()
{
    uint32_t const machine = CReferenceObject::GetLocalMachineID();
    std::vector<CID> highest(machine + 1);
    CReferenceObject::GetMaxID(highest.data(), static_cast<int>(highest.size()));
    return highest[machine].GetID();
}

// The highest registered identity and the running number the next one is handed out after; none above it is
// registered, so that the next is free.
std::string IdentityCounters()
{
    EXPECT_LE(HighestRegisteredIdentity(), CReferenceObject::GetCurrentID());
    return std::to_string(HighestRegisteredIdentity()) + "/" + std::to_string(CReferenceObject::GetCurrentID());
}

// Every machine of a lobby that loaded a save on its setup screen (the host from its file, the others from the bytes
// they received) launches that save afresh: the launched game replaces the setup's whole, and every machine holds one
// state with the same identities registered and handed out next, at the launch and after days with the opponents.
TEST_F(successive_games, ASaveLaunchedAfterTheSetupLoadedItIsTheSameOnEveryMachine)
{
    PlayNewGame(true, SUCCESSIVE_GAME_DAYS);
    std::filesystem::path const folder = support::ProcessFolderPath("launched_save");
    std::filesystem::create_directories(folder);
    std::string const path = (folder / "setup.rz5").string();
    CString problem;
    ASSERT_TRUE(CCurrentGameState::AccessInstance()->Save(CString(path.c_str()), true, problem)) << problem.GetCharPtr();
    std::string const bytes = CCurrentGameState::AccessInstance()->SaveToBytes();
    CHeadlessGame::SetOpponentDecisions(true);
    std::vector<std::string> launched;
    std::vector<std::string> afterDays;
    for (int32_t const machine : {1, 2})
    {
        SCOPED_TRACE(machine);
        ShowWorld();
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        ASSERT_TRUE(machine == 1 ? pGame->Load(CString(path.c_str()), problem)
                                 : pGame->LoadFromBytes(bytes, CString("UNNAMED_SESSION"), problem))
            << problem.GetCharPtr();
        SLaunchedGame lobby = TwoPlayerLobby(machine);
        lobby.m_SavePath = path;
        m_pHeadless = CHeadlessGame::Launch(lobby, problem);
        ASSERT_NE(m_pHeadless, nullptr) << problem.GetCharPtr();
        launched.push_back(Hex(ComputeDigest(*pGame)) + " " + IdentityCounters());
        m_pHeadless->StartOpponents();
        m_pHeadless->RunDays(SUCCESSIVE_GAME_DAYS);
        afterDays.push_back(Hex(ComputeDigest(*pGame)) + " " + IdentityCounters());
    }
    EXPECT_EQ(launched[0], launched[1]);
    EXPECT_EQ(afterDays[0], afterDays[1]);
}

// A save loaded on a shown world and never played (the setup screen's, and the program quit): the game state and the
// world data go as the program ends them, and take the save's units, advisors and cardinals with them.
TEST_F(successive_games, ASaveLoadedButNeverPlayedLeavesNothingOfItBehind)
{
    PlayNewGame(false, SUCCESSIVE_GAME_DAYS);
    std::string const save = CCurrentGameState::AccessInstance()->SaveToBytes();
    ShowWorld();
    CString problem;
    ASSERT_TRUE(CCurrentGameState::AccessInstance()->LoadFromBytes(save, CString("shown"), problem))
        << problem.GetCharPtr();
    ASSERT_GT(CAdvisor::GetNumberMade(), 0);
    std::vector<CID> cardinals;
    for (CCardinal const* pCardinal : CCurrentGameState::AccessInstance()->AccessPapacy().GetCardinals())
    {
        cardinals.push_back(pCardinal->GetID());
    }
    ASSERT_FALSE(cardinals.empty());
    ASSERT_NE(CReferenceObject::GetObjectFromID(cardinals.front(), CString()), nullptr);
    std::vector<CID> units;
    for (CCountry const* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        for (CUnit const* pUnit : pCountry->GetUnits())
        {
            units.push_back(pUnit->GetID());
        }
    }
    ASSERT_FALSE(units.empty());
    ASSERT_NE(CReferenceObject::GetObjectFromID(units.front(), CString()), nullptr);
    CHeadlessGame::EndGameState();
    CHeadlessGame::UnloadWorldData();
    EXPECT_EQ(CAdvisor::GetNumberMade(), 0);
    for (std::vector<CID> const* pIdentities : {&cardinals, &units})
    {
        for (CID const& identity : *pIdentities)
        {
            EXPECT_EQ(CReferenceObject::GetObjectFromID(identity, CString()), nullptr) << identity.GetType() << ":"
                                                                                       << identity.GetID();
        }
    }
}
} // namespace
