// Game set-up and session-control commands: start, quit, bookmarks, loading, reset, difficulty, start date, players, controllers, seed, pause and autosave.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/session/commandmembers.h"
#include "game/commands/gamecommand.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

// The machine a command names when only the session master may give it: no machine has this id.
inline constexpr int32_t SESSION_MASTER_ONLY = -2;

// The objects the commands refer to by identity.
class CBlob;
class CIngameLobby;

// A human player of a machine takes a country; the country he gave up, when valid, goes to the computer.
class CSetCountryControllerCommand : public CGameCommand<CSetCountryControllerCommand, KEYWORD_SET_CONTROLLER, true>
{
public:
    static constexpr char CLASS_NAME[] = "CSetCountryControllerCommand";

    CSetCountryControllerCommand() = default;
    // The country to take, the country given up ("---" for none) and the machine of the human who takes it.
    CSetCountryControllerCommand(CCountryTag const& Country, CCountryTag const& Other, int32_t nMachineID);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_MACHINEID, Self.m_nMachineID);
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit.Optional(KEYWORD_OTHER, Self.m_Other.IsValid(), Self.m_Other);
    }

    // The country to take is a country of the game; so is the one given up, when one is named.
    bool IsValid() const override;
    // The machine's human leads the country: its controller becomes the local player on that machine and a remote
    // player elsewhere. The country given up goes to the computer unless a human of another machine leads it too.
    void Execute() override;
    // Only the machine itself, or the session master, assigns its human a country.
    int32_t GetActingMachine() const override { return m_nMachineID; }

    int32_t GetMachineID() const { return m_nMachineID; }
    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag const& GetOther() const { return m_Other; }

private:
    int32_t m_nMachineID = -1;
    CCountryTag m_Country;
    CCountryTag m_Other;
};

// Every country goes to the computer and no human leads a country.
class CClearAllControllersCommand : public CGameCommand<CClearAllControllersCommand, KEYWORD_CLEAR_ALL_CONTROLLERS, true>
{
public:
    static constexpr char CLASS_NAME[] = "CClearAllControllersCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }

    bool IsValid() const override { return true; }
    void Execute() override;
};

// The game starts.
class CStartGame : public CGameCommand<CStartGame, KEYWORD_STARTGAME, true>
{
public:
    static constexpr char CLASS_NAME[] = "CStartGame";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }

    bool IsValid() const override { return true; }
    // The idler starts the game.
    void Execute() override;
};

// Registered so that it can be read; nothing sends it.
class CQuit : public CGameCommand<CQuit, KEYWORD_QUIT, true>
{
public:
    static constexpr char CLASS_NAME[] = "CQuit";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }

    bool IsValid() const override { return true; }
    void Execute() override {}
};

// The set-up chose a bookmark.
class CSelectBookmark : public CGameCommand<CSelectBookmark, KEYWORD_SELECTBOOKMARK, true>
{
public:
    static constexpr char CLASS_NAME[] = "CSelectBookmark";

    CSelectBookmark() = default;
    explicit CSelectBookmark(SBookmarkBlock const& bookmark)
        : m_Bookmark(bookmark)
    {
    }

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_BOOKMARK, Self.m_Bookmark);
    }

    bool IsValid() const override { return true; }
    // The idler applies the bookmark.
    void Execute() override;

    SBookmarkBlock const& GetBookmark() const { return m_Bookmark; }

private:
    SBookmarkBlock m_Bookmark;
};

// The set-up forgets its bookmark.
class CClearBookmark : public CGameCommand<CClearBookmark, KEYWORD_CLEARBOOKMARK, true>
{
public:
    static constexpr char CLASS_NAME[] = "CClearBookmark";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }

    bool IsValid() const override { return true; }
    // The idler forgets its bookmark.
    void Execute() override;
};

// The compressed save to load, owned by the command.
class CLoadGame : public CGameCommand<CLoadGame, KEYWORD_LOADGAME, true>
{
public:
    static constexpr char CLASS_NAME[] = "CLoadGame";

    CLoadGame() = default;
    // Carries a copy of the compressed save.
    explicit CLoadGame(CBlob const& game);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
    }

    // The save is present.
    bool IsValid() const override;
    // The idler receives a copy of the save.
    void Execute() override;
    // The hosting machine sends the save.
    int32_t GetActingMachine() const override { return SESSION_MASTER_ONLY; }

    COwnedBlob const& GetGame() const { return m_Game; }

private:
    COwnedBlob m_Game;
};

// Loading a save begins.
class CLoadGameStart : public CGameCommand<CLoadGameStart, KEYWORD_LOADGAMESTART, true>
{
public:
    static constexpr char CLASS_NAME[] = "CLoadGameStart";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }

    bool IsValid() const override { return true; }
    // Tells the idler, which gets the saved game ready (on the host) or waits for it (elsewhere).
    void Execute() override;
};

