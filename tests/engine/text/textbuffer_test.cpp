// Tests of the text buffer's layout: wrapping, rows, positions, pixel geometry and its small companions.
#include "textbufferfixture.h"
#include "textbufferreference.h"

#include <string>
#include <vector>

namespace
{

using RowList = std::vector<std::string>;

// A text and its expected rows. Each row is written as its text, then "/" if the row ends with a
// line end, then "|1" if it was broken inside a word or "|0" if not.
struct SWrapCase
{
    char const* m_pText;
    RowList m_Rows;
};

TEST_F(buffer_five_characters_wide, WrapsIntoRows)
{
    // "abcdefg hi" has its first space at index 7, past the five characters a row holds. So the
    // row is cut after "abcde" with flag 1, and "fg hi" follows.
    SWrapCase const cases[] = {
        {"hello world", {"hello/|0", "world|0"}},
        {"abcdefghijkl", {"abcde/|1", "fghij/|1", "kl|0"}},
        {"ab\ncd", {"ab/|0", "cd|0"}},
        {"ab\n", {"ab/|0", "|0"}},
        {"", {"|0"}},
        {"abc\nhello world", {"abc/|0", "hello/|0", "world|0"}},
        // The first space lies beyond the width: the word is broken.
        {"abcdefg hi", {"abcde/|1", "fg hi|0"}},
        // A row that exactly fits is still broken at its last space before the width.
        {"ab cd ef gh", {"ab/|0", "cd/|0", "ef gh|0"}},
        {"a bc defgh", {"a bc/|0", "defgh|0"}},
        // A line that fits is kept whole even when a later one must be wrapped.
        {"abc\nabcdefg", {"abc/|0", "abcde/|1", "fg|0"}},
    };
    for (SWrapCase const& wrapCase : cases)
    {
        EXPECT_EQ(Rows(wrapCase.m_pText), wrapCase.m_Rows) << wrapCase.m_pText;
    }
}

TEST_F(buffer_five_characters_wide, SidewaysScrollingBreaksOnlyAtLineEnds)
{
    m_Buffer.SetAllowHorizontalScroll(true);
    // A line of eleven characters stays whole, and only the "\n" starts a new row.
    EXPECT_EQ(Rows("hello world"), RowList({"hello world|0"}));
    EXPECT_EQ(Rows("hello world\nab"), RowList({"hello world/|0", "ab|0"}));
}

// With no width at all every row still takes a character, so wrapping ends.
TEST_F(buffer_five_characters_wide, ZeroWidthWrapsOneCharacterARow)
{
    m_Buffer.SetPixelSize(0, 64);
    // A space at zero width gets a row of its own with flag 0. Every text also ends with an empty
    // row.
    EXPECT_EQ(Rows("abc"), RowList({"a/|1", "b/|1", "c/|1", "|0"}));
    EXPECT_EQ(Rows("a b"), RowList({"a/|1", "/|0", "b/|1", "|0"}));
    EXPECT_EQ(Rows("\n\n"), RowList({"/|0", "/|0", "|0"}));

    // The text is kept whole, and the cursor is at index 11, its end.
    m_Buffer.SetString("hello world");
    EXPECT_EQ(m_Buffer.GetString(), "hello world");
    EXPECT_EQ(m_Buffer.GetCursorPositionInString(), 11);
}

// The buffer's rows are turned into the model's strings, from each row's text with its line end
// and its in-word flag. The two layouts can then be compared as plain lists.
std::vector<std::string> DescribeRows(CArray<CRow> const& Rows)
{
    std::vector<SModelRow> rows;
    for (CRow const& row : Rows)
    {
        rows.push_back({row.GetTextWithLinefeed().GetString(), row.IsWrappedWithoutSpace()});
    }
    return CLayoutModel::Describe(rows);
}

// Wrapping line by line, measuring only what a row can hold, gives the rows, the row texts and the
// indexes of the plain model, which measures the whole rest of the text for every row: for widths
// narrower than a character, between characters and wider than a text, and with sideways scrolling.
TEST(TextBufferWrapping, MatchesThePlainModel)
{
    CClipboard clipboard;
    std::vector<std::string> const texts = MakeModelTexts(300, 24);
    // Character widths of 10 and 7 make the box widths fall both on and between character edges.
    // Widths 0, 1 and 5 are narrower than one character, and 300 is wider than the texts.
    for (int32_t const characterWidth : {10, 7})
    {
        CFixedWidthTestFont font(characterWidth, 16);
        for (bool const sideways : {false, true})
        {
            for (int32_t const width : {0, 1, 5, 10, 23, 50, 70, 300})
            {
                CTextBuffer buffer(clipboard, &font);
                buffer.SetAllowHorizontalScroll(sideways);
                buffer.SetPixelSize(width, 64);
                for (std::string const& text : texts)
                {
                    CLayoutModel const model(font, width, sideways, text);
                    std::vector<std::string> const expected = CLayoutModel::Describe(model.GetRows());
                    ASSERT_EQ(DescribeRows(buffer.GetWrappedTextAsRows(CString(text))), expected)
                        << "width " << width << " of " << characterWidth << ": " << text;

                    buffer.SetString(CString(text));
                    // GetNoOfRowsInWrappedString is the index of the last row, one less than the
                    // number of rows.
                    ASSERT_EQ(buffer.GetNoOfRowsInWrappedString(), model.GetLastRow()) << text;
                    for (int32_t row = 0; row <= model.GetLastRow(); ++row)
                    {
                        ASSERT_EQ(buffer.GetRowNo(row), CString(model.GetRow(row))) << text << " row " << row;
                        ASSERT_EQ(buffer.GetSizeOfRowNo(row), model.GetRowLength(row)) << text << " row " << row;
                        // Column 0 and the row's length are the two ends of each row. Both must
                        // map to the same index in the text as in the model.
                        for (int32_t column : {0, model.GetRowLength(row)})
                        {
                            ASSERT_EQ(buffer.GetCursorPositionInString(row, column), model.IndexOf(row, column))
                                << text << " at " << row << ", " << column;
                        }
                    }
                    // A row past the last one must map to the same index in both. The model is
                    // asked with row 99.
                    ASSERT_EQ(buffer.GetCursorPositionInString(model.GetLastRow() + 1, 2), model.IndexOf(99, 2)) << text;
                }
            }
        }
    }
}

// Counts the characters it is given to measure.
class CCountingFont : public CFixedWidthTestFont
{
public:
    // Character width 10 and row height 16, as in the tests that use this font.
    CCountingFont() : CFixedWidthTestFont(10, 16)
    {
    }
    int32_t GetWidthOfString(CString const& Text) const override
    {
        // The count adds the length of every string measured. It is mutable because this measuring
        // method is const.
        m_nMeasured += Text.GetSize();
        return CFixedWidthTestFont::GetWidthOfString(Text);
    }
    mutable int64_t m_nMeasured = 0;
};

// A long unbroken word costs a few measured characters for each of its characters, whatever the
// width; a word move over it reads the kept rows and measures nothing.
TEST(TextBufferWork, WrappingAndWordMovesMeasureInStepWithTheText)
{
    // The bound is 40 × 2000 = 80,000 measured characters. At one character a row, measuring the
    // rest of the word for each of the 2000 rows would add up to about 2,000,000.
    constexpr int64_t WORD_LENGTH = 2000;
    constexpr int64_t MEASURED_PER_CHARACTER = 40;
    CString const word(std::string(static_cast<std::size_t>(WORD_LENGTH), 'w'));
    for (int const width : {0, 5, 200, 2000, 30000})
    {
        CCountingFont font;
        CClipboard clipboard;
        CTextBuffer buffer(clipboard, &font);
        buffer.SetPixelSize(width, 64);
        buffer.SetString(word);

        font.m_nMeasured = 0;
        CArray<CRow> const rows = buffer.GetWrappedTextAsRows(word);
        EXPECT_LE(font.m_nMeasured, MEASURED_PER_CHARACTER * WORD_LENGTH) << "width " << width;
        // The kept row count must agree with the rows just made, less one.
        EXPECT_EQ(static_cast<int32_t>(rows.size()) - 1, buffer.GetNoOfRowsInWrappedString());

        buffer.MoveToEndOfBuffer();
        font.m_nMeasured = 0;
        buffer.MoveWordLeft();
        EXPECT_EQ(buffer.GetCursorPosition(), CCursorPosition(0, 0)) << "width " << width;
        // The whole word is one word, so WordLeft from the end lands on (0,0), and the font is
        // never called.
        EXPECT_EQ(font.m_nMeasured, 0) << "width " << width;
    }
}

// The kept rows are those of the current text, width and setting after every kind of change.
TEST_F(buffer_five_characters_wide, KeptRowsFollowEveryChange)
{
    // This compares the kept wrapped string and row count with a fresh wrap of the current text.
    auto const expectFresh = [this](char const* pAfter) {
        EXPECT_EQ(m_Buffer.GetWrappedString(), m_Buffer.GetWrappedString(m_Buffer.GetString())) << pAfter;
        EXPECT_EQ(m_Buffer.GetNoOfRowsInWrappedString(),
                  static_cast<int32_t>(m_Buffer.GetWrappedTextAsRows(m_Buffer.GetString()).size()) - 1)
            << pAfter;
    };
    m_Buffer.SetString("hello wide world");
    expectFresh("setting the string");
    m_Buffer.Write("abcdefgh");
    expectFresh("writing");
    m_Buffer.EnterBackspace();
    expectFresh("a backspace");
    m_Buffer.MoveToStartOfBuffer();
    m_Buffer.EnterDelete();
    expectFresh("a delete");
    m_Buffer.MoveRight(true);
    m_Buffer.MoveRight(true);
    m_Buffer.Cut();
    expectFresh("cutting");
    m_Buffer.Paste();
    expectFresh("pasting");
    m_Buffer.SetPixelSize(30, 64);
    expectFresh("narrowing");
    // Traced: "hello wide world" becomes "...worldabcdefgh", and backspace removes 'h'. Delete at
    // the start removes the first 'h', Cut removes "el", and Paste puts "el" back at 0. At 30
    // pixels the word "ello" is broken after three characters.
    EXPECT_EQ(m_Buffer.GetString(), "ello wide worldabcdefg");
    EXPECT_EQ(m_Buffer.GetRowNo(0), "ell");
    m_Buffer.SetPixelSize(0, 64);
    expectFresh("taking all width away");
    m_Buffer.SetAllowHorizontalScroll(true);
    expectFresh("scrolling sideways");
    // With no width and sideways scrolling, the single line is one row, so the last row's index is
    // 0.
    EXPECT_EQ(m_Buffer.GetNoOfRowsInWrappedString(), 0);
    m_Buffer.SetAllowHorizontalScroll(false);
    expectFresh("wrapping again");
    m_Buffer.MoveToStartOfBuffer();
    // One 'e' is selected, so the backspace removes only it.
    m_Buffer.MoveRight(true);
    m_Buffer.EnterBackspace();
    expectFresh("a backspace over a selection");
}

TEST_F(buffer_five_characters_wide, WrappedStringAndRowQueries)
{
    m_Buffer.SetString("hello world");
    EXPECT_EQ(m_Buffer.GetWrappedString(), "hello\nworld");
    // Two rows "hello" and "world": GetNoOfRows gives 2, and the wrapped count gives the last
    // index, 1.
    EXPECT_EQ(m_Buffer.GetNoOfRowsInWrappedString(), 1);
    EXPECT_EQ(m_Buffer.GetNoOfRows(), 2);
    EXPECT_EQ(m_Buffer.GetRowNo(0), "hello");
    EXPECT_EQ(m_Buffer.GetRowNo(1), "world");
    // Beyond the rows: the last row.
    EXPECT_EQ(m_Buffer.GetRowNo(7), "world");
    EXPECT_EQ(m_Buffer.GetSizeOfRowNo(0), 5);
    // GetNoOfRowsInString counts line ends plus one, so an empty string has 1.
    EXPECT_EQ(CTextBuffer::GetNoOfRowsInString("a\nb\nc"), 3);
    EXPECT_EQ(CTextBuffer::GetNoOfRowsInString(""), 1);
}

TEST_F(buffer_five_characters_wide, RowRangesAreClippedToTheRows)
{
    m_Buffer.SetString("abcdefghijkl");
    // The rows are "abcde", "fghij" and "kl". GetRows(first, end) leaves out the end row: (0,1) is
    // row 0 with its added line end. The last row has no line end.
    EXPECT_EQ(m_Buffer.GetRows(0, 1), "abcde\n");
    EXPECT_EQ(m_Buffer.GetRows(1, 3), "fghij\nkl");
    EXPECT_EQ(m_Buffer.GetRows(1, 99), "fghij\nkl");
    EXPECT_EQ(m_Buffer.GetLastNRows(1), "kl");
    EXPECT_EQ(m_Buffer.GetLastNRows(2), "fghij\nkl");
    EXPECT_EQ(m_Buffer.GetLastNRows(10), "abcde\nfghij\nkl");

    // Reversed and negative ranges give nothing rather than a walk through the whole counter range.
    EXPECT_EQ(m_Buffer.GetRows(2, 1), "");
    // A negative start is taken as row 0.
    EXPECT_EQ(m_Buffer.GetRows(-5, 1), "abcde\n");
    EXPECT_EQ(m_Buffer.GetRows(-5, -1), "");
    EXPECT_EQ(m_Buffer.GetLastNRows(0), "");
    EXPECT_EQ(m_Buffer.GetLastNRows(-3), "");
}

TEST_F(buffer_five_characters_wide, PositionsAndIndexesConvert)
{
    m_Buffer.SetString("hello world");
    // Row 0 takes the six indexes of "hello ", so (1,2) is 6+2 = 8.
    EXPECT_EQ(m_Buffer.GetCursorPositionInString(1, 2), 8);
    m_Buffer.SetString("abcdefghijkl");
    // The line ends added inside words are not in the text.
    EXPECT_EQ(m_Buffer.GetCursorPositionInString(2, 1), 11);
    // GetCharacterAt returns the character just after the position: (2,1) is index 11, 'l', and
    // (1,0) is index 5, 'f'.
    EXPECT_EQ(m_Buffer.GetCharacterAt(CCursorPosition(2, 1)), 'l');
    EXPECT_EQ(m_Buffer.GetCharacterAt(CCursorPosition(1, 0)), 'f');

    // Every index from 0 to the length must map to a position and back to itself, including after
    // blank lines.
    for (char const* text : {"hello world", "abcdefghijkl", "ab\ncd ef\n\ngh", "one two three four"})
    {
        m_Buffer.SetString(text);
        for (int32_t index = 0; index <= m_Buffer.GetString().GetSize(); ++index)
        {
            m_Buffer.CalculateCursorPosition(index);
            EXPECT_EQ(m_Buffer.GetCursorPositionInString(), index) << text << " at " << index;
        }
    }
}

TEST_F(buffer_five_characters_wide, CursorFromAnIndexUsesThePrefixAlone)
{
    m_Buffer.SetString("hello world");
    // Index 6 lies after the dropped space, at the start of "world". Index 5 stays at the end of
    // "hello".
    m_Buffer.CalculateCursorPosition(6);
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 0));
    m_Buffer.CalculateCursorPosition(5);
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 5));
    // Indexes beyond the text stop at its end.
    m_Buffer.CalculateCursorPosition(500);
    // 500 clamps to the end, 11, at (1,5), and -4 clamps to (0,0).
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(1, 5));
    m_Buffer.CalculateCursorPosition(-4);
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 0));
}

