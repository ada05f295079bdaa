// Message types: the custom file over the shipped one, the first definition of a name, faults that stop one file,
// the null type of unknown names, the nudges, and the custom file written and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/messages/messagehandler.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
using support::CLogRecorder;
using support::TextOf;

// The switches of a type as one word: log, onmap, popup, idle, option, pausepopup as 1 or 0.
std::string Switches(CMessageType const& Type)
{
    std::string Word;
    // The order matches the words used in every expectation: log, onmap, popup, idle, option,
    // pausepopup.
    for (bool const bOn : { Type.GetLog(), Type.GetOnMap(), Type.GetPopup(), Type.GetIdle(), Type.GetOption(),
                            Type.GetPausePopup() })
    {
        Word += bOn ? '1' : '0';
    }
    return Word;
}

// The names of the handler's list, in order.
std::vector<std::string> NamesOf(CMessageHandler const& Handler)
{
    std::vector<std::string> Names;
    // The handler's list order is kept, so tests can check the order in which types were defined.
    for (CMessageType const* pType : Handler.GetTypes())
    {
        Names.push_back(TextOf(pType->GetName()));
    }
    return Names;
}

// A fresh handler for every test, none afterwards.
class message_types : public ::testing::Test
{
protected:
    // The handler is a single shared instance, so it is dropped on both sides of each test to keep
    // one test's types out of the next.
    void SetUp() override { CMessageHandler::UninitialiseInstance(); }
    void TearDown() override { CMessageHandler::UninitialiseInstance(); }

    static CMessageHandler& Handler() { return CMessageHandler::AccessInstance(); }
    // A reader over the text, handed over as InitTypes takes it; the text lives as long as the test.
    CReader* TypesReader(std::string const& Text)
    {
        // Each input sits behind a unique_ptr, so its address stays put as the vector grows and
        // the reader built on it stays valid.
        m_Inputs.push_back(std::make_unique<support::CInput>(Text));
        return m_Inputs.back()->MakeReader(false).release();
    }
    static std::string SwitchesOf(char const* pName)
    {
        // The result is dereferenced without a check; an unknown name yields the null type, which
        // is not null.
        return Switches(*Handler().GetMessageType(CString(pName)));
    }

    std::vector<std::unique_ptr<support::CInput>> m_Inputs;
};
} // namespace

TEST_F(message_types, TheCustomFileWinsOverTheShippedOne)
{
    // The first InitTypes call stands for the custom file, whose block wins: "101000" is its popup
    // with log left at its default, and the second file's onmap is ignored.
    Handler().InitTypes(TypesReader("PEACEACCEPT = { popup = yes }\n"));
    Handler().InitTypes(TypesReader("PEACEACCEPT = { popup = no onmap = yes }\n"));
    EXPECT_EQ(SwitchesOf("PEACEACCEPT"), "101000");
}

TEST_F(message_types, NamesOnlyTheShippedFileDefinesFollowInItsOrder)
{
    // A keeps the custom file's log = no and so reads as 000000; B, found only in the second file,
    // is added after it.
    Handler().InitTypes(TypesReader("A = { log = no }\n"));
    Handler().InitTypes(TypesReader("A = { popup = yes }\nB = { option = yes }\n"));
    EXPECT_EQ(NamesOf(Handler()), (std::vector<std::string>{ "A", "B" }));
    EXPECT_EQ(SwitchesOf("A"), "000000");
    EXPECT_EQ(SwitchesOf("B"), "100010");
}

TEST_F(message_types, SwitchesTakeTheirDefaultsAndTheLastOfARepeatedKey)
{
    Handler().InitTypes(TypesReader("EMPTY = { }\n"
                                    "ALL = { log = no onmap = yes popup = yes idle = yes option = yes pausepopup = yes }\n"
                                    "TWICE = { popup = yes popup = no log = no log = yes }\n"
                                    "# a comment between types\n"
                                    "MixedCase = { pausepopup = yes } # and after one\n"));
    // Defaults are log on and everything else off; in TWICE the last popup (no) and the last log
    // (yes) count, and MixedCase keeps its case as a name.
    EXPECT_EQ(SwitchesOf("EMPTY"), "100000");
    EXPECT_EQ(SwitchesOf("ALL"), "011111");
    EXPECT_EQ(SwitchesOf("TWICE"), "100000");
    EXPECT_EQ(SwitchesOf("MixedCase"), "100001");
}

TEST_F(message_types, TheFirstBlockOfANameCountsAndTheSecondMustStillBeWellFormed)
{
    // Only the first A's popup = yes counts; the second A is still read through, so B is reached.
    Handler().InitTypes(TypesReader("A = { popup = yes }\nA = { popup = no }\nB = { }\n"));
    EXPECT_EQ(NamesOf(Handler()), (std::vector<std::string>{ "A", "B" }));
    EXPECT_EQ(SwitchesOf("A"), "101000");

    CMessageHandler::UninitialiseInstance();
    CLogRecorder Log;
    // Here the second A holds an unknown key: reading stops there, B is never reached, and one
    // error is logged.
    Handler().InitTypes(TypesReader("A = { popup = yes }\nA = { colour = red }\nB = { }\n"));
    EXPECT_EQ(NamesOf(Handler()), (std::vector<std::string>{ "A" }));
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to read message types"), 1);
}

