// CGameSetup: the game setup screen: the start date, free or from a bookmark, the players and their countries, the
// start and the launch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/maths.h"
#include "engine/data/blob.h"
#include "engine/session/commandchat.h"
#include "engine/session/largefile.h"
#include "engine/session/sessioninfo.h"
#include "engine/text/textbuffer.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "game/commands/lobby.h"
#include "game/world/human.h"
#include "views/frontend/frontendview.h"

class CBookmark;
class CCommand;
class CButtonStandard;
class CChatMessage;
class CCheckBox;
class CHumanItem;
class CSavegameItem;
class CCountry;
class CRZIcon;
class CRZ5Dialog;
class CSetupBookmarkEntry;
class CStandardlistbox;
class CSession;

// The matchmaking game a lobby was arranged through: the matchmaking session (not owned), the login the requests
// carry and the game's record (its creator, id and password).
struct SMatchmakingLink
{
    CSession* m_pSession = nullptr;
    CString m_User;
    CString m_Password;
    CString m_GameCreator;
    CString m_GamePassword;
    int32_t m_nGameID = 0;
};

// The window "lobby". Everything that must agree on every machine (the date, the bookmark, who plays which country,
// the start) is posted to the front end's session as a command; the screen shows what the game state holds once the
// commands have executed. "bookmarks_list" lists the bookmarks: a row posts its bookmark, and the machine that chose
// it (only that one) posts the bookmark's date; the bookmark's countries then stand as shields along the bottom of
// the screen, and a shield, or a province of the map, gives the local player that country. The sub window
// "datewidget" moves the start date. "singleplayer" describes the chosen country. "play_button" starts the game when
// every human plays a country that exists; the launch follows in the update after the start command executed.
// While the screen lives it is the set-up's lobby: the set-up commands tell it of the players they add, remove and
// give countries. The tab "savedgame_tab" lists the saved games instead of the bookmarks; a ticked save is loaded at
// once in single player, while a host compresses it and sends it to every other player, each of whom loads it (from
// his own identical file when he has one) once it arrived; the host loads it when every player has it. In a
// multiplayer lobby "multiplayer_list" shows the players (the host's rows of others kick and ban) and "chatlog" the
// chat and the screen's own notices.
class CGameSetup : public CFrontEndView, public CLobbyInterface, public CSessionInfoObserver
{
public:
    static constexpr char const TITLE_TEXT[] = "lobby_title";
    // The title names the game being set up: a single-player game, or a multiplayer one hosted or joined.
    static constexpr char const SINGLE_PLAYER_TITLE[] = "FE_SINGLE_PLAYER";
    static constexpr char const MULTIPLAYER_TITLE[] = "FE_MULTIPLAYER";
    static constexpr char const START_BUTTON[] = "play_button";
    static constexpr char const BACK_BUTTON[] = "back_button";
    static constexpr char const BOOKMARK_LIST[] = "bookmarks_list";
    static constexpr char const BOOKMARK_WINDOW[] = "bookmarks";
    static constexpr char const BOOKMARK_ROW[] = "bookmark_entry";
    static constexpr char const DESCRIPTION_TEXT[] = "scenario_description";
    static constexpr char const YEAR_LABEL[] = "year_label";
    static constexpr char const PANEL_WINDOW[] = "singleplayer";
    static constexpr char const NO_PLAYER[] = "no_player";
    static constexpr char const SHORTCUT_SHIELD[] = "shield";
    static constexpr char const WAR_SHIELD[] = "war_shield";
    static constexpr char const SCOPE[] = "gamesetup";
    static constexpr char const SINGLE_PLAYER_NAME[] = "MrHuman";
    static constexpr char const SELECT_SOUND[] = "country_select";
    static constexpr char const DATE_WIDGET[] = "datewidget";
    static constexpr char const YEAR_TEXT[] = "year";
    static constexpr char const DAY_MONTH_TEXT[] = "daymonth";
    static constexpr char const FORWARD_SOUND[] = "time_forward";
    static constexpr char const BACK_SOUND[] = "time_back";
    static constexpr char const NEWGAME_TAB[] = "newgame_tab";
    static constexpr char const SAVEDGAME_TAB[] = "savedgame_tab";
    static constexpr char const SAVE_WINDOW[] = "save_games";
    static constexpr char const SAVE_LIST[] = "save_games_list";
    static constexpr char const MULTIPLAYER_WINDOW[] = "multiplayer";
    static constexpr char const PLAYER_LIST[] = "multiplayer_list";
    static constexpr char const PLAYER_AMOUNT[] = "player_amount";
    static constexpr char const CHAT_LOG[] = "chatlog";
    static constexpr char const CHAT_EDIT[] = "lobby_chat_edit";
    static constexpr char const CHAT_ROW[] = "lobby_chat_text";
    static constexpr char const CHAT_ROW_TEXT[] = "messagelogtext";
    // The chat log keeps this many rows, the newest.
    static constexpr int32_t CHAT_ROWS = 100;
    // A lobby arranged through matchmaking tells the server it is still there once this many seconds have passed.
    static constexpr double KEEP_ALIVE_SECONDS = 10.0;
    // The dialog a kicked or banned player answers to leave the lobby.
    static constexpr char const KICKED_DIALOG[] = "DefaultInfoDialog";

