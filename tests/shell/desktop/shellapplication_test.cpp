// The program's start and loop over the headless machine: hook order, the start message, suspension, folders.
#include "shell/desktop/shellapplication.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "port/platform/window.h"
#include "port/platform/windowmessages.h"
#include "shell/desktop/paths.h"
#include "shell/desktop/preferences.h"
#include "shellsupport.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;

// Counts the loop's rests and ends a suspension after a few of them.
class CRestingBackend : public CHeadlessBackend
{
public:
    // m_nWaits is raised before it is compared, so the first compared value is 1 and the default
    // m_nWaitsBeforeResume of zero never matches; only a test that sets it gets the suspension
    // lifted by this backend.
    int32_t m_nWaits = 0;
    int32_t m_nPumps = 0;
    int32_t m_nWaitsBeforeResume = 0;

    // Counts the rest, lets the headless backend do its wait on its manual clock, and then on the
    // chosen count calls suspendGameThread(false) so the loop's next check finds frames running
    // again.
    void WaitForEvents(uint32_t nMilliseconds) override
    {
        ++m_nWaits;
        CHeadlessBackend::WaitForEvents(nMilliseconds);
        if (m_nWaits == m_nWaitsBeforeResume)
        {
            Mvask::suspendGameThread(false);
        }
    }

protected:
    // Replaces event pumping with a counter, so no desktop events come from the backend and the
    // tests can count how often the loop asks for them.
    void PumpEvents() override { ++m_nPumps; }
};

class ShellApplication : public testing::Test
{
protected:
    // The working folder, platform backend, user data path and preferences are process-wide, so
    // SetUp points each of them into a fresh scratch folder and TearDown puts them back.
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        m_Folder = support::FreshTestFolder();
        fs::current_path(m_Folder);
        auto pBackend = std::make_unique<CRestingBackend>();
        pBackend->UseManualClock(0);
        // The raw pointer is taken before the move empties pBackend; the platform holds the
        // backend until TearDown installs nullptr.
        m_pBackend = pBackend.get();
        SetPlatformBackend(std::move(pBackend));
        Mvask::SetUserDataPath((m_Folder / "user").string());
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setDefaultsFilename((m_Folder / "defaults.txt").string());
        Mvask::Prefs::me().setUserFilename((m_Folder / "user" / "preferences.txt").string());
    }
    // Undoes every process-wide setting SetUp made, so one test's folder, backend or preferences
    // never reach the next.
    void TearDown() override
    {
        SetPlatformBackend(nullptr);
        Mvask::SetUserDataPath("");
        Mvask::Prefs::Reset();
        fs::current_path(m_OldFolder);
    }

    // Hooks that note their calls and run the given number of frames.
    Mvask::SGameHooks NotingHooks(int32_t nFrames)
    {
        // Each hook notes its call in m_Calls except the tick, which only counts frames, so the
        // list stays short whatever the frame count; the entry point notes the current folder's
        // last name, which is how tests see where the game started.
        Mvask::SGameHooks Hooks;
        Hooks.m_SystemInits = [this]() {
            m_Calls.push_back("inits");
            return true;
        };
        Hooks.m_BeforeStart = [this]() { m_Calls.push_back("before start"); };
        Hooks.m_MainEntryPoint = [this](int32_t&) {
            m_Calls.push_back("start in " + fs::current_path().filename().string());
            return true;
        };
        // True asks for another frame: with nFrames 5, ticks 1 to 4 return true and the fifth
        // returns false, so exactly five frames run.
        Hooks.m_MainTick = [this, nFrames]() {
            ++m_nFrames;
            return m_nFrames < nFrames;
        };
        Hooks.m_MainShutdown = [this]() { m_Calls.push_back("shutdown after " + std::to_string(m_nFrames)); };
        return Hooks;
    }

    fs::path m_OldFolder;
    fs::path m_Folder;
    CRestingBackend* m_pBackend = nullptr;
    std::vector<std::string> m_Calls;
    int32_t m_nFrames = 0;
};

