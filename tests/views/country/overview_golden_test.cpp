// The overview tab of SRN on 1453.5.30 and its vassal list, on the in-game screen of the sample game, compared with
// reference pictures of the domestic panel.
#include <gtest/gtest.h>

#include "views/country/overviewtab.h"
#include "views/support/ingamegolden.h"

namespace
{
class OverviewOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    OverviewOnScreen() : CInGameOnScreen("overview") {}
};

// The panel's place on the screen, as the sample interface puts it.
constexpr int32_t PANEL_X = 0;
constexpr int32_t PANEL_Y = 60;
constexpr int32_t PANEL_WIDTH = 640;
constexpr int32_t PANEL_HEIGHT = 480;

TEST_F(OverviewOnScreen, TheOverviewOfSRNAndItsVassalList)
{
    m_pIdler->ViewOverview();
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    Mvask::ExpectGolden(ingamegolden::Crop(Frame(), PANEL_X, PANEL_Y, PANEL_WIDTH, PANEL_HEIGHT), "overview",
                        "views/country");
    dynamic_cast<COverviewView&>(*m_pIdler->GetTabViews()[0]).ShowCreateVassal();
    Mvask::ExpectGolden(ingamegolden::Crop(Frame(), PANEL_X, PANEL_Y, PANEL_WIDTH, PANEL_HEIGHT), "overview_vassals",
                        "views/country");
}
} // namespace
