// Tests of text buffer editing: key events, writing, deleting, cursor and word moves, selection and the clipboard.
#include "textbufferfixture.h"
#include "textbufferreference.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "port/platform/clipboard.h"
#include "port/platform/headlessbackend.h"

namespace
{

constexpr unsigned int KEY_DOWN = 256;
constexpr unsigned int CHARACTER = 258;

CKeyEvent Character(char c)
{
    return CKeyEvent(static_cast<unsigned char>(c), CHARACTER);
}

CKeyEvent KeyDown(int nCode)
{
    return CKeyEvent(nCode, KEY_DOWN);
}

constexpr int VK_SHIFT_KEY = 16;
constexpr int VK_CONTROL_KEY = 17;
constexpr int VK_END_KEY = 35;
constexpr int VK_HOME_KEY = 36;
constexpr int VK_LEFT_KEY = 37;
constexpr int VK_RIGHT_KEY = 39;
constexpr int VK_INSERT_KEY = 45;
constexpr int VK_DELETE_KEY = 46;

// Holds modifier keys down on a fresh headless machine for the length of a test.
class CHeldKeys
{
public:
    explicit CHeldKeys(std::initializer_list<int> Codes) : m_Backend(UseHeadlessBackend())
    {
        for (int const code : Codes)
        {
            m_Backend.SetKeyDown(code, true);
        }
    }
    ~CHeldKeys()
    {
        m_Backend.ReleaseAllKeys();
    }

private:
    CHeadlessBackend& m_Backend;
};

using editing = buffer_five_characters_wide;

// Each typed character adds one S to the journal. GetNoOfColumns follows the length of the
// cursor's row, not the cursor's column: after Delete below, the cursor is at column 0 but the
// count is still 2.
TEST_F(editing, TypedCharactersAppearAtTheCursor)
{
    m_Buffer.Write(Character('a'));
    m_Buffer.Write(Character('b'));
    EXPECT_EQ(m_Buffer.GetString(), "ab");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    EXPECT_EQ(m_Buffer.GetNoOfColumns(), 2);
    EXPECT_EQ(m_Journal.m_Journal, "SS");

    // Given puts in a fresh text and cursor. Writing at column 1 inserts, because insert mode is
    // on by default, and moves the cursor one past the new character: 1 → 2.
    Given("abc", 0, 1);
    m_Buffer.Write(Character('.'));
    EXPECT_EQ(m_Buffer.GetString(), "a.bc");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
}

// Characters whose codes are also key codes (Home 36, End 35, Left 37, Right 39, Delete 46) are written.
TEST_F(editing, CharactersSharingKeyCodesAreWritten)
{
    // At 500 pixels the eight characters of "ab$#%'.c" stay on one row. At the fixture's 50 pixels
    // they would wrap after five.
    m_Buffer.SetPixelSize(500, 64);
    Given("abc", 0, 2);
    m_Buffer.Write(Character('$'));
    EXPECT_EQ(m_Buffer.GetString(), "ab$c");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 3));
    // These are 35, 37, 39 and 46, the numbers of End, Left, Right and Delete. Sent as characters,
    // each is inserted, and the cursor goes from column 3 to 7.
    for (char const c : {'#', '%', '\'', '.'})
    {
        m_Buffer.Write(Character(c));
    }
    EXPECT_EQ(m_Buffer.GetString(), "ab$#%'.c");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 7));

    // The number 36 sent as a key press instead moves the cursor to the row start. The event kind
    // decides the action, not the number.
    m_Buffer.Write(KeyDown(VK_HOME_KEY));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
}

// After the x, the row is "axbc", so End lands on column 4. In "ab\nabcd", End from row 0 stops
// before the line end at column 2 and does not go on to the next line.
TEST_F(editing, EndGoesToTheEndOfTheCursorsRow)
{
    Given("abc", 0, 1);
    m_Buffer.Write(Character('x'));
    m_Buffer.Write(KeyDown(VK_END_KEY));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 4));

    Given("ab\nabcd", 0, 1);
    m_Buffer.Write(KeyDown(VK_END_KEY));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    EXPECT_EQ(m_Buffer.GetNoOfColumns(), 2);
}

// Right moves from 1 to 2, and two Lefts move to 0. Delete then removes the 'a' after the cursor
// and leaves the cursor at 0.
TEST_F(editing, ArrowAndDeleteKeys)
{
    Given("abc", 0, 1);
    m_Buffer.Write(KeyDown(VK_RIGHT_KEY));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    m_Buffer.Write(KeyDown(VK_LEFT_KEY));
    m_Buffer.Write(KeyDown(VK_LEFT_KEY));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
    m_Buffer.Write(KeyDown(VK_DELETE_KEY));
    EXPECT_EQ(m_Buffer.GetString(), "bc");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
    EXPECT_EQ(m_Buffer.GetNoOfColumns(), 2);
    // Deleting does not notify.
    EXPECT_EQ(m_Journal.m_Journal, "");
}

