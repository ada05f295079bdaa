// The minimap: presses strictly inside move the camera (synthetic mouse), everything else passes on, and the view outline redraws only when something moved.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "graphics/render/primitives.h"
#include "views/gameui/gameuiworld.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5minimap.h"

namespace
{
// Checks how the minimap turns presses into camera targets and how it places its view outline,
// first as pure functions and then as a live sprite in the test GUI world. The pure cases fix the
// arithmetic. Pixels strictly inside the minimap scale to map coordinates with y flipped, and the
// outline box is centred on the camera's scaled position. The fixture builds the minimap icon from
// a GUI definition, binds it to a camera and drives frames with synthetic mouse and key events,
// then reads back which events the minimap left unhandled. Camera position (-1, -1) is a marker
// that no press produces, so a camera left there shows that the minimap ignored the event.
TEST(MinimapPress, OnlyPressesStrictlyInsideGiveATarget)
{
    // A 400 x 200 map over a 100 x 50 minimap gives four map units per minimap pixel on both axes.
    CVector2<float> const Map(400.0f, 200.0f);
    struct SCase
    {
        int32_t rx;
        int32_t ry;
        std::optional<CVector2<float>> Target;
    };
    // The camera's y counts up from the south edge; the minimap's top row is the north edge.
    for (SCase const& Case : {SCase{0, 10, std::nullopt}, SCase{10, 0, std::nullopt}, SCase{100, 10, std::nullopt},
                              SCase{10, 50, std::nullopt}, SCase{-3, 10, std::nullopt},
                              SCase{1, 1, CVector2<float>(0.0f, 200.0f)}, SCase{10, 2, CVector2<float>(36.0f, 196.0f)},
                              SCase{99, 49, CVector2<float>(392.0f, 8.0f)},
                              SCase{51, 26, CVector2<float>(200.0f, 100.0f)}})
    {
        // Column and row 0, the far edges (100 and 50) and negative values all give no target.
        // Inside, x maps to (rx - 1) * 4 and y to 200 - (ry - 1) * 4, so (10, 2) gives (36, 196)
        // and (51, 26) lands on the map centre (200, 100).
        std::optional<CVector2<float>> const Target = minimap::PressTarget(Case.rx, Case.ry, 100, 50, Map);
        // ASSERT rather than EXPECT, because Case.Target is dereferenced below and that is only
        // valid when both sides agree that a target exists.
        ASSERT_EQ(Target.has_value(), Case.Target.has_value()) << Case.rx << ", " << Case.ry;
        if (Target)
        {
            EXPECT_FLOAT_EQ(Target->x, Case.Target->x) << Case.rx << ", " << Case.ry;
            EXPECT_FLOAT_EQ(Target->y, Case.Target->y) << Case.rx << ", " << Case.ry;
        }
    }
}

TEST(MinimapOutline, CentredOnTheCameraAndSizedByItsCullingExtents)
{
    struct SCase
    {
        CVector2<float> Camera;
        int32_t nCullW;
        int32_t nCullH;
        minimap::SViewRectangle Expected;
    };
    // Minimap 100 x 50 at (20, 30) on the screen, map 400 x 200: the camera's
    // y counts up from the minimap's bottom.
    for (SCase const& Case :
         {SCase{CVector2<float>(200.0f, 100.0f), 100, 50, {66, 53, 74, 57}},
          SCase{CVector2<float>(0.0f, 0.0f), 10, 10, {19, 79, 20, 80}},
          SCase{CVector2<float>(100.0f, 20.0f), 10, 10, {44, 74, 45, 75}},
          SCase{CVector2<float>(400.0f, 200.0f), 250, 125, {110, 25, 130, 35}}})
    {
        // Camera (200, 100) maps to (20 + 200 / 4, 30 + 50 - 100 / 4) = (70, 55), and the box
        // reaches 4 pixels each way across and 2 up and down. Camera (400, 200) lands on (120, 30)
        // with half-sizes 10 and 5. A box less than a pixel wide still covers one pixel, as 19..20
        // around x = 20 shows.
        minimap::SViewRectangle const Box = minimap::ViewRectangle(Case.Camera, CVector2<float>(400.0f, 200.0f),
                                                                   CVector2<short>(100, 50),
                                                                   CVector2<float>(20.0f, 30.0f), Case.nCullW,
                                                                   Case.nCullH);
        EXPECT_EQ(Box.nLeft, Case.Expected.nLeft);
        EXPECT_EQ(Box.nTop, Case.Expected.nTop);
        EXPECT_EQ(Box.nRight, Case.Expected.nRight);
        EXPECT_EQ(Box.nBottom, Case.Expected.nBottom);
    }
}

// The minimap of a 100 x 60 sprite at (200, 100), over a 400 x 300 map.
class MinimapOnScreen : public gameuitest::CGameGuiWorld
{
protected:
    void SetUp() override
    {
        gameuitest::CGameGuiWorld::SetUp();
        // The sprite definition sets the minimap's place on the screen, which the press test
        // checks through GetPositionAtScreen.
        ASSERT_TRUE(ReadGui("guitypes = { iconType = { name = \"minimap_pic\" spriteType = \"big\" "
                            "position = { x = 200 y = 100 } } }\n"));
        m_pMinimap = m_pRZ5Gui->CreateRZ5MinimapIcon(CString("minimap_pic"), m_Set);
        ASSERT_NE(m_pMinimap, nullptr);
        m_pMinimap->Show();
        // With a 100 x 60 sprite over a 400 x 300 map, one minimap pixel is 4 map units across and
        // 5 down.
        m_pMinimap->SetView(&m_Camera, CVector2<float>(400.0f, 300.0f));
        // (-1, -1) is a position that no press inside the minimap can produce, so a camera still
        // there means that no press moved it.
        m_Camera.Set2dPosition(CVector2<float>(-1.0f, -1.0f));
        Frame(0, 0);
    }

