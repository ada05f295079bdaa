// The program's entry point: picks the machine (a window when there is a display), starts the engine's services over
// the shell's loop, runs the application frame, and shuts down.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

#include "engine/app/application.h"
#include "engine/app/idler.h"
#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/data/id.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "engine/text/textdatabase.h"
#include "programs/startup/startup.h"
#include "game/messages/messagehandler.h"
#include "game/rules/ruledatabases.h"
#include "game/settings/settings.h"
#include "game/sound/rz5directsound.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"
#include "engine/text/textformatcondition.h"
#include "port/platform/debugoutput.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "port/platform/timing.h"
#include "port/platform/windowmessages.h"
#include "port/platform/window.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/mixersound.h"
#include "shell/desktop/sdlbackend.h"
#include "shell/desktop/settingsdialog.h"
#include "shell/desktop/shellapplication.h"
#include "shell/desktop/updatepackage.h"
#include "shell/desktop/userdefaults.h"

namespace
{
char const APPLICATION_NAME[] = "RZ5";
char const VERSION_NAME[] = "RZ5 v0.1";
char const SOUND_DEFINITIONS[] = "interface\\sound.sfx";
char const SESSION_NAME[] = "UNNAMED_SESSION";
// An update package is installed only beside a folder of this name.
char const UPDATE_CHECK_NAME[] = "data";
// The data this build fingerprints for its version record.
char const* const CHECKSUM_PATTERNS[] = { "localisation\\*.csv", "interface\\*.sfx" };

// The frames a run without a window shows, and the time each one takes at
// least: about a second in all. With a window the run lasts until it is closed.
constexpr int32_t HEADLESS_FRAMES = 60;
constexpr int32_t SCREEN_BITS = 32;
constexpr DWORD FRAME_MILLISECONDS = 16;
constexpr int LOCAL_MACHINE_ID = 1;

// The languages of the launch dialog, by its items.
char const* const DIALOG_LANGUAGES[] = { "l_english", "l_french", "l_german", "l_spanish", "l_italian", "l_hungarian" };

// The dialog's item of the settings' language; -1 when it offers none for it.
int32_t DialogItemOf(CString const& Language)
{
    for (size_t i = 0; i < std::size(DIALOG_LANGUAGES); ++i)
    {
        if (Language == DIALOG_LANGUAGES[i])
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The first run's idler: keeps the devices fresh as every idler does, rings
// the interface's click once, and asks the program to end after its frames
// (never, for a limit of 0).
class CFirstRunIdler : public CIdler
{
public:
    explicit CFirstRunIdler(int32_t nFrameLimit) : m_nFrameLimit(nFrameLimit) {}

    void Idle() override
    {
        if (m_pMouse != nullptr)
        {
            m_pMouse->Refresh();
        }
        if (m_nFrames == 0)
        {
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "First frame" << std::endl;
            int const nClick = CSound::GetIdFromName("click", true);
            if (nClick >= 0)
            {
                CSound::AccessInstance()->Play(nClick);
            }
        }
        ++m_nFrames;
        if (m_pKeyBoard != nullptr)
        {
            m_pKeyBoard->Refresh();
        }
        if (m_nFrames == m_nFrameLimit)
        {
            PostQuitMessage(0);
        }
        Sleep(FRAME_MILLISECONDS);
    }
    void InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard) override
    {
        m_pMouse = pMouse;
        m_pKeyBoard = pKeyBoard;
    }
    void RestoreDeviceObjects() override {}
    void FreeDeviceObjects() override {}

    int32_t GetFrames() const { return m_nFrames; }

private:
    CMouse* m_pMouse = nullptr;
    CKeyBoard* m_pKeyBoard = nullptr;
    int32_t m_nFrames = 0;
    int32_t m_nFrameLimit;
};

// A failed update package is shown to the player; the installer has logged the details.
void ShowUpdateProblem(char const* pTitle, char const* pText)
{
    MessageBoxA(nullptr, pText, pTitle, MB_OK);
}

void InstallPlayers(CSystem& System)
{
    try
    {
        CSound::SetInstance(System.CreateSound());
    }
    catch (CSoundException const& Exception)
    {
        // The silent player stays.
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << Exception.GetInfo() << std::endl;
    }
    CMusic::SetInstance(System.CreateMusic());
}

void ReadSoundDefinitions()
{
    try
    {
        CReader Reader(new CTextLexer(CString(SOUND_DEFINITIONS)), CString(SESSION_NAME));
        // The samples lie in the game's sound folder, whichever player is installed.
        CRZ5DirectSound::ReadDefinitions(&Reader, SSoundFolder());
    }
    catch (CFileException const& Exception)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << Exception.GetInfo() << std::endl;
    }
}

// The player's own message types first, when there are any, then the shipped ones, which must be there.
void ReadMessageTypes()
{
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    if (CSystem::AccessInstance()->FileExists(CString(CMessageHandler::CUSTOM_TYPES_FILE)))
    {
        Handler.InitTypes(new CReader(new CTextLexer(CString(CMessageHandler::CUSTOM_TYPES_FILE)), CString(SESSION_NAME)));
    }
    Handler.InitTypes(new CReader(new CTextLexer(CString(CMessageHandler::SHIPPED_TYPES_FILE)), CString(SESSION_NAME)));
}

void FingerprintData(CVersion& Version)
{
    for (char const* pPattern : CHECKSUM_PATTERNS)
    {
        Version.AddDirectory(pPattern);
    }
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Version: " << Version.GetDisplay() << std::endl;
}

void ShutDown()
{
    // The game before the databases whose countries and provinces it holds.
    CCurrentGameState::UninitialiseInstance();
    CEventManager::UninitialiseInstance();
    CMessageHandler::UninitialiseInstance();
    rules::UnloadDatabases();
    CSound::SetInstance(nullptr);
    CMusic::SetInstance(nullptr);
    program::StopServices();
}

// What the program was asked for on its command line.
struct SOptions
{
    bool m_bHeadless = false;
    // Shows the launch dialog whatever the user defaults say.
    bool m_bSettings = false;
    // -1: the default for the machine.
    int32_t m_nFrames = -1;
};

bool ReadOptions(int argc, char** argv, SOptions& Options)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--headless") == 0)
        {
            Options.m_bHeadless = true;
        }
        else if (std::strcmp(argv[i], "--settings") == 0)
        {
            Options.m_bSettings = true;
        }
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
        {
            char* pEnd = nullptr;
            long const nFrames = std::strtol(argv[++i], &pEnd, 10);
            if (pEnd == argv[i] || *pEnd != '\0' || nFrames < 0 || nFrames > INT32_MAX)
            {
                return false;
            }
            Options.m_nFrames = static_cast<int32_t>(nFrames);
        }
        else
        {
            return false;
        }
    }
    return true;
}

