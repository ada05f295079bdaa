// CProviceView: the province panel's faces, pages, page buttons, city scene settings and building information.
#include "game/rules/graphicalculturetype.h"
#include "views/gameui/gamelookups.h"
#include "views/province/provinceview.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/session/session.h"
#include "engine/app/sound.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/light.h"
#include "views/country/diplomacypage.h"
#include "views/country/spiespage.h"
#include "views/province/buildarmyview.h"
#include "views/province/buildingspage.h"
#include "views/province/buildnavyview.h"
#include "views/province/colonypage.h"
#include "views/province/cotpage.h"
#include "views/province/overviewpage.h"
#include "views/province/subprovinceview.h"

namespace
{
using gamelookups::CountryOf;
using gamelookups::ProvinceOf;

// The sound is looked up by this name each time the buildings page opens. The two text names are
// boxes inside the building information window.
constexpr char BUILD_BUILDING_SOUND[] = "build_building";
constexpr char BUILDING_NAME_TEXT[] = "name";
constexpr char BUILDING_EFFECT_TEXT[] = "effect";



// The id is resolved on every call. If the sound system is absent or the id is negative, nothing
// plays, so a missing sound is silent.
void PlaySound(char const* pName)
{
    CSound* const pSound = CSound::AccessInstance();
    int const id = CSound::GetIdFromName(CString(pName), true);
    if (pSound != nullptr && id >= 0)
    {
        pSound->Play(id);
    }
}
} // namespace