    // A button of the date widget and how far it moves the date.
    struct SDateStep
    {
        char const* m_pButton;
        int32_t m_nYears;
        int32_t m_nMonths;
        int32_t m_nDays;
    };
    static constexpr std::array<SDateStep, 10> DATE_STEPS = {{{"year_up1", 100, 0, 0},
                                                              {"year_down1", -100, 0, 0},
                                                              {"year_up2", 10, 0, 0},
                                                              {"year_down2", -10, 0, 0},
                                                              {"year_up3", 1, 0, 0},
                                                              {"year_down3", -1, 0, 0},
                                                              {"month_up", 0, 1, 0},
                                                              {"month_down", 0, -1, 0},
                                                              {"day_up", 0, 0, 1},
                                                              {"day_down", 0, 0, -1}}};

    // The date within the span a new game may start in, both ends included.
    static CRZ5Date CapDate(CRZ5Date const& date);
    // The date moved as the named button moves it (years of 365 days, months carrying into years); a name of no
    // button leaves it.
    static CRZ5Date StepDate(CRZ5Date const& date, char const* pButton);
    // Where the first of a bookmark's shortcut shields goes: the shields are centred on the screen's width around
    // the shield position's x, below it by the screen's height; integer division truncates.
    static CVector2<int32_t> FirstShortcutShield(CVector2<int32_t> const& shieldPosition,
                                                 CVector2<int32_t> const& shieldOffset, int32_t screenWidth,
                                                 int32_t screenHeight, int32_t countries);
    // The spacing of the war or ally shields: the offset halved (truncating) while 256 / offset is less than the
    // number of shields, down to 1 at the least.
    static int32_t WarShieldSpacing(int32_t offset, int32_t shields);
    // The scale of the war or ally shields: their icon type's, shrunk as their spacing shrinks from the offset, so
    // that shields closed up to half the offset are half as large and still stand whole beside each other.
    static float RelationShieldScale(float typeScale, int32_t offset, int32_t spacing);
    // Whether the game may start: nothing busy, at least one human, every human on a country that exists, and in
    // multiplayer at least two humans.
    static bool CanStart(bool busy, bool multiplayer, std::vector<CCountryTag> const& humanCountries,
                         std::function<bool(CCountryTag const&)> const& countryExists);
    // The same on the game state's humans.
    bool CanStart() const;
    // Why the game may not start, as the start button explains it: in multiplayer with at most one human
    // "MP_FEW_PLAYERS"; else the first human without a country "NOT_SELECT", or whose country does not exist
    // "NOT_EXIST" (with that country's name); empty when nothing stands in the way. Busy is not explained.
    static CString StartProblem(bool multiplayer, std::vector<CCountryTag> const& humanCountries,
                                std::function<bool(CCountryTag const&)> const& countryExists);
    // The country of the tag when the game holds it; null otherwise.
    static CCountry* FindCountry(CCountryTag const& tag);
    // A tag naming a country: neither id 0 nor the unset "XXX".
    static bool IsCountrySet(CCountryTag const& tag);

    // The window is the GUI's; a null window, or a widget missing from it, is skipped.
    CGameSetup(CFrontEnd* pFrontEnd, TWindow* pWindow);
    ~CGameSetup() override;

    void Initialize() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    void ResetScreen() override;
    // The screen's widgets explain themselves by name: the war and ally shields, the start button, the bookmark's
    // shields, the kick and ban buttons, the religion and the ruler of the chosen country.
    CToolTip GetToolTip(CGuiObject* pObject) override;
    // The local player takes the province's owner.
    void OnProvinceClicked(CProvince const* pProvince) override;
    // On every machine when a select-bookmark command executes: the bookmark's countries as shields; the machine
    // that asked for the bookmark posts its date.
    void OnBookMarkSelected(SBookmarkBlock const& bookmark) override;
    CString GetBookMarkNameSelected() override { return m_SelectedBookmark; }
    void ClearBookmark() override;

