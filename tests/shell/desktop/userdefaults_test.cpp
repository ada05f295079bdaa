// The launch dialog's user defaults: first start, the mods offered and counted, what OK stores and Cancel leaves.
#include "shell/desktop/userdefaults.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/desktop/paths.h"
#include "shell/desktop/preferences.h"
#include "shell/desktop/prefsfile.h"
#include "shell/desktop/settingsdialog.h"
#include "shell/desktop/settingsdialogmodel.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;
using Mvask::CSettingsDialogModel;
using Mvask::EDialogControl;
using Mvask::EDialogKey;

class UserDefaults : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both paths point into a fresh folder, so preferences and mods never come from the real
        // user. The globals gUsedMod and gAcceleratedVideoMode outlive each test and are cleared
        // here.
        m_Folder = support::FreshTestFolder();
        fs::create_directories(m_Folder / "mod");
        Mvask::SetUserDataPath((m_Folder / "user").string());
        Mvask::SetModFolderPath((m_Folder / "mod").string());
        Reload();
        gUsedMod[0] = '\0';
        gAcceleratedVideoMode = false;
    }
    void TearDown() override
    {
        // Clearing both paths and resetting the preferences singleton keeps the next test from
        // reading this one's files.
        Mvask::SetModFolderPath("");
        Mvask::SetUserDataPath("");
        Mvask::Prefs::Reset();
    }

    fs::path PrefsPath() const { return m_Folder / "user" / "preferences.txt"; }

    // The preferences read again from disk, as at the next start.
    void Reload()
    {
        // Reset drops the cached preferences. The defaults file is never created, so only the user
        // file supplies values.
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setDefaultsFilename((m_Folder / "defaults.txt").string());
        Mvask::Prefs::me().setUserFilename(PrefsPath().string());
    }

    void StoreUserDefaults(std::string const& Text)
    {
        fs::create_directories(m_Folder / "user");
        // The stream is a temporary, so the text is flushed and closed before Reload reads it.
        std::ofstream(PrefsPath()) << Text;
        Reload();
    }

    // Only the name and extension matter to the mod list; the content is filler.
    void AddFile(std::string const& Name) { std::ofstream(m_Folder / "mod" / Name) << "name = \"x\"\n"; }

    std::string StoredValue(char const* pKey)
    {
        CPrefsFile File;
        File.Load(PrefsPath().string());
        std::string const* pValue = File.FindValue(Mvask::USER_DEFAULTS_SECTION, pKey);
        // "<missing>" keeps an absent key apart from one stored as an empty string.
        return pValue != nullptr ? *pValue : std::string("<missing>");
    }

    // A dialog prepared as the game's start prepares it.
    CSettingsDialogModel Prepared(bool bWindowed = false, int32_t nLanguage = 0)
    {
        CSettingsDialogModel Model;
        Mvask::PrepareSettingsDialog(Model, bWindowed, nLanguage);
        return Model;
    }

    fs::path m_Folder;
};

TEST_F(UserDefaults, AFirstStartShowsTheDialogWithItsDefaults)
{
    // With no preferences file the dialog is shown, acceleration defaults to on, and no mod is
    // used.
    EXPECT_TRUE(QORNCheckShowSettingsDialog());
    EXPECT_TRUE(gAcceleratedVideoMode);
    EXPECT_STREQ(gUsedMod, "");
    EXPECT_TRUE(QORNAcceleratedVideoMode());

    // The windowed flag and language passed in are taken over unchanged; the only mod offered is
    // "Original game".
    CSettingsDialogModel const Model = Prepared(true, 2);
    EXPECT_TRUE(Model.m_bAccelerated);
    EXPECT_FALSE(Model.m_bDontShowAgain);
    EXPECT_TRUE(Model.m_bWindowed);
    EXPECT_EQ(Model.m_nLanguage, 2);
    EXPECT_EQ(Model.m_Mods, (std::vector<std::string>{"Original game"}));
    EXPECT_EQ(Model.GetSelectedMod(), "Original game");
    EXPECT_EQ(Model.m_Languages,
              (std::vector<std::string>{"English", "French", "German", "Spanish", "Italian", "Hungarian"}));
    // Nothing is written by looking.
    EXPECT_FALSE(fs::exists(PrefsPath()));
}

