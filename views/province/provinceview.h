// CProviceView: the province panel of the in-game screen: the province's name over the city scene, the five pages
// that share the page area, the foreign-country, spy and colony faces, and the building information.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"
#include "views/province/cityscene.h"

class CBuilding;
class CCityView;
class CInputEvent;
class CLight;
class CMouse;
struct IDirect3DDevice9;
struct IDirect3DTexture9;
class CColonyView;
class CDiplomacyView;
class CGraphicsSet;
class CGuiObject;
class CGui;
class CProvince;
class CRZ5Idler;
class CSpyView;
class CSubProvinceView;
class TButton;
class TWindow;

// What the panel asks of the city scene for an own province: the scene reads it when it draws. The lights blend
// light 0 toward light 1 by the first factor, then toward light 2 by the second; both and the activity's houses are
// drawn from the province number, so that every province looks the same each time it is opened.
struct SCityScene
{
    int32_t m_nProvince = 0;
    float m_fLightBlend1 = 0.0f;
    float m_fLightBlend2 = 0.0f;
    float m_fActivity = 0.0f;
    int32_t m_nFortSize = 0;
    bool m_bHarbourWater = false;
    // The key names of the building types the province has, in database order.
    std::vector<CString> m_Buildings;
};

// The panel from the window "provincepanel", made hidden with the in-game interface and killed with it. Its pages
// (overview, centre of trade, buildings, regiments, ships) are sub-windows of the panel; the view keeps which one is
// current. The province's owner chooses the face: the local player's own province that is no colony shows the city
// scene and the current page, another country's province the foreign-country face, a province nobody owns or the
// player's colony the colony face. Without a GUI root, or when the interface lacks a name, the view keeps the same
// state and reports each missing name once.
class CProviceView : public CCityViewHost
{
public:
    enum EPage : int32_t
    {
        PAGE_OVERVIEW = 0,
        PAGE_COT,
        PAGE_BUILD_BUILDINGS,
        PAGE_BUILD_ARMY,
        PAGE_BUILD_NAVY,
        NO_OF_PAGES
    };
    static constexpr char PANEL_WINDOW[] = "provincepanel";
    static constexpr char BACKGROUND[] = "provincepanel_bg";
    static constexpr char CLOSE_BUTTON[] = "closebutton";
    static constexpr char NAME_TEXT[] = "provincetext_provincename";
    // The area the city scene is drawn in, and the widget that hands the scene its input.
    static constexpr char CITY_WINDOW[] = "provincepanel_city";
    static constexpr char CITY_GFX_VIEW[] = "city_gfx_view";
    // The scene's window stands this far right of and below the panel's background.
    static constexpr int32_t SCENE_OFFSET = 18;
    // The lights blended per province, and the one the blend goes into.
    static constexpr std::array<char const*, 3> SCENE_LIGHTS = {"CityLight0", "CityLight1", "CityLight2"};
    static constexpr char DIPLOMACY_WINDOW[] = "diplomacy";
    static constexpr char SPY_BUTTON[] = "send_spy_button";
    static constexpr char SPY_WINDOW[] = "spies";
    static constexpr char COLONY_WINDOW[] = "colonize";
    static constexpr char BUILDING_INFO_WINDOW[] = "building_info_window";
    static constexpr char COT_BUTTON[] = "Center_of_trade_button";
    static constexpr char BUILD_BUILDING_BUTTON[] = "build_building_button";
    static constexpr char BUILD_ARMY_BUTTON[] = "build_landunit_button";
    static constexpr char BUILD_NAVY_BUTTON[] = "build_navy_button";
    // The sub-window of each page in page order; the overview's holds the page buttons.
    static constexpr std::array<char const*, NO_OF_PAGES> PAGE_WINDOWS = {
        "province_info_window", "marketplace", "build_buildings", "regimental_camp", "shipyard"};
    static constexpr char SCOPE[] = "province_view";
    static constexpr char DIPLOMACY_SCOPE[] = "diplomacy_view";
    static constexpr char COLONY_SCOPE[] = "colony_view";
    static constexpr char SPY_SCOPE[] = "spy_view";
    // A town this big or bigger is as busy as a town gets.
    static constexpr float FULL_ACTIVITY_SIZE = 40000.0f;

