// The command log: a run with commands of several kinds recorded, replayed into fresh runs that end where it ended,
// in both forms; the program's own recording and replay; hostile logs refused or skipped entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <unistd.h>

#include "game/world/sampleworldgame.h"
#include "engine/core/reference.h"
#include "engine/session/session.h"
#include "game/commands/economycommands.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/session/headlessgame.h"
#include "game/world/bookmark.h"
#include "game/session/commandlog.h"
#include "game/trade/trademanagement.h"
#include "game/world/digest.h"
#include "game/world/gamelog.h"
#include "simulatorrun.h"
#include "support/logrecorder.h"

namespace
{
// The bytes with three of them, drawn by a small generator whose state goes on from call to call, set to drawn values.
std::string WithThreeBytesChanged(std::string bytes, uint64_t& state)
{
    // Each step is a 64-bit linear congruential update that wraps modulo 2^64. The bits from 33 up
    // choose the position modulo the size, and the top eight bits give the new byte. A position
    // may be drawn twice, or given its old value, so a damaged copy can equal the original. The
    // state goes back to the caller, so each of the 300 runs gets different damage while staying
    // repeatable from its seed.
    for (int flip = 0; flip < 3; ++flip)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        bytes[(state >> 33) % bytes.size()] = static_cast<char>(state >> 56);
    }
    return bytes;
}

using worldgame::game_with_map;

std::string FileBytes(std::filesystem::path const& path)
{
    return support::ReadWholeFile(path);
}

class command_log : public game_with_map
{
protected:
    void SetUp() override
    {
        // The base fixture's game is set up first. The folder is made next and is only removed
        // after the game has been torn down.
        game_with_map::SetUp();
        // One folder per test and process: two test programs running at once never share their logs.
        m_Folder = std::filesystem::path(::testing::TempDir()) /
                   ("rz5_command_log_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "_" + std::to_string(getpid()));
        // The folder name is the test's name plus the process ID, for example
        // rz5_command_log_AFolderOrAMissingFileIsNoLog_4242.
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        game_with_map::TearDown();
        std::error_code error;
        // The error_code overload is used so that a folder that cannot be removed does not throw
        // during teardown.
        std::filesystem::remove_all(m_Folder, error);
    }

    // A fresh game: everything of the last one is forgotten, databases and identities too.
    void NewGame()
    {
        // Only the base fixture's steps run again, so m_Folder and m_nRuns carry on into the new
        // game.
        game_with_map::TearDown();
        game_with_map::SetUp();
    }

    void Post(CCommand* pCommand) { m_pHeadless->AccessSession().Post(pCommand, false); }

    // Every country with a merchant to spare sends it to the richest centre it may send one to.
    int32_t SendMerchants()
    {
        // Countries with no valid tag, or with less than one whole merchant, are skipped. The
        // strict comparison keeps the first centre found among centres of equal value. The count
        // returned is a floor for the merchant entries a recorded log must hold.
        int32_t sent = 0;
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            if (!pCountry->GetCountryTag().IsValid() || pCountry->GetAmountOfEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1))
            {
                continue;
            }
            CCenterOfTrade const* pBest = nullptr;
            for (CCenterOfTrade const* pCentre : m_pGame->AccessTrade().GetCenters())
            {
                if (pCountry->CanPlaceMerchant(pCentre) &&
                    (pBest == nullptr || pCentre->GetTotalValue() > pBest->GetTotalValue()))
                {
                    pBest = pCentre;
                }
            }
            if (pBest != nullptr)
            {
                auto* const pCommand = new CSendMerchantCommand();
                pCommand->Set(pCountry->GetCountryTag(), pBest->GetLocation()->GetID());
                Post(pCommand);
                ++sent;
            }
        }
        return sent;
    }

    // The commands of several kinds a player's machine might post on the first days: every merchant a country
    // can spare, a maintenance change, war taxes, a bank loan and a difficulty; written as a log on the game's date.
    std::string ScriptedLog(bool binary)
    {
        support::CLogRecorder quiet;
        // Every entry carries today's date, so a replay posts them all on its first day.
        CRZ5Date const today = m_pGame->GetDate();
        std::string log = commandlog::Header(binary);
        // Each command is only written into the log and then deleted, never posted, so the game in
        // this process is unchanged by building the log.
        auto const add = [&](CCommand* pCommand) {
            std::unique_ptr<CCommand> const pOwned(pCommand);
            log += commandlog::Entry(today, *pOwned, binary);
        };
        auto* const pMaintenance = new CChangeMaintenanceCommand();
        // Serrance's maintenance is set to 1/4 and 1/2.
        pMaintenance->Set(Tag("SRN"), CFixedPoint(1) / CFixedPoint(4), CFixedPoint(1) / CFixedPoint(2));
        add(pMaintenance);
        auto* const pWarTaxes = new CTakeWartaxesCommand();
        pWarTaxes->SetCountry(Tag("CRV"));
        add(pWarTaxes);
        add(new CSetDifficulty(CSetDifficulty::HIGHEST));
        auto* const pLoan = new CTakeBankLoanCommand();
        // The loan gets a fresh unique ID.
        pLoan->Set(Tag("SRN"), CReferenceObject::GetUniqueID());
        add(pLoan);
        // Merchants are chosen as in SendMerchants, from this game's state, but written into the
        // log instead of posted.
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            if (!pCountry->GetCountryTag().IsValid() || pCountry->GetAmountOfEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1))
            {
                continue;
            }
            CCenterOfTrade const* pBest = nullptr;
            for (CCenterOfTrade const* pCentre : m_pGame->AccessTrade().GetCenters())
            {
                if (pCountry->CanPlaceMerchant(pCentre) &&
                    (pBest == nullptr || pCentre->GetTotalValue() > pBest->GetTotalValue()))
                {
                    pBest = pCentre;
                }
            }
            if (pBest != nullptr)
            {
                auto* const pCommand = new CSendMerchantCommand();
                pCommand->Set(pCountry->GetCountryTag(), pBest->GetLocation()->GetID());
                add(pCommand);
            }
        }
        return log;
    }

    simulatorrun::SRun RunProgram(std::string const& arguments)
    {
        // Each run gets its own numbered error file, errors_1.txt, errors_2.txt and so on, so one
        // run's errors never show in another's.
        std::filesystem::path const errors = m_Folder / ("errors_" + std::to_string(++m_nRuns) + ".txt");
        return simulatorrun::RunSimulator(
            m_Folder, "--data " + simulatorrun::Quote(std::string(RZ5_SOURCE_DIR) + "/data") + " " + arguments, errors);
    }

    // The first line of output starting "digest ". An empty result means the run printed none, and
    // the replay test rules that out before comparing.
    static std::string DigestOf(simulatorrun::SRun const& run)
    {
        for (std::string const& line : run.m_Output)
        {
            if (line.rfind("digest ", 0) == 0)
            {
                return line;
            }
        }
        return std::string();
    }

    int m_nRuns = 0;
    std::filesystem::path m_Folder;
};

