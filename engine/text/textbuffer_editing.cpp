// CTextBuffer's editing: key events, writing, deleting, cursor and word movement, selection and the clipboard.
#include "engine/text/textbuffer.h"

#include <algorithm>
#include <string>

#include "engine/app/input.h"
#include "engine/graphics/font.h"
#include "engine/text/clipboard.h"

namespace
{
constexpr char BACKSPACE = 8;
constexpr char CARRIAGE_RETURN = 13;
constexpr char EDITING_LINE_END = '\n';

// Word movement stops at spaces and exclamation marks.
bool IsWordSeparator(char Character)
{
    return Character == ' ' || Character == '!';
}

// What may stand before a row that starts a word of its own (and not the rest of a broken one).
bool StartsAWord(char Before)
{
    return IsWordSeparator(Before) || Before == EDITING_LINE_END || Before == '\t';
}
}

// The text itself.

int32_t CTextBuffer::InsertText(int32_t nIndex, CString const& Text)
{
    std::string text = m_Text.GetString();
    if (static_cast<int64_t>(text.size()) >= m_nMaxChars)
    {
        return 0;
    }
    std::string const added = Text.GetString();
    auto const at = static_cast<std::size_t>(std::clamp<int64_t>(nIndex, 0, static_cast<int64_t>(text.size())));
    text.insert(at, added);
    m_Text = CString(std::move(text));
    LayoutChanged();
    return static_cast<int32_t>(added.size());
}

// The bounds come in either order and are clipped to the text, so a reversed
// or out-of-range pair removes what lies between them and nothing else.
void CTextBuffer::RemoveText(int32_t nFrom, int32_t nTo)
{
    std::string text = m_Text.GetString();
    auto const size = static_cast<int64_t>(text.size());
    int64_t const first = std::clamp<int64_t>(std::min(nFrom, nTo), 0, size);
    int64_t const end = std::clamp<int64_t>(std::max(nFrom, nTo), 0, size);
    if (end <= first)
    {
        return;
    }
    text.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
    m_Text = CString(std::move(text));
    LayoutChanged();
}

void CTextBuffer::CountRows()
{
    m_nRows = static_cast<uint16_t>(GetNoOfRowsInWrappedString() + 1);
}

bool CTextBuffer::AnchorPrecedesCursor() const
{
    return m_SelectionAnchor.GetRow() < m_Cursor.GetRow() ||
           (m_SelectionAnchor.GetRow() == m_Cursor.GetRow() && m_SelectionAnchor.GetColumn() < m_Cursor.GetColumn());
}

void CTextBuffer::ClearSelectionText()
{
    m_Selection = CString();
}

void CTextBuffer::RememberColumn()
{
    m_nRememberedColumn = m_Cursor.GetColumn();
}

// Key events.

void CTextBuffer::Write(CKeyEvent const& Event)
{
    if (Event.IsHome())
    {
        m_Cursor.SetColumn(0);
        return;
    }
    if (Event.IsEnd())
    {
        // The end of the row the cursor is on, whatever edit recorded the column count last.
        m_nColumns = GetEndOfLine();
        m_Cursor.SetColumn(static_cast<uint16_t>(m_nColumns));
        return;
    }
    if (Event.IsUniCode())
    {
        char const character = static_cast<char>(Event.GetKey() & 0xFF);
        if (character == BACKSPACE)
        {
            if (!m_Selection.IsEmpty())
            {
                EnterDelete();
            }
            else
            {
                EnterBackspace();
            }
            m_nColumns = GetEndOfLine();
        }
        else if (character == CARRIAGE_RETURN)
        {
            // Enter over a selection is ignored rather than taken as a confirmation.
            if (m_Selection.IsEmpty())
            {
                if (m_bPrintEnter)
                {
                    Write(CString(EDITING_LINE_END));
                }
                NotifyEnterPressed();
            }
        }
        else
        {
            Write(Event.GetString());
        }
    }

    // These queries answer only for key-down messages, so a character is never
    // taken for a key with the same code.
    if (Event.IsDelete())
    {
        EnterDelete();
        m_nColumns = GetEndOfLine();
    }
    if (Event.IsDown())
    {
        MoveDown();
    }
    if (Event.IsUp())
    {
        MoveUp();
    }
    if (Event.IsRight())
    {
        MoveRight();
    }
    if (Event.IsLeft())
    {
        MoveLeft();
    }
    if (Event.IsLeftAndControll())
    {
        MoveWordLeft();
    }
    if (Event.IsRightAndControll())
    {
        MoveWordRight();
    }
    if (Event.IsLeftAndShift())
    {
        MoveLeft(true);
    }
    if (Event.IsRightAndShift())
    {
        MoveRight(true);
    }
    if (Event.IsCopy())
    {
        Copy();
    }
    if (Event.IsPaste())
    {
        Paste();
    }
}

