// Standard, multi-sprite, drag and resizeable buttons and the scroll bar track: anchoring, frames, sounds, tooltips and dragging.
#include <gtest/gtest.h>

#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicalobject.h"
#include "guisupport.h"

namespace
{
// Each type isolates one behaviour: noisy the sounds and tooltips, corner the anchoring, multi the
// extra sprites, drag the dragging, track the track part, empty a type with no picture, and words
// a text-only button.
constexpr char STANDARD_TYPES[] = R"(guitypes = {
    textBoxType = { name = "tip" font = "test" }
    guiButtonType = {
        name = "noisy" quadTextureSprite = "btn" position = { x = 100 y = 100 }
        tooltip = "tip" tooltipText = "first" delayedTooltipText = "later"
        oversound = "over_sound" downsound = "down_sound" upsound = "up_sound" clicksound = "click_sound"
    }
    guiButtonType = { name = "corner" quadTextureSprite = "btn" position = { x = -10 y = -20 } orientation = "LOWER_RIGHT" }
    guiButtonType = { name = "multi" quadTextureSprite = "big" position = { x = 300 y = 300 } }
    guiButtonType = { name = "drag" quadTextureSprite = "big" position = { x = 500 y = 100 } tooltip = "NOTOOLTIP" }
    guiButtonType = { name = "track" quadTextureSprite = "btn" position = { x = 100 y = 400 } tooltip = "tip" tooltipText = "track tip" delayedTooltipText = "track later" }
    guiButtonType = { name = "empty" position = { x = 1 y = 1 } }
    guiButtonType = { name = "words" buttonText = "Hello" buttonFont = "test" position = { x = 700 y = 100 } size = { x = 80 y = 20 } }
})";

// Each test reads STANDARD_TYPES into a fresh GUI. Button notices go through m_Glue into
// m_Recorder, which appends their names to m_Heard.
class StandardButtons : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(STANDARD_TYPES));
    }
    CButtonType* Type(char const* pName) { return dynamic_cast<CButtonType*>(m_pGui->GetGuiType(CString(pName))); }

    // m_Glue is built from m_Recorder, so m_Recorder must stay declared first. Members start in
    // declaration order.
    guitest::CHeard m_Recorder{&m_Heard};
    CButtonObserverGlue<guitest::CHeard> m_Glue = m_Recorder.ButtonGlue();
};

TEST(ButtonAnchoring, EachOrientationMeasuresFromItsPoint)
{
    struct SAnchorCase
    {
        EGuiOrientation eOrientation;
        int x;
        int y;
    };
    // The offset (-10, -20) measured from each point of a 300 x 200 window: right adds 300, bottom
    // adds 200, centre adds 150 and 100. Value 9 is no named orientation and falls back to
    // upper-left.
    SAnchorCase const Cases[] = {
        {UPPER_LEFT, -10, -20}, {UPPER_RIGHT, 290, -20}, {LOWER_LEFT, -10, 180},  {LOWER_RIGHT, 290, 180},
        {CENTER, 140, 80},      {CENTER_UP, 140, -20},   {CENTER_DOWN, 140, 180}, {static_cast<EGuiOrientation>(9), -10, -20},
    };
    for (SAnchorCase const& Case : Cases)
    {
        // The second row of cases expects 150 - 10 = 140 across and 100 - 20 = 80 down for CENTER.
        CVector2<int> const Point = AnchoredPoint(CVector2<int>(-10, -20), Case.eOrientation, CVector2<int>(300, 200));
        EXPECT_EQ(Point.x, Case.x) << Case.eOrientation;
        EXPECT_EQ(Point.y, Case.y) << Case.eOrientation;
    }
    // 301 / 2 truncates to 150.
    EXPECT_EQ(AnchoredPoint(CVector2<int>(0, 0), CENTER, CVector2<int>(301, 201)).x, 150) << "halves truncate";
}

TEST_F(StandardButtons, ALowerRightButtonSitsInsideItsWindow)
{
    // Made with no parent for a 300 x 200 window. It is appended to the GUI so the frame updates
    // and places it.
    CButtonStandard* const pButton =
        Type("corner")->InstantiateStandardButton(*m_pGraphics, *m_pGui, nullptr, CVector2<int>(300, 200));
    ASSERT_NE(pButton, nullptr);
    m_pGui->AppendGuiObject(pButton);
    pButton->Show();
    Frame(0, 0);
    EXPECT_EQ(pButton->GetPositionAtScreen().x, 290);
    EXPECT_EQ(pButton->GetPositionAtScreen().y, 180);
}