TEST_F(command_log, ARecordedRunReplayedIntoTwoFreshRunsEndsAsTheRecordedRunInBothForms)
{
    // A run of the same length with no commands, to show that the scripted commands change the
    // outcome.
    simulatorrun::SRun const idle = RunProgram("--days 120");
    ASSERT_EQ(idle.m_nExitStatus, 0) << idle.m_Errors;
    for (bool const binary : { true, false })
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        {
            // Binary mode keeps the log's bytes exactly as written.
            std::ofstream file(m_Folder / "scripted.log", std::ios::binary);
            file << ScriptedLog(binary);
        }
        // The run posts the scripted commands (its own machine's are kept out) and records what it executes.
        simulatorrun::SRun const recorded = RunProgram(std::string("--days 120 --commands scripted.log ") +
                                                       (binary ? "--record-commands" : "--record-commands-text") +
                                                       " recorded.log");
        ASSERT_EQ(recorded.m_nExitStatus, 0) << recorded.m_Errors;
        EXPECT_EQ(recorded.m_Errors, "");
        // The commands changed the run, so equal digests below say the replay carried them.
        EXPECT_NE(DigestOf(recorded), DigestOf(idle));
        std::string const bytes = FileBytes(m_Folder / "recorded.log");
        commandlog::SLog log;
        std::string problem;
        ASSERT_TRUE(commandlog::Read(bytes, m_pGame->GetDate(), log, problem)) << problem;
        EXPECT_EQ(log.m_bBinary, binary);
        EXPECT_TRUE(log.m_Problems.empty());
        std::set<int> kinds;
        for (commandlog::SEntry const& entry : log.m_Entries)
        {
            // The five kinds in the scripted log are maintenance, war taxes, difficulty, loan and
            // merchant. At least five kinds therefore needs at least one merchant to have been
            // sent and recorded.
            kinds.insert(entry.m_pCommand->GetSpecificTokenType());
        }
        EXPECT_GE(kinds.size(), 5u);
        // Two replays must both match the recording, so replaying gives the same result each time
        // as well as the same result as the recording.
        for (int run = 0; run < 2; ++run)
        {
            simulatorrun::SRun const replayed = RunProgram("--days 120 --commands recorded.log");
            ASSERT_EQ(replayed.m_nExitStatus, 0) << replayed.m_Errors;
            EXPECT_EQ(replayed.m_Errors, "");
            EXPECT_FALSE(DigestOf(replayed).empty());
            EXPECT_EQ(DigestOf(replayed), DigestOf(recorded)) << "replay " << run;
        }
    }
}

TEST_F(command_log, EntriesKeepTheirDaysAndOrderAndAReplayPostsEachOnItsDay)
{
    std::string problem;
    std::filesystem::path const path = m_Folder / "days.txt";
    CRZ5Date const first = m_pGame->GetDate();
    CRZ5Date second;
    {
        // The false argument gives the text form, as the read below shows.
        commandlog::CRecorder recorder(*m_pHeadless, false);
        ASSERT_TRUE(recorder.Open(path.string(), problem));
        Post(new CSetDifficulty(1));
        m_pHeadless->RunDays(3);
        second = m_pGame->GetDate();
        Post(new CSetDifficulty(3));
        m_pHeadless->RunDays(2);
        ASSERT_TRUE(recorder.Close(false));
    }
    commandlog::SLog log;
    // The start 1453.4.29 lies before both entries, so neither is refused as too early.
    ASSERT_TRUE(commandlog::Read(FileBytes(path), CRZ5Date(1453, 4, 29), log, problem));
    ASSERT_EQ(log.m_Entries.size(), 2u);
    EXPECT_FALSE(log.m_bBinary);
    // Each entry carries the date the game had when its command was posted.
    EXPECT_EQ(log.m_Entries[0].m_Day, first);
    EXPECT_EQ(log.m_Entries[1].m_Day, second);
    EXPECT_TRUE(first < second);
    EXPECT_EQ(dynamic_cast<CSetDifficulty const&>(*log.m_Entries[1].m_pCommand).GetDifficulty(), 3);

    // A new game in the same process starts at the normal difficulty, not at the last game's.
    NewGame();
    EXPECT_EQ(CSetDifficulty::GetCurrent(), CSetDifficulty::NORMAL);
    commandlog::CReplay replay(*m_pHeadless, log);
    // The second entry's day is three days after the first's. After two days only the first is
    // posted, and after four both are.
    m_pHeadless->RunDays(2);
    EXPECT_EQ(replay.GetPosted(), 1);
    EXPECT_EQ(CSetDifficulty::GetCurrent(), 1);
    m_pHeadless->RunDays(2);
    EXPECT_EQ(replay.GetPosted(), 2);
    EXPECT_EQ(CSetDifficulty::GetCurrent(), 3);
}

