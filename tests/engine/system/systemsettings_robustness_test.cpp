// The settings file under hostile input: random statements against a model, random bytes, and saved files mutated on disc.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "tests/engine/data/fuzzfixture.h"

using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;

namespace
{
// The volume and speed keys with the getter of each.
struct SFloatKey
{
    char const* m_pName;
    // Pointer to a const member getter, called as (Settings.*Key.m_pGet)(), so one loop can check
    // every key in the table.
    float (CSystemSettings::*m_pGet)() const;
    // The value the model test expects when a key is absent from the text or is given a non-finite
    // number.
    float m_fDefault;
};

// Keys are picked by index through Random.Below(NO_OF_FLOAT_KEYS), so an entry added here joins
// the random statements and the finiteness checks with no other change.
SFloatKey const FLOAT_KEYS[] = {
    {"master_volume", &CSystemSettings::GetMasterVolume, CSystemSettings::DEFAULT_MASTER_VOLUME},
    {"sound_fx_volume", &CSystemSettings::GetSoundFxVolume, CSystemSettings::DEFAULT_SOUND_FX_VOLUME},
    {"music_volume", &CSystemSettings::GetMusicVolume, CSystemSettings::DEFAULT_MUSIC_VOLUME},
    {"ambient_volume", &CSystemSettings::GetAmbientVolume, CSystemSettings::DEFAULT_AMBIENT_VOLUME},
    {"scroll_speed", &CSystemSettings::GetScrollSpeed, CSystemSettings::DEFAULT_SCROLL_SPEED},
    {"camera_rotation_speed", &CSystemSettings::GetCameraRotationSpeed, CSystemSettings::DEFAULT_CAMERA_ROTATION_SPEED},
    {"zoom_speed", &CSystemSettings::GetZoomSpeed, CSystemSettings::DEFAULT_ZOOM_SPEED},
    {"mouse_speed", &CSystemSettings::GetMouseSpeed, CSystemSettings::DEFAULT_MOUSE_SPEED},
};
// std::size gives the entry count of the array, which is the exclusive upper bound passed to
// Random.Below.
size_t const NO_OF_FLOAT_KEYS = std::size(FLOAT_KEYS);

// Reads the settings from text in memory, as LoadSettings reads the file; the
// number of recorded errors.
int ReadSettingsText(CSystemSettings& Settings, std::string const& Text)
{
    // The blob holds the bytes that the memory file reads from. It is declared before Reader, so
    // it is destroyed after it and outlives every read.
    CBlob Blob;
    Blob.Append(Text.data(), static_cast<uint32_t>(Text.size()));
    // The reader takes the lexer, and the lexer wraps a memory file over the blob. The class's own
    // session name is used so that reading matches LoadSettings.
    CReader Reader(new CTextLexer(new CMemoryFile(&Blob, false, FILETYPE_TEXT)), CSystemSettings::SESSION_NAME);
    // Read is called again until the reader reports the end of the file, so a Read that stops
    // early on a bad statement does not leave the rest of the text unread. With empty text the
    // body still runs once.
    do
    {
        Settings.Read(Reader);
    } while (!Reader.IsAtFileEnd());
    // Only errors recorded by the reader are counted here, not logged lines. The model test
    // compares this count with the number of statements it built to fail.
    return Reader.GetErrorList().GetCount();
}

// Every float getter must return a finite number, and a failure names the key it came from.
void ExpectFinite(CSystemSettings const& Settings)
{
    for (SFloatKey const& Key : FLOAT_KEYS)
    {
        EXPECT_TRUE(std::isfinite((Settings.*Key.m_pGet)())) << Key.m_pName;
    }
}
} // namespace

