// Preferences (user, defaults, caller's default), their text form with hostile input, and the kit's loggers.
#include "shell/desktop/preferences.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/desktop/kitlog.h"
#include "shell/desktop/paths.h"
#include "shell/desktop/prefsfile.h"
#include "shellsupport.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;
using shelltest::CKitLogCapture;

// Fixture giving each test an empty folder and a reset Prefs singleton, so values loaded by one
// test never reach the next.
class Preferences : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = support::FreshTestFolder();
        Mvask::Prefs::Reset();
    }
    void TearDown() override { Mvask::Prefs::Reset(); }

    // A reader over the two files with the given texts (null: no file).
    Mvask::Prefs& Load(char const* pUser, char const* pDefaults)
    {
        if (pUser != nullptr)
        {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the reader is pointed at it; a null text leaves any file an earlier call
            // wrote, which the save test relies on.
            std::ofstream(m_Folder / "preferences.txt") << pUser;
        }
        if (pDefaults != nullptr)
        {
            std::ofstream(m_Folder / "defaults.txt") << pDefaults;
        }
        // Resetting before me() drops what the shared reader held, so the returned object sees
        // only the two files named next.
        Mvask::Prefs::Reset();
        Mvask::Prefs& Prefs = Mvask::Prefs::me();
        Prefs.setUserFilename((m_Folder / "preferences.txt").string());
        Prefs.setDefaultsFilename((m_Folder / "defaults.txt").string());
        return Prefs;
    }

    fs::path m_Folder;
};

TEST_F(Preferences, LookupsGoUserThenDefaultsThenTheCallersDefault)
{
    Mvask::Prefs& Prefs = Load("debug = {\n  ExtraRenderStuff = \"0\"\n  Other = 7\n}\n",
                               "debug = { ExtraRenderStuff = 1 CubeMapTextures = \"12abc\" Empty = x1 }\n");
    struct SCase
    {
        char const* m_pKey;
        int32_t m_nDefault;
        int32_t m_nValue;
        bool m_bFromDefaults;
    };
    // The last field is get's return: false when the user's file supplied the value, true when it
    // came from the defaults or the caller; "12abc" reads as 12 and "x1" as 0, not as the caller's
    // 9.
    SCase const Cases[] = {
        {"ExtraRenderStuff", 5, 0, false},
        {"Other", 5, 7, false},
        // A section of the user's without the key still falls back to the defaults.
        {"CubeMapTextures", -1, 12, true},
        {"Empty", 9, 0, true},
        {"Missing", -3, -3, true},
    };
    for (SCase const& Case : Cases)
    {
        // Preset to a value no case expects, so each case proves that get wrote nValue.
        int32_t nValue = 1234;
        EXPECT_EQ(Prefs.get("debug", Case.m_pKey, nValue, Case.m_nDefault, true), Case.m_bFromDefaults)
            << Case.m_pKey;
        EXPECT_EQ(nValue, Case.m_nValue) << Case.m_pKey;
    }
    // Without the defaults only the user's preferences and the caller's default count.
    int32_t nValue = 0;
    // The last argument false skips the defaults file, so CubeMapTextures, absent from the user's
    // file, gets the caller's 42.
    EXPECT_TRUE(Prefs.get("debug", "CubeMapTextures", nValue, 42, false));
    EXPECT_EQ(nValue, 42);

    char Buffer[4] = "zzz";
    // nLength goes in as the buffer's size and comes back as the whole text's length without its
    // terminator: "12abc" copies only "12a" into 4 bytes yet reports 5.
    int32_t nLength = sizeof(Buffer);
    EXPECT_TRUE(Prefs.get("debug", "CubeMapTextures", Buffer, nLength, "dflt", true));
    EXPECT_STREQ(Buffer, "12a");
    EXPECT_EQ(nLength, 5);
    nLength = sizeof(Buffer);
    // Found nowhere, the caller's "dflt" is copied the same way: "dfl" fits, and the length is 4.
    EXPECT_TRUE(Prefs.get("nowhere", "nothing", Buffer, nLength, "dflt", true));
    EXPECT_STREQ(Buffer, "dfl");
    EXPECT_EQ(nLength, 4);
    nLength = 0;
    // A null buffer only asks for the length: Other is "7", so 1, and false because the user's
    // file has it.
    EXPECT_FALSE(Prefs.get("debug", "Other", nullptr, nLength, nullptr, true));
    EXPECT_EQ(nLength, 1);
}