TEST_F(buffer_five_characters_wide, EndOfWrappedBufferIsTheCursorOnlyAtTheEnd)
{
    m_Buffer.SetString("hello world");
    // The end of the wrapped text is (1,5) wherever the cursor is. It matches the cursor only
    // while the cursor sits there.
    EXPECT_EQ(m_Buffer.GetEndOfWrappedBuffer(), CCursorPosition(1, 5));
    EXPECT_EQ(m_Buffer.GetEndOfWrappedBuffer(), m_Buffer.GetCursorPosition());
    m_Buffer.MoveUp();
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(0, 5));
    EXPECT_NE(m_Buffer.GetEndOfWrappedBuffer(), m_Buffer.GetCursorPosition());
}

TEST(TextBufferSeparators, FindSeparatorAndLastSpace)
{
    // FindSeparator returns the first space or '!' from the given index on, or -1 when there is
    // none or the index is past the text. From 2 in "a b!c" it finds the '!' at 3.
    EXPECT_EQ(CTextBuffer::FindSeparator("a b!c", 2), 3);
    EXPECT_EQ(CTextBuffer::FindSeparator("a b!c", 0), 1);
    EXPECT_EQ(CTextBuffer::FindSeparator("abc", 0), -1);
    EXPECT_EQ(CTextBuffer::FindSeparator("a b", 9), -1);

    struct SCase
    {
        char const* m_pText;
        int32_t m_nLimit;
        int32_t m_nExpected;
    } const cases[] = {
        {"abc", 5, -1},
        {"ab\ncd ef", 9, -1},
        {"ab cd ef gh", 7, 5},
        {"ab cd ef gh", 5, 2},
        // The first space counts even at or beyond the limit.
        {"abcdef gh", 3, 6},
    };
    // In "ab cd ef gh" the spaces are at 2, 5 and 8. Limit 7 gives 5, and limit 5 gives 2, so a
    // space at the limit does not count. In "ab\ncd ef" the only space is after the line end, and
    // the result is -1.
    for (SCase const& test : cases)
    {
        EXPECT_EQ(CTextBuffer::FindLastSpaceInLine(test.m_pText, test.m_nLimit), test.m_nExpected) << test.m_pText;
    }
}

