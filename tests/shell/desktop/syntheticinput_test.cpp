// Scripted input: the script's lines read and refused, and its events through the platform's queue as the game's
// window messages.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "port/platform/keyboardcursor.h"
#include "port/platform/window.h"
#include "shell/desktop/syntheticinput.h"
#include "shellsupport.h"

namespace
{
using shelltest::At;
using shelltest::Drain;
using shelltest::SMessage;

TEST(synthetic_input, AScriptReadsItsEventsInOrderSkippingCommentsAndBlankLines)
{
    CSyntheticInput Input;
    std::string Problem;
    // A comment line, a blank line, a CRLF ending and a whitespace-only line are all skipped,
    // leaving six events; frames may repeat but not decrease, and "+" is a valid key name.
    ASSERT_TRUE(Input.Read("# a comment\n\n2 move 10 20\r\n2 press left 10 20\n3 release right 11 21\n"
                           "  \t\n4 wheel -2\n4 key Pause\n9 key +\n",
                           Problem))
        << Problem;
    std::vector<SSyntheticEvent> const& Events = Input.GetEvents();
    ASSERT_EQ(Events.size(), 6u);
    EXPECT_EQ(Events[0].m_eKind, SSyntheticEvent::MOVE);
    EXPECT_EQ(Events[0].m_nFrame, 2);
    EXPECT_EQ(Events[0].m_nX, 10);
    EXPECT_EQ(Events[0].m_nY, 20);
    EXPECT_EQ(Events[1].m_eKind, SSyntheticEvent::PRESS);
    EXPECT_FALSE(Events[1].m_bRight);
    EXPECT_EQ(Events[2].m_eKind, SSyntheticEvent::RELEASE);
    EXPECT_TRUE(Events[2].m_bRight);
    EXPECT_EQ(Events[2].m_nX, 11);
    EXPECT_EQ(Events[3].m_nNotches, -2);
    EXPECT_EQ(Events[4].m_Key, "Pause");
    EXPECT_EQ(Events[5].m_nFrame, 9);
    EXPECT_EQ(Events[5].m_Key, "+");
}

TEST(synthetic_input, BadLinesAreRefusedWithTheirNumberAndNothingKept)
{
    struct SCase
    {
        char const* m_pScript;
        char const* m_pProblem;
    };
    SCase const Cases[] = {
        {"1 move 1 2\n0 move 1 2\n", "line 2: a line starts with its frame, a whole number from 1"},
        {"x move 1 2\n", "line 1: a line starts with its frame, a whole number from 1"},
        {"99999999999999 move 1 2\n", "line 1: a line starts with its frame, a whole number from 1"},
        {"5 move 1 2\n4 move 1 2\n", "line 2: frames never go back"},
        {"1 move 1\n", "line 1: a line is FRAME move X Y, FRAME press|release left|right X Y, FRAME wheel N or FRAME key NAME"},
        {"1 move -1 2\n", "line 1: a move needs X and Y from 0 to 16384"},
        {"1 move 1 16385\n", "line 1: a move needs X and Y from 0 to 16384"},
        {"1 press middle 1 2\n", "line 1: a press needs left or right, then X and Y from 0 to 16384"},
        {"1 release left 1 2x\n", "line 1: a release needs left or right, then X and Y from 0 to 16384"},
        {"1 wheel 0\n", "line 1: a wheel needs notches from -100 to 100, not 0"},
        {"1 wheel 101\n", "line 1: a wheel needs notches from -100 to 100, not 0"},
        {"1 key NoSuchKey\n", "line 1: no key is named \"NoSuchKey\""},
        {"1 jump 1 2\n", "line 1: a line is FRAME move X Y, FRAME press|release left|right X Y, FRAME wheel N or FRAME key NAME"},
        {"1 key\n", "line 1: a line is FRAME move X Y, FRAME press|release left|right X Y, FRAME wheel N or FRAME key NAME"},
        {"1 \xFF\x01 2\n", "line 1: a line is FRAME move X Y, FRAME press|release left|right X Y, FRAME wheel N or FRAME key NAME"},
    };
    for (SCase const& Case : Cases)
    {
        CSyntheticInput Input;
        std::string Problem;
        EXPECT_FALSE(Input.Read(Case.m_pScript, Problem)) << Case.m_pScript;
        EXPECT_EQ(Problem, Case.m_pProblem) << Case.m_pScript;
        EXPECT_TRUE(Input.GetEvents().empty()) << Case.m_pScript;
    }
    // Bounded: a script past the size limit is refused whole, as is a missing file.
    CSyntheticInput Input;
    std::string Problem;
    // The script is all comments, so the size limit alone refuses it.
    EXPECT_FALSE(Input.Read(std::string(CSyntheticInput::MAX_SCRIPT_BYTES + 1, '#'), Problem));
    EXPECT_EQ(Problem, "the script is longer than 1048576 bytes");
    EXPECT_FALSE(Input.ReadFile("/nonexistent/script.txt", Problem));
    EXPECT_EQ(Problem, "cannot read \"/nonexistent/script.txt\"");
}

class SyntheticInputOnTheQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        // The dummy driver needs no display; the view is 640 by 480, and Drain clears whatever the
        // backend queued while starting.
        m_pBackend = shelltest::InstallSDLBackend("dummy", Error);
        ASSERT_NE(m_pBackend, nullptr) << Error;
        m_pBackend->AccessView().SetViewSize(640, 480);
        Drain();
    }
    void TearDown() override { shelltest::RemoveBackend(); }

    Mvask::CSDLBackend* m_pBackend = nullptr;
};