    // The idler tells who the local player is and takes the commands; the city scene is the one the graphics object
    // made for the player's culture (null: none). Nothing here is owned.
    CProviceView(CRZ5Idler& idler, CGui* pGui, CGraphicsSet* pSet, CCityView* pCityView = nullptr);
    ~CProviceView() override;
    CProviceView(CProviceView const&) = delete;
    CProviceView& operator=(CProviceView const&) = delete;

    bool IsShown() const { return m_bShown; }
    // Opens the panel for its province on the face the owner calls for; nothing without a province.
    void Show();
    // The close button: everything deselected and the panel closed through the idler.
    void Hide();
    // Closes the panel, the city scene, the foreign-country and spy faces and the current page.
    void PreformHide();
    // The province the panel shows from now on: the scene and the faces prepared for its owner; null: none.
    void ChangeProvince(CProvince* pProvince);
    CProvince* GetProvince() const { return m_pProvince; }
    // The current page again for the province; another page than the regiments' turns back to the overview.
    void ResetView();
    // From the building information back to the overview page.
    void ResetCityView() override;
    // Draws the city scene where the panel's scene widget stands (the widget's drawing calls it).
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& world, float time,
                unsigned short state, IDirect3DTexture9* pTexture);
    // The scene widget's input for the city scene.
    void ProcessInput(CInputEvent& event, CMouse* pMouse);
    CCityView* GetCityView() const { return m_pCityView; }
    // Whether the city scene draws the current province.
    bool IsSceneShown() const { return m_bSceneReady && m_bCityShown && m_Window.IsShown(); }
    // The light the scene was last given for the province.
    CLight* GetWorkingLight() const { return m_pWorkingLight; }
    // Once a frame with the game clock's time: the shown page and colony face follow the province.
    void Update(double time);
    double GetLastUpdateTime() const { return m_fLastUpdate; }

    // The city scene's house under the mouse: a building type's key name or any other object's name.
    void SetMouseOver(CString const& name) override;
    void ResetMouseOver() override;
    bool IsMouseOver() const { return m_pHoveredBuilding != nullptr; }
    // Whether a name is a building type's, so that the scene may make its house clickable.
    static bool IsClickale(CString const& name);
    bool IsClickable(CString const& name) const override { return IsClickale(name); }
    // A house of the city scene clicked: the building information of its type.
    void BuildingClicked(CString const& name) override;
    // The tooltip of the house under the mouse: its building's name and full description.
    CToolTip GetToolTip() const;
    // The tooltip of one of the panel's widgets, asked of the face or page it belongs to.
    CToolTip GetToolTip(CGuiObject const* pObject) const;
    // The screen position, and size, of the background "provincepanel_bg"; false when the interface has none.
    bool GetMainWindowPosition(CVector2<short>& position) const;
    bool GetMainWindowPositionSize(CVector2<short>& position, CVector2<short>& size) const;

    // Page switching: the page buttons, the tutorial and the map.
    void ShowBuildBuildingsView();
    void ShowBuildArmyView();
    void ShowBuildNavyView();
    // The centre of trade of the current province, remembering the province to go back to.
    void ShowCotView();
    // The spy face for the province's owner beside the current page.
    void ShowSendSpies();
    // Back to the overview, and to the province shown before the centre of trade.
    void Back();

    CRZ5Idler& GetOwner() const { return m_Idler; }
    // The root and set the panel's windows are made in; null without a screen.
    CGui* GetGui() const { return m_pGui; }
    CGraphicsSet* GetSet() const { return m_pSet; }
    EPage GetPage() const { return m_eCurrentPage; }
    CSubProvinceView* GetPageView(EPage page) const;
    CProvince* GetReturnProvince() const { return m_pReturnProvince; }
    bool IsCityViewShown() const { return m_bCityShown; }
    bool IsDiplomacyShown() const { return m_bDiplomacyShown; }
    bool IsSpyShown() const { return m_bSpyShown; }
    bool IsColonyShown() const { return m_bColonyShown; }
    bool IsBuildingInfoShown() const { return m_bBuildingInfoShown; }
    // What the city scene shows for the last own province given.
    SCityScene const& GetCityScene() const { return m_CityScene; }
    CColonyView* GetColonyView() const { return m_pColony.get(); }
    CSpyView* GetSpyView() const { return m_pSpies.get(); }
    // The foreign-country face's page; null without the panel's window.
    CDiplomacyView* GetDiplomacyView() const { return m_pDiplomacy.get(); }
    // Activity of a town of a size, 0 to 1.
    static float ActivityLevel(CFixedPoint citySize);
    // The text last written into the name box.
    CString const& GetNameText() const { return m_NameText; }
    // The building information's texts: name, effect and year.
    std::array<CString, 3> const& GetBuildingInfo() const { return m_BuildingInfo; }
    CPanelWindow const& GetWindow() const { return m_Window; }
    // A button of the page buttons' sub-window; null without one.
    TButton* GetPageButton(char const* pName) const;
    // The names of the panel the interface lacked ("provincepanel" or "provincepanel/widget"), each once.
    std::vector<std::string> const& GetMissingNames() const { return m_MissingNames; }
    // Notes a missing name of the panel's faces once, as the panel does its own.
    void ReportMissing(std::string const& name) const { NoteMissing(name); }
    // Told each missing name once, as it is first met (the idler logs it).
    void SetMissingNameReporter(std::function<void(std::string const&)> reporter)
    {
        m_ReportMissing = std::move(reporter);
    }

