// The map camera: zoom steps and limits, culling size, scrolling by keys, edges and wheel, and the horizontal wrap.
#include <gtest/gtest.h>

#include <set>

#include "engine/app/input.h"
#include "port/platform/backend.h"
#include "views/map/rz5camera.h"

namespace
{
// Test mouse whose position and wheel are plain fields, so each test sets what the camera reads in
// Update. The default position lies well inside the 1024 by 768 screen, away from the edges, so
// nothing scrolls by edge unless a test moves it.
class CCameraTestMouse : public CNullMouse
{
public:
    CPoint<int> GetAbsPos() const override { return Position; }
    int GetRelMouseWheel() const override { return nWheel; }

    CPoint<int> Position{500, 400};
    int nWheel = 0;
};

class CCameraTestKeyBoard : public CNullKeyBoard
{
public:
    // Reports a key as down exactly when its code is in Held, which the tests fill directly.
    bool IsKeyDown(unsigned int nCode) const override { return Held.count(nCode) != 0; }

    std::set<unsigned int> Held;
};

// Map width handed to Update, which wraps the horizontal position against it: in the wrap test, 1
// minus 27.5 gives -26.5, and adding 1000 gives 973.5.
constexpr int32_t CAMERA_MAP_WIDTH = 1000;

// One frame with the given number of placeholder key events.
struct SCameraFrame
{
    CCameraTestMouse Mouse;
    CCameraTestKeyBoard Keys;
    CList<CInputEvent> Events;

    // Each placeholder is a default-constructed key event, and each one gives one scroll step (see
    // OnlyPlaceholderKeyEventsScroll), so a frame built with none only zooms. Frontmost is set
    // here because scrolling stops while it is false.
    explicit SCameraFrame(int nPlaceholders = 1)
    {
        for (int i = 0; i < nPlaceholders; ++i)
        {
            Events.Append(CInputEvent(CKeyEvent()));
        }
        AccessPlatformBackend().SetFrontmost(true);
    }
    void Run(CRZ5Camera& Camera, float fElapsed) { Camera.Update(&Keys, &Mouse, CAMERA_MAP_WIDTH, Events, fElapsed); }
};
} // namespace

// The cases show that a step in scales the height by 0.8 and a step out by 1.2, both clamped to
// 20..200: 110 gives 88, 100 gives 120, 22 gives 20 and 180 gives 200.
TEST(RZ5Camera, ZoomStepsClampToTheLimits)
{
    struct SZoomCase
    {
        float fFrom;
        bool bIn;
        float fTo;
    };
    for (SZoomCase const& Case : {SZoomCase{110.0f, true, 88.0f}, SZoomCase{22.0f, true, 20.0f}, SZoomCase{180.0f, false, 200.0f},
                                  SZoomCase{100.0f, false, 120.0f}})
    {
        CRZ5Camera Camera(1024, 768);
        Camera.SetHeight(Case.fFrom);
        Case.bIn ? Camera.ZoomIn() : Camera.ZoomOut();
        EXPECT_FLOAT_EQ(Camera.GetHeight(), Case.fTo) << Case.fFrom;
        EXPECT_FLOAT_EQ(Camera.GetCamera().GetEye().y, Case.fTo) << "the camera moves with its height";
        EXPECT_FLOAT_EQ(Camera.GetCamera().GetEye().x, 0.0f);
    }
}

TEST(RZ5Camera, StartsAboveTheOriginWithItsCullingWindow)
{
    CRZ5Camera Camera(1024, 768);
    EXPECT_FLOAT_EQ(Camera.GetHeight(), 110.0f);
    EXPECT_EQ(Camera.Get2dPosition(), CVector2<float>(400.0f, 200.0f));
    EXPECT_EQ(Camera.GetCullingWidth(), 211);
    EXPECT_EQ(Camera.GetCullingHeight(), 185);
    EXPECT_EQ(Camera.GetCamera().GetTarget(), CVector3<float>(0.0f, -8.0f, 30.0f));
    EXPECT_EQ(Camera.GetMinHeight(), 20);
    EXPECT_EQ(Camera.GetMaxHeight(), 200);
    Camera.Set2dFocus(CVector2<float>(500.0f, 300.0f));
    EXPECT_EQ(Camera.Get2dPosition(), CVector2<float>(500.0f, 280.0f));
}

// A notch takes 110 down by 8 to 102. At the end, SetHeight leaves 250 unclamped, and the notch
// after unlocking moves it by 8 to 258, which is clamped to the maximum 200.
TEST(RZ5Camera, WheelZoomsOnlyWhenRequestedAndUnlocked)
{
    CRZ5Camera Camera(1024, 768);
    SCameraFrame Frame(0);
    Frame.Mouse.nWheel = 1;
    Frame.Run(Camera, 0.1f);
    EXPECT_FLOAT_EQ(Camera.GetHeight(), 110.0f) << "no request this frame";
    Camera.UpdateZoom();
    Frame.Run(Camera, 0.1f);
    EXPECT_FLOAT_EQ(Camera.GetHeight(), 102.0f) << "a notch changes the height by 8";
    EXPECT_FLOAT_EQ(Camera.GetCamera().GetEye().y, 102.0f);
    Frame.Run(Camera, 0.1f);
    EXPECT_FLOAT_EQ(Camera.GetHeight(), 102.0f) << "requests are one-shot";

    Camera.LockZoom(true);
    Camera.UpdateZoom();
    Frame.Run(Camera, 0.1f);
    EXPECT_FLOAT_EQ(Camera.GetHeight(), 102.0f) << "locked";

    Camera.SetHeight(250.0f);
    EXPECT_FLOAT_EQ(Camera.GetHeight(), 250.0f);
    Camera.LockZoom(false); // unlocking requests a zoom
    Frame.Mouse.nWheel = -1;
    Frame.Run(Camera, 0.1f);
    EXPECT_FLOAT_EQ(Camera.GetHeight(), 200.0f);
}