// A log of three difficulty commands, on 1453.5.1, .5.2 and .5.3 unless all are on one day.
std::string ThreeEntries(bool binary, CRZ5Date const* pDay = nullptr)
{
    // With pDay set, all three entries share that one day.
    auto const day = [pDay](int d) { return pDay != nullptr ? *pDay : CRZ5Date(1453, 5, d); };
    return commandlog::Header(binary) + commandlog::Entry(day(1), CSetDifficulty(1), binary) +
           commandlog::Entry(day(2), CSetDifficulty(2), binary) + commandlog::Entry(day(3), CSetDifficulty(3), binary);
}

TEST_F(command_log, HostileLogsAreRefusedOrLoseOnlyTheirDamagedEntriesWithALoggedError)
{
    support::CLogRecorder errors;
    // The start lies before the log's days, 1453.5.1 to 1453.5.3.
    CRZ5Date const start(1453, 4, 29);
    std::string const good = ThreeEntries(true);
    std::string const second = commandlog::Entry(CRZ5Date(1453, 5, 2), CSetDifficulty(2), true);
    // The second entry written alone must appear byte for byte inside the whole log; secondAt is
    // its offset there.
    size_t const secondAt = good.find(second);
    ASSERT_NE(secondAt, std::string::npos);
    struct SCase
    {
        char const* m_Name;
        std::string m_Bytes;
        bool m_bRead;
        size_t m_nEntries;
        size_t m_nProblems;
    };
    std::string unknownToken = second;
    // The command's token is the first two bytes of its form: one no command has.
    size_t const formAt = unknownToken.find('\n') + 1;
    unknownToken[formAt] = '\x7f';
    unknownToken[formAt + 1] = '\x7f';
    // Each case gives the bytes, whether Read accepts the log, and how many entries and problems
    // it keeps. A damaged entry is dropped and counted as a problem, and the entries before it
    // stay. Some damage also loses entries after it: a length of 9999 swallows the rest of the
    // log. In "days out of order" the 1453.6.1 entry is kept and the three earlier ones become
    // problems. The "+ 8" skips the eight characters "1453.5.2" of the second entry's day.
    SCase const cases[] = {
        { "empty", "", false, 0, 0 },
        { "no header", good.substr(good.find('\n') + 1), false, 0, 0 },
        { "another header", "rz5-commands zip\n" + good.substr(good.find('\n') + 1), false, 0, 0 },
        { "the header of executed days", commandlog::Header(true, true) + good.substr(good.find('\n') + 1), true, 3, 0 },
        { "executed days twice", "rz5-commands binary executed executed\n" + good.substr(good.find('\n') + 1), false, 0, 0 },
        { "executed days alone", " executed\n" + good.substr(good.find('\n') + 1), false, 0, 0 },
        { "whole", good, true, 3, 0 },
        { "cut in the last command", good.substr(0, good.size() - 5), true, 2, 1 },
        { "cut in a day line", good.substr(0, secondAt + 4), true, 1, 1 },
        { "length too long", good.substr(0, secondAt) + "1453.5.2 9999\n" + good.substr(secondAt + second.find('\n') + 1),
          true, 1, 1 },
        { "length not a number", good.substr(0, secondAt) + "1453.5.2 x\n", true, 1, 1 },
        { "day not a date", good.substr(0, secondAt) + "1453.13.2" + good.substr(secondAt + 8), true, 2, 1 },
        { "day with letters", good.substr(0, secondAt) + "14a3.5.2" + good.substr(secondAt + 8), true, 2, 1 },
        { "a year too far", good.substr(0, secondAt) + "999999999.5.2" + good.substr(secondAt + 8), true, 2, 1 },
        { "a fourth part", good.substr(0, secondAt) + "1453.5.2.1" + good.substr(secondAt + 8), true, 2, 1 },
        { "an empty part", good.substr(0, secondAt) + "1453..2" + good.substr(secondAt + 8), true, 2, 1 },
        { "day before the start", commandlog::Header(true) + commandlog::Entry(CRZ5Date(1400, 1, 1), CSetDifficulty(1), true) +
                                      good.substr(good.find('\n') + 1),
          true, 3, 1 },
        { "days out of order", commandlog::Header(true) + commandlog::Entry(CRZ5Date(1453, 6, 1), CSetDifficulty(1), true) +
                                   good.substr(good.find('\n') + 1),
          true, 1, 3 },
        { "unknown token", good.substr(0, secondAt) + unknownToken + good.substr(secondAt + second.size()), true, 2, 1 },
        { "the daily tick is no game command",
          good + commandlog::Entry(CRZ5Date(1453, 5, 4), *CCommandFactory::CreateCommand(KEYWORD_DAILY_TICK, CString()), true),
          true, 3, 1 },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // Only game errors containing "command lo" are counted, taken before each case.
        int const before = errors.Count(GameError.GetKey(), "command lo");
        commandlog::SLog log;
        std::string problem;
        EXPECT_EQ(commandlog::Read(c.m_Bytes, start, log, problem), c.m_bRead);
        // Read fills problem exactly when it refuses the log.
        EXPECT_EQ(problem.empty(), c.m_bRead);
        EXPECT_EQ(log.m_Entries.size(), c.m_nEntries);
        EXPECT_EQ(log.m_Problems.size(), c.m_nProblems);
        // Each dropped entry logs one error, and a refused log logs one more. For example, "cut in
        // the last command" adds 1 and "empty" adds 1.
        EXPECT_EQ(errors.Count(GameError.GetKey(), "command lo") - before,
                  static_cast<int>(c.m_nProblems) + (c.m_bRead ? 0 : 1));
    }
}

