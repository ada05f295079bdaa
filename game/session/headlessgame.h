// CHeadlessGame: a game without a screen, run through a local session at the fastest speed; CHeadlessIdler, its idler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "game/world/date.h"
#include "game/world/human.h"
#include "game/session/gameidler.h"
#include "game/world/rz5idler.h"

class CCommand;
class CSession;
class CSavedGameTransfers;
class CVersion;

// How a headless game takes part in a game of several machines: alone (a local session), as its host, or joining one.
struct SHeadlessNetwork
{
    enum ERole
    {
        ROLE_ALONE,
        ROLE_HOST,
        ROLE_JOIN,
    };
    ERole m_eRole = ROLE_ALONE;
    // The host's address for a joining machine; the address to host on ("localhost": every address of this one).
    std::string m_Address = "localhost";
    // 0 when hosting: one the system chooses (GetHostPort tells it).
    int32_t m_nPort = 0;
};

// What a multiplayer lobby settled for the game it launched, the same on every machine of the lobby: every machine
// sets that game up alike from it.
struct SLaunchedGame
{
    CRZ5Date m_Start;
    // The lobby's players with their machines and countries.
    std::vector<CHuman> m_Humans;
    // This machine's id in the lobby.
    int32_t m_nLocalMachine = 1;
    // The synchronised generator's seed the lobby's start gave.
    int32_t m_nSeed = 0;
    int32_t m_nDifficulty = 2;
    // The saved game the lobby loaded on every machine (this machine's copy of it); empty: a new game.
    std::string m_SavePath;
};

// The in-game idler of a game that nobody watches: the game's steps of a
// frame; it also notes the multiplayer set-up's requests, which a hosted or
// joining headless game answers itself.
class CHeadlessIdler : public CGameIdler
{
public:
    explicit CHeadlessIdler(CSession* pSession, bool multiplayer = false);

    // Notes that the host will send a saved game.
    void NotifyLoadStart() override { m_bSaveAnnounced = true; }
    bool IsSaveAnnounced() const { return m_bSaveAnnounced; }
    // The set-up's start, noted: a headless game is already running.
    void PreformeGameStart() override { m_bStartGiven = true; }
    bool IsStartGiven() const { return m_bStartGiven; }
    void AddSave(CBlob const& save) override;
    // The bytes of the last save received.
    std::string const& GetSave() const { return m_Save; }

private:
    bool m_bSaveAnnounced = false;
    bool m_bStartGiven = false;
    std::string m_Save;
};

// Sets a new game up on the loaded databases (every country run by the
// computer), starts a local session as its master, and advances it one
// posted daily tick per frame, as the in-game driver does at the fastest speed.
class CHeadlessGame
{
public:
    static char const* const SESSION_NAME;
    // The synchronised seed every new game starts from, on every machine,
    // whatever games the program ran before.
    static constexpr int32_t NEW_GAME_SEED = 0;

    // Reads the game's data as the desktop game does (gameloading::LoadGameData,
    // without the screen's steps), the native types of the map's provinces
    // once the map is there, and sums the data into the version record. False,
    // with the reason, when a file cannot be read or no country is defined.
    static bool LoadGame(CVersion& version, CString& problem);
    // Reads the defines and every rule database of the current data folder
    // (rules::LoadDatabases, countries included). False, with the reason, when
    // one cannot be read.
    static bool LoadWorldData(CString& problem);
    // Loads the map of the data folders' "map" folder when it has one (its
    // caches in a writable folder of the user's), its native types and, when
    // not read yet, the history; false with the reason when the map is damaged.
    static bool LoadMap(CString& problem);
    // The game state goes as the program ends, before the databases whose countries and provinces it holds: a game
    // still in it (a save loaded on the setup screen and never played) is cleared first, and its units, advisors and
    // cardinals go with it.
    static void EndGameState();
    // Forgets the databases LoadWorldData read, and the map.
    static void UnloadWorldData();
    // Whether the games made from now on run their computer opponents'
    // decisions (agents, war taxes, court and forces, drawing the game's
    // opponents' generator) or, by default, only their date-drawn answers to
    // diplomatic requests.
    static void SetOpponentDecisions(bool on);
    static bool AreOpponentDecisionsOn() { return _bOpponentDecisions; }
    // The difficulty (0 to 4) the games made from now on set by command, as a
    // host's set-up does, before their first day; NO_DIFFICULTY, the default,
    // posts nothing and the game runs at the difficulty last set.
    static constexpr int32_t NO_DIFFICULTY = -1;
    static void SetGameDifficulty(int32_t difficulty) { _nGameDifficulty = difficulty; }
    static int32_t GetGameDifficulty() { return _nGameDifficulty; }

