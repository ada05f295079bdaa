// Scroll bars and their types: reading and inheritance, geometry, value changes, end-button repeat, dragging and locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/scrollbartype.h"
#include "guisupport.h"
#include "support/logrecorder.h"

namespace
{
// A horizontal bar at (100, 300), 300 x 20, of 20 x 20 end buttons and
// slider: usable length 300 - 20 - 20 - 20 = 240. A vertical bar at
// (600, 100), 20 x 300: the same length.
constexpr char SCROLLBAR_TYPES[] = R"(guitypes = {
    scrollbarType = {
        name = "sb_horizontal"
        slider = "sb_slider" track = "sb_track" leftButton = "sb_dec" rightButton = "sb_inc"
        position = { x = 100 y = 300 } size = { x = 300 y = 20 }
        minValue = 0 maxValue = 1 stepSize = 0.3 horizontal = 1 lockable = yes
        guiButtonType = { name = "sb_slider" quadTextureSprite = "pip" }
        guiButtonType = { name = "sb_track" quadTextureSprite = "btn" }
        guiButtonType = { name = "sb_dec" quadTextureSprite = "pip" }
        guiButtonType = { name = "sb_inc" quadTextureSprite = "pip" }
    }
    scrollbarType = {
        name = "sb_vertical" parent = "sb_horizontal"
        slider = "sb_slider" track = "sb_track" leftButton = "sb_dec" rightButton = "sb_inc"
        position = { x = 600 y = 100 } size = { x = 20 y = 300 }
        maxValue = 1000 stepSize = 1 lockable = yes
    }
    scrollbarType = {
        name = "sb_plain"
        slider = "sb_slider" track = "sb_track" leftButton = "sb_dec" rightButton = "sb_inc"
        size = { x = 20 y = 300 } maxValue = 10 stepSize = 1
        guiButtonType = { name = "sb_slider" quadTextureSprite = "pip" }
        guiButtonType = { name = "sb_track" quadTextureSprite = "btn" }
        guiButtonType = { name = "sb_dec" quadTextureSprite = "pip" }
        guiButtonType = { name = "sb_inc" quadTextureSprite = "pip" }
    }
    scrollbarType = {
        name = "sb_long" parent = "sb_horizontal"
        maxValue = 1000 stepSize = 1 horizontal = 1
    }
    scrollbarType = {
        name = "sb_flat" parent = "sb_horizontal"
        minValue = 5 maxValue = 5 stepSize = 1 horizontal = 1
    }
    scrollbarType = {
        name = "sb_broken" parent = "sb_horizontal"
        slider = "no_such_button"
    }
})";

// Writes what a scroll bar tells its observers.
class CBarListener : public CScrollbarObserver
{
public:
    void OnValueChange() override { ++m_nChanges; }
    void OnValueSet(TScrollbar*, CFixedPoint Value) override
    {
        ++m_nSets;
        m_LastSet = Value;
    }
    void OnValueIncrease(TScrollbar*, CFixedPoint) override { ++m_nSteps; }
    void OnValueDecrease(TScrollbar*, CFixedPoint) override { ++m_nSteps; }

    int m_nChanges = 0;
    int m_nSets = 0;
    int m_nSteps = 0;
    CFixedPoint m_LastSet;
};

