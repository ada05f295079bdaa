// The button state machine: sequences of presses, releases, double and right clicks, shortcuts, disabled and exclusive buttons.
#include <gtest/gtest.h>

#include "graphics/gui/buttonstandard.h"
#include "guisupport.h"

namespace
{
// Two buttons: "plain" at (100, 100) answering the shortcut "LEFT", and "letter" at (300, 100)
// answering "a".
constexpr char BUTTON_TYPES[] = R"(guitypes = {
    guiButtonType = { name = "plain" quadTextureSprite = "btn" position = { x = 100 y = 100 } shortcut = "LEFT" }
    guiButtonType = { name = "letter" quadTextureSprite = "btn" position = { x = 300 y = 100 } shortcut = "a" }
})";

// On the button, and well away from it.
constexpr int ON_X = 110;
constexpr int ON_Y = 105;
// The off point lies away from both buttons, so a frame there only takes the pointer off.
constexpr int OFF_X = 600;
constexpr int OFF_Y = 600;

class ButtonSequences : public guitest::CGuiWorld
{
protected:
    // Each test starts with the plain button shown and the recording glue attached, so every
    // notice the button sends is recorded.
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(BUTTON_TYPES));
        m_pButton = m_pGui->CreateButtonStandard(CString("plain"));
        ASSERT_NE(m_pButton, nullptr);
        m_pButton->Show();
        m_pButton->Attach(&m_Glue);
    }

    // m_Recorder is declared before m_Glue because the glue is built from it during member
    // initialisation. Swapping the two would build the glue from an unconstructed recorder.
    guitest::CHeard m_Recorder{&m_Heard};
    CButtonObserverGlue<guitest::CHeard> m_Glue = m_Recorder.ButtonGlue();
    CButtonStandard* m_pButton = nullptr;
};

// One frame of a sequence: where the pointer is, the mouse events sent in that frame (none means
// just a pointer move), and the mouse button all of them carry.
struct SStep
{
    bool bOn;
    std::vector<CInputEvent::EMouseEventType> Types;
    CInputEvent::EMouseButton eButton;
};

// A named sequence, the notices expected in order across all its frames, and the state the button
// must end in.
struct SSequence
{
    char const* pName;
    std::vector<SStep> Steps;
    std::vector<std::string> Heard;
    EButtonState eFinal;
};

using E = CInputEvent;

// Arriving over the button tells "over" (a standard button's own notice),
// and so does the return to the over picture after a click.
TEST_F(ButtonSequences, EachSequenceNotifiesAsDesigned)
{
    auto const L = E::MOUSE_BUTTON_LEFT;
    auto const R = E::MOUSE_BUTTON_RIGHT;
    // From the expectations: a press on the button reports "down" twice in its frame, and each
    // later held frame over it reports "down" once more. Only a release over the button after a
    // press gives the click notices. A right press and release gives only "rightclick", and a
    // release after a double click gives no click.
    std::vector<SSequence> const Sequences = {
        {"pointer arrives", {{true, {}, L}}, {"over"}, BUTTON_OVER},
        {"press, then held one more frame",
         {{true, {}, L}, {true, {E::MOUSE_BUTTON_PRESSED}, L}, {true, {}, L}},
         {"over", "down", "down", "down"},
         BUTTON_DOWN},
        {"press and release on it",
         {{true, {}, L}, {true, {E::MOUSE_BUTTON_PRESSED}, L}, {true, {E::MOUSE_BUTTON_RELEASED}, L}},
         {"over", "down", "down", "click", "click(obj)", "up", "over"},
         BUTTON_OVER},
        {"press on, release off",
         {{true, {}, L}, {true, {E::MOUSE_BUTTON_PRESSED}, L}, {false, {E::MOUSE_BUTTON_RELEASED}, L}, {false, {}, L}},
         {"over", "down", "down"},
         BUTTON_UP},
        {"press off, release on", {{false, {E::MOUSE_BUTTON_PRESSED}, L}, {true, {E::MOUSE_BUTTON_RELEASED}, L}}, {"over"},
         BUTTON_OVER},
        {"double click",
         {{true, {}, L}, {true, {E::MOUSE_DOUBLE_CLICK}, L}, {true, {E::MOUSE_BUTTON_RELEASED}, L}},
         {"over", "dblclick"},
         BUTTON_OVER},
        {"right press and release on it",
         {{true, {}, L}, {true, {E::MOUSE_BUTTON_PRESSED}, R}, {true, {E::MOUSE_BUTTON_RELEASED}, R}},
         {"over", "rightclick"},
         BUTTON_OVER},
        {"right release without a press", {{true, {}, L}, {true, {E::MOUSE_BUTTON_RELEASED}, R}}, {"over"}, BUTTON_OVER},
        {"press, off and back with the button held, release",
         {{true, {}, L},
          {true, {E::MOUSE_BUTTON_PRESSED}, L},
          {false, {}, L},
          {true, {}, L},
          {true, {E::MOUSE_BUTTON_RELEASED}, L}},
         {"over", "down", "down", "down", "click", "click(obj)", "up", "over"},
         BUTTON_OVER},
    };
    for (SSequence const& Sequence : Sequences)
    {
        SCOPED_TRACE(Sequence.pName);
        // The reset moves the pointer off, forces the up state and runs one more frame. Clearing
        // m_Heard afterwards drops any notice the reset caused before the steps begin.
        Frame(OFF_X, OFF_Y);
        m_pButton->SetState(BUTTON_UP);
        Frame(OFF_X, OFF_Y);
        m_Heard.clear();
        for (SStep const& Step : Sequence.Steps)
        {
            std::vector<CInputEvent> Events;
            for (auto const eType : Step.Types)
            {
                Events.push_back(MouseEvent(eType, Step.eButton));
            }
            // One frame per step, at the on or off point, carrying the step's events.
            Frame(Step.bOn ? ON_X : OFF_X, Step.bOn ? ON_Y : OFF_Y, Events);
        }
        EXPECT_EQ(m_Heard, Sequence.Heard);
        EXPECT_EQ(m_pButton->GetState(), Sequence.eFinal);
    }
}

