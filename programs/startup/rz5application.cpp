// CRZ5Application: construction, Init over the loading sequence, the session step, the map once, and resetting the world.
#include "programs/startup/rz5application.h"

#include <ostream>

#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/core/random.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/session/session.h"
#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "engine/system/version.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/messages/messagehandler.h"
#include "game/sound/rz5directsound.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "port/platform/window.h"

namespace
{
char const INITIAL_SESSION_NAME[] = "InitialSession";
char const INITIAL_SESSION_ADDRESS[] = "NoAdress";
constexpr int INITIAL_SESSION_PORT = 666;
constexpr int INITIAL_SESSION_PEERS = 32;
char const SOUND_DEFINITIONS[] = "interface\\sound.sfx";
char const DATA_SESSION_NAME[] = "UNNAMED_SESSION";
// The message types' files of the interface folder.
char const CUSTOM_TYPES_NAME[] = "\\messagetypes_custom.txt";
char const SHIPPED_TYPES_NAME[] = "\\messagetypes.txt";

// New worlds start on 1453.5.30 (month and day counted from 0).
CRZ5Date StartOfNewWorlds()
{
    return CRZ5Date(1453, 4, 29);
}

void ShowLoadingError(char const* pCaption, CString const& Text)
{
    MessageBoxA(nullptr, Text.GetCharPtr(), pCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The sound definitions, their samples found in the sound folder by the mod's rule; a missing file throws out of Init.
void ReadSoundDefinitions()
{
    CDirectorySettings const& Directories = CDirectorySettings::Current();
    SSoundFolder Folder;
    Folder.m_GameFolder = Directories.GetOriginalDirectory(CDirectorySettings::SOUND);
    Folder.m_ModFolder = Directories.GetModDirectory(CDirectorySettings::SOUND);
    Folder.m_eModAction = static_cast<SSoundFolder::EModAction>(Directories.GetModAction(CDirectorySettings::SOUND));
    CReader Reader(new CTextLexer(CString(SOUND_DEFINITIONS)), CString(DATA_SESSION_NAME));
    CRZ5DirectSound::ReadDefinitions(&Reader, Folder);
}

// The player's own message types first, when there are any, then the shipped ones, which must be there; both found in
// the interface folder by the mod's rule.
void ReadMessageTypes()
{
    CDirectorySettings const& Directories = CDirectorySettings::Current();
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    CString const Custom = Directories.ResolveFile(CDirectorySettings::INTERFACE, CString(CUSTOM_TYPES_NAME));
    if (CSystem::AccessInstance()->FileExists(Custom))
    {
        Handler.InitTypes(new CReader(new CTextLexer(Custom), CString(DATA_SESSION_NAME)));
    }
    CString const Shipped = Directories.ResolveFile(CDirectorySettings::INTERFACE, CString(SHIPPED_TYPES_NAME));
    Handler.InitTypes(new CReader(new CTextLexer(Shipped), CString(DATA_SESSION_NAME)));
}
} // namespace

char const CRZ5Application::APPLICATION_NAME[] = "RZ5";

// Whether sound is off is decided once, from the master volume at construction; StartSound and the
// sound step both read this flag.
CRZ5Application::CRZ5Application(CSystem* pSystem, CSystemSettings& Settings)
    : CApplication(pSystem, Settings, CString(APPLICATION_NAME), CString(gameloading::VERSION_NAME)),
      m_pSession(std::make_unique<CSession>(CString(INITIAL_SESSION_NAME), CString(INITIAL_SESSION_ADDRESS),
                                            SESSION_BASIC_LOCAL, INITIAL_SESSION_PORT, INITIAL_SESSION_PEERS, 0, 0,
                                            CVersion(CString()), false)),
      m_bSoundDisabled(Settings.GetMasterVolume() < SOUND_OFF_BELOW)
{
}

CRZ5Application::~CRZ5Application()
{
    // The session is destroyed first, while the sound and music instances are still installed;
    // only then are they cleared.
    m_pSession.reset();
    CSound::SetInstance(nullptr);
    CMusic::SetInstance(nullptr);
}

void CRZ5Application::Init()
{
    // The steps passed to the loader are the program's own steps, with the gaps filled in by
    // CompleteSteps.
    gameloading::LoadGameData(CompleteSteps(), &AccessVersion());
}

gameloading::SLoadingSteps CRZ5Application::CompleteSteps()
{
    // A copy is made, so m_Steps keeps the program's steps and every call builds the wrappers
    // afresh.
    gameloading::SLoadingSteps Steps = m_Steps;
    // Starting the application is always this class's base Init, whatever the program set.
    Steps.m_StartApplication = [this]() { CApplication::Init(); };
    if (!Steps.m_LoadCursors)
    {
        Steps.m_LoadCursors = [this](CArray<CString> const& Paths) {
            AccessMouse()->LoadCursors(Paths);
            // Once the cursors are loaded, the busy cursor shows for the rest of the loading.
            AccessMouse()->SetCursor(gameloading::BUSY_CURSOR);
        };
    }
    // The program's step is captured by value before it is replaced, so the wrapper calls that
    // step and not itself.
    std::function<void()> const ProgramSound = Steps.m_StartSound;
    Steps.m_StartSound = [this, ProgramSound]() {
        // With sound disabled, the program's own sound step is skipped and StartSound installs the
        // null sound and music. Otherwise the program's step runs if there is one, and StartSound
        // if not.
        if (m_bSoundDisabled)
        {
            StartSound();
        }
        else if (ProgramSound)
        {
            ProgramSound();
        }
        else
        {
            StartSound();
        }
    };
    if (!Steps.m_ReadSounds)
    {
        Steps.m_ReadSounds = &ReadSoundDefinitions;
    }
    if (!Steps.m_ReadMessageTypes)
    {
        Steps.m_ReadMessageTypes = &ReadMessageTypes;
    }
    // The world is always given its start date and history before the program's own step, which
    // runs only if it is set.
    std::function<void()> const FrontEnd = Steps.m_PrepareWorld;
    Steps.m_PrepareWorld = [FrontEnd]() {
        PrepareWorldAtStart();
        if (FrontEnd)
        {
            FrontEnd();
        }
    };
    if (!Steps.m_ShowError)
    {
        Steps.m_ShowError = &ShowLoadingError;
    }
    return Steps;
}

void CRZ5Application::StartSound()
{
    if (m_bSoundDisabled)
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Sound disabled (mastervolume is set to a negative value in settings.txt)." << std::endl;
        CMusic::SetInstance(new CNullMusic());
        CSound::SetInstance(new CNullSound());
        return;
    }
    CSystem* const pSystem = CSystem::AccessInstance();
    // Outside the disabled case, the system creates the real sound and music.
    CSound::SetInstance(pSystem->CreateSound());
    CMusic::SetInstance(pSystem->CreateMusic());
}

void CRZ5Application::PrepareWorldAtStart()
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    CRZ5Date const Start = StartOfNewWorlds();
    // The date is set before Initialise. The history is run up to the same date only when a
    // history database exists.
    pGameState->SetDate(Start);
    pGameState->Initialise();
    if (CHistoryDataBase* const pHistory = CHistoryDataBase::GetInstance())
    {
        pHistory->ExecuteToStart(Start);
    }
}