TEST_F(buffer_five_characters_wide, LineCharSizeStopsAtTheCharacterThatReachesTheWidth)
{
    // At 50 pixels with 10-pixel characters, five fit. At 45 the fifth character reaches past the
    // width and is still counted. At 0 one character is counted, so each row takes at least one.
    EXPECT_EQ(m_Buffer.GetLineCharSize("abcdefgh"), 5);
    EXPECT_EQ(m_Buffer.GetLineCharSize("abc"), 3);
    m_Buffer.SetPixelSize(45, 64);
    EXPECT_EQ(m_Buffer.GetLineCharSize("abcdefgh"), 5);
    m_Buffer.SetPixelSize(0, 64);
    EXPECT_EQ(m_Buffer.GetLineCharSize("abcdefgh"), 1);
}

TEST_F(buffer_five_characters_wide, CanvasGrowsWithTheRows)
{
    // Rows are 16 pixels high, so four rows fit in 64 and the canvas stays 64. Six rows need 96,
    // and the offset of 96 − 64 = 32 brings row 5, where the cursor is, into view.
    EXPECT_EQ(m_Buffer.GetCanvasSize(), CVector2<uint16_t>(50, 64));
    EXPECT_EQ(m_Buffer.GetCanvasOffset(), CVector2<uint16_t>(0, 0));

    m_Buffer.SetString("a\nb\nc");
    EXPECT_EQ(m_Buffer.GetCanvasSize(), CVector2<uint16_t>(50, 64));
    m_Buffer.SetString("a\nb\nc\nd");
    EXPECT_EQ(m_Buffer.GetCanvasSize(), CVector2<uint16_t>(50, 64));
    EXPECT_EQ(m_Buffer.GetCanvasOffset(), CVector2<uint16_t>(0, 0));

    m_Buffer.SetString("a\nb\nc\nd\ne\nf");
    EXPECT_EQ(m_Buffer.GetCanvasSize(), CVector2<uint16_t>(50, 96));
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(5, 1));
    EXPECT_EQ(m_Buffer.GetCanvasOffset(), CVector2<uint16_t>(0, 32));
    // With the cursor above the fourth row the view stays at the top instead of wrapping round.
    m_Buffer.MoveToStartOfBuffer();
    EXPECT_EQ(m_Buffer.GetCanvasOffset(), CVector2<uint16_t>(0, 0));
}

