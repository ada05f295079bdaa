// Test support for the game's commands: a new sample-world game run by a local session, a way to post commands
// through it as a player's machine does, the player this machine leads, and the checks of a command's written form
// (byte-for-byte round trips in both forms; cut and damaged forms that never harm).
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/fixedpoint.h"
#include "engine/data/parser.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/session/headlessgame.h"
#include "game/world/gamelog.h"
#include "game/world/human.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/messagerecorder.h"
#include "support/scratchfolder.h"
#include "tests/game/world/sampleworldgame.h"

namespace commandtest
{
// The bytes of a command in the binary or the text form.
inline std::string Written(CCommand const& command, bool binary)
{
    support::COutput output(binary);
    command.WriteCommand(*output);
    return output.Bytes();
}

// The command read back from its bytes; null when they are refused.
inline std::unique_ptr<CCommand> ReadBack(std::string const& bytes, bool binary)
{
    support::CInput const input(bytes);
    CReader reader(input.MakeLexer(binary).release(), CString("game"));
    return CCommandFactory::ReadCommand(reader);
}

// The command written in each form, read back and written again: the same
// bytes, a command of the same class, and a copy (Clone) that writes the same
// text. Call it inside a test (or with ASSERT_NO_FATAL_FAILURE).
inline void ExpectRoundTrip(CCommand const& command)
{
    for (bool const binary : { true, false })
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        std::string const bytes = Written(command, binary);
        std::unique_ptr<CCommand> const pRead = ReadBack(bytes, binary);
        ASSERT_NE(pRead, nullptr) << bytes;
        CCommand const& read = *pRead;
        EXPECT_EQ(typeid(read), typeid(command));
        EXPECT_EQ(Written(read, binary), bytes);
        EXPECT_EQ(Written(read, false), Written(command, false));
        std::unique_ptr<CCommand> const pCopy = read.Clone(CString("game"));
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(Written(*pCopy, false), Written(command, false));
    }
}

// Every cut of the command's written form is refused or reads as a command
// whose validation decides, and which then executes harmlessly; so do forms
// with bytes overwritten (deterministic pseudo-random damage, `runs` per
// form). Needs a game (the fixture's) for the validation and execution.
inline void ExpectDamagedFormsAreHarmless(CCommand const& command, int runs = 200)
{
    support::CLogRecorder quiet;
    auto tryCommand = [](std::unique_ptr<CCommand> const& pRead) {
        if (pRead != nullptr && pRead->IsValid())
        {
            pRead->Execute();
        }
    };
    for (bool const binary : { true, false })
    {
        std::string const bytes = Written(command, binary);
        for (std::size_t length = 0; length < bytes.size(); ++length)
        {
            tryCommand(ReadBack(bytes.substr(0, length), binary));
        }
        uint64_t state = static_cast<uint64_t>(command.GetSpecificTokenType()) * 0x9E3779B97F4A7C15ull + (binary ? 1 : 2);
        for (int run = 0; run < runs; ++run)
        {
            std::string damaged = bytes;
            for (int flip = 0; flip < 3; ++flip)
            {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                damaged[(state >> 33) % damaged.size()] = static_cast<char>(state >> 56);
            }
            tryCommand(ReadBack(damaged, binary));
        }
    }
}

// A new game of the sample world with its map (game_with_map: 1453.4.29 and
// its first monthly update), run by a local session of which this machine is
// the master; every country is run by the computer until PlayAs says
// otherwise. The log is recorded from the start of each test.
class command_game : public worldgame::game_with_map
{
protected:
    void SetUp() override
    {
        worldgame::game_with_map::SetUp();
        m_pLog = std::make_unique<support::CLogRecorder>();
        m_pMessages = std::make_unique<support::CMessageRecorder>();
    }

    void TearDown() override
    {
        if (m_pPlayed != nullptr)
        {
            m_pPlayed->SetAI(m_pPlayedAI);
        }
        m_pMessages.reset();
        m_pLog.reset();
        worldgame::game_with_map::TearDown();
    }

    CSession& Session() { return m_pHeadless->AccessSession(); }

    // Posts a command to the session (which checks that this machine may
    // give it) and executes what was posted, as the next frame does.
    void Post(CCommand* pCommand)
    {
        Session().Post(pCommand, false);
        ExecutePosted();
    }
    void ExecutePosted() { Session().Update(); }