TEST_F(message_types, AnUnknownKeyThirdInTheCustomFileStopsItAndTheShippedFileFillsIn)
{
    CLogRecorder Log;
    Handler().InitTypes(TypesReader("A = { popup = yes }\n"
                                    "B = { popup = yes }\n"
                                    "C = { popup = yes sound = bell }\n"
                                    "D = { popup = yes }\n"));
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to read message types"), 1);
    // A and B keep the custom popup; C and D were never kept from the custom file, so they take
    // the shipped defaults, and E is added from the shipped file.
    Handler().InitTypes(TypesReader("A = { }\nB = { }\nC = { }\nD = { }\nE = { }\n"));
    EXPECT_EQ(NamesOf(Handler()), (std::vector<std::string>{ "A", "B", "C", "D", "E" }));
    EXPECT_EQ(SwitchesOf("A"), "101000");
    EXPECT_EQ(SwitchesOf("B"), "101000");
    EXPECT_EQ(SwitchesOf("C"), "100000");
    EXPECT_EQ(SwitchesOf("D"), "100000");
    // One fault, one line: the shipped file read without any.
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to read message types"), 1);
}

// Hostile files: every fault stops its own file only, keeps what came before, and never crashes.
TEST_F(message_types, DamagedFilesStopAtTheirFaultAndKeepWhatCameBefore)
{
    struct SCase
    {
        char const* m_pText;
        std::vector<std::string> m_Kept;
    };
    // Each case pairs damaged text with the names expected to be defined before its fault.
    SCase const Cases[] = {
        { "A = { }\nB = { log = perhaps }\nC = { }\n", { "A" } },
        { "A = { }\nB = yes\nC = { }\n", { "A" } },
        { "A = { }\nB = { log = { yes } }\nC = { }\n", { "A" } },
        { "A = { }\nB = { log = ", { "A" } },
        { "A = { }\nB = { log = yes", { "A" } },
        { "A = { }\nB", { "A" } },
        { "A = { }\n} }\nC = { }\n", { "A" } },
        { "A = { }\nB = { 5 }\n", { "A" } },
        { "", {} },
        { "\n# nothing but a comment\n", {} },
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.m_pText);
        CMessageHandler::UninitialiseInstance();
        CLogRecorder Log;
        Handler().InitTypes(TypesReader(Case.m_pText));
        std::vector<std::string> Kept = NamesOf(Handler());
        // A cut block may still complete its type at the end of the input: only what came before counts.
        EXPECT_GE(Kept.size(), Case.m_Kept.size());
        // Only the leading names are compared, since extra types after them are allowed.
        Kept.resize(Case.m_Kept.size());
        EXPECT_EQ(Kept, Case.m_Kept);
        // The next file is read as usual.
        Handler().InitTypes(TypesReader("Z = { popup = yes }\n"));
        EXPECT_EQ(SwitchesOf("Z"), "101000");
    }
    // No reader: nothing.
    Handler().InitTypes(nullptr);
}

TEST_F(message_types, AnUndefinedNameGivesTheNullTypeAndOneLogLineEachTime)
{
    CLogRecorder Log;
    Handler().InitTypes(TypesReader("PROVINCELOST = { popup = yes }\n"));
    CMessageType* const pFirst = Handler().GetMessageType(CString("UNITARRIVED"));
    // Lookup is case-sensitive: the lowercase name is unknown even though PROVINCELOST is defined.
    CMessageType* const pSecond = Handler().GetMessageType(CString("provincelost"));
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst, CNullMessageType::GetType());
    EXPECT_EQ(TextOf(pFirst->GetName()), "NULL_MESSAGE");
    EXPECT_EQ(Switches(*pFirst), "100000");
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to find message type: UNITARRIVED"), 1);
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to find message type: provincelost"), 1);
    Handler().GetMessageType(CString("UNITARRIVED"));
    // The log is written on every failed lookup, not just the first for a name.
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to find message type: UNITARRIVED"), 2);
    // A known name logs nothing.
    EXPECT_EQ(TextOf(Handler().GetMessageType(CString("PROVINCELOST"))->GetName()), "PROVINCELOST");
    EXPECT_EQ(Log.Count(GameError.GetKey(), "PROVINCELOST"), 0);
}

TEST_F(message_types, NudgesRunOneToTenThenZero)
{
    std::vector<int32_t> Nudges;
    // Twelve calls show the whole cycle of eleven values and the return to 1 after 0.
    for (int i = 0; i < 12; ++i)
    {
        Nudges.push_back(Handler().GetNextNudge());
    }
    EXPECT_EQ(Nudges, (std::vector<int32_t>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1 }));
}

TEST_F(message_types, TheHandlerStartsEnabledAndSwitches)
{
    EXPECT_TRUE(Handler().IsEnabled());
    Handler().Disable();
    EXPECT_FALSE(Handler().IsEnabled());
    Handler().Enable();
    EXPECT_TRUE(Handler().IsEnabled());
}