TEST_F(Preferences, UserValuesAreStoredAndReadBack)
{
    Mvask::Prefs& Prefs = Load(nullptr, nullptr);
    EXPECT_FALSE(Prefs.hasUserValue("user_defaults", "QORNGameModUsed"));
    // Each quote and the newline come back as a space: "Big", a space and a quote give two spaces,
    // a quote and the newline two more.
    Prefs.setUserValue("user_defaults", "QORNGameModUsed", "Big \"quoted\"\nmod");
    Prefs.setUserValue("logging", "gamewindow.cpp", "2");
    EXPECT_TRUE(Prefs.save());
    // Reloading with null texts keeps the file save wrote, so these reads come from disk.
    Mvask::Prefs& Again = Load(nullptr, nullptr);
    EXPECT_EQ(Again.getUserValue("user_defaults", "QORNGameModUsed", "none"), "Big  quoted  mod");
    EXPECT_EQ(Again.getUserValue("user_defaults", "Missing", "none"), "none");
    int32_t nLevel = 0;
    // False because the saved value is the user's; 2 comes from the file, not the caller's 4.
    EXPECT_FALSE(Again.get("logging", "gamewindow.cpp", nLevel, 4, true));
    EXPECT_EQ(nLevel, 2);

    // A folder that cannot be written to is reported, not ignored.
    CKitLogCapture const Capture;
    Again.setUserFilename((m_Folder / "no such folder" / "preferences.txt").string());
    EXPECT_FALSE(Again.save());
    EXPECT_TRUE(CKitLogCapture::Contains("could not be written"));
}

TEST_F(Preferences, HostileFilesKeepWhatCanBeReadAndNeverCrash)
{
    struct SCase
    {
        char const* m_pName;
        std::string m_Text;
        char const* m_pKey;
        char const* m_pExpected;
    };
    // The embedded zero byte would end the text for C string functions, so the length-bounded
    // string constructor below keeps every byte after it.
    static char const GARBAGE[] = "s = { a = \x01\xff\xfe } \x00\x01 = {";
    // A hundred thousand opening braces that never close, between a = 1 and a later section t.
    std::string const Deep = "s = { a = 1 " + std::string(100000, '{') + " b = 2 }\nt = { c = 3 }";
    std::vector<SCase> const Cases = {
        {"empty", "", "a", nullptr},
        {"truncated block", "s = { a = 1 b = ", "a", "1"},
        {"truncated quote", "s = { a = \"unending", "a", "unending"},
        {"missing brace", "s = { a = 1\n", "a", "1"},
        {"stray close", "} s = { a = 1 }", "a", "1"},
        {"lone value", "x = 5 s = { a = 1 }", "a", "1"},
        {"nested block skipped", "s = { n = { deep = 1 } a = 2 }", "a", "2"},
        {"deep nesting", Deep, "a", "1"},
        {"garbage bytes", std::string(GARBAGE, sizeof(GARBAGE) - 1), "a", "\x01\xff\xfe"},
        {"huge number", "s = { a = 99999999999999999999999 }", "a", "99999999999999999999999"},
        {"long text", "s = { a = " + std::string(10000, 'x') + " }", "a", nullptr},
    };
    for (SCase const& Case : Cases)
    {
        CPrefsFile File;
        File.Parse(Case.m_Text);
        std::string const* const pValue = File.FindValue("s", Case.m_pKey);
        // A null expectation accepts either no value or one held within MAX_TEXT_LENGTH, as for
        // the empty text and the 10000-character value.
        if (Case.m_pExpected == nullptr)
        {
            if (pValue != nullptr)
            {
                EXPECT_LE(pValue->size(), CPrefsFile::MAX_TEXT_LENGTH) << Case.m_pName;
            }
            continue;
        }
        ASSERT_NE(pValue, nullptr) << Case.m_pName;
        EXPECT_EQ(*pValue, Case.m_pExpected) << Case.m_pName;
    }
    CPrefsFile File;
    // The unclosed nesting makes Parse report failure, although the cases above show that a = 1
    // before it is still found.
    EXPECT_FALSE(File.Parse(Deep));
    // What follows a block that never closes belongs to it.
    EXPECT_EQ(File.FindValue("t", "c"), nullptr);

    // Numbers beyond 32 bits are held at the ends, not wrapped.
    Mvask::Prefs& Prefs = Load("s = { big = 99999999999999999999 small = -99999999999999999999 }", nullptr);
    int32_t nValue = 0;
    Prefs.get("s", "big", nValue, 0, true);
    EXPECT_EQ(nValue, INT32_MAX);
    Prefs.get("s", "small", nValue, 0, true);
    EXPECT_EQ(nValue, INT32_MIN);

    // Files too large are not read at all.
    std::ofstream(m_Folder / "huge.txt") << "s = { a = 1 }" << std::string(CPrefsFile::MAX_FILE_SIZE, ' ');
    // The text plus MAX_FILE_SIZE spaces exceeds the limit; File still held s.a = 1 from parsing
    // Deep, so the null lookup shows a failed Load keeps none of the earlier contents.
    EXPECT_FALSE(File.Load((m_Folder / "huge.txt").string()));
    EXPECT_EQ(File.FindValue("s", "a"), nullptr);
    EXPECT_FALSE(File.Load((m_Folder / "missing.txt").string()));
    EXPECT_FALSE(File.Load(m_Folder.string()));
}

