// Window types and fixed windows: reading, inheritance, building children, placing, dragging, showing, hiding and killing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "graphics/text/maptext.h"
#include "guisupport.h"
#include "support/logrecorder.h"

namespace
{
// "dialog" has a background button, sounds and a child of each kind. Among them are "far", placed
// past the 250 width; "ghost", which has no sprite; and the subwindow "inner". "plain" is anchored
// CENTER_DOWN and has no background. "child_of_dialog" inherits from "dialog" in full screen.
// "lists" and "lists2" set the background before and after naming their children. "with_missing"
// has one known button.
constexpr char WINDOW_TYPES[] = R"(guitypes = {
    windowType = {
        name = "dialog" position = { x = 100 y = 50 } size = { x = 250 y = 200 }
        background = "dialog_bg" upsound = "over_sound" downsound = "down_sound"
        guiButtonType = { name = "dialog_bg" quadTextureSprite = "big" }
        guiButtonType = { name = "ok" quadTextureSprite = "btn" position = { x = 20 y = 150 } }
        guiButtonType = { name = "far" quadTextureSprite = "pip" position = { x = 300 y = 10 } }
        multiSpriteButtonType = { name = "multi" quadTextureSprite = "big" position = { x = 10 y = 10 } }
        checkboxType = { name = "tick" quadTextureSprite = "btn" position = { x = 100 y = 100 } }
        textBoxType = { name = "title" font = "test" position = { x = 10 y = 5 } text = "Title" }
        instantTextBoxType = { name = "value" font = "test" position = { x = 30 y = 40 } text = "Value" maxWidth = 80 maxHeight = 20 }
        scrollbarType = {
            name = "slider_bar" slider = "s_slider" track = "s_track" leftButton = "s_dec" rightButton = "s_inc"
            position = { x = 10 y = 170 } size = { x = 200 y = 20 } maxValue = 10 stepSize = 1 horizontal = 1
            guiButtonType = { name = "s_slider" quadTextureSprite = "pip" }
            guiButtonType = { name = "s_track" quadTextureSprite = "btn" }
            guiButtonType = { name = "s_dec" quadTextureSprite = "pip" }
            guiButtonType = { name = "s_inc" quadTextureSprite = "pip" }
        }
        guiButtonType = { name = "ghost" }
        windowType = { name = "inner" position = { x = 5 y = 5 } size = { x = 50 y = 50 }
            guiButtonType = { name = "inner_button" quadTextureSprite = "pip" position = { x = 1 y = 1 } } }
    }
    windowType = {
        name = "plain" position = { x = -100 y = -50 } size = { x = 200 y = 100 } orientation = "CENTER_DOWN"
        guiButtonType = { name = "plain_button" quadTextureSprite = "pip" position = { x = 1 y = 1 } }
    }
    windowType = { name = "graph_entry" size = { x = 30 y = 30 } position = { x = 40 y = 40 } }
    windowType = { name = "child_of_dialog" parent = "dialog" fullScreen = yes }
    windowType = { name = "lists" size = { x = 10 y = 10 } position = { x = 1 y = 1 }
        guiButtonType = { name = "bg_first" quadTextureSprite = "pip" }
        background = "bg_first"
        guiButtonType = { name = "bg_later" quadTextureSprite = "pip" }
        multiSpriteButtonType = { name = "bg_later_multi" quadTextureSprite = "pip" }
    }
    windowType = { name = "lists2" size = { x = 10 y = 10 } position = { x = 1 y = 1 }
        background = "bg_named"
        guiButtonType = { name = "bg_named" quadTextureSprite = "pip" }
        multiSpriteButtonType = { name = "bg_named" quadTextureSprite = "pip" }
        checkboxType = { name = "bg_named" quadTextureSprite = "pip" }
    }
    windowType = { name = "with_missing" size = { x = 10 y = 10 } position = { x = 1 y = 1 }
        guiButtonType = { name = "present" quadTextureSprite = "pip" }
    }
})";

// Records how often the window reports a change, and whether "ok" was still shown at the moment it
// did.
class CHideWitness : public CWindowObserver
{
public:
    // Holds the address of the test's window variable and reads the window through it when called.
    explicit CHideWitness(CFixedWindow** ppWindow) : m_ppWindow(ppWindow) {}
    void OnValueChange() override
    {
        ++m_nHeard;
        TButton* const pButton = (*m_ppWindow)->GetButton(CString("ok"));
        m_bButtonShownThen = pButton != nullptr && pButton->IsShownObject();
    }
    int m_nHeard = 0;
    bool m_bButtonShownThen = false;

private:
    CFixedWindow** m_ppWindow;
};

