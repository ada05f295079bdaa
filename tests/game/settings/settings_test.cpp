// The game's settings: its keys read and written, the refused server address, unknown key texts, the map flags' bits and the outliner list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "game/settings/settings.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace
{
using support::CMemoryReader;
using support::SavedMembers;
using support::TextOf;

// Settings read from the text, over the defaults.
CSettings SettingsReadFrom(std::string const& Text)
{
    // The reader is built over the text and the settings start from their defaults, so any key the
    // text leaves out keeps its default.
    CSettings Settings;
    CMemoryReader Reader(Text);
    Settings.Read(*Reader);
    return Settings;
}

// The list is copied into a vector so that it can be compared with a vector literal.
std::vector<int> OutlinerOf(CSettings const& Settings)
{
    std::vector<int> Types;
    for (int const nType : Settings.GetVisibleOutlinerTypes())
    {
        Types.push_back(nType);
    }
    return Types;
}

TEST(GameSettings, DefaultsAreNormalYearlyAndTheReservedServer)
{
    CSettings const Settings;
    EXPECT_EQ(Settings.GetDifficulty(), CSettings::NORMAL);
    EXPECT_EQ(Settings.GetAutosave(), CSettings::YEARLY);
    EXPECT_EQ(TextOf(Settings.GetMetaserverAdress()), "metaserver.rz5.invalid");
    EXPECT_TRUE(Settings.GetLastName().IsEmpty());
    EXPECT_TRUE(Settings.GetLastHost().IsEmpty());
    EXPECT_TRUE(Settings.GetVisibleOutlinerTypes().IsEmpty());
    CMapRenderingOptions const& Map = Settings.GetMapRenderOptions();
    EXPECT_TRUE(Map.RenderTrees());
    EXPECT_TRUE(Map.UseOnmapObjects());
    EXPECT_FALSE(Map.UseSimpleWater());
    // All sixteen low bits start set: bit 0x1 set means trees are drawn, bit 0x40 means objects on
    // the map, and bit 0x100 set means plain water is off.
    EXPECT_EQ(Map.GetUserOptions(), 0xFFFFu);
    EXPECT_EQ(Map.GetOptions(), 0xFFFFu);
    EXPECT_EQ(Map.GetMode(), CMapRenderingOptions::MODE_TERRAIN);
}

// One case: the file's text and the difficulty and autosave it must read as.
struct SKeyTextCase
{
    char const* m_pFile;
    CSettings::DIFFICULTY m_eDifficulty;
    CSettings::AUTOSAVE m_eAutosave;
};

class GameSettingsKeyTexts : public ::testing::TestWithParam<SKeyTextCase>
{
};

// Every case reads from the defaults, so a key that reads as no change shows up as NORMAL and
// YEARLY.
TEST_P(GameSettingsKeyTexts, ReadAsTheirNumberOrZero)
{
    CSettings const Settings = SettingsReadFrom(GetParam().m_pFile);
    EXPECT_EQ(Settings.GetDifficulty(), GetParam().m_eDifficulty);
    EXPECT_EQ(Settings.GetAutosave(), GetParam().m_eAutosave);
}

// An empty quoted text leaves a key's value unchanged, a text that is not exactly a value's name
// gives the first value of its list, and names match only in their exact case.
INSTANTIATE_TEST_SUITE_P(
    Texts, GameSettingsKeyTexts,
    ::testing::Values(SKeyTextCase{ "", CSettings::NORMAL, CSettings::YEARLY },
                      SKeyTextCase{ "difficulty=\"\" autosave=\"\"", CSettings::NORMAL, CSettings::YEARLY },
                      SKeyTextCase{ "difficulty=VERY_HARD autosave=MONTHLY", CSettings::VERY_HARD, CSettings::MONTHLY },
                      SKeyTextCase{ "difficulty=\"EASY\" autosave=\"FIVE_YEAR\"", CSettings::EASY,
                                    CSettings::FIVE_YEAR },
                      SKeyTextCase{ "difficulty=HARD autosave=HALFYEAR", CSettings::HARD, CSettings::HALFYEAR },
                      // No such texts: the first of each list.
                      SKeyTextCase{ "difficulty=EXTREME autosave=weekly", CSettings::VERY_EASY, CSettings::NEVER },
                      // Exact texts only.
                      SKeyTextCase{ "difficulty=hard autosave=yearly", CSettings::VERY_EASY, CSettings::NEVER },
                      SKeyTextCase{ "difficulty=NORMAL autosave=NEVER", CSettings::NORMAL, CSettings::NEVER }));

// Each value from 0 to 4 is written as its text and read back as itself; values with no text give
// an empty string.
TEST(GameSettings, KeyTextsConvertBothWaysAndOutOfRangeIsEmpty)
{
    for (int32_t n = 0; n <= 4; ++n)
    {
        auto const eDifficulty = static_cast<CSettings::DIFFICULTY>(n);
        auto const eAutosave = static_cast<CSettings::AUTOSAVE>(n);
        EXPECT_EQ(CSettings::GetDifficultyFromString(CSettings::GetDifficultyString(eDifficulty)), eDifficulty);
        EXPECT_EQ(CSettings::GetAutosaveFromString(CSettings::GetAutosaveString(eAutosave)), eAutosave);
    }
    EXPECT_EQ(TextOf(CSettings::GetDifficultyString(CSettings::VERY_HARD)), "VERY_HARD");
    EXPECT_EQ(TextOf(CSettings::GetAutosaveString(CSettings::FIVE_YEAR)), "FIVE_YEAR");
    EXPECT_TRUE(CSettings::GetDifficultyString(static_cast<CSettings::DIFFICULTY>(7)).IsEmpty());
    EXPECT_TRUE(CSettings::GetDifficultyString(static_cast<CSettings::DIFFICULTY>(-1)).IsEmpty());
    EXPECT_TRUE(CSettings::GetAutosaveString(static_cast<CSettings::AUTOSAVE>(5)).IsEmpty());
}

TEST(GameSettings, LocalhostKeepsTheServerAddressAnyOtherReplacesIt)
{
    // The address is refused whether it is quoted or not, and the reserved default stays.
    EXPECT_EQ(TextOf(SettingsReadFrom("serveradress=\"localhost\"").GetMetaserverAdress()), "metaserver.rz5.invalid");
    EXPECT_EQ(TextOf(SettingsReadFrom("serveradress=localhost").GetMetaserverAdress()), "metaserver.rz5.invalid");
    EXPECT_EQ(TextOf(SettingsReadFrom("serveradress=\"games.example.org\"").GetMetaserverAdress()),
              "games.example.org");
    // Exactly "localhost" only.
    EXPECT_EQ(TextOf(SettingsReadFrom("serveradress=\"LocalHost\"").GetMetaserverAdress()), "LocalHost");
    // After another address, localhost keeps that one.
    EXPECT_EQ(TextOf(SettingsReadFrom("serveradress=\"a.example\" serveradress=localhost").GetMetaserverAdress()),
              "a.example");
}

TEST(GameSettings, PlayerAndHostAreRead)
{
    CSettings const Settings = SettingsReadFrom("lastplayer=\"Edda\" lasthost=\"10.0.0.7\"");
    EXPECT_EQ(TextOf(Settings.GetLastName()), "Edda");
    EXPECT_EQ(TextOf(Settings.GetLastHost()), "10.0.0.7");
}

struct SWaterTreeCase
{
    char const* m_pBlock;
    uint32_t m_nUserOptions;
    bool m_bTrees;
    bool m_bOnmap;
    bool m_bSimpleWater;
};

class GameSettingsMapFlags : public ::testing::TestWithParam<SWaterTreeCase>
{
};

TEST_P(GameSettingsMapFlags, RebuildTheirBitsAndLeaveTheOthers)
{
    // Each block is read inside mapRenderingOptions, over options that start with all sixteen bits
    // set.
    CSettings const Settings = SettingsReadFrom(std::string("mapRenderingOptions={ ") + GetParam().m_pBlock + " }");
    CMapRenderingOptions const& Map = Settings.GetMapRenderOptions();
    EXPECT_EQ(Map.GetUserOptions(), GetParam().m_nUserOptions);
    EXPECT_EQ(Map.RenderTrees(), GetParam().m_bTrees);
    EXPECT_EQ(Map.UseOnmapObjects(), GetParam().m_bOnmap);
    EXPECT_EQ(Map.UseSimpleWater(), GetParam().m_bSimpleWater);
}

// Each flag clears its own bit when off: "simpleWater=yes renderTrees=no" clears 0x100 and 0x1,
// giving 0xFEFE, and switching all three off clears 0x141.
INSTANTIATE_TEST_SUITE_P(
    Blocks, GameSettingsMapFlags,
    ::testing::Values(SWaterTreeCase{ "simpleWater=yes renderTrees=no", 0xFFFFu & ~0x1u & ~0x100u, false, true, true },
                      SWaterTreeCase{ "onmap=no", 0xFFFFu & ~0x40u, true, false, false },
                      SWaterTreeCase{ "simpleWater=no renderTrees=yes onmap=yes", 0xFFFFu, true, true, false },
                      SWaterTreeCase{ "simpleWater=yes onmap=no renderTrees=no", 0xFFFFu & ~0x141u, false, false,
                                      true },
                      // Keys of other versions are passed over.
                      SWaterTreeCase{ "shadows=yes simpleWater=yes", 0xFFFFu & ~0x100u, true, true, true },
                      SWaterTreeCase{ "", 0xFFFFu, true, true, false }));

TEST(GameSettings, SettersKeepTheirBitAndMapOptionsMaskTheUsers)
{
    CMapRenderingOptions Map;
    Map.SetSimpleWater(true);
    // Turning plain water on clears bit 0x100: 0xFFFF becomes 0xFEFF.
    EXPECT_EQ(Map.GetUserOptions(), 0xFEFFu);
    Map.SetSimpleWater(false);
    EXPECT_EQ(Map.GetUserOptions(), 0xFFFFu);
    Map.SetRenderTrees(false);
    Map.SetOnmapObjects(false);
    // Trees and map objects both off clear bits 0x1 and 0x40: 0xFFFF becomes 0xFFBE.
    EXPECT_EQ(Map.GetUserOptions(), 0xFFBEu);
    Map.SetRenderTrees(true);
    EXPECT_EQ(Map.GetUserOptions(), 0xFFBFu);
    // The options in effect are the user's bits ANDed with the map's: 0xFFBF & 0xFF9A gives
    // 0xFF9A.
    Map.SetMapOptions(0xFF9Au);
    Map.SetMode(CMapRenderingOptions::MODE_POLITICAL);
    EXPECT_EQ(Map.GetOptions(), 0xFFBFu & 0xFF9Au);
    EXPECT_EQ(Map.GetMode(), CMapRenderingOptions::MODE_POLITICAL);
    // The view's bits and mode are never written.
    EXPECT_EQ(SavedMembers(Map), "renderTrees=yes\nonmap=no\nsimpleWater=no\n");
}

TEST(GameSettings, OutlinerListIsReadAndAnEmptyBlockEmptiesIt)
{
    EXPECT_EQ(OutlinerOf(SettingsReadFrom("outliner={ 3 1 4 }")), (std::vector<int>{ 3, 1, 4 }));
    // A later empty block empties the list that an earlier one filled.
    EXPECT_EQ(OutlinerOf(SettingsReadFrom("outliner={ 3 1 4 } outliner={ }")), std::vector<int>{});
    // A later block replaces the earlier list; it does not add to it.
    EXPECT_EQ(OutlinerOf(SettingsReadFrom("outliner={ 9 } outliner={ 2 5 }")), (std::vector<int>{ 2, 5 }));
}

// The settings file as SaveSettings writes it in a scratch data folder.
class game_settings_file : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = support::FreshTestFolder();
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
        // The headless platform stands in for a real window and device, so settings can be saved
        // with no display.
        UseHeadlessBackend(true).SetAdvancePerReading(1000);
        CSystem::SetInstance(new CMSWIN_DX_System());
        CLogger::SetInstance(new support::CLineKeeper());
    }

    // The instances are cleared in the reverse order of SetUp, so the next test does not find them
    // set.
    void TearDown() override
    {
        CLogger::SetInstance(nullptr);
        CSystem::SetInstance(nullptr);
        SetPlatformBackend(nullptr);
    }

    // SaveSettings writes settings.txt into the scratch data folder; the whole file is read back,
    // so a second call returns the file as it was rewritten.
    std::string Saved(CSettings& Settings) const
    {
        Settings.SaveSettings();
        return support::ReadWholeFile(m_Folder / "settings.txt");
    }

    std::filesystem::path m_Folder;
};