// Each test gets a fresh GUI with the six scroll bar types of SCROLLBAR_TYPES read in, plus one
// listener that every bar made through Bar reports to.
class Scrollbars : public guitest::CGuiWorld
{
protected:
    // An ASSERT in SetUp stops the test before its body when the types fail to read, so no body
    // runs against missing types.
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(SCROLLBAR_TYPES));
    }
    // Detaches the listener from each bar made through Bar before the base tear-down, so no bar
    // still lists m_Listener when the GUI is torn down.
    void TearDown() override
    {
        for (CScrollbar* pBar : m_Listened)
        {
            pBar->Detach(&m_Listener);
        }
        guitest::CGuiWorld::TearDown();
    }
    // dynamic_cast gives nullptr for a type of another class, so callers can check the result with
    // ASSERT_NE before using it.
    CScrollbarType* Type(char const* pName)
    {
        return dynamic_cast<CScrollbarType*>(m_pGui->GetGuiType(CString(pName)));
    }
    // A shown bar with the listener attached.
    CScrollbar* Bar(char const* pName)
    {
        // CreateScrollbar can return nullptr, as the broken-type case shows, so only bars that
        // were made get shown, attached and remembered for TearDown.
        CScrollbar* const pBar = m_pGui->CreateScrollbar(CString(pName));
        if (pBar != nullptr)
        {
            pBar->Show();
            pBar->Attach(&m_Listener);
            m_Listened.push_back(pBar);
        }
        return pBar;
    }
    // Press and release come in separate frames at the same point, so an end button counts this as
    // one click and not a hold.
    void Click(int x, int y)
    {
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    }

    CBarListener m_Listener;
    std::vector<CScrollbar*> m_Listened;
};

// sb_plain gives no horizontal, lockable or position value and has no parent, so what it reads
// here comes from the type's own defaults.
TEST_F(Scrollbars, ATypeWithoutFlagsIsAVerticalDraggableBarFromZero)
{
    CScrollbarType* const pType = Type("sb_plain");
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetHorizontal(), 0);
    EXPECT_TRUE(pType->IsDrag());
    EXPECT_FALSE(pType->IsLockable());
    CScrollbar* const pBar = Bar("sb_plain");
    ASSERT_NE(pBar, nullptr);
    EXPECT_FALSE(pBar->IsHorizontal());
    EXPECT_FLOAT_EQ(pBar->GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(pBar->GetMax(), 10.0f);
    EXPECT_FLOAT_EQ(pBar->GetStep(), 1.0f);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.0f);
    // The range 0 to 10 in steps of 1 counts both ends: 0, 1, ... 10 is 11 values.
    EXPECT_EQ(pBar->GetRange().GetNoOfValues(), 11);
}

// sb_long gives only maxValue, stepSize and horizontal, so the slider name, position, size and
// button types here have to come from sb_horizontal.
TEST_F(Scrollbars, UnsetMembersComeFromTheParentAndNestedButtonTypesFromItsTable)
{
    CScrollbarType* const pLong = Type("sb_long");
    ASSERT_NE(pLong, nullptr);
    // Given: kept. Zero or empty: the parent's.
    EXPECT_FLOAT_EQ(pLong->GetMaxValue(), 1000.0f);
    EXPECT_EQ(pLong->GetSliderName(), CString("sb_slider"));
    EXPECT_EQ(pLong->GetPosition(), CPoint<int>(100, 300));
    EXPECT_EQ(pLong->GetSize(), CPoint<int>(300, 20));
    // The parent's button types serve a type that has none of its own.
    EXPECT_NE(pLong->FindButtonType(CString("sb_track")), nullptr);
    CScrollbar* const pBar = Bar("sb_long");
    ASSERT_NE(pBar, nullptr);
    // sb_long sets horizontal = 1 itself, so a bar made from it must lie flat whatever the parent
    // gives.
    EXPECT_TRUE(pBar->IsHorizontal());
}