// A backspace on an empty buffer removes nothing but still adds an S. At column 2 of "abc" it
// removes 'b', and the cursor steps back to 1.
TEST_F(editing, BackspaceRemovesBeforeTheCursorAndAlwaysNotifies)
{
    m_Buffer.Write(Character('\b'));
    EXPECT_EQ(m_Buffer.GetString(), "");
    EXPECT_EQ(m_Journal.m_Journal, "S");

    Given("abc", 0, 2);
    m_Buffer.Write(Character('\b'));
    EXPECT_EQ(m_Buffer.GetString(), "ac");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 1));
    EXPECT_EQ(m_Journal.m_Journal, "S");
}

// Removing a line end joins the rows; the cursor stays at the join.
TEST_F(editing, BackspaceOverALineEndKeepsTheCursorAtTheJoin)
{
    // Row 1, column 0 is just after the line end of "ab\n". Backspace removes that line end,
    // leaving one row with the cursor at (0,2), where the first row used to end.
    Given("ab\ncd", 1, 0);
    m_Buffer.EnterBackspace();
    EXPECT_EQ(m_Buffer.GetString(), "abcd");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    EXPECT_EQ(m_Buffer.GetNoOfRows(), 1);

    // Across a row broken inside a word, the character before the break goes.
    Given("abcdefghij", 1, 0);
    // "abcdefghij" wraps inside the word into "abcde" and "fghij". Row 1, column 0 is index 5, so
    // backspace removes 'e' at index 4 and the cursor ends at index 4.
    m_Buffer.EnterBackspace();
    EXPECT_EQ(m_Buffer.GetString(), "abcdfghij");
    EXPECT_EQ(m_Buffer.GetCursorPositionInString(), 4);
}

// With PrintEnter off, which is the default, a carriage return leaves the text alone and only adds
// an E.
TEST_F(editing, CarriageReturn)
{
    m_Buffer.SetString("ab");
    m_Journal.m_Journal.clear();
    m_Buffer.Write(Character('\r'));
    EXPECT_EQ(m_Buffer.GetString(), "ab");
    EXPECT_EQ(m_Journal.m_Journal, "E");

    // With PrintEnter on, the carriage return inserts a line end and moves the cursor to (1,0).
    // The string notice S comes before the enter notice E.
    m_Buffer.PrintEnter(true);
    m_Journal.m_Journal.clear();
    m_Buffer.Write(Character('\r'));
    EXPECT_EQ(m_Buffer.GetString(), "ab\n");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 0));
    EXPECT_EQ(m_Journal.m_Journal, "SE");

    // Over a selection, Enter does nothing.
    Given("abc", 0, 0);
    // The selection covers "a". Neither making it nor the Enter over it adds anything to the
    // journal.
    m_Buffer.MoveRight(true);
    m_Buffer.Write(Character('\r'));
    EXPECT_EQ(m_Buffer.GetString(), "abc");
    EXPECT_EQ(m_Journal.m_Journal, "");
}

// A forbidden character typed on its own is dropped and sends no notice.
TEST_F(editing, ForbiddenCharactersAreRefusedAlone)
{
    m_Buffer.AddForbiddenChars('"');
    m_Buffer.Write(Character('"'));
    EXPECT_EQ(m_Buffer.GetString(), "");
    EXPECT_EQ(m_Journal.m_Journal, "");

    // A whole string given to Write keeps the forbidden character; only the single-character path
    // checks it.
    m_Buffer.Write("a\"b");
    EXPECT_EQ(m_Buffer.GetString(), "a\"b");

    // Pasting cannot bring in what typing may not.
    m_Clipboard.SetText("x\"y");
    // The pasted text is filtered one character at a time: "x\"y" brings in "xy" after "a\"b".
    m_Buffer.Paste();
    EXPECT_EQ(m_Buffer.GetString(), "a\"bxy");
    m_Clipboard.SetText("\"\"");
    m_Journal.m_Journal.clear();
    // When filtering leaves nothing, the paste changes nothing and sends no S.
    m_Buffer.Paste();
    EXPECT_EQ(m_Buffer.GetString(), "a\"bxy");
    EXPECT_EQ(m_Journal.m_Journal, "");
}

// With the limit at 3 and the text "abc", writing "d" inserts nothing but still sends one S. The
// cursor stays at the end, column 3.
TEST_F(editing, FullTextTakesNothingButStillNotifies)
{
    m_Buffer.SetMaxChars(3);
    m_Buffer.SetString("abc");
    m_Journal.m_Journal.clear();
    m_Buffer.Write("d");
    EXPECT_EQ(m_Buffer.GetString(), "abc");
    EXPECT_EQ(m_Journal.m_Journal, "S");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 3));

    // Inside the text the cursor stays put when nothing was taken.
    Given("abc", 0, 1);
    // Writing at column 1 of a full text leaves the cursor at column 1.
    m_Buffer.Write("d");
    EXPECT_EQ(m_Buffer.GetString(), "abc");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 1));

    // Below the limit the whole text goes in, even past the limit.
    m_Buffer.SetMaxChars(4);
    // "abc" has 3 characters, fewer than 4, so all of "xyz" goes in at column 1 and the result has
    // 6. A write is refused only when the text already holds the limit.
    m_Buffer.Write("xyz");
    EXPECT_EQ(m_Buffer.GetString(), "axyzbc");
}