TEST_F(StandardButtons, TheTooltipFollowsTheRestingTime)
{
    CButtonStandard* const pButton = m_pGui->CreateButtonStandard(CString("noisy"));
    ASSERT_NE(pButton, nullptr);
    pButton->Show();
    CTextBox* const pTip = pButton->GetTooltipBox();
    ASSERT_NE(pTip, nullptr);
    // The cursor starts off the button so the first case is a new arrival at 110, 105, inside
    // noisy's area from 100, 100.
    Frame(600, 600);
    EXPECT_FALSE(pTip->IsActive());
    struct SRestCase
    {
        double fTime;
        bool bShown;
        char const* pText;
    };
    SRestCase const Cases[] = {
        {0.0, false, "first"}, {0.4, false, "first"}, {0.6, true, "first"}, {1.9, true, "first"},
        {2.0, true, "first"},  {2.5, true, "later"},  {9.0, true, "later"},
    };
    // The first case, at 100.0, is the arrival frame, and the later times are seconds after it.
    // The tip appears between 0.4 and 0.6 and switches to the delayed text between 2.0 and 2.5.
    m_fNow = 100.0;
    for (SRestCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.fTime);
        m_fNow = 100.0 + Case.fTime;
        Frame(110, 105);
        EXPECT_EQ(pTip->IsActive(), Case.bShown);
        EXPECT_EQ(support::TextOf(pTip->GetText()), Case.pText);
    }
    // The tip sits at the resting point 110, 105 moved by 20 and 5.
    EXPECT_EQ(pTip->GetPosition().x, 130);
    EXPECT_EQ(pTip->GetPosition().y, 110);
    Frame(600, 600);
    EXPECT_FALSE(pTip->IsActive()) << "moving off hides it";
    m_fNow = 200.0;
    Frame(110, 105);
    // 0.3 seconds after the new arrival is less than the 0.4 at which the first rest still hid the
    // tip.
    m_fNow = 200.3;
    Frame(110, 105);
    EXPECT_FALSE(pTip->IsActive()) << "the clock starts again at the next arrival";
}

TEST_F(StandardButtons, SoundsAndOverComeOncePerState)
{
    CButtonStandard* const pButton = m_pGui->CreateButtonStandard(CString("noisy"));
    ASSERT_NE(pButton, nullptr);
    pButton->Show();
    pButton->Attach(&m_Glue);
    Frame(600, 600);
    // Three frames inside after one outside; the moves within the button must not replay the over
    // sound.
    Frame(110, 105);
    Frame(111, 105);
    Frame(112, 106);
    EXPECT_EQ(m_Played, (std::vector<int>{7})) << "the over sound once per arrival";
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"over"}));
    m_Played.clear();
    Frame(112, 106, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(112, 106);
    Frame(112, 106);
    EXPECT_EQ(m_Played, (std::vector<int>{8})) << "the down sound on entering the state, not every frame";
    m_Played.clear();
    Frame(112, 106, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(m_Played, (std::vector<int>{10, 7})) << "the click, then the over picture returns";
    m_Played.clear();
    // Two frames outside show the up sound plays once on leaving, not on every frame away.
    Frame(600, 600);
    Frame(600, 600);
    EXPECT_EQ(m_Played, (std::vector<int>{9})) << "the up sound once on leaving";
}

TEST_F(StandardButtons, ATypeWithNeitherSpriteNorTextMakesNoButton)
{
    EXPECT_EQ(m_pGui->CreateButtonStandard(CString("empty")), nullptr);
    // The error must be logged exactly once and no object added.
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "Interface type empty has neither a sprite nor a text with a font."), 1);
    EXPECT_TRUE(m_pGui->GetObjects().empty());
    CButtonStandard* const pWords = m_pGui->CreateButtonStandard(CString("words"));
    ASSERT_NE(pWords, nullptr) << "a text with a font is enough";
    EXPECT_EQ(support::TextOf(pWords->GetString()), "Hello");
    EXPECT_NE(pWords->GetFont(), nullptr);
}