// The three loop types form a cycle, loop_a to loop_b to loop_c and back. An unset member is taken
// from the nearest ancestor that gives it, even across the cycle.
TEST_F(Scrollbars, InheritanceEndsAfterTheLastAncestorWhateverStaysUnset)
{
    support::CLogRecorder Log;
    // Every minimum and start value in these chains is 0 and the border
    // sizes are never given: the walk must still end.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        scrollbarType = { name = "loop_a" parent = "loop_b" maxValue = 3 }
        scrollbarType = { name = "loop_b" parent = "loop_c" }
        scrollbarType = { name = "loop_c" parent = "loop_a" stepSize = 2 }
        scrollbarType = { name = "loop_entry" parent = "loop_a" }
        scrollbarType = { name = "orphan" parent = "nobody" }
        scrollbarType = { name = "stranger" parent = "sb_track_type" }
        guiButtonType = { name = "sb_track_type" quadTextureSprite = "btn" }
        scrollbarType = { name = "zero_chain" parent = "sb_plain" position = { x = 0 y = 10 } }
    })",
                        "chains"));
    // loop_a gives no step, loop_b neither, loop_c gives 2: two levels up.
    EXPECT_FLOAT_EQ(Type("loop_a")->GetStepSize(), 2.0f);
    // loop_b gives no maximum and neither does loop_c, so the 3 is found at loop_a, two levels up
    // and back round the cycle.
    EXPECT_FLOAT_EQ(Type("loop_b")->GetMaxValue(), 3.0f);
    // No type in zero_chain's chain gives a minimum, so it stays at 0 once the walk ends.
    EXPECT_FLOAT_EQ(Type("zero_chain")->GetMinValue(), 0.0f);
    // A point with a 0 component counts as unset and is taken whole from the parent.
    EXPECT_EQ(Type("zero_chain")->GetPosition(), CPoint<int>(0, 0));
    // Counts the recorded log lines that contain Text anywhere, so each expectation below demands
    // one message, not just any.
    auto Logged = [&Log](std::string const& Text) {
        return std::count_if(Log.Lines().begin(), Log.Lines().end(),
                             [&Text](support::SLoggedLine const& Line) { return Line.m_Text.find(Text) != std::string::npos; });
    };
    // loop_entry is outside the cycle and still gets loop_c's step through loop_a and loop_b.
    EXPECT_FLOAT_EQ(Type("loop_entry")->GetStepSize(), 2.0f);
    // The cycle is reported once, named by loop_entry and the type where it starts, not once per
    // member of the loop.
    EXPECT_EQ(Logged("loop_entry has a parent loop at loop_a"), 1);
    EXPECT_EQ(Logged("orphan names the missing parent nobody"), 1);
    // A parent name that belongs to a button type is reported as another class, apart from the
    // missing-parent case for orphan.
    EXPECT_EQ(Logged("stranger names a parent of another class"), 1);
}

// sb_broken takes everything from sb_horizontal but names a slider type that no table defines, so
// the whole bar must fail.
TEST_F(Scrollbars, AnUnresolvableButtonTypeMakesNoBarAndLeavesNoParts)
{
    support::CLogRecorder Log;
    size_t const nBefore = m_pGui->GetObjects().size();
    EXPECT_EQ(m_pGui->CreateScrollbar(CString("sb_broken")), nullptr);
    // An unknown bar name also gives nullptr. It must not add a second "no_such_button" line,
    // since the log expects that name exactly once.
    EXPECT_EQ(m_pGui->CreateScrollbar(CString("no_such_bar")), nullptr);
    Frame(0, 0);
    // Counting after a frame also checks that the failed creations left no button in the GUI's
    // object list.
    EXPECT_EQ(m_pGui->GetObjects().size(), nBefore);
    auto const nLogged = std::count_if(Log.Lines().begin(), Log.Lines().end(), [](support::SLoggedLine const& Line) {
        return Line.m_Text.find("no_such_button") != std::string::npos;
    });
    EXPECT_EQ(nLogged, 1);
}