    // The country that the games made from now on give to this machine's human
    // player, every other country computer-run; none (the default) leaves
    // every country to the computer. A tag of no country counts as none.
    static void SetLocalCountry(CString const& tag) { _LocalCountry = tag; }
    static CString const& GetLocalCountry() { return _LocalCountry; }

    // The game state starts on the date; the session and the idler are made here.
    explicit CHeadlessGame(CRZ5Date const& start);
    // The same, in the role given; a joining machine sets the world up as the host does and then Join()s.
    CHeadlessGame(CRZ5Date const& start, SHeadlessNetwork const& network);
    // A game that continues the save game at the path; null, with the reason,
    // when the save is refused. A host sends the save to every machine that
    // joins (WaitForMachines), which loads it before the first day.
    static std::unique_ptr<CHeadlessGame> LoadSave(CString const& path, CString& problem);
    static std::unique_ptr<CHeadlessGame> LoadSave(CString const& path, CString& problem,
                                                   SHeadlessNetwork const& network);
    // The game a multiplayer lobby launched, set up on this machine as on every other: the lobby's players lead their
    // countries, the lobby's seed and difficulty hold, and the computer opponents wait for the game's start
    // (StartOpponents). Its session is a local one with this machine's lobby id until the game's own session takes
    // over. Null, with the reason, when the save is refused.
    static std::unique_ptr<CHeadlessGame> Launch(SLaunchedGame const& launched, CString& problem);
    CHeadlessGame(CHeadlessGame const&) = delete;
    CHeadlessGame& operator=(CHeadlessGame const&) = delete;
    // Leaves the game state cleared, without idler or computer opponents.
    ~CHeadlessGame();

    // One frame of the in-game idler, its clock stepped by a day's worth of
    // time at the current speed: the session's update (which executes what
    // was posted the frame before), the game time (the master posts a daily
    // tick when the computer opponents are done) and the computer opponents'
    // turns.
    void RunFrame();
    CGameIdler& AccessIdler() { return *m_pIdler; }
    // Frames until the date has moved on by the number of days; the callback
    // hears of every new day with the count of days run so far. The run ends
    // with the last day's tick: commands numbered after it wait for a later
    // update, however early they reached this machine.
    void RunDays(int32_t days, std::function<void(int32_t)> const& onDay = {});
    // Executes on the session master what the last day posted (the choices of
    // event options), as the next frame would before its day: a save written
    // afterwards holds them.
    void ExecutePostedCommands();
    // Saves the game in memory, clears it with its computer opponents and
    // loads it back as a game continued from that save would be (the posted
    // commands executed first, as before a save); false, with the reason,
    // when the save is refused.
    bool Checkpoint(CString& problem);
    // Days between the start and the game state's date.
    int32_t GetDaysRun() const;

    // Hosting: the port the game listens on (0 when it could not), and the wait until the given number of machines,
    // this one included, are in the game and running (a joined machine asks for the fastest speed once it runs);
    // false when they were not in time. A host's computer opponents start only then, and a new game's opponents take
    // their first monthly turn then: every command they post is numbered for every machine.
    uint16_t GetHostPort() const;
    bool WaitForMachines(int32_t count, int32_t waitMilliseconds);
    // Hosting: services the session until every joined machine has left, or the wait ends.
    void Linger(int32_t waitMilliseconds);
    // Joining: connects, takes the host's game state and replays its set-up commands, and, when the host continues a
    // saved game, receives and loads that save; false, with the reason, when that failed. A joining machine's days are
    // the host's, counted from the start: RunDays waits for them (giving up after a long silence).
    bool Join(CString& problem);
    // The computer opponents of a game that waited for its machines start, taking the monthly turn a new game's
    // set-up owes them; only a session master runs them. Nothing when they run already.
    void StartOpponents() { StartWaitingOpponents(); }