// Each glue object sends one button press to the member function it is given. The scene input glue
// sends the 3D widget's input to ProcessInput.
CProviceView::CProviceView(CRZ5Idler& idler, CGui* pGui, CGraphicsSet* pSet, CCityView* pCityView)
    : m_Idler(idler),
      m_pGui(pGui),
      m_pSet(pSet),
      m_Window(pGui, pSet, PANEL_WINDOW),
      m_ColonyWindow(pGui, pSet, COLONY_WINDOW),
      m_CotGlue(*this, &CProviceView::ShowCotView, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_BuildingsGlue(*this, &CProviceView::ShowBuildBuildingsView, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr),
      m_ArmyGlue(*this, &CProviceView::ShowBuildArmyView, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr),
      m_NavyGlue(*this, &CProviceView::ShowBuildNavyView, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr),
      m_CloseGlue(*this, &CProviceView::Hide, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_SpyGlue(*this, &CProviceView::ShowSendSpies, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pCityView(pCityView),
      m_SceneInputGlue(*this, &CProviceView::ProcessInput)
{
    // Missing windows are only noted when there is a GUI; with no GUI, every window lookup is
    // expected to come back empty.
    if (pGui != nullptr && !m_Window.Exists())
    {
        NoteMissing(PANEL_WINDOW);
    }
    if (pGui != nullptr && !m_ColonyWindow.Exists())
    {
        NoteMissing(COLONY_WINDOW);
    }
    BindButtons();
    MakePages();
    m_pColony = std::make_unique<CColonyView>(*this, m_ColonyWindow.Get());
    // The spy view is always created, possibly with a null window, while the diplomacy view is
    // only created when the panel exists. Later code therefore calls m_pSpies directly but checks
    // m_pDiplomacy for null.
    m_pSpies = std::make_unique<CSpyView>(*this, m_Window.Exists() ? PanelPart(SPY_WINDOW) : nullptr);
    if (m_Window.Exists())
    {
        m_pDiplomacy = std::make_unique<CDiplomacyView>(*this, PanelPart(DIPLOMACY_WINDOW));
    }
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        // GetToolTip(CGuiObject const*) routes hovered widgets by comparing scope names, and
        // COLONY_SCOPE is one of the names it checks.
        pWindow->SetScope(CString(SCOPE));
    }
    if (CFixedWindow* const pColony = m_ColonyWindow.Get())
    {
        pColony->SetScope(CString(COLONY_SCOPE));
    }
    MakeSceneHooks();
}

// The destructor unhooks the city view so that it keeps no pointer to this panel. It also
// deactivates and detaches the scene drawer before the unique_ptr frees it.
CProviceView::~CProviceView()
{
    if (m_pCityView != nullptr)
    {
        m_pCityView->Hide();
        m_pCityView->SetProvinceView(nullptr);
    }
    if (m_pSceneDrawer != nullptr)
    {
        m_pSceneDrawer->Deactivate();
        m_pSceneDrawer->Detach();
    }
}

// With no city view, the panel has no scene: the lights stay null and neither drawing nor input
// reaches a scene.
void CProviceView::MakeSceneHooks()
{
    if (m_pCityView == nullptr)
    {
        return;
    }
    m_pCityView->SetProvinceView(this);
    CVector2<short> position;
    if (GetMainWindowPosition(position))
    {
        // The scene is placed at the panel's screen corner moved by SCENE_OFFSET on both axes. If
        // the panel has no background to measure, the scene is left where it is.
        m_pCityView->MoveTo(CPoint<int>(position.x + SCENE_OFFSET, position.y + SCENE_OFFSET));
    }
    CGraphicsObject& graphics = m_pCityView->GetGraphics();
    // One light is made per scene light slot, each from the matching SCENE_LIGHTS name. These act
    // as the fixed reference lights for the blend in DriveCityScene.
    for (size_t i = 0; i < m_SceneLights.size(); ++i)
    {
        m_SceneLights[i] = graphics.CreateLight(CString(SCENE_LIGHTS[i]));
    }
    // The working light is a separate light built from the first name. DriveCityScene writes the
    // blended values into it, so the reference lights are never changed.
    m_pWorkingLight = graphics.CreateLight(CString(SCENE_LIGHTS[0]));
    CFixedWindow* const pWindow = m_Window.Get();
    C3dGuiObject* const pWidget = pWindow != nullptr ? pWindow->Get3dObject(CString(CITY_GFX_VIEW)) : nullptr;
    // Without the 3D widget there is no drawer and no input glue, so Render and ProcessInput are
    // never called.
    if (pWidget == nullptr)
    {
        if (pWindow != nullptr)
        {
            NoteMissing(std::string(PANEL_WINDOW) + "/" + CITY_GFX_VIEW);
        }
        return;
    }
    pWidget->Attach(&m_SceneInputGlue);
    // The scene draws in the widget's place of the interface's drawing order.
    m_pSceneDrawer = std::make_unique<C2dCallBackObject<CProviceView>>(pWidget->GetRectangle()->GetReferenceSize());
    m_pSceneDrawer->SetCallBack(this, &CProviceView::Render);
    m_pSceneDrawer->AttachTo(pWidget->GetRectangle());
    m_pSceneDrawer->Activate();
}

// The drawing arguments are ignored. The scene is only drawn while IsSceneShown, so the hook can
// stay attached while the scene is hidden.
void CProviceView::Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                          IDirect3DTexture9*)
{
    if (m_pCityView != nullptr && IsSceneShown())
    {
        m_pCityView->Render();
    }
}

// Input reaches the city view under the same condition as drawing, so a hidden scene ignores
// clicks made over the widget.
void CProviceView::ProcessInput(CInputEvent& event, CMouse* pMouse)
{
    if (m_pCityView != nullptr && IsSceneShown())
    {
        m_pCityView->ProcessInput(event, pMouse);
    }
}

// The close button sits on the panel itself. The four page buttons sit in the overview page's
// window, found through GetPageButton, and the spy button sits in the diplomacy part. NoteMissing
// records each missing one once.
void CProviceView::BindButtons()
{
    if (!m_Window.Exists())
    {
        return;
    }
    if (!m_Window.Bind(CLOSE_BUTTON, m_CloseGlue))
    {
        NoteMissing(std::string(PANEL_WINDOW) + "/" + CLOSE_BUTTON);
    }
    std::pair<char const*, CButtonObserver*> const pageButtons[] = {{COT_BUTTON, &m_CotGlue},
                                                                    {BUILD_BUILDING_BUTTON, &m_BuildingsGlue},
                                                                    {BUILD_ARMY_BUTTON, &m_ArmyGlue},
                                                                    {BUILD_NAVY_BUTTON, &m_NavyGlue}};
    for (auto const& [pName, pGlue] : pageButtons)
    {
        if (TButton* const pButton = GetPageButton(pName))
        {
            pButton->Attach(pGlue);
        }
    }
    if (TWindow* const pDiplomacy = PanelPart(DIPLOMACY_WINDOW))
    {
        if (TButton* const pButton = pDiplomacy->GetButton(CString(SPY_BUTTON)))
        {
            pButton->Attach(&m_SpyGlue);
        }
        else
        {
            NoteMissing(std::string(PANEL_WINDOW) + "/" + DIPLOMACY_WINDOW + "/" + SPY_BUTTON);
        }
    }
}

// Every page slot gets a page object even when the panel is missing, in which case it gets a null
// window. This lets GetPageView's callers use the result without a null check. Any slot beyond the
// first four becomes a navy page, and each page starts hidden.
void CProviceView::MakePages()
{
    for (size_t page = 0; page < m_Pages.size(); ++page)
    {
        TWindow* const pWindow = m_Window.Exists() ? PanelPart(PAGE_WINDOWS[page]) : nullptr;
        if (page == PAGE_OVERVIEW)
        {
            m_Pages[page] = std::make_unique<CProviceOverview>(*this, pWindow);
        }
        else if (page == PAGE_COT)
        {
            m_Pages[page] = std::make_unique<CCenterOfTradeView>(*this, pWindow);
        }
        else if (page == PAGE_BUILD_BUILDINGS)
        {
            m_Pages[page] = std::make_unique<CBuildBuildingsView>(*this, pWindow);
        }
        else if (page == PAGE_BUILD_ARMY)
        {
            m_Pages[page] = std::make_unique<CBuildArmyView>(*this, pWindow);
        }
        else
        {
            m_Pages[page] = std::make_unique<CBuildNavyView>(*this, pWindow);
        }
        m_Pages[page]->Hide();
    }
}

CSubProvinceView* CProviceView::GetPageView(EPage page) const
{
    // A page outside 0 to NO_OF_PAGES - 1 gives null; for example, -1 or NO_OF_PAGES gives null.
    return page >= 0 && page < NO_OF_PAGES ? m_Pages[static_cast<size_t>(page)].get() : nullptr;
}

bool CProviceView::HasOwner() const
{
    return m_pProvince != nullptr && m_pProvince->GetOwner().IsValid();
}

// IsOwn is false when there is no province or the owner tag is not valid, because HasOwner fails
// first.
bool CProviceView::IsOwn() const
{
    return HasOwner() && m_pProvince->GetOwner().GetID() == m_Idler.GetPlayer().GetID();
}

// The chain runs from the province to its owner's country to that country's capital province. Any
// missing link makes the result false.
bool CProviceView::OwnerCapitalDiscovered() const
{
    CCountry const* const pOwner = m_pProvince != nullptr ? CountryOf(m_pProvince->GetOwner()) : nullptr;
    CProvince const* const pCapital = pOwner != nullptr ? ProvinceOf(pOwner->GetCapital()) : nullptr;
    return pCapital != nullptr && pCapital->IsDiscovered(m_Idler.GetPlayer());
}

// Activity grows in a straight line and is capped at 1. A city at half of FULL_ACTIVITY_SIZE gives
// 0.5, and any size at or above it gives 1. There is no lower clamp.
float CProviceView::ActivityLevel(CFixedPoint citySize)
{
    return std::min(1.0f, citySize.Get() / FULL_ACTIVITY_SIZE);
}

// Opening and closing

void CProviceView::ChangeProvince(CProvince* pProvince)
{
    // If the centre-of-trade page is current, the panel first drops back to the overview with
    // every sub-window hidden, and only then switches province.
    if (m_eCurrentPage == PAGE_COT)
    {
        ResetCityView();
    }
    CVector2<short> position;
    if (m_pCityView != nullptr && GetMainWindowPosition(position))
    {
        m_pCityView->MoveTo(CPoint<int>(position.x + SCENE_OFFSET, position.y + SCENE_OFFSET));
    }
    // A null province keeps an empty name and hides the scene. Otherwise there are three routes:
    // an own province that is not a colony gets the city scene and build buttons; an unowned
    // province or an own colony gets the colony window; any other province is foreign.
    m_pProvince = pProvince;
    m_NameText = pProvince != nullptr ? pProvince->GetName() : CString();
    SetText(m_Window.Get(), NAME_TEXT, m_NameText);
    if (pProvince == nullptr)
    {
        ShowCity(false);
        return;
    }
    if (IsOwn() && !pProvince->IsColony())
    {
        PrepareCityScene();
        PrepareBuildButtons();
        m_Window.MoveToFront();
        ShowDiplomacy(false);
        ShowSpies(false);
        ShowCity(true);
        return;
    }
    if (!HasOwner() || IsOwn())
    {
        ShowCity(false);
        ShowDiplomacy(false);
        ShowSpies(false);
        ShowColony(true);
        return;
    }
    RouteForeign();
}

// For a foreign province, the build pages stay reachable only as disabled buttons. Diplomacy opens
// only once the owner's capital is discovered.
void CProviceView::RouteForeign()
{
    ShowCity(false);
    // A page already open follows the province to its owner.
    if (m_bDiplomacyShown && m_pDiplomacy != nullptr && m_pProvince != nullptr)
    {
        m_pDiplomacy->SetCountry(m_pProvince->GetOwner());
    }
    if (OwnerCapitalDiscovered() && !m_bDiplomacyShown)
    {
        ShowDiplomacy(true);
    }
    ShowColony(false);
    ShowSpies(false);
    SetPageButtonState(BUILD_NAVY_BUTTON, BUTTON_DISABLED);
    SetPageButtonState(BUILD_ARMY_BUTTON, BUTTON_DISABLED);
    SetPageButtonState(BUILD_BUILDING_BUTTON, BUTTON_DISABLED);
}

void CProviceView::PrepareCityScene()
{
    // The owner's culture decides the town; without one there is nothing to draw the province in.
    CCountry const* const pOwner = CountryOf(m_pProvince->GetOwner());
    if (pOwner == nullptr || pOwner->GetGraphicalCulture() == nullptr)
    {
        Hide();
        return;
    }
    // The random generator is seeded with the province ID, so the same province always gets the
    // same light blend, while different provinces usually differ.
    SCityScene scene;
    scene.m_nProvince = m_pProvince->GetID();
    CSimpleRandom random;
    random.Seed(static_cast<uint32_t>(m_pProvince->GetID()));
    scene.m_fLightBlend1 = random.GetNumber();
    scene.m_fLightBlend2 = random.GetNumber();
    if (CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance())
    {
        for (CBuilding const* pBuilding : pBuildings->GetBuildings())
        {
            if (pBuilding != nullptr && m_pProvince->HasBuilding(pBuilding))
            {
                scene.m_Buildings.push_back(pBuilding->GetKey());
            }
        }
    }
    scene.m_bHarbourWater = m_pProvince->HasPort();
    scene.m_fActivity = ActivityLevel(m_pProvince->GetCitySize());
    scene.m_nFortSize = m_pProvince->GetFortLevel();
    // The scene is kept in m_CityScene so that DriveCityScene reads the settings from it rather
    // than from the province.
    m_CityScene = std::move(scene);
    // A culture whose town failed to load shows the province without it.
    m_bSceneReady = DriveCityScene(pOwner->GetGraphicalCulture()->GetIndex());
}

// The result is false when there is no city view or the culture is not loaded. Otherwise the
// stored scene is pushed to the city view and the result is true.
bool CProviceView::DriveCityScene(int32_t culture)
{
    if (m_pCityView == nullptr)
    {
        return false;
    }
    m_pCityView->SetCurrentCulture(culture);
    if (!m_pCityView->HasCulture(culture))
    {
        return false;
    }
    // The blend starts from a copy of the first light, moves it toward the second by
    // m_fLightBlend1, then toward the third by m_fLightBlend2. Each component becomes value +
    // (target - value) × share; for example, 0.2 toward 0.6 with a share of 0.5 gives 0.4. If any
    // light is missing, the city view keeps whatever light it already had.
    if (m_pWorkingLight != nullptr && m_SceneLights[0] != nullptr && m_SceneLights[1] != nullptr &&
        m_SceneLights[2] != nullptr)
    {
        D3DLIGHT9 light = m_SceneLights[0]->GetLight();
        auto const blend = [&light](D3DLIGHT9 const& toward, float share) {
            auto const mix = [share](float& value, float target) { value = value + (target - value) * share; };
            mix(light.Direction.x, toward.Direction.x);
            mix(light.Direction.y, toward.Direction.y);
            mix(light.Direction.z, toward.Direction.z);
            for (auto [pValue, pTarget] : {std::pair{&light.Diffuse, &toward.Diffuse},
                                           std::pair{&light.Ambient, &toward.Ambient}})
            {
                mix(pValue->r, pTarget->r);
                mix(pValue->g, pTarget->g);
                mix(pValue->b, pTarget->b);
                mix(pValue->a, pTarget->a);
            }
        };
        blend(m_SceneLights[1]->GetLight(), m_CityScene.m_fLightBlend1);
        blend(m_SceneLights[2]->GetLight(), m_CityScene.m_fLightBlend2);
        m_pWorkingLight->SetDirection(CVector3<float>(light.Direction.x, light.Direction.y, light.Direction.z));
        m_pWorkingLight->SetDiffuse(CVector4<float>(light.Diffuse.r, light.Diffuse.g, light.Diffuse.b, light.Diffuse.a));
        m_pWorkingLight->SetAmbient(CVector4<float>(light.Ambient.r, light.Ambient.g, light.Ambient.b, light.Ambient.a));
        m_pCityView->SetLight(m_pWorkingLight);
    }
    if (CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance())
    {
        // Every building in the database is switched explicitly on or off, so buildings from the
        // previously shown province do not remain in the scene.
        for (CBuilding const* pBuilding : pBuildings->GetBuildings())
        {
            if (pBuilding == nullptr)
            {
                continue;
            }
            bool const has = std::find(m_CityScene.m_Buildings.begin(), m_CityScene.m_Buildings.end(),
                                       pBuilding->GetKey()) != m_CityScene.m_Buildings.end();
            if (has)
            {
                m_pCityView->ActivateBuilding(pBuilding->GetKey());
            }
            else
            {
                m_pCityView->DeacivateBuilding(pBuilding->GetKey());
            }
        }
    }
    if (m_CityScene.m_bHarbourWater)
    {
        m_pCityView->DeactivateOcean();
    }
    else
    {
        m_pCityView->ActivateOcean();
    }
    m_pCityView->SetActivityLevel(m_CityScene.m_fActivity, m_CityScene.m_nProvince);
    m_pCityView->SetFortSize(m_CityScene.m_nFortSize);
    return true;
}

// The army page needs the province to have any core, and the navy page needs a core of the
// player's. The buildings page is always enabled. The navy button is only visible with a port and
// an owner allowed to build ships.
void CProviceView::PrepareBuildButtons()
{
    CList<CCountryTag> const& cores = m_pProvince->GetCores();
    bool playerCore = false;
    for (CCountryTag const& core : cores)
    {
        // Once a matching core is found, the OR skips comparing the rest.
        playerCore = playerCore || core.GetID() == m_Idler.GetPlayer().GetID();
    }
    bool const anyCore = cores.GetCount() > 0;
    SetPageButtonState(BUILD_ARMY_BUTTON, anyCore ? BUTTON_UP : BUTTON_DISABLED);
    SetPageButtonState(BUILD_NAVY_BUTTON, playerCore ? BUTTON_UP : BUTTON_DISABLED);
    SetPageButtonState(BUILD_BUILDING_BUTTON, BUTTON_UP);
    CCountry const* const pOwner = CountryOf(m_pProvince->GetOwner());
    ShowPageButton(BUILD_NAVY_BUTTON, m_pProvince->HasPort() && pOwner != nullptr && pOwner->AllowedToBuildShips());
}

// Show follows the same three routes as ChangeProvince. It does nothing until a province has been
// set.
void CProviceView::Show()
{
    if (m_pProvince == nullptr)
    {
        return;
    }
    CFixedWindow* const pWindow = m_Window.Get();
    // The widgets shown here would each click; the panel opening is heard once.
    if (pWindow != nullptr)
    {
        pWindow->SetEnableSound(false);
    }
    if (IsOwn() && !m_pProvince->IsColony())
    {
        m_Window.Show();
        ShowCity(true);
        ResetView();
        ShowDiplomacy(false);
        ShowSpies(false);
        m_bShown = true;
        ShowColony(false);
    }
    else if (!HasOwner() || IsOwn())
    {
        m_Window.Show();
        ResetView();
        ShowColony(true);
        ShowDiplomacy(false);
        ShowSpies(false);
        ShowPageButton(BUILD_NAVY_BUTTON, false);
        ShowPageButton(BUILD_ARMY_BUTTON, false);
        ShowPageButton(BUILD_BUILDING_BUTTON, false);
        m_bShown = true;
    }
    else
    {
        m_Window.Show();
        ResetView();
        CCountry const* const pOwner = CountryOf(m_pProvince->GetOwner());
        CSession* const pSession = m_Idler.GetSession();
        // A discover command is posted when the owner's capital exists but the player has not
        // discovered it. Diplomacy below opens only if the capital already counts as discovered at
        // that point.
        if (pOwner != nullptr && !OwnerCapitalDiscovered() && pSession != nullptr &&
            ProvinceOf(pOwner->GetCapital()) != nullptr)
        {
            auto* const pDiscover = new CDiscoverCommand();
            pDiscover->Set(m_Idler.GetPlayer(), pOwner->GetCapital());
            pSession->Post(pDiscover, false);
        }
        if (!m_bDiplomacyShown && OwnerCapitalDiscovered())
        {
            ShowDiplomacy(true);
        }
        ShowSpies(false);
        ShowPageButton(BUILD_NAVY_BUTTON, false);
        ShowPageButton(BUILD_ARMY_BUTTON, false);
        ShowPageButton(BUILD_BUILDING_BUTTON, false);
        ShowColony(false);
        m_bShown = true;
    }
    // Sound is switched back on so that later clicks inside the panel are heard again.
    if (pWindow != nullptr)
    {
        pWindow->SetEnableSound(true);
    }
}

// The idler is asked to deselect and hide the city view on every call. The panel's own widgets are
// only hidden when it was shown.
void CProviceView::Hide()
{
    m_Idler.DeselectAll();
    m_Idler.HideCityView();
    // Without an idler that owns the panel it still closes.
    if (m_bShown)
    {
        PreformHide();
    }
}

void CProviceView::PreformHide()
{
    m_Window.Hide();
    ShowCity(false);
    ShowDiplomacy(false);
    ShowSpies(false);
    ShowColony(false);
    if (CSubProvinceView* const pPage = GetPageView(m_eCurrentPage))
    {
        pPage->Hide();
    }
    m_bShown = false;
}

// A page other than the overview is kept only while the panel is shown and the province is the
// player's own, a core of the player's, and not a colony. Otherwise the panel falls back to the
// overview. Clearing m_pReturnProvince stops Back from jumping to an older province.
void CProviceView::ResetView()
{
    HideAllSubWindows();
    if (IsOwn())
    {
        ShowCity(m_bCityShown);
        if (m_pCityView != nullptr && m_bSceneReady)
        {
            m_pCityView->ResetCamera();
        }
    }
    else if (OwnerCapitalDiscovered() && !m_bDiplomacyShown)
    {
        ShowDiplomacy(true);
    }
    bool playerCore = false;
    if (m_pProvince != nullptr)
    {
        for (CCountryTag const& core : m_pProvince->GetCores())
        {
            playerCore = playerCore || core.GetID() == m_Idler.GetPlayer().GetID();
        }
    }
    // IsOwn is true only when m_pProvince is non-null, and it is evaluated before IsColony, so the
    // dereference only happens when it is valid.
    bool const keep = m_bShown && playerCore && IsOwn() && !m_pProvince->IsColony();
    if (!keep)
    {
        GetPageView(m_eCurrentPage)->Hide();
        m_eCurrentPage = PAGE_OVERVIEW;
    }
    CSubProvinceView* const pPage = GetPageView(m_eCurrentPage);
    pPage->SetProvince(m_pProvince);
    pPage->Show();
    m_pReturnProvince = nullptr;
}

// The outgoing page is given the current province before it is hidden, then the overview is shown.
// The return province is dropped.
void CProviceView::ResetCityView()
{
    HideAllSubWindows();
    CSubProvinceView* const pCurrent = GetPageView(m_eCurrentPage);
    pCurrent->SetProvince(m_pProvince);
    pCurrent->Hide();
    m_pReturnProvince = nullptr;
    m_eCurrentPage = PAGE_OVERVIEW;
    GetPageView(PAGE_OVERVIEW)->Show();
}

// Each part only updates while its flag is set and it actually reports being shown, so hidden
// pages cost nothing here.
void CProviceView::Update(double time)
{
    m_fLastUpdate = time;
    if (m_pCityView != nullptr && IsSceneShown())
    {
        m_pCityView->Update(static_cast<float>(time));
    }
    if (m_bColonyShown && m_pColony->IsShow())
    {
        m_pColony->Update();
    }
    if (m_bShown && m_bDiplomacyShown && m_pDiplomacy != nullptr && m_pDiplomacy->IsShow())
    {
        // The page may send the panel back when its country is gone.
        m_pDiplomacy->Update();
    }
    CSubProvinceView* const pPage = GetPageView(m_eCurrentPage);
    if (m_bShown && pPage->IsShown())
    {
        pPage->Update();
    }
}

// Pages

void CProviceView::SetCurrentPage(EPage page)
{
    // Only the outgoing page is hidden here. The caller has to give the new page its province and
    // show it.
    GetPageView(m_eCurrentPage)->Hide();
    m_eCurrentPage = page;
}

void CProviceView::ShowBuildBuildingsView()
{
    SetCurrentPage(PAGE_BUILD_BUILDINGS);
    CSubProvinceView* const pPage = GetPageView(m_eCurrentPage);
    pPage->SetProvince(m_pProvince);
    pPage->Show();
    PlaySound(BUILD_BUILDING_SOUND);
}

void CProviceView::ShowBuildArmyView()
{
    SetCurrentPage(PAGE_BUILD_ARMY);
    GetPageView(m_eCurrentPage)->Show();
    GetPageView(m_eCurrentPage)->SetProvince(m_pProvince);
}

void CProviceView::ShowBuildNavyView()
{
    SetCurrentPage(PAGE_BUILD_NAVY);
    GetPageView(m_eCurrentPage)->Show();
    GetPageView(m_eCurrentPage)->SetProvince(m_pProvince);
}

// The province is changed before m_pReturnProvince is set, because ChangeProvince can call
// ResetCityView, which clears that field.
void CProviceView::ShowCotView()
{
    CProvince* const pBefore = m_pProvince;
    CCenterOfTrade const* const pCot = pBefore != nullptr ? pBefore->GetCenterOfTrade() : nullptr;
    CProvince* const pLocation = pCot != nullptr ? pCot->GetLocation() : nullptr;
    // A province outside every centre of trade stays: its page then shows no centre.
    if (pLocation != nullptr)
    {
        ChangeProvince(pLocation);
    }
    m_pReturnProvince = pBefore;
    SetCurrentPage(PAGE_COT);
    CSubProvinceView* const pPage = GetPageView(m_eCurrentPage);
    pPage->SetProvince(m_pProvince);
    pPage->Show();
}

void CProviceView::Back()
{
    // Switching to the overview first keeps ChangeProvince from taking its centre-of-trade branch
    // and resetting the page a second time.
    SetCurrentPage(PAGE_OVERVIEW);
    if (m_pReturnProvince != nullptr)
    {
        ChangeProvince(m_pReturnProvince);
    }
    ResetView();
    m_pReturnProvince = nullptr;
}

void CProviceView::ShowSendSpies()
{
    // The current page is hidden while the spy view opens for the province's owner, or for an
    // empty tag when there is no province. The page is then shown again with the province.
    CSubProvinceView* const pPage = GetPageView(m_eCurrentPage);
    pPage->Hide();
    CCountryTag const owner = m_pProvince != nullptr ? m_pProvince->GetOwner() : CCountryTag();
    m_pSpies->SetCountry(owner);
    ShowSpies(true);
    pPage->SetProvince(m_pProvince);
    pPage->Show();
}

// The city scene's houses

void CProviceView::SetMouseOver(CString const& name)
{
    // The hovered name is kept even when no building matches, so the tooltip can still show the
    // raw name.
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    m_pHoveredBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(name) : nullptr;
    m_HoveredName = name;
}

void CProviceView::ResetMouseOver()
{
    m_HoveredName = CString();
    m_pHoveredBuilding = nullptr;
}

// Only names known to the building database count as clickable; everything else in the scene does
// not react to clicks.
bool CProviceView::IsClickale(CString const& name)
{
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    return pBuildings != nullptr && pBuildings->GetBuilding(name) != nullptr;
}

void CProviceView::BuildingClicked(CString const& name)
{
    // Every sub-window is hidden before the lookup, so clicking an unknown name still closes
    // whatever was open.
    HideAllSubWindows();
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    CBuilding const* const pBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(name) : nullptr;
    if (pBuilding == nullptr)
    {
        return;
    }
    // The texts are kept in m_BuildingInfo, and the same strings are written into the information
    // window's name and effect boxes.
    m_BuildingInfo[0] = pBuilding->GetName();
    m_BuildingInfo[1] = pBuilding->GetFullDescription();
    TWindow* const pInfo = PanelPart(BUILDING_INFO_WINDOW);
    SetText(pInfo, BUILDING_NAME_TEXT, m_BuildingInfo[0]);
    SetText(pInfo, BUILDING_EFFECT_TEXT, m_BuildingInfo[1]);
    m_bBuildingInfoShown = true;
    ShowPart(pInfo, true);
}

CToolTip CProviceView::GetToolTip() const
{
    CToolTip tip;
    // A known building's own name and description take the place of the raw hovered name.
    if (!m_HoveredName.IsEmpty())
    {
        tip.m_MainText = m_HoveredName;
    }
    if (m_pHoveredBuilding != nullptr)
    {
        tip.m_MainText = m_pHoveredBuilding->GetName();
        tip.m_SecondText = m_pHoveredBuilding->GetFullDescription();
    }
    return tip;
}

CToolTip CProviceView::GetToolTip(CGuiObject const* pObject) const
{
    if (pObject == nullptr)
    {
        return CToolTip();
    }
    // Widgets are routed by scope to the colony, spy or diplomacy view. Any other scope goes to
    // the current page.
    CString const& scope = pObject->GetScope();
    if (scope == CString(COLONY_SCOPE))
    {
        return m_pColony->GetToolTip(pObject);
    }
    if (scope == CString(SPY_SCOPE))
    {
        return m_pSpies->GetToolTip(pObject);
    }
    if (scope == CString(DIPLOMACY_SCOPE))
    {
        return m_pDiplomacy != nullptr ? m_pDiplomacy->GetToolTip(pObject) : CToolTip();
    }
    return GetPageView(m_eCurrentPage)->GetToolTip(pObject);
}

// Windows

bool CProviceView::GetMainWindowPosition(CVector2<short>& position) const
{
    CVector2<short> size;
    return GetMainWindowPositionSize(position, size);
}

bool CProviceView::GetMainWindowPositionSize(CVector2<short>& position, CVector2<short>& size) const
{
    // The background is the panel's frame (or a button of that name): it covers the whole window.
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr ||
        (pWindow->GetBackground() == nullptr && pWindow->GetButton(CString(BACKGROUND)) == nullptr))
    {
        return false;
    }
    // The window's int size is narrowed to short to match the position's type.
    position = pWindow->GetScreenPosition();
    CVector2<int> const whole = pWindow->GetSize();
    size = CVector2<short>(static_cast<short>(whole.x), static_cast<short>(whole.y));
    return true;
}