TEST_F(Preferences, WhatIsWrittenReadsBackAsItself)
{
    CPrefsFile File;
    // Section and key names carrying '#', '=' and braces must come back unchanged through Format
    // and Parse.
    File.SetValue("CardSettings#Mesa", "GL_ARB_vertex_buffer_object", "1");
    File.SetValue("logging", "default", "4");
    File.SetValue("odd # section", "key = with { braces }", "value } with # marks");
    CPrefsFile Read;
    EXPECT_TRUE(Read.Parse(File.Format()));
    // Formatting the parsed copy must give the same text, so Format is stable for equal contents.
    EXPECT_EQ(Read.Format(), File.Format());
    ASSERT_NE(Read.FindValue("odd # section", "key = with { braces }"), nullptr);
    EXPECT_EQ(*Read.FindValue("odd # section", "key = with { braces }"), "value } with # marks");
}

// The lines of one module: with every level on, the preferences unit also
// reports the module keys that are missing.
std::vector<std::string> LinesOf(std::string const& Module)
{
    std::vector<std::string> Lines;
    // Keeps the captured lines that contain the module's name in brackets, the tag each logger
    // line carries.
    for (std::string const& Line : CKitLogCapture::Lines())
    {
        if (Line.find("[" + Module + "]") != std::string::npos)
        {
            Lines.push_back(Line);
        }
    }
    return Lines;
}

// Reuses the Preferences fixture so each case can load its own logging section.
class KitLogging : public Preferences
{
};

