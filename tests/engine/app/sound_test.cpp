// The sound player interface: the silent stand-in, the singleton, sound names, alternatives and the sound definitions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/soundconfigurator.h"
#include "engine/app/sound.h"
#include "engine/core/random.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "port/platform/files.h"
#include "engine/app/simplesound.h"
#include "engine/app/appfixture.h"
#include "support/scratchfolder.h"

using appfixture::CLogRecorder;
using appfixture::CTextReader;

namespace
{
// Counts its own destruction, to show who owns the player.
class CCountedSound : public CNullSound
{
public:
    // Stores only the address of a counter that the test owns. The counter must outlive this
    // object, because the destructor writes through that address.
    explicit CCountedSound(int* pDestroyed) : m_pDestroyed(pDestroyed) {}
    // Adds exactly one to the counter each time a player is destroyed. A count of 1 after a
    // replacement shows that the singleton deleted the old player. A count of 0 shows that it did
    // not.
    ~CCountedSound() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

// Every test starts with no player and no names, and leaves it so.
class sound_player : public ::testing::Test
{
protected:
    // The player and the name table are process-wide state that every test shares. A name filed by
    // one test would otherwise change what GetIdFromName answers in the next.
    void SetUp() override
    {
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
    }
    // Setting nullptr deletes whatever player the test installed, so a test that calls
    // InstallRecorder needs no cleanup of its own.
    void TearDown() override
    {
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
    }

