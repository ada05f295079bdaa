// Logging: streams, line format, the file, filter and debug-output loggers and the standard log files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/memoryfile.h"
#include "engine/data/blob.h"
#include "engine/system/log.h"
#include "port/platform/debugoutput.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
    using support::BytesOf;
    using support::CLineKeeper;
    using support::MakeScratchDataFolder;
    using support::ReadWholeFile;
    using support::SLoggedLine;
    using support::TextOf;

    // Collects each text handed to the debug-output sink, one entry per call, so tests can compare
    // the exact strings, line ends included; SetUp empties it before every test.
    std::vector<std::string> s_DebugOutput;

    // Copies the text into a std::string, so the record does not depend on how long the caller's
    // buffer lives.
    void CaptureDebugOutput(char const* pText)
    {
        s_DebugOutput.push_back(pText);
    }

    // Every test leaves logging as it found it: no singleton, no default, no routes.
    class logging : public ::testing::Test
    {
    protected:
        // Each test starts with an empty capture and the debug output redirected into it, so
        // loggers that write to the debug output can be checked string by string.
        void SetUp() override
        {
            s_DebugOutput.clear();
            SetDebugOutputSink(&CaptureDebugOutput);
        }
        // The order matters: the standard logs close first, the routes are dropped through a
        // throwaway filter logger, the class-level default goes next, and the sink is removed
        // last, after every logger that could write to it is gone.
        void TearDown() override
        {
            CStandardLogs::Close();
            CLogger::SetInstance(new CFilterLogger()); // its destruction drops the routes
            // Dropping the singleton destroys the filter logger installed just above; from then on
            // AccessInstance hands out a null logger.
            CLogger::SetInstance(nullptr);
            // SetDefault is called on the class, not on the instance, so the default has to be
            // cleared separately from the singleton.
            CFilterLogger::SetDefault(nullptr);
            SetDebugOutputSink(nullptr);
        }
    };
}

// A CLogStream gathers everything streamed into it and passes the whole text to the logger only
// when it is destroyed; std::endl adds a '\n' to that text.
TEST_F(logging, AStreamHandsItsWholeTextToItsLoggerWhenItEnds)
{
    std::vector<SLoggedLine> Lines;
    CLogger::SetInstance(new CLineKeeper(&Lines));
    CString Name("name");
    char Buffer[] = "buffer";
    {
        // File and line pass through unchanged here; only FormatLogLine cuts the path.
        CLogStream Stream = Log("dir\\a.cpp", 17, KernelRelease.GetKey());
        Stream << "count " << 42 << ' ' << Name << " " << CString("c") << " " << Buffer << 1.5 << std::endl;
        EXPECT_TRUE(Lines.empty());
    }
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].m_nCategory, 3);
    EXPECT_EQ(Lines[0].m_File, "dir\\a.cpp");
    EXPECT_EQ(Lines[0].m_nLine, 17);
    // Mixed operands render into one text: 42 and 1.5 as numbers, the CStrings and the char array
    // as their characters.
    EXPECT_EQ(Lines[0].m_Text, "count 42 name c buffer1.5\n");

    // A temporary stream that receives nothing still emits one empty line when it dies at the end
    // of the statement.
    Log("b.cpp", 1, 5);
    // All the << on one temporary make one line, because the stream ends only at the semicolon.
    Log("c.cpp", 2, 5) << "one statement" << ", one line";
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines[1].m_Text, "");
    EXPECT_EQ(Lines[2].m_Text, "one statement, one line");
}

// Lines are emitted at destruction, so nested streams come out inner first: Second ends at the
// inner brace, before First.
TEST_F(logging, TwoLiveStreamsEmitInTheOrderTheyEnd)
{
    std::vector<SLoggedLine> Lines;
    CLogger::SetInstance(new CLineKeeper(&Lines));
    {
        CLogStream First = Log("a.cpp", 1, 0);
        First << "first";
        {
            CLogStream Second = Log("a.cpp", 2, 0);
            Second << "second";
        }
    }
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[0].m_Text, "second");
    EXPECT_EQ(Lines[1].m_Text, "first");
}