TEST_F(game_settings_file, GameKeysFollowTheSystemOnesAndAnEmptyOutlinerIsLeftOut)
{
    CSettings Settings;
    Settings.SetLastName(CString("Edda"));
    Settings.SetLastHost(CString("host.example"));
    Settings.SetAutosave(CSettings::MONTHLY);
    Settings.SetDifficulty(CSettings::VERY_HARD);
    Settings.GetMapRenderOptions().SetSimpleWater(true);
    std::string const File = Saved(Settings);
    // These game keys must end the file, and they follow whatever system keys the save writes
    // first, so only the tail is compared.
    std::string const GameKeys = "ambient_volume=50.000000\n"
                                 "mapRenderingOptions={\n"
                                 "    renderTrees=yes\n"
                                 "    onmap=yes\n"
                                 "    simpleWater=yes\n"
                                 "}\n"
                                 "lastplayer=\"Edda\"\n"
                                 "lasthost=\"host.example\"\n"
                                 "serveradress=\"metaserver.rz5.invalid\"\n"
                                 "autosave=\"MONTHLY\"\n"
                                 "difficulty=\"VERY_HARD\"\n";
    ASSERT_GE(File.size(), GameKeys.size());
    EXPECT_EQ(File.substr(File.size() - GameKeys.size()), GameKeys) << File;
    // With the outliner list empty, no outliner key is written at all.
    EXPECT_EQ(File.find("outliner"), std::string::npos);

    Settings.GetVisibleOutlinerTypes().Append(2);
    Settings.GetVisibleOutlinerTypes().Append(7);
    std::string const WithOutliner = Saved(Settings);
    // Adding entries leaves the rest of the file as before and puts the outliner block at its end,
    // so the new file is the old one followed by that block.
    EXPECT_EQ(WithOutliner.substr(File.size()), "outliner={\n    2 7 }\n") << WithOutliner;
}