    // Installs a recording player and returns it (owned by the singleton).
    static CSimpleSound& InstallRecorder()
    {
        // The player is allocated with new and handed to SetInstance, which deletes it on the next
        // SetInstance call. The returned reference is therefore usable only until another player
        // is set or until TearDown runs.
        auto* pSound = new CSimpleSound();
        CSound::SetInstance(pSound);
        return *pSound;
    }
};
} // namespace

// With no player installed, AccessInstance keeps returning one CNullSound object. Every call on it
// does nothing observable: nothing plays or fades, and AddSound reports failure. Volume reads
// FULL_VOLUME and IsSoundUsed still answers true.
TEST_F(sound_player, answers_with_a_silent_player_until_one_is_set)
{
    CSound* const pSound = CSound::AccessInstance();
    ASSERT_NE(dynamic_cast<CNullSound*>(pSound), nullptr);
    EXPECT_EQ(pSound, CSound::AccessInstance());
    pSound->Play(3);
    pSound->Play(3, PLAY_REPEAT, 10000, 128);
    EXPECT_FALSE(pSound->IsPlaying(3));
    EXPECT_FALSE(pSound->IsFading(3));
    EXPECT_FALSE(pSound->AddSound(0, "any.wav", VOICES_MULTIPLE));
    EXPECT_EQ(pSound->GetVolume(), CSound::FULL_VOLUME);
    EXPECT_TRUE(pSound->IsSoundUsed());
}

// Covers three SetInstance cases. Passing the same pointer again deletes nothing. Passing a
// different pointer deletes the old player once. Passing nullptr deletes the current player, and
// AccessInstance falls back to the silent player.
TEST_F(sound_player, owns_the_installed_player_and_deletes_the_one_it_replaces)
{
    int nFirstDestroyed = 0;
    int nSecondDestroyed = 0;
    auto* pFirst = new CCountedSound(&nFirstDestroyed);
    CSound::SetInstance(pFirst);
    CSound::SetInstance(pFirst);
    EXPECT_EQ(nFirstDestroyed, 0) << "setting the same player again must not delete it";
    CSound::SetInstance(new CCountedSound(&nSecondDestroyed));
    EXPECT_EQ(nFirstDestroyed, 1);
    CSound::SetInstance(nullptr);
    EXPECT_EQ(nSecondDestroyed, 1);
    EXPECT_NE(dynamic_cast<CNullSound*>(CSound::AccessInstance()), nullptr);
}

TEST_F(sound_player, plays_without_a_volume_at_the_players_volume_and_the_centre)
{
    CSimpleSound& Sound = InstallRecorder();
    // The qualified call runs CSound's own Volume without virtual dispatch. ClearRecord then drops
    // anything recorded so far, so the record holds only the two plays.
    Sound.CSound::Volume(7000);
    Sound.ClearRecord();
    Sound.Play(4);
    Sound.Play(5, PLAY_REPEAT);
    // Each line reads "Play id repeat volume pan". With no volume or pan given, the plays take the
    // player's 7000 and the centre 128. PLAY_REPEAT shows as 1 and the plain play as 0.
    EXPECT_EQ(Sound.GetRecord(), (std::vector<std::string>{ "Play 4 0 7000 128", "Play 5 1 7000 128" }));
}

TEST_F(sound_player, files_names_case_insensitively_and_keeps_the_first_id_of_a_repeated_name)
{
    CLogRecorder Log;
    CSound::AddNameIdRelation("a", 0);
    CSound::AddNameIdRelation("a", 2);
    CSound::AddNameIdRelation("Cannon", 5);
    // The second relation for "a" is ignored, so the first id 0 stands. Lookup ignores case, so
    // "CANNON" finds the name filed as "Cannon".
    EXPECT_EQ(CSound::GetIdFromName("a", false), 0);
    EXPECT_EQ(CSound::GetIdFromName("CANNON", false), 5);
    // Only the repeated "a" is logged. Its line carries the KorvenhaldError category and ends in a
    // newline.
    ASSERT_EQ(Log.Lines().size(), 1u);
    EXPECT_EQ(Log.Lines()[0].m_nCategory, KorvenhaldError.GetKey());
    EXPECT_EQ(Log.Lines()[0].m_Text, "Duplicate sound: a\n");
}

TEST_F(sound_player, an_unknown_name_is_minus_one_and_logged_only_when_asked)
{
    CLogRecorder Log;
    // -1 means not found. The second argument decides whether the miss is logged, so this call
    // leaves the log empty and the call below adds one error line.
    EXPECT_EQ(CSound::GetIdFromName("missing", false), -1);
    EXPECT_TRUE(Log.Lines().empty());
    EXPECT_EQ(CSound::GetIdFromName("missing", true), -1);
    ASSERT_EQ(Log.Lines().size(), 1u);
    EXPECT_EQ(Log.Lines()[0].m_nCategory, KorvenhaldError.GetKey());
    EXPECT_EQ(Log.Lines()[0].m_Text, "Sound missing not found.\n");
}

TEST_F(sound_player, alternatives_share_the_plays_and_leave_the_game_generator_alone)
{
    CSimpleSound& Sound = InstallRecorder();
    // The seed makes the run repeatable. The game's draw count and generator state are captured
    // before any play so that they can be compared once all four cases are done.
    std::srand(12345);
    int32_t const nDrawsBefore = CSystem::_nRandomCount;
    int32_t const nStateBefore = CRandom::GetState();

    struct SCase
    {
        int m_nAlternatives;
    };
    for (SCase const Case : { SCase{ 2 }, SCase{ 3 }, SCase{ 4 }, SCase{ 5 } })
    {
        Sound.ClearRecord();
        // Plays 2000 times per alternative. For example, 3 alternatives give 6000 plays, and about
        // 2000 are expected for each of ids 10, 11 and 12.
        int const nPlays = 2000 * Case.m_nAlternatives;
        for (int i = 0; i < nPlays; ++i)
        {
            switch (Case.m_nAlternatives)
            {
            case 2: Sound.Play(10, 11); break;
            case 3: Sound.Play(10, 11, 12); break;
            case 4: Sound.Play(10, 11, 12, 13); break;
            default: Sound.Play(10, 11, 12, 13, 14); break;
            }
        }
        std::vector<int> Counts(static_cast<size_t>(Case.m_nAlternatives), 0);
        for (std::string const& Line : Sound.GetRecord())
        {
            // Every record line starts with "Play " (5 characters), so substr(5) begins at the id
            // and stoi stops at the next space. For example, "Play 11 …" gives 11.
            int const nId = std::stoi(Line.substr(5));
            ASSERT_GE(nId, 10);
            // The id must lie in 10 to 10+n-1; with n = 2 that means 10 or 11. This shows the
            // player chose only among the ids it was given.
            ASSERT_LT(nId, 10 + Case.m_nAlternatives);
            // nId - 10 maps each id to its counter. Id 10 goes to Counts[0] and the last
            // alternative to Counts[n-1].
            ++Counts[static_cast<size_t>(nId - 10)];
        }
        for (int const nCount : Counts)
        {
            // 2000 expected each; far outside chance for a fair choice.
            EXPECT_GT(nCount, 1700) << Case.m_nAlternatives << " alternatives";
            EXPECT_LT(nCount, 2300) << Case.m_nAlternatives << " alternatives";
        }
    }
    // Checked once after all 28000 plays (2000 × (2+3+4+5)). Choosing between alternatives must
    // not advance the game's draw count or its generator state.
    EXPECT_EQ(CSystem::_nRandomCount, nDrawsBefore);
    EXPECT_EQ(CRandom::GetState(), nStateBefore);
}

TEST_F(sound_player, the_silent_player_ignores_alternatives_too)
{
    CSound* const pSound = CSound::AccessInstance();
    std::srand(7);
    int const nExpected = std::rand();
    // Reseeding with the same value makes the next rand() repeat nExpected. If the silent player
    // drew a number, rand() would return a later value in the sequence instead.
    std::srand(7);
    pSound->Play(1, 2);
    pSound->Play(1, 2, 3, 4, 5);
    EXPECT_EQ(std::rand(), nExpected) << "the silent player draws nothing";
}

// Sound definitions

TEST_F(sound_player, definitions_take_ids_in_file_order_and_a_repeated_name_keeps_its_first_id)
{
    CLogRecorder Log;
    CSimpleSound& Sound = InstallRecorder();
    // Handles keep counting across tests, so each expected id below is an offset from the handle
    // that is free now.
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    CTextReader Reader("a = { file = \"a.wav\" }\n"
                       "b = { file = \"b.wav\" volume = 50 pitch = 3 pan = 200 voicetype = \"single\" }\n"
                       "a = { file = \"a2.wav\" }\n");
    EXPECT_TRUE(Sound.InitFromFile(Reader.get()));
    EXPECT_TRUE(Reader->IsOk());

    std::string const A = std::to_string(nFirst);
    std::string const B = std::to_string(nFirst + 1);
    std::string const A2 = std::to_string(nFirst + 2);
    // Each definition asks for AddSound with id, file and voice flag, then ModifyVolume. "single"
    // gives flag 0; the default gives flag 1 and volume 100. Pitch and Pan are sent only when the
    // block sets them. The repeated "a" still takes handle nFirst+2 and loads a2.wav.
    EXPECT_EQ(Sound.GetRecord(), (std::vector<std::string>{
                                     "AddSound " + A + " a.wav 1",
                                     "ModifyVolume 100 " + A,
                                     "AddSound " + B + " b.wav 0",
                                     "ModifyVolume 50 " + B,
                                     "Pitch " + B + " 3",
                                     "Pan " + B + " 200",
                                     "AddSound " + A2 + " a2.wav 1",
                                     "ModifyVolume 100 " + A2,
                                 }));
    // The name keeps its first id, nFirst, even though a2.wav went to nFirst+2. Three definitions
    // consumed three handles.
    EXPECT_EQ(CSound::GetIdFromName("a", true), nFirst);
    EXPECT_EQ(CSound::GetIdFromName("b", true), nFirst + 1);
    EXPECT_EQ(CSoundConfigurator::GetNextSoundHandle(), nFirst + 3);
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), "Duplicate sound: a"), 1);
}