    // The matchmaking game the lobby is arranged through; the matchmaking screen gives it before it switches here,
    // and Back forgets it. Without a session the lobby talks to no server.
    void SetMatchmaking(SMatchmakingLink const& link) { m_Matchmaking = link; }
    SMatchmakingLink const& GetMatchmaking() const { return m_Matchmaking; }
    // The clock of the keep-alives, in seconds; the platform's clock by default.
    void SetKeepAliveClock(std::function<double()> clock) { m_KeepAliveClock = std::move(clock); }
    // How the world goes back to a new game (true: every country back to the computer); by default the humans go
    // and the game is no longer one loaded from a save.
    void SetWorldReset(std::function<void(bool)> reset) { m_WorldReset = std::move(reset); }
    bool IsConnected() const { return m_bConnected; }
    // The dialog of a kicked or banned player while it is open (the idler's); null otherwise.
    CRZ5Dialog* GetKickedDialog() const { return *m_pKickedDialog; }
    // The lobby's session tells of lost hosts and players and of this machine's removal.
    void OnSessionChange(ESessionInfoType eType) override;

    // The set-up commands' reports.
    void OnStartAccepted() override;
    void HumanAdded(CHuman const& human) override;
    void HumanRemoved(CHuman const& human) override;
    void ContollerSet(CHuman const& human) override;
    void ResetGame(bool clear) override;

    // A bookmark row was clicked: its bookmark is posted, and this machine remembers that it asked.
    void SelectBookmark(CBookmark const& bookmark);
    // A shortcut shield was clicked: the local player takes its country.
    void OnShortcutSelected(CGuiObject* pObject);

    // Saved games.
    // The tabs: the bookmarks and the date, or the saved games of the save folder.
    void ViewNewGame();
    void ViewSave();
    // A row's box was ticked: the bookmark is cleared, the row's save chosen (the other rows' boxes go up) and loaded.
    void SaveSelected(CCheckBox* pBox);
    // Loads the chosen save: in single player into the game; as host it is read, compressed and sent to every other
    // player, and loaded when all have it.
    void Load();
    // The transfer events of this machine's session.
    void NotifyTransferStarted(CLargefileHandler& handler);
    void IncomingFileChunkAck(int32_t machineId, float progress, bool done);
    // A set-up command carried a save: it becomes the read bytes.
    void AddSave(CBlob const& save) override;
    // The folder of the saves, with its separator at the end or none.
    std::string SaveFolder() const;
    // The screen's lobby receivers answer this front end's session: they claim their fixed identities before the
    // session runs its commands (where several front ends share one process, each in its turn).
    void ClaimReceivers();
    std::vector<CSavegameItem*> GetSaveRows() const;
    std::vector<CHumanItem*> GetPlayerRows() const;
    std::string const& GetChosenSave() const { return m_ChosenSave; }
    int32_t GetChosenChecksum() const { return m_nChosenChecksum; }
    bool IsBusy() const { return m_bBusy; }
    // The save coming in to this machine, kept by the screen's receiver of transfers until it is complete or the
    // player leaves the lobby; null when none.
    CLargefileHandler* GetIncoming() const { return m_TransferReceiver.GetNewestReceived(); }
    // The local notices the screen showed, oldest first.
    std::vector<CString> const& GetNotices() const { return m_Notices; }

    // The players of a multiplayer lobby: a row's kick or ban button, and what they do to the row's player (the host
    // only, whose rows of others have the buttons).
    void OnKick(CGuiObject* pButton);
    void OnBan(CGuiObject* pButton);
    void OnKick(CHuman const& human);
    void OnBan(CHuman const& human);
    // Lobby chat: Enter in "lobby_chat_edit" posts the typed line (a blank one stays in the box); every machine's
    // chat log shows the lines that arrive, wrapped to the log's rows, the newest CHAT_ROWS kept.
    void SendChatMessage();
    void OnChatMessage(CChatMessage const& message);
    // The texts of the chat log's rows, oldest first.
    std::vector<std::string> GetChatLines() const;
    // The notice of the difficulty every machine plays at: "FE_DIFFICULTY", a blank and the difficulty's name.
    static CString DifficultyNotice(int32_t difficulty);
    // The player count of the multiplayer panel: "1 player", "0 players", "2 players".
    static CString PlayerAmount(int32_t players);