// Writing.

void CTextBuffer::SetString(CString const& Text)
{
    RemoveText(0, m_Text.GetSize());
    SetCursor(0, 0);
    Write(Text);
}

// Overwrite and single-line modes are kept as settings only: writing always
// inserts at the cursor. A full text takes nothing, and the cursor then stays.
void CTextBuffer::Write(CString const& Text)
{
    if (Text.GetSize() == 1 && m_ForbiddenChars.Find(Text[0u]).IsValid())
    {
        return;
    }
    int32_t const index = GetCursorPositionInString();
    if (GetEndOfWrappedBuffer() == m_Cursor)
    {
        int32_t const added = InsertText(m_Text.GetSize(), Text);
        CalculateCursorPosition(index + added);
        if (m_bAllowHorizontalScroll)
        {
            m_Cursor.SetRow(0);
        }
        m_nColumns = GetEndOfLine();
    }
    else
    {
        int32_t const added = InsertText(index, Text);
        CalculateCursorPosition(index + added);
    }
    CountRows();
    TrimToVisibleRows();
    NotifyStringChange();
}

// Rows that do not fit the box are taken back from the cursor. The taking back
// stops when a backspace can remove nothing more (the cursor reached the start
// while the text after it is still too tall), instead of trying for ever.
void CTextBuffer::TrimToVisibleRows()
{
    if (m_bAllowVerticalScroll || m_PixelSize.y == 0)
    {
        return;
    }
    while (IsTooTall())
    {
        int32_t const sizeBefore = m_Text.GetSize();
        bool const wasSelecting = m_bSelectionMode;
        EnterBackspace();
        if (m_Text.GetSize() == sizeBefore && !wasSelecting)
        {
            return;
        }
    }
}

// A font without height shows any number of rows: then only the row limit trims.
bool CTextBuffer::IsTooTall() const
{
    int32_t const fontHeight = GetFontHeight();
    if (fontHeight > 0)
    {
        float const visibleRows = static_cast<float>(m_PixelSize.y) / static_cast<float>(fontHeight);
        if (static_cast<float>(m_nRows - 1) > visibleRows)
        {
            return true;
        }
    }
    return m_nMaxRows != NO_ROW_LIMIT && m_nMaxRows < m_nRows;
}

// Deleting.

void CTextBuffer::DeletePosition(int32_t nIndex)
{
    if (nIndex >= 0 && nIndex < m_Text.GetSize())
    {
        RemoveText(nIndex, nIndex + 1);
    }
}

// The cursor stays where it is: the callers move it.
void CTextBuffer::Delete()
{
    if (m_bSelectionMode)
    {
        RemoveText(GetCursorPositionInString(),
                   GetCursorPositionInString(m_SelectionAnchor.GetRow(), m_SelectionAnchor.GetColumn()));
    }
    ClearSelectionText();
    m_bSelectionMode = false;
}

void CTextBuffer::EnterDelete()
{
    if (m_bSelectionMode)
    {
        bool const anchorFirst = AnchorPrecedesCursor();
        CCursorPosition const anchor = m_SelectionAnchor;
        Delete();
        if (anchorFirst)
        {
            m_Cursor = anchor;
        }
    }
    else
    {
        DeletePosition(GetCursorPositionInString());
    }
    ClearSelectionText();
}

// The cursor is placed at the index of the removed character, so that it stays
// in the text where the removal happened, also when a line end was removed and
// two rows joined.
void CTextBuffer::EnterBackspace()
{
    if (m_bSelectionMode)
    {
        bool const anchorFirst = AnchorPrecedesCursor();
        CCursorPosition const anchor = m_SelectionAnchor;
        Delete();
        if (anchorFirst)
        {
            m_Cursor = anchor;
        }
        ClearSelectionText();
        NotifyStringChange();
        return;
    }
    if (m_Cursor != CCursorPosition(0, 0))
    {
        int32_t const index = std::min(GetCursorPositionInString(), m_Text.GetSize());
        if (index > 0)
        {
            RemoveText(index - 1, index);
            CalculateCursorPosition(index - 1);
        }
        else
        {
            SetCursor(0, 0);
        }
        RememberColumn();
    }
    CountRows();
    if (m_Cursor.GetRow() > GetNoOfRowsInWrappedString())
    {
        MoveToEndOfBuffer();
    }
    ClearSelectionText();
    NotifyStringChange();
}