private:
    void MakePages();
    void BindButtons();
    // The own-province steps of ChangeProvince: the scene and the page buttons.
    void PrepareCityScene();
    // The scene set for the province from what PrepareCityScene worked out; false without a scene for its culture.
    bool DriveCityScene(int32_t culture);
    void MakeSceneHooks();
    void PrepareBuildButtons();
    void RouteForeign();
    void SetCurrentPage(EPage page);
    void HideAllSubWindows();
    void ShowCity(bool bShow);
    void ShowDiplomacy(bool bShow);
    void ShowSpies(bool bShow);
    void ShowColony(bool bShow);
    void ShowPart(TWindow* pPart, bool bShow);
    void ShowPageButton(char const* pName, bool bShow);
    void SetPageButtonState(char const* pName, int32_t state);
    // Whether the player has discovered the owner's capital; false without one.
    bool OwnerCapitalDiscovered() const;
    bool IsOwn() const;
    bool HasOwner() const;
    TWindow* PanelPart(char const* pName) const;
    void SetText(TWindow* pWindow, char const* pBox, CString const& text);
    void NoteMissing(std::string const& name) const;

    CRZ5Idler& m_Idler; // not owned
    CGui* m_pGui;        // not owned
    CGraphicsSet* m_pSet; // not owned
    CPanelWindow m_Window;
    CPanelWindow m_ColonyWindow;
    CButtonObserverGlue<CProviceView> m_CotGlue;
    CButtonObserverGlue<CProviceView> m_BuildingsGlue;
    CButtonObserverGlue<CProviceView> m_ArmyGlue;
    CButtonObserverGlue<CProviceView> m_NavyGlue;
    CButtonObserverGlue<CProviceView> m_CloseGlue;
    CButtonObserverGlue<CProviceView> m_SpyGlue;
    std::array<std::unique_ptr<CSubProvinceView>, NO_OF_PAGES> m_Pages;
    std::unique_ptr<CColonyView> m_pColony;
    std::unique_ptr<CSpyView> m_pSpies;
    std::unique_ptr<CDiplomacyView> m_pDiplomacy;
    EPage m_eCurrentPage = PAGE_OVERVIEW;
    CProvince* m_pProvince = nullptr;       // not owned
    CProvince* m_pReturnProvince = nullptr; // not owned
    CBuilding const* m_pHoveredBuilding = nullptr;
    CString m_HoveredName;
    bool m_bShown = false;
    bool m_bCityShown = false;
    bool m_bDiplomacyShown = false;
    bool m_bSpyShown = false;
    bool m_bColonyShown = false;
    bool m_bBuildingInfoShown = false;
    double m_fLastUpdate = 0.0;
    SCityScene m_CityScene;
    CCityView* m_pCityView = nullptr; // not owned
    bool m_bSceneReady = false;
    std::array<CLight*, 3> m_SceneLights{}; // owned by the graphics object
    CLight* m_pWorkingLight = nullptr;      // owned by the graphics object
    C3dObjectObserverGlue<CProviceView> m_SceneInputGlue;
    std::unique_ptr<C2dCallBackObject<CProviceView>> m_pSceneDrawer;
    CString m_NameText;
    std::array<CString, 3> m_BuildingInfo;
    mutable std::vector<std::string> m_MissingNames;
    std::function<void(std::string const&)> m_ReportMissing;
};