// Each text is cut, mistyped, nested, oversized or unbalanced. Reading them must not crash,
// whatever the read reports.
TEST_F(Scrollbars, DamagedBlocksAreReadWithoutHarm)
{
    char const* const Cases[] = {
        "guitypes = { scrollbarType = { name = \"cut\" slider = \"sb_slider\" size = { x = 3",
        "guitypes = { scrollbarType = { name = \"junk\" maxValue = { a = 1 } stepSize = \"x\" horizontal = yes } }",
        "guitypes = { scrollbarType = { name = \"nested\" guiButtonType = { name = } unknown = { deep = { x = 1 } } } }",
        "guitypes = { scrollbarType = { name = \"huge\" size = { x = 99999999 y = -99999999 } maxValue = 1e30 "
        "minValue = -1e30 stepSize = -3 startValue = 1e30 slider = \"sb_slider\" track = \"sb_track\" "
        "leftButton = \"sb_dec\" rightButton = \"sb_inc\" parent = \"sb_horizontal\" } }",
        "guitypes = { scrollbarType = { guiButtonType = { guiButtonType = { } } } } }",
        "guitypes = { scrollbarType = ",
    };
    // Each text is read under its own name, "damaged0" to "damaged5", so one damaged read does not
    // count as a repeat of another.
    int nCase = 0;
    for (char const* pText : Cases)
    {
        ReadGui(pText, "damaged" + std::to_string(nCase++));
    }
    // Whatever was read, making a bar of it neither crashes nor misbehaves.
    for (char const* pName : {"cut", "junk", "nested", "huge"})
    {
        // A name is used only if its type was actually read, since some texts may yield nothing.
        if (m_pGui->GetGuiType(CString(pName)) != nullptr)
        {
            CScrollbar* const pBar = m_pGui->CreateScrollbar(CString(pName));
            if (pBar != nullptr)
            {
                pBar->Show();
                // 3 lies outside several of the damaged ranges. Whatever range was read, the value
                // must not end below the bar's minimum.
                pBar->SetValue(3.0f, true);
                EXPECT_GE(pBar->GetValue(), pBar->GetMin()) << pName;
            }
        }
    }
    // A press and a move-and-release inside sb_horizontal's old area, where the "huge" bar also
    // starts. Input then runs over whatever bars the damaged types made.
    Frame(200, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(220, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
}

// Both bars use 20-pixel parts: a 300-pixel bar leaves a 260-pixel track and a 240-pixel slider
// travel.
TEST_F(Scrollbars, PartsFollowTheGeometryOfEachOrientation)
{
    CScrollbar* const pHorizontal = Bar("sb_horizontal");
    CScrollbar* const pVertical = Bar("sb_vertical");
    ASSERT_NE(pHorizontal, nullptr);
    ASSERT_NE(pVertical, nullptr);
    // The positions below are read only after a frame, so the layout has run.
    Frame(0, 0);
    struct SPartCase
    {
        char const* pWhat;
        TButton* pButton;
        short x;
        short y;
    };
    // A horizontal bar runs from decrease on the left (100) to increase at 400 - 20 = 380. A
    // vertical one has increase at the top (100) and decrease at 100 + 300 - 20 = 380. Track and
    // slider start 20 pixels in, the slider at the minimum.
    SPartCase const Cases[] = {
        {"horizontal decrease", pHorizontal->GetDecButton(), 100, 300},
        {"horizontal increase", pHorizontal->GetIncButton(), 380, 300},
        {"horizontal track", pHorizontal->GetTrackButton(), 120, 300},
        {"horizontal slider", pHorizontal->GetSliderButton(), 120, 300},
        {"vertical decrease", pVertical->GetDecButton(), 600, 380},
        {"vertical increase", pVertical->GetIncButton(), 600, 100},
        {"vertical track", pVertical->GetTrackButton(), 600, 120},
        {"vertical slider", pVertical->GetSliderButton(), 600, 120},
    };
    for (SPartCase const& Case : Cases)
    {
        EXPECT_EQ(Case.pButton->GetPositionAtScreen(), CVector2<short>(Case.x, Case.y)) << Case.pWhat;
    }
    EXPECT_FLOAT_EQ(pHorizontal->GetActualWidth(), 240.0f);
    EXPECT_FLOAT_EQ(pVertical->GetActualHeight(), 240.0f);
    // The track spans the bar minus the two end buttons: 300 - 20 - 20 = 260.
    EXPECT_EQ(pHorizontal->GetTrackButton()->GetSize(), CVector2<short>(260, 20));
    // The slider sits at the value's share of the usable length.
    pHorizontal->SetValue(0.6f, false);
    pVertical->SetValue(500.0f, false);
    Frame(0, 0);
    // 0.6 of the range 0 to 1 is 0.6 * 240 = 144 pixels past the track start at 120.
    EXPECT_EQ(pHorizontal->GetSliderButton()->GetPositionAtScreen(), CVector2<short>(120 + 144, 300));
    // 500 of 0 to 1000 is half of 240 = 120 pixels below the track start at 120. The vertical
    // minimum is at the top.
    EXPECT_EQ(pVertical->GetSliderButton()->GetPositionAtScreen(), CVector2<short>(600, 120 + 120));
    // The two finds agree only when the bar's first entry in the dump reads shown=1 state=0.
    EXPECT_EQ(Dump().find("scrollbar sb_horizontal shown=1 state=0"), Dump().find("scrollbar sb_horizontal"));
}

// With a step of 0.3 the grid of 0 to 1 is 0, 0.3, 0.6 and 0.9. The maximum 1 is off it.
TEST_F(Scrollbars, EndButtonsStepToTheMaximumAndTheSliderSnapsToTheGrid)
{
    CScrollbar* const pBar = Bar("sb_horizontal");
    ASSERT_NE(pBar, nullptr);
    pBar->SetValue(0.9f, false);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.9f);
    // Increase: 0.9 + 0.3 = 1.2 is clamped to the maximum 1.0, which is kept even though it is off
    // the grid.
    Click(390, 310);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 1.0f) << "the maximum is reached off the grid";
    Click(110, 310);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.6f) << "1.0 - 0.3 snaps to the nearest grid value";
    // A drag to the far end of the track gives the last grid value.
    pBar->SetValue(0.0f, false);
    // The press lands on the slider, which spans 120 to 140 at value 0. The moves then carry it to
    // 200 and far past the bar's right end at 700.
    Frame(130, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(200, 310);
    Frame(700, 310);
    Frame(700, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    // Past the end the slider stops at the last grid value, 0.9, not at the off-grid maximum 1.0.
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.9f);
    EXPECT_TRUE(pBar->WasChanged());
    EXPECT_FALSE(pBar->WasChanged()) << "reading clears the flag";
}

