// The program's start and its one loop: platform events between game frames, and the hooks into the game.
#include "shell/desktop/shellapplication.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "port/platform/backend.h"
#include "port/platform/files.h"
#include "port/platform/window.h"
#include "port/platform/windowmessages.h"
#include "shell/desktop/kitlog.h"
#include "shell/desktop/paths.h"
#include "shell/desktop/preferences.h"

namespace Mvask
{
namespace
{
Logging shellApplicationLog("code", "shellapplication.cpp", Logging::LEVEL_ERROR);

constexpr char DATA_DIRS[] = "dataDirs";
constexpr int32_t MAX_VERTEX_PROGRAMS = 20;

bool gGameActive = true;

void EnterUserDataFolder()
{
    std::string const Folder = userDataPath();
    int nError = 0;
    if (Folder == ".")
    {
        nError = errno != 0 ? errno : ENOENT;
    }
    else if (::chdir(Folder.c_str()) != 0)
    {
        nError = errno;
    }
    if (nError != 0)
    {
        // The game can run without it: only the user's own files are missing.
        shellApplicationLog.error("Failed to set base data directory (%s), err %d. Probably have funny characters in a directory "
                  "name on disk somewhere along the way",
                  Folder.c_str(), nError);
    }
}

// The user's folder is current only while its folders are made: when the
// file layer had already made the data folder current, every relative path
// of the game resolves there again.
bool IsDataFolderCurrent()
{
    std::string const Folder = GetDataFolder();
    char aCurrent[4096];
    return !Folder.empty() && ::getcwd(aCurrent, sizeof(aCurrent)) != nullptr && Folder == aCurrent;
}

void ReturnToDataFolder()
{
    std::string const Folder = GetDataFolder();
    if (!SetDataFolder(Folder.c_str()))
    {
        shellApplicationLog.error("Could not return to the data folder (%s).", Folder.c_str());
    }
}

void CreateDataFolders()
{
    for (std::string const& Folder : Prefs::me().getDefaultsList(DATA_DIRS))
    {
        CreatePathIfNeeded(Folder);
    }
}

// WinMain leaves one message behind; a close or quit request is the player's and stays.
void DropStartMessage()
{
    MSG Message{};
    if (PeekMessageA(&Message, nullptr, 0, 0, PM_NOREMOVE) && Message.message != WM_DESTROY &&
        Message.message != WM_QUIT)
    {
        clearWindowMessages();
    }
}
} // namespace

void suspendGameThread(bool bSuspend)
{
    gGameActive = !bSuspend;
}

bool isGameActive()
{
    return gGameActive;
}

int32_t getMaxVertexPrograms()
{
    return MAX_VERTEX_PROGRAMS;
}

int32_t RunApplication(SGameHooks const& Hooks)
{
    gGameActive = true;
    if (!Hooks.m_SystemInits || !Hooks.m_SystemInits())
    {
        shellApplicationLog.error("The game's set-up failed; the game does not start.");
        return 1;
    }
    if (Hooks.m_BeforeStart)
    {
        Hooks.m_BeforeStart();
    }
    bool const bInDataFolder = IsDataFolderCurrent();
    errno = 0;
    EnterUserDataFolder();
    CreateDataFolders();
    if (bInDataFolder)
    {
        ReturnToDataFolder();
    }

    int32_t nExitCode = 0;
    if (Hooks.m_MainEntryPoint && !Hooks.m_MainEntryPoint(nExitCode))
    {
        return nExitCode;
    }
    DropStartMessage();
    CPlatformBackend& Backend = AccessPlatformBackend();
    Backend.DropPendingClicks();

    while (true)
    {
        Backend.ProcessPendingEvents();
        if (!gGameActive)
        {
            Backend.WaitForEvents(SUSPENDED_WAIT_MILLISECONDS);
            continue;
        }
        if (!Hooks.m_MainTick || !Hooks.m_MainTick())
        {
            break;
        }
    }
    if (Hooks.m_MainShutdown)
    {
        Hooks.m_MainShutdown();
    }
    if (HWND const hWnd = AccessPlatformBackend().GetGameWindow())
    {
        DestroyWindow(hWnd);
    }
    return 0;
}
} // namespace Mvask
