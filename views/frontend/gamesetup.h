// CGameSetup: the game setup screen in its single-player form: the first bookmark's start date and its first country,
// started by its button.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/maths.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "views/frontend/frontendview.h"

// The window "lobby": "start_button" launches the chosen game, "back_button" returns to the main menu, and
// "choice_label" tells what will be played. The choice is made again by ResetScreen: the earliest bookmark of the
// bookmark database dated in the span a new game may start in, and its first recommended country that exists. The
// sub window "datewidget" moves the start date: its buttons post the new date to the front end's session, and the
// screen shows the game's date as the session's commands leave it.
class CGameSetup : public CFrontEndView
{
public:
    static constexpr char const START_BUTTON[] = "start_button";
    static constexpr char const BACK_BUTTON[] = "back_button";
    static constexpr char const CHOICE_LABEL[] = "choice_label";
    static constexpr char const DATE_WIDGET[] = "datewidget";
    static constexpr char const YEAR_TEXT[] = "year";
    static constexpr char const DAY_MONTH_TEXT[] = "daymonth";
    static constexpr char const FORWARD_SOUND[] = "time_forward";
    static constexpr char const BACK_SOUND[] = "time_back";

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
    // Whether the game may start: nothing busy, at least one human, every human on a country that exists, and in
    // multiplayer at least two humans.
    static bool CanStart(bool busy, bool multiplayer, std::vector<CCountryTag> const& humanCountries,
                         std::function<bool(CCountryTag const&)> const& countryExists);

    // The window is the GUI's; a null window, or a widget missing from it, is skipped.
    CGameSetup(CFrontEnd* pFrontEnd, TWindow* pWindow);

    void Initialize() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    void ResetScreen() override;

    // The seed a start draws from the platform clock's seconds: clamped to 0 .. 4294967295, whole seconds.
    static uint32_t NewSeed(double seconds);

    // The buttons' handlers. Start posts a new seed and the start command to the front end's session when the
    // game may start; the launch follows in the update after the command executed.
    void Start();
    void Back();
    // A button of the date widget: the moved date capped, the bookmark cleared and the date set, both by command.
    // A date that does not move does nothing.
    void ChangeDate(CGuiObject* pButton);

    CCountryTag const& GetChosenCountry() const { return m_Country; }
    CRZ5Date const& GetChosenDate() const { return m_Date; }

private:
    // The start rule on this screen's choice: the chosen country must exist.
    bool MayStart() const;
    void ShowChoice();
    void ShowDate();
    // The game's date, capped, as the start date, when the session's commands moved it.
    void FollowGameDate();

    TWindow* m_pWindow; // the GUI's
    CCountryTag m_Country;
    CRZ5Date m_Date;
    // The game's date when the screen last looked: the start date follows the game's only when that moves.
    CRZ5Date m_LastGameDate;
    CButtonObserverGlue<CGameSetup> m_StartGlue;
    CButtonObserverGlue<CGameSetup> m_BackGlue;
    CButtonObserverGlue<CGameSetup> m_DateGlue;
};
