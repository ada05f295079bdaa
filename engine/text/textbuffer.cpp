// CTextBuffer's layout: settings, wrapping into rows, positions and pixel geometry; and its small companions.
#include "engine/text/textbuffer.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/graphics/font.h"
#include "engine/text/clipboard.h"

namespace
{
constexpr char LINE_END = '\n';
constexpr char const* FORMAT_NAME = "Mock GUI Fixed 16x16 Default Format";
constexpr uint16_t FORMAT_CELL = 16;
// The edit boxes draw at least this tall a canvas, and this wide a view when scrolling sideways.
constexpr int32_t MIN_CANVAS_HEIGHT = 64;
constexpr int32_t SIDEWAYS_VIEW_WIDTH = 256;
// The canvas grows beyond its least height from this last row on, and scrolls down from the next.
constexpr int32_t LAST_ROW_OF_LEAST_CANVAS = 2;
constexpr int32_t LAST_ROW_WITHOUT_SCROLLING = 3;

int32_t CountLineEnds(std::string const& Text)
{
    return static_cast<int32_t>(std::count(Text.begin(), Text.end(), LINE_END));
}

uint16_t ToPixels(int64_t nValue)
{
    return static_cast<uint16_t>(nValue);
}

// Negative pixel offsets would wrap to the far end of the 16-bit range.
uint16_t ToPixelOffset(int64_t nValue)
{
    return static_cast<uint16_t>(std::max<int64_t>(nValue, 0));
}

std::string JoinRows(CArray<CRow> const& Rows, std::size_t nFirst, std::size_t nEnd)
{
    std::string joined;
    for (std::size_t i = nFirst; i < nEnd; ++i)
    {
        joined += Rows[i].GetTextWithLinefeed().GetString();
    }
    return joined;
}

std::string StripLineEnd(std::string Text)
{
    if (!Text.empty() && Text.back() == LINE_END)
    {
        Text.pop_back();
    }
    return Text;
}

// The fewest characters, from 1 up to nCount, for which the test holds; nCount + 1 when it holds for
// none. The test must hold for every count above one for which it holds: then doubling the count
// and halving the gap measure only a few starts of the text, each no longer than twice the answer.
template<class Test>
std::size_t FirstCountWhere(std::size_t nCount, Test const& Holds)
{
    if (nCount == 0)
    {
        return 1;
    }
    std::size_t failing = 0;
    std::size_t count = 1;
    while (!Holds(count))
    {
        if (count == nCount)
        {
            return nCount + 1;
        }
        failing = count;
        count = std::min(count * 2, nCount);
    }
    while (count - failing > 1)
    {
        std::size_t const middle = failing + (count - failing) / 2;
        if (Holds(middle))
        {
            count = middle;
        }
        else
        {
            failing = middle;
        }
    }
    return count;
}
}

// Rows, format and observable.

CRow CRow::WrappedWithoutSpace(CString const& Text)
{
    return CRow(Text + CString(LINE_END), true);
}

CRow CRow::WrappedWithSpace(CString const& Text)
{
    std::string text = Text.GetString();
    if (!text.empty())
    {
        text.pop_back();
    }
    text += LINE_END;
    return CRow(CString(std::move(text)), false);
}

CString CFormat::GetName() const
{
    return FORMAT_NAME;
}

uint16_t CFormat::GetLineHeight() const
{
    return FORMAT_CELL;
}

uint16_t CFormat::GetWidthOf(CString const& Text) const
{
    return static_cast<uint16_t>(FORMAT_CELL * Text.GetSize());
}

CTextBufferObservable::CTextBufferObservable() : CObservable<CTextBufferObserver, CTextBufferClassObservable>(true)
{
}

void CTextBufferObservable::NotifyStringChange()
{
    Notify(&CTextBufferObserver::OnStringChange);
}

void CTextBufferObservable::NotifyEnterPressed()
{
    Notify(&CTextBufferObserver::OnEnterPressed);
}

// Construction and settings.

CTextBuffer::CTextBuffer(CClipboard& Clipboard, CFont* pFont) : m_Clipboard(Clipboard), m_pFont(pFont)
{
}

CTextBuffer::~CTextBuffer() = default;

void CTextBuffer::SetInsertMode(bool bInsertMode)
{
    m_bInsertMode = bInsertMode;
}