void CProviceView::HideAllSubWindows()
{
    // All three flags are cleared first so that they agree with the hidden windows.
    m_bBuildingInfoShown = false;
    m_bDiplomacyShown = false;
    m_bSpyShown = false;
    if (m_pSpies != nullptr)
    {
        m_pSpies->Hide();
    }
    for (std::unique_ptr<CSubProvinceView> const& pPage : m_Pages)
    {
        pPage->Hide();
    }
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        pWindow->HideAllSubWindows();
    }
    // The scene's area is part of the panel, not a face of it.
    ShowCity(m_bCityShown);
}

void CProviceView::ShowCity(bool bShow)
{
    // The flag records the request, but the part only appears while the panel window itself is
    // shown. The city view follows IsSceneShown.
    m_bCityShown = bShow;
    ShowPart(m_Window.Exists() ? PanelPart(CITY_WINDOW) : nullptr, bShow && m_Window.IsShown());
    if (m_pCityView != nullptr)
    {
        if (IsSceneShown())
        {
            m_pCityView->Show();
        }
        else
        {
            m_pCityView->Hide();
        }
    }
}

void CProviceView::ShowDiplomacy(bool bShow)
{
    m_bDiplomacyShown = bShow;
    // The part is hidden or shown even when there is no diplomacy view object.
    ShowPart(m_Window.Exists() ? PanelPart(DIPLOMACY_WINDOW) : nullptr, bShow);
    if (m_pDiplomacy == nullptr)
    {
        return;
    }
    if (!bShow)
    {
        m_pDiplomacy->Hide();
        return;
    }
    // Opened on the status lines, then filled for the owner.
    m_pDiplomacy->Show();
    if (m_pProvince != nullptr)
    {
        m_pDiplomacy->SetCountry(m_pProvince->GetOwner());
    }
}