    // Whether the lobby's session admits the command from the machine (the master's id given): a player's name within
    // its bounds, the set-up's own game commands (date, bookmark, save, start...) from the master alone, and every
    // command that speaks for a machine or acts for a country only from that machine or the master.
    static bool MayLobbyCommand(CCommand const& command, uint32_t machine, uint32_t master);

    // The seed a start draws from the platform clock's seconds: clamped to 0 .. 4294967295, whole seconds.
    static uint32_t NewSeed(double seconds);

    // The buttons' handlers. Start posts a new seed and the start command to the front end's session when the
    // game may start; the launch follows in the update after the command executed.
    void Start();
    void Back();
    // A button of the date widget: the moved date capped, the bookmark cleared and the date set, both by command.
    // A date that does not move does nothing.
    void ChangeDate(CGuiObject* pButton);

    // The country the local human plays in the game state; none without one.
    CCountryTag GetChosenCountry() const;
    CRZ5Date const& GetChosenDate() const { return m_Date; }
    CHuman const& GetLocalHuman() const { return m_LocalHuman; }
    std::vector<CSetupBookmarkEntry*> const& GetBookmarkRows() const { return m_BookmarkRows; }
    std::vector<CButtonStandard*> const& GetShortcutShields() const { return m_ShortcutShields; }
    std::vector<CCountryTag> const& GetShortcutCountries() const { return m_ShortcutCountries; }
    std::vector<CCountryTag> const& GetWarEnemies() const { return m_WarEnemies; }
    std::vector<CCountryTag> const& GetAllies() const { return m_Allies; }
    std::vector<CRZIcon*> const& GetWarShields() const { return m_WarShields; }
    std::vector<CRZIcon*> const& GetAllyShields() const { return m_AllyShields; }

private:
    // The screen's receiver of transfer events under the fixed identity.
    class CTransferReceiver : public CLargefileHandlerInterface
    {
    public:
        explicit CTransferReceiver(CGameSetup& setup) : m_pSetup(&setup) {}
        void IncomingFileChunkAck(int32_t nMachineID, float fProgress, bool bDone) override
        {
            m_pSetup->IncomingFileChunkAck(nMachineID, fProgress, bDone);
        }
        void NotifyTransferStarted(CLargefileHandler& Handler) override { m_pSetup->NotifyTransferStarted(Handler); }
        CSession* GetSession() override { return m_pSetup->Session(); }

    private:
        CGameSetup* m_pSetup; // the owner
    };

    CSession* Session() const;
    // This machine's id in the front end's session.
    int32_t MachineID() const;
    void ShowDate();
    // The game's date, capped, as the start date, when the session's commands moved it.
    void FollowGameDate();
    // The local human joins the game being set up.
    void OnConnectionComplete();
    // Starts the keep-alive clock when the lobby is arranged through matchmaking.
    void StartKeepAlive();
    // Leaves the lobby's session and hands the game to the front end to launch.
    void LaunchGame();
    // Sends the matchmaking server its keep-alive when it is due.
    void KeepAlive();
    // Tells the matchmaking server that this machine left its game.
    void LeaveMatchmakingGame();
    // With a matchmaking session, asks its server to launch the game (the start follows its answer): true; else false.
    bool RequestMatchmakingLaunch();
    // The lobby's session observed by this screen, or none.
    void Observe(CSession* pSession);
    // Lets go of any session but the front end's idle one.
    void ResetSession();
    // The kicked or banned player's dialog, answered by Back.
    void OpenKickedDialog(bool banned);
    void FillBookmarks();
    // The bookmarks' list box; null when the window lacks it.
    CStandardlistbox* BookmarkList() const;
    void ClearShortcutShields();
    void ClearRelationShields();
    // The chosen country's panel, from the game state's humans.
    void RefreshPanels();
    void ShowCountry(CCountry const& country);
    void ShowNoCountry();
    void PlaceRelationShields(std::vector<CCountryTag> const& countries, char const* pPosition,
                              std::vector<CRZIcon*>& shields);
    void PostController(CCountryTag const& country);
    std::vector<CCountryTag> HumanCountries() const;
    // The country of the game state's first human; null without one.
    CCountry const* FirstHumanCountry() const;
    void PlaySound(char const* pName) const;
    // A notice of this machine alone, shown in the chat log.
    void ShowNotice(CString const& text);
    void AddChatLines(CString const& text);
    CStandardlistbox* ListOf(char const* pWindow, char const* pList) const;
    // Loads the save file into the game; false (logged, the game as it was) when it cannot be loaded.
    bool LoadSaveFile(std::string const& fileName);
    // Starts sending the compressed save to the player at the machine. Starting a transfer lets the session execute
    // what is pending, which may drop that player's row or replace it: the transfer goes to the row that stands for
    // the machine afterwards (its start is the last the player was sent), and is dropped when there is none.
    void SendSaveTo(int32_t machine);
    // While busy: the host's transfers, or this machine's incoming one, tested for completion.
    void TestSendingDone();
    void TestReceivingDone();
    void FinishReceiving(CLargefileHandler& incoming);
    // Forgets the save on its way here: the half-received file goes, and what still arrives for it finds nothing.
    void DropIncoming();
    void SetTab(bool saves);
    // The row of the player at the machine; null without one.
    CHumanItem* PlayerRow(int32_t machineId) const;
    // The player row whose button of the name is the object; null when none is.
    CHumanItem* PlayerRowOfButton(CGuiObject const* pButton, char const* pName) const;
    // The host drops the player's machine, banning its address first when asked, and tells every chat why.
    void DropPlayer(CHuman const& human, bool ban);
    void ClearLists();
    void ShowMultiplayerWidgets(bool shown);
    // A system line posted to every machine's chat.
    void PostSystemMessage(CString const& text);
    class CChatListener;
    void StartChat();
    void StopChat();

