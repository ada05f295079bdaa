// CGameIdler: the idler of a running game, its game steps without a screen: sessions, time, computer opponents,
// speed and pause, the monthly autosave and the requests that end the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/session/ingamemusic.h"
#include "game/world/rz5idler.h"

class CGameState;
class CSession;

// One frame of a running game runs here, in the order the screen's idler
// runs it with its interface steps in between: the sessions, the idler
// base's step, the end of time, the autosave, the map requests, the game
// time, the computer opponents, the discoveries, the pause countdown and
// the end of the game. The game's time and the pause countdown read the
// idler's clock, which a program or a test may replace (tests step it). The
// screen's idler derives from this one and adds what the player sees.
class CGameIdler : public CRZ5Idler
{
public:
    // Seconds; only differences count.
    using CClock = std::function<double()>;
    // The last year of the game: from the first day of the next one the game stays paused.
    static constexpr int32_t LAST_YEAR = 1792;
    // Seconds during which only the pausing player may lift a pause of a multiplayer game.
    static constexpr int32_t PAUSE_GRACE_SECONDS = 30;
    static char const AUTOSAVE_NAME[];
    static char const OLD_AUTOSAVE_NAME[];

    // The session is not owned; the game state's graphics owner becomes this idler. A multiplayer idler counts the
    // pause down and asks the session master for speed changes and autosaves.
    explicit CGameIdler(CSession* pSession, bool multiplayer = false);
    ~CGameIdler() override;
    CGameIdler(CGameIdler const&) = delete;
    CGameIdler& operator=(CGameIdler const&) = delete;

    // The clock of the game's time and the pause countdown, from 0 at the first frame: a steady clock from
    // construction unless replaced.
    void SetClock(CClock clock);
    // A new clock from 0: the last tick is taken at its time 0.
    void RestartClock(CClock clock);
    double GetClockTime() const;
    // The first step of a frame: by default the session's update; a program with other sessions installs its own.
    void SetSessionStep(std::function<void()> step) { m_SessionStep = std::move(step); }
    void SetSession(CSession* pSession)
    {
        m_pSession = pSession;
        if (m_SessionChangeHook)
        {
            m_SessionChangeHook(pSession);
        }
    }
    // Heard whenever SetSession hands the game a session (null included), before that session runs anything here: a
    // program that follows what its game executes follows it onto the new session.
    void SetSessionChangeHook(std::function<void(CSession*)> hook) { m_SessionChangeHook = std::move(hook); }

    // The game steps of the in-game idler's construction, once the game state holds the game to play (a new game on
    // its start date with the history executed up to it, or a loaded game): the computer opponents' worth of every
    // building; for a new game only, its history moved in with what the history does not hold, its lucky countries,
    // religions, wars' dates and cardinals; the knowledge, the provinces' modifiers, this idler as the world's
    // graphics owner, the capitals and allied areas, and the computer opponents unless they wait (for the machines
    // of a hosted game).
    void EnterGame(bool startOpponents = true);
    // The computer opponents' worth of every building, at the capital of the local player's country (the dummy
    // province when nobody plays on this machine).
    static void RateBuildings(CGameState const& game);

    // The world's preparation for its first frame: its game steps once per game (a new game's before it is marked
    // as started; a loaded game's ran as it was loaded), then the view steps through the view interface, every time
    // (unit figures, battle and assault animations, terra incognita).
    void PrepareWorld();

    // One frame's game steps.
    void Idle() override;
    int64_t GetFrames() const { return m_nFrames; }

    CSession* GetSession() override { return m_pSession; }
    // The local human's country: "---" when nobody plays on this machine.
    CCountryTag GetPlayer() override;
    // Set: a country id other than 0 whose letters are not "XXX".
    static bool IsTagSet(CCountryTag const& tag);
    // The views' star rating: value - 3 within 0 to 6.
    static int32_t GetStars(int32_t value);

