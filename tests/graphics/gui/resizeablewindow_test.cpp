// Resizeable windows: dragging within the screen, resizing above the minimum, scroll bars where content overflows, scrolling the content.
#include <gtest/gtest.h>

#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/resizeablewindow.h"
#include "graphics/gui/scrollbar.h"
#include "guisupport.h"

namespace
{
// Resizer's body is 300 x 400 at 100, 100. Rz_far at x 310 lies past that width while rz_button
// lies inside it. Scroll is horizontal and Scroll2 upright. Tall's content reaches from y 0 down
// to bottom_button at 580. Bare has no parts, and broken_parts names parts that no type defines.
constexpr char RESIZEABLE_TYPES[] = R"(guitypes = {
    windowType = {
        name = "resizer" background = "rz_body" position = { x = 100 y = 100 } size = { x = 300 y = 400 }
        horizontalBorder = "rz_border" verticalBorder = "rz_border"
        guiButtonType = { name = "rz_body" quadTextureSprite = "big" }
        guiButtonType = { name = "rz_border" quadTextureSprite = "pip" }
        guiButtonType = { name = "rz_button" quadTextureSprite = "pip" position = { x = 20 y = 20 } }
        guiButtonType = { name = "rz_far" quadTextureSprite = "pip" position = { x = 310 y = 20 } }
        scrollbarType = { name = "Scroll" slider = "rz_pip" track = "rz_track" leftButton = "rz_pip" rightButton = "rz_pip"
                          size = { x = 200 y = 20 } maxValue = 1 stepSize = 1 horizontal = 1
                          guiButtonType = { name = "rz_pip" quadTextureSprite = "pip" }
                          guiButtonType = { name = "rz_track" quadTextureSprite = "btn" } }
        scrollbarType = { name = "Scroll2" slider = "rz_pip" track = "rz_track" leftButton = "rz_pip" rightButton = "rz_pip"
                          size = { x = 20 y = 200 } maxValue = 1 stepSize = 1
                          guiButtonType = { name = "rz_pip" quadTextureSprite = "pip" }
                          guiButtonType = { name = "rz_track" quadTextureSprite = "btn" } }
    }
    windowType = {
        name = "tall" parent = "resizer" background = "rz_body" position = { x = 100 y = 100 } size = { x = 300 y = 400 }
        horizontalBorder = "rz_border" verticalBorder = "rz_border"
        guiButtonType = { name = "rz_body" quadTextureSprite = "big" }
        guiButtonType = { name = "rz_border" quadTextureSprite = "pip" }
        guiButtonType = { name = "top_button" quadTextureSprite = "pip" position = { x = 20 y = 0 } }
        guiButtonType = { name = "bottom_button" quadTextureSprite = "pip" position = { x = 20 y = 580 } }
    }
    windowType = { name = "bare" size = { x = 200 y = 200 } position = { x = 5 y = 5 } }
    windowType = { name = "broken_parts" background = "nothing" horizontalBorder = "nothing" verticalBorder = "nothing"
                   size = { x = 200 y = 200 } position = { x = 5 y = 5 }
                   scrollbarType = { name = "Scroll" slider = "none" } }
})";

// Fixture that reads RESIZEABLE_TYPES and drives a window's drag handlers through the shared
// mouse.
class ResizeableWindows : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(RESIZEABLE_TYPES));
    }
    // The mouse moves from the point the window's update saw to the new one, then the handler runs.
    void Drag(CResizeableWindow& Window, CPoint<int> From, CPoint<int> To, bool bResize)
    {
        m_Mouse.m_Position = From;
        // Update takes the start point from the mouse, and the handler measures the move from it.
        // WindowUp ends the drag so that the next Drag starts fresh.
        Window.Update(&m_Mouse);
        m_Mouse.m_Position = To;
        bResize ? Window.WindowResized() : Window.WindowMoved();
        Window.WindowUp();
    }
};

