// CInGameIdler: panel navigation: the domestic panel and its tabs, the papacy, empire and peace windows, the
// statistics ledger, the go-to box, the outliner, and the camera's home, zoom and centring on a province.
#include "views/ingame/ingameidler.h"

#include "engine/app/sound.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "views/country/countryview.h"
#include "views/country/gotobox.h"
#include "views/country/papacyview.h"
#include "views/country/peaceview.h"
#include "views/frontend/ingamesettingsscreen.h"
#include "views/gameui/rz5gui.h"
#include "views/ledger/statisticsledger.h"
#include "views/map/rz5camera.h"
#include "views/messages/hreview.h"
#include "views/outliner/outliner.h"
#include "views/map/rz5graphics.h"
#include "views/province/provinceview.h"

namespace
{
// The header keys of the seven tabs in their index order.
constexpr char const* TAB_HEADER_KEYS[] = {"HEADER_OVERVIEW", "HEADER_POLICIES", "HEADER_ECONOMY", "HEADER_COURT",
                                           "HEADER_MILITARY", "HEADER_RELIGION", "HEADER_LEADER"};
} // namespace

// Creates, shows and frees the panel views around the map and keeps them from overlapping. Opening
// the papacy, empire, menu or ledger closes the others and the domestic panel through
// ToggleCountry, HidePapacy, HideHRE and CloseIngameMenu. The domestic panel shows one tab view at
// a time, kept in m_nCurrentTab, and each tab that is left gets AtClose before it is hidden. The
// ledger closes in two steps: callers set m_bLedgerCloseRequest, and HandleLedgerCloseRequest
// later destroys it and gives back a pause it made. A missing window is reported when the views
// are made.
void CInGameIdler::MakePanelViews()
{
    m_pHREView = std::make_unique<CHREView>(*this);
    m_pPapacyView = std::make_unique<CPapacyView>(*this);
    m_pPeaceView = std::make_unique<CPeaceView>(*this);
    m_pSettingsScreen = std::make_unique<CIngameSettingsScreen>(*this);
    m_pOutLiner = std::make_unique<COutLiner>(*this);
    // An existing go-to box is kept, unlike the other views, which are replaced.
    if (m_pGotoBox == nullptr)
    {
        m_pGotoBox = std::make_unique<CGotoBox>(m_pGui, m_Set);
    }
    MakeProvinceView();
    for (CPanelWindow const* pWindow :
         {&m_pHREView->GetWindow(), &m_pPapacyView->GetWindow(), &m_pPeaceView->GetWindow(),
          &m_pSettingsScreen->GetWindow(), &m_pOutLiner->GetPanel(), &m_pOutLiner->GetConfig(),
          &m_pGotoBox->GetWindow()})
    {
        // Each window whose interface type is missing is reported by its type name, and its view
        // is kept anyway.
        if (!pWindow->Exists())
        {
            ReportMissing(pWindow->GetTypeName());
        }
    }
}

void CInGameIdler::FreePanelViews()
{
    m_pProvinceView.reset();
    if (m_pRZ5Graphics != nullptr)
    {
        // The city view is unloaded after the province view is freed.
        m_pRZ5Graphics->UnloadCityView();
    }
    m_pLedger.reset();
    // A pending close request is dropped along with the ledger, so no later handler acts on it.
    m_bLedgerCloseRequest = false;
    m_pOutLiner.reset();
    m_pSettingsScreen.reset();
    m_pPeaceView.reset();
    m_pPapacyView.reset();
    m_pHREView.reset();
    // The go-to box's window goes with the interface; the box is made again with the next one.
    m_pGotoBox.reset();
}

void CInGameIdler::ViewTab(int32_t index)
{
    // index must also be valid for TAB_HEADER_KEYS, which has seven entries, because it is checked
    // only against TAB_BUTTONS.
    if (index < 0 || static_cast<size_t>(index) >= TAB_BUTTONS.size())
    {
        return;
    }
    CFixedWindow* const pPanel = GetWindow("domesticpanel");
    if (pPanel != nullptr)
    {
        pPanel->Show();
        m_pGui->MoveToFront(pPanel);
    }
    if (CFixedWindow* const pTopBar = GetWindow("topbar"))
    {
        m_pGui->MoveToFront(pTopBar);
    }
    HidePeace();
    ResetTabs();
    // The tab left hands over what it changed, also when it is the one opened again or the panel was closed.
    if (static_cast<size_t>(m_nCurrentTab) < m_TabViews.size())
    {
        m_TabViews[static_cast<size_t>(m_nCurrentTab)]->AtClose();
        m_TabViews[static_cast<size_t>(m_nCurrentTab)]->Hide();
    }
    m_nCurrentTab = index;
    ReShowCurrentView();
    SetText(pPanel, "domesticpanel", "domestictext_menuname", KeyString(TAB_HEADER_KEYS[index]));
    SetButtonFrame(pPanel, "domesticpanel", TAB_BUTTONS[static_cast<size_t>(index)], 2);
    m_bDomesticPanelOpen = true;
}

