// The mouse over every shown object of the in-game screen, and over the map in a grid, with the tooltip shown each
// frame on the screen's clock: the tooltips post no command and leave the game's digest as it was; days run after
// such a script end on the digest the game reaches alone.
#include <gtest/gtest.h>

#include "game/world/digest.h"
#include "graphics/gui/textbox.h"
#include "support/samplegame.h"
#include "support/text.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamescreen.h"
#include "views/support/screenharness.h"

namespace
{
class ScreenHover : public ingamescreen::IngameScreen
{
};

TEST_F(ScreenHover, HoveringEveryObjectAndTheMapPostsNothingAndKeepsTheDigest)
{
    Build();
    double fNow = 0.0;
    m_pIdler->SetClock([&fNow]() { return fNow; });
    screenharness::CCommandWatch Watch(*s_pGame, "hover");
    int32_t nHovered = 0;
    int32_t nShown = 0;
    auto Hover = [&](CPoint<int> const& At) {
        // Arrive, then rest past the second so that both texts are made and shown.
        for (double fRest : {0.0, 1.5})
        {
            fNow += fRest + 0.01;
            Frame(At.x, At.y);
            m_pIdler->UpdateTooltip();
        }
        nShown += m_pIdler->GetToolTipBox()->IsActive() ? 1 : 0;
        ++nHovered;
    };
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        Hover(screenharness::HoverPoint(*pObject));
        // Asked directly too: every object, whatever the mouse picked at its corner.
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    CVector2<int> const Screen = m_pIdler->GetScreenSize();
    for (int32_t y = 8; y < Screen.y; y += 96)
    {
        for (int32_t x = 8; x < Screen.x; x += 128)
        {
            Hover(CPoint<int>(x, y));
        }
    }
    EXPECT_GT(nHovered, 20);
    EXPECT_GT(nShown, 0) << "some hover shows a tooltip";
    EXPECT_EQ(Watch.Finish(), 0) << "see " << Watch.GetPath();
    EXPECT_EQ(ComputeDigest(*Game()), Watch.GetStartDigest());
}

// The same days run twice from the start: once by the game alone, once after the mouse rested on every shown object
// of the screen. Nothing was recorded, and both runs end on the same digest.
TEST_F(ScreenHover, AHoverOnlyScriptEndsOnTheDigestOfTheGameRunAlone)
{
    constexpr int32_t DAYS = 12;
    // A new game on the world and map already loaded.
    auto const Restart = []() {
        delete s_pGame;
        CCurrentGameState::UninitialiseInstance();
        s_pGame = samplegame::StartGame("SRN", CRZ5Date(1453, 5, 30));
    };
    Restart();
    s_pGame->RunDays(DAYS);
    uint64_t const nAlone = ComputeDigest(*Game());
    Restart();
    Build();
    double fNow = 0.0;
    m_pIdler->SetClock([&fNow]() { return fNow; });
    screenharness::CCommandWatch Watch(*s_pGame, "hover_run");
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        CPoint<int> const At = screenharness::HoverPoint(*pObject);
        for (double fRest : {0.0, 1.5})
        {
            fNow += fRest + 0.01;
            Frame(At.x, At.y);
            m_pIdler->UpdateTooltip();
        }
    }
    s_pGame->RunDays(DAYS);
    EXPECT_EQ(Watch.Finish(), 0) << "see " << Watch.GetPath();
    EXPECT_NE(Watch.GetStartDigest(), nAlone) << "the days changed the game";
    EXPECT_EQ(support::TextOf(FormatDigest(ComputeDigest(*Game()))), support::TextOf(FormatDigest(nAlone)));
}
} // namespace