TEST(MultiSpriteLayout, FiveSpritesFillColumnsFromTheBottomRow)
{
    // The picture is 100 x 60 and each extra 20 x 20, so a column holds 60 / 20 = 3 rows, filled
    // from the bottom: y 40, 20, 0.
    std::vector<std::pair<int, int>> Offsets;
    for (int32_t i = 0; i < 5; ++i)
    {
        CVector2<int> const Offset =
            CMultiSpriteButton::ExtraOffset(i, 5, CVector2<int>(100, 60), CVector2<int>(20, 20));
        Offsets.emplace_back(Offset.x, Offset.y);
    }
    // Columns are (100 - 20) / (5 / 3) = 80 / 1 = 80 apart, so the fourth and fifth extras start
    // the second column at x 80.
    EXPECT_EQ(Offsets, (std::vector<std::pair<int, int>>{{0, 40}, {0, 20}, {0, 0}, {80, 40}, {80, 20}}));
    // An 80-tall extra is taller than the 60 picture, so there is one row. Columns are (100 - 20)
    // / 2 = 40 apart and index 1 sits at 40.
    CVector2<int> const Tall = CMultiSpriteButton::ExtraOffset(1, 2, CVector2<int>(100, 60), CVector2<int>(20, 80));
    EXPECT_EQ(Tall.x, 40) << "an extra taller than the picture makes one row: two columns of (100 - 20) / 2";
    EXPECT_EQ(Tall.y, 0);
}

TEST_F(StandardButtons, MultiSpriteExtrasFollowTheState)
{
    CMultiSpriteButton* const pButton = m_pGui->CreateMultiSpriteButton(CString("multi"));
    ASSERT_NE(pButton, nullptr);
    CValueAssociativeArray<CString, CProperty> Properties;
    Properties.Add(CString("sprites"), CProperty(CString("pip;pip;pip;pip;pip;tall;nosuch")));
    pButton->SetProperties(Properties);
    pButton->Show();
    // Seven names with one unknown leave six extras, so the layout still counts seven.
    ASSERT_EQ(pButton->GetExtraSprites().size(), 6u) << "an unknown name is skipped";
    Frame(0, 0);
    std::vector<std::pair<int, int>> Offsets;
    for (CGraphicalObject* pExtra : pButton->GetExtraSprites())
    {
        CVector2<float> const Screen = pExtra->GetScreenPosition();
        // Offsets are taken from the button's own position at 300, 300.
        Offsets.emplace_back(static_cast<int>(Screen.x) - 300, static_cast<int>(Screen.y) - 300);
    }
    // For the tall sixth extra, 80 / 7 = 11 by integer division, and index 5 sits at 5 * 11 = 55.
    EXPECT_EQ(Offsets, (std::vector<std::pair<int, int>>{{0, 40}, {0, 20}, {0, 0}, {40, 40}, {40, 20}, {55, 0}}))
        << "seven names: columns of (100 - 20) / (7 / 3) for the pips; the tall one makes one row of 7 columns";
    // A press on the button passes its state to every extra, and disabling passes it to the first.
    Frame(310, 310, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    for (CGraphicalObject* pExtra : pButton->GetExtraSprites())
    {
        EXPECT_EQ(pExtra->GetState(), 2);
    }
    pButton->Disable();
    Frame(600, 600);
    EXPECT_EQ(pButton->GetExtraSprites().front()->GetState(), 4);
}

TEST_F(StandardButtons, DragButtonsStartOnAnyLeftButtonAndStepOnEveryMove)
{
    CButtonDrag* const pDrag = m_pGui->CreateButtonDrag(CString("drag"));
    ASSERT_NE(pDrag, nullptr);
    pDrag->Show();
    pDrag->Attach(&m_Glue);
    Frame(520, 120);
    m_Heard.clear();
    // The held left button is set directly on the mouse, so the release event arrives while the
    // button reads as down.
    m_Mouse.m_bLeft = true;
    Frame(520, 120, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"down", "up"}))
        << "a left release over an idle drag button starts a drag that the update ends";
    m_Heard.clear();
    Frame(520, 120, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_EQ(pDrag->GetState(), BUTTON_DRAGGED);
    // 5 right and 3 up leaves 5y + 3x as it was: still a step.
    Frame(525, 117);
    Frame(525, 117);
    // Frame returns the events left unhandled. Empty means the dragged button took the key.
    std::vector<CInputEvent> const Left = Frame(700, 700, {KeyEvent(65)});
    EXPECT_TRUE(Left.empty()) << "a dragged button takes every key";
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"down", "click", "click"}));
    m_Heard.clear();
    Frame(700, 700, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"up"}));
    EXPECT_EQ(pDrag->GetState(), BUTTON_UP);
}

