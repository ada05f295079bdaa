// The shipped message types: every name the game asks for is defined, the file reads without a fault, and every
// type has its log line and its name for the settings in the localisation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/messages/messagehandler.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/messagetypenames.h"
#include "support/text.h"

namespace
{
using support::REQUESTED_TYPE_NAMES;

class shipped_message_types : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        CMessageHandler::UninitialiseInstance();
    }
    void TearDown() override
    {
        CMessageHandler::UninitialiseInstance();
        CTextDatabase::SetInstance(nullptr);
    }
};
} // namespace

TEST_F(shipped_message_types, EveryRequestedNameIsDefinedOnceAndTheFileReadsWithoutFault)
{
    support::CLogRecorder Log;
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    Handler.InitTypes(new CReader(new CTextLexer(CString(CMessageHandler::SHIPPED_TYPES_FILE)), CString("UNNAMED_SESSION")));
    EXPECT_EQ(Log.Count(GameError.GetKey(), ""), 0);
    std::vector<std::string> Defined;
    for (CMessageType const* pType : Handler.GetTypes())
    {
        Defined.push_back(support::TextOf(pType->GetName()));
    }
    std::vector<std::string> const Requested(std::begin(REQUESTED_TYPE_NAMES), std::end(REQUESTED_TYPE_NAMES));
    ASSERT_EQ(Requested.size(), 207U);
    EXPECT_EQ(Defined, Requested);
    for (char const* pName : REQUESTED_TYPE_NAMES)
    {
        EXPECT_EQ(support::TextOf(Handler.GetMessageType(CString(pName))->GetName()), pName);
    }
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to find message type"), 0);
    // Switches chosen for play: war on us stops the game, a unit's arrival only goes to the log.
    EXPECT_TRUE(Handler.GetMessageType(CString("DECLWAR"))->GetPausePopup());
    EXPECT_FALSE(Handler.GetMessageType(CString("UNITARRIVED"))->GetPopup());
    EXPECT_TRUE(Handler.GetMessageType(CString("UNITARRIVED"))->GetLog());
}

TEST_F(shipped_message_types, EveryTypeHasItsLogLineAndSettingsName)
{
    ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    CTextDatabase const* const pTexts = CTextDatabase::AccessInstance();
    for (char const* pName : REQUESTED_TYPE_NAMES)
    {
        EXPECT_TRUE(pTexts->GetFormat(CString(pName) + "_LOG")) << pName;
        EXPECT_TRUE(pTexts->GetFormat(CString(pName) + "_SETUP")) << pName;
    }
}
