// CGameSetup: the game setup screen: the start date, free or from a bookmark, the players and their countries, the
// start and the launch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/maths.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "game/commands/lobby.h"
#include "game/world/human.h"
#include "views/frontend/frontendview.h"

class CBookmark;
class CButtonStandard;
class CCountry;
class CRZIcon;
class CSetupBookmarkEntry;
class CStandardlistbox;

// The window "lobby". Everything that must agree on every machine (the date, the bookmark, who plays which country,
// the start) is posted to the front end's session as a command; the screen shows what the game state holds once the
// commands have executed. "bookmarks_list" lists the bookmarks: a row posts its bookmark, and the machine that chose
// it (only that one) posts the bookmark's date; the bookmark's countries then stand as shields along the bottom of
// the screen, and a shield, or a province of the map, gives the local player that country. The sub window
// "datewidget" moves the start date. "singleplayer" describes the chosen country. "play_button" starts the game when
// every human plays a country that exists; the launch follows in the update after the start command executed.
// While the screen lives it is the set-up's lobby: the set-up commands tell it of the players they add, remove and
// give countries.
class CGameSetup : public CFrontEndView, public CLobbyInterface
{
public:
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
    CSession* Session() const;
    // This machine's id in the front end's session.
    int32_t MachineID() const;
    void ShowDate();
    // The game's date, capped, as the start date, when the session's commands moved it.
    void FollowGameDate();
    // The local human joins the game being set up.
    void OnConnectionComplete();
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
};
