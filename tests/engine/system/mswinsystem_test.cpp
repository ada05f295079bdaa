// The platform system: devices and players, the system clock, the system mutex, paths and folder listings.
#include "engine/system/mswinsystem.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/app/windowsinput.h"
#include "engine/core/random.h"
#include "engine/system/highprefwinclock.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "engine/app/simplemusic.h"
#include "engine/app/simplesound.h"
#include "port/platform/timing.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;

// Copies the list into a vector in list order, so tests compare both the names and the order the
// listing gave.
std::vector<std::string> Names(CList<CString> const& List)
{
    std::vector<std::string> Result;
    for (auto it = List.GetHead(); it.IsValid(); ++it)
    {
        Result.push_back((*it).GetString());
    }
    return Result;
}

// Every test runs on the headless backend. TearDown uninitialises the system singleton before
// clearing the backend, because the system clock reads the backend's counter.
class platform_system : public testing::Test
{
protected:
    void SetUp() override { m_pBackend = &UseHeadlessBackend(); }
    void TearDown() override
    {
        CSystem::UninitialiseInstance();
        SetPlatformBackend(nullptr);
    }

    CHeadlessBackend& Backend() { return *m_pBackend; }

    // Creates or overwrites Path with one byte; the listing tests only need the file to exist.
    static void Touch(fs::path const& Path) { std::ofstream(Path, std::ios::binary) << "x"; }

private:
    // Set in SetUp from UseHeadlessBackend; it is used until TearDown clears the platform backend.
    CHeadlessBackend* m_pBackend = nullptr;
};

// With no player makers installed, CMSWIN_DX_System gives Windows keyboard and mouse objects,
// simple sound and music players and the high-performance clock; it makes no thread.
TEST_F(platform_system, MakesThePlatformsDevicesAndPlayers)
{
    CMSWIN_DX_System System;
    // The test checks only that the mouse hands this handle back.
    HWND const hWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));

    std::unique_ptr<CKeyBoard> const pKeyBoard(System.CreateKeyBoard());
    EXPECT_NE(dynamic_cast<CWindowsKeyBoard*>(pKeyBoard.get()), nullptr);

    std::unique_ptr<CMouse> const pMouse(System.CreateMouse(hWnd, true));
    auto const* pWindowsMouse = dynamic_cast<CWindowsMouse const*>(pMouse.get());
    ASSERT_NE(pWindowsMouse, nullptr);
    EXPECT_EQ(pWindowsMouse->GetWindow(), hWnd);
    // The true passed to CreateMouse shows up as full-screen; a new mouse starts with zero stored
    // position and zero constraint.
    EXPECT_TRUE(pWindowsMouse->IsFullScreen());
    EXPECT_EQ(pWindowsMouse->GetStoredPosition(), CPoint<int>(0, 0));
    EXPECT_EQ(pWindowsMouse->GetConstraint(), CPoint<int>(0, 0));

    std::unique_ptr<CSound> const pSound(System.CreateSound());
    EXPECT_NE(dynamic_cast<CSimpleSound*>(pSound.get()), nullptr);
    std::unique_ptr<CMusic> const pMusic(System.CreateMusic());
    EXPECT_NE(dynamic_cast<CSimpleMusic*>(pMusic.get()), nullptr);
    std::unique_ptr<CClock> const pClock(System.CreateClock());
    EXPECT_NE(dynamic_cast<CHighPreformanceWinClock*>(pClock.get()), nullptr);

    // CreateThread returns null and writes a message to stderr, which is captured so the exact
    // text can be compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(System.CreateThread(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Thread creation unimplemented in RZ5 port!\n");
}

namespace
{
// Stand-ins for the machine's players that the program would install.
CSound* MakeNoSound()
{
    // Gives no player at all, so CreateSound has to fall back on its own.
    return nullptr;
}

CSound* MakeNullSound()
{
    return new CNullSound();
}

CMusic* MakeNullMusic()
{
    return new CNullMusic();
}
} // namespace