// Alice at machine 1 with Serrance and Bob at machine 2 with Corvalle, on the lobby's seed and difficulty.
SLaunchedGame TwoPlayerLaunch(CRZ5Date const& start)
{
    SLaunchedGame launched;
    launched.m_Start = start;
    launched.m_nSeed = 8642;
    // The seed, difficulty and local machine are the values each launch test compares after a
    // round trip.
    launched.m_nDifficulty = CSetDifficulty::HIGHEST;
    launched.m_nLocalMachine = 1;
    for (auto const& [name, machine, tag] : { std::tuple{ "Alice", 1, "SRN" }, std::tuple{ "Bob", 2, "CRV" } })
    {
        CHuman human{ CString(name), machine };
        // The tags come from the country database, so the game must already be set up when this
        // runs.
        human.SetCountryTag(CCountryDataBase::AccessInstance()->GetTag(tag));
        launched.m_Humans.push_back(human);
    }
    return launched;
}

std::string LaunchEntries(SLaunchedGame const& launched, CRZ5Date const& day, bool binary)
{
    std::string entries;
    // One entry per launch command, all on the same day.
    for (std::unique_ptr<CCommand> const& pCommand : commandlog::LaunchCommands(launched))
    {
        entries += commandlog::Entry(day, *pCommand, binary);
    }
    return entries;
}

TEST_F(command_log, ALaunchsSetUpWritesReadsAndWritesAgainByteForByteAndGivesBackItsGame)
{
    CRZ5Date const day = m_pGame->GetDate();
    SLaunchedGame const launched = TwoPlayerLaunch(CRZ5Date(1453, 5, 30));
    for (bool const binary : { true, false })
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        CTakeWartaxesCommand taxes;
        taxes.SetCountry(Tag("CRV"));
        // The second argument of Header marks the log as one of executed days, which TakeLaunch
        // needs.
        std::string const bytes =
            commandlog::Header(binary, true) + LaunchEntries(launched, day, binary) + commandlog::Entry(day, taxes, binary);
        commandlog::SLog log;
        std::string problem;
        ASSERT_TRUE(commandlog::Read(bytes, day, log, problem)) << problem;
        EXPECT_TRUE(log.m_bExecutedDays);
        SLaunchedGame taken;
        // TakeLaunch takes the launch's entries out of the log, leaving only the war taxes entry.
        ASSERT_TRUE(commandlog::TakeLaunch(log, taken));
        EXPECT_TRUE(log.m_Problems.empty());
        EXPECT_EQ(taken.m_Start, launched.m_Start);
        EXPECT_EQ(taken.m_nSeed, launched.m_nSeed);
        EXPECT_EQ(taken.m_nDifficulty, launched.m_nDifficulty);
        EXPECT_EQ(taken.m_nLocalMachine, 1);
        ASSERT_EQ(taken.m_Humans.size(), 2u);
        for (size_t i = 0; i < taken.m_Humans.size(); ++i)
        {
            EXPECT_EQ(taken.m_Humans[i].GetName(), launched.m_Humans[i].GetName());
            EXPECT_EQ(taken.m_Humans[i].GetSessionID(), launched.m_Humans[i].GetSessionID());
            EXPECT_EQ(taken.m_Humans[i].GetCountryTag(), launched.m_Humans[i].GetCountryTag());
        }
        // The game's own commands stay in the log, and the whole writes again as it was read.
        ASSERT_EQ(log.m_Entries.size(), 1u);
        EXPECT_EQ(log.m_Entries[0].m_pCommand->GetSpecificTokenType(), KEYWORD_TAKE_WARTAXES);
        // Writing the header, the launch taken back and the remaining entry gives exactly the
        // bytes that were read.
        EXPECT_EQ(commandlog::Header(log.m_bBinary, log.m_bExecutedDays) + LaunchEntries(taken, day, binary) +
                      commandlog::Entry(log.m_Entries[0].m_Day, *log.m_Entries[0].m_pCommand, binary),
                  bytes);
    }
}

