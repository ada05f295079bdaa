// The tutorial's hold on the in-game screen: the action words its pages send, and the running tutorial the idler owns.
#include "views/ingame/tutorialactions.h"

#include <algorithm>
#include <vector>

#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "views/map/rz5camera.h"

namespace
{
constexpr char TUTORIAL_PROVINCE_OPEN[] = "open";
constexpr char TUTORIAL_PROVINCE_CLOSE[] = "close";
constexpr char TUTORIAL_PROVINCE_TAB[] = "tab";
constexpr char TUTORIAL_YES[] = "yes";
constexpr char TUTORIAL_NO[] = "no";

// The province panel's pages and the map modes by their words.
struct STutorialViewCall
{
    char const* pWord;
    void (TTutorialViews::*pCall)();
};
constexpr STutorialViewCall TUTORIAL_PROVINCE_PAGES[] = {
    {"build_buildings", &TTutorialViews::ShowBuildBuildingsView},
    {"build_army", &TTutorialViews::ShowBuildArmyView},
    {"build_navy", &TTutorialViews::ShowBuildNavyView},
    {"cot", &TTutorialViews::ShowCotView},
    {"send_spies", &TTutorialViews::ShowSendSpies},
};
constexpr STutorialViewCall TUTORIAL_MAP_MODES[] = {
    {"terrain", &TTutorialViews::MapModeTerrain},   {"political", &TTutorialViews::MapModePolitical},
    {"religion", &TTutorialViews::MapModeReligion}, {"empire", &TTutorialViews::MapModeEmpire},
    {"trade", &TTutorialViews::MapModeTrade},       {"diplomacy", &TTutorialViews::MapModeDiplomacy},
};

// Calls the view operation of the word; nothing for a word not listed.
template<size_t N>
void CallViewOfWord(TTutorialViews& Views, STutorialViewCall const (&Calls)[N], CString const& Word)
{
    for (STutorialViewCall const& Call : Calls)
    {
        if (Word == CString(Call.pWord))
        {
            (Views.*Call.pCall)();
            return;
        }
    }
}
} // namespace

// CTutorialActions

CTutorialActions::SAction const CTutorialActions::ACTIONS[] = {
    {"close_all", &CTutorialActions::CloseAll},
    {"overview", &CTutorialActions::Overview},
    {"economy", &CTutorialActions::Economy},
    {"policies", &CTutorialActions::Policies},
    {"military", &CTutorialActions::Military},
    {"court", &CTutorialActions::Court},
    {"religion", &CTutorialActions::Religion},
    {"leader", &CTutorialActions::Leader},
    {"hre", &CTutorialActions::Empire},
    {"papacy", &CTutorialActions::Papacy},
    {"peace", &CTutorialActions::Peace},
    {"outliner", &CTutorialActions::Outliner},
    {"ledger", &CTutorialActions::Ledger},
    {"message_log", &CTutorialActions::MessageLog},
    {"units", &CTutorialActions::Units},
    {"province", &CTutorialActions::Province},
    {"zoom", &CTutorialActions::Zoom},
    {"mapmode", &CTutorialActions::MapMode},
    {"exclusive", &CTutorialActions::Exclusive},
};

void CTutorialActions::Act(CString const& Word, CString const& First, CString const& Second, int32_t nNumber) const
{
    for (SAction const& Action : ACTIONS)
    {
        if (Word == CString(Action.pWord))
        {
            (this->*Action.pHandler)(First, Second, nNumber);
            return;
        }
    }
}

CProvince* CTutorialActions::GameProvince(int32_t nNumber)
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    // Province 0 stands for none: a page never means it.
    if (pGame == nullptr || nNumber <= 0 || nNumber >= pGame->GetMaxNumberOfProvinces())
    {
        return nullptr;
    }
    return pGame->GetProvince(nNumber);
}

void CTutorialActions::CloseAll(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.DeselectAll();
    if (m_Views.IsOutlinerShown())
    {
        m_Views.HideOutliner();
    }
    m_Views.HideCityView();
    m_Views.HideHREView();
    m_Views.HidePeace();
    m_Views.HidePapacy();
    // The log and the panel only toggle: closing is asked of them only while they are open.
    if (m_Views.IsMessageLogShown())
    {
        m_Views.OpenLog();
    }
    if (m_Views.IsCountryPanelOpen())
    {
        m_Views.ToggleCountry();
    }
}