TEST_F(UserDefaults, StoredValuesFillTheDialogAndUnreadableOnesAreTheirDefaults)
{
    AddFile("Big.MOD");
    StoreUserDefaults("userDefaults = { QORNGameModUsed = \"Big\" QORNAcceleratedVideoMode = \"0\" "
                      "QORNShowSettingsDialogAgain = \"0\" }\n");
    // Stored "0" values turn both flags off and skip the dialog. "Big" is kept because Big.MOD
    // exists.
    EXPECT_FALSE(QORNCheckShowSettingsDialog());
    EXPECT_FALSE(gAcceleratedVideoMode);
    EXPECT_STREQ(gUsedMod, "Big");
    CSettingsDialogModel const Model = Prepared();
    EXPECT_TRUE(Model.m_bDontShowAgain);
    EXPECT_FALSE(Model.m_bAccelerated);
    EXPECT_EQ(Model.GetSelectedMod(), "Big");

    // Unreadable values, including an empty one, fall back to the first-start defaults: the dialog
    // is shown and acceleration is on.
    StoreUserDefaults("userDefaults = { QORNAcceleratedVideoMode = \"maybe\" QORNShowSettingsDialogAgain = \"\" }\n");
    EXPECT_TRUE(QORNCheckShowSettingsDialog());
    EXPECT_TRUE(gAcceleratedVideoMode);
}

TEST_F(UserDefaults, TheModsAreTheModFilesOfTheFolderWithoutTheirExtension)
{
    // Only regular files ending in .mod, in any case, count. notes.txt, noext, two.mod.txt, the
    // bare name .mod and the folder.mod folder are left out.
    for (char const* pName : {"Big.MOD", "alpha.mod", "Zeta.Mod", "notes.txt", "noext", ".mod", "two.mod.txt"})
    {
        AddFile(pName);
    }
    fs::create_directories(m_Folder / "mod" / "folder.mod");
    // The list is sorted without regard to case: alpha, Big, Zeta. Byte order would put alpha
    // last.
    EXPECT_EQ(Mvask::ListMods((m_Folder / "mod").string()), (std::vector<std::string>{"alpha", "Big", "Zeta"}));
    EXPECT_EQ(Prepared().m_Mods, (std::vector<std::string>{"Original game", "alpha", "Big", "Zeta"}));

    // No folder: "Original game" alone.
    EXPECT_TRUE(Mvask::ListMods((m_Folder / "nothing").string()).empty());
    Mvask::SetModFolderPath((m_Folder / "nothing").string());
    EXPECT_EQ(Prepared().m_Mods, (std::vector<std::string>{"Original game"}));
}

TEST_F(UserDefaults, AStoredModCountsOnlyWhenItNamesAModFileOfTheModFolder)
{
    AddFile("Big.MOD");
    AddFile("notes.txt");
    fs::create_directories(m_Folder / "mod" / "folder.mod");
    std::ofstream(m_Folder / "outside.mod") << "x";
    struct SCase
    {
        std::string m_Stored;
        char const* m_pUsed;
    };
    // Only an exact, case-sensitive match of a mod file's name counts. "big" misses Big.MOD, and
    // notes, the folder, a name climbing to outside.mod, an absolute path and a 300-character name
    // all give an empty mod.
    SCase const Cases[] = {
        {"Big", "Big"},
        {"Gone", ""},
        {"big", ""},
        {"notes", ""},
        {"folder", ""},
        {"../outside", ""},
        {"/etc/passwd", ""},
        {std::string(300, 'a'), ""},
    };
    for (SCase const& Case : Cases)
    {
        StoreUserDefaults("userDefaults = { QORNGameModUsed = \"" + Case.m_Stored + "\" }\n");
        // Seeding "stale" shows that the check overwrites gUsedMod even when it refuses the stored
        // name.
        std::strcpy(gUsedMod, "stale");
        QORNCheckShowSettingsDialog();
        EXPECT_STREQ(gUsedMod, Case.m_pUsed) << Case.m_Stored;
        char aBuffer[256] = "stale";
        // GetUsedMod copies the same result into the caller's 256-byte buffer.
        GetUsedMod(aBuffer);
        EXPECT_STREQ(aBuffer, Case.m_pUsed) << Case.m_Stored;
        // The dialog then shows the mod it found, else "Original game".
        EXPECT_EQ(Prepared().GetSelectedMod(), *Case.m_pUsed != '\0' ? Case.m_pUsed : "Original game");
    }
}