TEST_F(buffer_five_characters_wide, SidewaysCanvasFollowsTheTextLength)
{
    // The canvas widths match 16 pixels a character, 5 → 80 and 20 → 320, not the font's 10.
    m_Buffer.SetAllowHorizontalScroll(true);
    m_Buffer.SetString("hello");
    EXPECT_EQ(m_Buffer.GetCanvasSize(), CVector2<uint16_t>(80, 64));
    // A text narrower than the view has no offset.
    EXPECT_EQ(m_Buffer.GetCanvasOffset(), CVector2<uint16_t>(0, 64));
    m_Buffer.SetString("abcdefghijklmnopqrst");
    EXPECT_EQ(m_Buffer.GetCanvasSize(), CVector2<uint16_t>(320, 64));
    EXPECT_EQ(m_Buffer.GetCanvasOffset(), CVector2<uint16_t>(64, 64));
}

TEST_F(buffer_five_characters_wide, PixelCursorMeasuresTheRowBeforeIt)
{
    // A fresh buffer already draws its cursor past the offset.
    EXPECT_EQ(m_Buffer.GetCursorPositionInPixels(), CVector2<uint16_t>(3, 0));

    // x = 3 + 10 × column and y = 16 × row: (0,2) gives 23, (1,3) gives (33,16) and (1,5) gives
    // (53,16).
    Given("hello", 0, 2);
    EXPECT_EQ(m_Buffer.GetCursorPositionInPixels(), CVector2<uint16_t>(23, 0));
    Given("hello world", 1, 3);
    EXPECT_EQ(m_Buffer.GetCursorPositionInPixels(), CVector2<uint16_t>(33, 16));

    // A new width carries the cursor to its character's new place, which is measured again.
    Given("abcdefghij", 1, 5);
    EXPECT_EQ(m_Buffer.GetCursorPositionInPixels(), CVector2<uint16_t>(53, 16));
    // At 30 pixels the rows are "abc", "def", "ghi" and "j". Index 10 becomes (3,1), which is 3 +
    // 10 = 13 across and 3 × 16 = 48 down.
    m_Buffer.SetPixelSize(30, 64);
    EXPECT_EQ(m_Buffer.GetRowNo(1), "def");
    EXPECT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(3, 1));
    EXPECT_EQ(m_Buffer.GetCursorPositionInPixels(), CVector2<uint16_t>(13, 48));
}