void CRZ5Application::Update()
{
    // Random numbers are allowed only while the game session updates; they are forbidden again
    // before the matchmaking session's update.
    CRandom::SetForBidden(false);
    if (m_pSession != nullptr)
    {
        m_pSession->Update();
    }
    CRandom::SetForBidden(true);
    if (m_pMetaserverSession != nullptr)
    {
        m_pMetaserverSession->Update();
    }
}

void CRZ5Application::SetNewSession(std::unique_ptr<CSession> pSession)
{
    // The old session goes before the new one is installed.
    m_pSession.reset();
    m_pSession = std::move(pSession);
}

void CRZ5Application::InitMap()
{
    if (m_bMapInitialised)
    {
        return;
    }
    // The flag is set before the province check, so a map without provinces also counts as done
    // and later calls return at once.
    m_bMapInitialised = true;
    if (CMap::AccessInstance()->GetMaxNumberOfProvinces() > 0)
    {
        gameloading::LoadNativeTypes();
    }
}

void CRZ5Application::DeleteGameVariables()
{
    // Only the historical persons are removed here; ResetGame does the rest of the clearing.
    gameloading::DeleteHistoricalPersons();
}

void CRZ5Application::ResetGame(bool bRemoveHumans)
{
    // After the game is cleared and the history reloaded, the date goes back to the start of new
    // worlds and the history is run up to it again, as at loading.
    gameloading::ClearGameAndReloadHistory(bRemoveHumans);
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    CRZ5Date const Start = StartOfNewWorlds();
    pGameState->SetDate(Start);
    CHistoryDataBase::AccessInstance()->ExecuteToStart(Start);
}