TEST_F(sound_player, a_definition_reads_its_keys_and_any_other_voice_type_allows_overlap)
{
    struct SCase
    {
        char const* m_pBlock;
        char const* m_pFile;
        int m_nPitch;
        int m_nPan;
        bool m_bVoices;
        int m_nVolume;
    };
    // The defaults are no file, pitch -1, pan 0, overlap allowed and volume 100. Only the exact
    // lowercase "single" turns overlap off, so "Single" and "multi" both leave it on. Explicit
    // pitch -1 and pan 0 equal the defaults, and volume 250 is kept as written.
    SCase const Cases[] = {
        { "{ }", "", -1, 0, true, 100 },
        { "{ file = \"s/x.wav\" }", "s/x.wav", -1, 0, true, 100 },
        { "{ voicetype = \"single\" }", "", -1, 0, false, 100 },
        { "{ voicetype = \"multi\" }", "", -1, 0, true, 100 },
        { "{ voicetype = \"Single\" }", "", -1, 0, true, 100 },
        { "{ pitch = -1 pan = 0 volume = 250 }", "", -1, 0, true, 250 },
        { "{ pitch = 12 pan = 64 }", "", 12, 64, true, 100 },
    };
    for (SCase const& Case : Cases)
    {
        // Each case gets a fresh configurator, so no value read in one block carries into the
        // next.
        CSoundConfigurator Configurator("x");
        // Dropping the first character removes the '{'. For example, "{ }" becomes " }", so Read
        // sees only the keys and the closing brace.
        CTextReader Reader(std::string(Case.m_pBlock + 1));
        // The reader stands after the block's opening brace, as after a statement.
        Configurator.Read(*Reader);
        EXPECT_TRUE(Reader->IsOk()) << Case.m_pBlock;
        EXPECT_EQ(appfixture::TextOf(Configurator.GetFile()), Case.m_pFile) << Case.m_pBlock;
        EXPECT_EQ(Configurator.GetPitch(), Case.m_nPitch) << Case.m_pBlock;
        EXPECT_EQ(Configurator.GetPan(), Case.m_nPan) << Case.m_pBlock;
        EXPECT_EQ(Configurator.HasVoices(), Case.m_bVoices) << Case.m_pBlock;
        EXPECT_EQ(Configurator.GetVolume(), Case.m_nVolume) << Case.m_pBlock;
    }
}