TEST(TextBufferFormat, FixedPlaceholderFormat)
{
    CFormat const format;
    EXPECT_EQ(format.GetName(), "Mock GUI Fixed 16x16 Default Format");
    EXPECT_EQ(format.GetLineHeight(), 16);
    // Each character is 16 pixels wide, so "abcde" is 80 and the empty string is 0.
    EXPECT_EQ(format.GetWidthOf("abcde"), 80);
    EXPECT_EQ(format.GetWidthOf(""), 0);
}

TEST(TextBufferRow, WrappedRowsEndWithALineEnd)
{
    // A row broken inside a word gets a line end added and the in-word flag.
    CRow const inWord = CRow::WrappedWithoutSpace("abc");
    EXPECT_EQ(inWord.GetTextWithLinefeed(), "abc\n");
    EXPECT_TRUE(inWord.IsWrappedWithoutSpace());
    // A row broken at a space drops that space for the line end and has no flag.
    CRow const atSpace = CRow::WrappedWithSpace("abc ");
    EXPECT_EQ(atSpace.GetTextWithLinefeed(), "abc\n");
    EXPECT_FALSE(atSpace.IsWrappedWithoutSpace());
    // A default row has no text, no line end and no flag.
    CRow const empty;
    EXPECT_EQ(empty.GetTextWithLinefeed(), "");
    EXPECT_FALSE(empty.IsWrappedWithoutSpace());
}

