// The in-game idler's game steps on the sample world: a day a frame by a stepped clock, the end of time, the autosave
// two frames after its request, the map requests, the lost game, speed and pause, and the monthly autosave schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/data/id.h"
#include "engine/session/session.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/commands/setupcommands.h"
#include "game/commands/timecommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/script/eventmanager.h"
#include "game/session/gameidler.h"
#include "game/session/headlessgame.h"
#include "game/settings/settings.h"
#include "game/world/digest.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/sampletexts.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
// An idler that counts what the screen's idler would be asked to do.
class CCountingGameIdler : public CGameIdler
{
public:
    using CGameIdler::CGameIdler;
    int32_t m_nRefreshes = 0;
    uint32_t m_nLastMask = 0;
    int32_t m_nGamesOver = 0;

protected:
    void RefreshMap(uint32_t mask) override
    {
        ++m_nRefreshes;
        m_nLastMask = mask;
    }
    void OnGameOver() override { ++m_nGamesOver; }
};

// The sample world read once per process; every test starts a new game on it, run by a counting idler with a
// stepped clock.
class game_idler : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
        ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
        CEventManager::AccessInstance().ReadEvents();
    }
    static void TearDownTestSuite()
    {
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }
    void SetUp() override
    {
        m_eAutosaveBefore = CSettings::AccessInstance().GetAutosave();
        m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        // A day's worth of frames at the fastest speed has run the speed commands.
        m_pGame->RunDays(1);
        ASSERT_EQ(GameState().GetGamespeed(), CGameState::MAX_GAME_SPEED);
        m_pIdler = std::make_unique<CCountingGameIdler>(&m_pGame->AccessSession());
        m_pIdler->SetClock([this]() { return m_fClock; });
        GameState().SetGraphicsOwner(m_pIdler.get());
    }
    void TearDown() override
    {
        m_pIdler.reset();
        m_pGame.reset();
        CSettings::AccessInstance().SetAutosave(m_eAutosaveBefore);
    }

    static CCurrentGameState& GameState() { return *CCurrentGameState::AccessInstance(); }
    // One frame, the clock a day's worth of seconds on at the current speed.
    void Frame()
    {
        m_fClock += static_cast<double>(CGameState::GetSecondsPerDay(GameState().GetGamespeed()));
        m_pIdler->Idle();
    }
    std::string Today() const { return support::TextOf(GameState().GetDate().GetRz5String()); }
    // The local machine's human plays the country.
    void PlayAs(char const* tag)
    {
        CHuman human(CString("Anna"), static_cast<int32_t>(m_pGame->AccessSession().GetInternalSessionID()));
        human.SetCountryTag(CCountryDataBase::AccessInstance()->GetTag(tag));
        GameState().AddHuman(human);
    }

    std::unique_ptr<CHeadlessGame> m_pGame;
    std::unique_ptr<CCountingGameIdler> m_pIdler;
    double m_fClock = 0.0;
    CSettings::AUTOSAVE m_eAutosaveBefore = CSettings::YEARLY;
};
} // namespace

TEST_F(game_idler, AtTheFastestSpeedASteppedClockRunsADayEveryOtherFrameAndAPauseGathersNoTime)
{
    CRZ5Date const start = GameState().GetDate();
    for (int32_t i = 0; i < 10; ++i)
    {
        Frame();
    }
    // The day posted in a frame is executed by the next frame's session step, which queues the opponents' turns of
    // the day; the next tick waits for the frame's opponents' step to work them off: a day every second frame.
    EXPECT_EQ(GameState().GetDate().GetJulianDay() - start.GetJulianDay(), 5);
    m_pIdler->SetPaused(true);
    CRZ5Date const paused = GameState().GetDate();
    for (int32_t i = 0; i < 5; ++i)
    {
        m_fClock += 100.0;
        m_pIdler->Idle();
    }
    EXPECT_LE(GameState().GetDate().GetJulianDay() - paused.GetJulianDay(), 1);
    // Unpaused: the time spent paused does not run a burst of days.
    m_pIdler->SetPaused(false);
    CRZ5Date const resumed = GameState().GetDate();
    Frame();
    Frame();
    EXPECT_LE(GameState().GetDate().GetJulianDay() - resumed.GetJulianDay(), 2);
}

