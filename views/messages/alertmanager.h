// CAlertManager: the alert bar, a row of icons that warn the player of situations of the player's country.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/maths.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/widgetobservers.h"

class CCountry;
class CFixedWindow;
class CGraphicsSet;
class CGuiObject;
class CProvince;
class CRZ5Gui;

// Recomputes every alert at most every 3 seconds of the system clock and shows or removes its icon; icons line up
// from the start position in the order they appear and close the gap when one goes. A click tells the idler which
// alert it was. Without the window or position types (logged once) nothing shows, but the alerts are still computed.
class CAlertManager
{
public:
    enum ALERT : int32_t
    {
        ALERT_DEFICITS = 0,
        ALERT_LOW_MAINTENANCE = 1,
        ALERT_CAN_CHANGE_SLIDER = 2,
        ALERT_IDEA_SLOT = 3,
        ALERT_ADVISOR_SLOT = 4,
        ALERT_LOAN_DUE = 5,
        ALERT_COUNTRY_AT_WAR = 6,
        ALERT_CASUS_BELLI_WILL_EXPIRE = 7,
        ALERT_TRUCE_WILL_EXPIRE = 8,
        ALERT_ARMY_TRADITION_NO_GENERAL = 9,
        ALERT_NAVY_TRADITION_NO_ADMIRAL = 10,
        ALERT_DIPLO_ANNEXING = 11,
        ALERT_BUILD_PROVINCE_IMPROVEMENT = 12,
        ALERT_TROOPS_IN_FOREIGN_TERRITORY = 13,
        ALERT_REVOLTRISK_IN_PROVINCES = 14,
        NO_OF_ALERTS = 15,
    };
    static constexpr std::array<char const*, NO_OF_ALERTS> NAMES = {
        "alert_deficits",
        "alert_low_maintenance",
        "alert_can_change_slider",
        "alert_idea_slot",
        "alert_advisor_slot",
        "alert_loan_due",
        "alert_country_at_war",
        "alert_casus_belli_will_expire",
        "alert_truce_will_expire",
        "alert_army_tradition_high_no_general",
        "alert_navy_tradition_high_no_admiral",
        "alert_diplo_annexing",
        "alert_build_province_improvement",
        "alert_troops_in_foreign_territory",
        "alert_revoltrisk_in_provinces",
    };
    static constexpr char const* WINDOW_TYPE = interfacenames::ALERT_ICON_WINDOW;
    static constexpr char ICON[] = "alerticon";
    static constexpr char BANNER[] = "alerticon_banner";
    static constexpr char SCOPE[] = "alert_scope";
    static constexpr char const* START_POSITION = interfacenames::ALERT_START_POSITION;
    static constexpr char const* OFFSET_POSITION = interfacenames::ALERT_OFFSET;
    static constexpr float UPDATE_INTERVAL_SECONDS = 3.0f;
    // The most provinces the revolt list names, and the most months ahead the deficit looks.
    static constexpr int32_t MAX_REVOLT_PROVINCES = 21;
    static constexpr int32_t MAX_DEFICIT_MONTHS = 12;
    static constexpr int32_t MAX_LISTED_BUILDING_PROVINCES = 3;

    // Where a click goes: the idler's OnAlertAction with the kind.
    using CClickAction = std::function<void(int32_t alert)>;

    // The root and the set are not owned and outlive the manager. A null root: alerts computed, nothing shown.
    CAlertManager(CRZ5Gui* pGui, CGraphicsSet& set, CClickAction onClick);
    CAlertManager(CAlertManager const&) = delete;
    CAlertManager& operator=(CAlertManager const&) = delete;
    // Removes every icon window.
    ~CAlertManager();

    // Recomputes every alert when the interval has passed (the first call at once).
    void Update();
    // Recomputes at once, whatever the clock says.
    void Recompute();
    void AddAlert(int32_t kind);
    void RemoveAlert(int32_t kind);
    bool IsShown(int32_t kind) const;
    CFixedWindow* GetWindow(int32_t kind) const;
    CVector2<short> GetAlertPosition(int32_t kind) const;
    CVector2<short> GetNextPosition() const { return m_Next; }
    CToolTip GetToolTip(CGuiObject const* pObject) const;
    // A click on an icon: the click action hears the kind of every alert the object belongs to.
    void Click(CGuiObject* pObject);

    // The rules, each on its own for the tests.
    // Last month's balance: subsidies plus income less expenses and the share invested.
    static CFixedPoint MonthlyBalance(CCountry const& country);
    // Whether a balance shows the deficit alert: below -0.05 and the treasury runs out within the current year
    // (looking at most 12 months ahead). The date the money runs out goes to when.
    static bool IsDeficitShown(CFixedPoint balance, CFixedPoint treasury, CRZ5Date const& today, CRZ5Date& when);
    // Some loan falls due within 3 months of today (or is due already).
    static bool IsLoanDueSoon(CCountry const& country, CRZ5Date const& today);
    // An army in a province of the owner counts as standing abroad: the owner is set, not the country, no enemy,
    // and neither ally, access giver nor partner of a union or vassalage.
    static bool IsForeignForTroops(CCountry const& country, CCountryTag const& owner);
    // The revolt list: highest risk first (equal risks keep their order), at most 21 entries.
    static CString RevoltList(std::vector<std::pair<CString, CFixedPoint>> const& provinces);
    // One building's line of the building list.
    static CString BuildingLine(CString const& building, std::vector<CString> const& provinces);

    // The lists kept between recomputations.
    CList<CCountryTag> const& GetCountryList(int32_t kind) const { return m_CountryLists[static_cast<size_t>(kind)]; }
    CString const& GetBuildingText() const { return m_BuildingText; }

private:
    struct SAlert
    {
        CVector2<short> m_Position{0, 0};
        CFixedWindow* m_pWindow = nullptr; // the root's
        CToolTip m_ToolTip;
    };

    bool ShouldShow(int32_t kind, CCountry& country, CRZ5Date const& today);
    void Apply(int32_t kind, bool show);
    void UpdateTooltipList(int32_t kind, CString const& list);
    void UpdateTooltipCountryList(int32_t kind);
    // Replaces the kind's list; true when the length changed.
    bool ReplaceCountryList(int32_t kind, CList<CCountryTag> const& list);
    CString BuildingList(CCountry const& country) const;
    void ReportMissing(char const* pName);

    CRZ5Gui* m_pGui;
    CGraphicsSet& m_Set;
    CClickAction m_OnClick;
    CVector2<short> m_Next{0, 0};
    int32_t m_nOffset = 0;
    std::array<SAlert, NO_OF_ALERTS> m_Alerts;
    float m_fNextUpdateTime = 0.0f;
    CButtonObserverGlue<CAlertManager> m_ClickGlue;
    std::array<CList<CCountryTag>, NO_OF_ALERTS> m_CountryLists;
    CString m_BuildingText;
    CList<CProvince*> m_TroopProvinces;
    CString m_ListText;
    std::vector<char const*> m_Reported;
};