TEST_F(ResizeableWindows, ContentBeyondTheBodyShowsTheHorizontalBarAndTheBarsAreTheWindowsOwn)
{
    CResizeableWindow* const pWindow = m_pGui->CreateResizeableWindow(CString("resizer"));
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->GetSize(), CVector2<int>(300, 400));
    EXPECT_EQ(pWindow->GetPosition(), CVector2<short>(100, 100));
    ASSERT_NE(pWindow->GetHorizontalScrollbar(), nullptr);
    ASSERT_NE(pWindow->GetVerticalScrollbar(), nullptr);
    // The horizontal bar is shown because rz_far reaches past the body; the vertical bar stays
    // hidden because the content fits the window's height.
    EXPECT_TRUE(pWindow->GetHorizontalScrollbar()->IsShownObject()) << "rz_far reaches 30 beyond the body";
    EXPECT_FALSE(pWindow->GetVerticalScrollbar()->IsShownObject());
    // The two bars are reached only through their own getters, not by name like content.
    EXPECT_EQ(pWindow->GetScrollbar(CString("Scroll")), nullptr);
    // A child sits at the window's position plus its own offset: 100 + 310 and 100 + 20.
    EXPECT_EQ(pWindow->GetButton(CString("rz_far"))->GetPosition(), CVector2<short>(410, 120));
    EXPECT_EQ(pWindow->GetButton(CString("rz_body")), nullptr) << "the body is no content button";
    EXPECT_FLOAT_EQ(pWindow->GetPriority(), 94.0f);
    // The content button is expected to sit one tenth above the window's priority.
    EXPECT_FLOAT_EQ(pWindow->GetButton(CString("rz_button"))->GetPriority(), 94.1f);
    // The minimum canvas width is rz_far's x of 310.
    EXPECT_EQ(pWindow->GetMinimumHorizontalCanvasSize(), 310);
}

TEST_F(ResizeableWindows, DraggingStaysOnTheScreen)
{
    CResizeableWindow* const pWindow = m_pGui->CreateResizeableWindow(CString("resizer"));
    ASSERT_NE(pWindow, nullptr);
    // A move of 10, 30 from 100, 100 gives 110, 130, and rz_button keeps its 20, 20 offset.
    Drag(*pWindow, CPoint<int>(200, 200), CPoint<int>(210, 230), false);
    EXPECT_EQ(pWindow->GetPosition(), CVector2<short>(110, 130));
    EXPECT_EQ(pWindow->GetButton(CString("rz_button"))->GetPosition(), CVector2<short>(130, 150)) << "content follows";
    // A far move to the right is clamped to x 1024 - 5, while y stays at 130.
    Drag(*pWindow, CPoint<int>(200, 200), CPoint<int>(3000, 200), false);
    EXPECT_EQ(pWindow->GetPosition(), CVector2<short>(1024 - 5, 130));
    // A large negative move clamps both coordinates to 0.
    Drag(*pWindow, CPoint<int>(200, 200), CPoint<int>(-3000, -3000), false);
    EXPECT_EQ(pWindow->GetPosition(), CVector2<short>(0, 0));
    // One move per frame: a second drag step before the next update does nothing.
    m_Mouse.m_Position = CPoint<int>(100, 100);
    pWindow->Update(&m_Mouse);
    m_Mouse.m_Position = CPoint<int>(150, 150);
    // This moves the window by 50, 50 from 0, 0. The second call before any new Update has no
    // effect.
    pWindow->WindowMoved();
    m_Mouse.m_Position = CPoint<int>(250, 250);
    pWindow->WindowMoved();
    EXPECT_EQ(pWindow->GetPosition(), CVector2<short>(50, 50));
}

TEST_F(ResizeableWindows, ResizesAtOrBelowTheMinimumOrPastTheScreenAreIgnored)
{
    CResizeableWindow* const pWindow = m_pGui->CreateResizeableWindow(CString("resizer"));
    ASSERT_NE(pWindow, nullptr);
    struct SResizeCase
    {
        int dx;
        int dy;
        CVector2<int> Size;
    };
    // The cases run in order on one window. Each drags from 500, 500, so dx and dy change the size
    // the window has at that moment. Rejected cases leave the size as it was: 300 - 160 = 140 is
    // refused and 300 - 159 = 141 is kept, 400 - 260 = 140 is refused, the +900 case is refused,
    // and 141 + 159 = 300 with 400 + 10 = 410 are kept.
    SResizeCase const Cases[] = {
        {-160, 0, {300, 400}},  // 140 wide: not above the minimum
        {-159, 0, {141, 400}},  // 141 wide
        {0, -260, {141, 400}},  // 140 high
        {900, 0, {141, 400}},   // the right edge would pass the screen's margin
        {159, 10, {300, 410}},
    };
    for (SResizeCase const& Case : Cases)
    {
        Drag(*pWindow, CPoint<int>(500, 500), CPoint<int>(500 + Case.dx, 500 + Case.dy), true);
        EXPECT_EQ(pWindow->GetSize(), Case.Size) << Case.dx << "," << Case.dy;
    }
}

