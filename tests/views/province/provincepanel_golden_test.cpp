// The province panel on the overview page of the capital of the sample game played as SRN, drawn through the system's
// OpenGL at 1280 x 1024 and compared with a reference picture of the panel.
#include <gtest/gtest.h>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "shell/d3dx/goldensupport.h"
#include "views/ingame/ingameidler.h"
#include "views/province/provinceview.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

class ProvincePanelOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    ProvincePanelOnScreen() : CInGameOnScreen("province") {}
    void SetUp() override
    {
        CInGameOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ASSERT_NE(m_pIdler->GetProvinceView(), nullptr);
    }
};
} // namespace

TEST_F(ProvincePanelOnScreen, TheOverviewPageOfTheCapital)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    m_pIdler->SelectProvince(pCapital);
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsShown());
    EXPECT_EQ(Panel.GetPage(), CProviceView::PAGE_OVERVIEW);
    EXPECT_TRUE(Panel.GetMissingNames().empty());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_overview", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheBuildingsPageOfTheCapital)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    Panel.ShowBuildBuildingsView();
    ASSERT_EQ(Panel.GetPage(), CProviceView::PAGE_BUILD_BUILDINGS);
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_buildings", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheColonyFaceOfAnUnsettledProvince)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* pUnsettled = nullptr;
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetTemplate() != nullptr &&
            pProvince->GetTemplate()->IsLand() && !pProvince->GetOwner().IsValid())
        {
            pUnsettled = pProvince;
            break;
        }
    }
    ASSERT_NE(pUnsettled, nullptr);
    m_pIdler->SelectProvince(pUnsettled);
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsColonyShown());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_colony", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheCentreOfTradeWithMerchantsOfSeveralCountries)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    CCenterOfTrade* const pCenter = pCapital->GetCenterOfTrade();
    ASSERT_NE(pCenter, nullptr);
    // Merchants of six countries: one holds the monopoly, the player two, the others one each.
    int32_t placed = 0;
    for (auto const& pRecord : pCenter->GetMerchants())
    {
        if (pRecord == nullptr || !pRecord->GetCountry().IsValid() || placed == 6)
        {
            continue;
        }
        bool const player = pRecord->GetCountry().GetID() == pGame->GetPlayer().GetID();
        pRecord->SetLevel(player ? 2 : placed == 0 ? 6 : 1);
        ++placed;
    }
    pCenter->CalculateTotalLevel();
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    Frame();
    TButton* const pCotButton = Panel.GetPageButton(CProviceView::COT_BUTTON);
    ASSERT_NE(pCotButton, nullptr);
    ClickAt(*pCotButton);
    ASSERT_EQ(Panel.GetPage(), CProviceView::PAGE_COT);
    EXPECT_EQ(Panel.GetProvince(), pCenter->GetLocation());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_cot", "views/province");
}
