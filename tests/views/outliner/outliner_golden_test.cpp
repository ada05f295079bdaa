// The outliner with every group shown and its configuration window, and the manpower tooltip with its second text
// over the top bar, on the in-game screen of the sample game played as SRN, drawn through the system's OpenGL at
// 1280 x 1024 and compared with reference pictures.
#include <gtest/gtest.h>

#include "game/settings/settings.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/outliner/outliner.h"
#include "views/support/ingamegolden.h"

namespace
{
constexpr int32_t kWidth = ingamegolden::SCREEN_WIDTH;
constexpr int32_t kHeight = ingamegolden::SCREEN_HEIGHT;
using ingamegolden::Crop;

// Every group of the outliner shown.
class OutlinerOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    OutlinerOnScreen() : CInGameOnScreen("outliner") {}
    void BeforeBuild() override
    {
        CList<int>& Outliner = CSettings::AccessInstance().GetVisibleOutlinerTypes();
        Outliner.RemoveAll();
        for (int nEntry = 1; nEntry <= 15; ++nEntry)
        {
            Outliner.Append(nEntry);
        }
    }
    void SetUp() override
    {
        CInGameOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ASSERT_NE(m_pIdler->GetOutLiner(), nullptr);
        m_pIdler->GetOutLiner()->SetSettingsSaver([]() {});
    }
    void TearDown() override
    {
        CInGameOnScreen::TearDown();
        CSettings::AccessInstance().GetVisibleOutlinerTypes().RemoveAll();
    }
};
} // namespace

TEST_F(OutlinerOnScreen, EveryGroupShownAndTheConfigurationWindow)
{
    COutLiner& OutLiner = *m_pIdler->GetOutLiner();
    ASSERT_TRUE(OutLiner.IsShown());
    EXPECT_EQ(COutLiner::HeightLimit(kHeight), OutLiner.GetHeightLimit());
    EXPECT_FALSE(OutLiner.GetRows().empty());
    Mvask::ExpectGolden(Crop(Frame(), kWidth - 260, 60, 260, 480), "outliner_all_groups", "views/outliner");
    OutLiner.ShowConfig();
    Mvask::ExpectGolden(Crop(Frame(), kWidth - 540, 60, 260, 400), "outliner_configuration", "views/outliner");
}

TEST_F(OutlinerOnScreen, TheManpowerTooltipWithItsSecondTextOverTheTopBar)
{
    CFixedWindow* const pTopBar = m_pIdler->GetWindow("topbar");
    ASSERT_NE(pTopBar, nullptr);
    CRZIcon* const pIcon = pTopBar->GetIcon(CString("icon_manpower"));
    ASSERT_NE(pIcon, nullptr);
    // The screen takes input a few frames after its device is made; the icon stands where it was drawn.
    for (int32_t i = 0; i < 12; ++i)
    {
        m_pIdler->Idle();
    }
    CVector2<short> const At = pIcon->GetPositionAtScreen();
    m_Mouse.m_Position = CPoint<int>(At.x + 4, At.y + 4);
    Frame();
    CToolTip const Shown = m_pIdler->GetCurrentTooltip();
    ASSERT_FALSE(Shown.m_MainText.IsEmpty());
    ASSERT_FALSE(Shown.m_SecondText.IsEmpty());
    // After more than a second's rest the rule and the second text follow the figures.
    m_fNow += 1.5;
    Mvask::SPicture const Picture = Frame();
    EXPECT_EQ(m_pIdler->GetTooltipDisplay().GetShownText(), CTooltipDisplay::ComposeText(Shown, true));
    Mvask::ExpectGolden(Crop(Picture, 600, 0, 480, 300), "manpower_tooltip", "views/outliner");
}
