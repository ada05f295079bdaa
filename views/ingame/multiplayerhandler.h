// CMultiplayerHandler: what a running multiplayer game does when its host or other players drop out.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "engine/session/sessioninfo.h"
#include "game/country/countrytag.h"
#include "game/world/human.h"
#include "graphics/gui/widgetobservers.h"

class CInGameIdler;
class CPanelWindow;
class CSession;

// Watches the game's session. A lost host pauses the game, holding the pause, and shows the dialog
// "player_lost_window" without its continue button; lost players leave the game (their countries go to the computer
// once the dialog's "AI" answers), the game pauses and every machine reads a chat line naming them. The dialog
// offers to continue, to save, or to hand every country lost since the last answer to the computer.
class CMultiplayerHandler : public CSessionInfoObserver
{
public:
    static constexpr char const WINDOW[] = "player_lost_window";
    static constexpr char const TITLE[] = "Title";
    static constexpr char const DESCRIPTION[] = "Description";
    static constexpr char const CONTINUE_BUTTON[] = "continue_button";
    static constexpr char const SAVE_BUTTON[] = "save_button";
    static constexpr char const QUIT_BUTTON[] = "quit_button";
    // The quit button's caption, literal.
    static constexpr char const QUIT_CAPTION[] = "AI";
    // Between two lost players' names.
    static constexpr char const NAME_SEPARATOR[] = ", ";

    // Attaches to the idler's current session; the window is made hidden (without a GUI root there is none, and the
    // handler still posts what it must).
    explicit CMultiplayerHandler(CInGameIdler& idler);
    ~CMultiplayerHandler() override;
    CMultiplayerHandler(CMultiplayerHandler const&) = delete;
    CMultiplayerHandler& operator=(CMultiplayerHandler const&) = delete;

    void OnSessionChange(ESessionInfoType eType) override;

    // The dialog's buttons.
    void Continue();
    void Save();
    void Quit();

    // The lost players' names as the dialog and the chat line show them.
    static CString JoinNames(std::vector<CString> const& names);
    CPanelWindow const& GetWindow() const { return *m_pWindow; }
    std::vector<CCountryTag> const& GetCountriesForComputer() const { return m_ForComputer; }

private:
    void OnHostLost();
    void OnPlayersLost();
    void SetText(char const* pBox, CString const& text);
    void ShowContinue(bool bShown);

    CInGameIdler& m_Idler;
    CSession* m_pObserved = nullptr; // the session attached to, not owned
    std::unique_ptr<CPanelWindow> m_pWindow;
    CButtonObserverGlue<CMultiplayerHandler> m_ContinueGlue;
    CButtonObserverGlue<CMultiplayerHandler> m_SaveGlue;
    CButtonObserverGlue<CMultiplayerHandler> m_QuitGlue;
    // Every country lost since the last Quit, in the order lost; a country lost twice is listed twice.
    std::vector<CCountryTag> m_ForComputer;
};