// Holds sb_long's increase button. Each case gives the steps added by that frame alone, and the
// counts per frame grow as the hold goes on.
TEST_F(Scrollbars, HoldingAnEndButtonRepeatsFasterUntilReleased)
{
    CScrollbar* const pBar = Bar("sb_long");
    ASSERT_NE(pBar, nullptr);
    Frame(390, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.0f) << "a press alone does not click";
    struct SHoldCase
    {
        double fTime;
        int nClicks;
    };
    SHoldCase const Cases[] = {{0.1, 0}, {0.2, 1}, {0.35, 2}, {0.5, 3}, {0.7, 4}, {1.0, 6}};
    // fBefore is reset after each frame, so each case checks the steps added since the previous
    // frame and not the total.
    float fBefore = pBar->GetValue();
    for (SHoldCase const& Case : Cases)
    {
        // The fixture clock m_fNow is what the next frame reads as the time.
        m_fNow = Case.fTime;
        Frame(390, 310);
        EXPECT_FLOAT_EQ(pBar->GetValue() - fBefore, static_cast<float>(Case.nClicks)) << "at " << Case.fTime;
        fBefore = pBar->GetValue();
    }
    Frame(390, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    // With the release the hold has added 0 + 1 + 2 + 3 + 4 + 6 + 1 = 17 steps.
    EXPECT_FLOAT_EQ(pBar->GetValue() - fBefore, 1.0f) << "the release clicks once more";
}

// The first press is released away from the button and clicks nothing. If its start time carried
// over, the press at 30 would count as a hold of about 30 seconds. The check at 30.2 expects just
// one step.
TEST_F(Scrollbars, APressReleasedElsewhereDoesNotCarryItsTimeIntoTheNextPress)
{
    CScrollbar* const pBar = Bar("sb_long");
    ASSERT_NE(pBar, nullptr);
    Frame(390, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    m_fNow = 0.05;
    Frame(10, 10);
    Frame(10, 10, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.0f);
    m_fNow = 30.0;
    Frame(390, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.0f) << "a new press starts a new hold";
    m_fNow = 30.2;
    Frame(390, 310);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 1.0f);
}

// The horizontal type's grid is 0, 0.3, 0.6 and 0.9. 0.5 lies 0.1 from 0.6 and 0.2 from 0.3, so it
// snaps to 0.6.
TEST_F(Scrollbars, SetValueNotifiesByOrientationAndSetRangeQuietly)
{
    CScrollbar* const pHorizontal = Bar("sb_horizontal");
    ASSERT_NE(pHorizontal, nullptr);
    pHorizontal->SetValue(0.5f, false);
    // A horizontal bar reports a single SetValue twice, both as a set and as a change.
    EXPECT_EQ(m_Listener.m_nSets, 2);
    EXPECT_EQ(m_Listener.m_nChanges, 2);
    EXPECT_EQ(m_Listener.m_LastSet, CFixedPoint(0.6f));
    EXPECT_TRUE(pHorizontal->WasChanged()) << "a horizontal bar always marks";
    EXPECT_EQ(m_Listener.m_nSteps, 0) << "no step notices";

    CScrollbar* const pVertical = Bar("sb_vertical");
    ASSERT_NE(pVertical, nullptr);
    // Assigning a fresh listener resets the counts while the bars keep the same m_Listener address
    // attached.
    m_Listener = CBarListener();
    // 7.4 snaps to 7 on the step-1 grid. A vertical bar reports it once and marks it changed only
    // when the second argument is true.
    pVertical->SetValue(7.4f, false);
    EXPECT_EQ(m_Listener.m_nSets, 1);
    EXPECT_EQ(m_Listener.m_nChanges, 1);
    EXPECT_FALSE(pVertical->WasChanged());
    pVertical->SetValue(7.0f, true);
    EXPECT_TRUE(pVertical->WasChanged());

    m_Listener = CBarListener();
    // Whatever 7.5 snaps to is kept as fInside, so both range checks below compare against the
    // bar's own value.
    pVertical->SetValue(7.5f, false);
    float const fInside = pVertical->GetValue();
    pVertical->SetRange(CDiscreteRange(CFixedPoint(0.25f), CFixedPoint(20), CFixedPoint(2)));
    EXPECT_FLOAT_EQ(pVertical->GetValue(), fInside) << "not moved to the new grid";
    // In 0 to 3 with step 2 the old value exceeds 3 and is clamped to 3. It is not moved to the
    // grid value 2.
    pVertical->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(3), CFixedPoint(2)));
    EXPECT_FLOAT_EQ(pVertical->GetValue(), 3.0f) << "clamped, not snapped";
    EXPECT_EQ(m_Listener.m_nSets, 1) << "only the SetValue notified";
}

