// The policies tab of SRN on 1453.5.30 with its government selection, the military and the religion tabs, on the in-game screen of the sample game,
// compared with reference pictures of the domestic panel.
#include <gtest/gtest.h>

#include "views/country/militarytab.h"
#include "views/country/policiestab.h"
#include "views/country/religiontab.h"
#include "views/support/ingamegolden.h"

namespace
{
class PoliciesOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    PoliciesOnScreen() : CInGameOnScreen("policies") {}
};

// The panel's place on the screen, as the sample interface puts it.
constexpr int32_t POLICIES_PANEL_X = 0;
constexpr int32_t POLICIES_PANEL_Y = 60;
constexpr int32_t POLICIES_PANEL_WIDTH = 640;
constexpr int32_t POLICIES_PANEL_HEIGHT = 480;

TEST_F(PoliciesOnScreen, ThePoliciesOfSRNAndTheGovernmentSelection)
{
    m_pIdler->ViewPolicies();
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    m_pIdler->Idle();
    Mvask::ExpectGolden(ingamegolden::Crop(Frame(), POLICIES_PANEL_X, POLICIES_PANEL_Y, POLICIES_PANEL_WIDTH, POLICIES_PANEL_HEIGHT), "policies",
                        "views/country");
    dynamic_cast<CPoliciesView&>(*m_pIdler->GetTabViews()[1]).OpenFogChange();
    Mvask::ExpectGolden(ingamegolden::Crop(Frame(), POLICIES_PANEL_X, POLICIES_PANEL_Y, POLICIES_PANEL_WIDTH, POLICIES_PANEL_HEIGHT),
                        "policies_government", "views/country");
}
TEST_F(PoliciesOnScreen, TheMilitaryOfSRN)
{
    m_pIdler->ViewMilitary();
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    Mvask::ExpectGolden(ingamegolden::Crop(Frame(), POLICIES_PANEL_X, POLICIES_PANEL_Y, POLICIES_PANEL_WIDTH,
                                           POLICIES_PANEL_HEIGHT),
                        "military", "views/country");
}
TEST_F(PoliciesOnScreen, TheReligionOfSRN)
{
    m_pIdler->ViewReligion();
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    Mvask::ExpectGolden(ingamegolden::Crop(Frame(), POLICIES_PANEL_X, POLICIES_PANEL_Y, POLICIES_PANEL_WIDTH,
                                           POLICIES_PANEL_HEIGHT),
                        "religion", "views/country");
}
} // namespace
