// The unit list of two selected armies of the sample game played as SRN, and the reorganisation panel of the two
// standing together, drawn through the system's OpenGL at 1280 x 1024 and compared with reference pictures.
#include <gtest/gtest.h>

#include <vector>

#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/world/gamestate.h"
#include "shell/d3dx/goldensupport.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/unitviews.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

// Fixture on the on-screen in-game sample. PlayerArmies returns the player's units that are
// armies, in the order of the player's unit list.
class UnitPanelsOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    UnitPanelsOnScreen() : CInGameOnScreen("unitpanels") {}
    std::vector<CUnit*> PlayerArmies() const
    {
        std::vector<CUnit*> Found;
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        for (CUnit* pUnit : pGame->GetCountry(pGame->GetPlayer())->GetUnits())
        {
            if (pUnit->IsArmy())
            {
                Found.push_back(pUnit);
            }
        }
        return Found;
    }
};
} // namespace

TEST_F(UnitPanelsOnScreen, TheUnitListOfTwoSelectedArmies)
{
    std::vector<CUnit*> const Armies = PlayerArmies();
    ASSERT_GE(Armies.size(), 2u);
    // Selecting two armies in turn must give two unit views, stacked one above the other.
    m_pIdler->SelectUnit(Armies[0]);
    m_pIdler->SelectUnit(Armies[1]);
    CUnitViews const& Views = *m_pIdler->GetUnitViews();
    ASSERT_EQ(Views.GetUnitViews().size(), 2u);
    Mvask::SPicture const Full = Frame();
    CFixedWindow* const pFirst = Views.GetUnitViews().front()->GetWindow();
    CFixedWindow* const pSecond = Views.GetUnitViews().back()->GetWindow();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    CVector2<short> const Top = pFirst->GetPosition();
    CVector2<short> const Bottom = pSecond->GetPosition();
    CVector2<int> const Size = pSecond->GetSize();
    // The crop spans from the top of the first view to the bottom of the second, using the second
    // view's width. For example, a top at 100 and a second view at 300 that is 150 tall give a
    // height of 350.
    Mvask::ExpectGolden(Crop(Full, Top.x, Top.y, Size.x, Bottom.y + Size.y - Top.y), "unitpanels_two_armies",
                        "views/province");
}

TEST_F(UnitPanelsOnScreen, TheReorganisationPanelOfTwoArmiesTogether)
{
    std::vector<CUnit*> const Armies = PlayerArmies();
    ASSERT_GE(Armies.size(), 2u);
    // Moving the second army onto the first army's location makes the pair eligible to be
    // reorganised together.
    Armies[1]->SetLocation(Armies[0]->GetLocation());
    m_pIdler->SelectUnit(Armies[0]);
    m_pIdler->SelectUnit(Armies[1]);
    m_pIdler->ShowReorganise();
    CReorgPanel& Panel = m_pIdler->GetUnitViews()->GetReorgPanel();
    ASSERT_TRUE(Panel.IsShown());
    Mvask::SPicture const Full = Frame();
    // Checked again after the frame is drawn, so the panel did not close while drawing and the
    // crop shows it.
    ASSERT_TRUE(Panel.IsShown()) << "the two stand together";
    CFixedWindow* const pWindow = Panel.GetWindow();
    ASSERT_NE(pWindow, nullptr);
    CVector2<short> const At = pWindow->GetPosition();
    CVector2<int> const Size = pWindow->GetSize();
    Mvask::ExpectGolden(Crop(Full, At.x, At.y, Size.x, Size.y), "unitpanels_reorganisation", "views/province");
}