TEST_F(ButtonSequences, AShortcutMatchesTheKeyCodesLowByteOnly)
{
    // A second button, so that one key can be checked against both shortcuts at once.
    CButtonStandard* const pLetter = m_pGui->CreateButtonStandard(CString("letter"));
    ASSERT_NE(pLetter, nullptr);
    pLetter->Show();
    struct SKeyCase
    {
        int nKey;
        unsigned int nMessage;
        bool bPlainClicked;
        bool bLetterClicked;
    };
    // 0x125 has the low byte 0x25, which is 37, so it clicks plain just as 37 does. 'A' does not
    // match the shortcut "a", and 38 matches neither button. Both message kinds of 37 click plain.
    SKeyCase const Cases[] = {
        {37, CKeyEvent::KEY_DOWN_MESSAGE, true, false},
        {37, CKeyEvent::CHARACTER_MESSAGE, true, false},
        {0x125, CKeyEvent::KEY_DOWN_MESSAGE, true, false},
        {'a', CKeyEvent::CHARACTER_MESSAGE, false, true},
        {'A', CKeyEvent::CHARACTER_MESSAGE, false, false},
        {38, CKeyEvent::KEY_DOWN_MESSAGE, false, false},
    };
    guitest::CHeard LetterRecorder(&m_Heard, "letter:");
    CButtonObserverGlue<guitest::CHeard> LetterGlue = LetterRecorder.ButtonGlue();
    pLetter->Attach(&LetterGlue);
    for (SKeyCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.nKey);
        m_Heard.clear();
        // The pointer stays off both buttons so that only the key can cause a click. Frame returns
        // the events no widget took.
        std::vector<CInputEvent> const Left = Frame(OFF_X, OFF_Y, {KeyEvent(Case.nKey, Case.nMessage)});
        std::vector<std::string> Expected;
        if (Case.bLetterClicked)
        {
            Expected = {"letter:click", "letter:click(obj)"};
        }
        if (Case.bPlainClicked)
        {
            Expected = {"click", "click(obj)"};
        }
        EXPECT_EQ(m_Heard, Expected);
        // A key that clicks a button is consumed, and one that clicks nothing is left.
        EXPECT_EQ(Left.size(), Case.bPlainClicked || Case.bLetterClicked ? 0u : 1u);
        EXPECT_EQ(m_pButton->GetState(), BUTTON_UP) << "a shortcut leaves the state alone";
    }
}

TEST_F(ButtonSequences, ADisabledButtonTakesNothingUnlessShownAndExclusive)
{
    m_pButton->Disable();
    struct SDisabledCase
    {
        bool bExclusive;
        bool bShown;
        size_t nLeft;
    };
    // By these cases, a disabled button consumes both the press and the key only when it is
    // exclusive and shown. When it is hidden or not exclusive, both events are left.
    for (SDisabledCase const Case : {SDisabledCase{false, true, 2u}, SDisabledCase{true, true, 0u},
                                     SDisabledCase{true, false, 2u}})
    {
        // The trace labels are 1, 3 and 2 for the three cases.
        SCOPED_TRACE(Case.bExclusive * 2 + Case.bShown);
        m_pButton->SetExclusive(Case.bExclusive);
        Case.bShown ? m_pButton->Show() : m_pButton->Hide();
        m_Heard.clear();
        std::vector<CInputEvent> const Left = Frame(ON_X, ON_Y, {MouseEvent(E::MOUSE_BUTTON_PRESSED), KeyEvent(37)});
        EXPECT_EQ(Left.size(), Case.nLeft);
        EXPECT_TRUE(m_Heard.empty());
        EXPECT_EQ(m_pButton->GetState(), BUTTON_DISABLED);
    }
    m_pButton->Show();
    m_pButton->Enable();
    EXPECT_EQ(m_pButton->GetState(), BUTTON_UP);
    m_pButton->SetState(BUTTON_DOWN);
    m_pButton->Enable();
    EXPECT_EQ(m_pButton->GetState(), BUTTON_DOWN) << "Enable raises only a disabled button";
}

TEST_F(ButtonSequences, AHeldStateIsLeftAloneByUpdates)
{
    // With the state held, frames change nothing: up stays up with the pointer over the button,
    // and over stays over with the pointer away.
    m_pButton->SetStateHeld(true);
    m_pButton->SetState(BUTTON_UP);
    Frame(ON_X, ON_Y);
    EXPECT_EQ(m_pButton->GetState(), BUTTON_UP);
    m_pButton->SetState(BUTTON_OVER);
    Frame(OFF_X, OFF_Y);
    EXPECT_EQ(m_pButton->GetState(), BUTTON_OVER);
}
} // namespace
