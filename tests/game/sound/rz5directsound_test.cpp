// The game's sound definitions: samples placed in the game's or the mod's "sound" folder, voice types, repeated
// names, definitions without a file, faulty definitions, and the shipped definitions with their samples.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/simplesound.h"
#include "engine/app/sound.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/sound/rz5directsound.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
using support::CLogRecorder;
using support::CMemoryReader;
using support::TextOf;

// Every test starts with a fresh game player installed and no names, and leaves none.
class game_sounds : public ::testing::Test
{
protected:
    // Clearing the names before installing a new player keeps names registered by earlier tests
    // from turning these definitions into duplicates. SetInstance makes this player the one that
    // the static CSound calls reach.
    void SetUp() override
    {
        CSound::ClearNames();
        m_pSound = new CRZ5DirectSound();
        CSound::SetInstance(m_pSound);
    }
    void TearDown() override
    {
        // The player is uninstalled first and the names cleared after, so the next test finds
        // neither. m_pSound itself is left as it is.
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
    }

    // Reads the definitions with the folder rule; the reader's errors as text.
    std::string ReadDefinitions(std::string const& Text, SSoundFolder const& Folder)
    {
        // The rule is set before InitFromFile runs, so the paths built while reading follow it.
        m_pSound->SetSoundFolder(Folder);
        CMemoryReader Reader(Text);
        // InitFromFile is expected to return true even for the damaged files below. Faults show
        // only in the reader's errors that are returned as text.
        EXPECT_TRUE(m_pSound->InitFromFile(Reader.get()));
        return TextOf(Reader->GetErrors());
    }

    // The file the named sound was added to the player with (whether or not the sample is there).
    std::string FileOf(char const* pName) const { return AddedWith(*m_pSound, CSound::GetIdFromName(CString(pName), false), 0); }
    // The voices the named sound was added with: "0" one, "1" several.
    std::string VoicesOf(char const* pName) const
    {
        return AddedWith(*m_pSound, CSound::GetIdFromName(CString(pName), false), 1);
    }

    // The file (part 0) or the voices (part 1) of the player's record of adding the id; "<not added>" without one.
    static std::string AddedWith(CSimpleSound const& Sound, int nId, int nPart)
    {
        // The player records a line such as "AddSound 7 sound/a.wav 1". The blank after the id
        // keeps id 1 from matching a line for id 12.
        std::string const Prefix = "AddSound " + std::to_string(nId) + " ";
        for (std::string const& Line : Sound.GetRecord())
        {
            // rfind with position 0 only tests whether the line begins with the prefix.
            if (Line.rfind(Prefix, 0) != 0)
            {
                continue;
            }
            std::string const Rest = Line.substr(Prefix.size());
            // The split is at the last blank, so a path that holds blanks stays whole. For
            // "sound/a.wav 1" the blank is at 11, so part 0 is "sound/a.wav" and part 1 is "1".
            // With an empty path the rest is " 1", the blank is at 0, and part 0 is "". Without
            // any blank, npos makes both parts the whole rest.
            size_t const Blank = Rest.rfind(' ');
            // The first matching line wins, so a later line for the same id is ignored.
            return nPart == 0 ? Rest.substr(0, Blank) : Rest.substr(Blank + 1);
        }
        // This is also the result for id -1, which the tests get for a name that was never
        // registered.
        return "<not added>";
    }

    CRZ5DirectSound* m_pSound = nullptr;
};

// The mod folder is relative to the data folder, like the game's "sound" folder. Every other field
// keeps its default.
SSoundFolder ModFolder(SSoundFolder::EModAction eAction)
{
    SSoundFolder Folder;
    Folder.m_ModFolder = "mod/tide/sound";
    Folder.m_eModAction = eAction;
    return Folder;
}

// The second sample sits in a subfolder, which shows that the relative path is kept under
// whichever sound folder is chosen.
std::string const TWO_SOUNDS = "ring = { file = \"ring.wav\" }\n"
                               "knock = { file = \"door/knock.wav\" }\n";