// The cursor lands after the written text, at index 6: two for "ab", one for the line end and
// three for "cd ". That index shows as row 1, column 3.
TEST_F(editing, WritingAtTheStartPlacesTheCursorAfterTheText)
{
    Given("end", 0, 0);
    m_Buffer.Write("ab\ncd ");
    EXPECT_EQ(m_Buffer.GetString(), "ab\ncd end");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 3));
    EXPECT_EQ(m_Buffer.GetCursorPositionInString(), 6);
}

// Typed one character at a time, "hello world" breaks at the space into "hello" and "world". The
// cursor ends at (1,5), the end of the second of two rows.
TEST_F(editing, WritingWrapsAndCountsRows)
{
    for (char const c : std::string("hello world"))
    {
        m_Buffer.Write(Character(c));
    }
    EXPECT_EQ(m_Buffer.GetWrappedString(), "hello\nworld");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 5));
    EXPECT_EQ(m_Buffer.GetNoOfRows(), 2);
}

// SetString replaces the whole earlier text and puts the cursor at the end of the new one, column
// 2.
TEST_F(editing, SetStringStartsOver)
{
    m_Buffer.SetString("first text");
    m_Buffer.SetString("ab");
    EXPECT_EQ(m_Buffer.GetString(), "ab");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
}

// With sideways scrolling, all 19 characters stay on row 0, so the cursor is at (0,19) rather than
// on a wrapped row.
TEST_F(editing, SidewaysScrollingKeepsTheCursorOnTheFirstRow)
{
    m_Buffer.SetAllowHorizontalScroll(true);
    m_Buffer.SetString("a long line of text");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 19));
}

// Switching sideways scrolling wraps the text anew; the cursor and the anchor stay at their characters.
TEST_F(editing, SwitchingSidewaysScrollingKeepsTheCursorAtItsCharacter)
{
    // Each case gives a text, a width in pixels, and the same cursor place seen on wrapped rows
    // and on unwrapped lines. Take "ab\ncd ef" at 30 pixels, which is three characters a row: the
    // rows are "ab", "cd" and "ef". (2,1) is index 3+3+1 = 7, which is column 4 of the unwrapped
    // line "cd ef".
    struct SSwitchCase
    {
        char const* m_pText;
        int m_nWidth;
        CCursorPosition m_Wrapped;
        CCursorPosition m_Unwrapped;
    } const cases[] = {
        {"hello world", 50, {1, 2}, {0, 8}},
        {"hello world", 50, {0, 3}, {0, 3}},
        {"ab\ncd ef", 30, {2, 1}, {1, 4}},
    };
    for (SSwitchCase const& test : cases)
    {
        // Wrapping is switched back on before Given, so the wrapped position is set on wrapped
        // rows.
        m_Buffer.SetAllowHorizontalScroll(false);
        m_Buffer.SetPixelSize(test.m_nWidth, 64);
        Given(test.m_pText, test.m_Wrapped.GetRow(), test.m_Wrapped.GetColumn());
        // Switching on and then off again must bring the cursor back to the same wrapped position.
        m_Buffer.SetAllowHorizontalScroll(true);
        EXPECT_EQ(m_Buffer.GetCursorPosition(), test.m_Unwrapped) << test.m_pText;
        m_Buffer.SetAllowHorizontalScroll(false);
        EXPECT_EQ(m_Buffer.GetCursorPosition(), test.m_Wrapped) << test.m_pText;
    }
    // A selection keeps both ends.
    m_Buffer.SetPixelSize(50, 64);
    // (1,2) is index 8, and MoveRight(true) selects the 'r' at index 8. Unwrapped, the anchor
    // becomes (0,8) and the cursor (0,9).
    Given("hello world", 1, 2);
    m_Buffer.MoveRight(true);
    m_Buffer.SetAllowHorizontalScroll(true);
    EXPECT_EQ(m_Buffer.GetSelectionAnchor(), CCursorPosition(0, 8));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 9));
    EXPECT_EQ(m_Buffer.GetSelection(), "r");
}

TEST_F(editing, SelectCopyAndCut)
{
    Given("abc", 0, 1);
    // The shift move puts the anchor where the cursor was, column 1, and selects only 'b'.
    m_Buffer.MoveRight(true);
    EXPECT_EQ(m_Buffer.GetSelectionAnchor(), CCursorPosition(0, 1));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    EXPECT_EQ(m_Buffer.GetSelection(), "b");
    EXPECT_TRUE(m_Buffer.GetSelectionMode());

    // Copy leaves the text as it is. Cut removes 'b', keeps it on the clipboard, ends the
    // selection and sends no S.
    m_Buffer.Copy();
    EXPECT_EQ(m_Clipboard.GetText(), "b");
    m_Buffer.Cut();
    EXPECT_EQ(m_Buffer.GetString(), "ac");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 1));
    EXPECT_EQ(m_Clipboard.GetText(), "b");
    EXPECT_FALSE(m_Buffer.GetSelectionMode());
    EXPECT_EQ(m_Journal.m_Journal, "");

    // Paste puts "b" back at column 1 and leaves the cursor after it. Unlike Cut, it does send an
    // S.
    m_Buffer.Paste();
    EXPECT_EQ(m_Buffer.GetString(), "abc");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    EXPECT_EQ(m_Journal.m_Journal, "S");
}