TEST_F(game_idler, FromTheFirstDayOf1793TheGameStaysPaused)
{
    GameState().SetDate(CRZ5Date(1792, 11, 30));
    for (int32_t i = 0; i < 4 && !m_pIdler->IsPaused(); ++i)
    {
        Frame();
    }
    ASSERT_TRUE(m_pIdler->IsPaused());
    EXPECT_EQ(GameState().GetDate().GetYear(), 1793);
    // Unpausing lasts until the next frame.
    m_pIdler->SetPaused(false);
    Frame();
    EXPECT_TRUE(m_pIdler->IsPaused());
    std::string const day = Today();
    Frame();
    Frame();
    EXPECT_EQ(Today(), day);
}

TEST_F(game_idler, AnAutosaveIsWrittenTwoFramesAfterItsRequestOnTheMasterRotatingTheOldOne)
{
    std::filesystem::path const folder = support::FreshTestFolder();
    m_pIdler->SetSaveFolder(folder.string());
    std::filesystem::path const autosave = folder / CGameIdler::AUTOSAVE_NAME;
    std::filesystem::path const backup = folder / CGameIdler::OLD_AUTOSAVE_NAME;
    m_pIdler->SetPaused(true);
    support::CLogRecorder log;
    m_pIdler->Autosave(true);
    m_pIdler->Idle();
    EXPECT_TRUE(m_pIdler->IsAutosaveDue());
    EXPECT_FALSE(std::filesystem::exists(autosave));
    m_pIdler->Idle();
    EXPECT_FALSE(m_pIdler->IsAutosaveRequested());
    ASSERT_TRUE(std::filesystem::exists(autosave));
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_EQ(log.Count(GameError.GetKey(), "Can not find an old autosave File exception: "), 1);
    std::string const first = support::ReadWholeFile(autosave);
    EXPECT_NE(first.find(Today()), std::string::npos);
    // The second one keeps the first's bytes as the backup.
    m_pIdler->SetPaused(false);
    Frame();
    Frame();
    m_pIdler->SetPaused(true);
    m_pIdler->Autosave(true);
    m_pIdler->Idle();
    m_pIdler->Idle();
    EXPECT_EQ(support::ReadWholeFile(backup), first);
    EXPECT_NE(support::ReadWholeFile(autosave), first);
    EXPECT_EQ(log.Count(GameError.GetKey(), "Can not find an old autosave"), 1);
    // Nothing but the two files is left behind.
    int32_t files = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST_F(game_idler, AnAutosaveThatCannotBeWrittenLeavesBothPreviousFilesWhole)
{
    std::filesystem::path const folder = support::FreshTestFolder();
    support::WriteWholeFile(folder / CGameIdler::AUTOSAVE_NAME, "previous");
    support::WriteWholeFile(folder / CGameIdler::OLD_AUTOSAVE_NAME, "older");
    // The new autosave's temporary file cannot be made: a folder has its name.
    std::filesystem::create_directories(folder / "autosave.rz5.new.tmp");
    support::CLogRecorder log;
    EXPECT_FALSE(CGameIdler::WriteAutosave(folder.string()));
    EXPECT_EQ(log.Count(GameError.GetKey(), "Failed to write save file File exception: "), 1);
    EXPECT_EQ(support::ReadWholeFile(folder / CGameIdler::AUTOSAVE_NAME), "previous");
    EXPECT_EQ(support::ReadWholeFile(folder / CGameIdler::OLD_AUTOSAVE_NAME), "older");
    // A folder under a file: nothing can be written there at all.
    support::WriteWholeFile(folder / "file", "x");
    EXPECT_FALSE(CGameIdler::WriteAutosave((folder / "file" / "saves").string()));
}

TEST_F(game_idler, TheMonthlyRefreshSchedulesTheAutosaveByTheSetting)
{
    struct SCase
    {
        CSettings::AUTOSAVE m_eSetting;
        int m_nYear;
        int m_nMonth;
        bool m_bDue;
    };
    SCase const cases[] = {
        { CSettings::NEVER, 1455, 0, false },     { CSettings::MONTHLY, 1455, 3, true },
        { CSettings::HALFYEAR, 1455, 0, true },   { CSettings::HALFYEAR, 1455, 6, true },
        { CSettings::HALFYEAR, 1455, 5, false },  { CSettings::YEARLY, 1456, 0, true },
        { CSettings::YEARLY, 1456, 1, false },    { CSettings::FIVE_YEAR, 1455, 0, true },
        { CSettings::FIVE_YEAR, 1460, 0, true },  { CSettings::FIVE_YEAR, 1456, 0, false },
        { CSettings::FIVE_YEAR, 1455, 6, false },
    };
    m_pIdler->SetSaveFolder(support::FreshTestFolder().string());
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_eSetting) + " " + std::to_string(c.m_nYear) + "." + std::to_string(c.m_nMonth));
        CSettings::AccessInstance().SetAutosave(c.m_eSetting);
        GameState().SetDate(CRZ5Date(c.m_nYear, c.m_nMonth, 0));
        m_pIdler->Autosave(true);
        EXPECT_TRUE(m_pIdler->OnMonthlyUpdate());
        EXPECT_EQ(m_pIdler->IsAutosaveRequested(), c.m_bDue);
        // Never in a tutorial.
        GameState().SetTutorial(true);
        EXPECT_TRUE(m_pIdler->OnMonthlyUpdate());
        EXPECT_FALSE(m_pIdler->IsAutosaveRequested());
        GameState().SetTutorial(false);
    }
    // Without a save folder (a headless game not asked to autosave) nothing is scheduled.
    m_pIdler->SetSaveFolder(std::string());
    CSettings::AccessInstance().SetAutosave(CSettings::MONTHLY);
    m_pIdler->OnMonthlyUpdate();
    EXPECT_FALSE(m_pIdler->IsAutosaveRequested());
}