// With no logger installed, AccessInstance makes a CNullLogger and keeps returning that same
// object; a line logged meanwhile simply vanishes.
TEST_F(logging, WithoutALoggerLinesGoToANullLoggerThatStays)
{
    CLogger::SetInstance(nullptr);
    Log("a.cpp", 1, 3) << "lost" << std::endl;
    CLogger* const pNull = CLogger::AccessInstance();
    EXPECT_NE(dynamic_cast<CNullLogger*>(pNull), nullptr);
    EXPECT_EQ(CLogger::AccessInstance(), pNull);
}

// FormatLogLine writes the category name, then '[', the file, ':', the line number and ']: ', then
// the text unchanged. The file is cut after its last backslash only, so 'dir\sub\file.cpp' becomes
// 'file.cpp' and 'a\b/c.cpp' becomes 'b/c.cpp', while a forward-slash path stays whole. An
// unregistered key such as 99 prints as 'UNKNOWN CATEGORY: 99  ', with two spaces before the
// bracket.
TEST_F(logging, LinesNameTheCategoryTheCutFileAndTheLine)
{
    struct
    {
        int m_nCategory;
        char const* m_pFile;
        int m_nLine;
        char const* m_pText;
        char const* m_pLine;
    } const Cases[] = {
        { 3, "main.cpp", 164, "CPU speed\n", "Kernel Release[main.cpp:164]: CPU speed\n" },
        { 3, "dir\\sub\\file.cpp", 9, "x", "Kernel Release[file.cpp:9]: x" },
        { 3, "dir/sub/file.cpp", 9, "x", "Kernel Release[dir/sub/file.cpp:9]: x" },
        { 4096, "a\\b/c.cpp", 1, "", "Korvenhald Error[b/c.cpp:1]: " },
        { 259, "s.cpp", 2, "t", "System Fine[s.cpp:2]: t" },
        { 513, "text\\i18n.cpp", 4, "x\n", "Internationalization Test[i18n.cpp:4]: x\n" },
        { 99, "a.cpp", 7, "x", "UNKNOWN CATEGORY: 99  [a.cpp:7]: x" },
    };
    for (auto const& Case : Cases)
    {
        EXPECT_EQ(TextOf(FormatLogLine(Case.m_nCategory, Case.m_pFile, Case.m_nLine, Case.m_pText)), Case.m_pLine);
    }
}

// FindCategory looks a category up by its integer key; every key in the table must be registered
// and must carry exactly the name shown.
TEST_F(logging, TheEngineCategoriesAreRegisteredUnderTheirKeys)
{
    struct
    {
        int m_nKey;
        char const* m_pName;
    } const Cases[] = {
        { 0, "Kernel Debug" },       { 1, "Kernel Coarse" },     { 2, "Kernel Fine" },
        { 3, "Kernel Release" },     { 4, "Metaserver" },        { 5, "Random" },
        { 257, "System Debug" },     { 258, "System Coarse" },   { 259, "System Fine" },
        { 260, "Clock Debug" },      { 261, "Clock Coarse" },    { 262, "Clock Fine" },
        { 263, "System Interface" }, { 513, "Internationalization Test" },
        { 769, "Messaging debug" },  { 770, "Application debug" },   { 4096, "Korvenhald Error" },
    };
    for (auto const& Case : Cases)
    {
        CLogCategory const* pCategory = CLogger::FindCategory(Case.m_nKey);
        ASSERT_NE(pCategory, nullptr) << Case.m_nKey;
        EXPECT_EQ(TextOf(pCategory->GetName()), Case.m_pName);
    }
    // The global objects are the registered ones.
    EXPECT_EQ(CLogger::FindCategory(513), &InternationalizationTest);
    EXPECT_EQ(CLogger::FindCategory(263), &SystemInterface);
}

// CDebugWindowLogger formats like FormatLogLine and adds a '\n' to every entry, unknown categories
// included. It also passes CALL_STACK texts through, which the file logger does not.
TEST_F(logging, TheDebugOutputEndsEveryLine)
{
    CDebugWindowLogger Logger;
    Logger.Log(3, "a.cpp", 7, "x");
    Logger.Log(99, "a.cpp", 7, "x");
    Logger.Log(3, "a.cpp", 8, "CALL_STACK");
    std::vector<std::string> const Expected = {
        "Kernel Release[a.cpp:7]: x\n",
        "UNKNOWN CATEGORY: 99  [a.cpp:7]: x\n",
        "Kernel Release[a.cpp:8]: CALL_STACK\n",
    };
    EXPECT_EQ(s_DebugOutput, Expected);
}

