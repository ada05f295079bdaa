// CGameList: the matchmaking screen's list of open games. It asks the server for the list when the player refreshes
// it, shows the games that can be joined, the creator and creation date of the one selected, and hands the player's
// join to the screen. CGameSelectionOption: one row, owning a copy of its game.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/options.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"

class CGraphicsSet;
class CGui;
class CMetaserverInterface;
class CPanelWindow;
class CSession;
class CStandardlistbox;
class CUserInfo;

class CGameSelectionOption : public CStandardlistboxItem
{
public:
    static constexpr char const ROW_TYPE[] = "ChannelSelectionItem";
    static constexpr char const ROW_BUTTON[] = "ChannelSelectionButton";
    static constexpr char const ROW_TEXT[] = "button_text";
    // What a row shows for a game without a name.
    static constexpr char const NO_NAME[] = "...";

    CGameSelectionOption(std::unique_ptr<CGameInfo> pGame, CGui& Gui, CGraphicsSet* pSet);
    ~CGameSelectionOption() override;

    CGameInfo const* GetGame() const { return m_pGame.get(); }
    // The check box pressed down selects the row.
    void ButtonDown();
    void SetSelected(bool bSelected) override;

private:
    std::unique_ptr<CGameInfo> m_pGame;
    CCheckBoxObserverGlue<CGameSelectionOption> m_DownGlue;
};

class CGameList : public CGameHandlerInterface, public CChoiceObserver
{
public:
    static constexpr char const ACTION_WINDOW[] = "GameListActionWindow";
    static constexpr char const INFO_WINDOW[] = "GamesInfowindow";
    static constexpr char const REFRESH_BUTTON[] = "RefreshButton";
    static constexpr char const JOIN_BUTTON[] = "JoinButton";
    static constexpr char const GAME_LIST[] = "ChannelListing";
    static constexpr char const INFO_BOX[] = "GameInfoBox";
    static constexpr char const INFO_KEY[] = "METASERVER_GAME_INFO";
    // The statuses of games that can be joined: new, and a public saved game's lobby.
    static constexpr int32_t STATUS_NEW = 0;
    static constexpr int32_t STATUS_PUBLIC_SAVED_LOBBY = 5;
    // A listing keeps at most this many rows; the bytes of a name or creator shown.
    static constexpr int32_t MAXIMUM_ROWS = 500;
    static constexpr size_t MAXIMUM_TEXT_BYTES = 96;

    CGameList(CMetaserverInterface* pScreen, CSession* pSession, CGui* pGui, CGraphicsSet* pSet,
              CUserInfo const& User, bool bOffline);
    ~CGameList() override;
    CGameList(CGameList const&) = delete;
    CGameList& operator=(CGameList const&) = delete;

    void Show();
    void Hide();
    // Empties the list; online, asks the server for the open games.
    void Refresh();
    // Hands the selected game to the screen (offline: no game).
    void Join();
    void OnGameListReceived(CArray<CGameInfo*> const& Games) override;
    void OnChange(TChoiceObservable* pChoice) override;

    // The rows, in order; the info box's text.
    CStandardlistbox* GetList() const;
    CString GetInfoText() const;
    CPanelWindow& AccessActionWindow() { return *m_pActionWindow; }

private:
    void Clear();
    void SetInfo(CString const& Creator, CString const& Date);

    CMetaserverInterface* m_pScreen;
    CSession* m_pSession; // not owned
    CGui* m_pGui;
    CGraphicsSet* m_pSet;
    CUserInfo const& m_User;
    bool m_bOffline;
    std::unique_ptr<CPanelWindow> m_pActionWindow;
    std::unique_ptr<CPanelWindow> m_pInfoWindow;
    CStandardlistbox* m_pList = nullptr; // the action window's
    CButtonObserverGlue<CGameList> m_RefreshGlue;
    CButtonObserverGlue<CGameList> m_JoinGlue;
};
