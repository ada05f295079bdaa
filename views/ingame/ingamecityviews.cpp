// CInGameIdler: the province panel and the siege window of a picked province, the proposal icons' places, the floating
// tooltip and the tutorial that acts on the screen's views.
#include <cmath>

#include "engine/core/random.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/military/combat.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/graphicalculturetype.h"
#include "game/world/gamestate.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/country/peaceview.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingamehosts.h"
#include "views/map/rz5minimap.h"
#include "views/outliner/outliner.h"
#include "views/province/combatview.h"
#include "views/map/rz5graphics.h"
#include "views/province/provinceview.h"

namespace
{
// The kind of a selected province (0 army, 1 fleet, 2 province, 3 port, 4 centre of trade, 5 construction).
constexpr int32_t PROVINCE_KIND = 2;
// A terrain whose first colour index is this one has no usable land.
constexpr int32_t UNUSABLE_TERRAIN = 255;

// Narrows a computed coordinate to the short that window positions take.
short Short(int64_t value)
{
    return static_cast<short>(value);
}
} // namespace

// The province panel and the siege window.

void CInGameIdler::MakeProvinceView()
{
    // The town of the player's culture is made with the device objects of the game's screen.
    CCityView* pCityView = nullptr;
    // Without the screen's graphics, the panel is made with no town.
    if (m_pRZ5Graphics != nullptr)
    {
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        CCountry const* const pPlayer = pGame != nullptr ? pGame->GetCountry(GetPlayer()) : nullptr;
        CGraphicalCultureType const* const pCulture = pPlayer != nullptr ? pPlayer->GetGraphicalCulture() : nullptr;
        // A player without a graphical culture loads the town with index -1.
        m_pRZ5Graphics->LoadCityView(pCulture != nullptr ? pCulture->GetIndex() : -1);
        pCityView = m_pRZ5Graphics->GetCityView();
    }
    m_pProvinceView = std::make_unique<CProviceView>(*this, m_pGui, &m_Set, pCityView);
    m_pProvinceView->SetMissingNameReporter([this](std::string const& name) { ReportMissing(name); });
    // The panel starts hidden.
    m_pProvinceView->PreformHide();
}

// Null when there are no unit views.
CSiegeView* CInGameIdler::GetSiegeView() const
{
    return m_pUnitViews != nullptr ? m_pUnitViews->GetSiegeView() : nullptr;
}

void CInGameIdler::CloseSiegeView()
{
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->CloseSiegeView();
    }
}

// Closing an open siege window puts the icons back at their base place before anything else; a
// null province does only that.
void CInGameIdler::SetCityView(CProvince* pProvince)
{
    // 1. Any siege window closes first.
    if (GetSiegeView() != nullptr)
    {
        CloseSiegeView();
        PlaceDiploIconsBy(ICONS_BASE);
    }
    if (pProvince == nullptr)
    {
        return;
    }
    // 3. The player's own province under a siege that still goes on shows the siege instead of the panel.
    std::shared_ptr<CCombat> const pSiege = pProvince->GetSiege();
    CCountryTag const player = GetPlayer();
    // The siege window is chosen only for a valid siege of a province the player controls; a siege
    // of a province another country controls shows the panel.
    bool const siegeCase = pSiege != nullptr && pSiege->IsValid() && IsTagSet(player) &&
                           pProvince->GetController().GetID() == player.GetID();
    // 4. The panel follows the province either way.
    if (m_pProvinceView != nullptr)
    {
        m_pProvinceView->ChangeProvince(pProvince);
    }
    if (!siegeCase)
    {
        ShowProvinceView();
        return;
    }
    // The siege window is brought to the front and its width is kept so the icons can sit beside
    // it. With no window the width stays 0, which places the icons by the base rule.
    CSiegeView* const pSiegeView = m_pUnitViews != nullptr ? m_pUnitViews->OpenSiegeView(pSiege) : nullptr;
    int32_t width = 0;
    if (pSiegeView != nullptr && pSiegeView->GetWindow() != nullptr)
    {
        pSiegeView->GetWindow()->MoveToFront();
        width = pSiegeView->GetWindow()->GetSize().x;
    }
    // Everything that could cover the siege window closes: the province panel, the domestic panel
    // if it is open, HRE, the papacy view and the in-game menu.
    HideProvinceView();
    if (m_bDomesticPanelOpen)
    {
        ToggleCountry();
    }
    HideHRE();
    HidePapacy();
    CloseIngameMenu();
    PlaceDiploIconsBy(ICONS_BESIDE, width);
}