// CFileLogger writes each entry when Log is called. A text equal to "CALL_STACK" is skipped, but
// "CALL_STACK\n" is written, so the match is on the whole text. A text without a final '\n' gets
// one; a text that has one is written as given, so "two\n\n" keeps its blank line.
TEST_F(logging, AFileLoggerWritesLinesAsTheyComeAndLeavesOutCallStacks)
{
    CBlob Written;
    CFileLogger Logger(new CMemoryFile(&Written, true, FILETYPE_TEXT));
    Logger.Log(3, "a.cpp", 1, "one\n");
    Logger.Log(3, "a.cpp", 2, "CALL_STACK");
    Logger.Log(3, "a.cpp", 3, "CALL_STACK\n");
    // An entry without its line end still ends its line: the next one starts a line of its own.
    Logger.Log(3, "a.cpp", 4, "");
    Logger.Log(3, "a.cpp", 5, "no line end");
    Logger.Log(3, "a.cpp", 6, "two\n\n");
    Logger.Log(3, "a.cpp", 7, "last\n");
    EXPECT_EQ(BytesOf(Written), "Kernel Release[a.cpp:1]: one\n"
                                "Kernel Release[a.cpp:3]: CALL_STACK\n"
                                "Kernel Release[a.cpp:4]: \n"
                                "Kernel Release[a.cpp:5]: no line end\n"
                                "Kernel Release[a.cpp:6]: two\n\n"
                                "Kernel Release[a.cpp:7]: last\n");
}

// SetLogger routes a key to a logger, and SetDefault takes every key without a route. A route does
// not need a registered category, as 65538 shows. Replacing the default affects only unrouted
// lines, and a second SetLogger on a key replaces its route.
TEST_F(logging, AFilterLoggerRoutesByCategoryAndSendsTheRestToTheDefault)
{
    std::vector<SLoggedLine> Routed;
    std::vector<SLoggedLine> Rerouted;
    std::vector<SLoggedLine> FirstDefault;
    std::vector<SLoggedLine> SecondDefault;
    // These loggers live on the stack, so the singleton that routes to them must be removed before
    // they go out of scope, as the end of the test does.
    CLineKeeper RoutedLogger(&Routed);
    CLineKeeper ReroutedLogger(&Rerouted);

    CLogger::SetInstance(new CFilterLogger());
    CFilterLogger::SetDefault(new CLineKeeper(&FirstDefault));
    CFilterLogger::SetLogger(3, &RoutedLogger);
    CFilterLogger::SetLogger(65538, &RoutedLogger);
    Log("a.cpp", 1, 3) << "routed";
    Log("a.cpp", 2, 7) << "unrouted";
    // From here on, unrouted lines reach only the second default; "still routed" is unaffected.
    CFilterLogger::SetDefault(new CLineKeeper(&SecondDefault));
    Log("a.cpp", 3, 65538) << "still routed";
    Log("a.cpp", 4, 7) << "new default";
    // The route for key 3 is replaced, not added to: Routed keeps its two lines and the new line
    // goes to Rerouted alone.
    CFilterLogger::SetLogger(3, &ReroutedLogger);
    Log("a.cpp", 5, 3) << "taken over";

    ASSERT_EQ(Routed.size(), 2u);
    EXPECT_EQ(Routed[0].m_Text, "routed");
    EXPECT_EQ(Routed[1].m_Text, "still routed");
    ASSERT_EQ(FirstDefault.size(), 1u);
    EXPECT_EQ(FirstDefault[0].m_Text, "unrouted");
    ASSERT_EQ(SecondDefault.size(), 1u);
    EXPECT_EQ(SecondDefault[0].m_Text, "new default");
    ASSERT_EQ(Rerouted.size(), 1u);
    EXPECT_EQ(Rerouted[0].m_nLine, 5);

    // The singleton goes before the loggers it routes to.
    CLogger::SetInstance(nullptr);
}

// With no default and no route, the line goes nowhere, not even to the debug output.
TEST_F(logging, AFilterLoggerWithoutDefaultDropsUnroutedLines)
{
    CLogger::SetInstance(new CFilterLogger());
    Log("a.cpp", 1, 7) << "nowhere";
    EXPECT_TRUE(s_DebugOutput.empty());
}

