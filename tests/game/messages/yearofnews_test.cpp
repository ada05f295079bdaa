// A year of the sample world with the computer playing every country but Serrane, which this machine's player
// holds: every message's game-log line is a long date and localised text, there is one line for every message
// dispatched, and the news changes nothing in the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/messages/messagehandler.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/sampletexts.h"
#include "support/text.h"

namespace
{
// Counts the messages the dispatch passed and keeps the names of their types.
class CNewsCounter : public TMessageListener
{
public:
    void OnMessageDispatched(CMessage const& Message) override
    {
        ++m_nCount;
        m_Types.insert(support::TextOf(Message.GetType()->GetName()));
    }
    int64_t m_nCount = 0;
    std::set<std::string> m_Types;
};

class year_of_news : public ::testing::Test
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
        CMessageHandler::UninitialiseInstance();
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    // One year from the start with opponents deciding and Serrane the local player's, the handler on or off;
    // the game's digest at the end.
    static uint64_t PlayOneYear(bool bMessages, TMessageListener* pListener = nullptr)
    {
        CMessageHandler::UninitialiseInstance();
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        handler.InitTypes(
            new CReader(new CTextLexer(CString(CMessageHandler::SHIPPED_TYPES_FILE)), CString("UNNAMED_SESSION")));
        handler.SetListener(pListener);
        if (!bMessages)
        {
            handler.Disable();
        }
        bool const decisionsBefore = CHeadlessGame::AreOpponentDecisionsOn();
        CHeadlessGame::SetOpponentDecisions(true);
        CHeadlessGame::SetLocalCountry(CString("SRN"));
        auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        CHeadlessGame::SetLocalCountry(CString());
        CHeadlessGame::SetOpponentDecisions(decisionsBefore);
        pGame->RunDays(365);
        uint64_t const digest = ComputeDigest(*CCurrentGameState::AccessInstance());
        pGame.reset();
        return digest;
    }
};
} // namespace

TEST_F(year_of_news, EveryMessageLineIsADateAndLocalisedTextAndTheNewsChangesNothing)
{
    uint64_t quietDigest = 0;
    {
        support::CLogRecorder quiet;
        quietDigest = PlayOneYear(false);
        for (support::SLoggedLine const& line : quiet.Lines())
        {
            EXPECT_EQ(line.m_File.find("messagehandler"), std::string::npos) << line.m_Text;
        }
    }
    support::CLogRecorder log;
    CNewsCounter counter;
    uint64_t const digest = PlayOneYear(true, &counter);
    CMessageHandler::AccessInstance().SetListener(nullptr);
    EXPECT_EQ(digest, quietDigest) << "messages must not change the game";
    std::regex const longDate("^[0-9]{1,2} [A-Z][a-z]+, 145[34] .+");
    int64_t lines = 0;
    for (support::SLoggedLine const& line : log.Lines())
    {
        if (line.m_nCategory != GameRelease.GetKey() || line.m_File.find("messagehandler") == std::string::npos)
        {
            continue;
        }
        ++lines;
        std::string text = line.m_Text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        {
            text.pop_back();
        }
        EXPECT_TRUE(std::regex_match(text, longDate)) << text;
        EXPECT_EQ(line.m_Text.find("_LOG"), std::string::npos) << line.m_Text;
        EXPECT_EQ(line.m_Text.find('$'), std::string::npos) << line.m_Text;
    }
    EXPECT_EQ(lines, counter.m_nCount);
    // A year of play brings news of several kinds to the player.
    EXPECT_GE(counter.m_Types.size(), 3u);
    std::string kinds;
    for (std::string const& kind : counter.m_Types)
    {
        kinds += kind + " ";
    }
    RecordProperty("MessageTypes", kinds);
}