TEST_F(game_idler, TheMapRequestsAreHandedOnOnceAndCleared)
{
    m_pIdler->SetPaused(true);
    // Bit 0x100 alone (terrain mode, no screen) only clears.
    m_pIdler->SetNeedsUpdate(0x100, 0);
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->NeedsUpdate(), 0u);
    EXPECT_EQ(m_pIdler->m_nRefreshes, 1);
    m_pIdler->SetNeedsUpdate(0x001, 5);
    m_pIdler->SetNeedsUpdate(0x008, 6);
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->m_nLastMask, 0x009u);
    EXPECT_TRUE(m_pIdler->GetNeedsUpdateProvinces().empty());
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->m_nRefreshes, 2);
}

TEST_F(game_idler, ACountryLosingItsLastProvinceEndsTheGameOnlyWhenItIsTheLocalPlayers)
{
    // Nobody plays here: a country without provinces ends nothing.
    CCountry* const pCountry = GameState().GetCountry(CCountryDataBase::AccessInstance()->GetTag("SRN"));
    ASSERT_NE(pCountry, nullptr);
    ASSERT_GT(pCountry->GetOwnedProvinces().GetCount(), 0);
    Frame();
    EXPECT_FALSE(m_pIdler->IsGameOver());
    PlayAs("SRN");
    EXPECT_EQ(support::TextOf(m_pIdler->GetPlayer().GetTagString()), "SRN");
    Frame();
    EXPECT_FALSE(m_pIdler->IsGameOver());
    pCountry->GetOwnedProvinces().RemoveAll();
    Frame();
    EXPECT_TRUE(m_pIdler->IsGameOver());
    Frame();
    EXPECT_EQ(m_pIdler->m_nGamesOver, 1);
    // Resigning ends it the same way.
    CCountingGameIdler other(&m_pGame->AccessSession());
    other.DoResign();
    GameState().SetGraphicsOwner(&other);
    other.Idle();
    EXPECT_EQ(other.m_nGamesOver, 1);
    GameState().SetGraphicsOwner(m_pIdler.get());
}

TEST_F(game_idler, SpeedingUpAtTheFastestSpeedPostsACommandAndTheSpeedStays)
{
    int32_t posted = 0;
    m_pGame->SetPostHook([&posted](CCommand const& command) {
        posted += dynamic_cast<CIncreaseGameSpeedCommand const*>(&command) != nullptr ? 1 : 0;
        return true;
    });
    m_pIdler->IncreaseGameSpeed();
    Frame();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(GameState().GetGamespeed(), CGameState::MAX_GAME_SPEED);
    m_pIdler->DecreaseGameSpeed();
    Frame();
    EXPECT_EQ(GameState().GetGamespeed(), CGameState::MAX_GAME_SPEED - 1);
    m_pGame->SetPostHook({});
}

