// The command log: a run with commands of several kinds recorded, replayed into fresh runs that end where it ended,
// in both forms; the program's own recording and replay; hostile logs refused or skipped entry by entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

#include "game/world/sampleworldgame.h"
#include "engine/core/reference.h"
#include "engine/session/session.h"
#include "game/commands/economycommands.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/session/commandlog.h"
#include "game/trade/trademanagement.h"
#include "game/world/digest.h"
#include "game/world/gamelog.h"
#include "simulatorrun.h"
#include "support/logrecorder.h"

namespace
{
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
        game_with_map::SetUp();
        // One folder per test and process: two test programs running at once never share their logs.
        m_Folder = std::filesystem::path(::testing::TempDir()) /
                   ("rz5_command_log_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        game_with_map::TearDown();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // A fresh game: everything of the last one is forgotten, databases and identities too.
    void NewGame()
    {
        game_with_map::TearDown();
        game_with_map::SetUp();
    }

    void Post(CCommand* pCommand) { m_pHeadless->AccessSession().Post(pCommand, false); }

    // Every country with a merchant to spare sends it to the richest centre it may send one to.
    int32_t SendMerchants()
    {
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
        CRZ5Date const today = m_pGame->GetDate();
        std::string log = commandlog::Header(binary);
        auto const add = [&](CCommand* pCommand) {
            std::unique_ptr<CCommand> const pOwned(pCommand);
            log += commandlog::Entry(today, *pOwned, binary);
        };
        auto* const pMaintenance = new CChangeMaintenanceCommand();
        pMaintenance->Set(Tag("SRN"), CFixedPoint(1) / CFixedPoint(4), CFixedPoint(1) / CFixedPoint(2));
        add(pMaintenance);
        auto* const pWarTaxes = new CTakeWartaxesCommand();
        pWarTaxes->SetCountry(Tag("CRV"));
        add(pWarTaxes);
        add(new CSetDifficulty(CSetDifficulty::HIGHEST));
        auto* const pLoan = new CTakeBankLoanCommand();
        pLoan->Set(Tag("SRN"), CReferenceObject::GetUniqueID());
        add(pLoan);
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
        std::filesystem::path const errors = m_Folder / ("errors_" + std::to_string(++m_nRuns) + ".txt");
        return simulatorrun::RunSimulator(
            m_Folder, "--data " + simulatorrun::Quote(std::string(RZ5_SOURCE_DIR) + "/data") + " " + arguments, errors);
    }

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
    simulatorrun::SRun const idle = RunProgram("--days 120");
    ASSERT_EQ(idle.m_nExitStatus, 0) << idle.m_Errors;
    for (bool const binary : { true, false })
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        {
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
            kinds.insert(entry.m_pCommand->GetSpecificTokenType());
        }
        EXPECT_GE(kinds.size(), 5u);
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
    ASSERT_TRUE(commandlog::Read(FileBytes(path), CRZ5Date(1453, 4, 29), log, problem));
    ASSERT_EQ(log.m_Entries.size(), 2u);
    EXPECT_FALSE(log.m_bBinary);
    EXPECT_EQ(log.m_Entries[0].m_Day, first);
    EXPECT_EQ(log.m_Entries[1].m_Day, second);
    EXPECT_TRUE(first < second);
    EXPECT_EQ(dynamic_cast<CSetDifficulty const&>(*log.m_Entries[1].m_pCommand).GetDifficulty(), 3);

    // A new game in the same process starts at the normal difficulty, not at the last game's.
    NewGame();
    EXPECT_EQ(CSetDifficulty::GetCurrent(), CSetDifficulty::NORMAL);
    commandlog::CReplay replay(*m_pHeadless, log);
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
    auto const day = [pDay](int d) { return pDay != nullptr ? *pDay : CRZ5Date(1453, 5, d); };
    return commandlog::Header(binary) + commandlog::Entry(day(1), CSetDifficulty(1), binary) +
           commandlog::Entry(day(2), CSetDifficulty(2), binary) + commandlog::Entry(day(3), CSetDifficulty(3), binary);
}

TEST_F(command_log, HostileLogsAreRefusedOrLoseOnlyTheirDamagedEntriesWithALoggedError)
{
    support::CLogRecorder errors;
    CRZ5Date const start(1453, 4, 29);
    std::string const good = ThreeEntries(true);
    std::string const second = commandlog::Entry(CRZ5Date(1453, 5, 2), CSetDifficulty(2), true);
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
    SCase const cases[] = {
        { "empty", "", false, 0, 0 },
        { "no header", good.substr(good.find('\n') + 1), false, 0, 0 },
        { "another header", "rz5-commands zip\n" + good.substr(good.find('\n') + 1), false, 0, 0 },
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
        int const before = errors.Count(GameError.GetKey(), "command lo");
        commandlog::SLog log;
        std::string problem;
        EXPECT_EQ(commandlog::Read(c.m_Bytes, start, log, problem), c.m_bRead);
        EXPECT_EQ(problem.empty(), c.m_bRead);
        EXPECT_EQ(log.m_Entries.size(), c.m_nEntries);
        EXPECT_EQ(log.m_Problems.size(), c.m_nProblems);
        EXPECT_EQ(errors.Count(GameError.GetKey(), "command lo") - before,
                  static_cast<int>(c.m_nProblems) + (c.m_bRead ? 0 : 1));
    }
}

TEST_F(command_log, AFolderOrAMissingFileIsNoLog)
{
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
    for (bool const binary : { true, false })
    {
        std::string const good = ThreeEntries(binary, &start);
        for (size_t length = 0; length <= good.size(); ++length)
        {
            commandlog::SLog log;
            std::string problem;
            commandlog::Read(good.substr(0, length), start, log, problem);
            EXPECT_LE(log.m_Entries.size(), 3u);
        }
        uint64_t state = binary ? 17 : 29;
        for (int run = 0; run < 300; ++run)
        {
            std::string damaged = good;
            for (int flip = 0; flip < 3; ++flip)
            {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                damaged[(state >> 33) % damaged.size()] = static_cast<char>(state >> 56);
            }
            commandlog::SLog log;
            std::string problem;
            if (!commandlog::Read(damaged, start, log, problem))
            {
                continue;
            }
            CRZ5Date last = start;
            for (commandlog::SEntry const& entry : log.m_Entries)
            {
                EXPECT_FALSE(entry.m_Day < last);
                last = entry.m_Day;
            }
            // Whatever reads is posted through the session, which executes only what is valid.
            commandlog::CReplay replay(*m_pHeadless, log);
            m_pHeadless->ExecutePostedCommands();
            EXPECT_GE(CSetDifficulty::GetCurrent(), CSetDifficulty::LOWEST);
            EXPECT_LE(CSetDifficulty::GetCurrent(), CSetDifficulty::HIGHEST);
        }
    }
}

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
        EXPECT_EQ(bytes.rfind(commandlog::Header(option == "--record-commands"), 0), 0u);
        EXPECT_GT(bytes.size(), commandlog::Header(true).size());
        for (int run = 0; run < 2; ++run)
        {
            simulatorrun::SRun const replayed = Run("--days 400 --commands recorded.log");
            ASSERT_EQ(replayed.m_nExitStatus, 0) << replayed.m_Errors;
            EXPECT_EQ(replayed.m_Errors, "");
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
        file << commandlog::HEADER_TEXT << "\n1453.6.1 7\nnothing\n";
    }
    simulatorrun::SRun const skipped = Run("--days 5 --commands damaged.log");
    EXPECT_EQ(skipped.m_nExitStatus, 0);
    EXPECT_NE(skipped.m_Errors.find("command log entry 1: the command does not read"), std::string::npos)
        << skipped.m_Errors;
    simulatorrun::SRun const missing = Run("--days 5 --commands missing.log");
    EXPECT_EQ(missing.m_nExitStatus, 1);
    EXPECT_NE(missing.m_Errors.find("cannot be read"), std::string::npos);
}
} // namespace