class Windows : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(WINDOW_TYPES));
    }
    // Returns nullptr for an unknown name or for a type that is not a window.
    CWindowType* Type(char const* pName) { return dynamic_cast<CWindowType*>(m_pGui->GetGuiType(CString(pName))); }
    static bool Contains(CArray<CString> const& Names, char const* pName)
    {
        return std::find(Names.begin(), Names.end(), CString(pName)) != Names.end();
    }
    // Counts the lines that contain the text anywhere, not only the lines equal to it.
    static long CountText(support::CLogRecorder const& Log, std::string const& Text)
    {
        return std::count_if(Log.Lines().begin(), Log.Lines().end(), [&Text](support::SLoggedLine const& Line) {
            return Line.m_Text.find(Text) != std::string::npos;
        });
    }
};

TEST_F(Windows, TypesListTheirChildrenByKind)
{
    CWindowType* const pLists = Type("lists");
    ASSERT_NE(pLists, nullptr);
    auto const& Buttons = pLists->GetNames(CWindowType::KIND_BUTTON);
    // "bg_first" is listed as a button even though it is the background, because it was named
    // before the background key. "bg_later" is listed too.
    EXPECT_TRUE(Contains(Buttons, "bg_first")) << "named before the background was read";
    EXPECT_TRUE(Contains(Buttons, "bg_later"));
    EXPECT_FALSE(Contains(pLists->GetAllChildren(), "bg_later_multi")) << "multi-sprite buttons are in their list only";
    EXPECT_TRUE(Contains(pLists->GetNames(CWindowType::KIND_MULTI_SPRITE_BUTTON), "bg_later_multi"));
    CWindowType* const pLists2 = Type("lists2");
    ASSERT_NE(pLists2, nullptr);
    // In "lists2" the background is named first. The button and the multi-sprite button with that
    // name are then left out, while the check box with the same name stays.
    EXPECT_FALSE(Contains(pLists2->GetNames(CWindowType::KIND_BUTTON), "bg_named"));
    EXPECT_FALSE(Contains(pLists2->GetNames(CWindowType::KIND_MULTI_SPRITE_BUTTON), "bg_named"));
    EXPECT_TRUE(Contains(pLists2->GetNames(CWindowType::KIND_CHECK_BOX), "bg_named")) << "check boxes are not tested";
    EXPECT_EQ(pLists->GetMoveable(), 1) << "no \"moveable\" means movable";
    CWindowType* const pChild = Type("child_of_dialog");
    ASSERT_NE(pChild, nullptr);
    // fullScreen gives 1024 x 768 in place of the inherited 250 x 200. The position and the
    // background still come from "dialog".
    EXPECT_EQ(pChild->GetSize(), CVector2<int>(1024, 768)) << "full screen wins over the inherited size";
    EXPECT_EQ(pChild->GetPosition(), CPoint<int>(100, 50));
    EXPECT_EQ(pChild->GetBackground(), CString("dialog_bg"));
    EXPECT_EQ(Type("plain")->GetOrientation(), CENTER_DOWN);
}

TEST_F(Windows, WindowInheritanceEndsAfterTheLastAncestor)
{
    support::CLogRecorder Log;
    // Inheritance runs w_a, then w_b, then w_c, then back to w_b, which is a loop. "w_orphan"
    // names a parent that does not exist.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        windowType = { name = "w_a" parent = "w_b" }
        windowType = { name = "w_b" parent = "w_c" size = { x = 5 y = 5 } }
        windowType = { name = "w_c" parent = "w_b" }
        windowType = { name = "w_orphan" parent = "nobody" }
    })",
                        "windowloops"));
    // "w_a" gets w_b's size. No window in the loop sets a position, so it stays (0, 0).
    EXPECT_EQ(Type("w_a")->GetSize(), CVector2<int>(5, 5));
    EXPECT_EQ(Type("w_a")->GetPosition(), CPoint<int>(0, 0));
    // The loop and the missing parent are each logged exactly once.
    EXPECT_EQ(CountText(Log, "w_a has a parent loop at w_b"), 1);
    EXPECT_EQ(CountText(Log, "w_orphan names the missing parent nobody"), 1);
}