TEST(RZ5Camera, ScrollingFollowsFrameTimeAndHeightUpToTenSteps)
{
    struct SScrollCase
    {
        float fElapsed;
        float fStep;
    };
    // 10 x 110 / 40 for long frames; 0.5 x dt x 10 x 110 / 40 otherwise.
    for (SScrollCase const& Case : {SScrollCase{3.0f, 27.5f}, SScrollCase{0.1f, 1.375f}})
    {
        // Both held keys move the position in the same frame: x goes down and y goes up by the
        // same step.
        CRZ5Camera Camera(1024, 768);
        SCameraFrame Frame;
        Frame.Keys.Held = {37, 38};
        Frame.Run(Camera, Case.fElapsed);
        EXPECT_FLOAT_EQ(Camera.Get2dPosition().x, 400.0f - Case.fStep) << Case.fElapsed;
        EXPECT_FLOAT_EQ(Camera.Get2dPosition().y, 200.0f + Case.fStep) << Case.fElapsed;
        EXPECT_TRUE(Frame.Events.GetHead()->IsTaken());
    }
}

TEST(RZ5Camera, OnlyPlaceholderKeyEventsScroll)
{
    CRZ5Camera Camera(1024, 768);
    SCameraFrame Frame(0);
    // The real key-down event stays at the head and is not taken. The two placeholders behind it
    // give two long-frame steps of 27.5.
    Frame.Events.Append(CInputEvent(CKeyEvent(39, CKeyEvent::KEY_DOWN_MESSAGE)));
    Frame.Events.Append(CInputEvent(CKeyEvent()));
    Frame.Events.Append(CInputEvent(CKeyEvent()));
    Frame.Keys.Held = {39};
    Frame.Run(Camera, 3.0f);
    EXPECT_FLOAT_EQ(Camera.Get2dPosition().x, 400.0f + 2.0f * 27.5f);
    EXPECT_FALSE(Frame.Events.GetHead()->IsTaken());
}

TEST(RZ5Camera, ScreenEdgesScrollElevenStepsAndPanLockStopsThem)
{
    CRZ5Camera Camera(1024, 768);
    SCameraFrame Frame;
    // Near the left and bottom edges, both x and y drop by eleven steps of 1.375.
    Frame.Mouse.Position = CPoint<int>(2, 766);
    Frame.Run(Camera, 0.1f);
    EXPECT_FLOAT_EQ(Camera.Get2dPosition().x, 400.0f - 11.0f * 1.375f);
    EXPECT_FLOAT_EQ(Camera.Get2dPosition().y, 200.0f - 11.0f * 1.375f);

    CRZ5Camera Locked(1024, 768);
    Locked.LockPan(true);
    Frame.Keys.Held = {37, 38, 39, 40};
    Frame.Mouse.nWheel = 1;
    Locked.UpdateZoom();
    Frame.Run(Locked, 0.1f);
    EXPECT_EQ(Locked.Get2dPosition(), CVector2<float>(400.0f, 200.0f));
    EXPECT_FLOAT_EQ(Locked.GetHeight(), 102.0f) << "the wheel still zooms";

    CRZ5Camera Behind(1024, 768);
    // Scrolling stops while the program is not frontmost. The flag is restored before the check so
    // that later frames and tests scroll again.
    AccessPlatformBackend().SetFrontmost(false);
    Frame.Run(Behind, 0.1f);
    AccessPlatformBackend().SetFrontmost(true);
    EXPECT_EQ(Behind.Get2dPosition(), CVector2<float>(400.0f, 200.0f)) << "another program in front";
}

TEST(RZ5Camera, HorizontalPositionWrapsAroundTheMap)
{
    CRZ5Camera Camera(1024, 768);
    SCameraFrame Frame;
    Frame.Keys.Held = {37};
    Camera.Set2dPosition(CVector2<float>(1.0f, 200.0f));
    Frame.Run(Camera, 3.0f);
    EXPECT_FLOAT_EQ(Camera.Get2dPosition().x, 973.5f);

    Frame.Keys.Held = {39};
    // 990.25 plus 27.5 is 1017.75, which wraps by the map width to 17.75.
    Camera.Set2dPosition(CVector2<float>(990.25f, 200.0f));
    Frame.Run(Camera, 3.0f);
    EXPECT_FLOAT_EQ(Camera.Get2dPosition().x, 17.75f);

    // The vertical position keeps within its limits instead of wrapping.
    Frame.Keys.Held = {38};
    Camera.Set2dPosition(CVector2<float>(10.0f, 690.0f));
    Frame.Run(Camera, 3.0f);
    EXPECT_FLOAT_EQ(Camera.Get2dPosition().y, 690.0f);
}