// Whether SDL's video driver shows windows to someone. SDL falls back to
// drivers without a screen when there is no display; a window there would
// keep the program running with nobody to close it. A driver named in
// SDL_VIDEODRIVER counts as chosen on purpose.
bool IsDisplayDriver(char const* pDriver)
{
    if (std::getenv("SDL_VIDEODRIVER") != nullptr)
    {
        return true;
    }
    return pDriver != nullptr && (std::strcmp(pDriver, "x11") == 0 || std::strcmp(pDriver, "wayland") == 0);
}

// A window on the display when there is one, else the machine without a screen.
Mvask::CSDLBackend* ChooseMachine(bool bHeadless)
{
    if (!bHeadless)
    {
        std::string Error;
        std::unique_ptr<Mvask::CSDLBackend> pBackend = Mvask::CSDLBackend::Create(Error);
        if (pBackend != nullptr && !IsDisplayDriver(SDL_GetCurrentVideoDriver()))
        {
            Error = std::string("no display, only the video driver ") + SDL_GetCurrentVideoDriver();
            pBackend.reset();
        }
        if (pBackend != nullptr)
        {
            Mvask::CSDLBackend* const pRaw = pBackend.get();
            SetPlatformBackend(std::move(pBackend));
            return pRaw;
        }
        std::fprintf(stderr, "No display (%s): running without a window.\n", Error.c_str());
    }
    UseHeadlessBackend(false);
    return nullptr;
}