    CRZ5Camera m_Camera{1024, 768};
    CRZ5Minimap* m_pMinimap = nullptr;
};

TEST_F(MinimapOnScreen, ALeftPressInsideMovesTheCameraAndIsTaken)
{
    ASSERT_EQ(m_pMinimap->GetPositionAtScreen(), CVector2<short>(200, 100));
    struct SCase
    {
        int x;
        int y;
        bool bTaken;
        CVector2<float> Camera;
    };
    // Screen (250, 130) is minimap pixel (50, 30), giving x = (50 - 1) * 4 = 196 and y = 300 - (30
    // - 1) * 5 = 155. Presses on column 200 or row 100 sit on the minimap's edge and are passed on
    // untouched.
    for (SCase const& Case : {SCase{201, 101, true, CVector2<float>(0.0f, 300.0f)},
                              SCase{250, 103, true, CVector2<float>(196.0f, 290.0f)},
                              SCase{250, 130, true, CVector2<float>(196.0f, 155.0f)},
                              SCase{200, 130, false, CVector2<float>(-1.0f, -1.0f)},
                              SCase{250, 100, false, CVector2<float>(-1.0f, -1.0f)},
                              SCase{299, 159, true, CVector2<float>(392.0f, 10.0f)}})
    {
        // Reset for every case, so each expectation sees only the move made by this press.
        m_Camera.Set2dPosition(CVector2<float>(-1.0f, -1.0f));
        // An event-free frame at the point comes first, so the press frame that follows starts
        // with the pointer already there.
        Frame(Case.x, Case.y);
        std::vector<CInputEvent> const Left = Frame(Case.x, Case.y, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
        // Frame returns the events that nothing handled, so an empty list means the minimap took
        // the press.
        EXPECT_EQ(Left.empty(), Case.bTaken) << Case.x << ", " << Case.y;
        EXPECT_FLOAT_EQ(m_Camera.Get2dPosition().x, Case.Camera.x) << Case.x << ", " << Case.y;
        EXPECT_FLOAT_EQ(m_Camera.Get2dPosition().y, Case.Camera.y) << Case.x << ", " << Case.y;
        // The release keeps the button from staying held into the next case.
        Frame(Case.x, Case.y, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    }
}

TEST_F(MinimapOnScreen, ReleasesMovesRightPressesAndPressesElsewhereAreLeftAlone)
{
    Frame(250, 130);
    std::vector<CInputEvent> const Left =
        Frame(250, 130,
              {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_RIGHT),
               MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED), MouseEvent(CInputEvent::MOUSE_MOVED),
               KeyEvent('a')});
    // All four events come back unhandled: the right press, the left release, the move and the
    // key.
    EXPECT_EQ(Left.size(), 4u);
    EXPECT_FLOAT_EQ(m_Camera.Get2dPosition().x, -1.0f);
    // Held and dragged: only the press moves the camera.
    Frame(250, 130, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_FLOAT_EQ(m_Camera.Get2dPosition().x, 196.0f);
    // The camera is moved away by hand, so the next check can tell whether the drag moves it
    // again.
    m_Camera.Set2dPosition(CVector2<float>(5.0f, 5.0f));
    Frame(270, 140, {MouseEvent(CInputEvent::MOUSE_MOVED)});
    EXPECT_FLOAT_EQ(m_Camera.Get2dPosition().x, 5.0f);
    // A press away from the minimap is not its to take.
    EXPECT_EQ(Frame(600, 600, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)}).size(), 1u);
    EXPECT_FLOAT_EQ(m_Camera.Get2dPosition().x, 5.0f);
}

