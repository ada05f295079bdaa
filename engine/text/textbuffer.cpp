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

void CTextBuffer::SetAllowHorizontalScroll(bool bAllow)
{
    m_bAllowHorizontalScroll = bAllow;
    m_bPixelCursorValid = false;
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

void CTextBuffer::SetSize(CVector2<uint16_t> const& Size)
{
    m_PixelSize = Size;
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

// Every pass of the cutting loop takes at least one character off the text, so
// it ends for every width, 0 included, and for every font.
CArray<CRow> CTextBuffer::GetWrappedTextAsRows(CString Text) const
{
    CArray<CRow> rows;
    std::string rest = Text.GetString();
    int32_t const width = m_PixelSize.x;
    auto const emit = [&rows, &rest](CRow Row, std::size_t nCount) {
        rows.push_back(std::move(Row));
        rest.erase(0, nCount);
    };

    if (!m_bAllowHorizontalScroll)
    {
        while (!rest.empty() && Measure(CString(rest)) > width)
        {
            std::size_t const lineEnd = std::min(rest.find(LINE_END), rest.size());
            if (Measure(CString(rest.substr(0, lineEnd))) <= width)
            {
                emit(CRow(CString(rest.substr(0, lineEnd + 1)), false), lineEnd + 1);
                continue;
            }
            CString const restText(rest);
            auto const fit = static_cast<std::size_t>(GetLineCharSize(restText));
            std::size_t const firstSpace = rest.find(' ');
            int32_t const lastSpace = FindLastSpaceInLine(restText, static_cast<int32_t>(fit));
            if (firstSpace != std::string::npos && lastSpace >= 0 &&
                Measure(CString(rest.substr(0, firstSpace))) <= width)
            {
                auto const count = static_cast<std::size_t>(lastSpace) + 1;
                emit(CRow::WrappedWithSpace(CString(rest.substr(0, count))), count);
            }
            else
            {
                emit(CRow::WrappedWithoutSpace(CString(rest.substr(0, fit))), fit);
            }
        }
    }

    std::size_t lineEnd = rest.find(LINE_END);
    while (lineEnd != std::string::npos)
    {
        emit(CRow(CString(rest.substr(0, lineEnd + 1)), false), lineEnd + 1);
        lineEnd = rest.find(LINE_END);
    }
    rows.push_back(CRow(CString(rest), false));
    return rows;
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
    CArray<CRow> const rows = GetWrappedTextAsRows(Text);
    return CString(JoinRows(rows, 0, rows.size()));
}

CString CTextBuffer::GetWrappedString() const
{
    return GetWrappedString(m_Text);
}

CString CTextBuffer::GetRows(int32_t nFirst, int32_t nEnd) const
{
    CArray<CRow> const rows = GetWrappedTextAsRows(m_Text);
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
    CArray<CRow> const rows = GetWrappedTextAsRows(m_Text);
    std::size_t const first = rows.size() > static_cast<std::size_t>(nRows) ? rows.size() - static_cast<std::size_t>(nRows) : 0;
    return CString(JoinRows(rows, first, rows.size()));
}

int32_t CTextBuffer::GetNoOfRowsInWrappedString() const
{
    return CountLineEnds(GetWrappedString().GetString());
}

int32_t CTextBuffer::GetNoOfRowsInString(CString const& Text)
{
    return CountLineEnds(Text.GetString()) + 1;
}

CString CTextBuffer::GetRowNo(int32_t nRow) const
{
    CArray<CRow> const rows = GetWrappedTextAsRows(m_Text);
    auto const last = static_cast<int64_t>(rows.size()) - 1;
    auto const row = static_cast<std::size_t>(std::clamp<int64_t>(nRow, 0, last));
    return CString(StripLineEnd(rows[row].GetTextWithLinefeed().GetString()));
}

int32_t CTextBuffer::GetSizeOfRowNo(int32_t nRow) const
{
    return GetRowNo(nRow).GetSize();
}

int32_t CTextBuffer::GetEndOfLine() const
{
    return GetSizeOfRowNo(m_Cursor.GetRow());
}

CCursorPosition CTextBuffer::GetEndOfWrappedBuffer() const
{
    return CCursorPosition(static_cast<uint16_t>(GetNoOfRowsInWrappedString()), static_cast<uint16_t>(GetEndOfLine()));
}

// Positions and indexes.

// A line end added by the wrapping is on the row but not in the text.
int32_t CTextBuffer::GetCursorPositionInString(int32_t nRow, int32_t nColumn) const
{
    CArray<CRow> const rows = GetWrappedTextAsRows(m_Text);
    auto const rowsBefore = static_cast<std::size_t>(std::clamp<int64_t>(nRow, 0, static_cast<int64_t>(rows.size())));
    int32_t index = 0;
    for (std::size_t i = 0; i < rowsBefore; ++i)
    {
        index += rows[i].GetTextWithLinefeed().GetSize() - (rows[i].IsWrappedWithoutSpace() ? 1 : 0);
    }
    return index + std::max(nColumn, 0);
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