TEST(TextBufferWithoutFont, NothingWrapsAndNothingBreaks)
{
    CClipboard clipboard;
    // With no font, the text stays one row, and the pixel cursor has only its offset of 3.
    CTextBuffer buffer(clipboard, nullptr);
    buffer.SetString("hello world, a long text without any font");
    EXPECT_EQ(buffer.GetNoOfRowsInWrappedString(), 0);
    EXPECT_EQ(buffer.GetCursorPositionInPixels(), CVector2<uint16_t>(3, 0));
    buffer.SetAllowVerticalScroll(false);
    // Without a font, no row limit is hit, so the write is kept even with vertical scrolling off.
    buffer.Write("!");
    EXPECT_EQ(buffer.GetString(), "hello world, a long text without any font!");
}

TEST(TextBufferDefaults, AsConstructed)
{
    CClipboard clipboard;
    CFixedWidthTestFont font(8, 16);
    CTextBuffer const buffer(clipboard, &font);
    EXPECT_FALSE(buffer.GetPrintEnter());
    EXPECT_TRUE(buffer.GetMultiLineMode());
    EXPECT_TRUE(buffer.GetAllowVerticalScroll());
    EXPECT_FALSE(buffer.GetAllowHorizontalScroll());
    EXPECT_TRUE(buffer.GetInsertMode());
    EXPECT_FALSE(buffer.GetSelectionMode());
    EXPECT_EQ(buffer.GetMaxRows(), -1);
    EXPECT_EQ(buffer.GetMaxChars(), 1000000);
    EXPECT_EQ(buffer.GetSize(), CVector2<uint16_t>(256, 64));
    EXPECT_EQ(buffer.GetNoOfRows(), 1);
    EXPECT_EQ(buffer.GetNoOfColumns(), 0);
    EXPECT_EQ(buffer.GetCursorPosition(), CCursorPosition(0, 0));
    EXPECT_EQ(buffer.GetString(), "");
}