TEST_F(game_idler, PauseRequestsFollowTheGraceAndForcedPausesYieldOnlyToForcedRequests)
{
    CCountingGameIdler idler(&m_pGame->AccessSession(), true);
    double clock = 0.0;
    idler.SetClock([&clock]() { return clock; });
    GameState().SetGraphicsOwner(&idler);
    idler.Pause(false, CString("A"));
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_EQ(support::TextOf(idler.GetPauserName()), "A");
    EXPECT_EQ(idler.GetPauseCountdown(), CGameIdler::PAUSE_GRACE_SECONDS);
    // B is refused while the countdown runs; a frame a second counts it down.
    for (int32_t second = 1; second <= 29; ++second)
    {
        clock = second + 0.5;
        idler.Idle();
        idler.Pause(false, CString("B"));
        ASSERT_TRUE(idler.IsPaused()) << second;
    }
    EXPECT_GT(idler.GetPauseCountdown(), 0);
    for (int32_t second = 30; second <= 32; ++second)
    {
        clock = second + 0.5;
        idler.Idle();
    }
    EXPECT_EQ(idler.GetPauseCountdown(), 0);
    idler.Pause(false, CString("B"));
    EXPECT_FALSE(idler.IsPaused());
    // A's own request toggles at any time.
    idler.Pause(false, CString("A"));
    idler.Pause(false, CString("A"));
    EXPECT_FALSE(idler.IsPaused());
    // Forced: only a forced request lifts it; a forced request during a normal pause makes it forced.
    idler.Pause(true, CString("A"));
    EXPECT_TRUE(idler.IsForcedPause());
    idler.Pause(false, CString("A"));
    EXPECT_TRUE(idler.IsPaused());
    idler.Pause(true, CString("B"));
    EXPECT_FALSE(idler.IsPaused());
    EXPECT_FALSE(idler.IsForcedPause());
    idler.Pause(false, CString("A"));
    idler.Pause(true, CString("A"));
    EXPECT_TRUE(idler.IsForcedPause());
    idler.Pause(true, CString("A"));
    EXPECT_FALSE(idler.IsPaused());
    GameState().SetGraphicsOwner(m_pIdler.get());
}

// The session master judges each request as it orders it, on the state the requests ordered before it leave and by
// its own countdown; the machines then take that outcome, whatever their own countdowns say.
TEST_F(game_idler, TheMasterJudgesPauseRequestsInTheOrderItGivesThem)
{
    CCountingGameIdler idler(&m_pGame->AccessSession(), true);
    double clock = 0.0;
    idler.SetClock([&clock]() { return clock; });
    GameState().SetGraphicsOwner(&idler);
    CSession& session = m_pGame->AccessSession();
    // Ordered in one frame: A pauses, and B, judged on A's pause with its grace untouched, is refused.
    session.Post(new CPauseGame(CString("A"), false, false));
    session.Post(new CPauseGame(CString("B"), false, false));
    EXPECT_FALSE(idler.IsPaused()) << "nothing executes before the session's update";
    session.Update();
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_EQ(support::TextOf(idler.GetPauserName()), "A");
    // A's two requests in one frame: resumed, then paused again by A with a new grace, which refuses B.
    session.Post(new CPauseGame(CString("A"), false, false));
    session.Post(new CPauseGame(CString("A"), false, false));
    session.Post(new CPauseGame(CString("B"), false, false));
    session.Update();
    EXPECT_TRUE(idler.IsPaused());
    // A forced request, then a soft one from its own player: the forced pause stays; a forced one lifts it.
    session.Post(new CPauseGame(CString("A"), true, false));
    session.Post(new CPauseGame(CString("A"), false, false));
    session.Update();
    EXPECT_TRUE(idler.IsForcedPause());
    session.Post(new CPauseGame(CString("B"), true, false));
    session.Post(new CPauseGame(CString("B"), false, true));
    session.Update();
    EXPECT_TRUE(idler.IsPaused()) << "lifted, then paused by B's request for a running game only";
    EXPECT_FALSE(idler.IsForcedPause());
    EXPECT_EQ(support::TextOf(idler.GetPauserName()), "B");
    // Once the master's countdown has run out, anyone's request resumes.
    for (int32_t second = 1; second <= 32; ++second)
    {
        clock = second + 0.5;
        idler.Idle();
    }
    ASSERT_EQ(idler.GetPauseCountdown(), 0);
    session.Post(new CPauseGame(CString("A"), false, false));
    session.Update();
    EXPECT_FALSE(idler.IsPaused());
    GameState().SetGraphicsOwner(m_pIdler.get());
}