// Ids outside the province list are ignored. For example, with 100 provinces only 0 to 99 reach
// the province overload.
void CInGameIdler::SetCityView(int32_t id)
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || id < 0 || static_cast<size_t>(id) >= pGameState->GetProvinces().size())
    {
        return;
    }
    SetCityView(pGameState->GetProvince(id));
}

// Without a siege window, or with one that has no siege, only the panel hides.
void CInGameIdler::HideCityView()
{
    HideProvinceView();
    CSiegeView const* const pSiegeView = GetSiegeView();
    if (pSiegeView == nullptr || pSiegeView->GetSiege() == nullptr)
    {
        return;
    }
    // A siege window of a province that another country controls stays open.
    CProvince const* const pProvince = pSiegeView->GetSiege()->GetLocation();
    CCountryTag const player = GetPlayer();
    if (pProvince != nullptr && IsTagSet(player) && pProvince->GetController().GetID() == player.GetID())
    {
        CloseSiegeView();
        PlaceDiploIconsBy(ICONS_BASE);
    }
}

// Hides HRE and the papacy view and raises the ledger close request, then shows the panel and puts
// the icons on its top edge.
void CInGameIdler::ShowProvinceView()
{
    HideHRE();
    HidePapacy();
    m_bLedgerCloseRequest = true;
    if (m_pProvinceView != nullptr)
    {
        m_pProvinceView->Show();
    }
    PlaceDiploIconsBy(ICONS_ABOVE_PROVINCE_VIEW);
    // The diplomacy colours are those of the shown province's owner.
    if (m_nMapMode == MAP_DIPLOMACY)
    {
        MapModeDiplomacy();
    }
}

// The icons go over the log only when the log is shown; an open chat alone does not count under
// this rule.
void CInGameIdler::HideProvinceView()
{
    if (m_pProvinceView != nullptr)
    {
        m_pProvinceView->PreformHide();
    }
    PlaceDiploIconsBy(ICONS_LOG_ONLY);
}

// Shows the panel if it is hidden, switches it to its CoT page and closes any siege window.
void CInGameIdler::ForceCoTView()
{
    if (m_pProvinceView != nullptr && !m_pProvinceView->IsShown())
    {
        ShowProvinceView();
    }
    if (m_pProvinceView != nullptr)
    {
        m_pProvinceView->ShowCotView();
    }
    CloseSiegeView();
}

// True when any selected object is of the province kind; ports and centres of trade (kinds 3 and
// 4) do not count.
bool CInGameIdler::IsAnyProvinceSelected() const
{
    if (m_pSelection == nullptr)
    {
        return false;
    }
    for (CSelectable const* pSelected : m_pSelection->GetSelection())
    {
        if (pSelected != nullptr && pSelected->GetType() == PROVINCE_KIND)
        {
            return true;
        }
    }
    return false;
}

CCountryTag CInGameIdler::DiplomacyColoursCountry()
{
    // An unowned province has nobody to be allied with: the player's colours then.
    if (m_pProvinceView != nullptr && m_pProvinceView->IsShown() && m_pProvinceView->GetProvince() != nullptr &&
        IsTagSet(m_pProvinceView->GetProvince()->GetOwner()))
    {
        return m_pProvinceView->GetProvince()->GetOwner();
    }
    return GetPlayer();
}

// Works only from a shown panel: the peace view targets the shown province's owner, the selection
// is cleared, and the panel gives way to the peace view.
void CInGameIdler::ShowPeace()
{
    if (m_pProvinceView == nullptr || !m_pProvinceView->IsShown() || m_pPeaceView == nullptr)
    {
        return;
    }
    CProvince const* const pProvince = m_pProvinceView->GetProvince();
    if (pProvince != nullptr)
    {
        m_pPeaceView->SetTarget(pProvince->GetOwner());
    }
    if (m_pSelection != nullptr)
    {
        m_pSelection->DeselectAll();
    }
    HideProvinceView();
    m_pPeaceView->Show();
}

// A non-zero width places the icons beside the log's place; zero places them by the base rule.
void CInGameIdler::PlaceDiploIcons(int32_t besideWidth)
{
    PlaceDiploIconsBy(besideWidth != 0 ? ICONS_BESIDE : ICONS_BASE, besideWidth);
}