    // Speed and pause. A multiplayer machine other than the session master changes no speed.
    void IncreaseGameSpeed();
    void DecreaseGameSpeed();
    // The pause button and key: toggles the pause, unless a tutorial page forbids pausing.
    void PauseGameSpeed();
    // The pause rules: a request on a running game names its player and starts the grace; a forced pause yields
    // only to a forced request; otherwise the pausing player, or anyone once the grace (the countdown) is over,
    // toggles the pause. The state a request leaves.
    static SPauseState JudgePause(SPauseState const& current, int32_t countdown, bool forced, CString const& who);
    // A pause request that no master judged, judged here by this machine's countdown.
    void Pause(bool forced, CString const& who) override;
    // The session master: judges the request on the state that the requests it ordered before leave, by its own
    // countdown.
    bool JudgePauseRequest(bool forced, CString const& who, bool onlyWhenRunning, SPauseState& outcome) override;
    // Every machine: the judged state; a pause that begins here starts this machine's countdown.
    void SetPauseState(SPauseState const& state) override;
    SPauseState GetPauseState() const;
    bool IsPaused() const override { return m_bPaused; }
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsForcedPause() const { return m_bForcedPause; }
    CString const& GetPauserName() const { return m_PauserName; }
    int32_t GetPauseCountdown() const { return m_nPauseCountdown; }
    // Real time passed while paused: the grace counts down (what the frame does by its clock).
    void PassPausedSeconds(int32_t seconds);
    // A tutorial's say on pausing: while a check is installed the game counts as a tutorial.
    void SetTutorialPauseCheck(std::function<bool()> canPause) { m_TutorialCanPause = std::move(canPause); }
    bool InTutorial() const override { return static_cast<bool>(m_TutorialCanPause); }

    // The monthly refresh schedules the autosave by the player's setting; the yearly one has nothing to do here.
    bool OnMonthlyUpdate() override;
    bool OnYearlyUpdate() override;
    // An autosave is requested (start) or was written (every machine's request cleared).
    void Autosave(bool start) override;
    bool IsAutosaveRequested() const { return m_bAutosaveRequested; }
    bool IsAutosaveDue() const { return m_bAutosaveDue; }
    // Where autosaves go; while it is empty none are scheduled or written.
    void SetSaveFolder(std::string const& folder) { m_SaveFolder = folder; }
    std::string const& GetSaveFolder() const { return m_SaveFolder; }
    // Writes the game as "autosave.rz5" of the folder: first under a temporary name, then the previous autosave
    // becomes "oldautosave.rz5" and the new one takes its name. A failure leaves the previous files whole; logged.
    static bool WriteAutosave(std::string const& folder);

    // The start command of a multiplayer set-up; a single-player game has no lobby: logged and ignored.
    void PreformeGameStart() override;
    // Requests the frame carries out at its end.
    void DoQuit() { m_bQuitRequest = true; }
    void DoResign() { m_bGameOverRequest = true; }
    bool IsGameOver() const { return m_bGameOverRequest; }
    bool IsQuitRequested() const { return m_bQuitRequest; }

protected:
    // The map's requested redraws (the mask and its provinces); the screen's idler recolours and redraws. The frame
    // clears them afterwards.
    virtual void RefreshMap(uint32_t /*mask*/) {}
    // The game has ended (resigned or lost) at the end of a frame: the screen's idler hands over to the chronicle.
    virtual void OnGameOver() {}
    // Whether music may play: sound on and a usable device, which only the screen's idler has.
    virtual bool MayPlayMusic() const { return false; }
    // The screen's steps of a frame between the game's (nothing here, so that a game without a screen runs the game
    // steps alone): after the end of time, before the autosave (windows in front, timers, the screenshot, panels, a
    // device reset); before the game's time (the input of the frame and the interface's pass over it); after the
    // pause countdown, before the music (keys and mouse, camera, tooltip, top bar, drawing); after the end of the
    // game (buttons and panels that follow what the frame did).
    virtual void InterfaceBeforeAutosave() {}
    virtual void InterfaceInput() {}
    virtual void InterfaceBeforeMusic() {}
    virtual void InterfaceAtEnd() {}

private:
    // The master posts the command; the other machines wait for it.
    void RequestAutosave();
    // Takes the state; a pause that begins restarts the grace.
    void ApplyPauseState(SPauseState const& state);

    CSession* m_pSession; // not owned
    std::function<void(CSession*)> m_SessionChangeHook;
    std::function<void()> m_SessionStep;
    CClock m_Clock;
    std::function<bool()> m_TutorialCanPause;
    std::string m_SaveFolder;
    CInGameMusic m_Music;
    int64_t m_nFrames = 0;
    double m_fLastTickTime = 0.0;
    bool m_bPaused = false;
    bool m_bForcedPause = false;
    CString m_PauserName;
    double m_fPauseStart = 0.0;
    int32_t m_nPauseCountdown = 0;
    // The session master's pause requests ordered and not executed yet, and the state and countdown they leave.
    int32_t m_nPauseOrdersPending = 0;
    SPauseState m_OrderedPause;
    int32_t m_nOrderedCountdown = 0;
    bool m_bAutosaveRequested = false;
    bool m_bAutosaveDue = false;
    bool m_bGameOverRequest = false;
    bool m_bGameOverHandled = false;
    bool m_bQuitRequest = false;
};