TEST_F(ResizeableWindows, TallContentGetsAVerticalRangeAndScrollsUp)
{
    CResizeableWindow* const pWindow = m_pGui->CreateResizeableWindow(CString("tall"));
    ASSERT_NE(pWindow, nullptr);
    // A minimum canvas height of 600 exceeds the body's 400, so the vertical bar shows from the
    // start.
    EXPECT_EQ(pWindow->GetMinimumVerticalCanvasSize(), 600);
    EXPECT_TRUE(pWindow->GetVerticalScrollbar()->IsShownObject());
    // A one-pixel resize makes the window work out the bar's range, 600 - 400 = 200.
    Drag(*pWindow, CPoint<int>(500, 500), CPoint<int>(501, 500), true);
    CScrollbar* const pScroll2 = pWindow->GetVerticalScrollbar();
    EXPECT_FLOAT_EQ(pScroll2->GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(pScroll2->GetMax(), 200.0f);
    TButton* const pBottom = pWindow->GetButton(CString("bottom_button"));
    ASSERT_NE(pBottom, nullptr);
    // 100 + 580 on the window's y.
    EXPECT_EQ(pBottom->GetPosition(), CVector2<short>(120, 680));
    pScroll2->SetValue(120.0f, true);
    EXPECT_EQ(pBottom->GetPosition(), CVector2<short>(120, 560)) << "every child moves up by the value";
    // 100 - 120 = -20: content scrolled above the window keeps its negative position.
    EXPECT_EQ(pWindow->GetButton(CString("top_button"))->GetPosition(), CVector2<short>(120, -20));
}

TEST_F(ResizeableWindows, MissingPartsLeaveAWindowThatStillAnswers)
{
    for (char const* pName : {"bare", "broken_parts"})
    {
        CResizeableWindow* const pWindow = m_pGui->CreateResizeableWindow(CString(pName));
        ASSERT_NE(pWindow, nullptr) << pName;
        EXPECT_EQ(pWindow->GetSize(), CVector2<int>(200, 200)) << pName;
        // Neither window gets a horizontal bar, whether it has no bar type or a broken one.
        EXPECT_EQ(pWindow->GetHorizontalScrollbar(), nullptr) << pName;
        Drag(*pWindow, CPoint<int>(50, 50), CPoint<int>(80, 90), false);
        // 5, 5 plus the drag of 30, 40.
        EXPECT_EQ(pWindow->GetPosition(), CVector2<short>(35, 45)) << pName;
        Drag(*pWindow, CPoint<int>(50, 50), CPoint<int>(80, 90), true);
        EXPECT_EQ(pWindow->GetSize(), CVector2<int>(200, 200)) << "no body to resize: " << pName;
        pWindow->Show();
        // KillWindow only marks the window for removal.
        pWindow->KillWindow();
    }
    Frame(0, 0);
    // Two frames pass before the object list empties; Dump shows any objects that are left.
    Frame(0, 0);
    EXPECT_TRUE(m_pGui->GetObjects().empty()) << Dump();
}

TEST_F(ResizeableWindows, HideNotifiesAndKillTakesEveryPart)
{
    CResizeableWindow* const pWindow = m_pGui->CreateResizeableWindow(CString("resizer"));
    ASSERT_NE(pWindow, nullptr);
    pWindow->Show();
    // Showing the window shows its content buttons, and hiding it hides them again.
    EXPECT_TRUE(pWindow->GetButton(CString("rz_button"))->IsShownObject());
    pWindow->Hide();
    EXPECT_FALSE(pWindow->GetButton(CString("rz_button"))->IsShownObject());
    pWindow->KillWindow();
    Frame(0, 0);
    Frame(0, 0);
    // Killing the window also removes its bars, borders and content, or the object list would not
    // be empty after two frames.
    EXPECT_TRUE(m_pGui->GetObjects().empty()) << Dump();
}
} // namespace