TEST_F(game_sounds, SamplesComeFromTheGameFolderOrTheModsByItsAction)
{
    // Real files are written so that each slot's loaded flag can be checked, not just the path it
    // was given.
    std::filesystem::path const Data = support::MakeScratchDataFolder();
    // The mod holds only the ring; the game holds both.
    support::WriteWholeFile(Data / "sound" / "ring.wav", "RIFF");
    support::WriteWholeFile(Data / "sound" / "door" / "knock.wav", "RIFF");
    support::WriteWholeFile(Data / "mod" / "tide" / "sound" / "ring.wav", "RIFF");
    struct SCase
    {
        SSoundFolder::EModAction m_eAction;
        char const* m_pRing;
        char const* m_pKnock;
    };
    SCase const Cases[] = {
        { SSoundFolder::MOD_NONE, "sound/ring.wav", "sound/door/knock.wav" },
        { SSoundFolder::MOD_EXTEND, "mod/tide/sound/ring.wav", "sound/door/knock.wav" },
        // Replaced: the mod's folder even where the mod has no such sample.
        { SSoundFolder::MOD_REPLACE, "mod/tide/sound/ring.wav", "mod/tide/sound/door/knock.wav" },
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.m_eAction);
        // The names are cleared on each pass so ring and knock register afresh instead of as
        // duplicates of the previous case.
        CSound::ClearNames();
        EXPECT_EQ(ReadDefinitions(TWO_SOUNDS, ModFolder(Case.m_eAction)), "");
        EXPECT_EQ(FileOf("ring"), Case.m_pRing);
        EXPECT_EQ(FileOf("knock"), Case.m_pKnock);
    }
    // Only the replacing mod's missing knock fails to load; the player keeps its path all the same.
    int const nKnock = CSound::GetIdFromName(CString("knock"), false);
    EXPECT_FALSE(m_pSound->GetSlot(nKnock)->m_bLoaded);
    EXPECT_TRUE(m_pSound->GetSlot(CSound::GetIdFromName(CString("ring"), false))->m_bLoaded);
}

TEST_F(game_sounds, OnlyTheExactWordSingleMakesOneVoice)
{
    // Only a, with the unquoted lowercase word, gets one voice. The uppercase word, the quoted
    // word with a capital, and a missing voicetype all give several.
    EXPECT_EQ(ReadDefinitions("a = { voicetype = single }\n"
                              "b = { voicetype = SINGLE }\n"
                              "c = { voicetype = \"Single\" }\n"
                              "d = { }\n",
                              SSoundFolder()),
              "");
    EXPECT_EQ(VoicesOf("a"), "0");
    for (char const* pName : { "b", "c", "d" })
    {
        EXPECT_EQ(VoicesOf(pName), "1") << pName;
    }
}

TEST_F(game_sounds, ARepeatedNameKeepsItsFirstIdAndTheSecondTakesAnIdAndASlotAllTheSame)
{
    CLogRecorder Log;
    // This is read before the definitions, so the ids are expected in definition order: nFirst,
    // nFirst + 1, nFirst + 2.
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    EXPECT_EQ(ReadDefinitions("horn = { file = \"a.wav\" }\n"
                              "horn = { file = \"b.wav\" volume = 40 }\n"
                              "drum = { file = \"c.wav\" }\n",
                              SSoundFolder()),
              "");
    // The name horn stays bound to its first id. The repeat still uses up nFirst + 1 and is added
    // with b.wav, so drum lands on nFirst + 2.
    EXPECT_EQ(CSound::GetIdFromName(CString("horn"), false), nFirst);
    EXPECT_EQ(CSound::GetIdFromName(CString("drum"), false), nFirst + 2);
    EXPECT_EQ(AddedWith(*m_pSound, nFirst, 0), "sound/a.wav");
    EXPECT_EQ(AddedWith(*m_pSound, nFirst + 1, 0), "sound/b.wav");
    // The definition's volume 40 is stored in the slot as 4000.
    EXPECT_EQ(m_pSound->GetSlot(nFirst + 1)->m_nVolume, 4000);
    // The repeat is logged exactly once and the reader reports no error.
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), "Duplicate sound: horn"), 1);
}

TEST_F(game_sounds, ADefinitionWithoutFileHasAnEmptyFileAndNoFolder)
{
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    EXPECT_EQ(ReadDefinitions("hush = { volume = 20 }\n", ModFolder(SSoundFolder::MOD_REPLACE)), "");
    EXPECT_EQ(CSound::GetIdFromName(CString("hush"), false), nFirst);
    // Without a file the sound is added with an empty path, not with the mod's folder, even under
    // MOD_REPLACE.
    EXPECT_EQ(AddedWith(*m_pSound, nFirst, 0), "");
}

TEST_F(game_sounds, TheDefinitionsGoToWhicheverPlayerIsInstalled)
{
    // A plain CSimpleSound replaces the fixture's player. m_pSound is nulled so that no helper
    // reads the player that is no longer installed.
    auto* pPlain = new CSimpleSound();
    CSound::SetInstance(pPlain);
    m_pSound = nullptr;
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    CMemoryReader Reader("gong = { file = \"gong.wav\" }\n");
    // The static ReadDefinitions adds to whichever player is installed. Given a null reader it
    // returns false.
    EXPECT_TRUE(CRZ5DirectSound::ReadDefinitions(Reader.get(), ModFolder(SSoundFolder::MOD_REPLACE)));
    EXPECT_EQ(AddedWith(*pPlain, nFirst, 0), "mod/tide/sound/gong.wav");
    EXPECT_FALSE(CRZ5DirectSound::ReadDefinitions(nullptr, SSoundFolder()));
}