// Judged on a joining machine's own countdown, a request would be refused on one machine and granted on another.
TEST_F(game_idler, AMachineTakesTheJudgedPauseWhateverItsOwnCountdownSays)
{
    struct SJudgeCase
    {
        char const* m_Name;
        int32_t m_nMasterSeconds;
        int32_t m_nMachineSeconds;
        bool m_bPausedAfter;
    };
    SJudgeCase const cases[] = {
        { "the master's grace is over, the machine's is not", CGameIdler::PAUSE_GRACE_SECONDS, 0, false },
        { "the machine's grace is over, the master's is not", 0, CGameIdler::PAUSE_GRACE_SECONDS, true },
    };
    for (SJudgeCase const& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        CCountingGameIdler master(&m_pGame->AccessSession(), true);
        CCountingGameIdler machine(&m_pGame->AccessSession(), true);
        SPauseState pausedByA;
        pausedByA.m_bPaused = true;
        pausedByA.m_Pauser = CString("A");
        master.SetPauseState(pausedByA);
        machine.SetPauseState(pausedByA);
        master.PassPausedSeconds(c.m_nMasterSeconds);
        machine.PassPausedSeconds(c.m_nMachineSeconds);
        SPauseState outcome;
        ASSERT_TRUE(master.JudgePauseRequest(false, CString("B"), false, outcome));
        master.SetPauseState(outcome);
        machine.SetPauseState(outcome);
        EXPECT_EQ(master.IsPaused(), c.m_bPausedAfter);
        EXPECT_EQ(machine.IsPaused(), c.m_bPausedAfter);
        EXPECT_EQ(support::TextOf(machine.GetPauserName()), "A");
    }
}

TEST_F(game_idler, TheSinglePlayerPauseToggleAndATutorialPageThatForbidsIt)
{
    m_pIdler->PauseGameSpeed();
    EXPECT_TRUE(m_pIdler->IsPaused());
    m_pIdler->PauseGameSpeed();
    EXPECT_FALSE(m_pIdler->IsPaused());
    bool allowed = false;
    m_pIdler->SetTutorialPauseCheck([&allowed]() { return allowed; });
    EXPECT_TRUE(m_pIdler->InTutorial());
    m_pIdler->PauseGameSpeed();
    EXPECT_FALSE(m_pIdler->IsPaused());
    allowed = true;
    m_pIdler->PauseGameSpeed();
    EXPECT_TRUE(m_pIdler->IsPaused());
}

TEST_F(game_idler, ConstructionSetsTheMapOptionsAndAStartWithoutLobbyIsIgnored)
{
    CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
    bool const treesBefore = options.RenderTrees();
    options.SetRenderTrees(false);
    uint32_t const user = options.GetUserOptions();
    options.SetMapOptions(0x3);
    options.SetMode(CMapRenderingOptions::MODE_POLITICAL);
    CCountingGameIdler idler(&m_pGame->AccessSession());
    EXPECT_EQ(options.GetMode(), CMapRenderingOptions::MODE_TERRAIN);
    // Every bit allowed: the options in force are the user's, which stay as they were.
    EXPECT_EQ(options.GetUserOptions(), user);
    EXPECT_EQ(options.GetOptions(), user & 0xffffu);
    options.SetRenderTrees(treesBefore);
    support::CLogRecorder log;
    idler.PreformeGameStart();
    EXPECT_EQ(log.Count(GameError.GetKey(), "A start command reached a game without a lobby; it is ignored."), 1);
    struct SStars
    {
        int32_t m_nValue;
        int32_t m_nStars;
    };
    for (SStars const& s : { SStars{ 2, 0 }, SStars{ 3, 0 }, SStars{ 5, 2 }, SStars{ 9, 6 }, SStars{ 10, 6 },
                             SStars{ 100, 6 }, SStars{ INT32_MIN, 0 } })
    {
        EXPECT_EQ(CGameIdler::GetStars(s.m_nValue), s.m_nStars) << s.m_nValue;
    }
}

