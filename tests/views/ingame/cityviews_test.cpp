// The screen's idler opening and closing the province panel and the siege window of a picked province, the proposal
// icons' places around them, the centre-of-trade page, the frame closing the panel with its selection, the peace
// window and the diplomacy colours of the shown province, the map tooltip above the panel, and the tutorial's words
// acting on the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/country/peaceview.h"
#include "views/ingame/ingamescreen.h"
#include "views/ingame/maptooltip.h"
#include "views/ingame/unitviews.h"
#include "views/messages/hreview.h"
#include "views/province/combatview.h"
#include "views/province/provinceview.h"

namespace
{
using ingamescreen::IngameScreen;

// The sides of a siege as a case sets them up.
enum ESiege
{
    NO_SIEGE,
    // Besieged by a country at war with the controller.
    VALID_SIEGE,
    // Besiegers of a country at peace with the controller: the siege no longer counts.
    INVALID_SIEGE,
};

// A tutorial of the tests: the chapters it was started on, and whether its next step reports it finished.
class CFixtureTutorial : public TTutorial
{
public:
    explicit CFixtureTutorial(std::vector<int32_t>& started, bool& finished) : m_Started(started), m_bFinished(finished)
    {
    }
    void StartChapter(int32_t index) override { m_Started.push_back(index); }
    bool Update() override { return m_bFinished; }

private:
    std::vector<int32_t>& m_Started;
    bool& m_bFinished;
};

class CityViews : public IngameScreen
{
protected:
    void TearDown() override
    {
        TearDownSieges();
        IngameScreen::TearDown();
    }
    // The sieges and wars of the test undone.
    void TearDownSieges()
    {
        for (CProvince* pProvince : m_Besieged)
        {
            pProvince->SetSiege(std::shared_ptr<CCombat>());
        }
        m_Besieged.clear();
        m_Sieges.clear();
        for (auto const& [pFirst, pSecond] : m_Wars)
        {
            pFirst->GetRelation(pSecond->GetCountryTag())->SetWar(nullptr);
            pSecond->GetRelation(pFirst->GetCountryTag())->SetWar(nullptr);
        }
        m_Wars.clear();
    }

    static CProvince* OwnProvince() { return Game()->GetProvince(Player()->GetCapital()); }
    // The first land province of another country that is no colony, and an army of a country other than the player's.
    static CProvince* ForeignProvince()
    {
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetTemplate() != nullptr &&
                pProvince->GetTemplate()->IsLand() && CInGameIdler::IsTagSet(pProvince->GetOwner()) &&
                pProvince->GetOwner().GetID() != Player()->GetCountryTag().GetID() && !pProvince->IsColony())
            {
                return pProvince;
            }
        }
        return nullptr;
    }
    static CUnit* ArmyOf(CCountry* pCountry)
    {
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            if (pUnit->IsArmy())
            {
                return pUnit;
            }
        }
        return nullptr;
    }
    // An army of a country at peace with the player's.
    static CUnit* ForeignArmy()
    {
        for (CCountry* pCountry : Game()->GetCountries())
        {
            if (pCountry != nullptr && pCountry != Player() && !pCountry->IsEnemy(Player()->GetCountryTag()))
            {
                if (CUnit* const pArmy = ArmyOf(pCountry))
                {
                    return pArmy;
                }
            }
        }
        return nullptr;
    }
    // The province besieged by the army; at war with the controller for a valid siege.
    void Besiege(CProvince* pProvince, CUnit* pBesieger, ESiege kind)
    {
        if (kind == NO_SIEGE)
        {
            return;
        }
        auto pSiege = std::make_shared<CCombat>(COMBAT_SIEGE, pProvince);
        pSiege->GetAttacker().AddUnit(pBesieger);
        pProvince->SetSiege(pSiege);
        m_Sieges.push_back(pSiege);
        m_Besieged.push_back(pProvince);
        if (kind == VALID_SIEGE)
        {
            CCountry* const pBesieger0 = Game()->GetCountry(pBesieger->GetCountry());
            CCountry* const pController = Game()->GetCountry(pProvince->GetController());
            pBesieger0->GetRelation(pController->GetCountryTag())->SetWar(&m_War);
            pController->GetRelation(pBesieger0->GetCountryTag())->SetWar(&m_War);
            m_Wars.emplace_back(pBesieger0, pController);
        }
    }
    // Any siege window open before the case.
    void OpenSomeSiegeWindow()
    {
        auto pSiege = std::make_shared<CCombat>(COMBAT_SIEGE, ForeignProvince());
        m_Sieges.push_back(pSiege);
        m_pIdler->GetUnitViews()->OpenSiegeView(pSiege);
    }

    CProviceView& View() const { return *m_pIdler->GetProvinceView(); }
    CFixedWindow* Icons() const { return m_pIdler->GetWindow("diplomessageicons_window"); }
    TWindow* MenuPart(char const* pName) const
    {
        return m_pIdler->GetWindow("menubar")->GetSubWindow(CString(pName));
    }
    int32_t ScreenHeight() const { return m_pIdler->GetGui()->GetGraphics().GetResolution().y; }
    CVector2<short> PanelPosition() const
    {
        CVector2<short> position;
        EXPECT_TRUE(View().GetMainWindowPosition(position));
        return position;
    }

    CWar m_War;
    std::vector<std::shared_ptr<CCombat>> m_Sieges;
    std::vector<CProvince*> m_Besieged;
    std::vector<std::pair<CCountry*, CCountry*>> m_Wars;
};