TEST_F(game_settings_file, FileRoundTripIsByteForByte)
{
    CSettings Settings;
    Settings.SetLastName(CString("Ana Lys"));
    Settings.SetDifficulty(CSettings::EASY);
    Settings.GetVisibleOutlinerTypes().Append(4);
    Settings.GetMapRenderOptions().SetOnmapObjects(false);
    std::string const First = Saved(Settings);
    CSettings Reloaded;
    // The file just written is read back from the same data folder.
    Reloaded.LoadSettings(true);
    EXPECT_EQ(Reloaded.GetDifficulty(), CSettings::EASY);
    EXPECT_EQ(OutlinerOf(Reloaded), std::vector<int>{ 4 });
    // Saving the reloaded settings must give back the very bytes of the first save.
    EXPECT_EQ(Saved(Reloaded), First);
}

// The same round trip, through the in-memory text that Read takes, with no file.
TEST(GameSettings, RoundTripIsByteForByte)
{
    CSettings Settings;
    Settings.SetLastName(CString("Ana Lys"));
    Settings.SetDifficulty(CSettings::EASY);
    Settings.SetAutosave(CSettings::NEVER);
    Settings.GetVisibleOutlinerTypes().Append(1);
    Settings.GetVisibleOutlinerTypes().Append(6);
    Settings.GetMapRenderOptions().SetRenderTrees(false);
    std::string const Saved = SavedMembers(Settings);
    CSettings const ReadBack = SettingsReadFrom(Saved);
    EXPECT_EQ(SavedMembers(ReadBack), Saved);
    EXPECT_EQ(ReadBack.GetDifficulty(), CSettings::EASY);
    EXPECT_EQ(ReadBack.GetAutosave(), CSettings::NEVER);
    EXPECT_EQ(OutlinerOf(ReadBack), (std::vector<int>{ 1, 6 }));
    // Trees off clear bit 0x1 alone, so the read-back user options are 0xFFFE.
    EXPECT_EQ(ReadBack.GetMapRenderOptions().GetUserOptions(), 0xFFFEu);
}

