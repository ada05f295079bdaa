// The shipped message types: every name the game asks for is defined, the file reads without a fault, every type
// has its log line and its name for the settings in the localisation, and so has every word the messages fill in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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
#include "support/sampletexts.h"
#include "support/text.h"

namespace
{
using support::REQUESTED_TYPE_NAMES;

// Points the data folder at the source tree's data and resets the handler before and after each
// test, so every test reads the types afresh; the text database is cleared on teardown.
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
    // Reads the shipped types file through the lexer and reader; the log recorder in scope catches
    // any game error the reading reports.
    Handler.InitTypes(new CReader(new CTextLexer(CString(CMessageHandler::SHIPPED_TYPES_FILE)), CString("UNNAMED_SESSION")));
    EXPECT_EQ(Log.Count(GameError.GetKey(), ""), 0);
    std::vector<std::string> Defined;
    for (CMessageType const* pType : Handler.GetTypes())
    {
        Defined.push_back(support::TextOf(pType->GetName()));
    }
    std::vector<std::string> const Requested(std::begin(REQUESTED_TYPE_NAMES), std::end(REQUESTED_TYPE_NAMES));
    // Guards the list's own length, so a name dropped from both the file and the list is still
    // noticed.
    ASSERT_EQ(Requested.size(), 207U);
    // Compared as ordered vectors, so the file must define the types in the list's order, and a
    // duplicate or extra type makes the sizes differ.
    EXPECT_EQ(Defined, Requested);
    for (char const* pName : REQUESTED_TYPE_NAMES)
    {
        // Every name looks up the type of that same name.
        EXPECT_EQ(support::TextOf(Handler.GetMessageType(CString(pName))->GetName()), pName);
    }
    // A lookup that fails logs this text as a game error, so zero means every name above resolved.
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to find message type"), 0);
    // Switches chosen for play: war on us stops the game, a unit's arrival only goes to the log.
    EXPECT_TRUE(Handler.GetMessageType(CString("DECLWAR"))->GetPausePopup());
    // Popup off with the log on: the arrival is recorded without interrupting play.
    EXPECT_FALSE(Handler.GetMessageType(CString("UNITARRIVED"))->GetPopup());
    EXPECT_TRUE(Handler.GetMessageType(CString("UNITARRIVED"))->GetLog());
}

TEST_F(shipped_message_types, EveryTypeHasItsLogLineAndSettingsName)
{
    ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    CTextDatabase const* const pTexts = CTextDatabase::AccessInstance();
    for (char const* pName : REQUESTED_TYPE_NAMES)
    {
        // Every type needs two keys, its name followed by "_LOG" and by "_SETUP", in the English
        // localisation.
        EXPECT_TRUE(pTexts->GetFormat(CString(pName) + "_LOG")) << pName;
        EXPECT_TRUE(pTexts->GetFormat(CString(pName) + "_SETUP")) << pName;
    }
}

namespace
{
std::string SourceText(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The string literals in the text from each place where one of the openings stands to the parenthesis that closes it.
std::set<std::string> LiteralsOfCalls(std::string const& text, std::vector<std::string> const& openings)
{
    std::set<std::string> found;
    for (std::string const& opening : openings)
    {
        for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1))
        {
            // Each opening ends in '(', so depth starts at 1 and the walk stops at the parenthesis
            // that closes it; for ` Title("A", f("B"))` it collects A and B.
            int depth = 1;
            size_t position = at + opening.size();
            while (position < text.size() && depth > 0)
            {
                if (text[position] == '"')
                {
                    // The literal is jumped over whole, so parentheses inside a string do not
                    // change the depth.
                    size_t const close = text.find('"', position + 1);
                    found.insert(text.substr(position + 1, close - position - 1));
                    position = close;
                }
                // After a jump position rests on the closing quote, which adds 0 to the depth.
                depth += text[position] == '(' ? 1 : (text[position] == ')' ? -1 : 0);
                ++position;
            }
        }
    }
    return found;
}
} // namespace

TEST_F(shipped_message_types, EveryWordTheMessagesAskForIsInTheSampleLocalisation)
{
    ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    CTextDatabase const* const pTexts = CTextDatabase::AccessInstance();
    std::filesystem::path const game = std::filesystem::path(RZ5_SOURCE_DIR) / "game";
    // What the messages' own code looks up, what any sender takes as a title, and every messenger a sender names.
    std::vector<std::string> const lookUps = { " Title(",          "(Title(",      " NewsText(",
                                               "(NewsText(",       " CombatText(", "(CombatText(",
                                               "GetLocalizedTitle(", "CCreateText(__FILE__, __LINE__)(" };
    std::vector<std::string> const titles = { "GetLocalizedTitle(" };
    std::set<std::string> keys;
    // Every .cpp under the game folder is searched, at any depth.
    for (std::filesystem::directory_entry const& entry : std::filesystem::recursive_directory_iterator(game))
    {
        if (entry.path().extension() != ".cpp")
        {
            continue;
        }
        std::string const text = SourceText(entry.path());
        // Only files directly in a folder named messages are searched for every lookup; all others
        // only for titles.
        bool const messageCode = entry.path().parent_path().filename() == "messages";
        std::set<std::string> const found = LiteralsOfCalls(text, messageCode ? lookUps : titles);
        keys.insert(found.begin(), found.end());
        std::string const messenger = "\"MESSAGE_HEAD_";
        // Every literal starting MESSAGE_HEAD_ counts wherever it stands, from after its opening
        // quote up to the next quote.
        for (size_t at = text.find(messenger); at != std::string::npos; at = text.find(messenger, at + 1))
        {
            keys.insert(text.substr(at + 1, text.find('"', at + 1) - at - 1));
        }
    }
    // A key ending in '_' is completed by each technology table's name.
    std::string const technology = SourceText(std::filesystem::path(RZ5_SOURCE_DIR) / "data/common/technology.txt");
    std::smatch tables;
    // Takes the contents of the first tables block, up to the first closing brace.
    ASSERT_TRUE(std::regex_search(technology, tables, std::regex("tables\\s*=\\s*\\{([^}]*)\\}")));
    std::string const tableBlock = tables[1].str();
    // Each run of lowercase letters and underscores followed by '=' in the block is taken as a
    // table's name.
    std::regex const tableName("([a-z_]+)\\s*=");
    std::set<std::string> completed;
    for (std::string const& key : keys)
    {
        // A key ending in '_' is not checked itself; for example MESS_INFO_ with table naval_tech
        // becomes MESS_INFO_naval_tech.
        if (key.empty() || key.back() != '_')
        {
            completed.insert(key);
            continue;
        }
        for (std::sregex_iterator it(tableBlock.begin(), tableBlock.end(), tableName), end; it != end; ++it)
        {
            completed.insert(key + (*it)[1].str());
        }
    }
    // Spot checks that the search found keys of each kind, so the loop below cannot pass on an
    // empty or partial set.
    for (char const* pExpected : { "MESSAGE_HEAD_GOV", "RESULT_WON", "SIEGE_DEFEAT", "NO_SHIPS", "MESS_INFO_naval_tech",
                                   "SPY_SECRET" })
    {
        EXPECT_EQ(completed.count(pExpected), 1u) << pExpected << ": the search finds the keys";
    }
    for (std::string const& key : completed)
    {
        // Every found or completed key must have a format in the English localisation.
        EXPECT_TRUE(pTexts->GetFormat(CString(key.c_str()))) << key;
    }
}
