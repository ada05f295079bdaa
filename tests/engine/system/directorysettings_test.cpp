// The data folders and the mod: the mod file, the one-file and collecting rules, texture names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
// Each test starts from a new scratch data folder and a freshly initialised settings instance,
// which TearDown releases again; tests that need a clean state part way through call Init once
// more.
class directory_settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = support::MakeScratchDataFolder();
        CDirectorySettings::Init();
    }
    void TearDown() override { CDirectorySettings::Deinit(); }

    // Writes text, by default "x", to a path given with forward slashes under the scratch root;
    // the settings themselves report paths joined with backslashes.
    void Write(std::string const& path, std::string const& text = "x") { support::WriteWholeFile(m_Root / path, text); }
    // Dereferences the instance without a check, so it is only usable between Init and Deinit.
    static CDirectorySettings& Settings() { return *CDirectorySettings::AccessInstance(); }

    // Names and Paths turn collected files into plain strings so that whole lists compare with
    // EXPECT_EQ and print on failure.
    static std::vector<std::string> Names(std::vector<CDirectorySettings::SCollectedFile> const& files)
    {
        std::vector<std::string> names;
        for (auto const& file : files)
        {
            names.push_back(support::TextOf(file.m_Name));
        }
        return names;
    }
    static std::vector<std::string> Paths(std::vector<CDirectorySettings::SCollectedFile> const& files)
    {
        std::vector<std::string> paths;
        for (auto const& file : files)
        {
            paths.push_back(support::TextOf(file.m_Path));
        }
        return paths;
    }

    std::filesystem::path m_Root;
};
} // namespace