TEST_F(Windows, DamagedWindowBlocksAreReadWithoutHarm)
{
    // The cases are, in order: a block cut inside a child; values of the wrong shape and
    // unsupported child kinds; a child window with its parent's name; extreme sizes and positions;
    // and a block cut right after windowType.
    char const* const Cases[] = {
        "guitypes = { windowType = { name = \"cut\" size = { x = 10 y = 10 } guiButtonType = { name = \"a\" ",
        "guitypes = { windowType = { name = \"odd\" moveable = { x = 1 } fullScreen = 7 orientation = { } "
        "editBoxType = { name = \"e\" } iconType = { name = \"i\" } listBoxType = { name = \"l\" } "
        "windowType = { windowType = { windowType = { } } } } }",
        "guitypes = { windowType = { name = \"self\" windowType = { name = \"self\" } size = { x = 9 y = 9 } "
        "position = { x = 1 y = 1 } } }",
        "guitypes = { windowType = { name = \"huge\" size = { x = 99999999 y = -5 } position = { x = -99999 y = 70000 } "
        "background = \"hb\" guiButtonType = { name = \"hb\" quadTextureSprite = \"pip\" } } }",
        "guitypes = { windowType = ",
    };
    int nCase = 0;
    for (char const* pText : Cases)
    {
        ReadGui(pText, "damagedwindow" + std::to_string(nCase++));
    }
    // A window is made only for the names that were actually read. Each one is shown and hidden
    // once, and then a frame runs over them all.
    for (char const* pName : {"cut", "odd", "self", "huge"})
    {
        if (m_pGui->GetGuiType(CString(pName)) != nullptr)
        {
            if (CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString(pName)))
            {
                pWindow->Show();
                pWindow->Hide();
            }
        }
    }
    Frame(10, 10);
}

TEST_F(Windows, OrientationPlacesTheWindowInItsParentArea)
{
    CFixedWindow* const pPlain = m_pGui->CreateFixedWindow(CString("plain"));
    ASSERT_NE(pPlain, nullptr);
    // Worked numbers: 1024 / 2 - 100 = 412 and 768 - 50 = 718. The button sits 1 further right and
    // 1 further down.
    EXPECT_EQ(pPlain->GetPosition(), CVector2<short>(412, 718));
    pPlain->Show();
    Frame(0, 0);
    EXPECT_EQ(pPlain->GetButton(CString("plain_button"))->GetPositionAtScreen(), CVector2<short>(413, 719));
    // Moving by an oriented position uses the same anchor again: 512 - 10 = 502 and 768 - 20 =
    // 748.
    pPlain->MoveToOriented(CVector2<short>(-10, -20));
    EXPECT_EQ(pPlain->GetPosition(), CVector2<short>(502, 748));
}