TEST(SystemSettingsRobustness, RandomStatementsReadAsTheModelSays)
{
    // Numbers are taken as they stand, non-finite ones give the default, a
    // value that is no number is recorded and changes nothing, and the keys of
    // other settings are passed over with their blocks without an error.
    CFuzzRandom Random(0x5E77'0001);
    // All 300 rounds draw from one generator with a fixed seed, so a failing round can be
    // reproduced. Each round builds fresh text and a fresh model.
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        // The model starts from the defaults, and each generated statement updates it the way the
        // reader should, so a later statement for a key overrides an earlier one.
        std::map<std::string, float> Expected;
        for (SFloatKey const& Key : FLOAT_KEYS)
        {
            Expected[Key.m_pName] = Key.m_fDefault;
        }
        std::string Language = "l_english";
        std::string Text;
        int nErrors = 0;
        // Between 0 and 19 statements are made. Zero gives empty text, which must read without
        // errors and leave every default in place.
        for (uint32_t i = Random.Below(20); i > 0; --i)
        {
            SFloatKey const& Key = FLOAT_KEYS[Random.Below(NO_OF_FLOAT_KEYS)];
            // Six choices: a plain number (weight two), a non-finite number, a malformed word, a
            // gui block, and an unrelated block.
            switch (Random.Below(6))
            {
            case 0:
            case 1:
            {
                // The drawn integer divided by 8 gives a multiple of 0.125 within ±12500, e.g.
                // 12345 / 8 = 1543.125. Eighths of this size are exact in float, and to_string
                // prints six decimals ("1543.125000"), so the text reads back to exactly this
                // value and the exact float comparison below holds.
                float const fValue = static_cast<float>(Random.Between(-100000, 100000)) / 8.0f;
                Text += std::string(Key.m_pName) + " = " + std::to_string(fValue) + "\n";
                Expected[Key.m_pName] = fValue;
                break;
            }
            case 2:
            {
                // "1e39" is beyond the largest float and "-1e300" is far beyond it, so, like nan
                // and inf, these must give the key's default.
                char const* const NonFinite[] = {"nan", "-nan", "inf", "-inf", "1e39", "-1e300"};
                Text += std::string(Key.m_pName) + " = " + NonFinite[Random.Below(6)] + "\n";
                Expected[Key.m_pName] = Key.m_fDefault;
                break;
            }
            case 3:
                // A value that is no number adds one expected reader error and leaves the model's
                // value for that key as it was.
                Text += std::string(Key.m_pName) + " = loud\n";
                ++nErrors;
                break;
            case 4:
            {
                // A random name of 1 to 10 letters drawn from a to h, prefixed with "l_". The last
                // gui block in the text decides the expected language.
                std::string const Name = "l_" + Random.Text("abcdefgh", Random.Between(1, 10));
                Text += "gui = { language = \"" + Name + "\" }\n";
                Language = Name;
                break;
            }
            default:
                // A block with nested blocks and a list. It must be skipped whole, with no error,
                // and none of its inner keys may touch the settings.
                Text += "hotkeys = { a = 1 b = { c = 2 } list = { 1 2 } }\n";
                break;
            }
        }
        CSystemSettings Settings;
        // The error count must equal the number of malformed statements, so skipped blocks and
        // non-finite numbers count as no errors.
        EXPECT_EQ(ReadSettingsText(Settings, Text), nErrors) << Text;
        for (SFloatKey const& Key : FLOAT_KEYS)
        {
            EXPECT_EQ((Settings.*Key.m_pGet)(), Expected[Key.m_pName]) << Key.m_pName << "\n" << Text;
        }
        EXPECT_EQ(Settings.GetGUISettings().GetLanguage().GetString(), Language);
    }
}

TEST(SystemSettingsRobustness, RandomBytesLeaveEveryValueFinite)
{
    CFuzzRandom Random(0x5E77'0002);
    // The structural characters are mixed with letters from the key names and the letters of "nan"
    // and "inf". Random text then forms near-keys, blocks and non-finite words far more often than
    // random bytes would.
    std::string const Alphabet = fuzzfixture::StructuralCharacters() + "master_volumezoomspeedguilanguagenaif";
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        // Half the rounds use raw bytes and half use alphabet text, each up to 399 long.
        std::string const Text = Random.OneIn(2) ? Random.Bytes(Random.Below(400)) : Random.Text(Alphabet, Random.Below(400));
        CSystemSettings Settings;
        // No model of the outcome exists for garbage, so the error count is ignored and only
        // finiteness is checked.
        ReadSettingsText(Settings, Text);
        ExpectFinite(Settings);
    }
}