// The running game: what the shell's hooks start, run and end.
class CGame
{
public:
    CGame(Mvask::CSDLBackend* pScreen, int32_t nFrameLimit, bool bAskSettings)
        : m_pScreen(pScreen), m_nFrameLimit(nFrameLimit), m_bAskSettings(bAskSettings)
    {
    }

    bool SystemInits()
    {
        program::StartServices(LOCAL_MACHINE_ID);
        m_pSystem = CSystem::AccessInstance();
        m_bStarted = true;
        return true;
    }

    bool Start(int32_t& nExitCode)
    {
        try
        {
            if (!OfferSettingsDialog())
            {
                // Cancelled: the program ends without starting the game.
                nExitCode = 0;
                return false;
            }
            m_Settings.LoadSettings(false);
            if (gUsedMod[0] != '\0')
            {
                Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Mod chosen: " << gUsedMod << std::endl;
            }
            program::LoadLocalisation(m_Settings.GetGUISettings().GetLanguage());
            if (m_pScreen != nullptr)
            {
                // With a screen the player hears the game; without one the silent players stay.
                InstallMixerPlayers();
            }
            InstallPlayers(*m_pSystem);
            ReadSoundDefinitions();
            m_pApplication = std::make_unique<CApplication>(m_pSystem, m_Settings, APPLICATION_NAME, VERSION_NAME);
            FingerprintData(m_pApplication->AccessVersion());
            // The rule databases, read as rz5-sim reads them; a file that cannot be read ends the start.
            rules::LoadDatabases();
            ReadMessageTypes();
            // The events name the rules: they are read after them.
            CEventManager::AccessInstance().ReadEvents();
            m_pApplication->Init();
            OpenScreen();
            auto pIdler = std::make_unique<CFirstRunIdler>(m_nFrameLimit);
            m_pIdler = pIdler.get();
            m_pApplication->SetIdler(std::move(pIdler));
            m_pApplication->PreRun();
            return true;
        }
        catch (CException const& Exception)
        {
            Fail(Exception);
            nExitCode = 1;
            return false;
        }
    }

    bool Tick()
    {
        try
        {
            bool const bGoOn = m_pApplication->MidRun();
            Present();
            return bGoOn;
        }
        catch (CException const& Exception)
        {
            Fail(Exception);
            return false;
        }
    }

    void Shutdown()
    {
        if (m_pApplication != nullptr)
        {
            int32_t const nFrames = m_pIdler != nullptr ? m_pIdler->GetFrames() : 0;
            m_pApplication->PostRun();
            m_Settings.SaveSettings();
            std::printf("%s: ran %d frames of the application frame %s; the logs are in %s/logs.\n",
                        m_pApplication->AccessVersion().GetDisplay().GetCharPtr(), nFrames,
                        m_bWindowOpen ? "in a window" : "headless", GetDataFolder().c_str());
            m_pIdler = nullptr;
            m_pApplication.reset();
        }
    }

    // Ends what was started, also after a failed start.
    void End()
    {
        Shutdown();
        if (m_bStarted)
        {
            ShutDown();
            m_bStarted = false;
        }
    }

    int32_t GetExitCode() const { return m_nExitCode; }

private:
    // The launch dialog, when the user defaults ask for it, Alt (for Option)
    // is held or the command line asks; only with a screen. False when it was
    // cancelled. A changed window mode or language is saved to the settings.
    bool OfferSettingsDialog()
    {
        bool const bWanted = QORNCheckShowSettingsDialog();
        if (m_pScreen == nullptr || !(bWanted || m_bAskSettings || Mvask::IsOptionKeyHeld()))
        {
            return true;
        }
        m_Settings.LoadSettings(true);
        CGraphicsSettings& Graphics = m_Settings.AccessGraphicsSettings();
        CGUISettings& Interface = m_Settings.AccessGUISettings();
        bool const bShownWindowed = !Graphics.IsFullscreen();
        int32_t const nShownItem = DialogItemOf(Interface.GetLanguage());
        bool bWindowed = bShownWindowed;
        int32_t nItem = nShownItem;
        if (!QORNShowSettingsDialog(bWindowed, nItem))
        {
            return false;
        }
        bool bChanged = false;
        if (bWindowed != bShownWindowed)
        {
            Graphics.SetFullscreen(!bWindowed);
            bChanged = true;
        }
        // A language the dialog does not offer stays as it is.
        int32_t const nItems = static_cast<int32_t>(std::size(DIALOG_LANGUAGES));
        if (nShownItem >= 0 && nItem >= 0 && nItem < nItems && nItem != nShownItem)
        {
            Interface.SetLanguage(CString(DIALOG_LANGUAGES[nItem]));
            bChanged = true;
        }
        if (bChanged)
        {
            try
            {
                m_Settings.SaveSettings();
            }
            catch (CFileException const& Exception)
            {
                // The choice holds for this run.
                Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << Exception.GetInfo() << std::endl;
            }
        }
        return true;
    }