void CInGameIdler::PlaceDiploIconsBy(EIconPlacement rule, int32_t besideWidth)
{
    CFixedWindow* const pIcons = GetWindow("diplomessageicons_window");
    if (pIcons == nullptr)
    {
        return;
    }
    // The icons' own height lifts them so that their bottom edge meets the anchor's top.
    int32_t const height = pIcons->GetSize().y;
    if (rule == ICONS_ABOVE_PROVINCE_VIEW)
    {
        CVector2<short> position;
        if (m_pProvinceView != nullptr && m_pProvinceView->GetMainWindowPosition(position))
        {
            pIcons->MoveTo(CVector2<short>(position.x, Short(position.y - height)));
            return;
        }
        // Without the panel's background the icons keep to the log.
        rule = ICONS_BASE;
    }
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    TWindow* const pLog = pMenuBar != nullptr ? pMenuBar->GetSubWindow(CString("messagelog_window")) : nullptr;
    TWindow* const pChat = pMenuBar != nullptr ? pMenuBar->GetSubWindow(CString("chat_window")) : nullptr;
    bool const logShown = pLog != nullptr && pLog->IsShown();
    bool const chatShown = pChat != nullptr && pChat->IsShown();
    // ICONS_LOG_ONLY counts only the log; the other rules also count an open chat.
    bool const aboveLog = rule == ICONS_LOG_ONLY ? logShown : logShown || chatShown;
    // The log's place counts even while it is hidden; an interface without a log has the chat's.
    TWindow* const pAnchor = pLog != nullptr ? pLog : pChat;
    CVector2<short> const log = pAnchor != nullptr ? pAnchor->GetScreenPosition() : CVector2<short>(0, 0);
    // For example, with the log at (0, 600), icons 40 high and a siege window 300 wide,
    // ICONS_BESIDE gives (300, 560) while the log or chat is shown; otherwise y is the screen
    // height minus 40.
    int32_t const x = rule == ICONS_BESIDE ? log.x + besideWidth : (aboveLog ? log.x : 0);
    int32_t const screenHeight = m_pGraphics != nullptr ? m_pGraphics->GetResolution().y : 0;
    int32_t const y = aboveLog && pAnchor != nullptr ? log.y - height : screenHeight - height;
    pIcons->MoveTo(CVector2<short>(Short(x), Short(y)));
}

// The floating tooltip.

void CInGameIdler::BuildToolTipBox()
{
    // If the box type is missing, m_pToolTipBox stays null, and UpdateTooltip checks for that.
    m_pToolTipBox = m_pGui->CreateTextBox(CString(TOOLTIP_BOX));
    if (m_pToolTipBox == nullptr)
    {
        ReportMissing(TOOLTIP_BOX);
        return;
    }
    m_pToolTipBox->Hide();
    // Dialogs and event windows opened later must not cover it.
    m_pToolTipBox->SetAllwaysToFront();
    m_TooltipDisplay.SetBox(m_pToolTipBox);
}

CToolTip CInGameIdler::GetCurrentTooltip()
{
    // Gives an empty tip when there is no map tooltip.
    return m_pMapTooltip != nullptr ? m_pMapTooltip->GetCurrentTooltip() : CToolTip();
}

void CInGameIdler::UpdateTooltip()
{
    // Stops when the box was never made or the GUI no longer holds it.
    if (m_pToolTipBox == nullptr || !m_pGui->IsValid(m_pToolTipBox))
    {
        return;
    }
    CPoint<int> const screen = m_pGraphics != nullptr ? m_pGraphics->GetResolution() : CPoint<int>(0, 0);
    m_TooltipDisplay.Show(GetCurrentTooltip(), MouseScreenPosition(), GetClockTime(), screen);
}

CGuiObject* CInGameIdler::CMapTooltipHost::GetGuiObjectUnderMouse() const
{
    return m_Idler.m_pGui != nullptr ? m_Idler.m_pGui->GetMouseOverObject() : nullptr;
}

CToolTip CInGameIdler::CMapTooltipHost::GetInterfaceToolTipOf(CGuiObject* pObject)
{
    return m_Idler.GetInterfaceToolTip(pObject);
}

// Units under the mouse win over the province, and the first picked unit is the one returned. When
// neither is there, the flag tells whether the mouse is over terrain without usable land.
CSelectable* CInGameIdler::CMapTooltipHost::GetSelectableUnderMouse(CVector2<float> const& mouse,
                                                                    bool& noUsableTerrain)
{
    noUsableTerrain = false;
    if (m_Idler.m_pSelection == nullptr)
    {
        return nullptr;
    }
    SMapPick const pick = m_Idler.PickUnderMouse();
    if (!pick.m_Units.empty())
    {
        return m_Idler.m_pSelection->GetUnitSelectable(pick.m_Units.front());
    }
    if (pick.m_pProvince != nullptr)
    {
        return m_Idler.m_pSelection->GetProvinceSelectable(pick.m_pProvince);
    }
    // An empty map is not looked into, and the flag stays false.
    CMap const* const pMap = CMap::AccessInstance();
    if (pMap->GetWidth() > 0 && pMap->GetHeight() > 0)
    {
        CTerrain const* const pTerrain = pMap->GetTerrain(pMap->GetPixelFromPosition(mouse));
        // A missing terrain counts as unusable; a terrain with no colour indices counts as usable.
        noUsableTerrain = pTerrain == nullptr || (!pTerrain->GetColourIndices().empty() &&
                                                  pTerrain->GetColourIndices().front() == UNUSABLE_TERRAIN);
    }
    return nullptr;
}