// SetPlayerMakers is static, so what it installs holds for every system until it is reset; hence
// the two nulls at the end. CreateSound and CreateMusic call the installed maker. A null maker, or
// a maker that returns null, leaves the simple player.
TEST_F(platform_system, InstalledMakersGiveThePlayersAndTheSilentOnesStandIn)
{
    CMSWIN_DX_System System;
    CMSWIN_DX_System::SetPlayerMakers(&MakeNullSound, &MakeNullMusic);
    std::unique_ptr<CSound> pSound(System.CreateSound());
    std::unique_ptr<CMusic> pMusic(System.CreateMusic());
    EXPECT_NE(dynamic_cast<CNullSound*>(pSound.get()), nullptr);
    EXPECT_NE(dynamic_cast<CNullMusic*>(pMusic.get()), nullptr);

    // A maker without a player (no audio device) leaves the silent player.
    CMSWIN_DX_System::SetPlayerMakers(&MakeNoSound, nullptr);
    pSound.reset(System.CreateSound());
    pMusic.reset(System.CreateMusic());
    EXPECT_NE(dynamic_cast<CSimpleSound*>(pSound.get()), nullptr);
    EXPECT_NE(dynamic_cast<CSimpleMusic*>(pMusic.get()), nullptr);
    CMSWIN_DX_System::SetPlayerMakers(nullptr, nullptr);
}

// Each factory of the null system returns the null object of its kind, and CreateThread still
// gives nothing.
TEST_F(platform_system, TheNullSystemMakesNullDevices)
{
    CNullSystem System;
    std::unique_ptr<CKeyBoard> const pKeyBoard(System.CreateKeyBoard());
    EXPECT_NE(dynamic_cast<CNullKeyBoard*>(pKeyBoard.get()), nullptr);
    std::unique_ptr<CMouse> const pMouse(System.CreateMouse(nullptr, false));
    EXPECT_NE(dynamic_cast<CNullMouse*>(pMouse.get()), nullptr);
    std::unique_ptr<CSound> const pSound(System.CreateSound());
    EXPECT_NE(dynamic_cast<CNullSound*>(pSound.get()), nullptr);
    std::unique_ptr<CMusic> const pMusic(System.CreateMusic());
    EXPECT_NE(dynamic_cast<CNullMusic*>(pMusic.get()), nullptr);
    EXPECT_EQ(System.CreateThread(), nullptr);
}

// Installing the system starts its clock at that moment, so the 7 s advanced before do not count:
// time reads 0, then 1.5 after 1,500,000 microseconds. Running clocks sit in a class-wide list
// that replacing or destroying the system empties again.
TEST_F(platform_system, InstallingItStartsTheSystemClockOnThePlatformCounter)
{
    Backend().AdvanceMicroseconds(7000000);
    CSystem::SetInstance(new CMSWIN_DX_System());
    EXPECT_EQ(CSystem::AccessInstance()->GetTime(), 0.0);
    Backend().AdvanceMicroseconds(1500000);
    EXPECT_DOUBLE_EQ(CSystem::AccessInstance()->GetTime(), 1.5);
    // A frame's sleep moves the manual clock on.
    Sleep(50);
    // The 50 ms sleep adds 0.05 s: 1.5 + 0.05 = 1.55.
    EXPECT_DOUBLE_EQ(CSystem::AccessInstance()->GetTime(), 1.55);
    EXPECT_EQ(CHighPreformanceWinClock::GetClockList().GetCount(), 1);

    // Replacing it takes the clock with it.
    CSystem::SetInstance(new CMSWIN_DX_System());
    // Still one, not two: the old system's clock left the list when that system was replaced.
    EXPECT_EQ(CHighPreformanceWinClock::GetClockList().GetCount(), 1);
    CSystem::Destroy();
    EXPECT_TRUE(CHighPreformanceWinClock::GetClockList().IsEmpty());
    // After Destroy, the singleton falls back to the null system, whose time is 0.
    EXPECT_NE(dynamic_cast<CNullSystem*>(CSystem::AccessInstance()), nullptr);
    EXPECT_EQ(CSystem::AccessInstance()->GetTime(), 0.0);
}