TEST_F(command_log, AHostileLaunchSetUpIsNoLaunchOrLosesOnlyTheEntriesThatMakeNoSense)
{
    support::CLogRecorder quiet;
    CRZ5Date const day = m_pGame->GetDate();
    CRZ5Date const later(1453, 5, 2);
    SLaunchedGame const launched = TwoPlayerLaunch(CRZ5Date(1453, 5, 30));
    // The full set-up, plus its date and seed entries on their own, for building partial set-ups.
    std::string const setUp = LaunchEntries(launched, day, true);
    std::string const date = commandlog::Entry(day, CSetHistoryDate(launched.m_Start), true);
    std::string const seed = commandlog::Entry(day, CSetRandomSeed(launched.m_nSeed, 0), true);
    struct SCase
    {
        char const* m_Name;
        std::string m_Bytes;
        bool m_bLaunch;
        size_t m_nHumans;
        int32_t m_nDifficulty;
        size_t m_nProblems;
    };
    // A launch needs the executed-days header, and a start date and a seed on the first day.
    // Set-up entries that make no sense are dropped as problems while the launch still holds. A
    // set-up command on a later day is left to the game, with no problem.
    SCase const cases[] = {
        { "the whole set-up", commandlog::Header(true, true) + setUp, true, 2, CSetDifficulty::HIGHEST, 0 },
        { "days of frames", commandlog::Header(true) + setUp, false, 0, 0, 0 },
        { "no start date", commandlog::Header(true, true) + seed + date, false, 0, 0, 0 },
        { "no seed", commandlog::Header(true, true) + date + commandlog::Entry(day, CSetDifficulty(1), true), false, 0, 0, 0 },
        { "the seed a day later", commandlog::Header(true, true) + date + commandlog::Entry(later, CSetRandomSeed(1, 0), true),
          false, 0, 0, 0 },
        { "only date and seed", commandlog::Header(true, true) + date + seed, true, 0, CSetDifficulty::NORMAL, 0 },
        { "a difficulty out of range", commandlog::Header(true, true) + date + seed + commandlog::Entry(day, CSetDifficulty(9), true),
          true, 0, CSetDifficulty::NORMAL, 1 },
        { "a player who leaves", commandlog::Header(true, true) + date + seed +
                                     commandlog::Entry(day, CAddPlayer(CString("Eve"), 3, false), true),
          true, 0, CSetDifficulty::NORMAL, 1 },
        { "a player at no machine", commandlog::Header(true, true) + date + seed +
                                        commandlog::Entry(day, CAddPlayer(CString("Eve"), 0, true), true),
          true, 0, CSetDifficulty::NORMAL, 1 },
        { "a country for no player", commandlog::Header(true, true) + setUp +
                                         commandlog::Entry(day, CSetCountryControllerCommand(Tag("QSH"), CCountryTag(), 3), true),
          true, 2, CSetDifficulty::HIGHEST, 1 },
        { "a second country for a player", commandlog::Header(true, true) + setUp +
                                               commandlog::Entry(day, CSetCountryControllerCommand(Tag("QSH"), CCountryTag(), 2), true),
          true, 2, CSetDifficulty::HIGHEST, 1 },
        { "set-up a day later is the game's", commandlog::Header(true, true) + date + seed +
                                                  commandlog::Entry(later, CSetDifficulty(1), true),
          true, 0, CSetDifficulty::NORMAL, 0 },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        commandlog::SLog log;
        std::string problem;
        ASSERT_TRUE(commandlog::Read(c.m_Bytes, day, log, problem)) << problem;
        size_t const entries = log.m_Entries.size();
        SLaunchedGame taken;
        // The difficulty is preset to NORMAL, so a launch with no valid difficulty entry is
        // expected to leave it there.
        taken.m_nDifficulty = CSetDifficulty::NORMAL;
        EXPECT_EQ(commandlog::TakeLaunch(log, taken), c.m_bLaunch);
        EXPECT_EQ(log.m_Problems.size(), c.m_nProblems);
        if (!c.m_bLaunch)
        {
            // A log that gives no launch keeps every one of its entries.
            EXPECT_EQ(log.m_Entries.size(), entries);
            continue;
        }
        EXPECT_EQ(taken.m_Humans.size(), c.m_nHumans);
        EXPECT_EQ(taken.m_nDifficulty, c.m_nDifficulty);
        for (CHuman const& human : taken.m_Humans)
        {
            // Each player taken must have a country set.
            EXPECT_TRUE(CGameIdler::IsTagSet(human.GetCountryTag())) << human.GetName().GetCharPtr();
        }
    }
}

