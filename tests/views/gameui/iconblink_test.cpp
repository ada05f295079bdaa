// Icon blinking: toggles at most every tenth of a second, up after two seconds, and the icon's state free again however the blink ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gameuiworld.h"
#include "graphics/gui/widgets3d.h"
#include "views/gameui/iconblink.h"

namespace
{
// Reads a single icon type "blinker" at (100, 100), creates and shows the icon and starts the
// scripted clock.
class IconBlink : public gameuitest::CGameGuiWorld
{
protected:
    void SetUp() override
    {
        gameuitest::CGameGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui("guitypes = { iconType = { name = \"blinker\" spriteType = \"btn\" "
                            "position = { x = 100 y = 100 } } }\n"));
        m_pIcon = m_pGui->CreateIcon(CString("blinker"), m_Set);
        ASSERT_NE(m_pIcon, nullptr);
        m_pIcon->Show();
        m_Clock.Start();
    }

    CRZIcon* m_pIcon = nullptr;
    // The clock reads the fixture's m_fNow by pointer, so assigning m_fNow moves time for the
    // blink.
    guitest::CScriptedClock m_Clock{&m_fNow};
};

// Times are seconds after a clock start at 10.0. In the third case, 0.05 and 0.1 bring no toggle;
// 0.11 is more than 0.1 s after the start and toggles to OVER; 0.16 is only 0.05 s later and
// brings none; 0.22 toggles back to UP. Update returns true up to and including 2.0 s, then false,
// leaving the icon UP.
TEST_F(IconBlink, UpdatesFollowTheClock)
{
    struct SStep
    {
        double fAt;
        bool bGoesOn;
        EButtonState eState;
    };
    struct SCase
    {
        char const* pLabel;
        EButtonState eStart;
        std::vector<SStep> Steps;
    };
    std::vector<SCase> const Cases = {
        {"first update at 2.5 s", BUTTON_UP, {{2.5, false, BUTTON_UP}}},
        {"from over, up at the first toggle", BUTTON_OVER, {{0.15, true, BUTTON_UP}, {0.3, true, BUTTON_OVER}}},
        {"0.05 s apart no toggle, then the first after 0.1 s",
         BUTTON_UP,
         {{0.05, true, BUTTON_UP}, {0.1, true, BUTTON_UP}, {0.11, true, BUTTON_OVER}, {0.16, true, BUTTON_OVER},
          {0.22, true, BUTTON_UP}}},
        {"exactly 2 s still blinks, later ends up", BUTTON_UP,
         {{1.0, true, BUTTON_OVER}, {2.0, true, BUTTON_UP}, {2.0001, false, BUTTON_UP}}},
        {"ends up from over", BUTTON_UP, {{1.0, true, BUTTON_OVER}, {2.5, false, BUTTON_UP}}},
    };
    for (SCase const& Case : Cases)
    {
        // Each case restarts the clock at 10.0 and builds its own blink, which is destroyed at the
        // end of the iteration.
        m_fNow = 10.0;
        m_Clock.Start();
        m_pIcon->SetState(Case.eStart);
        CRZIconBlink Blink(*m_pIcon, &m_Clock);
        // Building the blink holds the icon's state, so pointer frames cannot change it while it
        // blinks.
        EXPECT_TRUE(m_pIcon->IsStateHeld()) << Case.pLabel;
        for (SStep const& Step : Case.Steps)
        {
            m_fNow = 10.0 + Step.fAt;
            EXPECT_EQ(Blink.Update(), Step.bGoesOn) << Case.pLabel << " at " << Step.fAt;
            EXPECT_EQ(m_pIcon->GetState(), Step.eState) << Case.pLabel << " at " << Step.fAt;
        }
    }
}

TEST_F(IconBlink, AFinishedBlinkLetsThePointerLightTheIconAgain)
{
    // The blink is made with new and deleted by hand so that its end at 2.5 s and its deletion
    // happen at separate points.
    auto* const pBlink = new CRZIconBlink(*m_pIcon, &m_Clock);
    // While it blinks, the pointer over the icon does not change its state.
    m_fNow = 0.05;
    Frame(105, 105);
    EXPECT_EQ(m_pIcon->GetState(), BUTTON_UP);
    m_fNow = 2.5;
    EXPECT_FALSE(pBlink->Update());
    delete pBlink;
    EXPECT_FALSE(m_pIcon->IsStateHeld());
    Frame(105, 105);
    // Once the hold is released, the pointer at (105, 105) over the icon lights it again.
    EXPECT_EQ(m_pIcon->GetState(), BUTTON_OVER) << "the hold would have kept it up for good";
    // Moving the pointer away brings the icon back to UP, so the pointer drives its state again.
    Frame(600, 600);
    EXPECT_EQ(m_pIcon->GetState(), BUTTON_UP);
}