TEST_F(KitLogging, LevelsComeFromTheDefaultThenTheModule)
{
    struct SCase
    {
        char const* m_pPreferences;
        int32_t m_nDefaultLevel;
        std::vector<std::string> m_Expected;
    };
    // Levels run from 1 debug to 4 error and a message shows at or above the level: the
    // constructor's level applies without preferences, logging.default overrides it, the module's
    // own key overrides that, and 0 or 17 silence the logger.
    std::vector<SCase> const Cases = {
        {"", 4, {"ERROR [unit.cpp] e 4"}},
        {"", 2, {"INFO [unit.cpp] i 2", "WARNING [unit.cpp] w 3", "ERROR [unit.cpp] e 4"}},
        {"logging = { default = 1 }",
         4,
         {"DEBUG [unit.cpp] d 1", "INFO [unit.cpp] i 2", "WARNING [unit.cpp] w 3", "ERROR [unit.cpp] e 4"}},
        {"logging = { default = 1 \"unit.cpp\" = 5 }", 4, {}},
        {"logging = { default = 5 \"unit.cpp\" = 3 }", 4, {"WARNING [unit.cpp] w 3", "ERROR [unit.cpp] e 4"}},
        {"logging = { default = 0 }", 4, {}},
        {"logging = { default = 17 }", 4, {}},
    };
    for (SCase const& Case : Cases)
    {
        // A fresh logger per case, since a logger reads its level once, as the end of this test
        // shows.
        Load(Case.m_pPreferences, nullptr);
        CKitLogCapture const Capture;
        Mvask::Logging Logger("code", "unit.cpp", Case.m_nDefaultLevel);
        Logger.debug("d %d", 1);
        Logger.info("i %d", 2);
        Logger.warn("w %d", 3);
        Logger.error("e %d", 4);
        EXPECT_EQ(LinesOf("unit.cpp"), Case.m_Expected) << Case.m_pPreferences;
    }

    // The level is read once: later preferences change nothing until reset.
    Load("logging = { default = 4 }", nullptr);
    CKitLogCapture const Capture;
    Mvask::Logging Logger("code", "late.cpp", 4);
    // Level 4 hides info; loading default 1 afterwards leaves the cached level alone until Reset
    // rereads it.
    Logger.info("before");
    Load("logging = { default = 1 }", nullptr);
    Logger.info("after");
    EXPECT_TRUE(LinesOf("late.cpp").empty());
    Logger.Reset();
    Logger.info("reset");
    EXPECT_EQ(LinesOf("late.cpp"), (std::vector<std::string>{"INFO [late.cpp] reset"}));
}

TEST_F(KitLogging, ModuleNamesLinesAndExceptions)
{
    Load("logging = { default = 1 }", nullptr);
    struct SCase
    {
        char const* m_pName;
        char const* m_pSubName;
        char const* m_pModule;
    };
    // Without a sub-name the module is the name's last dot-separated part; with one, the sub-name
    // itself.
    SCase const Cases[] = {
        {"code", "gamewindow.cpp", "gamewindow.cpp"},
        {"com.Morvask.assert", nullptr, "assert"},
        {"CardSettings", "info", "info"},
        {"plain", nullptr, "plain"},
        {"code", "a.h", "a.h"},
    };
    for (SCase const& Case : Cases)
    {
        Mvask::Logging Logger(Case.m_pName, Case.m_pSubName, 4);
        EXPECT_EQ(Logger.GetModuleName(), Case.m_pModule) << Case.m_pName;
    }

    CKitLogCapture const Capture;
    Mvask::Logging Logger("code", "unit.cpp", 4);
    // A 5000-character message is cut to 3999 characters.
    Logger.error("%s", std::string(5000, 'x').c_str());
    std::vector<std::string> Lines = LinesOf("unit.cpp");
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], "ERROR [unit.cpp] " + std::string(3999, 'x'));
    // A text is never read as a format unless it is one.
    Logger.error("%s", "100% sure %n");
    Lines = LinesOf("unit.cpp");
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[1], "ERROR [unit.cpp] 100% sure %n");

    // what() joins the text, the code in parentheses and the file's base name with the line; a
    // null file drops the location.
    Mvask::osExcept const WithFile("Unable to create OpenGL context.", -1, "/src/shell/desktop/gamewindow.cpp", 42);
    EXPECT_STREQ(WithFile.what(), "Unable to create OpenGL context. (-1) gamewindow.cpp:42");
    Mvask::osExcept const WithoutFile("Broken", 7, nullptr, 9);
    EXPECT_STREQ(WithoutFile.what(), "Broken (7)");
    EXPECT_STREQ(Mvask::RegException().what(), "Registry missing item");
    Logger.error(WithoutFile);
    Lines = LinesOf("unit.cpp");
    ASSERT_EQ(Lines.size(), 3u);
    // Only the level tag at the start and the exception's text after a colon are fixed; what lies
    // between is not checked.
    EXPECT_EQ(Lines[2].rfind("ERROR [unit.cpp] ", 0), 0u);
    EXPECT_NE(Lines[2].find(":Broken (7)"), std::string::npos);
    // The directory part is cut at the last slash; a name without one is returned whole.
    EXPECT_EQ(Mvask::sourceFileBaseName("a/b/c.cpp"), "c.cpp");
    EXPECT_EQ(Mvask::sourceFileBaseName("c.cpp"), "c.cpp");
}

