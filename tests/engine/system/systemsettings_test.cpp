// The settings file: defaults, reading with faulty values, the machine lines, saving and the round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
using support::CLineKeeper;
using support::ReadWholeFile;
using support::SLoggedLine;
using support::TextOf;
using support::WriteWholeFile;

// The eight float settings in getter order. The defaulted == compares each member exactly.
struct SFloats
{
    float m_fMaster;
    float m_fSoundFx;
    float m_fMusic;
    float m_fAmbient;
    float m_fScroll;
    float m_fCamera;
    float m_fZoom;
    float m_fMouse;

    bool operator==(SFloats const& Other) const = default;
};

// Members are filled in the same order SFloats declares them, which is the order of DEFAULTS and
// of the test cases' braces.
SFloats FloatsOf(CSystemSettings const& Settings)
{
    return { Settings.GetMasterVolume(), Settings.GetSoundFxVolume(), Settings.GetMusicVolume(),
             Settings.GetAmbientVolume(), Settings.GetScrollSpeed(), Settings.GetCameraRotationSpeed(),
             Settings.GetZoomSpeed(), Settings.GetMouseSpeed() };
}

// Found by gtest through argument-dependent lookup, so a failed comparison prints the eight
// numbers.
void PrintTo(SFloats const& Floats, std::ostream* pOut)
{
    *pOut << Floats.m_fMaster << " " << Floats.m_fSoundFx << " " << Floats.m_fMusic << " " << Floats.m_fAmbient << " "
          << Floats.m_fScroll << " " << Floats.m_fCamera << " " << Floats.m_fZoom << " " << Floats.m_fMouse;
}

// In SFloats order: master, sound effects and music 100; ambient, scroll, camera, zoom and mouse
// 50.
SFloats const DEFAULTS = { 100, 100, 100, 50, 50, 50, 50, 50 };

// The exact bytes SaveSettings writes for a default object. The float keys appear in this order,
// not in getter order, each with six decimals.
std::string const DEFAULT_FILE = "gui={\n"
                                 "    language=\"l_english\"\n"
                                 "}\n"
                                 "graphics={\n"
                                 "    size={\n"
                                 "        x=1024\n"
                                 "        y=768\n"
                                 "    }\n"
                                 "\n"
                                 "    refreshRate=0\n"
                                 "    fullScreen=yes\n"
                                 "    shadows=no\n"
                                 "    shadowSize=2048\n"
                                 "    multisampling=2\n"
                                 "    anisotropicFiltering=0\n"
                                 "    gamma=50.000000\n"
                                 "}\n"
                                 "sound_fx_volume=100.000000\n"
                                 "music_volume=100.000000\n"
                                 "scroll_speed=50.000000\n"
                                 "camera_rotation_speed=50.000000\n"
                                 "zoom_speed=50.000000\n"
                                 "mouse_speed=50.000000\n"
                                 "master_volume=100.000000\n"
                                 "ambient_volume=50.000000\n";

// A scratch data folder, the platform system, a manual clock that moves
// on with every reading (so that measuring the processor takes no real
// second), and a recorder of the log.
class settings_file : public ::testing::Test
{
protected:
    // The data folder is set first, then the backend, then the system over it, and last the
    // logger.
    void SetUp() override
    {
        m_Folder = support::FreshTestFolder();
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
        CHeadlessBackend& Backend = UseHeadlessBackend(true);
        Backend.SetAdvancePerReading(1000);
        CSystem::SetInstance(new CMSWIN_DX_System());
        // Every logged line lands in m_Lines, so tests can count error lines and read the machine
        // lines.
        CLogger::SetInstance(new CLineKeeper(&m_Lines));
    }

    // The instances are cleared in the reverse of the order SetUp installed them.
    void TearDown() override
    {
        CLogger::SetInstance(nullptr);
        CSystem::SetInstance(nullptr);
        SetPlatformBackend(nullptr);
    }

    void PutSettings(std::string const& Text) const { WriteWholeFile(m_Folder / "settings.txt", Text); }

    std::string ReadSettings() const { return ReadWholeFile(m_Folder / "settings.txt"); }

    // Loads a fresh settings object from the text.
    CSystemSettings Loaded(std::string const& Text, bool bSkipGraphicsInit = true)
    {
        // The file is written before the fresh object loads, so each call sees only the given
        // text. The object is returned by value.
        PutSettings(Text);
        CSystemSettings Settings;
        Settings.LoadSettings(bSkipGraphicsInit);
        return Settings;
    }

    // Only lines logged under the KorvenhaldError category are counted. The three machine lines
    // use another category and do not count.
    int CountErrors() const
    {
        int nCount = 0;
        for (SLoggedLine const& Line : m_Lines)
        {
            nCount += Line.m_nCategory == KorvenhaldError.GetKey() ? 1 : 0;
        }
        return nCount;
    }