// Selecting leftwards puts the anchor after the cursor; the range is taken in text order.
TEST_F(editing, SelectionBackwardsAndAcrossRows)
{
    // Two left moves from column 3 leave the anchor at 3 and the cursor at 1. The selection still
    // reads "bc", and Cut puts the cursor at the range's start, column 1.
    Given("abcd", 0, 3);
    m_Buffer.MoveLeft(true);
    m_Buffer.MoveLeft(true);
    EXPECT_EQ(m_Buffer.GetSelectionAnchor(), CCursorPosition(0, 3));
    EXPECT_EQ(m_Buffer.GetSelection(), "bc");
    m_Buffer.Cut();
    EXPECT_EQ(m_Buffer.GetString(), "ad");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 1));

    // (1,2) is index 8, so selecting to the start takes the 8 characters "hello wo".
    // MoveToEndOfBuffer without true ends the selection, so Paste appends rather than replacing.
    Given("hello world", 1, 2);
    m_Buffer.MoveToStartOfBuffer(true);
    EXPECT_EQ(m_Buffer.GetSelection(), "hello wo");
    m_Buffer.Copy();
    m_Buffer.MoveToEndOfBuffer();
    m_Buffer.Paste();
    EXPECT_EQ(m_Buffer.GetString(), "hello worldhello wo");
}

// A plain MoveRight ends the "ab" selection and moves on to column 3. The next shift move starts a
// new anchor there and selects only 'd'.
TEST_F(editing, MovesWithoutShiftEndTheSelection)
{
    Given("abcd", 0, 0);
    m_Buffer.MoveRight(true);
    m_Buffer.MoveRight(true);
    EXPECT_EQ(m_Buffer.GetSelection(), "ab");
    m_Buffer.MoveRight();
    EXPECT_FALSE(m_Buffer.GetSelectionMode());
    EXPECT_EQ(m_Buffer.GetSelection(), "");
    m_Buffer.MoveRight(true);
    EXPECT_EQ(m_Buffer.GetSelectionAnchor(), CCursorPosition(0, 3));
    EXPECT_EQ(m_Buffer.GetSelection(), "d");
}

TEST_F(editing, DeletingASelection)
{
    Given("abcdef", 0, 1);
    m_Buffer.MoveRight(true);
    m_Buffer.MoveRight(true);
    // Backspace over the selection "bc" removes just that range, with no extra character before
    // it. The cursor goes to the range's start, column 1, and one S is sent.
    m_Buffer.EnterBackspace();
    EXPECT_EQ(m_Buffer.GetString(), "adef");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 1));
    EXPECT_EQ(m_Journal.m_Journal, "S");

    Given("abcdef", 0, 4);
    m_Buffer.MoveLeft(true);
    m_Buffer.MoveLeft(true);
    // The selection runs left from 4 to 2, so Delete removes "cd" and leaves the cursor at 2.
    m_Buffer.EnterDelete();
    EXPECT_EQ(m_Buffer.GetString(), "abef");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    EXPECT_FALSE(m_Buffer.GetSelectionMode());

    // The backspace key over a selection deletes it.
    Given("abcdef", 0, 0);
    m_Buffer.MoveRight(true);
    // The backspace character over the selection "a" removes only that one character.
    m_Buffer.Write(Character('\b'));
    EXPECT_EQ(m_Buffer.GetString(), "bcdef");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
}

TEST_F(editing, DeleteAtTheCursor)
{
    // Delete at the end of the text does nothing.
    Given("abc", 0, 3);
    m_Buffer.EnterDelete();
    EXPECT_EQ(m_Buffer.GetString(), "abc");
    Given("abc", 0, 1);
    m_Buffer.EnterDelete();
    EXPECT_EQ(m_Buffer.GetString(), "ac");
    // Indexes outside the 2-character text, 5 and -1, leave it unchanged.
    m_Buffer.DeletePosition(5);
    m_Buffer.DeletePosition(-1);
    EXPECT_EQ(m_Buffer.GetString(), "ac");
}