// Hostile definitions: cut, damaged and mistyped files never crash, and what was read before a fault stays.
TEST_F(game_sounds, DamagedDefinitionsAreReportedAndWhatCameBeforeStays)
{
    // Each file starts with a good definition of a and then damages the next one. The damage is an
    // unknown key, a file cut off mid-value, a block where a file belongs, a number in place of a
    // block, a word as the volume, stray closing braces, and a path climbing out of the folder
    // together with a huge pitch.
    char const* const Files[] = {
        "a = { file = \"a.wav\" }\nbad = { file = \"b.wav\" loudness = 3 }\n",
        "a = { file = \"a.wav\" }\nbad = { file = ",
        "a = { file = \"a.wav\" }\nbad = { file = { x } }\n",
        "a = { file = \"a.wav\" }\nbad = 7\n",
        "a = { file = \"a.wav\" }\nbad = { volume = loud }\n",
        "a = { file = \"a.wav\" }\n}}}\n",
        "a = { file = \"a.wav\" }\nbad = { file = \"../../../etc/passwd\" pitch = 99999999999 }\n",
    };
    for (char const* pFile : Files)
    {
        SCOPED_TRACE(pFile);
        CLogRecorder Log;
        CSound::ClearNames();
        std::string const Errors = ReadDefinitions(pFile, SSoundFolder());
        EXPECT_EQ(FileOf("a"), "sound/a.wav");
        // The last file only has to keep a. Its errors and whether bad gets registered are not
        // checked.
        if (std::string(pFile).find("passwd") == std::string::npos)
        {
            EXPECT_NE(Errors, "");
            EXPECT_EQ(CSound::GetIdFromName(CString("bad"), false), -1);
        }
    }
}

TEST_F(game_sounds, TheShippedDefinitionsLoadEverySoundWithItsSample)
{
    CLogRecorder Log;
    // The shipped data folder is used, and the definitions path is given with a backslash, the way
    // the game names it.
    ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    {
        CReader Reader(new CTextLexer(CString("interface\\sound.sfx")), CString("UNNAMED_SESSION"));
        EXPECT_TRUE(m_pSound->InitFromFile(&Reader));
        EXPECT_TRUE(Reader.IsOk()) << TextOf(Reader.GetErrors());
    }
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), ""), 0);
    // The names the game plays.
    std::vector<std::string> Names = { "desert", "jungle", "mountainranges", "opensea", "plains", "shoresea", "forest",
                                       "click", "court_click", "country_select", "connecting", "time_forward",
                                       "time_back", "techadvance", "stabilityup", "stabilitydown", "moneyin",
                                       "moneyout", "newmonarch", "revolt", "declarewar", "declarewar_onus",
                                       "diplomaticoffer", "diplomaticsuccess", "diplomaticfailure", "spiesuccess",
                                       "spiefailure", "colonisationsuccess", "colonisationfailure", "events_general",
                                       "army_click", "boat_click", "army_move", "navy_move", "illegal_moveorder",
                                       "click_enemyprovince", "mergearmynavy", "reinforce_army", "reinforce_navy",
                                       "transferregimentship", "disband_unit", "build_building", "cityambience",
                                       "battle_background", "battle_background_naval", "temple_dozavere",
                                       "temple_skerrin", "temple_qesharic", "temple_isquenic", "textile", "refinery",
                                       "warf", "weapons", "fine_arts_academy", "university" };
    // Each kind gets five numbered variants, from forest_event_1 to forest_event_5 and so on,
    // which adds thirty names to the list.
    for (char const* pKind : { "forest_event_", "shoresea_event_", "plains_event_", "battle_event_cannon_",
                               "battle_event_musket_", "battle_event_swordhit_" })
    {
        for (int n = 1; n <= 5; ++n)
        {
            Names.push_back(pKind + std::to_string(n));
        }
    }
    for (std::string const& Name : Names)
    {
        int const nId = CSound::GetIdFromName(CString(Name.c_str()), true);
        // An id below nFirst would mean the name was registered before this read.
        ASSERT_GE(nId, nFirst) << Name;
        ASSERT_NE(m_pSound->GetSlot(nId), nullptr) << Name;
        EXPECT_TRUE(m_pSound->GetSlot(nId)->m_bLoaded) << Name << ": its sample must be in the sound folder";
        // Every shipped sound is expected to sit directly in the game's sound folder under its own
        // name.
        EXPECT_EQ(TextOf(m_pSound->GetSlot(nId)->m_File), "sound/" + Name + ".wav");
    }
    int const nClick = CSound::GetIdFromName(CString("click"), false);
    // click is the first definition read, so it takes the first handle. Its volume is stored
    // scaled, like the 40 that became 4000 above.
    EXPECT_EQ(nClick, nFirst);
    EXPECT_EQ(m_pSound->GetSlot(nClick)->m_eVoices, VOICES_SINGLE);
    EXPECT_EQ(m_pSound->GetSlot(nClick)->m_nVolume, 8000);
}
} // namespace