TEST_F(UserDefaults, OKStoresTheThreeUserDefaultsOnDiskAndHandsTheChoicesBack)
{
    AddFile("Big.MOD");
    CSettingsDialogModel Model = Prepared(false, 0);
    // Index 1 is "Big", because index 0 is "Original game".
    Model.m_nMod = 1;
    Model.m_bDontShowAgain = true;
    Model.m_bAccelerated = false;
    Model.m_bWindowed = true;
    Model.m_nLanguage = 4;
    // Return acts as OK. FinishSettingsDialog then returns true, hands the windowed flag and
    // language back, sets the globals and writes the three values.
    Model.Key(EDialogKey::Return);
    bool bWindowed = false;
    int32_t nLanguage = 0;
    ASSERT_TRUE(Mvask::FinishSettingsDialog(Model, bWindowed, nLanguage));
    EXPECT_TRUE(bWindowed);
    EXPECT_EQ(nLanguage, 4);
    EXPECT_STREQ(gUsedMod, "Big");
    EXPECT_FALSE(gAcceleratedVideoMode);
    EXPECT_EQ(StoredValue("QORNGameModUsed"), "Big");
    EXPECT_EQ(StoredValue("QORNAcceleratedVideoMode"), "0");
    // Don't-show-again is stored inverted: ticking it writes "0" for QORNShowSettingsDialogAgain.
    EXPECT_EQ(StoredValue("QORNShowSettingsDialogAgain"), "0");

    // The next start skips the dialog and finds the mod.
    Reload();
    gUsedMod[0] = '\0';
    EXPECT_FALSE(QORNCheckShowSettingsDialog());
    EXPECT_STREQ(gUsedMod, "Big");
    EXPECT_FALSE(gAcceleratedVideoMode);
}

TEST_F(UserDefaults, ChoosingTheOriginalGameAlwaysStoresAnEmptyMod)
{
    AddFile("Big.MOD");
    StoreUserDefaults("userDefaults = { QORNGameModUsed = \"Big\" }\n");
    QORNCheckShowSettingsDialog();
    CSettingsDialogModel Model = Prepared();
    ASSERT_EQ(Model.GetSelectedMod(), "Big");
    // Index 0 stores an empty mod name, not "Original game"; the untouched boxes store "1".
    Model.m_nMod = 0;
    Model.Press(EDialogControl::OK);
    bool bWindowed = false;
    int32_t nLanguage = 0;
    ASSERT_TRUE(Mvask::FinishSettingsDialog(Model, bWindowed, nLanguage));
    EXPECT_STREQ(gUsedMod, "");
    EXPECT_EQ(StoredValue("QORNGameModUsed"), "");
    EXPECT_EQ(StoredValue("QORNShowSettingsDialogAgain"), "1");
    EXPECT_EQ(StoredValue("QORNAcceleratedVideoMode"), "1");
}

TEST_F(UserDefaults, CancelLeavesTheUserDefaultsAndTheArgumentsAlone)
{
    AddFile("Big.MOD");
    std::string const Before = "userDefaults = { QORNGameModUsed = \"Big\" }\n";
    StoreUserDefaults(Before);
    QORNCheckShowSettingsDialog();
    CSettingsDialogModel Model = Prepared(true, 3);
    Model.m_nMod = 0;
    Model.m_bWindowed = false;
    Model.m_nLanguage = 1;
    Model.m_bDontShowAgain = true;
    // Escape cancels, so FinishSettingsDialog returns false, and neither the outputs, the used mod
    // nor any byte of the file changes.
    Model.Key(EDialogKey::Escape);
    bool bWindowed = true;
    int32_t nLanguage = 3;
    EXPECT_FALSE(Mvask::FinishSettingsDialog(Model, bWindowed, nLanguage));
    EXPECT_TRUE(bWindowed);
    EXPECT_EQ(nLanguage, 3);
    EXPECT_STREQ(gUsedMod, "Big");
    std::ifstream File(PrefsPath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(File), {}), Before);
}

TEST_F(UserDefaults, ALanguageTheDialogDoesNotOfferSelectsNothing)
{
    for (int32_t const nLanguage : {-1, 6, 99, -7})
    {
        // Only 0 to 5 match the six languages; any other value selects -1.
        EXPECT_EQ(Prepared(false, nLanguage).m_nLanguage, -1) << nLanguage;
    }
    // Down from nothing lands on the first item.
    CSettingsDialogModel Model = Prepared(false, -1);
    Model.Key(EDialogKey::Down);
    EXPECT_EQ(Model.m_nLanguage, 0);
}

TEST_F(UserDefaults, TheCreditsComeFromTheDataFolderAndLongOnesAreCut)
{
    EXPECT_EQ(Mvask::ReadCredits((m_Folder / "missing.txt").string()), "");
    // Credits come back byte for byte, including a byte above 0x7F and the final newline.
    std::ofstream(m_Folder / "credits.txt") << "Made by\n\xE9quipe\n";
    EXPECT_EQ(Mvask::ReadCredits((m_Folder / "credits.txt").string()), "Made by\n\xE9quipe\n");
    std::ofstream(m_Folder / "huge.txt") << std::string(static_cast<size_t>(Mvask::MAX_CREDITS_SIZE) + 5000, 'x');
    // A file 5000 bytes over the limit comes back cut to exactly MAX_CREDITS_SIZE bytes.
    EXPECT_EQ(Mvask::ReadCredits((m_Folder / "huge.txt").string()).size(),
              static_cast<size_t>(Mvask::MAX_CREDITS_SIZE));
}
} // namespace