// The clipboard.

void CTextBuffer::Copy()
{
    m_Clipboard.SetText(m_Selection);
}

void CTextBuffer::Cut()
{
    if (m_bSelectionMode)
    {
        m_Clipboard.SetText(m_Selection);
        ClearSelectionText();
        bool const anchorFirst = AnchorPrecedesCursor();
        CCursorPosition const anchor = m_SelectionAnchor;
        RemoveText(GetCursorPositionInString(anchor.GetRow(), anchor.GetColumn()), GetCursorPositionInString());
        if (anchorFirst)
        {
            m_Cursor = anchor;
        }
    }
    m_bSelectionMode = false;
}

// Typing refuses the forbidden characters one by one; a pasted text is held to
// the same rule, so that it cannot bring in what the keyboard may not.
void CTextBuffer::Paste()
{
    m_bSelectionMode = false;
    std::string const pasted = m_Clipboard.GetText().GetString();
    std::string text = pasted;
    for (char const forbidden : m_ForbiddenChars)
    {
        text.erase(std::remove(text.begin(), text.end(), forbidden), text.end());
    }
    // Nothing but forbidden characters: refused like a forbidden character typed alone.
    if (text.empty() && !pasted.empty())
    {
        return;
    }
    Write(CString(std::move(text)));
}

// Cursor movement.

void CTextBuffer::MoveCursor(CCursorPosition const& /*Position*/)
{
}

void CTextBuffer::MoveLeft()
{
    if (m_Cursor.GetColumn() > 0)
    {
        m_Cursor.SetColumn(static_cast<uint16_t>(m_Cursor.GetColumn() - 1));
    }
    else
    {
        bool const onFirstRow = m_Cursor.GetRow() == 0;
        MoveUp();
        if (!onFirstRow)
        {
            MoveToEndOfLine();
        }
    }
    RememberColumn();
    m_bSelectionMode = false;
    ClearSelectionText();
}

void CTextBuffer::MoveRight()
{
    if (m_Cursor.GetRow() >= GetNoOfRowsInWrappedString() && m_Cursor.GetColumn() >= GetEndOfLine())
    {
        return;
    }
    CalculateCursorPosition(GetCursorPositionInString() + 1);
    RememberColumn();
    m_bSelectionMode = false;
    ClearSelectionText();
}

// Moving to a shorter row puts the cursor at that row's end.
void CTextBuffer::MoveUp()
{
    if (m_Cursor.GetRow() == 0)
    {
        return;
    }
    int32_t const above = GetSizeOfRowNo(m_Cursor.GetRow() - 1);
    if (above < GetEndOfLine())
    {
        m_Cursor.SetColumn(static_cast<uint16_t>(above));
    }
    m_Cursor.SetRow(static_cast<uint16_t>(m_Cursor.GetRow() - 1));
    ClearSelectionText();
}

void CTextBuffer::MoveDown()
{
    ClearSelectionText();
    if (m_Cursor.GetRow() >= GetNoOfRowsInWrappedString())
    {
        return;
    }
    int32_t const below = GetSizeOfRowNo(m_Cursor.GetRow() + 1);
    if (below < GetEndOfLine() || below < m_Cursor.GetColumn())
    {
        m_Cursor.SetColumn(static_cast<uint16_t>(below));
    }
    m_Cursor.SetRow(static_cast<uint16_t>(m_Cursor.GetRow() + 1));
    if (m_nRememberedColumn == -1)
    {
        MoveToEndOfLine();
    }
}

void CTextBuffer::MoveToStartOfLine()
{
    m_Cursor.SetColumn(0);
    ClearSelectionText();
}

void CTextBuffer::MoveToEndOfLine()
{
    m_Cursor.SetColumn(static_cast<uint16_t>(GetEndOfLine()));
    m_nRememberedColumn = -1;
    ClearSelectionText();
}

void CTextBuffer::MoveToStartOfBuffer()
{
    SetCursor(0, 0);
    ClearSelectionText();
}

void CTextBuffer::MoveToEndOfBuffer()
{
    m_Cursor.SetRow(static_cast<uint16_t>(GetNoOfRowsInWrappedString()));
    MoveToEndOfLine();
}

// Word movement.

int32_t CTextBuffer::GetPrevSpace() const
{
    return GetPrevSpaceOfRow(m_Cursor.GetRow(), m_Cursor.GetColumn());
}

