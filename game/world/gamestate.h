// CGameState and CCurrentGameState: the one running game, its world-wide parts, players, calendar and time driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/data/id.h"
#include "engine/data/persistent.h"
#include "game/ai/airandom.h"
#include "game/country/countrytag.h"
#include "game/diplomacy/diplomacy.h"
#include "game/military/combat.h"
#include "game/trade/trademanagement.h"
#include "game/world/advisormanagement.h"
#include "game/world/date.h"
#include "game/world/empire.h"
#include "game/world/graphstatistics.h"
#include "game/world/human.h"
#include "game/world/papacy.h"

class CAIRandom;
class CCountry;
class CProvince;
class CReader;
class CRZ5AI;
class CRZ5Idler;
class CSession;
class CUnit;
class CWar;
class CWriter;

// Everything of a game that is not a rule database. Provinces and countries
// belong to the map and the country database; the game state lists them by
// province id and by tag id and owns the world-wide parts, the wars, the
// computer opponents and the statistics for the length of a game. Every
// synchronised change happens inside the execution of a command, in the same
// order on every machine; what only the session master does is marked.
class CGameState : public CPersistent
{
public:
    static constexpr int32_t MAX_GAME_SPEED = 4;
    static constexpr int32_t MAX_RECENT_PIRATE_TARGETS = 10;
    // Real time the computer opponents' daily turns may take per frame below the fastest speed.
    static constexpr double AI_SLICE_SECONDS = 0.02;
    // Seconds of real time per game day, by game speed.
    static float GetSecondsPerDay(int32_t speed);

    CGameState();
    CGameState(CGameState const&) = delete;
    CGameState& operator=(CGameState const&) = delete;
    ~CGameState() override;

    // The lengths of the province and country arrays.
    virtual int32_t GetMaxNumberOfProvinces() const;
    virtual int32_t GetMaxNumberOfCountries() const;

    // Small accessors

    int32_t GetGamespeed() const { return m_nGameSpeed; }
    // Clamped to 0..4.
    void SetGamespeed(int32_t speed);
    float GetTickAccumulator() const { return m_fTickAccumulator; }
    CRZ5Date const& GetDate() const { return m_Date; }
    void SetDate(CRZ5Date const& date) { m_Date = date; }
    CList<CWar*>& GetCurrentWars() { return m_CurrentWars; }
    CList<CWar*>& GetPreviousWars() { return m_PreviousWars; }
    // A current war, then a previous war, bears exactly that name.
    bool DoesWarNameExist(CString const& name) const;
    CCountryTag const& GetPlayer() const { return m_PlayerTag; }
    void SetPlayer(CCountryTag const& tag) { m_PlayerTag = tag; }
    // No range check: callers pass ids that came from the same arrays.
    CProvince* GetProvince(int32_t id) const { return m_Provinces[static_cast<size_t>(id)]; }
    CCountry* GetCountry(CCountryTag const& tag) const { return m_Countries[static_cast<size_t>(tag.GetID())]; }
    CArray<CProvince*> const& GetProvinces() const { return m_Provinces; }
    CArray<CCountry*> const& GetCountries() const { return m_Countries; }
    bool IsControllerAI(CCountryTag const& tag) const;
    // True on the machine that runs the session.
    bool IsMasterMachine() const { return IsSessionMaster(); }
    ControllerType GetControllerType(CCountryTag const& tag) const;
    // Type 1 also makes the tag the player's.
    void SetController(CCountryTag const& tag, ControllerType type);
    CRZ5Idler* GetGraphicsOwner() const { return m_pIdler; }
    // Stores the idler and hands it to every country.
    void SetGraphicsOwner(CRZ5Idler* pIdler);
    void RefreshKnowledge();
    // Up to eight computer-run countries become lucky (draws from the synchronised generator).
    void DetermineLuckyCountries();

