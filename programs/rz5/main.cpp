// The program's entry point: picks the machine (a window when there is a display), starts the engine's services over
// the shell's loop, runs the application frame, and shuts down.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include <dlfcn.h>
#include <link.h>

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
#include "engine/graphics/graphicssettings.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "engine/text/textdatabase.h"
#include "programs/rz5/lobbyscript.h"
#include "programs/rz5/matchmakingscript.h"
#include "programs/startup/rz5application.h"
#include "programs/startup/startup.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/messages/messagehandler.h"
#include "game/session/gameloading.h"
#include "game/session/gameidler.h"
#include "game/session/commandlog.h"
#include "game/commands/setupcommands.h"
#include "game/session/headlessgame.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/world/bookmark.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "engine/text/textformatcondition.h"
#include "graphics/render/direct3dprobe.h"
#include "graphics/render/graphicsobject.h"
#include "game/map/map.h"
#include "views/chronicle/backendidler.h"
#include "views/gameui/rz5gui.h"
#include "views/frontend/frontend.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/frontend/multiplayermenu.h"
#include "views/frontend/nudgeidler.h"
#include "views/ingame/ingameidler.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/unitfigures.h"
#include "port/platform/backend.h"
#include "port/platform/debugoutput.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "port/platform/timing.h"
#include "port/platform/windowmessages.h"
#include "port/platform/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/mixersound.h"
#include "shell/desktop/paths.h"
#include "shell/desktop/sdlbackend.h"
#include "shell/desktop/settingsdialog.h"
#include "shell/desktop/shellapplication.h"
#include "shell/desktop/syntheticinput.h"
#include "shell/desktop/updatepackage.h"
#include "shell/desktop/userdefaults.h"

namespace
{
// An update package is installed only beside a folder of this name.
char const UPDATE_CHECK_NAME[] = "data";
// Start-up's fatal and warning texts.
char const NO_DATA_CAPTION[] = "Error";
char const NO_DATA_TEXT[] =
    "The game can't find 'RZ5 Data Files' folder. Confirm that the game bundle is launched from correct folder.";
char const TABLE_PROBLEM_CAPTION[] = "Error!";

// The frames a run without a window shows, and the time each one takes at
// least: about a second in all. With a window the run lasts until it is closed.
constexpr int32_t HEADLESS_FRAMES = 60;
constexpr DWORD FRAME_MILLISECONDS = 16;
constexpr int LOCAL_MACHINE_ID = 1;
// Puts the user's folder (preferences, saves, screenshots) elsewhere than the home folder's: a portable set-up, or a
// scripted run with its own preferences, which say whether the launch dialog is shown.
char const USER_FOLDER_VARIABLE[] = "RZ5_USER_DIR";
// The units' animated figures.
char const AVATAR_FOLDER[] = "gfx\\anims\\";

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
// the interface's click once, runs the game's frame when a game is played,
// and asks the program to end after its frames (never, for a limit of 0).
// Without a game it takes its time, about a second for the default frames;
// a game's frames run as fast as they can. A game on the screen has its
// screen's idler, which takes the input, builds the interface with the
// device's objects and draws.
class CFirstRunIdler : public CIdler
{
public:
    explicit CFirstRunIdler(int32_t nFrameLimit, std::function<void()> GameFrame = {}, CIdler* pScreen = nullptr)
        : m_nFrameLimit(nFrameLimit), m_GameFrame(std::move(GameFrame)), m_pScreen(pScreen)
    {
    }

    void Idle() override
    {
        // The screen's frame reads the mouse and the keyboard itself.
        if (m_pMouse != nullptr && m_pScreen == nullptr)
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
        if (m_GameFrame)
        {
            m_GameFrame();
        }
        if (m_pNextScreen != nullptr)
        {
            SwapScreen();
        }
        if (m_pKeyBoard != nullptr && m_pScreen == nullptr)
        {
            m_pKeyBoard->Refresh();
        }
        if (m_nFrames == m_nFrameLimit)
        {
            PostQuitMessage(0);
        }
        if (!m_GameFrame)
        {
            Sleep(FRAME_MILLISECONDS);
        }
    }
    void InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard) override
    {
        m_pMouse = pMouse;
        m_pKeyBoard = pKeyBoard;
        if (m_pScreen != nullptr)
        {
            m_pScreen->InitInput(pMouse, pKeyBoard);
        }
    }
    void RestoreDeviceObjects() override
    {
        if (m_pScreen != nullptr)
        {
            m_pScreen->RestoreDeviceObjects();
        }
    }
    void FreeDeviceObjects() override
    {
        if (m_pScreen != nullptr)
        {
            m_pScreen->FreeDeviceObjects();
        }
    }
    void QueueInput(CInputEvent const& Event) override
    {
        if (m_pScreen != nullptr)
        {
            m_pScreen->QueueInput(Event);
        }
    }

    int32_t GetFrames() const { return m_nFrames; }
    // Another screen and its frame take over once the current frame ends: the current screen's interface goes, the
    // new one takes the input and builds its own. Neither screen is owned.
    void ReplaceScreen(CIdler* pScreen, std::function<void()> GameFrame)
    {
        m_pNextScreen = pScreen;
        m_NextFrame = std::move(GameFrame);
    }

private:
    void SwapScreen()
    {
        if (m_pScreen != nullptr)
        {
            m_pScreen->FreeDeviceObjects();
        }
        m_pScreen = m_pNextScreen;
        m_pNextScreen = nullptr;
        m_GameFrame = std::move(m_NextFrame);
        m_pScreen->InitInput(m_pMouse, m_pKeyBoard);
        m_pScreen->RestoreDeviceObjects();
    }

    CMouse* m_pMouse = nullptr;
    CKeyBoard* m_pKeyBoard = nullptr;
    int32_t m_nFrames = 0;
    int32_t m_nFrameLimit;
    std::function<void()> m_GameFrame;
    CIdler* m_pScreen; // the game's screen, not owned
    CIdler* m_pNextScreen = nullptr; // not owned
    std::function<void()> m_NextFrame;
};