// The row's characters are the text's from the row's start: a row's line end
// stands after them.
int32_t CTextBuffer::GetPrevSpaceOfRow(int32_t nRow, int32_t nColumn) const
{
    SRowSpan const row = GetSpanOfRow(nRow);
    CString const& text = m_Text;
    int32_t const last = std::min(nColumn - 2, row.m_nLength - 1);
    for (int32_t position = last; position > 0; --position)
    {
        if (IsWordSeparator(text[static_cast<unsigned int>(row.m_nStart + position)]))
        {
            return position;
        }
    }
    return 0;
}

int32_t CTextBuffer::GetNextSpace() const
{
    CString const row = GetRowNo(m_Cursor.GetRow());
    int32_t const separator = FindSeparator(row, m_Cursor.GetColumn());
    return separator >= 0 ? separator + 1 : row.GetSize();
}

// Climbs a row at a time while the cursor stands at a row start, or inside a
// word that the wrapping broke across rows. The climbing works on the kept rows
// alone, so the text is read once, backwards from the cursor to the word's start.
void CTextBuffer::MoveWordLeft()
{
    ClearSelectionText();
    CString const& text = m_Text;
    int32_t row = m_Cursor.GetRow();
    int32_t column = m_Cursor.GetColumn();
    bool climbed = false;
    for (;;)
    {
        if (column == 0)
        {
            if (row == 0)
            {
                break;
            }
            --row;
            column = GetSizeOfRowNo(row);
            climbed = true;
            continue;
        }
        int32_t const index = GetCursorPositionInString(row, column);
        if (text[static_cast<unsigned int>(index - 1)] == '!')
        {
            --column;
            break;
        }
        int32_t const previous = GetPrevSpaceOfRow(row, column);
        if (previous != 0)
        {
            column = previous + 1;
            break;
        }
        if (row == 0)
        {
            column = 0;
            break;
        }
        int32_t const rowStart = GetCursorPositionInString(row, 0);
        char const before = rowStart > 0 ? text[static_cast<unsigned int>(rowStart - 1)] : EDITING_LINE_END;
        if (StartsAWord(before))
        {
            column = 0;
            break;
        }
        --row;
        column = GetSizeOfRowNo(row);
        climbed = true;
    }
    SetCursor(row, column);
    // Climbing ends each row at its end, as a move to the end of a line does.
    if (climbed)
    {
        m_nRememberedColumn = -1;
    }
}

void CTextBuffer::MoveWordRight()
{
    ClearSelectionText();
    int32_t const lastRow = GetNoOfRowsInWrappedString();
    int32_t const rowLength = GetEndOfLine();
    bool const onLastRow = m_Cursor.GetRow() >= lastRow;
    if (onLastRow && m_Cursor.GetColumn() >= rowLength)
    {
        return;
    }
    int32_t const next = GetNextSpace();
    if (next == rowLength)
    {
        if (onLastRow)
        {
            m_Cursor.SetColumn(static_cast<uint16_t>(rowLength));
        }
        else
        {
            SetCursor(m_Cursor.GetRow() + 1, 0);
        }
        return;
    }
    int32_t const target = GetCursorPositionInString() + next - m_Cursor.GetColumn();
    if (target <= m_Text.GetSize())
    {
        CalculateCursorPosition(target);
        RememberColumn();
    }
}

// Selection.

void CTextBuffer::MoveLeft(bool /*bSelect*/)
{
    MoveSelecting(&CTextBuffer::MoveLeft);
}

void CTextBuffer::MoveRight(bool /*bSelect*/)
{
    MoveSelecting(&CTextBuffer::MoveRight);
}

void CTextBuffer::MoveToStartOfBuffer(bool /*bSelect*/)
{
    MoveSelecting(&CTextBuffer::MoveToStartOfBuffer);
}

void CTextBuffer::MoveSelecting(void (CTextBuffer::*pMove)())
{
    if (!m_bSelectionMode)
    {
        m_SelectionAnchor = m_Cursor;
    }
    (this->*pMove)();
    SetSelection();
    m_bSelectionMode = true;
}

void CTextBuffer::SetSelection()
{
    std::string const text = m_Text.GetString();
    auto const size = static_cast<int64_t>(text.size());
    int32_t const anchor = GetCursorPositionInString(m_SelectionAnchor.GetRow(), m_SelectionAnchor.GetColumn());
    int32_t const cursor = GetCursorPositionInString();
    int64_t const first = std::clamp<int64_t>(std::min(anchor, cursor), 0, size);
    int64_t const end = std::clamp<int64_t>(std::max(anchor, cursor), 0, size);
    m_Selection = CString(text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first)));
}