// sb_flat has minimum = maximum = 5, so there is no span to divide along the track.
TEST_F(Scrollbars, ARangeWithoutSpanMapsEverythingToTheMinimum)
{
    CScrollbar* const pBar = Bar("sb_flat");
    ASSERT_NE(pBar, nullptr);
    pBar->SetValue(9.0f, true);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 5.0f);
    // With no span the value's share of the length is 0, not a division by zero.
    EXPECT_FLOAT_EQ(pBar->GetPosFromValue(), 0.0f);
    // A drag across the slider cannot move the value off 5, and the slider stays at the track
    // start, 120.
    Frame(130, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(250, 310);
    Frame(250, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_FLOAT_EQ(pBar->GetValue(), 5.0f);
    Frame(0, 0);
    EXPECT_EQ(pBar->GetSliderButton()->GetPositionAtScreen(), CVector2<short>(120, 300));
    // A bar squeezed to no usable length.
    pBar->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(4), CFixedPoint(1)));
    pBar->SetSize(60, -1);
    EXPECT_FLOAT_EQ(pBar->GetActualWidth(), 0.0f);
    pBar->SetValue(3.0f, true);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.0f) << "every offset is the minimum";
}

TEST_F(Scrollbars, DoubleClicksToggleTheLockUnlessPermanent)
{
    CScrollbar* const pBar = Bar("sb_horizontal");
    ASSERT_NE(pBar, nullptr);
    Frame(0, 0);
    // Reads the slider's position fresh each time, since SetValue moves it between calls. The
    // double click lands 10 pixels inside it, and the closing frames settle the bar.
    auto DoubleClick = [this, pBar]() {
        Frame(0, 0);
        CVector2<short> const Slider = pBar->GetSliderButton()->GetPositionAtScreen();
        Frame(Slider.x + 10, Slider.y + 10, {MouseEvent(CInputEvent::MOUSE_DOUBLE_CLICK)});
        Frame(Slider.x + 10, Slider.y + 10, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
        Frame(0, 0);
    };
    DoubleClick();
    EXPECT_TRUE(pBar->IsLocked());
    float const fLocked = pBar->GetValue();
    Click(390, 310);
    // 390 is on the increase button. Locked, the bar ignores the click and keeps its value.
    EXPECT_FLOAT_EQ(pBar->GetValue(), fLocked) << "a locked bar takes no clicks";
    pBar->SetValue(0.3f, false);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 0.3f) << "the program still sets it";
    DoubleClick();
    EXPECT_FALSE(pBar->IsLocked());
    // After PermaLock a double click no longer toggles. The bar stays locked until PeramUnlock.
    pBar->PermaLock();
    DoubleClick();
    EXPECT_TRUE(pBar->IsLocked());
    DoubleClick();
    EXPECT_TRUE(pBar->IsLocked());
    pBar->PeramUnlock();
    EXPECT_FALSE(pBar->IsLocked());
}