// The system's OpenGL driver stays loaded until the process ends: unloaded when the window closes, the memory it still
// held would be reported by the leak check of a checked build without a name to tell it from the program's.
void KeepGraphicsDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void*) {
            char const* const pName = pInfo->dlpi_name;
            if (pName != nullptr && (std::strstr(pName, "_dri.so") != nullptr || std::strstr(pName, "libLLVM") != nullptr ||
                                     std::strstr(pName, "libgallium") != nullptr))
            {
                // Only raises the count of a library already loaded; the handle is kept on purpose.
                dlopen(pName, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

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

void ShutDown()
{
    // The game before the databases whose countries and provinces it holds.
    CHeadlessGame::EndGameState();
    CMessageHandler::UninitialiseInstance();
    CHeadlessGame::UnloadWorldData();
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
    // A game on the screen: the frame (from 1) in which a screenshot is asked for as F11 asks, 0 for none; the map
    // mode the screen starts in.
    int32_t m_nScreenshotFrame = 0;
    int32_t m_nMapMode = CInGameIdler::MAP_TERRAIN;
    // The province (an id from 1) selected as a click on the map selects it once the interface is there; 0: none.
    int32_t m_nSelectProvince = 0;
    // The window's size for this run only (the settings keep theirs); 0: the settings'.
    int32_t m_nWindowWidth = 0;
    int32_t m_nWindowHeight = 0;
    // The map's water, rivers and names stand still at this many seconds (pictures to compare); -1: they move.
    int32_t m_nStillSeconds = -1;
    // The mouse held at this point of the window (pictures to compare: the tooltip follows it, not the desktop's
    // pointer); -1: the mouse moves with the pointer.
    int32_t m_nMouseX = -1;
    int32_t m_nMouseY = -1;
    // The message log opened once the interface is there, as its button opens it.
    bool m_bOpenLog = false;
    // A message of this type told to the player once the interface is there, as diplomatic news about the country of
    // the tag tells it (that country the actor, the player the recipient); empty: none.
    std::string m_MessageType;
    std::string m_MessageTag;
    // The map-object position editor in place of the main menu (its menu button stays hidden).
    bool m_bNudge = false;
    // A development entry until the front end exists: the game played by the
    // country of this tag, from a start date or bookmark, or from a save.
    std::string m_PlayTag;
    std::string m_Start;
    std::string m_LoadFile;
    // Scripted runs of a played game on the screen: the input script's file, whose events go on the platform's event
    // queue in their frames; the command log every command the game executes is written to (a scripted lobby's game:
    // from its launch's set-up to its last day, as its sessions executed it). Empty: none.
    std::string m_InputFile;
    std::string m_RecordFile;
    CSyntheticInput m_Input;
    // A scripted multiplayer run of the front end (hosting or joining through the multiplayer menu).
    SLobbyScriptOptions m_Lobby;
    // The lobby and in-game port settings for this run; -1: the settings' own.
    int32_t m_nLobbyPort = -1;
    int32_t m_nIngamePort = -1;
    // A scripted lobby's game runs so many days after its in-game lobby's start; every machine then ends the run on
    // that day (the host once the others have left). 0: not played.
    int32_t m_nPlayDays = 0;
    // A scripted run of the matchmaking screen, whose game's lobby the lobby options above then play.
    SMatchmakingScriptOptions m_Matchmaking;
};

// A whole number from 0 up, as a command line gives it.
bool ReadCount(char const* pText, int32_t& nCount)
{
    char* pEnd = nullptr;
    long const nRead = std::strtol(pText, &pEnd, 10);
    if (pEnd == pText || *pEnd != '\0' || nRead < 0 || nRead > INT32_MAX)
    {
        return false;
    }
    nCount = static_cast<int32_t>(nRead);
    return true;
}

// WIDTHxHEIGHT, each from 1 to 16384.
bool ReadWindowSize(char const* pText, int32_t& nWidth, int32_t& nHeight)
{
    constexpr int32_t LARGEST = 16384;
    std::string const Text(pText);
    size_t const nCross = Text.find('x');
    if (nCross == std::string::npos || !ReadCount(Text.substr(0, nCross).c_str(), nWidth) ||
        !ReadCount(Text.substr(nCross + 1).c_str(), nHeight))
    {
        return false;
    }
    return nWidth > 0 && nHeight > 0 && nWidth <= LARGEST && nHeight <= LARGEST;
}

// The options of a scripted matchmaking run: --matchmaker HOST:PORT, --login NAME:PASSWORD, --chat TEXT,
// --create-game, --join-game CREATOR, --game-password TEXT, --wrong-password TEXT. False for another option or a value
// it cannot mean; the argument index moves past the option's value.
bool ReadMatchmakingOption(int argc, char** argv, int& i, SMatchmakingScriptOptions& Matchmaking)
{
    std::string const Option = argv[i];
    if (Option == "--create-game")
    {
        Matchmaking.m_bCreate = true;
        return true;
    }
    if (i + 1 >= argc)
    {
        return false;
    }
    std::string const Value = argv[++i];
    if (Option == "--matchmaker")
    {
        return CLobbyScript::ReadAddress(Value, Matchmaking.m_ServerHost, Matchmaking.m_nServerPort);
    }
    if (Option == "--login")
    {
        return CMatchmakingScript::ReadAccount(Value, Matchmaking.m_User, Matchmaking.m_Password);
    }
    std::string* const pText = Option == "--channel-chat"     ? &Matchmaking.m_Chat
                               : Option == "--join-game"      ? &Matchmaking.m_JoinCreator
                               : Option == "--game-password"  ? &Matchmaking.m_GamePassword
                               : Option == "--wrong-password" ? &Matchmaking.m_WrongPassword
                                                              : nullptr;
    if (pText == nullptr || Value.empty())
    {
        return false;
    }
    *pText = Value;
    return true;
}

bool IsMatchmakingOption(char const* pOption)
{
    for (char const* pKnown : {"--matchmaker", "--login", "--channel-chat", "--create-game", "--join-game", "--game-password",
                               "--wrong-password"})
    {
        if (std::strcmp(pOption, pKnown) == 0)
        {
            return true;
        }
    }
    return false;
}

// A matchmaking run logs in, chats and then creates or joins, in the front end on a screen; the lobby's options go with
// it, the direct lobby's (host, join, name) do not. A wrong password is tried only before a right one.
bool CheckMatchmakingOptions(SOptions const& Options)
{
    SMatchmakingScriptOptions const& Matchmaking = Options.m_Matchmaking;
    bool const bDetail = !Matchmaking.m_User.empty() || !Matchmaking.m_Chat.empty() || Matchmaking.m_bCreate ||
                         !Matchmaking.m_JoinCreator.empty() || !Matchmaking.m_GamePassword.empty() ||
                         !Matchmaking.m_WrongPassword.empty();
    if (!Matchmaking.IsWanted())
    {
        return !bDetail;
    }
    bool const bJoin = !Matchmaking.m_JoinCreator.empty();
    return !Matchmaking.m_User.empty() && !Matchmaking.m_Chat.empty() && Matchmaking.m_bCreate != bJoin &&
           (Matchmaking.m_WrongPassword.empty() || (bJoin && !Matchmaking.m_GamePassword.empty() &&
                                                    Matchmaking.m_WrongPassword != Matchmaking.m_GamePassword)) &&
           !Options.m_Lobby.IsWanted() && Options.m_Lobby.m_Name.empty() && Options.m_PlayTag.empty() &&
           !Options.m_bHeadless && !Options.m_bNudge && Options.m_Lobby.m_AllianceFrom.empty() &&
           !Options.m_Lobby.m_bAcceptProposals;
}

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
        else if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc)
        {
            Options.m_PlayTag = argv[++i];
        }
        else if (std::strcmp(argv[i], "--start") == 0 && i + 1 < argc)
        {
            Options.m_Start = argv[++i];
        }
        else if ((std::strcmp(argv[i], "--input") == 0 || std::strcmp(argv[i], "--record-commands") == 0) &&
                 i + 1 < argc)
        {
            // Named from the folder the program started in, before the data folder becomes the working folder.
            bool const bInput = std::strcmp(argv[i], "--input") == 0;
            std::error_code Error;
            std::filesystem::path const Absolute = std::filesystem::absolute(argv[++i], Error);
            if (Error)
            {
                return false;
            }
            (bInput ? Options.m_InputFile : Options.m_RecordFile) = Absolute.string();
        }
        else if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc)
        {
            // Named from the folder the program started in, before the data folder becomes the working folder.
            std::error_code Error;
            std::filesystem::path const Absolute = std::filesystem::absolute(argv[++i], Error);
            if (Error)
            {
                return false;
            }
            Options.m_LoadFile = Absolute.string();
        }
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nFrames))
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nScreenshotFrame) || Options.m_nScreenshotFrame == 0)
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc)
        {
            if (!ReadWindowSize(argv[++i], Options.m_nWindowWidth, Options.m_nWindowHeight))
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--still") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nStillSeconds))
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--mouse") == 0 && i + 1 < argc)
        {
            std::string const Point = argv[++i];
            size_t const Comma = Point.find(',');
            if (Comma == std::string::npos || !ReadCount(Point.substr(0, Comma).c_str(), Options.m_nMouseX) ||
                !ReadCount(Point.substr(Comma + 1).c_str(), Options.m_nMouseY))
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--select-province") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nSelectProvince) || Options.m_nSelectProvince == 0)
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--nudge") == 0)
        {
            Options.m_bNudge = true;
        }
        else if (std::strcmp(argv[i], "--open-log") == 0)
        {
            Options.m_bOpenLog = true;
        }
        else if (std::strcmp(argv[i], "--message") == 0 && i + 1 < argc)
        {
            std::string const Message = argv[++i];
            size_t const Comma = Message.find(',');
            if (Comma == std::string::npos || Comma == 0 || Comma + 1 == Message.size())
            {
                return false;
            }
            Options.m_MessageType = Message.substr(0, Comma);
            Options.m_MessageTag = Message.substr(Comma + 1);
        }
        else if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc)
        {
            Options.m_Lobby.m_Name = argv[++i];
        }
        else if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc)
        {
            Options.m_Lobby.m_HostedGame = argv[++i];
        }
        else if (std::strcmp(argv[i], "--join") == 0 && i + 1 < argc)
        {
            if (!CLobbyScript::ReadAddress(argv[++i], Options.m_Lobby.m_JoinAddress, Options.m_nLobbyPort))
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--lobby-port") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nLobbyPort) || Options.m_nLobbyPort > 65535)
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--pick") == 0 && i + 1 < argc)
        {
            Options.m_Lobby.m_Country = argv[++i];
        }
        else if (std::strcmp(argv[i], "--until-players") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_Lobby.m_nUntilPlayers) || Options.m_Lobby.m_nUntilPlayers == 0)
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--ingame-port") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nIngamePort) || Options.m_nIngamePort > 65535)
            {
                return false;
            }
        }
        else if (std::strcmp(argv[i], "--alliance-from") == 0 && i + 1 < argc)
        {
            Options.m_Lobby.m_AllianceFrom = argv[++i];
        }
        else if (std::strcmp(argv[i], "--accept-proposals") == 0)
        {
            Options.m_Lobby.m_bAcceptProposals = true;
        }
        else if (std::strcmp(argv[i], "--chat") == 0 && i + 1 < argc && argv[i + 1][0] != '\0')
        {
            Options.m_Lobby.m_Chat = argv[++i];
        }
        else if (std::strcmp(argv[i], "--save-game") == 0 && i + 1 < argc && argv[i + 1][0] != '\0')
        {
            Options.m_Lobby.m_SaveGame = argv[++i];
        }
        else if (std::strcmp(argv[i], "--play-days") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nPlayDays) || Options.m_nPlayDays == 0)
            {
                return false;
            }
            Options.m_Lobby.m_bPlay = true;
        }
        else if (std::strcmp(argv[i], "--map-mode") == 0 && i + 1 < argc)
        {
            if (!ReadCount(argv[++i], Options.m_nMapMode) || Options.m_nMapMode >= CInGameIdler::NO_OF_MAP_MODES)
            {
                return false;
            }
        }
        else if (IsMatchmakingOption(argv[i]))
        {
            if (!ReadMatchmakingOption(argc, argv, i, Options.m_Matchmaking))
            {
                return false;
            }
        }
        else
        {
            return false;
        }
    }
    if (!CheckMatchmakingOptions(Options))
    {
        return false;
    }
    // A game starts on a date or from a save, and only a played game has either.
    bool const bStartOrLoad = !Options.m_Start.empty() || !Options.m_LoadFile.empty();
    if ((!Options.m_Start.empty() && !Options.m_LoadFile.empty()) || (bStartOrLoad && Options.m_PlayTag.empty()))
    {
        return false;
    }
    // Scripted input drives the screen (the front end's, or a played game's); recorded commands are a played game's,
    // alone or the scripted lobby's.
    if ((!Options.m_InputFile.empty() && (Options.m_bHeadless || Options.m_nMouseX >= 0)) ||
        (!Options.m_RecordFile.empty() && Options.m_PlayTag.empty() && !Options.m_Lobby.m_bPlay))
    {
        return false;
    }
    // A scripted lobby hosts or joins, not both, in the front end on a screen; what it does there needs it.
    SLobbyScriptOptions const& Lobby = Options.m_Lobby;
    bool const bLobbyDetail = !Lobby.m_Name.empty() || !Lobby.m_Country.empty() || Lobby.m_nUntilPlayers > 0 || Lobby.m_bPlay ||
                              Options.m_nLobbyPort >= 0 || Options.m_nIngamePort >= 0 || !Lobby.m_Chat.empty();
    // The lobby's game is played once the players the run waits for are in; the host asks for the alliance and sends
    // the save, a joined machine accepts, in a played game.
    if ((Lobby.m_bPlay && Lobby.m_nUntilPlayers == 0) ||
        (!Lobby.m_AllianceFrom.empty() && (!Lobby.m_bPlay || Lobby.m_HostedGame.empty())) ||
        (Lobby.m_bAcceptProposals && (!Lobby.m_bPlay || Lobby.m_JoinAddress.empty())) ||
        (!Lobby.m_SaveGame.empty() && (!Lobby.m_bPlay || Lobby.m_HostedGame.empty())))
    {
        return false;
    }
    // The lobby chats once the players the run waits for are in.
    if (!Lobby.m_Chat.empty() && Lobby.m_nUntilPlayers == 0)
    {
        return false;
    }
    if ((!Lobby.m_HostedGame.empty() && !Lobby.m_JoinAddress.empty()) ||
        (bLobbyDetail && !Lobby.IsWanted() && !Options.m_Matchmaking.IsWanted()) ||
        (Lobby.IsWanted() && (!Options.m_PlayTag.empty() || Options.m_bHeadless || Options.m_bNudge)))
    {
        return false;
    }
    if (Lobby.IsWanted())
    {
        Options.m_Lobby.m_Name = CMultiplayerMenuView::BoundedPlayerName(CString(Lobby.m_Name.c_str())).GetCharPtr();
    }
    if (!Options.m_InputFile.empty())
    {
        std::string Problem;
        if (!Options.m_Input.ReadFile(Options.m_InputFile, Problem))
        {
            std::fprintf(stderr, "--input: %s\n", Problem.c_str());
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
    CGame(Mvask::CSDLBackend* pScreen, int32_t nFrameLimit, SOptions const& Options)
        : m_pScreen(pScreen), m_nFrameLimit(nFrameLimit), m_bAskSettings(Options.m_bSettings), m_Options(Options)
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
            if (m_pScreen != nullptr)
            {
                // The settings' hardware probe asks Direct3D through a hidden window of the shell.
                m_pProbe = std::make_unique<CDirect3DProbe>();
                CGraphicsSettings::SetProbe(m_pProbe.get());
            }
            m_Settings.LoadSettings(false);
            if (m_Options.m_nWindowWidth > 0)
            {
                m_SettingsSize = m_Settings.GetGraphicsSettings().GetSizePoint();
                m_Settings.AccessGraphicsSettings().SetSize(m_Options.m_nWindowWidth, m_Options.m_nWindowHeight);
            }
            if (m_Options.m_Lobby.IsWanted() || m_Options.m_Matchmaking.IsWanted())
            {
                m_SettingsName = m_Settings.GetLastName();
                m_SettingsHost = m_Settings.GetLastHost();
            }
            program::StartDataFolders(CString(gUsedMod));
            // Saves, autosaves and screenshots go to the user's folder, never the data folder.
            program::SetUserFolder(Mvask::userDataPath());
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Save folder: " << program::GetSaveFolder() << std::endl;
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Rz5 Version " << __DATE__ << " : " << __TIME__ << std::endl;
            CString localisationProblem;
            if (!program::LoadLocalisation(m_Settings.GetGUISettings().GetLanguage(), localisationProblem))
            {
                if (localisationProblem.IsEmpty())
                {
                    MessageBoxA(nullptr, NO_DATA_TEXT, NO_DATA_CAPTION, MB_OK);
                }
                else
                {
                    MessageBoxA(nullptr, localisationProblem.GetCharPtr(), TABLE_PROBLEM_CAPTION, MB_OK | MB_ICONEXCLAMATION);
                }
                nExitCode = 1;
                return false;
            }
            if (!CheckGraphicsHardware())
            {
                nExitCode = 1;
                return false;
            }
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Creating application..." << std::endl;
            m_pApplication = std::make_unique<CRZ5Application>(m_pSystem, m_Settings);
            m_pApplication->SetLoadingSteps(ScreenSteps());
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Init Application..." << std::endl;
            m_pApplication->Init();
            if (m_pScreen != nullptr && m_pGraphics == nullptr)
            {
                // No device: the user was told; start-up ends.
                nExitCode = 1;
                return false;
            }
            m_pApplication->InitMap();
            std::function<void()> GameFrame;
            CIdler* pScreenIdler = nullptr;
            if (!m_Options.m_PlayTag.empty())
            {
                if (!StartPlaying())
                {
                    nExitCode = 2;
                    return false;
                }
                GameFrame = [this]() { m_pPlayed->RunFrame(); };
                if (m_pGraphics != nullptr)
                {
                    if (!PrepareScreen() || !StartScreen())
                    {
                        nExitCode = 1;
                        return false;
                    }
                    GameFrame = ScreenFrame();
                    pScreenIdler = m_pScreenIdler.get();
                }
            }
            else if (m_pGraphics != nullptr)
            {
                // No game asked for: the front end's main menu, from which the player starts one.
                if (!PrepareScreen())
                {
                    nExitCode = 1;
                    return false;
                }
                MakeFrontEnd();
                if (m_Options.m_bNudge)
                {
                    m_pFrontEnd->Nudge();
                }
                if (m_Options.m_Lobby.IsWanted())
                {
                    m_pLobbyScript = std::make_unique<CLobbyScript>(m_Options.m_Lobby);
                }
                if (m_Options.m_Matchmaking.IsWanted())
                {
                    m_pMatchmakingScript = std::make_unique<CMatchmakingScript>(m_Options.m_Matchmaking, m_Options.m_Lobby);
                }
                GameFrame = [this]() { FrontEndFrame(); };
                pScreenIdler = m_pFrontEnd.get();
            }
            auto pIdler = std::make_unique<CFirstRunIdler>(m_nFrameLimit, GameFrame, pScreenIdler);
            if (m_Options.m_nMouseX >= 0)
            {
                // Pictures to compare: the mouse reads as this point whatever the desktop's pointer does.
                AccessPlatformBackend().HoldCursorPosition(POINT{m_Options.m_nMouseX, m_Options.m_nMouseY});
            }
            m_pIdler = pIdler.get();
            m_pApplication->SetIdler(std::move(pIdler));
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Run Application..." << std::endl;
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
            if (m_pIdler != nullptr && m_pScreen != nullptr)
            {
                // The script's events of the frame about to run reach the game as the desktop's would.
                m_Options.m_Input.PushFrame(m_pIdler->GetFrames() + 1);
            }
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
            // A data folder that cannot be written to still runs the game: its settings are not kept.
            if (m_Options.m_nWindowWidth > 0)
            {
                m_Settings.AccessGraphicsSettings().SetSize(m_SettingsSize);
            }
            if (m_Options.m_Lobby.IsWanted() || m_Options.m_Matchmaking.IsWanted())
            {
                // The names a scripted lobby typed are this run's: the player's remembered ones stay.
                m_Settings.SetLastName(m_SettingsName);
                m_Settings.SetLastHost(m_SettingsHost);
            }
            program::SaveSettings(m_Settings);
            std::printf("%s: ran %d frames of the application frame %s; the logs are in %s/logs.\n",
                        m_pApplication->AccessVersion().GetDisplay().GetCharPtr(), nFrames,
                        m_bWindowOpen ? "in a window" : "headless", GetDataFolder().c_str());
            if (m_pPlayed != nullptr)
            {
                CCurrentGameState const& GameState = *CCurrentGameState::AccessInstance();
                std::printf("played %s: date %s digest %s\n", m_Options.m_PlayTag.c_str(),
                            GameState.GetDate().GetRz5String().GetCharPtr(),
                            FormatDigest(ComputeDigest(GameState)).GetCharPtr());
            }
            if (m_pRecorder != nullptr)
            {
                // What the last frame posted was never executed: the log leaves it out, as the digest does.
                int32_t const nCommands = m_pRecorder->GetCount();
                if (m_pRecorder->Close(false))
                {
                    std::printf("recorded %d commands\n", static_cast<int>(nCommands));
                }
                else
                {
                    std::fprintf(stderr, "the command log \"%s\" could not be written whole\n",
                                 m_Options.m_RecordFile.c_str());
                    m_nExitCode = 1;
                }
                m_pRecorder.reset();
            }
            // The screen before the game it shows, and before the map, the interface and the graphics it draws with.
            m_pScreenIdler.reset();
            m_pNudgeIdler.reset();
            m_pBackEnd.reset();
            m_pFrontEnd.reset();
            m_pFigures.reset();
            m_pGraphicalMap.reset();
            m_pGui.reset();
            m_pPlayed.reset();
            m_pIdler = nullptr;
            m_pGraphics.reset();
            m_pApplication.reset();
        }
    }

    // Ends what was started, also after a failed start.
    void End()
    {
        Shutdown();
        m_pGraphics.reset();
        CGraphicsSettings::SetProbe(nullptr);
        m_pProbe.reset();
        if (m_bStarted)
        {
            ShutDown();
            m_bStarted = false;
        }
    }

    int32_t GetExitCode() const { return m_nExitCode; }