// A launched game, new or from a save, recorded by following its session: every command that ran, the machine's own
// and those given for the other machine's country alike, with the date it ran on; a game launched from the log alone
// (and the save) and replayed ends on the same state.
TEST_F(command_log, ARecorderFollowingTheSessionWritesWhatRanAndALaunchReplaysItToTheSameState)
{
    std::filesystem::path const path = m_Folder / "followed.log";
    std::filesystem::path const save = m_Folder / "launched.rz5";
    // This setting outlives the test, so it is turned off again at the end.
    CHeadlessGame::SetOpponentDecisions(true);
    for (bool const fromSave : { false, true })
    {
        SCOPED_TRACE(fromSave ? "from a save" : "a new game");
        SLaunchedGame launched = TwoPlayerLaunch(GetEarliestStartDate());
        if (fromSave)
        {
            // The save of a game a few days on, as a lobby loads it.
            NewGame();
            // The save is of a game five days on, and the launch is pointed at it through
            // m_SavePath.
            m_pHeadless->RunDays(5);
            CString saveProblem;
            ASSERT_TRUE(m_pGame->Save(CString(save.string().c_str()), true, saveProblem)) << saveProblem.GetCharPtr();
            launched.m_SavePath = save.string();
        }
        std::string problem;
        CString launchProblem;
        m_pHeadless.reset();
        m_pHeadless = CHeadlessGame::Launch(launched, launchProblem);
        ASSERT_NE(m_pHeadless, nullptr) << launchProblem.GetCharPtr();
        std::string const launchDay = m_pGame->GetDate().GetRz5String().GetCharPtr();
        std::string posted;
        std::string recordedDigest;
        std::string recordedDate;
        int32_t sent = 0;
        {
            commandlog::CRecorder recorder(*m_pHeadless, true);
            // The launch is written before the recorder follows the session, so the set-up comes
            // first in the log and every command that runs after it is recorded.
            ASSERT_TRUE(recorder.OpenFollowing(path.string(), problem)) << problem;
            recorder.WriteLaunch(launched);
            recorder.FollowSession(&m_pHeadless->AccessSession());
            // The game starts as a host's does: its opponents begin as the start runs.
            Post(new CStartGame());
            // Executing the posted start at once makes it the first entry, dated the launch day.
            m_pHeadless->ExecutePostedCommands();
            m_pHeadless->StartOpponents();
            m_pHeadless->RunDays(3);
            // Posted between frames, they run in the next frame's update before its day's tick.
            posted = m_pGame->GetDate().GetRz5String().GetCharPtr();
            sent = SendMerchants();
            // Bob's command, as his machine would give it.
            m_pHeadless->SetActingForEveryMachine(true);
            auto* const pMaintenance = new CChangeMaintenanceCommand();
            pMaintenance->Set(Tag("CRV"), CFixedPoint(1) / CFixedPoint(4), CFixedPoint(1) / CFixedPoint(2));
            Post(pMaintenance);
            m_pHeadless->SetActingForEveryMachine(false);
            m_pHeadless->RunDays(40);
            // The log is closed before the final state is taken, so the file is complete when read
            // below.
            ASSERT_TRUE(recorder.Close(false));
            recordedDigest = FormatDigest(ComputeDigest(*m_pGame)).GetCharPtr();
            recordedDate = m_pGame->GetDate().GetRz5String().GetCharPtr();
        }
        ASSERT_GT(sent, 0);
        commandlog::SLog log;
        ASSERT_TRUE(commandlog::ReadFile(path.string(), StartDate(), log, problem)) << problem;
        EXPECT_TRUE(log.m_bExecutedDays);
        EXPECT_TRUE(log.m_Problems.empty());
        SLaunchedGame taken;
        ASSERT_TRUE(commandlog::TakeLaunch(log, taken));
        EXPECT_EQ(taken.m_nSeed, launched.m_nSeed);
        // The start, the merchants, Bob's maintenance and the opponents' own: what ran, with the days it ran on.
        size_t merchants = 0;
        std::vector<std::string> maintenanceDays;
        for (commandlog::SEntry const& entry : log.m_Entries)
        {
            int const token = entry.m_pCommand->GetSpecificTokenType();
            merchants += token == KEYWORD_SEND_MERCHANT ? 1 : 0;
            if (auto const* const pMaintenance = dynamic_cast<CChangeMaintenanceCommand const*>(entry.m_pCommand.get());
                pMaintenance != nullptr && pMaintenance->GetCountry() == Tag("CRV"))
            {
                maintenanceDays.push_back(entry.m_Day.GetRz5String().GetCharPtr());
            }
        }
        ASSERT_FALSE(log.m_Entries.empty());
        EXPECT_EQ(log.m_Entries.front().m_pCommand->GetSpecificTokenType(), KEYWORD_STARTGAME);
        EXPECT_EQ(std::string(log.m_Entries.front().m_Day.GetRz5String().GetCharPtr()), launchDay);
        // At least as many merchant entries as were posted, because opponents may send merchants
        // of their own.
        EXPECT_GE(merchants, static_cast<size_t>(sent));
        // Bob's maintenance appears exactly once, dated the day it was posted. That day differs
        // from the launch day because three days had run.
        EXPECT_EQ(maintenanceDays, std::vector<std::string>{ posted });
        EXPECT_NE(posted, launchDay);

        NewGame();
        m_pHeadless.reset();
        // Only the log's launch and the same save are used, so the replay starts from nothing the
        // recording left behind.
        taken.m_SavePath = launched.m_SavePath;
        m_pHeadless = CHeadlessGame::Launch(taken, launchProblem);
        ASSERT_NE(m_pHeadless, nullptr) << launchProblem.GetCharPtr();
        EXPECT_EQ(std::string(m_pGame->GetDate().GetRz5String().GetCharPtr()), launchDay);
        {
            size_t const entries = log.m_Entries.size();
            commandlog::CReplay replay(*m_pHeadless, std::move(log));
            // 3 + 40 days, as recorded. Executing the commands still posted on the last day brings
            // the count of posted entries to all of them.
            m_pHeadless->RunDays(43);
            m_pHeadless->ExecutePostedCommands();
            EXPECT_EQ(static_cast<size_t>(replay.GetPosted()), entries);
        }
        EXPECT_EQ(std::string(m_pGame->GetDate().GetRz5String().GetCharPtr()), recordedDate);
        // The same date and the same digest as the recorded run.
        EXPECT_EQ(FormatDigest(ComputeDigest(*m_pGame)).GetCharPtr(), recordedDigest);
    }
    CHeadlessGame::SetOpponentDecisions(false);
}