TEST(GameSettings, DifficultySevenWritesEmptyAndReadsBackAsNoChange)
{
    CSettings Written;
    Written.SetDifficulty(static_cast<CSettings::DIFFICULTY>(7));
    std::string const Saved = SavedMembers(Written);
    // Seven has no text, so the key is written with an empty quoted value.
    EXPECT_NE(Saved.find("difficulty=\"\"\n"), std::string::npos) << Saved;
    CSettings ReadBack;
    ReadBack.SetDifficulty(CSettings::HARD);
    CMemoryReader Reader(Saved);
    ReadBack.Read(*Reader);
    // An empty value reads as no change, so the HARD set before reading stays.
    EXPECT_EQ(ReadBack.GetDifficulty(), CSettings::HARD);
}

TEST(GameSettings, SystemKeysStillReachTheSystemSettings)
{
    // System keys and game keys are mixed in one file; each side picks out its own, and the volume
    // of -0.5 comes back unchanged.
    CSettings const Settings = SettingsReadFrom("master_volume=-0.5 difficulty=HARD gui={ language=\"l_german\" }");
    EXPECT_FLOAT_EQ(Settings.GetMasterVolume(), -0.5f);
    EXPECT_EQ(TextOf(Settings.GetGUISettings().GetLanguage()), "l_german");
    EXPECT_EQ(Settings.GetDifficulty(), CSettings::HARD);
}