void CTextBuffer::SetMultiLineMode(bool bMultiLineMode)
{
    m_bMultiLineMode = bMultiLineMode;
}

void CTextBuffer::SetAllowVerticalScroll(bool bAllow)
{
    m_bAllowVerticalScroll = bAllow;
}

// Switching wraps the text anew; the cursor and the selection anchor stay at their characters.
void CTextBuffer::SetAllowHorizontalScroll(bool bAllow)
{
    if (bAllow == m_bAllowHorizontalScroll)
    {
        return;
    }
    int32_t const cursor = GetCursorPositionInString();
    int32_t const anchor = GetCursorPositionInString(m_SelectionAnchor.GetRow(), m_SelectionAnchor.GetColumn());
    m_bAllowHorizontalScroll = bAllow;
    LayoutChanged();
    m_Cursor = GetPositionOfIndex(cursor);
    m_SelectionAnchor = GetPositionOfIndex(anchor);
}

void CTextBuffer::PrintEnter(bool bPrintEnter)
{
    m_bPrintEnter = bPrintEnter;
}

// A limit of 0 rows can never be met, and trimming towards it would never stop.
void CTextBuffer::SetMaxRows(int nMaxRows)
{
    if (nMaxRows == 0)
    {
        m_nMaxRows = 1;
    }
    else if (nMaxRows < 0)
    {
        m_nMaxRows = NO_ROW_LIMIT;
    }
    else
    {
        m_nMaxRows = nMaxRows;
    }
}

void CTextBuffer::SetMaxChars(int nMaxChars)
{
    m_nMaxChars = nMaxChars;
}

void CTextBuffer::AddForbiddenChars(char Character)
{
    m_ForbiddenChars.Append(Character);
}

void CTextBuffer::SetPixelSize(int nWidth, int nHeight)
{
    SetSize(CVector2<uint16_t>(static_cast<uint16_t>(nWidth), static_cast<uint16_t>(nHeight)));
}

// Row and column name another character once the rows are wrapped anew, so the
// cursor and the anchor are carried over by their indexes. Rows that break only
// at line ends do not depend on the width.
void CTextBuffer::SetSize(CVector2<uint16_t> const& Size)
{
    bool const newWidth = Size.x != m_PixelSize.x;
    bool const rewraps = newWidth && !m_bAllowHorizontalScroll;
    int32_t const cursor = rewraps ? GetCursorPositionInString() : 0;
    int32_t const anchor =
        rewraps ? GetCursorPositionInString(m_SelectionAnchor.GetRow(), m_SelectionAnchor.GetColumn()) : 0;
    m_PixelSize = Size;
    m_bPixelCursorValid = false;
    if (newWidth)
    {
        LayoutChanged();
    }
    if (rewraps)
    {
        m_Cursor = GetPositionOfIndex(cursor);
        m_SelectionAnchor = GetPositionOfIndex(anchor);
    }
}

void CTextBuffer::LayoutChanged()
{
    m_bLayoutValid = false;
    m_bPixelCursorValid = false;
}

int32_t CTextBuffer::Measure(CString const& Text) const
{
    return m_pFont != nullptr ? m_pFont->GetWidthOfString(Text) : 0;
}

int32_t CTextBuffer::GetFontHeight() const
{
    return m_pFont != nullptr ? m_pFont->GetHeight() : 0;
}

// Wrapping.

CArray<CRow> CTextBuffer::GetWrappedTextAsRows(CString Text) const
{
    return Wrap(Text.GetString());
}

// Line by line: the font measures a text with line ends as its widest line, so
// whether the text from some point on fits is decided by the line it is in.
// Every row takes at least one character off the text, so wrapping ends for
// every width, 0 included.
CArray<CRow> CTextBuffer::Wrap(std::string const& Text) const
{
    CArray<CRow> rows;
    std::size_t position = 0;
    for (;;)
    {
        std::size_t const lineEnd = std::min(Text.find(LINE_END, position), Text.size());
        if (!m_bAllowHorizontalScroll)
        {
            position = BreakLine(Text, position, lineEnd, rows);
        }
        if (lineEnd == Text.size())
        {
            rows.push_back(CRow(CString(Text.substr(position)), false));
            return rows;
        }
        rows.push_back(CRow(CString(Text.substr(position, lineEnd + 1 - position)), false));
        position = lineEnd + 1;
    }
}