TEST_F(ShellApplication, TheGameStartsInTheUsersFolderRunsItsFramesAndShutsDown)
{
    // "start in user" means RunApplication made m_Folder/user, the path set in SetUp, current
    // before the entry point ran.
    EXPECT_EQ(Mvask::RunApplication(NotingHooks(5)), 0);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"inits", "before start", "start in user", "shutdown after 5"}));
    EXPECT_EQ(m_nFrames, 5);
    // The machine's events are taken before every frame.
    EXPECT_GE(m_pBackend->m_nPumps, 5);
}

TEST_F(ShellApplication, OnceTheDataFolderIsChosenTheGameStartsInItAfterTheUsersFoldersAreMade)
{
    fs::create_directories(m_Folder / "gamedata");
    // The game's set-up opens its logs, which makes the data folder current.
    ASSERT_TRUE(SetDataFolder((m_Folder / "gamedata").string().c_str()));
    // The defaults filename is set again after the file is written, so the preferences take the
    // new defaults listing logs.
    std::ofstream(m_Folder / "defaults.txt") << "dataDirs = { logs }\n";
    Mvask::Prefs::me().setDefaultsFilename((m_Folder / "defaults.txt").string());

    EXPECT_EQ(Mvask::RunApplication(NotingHooks(1)), 0);

    // Index 2 is the entry point's note, after inits and before start.
    EXPECT_EQ(m_Calls.at(2), "start in gamedata");
    EXPECT_TRUE(fs::is_directory(m_Folder / "user" / "logs"));
    // The logs folder goes under the user folder even though gamedata is current when the game
    // starts.
    EXPECT_FALSE(fs::exists(m_Folder / "gamedata" / "logs"));
}

TEST_F(ShellApplication, AFailedSetUpStartsNothingAndEndsWithAFailure)
{
    Mvask::SGameHooks Hooks = NotingHooks(5);
    // The replacing hook notes nothing, so an empty m_Calls shows that neither the before-start,
    // entry nor shutdown hook ran; the run returns 1 and logs the refusal.
    Hooks.m_SystemInits = []() { return false; };
    shelltest::CKitLogCapture const Capture;
    EXPECT_EQ(Mvask::RunApplication(Hooks), 1);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_EQ(m_nFrames, 0);
    EXPECT_TRUE(shelltest::CKitLogCapture::Contains("does not start"));
}

TEST_F(ShellApplication, AStartThatEndsTheProgramReturnsItsExitCodeWithoutFrames)
{
    Mvask::SGameHooks Hooks = NotingHooks(5);
    // The entry point ends the program with exit code 0; RunApplication returns that code, runs no
    // tick and does not call the shutdown hook.
    Hooks.m_MainEntryPoint = [](int32_t& nExitCode) {
        nExitCode = 0;
        return false;
    };
    EXPECT_EQ(Mvask::RunApplication(Hooks), 0);
    EXPECT_EQ(m_nFrames, 0);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"inits", "before start"}));
}

TEST_F(ShellApplication, TheStartMessageIsDroppedUnlessItIsACloseOrQuitRequest)
{
    struct SCase
    {
        UINT m_nLeft;
        bool m_bKept;
    };
    // Each case is posted as the first message during the start, followed by a WM_CHAR that must
    // always arrive; mouse moves and key presses are dropped, while destroy and quit are kept.
    SCase const Cases[] = {{WM_MOUSEMOVE, false}, {WM_KEYDOWN, false}, {WM_DESTROY, true}, {WM_QUIT, true}};
    for (SCase const& Case : Cases)
    {
        Mvask::SGameHooks Hooks = NotingHooks(1);
        Hooks.m_MainEntryPoint = [&](int32_t&) {
            addWindowMessage(nullptr, Case.m_nLeft, 0, 0);
            addWindowMessage(nullptr, WM_CHAR, 'x', 0);
            return true;
        };
        std::vector<UINT> Seen;
        // The only tick drains the queue and ends the run, so Seen holds exactly what survived the
        // start.
        Hooks.m_MainTick = [&]() {
            for (shelltest::SMessage const& Message : shelltest::Drain())
            {
                Seen.push_back(Message.m_nMessage);
            }
            return false;
        };
        Mvask::RunApplication(Hooks);
        std::vector<UINT> const Expected =
            Case.m_bKept ? std::vector<UINT>{Case.m_nLeft, WM_CHAR} : std::vector<UINT>{WM_CHAR};
        EXPECT_EQ(Seen, Expected) << Case.m_nLeft;
    }
}

