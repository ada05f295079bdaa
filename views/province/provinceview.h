// CProviceView: the province panel of the in-game screen: its background with the province's name and owner, the city
// scene, and which of its pages is open.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/province/selectable.h"
#include "views/ingame/panelwindow.h"

class CGraphicsSet;
class CGuiObject;
class CGui;
class CProvince;
class CRZ5Idler;
class TWindow;

// The panel from the window "provincepanel", made hidden with the in-game
// interface and killed with it. Its pages are sub-windows of the panel: the
// view remembers which page is open and shows that page's window with the
// panel. Giving it a province chooses the page by the province's owner: the
// local player's own province has the city scene and the overview, a
// province of another country the diplomacy page, a province nobody owns or
// a colony the colony page. Without a GUI root, or when the interface lacks
// a name, the view keeps the same state and the names are reported once
// through GetMissingNames.
class CProviceView
{
public:
    enum EPage : int32_t
    {
        PAGE_NONE = 0,
        PAGE_OVERVIEW,
        PAGE_DIPLOMACY,
        PAGE_COLONY,
        PAGE_BUILD_BUILDINGS,
        PAGE_BUILD_ARMY,
        PAGE_BUILD_NAVY,
        PAGE_COT,
        PAGE_SEND_SPIES,
        NO_OF_PAGES
    };
    static constexpr char PANEL_WINDOW[] = "provincepanel";
    static constexpr char BACKGROUND[] = "provincepanel_bg";
    static constexpr char NAME_TEXT[] = "province_name";
    static constexpr char OWNER_TEXT[] = "province_owner";
    static constexpr char CITY_WINDOW[] = "provincepanel_city";
    // The sub-window of each page in page order; none for PAGE_NONE.
    static constexpr std::array<char const*, NO_OF_PAGES> PAGE_WINDOWS = {
        nullptr,
        "provincepanel_overview",
        "provincepanel_diplomacy",
        "provincepanel_colony",
        "provincepanel_buildings",
        "provincepanel_army",
        "provincepanel_navy",
        "provincepanel_cot",
        "provincepanel_spies"};

    // The idler tells who the local player is; nothing here is owned.
    CProviceView(CRZ5Idler& idler, CGui* pGui, CGraphicsSet* pSet);
    CProviceView(CProviceView const&) = delete;
    CProviceView& operator=(CProviceView const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    // Shows the panel for its province with the current page (and the city scene on an own province's overview).
    void Show();
    // Hides the panel, the city scene, the diplomacy and spy pages and the current page.
    void PreformHide();
    // The province the panel shows from now on, and the page its owner calls for; null: none, the page cleared.
    void ChangeProvince(CProvince* pProvince);
    CProvince* GetProvince() const { return m_pProvince; }
    // Once a frame with the game clock's time: the name and owner follow the province.
    void Update(double time);
    double GetLastUpdateTime() const { return m_fLastUpdate; }
    // Whether a building of the city scene is under the mouse, and its tooltip; the scene has no buildings yet.
    bool IsMouseOver() const { return false; }
    CToolTip GetToolTip() const { return CToolTip(); }
    // The tooltip of one of the panel's widgets; its pages have none yet.
    CToolTip GetToolTip(CGuiObject const* /*pObject*/) const { return CToolTip(); }
    // The screen position, and size, of the background "provincepanel_bg"; false when the interface has none.
    bool GetMainWindowPosition(CVector2<short>& position) const;
    bool GetMainWindowPositionSize(CVector2<short>& position, CVector2<short>& size) const;
    // The pages the tutorial and the map open.
    void ShowBuildBuildingsView() { SwitchToPage(PAGE_BUILD_BUILDINGS); }
    void ShowBuildArmyView() { SwitchToPage(PAGE_BUILD_ARMY); }
    void ShowBuildNavyView() { SwitchToPage(PAGE_BUILD_NAVY); }
    // The centre of trade of the province shown.
    void ShowCotView() { SwitchToPage(PAGE_COT); }
    void ShowSendSpies() { SwitchToPage(PAGE_SEND_SPIES); }

    EPage GetPage() const { return m_ePage; }
    bool IsCityViewShown() const { return m_bCityShown; }
    // The texts last written into the name and owner boxes.
    CString const& GetNameText() const { return m_NameText; }
    CString const& GetOwnerText() const { return m_OwnerText; }
    CPanelWindow const& GetWindow() const { return m_Window; }
    // The names of the panel the interface lacked ("provincepanel" or "provincepanel/widget"), each once.
    std::vector<std::string> const& GetMissingNames() const { return m_MissingNames; }
    // Told each missing name once, as it is first met (the idler logs it).
    void SetMissingNameReporter(std::function<void(std::string const&)> reporter)
    {
        m_ReportMissing = std::move(reporter);
    }

private:
    void SwitchToPage(EPage page);
    // The windows shown as the state says: the page's window and the city scene while the panel is shown.
    void ShowWindows();
    void RefreshTexts();
    TWindow* PanelPart(char const* pName);
    void SetText(char const* pBox, CString const& text);
    void NoteMissing(std::string const& name);

    CRZ5Idler& m_Idler; // not owned
    CPanelWindow m_Window;
    CProvince* m_pProvince = nullptr; // not owned
    EPage m_ePage = PAGE_NONE;
    bool m_bCityShown = false;
    double m_fLastUpdate = 0.0;
    CString m_NameText;
    CString m_OwnerText;
    CCountryTag m_ShownOwner;
    std::vector<std::string> m_MissingNames;
    std::function<void(std::string const&)> m_ReportMissing;
};