// The program sets a launched game up from its log: paused as in the in-game lobby until a player's request lifts the
// pause, on the launch's seed; a launch outside the start dates is refused.
TEST_F(command_log, TheProgramSetsALaunchedGameUpFromItsLogPausedUntilAPlayerLiftsThePause)
{
    // The setup's first start date.
    CRZ5Date const start{ CString("1453.5.30") };
    // Written on the start day, whatever start the launch names.
    auto const write = [this, start](char const* name, SLaunchedGame const& launched, bool lift) {
        // Every entry is dated the start day, so the early launch still reads and is refused only
        // for its start date.
        std::string log = commandlog::Header(true, true) + LaunchEntries(launched, start, true) +
                          commandlog::Entry(start, CStartGame(), true);
        if (lift)
        {
            log += commandlog::Entry(start, CPauseGame(CString("Alice"), false, false), true);
        }
        std::ofstream file(m_Folder / name, std::ios::binary);
        file << log;
    };
    SLaunchedGame other = TwoPlayerLaunch(start);
    // The same launch with another seed, to show the seed reaches the run.
    other.m_nSeed = 1;
    SLaunchedGame const early = TwoPlayerLaunch(CRZ5Date(CString("1400.1.1")));
    write("lifted.log", TwoPlayerLaunch(start), true);
    write("other.log", other, true);
    write("waiting.log", TwoPlayerLaunch(start), false);
    write("early.log", early, true);
    // Ten days from 1453.5.30 are 5.31 and then 6.1 to 6.9.
    std::string const lastDay = "1453.6.9";

    simulatorrun::SRun const lifted = RunProgram("--days 10 --commands lifted.log");
    ASSERT_EQ(lifted.m_nExitStatus, 0) << lifted.m_Errors;
    EXPECT_EQ(lifted.m_Errors, "");
    EXPECT_EQ(lifted.m_Output.at(0), "date " + lastDay);
    // The same log run twice gives the same digest.
    EXPECT_EQ(DigestOf(RunProgram("--days 10 --commands lifted.log")), DigestOf(lifted));
    simulatorrun::SRun const seeded = RunProgram("--days 10 --commands other.log");
    ASSERT_EQ(seeded.m_nExitStatus, 0) << seeded.m_Errors;
    EXPECT_EQ(seeded.m_Output.at(0), "date " + lastDay);
    EXPECT_NE(DigestOf(seeded), DigestOf(lifted));

    simulatorrun::SRun const waiting = RunProgram("--days 10 --commands waiting.log");
    ASSERT_EQ(waiting.m_nExitStatus, 0) << waiting.m_Errors;
    // Without the lifting request the game stays paused: the date stays at the start and the pause
    // is printed.
    EXPECT_EQ(waiting.m_Output.at(0), std::string("date ") + start.GetRz5String().GetCharPtr());
    EXPECT_NE(std::find(waiting.m_Output.begin(), waiting.m_Output.end(), "pause paused -"), waiting.m_Output.end());

    simulatorrun::SRun const refused = RunProgram("--days 10 --commands early.log");
    // Exit code 1 and a message naming the start date outside the start dates.
    EXPECT_EQ(refused.m_nExitStatus, 1);
    EXPECT_NE(refused.m_Errors.find("the command log's game starts on 1400.1.1, outside the start dates"), std::string::npos)
        << refused.m_Errors;
}

TEST_F(command_log, AFolderOrAMissingFileIsNoLog)
{
    // A folder and a file that does not exist are both refused, with a message naming the path.
    for (std::string const& path : {std::string(RZ5_SOURCE_DIR) + "/tests", std::string(RZ5_SOURCE_DIR) + "/no_such.log"})
    {
        commandlog::SLog log;
        std::string problem;
        EXPECT_FALSE(commandlog::ReadFile(path, CRZ5Date(1453, 4, 29), log, problem)) << path;
        EXPECT_EQ(problem.rfind("the command log \"" + path + "\" cannot be read (", 0), 0u) << problem;
        EXPECT_TRUE(log.m_Entries.empty());
    }
}

TEST_F(command_log, EveryCutAndDamageOfALogReadsWithoutHarmAndReplaysOnlyValidCommands)
{
    support::CLogRecorder quiet;
    CRZ5Date const start = m_pGame->GetDate();
    // The binary and text forms, and the binary form with executed days.
    for (auto const& [binary, executedDays] : { std::pair{ true, false }, std::pair{ false, false }, std::pair{ true, true } })
    {
        SCOPED_TRACE(executedDays ? "days executed" : binary ? "binary form" : "text form");
        // All three entries share the start day, so no cut or damage of their order can make a day
        // go backwards.
        std::string good = ThreeEntries(binary, &start);
        if (executedDays)
        {
            good = commandlog::Header(binary, true) + good.substr(good.find('\n') + 1);
        }
        // Every prefix, from empty up to the whole log, must read without keeping more than its
        // three entries.
        for (size_t length = 0; length <= good.size(); ++length)
        {
            commandlog::SLog log;
            std::string problem;
            commandlog::Read(good.substr(0, length), start, log, problem);
            EXPECT_LE(log.m_Entries.size(), 3u);
        }
        // A different seed for each form, so their damage differs.
        uint64_t state = binary ? 17 : 29;
        for (int run = 0; run < 300; ++run)
        {
            std::string const damaged = WithThreeBytesChanged(good, state);
            commandlog::SLog log;
            std::string problem;
            if (!commandlog::Read(damaged, start, log, problem))
            {
                continue;
            }
            CRZ5Date last = start;
            for (commandlog::SEntry const& entry : log.m_Entries)
            {
                // Entries that read are never before the start and never go back in time.
                EXPECT_FALSE(entry.m_Day < last);
                last = entry.m_Day;
            }
            // Whatever reads is posted through the session, which executes only what is valid.
            commandlog::CReplay replay(*m_pHeadless, log);
            m_pHeadless->ExecutePostedCommands();
            // The difficulty stays in range whatever a damaged entry asked for.
            EXPECT_GE(CSetDifficulty::GetCurrent(), CSetDifficulty::LOWEST);
            EXPECT_LE(CSetDifficulty::GetCurrent(), CSetDifficulty::HIGHEST);
        }
    }
}