void CTutorialActions::Overview(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ViewOverview();
}

void CTutorialActions::Economy(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ViewEconomy();
}

void CTutorialActions::Policies(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ViewPolicies();
}

void CTutorialActions::Military(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ViewMilitary();
}

void CTutorialActions::Court(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ViewCourt();
}

void CTutorialActions::Religion(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ViewReligion();
}

void CTutorialActions::Leader(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ViewLeader();
}

void CTutorialActions::Empire(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ShowHRE();
}

void CTutorialActions::Papacy(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ShowPapacy();
}

void CTutorialActions::Peace(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ShowPeace();
}

void CTutorialActions::Outliner(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.ShowOutliner();
}

void CTutorialActions::Ledger(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.OpenStatisticsLedger();
}

void CTutorialActions::MessageLog(CString const& /*First*/, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    m_Views.OpenLog();
}

void CTutorialActions::Units(CString const& /*First*/, CString const& /*Second*/, int32_t nNumber) const
{
    CProvince* const pProvince = GameProvince(nNumber);
    if (pProvince == nullptr)
    {
        return;
    }
    // Without a player country (id 0 is none) no unit is the player's.
    int32_t const nPlayer = CCurrentGameState::GetInstance()->GetPlayer().GetID();
    // Taken out first: selecting a unit opens its view, which must not find the list half walked.
    std::vector<CUnit*> Own;
    for (CUnit* pUnit : pProvince->GetUnits())
    {
        if (nPlayer != 0 && pUnit != nullptr && pUnit->GetCountry().GetID() == nPlayer)
        {
            Own.push_back(pUnit);
        }
    }
    m_Views.DeselectAll();
    for (CUnit* pUnit : Own)
    {
        m_Views.SelectUnit(pUnit);
    }
}

void CTutorialActions::Province(CString const& First, CString const& Second, int32_t nNumber) const
{
    if (First == CString(TUTORIAL_PROVINCE_OPEN))
    {
        CProvince* const pProvince = GameProvince(nNumber);
        if (pProvince != nullptr)
        {
            m_Views.DeselectAll();
            m_Views.SelectProvince(pProvince);
        }
    }
    else if (First == CString(TUTORIAL_PROVINCE_CLOSE))
    {
        m_Views.HideCityView();
    }
    else if (First == CString(TUTORIAL_PROVINCE_TAB))
    {
        CallViewOfWord(m_Views, TUTORIAL_PROVINCE_PAGES, Second);
    }
}

void CTutorialActions::Zoom(CString const& /*First*/, CString const& /*Second*/, int32_t nNumber) const
{
    CRZ5Camera* const pCamera = m_Views.GetCamera();
    if (pCamera != nullptr)
    {
        int32_t const nHeight = std::clamp(nNumber, pCamera->GetMinHeight(), pCamera->GetMaxHeight());
        pCamera->SetHeight(static_cast<float>(nHeight));
    }
}

void CTutorialActions::MapMode(CString const& First, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    CallViewOfWord(m_Views, TUTORIAL_MAP_MODES, First);
}

void CTutorialActions::Exclusive(CString const& First, CString const& /*Second*/, int32_t /*nNumber*/) const
{
    CRZ5Camera* const pCamera = m_Views.GetCamera();
    if (pCamera == nullptr)
    {
        return;
    }
    if (First == CString(TUTORIAL_YES))
    {
        pCamera->LockPan(true);
    }
    else if (First == CString(TUTORIAL_NO))
    {
        pCamera->LockPan(false);
    }
}

// CRunningTutorial

void CRunningTutorial::SetTutorial(bool bOn, int32_t nChapter)
{
    m_pTutorial.reset();
    if (!bOn || !m_Maker)
    {
        return;
    }
    m_pTutorial = m_Maker();
    if (m_pTutorial != nullptr)
    {
        m_pTutorial->StartChapter(nChapter > 0 ? nChapter - 1 : 0);
    }
}

bool CRunningTutorial::Update()
{
    return m_pTutorial != nullptr && m_pTutorial->Update();
}