// A width equal to the pixel width fits; a row broken inside a word ends with the
// character whose width reaches the pixel width (at least one character); a row
// broken at a space ends at the last space before that character, or at the
// first space when it comes later but still fits. Since a text is never narrower
// than its start, only starts up to the first that is too wide are measured, and
// only they are searched for spaces.
std::size_t CTextBuffer::BreakLine(std::string const& Text, std::size_t nPosition, std::size_t nLineEnd,
                                   CArray<CRow>& Rows) const
{
    int32_t const width = m_PixelSize.x;
    std::size_t position = nPosition;
    for (;;)
    {
        std::size_t const length = nLineEnd - position;
        auto const widthOf = [this, &Text, position](std::size_t nCount) {
            return Measure(CString(Text.substr(position, nCount)));
        };
        std::size_t const tooWide =
            FirstCountWhere(length, [&widthOf, width](std::size_t nCount) { return widthOf(nCount) > width; });
        if (tooWide > length)
        {
            return position;
        }
        std::size_t const reaching =
            FirstCountWhere(tooWide, [&widthOf, width](std::size_t nCount) { return widthOf(nCount) >= width; });
        auto const start = Text.begin() + static_cast<std::ptrdiff_t>(position);
        auto const firstSpace = std::find(start, start + static_cast<std::ptrdiff_t>(tooWide), ' ');
        std::size_t taken = reaching;
        if (firstSpace != start + static_cast<std::ptrdiff_t>(tooWide))
        {
            auto lastSpace = firstSpace;
            for (auto space = firstSpace + 1; space < start + static_cast<std::ptrdiff_t>(reaching); ++space)
            {
                if (*space == ' ')
                {
                    lastSpace = space;
                }
            }
            taken = static_cast<std::size_t>(lastSpace - start) + 1;
            Rows.push_back(CRow::WrappedWithSpace(CString(Text.substr(position, taken))));
        }
        else
        {
            Rows.push_back(CRow::WrappedWithoutSpace(CString(Text.substr(position, taken))));
        }
        position += taken;
    }
}

// A row broken inside a word ends with the character that reaches the width;
// counting starts at one character, so that even a width of 0 takes one.
int32_t CTextBuffer::GetLineCharSize(CString const& Text) const
{
    std::string const text = Text.GetString();
    int32_t const width = m_PixelSize.x;
    for (std::size_t count = 1; count <= text.size(); ++count)
    {
        if (Measure(CString(text.substr(0, count))) >= width)
        {
            return static_cast<int32_t>(count);
        }
    }
    return static_cast<int32_t>(text.size());
}

int32_t CTextBuffer::FindLastSpaceInLine(CString const& Text, int32_t nLimit)
{
    std::string const text = Text.GetString();
    std::size_t const firstSpace = text.find(' ');
    if (firstSpace == std::string::npos)
    {
        return -1;
    }
    std::size_t const lineEnd = text.find(LINE_END);
    if (lineEnd != std::string::npos && lineEnd < firstSpace)
    {
        return -1;
    }
    std::size_t space = firstSpace;
    for (;;)
    {
        std::size_t const next = text.find(' ', space + 1);
        if (next == std::string::npos || static_cast<int64_t>(next) >= nLimit)
        {
            return static_cast<int32_t>(space);
        }
        space = next;
    }
}

int32_t CTextBuffer::FindSeparator(CString const& Text, int32_t nStart)
{
    std::string const text = Text.GetString();
    std::size_t const found = text.find_first_of(" !", static_cast<std::size_t>(std::max(nStart, 0)));
    return found == std::string::npos ? -1 : static_cast<int32_t>(found);
}

CString CTextBuffer::GetWrappedString(CString const& Text) const
{
    CArray<CRow> const rows = Wrap(Text.GetString());
    return CString(JoinRows(rows, 0, rows.size()));
}

CString CTextBuffer::GetWrappedString() const
{
    CArray<CRow> const& rows = GetLayoutRows();
    return CString(JoinRows(rows, 0, rows.size()));
}