TEST_F(editing, ModifiedArrowsSelectCopyAndPaste)
{
    // 500 pixels keeps "abc def" on one row, so each key below acts on a single row.
    m_Buffer.SetPixelSize(500, 64);
    Given("abc def", 0, 0);
    {
        // Each CHeldKeys lives only inside its braces, so its keys are released before the next
        // key press.
        CHeldKeys const shift({VK_SHIFT_KEY});
        m_Buffer.Write(KeyDown(VK_RIGHT_KEY));
        m_Buffer.Write(KeyDown(VK_RIGHT_KEY));
    }
    EXPECT_EQ(m_Buffer.GetSelection(), "ab");
    {
        CHeldKeys const control({VK_CONTROL_KEY});
        // Control with Insert copies the "ab" selection to the clipboard.
        m_Buffer.Write(KeyDown(VK_INSERT_KEY));
    }
    EXPECT_EQ(m_Clipboard.GetText(), "ab");
    {
        CHeldKeys const control({VK_CONTROL_KEY});
        // Control with Right jumps from column 2 to 4, the start of "def". It also ends the
        // selection, so the paste that follows inserts there.
        m_Buffer.Write(KeyDown(VK_RIGHT_KEY));
    }
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 4));
    {
        CHeldKeys const shift({VK_SHIFT_KEY});
        // Shift with Insert pastes "ab" at column 4, making "abc abdef" with the cursor at 6.
        m_Buffer.Write(KeyDown(VK_INSERT_KEY));
    }
    EXPECT_EQ(m_Buffer.GetString(), "abc abdef");
    {
        CHeldKeys const control({VK_CONTROL_KEY});
        // Control with Left goes from 6 back to 4, the start of the word "abdef".
        m_Buffer.Write(KeyDown(VK_LEFT_KEY));
    }
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 4));
    // With Shift held, Delete does not delete.
    {
        CHeldKeys const shift({VK_SHIFT_KEY});
        m_Buffer.Write(KeyDown(VK_DELETE_KEY));
    }
    EXPECT_EQ(m_Buffer.GetString(), "abc abdef");
}

TEST_F(editing, MovingLeftAndRightAcrossRows)
{
    // In "hello world", (1,0) is index 6. One Left reaches (0,5), which is index 5 just before the
    // space, and one Right returns to (1,0).
    Given("hello world", 1, 0);
    m_Buffer.MoveLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 5));
    m_Buffer.MoveRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 0));

    // Left at the start of the buffer and Right at its end, (1,5), both leave the cursor where it
    // is.
    m_Buffer.MoveToStartOfBuffer();
    m_Buffer.MoveLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));

    m_Buffer.MoveToEndOfBuffer();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 5));
    m_Buffer.MoveRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 5));
}

TEST_F(editing, MovingUpAndDownKeepsToShorterRowsEnds)
{
    // At 500 pixels the rows are the three lines "abcdef", "ab" and "abcd".
    m_Buffer.SetPixelSize(500, 64);
    Given("abcdef\nab\nabcd", 0, 4);
    // Down from (0,4) clamps to the 2 columns of "ab". Going on to "abcd" keeps column 2 and does
    // not return to 4, and the moves up stay at 2 as well.
    m_Buffer.MoveDown();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 2));
    m_Buffer.MoveDown();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(2, 2));
    m_Buffer.MoveDown();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(2, 2));
    m_Buffer.MoveUp();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 2));
    m_Buffer.MoveUp();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));

    // From the end of a row, moving down keeps to row ends.
    Given("ab\nabcdef\nabcd", 0, 0);
    // At a row's end the remembered column becomes -1. Down then goes to each row's end: 6 on
    // "abcdef", then 4 on "abcd".
    m_Buffer.MoveToEndOfLine();
    EXPECT_EQ(m_Buffer.GetRememberedColumn(), -1);
    m_Buffer.MoveDown();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 6));
    m_Buffer.MoveDown();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(2, 4));
    m_Buffer.MoveToStartOfLine();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(2, 0));
}

TEST_F(editing, WordMoves)
{
    m_Buffer.SetPixelSize(500, 64);
    // In "ab cd", WordLeft goes from 5 to 3, the start of "cd", and then to 0. WordRight goes 0 →
    // 3 → 5 and then stays at the end.
    Given("ab cd", 0, 5);
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 3));
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
    m_Buffer.MoveWordRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 3));
    m_Buffer.MoveWordRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 5));
    m_Buffer.MoveWordRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 5));

    // '!' separates words like a space. From 3, WordLeft stops at 2, before the '!'. From 0,
    // WordRight stops at 3, after it.
    Given("ab!cd", 0, 3);
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 2));
    Given("ab!cd", 0, 0);
    m_Buffer.MoveWordRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 3));

    // A line end also separates words. WordLeft from (1,0) goes to the start of "one", and
    // WordRight comes back to (1,0). From (1,6) the moves go to 4 and then to 0.
    Given("one\ntwo three", 1, 0);
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
    m_Buffer.MoveWordRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 0));
    Given("one\ntwo three", 1, 6);
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 4));
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 0));
}

// Over rows broken inside a word, word moves climb to the word's start.
TEST_F(editing, WordMovesOverWrappedRows)
{
    // Rows: "xy", "abcde", "fghij", "kl".
    Given("xy abcdefghijkl", 2, 2);
    // (2,2) lies inside the word "abcdefghijkl", which is split over rows 1 to 3. WordLeft goes to
    // the word's first character at (1,0), not to the start of row 2.
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 0));
    m_Buffer.MoveWordLeft();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
    // In "hello world", WordRight from (0,1) skips the rest of "hello" and lands on (1,0), the
    // start of "world".
    Given("hello world", 0, 1);
    m_Buffer.MoveWordRight();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 0));
}

