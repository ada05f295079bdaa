// CRZ5Application: the game's application object; its Init loads everything through the game's loading sequence.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/app/application.h"
#include "engine/core/text.h"
#include "game/session/gameloading.h"

class CSession;
class CSystem;
class CSystemSettings;

// The one application of the game program. It owns the game session (a local
// one at first); the matchmaking session is its owners'. The steps that need
// a screen (graphics, interface files, flags, the front end) are hooks the
// desktop program installs before Init; without them the application loads
// the same data as the headless game.
class CRZ5Application : public CApplication
{
public:
    static char const APPLICATION_NAME[];
    // A master volume below this runs the game silent.
    static constexpr float SOUND_OFF_BELOW = -0.01f;

    CRZ5Application(CSystem* pSystem, CSystemSettings& Settings);
    ~CRZ5Application() override;

    // The program's steps; the application fills in what it does itself.
    void SetLoadingSteps(gameloading::SLoadingSteps const& Steps) { m_Steps = Steps; }
    // Loads everything in the game's order; exceptions pass to the caller.
    void Init() override;

    // One session step: the synchronised generator may be drawn only inside the game session's update.
    void Update();
    CSession* GetSession() { return m_pSession.get(); }
    void SetNewSession(std::unique_ptr<CSession> pSession);
    CSession* GetMetaserverSession() { return m_pMetaserverSession; }
    // Not owned: the pointer is replaced, nothing deleted.
    void SetMetaserverSession(CSession* pSession) { m_pMetaserverSession = pSession; }
    CString const& GetMetaserverUser() const { return m_MetaserverUser; }
    void SetMetaserverUser(CString const& User) { m_MetaserverUser = User; }
    CString const& GetMetaserverPass() const { return m_MetaserverPass; }
    void SetMetaserverPass(CString const& Pass) { m_MetaserverPass = Pass; }

    bool IsSoundDisabled() const { return m_bSoundDisabled; }
    // The map's native types, the first time only (the front end calls it on every device restore).
    void InitMap();
    bool IsMapInitialised() const { return m_bMapInitialised; }
    // The world rebuilt at the start date from the history read again; with
    // true every country goes back to the computer.
    void ResetGame(bool bRemoveHumans);
    // Forgets the historical rulers and leaders and restarts the unit numbers.
    static void DeleteGameVariables();

private:
    // The steps the application takes itself where the program gave none.
    gameloading::SLoadingSteps CompleteSteps();
    void StartSound();
    // The world at the start date, its history applied.
    static void PrepareWorldAtStart();

    gameloading::SLoadingSteps m_Steps;
    std::unique_ptr<CSession> m_pSession;
    CSession* m_pMetaserverSession = nullptr; // not owned
    CString m_MetaserverUser;
    CString m_MetaserverPass;
    bool m_bSoundDisabled = false;
    bool m_bMapInitialised = false;
};