void CInGameIdler::ToggleCountry()
{
    DeselectAll();
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->DeleteAllUnitViews();
    }
    CFixedWindow* const pPanel = GetWindow("domesticpanel");
    if (m_bDomesticPanelOpen)
    {
        // The current tab hands over its changes through AtClose before the panel hides, and
        // m_nCurrentTab is kept for the next opening.
        if (static_cast<size_t>(m_nCurrentTab) < m_TabViews.size())
        {
            m_TabViews[static_cast<size_t>(m_nCurrentTab)]->AtClose();
            m_TabViews[static_cast<size_t>(m_nCurrentTab)]->Hide();
        }
        if (pPanel != nullptr)
        {
            pPanel->Hide();
        }
        m_bDomesticPanelOpen = false;
        return;
    }
    if (pPanel != nullptr)
    {
        pPanel->Show();
    }
    HidePeace();
    // Reopens the last tab, or tab 0 when the stored index is out of range, for example -1.
    ViewTab(m_nCurrentTab >= 0 && static_cast<size_t>(m_nCurrentTab) < TAB_BUTTONS.size() ? m_nCurrentTab : 0);
    m_bDomesticPanelOpen = true;
    DeselectAll();
    HideHRE();
    HidePapacy();
    CloseIngameMenu();
    // The ledger is only asked to close here; it is destroyed when the request is handled.
    m_bLedgerCloseRequest = true;
}

void CInGameIdler::ShowPapacy()
{
    if (m_pPapacyView == nullptr)
    {
        return;
    }
    // A call while the view is shown hides it, so the papacy button toggles the view.
    if (m_pPapacyView->IsShown())
    {
        HidePapacy();
        return;
    }
    m_pPapacyView->Show();
    HideHRE();
    m_bLedgerCloseRequest = true;
    DeselectAll();
    if (m_bDomesticPanelOpen)
    {
        ToggleCountry();
    }
    CloseIngameMenu();
}

void CInGameIdler::OnPlayersBribeExecuted()
{
    if (m_pPapacyView != nullptr && m_pPapacyView->IsShown())
    {
        // Hiding and showing again refreshes the open view after a bribe; a hidden view stays
        // hidden.
        HidePapacy();
        ShowPapacy();
    }
}

void CInGameIdler::HidePapacy()
{
    if (m_pPapacyView != nullptr)
    {
        m_pPapacyView->Hide();
    }
}

void CInGameIdler::ShowHRE()
{
    if (m_pHREView == nullptr)
    {
        return;
    }
    // As with the papacy, a call while the view is shown hides it.
    if (m_pHREView->IsShown())
    {
        HideHRE();
        return;
    }
    m_pHREView->Show();
    HidePapacy();
    m_bLedgerCloseRequest = true;
    DeselectAll();
    if (m_bDomesticPanelOpen)
    {
        ToggleCountry();
    }
    CloseIngameMenu();
}

void CInGameIdler::HideHRE()
{
    if (m_pHREView != nullptr)
    {
        m_pHREView->Hide();
    }
}

void CInGameIdler::HidePeace()
{
    if (m_pPeaceView != nullptr)
    {
        m_pPeaceView->Hide();
    }
}

void CInGameIdler::OpenStatisticsLedger()
{
    if (m_bDomesticPanelOpen)
    {
        ToggleCountry();
    }
    HidePapacy();
    HideHRE();
    // With a ledger open, this call asks it to close and keeps its page for the next opening, so
    // the ledger button toggles the ledger.
    if (m_pLedger != nullptr)
    {
        m_bLedgerCloseRequest = true;
        m_nLedgerPage = m_pLedger->GetPage();
        return;
    }
    // Only a running single-player game is paused, and only a pause the ledger made is given back.
    m_bLedgerPaused = !IsMultiplayer() && !IsPaused();
    if (m_bLedgerPaused)
    {
        PauseGameSpeed();
    }
    // The ledger opens at the page it was left on.
    m_pLedger = std::make_unique<CStatisticsLedger>(m_pGui, m_pGraphics, m_Set, *this, m_nLedgerPage);
    m_pLedger->Open();
}

void CInGameIdler::CloseStatisticsLedger(int32_t page)
{
    // Only a request: HandleLedgerCloseRequest destroys the ledger, and page is where the next one
    // opens.
    m_bLedgerCloseRequest = true;
    m_nLedgerPage = page;
}

void CInGameIdler::UpdateStatisticsLedger()
{
    if (m_pLedger != nullptr)
    {
        m_pLedger->Update();
    }
}