// The set-up resets its world, and its human players when clear is set.
class CResetGame : public CGameCommand<CResetGame, KEYWORD_RESETGAME, true>
{
public:
    static constexpr char CLASS_NAME[] = "CResetGame";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_CLEAR, Self.m_bClear);
    }

    CResetGame() = default;
    explicit CResetGame(bool clear)
        : m_bClear(clear)
    {
    }

    bool IsValid() const override { return true; }
    // The lobby resets, when one is registered.
    void Execute() override;

    bool IsClear() const { return m_bClear; }

private:
    bool m_bClear = false;
};

// The difficulty, 0 to 4.
class CSetDifficulty : public CGameCommand<CSetDifficulty, KEYWORD_SETDIFFICULTY, true>
{
public:
    static constexpr char CLASS_NAME[] = "CSetDifficulty";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_DIFFICULTY, Self.m_nDifficulty);
    }

    static constexpr int32_t LOWEST = 0;
    static constexpr int32_t NORMAL = 2;
    static constexpr int32_t HIGHEST = 4;

    CSetDifficulty() = default;
    explicit CSetDifficulty(int32_t difficulty)
        : m_nDifficulty(difficulty)
    {
    }

    // One of the five difficulties: the difficulty picks a modifier from a table of five.
    bool IsValid() const override;
    // Sets the game's difficulty; the player's own choice in the settings stays as it is.
    void Execute() override;
    // The hosting machine sets the difficulty.
    int32_t GetActingMachine() const override { return SESSION_MASTER_ONLY; }

    // The game's difficulty: the one the last command set, the same on every
    // machine of a game (the host posts its player's choice at set-up, joining
    // machines replay it). The country rules read it, never the local
    // settings, whose choice differs from machine to machine.
    static int32_t GetCurrent();

    int32_t GetDifficulty() const { return m_nDifficulty; }

private:
    int32_t m_nDifficulty = 2;
};

// The start date of the game being set up.
class CSetHistoryDate : public CGameCommand<CSetHistoryDate, KEYWORD_SETHISTORICALDATE, true>
{
public:
    static constexpr char CLASS_NAME[] = "CSetHistoryDate";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_DATE, Self.m_Date);
    }

    CSetHistoryDate() = default;
    explicit CSetHistoryDate(CRZ5Date const& date)
        : m_Date(date)
    {
    }

    bool IsValid() const override { return true; }
    // The history from the game's date to this one is applied, the date set and the knowledge refreshed.
    void Execute() override;

    CRZ5Date const& GetDate() const { return m_Date; }

private:
    CRZ5Date m_Date;
};

// A human player joins (value true) or leaves the game.
class CAddPlayer : public CGameCommand<CAddPlayer, KEYWORD_ADDPLAYER, true>
{
public:
    static constexpr char CLASS_NAME[] = "CAddPlayer";

    CAddPlayer() = default;
    // The player's name, the machine he sits at, and whether he joins (true) or leaves.
    CAddPlayer(CString const& Name, int32_t nMachineID, bool bAdd);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_NAME, Self.m_Name);
        Visit(KEYWORD_MACHINEID, Self.m_nMachineID);
        Visit(KEYWORD_VALUE, Self.m_bAdd);
    }

    // A name, and a machine (numbered from 1) for a player who joins.
    bool IsValid() const override;
    // Adds the machine's human (leading no country yet), or removes it.
    void Execute() override;
    // Only the machine itself, or the session master, adds or removes its player.
    int32_t GetActingMachine() const override { return m_nMachineID; }

    CString const& GetName() const { return m_Name; }
    int32_t GetMachineID() const { return m_nMachineID; }
    bool IsAdd() const { return m_bAdd; }

private:
    CString m_Name;
    int32_t m_nMachineID = -1;
    bool m_bAdd = true;
};

// The computer takes over a country whose player left.
class CStartAICommand : public CGameCommand<CStartAICommand, KEYWORD_AI_WILL_DO, false>
{
public:
    static constexpr char CLASS_NAME[] = "CStartAICommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
    }

    CStartAICommand() = default;
    explicit CStartAICommand(CCountryTag const& country)
        : m_Country(country)
    {
    }

    // The country is a country of the game.
    bool IsValid() const override;
    // The computer leads the country; the session master gives it a computer opponent.
    void Execute() override;
    // A country a human leads is given up by his machine (or the session master, when he is gone); any other only
    // by the session master.
    int32_t GetActingMachine() const override;

    CCountryTag const& GetCountry() const { return m_Country; }

private:
    CCountryTag m_Country;
};

