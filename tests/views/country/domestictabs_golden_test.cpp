// The court tab with its selection list, the leaders tab and the economy tab of SRN on 1453.5.30, on the in-game
// screen of the sample game, compared with reference pictures of the domestic panel.
#include <gtest/gtest.h>

#include "game/world/gamestate.h"
#include "views/country/courttab.h"
#include "views/country/domesticsample.h"
#include "views/support/ingamegolden.h"

namespace
{
class DomesticTabsOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    DomesticTabsOnScreen() : CInGameOnScreen("domestictabs") {}

    void ExpectPanel(char const* pName)
    {
        Mvask::ExpectGolden(ingamegolden::Crop(Frame(), PANEL_X, PANEL_Y, PANEL_WIDTH, PANEL_HEIGHT), pName,
                            "views/country");
    }

    // The panel's place on the screen, as the sample interface puts it.
    static constexpr int32_t PANEL_X = 0;
    static constexpr int32_t PANEL_Y = 60;
    static constexpr int32_t PANEL_WIDTH = 640;
    static constexpr int32_t PANEL_HEIGHT = 480;
};

TEST_F(DomesticTabsOnScreen, TheCourtOfSRNAndTheListOfItsSecondSeat)
{
    m_pIdler->ViewCourt();
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    ExpectPanel("court");
    dynamic_cast<CCourtView&>(*m_pIdler->GetTabViews()[3]).OpenSubMenuFor(1);
    ExpectPanel("court_selection");
}
} // namespace

namespace
{
TEST_F(DomesticTabsOnScreen, TheLeadersOfSRNWithTwoFixtureLeaders)
{
    domesticsample::AddFixtureLeaders(*CCurrentGameState::AccessInstance()->GetCountry(
        CCurrentGameState::AccessInstance()->GetPlayer()));
    m_pIdler->ViewLeader();
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    ExpectPanel("leaders");
}
} // namespace

namespace
{
TEST_F(DomesticTabsOnScreen, TheEconomyOfSRN)
{
    m_pIdler->ViewEconomy();
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    ExpectPanel("economy");
}
} // namespace