TEST_F(directory_settings, ModFilesSetEachFolderAction)
{
    // m_Actions holds the expected action per folder index, in the order common, events, gfx,
    // history, interface, localisation, map, sound: 1 where the file says replace and 2 where it
    // says extend.
    struct SCase
    {
        char const* m_pName;
        char const* m_pText;
        bool m_bLoaded;
        int32_t m_Actions[CDirectorySettings::NUMBER_OF_DIRECTORIES];
        char const* m_pDisplayName;
    };
    // Folder words match without regard to case ("Common", "SOUND"), and a later word for the same
    // folder wins ("later" ends at 2 for history). Keys other than name, replace and extend are
    // passed over, and the name may be quoted or bare.
    SCase const cases[] = {
        {"capitals", "name = \"Capitals\" replace = Common", true, {1, 0, 0, 0, 0, 0, 0, 0}, "Capitals"},
        {"nameonly", "name = \"Just a name\"", true, {0, 0, 0, 0, 0, 0, 0, 0}, "Just a name"},
        {"mixed", "name = M extend = common replace = gfx extend = SOUND", true, {2, 0, 1, 0, 0, 0, 0, 2}, "M"},
        {"later", "replace = history extend = history", true, {0, 0, 0, 2, 0, 0, 0, 0}, ""},
        {"others", "name = O version = 3 extend = map other = { a = b } replace = localisation", true,
         {0, 0, 0, 0, 0, 1, 2, 0}, "O"},
        // An unknown folder word fails the whole mod: no actions are kept.
        {"unknown", "name = U extend = common replace = music", false, {0, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"cut", "name = \"C\" extend = ", false, {0, 0, 0, 0, 0, 0, 0, 0}, ""},
    };
    // Each case writes its own file and calls Init again, so the actions and name of the previous
    // case cannot carry over.
    for (SCase const& c : cases)
    {
        Write(std::string("mod/") + c.m_pName + ".mod", c.m_pText);
        CDirectorySettings::Init();
        support::CLogRecorder log;
        EXPECT_EQ(Settings().LoadMod(CString(c.m_pName)), c.m_bLoaded) << c.m_pName;
        // The load message is logged once per attempt, failed loads included.
        EXPECT_EQ(log.Count(KernelRelease.GetKey(), std::string("Loading mod ") + c.m_pName), 1) << c.m_pName;
        for (int32_t i = 0; i < CDirectorySettings::NUMBER_OF_DIRECTORIES; ++i)
        {
            EXPECT_EQ(Settings().GetModAction(i), c.m_Actions[i]) << c.m_pName << " folder " << i;
            std::string const game = support::TextOf(Settings().GetOriginalDirectory(i));
            // A touched folder maps to "mod\<name>\<game folder>", e.g. "mod\capitals\common" for
            // folder 0 of the first case; every other folder maps to the game folder itself.
            std::string const expected =
                c.m_Actions[i] != 0 ? std::string("mod\\") + c.m_pName + "\\" + game : game;
            EXPECT_EQ(support::TextOf(Settings().GetModDirectory(i)), expected) << c.m_pName << " folder " << i;
        }
        EXPECT_EQ(support::TextOf(Settings().GetName()), c.m_pDisplayName) << c.m_pName;
        // The mod folder name is kept only when the load succeeds.
        EXPECT_EQ(support::TextOf(Settings().GetModFolderName()), c.m_bLoaded ? c.m_pName : "") << c.m_pName;
    }
}

// Parsing goes on past the first unknown word, so "Music" and the quoted "movies" each log their
// own error. The valid "extend = events" after them still leaves events at 0, because the failed
// mod keeps nothing.
TEST_F(directory_settings, AnUnknownFolderWordIsLoggedEachTime)
{
    Write("mod/twice.mod", "replace = Music extend = \"movies\" extend = events");
    support::CLogRecorder log;
    EXPECT_FALSE(Settings().LoadMod(CString("twice")));
    EXPECT_EQ(log.Count(KorvenhaldError.GetKey(), "Error in modfile. Token \"Music\" is not recognised."), 1);
    EXPECT_EQ(log.Count(KorvenhaldError.GetKey(), "Error in modfile. Token \"movies\" is not recognised."), 1);
    EXPECT_EQ(Settings().GetModAction(CDirectorySettings::EVENTS), 0);
    EXPECT_TRUE(Settings().GetName().IsEmpty());
}

TEST_F(directory_settings, NamesThatAreNotPlainBaseNamesOpenNoModFile)
{
    // Files that such names could reach if they were taken as paths.
    Write("mod/inner/deep.mod", "extend = common");
    // These files exist, so none of the refusals below can be put down to a missing file.
    Write("outside.mod", "extend = common");
    Write("mod/good.mod", "extend = common");
    // Names with a folder separator of either kind, a parent or current folder reference, an empty
    // name, a control character, a drive colon or a leading slash are all refused; each failure is
    // logged with the name inserted as given.
    char const* const refused[] = {"inner/deep", "inner\\deep", "../outside", "..", ".", "", "go\nod",
                                   "go\x01od", "good\x7f", "c:good", "/abs"};
    for (char const* pName : refused)
    {
        CDirectorySettings::Init();
        support::CLogRecorder log;
        EXPECT_FALSE(Settings().LoadMod(CString(pName))) << pName;
        EXPECT_EQ(log.Count(KorvenhaldError.GetKey(), std::string("Modfile mod\\") + pName + ".mod couldn't be opened."),
                  1)
            << pName;
        EXPECT_EQ(Settings().GetModAction(CDirectorySettings::COMMON), 0) << pName;
        EXPECT_TRUE(Settings().GetModFolderName().IsEmpty()) << pName;
    }
    // The plain name next to them still loads, so the refusals come from the name check and not
    // from the folder.
    CDirectorySettings::Init();
    EXPECT_TRUE(Settings().LoadMod(CString("good")));
    // Spaces and single dots are allowed inside a name, but two dots in a row are not.
    EXPECT_TRUE(CDirectorySettings::IsPlainModName(CString("My Mod 1.2")));
    EXPECT_FALSE(CDirectorySettings::IsPlainModName(CString("a..b")));
}

TEST_F(directory_settings, AMissingModFileIsLoggedAndGivesNoMod)
{
    support::CLogRecorder log;
    EXPECT_FALSE(Settings().LoadMod(CString("absent")));
    // The path in the message is joined with a backslash.
    EXPECT_EQ(log.Count(KorvenhaldError.GetKey(), "Modfile mod\\absent.mod couldn't be opened."), 1);
    for (int32_t i = 0; i < CDirectorySettings::NUMBER_OF_DIRECTORIES; ++i)
    {
        EXPECT_EQ(Settings().GetModAction(i), 0);
    }
}

// Before any LoadMod the mod directories are empty, whereas after one every untouched folder maps
// to its game folder.
TEST_F(directory_settings, FoldersWithoutAModAndOutOfRange)
{
    char const* const games[] = {"common", "events", "gfx", "history", "interface", "localisation", "map", "sound"};
    for (int32_t i = 0; i < CDirectorySettings::NUMBER_OF_DIRECTORIES; ++i)
    {
        EXPECT_EQ(support::TextOf(Settings().GetOriginalDirectory(i)), games[i]);
        // No mod file looked for yet.
        EXPECT_TRUE(Settings().GetModDirectory(i).IsEmpty());
    }
    // -1, 8 (one past the eight listed folders) and 1000 all give empty strings, action 0 and no
    // collected files.
    for (int32_t bad : {-1, 8, 1000})
    {
        EXPECT_TRUE(Settings().GetOriginalDirectory(bad).IsEmpty());
        EXPECT_TRUE(Settings().GetModDirectory(bad).IsEmpty());
        EXPECT_EQ(Settings().GetModAction(bad), 0);
        EXPECT_TRUE(Settings().CollectFiles(bad, CString(".txt")).empty());
    }
    // After Deinit the instance pointer is null, yet Current still answers with the game folder
    // names.
    CDirectorySettings::Deinit();
    EXPECT_EQ(CDirectorySettings::AccessInstance(), nullptr);
    EXPECT_EQ(support::TextOf(CDirectorySettings::Current().GetOriginalDirectory(CDirectorySettings::MAP)), "map");
}

// With action 0 both names resolve in the game folder. With 1 both resolve in the mod, even though
// bookmarks.txt exists only in the game. With 2 the mod file is taken where one exists and the
// game file otherwise, and only then are two candidate paths offered.
TEST_F(directory_settings, TheOneFileRuleFollowsTheAction)
{
    Write("common/defines.txt");
    Write("common/bookmarks.txt");
    Write("mod/m/common/defines.txt");
    struct SCase
    {
        int32_t m_nAction;
        char const* m_pDefines;
        char const* m_pBookmarks;
    };
    SCase const cases[] = {
        {0, "common\\defines.txt", "common\\bookmarks.txt"},
        {1, "mod\\m\\common\\defines.txt", "mod\\m\\common\\bookmarks.txt"},
        {2, "mod\\m\\common\\defines.txt", "common\\bookmarks.txt"},
    };
    for (SCase const& c : cases)
    {
        // SetDirectory sets the game path, mod path and action directly, so no mod file is needed.
        Settings().SetDirectory(CDirectorySettings::COMMON, CString("common"), CString("mod\\m\\common"), c.m_nAction);
        EXPECT_EQ(support::TextOf(Settings().ResolveFile(CDirectorySettings::COMMON, CString("\\defines.txt"))),
                  c.m_pDefines);
        EXPECT_EQ(support::TextOf(Settings().ResolveFile(CDirectorySettings::COMMON, CString("\\bookmarks.txt"))),
                  c.m_pBookmarks);
        CArray<CString> const candidates = Settings().GetFileCandidates(CDirectorySettings::COMMON, CString("\\x.txt"));
        EXPECT_EQ(candidates.size(), c.m_nAction == 2 ? 2u : 1u);
    }
}

// Matching ".gfx" is case-sensitive and not tied to the end of the name: "notes.GFX" is left out
// while "old.gfx.bak" is listed. Names are lower-cased and sorted, and duplicates such as "A.gfx"
// and "a.gfx" both stay. With action 2 the game's "core.gfx" drops out because the mod has
// "Core.gfx", whose entry follows the game files.
TEST_F(directory_settings, CollectingListsGameThenModByLowerCasedName)
{
    Write("interface/B.gfx");
    Write("interface/A.gfx");
    Write("interface/a.gfx");
    Write("interface/core.gfx");
    Write("interface/notes.GFX");
    Write("interface/menu.gui");
    Write("interface/old.gfx.bak");
    Write("mod/m/interface/Core.gfx");
    Write("mod/m/interface/extra.gfx");
    struct SCase
    {
        int32_t m_nAction;
        std::vector<std::string> m_Names;
    };
    std::vector<SCase> const cases = {
        {0, {"a.gfx", "a.gfx", "b.gfx", "core.gfx", "old.gfx.bak"}},
        {1, {"core.gfx", "extra.gfx"}},
        {2, {"a.gfx", "a.gfx", "b.gfx", "old.gfx.bak", "core.gfx", "extra.gfx"}},
    };
    for (SCase const& c : cases)
    {
        Settings().SetDirectory(CDirectorySettings::INTERFACE, CString("interface"), CString("mod\\m\\interface"),
                                c.m_nAction);
        EXPECT_EQ(Names(Settings().CollectFiles(CDirectorySettings::INTERFACE, CString(".gfx"))), c.m_Names)
            << c.m_nAction;
    }
    // The files open under their listed names.
    std::vector<std::string> const paths = Paths(Settings().CollectFiles(CDirectorySettings::INTERFACE, CString(".gfx")));
    // The last SetDirectory in the loop used action 2, so the six files of that case are listed.
    ASSERT_EQ(paths.size(), 6u);
    // A path joins the folder as set, a forward slash and the name in its original case.
    EXPECT_EQ(paths[4], "mod\\m\\interface/Core.gfx");
    for (std::string path : paths)
    {
        // Backslashes become forward slashes so that the path can be checked on disk under the
        // scratch root.
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::exists(m_Root / path)) << path;
    }
}

// The mod folder is returned when the mod holds the name itself or its ".dds" twin, found without
// regard to case. The name is appended, with its case as given, to whichever folder wins.
TEST_F(directory_settings, CorrectFileNamesPreferTheModsDdsOrItsOwnFile)
{
    Write("mod/m/gfx/terrain.dds");
    Write("mod/m/gfx/water.tga");
    Write("mod/m/gfx/.dds");
    struct SCase
    {
        char const* m_pName;
        bool m_bMod;
    };
    SCase const cases[] = {
        {"/Terrain.tga", true},  // its .dds twin is in the mod
        {"/water.tga", true},    // the file itself is in the mod
        {"/rock.tga", false},    // neither
        {".tga", false},         // a name that begins with ".tga" is not tried as ".dds"
        {"/terrain.dds", true},
        {"/TERRAIN.TGA", true},
    };
    for (SCase const& c : cases)
    {
        CString const result =
            CDirectorySettings::GetCorrectFileName(CString("mod/m/gfx"), CString("gfx"), CString(c.m_pName));
        EXPECT_EQ(support::TextOf(result), std::string(c.m_bMod ? "mod/m/gfx" : "gfx") + c.m_pName) << c.m_pName;
    }
}