struct SCityViewCase
{
    char const* pName;
    bool bOwnProvince;
    ESiege eSiege;
    bool bSiegeWindow;
    bool bForeign;
};

TEST_F(CityViews, APickedProvinceOpensThePanelOrTheSiegeWindowOfItsOwnBesiegedProvince)
{
    SCityViewCase const cases[] = {
        {"own province", true, NO_SIEGE, false, false},
        {"own province under a valid siege", true, VALID_SIEGE, true, false},
        {"own province whose besiegers are no enemies", true, INVALID_SIEGE, false, false},
        {"foreign province the player besieges", false, VALID_SIEGE, false, true},
        {"foreign province", false, NO_SIEGE, false, true},
    };
    Build();
    ASSERT_NE(m_pIdler->GetProvinceView(), nullptr);
    CProvince* const pOwn = OwnProvince();
    CProvince* const pForeign = ForeignProvince();
    ASSERT_NE(pForeign, nullptr);
    for (SCityViewCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CProvince* const pProvince = c.bOwnProvince ? pOwn : pForeign;
        CUnit* const pBesieger = c.bOwnProvince ? ForeignArmy() : ArmyOf(Player());
        ASSERT_NE(pBesieger, nullptr);
        Besiege(pProvince, pBesieger, c.eSiege);
        // A siege window open before always closes first.
        OpenSomeSiegeWindow();
        View().PreformHide();
        m_pIdler->ShowHRE();
        m_pIdler->SetCityView(pProvince);
        // The panel follows the province in every case.
        EXPECT_EQ(View().GetProvince(), pProvince);
        EXPECT_EQ(View().GetPage(), CProviceView::PAGE_OVERVIEW);
        EXPECT_FALSE(View().IsColonyShown());
        EXPECT_EQ(View().IsShown(), !c.bSiegeWindow);
        ASSERT_EQ(m_pIdler->GetSiegeView() != nullptr, c.bSiegeWindow);
        if (c.bSiegeWindow)
        {
            EXPECT_EQ(m_pIdler->GetSiegeView()->GetSiege(), pProvince->GetSiege().get());
        }
        else
        {
            EXPECT_EQ(View().GetNameText(), pProvince->GetName());
            EXPECT_EQ(View().IsCityViewShown(), c.bOwnProvince);
            EXPECT_EQ(View().IsDiplomacyShown() || !View().IsCityViewShown(), c.bForeign);
            // Shown above the panel.
            EXPECT_EQ(Icons()->GetScreenPosition().y + Icons()->GetSize().y, PanelPosition().y);
            EXPECT_EQ(Icons()->GetScreenPosition().x, PanelPosition().x);
        }
        EXPECT_FALSE(m_pIdler->GetHREView()->IsShown());
        m_pIdler->HideCityView();
        m_pIdler->GetUnitViews()->CloseSiegeView();
        TearDownSieges();
    }
    std::string Missing;
    for (std::string const& Name : m_pIdler->GetMissingNames())
    {
        Missing += Name + " ";
    }
    EXPECT_TRUE(Missing.empty()) << Missing;
}

TEST_F(CityViews, NoProvinceClosesTheSiegeWindowAndNothingElse)
{
    Build();
    m_pIdler->SetCityView(OwnProvince());
    OpenSomeSiegeWindow();
    m_pIdler->SetCityView(static_cast<CProvince*>(nullptr));
    EXPECT_EQ(m_pIdler->GetSiegeView(), nullptr);
    EXPECT_TRUE(View().IsShown());
    EXPECT_EQ(View().GetProvince(), OwnProvince());
    // Ids outside the game's provinces do nothing either.
    int32_t const count = static_cast<int32_t>(Game()->GetProvinces().size());
    for (int32_t id : {-1, count, count + 100})
    {
        m_pIdler->SetCityView(id);
        EXPECT_EQ(View().GetProvince(), OwnProvince()) << id;
    }
    m_pIdler->SetCityView(ForeignProvince()->GetID());
    EXPECT_EQ(View().GetProvince(), ForeignProvince());
}