    TWindow* m_pWindow; // the GUI's
    CRZ5Date m_Date;
    CHuman m_LocalHuman;
    bool m_bConnected = false;
    bool m_bBusy = false;
    bool m_bDateTextChanged = false;
    // The bookmark this machine asked for, until its command executes; the bookmark the game is set to.
    CString m_RequestedBookmark;
    CString m_SelectedBookmark;
    std::vector<CSetupBookmarkEntry*> m_BookmarkRows; // the list box's
    std::vector<CButtonStandard*> m_ShortcutShields;  // the GUI's, killed by the screen
    std::vector<CCountryTag> m_ShortcutCountries;
    std::vector<CCountryTag> m_WarEnemies;
    std::vector<CCountryTag> m_Allies;
    std::vector<CRZIcon*> m_WarShields;  // the GUI's, killed by the screen
    std::vector<CRZIcon*> m_AllyShields; // the GUI's, killed by the screen
    // The game's date when the screen last looked: the start date follows the game's only when that moves.
    CRZ5Date m_LastGameDate;
    CButtonObserverGlue<CGameSetup> m_StartGlue;
    CButtonObserverGlue<CGameSetup> m_BackGlue;
    CButtonObserverGlue<CGameSetup> m_DateGlue;
    CButtonObserverGlue<CGameSetup> m_ShortcutGlue;
    CButtonObserverGlue<CGameSetup> m_NewGameTabGlue;
    CButtonObserverGlue<CGameSetup> m_SaveTabGlue;
    CButtonObserverGlue<CGameSetup> m_KickGlue;
    CButtonObserverGlue<CGameSetup> m_BanGlue;
    // Saved games: the chosen save's file name and checksum, its bytes as read and compressed (host); the transfer
    // coming in is the receiver's.
    std::string m_ChosenSave;
    int32_t m_nChosenChecksum = -1;
    std::string m_ReadBytes;
    CBlob m_Compressed;
    bool m_bNothingRead = true;
    std::vector<CString> m_Notices;
    CTransferReceiver m_TransferReceiver;
    std::unique_ptr<CChatBuffer> m_pChat;
    std::unique_ptr<CChatListener> m_pChatListener;
    CTextBufferObserverGlue<CGameSetup> m_EnterGlue;
    SMatchmakingLink m_Matchmaking;
    std::function<double()> m_KeepAliveClock;
    // The keep-alive clock runs from this time (seconds of the clock) while the lobby is arranged through matchmaking.
    bool m_bKeepAliveRunning = false;
    double m_fKeepAliveStart = 0.0;
    double m_fLastKeepAlive = 0.0;
    std::function<void(bool)> m_WorldReset;
    CSession* m_pObserved = nullptr;
    // The kicked player's dialog while it is open; the dialog clears it as it goes.
    std::shared_ptr<CRZ5Dialog*> m_pKickedDialog = std::make_shared<CRZ5Dialog*>(nullptr);
};
