// The loading screens: which picture each loading line shows, and the text left out without its font.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/render/rendersupport.h"
#include "views/map/rz5graphics.h"

namespace
{
// The game graphics object over a scripted card, made after the test wrote its loading screens.
class LoadingScreens : public rendertest::CRecordedGraphics
{
protected:
    std::unique_ptr<CRZ5Graphics> MakeGraphics(int32_t nScreens)
    {
        for (int32_t i = 0; i < nScreens; ++i)
        {
            Write("gfx/loadingscreens/screen" + std::to_string(i) + ".dds", rendertest::DdsBytes(4, 4, 0xFF102030u + i));
        }
        Write("gfx/loadingscreens/notes.txt", "not a picture");
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        return std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
    }
};

TEST_F(LoadingScreens, NextScreenStopsAtTheLastAndDeletingWrapsToTheFirst)
{
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGraphics(3);
    ASSERT_TRUE(pGraphics->HasDevice());
    EXPECT_EQ(CRZ5Graphics::_pRZ5Graphics, pGraphics.get());
    ASSERT_EQ(pGraphics->GetLoadingScreenCount(), 3);
    EXPECT_EQ(pGraphics->GetLoadingScreenNames()[0], CString("screen0.dds"));
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(pGraphics->HasLoadingScreen(i)) << i;
    }
    std::vector<int32_t> Shown;
    for (int32_t i = 0; i < 3; ++i)
    {
        pGraphics->ShowLoadText("Loading", true, true);
        Shown.push_back(pGraphics->GetShownLoadingScreen());
    }
    EXPECT_EQ(Shown, (std::vector<int32_t>{1, 2, 2}));
    pGraphics->DeleteLoadingScreens();
    EXPECT_TRUE(pGraphics->HasLoadingScreen(0));
    EXPECT_FALSE(pGraphics->HasLoadingScreen(2));
    m_Recording.Clear();
    pGraphics->ShowLoadText("Loading", true, false);
    EXPECT_EQ(pGraphics->GetLoadingScreenIndex(), 2);
    EXPECT_EQ(pGraphics->GetShownLoadingScreen(), 0);
    // A whole frame is presented even without the loading font.
    EXPECT_GT(m_Recording.Lines().size(), 0u);
    pGraphics.reset();
    EXPECT_EQ(CRZ5Graphics::_pRZ5Graphics, nullptr);
}

TEST_F(LoadingScreens, WithoutPicturesOnlyTheClearedFrameShowsAndTextAloneDrawsNothing)
{
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGraphics(0);
    EXPECT_EQ(pGraphics->GetLoadingScreenCount(), 0);
    pGraphics->ShowLoadText("Loading", true, true);
    EXPECT_EQ(pGraphics->GetShownLoadingScreen(), -1);
    m_Recording.Clear();
    pGraphics->ShowLoadText("Loading", false, false);
    EXPECT_EQ(m_Recording.Lines().size(), 0u) << m_Recording.Text();
}
} // namespace