    // Stands in for the graphics device's first reset: the window opens in
    // the size and mode of the settings.
    void OpenScreen()
    {
        Mvask::BasicHWNDImpOBJC* const pWindow = m_pScreen != nullptr ? m_pScreen->AccessGameWindow() : nullptr;
        if (pWindow == nullptr)
        {
            return;
        }
        auto const [nWidth, nHeight] = m_pApplication->GetSize();
        m_bWindowOpen = pWindow->openOnAdapter(0, static_cast<float>(nWidth), static_cast<float>(nHeight),
                                               SCREEN_BITS, m_pApplication->IsFullScreen());
        if (!m_bWindowOpen)
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "The game window could not be opened." << std::endl;
        }
    }

    void Present()
    {
        Mvask::BasicHWNDImpOBJC* const pWindow = m_pScreen != nullptr ? m_pScreen->AccessGameWindow() : nullptr;
        if (!m_bWindowOpen || pWindow == nullptr || pWindow->getContext() == nullptr)
        {
            return;
        }
        glClearColor(0.08f, 0.12f, 0.22f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        pWindow->present();
    }

    void Fail(CException const& Exception)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << Exception.GetInfo() << std::endl;
        std::fprintf(stderr, "%s\n", Exception.GetInfo().GetCharPtr());
        m_nExitCode = 1;
    }

    Mvask::CSDLBackend* m_pScreen;
    int32_t m_nFrameLimit;
    bool m_bAskSettings;
    CSystem* m_pSystem = nullptr;
    // The player's settings: the system's and the game's own keys of the same file.
    CSettings& m_Settings = CSettings::AccessInstance();
    std::unique_ptr<CApplication> m_pApplication;
    CFirstRunIdler* m_pIdler = nullptr;
    bool m_bWindowOpen = false;
    bool m_bStarted = false;
    int32_t m_nExitCode = 0;
};
} // namespace

int main(int argc, char** argv)
{
    SOptions Options;
    if (!ReadOptions(argc, argv, Options))
    {
        std::fprintf(stderr, "Usage: %s [--headless] [--frames N] [--settings]\n", argc > 0 ? argv[0] : "rz5");
        return 2;
    }
    Mvask::CSDLBackend* const pScreen = ChooseMachine(Options.m_bHeadless);
    int32_t const nFrameLimit = Options.m_nFrames >= 0 ? Options.m_nFrames : (pScreen != nullptr ? 0 : HEADLESS_FRAMES);

    int32_t nResult = 0;
    {
        CGame Game(pScreen, nFrameLimit, Options.m_bSettings);
        Mvask::SGameHooks Hooks;
        Hooks.m_SystemInits = [&Game]() { return Game.SystemInits(); };
        Hooks.m_BeforeStart = []() { TryUpdateUnpackedFiles(UPDATE_CHECK_NAME, &ShowUpdateProblem); };
        Hooks.m_MainEntryPoint = [&Game](int32_t& nExitCode) { return Game.Start(nExitCode); };
        Hooks.m_MainTick = [&Game]() { return Game.Tick(); };
        Hooks.m_MainShutdown = [&Game]() { Game.Shutdown(); };
        try
        {
            nResult = Mvask::RunApplication(Hooks);
        }
        catch (std::exception const& Exception)
        {
            std::fprintf(stderr, "%s\n", Exception.what());
            nResult = 1;
        }
        Game.End();
        if (nResult == 0)
        {
            nResult = Game.GetExitCode();
        }
    }
    // The machine goes last: its window outlives the game.
    SetPlatformBackend(nullptr);
    return nResult;
}