// However a blink ends before its two seconds, the icon is left up and free;
// an icon that dies first is left alone and the blink ends.
TEST_F(IconBlink, EndsCleanlyWhenCutShort)
{
    enum class EEnd
    {
        BlinkDeleted,
        IconKilled,
        IconKilledAndDeleted,
        RootCleared,
    };
    struct SCase
    {
        char const* pLabel;
        EEnd eEnd;
    };
    std::vector<SCase> const Cases = {
        {"blink deleted while over", EEnd::BlinkDeleted},
        {"icon killed, not yet deleted", EEnd::IconKilled},
        {"icon killed and deleted by the next pass", EEnd::IconKilledAndDeleted},
        {"root cleared and the icon deleted", EEnd::RootCleared},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pLabel);
        // Each case gets a fresh icon, so a killed or cleared icon from an earlier case is never
        // reused.
        CRZIcon* const pIcon = m_pGui->CreateIcon(CString("blinker"), m_Set);
        ASSERT_NE(pIcon, nullptr);
        pIcon->Show();
        m_fNow = 0.0;
        m_Clock.Start();
        auto pBlink = std::make_unique<CRZIconBlink>(*pIcon, &m_Clock);
        m_fNow = 0.5;
        // At 0.5 s the blink has toggled from UP to OVER, so every cut below happens while the
        // icon is lit.
        ASSERT_TRUE(pBlink->Update());
        ASSERT_EQ(pIcon->GetState(), BUTTON_OVER);
        switch (Case.eEnd)
        {
        case EEnd::BlinkDeleted:
            pBlink.reset();
            EXPECT_EQ(pIcon->GetState(), BUTTON_UP);
            EXPECT_FALSE(pIcon->IsStateHeld());
            Frame(105, 105);
            EXPECT_EQ(pIcon->GetState(), BUTTON_OVER) << "the pointer lights the icon again";
            Frame(600, 600);
            // The icon is killed so it is removed like the icons of the other cases.
            pIcon->KillObject();
            break;
        case EEnd::IconKilled:
            pIcon->KillObject();
            m_fNow = 0.7;
            EXPECT_FALSE(pBlink->Update());
            EXPECT_FALSE(pIcon->IsStateHeld());
            EXPECT_EQ(pIcon->GetState(), BUTTON_UP);
            pBlink.reset();
            break;
        case EEnd::IconKilledAndDeleted:
            pIcon->KillObject();
            // The frame after KillObject is the pass that deletes the icon, so Update below runs
            // after the icon is gone.
            Frame(600, 600);
            m_fNow = 0.7;
            // Under the sanitizers a touch of the deleted icon fails here.
            EXPECT_FALSE(pBlink->Update());
            EXPECT_FALSE(pBlink->Update());
            pBlink.reset();
            break;
        case EEnd::RootCleared:
            // Removes every object of the root, including this case's icon, before the next frame.
            m_pGui->ClearObjects();
            Frame(600, 600);
            m_fNow = 0.7;
            EXPECT_FALSE(pBlink->Update());
            pBlink.reset();
            break;
        }
        // One frame with the pointer away ends each case.
        Frame(600, 600);
    }
}

// A blink outliving the whole interface root (its owner's list dies later)
// must not reach into the root's deleted icons.
TEST_F(IconBlink, OutlivesItsInterfaceRoot)
{
    // The blink is kept alive across m_pGui.reset(). The fixture's root and icon pointers are
    // nulled first because they would point into the deleted root.
    auto pBlink = std::make_unique<CRZIconBlink>(*m_pIcon, &m_Clock);
    m_fNow = 0.5;
    ASSERT_TRUE(pBlink->Update());
    m_pRZ5Gui = nullptr;
    m_pIcon = nullptr;
    m_pGui.reset();
    m_fNow = 0.7;
    EXPECT_FALSE(pBlink->Update());
    pBlink.reset();
}
} // namespace