    CSession& AccessSession() { return *m_pSession; }

    // What this machine posts: once the session admits a command, the hook hears of it and may still keep it out
    // (false; the session logs it as refused). None: every admitted command goes in.
    using CPostHook = std::function<bool(CCommand const&)>;
    void SetPostHook(CPostHook hook) { m_PostHook = std::move(hook); }
    // While on, this machine's own commands may act for every machine and country, as a replay of the commands of
    // all of a game's machines must; the post hook still decides. Off by default.
    void SetActingForEveryMachine(bool on) { m_bActingForEveryMachine = on; }
    // Heard at the start of every frame, before the day's time is given, and before ExecutePostedCommands executes.
    void SetFrameStartHook(std::function<void()> hook) { m_FrameStartHook = std::move(hook); }
    // Heard at the end of every frame of RunDays.
    void SetFrameEndHook(std::function<void()> hook) { m_FrameEndHook = std::move(hook); }
    // This machine's frame clock runs so many times as fast as the game's time asks (1, the default); the game's
    // days are the master's, but a pause's countdown reads the clock: machines whose clocks disagree.
    void SetClockRate(int32_t rate) { m_nClockRate = rate > 0 ? rate : 1; }
    // The frames a paused game runs in RunDays before the run gives up on it.
    static constexpr int32_t PAUSED_FRAMES_AT_MOST = 5000;

private:
    static bool _bOpponentDecisions;
    static int32_t _nGameDifficulty;
    static CString _LocalCountry;
    // A game has moved the history read last into its state.
    static bool _bHistoryMoved;
    // The local country's human player, before the computer opponents start.
    void AddLocalPlayer();
    // The lobby's players, each leading his country: this machine's locally, the others remotely.
    static void AddLaunchedPlayers(SLaunchedGame const& launched);
    // The session and the idler over the game state as it stands.
    explicit CHeadlessGame(SHeadlessNetwork const& network = SHeadlessNetwork());
    // The computer opponents (unless they wait for the machines), the game marked as started and the generator's
    // record.
    void StartPlay();
    // Hosting, once the machines are in: the opponents start, and take the monthly turn a new game's set-up owes them.
    void StartWaitingOpponents();
    // The session master posts the set-up's difficulty and executes it at once, so that the first month runs at it.
    void PostGameDifficulty();
    // Asks the session for the fastest speed.
    void PostFastestSpeed();
    // Hosting a saved game: starts sending it to every machine in the session that has not got it yet.
    void SendSaveToNewMachines();
    // Reads the save at the path into the game state, this game's idler its graphics owner and its date the start;
    // false with the reason.
    bool ReadSave(CString const& path, std::string& bytes, CString& problem);
    // Joining a saved game: waits for the whole save, checks it and loads it; false with the reason.
    bool ReceiveSave(CString& problem);

    std::unique_ptr<CSession> m_pSession;
    std::unique_ptr<CHeadlessIdler> m_pIdler;
    // The ends of the saved game's transfers, registered as the receiver of transfer events.
    std::unique_ptr<CSavedGameTransfers> m_pTransfers;
    // Hosting a saved game: its bytes and its file name (without folders).
    std::string m_SaveBytes;
    CString m_SaveName;
    int64_t m_nStartDay;
    // A host's opponents wait for the joining machines: what they posted before a machine joined would be executed
    // here and never reach it.
    bool m_bOpponentsWaitForMachines = false;
    // A new hosted game's set-up ran its first monthly update without the waiting opponents.
    bool m_bOpponentsOweFirstMonth = false;
    CPostHook m_PostHook;
    bool m_bActingForEveryMachine = false;
    std::function<void()> m_FrameStartHook;
    std::function<void()> m_FrameEndHook;
    int32_t m_nClockRate = 1;
    // The idler's clock: a day's worth of seconds at the speed of each frame, summed exactly.
    double m_fClockSeconds = 0.0;
};