    std::filesystem::path m_Folder;
    std::vector<SLoggedLine> m_Lines;
};
} // namespace

TEST_F(settings_file, a_missing_file_leaves_the_defaults_and_the_machine_is_logged)
{
    CSystemSettings Settings;
    Settings.LoadSettings(true);
    EXPECT_EQ(FloatsOf(Settings), DEFAULTS);
    EXPECT_EQ(Settings.GetGraphicsSettings().GetSize(), std::make_pair(1024, 768));
    EXPECT_TRUE(Settings.GetGraphicsSettings().IsFullscreen());
    EXPECT_EQ(TextOf(Settings.GetGUISettings().GetLanguage()), "l_english");
    // Loading must not create a settings file when none exists.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "settings.txt"));

    // Exactly three lines are logged: memory, processor speed and operating system, all in the
    // release category.
    ASSERT_EQ(m_Lines.size(), 3u);
    for (SLoggedLine const& Line : m_Lines)
    {
        EXPECT_EQ(Line.m_nCategory, KernelRelease.GetKey());
    }
    EXPECT_EQ(m_Lines[0].m_Text, "System memory:   512MB\n");
    std::string const CpuLine = m_Lines[1].m_Text;
    std::string const Prefix = "CPU speed:       ";
    std::string const Suffix = "MHz\n";
    // The length is checked first so the substr calls below cannot go out of range.
    ASSERT_GT(CpuLine.size(), Prefix.size() + Suffix.size()) << CpuLine;
    EXPECT_EQ(CpuLine.substr(0, Prefix.size()), Prefix);
    EXPECT_EQ(CpuLine.substr(CpuLine.size() - Suffix.size()), Suffix);
    std::string const Digits = CpuLine.substr(Prefix.size(), CpuLine.size() - Prefix.size() - Suffix.size());
    // Only digits may appear between prefix and suffix, so stoi reads the whole number and cannot
    // stop early.
    ASSERT_EQ(Digits.find_first_not_of("0123456789"), std::string::npos) << CpuLine;
    // The test clock runs its cycle counter at 1 GHz.
    int const nMegahertz = std::stoi(Digits);
    EXPECT_GE(nMegahertz, 1000);
    // At 1 GHz the expected reading is 1000 MHz. The small margin above allows for the extra clock
    // readings taken while measuring.
    EXPECT_LE(nMegahertz, 1010);
    EXPECT_EQ(m_Lines[2].m_Text, "OS: MacOS\n");
}

TEST_F(settings_file, reading_changes_only_the_keys_in_the_file)
{
    struct SCase
    {
        char const* m_pText;
        SFloats m_Expected;
    };
    SCase const Cases[] = {
        { "music_volume = 20", { 100, 100, 20, 50, 50, 50, 50, 50 } },
        { "master_volume = 10 sound_fx_volume = 11 music_volume = 12 ambient_volume = 13 "
          "scroll_speed = 14 camera_rotation_speed = 15 zoom_speed = 16 mouse_speed = 17.5",
          { 10, 11, 12, 13, 14, 15, 16, 17.5f } },
        // A key the settings do not know is skipped, a block of it included.
        { "foo = 3 music_volume = 20 bar = { x = 1 y = { z = 2 } } zoom_speed = 7", { 100, 100, 20, 50, 50, 50, 7, 50 } },
        { "", DEFAULTS },
    };
    for (SCase const& Case : Cases)
    {
        // The log is cleared for each case so CountErrors sees only the lines of this case.
        m_Lines.clear();
        CSystemSettings const Settings = Loaded(Case.m_pText);
        EXPECT_EQ(FloatsOf(Settings), Case.m_Expected) << Case.m_pText;
        EXPECT_EQ(CountErrors(), 0) << Case.m_pText;
    }
}

TEST_F(settings_file, values_that_are_no_finite_number_fall_back_and_negative_volumes_stay)
{
    struct SCase
    {
        char const* m_pText;
        SFloats m_Expected;
    };
    // nan, -nan, ±inf and ±1e39 (beyond float range) give the default, while negative and large
    // finite numbers are kept as written, with no clamping.
    SCase const Cases[] = {
        { "master_volume = nan", DEFAULTS },
        { "master_volume = -nan music_volume = 30", { 100, 100, 30, 50, 50, 50, 50, 50 } },
        { "sound_fx_volume = inf ambient_volume = -inf", DEFAULTS },
        { "zoom_speed = 1e39 mouse_speed = -1e39", DEFAULTS },
        { "master_volume = -1 music_volume = -40", { -1, 100, -40, 50, 50, 50, 50, 50 } },
        { "master_volume = 250 scroll_speed = -3", { 250, 100, 100, 50, -3, 50, 50, 50 } },
    };
    for (SCase const& Case : Cases)
    {
        CSystemSettings const Settings = Loaded(Case.m_pText);
        EXPECT_EQ(FloatsOf(Settings), Case.m_Expected) << Case.m_pText;
    }
}