// Ctrl+Left and Ctrl+Right over rows broken at spaces, at line ends and inside words, in boxes
// wider than a character and narrower than one.
TEST_F(editing, WordMovesOverWrappedRowsTable)
{
    // Each case gives a text, a width in pixels, a start place, and where WordLeft and WordRight
    // each end from that start. At 50 pixels a row holds five 10-pixel characters.
    struct SCase
    {
        char const* m_pText;
        int m_nWidth;
        CCursorPosition m_From;
        CCursorPosition m_Left;
        CCursorPosition m_Right;
    } const cases[] = {
        // Rows "xy", "abcde", "fghij", "kl": Left climbs to the word's first row.
        {"xy abcdefghijkl", 50, {3, 2}, {1, 0}, {3, 2}},
        {"xy abcdefghijkl", 50, {2, 3}, {1, 0}, {3, 0}},
        {"abcdefghijkl", 50, {2, 2}, {0, 0}, {2, 2}},
        {"abcdefghijkl", 50, {1, 0}, {0, 0}, {2, 0}},
        // Rows "ab", "cd", "ef gh".
        {"ab cd ef gh", 50, {2, 5}, {2, 3}, {2, 5}},
        {"ab cd ef gh", 50, {2, 0}, {1, 0}, {2, 3}},
        {"ab cd ef gh", 50, {0, 0}, {0, 0}, {1, 0}},
        {"ab!cd", 50, {0, 4}, {0, 3}, {0, 5}},
        {"one\ntwo three", 50, {2, 2}, {2, 0}, {2, 5}},
        // No width: one character a row, the space a row of its own.
        {"abcdef", 0, {6, 0}, {0, 0}, {6, 0}},
        {"abcdef", 0, {3, 0}, {0, 0}, {4, 0}},
        {"ab cd", 0, {5, 0}, {3, 0}, {5, 0}},
        {"ab cd", 0, {0, 0}, {0, 0}, {1, 0}},
        {"ab!cd", 0, {3, 0}, {2, 0}, {4, 0}},
        // Narrower than a character but not empty.
        {"xy abcdefghijkl", 5, {15, 0}, {3, 0}, {15, 0}},
        {"a\nbcd", 5, {4, 0}, {2, 0}, {5, 0}},
    };
    for (SCase const& test : cases)
    {
        m_Buffer.SetPixelSize(test.m_nWidth, 64);
        // Given runs again before the right move, so that move also starts from m_From and not
        // from where the left move ended.
        Given(test.m_pText, test.m_From.GetRow(), test.m_From.GetColumn());
        m_Buffer.MoveWordLeft();
        EXPECT_EQ(m_Buffer.GetCursorPosition(), test.m_Left) << test.m_pText << " at " << test.m_nWidth;
        Given(test.m_pText, test.m_From.GetRow(), test.m_From.GetColumn());
        m_Buffer.MoveWordRight();
        EXPECT_EQ(m_Buffer.GetCursorPosition(), test.m_Right) << test.m_pText << " at " << test.m_nWidth;
    }
}

// From every place the cursor can take, word moves land where the plain model of the rules says,
// and a climb over rows leaves the cursor keeping to row ends.
TEST(TextBufferWordMoves, MatchThePlainModel)
{
    // One clipboard and one font serve every buffer, and each width gets a buffer of its own. That
    // buffer is reused for every text through SetString.
    CClipboard clipboard;
    CFixedWidthTestFont font(10, 16);
    std::vector<std::string> const texts = MakeModelTexts(150, 20);
    for (int32_t const width : {0, 5, 10, 30, 50, 200})
    {
        CTextBuffer buffer(clipboard, &font);
        buffer.SetPixelSize(width, 64);
        for (std::string const& text : texts)
        {
            buffer.SetString(CString(text));
            CLayoutModel const model(font, width, false, text);
            // Each placement begins with plain moves to the buffer start, so no selection is left
            // open. Variant 0 keeps the place that CalculateCursorPosition gives the index,
            // variant 1 moves to that row's start and variant 2 to its end. Variant 2 also sets
            // the remembered column to -1.
            auto const place = [&buffer](int32_t nIndex, int nVariant) {
                buffer.MoveToStartOfBuffer();
                buffer.MoveLeft();
                buffer.CalculateCursorPosition(nIndex);
                if (nVariant == 1)
                {
                    buffer.MoveToStartOfLine();
                }
                else if (nVariant == 2)
                {
                    buffer.MoveToEndOfLine();
                }
            };
            for (int32_t index = 0; index <= static_cast<int32_t>(text.size()); ++index)
            {
                for (int variant = 0; variant < 3; ++variant)
                {
                    place(index, variant);
                    CCursorPosition const from = buffer.GetCursorPosition();
                    // The remembered column is read before the move. If the model says WordLeft
                    // climbed over rows, it must then be -1; otherwise it must be unchanged.
                    int32_t const remembered = buffer.GetRememberedColumn();
                    buffer.MoveWordLeft();
                    auto const [left, climbed] = model.WordLeft(from);
                    // ASSERT stops the test at the first mismatch, so one wrong rule does not
                    // report thousands of places.
                    ASSERT_EQ(buffer.GetCursorPosition(), left) << "left in \"" << text << "\" at " << width;
                    ASSERT_EQ(buffer.GetRememberedColumn(), climbed ? -1 : remembered) << text;

                    // The cursor is placed again because WordLeft moved it. The same from is then
                    // compared with the model's WordRight.
                    place(index, variant);
                    buffer.MoveWordRight();
                    ASSERT_EQ(buffer.GetCursorPosition(), model.WordRight(from))
                        << "right in \"" << text << "\" at " << width;
                }
            }
        }
    }
}