CString CTextBuffer::GetRows(int32_t nFirst, int32_t nEnd) const
{
    CArray<CRow> const& rows = GetLayoutRows();
    auto const count = static_cast<int64_t>(rows.size());
    int64_t const first = std::clamp<int64_t>(nFirst, 0, count);
    int64_t const end = std::clamp<int64_t>(nEnd, first, count);
    return CString(JoinRows(rows, static_cast<std::size_t>(first), static_cast<std::size_t>(end)));
}

CString CTextBuffer::GetLastNRows(int32_t nRows) const
{
    if (nRows <= 0)
    {
        return CString();
    }
    CArray<CRow> const& rows = GetLayoutRows();
    std::size_t const first = rows.size() > static_cast<std::size_t>(nRows) ? rows.size() - static_cast<std::size_t>(nRows) : 0;
    return CString(JoinRows(rows, first, rows.size()));
}

// Every row but the last ends with the one line end that closes it.
int32_t CTextBuffer::GetNoOfRowsInWrappedString() const
{
    return static_cast<int32_t>(GetLayoutRows().size()) - 1;
}

int32_t CTextBuffer::GetNoOfRowsInString(CString const& Text)
{
    return CountLineEnds(Text.GetString()) + 1;
}

CString CTextBuffer::GetRowNo(int32_t nRow) const
{
    CArray<CRow> const& rows = GetLayoutRows();
    auto const last = static_cast<int64_t>(rows.size()) - 1;
    auto const row = static_cast<std::size_t>(std::clamp<int64_t>(nRow, 0, last));
    return CString(StripLineEnd(rows[row].GetTextWithLinefeed().GetString()));
}

int32_t CTextBuffer::GetSizeOfRowNo(int32_t nRow) const
{
    return GetSpanOfRow(nRow).m_nLength;
}

int32_t CTextBuffer::GetEndOfLine() const
{
    return GetSizeOfRowNo(m_Cursor.GetRow());
}

CCursorPosition CTextBuffer::GetEndOfWrappedBuffer() const
{
    return CCursorPosition(static_cast<uint16_t>(GetNoOfRowsInWrappedString()), static_cast<uint16_t>(GetEndOfLine()));
}

// The kept layout.

CArray<CRow> const& CTextBuffer::GetLayoutRows() const
{
    if (!m_bLayoutValid)
    {
        BuildLayout();
    }
    return m_LayoutRows;
}

CArray<CTextBuffer::SRowSpan> const& CTextBuffer::GetLayoutSpans() const
{
    if (!m_bLayoutValid)
    {
        BuildLayout();
    }
    return m_LayoutSpans;
}

// A line end added by the wrapping is on the row but not in the text.
void CTextBuffer::BuildLayout() const
{
    m_LayoutRows = Wrap(m_Text.GetString());
    m_LayoutSpans.clear();
    m_LayoutSpans.reserve(m_LayoutRows.size());
    int32_t start = 0;
    for (std::size_t i = 0; i < m_LayoutRows.size(); ++i)
    {
        CRow const& row = m_LayoutRows[i];
        int32_t const size = row.GetTextWithLinefeed().GetSize();
        bool const last = i + 1 == m_LayoutRows.size();
        m_LayoutSpans.push_back(SRowSpan{start, last ? size : size - 1});
        start += size - (row.IsWrappedWithoutSpace() ? 1 : 0);
    }
    m_bLayoutValid = true;
}

CTextBuffer::SRowSpan CTextBuffer::GetSpanOfRow(int32_t nRow) const
{
    CArray<SRowSpan> const& spans = GetLayoutSpans();
    auto const last = static_cast<int64_t>(spans.size()) - 1;
    return spans[static_cast<std::size_t>(std::clamp<int64_t>(nRow, 0, last))];
}

CCursorPosition CTextBuffer::GetPositionOfIndex(int32_t nIndex) const
{
    int32_t const index = std::clamp(nIndex, 0, m_Text.GetSize());
    CArray<SRowSpan> const& spans = GetLayoutSpans();
    SRowSpan const* const first = spans.data();
    SRowSpan const* const end = first + spans.size();
    SRowSpan const* const found = std::partition_point(
        first, end, [index](SRowSpan const& Span) { return Span.m_nStart + Span.m_nLength < index; });
    SRowSpan const* const row = found != end ? found : end - 1;
    return CCursorPosition(static_cast<uint16_t>(row - first), static_cast<uint16_t>(index - row->m_nStart));
}

// Positions and indexes.