TEST_F(StandardButtons, ATrackShowsItsStatesAndItsTooltip)
{
    CTrack* const pTrack = m_pGui->CreateTrack(CString("track"));
    ASSERT_NE(pTrack, nullptr);
    pTrack->Show();
    // Frames shown idle, under the cursor, pressed and disabled: the expectation is 1, 3, 2 and 4.
    std::vector<int32_t> Frames{pTrack->GetShownFrame()};
    Frame(110, 405);
    Frames.push_back(pTrack->GetShownFrame());
    Frame(110, 405, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frames.push_back(pTrack->GetShownFrame());
    pTrack->Disable();
    Frame(110, 405);
    Frames.push_back(pTrack->GetShownFrame());
    EXPECT_EQ(Frames, (std::vector<int32_t>{1, 3, 2, 4}));

    pTrack->Enable();
    CTextBox* const pTip = pTrack->GetTooltipBox();
    ASSERT_NE(pTip, nullptr);
    Frame(600, 600);
    // Arrival at 50.0. By 50.7 the first tip shows, and by 53.0 it has switched to the delayed
    // text.
    m_fNow = 50.0;
    Frame(110, 405);
    m_fNow = 50.7;
    Frame(110, 405);
    EXPECT_TRUE(pTip->IsActive());
    EXPECT_EQ(support::TextOf(pTip->GetText()), "track tip");
    m_fNow = 53.0;
    Frame(110, 405);
    EXPECT_EQ(support::TextOf(pTip->GetText()), "track later");
    pTrack->Hide();
    EXPECT_FALSE(pTrack->GetPicture()->IsActive());
    // The 3D MoveTo leaves the track's position at 100.
    pTrack->MoveTo(CVector3<float>(5, 5, 5));
    EXPECT_EQ(pTrack->GetPosition().x, 100);
}
} // namespace

namespace
{
TEST_F(StandardButtons, AResizeableFramePieceReportsDragsWhenPolled)
{
    // The "track" button type also makes a resizeable drag piece. It is placed at 0, 0 with no
    // parent and sized and moved below.
    auto* const pType = Type("track");
    ASSERT_NE(pType, nullptr);
    CButtonDragResizeable* const pPiece =
        pType->InstantiateButtonDragResizeable(*m_pGraphics, *m_pGui, nullptr, CVector2<int>(0, 0));
    m_pGui->AppendGuiObject(pPiece);
    pPiece->SetSize(80, 30);
    EXPECT_EQ(pPiece->GetSize().x, 80);
    pPiece->MoveTo(CVector2<short>(200, 500));
    pPiece->Show();
    pPiece->Attach(&m_Glue);
    Frame(210, 505);
    m_Heard.clear();
    // The root's pass never polls; the owning window does, after the pick.
    m_Mouse.m_bLeft = true;
    // Marking the mouse-over and then polling with the left button held starts the drag. Each
    // polled update while dragged reports a drag, and the update after release adds one more drag
    // and then up.
    pPiece->OnCollideWithMouseLine();
    pPiece->UpdateInner(&m_Mouse);
    EXPECT_EQ(pPiece->GetState(), BUTTON_DRAGGED);
    pPiece->UpdateInner(&m_Mouse);
    m_Mouse.m_bLeft = false;
    pPiece->UpdateInner(&m_Mouse);
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"drag", "drag", "drag", "up"}));
    EXPECT_EQ(pPiece->GetState(), BUTTON_UP);
}

TEST_F(StandardButtons, ThePolledUpdateClicksOnTheReleaseOverTheButton)
{
    CButtonStandard* const pButton = m_pGui->CreateButtonStandard(CString("noisy"));
    ASSERT_NE(pButton, nullptr);
    pButton->Show();
    pButton->Attach(&m_Glue);
    m_Mouse.m_bLeft = true;
    // The held button over it gives down. The release over it gives click and then over, and
    // clearing the mouse-over before the last update gives up.
    pButton->OnCollideWithMouseLine();
    pButton->UpdateInner(&m_Mouse);
    m_Mouse.m_bLeft = false;
    pButton->UpdateInner(&m_Mouse);
    pButton->ClearMouseOver();
    pButton->UpdateInner(&m_Mouse);
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"down", "click", "over", "up"}));
    EXPECT_EQ(pButton->GetState(), BUTTON_UP);
}
} // namespace