TEST_F(Windows, AWindowWithoutBackgroundCannotBeDragged)
{
    CFixedWindow* const pPlain = m_pGui->CreateFixedWindow(CString("plain"));
    ASSERT_NE(pPlain, nullptr);
    pPlain->Show();
    EXPECT_EQ(pPlain->GetBackground(), nullptr);
    EXPECT_EQ(pPlain->GetSize(), CVector2<int>(200, 100));
    // A press inside the window's area at (420, 725), a move and a release leave the position as
    // it was, because the window has no background to grab.
    Frame(420, 725, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(300, 600);
    Frame(300, 600, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(pPlain->GetPosition(), CVector2<short>(412, 718));
}

TEST_F(Windows, DraggingTheBackgroundMovesTheWindowAndStopsAtTheCorner)
{
    support::CLogRecorder Log;
    CFixedWindow* const pDialog = m_pGui->CreateFixedWindow(CString("dialog"));
    ASSERT_NE(pDialog, nullptr);
    pDialog->Show();
    Frame(0, 0);
    // Pressing at (102, 52) and moving by (10, 10) moves the window by the same amount, to (110,
    // 60).
    Frame(102, 52, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(112, 62);
    EXPECT_EQ(pDialog->GetPosition(), CVector2<short>(110, 60));
    Frame(20, 20);
    // Dragging on past the top left corner stops the window at (0, 0). Its children then sit at
    // their own offsets from that corner, so "ok" is at (20, 150).
    Frame(-60, -60);
    Frame(-60, -60, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(pDialog->GetPosition(), CVector2<short>(0, 0));
    Frame(0, 0);
    EXPECT_EQ(pDialog->GetButton(CString("ok"))->GetPositionAtScreen(), CVector2<short>(20, 150));
}

TEST_F(Windows, ChildrenAreBuiltFoundAndCheckedAgainstTheBackground)
{
    support::CLogRecorder Log;
    CFixedWindow* const pDialog = m_pGui->CreateFixedWindow(CString("dialog"));
    ASSERT_NE(pDialog, nullptr);
    // "OK" finds "ok" even though the letters differ in case.
    EXPECT_NE(pDialog->GetButton(CString("OK")), nullptr) << "names compare without case";
    EXPECT_NE(pDialog->GetButton(CString("multi")), nullptr);
    EXPECT_NE(pDialog->GetCheckbox(CString("tick")), nullptr);
    EXPECT_NE(pDialog->GetTextBox(CString("title")), nullptr);
    EXPECT_NE(pDialog->GetScrollbar(CString("slider_bar")), nullptr);
    // Check boxes and scrollbars are not among the named objects, but text boxes are.
    EXPECT_EQ(pDialog->GetButton(CString("ghost")), nullptr) << "a type that makes nothing is skipped";
    EXPECT_EQ(pDialog->GetGuiObject(CString("tick")), nullptr);
    EXPECT_EQ(pDialog->GetGuiObject(CString("slider_bar")), nullptr);
    EXPECT_NE(pDialog->GetGuiObject(CString("title")), nullptr);
    EXPECT_NE(pDialog->GetSubWindow(CString("inner")), nullptr);
    EXPECT_EQ(pDialog->GetSubWindow(CString("nowhere")), nullptr);
    // The missing subwindow is logged once, with the window's name.
    EXPECT_EQ(CountText(Log, "Warning: Atempt to access nonexistant subwindow nowhere in window 2 dialog"), 1);
    // Only "far" lies outside the window. The second count shows that it is the only boundary
    // message, and the window keeps its own size.
    EXPECT_EQ(CountText(Log, " Illegal object boundaries with x: 300 and y: 10 in a window with size x: 250"), 1);
    EXPECT_EQ(CountText(Log, " Illegal object boundaries"), 1);
    EXPECT_EQ(pDialog->GetSize(), CVector2<int>(250, 200));
}

TEST_F(Windows, AMissingChildIsSkippedWithOneLineAndTheWindowIsMade)
{
    support::CLogRecorder Log;
    CWindowType* const pType = Type("with_missing");
    ASSERT_NE(pType, nullptr);
    // An unknown child name gives nullptr and exactly one log line. Making the window afterwards
    // still succeeds, with the known button.
    EXPECT_EQ(pType->CreateButtonStandard(CString("absent"), nullptr), nullptr);
    EXPECT_EQ(CountText(Log, "with_missing names the unknown child absent"), 1);
    CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("with_missing"));
    ASSERT_NE(pWindow, nullptr);
    EXPECT_NE(pWindow->GetButton(CString("present")), nullptr);
}

TEST_F(Windows, ShowHideAndKillReachEveryWidgetAndObserversHearFirst)
{
    CFixedWindow* pDialog = m_pGui->CreateFixedWindow(CString("dialog"));
    ASSERT_NE(pDialog, nullptr);
    CHideWitness Witness(&pDialog);
    pDialog->Attach(&Witness);
    // The play record is cleared just before Show, so it holds only the sounds of the Show and the
    // Hide below.
    m_Played.clear();
    pDialog->Show();
    EXPECT_EQ(Witness.m_nHeard, 0) << "Show notifies nobody";
    EXPECT_TRUE(pDialog->GetButton(CString("ok"))->IsShownObject());
    EXPECT_TRUE(pDialog->GetButton(CString("multi"))->IsShownObject()) << "multi-sprite buttons show with the rest";
    EXPECT_TRUE(pDialog->GetScrollbar(CString("slider_bar"))->IsShownObject());
    EXPECT_TRUE(pDialog->GetSubWindow(CString("inner"))->IsShownObject());
    // Hide notifies the observer once, before anything is hidden. The witness therefore sees "ok"
    // still shown.
    pDialog->Hide();
    EXPECT_EQ(Witness.m_nHeard, 1);
    EXPECT_TRUE(Witness.m_bButtonShownThen) << "observers hear before anything is hidden";
    EXPECT_FALSE(pDialog->GetButton(CString("multi"))->IsShownObject());
    // Show and Hide together record the two entries 7 and 8, in that order.
    EXPECT_EQ(m_Played, (std::vector<int>{7, 8}));
    // With sound turned off, a further Show adds nothing to the record.
    pDialog->SetEnableSound(false);
    pDialog->Show();
    EXPECT_EQ(m_Played.size(), 2u) << "a silenced window plays nothing";
    // The witness is detached before the kill, so the kill does not call it.
    pDialog->Detach(&Witness);
    size_t const nObjects = m_pGui->GetObjects().size();
    // The kill is followed by two frames before the object list is checked. After them the GUI's
    // object list must be empty.
    pDialog->KillWindow();
    Frame(0, 0);
    Frame(0, 0);
    EXPECT_LT(m_pGui->GetObjects().size(), nObjects);
    EXPECT_TRUE(m_pGui->GetObjects().empty()) << guitest::CGuiWorld::Dump();
}

TEST_F(Windows, ASubWindowMovesWithItsParentButIsNotShownWithIt)
{
    CFixedWindow* const pDialog = m_pGui->CreateFixedWindow(CString("dialog"));
    ASSERT_NE(pDialog, nullptr);
    // The subwindow is made from "graph_entry" but takes the instance name "curve". It is found by
    // that name.
    CFixedWindow* const pCurve = pDialog->CreateSubWindow(CString("graph_entry"), CString("curve"));
    ASSERT_NE(pCurve, nullptr);
    EXPECT_EQ(pCurve->GetName(), CString("curve"));
    EXPECT_EQ(pDialog->GetSubWindow(CString("curve")), pCurve);
    pDialog->Show();
    // Showing the parent does not show the subwindow.
    EXPECT_FALSE(pCurve->IsShownObject());
    pCurve->Show();
    Frame(0, 0);
    CVector2<short> const Before = pCurve->GetScreenPosition();
    pDialog->MoveTo(CVector2<short>(300, 200));
    Frame(0, 0);
    CVector2<short> const After = pCurve->GetScreenPosition();
    // Moving the parent from (100, 50) to (300, 200) moves the subwindow by (200, 150).
    EXPECT_EQ(After.x - Before.x, 200);
    EXPECT_EQ(After.y - Before.y, 150);
    pDialog->Hide();
    // Hiding the parent leaves the subwindow shown.
    EXPECT_TRUE(pCurve->IsShownObject());
    pDialog->KillFixedWindow(CString("curve"));
    EXPECT_TRUE(pCurve->IsKilled());
    // Killing the same name a second time must run without effect on the test.
    pDialog->KillFixedWindow(CString("curve"));
}
TEST_F(Windows, TextsDrawUnderTheirWindowAndFollowItWhenItMoves)
{
    CFixedWindow* const pDialog = m_pGui->CreateFixedWindow(CString("dialog"));
    ASSERT_NE(pDialog, nullptr);
    CInstantTextBox* const pValue = pDialog->GetInstantTextBox(CString("value"));
    CTextBox* const pTitle = pDialog->GetTextBox(CString("title"));
    ASSERT_NE(pValue, nullptr);
    ASSERT_NE(pTitle, nullptr);
    pDialog->Show();
    struct SPlace
    {
        short x, y;
    };
    // Three window corners are tried, including (0, 0). At each one the instant text box must sit
    // at the corner plus (30, 40), and the title at the corner plus (10, 5).
    for (SPlace const Window : {SPlace{100, 50}, SPlace{300, 200}, SPlace{0, 0}})
    {
        pDialog->MoveTo(CVector2<short>(Window.x, Window.y));
        Frame(1000, 700);
        // The drawn box, the reported place and the dump all start at the window's corner plus the text's own place.
        CRect<int> const& Drawn = pValue->GetTextObject()->GetScreenRect();
        EXPECT_EQ(Drawn.GetLeft(), Window.x + 30) << Window.x;
        EXPECT_EQ(Drawn.GetTop(), Window.y + 40) << Window.y;
        EXPECT_EQ(pValue->GetPositionAtScreen(), CVector2<short>(Window.x + 30, Window.y + 40));
        EXPECT_EQ(pTitle->GetPositionAtScreen(), CVector2<short>(Window.x + 10, Window.y + 5));
        std::string const Line = "instanttextbox value shown=1 state=0 focus=0 pos=" + std::to_string(Window.x + 30) + "," +
                                 std::to_string(Window.y + 40);
        // The dump must list the instant text box as shown and unfocused in state 0, at the same
        // screen place.
        EXPECT_NE(Dump().find(Line), std::string::npos) << Dump();
    }
}
} // namespace