    CTradeManagement& AccessTrade() { return m_Trade; }
    CPapacy& AccessPapacy() { return m_Papacy; }
    CEmpire& AccessEmpire() { return m_Empire; }
    CDiplomacy& AccessDiplomacy() { return m_Diplomacy; }
    CAdvisorManagement& AccessAdvisorManagement() { return m_AdvisorManagement; }
    CCombatManager& AccessCombatManager() { return m_CombatManager; }
    CGraphStatistics const& GetIncomeStatistics() const { return m_IncomeStatistics; }
    CGraphStatistics const& GetNationSizeStatistics() const { return m_NationSizeStatistics; }
    CGraphStatistics const& GetInflationStatistics() const { return m_InflationStatistics; }
    CArray<CRZ5AI*> const& GetComputerOpponents() const { return m_ComputerOpponents; }
    CList<CRZ5AI*> const& GetComputerOpponentQueue() const { return m_ComputerOpponentQueue; }
    // Whether the computer opponents take their decisions (agents, war taxes,
    // court and forces) or only answer requests. On in a game; a headless run
    // asks for them.
    bool AreAIDecisionsOn() const { return m_bAIDecisions; }
    void SetAIDecisions(bool on) { m_bAIDecisions = on; }
    // The opponents' own generator, seeded when they start from the game's
    // seed and date; drawn only on the master, never by synchronised code.
    CAIRandom& AccessAIRandom() { return m_AIRandom; }
    CAIRandom const& GetAIRandom() const { return m_AIRandom; }
    // Whether the opponents' draws come from that generator: they decide and there are some.
    bool DrawsAIRandom() const { return m_bAIDecisions && !m_ComputerOpponents.empty(); }
    CList<CID> const& GetUnitsToDelete() const { return m_UnitsToDelete; }
    CList<CProvince*> const& GetRecentPirateTargets() const { return m_RecentPirateTargets; }

    // Humans

    void AddHuman(CHuman const& human);
    void RemoveHuman(CHuman const& human);
    CList<CHuman> const& GetHumans() const { return m_Humans; }
    // The set-up commands change the humans in place (their country, the primary mark).
    CList<CHuman>& AccessHumans() { return m_Humans; }
    // The default human (no name, no session id, no country) when none matches.
    CHuman const& GetHuman(int32_t sessionId) const;
    CHuman const& GetLocalHuman() const;
    void ResetHumanId(int32_t sessionId);
    void ClearHumans();
    // Answers, and clears, whether the humans or a controller changed.
    bool HasHumansChanged();
    // The synchronised generator's current seed and draw count become the recorded ones.
    void ClearSynchChecks();
    // The synchronised generator starts over from the seed, stepped once per
    // counted draw, and the checks of agreement take it as their reference: a
    // session's seed command, and the set-up of every new game.
    void RestartRandom(int32_t seed, int32_t count);
    int32_t GetRecordedSeed() const { return m_nRecordedSeed; }
    int32_t GetRecordedDrawCount() const { return m_nRecordedCount; }
    bool HasShownOutOfSync() const { return m_bOutOfSyncShown; }

    // Set-up

    void AssignProvincesFromMap(CArray<CProvince*> const& provinces);
    void AssignCountriesFromWorld(CArray<CCountry*> const& countries);
    void SynchControllers();
    // Session master only: one computer opponent per computer-run country.
    void StartAI();
    void StartAIAfterDrop(CCountryTag const& tag);
    // Two countries exchange their identities throughout the world: the
    // country at old's id takes the new tag and the one at new's id the old.
    void ChangeTags(CCountryTag const& oldTag, CCountryTag const& newTag);
    // Logs every inconsistency of the world after set-up; changes nothing but
    // the existing countries' cultures.
    void VerifyIntegrity();
    // What no save holds, made again from what does: the province and then
    // the country modifiers, the owner areas and the allied areas. After a
    // new game's set-up and after every load, so a loaded game goes on as
    // the saved one would have.
    void RebuildDerivedState();
    // A new game's world once its history is in place: the steps below in
    // turn, with the knowledge refreshed before the world's preparation.
    void PrepareNewGame();
    // A new game's state that its history does not hold: every province in a
    // centre of trade, the cultures checked, and the derived state.
    void SetUpFromHistory();
    // A new game's start: its lucky countries, the religions whose date has
    // come, its wars' last action and the first college of cardinals.
    void StartNewGame();
    // A new game's world before its first day: unions' rulers, discoveries and
    // winter, advisors, each country's checks and start attributes, garrisons
    // and the rebels' control re-dated.
    void PrepareNewWorld();
    // A loaded game's own steps before its first day: the unions' rulers, luck only for the computer's
    // countries and no natives in cities.
    void PrepareSavedGame();

