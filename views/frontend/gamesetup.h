// CGameSetup: the game setup screen in its single-player form: the first bookmark's start date and its first country,
// started by its button.
#pragma once

#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "views/frontend/frontendview.h"

// The window "lobby": "start_button" launches the chosen game, "back_button" returns to the main menu, and
// "choice_label" tells what will be played. The choice is made again by ResetScreen: the earliest bookmark of the
// bookmark database dated in the span a new game may start in, and its first recommended country that exists.
class CGameSetup : public CFrontEndView
{
public:
    static constexpr char const START_BUTTON[] = "start_button";
    static constexpr char const BACK_BUTTON[] = "back_button";
    static constexpr char const CHOICE_LABEL[] = "choice_label";

    // The window is the GUI's; a null window, or a widget missing from it, is skipped.
    CGameSetup(CFrontEnd* pFrontEnd, TWindow* pWindow);

    void Initialize() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    void ResetScreen() override;

    // The buttons' handlers. Start does nothing without a country to play.
    void Start();
    void Back();

    CCountryTag const& GetChosenCountry() const { return m_Country; }
    CRZ5Date const& GetChosenDate() const { return m_Date; }

private:
    void ShowChoice();

    TWindow* m_pWindow; // the GUI's
    CCountryTag m_Country;
    CRZ5Date m_Date;
    CButtonObserverGlue<CGameSetup> m_StartGlue;
    CButtonObserverGlue<CGameSetup> m_BackGlue;
};
