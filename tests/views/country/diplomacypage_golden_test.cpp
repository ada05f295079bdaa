// The foreign-country page of Corvalle as the sample game's Serrane sees it, drawn through the system's OpenGL at
// 1280 x 1024 and compared with a reference picture of the province panel.
#include <gtest/gtest.h>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "shell/d3dx/goldensupport.h"
#include "views/country/diplomacypage.h"
#include "views/ingame/ingameidler.h"
#include "views/province/provinceview.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

class DiplomacyPageOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    DiplomacyPageOnScreen() : CInGameOnScreen("diplomacy") {}
};

TEST_F(DiplomacyPageOnScreen, CorvalleAtWarWithThePlayer)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry const* const pCorvalle = pGame->GetCountry(CCountryDataBase::GetInstance()->GetTag("CRV"));
    ASSERT_NE(pCorvalle, nullptr);
    m_pIdler->SelectProvince(pGame->GetProvince(pCorvalle->GetCapital()));
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsShown());
    ASSERT_TRUE(Panel.IsDiplomacyShown());
    ASSERT_NE(Panel.GetDiplomacyView(), nullptr);
    EXPECT_EQ(Panel.GetDiplomacyView()->GetCountry(), pCorvalle->GetCountryTag());
    EXPECT_TRUE(Panel.GetMissingNames().empty()) << Panel.GetMissingNames().front();
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "diplomacy_crv", "views/country");
}
} // namespace
