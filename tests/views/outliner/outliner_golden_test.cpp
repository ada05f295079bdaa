// The outliner with every group shown and its configuration window, the manpower tooltip with its second text over
// the top bar, and a tooltip with its second text at the bottom-right corner of the screen, kept wholly on it, on the in-game screen of the sample game played as SRN, drawn through the system's OpenGL at
// 1280 x 1024 and compared with reference pictures.
#include <gtest/gtest.h>

#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/ingame/selection.h"
#include "views/ingame/unitviews.h"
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

// The screen as it starts, the outliner closed.
class CornerTooltipOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    CornerTooltipOnScreen() : CInGameOnScreen("corner_tooltip") {}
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

// Two armies selected show the panel of several units; the player drags it into the bottom-right corner, onto the bottom bar, and rests
// the mouse on its reorganise button: the box stands above the pointer (low on the screen), pushed left and up until
// it ends inside the screen, the rule and the second text under the main text.
TEST_F(CornerTooltipOnScreen, ATwoPartTooltipAtTheBottomRightCornerEndsWhollyOnTheScreen)
{
    CCountry* const pPlayer = CCurrentGameState::AccessInstance()->GetPlayer().GetCountry();
    ASSERT_NE(pPlayer, nullptr);
    int32_t nArmies = 0;
    for (CUnit* pUnit : pPlayer->GetUnits())
    {
        if (pUnit->IsArmy() && nArmies < 2)
        {
            m_pIdler->AccessSelection().SelectUnit(pUnit);
            ++nArmies;
        }
    }
    ASSERT_EQ(nArmies, 2);
    // The screen takes input a few frames after its device is made.
    for (int32_t i = 0; i < 12; ++i)
    {
        m_pIdler->Idle();
    }
    CFixedWindow* const pPanel = m_pIdler->GetUnitViews()->GetMultiUnitWindow();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->IsShown());
    CVector2<int> const PanelSize = pPanel->GetSize();
    // On the bottom bar's top edge, against the right edge of the screen.
    CFixedWindow* const pBottomBar = m_pIdler->GetWindow("menubar");
    ASSERT_NE(pBottomBar, nullptr);
    pPanel->MoveTo(CVector2<short>(static_cast<short>(kWidth - PanelSize.x),
                                   static_cast<short>(pBottomBar->GetPositionAtScreen().y - PanelSize.y)));
    pPanel->MoveToFront();
    TButton* const pButton = pPanel->GetButton(CString(CUnitViews::REORGANISE_BUTTON));
    ASSERT_NE(pButton, nullptr);
    Frame();
    CVector2<short> const At = pButton->GetPositionAtScreen();
    ASSERT_GT(At.x, kWidth / 2);
    ASSERT_GT(At.y, kHeight * 4 / 5);
    m_Mouse.m_Position = CPoint<int>(At.x + 4, At.y + 4);
    Frame();
    CToolTip const Shown = m_pIdler->GetCurrentTooltip();
    ASSERT_FALSE(Shown.m_MainText.IsEmpty());
    ASSERT_FALSE(Shown.m_SecondText.IsEmpty());
    EXPECT_FALSE(Shown.m_bBelow) << "four fifths down the screen the box stands on its anchor";
    m_fNow += 1.5;
    Mvask::SPicture const Picture = Frame();
    CTooltipDisplay const& Display = m_pIdler->GetTooltipDisplay();
    EXPECT_EQ(Display.GetShownText(), CTooltipDisplay::ComposeText(Shown, true));
    CPoint<int> const Size = Display.GetShownSize();
    CVector2<short> const Box = m_pIdler->GetToolTipBox()->GetPositionAtScreen();
    EXPECT_GT(Shown.m_Position.x + Size.x, kWidth) << "left at its anchor the box would run off the right edge";
    EXPECT_GE(Box.x, 0);
    EXPECT_GE(Box.y, 0);
    EXPECT_LE(Box.x + Size.x, kWidth);
    EXPECT_LE(Box.y + Size.y, kHeight);
    Mvask::ExpectGolden(Crop(Picture, kWidth - 480, kHeight - 360, 480, 360), "corner_tooltip", "views/outliner");
}