void CProviceView::ShowSpies(bool bShow)
{
    m_bSpyShown = bShow;
    if (bShow)
    {
        m_pSpies->Show();
    }
    else
    {
        m_pSpies->Hide();
    }
}

void CProviceView::ShowColony(bool bShow)
{
    // The colony view is only hidden when it was flagged as shown or reports itself as showing.
    bool const was = m_bColonyShown;
    m_bColonyShown = bShow;
    if (bShow)
    {
        m_ColonyWindow.Show();
        m_ColonyWindow.MoveToFront();
        m_pColony->Show();
    }
    else
    {
        m_ColonyWindow.Hide();
        if (was || m_pColony->IsShow())
        {
            m_pColony->Hide();
        }
    }
}

void CProviceView::ShowPart(TWindow* pPart, bool bShow)
{
    if (pPart == nullptr)
    {
        return;
    }
    if (bShow)
    {
        pPart->Show();
    }
    else
    {
        pPart->Hide();
    }
}

TButton* CProviceView::GetPageButton(char const* pName) const
{
    // The page buttons are looked up in the overview page's window; a missing button is noted with
    // the full path.
    TWindow* const pInfo = m_Window.Exists() ? PanelPart(PAGE_WINDOWS[PAGE_OVERVIEW]) : nullptr;
    if (pInfo == nullptr)
    {
        return nullptr;
    }
    TButton* const pButton = pInfo->GetButton(CString(pName));
    if (pButton == nullptr)
    {
        NoteMissing(std::string(PANEL_WINDOW) + "/" + PAGE_WINDOWS[PAGE_OVERVIEW] + "/" + pName);
    }
    return pButton;
}