TEST_F(KitLogging, AMissingPreferenceIsAWarningOfThePreferencesUnit)
{
    // Raising the preferences unit's own level to warnings makes a missing key report itself,
    // carrying RegException's text.
    Mvask::Prefs& Prefs = Load("logging = { \"preferences.cpp\" = 3 }", nullptr);
    CKitLogCapture const Capture;
    int32_t nValue = 0;
    Prefs.get("nowhere", "nothing", nValue, 3, true);
    EXPECT_EQ(nValue, 3);
    ASSERT_EQ(CKitLogCapture::Lines().size(), 1u);
    EXPECT_EQ(CKitLogCapture::Lines()[0].rfind("WARNING [preferences.cpp] ", 0), 0u);
    EXPECT_NE(CKitLogCapture::Lines()[0].find(":Registry missing item"), std::string::npos);

    // At the unit's own level (errors) a missing key says nothing.
    Mvask::Prefs& Quiet = Load("", nullptr);
    // The capture is still alive, so the warning from the first half is cleared by hand.
    CKitLogCapture::Lines().clear();
    Quiet.get("nowhere", "nothing", nValue, 3, true);
    EXPECT_TRUE(CKitLogCapture::Lines().empty());
}

class Paths : public Preferences
{
};

TEST_F(Paths, FoldersAreMadeAndPathsConverted)
{
    // CreatePathIfNeeded makes every missing level, succeeds again when the folder exists, and
    // fails below a plain file and on an empty path.
    fs::path const Deep = m_Folder / "a" / "b" / "c";
    EXPECT_TRUE(Mvask::CreatePathIfNeeded(Deep.string()));
    EXPECT_TRUE(fs::is_directory(Deep));
    EXPECT_TRUE(Mvask::CreatePathIfNeeded(Deep.string()));
    std::ofstream(m_Folder / "file") << "x";
    EXPECT_FALSE(Mvask::CreatePathIfNeeded((m_Folder / "file" / "below").string()));
    EXPECT_FALSE(Mvask::CreatePathIfNeeded(""));

    // A user data path is created and returned with a trailing slash; one that cannot be created
    // falls back to ".", and an empty one to the default under the home folder.
    Mvask::SetUserDataPath((m_Folder / "home" / "rz5").string());
    EXPECT_EQ(Mvask::userDataPath(), (m_Folder / "home" / "rz5").string() + "/");
    EXPECT_TRUE(fs::is_directory(m_Folder / "home" / "rz5"));
    Mvask::SetUserDataPath((m_Folder / "file" / "rz5").string());
    EXPECT_EQ(Mvask::userDataPath(), ".");
    Mvask::SetUserDataPath("");
    std::string const Home = Mvask::userDataPath();
    EXPECT_NE(Home.find(".local/share/rz5/"), std::string::npos);

    // winToMacPathG returns its shared buffer: the second call rewrites the text pFirst points to,
    // each backslash becoming one slash.
    char const* const pFirst = Mvask::winToMacPathG("gfx\\FX\\shadowmap.fx");
    EXPECT_STREQ(pFirst, "gfx/FX/shadowmap.fx");
    Mvask::winToMacPathG("a\\\\b");
    EXPECT_STREQ(pFirst, "a//b");
    EXPECT_EQ(Mvask::bundlePath().back(), '/');

    FILE* const pFile = std::fopen((m_Folder / "file").c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    // filelength reports the size, 1 here, and leaves the read position at the start; a null file
    // gives -1.
    EXPECT_EQ(Mvask::filelength(pFile), 1);
    EXPECT_EQ(std::ftell(pFile), 0);
    std::fclose(pFile);
    EXPECT_EQ(Mvask::filelength(nullptr), -1);
}
} // namespace