// Constructing a system creates the critical-section registry and opens the system mutex in it
// once; the registry disappears again when the system goes out of scope.
TEST_F(platform_system, TheSystemMutexLivesWithTheSystem)
{
    {
        CMSWIN_DX_System System;
        EXPECT_TRUE(CWinCriticalSection::HasRegistry());
        EXPECT_EQ(CWinCriticalSection::GetOpenCount("KORVENHALD_SYSTEM_MUTEX"), 1);
        EXPECT_EQ(System.GetSystemMutex().GetName().GetString(), "KORVENHALD_SYSTEM_MUTEX");

        // CreateMutexA opens a new named section in the same registry; the unique_ptr deletes it
        // before the system is destroyed, and Acquire(0) on a free section succeeds.
        std::unique_ptr<TMutex> const pLexer(System.CreateMutexA("KORVENHALD_LEXER_MUTEX"));
        ASSERT_NE(pLexer, nullptr);
        EXPECT_EQ(pLexer->GetName().GetString(), "KORVENHALD_LEXER_MUTEX");
        EXPECT_EQ(CWinCriticalSection::GetOpenCount("KORVENHALD_LEXER_MUTEX"), 1);
        EXPECT_TRUE(pLexer->Acquire(0));
        pLexer->Release();
    }
    EXPECT_FALSE(CWinCriticalSection::HasRegistry());
}

// _nSeed and _nRandomCount are static members of CSystem: replacing and destroying systems leaves
// them alone, so the two draws stay counted and SynchronisedSeed carries on from them.
TEST_F(platform_system, SynchronisedRandomStateBelongsToTheClassNotToASystem)
{
    CSystem::_nSeed = 1;
    CSystem::_nRandomCount = 0;
    CSystem::SetInstance(new CMSWIN_DX_System());
    CRandom::GetInteger(0);
    CRandom::GetInteger(0);
    CSystem::SetInstance(new CMSWIN_DX_System());
    CSystem::Destroy();
    EXPECT_EQ(CSystem::_nSeed, 1);
    EXPECT_EQ(CSystem::_nRandomCount, 2);
    CRandom::SynchronisedSeed();
    EXPECT_EQ(CRandom::GetInteger(0), 6334); // the third draw from seed 1
    // Reset so that later tests do not inherit this seed and count.
    CSystem::_nSeed = 0;
    CSystem::_nRandomCount = 0;
}

// CreatePath takes '/' and '\\' alike as separators and makes each folder that ends before one,
// relative to the data folder unless the path is absolute. The part after the last separator is
// never made, so 'saves2\mod\' makes both folders and 'file.txt' makes none; a doubled slash does
// not stop the later folders.
TEST_F(platform_system, CreatePathMakesEveryFolderBeforeASeparator)
{
    fs::path const Root = support::MakeScratchDataFolder();
    CMSWIN_DX_System System;
    struct SCase
    {
        std::string Path;
        std::vector<std::string> Made;
        std::vector<std::string> NotMade;
    };
    // Absolute, but still under the scratch folder, so its expected folders are also checked
    // relative to Root.
    std::string const Absolute = (Root / "abs").string();
    SCase const Cases[] = {
        {"saves/mod/a.txt", {"saves", "saves/mod"}, {"saves/mod/a.txt"}},
        {"saves2\\mod\\", {"saves2", "saves2/mod"}, {}},
        {Absolute + "/x/y", {"abs", "abs/x"}, {"abs/x/y"}},
        {"file.txt", {}, {"file.txt"}},
        {"mixed\\one/two\\three.txt", {"mixed", "mixed/one", "mixed/one/two"}, {"mixed/one/two/three.txt"}},
        {"double//slash/f", {"double", "double/slash"}, {"double/slash/f"}},
    };
    for (SCase const& Case : Cases)
    {
        System.CreatePath(Case.Path.c_str());
        for (std::string const& Folder : Case.Made)
        {
            EXPECT_TRUE(fs::is_directory(Root / Folder)) << Case.Path << ": " << Folder;
        }
        for (std::string const& Missing : Case.NotMade)
        {
            EXPECT_FALSE(fs::exists(Root / Missing)) << Case.Path << ": " << Missing;
        }
    }
    // Existing folders and an empty path are no trouble.
    System.CreatePath("saves/mod/b.txt");
    System.CreatePath("");
    EXPECT_TRUE(fs::is_directory(Root / "saves/mod"));
}

// A folder name too long for CreatePath's buffer is skipped while 'short' before it is still made.
// The check on a 200-character prefix shows that no shortened form is made either.
TEST_F(platform_system, CreatePathSkipsFolderNamesTooLongForItsBuffer)
{
    fs::path const Root = support::MakeScratchDataFolder();
    CMSWIN_DX_System System;
    std::string const Long(1100, 'a');
    System.CreatePath(("short/" + Long + "/end").c_str());
    EXPECT_TRUE(fs::is_directory(Root / "short"));
    EXPECT_FALSE(fs::exists(Root / "short" / std::string(200, 'a')));
}