// Entering a game rates every building for the computer opponents, at the capital of the local player's country, or
// at the dummy province when nobody plays here; a headless game rates them as the screen's does.
TEST_F(game_idler, EnteringAGameRatesTheBuildingsAtThePlayersCapital)
{
    CBuildingDataBase const& buildings = *CBuildingDataBase::AccessInstance();
    CBuilding* const pTemple = buildings.GetBuilding(CString("temple"));
    ASSERT_NE(pTemple, nullptr);
    auto const expectRatedAt = [&buildings](CProvince const& province) {
        for (int32_t index = 0; index < buildings.GetNumberOfBuildings(); ++index)
        {
            CBuilding const* const pBuilding = buildings.GetBuilding(index);
            EXPECT_EQ(pBuilding->GetAIQuality(), pBuilding->GetQualityFor(province).Get())
                << support::TextOf(pBuilding->GetKey());
        }
    };
    // This fixture's game has no local player.
    CGameIdler::RateBuildings(GameState());
    expectRatedAt(*GameState().GetProvince(0));
    PlayAs("SRN");
    CCountry const* const pPlayer = GameState().GetCountry(CCountryDataBase::AccessInstance()->GetTag("SRN"));
    ASSERT_NE(pPlayer, nullptr);
    CGameIdler::RateBuildings(GameState());
    expectRatedAt(*GameState().GetProvince(pPlayer->GetCapital()));
    EXPECT_NE(pTemple->GetAIQuality(), 0.0f);

    // A headless game, new or loaded, rates them on entering, the worths it was given forgotten.
    std::string const saved = GameState().SaveToBytes();
    for (CBuilding* pBuilding : buildings.GetBuildings())
    {
        pBuilding->SetAIQuality(0.0f);
    }
    m_pIdler.reset();
    m_pGame.reset();
    m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
    EXPECT_NE(pTemple->GetAIQuality(), 0.0f);
    pTemple->SetAIQuality(0.0f);
    CString problem;
    ASSERT_TRUE(GameState().LoadFromBytes(saved, CString("saved"), problem)) << problem.GetCharPtr();
    m_pGame->AccessIdler().EnterGame(false);
    // The save's player plays on no machine of this game: the dummy province.
    ASSERT_FALSE(CGameIdler::IsTagSet(GameState().GetLocalHuman().GetCountryTag()));
    expectRatedAt(*GameState().GetProvince(0));
}

// A loaded game skips the new game's history steps: what the save holds stays, its wars are not doubled, and the
// lucky countries are the saved ones, where a new game would choose them afresh.
TEST_F(game_idler, ALoadedGameSkipsTheHistorySteps)
{
    m_pGame->RunDays(3);
    auto const luckyCount = []() {
        int32_t count = 0;
        for (CCountry const* pCountry : GameState().GetCountries())
        {
            count += pCountry->IsLucky() ? 1 : 0;
        }
        return count;
    };
    int32_t const lucky = luckyCount();
    CCountry* pLucky = nullptr;
    for (CCountry* pCountry : GameState().GetCountries())
    {
        pLucky = pLucky == nullptr && pCountry->IsLucky() ? pCountry : pLucky;
    }
    ASSERT_NE(pLucky, nullptr) << "a new game has lucky countries";
    pLucky->SetLucky(false);
    int32_t const wars = GameState().GetCurrentWars().GetCount();
    ASSERT_GT(wars, 0);
    m_pGame->ExecutePostedCommands();
    std::string const saved = GameState().SaveToBytes();
    CString problem;
    ASSERT_TRUE(GameState().LoadFromBytes(saved, CString("saved"), problem)) << problem.GetCharPtr();
    ASSERT_TRUE(GameState().IsSaveGame());
    uint64_t const loaded = ComputeDigest(GameState());
    m_pGame->AccessIdler().EnterGame(false);
    EXPECT_EQ(FormatDigest(ComputeDigest(GameState())), FormatDigest(loaded));
    EXPECT_EQ(GameState().GetCurrentWars().GetCount(), wars);
    EXPECT_FALSE(GameState().GetCountry(pLucky->GetCountryTag())->IsLucky());
    EXPECT_EQ(GameState().GetGraphicsOwner(), &m_pGame->AccessIdler());
    EXPECT_EQ(luckyCount(), lucky - 1);
    // A new game's steps would choose as many lucky countries as a new game has.
    GameState().StartNewGame();
    EXPECT_EQ(luckyCount(), lucky);
    GameState().SetGraphicsOwner(m_pIdler.get());
}