    // The time driver

    // The in-game idler's share of real time each frame while not paused; the
    // session master turns a due day into a daily-tick command.
    void Tick(float seconds);
    // Works off the computer opponents' queued daily turns.
    void ProcessAI();
    // The execution of a daily-tick command, on every machine.
    void HandleDailyTick(int32_t seed, int32_t count);
    void DailyUpdate();
    void MonthlyUpdate();
    // The computer opponents' share of the monthly update: their monthly turns, on the session master only.
    void RunMonthlyComputerOpponents();
    void YearlyUpdate();
    // Raises the natives of a province as an army of the natives' country.
    void CreateNativeUprising(CProvince* pProvince, bool notify, int32_t multiplier);
    // Pirates and rebels, which the computer opponents lead: on the session
    // master only, never in the tutorial, and only while the opponents' own
    // generator is installed (the opponents run); they act by posting
    // commands and draw nothing from the synchronised generator.
    void SetOpponentRandom(CAIRandom* pRandom) { m_pOpponentRandom = pRandom; }
    CAIRandom* GetOpponentRandom() const { return m_pOpponentRandom; }
    // Now and then a pirate ship at the best target, while the pirates have
    // fewer ships than one per hundred ports of the world (at least one).
    void MaintainPiracy(CAIRandom& random);
    // The sea zone off the port worth most to pirates; null when none.
    CProvince* GetBestPirateTarget(CAIRandom& random) const;
    // Posts the building of one pirate ship in the sea zone; by the opponents'
    // generator installed when no generator is given, nothing without one.
    void CreatePirate(CProvince* pSeaZone);
    void CreatePirate(CProvince* pSeaZone, CAIRandom& random);
    // Every idle rebel army on rebel ground marches to its best-scoring neighbour.
    void MoveRebels(CAIRandom& random);
    // Queues the unit for deletion at the end of the next daily tick.
    void DeleteUnitNextUpdate(CUnit* pUnit);
    // Removes the unit from the world at once.
    void DeleteUnit(CUnit* pUnit);

    // The save game's top level, as far as the parts it holds exist.
    void WriteMembers(CWriter& writer) const override;
    // One top-level statement of a save game. Province numbers, tags and
    // identities are range-checked; what names nothing is recorded as malformed.
    void ReadMember(CReader& reader, int key) override;

protected:
    // Whether this machine's session (through the idler) is the session master.
    bool IsSessionMaster() const;
    CSession* GetSession() const;
    // Whether pirates and rebels may act now, and the generator they draw.
    CAIRandom* OutlawsRandom();
    void ClearWorld();
    bool IsCountryIndex(int32_t index) const;

    CList<CHuman> m_Humans;
    CHuman m_DefaultHuman;
    bool m_bHumansChanged;
    CList<CProvince*> m_RecentPirateTargets;
    CArray<CRZ5AI*> m_ComputerOpponents; // owned
    CTradeManagement m_Trade;
    CPapacy m_Papacy;
    CEmpire m_Empire;
    CDiplomacy m_Diplomacy;
    CAdvisorManagement m_AdvisorManagement;
    CCombatManager m_CombatManager;
    CArray<CProvince*> m_Provinces;   // not owned
    CArray<CCountry*> m_Countries;    // not owned
    CArray<ControllerType> m_ControllerTypes;
    CRZ5Date m_Date;
    float m_fTickAccumulator;
    CRZ5Idler* m_pIdler; // not owned
    int32_t m_nGameSpeed;
    CList<CID> m_UnitsToDelete;
    CList<CWar*> m_CurrentWars;  // owned
    CList<CWar*> m_PreviousWars; // owned
    CCountryTag m_PlayerTag;
    int32_t m_nRecordedCount;
    int32_t m_nRecordedSeed;
    CList<CRZ5AI*> m_ComputerOpponentQueue; // not owned: entries of the array
    CGraphStatistics m_IncomeStatistics;
    CGraphStatistics m_NationSizeStatistics;
    CGraphStatistics m_InflationStatistics;
    bool m_bOutOfSyncShown;
    bool m_bAIDecisions = true;
    CAIRandom m_AIRandom;
    CAIRandom* m_pOpponentRandom = nullptr; // not owned
    // While a save is read: whether the statement read last is the one a save ends with.
    bool m_bLastStatementRead = false;

private:
    void ReportOutOfSync(int32_t seed, int32_t count);
    // The steps of ChangeTags.
    void PostPlayerFollows(CCountryTag const& newTag);
    // The treaties and wars of the tag end.
    void EndRelationsOf(CCountryTag const& tag);
    void MoveRelations(CCountryTag const& oldTag, CCountryTag const& newTag);
    void MoveCardinals(CCountryTag const& oldTag, CCountryTag const& newTag);
    void RenewOpponent(CCountryTag const& oldTag, CCountryTag const& newTag, CCountry& formerNew);
    void DeleteQueuedUnits();
    // The daily update's steps.
    void AutomaticWhitePeaces();
    // The message of a war ended in a white peace, to a player who fought in it or knows a capital of it.
    void SendWhitePeace(CList<CCountryTag> const& attackers, CList<CCountryTag> const& defenders) const;
    void MaintainPiracy();
    void MoveRebels();
    void AcceptTutorialProposals();
    void QueueComputerOpponents();
    // The monthly update's steps.
    void CountWorldProduction();
    void MaintainNatives();
    void AddYearlyStatistics();
    // Whether a country of the first list controls a province owned by a country of the second.
    bool OccupiedBy(CList<CCountryTag> const& owners, CList<CCountryTag> const& occupiers) const;
};