// Open makes the logs folder under the data folder and routes keys 3, 65538, 4096 and 65536 to
// system.log, game.log, system_error.log and setup.log. It drops LOG_KEY_AI lines, lets other keys
// reach the debug output, and creates the other files empty.
TEST_F(logging, TheStandardLogsRouteFourCategoriesToTheirFilesSilenceTheOpponentsAndCreateTheEmptyOnes)
{
    std::filesystem::path const Folder = MakeScratchDataFolder();
    ASSERT_TRUE(CStandardLogs::Open());

    Log("src\\main.cpp", 164, 3) << "CPU speed" << std::endl;
    Log("game.cpp", 2, 65538) << "game line" << std::endl;
    Log("err.cpp", 3, 4096) << "error line" << std::endl;
    Log("setup.cpp", 4, 65536) << "setup line" << std::endl;
    // Key 259 has no route, so it reaches the debug output; std::endl's '\n' plus the one the
    // debug logger adds give the doubled line end expected below.
    Log("other.cpp", 5, 259) << "debug line" << std::endl;
    // Neither ai.log nor the debug output receives this line.
    Log("ai.cpp", 6, LOG_KEY_AI) << "opponent's evaluation" << std::endl;

    std::filesystem::path const Logs = Folder / "logs";
    // Each line is on disc before the logs are closed.
    EXPECT_EQ(ReadWholeFile(Logs / "system.log"), "Kernel Release[main.cpp:164]: CPU speed\n");
    EXPECT_EQ(ReadWholeFile(Logs / "game.log"), "UNKNOWN CATEGORY: 65538  [game.cpp:2]: game line\n");
    EXPECT_EQ(ReadWholeFile(Logs / "system_error.log"), "Korvenhald Error[err.cpp:3]: error line\n");
    EXPECT_EQ(ReadWholeFile(Logs / "setup.log"), "UNKNOWN CATEGORY: 65536  [setup.cpp:4]: setup line\n");
    EXPECT_EQ(s_DebugOutput, std::vector<std::string>{ "System Fine[other.cpp:5]: debug line\n\n" });
    for (char const* pEmpty : { "ai.log", "error.log", "memory.log", "time.log", "message.log", "text.log",
                                "random.log" })
    {
        ASSERT_TRUE(std::filesystem::exists(Logs / pEmpty)) << pEmpty;
        EXPECT_EQ(std::filesystem::file_size(Logs / pEmpty), 0u) << pEmpty;
    }

    // After Close the route to system.log is gone, so a later key-3 line leaves the file as it
    // was.
    CStandardLogs::Close();
    Log("src\\main.cpp", 165, 3) << "after closing" << std::endl;
    EXPECT_EQ(ReadWholeFile(Logs / "system.log"), "Kernel Release[main.cpp:164]: CPU speed\n");
}

// Open also takes a folder prefix, passed here with its trailing separator. A file left from an
// earlier run is emptied rather than appended to, so only "new run" remains.
TEST_F(logging, TheStandardLogsStartEmptyInAFolderOfTheCallersChoice)
{
    std::filesystem::path const Folder = MakeScratchDataFolder() / "elsewhere";
    std::filesystem::create_directories(Folder);
    std::ofstream(Folder / "system.log") << "old run\n";
    ASSERT_TRUE(CStandardLogs::Open(CString((Folder.string() + "/").c_str())));
    Log("a.cpp", 1, 3) << "new run" << std::endl;
    EXPECT_EQ(ReadWholeFile(Folder / "system.log"), "Kernel Release[a.cpp:1]: new run\n");
}

// A plain file named blocked sits where Open needs a folder.
TEST_F(logging, StandardLogsThatCannotBeOpenedLeaveLoggingAsItWas)
{
    std::filesystem::path const Folder = MakeScratchDataFolder();
    std::ofstream(Folder / "blocked") << "a file where a folder should be";
    std::vector<SLoggedLine> Lines;
    CLogger::SetInstance(new CLineKeeper(&Lines));
    // Open reports the failure with false and leaves the installed logger in place, so "kept"
    // still reaches Lines.
    EXPECT_FALSE(CStandardLogs::Open("blocked\\"));
    Log("a.cpp", 1, 3) << "kept";
    ASSERT_EQ(Lines.size(), 1u);
}