TEST_F(settings_file, a_malformed_value_is_logged_and_keeps_what_was_there)
{
    CSystemSettings const Settings = Loaded("music_volume = loud zoom_speed = 9");
    // The bad word leaves the default of 100, and the reader goes on to take zoom_speed = 9 after
    // it.
    EXPECT_EQ(Settings.GetMusicVolume(), 100.0f);
    EXPECT_EQ(Settings.GetZoomSpeed(), 9.0f);
    EXPECT_EQ(CountErrors(), 1);
}

TEST_F(settings_file, a_block_key_without_a_block_cannot_swallow_the_keys_after_it)
{
    // gui and graphics are given plain values instead of blocks. The keys after each must still be
    // read, and the language stays at its default.
    CSystemSettings const Settings = Loaded("gui = 5 music_volume = 20 graphics = yes zoom_speed = 7");
    EXPECT_EQ(Settings.GetMusicVolume(), 20.0f);
    EXPECT_EQ(Settings.GetZoomSpeed(), 7.0f);
    EXPECT_EQ(TextOf(Settings.GetGUISettings().GetLanguage()), "l_english");
}

TEST_F(settings_file, the_blocks_read_the_language_size_and_full_screen_choice)
{
    CSystemSettings const Settings =
        Loaded("gui = { language = \"l_german\" }\n"
               "graphics = { size = { x = 1600 y = 900 } fullScreen = yes }\n");
    EXPECT_EQ(TextOf(Settings.GetGUISettings().GetLanguage()), "l_german");
    EXPECT_EQ(Settings.GetGraphicsSettings().GetSize(), std::make_pair(1600, 900));
    EXPECT_TRUE(Settings.GetGraphicsSettings().IsFullscreen());
    EXPECT_EQ(CountErrors(), 0);
}

TEST_F(settings_file, the_graphics_settings_are_completed_only_when_asked)
{
    std::string const Text = "graphics = { size = { x = 0 y = 0 } }";
    CSystemSettings const Skipped = Loaded(Text, true);
    EXPECT_FALSE(Skipped.GetGraphicsSettings().IsInitialised());
    // A 0 by 0 size is already replaced by 1024 by 768 when the text is read, so only
    // IsInitialised tells the two loads apart.
    EXPECT_EQ(Skipped.GetGraphicsSettings().GetSize(), std::make_pair(1024, 768)) << "corrected on reading";

    CSystemSettings const Completed = Loaded(Text, false);
    EXPECT_TRUE(Completed.GetGraphicsSettings().IsInitialised());
    EXPECT_EQ(Completed.GetGraphicsSettings().GetSize(), std::make_pair(1024, 768));
}

TEST_F(settings_file, saving_writes_gui_first_and_ambient_volume_last_with_six_decimals)
{
    CSystemSettings Settings;
    Settings.SaveSettings();
    EXPECT_EQ(ReadSettings(), DEFAULT_FILE);
}

TEST_F(settings_file, save_load_save_is_byte_identical)
{
    CSystemSettings Settings;
    // A negative master volume is kept and saved. All the values chosen are exact in float, so six
    // decimals reproduce them.
    Settings.SetMasterVolume(-1.0f);
    Settings.SetSoundFxVolume(33.25f);
    Settings.SetMusicVolume(0.0f);
    Settings.SetAmbientVolume(12.5f);
    Settings.SetScrollSpeed(99.0f);
    Settings.SetCameraRotationSpeed(0.125f);
    Settings.SetZoomSpeed(1000.0f);
    Settings.SetMouseSpeed(7.0f);
    Settings.AccessGraphicsSettings().SetSize(1920, 1080);
    Settings.AccessGraphicsSettings().SetFullscreen(true);
    Settings.AccessGUISettings().SetLanguage("l_swedish");
    Settings.SaveSettings();
    std::string const First = ReadSettings();

    CSystemSettings Reloaded;
    Reloaded.LoadSettings(true);
    EXPECT_EQ(CountErrors(), 0);
    EXPECT_EQ(FloatsOf(Reloaded), FloatsOf(Settings));
    // The first file is removed so the second save cannot pass by leaving it untouched.
    std::filesystem::remove(m_Folder / "settings.txt");
    Reloaded.SaveSettings();
    EXPECT_EQ(ReadSettings(), First);
}

TEST_F(settings_file, a_file_that_cannot_be_written_raises_the_file_error)
{
    // A folder at the settings file's path makes opening it for writing fail, and SaveSettings
    // must report that as a CFileException.
    std::filesystem::create_directories(m_Folder / "settings.txt");
    CSystemSettings Settings;
    EXPECT_THROW(Settings.SaveSettings(), CFileException);
}
