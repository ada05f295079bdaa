// A data folder the program cannot write to: the game still starts, and says once each that its logs and its
// settings are not kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "engine/text/textdatabase.h"
#include "game/messages/messagehandler.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "programs/startup/rz5application.h"
#include "programs/startup/startup.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
int CountOccurrences(std::string const& text, std::string const& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        ++count;
    }
    return count;
}

// The sample world's files, reached through links; the two things the program writes in the data folder cannot be
// written: "logs" is a file, so no log file can be made in it, and "settings.txt" is a folder. (The tests run with
// every permission, so a folder's mode would refuse nothing.)
std::filesystem::path MakeUnwritableDataFolder()
{
    std::filesystem::path const folder = support::FreshTestFolder() / "data";
    std::filesystem::create_directories(folder);
    for (std::filesystem::directory_entry const& entry : std::filesystem::directory_iterator(RZ5_SOURCE_DIR "/data"))
    {
        std::string const name = entry.path().filename().string();
        if (name != "logs" && name != "settings.txt")
        {
            std::filesystem::create_symlink(entry.path(), folder / name);
        }
    }
    support::WriteWholeFile(folder / "logs", "not a folder\n");
    std::filesystem::create_directories(folder / "settings.txt");
    return folder;
}
} // namespace

TEST(unwritable_data_folder, TheGameStartsAndSaysOnceEachThatLogsAndSettingsAreNotKept)
{
    std::filesystem::path const folder = MakeUnwritableDataFolder();
    ASSERT_TRUE(SetDataFolder(folder.c_str()));
    UseHeadlessBackend(true);
    ::testing::internal::CaptureStderr();
    program::StartServices(1);
    std::string const atStart = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOccurrences(atStart, "The log files could not be opened"), 1) << atStart;
    ASSERT_TRUE(program::StartDataFolders(CString()));
    ASSERT_TRUE(program::LoadLocalisation(CString("l_english")));
    CSystemSettings settings;
    settings.SetMasterVolume(-1.0f);
    {
        CRZ5Application application(CSystem::AccessInstance(), settings);
        application.Init();
        EXPECT_EQ(support::TextOf(CCurrentGameState::AccessInstance()->GetDate().GetRz5String()), "1453.5.30");
        EXPECT_GT(CCurrentGameState::AccessInstance()->GetProvinces().size(), 1u);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(program::SaveSettings(settings));
    std::string const atEnd = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOccurrences(atEnd, "The settings could not be written: "), 1) << atEnd;
    EXPECT_EQ(CountOccurrences(atEnd, "\n"), 1) << atEnd;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.txt"));
    CCurrentGameState::UninitialiseInstance();
    CMessageHandler::UninitialiseInstance();
    CHeadlessGame::UnloadWorldData();
    program::StopServices();
    SetPlatformBackend(nullptr);
}