private:
    // The game of --play: the tag's country the local human's, every other
    // country the computer's, from the start date or bookmark or the save
    // given; autosaves go to the user's save folder. False, told on standard
    // error, when the tag, the start or the save is refused.
    bool StartPlaying()
    {
        CCountryTag const Tag = CCountryDataBase::AccessInstance()->GetTag(m_Options.m_PlayTag.c_str());
        if (!CGameIdler::IsTagSet(Tag))
        {
            std::fprintf(stderr, "--play names no country of the data: \"%s\"\n", m_Options.m_PlayTag.c_str());
            return false;
        }
        CRZ5Date Start = CCurrentGameState::AccessInstance()->GetDate();
        if (!m_Options.m_Start.empty())
        {
            CRZ5Date const Date{CString(m_Options.m_Start.c_str())};
            CBookmark const* const pBookmark =
                CBookmarkDatabase::AccessInstance()->Find(CString(m_Options.m_Start.c_str()));
            if (Date.GetRz5String() == CString(m_Options.m_Start.c_str()) && IsStartDate(Date))
            {
                Start = Date;
            }
            else if (pBookmark != nullptr && IsStartDate(pBookmark->GetDate()))
            {
                Start = pBookmark->GetDate();
            }
            else
            {
                std::fprintf(stderr, "--start needs a date from %s to %s (year.month.day) or a bookmark's name, not \"%s\"\n",
                             GetEarliestStartDate().GetRz5String().GetCharPtr(),
                             GetLatestStartDate().GetRz5String().GetCharPtr(), m_Options.m_Start.c_str());
                return false;
            }
        }
        CHeadlessGame::SetOpponentDecisions(true);
        CHeadlessGame::SetLocalCountry(CString(m_Options.m_PlayTag.c_str()));
        if (m_Options.m_LoadFile.empty())
        {
            m_pPlayed = std::make_unique<CHeadlessGame>(Start);
        }
        else
        {
            CString Problem;
            m_pPlayed = CHeadlessGame::LoadSave(CString(m_Options.m_LoadFile.c_str()), Problem);
            if (m_pPlayed == nullptr)
            {
                std::fprintf(stderr, "%s\n", Problem.GetCharPtr());
                return false;
            }
        }
        m_pPlayed->AccessIdler().SetSaveFolder(program::GetSaveFolder());
        if (!m_Options.m_RecordFile.empty() && !OpenRecorder(false))
        {
            return false;
        }
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Playing " << CString(m_Options.m_PlayTag.c_str()) << " from "
                                                        << CCurrentGameState::AccessInstance()->GetDate().GetRz5String()
                                                        << std::endl;
        return true;
    }

    // The played game's command log opened on the recorded file, following the sessions the game runs on or not. False,
    // told on standard error, when the file cannot be written.
    bool OpenRecorder(bool following)
    {
        m_pRecorder = std::make_unique<commandlog::CRecorder>(*m_pPlayed, true);
        std::string Problem;
        bool const opened = following ? m_pRecorder->OpenFollowing(m_Options.m_RecordFile, Problem)
                                      : m_pRecorder->Open(m_Options.m_RecordFile, Problem);
        if (!opened)
        {
            std::fprintf(stderr, "%s\n", Problem.c_str());
            m_pRecorder.reset();
        }
        return opened;
    }

    // The game a multiplayer lobby launched, set up here as on every machine of the lobby from what the lobby settled:
    // its players, date or save, seed and difficulty. False, told on standard error, when the save is refused.
    bool StartLaunchedGame()
    {
        CCurrentGameState const* const pSetUp = CCurrentGameState::AccessInstance();
        SLaunchedGame Launched;
        Launched.m_Start = m_pFrontEnd->GetLaunchDate();
        for (CHuman const& Human : pSetUp->GetHumans())
        {
            Launched.m_Humans.push_back(Human);
        }
        CSession const* const pLobby = m_pFrontEnd->GetSession();
        Launched.m_nLocalMachine = pLobby != nullptr ? static_cast<int32_t>(pLobby->GetInternalSessionID()) : 1;
        Launched.m_nSeed = CSystem::_nSeed;
        Launched.m_nDifficulty = CSetDifficulty::GetCurrent();
        Launched.m_SavePath = m_Options.m_LoadFile;
        CHeadlessGame::SetOpponentDecisions(true);
        CString Problem;
        m_pPlayed = CHeadlessGame::Launch(Launched, Problem);
        if (m_pPlayed == nullptr)
        {
            std::fprintf(stderr, "%s\n", Problem.GetCharPtr());
            return false;
        }
        m_pPlayed->AccessIdler().SetSaveFolder(program::GetSaveFolder());
        if (!m_Options.m_RecordFile.empty())
        {
            // The log begins with the launch's set-up and follows the sessions the game runs on (StartScreen's).
            if (!OpenRecorder(true))
            {
                return false;
            }
            m_pRecorder->WriteLaunch(Launched);
        }
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Playing " << CString(m_Options.m_PlayTag.c_str())
                                                        << " with others from "
                                                        << CCurrentGameState::AccessInstance()->GetDate().GetRz5String()
                                                        << std::endl;
        return true;
    }

    // The screen's parts that the front end and the played game share: the interface's graphics and windows, the
    // map's renderer and the units' figures. False, logged, when the map cannot be drawn.
    bool PrepareScreen()
    {
        auto* const pGraphics = dynamic_cast<CRZ5Graphics*>(m_pGraphics.get());
        CMap* const pMap = CMap::AccessInstance();
        if (pGraphics == nullptr || pMap == nullptr || !pMap->IsLoaded())
        {
            std::fprintf(stderr, "The map cannot be shown: the data has no map.\n");
            return false;
        }
        pGraphics->ReadGraphicsDefinitions(CString("interface"));
        // The units' figures: their models and textures, read into the graphics' types before their resources are made.
        CRZ5SmallAvatarRepository Avatars;
        Avatars.ReadFromFolder(CString(AVATAR_FOLDER), *pGraphics);
        Avatars.ReadTexturesFromFolder(CString(AVATAR_FOLDER), *pGraphics);
        pGraphics->InitGraphics();
        pGraphics->LoadFlagTextures();
        m_pGui = std::make_unique<CRZ5Gui>(*pGraphics, m_Settings.AccessGUISettings());
        m_pGui->ReadInterfaceFiles();
        m_pGui->InitGUI();
        m_pGraphicalMap = std::make_unique<CRZ5GraphicalMap>(*pGraphics, *pMap);
        if (!m_pGraphicalMap->IsLoaded())
        {
            std::fprintf(stderr, "The map cannot be shown: its renderer refused it.\n");
            return false;
        }
        m_pGraphicalMap->InitialiseFlags();
        m_pFigures = std::make_unique<CUnitFigures>(*m_pGraphicalMap);
        m_pGraphicalMap->SetUnitAvatars(m_pFigures.get());
        m_pGraphicalMap->SetOptions(&m_Settings.GetMapRenderOptions());
        if (m_Options.m_nStillSeconds >= 0)
        {
            double const fStill = m_Options.m_nStillSeconds;
            m_pGraphicalMap->GetPasses().SetClock([fStill]() { return fStill; });
            m_pGraphicalMap->SetTextClock([fStill]() { return fStill; });
        }
        return true;
    }

    // The main menu on the application's session.
    void MakeFrontEnd()
    {
        SFrontEndScreen FrontEndScreen;
        FrontEndScreen.m_pGui = m_pGui.get();
        FrontEndScreen.m_Version = m_pApplication->AccessVersion();
        FrontEndScreen.m_SaveFolder = program::GetSaveFolder();
        // The world behind the menus is the map the game's screen draws later.
        FrontEndScreen.m_pMap = m_pGraphicalMap.get();
        FrontEndScreen.m_VersionText =
            CFrontEnd::VersionText(m_pApplication->AccessVersion().GetDisplay(),
                                   gUsedMod[0] != '\0' ? KeyString(CString(gUsedMod)) : CString());
        m_pFrontEnd = std::make_unique<CFrontEnd>(m_pApplication->GetSession(), FrontEndScreen);
        // The application polls the matchmaking session that the front end's matchmaking screen opens.
        CRZ5Application* const pApplication = m_pApplication.get();
        CMetaserverLink& Link = CMetaserverLink::AccessInstance();
        Link.m_OnSession = [pApplication](CSession* pSession) { pApplication->SetMetaserverSession(pSession); };
        Link.m_OnUser = [pApplication](CString const& User) { pApplication->SetMetaserverUser(User); };
        Link.m_OnPassword = [pApplication](CString const& Pass) { pApplication->SetMetaserverPass(Pass); };
    }

    // The game is over for the player (resigned, or the country holds no province): the chronicle replaces the game's
    // screen after this frame, and no game time passes from then on.
    void StartChronicle()
    {
        SBackEndScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_pSession = &m_pPlayed->AccessSession();
        Screen.m_ResetGame = [this]() { ResetPlayedGame(); };
        Screen.m_UserFolder = Mvask::userDataPath();
        m_pBackEnd = std::make_unique<CBackEndIdler>(Screen);
        m_pIdler->ReplaceScreen(m_pBackEnd.get(), [this]() { ChronicleFrame(); });
    }

    // A frame of the chronicle; once it asks for the front end, a new main menu replaces it after this frame.
    void ChronicleFrame()
    {
        m_pBackEnd->Idle();
        if (m_pBackEnd->IsFrontEndRequested() && !m_bFrontEndAfterChronicle)
        {
            m_bFrontEndAfterChronicle = true;
            MakeFrontEnd();
            m_pIdler->ReplaceScreen(m_pFrontEnd.get(), [this]() { FrontEndFrame(); });
        }
    }

    // The played game ends for good: its screen and the game go, and the application replays the history to the start.
    void ResetPlayedGame()
    {
        if (m_pRecorder != nullptr)
        {
            m_pRecorder->Close(false);
            m_pRecorder.reset();
        }
        m_pScreenIdler.reset();
        m_pPlayed.reset();
        m_pApplication->ResetGame(true);
    }

    // The played game on the screen: the screen's idler, which runs the game's frames from then on.
    bool StartScreen(bool multiplayer = false)
    {
        SInGameScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_pMap = m_pGraphicalMap.get();
        Screen.m_UserFolder = Mvask::userDataPath();
        m_pScreenIdler = std::make_unique<CInGameIdler>(&m_pPlayed->AccessSession(), multiplayer, Screen);
        m_pScreenIdler->SetSaveFolder(program::GetSaveFolder());
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pScreenIdler.get());
        if (multiplayer && m_pRecorder != nullptr)
        {
            // The launched game moves to the in-game lobby's session: the log follows it there.
            m_pRecorder->FollowSession(m_pScreenIdler->GetSession());
            m_pScreenIdler->SetSessionChangeHook([this](CSession* pSession) {
                if (m_pRecorder != nullptr)
                {
                    m_pRecorder->FollowSession(pSession);
                }
            });
        }
        return true;
    }

    // A frame of the played game on the screen; the figures of units gone leave with each frame.
    std::function<void()> ScreenFrame()
    {
        return [this]() {
            if (++m_nScreenFrames == m_Options.m_nScreenshotFrame)
            {
                m_pScreenIdler->AccessScreenshots().Request();
            }
            if (m_pRecorder != nullptr)
            {
                // The commands posted in the last frame are executed in this one, on today's date.
                m_pRecorder->StampWaiting();
            }
            if (m_pLobbyScript != nullptr && !m_pLobbyScript->GameFrame(*m_pScreenIdler))
            {
                m_pLobbyScript.reset();
                m_nExitCode = 1;
                PostQuitMessage(0);
                return;
            }
            HoldAtLastDay();
            m_pScreenIdler->Idle();
            EndAtLastDay();
            if (m_nScreenFrames == 1)
            {
                SetStartMapMode();
                SelectStartProvince();
                ShowStartMessages();
            }
            m_pFigures->Prune();
            if (m_pScreenIdler->IsGameOver() && m_pBackEnd == nullptr)
            {
                StartChronicle();
            }
        };
    }

    // A run of so many days executes nothing numbered after the last day's tick, on whichever session the game runs:
    // every machine ends on one state.
    void HoldAtLastDay()
    {
        CSession* const pSession = m_pScreenIdler->GetSession();
        if (m_Options.m_nPlayDays > 0 && pSession != nullptr && pSession != m_pHeldSession)
        {
            m_pHeldSession = pSession;
            pSession->SetHoldCondition([this]() { return IsLastDayReached(); });
        }
    }
    bool IsLastDayReached() const
    {
        return m_Options.m_nPlayDays > 0 && !m_bDaysReleased && m_pPlayed != nullptr &&
               m_pPlayed->GetDaysRun() >= m_Options.m_nPlayDays;
    }
    // On the run's last day every machine tells its date and digest; the scripted lobby then says when the run ends.
    void EndAtLastDay()
    {
        if (!m_bLastDayTold && !IsLastDayReached())
        {
            return;
        }
        if (!m_bLastDayTold)
        {
            m_bLastDayTold = true;
            if (m_pLobbyScript != nullptr)
            {
                m_pLobbyScript->TellAllies();
            }
            CCurrentGameState const& GameState = *CCurrentGameState::AccessInstance();
            std::printf("last day %s digest %s\n", GameState.GetDate().GetRz5String().GetCharPtr(),
                        FormatDigest(ComputeDigest(GameState)).GetCharPtr());
            std::fflush(stdout);
            // The command log ends where the digest was taken: a replay of it ends on the same state.
            if (m_pRecorder != nullptr)
            {
                if (!m_pRecorder->Close(false))
                {
                    std::fprintf(stderr, "the command log \"%s\" could not be written whole\n",
                                 m_Options.m_RecordFile.c_str());
                }
                m_pRecorder.reset();
            }
        }
        auto const ReleaseDays = [this]() {
            m_bDaysReleased = true;
            if (m_pHeldSession != nullptr)
            {
                m_pHeldSession->SetHoldCondition({});
            }
        };
        if (m_pLobbyScript == nullptr || !m_pLobbyScript->AfterLastDay(*m_pScreenIdler, ReleaseDays))
        {
            m_nExitCode = m_pLobbyScript == nullptr ? 0 : 1;
            m_pLobbyScript.reset();
            PostQuitMessage(0);
            return;
        }
        if (m_pLobbyScript->IsDone())
        {
            PostQuitMessage(0);
        }
    }

    // A frame of the front end; once it hands over, the game it launched is set up and its screen replaces the front
    // end after this frame. A launch that cannot be played ends the program.
    void FrontEndFrame()
    {
        // The chronicle that led back here was swapped out at the end of the last frame.
        m_pBackEnd.reset();
        m_bFrontEndAfterChronicle = false;
        m_pFrontEnd->Idle();
        // The matchmaking session the front end's matchmaking screen opened: its answers reach the screens here.
        if (CSession* const pMatchmaking = m_pApplication->GetMetaserverSession())
        {
            pMatchmaking->Update();
        }
        if (m_pMatchmakingScript != nullptr && !m_pMatchmakingScript->Frame(*m_pFrontEnd))
        {
            m_pMatchmakingScript.reset();
            m_nExitCode = 1;
            PostQuitMessage(0);
            return;
        }
        if (m_pMatchmakingScript != nullptr && m_pMatchmakingScript->IsInLobby() && m_pLobbyScript == nullptr)
        {
            // The matchmaking screen hosted or joined the game: its lobby is played as a direct one is.
            m_pLobbyScript = std::make_unique<CLobbyScript>(m_pMatchmakingScript->GetLobbyOptions());
            m_pLobbyScript->StartInLobby();
        }
        if (m_pLobbyScript != nullptr && !m_pLobbyScript->Frame(*m_pFrontEnd))
        {
            m_pLobbyScript.reset();
            m_nExitCode = 1;
            PostQuitMessage(0);
            return;
        }
        if (m_pLobbyScript != nullptr && m_pLobbyScript->IsDone())
        {
            PostQuitMessage(0);
        }
        if (m_pFrontEnd->IsNudgeRequested() && m_pNudgeIdler == nullptr)
        {
            // The editor takes over for the rest of the run; the program's ordinary quit ends it.
            SNudgeScreen NudgeScreen;
            NudgeScreen.m_pGui = m_pGui.get();
            NudgeScreen.m_pMap = m_pGraphicalMap.get();
            m_pNudgeIdler = std::make_unique<CNudgeIdler>(NudgeScreen);
            m_pIdler->ReplaceScreen(m_pNudgeIdler.get(), [this]() { m_pNudgeIdler->Idle(); });
            return;
        }
        if (!m_pFrontEnd->IsHandOverDue() || m_pScreenIdler != nullptr)
        {
            return;
        }
        m_Options.m_PlayTag = m_pFrontEnd->GetLaunchCountry().GetTag();
        m_Options.m_Start = m_pFrontEnd->GetLaunchDate().GetRz5String().GetCharPtr();
        m_Options.m_LoadFile = m_pFrontEnd->GetLaunchSave();
        bool const bTogether = m_pFrontEnd->IsMultiplayer();
        if (!(bTogether ? StartLaunchedGame() : StartPlaying()) || !StartScreen(bTogether))
        {
            m_nExitCode = 2;
            PostQuitMessage(0);
            return;
        }
        if (bTogether)
        {
            // The machines meet again in the in-game lobby; its start, on every machine, lets the opponents begin.
            m_pFrontEnd->HandOver(*m_pScreenIdler);
            m_pScreenIdler->SetGameStartHook([this]() { m_pPlayed->StartOpponents(); });
        }
        m_pIdler->ReplaceScreen(m_pScreenIdler.get(), ScreenFrame());
    }

    // The map mode the command line asks for, chosen as its button chooses it once the interface is there.
    void SetStartMapMode()
    {
        switch (m_Options.m_nMapMode)
        {
        case CInGameIdler::MAP_POLITICAL:
            m_pScreenIdler->MapModePolitical();
            break;
        case CInGameIdler::MAP_RELIGION:
            m_pScreenIdler->MapModeReligion();
            break;
        case CInGameIdler::MAP_EMPIRE:
            m_pScreenIdler->MapModeEmpire();
            break;
        case CInGameIdler::MAP_TRADE:
            m_pScreenIdler->MapModeTrade();
            break;
        case CInGameIdler::MAP_DIPLOMACY:
            m_pScreenIdler->MapModeDiplomacy();
            break;
        default:
            // Terrain: the mode the screen starts in.
            break;
        }
    }

    // The province the command line asks for, selected through the screen's selection; an id that names no province
    // of the game is logged and left alone.
    void SelectStartProvince()
    {
        if (m_Options.m_nSelectProvince == 0)
        {
            return;
        }
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        if (pGame == nullptr || static_cast<size_t>(m_Options.m_nSelectProvince) >= pGame->GetProvinces().size())
        {
            Log(__FILE__, __LINE__, KernelRelease.GetKey())
                << "No province " << m_Options.m_nSelectProvince << " to select." << std::endl;
            return;
        }
        m_pScreenIdler->SelectProvince(pGame->GetProvince(m_Options.m_nSelectProvince));
    }

    // The message log and the message the command line asks for; a tag that names no country of the game is logged
    // and left alone (the message handler logs a type it does not know).
    void ShowStartMessages()
    {
        if (m_Options.m_bOpenLog)
        {
            m_pScreenIdler->OpenLog();
        }
        if (m_Options.m_MessageType.empty())
        {
            return;
        }
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        CCountryTag const Tag = CCountryDataBase::AccessInstance()->GetTag(m_Options.m_MessageTag.c_str());
        CCountry const* const pActor = pGame != nullptr && Tag.IsValid() ? pGame->GetCountry(Tag) : nullptr;
        CCountry const* const pPlayer =
            pGame != nullptr ? pGame->GetCountry(pGame->GetLocalHuman().GetCountryTag()) : nullptr;
        if (pActor == nullptr || pPlayer == nullptr)
        {
            Log(__FILE__, __LINE__, KernelRelease.GetKey())
                << "No message " << m_Options.m_MessageType << " about " << m_Options.m_MessageTag << " to show."
                << std::endl;
            return;
        }
        char const* const pType = m_Options.m_MessageType.c_str();
        diplomaticnews::Send(*pActor, *pPlayer, diplomaticnews::SNewsKeys{pType, pType, pType});
    }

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

    // What the desktop adds to the game's loading: sound with a screen, the graphics object.
    gameloading::SLoadingSteps ScreenSteps()
    {
        gameloading::SLoadingSteps Steps;
        Steps.m_StartSound = [this]() {
            if (m_pScreen != nullptr)
            {
                // With a screen the player hears the game; without one the silent players stay.
                InstallMixerPlayers();
            }
            InstallPlayers(*m_pSystem);
        };
        Steps.m_StartGraphics = [this]() {
            if (m_pScreen == nullptr)
            {
                return;
            }
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Initialise Graphics..." << std::endl;
            m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), m_pApplication->GetHandle(),
                                                         m_Settings.AccessGraphicsSettings());
            if (!m_pGraphics->HasDevice())
            {
                m_pGraphics.reset();
                MessageBoxA(nullptr, "Failed to create a graphics device.\nExiting.", "Error", 0);
                // Told in a message box: nothing more is loaded.
                throw CException(__LINE__, CString(__FILE__), CString("No graphics device"));
            }
            m_bWindowOpen = true;
            KeepGraphicsDriverLoaded();
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Graphics Done" << std::endl;
        };
        return Steps;
    }

    // The hardware the settings' probe found (nothing to check without a screen).
    bool CheckGraphicsHardware()
    {
        if (m_pProbe == nullptr)
        {
            return true;
        }
        CGraphicsSettings const& Graphics = m_Settings.GetGraphicsSettings();
        return program::CheckGraphicsHardware(Graphics.IsDeviceAvailable(), Graphics.GetVideoMemory(),
                                              Graphics.GetPixelShaderVersion());
    }

    void Present()
    {
        // The screen and the front end present their own frames.
        if (m_pGraphics == nullptr || m_pScreenIdler != nullptr || m_pFrontEnd != nullptr || !m_pGraphics->CheckDevice())
        {
            return;
        }
        m_pGraphics->BeginScene(true);
        m_pGraphics->EndScene();
        m_pGraphics->PresentScene();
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
    std::unique_ptr<CDirect3DProbe> m_pProbe;
    std::unique_ptr<CRZ5Application> m_pApplication;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    CFirstRunIdler* m_pIdler = nullptr;
    SOptions m_Options;
    std::unique_ptr<CHeadlessGame> m_pPlayed;
    std::unique_ptr<commandlog::CRecorder> m_pRecorder;
    std::unique_ptr<CRZ5Gui> m_pGui;
    std::unique_ptr<CRZ5GraphicalMap> m_pGraphicalMap;
    std::unique_ptr<CUnitFigures> m_pFigures;
    int32_t m_nScreenFrames = 0;
    // The session the last-day hold was set on, and whether the run's end on the last day was asked for.
    CSession* m_pHeldSession = nullptr;
    bool m_bLastDayTold = false;
    // The days run on after the last one (the host answering a lost player).
    bool m_bDaysReleased = false;
    // The settings' window size while --window gives this run's.
    CPoint<int> m_SettingsSize;
    // The settings' remembered player name and host while a scripted lobby types this run's.
    CString m_SettingsName;
    CString m_SettingsHost;
    std::unique_ptr<CInGameIdler> m_pScreenIdler;
    // The main menu and its screens while no game is played; kept, without its windows, once a game replaced it.
    std::unique_ptr<CFrontEnd> m_pFrontEnd;
    // The map-object position editor once the front end asked for it.
    std::unique_ptr<CNudgeIdler> m_pNudgeIdler;
    // The end-of-game chronicle once the played game is over, until the front end it leads to takes over.
    std::unique_ptr<CBackEndIdler> m_pBackEnd;
    bool m_bFrontEndAfterChronicle = false;
    // The scripted multiplayer run of the front end, when one is asked for.
    std::unique_ptr<CLobbyScript> m_pLobbyScript;
    // The scripted matchmaking run, when one is asked for; its game's lobby is then the lobby script's.
    std::unique_ptr<CMatchmakingScript> m_pMatchmakingScript;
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
        std::fprintf(stderr,
                     "Usage: %s [--headless] [--frames N] [--settings] [--play TAG [--start DATE|BOOKMARK | --load FILE]]"
                     " [--window WxH] [--screenshot FRAME] [--map-mode 0-5] [--select-province ID] [--still SECONDS] [--mouse X,Y]"
                     " [--open-log] [--message TYPE,TAG] [--input FILE] [--record-commands FILE] [--nudge]"
                     " [--host GAME | --join HOST:PORT] [--name NAME] [--lobby-port N] [--pick TAG] [--until-players N [--play-days N]] [--ingame-port N]"
                     " [--alliance-from TAG] [--accept-proposals] [--chat TEXT] [--save-game FILE]"
                     " [--matchmaker HOST:PORT --login NAME:PASSWORD --channel-chat TEXT (--create-game | --join-game CREATOR)"
                     " [--game-password TEXT] [--wrong-password TEXT]]\n",
                     argc > 0 ? argv[0] : "rz5");
        return 2;
    }
    if (Options.m_nLobbyPort >= 0)
    {
        AccessMultiplayerPorts().m_nLobbyPort = Options.m_nLobbyPort;
    }
    if (Options.m_nIngamePort >= 0)
    {
        AccessMultiplayerPorts().m_nIngamePort = Options.m_nIngamePort;
    }
    if (Options.m_Matchmaking.IsWanted())
    {
        // The server of this run; the name its login remembers is this run's, not saved.
        AccessMetaserverSettings().m_ServerAddress = CString(Options.m_Matchmaking.m_ServerHost.c_str());
        AccessMetaserverSettings().m_nServerPort = Options.m_Matchmaking.m_nServerPort;
        AccessMetaserverSettings().m_SaveSettings = nullptr;
    }
    if (char const* pUserFolder = std::getenv(USER_FOLDER_VARIABLE); pUserFolder != nullptr && *pUserFolder != '\0')
    {
        Mvask::SetUserDataPath(pUserFolder);
    }
    Mvask::CSDLBackend* const pScreen = ChooseMachine(Options.m_bHeadless);
    int32_t const nFrameLimit = Options.m_nFrames >= 0 ? Options.m_nFrames : (pScreen != nullptr ? 0 : HEADLESS_FRAMES);

    int32_t nResult = 0;
    {
        CGame Game(pScreen, nFrameLimit, Options);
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