TEST_F(ShellApplication, WhileFramesAreSuspendedTheLoopWaitsForEvents)
{
    // Frame 1 suspends the game, and the backend resumes it on its fourth wait; frames 2 and 3
    // then run, so three ticks and four waits in all.
    m_pBackend->m_nWaitsBeforeResume = 4;
    Mvask::SGameHooks Hooks = NotingHooks(3);
    Hooks.m_MainTick = [this]() {
        ++m_nFrames;
        if (m_nFrames == 1)
        {
            Mvask::suspendGameThread(true);
        }
        return m_nFrames < 3;
    };
    EXPECT_EQ(Mvask::RunApplication(Hooks), 0);
    EXPECT_EQ(m_nFrames, 3);
    EXPECT_EQ(m_pBackend->m_nWaits, 4);
    // Each rest waits on the machine's clock, not a frame's worth of work.
    EXPECT_EQ(m_pBackend->GetMicroseconds(), 4 * int64_t{Mvask::SUSPENDED_WAIT_MILLISECONDS} * 1000);
    EXPECT_TRUE(Mvask::isGameActive());
}

TEST_F(ShellApplication, AnUnusableUserFolderIsLoggedAndTheGameGoesOn)
{
    // A plain file named blocker means blocker/user can never be made as a folder.
    fs::path const Blocker = m_Folder / "blocker";
    std::ofstream(Blocker) << "a file, not a folder";
    Mvask::SetUserDataPath((Blocker / "user").string());
    shelltest::CKitLogCapture const Capture;
    // The working folder is set again to m_Folder, so the last check compares against a known
    // start after the failed user folder.
    fs::current_path(m_Folder);
    EXPECT_EQ(Mvask::RunApplication(NotingHooks(2)), 0);
    EXPECT_EQ(m_nFrames, 2);
    EXPECT_TRUE(shelltest::CKitLogCapture::Contains("Failed to set base data directory (.)"));
    EXPECT_EQ(fs::current_path(), m_Folder);
}

TEST_F(ShellApplication, TheDefaultsListTheFoldersToMakeInTheUsersFolder)
{
    // The defaults hold a comment line, a quoted name and a nested path; both folders are made
    // under the user folder, the nested one with its parent.
    std::ofstream(m_Folder / "defaults.txt") << "# folders\ndataDirs = { \"logs\" saves/auto }\n";
    Mvask::Prefs::me().setDefaultsFilename((m_Folder / "defaults.txt").string());
    EXPECT_EQ(Mvask::RunApplication(NotingHooks(1)), 0);
    EXPECT_TRUE(fs::is_directory(m_Folder / "user" / "logs"));
    EXPECT_TRUE(fs::is_directory(m_Folder / "user" / "saves" / "auto"));
}

TEST_F(ShellApplication, TheGameWindowClosesAtTheEnd)
{
    Mvask::SGameHooks Hooks = NotingHooks(1);
    Hooks.m_MainEntryPoint = [](int32_t&) {
        // The entry point succeeds only when the window is made, so a zero result shows a window
        // existed, and the null game window afterwards shows the run closed it.
        return CreateWindowExA(0, "RZ5", "RZ5", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr) != nullptr;
    };
    EXPECT_EQ(Mvask::RunApplication(Hooks), 0);
    EXPECT_EQ(m_pBackend->GetGameWindow(), nullptr);
    EXPECT_EQ(Mvask::getMaxVertexPrograms(), 20);
}
} // namespace
