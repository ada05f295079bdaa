// The foreign-country page of Corvalle as the sample game's Serrane sees it, drawn through the system's OpenGL at
// 1280 x 1024 and compared with a reference picture of the province panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "shell/d3dx/goldensupport.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/country/courttab.h"
#include "views/country/diplomacypage.h"
#include "views/ingame/ingameidler.h"
#include "views/province/provinceview.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

// Adds nothing to the shared in-game screen fixture but the name its base constructor receives.
class DiplomacyPageOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    DiplomacyPageOnScreen() : CInGameOnScreen("diplomacy") {}
};

TEST_F(DiplomacyPageOnScreen, CorvalleAtWarWithThePlayer)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // First Harnwald's page: the advisor seats show the court, the seats beyond it the empty picture, enabled.
    CCountry const* const pHarnwald = pGame->GetCountry(CCountryDataBase::GetInstance()->GetTag("HRN"));
    // Selecting a capital opens the province panel, whose diplomacy page shows the country owning
    // that capital, as checked below for Corvalle.
    m_pIdler->SelectProvince(pGame->GetProvince(pHarnwald->GetCapital()));
    ASSERT_NE(m_pIdler->GetProvinceView()->GetDiplomacyView(), nullptr);
    auto* const pPage = dynamic_cast<CFixedWindow*>(m_pIdler->GetProvinceView()->GetDiplomacyView()->GetWindow());
    ASSERT_NE(pPage, nullptr);
    // The court is copied so its advisors can be matched to seats by index.
    std::vector<CAdvisor*> court;
    for (CAdvisor* pAdvisor : pHarnwald->GetCourt())
    {
        court.push_back(pAdvisor);
    }
    // Seat names count from one: n = 0 checks "advisor_1". With a court of two, "advisor_3" must
    // show the empty frame yet stay enabled.
    for (size_t n = 0; n < 3; ++n)
    {
        CRZIcon* const pSeat = pPage->GetIcon(CString(("advisor_" + std::to_string(n + 1)).c_str()));
        ASSERT_NE(pSeat, nullptr);
        EXPECT_EQ(pSeat->GetFrame(), n < court.size() ? CCourtView::TypeFrame(court[n]) : CCourtView::EmptyTypeFrame())
            << n;
        EXPECT_NE(pSeat->GetState(), BUTTON_DISABLED) << n;
    }
    CCountry const* const pCorvalle = pGame->GetCountry(CCountryDataBase::GetInstance()->GetTag("CRV"));
    ASSERT_NE(pCorvalle, nullptr);
    // Selecting a second capital must switch the same panel's page to Corvalle.
    m_pIdler->SelectProvince(pGame->GetProvince(pCorvalle->GetCapital()));
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsShown());
    ASSERT_TRUE(Panel.IsDiplomacyShown());
    ASSERT_NE(Panel.GetDiplomacyView(), nullptr);
    EXPECT_EQ(Panel.GetDiplomacyView()->GetCountry(), pCorvalle->GetCountryTag());
    // The message, streamed only on failure, names the first unresolved interface name.
    EXPECT_TRUE(Panel.GetMissingNames().empty()) << Panel.GetMissingNames().front();
    CVector2<short> position;
    CVector2<short> size;
    // The frame is drawn before the panel's rectangle is read, so the crop matches what was drawn.
    Mvask::SPicture const Full = Frame();
    // The position and size are filled in here and then used to cut only the panel out of the full
    // screen picture.
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "diplomacy_crv", "views/country");
}
} // namespace