TEST_F(sound_player, a_faulty_definition_is_logged_and_not_added)
{
    CLogRecorder Log;
    CSimpleSound& Sound = InstallRecorder();
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    // The unknown key "loudness" sinks the whole definition. InitFromFile still answers true, but
    // the reader holds an error. Nothing is asked of the player, no handle is taken and the name
    // is not filed.
    CTextReader Reader("bad = { file = \"a.wav\" loudness = 3 }\n");
    EXPECT_TRUE(Sound.InitFromFile(Reader.get()));
    EXPECT_FALSE(Reader->IsOk());
    EXPECT_TRUE(Sound.GetRecord().empty());
    EXPECT_EQ(CSoundConfigurator::GetNextSoundHandle(), nFirst);
    EXPECT_EQ(CSound::GetIdFromName("bad", false), -1);
    // Exactly one error line mentioning "loudness" is logged.
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), "loudness"), 1);
}

TEST_F(sound_player, a_definition_that_is_no_block_cannot_swallow_the_next_one)
{
    CLogRecorder Log;
    CSimpleSound& Sound = InstallRecorder();
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    // "stray = 5" gives a bare value where a block is required.
    CTextReader Reader("stray = 5\n"
                       "b = { file = \"b.wav\" }\n");
    EXPECT_TRUE(Sound.InitFromFile(Reader.get()));
    // The stray value alone is at fault; "b" is not taken as a key of "stray".
    std::string const Errors = appfixture::TextOf(Reader->GetErrors());
    // The reported token is "stray" and never "b", so the reader did not treat "b" as a key inside
    // the faulty definition.
    EXPECT_NE(Errors.find("token: stray"), std::string::npos) << Errors;
    EXPECT_EQ(Errors.find("token: b"), std::string::npos) << Errors;
    // The reader keeps its first error, so "b" is read in step but not completed.
    EXPECT_TRUE(Sound.GetRecord().empty());
    // No handle was taken, yet the reader reached the end of the text. The whole file was read
    // through despite the first error.
    EXPECT_EQ(CSoundConfigurator::GetNextSoundHandle(), nFirst);
    EXPECT_TRUE(Reader->IsAtFileEnd());
}