// A player arrived in (value true) or left the in-game lobby.
class CPlayerConnected : public CGameCommand<CPlayerConnected, KEYWORD_PLAYERCONNECTED, true>
{
public:
    static constexpr char CLASS_NAME[] = "CPlayerConnected";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_NAME, Self.m_Name);
        Visit(KEYWORD_MACHINEID, Self.m_nMachineID);
        Visit(KEYWORD_VALUE, Self.m_bArrived);
        Visit(KEYWORD_OBJECT, Self.m_Lobby);
    }

    CPlayerConnected() = default;
    CPlayerConnected(CString const& name, int32_t machineId, bool arrived, CRef<CIngameLobby> const& lobby);

    // The in-game lobby resolves.
    bool IsValid() const override;
    // The in-game lobby hears of the player.
    void Execute() override;

    CString const& GetName() const { return m_Name; }
    int32_t GetMachineID() const { return m_nMachineID; }
    bool IsArrived() const { return m_bArrived; }
    CRef<CIngameLobby> const& GetLobby() const { return m_Lobby; }

private:
    CString m_Name;
    int32_t m_nMachineID = -1;
    bool m_bArrived = true;
    CRef<CIngameLobby> m_Lobby;
};

// The synchronised generator's seed and draw count.
class CSetRandomSeed : public CGameCommand<CSetRandomSeed, KEYWORD_SETRANDOM, true>
{
public:
    static constexpr char CLASS_NAME[] = "CSetRandomSeed";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_SEED, Self.m_nSeed);
        Visit(KEYWORD_COUNT, Self.m_nCount);
    }

    CSetRandomSeed() = default;
    CSetRandomSeed(int32_t seed, int32_t count)
        : m_nSeed(seed)
        , m_nCount(count)
    {
    }

    bool IsValid() const override { return true; }
    // The synchronised generator restarts from the seed, stepped once per counted draw, and the game checks
    // agreement from there.
    void Execute() override;
    // The machine that gives the start, the host, seeds the generator.
    int32_t GetActingMachine() const override { return SESSION_MASTER_ONLY; }

    int32_t GetSeed() const { return m_nSeed; }
    int32_t GetCount() const { return m_nCount; }

private:
    int32_t m_nSeed = 0;
    int32_t m_nCount = 0;
};

// A player pauses or resumes the game; value asks for a hard pause, option only pauses a running game. The session
// master judges the request as it orders it and the command carries the outcome (result, and who paused), which every
// machine takes: judged on each machine by its own clock, machines would disagree.
class CPauseGame : public CGameCommand<CPauseGame, KEYWORD_PAUSEGAME, true>
{
public:
    static constexpr char CLASS_NAME[] = "CPauseGame";
    // The outcome carried: none yet (a request no master judged, such as one of an older machine's log), running,
    // paused, or paused by a forced pause.
    enum EOutcome : int32_t
    {
        OUTCOME_NOT_JUDGED = -1,
        OUTCOME_RUNNING = 0,
        OUTCOME_PAUSED = 1,
        OUTCOME_FORCED = 2,
    };

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_NAME, Self.m_Name);
        Visit(KEYWORD_VALUE, Self.m_bHard);
        Visit(KEYWORD_OPTION, Self.m_bOnlyWhenRunning);
        Visit(KEYWORD_RESULT, Self.m_nOutcome);
        Visit(KEYWORD_WHO, Self.m_Pauser);
    }

    CPauseGame() = default;
    CPauseGame(CString const& name, bool hard, bool onlyWhenRunning)
        : m_Name(name)
        , m_bHard(hard)
        , m_bOnlyWhenRunning(onlyWhenRunning)
    {
    }

    // An outcome out of range is refused.
    bool IsValid() const override;
    // The master's idler judges the request.
    void OnOrdered() override;
    // The idler takes the judged outcome. A request nobody judged is judged here, as before: the idler pauses or
    // resumes, unless only a running game was to be paused and it is paused already.
    void Execute() override;

    CString const& GetName() const { return m_Name; }
    bool IsHard() const { return m_bHard; }
    bool IsOnlyWhenRunning() const { return m_bOnlyWhenRunning; }
    int32_t GetOutcome() const { return m_nOutcome; }
    CString const& GetPauser() const { return m_Pauser; }

private:
    CString m_Name;
    bool m_bHard = false;
    bool m_bOnlyWhenRunning = false;
    int32_t m_nOutcome = OUTCOME_NOT_JUDGED;
    CString m_Pauser;
};

// An autosave is due (start) or done.
class CAutosave : public CGameCommand<CAutosave, KEYWORD_DOAUTOSAVE, false>
{
public:
    static constexpr char CLASS_NAME[] = "CAutosave";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_START, Self.m_bStart);
    }

    CAutosave() = default;
    explicit CAutosave(bool start)
        : m_bStart(start)
    {
    }

    bool IsValid() const override { return true; }
    // The idler records the request.
    void Execute() override;

    bool IsStart() const { return m_bStart; }

private:
    bool m_bStart = false;
};