CProvinceTemplate const* CInGameIdler::CMapTooltipHost::GetProvinceTemplateUnderMouse()
{
    CMap const* const pMap = CMap::AccessInstance();
    if (pMap->GetWidth() <= 0 || pMap->GetHeight() <= 0)
    {
        return nullptr;
    }
    // Uses the idler's own mouse position; returns null on an empty map.
    return pMap->GetProvinceTemplate(pMap->GetPixelFromPosition(m_Idler.MouseScreenPosition()));
}

bool CInGameIdler::CMapTooltipHost::GetMinimapScreenPosition(CVector2<short>& position) const
{
    // Returns false when the minimap is absent or the GUI no longer holds it, leaving position
    // untouched.
    if (m_Idler.m_pMinimap == nullptr || !m_Idler.m_pGui->IsValid(m_Idler.m_pMinimap))
    {
        return false;
    }
    position = m_Idler.m_pMinimap->GetPositionAtScreen();
    return true;
}

// The tutorial.

void CInGameIdler::TutorialAction(CString const& word, CString const& first, CString const& second, int32_t number)
{
    // m_pTutorialActions is used without a check, so it must exist before any tutorial action
    // arrives.
    m_pTutorialActions->Act(word, first, second, number);
}

void CInGameIdler::SetTutorial(bool on, int32_t chapter)
{
    m_pRunningTutorial->SetTutorial(on, chapter);
    // While a tutorial runs its pages decide whether the player may pause.
    if (m_pRunningTutorial->InTutorial())
    {
        SetTutorialPauseCheck([this]() {
            TTutorial const* const pTutorial = m_pRunningTutorial->GetTutorial();
            // With no current page, pausing is allowed.
            return pTutorial == nullptr || pTutorial->CanPause();
        });
    }
    else
    {
        SetTutorialPauseCheck(nullptr);
    }
}

bool CInGameIdler::InTutorial() const
{
    // Counts as being in a tutorial when either this idler's running tutorial or the base idler's
    // is active.
    return m_pRunningTutorial->InTutorial() || CGameIdler::InTutorial();
}

void CInGameIdler::SetTutorialMaker(CRunningTutorial::CMaker maker)
{
    // Replaces any running tutorial with a new one from the maker; the old one is destroyed here.
    m_pRunningTutorial = std::make_unique<CRunningTutorial>(std::move(maker));
}

// Starts the tutorial of a tutorial game once, at its chapter, and steps it every frame. When
// Update returns true, the tutorial ends and a return to the front end is requested.
void CInGameIdler::StepTutorial()
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    // The tutorial's pages may draw from the synchronised generator; nothing else in the frame's screen steps does.
    bool const wasForbidden = CRandom::IsForbidden();
    if (pGameState != nullptr && pGameState->IsTutorial() && !m_pRunningTutorial->InTutorial())
    {
        CRandom::SetForBidden(false);
        SetTutorial(true, pGameState->GetTutorialChapter());
        // Each step restores the generator's previous forbidden state rather than simply setting
        // it back to forbidden.
        CRandom::SetForBidden(wasForbidden);
    }
    if (m_pRunningTutorial->InTutorial())
    {
        CRandom::SetForBidden(false);
        if (m_pRunningTutorial->Update())
        {
            SetTutorial(false, 0);
            m_bFrontEndRequest = true;
        }
        CRandom::SetForBidden(wasForbidden);
    }
}

bool CInGameIdler::CTutorialHost::IsOutlinerShown() const
{
    return m_Idler.m_pOutLiner != nullptr && m_Idler.m_pOutLiner->IsShown();
}

void CInGameIdler::CTutorialHost::ShowOutliner()
{
    if (m_Idler.m_pOutLiner != nullptr)
    {
        m_Idler.m_pOutLiner->Show();
    }
}

void CInGameIdler::CTutorialHost::HideOutliner()
{
    if (m_Idler.m_pOutLiner != nullptr)
    {
        m_Idler.m_pOutLiner->Hide();
    }
}

// Reads the same log window that PlaceDiploIconsBy uses as its anchor.
bool CInGameIdler::CTutorialHost::IsMessageLogShown() const
{
    CFixedWindow* const pMenuBar = m_Idler.GetWindow("menubar");
    TWindow* const pLog = pMenuBar != nullptr ? pMenuBar->GetSubWindow(CString("messagelog_window")) : nullptr;
    return pLog != nullptr && pLog->IsShown();
}