// Hostile files: cut, damaged and mistyped values never crash and keep what was read before.
TEST(GameSettings, DamagedFilesAreReadWithoutHarm)
{
    // Each text is cut off, holds a block where a value belongs, holds a value where a block
    // belongs, or holds a word where a number belongs.
    char const* const Files[] = {
        "mapRenderingOptions=",
        "mapRenderingOptions={ simpleWater=",
        "mapRenderingOptions={ simpleWater=perhaps }",
        "mapRenderingOptions=7 difficulty=HARD",
        "outliner={ 1 two 3 }",
        "outliner={ 1 2",
        "outliner=5",
        "difficulty={ HARD }",
        "lastplayer={ a b }",
        "serveradress=",
        "} } difficulty=EASY",
        "difficulty=HARD autosave",
    };
    for (char const* const pFile : Files)
    {
        SCOPED_TRACE(pFile);
        CSettings const Settings = SettingsReadFrom(pFile);
        // Whatever a damaged file holds, both values stay within their lists' ranges.
        EXPECT_GE(Settings.GetDifficulty(), CSettings::VERY_EASY);
        EXPECT_LE(Settings.GetDifficulty(), CSettings::VERY_HARD);
        EXPECT_GE(Settings.GetAutosave(), CSettings::NEVER);
        EXPECT_LE(Settings.GetAutosave(), CSettings::FIVE_YEAR);
    }
    // A block where a value belongs does not swallow the statements after it.
    EXPECT_EQ(SettingsReadFrom("mapRenderingOptions=7 difficulty=HARD").GetDifficulty(), CSettings::HARD);
}

TEST(GameSettings, AccessInstanceIsOneObject)
{
    // Two calls must return the same object.
    CSettings& First = CSettings::AccessInstance();
    EXPECT_EQ(&First, &CSettings::AccessInstance());
}
} // namespace
