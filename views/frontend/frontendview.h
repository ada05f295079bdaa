// CFrontEndView: the base of every screen of the front end, with the lobby state they share; CFrontEndState: the main
// menu.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "graphics/gui/widgetobservers.h"

class CBlob;
class CFrontEnd;
class CGuiObject;
class CProvince;
class TWindow;
class SBookmarkBlock;

// A screen of the front end. The front end creates it, makes it current through CFrontEnd::ChangeState (Initialize,
// then Show), updates it once a frame while it is current, and deletes it.
class CFrontEndView
{
public:
    // The front end's view slots.
    enum EViewState : int32_t
    {
        VIEW_MAIN_MENU = 0,
        VIEW_EMPTY = 1,
        VIEW_SETTINGS = 2,
        VIEW_GAME_SETUP = 3,
        VIEW_MULTIPLAYER_MENU = 4,
        VIEW_MATCHMAKING = 5,
        VIEW_TUTORIAL = 6,
        VIEW_CREDITS = 7,
        NO_OF_VIEWS = 8,
    };
    // How the game being set up is played; only the game setup screen reads it.
    enum ELobbyState : int32_t
    {
        LOBBY_SINGLE_PLAYER = 0,
        LOBBY_HOSTING = 1,
        LOBBY_JOINED = 2,
    };

    explicit CFrontEndView(CFrontEnd* pFrontEnd) : m_pFrontEnd(pFrontEnd) {}
    virtual ~CFrontEndView() = default;
    CFrontEndView(CFrontEndView const&) = delete;
    CFrontEndView& operator=(CFrontEndView const&) = delete;

    // Each time the view becomes current, before Show.
    virtual void Initialize() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Once a frame while the view is current.
    virtual void Update() = 0;
    // The left mouse button pressed over a province with a real owner.
    virtual void OnProvinceClicked(CProvince const* /*pProvince*/) {}
    virtual CToolTip GetToolTip(CGuiObject* /*pObject*/) { return CToolTip(); }
    virtual void OnBookMarkSelected(SBookmarkBlock const& /*bookmark*/) {}
    virtual CString GetBookMarkNameSelected() { return CString(); }
    virtual void ClearBookmark() {}
    virtual void AddSave(CBlob const& /*save*/) {}
    virtual void NotifyLoadStart() {}
    virtual void ResetScreen() {}

    static void SetState(ELobbyState state) { _State = state; }
    static ELobbyState GetState() { return _State; }

protected:
    CFrontEnd* m_pFrontEnd; // not owned

private:
    static ELobbyState _State;
};

// The main menu: the window "mainmenu_panel" with a button per way out of it. The map-object editor's button is
// hidden whenever the menu shows.
class CFrontEndState : public CFrontEndView
{
public:
    // The buttons the menu attaches to, in the order it attaches them.
    static constexpr char const* BUTTONS[] = {"settings_button", "single_player_button", "multi_player_button",
                                              "nudge_button",    "credits_button",       "tutorial_button",
                                              "exit_button"};
    static constexpr char const NUDGE_BUTTON[] = "nudge_button";

    // The window is the GUI's; a null window, or a button missing from it, is skipped.
    CFrontEndState(CFrontEnd* pFrontEnd, TWindow* pWindow);
    ~CFrontEndState() override;

    void Initialize() override {}
    void Show() override;
    void Hide() override;
    void Update() override {}

    // The buttons' handlers.
    void OpenSettings();
    void SinglePlayer();
    void MultiPlayer();
    void Nudge();
    void EndGame();
    void Credits();
    void Tutorial();

private:
    // The button of the window, when both exist.
    class TButton* FindButton(char const* pName) const;

    TWindow* m_pWindow; // the GUI's
    CButtonObserverGlue<CFrontEndState> m_SettingsGlue;
    CButtonObserverGlue<CFrontEndState> m_SinglePlayerGlue;
    CButtonObserverGlue<CFrontEndState> m_MultiPlayerGlue;
    CButtonObserverGlue<CFrontEndState> m_NudgeGlue;
    CButtonObserverGlue<CFrontEndState> m_EndGameGlue;
    CButtonObserverGlue<CFrontEndState> m_CreditsGlue;
    CButtonObserverGlue<CFrontEndState> m_TutorialGlue;
};