// GetFileNames lists regular files whose names end in the extension, compared with case, and sorts
// them ignoring case. So 'A.txt' comes before 'b.txt', 'c.TXT' is left out of the '.txt' list, the
// 'd.txt' folder never appears, and 'txt' matches only the empty extension.
TEST_F(platform_system, FileNamesEndInTheExtensionAndComeSortedIgnoringCase)
{
    fs::path const Root = support::MakeScratchDataFolder();
    Touch(Root / "b.txt");
    Touch(Root / "A.txt");
    Touch(Root / "c.TXT");
    Touch(Root / "txt");
    fs::create_directories(Root / "d.txt");
    CMSWIN_DX_System System;

    EXPECT_EQ(Names(System.GetFileNames(Root.c_str(), ".txt")), (std::vector<std::string>{"A.txt", "b.txt"}));
    EXPECT_EQ(Names(System.GetFileNames(Root.c_str(), "")),
              (std::vector<std::string>{"A.txt", "b.txt", "c.TXT", "txt"}));
    // A name shorter than the extension does not match.
    EXPECT_EQ(Names(System.GetFileNames(Root.c_str(), "long.txt")), std::vector<std::string>{});

    // GetFileNamesExcept drops only names that equal an exception exactly; the extension filter
    // still applies on top.
    CList<CString> Exceptions;
    Exceptions.Append("b.txt");
    Exceptions.Append("a.txt"); // compared byte for byte: A.txt stays
    EXPECT_EQ(Names(System.GetFileNamesExcept(Root.c_str(), Exceptions, ".txt")), std::vector<std::string>{"A.txt"});
    EXPECT_EQ(Names(System.GetFileNamesExcept(Root.c_str(), Exceptions, "")),
              (std::vector<std::string>{"A.txt", "c.TXT", "txt"}));
}

// GetSubFolderNames lists folders one level deep, sorted ignoring case, without '.' and '..' and
// without plain files.
TEST_F(platform_system, SubFolderNamesLeaveOutTheDotEntries)
{
    fs::path const Root = support::MakeScratchDataFolder();
    fs::create_directories(Root / "gamma");
    fs::create_directories(Root / "Beta");
    fs::create_directories(Root / "alpha" / "inner");
    Touch(Root / "file");
    CMSWIN_DX_System System;
    EXPECT_EQ(Names(System.GetSubFolderNames(Root.c_str())),
              (std::vector<std::string>{"alpha", "Beta", "gamma"}));
    // Relative to the data folder, and a trailing separator is harmless.
    EXPECT_EQ(Names(System.GetSubFolderNames("alpha")), std::vector<std::string>{"inner"});
    EXPECT_EQ(Names(System.GetSubFolderNames("alpha/")), std::vector<std::string>{"inner"});
}

// A folder that does not exist gives empty lists rather than failing.
TEST_F(platform_system, MissingFoldersListNothing)
{
    support::MakeScratchDataFolder();
    CMSWIN_DX_System System;
    EXPECT_TRUE(System.GetSubFolderNames("nowhere").IsEmpty());
    EXPECT_TRUE(System.GetFileNames("nowhere", "").IsEmpty());
    EXPECT_TRUE(System.GetFileNamesExcept("nowhere", CList<CString>(), ".txt").IsEmpty());
}

// FileExists takes names relative to the data folder or absolute paths, and an empty name is never
// a file. SetReadWrite leaves the file in place, and DeleteFileA returns true only when it removed
// a file, so the second delete gives false.
TEST_F(platform_system, FilesExistUntilDeleted)
{
    fs::path const Root = support::MakeScratchDataFolder();
    Touch(Root / "settings.txt");
    CMSWIN_DX_System System;
    EXPECT_TRUE(System.FileExists("settings.txt"));
    EXPECT_TRUE(System.FileExists((Root / "settings.txt").c_str()));
    EXPECT_FALSE(System.FileExists("other.txt"));
    EXPECT_FALSE(System.FileExists(""));
    System.SetReadWrite("settings.txt");
    EXPECT_TRUE(System.FileExists("settings.txt"));
    EXPECT_TRUE(System.DeleteFileA("settings.txt"));
    EXPECT_FALSE(System.FileExists("settings.txt"));
    EXPECT_FALSE(System.DeleteFileA("settings.txt"));
}
} // namespace