TEST_F(CityViews, WithTheChatShownAndTheLogHiddenTheIconsGoToTheCornerThenAboveTheLog)
{
    Build();
    TWindow* const pLog = MenuPart("messagelog_window");
    MenuPart("chat_window")->Show();
    ASSERT_FALSE(pLog->IsShown());
    int32_t const height = Icons()->GetSize().y;
    // The panel: above it; hidden: by the log alone, so the bottom-left corner.
    m_pIdler->SetCityView(ForeignProvince());
    EXPECT_EQ(Icons()->GetScreenPosition().y, PanelPosition().y - height);
    m_pIdler->HideProvinceView();
    EXPECT_EQ(Icons()->GetScreenPosition().x, 0);
    EXPECT_EQ(Icons()->GetScreenPosition().y, ScreenHeight() - height);
    // The own province's siege window closed with the city view: above the log's place.
    Besiege(OwnProvince(), ForeignArmy(), VALID_SIEGE);
    m_pIdler->SetCityView(OwnProvince());
    ASSERT_NE(m_pIdler->GetSiegeView(), nullptr);
    m_pIdler->HideCityView();
    EXPECT_EQ(m_pIdler->GetSiegeView(), nullptr);
    EXPECT_EQ(Icons()->GetScreenPosition().x, pLog->GetScreenPosition().x);
    EXPECT_EQ(Icons()->GetScreenPosition().y, pLog->GetScreenPosition().y - height);
    // The siege window of a province another country controls stays open.
    Besiege(ForeignProvince(), ArmyOf(Player()), VALID_SIEGE);
    m_pIdler->GetUnitViews()->OpenSiegeView(ForeignProvince()->GetSiege());
    m_pIdler->HideCityView();
    EXPECT_NE(m_pIdler->GetSiegeView(), nullptr);
}

TEST_F(CityViews, TheCentreOfTradePageOpensAClosedPanelAndClosesTheSiegeWindow)
{
    Build();
    m_pIdler->SetCityView(OwnProvince());
    m_pIdler->HideProvinceView();
    m_pIdler->ShowHRE();
    OpenSomeSiegeWindow();
    int32_t const iconsY = Icons()->GetScreenPosition().y;
    m_pIdler->ForceCoTView();
    EXPECT_TRUE(View().IsShown());
    EXPECT_EQ(View().GetPage(), CProviceView::PAGE_COT);
    EXPECT_EQ(View().GetReturnProvince(), OwnProvince()) << "the way back";
    EXPECT_EQ(m_pIdler->GetSiegeView(), nullptr);
    // With the effects of showing the panel.
    EXPECT_FALSE(m_pIdler->GetHREView()->IsShown());
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
    EXPECT_NE(Icons()->GetScreenPosition().y, iconsY);
    EXPECT_EQ(Icons()->GetScreenPosition().y + Icons()->GetSize().y, PanelPosition().y);
    // Open already: only the page changes.
    View().ShowBuildArmyView();
    m_pIdler->ForceCoTView();
    EXPECT_EQ(View().GetPage(), CProviceView::PAGE_COT);
}

TEST_F(CityViews, TheFrameClosesThePanelWhenNoProvinceIsSelected)
{
    Build();
    m_pIdler->SelectProvince(OwnProvince());
    EXPECT_TRUE(View().IsShown());
    m_pIdler->Idle();
    EXPECT_TRUE(View().IsShown()) << "its province is still selected";
    m_pIdler->DeselectAll();
    m_pIdler->Idle();
    EXPECT_FALSE(View().IsShown());
    EXPECT_FALSE(View().GetWindow().Get()->IsShown());
}

TEST_F(CityViews, PeaceGoesToTheShownProvincesOwnerAndDiplomacyColoursFollowIt)
{
    Build();
    m_pIdler->ShowPeace();
    EXPECT_FALSE(m_pIdler->GetPeaceView()->IsShown()) << "no province shown";
    CProvince* const pForeign = ForeignProvince();
    m_pIdler->SetCityView(pForeign);
    EXPECT_EQ(m_pIdler->DiplomacyColoursCountry().GetID(), pForeign->GetOwner().GetID());
    m_pIdler->ShowPeace();
    EXPECT_TRUE(m_pIdler->GetPeaceView()->IsShown());
    EXPECT_EQ(m_pIdler->GetPeaceView()->GetTarget().GetID(), pForeign->GetOwner().GetID());
    EXPECT_FALSE(View().IsShown());
    EXPECT_EQ(m_pIdler->DiplomacyColoursCountry().GetID(), Player()->GetCountryTag().GetID());
}