void CProviceView::ShowPageButton(char const* pName, bool bShow)
{
    if (TButton* const pButton = GetPageButton(pName))
    {
        if (bShow)
        {
            pButton->Show();
        }
        else
        {
            pButton->Hide();
        }
    }
}

void CProviceView::SetPageButtonState(char const* pName, int32_t state)
{
    if (TButton* const pButton = GetPageButton(pName))
    {
        // The int state is cast straight to EButtonState without a range check.
        pButton->SetState(static_cast<EButtonState>(state));
    }
}

TWindow* CProviceView::PanelPart(char const* pName) const
{
    CFixedWindow* const pWindow = m_Window.Get();
    TWindow* const pPart = pWindow != nullptr ? pWindow->GetSubWindow(CString(pName)) : nullptr;
    // A missing part is only noted when the panel window itself exists.
    if (pWindow != nullptr && pPart == nullptr)
    {
        NoteMissing(std::string(PANEL_WINDOW) + "/" + pName);
    }
    return pPart;
}

// Only CTextBox is looked up here, and the text is always rewritten. A missing box is noted under
// the panel's name followed by the box name, even when pWindow is a sub-part.
void CProviceView::SetText(TWindow* pWindow, char const* pBox, CString const& text)
{
    if (pWindow == nullptr)
    {
        return;
    }
    if (CTextBox* const pFound = pWindow->GetTextBox(CString(pBox)))
    {
        pFound->ChangeString(text);
    }
    else
    {
        NoteMissing(std::string(PANEL_WINDOW) + "/" + pBox);
    }
}

// The method is const yet appends to m_MissingNames, so that list must be mutable. The linear
// search makes the callback run at most once per name.
void CProviceView::NoteMissing(std::string const& name) const
{
    for (std::string const& known : m_MissingNames)
    {
        if (known == name)
        {
            return;
        }
    }
    m_MissingNames.push_back(name);
    if (m_ReportMissing)
    {
        m_ReportMissing(name);
    }
}