// A new width wraps the text anew: the cursor stays before the same character, at a column its row
// has, and typing and backspace act there.
TEST_F(editing, ResizeKeepsTheCursorAtItsCharacter)
{
    // Each case gives a text, a width and cursor before the resize, the new width and the expected
    // cursor, and the texts after typing X and after a backspace there. For example, "abcdefghij"
    // at 50 pixels with the cursor at (1,5) is index 10. At 30 pixels the rows are "abc", "def",
    // "ghi" and "j", so the cursor moves to (3,1).
    struct SCase
    {
        char const* m_pText;
        int m_nWidthBefore;
        CCursorPosition m_Before;
        int m_nWidthAfter;
        CCursorPosition m_After;
        char const* m_pTyped;
        char const* m_pBackspaced;
    } const cases[] = {
        {"abcdef", 1, {2, 0}, 100, {0, 2}, "abXcdef", "acdef"},
        {"abcdef", 100, {0, 2}, 1, {1, 1}, "abXcdef", "acdef"},
        {"hello world", 50, {1, 2}, 200, {0, 8}, "hello woXrld", "hello wrld"},
        {"abcdefghij", 50, {1, 5}, 30, {3, 1}, "abcdefghijX", "abcdefghi"},
        {"hello world", 200, {0, 11}, 50, {1, 5}, "hello worldX", "hello worl"},
        {"ab\ncd ef", 200, {1, 4}, 30, {2, 1}, "ab\ncd eXf", "ab\ncd f"},
        {"ab cd", 100, {0, 4}, 0, {3, 1}, "ab cXd", "ab d"},
        {"ab cd", 0, {3, 0}, 100, {0, 3}, "ab Xcd", "abcd"},
    };
    for (SCase const& test : cases)
    {
        // Each key runs from a fresh Given and resize, because the first key changes the text.
        for (char const key : {'X', '\b'})
        {
            m_Buffer.SetPixelSize(test.m_nWidthBefore, 64);
            Given(test.m_pText, test.m_Before.GetRow(), test.m_Before.GetColumn());
            m_Buffer.SetPixelSize(test.m_nWidthAfter, 64);
            CCursorPosition const after = m_Buffer.GetCursorPosition();
            EXPECT_EQ(after, test.m_After) << test.m_pText << " to " << test.m_nWidthAfter;
            // The new column must lie within the row it ended on.
            EXPECT_LE(after.GetColumn(), m_Buffer.GetSizeOfRowNo(after.GetRow())) << test.m_pText;
            m_Buffer.Write(Character(key));
            EXPECT_EQ(m_Buffer.GetString(), key == 'X' ? test.m_pTyped : test.m_pBackspaced)
                << test.m_pText << " to " << test.m_nWidthAfter;
        }
    }
}

TEST_F(editing, ResizeKeepsTheSelectionOnItsCharacters)
{
    // "ell" runs from index 1 to 4.
    Given("hello world", 0, 1);
    m_Buffer.MoveRight(true);
    m_Buffer.MoveRight(true);
    m_Buffer.MoveRight(true);
    EXPECT_EQ(m_Buffer.GetSelection(), "ell");
    // Rows "he", "ll", "o", "wo", "rl", "d".
    m_Buffer.SetPixelSize(20, 64);
    EXPECT_EQ(m_Buffer.GetSelectionAnchor(), CCursorPosition(0, 1));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 2));
    m_Buffer.MoveRight(true);
    EXPECT_EQ(m_Buffer.GetSelection(), "ello");
    // Cutting "ello" leaves "h world" and puts the four characters on the clipboard.
    m_Buffer.Cut();
    EXPECT_EQ(m_Buffer.GetString(), "h world");
    EXPECT_EQ(m_Clipboard.GetText(), "ello");
}

// Only the width wraps: a new height, or a new width while rows break only at line ends, leaves the cursor.
TEST_F(editing, ResizeWithoutRewrappingLeavesTheCursor)
{
    Given("hello world", 1, 2);
    // Only the height changes, so the rows stay as they are and so does (1,2).
    m_Buffer.SetPixelSize(50, 16);
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 2));

    m_Buffer.SetAllowHorizontalScroll(true);
    // With sideways scrolling, rows break only at line ends. Narrowing to 10 pixels changes no
    // row, so (1,1) stays after the 'c' and X goes in there.
    m_Buffer.SetString("ab\ncdef");
    m_Buffer.MoveToStartOfBuffer();
    m_Buffer.MoveDown();
    m_Buffer.MoveRight();
    CCursorPosition const before = m_Buffer.GetCursorPosition();
    m_Buffer.SetPixelSize(10, 64);
    EXPECT_EQ(m_Buffer.GetCursorPosition(), before);
    m_Buffer.Write("X");
    EXPECT_EQ(m_Buffer.GetString(), "ab\ncXdef");
}