    // The game runs the days, executing what is posted on the way.
    void RunDays(int32_t days) { m_pHeadless->RunDays(days); }

    // This machine plays the country: it becomes the game's player, a human
    // at this machine's session, without its computer opponent (given back
    // at tear-down or when another country is played). Messages for the
    // player then reach the log.
    void PlayAs(char const* tag)
    {
        // A country played before is given back to the computer.
        if (m_pPlayed != nullptr)
        {
            m_pPlayed->SetAI(m_pPlayedAI);
            m_pGame->ClearHumans();
        }
        m_pPlayed = Country(tag);
        m_pPlayedAI = m_pPlayed->GetAI();
        m_pPlayed->SetAI(nullptr);
        CHuman human(CString("Tester"), static_cast<int32_t>(Session().GetInternalSessionID()));
        human.SetCountryTag(Tag(tag));
        human.SetPrimary(true);
        m_pGame->AddHuman(human);
        m_pGame->SetController(Tag(tag), CONTROLLER_LOCAL_PLAYER);
    }

    // The game log's lines ("Game" category) and the messages to this
    // machine's player that hold the text; a message reads as its type, a
    // colon and its values ("KEY=value", the player's standard values first).
    int Logged(std::string const& text) const
    {
        return m_pLog->Count(GameRelease.GetKey(), text) + m_pMessages->Count(text);
    }
    // The messages of the type to this machine's player.
    int Messages(std::string const& key) const
    {
        int count = 0;
        for (std::string const& line : m_pMessages->Lines())
        {
            count += line.rfind(key + ":", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    support::CMessageRecorder const& MessagesTold() const { return *m_pMessages; }
    support::CLogRecorder const& Log() const { return *m_pLog; }

    // The country's capital.
    CProvince& Capital(char const* tag) const { return *m_pGame->GetProvince(Country(tag)->GetCapital()); }
    // Fixed-point helpers.
    static CFixedPoint Thousandths(int32_t raw) { return support::Thousandths(raw); }
    // The day the given number of days after today.
    static CRZ5Date Later(int32_t days)
    {
        CRZ5Date date = CCurrentGameState::Today();
        date.AddDays(days);
        return date;
    }
    void SetTreasury(char const* tag, CFixedPoint amount)
    {
        CCountry* const pCountry = Country(tag);
        pCountry->ChangeTreasury(amount - pCountry->GetTreasury());
    }

    std::unique_ptr<support::CLogRecorder> m_pLog;
    std::unique_ptr<support::CMessageRecorder> m_pMessages;
    CCountry* m_pPlayed = nullptr;
    CRZ5AI* m_pPlayedAI = nullptr;
};
// A command game that saves to files of its own folder (removed at the end)
// and loads them in place of the running game.
class saving_game : public command_game
{
protected:
    void SetUp() override
    {
        command_game::SetUp();
        testing::TestInfo const* const pTest = testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) /
                   (std::string(pTest->test_suite_name()) + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        command_game::TearDown();
    }

    // The game saved to the file of the name in the form; its bytes.
    std::string Save(char const* name, bool binary = false) const
    {
        CString problem;
        std::filesystem::path const path = m_Folder / name;
        EXPECT_TRUE(m_pGame->Save(CString(path.c_str()), binary, problem)) << problem.GetCharPtr();
        return support::ReadWholeFile(path);
    }
    // A new headless game from the saved file in place of the running one; the
    // country played before belongs to the game that is gone.
    void Load(char const* name)
    {
        if (m_pPlayed != nullptr)
        {
            m_pPlayed->SetAI(m_pPlayedAI);
            m_pPlayed = nullptr;
            m_pPlayedAI = nullptr;
        }
        m_pGame->AccessCombatManager().Clear();
        m_pHeadless.reset();
        CString problem;
        m_pHeadless = CHeadlessGame::LoadSave(CString((m_Folder / name).c_str()), problem);
        ASSERT_NE(nullptr, m_pHeadless) << problem.GetCharPtr();
        m_pGame = CCurrentGameState::AccessInstance();
    }

    std::filesystem::path m_Folder;
};
} // namespace commandtest