TEST_F(message_types, SharedTypesChangeForEveryHolder)
{
    Handler().InitTypes(TypesReader("A = { }\n"));
    CMessageType* const pType = Handler().GetMessageType(CString("A"));
    // GetTypes hands out the same objects that GetMessageType returns, so a change made through
    // the list shows through every other pointer to them.
    for (CMessageType* pListed : Handler().GetTypes())
    {
        pListed->SetPopup(true);
    }
    EXPECT_TRUE(pType->GetPopup());
}

namespace
{
// The custom file written in a scratch data folder.
class message_types_file : public message_types
{
protected:
    void SetUp() override
    {
        message_types::SetUp();
        // SaveTypes writes into the interface folder of the data folder, which must exist before
        // the save.
        m_Folder = support::MakeScratchDataFolder();
        std::filesystem::create_directories(m_Folder / "interface");
    }

    std::string CustomFile() const { return support::ReadWholeFile(m_Folder / "interface" / "messagetypes_custom.txt"); }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(message_types_file, SaveTypesWritesEightLinesATypeInListOrder)
{
    // B comes from the custom file and A only from the shipped one, so the list, and with it the
    // saved file, runs B then A.
    Handler().InitTypes(TypesReader("B = { popup = yes option = yes }\n"));
    Handler().InitTypes(TypesReader("A = { log = no idle = yes pausepopup = yes onmap = yes }\nB = { }\n"));
    EXPECT_TRUE(Handler().SaveTypes());
    // Each type takes eight lines: its name and an opening brace, the six switches in a fixed
    // order, then a closing brace.
    EXPECT_EQ(CustomFile(), "B={\n"
                            "log=yes\n"
                            "onmap=no\n"
                            "popup=yes\n"
                            "idle=no\n"
                            "option=yes\n"
                            "pausepopup=no\n"
                            "}\n"
                            "A={\n"
                            "log=no\n"
                            "onmap=yes\n"
                            "popup=no\n"
                            "idle=yes\n"
                            "option=no\n"
                            "pausepopup=yes\n"
                            "}\n");
    // The save goes through a temporary file that must be gone once the save succeeds.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "interface" / "messagetypes_custom.txt.tmp"));
}

TEST_F(message_types_file, TheSavedFileReadsBackToTheSameTypesAndBytes)
{
    Handler().InitTypes(TypesReader("PEACEACCEPT = { popup = yes pausepopup = yes }\n"
                                    "UNITARRIVED = { log = no onmap = yes }\n"
                                    "TECH = { option = yes idle = yes }\n"));
    ASSERT_TRUE(Handler().SaveTypes());
    std::string const Saved = CustomFile();
    std::vector<std::string> Before;
    for (CMessageType const* pType : Handler().GetTypes())
    {
        Before.push_back(TextOf(pType->GetName()) + ":" + Switches(*pType));
    }
    CMessageHandler::UninitialiseInstance();
    // The saved file is read back from disk as the only input, so whatever it holds must rebuild
    // the same types in the same order.
    Handler().InitTypes(new CReader(new CTextLexer(CString(CMessageHandler::CUSTOM_TYPES_FILE)), CString("X")));
    std::vector<std::string> After;
    for (CMessageType const* pType : Handler().GetTypes())
    {
        After.push_back(TextOf(pType->GetName()) + ":" + Switches(*pType));
    }
    EXPECT_EQ(After, Before);
    // Saving again must give the same bytes, so nothing is lost or reordered in the round trip.
    ASSERT_TRUE(Handler().SaveTypes());
    EXPECT_EQ(CustomFile(), Saved);
}

TEST_F(message_types_file, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    CLogRecorder Log;
    Handler().InitTypes(TypesReader("A = { }\n"));
    // An old custom file is put in place first, so the test can check that a failed save leaves it
    // untouched.
    support::WriteWholeFile(m_Folder / "interface" / "messagetypes_custom.txt", "OLD = { }\n");
    // The temporary file's place is taken by a folder: it cannot be opened for writing.
    std::filesystem::create_directories(m_Folder / "interface" / "messagetypes_custom.txt.tmp");
    // The save fails before the real file is touched: the old text stays, and one error is logged.
    EXPECT_FALSE(Handler().SaveTypes());
    EXPECT_EQ(CustomFile(), "OLD = { }\n");
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to save message types"), 1);
    // Written, but its place is a folder that holds a file: the temporary file cannot take it, and goes.
    support::WriteWholeFile(m_Folder / "interface" / "taken" / "keep.txt", "keep");
    // The target name is a folder that holds a file, so the temporary file cannot replace it; the
    // save is reported as failed and the temporary file is removed.
    EXPECT_FALSE(Handler().SaveTypes(CString("interface\\taken")));
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Failed to save message types"), 2);
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "interface" / "taken.tmp"));
    // The folder's own contents must survive the failed replacement.
    EXPECT_EQ(support::ReadWholeFile(m_Folder / "interface" / "taken" / "keep.txt"), "keep");
}
