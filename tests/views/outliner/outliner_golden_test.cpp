// The outliner with every group shown and its configuration window, on the in-game screen of the sample game played
// as SRN, drawn through the system's OpenGL at 1280 x 1024 and compared with reference pictures of the two windows.
#include <gtest/gtest.h>

#include "game/settings/settings.h"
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