TEST_F(CityViews, MapTooltipsStandAboveTheProvincePanelWhileItIsShown)
{
    Build();
    m_pIdler->SetCityView(OwnProvince());
    CVector2<short> position;
    CVector2<short> size;
    ASSERT_TRUE(View().GetMainWindowPositionSize(position, size));
    CToolTip const above = m_pIdler->GetCurrentTooltip();
    EXPECT_FALSE(above.m_bBelow);
    EXPECT_EQ(above.m_Position.x, position.x + size.x / 2);
    EXPECT_EQ(above.m_Position.y, position.y);
    ASSERT_FALSE(above.m_MainText.IsEmpty());
    // The box shows the text and ends just above the panel.
    m_pIdler->UpdateTooltip();
    CTextBox* const pBox = m_pIdler->GetToolTipBox();
    ASSERT_NE(pBox, nullptr);
    EXPECT_TRUE(pBox->IsActive());
    EXPECT_EQ(pBox->GetPosition().y + pBox->GetSize().y, position.y);
    // Closed: beside the minimap again.
    m_pIdler->HideProvinceView();
    CToolTip const beside = m_pIdler->GetCurrentTooltip();
    EXPECT_NE(beside.m_Position.y, position.y);
    EXPECT_FALSE(beside.m_bBelow);
}

TEST_F(CityViews, TutorialWordsActOnTheProvincePanelAndTheFrameRunsTheTutorial)
{
    Build();
    int32_t const own = OwnProvince()->GetID();
    m_pIdler->TutorialAction(CString("province"), CString("open"), CString(), own);
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(OwnProvince()));
    EXPECT_TRUE(View().IsShown());
    m_pIdler->TutorialAction(CString("province"), CString("tab"), CString("cot"), 0);
    EXPECT_EQ(View().GetPage(), CProviceView::PAGE_COT);
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(OwnProvince())) << "a page leaves the selection";
    m_pIdler->TutorialAction(CString("province"), CString("tab"), CString("send_spies"), 0);
    EXPECT_EQ(View().GetPage(), CProviceView::PAGE_COT) << "the spies open beside the page";
    EXPECT_TRUE(View().IsSpyShown());
    m_pIdler->TutorialAction(CString("Mapmode"), CString("political"), CString(), 0);
    EXPECT_EQ(m_pIdler->GetMapMode(), CInGameIdler::MAP_TERRAIN);
    m_pIdler->TutorialAction(CString("mapmode"), CString("political"), CString(), 0);
    EXPECT_EQ(m_pIdler->GetMapMode(), CInGameIdler::MAP_POLITICAL);
    m_pIdler->TutorialAction(CString("province"), CString("close"), CString(), 0);
    EXPECT_FALSE(View().IsShown());
    m_pIdler->TutorialAction(CString("close_all"), CString(), CString(), 0);
    EXPECT_EQ(m_pIdler->GetAmountSelected(), 0);
    m_pIdler->MapModeTerrain();

    // The tutorial: started at chapters counted from 1, quiet map in its first chapters, ended when it finishes.
    std::vector<int32_t> started;
    bool finished = false;
    m_pIdler->SetTutorialMaker([&]() { return std::make_unique<CFixtureTutorial>(started, finished); });
    EXPECT_FALSE(m_pIdler->InTutorial());
    m_pIdler->SetTutorial(true, 0);
    m_pIdler->SetTutorial(true, 1);
    EXPECT_EQ(started, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(m_pIdler->InTutorial());
    int32_t const chapter = Game()->GetTutorialChapter();
    Game()->SetTutorialChapter(3);
    EXPECT_TRUE(m_pIdler->GetCurrentTooltip().m_MainText.IsEmpty());
    m_pIdler->SetTutorial(false, 0);
    EXPECT_FALSE(m_pIdler->InTutorial());
    EXPECT_FALSE(m_pIdler->GetCurrentTooltip().m_MainText.IsEmpty());
    // A tutorial game: the frame starts the game's chapter, and ends the tutorial once it has finished.
    Game()->SetTutorial(true);
    m_pIdler->Idle();
    EXPECT_EQ(started.back(), 2);
    EXPECT_TRUE(m_pIdler->InTutorial());
    EXPECT_FALSE(m_pIdler->IsFrontEndRequested());
    finished = true;
    m_pIdler->Idle();
    EXPECT_FALSE(m_pIdler->InTutorial());
    EXPECT_TRUE(m_pIdler->IsFrontEndRequested());
    Game()->SetTutorial(false);
    Game()->SetTutorialChapter(chapter);
}
} // namespace
