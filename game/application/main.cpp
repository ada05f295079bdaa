// The program's entry point: starts the engine's services, runs the application frame for a moment, and shuts down.
#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>

#include "engine/app/application.h"
#include "engine/app/idler.h"
#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "game/application/startup.h"
#include "port/platform/files.h"
#include "port/platform/timing.h"
#include "port/platform/windowmessages.h"

namespace
{
char const APPLICATION_NAME[] = "RZ5";
char const VERSION_NAME[] = "RZ5 v0.1";
char const SOUND_DEFINITIONS[] = "interface\\sound.sfx";
char const SESSION_NAME[] = "UNNAMED_SESSION";
// The data this build fingerprints for its version record.
char const* const CHECKSUM_PATTERNS[] = { "localisation\\*.csv", "interface\\*.sfx" };

// The frames the first run shows, and the time each one takes at least: about a second in all.
constexpr int32_t NO_OF_FRAMES = 60;
constexpr DWORD FRAME_MILLISECONDS = 16;
constexpr int LOCAL_MACHINE_ID = 1;

// The first run's idler: keeps the devices fresh as every idler does, rings
// the interface's click once, and asks the program to end after its frames.
class CFirstRunIdler : public CIdler
{
public:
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
        if (m_nFrames == NO_OF_FRAMES)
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
};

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
        CSound::AccessInstance()->InitFromFile(&Reader);
    }
    catch (CFileException const& Exception)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << Exception.GetInfo() << std::endl;
    }
}

void FingerprintData(CVersion& Version)
{
    for (char const* pPattern : CHECKSUM_PATTERNS)
    {
        Version.AddDirectory(pPattern);
    }
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Version: " << Version.GetDisplay() << std::endl;
}

// One run of the application frame until its idler asks to end; the frames run.
int32_t RunFrames(CSystem& System, CSystemSettings& Settings)
{
    CApplication Application(&System, Settings, APPLICATION_NAME, VERSION_NAME);
    FingerprintData(Application.AccessVersion());
    Application.Init();
    auto pIdler = std::make_unique<CFirstRunIdler>();
    CFirstRunIdler const& Idler = *pIdler;
    Application.SetIdler(std::move(pIdler));
    Application.PreRun();
    while (Application.MidRun())
    {
    }
    int32_t const nFrames = Idler.GetFrames();
    Application.PostRun();
    std::printf("%s: ran %d frames of the application frame headless; the logs are in %s/logs.\n",
                Application.AccessVersion().GetDisplay().GetCharPtr(), nFrames, GetDataFolder().c_str());
    return nFrames;
}

void ShutDown()
{
    CSound::SetInstance(nullptr);
    CMusic::SetInstance(nullptr);
    program::StopServices();
}
} // namespace

int main()
{
    program::StartServices(LOCAL_MACHINE_ID);
    CSystem* const pSystem = CSystem::AccessInstance();

    int nResult = 0;
    try
    {
        CSystemSettings Settings;
        Settings.LoadSettings(false);
        program::LoadLocalisation(Settings.GetGUISettings().GetLanguage());
        InstallPlayers(*pSystem);
        ReadSoundDefinitions();
        RunFrames(*pSystem, Settings);
    }
    catch (CException const& Exception)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << Exception.GetInfo() << std::endl;
        std::fprintf(stderr, "%s\n", Exception.GetInfo().GetCharPtr());
        nResult = 1;
    }
    ShutDown();
    return nResult;
}