// An owner that hears the buffer through the glue.
class CEditBoxOwner
{
public:
    void StringChanged()
    {
        ++m_nStringChanges;
    }
    void EnterPressed()
    {
        ++m_nEnters;
    }
    int m_nStringChanges = 0;
    int m_nEnters = 0;
};

TEST(TextBufferObserverGlue, ForwardsToTheOwnersMembers)
{
    CEditBoxOwner owner;
    // The glue is given the owner, nullptr for the value-change member, and the members for string
    // changes and Enter.
    CTextBufferObserverGlue<CEditBoxOwner> glue(owner, nullptr, &CEditBoxOwner::StringChanged,
                                                &CEditBoxOwner::EnterPressed);
    // With nullptr as its member, OnValueChange reaches the owner not at all, so only the two
    // string changes count.
    glue.OnValueChange();
    glue.OnStringChange();
    glue.OnStringChange();
    glue.OnEnterPressed();
    EXPECT_EQ(owner.m_nStringChanges, 2);
    EXPECT_EQ(owner.m_nEnters, 1);

    CClipboard clipboard;
    CFixedWidthTestFont font(8, 16);
    CTextBuffer buffer(clipboard, &font);
    // Once attached, a write in the buffer reaches StringChanged through the glue, raising the
    // count from 2 to 3.
    buffer.Attach(&glue);
    buffer.Write("x");
    EXPECT_EQ(owner.m_nStringChanges, 3);
    buffer.Detach(&glue);
}

} // namespace