TEST_F(editing, VerticalLimitTakesBackTheOverflow)
{
    m_Buffer.SetAllowVerticalScroll(false);
    m_Buffer.SetPixelSize(50, 32);
    // With vertical scrolling off, the text is cut back from its end until the rows fit. " ddddd"
    // is removed, including the space before it.
    m_Buffer.SetString("aaaaa bbbbb ccccc ddddd");
    // The space that ended the third row would open a fourth, empty one.
    EXPECT_EQ(m_Buffer.GetString(), "aaaaa bbbbb ccccc");
    EXPECT_EQ(m_Buffer.GetNoOfRows(), 3);

    // A new row written in the middle is taken back from the cursor.
    Given("aa\nbb\ncc", 1, 2);
    // "\nx" would add a fourth row. It is taken back from the cursor, leaving the text and the
    // cursor as they were before.
    m_Buffer.Write("\nx");
    EXPECT_EQ(m_Buffer.GetString(), "aa\nbb\ncc");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 2));
}

TEST_F(editing, RowLimitTakesBackTheOverflow)
{
    m_Buffer.SetAllowVerticalScroll(false);
    m_Buffer.SetMaxRows(2);
    // A limit of two rows also removes the line end before 'c', not just the 'c'.
    m_Buffer.SetString("a\nb\nc");
    EXPECT_EQ(m_Buffer.GetString(), "a\nb");
    EXPECT_EQ(m_Buffer.GetNoOfRows(), 2);
}

// Limits that could never be met must not keep the buffer trimming for ever.
TEST_F(editing, ImpossibleLimitsEndTheTrimming)
{
    m_Buffer.SetAllowVerticalScroll(false);
    // A limit of 0 is stored as 1, so at least one row always remains and the trimming can meet
    // it. -7 is stored as -1, the value a new buffer has.
    m_Buffer.SetMaxRows(0);
    EXPECT_EQ(m_Buffer.GetMaxRows(), 1);
    m_Buffer.SetString("a\nb");
    EXPECT_EQ(m_Buffer.GetString(), "a");
    m_Buffer.SetMaxRows(-7);
    EXPECT_EQ(m_Buffer.GetMaxRows(), -1);

    // Too many rows after the cursor: the backspaces run out at the start and stop there.
    m_Buffer.SetAllowVerticalScroll(true);
    // The five rows go in while scrolling is on, so they are not trimmed. A height of 16 then
    // leaves room for fewer rows than the rows after the cursor.
    m_Buffer.SetString("a\nb\nc\nd\ne");
    m_Buffer.SetAllowVerticalScroll(false);
    m_Buffer.SetPixelSize(50, 16);
    m_Buffer.MoveToStartOfBuffer();
    // The backspaces remove the written x and then meet the start, so the loop ends with the text
    // unchanged and the cursor at (0,0).
    m_Buffer.Write("x");
    EXPECT_EQ(m_Buffer.GetString(), "a\nb\nc\nd\ne");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));

    // No width and no row height at all.
    m_Buffer.SetPixelSize(0, 0);
    // With no width and no height, SetString keeps the whole text.
    m_Buffer.SetString("hello world");
    EXPECT_EQ(m_Buffer.GetString(), "hello world");
}

TEST_F(editing, MoveCursorDoesNothing)
{
    Given("abc", 0, 1);
    // Asked to move to (0,3), MoveCursor leaves the cursor at (0,1).
    m_Buffer.MoveCursor(CCursorPosition(0, 3));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 1));
}

TEST(SharedClipboard, BuffersOfOneInterfaceShareTheirClipboard)
{
    CFixedWidthTestFont font(8, 16);
    CClipboard clipboard;
    // Both buffers are given the same CClipboard object.
    CTextBuffer first(clipboard, &font);
    CTextBuffer second(clipboard, &font);
    first.SetString("copied");
    // After SetString the cursor is at the end, so selecting to the start takes in all of
    // "copied".
    first.MoveToStartOfBuffer(true);
    first.Copy();
    second.Paste();
    EXPECT_EQ(second.GetString(), "copied");

    // A buffer with a clipboard of its own sees nothing of it.
    CClipboard own;
    // A buffer built on a different, empty CClipboard pastes nothing.
    CTextBuffer wrapper(own, &font);
    wrapper.Paste();
    EXPECT_EQ(wrapper.GetString(), "");
}

TEST(SharedClipboard, SystemClipboardGoesThroughThePlatform)
{
    // STORAGE_SYSTEM passes through to the platform in both directions: what it sets the platform
    // reads back, and what the platform sets it reads.
    CClipboard system(CClipboard::STORAGE_SYSTEM);
    system.SetText("from the game");
    EXPECT_EQ(GetClipboardText(), "from the game");
    SetClipboardText("from elsewhere");
    EXPECT_EQ(system.GetText(), "from elsewhere");

    CClipboard own;
    // A CClipboard built without STORAGE_SYSTEM leaves the platform clipboard alone.
    own.SetText("private");
    EXPECT_EQ(GetClipboardText(), "from elsewhere");
    // The platform clipboard is left empty when the test ends.
    SetClipboardText("");
}

} // namespace
