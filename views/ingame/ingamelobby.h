// CIngameLobbyView: the window in which the players of a launched multiplayer game meet again before it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/session/commandchat.h"
#include "engine/session/sessioninfo.h"
#include "engine/system/version.h"
#include "engine/text/textbuffer.h"
#include "game/commands/lobby.h"
#include "game/world/human.h"
#include "graphics/gui/widgetobservers.h"

class CFixedWindow;
class CGuiObject;
class CInGameIdler;
class CMultiplayerConfiguration;
class CPanelWindow;
class CSession;
class CStandardlistbox;
class CStandardlistboxItem;
class TButton;

// Every machine of a launched multiplayer game opens a new session on the in-game port: the host listens at once,
// every other machine looks for the host every few seconds until it is connected or banned. The window lists the
// game's human players (a shield greyed until the player has arrived), lets the host kick players and start once
// nobody is awaited, and carries a chat; its own notices go straight into its chat log.
//
// Registered under the in-game lobby's fixed identity, so that the arrival command can name it on every machine.
class CIngameLobbyView : public CReferenceObject, public CIngameLobby, public CSessionInfoObserver
{
public:
    static constexpr char const WINDOW[] = "ingame_lobby_window";
    static constexpr char const PLAYER_ROW[] = "ingame_multiplayer_entry";
    static constexpr char const CHAT_ROW[] = "ingame_lobby_chat_text";
    static constexpr char const PLAYER_LIST[] = "multiplayer_list";
    static constexpr char const CHAT_LIST[] = "chatlog";
    static constexpr char const CHAT_EDIT[] = "lobby_chat_edit";
    static constexpr char const START_BUTTON[] = "start_button";
    static constexpr char const BACK_BUTTON[] = "back_button";
    static constexpr char const BACKGROUND[] = "background";
    static constexpr char const ROW_NAME[] = "name";
    static constexpr char const ROW_SHIELD[] = "player_shield";
    static constexpr char const ROW_KICK[] = "button_kick";
    static constexpr char const CHAT_TEXT[] = "messagelogtext";
    // The session of the launched game.
    static constexpr char const SESSION_NAME[] = "ingame_session";
    // Seconds between two attempts of a client to reach the host.
    static constexpr double RETRY_SECONDS = 5.0;
    // A chat line is wrapped this much narrower than its row's text, and this high at most.
    static constexpr int32_t WRAP_MARGIN = 10;
    static constexpr int32_t WRAP_HEIGHT = 2000;

    // The session a client falls back to after a failed attempt.
    static constexpr char const PLACEHOLDER_SESSION[] = "InitialSession";

    // Rewrites the configuration's session (the in-game port of the multiplayer settings and SESSION_NAME) and makes
    // the lobby session from it: the host connects at once and announces itself; a client waits for its first
    // attempt. The window is made hidden; without it (or any widget) the lobby still keeps its players and posts
    // what it must. The clock gives the seconds between attempts (a steady clock when not given).
    using TimeSource = std::function<double()>;
    CIngameLobbyView(CInGameIdler& idler, CMultiplayerConfiguration& configuration, CVersion const& version,
                     TimeSource clock = TimeSource());
    ~CIngameLobbyView() override;
    CIngameLobbyView(CIngameLobbyView const&) = delete;
    CIngameLobbyView& operator=(CIngameLobbyView const&) = delete;

    void Show();
    void Hide();
    bool IsShown() const;
    // Every frame: a client's attempt to reach the host when due; the host's start button.
    void Update();
    void OnGameStart();
    // The chat buffer whose lines the lobby shows until the game starts: the idler's, which it makes and frees with
    // its interface (null: none).
    void SetChatBuffer(CChatBuffer* pBuffer);
    bool GameStarted() const { return m_bGameStarted; }

    // The arrival command, on every machine.
    void PlayerArrived(CString const& name, int32_t machineId) override;
    void PlayerLeft(CString const& name, int32_t machineId) override;

    void OnSessionChange(ESessionInfoType eType) override;
    void OnChatMessage(CChatMessage const& message);

    // Widget handlers.
    void SendChatMessage();
    void Start();
    void Back();
    void OnPlayerKick(CGuiObject* pClicked);
    // The host removes a player: no longer awaited, banned and kicked, his country to the computer.
    void RemovePlayer(CString const& name);

    CSession* GetLobbySession() const { return m_pSession.get(); }
    bool IsConnected() const { return m_bConnected; }
    std::vector<CString> const& GetWaiting() const { return m_Waiting; }
    // The window; null without one.
    CFixedWindow* GetWindow() const;
    // The chat log's lines in order, read from its rows.
    std::vector<std::string> GetChatLines() const;
    // The player rows in list order (null entries once the window is gone).
    std::vector<CStandardlistboxItem*> GetPlayerRows() const;
    // Button state of the start button (-1 without it).
    int32_t GetStartState() const;

private:
    struct SRowPlayer;

    void MakeSession();
    void AddPlayerRows();
    void AddLine(char const* pKey);
    void Attempt();
    void PostArrival(CString const& name, int32_t machineId, bool arrived);
    int32_t OwnMachineID() const;
    CString LocalName() const;
    void LogLocal(char const* pWhere) const;
    bool RemoveWaiting(CString const& name);
    std::string WrapChat(CString const& text) const;
    CStandardlistbox* ListOf(char const* pName) const;
    TButton* ButtonOf(char const* pName) const;
    void SetStartState(int32_t state) const;

    CInGameIdler& m_Idler;
    CMultiplayerConfiguration& m_Configuration;
    CVersion m_Version;
    CChatBuffer* m_pChatBuffer; // the idler's, not owned
    std::unique_ptr<CPanelWindow> m_pWindow;
    class CChatListener;
    std::unique_ptr<CChatListener> m_pChatListener;
    CTextBufferObserverGlue<CIngameLobbyView> m_EnterGlue;
    CButtonObserverGlue<CIngameLobbyView> m_KickGlue;
    CButtonObserverGlue<CIngameLobbyView> m_StartGlue;
    CButtonObserverGlue<CIngameLobbyView> m_BackGlue;
    // Names of the players still awaited.
    std::vector<CString> m_Waiting;
    TimeSource m_Clock;
    double m_fAttemptStart = 0.0;
    std::unique_ptr<CSession> m_pSession;
    // A client's placeholder after a failed attempt, the game's session until the next one.
    std::unique_ptr<CSession> m_pPlaceholder;
    bool m_bConnected = false;
    bool m_bGameStarted = false;
    bool m_bStartBound = false;
    bool m_bEnterBound = false;
    bool m_bAttachedToSession = false;
    // The players' rows: the row, owned by the player list, and the player's name and occurrence of that name among
    // the game's humans.
    std::vector<std::unique_ptr<SRowPlayer>> m_Rows;
};