TEST_F(MinimapOnScreen, TheOutlineRedrawsOnlyWhenTheCameraOrTheMinimapMoved)
{
    C2dLineObject* const pOutline = m_pMinimap->GetOutline();
    ASSERT_NE(pOutline, nullptr);
    m_Camera.Set2dPosition(CVector2<float>(200.0f, 150.0f));
    m_pMinimap->Update(nullptr);
    EXPECT_EQ(pOutline->GetPointCount(), 5);
    // A redraw refills the outline; a skipped one leaves it as the test left it.
    struct SCase
    {
        char const* pLabel;
        std::function<void()> Change;
        bool bRedraws;
    };
    // The cases run in order on shared state: each redraw becomes the baseline for the next case,
    // so the final "nothing again" checks that the minimap's move was recorded and is not redrawn
    // a second time.
    std::vector<SCase> const Cases = {
        {"nothing moved", [] {}, false},
        {"the camera zoomed", [this] { m_Camera.SetHeight(m_Camera.GetHeight() + 10.0f); }, true},
        {"the camera panned", [this] { m_Camera.Set2dPosition(CVector2<float>(210.0f, 150.0f)); }, true},
        {"the minimap moved",
         [this]
         {
             m_pMinimap->MoveTo(CVector2<short>(220, 100));
             // Its sprite reaches the new place when drawn.
             m_pGraphics->Render2dObjectsToScreen(true);
         },
         true},
        {"nothing again", [] {}, false},
    };
    for (SCase const& Case : Cases)
    {
        // The change comes before Update, so the minimap compares against the state it drew last.
        Case.Change();
        pOutline->RemovePoints();
        m_pMinimap->Update(nullptr);
        EXPECT_EQ(pOutline->GetPointCount(), Case.bRedraws ? 5 : 0) << Case.pLabel;
    }
}

TEST_F(MinimapOnScreen, TheMinimapShowsNoHoverLookAndTellsNoButtonObserver)
{
    std::vector<std::string> Heard;
    guitest::CHeard Listener(&Heard);
    auto Glue = Listener.ButtonGlue();
    m_pMinimap->Attach(&Glue);
    Frame(250, 130);
    Frame(250, 130, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(250, 130, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    // After the press and the release the icon is still up and the glue has recorded nothing, so
    // the minimap neither shows a pressed look nor reports to button observers.
    EXPECT_EQ(m_pMinimap->GetState(), BUTTON_UP);
    EXPECT_TRUE(Heard.empty());
    // Detached before Glue and Listener go out of scope at the end of the test.
    m_pMinimap->Detach(&Glue);
}
} // namespace