TEST_F(SyntheticInputOnTheQueue, EachFramesEventsBecomeTheWindowMessagesTheDesktopsWould)
{
    CSyntheticInput Input;
    std::string Problem;
    ASSERT_TRUE(Input.Read("1 move 100 50\n"
                           "2 press left 100 50\n2 release left 101 51\n2 wheel -2\n"
                           "3 key +\n3 key F1\n3 press right 7 8\n",
                           Problem))
        << Problem;
    // PushFrame returns how many script events it pushed for that frame: here one move, giving one
    // WM_MOUSEMOVE with wParam 0.
    EXPECT_EQ(Input.PushFrame(1), 1);
    EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_MOUSEMOVE, 0, At(100, 50)}}));
    // The pointer reads where the script put it, whatever the desktop's pointer does.
    POINT Pointer{};
    ASSERT_TRUE(GetCursorPos(&Pointer));
    EXPECT_EQ(Pointer.x, 100);
    EXPECT_EQ(Pointer.y, 50);
    // Three script events give five messages: each button event is preceded by a move to its
    // point, and the wParam of moves and buttons carries the held buttons, 1 while left is down
    // and 0 after it is released.
    EXPECT_EQ(Input.PushFrame(2), 3);
    // Twenty wheel units a notch, in the high word.
    EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_MOUSEMOVE, 0, At(100, 50)},
                                              {WM_LBUTTONDOWN, 1, At(100, 50)},
                                              {WM_MOUSEMOVE, 1, At(101, 51)},
                                              {WM_LBUTTONUP, 0, At(101, 51)},
                                              {WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-40) << 16), 0}}));
    // A typing key types its character; a key without one gives its code going down and up.
    EXPECT_EQ(Input.PushFrame(3), 3);
    // Only drops the moves that precede the right press; '+' gives WM_CHAR with wParam '+', F1
    // gives VK_F1 going down and up, and the right press has wParam 2.
    EXPECT_EQ(shelltest::Only(Drain(), {WM_CHAR, WM_KEYDOWN, WM_KEYUP, WM_RBUTTONDOWN}),
              (std::vector<SMessage>{{WM_CHAR, '+', 0},
                                     {WM_KEYDOWN, VK_F1, 0},
                                     {WM_KEYUP, VK_F1, 0},
                                     {WM_RBUTTONDOWN, 2, At(7, 8)}}));
    // Frames the script has nothing for push nothing.
    EXPECT_EQ(Input.PushFrame(4), 0);
    EXPECT_TRUE(Drain().empty());
    // After an empty frame the pointer stays at the last scripted point, 7, 8.
    ASSERT_TRUE(GetCursorPos(&Pointer));
    EXPECT_EQ(Pointer.x, 7);
    EXPECT_EQ(Pointer.y, 8);
}
} // namespace