void CInGameIdler::HandleLedgerCloseRequest()
{
    if (!m_bLedgerCloseRequest)
    {
        return;
    }
    // The request is cleared even when no ledger exists.
    m_bLedgerCloseRequest = false;
    if (m_pLedger == nullptr)
    {
        return;
    }
    m_pLedger.reset();
    // A game the ledger paused runs again, whoever paused it since; past the end of time it stays paused.
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    bool const endOfTime = pGameState != nullptr && pGameState->GetDate().GetYear() > LAST_YEAR;
    if (m_bLedgerPaused && IsPaused() && !endOfTime)
    {
        // PauseGameSpeed is called while the game is paused, so here it resumes the game. Example:
        // the ledger paused the game, and the player unpaused and paused it again; closing the
        // ledger still resumes it, unless the year is past LAST_YEAR.
        PauseGameSpeed();
    }
}

void CInGameIdler::GotoButton()
{
    if (m_pGotoBox == nullptr)
    {
        return;
    }
    if (m_pGotoBox->IsShown())
    {
        m_pGotoBox->Hide();
    }
    else
    {
        m_pGotoBox->Show();
    }
}

void CInGameIdler::ToggleOutliner()
{
    if (m_pOutLiner == nullptr)
    {
        return;
    }
    if (m_pOutLiner->IsShown())
    {
        m_pOutLiner->Hide();
    }
    else
    {
        m_pOutLiner->Show();
    }
}

void CInGameIdler::ShowOutlinerConfig(CGuiObject* /*pObject*/)
{
    if (m_pOutLiner != nullptr)
    {
        m_pOutLiner->ShowConfig();
    }
}

void CInGameIdler::HomeButton()
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    CCountryTag const player = GetPlayer();
    // The player's tag must be set and its ID must lie inside the country list before the country
    // is looked up.
    if (pGameState == nullptr || !IsTagSet(player) ||
        static_cast<size_t>(player.GetID()) >= pGameState->GetCountries().size())
    {
        return;
    }
    CCountry const* const pCountry = pGameState->GetCountry(player);
    if (pCountry != nullptr)
    {
        CenterToProvince(pCountry->GetCapital());
    }
}

void CInGameIdler::CenterToProvince(int32_t id) const
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    // Province 0 is the placeholder every country without a capital points at.
    if (pGameState == nullptr || id <= 0 || static_cast<size_t>(id) >= pGameState->GetProvinces().size())
    {
        return;
    }
    CenterToProvince(pGameState->GetProvince(id));
}

void CInGameIdler::ZoomIn()
{
    PlayInterfaceSound("click");
    m_pCamera->ZoomIn();
}

void CInGameIdler::ZoomOut()
{
    PlayInterfaceSound("click");
    m_pCamera->ZoomOut();
}

void CInGameIdler::UpdatePanelViews()
{
    // The peace and papacy views refresh only while shown.
    if (m_pPeaceView != nullptr && m_pPeaceView->IsShown())
    {
        m_pPeaceView->Update();
    }
    if (m_pPapacyView != nullptr && m_pPapacyView->IsShown())
    {
        m_pPapacyView->Update();
    }
    // The settings' volume sliders play while they are shown.
    if (m_pSettingsScreen != nullptr && m_pSettingsScreen->IsShown())
    {
        m_pSettingsScreen->Update();
    }
    // The outliner follows the game while it is open.
    if (m_pOutLiner != nullptr)
    {
        m_pOutLiner->Update();
    }
}

void CInGameIdler::EnableTopButtons()
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    CCountryTag const player = GetPlayer();
    CCountry const* const pCountry =
        pGameState != nullptr && IsTagSet(player) &&
                static_cast<size_t>(player.GetID()) < pGameState->GetCountries().size()
            ? pGameState->GetCountry(player)
            : nullptr;
    bool papacy = false;
    bool empire = false;
    // With no valid player country both buttons end up disabled.
    if (pCountry != nullptr)
    {
        papacy = pCountry->GetReligion() != nullptr && pCountry->GetReligion()->CanPlayWithPapacy();
        CCountryTag const emperor = pGameState->AccessEmpire().GetEmperor();
        CCountry const* const pEmperor =
            IsTagSet(emperor) && static_cast<size_t>(emperor.GetID()) < pGameState->GetCountries().size()
                ? pGameState->GetCountry(emperor)
                : nullptr;
        int32_t const capital = pEmperor != nullptr ? pEmperor->GetCapital() : 0;
        // The empire button needs an emperor whose capital is in range and discovered by the
        // player; with no emperor the capital is 0, which fails.
        empire = capital > 0 && static_cast<size_t>(capital) < pGameState->GetProvinces().size() &&
                 pGameState->GetProvince(capital)->IsDiscovered(player);
    }
    for (auto const& [pName, enabled] : {std::pair<char const*, bool>{"vatican_button", papacy},
                                         std::pair<char const*, bool>{"hre_button", empire}})
    {
        // A missing button is skipped silently.
        if (TButton* const pButton = Button(pMenuBar, "menubar", pName))
        {
            if (enabled)
            {
                pButton->Enable();
            }
            else
            {
                pButton->Disable();
            }
        }
    }
}