// An idler that notes what the world's preparation asks the screen to show.
class CPreparingGameIdler : public CCountingGameIdler
{
public:
    using CCountingGameIdler::CCountingGameIdler;
    int32_t m_nFigures = 0;
    int32_t m_nTerraIncognita = 0;
    int32_t m_nAssaults = 0;
    std::vector<std::pair<CUnit*, bool>> m_Battles;

    void RebuildUnitFigure(CUnit& /*unit*/) override { ++m_nFigures; }
    void StartBattleAnimation(CUnit& unit, bool attacker) override { m_Battles.emplace_back(&unit, attacker); }
    void StartAssaultAnimation(CUnit& /*unit*/) override { ++m_nAssaults; }
    void UpdateTerraIncognita(CProvince& /*province*/) override { ++m_nTerraIncognita; }
};

// The world's preparation runs its game steps once per game, before the game is marked as started (a loaded game's
// as it is loaded), and shows the world through the view interface every time it runs: a loaded game's unit figures,
// the battles with the attacking side's units flagged, and every province's terra incognita.
TEST_F(game_idler, TheWorldsPreparationRunsItsGameStepsOncePerGameAndItsViewStepsEveryTime)
{
    std::vector<CUnit*> armies;
    int32_t units = 0;
    for (CCountry* pCountry : GameState().GetCountries())
    {
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            ++units;
            bool const otherCountry = armies.empty() || armies.front()->GetCountry().GetID() != pCountry->GetCountryTag().GetID();
            if (!pUnit->IsNavy() && armies.size() < 2 && otherCountry && pUnit->GetLocation() != nullptr)
            {
                armies.push_back(pUnit);
            }
        }
    }
    ASSERT_EQ(armies.size(), 2u);
    std::shared_ptr<CCombat> const pBattle =
        GameState().AccessCombatManager().CreateCombat(armies[1]->GetLocation(), COMBAT_LAND, armies[0], armies[1]);
    ASSERT_TRUE(armies[0]->InCombat() && armies[1]->InCombat());
    ASSERT_TRUE(GameState().HasGameStarted());
    uint64_t const started = ComputeDigest(GameState());

    CPreparingGameIdler idler(&m_pGame->AccessSession());
    GameState().SetGraphicsOwner(&idler);
    idler.PrepareWorld();
    EXPECT_EQ(FormatDigest(ComputeDigest(GameState())), FormatDigest(started)) << "a started game is prepared already";
    EXPECT_EQ(idler.m_nFigures, 0) << "a new game's figures are made as its units are";
    EXPECT_EQ(idler.m_nTerraIncognita, static_cast<int32_t>(GameState().GetProvinces().size()));
    std::vector<std::pair<CUnit*, bool>> const expected = { { armies[0], true }, { armies[1], false } };
    std::vector<std::pair<CUnit*, bool>> battles;
    for (auto const& battle : idler.m_Battles)
    {
        if (battle.first == armies[0] || battle.first == armies[1])
        {
            battles.push_back(battle);
        }
    }
    EXPECT_EQ(battles.size(), 2u);
    for (auto const& battle : expected)
    {
        EXPECT_NE(std::find(battles.begin(), battles.end(), battle), battles.end()) << battle.second;
    }
    EXPECT_EQ(idler.m_nAssaults, 0);
    // Shown again, nothing of the game changes and the screen is told again.
    idler.PrepareWorld();
    EXPECT_EQ(FormatDigest(ComputeDigest(GameState())), FormatDigest(started));
    EXPECT_EQ(idler.m_nTerraIncognita, 2 * static_cast<int32_t>(GameState().GetProvinces().size()));
    GameState().AccessCombatManager().EndCombat(pBattle);

    // A loaded game: its game steps ran as it was loaded; every unit's figure is made again.
    m_pGame->ExecutePostedCommands();
    std::string const saved = GameState().SaveToBytes();
    CString problem;
    ASSERT_TRUE(GameState().LoadFromBytes(saved, CString("saved"), problem)) << problem.GetCharPtr();
    uint64_t const loaded = ComputeDigest(GameState());
    CPreparingGameIdler shown(&m_pGame->AccessSession());
    GameState().SetGraphicsOwner(&shown);
    shown.PrepareWorld();
    EXPECT_EQ(FormatDigest(ComputeDigest(GameState())), FormatDigest(loaded));
    EXPECT_EQ(shown.m_nFigures, units);
    GameState().SetGraphicsOwner(m_pIdler.get());
}