class CCurrentGameState : public CGameState
{
public:
    // The one game state, made on the first call.
    static CCurrentGameState* AccessInstance();
    // Null before the first AccessInstance.
    static CCurrentGameState* GetInstance();
    // The running game's date; the default date while there is no game state.
    static CRZ5Date Today();
    // Destroys the one game state; the next access makes a new one. Call it
    // before the databases go: the game holds their countries and provinces.
    // It also runs at exit, ahead of the databases' static destructors.
    static void UninitialiseInstance();

    CCurrentGameState();
    ~CCurrentGameState() override;

    // Prepares a new game on the map's provinces and the database's countries.
    void Initialise();
    // Empties the world for a new game or a load; the humans, controllers,
    // date, player and recorded seed and count stay.
    void Clear();

    bool IsTutorial() const { return m_bTutorial; }
    void SetTutorial(bool tutorial) { m_bTutorial = tutorial; }
    int32_t GetTutorialChapter() const { return m_nTutorialChapter; }
    void SetTutorialChapter(int32_t chapter) { m_nTutorialChapter = chapter; }
    bool HasGameStarted() const { return m_bGameStarted; }
    void SetGameStarted(bool started) { m_bGameStarted = started; }
    bool IsSaveGame() const { return m_bLoadedFromSave; }
    // Writes the save game to a temporary file in the path's folder and renames
    // it into place: a failure leaves the file that was there untouched. False
    // with the reason when it cannot be written.
    bool Save(CString const& path, bool binary, CString& problem) const;
    // The save game's bytes in the binary form, as Save writes them.
    std::string SaveToBytes() const;
    // Replaces the game with the save game at the path (text or binary form).
    // A file that cannot be read whole and without error is refused with the
    // reason, and the game stays as it was.
    bool Load(CString const& path, CString& problem);
    // The same over the bytes of a save game; the name is used in messages.
    bool LoadFromBytes(std::string const& bytes, CString const& name, CString& problem);
    void RemoveSaveGameStatus() { m_bLoadedFromSave = false; }

private:
    // Clears the game and reads the save's bytes into it; false when the reader
    // recorded any error or the input ended early.
    bool ReadSaveBytes(std::string const& bytes, CString& errors);
    bool m_bLoadedFromSave;
    bool m_bTutorial;
    int32_t m_nTutorialChapter;
    bool m_bGameStarted;

    static std::unique_ptr<CCurrentGameState> _pInstance;
};

// The current game's country the tag names, null when there is no game, for
// the placeholder and for ids outside the game: what a command or a saved
// block names is looked up through these.
CCountry* CountryOfCurrentGame(CCountryTag const& tag);
// The current game's province of the number, 1 to the count minus 1; null
// otherwise.
CProvince* ProvinceOfCurrentGame(int32_t id);
// A computer opponent's choice among range values (0 for a range of 0 or
// less): from the current game's opponents' generator while they decide,
// else the C library's rand().
int32_t DrawComputerChoice(int32_t range);