TEST_F(Scrollbars, ShiftStepsFinelyAndJumpsCanBeDisallowed)
{
    CScrollbar* const pBar = Bar("sb_long");
    ASSERT_NE(pBar, nullptr);
    // 10 is on sb_long's step-1 grid, so the shift click below starts from a grid value.
    pBar->SetValue(10.0f, false);
    m_Listener = CBarListener();
    m_KeyBoard.Refresh(0x100, 0x10, 0); // Shift down
    Click(390, 310);
    m_KeyBoard.Refresh(0x101, 0x10, 0);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 10.0f) << "0.01 snaps back to the grid";
    // Although the value ends where it started, the shifted click still sends one change notice.
    EXPECT_EQ(m_Listener.m_nChanges, 1);
    // A click on the track jumps the slider there: 30 of 240 pixels...
    Click(150, 310);
    // 150 - 120 = 30 pixels of 240 is 30 / 240 * 1000 = 125.
    EXPECT_FLOAT_EQ(pBar->GetValue(), 125.0f);
    // ...until jumps are disallowed.
    pBar->DisallowJumps();
    // 176 would be 56 / 240 * 1000, about 233. With jumps disallowed the value stays at 125.
    Click(176, 310);
    EXPECT_FLOAT_EQ(pBar->GetValue(), 125.0f);
}

TEST_F(Scrollbars, SizesKeepOrReplaceTheirComponents)
{
    CScrollbar* const pBar = Bar("sb_horizontal");
    ASSERT_NE(pBar, nullptr);
    // -1 keeps a component as it is.
    pBar->SetSize(-1, -1);
    EXPECT_EQ(pBar->GetSize(), CVector2<short>(300, 20));
    pBar->SetSize(300, 20);
    EXPECT_EQ(pBar->GetSize(), CVector2<short>(300, 20));
    // A negative width other than -1 leaves 40, the two 20-pixel end buttons, and not -5 or 0.
    pBar->SetSize(-5, -1);
    EXPECT_EQ(pBar->GetSize(), CVector2<short>(40, 20));
    pBar->SetSize(200, -1);
    // 200 less the two end buttons and the slider is 200 - 60 = 140. The track keeps the slider's
    // share: 200 - 40 = 160.
    EXPECT_FLOAT_EQ(pBar->GetActualWidth(), 140.0f);
    EXPECT_EQ(pBar->GetTrackButton()->GetSize(), CVector2<short>(160, 20));
}
} // namespace