TEST_F(game_idler, AGameForALocalCountryKeepsItHumanWhileTheOpponentsPostCommands)
{
    m_pIdler.reset();
    m_pGame.reset();
    bool const decisionsBefore = CHeadlessGame::AreOpponentDecisionsOn();
    CHeadlessGame::SetOpponentDecisions(true);
    CHeadlessGame::SetLocalCountry(CString("SRN"));
    m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
    CHeadlessGame::SetLocalCountry(CString());
    CHeadlessGame::SetOpponentDecisions(decisionsBefore);
    int32_t orders = 0;
    m_pGame->SetPostHook([&orders](CCommand const& command) {
        bool const time = dynamic_cast<CDailyTickCommand const*>(&command) != nullptr ||
                          dynamic_cast<CIncreaseGameSpeedCommand const*>(&command) != nullptr;
        orders += time ? 0 : 1;
        return true;
    });
    m_pGame->RunDays(60);
    m_pGame->SetPostHook({});
    CCountryTag const srn = CCountryDataBase::AccessInstance()->GetTag("SRN");
    EXPECT_EQ(support::TextOf(m_pGame->AccessIdler().GetPlayer().GetTagString()), "SRN");
    EXPECT_FALSE(GameState().IsControllerAI(srn));
    EXPECT_EQ(GameState().GetCountry(srn)->GetAI(), nullptr);
    EXPECT_GT(orders, 0);
    EXPECT_FALSE(m_pGame->AccessIdler().IsGameOver());
    // Every other country is the computer's.
    for (CCountry const* pCountry : GameState().GetCountries())
    {
        if (CGameIdler::IsTagSet(pCountry->GetCountryTag()) && !(pCountry->GetCountryTag() == srn))
        {
            EXPECT_TRUE(GameState().IsControllerAI(pCountry->GetCountryTag()))
                << support::TextOf(pCountry->GetCountryTag().GetTagString());
        }
    }
}

TEST_F(game_idler, GamesEndedAndStartedAgainInTheSameProgramStartAlikeWithTheHistorysWars)
{
    // The data read afresh, as a new program reads it, then three games one after the other.
    m_pIdler.reset();
    m_pGame.reset();
    CCurrentGameState::UninitialiseInstance();
    CHeadlessGame::UnloadWorldData();
    CString problem;
    ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
    ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
    CEventManager::AccessInstance().ReadEvents();
    auto firstDay = []() {
        auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        uint64_t const setUp = ComputeDigest(*CCurrentGameState::AccessInstance());
        int32_t const wars = CCurrentGameState::AccessInstance()->GetCurrentWars().GetCount();
        pGame->RunDays(1);
        return std::make_tuple(setUp, ComputeDigest(*CCurrentGameState::AccessInstance()), wars);
    };
    auto const first = firstDay();
    auto const second = firstDay();
    auto const third = firstDay();
    // The history's wars, which a game moves into its state, are there again for every game.
    EXPECT_GT(std::get<2>(first), 0);
    EXPECT_EQ(std::get<2>(second), std::get<2>(first));
    EXPECT_EQ(std::get<2>(third), std::get<2>(first));
    // The program's first game starts as the later ones: the provinces' modifiers are computed again once the owner
    // areas are built, which a later game would otherwise find left over from the game before it.
    EXPECT_EQ(FormatDigest(std::get<0>(second)), FormatDigest(std::get<0>(first)));
    EXPECT_EQ(FormatDigest(std::get<1>(second)), FormatDigest(std::get<1>(first)));
    EXPECT_EQ(std::get<0>(third), std::get<0>(second));
    EXPECT_EQ(std::get<1>(third), std::get<1>(second));
    m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
}