TEST_F(sound_player, an_empty_file_defines_nothing_and_a_missing_reader_reads_nothing)
{
    CSimpleSound& Sound = InstallRecorder();
    CTextReader Reader("# no sounds yet\n");
    // A file holding only a comment succeeds and asks nothing of the player. A null reader answers
    // false.
    EXPECT_TRUE(Sound.InitFromFile(Reader.get()));
    EXPECT_FALSE(Sound.InitFromFile(nullptr));
    EXPECT_TRUE(Sound.GetRecord().empty());
}

TEST_F(sound_player, the_silent_player_reads_definitions_and_files_their_names)
{
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    CTextReader Reader("click = { file = \"click.wav\" }\n");
    // Even the silent player files names and takes handles, so "click" gets nFirst although no
    // sample is loaded.
    EXPECT_TRUE(CSound::AccessInstance()->InitFromFile(Reader.get()));
    EXPECT_EQ(CSound::GetIdFromName("click", false), nFirst);
}

TEST_F(sound_player, a_definitions_file_loads_with_its_samples)
{
    CLogRecorder Log;
    // The engine takes a sample's path from the data folder as written; the game's own
    // definitions place theirs in its sound folder and are tested with the game.
    std::filesystem::path const Folder = support::MakeScratchDataFolder();
    support::WriteWholeFile(Folder / "interface" / "sound.sfx", "click = {\n"
                                                              "    file = \"sound/click.wav\"\n"
                                                              "    volume = 80\n"
                                                              "    voicetype = \"single\"\n"
                                                              "}\n"
                                                              "page_turn = { file = \"sound/page_turn.wav\" }\n"
                                                              "bell = { file = \"sound/bell.wav\" volume = 60 pan = 160 }\n");
    for (char const* pSample : { "click.wav", "page_turn.wav", "bell.wav" })
    {
        // Each sample file holds only the bytes "RIFF". The test expects the slot to count as
        // loaded with that content.
        support::WriteWholeFile(Folder / "sound" / pSample, "RIFF");
    }
    CSimpleSound& Sound = InstallRecorder();
    int const nFirst = CSoundConfigurator::GetNextSoundHandle();
    {
        // The reader lives in its own block, so it is gone before the checks below. Any reader
        // errors are printed with the failure.
        CReader Reader(new CTextLexer(CString("interface\\sound.sfx")), CString("UNNAMED_SESSION"));
        EXPECT_TRUE(Sound.InitFromFile(&Reader));
        EXPECT_TRUE(Reader.IsOk()) << appfixture::TextOf(Reader.GetErrors());
    }
    // Matching on an empty text expects no error line of any text while loading.
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), ""), 0);
    char const* const Names[] = { "click", "page_turn", "bell" };
    for (int i = 0; i < 3; ++i)
    {
        int const nId = CSound::GetIdFromName(Names[i], true);
        EXPECT_EQ(nId, nFirst + i) << Names[i];
        ASSERT_NE(Sound.GetSlot(nId), nullptr) << Names[i];
        EXPECT_TRUE(Sound.GetSlot(nId)->m_bLoaded) << Names[i] << ": its sample is in the data folder";
    }
    int const nClick = CSound::GetIdFromName("click", false);
    EXPECT_EQ(Sound.GetSlot(nClick)->m_eVoices, VOICES_SINGLE);
    // The 80 in the file is stored as 8000, a factor of 100 between the definition's volume and
    // the slot's volume.
    EXPECT_EQ(Sound.GetSlot(nClick)->m_nVolume, 8000);
    // bell is the third definition, at nFirst+2. Its pan of 160 in the file is expected as balance
    // 32 in the slot.
    EXPECT_EQ(Sound.GetSlot(nFirst + 2)->m_nBalance, 32);
}
