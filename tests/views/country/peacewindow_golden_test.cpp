// The peace window of SRN's war with CRV on the in-game screen, drawn through the system's OpenGL at 1280 x 1024: a
// demand with two provinces ceded, the small map coloured by the terms, compared with its reference picture.
#include <gtest/gtest.h>

#include <vector>

#include "game/country/country.h"
#include "game/world/gamestate.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "shell/d3dx/goldensupport.h"
#include "views/country/peacesample.h"
#include "views/support/ingamegolden.h"

namespace
{
class PeaceWindowOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    PeaceWindowOnScreen() : CInGameOnScreen("peace") {}
};

TEST_F(PeaceWindowOnScreen, ADemandOfTwoProvincesShowsThemCededOnTheMap)
{
    peacesample::CTwoProvincesInPlay const inPlay;
    ASSERT_NE(inPlay.GetClaimed(), nullptr);
    CCountry const* const pTarget = CCurrentGameState::AccessInstance()->GetCountry(samplegame::TagOf("CRV"));
    m_pIdler->SetCityView(pTarget->GetCapital());
    m_pIdler->ShowPeace();
    CPeaceView& view = *m_pIdler->GetPeaceView();
    ASSERT_TRUE(view.IsShown());
    view.GetPrePeaceWindow().Get()->GetButton(CString("demand_button"))->NotifyClicked();
    CFixedWindow* const pWindow = view.GetWindow().Get();
    ASSERT_NE(pWindow, nullptr);
    int32_t ticked = 0;
    for (CStandardlistboxItem* pRow : pWindow->GetListbox(CString("peace_list"))->GetRows())
    {
        if (ticked < 2)
        {
            dynamic_cast<CPeaceTermRow*>(pRow)->GetBox()->SetDown();
            ++ticked;
        }
    }
    ASSERT_EQ(ticked, 2);
    EXPECT_EQ(view.GetTerms().GetProvinces().GetCount(), 2);
    Mvask::SPicture const screen = Frame();
    CVector2<short> const at = pWindow->GetScreenPosition();
    CVector2<int> const size = pWindow->GetSize();
    Mvask::ExpectGolden(Mvask::CropPicture(screen, at.x, at.y, size.x, size.y), "peace_window_two_provinces",
                        "views/country");
    m_pIdler->HidePeace();
}
} // namespace