namespace
{
// A scratch data folder with the platform system and a clock that moves on by
// itself, so that loading measures the processor without a real second.
class settings_on_disc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One folder a test, so that tests run side by side do not share a file.
        ::testing::TestInfo const* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder under RZ5_TEST_OUTPUT_DIR. The folder is removed and
        // re-created, so a settings file left from an earlier run cannot be loaded.
        m_Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (std::string("settings_robustness.") + pInfo->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        // ASSERT inside SetUp ends the test if the data folder cannot be set, before any file is
        // written elsewhere.
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
        // The headless backend and its self-advancing clock are installed before the system
        // instance is created.
        UseHeadlessBackend(true).SetAdvancePerReading(1000);
        CSystem::SetInstance(new CMSWIN_DX_System());
    }

    // Teardown goes in reverse order: the system is released before the backend it was built over.
    void TearDown() override
    {
        CSystem::SetInstance(nullptr);
        SetPlatformBackend(nullptr);
    }

    std::string ReadFile() const
    {
        // The file is read in binary mode so no line-end translation hides the saved bytes. A
        // missing file yields an empty string.
        std::ifstream In(m_Folder / CSystemSettings::FILE_NAME, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    void WriteFile(std::string const& Text) const
    {
        // Opening the ofstream truncates the file, so each round's mutated text fully replaces the
        // previous one.
        std::ofstream Out(m_Folder / CSystemSettings::FILE_NAME, std::ios::binary);
        Out << Text;
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(settings_on_disc, SavedFilesMutatedOnDiscLoadWithFiniteValues)
{
    CFuzzRandom Random(0x5E77'0003);
    // A non-default music volume and language give the saved text values that are worth mutating.
    CSystemSettings Saved;
    Saved.SetMusicVolume(12.5f);
    Saved.AccessGUISettings().SetLanguage("l_german");
    Saved.SaveSettings();
    std::string const Original = ReadFile();
    // Every round writes a fresh mutation of the one saved text and loads it into a new object, so
    // damage never builds up across rounds.
    for (int nRound = 0; nRound < 40; ++nRound)
    {
        WriteFile(Mutate(Original, Random));
        CSystemSettings Loaded;
        // true skips completing the graphics settings, as in the other file-based tests.
        Loaded.LoadSettings(true);
        ExpectFinite(Loaded);
    }
}

TEST_F(settings_on_disc, ALanguageChangedInTheFileIsLoadedAsChangedAndNothingElseMoves)
{
    CFuzzRandom Random(0x5E77'0004);
    CSystemSettings Saved;
    Saved.SetZoomSpeed(3.5f);
    Saved.AccessGUISettings().SetLanguage("MARKER");
    Saved.SaveSettings();
    std::string const Original = ReadFile();
    // The first "MARKER" in the saved text is the quoted language value, and its six bytes are
    // replaced below.
    size_t const nAt = Original.find("MARKER");
    ASSERT_NE(nAt, std::string::npos);
    for (int nRound = 0; nRound < 20; ++nRound)
    {
        // Any bytes a quoted string carries: no quote, zero byte or line end.
        std::string Language = Random.Bytes(Random.Below(100));
        for (char& c : Language)
        {
            // Every other byte value, including high bytes and control characters, is left as it
            // is.
            c = c == '"' || c == '\0' || c == '\n' ? '_' : c;
        }
        std::string Text = Original;
        // 6 is the length of "MARKER", so only the language text changes and the quotes around it
        // stay.
        Text.replace(nAt, 6, Language);
        WriteFile(Text);
        CSystemSettings Loaded;
        Loaded.LoadSettings(true);
        // The language must come back byte for byte, e.g. with spaces, braces or '=' inside the
        // quotes.
        EXPECT_EQ(Loaded.GetGUISettings().GetLanguage().GetString(), Language);
        EXPECT_EQ(Loaded.GetZoomSpeed(), 3.5f);
        // The music volume was never set before saving, so it must still read as the default,
        // showing the replaced text did not spill into other keys.
        EXPECT_EQ(Loaded.GetMusicVolume(), CSystemSettings::DEFAULT_MUSIC_VOLUME);
    }
}