int32_t CTextBuffer::GetCursorPositionInString(int32_t nRow, int32_t nColumn) const
{
    CArray<SRowSpan> const& spans = GetLayoutSpans();
    auto const rowsBefore = static_cast<std::size_t>(std::clamp<int64_t>(nRow, 0, static_cast<int64_t>(spans.size())));
    int32_t const start = rowsBefore < spans.size() ? spans[rowsBefore].m_nStart : m_Text.GetSize();
    return start + std::max(nColumn, 0);
}

int32_t CTextBuffer::GetCursorPositionInString() const
{
    return GetCursorPositionInString(m_Cursor.GetRow(), m_Cursor.GetColumn());
}

// Wrapping the prefix alone puts the cursor where the typed text ends, even
// when the rest of a word will later carry that word to the next row.
void CTextBuffer::CalculateCursorPosition(int32_t nIndex)
{
    std::string const text = m_Text.GetString();
    auto const count = static_cast<std::size_t>(std::clamp<int64_t>(nIndex, 0, static_cast<int64_t>(text.size())));
    std::string const wrapped = GetWrappedString(CString(text.substr(0, count))).GetString();
    std::size_t const lastLineEnd = wrapped.rfind(LINE_END);
    std::size_t const column = lastLineEnd == std::string::npos ? wrapped.size() : wrapped.size() - lastLineEnd - 1;
    SetCursor(CountLineEnds(wrapped), static_cast<int32_t>(column));
}

char CTextBuffer::GetCharacterAt(CCursorPosition const& Position) const
{
    return m_Text[static_cast<unsigned int>(GetCursorPositionInString(Position.GetRow(), Position.GetColumn()))];
}

void CTextBuffer::SetCursor(int32_t nRow, int32_t nColumn)
{
    m_Cursor = CCursorPosition(static_cast<uint16_t>(nRow), static_cast<uint16_t>(nColumn));
}

// Pixel geometry.

CVector2<uint16_t> CTextBuffer::GetCanvasSize() const
{
    int64_t const lineHeight = m_Format.GetLineHeight();
    if (m_bAllowHorizontalScroll)
    {
        return CVector2<uint16_t>(ToPixels(m_Text.GetSize() * lineHeight), ToPixels(MIN_CANVAS_HEIGHT));
    }
    int32_t const lastRow = GetNoOfRowsInWrappedString();
    if (lastRow <= LAST_ROW_OF_LEAST_CANVAS)
    {
        return CVector2<uint16_t>(m_PixelSize.x, ToPixels(MIN_CANVAS_HEIGHT));
    }
    return CVector2<uint16_t>(m_PixelSize.x, ToPixels(lineHeight * (lastRow + 1)));
}

CVector2<uint16_t> CTextBuffer::GetCanvasOffset() const
{
    int64_t const lineHeight = m_Format.GetLineHeight();
    if (m_bAllowHorizontalScroll)
    {
        return CVector2<uint16_t>(ToPixelOffset(m_Text.GetSize() * lineHeight - SIDEWAYS_VIEW_WIDTH),
                                  ToPixels(MIN_CANVAS_HEIGHT));
    }
    if (GetNoOfRowsInWrappedString() <= LAST_ROW_WITHOUT_SCROLLING)
    {
        return CVector2<uint16_t>(0, 0);
    }
    return CVector2<uint16_t>(0, ToPixelOffset((m_Cursor.GetRow() - LAST_ROW_WITHOUT_SCROLLING) * lineHeight));
}

CVector2<uint16_t> CTextBuffer::GetCursorPositionInPixels() const
{
    if (!m_bPixelCursorValid || m_Cursor != m_CachedCursor)
    {
        std::string const row = GetRowNo(m_Cursor.GetRow()).GetString();
        std::string const before = row.substr(0, std::min<std::size_t>(m_Cursor.GetColumn(), row.size()));
        int64_t const x = static_cast<int64_t>(Measure(CString(before))) + CURSOR_OFFSET;
        int64_t const y = static_cast<int64_t>(m_Cursor.GetRow()) * GetFontHeight();
        m_CachedPixelCursor = CVector2<uint16_t>(ToPixels(x), ToPixels(y));
    }
    m_CachedCursor = m_Cursor;
    m_bPixelCursorValid = true;
    return m_CachedPixelCursor;
}