// A launch's set-up cut anywhere or damaged reads without harm, and what it gives is a launch a game can be set up
// from: every player at a machine, every country taken a country's, the difficulty in range.
TEST_F(command_log, EveryCutAndDamageOfALaunchSetUpGivesNoLaunchOrOneThatMakesSense)
{
    support::CLogRecorder quiet;
    CRZ5Date const day = m_pGame->GetDate();
    for (bool const binary : { true, false })
    {
        std::string const good = commandlog::Header(binary, true) + LaunchEntries(TwoPlayerLaunch(day), day, binary);
        // Bytes that give no log or no launch pass; a launch that does come back must make sense.
        auto const check = [&day](std::string const& bytes) {
            commandlog::SLog log;
            std::string problem;
            SLaunchedGame launched;
            if (!commandlog::Read(bytes, day, log, problem) || !commandlog::TakeLaunch(log, launched))
            {
                return;
            }
            EXPECT_GE(launched.m_nDifficulty, CSetDifficulty::LOWEST);
            EXPECT_LE(launched.m_nDifficulty, CSetDifficulty::HIGHEST);
            EXPECT_LE(launched.m_Humans.size(), 2u);
            for (CHuman const& human : launched.m_Humans)
            {
                // Each player sits at a machine numbered 1 or above.
                EXPECT_GE(human.GetSessionID(), 1);
                CCountryTag const& tag = human.GetCountryTag();
                // A player may have no country. A set country's ID must lie between 0 and the
                // database's count, both excluded.
                EXPECT_TRUE(!CGameIdler::IsTagSet(tag) || (tag.GetID() > 0 && tag.GetID() < CCountryDataBase::AccessInstance()->GetCount()))
                    << human.GetName().GetCharPtr();
            }
        };
        for (size_t length = 0; length <= good.size(); ++length)
        {
            check(good.substr(0, length));
        }
        uint64_t state = binary ? 31 : 37;
        for (int run = 0; run < 300; ++run)
        {
            std::string const damaged = WithThreeBytesChanged(good, state);
            check(damaged);
        }
    }
}

// This fixture runs the program on the sample world in its own folder, with no game set up in the
// test process.
class command_log_program : public simulatorrun::CSampleWorldRunTest
{
};

TEST_F(command_log_program, TheProgramReplaysWhatItRecordedToTheSameDigestInBothForms)
{
    for (std::string const option : { "--record-commands", "--record-commands-text" })
    {
        SCOPED_TRACE(option);
        simulatorrun::SRun const recorded = Run("--days 400 " + option + " recorded.log");
        ASSERT_EQ(recorded.m_nExitStatus, 0) << recorded.m_Errors;
        std::string const bytes = FileBytes(m_Folder / "recorded.log");
        // The log starts with the header of the form the option names.
        EXPECT_EQ(bytes.rfind(commandlog::Header(option == "--record-commands"), 0), 0u);
        // Something was recorded beyond the header.
        EXPECT_GT(bytes.size(), commandlog::Header(true).size());
        for (int run = 0; run < 2; ++run)
        {
            simulatorrun::SRun const replayed = Run("--days 400 --commands recorded.log");
            ASSERT_EQ(replayed.m_nExitStatus, 0) << replayed.m_Errors;
            EXPECT_EQ(replayed.m_Errors, "");
            // The third output line is the digest, as the next check makes sure.
            EXPECT_EQ(replayed.m_Output.at(2), recorded.m_Output.at(2));
            EXPECT_EQ(replayed.m_Output.at(2).rfind("digest ", 0), 0u);
        }
    }
}

TEST_F(command_log_program, ALogThatIsNoLogIsRefusedAndDamagedEntriesAreNamed)
{
    {
        std::ofstream file(m_Folder / "bad.log", std::ios::binary);
        file << "no log at all\n";
    }
    simulatorrun::SRun const refused = Run("--days 5 --commands bad.log");
    EXPECT_EQ(refused.m_nExitStatus, 1);
    EXPECT_NE(refused.m_Errors.find("not a command log"), std::string::npos) << refused.m_Errors;
    {
        std::ofstream file(m_Folder / "damaged.log", std::ios::binary);
        // The length 7 covers "nothing", which is no command's form, so the entry is named as
        // entry 1 and skipped while the run goes on.
        file << commandlog::HEADER_TEXT << "\n1453.6.1 7\nnothing\n";
    }
    simulatorrun::SRun const skipped = Run("--days 5 --commands damaged.log");
    EXPECT_EQ(skipped.m_nExitStatus, 0);
    EXPECT_NE(skipped.m_Errors.find("command log entry 1: the command does not read"), std::string::npos)
        << skipped.m_Errors;
    // A log file that does not exist ends the run with exit code 1.
    simulatorrun::SRun const missing = Run("--days 5 --commands missing.log");
    EXPECT_EQ(missing.m_nExitStatus, 1);
    EXPECT_NE(missing.m_Errors.find("cannot be read"), std::string::npos);
}
} // namespace
